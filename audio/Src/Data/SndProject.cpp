/*=============================================================================
    SndProject.cpp: the project file, its activation and unloading, the
    load-mode dispatch and event reference resolution.
=============================================================================*/
#include "AudioPrivate.h"

// The last field of the descriptor is at 0x140 and is 4 bytes long, which gives 0x144.
static const uint32_t DESC_SIZE = 0x144;
// Two limits apply: a name of 33 to 36 characters passes this one but is refused by ReadProject,
// whose limit for the file name is 32.
static const uint32_t PROJECT_NAME_MAX = 36;
static const uint32_t PROJECT_FILE_NAME_MAX = 32;
static const uint32_t NAME_LENGTH = 32;

// Written when an activation is tried and kept after a failure or an unload. Whether a project is
// active is told by gs_bProjectInitialised.
static char gs_szProjectName[PROJECT_NAME_MAX + 1];
static bool gs_bProjectInitialised = false;
// Decides which variant ByLoadMode calls, so it must still hold the project's mode while that
// project is being unloaded.
static _SND_tdeDataLoadMode gs_eDataLoadMode = SND_E_LOAD_MODE_NONE;
static bool gs_bModeSetExplicitly = false;

// A stored {offset, count} pair.
struct FStoredList { uint32_t ulOffset; uint32_t ulCount; };

// The descriptor as read: every field native.
struct _tdstProjectDesc
{
    uint32_t ulVersion, ulNameLength;
    // The file stores 128 bytes; the extra one holds the terminator that ParseDescriptor adds.
    char     szLoadMode[129];
    uint32_t bLocalised, bReverb, ulNbStreams;
    float    fObstructionLF;
    uint32_t ulIOPVoices, ulIOPMemory, ulMaxHWStreams, ulPacketsHW;
    int32_t  lFrontVolume, lRearVolume;
    uint32_t ulDataOffset, ulDataSize;
    int32_t  lPrefetch;
    FStoredList stReverb, stOcclusion, stChannels, stTextures, stBankSets;
    uint32_t ulTocSize, ulTocOffset;
    // For the value 2 the cluster sets of stAllocSets are converted; for other values the
    // allocator gets no sets.
    uint32_t ulAllocKind;
    FStoredList stAllocSets, stAllocSecond;
    int32_t  alFadeDuration[6];
    int32_t  alFadeType[6];
    int32_t  alRollOff[4];
    uint32_t bEventNames;
};

// Everything one activation needs: the descriptor and native copies of the
// lists of the data block. Freed once the setters copied what they keep.
struct FProjectLoad
{
    _tdstProjectDesc Desc;
    uint8_t* pData = nullptr;
    _tdstReverbPreset* pReverb = nullptr;
    _tdstOcclusionPreset* pOcclusion = nullptr;
    _tdstMTTChannelSource* pChannels = nullptr;
    _tdstSoundTextureSource* pTextures = nullptr;
    _tdstBinBankSetElement* pSets = nullptr;
    _tdstBinBankSetMember* pMembers = nullptr;
    _tdstClusterSet* pClusters = nullptr;
    _tdstSoundMemoryAllocator Allocator = {};
    // Points into pData and owns nothing, so it is valid just as long as that block, and FreeLoad
    // has no entry for it.
    _tdstBinSndToc Toc = {};
};

/*-----------------------------------------------------------------------------
    Reading.
-----------------------------------------------------------------------------*/

static uint32_t At(const uint8_t* Raw, uint32_t Offset) { return SndReadBE32(Raw + Offset); }
// Decodes the word first, then copies its bits into a float without converting the value:
// 0x3F800000 becomes 1.0.
static float FloatAt(const uint8_t* Raw, uint32_t Offset)
{
    const uint32_t Word = At(Raw, Offset);
    float Value;
    memcpy(&Value, &Word, sizeof(Value));
    return Value;
}
static FStoredList ListAt(const uint8_t* Raw, uint32_t Offset) { return { At(Raw, Offset), At(Raw, Offset + 4) }; }

// Reads fixed offsets, so Raw must hold DESC_SIZE bytes. A stored list takes 8 bytes, an offset
// and then a count.
static void ParseDescriptor(const uint8_t* Raw, _tdstProjectDesc& D)
{
    D.ulVersion = At(Raw, 0x000);
    D.ulNameLength = At(Raw, 0x004);
    memcpy(D.szLoadMode, Raw + 0x008, 128);
    D.szLoadMode[128] = 0;
    D.bLocalised = At(Raw, 0x088);
    D.bReverb = At(Raw, 0x08C);
    D.ulNbStreams = At(Raw, 0x090);
    D.fObstructionLF = FloatAt(Raw, 0x094);
    D.ulIOPVoices = At(Raw, 0x098);
    D.ulIOPMemory = At(Raw, 0x09C);
    D.ulMaxHWStreams = At(Raw, 0x0A0);
    D.ulPacketsHW = At(Raw, 0x0A4);
    D.lFrontVolume = (int32_t)At(Raw, 0x0A8);
    D.lRearVolume = (int32_t)At(Raw, 0x0AC);
    D.ulDataOffset = At(Raw, 0x0B0);
    D.ulDataSize = At(Raw, 0x0B4);
    D.lPrefetch = (int32_t)At(Raw, 0x0B8);
    D.stReverb = ListAt(Raw, 0x0BC);
    D.stOcclusion = ListAt(Raw, 0x0C4);
    D.stChannels = ListAt(Raw, 0x0CC);
    D.stTextures = ListAt(Raw, 0x0D4);
    D.stBankSets = ListAt(Raw, 0x0DC);
    D.ulTocSize = At(Raw, 0x0E4);
    D.ulTocOffset = At(Raw, 0x0E8);
    D.ulAllocKind = At(Raw, 0x0EC);
    D.stAllocSets = ListAt(Raw, 0x0F0);
    D.stAllocSecond = ListAt(Raw, 0x0F8);
    // Six words from 0x100 end at 0x118, where the six fade types start. These end at 0x130, where
    // the four roll-off values start.
    for (uint32_t I = 0; I < 6; I++)
    {
        D.alFadeDuration[I] = (int32_t)At(Raw, 0x100 + 4 * I);
        D.alFadeType[I] = (int32_t)At(Raw, 0x118 + 4 * I);
    }
    for (uint32_t I = 0; I < 4; I++)
        D.alRollOff[I] = (int32_t)At(Raw, 0x130 + 4 * I);
    D.bEventNames = At(Raw, 0x140);
}

// Runs right after the descriptor is read and again under the lock before activation. The language
// test depends on current engine state and not just on the file, so its result may differ between
// the two.
static bool SND_IsProjectDescValid(const _tdstProjectDesc& D)
{
    if (D.ulVersion != SND_ENGINE_VERSION)
    {
        SND_fn_vDisplayError(13, "ERROR: Obsolete project file; HURAL's version and project's version doesn't match.");
        return false;
    }
    if (D.ulNameLength != NAME_LENGTH)
    {
        SND_fn_vDisplayError(13, "ERROR: Obsolete project file; HURAL's name length and project's name length doesn't match.");
        return false;
    }
    if (D.ulMaxHWStreams > SND_MAX_HW_STREAM_VOICES)
    {
        SND_fn_vDisplayError(13, "ERROR: The project asks for more hardware streams than the DSP has voices.");
        return false;
    }
    // A localised project needs the language to be set before the project is loaded.
    if (D.bLocalised && !*SND_fn_csGetCurrentLangDirectory())
    {
        SND_fn_vDisplayError(13, "ERROR: This project is localised and you have not set any language.");
        return false;
    }
    return true;
}

// The records of a list inside the data block; null for an empty list. A list
// that passes the block's end makes the whole project invalid.
static bool ListRecords(const FProjectLoad& Load, const FStoredList& List, uint32_t RecordSize, const uint8_t** Records)
{
    *Records = nullptr;
    // Without a data block a list with a count also comes back as null. Callers therefore test the
    // record pointer and not the count.
    if (List.ulCount == 0 || !Load.pData)
        return true;
    // Computed in 64 bits so a large count cannot wrap. Offset 100 with 3 records of 28 bytes
    // needs a data block of at least 184 bytes.
    if ((uint64_t)List.ulOffset + (uint64_t)List.ulCount * RecordSize > Load.Desc.ulDataSize)
        return false;
    *Records = Load.pData + List.ulOffset;
    return true;
}

// Returns raw memory that is neither cleared nor constructed, so the caller must fill each field
// it relies on. Null means a count of zero, a size beyond 32 bits or a failed allocation.
template<class T> static T* NativeArray(uint32_t Count)
{
    const uint64_t Bytes = (uint64_t)Count * sizeof(T);
    return Bytes && Bytes <= 0xFFFFFFFFu ? (T*)SND_fn_pvMallocSnd((uint32_t)Bytes) : nullptr;
}

// The last byte is overwritten with the terminator, so a name that fills its field loses a
// character: a 36-byte field keeps 35.
static void CopyName(char* Dst, uint32_t Size, const uint8_t* Src)
{
    memcpy(Dst, Src, Size);
    Dst[Size - 1] = 0;
}

// Converts four lists in the same way. R is null for an empty list, which skips both the
// allocation and the loop, so a null array with a non-null R means the allocation failed. Arrays
// converted before a failure stay in L for FreeLoad.
static bool ConvertSettings(FProjectLoad& L)
{
    const uint8_t* R;
    // 28 bytes: the id and six words.
    if (!ListRecords(L, L.Desc.stReverb, 28, &R)) return false;
    if (R && !(L.pReverb = NativeArray<_tdstReverbPreset>(L.Desc.stReverb.ulCount))) return false;
    for (uint32_t I = 0; R && I < L.Desc.stReverb.ulCount; I++)
    {
        L.pReverb[I].lId = (int32_t)At(R, I * 28);
        for (uint32_t W = 0; W < 6; W++)
            L.pReverb[I].alWord[W] = (int32_t)At(R, I * 28 + 4 + 4 * W);
    }
    if (!ListRecords(L, L.Desc.stOcclusion, 8, &R)) return false;
    if (R && !(L.pOcclusion = NativeArray<_tdstOcclusionPreset>(L.Desc.stOcclusion.ulCount))) return false;
    for (uint32_t I = 0; R && I < L.Desc.stOcclusion.ulCount; I++)
        L.pOcclusion[I] = { (int32_t)At(R, I * 8), FloatAt(R, I * 8 + 4) };
    // 260 bytes: a name field of 256, then the id.
    if (!ListRecords(L, L.Desc.stChannels, 260, &R)) return false;
    if (R && !(L.pChannels = NativeArray<_tdstMTTChannelSource>(L.Desc.stChannels.ulCount))) return false;
    for (uint32_t I = 0; R && I < L.Desc.stChannels.ulCount; I++)
    {
        CopyName(L.pChannels[I].szName, 256, R + I * 260);
        L.pChannels[I].lId = (int32_t)At(R, I * 260 + 256);
    }
    if (!ListRecords(L, L.Desc.stTextures, 16, &R)) return false;
    if (R && !(L.pTextures = NativeArray<_tdstSoundTextureSource>(L.Desc.stTextures.ulCount))) return false;
    for (uint32_t I = 0; R && I < L.Desc.stTextures.ulCount; I++)
        L.pTextures[I] = { (int32_t)At(R, I * 16), (int32_t)At(R, I * 16 + 4), FloatAt(R, I * 16 + 8), FloatAt(R, I * 16 + 12) };
    return true;
}

// Works in two passes. The first checks the member list of every set and counts the members; the
// second fills the sets and one member array they share. For sets with 2, 0 and 3 members that
// array has 5 entries, and the sets start at entry 0, at null and at entry 2.
static bool ConvertBankSets(FProjectLoad& L)
{
    const uint8_t* R;
    if (!ListRecords(L, L.Desc.stBankSets, 48, &R))
        return false;
    if (!R)
        return true;
    uint64_t Members = 0;
    for (uint32_t S = 0; S < L.Desc.stBankSets.ulCount; S++)
    {
        const uint8_t* Unused;
        // A set record has 36 bytes of name, the state at 36 and its member list at 40. The list's
        // offset counts from the start of the data block, like those in the descriptor.
        const FStoredList Elements = ListAt(R, S * 48 + 40);
        if (!ListRecords(L, Elements, 44, &Unused))
            return false;
        Members += Elements.ulCount;
    }
    // Checked while the sum is still 64 bits wide, because it is cast to 32 bits for the
    // allocation below.
    if (Members > 0xFFFFFFFFu / sizeof(_tdstBinBankSetMember))
        return false;
    L.pSets = NativeArray<_tdstBinBankSetElement>(L.Desc.stBankSets.ulCount);
    L.pMembers = Members ? NativeArray<_tdstBinBankSetMember>((uint32_t)Members) : nullptr;
    if (!L.pSets || (Members && !L.pMembers))
        return false;
    uint32_t Next = 0;
    for (uint32_t S = 0; S < L.Desc.stBankSets.ulCount; S++)
    {
        _tdstBinBankSetElement& Set = L.pSets[S];
        CopyName(Set.szName, sizeof(Set.szName), R + S * 48);
        Set.ulState = At(R, S * 48 + 36);
        const FStoredList Elements = ListAt(R, S * 48 + 40);
        const uint8_t* E = nullptr;
        // The first pass has already accepted this list, so the result needs no test. The call is
        // made for the address in E.
        ListRecords(L, Elements, 44, &E);
        Set.pstMembers = Elements.ulCount ? L.pMembers + Next : nullptr;
        Set.ulNbMembers = Elements.ulCount;
        for (uint32_t M = 0; M < Elements.ulCount; M++, Next++)
        {
            CopyName(L.pMembers[Next].szBankName, 36, E + M * 44);
            // The memory from NativeArray is not cleared, so the handles have to be set to null
            // here.
            L.pMembers[Next].hLoad = L.pMembers[Next].hUnload = nullptr;
        }
    }
    return true;
}

// Fills in the allocator description and the table of contents. The latter is required: a project
// without one, or without a data block, fails here.
static bool ConvertAllocatorAndToc(FProjectLoad& L)
{
    L.Allocator.lKind = (int32_t)L.Desc.ulAllocKind;
    if (L.Desc.ulAllocKind == 2)
    {
        const uint8_t* R;
        if (!ListRecords(L, L.Desc.stAllocSets, 12, &R))
            return false;
        if (R && !(L.pClusters = NativeArray<_tdstClusterSet>(L.Desc.stAllocSets.ulCount)))
            return false;
        for (uint32_t I = 0; R && I < L.Desc.stAllocSets.ulCount; I++)
            L.pClusters[I] = { (int32_t)At(R, I * 12), At(R, I * 12 + 4), At(R, I * 12 + 8) };
        L.Allocator.pstSets = L.pClusters;
        // Without clusters the count is 0, so a null pstSets is not paired with a length.
        L.Allocator.lNbSets = L.pClusters ? (int32_t)L.Desc.stAllocSets.ulCount : 0;
    }
    if (L.Desc.ulTocSize == 0)
    {
        SND_fn_vDisplayError(13, "ERROR: Error reading, Size of SndToc is 0.");
        return false;
    }
    if (!L.pData || (uint64_t)L.Desc.ulTocOffset + L.Desc.ulTocSize > L.Desc.ulDataSize)
        return false;
    L.Toc = { L.pData + L.Desc.ulTocOffset, L.Desc.ulTocSize };
    return true;
}

// Turns the data block's lists into native records.
static int32_t SND_LoadProject(FProjectLoad& Load)
{
    // Stops at the first conversion that fails and frees nothing itself; the caller passes the
    // same Load to FreeLoad either way.
    if (!ConvertSettings(Load) || !ConvertBankSets(Load) || !ConvertAllocatorAndToc(Load))
        return SND_E_FAIL;
    return SND_S_OK;
}

// Releases the blocks and then resets the structure to its defaults, so a second call finds null
// pointers and does nothing.
static void FreeLoad(FProjectLoad& L)
{
    void* Blocks[] = { L.pData, L.pReverb, L.pOcclusion, L.pChannels, L.pTextures, L.pSets, L.pMembers, L.pClusters };
    for (void* Block : Blocks)
        if (Block)
            SND_fn_vFreeSnd(Block);
    L = FProjectLoad();
}

/*-----------------------------------------------------------------------------
    Load mode.
-----------------------------------------------------------------------------*/

static int32_t SetLoadMode(_SND_tdeDataLoadMode Mode)
{
    // Tested before the other cases, so atomic mode is refused whether or not a project is active.
    if (Mode == SND_E_LOAD_MODE_ATOMIC)
    {
        SND_fn_vDisplayError(8, "Configuration doesn't allow atomic loading mode");
        return SND_E_INVALIDARG;
    }
    // Asking for the current mode succeeds even with an active project. A change is refused then,
    // because the running mode has to be unloaded through its own variant.
    if (Mode == gs_eDataLoadMode)
        return SND_S_OK;
    if (gs_bProjectInitialised)
    {
        SND_fn_vDisplayError(0, "No project should be set before calling SND_fn_vSetProjectDataLoadMode().");
        return SND_E_ACCESSDENIED;
    }
    gs_eDataLoadMode = Mode;
    return SND_S_OK;
}

// Takes the sound lock itself, and is also called by SND_fn_bDesInitDataLoadSnd while that
// function holds it, so the lock has to allow a second entry by the same thread.
int32_t SND_fn_vSetProjectDataLoadMode(_SND_tdeDataLoadMode Mode)
{
    FSndSoundLock Lock;
    const int32_t Result = SetLoadMode(Mode);
    gs_bModeSetExplicitly = true;
    return Result;
}

_SND_tdeDataLoadMode SND_fn_eGetProjectDataLoadMode() { return gs_eDataLoadMode; }
bool SND_fn_bIsProjectInitialised() { return gs_bProjectInitialised; }
const char* SND_fn_cGetProjectName() { return gs_szProjectName; }

/*-----------------------------------------------------------------------------
    Activation.
-----------------------------------------------------------------------------*/

static void HandOverSettings(const FProjectLoad& L)
{
    // Passes the converted project to the engine. The list structures are locals and their arrays
    // are freed by FreeLoad soon after, so the setters must copy what they keep.
    const _tdstProjectDesc& D = L.Desc;
    // The count follows the converted array and not the descriptor: a list that gave no array is
    // handed over as null with 0 entries, whatever count was stored.
    const _tdstReverbPresetList Reverb = { L.pReverb, L.pReverb ? (int32_t)D.stReverb.ulCount : 0 };
    const _tdstOcclusionPresetList Occlusion = { L.pOcclusion, L.pOcclusion ? (int32_t)D.stOcclusion.ulCount : 0 };
    const _tdstMTTChannelList Channels = { L.pChannels, L.pChannels ? (int32_t)D.stChannels.ulCount : 0 };
    const _tdstSoundTextureSourceList Textures = { L.pTextures, L.pTextures ? (int32_t)D.stTextures.ulCount : 0 };
    const _tdstBankSetList Sets = { L.pSets, L.pSets ? (int32_t)D.stBankSets.ulCount : 0 };
    SND_fn_vSetProjectLocalised((int32_t)D.bLocalised);
    SND_fn_vSetStreamingPrefetchBufferLength(D.lPrefetch);
    SND_fn_vSetReverbPresetList(&Reverb);
    SND_fn_vSetOcclusionPresetList(&Occlusion);
    SND_fn_vSetMTTChannelIDList(&Channels);
    SND_fn_vSetSoundTextureList(&Textures);
    SND_fn_vSetBankSetList(&Sets);
    SND_fn_vSetSndToc(&L.Toc);
    SND_fn_vSetNumberOfIOPVoices(D.ulIOPVoices);
    SND_fn_vSetMaxIOPMemory(D.ulIOPMemory);
    SND_fn_vSetMaxNbHWStreams(D.ulMaxHWStreams);
    SND_fn_vSetNbPacketsHWStreamsXB(D.ulPacketsHW);
    SND_fn_vSetXboxStereoFrontVolume(D.lFrontVolume);
    SND_fn_vSetXboxStereoRearVolume(D.lRearVolume);
    SND_fn_vSetObstructionLFRatio(D.fObstructionLF);
    SND_fn_vSetNumberOfStreams(D.ulNbStreams);
    SND_fn_vEnableReverb((int32_t)D.bReverb);
    // The position in this table is the index in alFadeDuration, and the types below use the same
    // order. Moving an entry would give a fade the value of another one.
    void (*const DurationSetters[6])(SndReal) = {
        SND_fn_vSetDefaultIndexedFadeInDur, SND_fn_vSetDefaultIndexedFadeOutDur, SND_fn_vSetDefaultFadeOutDur,
        SND_fn_vSetDefaultEventFadeInDur, SND_fn_vSetDefaultEventFadeOutDur, SND_fn_vSetDefaultEventFadeChangeVolumeDur,
    };
    void (*const TypeSetters[6])(_SND_tdeFadeType) = {
        SND_fn_vSetDefaultTypeOfIndFadeIn, SND_fn_vSetDefaultTypeOfIndFadeOut, SND_fn_vSetDefaultTypeOfFadeOut,
        SND_fn_vSetDefaultTypeOfEvtFadeIn, SND_fn_vSetDefaultTypeOfEvtFadeOut, SND_fn_vSetDefaultTypeOfEvtFadeChangeVolume,
    };
    for (int I = 0; I < 6; I++)
        DurationSetters[I](D.alFadeDuration[I]);
    for (int I = 0; I < 6; I++)
        TypeSetters[I]((_SND_tdeFadeType)D.alFadeType[I]);
}

// The stored distances are fixed point with 16 fraction bits: 98304 / 65536 gives 1.5.
static void ApplyRollOff(const _tdstProjectDesc& D)
{
    _SND_tdstRollOffParam RollOff;
    float* const Fields[4] = { &RollOff.fDistSatur, &RollOff.fDistBackGround, &RollOff.fDistTransitLinear, &RollOff.fDistInaudible };
    // In the last three fields -1 is a marker and must reach the engine as exactly -1.0; scaled,
    // it would become about -0.000015. The first field has no such marker and is scaled whatever
    // its value.
    for (int I = 0; I < 4; I++)
        *Fields[I] = (I > 0 && D.alRollOff[I] == -1) ? -1.0f : (float)(D.alRollOff[I] / 65536.0);
    SND_fn_vSetDefaultSoundRollOff(&RollOff);
}

// Undoes what an activation that failed had set: no half project stays behind.
static void ClearProjectSettings()
{
    // Drops the lists and the table of contents. Single values such as volumes and fades stay as
    // they are, and HandOverSettings writes them anew at the next activation.
    SND_fn_vSetReverbPresetList(nullptr);
    SND_fn_vSetOcclusionPresetList(nullptr);
    SND_fn_vSetMTTChannelIDList(nullptr);
    SND_fn_vSetSoundTextureList(nullptr);
    SND_fn_vResetBankSetList();
    SND_fn_vUnSetSndToc();
}

// Picks the mode from the name in the descriptor and starts it. It must run before
// gs_bProjectInitialised is set, since SetLoadMode refuses a change of mode afterwards. An unknown
// name fails without a message.
static bool SelectMode(const char* Name)
{
    // The trailing space is part of the stored name.
    if (SND_fn_lStriCmp(Name, "MAP ") == 0)
        return SetLoadMode(SND_E_LOAD_MODE_MAP) == SND_S_OK && SND_fn_bInitDataLoadSnd_Map();
    if (SND_fn_lStriCmp(Name, "BANK") == 0)
        return SetLoadMode(SND_E_LOAD_MODE_BANK) == SND_S_OK && SND_fn_bInitDataLoadSnd_Bank();
    if (SND_fn_lStriCmp(Name, "ATOMIC") == 0)
    {
        SetLoadMode(SND_E_LOAD_MODE_ATOMIC);
        return SND_fn_bInitDataLoadSnd_Atomic();
    }
    return false;
}

// Declared early because StopMode needs it, while its body uses the ByLoadMode template defined
// further down.
static bool UnloadMode();

// Stops the bank or map mode; the other modes keep nothing.
static void StopMode()
{
    // Tested here because ByLoadMode would report an error for the other modes.
    if (gs_eDataLoadMode == SND_E_LOAD_MODE_BANK || gs_eDataLoadMode == SND_E_LOAD_MODE_MAP)
        UnloadMode();
}

// Hands the settings over first, then starts the memory allocator, the load mode and the final
// engine set-up, each one just if the one before succeeded. Here 1 is the engine's answer for
// success. The caller must hold the sound lock.
static int32_t SND_SetActiveProject(FProjectLoad& L)
{
    if (gs_bProjectInitialised)
    {
        SND_fn_vDisplayError(8, "Project already initialized.");
        return SND_E_FAIL;
    }
    if (!SND_IsProjectDescValid(L.Desc))
        return SND_E_FAIL;
    HandOverSettings(L);
    ApplyRollOff(L.Desc);
    SND_fn_vSupportEventNameInBinaryMode((int32_t)L.Desc.bEventNames);
    const bool bModeStarted = SND_fn_eInitSoundMemoryAllocator(&L.Allocator) == 1 && SelectMode(L.Desc.szLoadMode);
    if (!bModeStarted || SND_fn_ePostInitEngineConf() != 1)
    {
        // A load mode that started keeps its loaders until it is stopped.
        if (bModeStarted)
            StopMode();
        // Comes after StopMode, so the mode is shut down while the project's lists are still set.
        ClearProjectSettings();
        gs_bProjectInitialised = false;
        return SND_E_FAIL;
    }
    // Set last: until then a failure can be undone and the load mode can still be changed.
    gs_bProjectInitialised = true;
    return SND_S_OK;
}

// Reads the descriptor and the data block; false with the reason reported.
static bool ReadProjectFile(void* File, FProjectLoad& L)
{
    // The raw descriptor is needed just for parsing. It is freed straight after, before the
    // results are tested, so the error paths below have nothing to release.
    uint8_t* Raw = (uint8_t*)SND_fn_pvMallocSnd(DESC_SIZE);
    if (!Raw)
    {
        SND_fn_vDisplayError(10, "ERROR: Cannot allocate sufficient memory to load project file.");
        return false;
    }
    const bool bRead = SND_fn_ulReadFileSnd(File, DESC_SIZE, Raw) == DESC_SIZE;
    if (bRead)
        ParseDescriptor(Raw, L.Desc);
    SND_fn_vFreeSnd(Raw);
    if (!bRead)
    {
        SND_fn_vDisplayError(13, "ERROR: Error reading, project file is corrupted.");
        return false;
    }
    // The version is checked before the offset and size are used, because those fields can be
    // relied on just for a matching layout.
    if (!SND_IsProjectDescValid(L.Desc))
    {
        SND_fn_vDisplayError(13, "Invalid project descriptor.");
        return false;
    }
    if (SND_fn_ulSeekFileSnd(File, L.Desc.ulDataOffset, 0) != L.Desc.ulDataOffset)
    {
        SND_fn_vDisplayError(13, "ERROR: Error seeking, project file is corrupted.");
        return false;
    }
    // An empty data block is no reading error, but ConvertAllocatorAndToc refuses the project
    // later for want of a table of contents.
    if (L.Desc.ulDataSize == 0)
        return true;
    // The size comes from the file: it must be in the file before it sizes memory.
    if ((uint64_t)L.Desc.ulDataOffset + L.Desc.ulDataSize > SND_fn_ulGetFileLengthSnd(File))
    {
        SND_fn_vDisplayError(13, "ERROR: Error reading, project file is corrupted.");
        return false;
    }
    // Belongs to L from here on, so the error returns below leave it to the caller's FreeLoad.
    L.pData = (uint8_t*)SND_fn_pvMallocSnd(L.Desc.ulDataSize);
    if (!L.pData)
    {
        SND_fn_vDisplayError(10, "ERROR: Cannot allocate sufficient memory to load project file.");
        return false;
    }
    if (SND_fn_ulReadFileSnd(File, L.Desc.ulDataSize, L.pData) != L.Desc.ulDataSize)
    {
        SND_fn_vDisplayError(13, "ERROR: Error reading, project file is corrupted.");
        return false;
    }
    return true;
}

// Opens and reads the project file of Name; false with the reason reported.
static bool ReadProject(const char* Name, FProjectLoad& Load)
{
    // 32 characters, ".sp", the platform character and the terminator take 37 of these 40 bytes.
    char FileName[PROJECT_FILE_NAME_MAX + 8];
    if (strlen(Name) > PROJECT_FILE_NAME_MAX)
    {
        SND_fn_vDisplayError(8, "ERROR: Filename is too long.");
        return false;
    }
    char Digit = '7';
    SND_fn_bGetPlatformChar(&Digit);
    snprintf(FileName, sizeof(FileName), "%s.sp%c", Name, Digit);
    char Path[256];
    SND_fn_vResolveProjectFileName(FileName, Path, sizeof(Path));
    void* File = SND_fn_hOpenFileReadSnd(Path);
    if (File == SND_INVALID_FILE)
    {
        SND_fn_vDisplayError(12, "ERROR: Cannot open project file.");
        return false;
    }
    // The result is kept so that the file is closed on success and on failure alike.
    const bool bRead = ReadProjectFile(File, Load);
    SND_fn_vCloseFileSnd(File);
    return bRead;
}

static void RefuseSecondProject()
{
    SND_fn_vDisplayError(8, "Project already initialized.");
    SND_fn_vDisplayError(8, "ERROR: Cannot initialize project.");
}

// Loads and activates a project: a first check under the lock, the file read without it, then a
// second check, conversion and activation under the lock again. True means the project is active.
bool SND_fn_bInitDataLoadSnd(const char* Name)
{
    // A null name is refused here too, with the same message as one that is too long.
    if (!Name || strlen(Name) > PROJECT_NAME_MAX)
    {
        SND_fn_vDisplayError(12, "ERROR: Project name length is too long.");
        return false;
    }
    // A second project while one is active is refused before anything of the
    // first changes, so the first stays usable and can be unloaded.
    {
        // The inner block limits this lock: it is released at the closing brace, before the file
        // is read.
        FSndSoundLock Lock;
        if (gs_bProjectInitialised)
        {
            RefuseSecondProject();
            return false;
        }
    }
    // The file is read before the lock is taken: a blocking disc read may
    // wait on the console's screens, whose lock a drawing thread holds while
    // it asks the audio engine for this one.
    FProjectLoad Load;
    const bool bRead = ReadProject(Name, Load);
    FSndSoundLock Lock;
    // Checked again because another thread may have activated a project while the lock was free.
    // The data just read is then thrown away.
    if (gs_bProjectInitialised)
    {
        FreeLoad(Load);
        RefuseSecondProject();
        return false;
    }
    SND_fn_vStrncpy(gs_szProjectName, Name, sizeof(gs_szProjectName));
    bool bActive = false;
    // Conversion is reached just when the file was read and the descriptor still passes under the
    // lock. Otherwise bActive stays false and the common failure path below runs.
    if (bRead && SND_IsProjectDescValid(Load.Desc) && SND_LoadProject(Load) == SND_S_OK)
        bActive = SND_SetActiveProject(Load) == SND_S_OK;
    // Released whether or not activation worked, since the engine keeps its own copies by now.
    FreeLoad(Load);
    if (bActive)
        return true;
    gs_bProjectInitialised = false;
    SND_fn_vDisplayError(8, "ERROR: Cannot initialize project.");
    return false;
}

/*-----------------------------------------------------------------------------
    Unloading, reloading and the mode dispatch.
-----------------------------------------------------------------------------*/

// Runs the bank or the map variant of an entry by the project's load mode.
// In any other mode it reports Invalid and answers nothing (false, null); a
// null map variant (maps keep no binary blocks) answers nothing quietly.
template<class TResult, class... TArgs>
static TResult ByLoadMode(TResult (*Bank)(TArgs...), TResult (*Map)(TArgs...), const char* Invalid, TArgs... Args)
{
    // Both variants must have the same signature, as the result and argument types are deduced
    // from them and from Args together. The result may be void: returning a void call or TResult()
    // is valid then, which SND_fn_vReloadData relies on.
    if (gs_eDataLoadMode == SND_E_LOAD_MODE_BANK)
        return Bank(Args...);
    if (gs_eDataLoadMode == SND_E_LOAD_MODE_MAP)
        return Map ? Map(Args...) : TResult();
    SND_fn_vDisplayError(0, Invalid);
    return TResult();
}

static const char* const BAD_MODE_EVENT = "ERROR: Cannot get binary event, load mode is not valid.";
static const char* const BAD_MODE_RESOLVE = "ERROR: Cannot resolve event pointer with editor Id, load mode is not valid.";
// A typed null function pointer. A plain nullptr has no signature from which ByLoadMode could
// deduce its types.
static void* (*const NO_MAP_BLOCKS)(uint32_t) = nullptr;

static bool UnloadMode()
{
    return ByLoadMode(SND_fn_bDesInitDataLoadSnd_Bank, SND_fn_bDesInitDataLoadSnd_Map, BAD_MODE_EVENT);
}

// Unloads the active project and returns the answer of the load mode's own unloading. The
// remaining steps run even if that answer is false.
bool SND_fn_bDesInitDataLoadSnd()
{
    FSndSoundLock Lock;
    // Done before the test for a project, so it also takes effect when none is active.
    SND_fn_vSetSoundEffect(0);
    if (!gs_bProjectInitialised)
        return false;
    SND_fn_vSetReverbPresetList(nullptr);
    SND_fn_vSetOcclusionPresetList(nullptr);
    SND_fn_vSetMTTChannelIDList(nullptr);
    SND_fn_vSetSoundTextureList(nullptr);
    SND_fn_vResetBankSetList();
    // Must come before the mode is reset below, because the mode selects the variant to call.
    const bool bResult = UnloadMode();
    // Cleared before the mode is reset, since SetLoadMode refuses to change it while a project
    // counts as initialised.
    gs_bProjectInitialised = false;
    if (!gs_bModeSetExplicitly)
        SND_fn_vSetProjectDataLoadMode(SND_E_LOAD_MODE_NONE);
    SND_fn_vUnSetSndToc();
    SND_fn_vPostDesInitEngineConf();
    return bResult;
}

// Does nothing unless the active project is localised.
void SND_fn_vReloadData()
{
    FSndSoundLock Lock;
    if (!gs_bProjectInitialised || !SND_fn_bIsProjectLocalised())
        return;
    ByLoadMode(SND_fn_vReloadData_Bank, SND_fn_vReloadData_Map, BAD_MODE_RESOLVE);
}

// Null can mean that no project is active, that the mode is not valid or that the id was not
// found; the first two are also reported.
SNDObjectHandle SND_fn_hGetSoundEventHandleFromEditorId(uint32_t EditorId)
{
    FSndSoundLock Lock;
    if (!gs_bProjectInitialised)
    {
        SND_fn_vDisplayError(0, "ERROR: Cannot resolve event pointer with editor Id, project has not been initialized yet.");
        return nullptr;
    }
    return ByLoadMode(SND_fn_hGetSoundEventHandleFromEditorId_Bank, SND_fn_hGetSoundEventHandleFromEditorId_Map,
                      BAD_MODE_RESOLVE, EditorId);
}

_tdstBlockResourceMem* SND_fn_pstGetResFromEdIdSnd(uint32_t EditorId)
{
    return ByLoadMode(SND_fn_pstGetResFromEdIdSnd_Bank, SND_fn_pstGetResFromEdIdSnd_Map, BAD_MODE_RESOLVE, EditorId);
}

// In map mode the answer is null without a message, because the map variant passed here is null.
void* SND_fn_pGetBinRes(uint32_t Ref)
{
    return ByLoadMode(SND_fn_pGetBinRes_Bank, NO_MAP_BLOCKS, "ERROR: Cannot get binary resource, load mode is not valid.", Ref);
}

void* SND_fn_pGetBinEvent(uint32_t Ref)
{
    return ByLoadMode(SND_fn_pGetBinEvent_Bank, NO_MAP_BLOCKS, BAD_MODE_EVENT, Ref);
}

/*-----------------------------------------------------------------------------
    Events.
-----------------------------------------------------------------------------*/

static void* Resolve(uint32_t Ref, bool bEvent)
{
    // This value stands for "no reference" and gives null without a lookup.
    if (Ref == 0xFFFFFFFFu)
        return nullptr;
    return bEvent ? SND_fn_pGetBinEvent(Ref) : SND_fn_pGetBinRes(Ref);
}

// A list inside the extra data: null when empty or when it passes the end.
static const uint8_t* ExtraList(const void* Extra, uint32_t ExtraSize, uint32_t Offset, uint32_t Count, uint32_t ElementSize)
{
    // The sum is 64 bits wide so it cannot wrap. With 100 bytes of extra data, 6 elements of 4
    // bytes at offset 80 would end at 104 and give null.
    if (!Extra || Count == 0 || (uint64_t)Offset + (uint64_t)Count * ElementSize > ExtraSize)
        return nullptr;
    return (const uint8_t*)Extra + Offset;
}

// Builds the array of event pointers for an event of type 12. A missing or refused list is no
// error: the event simply has 0 entries. False means the array could not be allocated.
static bool ResolveEventList(_SND_tdstBlockEvent* Event, const void* Extra, uint32_t ExtraSize)
{
    const uint32_t Count = Event->Word(12);
    const uint8_t* List = ExtraList(Extra, ExtraSize, Event->Word(8), Count, 4);
    if (!List)
        return true;
    Event->ppEvents = SndNewArray<_SND_tdstBlockEvent*>(Count);
    if (!Event->ppEvents)
        return false;
    // Entries may be null when a reference does not resolve, so users of the array must test them.
    for (uint32_t I = 0; I < Count; I++)
        Event->ppEvents[I] = (_SND_tdstBlockEvent*)Resolve(SndReadBE32(List + 4 * I), true);
    Event->ulListCount = Count;
    return true;
}

// Drops what SND_fn_bInitBinEvent set up and leaves the other stored words, so the event can be
// initialised again. The event must have been cleared or initialised before, because ppEvents is
// freed when it isn't null. Repeating the call does no harm.
void SND_fn_vResetBinEvent(_SND_tdstBlockEvent* Event)
{
    if (!Event)
        return;
    if (Event->ppEvents)
        SND_fn_vFreeSnd(Event->ppEvents);
    Event->ppEvents = nullptr;
    // Points into the bank's extra data, so it is cleared and not freed.
    Event->pElements = nullptr;
    Event->apRef[0] = Event->apRef[1] = nullptr;
    Event->ulListCount = 0;
    Event->aulWord[_SND_tdstBlockEvent::INITIALISED_AT / 4] = 0;
}

// Turns the stored references of an event into pointers, according to its type. Earlier results
// are released first, so repeated calls leak nothing. A reference that resolves to null does not
// make the call fail.
bool SND_fn_bInitBinEvent(_SND_tdstBlockEvent* Event, const void* Extra, uint32_t ExtraSize)
{
    if (!Event)
        return false;
    SND_fn_vResetBinEvent(Event);
    switch (Event->Type())
    {
    // These types refer to one resource.
    case 1: case 5: case 6: case 7: case 9:
        Event->apRef[0] = Resolve(Event->Word(8), false);
        break;
    case 2:
        Event->apRef[0] = Resolve(Event->Word(8), true);
        break;
    // Type 4 refers to two other events.
    case 4:
        Event->apRef[0] = Resolve(Event->Word(8), true);
        Event->apRef[1] = Resolve(Event->Word(12), true);
        break;
    // There is nothing to resolve for these types, but they are still marked as initialised.
    case 3: case 8: case 10:
        break;
    case 11:
        Event->apRef[0] = Resolve(Event->Word(16), true);
        // The 12-byte elements are used in place and not copied, so the extra data must outlive
        // the event. The unloader keeps to this by resetting events a step before it frees that
        // block.
        Event->pElements = ExtraList(Extra, ExtraSize, Event->Word(20), Event->Word(24), 12);
        Event->ulListCount = Event->pElements ? Event->Word(24) : 0;
        break;
    case 12:
        if (!ResolveEventList(Event, Extra, ExtraSize))
            return false;
        break;
    default:
        SND_fn_vDisplayError(22, "ERROR: Cannot init binary event, unknown event type.");
        return false;
    }
    // Reached just on success. After a failure the word keeps the 0 written by the reset above.
    Event->aulWord[_SND_tdstBlockEvent::INITIALISED_AT / 4] = 1;
    return true;
}

uint32_t SND_fn_ulGetEditorIdFromSoundEventHandle(const SNDObjectHandle& Handle)
{
    // A null handle gives the same value that Resolve takes as "no reference", so the answer can
    // be stored as a reference.
    return Handle ? Handle->EditorId() : 0xFFFFFFFFu;
}

uint32_t SND_fn_ulGetEditorIdFromSoundEventName(const char*)
{
    // The support is switched by the project's bEventNames field at activation. The message is the
    // sole difference it makes here, as the answer is the same.
    if (!SND_fn_bIsEventNameInBinaryModeEnabled())
        SND_fn_vDisplayError(8, "ERROR: Check if you forget to enable the support of event name in binary !");
    return 0xFFFFFFFFu;                  // no map is ever loaded, so no name table exists
}

// Writes '7' when Out is given. The callers preset the same character, so the names they build do
// not depend on the result.
bool SND_fn_bGetPlatformChar(char* Out)
{
    if (Out)
        *Out = '7';
    return true;
}

/*-----------------------------------------------------------------------------
    Object manager, map mode and atomic mode of this configuration.
-----------------------------------------------------------------------------*/

void*   SND_fn_pGetBinSndData(uint32_t, void* Data) { return Data; }
int32_t SND_fn_eGetAtomicLoadingPolicy() { return 0; }
bool    SND_IsAtomicLazy() { return false; }

// Shows that map mode was started, so that stopping it twice in a row is reported and answered
// with false.
static bool gs_bMapInitialised = false;

bool SND_fn_bInitDataLoadSnd_Map()
{
    gs_bMapInitialised = true;
    return true;
}

bool SND_fn_bDesInitDataLoadSnd_Map()
{
    if (!gs_bMapInitialised)
    {
        SND_fn_vDisplayError(8, "ERROR: Cannot unload project, project has not been initialized yet.");
        return false;
    }
    gs_bMapInitialised = false;
    return true;
}

void SND_fn_vReloadData_Map() {}
// Map mode holds no events or resources in this configuration, so a lookup by editor id gives null
// for each id.
SNDObjectHandle SND_fn_hGetSoundEventHandleFromEditorId_Map(uint32_t) { return nullptr; }
_tdstBlockResourceMem* SND_fn_pstGetResFromEdIdSnd_Map(uint32_t) { return nullptr; }

// Keeps no state to undo, which fits StopMode leaving this mode alone.
bool SND_fn_bInitDataLoadSnd_Atomic()
{
    SND_fn_vUpdateAllSoundTextureReferences();
    return true;
}
