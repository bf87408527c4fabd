/*=============================================================================
    HuralAudioAmbience.cpp: the zones' ambiences, streamed ambiences, the
    music manager's themes and fight timer, and what a checkpoint keeps.

    A map's ambient actors and the break ambiences (sounds an ambient
    behaviour played) are listed per zone-sound entry of the level, in the
    default zone's lists, or in lists that ignore zones when their channel
    does. The update launches, fades and stops them from the zones near the
    listeners. The lists hold plain actor pointers: an actor leaves them
    when it dies, and the lists are emptied with the map.
=============================================================================*/
#include "HuralAudioPrivate.h"

#include <cmath>

// A null set counts as having no behaviour, so callers may pass a manager's set untested.
static UBOOL HasBehavior(USoundSet* Set, INT Number)
{
    return Set && Set->GetBehaviorFromPredefinedName(Number);
}

// The zone-sound index of an actor's zone in the level's model; INDEX_NONE without one.
static INT ZoneSoundIndexOfActor(ULevel* Level, const AActor* Actor)
{
    // The zone-to-entry mapping lives in the level's model, so a level whose model is not there
    // yet gives INDEX_NONE instead of a dereference.
    return Level && Level->ModelChecks ? Level->ModelChecks->ZoneSoundIndex(Actor->Region.ZoneNumber) : INDEX_NONE;
}

// Finds the info that governs an entry: the entry's own actor when it is a zone-sound info, else
// the level's default one. An index outside the table gives null, not the default, so a caller can
// tell a bad index from a zone without settings.
AZoneSoundInfo* UHuralAudioSubsystem::ZoneSoundInfoOf(ULevel* Level, INT Index)
{
    if (!Level || Index < 0 || Index >= Level->ZonesSoundTable.Num())
        return nullptr;
    if (AZoneSoundInfo* const Own = Cast<AZoneSoundInfo>(Level->ZonesSoundTable(Index).ZoneSoundActor))
        return Own;
    return Level->GetZoneSoundInfo();
}

/*-----------------------------------------------------------------------------
    The lists.
-----------------------------------------------------------------------------*/

static void DeleteRecords(TArray<UBreakAmbient*>& Records)
{
    // The lists own their break records, so each record is deleted before the array forgets its
    // pointer. Actor lists own nothing and are simply emptied.
    for (UBreakAmbient* const Record : Records)
        delete Record;
    Records.Empty();
}

// Returns the lists to their state before GetAllAmbientActors. The per-entry break records have to
// go before m_aBreakAmbient itself is emptied, or their memory would be lost. Clearing
// m_bInitAmbientArrays last makes launches, volume changes and removals do nothing until the lists
// are rebuilt.
void UHuralAudioSubsystem::EmptyAmbientLists()
{
    for (TArray<UBreakAmbient*>& Entry : m_aBreakAmbient)
        DeleteRecords(Entry);
    DeleteRecords(m_aDefaultBreakAmbient);
    DeleteRecords(m_aWithoutZisBreakAmbient);
    m_aBreakAmbient.Empty();
    m_aAmbientActors.Empty();
    m_aDefaultAmbientActors.Empty();
    m_aWithoutZisAmbientActors.Empty();
    m_bInitAmbientArrays = 0;
}

// Zoned: a zone-sound index other than 0 whose entry has an info of its own.
INT UHuralAudioSubsystem::AmbientEntryOf(AActor* Actor) const
{
    const INT Index = ZoneSoundIndexOfActor(m_Level, Actor);
    // The order of the tests matters: without a level the index is INDEX_NONE, so the first test
    // returns before m_Level is dereferenced. The bound is the size of the built lists, so before
    // GetAllAmbientActors has run every actor falls to the default list.
    if (Index <= 0 || Index >= m_aAmbientActors.Num() || !m_Level->ZonesSoundTable(Index).ZoneSoundActor)
        return INDEX_NONE;
    return Index;
}

// Entry must be INDEX_NONE or a valid index of m_aAmbientActors, as AmbientEntryOf returns. Adding
// uniquely matters because one actor can come here three times, for its ambient sound and for
// behaviours 0 and 1, and a second listing would launch it twice.
void UHuralAudioSubsystem::AddAmbientActor(AActor* Actor, INT Entry)
{
    (Entry == INDEX_NONE ? m_aDefaultAmbientActors : m_aAmbientActors(Entry)).AddUniqueItem(Actor);
}

// The first channel of that name, any case; null when none.
static const SChannelInfo* ChannelNamed(const TArray<SChannelInfo>& Channels, const FString& Name)
{
    for (const SChannelInfo& Channel : Channels)
        if (appStricmp(*Channel.m_sName, *Name) == 0)
            return &Channel;
    return nullptr;
}

// Rebuilds the actor lists from the current level, dropping all break records on the way. Whatever
// sets m_Level has to do so first. Behaviours are looked up but not played here; LaunchAmbient
// does that later.
void UHuralAudioSubsystem::GetAllAmbientActors()
{
    for (INT& Playing : m_IsPlayingZis)
        Playing = 0;
    EmptyAmbientLists();
    // Without a level the lists stay empty and m_bInitAmbientArrays stays 0, so the other methods
    // keep refusing work.
    if (!m_Level)
        return;
    const INT Entries = m_Level->ZonesSoundTable.Num();
    for (INT i = 0; i < Entries; i++)
    {
        // Add gives raw storage, so each inner array is constructed in place before use. Both
        // outer arrays grow together, one element per table entry, which lets one index serve
        // both.
        new (&m_aAmbientActors(m_aAmbientActors.Add())) TArray<AActor*>();
        new (&m_aBreakAmbient(m_aBreakAmbient.Add())) TArray<UBreakAmbient*>();
    }
    for (AActor* const Actor : m_Level->Actors)
    {
        if (!Actor)
            continue;
        const INT Entry = AmbientEntryOf(Actor);
        if (Actor->AmbientSound)
            AddAmbientActor(Actor, Entry);
        // Behaviour 0 starts an ambience and behaviour 1 ends it. Either is enough to list the
        // actor, and each is filed by its own channel: an actor with an ambient sound and a
        // behaviour 0 on a channel that ignores zones ends up both in its zone's list and in the
        // zoneless one.
        for (INT Number = 0; Number <= 1; Number++)
        {
            USoundBehavior* const Behavior =
                Actor->SoundSet ? Actor->SoundSet->GetBehaviorFromPredefinedName(Number) : nullptr;
            if (!Behavior)
                continue;
            const SChannelInfo* const Channel = ChannelNamed(m_aChannels, Behavior->m_strChannel);
            // A channel name that matches no known channel is treated as obeying zones.
            if (Channel && !Channel->m_bUseZIS)
                m_aWithoutZisAmbientActors.AddUniqueItem(Actor);
            else
                AddAmbientActor(Actor, Entry);
        }
    }
    for (TArray<AActor*>& List : m_aAmbientActors)
        List.Shrink();
    m_aDefaultAmbientActors.Shrink();
    m_aWithoutZisAmbientActors.Shrink();
    m_bInitAmbientArrays = 1;
}

// Files a new record under the same rules as GetAllAmbientActors, but without a uniqueness test:
// the same sound played twice on an actor makes two records. The record belongs to its list from
// then on, and RemoveActorAmbient or EmptyAmbientLists deletes it.
void UHuralAudioSubsystem::AddBreakAmbient(AActor* Actor, USound* Sound, FString Channel)
{
    if (!Actor || !Sound)
        return;
    UBreakAmbient* const Record = new UBreakAmbient;
    Record->Actor = Actor;
    Record->SoundEvent = Sound;
    // An empty name leaves the channel the record was constructed with, and the lookup below uses
    // that one.
    if (Channel.Len())
        Record->m_strChannel = Channel;
    const SChannelInfo* const Found = ChannelNamed(m_aChannels, Record->m_strChannel);
    const INT Entry = AmbientEntryOf(Actor);
    if (Found && !Found->m_bUseZIS)
        m_aWithoutZisBreakAmbient.AddItem(Record);
    else if (Entry != INDEX_NONE && Entry < m_aBreakAmbient.Num())
        m_aBreakAmbient(Entry).AddItem(Record);
    else
        m_aDefaultBreakAmbient.AddItem(Record);
}

template<class T> static void RemoveActorFrom(TArray<T*>& Records, AActor* Actor)
{
    // Walking from the end keeps the remaining indices valid while items are removed, and an actor
    // may own several records.
    for (INT i = Records.Num() - 1; i >= 0; i--)
        if (Records(i)->Actor == Actor)
        {
            delete Records(i);
            Records.Remove(i);
        }
}

// Takes an actor out of every list, not just its current zone's, because its zone may have changed
// since it was filed. It must run before the actor's memory goes, as launches and volume changes
// dereference the listed pointers without further checks.
void UHuralAudioSubsystem::RemoveActorAmbient(AActor* Actor)
{
    if (!m_bInitAmbientArrays)
        return;
    m_aWithoutZisAmbientActors.RemoveItem(Actor);
    m_aDefaultAmbientActors.RemoveItem(Actor);
    for (TArray<AActor*>& List : m_aAmbientActors)
        List.RemoveItem(Actor);
    RemoveActorFrom(m_aWithoutZisBreakAmbient, Actor);
    RemoveActorFrom(m_aDefaultBreakAmbient, Actor);
    for (TArray<UBreakAmbient*>& List : m_aBreakAmbient)
        RemoveActorFrom(List, Actor);
}

/*-----------------------------------------------------------------------------
    Launching, fading, stopping.
-----------------------------------------------------------------------------*/

UBOOL UHuralAudioSubsystem::AmbientEntriesOf(AZoneSoundInfo* Info, TArray<INT>& Entries) const
{
    // Info must not be null; the callers test it. The result tells whether the zone is known, not
    // whether it has entries: a valid zone without links returns 1 with an empty array.
    Entries.Empty();
    // Index -1 marks the default zone, whose ambiences sit in the default lists; INDEX_NONE stands
    // for those in Entries.
    if (Info->ZISindex == -1)
    {
        Entries.AddItem(INDEX_NONE);
        return 1;
    }
    // An index below -1 lies outside every table, like one beyond it.
    if (!m_Level || Info->ZISindex < 0 || Info->ZISindex >= m_Level->ZonesSoundTable.Num())
        return 0;
    // The entries come from the linked table alone, so a zone's own index is included when that
    // table names it. Links to the default info, index -1, are skipped. The bound on
    // m_aAmbientActors covers m_aBreakAmbient too, as both have the same length.
    for (AActor* const Linked : m_Level->ZonesSoundTable(Info->ZISindex).LinkedZISTable)
    {
        AZoneSoundInfo* const LinkedInfo = Cast<AZoneSoundInfo>(Linked);
        if (LinkedInfo && LinkedInfo->ZISindex >= 0 && LinkedInfo->ZISindex < m_aAmbientActors.Num())
            Entries.AddItem(LinkedInfo->ZISindex);
    }
    return 1;
}

// The id is kept on the actor because StopAmbient needs it to stop this very instance. The
// behaviour has no such id; it is ended by playing behaviour 1.
void UHuralAudioSubsystem::PlayAmbientActor(AActor* Actor)
{
    if (Actor->AmbientSound)
        Actor->AmbientSoundId = PlaySound(Actor, Actor->AmbientSound, "Ambient", 0.f, 0.f, FADE_LINEAR, 1);
    if (Actor->SoundSet)
        Actor->SoundSet->PlayBehavior(Actor, 0, 0.f, FADE_LINEAR);
}

void UHuralAudioSubsystem::PlayBreakAmbiences(const TArray<UBreakAmbient*>& Records)
{
    // A play may record a new break ambience: walk a copy.
    const TArray<UBreakAmbient*> Walk = Records;
    for (const UBreakAmbient* const Record : Walk)
        if (Record->Actor && Record->SoundEvent)
            PlaySound(Record->Actor, Record->SoundEvent, Record->m_strChannel, 0.f, 0.f, FADE_LINEAR, 1);
}

// Starts the ambiences of a zone's linked entries, or the default lists. With bWithGlobal set it
// first starts the zoneless ambiences, and it also launches a zone already marked as playing;
// otherwise that mark prevents a second start.
void UHuralAudioSubsystem::LaunchAmbient(AActor* ZoneSound, INT bWithGlobal)
{
    AZoneSoundInfo* const Info = Cast<AZoneSoundInfo>(ZoneSound);
    if (!m_bInitAmbientArrays || !Info || (Info->bIsAmbientPlaying && !bWithGlobal))
        return;
    if (bWithGlobal)
    {
        const TArray<AActor*> Global = m_aWithoutZisAmbientActors;
        for (AActor* const Actor : Global)
        {
            if (Actor->SoundSet)
                Actor->SoundSet->PlayBehavior(Actor, 0, 0.f, FADE_LINEAR);
            if (Actor->AmbientSound)
                Actor->AmbientSoundId = PlaySound(Actor, Actor->AmbientSound, "Ambient", 0.f, 0.f, FADE_LINEAR, 1);
        }
        PlayBreakAmbiences(m_aWithoutZisBreakAmbient);
    }
    TArray<INT> Entries;
    // An unknown zone leaves before the mark is set, so a later call can try again.
    if (!AmbientEntriesOf(Info, Entries))
        return;
    for (const INT Entry : Entries)
    {
        const TArray<AActor*> Actors = Entry == INDEX_NONE ? m_aDefaultAmbientActors : m_aAmbientActors(Entry);
        for (AActor* const Actor : Actors)
            PlayAmbientActor(Actor);
        // Copied by PlayBreakAmbiences; the entry's list may grow meanwhile.
        PlayBreakAmbiences(Entry == INDEX_NONE ? m_aDefaultBreakAmbient : m_aBreakAmbient(Entry));
    }
    Info->bIsAmbientPlaying = 1;
}

// Applies a zone's weight as a volume to everything LaunchAmbient started from its entries. The
// zoneless lists are left alone, since their volume does not depend on zones.
void UHuralAudioSubsystem::ChangeVolumeAmbient(AZoneSoundInfo* Info, FLOAT Weight)
{
    if (!m_bInitAmbientArrays || !Info)
        return;
    TArray<INT> Entries;
    if (!AmbientEntriesOf(Info, Entries))
        return;
    // The level is ten times the natural logarithm of the weight: 1 gives 0, 0.5 about -6.9 and
    // 0.1 about -23. Zero and negative weights have no logarithm and take -96. HuralClampVolume
    // has the last word on the range.
    const FLOAT Level = HuralClampVolume(Weight > 0.f ? 10.f * std::log(Weight) : -96.f);
    for (const INT Entry : Entries)
    {
        if (Entry == INDEX_NONE)
        {
            for (AActor* const Actor : m_aDefaultAmbientActors)
                ChangeActorSoundVolume(Actor, Level, "Ambient", 0.001f, FADE_LINEAR, 0.f);
        }
        else
            for (AActor* const Actor : m_aAmbientActors(Entry))
            {
                if (Actor->AmbientSound)
                    ChangeActorSoundVolume(Actor, Level, "Ambient", 0.001f, FADE_LINEAR, 0.f);
                if (Actor->SoundSet)
                    ChangeActorSoundVolume(Actor, Level, "Ambient", 0.001f, FADE_LINEAR, 0.f);
            }
        for (const UBreakAmbient* const Record :
             Entry == INDEX_NONE ? m_aDefaultBreakAmbient : m_aBreakAmbient(Entry))
            if (Record->Actor)
                ChangeActorSoundVolume(Record->Actor, Level, Record->m_strChannel, 0.001f, FADE_LINEAR, 0.f);
    }
}

void UHuralAudioSubsystem::StopAmbient(AActor* ZoneSound)
{
    AZoneSoundInfo* const Info = Cast<AZoneSoundInfo>(ZoneSound);
    if (!Info || !Info->bIsAmbientPlaying)
        return;
    // The mark is cleared below even if the lists are not built or the zone is unknown, so that
    // the zone can be launched again.
    TArray<INT> Entries;
    if (m_bInitAmbientArrays && AmbientEntriesOf(Info, Entries))
        for (const INT Entry : Entries)
        {
            const TArray<AActor*> Actors = Entry == INDEX_NONE ? m_aDefaultAmbientActors : m_aAmbientActors(Entry);
            for (AActor* const Actor : Actors)
            {
                if (Actor->AmbientSound)
                    StopSoundInstance(Actor, Actor->AmbientSoundId, 0.f, FADE_LINEAR);
                if (Actor->SoundSet)
                    Actor->SoundSet->PlayBehavior(Actor, 1, 0.f, FADE_LINEAR);
            }
        }
    Info->bIsAmbientPlaying = 0;
}

/*-----------------------------------------------------------------------------
    Music and streamed ambiences.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::LaunchZik(AActor* ZoneSound)
{
    AZoneSoundInfo* const Info = Cast<AZoneSoundInfo>(ZoneSound);
    AZikManager* const Zik = m_ZikManager;
    // The zone's settings are applied once per change of zone; calls while the listener stays in
    // the same one return here. The checkpoint restore sets SND_LastZone to -2, which equals
    // neither the default zone's -1 nor a table index, so the next call goes through.
    if (!Info || !Zik || Zik->SND_LastZone == Info->ZISindex)
        return;
    Zik->SND_Explo_Theme = Info->ZIS_N_Explo_Theme;
    Zik->SND_Fight_Theme = Info->ZIS_N_Fight_Theme;
    Zik->SND_FirstFight_Theme = Info->ZIS_N_FirstFight_Theme;
    Zik->bAlreadyFightInZIS = 0;
    Zik->SND_Zik_Fight_Time = Info->ZIS_Zik_Fight_Time;
    // A zone may limit its theme change to the first visit, recorded in ChangedZik. The value -2
    // means the zone changes nothing, in which case a fight in progress keeps its flag.
    if (Zik->SoundSet && (!Info->ZIS_Change_Zik_OnlyOnce || !Info->ChangedZik) && Info->ZIS_Change_Zik != -2)
    {
        Zik->SoundSet->PlayBehavior(Zik, Info->ZIS_Change_Zik, 0.f, FADE_LINEAR);
        Zik->bIsFight = 0;
    }
    const INT Stream = Info->ZIS_N_StrAmb;
    const UBOOL bWanted = Stream > 0 && HasBehavior(Zik->StrAmbSoundset, Stream);
    // A wanted stream is not played here but left in NextStrAmb, while the current one fades out.
    // PlayStreamedAmbient plays a stream and deletes that request. If the zone asks for the stream
    // already recorded, nothing is touched and it goes on playing.
    if (bWanted)
    {
        if (Zik->SND_StrAmb != Stream)
        {
            // An earlier request that has not been played yet is replaced, so at most one waits.
            delete NextStrAmb;
            NextStrAmb = new UStrAmb;
            NextStrAmb->Actor = Zik;
            NextStrAmb->SoundSet = Zik->StrAmbSoundset;
            NextStrAmb->SoundIndex = Stream;
            if (IsRequestPlaying(LastStrAmb->Handle, LastStrAmb->Actor, LastStrAmb->Slot, 0))
                StopRequest(LastStrAmb->Actor, LastStrAmb->Handle, m_fStrAmbStopFadeDuration, FADE_LINEAR);
        }
    }
    else if (!(Stream > 0 && !Zik->StrAmbSoundset) && LastStrAmb->IsPlaying)
        StopRequest(LastStrAmb->Actor, LastStrAmb->Handle, m_fStrAmbStopFadeDuration, FADE_LINEAR);
    // Recorded even when the stream was not wanted, so the next zone is compared with what this
    // one asked for.
    Zik->SND_StrAmb = Stream;
    Zik->SND_LastZone = Info->ZISindex;
    Info->ChangedZik = 1;
}

// Plays a streamed ambience and records its request in LastStrAmb, which LaunchZik reads to fade
// it out. Without a set, or with behaviour -1, nothing plays and 0 is returned, but the waiting
// request is dropped all the same.
INT UHuralAudioSubsystem::PlayStreamedAmbient(AActor* Actor, USoundSet* Set, INT Behavior)
{
    LastStrAmb->Actor = Actor;
    INT Id = 0;
    if (Set && Behavior != -1)
    {
        // The channel is kept because IsRequestPlaying is asked with it as well as with the
        // handle.
        if (USoundBehavior* const Found = Set->GetBehaviorFromPredefinedName(Behavior))
            LastStrAmb->Slot = Found->m_strChannel;
        Id = Set->PlayBehavior(Actor, Behavior, 0.f, FADE_LINEAR);
        LastStrAmb->Handle = RequestOfId(Id);
        LastStrAmb->IsPlaying = 1;
        LastStrAmb->SoundIndex = Behavior;
    }
    delete NextStrAmb;
    NextStrAmb = nullptr;
    return Id;
}

// Plays a theme, then notes whether it is fight music. A type other than ZIK_Explo and ZIK_Fight
// leaves the fight flag as it was. A fight theme also restarts the fight timer with the current
// zone's duration.
void UHuralAudioSubsystem::PlayMusic(BYTE MusicType, INT Behavior)
{
    if (!m_ZikManager || !m_ZikManager->SoundSet)
        return;
    m_ZikManager->SoundSet->PlayBehavior(m_ZikManager, Behavior, 0.f, FADE_LINEAR);
    if (MusicType == ZIK_Explo)
        m_ZikManager->bIsFight = 0;
    else if (MusicType == ZIK_Fight)
    {
        m_ZikManager->bIsFight = 1;
        SetLastFightTime(appSeconds(), 0);
    }
}

// Without a manager there is no music: a null actor would reach the audio engine's kills.
void UHuralAudioSubsystem::StopMusic()
{
    if (m_ZikManager)
        StopSoundActor(m_ZikManager, "All");
}

// The music manager with its fight over; null without one.
static AZikManager* EndFight(AZikManager* Zik)
{
    if (Zik)
    {
        Zik->bIsFight = 0;
        Zik->bAlreadyFightInZIS = 0;
    }
    return Zik;
}

void UHuralAudioSubsystem::RebirthMusic()
{
    AZikManager* const Zik = EndFight(m_ZikManager);
    if (!Zik)
        return;
    // The stop comes before the new theme, since it covers the manager's sounds on every channel
    // and would cut that theme too.
    StopSoundActor(Zik, "All");
    if (m_CurrentZIS[0] && m_CurrentZIS[0]->ZIS_Reinit_Zik >= 0 && Zik->SoundSet)
        Zik->SoundSet->PlayBehavior(Zik, m_CurrentZIS[0]->ZIS_Reinit_Zik, 0.f, FADE_LINEAR);
}

void UHuralAudioSubsystem::ZIK_Cac_Off()
{
    AZikManager* const Zik = EndFight(m_ZikManager);
    if (!Zik)
        return;
    AZoneSoundInfo* const Info = m_CurrentZIS[0];
    if (!Info)
        return;
    // The zone chooses what follows the fight: -2 plays behaviour 5 of the CaC set, a number above
    // 0 plays that theme of the normal set, and 0 or -1 plays nothing. The fight flags are cleared
    // in all cases, even without a current zone.
    if (Info->ZIS_Reinit_Zik == -2)
    {
        if (Zik->CaCSoundset)
            Zik->CaCSoundset->PlayBehavior(Zik, 5, 0.f, FADE_LINEAR);
    }
    else if (Zik->SoundSet && Info->ZIS_Reinit_Zik > 0)
        Zik->SoundSet->PlayBehavior(Zik, Info->ZIS_Reinit_Zik, 0.f, FADE_LINEAR);
}

// PausedMusicTime restarts at zero here, so what ResumeMusicChrono subtracts was gathered during
// this pause.
void UHuralAudioSubsystem::PauseMusicChrono()
{
    bMusicChronoPaused = 1;
    LastMusicChronoPausedTime = appSeconds();
    PausedMusicTime = 0.f;
}

void UHuralAudioSubsystem::ResumeMusicChrono()
{
    bMusicChronoPaused = 0;
    // Time already counted in PausedMusicTime is taken off so it is not counted twice: paused at
    // 100 s and resumed at 130 s with 5 s counted gives 25 s.
    MusicChronoPauseDuration = (FLOAT)(appSeconds() - LastMusicChronoPausedTime) - PausedMusicTime;
}

// Restarts the fight timer and forgets its earlier pauses. The time is stored even without a
// manager. An ambush uses the manager's own duration, cut to whole seconds (12.9 becomes 12);
// otherwise the current zone's applies, and without a zone the old duration stays.
void UHuralAudioSubsystem::SetLastFightTime(DOUBLE Time, INT bAmbush)
{
    LastFightTime = Time;
    AZikManager* const Zik = m_ZikManager;
    if (!Zik)
        return;
    Zik->PausedTime = 0.f;
    Zik->bHasBeenPaused = 0;
    Zik->bChronoHasBeenPaused = 0;
    if (bAmbush)
        Zik->SND_Zik_Fight_Time = (INT)Zik->SND_Zik_AmbushFightTime;
    else if (m_CurrentZIS[0])
        Zik->SND_Zik_Fight_Time = m_CurrentZIS[0]->ZIS_Zik_Fight_Time;
}

/*-----------------------------------------------------------------------------
    Checkpoints.
-----------------------------------------------------------------------------*/

void UHuralAudioSubsystem::CacheSoundParametersAtCheckpoint(ALevelInfo* LevelInfo)
{
    // The restore rebuilds everything from the level: nothing to keep.
}

// Makes the sound state look as if no zone had been entered yet, so that the following updates
// launch ambiences and music afresh. m_Level must already be the restored level, because the lists
// are rebuilt from it first.
void UHuralAudioSubsystem::RestoreCachedSoundParametersAtCheckpoint(ALevelInfo* LevelInfo)
{
    GetAllAmbientActors();
    for (INT& Zone : m_CurrentZISindex)
        Zone = -2;
    for (TObjectIterator<AZoneSoundInfo> It; It; ++It)
    {
        // With ChangedZik cleared, a zone that changes the theme on the first visit does so again.
        // With the playing mark cleared, LaunchAmbient no longer takes the zone for one already
        // started.
        It->ChangedZik = 0;
        It->bIsAmbientPlaying = 0;
    }
    TObjectIterator<AZikManager> Found;
    if (Found)
        m_ZikManager = *Found;
    if (!m_ZikManager)
        return;
    m_ZikManager->bIsFight = 0;
    m_ZikManager->SND_LastZone = -2;
    // The value -2 differs from any stream above 0, so a zone's stream is requested again even if
    // it was the last one before the restore.
    m_ZikManager->SND_StrAmb = -2;
}
