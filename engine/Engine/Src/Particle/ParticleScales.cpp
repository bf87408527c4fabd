/*=============================================================================
    ParticleScales.cpp: the update's keyed curves over a particle's life
    (size, velocity and revolution multipliers, colour), size by speed,
    the colour multiplier, opacity and the fades. Everything here is
    recomputed from the start values each frame, so nothing accumulates.
=============================================================================*/
#include "ParticleClasses.h"

namespace
{
    // Where t falls between two keys: the keys' values and the blend.
    template<class TValue> struct TKeySpan
    {
        // With Alpha 0 the blend gives Lo, with 1 it gives Hi.
        TValue Lo, Hi;
        FLOAT  Alpha;
    };

    // The first key at or after t and the one before it (the default at time
    // 0 before the first key); 0 when no key lies at or after t.
    template<class TKey, class TValue, class TGet>
    UBOOL FindKeys(const TArray<TKey>& Keys, FLOAT T, const TValue& Default, TGet Get, TKeySpan<TValue>& Span)
    {
        for (INT k = 0; k < Keys.Num(); k++)
        {
            // The scan stops at the first key not before T, so the keys must stand in ascending
            // time. With keys at 0.5 and 1.0, T 0.75 stops at the second, LoTime is 0.5 and Alpha
            // comes out as 0.5.
            if (Keys(k).Time < T)
                continue;
            const FLOAT LoTime = k ? Keys(k - 1).Time : 0.f;
            Span.Lo = k ? Get(Keys(k - 1)) : Default;
            Span.Hi = Get(Keys(k));
            // A key at time 0, or two keys sharing a time, leave no span to divide by; the later
            // key's value is then taken whole.
            Span.Alpha = Keys(k).Time != LoTime ? (T - LoTime) / (Keys(k).Time - LoTime) : 1.f;
            return 1;
        }
        // Span is left unset here, so callers may read it only after a result of 1.
        return 0;
    }

    // The looked-up time: the life fraction (or the age), passed 1 + Repeats times.
    FLOAT KeyTime(FLOAT Age, FLOAT Lifetime, FLOAT Repeats, UBOOL bAbsolute = 0)
    {
        // A zero lifetime reads the curve at 0 instead of dividing by it.
        const FLOAT T = bAbsolute ? Age : Clamp(Lifetime != 0.f ? Age / Lifetime : 0.f, 0.f, 1.f);
        // Only the fractional part is kept, also for an absolute age: life fraction 0.75 with
        // Repeats 1 gives 1.5 and reads the curve at 0.5.
        return appFractional(T * (1.f + Repeats));
    }

    // Past the last key Out is not written, so a multiplier keeps the value it had, which is 1
    // from the spawn until a lookup first succeeds.
    template<class TKey>
    UBOOL LookupVector(const TArray<TKey>& Keys, FLOAT T, FVector& Out)
    {
        TKeySpan<FVector> Span;
        if (!FindKeys(Keys, T, FVector(1.f, 1.f, 1.f), [](const TKey& K) { return K.Scale; }, Span))
            return 0;
        Out = Span.Lo + (Span.Hi - Span.Lo) * Span.Alpha;
        return 1;
    }

    // The difference is signed so that a channel can fall as well as rise: 200 to 100 at Alpha
    // 0.25 gives 175.
    BYTE LerpByte(BYTE Lo, BYTE Hi, FLOAT Alpha) { return (BYTE)appTrunc(Lo + Alpha * ((INT)Hi - (INT)Lo)); }

    // A colour channel times a factor: truncated, low 8 bits kept.
    BYTE ScaleByte(BYTE C, FLOAT F) { return (BYTE)appTrunc(C * F); }
}

// Rebuilds size and the velocity and revolution multipliers for the first N slots. InvDt is one
// over the frame time and serves only the speed measured from two locations.
void UParticleEmitter::ScaleParticles(INT N, FLOAT InvDt)
{
    FParticleTables& T = Tables;
    for (INT i = 0; i < N; i++)
    {
        if (!(T.FlagsTable[i] & PFLAG_Alive))
        {
            // A dead slot goes back to its start size only without size scaling; with it, the last
            // size stays.
            if (!UseSizeScale && T.StartSizeTable)
                T.SizeTable[i] = T.StartSizeTable[i];
            continue;
        }
        const FLOAT Age = T.TimeTable[i], Life = T.MaxLifetimeTable[i];
        if (UseSizeScale && T.StartSizeTable)
        {
            TKeySpan<FLOAT> Span;
            // The regular scale ignores the keys and shrinks with age: a start size of 10 is 5 at
            // age 1.
            if (UseRegularSizeScale)
                T.SizeTable[i] = T.StartSizeTable[i] / (1.f + Age);
            else if (SizeScale.Num() == 0)
                T.SizeTable[i] = T.StartSizeTable[i] + SizeScaleFactor;
            else if (FindKeys(SizeScale, KeyTime(Age, Life, SizeScaleRepeats, UseAbsoluteTimeForSizeScale), 1.f,
                              [](const FParticleTimeScale& K) { return K.Scale; }, Span))
                T.SizeTable[i] = T.StartSizeTable[i] + SizeScaleFactor * (Span.Lo + (Span.Hi - Span.Lo) * Span.Alpha);
            else
                T.SizeTable[i] = T.StartSizeTable[i] + SizeScaleFactor;
        }
        else if (T.StartSizeTable)
            T.SizeTable[i] = T.StartSizeTable[i];
        if (UseVelocityScale && T.VelocityMultiplierTable)
            LookupVector(VelocityScale, KeyTime(Age, Life, VelocityScaleRepeats), T.VelocityMultiplierTable[i]);
        // This must follow the size step above: where StartSizeTable exists, the size was just
        // rebuilt from it, so these multiplications don't compound from frame to frame.
        if (ScaleSizeXByVelocity || ScaleSizeYByVelocity || ScaleSizeZByVelocity)
        {
            FLOAT Speed;
            if (DetermineVelocityByLocationDifference && T.OldLocationTable)
                Speed = (T.LocationTable[i] - T.OldLocationTable[i]).Size() * InvDt;
            else if (T.VelocityMultiplierTable)
                Speed = (T.VelocityTable[i] * T.VelocityMultiplierTable[i]).Size();
            else
                Speed = T.VelocityTable[i].Size();
            if (ScaleSizeXByVelocity)
                T.SizeTable[i].X *= Speed * ScaleSizeByVelocityMultiplier.X;
            if (ScaleSizeYByVelocity)
                T.SizeTable[i].Y *= Speed * ScaleSizeByVelocityMultiplier.Y;
            if (ScaleSizeZByVelocity)
                T.SizeTable[i].Z *= Speed * ScaleSizeByVelocityMultiplier.Z;
        }
        if (UseRevolutionScale && T.RevolutionTable)
            LookupVector(RevolutionScale, KeyTime(Age, Life, RevolutionScaleRepeats),
                         T.RevolutionTable[i].RevolutionsMultiplier);
    }
}

// Builds each live colour in a fixed order: curve or plain colour, multiplier, opacity, fade. Each
// step works on the bytes the one before it left, so the truncations add up and the order matters.
void UParticleEmitter::ColorParticles(INT N)
{
    FParticleTables& T = Tables;
    const FColor Plain = DrawStyle == 2 ? FColor(128, 128, 128, 255) : FColor(255, 255, 255, 255);
    const FRangeVector& M = ColorMultiplierRange;
    const FVector ConstantMultiplier(M.X.Min, M.Y.Min, M.Z.Min);
    const UBOOL bFade = (FadeIn && FadeInEndTime != 0.f) || FadeOut;
    for (INT i = 0; i < N; i++)
    {
        FColor& C = T.ColorTable[i];
        if (!(T.FlagsTable[i] & PFLAG_Alive))
        {
            if (!UseColorScale)
                C = Plain;
            continue;
        }
        if (UseColorScale)
        {
            TKeySpan<FColor> Span;
            if (FindKeys(ColorScale, KeyTime(T.TimeTable[i], T.MaxLifetimeTable[i], ColorScaleRepeats),
                         FColor(255, 255, 255, 255), [](const FParticleColorScale& K) { return K.Color; }, Span))
            {
                C.R = LerpByte(Span.Lo.R, Span.Hi.R, Span.Alpha);
                C.G = LerpByte(Span.Lo.G, Span.Hi.G, Span.Alpha);
                C.B = LerpByte(Span.Lo.B, Span.Hi.B, Span.Alpha);
                // Only draw style 1 takes its alpha from the keys; the others start opaque.
                C.A = DrawStyle == 1 ? LerpByte(Span.Lo.A, Span.Hi.A, Span.Alpha) : 255;
            }
        }
        else
            C = Plain;

        // A particle's own multiplier wins over the constant one, which is the low end of the
        // range. With neither, the step is skipped.
        const FVector* const Multiplier = T.ColorMultiplierTable ? &T.ColorMultiplierTable[i]
                                          : UseConstantColorMultiplier ? &ConstantMultiplier : nullptr;
        if (Multiplier)
        {
            // Factors above 1 can wrap a channel instead of saturating it: 200 times 1.5 is 300,
            // stored as 44. Alpha is not multiplied.
            C.R = ScaleByte(C.R, Multiplier->X);
            C.G = ScaleByte(C.G, Multiplier->Y);
            C.B = ScaleByte(C.B, Multiplier->Z);
        }
        const UBOOL bAlphaStyle = DrawStyle == 1 || DrawStyle == 2 || DrawStyle == 4;
        // Styles 1, 2 and 4 carry opacity in alpha, the others darken the colour itself, and style
        // 0 ignores it.
        if (Opacity < 1.f && DrawStyle != 0)
        {
            if (bAlphaStyle)
                C.A = ScaleByte(C.A, Opacity);
            else
                C = FColor(ScaleByte(C.R, Opacity), ScaleByte(C.G, Opacity), ScaleByte(C.B, Opacity), C.A);
        }
        if (!bFade)
            continue;
        const FLOAT Age = T.TimeTable[i], Life = T.MaxLifetimeTable[i];
        FLOAT F = 1.f;
        // Fade-out is tested first and wins where both fades overlap. With start 3, life 5, age 4
        // and W 1, F is 0.5. A life equal to the start time is kept out because it would divide by
        // zero.
        if (FadeOut && Age > FadeOutStartTime && Life != FadeOutStartTime)
            F = 1.f - FadeOutFactor.W * (Age - FadeOutStartTime) / (Life - FadeOutStartTime);
        else if (FadeIn && FadeInEndTime != 0.f && Age < FadeInEndTime)
            F = 1.f - FadeInFactor.W * (FadeInEndTime - Age) / FadeInEndTime;
        if (DrawStyle == 1)
            C.A = ScaleByte(C.A, F);
        else if (DrawStyle == 2)
            C.A = (BYTE)appTrunc(255.f * F);
        else
            C = FColor(ScaleByte(C.R, F), ScaleByte(C.G, F), ScaleByte(C.B, F), C.A);
    }
}
