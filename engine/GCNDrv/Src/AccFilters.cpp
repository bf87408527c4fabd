/*=============================================================================
    AccFilters.cpp: Butterworth, band-pass and FFT filters and the two chains.
=============================================================================*/

#include "GCNDrv.h"

#include <cmath>

namespace
{
// Cleans up acceleration samples by running the three axes through a chain of filters, with a
// separate chain for the nunchuk. AddAccFilter appends a copy of a per-kind template to a chain,
// InitAccFilters or the next sample prepares the entry, and ApplyAllAccFilters hands the output of
// one entry to the next. The filters remember past samples, so samples must arrive in order and
// one call counts as one sampling step. StopAllAccFilters stops the entries and empties both
// chains.
constexpr float Pi = 3.14159265358979f;

// Coefficients of one second-order section: gain, a11 and a12.
struct FSection
{
    // W is the prewarped cut-off, kept so that B2Filter can record it as Omegac.
    float G, A11, A12, W;
};

// Bilinear transform of one Butterworth pole pair at angle Theta. Omega, the cut-off in radians
// per sample, must lie strictly between 0 and Pi, where the tangent is finite and not zero.
// Low-pass example with Theta 3 Pi / 4 and Omega Pi / 2: W = 1 and D = 3.414, so G = 0.293, A11 =
// 0 and A12 = 0.172; a constant input keeps its value, as 4 x 0.293 / 1.172 = 1.
FSection MakeSection(float Omega, float Theta, bool bHighPass)
{
    const float C = std::cos(Theta);
    const float T = std::tan(Omega / 2.f);
    const float W = bHighPass ? 1.f / T : T;
    const float D = 1.f - 2.f * W * C + W * W;
    FSection S;
    S.W   = W;
    S.G   = W * W / D;
    S.A11 = (bHighPass ? -2.f : 2.f) * (W * W - 1.f) / D;
    S.A12 = (1.f + 2.f * W * C + W * W) / D;
    return S;
}

// Per-kind templates of each hand, created on first use and never freed.
AccelerationFilter* GTemplates[2][6] = {};
} // namespace

// Entries filter in the order in which they were added.
TArray<AccelerationFilter> GlobalAccFilter;
TArray<AccelerationFilter> GlobalAccFilterFS;

B2Filter::B2Filter(float InFs, float InFc, bool bHighPass)
{
    fs = InFs;
    fc = InFc;
    omegac = 2.f * Pi * fc / fs;
    theta1 = 3.f * Pi / 4.f;
    const FSection S = MakeSection(omegac, theta1, bHighPass);
    Omegac = S.W;
    G1 = S.G;
    a11 = S.A11;
    a12 = S.A12;
    b11 = bHighPass ? -2.f : 2.f;
}

float B2Filter::Apply(float X)
{
    const float Y = G1 * (X + b11 * x1 + x2) - (a11 * y1 + a12 * y2);
    // The older value moves first; storing X first would lose the previous sample.
    x2 = x1; x1 = X;
    y2 = y1; y1 = Y;
    return Y;
}

B4Filter::B4Filter(float InFs, float InFc, bool bHighPass)
{
    fs = InFs;
    fc = InFc;
    omegac = 2.f * Pi * fc / fs;
    theta1 = 5.f * Pi / 8.f;
    theta2 = 7.f * Pi / 8.f;
    const FSection S1 = MakeSection(omegac, theta1, bHighPass);
    const FSection S2 = MakeSection(omegac, theta2, bHighPass);
    // Two second-order sections in series, multiplied out into one recursion: the product of both
    // (1, A11, A12) gives d1 to d4, and the numerators give 1, 4, 6, 4, 1, with the 4s negative
    // for a high-pass.
    G  = S1.G * S2.G;
    d1 = S1.A11 + S2.A11;
    d2 = S1.A12 + S1.A11 * S2.A11 + S2.A12;
    d3 = S1.A11 * S2.A12 + S1.A12 * S2.A11;
    d4 = S1.A12 * S2.A12;
    n1 = bHighPass ? -4.f : 4.f;
}

float B4Filter::Apply(float X)
{
    const float Y = G * (X + n1 * x1 + 6.f * x2 + n1 * x3 + x4) - (d1 * y1 + d2 * y2 + d3 * y3 + d4 * y4);
    x4 = x3; x3 = x2; x2 = x1; x1 = X;
    y4 = y3; y3 = y2; y2 = y1; y1 = Y;
    return Y;
}

void BandPassFilter::Init(float fs, float fcentre, float bandwidth)
{
    fSamplingRate = fs;
    fCenterFrequency = fcentre;
    fBandWidth = bandwidth;
    c  = 1.f / std::tan(3.14159f * fcentre / fs);
    d0 = 1.f + bandwidth * c + c * c;
    a0 = bandwidth * c / d0;
    // With a1 zero and a2 the negative of a0, a constant input cancels itself out, so gravity at
    // rest does not pass.
    a1 = 0.f;
    a2 = -a0;
    b1 = -2.f * (c * c - 1.f) / d0;
    b2 = (1.f - bandwidth * c + c * c) / d0;
    bFilter = 1;
    iFirstPass = 0;
}

float BandPassFilter::Apply(float X)
{
    float Y = 0.f;
    // While the gate is closed the output is 0, yet the histories below still advance; a count of
    // 1 reopens it after three calls, as the counter wraps at 4.
    if (iFirstPass == 0 && bFilter)
        Y = a0 * X + a1 * valPrev + a2 * valPrev2 - b1 * valFPrev - b2 * valFPrev2;
    else
        iFirstPass = (iFirstPass + 1) & 3;
    valPrev2 = valPrev;
    valPrev = X;
    valFPrev2 = valFPrev;
    valFPrev = Y;
    return Y;
}

void FFTFilter::Init(float Log2N, float, float)
{
    // The window length is bounded: 2^1 … 2^12 samples.
    log2numberOfFftValues = Clamp((INT)Log2N, 1, 12);
    numberOfFftValues = 1 << log2numberOfFftValues;
    for (TArray<float>* A : {&sourceValues, &fftRealValues, &fftImgValues})
    {
        A->Empty();
        A->AddZeroed(numberOfFftValues);
    }
    bFirstPass = 1;
    RealTX = 0;
}

// The first N calls only fill the window and answer 0. From then on sourceValues is a ring whose
// oldest sample sits at RealTX, so the two copy loops lay the window out oldest first.
float FFTFilter::Apply(float X)
{
    const INT N = numberOfFftValues;
    if (N <= 0)
        return X;
    if (bFirstPass && RealTX < N)
    {
        sourceValues(RealTX++) = X;
        if (RealTX == N)
        {
            RealTX = 0;
            bFirstPass = 0;
        }
        return 0.f;
    }
    INT Out = 0;
    for (INT i = RealTX; i < N; i++)
        fftRealValues(Out++) = sourceValues(i);
    for (INT i = 0; i < RealTX; i++)
        fftRealValues(Out++) = sourceValues(i);
    for (INT i = 0; i < N; i++)
        fftImgValues(i) = 0.f;
    fft(fftRealValues.GetData(), fftImgValues.GetData(), log2numberOfFftValues, 1);
    // Bin 0 holds the sum of the window, so clearing it takes out the mean.
    fftRealValues(0) = fftImgValues(0) = 0.f;
    fftRealValues(N - 1) = fftImgValues(N - 1) = 0.f;
    fft(fftRealValues.GetData(), fftImgValues.GetData(), log2numberOfFftValues, -1);
    // X replaces the oldest sample only after the transform, so the answer belongs to the sample
    // before X: with N = 64, call 65 answers for sample 64.
    sourceValues(RealTX) = X;
    RealTX = (RealTX + 1) % N;
    return fftRealValues(N - 1);
}

void fft(float* Real, float* Imag, int Log2N, int Direction)
{
    const int N = 1 << Log2N;
    for (int i = 1, j = 0; i < N; i++)
    {
        int Bit = N >> 1;
        for (; j & Bit; Bit >>= 1)
            j ^= Bit;
        j |= Bit;
        // j runs through the bit-reversed values of i; the test swaps each pair once, for N = 8
        // only 1 with 4 and 3 with 6.
        if (i < j)
        {
            std::swap(Real[i], Real[j]);
            std::swap(Imag[i], Imag[j]);
        }
    }
    // Scaling by 1 / sqrt(N) in both directions makes a forward and an inverse pass together
    // restore the input.
    const float Scale = 1.f / std::sqrt((float)N);
    for (int i = 0; i < N; i++)
    {
        Real[i] *= Scale;
        Imag[i] *= Scale;
    }
    for (int H = 1; H < N; H <<= 1)
    {
        for (int k = 0; k < H; k++)
        {
            const double Angle = Direction * 3.14159265358979 * k / H;
            const float Wr = (float)std::cos(Angle), Wi = (float)std::sin(Angle);
            for (int j = k; j < N; j += 2 * H)
            {
                const float Tr = Wr * Real[j + H] - Wi * Imag[j + H];
                const float Ti = Wr * Imag[j + H] + Wi * Real[j + H];
                Real[j + H] = Real[j] - Tr;
                Imag[j + H] = Imag[j] - Ti;
                Real[j] += Tr;
                Imag[j] += Ti;
            }
        }
    }
}

AccelerationFilter::AccelerationFilter(INT Kind, float P1, float P2, float P3)
    : iFilterType(Kind), param1(P1), param2(P2), param3(P3)
{
    // One filter object per axis, since each keeps a history of its own.
    WPADFilter** Axes[3] = {&accFilterX, &accFilterY, &accFilterZ};
    for (WPADFilter** Axis : Axes)
    {
        switch (Kind)
        {
        case 0: *Axis = new LP2ButterworthFilter; break;
        case 1: *Axis = new HP2ButterworthFilter; break;
        case 2: *Axis = new LP4ButterworthFilter; break;
        case 3: *Axis = new HP4ButterworthFilter; break;
        case 4: *Axis = new BandPassFilter; break;
        case 5: *Axis = new FFTFilter; break;
        default: break;
        }
    }
}

namespace
{
// The third Init argument depends on the kind: 4 and 5 get param3 (the bandwidth of the
// band-pass), the Butterworth kinds get the axis's sample, or 0 without one.
void InitEntry(AccelerationFilter& E, float X, float Y, float Z, bool bUseSample)
{
    E.bInit = 1;
    const bool bThirdIsParam = E.iFilterType >= 4;
    const float P3 = bThirdIsParam ? E.param3 : 0.f;
    if (E.accFilterX) E.accFilterX->Init(E.param1, E.param2, bThirdIsParam || !bUseSample ? P3 : X);
    if (E.accFilterY) E.accFilterY->Init(E.param1, E.param2, bThirdIsParam || !bUseSample ? P3 : Y);
    if (E.accFilterZ) E.accFilterZ->Init(E.param1, E.param2, bThirdIsParam || !bUseSample ? P3 : Z);
}
} // namespace

// A replaces param2 for kinds 0 to 4, and B is read for kind 4 only. Kind 5 ignores both and has a
// window of 2^6 = 64 samples. The changed template affects later additions of its kind.
void AddAccFilter(int Kind, float A, float B, bool Nunchuk)
{
    if (Kind < 0 || Kind > 5)
        return;
    AccelerationFilter*& Template = GTemplates[Nunchuk ? 1 : 0][Kind];
    if (!Template)
        Template = Kind == 5 ? new AccelerationFilter(5, 6.f, 0.f, 0.f) : new AccelerationFilter(Kind, 200.f, 0.f, 0.f);
    if (Kind <= 4)
        Template->param2 = A;
    if (Kind == 4)
        Template->param3 = B;
    AccelerationFilter Copy = *Template;
    // Cleared so that the new entry is initialised before it filters.
    Copy.bInit = 0;
    (Nunchuk ? GlobalAccFilterFS : GlobalAccFilter).AddItem(Copy);
}

void InitAccFilters()
{
    for (TArray<AccelerationFilter>* Chain : {&GlobalAccFilter, &GlobalAccFilterFS})
        for (INT i = 0; i < Chain->Num(); i++)
            if (!(*Chain)(i).bInit)
                InitEntry((*Chain)(i), 0.f, 0.f, 0.f, false);
}

void ApplyAllAccFilters(float X, float Y, float Z, float* OutX, float* OutY, float* OutZ, bool Nunchuk)
{
    TArray<AccelerationFilter>& Chain = Nunchuk ? GlobalAccFilterFS : GlobalAccFilter;
    for (INT i = 0; i < Chain.Num(); i++)
    {
        AccelerationFilter& E = Chain(i);
        if (!E.bInit)
        {
            // A new entry starts from this sample; it filters from the next one on.
            InitEntry(E, X, Y, Z, true);
            // Later entries do not see this sample, so a chain comes into service one entry per
            // call: with three new entries, the fourth call is the first to run all three. The
            // outputs get what the earlier entries made of the sample.
            break;
        }
        if (E.accFilterX) X = E.accFilterX->Apply(X);
        if (E.accFilterY) Y = E.accFilterY->Apply(Y);
        if (E.accFilterZ) Z = E.accFilterZ->Apply(Z);
    }
    *OutX = X;
    *OutY = Y;
    *OutZ = Z;
}

void StopAllAccFilters()
{
    for (TArray<AccelerationFilter>* Chain : {&GlobalAccFilter, &GlobalAccFilterFS})
    {
        for (INT i = 0; i < Chain->Num(); i++)
        {
            AccelerationFilter& E = (*Chain)(i);
            if (E.accFilterX) E.accFilterX->Stop();
            if (E.accFilterY) E.accFilterY->Stop();
            if (E.accFilterZ) E.accFilterZ->Stop();
        }
        // The templates stay, so a later AddAccFilter copies them again.
        Chain->Empty();
    }
}
