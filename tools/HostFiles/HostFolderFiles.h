/*=============================================================================
    HostFolderFiles.h: a file manager over a folder of the host.

    Names resolve from its work folder (the default directory); a name that
    starts with '/' is a host path. Readers and writers are archives over
    FILE*, both can seek. Of the write flags, FILEWRITE_NoReplaceExisting
    refuses an existing file and FILEWRITE_Append appends. With bMakeFolders
    the work folder, and the folders a write or a move lands in, are made
    as needed; without it a missing folder fails the write or the move.
    DiskSpace, when not negative, is the number of bytes the "disk" still
    takes: a write past it fails the way a full disk does. SizeLie makes
    readers claim more bytes than the file has, so reading it fails.
=============================================================================*/
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
        // An empty write may come with no buffer at all: nothing to hand to fwrite.
        if (ArIsError || Length <= 0)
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

class FHostFolderFiles : public FFileManager
{
public:
    INT DiskSpace = -1;     // bytes left on the "disk"; -1 = no limit
    INT SizeLie = 0;        // added to the size readers report: reads run short

    FHostFolderFiles(const std::string& InWork, UBOOL bInMakeFolders) : Work(InWork), bMakeFolders(bInMakeFolders)
    {
        if (bMakeFolders)
            MakeParents(Work + "/");
    }

    // The host path of a name as the engine gives it.
    std::string HostPath(const char* Name) const { return Name[0] == '/' ? std::string(Name) : Work + "/" + Name; }
    INT HostSize(const char* Filename) const
    {
        struct stat St;
        if (stat(HostPath(Filename).c_str(), &St) != 0 || !S_ISREG(St.st_mode))
            return -1;
        return (INT)St.st_size;
    }

    FArchive* CreateFileReader(const char* Filename, DWORD, FOutputDevice*) override
    {
        const INT Size = FileSize(Filename);
        FILE* F = Size >= 0 ? std::fopen(HostPath(Filename).c_str(), "rb") : nullptr;
        return F ? new FHostFileReader(F, Size + SizeLie) : nullptr;
    }
    FArchive* CreateFileWriter(const char* Filename, DWORD WriteFlags, FOutputDevice* Error) override
    {
        const std::string Path = HostPath(Filename);
        FILE* F = nullptr;
        if (!((WriteFlags & FILEWRITE_NoReplaceExisting) && FileSize(Filename) >= 0))
        {
            if (bMakeFolders)
                MakeParents(Path);
            F = std::fopen(Path.c_str(), (WriteFlags & FILEWRITE_Append) ? "ab" : "wb");
        }
        if (!F)
        {
            if (Error)
                Error->Logf("Failed to write: %s", Filename);
            return nullptr;
        }
        return new FHostFileWriter(F, &DiskSpace);
    }
    INT FileSize(const char* Filename) override { return HostSize(Filename); }
    INT Delete(const char* Filename, INT, INT) override { return unlink(HostPath(Filename).c_str()) == 0; }
    INT IsReadOnly(const char*) override { return 0; }
    DWORD Copy(const char*, const char*, INT, INT, INT, DWORD, FCopyProgress*) override { return 0; }
    INT Move(const char* Dest, const char* Src, INT Replace, INT, INT) override
    {
        if (!Replace && FileSize(Dest) >= 0)
            return 0;
        if (bMakeFolders)
            MakeParents(HostPath(Dest));
        return std::rename(HostPath(Src).c_str(), HostPath(Dest).c_str()) == 0;
    }
    QWORD GetGlobalTime(const char*) override { return 0; }
    INT SetGlobalTime(const char*) override { return 0; }
    INT MakeDirectory(const char* Path, INT) override { return mkdir(HostPath(Path).c_str(), FolderMode) == 0; }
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
    // The work folder stays where it was made: nothing changes.
    INT SetDefaultDirectory(const char*) override { return 0; }
    FString GetDefaultDirectory() override { return FString(Work.c_str()); }

protected:
    static const mode_t FolderMode = 0755;

    std::string Work;       // the default directory names resolve from
    UBOOL bMakeFolders;

    // Makes every folder on Path up to its last '/'.
    static void MakeParents(const std::string& Path)
    {
        for (size_t i = 1; (i = Path.find('/', i)) != std::string::npos; i++)
            mkdir(Path.substr(0, i).c_str(), FolderMode);
    }
};
