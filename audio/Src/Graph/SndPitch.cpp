/*=============================================================================
    SndPitch.cpp: the pitch shifter.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndPitch.h"

// Resamples the child's 16-bit frames by walking through them in steps of m_ulStep, the pitch
// scaled by the frequency ratio. AddChild and SetPitch both recompute that step, so either may
// come first. For a block, GetDataSample computes how many input frames it spans, puts the held
// history frames at the front of the work buffer, pulls the rest from the child and converts. A
// child that falls short goes through m_fn_iConvertPartial instead. A step of exactly 4096
// bypasses all this and hands the request to the child.
static uint32_t StepOf(uint32_t Pitch, uint32_t Ratio) { return (uint32_t)(((uint64_t)Pitch * Ratio) >> 16); }

int32_t Create_TPitch_PlatformSpecific(TPitchShifter** Out) { return CreatePlatformTool<TPitchShifter, TPitchShifterGeneric>(Out); }
int32_t Create_TPitchShifter(TPitchShifter** Out, const _SND_tdstToolFormat& Format) { return CreateFormattedTool(Out, Format, &Create_TPitch_PlatformSpecific); }
void Destroy_TPitchShifter(TPitchShifter** Out) { DestroyTool(Out); }

// Formats other than 16-bit are refused before the base class sees them, since all the sample work
// is done on int16_t.
bool TPitchShifter::SetOutputFormat(const _SND_tdstToolFormat& Format)
{
    if (Format.ulBits != 16 || !CTool::SetOutputFormat(Format))
        return false;
    m_ulChannels = Format.ulChannels;
    m_ulBytesPerFrame = Format.ulChannels * 2;
    return true;
}

// The frequency may differ: converting it is this tool's job.
bool TPitchShifter::IsInputFormatValid(const _SND_tdstToolFormat& F) const
{
    return F.ulKind == m_stOutputFormat.ulKind && F.ulBits == m_stOutputFormat.ulBits &&
           F.ulChannels == m_stOutputFormat.ulChannels;
}

// The output format must be set first, because its frequency is the divisor. A 48000 Hz child
// under a 32000 Hz output gives the ratio 0x18000, and at normal pitch the step 6144, which is one
// and a half input frames per output frame.
int32_t TPitchShifter::AddChild(CTool* Child)
{
    if (!CanTakeChild(Child) || m_stOutputFormat.ulFrequency == 0)
        return -1;
    TakeChild(Child);
    const float Ratio = (float)Child->GetOutputFormat().ulFrequency / (float)m_stOutputFormat.ulFrequency;
    m_ulFrequencyRatio = (uint32_t)(Ratio * 65536.0f);
    // Ratios of a quarter, a half or a whole number count as friendly; the 0x18000 of a 1.5 ratio
    // does not.
    m_ulIntegerFriendly = (m_ulFrequencyRatio == 0x4000 || m_ulFrequencyRatio == 0x8000 ||
                           (m_ulFrequencyRatio & 0xFFFF) == 0) ? 1 : 0;
    m_ulStep = StepOf(m_ulPitch, m_ulFrequencyRatio);
    return 0;
}

// Takes the pitch as 16.16, so 0x18000 is 1.5 and is stored as 6144. With a frequency ratio of
// 0x8000 the step is then 3072.
void TPitchShifter::SetPitch(int32_t Ratio)
{
    double P = Ratio / 65536.0;
    if (P > 128.0 || P < 0.008)
    {
        SND_fn_vDisplayError(29, "");
        // Zero and negative ratios end up at the lower limit too, which is stored as 33, so the
        // pitch is never 0.
        P = P > 128.0 ? 128.0 : 0.008;
    }
    m_ulPitch = (uint32_t)(4096.0 * P + 0.5);
    m_ulStep = StepOf(m_ulPitch, m_ulFrequencyRatio);
    // The flag is only cleared here. Going back to normal pitch does not set it again; AddChild or
    // SetPitchChangingMode does that.
    if (m_ulStep != 4096)
        m_ulIntegerFriendly = 0;
}

bool TPitchShifter::SetPitchChangingMode(e_PitchChangeMode Mode)
{
    if (Mode != E_PITCH_CHANGE_INTEGER)
    {
        m_ulIntegerFriendly = (uint32_t)Mode;
        return true;
    }
    const uint32_t Effective = StepOf(m_ulStep, m_ulFrequencyRatio);
    if (Effective == 1024 || Effective == 2048 || Effective % 4096 == 0)
    {
        m_ulIntegerFriendly = 1;
        return true;
    }
    // A refused request also turns the flag off, so m_fn_ulConvert interpolates from then on.
    m_ulIntegerFriendly = 0;
    return false;
}

/*-----------------------------------------------------------------------------
    The sample work.
-----------------------------------------------------------------------------*/

TPitchShifterGeneric::~TPitchShifterGeneric() { DeleteBuffers(); }

void TPitchShifterGeneric::DeleteBuffers()
{
    if (m_stWork.psData)
        SND_fn_vFreeSnd(m_stWork.psData);
    m_stWork = { 0, nullptr };
    m_ulWorkCapacity = 0;
}

// The old block stays until the new one exists, so a failed allocation
// fails this pull only.
bool TPitchShifterGeneric::m_fn_bGrowWork(uint32_t Frames)
{
    // The product is taken in 64 bits so that a huge request is refused instead of wrapping to a
    // small allocation.
    const uint64_t Need = (uint64_t)Frames * m_ulBytesPerFrame;
    if (Need > 0x7FFFFFFF)
        return false;
    if (Need <= m_ulWorkCapacity && m_stWork.psData)
        return true;
    int16_t* Block = (int16_t*)SND_fn_pvMallocSnd((uint32_t)Need);
    if (!Block)
        return false;
    if (m_stWork.psData)
        SND_fn_vFreeSnd(m_stWork.psData);
    // The old samples are not carried over. Nothing needs them, as the frames to keep between
    // blocks live in m_asHistory.
    m_stWork.psData = Block;
    m_ulWorkCapacity = (uint32_t)Need;
    return true;
}

// Keeps the last two valid frames of the work block for the next block.
void TPitchShifterGeneric::m_fn_vKeepHistory(uint32_t Valid)
{
    const int16_t* Block = m_stWork.psData;
    for (uint32_t C = 0; C < m_ulChannels; ++C)
    {
        // Valid must be at least 1. With a single valid frame, the former newer frame becomes the
        // older one, and this has to happen before the newer slot is overwritten below.
        if (Valid >= 2)
            m_asHistory[2 * C] = Block[(Valid - 2) * m_ulChannels + C];
        else
            m_asHistory[2 * C] = m_asHistory[2 * C + 1];
        m_asHistory[2 * C + 1] = Block[(Valid - 1) * m_ulChannels + C];
    }
    m_ulFresh = 0;
}

uint32_t TPitchShifterGeneric::m_fn_ulConvert(_SND_tdstToolBufferSample* Out)
{
    // Copying is exact only if the block starts on a whole frame and every step is whole. Anything
    // else has to interpolate.
    if (m_ulFraction == 0 && m_ulStep % 4096 == 0 && m_ulIntegerFriendly == 1)
        return ProcessSamples_PitchIsAnInteger(Out);
    return ProcessSamples_PitchNotAnInteger(Out);
}

uint32_t TPitchShifterGeneric::ProcessSamples_PitchIsAnInteger(_SND_tdstToolBufferSample* Out)
{
    // A step of 8192 gives a stride of 2, so output frame 3 is input frame 6. The fraction is 0
    // before and stays 0.
    const uint32_t Stride = m_ulStep / 4096;
    const int16_t* In = m_stWork.psData;
    for (uint32_t I = 0; I < Out->ulFrames; ++I)
        for (uint32_t C = 0; C < m_ulChannels; ++C)
            Out->psData[I * m_ulChannels + C] = In[I * Stride * m_ulChannels + C];
    return Out->ulFrames;
}

// The portable build has no special case: it interpolates.
uint32_t TPitchShifterGeneric::ProcessSamples_PitchIsSpecialCase(_SND_tdstToolBufferSample* Out)
{
    return ProcessSamples_PitchNotAnInteger(Out);
}

uint32_t TPitchShifterGeneric::ProcessSamples_PitchNotAnInteger(_SND_tdstToolBufferSample* Out)
{
    const int16_t* In = m_stWork.psData;
    uint64_t Pos = m_ulFraction;
    for (uint32_t I = 0; I < Out->ulFrames; ++I, Pos += m_ulStep)
    {
        // With step 6144 from fraction 0, the second output frame is at 6144: K is 1 and F is
        // 2048, halfway between input frames 1 and 2. Frame K + 1 is read even when F is 0, so it
        // must be in the buffer.
        const uint32_t K = (uint32_t)(Pos >> 12);
        const int32_t F = (int32_t)(Pos & 4095);
        for (uint32_t C = 0; C < m_ulChannels; ++C)
        {
            const int32_t A = In[K * m_ulChannels + C];
            const int32_t B = In[(K + 1) * m_ulChannels + C];
            Out->psData[I * m_ulChannels + C] = (int16_t)(A + (((B - A) * F) >> 12));
        }
    }
    // Only the fraction is kept; the whole frames passed are accounted for by the history.
    m_ulFraction = (uint32_t)(Pos & 4095);
    return Out->ulFrames;
}

// The child gave fewer frames than asked: convert only the output frames
// whose input frames all arrived, and never more than the caller asked for.
int32_t TPitchShifterGeneric::m_fn_iConvertPartial(_SND_tdstToolBufferSample* Request, uint32_t* Count,
                                                   int32_t Result, uint32_t Delivered, uint32_t Valid)
{
    if (Delivered == 0)
        return Result;
    const uint64_t Span = (uint64_t)Valid * 4096;
    // A first estimate that the loop below corrects. With step 2048, fraction 0 and 4 valid
    // frames, 8 becomes 7; output frame 6 would read input frame 4, which did not arrive, so M
    // ends at 6.
    uint64_t M = Span > m_ulFraction ? (Span - m_ulFraction) / m_ulStep : 0;
    if (M)
        --M;
    if (M > Request->ulFrames)
        M = Request->ulFrames;
    // Must be the same test as in m_fn_ulConvert, because the interpolating path reads one frame
    // further than the copying one.
    const bool Integer = m_ulFraction == 0 && m_ulStep % 4096 == 0 && m_ulIntegerFriendly == 1;
    const uint32_t Reach = Integer ? 0 : 1;
    while (M && ((m_ulFraction + (M - 1) * m_ulStep) >> 12) + Reach >= Valid)
        --M;
    m_fn_vKeepHistory(Valid);
    _SND_tdstToolBufferSample Part = { (uint32_t)M, Request->psData };
    m_fn_ulConvert(&Part);
    *Count = (uint32_t)M;
    return Result;
}

int32_t TPitchShifterGeneric::GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void*)
{
    if (const int32_t State = PullState(Count); State != C_OK)
        return State;
    if (m_ulStep == 4096)
    {
        // Frames passed straight through are not recorded, so the history no longer joins on to
        // what follows.
        m_ulFresh = 1;
        return m_pChild->GetDataSample(Request, Count, this);
    }
    const uint32_t N = Request->ulFrames;
    const uint64_t T = m_ulFraction + (uint64_t)m_ulStep * N;
    // Counts the frames up to and including those the next block starts between. Step 6144 and 3
    // output frames give T = 18432: 4 + 1 + 1 = 6 input frames. Frames 4 and 5 are then held for
    // the next block, which starts at 4.5.
    const uint64_t Needed = (T >> 12) + 1 + ((T & 4095) ? 1 : 0);
    if (Needed > 0xFFFFFFFFu || !m_fn_bGrowWork((uint32_t)Needed))
        return C_ERROR;
    const uint32_t E = (uint32_t)Needed;
    m_stWork.ulFrames = E;

    // Not fresh: the frames the previous block ended on come first.
    uint32_t Held = 0;
    if (!m_ulFresh)
    {
        // A block starting between two frames needs both of them; one starting on a frame needs
        // only that one.
        Held = m_ulFraction ? 2 : 1;
        for (uint32_t C = 0; C < m_ulChannels; ++C)
        {
            if (Held == 2)
                m_stWork.psData[C] = m_asHistory[2 * C];
            m_stWork.psData[(Held - 1) * m_ulChannels + C] = m_asHistory[2 * C + 1];
        }
    }
    // Can be 0 for small steps. With step 1024, fraction 1024 and one output frame, the two held
    // frames are enough and the child is not called.
    const uint32_t Asked = E > Held ? E - Held : 0;
    uint32_t Delivered = 0;
    int32_t Result = C_OK;
    if (Asked > 0)
    {
        _SND_tdstToolBufferSample Pull = { Asked, m_stWork.psData + Held * m_ulChannels };
        Result = m_pChild->GetDataSample(&Pull, &Delivered, this);
        if (Delivered > Asked)
            Delivered = Asked;
    }
    // The history and the fraction stay as they were, and the caller is told that all N frames are
    // silent.
    if (Result == C_SILENCE)
    {
        *Count = N;
        return C_SILENCE;
    }
    const uint32_t Valid = Held + Delivered;
    // These answers count as a full block whatever Delivered says; an end of stream does so only
    // if everything asked for arrived.
    if (Result == C_OK || Result == C_IMMINENT_END_OF_STREAM ||
        (Result == C_END_OF_STREAM && Delivered == Asked))
    {
        m_fn_vKeepHistory(E);
        m_fn_ulConvert(Request);
        *Count = N;
        return Result;
    }
    if (Result == C_END_OF_STREAM || Result == C_PARTIAL_DATA || Result == C_PAUSED || Result == C_STOPPED)
        return m_fn_iConvertPartial(Request, Count, Result, Delivered, Valid);
    return Result;
}
