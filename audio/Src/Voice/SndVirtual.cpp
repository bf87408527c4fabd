/*=============================================================================
    SndVirtual.cpp: the voice virtualiser.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndVirtual.h"
#include "SndVoice.h"

// Shares a limited number of hardware voices among the voices asked for, keeping the rest as
// virtual entries that make no sound. The voices form one list sorted by importance; Add and
// SetParam keep the order, and SynchroVirtualVoices walks it to decide which are audible. All real
// playback goes through the manager's callbacks, so Init must come before Add. A voice that has
// ended or been killed stays listed as VIRTUAL_DEAD until SetParam, TestIsPlaying or Remove meets
// its handle, or DesInit empties the list.
static const SndReal QUIET_CUT_LEVEL = (SndReal)0xFFD00000;     // -48 dB
static const uint32_t SEQUENCE_LIMIT = 0x0FFFFFFF;
static const uint32_t SEQUENCE_REBASE = 0x08000000;

// Being noexcept, a null return makes the new expression yield null without running the
// constructor, which is what Add tests for.
void* CVirtualPlayerVoice::operator new(size_t Size) noexcept { return GMalloc->Malloc(Size, "new", nullptr); }
void  CVirtualPlayerVoice::operator delete(void* Block) noexcept { if (Block) GMalloc->Free(Block); }

// Priority decides first, then the higher level, then the later arrival. Two voices equal in all
// three rank above neither.
bool SND_fn_bRanksAbove(const CVirtualPlayerVoice* A, const CVirtualPlayerVoice* B)
{
    if (A->lPriority != B->lPriority)
        return A->lPriority > B->lPriority;
    if (A->rLevel != B->rLevel)
        return A->rLevel > B->rLevel;
    return A->ulSequence > B->ulSequence;
}

// Treats the hardware as a single module holding the whole maximum; the local description is
// copied, so it need not outlive the call.
bool CVirtualPlayer::Init(_SND_tdstVirtFunc& Callbacks, uint32_t Maximum)
{
    _tdstHwModuleInfo Module = { Maximum };
    return Init(Callbacks, Maximum, &Module, 1);
}

bool CVirtualPlayer::Init(_SND_tdstVirtFunc& Callbacks, uint32_t Maximum, _tdstHwModuleInfo* Modules, uint32_t Count)
{
    // pfnGetHwModuleId is left out of the test because it is optional: Add falls back to module 0.
    if (!Callbacks.pfnSwitchToAudible || !Callbacks.pfnSwitchToVirtual || !Callbacks.pfnSetParam || !Callbacks.pfnPause ||
        !Callbacks.pfnResume || !Callbacks.pfnGetPos || !Callbacks.pfnTestIsPlaying || !Callbacks.pfnIsVirtualisable)
        return false;
    // Only the address is kept, so the table must live as long as the player uses it.
    m_pCallbacks = &Callbacks;
    m_bInit = 1;
    return SetHwModuleInfo(Maximum, Modules, Count);
}

bool CVirtualPlayer::SetHwModuleInfo(uint32_t Maximum, _tdstHwModuleInfo* Modules, uint32_t Count)
{
    // Listed voices hold module indices and shares of the present table, so it can only change
    // while the list is empty.
    if (m_ulCount)
        return false;
    // The new table is allocated before the old one is freed, so a failed allocation leaves the
    // old setup in force.
    FModule* Array = Count ? (FModule*)SND_fn_pvMallocSnd(Count * (uint32_t)sizeof(FModule)) : nullptr;
    if (Count && !Array)
        return false;
    for (uint32_t I = 0; I < Count; I++)
        Array[I] = { Modules ? Modules[I].ulCapacity : 0, 0 };
    if (m_pModules)
        SND_fn_vFreeSnd(m_pModules);
    m_pModules = Array;
    m_ulNbModules = Count;
    m_ulMaxAudible = Maximum;
    return true;
}

void CVirtualPlayer::DesInit()
{
    // DelVirtualVoice unlinks the head, which moves m_pHead on until the list is empty.
    while (m_pHead)
        DelVirtualVoice(m_pHead);
    if (m_pModules)
        SND_fn_vFreeSnd(m_pModules);
    m_pModules = nullptr;
    m_ulNbModules = 0;
    m_bInit = 0;
}

/*-----------------------------------------------------------------------------
    The list in importance order.
-----------------------------------------------------------------------------*/

void CVirtualPlayer::Unlink(CVirtualPlayerVoice* Voice)
{
    if (Voice->pPrev) Voice->pPrev->pNext = Voice->pNext; else m_pHead = Voice->pNext;
    if (Voice->pNext) Voice->pNext->pPrev = Voice->pPrev; else m_pTail = Voice->pPrev;
    Voice->pNext = Voice->pPrev = nullptr;
    m_ulCount--;
}

// Takes the voice out and puts it in front of the first one that does not rank above it. The voice
// must already be linked, since Unlink also lowers the count.
void CVirtualPlayer::ResortVirtualVoice(CVirtualPlayerVoice* Voice)
{
    Unlink(Voice);
    CVirtualPlayerVoice* Before = m_pHead;
    while (Before && SND_fn_bRanksAbove(Before, Voice))
        Before = Before->pNext;
    Voice->pNext = Before;
    Voice->pPrev = Before ? Before->pPrev : m_pTail;
    if (Voice->pPrev) Voice->pPrev->pNext = Voice; else m_pHead = Voice;
    if (Before) Before->pPrev = Voice; else m_pTail = Voice;
    m_ulCount++;
}

// The voice's level is the lowest norm of its outputs and at most 0: outputs at -6 dB and -20 dB
// give -20 dB. Callers re-sort afterwards, because the level is part of the rank.
void CVirtualPlayer::UpdateParam(CVirtualPlayerVoice* Voice, const _SoundParam* Params)
{
    Voice->rLevel = 0;
    for (uint32_t I = 0; I < Voice->ulNbOutputs; I++)
    {
        Voice->pParams[I] = Params[I];
        const SndReal Norm = SND_fn_rGetNormeSxd(&Voice->pParams[I]);
        Voice->rLevel = Norm < Voice->rLevel ? Norm : Voice->rLevel;
    }
}

void CVirtualPlayer::DelVirtualVoice(CVirtualPlayerVoice* Voice)
{
    Unlink(Voice);
    if (Voice->pParams)
        SND_fn_vFreeSnd(Voice->pParams);
    delete Voice;
}

// Returns the voice's address as its handle, or -1. Nothing is heard yet: the voice starts virtual
// and the next SynchroVirtualVoices decides about it.
intptr_t CVirtualPlayer::Add(const _tduRefRes& Res, void* Owner, uint32_t Outputs, const _SoundParam* Params, int32_t Priority,
                             int32_t quietCut, const HURALFXCHAININFO& Fx)
{
    if (!m_bInit || !Params || Outputs == 0)
        return -1;
    CVirtualPlayerVoice* Voice = new CVirtualPlayerVoice();
    if (!Voice)
        return -1;
    // Linked at the tail before it is filled in, because both DelVirtualVoice on the failure path
    // and ResortVirtualVoice unlink it first.
    Voice->pPrev = m_pTail;
    if (m_pTail) m_pTail->pNext = Voice; else m_pHead = Voice;
    m_pTail = Voice;
    m_ulCount++;
    Voice->pOwner = Owner;
    Voice->lPriority = Priority;
    Voice->bQuietCut = quietCut;
    Voice->oResource = Res;
    Voice->ulNeeded = SND_fn_ulGetNbHWVoiceSxd(Res);
    Voice->ulNbOutputs = Outputs;
    Voice->pParams = SndNewArray<_SoundParam>(Outputs);
    if (!Voice->pParams)
    {
        DelVirtualVoice(Voice);
        return -1;
    }
    Voice->stFx = Fx;
    UpdateParam(Voice, Params);
    // Moves the numbers down long before they could wrap and make new voices look old. A voice
    // numbered 0x0FFFFFFF becomes 0x07FFFFFF, still below the 0x08000000 given next; those at or
    // under the rebase value all become 0 and tie.
    if (m_ulSequence > SEQUENCE_LIMIT)
    {
        for (CVirtualPlayerVoice* V = m_pHead; V; V = V->pNext)
            V->ulSequence = V->ulSequence > SEQUENCE_REBASE ? V->ulSequence - SEQUENCE_REBASE : 0;
        m_ulSequence = SEQUENCE_REBASE;
    }
    Voice->ulSequence = m_ulSequence++;
    Voice->ulModule = m_pCallbacks->pfnGetHwModuleId ? m_pCallbacks->pfnGetHwModuleId(Res, Owner) : 0;
    ResortVirtualVoice(Voice);
    Voice->ulState = VIRTUAL_VIRTUAL;
    return (intptr_t)Voice;
}

/*-----------------------------------------------------------------------------
    The frame's decision.
-----------------------------------------------------------------------------*/

CVirtualPlayer::FModule* CVirtualPlayer::ModuleOf(const CVirtualPlayerVoice* Voice) const
{
    // The module id comes from the manager; one out of range counts against nothing.
    return Voice->ulModule < m_ulNbModules ? &m_pModules[Voice->ulModule] : nullptr;
}

// Tells whether the voice can be audible beside the Total already granted: it needs room in the
// overall maximum and in its own module. A voice that asks for the quiet cut is refused at exactly
// -48 dB as well as below.
bool CVirtualPlayer::Fits(const CVirtualPlayerVoice* Voice, uint32_t Total) const
{
    const FModule* Module = ModuleOf(Voice);
    if (!Module || Total + Voice->ulNeeded > m_ulMaxAudible || Module->ulUsed + Voice->ulNeeded > Module->ulBudget)
        return false;
    return !(Voice->rLevel <= QUIET_CUT_LEVEL && Voice->bQuietCut);
}

// Call only after Fits has accepted the voice, which also guarantees that ModuleOf is not null
// here.
void CVirtualPlayer::TakeShare(const CVirtualPlayerVoice* Voice, uint32_t& Total)
{
    Total += Voice->ulNeeded;
    ModuleOf(Voice)->ulUsed += Voice->ulNeeded;
}

void CVirtualPlayer::ClearUsed()
{
    for (uint32_t I = 0; I < m_ulNbModules; I++)
        m_pModules[I].ulUsed = 0;
}

// Works in two passes so that voices losing their place are stopped before others are started, and
// the hardware is not asked for more than the maximum in between.
void CVirtualPlayer::SynchroVirtualVoices()
{
    if (!m_bInit)
        return;
    ClearUsed();
    uint32_t Total = 0;
    for (CVirtualPlayerVoice* V = m_pHead; V; V = V->pNext)
    {
        if (V->ulState == VIRTUAL_DEAD)
            continue;
        // A voice that does not fit does not end the walk. With a maximum of 4 and needs of 2, 1,
        // 2 and 1, the third is refused (3 + 2) and the fourth still gets in (3 + 1).
        if (Fits(V, Total))
            TakeShare(V, Total);
        else
            SwitchToVirtual(V, !m_pCallbacks->pfnIsVirtualisable(V->pOwner, V->oResource));
    }
    ClearUsed();
    Total = 0;
    for (CVirtualPlayerVoice* V = m_pHead; V; V = V->pNext)
    {
        if (V->ulState == VIRTUAL_DEAD || !Fits(V, Total))
            continue;
        // A paused virtual voice is not started and takes no share in this pass, while a paused
        // audible one keeps its share.
        if (V->ulState != VIRTUAL_AUDIBLE && !V->bPaused)
            SwitchToAudible(V);
        // Tested again because a start may just have failed and left the voice dead; its share
        // then stays free for those further down.
        if (V->ulState == VIRTUAL_AUDIBLE)
            TakeShare(V, Total);
    }
}

void CVirtualPlayer::SwitchToAudible(CVirtualPlayerVoice* Voice)
{
    Voice->hAudible = m_pCallbacks->pfnSwitchToAudible(Voice->pOwner, Voice->oResource, Voice->pParams, Voice->lPriority,
                                                       Voice->bQuietCut, Voice->stFx);
    Voice->ulState = Voice->hAudible == -1 ? VIRTUAL_DEAD : VIRTUAL_AUDIBLE;
}

void CVirtualPlayer::SwitchToVirtual(CVirtualPlayerVoice* Voice, bool Kill)
{
    // Only a voice that has been made audible has something to stop in the manager; one already
    // virtual just changes state.
    if (Voice->ulState != VIRTUAL_VIRTUAL)
        m_pCallbacks->pfnSwitchToVirtual(Voice->hAudible, Voice->pOwner, Kill ? 1 : 0);
    Voice->ulState = Kill ? VIRTUAL_DEAD : VIRTUAL_VIRTUAL;
}

/*-----------------------------------------------------------------------------
    Operations on a handle.
-----------------------------------------------------------------------------*/

static CVirtualPlayerVoice* VoiceOf(void* Handle)
{
    // Turns away null and the -1 that Add returns on failure. Any other value is taken as a voice,
    // so a handle must not be used once its voice is deleted.
    return Handle && (intptr_t)Handle != -1 ? (CVirtualPlayerVoice*)Handle : nullptr;
}

// False from an audible voice the manager refuses, or from a dead one, also means the voice has
// been deleted and the handle is gone.
bool CVirtualPlayer::SetParam(void* Handle, const _SoundParam* Params, const HURALFXCHAININFO& Fx)
{
    CVirtualPlayerVoice* Voice = VoiceOf(Handle);
    if (!Voice || !Params)
        return false;
    switch (Voice->ulState)
    {
    case VIRTUAL_AUDIBLE:
        // The manager is asked first, so parameters are stored only for a voice that is still
        // playing.
        if (!m_pCallbacks->pfnSetParam(Voice->hAudible, Voice->pOwner, const_cast<_SoundParam*>(Params), Fx))
        {
            Voice->ulState = VIRTUAL_DEAD;
            DelVirtualVoice(Voice);
            return false;
        }
        [[fallthrough]];
    case VIRTUAL_VIRTUAL:
        Voice->stFx = Fx;
        UpdateParam(Voice, Params);
        ResortVirtualVoice(Voice);
        return true;
    case VIRTUAL_DEAD:
        DelVirtualVoice(Voice);
        return false;
    default:
        return false;
    }
}

bool CVirtualPlayer::TestIsPlaying(void* Handle)
{
    CVirtualPlayerVoice* Voice = VoiceOf(Handle);
    if (!Voice)
        return false;
    switch (Voice->ulState)
    {
    // A virtual voice counts as playing however long it waits, since no time is kept for it here.
    case VIRTUAL_VIRTUAL:
        return true;
    case VIRTUAL_AUDIBLE:
        if (m_pCallbacks->pfnTestIsPlaying(Voice->hAudible, Voice->pOwner))
            return true;
        // The false answer is also the moment of deletion, so the owner must drop the handle.
        Voice->ulState = VIRTUAL_DEAD;
        DelVirtualVoice(Voice);
        return false;
    case VIRTUAL_DEAD:
        DelVirtualVoice(Voice);
        return false;
    default:
        return false;
    }
}

void CVirtualPlayer::Remove(void* Handle)
{
    CVirtualPlayerVoice* Voice = VoiceOf(Handle);
    if (!Voice)
        return;
    // An audible voice is killed through the manager before its entry goes; a virtual or dead one
    // has nothing left to stop.
    if (Voice->ulState == VIRTUAL_AUDIBLE)
        SwitchToVirtual(Voice, true);
    Voice->ulState = VIRTUAL_DEAD;
    DelVirtualVoice(Voice);
}

void CVirtualPlayer::Pause(void* Handle)
{
    CVirtualPlayerVoice* Voice = VoiceOf(Handle);
    if (!Voice)
        return;
    // The mark is kept in any state, so a virtual voice paused now is not started until Resume
    // clears it.
    Voice->bPaused = 1;
    if (Voice->ulState == VIRTUAL_AUDIBLE)
        m_pCallbacks->pfnPause(Voice->hAudible, Voice->pOwner);
}

void CVirtualPlayer::Resume(void* Handle)
{
    CVirtualPlayerVoice* Voice = VoiceOf(Handle);
    if (!Voice)
        return;
    // A virtual voice is not started here; it becomes a candidate again at the next
    // SynchroVirtualVoices.
    Voice->bPaused = 0;
    if (Voice->ulState == VIRTUAL_AUDIBLE)
        m_pCallbacks->pfnResume(Voice->hAudible, Voice->pOwner);
}

float CVirtualPlayer::GetPos(void* Handle)
{
    CVirtualPlayerVoice* Voice = VoiceOf(Handle);
    // Only an audible voice has a position, as hAudible means nothing in the other states.
    if (!Voice || Voice->ulState != VIRTUAL_AUDIBLE)
        return -1.0f;
    return m_pCallbacks->pfnGetPos(Voice->hAudible, Voice->pOwner);
}
