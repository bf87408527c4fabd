/*=============================================================================
    SndFader.cpp: the fader tool.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndFader.h"

// Computes one attenuation per block, from a fixed volume plus a fade level, and hands it to the
// child before pulling from it. StartFade turns a duration into a frame countdown that
// GetDataSample runs down by the frames requested, so the output format must be set before a fade
// starts. When no fade runs, the level rests at the target.
static const SndReal FLOOR_DB = (SndReal)0xFFA00000;

// Levels are 16.16 dB, held between the floor of -96 and 0.
static SndReal ClampDb(SndReal dB) { return dB < FLOOR_DB ? FLOOR_DB : dB > 0 ? 0 : dB; }

// 16.16 seconds at Hz, in frames.
static int64_t Frames(SndReal Duration, uint32_t Frequency) { return ((int64_t)Duration * Frequency) >> 16; }

int32_t Create_TFader(TFader** Out, const _SND_tdstToolFormat& Format)
{
    return CreateReadyTool<TFader, TFader>(Out, [&](TFader& Fader) { return Fader.SetOutputFormat(Format); });
}

void Destroy_TFader(TFader** Out) { DestroyTool(Out); }

void TFader::SetVolFade(SndReal dB) { m_rStatic = ClampDb(dB); }

void TFader::InitFadeVolume(SndReal dB)
{
    m_rTarget = ClampDb(dB);
    m_bFading = 0;
}

void TFader::StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal dB)
{
    dB = ClampDb(dB);
    if (Duration == 0)
    {
        m_bFading = 0;
        m_rTarget = dB;
        return;
    }
    m_rDuration = Duration;
    m_eCurve = Curve;
    // A resting fader starts from its old target, read here before it is replaced; a running one
    // starts from where it has got to, so the level doesn't jump.
    if (!m_bFading)
        m_rCurrent = m_rTarget;
    m_rStart = m_rCurrent;
    m_lRemaining = (int32_t)Frames(Duration, m_stOutputFormat.ulFrequency);
    m_rTarget = dB;
    m_bFading = 1;
}

void TFader::GetFadeInfos(SND_tdstFadeInfo_* Info) const
{
    *Info = { m_lRemaining, m_rTarget, m_bFading, m_rCurrent };
}

void TFader::SetFadeInfos(const SND_tdstFadeInfo_& Info)
{
    m_lRemaining = Info.lRemaining;
    m_rTarget = Info.rTarget;
    m_bFading = Info.bFading;
    m_rCurrent = Info.rCurrent;
}

int32_t TFader::GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void*)
{
    *Count = 0;
    if (m_ulState == TOOL_FINISHED)
        return C_STOPPED;
    if (m_ulState == TOOL_PAUSED)
        return C_PAUSED;
    SndReal Attenuation = m_rTarget;
    const int64_t Total = m_bFading ? Frames(m_rDuration, m_stOutputFormat.ulFrequency) : 0;
    if (m_bFading && Total <= 0)
        m_bFading = 0;                          // a fade without length ends at once
    if (m_bFading)
    {
        // The share still to go: 12000 of 48000 frames left gives 0x4000, so the curve is read at
        // 0xC000, three quarters through.
        const int64_t X = ((int64_t)m_lRemaining << 16) / Total;
        Attenuation = fn_rGetVolFadeAttenuationFromTo((SndReal)(0x10000 - X), m_eCurve, m_rStart, m_rTarget);
        m_rCurrent = Attenuation;
        m_lRemaining -= (int32_t)Request->ulFrames;
        if (m_lRemaining < 0)
            m_bFading = 0;
    }
    if (!m_pChild)
        return C_ERROR;
    m_pChild->SetVolFade(Attenuation + m_rStatic);
    const int32_t Result = m_pChild->GetDataSample(Request, Count, this);
    if (Result == C_END_OF_STREAM || Result == C_STOPPED)
        m_ulState = TOOL_FINISHED;
    return Result;
}
