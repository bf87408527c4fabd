/*=============================================================================
    SndSpace.cpp: space maths.
=============================================================================*/
#include "AudioPrivate.h"

#include <cmath>

// Turns positions, distances and speeds into volumes, pan positions and pitch factors. Volumes are
// decibels and distances are lengths, both in 16.16 fixed point, while vectors are float. The
// roll-off, pan and surround functions read tables computed once, at first use. Two shared
// settings steer the results: the default roll-off, which fills in whatever a caller leaves open,
// and the sound speed, which keeps Doppler off while it is 0.
static const SndReal DEFAULT_SATURATION = 0x8000;   // 0.5
static const SndReal SILENCE = (SndReal)0xFFA00000;

// Upper distance ratios of the four table rows, about 3.98, 15.9, 63.1 and 251.3. Each row covers
// some 12 dB, which takes the table down to -48 dB.
static const SndReal g_rLimitTab[4] = { 260931, 1038899, 4136387, 16469028 };
static const SndReal g_rCoefA[4] = { 2813550, 706656, 177484, 44577 };
static const SndReal g_rCoefB[4] = { -2813550, -2813553, -2813545, -2813552 };
// The straight line takes over where the table ends: at a ratio of 251.3 it gives about -48 dB,
// then loses roughly 0.035 dB for each further unit of ratio.
static const SndReal g_rCoefLinA = -2278;
static const SndReal g_rCoefLinB = -2573395;

static _RollOffParam gs_stDefaultRollOff = { DEFAULT_SATURATION, SND_ROLLOFF_NONE, SND_ROLLOFF_NONE, SND_ROLLOFF_NONE };
static int32_t gs_lSoundSpeed = 0;

struct FSpaceTables
{
    SndReal LocalisedVolume_table[4][128];
    SndReal gs_arPanToRVol_dB[129];
    float g_fDolbyLtCoef[360];
    float g_fDolbyRtCoef[360];

    FSpaceTables()
    {
        for (int32_t Row = 0; Row < 4; Row++)
            for (int32_t K = 0; K < 128; K++)
            {
                // Inverts the index formula of fn_rDist2Vol, so the limits, coefficients and table
                // must change together. Row 0, K 0 gives a ratio of 1 and thus 0 dB.
                const double R = ((double)K * 65536.0 - g_rCoefB[Row]) / g_rCoefA[Row];
                LocalisedVolume_table[Row][K] = (SndReal)std::lround(-20.0 * std::log10(R) * 65536.0);
            }
        // The logarithm of 0 does not exist, so a fixed -100 dB stands here; SND_fn_vVolPanToVolLR
        // raises sums under -96 dB to SILENCE.
        gs_arPanToRVol_dB[0] = -100 * 65536;
        // One side fades over the first half and stays at 0 dB from 64 on: position 32 gives about
        // -6 dB.
        for (int32_t P = 1; P <= 128; P++)
            gs_arPanToRVol_dB[P] = (SndReal)std::lround(20.0 * std::log10(P < 64 ? P / 64.0 : 1.0) * 65536.0);
        for (int32_t T = 0; T < 360; T++)
        {
            // Halving the angle makes the pair repeat after 720 degrees instead of 360. Angle 0
            // gives 0.707 for both, angle 90 gives 0 and 1.
            const double Half = (T + 90.0) / 2.0 * 3.14159265358979323846 / 180.0;
            g_fDolbyLtCoef[T] = (float)std::cos(Half);
            g_fDolbyRtCoef[T] = (float)std::sin(Half);
        }
    }
};

static const FSpaceTables& Tables()
{
    static const FSpaceTables Instance;
    return Instance;
}

/*-----------------------------------------------------------------------------
    Roll-off.
-----------------------------------------------------------------------------*/

void SND_fn_vSetDefaultRollOff(const _RollOffParam* RollOff)
{
    if (!RollOff)
        return;
    _RollOffParam New = *RollOff;
    if (New.rSaturation == SND_ROLLOFF_DEFAULT) New.rSaturation = DEFAULT_SATURATION;
    if (New.rBackground == SND_ROLLOFF_DEFAULT) New.rBackground = SND_ROLLOFF_NONE;
    if (New.rLinearTransition == SND_ROLLOFF_DEFAULT) New.rLinearTransition = SND_ROLLOFF_NONE;
    if (New.rInaudible == SND_ROLLOFF_DEFAULT) New.rInaudible = SND_ROLLOFF_NONE;
    // A background below the saturation would cap every distance under it, and
    // SND_fn_rDistanceToVolumeEx would then answer 0 dB everywhere.
    if (New.rBackground != SND_ROLLOFF_NONE && New.rBackground < New.rSaturation)
        New.rBackground = SND_ROLLOFF_NONE;
    gs_stDefaultRollOff = New;
}

void SND_fn_vGetDefaultRollOff(_RollOffParam* RollOff)
{
    if (RollOff)
        *RollOff = gs_stDefaultRollOff;
}

// The logarithmic law: -20 log10(d / s) down to -48 dB, then a straight line.
static SndReal fn_rDist2Vol(SndReal Distance, SndReal Saturation)
{
    if (Saturation <= 0)
    {
        SND_fn_vDisplayErrorEx(30, "\nDistSatur must be greater than 0.\n)", 3);
        return SILENCE;
    }
    const FSpaceTables& T = Tables();
    const SndReal Ratio = SND_fn_rDivRealRealSnd(Distance, Saturation);
    for (int32_t Row = 0; Row < 4; Row++)
        if (Ratio <= g_rLimitTab[Row])
        {
            // Distance 1.0 with saturation 0.5 has ratio 2.0, which falls in row 0 at index 42 and
            // gives about -5.93 dB. The clamp keeps rounding and ratios under 1 inside the row.
            const int32_t K = (SND_fn_rMulRealRealSnd(g_rCoefA[Row], Ratio) + g_rCoefB[Row]) >> 16;
            return T.LocalisedVolume_table[Row][K < 0 ? 0 : K > 127 ? 127 : K];
        }
    // Just past the last limit the index can still be 127, so the table is tried once more before
    // the line.
    const int32_t K = (SND_fn_rMulRealRealSnd(g_rCoefA[3], Ratio) + g_rCoefB[3]) >> 16;
    if (K >= 0 && K <= 127)
        return T.LocalisedVolume_table[3][K];
    return SND_fn_rMulRealRealSnd(g_rCoefLinA, Ratio) + g_rCoefLinB;
}

SndReal SND_fn_rDistanceToVolume(float Distance)
{
    return SND_fn_rDistanceToVolumeEx(Distance, nullptr);
}

SndReal SND_fn_rDistanceToVolumeEx(float Distance, const _RollOffParam* Given)
{
    _RollOffParam R = Given ? *Given : gs_stDefaultRollOff;
    // Each field falls back on its own, so a caller may override one distance and keep the
    // defaults for the others.
    if (R.rSaturation == SND_ROLLOFF_DEFAULT) R.rSaturation = gs_stDefaultRollOff.rSaturation;
    if (R.rBackground == SND_ROLLOFF_DEFAULT) R.rBackground = gs_stDefaultRollOff.rBackground;
    if (R.rLinearTransition == SND_ROLLOFF_DEFAULT) R.rLinearTransition = gs_stDefaultRollOff.rLinearTransition;
    if (R.rInaudible == SND_ROLLOFF_DEFAULT) R.rInaudible = gs_stDefaultRollOff.rInaudible;
    SndReal D = SND_fn_rFloatToReal((double)Distance * 65536.0);
    // Beyond the background distance the volume stops falling. If that distance is under the
    // inaudible one, SILENCE is not reached.
    if (R.rBackground != SND_ROLLOFF_NONE && D > R.rBackground)
        D = R.rBackground;
    if (D < R.rSaturation)
        return 0;
    if (R.rLinearTransition == SND_ROLLOFF_NONE || R.rInaudible == SND_ROLLOFF_NONE || D < R.rLinearTransition)
        return fn_rDist2Vol(D, R.rSaturation);
    // Past this test the distance lies between the transition and the inaudible distance, so the
    // division below has a positive divisor.
    if (D >= R.rInaudible)
        return SILENCE;
    // Between the transition and the inaudible distance the linear gain falls to 0.
    const SndReal Gain = SND_fn_lConvertDb2LinearVolume(fn_rDist2Vol(R.rLinearTransition, R.rSaturation), 8) << 9;
    // The share of the gain that remains: with a transition at 10, inaudible at 20 and a distance
    // of 15, it is 0x8000, one half.
    const SndReal Left = 0x10000 - SND_fn_rDivRealRealSnd(D - R.rLinearTransition, R.rInaudible - R.rLinearTransition);
    return fn_rGetVolFadeAttenuation(SND_fn_rMulRealRealSnd(Gain, Left), SND_E_FADE_LINEAR);
}

/*-----------------------------------------------------------------------------
    Doppler.
-----------------------------------------------------------------------------*/

void SND_fn_vSetDopplerFactor(SndReal factor16_16)
{
    // Kept as a whole number: factor 2.0 gives 170. A factor above 340 also ends as 0 and switches
    // Doppler off.
    gs_lSoundSpeed = factor16_16 == 0 ? 0 : SND_fn_rDivRealRealSnd(340 << 16, factor16_16) >> 16;
}

float calcul_pseudo_d(float A, float B)
{
    // The larger side plus half the smaller, without a square root: 3 and 4 give 5.5 where the
    // true length is 5. The result is not shorter than the true length.
    const float X = std::fabs(A), Y = std::fabs(B);
    return X >= Y ? X + Y * 0.5f : Y + X * 0.5f;
}

float SND_fn_fPseudoNormeVectorSnd(const _SND_tdstVectorFloat* V)
{
    return calcul_pseudo_d(calcul_pseudo_d(V->x, V->y), V->z);
}

float SND_fn_fScalaireVectorSnd(const _SND_tdstVectorFloat* A, const _SND_tdstVectorFloat* B)
{
    return A->x * B->x + A->y * B->y + A->z * B->z;
}

static _SND_tdstVectorFloat Difference(const _SND_tdstVectorFloat* A, const _SND_tdstVectorFloat* B)
{
    return { A->x - B->x, A->y - B->y, A->z - B->z };
}

float SND_fn_fDopplerPitch(const _SND_tdstVectorFloat* ObjectPos, const _SND_tdstVectorFloat* ObjectSpeed,
                           const _SND_tdstVectorFloat* MicroPos, const _SND_tdstVectorFloat* MicroSpeed)
{
    if (gs_lSoundSpeed == 0)
        return 1.0f;
    const _SND_tdstVectorFloat D = Difference(ObjectPos, MicroPos);
    const float N = SND_fn_fPseudoNormeVectorSnd(&D);
    if (std::fabs(N) <= 0.0001f)
        return 1.0f;
    // Both speeds are projected on D without dividing by its length, so the sound speed is
    // multiplied by N instead. An object 10 away, leaving at 34 with a sound speed of 340, gives
    // (3400 - 340) / 3400 = 0.9.
    const float C = N * (float)gs_lSoundSpeed;
    const float Vs = SND_fn_fScalaireVectorSnd(ObjectSpeed, &D);
    const float Vm = SND_fn_fScalaireVectorSnd(MicroSpeed, &D);
    // Keeps numerator and divisor above 0; at or beyond the speed of sound the pitch is left
    // unchanged.
    if (Vs >= C || Vm >= C)
        return 1.0f;
    return (C - Vs) / (C - Vm);
}

/*-----------------------------------------------------------------------------
    Pan and surround.
-----------------------------------------------------------------------------*/

// 64 + Sign x 128 s / 2n, clamped to 0..128; s the projection on the axis.
static unsigned char SidePosition(const _SND_tdstVectorFloat* ObjectPos, const _SND_tdstVectorFloat* MicroPos,
                                  const _SND_tdstVectorFloat* Axis, float Sign)
{
    const _SND_tdstVectorFloat D = Difference(ObjectPos, MicroPos);
    const float N = SND_fn_fPseudoNormeVectorSnd(&D);
    // Object and microphone are at the same place: there is no direction, so the middle is
    // answered.
    if (std::fabs(2.0f * N) <= 0.00001f)
        return 64;
    const float S = Sign * SND_fn_fScalaireVectorSnd(&D, Axis);
    if (S <= -N)
        return 0;
    if (S >= N)
        return 128;
    // For an offset of (3, 4, 0) and the axis (1, 0, 0), N is 5.5 and S is 3, which gives 98 after
    // truncation.
    const float P = 64.0f + 128.0f * S / (2.0f * N);
    return (unsigned char)(P < 0.0f ? 0.0f : P > 128.0f ? 128.0f : P);
}

unsigned char SND_fn_ucPositionToPan(const _SND_tdstVectorFloat* ObjectPos, const _SND_tdstVectorFloat* MicroPos,
                                     const _SND_tdstVectorFloat*, const _SND_tdstVectorFloat* LateralAxis)
{
    return SidePosition(ObjectPos, MicroPos, LateralAxis, 1.0f);
}

unsigned char SND_fn_ucPositionToDolby(const _SND_tdstVectorFloat* ObjectPos, const _SND_tdstVectorFloat* MicroPos,
                                       const _SND_tdstVectorFloat* Axis)
{
    return SidePosition(ObjectPos, MicroPos, Axis, -1.0f);
}

void SND_fn_vVolPanToVolLR(SndReal Volume, unsigned char Pan, SndReal* Left, SndReal* Right)
{
    if (!Left || !Right)
        return;
    const FSpaceTables& T = Tables();
    // Keeps both P and 128 - P inside the 129 entries. At 64 both sides get the full volume; at 0
    // the right one is silenced.
    const int32_t P = Pan > 128 ? 128 : Pan;
    const SndReal R = Volume + T.gs_arPanToRVol_dB[P];
    const SndReal L = Volume + T.gs_arPanToRVol_dB[128 - P];
    *Right = R < SILENCE ? SILENCE : R;
    *Left = L < SILENCE ? SILENCE : L;
}

static float DolbyCoef(const float* Table, int32_t Angle)
{
    if (Angle < 0 || Angle >= 720)
        Angle = ((Angle % 720) + 720) % 720;
    // Another 360 degrees adds 180 to the half angle, which flips the sign of sine and cosine: 450
    // reads entry 90 negated.
    return Angle < 360 ? Table[Angle] : -Table[Angle - 360];
}

float SND_fn_fGetDolbyLtCoef(int32_t Angle) { return DolbyCoef(Tables().g_fDolbyLtCoef, Angle); }
float SND_fn_fGetDolbyRtCoef(int32_t Angle) { return DolbyCoef(Tables().g_fDolbyRtCoef, Angle); }

// Turns Current towards Target the short way round while staying on the 720-degree scale, so the
// coefficients do not jump in sign at 360. From 350 to 10 the step is +20 and the result 370, not
// 10. Target is expected within 0 to 359.
int32_t SND_fn_lSoundAngleToDolbyAngle(int32_t Current, int32_t Target)
{
    const int32_t A = Current % 360;
    int32_t Delta = Target - A < 0 ? A - Target : Target - A;
    int32_t Step;
    if (Delta > 180)
    {
        Delta = 360 - Delta;
        Step = Target <= A ? Delta : -Delta;
    }
    else
        Step = Target >= A ? Delta : -Delta;
    int32_t Result = Current + Step;
    while (Result >= 720) Result -= 720;
    while (Result < 0) Result += 720;
    return Result;
}
