/*=============================================================================
    HuralAudioVolumes.cpp: volume lines, channels and actor volumes: queries,
    absolute and relative changes with a fade and an optional delay, the
    forms that change all but one, resets to Sound.ini's values, pause and
    resume, and the queued mixes that the update replays.

    Names compare ignoring case and the first entry of a name is the one
    used; "All" is a wildcard only where an operation says so. A change
    with a delay after the start is queued as a UDelayedMix instead.
=============================================================================*/
#include "HuralAudioPrivate.h"

// The number is passed through unchanged, so ESoundFadeType, whose values reach this as a byte,
// has to number its fades as the audio engine's enum does.
static _SND_tdeFadeType FadeOf(BYTE FadeType)
{
    return (_SND_tdeFadeType)FadeType;
}

// A plain lookup: "All" gets no special treatment here, so callers that accept it as a wildcard
// test HuralIsAll first.
template<class TEntry> static INT FindNamed(const TArray<TEntry>& Table, const FString& Name)
{
    for (INT i = 0; i < Table.Num(); i++)
        if (appStricmp(*Table(i).m_sName, *Name) == 0)
            return i;
    return INDEX_NONE;
}

// Lines and channels answer and reset alike; Level reads an entry's level, Reset sets its Sound.ini value.
template<class TEntry, class TLevel> static FLOAT LevelOfNamed(const TArray<TEntry>& Table, const FString& Name,
                                                               TLevel Level)
{
    const INT Found = FindNamed(Table, Name);
    // An unknown name answers 0, which a caller cannot tell from an entry whose level is 0.
    return Found == INDEX_NONE ? 0.f : Level(Table(Found));
}

// The map is keyed by name, so of several entries sharing one name only the last level remains.
template<class TEntry, class TLevel> static void AllLevels(const TArray<TEntry>& Table, TMap<FString, FLOAT>& Out,
                                                           TLevel Level)
{
    for (const TEntry& Each : Table)
        Out.Set(Each.m_sName, Level(Each));
}

template<class TEntry, class TReset> static void ResetNamed(const TArray<TEntry>& Table, const FString& Name,
                                                            TReset Reset)
{
    // An unknown name resets nothing and reports nothing.
    const INT Found = FindNamed(Table, Name);
    if (Found != INDEX_NONE)
        Reset(Table(Found));
}

// Every entry, or (with Spared) every entry of another name.
template<class TEntry, class TReset> static void ResetAllBut(const TArray<TEntry>& Table, const FString* Spared,
                                                             TReset Reset)
{
    // Spares every entry that carries the name, not just the first one as a FindNamed lookup
    // would.
    for (const TEntry& Each : Table)
        if (!Spared || appStricmp(*Each.m_sName, **Spared) != 0)
            Reset(Each);
}

static FLOAT LineLevel(const S_VolumeLineInfo& Line)
{
    return SND_fn_fGetSoundVolumeLine(Line.m_iVolumeId);
}

// Goes straight to the audio engine and leaves the queued mixes alone, so a delayed change still
// waiting will apply on top of the reset value.
static void ResetLine(const S_VolumeLineInfo& Line)
{
    SND_fn_vSetSoundVolumeLine(Line.m_iVolumeId, Line.m_fInitVol);
}

static FLOAT ChannelLevel(const SChannelInfo& Channel)
{
    return HM_fn_fGetVolumeSoundObjectType(Channel.m_iObjectTypeId);
}

static void ResetChannel(const SChannelInfo& Channel)
{
    // The fade time of 0 makes the reset immediate, and the initial volume is passed on without a
    // clamp.
    HM_fn_vChangeVolumeSoundObjectType(Channel.m_iObjectTypeId, Channel.m_fInitVol, 0.f, SND_E_FADE_LINEAR);
}

/*-----------------------------------------------------------------------------
    Queued mixes.
-----------------------------------------------------------------------------*/

// Queues a copy of Fields as a mix due Delay milliseconds from now; false
// when it applies at once (no delay, or the audio engine is not started).
UBOOL UHuralAudioSubsystem::QueueMix(EMix_Type Type, ESlot_Type SlotType, FLOAT Delay, UDelayedMix& Fields)
{
    // Written as a negated test so that zero, negative and NaN delays all mean "apply now".
    if (!m_bInitialized || !(Delay > 0.f))
        return 0;
    // The callers pass a local record, so the queue needs its own heap copy. The list owns it from
    // here on, and DeleteFired deletes it once it has fired.
    UDelayedMix* const Mix = new ("HuralAudio") UDelayedMix(Fields);
    if (!Mix)
        return 1;                       // no memory: the change is dropped, as a refused play is
    // Set after the copy, so callers need not fill in either type in Fields.
    Mix->m_eMixType = Type;
    Mix->m_eSlotType = SlotType;
    // This is the time of queueing, not the due time: IsDue compares the time elapsed since then
    // with the delay plus any pauses. A Delay of 1500 queued at second 100 becomes 1.5 and fires
    // on the first update at or after 101.5; a pause of 4 seconds waited out meanwhile moves that
    // to 105.5.
    Mix->m_fPlayTime = appSeconds();
    Mix->m_fDelay = Delay / 1000.f;
    // Update walks and trims this list under the same lock, so the append must hold it too.
    HuralAudioCriticalSection Lock;
    m_oListDelayedMix.AddItem(Mix);
    return 1;
}

// One case label per pair of mix type and slot type.
static constexpr INT MixCase(EMix_Type Type, ESlot_Type Slot)
{
    // Multiplying by ESlot_Max keeps the pairs distinct only while the slot type stays below
    // ESlot_Max, which FireDelayedMixes checks before it calls PlayMix. It has to stay constexpr
    // to serve as a case label.
    return (INT)Type * ESlot_Max + (INT)Slot;
}

// Replays a due record through the setter that a direct call would use. The delay passed is 0, so
// QueueMix declines and the change applies at once; a positive delay would append to the list
// while FireDelayedMixes is walking it. Names are looked up and relative sums taken now, against
// the levels at firing time rather than at queueing time.
void UHuralAudioSubsystem::PlayMix(UDelayedMix* Mix)
{
    switch (MixCase(Mix->m_eMixType, Mix->m_eSlotType))
    {
    case MixCase(EMix_VolumeLine, ESlot_All):
        // Forces the setter into its wildcard branch, whatever name the record holds.
        Mix->m_strVolumeLine = "All";
        SetVolumeLineValue(Mix->m_strVolumeLine, Mix->m_fVolume, Mix->m_bRelativeVol, 0.f);
        break;
    case MixCase(EMix_VolumeLine, ESlot_One):
        SetVolumeLineValue(Mix->m_strVolumeLine, Mix->m_fVolume, Mix->m_bRelativeVol, 0.f);
        break;
    // Here the record's name is the line to leave alone, not the one to change.
    case MixCase(EMix_VolumeLine, ESlot_AllButOne):
        SetAllVolumeLineValueBut(Mix->m_strVolumeLine, Mix->m_fVolume, Mix->m_bRelativeVol, 0.f);
        break;
    case MixCase(EMix_Channel, ESlot_All):
        Mix->m_strSlot = "All";
        SetChannelVolume(Mix->m_strSlot, Mix->m_fVolume, Mix->m_fFade, Mix->m_eFadeType, Mix->m_bRelativeVol, 0.f);
        break;
    case MixCase(EMix_Channel, ESlot_One):
        SetChannelVolume(Mix->m_strSlot, Mix->m_fVolume, Mix->m_fFade, Mix->m_eFadeType, Mix->m_bRelativeVol, 0.f);
        break;
    case MixCase(EMix_Channel, ESlot_AllButOne):
        SetAllChannelVolumeBut(Mix->m_strSlot, Mix->m_fVolume, Mix->m_fFade, Mix->m_eFadeType, Mix->m_bRelativeVol,
                               0.f);
        break;
    // The only slot type for actors: a slot name of "All" stays in the record, and
    // ChangeActorSoundVolume expands it itself.
    case MixCase(EMix_Actor, ESlot_One):
        ChangeActorSoundVolume(Mix->m_poActor, Mix->m_fVolume, Mix->m_strSlot, Mix->m_fFade, Mix->m_eFadeType, 0.f);
        break;
    // Pairs without an operation, such as an actor mix with ESlot_All, change nothing, but the
    // caller still counts them as fired and deletes them.
    default:
        break;
    }
}

/*-----------------------------------------------------------------------------
    Volume lines.
-----------------------------------------------------------------------------*/

static void SetLineLevel(const S_VolumeLineInfo& Line, FLOAT Volume, INT bRelative)
{
    // A relative change adds to the level the audio engine reports now, so repeating it
    // accumulates: +2 twice from 5 asks for 7, then 9. The clamp below applies to the sum and to
    // absolute values alike.
    const FLOAT Level = bRelative ? Volume + SND_fn_fGetSoundVolumeLine(Line.m_iVolumeId) : Volume;
    SND_fn_vSetSoundVolumeLine(Line.m_iVolumeId, HuralClampVolume(Level));
}

void UHuralAudioSubsystem::SetVolumeLineValue(FString Line, FLOAT Volume, INT bRelative, FLOAT Delay)
{
    if (!m_bInitialized)
        return;
    UDelayedMix Fields;
    Fields.m_strVolumeLine = Line;
    Fields.m_fVolume = Volume;
    Fields.m_bRelativeVol = bRelative;
    // The slot type is fixed at queueing so that PlayMix can pick the matching form later. A true
    // result means the change was taken over by the queue, or dropped for lack of memory, and must
    // not be applied here as well.
    if (QueueMix(EMix_VolumeLine, HuralIsAll(Line) ? ESlot_All : ESlot_One, Delay, Fields))
        return;
    if (HuralIsAll(Line))
    {
        // With bRelative each line moves from its own level, so the differences between lines
        // survive except where the clamp cuts in.
        for (const S_VolumeLineInfo& Each : m_aVolumeLines)
            SetLineLevel(Each, Volume, bRelative);
        return;
    }
    const INT Found = FindNamed(m_aVolumeLines, Line);
    if (Found != INDEX_NONE)
        SetLineLevel(m_aVolumeLines(Found), Volume, bRelative);
}

void UHuralAudioSubsystem::SetAllVolumeLineValueBut(FString Line, FLOAT Volume, INT bRelative, FLOAT Delay)
{
    if (!m_bInitialized)
        return;
    UDelayedMix Fields;
    Fields.m_strVolumeLine = Line;
    Fields.m_fVolume = Volume;
    Fields.m_bRelativeVol = bRelative;
    if (QueueMix(EMix_VolumeLine, ESlot_AllButOne, Delay, Fields))
        return;
    // Only the first line of that name is spared. An unknown name gives INDEX_NONE, which equals
    // no index, so then every line changes.
    const INT Excluded = FindNamed(m_aVolumeLines, Line);
    for (INT i = 0; i < m_aVolumeLines.Num(); i++)
        if (i != Excluded)
            SetLineLevel(m_aVolumeLines(i), Volume, bRelative);
}

// "All" is looked up as an ordinary name here, and 0 is also the answer before initialisation.
FLOAT UHuralAudioSubsystem::GetVolumeLineValue(FString Line)
{
    return m_bInitialized ? LevelOfNamed(m_aVolumeLines, Line, LineLevel) : 0.f;
}

void UHuralAudioSubsystem::GetAllVolumeLineValue(TMap<FString, FLOAT>& Volumes)
{
    // Emptied before the check, so a caller gets an empty map rather than old values when the
    // device is not initialised.
    Volumes.Empty();
    if (m_bInitialized)
        AllLevels(m_aVolumeLines, Volumes, LineLevel);
}

void UHuralAudioSubsystem::ResetVolumeLine(FString Line)
{
    if (m_bInitialized)
        ResetNamed(m_aVolumeLines, Line, ResetLine);
}

void UHuralAudioSubsystem::ResetAllVolumeLines()
{
    if (m_bInitialized)
        ResetAllBut(m_aVolumeLines, nullptr, ResetLine);
}

void UHuralAudioSubsystem::ResetAllVolumeLinesButOne(FString Line)
{
    // If no line has the given name, every line is reset.
    if (m_bInitialized)
        ResetAllBut(m_aVolumeLines, &Line, ResetLine);
}

/*-----------------------------------------------------------------------------
    Channels.
-----------------------------------------------------------------------------*/

// A channel's type to Volume, or to its clamped sum with the current volume.
void UHuralAudioSubsystem::SetChannelTypeVolume(INT Channel, FLOAT Volume, FLOAT Fade, BYTE FadeType, INT bRelative)
{
    // Channel is used as an index unchecked, so callers pass one that comes from FindNamed or from
    // a loop over the table.
    void* const Type = m_aChannels(Channel).m_iObjectTypeId;
    // Only the relative sum is clamped here; whether an absolute volume is clamped is left to the
    // caller.
    const FLOAT Value = bRelative ? HuralClampVolume(Volume + HM_fn_fGetVolumeSoundObjectType(Type)) : Volume;
    HM_fn_vChangeVolumeSoundObjectType(Type, Value, Fade, FadeOf(FadeType));
}

void UHuralAudioSubsystem::SetChannelVolume(FString Channel, FLOAT Volume, FLOAT Fade, BYTE FadeType, INT bRelative,
                                            FLOAT Delay)
{
    if (!m_bInitialized)
        return;
    UDelayedMix Fields;
    Fields.m_strSlot = Channel;
    Fields.m_fVolume = Volume;
    Fields.m_fFade = Fade;
    Fields.m_eFadeType = (ESoundFadeType)FadeType;
    Fields.m_bRelativeVol = bRelative;
    if (QueueMix(EMix_Channel, HuralIsAll(Channel) ? ESlot_All : ESlot_One, Delay, Fields))
        return;
    if (HuralIsAll(Channel) && !bRelative)
    {
        // One call sets every type: neither clamped nor faded.
        HM_fn_vChangeVolumeAllSoundObjectTypes(Volume, 0.f, SND_E_FADE_LINEAR);
        return;
    }
    if (HuralIsAll(Channel))
    {
        // A relative change needs each channel's own current volume, so the single call for all
        // types cannot serve. Unlike the absolute form, this one does honour the fade.
        for (INT i = 0; i < m_aChannels.Num(); i++)
            SetChannelTypeVolume(i, Volume, Fade, FadeType, 1);
        return;
    }
    const INT Found = FindNamed(m_aChannels, Channel);
    // The absolute value is clamped here because SetChannelTypeVolume would pass it on as it is. A
    // relative amount must go in raw, since it is the sum that gets clamped.
    if (Found != INDEX_NONE)
        SetChannelTypeVolume(Found, bRelative ? Volume : HuralClampVolume(Volume), Fade, FadeType, bRelative);
}

void UHuralAudioSubsystem::SetAllChannelVolumeBut(FString Channel, FLOAT Volume, FLOAT Fade, BYTE FadeType,
                                                  INT bRelative, FLOAT Delay)
{
    if (!m_bInitialized)
        return;
    UDelayedMix Fields;
    Fields.m_strSlot = Channel;
    Fields.m_fVolume = Volume;
    Fields.m_fFade = Fade;
    Fields.m_eFadeType = (ESoundFadeType)FadeType;
    Fields.m_bRelativeVol = bRelative;
    if (QueueMix(EMix_Channel, ESlot_AllButOne, Delay, Fields))
        return;
    // Absolute: every channel of another name, unclamped. Relative: all but
    // the first of that name, clamped.
    const INT Excluded = bRelative ? FindNamed(m_aChannels, Channel) : INDEX_NONE;
    for (INT i = 0; i < m_aChannels.Num(); i++)
    {
        // With channels "Voice" and "VOICE" and the name "voice", an absolute change skips both,
        // while a relative one skips the first and changes the second. If no channel matches, both
        // forms change every channel.
        if (bRelative ? i == Excluded : appStricmp(*m_aChannels(i).m_sName, *Channel) == 0)
            continue;
        SetChannelTypeVolume(i, Volume, Fade, FadeType, bRelative);
    }
}

FLOAT UHuralAudioSubsystem::GetChannelVolume(FString Channel)
{
    return m_bInitialized ? LevelOfNamed(m_aChannels, Channel, ChannelLevel) : 0.f;
}

void UHuralAudioSubsystem::GetAllChannelVolume(TMap<FString, FLOAT>& Volumes)
{
    Volumes.Empty();
    if (m_bInitialized)
        AllLevels(m_aChannels, Volumes, ChannelLevel);
}

// "All" is no wildcard here; ResetAllChannelsVolume covers that case.
void UHuralAudioSubsystem::ResetChannelVolume(FString Channel)
{
    if (m_bInitialized)
        ResetNamed(m_aChannels, Channel, ResetChannel);
}

void UHuralAudioSubsystem::ResetAllChannelsVolume()
{
    if (m_bInitialized)
        ResetAllBut(m_aChannels, nullptr, ResetChannel);
}

void UHuralAudioSubsystem::ResetAllChannelsVolumeButOne(FString Channel)
{
    if (m_bInitialized)
        ResetAllBut(m_aChannels, &Channel, ResetChannel);
}

INT UHuralAudioSubsystem::iGetNumChannels() const
{
    return m_aChannels.Num();
}

// Index is not checked against the table, so it must lie from 0 to iGetNumChannels() - 1.
BYTE UHuralAudioSubsystem::bIsChannelValid(INT Index) const
{
    return m_aChannels(Index).m_bValid;
}

// The reference points into the channel table itself, so copy the name if it has to outlive a
// change to that table.
const FString& UHuralAudioSubsystem::rsGetChannelName(INT Index) const
{
    return m_aChannels(Index).m_sName;
}

INT UHuralAudioSubsystem::iGetNumVolumeLines() const
{
    return m_aVolumeLines.Num();
}

const FString& UHuralAudioSubsystem::rsGetVolumeLineName(INT Index) const
{
    return m_aVolumeLines(Index).m_sName;
}

INT UHuralAudioSubsystem::iGetIdFromChannelName(const FString& Name) const
{
    // Stricter than FindNamed: entries without m_bValid are passed over, so the index can differ
    // from the one the volume setters pick for the same name.
    for (INT i = 0; i < m_aChannels.Num(); i++)
        if (m_aChannels(i).m_bValid && appStricmp(*m_aChannels(i).m_sName, *Name) == 0)
            return i;
    return -1;
}

/*-----------------------------------------------------------------------------
    Actor volumes.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::ChangeActorSoundVolume(AActor* Actor, FLOAT Volume, FString Slot, FLOAT Fade,
                                                  BYTE FadeType, FLOAT Delay)
{
    if (!m_bInitialized || !Actor)
        return;
    UDelayedMix Fields;
    Fields.m_poActor = Actor;
    Fields.m_strSlot = Slot;
    Fields.m_fVolume = Volume;
    Fields.m_fFade = Fade;
    Fields.m_eFadeType = (ESoundFadeType)FadeType;
    // ESlot_One is used even for "All", because the wildcard is resolved from the slot name when
    // the mix is replayed. No relative flag is filled in, as actor mixes never read it.
    if (QueueMix(EMix_Actor, ESlot_One, Delay, Fields))
        return;
    if (HuralIsAll(Slot))
    {
        // The actor's "All" volume is its base level.
        for (const SChannelInfo& Each : m_aChannels)
        {
            // The audio engine gets the clamped volume, while ActorSoundVol keeps the value as
            // given and is what later changes to a single channel build on.
            HM_fn_vChangeVolumeSoundObject(Actor, Each.m_iObjectTypeId, HuralClampVolume(Volume), Fade, FadeOf(FadeType));
            Actor->ActorSoundVol = Volume;
        }
        return;
    }
    // Volume is an offset from the actor's base level, not from the channel's current volume, so
    // repeating the call does not accumulate. With a base of -10, a Volume of -5 asks for the
    // clamped value of -15 however often it is sent.
    const INT Found = FindNamed(m_aChannels, Slot);
    if (Found != INDEX_NONE)
        HM_fn_vChangeVolumeSoundObject(Actor, m_aChannels(Found).m_iObjectTypeId,
                                       HuralClampVolume(Volume + Actor->ActorSoundVol), Fade, FadeOf(FadeType));
}

FLOAT UHuralAudioSubsystem::GetActorSoundVolume(AActor* Actor, FString Slot)
{
    // "All" is not expanded here: unless a channel bears that name, the result is 0.
    const INT Found = FindNamed(m_aChannels, Slot);
    if (!m_bInitialized || !Actor || Found == INDEX_NONE)
        return 0.f;
    return HM_fn_fGetVolumeSoundObject(Actor, m_aChannels(Found).m_iObjectTypeId);
}

void UHuralAudioSubsystem::GetActorAllSoundVolume(AActor* Actor, TMap<FString, FLOAT>& Volumes)
{
    // An early return leaves the caller's map untouched, unlike GetAllChannelVolume, which empties
    // it first.
    if (!m_bInitialized || !Actor)
        return;
    Volumes.Empty();
    for (const SChannelInfo& Each : m_aChannels)
        Volumes.Set(Each.m_sName, HM_fn_fGetVolumeSoundObject(Actor, Each.m_iObjectTypeId));
}

/*-----------------------------------------------------------------------------
    Pause and resume.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::PauseSound(FString Slot)
{
    if (!m_bInitialized)
        return;
    if (HuralIsAll(Slot))
    {
        HM_fn_vPauseAllSoundObjectTypes(0.f, SND_E_FADE_LINEAR);
        // The device flag holds back queued mixes of lines, of actors and of several channels. The
        // flags set on each channel below hold back delayed plays, random effects and mixes of one
        // channel, so both kinds are needed.
        bIsPaused = 1;
        LastPausedTime = appSeconds();
        for (SChannelInfo& Each : m_aChannels)
        {
            Each.m_bIsPaused = 1;
            Each.m_fLastPausedTime = LastPausedTime;
        }
        return;
    }
    // Pausing one channel leaves bIsPaused alone, so mixes that wait on the global pause keep
    // running.
    const INT Found = FindNamed(m_aChannels, Slot);
    if (Found == INDEX_NONE)
        return;
    SChannelInfo& Channel = m_aChannels(Found);
    HM_fn_vPauseSoundObjectType(Channel.m_iObjectTypeId, 0.f, SND_E_FADE_LINEAR);
    Channel.m_bIsPaused = 1;
    Channel.m_fLastPausedTime = appSeconds();
}

void UHuralAudioSubsystem::ResumeSound(FString Slot)
{
    if (!m_bInitialized)
        return;
    if (HuralIsAll(Slot))
    {
        HM_fn_vResumeAllSoundObjectTypes(0.f, SND_E_FADE_LINEAR);
        bIsPaused = 0;
        // Mixes held by the global pause add this length to their wait on the first update after
        // the resume, so it has to be set along with clearing the flag.
        LastPausedDuration = (FLOAT)(appSeconds() - LastPausedTime);
        for (SChannelInfo& Each : m_aChannels)
        {
            Each.m_bIsPaused = 0;
            // Read by WaitsOutPause once the channel runs again. Paused at second 100 and resumed
            // at 104.5, the length is 4.5, so a play queued at 99 with a 2 second delay, held back
            // by an update during the pause, comes due at 105.5 instead of 101.
            Each.m_fLastPauseDuration = (FLOAT)(appSeconds() - Each.m_fLastPausedTime);
        }
        PausedMusicTime += LastPausedDuration;
        return;
    }
    const INT Found = FindNamed(m_aChannels, Slot);
    if (Found == INDEX_NONE)
        return;
    SChannelInfo& Channel = m_aChannels(Found);
    HM_fn_vResumeSoundObjectType(Channel.m_iObjectTypeId, 0.f, SND_E_FADE_LINEAR);
    Channel.m_bIsPaused = 0;
    Channel.m_fLastPauseDuration = (FLOAT)(appSeconds() - Channel.m_fLastPausedTime);
    // Of the single channels only the music channel counts towards PausedMusicTime; the "All"
    // branch adds its pause unconditionally because it covers the music channel too.
    if (Found == MusicChannelIndex)
        PausedMusicTime += Channel.m_fLastPauseDuration;
}

// Pause or resume one actor's sounds on one channel or on all of them.
template<class TCall> static void ForActorChannels(const TArray<SChannelInfo>& Channels, const FString& Slot,
                                                   TCall Call)
{
    // Call receives the channel's object type id, once per channel for "All", once for a known
    // name and not at all for an unknown one.
    if (HuralIsAll(Slot))
    {
        for (const SChannelInfo& Each : Channels)
            Call(Each.m_iObjectTypeId);
        return;
    }
    const INT Found = FindNamed(Channels, Slot);
    if (Found != INDEX_NONE)
        Call(Channels(Found).m_iObjectTypeId);
}

// Sets no pause flag and records no time, so delayed plays and mixes for this actor still fire
// when due; only the sounds on its object are paused.
void UHuralAudioSubsystem::PauseSoundActor(AActor* Actor, FString Slot)
{
    if (!m_bInitialized)
        return;
    ForActorChannels(m_aChannels, Slot,
                     [Actor](void* Type) { HM_fn_vPauseSoundObject(Actor, Type, 0.f, SND_E_FADE_LINEAR); });
}

// With no pause length kept for an actor, resuming lengthens no queued record's wait.
void UHuralAudioSubsystem::ResumeSoundActor(AActor* Actor, FString Slot)
{
    if (!m_bInitialized)
        return;
    ForActorChannels(m_aChannels, Slot,
                     [Actor](void* Type) { HM_fn_vResumeSoundObject(Actor, Type, 0.f, SND_E_FADE_LINEAR); });
}
