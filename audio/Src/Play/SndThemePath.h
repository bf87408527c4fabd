/*=============================================================================
    SndThemePath.h: the voice of an interactive-music theme. It plays one
    part after another without a gap, each through a one-shot path, with
    one output per track of the parts (one for a sample, the track count
    for a 3D multitrack), each output a transition tool whose child is the
    current part's last tool for that output.

    - The next part is prefetched when the current one nears its end; the
      outputs switch one by one as each reaches the end of its data.
    - The theme layer is told twice, through callbacks queued on the voice
      manager and sent after the mix block: when a change becomes imminent
      and when it has become audible on every output.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndPath.h"
#include "SndTransition.h"

class ThemePath : public CPath
{
public:
    typedef void (*FNotify)(void*);

    explicit ThemePath(uint32_t Outputs) : CPath(Outputs) {}
    ~ThemePath() override;

    void Pause() const override;
    void Resume() const override;
    void SetPos(SndReal Time) override { if (m_pCurrentPath) m_pCurrentPath->SetPos(Time); }
    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB, void (*Callback)(void*), void* Argument) override;
    void InitFadeVolume(SndReal) override {}
    float GetPos() override;
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const override;
    CTool* GetLastTool(uint32_t Output) const override
    {
        return Output < m_ulOutputs && m_ppTransitions ? m_ppTransitions[Output] : nullptr;
    }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    void SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void GetFadeInfos(SND_tdstFadeInfo_*) override {}
    void SetFadeInfos(SND_tdstFadeInfo_*) override {}

    bool SetNextTransition(const _tduRefRes& Part);
    void SetCallbackParameter(void* Parameter) { m_pCallbackParam = Parameter; }
    void* GetCallbackParameter() const { return m_pCallbackParam; }
    static void SetEffectiveTransitionCallback(FNotify Fn) { ms_pfnEffective = Fn; }
    static void SetImminentTransitionCallback(FNotify Fn) { ms_pfnImminent = Fn; }
    void RemovePath();

    bool IsAllTrackTransited() const;
    bool IsFirstTrackToTransit() const;
    uint32_t GetNumberOfTrackToTransit() const;

    // For inspection.
    const _tduRefRes& GetCurrentPart() const { return m_oCurrent; }
    const _tduRefRes& GetNextPart() const { return m_oNext; }
    const _tduRefRes& GetQueuedPart() const { return m_oQueued; }
    const _tduRefRes& GetPreviousPart() const { return m_oPrevious; }
    OneShotPath* GetCurrentPath() const { return m_pCurrentPath; }
    OneShotPath* GetNextPath() const { return m_pNextPath; }

    friend int32_t Create_ThemePath(ThemePath**, const _SND_tdstToolFormat*, const _tduRefRes&, const _tduRefRes&, _SoundParam*, uint32_t);

private:
    struct FCallbackArg { uint32_t ulOutput; ThemePath* pPath; };

    bool SetOutputFormats(const _SND_tdstToolFormat* Formats);
    bool CreatePath(_SoundParam* Params);
    bool CreatePartPath(const _tduRefRes& Part, OneShotPath** Out);
    bool ConnectAll(OneShotPath* Path);
    void RefreshPublicParam();
    void DeletePath(OneShotPath*& Path);
    void Disconnect(uint32_t Output);
    bool Connect(uint32_t Output, OneShotPath* Path);

    static void ThemePath_ImminentTransitionCallback(void* Arg);
    static void ThemePath_EffectiveTransitionCallback(void* Arg);
    static void ThemePath_AudibleTransitionCallback(void* Arg);
    static void ThemePath_EndOfFadeCallback(void* Arg);

    static FNotify ms_pfnImminent;
    static FNotify ms_pfnEffective;

    void* m_pCallbackParam = nullptr;
    TTransition** m_ppTransitions = nullptr;
    FCallbackArg* m_pstArgs = nullptr;
    int32_t* m_plIds = nullptr;
    OneShotPath* m_pCurrentPath = nullptr;
    OneShotPath* m_pNextPath = nullptr;
    _tduRefRes m_oCurrent;
    _tduRefRes m_oNext;
    _tduRefRes m_oQueued;
    _tduRefRes m_oPrevious;
    int32_t m_bChangeInProgress = 0;
    int32_t m_bAudiblePending = 0;
    int32_t m_bFadeStarted = 0;
    void (*m_pfnFadeEnd)(void*) = nullptr;
    void* m_pFadeEndArg = nullptr;
    _SoundParam* m_pstParams = nullptr;
    _SND_tdstToolFormat* m_pstFormats = nullptr;
    uint32_t m_ulOutputs = 0;
    int32_t* m_pbTransited = nullptr;
    int32_t m_bAnnounced = 0;
    uint32_t m_ulAudible = 0;
};

int32_t Create_ThemePath(ThemePath** Out, const _SND_tdstToolFormat* Formats, const _tduRefRes& Current, const _tduRefRes& Next,
                         _SoundParam* Params, uint32_t Outputs);
