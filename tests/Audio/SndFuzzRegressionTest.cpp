// Inputs that once broke the project or bank reader must keep failing cleanly.
#include "AudioTestHost.h"
#include "SndFuzzRunner.h"

#include <vector>

static std::vector<std::filesystem::path> RegressionFiles()
{
    const std::filesystem::path Dir = SndTestPath("../../fuzz/regressions/audio");
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir))
        Files.push_back(Entry.path());
    return Files;
}

TEST(SndFuzzRegressions, EveryInputEndsCleanly)
{
    const std::vector<std::filesystem::path> Files = RegressionFiles();
    ASSERT_FALSE(Files.empty());
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("sndfuzz-" + std::to_string(getpid()));
    {
        // Audio memory for clusters is taken once and kept for every later start.
        FSndTestMemory Memory;
        _tdstSoundMemoryAllocator Clusters = { 2, nullptr, 0, nullptr, 0 };
        SND_fn_eInitAramPriv(&Clusters, 0);
        SND_fn_vDesInitAramPriv();
    }
    const DVDPanicHook Saved = DVDTestSetPanicHook([](const char* Text) { throw FSndDiscPanic(Text); });
    for (const std::filesystem::path& File : Files)
    {
        FSndTestMemory Memory;
        FSndErrors Errors;
        std::ifstream In(File, std::ios::binary);
        const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        SndFuzz::RunOne((const uint8_t*)Bytes.data(), Bytes.size(), Root);
        EXPECT_EQ(FSndTestMemory::Live(), 0u) << File;
    }
    DVDTestSetPanicHook(Saved);
    DVDTestSetRoot(nullptr);
    std::filesystem::remove_all(Root);
}

// The seed project loaded on a disc of its own, Bank as its first bank and the
// plain seed bank as its second, with its set loaded; the run stops at the end.
struct FSeedRun
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("sndseed-" + std::to_string(getpid()));
    bool bProject = false;

    explicit FSeedRun(const SndData::FBank& Bank)
    {
        SndFuzz::WriteFile(Root / "Sound/Fuzz.sp7", SndFuzz::SeedProject().Bytes());
        SndFuzz::WriteFile(Root / "Sound/Fuzz.sb7", Bank.Bytes());
        SndFuzz::WriteFile(Root / "Sound/Plain.sb7", SndFuzz::SeedBank().Bytes());
        SndFuzz::StartPieces(Root);
        bProject = SND_fn_bInitDataLoadSnd("Fuzz");
        SND_fn_hLoadBankSetASync("Set", SND_E_ASYNC_LOAD_IMMEDIATE);
        for (int Step = 0; Step < 1000 && SND_fn_bIsAsyncLoading(); Step++)
        {
            SND_fn_vSynchroASyncLoad(0.0f);
            DVDTestPump(64);
        }
    }
    ~FSeedRun()
    {
        SndFuzz::StopPieces();
        DVDTestSetRoot(nullptr);
        std::filesystem::remove_all(Root);
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
};

TEST(SndFuzzRegressions, SeedsLoadWhole)
{
    FSeedRun Run(SndFuzz::SeedBank());
    ASSERT_TRUE(Run.bProject);
    const SNDObjectHandle List = SND_fn_hGetSoundEventHandleFromEditorId(2);
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->ulListCount, 2u);                       // type 12: its list resolved into events
    EXPECT_EQ(List->ppEvents[0], SND_fn_hGetSoundEventHandleFromEditorId(1));
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(3)->apRef[1], List->ppEvents[1]);
    for (uint32_t Composite = 12; Composite <= 15; Composite++)
        EXPECT_TRUE(SND_fn_bIsResourceLoadedSnd(SND_fn_pstGetResFromEdIdSnd(Composite))) << Composite;
    EXPECT_TRUE(Run.Errors.Lines().empty()) << Run.Errors.Lines()[0];
}

TEST(SndFuzzRegressions, TheRunsPlayTheEventsOfTheBanksTheyLoad)
{
    FSeedRun Run(SndFuzz::SeedVoicesBank());
    ASSERT_TRUE(Run.bProject);
    // The play, the switch (through its default) and the stop-all are all taken.
    EXPECT_EQ(SndFuzz::PlayEvents(50), 3);
    EXPECT_TRUE(Run.Errors.Lines().empty()) << Run.Errors.Lines()[0];
}
