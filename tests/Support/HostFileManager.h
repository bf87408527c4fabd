/*=============================================================================
    HostFileManager.h: a file manager over a fresh host directory for tests
    that need real files, and a scope that installs it as GFileManager.

    Relative names resolve from its "System" folder (the default directory),
    so "../Maps/x" lands in a sibling folder still inside the test directory.
    Readers and writers are archives over FILE*, both can seek; of the write flags,
    FILEWRITE_NoReplaceExisting refuses an existing file and FILEWRITE_Append
    appends. DiskSpace, when not negative, is the number of bytes the "disk"
    still takes: a write past it fails the way a full disk does. SizeLie makes
    readers claim more bytes than the file has, so reading it fails. The
    directory is removed with everything in it when the manager goes.
=============================================================================*/
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core.h"

// The open file a host reader or writer works on, closed once.
class FHostFileArchive : public FArchive
{
public:
    explicit FHostFileArchive(FILE* InFile) : File(InFile) {}
    ~FHostFileArchive() override { Close(); }
    UBOOL Close() override
    {
        if (File && std::fclose(File) != 0)
            ArIsError = 1;
        File = nullptr;
        return !ArIsError;
    }

protected:
    FILE* File;
};

class FHostFileReader : public FHostFileArchive
{
public:
    FHostFileReader(FILE* InFile, INT InSize) : FHostFileArchive(InFile), Size(InSize), Pos(0) { ArIsLoading = ArIsPersistent = 1; }
    void Serialize(void* V, INT Length) override
    {
        if (Length < 0 || Length > Size - Pos || std::fread(V, 1, (size_t)Length, File) != (size_t)Length)
        {
            ArIsError = 1;
            return;
        }
        Pos += Length;
    }
    INT Tell() override { return Pos; }
    INT TotalSize() override { return Size; }
    void Seek(INT InPos) override
    {
        if (InPos < 0 || InPos > Size || std::fseek(File, InPos, SEEK_SET) != 0)
            ArIsError = 1;
        else
            Pos = InPos;
    }

private:
    INT Size;
    INT Pos;
};

class FHostFileWriter : public FHostFileArchive
{
public:
    FHostFileWriter(FILE* InFile, INT* InDiskSpace) : FHostFileArchive(InFile), DiskSpace(InDiskSpace), Pos(0) { ArIsSaving = ArIsPersistent = 1; }
    void Serialize(void* V, INT Length) override
    {
        if (ArIsError || Length < 0)
            return;
        if (*DiskSpace >= 0 && Length > *DiskSpace)
        {
            std::fwrite(V, 1, (size_t)*DiskSpace, File);     // what fits lands, the rest is lost
            *DiskSpace = 0;
            ArIsError = 1;
            return;
        }
        if (std::fwrite(V, 1, (size_t)Length, File) != (size_t)Length)
            ArIsError = 1;
        if (*DiskSpace >= 0)
            *DiskSpace -= Length;
        Pos += Length;
        End = Pos > End ? Pos : End;
    }
    INT Tell() override { return Pos; }
    INT TotalSize() override { return End; }
    // Goes back (or on) in the file, as a summary rewrite needs.
    void Seek(INT InPos) override
    {
        if (InPos < 0 || std::fseek(File, InPos, SEEK_SET) != 0)
            ArIsError = 1;
        else
            Pos = InPos;
    }

private:
    INT* DiskSpace;
    INT  Pos;
    INT  End = 0;       // the furthest byte written
};

class FHostFileManager : public FFileManager
{
public:
    INT DiskSpace = -1;     // bytes left on the "disk"; -1 = no limit
    INT SizeLie = 0;        // added to the size readers report: reads run short

    FHostFileManager()
    {
        char Template[] = "/tmp/corefilesXXXXXX";
        Root = mkdtemp(Template) ? Template : "";
        Work = Root + "/System";
        mkdir(Work.c_str(), 0700);
    }
    ~FHostFileManager() { RemoveTree(Root); }
    FHostFileManager(const FHostFileManager&) = delete;
    FHostFileManager& operator=(const FHostFileManager&) = delete;

    // The host path of a name as the engine gives it.
    std::string HostPath(const char* Name) const { return Name[0] == '/' ? std::string(Name) : Work + "/" + Name; }

    // Test set-up: writes or reads a file directly.
    void Put(const std::string& Name, const std::string& Bytes)
    {
        MakeParents(HostPath(Name.c_str()));
        FILE* F = std::fopen(HostPath(Name.c_str()).c_str(), "wb");
        if (!F)
            return;
        std::fwrite(Bytes.data(), 1, Bytes.size(), F);
        std::fclose(F);
    }
    std::string Get(const std::string& Name) const
    {
        std::string Bytes;
        FILE* F = std::fopen(HostPath(Name.c_str()).c_str(), "rb");
        if (!F)
            return Bytes;
        char Buffer[4096];
        for (size_t Got; (Got = std::fread(Buffer, 1, sizeof(Buffer), F)) > 0;)
            Bytes.append(Buffer, Got);
        std::fclose(F);
        return Bytes;
    }
    bool Exists(const std::string& Name) const { return HostSize(Name.c_str()) >= 0; }

    FArchive* CreateFileReader(const char* Filename, DWORD, FOutputDevice*) override
    {
        const INT Size = FileSize(Filename);
        FILE* F = Size >= 0 ? std::fopen(HostPath(Filename).c_str(), "rb") : nullptr;
        return F ? new FHostFileReader(F, Size + SizeLie) : nullptr;
    }
    FArchive* CreateFileWriter(const char* Filename, DWORD WriteFlags, FOutputDevice* Error) override
    {
        FILE* F = nullptr;
        if (!((WriteFlags & FILEWRITE_NoReplaceExisting) && FileSize(Filename) >= 0))
            F = std::fopen(HostPath(Filename).c_str(), (WriteFlags & FILEWRITE_Append) ? "ab" : "wb");
        if (!F)
        {
            if (Error)
                Error->Logf("Failed to write: %s", Filename);
            return nullptr;
        }
        return new FHostFileWriter(F, &DiskSpace);
    }
    INT HostSize(const char* Filename) const
    {
        struct stat St;
        if (stat(HostPath(Filename).c_str(), &St) != 0 || !S_ISREG(St.st_mode))
            return -1;
        return (INT)St.st_size;
    }
    INT FileSize(const char* Filename) override { return HostSize(Filename); }
    INT Delete(const char* Filename, INT, INT) override { return unlink(HostPath(Filename).c_str()) == 0; }
    INT IsReadOnly(const char*) override { return 0; }
    DWORD Copy(const char*, const char*, INT, INT, INT, DWORD, FCopyProgress*) override { return 0; }
    INT Move(const char* Dest, const char* Src, INT Replace, INT, INT) override
    {
        if (!Replace && FileSize(Dest) >= 0)
            return 0;
        return std::rename(HostPath(Src).c_str(), HostPath(Dest).c_str()) == 0;
    }
    QWORD GetGlobalTime(const char*) override { return 0; }
    INT SetGlobalTime(const char*) override { return 0; }
    INT MakeDirectory(const char* Path, INT) override { return mkdir(HostPath(Path).c_str(), 0700) == 0; }
    INT DeleteDirectory(const char* Path, INT, INT) override { return rmdir(HostPath(Path).c_str()) == 0; }
    // Pattern "<folder>/<prefix>*<suffix>": the names (no folders) of the matching files.
    TArray<FString> FindFiles(const char* Pattern, INT Files, INT Directories) override
    {
        TArray<FString> Result;
        const std::string Full = HostPath(Pattern);
        const size_t Slash = Full.rfind('/');
        const std::string Dir = Full.substr(0, Slash), Mask = Full.substr(Slash + 1);
        const size_t Star = Mask.find('*');
        const std::string Prefix = Mask.substr(0, Star);
        const std::string Suffix = Star == std::string::npos ? "" : Mask.substr(Star + 1);
        DIR* D = opendir(Dir.c_str());
        if (!D)
            return Result;
        while (dirent* E = readdir(D))
        {
            const std::string Name = E->d_name;
            const bool bFits = Name.size() >= Prefix.size() + Suffix.size()
                && Name.compare(0, Prefix.size(), Prefix) == 0
                && Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
            struct stat St;
            const bool bFile = stat((Dir + "/" + Name).c_str(), &St) == 0 && S_ISREG(St.st_mode);
            if (bFits && Name != "." && Name != ".." && (bFile ? Files : Directories))
                Result.AddItem(FString(Name.c_str()));
        }
        closedir(D);
        return Result;
    }
    INT SetDefaultDirectory(const char*) override { return 0; }
    FString GetDefaultDirectory() override { return FString(Work.c_str()); }

private:
    std::string Root;       // the test directory, removed at the end
    std::string Work;       // its "System" folder: the default directory

    static void MakeParents(const std::string& Path)
    {
        for (size_t i = 1; (i = Path.find('/', i)) != std::string::npos; i++)
            mkdir(Path.substr(0, i).c_str(), 0700);
    }
    static void RemoveTree(const std::string& Path)
    {
        if (Path.empty())
            return;
        if (DIR* D = opendir(Path.c_str()))
        {
            while (dirent* E = readdir(D))
            {
                const std::string Name = E->d_name;
                if (Name != "." && Name != "..")
                    RemoveTree(Path + "/" + Name);
            }
            closedir(D);
            rmdir(Path.c_str());
        }
        else
            unlink(Path.c_str());
    }
};

// Installs a fresh host file manager as GFileManager for its scope.
class FHostFileScope
{
public:
    FHostFileManager Disk;

    FHostFileScope() : Saved(GFileManager) { GFileManager = &Disk; }
    ~FHostFileScope() { GFileManager = Saved; }
    FHostFileScope(const FHostFileScope&) = delete;
    FHostFileScope& operator=(const FHostFileScope&) = delete;

private:
    FFileManager* Saved;
};
