/*=============================================================================
    SndRandom.cpp: random and switch resources: their choices, their plays
    and their loading.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndCompositeLoad.h"
#include "SndRandom.h"

// Picks one child resource out of a list, by weighted or shuffled chance or by the value of a
// switch, and plays it through a small play record. The record forwards polls, pauses and stops to
// the child. What a random choice remembers, such as the last element and the shuffle cycle, lies
// in the resource, so all plays of that resource share it. A choice of nothing is a valid silent
// play, which ends at its next poll. Polls free the record when they answer false, so the handle
// must not be used after that. Loading builds the element list that the choices read.
static_assert(sizeof(_tdstRandomMem) <= sizeof(((_tdstBlockResourceMem*)nullptr)->aData), "kept in the record's kind data");
static_assert(sizeof(_tdstSwitchMem) <= sizeof(((_tdstBlockResourceMem*)nullptr)->aData), "kept in the record's kind data");

static const SndReal ONE = 0x10000;

/*-----------------------------------------------------------------------------
    Random choice.
-----------------------------------------------------------------------------*/

static _tduRefRes ElementOf(_tdstRandomMem* R, int32_t Index)
{
    // Silence is recorded in lLast only. last_sound keeps the last real element, so an element
    // that may not repeat stays barred across a silence between two plays.
    if (Index < 0)
    {
        R->lLast = -1;
        return _tduRefRes();
    }
    R->lLast = R->last_sound = Index;
    return _tduRefRes(R->pElements[Index].pResource);
}

// Draw runs along the weights laid end to end, silence first. Take silence 16384 and elements of
// 32768 and 16384. A draw of 40000 leaves 23616 after silence, which falls to element 0; a draw of
// 60000 leaves 43616, then 10848, which falls to element 1.
static _tduRefRes ChooseWeighted(_tdstRandomMem* R, SndReal Draw)
{
    // -2 means nothing is barred, since -1 already stands for silence. banned is an element the
    // walk must skip; no_fallback is the last choice, silence included, when it may not come twice
    // running.
    int32_t banned = -2, no_fallback = -2;
    if (R->last_sound >= 0 && !R->pElements[R->last_sound].bRepeat)
        banned = R->last_sound;
    if (R->lLast >= 0 && !R->pElements[R->lLast].bRepeat)
        no_fallback = R->lLast;
    else if (R->lLast == -1 && !R->silence_repeat)
        no_fallback = -1;
    // When silence may not repeat, V below turns negative and the first element that is not banned
    // takes its share.
    if (Draw < R->silence_weight && no_fallback != -1)
        return ElementOf(R, -1);
    int64_t V = (int64_t)Draw - R->silence_weight;
    for (uint32_t J = 0; J < R->ulCount; J++)
    {
        // A banned element's share passes to the one after it: with element 0 banned, the 23616
        // above becomes -9152 and element 1 is taken.
        if (V <= R->pElements[J].rWeight && (int32_t)J != banned)
            return ElementOf(R, (int32_t)J);
        V -= R->pElements[J].rWeight;
    }
    // Reached when the last element is banned or when the weights do not cover the draw. Element 0
    // is then played, unless it was the last choice and may not repeat, in which case the play is
    // silent. A lone element that may not repeat thus never sounds twice in a row.
    return ElementOf(R, no_fallback == 0 ? -1 : 0);
}

// Every element once per cycle, in random order; a cycle never starts with
// the element that ended the previous one.
static _tduRefRes ChooseShuffled(_tdstRandomMem* R, SndReal Draw)
{
    // The reset waits for the first choice of the new cycle.
    if (R->cycle_done)
    {
        for (uint32_t J = 0; J < R->ulCount; J++)
            R->pElements[J].bPlayed = 0;
        R->cycle_done = 0;
        R->lRemaining = (int32_t)R->ulCount;
    }
    if (R->lRemaining <= 0)
        return _tduRefRes();
    const float U = (float)Draw / 65536.0f;
    // Draw picks a position among the elements not yet played: with 3 left, a draw of 0.6 gives
    // 1.8 and so position 1. A draw of exactly 1.0 would give 3, which the clamp below brings back
    // to 2.
    int32_t K = (int32_t)(U * (float)R->lRemaining);
    if (K >= R->lRemaining)
        K = R->lRemaining - 1;
    // Only on the first choice of a cycle, when nothing is played yet and a position is also an
    // element index. If it is the element that ended the last cycle, the next one is taken, going
    // round to 0 at the end. A list of one element can only repeat itself.
    if (R->lRemaining == (int32_t)R->ulCount && R->lLast != -2 && K == R->lLast)
        K = K == R->lRemaining - 1 ? 0 : K + 1;
    for (uint32_t J = 0; J < R->ulCount; J++)
    {
        // K counts down on unplayed elements only, because a played one ends the test before K--
        // runs. With 0, 2 and 3 unplayed and K at 1, element 0 uses up the count and element 2 is
        // taken.
        if (R->pElements[J].bPlayed || K-- > 0)
            continue;
        R->pElements[J].bPlayed = 1;
        if (--R->lRemaining == 0)
        {
            // In shuffle mode lLast is written only here, so it holds the element that closed the
            // cycle.
            R->lLast = (int32_t)J;
            R->cycle_done = 1;
        }
        return _tduRefRes(R->pElements[J].pResource);
    }
    return _tduRefRes();
}

// Makes the choice for a given draw, from 0 to 0x10000, and updates the resource's memory of past
// choices. The result depends on that memory as well as on the draw.
_tduRefRes SND_fn_tdChooseRandom(const _tduRefRes& Res, SndReal Draw)
{
    _tdstRandomMem* R = SND_fn_pstRandomOf(Res.Get());
    if (R->ulCount == 0)
        return _tduRefRes();                  // an empty list is silent
    return R->bShuffle ? ChooseShuffled(R, Draw) : ChooseWeighted(R, Draw);
}

_tduRefRes SND_fn_tdGetEffectiveResourceRandom(const _tduRefRes& Res)
{
    return SND_fn_tdChooseRandom(Res, SND_fn_rGetRandomSnd(ONE));
}

/*-----------------------------------------------------------------------------
    Switch choice.
-----------------------------------------------------------------------------*/

static _tdstBlockResourceMem* FirstWithValue(const _tdstSwitchMem* S, int32_t Value)
{
    for (uint32_t J = 0; J < S->ulCount; J++)
        if (S->pElements[J].lValue == Value)
            return S->pElements[J].pResource;
    return nullptr;
}

_tduRefRes SND_fn_tdGetEffectiveResourceSwitch(const _tduRefRes& Res, const _SoundParam* Param)
{
    const _tdstSwitchMem* S = SND_fn_pstSwitchOf(Res.Get());
    // A switch number beyond the play's values matches no element.
    if (S->switch_id < SND_MAX_SWITCHES)
        if (_tdstBlockResourceMem* Match = FirstWithValue(S, Param->alSwitchValues[S->switch_id]))
            return _tduRefRes(Match);
    // The default is itself a value looked up in the list, not an index, and -1 means there is
    // none. A default that matches no element gives a silent play.
    if (S->default_value != -1)
        return _tduRefRes(FirstWithValue(S, S->default_value));
    return _tduRefRes();
}

/*-----------------------------------------------------------------------------
    Plays.
-----------------------------------------------------------------------------*/

static _tdstChoicePlay* NewPlay(const _tduRefRes& Res, int32_t Priority, int32_t quietCut)
{
    _tdstChoicePlay* Play = (_tdstChoicePlay*)SND_fn_pvMallocSnd(sizeof(_tdstChoicePlay));
    if (Play)
        *Play = { -1, nullptr, Res.Get(), Priority, quietCut, 0 };
    return Play;
}

// Plays the chosen child, or keeps the play silent; -1 (and nothing kept) when the child fails.
static intptr_t StartChoice(_tdstChoicePlay* Play, const _tduRefRes& Child, int32_t channel_id, _SoundParam* Param,
                            _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    // Kept even when null, because a dynamic switch compares its later choices with it.
    Play->pChild = Child.Get();
    if (Child.IsNull())
    {
        // Still a success: the caller gets a real handle, and the first poll then ends the play.
        Play->bSilent = 1;
        return (intptr_t)Play;
    }
    Play->hChild = SND_fn_lPlaySnd(Child, channel_id, Param, Play->lPriority, Play->lQuietCut, Layers, Fx);
    if (Play->hChild == -1)
    {
        SND_fn_vFreeSnd(Play);
        return -1;
    }
    return (intptr_t)Play;
}

intptr_t SND_fn_lPlayRandom(int32_t channel_id, const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut,
                            _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    // Allocated before the choice is made, so running out of memory does not use up a turn of the
    // shuffle cycle or change the last element.
    _tdstChoicePlay* Play = NewPlay(Res, Priority, quietCut);
    if (!Play)
        return -1;
    return StartChoice(Play, SND_fn_tdGetEffectiveResourceRandom(Res), channel_id, Param, Layers, Fx);
}

intptr_t SND_fn_lPlaySwitch(int32_t channel_id, const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut,
                            _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    _tdstChoicePlay* Play = NewPlay(Res, Priority, quietCut);
    if (!Play)
        return -1;
    return StartChoice(Play, SND_fn_tdGetEffectiveResourceSwitch(Res, Param), channel_id, Param, Layers, Fx);
}

// What a poll of the child answered: a play that goes on, or one that frees itself.
static bool GoesOn(_tdstChoicePlay* Play, bool bChild)
{
    // A silent play has no child to wait for, so it ends at the first poll. After false the handle
    // is dead and must not be stopped or polled again.
    if (Play->bSilent || !bChild)
    {
        SND_fn_vFreeSnd(Play);
        return false;
    }
    return true;
}

bool SND_fn_bSetParamRandom(void* Handle, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    _tdstChoicePlay* Play = (_tdstChoicePlay*)Handle;
    // The choice is not made again during a play; new parameters just go to the same child. The
    // test of bSilent comes first because a silent play has no child handle to pass on.
    return GoesOn(Play, !Play->bSilent && SND_fn_bSetParamSnd(Play->hChild, Param, Layers, Fx));
}

bool SND_fn_bSetParamSwitch(void* Handle, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    _tdstChoicePlay* Play = (_tdstChoicePlay*)Handle;
    if (Play->bSilent)
        return GoesOn(Play, false);
    // A dynamic switch is chosen again with the current values at each update; any other keeps the
    // child it started with.
    const _tduRefRes Child = SND_fn_pstSwitchOf(Play->pResource)->bDynamic
                                 ? SND_fn_tdGetEffectiveResourceSwitch(_tduRefRes(Play->pResource), Param)
                                 : _tduRefRes(Play->pChild);
    // Compared by resource, so when two switch values lead to the same resource the child plays on
    // without a restart.
    if (Child.Get() == Play->pChild)
        return GoesOn(Play, SND_fn_bSetParamSnd(Play->hChild, Param, Layers, Fx));
    // The old child is stopped before the new one starts. The new one is played on channel -1, as
    // the record does not keep the channel of the first start. If the new choice is silence or
    // fails to play, hChild is -1 and the whole play ends in this same call.
    SND_fn_vStopSnd(Play->hChild);
    Play->hChild = Child.IsNull() ? -1 : SND_fn_lPlaySnd(Child, -1, Param, Play->lPriority, Play->lQuietCut, Layers, Fx);
    Play->pChild = Child.Get();
    return GoesOn(Play, Play->hChild != -1);
}

// Random and switch plays use the same record, so these functions are written once and stamped out
// for each kind. Testing for the end frees a finished play just as setting parameters does, and
// stopping frees it whether or not a child exists. A silent play has no position and answers -1;
// the length is -1 for both kinds, as it depends on a choice not yet made.
#define SND_CHOICE_SHARED(Kind)                                                                                  \
    bool SND_fn_bTestIsPlaying##Kind(void* Handle, const CWaveMarkerParams& Markers)                             \
    {                                                                                                            \
        _tdstChoicePlay* Play = (_tdstChoicePlay*)Handle;                                                        \
        return GoesOn(Play, !Play->bSilent && SND_fn_bTestIsPlayingSnd(Play->hChild, Markers));                 \
    }                                                                                                            \
    void SND_fn_vGetWaveMarkerOccurenceList##Kind(void* Handle, const CWaveMarkerParams& Markers)                \
    {                                                                                                            \
        const _tdstChoicePlay* Play = (const _tdstChoicePlay*)Handle;                                            \
        if (!Play->bSilent)                                                                                      \
            SND_fn_vGetWaveMarkerOccurenceListSnd(Play->hChild, Markers);                                        \
    }                                                                                                            \
    void SND_fn_vStop##Kind(void* Handle)                                                                        \
    {                                                                                                            \
        _tdstChoicePlay* Play = (_tdstChoicePlay*)Handle;                                                        \
        if (!Play->bSilent)                                                                                      \
            SND_fn_vStopSnd(Play->hChild);                                                                       \
        SND_fn_vFreeSnd(Play);                                                                                   \
    }                                                                                                            \
    void SND_fn_vPause##Kind(void* Handle)                                                                       \
    {                                                                                                            \
        if (!((_tdstChoicePlay*)Handle)->bSilent)                                                                \
            SND_fn_vPauseSnd(((_tdstChoicePlay*)Handle)->hChild);                                                \
    }                                                                                                            \
    void SND_fn_vResume##Kind(void* Handle)                                                                      \
    {                                                                                                            \
        if (!((_tdstChoicePlay*)Handle)->bSilent)                                                                \
            SND_fn_vResumeSnd(((_tdstChoicePlay*)Handle)->hChild);                                               \
    }                                                                                                            \
    float SND_fn_fGetPos##Kind(void* Handle)                                                                     \
    {                                                                                                            \
        const _tdstChoicePlay* Play = (const _tdstChoicePlay*)Handle;                                            \
        return Play->bSilent ? -1.0f : SND_fn_fGetPosSnd(Play->hChild);                                          \
    }                                                                                                            \
    float SND_fn_fGetLength##Kind(const _tduRefRes&) { return -1.0f; }
SND_CHOICE_SHARED(Random)
SND_CHOICE_SHARED(Switch)
#undef SND_CHOICE_SHARED

/*-----------------------------------------------------------------------------
    Loading.
-----------------------------------------------------------------------------*/

// Count elements of Size bytes, each starting with a resource id, into an owned native array.
template<class TElement> static bool LoadElements(const _tdstBlockResourceDisk* Disk, const FSndResourceBytes& Bytes, uint32_t Size,
                                                  TElement** Out, void (*Fill)(TElement&, const uint8_t*))
{
    const uint32_t Count = Disk->Word(28);
    *Out = nullptr;
    // The list is checked against the bank's data before anything is allocated or read.
    const uint8_t* List = SndExtraRecords(Bytes, Disk->Word(SND_RES_LIST_AT), Count, Size);
    if (!List)
        return SndRefuseResource(Disk, "its list lies outside the bank's data");
    // An empty list loads successfully with a null array, and the choices then come out silent.
    if (Count == 0)
        return true;
    TElement* Elements = SndNewArray<TElement>(Count);
    if (!Elements)
        return false;
    for (uint32_t I = 0; I < Count; I++)
    {
        // Elements lie Size bytes apart, so with 16-byte records element 2 starts at byte 32. The
        // product is taken in size_t to keep it from wrapping at 32 bits.
        const uint8_t* Stored = List + (size_t)I * Size;
        if (!SndResolveResource(SndReadBE32(Stored), &Elements[I].pResource))
        {
            // One unresolved id refuses the whole resource. The array is freed here because *Out
            // is still null and nobody else knows of it.
            SND_fn_vFreeSnd(Elements);
            return SndRefuseResource(Disk, "an element names no resource of its bank");
        }
        // Fill reads what follows the resource id, which differs between the two kinds.
        Fill(Elements[I], Stored);
    }
    *Out = Elements;
    return true;
}

// The stored words into the loaded form, with no element yet; the loader
// builds the element list.
static void SND_fn_vConvertResDiskToMemRandom(const _tdstBlockResourceDisk* Disk, _tdstRandomMem* R)
{
    const uint32_t Count = Disk->Word(28);
    *R = { Disk->Word(SND_RES_WORD24_AT), Count, (SndReal)Disk->Word(32), (int32_t)Disk->Word(36), (int32_t)Disk->Word(40),
           1, -2, -2, (int32_t)Count, nullptr, 0 };
}

static void SND_fn_vConvertResDiskToMemSwitch(const _tdstBlockResourceDisk* Disk, _tdstSwitchMem* S)
{
    *S = { Disk->Word(SND_RES_WORD24_AT), nullptr, 0, Disk->Word(32), (int32_t)Disk->Word(36), (int32_t)Disk->Word(40) };
}

bool SND_fn_bLoadResBinaryRandom(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    _tdstRandomMem* R = SND_fn_pstRandomOf(Mem);
    const uint32_t Count = Disk->Word(28);
    // Must come before the elements are loaded: it writes the whole record and would wipe out the
    // list pointer.
    SND_fn_vConvertResDiskToMemRandom(Disk, R);
    // Of each 16-byte record, the id, the weight at 4 and the repeat flag at 8 are read, all
    // big-endian.
    if (!LoadElements<_tdstRandomElement>(Disk, Bytes, 16, &R->pElements, [](_tdstRandomElement& E, const uint8_t* Stored) {
            E.rWeight = (SndReal)SndReadBE32(Stored + 4);
            E.bRepeat = (int32_t)SndReadBE32(Stored + 8);
            E.bPlayed = 0;
        }))
        return false;
    // Set only once the elements exist, so a failed load never leaves a count without a list
    // behind it.
    R->ulCount = Count;
    return true;
}

bool SND_fn_bLoadResBinarySwitch(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    _tdstSwitchMem* S = SND_fn_pstSwitchOf(Mem);
    SND_fn_vConvertResDiskToMemSwitch(Disk, S);
    // 8-byte records: the resource id, then the switch value that selects it.
    if (!LoadElements<_tdstSwitchElement>(Disk, Bytes, 8, &S->pElements, [](_tdstSwitchElement& E, const uint8_t* Stored) {
            E.lValue = (int32_t)SndReadBE32(Stored + 4);
        }))
        return false;
    S->ulCount = Disk->Word(28);
    return true;
}

// Gives back the list made by LoadElements. The plays hold pointers to their resource and child,
// so they have to end before this.
void SND_fn_vUnLoadResBinaryRandom(_tdstBlockResourceMem* Mem)
{
    _tdstRandomMem* R = SND_fn_pstRandomOf(Mem);
    SndReleaseList(R->pElements, R->ulCount);
}

void SND_fn_vUnLoadResBinarySwitch(_tdstBlockResourceMem* Mem)
{
    _tdstSwitchMem* S = SND_fn_pstSwitchOf(Mem);
    SndReleaseList(S->pElements, S->ulCount);
}
