/*=============================================================================
    SndRequest.cpp: sound requests: request ids, associations and their
    creation for every event type, the send path, and the kill of an
    association.
=============================================================================*/
#include "AudioPrivate.h"
#include "Snd3D.h"

using namespace SND_Sound3d_PrivateMethods;

// The top-level requests. Children of switch, multi and stop-and-go requests hang from their
// parent instead, so a search of this list alone does not meet them.
FAssociationList SND_Sound3d_PrivateMethods::s_AssociationList = {};
int32_t SND_g_bInitDoneSound = 0;

// Durations are 16.16 fixed point. This value is a marker, tested by exact equality before the
// duration is used as a length.
static const SndReal FADE_DEFAULT = -65536;          // -1.0: the configured default
static const SndReal UNITY = 0x10000;
// Switch and multi-event lists come from banks: one that reaches itself
// again stops here instead of recursing without end.
static const int32_t MAX_EVENT_DEPTH = 16;

/*-----------------------------------------------------------------------------
    Request ids: 1, 2, ... through the negative range to -2, then 1 again.
-----------------------------------------------------------------------------*/

static int32_t gs_lNextSoundHandle = 1;

// Every association takes an id, children included, so the ids returned by successive sends can
// have gaps. -1 is skipped because senders return it for failure.
int32_t GenerateNewSoundHandle()
{
    const int32_t Id = gs_lNextSoundHandle;
    // The addition is unsigned because signed overflow is undefined: 0x7FFFFFFF steps to
    // 0x80000000, the lowest negative id. After -2 the sum is -1, which is replaced by 1, so 0 is
    // skipped as well.
    const int32_t Next = (int32_t)((uint32_t)Id + 1u);
    gs_lNextSoundHandle = Next == -1 ? 1 : Next;
    return Id;
}

void SND_fn_vSetNextSoundHandle(int32_t Next) { gs_lNextSoundHandle = Next; }

/*-----------------------------------------------------------------------------
    Event fields.
-----------------------------------------------------------------------------*/

static bool IsPlayType(uint32_t Type) { return Type == 1 || (Type >= 5 && Type <= 7) || Type == 9; }
static bool IsLoaded(const _SND_tdstBlockEvent* Event) { return Event && Event->IsInitialised(); }

// The type test matters because apRef[0] holds an event, not a resource, in the stop and switch
// types. Those give null here.
_tdstBlockResourceMem* GetResHi(_SND_tdstBlockEvent* Event)
{
    return Event && IsPlayType(Event->Type()) ? (_tdstBlockResourceMem*)Event->apRef[0] : nullptr;
}

// Gives the offsets of the fade-in words, which move with the event type. Offset 0 means that the
// type has no fade, and callers must test for it before reading.
static void FadeFieldsOf(const _SND_tdstBlockEvent* Event, uint32_t* Duration, uint32_t* Curve)
{
    *Duration = *Curve = 0;
    switch (Event->Type())
    {
    case 1: *Duration = 20; *Curve = 24; break;
    case 4: *Duration = 16; *Curve = 20; break;
    case 5: case 6: case 7: case 9: *Duration = 40; *Curve = 44; break;
    default: break;
    }
}

SndReal GetFadeDuration(const _SND_tdstBlockEvent* Event)
{
    uint32_t D, C;
    FadeFieldsOf(Event, &D, &C);
    return D ? (SndReal)Event->Word(D) : 0;
}

// The curve word comes from the bank, so a value outside the enum falls back to linear, as does an
// event with no fade or a zero duration.
_SND_tdeFadeType GetTypeOfFade(const _SND_tdstBlockEvent* Event)
{
    uint32_t D, C;
    FadeFieldsOf(Event, &D, &C);
    if (!D || Event->Word(D) == 0 || Event->Word(C) >= (uint32_t)SND_E_FADE_NB)
        return SND_E_FADE_LINEAR;
    return (_SND_tdeFadeType)Event->Word(C);
}

static _SND_tdeFadeType CurveAt(const _SND_tdstBlockEvent* Event, uint32_t At)
{
    return Event->Word(At) < (uint32_t)SND_E_FADE_NB ? (_SND_tdeFadeType)Event->Word(At) : SND_E_FADE_LINEAR;
}

// Type 9 is a play type but has no pitch range here, so its plays keep unity pitch.
static SndReal PitchRangeOf(const _SND_tdstBlockEvent* Event)
{
    switch (Event->Type())
    {
    case 1: return (SndReal)Event->Word(12);
    case 5: case 6: case 7: return (SndReal)Event->Word(20);
    default: return 0;
    }
}

/*-----------------------------------------------------------------------------
    Associations.
-----------------------------------------------------------------------------*/

static void ClearFade(tdstAssoFade& F) { F = { SND_INVALID_TIMER, 0, 0, SND_E_FADE_LINEAR, 0 }; }

// Returns an association that is in no list yet: the caller must link it or hang it from a parent.
// Event must not be null. Null comes back when the list is full or memory runs out.
ASSOCIATION_DESCRIPTION_* SND_Sound3d_PrivateMethods::AllocAsso(int32_t Channel, void* Object, void* Type, _SND_tdstBlockEvent* Event)
{
    if (s_AssociationList.ulCount >= SND_MAX_ASSOCIATIONS)
    {
        SND_fn_vDisplayError(21, "");
        return nullptr;
    }
    ASSOCIATION_DESCRIPTION_* A = (ASSOCIATION_DESCRIPTION_*)SND_fn_pvMallocSnd(sizeof(ASSOCIATION_DESCRIPTION_));
    if (!A)
        return nullptr;
    // Zero is the empty state for most fields. The timers, the voice and the theme channel use
    // other values for empty, so they are set one by one below.
    memset(A, 0, sizeof(*A));
    A->pEvent = Event;
    A->lChannel = Channel;
    A->pObject = Object;
    A->pType = Type;
    A->lRequestId = GenerateNewSoundHandle();
    A->bMicroLinked = 1;
    A->stPauseFade.hTimer = SND_INVALID_TIMER;
    A->hVoice = -1;
    A->lThemeChannel = -1;
    ClearFade(A->stFadeIn);
    ClearFade(A->stFadeOut);
    switch (Event->Type())
    {
    case 1: case 5: case 6: case 7: case 9:
    {
        A->lKind = ASSO_PLAY;
        const SndReal Range = PitchRangeOf(Event);
        // Shifts the draw to centre it on unity. With a range of 0x2000, a draw of 0 gives 0xE000
        // (0.875) and a draw of 0x2000 gives exactly 1.0. A zero range makes no draw.
        A->rRandomPitch = Range == 0 ? UNITY : UNITY + SND_fn_rGetRandomSnd(2 * Range) - Range;
        A->pResource = GetResHi(Event);
        if (Event->Word(64))
        {
            int32_t Highest = 0;
            A->lThemeChannel = -2;
            // A theme joins the channel of one already playing for the same object and type.
            // Otherwise it takes the channel above the highest in use: with other objects on 1 and
            // 3 it gets 4, and with no themes at all it gets 1. -2 marks a search that found no
            // match.
            for (ASSOCIATION_DESCRIPTION_* Other = s_AssociationList.pHead; Other; Other = Other->pNext)
                if (GetCanalVoiceRecursive(Object, Type, Other, Highest))
                {
                    A->lThemeChannel = Highest;
                    break;
                }
            if (A->lThemeChannel == -2)
                A->lThemeChannel = Highest + 1;
        }
        break;
    }
    case 4:  A->lKind = ASSO_STOPNGO; break;
    case 11: A->lKind = ASSO_SWITCH; A->lSwitchValue = -2; break;
    case 12: A->lKind = ASSO_MULTI; break;
    default: A->lKind = 0; break;
    }
    return A;
}

// Found: Highest holds the channel of the theme already playing there.
bool GetCanalVoiceRecursive(void* Object, void* Type, ASSOCIATION_DESCRIPTION_* A, int32_t& Highest)
{
    switch (A->lKind)
    {
    case ASSO_PLAY:
        // A theme that is fading out does not match, so its successor gets a channel of its own.
        // The old channel still counts towards Highest below, which keeps the two apart.
        if (A->pObject == Object && A->pType == Type && A->pEvent->Word(64) && A->stFadeOut.hTimer == SND_INVALID_TIMER)
        {
            Highest = A->lThemeChannel;
            return true;
        }
        if (A->lThemeChannel != -1 && A->lThemeChannel > Highest)
            Highest = A->lThemeChannel;
        return false;
    case ASSO_SWITCH:
    case ASSO_STOPNGO:
        // pChild can be null, for instance when the chosen event acted at once and left no
        // association.
        return A->pChild && GetCanalVoiceRecursive(Object, Type, A->pChild, Highest);
    case ASSO_MULTI:
        for (ASSOCIATION_DESCRIPTION_* C = A->stChildren.pHead; C; C = C->pNext)
            if (GetCanalVoiceRecursive(Object, Type, C, Highest))
                return true;
        return false;
    default:
        return false;
    }
}

// Walks the top level only, so the id of a child is not found. Callers hold the sound section
// while they use the result.
ASSOCIATION_DESCRIPTION_* SND_Sound3d_PrivateMethods::GetAsso(int32_t Id)
{
    for (ASSOCIATION_DESCRIPTION_* A = s_AssociationList.pHead; A; A = A->pNext)
        if (A->lRequestId == Id)
            return A;
    return nullptr;
}

// A must not be in a list already, since its links are overwritten. pList remembers the owner, so
// unlinking needs no list argument.
void LinkAsso(FAssociationList& List, ASSOCIATION_DESCRIPTION_* A)
{
    A->pNext = nullptr;
    A->pPrev = List.pTail;
    if (List.pTail) List.pTail->pNext = A; else List.pHead = A;
    List.pTail = A;
    A->pList = &List;
    List.ulCount++;
}

void UnlinkAsso(ASSOCIATION_DESCRIPTION_* A)
{
    FAssociationList* List = A->pList;
    // An association hung from pChild or never linked has no list, and unlinking it does nothing.
    // Clearing pList below makes a second call harmless too.
    if (!List)
        return;
    if (A->pPrev) A->pPrev->pNext = A->pNext; else List->pHead = A->pNext;
    if (A->pNext) A->pNext->pPrev = A->pPrev; else List->pTail = A->pPrev;
    A->pNext = A->pPrev = nullptr;
    A->pList = nullptr;
    List->ulCount--;
}

// Right after the first request of the same object and type, else at the tail.
static void InsertTop(ASSOCIATION_DESCRIPTION_* A)
{
    // Only the first match counts, so the newest request lands directly behind the oldest. With
    // X1, Y1, X2 in the list, a new X gives X1, X3, Y1, X2.
    ASSOCIATION_DESCRIPTION_* After = s_AssociationList.pHead;
    while (After && !(After->pObject == A->pObject && After->pType == A->pType))
        After = After->pNext;
    if (!After)
    {
        LinkAsso(s_AssociationList, A);
        return;
    }
    A->pPrev = After;
    // The old successor must be read before After->pNext is overwritten below, or the rest of the
    // list would be lost.
    A->pNext = After->pNext;
    if (A->pNext) A->pNext->pPrev = A; else s_AssociationList.pTail = A;
    After->pNext = A;
    A->pList = &s_AssociationList;
    s_AssociationList.ulCount++;
}

bool SND_fn_bIsSoundRequestPlaying(int32_t Id)
{
    // -1 is what a failed send returns, so it is answered without taking the lock. Events that act
    // at once have an id but no association, and they report false.
    if (Id == -1)
        return false;
    FSndSoundLock Lock;
    return GetAsso(Id) != nullptr;
}

/*-----------------------------------------------------------------------------
    Switch elements: 12 bytes each {event editor id, a word, switch value}.
-----------------------------------------------------------------------------*/

void GetSwitchEventElement(_SND_tdstBlockEvent** Out, _SND_tdstBlockEvent* Switch, int32_t Value)
{
    *Out = (_SND_tdstBlockEvent*)Switch->apRef[0];
    // The event in apRef[0] is the default, kept when no element has the value or the list is
    // null. The first matching element wins. If its event is not loaded the result is null, not
    // the default.
    const uint32_t Count = Switch->ulListCount;
    for (uint32_t I = 0; Switch->pElements && I < Count; I++)
    {
        const uint8_t* Element = Switch->pElements + 12 * I;
        if ((int32_t)SndReadBE32(Element + 8) != Value)
            continue;
        const uint32_t Id = SndReadBE32(Element);
        _SND_tdstBlockEvent* Event = SND_fn_hGetSoundEventHandleFromEditorId(Id);
        if (!IsLoaded(Event))
        {
            SndReportf(8, "SwitchEvent 0x%x trying to play an unloaded sound event 0x%x.", Switch->EditorId(), Id);
            Event = nullptr;
        }
        *Out = Event;
        return;
    }
}

/*-----------------------------------------------------------------------------
    Creation by event type.
-----------------------------------------------------------------------------*/

struct FSend
{
    // The arguments of one send, handed unchanged to every nested event except where a stop-and-go
    // event clears the fade for its start event.
    int32_t Channel;
    void* Object;
    void* Type;
    int32_t Unused;
    // Above 0 it replaces the fade-in of the event, together with its curve; 0 leaves the event's
    // own.
    float fadeIn;
    _SND_tdeFadeType Curve;
    uint32_t startingPart;
    _SND_tdeSynthExcitationType excitation;
    // When set, it is the base of the play record in place of the object's current parameters.
    _SoundParam* Preset;
};

// Returns 1 on success and 0 on failure. Success with a null *Out means that the event acted at
// once and left nothing to track. Declared early because switch, multi and stop-and-go events
// create their elements through it.
static int32_t Create(const FSend& S, _SND_tdstBlockEvent* Event, ASSOCIATION_DESCRIPTION_** Out);

static HURALFXCHAININFO& EffectsOf(void* Type)
{
    // Static because a reference to it is returned. Every type without infos shares this chain.
    static HURALFXCHAININFO None;
    CTypeObjectInfos* Info = SND_fn_pstGetType(Type);
    return Info ? Info->stFx : None;
}

static int32_t CreatePlay(const FSend& S, _SND_tdstBlockEvent* Event, ASSOCIATION_DESCRIPTION_** Out)
{
    _tdstBlockResourceMem* Res = GetResHi(Event);
    if (!Res)
    {
        SndReportf(8, "WARNING: Event 0x%x references an unloaded resource.", Event->EditorId());
        return 0;
    }
    ASSOCIATION_DESCRIPTION_* A = AllocAsso(S.Channel, S.Object, S.Type, Event);
    if (!A)
        return 0;
    SndReal Fade = GetFadeDuration(Event);
    _SND_tdeFadeType Curve = GetTypeOfFade(Event);
    if (S.fadeIn > 0.0f)
    {
        // Converts to 16.16: a fade of 0.5 becomes 32768.
        Fade = SND_fn_rFloatToReal((double)S.fadeIn * 65536.0);
        Curve = S.Curve;
    }
    _SoundParam Record = {};
    if (S.Preset)
        Record = *S.Preset;
    else
    {
        Record.lNbMicros = (int32_t)SND_fn_ulGetNbActiveMicros();
        GetObjectParam(S.Channel, S.Object, S.Type, &Record);
    }
    // Written after either source, so the identity in a preset is replaced by that of this
    // request. GetEventParam follows and works on the completed record.
    Record.pObject = S.Object;
    Record.pObjectType = S.Type;
    Record.lRequestId = A->lRequestId;
    Record.ulEventId = Event->EditorId();
    GetEventParam(A, &Record);
    if (Fade > 0 || Fade == FADE_DEFAULT)
    {
        A->stFadeIn = { SND_fn_hCreateTimer(), Fade, 0, Curve, 0 };
        // The voice must start silent when a fade-in is due; otherwise it would be heard at full
        // volume until the fade is first applied.
        Record.rVolume = SND_VOLUME_SILENCE;
    }
    Record.ulStartingPart = S.startingPart;
    HURALFXCHAININFO& Fx = EffectsOf(S.Type);
    A->hVoice = SND_fn_lPlaySnd(_tduRefRes(Res), A->lThemeChannel, &Record, (int32_t)Event->Word(48), (int32_t)Event->Word(84),
                                &gs_stMLParam, Fx);
    // Done before the handle is tested, so the effect update is reset even when the play fails.
    Fx.ResetEffectUpdate();
    if (A->hVoice == -1)
    {
        KillAsso(A);
        return 0;
    }
    if (A->stFadeIn.hTimer != SND_INVALID_TIMER)
    {
        // A position of 0 is taken as a voice that has not begun. Its timer is paused so that the
        // fade is not used up before there is sound.
        A->stFadeIn.bWaitsForStart = SND_fn_fGetPosSnd(A->hVoice) == 0.0f ? 1 : 0;
        if (A->stFadeIn.bWaitsForStart)
            SND_fn_vPauseTimer(A->stFadeIn.hTimer);
    }
    *Out = A;
    return 1;
}

static int32_t CreateSwitch(const FSend& S, _SND_tdstBlockEvent* Event, ASSOCIATION_DESCRIPTION_** Out)
{
    const CTypeObjectInfos* Info = SND_fn_pstGetType(S.Type);
    const _SND_tdstAllRetSoundObject& C = Info ? Info->stObject : g_astTypeObjectSoundInfosDefault;
    // The object's type supplies the switch callback, and a type without infos uses the default
    // one. The element is chosen before anything is allocated, so a switch with nothing to play
    // costs neither an association nor an id.
    const int32_t Value = C.pfnSwitch(S.Object, (int32_t)Event->Word(12));
    _SND_tdstBlockEvent* Element = nullptr;
    GetSwitchEventElement(&Element, Event, Value);
    if (!Element)
        return 0;
    ASSOCIATION_DESCRIPTION_* A = AllocAsso(S.Channel, S.Object, S.Type, Event);
    if (!A)
        return 0;
    A->lSwitchValue = Value;
    if (!Create(S, Element, &A->pChild))
    {
        KillAsso(A);
        return 0;
    }
    *Out = A;
    return 1;
}

static int32_t CreateMulti(const FSend& S, _SND_tdstBlockEvent* Event, ASSOCIATION_DESCRIPTION_** Out)
{
    ASSOCIATION_DESCRIPTION_* A = AllocAsso(S.Channel, S.Object, S.Type, Event);
    if (!A)
        return 0;
    for (uint32_t I = 0; I < Event->ulListCount; I++)
    {
        ASSOCIATION_DESCRIPTION_* Child = nullptr;
        // One failing element fails the whole event. Elements that acted at once before it, such
        // as a stop, are not undone. An empty list succeeds with no children.
        if (!Create(S, Event->ppEvents ? Event->ppEvents[I] : nullptr, &Child))
        {
            KillAsso(A);
            return 0;
        }
        // Elements that act at once leave no child: a list of play, stop, play links two.
        if (Child)
            LinkAsso(A->stChildren, Child);
    }
    *Out = A;
    return 1;
}

// Tells whether the start event may begin without waiting for the stop. That holds for a stop with
// no fade, counting a default fade configured as 0, or when word 24 is set. Otherwise it depends
// on word 28 and on the event to stop.
static bool StartsAtOnce(const _SND_tdstBlockEvent* Event)
{
    const SndReal Duration = (SndReal)Event->Word(16);
    if ((Duration == FADE_DEFAULT && SND_fn_rGetDefaultEventFadeOutDur() == 0) || Duration == 0 || Event->Word(24))
        return true;
    const _SND_tdstBlockEvent* Stop = (const _SND_tdstBlockEvent*)Event->apRef[0];
    if (Event->Word(28) || !Stop)
        return false;
    const uint32_t T = Stop->Type();
    return (IsPlayType(T) || T == 11 || T == 12) && Stop->Word(52) == 0;
}

static int32_t CreateStopNGo(const FSend& S, _SND_tdstBlockEvent* Event, ASSOCIATION_DESCRIPTION_** Out)
{
    const bool AtOnce = StartsAtOnce(Event);
    ASSOCIATION_DESCRIPTION_* A = AllocAsso(S.Channel, S.Object, S.Type, Event);
    if (!A)
        return 0;
    // With a wait required and a sound found to stop, only the stop is begun. The association is
    // returned with a null pChild, and the start event is not created here.
    if (!AtOnce && GetStopAssoForStopNGo(A))
    {
        ProcessStopOfStopNGo(A, S.fadeIn, S.Curve);
        *Out = A;
        return 1;
    }
    ProcessStopOfStopNGo(A, S.fadeIn, S.Curve);
    // The caller's fade has gone to the stop above. With fadeIn at 0 the started event falls back
    // to its own fade-in.
    FSend Start = S;
    Start.fadeIn = 0.0f;
    Start.Curve = SND_E_FADE_LINEAR;
    if (!Create(Start, (_SND_tdstBlockEvent*)Event->apRef[1], &A->pChild))
    {
        KillAsso(A);
        return 0;
    }
    *Out = A;
    return 1;
}

static void ChangeVolume(const FSend& S, const _SND_tdstBlockEvent* Event)
{
    SndReal Duration = (SndReal)Event->Word(16);
    _SND_tdeFadeType Curve = CurveAt(Event, 20);
    if (Duration == FADE_DEFAULT)
    {
        // The marker replaces the curve as well as the duration, so a curve set in the event has
        // no effect with it.
        Duration = SND_fn_rGetDefaultEventFadeChangeVolumeDur();
        Curve = SND_fn_eGetDefaultEventFadeChangeVolumeType();
    }
    const SndReal Volume = (SndReal)Event->Word(12);
    // Word 24 selects a track unless it is -1. Without a track, word 8 chooses between the whole
    // type and the single object. The last two take the duration as a float, so 0x8000 is passed
    // as 0.5.
    if ((int32_t)Event->Word(24) != -1)
        SND_fn_vChangeTrackVolumeSnd(Volume, Duration, Curve, (int32_t)Event->Word(24), (int32_t)Event->Word(28));
    else if (Event->Word(8))
        ChangeVolumeForTypeWithFade(S.Type, Volume, (float)(Duration / 65536.0), Curve);
    else
        ChangeVolumeForObjectWithFade(S.Object, S.Type, Volume, (float)(Duration / 65536.0), Curve);
}

// Types 2, 3, 8 and 10 act at once and leave *Out null, yet return 1. The other known types build
// an association.
static int32_t CreateByType(const FSend& S, _SND_tdstBlockEvent* Event, ASSOCIATION_DESCRIPTION_** Out)
{
    switch (Event->Type())
    {
    case 1: case 5: case 6: case 7: case 9:
        return CreatePlay(S, Event, Out);
    case 11:
        return CreateSwitch(S, Event, Out);
    case 12:
        return CreateMulti(S, Event, Out);
    case 4:
        return CreateStopNGo(S, Event, Out);
    case 2:
        StopSoundEventWithFade(S.Object, S.Type, (_SND_tdstBlockEvent*)Event->apRef[0], (SndReal)Event->Word(12), CurveAt(Event, 16));
        return 1;
    case 3:
        StopAllSoundWithFade(S.Object, S.Type, (SndReal)Event->Word(8), CurveAt(Event, 12));
        return 1;
    case 8:
        SND_fn_vSetEffectSnd((int32_t)Event->Word(8));
        return 1;
    case 10:
        ChangeVolume(S, Event);
        return 1;
    default:
        SND_fn_vDisplayError(22, "");
        return 0;
    }
}

static int32_t Create(const FSend& S, _SND_tdstBlockEvent* Event, ASSOCIATION_DESCRIPTION_** Out)
{
    // Shared by all sends, so it is right only while callers hold the sound section.
    static int32_t Depth = 0;
    *Out = nullptr;
    if (!IsLoaded(Event))
    {
        SND_fn_vDisplayError(8, "");
        return 0;
    }
    // Sixteen nested levels run and the seventeenth is refused. The refusal returns 0, which makes
    // the enclosing switch or multi events fail in turn.
    if (Depth >= MAX_EVENT_DEPTH)
    {
        SndReportf(8, "Event 0x%x nests events deeper than %d levels.", Event->EditorId(), MAX_EVENT_DEPTH);
        return 0;
    }
    Depth++;
    // The result is kept so that the count is lowered on every outcome. A direct return here would
    // leave the depth raised for later sends.
    const int32_t Done = CreateByType(S, Event, Out);
    Depth--;
    return Done;
}

// The association handed back is not linked; the caller places it in a list.
int32_t CreateAsso(int32_t Channel, void* Object, void* Type, _SND_tdstBlockEvent* Event, int32_t Unused, float fadeIn,
                   _SND_tdeFadeType Curve, uint32_t startingPart, _SND_tdeSynthExcitationType excitation, _SoundParam* Preset,
                   ASSOCIATION_DESCRIPTION_** Out)
{
    const FSend S = { Channel, Object, Type, Unused, fadeIn, Curve, startingPart, excitation, Preset };
    return Create(S, Event, Out);
}

/*-----------------------------------------------------------------------------
    The send path.
-----------------------------------------------------------------------------*/

int32_t fn_lSendSoundRequestOnChannelWithFadeIn(int32_t Channel, void* Object, void* Type, const SNDObjectHandle& Event, int32_t Unused,
                                                float fadeIn, _SND_tdeFadeType Curve, uint32_t startingPart,
                                                _SND_tdeSynthExcitationType excitation)
{
    if (!SND_g_bInitDoneSound || !SND_fn_bIsProjectInitialised() || !Event)
        return -1;
    ResurectObjectVolumeStructure(Object, Type);
    if (!IsLoaded(Event))
    {
        SndReportf(8, "Sound3D cannot play event 0x%x; event is not loaded.", Event ? Event->EditorId() : 0);
        return -1;
    }
    ASSOCIATION_DESCRIPTION_* A = nullptr;
    int32_t Id = -1;
    if (CreateAsso(Channel, Object, Type, Event, Unused, fadeIn, Curve, startingPart, excitation, nullptr, &A))
    {
        if (A)
        {
            // Linked only once creation has succeeded, so searches of the list do not meet a
            // half-built request.
            InsertTop(A);
            Id = A->lRequestId;
        }
        else
            Id = GenerateNewSoundHandle();
    }
    // Reached even when creation failed, so the last event id names the last loaded event sent,
    // not the last one that played.
    if (CTypeObjectInfos* Info = SND_fn_pstGetType(Type))
        Info->ulLastEventId = Event->EditorId();
    return Id;
}

int32_t SND_fn_lSendSoundRequest(void* Object, void* Type, const SNDObjectHandle& Event, int32_t Unused,
                                 _SND_tdeSynthExcitationType excitation, float fadeIn, _SND_tdeFadeType Curve)
{
    // Held for the whole send, because the request list, the id counter and the nesting depth are
    // all shared.
    FSndSoundLock Lock;
    return fn_lSendSoundRequestOnChannelWithFadeIn(-1, Object, Type, Event, Unused, fadeIn, Curve, 0xFFF, excitation);
}
