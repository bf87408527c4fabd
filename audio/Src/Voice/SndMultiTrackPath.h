/*=============================================================================
    SndMultiTrackPath.h: the multitrack paths. One source reads the
    interleaved stream, the multitrack reader deals it to one branch per
    track, and each track has a fader of its own.

    - The plain path mixes the tracks (each resampled to the highest track
      frequency) and ends in a pitch shifter, a volume/pan and a fader.
    - The 3D path has no mixer: each track's fader is an output of its own,
      which the voice manager places as its own positioned voice.
    - The 3D looping path puts a latency-free transition on each output of
      a 3D path and restarts the shared stream when the tracks end.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndMixer.h"
#include "SndMultiTrack.h"
#include "SndPath.h"
#include "SndTransition.h"

// A multitrack's track count (the high half of its track-count word), or 0
// when that is not 2 to 11 or does not match its descriptor table.
uint32_t SND_fn_ulMultiTrackCount(const _tdstBlockResourceMem* Resource);

// What both multitrack paths hold: the source, the reader and per track a
// branch and a track fader, with the ids that connect them.
class CTrackSet
{
public:
    CTrackSet() {}
    ~CTrackSet() { Remove(); }
    CTrackSet(const CTrackSet&) = delete;
    CTrackSet& operator=(const CTrackSet&) = delete;

    // Per-track arrays for Tracks tracks; a changed count rebuilds them
    // empty (every track to initialise, no branch, no fader, ids -1).
    bool Allocate(uint32_t Tracks);
    bool CreateSubPath(const _SND_tdstToolSourceFormat& sourceFormat, const _tduRefRes& Resource);
    // Creates or updates track T's branch and connects the reader to it.
    bool CreateBranch(uint32_t T, const _SND_tdstToolFormat& In, const _SND_tdstToolFormat& Out, const _tduRefRes& Resource);
    bool AddFader();
    bool AssociateTracks();
    void DesAssociateTracks();
    // The channel's level on each branch and 0 dB on each fader, for the
    // tracks still to initialise.
    void InitFades();
    void Pause() const;
    void Resume() const;
    // A fade of track T's branch (its own level) or of its track fader,
    // when T is a track with a branch and Channel is the path's channel.
    void FadeTrack(bool TrackFader, SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t T, int32_t Channel);
    void Remove();

    CSource* pSource = nullptr;
    CSource* pNextSource = nullptr;
    TMultiTrack* pReader = nullptr;
    int32_t lSourceId = -1;
    TFader** ppFaders = nullptr;
    BranchPath** ppBranches = nullptr;
    int32_t* plBranchIds = nullptr;           // of the branch in its track fader
    int32_t* plReaderIds = nullptr;           // of the reader in the branch
    int32_t* pbInit = nullptr;
    uint32_t ulTracks = 0;
    uint32_t ulAllocated = 0;
    int32_t lChannelId = -1;
};

class OneShotMULTITRACKPath : public OneShotPath
{
public:
    OneShotMULTITRACKPath() : OneShotPath(1) {}
    ~OneShotMULTITRACKPath() override { RemovePath(); }

    void Pause() const override;
    void Resume() const override;
    void SetPos(SndReal) override {}
    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB, void (*)(void*), void*) override
    {
        if (m_pFinalFader)
            m_pFinalFader->StartFade(Duration, Curve, dB);
    }
    void InitFadeVolume(SndReal dB) override { if (m_pFinalFader) m_pFinalFader->InitFadeVolume(dB); }
    float GetPos() override { return GetBranch(0) ? GetBranch(0)->GetPos() : -1.0f; }
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const override;
    CTool* GetLastTool(uint32_t) const override { return m_pFinalFader; }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    void SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override
    {
        m_oTracks.FadeTrack(false, dB, Duration, Curve, Track, Channel);
    }
    void IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override
    {
        m_oTracks.FadeTrack(true, dB, Duration, Curve, Track, Channel);
    }
    void GetFadeInfos(SND_tdstFadeInfo_* Info) override;
    void SetFadeInfos(SND_tdstFadeInfo_* Info) override { if (m_pFinalFader && Info) m_pFinalFader->SetFadeInfos(*Info); }
    bool PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;
    bool SetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;

    void RemovePath();
    uint32_t GetTrackCount() const { return m_oTracks.ulTracks; }
    uint32_t GetMixingFrequency() const { return m_ulMixFrequency; }
    BranchPath* GetBranch(uint32_t T) const { return T < m_oTracks.ulTracks ? m_oTracks.ppBranches[T] : nullptr; }
    TFader* GetTrackFader(uint32_t T) const { return T < m_oTracks.ulTracks ? m_oTracks.ppFaders[T] : nullptr; }
    TVolPan* GetFinalVolPan() const { return m_pFinalVolPan; }
    TPitchShifter* GetFinalPitch() const { return m_pFinalPitch; }

    friend int32_t Create_OneShotMULTITRACKPath(OneShotPath**, const _SND_tdstToolSourceFormat&, _SND_tdstToolFormat*,
                                                const _tduRefRes&, _SoundParam*);

private:
    bool AllocateBuffers();
    bool CreateMultiTrackPath(const _tduRefRes& Resource);
    bool CreateBranchs();
    bool ConnectAdder();
    bool AddFinalPitch();
    bool AddFinalVolume();
    bool AddFinalFader();
    void InitMultiTrackParameters();
    void SetTrackStaticVolumes();
    void SetVolPan();
    void InitPublicSndParam(_SoundParam* Param);
    bool ConvertParam(_SoundParam* Param);
    void SetMaximumFrequency(const _tduRefRes& Resource);

    _SND_tdstToolSourceFormat m_stSourceFormat = {};
    CTrackSet m_oTracks;
    TPitchShifter* m_pFinalPitch = nullptr;
    TAdder* m_pMixer = nullptr;
    TVolPan* m_pFinalVolPan = nullptr;
    TFader* m_pFinalFader = nullptr;
    int32_t m_lMixerId = -1;
    int32_t m_lPitchId = -1;
    int32_t m_lVolPanId = -1;
    int32_t* m_plFaderIds = nullptr;          // of the track fader in the mixer
    uint32_t m_ulMixFrequency = 0;
    _PrivateSoundParam m_stPrivate = { 0x10000, 0, SND_POSITION_PAN, 64, 0, 0 };
};

class OneShotMULTITRACK3DPath : public OneShotPath
{
public:
    explicit OneShotMULTITRACK3DPath(uint32_t Tracks) : OneShotPath(Tracks), m_ulTracks(Tracks) {}
    ~OneShotMULTITRACK3DPath() override;

    void Pause() const override { m_oTracks.Pause(); }
    void Resume() const override { m_oTracks.Resume(); }
    void SetPos(SndReal) override {}
    void StartFade(SndReal, _SND_tdeFadeType, SndReal, void (*)(void*), void*) override {}
    void InitFadeVolume(SndReal) override {}
    float GetPos() override;
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const override;
    CTool* GetLastTool(uint32_t Output) const override { return Output < m_oTracks.ulTracks ? m_oTracks.ppFaders[Output] : nullptr; }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    void SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override
    {
        m_oTracks.FadeTrack(false, dB, Duration, Curve, Track, Channel);
    }
    void IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override
    {
        m_oTracks.FadeTrack(true, dB, Duration, Curve, Track, Channel);
    }
    void GetFadeInfos(SND_tdstFadeInfo_*) override {}
    void SetFadeInfos(SND_tdstFadeInfo_*) override {}
    bool PreSetResource(const _SND_tdstToolSourceFormat& Format, const _tduRefRes& Resource) override;
    bool SetResource(const _SND_tdstToolSourceFormat&, const _tduRefRes&) override { return false; }

    // The restart of the path's own stream from its beginning.
    bool PreSetResource();
    bool SetResource();
    bool ResetOneTrack(uint32_t Track);
    void RemovePath() { m_oTracks.Remove(); }
    BranchPath* GetBranch(uint32_t T) const { return T < m_oTracks.ulTracks ? m_oTracks.ppBranches[T] : nullptr; }

    friend int32_t Create_OneShotMULTITRACK3DPath(OneShotPath**, const _SND_tdstToolSourceFormat&, _SND_tdstToolFormat*,
                                                  const _tduRefRes&, _SoundParam*);

private:
    bool CreateMultiTrack3DPath(const _tduRefRes& Resource);
    bool CreateBranchs();
    void InitMultiTrackParameters();
    void SetTrackStaticVolumes();
    void SetVolPan(uint32_t Track);
    void ConvertParam(_SoundParam* Param, uint32_t Track, const char* PitchText);
    _SND_tdstToolFormat TrackInputFormat(uint32_t Track) const;
    SndReal TrackVolume(uint32_t Track) const;

    _SND_tdstToolSourceFormat m_stSourceFormat = {};
    CTrackSet m_oTracks;
    uint32_t m_ulTracks;
    _PrivateSoundParam* m_pstPrivate = nullptr;
    SndReal* m_prDynamic = nullptr;
    SndReal* m_prStatic = nullptr;
    _SND_tdstToolFormat* m_pstFormats = nullptr;
};

class CMultitrack3DLoopingPath : public CPath
{
public:
    explicit CMultitrack3DLoopingPath(uint32_t Tracks) : CPath(Tracks), m_ulTracks(Tracks) {}
    ~CMultitrack3DLoopingPath() override;

    void Pause() const override;
    void Resume() const override;
    void SetPos(SndReal) override {}
    void StartFade(SndReal, _SND_tdeFadeType, SndReal, void (*)(void*), void*) override {}
    void InitFadeVolume(SndReal) override {}
    float GetPos() override;
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const override;
    CTool* GetLastTool(uint32_t Output) const override { return Output < m_ulTracks && m_ppTransitions ? m_ppTransitions[Output] : nullptr; }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    void SetTrackVolume(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void IndexedFadeTrack(SndReal dB, SndReal Duration, _SND_tdeFadeType Curve, int32_t Track, int32_t Channel) override;
    void GetFadeInfos(SND_tdstFadeInfo_*) override {}
    void SetFadeInfos(SND_tdstFadeInfo_*) override {}

    OneShotMULTITRACK3DPath* GetSubPath() const { return m_pSubPath; }

    friend int32_t Create_Multitrack3DLoopingPath(CMultitrack3DLoopingPath**, _SND_tdstToolFormat*, const _tduRefRes&, _SoundParam*);

private:
    struct FCallbackArg { uint32_t ulTrack; CMultitrack3DLoopingPath* pPath; };
    bool CreatePath();
    void DestroyPath();
    static void Multitrack3DLoopingPath_ImminentEndOfStreamingCallback(void* Arg);
    static void Multitrack3DLoopingPath_TransitionCallback(void* Arg);

    _SND_tdstToolSourceFormat m_stAttackFormat = {};
    _SND_tdstToolSourceFormat m_stLoopFormat = {};
    OneShotMULTITRACK3DPath* m_pSubPath = nullptr;
    TTransition** m_ppTransitions = nullptr;
    int32_t* m_plIds = nullptr;
    int32_t* m_pbLooping = nullptr;
    float m_fAttackDuration = 0.0f;
    _SoundParam* m_pstParams = nullptr;
    FCallbackArg* m_pstArgs = nullptr;
    uint32_t m_ulTracks;
    _SND_tdstToolFormat* m_pstFormats = nullptr;
    int32_t* m_pbImminent = nullptr;
    int32_t m_bPrepared = 0;
};

int32_t Create_Multitrack3DLoopingPath(CMultitrack3DLoopingPath** Out, _SND_tdstToolFormat* Formats, const _tduRefRes& Resource,
                                       _SoundParam* Params);
