// The 3D layer: the playback dispatch, object types and volume lines, the
// parameter record and sound requests, driven as the engine's audio
// subsystem drives them.
#include "Snd3DHost.h"

using namespace SndData;
using namespace SND_Sound3d_PrivateMethods;

// The bank most tests here load. Events refer to each other by their index in Events, so the order
// is part of the contract: 0x100 is index 0, 0x110 is 1, 0x120 is 2, and an event a test appends
// starts at 3.
static FBank VoicesBank()
{
    FBank B;
    B.Resources = { PcmResource(0x200, 64000, -10 << 16) };
    B.WaveForms = { { 1, PcmBytes(64000) } };
    FEvent Switch(0x110, 11, 0, 3);               // switch number 3
    Switch.Words[16 / 4] = 0;                     // default: event index 0
    Switch.Words[20 / 4] = 0;
    // The number of triples in the extra data; it has to agree with the words written below. Value
    // 5 leads to event 0x100, value 7 to 0x999, which this bank leaves out on purpose for the
    // failure case.
    Switch.Words[24 / 4] = 2;
    for (uint32_t V : { 0x100u, 0u, 5u, 0x999u, 0u, 7u })   // {event, word, value} x 2
        Word(B.Extra, V);
    FEvent StopAll(0x120, 3, 0, 0);
    B.Events = { PlayEvent(0x100, 0), Switch, StopAll };
    return B;
}

/*-----------------------------------------------------------------------------
    Object types, volume lines and fades.
-----------------------------------------------------------------------------*/

TEST(Snd3D, TypesMicrophonesAndVolumeLines)
{
    F3DHost Host;
    ASSERT_TRUE(Host.bStarted);
    EXPECT_TRUE(IsValidType((void*)0));
    // Type handles are small numbers, not addresses: 0 is valid from the start, added types count
    // up from 2, and 1 is refused.
    EXPECT_EQ(SND_fn_hAddSoundObjectType(nullptr, nullptr), (void*)2);
    EXPECT_EQ(SND_fn_hAddSoundObjectType(nullptr, nullptr), (void*)3);
    EXPECT_FALSE(IsValidType((void*)1));
    Host.Errors.Clear();
    // Type 0 passes IsValidType, yet it takes no roll-off callback: the call is reported and the
    // type's pointer stays null.
    SND_fn_vSetRetRollOffSoundObjectType((void*)0, [](void*, _SND_tdstRollOffParam*) { return 1; });
    EXPECT_TRUE(Host.Errors.Has("8: SND_fn_vSetRetRollOffSoundObjectType has been called with invalid type id."));
    EXPECT_EQ(SND_fn_pstGetType((void*)0)->pfnRollOff, nullptr);

    void* Micro = SND_fn_hCreateSoundMicro();
    EXPECT_NE(Micro, (void*)-1);
    // One microphone at a time: a second creation answers -1 and leaves the count at 1.
    EXPECT_EQ(SND_fn_hCreateSoundMicro(), (void*)-1);
    EXPECT_EQ(SND_fn_ulGetNbActiveMicros(), 1u);

    void* Line = SND_fn_hAddSoundVolumeLine();
    EXPECT_EQ(SND_fn_fGetSoundVolumeLine(Line), 0.0f);
    SND_fn_vSetSoundVolumeLine(Line, -6.5f);
    EXPECT_EQ(SND_fn_fGetSoundVolumeLine(Line), -6.5f);
    // Levels are signed 16.16 fixed point in dB, so -6.5 is stored as -6 x 65536 - 32768 =
    // -425984.
    EXPECT_EQ(*(SndReal*)Line, -6 * 65536 - 32768);         // the level is the record's first word
    EXPECT_EQ(SND_fn_fGetSoundVolumeLine(nullptr), 0.0f);
}

TEST(Snd3D, TypeAndObjectFadesFollowTheirCurve)
{
    F3DHost Host;
    void* Type = SND_fn_hAddSoundObjectType(nullptr, nullptr);
    ChangeVolumeForTypeWithFade(Type, -20 << 16, 2.0f, SND_E_FADE_LINEAR);
    Host.Clock.Advance(1.0);
    // The last argument picks the answer: 0 gives the level the fade is heading for, 1 the level
    // reached now. One second of two is 0x8000, a half in 16.16.
    EXPECT_EQ(GetDynamicVolumeForType(Type, 0), -20 << 16);
    EXPECT_EQ(GetDynamicVolumeForType(Type, 1), fn_rGetVolFadeAttenuationFromTo(0x8000, SND_E_FADE_LINEAR, 0, -20 << 16));
    // Halfway the linear curve's entry 64 is 65/128 = 0.5078 of the way from gain 0.1
    // to 1: 0.5078 x 0.9 + 0.1 = 0.5570, -5.08 dB.
    EXPECT_NEAR(GetDynamicVolumeForType(Type, 1) / 65536.0, -5.08, 0.05);
    // 2.5 s in all, past the 2 s fade. This test makes no synchronisation call, so the fade has to
    // be found finished by the queries themselves.
    Host.Clock.Advance(1.5);
    EXPECT_EQ(GetDynamicVolumeForType(Type, 1), -20 << 16);
    EXPECT_EQ(SND_fn_pstGetType(Type)->stFade.lState, (int32_t)SND_FADE_NONE);

    // An object faded back to 0 dB loses its record when the fade ends.
    int Object = 0;
    ChangeVolumeForObject(&Object, Type, -6 << 16);
    EXPECT_EQ(SND_fn_pstGetType(Type)->stVolumes.ulCount, 1u);
    ChangeVolumeForObjectWithFade(&Object, Type, 0, 1.0f, SND_E_FADE_LINEAR);
    Host.Clock.Advance(0.5);
    // Rising from -6 dB (gain 0.5012) halfway: 0.5078 x 0.4988 + 0.5012 = 0.7545, -2.45 dB.
    EXPECT_NEAR(GetDynamicVolumeForObject(&Object, Type, 1) / 65536.0, -2.45, 0.05);
    // 1.1 s of a 1 s fade. The level is read before the records are counted: 0 dB is also what an
    // object without a record answers, so the record can go.
    Host.Clock.Advance(0.6);
    EXPECT_EQ(GetDynamicVolumeForObject(&Object, Type, 1), 0);
    EXPECT_EQ(SND_fn_pstGetType(Type)->stVolumes.ulCount, 0u);
}

/*-----------------------------------------------------------------------------
    The parameter record.
-----------------------------------------------------------------------------*/

TEST(Snd3D, RollOffsAreCheckedAndConverted)
{
    F3DHost Host;
    // Distances go in as whole floats and come out in 16.16, with -1 for a disabled one. A bad
    // transition or inaudible distance disables both, as 30, 20, 50 shows: 30 stays, the other two
    // become -1. A bad background is reported but still converted, and a disabled saturation
    // becomes 0.
    struct { _SND_tdstRollOffParam In; _RollOffParam Out; const char* Message; } Cases[] = {
        { { 10, -1, 20, 50 }, { 10 << 16, -1, 20 << 16, 50 << 16 }, nullptr },
        { { 10, -1, 50, 20 }, { 10 << 16, -1, -1, -1 }, "RollOff's DistInaudible must be greater than TransitLinear." },
        { { -1, -1, -1, -1 }, { 0, -1, -1, -1 }, "RollOff's DistSatur cannot be disabled." },
        { { 10, 5, -1, -1 }, { 10 << 16, 5 << 16, -1, -1 }, "RollOff's BackGround must be greater than Saturation" },
        { { 10, -1, 20, -1 }, { 10 << 16, -1, -1, -1 }, "RollOff's Transition and inaudible distances are not in phase." },
        { { 30, -1, 20, 50 }, { 30 << 16, -1, -1, -1 },
          "RollOff's distances must respect: Saturation Distance < TransitToLinear Distance < Inaudible distance." },
    };
    for (const auto& C : Cases)
    {
        // Cleared for each case, because the valid one expects no report at all and the others
        // must not find an earlier case's message.
        Host.Errors.Clear();
        _RollOffParam Out = {};
        ConvertPublicToPrivateRollOffParam(C.In, Out);
        EXPECT_EQ(Out.rSaturation, C.Out.rSaturation) << C.In.fDistSatur;
        EXPECT_EQ(Out.rBackground, C.Out.rBackground);
        EXPECT_EQ(Out.rLinearTransition, C.Out.rLinearTransition);
        EXPECT_EQ(Out.rInaudible, C.Out.rInaudible);
        if (C.Message)
            EXPECT_TRUE(Host.Errors.Has(std::string("8: ") + C.Message)) << C.Message;
        else
            EXPECT_TRUE(FSndErrors::Lines().empty());
    }
}

namespace
{
float GPanCoef = 0.0f;
// Writes the pan coefficient alone and leaves the other two outputs as the caller set them; the
// pointer is tested because a caller may pass null.
void ExtraPan(void*, SNDObjectHandle, float*, float* Pan, float*) { if (Pan) *Pan = GPanCoef; }
int32_t GRollOffAnswer = 0;
// Fills the record whatever it answers, so GRollOffAnswer alone tells the caller whether to use
// the type's roll-off.
int32_t TypeRollOff(void*, _SND_tdstRollOffParam* Out)
{
    *Out = { 3.0f, -1.0f, -1.0f, -1.0f };
    return GRollOffAnswer;
}
// Answers 7 for every layer but index 3, whose -1 is the out-of-range value the multilayer check
// has to replace.
int32_t BadLayer(void*, int32_t Index, int32_t) { return Index == 3 ? -1 : 7; }
} // namespace

// Builds a request by hand, outside the engine's list, for calling GetEventParam directly. It
// keeps the event's address, so later edits of the event show through the same request. The random
// pitch is 1.0 in 16.16, which leaves the event's own pitch unchanged.
static ASSOCIATION_DESCRIPTION_ RequestFor(_SND_tdstBlockEvent* Event, void* Object, void* Type)
{
    ASSOCIATION_DESCRIPTION_ A = {};
    A.pEvent = Event;
    A.pObject = Object;
    A.pType = Type;
    A.rRandomPitch = 0x10000;
    return A;
}

TEST(Snd3D, EventPartAddsLinesFadesAndExtras)
{
    F3DHost Host;
    void* Line = SND_fn_hAddSoundVolumeLine();
    SND_fn_vSetSoundVolumeLine(Line, -6.0f);
    _SND_tdstAllRetSoundObject Callbacks = {};
    Callbacks.pfnExtraCoef = ExtraPan;
    Callbacks.pfnMultiLayer = BadLayer;
    void* Type = SND_fn_hAddSoundObjectType(&Callbacks, Line);
    ChangeVolumeForType(Type, -10 << 16);
    int Object = 0;

    _SND_tdstBlockEvent Event = {};
    Event.aulWord[1] = 1;
    Event.aulWord[16 / 4] = 0x10000;
    // Words 7 to 10 are the event's four roll-off distances; the next test fills them with real
    // values.
    for (int W = 28 / 4; W < 44 / 4; W++)
        Event.aulWord[W] = (uint32_t)-2;
    ASSOCIATION_DESCRIPTION_ R = RequestFor(&Event, &Object, Type);
    _SoundParam P = {};
    // The order matters: GetObjectParam fills the record from the object and its type, then
    // GetEventParam adds the event's part to the same record. Here that gives -6 dB from the line
    // and -10 dB from the type, -16 in all.
    GetObjectParam(-1, &Object, Type, &P);
    GetEventParam(&R, &P);
    EXPECT_EQ(P.rVolume, -16 << 16);
    EXPECT_TRUE(P.ulFlags & SND_PARAM_2D);                   // the event is not 3D
    EXPECT_EQ(P.rPitch, 0x10000);

    SND_fn_vSetSoundVolumeLine(Line, -60.0f);
    ChangeVolumeForType(Type, -50 << 16);
    P = {};
    GetObjectParam(-1, &Object, Type, &P);
    GetEventParam(&R, &P);
    // -60 and -50 dB add up to -110, below the floor: 0xFFA00000 is -96 in 16.16, the lowest
    // volume the record takes.
    EXPECT_EQ(P.rVolume, (SndReal)0xFFA00000);

    // Extra pan: the coefficient times A plus B, clamped to 0..128, and 2D.
    Event.aulWord[1] = 7;
    Event.aulWord[12 / 4] = 0x10000;                         // A
    Event.aulWord[16 / 4] = 0;                               // B
    Event.aulWord[76 / 4] = 1;                               // 3D
    for (int W = 24 / 4; W < 40 / 4; W++)
        Event.aulWord[W] = (uint32_t)-2;
    Event.aulWord[88 / 4] = 0xF;                             // multilayer values 0..3
    GPanCoef = 200.0f;
    P = {};
    GetObjectParam(-1, &Object, Type, &P);
    Host.Errors.Clear();
    GetEventParam(&R, &P);
    // 200 x 1.0 + 0 = 200, clamped to 128. The extra pan also forces the sound to 2D, although the
    // event's word 19 asks for 3D.
    EXPECT_EQ(P.ucPan, 128);
    EXPECT_TRUE(P.ulFlags & SND_PARAM_2D);
    // Layer 2 keeps the callback's 7, while layer 3's -1 is reported and replaced by the default
    // 0.
    EXPECT_EQ(gs_stMLParam.alValues[2], 7);
    EXPECT_EQ(gs_stMLParam.alValues[3], 0);
    EXPECT_TRUE(Host.Errors.Has("29: The parameter returned for this MultiLayer resource is invalid (default value was returned)."));
}

TEST(Snd3D, EventRollOffReplacesTheTypesAndNoObjectIsFlat)
{
    F3DHost Host;
    void* Type = SND_fn_hAddSoundObjectType(nullptr, nullptr);
    SND_fn_vSetRetRollOffSoundObjectType(Type, TypeRollOff);
    int Object = 0;
    GRollOffAnswer = 1;
    _SoundParam P = {};
    GetObjectParam(-1, &Object, Type, &P);
    EXPECT_TRUE(P.ulFlags & SND_PARAM_ROLLOFF);
    EXPECT_EQ(P.stRollOff.rSaturation, 3 << 16);
    _SND_tdstBlockEvent Event = {};
    Event.aulWord[1] = 1;
    Event.aulWord[16 / 4] = 0x10000;
    // A real distance in the event overrides the type's: saturation 9 takes the place of the 3
    // that TypeRollOff gave.
    Event.aulWord[28 / 4] = 9 << 16;
    for (int W = 32 / 4; W < 44 / 4; W++)
        Event.aulWord[W] = (uint32_t)-2;
    ASSOCIATION_DESCRIPTION_ R = RequestFor(&Event, &Object, Type);
    GetEventParam(&R, &P);
    EXPECT_EQ(P.stRollOff.rSaturation, 9 << 16);
    // The event's roll-off also has to reach the entries of astMTRollOff; index 4 is sampled here
    // and index 2 further down.
    EXPECT_EQ(P.astMTRollOff[4].stRollOff.rSaturation, 9 << 16);

    // A bank's roll-off with no background, transition or inaudible distance
    // (raw -1) still falls with the distance.
    Event.aulWord[28 / 4] = 1 << 16;
    for (int W = 32 / 4; W < 44 / 4; W++)
        Event.aulWord[W] = 0xFFFFFFFFu;
    P = {};
    GetObjectParam(-1, &Object, Type, &P);
    GetEventParam(&R, &P);
    // With saturation at 1, distance 4 is two doublings away: 20 x log10(1 / 4) = -12.04 dB.
    EXPECT_NEAR(SND_fn_rDistanceToVolumeEx(4.0f, &P.stRollOff) / 65536.0, -12.04, 0.1);
    EXPECT_NEAR(SND_fn_rDistanceToVolumeEx(4.0f, &P.astMTRollOff[2].stRollOff) / 65536.0, -12.04, 0.1);

    void* Micro = SND_fn_hCreateSoundMicro();
    P = {};
    // Object -1 means no object. The flags are compared whole, so the type's roll-off must not
    // appear even though its callback still answers 1; the sound is centred, 2D and without
    // Doppler.
    GetObjectParam(-1, (void*)-1, Type, &P);
    EXPECT_EQ(P.ulFlags, (uint32_t)(SND_PARAM_2D | SND_PARAM_NO_DOPPLER));
    EXPECT_EQ(P.ucPan, 64);
    EXPECT_EQ(P.stMicroLink.bLinked, 1);
    EXPECT_NE(Micro, (void*)-1);
}

/*-----------------------------------------------------------------------------
    The dispatch.
-----------------------------------------------------------------------------*/

TEST(Snd3D, PlaySlotsRunOutAtTwoHundredFiftySix)
{
    F3DHost Host;
    FBank Bank;
    Bank.Resources = { PcmResource(0x200, 64000, -10 << 16) };
    Bank.WaveForms = { { 1, PcmBytes(64000) } };
    ASSERT_TRUE(Host.Load(Bank));
    _tdstBlockResourceMem* Res = SND_fn_pstGetResFromEdIdSnd(0x200);
    ASSERT_NE(Res, nullptr);
    HURALFXCHAININFO Fx;
    std::vector<intptr_t> Plays;
    for (int I = 0; I < 256; I++)
    {
        // A fresh record for each play, because SND_fn_lPlaySnd writes the resulting volume back
        // into it.
        _SoundParam P = {};
        P.rPitch = 0x10000;
        P.ucPan = 64;
        P.ulFlags = SND_PARAM_2D;
        P.rVolume = -90 << 16;
        P.pObjectType = (void*)-1;
        Plays.push_back(SND_fn_lPlaySnd(_tduRefRes(Res), -1, &P, 0, 0, nullptr, Fx));
        ASSERT_NE(Plays.back(), -1) << I;
        if (I == 0)
        {
            // -90 and -10 dB make -100, which is held at the floor of -96 dB.
            EXPECT_EQ(P.rVolume, (SndReal)0xFFA00000);       // -90 dB and the resource's -10 dB
        }
    }
    Host.Errors.Clear();
    _SoundParam P = {};
    P.rPitch = 0x10000;
    P.ulFlags = SND_PARAM_2D;
    // The 257th play finds no free slot: it answers -1 and reports code 23.
    EXPECT_EQ(SND_fn_lPlaySnd(_tduRefRes(Res), -1, &P, 0, 0, nullptr, Fx), -1);
    EXPECT_TRUE(Host.Errors.Has("23: "));
    // A stop frees the slot; a second stop on it does nothing.
    SND_fn_vStopSnd(Plays[10]);
    // Slots were handed out in order from the start of the array, so the eleventh play sits in
    // voice_snd[10].
    EXPECT_TRUE(voice_snd[10].bFree);
    SND_fn_vStopSnd(Plays[10]);
    // A freed slot still accepts the position query and answers -1.0.
    EXPECT_EQ(SND_fn_fGetPosSnd(Plays[10]), -1.0f);
    for (intptr_t Play : Plays)
        SND_fn_vStopSnd(Play);
    // A zeroed resource stands for one of no known kind: its length is -1.0 and code 24 is
    // reported.
    _tdstBlockResourceMem Nothing = {};
    Host.Errors.Clear();
    EXPECT_EQ(SND_fn_fGetLengthSnd(_tduRefRes(&Nothing)), -1.0f);
    EXPECT_TRUE(Host.Errors.Has("24: "));
    // The loop above has freed the slots, so the refusal below comes from this flag and not from a
    // full table. The flag is set again before the host takes the engine down.
    Res->bLoaded = 0;
    EXPECT_EQ(SND_fn_lPlaySnd(_tduRefRes(Res), -1, &P, 0, 0, nullptr, Fx), -1);
    EXPECT_TRUE(Host.Errors.Has("8: The sound resource 0x200 is not loaded."));
    Res->bLoaded = 1;
}

/*-----------------------------------------------------------------------------
    Requests.
-----------------------------------------------------------------------------*/

TEST(Snd3D, RequestPlaysWithItsVolumesAndListsByObject)
{
    F3DHost Host;
    ASSERT_TRUE(Host.Load(VoicesBank()));
    void* Line = SND_fn_hAddSoundVolumeLine();
    SND_fn_vSetSoundVolumeLine(Line, -6.0f);
    void* Type = SND_fn_hAddSoundObjectType(nullptr, Line);
    ChangeVolumeForType(Type, -10 << 16);
    SNDObjectHandle Play = SND_fn_hGetSoundEventHandleFromEditorId(0x100);
    ASSERT_NE(Play, nullptr);
    int A = 0, B = 0;
    const int32_t A1 = SND_fn_lSendSoundRequest(&A, Type, Play, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
    ASSERT_NE(A1, -1);
    ASSERT_NE(GetAsso(A1), nullptr);
    // The voice's volume: -6 (line) - 10 (type fade) - 10 (resource) dB.
    const intptr_t Slot = GetAsso(A1)->hVoice;
    ASSERT_NE(Slot, -1);
    const VOICE* Voice = (const VOICE*)((tdstVoiceSnd*)Slot)->hHandle;
    SndReal Left = 0, Right = 0;
    ((OneShotSAMPLEPath*)Voice->stToolVoice.pPath)->GetBranch()->GetWantedVolPan(Left, Right);
    SndReal LeftDb = 0, RightDb = 0;
    // The expected gain takes the route the engine takes: the summed -26 dB and the centre pan 64
    // become one level per side, and the left one is then turned from dB into a linear gain.
    SND_fn_vVolPanToVolLR(-26 << 16, 64, &LeftDb, &RightDb);
    EXPECT_EQ(Left, SND_fn_rConvertdB2LinearFractionnal(LeftDb));
    EXPECT_EQ(SND_fn_pstGetType(Type)->ulLastEventId, 0x100u);

    const int32_t B1 = SND_fn_lSendSoundRequest(&B, Type, Play, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
    const int32_t A2 = SND_fn_lSendSoundRequest(&A, Type, Play, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
    const int32_t A3 = SND_fn_lSendSoundRequest(&A, Type, Play, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
    std::vector<int32_t> Order;
    for (ASSOCIATION_DESCRIPTION_* Asso = s_AssociationList.pHead; Asso; Asso = Asso->pNext)
        Order.push_back(Asso->lRequestId);
    // A request joins directly behind the first one of its object, and an object not yet listed
    // goes to the end. So A1, B1 becomes A1, A2, B1 and then A1, A3, A2, B1. Each object's
    // requests therefore stay next to each other.
    EXPECT_EQ(Order, std::vector<int32_t>({ A1, A3, A2, B1 }));

    // Stop-all: an id that names nothing playing; the object's requests are gone.
    SNDObjectHandle StopAll = SND_fn_hGetSoundEventHandleFromEditorId(0x120);
    const int32_t Stop = SND_fn_lSendSoundRequest(&A, Type, StopAll, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
    // Success is an id other than -1, even though the stop-all leaves no request behind: the count
    // of 1 below is B's request alone.
    EXPECT_NE(Stop, -1);
    EXPECT_FALSE(SND_fn_bIsSoundRequestPlaying(Stop));
    EXPECT_FALSE(SND_fn_bIsSoundRequestPlaying(A1));
    EXPECT_TRUE(SND_fn_bIsSoundRequestPlaying(B1));
    EXPECT_EQ(s_AssociationList.ulCount, 1u);
}

TEST(Snd3D, SwitchPlaysItsMatchOrItsDefault)
{
    F3DHost Host;
    ASSERT_TRUE(Host.Load(VoicesBank()));
    // Static, because the callback is a plain function pointer and its lambda cannot capture a
    // local.
    static int32_t Value = 0;
    _SND_tdstAllRetSoundObject Callbacks = {};
    Callbacks.pfnSwitch = [](void*, int32_t Number) { return Number == 3 ? Value : -100; };
    void* Type = SND_fn_hAddSoundObjectType(&Callbacks, nullptr);
    SNDObjectHandle Switch = SND_fn_hGetSoundEventHandleFromEditorId(0x110);
    ASSERT_NE(Switch, nullptr);
    int Object = 0;
    // Both values end at event 0x100: 5 through its triple, 42 through default index 0. The stored
    // switch value is what tells the two cases apart.
    for (int32_t V : { 5, 42 })                               // a match, then nothing: the default
    {
        Value = V;
        const int32_t Id = SND_fn_lSendSoundRequest(&Object, Type, Switch, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
        ASSERT_NE(Id, -1) << V;
        // The switch's own request makes no sound of its own here; the event it chose hangs below
        // it as its child.
        ASSERT_NE(GetAsso(Id)->pChild, nullptr);
        EXPECT_EQ(GetAsso(Id)->lSwitchValue, V);
        EXPECT_EQ(GetAsso(Id)->pChild->pEvent->EditorId(), 0x100u);
    }
    Value = 7;                                                // names an event no bank holds
    Host.Errors.Clear();
    // A match to an event that is not loaded fails the whole request; it does not fall back to the
    // default.
    EXPECT_EQ(SND_fn_lSendSoundRequest(&Object, Type, Switch, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR), -1);
    EXPECT_TRUE(Host.Errors.Has("SwitchEvent 0x110 trying to play an unloaded sound event 0x999."));
}

TEST(Snd3D, RequestsRunOutAtTwoHundredFiftySixAndIdsWrap)
{
    F3DHost Host;
    ASSERT_TRUE(Host.Load(VoicesBank()));
    SNDObjectHandle Play = SND_fn_hGetSoundEventHandleFromEditorId(0x100);
    for (int I = 0; I < 256; I++)
        ASSERT_NE(SND_fn_lSendSoundRequest((void*)-1, nullptr, Play, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR), -1) << I;
    Host.Errors.Clear();
    // Requests have their own limit of 256, and it is met before the play slots run out: the
    // report is code 21 here, not 23.
    EXPECT_EQ(SND_fn_lSendSoundRequest((void*)-1, nullptr, Play, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR), -1);
    EXPECT_TRUE(Host.Errors.Has("21: "));

    SND_fn_vSetNextSoundHandle(-3);
    EXPECT_EQ(GenerateNewSoundHandle(), -3);
    EXPECT_EQ(GenerateNewSoundHandle(), -2);
    // The counter skips -1, the failure answer, and 0, so the ids run -3, -2, 1.
    EXPECT_EQ(GenerateNewSoundHandle(), 1);
    SND_fn_vSetNextSoundHandle(0x7FFFFFFF);
    EXPECT_EQ(GenerateNewSoundHandle(), 0x7FFFFFFF);
    // After the largest positive id the counter goes on at the most negative one; ids below zero
    // are therefore valid, and a caller must compare with -1 instead of testing the sign.
    EXPECT_EQ(GenerateNewSoundHandle(), (int32_t)0x80000000);
    // Leaves the counter near its start, so that requests made afterwards do not go on from the
    // far end of the range.
    SND_fn_vSetNextSoundHandle(1);
}

TEST(Snd3D, EventsThatReachThemselvesStop)
{
    F3DHost Host;
    FBank Bank = VoicesBank();
    FEvent Loop(0x130, 12, 0, 1);                             // a multi-event listing itself
    // The loop's list has to be the first word of the extra data, where the switch's triples were.
    // The switch is not played in this test, so losing its table does no harm.
    Bank.Extra.clear();
    Word(Bank.Extra, 3);                                      // index 3: this event
    Bank.Events.push_back(Loop);
    ASSERT_TRUE(Host.Load(Bank));
    SNDObjectHandle Event = SND_fn_hGetSoundEventHandleFromEditorId(0x130);
    ASSERT_NE(Event, nullptr);
    // Checks that the bank really gave the event its one list entry; an empty list would fail to
    // nest and prove nothing.
    ASSERT_EQ(Event->ulListCount, 1u);
    Host.Errors.Clear();
    EXPECT_EQ(SND_fn_lSendSoundRequest((void*)-1, nullptr, Event, 0, SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR), -1);
    EXPECT_TRUE(Host.Errors.Has("Event 0x130 nests events deeper than 16 levels."));
    // Giving up at the nesting limit has to take back the requests made on the way down, or each
    // try would use up part of the pool.
    EXPECT_EQ(s_AssociationList.ulCount, 0u);
}

TEST(Snd3D, StopBeforeUnloadAndNotifications)
{
    F3DHost Host;
    FBank Bank;
    FResource Notifying = PcmResource(0x200, 64000);
    Notifying.Words[52 / 4] = 1;                              // tell the type about each play
    Notifying.Words[56 / 4] = 0xABC;
    Bank.Resources = { Notifying };
    Bank.WaveForms = { { 1, PcmBytes(64000) } };
    ASSERT_TRUE(Host.Load(Bank));
    _tdstBlockResourceMem* Res = SND_fn_pstGetResFromEdIdSnd(0x200);
    ASSERT_NE(Res, nullptr);
    HURALFXCHAININFO Fx;
    // Its address serves as the type's key, both in the play record and for the registration
    // below.
    int Type = 0;
    _SoundParam P = {};
    P.rPitch = 0x10000;
    P.ulFlags = SND_PARAM_2D;
    P.pObjectType = &Type;
    P.ulEventId = 0x55;
    P.lRequestId = 9;
    Host.Errors.Clear();
    // Without a registered type the notification is reported as an error, but the sound still
    // plays.
    const intptr_t First = SND_fn_lPlaySnd(_tduRefRes(Res), -1, &P, 0, 0, nullptr, Fx);
    ASSERT_NE(First, -1);
    EXPECT_TRUE(Host.Errors.Has("8: Notifying resource found but no Resource Notification callback defined."));
    ASSERT_TRUE(CResourcePlaySubjects::Register(&Type));
    const intptr_t Second = SND_fn_lPlaySnd(_tduRefRes(Res), -1, &P, 0, 0, nullptr, Fx);
    // One entry, not two: the play made before the registration was not kept for later delivery.
    ASSERT_EQ(CResourcePlaySubjects::PendingCount(&Type), 1u);
    const _SND_tdstResourcePlayInfoOccurence* Told = CResourcePlaySubjects::Pending(&Type, 0);
    EXPECT_EQ(Told->ulResourceId, 0x200u);
    EXPECT_EQ(Told->ulEventId, 0x55u);
    // The request id of the play record, 9, comes back as lAssociation.
    EXPECT_EQ(Told->lAssociation, 9);
    EXPECT_EQ(Told->ulData, 0xABCu);

    // Stopping before an unload: the slots stay used but inactive.
    SND_fn_vStopBeforeUnLoadResSnd(Res);
    const tdstVoiceSnd* Slot = (const tdstVoiceSnd*)First;
    // The voices are gone from the mixer, but a slot is not handed out again while its holder may
    // still ask about it. The holder's next question, whether it is playing, answers no and frees
    // it.
    EXPECT_FALSE(Slot->bFree);
    EXPECT_FALSE(Slot->bActive);
    EXPECT_EQ(SndManager::m_Instance.VoiceCount(), 0u);
    EXPECT_FALSE(SND_fn_bTestIsPlayingSnd(First, { (void*)-1, nullptr }));
    EXPECT_TRUE(Slot->bFree);
    // The second slot takes the other way out: an explicit stop also frees a slot that is already
    // inactive.
    SND_fn_vStopSnd(Second);
    EXPECT_TRUE(((const tdstVoiceSnd*)Second)->bFree);
}

TEST(Snd3D, VolumeChangesAndStopsByEvent)
{
    F3DHost Host;
    FBank Bank = VoicesBank();
    FEvent Volume(0x140, 10, 0, (uint32_t)(-12 << 16));       // one object, -12 dB
    Volume.Words[24 / 4] = (uint32_t)-1;                      // not a track
    // Index 0 is the play event 0x100, so this stops what that event started on the same object.
    FEvent Stop(0x150, 2, 0, 0);                              // stop event index 0
    Bank.Events.push_back(Volume);
    Bank.Events.push_back(Stop);
    ASSERT_TRUE(Host.Load(Bank));
    void* Type = SND_fn_hAddSoundObjectType(nullptr, nullptr);
    int Object = 0;
    auto Send = [&](uint32_t Id) {
        return SND_fn_lSendSoundRequest(&Object, Type, SND_fn_hGetSoundEventHandleFromEditorId(Id), 0, SND_E_SYNTH_EXCITATION_NONE,
                                        0.0f, SND_E_FADE_LINEAR);
    };
    // A volume change plays nothing, yet it answers an id other than -1 on success.
    EXPECT_NE(Send(0x140), -1);
    EXPECT_EQ(GetDynamicVolumeForObject(&Object, Type, 1), -12 << 16);
    const int32_t Playing = Send(0x100);
    ASSERT_NE(Playing, -1);
    EXPECT_TRUE(SND_fn_bIsSoundRequestPlaying(Playing));
    EXPECT_NE(Send(0x150), -1);
    EXPECT_FALSE(SND_fn_bIsSoundRequestPlaying(Playing));
}

/*-----------------------------------------------------------------------------
    The synchronisation: updates, pauses, stops, markers.
-----------------------------------------------------------------------------*/

static FEvent DynamicPlay(uint32_t Id, uint32_t Resource)
{
    FEvent E = PlayEvent(Id, Resource);
    E.Words[56 / 4] = 1;
    return E;
}

// The linear gain the engine asks of the mixer for the left side, or -1 when the request or its
// voice is gone. The cast holds for the one-shot PCM samples these banks contain, not for other
// kinds of path.
static SndReal WantedLeft(int32_t Id)
{
    ASSOCIATION_DESCRIPTION_* A = GetAsso(Id);
    if (!A || A->hVoice == -1)
        return -1;
    const VOICE* Voice = (const VOICE*)((tdstVoiceSnd*)A->hVoice)->hHandle;
    SndReal Left = 0, Right = 0;
    ((OneShotSAMPLEPath*)Voice->stToolVoice.pPath)->GetBranch()->GetWantedVolPan(Left, Right);
    return Left;
}

// Expects a living request that has a voice; unlike WantedLeft it checks for neither.
static bool VoicePaused(int32_t Id)
{
    ASSOCIATION_DESCRIPTION_* A = GetAsso(Id);
    const VOICE* Voice = (const VOICE*)((tdstVoiceSnd*)A->hVoice)->hHandle;
    return Voice->stToolVoice.bPaused != 0;
}

// Each test gets a fresh engine, with a bank whose event 0x100 is index 0 and whose stop-and-go
// event 0x160 names that index on both sides.
class Snd3DSynchro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FBank Bank;
        Bank.Resources = { PcmResource(0x200, 64000) };
        Bank.WaveForms = { { 1, PcmBytes(64000) } };
        FEvent StopNGo(0x160, 4, 0, 0);                        // stop index 0, then start index 0
        // 2.0 in 16.16.
        StopNGo.Words[16 / 4] = 0x20000;                      // a 2 s fade-out
        Bank.Events = { DynamicPlay(0x100, 0), StopNGo };
        ASSERT_TRUE(Host.Load(Bank));
        Type = SND_fn_hAddSoundObjectType(nullptr, nullptr);
    }
    // Reads Type at the time of the call, so a test that puts another type there redirects its
    // later sends.
    int32_t Send(uint32_t Id, void* Object)
    {
        return SND_fn_lSendSoundRequest(Object, Type, SND_fn_hGetSoundEventHandleFromEditorId(Id), 0, SND_E_SYNTH_EXCITATION_NONE,
                                        0.0f, SND_E_FADE_LINEAR);
    }
    F3DHost Host;
    void* Type = nullptr;
    int Object = 0;
};

TEST_F(Snd3DSynchro, TwoPausesNeedTwoResumes)
{
    const int32_t Id = Send(0x100, &Object);
    ASSERT_NE(Id, -1);
    SND_fn_vPauseSoundObjectWithFade(&Object, Type, 0.0f, SND_E_FADE_LINEAR);
    SND_fn_vPauseSoundObjectWithFade(&Object, Type, 0.0f, SND_E_FADE_LINEAR);
    // A pause with no fade takes hold at once, before any synchronisation.
    EXPECT_TRUE(VoicePaused(Id));
    SND_fn_vResumeSoundObjectWithFade(&Object, Type, 0.0f, SND_E_FADE_LINEAR);
    // Gives the first resume the chance to act, so a voice that is still paused shows that pauses
    // are counted and one is left.
    SND_fn_vSynchroSound();
    EXPECT_TRUE(VoicePaused(Id));
    SND_fn_vResumeSoundObjectWithFade(&Object, Type, 0.0f, SND_E_FADE_LINEAR);
    SND_fn_vSynchroSound();
    EXPECT_FALSE(VoicePaused(Id));
}

TEST_F(Snd3DSynchro, PauseFadeResumedEarlyFadesBackFromTheLevelReached)
{
    const int32_t Id = Send(0x100, &Object);
    // The first synchronisation settles the level, so that Full is the reference for the ratios
    // below.
    SND_fn_vSynchroSound();
    const SndReal Full = WantedLeft(Id);
    SND_fn_vPauseSoundObjectWithFade(&Object, Type, 1.0f, SND_E_FADE_LINEAR);
    Host.Clock.Advance(0.25);
    SND_fn_vSynchroSound();
    const SndReal Reached = WantedLeft(Id);
    // A quarter into the fall to silence the linear curve runs back from entry
    // (1 - 0.25) x 128 = 96: a gain of 97 / 128 = 0.758 of the full level.
    EXPECT_NEAR((double)Reached / Full, 97.0 / 128.0, 0.002);
    SND_fn_vResumeSoundObjectWithFade(&Object, Type, 1.0f, SND_E_FADE_LINEAR);
    SND_fn_vSynchroSound();
    EXPECT_NEAR(WantedLeft(Id), Reached, 16);                 // the same level, now rising
    EXPECT_FALSE(VoicePaused(Id));                            // never paused: it only faded
    // Rising again takes as long as the fall had lasted, 0.25 s, not the full second given to the
    // resume; 0.3 s is therefore enough.
    Host.Clock.Advance(0.3);
    SND_fn_vSynchroSound();
    EXPECT_EQ(WantedLeft(Id), Full);
}

TEST_F(Snd3DSynchro, StopNGoStartsItsEventAfterTheFadeOut)
{
    const int32_t Played = Send(0x100, &Object);
    const int32_t Go = Send(0x160, &Object);
    ASSERT_NE(Go, -1);
    // The new event is not started yet: the request holds one entry in its wait list, the sound
    // that is fading out.
    EXPECT_EQ(GetAsso(Go)->pChild, nullptr);
    EXPECT_EQ(GetAsso(Go)->stWait.ulCount, 1u);
    Host.Clock.Advance(1.0);
    SND_fn_vSynchroSound();
    EXPECT_TRUE(SND_fn_bIsSoundRequestPlaying(Played));
    EXPECT_EQ(GetAsso(Go)->pChild, nullptr);
    // 2.1 s in all, past the 2 s fade. The same synchronisation retires the old sound and starts
    // the new one, which is again event 0x100 but under a new request.
    Host.Clock.Advance(1.1);
    SND_fn_vSynchroSound();
    EXPECT_FALSE(SND_fn_bIsSoundRequestPlaying(Played));
    ASSERT_NE(GetAsso(Go)->pChild, nullptr);
    EXPECT_EQ(GetAsso(Go)->pChild->pEvent->EditorId(), 0x100u);
}

TEST_F(Snd3DSynchro, OneObjectIsAskedOncePerFrameAndAxesAreNormalised)
{
    static int Asked = 0;
    _SND_tdstAllRetSoundObject Callbacks = {};
    Callbacks.pfnPosition = [](void*, _SND_tdstVectorFloat* Out) { Asked++; *Out = { 1, 0, 0 }; };
    Type = SND_fn_hAddSoundObjectType(&Callbacks, nullptr);
    Send(0x100, &Object);
    Send(0x100, &Object);
    // The sends may already have asked for the position, so counting starts here. Two requests
    // share the object, and one synchronisation must ask it once for both.
    Asked = 0;
    SND_fn_vSynchroSound();
    EXPECT_EQ(Asked, 1);

    // Starts from the callbacks in force, so that replacing the two axes leaves the others as they
    // are.
    _SND_tdstAllRetSoundMicro Micro = g_st_pfnRetMicroSound;
    Micro.pfnNormal = [](void*, _SND_tdstVectorFloat* Out) { *Out = { 1, 1, 0 }; };
    Micro.pfnTangent = [](void*, _SND_tdstVectorFloat* Out) { *Out = { 0, 0, 0 }; };
    SND_fn_vSetRetSoundMicros(&Micro);
    SND_fn_hCreateSoundMicro();
    SND_fn_vSynchroSound();
    const float* Passed = SndManager::m_Instance.Renderer()->GetMicroParam();
    // 2/3 and not 0.7071: the length of (1, 1, 0) is taken as 1.5, an estimate, and not as the
    // square root of 2. An exact normalisation would fail here.
    EXPECT_NEAR(Passed[6], 2.0f / 3.0f, 1e-6);               // front
    EXPECT_NEAR(Passed[7], 2.0f / 3.0f, 1e-6);
    EXPECT_NEAR(Passed[10], 1.0f, 1e-6);                      // lateral: (0, 65536, 0) brought to unit length
}

namespace
{
int GDelivered = 0;
uint32_t GCount = 0;
int32_t GPlayedFromCallback = -1;
void* GCallbackType = nullptr;
// Sends a request from inside the callback, which works only if the engine does not hold a lock
// that the request needs while it calls out.
void OnMarkers(uint32_t Count, const _SND_tdstWaveMarkerOccurence*)
{
    GDelivered++;
    GCount = Count;
    GPlayedFromCallback = SND_fn_lSendSoundRequest((void*)-1, GCallbackType, SND_fn_hGetSoundEventHandleFromEditorId(0x100), 0,
                                                   SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
}
} // namespace

TEST(Snd3D, MarkersOfAFrameReachTheCallbackInOneCall)
{
    F3DHost Host;
    FBank Bank;
    FResource Res = PcmResource(0x200, 64000);
    Res.Words[100 / 4] = 2;                                   // two markers, table at 0 of the extra data
    Res.Words[104 / 4] = 0;
    Bank.Resources = { Res };
    Bank.WaveForms = { { 1, PcmBytes(64000) } };
    const float Times[2] = { 0.0f, 0.01f };
    for (int I = 0; I < 2; I++)
    {
        // Each table entry is two words, the offset of the name and the time as the bits of a
        // float. Two entries take 16 bytes, so the names follow at 16 and, after the two bytes of
        // "a", at 18.
        Word(Bank.Extra, 16 + 2 * I);
        uint32_t Bits;
        memcpy(&Bits, &Times[I], 4);
        Word(Bank.Extra, Bits);
    }
    // The explicit length of 4 keeps both terminators; without it the string would end at the
    // first one.
    Bank.Extra += std::string("a\0b\0", 4);
    Bank.Events = { PlayEvent(0x100, 0) };
    ASSERT_TRUE(Host.Load(Bank));
    void* Type = SND_fn_hAddSoundObjectType(nullptr, nullptr);
    GCallbackType = Type;
    SND_fn_vRegisterWaveMarkerCallback(Type, OnMarkers);
    int Object = 0;
    const int32_t Id = SND_fn_lSendSoundRequest(&Object, Type, SND_fn_hGetSoundEventHandleFromEditorId(0x100), 0,
                                                SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
    ASSERT_NE(Id, -1);
    std::vector<int16_t> Out(1024);
    // 19 blocks of 512 frames are 9728 frames, 0.304 s at 32 kHz. The second marker stands at 0.01
    // s, so by now both have been passed in the audible part.
    for (int I = 0; I < 19; I++)                              // 0.3 s into the sample: 0.05 s audible
    {
        // Held for one block at a time, since the mix has to be pulled under the sound lock; it is
        // released again before the synchronisation.
        FSndSoundLock Lock;
        GetDataGCR(Out.data(), 512);
    }
    GDelivered = 0;
    SND_fn_vSynchroSound();
    // One call that carries both markers, not one call per marker.
    EXPECT_EQ(GDelivered, 1);
    EXPECT_EQ(GCount, 2u);
    EXPECT_NE(GPlayedFromCallback, -1);                       // played from the callback, no deadlock
    EXPECT_TRUE(SND_fn_bIsSoundRequestPlaying(GPlayedFromCallback));
}

TEST(Snd3D, RemoteRequestsPlayOnlyHardwareSamples)
{
    F3DHost Host;
    ASSERT_TRUE(Host.Load(VoicesBank()));
    Host.Errors.Clear();
    // 0x110 is a switch, not a play event. The failure answer is unsigned here, all bits set.
    EXPECT_EQ(SND_fn_ulSendSoundRequestOnRemote(SND_fn_hGetSoundEventHandleFromEditorId(0x110), 0), 0xFFFFFFFFu);
    EXPECT_TRUE(Host.Errors.Has("8: SND_fn_vSendSoundRequestOnRemote cannot play event 0x110; event is not EVT_SON_PLAY."));
    // The event is of the right kind this time, and the refusal comes from its resource, which is
    // mixed in software.
    EXPECT_EQ(SND_fn_ulSendSoundRequestOnRemote(SND_fn_hGetSoundEventHandleFromEditorId(0x100), 0), 0xFFFFFFFFu);
    EXPECT_TRUE(Host.Errors.Has("resource is not TYPE_SAMPLE and Hardware Mixing."));
    // Starts at -1 so that the expected 0 must have been written by the call.
    int32_t Major = 0, Minor = 0, Build = -1;
    SND_fn_vGetSoundEngineVersion(&Major, &Minor, &Build);
    EXPECT_EQ(Major, 24);
    EXPECT_EQ(Minor, 6);
    EXPECT_EQ(Build, 0);
    EXPECT_FALSE(SND_fn_bIsSoundRequestPlaying(-1));
    // A stop event has no sound to measure and answers -1.0.
    EXPECT_EQ(SND_fn_fGetLengthSoundEvent(SND_fn_hGetSoundEventHandleFromEditorId(0x120)), -1.0f);
    EXPECT_NEAR(SND_fn_fGetLengthSoundEvent(SND_fn_hGetSoundEventHandleFromEditorId(0x100)), 2.0f, 1e-4);
}

TEST_F(Snd3DSynchro, FadeInWaitsForTheVoiceToStart)
{
    FBank Bank;
    Bank.Resources = { PcmResource(0x200, 64000) };
    Bank.WaveForms = { { 1, PcmBytes(64000) } };
    FEvent Fading = DynamicPlay(0x170, 0);
    Fading.Words[20 / 4] = 0x10000;                           // a 1 s fade-in
    Bank.Events = { Fading };
    // SetUp has already loaded a bank that uses the same ids, so it is taken down before this one
    // is loaded.
    SND_fn_bDesInitDataLoadSnd();
    ASSERT_TRUE(Host.Load(Bank));
    const int32_t Id = Send(0x170, &Object);
    ASSERT_NE(Id, -1);
    ASSERT_TRUE(GetAsso(Id)->stFadeIn.bWaitsForStart);
    // Half the fade's length passes with no audio pulled. If the clock alone drove the fade, it
    // would be halfway by the next line.
    Host.Clock.Advance(0.5);
    SND_fn_vSynchroSound();                                   // nothing audible yet: the fade has not begun
    const SndReal Silent = WantedLeft(Id);
    std::vector<int16_t> Out(1024);
    for (int I = 0; I < 20; I++)                              // 0.32 s pulled: 0.07 s audible
    {
        FSndSoundLock Lock;
        GetDataGCR(Out.data(), 512);
    }
    // This synchronisation finds the voice audible and starts the fade, so the second is counted
    // from here.
    SND_fn_vSynchroSound();
    EXPECT_FALSE(GetAsso(Id)->stFadeIn.bWaitsForStart);
    Host.Clock.Advance(0.5);
    SND_fn_vSynchroSound();
    const SndReal Halfway = WantedLeft(Id);
    EXPECT_GT(Halfway, Silent);
    // 1.1 s since the start of the 1 s fade: it is over, and its timer has been given back.
    Host.Clock.Advance(0.6);
    SND_fn_vSynchroSound();
    EXPECT_GT(WantedLeft(Id), Halfway);
    EXPECT_EQ(GetAsso(Id)->stFadeIn.hTimer, SND_INVALID_TIMER);
}

TEST_F(Snd3DSynchro, UnstoppableSoundsPlayOutAndPausedSwitchesKeepTheirChild)
{
    FBank Bank;
    Bank.Resources = { PcmResource(0x200, 64000) };
    Bank.WaveForms = { { 1, PcmBytes(64000) } };
    FEvent Unstoppable = DynamicPlay(0x180, 0);
    // Clearing word 13 is what exempts the sound from being stopped.
    Unstoppable.Words[52 / 4] = 0;
    FEvent Switch(0x190, 11, 1, 0);                           // follows switch 0 every update
    Switch.Words[16 / 4] = 0;
    Switch.Words[24 / 4] = 2;
    for (uint32_t V : { 0x100u, 0u, 1u, 0x180u, 0u, 2u })
        Word(Bank.Extra, V);
    Bank.Events = { DynamicPlay(0x100, 0), Unstoppable, Switch };
    SND_fn_bDesInitDataLoadSnd();
    ASSERT_TRUE(Host.Load(Bank));

    const int32_t Kept = Send(0x180, &Object);
    // The kill asks for a 1 s fade, but the sound is only marked as stopping and plays on to its
    // own end.
    SND_fn_vKillSoundObjectWithFade(&Object, Type, 1.0f, SND_E_FADE_LINEAR);
    ASSERT_TRUE(SND_fn_bIsSoundRequestPlaying(Kept));
    EXPECT_TRUE(GetAsso(Kept)->bStopping);
    EXPECT_FALSE(GetAsso(Kept)->bMicroLinked);                // no longer updated, retired at its end

    static int32_t Value;
    Value = 1;
    _SND_tdstAllRetSoundObject Callbacks = {};
    Callbacks.pfnSwitch = [](void*, int32_t) { return Value; };
    // Replaces the fixture's type, so the sends below go through the switch callback; the sound
    // kept above stays on the old type.
    Type = SND_fn_hAddSoundObjectType(&Callbacks, nullptr);
    // A second object, so the pause below does not touch the sound still playing on the first.
    int Other = 0;
    const int32_t Id = Send(0x190, &Other);
    ASSERT_NE(Id, -1);
    ASSERT_EQ(GetAsso(Id)->pChild->pEvent->EditorId(), 0x100u);
    SND_fn_vPauseSoundObjectWithFade(&Other, Type, 0.0f, SND_E_FADE_LINEAR);
    // The choice changes while the object is paused. The synchronisation must not swap the child
    // then, or the new sound would start during the pause.
    Value = 2;
    SND_fn_vSynchroSound();
    ASSERT_NE(GetAsso(Id)->pChild, nullptr);
    EXPECT_EQ(GetAsso(Id)->pChild->pEvent->EditorId(), 0x100u);
    SND_fn_vResumeSoundObjectWithFade(&Other, Type, 0.0f, SND_E_FADE_LINEAR);
    // The first update after the resume reads the switch again and replaces the child: value 2
    // leads to 0x180.
    SND_fn_vSynchroSound();
    ASSERT_NE(GetAsso(Id)->pChild, nullptr);
    EXPECT_EQ(GetAsso(Id)->pChild->pEvent->EditorId(), 0x180u);
}

/*-----------------------------------------------------------------------------
    Hardware stream voices.
-----------------------------------------------------------------------------*/

// The project's start builds the stream voices; a positioned mono sound that
// may use one plays there, primed by the first mix block, not in the mix.
TEST(Snd3D, PositionedSoundOnAStreamOutputPlaysOnItsHardwareVoice)
{
    F3DHost Host;
    FBank Bank;
    FResource Streamed = PcmResource(0x200, 64000);
    Streamed.Words[36 / 4] = 1;                               // may play on a hardware stream
    Bank.Resources = { Streamed };
    Bank.WaveForms = { { 1, PcmBytes(64000) } };
    FEvent Positioned = PlayEvent(0x100, 0);
    Positioned.Words[76 / 4] = 1;
    Bank.Events = { Positioned };
    ASSERT_TRUE(Host.Load(Bank));
    ASSERT_NE(g_stHWToolVoicesArray, nullptr);
    EXPECT_EQ(SND_fn_ulGetNbHWToolVoices(), 1u);

    // A positioned sound needs a listener; the check for a report about a microphone below relies
    // on this one.
    ASSERT_NE(SND_fn_hCreateSoundMicro(), (void*)-1);
    void* Type = SND_fn_hAddSoundObjectType(nullptr, nullptr);
    int Object = 0;
    const int32_t Id = SND_fn_lSendSoundRequest(&Object, Type, SND_fn_hGetSoundEventHandleFromEditorId(0x100), 0,
                                                SND_E_SYNTH_EXCITATION_NONE, 0.0f, SND_E_FADE_LINEAR);
    ASSERT_NE(Id, -1);
    ASSERT_NE(GetAsso(Id)->hVoice, -1);
    const VOICE* Voice = (const VOICE*)((tdstVoiceSnd*)GetAsso(Id)->hVoice)->hHandle;
    ASSERT_EQ(Voice->stToolVoice.ulNbHWOutputs, 1u);
    SND_fn_vSynchroSound();                                   // the frame's synchronisation starts it
    EXPECT_FALSE(Host.Errors.Has("microphone"));
    // The output gets its stream when the synchronisation starts it, so the handle is read after
    // that call and not after the send.
    const intptr_t Handle = Voice->stToolVoice.pOutputs[0].lChildIndex;
    ASSERT_NE(Handle, -1);
    EXPECT_EQ(g_pGCNRenderer->GetNbHWStreamTools(), 1u);
    const CHWStreamToolGC* Stream = (const CHWStreamToolGC*)Handle;
    EXPECT_EQ(Stream->GetVoice(), &g_stHWToolVoicesArray[0]);

    std::vector<int16_t> Out(1024);
    {
        FSndSoundLock Lock;
        GetDataGCR(Out.data(), 512);
    }
    // The first mix block writes three chunks ahead, each 512 samples of two bytes: 3 x 1024 =
    // 3072 bytes.
    EXPECT_EQ(Stream->GetBytesWritten(), 3u * 1024);
    EXPECT_EQ(Stream->GetState(), (uint32_t)HWSTREAM_PLAYING);
    ASSERT_NE(Stream->GetVoice()->pLeft, nullptr);
    EXPECT_EQ(Stream->GetVoice()->pLeft->state, (uint32_t)AX_PB_STATE_RUN);
    // The voice keeps a physical address, as the audio hardware needs; it has to be mapped back
    // before the samples can be read.
    const int16_t* Ring = (const int16_t*)OSPhysicalToCached(Stream->GetVoice()->ulAddressHigh);
    EXPECT_NE(Ring[0], 0);
    EXPECT_NE(Ring[3 * 512 - 1], 0);                           // the third chunk is sample data too
    for (int16_t Sample : Out)
        ASSERT_EQ(Sample, 0);                                  // nothing of it in the software mix
    EXPECT_TRUE(SND_fn_bIsSoundRequestPlaying(Id));
}
