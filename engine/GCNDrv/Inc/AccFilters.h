/*=============================================================================
    AccFilters.h: signal filter chains over the remotes' accelerations.

    Two global chains (remote and nunchuk) of filter entries; each entry filters
    x, y and z with three filter objects of one kind. Entries are copies of a
    per-kind template and share the template's filter objects, which live for
    the whole program.
=============================================================================*/

#pragma once

#include "Core.h"

// One filter of one axis.
class WPADFilter
{
public:
    virtual ~WPADFilter() = default;
    virtual void  Init(float A, float B, float C) = 0;
    virtual void  Stop() = 0;
    virtual float Apply(float X) = 0;
};

// Base of the Butterworth cores.
class Filter
{
public:
    virtual ~Filter() = default;
    virtual void  Init(float X0) = 0;
    virtual float Apply(float X) = 0;

    float fs = 0.f;
    float fc = 0.f;
    float omegac = 0.f;
};

// One second-order Butterworth section.
class B2Filter : public Filter
{
public:
    B2Filter(float InFs, float InFc, bool bHighPass);
    void  Init(float X0) override { x1 = x2 = y1 = y2 = X0; }
    float Apply(float X) override;

    float Omegac = 0.f, theta1 = 0.f, G1 = 0.f, a11 = 0.f, a12 = 0.f, b11 = 0.f;
    float x1 = 0.f, x2 = 0.f, y1 = 0.f, y2 = 0.f;
};

class LPB2Filter : public B2Filter { public: LPB2Filter(float InFs, float InFc) : B2Filter(InFs, InFc, false) {} };
class HPB2Filter : public B2Filter { public: HPB2Filter(float InFs, float InFc) : B2Filter(InFs, InFc, true) {} };

// Two cascaded second-order sections folded into one fourth-order recursion.
class B4Filter : public Filter
{
public:
    B4Filter(float InFs, float InFc, bool bHighPass);
    void  Init(float X0) override { x1 = x2 = x3 = x4 = y1 = y2 = y3 = y4 = X0; }
    float Apply(float X) override;

    float theta1 = 0.f, theta2 = 0.f, G = 0.f, d1 = 0.f, d2 = 0.f, d3 = 0.f, d4 = 0.f, n1 = 0.f;
    float x1 = 0.f, x2 = 0.f, x3 = 0.f, x4 = 0.f, y1 = 0.f, y2 = 0.f, y3 = 0.f, y4 = 0.f;
};

class LPB4Filter : public B4Filter { public: LPB4Filter(float InFs, float InFc) : B4Filter(InFs, InFc, false) {} };
class HPB4Filter : public B4Filter { public: HPB4Filter(float InFs, float InFc) : B4Filter(InFs, InFc, true) {} };

// A Butterworth core behind the axis-filter interface, made anew by each
// Init. A low pass starts from the first sample X0; a high pass from rest.
template<class TCore, bool bHighPass> class TButterworthFilter : public WPADFilter
{
public:
    ~TButterworthFilter() override { delete Core; }
    void Init(float Fs, float Fc, float X0) override
    {
        delete Core;
        Core = new TCore(Fs, Fc);
        Core->Init(bHighPass ? 0.f : X0);
    }
    void  Stop() override {}
    float Apply(float X) override { return Core ? Core->Apply(X) : X; }
    TCore* Core = nullptr;
};

using LP2ButterworthFilter = TButterworthFilter<LPB2Filter, false>;
using HP2ButterworthFilter = TButterworthFilter<HPB2Filter, true>;
using LP4ButterworthFilter = TButterworthFilter<LPB4Filter, false>;
using HP4ButterworthFilter = TButterworthFilter<HPB4Filter, true>;

class BandPassFilter : public WPADFilter
{
public:
    void  Init(float fs, float fcentre, float bandwidth) override;
    void  Stop() override { bFilter = 0; }
    float Apply(float X) override;

    float fBandWidth = 0.f, fCenterFrequency = 0.f, fSamplingRate = 0.f;
    float a0 = 0.f, a1 = 0.f, a2 = 0.f, b1 = 0.f, b2 = 0.f, c = 0.f, d0 = 0.f;
    INT   bFilter = 0;
    INT   iFirstPass = 0;
    float valPrev = 0.f, valPrev2 = 0.f, valFPrev = 0.f, valFPrev2 = 0.f;
};

// Removes the constant part of a sliding window of 2^L samples.
class FFTFilter : public WPADFilter
{
public:
    void  Init(float Log2N, float, float) override;
    void  Stop() override {}
    float Apply(float X) override;

    INT log2numberOfFftValues = 0;
    INT numberOfFftValues = 0;
    TArray<float> sourceValues, fftRealValues, fftImgValues;
    INT bFirstPass = 0;
    INT RealTX = 0;
};

// In-place radix-2 transform of 2^Log2N points, scaled by 1/sqrt(N) both ways;
// Direction 1 forward, -1 inverse.
void fft(float* Real, float* Imag, int Log2N, int Direction);

// One chain entry: a kind and its three axis filters.
struct AccelerationFilter
{
    AccelerationFilter() = default;
    AccelerationFilter(INT Kind, float P1, float P2, float P3);

    INT         iFilterType = -1;
    INT         bInit = 0;
    WPADFilter* accFilterX = nullptr;
    WPADFilter* accFilterY = nullptr;
    WPADFilter* accFilterZ = nullptr;
    float       param1 = 0.f, param2 = 0.f, param3 = 0.f;
};

extern TArray<AccelerationFilter> GlobalAccFilter;
extern TArray<AccelerationFilter> GlobalAccFilterFS;

void AddAccFilter(int Kind, float A, float B, bool Nunchuk);
void InitAccFilters();
void ApplyAllAccFilters(float X, float Y, float Z, float* OutX, float* OutY, float* OutZ, bool Nunchuk);
void StopAllAccFilters();
