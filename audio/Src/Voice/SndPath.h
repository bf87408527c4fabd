/*=============================================================================
    SndPath.h: voice paths. A path builds, connects, re-targets and owns the
    tool chain of one software voice and shows the voice manager one or more
    of its tools as outputs. Paths are not tools.

    - The one-shot sample path is source -> decoder -> pitch shifter ->
      volume/pan -> fader; the decoder-to-fader part is a branch, which other
      paths re-use per track.
    - A path is created complete or not at all; `SetResource` switches a
      one-shot path to another resource while its last tool stays connected,
      and a failure leaves it without tools, so its owner sees it finished.
    - Paths are driven under the tool section; their tools are pulled on the
      stream-buffer thread under the same section.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndDecoder.h"
#include "SndFader.h"
#include "SndParam.h"
#include "SndPitch.h"
#include "SndSilence.h"
#include "SndVolPan.h"

typedef CObjectReference<_tdstBlockResourceMem> _tduRefRes;

// The path creators' common end: a built path goes to the caller (0), a
// failed one is deleted (-1).
template<class TPath, class TOut> int32_t SndHandOverPath(TPath* Path, bool Ok, TOut** Out)
{
    if (!Ok)
    {
        delete Path;
        return -1;
    }
    *Out = Path;
    return 0;
}

class CPath
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    explicit CPath(uint32_t Outputs) : m_stOutputFormat(), m_ulNbOutputs(Outputs) {}
    virtual ~CPath() {}

    virtual bool IsFormatValid(const _SND_tdstToolFormat& Format) const;
    virtual bool SetOutputFormat(const _SND_tdstToolFormat& Format);
    // Per-output formats: each checked, then copied into To; false at the first the path cannot take.
    bool CopyValidFormats(_SND_tdstToolFormat* To, const _SND_tdstToolFormat* From, uint32_t Count) const;
    virtual void Pause() const = 0;
    virtual void Resume() const = 0;
    virtual void SetPos(SndReal Time) = 0;
    virtual void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB, void (*Callback)(void*), void* Argument) = 0;
    virtual void InitFadeVolume(SndReal dB) = 0;
    virtual float GetPos() = 0;
    virtual void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const = 0;
    virtual CTool* GetLastTool(uint32_t Output) const = 0;
    virtual bool IsDone() const;
    virtual void SetPublicSndParam(_SoundParam* Param, uint32_t Output) = 0;
    virtual void SetTrackVolume(SndReal, SndReal, _SND_tdeFadeType, int32_t, int32_t) {}
    virtual void IndexedFadeTrack(SndReal, SndReal, _SND_tdeFadeType, int32_t, int32_t) {}
    virtual void GetFadeInfos(SND_tdstFadeInfo_* Info) = 0;
    virtual void SetFadeInfos(SND_tdstFadeInfo_* Info) = 0;

    uint32_t GetNbOutputs() const { return m_ulNbOutputs; }
    const _SND_tdstToolFormat& GetOutputFormat() const { return m_stOutputFormat; }
    const _tduRefRes& GetResource() const { return m_oResource; }

protected:
    _tduRefRes m_oResource;
    _SND_tdstToolFormat m_stOutputFormat;
    uint32_t m_ulNbOutputs;
};

class OneShotPath : public CPath
{
public:
    explicit OneShotPath(uint32_t Outputs) : CPath(Outputs) {}
    virtual bool PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) = 0;
    virtual bool SetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) = 0;

    int32_t m_lAngleState = 0;
};

// Decoder -> pitch shifter -> volume/pan -> fader.
class BranchPath
{
public:
    static void* operator new(size_t Size) noexcept { return SND_fn_pvMallocSnd((uint32_t)Size); }
    static void  operator delete(void* Block) noexcept { if (Block) SND_fn_vFreeSnd(Block); }

    BranchPath();
    ~BranchPath() { DestroyPath(); }

    bool UpdateBranchPath(const _SND_tdstToolFormat& In, const _SND_tdstToolFormat& Out, _SND_tdeTypeZip Kind, const _tduRefRes& Resource);
    bool CreateBranch(const _tduRefRes& Resource);
    void CreateBranch_Failure();
    bool SetBranch(const _SND_tdstToolFormat& In, const _SND_tdstToolFormat& Out, _SND_tdeTypeZip Kind, const _tduRefRes& Resource);
    void DestroyPath();
    void SetPrivateSndParam(const _PrivateSoundParam* Param);
    int32_t AddChild(CTool* Source) { return m_pDecoder ? m_pDecoder->AddChild(Source) : -1; }
    bool RemoveChild(int32_t Id) { return m_pDecoder ? m_pDecoder->RemoveChild(Id) : false; }
    CTool* GetFirstTool() const { return m_pDecoder; }
    CTool* GetLastTool() const;
    float GetPos() const;
    void SetPos(SndReal Time) { if (m_pDecoder) m_pDecoder->SetPos(Time); }
    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB) { if (m_pFader) m_pFader->StartFade(Duration, Curve, dB); }
    void InitFadeVolume(SndReal dB) { if (m_pFader) m_pFader->InitFadeVolume(dB); }
    void Pause() const;
    void Resume() const;
    void GetFinalVolume(SndReal& Left, SndReal& Right) const;
    void GetFadeInfos(SND_tdstFadeInfo_* Info) const;
    void SetFadeInfos(const SND_tdstFadeInfo_* Info) { if (m_pFader && Info) m_pFader->SetFadeInfos(*Info); }
    bool SetInputFormat(const _SND_tdstToolFormat& Format);
    bool SetOutputFormat(const _SND_tdstToolFormat& Format);
    bool IsFormatValid(const _SND_tdstToolFormat& Format) const;

    TPitchShifter* GetPitchShifter() const { return m_pPitch; }
    // The gains the last parameters asked of the volume/pan (16.16).
    void GetWantedVolPan(SndReal& Left, SndReal& Right) const
    {
        Left = Right = 0;
        if (m_pVolPan)
            m_pVolPan->GetVolPan(Left, Right);
    }

private:
    _SND_tdstToolFormat m_stInputFormat;
    _SND_tdstToolFormat m_stOutputFormat;
    _SND_tdeTypeZip m_eDecoderKind;
    TDecoder*      m_pDecoder = nullptr;
    TPitchShifter* m_pPitch = nullptr;
    TVolPan*       m_pVolPan = nullptr;
    TFader*        m_pFader = nullptr;
    int32_t m_lFaderChildId = -1;
    int32_t m_lPitchChildId = -1;
    int32_t m_lVolPanChildId = -1;
    int32_t m_lAngleState = 0;
    float   m_fLatency;
};

int32_t Create_BranchPath(BranchPath** InOut, const _SND_tdstToolFormat& In, const _SND_tdstToolFormat& Out,
                          _SND_tdeTypeZip Kind, const _tduRefRes& Resource);
void    Destroy_BranchPath(BranchPath** Branch);

class OneShotSAMPLEPath : public OneShotPath
{
public:
    OneShotSAMPLEPath() : OneShotPath(1) {}
    ~OneShotSAMPLEPath() override { DestroyPath(); }

    bool CreatePathAudible();
    void DestroyPath();

    void Pause() const override;
    void Resume() const override;
    void SetPos(SndReal Time) override { if (m_pBranch) m_pBranch->SetPos(Time); }
    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB, void (*)(void*), void*) override
    {
        if (m_pBranch)
            m_pBranch->StartFade(Duration, Curve, dB);
    }
    void InitFadeVolume(SndReal dB) override { if (m_pBranch) m_pBranch->InitFadeVolume(dB); }
    float GetPos() override { return m_pBranch ? m_pBranch->GetPos() : -1.0f; }
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t) const override;
    CTool* GetLastTool(uint32_t) const override { return m_pBranch ? m_pBranch->GetLastTool() : nullptr; }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    void GetFadeInfos(SND_tdstFadeInfo_* Info) override;
    void SetFadeInfos(SND_tdstFadeInfo_* Info) override { if (m_pBranch) m_pBranch->SetFadeInfos(Info); }
    bool PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;
    bool SetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;

    friend int32_t Create_OneShotSAMPLEPath(OneShotPath**, const _SND_tdstToolSourceFormat&, _SND_tdstToolFormat*,
                                            const _tduRefRes&, _SoundParam*);
    BranchPath* GetBranch() const { return m_pBranch; }

private:
    bool InputFormatOf(const _tduRefRes& Resource, _SND_tdstToolFormat* In) const;

    _SND_tdstToolSourceFormat m_stSourceFormat = {};
    int32_t     m_lSourceId = -1;
    CSource*    m_pSource = nullptr;
    CSource*    m_pNextSource = nullptr;
    BranchPath* m_pBranch = nullptr;
};

class OneShotSILENCEPath : public OneShotPath
{
public:
    OneShotSILENCEPath() : OneShotPath(1) {}
    ~OneShotSILENCEPath() override { Destroy_TVirtualSample(&m_pSilence); }

    bool CreatePath();

    void Pause() const override { if (m_pSilence) m_pSilence->Pause(); }
    void Resume() const override { if (m_pSilence) m_pSilence->Resume(); }
    void SetPos(SndReal Time) override { if (m_pSilence) m_pSilence->SetPos(Time); }
    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB, void (*)(void*), void*) override
    {
        if (m_pSilence)
            m_pSilence->StartFade(Duration, Curve, dB);
    }
    void InitFadeVolume(SndReal dB) override { if (m_pSilence) m_pSilence->InitFadeVolume(dB); }
    float GetPos() override { return m_pSilence ? m_pSilence->GetPos() : -1.0f; }
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t) const override { Left = Right = 0x10000; }
    CTool* GetLastTool(uint32_t) const override { return m_pSilence; }
    void SetPublicSndParam(_SoundParam*, uint32_t) override {}
    void GetFadeInfos(SND_tdstFadeInfo_*) override {}
    void SetFadeInfos(SND_tdstFadeInfo_*) override {}
    bool PreSetResource(const _SND_tdstToolSourceFormat&, const _tduRefRes&) override
    {
        return m_pSilence ? m_pSilence->PreSetResource() : true;
    }
    bool SetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;

    friend int32_t Create_OneShotSILENCEPath(OneShotPath**, _SND_tdstToolFormat*, const _tduRefRes&, _SoundParam*);

private:
    TVirtualSample* m_pSilence = nullptr;
};

int32_t Create_OneShotPath(OneShotPath** Out, const _SND_tdstToolSourceFormat& Source, _SND_tdstToolFormat* Format,
                           const _tduRefRes& Resource, _SoundParam* Param);
int32_t Create_OneShotSAMPLEPath(OneShotPath** Out, const _SND_tdstToolSourceFormat& Source, _SND_tdstToolFormat* Format,
                                 const _tduRefRes& Resource, _SoundParam* Param);
int32_t Create_OneShotSILENCEPath(OneShotPath** Out, _SND_tdstToolFormat* Format, const _tduRefRes& Resource, _SoundParam* Param);
// The multitrack paths (SndMultiTrackPath.h).
int32_t Create_OneShotMULTITRACKPath(OneShotPath** Out, const _SND_tdstToolSourceFormat& Source, _SND_tdstToolFormat* Format,
                                     const _tduRefRes& Resource, _SoundParam* Param);
int32_t Create_OneShotMULTITRACK3DPath(OneShotPath** Out, const _SND_tdstToolSourceFormat& Source, _SND_tdstToolFormat* Format,
                                       const _tduRefRes& Resource, _SoundParam* Param);
void Destroy_Path(CPath** Path);

// A one-shot path's preparation of its next resource: the source prepares
// it when the kind is the same, else a second source is made for it.
bool SND_fn_bPrepareNextSource(CSource* Source, CSource*& Next, const _SND_tdstToolSourceFormat& Current,
                               const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource);

// The gains of a volume/pan with Channels output channels for the private
// parameters; AngleState carries the surround angle from call to call.
void SND_fn_vPrivateParamToGains(const _PrivateSoundParam& Param, uint32_t Channels, int32_t& AngleState, SndReal& Left, SndReal& Right);

// The channel count of a sample, multitrack or kind-9 resource when it is
// 1 or 2; 3 for every other case.
uint32_t SND_fn_tdeGetResourceMaxNbChannel(const _tdstBlockResourceMem* Resource);
