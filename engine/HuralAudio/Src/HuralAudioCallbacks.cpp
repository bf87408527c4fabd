/*=============================================================================
    HuralAudioCallbacks.cpp: what the device answers the audio engine:
    listener and object positions, speeds and axes, roll-offs, obstruction,
    lip-sync markers; also the reverb preset and the length of a sound.

    The audio engine works in metres and the world in centimetres: positions
    and speeds are scaled by 0.01 on the way out; roll-off distances pass as
    they are.
=============================================================================*/
#include "HuralAudioPrivate.h"

#include <utility>

// An actor 250 units from the origin is sent as 2.5. The product is made in double and narrowed to
// float at the end.
static const DOUBLE WorldToAudio = 0.01;

static void ToAudio(const FVector& V, _SND_tdstVectorFloat* Out)
{
    Out->x = (FLOAT)(V.X * WorldToAudio);
    Out->y = (FLOAT)(V.Y * WorldToAudio);
    Out->z = (FLOAT)(V.Z * WorldToAudio);
}

// Stores the values unscaled, for unit axes and fixed answers; positions and speeds go through
// ToAudio.
static void SetVector(_SND_tdstVectorFloat* Out, FLOAT X, FLOAT Y, FLOAT Z)
{
    Out->x = X;
    Out->y = Y;
    Out->z = Z;
}

// Tested before GAudio is dereferenced, so a callback arriving before the device starts or after
// it ends has nothing to read.
static UBOOL DeviceStarted()
{
    return UHuralAudioSubsystem::GAudio && UHuralAudioSubsystem::m_bInitialized;
}

/*-----------------------------------------------------------------------------
    What a sound's object is.
-----------------------------------------------------------------------------*/

FSoundObject ClassifySoundObject(const UHuralAudioSubsystem& Device, void* Object)
{
    // The audio engine hands back a bare address, so the tests below compare it with known ones
    // and read nothing through it. Callers hold the lock, since the tables they search can change.
    if (Object == HuralNoActorObject())
        return { SOK_NoActor, nullptr };
    if (!Object)
        return { SOK_Null, nullptr };
    if (Device.m_oSoundPositions.FindItemIndex((FVector*)Object) != INDEX_NONE)
        return { SOK_Position, nullptr };
    if (Device.m_oSoundParticles.FindItemIndex((FParticleHandle*)Object) != INDEX_NONE)
        return { SOK_Particle, nullptr };
    // Has to come before the actor case: a deleted actor's sounds may go on under its old address,
    // which must no longer be read. The snapshot answers with the values saved for it.
    for (const UDeletedActorParams* Params : Device.m_oDeletedActorsParams)
        if (Params && Params->Actor == (PTRINT)Object)
            return { SOK_Snapshot, Params };
    // Whatever no table knows is taken for a live actor, and callers will dereference it. A new
    // kind of sound object therefore needs its own table and test above.
    return { SOK_Actor, nullptr };
}

// Gives the view of one viewport's player. Index must be a valid viewport; callers pass 0 or a
// microphone's index, and hold the lock, so the copy is not read while half written.
FHuralListener HuralListenerOf(UHuralAudioSubsystem& Device, INT Index)
{
    // The loading screen's thread synchronises while the game thread sets
    // the viewports' players and spawns the new level's actors over the
    // old ones: it gets the copy, not the actors.
    if (appGetCurrentThreadId() != Device.m_GameThread)
        return Device.m_Listeners[Index];
    FHuralListener Listener;
    UViewport* const Viewport = Device.MultiViewports[Index];
    APlayerController* const Controller = Viewport ? Viewport->Actor : nullptr;
    Listener.Controller = Controller;
    if (AActor* const Target = Controller ? Controller->ViewTarget : nullptr)
    {
        Listener.bHasViewTarget = 1;
        Listener.Location = Target->Location;
        Listener.Rotation = Target->Rotation;
    }
    // Refreshed on each call from the game thread, also when there is no view target, so other
    // threads do not go on hearing from a target that is gone.
    Device.m_Listeners[Index] = Listener;
    return Listener;
}

/*-----------------------------------------------------------------------------
    Object callbacks.
-----------------------------------------------------------------------------*/

// Where a particle is and how fast it moves.
static std::pair<FVector, FVector> ParticleMotion(void* Object)
{
    FVector Location, Velocity;
    UParticleEmitter::GetParticleLocationAndVelocity(*(const FParticleHandle*)Object, Location, Velocity);
    return { Location, Velocity };
}

// Gives a sound's position according to what its object is. Sounds without an actor follow the
// first viewport's listener, so they stay at the ear. When there is no answer (device not started,
// null object, no view target) Out is left unwritten and keeps the audio engine's value.
void UHuralAudioSubsystem::GetActorPos(void* Object, _SND_tdstVectorFloat* Out)
{
    if (!DeviceStarted())
        return;
    UHuralAudioSubsystem& Device = *GAudio;
    // Held until the end, because the snapshot that What points to belongs to a list other threads
    // may change.
    HuralAudioCriticalSection Lock;
    const FSoundObject What = ClassifySoundObject(Device, Object);
    switch (What.Kind)
    {
    case SOK_NoActor:
    {
        const FHuralListener Listener = HuralListenerOf(Device, 0);
        if (Listener.bHasViewTarget)
            ToAudio(Listener.Location, Out);
        return;
    }
    case SOK_Null:
        return;
    case SOK_Position:
        ToAudio(*(const FVector*)Object, Out);
        return;
    case SOK_Particle:
        ToAudio(ParticleMotion(Object).first, Out);
        return;
    case SOK_Snapshot:
        ToAudio(What.Snapshot->Location, Out);
        return;
    case SOK_Actor:
        ToAudio(((AActor*)Object)->Location, Out);
        return;
    }
}

void UHuralAudioSubsystem::GetActorSpeed(void* Object, _SND_tdstVectorFloat* Out)
{
    if (!DeviceStarted())
        return;
    const UHuralAudioSubsystem& Device = *GAudio;
    HuralAudioCriticalSection Lock;
    const FSoundObject What = ClassifySoundObject(Device, Object);
    switch (What.Kind)
    {
    case SOK_NoActor:
    case SOK_Position:
        // A sound without an actor reports no speed although its position follows the listener,
        // and a fixed position does not move.
        SetVector(Out, 0.f, 0.f, 0.f);
        return;
    case SOK_Null:
        return;
    case SOK_Particle:
        ToAudio(ParticleMotion(Object).second, Out);
        return;
    case SOK_Snapshot:
        ToAudio(What.Snapshot->Speed, Out);
        return;
    case SOK_Actor:
        ToAudio(((AActor*)Object)->Velocity, Out);
        return;
    }
}

void UHuralAudioSubsystem::GetExtraCoeff(void* Object, SNDObjectHandle Event, float* C1, float* C2, float* C3)
{
    // The coefficients keep what the audio engine put there.
}

int32_t UHuralAudioSubsystem::GetObstuction(void* Object, _SND_tdstOccObstParam* Out)
{
    // No paths and a zero factor: sounds are heard as if nothing stood between them and the
    // listener.
    Out->ulNbPath = 0;
    Out->stObstructionParam.fObstructionFactor = 0.f;
    return 0;
}

static void CopyRolloff(_SND_tdstRollOffParam* Out, FLOAT Satur, FLOAT Background, FLOAT Linear, FLOAT Inaudible)
{
    Out->fDistSatur = Satur;
    Out->fDistBackGround = Background;
    Out->fDistTransitLinear = Linear;
    Out->fDistInaudible = Inaudible;
}

// Fills Out and returns 1, or returns 0 with Out untouched when there is no roll-off to give.
// Preset 0 means the object's own distances; a higher one picks an entry of m_RolloffParams
// whatever the object is, even null. Sounds without an actor get none for any preset.
int32_t UHuralAudioSubsystem::GetActorRolloff(void* Object, _SND_tdstRollOffParam* Out, INT Preset)
{
    if (!DeviceStarted() || Preset < 0 || Preset >= HURAL_ROLLOFF_PRESETS || Object == HuralNoActorObject())
        return 0;
    const UHuralAudioSubsystem& Device = *GAudio;
    if (Preset > 0)
    {
        const SRolloffParams& P = Device.m_RolloffParams[Preset];
        CopyRolloff(Out, P.m_fSaturDist, P.m_fBackgroundDist, P.m_fTransitLinearDist, P.m_fInaudibleDist);
        return 1;
    }
    // The presets above need no lock as they do not look at the object; from here on the object is
    // classified and read.
    HuralAudioCriticalSection Lock;
    const FSoundObject What = ClassifySoundObject(Device, Object);
    if (What.Kind == SOK_Snapshot)
    {
        const UDeletedActorParams& S = *What.Snapshot;
        // The snapshot kept the actor's flag and distances, so a sound outliving its actor keeps
        // the same roll-off.
        if (!S.bHadRolloff)
            return 0;
        CopyRolloff(Out, S.m_fSaturDist, S.m_fBackgroundDist, S.m_fTransitLinearDist, S.m_fInaudibleDist);
        return 1;
    }
    // Null objects, fixed positions and particles carry no distances of their own.
    if (What.Kind != SOK_Actor)
        return 0;
    const AActor& Actor = *(const AActor*)Object;
    if (!Actor.bHadRolloff)
        return 0;
    CopyRolloff(Out, Actor.DistSaturation, Actor.DistBackground, Actor.DistTransitLinear, Actor.DistInaudible);
    return 1;
}

// The callback's signature has no room for a preset, so each of these five functions fixes one
// number and passes it on.
int32_t UHuralAudioSubsystem::GetRolloffForType0(void* Object, _SND_tdstRollOffParam* Out) { return GetActorRolloff(Object, Out, 0); }
int32_t UHuralAudioSubsystem::GetRolloffForType1(void* Object, _SND_tdstRollOffParam* Out) { return GetActorRolloff(Object, Out, 1); }
int32_t UHuralAudioSubsystem::GetRolloffForType2(void* Object, _SND_tdstRollOffParam* Out) { return GetActorRolloff(Object, Out, 2); }
int32_t UHuralAudioSubsystem::GetRolloffForType3(void* Object, _SND_tdstRollOffParam* Out) { return GetActorRolloff(Object, Out, 3); }
int32_t UHuralAudioSubsystem::GetRolloffForType4(void* Object, _SND_tdstRollOffParam* Out) { return GetActorRolloff(Object, Out, 4); }

/*-----------------------------------------------------------------------------
    Microphone callbacks.
-----------------------------------------------------------------------------*/

// The listener of a microphone: its viewport's index, else viewport 0's;
// without a view target when the device has not started.
static FHuralListener ListenerOfMicro(void* Micro)
{
    if (!DeviceStarted())
        return FHuralListener();
    UHuralAudioSubsystem& Device = *UHuralAudioSubsystem::GAudio;
    HuralAudioCriticalSection Lock;
    // Index 0 is the fallback for a microphone not in m_lMicroIds, so an unknown one hears from
    // the first viewport.
    INT Index = 0;
    for (INT i = 0; i < HURAL_MAX_VIEWPORTS; i++)
        if (Device.m_lMicroIds[i] == Micro)
        {
            Index = i;
            break;
        }
    return HuralListenerOf(Device, Index);
}

// Directions have no unit of length, so they are normalised but not scaled to metres. A vector too
// short to normalise comes out as zero.
static void ToUnitAudio(const FVector& Axis, _SND_tdstVectorFloat* Out)
{
    const FVector Unit = Axis.SafeNormal();
    SetVector(Out, Unit.X, Unit.Y, Unit.Z);
}

// Unlike GetActorPos, this writes the origin when there is no view target, so Out is filled in
// each case.
void UHuralAudioSubsystem::GetMicroPos(void* Micro, _SND_tdstVectorFloat* Out)
{
    const FHuralListener Listener = ListenerOfMicro(Micro);
    if (!Listener.bHasViewTarget)
        return SetVector(Out, 0.f, 0.f, 0.f);
    ToAudio(Listener.Location, Out);
}

void UHuralAudioSubsystem::GetMicroSpeed(void* Micro, _SND_tdstVectorFloat* Out)
{
    // The listener counts as standing still, so pitch effects from movement depend on the sound's
    // own speed.
    SetVector(Out, 0.f, 0.f, 0.f);
}

void UHuralAudioSubsystem::GetMicroNormal(void* Micro, _SND_tdstVectorFloat* Out)
{
    const FHuralListener Listener = ListenerOfMicro(Micro);
    if (!Listener.bHasViewTarget)
        return SetVector(Out, 1.f, 0.f, 0.f);
    // Dividing the unit axes by the rotation gives the listener's axes in the world; X points
    // forward. A zero rotation gives (1, 0, 0), the same as the answer without a view target.
    ToUnitAudio((GMath.UnitCoords / Listener.Rotation).XAxis, Out);
}

void UHuralAudioSubsystem::GetMicroTangeant(void* Micro, _SND_tdstVectorFloat* Out)
{
    const FHuralListener Listener = ListenerOfMicro(Micro);
    if (!Listener.bHasViewTarget)
        return SetVector(Out, 0.f, 1.f, 0.f);
    // Y is the listener's right, perpendicular to the forward axis of GetMicroNormal. A zero
    // rotation gives (0, 1, 0), again matching the fallback.
    ToUnitAudio((GMath.UnitCoords / Listener.Rotation).YAxis, Out);
}

/*-----------------------------------------------------------------------------
    Lip-sync markers.
-----------------------------------------------------------------------------*/

static UBOOL IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// One parsed marker. Mouth is filled for 'O' alone and Number for 'O' and 'C'; both are 0
// otherwise. After a failed parse the content may be partial and must not be used.
struct FLipSyncCommand
{
    char Command;               // 'S', 'E', 'O' or 'C'
    INT Mouth;
    INT Number;
};

// "LS" then S, E, O<d><n><n digits> or C<any><n><n digits>. A marker whose
// digits are no digits, whose text is shorter than it announces or whose
// mouth is past the known ones is malformed and parses to nothing.
static UBOOL ParseLipSync(const char* Text, FLipSyncCommand& Out)
{
    // Characters are read in order and each test stops at the first mismatch, so a short text is
    // not read past its terminator.
    if (!Text || Text[0] != 'L' || Text[1] != 'S')
        return 0;
    Out = { Text[2], 0, 0 };
    if (Out.Command == 'S' || Out.Command == 'E')
        return 1;
    if (Out.Command != 'O' && Out.Command != 'C')
        return 0;
    // The character at 3 must exist before the one at 4 is read. For 'C' it may be anything but
    // the terminator.
    if (!Text[3] || !IsDigit(Text[4]))
        return 0;
    if (Out.Command == 'O')
    {
        // The digit is shifted by one: "LSO2245" has mouth digit 2, stored as 3, then a count of 2
        // and the digits 45, so Number is 45. The limit keeps the later cast to ELipSync_MouthType
        // within the known mouths.
        if (!IsDigit(Text[3]) || Text[3] - '0' + 1 >= LSMT_MAX)
            return 0;
        Out.Mouth = Text[3] - '0' + 1;
    }
    // One digit gives the count, so at most nine follow and Number stays below 1,000,000,000,
    // which fits an INT. A count of 0 is valid and leaves Number at 0. Text after the announced
    // digits is ignored.
    const INT Digits = Text[4] - '0';
    for (INT i = 0; i < Digits; i++)
    {
        const char C = Text[5 + i];
        if (!IsDigit(C))
            return 0;           // also the end of a text shorter than announced
        Out.Number = Out.Number * 10 + (C - '0');
    }
    return 1;
}

// Markers come from voices played on actors; anything else is no mouth to move.
static AActor* LiveActorOf(void* SoundObject)
{
    if (!DeviceStarted() || !SoundObject)
        return nullptr;
    HuralAudioCriticalSection Lock;
    const FSoundObject What = ClassifySoundObject(*UHuralAudioSubsystem::GAudio, SoundObject);
    return What.Kind == SOK_Actor ? (AActor*)SoundObject : nullptr;
}

// Turns the markers reached in playing voices into mouth movements. Each marker stands alone: a
// malformed one, or one whose object is not a live actor, is skipped and the rest are still
// handled.
void UHuralAudioSubsystem::MarkerCallback(uint32_t Count, const _SND_tdstWaveMarkerOccurence* Markers)
{
    for (uint32_t i = 0; i < Count; i++)
    {
        FLipSyncCommand Command;
        // Parsing comes first because it needs no lock, so ordinary markers cost no object lookup.
        if (!ParseLipSync(Markers[i].pszName, Command))
            continue;
        AActor* const Actor = LiveActorOf(HM_fn_lGetSoundObjectFromHMObject(Markers[i].hObjectId));
        if (!Actor)
            continue;
        // No default case is needed: ParseLipSync accepts these four letters and nothing else. 'C'
        // closes the mouth, so the character after its letter plays no part.
        switch (Command.Command)
        {
        case 'S': Actor->SetPlayingLipSync(true); break;
        case 'E': Actor->SetPlayingLipSync(false); break;
        case 'O': Actor->SetLipSyncTarget((ELipSync_MouthType)Command.Mouth, Command.Number); break;
        case 'C': Actor->SetLipSyncTarget(LSMT_Closed, Command.Number); break;
        }
    }
}

/*-----------------------------------------------------------------------------
    Reverb, notifications, durations.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::SetReverbEffect(BYTE Type)
{
    // Kept so the device remembers which preset it last passed to the audio engine.
    CurrentEffect = Type;
    SND_fn_vSetSoundEffect(Type);
}

void UHuralAudioSubsystem::HandleSoundNotify(AActor* Actor, USound* Sound, BYTE A, BYTE B, FLOAT F)
{
    // Sound notifications play nothing on this device.
}

// There is no image description to give, so callers must expect null.
void* UHuralAudioSubsystem::GetEffectImageDesc()
{
    return nullptr;
}

FLOAT UHuralAudioSubsystem::GetDuration(USound* Sound)
{
    // The audio engine measures sound events, so the sound is resolved to its event first.
    return SND_fn_fGetLengthSoundEvent(HuralResolveEvent(Sound));
}
