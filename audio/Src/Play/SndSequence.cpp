/*=============================================================================
    SndSequence.cpp: sequence resources and their voices.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndCompositeLoad.h"
#include "SndList.h"
#include "SndSequence.h"

#include <new>

// Plays a list of resources one after another as a single voice. The voice does not move on by
// itself: SND_fn_bTestIsPlayingSeq and SND_fn_bSetParamSeq notice that the child has ended and
// start the next element from the parameters the voice kept. The handle is the voice's address; a
// false answer from either function, or a stop, frees the voice, and the handle must not be used
// again. Loading checks the loop and resolves the elements that playing later indexes.
static_assert(sizeof(_tdstSequenceMem) <= sizeof(((_tdstBlockResourceMem*)nullptr)->aData), "kept in the record's kind data");

static sndCList<CSeqVoice*> g_SeqVoiceList;

/*-----------------------------------------------------------------------------
    Voices.
-----------------------------------------------------------------------------*/

static void DestroyVoice(CSeqVoice* Voice)
{
    // The voice was built by placement new in memory from SND_fn_pvMallocSnd, so the destructor is
    // called by hand and the memory goes back through SND_fn_vFreeSnd.
    Voice->~CSeqVoice();
    SND_fn_vFreeSnd(Voice);
}

static void Forget(CSeqVoice* Voice)
{
    for (auto* Node = g_SeqVoiceList.Head(); Node; Node = Node->pNext)
        if (Node->Value == Voice)
        {
            g_SeqVoiceList.Remove(Node);
            break;
        }
    DestroyVoice(Voice);
}

static void KeepLayers(CSeqVoice* Voice, const _MultiLayerParam* Layers)
{
    // Copied because later elements start after the caller's call has returned; has_layers records
    // whether they are to be given null instead.
    Voice->has_layers = Layers ? 1 : 0;
    Voice->stLayers = Layers ? *Layers : _MultiLayerParam();
}

// Each child gets its own copy: the dispatch adds the child's volume offset
// to the record it is handed, which must not pile up in the voice's copy.
static void PlayElement(CSeqVoice* Voice)
{
    const _tdstSequenceMem* S = SND_fn_pstSequenceOf(Voice->pSequence);
    _SoundParam Param = Voice->stParam;
    Voice->hChild = SND_fn_lPlaySnd(_tduRefRes(S->ppElements[Voice->ulIndex]), -1, &Param, Voice->lPriority, Voice->lQuietCut,
                                    Voice->has_layers ? &Voice->stLayers : nullptr, Voice->oFx);
    // An element that cannot start ends the sequence; it is not skipped.
    Voice->bPlaying = Voice->hChild != -1 ? 1 : 0;
}

// The child has finished: the next element, the loop's start again, or the end.
static void fn_vSequenceTransition(CSeqVoice* Voice)
{
    const _tdstSequenceMem* S = SND_fn_pstSequenceOf(Voice->pSequence);
    Voice->ulIndex++;
    Voice->hChild = -1;
    // loop_count is the number of repeats after the first pass, and 0 repeats without end. With
    // four elements, a loop from 1 to 2 and loop_count 1, the order is 0, 1, 2, 1, 2, 3: the first
    // pass makes loops_done 1 and jumps back, the second makes it 2, which equals loop_count + 1,
    // and play goes on to element 3.
    if (S->bLoop && !Voice->loop_finished && Voice->ulIndex == S->loop_end + 1)
    {
        if (S->loop_count != 0)
            Voice->loops_done++;
        if (S->loop_count == 0 || Voice->loops_done != S->loop_count + 1)
            Voice->ulIndex = S->loop_start;
        else
            Voice->loop_finished = 1;
    }
    if (Voice->ulIndex >= S->ulCount)
    {
        Voice->bPlaying = 0;
        return;
    }
    PlayElement(Voice);
}

intptr_t SND_fn_lPlaySeq(const _tduRefRes& Res, _SoundParam* Param, int32_t Priority, int32_t quietCut, _MultiLayerParam* Layers,
                         const HURALFXCHAININFO& Fx)
{
    // An empty sequence is refused here because PlayElement reads element 0 without a test.
    if (Res.IsNull() || !Param || SND_fn_pstSequenceOf(Res.Get())->ulCount == 0)
        return -1;
    void* Memory = SND_fn_pvMallocSnd(sizeof(CSeqVoice));
    if (!Memory)
        return -1;
    CSeqVoice* Voice = new (Memory) CSeqVoice();
    Voice->pSequence = Res.Get();
    Voice->lPriority = Priority;
    Voice->lQuietCut = quietCut;
    Voice->stParam = *Param;
    Voice->oFx = Fx;
    KeepLayers(Voice, Layers);
    // Listed before the first element plays, so that a failure here leaves no child to stop.
    if (!g_SeqVoiceList.PushBack(Voice))
    {
        DestroyVoice(Voice);
        return -1;
    }
    PlayElement(Voice);
    if (!Voice->bPlaying)
    {
        Forget(Voice);
        return -1;
    }
    return (intptr_t)Voice;
}

bool SND_fn_bTestIsPlayingSeq(void* Handle, const CWaveMarkerParams& Markers)
{
    CSeqVoice* Voice = (CSeqVoice*)Handle;
    if (Voice->bPlaying && !SND_fn_bTestIsPlayingSnd(Voice->hChild, Markers))
        fn_vSequenceTransition(Voice);
    if (!Voice->bPlaying)
    {
        Forget(Voice);
        return false;
    }
    return true;
}

bool SND_fn_bSetParamSeq(void* Handle, _SoundParam* Param, _MultiLayerParam* Layers, const HURALFXCHAININFO& Fx)
{
    CSeqVoice* Voice = (CSeqVoice*)Handle;
    if (Voice->bPlaying)
    {
        // An update that carries no switch values keeps the ones the play had.
        if (Voice->stParam.bSwitchValues && !Param->bSwitchValues)
        {
            // Written into the caller's record, so that the playing child receives the values too
            // and not just the voice's copy.
            Param->bSwitchValues = Voice->stParam.bSwitchValues;
            memcpy(Param->alSwitchValues, Voice->stParam.alSwitchValues, sizeof(Param->alSwitchValues));
        }
        // Stored before the child is updated: if the child turns out to be over, the next element
        // starts at once with the new parameters.
        Voice->stParam = *Param;
        Voice->oFx = Fx;
        KeepLayers(Voice, Layers);
    }
    if (Voice->bPlaying && !SND_fn_bSetParamSnd(Voice->hChild, Param, Layers, Fx))
        fn_vSequenceTransition(Voice);
    if (!Voice->bPlaying)
    {
        Forget(Voice);
        return false;
    }
    return true;
}

void SND_fn_vGetWaveMarkerOccurenceListSeq(void* Handle, const CWaveMarkerParams& Markers)
{
    const CSeqVoice* Voice = (const CSeqVoice*)Handle;
    if (Voice->bPlaying)
        SND_fn_vGetWaveMarkerOccurenceListSnd(Voice->hChild, Markers);
}

void SND_fn_vStopSeq(void* Handle)
{
    CSeqVoice* Voice = (CSeqVoice*)Handle;
    if (Voice->hChild != -1)
        SND_fn_vStopSnd(Voice->hChild);
    Forget(Voice);
}

void SND_fn_vPauseSeq(void* Handle) { SND_fn_vPauseSnd(((CSeqVoice*)Handle)->hChild); }
void SND_fn_vResumeSeq(void* Handle) { SND_fn_vResumeSnd(((CSeqVoice*)Handle)->hChild); }
// No position is reported for a sequence; SetParamPlay takes -1 as already started and lets its
// start fade run.
float SND_fn_fGetPosSeq(void*) { return -1.0f; }
float SND_fn_fGetLengthSeq(const _tduRefRes& Res) { return SND_fn_pstSequenceOf(Res.Get())->fLength; }

/*-----------------------------------------------------------------------------
    Loading.
-----------------------------------------------------------------------------*/

static bool LoopFits(const _tdstSequenceMem* S)
{
    // Both ends are inclusive: with four elements, 1 to 3 fits and 1 to 4 does not. The bound also
    // keeps loop_end + 1 in the transition from wrapping.
    return !S->bLoop || (S->loop_start <= S->loop_end && S->loop_end < S->ulCount);
}

// The stored words into the loaded form; the element list is resolved by the loader.
static void SND_fn_vConvertResDiskToMemSeq(const _tdstBlockResourceDisk* Disk, _tdstSequenceMem* S)
{
    *S = { Disk->Word(SND_RES_WORD24_AT), Disk->Word(28), Disk->Word(32), Disk->Word(36), Disk->Word(40), Disk->Word(44),
           Disk->Float(48), Disk->Float(52), nullptr };
}

bool SND_fn_bLoadResBinarySeq(const _tdstBlockResourceDisk* Disk, _tdstBlockResourceMem* Mem, const FSndResourceBytes& Bytes)
{
    _tdstSequenceMem* S = SND_fn_pstSequenceOf(Mem);
    // Comes first because the checks below read the converted fields. It also leaves ppElements
    // null for the refusals that come before the allocation.
    SND_fn_vConvertResDiskToMemSeq(Disk, S);
    if (!LoopFits(S))
        return SndRefuseResource(Disk, "its loop lies outside its list");
    const uint8_t* List = SndExtraRecords(Bytes, Disk->Word(SND_RES_LIST_AT), S->ulCount, 4);
    if (!List)
        return SndRefuseResource(Disk, "its list lies outside the bank's data");
    // Loads successfully without an element list; SND_fn_lPlaySeq refuses to play it.
    if (S->ulCount == 0)
        return true;
    S->ppElements = SndNewArray<_tdstBlockResourceMem*>(S->ulCount);
    if (!S->ppElements)
        return false;
    for (uint32_t I = 0; I < S->ulCount; I++)
        if (!SndResolveResource(SndReadBE32(List + 4 * I), &S->ppElements[I]))
        {
            // The list has been allocated by now, so this refusal has to release it.
            SND_fn_vUnLoadResBinarySeq(Mem);
            return SndRefuseResource(Disk, "an element names no resource of its bank");
        }
    return true;
}

void SND_fn_vUnLoadResBinarySeq(_tdstBlockResourceMem* Mem)
{
    _tdstSequenceMem* S = SND_fn_pstSequenceOf(Mem);
    SndReleaseList(S->ppElements, S->ulCount);
}

/*-----------------------------------------------------------------------------
    Module.
-----------------------------------------------------------------------------*/

// Voices left from an earlier run lost their children with the play slots.
void SND_fn_vInitSeq()
{
    // Destroys the voices while their nodes stay in place, so the walk can go on; Clear then drops
    // the nodes, whose pointers are no longer valid.
    for (auto* Node = g_SeqVoiceList.Head(); Node; Node = Node->pNext)
        DestroyVoice(Node->Value);
    g_SeqVoiceList.Clear();
}

void SND_fn_vDesInitSeq() {}
uint32_t SND_fn_ulGetNbSeqVoices() { return g_SeqVoiceList.Count(); }
