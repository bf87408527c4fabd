/*=============================================================================
    SndFader.h: the fader tool. It holds a target attenuation and, while a
    fade runs, moves from a start attenuation to the target along a fade
    curve; before every block it sends the attenuation to its child, which
    applies it.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndConfig.h"
#include "SndTool.h"

// A running fade, carried from one fader to another.
struct SND_tdstFadeInfo_
{
    int32_t  lRemaining;
    SndReal  rTarget;
    uint32_t bFading;
    SndReal  rCurrent;
};

class TFader : public CSingleChildTool
{
public:
    bool IsInputFormatValid(const _SND_tdstToolFormat&) const override { return true; }
    void SetVolFade(SndReal dB) override;
    float GetPos() const override { return m_pChild ? m_pChild->GetPos() : -1.0f; }
    int32_t GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void* Caller) override;

    void StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB);
    void InitFadeVolume(SndReal dB);
    void GetFadeInfos(SND_tdstFadeInfo_* Info) const;
    void SetFadeInfos(const SND_tdstFadeInfo_& Info);
    bool IsFading() const { return m_bFading != 0; }

private:
    SndReal  m_rStatic = 0;
    int32_t  m_lRemaining = 0;
    SndReal  m_rTarget = 0;
    uint32_t m_bFading = 0;
    SndReal  m_rDuration = 0;
    _SND_tdeFadeType m_eCurve = SND_E_FADE_LINEAR;
    SndReal  m_rStart = 0;
    SndReal  m_rCurrent = 0;
};

int32_t Create_TFader(TFader** Out, const _SND_tdstToolFormat& Format);
void    Destroy_TFader(TFader** Out);
