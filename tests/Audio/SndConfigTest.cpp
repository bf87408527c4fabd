// The configuration store: guards, set flags, lists.
#include "AudioTestHost.h"

// Exercises the configuration store through its free functions, each test starting from a store
// that SetUp has just initialised. Setters hand values or lists to the store and getters or id
// lookups read them back. TearDown shuts the store down first and only then counts live
// allocations, because copied lists stay allocated until that point. A test may shut the store
// down itself, since a second shutdown in TearDown does no harm.
class SndConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SND_fn_vInitThreadSnd();
        QuitCriticalSectionTool();
        SND_fn_vQuitCriticalSectionThreadSnd();
        SND_fn_eInitEngineConf();
    }
    void TearDown() override
    {
        SND_fn_vDesInitEngineConf();
        EXPECT_EQ(FSndTestMemory::Live(), 0u);
    }
    FSndTestMemory Memory;
};

TEST_F(SndConfigTest, GettersAnswerOnlyValuesThatWereSet)
{
    EXPECT_EQ(SND_fn_ulGetNumberOfStreams(), 0u);
    SND_fn_vSetStreamingPrefetchBufferLength(4096);
    EXPECT_EQ(SND_fn_rGetStreamingPrefetchBufferLength(), 0);   // waits for the stream count
    // Zero is enough here: the prefetch getter asks whether the stream count was set, not what it
    // is, so the 4096 stored two steps earlier now shows.
    SND_fn_vSetNumberOfStreams(0);
    EXPECT_EQ(SND_fn_rGetStreamingPrefetchBufferLength(), 4096);
    SND_fn_vSetMaxNbHWStreams(3);
    SND_fn_vEnableReverb(1);
    SND_fn_vSetProjectLocalised(1);
    EXPECT_EQ(SND_fn_ulGetMaxNbHWStreams(), 3u);
    EXPECT_EQ(SND_fn_bIsReverbEnabled(), 1);
    EXPECT_EQ(SND_fn_bIsProjectLocalised(), 1);
    EXPECT_EQ(SND_fn_eInitEngineConf(), 1);                     // a second start changes nothing
    EXPECT_EQ(SND_fn_ulGetMaxNbHWStreams(), 3u);

    SND_fn_vDesInitEngineConf();
    SND_fn_vSetMaxNbHWStreams(5);                               // ignored while uninitialised
    EXPECT_EQ(SND_fn_ulGetMaxNbHWStreams(), 0u);
    SND_fn_eInitEngineConf();
    // The reverb flag set to 1 above is gone, so a restart begins from defaults and not from the
    // previous run's values.
    EXPECT_EQ(SND_fn_bIsReverbEnabled(), 0);
}

TEST_F(SndConfigTest, PresetsAreFoundByIdInOrder)
{
    // Two presets share id 9, so the lookup must stop at the first one: it answers the word 2, not
    // 3.
    _tdstReverbPreset Reverbs[3] = { { 4, { 1 } }, { 9, { 2 } }, { 9, { 3 } } };
    const _tdstReverbPresetList Reverb = { Reverbs, 3 };
    SND_fn_vSetReverbPresetList(&Reverb);
    Reverbs[1].alWord[0] = 77;                                  // the store keeps its own copy
    ASSERT_NE(SND_fn_pstGetReverbPresetFromId(9), nullptr);
    EXPECT_EQ(SND_fn_pstGetReverbPresetFromId(9)->alWord[0], 2);
    EXPECT_EQ(SND_fn_pstGetReverbPresetFromId(5), nullptr);

    _tdstOcclusionPreset Occlusions[1] = { { 2, -6.0f } };
    const _tdstOcclusionPresetList Occlusion = { Occlusions, 1 };
    SND_fn_vSetOcclusionPresetList(&Occlusion);
    EXPECT_NE(SND_fn_pstGetOcclusionPresetFromId(2), nullptr);
    // A null list is accepted and empties the stored one.
    SND_fn_vSetOcclusionPresetList(nullptr);
    EXPECT_EQ(SND_fn_pstGetOcclusionPresetFromId(2), nullptr);

    // With the counter at 0 the next allocation fails, which makes the copy in the following call
    // fail.
    FSndTestMemory::FailIn() = 0;
    SND_fn_vSetOcclusionPresetList(&Occlusion);                 // a failed copy leaves the list empty
    EXPECT_EQ(SND_fn_pstGetOcclusionPresetFromId(2), nullptr);
}

TEST_F(SndConfigTest, TexturesAndChannels)
{
    _tdstSoundTextureSource Sources[2] = { { 1, 100, 0.5f, 2.0f }, { 2, 200, 1.5f, 0.0f } };
    const _tdstSoundTextureSourceList Textures = { Sources, 2 };
    SND_fn_vSetSoundTextureList(&Textures);
    const _tdstSoundTextureList* List = SND_fn_pstGetSoundTextureList();
    ASSERT_EQ(List->lCount, 2);
    EXPECT_EQ(List->pstArray[1].lEditorId, 200);
    EXPECT_EQ(List->pstArray[0].fParam2, 2.0f);
    SND_fn_vUpdateAllSoundTextureReferences();
    EXPECT_EQ(List->pstArray[0].pstResource, nullptr);          // nothing is loaded

    _tdstMTTChannelSource Channels[2] = {};
    strcpy(Channels[0].szName, "Music");
    Channels[0].lId = 11;
    // The copy of this name must be bounded by the field size, as no zero byte ends it.
    memset(Channels[1].szName, 'n', sizeof(Channels[1].szName)); // no terminator in the field
    Channels[1].lId = 12;
    const _tdstMTTChannelList ChannelList = { Channels, 2 };
    SND_fn_vSetMTTChannelIDList(&ChannelList);
    EXPECT_EQ(SND_fn_lGetNbMTTChannel(), 2);
    ASSERT_NE(SND_fn_pstGetMTTrackVolume(12), nullptr);
    // A known channel has a volume record even before it holds any entry, while an unknown id such
    // as 13 gets null.
    EXPECT_EQ(SND_fn_pstGetMTTrackVolume(12)->lCount, 0);
    EXPECT_EQ(SND_fn_pstGetMTTrackVolume(13), nullptr);
}

TEST_F(SndConfigTest, DefaultFadesOutliveTheStore)
{
    SND_fn_vSetDefaultEventFadeOutDur(0x8000);
    SND_fn_vSetDefaultTypeOfEvtFadeOut(SND_E_FADE_LOG);
    SND_fn_vDesInitEngineConf();
    EXPECT_EQ(SND_fn_rGetDefaultEventFadeOutDur(), 0x8000);
    EXPECT_EQ(SND_fn_eGetDefaultEventFadeOutType(), SND_E_FADE_LOG);
    // Setting the event fade-out type leaves the indexed fade-in type alone.
    EXPECT_EQ(SND_fn_eGetDefaultIndexedFadeInType(), SND_E_FADE_LINEAR);
    // These values outlive the store, so they are put back by hand; otherwise later tests in the
    // same process would start with them.
    SND_fn_vSetDefaultEventFadeOutDur(0);
    SND_fn_vSetDefaultTypeOfEvtFadeOut(SND_E_FADE_LINEAR);
}
