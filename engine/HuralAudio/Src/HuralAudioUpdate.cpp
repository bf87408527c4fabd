/*=============================================================================
    HuralAudioUpdate.cpp: the device's work once per drawn frame: queued
    voices, the streamed ambience, delayed plays, queued mixes and random repeats fire when due,
    their waits lengthened by the pauses of their channel; snapshots of
    destroyed actors, position and particle objects go once nothing plays
    on them; the polyphony lists drop ended requests; last, the audio
    engine synchronises.

    Then the zones near the listeners drive the ambiences, music and
    reverb, and the fight timer of the music runs out.

    Records that fire are played through the same operations as a direct
    call, so limits and base volumes apply then; a refused play is not
    retried. Records leave their lists after each walk, never during it.
=============================================================================*/
#include "HuralAudioPrivate.h"

// A pending record's channel compares exactly; channel 0 when none matches,
// null when there are no channels at all.
static const SChannelInfo* PauseChannelOf(const TArray<SChannelInfo>& Channels, const FString& Slot)
{
    if (Channels.Num() == 0)
        return nullptr;
    for (const SChannelInfo& Channel : Channels)
        if (appStrcmp(*Channel.m_sName, *Slot) == 0)
            return &Channel;
    return &Channels(0);
}

// False while the record's channel is paused; once it runs again the
// pause's length is added to the record's wait.
template<class T> static UBOOL WaitsOutPause(T& Record, const SChannelInfo* Channel)
{
    if (Channel && Channel->m_bIsPaused)
    {
        Record.m_bHasBeenPaused = 1;
        return 0;
    }
    if (Channel && Record.m_bHasBeenPaused)
    {
        Record.m_fPauseDuration += Channel->m_fLastPauseDuration;
        Record.m_bHasBeenPaused = 0;
    }
    return 1;
}

template<class T> static UBOOL IsDue(const T& Record, DOUBLE Now)
{
    return Now - Record.m_fPlayTime >= Record.m_fDelay + Record.m_fPauseDuration;
}

// Deletes the records flagged in Fired, keeping the others in order.
template<class T> static void DeleteFired(TArray<T*>& Records, const TArray<BYTE>& Fired)
{
    for (INT i = Records.Num() - 1; i >= 0; i--)
        if (i < Fired.Num() && Fired(i))
        {
            delete Records(i);
            Records.Remove(i);
        }
}

UDeletedActorParams* UHuralAudioSubsystem::SnapshotOf(const AActor* Actor) const
{
    for (UDeletedActorParams* const Snapshot : m_oDeletedActorsParams)
        if (Snapshot->Actor == (PTRINT)Actor)
            return Snapshot;
    return nullptr;
}

// The request a play answered by id: null for none, the audio engine's "none" when refused.
void* UHuralAudioSubsystem::RequestOfId(INT Id) const
{
    return Id == 0 ? nullptr : RequestIds.Find(Id);
}

/*-----------------------------------------------------------------------------
    Pending plays.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::StartQueuedVoice()
{
    if (!LastVoice->IsPlaying || IsRequestPlaying(LastVoice->Handle, LastVoice->Actor, LastVoice->Slot, 0))
        return;
    if (VoicesToPlay.Num() == 0)
    {
        LastVoice->IsPlaying = 0;
        return;
    }
    UVoice* const Next = VoicesToPlay(0);
    UDeletedActorParams* const Snapshot = Next->Actor ? SnapshotOf(Next->Actor) : nullptr;
    const INT Id = Snapshot ? PlaySoundOnDestroyedActor(Snapshot, Next->Sound, Next->Slot, 0.f, FADE_LINEAR)
                            : PlaySound(Next->Actor, Next->Sound, Next->Slot, 0.f, 0.f, FADE_LINEAR, 1);
    LastVoice->Handle = RequestOfId(Id);
    LastVoice->Sound = Next->Sound;
    LastVoice->Actor = Next->Actor ? Next->Actor : (AActor*)HuralNoActorObject();
    LastVoice->Slot = Next->Slot;
    VoicesToPlay.Remove(0);
    delete Next;
}

void UHuralAudioSubsystem::FireDelayedPlays(DOUBLE Now)
{
    FrameFired.Empty(m_oListDelayedSounds.Num());
    for (INT i = 0; i < m_oListDelayedSounds.Num(); i++)
    {
        UDelayedPlay& Play = *m_oListDelayedSounds(i);
        FramePendingActors.AddUniqueItem(Play.m_poActor);
        FrameFired.AddItem(0);
        if (!WaitsOutPause(Play, PauseChannelOf(m_aChannels, Play.m_strSlot)) || !IsDue(Play, Now))
            continue;
        FrameFired(i) = 1;
        if (UDeletedActorParams* const Snapshot = Play.m_poActor ? SnapshotOf(Play.m_poActor) : nullptr)
            PlaySoundOnDestroyedActor(Snapshot, Play.m_poSound, Play.m_strSlot, Play.m_fFade, Play.m_eFadeType);
        else
            PlaySound(Play.m_poActor, Play.m_poSound, Play.m_strSlot, 0.f, Play.m_fFade, Play.m_eFadeType, 1);
    }
    DeleteFired(m_oListDelayedSounds, FrameFired);
}

// A snapshot stays while a sound plays on its object or a play of its actor
// waits; a voice queued for the actor waits as well, or it would later be
// played on the destroyed actor itself.
void UHuralAudioSubsystem::DropIdleSnapshots()
{
    for (const UVoice* const Voice : VoicesToPlay)
        FramePendingActors.AddUniqueItem(Voice->Actor);
    HuralAudioCriticalSection Lock;
    for (INT i = m_oDeletedActorsParams.Num() - 1; i >= 0; i--)
    {
        UDeletedActorParams* const Snapshot = m_oDeletedActorsParams(i);
        AActor* const Actor = (AActor*)Snapshot->Actor;
        if (IsRequestPlaying(nullptr, Actor, "All", 1) || FramePendingActors.FindItemIndex(Actor) != INDEX_NONE)
            continue;
        m_oDeletedActorsParams.Remove(i);
        delete Snapshot;
    }
}

void UHuralAudioSubsystem::FireDelayedPositionPlays(DOUBLE Now)
{
    FrameFired.Empty(m_oListDelayedPosSounds.Num());
    for (INT i = 0; i < m_oListDelayedPosSounds.Num(); i++)
    {
        UDelayedPosPlay& Play = *m_oListDelayedPosSounds(i);
        FrameFired.AddItem(0);
        if (!WaitsOutPause(Play, PauseChannelOf(m_aChannels, Play.m_strSlot)) || !IsDue(Play, Now))
            continue;
        FrameFired(i) = 1;
        PlaySoundOnPosition(Play.m_poPos, Play.m_poSound, Play.m_strSlot, Play.m_fFade, Play.m_eFadeType, 0.f);
    }
    DeleteFired(m_oListDelayedPosSounds, FrameFired);
}

// Mixes of lines, actors and several channels wait out the global pause;
// a mix of one channel that channel's pause.
static UBOOL MixWaitsOutPause(UDelayedMix& Mix, const UHuralAudioSubsystem& Device)
{
    if (Mix.m_eMixType == EMix_Channel && Mix.m_eSlotType == ESlot_One)
        return WaitsOutPause(Mix, PauseChannelOf(Device.m_aChannels, Mix.m_strSlot));
    if (Device.bIsPaused)
    {
        Mix.m_bHasBeenPaused = 1;
        return 0;
    }
    if (Mix.m_bHasBeenPaused)
    {
        Mix.m_fPauseDuration += Device.LastPausedDuration;
        Mix.m_bHasBeenPaused = 0;
    }
    return 1;
}

void UHuralAudioSubsystem::FireDelayedMixes(DOUBLE Now)
{
    FrameFired.Empty(m_oListDelayedMix.Num());
    for (INT i = 0; i < m_oListDelayedMix.Num(); i++)
    {
        UDelayedMix& Mix = *m_oListDelayedMix(i);
        FrameFired.AddItem(0);
        const UBOOL bKnown = Mix.m_eMixType >= EMix_VolumeLine && Mix.m_eMixType < EMix_Max &&
                             Mix.m_eSlotType >= ESlot_All && Mix.m_eSlotType < ESlot_Max;
        if (!bKnown || !MixWaitsOutPause(Mix, *this) || !IsDue(Mix, Now))
            continue;
        FrameFired(i) = 1;
        PlayMix(&Mix);
    }
    DeleteFired(m_oListDelayedMix, FrameFired);
}

void UHuralAudioSubsystem::FireRandomEffects(DOUBLE Now)
{
    for (INT i = 0; i < m_oListRandomFX.Num(); i++)
    {
        URandomFX& Effect = *m_oListRandomFX(i);
        const UBOOL bPaused = Effect.m_iSlot >= 0 && Effect.m_iSlot < m_aChannels.Num() &&
                              m_aChannels(Effect.m_iSlot).m_bIsPaused;
        if (bPaused || Now - Effect.m_fLastPlayTime < Effect.m_fDelay)
            continue;
        PlaySound(Effect.m_poActor, Effect.m_poSound, Effect.m_strSlot, 0.f, 0.f, FADE_LINEAR, 1);
        Effect.DrawDelay();
        Effect.m_fLastPlayTime = Now;
    }
}

/*-----------------------------------------------------------------------------
    Streamed ambience, zones and the fight timer.
-----------------------------------------------------------------------------*/

// The current zone's stream starts again once the one before has ended; a
// change that entering a zone prepared starts only if the zone still wants it.
void UHuralAudioSubsystem::StartStreamedAmbience()
{
    if (LastStrAmb->IsPlaying)
    {
        if (!IsRequestPlaying(LastStrAmb->Handle, LastStrAmb->Actor, LastStrAmb->Slot, 0))
            LastStrAmb->IsPlaying = 0;
        return;
    }
    AZoneSoundInfo* const Current = m_CurrentZIS[0];
    if (NextStrAmb && Current && NextStrAmb->SoundIndex == Current->ZIS_N_StrAmb)
        PlayStreamedAmbient(NextStrAmb->Actor, NextStrAmb->SoundSet, NextStrAmb->SoundIndex);
    else if (Current && m_ZikManager)
        PlayStreamedAmbient(m_ZikManager, m_ZikManager->StrAmbSoundset, Current->ZIS_N_StrAmb);
}

// The viewport of listener i, or null.
static UViewport* ListenerViewport(const UHuralAudioSubsystem& Device, INT i)
{
    return Device.m_bMulti ? Device.MultiViewports[i] : Device.Viewport;
}

// Launches the ambience of every zone near a listener, fades each zone to
// the listeners' mean weight, stops the zones no listener is near, and lets
// the music and reverb follow a single listener's heaviest zone. Zone-sound
// indices outside the fixed tables are skipped.
void UHuralAudioSubsystem::RunZonePass()
{
    FLOAT Weights[HURAL_MAX_VIEWPORTS][HURAL_MAX_ZONE_SOUNDS] = {};
    UBOOL bMet[HURAL_MAX_ZONE_SOUNDS] = {};
    INT Listeners = m_bMulti ? NbViewports : 1;
    Listeners = Listeners < 0 ? 0 : Listeners > HURAL_MAX_VIEWPORTS ? HURAL_MAX_VIEWPORTS : Listeners;
    for (INT i = 0; i < Listeners; i++)
    {
        UViewport* const View = ListenerViewport(*this, i);
        ULevel* const Level = View && View->Actor ? View->Actor->XLevel : nullptr;
        if (!Level || !Level->ModelChecks)
            continue;
        const INT End = View->SoundNearZoneInd + View->SoundNearZoneNbr;
        for (INT j = View->SoundNearZoneInd; j < End; j++)
        {
            if (j >= View->NearZoneIndexes.Num() || j >= View->NearZoneWeight.Num())
                break;
            const INT Index = Level->ModelChecks->ZoneSoundIndex(View->NearZoneIndexes(j));
            if (Index < 0 || Index >= HURAL_MAX_ZONE_SOUNDS)
                continue;
            if (!m_IsPlayingZis[Index])
            {
                LaunchAmbient(ZoneSoundInfoOf(Level, Index), 0);
                m_IsPlayingZis[Index] = 1;
            }
            Weights[i][Index] += View->NearZoneWeight(j);
            bMet[Index] = 1;
        }
    }
    for (INT i = 0; i < Listeners; i++)
    {
        INT Best = 0;
        FLOAT BestWeight = 0.f;
        for (INT k = 0; k < HURAL_MAX_ZONE_SOUNDS; k++)
            if (Weights[i][k] > BestWeight)
            {
                Best = k;
                BestWeight = Weights[i][k];
            }
        if (Best == m_CurrentZISindex[i])
            continue;
        m_CurrentZISindex[i] = Best;
        if (m_bMulti)
        {
            m_CurrentZIS[i] = ZoneSoundInfoOf(m_Level, Best);
            continue;
        }
        AZoneSoundInfo* const Own = m_Level && Best < m_Level->ZonesSoundTable.Num()
                                        ? Cast<AZoneSoundInfo>(m_Level->ZonesSoundTable(Best).ZoneSoundActor)
                                        : nullptr;
        if (!Own)
        {
            m_CurrentZIS[0] = m_Level ? m_Level->GetZoneSoundInfo() : nullptr;
            continue;
        }
        m_CurrentZIS[0] = Own;
        LaunchZik(Own);
        SND_fn_vSetSoundEffect(Own->ReverbId > 0 ? Own->ReverbId : 0);
    }
    const INT Entries = m_Level ? m_Level->ZonesSoundTable.Num() : 0;
    for (INT k = 0; k < Entries && Listeners > 0; k++)
    {
        FLOAT Sum = 0.f;
        for (INT i = 0; k < HURAL_MAX_ZONE_SOUNDS && i < Listeners; i++)
            Sum += Weights[i][k];
        ChangeVolumeAmbient(ZoneSoundInfoOf(m_Level, k), Sum / Listeners);
    }
    for (INT k = 0; k < HURAL_MAX_ZONE_SOUNDS; k++)
    {
        if (!m_IsPlayingZis[k] || bMet[k])
            continue;
        AZoneSoundInfo* const Info = ZoneSoundInfoOf(m_Level, k);
        StopAmbient(Info);
        if (Info)
        {
            const BYTE Zone = Info->Region.ZoneNumber;
            for (INT r = m_oListRandomFX.Num() - 1; r >= 0; r--)
                if (m_oListRandomFX(r)->m_poActor && m_oListRandomFX(r)->m_poActor->Region.ZoneNumber == Zone)
                {
                    delete m_oListRandomFX(r);
                    m_oListRandomFX.Remove(r);
                }
        }
        m_IsPlayingZis[k] = 0;
    }
}

// Fight music gives way to the exploration theme once no shot has restarted
// the timer for its time, not counting the pauses of the music channel or
// of the timer itself.
void UHuralAudioSubsystem::RunFightTimer(DOUBLE Now)
{
    AZikManager* const Zik = m_ZikManager;
    if (!Zik || LastFightTime <= 0.0)
        return;
    const SChannelInfo* const Music = MusicChannelIndex >= 0 && MusicChannelIndex < m_aChannels.Num()
                                          ? &m_aChannels(MusicChannelIndex)
                                          : nullptr;
    const UBOOL bMusicPaused = Music && Music->m_bIsPaused;
    if (bMusicChronoPaused || bMusicPaused)
    {
        if (bMusicChronoPaused)
            Zik->bChronoHasBeenPaused = 1;
        if (bMusicPaused)
            Zik->bHasBeenPaused = 1;
        return;
    }
    if (Zik->bHasBeenPaused)
    {
        Zik->PausedTime += Music ? Music->m_fLastPauseDuration : 0.f;
        Zik->bHasBeenPaused = 0;
    }
    if (Zik->bChronoHasBeenPaused)
    {
        Zik->PausedTime += MusicChronoPauseDuration;
        Zik->bChronoHasBeenPaused = 0;
    }
    if (Now - LastFightTime < (FLOAT)Zik->SND_Zik_Fight_Time + Zik->PausedTime)
        return;
    if (Zik->SoundSet && !Zik->bCorpsACorps)
        Zik->SoundSet->PlayBehavior(Zik, Zik->SND_Explo_Theme, 0.f, FADE_LINEAR);
    LastFightTime = -1.0;
    Zik->bIsFight = 0;
}

/*-----------------------------------------------------------------------------
    Bookkeeping.
-----------------------------------------------------------------------------*/

static void DropEndedRequests(TArray<void*>& Requests)
{
    for (INT i = Requests.Num() - 1; i >= 0; i--)
        if (!HM_fn_bIsSoundRequestPlaying(Requests(i)))
            Requests.Remove(i);
}

UBOOL UHuralAudioSubsystem::AnyChannelPlaysOn(void* Object) const
{
    for (const SChannelInfo& Channel : m_aChannels)
        if (HM_fn_bIsSoundObjectPlaying(Object, Channel.m_iObjectTypeId))
            return 1;
    return 0;
}

// The audio engine frees the requests that have ended, and the next send
// may take the address of one: a list still naming it would take the new
// sound for the old (a channel counted full of a sound that plays on
// another). So the lists drop their ended requests right after the free,
// before any send; a request whose end is told in between is freed by the
// next one.
void UHuralAudioSubsystem::FreeEndedRequests()
{
    HuralAudioCriticalSection Lock;
    HM_fn_vSynchro();
    for (TMap<FString, TArray<void*>>::TIterator It(ChannelsPolyphonie); It; ++It)
        DropEndedRequests(It.Value());
    for (TMap<AActor*, TArray<void*>>::TIterator It(ActorsPolyphonie); It; ++It)
        DropEndedRequests(It.Value());
    RequestIds.Prune();
}

void UHuralAudioSubsystem::DropIdleObjects()
{
    HuralAudioCriticalSection Lock;
    for (INT i = m_oSoundPositions.Num() - 1; i >= 0; i--)
    {
        FVector* const Position = m_oSoundPositions(i);
        UBOOL bWaited = 0;
        for (const UDelayedPosPlay* const Play : m_oListDelayedPosSounds)
            bWaited |= Play->m_poPos.X == Position->X && Play->m_poPos.Y == Position->Y && Play->m_poPos.Z == Position->Z;
        if (bWaited || AnyChannelPlaysOn(Position))
            continue;
        m_oSoundPositions.Remove(i);
        GMalloc->Free(Position);
    }
    for (INT i = m_oSoundParticles.Num() - 1; i >= 0; i--)
        if (!AnyChannelPlaysOn(m_oSoundParticles(i)))
        {
            GMalloc->Free(m_oSoundParticles(i));
            m_oSoundParticles.Remove(i);
        }
}

/*-----------------------------------------------------------------------------
    The frame.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::Update(FLOAT DeltaTime)
{
    if (!m_bInitialized)
        return;
    HuralAudioCriticalSection Lock;
    const DOUBLE Now = appSeconds();
    FramePendingActors.Empty(FramePendingActors.Num());
    StartStreamedAmbience();
    StartQueuedVoice();
    FireDelayedPlays(Now);
    DropIdleSnapshots();
    FireDelayedPositionPlays(Now);
    FireDelayedMixes(Now);
    FireRandomEffects(Now);
    if (m_bInitAmbientArrays)
        RunZonePass();
    RunFightTimer(Now);
    DropIdleObjects();
    FreeEndedRequests();
    SND_fn_vSynchroSound();
}

void UHuralAudioSubsystem::SynchroSound()
{
    if (!GAudio || !m_bInitialized)
        return;
    HuralAudioCriticalSection Lock;
    FreeEndedRequests();
    SND_fn_vSynchroSound();
}
