/*=============================================================================
    SndEventParam.cpp: the parameter record of a play: its object part (the
    host's position, speed, microphone links and roll-off) and its event
    part (roll-off, volume lines and fades, pitch, extra coefficients,
    switch and multilayer values, occlusion); roll-off conversion and the
    public default roll-off and Doppler settings.
=============================================================================*/
#include "AudioPrivate.h"
#include "Snd3D.h"

using namespace SND_Sound3d_PrivateMethods;

// Builds the _SoundParam record of a play in two passes that must run in order. GetObjectParam
// resets flags and volume and asks the host's callbacks for position, speed, roll-off and
// microphone link. GetEventParam then adds to that state: the event's roll-off replaces the
// host's, flags are added, volumes are summed in dB and the pitch is built up by multiplication.
// Multilayer values do not go into the record but into gs_stMLParam, which is shared by all
// events. Roll-off distances pass through one validity check, whether they come from a callback or
// from the public default setter.
_MultiLayerParam gs_stMLParam = {};
// Written by SND_fn_vSetSoundDopplerFactor and read by GetObjectParam, which then marks object
// sounds as having no Doppler.
static int32_t gs_bDopplerActive = 1;

static const SndReal UNITY = 0x10000;

static SndReal Fixed(float Value) { return SND_fn_rFloatToReal((double)Value * 65536.0); }

// An unknown type gets the default callback table, so the result is always usable as a reference.
// Callers test only pfnMTPositions and pfnMTOccObst for null; the other entries they use are
// called directly.
static const _SND_tdstAllRetSoundObject& CallbacksOf(void* Type)
{
    const CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    return Info ? Info->stObject : g_astTypeObjectSoundInfosDefault;
}

// Expresses R in the object's axes and adds the origin; speeds use it too. With O = (10,0,0), R =
// (2,1,0), I = (0,1,0) and J = (-1,0,0) the result is (9,2,0). Out must not be R itself, because
// Out.x is written before R.x is read again.
void fn_vComputeRelToAbsCoord(const _SND_tdstVectorFloat& O, const _SND_tdstVectorFloat& R, const _SND_tdstVectorFloat& I,
                              const _SND_tdstVectorFloat& J, const _SND_tdstVectorFloat& K, _SND_tdstVectorFloat& Out)
{
    Out.x = O.x + R.x * I.x + R.y * J.x + R.z * K.x;
    Out.y = O.y + R.x * I.y + R.y * J.y + R.z * K.y;
    Out.z = O.z + R.x * I.z + R.y * J.z + R.z * K.z;
}

/*-----------------------------------------------------------------------------
    Roll-off.
-----------------------------------------------------------------------------*/

bool SND_Sound3d_PrivateMethods::fn_bCheckRollOffValidity(const _SND_tdstRollOffParam& R, const char*& Message)
{
    // Exactly -1 means that a distance is disabled. The linear transition and the inaudible
    // distance work as a pair: both set or both disabled. The first broken rule gives the message.
    const bool HasTransit = R.fDistTransitLinear != -1.0f, HasInaudible = R.fDistInaudible != -1.0f;
    Message = nullptr;
    if (HasTransit && HasInaudible && R.fDistInaudible < R.fDistTransitLinear)
        Message = "RollOff's DistInaudible must be greater than TransitLinear.";
    else if (R.fDistSatur == -1.0f)
        Message = "RollOff's DistSatur cannot be disabled.";
    else if (R.fDistSatur <= 0.0f)
        Message = "RollOff's DistSatur must be greater than 0.0";
    else if (R.fDistBackGround != -1.0f && R.fDistBackGround < R.fDistSatur)
        Message = "RollOff's BackGround must be greater than Saturation";
    else if (HasTransit != HasInaudible)
        Message = "RollOff's Transition and inaudible distances are not in phase.";
    else if (HasTransit && (R.fDistInaudible <= R.fDistTransitLinear || R.fDistSatur > R.fDistTransitLinear))
        Message = "RollOff's distances must respect: Saturation Distance < TransitToLinear Distance < Inaudible distance.";
    return Message == nullptr;
}

// Fills only fields that hold the default marker; SND_ROLLOFF_NONE is a real choice, "disabled",
// and is kept.
static void TakeDefaults(_RollOffParam& R)
{
    _RollOffParam D;
    SND_fn_vGetDefaultRollOff(&D);
    if (R.rSaturation == SND_ROLLOFF_DEFAULT) R.rSaturation = D.rSaturation;
    if (R.rBackground == SND_ROLLOFF_DEFAULT) R.rBackground = D.rBackground;
    if (R.rLinearTransition == SND_ROLLOFF_DEFAULT) R.rLinearTransition = D.rLinearTransition;
    if (R.rInaudible == SND_ROLLOFF_DEFAULT) R.rInaudible = D.rInaudible;
}

void ConvertPublicToPrivateRollOffParam(const _SND_tdstRollOffParam& P, _RollOffParam& R)
{
    const char* Message = nullptr;
    // A bad roll-off is reported but still converted, with its faulty parts neutralised below.
    // Saturation 5, transition 20 and inaudible 10 keep the saturation and lose the linear
    // segment.
    if (!fn_bCheckRollOffValidity(P, Message))
        SND_fn_vDisplayError(8, Message);
    R.rSaturation = P.fDistSatur == -1.0f ? 0 : Fixed(P.fDistSatur);
    R.rBackground = P.fDistBackGround == -1.0f ? SND_ROLLOFF_NONE : Fixed(P.fDistBackGround);
    // Stricter than the check: a transition equal to the saturation distance passes validation,
    // yet the linear segment is disabled here.
    if (P.fDistTransitLinear == -1.0f || P.fDistInaudible == -1.0f || P.fDistInaudible <= P.fDistTransitLinear ||
        P.fDistTransitLinear <= P.fDistSatur)
        R.rLinearTransition = R.rInaudible = SND_ROLLOFF_NONE;
    else
    {
        R.rLinearTransition = Fixed(P.fDistTransitLinear);
        R.rInaudible = Fixed(P.fDistInaudible);
    }
    TakeDefaults(R);
}

void SND_fn_vSetDefaultSoundRollOff(const _SND_tdstRollOffParam* P)
{
    FSndSoundLock Lock;
    const char* Message = nullptr;
    // Unlike the conversion above, an invalid setting is refused whole and the previous default
    // stays. This is also why the saturation needs no test for -1 below.
    if (!P || !fn_bCheckRollOffValidity(*P, Message))
    {
        SND_fn_vDisplayError(8, "");
        return;
    }
    _RollOffParam R = { Fixed(P->fDistSatur), P->fDistBackGround == -1.0f ? SND_ROLLOFF_NONE : Fixed(P->fDistBackGround),
                        P->fDistTransitLinear == -1.0f ? SND_ROLLOFF_NONE : Fixed(P->fDistTransitLinear),
                        P->fDistInaudible == -1.0f ? SND_ROLLOFF_NONE : Fixed(P->fDistInaudible) };
    SND_fn_vSetDefaultRollOffSnd(&R);
}

void SND_fn_vSetSoundDopplerFactor(float Factor)
{
    FSndSoundLock Lock;
    // The flag only tells whether Doppler is on; the factor itself goes to the 3D code.
    gs_bDopplerActive = Factor != 0.0f ? 1 : 0;
    SND_fn_vSetDopplerFactorSnd(Fixed(Factor));
}

static void ClearMTRollOffs(_SoundParam* P, SndReal Value)
{
    P->lNbMTRollOffs = SND_MAX_MT_TRACKS;
    for (int32_t I = 0; I < SND_MAX_MT_TRACKS; I++)
        P->astMTRollOff[I] = { I, { Value, Value, Value, Value } };
}

void GetDynamicRollOff(void* Object, void* Type, _SoundParam* P)
{
    // The flag says that stRollOff holds a specific curve. Without it the distance conversion uses
    // the default roll-off, so it must be set only after a successful answer.
    P->ulFlags &= ~(uint32_t)SND_PARAM_ROLLOFF;
    ClearMTRollOffs(P, SND_ROLLOFF_NONE);
    P->stRollOff = { SND_ROLLOFF_DEFAULT, SND_ROLLOFF_DEFAULT, SND_ROLLOFF_DEFAULT, SND_ROLLOFF_DEFAULT };
    const CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    // All distances start disabled, so a field that the callback leaves alone counts as disabled
    // rather than as garbage.
    _SND_tdstRollOffParam Public = { -1.0f, -1.0f, -1.0f, -1.0f };
    if (Info && Info->pfnRollOff && Info->pfnRollOff(Object, &Public))
    {
        ConvertPublicToPrivateRollOffParam(Public, P->stRollOff);
        P->ulFlags |= SND_PARAM_ROLLOFF;
    }
}

// The event's own roll-off: type 1 at byte 28, types 5, 6, 7, 9 at byte 24.
static bool EventRollOff(const _SND_tdstBlockEvent* E, _RollOffParam* R)
{
    uint32_t At;
    switch (E->Type())
    {
    case 1: At = 28; break;
    case 5: case 6: case 7: case 9: At = 24; break;
    default: return false;
    }
    *R = { (SndReal)E->Word(At), (SndReal)E->Word(At + 4), (SndReal)E->Word(At + 8), (SndReal)E->Word(At + 12) };
    return true;
}

void GetStaticRolloff(_SND_tdstBlockEvent* Event, _SoundParam* P)
{
    // Tracks left at SND_ROLLOFF_NONE by GetDynamicRollOff switch to the default marker, field by
    // field, before the event's own curve is considered.
    for (int32_t I = 0; I < SND_MAX_MT_TRACKS; I++)
    {
        _RollOffParam& R = P->astMTRollOff[I].stRollOff;
        for (SndReal* F : { &R.rSaturation, &R.rBackground, &R.rLinearTransition, &R.rInaudible })
            if (*F == SND_ROLLOFF_NONE)
                *F = SND_ROLLOFF_DEFAULT;
    }
    _RollOffParam R;
    // An event whose four fields are all default has no opinion, so the host's roll-off stays. If
    // at least one is set, the event wins and TakeDefaults completes the others.
    if (!EventRollOff(Event, &R) || (R.rSaturation == SND_ROLLOFF_DEFAULT && R.rBackground == SND_ROLLOFF_DEFAULT &&
                                     R.rLinearTransition == SND_ROLLOFF_DEFAULT && R.rInaudible == SND_ROLLOFF_DEFAULT))
        return;
    TakeDefaults(R);
    P->stRollOff = R;
    P->lNbMTRollOffs = SND_MAX_MT_TRACKS;
    for (int32_t I = 0; I < SND_MAX_MT_TRACKS; I++)
        P->astMTRollOff[I] = { I, R };
    P->ulFlags |= SND_PARAM_ROLLOFF;
}

/*-----------------------------------------------------------------------------
    The object part.
-----------------------------------------------------------------------------*/

void GetObjectParam(int32_t Channel, void* Object, void* Type, _SoundParam* P)
{
    const _SND_tdstAllRetSoundObject& C = CallbacksOf(Type);
    const CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    const _SND_tdstAllRetSoundChannel& Ch = Info ? Info->stChannel : g_astChannelSoundInfosDefault;
    const bool NoObject = Object == (void*)-1;
    // Everything later only adds flags, so the record must start from none; a reused record would
    // otherwise keep those of the previous play.
    P->ulFlags = 0;
    P->ucPan = 64;
    // With neither object nor channel there is nothing to place in space, so the sound is 2D and
    // no callback is asked for a position.
    if (Channel == -1 && NoObject)
    {
        P->ulFlags = SND_PARAM_2D | SND_PARAM_NO_DOPPLER;
        P->stPosition = P->stSpeed = { 0, 0, 0 };
    }
    else if (Channel == -1)
    {
        // Several positions cannot share one Doppler shift, so the flag is set whenever the host
        // supplies this callback.
        if (C.pfnMTPositions)
        {
            C.pfnMTPositions(Object, &P->lNbMTPositions);
            P->ulFlags |= SND_PARAM_NO_DOPPLER;
        }
        C.pfnPosition(Object, &P->stPosition);
        C.pfnSpeed(Object, &P->stSpeed);
        if (!gs_bDopplerActive)
            P->ulFlags |= SND_PARAM_NO_DOPPLER;
    }
    else if (Ch.bAbsolute)
    {
        Ch.pfnPosition(Object, Channel, &P->stPosition);
        Ch.pfnSpeed(Object, Channel, &P->stSpeed);
    }
    else
    {
        // A relative channel is given in the object's own axes, so its offset is rotated and added
        // to the object's position. Its speed is treated the same way and added to the object's
        // speed.
        _SND_tdstVectorFloat I, J, K, Pos, Speed, RelPos, RelSpeed;
        C.pfnVectorI(Object, &I);
        C.pfnVectorJ(Object, &J);
        C.pfnVectorK(Object, &K);
        C.pfnPosition(Object, &Pos);
        C.pfnSpeed(Object, &Speed);
        Ch.pfnPosition(Object, Channel, &RelPos);
        Ch.pfnSpeed(Object, Channel, &RelSpeed);
        fn_vComputeRelToAbsCoord(Pos, RelPos, I, J, K, P->stPosition);
        fn_vComputeRelToAbsCoord(Speed, RelSpeed, I, J, K, P->stSpeed);
    }
    if (!NoObject)
        GetDynamicRollOff(Object, Type, P);
    // Cleared so that SwitchValues reads the switches once for this pass.
    P->bSwitchValues = 0;
    P->stMicroLink = { nullptr, 0 };
    // Only the first microphone is linked. The host is asked about the handle of this layer, while
    // the record stores the lower one, which the parameter conversion compares by address. A sound
    // without object counts as linked.
    if (void* Micro = SND_fn_pFirstSoundMicro())
        P->stMicroLink = { SND_fn_pLowerSoundMicro(Micro), NoObject ? 1 : C.pfnMicroLink(Object, Micro) };
    // 0 dB is the neutral start for the sums made in GetEventParam.
    P->rVolume = 0;
}

/*-----------------------------------------------------------------------------
    The event part.
-----------------------------------------------------------------------------*/

struct FExtras
{
    bool Pitch, Volume, Pan;
    SndReal PitchA, PitchB, VolumeA, VolumeB, PanA, PanB;
};

static FExtras ExtrasOf(const _SND_tdstBlockEvent* E)
{
    FExtras X = {};
    const uint32_t Type = E->Type();
    if (Type >= 5 && Type <= 7)
    {
        // Types 5 to 7 carry one pair. It is copied to all three extras, and the single flag
        // decides which one counts.
        const SndReal A = (SndReal)E->Word(12), B = (SndReal)E->Word(16);
        X.Pitch = Type == 5;
        X.Volume = Type == 6;
        X.Pan = Type == 7;
        X.PitchA = X.VolumeA = X.PanA = A;
        X.PitchB = X.VolumeB = X.PanB = B;
    }
    else if (Type == 9)
    {
        // Type 9 packs A and B of each extra into one word, and a zero word means that the extra
        // is absent.
        X.Pitch = E->Word(12) != 0;
        X.Volume = E->Word(16) != 0;
        X.Pan = E->Word(20) != 0;
        SND_fn_vSndRealTwinToSndReal((int32_t)E->Word(12), &X.PitchA, &X.PitchB);
        SND_fn_vSndRealTwinToSndReal((int32_t)E->Word(16), &X.VolumeA, &X.VolumeB);
        SND_fn_vSndRealTwinToSndReal((int32_t)E->Word(20), &X.PanA, &X.PanB);
    }
    return X;
}

static void ApplyExtras(ASSOCIATION_DESCRIPTION_* R, _SoundParam* P)
{
    const FExtras X = ExtrasOf(R->pEvent);
    if (!X.Pitch && !X.Volume && !X.Pan)
        return;
    float Pitch = 0.0f, Pan = 0.0f, Volume = 0.0f;
    // A null pointer tells the callback that this coefficient is not wanted.
    CallbacksOf(R->pType).pfnExtraCoef(R->pObject, R->pEvent, X.Pitch ? &Pitch : nullptr, X.Pan ? &Pan : nullptr,
                                       X.Volume ? &Volume : nullptr);
    if (X.Pitch)
    {
        const SndReal C = Fixed(Pitch);
        // A coefficient of 0.5 with A = 1 and B = 0.5 gives a factor of 1.0. The factor multiplies
        // the pitch already in the record, so that must be set first.
        const SndReal Factor = SND_fn_rMulRealRealSnd(C, X.PitchA) + X.PitchB;
        P->rPitch = SND_fn_rMulRealRealSnd(Factor, P->rPitch);
        // Zero is refused as well as negative values, and the pitch falls back to 1.0.
        if (P->rPitch <= 0)
        {
            SND_fn_vDisplayError(8, "The resulting pitch of the Extra_Pitch event callback was below 0. Verify Coefficient A and B "
                                    "of the Extra Pitch (or Extra All) event");
            P->rPitch = UNITY;
        }
    }
    if (X.Volume)
    {
        const SndReal V = SND_fn_rMulRealRealSnd(Fixed(Volume), X.VolumeA) + X.VolumeB;
        // Three cases: below silence the whole volume is replaced by silence, from silence to 0 dB
        // the value is added, and a positive value is ignored. A coefficient of 0.5 with A = 20
        // and B = -20 lowers the volume by 10 dB.
        if (V < SND_VOLUME_SILENCE)
            P->rVolume = SND_VOLUME_SILENCE;
        else if (V <= 0)
            P->rVolume = SND_fn_rFloorVolume((int64_t)P->rVolume + V);
    }
    if (X.Pan)
    {
        // The shift leaves a whole number, limited to 0..128 with 64 in the centre. The 2D flag is
        // needed because the conversion takes ucPan from the record only for 2D sounds.
        const int32_t V = (SND_fn_rMulRealRealSnd(Fixed(Pan), X.PanA) + X.PanB) >> 16;
        P->ucPan = (uint8_t)(V < 0 ? 0 : V > 128 ? 128 : V);
        P->ulFlags |= SND_PARAM_2D;
    }
}

static void SwitchValues(ASSOCIATION_DESCRIPTION_* R, _SoundParam* P)
{
    const _SND_tdstBlockEvent* E = R->pEvent;
    if (!E->Word(60) || P->bSwitchValues)
        return;
    const uint32_t Mask = R->bFirstUpdateDone ? E->Word(100) : E->Word(96);
    R->bFirstUpdateDone = 1;
    const _SND_tdstAllRetSoundObject& C = CallbacksOf(R->pType);
    for (int32_t I = 0; I < SND_MAX_SWITCHES; I++)
        if (Mask & (1u << I))
            P->alSwitchValues[I] = C.pfnSwitch(R->pObject, I);
    P->bSwitchValues = 1;
}

static int32_t LayerValue(const _SND_tdstAllRetSoundObject& C, void* Object, int32_t Index, int32_t Kind)
{
    const int32_t V = C.pfnMultiLayer(Object, Index, Kind);
    // -1 is reserved as the error answer, so a host cannot use it as a value; it is reported and
    // replaced by 0.
    if (V != -1)
        return V;
    SND_fn_vDisplayError(29, "The parameter returned for this MultiLayer resource is invalid (default value was returned).");
    return 0;
}

static void MultiLayerValues(ASSOCIATION_DESCRIPTION_* R)
{
    const uint32_t Values = R->pEvent->Word(88), Flags = R->pEvent->Word(92);
    // An event without layers leaves the shared values of the previous one untouched. Otherwise
    // all 32 are rewritten, with 0 for layers outside the mask.
    if (!Values && !Flags)
        return;
    const _SND_tdstAllRetSoundObject& C = CallbacksOf(R->pType);
    for (int32_t I = 0; I < 32; I++)
        gs_stMLParam.alValues[I] = (Values & (1u << I)) ? LayerValue(C, R->pObject, I, 0) : 0;
    gs_stMLParam.ulFlags = 0;
    for (int32_t I = 0; I < 32; I++)
        if ((Flags & (1u << I)) && LayerValue(C, R->pObject, I, 1))
            gs_stMLParam.ulFlags |= 1u << I;
}

void GetEventParam(ASSOCIATION_DESCRIPTION_* R, _SoundParam* P)
{
    _SND_tdstBlockEvent* E = R->pEvent;
    // Runs after the host's roll-off was stored, so that the event can override it.
    GetStaticRolloff(E, P);
    if (!E->Word(68))
        P->ulFlags |= SND_PARAM_NO_DOPPLER;
    if (!E->Word(76))
        P->ulFlags |= SND_PARAM_2D;
    const CTypeObjectInfos* Info = SND_fn_pstGetType(R->pType);
    // The type's user data is read as one volume in dB. The sum is made in 64 bits so that it
    // cannot wrap before the floor is applied.
    if (Info && Info->pUserData)
        P->rVolume = SND_fn_rFloorVolume((int64_t)P->rVolume + *(const SndReal*)Info->pUserData);
    const SndReal T = GetDynamicVolumeForType(R->pType, 1);
    const SndReal O = GetDynamicVolumeForObject(R->pObject, R->pType, 1);
    if (T || O)
        P->rVolume = SND_fn_rFloorVolume((int64_t)P->rVolume + T + O);
    // Replaces the pitch instead of scaling it, so it has to come before the event's own factor
    // and the extras.
    P->rPitch = R->rRandomPitch;
    if (E->Type() == 1 && (SndReal)E->Word(16) != UNITY)
        P->rPitch = SND_fn_rMulRealRealSnd((SndReal)E->Word(16), P->rPitch);
    // Needs the pitch and the summed volume to be in place, since it multiplies the one and adds
    // to the other or silences it.
    ApplyExtras(R, P);
    SwitchValues(R, P);
    MultiLayerValues(R);
    const _SND_tdstAllRetSoundObject& C = CallbacksOf(R->pType);
    // When the callback is absent or declines, every track gets an empty occlusion block with its
    // own number.
    if (!C.pfnMTOccObst || !C.pfnMTOccObst(R->pObject, &P->lNbMTOcclusions))
    {
        P->lNbMTOcclusions = SND_MAX_MT_TRACKS;
        for (int32_t I = 0; I < SND_MAX_MT_TRACKS; I++)
            P->astMTOcclusion[I] = { {}, I };
    }
    if (!C.pfnOccObst(R->pObject, &P->stOcclusion))
    {
        // No path and no obstruction come out as 0 dB in the occlusion code, so a declined
        // callback leaves the volume unchanged.
        P->stOcclusion.ulNbPath = 0;
        P->stOcclusion.stObstructionParam.fObstructionFactor = 0.0f;
    }
}
