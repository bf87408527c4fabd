/*=============================================================================
    SndTransition.h: the transition tool. It sits on top of one child chain
    and turns a succession of chains into one continuous stream: when the
    child's data ends it calls its owner back at once (the owner swaps the
    child for the next chain) and goes on filling the same block from the new
    child, so no gap is heard.

    - The owner is also told when the end is near (to prefetch), when the
      change becomes audible (one output latency later) and when a timed
      fade has run out. A latency-free transition hears changes at once and
      has no position of its own.
    - Callbacks run inside the pull, on the stream-buffer thread under the
      tool section; they may remove, reset and add the child.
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

    void SetEffectiveTransitionCallback(FCallback Callback, void* Argument) { m_stEffective = { Callback, Argument }; }
    void SetEndOfFadeCallback(FCallback Callback, void* Argument) { m_stEndOfFade = { Callback, Argument }; }
    void SetImminentEndOfStreamingCallback(FCallback Callback, void* Argument) { m_stImminent = { Callback, Argument }; }
    void SetAudibleTransitionCallback(FCallback Callback, void* Argument) { m_stAudible = { Callback, Argument }; }
    // Times a fade for the owner; the transition itself changes no volume.
    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB);
    void SetLatencyFree(bool bFree) { m_bLatencyFree = bFree ? 1 : 0; }
    CTool* GetChild() const { return m_pChild; }

private:
    struct FHook
    {
        FCallback pfn;
        void* pArgument;
        void Call() const { if (pfn) pfn(pArgument); }
    };

    int32_t LatencyFrames() const;
    int32_t PullChild(_SND_tdstToolBufferSample* Request, uint32_t* Written);
    void ChildEnded();
    void EndNear(int32_t* Result);
    void CountPosition(uint32_t Requested, uint32_t Written);
    void TimeFade(uint32_t Requested);

    int32_t  m_bLatencyFree = 0;
    CTool*   m_pChild = nullptr;
    FHook    m_stEffective = {}, m_stEndOfFade = {}, m_stImminent = {}, m_stAudible = {};
    int32_t  m_bFading = 0;
    uint32_t m_ulFadeFrames = 0;
    _SND_tdeFadeType m_eFadeCurve = (_SND_tdeFadeType)0;
    uint32_t m_ulFadeElapsed = 0;
    int32_t  m_bChildFinished = 0;
    int32_t  m_bEndReached = 0;
    int32_t  m_bDeferredImminent = 0;
    int32_t  m_lAudibleCountdown = 0;
    int32_t  m_bImminentReported = 0;
    int32_t  m_lChildId = -1;
    uint32_t m_ulBytesPerFrame = 0;
    uint32_t m_ulPosition = 0;
    int32_t  m_lStartCountdown = 0;
    int32_t  m_bStartPending = 1;
    SndReal  m_rLatency = 0;
};

int32_t Create_TTransition(TTransition** Out, const _SND_tdstToolFormat& Format);
void    Destroy_TTransition(TTransition** Transition);
