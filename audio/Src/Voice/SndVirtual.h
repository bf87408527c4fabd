/*=============================================================================
    SndVirtual.h: the voice virtualiser. It keeps every voice the voice
    manager hands it in one list ordered by importance and, once a frame,
    makes audible the most important voices that fit the hardware budgets;
    the others turn virtual (kept silent, parameters up to date) or, when
    their sound cannot survive that, die. It knows nothing of resources: it
    calls the manager back through a table of nine functions.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndParam.h"
#include "SndPath.h"
#include "SndRenderer.h"

struct _SND_tdstVirtFunc
{
    intptr_t (*pfnSwitchToAudible)(void* Owner, const _tduRefRes& Res, _SoundParam* Params, int32_t Priority,
                                   int32_t quietCut, const HURALFXCHAININFO& Fx);
    void  (*pfnSwitchToVirtual)(intptr_t Handle, void* Owner, int32_t Kill);
    bool  (*pfnSetParam)(intptr_t Handle, void* Owner, _SoundParam* Params, const HURALFXCHAININFO& Fx);
    void  (*pfnPause)(intptr_t Handle, void* Owner);
    void  (*pfnResume)(intptr_t Handle, void* Owner);
    float (*pfnGetPos)(intptr_t Handle, void* Owner);
    bool  (*pfnTestIsPlaying)(intptr_t Handle, void* Owner);
    bool  (*pfnIsVirtualisable)(void* Owner, const _tduRefRes& Res);
    uint32_t (*pfnGetHwModuleId)(const _tduRefRes& Res, void* Owner);
};

enum { VIRTUAL_NEW = 0, VIRTUAL_AUDIBLE = 1, VIRTUAL_VIRTUAL = 2, VIRTUAL_DEAD = 3 };

class CVirtualPlayerVoice
{
public:
    static void* operator new(size_t Size) noexcept;
    static void  operator delete(void* Block) noexcept;

    uint32_t ulNbOutputs = 0;
    intptr_t hAudible = -2;
    _SoundParam* pParams = nullptr;
    uint32_t ulNeeded = 0;
    void*    pOwner = nullptr;
    uint32_t ulSequence = 0;
    int32_t  lPriority = 0;
    _tduRefRes oResource;
    int32_t  bQuietCut = 0;
    uint32_t ulModule = 0xFFFF;
    uint32_t ulState = VIRTUAL_NEW;
    int32_t  bPaused = 0;
    HURALFXCHAININFO stFx;
    SndReal  rLevel = 0;
    CVirtualPlayerVoice* pNext = nullptr;
    CVirtualPlayerVoice* pPrev = nullptr;
};

class CVirtualPlayer
{
public:
    bool Init(_SND_tdstVirtFunc& Callbacks, uint32_t Maximum);
    bool Init(_SND_tdstVirtFunc& Callbacks, uint32_t Maximum, _tdstHwModuleInfo* Modules, uint32_t Count);
    bool SetHwModuleInfo(uint32_t Maximum, _tdstHwModuleInfo* Modules, uint32_t Count);
    void DesInit();

    // The voice as handle, or -1.
    intptr_t Add(const _tduRefRes& Res, void* Owner, uint32_t Outputs, const _SoundParam* Params, int32_t Priority,
                 int32_t quietCut, const HURALFXCHAININFO& Fx);
    bool  SetParam(void* Voice, const _SoundParam* Params, const HURALFXCHAININFO& Fx);
    bool  TestIsPlaying(void* Voice);
    void  Remove(void* Voice);
    void  Pause(void* Voice);
    void  Resume(void* Voice);
    float GetPos(void* Voice);
    void  Synchro() { SynchroVirtualVoices(); }

    // For inspection.
    CVirtualPlayerVoice* First() const { return m_pHead; }
    uint32_t Count() const { return m_ulCount; }
    uint32_t GetSequenceCounter() const { return m_ulSequence; }
    void SetSequenceCounter(uint32_t Value) { m_ulSequence = Value; }

private:
    struct FModule { uint32_t ulBudget; uint32_t ulUsed; };

    void SynchroVirtualVoices();
    bool Fits(const CVirtualPlayerVoice* Voice, uint32_t Total) const;
    void TakeShare(const CVirtualPlayerVoice* Voice, uint32_t& Total);
    void ClearUsed();
    void UpdateParam(CVirtualPlayerVoice* Voice, const _SoundParam* Params);
    void ResortVirtualVoice(CVirtualPlayerVoice* Voice);
    void Unlink(CVirtualPlayerVoice* Voice);
    void SwitchToAudible(CVirtualPlayerVoice* Voice);
    void SwitchToVirtual(CVirtualPlayerVoice* Voice, bool Kill);
    void DelVirtualVoice(CVirtualPlayerVoice* Voice);
    FModule* ModuleOf(const CVirtualPlayerVoice* Voice) const;

    int32_t  m_bInit = 0;
    CVirtualPlayerVoice* m_pHead = nullptr;
    CVirtualPlayerVoice* m_pTail = nullptr;
    uint32_t m_ulCount = 0;
    uint32_t m_ulSequence = 0;
    uint32_t m_ulMaxAudible = 0;
    _SND_tdstVirtFunc* m_pCallbacks = nullptr;
    FModule* m_pModules = nullptr;
    uint32_t m_ulNbModules = 0;
};

// Whether A ranks above B: priority, then level, then newer first.
bool SND_fn_bRanksAbove(const CVirtualPlayerVoice* A, const CVirtualPlayerVoice* B);
