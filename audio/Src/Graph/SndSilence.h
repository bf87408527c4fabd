/*=============================================================================
    SndSilence.h: the silence tool, which measures out a length of silence
    in time so that a silence behaves like a sample of that length: it has a
    position, pauses, and reports its approaching end and its end. It never
    writes into the caller's block.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndConfig.h"
#include "SndTool.h"

struct _SND_tdstLoopSampleInfo { uint32_t aulWord[2]; uint32_t ulLengthFrames; };

class TVirtualSample : public CTool
{
public:
    TVirtualSample();

    int32_t AddChild(CTool*) override { return -1; }
    bool ChangeChild(CTool*, int32_t) override { return false; }
    bool RemoveChild(int32_t) override { return false; }
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return false; }
    void SetPos(SndReal Time) override { m_rPosition = Time; }
    float GetPos() const override;
    int32_t GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void* Caller) override;

    bool SetLoopSampleInfo(const _SND_tdstLoopSampleInfo& Info);
    bool PreSetResource() { return true; }
    void StartFade(SndReal Duration, _SND_tdeFadeType, int32_t) { m_bFading = 1; m_rFadeLeft = Duration; }
    void InitFadeVolume(int32_t) { m_bFading = 0; }
    void SetFrequency(uint32_t Frequency) { m_ulFrequency = Frequency; }

private:
    uint32_t m_bFading = 0;
    uint32_t m_bImminentReported = 0;
    SndReal  m_rFadeLeft = 0;
    uint32_t m_ulLengthFrames = 0;
    SndReal  m_rLength = 0;
    SndReal  m_rPosition = 0;
    uint32_t m_ulFrequency = 0;
    SndReal  m_arGain[4];
    SndReal  m_rImminent = 0x8000;
};

int32_t Create_TVirtualSample(TVirtualSample** Out, const _SND_tdstToolFormat& Format,
                              const _SND_tdstLoopSampleInfo& Info, uint32_t Frequency);
void    Destroy_TVirtualSample(TVirtualSample** Out);
