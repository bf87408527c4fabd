/*=============================================================================
    SndVolume.cpp: volume conversions, fade curves and occlusion.
=============================================================================*/
#include "AudioPrivate.h"

#include <cmath>

// Converts between decibels and linear volume and shapes fades, on 16.16 fixed-point numbers.
// FVolumeTables samples the exact curves once, on the first call to Tables(), and the conversions
// then read it without changing it. Both directions binary-search a descending table for a
// straight chord and evaluate slope times input plus intercept. Fades look up an attenuation in
// dB, blend two levels in the linear domain and go back to dB. Occlusion sums material losses in
// dB, turns the obstruction factor into dB through the same tables, and keeps the last result in a
// caller-owned cache.
static const int32_t TABLE_SIZE = 128;
static const SndReal DB_STEP = 0xBC00;                 // 0.734375 dB between breakpoints
// Chords 126 and 127 stay zero, so the result is 0 below -126 * 0.734375 = -92.53 dB.
static const int32_t DB2VOL_LAST_CHORD = 125;          // below it the amplitude is 0

static SndReal RoundReal(double Value) { return (SndReal)std::lround(Value * 65536.0); }
static double  ToDouble(SndReal Value) { return Value / 65536.0; }

struct FChord { SndReal rSlope; SndReal rIntercept; };

// Every table of the module, built once from the curves they sample.
struct FVolumeTables
{
    SndReal db2vol_value_dB_start_interval[TABLE_SIZE];
    FChord  db2vol_coefs[TABLE_SIZE];
    SndReal vol2db_value_start_interval[TABLE_SIZE];
    FChord  vol2db_coefs[TABLE_SIZE];
    // One attenuation curve per fade type, in the order of the type's values.
    SndReal rFade_Lin[TABLE_SIZE], rFade_Log[TABLE_SIZE], rFade_Pow_9[TABLE_SIZE], rFade_Pow_12[TABLE_SIZE],
        rFade_Pow_18[TABLE_SIZE], rFade_Pow_3[TABLE_SIZE], rFade_Pow_4[TABLE_SIZE], rFade_Pow_5[TABLE_SIZE],
        rFade_scurve_1_5[TABLE_SIZE], rFade_scurve_0_75[TABLE_SIZE], rFade_Inv_scurve_5[TABLE_SIZE],
        rFade_Inv_scurve_5_75[TABLE_SIZE];
    // These pointers refer to the object's own arrays, so a member-wise copy would point into the
    // source; that is why copying is deleted below.
    SndReal* const Fade[SND_E_FADE_NB] = {
        rFade_Lin,    rFade_Log,   rFade_Pow_9, rFade_Pow_12, rFade_Pow_18,       rFade_Pow_3,
        rFade_Pow_4,  rFade_Pow_5, rFade_scurve_1_5, rFade_scurve_0_75, rFade_Inv_scurve_5, rFade_Inv_scurve_5_75,
    };

    FVolumeTables()
    {
        BuildDb2Vol();
        BuildVol2Db();
        BuildFades();
    }
    FVolumeTables(const FVolumeTables&) = delete;
    FVolumeTables& operator=(const FVolumeTables&) = delete;

    // Full scale is 256.0 rather than 1.0, which keeps eight more fraction bits for quiet levels.
    // 0 dB is stored as 0x1000000, and callers shift right to get their own scale.
    static double Amplitude(double dB) { return 256.0 * std::pow(10.0, dB / 20.0); }
    static double Percent(int32_t I)   { return 100.0 * std::pow(10.0, -0.734375 * I / 20.0); }

    // A chord's intercept is taken through its left end with the rounded
    // slope, so each breakpoint maps exactly where the curve is.
    static FChord Chord(double X0, double Y0, double X1, double Y1, SndReal RawX0)
    {
        FChord C;
        C.rSlope = RoundReal((Y0 - Y1) / (X0 - X1));
        C.rIntercept = RoundReal(Y0) - SND_fn_rMulRealRealSnd(C.rSlope, RawX0);
        return C;
    }

    void BuildDb2Vol()
    {
        for (int32_t I = 0; I < TABLE_SIZE; I++)
        {
            db2vol_value_dB_start_interval[I] = -DB_STEP * I;
            db2vol_coefs[I] = { 0, 0 };
        }
        for (int32_t I = 0; I <= DB2VOL_LAST_CHORD; I++)
        {
            const double X0 = ToDouble(-DB_STEP * I), X1 = ToDouble(-DB_STEP * (I + 1));
            db2vol_coefs[I] = Chord(X0, Amplitude(X0), X1, Amplitude(X1), -DB_STEP * I);
        }
    }

    void BuildVol2Db()
    {
        for (int32_t I = 0; I < TABLE_SIZE; I++)
        {
            // Percent(128) is computed as well, so the last chord has a right end, at -94 dB.
            const double V0 = Percent(I), V1 = Percent(I + 1);
            vol2db_value_start_interval[I] = RoundReal(V0);
            vol2db_coefs[I] = Chord(V0, 20.0 * std::log10(V0 / 100.0), V1, 20.0 * std::log10(V1 / 100.0), RoundReal(V0));
        }
    }

    static double PowerCurve(int32_t K, double Exponent)
    {
        // The logarithm of 0 is minus infinity, so the first step is set to the floor directly.
        // Elsewhere an exponent of 1.5 loses about 9 dB per halving: K = 64 gives -9.03 dB.
        if (K == 0)
            return -96.0;
        const double dB = 20.0 * Exponent * std::log10(K / 128.0);
        return dB < -96.0 ? -96.0 : dB;
    }

    // Monotonic curve through the given points, straight in dB between them.
    static double Through(int32_t K, const int32_t* Ks, const double* Values, int32_t Count)
    {
        // The first segment whose right end reaches K is used, so Ks must ascend. With S15, K = 48
        // lies halfway between 32 and 64 and gives (-17.87 - 5.91) / 2 = -11.89 dB.
        for (int32_t I = 1; I < Count; I++)
            if (K <= Ks[I])
                return Values[I - 1] + (Values[I] - Values[I - 1]) * (K - Ks[I - 1]) / (double)(Ks[I] - Ks[I - 1]);
        return Values[Count - 1];
    }

    static double Pow18(int32_t K)
    {
        if (K <= 5)
            return -96.0;
        if (K == 127)
            return 0.0;
        // Above 64 the curve is read one step ahead, so K = 126 uses 127/128 and gives about -0.2
        // dB, next to the 0 dB of the last step.
        return 60.0 * std::log10((K <= 64 ? K : K + 1) / 128.0);
    }

    void BuildFades()
    {
        static const int32_t Ks[] = { 0, 1, 2, 32, 64, 96, 127 };
        static const double S15[] = { -96, -57.49, -51.17, -17.87, -5.91, -1.12, -0.011 };
        static const double S075[] = { -96, -65.62, -59.11, -20.81, -5.88, -0.77, -0.004 };
        static const double Inv5[] = { -96, -32.74, -26.85, -7.18, -6.02, -5.00, -0.20 };
        static const double Inv575[] = { -96, -28.44, -22.69, -6.30, -6.02, -5.75, -0.34 };
        for (int32_t K = 0; K < TABLE_SIZE; K++)
        {
            // The order must match the Fade pointer array, since the loop below pairs values and
            // tables by index alone.
            const double Values[SND_E_FADE_NB] = {
                20.0 * std::log10((K + 1) / 128.0), -0.75 * (127 - K),
                PowerCurve(K, 1.5), PowerCurve(K, 2.0), Pow18(K), PowerCurve(K, 0.5),
                PowerCurve(K, 0.665), PowerCurve(K, 0.831),
                Through(K, Ks, S15, 7), Through(K, Ks, S075, 7), Through(K, Ks, Inv5, 7), Through(K, Ks, Inv575, 7),
            };
            for (int32_t T = 0; T < SND_E_FADE_NB; T++)
                Fade[T][K] = RoundReal(Values[T]);
        }
    }
};

static const FVolumeTables& Tables()
{
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static const FVolumeTables Instance;
    return Instance;
}

SndReal compute_approx_value_db2vol(SndReal dB)
{
    const FVolumeTables& T = Tables();
    int32_t Lo = 0, Hi = TABLE_SIZE - 1;
    // Keeps the input at or below the start of Lo. -6 dB ends on chord 8, which starts at -5.875
    // dB. Lo stops at 126 for very low inputs, whose zero chord yields 0; inputs above 0 dB extend
    // chord 0.
    while (Hi - Lo > 1)
    {
        const int32_t Mid = Lo + (Hi - Lo) / 2;
        if (T.db2vol_value_dB_start_interval[Mid] < dB)
            Hi = Mid;
        else
            Lo = Mid;
    }
    return SND_fn_rMulRealRealSnd(T.db2vol_coefs[Lo].rSlope, dB) + T.db2vol_coefs[Lo].rIntercept;
}

int32_t SND_fn_lConvertDb2LinearVolume(SndReal dB, int32_t Bits)
{
    // 0 dB is 2^24 before the shift, so it becomes 2^(Bits - 1): with 16 bits the shift is 9 and
    // the result 32768. The clamp keeps the shift count valid for a 32-bit value.
    int32_t Shift = 25 - Bits;
    Shift = Shift < 0 ? 0 : Shift > 31 ? 31 : Shift;
    return compute_approx_value_db2vol(dB) >> Shift;
}

SndReal SND_fn_rConvertdB2LinearFractionnal(SndReal dB)
{
    // Dropping eight bits turns the 256.0 full scale into 1.0, so 0 dB gives 0x10000.
    return compute_approx_value_db2vol(dB) >> 8;
}

SndReal SND_fn_rConvertLinearVolume2dB(SndReal Percent)
{
    const FVolumeTables& T = Tables();
    // Hi starts one past the table so that Lo can reach the last chord, 127. An input equal to a
    // breakpoint is evaluated at the right end of the chord before it, except 100 percent, which
    // uses the left end of chord 0.
    int32_t Lo = 0, Hi = TABLE_SIZE;
    while (Hi - Lo > 1)
    {
        const int32_t Mid = Lo + (Hi - Lo) / 2;
        if (T.vol2db_value_start_interval[Mid] <= Percent)
            Hi = Mid;
        else
            Lo = Mid;
    }
    const SndReal dB = SND_fn_rMulRealRealSnd(T.vol2db_coefs[Lo].rSlope, Percent) + T.vol2db_coefs[Lo].rIntercept;
    // Near 0 percent the last chord extends to about -102 dB, so the result is held at the silence
    // level.
    return dB < SND_VOLUME_SILENCE ? SND_VOLUME_SILENCE : dB;
}

SndReal fn_rGetVolFadeAttenuation(SndReal Progress, _SND_tdeFadeType Type)
{
    // The unsigned cast also rejects negative types.
    if ((uint32_t)Type >= SND_E_FADE_NB)
        return SND_VOLUME_SILENCE;
    // Progress 1.0 would give index 128, one past the table, so it takes the last entry. 0x8000
    // gives 64.
    int32_t Index = Progress < 0x10000 ? Progress >> 9 : TABLE_SIZE - 1;
    if (Index < 0)
        Index = 0;
    return Tables().Fade[Type][Index];
}

SndReal fn_rGetVolFadeAttenuationFromTo(SndReal Progress, _SND_tdeFadeType Type, SndReal fromdB, SndReal todB)
{
    // Equal levels are returned as they are, without a round trip through the tables.
    if (fromdB == todB)
        return todB;
    const bool bRising = fromdB < todB;
    // A falling fade reads the same curve backwards and adds it to the lower level. At Progress
    // 0x4000 it reads the curve at 0xC000, so both directions use the lower level as base.
    const SndReal Curve = compute_approx_value_db2vol(fn_rGetVolFadeAttenuation(bRising ? Progress : 0x10000 - Progress, Type));
    const SndReal From = compute_approx_value_db2vol(fromdB) >> 8;
    const SndReal To = compute_approx_value_db2vol(todB) >> 8;
    SndReal Gain = SND_fn_rMulRealRealSnd(Curve >> 8, SND_fn_rAbsRealSnd(To - From)) + (bRising ? From : To);
    Gain = Gain < 0 ? 0 : Gain > 0x10000 ? 0x10000 : Gain;
    // The gain is a fraction up to 1.0 while the conversion expects percent, hence the factor 100;
    // the clamp above caps the result at 0 dB.
    return SND_fn_rConvertLinearVolume2dB(Gain * 100);
}

/*-----------------------------------------------------------------------------
    Occlusion and obstruction.
-----------------------------------------------------------------------------*/

// Sum of one entry's materials; false when a material id is unknown.
static bool EntryAttenuation(const _SND_tdstOcclusionEntry& Entry, float* Sum)
{
    *Sum = 0.0f;
    const int32_t Count = Entry.lNbMaterials < 0 ? 0 : Entry.lNbMaterials > 5 ? 5 : Entry.lNbMaterials;
    for (int32_t M = 0; M < Count; M++)
    {
        // Id 0 marks an unused slot.
        if (!Entry.astMaterial[M].lMaterialId)
            continue;
        const _tdstOcclusionPreset* Preset = SND_fn_pstGetOcclusionPresetFromId(Entry.astMaterial[M].lMaterialId);
        if (!Preset)
        {
            SND_fn_vDisplayError(8, "Invalid occlusion material Id.");
            return false;
        }
        *Sum += Preset->fAttenuationdB * Entry.astMaterial[M].fAmount;
    }
    return true;
}

float SND_fn_fGetSWOccObstAttenuationdB(const _SND_tdstOccObstParam* Block)
{
    if (!Block)
        return 0.0f;
    float Total = 0.0f;
    const uint32_t Count = Block->ulNbPath > 2 ? 2 : Block->ulNbPath;
    for (uint32_t E = 0; E < Count; E++)
    {
        float Sum;
        // One unknown material cancels the whole block, obstruction included, and the sound is
        // left unattenuated.
        if (!EntryAttenuation(Block->stOcclusionPathArray[E], &Sum))
            return 0.0f;
        Total += Block->stOcclusionPathArray[E].fWeight * Sum;
    }
    // The open share in percent becomes dB. For one path of weight 1 with a -10 dB material at
    // amount 0.5, and an obstruction of 0.5, the total is -5 - 6 = about -11 dB.
    const SndReal Open = SND_fn_rFloatToReal(65536.0 * 100.0 * (1.0 - Block->stObstructionParam.fObstructionFactor));
    Total += (float)SND_fn_rConvertLinearVolume2dB(Open) / 65536.0f;
    return Total < -96.0f ? -96.0f : Total > 0.0f ? 0.0f : Total;
}

SndReal SND_fn_rGetCachedSWOccObst(_tdstSWOccObst* Cache, const _SND_tdstOccObstParam* Block)
{
    // The entire path array is compared, even entries beyond ulNbPath, so a difference there costs
    // a recomputation but cannot give a stale hit. A hit skips the preset lookups, so an unknown
    // id is reported again only when the block changes.
    const bool bSame = Cache->lNbEntries == (int32_t)Block->ulNbPath
        && Cache->fObstruction == Block->stObstructionParam.fObstructionFactor
        && memcmp(Cache->astEntry, Block->stOcclusionPathArray, sizeof(Block->stOcclusionPathArray)) == 0;
    if (bSame)
        return Cache->rAttenuation;
    Cache->rAttenuation = SND_fn_rFloatToReal(65536.0 * SND_fn_fGetSWOccObstAttenuationdB(Block));
    Cache->lNbEntries = (int32_t)Block->ulNbPath;
    memcpy(Cache->astEntry, Block->stOcclusionPathArray, sizeof(Block->stOcclusionPathArray));
    Cache->fObstruction = Block->stObstructionParam.fObstructionFactor;
    return Cache->rAttenuation;
}

void SND_fn_vApplySoftwareOccObst(_tdstSWOccObst* Cache, _SoundParam* Param)
{
    if (!Cache || !Param || (Param->ulFlags & SND_PARAM_2D))
        return;
    // The attenuation is added in dB to the current volume, so each call on the same record lowers
    // it again.
    Param->rVolume += SND_fn_rGetCachedSWOccObst(Cache, &Param->stOcclusion);
}
