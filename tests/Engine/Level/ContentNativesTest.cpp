// Content lists: map names step through the listed files and wrap both
// ways; map lists come from the cache records; the download cache never
// installs anything.
#include "LevelTestSupport.h"
#include "NativeCalls.h"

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

namespace
{

class FTwoMaps : public FContentCache
{
public:
    void GetMapRecords(TArray<FMapRecord>& Records) override
    {
        FMapRecord A, B;
        A.Acronym = "DM";
        A.MapName = "DM-Alpha";
        B.Acronym = "CTF";
        B.MapName = "CTF-Beta";
        Records.AddItem(A);
        Records.AddItem(B);
    }
};

} // namespace

class ContentNatives : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Saved = GContentCache;
        GContentCache = &Cache;
        Self = Spawn();
        MakeDriver(ALevelTestActor::StaticClass());
    }
    void TearDown() override
    {
        GContentCache = Saved;
        LevelWorld::TearDown();
    }
    FTwoMaps       Cache;
    FContentCache* Saved = nullptr;
    AActor*        Self = nullptr;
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
