/*=============================================================================
    SoundSet.cpp: sound sets and behaviours: lookup through the father
    chain, playing and stopping each kind, mixes and their return, and the
    stored form with its licensee-version ladder.
=============================================================================*/
#include "Actor.h"
#include "EngineSubsystems.h"
#include "Sound.h"
#include "SoundLayouts.h"
#include "StoredLayout.h"
#include "SoundSet.h"

// Turns a numbered sound request into calls on the audio subsystem, and loads and saves the
// objects that describe it. A set looks the number up in its own array, then in its fathers, and
// hands the behaviour it finds the actor, position, particle or remote. The behaviour branches on
// its Type: it plays one event, forwards to the members of a group, changes volumes, or registers
// a random effect. Play and stop requests go through the shared AudioSystem pointer and do nothing
// while it is null. The stored form follows the licensee version of the archive, so fields must be
// read in exactly the order they were written.
IMPLEMENT_CLASS(USoundBehavior)
IMPLEMENT_CLASS(USoundSet)

UAudioSubsystem* USoundBehavior::AudioSystem = nullptr;
UAudioSubsystem* USoundSet::AudioSystem = nullptr;

// The position in this table is the behaviour's number, so "Fire" is 2 and "StopFire" is 3.
// Reordering entries would change the number given to behaviours from packages that stored only a
// name, and a corrected spelling would no longer match the stored text.
const char* const USoundBehavior::C_axSoudBehaviorNames[SOUND_BEHAVIOR_NAMES] = {
    "Ambient", "StopAmbient", "Fire", "StopFire", "Shells", "Reload", "Activate", "Desactivate", "Impact",
    "LastImpact", "Damage", "Brake", "Death", "Open", "Close", "Move", "StopMove", "Run", "StopRun", "Jump",
    "FreezeIn", "FreezeOut", "FreezeLock",
};

// Licensee versions at which the stored behaviour changed.
enum
{
    LVER_BehaviorIdent      = 57,   // number and SSP number stored; kinds keep their own fields
    LVER_BehaviorChannelName = 69,  // the channel by name
    // From here on a behaviour of the Mix kind stores its MixBehavior record; before it, only the
    // kind itself is stored.
    LVER_BehaviorMix        = 70,
    LVER_BehaviorAmbient    = 87,
    LVER_BehaviorDelay      = 89,
    LVER_BehaviorRandomDelay = 97,
    LVER_BehaviorNoSpace    = 99,
    LVER_MixResetVol        = 100,
    // This one is compared with Ar.Ver(), the engine version, while the values above are compared
    // with Ar.LicenseeVer(). The two counters are separate and must not be mixed.
    VER_BehaviorChannel     = 140,  // packages older than this have no channel number
};

// The channels of packages that stored a number.
static const char* const OldChannelNames[] = { "Music", "Voice", "SFX", "Ambient", "Menu" };

// A groups and father chain that loop back stop here: deeper than any real content.
static const INT MaxNesting = 64;

// Scales a random fraction onto the range: Min 1, Max 3 and a fraction of 0.5 give 2. Equal bounds
// give that bound.
static FLOAT RandomBetween(FLOAT Min, FLOAT Max)
{
    return Min + appFrand() * (Max - Min);
}

/*-----------------------------------------------------------------------------
    Stored form.
-----------------------------------------------------------------------------*/

// An enumeration stored as a compact index.
// A stored kind outside the enumeration's Count values is the loader's error
// and reads as the first kind.
template<class TEnum> static void SerializeIndexEnum(FArchive& Ar, TEnum& Value, INT Count)
{
    // The value passes through a local INT because the compact index is read into and written from
    // an INT, whatever the size of the enumeration.
    INT Stored = (INT)Value;
    Ar << AR_INDEX(Stored);
    // Count is exclusive. The check comes before the cast, so no out-of-range value reaches the
    // switches and comparisons that use the enumeration.
    if (Stored < 0 || Stored >= Count)
    {
        Ar.SetError();
        Stored = 0;
    }
    Value = (TEnum)Stored;
}

// The order of these statements is the stored layout. A new field needs its own version test at
// the end, as bResetVol has, or older packages would be read out of step.
FArchive& operator<<(FArchive& Ar, MixBehavior& M)
{
    SerializeIndexEnum(Ar, M.MixType, EMix_Max);
    SerializeIndexEnum(Ar, M.SlotType, ESlot_Max);
    Ar << M.bUseRelativeVol << M.PlayFade;
    // The last fade type is itself valid, so one is added to turn it into an exclusive count.
    SerializeIndexEnum(Ar, M.PlayFadeType, FADE_INV_SCURVE_5_75 + 1);
    Ar << M.StopFade;
    SerializeIndexEnum(Ar, M.StopFadeType, FADE_INV_SCURVE_5_75 + 1);
    Ar << M.Duration << M.Volume << M.Slot;
    SerializeObjectRef(Ar, M.Actor);
    if (Ar.LicenseeVer() >= LVER_MixResetVol)
        Ar << M.bResetVol;
    else if (Ar.IsLoading())
        M.bResetVol = 0;
    return Ar;
}

USoundBehavior::USoundBehavior()
:   SSPNumber(0)
,   m_iIdentValue(-1)
,   IdentName("NoName")
,   Type(EBehavior_Event)
,   SoundEvent(nullptr)
,   iChannel(0)
,   m_fDelayMin(0.f)
,   m_fDelayMax(0.f)
,   m_bNoSpace(0)
,   m_bHP(0)
,   m_bIsAmbient(0)
,   m_fDelay(0.f)
,   m_bIsStoppable(1)
,   m_bRandomDelay(0)
,   m_pRandomFX(nullptr)
{
}

// Compares without regard to case, so "fire" also gives 2. A name outside the table, such as the
// default "NoName", gives -1.
INT USoundBehavior::iGetIdFromName(const FString& Name)
{
    for (INT i = 0; i < SOUND_BEHAVIOR_NAMES; i++)
        if (appStricmp(*Name, C_axSoudBehaviorNames[i]) == 0)
            return i;
    return -1;
}

// Translates an old channel number to its name: 2 becomes "SFX". A number outside the table, such
// as -1 or 5, leaves the string as it was.
static void ChannelFromNumber(FString& Channel, INT Number)
{
    if (Number >= 0 && Number < (INT)ARRAY_COUNT(OldChannelNames))
        Channel = OldChannelNames[Number];
}

// What each kind stores after its type, by the era of the package.
void USoundBehavior::SerializeKindFields(FArchive& Ar)
{
    // There are three eras. Below 57 every kind stores the same event, channel number and group;
    // from 57 to 68 an event stores a channel number; from 69 on events and random effects store
    // the channel name. The playing code passes only m_strChannel, so loading a number must also
    // fill in the name.
    const INT L = Ar.LicenseeVer();
    if (L < LVER_BehaviorIdent)
    {
        SerializeObjectRef(Ar, SoundEvent);
        // The engine version decides whether a number is present at all. A package with version
        // 139 has none, so iChannel becomes 0 and the channel name "Music".
        if (Ar.Ver() >= VER_BehaviorChannel)
            Ar << iChannel;
        else if (Ar.IsLoading())
            iChannel = 0;
        Ar << BehaviorGroup;
        if (Ar.IsLoading())
            ChannelFromNumber(m_strChannel, iChannel);
        return;
    }
    const UBOOL bLoading = Ar.IsLoading();
    const UBOOL bByName = L >= LVER_BehaviorChannelName;
    // A random effect stored with versions 57 to 68 matches none of these branches and reads no
    // fields here.
    if (Type == EBehavior_Event || (bByName && Type == EBehavior_RandomFX))
    {
        SerializeObjectRef(Ar, SoundEvent);
        if (bByName)
            Ar << m_strChannel;
        else
            Ar << iChannel;
        if (bLoading && !bByName)
            ChannelFromNumber(m_strChannel, iChannel);
        // Fields that this kind does not store are cleared on loading, so the object keeps nothing
        // from an earlier state. Saving leaves them alone.
        if (bLoading)
            BehaviorGroup.Empty();
    }
    else if (Type == EBehavior_Group)
    {
        Ar << BehaviorGroup;
        if (bLoading)
        {
            SoundEvent = nullptr;
            if (bByName)
                m_strChannel = FString();
            else
                iChannel = -1;
        }
    }
    else if (Type == EBehavior_Mix && bLoading)
    {
        BehaviorGroup.Empty();
        SoundEvent = nullptr;
        if (bByName)
            m_strChannel = FString();
        else
            iChannel = -1;
    }
}

// Type must be serialized before SerializeKindFields, which chooses what to read by it, and before
// the test for the Mix record.
void USoundBehavior::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    Ar << IdentName;
    const INT L = Ar.LicenseeVer();
    if (L >= LVER_BehaviorIdent)
        Ar << m_iIdentValue << SSPNumber;
    else if (Ar.IsLoading())
    {
        // Old packages carry only the name, so the number that sets search by is derived from it
        // here.
        m_iIdentValue = iGetIdFromName(IdentName);
        SSPNumber = 0;
    }
    SerializeIndexEnum(Ar, Type, EBehavior_Max);
    SerializeKindFields(Ar);
    if (L >= LVER_BehaviorMix && Type == EBehavior_Mix)
        Ar << Mix;
    if (L >= LVER_BehaviorAmbient)
        Ar << m_bIsAmbient;
    else if (Ar.IsLoading())
        m_bIsAmbient = 0;
    // The three tests from here on have no loading branch: an older package leaves these fields as
    // they were constructed, which means stoppable, with no delay and no random delay.
    if (L >= LVER_BehaviorDelay)
        Ar << m_bIsStoppable << m_fDelay;
    if (L >= LVER_BehaviorRandomDelay)
        Ar << m_fDelayMin << m_fDelayMax << m_bRandomDelay;
    if (L >= LVER_BehaviorNoSpace)
        Ar << m_bNoSpace << m_bHP;
}

void USoundBehavior::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Sound.Behaviors");
    UObject::CountMem(Count);
    // Counts string lengths and the group's own records. The behaviours a group points to are not
    // added, since each is an object with its own count.
    Count.Add(IdentName.Len() + m_strChannel.Len() + Mix.Slot.Len());
    Count.Add((size_t)BehaviorGroup.Num() * sizeof(DelayedBehavior));
    Count.Add(4 * 16);                  // the plain fields, as the console counts them
    Count.EndUObject(false);
}

// The father is stored as an object reference and the behaviours as an array, both at every
// version; only SSPNumber depends on the version.
void USoundSet::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    SerializeObjectRef(Ar, SoundSetFather);
    Ar << ArrayBehavior;
    if (Ar.LicenseeVer() >= LVER_BehaviorIdent)
        Ar << SSPNumber;
    else if (Ar.IsLoading())
        SSPNumber = 0;
}

void USoundSet::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Sound.Behaviors");
    UObject::CountMem(Count);
    // Only the pointers are counted here; the behaviours report themselves under the same heading.
    Count.Add((size_t)ArrayBehavior.Num() * sizeof(USoundBehavior*));
    Count.Add(4 * 2);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    Behaviours.
-----------------------------------------------------------------------------*/

// Groups nest; one that contains itself ends at this depth.
static INT GGroupDepth = 0;

// Counts the group calls now in progress through construction and destruction, so every return
// path lowers the counter again. Playing and stopping share the counter. With MaxNesting at 64,
// the 64th nested group still runs and the 65th returns at once.
struct FGroupDepth
{
    FGroupDepth() { GGroupDepth++; }
    ~FGroupDepth() { GGroupDepth--; }
    UBOOL TooDeep() const { return GGroupDepth > MaxNesting; }
};

// Returns the subsystem's result only for a plain event. Groups, mixes and random effects return
// 0, and -1 means there was no subsystem or no event, or that the sound went to the remotes.
INT USoundBehavior::Play(AActor* Actor, FLOAT Delay, FLOAT Fade, BYTE FadeType)
{
    UAudioSubsystem* const Audio = AudioSystem;
    if (!Audio)
        return -1;
    // Clearing the actor before the switch also affects a group's members, which receive the null
    // actor in turn.
    if (m_bNoSpace)
        Actor = nullptr;
    switch (Type)
    {
    case EBehavior_Event:
        if (!SoundEvent)
            return -1;
        // Sends the event to remotes 0 to 3 and leaves before the ambient, delay and fade
        // handling, none of which applies to this path.
        if (m_bHP)
        {
            for (INT Remote = 0; Remote < 4; Remote++)
                Audio->PlaySoundRemote(SoundEvent, Remote);
            return -1;
        }
        if (m_bIsAmbient)
            Audio->AddBreakAmbient(Actor, SoundEvent, m_strChannel);
        // The drawn delay overwrites m_fDelay and is then added to the caller's: a Delay of 1 with
        // a draw of 0.5 starts the sound at 1.5.
        if (m_bRandomDelay)
            m_fDelay = RandomBetween(m_fDelayMin, m_fDelayMax);
        return Audio->PlaySound(Actor, SoundEvent, m_strChannel, Delay + m_fDelay, Fade, FadeType, m_bIsStoppable);
    case EBehavior_Group:
    {
        const FGroupDepth Depth;
        if (Depth.TooDeep())
            return 0;
        for (DelayedBehavior& Member : BehaviorGroup)
        {
            if (!Member.Behavior)
                continue;
            // The draw is written into the member record, so each play of the group replaces the
            // previous Delay.
            if (Member.bIsRandomDelay)
                Member.Delay = RandomBetween(Member.MinDelay, Member.MaxDelay);
            Member.Behavior->Play(Actor, Member.Delay, Fade, FadeType);
        }
        return 0;
    }
    case EBehavior_Mix:
        PlayMix(Delay);
        return 0;
    case EBehavior_RandomFX:
        if (!SoundEvent)
            return -1;
        // The returned record is kept because StopBehavior needs it to end the effect.
        m_pRandomFX = Audio->AddRandomFX(Actor, SoundEvent, m_fDelayMin, m_fDelayMax, m_strChannel);
        return 0;
    default:
        return -1;
    }
}

// Follows the same branches as Play, with a world position in place of the actor. Groups pass the
// position to their members, while mixes ignore it.
INT USoundBehavior::PlayOnPosition(FVector Position, FLOAT Fade, BYTE FadeType, FLOAT Delay)
{
    UAudioSubsystem* const Audio = AudioSystem;
    if (!Audio)
        return -1;
    switch (Type)
    {
    case EBehavior_Event:
        if (!SoundEvent)
            return -1;
        if (m_bRandomDelay)
            m_fDelay = RandomBetween(m_fDelayMin, m_fDelayMax);
        return Audio->PlaySoundOnPosition(Position, SoundEvent, m_strChannel, Fade, FadeType, Delay + m_fDelay);
    case EBehavior_Group:
    {
        const FGroupDepth Depth;
        if (Depth.TooDeep())
            return 0;
        for (DelayedBehavior& Member : BehaviorGroup)
        {
            if (!Member.Behavior)
                continue;
            if (Member.bIsRandomDelay)
                Member.Delay = RandomBetween(Member.MinDelay, Member.MaxDelay);
            Member.Behavior->PlayOnPosition(Position, Fade, FadeType, Member.Delay);
        }
        return 0;
    }
    case EBehavior_Mix:
        PlayMix(0.f);
        return 0;
    case EBehavior_RandomFX:
        if (!SoundEvent)
            return -1;
        // AddRandomFX takes an actor and no position, so a null actor is passed here.
        m_pRandomFX = Audio->AddRandomFX(nullptr, SoundEvent, m_fDelayMin, m_fDelayMax, m_strChannel);
        return 0;
    default:
        return -1;
    }
}

// The particle version carries no delays: neither the event's own delay nor the members' delays
// are used.
INT USoundBehavior::PlayOnParticle(FParticleHandle* Particle, FLOAT Fade, BYTE FadeType)
{
    UAudioSubsystem* const Audio = AudioSystem;
    if (!Audio)
        return -1;
    switch (Type)
    {
    case EBehavior_Event:
        return SoundEvent ? Audio->PlaySoundOnParticle(Particle, SoundEvent, m_strChannel, Fade, FadeType) : -1;
    case EBehavior_Group:
    {
        const FGroupDepth Depth;
        if (Depth.TooDeep())
            return 0;
        for (DelayedBehavior& Member : BehaviorGroup)
            if (Member.Behavior)
                Member.Behavior->PlayOnParticle(Particle, Fade, FadeType);
        return 0;
    }
    case EBehavior_Mix:
        PlayMix(0.f);
        return 0;
    case EBehavior_RandomFX:
        if (!SoundEvent)
            return -1;
        m_pRandomFX = Audio->AddRandomFX(nullptr, SoundEvent, m_fDelayMin, m_fDelayMax, m_strChannel);
        return 0;
    default:
        return -1;
    }
}

// Only a behaviour of the event kind plays on a single remote; groups are not searched for events.
// Here 0, not -1, is returned when nothing is played.
INT USoundBehavior::PlayOnWiimote(INT Remote)
{
    if (!AudioSystem || Type != EBehavior_Event || !SoundEvent)
        return 0;
    return AudioSystem->PlaySoundRemote(SoundEvent, Remote);
}

// Mixes have no branch here: their way back was already scheduled when they were played. Groups
// pass the stop, with the same fade, to each member.
void USoundBehavior::StopBehavior(FLOAT Fade, BYTE FadeType)
{
    UAudioSubsystem* const Audio = AudioSystem;
    if (!Audio)
        return;
    if (Type == EBehavior_Event && SoundEvent)
        Audio->StopSound(SoundEvent, Fade, FadeType);
    else if (Type == EBehavior_RandomFX && SoundEvent)
    {
        Audio->StopRandomFX(m_pRandomFX);
        m_pRandomFX = nullptr;          // the record is gone: never hand it back twice
    }
    else if (Type == EBehavior_Group)
    {
        const FGroupDepth Depth;
        if (Depth.TooDeep())
            return;
        for (DelayedBehavior& Member : BehaviorGroup)
            if (Member.Behavior)
                Member.Behavior->StopBehavior(Fade, FadeType);
    }
}

/*-----------------------------------------------------------------------------
    Mixes: a change now (after the delay), and the way back after Duration.
-----------------------------------------------------------------------------*/

// Lines and channels mix by the same steps; only channels take the fades.
struct FLineMix
{
    // MixLevels calls this type and FChannelMix through the same member names and argument order,
    // so a change to one signature must be made in both. The unnamed parameters are the fades,
    // which lines do not use.
    UAudioSubsystem& Audio;
    void SaveAll(TMap<FString, FLOAT>& Saved) { Audio.GetAllVolumeLineValue(Saved); }
    FLOAT Get(const FString& Slot) { return Audio.GetVolumeLineValue(Slot); }
    void Reset(ESlot_Type Which, const FString& Slot)
    {
        if (Which == ESlot_All)
            Audio.ResetAllVolumeLines();
        else if (Which == ESlot_AllButOne)
            Audio.ResetAllVolumeLinesButOne(Slot);
        else
            Audio.ResetVolumeLine(Slot);
    }
    void Set(const FString& Slot, FLOAT V, INT bRel, FLOAT, ESoundFadeType, FLOAT Delay)
    {
        Audio.SetVolumeLineValue(Slot, V, bRel, Delay);
    }
    void SetAllBut(const FString& Slot, FLOAT V, INT bRel, FLOAT, ESoundFadeType, FLOAT Delay)
    {
        Audio.SetAllVolumeLineValueBut(Slot, V, bRel, Delay);
    }
};

// The channel counterpart of FLineMix. It passes the fades on and puts the arguments in the order
// the channel calls expect.
struct FChannelMix
{
    UAudioSubsystem& Audio;
    void SaveAll(TMap<FString, FLOAT>& Saved) { Audio.GetAllChannelVolume(Saved); }
    FLOAT Get(const FString& Slot) { return Audio.GetChannelVolume(Slot); }
    void Reset(ESlot_Type Which, const FString& Slot)
    {
        if (Which == ESlot_All)
            Audio.ResetAllChannelsVolume();
        else if (Which == ESlot_AllButOne)
            Audio.ResetAllChannelsVolumeButOne(Slot);
        else
            Audio.ResetChannelVolume(Slot);
    }
    void Set(const FString& Slot, FLOAT V, INT bRel, FLOAT Fade, ESoundFadeType FadeType, FLOAT Delay)
    {
        Audio.SetChannelVolume(Slot, V, Fade, FadeType, bRel, Delay);
    }
    void SetAllBut(const FString& Slot, FLOAT V, INT bRel, FLOAT Fade, ESoundFadeType FadeType, FLOAT Delay)
    {
        Audio.SetAllChannelVolumeBut(Slot, V, Fade, FadeType, bRel, Delay);
    }
};

// Hands both the change and the return to the subsystem at once, with different delays; nothing
// here waits. With Delay 2 and Duration 5 the change is due after 2 and the return after 7. A
// Duration of zero or less makes the change permanent.
template<class TOps> static void MixLevels(TOps Ops, MixBehavior& M, FLOAT Delay)
{
    const FLOAT V = M.Volume, Back = M.Duration + Delay;
    const INT bRel = M.bUseRelativeVol != 0;
    const UBOOL bRestore = M.Duration > 0.f;
    if (M.SlotType == ESlot_One)
    {
        // The old level must be read before the change below. With a level of 0.8 and an absolute
        // Volume of 0.3, the return sets 0.8 again. A relative change needs no reading, since it
        // is undone by applying the negated Volume.
        const FLOAT Before = bRel ? 0.f : Ops.Get(M.Slot);
        if (M.bResetVol)
            Ops.Reset(ESlot_One, M.Slot);
        else
            Ops.Set(M.Slot, V, bRel, M.PlayFade, M.PlayFadeType, Delay);
        if (bRestore)
            Ops.Set(M.Slot, bRel ? -V : Before, bRel, M.StopFade, M.StopFadeType, Back);
        return;
    }
    if (M.SlotType != ESlot_All && M.SlotType != ESlot_AllButOne)
        return;
    const UBOOL bAll = M.SlotType == ESlot_All;
    // This writes into the behaviour's own record, so the slot name stays "All" after the call.
    if (bAll)
        M.Slot = "All";
    // For all slots a single Set on "All" is sent; for all but one, M.Slot names the slot to leave
    // out.
    const auto ChangeMany = [&](FLOAT Volume, FLOAT Fade, ESoundFadeType FadeType, FLOAT When) {
        if (bAll)
            Ops.Set(M.Slot, Volume, bRel, Fade, FadeType, When);
        else
            Ops.SetAllBut(M.Slot, Volume, bRel, Fade, FadeType, When);
    };
    // Filled before any level changes, and only for an absolute change that has to be undone;
    // otherwise it stays empty.
    TMap<FString, FLOAT> Saved;
    if (bRestore && !bRel)
        Ops.SaveAll(Saved);
    if (M.bResetVol)
        Ops.Reset(M.SlotType, M.Slot);
    else
        ChangeMany(V, M.PlayFade, M.PlayFadeType, Delay);
    if (!bRestore)
        return;
    if (bRel)
    {
        // One negated change undoes a relative mix for the whole selection, so no saved levels are
        // needed.
        ChangeMany(-V, M.StopFade, M.StopFadeType, Back);
        return;
    }
    // Slots may have had different levels, so each is set back to its own. When one slot is
    // excluded it is skipped here as well, by a comparison that ignores case.
    for (TMap<FString, FLOAT>::TIterator It(Saved); It; ++It)
        if (bAll || appStricmp(*It.Key(), *M.Slot) != 0)
            Ops.Set(It.Key(), It.Value(), 0, M.StopFade, M.StopFadeType, Back);
}

// An actor's change covers the slot "All" for all-but-one: the saved
// slots other than the excluded one are set back afterwards.
static void MixActor(UAudioSubsystem& Audio, MixBehavior& M, FLOAT Delay)
{
    // Actor mixes are absolute only: a relative one, or one without an actor, changes nothing.
    AActor* const Actor = M.Actor;
    if (!Actor || M.bUseRelativeVol)
        return;
    const FLOAT Back = M.Duration + Delay;
    const UBOOL bRestore = M.Duration > 0.f;
    if (M.SlotType == ESlot_All || M.SlotType == ESlot_One)
    {
        if (M.SlotType == ESlot_All)
            M.Slot = "All";
        // One slot is read back from the subsystem, while "All" takes the actor's own
        // ActorSoundVol. Both must be read before the change below.
        const FLOAT Before = M.SlotType == ESlot_One ? Audio.GetActorSoundVolume(Actor, M.Slot)
                                                     : (bRestore ? Actor->ActorSoundVol : 0.f);
        Audio.ChangeActorSoundVolume(Actor, M.Volume, M.Slot, M.PlayFade, M.PlayFadeType, Delay);
        if (bRestore)
            Audio.ChangeActorSoundVolume(Actor, Before, M.Slot, M.StopFade, M.StopFadeType, Back);
        return;
    }
    if (M.SlotType != ESlot_AllButOne)
        return;
    // Stays empty when there is no Duration, so the loop at the end then sets nothing back.
    TMap<FString, FLOAT> Saved;
    if (bRestore)
        Audio.GetActorAllSoundVolume(Actor, Saved);
    Audio.ChangeActorSoundVolume(Actor, M.Volume, "All", M.PlayFade, M.PlayFadeType, Delay);
    for (TMap<FString, FLOAT>::TIterator It(Saved); It; ++It)
        if (appStricmp(*It.Key(), *M.Slot) != 0)
            Audio.ChangeActorSoundVolume(Actor, It.Value(), It.Key(), M.StopFade, M.StopFadeType, Back);
}

// Chooses the target by MixType. Lines and channels share MixLevels through their adapter types,
// each of which holds only a reference to the subsystem and is cheap to pass by value.
void USoundBehavior::PlayMix(FLOAT Delay)
{
    if (!AudioSystem)
        return;
    if (Mix.MixType == EMix_VolumeLine)
        MixLevels(FLineMix{ *AudioSystem }, Mix, Delay);
    else if (Mix.MixType == EMix_Channel)
        MixLevels(FChannelMix{ *AudioSystem }, Mix, Delay);
    else if (Mix.MixType == EMix_Actor)
        MixActor(*AudioSystem, Mix, Delay);
}

/*-----------------------------------------------------------------------------
    Sets.
-----------------------------------------------------------------------------*/

USoundBehavior* USoundSet::GetBehaviorFromPredefinedName(INT Number)
{
    // Null entries are skipped, and if two behaviours have the same number the first in the array
    // wins.
    for (USoundBehavior* const Behavior : ArrayBehavior)
        if (Behavior && Behavior->m_iIdentValue == Number)
            return Behavior;
    return nullptr;
}

// The set's own behaviours override inherited ones, and the nearest father wins. bOwn tells the
// caller which case applied; it is also 0 when nothing is found.
USoundBehavior* USoundSet::FindBehavior(INT Number, UBOOL& bOwn)
{
    bOwn = 1;
    if (USoundBehavior* const Own = GetBehaviorFromPredefinedName(Number))
        return Own;
    bOwn = 0;
    INT Steps = 0;
    // Stops when the chain returns to this set. A loop among the fathers that bypasses this set is
    // ended by the step count, after at most 64 fathers.
    for (USoundSet* Father = SoundSetFather; Father && Father != this && Steps < MaxNesting;
         Father = Father->SoundSetFather, Steps++)
        if (USoundBehavior* const Inherited = Father->GetBehaviorFromPredefinedName(Number))
            return Inherited;
    return nullptr;
}

// An inherited behaviour is played, but its result is replaced by -1. A caller therefore cannot
// take -1 to mean that nothing was played.
INT USoundSet::PlayBehavior(AActor* Actor, INT Number, FLOAT Fade, BYTE FadeType)
{
    UBOOL bOwn = 0;
    USoundBehavior* const Behavior = FindBehavior(Number, bOwn);
    if (!Behavior)
        return -1;
    const INT Result = Behavior->Play(Actor, 0.f, Fade, FadeType);
    return bOwn ? Result : -1;
}

INT USoundSet::PlayBehaviorOnPosition(FVector Position, INT Number, FLOAT Fade, BYTE FadeType)
{
    UBOOL bOwn = 0;
    USoundBehavior* const Behavior = FindBehavior(Number, bOwn);
    if (!Behavior)
        return -1;
    // The trailing 0 is the starting delay; an event still adds its own delay to it.
    const INT Result = Behavior->PlayOnPosition(Position, Fade, FadeType, 0.f);
    return bOwn ? Result : -1;
}

INT USoundSet::PlayBehaviorOnParticle(FParticleHandle* Particle, INT Number, FLOAT Fade, BYTE FadeType)
{
    UBOOL bOwn = 0;
    USoundBehavior* const Behavior = FindBehavior(Number, bOwn);
    if (!Behavior)
        return -1;
    const INT Result = Behavior->PlayOnParticle(Particle, Fade, FadeType);
    return bOwn ? Result : -1;
}

INT USoundSet::PlayBehaviorOnWiimote(INT Number, INT Remote)
{
    UBOOL bOwn = 0;
    USoundBehavior* const Behavior = FindBehavior(Number, bOwn);
    if (!Behavior)
        return -1;
    // A behaviour of the set's own that is not a playable event gives 0 here, while a number that
    // is not found gives -1.
    const INT Result = Behavior->PlayOnWiimote(Remote);
    return bOwn ? Result : -1;
}

// Uses the same lookup as playing, so an inherited sound can be stopped through the set that
// started it. The behaviour object belongs to the father and is shared by the sets that inherit
// it.
void USoundSet::StopBehavior(INT Number, FLOAT Fade, BYTE FadeType)
{
    UBOOL bOwn = 0;
    if (USoundBehavior* const Behavior = FindBehavior(Number, bOwn))
        Behavior->StopBehavior(Fade, FadeType);
}
