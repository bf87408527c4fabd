// Content lists: map names step through the listed files and wrap both
// ways; map lists come from the cache records; the download cache lists its
// files but never installs anything.
#include "LevelTestSupport.h"
#include "NativeCalls.h"
#include "MemoryFileManager.h"

// Checks map names, map lists and the download cache against data held in memory. StepMapName is
// called directly on a list, while the fixture's tests run natives on a spawned actor, with
// records placed in the shared cache manager or with a file manager swapped in. That manager,
// GSys, GFileManager, the default map extension and GCdPath are global, so what a test changes in
// them is put back before the next one runs.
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
        // The cache manager is shared by the whole program, so records left here would answer map
        // queries in later tests.
        UCacheManager::GetCache()->CacheMaps.Empty();
        LevelWorld::TearDown();
    }
    AActor* Self = nullptr;
};

TEST_F(ContentNatives, ACachedMapAnswersWithTheRecordsSpelling)
{
    const FString Name = Call<FString>(Self, &AActor::execGetMapName, [](FScriptAssembler& A) {
        // The request differs from the record only in case, and the answer is the record's own
        // "DM-Alpha", not the text passed in.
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
    // Only the lines under [Cache] count, and BBBB has no file name, so it is passed over without
    // using up a number. Entry 0 is therefore AAAA, entry 1 is CCCC, and 2 is already past the
    // end.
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
        // Both outputs start with old text, so the failing cases show that they are emptied and
        // not merely left alone.
        FString Guid("stale"), Name("stale");
        EXPECT_EQ(FindCacheEntry(C.Num, Guid, Name), C.Found) << C.Num;
        EXPECT_STREQ(*Guid, C.Guid) << C.Num;
        EXPECT_STREQ(*Name, C.Name) << C.Num;
    }
    // The memory disk still holds Cache/cache.ini, so a failure here shows that the path is read
    // from GSys on each lookup.
    GSys->CachePath = "Elsewhere";
    FString Guid, Name;
    EXPECT_FALSE(FindCacheEntry(0, Guid, Name)) << "no cache file, no entries";
    GSys = SavedSys;
    GFileManager = SavedFiles;
}

// Map names come from the search paths, then, with a CD path, from the same
// paths under its System folder; a name listed already (in any case) once.
TEST_F(ContentNatives, MapNamesAreListedFromTheCdPathAfterThePlainPaths)
{
    struct FListingDisk : FMemoryFileManager
    {
        std::vector<std::string> Listed;
        TArray<FString> FindFiles(const char* Pattern, INT bFiles, INT) override
        {
            // Keeping the pattern shows which folders were searched and in what order, even when a
            // search finds nothing.
            Listed.push_back(Pattern);
            return bFiles ? ListFolder(Pattern) : TArray<FString>();
        }
    } Disk;
    for (const char* Map : { "../Maps/DM-Alpha.qnr", "../Maps/DM-Beta.qnr", "../Maps/CTF-Face.qnr",
                             "cd/System/../Maps/dm-alpha.qnr", "cd/System/../Maps/DM-Disc.qnr" })
        Disk.Files[Map] = "x";
    FFileManager* const SavedFiles = GFileManager;
    USystem* const SavedSys = GSys;
    const FString SavedExt = FURL::DefaultMapExt;
    GFileManager = &Disk;
    GSys = ConstructObject<USystem>(USystem::StaticClass());
    GSys->Paths.AddItem(FString("../Maps/*.qnr"));
    // This path has another extension than the default map one, so it must not appear among the
    // searched patterns.
    GSys->Paths.AddItem(FString("../System/*.q"));
    FURL::DefaultMapExt = "qnr";
    // Each call runs the native from the start, so the folders are searched again each time.
    const auto Next = [&](const char* MapName, INT Dir) {
        return std::string(*Call<FString>(Self, &AActor::execGetMapName, [&](FScriptAssembler& A) {
            A.StringConst("DM").StringConst(MapName).IntConst(Dir);
        }));
    };

    EXPECT_EQ(Next("DM-Beta.qnr", 1), "DM-Alpha.qnr") << "one pass: the last map wraps to the first";
    EXPECT_EQ(Disk.Listed, (std::vector<std::string>{ "../Maps/DM*.qnr" }));

    appStrcpy(GCdPath, "cd/");
    Disk.Listed.clear();
    // The list is now DM-Alpha, DM-Beta, DM-Disc, so one step on from DM-Beta is the disc's map,
    // and one step back from DM-Alpha wraps to it as well.
    EXPECT_EQ(Next("DM-Beta.qnr", 1), "DM-Disc.qnr");
    EXPECT_EQ(Next("DM-Alpha.qnr", -1), "DM-Disc.qnr") << "the CD's copy of DM-Alpha is not listed again";
    // Two calls with two folders each give four searches, the plain path before the CD path both
    // times.
    EXPECT_EQ(Disk.Listed, (std::vector<std::string>{ "../Maps/DM*.qnr", "cd/System/../Maps/DM*.qnr",
                                                      "../Maps/DM*.qnr", "cd/System/../Maps/DM*.qnr" }));
    // An empty string turns the CD search off again, as the first half of this test relies on.
    GCdPath[0] = 0;
    FURL::DefaultMapExt = SavedExt;
    GSys = SavedSys;
    GFileManager = SavedFiles;
}
