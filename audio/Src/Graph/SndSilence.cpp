/*=============================================================================
    SndSilence.cpp: the silence tool.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndSilence.h"

// Measures out silence in 16.16 seconds instead of producing samples. Creation turns a frame count
// into a length, and each GetDataSample call moves the position on by the requested block until
// the length is used up.
static const SndReal FINISHED_POS = -0x20000;

// Frames / Hz as 16.16 seconds.
static SndReal Seconds(uint32_t Frames, uint32_t Frequency)
{
    // Widened to 64 bits before the shift, which would overflow for long counts. 24000 frames at
    // 48000 Hz give 0x8000, half a second.
    return Frequency ? (SndReal)(((int64_t)Frames << 16) / Frequency) : 0;
}

TVirtualSample::TVirtualSample()
{
    for (SndReal& G : m_arGain)
        G = 0x10000;
}

int32_t Create_TVirtualSample(TVirtualSample** Out, const _SND_tdstToolFormat& Format,
                              const _SND_tdstLoopSampleInfo& Info, uint32_t Frequency)
{
    return CreateReadyTool<TVirtualSample, TVirtualSample>(Out, [&](TVirtualSample& Tool) {
        // Has to come before SetLoopSampleInfo, which divides by this frequency to get the length.
        Tool.SetFrequency(Frequency);
        return Tool.SetOutputFormat(Format) && Tool.SetLoopSampleInfo(Info);
    });
}

void Destroy_TVirtualSample(TVirtualSample** Out) { DestroyTool(Out); }

bool TVirtualSample::SetLoopSampleInfo(const _SND_tdstLoopSampleInfo& Info)
{
    if (Info.ulLengthFrames == 0)
        return false;
    m_ulLengthFrames = Info.ulLengthFrames;
    m_rLength = Seconds(Info.ulLengthFrames, m_ulFrequency);
    return true;
}

float TVirtualSample::GetPos() const
{
    return m_ulState == TOOL_FINISHED ? -2.0f : (float)(m_rPosition / 65536.0);
}

int32_t TVirtualSample::GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void*)
{
    *Count = 0;
    if (m_ulState == TOOL_FINISHED)
        return C_STOPPED;
    if (m_ulState == TOOL_PAUSED)
        return C_PAUSED;
    const uint32_t Rate = m_stOutputFormat.ulFrequency;
    const SndReal Block = Seconds(Request->ulFrames, Rate);
    // With 0x4000 left and a block of 0x8000 at 48000 Hz, the count is 12000 frames and the tool
    // finishes. A block that ends exactly on the length is still given whole; the end is then
    // reported by the next call, with a count of 0.
    if ((int64_t)m_rPosition + Block > m_rLength)
    {
        const int64_t Left = (int64_t)m_rLength - m_rPosition;
        *Count = Left > 0 ? (uint32_t)((Left * Rate) >> 16) : 0;
        m_ulState = TOOL_FINISHED;
        m_rPosition = FINISHED_POS;
        m_bImminentReported = 0;
        return C_END_OF_STREAM_SILENCE;
    }
    m_rPosition += Block;
    if (m_bFading)
    {
        m_rFadeLeft -= Block;
        if (m_rFadeLeft <= 0)
            m_bFading = 0;
    }
    *Count = Request->ulFrames;
    // Reported once, when less than m_rImminent remains, half a second by default.
    if (m_rLength - m_rPosition < m_rImminent && !m_bImminentReported)
    {
        m_bImminentReported = 1;
        return C_IMMINENT_END_OF_STREAM_SILENCE;
    }
    return C_SILENCE;
}
