/*=============================================================================
    SndTransition.h: the transition tool. It sits on top of a one-shot path
    and turns a run of resources into one continuous stream: when its
    child's data ends it calls its owner back at once (the owner swaps the
    child) and goes on filling the same block from the new child. It warns
    its owner when the end is near, when a change becomes audible (one
    output latency later) and when a timed fade has run out.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndConfig.h"
#include "SndTool.h"

class TTransition : public CTool
{
public:
    typedef void (*FCallback)(void*);

    TTransition();
    ~TTransition() override {}

    int32_t AddChild(CTool* Child) override;
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t Id) override;
    bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const override { return Format == m_stOutputFormat; }
    bool SetOutputFormat(const _SND_tdstToolFormat& Format) override;
    void SetPos(SndReal) override {}
    float GetPos() const override;
    int32_t GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void* Caller) override;
    void Reset() override;

    void SetEffectiveTransitionCallback(FCallback Fn, void* Arg) { m_pfnEffective = Fn; m_pEffectiveArg = Arg; }
    void SetEndOfFadeCallback(FCallback Fn, void* Arg) { m_pfnEndOfFade = Fn; m_pEndOfFadeArg = Arg; }
    void SetImminentEndOfStreamingCallback(FCallback Fn, void* Arg) { m_pfnImminent = Fn; m_pImminentArg = Arg; }
    void SetAudibleTransitionCallback(FCallback Fn, void* Arg) { m_pfnAudible = Fn; m_pAudibleArg = Arg; }
    void SetLatencyFree(int32_t Free) { m_bLatencyFree = Free; }
    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB);

private:
    int32_t LatencyFrames() const;
    static void Call(FCallback Fn, void* Arg) { if (Fn) Fn(Arg); }

    int32_t   m_bLatencyFree = 0;
    CTool*    m_pChild = nullptr;
    FCallback m_pfnEffective = nullptr;
    void*     m_pEffectiveArg = nullptr;
    FCallback m_pfnEndOfFade = nullptr;
    void*     m_pEndOfFadeArg = nullptr;
    FCallback m_pfnImminent = nullptr;
    void*     m_pImminentArg = nullptr;
    FCallback m_pfnAudible = nullptr;
    void*     m_pAudibleArg = nullptr;
    int32_t   m_bFading = 0;
    int64_t   m_llFadeFrames = 0;
    _SND_tdeFadeType m_eFadeCurve = SND_E_FADE_LINEAR;
    int64_t   m_llFadeElapsed = 0;
    int32_t   m_bChildFinished = 0;
    int32_t   m_bEndReached = 0;
    int32_t   m_bDeferredImminent = 0;
    int64_t   m_llAudibleCountdown = 0;
    int32_t   m_bImminentReported = 0;
    int32_t   m_lChildId = -1;
    uint32_t  m_ulBytesPerFrame = 0;
    int64_t   m_llPosition = 0;
    int64_t   m_llStartCountdown = 0;
    int32_t   m_bStartPending = 1;
    SndReal   m_rLatency = 0;
};

int32_t Create_TTransition(TTransition** Out, const _SND_tdstToolFormat& Format);
void    Destroy_TTransition(TTransition** Transition);
