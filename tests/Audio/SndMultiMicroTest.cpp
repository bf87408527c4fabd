// The multi-microphone layer: requests go to the closest virtual microphone,
// its sound objects follow the host objects, and the DSP output holds the sound.
#include "AudioTestHost.h"
#include "SndDataWriter.h"
#include "ax/ax_test.h"

#include <map>

using namespace SndData;

namespace
{
// Positions are keyed by address, for microphones and host objects alike. Looking up an address
// that was never placed adds it at the origin.
std::map<void*, _SND_tdstVectorFloat>& Places() { static std::map<void*, _SND_tdstVectorFloat> M; return M; }
void Where(void* Thing, _SND_tdstVectorFloat* Out) { *Out = Places()[Thing]; }
void Still(void*, _SND_tdstVectorFloat* Out) { *Out = { 0, 0, 0 }; }
void Front(void*, _SND_tdstVectorFloat* Out) { *Out = { 0, 1, 0 }; }
void Side(void*, _SND_tdstVectorFloat* Out) { *Out = { 1, 0, 0 }; }
int32_t GSwitchAsked = 0;
int32_t Switch(void*, int32_t) { return ++GSwitchAsked; }
} // namespace

// Makes a square wave of 16-bit samples, low byte first: 20 frames at -8000, then 20 at 8000, so
// it repeats every 40 frames. -8000 is 0xE0C0 and is stored as C0 E0. No sample is zero, which
// lets the test take any non-zero output as sound.
static std::string Tone(uint32_t Frames)
{
    std::string Bytes(Frames * 2, '\0');
    for (uint32_t I = 0; I < Frames; I++)
    {
        const int16_t V = (I / 20) % 2 ? 8000 : -8000;
        Bytes[2 * I] = (char)(uint8_t)V;
        Bytes[2 * I + 1] = (char)(uint8_t)((uint16_t)V >> 8);
    }
    return Bytes;
}

TEST(SndMultiMicro, RequestsGoToTheClosestMicrophoneAndSound)
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    FSndClock Clock;
    FSndDisc Disc(true);
    AXTestReset();
    ASSERT_EQ(SND_fn_eInitSound(nullptr), 1);
    SND_fn_bInitStreamAsyncSnd(1);
    SND_fn_vSetMasterDirectory("/Sound/");
    fn_v_updateStreamBuffer();

    FBank Bank;
    FResource R(0x200, SND_RES_SAMPLE);
    // The keys are byte offsets into the record, hence the division by 4 to reach its words. The
    // 128000 matches the byte length of Tone(64000), two bytes a frame, so the two must change
    // together.
    for (auto [At, V] : std::map<uint32_t, uint32_t>{ { 44, 1 }, { 60, 64000 }, { 64, 128000 }, { 80, 32000 }, { 84, 16 }, { 88, 1 }, { 92, 1 } })
        R.Words[At / 4] = V;
    Bank.Resources = { R };
    Bank.WaveForms = { { 1, Tone(64000) } };
    FEvent Play(0x100, 1, 0, 0);
    Play.Words[16 / 4] = 0x10000;
    for (int W = 28 / 4; W < 44 / 4; W++)
        Play.Words[W] = (uint32_t)-2;
    Play.Words[52 / 4] = 1;
    Play.Words[56 / 4] = 1;                                   // follows its object
    Play.Words[76 / 4] = 1;                                   // placed in space
    Bank.Events = { Play };
    // The bank and the project that lists it must both be on the disc before the data load is
    // started by the project's name. The set "All" then leads to the bank "Voices".
    Disc.Write("Sound/Voices.sb7", Bank.Bytes());
    FProject Project;
    Project.Sets = { { "All", { "Voices" } } };
    Disc.Write("Sound/Game.sp7", Project.Bytes());
    ASSERT_TRUE(SND_fn_bInitDataLoadSnd("Game"));
    SND_fn_hLoadBankSetASync("All", SND_E_ASYNC_LOAD_IMMEDIATE);
    // Loading moves on only as both the loader and the simulated disc are driven. The limit of
    // 1000 steps turns a stuck load into a failure at the event handle check instead of an endless
    // loop.
    for (int Step = 0; Step < 1000 && SND_fn_bIsAsyncLoading(); Step++)
    {
        SND_fn_vSynchroASyncLoad(0.0f);
        DVDTestPump(100);
    }
    SNDObjectHandle Event = SND_fn_hGetSoundEventHandleFromEditorId(0x100);
    ASSERT_NE(Event, nullptr);

    ASSERT_TRUE(HM_fn_bInit());
    EXPECT_FALSE(HM_fn_bInit());
    _HM_tdstAllRetSoundMicro MicroCallbacks = { Where, Still, Front, Side };
    HM_fn_vSetRetSoundMicros(&MicroCallbacks);
    void* First = HM_fn_hCreateSoundMicro();
    void* Second = HM_fn_hCreateSoundMicro();
    // A microphone's handle is its key in Places, so it can only be placed once it has been
    // created.
    Places()[First] = { 0, 0, 0 };
    Places()[Second] = { 100, 0, 0 };
    _HM_tdstAllRetSoundObject Host = { Where, Still, nullptr, Switch, nullptr, nullptr };
    void* Type = HM_fn_hAddSoundObjectType(&Host, nullptr);
    // The failure value here is -1, not null, as it is for the sound requests below.
    ASSERT_NE(Type, (void*)-1);
    Errors.Clear();
    HM_fn_vSetRetRollOffSoundObjectType((void*)-1, nullptr);
    EXPECT_TRUE(Errors.Has("8: (MultiMicro):Invalid Sound Object Type."));

    // Only the addresses of these two matter: they are the host objects' identities, passed to the
    // callbacks and used as keys in Places.
    int Far = 0, Middle = 0;
    Places()[&Far] = { 90, 0, 0 };
    Places()[&Middle] = { 50, 0, 0 };
    _HMSoundRequest* ToSecond = (_HMSoundRequest*)HM_fn_hSendSoundRequest(&Far, Type, Event, 0, 0, 0.0f, SND_E_FADE_LINEAR,
                                                                          SND_E_SYNTH_EXCITATION_NONE);
    ASSERT_NE((void*)ToSecond, (void*)-1);
    // Far is at 90, so it is 90 from the first microphone and 10 from the second, and goes to the
    // second.
    EXPECT_EQ(ToSecond->pObject->pMicro, Second);
    ASSERT_NE(ToSecond->pObject->pMaster, nullptr);           // a primary and a secondary
    EXPECT_EQ(HM_fn_ulGetNbSoundObjects(), 2u);
    EXPECT_FLOAT_EQ(ToSecond->pObject->stPosition.x, -10.0f); // 10 units behind the second, around the first
    _HMSoundRequest* ToFirst = (_HMSoundRequest*)HM_fn_hSendSoundRequest(&Middle, Type, Event, 0, 0, 0.0f, SND_E_FADE_LINEAR,
                                                                         SND_E_SYNTH_EXCITATION_NONE);
    ASSERT_NE((void*)ToFirst, (void*)-1);
    // Middle is 50 from both microphones, and the tie goes to the one created first. That one
    // needs no secondary object, hence the null pMaster.
    EXPECT_EQ(ToFirst->pObject->pMicro, First);
    EXPECT_EQ(ToFirst->pObject->pMaster, nullptr);
    EXPECT_EQ(HM_fn_lGetSoundObjectFromHMObject(ToFirst->pObject), &Middle);

    bool Heard = false;
    // Each pass updates the microphone layer before the sound engine, then runs the DSP and
    // refills the stream buffers. One non-zero sample in any pass is enough for Heard.
    for (int Frame = 0; Frame < 60; Frame++)
    {
        HM_fn_vSynchro();
        SND_fn_vSynchroSound();
        AXTestRunFrames(5);
        fn_v_updateStreamBuffer();
        int16_t Out[96 * 2];
        AXTestGetOutput(Out, 1);
        for (int16_t S : Out)
            Heard = Heard || S != 0;
    }
    EXPECT_TRUE(Heard);
    EXPECT_TRUE(HM_fn_bIsSoundRequestPlaying(ToFirst));

    // ToSecond brought two sound objects and ToFirst one. With no fade, a single HM_fn_vSynchro
    // after the stops must clear both requests and all three objects.
    HM_fn_vStopSoundRequest(ToSecond, 0.0f, SND_E_FADE_LINEAR);
    HM_fn_vStopSoundRequest(ToFirst, 0.0f, SND_E_FADE_LINEAR);
    HM_fn_vSynchro();
    EXPECT_EQ(HM_fn_ulGetNbSoundRequests(), 0u);
    EXPECT_EQ(HM_fn_ulGetNbSoundObjects(), 0u);               // secondaries, then their primaries
    // Far no longer has a sound object, and asking for its volume gives 0 rather than an error
    // value.
    EXPECT_EQ(HM_fn_fGetVolumeSoundObject(&Far, Type), 0.0f);

    // The microphone layer goes down before the engine it plays through, and the live count is
    // read only after every layer is closed.
    HM_fn_vDeInit();
    SND_fn_vDesInitSound();
    SND_fn_vDesInitStreamAsyncSnd();
    SND_fn_vDesInitAramPriv();
    SND_fn_vSetMasterDirectory("");
    AXTestReset();
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}
