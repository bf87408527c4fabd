/*=============================================================================
    SndTransition.cpp: the transition tool.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndTransition.h"
#include "SndVoice.h"

// Passes one child's samples through, watches for the end of its data and lets the owner attach
// the next child without a gap. GetDataSample turns the child's answers into the imminent and
// effective callbacks, then counts down the renderer's latency before it sends the audible one.
// The callbacks run inside the pull, so a child attached by the effective one can fill the rest of
// the same block. The output format must be set before a child is added, as the child is checked
// against it.
int32_t Create_TTransition(TTransition** Out, const _SND_tdstToolFormat& Format)
{
    if (!Out)
        return -1;
    TTransition* Transition = new TTransition();
    if (!Transition)
        return -1;
    if (!Transition->SetOutputFormat(Format))
    {
        delete Transition;
        return -1;
    }
    *Out = Transition;
    return 0;
}

void Destroy_TTransition(TTransition** Transition)
{
    if (!Transition)
        return;
    delete *Transition;
    *Transition = nullptr;
}

TTransition::TTransition()
{
    m_rLatency = (SndReal)(SndManager::m_Instance.GetRendererLatency() * 65536.0f);
}

int32_t TTransition::LatencyFrames() const
{
    // Seconds in 16.16 fixed point times the frequency, cut to whole frames: 0.25 s is 16384,
    // which at 32000 Hz gives 8000 frames.
    return m_bLatencyFree ? 0 : SND_fn_rMulRealRealSnd(m_rLatency, (SndReal)(m_stOutputFormat.ulFrequency << 16)) >> 16;
}

bool TTransition::SetOutputFormat(const _SND_tdstToolFormat& Format)
{
    if (!CTool::SetOutputFormat(Format) || Format.ulBits != 16)
        return false;
    m_ulBytesPerFrame = Format.ulChannels * 2;
    return true;
}

int32_t TTransition::AddChild(CTool* Child)
{
    if (!Child)
        return -1;
    const _SND_tdstToolFormat& F = Child->GetOutputFormat();
    // Samples are passed on unconverted, so the formats have to match exactly.
    if (F.ulKind != TOOL_FORMAT_PCM || F.ulBits != m_stOutputFormat.ulBits || F.ulChannels != m_stOutputFormat.ulChannels ||
        F.ulFrequency != m_stOutputFormat.ulFrequency)
        return -1;
    m_llStartCountdown = LatencyFrames();
    m_pChild = Child;
    m_lChildId = 0;
    return 0;
}

bool TTransition::RemoveChild(int32_t)
{
    if (!m_pChild)
        return false;
    m_pChild = nullptr;
    return true;
}

void TTransition::Reset()
{
    m_lChildId = -1;
    m_pChild = nullptr;
}

void TTransition::StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal)
{
    m_bFading = 1;
    m_llFadeElapsed = 0;
    m_llFadeFrames = SND_fn_rMulRealRealSnd(Duration, (SndReal)(m_stOutputFormat.ulFrequency << 16)) >> 16;
    m_eFadeCurve = Curve;
}

float TTransition::GetPos() const
{
    if (m_bLatencyFree)
        return -1.0f;
    if (m_ulState == TOOL_FINISHED)
        return -2.0f;
    return m_stOutputFormat.ulFrequency ? (float)m_llPosition / (float)m_stOutputFormat.ulFrequency : 0.0f;
}

int32_t TTransition::GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void*)
{
    *Count = 0;
    if (m_ulState == TOOL_FINISHED)
        return C_STOPPED;
    if (m_ulState == TOOL_PAUSED)
        return C_PAUSED;
    const uint32_t Wanted = Request->ulFrames;
    const uint32_t Channels = m_ulBytesPerFrame / 2;
    int32_t Result = C_STOPPED;
    uint32_t Written = 0;
    // Goes round again after an end of stream: if the old child gave 100 of 512 frames, a child
    // attached by the callback is asked for the other 412.
    while (Written < Wanted && !m_bChildFinished && m_pChild)
    {
        _SND_tdstToolBufferSample Part = { Wanted - Written, Request->psData + (size_t)Written * Channels };
        uint32_t Got = 0;
        Result = m_pChild->GetDataSample(&Part, &Got, this);
        if (Got > Wanted - Written)
            Got = Wanted - Written;
        switch (Result)
        {
        case C_STOPPED:
            m_bChildFinished = 1;
            // With an end still pending, the tool has to live on until its last frames are heard;
            // the countdown below then finishes it.
            if (!m_bEndReached)
                m_ulState = TOOL_FINISHED;
            break;
        case C_END_OF_STREAM:
        case C_END_OF_STREAM_SILENCE:
            // Keeps the order of imminent before effective when the child ends without warning.
            if (!m_bImminentReported)
                Call(m_pfnImminent, m_pImminentArg);
            m_bImminentReported = 0;
            Call(m_pfnEffective, m_pEffectiveArg);
            m_bEndReached = 1;
            m_llAudibleCountdown = LatencyFrames();
            break;
        case C_IMMINENT_END_OF_STREAM:
        case C_IMMINENT_END_OF_STREAM_SILENCE:
            if (m_bLatencyFree && m_bEndReached)
                m_bEndReached = 0;
            if (m_bEndReached)
            {
                // The last change is not audible yet, so the warning of the next one waits until
                // it is.
                m_bDeferredImminent = 1;
                Result = C_OK;
            }
            else
            {
                Call(m_pfnImminent, m_pImminentArg);
                m_bImminentReported = 1;
            }
            break;
        default:
            break;
        }
        Written += Got;
        if (Result == C_ERROR || Result == C_PARTIAL_DATA)
            break;
    }
    if (m_bStartPending)
    {
        m_llStartCountdown -= Written;
        if (m_llStartCountdown <= 0)
        {
            // The overshoot has already been heard: with 300 frames left and 512 written, the
            // countdown ends at -212 and the position becomes 212.
            m_llPosition = -m_llStartCountdown;
            m_bStartPending = 0;
        }
    }
    else if (m_bEndReached)
    {
        // Counts the frames asked for, not those written, so that time runs on when the child has
        // nothing left.
        m_llAudibleCountdown -= Wanted;
        if (m_llAudibleCountdown > 0)
            m_llPosition += Wanted;
        else
        {
            Call(m_pfnAudible, m_pAudibleArg);
            if (m_bDeferredImminent)
            {
                m_bDeferredImminent = 0;
                Call(m_pfnImminent, m_pImminentArg);
                m_bImminentReported = 1;
            }
            if (m_bChildFinished || !m_pChild)
                m_ulState = TOOL_FINISHED;
            m_bEndReached = 0;
            m_llPosition = -m_llAudibleCountdown;
        }
    }
    else
        m_llPosition += Written;
    *Count = Written;
    if (m_bFading)
    {
        m_llFadeElapsed += Wanted;
        if (m_llFadeElapsed >= m_llFadeFrames || !m_pChild)
        {
            // The state is reset before the callback, so that what the owner starts from there is
            // not wiped.
            m_bFading = 0;
            m_bEndReached = 0;
            m_bChildFinished = 0;
            m_llPosition = 0;
            m_llStartCountdown = LatencyFrames();
            m_bStartPending = 1;
            Call(m_pfnEndOfFade, m_pEndOfFadeArg);
        }
    }
    // Frames are still waiting to be heard, so the caller must not be told that the tool has
    // stopped.
    return Result == C_STOPPED && m_bEndReached ? C_PARTIAL_DATA : Result;
}
