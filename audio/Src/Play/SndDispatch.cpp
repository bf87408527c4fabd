/*=============================================================================
    SndDispatch.cpp: play slots, the operation table by kind, transitions,
    resource-play notifications and the engine's start and stop of the
    playback layer.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndDispatch.h"
#include "SndTheme.h"
#include "SndVoice.h"
#include "SndSequence.h"
#include "SndRandom.h"
#include "SndMultiLayer.h"

#include <new>

// The plays started through this layer. The handle a caller gets is the address of a slot, and the
// slot's hHandle is the inner handle of the player that does the work. The array is fixed, so
// addresses stay valid, and a play is refused when no slot is free.
tdstVoiceSnd voice_snd[SND_PLAY_SLOTS];

// -96 * 65536 is -6291456, which is 0xFFA00000 as a 32-bit pattern.
static const SndReal VOLUME_FLOOR = (SndReal)0xFFA00000;       // -96 dB
// Raised at the end of SND_fn_eInitSnd even if the voice layer failed; it lets the unload check
// skip slots that were not set up.
static bool gs_bSndStarted = false;
// Keeps the answer of SND_fn_eInitSxd, since the voice layer is closed again only if that was 1.
static int32_t gs_lVoiceLayerInit = 0;

/*-----------------------------------------------------------------------------
    The operation table. A row left empty (a kind whose player is not part
    of the engine) answers code 24 like an unknown kind.
-----------------------------------------------------------------------------*/

#define SND_FRONT_ROW(Family, Markers)                                                                          \
    { SND_fn_vPause##Family, SND_fn_vResume##Family, SND_fn_bSetParam##Family, SND_fn_vStop##Family,            \
      SND_fn_fGetPos##Family, SND_fn_bTestIsPlaying##Family, Markers }
// For kinds whose marker function ends in the kind's own suffix; rows that borrow another kind's
// function, or have none, name it through SND_FRONT_ROW.
#define SND_KIND_ROW(Kind) SND_FRONT_ROW(Kind, SND_fn_vGetWaveMarkerOccurenceList##Kind)

// Indexed by the resource's eType, so the order of the rows must follow the kind values, and row 0
// stays empty. Multitracks share the samples' marker function, and silences have none, so that
// entry must be tested before it is called.
tdstResourceOps a_fnFunc[SND_RES_KIND_ROWS] = {
    {},
    SND_FRONT_ROW(Sxd, SND_fn_vGetWaveMarkerOccurenceListSxd),
    SND_KIND_ROW(Seq),
    SND_KIND_ROW(Switch),
    SND_KIND_ROW(Random),
    { SND_fn_vPauseTheme, SND_fn_vResumeTheme, SND_fn_bSetParamTheme, SND_fn_vStopTheme, SND_fn_fGetPosTheme,
      SND_fn_bTestIsPlayingTheme, SND_fn_vGetWaveMarkerOccurenceListTheme },
    SND_FRONT_ROW(MultiTrack, SND_fn_vGetWaveMarkerOccurenceListSxd),
    SND_KIND_ROW(MultiLayer),
    SND_FRONT_ROW(Silence, nullptr),
    SND_FRONT_ROW(Sxd, SND_fn_vGetWaveMarkerOccurenceListSxd),
};
#undef SND_KIND_ROW
#undef SND_FRONT_ROW

// A filled pfnStop stands for a filled row: callers use the other entries without a test, except
// the marker function. A new row must therefore supply them all.
static const tdstResourceOps* RowOf(const _tdstBlockResourceMem* Res)
{
    if (!Res || Res->eType >= SND_RES_KIND_ROWS || !a_fnFunc[Res->eType].pfnStop)
        return nullptr;
    return &a_fnFunc[Res->eType];
}

/*-----------------------------------------------------------------------------
    Slots.
-----------------------------------------------------------------------------*/

static tdstVoiceSnd* SlotOf(intptr_t Handle)
{
    // -1 is what a refused play returned, so callers may pass a failed handle on without checking
    // it.
    if (Handle == -1 || Handle == 0)
        return nullptr;
    tdstVoiceSnd* Slot = (tdstVoiceSnd*)Handle;
    // Handles are slot addresses; anything else names no play.
    if (Slot < voice_snd || Slot >= voice_snd + SND_PLAY_SLOTS)
        return nullptr;
    return Slot;
}

// Stops nothing: the caller has stopped the player or learned that it ended. The values are free,
// not active, no transition, no inner handle, no resource, not paused.
static void FreeSlot(tdstVoiceSnd* Slot)
{
    *Slot = { 1, 0, 0, -1, nullptr, 0 };
}

// Gives the static array its starting state; zeroed slots would read as taken, because bFree would
// be 0.
static void FreeAllSlots()
{
    for (tdstVoiceSnd& Slot : voice_snd)
        FreeSlot(&Slot);
}

// Takes the first free slot and marks it as taken at once, so a play started from within a player
// cannot get the same one. Until the player answers, the slot has no resource and handle -1. A
// caller whose play fails must give it back with FreeSlot.
static tdstVoiceSnd* TakeSlot()
{
    for (tdstVoiceSnd& Slot : voice_snd)
        if (Slot.bFree)
        {
            Slot = { 0, 1, 0, -1, nullptr, 0 };
            return &Slot;
        }
    // Reached when no slot is free; a running play is not displaced for the new one.
    SND_fn_vDisplayError(23, "");
    return nullptr;
}

// Adds in 64 bits, so the sum cannot overflow before it is clamped. -90 dB with an offset of -10
// dB gives -96 dB, not -100; at the upper end the limit is the largest 32-bit value.
static void AddVolumeOffset(_SoundParam* Param, SndReal Offset)
{
    const int64_t Sum = (int64_t)Param->rVolume + Offset;
    Param->rVolume = Sum < VOLUME_FLOOR ? VOLUME_FLOOR : (SndReal)(Sum > INT32_MAX ? INT32_MAX : Sum);
}

/*-----------------------------------------------------------------------------
    Resource-play notifications.
-----------------------------------------------------------------------------*/

namespace
{
// The growing list of notifications for one object type. It has no destructor, so ReleasePlay must
// run before an entry is dropped, and a plain copy shares the block.
struct CMultipleDataSubject
{
    _SND_tdstResourcePlayInfoOccurence* pItems = nullptr;
    uint32_t ulCount = 0;
    uint32_t ulCapacity = 0;
};

// Returns the static pointer by reference, so Register can create the map and Reset can drop it. A
// pointer instead of a static map ties its lifetime to the sound allocator and not to program
// exit.
HuralMap<void*, CMultipleDataSubject>*& PlaySubjects()
{
    static HuralMap<void*, CMultipleDataSubject>* Map = nullptr;
    return Map;
}

// Null covers both a missing map and a type that is not registered. The pointer leads into the map
// and is good until the entry is erased.
CMultipleDataSubject* FindPlay(void* Type)
{
    if (!PlaySubjects())
        return nullptr;
    auto It = PlaySubjects()->Find(Type);
    return It == PlaySubjects()->End() ? nullptr : &It->second;
}

void ReleasePlay(CMultipleDataSubject& P)
{
    if (P.pItems)
        SND_fn_vFreeSnd(P.pItems);
    // Back to null and zero, so releasing the entry again frees nothing twice.
    P = CMultipleDataSubject();
}
} // namespace

// The first registration creates the map. Registering a type again answers true and keeps its
// pending notifications.
bool CResourcePlaySubjects::Register(void* Type)
{
    if (!PlaySubjects())
    {
        void* Memory = SND_fn_pvMallocSnd(sizeof(HuralMap<void*, CMultipleDataSubject>));
        if (!Memory)
            return false;
        // Built in place because the memory comes from the sound allocator; Reset therefore calls
        // the destructor by hand.
        PlaySubjects() = new (Memory) HuralMap<void*, CMultipleDataSubject>();
    }
    return FindPlay(Type) || PlaySubjects()->InsertUnique(Lattix::SacPair<void*, CMultipleDataSubject>(Type, CMultipleDataSubject())).second;
}

void CResourcePlaySubjects::Unregister(void* Type)
{
    if (!PlaySubjects())
        return;
    auto It = PlaySubjects()->Find(Type);
    if (It == PlaySubjects()->End())
        return;
    // Erasing the entry would not free its items, so they are released first.
    ReleasePlay(It->second);
    PlaySubjects()->Erase(It);
}

bool CResourcePlaySubjects::Append(void* Type, const _SND_tdstResourcePlayInfoOccurence& Occurence)
{
    CMultipleDataSubject* P = FindPlay(Type);
    if (!P)
        return false;
    if (P->ulCount == P->ulCapacity)
    {
        uint32_t Capacity = P->ulCapacity + P->ulCapacity / 2;
        // Growth by half adds nothing at capacities 0 and 1, so at least one more place is
        // enforced. The capacities run 0, 1, 2, 3, 4, 6, 9, 13.
        Capacity = Capacity > P->ulCount + 1 ? Capacity : P->ulCount + 1;
        auto* Items = (_SND_tdstResourcePlayInfoOccurence*)SND_fn_pvMallocSnd(Capacity * (uint32_t)sizeof(_SND_tdstResourcePlayInfoOccurence));
        // The old block, count and capacity are still untouched here, so a failed allocation loses
        // just the new notification.
        if (!Items)
            return false;
        // Skips the copy for the first block, when pItems is still null.
        if (P->ulCount)
            memcpy(Items, P->pItems, P->ulCount * sizeof(_SND_tdstResourcePlayInfoOccurence));
        if (P->pItems)
            SND_fn_vFreeSnd(P->pItems);
        P->pItems = Items;
        P->ulCapacity = Capacity;
    }
    P->pItems[P->ulCount++] = Occurence;
    return true;
}

uint32_t CResourcePlaySubjects::PendingCount(void* Type)
{
    const CMultipleDataSubject* P = FindPlay(Type);
    return P ? P->ulCount : 0;
}

// Null past the end, so a caller can count Index up until it gets null. The address holds until an
// Append has to grow the list.
const _SND_tdstResourcePlayInfoOccurence* CResourcePlaySubjects::Pending(void* Type, uint32_t Index)
{
    const CMultipleDataSubject* P = FindPlay(Type);
    return P && Index < P->ulCount ? &P->pItems[Index] : nullptr;
}

// Keeps the block and its capacity, so the next notifications need no new allocation.
void CResourcePlaySubjects::ClearPending(void* Type)
{
    if (CMultipleDataSubject* P = FindPlay(Type))
        P->ulCount = 0;
}

// Called in each synchronisation pass; the types stay registered.
void CResourcePlaySubjects::ClearAll()
{
    if (!PlaySubjects())
        return;
    for (auto It = PlaySubjects()->Begin(); It != PlaySubjects()->End(); ++It)
        It->second.ulCount = 0;
}

void CResourcePlaySubjects::Reset()
{
    if (!PlaySubjects())
        return;
    for (auto It = PlaySubjects()->Begin(); It != PlaySubjects()->End(); ++It)
        ReleasePlay(It->second);
    PlaySubjects()->~HuralMap<void*, CMultipleDataSubject>();
    SND_fn_vFreeSnd(PlaySubjects());
    // Null again, so a later Register builds a new map and the other functions see that there is
    // none.
    PlaySubjects() = nullptr;
}

static void NotifyPlay(const _tdstBlockResourceMem* Res, const _SoundParam* Param)
{
    const _tdstTypeSampleMem* S = SND_fn_pstSampleOf(Res);
    // Samples with 0 here ask for no notification. For the others ulWord56 is passed on as it
    // stands.
    if (!S->ulWord52)
        return;
    const _SND_tdstResourcePlayInfoOccurence Occurence = { Res->ulEditorId, Param->pObject, Param->ulEventId,
                                                           Param->lRequestId, S->ulWord56 };
    // Without a registered type there is no list to append to; the notification is reported and
    // dropped, and the play itself goes on.
    if (!FindPlay(Param->pObjectType))
    {
        SND_fn_vDisplayError(8, "Notifying resource found but no Resource Notification callback defined.");
        return;
    }
    CResourcePlaySubjects::Append(Param->pObjectType, Occurence);
}

/*-----------------------------------------------------------------------------
    Play and control.
-----------------------------------------------------------------------------*/

static intptr_t PlayByKind(const _tduRefRes& Res, int32_t channel_id, _SoundParam* Param, int32_t Priority, int32_t quietCut,
                           _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    switch (Res->eType)
    {
    case SND_RES_SAMPLE:
    {
        const intptr_t Voice = SND_fn_lPlaySxd(Res, Param, Priority, quietCut, Fx);
        // Sent only once a voice exists, so a refused sample leaves no notification behind.
        if (Voice != -1)
            NotifyPlay(Res.Get(), Param);
        return Voice;
    }
    case SND_RES_MULTITRACK:
        return SND_fn_lPlayMultiTrackSxd(Res, Param, Priority, quietCut, Fx);
    case SND_RES_SILENCE:
        return SND_fn_lPlaySilence(Res, Param, Priority, quietCut, Fx);
    case SND_RES_SEQUENCE:
        return SND_fn_lPlaySeq(Res, Param, Priority, quietCut, Layers, Fx);
    case SND_RES_SWITCH:
        return SND_fn_lPlaySwitch(channel_id, Res, Param, Priority, quietCut, Layers, Fx);
    case SND_RES_RANDOM:
        return SND_fn_lPlayRandom(channel_id, Res, Param, Priority, quietCut, Layers, Fx);
    case SND_RES_MULTILAYER:
        return SND_fn_lPlayMultiLayer(Res, Param, Priority, quietCut, Layers, Fx);
    default:
        // Themes join with their player.
        SND_fn_vDisplayError(24, "");
        return -1;
    }
}

// Checks the resource, reserves a slot, adds the resource's volume, starts the player for the kind
// and binds its handle to the slot. The result is the slot's address, or -1 when one of these
// steps refuses.
intptr_t SND_fn_lPlaySnd(const _tduRefRes& Res, int32_t channel_id, _SoundParam* Param, int32_t Priority, int32_t quietCut,
                         _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    if (Res.IsNull() || !Param)
        return -1;
    if (!Res->bLoaded)
    {
        SndReportf(8, "The sound resource 0x%x is not loaded.", Res->ulEditorId);
        return -1;
    }
    // Reserved before the player starts: if the table is full, no voice has to be stopped again.
    tdstVoiceSnd* Slot = TakeSlot();
    if (!Slot)
        return -1;
    // The sum is written into the caller's record, and the player reads it from there.
    AddVolumeOffset(Param, Res->rVolume);
    // Themes branch off here, so PlayByKind does not see them. Their player takes the channel but
    // no layer parameters.
    const intptr_t Handle = Res->eType == SND_RES_THEME ? SND_fn_lPlayTheme(channel_id, Res, Param, Priority, quietCut, Fx)
                                                         : PlayByKind(Res, channel_id, Param, Priority, quietCut, Layers, Fx);
    if (Handle == -1)
    {
        FreeSlot(Slot);
        return -1;
    }
    *Slot = { 0, 1, 0, Handle, Res.Get(), 0 };
    return (intptr_t)Slot;
}

// A false answer also frees the slot, so the caller must drop the handle: the next play may get
// the same address.
bool SND_fn_bSetParamSnd(intptr_t Handle, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree || !Param)
        return false;
    const tdstResourceOps* Row = RowOf(Slot->pResource);
    bool Playing = false;
    if (Slot->bActive && Row)
    {
        // Added on an update as it was at the start, so the level does not jump by the resource's
        // own volume between the two.
        AddVolumeOffset(Param, Slot->pResource->rVolume);
        Playing = Row->pfnSetParam((void*)Slot->hHandle, Param, Layers, Fx);
    }
    if (!Playing)
        FreeSlot(Slot);
    return Playing;
}

// More than a question: when the play has ended, this returns its slot to the pool. A sound that
// runs out by itself keeps its slot until this test or a parameter update notices, so owners have
// to keep asking.
bool SND_fn_bTestIsPlayingSnd(intptr_t Handle, const CWaveMarkerParams& Markers)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree)
        return false;
    const tdstResourceOps* Row = RowOf(Slot->pResource);
    const bool Playing = Slot->bActive && Row && Row->pfnTestIsPlaying((void*)Slot->hHandle, Markers);
    if (!Playing)
        FreeSlot(Slot);
    return Playing;
}

void SND_fn_vGetWaveMarkerOccurenceListSnd(intptr_t Handle, const CWaveMarkerParams& Markers)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree || !Slot->bActive)
        return;
    const tdstResourceOps* Row = RowOf(Slot->pResource);
    // The marker entry is tested separately because a silence has a row without one.
    if (Row && Row->pfnGetWaveMarkerOccurenceList)
        Row->pfnGetWaveMarkerOccurenceList((void*)Slot->hHandle, Markers);
}

void SND_fn_vStopSnd(intptr_t Handle)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree)
        return;
    const tdstResourceOps* Row = RowOf(Slot->pResource);
    if (Slot->bActive && Row)
        Row->pfnStop((void*)Slot->hHandle);
    // Freed even if there was nothing left to stop, for instance after an unload had already
    // stopped the player.
    FreeSlot(Slot);
}

void SND_fn_vPauseSnd(intptr_t Handle)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree || !Slot->bActive)
        return;
    // A paused play keeps its slot and still counts as taken; pausing frees nothing.
    Slot->bPaused = 1;
    if (const tdstResourceOps* Row = RowOf(Slot->pResource))
        Row->pfnPause((void*)Slot->hHandle);
}

void SND_fn_vResumeSnd(intptr_t Handle)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree || !Slot->bActive)
        return;
    Slot->bPaused = 0;
    if (const tdstResourceOps* Row = RowOf(Slot->pResource))
        Row->pfnResume((void*)Slot->hHandle);
}

// Answers -1.0f for a handle without a live play, so 0.0f remains a real position at the start.
float SND_fn_fGetPosSnd(intptr_t Handle)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree || !Slot->bActive)
        return -1.0f;
    const tdstResourceOps* Row = RowOf(Slot->pResource);
    return Row ? Row->pfnGetPos((void*)Slot->hHandle) : -1.0f;
}

float SND_fn_fGetLengthSnd(const _tduRefRes& Res)
{
    // A null resource is turned into kind 0, which has no case and ends in the default with error
    // 24 and -1.0f.
    switch (Res.IsNull() ? 0 : Res->eType)
    {
    case SND_RES_SAMPLE:     return SND_fn_fGetLengthSxd(Res);
    case SND_RES_MULTITRACK: return SND_fn_fGetLengthMultiTrack(Res);
    case SND_RES_SILENCE:    return SND_fn_fGetLengthSilence(Res);
    case SND_RES_SEQUENCE:   return SND_fn_fGetLengthSeq(Res);
    case SND_RES_SWITCH:     return SND_fn_fGetLengthSwitch(Res);
    case SND_RES_RANDOM:     return SND_fn_fGetLengthRandom(Res);
    case SND_RES_MULTILAYER: return SND_fn_fGetLengthMultiLayer(Res);
    case SND_RES_THEME:      return SND_fn_fGetLengthTheme(Res);
    default:
        SND_fn_vDisplayError(24, "");
        return -1.0f;
    }
}

void SND_fn_vStopBeforeUnLoadResSnd(_tdstBlockResourceMem* Mem)
{
    if (!gs_bSndStarted || !Mem)
        return;
    // Goes through all the slots, since the same resource can be playing several times. It
    // compares the resource recorded in the slot and passes over transitions.
    for (tdstVoiceSnd& Slot : voice_snd)
    {
        if (Slot.bFree || !Slot.bActive || Slot.bTransition || Slot.pResource != Mem)
            continue;
        char Text[256];
        snprintf(Text, sizeof(Text),
                 "WARNING: Resource 0x%x needed to be stopped because an unload needs to be done. The gamedata should be "
                 "modified so that never happens again.",
                 Mem->ulEditorId);
        _snd_debugger_output(Text);
        if (const tdstResourceOps* Row = RowOf(Mem))
            Row->pfnStop((void*)Slot.hHandle);
        // Marked inactive but not freed, because the owner still holds the handle. Its next update
        // or playing test answers false and frees the slot; freeing it here could let a new play
        // take an address still in use.
        Slot.bActive = 0;
    }
}

bool SND_fn_bGetWaveMarkerOccurenceListDoNothing(intptr_t, const CWaveMarkerParams&) { return true; }

/*-----------------------------------------------------------------------------
    Transitions.
-----------------------------------------------------------------------------*/

static bool IsTransitionKind(const _tdstBlockResourceMem* Res)
{
    // The kinds a transition accepts as its first resource; sequences, switches, randoms,
    // multilayers and themes are refused with error 24.
    return Res && (Res->eType == SND_RES_SAMPLE || Res->eType == SND_RES_MULTITRACK || Res->eType == SND_RES_SILENCE);
}

intptr_t SND_fn_lPlayTransitionSnd(const _tduRefRes& Transition, const _tduRefRes& First, const _tduRefRes& Next, _SoundParam* Param,
                                   int32_t Priority, int32_t quietCut, void* User, const HURALFXCHAININFO& Fx)
{
    if (First.IsNull() || !First->bLoaded)
    {
        SndReportf(8, "Play fails, first resource 0x%x of transition voice is not loaded.", First.IsNull() ? 0 : First->ulEditorId);
        return -1;
    }
    // The next resource may be left out and supplied later through SND_fn_bSetNextTransitionSnd,
    // but one that is named must be loaded.
    if (!Next.IsNull() && !Next->bLoaded)
    {
        SndReportf(8, "Play fails, next resource 0x%x of transition voice is not loaded.", Next->ulEditorId);
        return -1;
    }
    if (!Param)
        return -1;
    tdstVoiceSnd* Slot = TakeSlot();
    if (!Slot)
        return -1;
    // Starts as a failure, so a refused kind takes the same exit as a refused voice and gives the
    // slot back.
    intptr_t Handle = -1;
    if (!IsTransitionKind(First.Get()))
        SND_fn_vDisplayError(24, "");
    else
    {
        // Both offsets add up: -3 dB for the transition and -6 dB for the first resource lower the
        // play by 9 dB, down to the floor. The volume of the next resource is not added here.
        if (!Transition.IsNull())
            AddVolumeOffset(Param, Transition->rVolume);
        AddVolumeOffset(Param, First->rVolume);
        Handle = SND_fn_lPlayTransitionExSxd(Transition, First, Next, Param, Priority, quietCut, User, Fx);
    }
    if (Handle == -1)
    {
        FreeSlot(Slot);
        return -1;
    }
    *Slot = { 0, 1, 1, Handle, First.Get(), 0 };
    return (intptr_t)Slot;
}

// Reads the record as a multitrack, so the caller must have checked the kind.
static uint32_t ChannelOf(const _tdstBlockResourceMem* Res) { return SND_fn_pstMultiTrackOf(Res)->ulChannelId; }

bool SND_fn_bSetNextTransitionSnd(intptr_t Handle, const _tduRefRes& Next)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree)
        return false;
    if (!IsTransitionKind(Slot->pResource))
    {
        SND_fn_vDisplayError(24, "");
        return false;
    }
    if (!Next.IsNull() && Slot->pResource->eType == SND_RES_MULTITRACK && Next->eType == SND_RES_MULTITRACK &&
        ChannelOf(Slot->pResource) != ChannelOf(Next.Get()))
        SndReportf(8, "SetNextTransition fails, next resource 0x%x does not have the same Multitrack Channel than the current one.",
                   Next->ulEditorId);
    bool Accepted = false;
    // Only a loaded resource reaches the voice layer; otherwise the answer stays false.
    if (!Next.IsNull() && Next->bLoaded)
        Accepted = SND_fn_bSetNextTransitionSxd((void*)Slot->hHandle, Next);
    else
        SndReportf(8, "SetNextTransition fails, next resource 0x%x is not loaded.", Next.IsNull() ? 0 : Next->ulEditorId);
    Slot->pResource = Next.Get();
    return Accepted;
}

// The common check of pause, resume, position and markers, which leave the slot taken when it
// fails. It does not look at bTransition, so callers must pass a handle from
// SND_fn_lPlayTransitionSnd: its inner handle goes straight to the voice layer's transition
// functions.
static tdstVoiceSnd* LiveTransition(intptr_t Handle)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    return Slot && !Slot->bFree && Slot->bActive ? Slot : nullptr;
}

bool SND_fn_bSetParamTransitionSnd(intptr_t Handle, _SoundParam* Param, const HURALFXCHAININFO& Fx)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree || !Param)
        return false;
    const bool Playing = Slot->bActive && SND_fn_bSetParamTransitionSxd((void*)Slot->hHandle, Param, Fx);
    // As with ordinary plays, a false answer ends the handle and returns the slot.
    if (!Playing)
        FreeSlot(Slot);
    return Playing;
}

void SND_fn_vStopTransitionSnd(intptr_t Handle)
{
    tdstVoiceSnd* Slot = SlotOf(Handle);
    if (!Slot || Slot->bFree)
        return;
    // A slot made inactive has nothing running behind it, so it is just returned.
    if (Slot->bActive)
        SND_fn_vStopTransitionSxd((void*)Slot->hHandle);
    FreeSlot(Slot);
}

void SND_fn_vPauseTransitionSnd(intptr_t Handle)
{
    if (tdstVoiceSnd* Slot = LiveTransition(Handle))
    {
        Slot->bPaused = 1;
        SND_fn_vPauseTransitionSxd((void*)Slot->hHandle);
    }
}

void SND_fn_vResumeTransitionSnd(intptr_t Handle)
{
    if (tdstVoiceSnd* Slot = LiveTransition(Handle))
    {
        Slot->bPaused = 0;
        SND_fn_vResumeTransitionSxd((void*)Slot->hHandle);
    }
}

float SND_fn_fGetPosTransitionSnd(intptr_t Handle)
{
    tdstVoiceSnd* Slot = LiveTransition(Handle);
    return Slot ? SND_fn_fGetPosTransitionSxd((void*)Slot->hHandle) : -1.0f;
}

bool SND_fn_bGetWaveMarkerOccurenceListTransitionSnd(intptr_t Handle, const CWaveMarkerParams& Markers)
{
    tdstVoiceSnd* Slot = LiveTransition(Handle);
    return Slot && SND_fn_vGetWaveMarkerOccurenceListTransitionSxd((void*)Slot->hHandle, Markers);
}

// Set for the whole layer and not per play, as no handle is involved; setting another one concerns
// the transitions already running as well.
void SND_fn_vSetImminentCallbackTransitionSnd(void (*Callback)(void*)) { SND_fn_vSetImminentCallbackTransitionSxd(Callback); }
void SND_fn_vSetEffectiveCallbackTransitionSnd(void (*Callback)(void*)) { SND_fn_vSetEffectiveCallbackTransitionSxd(Callback); }

/*-----------------------------------------------------------------------------
    Questions and the engine.
-----------------------------------------------------------------------------*/

bool SND_fn_bIsResourceStreamedSnd(const _tdstBlockResourceDisk* Disk)
{
    // Works on the stored record, so it can be asked before the resource is loaded. Kinds other
    // than samples and multitracks answer false, including those that may refer to streamed ones.
    if (!Disk)
        return false;
    if (Disk->Type() == SND_RES_SAMPLE)
        return SND_fn_bIsResourceStreamedSxd(Disk);
    if (Disk->Type() == SND_RES_MULTITRACK)
        return SND_fn_bIsResourceStreamedMultiTrack(Disk);
    return false;
}

int32_t SND_fn_eInitSnd(_SND_tdstInitStruct* Init)
{
    // Clears the slots without stopping anything, so earlier plays must have ended before a new
    // start.
    FreeAllSlots();
    gs_lVoiceLayerInit = SND_fn_eInitSxd(Init);
    _RollOffParam RollOff;
    SND_fn_vGetDefaultRollOff(&RollOff);
    // The voice layer is given the default separately, which has to follow its own start above.
    SND_fn_vSetDefaultRollOffSxd(&RollOff);
    // The theme module starts here once it is part of the engine.
    SND_fn_vInitMultiTrackSxd();
    SND_fn_vInitSeq();
    SND_fn_vInitTheme();
    gs_bSndStarted = true;
    // The answer is the voice layer's alone; SND_fn_eInitSound takes 1 as success.
    return gs_lVoiceLayerInit;
}

// Closes in the reverse order of the start, so the players go before the voice layer they play
// through.
void SND_fn_vDesInitSnd()
{
    SND_fn_vDesInitTheme();
    SND_fn_vDesInitSeq();
    SND_fn_vDesInitMultiTrackSxd();
    if (gs_lVoiceLayerInit == 1)
        SND_fn_vDesInitSxd();
    gs_lVoiceLayerInit = 0;
    gs_bSndStarted = false;
}

bool SND_fn_bIsSndStarted() { return gs_bSndStarted; }
void SND_fn_vSynchroSnd() { SND_fn_vSynchroSxd(); }

// The default is set in two places, the shared parameters and the voice layer. Changing one alone
// would leave them with different curves.
void SND_fn_vSetDefaultRollOffSnd(_RollOffParam* RollOff)
{
    SND_fn_vSetDefaultRollOff(RollOff);
    SND_fn_vSetDefaultRollOffSxd(RollOff);
}

// Sets both the shared factor and the voice layer's, for the same reason as the default roll-off.
void SND_fn_vSetDopplerFactorSnd(SndReal Factor)
{
    SND_fn_vSetDopplerFactor(Factor);
    SND_fn_vSetDopplerFactorSxd(Factor);
}

void  SND_fn_vSetEffectSnd(int32_t Effect) { SND_fn_vSetEffectSxd(Effect); }
void  SND_fn_vResetEffectSnd() {}
// The handle returned here is the one the two functions below expect.
void* SND_fn_hCreateMicroSnd(_MicroParam* Param) { return SND_fn_hCreateMicroSxd(Param); }
void  SND_fn_vDestroyMicroSnd(void* Micro) { SND_fn_vDestroyMicroSxd(Micro); }
void  SND_fn_vSetMicroParamSnd(void* Micro, _MicroParam* Param) { SND_fn_vSetMicroParamSxd(Micro, Param); }

// Names its target by track and channel and not by a play handle, so no slot is looked up or
// changed.
void SND_fn_vStartIndexFadeSnd(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel)
{
    SND_fn_vStartIndexFadeSxd(Volume, Duration, Fade, Track, Channel);
}

void SND_fn_vChangeTrackVolumeSnd(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel)
{
    SND_fn_vChangeTrackVolumeSxd(Volume, Duration, Fade, Track, Channel);
}
