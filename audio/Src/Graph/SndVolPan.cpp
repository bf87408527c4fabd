/*=============================================================================
    SndVolPan.cpp: the volume and pan tool.
=============================================================================*/
#include "AudioPrivate.h"
#include "SndVolPan.h"

// Scales the samples of a single child by a left and a right gain, and spreads a mono child over
// both sides of a stereo output. The output format has to be set before AddChild, which checks the
// child against it. Each pull reads the child into a work block owned by TVolPanGeneric,
// multiplies the wanted gains by the fade volume and writes the scaled samples to the caller's
// buffer.
int32_t Create_TVolPan_PlatformSpecific(TVolPan** Out) { return CreatePlatformTool<TVolPan, TVolPanGeneric>(Out); }
int32_t Create_TVolPan(TVolPan** Out, const _SND_tdstToolFormat& Format) { return CreateFormattedTool(Out, Format, &Create_TVolPan_PlatformSpecific); }
void Destroy_TVolPan(TVolPan** Out) { DestroyTool(Out); }

bool TVolPan::SetOutputFormat(const _SND_tdstToolFormat& Format)
{
    if (!CTool::SetOutputFormat(Format))
        return false;
    m_ulOutBytesPerFrame = Format.ulChannels * 2;
    return true;
}

// Channel counts are left out on purpose of this test: AddChild compares them, as a mono child
// under a stereo output is allowed.
bool TVolPan::IsInputFormatValid(const _SND_tdstToolFormat& F) const
{
    return F.ulKind == m_stOutputFormat.ulKind && F.ulBits == m_stOutputFormat.ulBits &&
           F.ulFrequency == m_stOutputFormat.ulFrequency;
}

// A stereo child under a mono output is refused here: nothing would
// convert it, and its frames would overrun the caller's block.
int32_t TVolPan::AddChild(CTool* Child)
{
    if (!CanTakeChild(Child))
        return -1;
    const uint32_t Channels = Child->GetOutputFormat().ulChannels;
    if (Channels > m_stOutputFormat.ulChannels)
        return -1;
    TakeChild(Child);
    // Taken once, when the child is attached; GetDataSample sizes its block and picks its loop
    // from these values.
    m_ulInChannels = Channels;
    m_ulInBytesPerFrame = Channels * 2;
    return 0;
}

void TVolPan::SetVolFade(SndReal dB) { m_rFadeVolume = SND_fn_rConvertdB2LinearFractionnal(dB); }

TVolPanGeneric::~TVolPanGeneric()
{
    if (m_psWork)
        SND_fn_vFreeSnd(m_psWork);
}

void TVolPanGeneric::m_fn_MonoToMono(const int16_t* In, int16_t* Out, uint32_t Frames) const
{
    // At unity the samples are copied unchanged. Otherwise the left gain alone scales them: 1000
    // with a gain of 0x2000 gives 500.
    if (m_lLeft14 == 0x4000 && m_lRight14 == 0x4000)
    {
        memcpy(Out, In, Frames * 2);
        return;
    }
    for (uint32_t I = 0; I < Frames; ++I)
        Out[I] = (int16_t)(In[I] * m_lLeft14 >> 14);
}

int32_t TVolPanGeneric::GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void*)
{
    if (const int32_t State = PullState(Count); State != C_OK)
        return State;
    const uint32_t Frames = Request->ulFrames;
    const uint32_t Need = Frames * m_ulInBytesPerFrame;
    // The block only grows. The null test covers a first pull of 0 frames, which still needs a
    // valid pointer.
    if (Need > m_ulWorkCapacity || !m_psWork)
    {
        int16_t* Block = (int16_t*)SND_fn_pvMallocSnd(Need ? Need : 2);
        if (!Block)
            return C_ERROR;                     // this pull only; the old block stays
        if (m_psWork)
            SND_fn_vFreeSnd(m_psWork);
        m_psWork = Block;
        m_ulWorkCapacity = Need;
    }
    _SND_tdstToolBufferSample Work = { Frames, m_psWork };
    uint32_t Got = 0;
    const int32_t Result = m_pChild->GetDataSample(&Work, &Got, this);
    // The output buffer is not written in this case, so the caller has to go by the code and not
    // by the samples.
    if (Result == C_SILENCE)
    {
        *Count = Frames;
        return C_SILENCE;
    }
    // Frames that came with the end are still scaled and delivered below; the next pull gets
    // C_STOPPED from PullState.
    if (Result == C_END_OF_STREAM || Result == C_STOPPED)
        m_ulState = TOOL_FINISHED;
    if (Got == 0)
        return Result;
    if (Got > Frames)
        Got = Frames;
    const bool Unity = m_rFadeVolume == 0x10000;
    m_rLeft = Unity ? m_rWantedLeft : SND_fn_rMulRealRealSnd(m_rWantedLeft, m_rFadeVolume);
    m_rRight = Unity ? m_rWantedRight : SND_fn_rMulRealRealSnd(m_rWantedRight, m_rFadeVolume);
    // From 16 to 14 fraction bits, 0x10000 becoming 0x4000. A full-scale sample times unity is
    // then 2^29, which fits in 32 bits.
    m_lLeft14 = m_rLeft >> 2;
    m_lRight14 = m_rRight >> 2;
    const int16_t* In = m_psWork;
    int16_t* Out = Request->psData;
    const bool StereoOut = m_stOutputFormat.ulChannels == 2;
    if (m_ulInChannels == 2)
        for (uint32_t I = 0; I < Got; ++I)
        {
            Out[2 * I] = (int16_t)(In[2 * I] * m_lLeft14 >> 14);
            Out[2 * I + 1] = (int16_t)(In[2 * I + 1] * m_lRight14 >> 14);
        }
    else if (!StereoOut)
        m_fn_MonoToMono(In, Out, Got);
    else
        for (uint32_t I = 0; I < Got; ++I)
        {
            Out[2 * I] = (int16_t)(In[I] * m_lLeft14 >> 14);
            Out[2 * I + 1] = (int16_t)(In[I] * m_lRight14 >> 14);
        }
    *Count = Got;
    return Result;
}
