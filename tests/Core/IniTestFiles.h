/*=============================================================================
    IniTestFiles.h: an in-memory file manager for the ini and localisation
    tests, and a scope that installs it together with a fresh ini cache.

    Files are byte strings keyed by their exact name. Names listed in
    FailWrites cannot be created, those in FullWrites fail while being
    written. Reads records every name opened for reading, so a test can tell
    which files a lookup touched.
=============================================================================*/
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core.h"

class FMemoryReader : public FArchive
{
public:
    explicit FMemoryReader(const std::string& InBytes) : Bytes(InBytes), Pos(0) { ArIsLoading = ArIsPersistent = 1; }
    void Serialize(void* V, INT Length) override
    {
        if (Length < 0 || Length > (INT)Bytes.size() - Pos)
        {
            ArIsError = 1;
            return;
        }
        std::memcpy(V, Bytes.data() + Pos, (size_t)Length);
        Pos += Length;
    }
    INT Tell() override { return Pos; }
    INT TotalSize() override { return (INT)Bytes.size(); }
    void Seek(INT InPos) override { Pos = InPos; }

private:
    std::string Bytes;
    INT         Pos;
};

class FMemoryWriter : public FArchive
{
public:
    FMemoryWriter(std::string& InBytes, bool bInFull) : Bytes(InBytes), bFull(bInFull) { Bytes.clear(); ArIsSaving = ArIsPersistent = 1; }
    void Serialize(void* V, INT Length) override
    {
        if (bFull)
            ArIsError = 1;
        else
            Bytes.append((const char*)V, (size_t)Length);
    }
    INT Tell() override { return (INT)Bytes.size(); }
    INT TotalSize() override { return (INT)Bytes.size(); }

private:
    std::string& Bytes;
    bool         bFull;     // the disk is full: every write fails
};

class FMemoryFileManager : public FFileManager
{
public:
    std::map<std::string, std::string> Files;
    std::set<std::string>              FailWrites;     // cannot be created
    std::set<std::string>              FullWrites;     // created, but writing fails
    std::vector<std::string>           Reads;

    bool Exists(const std::string& Name) const { return Files.count(Name) != 0; }
    const std::string& Text(const std::string& Name) { return Files[Name]; }

    FArchive* CreateFileReader(const char* Filename, DWORD, FOutputDevice*) override
    {
        Reads.push_back(Filename);
        auto It = Files.find(Filename);
        return It == Files.end() ? nullptr : new FMemoryReader(It->second);
    }
    FArchive* CreateFileWriter(const char* Filename, DWORD, FOutputDevice*) override
    {
        if (FailWrites.count(Filename))
            return nullptr;
        return new FMemoryWriter(Files[Filename], FullWrites.count(Filename) != 0);
    }
    INT FileSize(const char* Filename) override
    {
        auto It = Files.find(Filename);
        return It == Files.end() ? -1 : (INT)It->second.size();
    }
    INT Delete(const char* Filename, INT, INT) override { return Files.erase(Filename) ? 1 : 0; }
    DWORD Copy(const char*, const char*, INT, INT, INT, DWORD, FCopyProgress*) override { return 0; }
    INT Move(const char* Dest, const char* Src, INT Replace, INT, INT) override
    {
        auto It = Files.find(Src);
        if (It == Files.end() || (!Replace && Exists(Dest)))
            return 0;
        std::string Bytes = It->second;
        Files.erase(It);
        Files[Dest] = Bytes;
        return 1;
    }
    QWORD GetGlobalTime(const char*) override { return 0; }
    INT SetGlobalTime(const char*) override { return 0; }
    INT MakeDirectory(const char*, INT) override { return 0; }
    INT DeleteDirectory(const char*, INT, INT) override { return 0; }
    TArray<FString> FindFiles(const char*, INT, INT) override { return TArray<FString>(); }
    INT SetDefaultDirectory(const char*) override { return 1; }
    FString GetDefaultDirectory() override { return FString(); }
};

// Installs the memory file manager and a fresh cache (system ini "Sys.ini", user
// ini "Usr.ini") as GFileManager and GConfig for its scope.
class FIniTestScope
{
public:
    FMemoryFileManager Disk;
    FConfigCacheIni*   Cache;

    FIniTestScope()
    :   SavedFileManager(GFileManager)
    ,   SavedConfig(GConfig)
    {
        GFileManager = &Disk;
        Cache = (FConfigCacheIni*)FConfigCacheIni::Factory();
        Cache->Init("Sys.ini", "Usr.ini", 1);
        GConfig = Cache;
    }
    ~FIniTestScope()
    {
        GConfig = SavedConfig;
        Cache->Empty();                 // tests flush on purpose; nothing is written here
        delete Cache;
        GFileManager = SavedFileManager;
    }
    FIniTestScope(const FIniTestScope&) = delete;
    FIniTestScope& operator=(const FIniTestScope&) = delete;

private:
    FFileManager* SavedFileManager;
    FConfigCache* SavedConfig;
};
