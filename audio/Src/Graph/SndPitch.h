/*=============================================================================
    SndPitch.h: the pitch shifter. It resamples its single child to the output
    frequency and applies the voice's pitch in the same step. Positions and
    steps are in 1/4096 of an input frame; the fraction and the last two input
    frames carry over from block to block, so the output stays continuous.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndTool.h"

enum e_PitchChangeMode { E_PITCH_CHANGE_FREE = 0, E_PITCH_CHANGE_INTEGER = 1 };
enum e_PitchInterpolationMode { E_PITCH_INTERPOLATION_NONE = 0, E_PITCH_INTERPOLATION_LINEAR = 1 };

class TPitchShifter : public CSingleChildTool
{
public:
    int32_t AddChild(CTool* Child) override;
    bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const override;
    bool SetOutputFormat(const _SND_tdstToolFormat& Format) override;
    void SetPos(SndReal Time) override { if (m_pChild) m_pChild->SetPos(Time); }
    float GetPos() const override { return m_pChild ? m_pChild->GetPos() : -1.0f; }

    virtual bool SetPitchChangingMode(e_PitchChangeMode Mode);
    virtual void SetInterpolationMode(e_PitchInterpolationMode Mode) { m_ulInterpolation = (uint32_t)Mode; }
    virtual void SetPitch(int32_t Ratio);

    uint32_t GetStep() const { return m_ulStep; }
    bool IsIntegerFriendly() const { return m_ulIntegerFriendly != 0; }

protected:
    uint32_t m_ulStep = 4096;
    uint32_t m_ulPitch = 4096;
    uint32_t m_ulFrequencyRatio = 0x10000;   // child frequency / output frequency, 16.16
    uint32_t m_ulChannels = 1;
    uint32_t m_ulFraction = 0;
    uint32_t m_ulIntegerFriendly = 1;
    uint32_t m_ulWorkCapacity = 0;
    uint32_t m_ulFresh = 1;                  // no history frames held
    uint32_t m_ulBytesPerFrame = 2;
    uint32_t m_ulInterpolation = E_PITCH_INTERPOLATION_LINEAR;
};

// The portable implementation, doing the sample work.
class TPitchShifterGeneric : public TPitchShifter
{
public:
    ~TPitchShifterGeneric() override;
    int32_t GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void* Caller) override;

    virtual uint32_t ProcessSamples_PitchIsAnInteger(_SND_tdstToolBufferSample* Out);
    virtual uint32_t ProcessSamples_PitchIsSpecialCase(_SND_tdstToolBufferSample* Out);
    virtual uint32_t ProcessSamples_PitchNotAnInteger(_SND_tdstToolBufferSample* Out);

private:
    void DeleteBuffers();
    bool m_fn_bGrowWork(uint32_t Frames);
    void m_fn_vKeepHistory(uint32_t Valid);
    uint32_t m_fn_ulConvert(_SND_tdstToolBufferSample* Out);
    int32_t m_fn_iConvertPartial(_SND_tdstToolBufferSample* Request, uint32_t* Count, int32_t Result,
                                 uint32_t Delivered, uint32_t Valid);

    int16_t m_asHistory[4] = {};             // older left, newer left, older right, newer right
    _SND_tdstToolBufferSample m_stWork = { 0, nullptr };
};

int32_t Create_TPitch_PlatformSpecific(TPitchShifter** Out);
int32_t Create_TPitchShifter(TPitchShifter** Out, const _SND_tdstToolFormat& Format);
void    Destroy_TPitchShifter(TPitchShifter** Out);
