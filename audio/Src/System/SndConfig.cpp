/*=============================================================================
    SndConfig.cpp: the configuration store.
=============================================================================*/
#include "AudioPrivate.h"

// Keeps the engine's settings in file-level statics: one block of plain values, preset and texture
// lists searched by id, a linked list of multitrack channels and a table of default fades.
// SND_fn_eInitEngineConf opens the store and SND_fn_vDesInitEngineConf frees the lists and closes
// it; outside that span the value and list setters drop what they are given. Setting a list
// replaces the old one with a copy of the caller's elements, so the caller's array need not
// outlive the call. The default fades and the binary-mode flag lie outside that gate and can be
// set at any time.
struct FEngineConf
{
    int32_t  lStreamingPrefetchBufferLength;
    uint32_t ulNumberOfStreams;
    int32_t  bReverbEnabled;
    float    fObstructionLFRatio;
    uint32_t ulNumberOfIOPVoices;
    uint32_t ulMaxIOPMemory;
    uint32_t ulMaxNbHWStreams;
    uint32_t ulNbPacketsHWStreams;
    int32_t  lStereoFrontVolume;
    int32_t  lStereoRearVolume;
    int32_t  bProjectLocalised;
    // A flag is raised by the setter of its value and goes back to 0 only through the memset in
    // SND_fn_eInitEngineConf. A getter that tests a flag answers 0 while it is down.
    int32_t  bReverbSet, bObstructionSet, bStreamsSet, bIOPVoicesSet, bIOPMemorySet, bHWStreamsSet, bLocalisedSet;
};

// Gate for the value setters, the value getters and the list setters. The lookups by id do not
// test it: they rely on the lists being empty while the store is closed.
static int32_t gs_bInitConfSet = 0;
static FEngineConf gs_stEngineConf;
static _tdstReverbPresetList gs_stReverbPresetList = { nullptr, 0 };
static _tdstOcclusionPresetList gs_stOcclusionPresetList = { nullptr, 0 };
static _tdstSoundTextureList gs_stSoundTextureList = { nullptr, 0 };
static struct { void* pArray; int32_t lCount; } gs_stClusterTypeList = { nullptr, 0 };
static int32_t gs_bSupportEventNameInBinaryMode = 0;

// One node of the multitrack channel list.
struct FMTTChannelNode
{
    GMALLOC_CLASS_OPERATORS
    FMTTChannelNode* pNext = nullptr;
    FMTTChannelNode* pPrev = nullptr;
    _tdstMTTChannelIDElement Element;
};
static struct { FMTTChannelNode* pHead; FMTTChannelNode* pTail; int32_t lCount; } gs_listMTTChannel = { nullptr, nullptr, 0 };
static int32_t gs_lNbMTTChannel = 0;

// Default fades, in the order of their table.
struct FDefaultFade { SndReal rDuration; _SND_tdeFadeType eType; };
// These values index gs_astDefaultFade, and FADE_COUNT sizes it, so a new kind goes before
// FADE_COUNT and in step with the initialisers. Without an initialiser of its own, its type would
// be whatever zero stands for.
enum { FADE_INDEXED_IN, FADE_INDEXED_OUT, FADE_OUT, FADE_EVENT_IN, FADE_EVENT_OUT, FADE_EVENT_CHANGE_VOLUME, FADE_COUNT };
static FDefaultFade gs_astDefaultFade[FADE_COUNT] = {
    { 0, SND_E_FADE_LINEAR }, { 0, SND_E_FADE_LINEAR }, { 0, SND_E_FADE_LINEAR },
    { 0, SND_E_FADE_LINEAR }, { 0, SND_E_FADE_LINEAR }, { 0, SND_E_FADE_LINEAR },
};

int32_t SND_fn_eInitEngineConf()
{
    // A repeated call reports success without clearing anything, so values set since the first
    // call survive it.
    if (gs_bInitConfSet)
        return 1;
    memset(&gs_stEngineConf, 0, sizeof(gs_stEngineConf));
    gs_bInitConfSet = 1;
    return 1;
}

// Also ends the life of any pointer obtained from SND_fn_pstGetMTTrackVolume, since the volumes
// live inside the nodes.
static void ClearMTTChannels()
{
    for (FMTTChannelNode* Node = gs_listMTTChannel.pHead; Node;)
    {
        // The link is read before the node is deleted; afterwards it would be freed memory.
        FMTTChannelNode* Next = Node->pNext;
        // Pairs with the init call made when the node was built, and must come before the delete
        // that takes the structure away.
        SND_fn_vDesInitMTTrackVolumeArraySxd(&Node->Element.stTrackVolume);
        delete Node;
        Node = Next;
    }
    gs_listMTTChannel.pHead = gs_listMTTChannel.pTail = nullptr;
    gs_listMTTChannel.lCount = 0;
}

// The elements were built by placement new in a raw block, so their destructors are run by hand
// before the block is freed. ReleaseList runs none and therefore suits only the lists filled by
// memcpy.
static void ReleaseTextures()
{
    for (int32_t I = 0; I < gs_stSoundTextureList.lCount; I++)
        gs_stSoundTextureList.pstArray[I].~_tdstSoundTexture();
    if (gs_stSoundTextureList.pstArray)
        SND_fn_vFreeSnd(gs_stSoundTextureList.pstArray);
    gs_stSoundTextureList.pstArray = nullptr;
    gs_stSoundTextureList.lCount = 0;
}

template<class L> static void ReleaseList(L& List)
{
    if (List.pstArray)
        SND_fn_vFreeSnd(List.pstArray);
    // Clearing the pointer and the count makes a second release harmless and lets FindById run on
    // the empty list.
    List.pstArray = nullptr;
    List.lCount = 0;
}

void SND_fn_vDesInitEngineConf()
{
    ClearMTTChannels();
    ReleaseList(gs_stReverbPresetList);
    ReleaseTextures();
    ReleaseList(gs_stOcclusionPresetList);
    if (gs_stClusterTypeList.pArray)
        SND_fn_vFreeSnd(gs_stClusterTypeList.pArray);
    gs_stClusterTypeList.pArray = nullptr;
    gs_stClusterTypeList.lCount = 0;
    // The plain values stay in memory, but the getters hide them once the gate is down, and the
    // next SND_fn_eInitEngineConf zeroes them. The default fades are left as they were.
    gs_bInitConfSet = 0;
}

/*-----------------------------------------------------------------------------
    Values.
-----------------------------------------------------------------------------*/

#define CONF_SETTER(Name, Type, Field, Flag)        \
    void Name(Type Value)                           \
    {                                               \
        if (!gs_bInitConfSet)                       \
            return;                                 \
        gs_stEngineConf.Field = Value;              \
        Flag;                                       \
    }

// Each line makes one setter; the last argument raises the flag its value has, and (void)0 stands
// where it has none. A call before SND_fn_eInitEngineConf is lost, not kept for later, and no
// value is checked for range.
CONF_SETTER(SND_fn_vSetStreamingPrefetchBufferLength, int32_t, lStreamingPrefetchBufferLength, (void)0)
CONF_SETTER(SND_fn_vSetNumberOfStreams, uint32_t, ulNumberOfStreams, gs_stEngineConf.bStreamsSet = 1)
CONF_SETTER(SND_fn_vEnableReverb, int32_t, bReverbEnabled, gs_stEngineConf.bReverbSet = 1)
CONF_SETTER(SND_fn_vSetObstructionLFRatio, float, fObstructionLFRatio, gs_stEngineConf.bObstructionSet = 1)
CONF_SETTER(SND_fn_vSetNumberOfIOPVoices, uint32_t, ulNumberOfIOPVoices, gs_stEngineConf.bIOPVoicesSet = 1)
CONF_SETTER(SND_fn_vSetMaxIOPMemory, uint32_t, ulMaxIOPMemory, gs_stEngineConf.bIOPMemorySet = 1)
CONF_SETTER(SND_fn_vSetMaxNbHWStreams, uint32_t, ulMaxNbHWStreams, gs_stEngineConf.bHWStreamsSet = 1)
CONF_SETTER(SND_fn_vSetNbPacketsHWStreamsXB, uint32_t, ulNbPacketsHWStreams, (void)0)
CONF_SETTER(SND_fn_vSetXboxStereoFrontVolume, int32_t, lStereoFrontVolume, (void)0)
CONF_SETTER(SND_fn_vSetXboxStereoRearVolume, int32_t, lStereoRearVolume, (void)0)
CONF_SETTER(SND_fn_vSetProjectLocalised, int32_t, bProjectLocalised, gs_stEngineConf.bLocalisedSet = 1)
#undef CONF_SETTER

int32_t SND_fn_rGetStreamingPrefetchBufferLength()
{
    return (gs_bInitConfSet && gs_stEngineConf.bStreamsSet) ? gs_stEngineConf.lStreamingPrefetchBufferLength : 0;
}

uint32_t SND_fn_ulGetNumberOfStreams()
{
    return (gs_bInitConfSet && gs_stEngineConf.bStreamsSet) ? gs_stEngineConf.ulNumberOfStreams : 0;
}

int32_t SND_fn_bIsReverbEnabled()
{
    return (gs_bInitConfSet && gs_stEngineConf.bReverbSet) ? gs_stEngineConf.bReverbEnabled : 0;
}

uint32_t SND_fn_ulGetMaxNbHWStreams()
{
    return (gs_bInitConfSet && gs_stEngineConf.bHWStreamsSet) ? gs_stEngineConf.ulMaxNbHWStreams : 0;
}

int32_t SND_fn_bIsProjectLocalised()
{
    FSndSoundLock Lock;      // loading threads ask it too
    return (gs_bInitConfSet && gs_stEngineConf.bLocalisedSet) ? gs_stEngineConf.bProjectLocalised : 0;
}

/*-----------------------------------------------------------------------------
    Preset and texture lists.
-----------------------------------------------------------------------------*/

// Copies Count elements into a fresh array; an empty source or a failed
// allocation leaves the list empty.
template<class L, class E> static void CopyList(L& Target, const E* Source, int32_t Count)
{
    ReleaseList(Target);
    if (!Source || Count <= 0)
        return;
    // The size is worked out in 64 bits because the allocator takes 32. With 16-byte elements, a
    // Count of 0x10000001 would wrap to a 16-byte block while lCount claimed them all; here the
    // size exceeds the limit and the list stays empty.
    const uint64_t Bytes = (uint64_t)Count * sizeof(E);
    E* Array = Bytes <= 0xFFFFFFFFu ? (E*)SND_fn_pvMallocSnd((uint32_t)Bytes) : nullptr;
    if (!Array)
        return;
    // A flat byte copy: the element type must stay trivially copyable, and a pointer held in an
    // element would still refer to the caller's data.
    memcpy(Array, Source, (size_t)Bytes);
    Target.pstArray = Array;
    Target.lCount = Count;
}

void SND_fn_vSetReverbPresetList(const _tdstReverbPresetList* List)
{
    if (!gs_bInitConfSet)
        return;
    // A null List is passed on as no elements, which empties the stored list.
    CopyList(gs_stReverbPresetList, List ? List->pstArray : nullptr, List ? List->lCount : 0);
}

void SND_fn_vSetOcclusionPresetList(const _tdstOcclusionPresetList* List)
{
    if (!gs_bInitConfSet)
        return;
    CopyList(gs_stOcclusionPresetList, List ? List->pstArray : nullptr, List ? List->lCount : 0);
}

// Linear search in list order, so the first of two elements with the same id wins. The result
// points into the stored array and is good only until that list is set again or the store is
// closed.
template<class L> static auto FindById(const L& List, int32_t Id) -> decltype(List.pstArray)
{
    for (int32_t I = 0; I < List.lCount; I++)
        if (List.pstArray[I].lId == Id)
            return &List.pstArray[I];
    return nullptr;
}

const _tdstReverbPreset* SND_fn_pstGetReverbPresetFromId(int32_t Id)       { return FindById(gs_stReverbPresetList, Id); }
const _tdstOcclusionPreset* SND_fn_pstGetOcclusionPresetFromId(int32_t Id) { return FindById(gs_stOcclusionPresetList, Id); }

// The stored texture type differs from the source type, so the elements are built one by one
// instead of going through CopyList. Only the ids and the two parameters come from the source; the
// resource pointer is filled by SND_fn_vUpdateAllSoundTextureReferences.
void SND_fn_vSetSoundTextureList(const _tdstSoundTextureSourceList* List)
{
    if (!gs_bInitConfSet)
        return;
    ReleaseTextures();
    if (!List || !List->pstArray || List->lCount <= 0)
        return;
    const uint64_t Bytes = (uint64_t)List->lCount * sizeof(_tdstSoundTexture);
    _tdstSoundTexture* Array = Bytes <= 0xFFFFFFFFu ? (_tdstSoundTexture*)SND_fn_pvMallocSnd((uint32_t)Bytes) : nullptr;
    if (!Array)
        return;
    for (int32_t I = 0; I < List->lCount; I++)
    {
        // The block is raw memory, so each element must be constructed before its fields are
        // assigned; ReleaseTextures runs the matching destructor.
        _tdstSoundTexture* Texture = new (Array + I) _tdstSoundTexture;
        Texture->lId = List->pstArray[I].lId;
        Texture->lEditorId = List->pstArray[I].lEditorId;
        Texture->fParam1 = List->pstArray[I].fParam1;
        Texture->fParam2 = List->pstArray[I].fParam2;
    }
    gs_stSoundTextureList.pstArray = Array;
    gs_stSoundTextureList.lCount = List->lCount;
}

// Hands out the list itself, so the result is never null, but its array and count change whenever
// the list is set or released.
const _tdstSoundTextureList* SND_fn_pstGetSoundTextureList() { return &gs_stSoundTextureList; }

// Looks up each texture's resource by its editor id and overwrites the previous pointer. It has to
// run again after SND_fn_vSetSoundTextureList, which builds new elements that have not been
// through this lookup.
void SND_fn_vUpdateAllSoundTextureReferences()
{
    for (int32_t I = 0; I < gs_stSoundTextureList.lCount; I++)
    {
        _tdstSoundTexture& Texture = gs_stSoundTextureList.pstArray[I];
        Texture.pstResource = SND_fn_pstGetResFromEdIdSnd((uint32_t)Texture.lEditorId);
    }
}

/*-----------------------------------------------------------------------------
    Multitrack channels.
-----------------------------------------------------------------------------*/

static void fn_vSetMTTChannelIDList(const _tdstMTTChannelList* List)
{
    ClearMTTChannels();
    gs_lNbMTTChannel = List ? List->lCount : 0;
    if (!List || !List->pstArray)
        return;
    for (int32_t I = 0; I < List->lCount; I++)
    {
        FMTTChannelNode* Node = new FMTTChannelNode;
        if (!Node)
            return;
        const _tdstMTTChannelSource& Source = List->pstArray[I];
        Node->Element.lId = Source.lId;
        // The name may fill its array with no terminator, so the scan stops one short of the
        // array's size: a 32-byte array gives at most 31 characters.
        Node->Element.oName.CopyString(Source.szName, (uint32_t)strnlen(Source.szName, sizeof(Source.szName) - 1));
        SND_fn_vInitMTTrackVolumeArraySxd(&Node->Element.stTrackVolume);
        // Nodes are added at the tail, which keeps the source order and lets the first of two
        // equal ids win in SND_fn_pstGetMTTrackVolume.
        Node->pPrev = gs_listMTTChannel.pTail;
        if (gs_listMTTChannel.pTail)
            gs_listMTTChannel.pTail->pNext = Node;
        else
            gs_listMTTChannel.pHead = Node;
        gs_listMTTChannel.pTail = Node;
        gs_listMTTChannel.lCount++;
    }
}

void SND_fn_vSetMTTChannelIDList(const _tdstMTTChannelList* List)
{
    if (!gs_bInitConfSet)
        return;
    fn_vSetMTTChannelIDList(List);
}

// Returns an address inside the node, so the caller changes the stored volumes directly. It stays
// valid until the channel list is set again or the store is closed.
_tdstMTTrackVolume* SND_fn_pstGetMTTrackVolume(int32_t Id)
{
    for (FMTTChannelNode* Node = gs_listMTTChannel.pHead; Node; Node = Node->pNext)
        if (Node->Element.lId == Id)
            return &Node->Element.stTrackVolume;
    return nullptr;
}

// This is the count announced by the last list given, not the number of nodes that were linked.
int32_t SND_fn_lGetNbMTTChannel() { return gs_lNbMTTChannel; }

int32_t SND_fn_eInitSoundMemoryAllocator(_tdstSoundMemoryAllocator* Allocator)
{
    return SND_fn_eInitSoundMemoryAllocatorSxd(Allocator);
}

/*-----------------------------------------------------------------------------
    Default fades and the binary-mode flag.
-----------------------------------------------------------------------------*/

#define DEFAULT_FADE(Which, DurSet, TypeSet)                                               \
    void DurSet(SndReal Dur)           { gs_astDefaultFade[Which].rDuration = Dur; }       \
    void TypeSet(_SND_tdeFadeType Type) { gs_astDefaultFade[Which].eType = Type; }
// Duration and type are set separately, and setting one leaves the other as it was.
DEFAULT_FADE(FADE_INDEXED_IN, SND_fn_vSetDefaultIndexedFadeInDur, SND_fn_vSetDefaultTypeOfIndFadeIn)
DEFAULT_FADE(FADE_INDEXED_OUT, SND_fn_vSetDefaultIndexedFadeOutDur, SND_fn_vSetDefaultTypeOfIndFadeOut)
DEFAULT_FADE(FADE_OUT, SND_fn_vSetDefaultFadeOutDur, SND_fn_vSetDefaultTypeOfFadeOut)
DEFAULT_FADE(FADE_EVENT_IN, SND_fn_vSetDefaultEventFadeInDur, SND_fn_vSetDefaultTypeOfEvtFadeIn)
DEFAULT_FADE(FADE_EVENT_OUT, SND_fn_vSetDefaultEventFadeOutDur, SND_fn_vSetDefaultTypeOfEvtFadeOut)
DEFAULT_FADE(FADE_EVENT_CHANGE_VOLUME, SND_fn_vSetDefaultEventFadeChangeVolumeDur, SND_fn_vSetDefaultTypeOfEvtFadeChangeVolume)
#undef DEFAULT_FADE

#define DEFAULT_FADE_GET(Which, DurGet, TypeGet)                                           \
    SndReal DurGet()           { return gs_astDefaultFade[Which].rDuration; }              \
    _SND_tdeFadeType TypeGet() { return gs_astDefaultFade[Which].eType; }
DEFAULT_FADE_GET(FADE_INDEXED_IN, SND_fn_rGetDefaultIndexedFadeInDur, SND_fn_eGetDefaultIndexedFadeInType)
DEFAULT_FADE_GET(FADE_INDEXED_OUT, SND_fn_rGetDefaultIndexedFadeOutDur, SND_fn_eGetDefaultIndexedFadeOutType)
DEFAULT_FADE_GET(FADE_EVENT_IN, SND_fn_rGetDefaultEventFadeInDur, SND_fn_eGetDefaultEventFadeInType)
DEFAULT_FADE_GET(FADE_EVENT_OUT, SND_fn_rGetDefaultEventFadeOutDur, SND_fn_eGetDefaultEventFadeOutType)
DEFAULT_FADE_GET(FADE_EVENT_CHANGE_VOLUME, SND_fn_rGetDefaultEventFadeChangeVolumeDur, SND_fn_eGetDefaultEventFadeChangeVolumeType)
#undef DEFAULT_FADE_GET

void    SND_fn_vSupportEventNameInBinaryMode(int32_t bSupport) { gs_bSupportEventNameInBinaryMode = bSupport; }
// The flag starts at 0 and SND_fn_vDesInitEngineConf does not reset it, so the choice outlasts a
// restart of the store.
int32_t SND_fn_bIsEventNameInBinaryModeEnabled()              { return gs_bSupportEventNameInBinaryMode; }
