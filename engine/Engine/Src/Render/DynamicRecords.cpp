/*=============================================================================
    DynamicRecords.cpp: the render records of actors and lights, the HSV
    colour service.
=============================================================================*/
#include "EnginePrivate.h"

/*-----------------------------------------------------------------------------
    FDynamicActor, FDynamicLight.
-----------------------------------------------------------------------------*/

FDynamicActor::FDynamicActor(AActor* InActor)
    : Actor(InActor), Revision(-1), BoundingBox(0), BoundingSphere(FVector(0.f, 0.f, 0.f), 0.f),
      AmbientColor(0, 0, 0, 0), PredictedBox(0), AmbientVector(0.f, 0.f, 0.f)
{
}

void FDynamicActor::Update()
{
    BoundingBox = GRenderServices->RenderBoundingBox(Actor);
    BoundingSphere = FSphere(BoundingBox.GetCenter(), BoundingBox.GetExtent().Size());
    Revision = Actor->RenderRevision;
}

FDynamicLight::FDynamicLight(AActor* InActor)
    : Actor(InActor), Revision(-1), Position(0.f, 0.f, 0.f), Radius(0.f), ConsideredTag(0), LightrAttenuationCurve(0),
      LightEffect(0)
{
}

void FDynamicLight::Update()
{
    Position = Actor->Location;
    Radius = Actor->WorldLightRadius();
    Revision = Actor->RenderRevision;
}

/*-----------------------------------------------------------------------------
    Colours.
-----------------------------------------------------------------------------*/

// Hue walks the six sectors red, yellow, green, cyan, blue, magenta;
// saturation 0 is grey; brightness scales the whole.
FPlane FGetHSV(BYTE H, BYTE S, BYTE V)
{
    const FLOAT Value = V / 255.f, Saturation = S / 255.f;
    const FLOAT Sector = H / 256.f * 6.f;
    const INT   Index = (INT)Sector;
    const FLOAT Frac = Sector - Index;
    const FLOAT P = Value * (1.f - Saturation);
    const FLOAT Q = Value * (1.f - Saturation * Frac);
    const FLOAT T = Value * (1.f - Saturation * (1.f - Frac));
    switch (Index)
    {
        case 0:  return FPlane(Value, T, P, 0.f);
        case 1:  return FPlane(Q, Value, P, 0.f);
        case 2:  return FPlane(P, Value, T, 0.f);
        case 3:  return FPlane(P, Q, Value, 0.f);
        case 4:  return FPlane(T, P, Value, 0.f);
        default: return FPlane(Value, P, Q, 0.f);
    }
}
