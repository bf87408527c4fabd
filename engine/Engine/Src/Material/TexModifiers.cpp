/*=============================================================================
    TexModifiers.cpp: texture-coordinate modifiers. Each answers a texture
    matrix for a level time; the matrix acts on the row vector (u, v, 1, 0),
    so row 2 holds the translation and the upper-left block scale and
    rotation.
=============================================================================*/
#include "MaterialModifierClasses.h"
#include "MaterialChain.h"

namespace
{
    // The identity moved by (X, Y).
    FMatrix Translation(FLOAT X, FLOAT Y)
    {
        FMatrix T = FMatrix::Identity;
        T.M[2][0] = X;
        T.M[2][1] = Y;
        return T;
    }

    // M applied about the centre (U, V) instead of the origin.
    void AboutCentre(FMatrix& M, FLOAT U, FLOAT V)
    {
        if (U != 0.f || V != 0.f)
            M = Translation(-U, -V) * M * Translation(U, V);
    }

    FLOAT Frac(FLOAT X) { return X - (FLOAT)appFloor(X); }

    // Seconds a triggered modifier has run: held at 0 before a trigger,
    // stopped after StopTime, counted back down when reversed.
    FLOAT TriggeredElapsed(FLOAT Now, FLOAT TriggeredTime, FLOAT StopTime, UBOOL bReverse)
    {
        if (TriggeredTime < 0.f)
            return 0.f;
        if (bReverse)
            return Max(StopTime - (Now - TriggeredTime), 0.f);
        return Min(Now - TriggeredTime, StopTime);
    }
}

/*-----------------------------------------------------------------------------
    UTexModifier.
-----------------------------------------------------------------------------*/

INT UTexModifier::MaterialUSize() { return Material == this ? 0 : USizeOf(Material); }
INT UTexModifier::MaterialVSize() { return Material == this ? 0 : VSizeOf(Material); }

/*-----------------------------------------------------------------------------
    Panners. Offsets wrap at eight repeats, keeping their sign.
-----------------------------------------------------------------------------*/

FMatrix* UTexPanner::PanMatrix(FLOAT Elapsed)
{
    const FVector Direction = PanDirection.Vector();
    const FLOAT Distance = Elapsed * PanRate;
    M = Translation((FLOAT)appFmod(Distance * Direction.X, 8.0), (FLOAT)appFmod(Distance * Direction.Y, 8.0));
    return &M;
}

FMatrix* UTexPanner::GetMatrix(FLOAT TimeSeconds) { return PanMatrix(TimeSeconds); }

FMatrix* UTexPannerTriggered::GetMatrix(FLOAT TimeSeconds)
{
    return PanMatrix(TriggeredElapsed(TimeSeconds, TriggeredTime, StopAfterPeriod / PanRate, Reverse));
}

// The offset is integrated, so a new rate changes the speed without a jump.
FMatrix* UVariableTexPanner::GetMatrix(FLOAT TimeSeconds)
{
    if (TimeSeconds < LastTime)
        PanOffset = 0.f;
    else
        PanOffset += PanRate * (TimeSeconds - LastTime);
    LastTime = TimeSeconds;
    const FVector Direction = PanDirection.Vector();
    M = Translation((FLOAT)appFmod(PanOffset * Direction.X, 8.0), (FLOAT)appFmod(PanOffset * Direction.Y, 8.0));
    return &M;
}

/*-----------------------------------------------------------------------------
    UTexScaler: offsets are in texels of the wrapped material.
-----------------------------------------------------------------------------*/

FMatrix* UTexScaler::GetMatrix(FLOAT TimeSeconds)
{
    const FLOAT U = (FLOAT)MaterialUSize();
    const FLOAT V = (FLOAT)MaterialVSize();
    M = FMatrix::Identity;
    M.M[0][0] = 1.f / UScale;
    M.M[1][1] = 1.f / VScale;
    M.M[2][0] = UOffset / U;
    M.M[2][1] = VOffset / V;
    return &M;
}

/*-----------------------------------------------------------------------------
    UTexRotator: 0 fixed, 1 constant rate, 2 oscillating; others as fixed.
-----------------------------------------------------------------------------*/

void UTexRotator::PostLoad()
{
    Super::PostLoad();
    if (ConstantRotation)
    {
        ConstantRotation = 0;
        TexRotationType = 1;
    }
}

FMatrix* UTexRotator::GetMatrix(FLOAT TimeSeconds)
{
    if (TexRotationType == 1)
    {
        const FRotator R = Rotation * TimeSeconds;
        M = FRotationMatrix(FRotator(R.Pitch & 0xFFFF, R.Yaw & 0xFFFF, R.Roll & 0xFFFF));
    }
    else if (TexRotationType == 2)
    {
        const auto Offset = [TimeSeconds](INT Rate, INT Amplitude, INT Phase)
        {
            const FLOAT Cycles = (FLOAT)(TimeSeconds * Rate / 65535.0);
            return appTrunc((FLOAT)(Amplitude * appSin(2.0 * PI * (Phase + Frac(Cycles)))));
        };
        const FRotator Swing(Offset(OscillationRate.Pitch, OscillationAmplitude.Pitch, OscillationPhase.Pitch),
                             Offset(OscillationRate.Yaw, OscillationAmplitude.Yaw, OscillationPhase.Yaw),
                             Offset(OscillationRate.Roll, OscillationAmplitude.Roll, OscillationPhase.Roll));
        M = FRotationMatrix(Rotation + Swing);
    }
    else
        M = FRotationMatrix(Rotation);
    AboutCentre(M, UOffset, VOffset);
    return &M;
}

/*-----------------------------------------------------------------------------
    UTexOscillator: per axis 0 pan, 1 stretch, 2 stretch-repeat, 3 jitter.
-----------------------------------------------------------------------------*/

namespace
{
    // One axis: writes the pan or jitter offset into Offset and the stretch
    // into Scale. Jitter holds a random offset for about one cycle.
    void OscillateAxis(BYTE Type, FLOAT S, FLOAT Amplitude, FLOAT Phase, FLOAT& LastS, FLOAT& Jitter,
                       FLOAT& Offset, FLOAT& Scale)
    {
        switch (Type)
        {
        case 0: Offset = (FLOAT)(Amplitude * appSin(2.0 * PI * (Frac(S) + Phase))); break;
        case 1: Scale = (FLOAT)(1.0 + Amplitude * appSin(2.0 * PI * (Frac(S) + Phase))); break;
        case 2: Scale = (FLOAT)(1.0 + Amplitude * appSin(2.0 * PI * Phase + (PI / 2.0) * Frac(S))); break;
        case 3:
            if (LastS < 1.f || LastS > S + 1.f)
                LastS = Phase + (FLOAT)appFloor(S);
            if (S - LastS > 1.f)
            {
                Jitter = Amplitude * appFrand();
                LastS = Phase + (FLOAT)appFloor(S);
            }
            Offset = Jitter;
            break;
        default: break;
        }
    }
}

void UTexOscillator::PostEditChange()
{
    Super::PostEditChange();
    LastSu = 0.f;
    LastSv = 0.f;
}

FMatrix* UTexOscillator::GetMatrix(FLOAT TimeSeconds)
{
    M = FMatrix::Identity;
    OscillateAxis(UOscillationType, TimeSeconds * UOscillationRate, UOscillationAmplitude, UOscillationPhase, LastSu,
                  CurrentUJitter, M.M[2][0], M.M[0][0]);
    OscillateAxis(VOscillationType, TimeSeconds * VOscillationRate, VOscillationAmplitude, VOscillationPhase, LastSv,
                  CurrentVJitter, M.M[2][1], M.M[1][1]);
    AboutCentre(M, UOffset, VOffset);
    return &M;
}

FMatrix* UTexOscillatorTriggered::GetMatrix(FLOAT TimeSeconds)
{
    const FLOAT Rate = VOscillationRate > UOscillationRate ? VOscillationRate : UOscillationRate;
    return Super::GetMatrix(TriggeredElapsed(TimeSeconds, TriggeredTime, StopAfterPeriod / Rate, Reverse));
}

/*-----------------------------------------------------------------------------
    Sources.
-----------------------------------------------------------------------------*/

// The device reads the source after asking for the matrix, so the mapping
// counts on the same draw.
FMatrix* UTexEnvMap::GetMatrix(FLOAT TimeSeconds)
{
    static const BYTE Sources[] = { TCS_WorldEnvMapCoords, TCS_CameraEnvMapCoords, TCS_CharacterEnvMapCoords,
                                    TCS_RenormalizeZ };
    if (EnvMapType < ARRAY_COUNT(Sources))
        TexCoordSource = Sources[EnvMapType];
    return nullptr;
}

void UTexCoordSource::PostEditChange()
{
    Super::PostEditChange();
    SourceChannel = Clamp(SourceChannel, 0, 7);
    TexCoordSource = (BYTE)SourceChannel;
}
