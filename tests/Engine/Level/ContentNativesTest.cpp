// Content lists: map names step through the listed files and wrap both
// ways; map lists come from the cache records; the download cache lists its
// files but never installs anything.
#include "LevelTestSupport.h"
#include "NativeCalls.h"
#include "MemoryFileManager.h"

TEST(ContentMaps, MapNamesWrapBothWays)
{
    TArray<FString> Names;
    Names.AddItem(FString("DM-Alpha.qnr"));
    Names.AddItem(FString("DM-Beta.qnr"));
    Names.AddItem(FString("DM-Gamma.qnr"));
    EXPECT_STREQ(*StepMapName(Names, "DM-Alpha.qnr", -1), "DM-Gamma.qnr");
    EXPECT_STREQ(*StepMapName(Names, "DM-Gamma.qnr", 1), "DM-Alpha.qnr");
    EXPECT_STREQ(*StepMapName(Names, "DM-Alpha.qnr", 1), "DM-Beta.qnr");
    EXPECT_STREQ(*StepMapName(Names, "dm-beta.qnr", 1), "DM-Alpha.qnr") << "names match with case: unknown, the first";
    EXPECT_STREQ(*StepMapName(TArray<FString>(), "DM-Alpha.qnr", 1), "");
}

// The cache's own map records: two, already loaded, so nothing is scanned.
class ContentNatives : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        UCacheManager* const Cache = UCacheManager::GetCache();
        FMapRecord A, B;
        A.Acronym = "DM";
        A.MapName = "DM-Alpha";
        B.Acronym = "CTF";
        B.MapName = "CTF-Beta";
        B.RecordIndex = 1;
        Cache->CacheMaps.AddItem(A);
        Cache->CacheMaps.AddItem(B);
        Self = Spawn();
        MakeDriver(ALevelTestActor::StaticClass());
    }
    void TearDown() override
    {
        UCacheManager::GetCache()->CacheMaps.Empty();
        LevelWorld::TearDown();
    }
    AActor* Self = nullptr;
};

TEST_F(ContentNatives, ACachedMapAnswersWithTheRecordsSpelling)
{
    const FString Name = Call<FString>(Self, &AActor::execGetMapName, [](FScriptAssembler& A) {
        A.StringConst("DM").StringConst("dm-alpha").IntOne();
    });
    EXPECT_STREQ(*Name, "DM-Alpha");
}

TEST_F(ContentNatives, TheDownloadCacheInstallsNothing)
{
    EXPECT_EQ(Call<DWORD>(Self, &AActor::execMoveCacheEntry, [](FScriptAssembler& A) {
                  A.StringConst("0123456789ABCDEF0123456789ABCDEF").StringConst("Evil.u");
              }, 7u),
              0u);
}

TEST_F(ContentNatives, CacheEntriesCountOnlyFilesStillInTheCache)
{
    FMemoryFileManager Files;
    Files.Files["Cache/cache.ini"] = "[Other]\r\nZZZZ=Not.u\r\n[Cache]\r\nAAAA=First.u\r\nBBBB=\r\nCCCC=Second.utx\r\n";
    FFileManager* const SavedFiles = GFileManager;
    USystem* const SavedSys = GSys;
    GFileManager = &Files;
    GSys = ConstructObject<USystem>(USystem::StaticClass());
    GSys->CachePath = "Cache";
    struct FCase { INT Num; UBOOL Found; const char* Guid; const char* Name; };
    for (const FCase& C : {FCase{0, 1, "AAAA", "First.u"}, FCase{1, 1, "CCCC", "Second.utx"},
                           FCase{2, 0, "", ""}, FCase{-1, 0, "", ""}})
    {
        FString Guid("stale"), Name("stale");
        EXPECT_EQ(FindCacheEntry(C.Num, Guid, Name), C.Found) << C.Num;
        EXPECT_STREQ(*Guid, C.Guid) << C.Num;
        EXPECT_STREQ(*Name, C.Name) << C.Num;
    }
    GSys->CachePath = "Elsewhere";
    FString Guid, Name;
    EXPECT_FALSE(FindCacheEntry(0, Guid, Name)) << "no cache file, no entries";
    GSys = SavedSys;
    GFileManager = SavedFiles;
}
