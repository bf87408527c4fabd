/*=============================================================================
    DiscFiles.cpp: the generator's file manager, over a host directory laid
    out as a disc. Names resolve from Root/System; folders are made as files
    are written into them.
=============================================================================*/
#include "ContentGen.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace
{
    class FHostArchive : public FArchive
    {
    public:
        FHostArchive(FILE* InFile, INT InSize, UBOOL bWriting) : File(InFile), Size(InSize)
        {
            ArIsPersistent = 1;
            (bWriting ? ArIsSaving : ArIsLoading) = 1;
        }
        ~FHostArchive() override { Close(); }

        void Serialize(void* V, INT Length) override
        {
            if (!File || Length < 0 || ArIsError)
            {
                ArIsError = 1;
                return;
            }
            const size_t Done = ArIsSaving ? std::fwrite(V, 1, (size_t)Length, File) : std::fread(V, 1, (size_t)Length, File);
            if (Done != (size_t)Length)
                ArIsError = 1;
            Pos += (INT)Done;
            Size = Pos > Size ? Pos : Size;
        }
        INT Tell() override { return Pos; }
        INT TotalSize() override { return Size; }
        void Seek(INT InPos) override
        {
            if (!File || InPos < 0 || std::fseek(File, InPos, SEEK_SET) != 0)
                ArIsError = 1;
            else
                Pos = InPos;
        }
        UBOOL Close() override
        {
            if (File && std::fclose(File) != 0)
                ArIsError = 1;
            File = nullptr;
            return !ArIsError;
        }

    private:
        FILE* File;
        INT   Size;
        INT   Pos = 0;
    };

    void MakeParents(const std::string& Path)
    {
        for (size_t i = 1; (i = Path.find('/', i)) != std::string::npos; i++)
            mkdir(Path.substr(0, i).c_str(), 0755);
    }

    class FDiscWriterFiles : public FFileManager
    {
    public:
        explicit FDiscWriterFiles(const std::string& Root) : Work(Root + "/System") { MakeParents(Work + "/"); }

        FArchive* CreateFileReader(const char* Filename, DWORD, FOutputDevice*) override
        {
            const INT Size = FileSize(Filename);
            FILE* const F = Size >= 0 ? std::fopen(HostPath(Filename).c_str(), "rb") : nullptr;
            return F ? new FHostArchive(F, Size, 0) : nullptr;
        }
        FArchive* CreateFileWriter(const char* Filename, DWORD Flags, FOutputDevice* Error) override
        {
            const std::string Path = HostPath(Filename);
            MakeParents(Path);
            FILE* const F = std::fopen(Path.c_str(), (Flags & FILEWRITE_Append) ? "ab" : "wb");
            if (!F && Error)
                Error->Logf("Failed to write: %s", Filename);
            return F ? new FHostArchive(F, 0, 1) : nullptr;
        }
        INT FileSize(const char* Filename) override
        {
            struct stat St;
            if (stat(HostPath(Filename).c_str(), &St) != 0 || !S_ISREG(St.st_mode))
                return -1;
            return (INT)St.st_size;
        }
        INT Delete(const char* Filename, INT, INT) override { return unlink(HostPath(Filename).c_str()) == 0; }
        INT IsReadOnly(const char*) override { return 0; }
        DWORD Copy(const char*, const char*, INT, INT, INT, DWORD, FCopyProgress*) override { return 0; }
        INT Move(const char* Dest, const char* Src, INT Replace, INT, INT) override
        {
            if (!Replace && FileSize(Dest) >= 0)
                return 0;
            MakeParents(HostPath(Dest));
            return std::rename(HostPath(Src).c_str(), HostPath(Dest).c_str()) == 0;
        }
        QWORD GetGlobalTime(const char*) override { return 0; }
        INT SetGlobalTime(const char*) override { return 0; }
        INT MakeDirectory(const char* Path, INT) override { return mkdir(HostPath(Path).c_str(), 0755) == 0; }
        INT DeleteDirectory(const char* Path, INT, INT) override { return rmdir(HostPath(Path).c_str()) == 0; }
        TArray<FString> FindFiles(const char* Pattern, INT Files, INT Directories) override
        {
            TArray<FString> Result;
            const std::string Full = HostPath(Pattern);
            const size_t Slash = Full.rfind('/');
            const std::string Dir = Full.substr(0, Slash), Mask = Full.substr(Slash + 1);
            const size_t Star = Mask.find('*');
            const std::string Prefix = Mask.substr(0, Star);
            const std::string Suffix = Star == std::string::npos ? "" : Mask.substr(Star + 1);
            DIR* const D = opendir(Dir.c_str());
            if (!D)
                return Result;
            while (const dirent* E = readdir(D))
            {
                const std::string Name = E->d_name;
                if (Name == "." || Name == ".." || Name.size() < Prefix.size() + Suffix.size()
                    || Name.compare(0, Prefix.size(), Prefix) != 0
                    || Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
                    continue;
                struct stat St;
                const bool bFile = stat((Dir + "/" + Name).c_str(), &St) == 0 && S_ISREG(St.st_mode);
                if (bFile ? Files : Directories)
                    Result.AddItem(FString(Name.c_str()));
            }
            closedir(D);
            return Result;
        }
        INT SetDefaultDirectory(const char*) override { return 1; }
        FString GetDefaultDirectory() override { return FString(Work.c_str()); }

    private:
        std::string HostPath(const char* Name) const { return Name[0] == '/' ? std::string(Name) : Work + "/" + Name; }

        std::string Work;
    };
}

FFileManager* NewDiscWriterFiles(const std::string& Root)
{
    return new FDiscWriterFiles(Root);
}
