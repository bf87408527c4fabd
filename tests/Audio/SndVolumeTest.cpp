// Volume conversions, fade curves and occlusion.
#include "AudioTestHost.h"

#include <cmath>

// Checks the sound engine's level arithmetic against values worked out by hand or with std::pow.
// Levels and fade progress are 16.16 fixed point, where 0x10000 is 1.0; dB and Real convert to and
// from double so that the tests can speak in decibels. The tests go from single conversions to the
// fade curves, then to fades between two levels, and last to occlusion, which needs the engine
// configuration and a preset list in place first.
static double dB(SndReal Value) { return Value / 65536.0; }
static SndReal Real(double Value) { return (SndReal)std::lround(Value * 65536.0); }

TEST(SndVolume, DecibelsToLinear)
{
    // Full scale is 2^(bits - 1), so 0 dB is 0x8000 for 16 bits and 128 for 8; the fractional form
    // has its 1.0 at 0x10000.
    EXPECT_EQ(SND_fn_lConvertDb2LinearVolume(0, 16), 0x8000);
    EXPECT_NEAR(SND_fn_lConvertDb2LinearVolume(Real(-6.0206), 16), 0x4000, 0x20);
    // At -92.6 dB, 0x8000 shrinks to about 0.77 of a step, which must come out as 0 and not be
    // rounded up to 1.
    EXPECT_EQ(SND_fn_lConvertDb2LinearVolume(Real(-92.6), 16), 0);
    EXPECT_EQ(SND_fn_lConvertDb2LinearVolume(Real(-200.0), 16), 0);
    EXPECT_EQ(SND_fn_rConvertdB2LinearFractionnal(0), 0x10000);
    EXPECT_EQ(SND_fn_lConvertDb2LinearVolume(0, 8), 128);
    // +3 dB gives about 46000, more than a signed 16-bit sample holds.
    EXPECT_GT(SND_fn_lConvertDb2LinearVolume(Real(3.0), 16), 0x8000);   // no clamp above 0 dB
    for (double Level = 0.0; Level > -90.0; Level -= 1.37)          // within a chord of the curve
        EXPECT_NEAR(SND_fn_rConvertdB2LinearFractionnal(Real(Level)) / 65536.0, std::pow(10.0, Level / 20.0), 0.004) << Level;
}

TEST(SndVolume, LinearToDecibels)
{
    // The linear volume is a percentage: 50.0 is 20 log10(0.5) = -6.02 dB. Zero has no logarithm
    // and gets the silence value.
    EXPECT_EQ(SND_fn_rConvertLinearVolume2dB(Real(100.0)), 0);
    EXPECT_EQ(SND_fn_rConvertLinearVolume2dB(0), SND_VOLUME_SILENCE);
    EXPECT_NEAR(dB(SND_fn_rConvertLinearVolume2dB(Real(50.0))), -6.02, 0.02);
    EXPECT_NEAR(dB(SND_fn_rConvertLinearVolume2dB(Real(10.0))), -20.0, 0.02);
}

TEST(SndVolume, FadeCurves)
{
    // Progress >> 9 picks one of 128 entries, and the log values here fit (127 - k) x 0.75 dB:
    // 0x8000 is entry 64, 63 x 0.75 = 47.25. Progress outside the range is held to the end
    // entries, so -5 reads entry 0, 127 x 0.75 = 95.25.
    EXPECT_EQ(fn_rGetVolFadeAttenuation(0x8000, SND_E_FADE_LOG), Real(-47.25));
    EXPECT_EQ(fn_rGetVolFadeAttenuation(0x10000, SND_E_FADE_LOG), 0);
    EXPECT_EQ(fn_rGetVolFadeAttenuation(0x30000, SND_E_FADE_LINEAR), 0);
    EXPECT_EQ(fn_rGetVolFadeAttenuation(-5, SND_E_FADE_LOG), Real(-95.25));
    EXPECT_EQ(fn_rGetVolFadeAttenuation(0x8000, (_SND_tdeFadeType)12), SND_VOLUME_SILENCE);
    EXPECT_NEAR(dB(fn_rGetVolFadeAttenuation(0, SND_E_FADE_LINEAR)), -42.14, 0.01);
    struct FRow { _SND_tdeFadeType Type; int K; double Value; };
    static const FRow Rows[] = {
        { SND_E_FADE_POW_18, 5, -96.0 }, { SND_E_FADE_POW_18, 64, -18.06 }, { SND_E_FADE_POW_18, 126, -0.20 },
        { SND_E_FADE_SCURVE_1_5, 32, -17.87 }, { SND_E_FADE_INV_SCURVE_5, 64, -6.02 },
        { SND_E_FADE_INV_SCURVE_5_75, 96, -5.75 }, { SND_E_FADE_POW_12, 64, -12.04 }, { SND_E_FADE_POW_3, 0, -96.0 },
    };
    for (const FRow& R : Rows)
        EXPECT_NEAR(dB(fn_rGetVolFadeAttenuation(R.K << 9, R.Type)), R.Value, 0.01) << R.Type << " at " << R.K;
    for (int Type = 0; Type < SND_E_FADE_NB; Type++)                 // every curve rises to 0 dB
        for (int K = 1; K < 128; K++)
            ASSERT_GE(fn_rGetVolFadeAttenuation(K << 9, (_SND_tdeFadeType)Type),
                      fn_rGetVolFadeAttenuation((K - 1) << 9, (_SND_tdeFadeType)Type)) << Type << " at " << K;
}

TEST(SndVolume, FadeBetweenLevelsRunsTheCurveBothWays)
{
    // With equal ends the level comes back exactly, whatever the progress.
    EXPECT_EQ(fn_rGetVolFadeAttenuationFromTo(0x4000, SND_E_FADE_LOG, Real(-6), Real(-6)), Real(-6));
    for (SndReal Progress : { 0x2000, 0x8000, 0xC000 })
    {
        const SndReal Up = fn_rGetVolFadeAttenuationFromTo(Progress, SND_E_FADE_LINEAR, SND_VOLUME_SILENCE, 0);
        // A fade down mirrors the fade up: 0x2000 up and 0xE000 down both read entry 16.
        const SndReal Down = fn_rGetVolFadeAttenuationFromTo(0x10000 - Progress, SND_E_FADE_LINEAR, 0, SND_VOLUME_SILENCE);
        EXPECT_EQ(Up, Down) << Progress;
    }
    EXPECT_EQ(fn_rGetVolFadeAttenuationFromTo(0x10000, SND_E_FADE_LINEAR, SND_VOLUME_SILENCE, 0), 0);

    // The linear curve's entry k is 20 log10((k + 1) / 128), k = progress >> 9; its
    // gain c blends the two levels' gains o and t: c |t - o| + (rising ? o : t).
    // From -20 dB (gain 0.1) up to 0 dB: c 0.9 + 0.1; back down: the curve runs
    // backwards from entry (0x10000 - progress) >> 9.
    struct FBlend { SndReal Progress, From, To; double Level; };
    static const FBlend Blends[] = {
        { 0, SND_VOLUME_SILENCE, 0, -42.14 },          // entry 0: 1/128
        { 0x4000, SND_VOLUME_SILENCE, 0, -11.77 },     // entry 32: 33/128
        { 0x8000, SND_VOLUME_SILENCE, 0, -5.89 },      // entry 64: 65/128
        { 0, Real(-20), 0, -19.41 },                   // 0.0078 x 0.9 + 0.1 = 0.1070
        { 0x4000, Real(-20), 0, -9.58 },               // 0.2578 x 0.9 + 0.1 = 0.3320
        { 0x10000, Real(-20), 0, 0.0 },                // entry 127: 1
        { 0, 0, Real(-20), 0.0 },                      // entry 127 backwards: 1 x 0.9 + 0.1
        { 0x4000, 0, Real(-20), -2.14 },               // entry 96: 97/128 = 0.7578: 0.7820
        { 0x10000, 0, Real(-20), -19.41 },             // entry 0 again: the target takes over after
    };
    for (const FBlend& B : Blends)
        EXPECT_NEAR(dB(fn_rGetVolFadeAttenuationFromTo(B.Progress, SND_E_FADE_LINEAR, B.From, B.To)), B.Level, 0.05)
            << B.Progress << " from " << dB(B.From) << " to " << dB(B.To);
}

TEST(SndVolume, OcclusionFromPresets)
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    SND_fn_eInitEngineConf();
    _tdstOcclusionPreset Presets[2] = { { 1, -10.0f }, { 2, -4.0f } };
    const _tdstOcclusionPresetList List = { Presets, 2 };
    SND_fn_vSetOcclusionPresetList(&List);

    _SND_tdstOccObstParam Block = {};
    Block.ulNbPath = 1;
    Block.stOcclusionPathArray[0].fWeight = 0.5f;
    Block.stOcclusionPathArray[0].lNbMaterials = 2;
    Block.stOcclusionPathArray[0].astMaterial[0] = { 1, 1.0f };
    Block.stOcclusionPathArray[0].astMaterial[1] = { 2, 0.5f };
    // Each material's decibels are scaled by its own factor, summed, then weighted by the path:
    // 0.5 x (-10 x 1 + -4 x 0.5) = -6.
    EXPECT_NEAR(SND_fn_fGetSWOccObstAttenuationdB(&Block), -6.0f, 0.01f);

    _tdstSWOccObst Cache = {};
    EXPECT_EQ(SND_fn_rGetCachedSWOccObst(&Cache, &Block), Real(-6.0));
    Block.stObstructionParam.fObstructionFactor = 0.5f;
    // The same cache must notice that the block changed. An obstruction of 0.5 adds 20 log10(0.5)
    // = -6.02 dB to the -6 of the occlusion.
    EXPECT_NEAR(dB(SND_fn_rGetCachedSWOccObst(&Cache, &Block)), -12.02, 0.03);

    Block.stOcclusionPathArray[0].astMaterial[1].lMaterialId = 3;           // unknown: no attenuation at all
    // One unknown id drops the whole sum, the valid first material's share included.
    EXPECT_EQ(SND_fn_fGetSWOccObstAttenuationdB(&Block), 0.0f);
    EXPECT_TRUE(Errors.Has("Invalid occlusion material Id."));
    Block.stOcclusionPathArray[0].lNbMaterials = 1000;                      // counts from data are bounded
    Block.stOcclusionPathArray[0].astMaterial[1].lMaterialId = 0;
    // No value is expected here: the call only has to return with a count far beyond the materials
    // filled in.
    SND_fn_fGetSWOccObstAttenuationdB(&Block);
    EXPECT_EQ(SND_fn_fGetSWOccObstAttenuationdB(nullptr), 0.0f);
    SND_fn_vDesInitEngineConf();
}
