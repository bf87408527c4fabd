/*=============================================================================
    DynamicLight.cpp: a light actor's render record: its animated colour,
    where it is and how far it reaches, and the intensity it gives a point.
=============================================================================*/
#include "ActorServices.h"
#include "GameplayClasses.h"
#include "TextureClasses.h"
#include "UnEngine.h"
#include "LevelRender.h"
#include "Classes/ScriptFields.h"
#include "Info.h"

namespace
{
// Turns a light actor's settings into a render record and evaluates that record at a point. Update
// derives the colour from hue, brightness and the time-driven EffectFactor, then fills in
// direction, position and radius according to the effect; SampleIntensity works from whatever the
// last Update left. The stored colour is also an input, because a flickering light reads its
// previous colour to choose the next. Effects other than Spot and Directional are treated as point
// lights. Separately, UpdateLightTexture picks the editor icon when an ALight is loaded or edited.
enum : BYTE { EFFECT_Spot = 1, EFFECT_Directional = 2 };

enum : BYTE
{
    LT_Steady = 1, LT_Pulse = 2, LT_Blink = 3, LT_Flicker = 4, LT_Alternate = 5, LT_SubtlePulse = 6,
    LT_FadeWithLife = 7,
};

// The animation's 16-bit phase counter: 65536 steps per period of P / 35 seconds.
INT PhaseCount(const AActor* A, FLOAT Time, FLOAT Period)
{
    // LightPhase shifts the start: 128 adds 32768, half a cycle. With Period 35 a cycle lasts one
    // second, so Time 0.5 also adds 32768.
    const FLOAT N = A->LightPhase * 256.f + 65536.f * (35.f * Time) / Period;
    return appSaturateToInt(N);
}

FLOAT PhaseSine(const AActor* A, FLOAT Time, FLOAT Period)
{
    // The mask keeps the position within one cycle; a count of 16384 is a quarter turn, where the
    // sine is 1.
    const FLOAT Angle = (FLOAT)(PhaseCount(A, Time, Period) & 0xFFFF) * (FLOAT)(2.0 * PI / 65536.0);
    return (FLOAT)appSin(Angle);
}

UBOOL IsDark(const FPlane& C)
{
    return C.X == 0.f && C.Y == 0.f && C.Z == 0.f;
}

// The flicker keeps its state in the colour; a draw above the period's share toggles it.
FLOAT FlickerFactor(const AActor* A, const FPlane& Current)
{
    const FLOAT R = appFrand();
    const UBOOL bDark = IsDark(Current);
    // With LightPeriod 51 the share is 0.2, so about 80% of updates toggle the light and the rest
    // keep its state. The roll is made per update, so the rate follows how often Update runs.
    if (R > A->LightPeriod * 0.003921569f)
        return bDark ? 1.f : 0.f;
    return bDark ? 0.f : 1.f;
}

// All alternating lights share one toggle that flips once per change of the level's time.
FLOAT AlternateFactor(FLOAT Time)
{
    static FLOAT LastUpdateTime = 0.f;
    static INT   Toggle = 0;
    // Several lights updated at the same level time must not flip the toggle again, or they would
    // fall out of step.
    if (LastUpdateTime != Time)
    {
        LastUpdateTime = Time;
        Toggle = !Toggle;
    }
    return Toggle ? 0.f : 1.f;
}

FLOAT FadeFactor(AActor* A)
{
    const AActor* const Default = (AActor*)A->GetClass()->GetDefaultObject();
    const FLOAT DefaultLife = Default ? Default->LifeSpan : 0.f;
    const FLOAT T = DefaultLife != 0.f ? Clamp(A->LifeSpan / DefaultLife, 0.f, 1.f) : 0.f;
    // Full brightness holds until two thirds of the life remains, then falls linearly: 2 seconds
    // left of 6 gives 0.5. A class whose default LifeSpan is 0 stays dark.
    return Min(1.5f * T, 1.f);
}

FLOAT EffectFactor(AActor* A, const FPlane& Current, FLOAT Time)
{
    switch (A->LightType)
    {
        case LT_Steady:         return 1.f;
        // Swings between 0.21 and 0.99. A LightPeriod of 0 is raised to 1 because PhaseCount
        // divides by it.
        case LT_Pulse:          return 0.6f + 0.39f * PhaseSine(A, Time, (FLOAT)Max<INT>(A->LightPeriod, 1));
        // Bit 0x4000 changes every quarter of a cycle, so the light goes dark twice per period.
        // Adding 1 keeps the divisor above zero.
        case LT_Blink:          return (PhaseCount(A, Time, A->LightPeriod + 1.f) & 0x4000) ? 0.f : 1.f;
        case LT_Flicker:        return FlickerFactor(A, Current);
        case LT_Alternate:      return AlternateFactor(Time);
        case LT_SubtlePulse:    return 0.9f + 0.09f * PhaseSine(A, Time, (FLOAT)Max<INT>(A->LightPeriod, 1));
        case LT_FadeWithLife:   return FadeFactor(A);
        default:                return 0.f;
    }
}

FVector AxisOf(const FRotator& R)
{
    return (GMath.UnitCoords / R).XAxis;
}

// The falloff shared by samples and light maps: C / (b + k d^2) for a
// cosine C facing the light, from the attenuation curve and radius.
FLOAT PointIntensity(FLOAT Cos, FLOAT DistSquared, BYTE Curve, FLOAT Radius)
{
    if (Cos <= 0.f)
        return 0.f;
    // A runs from 0.5 at curve 0 to about 3.99 at 255, flattening the falloff. With curve 0,
    // radius 100 and a cosine of 1, the result is 2.1 at the light and 0.03 at 100 units: the
    // radius sets the slope and does not cut the light off. Radius must not be 0.
    const FLOAT A = 0.5f + Curve * 0.013671875f;
    const FLOAT B = 0.45f + 0.05f * A;
    const FLOAT K = 8.f / Square(Radius * A);
    return Cos / (B + K * DistSquared);
}
}

FLOAT LightPointIntensity(FLOAT Cos, FLOAT DistSquared, BYTE Curve, FLOAT Radius)
{
    return PointIntensity(Cos, DistSquared, Curve, Radius);
}

// With a null actor Update returns at once, leaving Revision at -1 and the radius at 0.
FDynamicLight::FDynamicLight(AActor* InActor)
    : Actor(InActor), Revision(-1), Position(0.f, 0.f, 0.f), Radius(0.f), ConsideredTag(0), LightEffect(0),
      LightrAttenuationCurve(0)
{
    Update();
}

void FDynamicLight::Update()
{
    if (!Actor)
        return;
    AActor* const A = Actor;
    // The value is fixed at 255 because brightness enters through Scale below.
    const FPlane Base = FGetHSV(A->LightHue, A->LightSaturation, 255);
    LightEffect = A->LightEffect;
    LightCone = A->LightCone;
    LightrAttenuationCurve = A->LightrAttenuationCurve;
    ALevelInfo* const Info = A->Level;
    const FLOAT Time = Info ? Info->TimeSeconds : 0.f;
    const FLOAT Brightness = ScriptValue<FLOAT>(Info, "Brightness", 1.f);
    // EffectFactor must see the previous Color, so this has to come before the assignment that
    // follows.
    const FLOAT Scale = A->LightBrightness / 255.f * EffectFactor(A, Color, Time) * Brightness;
    Color = FPlane(Base.X * Scale, Base.Y * Scale, Base.Z * Scale, Base.W * Scale);
    // Each channel is capped on its own, so a strong light can shift towards white; the fourth
    // component is not capped.
    Color.X = Min(Color.X, 1.f);
    Color.Y = Min(Color.Y, 1.f);
    Color.Z = Min(Color.Z, 1.f);
    if (LightEffect == EFFECT_Directional)
    {
        Direction = AxisOf(A->Rotation);
        Position = FVector(0.f, 0.f, 0.f);
        Radius = 0.f;
    }
    else
    {
        // A point light leaves Direction as it was, so it has no meaning for one.
        if (LightEffect == EFFECT_Spot)
            Direction = AxisOf(A->Rotation);
        Position = A->Location;
        Radius = A->WorldLightRadius();
    }
    Dynamic = A->bDynamicLight;
    Changed = A->bDynamicLight || A->bLightChanged || A->bDeleteMe;
    Revision = A->RenderRevision;
}

FLOAT FDynamicLight::SampleIntensity(const FVector& SamplePosition, const FVector& SampleNormal, BYTE Curve) const
{
    if (LightEffect == EFFECT_Directional)
    {
        const FLOAT Dot = Direction | SampleNormal;
        // Direction points the way the light travels, so a lit surface has a negative dot product:
        // -0.5 gives 1, and a surface met head-on gives 2. Distance and Curve play no part.
        return Dot < 0.f ? -2.f * Dot : 0.f;
    }
    const FVector V = Position - SamplePosition;
    const FLOAT DistSquared = V.SizeSquared();
    // A sample at the light itself gets a zero vector, hence a cosine of 0 and no intensity.
    const FVector ToLight = DistSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : V / appSqrt(DistSquared);
    const FLOAT I = PointIntensity(ToLight | SampleNormal, DistSquared, Curve, Radius);
    if (LightEffect != EFFECT_Spot)
        return I;
    const FLOAT Cone = LightCone / 256.f;
    const FLOAT C0 = 1.f - Cone;
    const FVector Ray = -V;
    const FLOAT Along = Direction | Ray;
    // Rejects points behind the spot, and also a near-zero distance before it is divided by.
    if (Along <= 0.f || DistSquared < 1e-8f)
        return 0.f;
    const FLOAT Cos = Along / (appSqrt(DistSquared) * Direction.Size());
    // The edge is squared for a soft rim: LightCone 128 gives Cone and C0 of 0.5, a half-angle of
    // 60 degrees, and a Cos of 0.75 keeps a quarter of the intensity.
    return Cos > C0 ? I * Square((Cos - C0) / Cone) : 0.f;
}

/*-----------------------------------------------------------------------------
    The light's editor icon.
-----------------------------------------------------------------------------*/

namespace
{
struct FLightIcons
{
    UTexture* Sun;
    UTexture* DynamicSpot;
    UTexture* Spot;
    UTexture* Dynamic;
    UTexture* Point;
};
}

void UpdateLightTexture(AActor* Light)
{
    UEngine* const E = GEngine;
    if (!E)
        return;
    const FLightIcons Plain{ E->SunIconTex, E->DynSpotLightIconTex, E->SpotLightIconTex, E->DynLightIconTex,
                             E->LightIconTex };
    const FLightIcons Glowing{ E->SunIconChTex, E->DynSpotLightIconChTex, E->SpotLightIconChTex, E->DynLightIconChTex,
                               E->LightIconChTex };
    const FLightIcons Transparent{ E->SunIconMvTex, E->DynSpotLightIconMvTex, E->SpotLightIconMvTex,
                                   E->DynLightIconMvTex, E->LightIconMvTex };
    // bIsGlow wins when both flags are set.
    const FLightIcons& Set = Light->bIsGlow ? Glowing : Light->bIsTransparent ? Transparent : Plain;
    if (Light->LightEffect == EFFECT_Directional)
        Light->Texture = Set.Sun;
    else if (Light->LightEffect == EFFECT_Spot)
        Light->Texture = Light->bDynamicLight ? Set.DynamicSpot : Set.Spot;
    else
        Light->Texture = Light->bDynamicLight ? Set.Dynamic : Set.Point;
}

void ALight::PostEditChange()
{
    AActor::PostEditChange();
    UpdateLightTexture(this);
}

void ALight::PostLoad()
{
    AActor::PostLoad();
    UpdateLightTexture(this);
}
