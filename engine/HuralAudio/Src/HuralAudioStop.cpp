/*=============================================================================
    HuralAudioStop.cpp: asking whether sounds play and stopping them: one
    request, an actor's sounds, a channel, a sound, everything; and what an
    actor leaves behind when it is destroyed.

    Stopping "All" is the reset of the play bookkeeping: it frees every
    pending play, snapshot, random repeat, queued mix and queued voice.
=============================================================================*/
#include "HuralAudioPrivate.h"

template<class T> static void DeleteAll(TArray<T*>& Records)
{
    for (T* const Record : Records)
        delete Record;
    Records.Empty();
}

// Removes and frees the records that Cancel picks.
template<class T, class TCancel> static void CancelWhere(TArray<T*>& Records, TCancel Cancel)
{
    for (INT i = Records.Num() - 1; i >= 0; i--)
        if (Cancel(*Records(i)))
        {
            delete Records(i);
            Records.Remove(i);
        }
}

/*-----------------------------------------------------------------------------
    Queries.
-----------------------------------------------------------------------------*/

UBOOL UHuralAudioSubsystem::IsRequestPlaying(void* Request, AActor* Actor, const FString& Slot, UBOOL bAnyOfActor)
{
    UBOOL bAny = 0;
    if (Actor)
    {
        const INT Channel = iGetIdFromChannelName(Slot);
        if (Channel != -1)
            bAny = HM_fn_bIsSoundObjectPlaying(Actor, m_aChannels(Channel).m_iObjectTypeId);
        for (INT i = 0; Channel == -1 && !bAny && i < m_aChannels.Num(); i++)
            bAny = HM_fn_bIsSoundObjectPlaying(Actor, m_aChannels(i).m_iObjectTypeId);
    }
    if (bAnyOfActor)
        return bAny;
    return bAny && HM_fn_bIsSoundRequestPlaying(Request);
}

UBOOL UHuralAudioSubsystem::IsPlaying(INT Handle, AActor* Actor, FString Slot)
{
    if (!m_bInitialized || Handle == 0)
        return 0;
    return IsRequestPlaying(RequestIds.Find(Handle), Actor, Slot, Handle == -2);
}

/*-----------------------------------------------------------------------------
    Stops.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::StopRequest(AActor* Actor, void* Request, FLOAT Fade, BYTE FadeType)
{
    void* const Object = Actor ? (void*)Actor : HuralNoActorObject();
    for (const SChannelInfo& Channel : m_aChannels)
        if (HM_fn_bIsSoundObjectPlaying(Object, Channel.m_iObjectTypeId))
        {
            HM_fn_vStopSoundRequest(Request, Fade, (_SND_tdeFadeType)FadeType);
            return;
        }
}

// Delayed plays have no request id of their own, so no id picks one out:
// stopping an instance leaves the actor's delayed plays to the other stops.
INT UHuralAudioSubsystem::StopSoundInstance(AActor* Actor, INT Handle, FLOAT Fade, BYTE FadeType)
{
    if (!m_bInitialized || Handle == 0 || Handle == -1)
        return 1;
    StopRequest(Actor, RequestIds.Find(Handle), Fade, FadeType);
    return 1;
}

void UHuralAudioSubsystem::StopSoundActor(AActor* Actor, FString Slot)
{
    if (!m_bInitialized)
        return;
    HuralAudioCriticalSection Lock;
    if (HuralIsAll(Slot))
    {
        for (const SChannelInfo& Channel : m_aChannels)
            HM_fn_vKillSoundObject(Actor, Channel.m_iObjectTypeId, 0.f, SND_E_FADE_LINEAR);
        CancelWhere(m_oListDelayedSounds,
                    [Actor](const UDelayedPlay& Play) { return Play.m_bIsStoppable && Play.m_poActor == Actor; });
    }
    else if (const INT Channel = iGetChannelFromName(*Slot); Channel >= 0)
    {
        HM_fn_vKillSoundObject(Actor, m_aChannels(Channel).m_iObjectTypeId, 0.f, SND_E_FADE_LINEAR);
        CancelWhere(m_oListDelayedSounds, [Actor, &Slot](const UDelayedPlay& Play) {
            return Play.m_bIsStoppable && Play.m_poActor == Actor && appStricmp(*Play.m_strSlot, *Slot) == 0;
        });
    }
    // The stop takes effect before the caller goes on.
    FreeEndedRequests();
    SND_fn_vSynchroSound();
}

// Frees what the plays left pending; the lists own their records.
void UHuralAudioSubsystem::ForgetPendingRecords()
{
    DeleteAll(m_oListDelayedSounds);
    DeleteAll(m_oListDelayedPosSounds);
    DeleteAll(m_oDeletedActorsParams);
    DeleteAll(m_oListRandomFX);
    DeleteAll(m_oListDelayedMix);
    // A queued voice may belong to an actor whose snapshot just went.
    DeleteAll(VoicesToPlay);
}

// Every channel's sounds stop at once, but those of the channel named Spared.
void UHuralAudioSubsystem::KillEveryChannel(const char* Spared)
{
    for (const SChannelInfo& Channel : m_aChannels)
        if (!Spared || appStricmp(*Channel.m_sName, Spared) != 0)
            HM_fn_vKillAllSoundObjects(Channel.m_iObjectTypeId, 0.f, SND_E_FADE_LINEAR);
    SND_fn_vKillAllSoundObjects(nullptr);
    ForgetPendingRecords();
    LastStrAmb->IsPlaying = 0;
    if (m_ZikManager)
    {
        m_ZikManager->SND_LastZone = -2;
        m_ZikManager->bCorpsACorps = 0;
    }
}

void UHuralAudioSubsystem::StopSounds(FString Slot)
{
    if (!m_bInitialized)
        return;
    HuralAudioCriticalSection Lock;
    if (HuralIsAll(Slot))
    {
        KillEveryChannel(nullptr);
        return;
    }
    const INT Channel = iGetChannelFromName(*Slot);
    if (Channel < 0)
        return;
    HM_fn_vKillAllSoundObjects(m_aChannels(Channel).m_iObjectTypeId, 0.f, SND_E_FADE_LINEAR);
    const auto OnSlot = [&Slot](const auto& Record) { return appStricmp(*Record.m_strSlot, *Slot) == 0; };
    CancelWhere(m_oListDelayedSounds, OnSlot);
    CancelWhere(m_oListDelayedPosSounds, OnSlot);
    CancelWhere(m_oListRandomFX, OnSlot);
}

void UHuralAudioSubsystem::StopAllSoundsButCinematic()
{
    if (!m_bInitialized)
        return;
    HuralAudioCriticalSection Lock;
    KillEveryChannel("Menu");
}

// Stops the requests started for the sound that are still known by id.
void UHuralAudioSubsystem::StopSound(USound* Sound, FLOAT Fade, BYTE FadeType)
{
    if (!m_bInitialized || !Sound || !Sound->EventHandle || Sound->EventHandle == HuralNoRequest())
        return;
    TArray<void*> Requests;
    RequestIds.HandlesOf(Sound, Requests);
    for (void* const Request : Requests)
        HM_fn_vStopSoundRequest(Request, Fade, (_SND_tdeFadeType)FadeType);
}

void UHuralAudioSubsystem::FlushFree()
{
}

/*-----------------------------------------------------------------------------
    Destroyed actors.
-----------------------------------------------------------------------------*/

static UDeletedActorParams* NewSnapshotOf(AActor* Actor)
{
    UDeletedActorParams* const Snapshot = new ("HuralAudio") UDeletedActorParams;
    if (!Snapshot)
        return nullptr;
    Snapshot->Actor = (PTRINT)Actor;
    Snapshot->Location = Actor->Location;
    Snapshot->Speed = Actor->Velocity;
    Snapshot->bHadRolloff = Actor->bHadRolloff ? 1 : 0;
    Snapshot->m_fSaturDist = Actor->DistSaturation;
    Snapshot->m_fBackgroundDist = Actor->DistBackground;
    Snapshot->m_fTransitLinearDist = Actor->DistTransitLinear;
    Snapshot->m_fInaudibleDist = Actor->DistInaudible;
    Snapshot->ActorSoundVol = Actor->ActorSoundVol;
    Snapshot->ActorPolyphonie = Actor->ActorPolyphonie;
    return Snapshot;
}

void UHuralAudioSubsystem::ActorDied(AActor* Actor)
{
    if (!Actor)
        return;
    HuralAudioCriticalSection Lock;
    // The snapshot serves sounds still playing, and the frame that frees it
    // runs only while the audio engine is up.
    if (m_bInitialized)
        if (UDeletedActorParams* const Snapshot = NewSnapshotOf(Actor))
            m_oDeletedActorsParams.AddItem(Snapshot);
    StopSoundActor(Actor, "All");
    RemoveActorAmbient(Actor);
    RemoveActorSwitches(Actor);
    CancelWhere(m_oListRandomFX, [Actor](const URandomFX& Effect) { return Effect.m_poActor == Actor; });
    // A queued mix of the actor would reach it after it is gone.
    CancelWhere(m_oListDelayedMix,
                [Actor](const UDelayedMix& Mix) { return Mix.m_eMixType == EMix_Actor && Mix.m_poActor == Actor; });
    if (LastStrAmb->Actor == Actor)
        LastStrAmb->IsPlaying = 0;
    // A stream waiting to start on the actor would start on it once it is gone.
    if (NextStrAmb && NextStrAmb->Actor == Actor)
    {
        delete NextStrAmb;
        NextStrAmb = nullptr;
    }
    if ((AActor*)m_ZikManager == Actor)
        m_ZikManager = nullptr;
}
