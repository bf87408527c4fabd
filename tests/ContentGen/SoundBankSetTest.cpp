// The generated sound project, loaded by the audio engine itself: the test
// level's bank sets name banks the disc carries, and the streamed ambience
// lies beside the bank file the engine reports as loaded.
#include "../Audio/SndEngineHost.h"
#include "ContentGen.h"

#include <algorithm>

class ContentGenSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The generator's sound master directory becomes the engine host's "/Sound/".
        for (const auto& [Path, Bytes] : SoundDataFiles())
            Host.Disc.Write("Sound/" + Path.substr(Path.rfind('/') + 1), Bytes);
        ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Talvik"));
    }
    void TearDown() override { EXPECT_TRUE(SND_fn_bDesInitDataLoadSnd()); }

    // Loads Set to the end; the bank files it loaded, in order.
    std::vector<std::string> Load(const char* Set)
    {
        SND_ClearLastSoundBankLoadedFilenames();
        EXPECT_TRUE(SND_fn_bTestBankSetExist(Set)) << Set;
        EXPECT_NE(SND_fn_hLoadBankSetASync(Set, SND_E_ASYNC_LOAD_IMMEDIATE), nullptr) << Set;
        Host.StepUntilIdle();
        std::vector<std::string> Files;
        for (int i = 0; SND_GetLastSoundBankLoadedFilename(i) && SND_GetLastSoundBankLoadedFilename(i)[0]; i++)
            Files.push_back(SND_GetLastSoundBankLoadedFilename(i));
        return Files;
    }

    FSndEngineHost Host;
};

TEST_F(ContentGenSoundTest, TheTestLevelsBankSetsLoadTheirBanksAndTheAmbienceStreamLiesBeside)
{
    // The map's own set, loaded under the map's name.
    EXPECT_EQ(Load("testleve2"), std::vector<std::string>{ "/Sound/General.sb7" });
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x100), nullptr);
    // The set script and the loading screen ask for as "mg_testleve2".
    EXPECT_EQ(Load("__mg_testleve2"), std::vector<std::string>{ "/Sound/mg_testleve2.sb7" });
    EXPECT_NE(SND_fn_hGetSoundEventHandleFromEditorId(0x300), nullptr);
    // The stream the device copies to flash: the bank file's path with ".ss7", small enough to be copied.
    const auto Files = SoundDataFiles();
    const auto Stream = std::find_if(Files.begin(), Files.end(),
                                     [](const auto& File) { return File.first.ends_with("/mg_testleve2.ss7"); });
    ASSERT_NE(Stream, Files.end());
    EXPECT_GT(Stream->second.size(), 0u);
    EXPECT_LT(Stream->second.size(), 0x400000u);
    EXPECT_FALSE(SND_fn_bTestBankSetExist("mg_testleve2"));
}
