/*=============================================================================
    SndLoopingPath.h: the looping path. It plays a looping resource as an
    attack (the part before its loop start) followed by the loop repeated
    for ever, without a gap: a one-shot path plays the attack, and a
    latency-free transition on top of it calls the path back when the data
    ends, whereupon the one-shot path is re-targeted to the loop and
    reconnected inside the same mix block.

    - The voice ends only when the voice manager stops it; a re-target that
      fails leaves the transition without a child, and it finishes.
    - Positions count from the resource's start: once in the loop, the
      attack's duration is added to what the one-shot path reports.
    - The path is driven under the tool section; its callbacks run inside
      the transition's pull on the stream-buffer thread.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndPath.h"
#include "SndTransition.h"

class LoopingPath : public CPath
{
public:
    LoopingPath() : CPath(1) {}
    ~LoopingPath() override { DestroyPath(); }

    bool CreatePath();
    void DestroyPath();

    void Pause() const override;
    void Resume() const override;
    void SetPos(SndReal Time) override;
    void StartFade(SndReal, _SND_tdeFadeType, SndReal, void (*)(void*), void*) override {}
    void InitFadeVolume(SndReal) override {}
    float GetPos() override;
    void GetFinalVolume(SndReal& Left, SndReal& Right, uint32_t Output) const override;
    CTool* GetLastTool(uint32_t) const override { return m_pTransition; }
    bool IsDone() const override { return m_pTransition && m_pTransition->IsDone(); }
    void SetPublicSndParam(_SoundParam* Param, uint32_t Output) override;
    void SetTrackVolume(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel) override;
    void IndexedFadeTrack(SndReal Volume, SndReal Duration, _SND_tdeFadeType Fade, int32_t Track, int32_t Channel) override;
    void GetFadeInfos(SND_tdstFadeInfo_*) override {}
    void SetFadeInfos(SND_tdstFadeInfo_*) override {}

    bool IsLooping() const { return m_bLooping != 0; }
    float GetAttackDuration() const { return m_fAttackDuration; }
    OneShotPath* GetSubPath() const { return m_pSubPath; }

    friend int32_t Create_LoopingPath(LoopingPath**, const _SND_tdstToolFormat&, const _tduRefRes&, _SoundParam*);

private:
    bool SplitSourceFormats();
    static void LoopingPath_ImminentEndOfStreamingCallback(void* Path);
    static void LoopingPath_TransitionCallback(void* Path);
    static void LoopingPath_EndOfFadeCallback(void*) {}

    _SND_tdstToolSourceFormat m_stAttackFormat = {};
    _SND_tdstToolSourceFormat m_stLoopFormat = {};
    OneShotPath* m_pSubPath = nullptr;
    TTransition* m_pTransition = nullptr;
    int32_t m_lSubPathId = -1;
    int32_t m_bLooping = 0;
    float   m_fAttackDuration = 0.0f;
    int32_t m_bImminent = 0;
    _SoundParam m_stParam = {};
};

int32_t Create_LoopingPath(LoopingPath** Out, const _SND_tdstToolFormat& Format, const _tduRefRes& Resource, _SoundParam* Param);
