// The device's start on the first viewport, its retries, listeners,
// language, prefetch switch and shutdown, against the recording audio engine.
#include "HuralAudioTestSupport.h"

#include <algorithm>

#include "ax/mix.h"
#include "os/os_test.h"

// The first SetViewport brings the whole audio engine up, later calls only manage viewports and
// microphones, and ConditionalDestroy takes everything down again. The tests compare the recorded
// call log, in which handles such as line1, type1 and micro1 are numbered per kind in the order
// they were made. Start() leaves that log empty, so a test that begins with it sees only its own
// calls. m_bInitialized, GAudio and the critical section are class-wide, so their state outlives a
// single device and is checked apart from the log.
TEST_F(HuralAudioTest, FirstSetViewportWithoutViewportStartsTheAudioEngineInOrder)
{
    Device->SetViewport(nullptr);

    // The order carries dependencies: the prefetch size comes before the sound engine's start,
    // each volume line exists before the object type made on it, and the master directory is set
    // before the project data loads. The Doppler factor is 1 during the start and 0 once the data
    // is in, so the last call decides what play uses.
    const std::vector<std::string> Expected = {
        "SND_fn_vSetMaxPrefetchBufferSize 0.7",
        "SND_fn_eInitSound",
        "HM_fn_bInit",
        "SND_fn_vSetSoundDopplerFactor 1",
        "SND_fn_vSetDefaultSoundRollOff 8 -1 -1 -1",
        "SND_fn_hAddSoundVolumeLine line1",
        "SND_fn_vSetSoundVolumeLine line1 -3",
        "SND_fn_hAddSoundVolumeLine line2",
        "SND_fn_vSetSoundVolumeLine line2 -6",
        "HM_fn_vSetRetSoundMicros",
        "HM_fn_hCreateSoundMicro micro1",
        "HM_fn_hAddSoundObjectType line1 type1",
        "HM_fn_vChangeVolumeSoundObjectType type1 -2 0 0",
        "HM_fn_vSetRetRollOffSoundObjectType type1",
        "HM_fn_vRegisterWaveMarkerCallback type1",
        "HM_fn_hAddSoundObjectType line2 type2",
        "HM_fn_vChangeVolumeSoundObjectType type2 -1 0 0",
        "HM_fn_vSetRetRollOffSoundObjectType type2",
        "HM_fn_vRegisterWaveMarkerCallback type2",
        "SND_fn_vSetMasterDirectory ..\\Sounds/bin\\",
        "SND_fn_vSetCurrentLanguage English",
        "SND_fn_vSetCurrentLanguage English",
        "SND_fn_bIsEAXCompatible",
        "SND_fn_bInitDataLoadSnd Talvik",
        "SND_fn_vSetSoundDopplerFactor 0",
        "SND_fn_vSetProjectDataLoadMode 0",
    };
    EXPECT_EQ(GFakeAudio.Log, Expected);
    EXPECT_TRUE(UHuralAudioSubsystem::m_bInitialized);
    EXPECT_EQ(Device->GetViewport(), nullptr);
    EXPECT_EQ(Device->m_lMicroIds[0], FakeHandle('m', 1));
    // Each channel's roll-off callback is its preset's entry.
    EXPECT_EQ(GFakeAudio.RollOffs[FakeHandle('t', 1)], &UHuralAudioSubsystem::GetRolloffForType2);
    EXPECT_EQ(GFakeAudio.RollOffs[FakeHandle('t', 2)], &UHuralAudioSubsystem::GetRolloffForType0);
    EXPECT_EQ(Device->MusicChannelIndex, 0);
}

TEST_F(HuralAudioTest, MissingProjectShutsDownSilentlyAndTheNextSetViewportRetries)
{
    // Makes the fake refuse the project data, the last step that can fail after the engine, lines
    // and types are up.
    GFakeAudio.bDataLoads = false;
    {
        FLogCapture Log;
        Device->SetViewport(nullptr);
        EXPECT_TRUE(Log.Contains("Sound Engine failed to load data : missing .csb ?"));
    }
    // The flag staying false is what lets the next SetViewport try the whole start again.
    EXPECT_FALSE(UHuralAudioSubsystem::m_bInitialized);
    // The last four entries show the failed load followed by the unwinding: data first, then the
    // HM layer, then the SND layer it was started on.
    const std::vector<std::string> Tail(GFakeAudio.Log.end() - 4, GFakeAudio.Log.end());
    EXPECT_EQ(Tail, (std::vector<std::string>{ "SND_fn_bInitDataLoadSnd Talvik", "SND_fn_bDesInitDataLoadSnd",
                                                "HM_fn_vDeInit", "SND_fn_vDesInitSound" }));

    // Clearing the log makes the counts below cover the second attempt alone.
    GFakeAudio.Log.clear();
    GFakeAudio.bDataLoads = true;
    Device->SetViewport(nullptr);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_eInitSound").size(), 1u);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_hAddSoundVolumeLine").size(), 2u) << "Sound.ini is read again";
    EXPECT_TRUE(UHuralAudioSubsystem::m_bInitialized);
}

TEST_F(HuralAudioTest, SoundLogOffBeforeTheStartDisablesTheAudioEnginesErrors)
{
    // The engine is not running yet, so the choice has to be remembered by the device and passed
    // on during the start.
    Device->EnableSoundLog(0);
    Device->SetViewport(nullptr);
    EXPECT_EQ(GFakeAudio.Calls("SND_fn_vDisableError").size(), 1u);
}

TEST_F(HuralAudioTest, ViewportsAfterTheStart)
{
    Start();
    UViewport* const Main = ListenerLookingThrough(nullptr);
    // Set beforehand so that the check below can see SetViewport clear it.
    Device->m_bGameOver = 1;
    Device->SetViewport(Main);
    // The start made micro1 without a viewport. A new viewport does not reuse it: all microphones
    // are destroyed and micro2 takes over.
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "HM_fn_vDestroyAllSoundMicros", "HM_fn_hCreateSoundMicro micro2" }));
    EXPECT_EQ(Device->MultiViewports[0], Main);
    EXPECT_EQ(Device->m_bGameOver, 0);

    // The same viewport again only clears the game-over flag.
    GFakeAudio.Log.clear();
    Device->m_bGameOver = 1;
    Device->SetViewport(Main);
    EXPECT_TRUE(GFakeAudio.Log.empty());
    EXPECT_EQ(Device->m_bGameOver, 0);

    UViewport* const Second = ListenerLookingThrough(nullptr);
    Device->SetViewport(Second, 4);
    EXPECT_TRUE(GFakeAudio.Log.empty()) << "index 4 stores nothing";
    EXPECT_EQ(Device->m_bMulti, 1) << "an index above 1 means split screen, stored or not";
    // Reset by hand, because the flag left by index 4 would hide that index 1 does not set it.
    Device->m_bMulti = 0;
    Device->SetViewport(Second, 1);
    EXPECT_EQ(Device->MultiViewports[1], Second);
    // The number is 3 because index 4 created no microphone after micro2.
    EXPECT_EQ(Device->m_lMicroIds[1], FakeHandle('m', 3));
    EXPECT_EQ(Device->m_bMulti, 0);
    Device->ResetMicros();
    // The destroy is the last entry, so the reset makes no new microphone.
    EXPECT_EQ(GFakeAudio.Log.back(), "HM_fn_vDestroyAllSoundMicros");
}

TEST_F(HuralAudioTest, LanguageCodesSelectTheAudioLanguage)
{
    // The language is global to the process; it is put back at the end so that later tests do not
    // inherit the last case.
    const FString Saved = UObject::GetLanguage();
    struct FCase { const char* Code; const char* Language; };
    // Codes match in any case, as "eng" shows, and a code without an audio language of its own,
    // such as "DUT", falls back to English.
    static const FCase Cases[] = {
        { "eng", "English" }, { "FRE", "French" }, { "GER", "German" }, { "SPA", "Spanish" },
        { "ITA", "Italian" }, { "JPN", "Japanese" }, { "INT", "English" }, { "DUT", "English" },
    };
    UAudioSubsystem* const Base = Device;      // the device's own slot of the audio interface
    for (const FCase& C : Cases)
    {
        UObject::SetLanguage(C.Code);
        // There is no Start() here: the language call goes through to the audio engine even before
        // the device is started.
        Base->SetLocLanguage();
        EXPECT_EQ(GFakeAudio.Log.back(), std::string("SND_fn_vSetCurrentLanguage ") + C.Language) << C.Code;
    }
    UObject::SetLanguage(*Saved);
}

TEST_F(HuralAudioTest, StreamBufferSwitchAndReverbPassThrough)
{
    Start();
    Device->SetStreamBufferSize(5);
    Device->SetStreamBufferSize(0);
    Device->SetReverbEffect(REV_Arena);
    // The stream buffer size acts only as a switch: 5 is passed on as 1, and 0 stays 0. The reverb
    // is handed over as the number of its enumeration value.
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "SND_fn_vSwitchPrefetchBufferSize 1",
                                                         "SND_fn_vSwitchPrefetchBufferSize 0",
                                                         "SND_fn_vSetSoundEffect 28" }));
    EXPECT_EQ(Device->CurrentEffect, REV_Arena);
    EXPECT_EQ(Device->GetEffectImageDesc(), nullptr);
}

TEST_F(HuralAudioTest, DestroyStopsTheAudioEngineInOrderAndClearsTheClassWidePointers)
{
    Start();
    // Gives the switch map an entry, even if under a null actor, so that the destroy has something
    // to release.
    Device->AddActorSwitch(nullptr, 1, 2);
    Device->ConditionalDestroy();
    // Sounds are killed first, then lines and types go back to their volumes from the start. The
    // synchro carries these changes out before microphones and data go, and the two layers close
    // in the reverse of their opening order.
    EXPECT_EQ(GFakeAudio.Log, (std::vector<std::string>{ "HM_fn_vKillAllSoundObjects type1",
                                                         "HM_fn_vKillAllSoundObjects type2",
                                                         "SND_fn_vKillAllSoundObjects null",
                                                         "SND_fn_vSetSoundVolumeLine line1 -3",
                                                         "SND_fn_vSetSoundVolumeLine line2 -6",
                                                         "HM_fn_vChangeVolumeSoundObjectType type1 -2 0 0",
                                                         "HM_fn_vChangeVolumeSoundObjectType type2 -1 0 0",
                                                         "HM_fn_vSynchro", "SND_fn_vSynchroSound",
                                                         "HM_fn_vDestroyAllSoundMicros", "SND_fn_bDesInitDataLoadSnd",
                                                         "HM_fn_vDeInit", "SND_fn_vDesInitSound" }));
    EXPECT_FALSE(UHuralAudioSubsystem::m_bInitialized);
    // These pointers are static and would otherwise still point at the destroyed device.
    EXPECT_EQ(UHuralAudioSubsystem::GAudio, nullptr);
    EXPECT_EQ(USound::Audio, nullptr);
    EXPECT_EQ(UHuralAudioSubsystem::s_poCriticalSection, nullptr);
    EXPECT_EQ(UHuralAudioSubsystem::CSwitches::m_paActorSwitches, nullptr);
}

TEST_F(HuralAudioTest, DestroyWithoutAStartLeavesTheAudioEngineAlone)
{
    // No engine call may be made here, since nothing was initialised, yet the class-wide pointers
    // have to be cleared all the same.
    Device->ConditionalDestroy();
    EXPECT_TRUE(GFakeAudio.Log.empty());
    EXPECT_EQ(UHuralAudioSubsystem::GAudio, nullptr);
    EXPECT_EQ(UHuralAudioSubsystem::s_poCriticalSection, nullptr);
}

TEST_F(HuralAudioTest, MemoryCallbacksAllocateAlignedOnTheEnginesAllocator)
{
    SND_SMemInterface* const Memory = SND_SMemInterface::ms_poInstance;
    ASSERT_NE(Memory, nullptr);
    void* const Block = Memory->m_pMallocCallback(100);
    EXPECT_EQ((PTRINT)Block % 32, 0u);
    // Growing may move the block, so Block is not used again and only Grown is freed.
    void* const Grown = Memory->m_pReAllocCallback(Block, 4000);
    ASSERT_NE(Grown, nullptr);
    Memory->m_pFreeCallback(Grown);
    // The allocator's current block index works as a push and pop marker: the audio callback may
    // change it while it allocates, but has to restore it before returning.
    const INT Before = GMalloc->CurrentBlockIndex();
    void* const Audio = Memory->m_pAudioMallocCallback(64);
    ASSERT_NE(Audio, nullptr);
    EXPECT_EQ(GMalloc->CurrentBlockIndex(), Before) << "the audio block is popped again";
    Memory->m_pAudioFreeCallback(Audio);
}

TEST_F(HuralAudioTest, TheStartKeepsTheInGameMenusSoundSetWhenItIsThere)
{
    Start();
    EXPECT_EQ(Device->MenuInGameSoundSet, nullptr) << "no menu package: a silent menu";
    // The old device goes first because the class-wide pointers serve one device at a time. The
    // new one is stored in Device so that Start() acts on it.
    delete Device;
    // The start finds the set by its package and object name, so it has to exist before Start()
    // runs; the first half of the test shows the null result without it.
    UObject* const Menu = UObject::StaticConstructObject(
        USoundSet::StaticClass(), UObject::CreatePackage(nullptr, "Menu"), FName("Menu_Ingame", FNAME_Add), 0,
        nullptr, GError);
    Device = NewObject<UHuralAudioSubsystem>();
    Device->Init();
    Start();
    EXPECT_EQ(Device->MenuInGameSoundSet, Menu);
}

TEST_F(HuralAudioTest, InitReappliesTheMixersOwnSoundMode)
{
    // Set before tracing begins, so this call is not counted. The value differs from the 1 set at
    // the end, which tells a kept mode from a reset one.
    MIXSetSoundMode(2);
    OSTestSetTracing(1);
    Device->Init();
    const std::vector<std::string> Trace = OSTestTakeTrace();
    OSTestSetTracing(0);
    // Read before the next line changes the mode again for the tests that follow.
    const uint32_t Mode = MIXGetSoundMode();
    MIXSetSoundMode(1);
    EXPECT_EQ(std::count(Trace.begin(), Trace.end(), "MIXSetSoundMode"), 1);
    EXPECT_EQ(Mode, 2u) << "the mode the mixer reported, not a default";
}
