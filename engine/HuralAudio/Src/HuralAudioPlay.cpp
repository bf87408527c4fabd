/*=============================================================================
    HuralAudioPlay.cpp: playing sounds on actors, positions, particles,
    destroyed actors and the remote's speaker, streamed voices, random
    repeats, and the request ids handed to script.

    A play resolves its channel and event, passes the polyphony limits of
    its channel and actor (a "Stop_" event passes them unrecorded), applies
    the actor's base volume once, sends, and records the request where a
    limit counts it. Handles stay inside the device; script sees 32-bit ids.
=============================================================================*/
#include "HuralAudioPrivate.h"

SNDObjectHandle HuralResolveEvent(USound* Sound)
{
    if (!Sound->EventHandle)
        Sound->EventHandle = SND_fn_hGetSoundEventHandleFromEditorId(Sound->EventId);
    return (SNDObjectHandle)Sound->EventHandle;
}

static USound* AsSound(UObject* Object)
{
    return Object && Object->IsA(USound::StaticClass()) ? (USound*)Object : nullptr;
}

// Events named "Stop_..." stop other sounds; no limit counts them.
static UBOOL IsStopEvent(USound* Sound)
{
    return appStrnicmp(Sound->GetName(), "Stop_", 5) == 0;
}

/*-----------------------------------------------------------------------------
    Request ids.
-----------------------------------------------------------------------------*/

INT FHuralRequestIds::Issue(void* Handle, USound* Sound)
{
    if (!Handle)
        return 0;
    if (Handle == HuralNoRequest())
        return -1;
    for (INT i = Entries.Num() - 1; i >= 0; i--)
        if (Entries(i).Handle == Handle)
            Entries.Remove(i);              // its record now serves a new request
    if (Entries.Num() >= PruneAt)
    {
        Prune();
        PruneAt = Max<INT>(MinPruneAt, 2 * Entries.Num());
    }
    // Positive ids only, so 0, -1 and -2 never come; one still held is skipped.
    INT Id = NextId;
    while (Find(Id) != HuralNoRequest())
        Id = Id == MAXINT ? 1 : Id + 1;
    NextId = Id == MAXINT ? 1 : Id + 1;
    Entries.AddItem({ Id, Handle, Sound });
    return Id;
}

void* FHuralRequestIds::Find(INT Id) const
{
    for (const FEntry& Entry : Entries)
        if (Entry.Id == Id)
            return Entry.Handle;
    return HuralNoRequest();
}

void FHuralRequestIds::HandlesOf(const USound* Sound, TArray<void*>& Out) const
{
    for (const FEntry& Entry : Entries)
        if (Entry.Sound == Sound)
            Out.AddItem(Entry.Handle);
}

void FHuralRequestIds::Prune()
{
    for (INT i = Entries.Num() - 1; i >= 0; i--)
        if (!HM_fn_bIsSoundRequestPlaying(Entries(i).Handle))
            Entries.Remove(i);
}

void FHuralRequestIds::Empty()
{
    Entries.Empty();
}

/*-----------------------------------------------------------------------------
    Channels, polyphony, base volume.
-----------------------------------------------------------------------------*/

INT UHuralAudioSubsystem::iGetChannelFromName(const char* Name) const
{
    if (m_aChannels.Num() == 0)
        return -1;
    for (INT i = 0; i < m_aChannels.Num(); i++)
        if (appStricmp(*m_aChannels(i).m_sName, Name) == 0)
            return i;
    return 0;                           // the first channel of Sound.ini takes unknown slots
}

// Whether a list of requests is below its limit, after dropping the finished ones when asked.
static UBOOL BelowLimit(TArray<void*>& Requests, INT Limit, UBOOL bPrune)
{
    if (bPrune)
        for (INT i = Requests.Num() - 1; i >= 0; i--)
            if (!HM_fn_bIsSoundRequestPlaying(Requests(i)))
                Requests.Remove(i);
    return Requests.Num() < Limit;
}

UBOOL UHuralAudioSubsystem::PolyphonyAllows(void* Actor, INT ActorLimit, INT Channel, const FString& Slot,
                                            USound* Sound, UBOOL bPrune)
{
    if (IsStopEvent(Sound))
        return 1;
    const INT ChannelLimit = m_aChannels(Channel).m_iPolyphonie;
    if (ChannelLimit != 0)
        if (TArray<void*>* const Requests = ChannelsPolyphonie.Find(Slot))
            if (!BelowLimit(*Requests, ChannelLimit, bPrune))
                return 0;
    if (Actor && ActorLimit != 0)
        if (TArray<void*>* const Requests = ActorsPolyphonie.Find((AActor*)Actor))
            if (!BelowLimit(*Requests, ActorLimit, bPrune))
                return 0;
    return 1;
}

void UHuralAudioSubsystem::RecordPlay(void* Request, void* Actor, INT ActorLimit, INT Channel, const FString& Slot,
                                      USound* Sound)
{
    if (!Request || Request == HuralNoRequest() || IsStopEvent(Sound))
        return;
    if (m_aChannels(Channel).m_iPolyphonie != 0)
    {
        TArray<void*>* Requests = ChannelsPolyphonie.Find(Slot);
        if (!Requests)
            Requests = ChannelsPolyphonie.Set(Slot, TArray<void*>());
        Requests->AddItem(Request);
    }
    if (Actor && ActorLimit != 0)
    {
        TArray<void*>* Requests = ActorsPolyphonie.Find((AActor*)Actor);
        if (!Requests)
            Requests = ActorsPolyphonie.Set((AActor*)Actor, TArray<void*>());
        Requests->AddItem(Request);
    }
}

// The actor's base volume goes to every channel of its object once, while
// none of them has been turned down yet.
void UHuralAudioSubsystem::ApplyBaseVolume(void* Object, FLOAT& ActorSoundVol)
{
    if (ActorSoundVol > 0.f)
        ActorSoundVol = 0.f;
    if (ActorSoundVol == 0.f)
        return;
    for (const SChannelInfo& Channel : m_aChannels)
        if (HM_fn_fGetVolumeSoundObject(Object, Channel.m_iObjectTypeId) < 0.f)
            return;
    for (const SChannelInfo& Channel : m_aChannels)
        HM_fn_vChangeVolumeSoundObject(Object, Channel.m_iObjectTypeId, ActorSoundVol, 0.f, SND_E_FADE_LINEAR);
}

static void* Send(void* Object, void* Type, USound* Sound, FLOAT Fade, BYTE FadeType)
{
    return HM_fn_hSendSoundRequest(Object, Type, (SNDObjectHandle)Sound->EventHandle, 0, 0, Fade,
                                   (_SND_tdeFadeType)FadeType, SND_E_SYNTH_EXCITATION_NONE);
}

// A pending play due Delay milliseconds from now; null when out of memory (the play is dropped).
template<class T> static T* NewDelayedPlay(FLOAT Delay, USound* Sound, const FString& Slot, FLOAT Fade, BYTE FadeType)
{
    T* const Pending = new ("HuralAudio") T;
    if (!Pending)
        return nullptr;
    Pending->m_fPlayTime = appSeconds();
    Pending->m_fDelay = Delay / 1000.f;
    Pending->m_poSound = Sound;
    Pending->m_strSlot = Slot;
    Pending->m_fFade = Fade;
    Pending->m_eFadeType = (ESoundFadeType)FadeType;
    return Pending;
}

/*-----------------------------------------------------------------------------
    Plays on actors.
-----------------------------------------------------------------------------*/

INT UHuralAudioSubsystem::PlaySound(AActor* Actor, UObject* SoundObject, FString Slot, FLOAT Delay, FLOAT Fade,
                                    BYTE FadeType, INT bIsStoppable)
{
    USound* const Sound = AsSound(SoundObject);
    const INT Channel = iGetChannelFromName(*Slot);
    if (!m_bInitialized || !Sound || Channel < 0)
        return 0;
    HuralAudioCriticalSection Lock;
    if (Delay > 0.f)
    {
        if (UDelayedPlay* const Pending = NewDelayedPlay<UDelayedPlay>(Delay, Sound, Slot, Fade, FadeType))
        {
            Pending->m_poActor = Actor;
            Pending->m_bIsStoppable = bIsStoppable;
            m_oListDelayedSounds.AddItem(Pending);
        }
        return 0;
    }
    if (!HuralResolveEvent(Sound))
        return 0;
    const INT Request = PlayOnActorObject(Actor, Actor ? Actor->ActorPolyphonie : 0,
                                          Actor ? &Actor->ActorSoundVol : nullptr, Sound, Channel, Slot, Fade, FadeType);
    // Where a played sound is heard in the mix: its time on the console's clock.
    if (Request)
        GLog->Logf("Sound %s: played by %s at %.3f s of the clock", Sound->GetName(),
                   Actor ? Actor->GetName() : "the listener", appSeconds());
    return Request;
}

// The end of a play on an actor or a snapshot: limits, base volume, send,
// record. Without an object the sound belongs to the listener: no fade, no record.
INT UHuralAudioSubsystem::PlayOnActorObject(void* Object, INT ActorLimit, FLOAT* BaseVolume, USound* Sound,
                                            INT Channel, const FString& Slot, FLOAT Fade, BYTE FadeType)
{
    if (!PolyphonyAllows(Object, ActorLimit, Channel, Slot, Sound, 1))
        return 0;
    void* const Type = m_aChannels(Channel).m_iObjectTypeId;
    if (!Object)
        return RequestIds.Issue(Send(HuralNoActorObject(), Type, Sound, 0.f, FADE_LINEAR), Sound);
    ApplyBaseVolume(Object, *BaseVolume);
    void* const Request = Send(Object, Type, Sound, Fade, FadeType);
    RecordPlay(Request, Object, ActorLimit, Channel, Slot, Sound);
    return RequestIds.Issue(Request, Sound);
}

INT UHuralAudioSubsystem::PlaySoundOnDestroyedActor(UDeletedActorParams* Snapshot, USound* Sound, FString Slot,
                                                    FLOAT Fade, BYTE FadeType)
{
    const INT Channel = iGetChannelFromName(*Slot);
    if (!m_bInitialized || !Sound || !Snapshot || Channel < 0 || !HuralResolveEvent(Sound))
        return 0;
    void* const Object = (void*)Snapshot->Actor;
    return PlayOnActorObject(Object, Object ? Snapshot->ActorPolyphonie : 0, &Snapshot->ActorSoundVol, Sound, Channel,
                             Slot, Fade, FadeType);
}

/*-----------------------------------------------------------------------------
    Plays on positions and particles.
-----------------------------------------------------------------------------*/

INT UHuralAudioSubsystem::PlaySoundOnPosition(FVector Position, USound* Sound, FString Slot, FLOAT Fade,
                                              BYTE FadeType, FLOAT Delay)
{
    const INT Channel = iGetChannelFromName(*Slot);
    if (!m_bInitialized || !Sound || Channel < 0)
        return 0;
    HuralAudioCriticalSection Lock;
    if (Delay > 0.f)
    {
        if (UDelayedPosPlay* const Pending = NewDelayedPlay<UDelayedPosPlay>(Delay, Sound, Slot, Fade, FadeType))
        {
            Pending->m_poPos = Position;
            m_oListDelayedPosSounds.AddItem(Pending);
        }
        return 0;
    }
    if (!HuralResolveEvent(Sound) || !PolyphonyAllows(nullptr, 0, Channel, Slot, Sound, 0))
        return 0;
    // Plays on one exact position share one sound object.
    FVector* Object = nullptr;
    for (FVector* const Each : m_oSoundPositions)
        if (Each->X == Position.X && Each->Y == Position.Y && Each->Z == Position.Z)
            Object = Each;
    if (!Object)
    {
        Object = (FVector*)GMalloc->Malloc(sizeof(FVector), "HuralAudio", nullptr);
        if (!Object)
            return 0;                   // nothing to hang the sound on: not sent
        *Object = Position;
        m_oSoundPositions.AddItem(Object);
    }
    void* const Request = Send(Object, m_aChannels(Channel).m_iObjectTypeId, Sound, Fade, FadeType);
    RecordPlay(Request, nullptr, 0, Channel, Slot, Sound);
    return RequestIds.Issue(Request, Sound);
}

INT UHuralAudioSubsystem::PlaySoundOnParticle(FParticleHandle* Particle, USound* Sound, FString Slot, FLOAT Fade,
                                              BYTE FadeType)
{
    const INT Channel = iGetChannelFromName(*Slot);
    if (!m_bInitialized || !Sound || !Particle || Channel < 0)
        return 0;
    HuralAudioCriticalSection Lock;
    if (!HuralResolveEvent(Sound) || !PolyphonyAllows(nullptr, 0, Channel, Slot, Sound, 0))
        return 0;
    // Every play on a particle has its own object.
    FParticleHandle* const Object = (FParticleHandle*)GMalloc->Malloc(sizeof(FParticleHandle), "HuralAudio", nullptr);
    if (!Object)
        return 0;
    *Object = *Particle;
    m_oSoundParticles.AddItem(Object);
    void* const Request = Send(Object, m_aChannels(Channel).m_iObjectTypeId, Sound, Fade, FadeType);
    RecordPlay(Request, nullptr, 0, Channel, Slot, Sound);
    return RequestIds.Issue(Request, Sound);
}

// The plays' objects stay listed until their sounds end: with the emitter
// cleared, the position callback no longer reads the freed emitter.
void UHuralAudioSubsystem::ParticleEmitterDestroyed(UParticleEmitter* Emitter)
{
    HuralAudioCriticalSection Lock;
    UBOOL bStopped = 0;
    for (FParticleHandle* const Object : m_oSoundParticles)
    {
        if (Object->ParticleEmitter != Emitter)
            continue;
        Object->ParticleEmitter = nullptr;
        if (m_bInitialized)
            for (const SChannelInfo& Channel : m_aChannels)
                HM_fn_vKillSoundObject(Object, Channel.m_iObjectTypeId, 0.f, SND_E_FADE_LINEAR);
        bStopped = 1;
    }
    if (bStopped)
    {
        FreeEndedRequests();
        SND_fn_vSynchroSound();
    }
}

/*-----------------------------------------------------------------------------
    The remote's speaker.
-----------------------------------------------------------------------------*/

INT UHuralAudioSubsystem::PlaySoundRemote(UObject* SoundObject, INT Remote)
{
    USound* const Sound = AsSound(SoundObject);
    if (!m_bInitialized || !Sound || !HuralResolveEvent(Sound))
        return 0;
    const SNDObjectHandle Event = (SNDObjectHandle)Sound->EventHandle;
    return (INT)SND_fn_ulSendSoundRequestOnRemote(Event, (uint32_t)Remote);
}

void UHuralAudioSubsystem::StopSoundRemote(INT Handle)
{
    if (m_bInitialized)
        SND_fn_vStopSoundRequestOnRemote((uint32_t)Handle);
}

/*-----------------------------------------------------------------------------
    Streamed voices.
-----------------------------------------------------------------------------*/

UVoice::UVoice()
:   Actor((AActor*)HuralNoActorObject())
,   Slot("voice")
{
}

INT UHuralAudioSubsystem::PlayStreamedVoice(AActor* Actor, UObject* SoundObject, FString Slot, BYTE VoicePrio)
{
    USound* const Sound = AsSound(SoundObject);
    if (!m_bInitialized || !Sound)
        return 0;
    HuralAudioCriticalSection Lock;
    if (IsRequestPlaying(LastVoice->Handle, LastVoice->Actor, LastVoice->Slot, 0))
    {
        if (VoicePrio == EVoice_Ignore)
            return -1;
        if (VoicePrio == EVoice_StopNGo)
        {
            for (UVoice* const Queued : VoicesToPlay)
                delete Queued;
            VoicesToPlay.Empty();
            StopRequest(LastVoice->Actor, LastVoice->Handle, 0.f, FADE_LINEAR);
        }
        if (VoicePrio == EVoice_Pile || VoicePrio == EVoice_StopNGo)
            if (UVoice* const Queued = new ("HuralAudio") UVoice)
            {
                Queued->Actor = Actor;
                Queued->Slot = Slot;
                Queued->Sound = Sound;
                VoicesToPlay.AddItem(Queued);
            }
        return 0;
    }
    // A slot that names no valid channel has nowhere to play.
    const INT Channel = iGetIdFromChannelName(Slot);
    if (Channel < 0 || !HuralResolveEvent(Sound))
        return 0;
    const INT ActorLimit = Actor ? Actor->ActorPolyphonie : 0;
    if (!PolyphonyAllows(Actor, ActorLimit, Channel, Slot, Sound, 0))
        return 0;
    void* const Object = Actor ? (void*)Actor : HuralNoActorObject();
    if (Actor)
        ApplyBaseVolume(Actor, Actor->ActorSoundVol);
    void* const Request = Send(Object, m_aChannels(Channel).m_iObjectTypeId, Sound, VoiceFade, VoiceFadeType);
    LastVoice->Handle = Request;
    LastVoice->Actor = (AActor*)Object;
    LastVoice->Slot = Slot;
    LastVoice->Sound = Sound;
    LastVoice->IsPlaying = 1;
    RecordPlay(Request, Actor, ActorLimit, Channel, Slot, Sound);
    return RequestIds.Issue(Request, Sound);
}

/*-----------------------------------------------------------------------------
    Random repeats.
-----------------------------------------------------------------------------*/

void URandomFX::Init(AActor* Actor, USound* Sound, FLOAT MinMs, FLOAT MaxMs, INT Channel, const FString& Slot)
{
    m_poActor = Actor;
    m_poSound = Sound;
    m_iSlot = Channel;
    m_strSlot = Slot;
    m_fDelayMin = MinMs / 1000.f;
    m_fDelayMax = MaxMs / 1000.f;
    m_fLastPlayTime = 0.0;
    DrawDelay();
}

void URandomFX::DrawDelay()
{
    m_fDelay = (m_fDelayMax - m_fDelayMin) * appFrand() + m_fDelayMin;
}

// A repeat's handle is a serial number, not its record's address: a record
// freed by another stop (the actor's death, a channel's stop) may have its
// address taken by the next repeat, and the old handle must not stop that one.
static DWORD GLastRandomFXHandle = 0;

void* UHuralAudioSubsystem::AddRandomFX(AActor* Actor, USound* Sound, FLOAT DelayMin, FLOAT DelayMax, FString Slot)
{
    URandomFX* const Effect = new ("HuralAudio") URandomFX;
    if (!Effect)
        return nullptr;
    HuralAudioCriticalSection Lock;
    Effect->Init(Actor, Sound, DelayMin, DelayMax, Max(iGetChannelFromName(*Slot), 0), Slot);
    if (++GLastRandomFXHandle == 0)
        GLastRandomFXHandle = 1;            // 0 is no handle
    Effect->m_dwHandle = GLastRandomFXHandle;
    m_oListRandomFX.AddItem(Effect);
    return (void*)(PTRINT)Effect->m_dwHandle;
}

void UHuralAudioSubsystem::StopRandomFX(void* RandomFX)
{
    // A handle whose record another stop already freed is no longer listed: nothing to free.
    const PTRINT Handle = (PTRINT)RandomFX;
    HuralAudioCriticalSection Lock;
    for (INT i = 0; Handle && i < m_oListRandomFX.Num(); i++)
        if ((PTRINT)m_oListRandomFX(i)->m_dwHandle == Handle)
        {
            URandomFX* const Effect = m_oListRandomFX(i);
            m_oListRandomFX.Remove(i);
            delete Effect;
            return;
        }
}
