/*=============================================================================
    SndTransition.cpp: the transition tool.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndTransition.h"
#include "SndVoice.h"

// Passes one child chain's blocks upward and keeps filling the block when that chain ends.
// GetDataSample is the pull: PullChild fills the block and calls the owner's hooks at an end,
// CountPosition then moves the position and the latency countdowns, and TimeFade advances the fade
// clock last. Hooks may swap the child in the middle of a pull, so m_pChild is read again after
// them. Times are counted in frames at the output rate, so the output format has to be set before
// a child is added or a fade started.
TTransition::TTransition()
{
    m_rLatency = SND_fn_rFloatToReal(65536.0 * SndManager::m_Instance.GetRendererLatency());
}

int32_t TTransition::LatencyFrames() const
{
    // The latency is in 16.16 seconds and the product needs 64 bits: 0x8000 (half a second) at
    // 48000 Hz gives 24000 frames.
    return (int32_t)(((int64_t)m_rLatency * m_stOutputFormat.ulFrequency) >> 16);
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
    if (F.ulKind != TOOL_FORMAT_PCM || F.ulBits != m_stOutputFormat.ulBits || F.ulChannels != m_stOutputFormat.ulChannels ||
        F.ulFrequency != m_stOutputFormat.ulFrequency)
        return -1;
    // CountPosition reads this countdown only while m_bStartPending is set, at the first start or
    // after a fade; a child swapped in at an end does not restart it.
    m_lStartCountdown = m_bLatencyFree ? 0 : LatencyFrames();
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

// A second call restarts the clock. A Duration of 0x18000 (1.5 s) at 48000 Hz makes 72000 frames;
// zero runs out at the next pull that gets as far as TimeFade.
void TTransition::StartFade(SndReal Duration, _SND_tdeFadeType Curve, SndReal)
{
    m_bFading = 1;
    m_ulFadeElapsed = 0;
    m_ulFadeFrames = (uint32_t)(((int64_t)Duration * m_stOutputFormat.ulFrequency) >> 16);
    m_eFadeCurve = Curve;
}

// Negative results are marks, not times: -1 for a latency-free transition, -2 once finished.
float TTransition::GetPos() const
{
    if (m_bLatencyFree)
        return -1.0f;
    if (m_ulState == TOOL_FINISHED)
        return -2.0f;
    return m_stOutputFormat.ulFrequency ? (float)m_ulPosition / (float)m_stOutputFormat.ulFrequency : 0.0f;
}

/*-----------------------------------------------------------------------------
    The pull.
-----------------------------------------------------------------------------*/

// The child's data ended: the owner hears of it (and normally swaps the child).
void TTransition::ChildEnded()
{
    // An end that came without a warning still makes the imminent call first, so the owner can
    // prepare the next chain before it has to swap.
    if (!m_bImminentReported)
        m_stImminent.Call();
    m_bImminentReported = 0;
    m_stEffective.Call();
    m_bEndReached = 1;
    // The old chain's last frames are heard one latency after they are pulled, so the audible hook
    // waits for this countdown.
    m_lAudibleCountdown = m_bLatencyFree ? 0 : LatencyFrames();
}

// The end is near; a warning during the tail of a previous end waits for it to be heard.
void TTransition::EndNear(int32_t* Result)
{
    if (m_bLatencyFree && m_bEndReached)
        m_bEndReached = 0;
    if (m_bEndReached)
    {
        // CountPosition makes the call once the earlier end has been heard; C_OK keeps the warning
        // out of the pull's result.
        m_bDeferredImminent = 1;
        *Result = C_OK;
        return;
    }
    m_stImminent.Call();
    m_bImminentReported = 1;
}

int32_t TTransition::PullChild(_SND_tdstToolBufferSample* Request, uint32_t* Written)
{
    const uint32_t Frames = Request->ulFrames;
    const uint32_t Channels = m_stOutputFormat.ulChannels;
    int32_t Result = C_STOPPED;
    bool bEmptyEnd = false;
    while (*Written < Frames && !m_bChildFinished && m_pChild)
    {
        // Each turn asks only for the rest of the block: of 512 frames, a child that ends after
        // 200 leaves 312 to its successor.
        _SND_tdstToolBufferSample Part = { Frames - *Written, Request->psData + (size_t)*Written * Channels };
        uint32_t Got = 0;
        Result = m_pChild->GetDataSample(&Part, &Got, this);
        if (Got > Part.ulFrames)
            Got = Part.ulFrames;
        switch (Result)
        {
        case C_STOPPED:
            m_bChildFinished = 1;
            // While an earlier end is still unheard the tool stays alive, and CountPosition
            // finishes it when the countdown runs out.
            if (!m_bEndReached)
                m_ulState = TOOL_FINISHED;
            break;
        case C_END_OF_STREAM:
        case C_END_OF_STREAM_SILENCE:
            ChildEnded();
            break;
        case C_IMMINENT_END_OF_STREAM:
        case C_IMMINENT_END_OF_STREAM_SILENCE:
            EndNear(&Result);
            break;
        default:
            break;
        }
        *Written += Got;
        if (Result == C_ERROR || Result == C_PARTIAL_DATA)
            break;
        // A child that gives nothing and does not end (paused), or successive
        // children that end empty, would hold the pull for ever.
        const bool bEnd = Result == C_END_OF_STREAM || Result == C_END_OF_STREAM_SILENCE;
        if (Got == 0 && (bEnd ? bEmptyEnd : Result != C_STOPPED))
            break;
        bEmptyEnd = bEnd && Got == 0;
    }
    return Result;
}

void TTransition::CountPosition(uint32_t Requested, uint32_t Written)
{
    if (m_bStartPending)
    {
        // From 2400 frames, full blocks of 1024 leave 1376, 352, then -672, so the position starts
        // at 672.
        m_lStartCountdown -= (int32_t)Written;
        if (m_lStartCountdown <= 0)
        {
            m_ulPosition = (uint32_t)-m_lStartCountdown;
            m_bStartPending = 0;
        }
        return;
    }
    if (!m_bEndReached)
    {
        m_ulPosition += Written;
        return;
    }
    // Counts the frames asked for, not those written, because the tail goes on playing even when
    // no child is left to write.
    m_lAudibleCountdown -= (int32_t)Requested;
    if (m_lAudibleCountdown > 0)
    {
        m_ulPosition += Requested;
        return;
    }
    m_stAudible.Call();
    if (m_bDeferredImminent)
    {
        m_bDeferredImminent = 0;
        m_stImminent.Call();
        m_bImminentReported = 1;
    }
    if (m_bChildFinished || !m_pChild)
        m_ulState = TOOL_FINISHED;
    m_bEndReached = 0;
    // The overshoot already belongs to the new chain: 100 frames left and a block of 512 give
    // position 412.
    m_ulPosition = (uint32_t)-m_lAudibleCountdown;
}

void TTransition::TimeFade(uint32_t Requested)
{
    if (!m_bFading)
        return;
    m_ulFadeElapsed += Requested;
    // Without a child the fade ends at once, whatever time is left.
    if (m_ulFadeElapsed < m_ulFadeFrames && m_pChild)
        return;
    m_stEndOfFade.Call();
    // Clearing m_bChildFinished lets PullChild draw from a child again, and the position waits out
    // a full latency as at the first start.
    m_bFading = m_bEndReached = m_bChildFinished = 0;
    m_ulPosition = 0;
    m_lStartCountdown = m_bLatencyFree ? 0 : LatencyFrames();
    m_bStartPending = 1;
}

int32_t TTransition::GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void*)
{
    // Returning here also holds the latency countdowns and the fade clock while paused.
    if (m_ulState == TOOL_FINISHED || m_ulState == TOOL_PAUSED)
    {
        *Count = 0;
        return m_ulState == TOOL_FINISHED ? C_STOPPED : C_PAUSED;
    }
    uint32_t Written = 0;
    const int32_t Result = PullChild(Request, &Written);
    CountPosition(Request->ulFrames, Written);
    *Count = Written;
    TimeFade(Request->ulFrames);
    // C_STOPPED would tell the caller that the tool is over, but the tail of the last end has
    // still to be heard.
    return Result == C_STOPPED && m_bEndReached ? C_PARTIAL_DATA : Result;
}

int32_t Create_TTransition(TTransition** Out, const _SND_tdstToolFormat& Format)
{
    return CreateFormattedTool<TTransition>(Out, Format, CreatePlatformTool<TTransition, TTransition>);
}

void Destroy_TTransition(TTransition** Transition) { DestroyTool(Transition); }
