// The content cache's tests share a disc in memory (with directory listings
// and read-only files), system settings whose search paths are "../Maps/*.qt2"
// and "../System/*.q" with record files under "../System/*.qcl", and a fresh
// cache instance per test.
#pragma once

#include <set>
#include <string>

#include "../Classes/EngineClassTestSupport.h"
#include "MemoryFileManager.h"

// Lists a directory's files; names in ReadOnly report read-only.
class FCacheDisc : public FMemoryFileManager
{
public:
    std::set<std::string> ReadOnly;

    INT IsReadOnly(const char* Filename) override { return ReadOnly.count(Filename) != 0; }
    TArray<FString> FindFiles(const char* Pattern, INT bFiles, INT) override
    {
        return bFiles ? ListFolder(Pattern) : TArray<FString>();
    }
};

class CacheWorld : public EngineClassWorld
{
protected:
    void SetUp() override
    {
        SavedFiles = GFileManager;
        SavedSys = GSys;
        SavedMapExt = FURL::DefaultMapExt;
        GFileManager = &Disc;
        GSys = ConstructObject<USystem>(USystem::StaticClass());
        GSys->Paths.AddItem(FString("../Maps/*.qt2"));
        GSys->Paths.AddItem(FString("../System/*.q"));
        GSys->CacheRecordPath.AddItem(FString("../System/*.qcl"));
        FURL::DefaultMapExt = "qt2";
        DropCache();
        Cache = UCacheManager::GetCache();
    }
    void TearDown() override
    {
        DropCache();
        FURL::DefaultMapExt = SavedMapExt;
        GSys = SavedSys;
        GFileManager = SavedFiles;
    }
    // The single instance goes, saving its record files as it does.
    static void DropCache()
    {
        if (UCacheManager* const Old = UCacheManager::Cache)
        {
            Old->RemoveFromRoot();
            Old->ConditionalDestroy();
        }
    }
    void Put(const std::string& Name, const std::string& Text = "x") { Disc.Files[Name] = Text; }

    FCacheDisc     Disc;
    UCacheManager* Cache = nullptr;
    FFileManager*  SavedFiles = nullptr;
    USystem*       SavedSys = nullptr;
    FString        SavedMapExt;
};
