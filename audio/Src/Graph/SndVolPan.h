/*=============================================================================
    SndVolPan.h: the volume and pan tool. It applies a left and a right gain
    to its single child (the voice's volume/pan times the fade volume its
    fader pushes before every block) and turns mono into stereo.
=============================================================================*/
#pragma once

#include <cstdint>

#include "SndTool.h"

class TVolPan : public CSingleChildTool
{
public:
    int32_t AddChild(CTool* Child) override;
    bool IsInputFormatValid(const _SND_tdstToolFormat& Format) const override;
    bool SetOutputFormat(const _SND_tdstToolFormat& Format) override;
    void SetVolFade(SndReal dB) override;
    void SetPos(SndReal Time) override { if (m_pChild) m_pChild->SetPos(Time); }
    float GetPos() const override { return m_pChild ? m_pChild->GetPos() : -1.0f; }

    virtual void SetVolPan(SndReal Left, SndReal Right) { m_rWantedLeft = Left; m_rWantedRight = Right; }
    virtual void GetVolPan(SndReal& Left, SndReal& Right) const { Left = m_rWantedLeft; Right = m_rWantedRight; }
    virtual void GetEffectiveVolPan(SndReal& Left, SndReal& Right) const { Left = m_rLeft; Right = m_rRight; }

protected:
    uint32_t m_ulInBytesPerFrame = 2;
    uint32_t m_ulOutBytesPerFrame = 4;
    uint32_t m_ulInChannels = 1;
    SndReal  m_rFadeVolume = 0x10000;
    SndReal  m_rLeft = 0x10000, m_rRight = 0x10000;
    int32_t  m_lLeft14 = 0x4000, m_lRight14 = 0x4000;
    SndReal  m_rWantedLeft = 0x10000, m_rWantedRight = 0x10000;
};

// The portable implementation, doing the sample work.
class TVolPanGeneric : public TVolPan
{
public:
    ~TVolPanGeneric() override;
    int32_t GetDataSample(_SND_tdstToolBufferSample* Request, uint32_t* Count, void* Caller) override;

private:
    void m_fn_MonoToMono(const int16_t* In, int16_t* Out, uint32_t Frames) const;
    int16_t* m_psWork = nullptr;
    uint32_t m_ulWorkCapacity = 0;
};

int32_t Create_TVolPan_PlatformSpecific(TVolPan** Out);
int32_t Create_TVolPan(TVolPan** Out, const _SND_tdstToolFormat& Format);
void    Destroy_TVolPan(TVolPan** Out);
