/*=============================================================================
    ActorNativesDebug.cpp: debug drawing into the temporary line store, the
    per-viewport post effects through the render device, the inert
    force-feedback interface, script clocks, re-projection for a new field
    of view and the destruction of an actor's own sub-object.
=============================================================================*/
#include <cmath>

#include "LevelPrivate.h"
#include "Level.h"
#include "ActorServices.h"
#include "RenderDevice.h"
#include "UnEngine.h"

// Declares an optional float argument that takes Default when the script call leaves it out.
#define P_GET_FLOAT_OPTX(Var, Default) P_GET_VALUE(FLOAT, Var, Default)

namespace
{

URenderDevice* DeviceOf(AActor* Actor)
{
    // Null when the actor has no level or the level has no engine, so the result has to be tested
    // before use.
    return Actor->XLevel && Actor->XLevel->Engine ? Actor->XLevel->Engine->GRenDev : nullptr;
}

// Hands one effect's parameters to the render device, and drops the request when there is none.
// Block points at a local array or struct of the calling native, so it is valid only during this
// call, and its layout has to be the one that belongs to State.
void PostEffect(AActor* Actor, EPostEffectStates State, INT Viewport, void* Block)
{
    if (URenderDevice* const Device = DeviceOf(Actor))
        Device->SetPostEffectStates(State, Viewport, 0.f, Block);
}

// Builds a projection with the same scale across and up, for row vectors looking along Z. W
// receives the view depth, so after the divide MinZ maps to 0 and MaxZ to 1. HalfFov is in radians
// and must lie above 0 and below a quarter turn; MinZ and MaxZ must differ.
FMatrix Perspective(FLOAT HalfFov, FLOAT MinZ, FLOAT MaxZ)
{
    const FLOAT Scale = 1.f / std::tan(HalfFov);
    return FMatrix(FPlane(Scale, 0.f, 0.f, 0.f), FPlane(0.f, Scale, 0.f, 0.f),
                   FPlane(0.f, 0.f, MaxZ / (MaxZ - MinZ), 1.f), FPlane(0.f, 0.f, -MinZ * MaxZ / (MaxZ - MinZ), 0.f));
}

} // namespace

// Moves Point so that a camera with the field of view DstFocal shows it where one with SrcFocal
// showed the original. Depth stays and the sideways offsets scale by tan(Dst/2) / tan(Src/2). From
// 90 to 60 degrees, a point 10 to the right at depth 100 moves to about 5.77.
FVector ComputePointForNewFocal(const FVector& Point, FLOAT SrcFocal, FLOAT DstFocal, const FVector& CamLocation,
                                const FRotator& CamRotation)
{
    // Degrees of the full angle become radians of half of it: 90 * PI / 360 is a quarter of PI.
    const FLOAT HalfSrc = (FLOAT)(PI * SrcFocal / 360.0), HalfDst = (FLOAT)(PI * DstFocal / 360.0);
    const FMatrix ProjSrc = Perspective(HalfSrc, NEAR_CLIPPING_PLANE, FAR_CLIPPING_PLANE);
    const FMatrix InvProjDst = Perspective(HalfDst, NEAR_CLIPPING_PLANE, FAR_CLIPPING_PLANE).Inverse();
    // World axes run X forward, Y right, Z up, while the projection wants depth in Z. The rows
    // send X to Z, Y to X and Z to Y.
    const FMatrix Swap(FPlane(0.f, 0.f, 1.f, 0.f), FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f),
                       FPlane(0.f, 0.f, 0.f, 1.f));
    // Row vectors apply these from left to right: move the camera to the origin, undo its
    // rotation, then swap the axes. Another order would rotate about the world origin.
    const FMatrix Cam = FTranslationMatrix(-CamLocation) * FInverseRotationMatrix(CamRotation) * Swap;
    // W is 1 so that the translation in Cam takes effect.
    FPlane P(Point, 1.f);
    P = Cam.TransformFPlane(P);
    P = ProjSrc.TransformFPlane(P);
    // The clip-space point goes in undivided. Its W still carries the depth, and the one divide at
    // the end is enough.
    P = InvProjDst.TransformFPlane(P);
    P = Cam.Inverse().TransformFPlane(P);
    // A W of zero has no finite point; the result is then the zero vector rather than a division
    // by zero.
    const FLOAT InvW = P.W != 0.f ? 1.f / P.W : 0.f;
    return FVector(P.X * InvW, P.Y * InvW, P.Z * InvW);
}

/*-----------------------------------------------------------------------------
    Debug drawing.
-----------------------------------------------------------------------------*/

using FLinePoints = TArray<FVector> FTempLineBatcher::*;
using FLineColors = TArray<FColor> FTempLineBatcher::*;

// Reads the colour that ends a drawing native's arguments: the store to draw
// into, or null when there is none.
static FTempLineBatcher* FinishDrawing(FFrame& Stack, FColor& Color)
{
    // The colour comes last in the script's argument list, so callers must have read all their
    // other arguments first. The arguments are consumed even when there is no store, because the
    // script stream has to stand past the call when the native returns.
    P_GET_BYTE(R);
    P_GET_BYTE(G);
    P_GET_BYTE(B);
    P_FINISH;
    // Script passes no alpha; debug shapes are opaque.
    Color = FColor(R, G, B, 255);
    return GTempLineBatcher;
}

// The two line natives take the same arguments and differ only in the lists they fill.
static void AddDebugLine(FFrame& Stack, FLinePoints Starts, FLinePoints Ends, FLineColors Colors)
{
    // Arguments are read in the order script wrote them, so these two lines may not be swapped or
    // moved below FinishDrawing.
    P_GET_STRUCT(FVector, LineStart);
    P_GET_STRUCT(FVector, LineEnd);
    FColor Color;
    FTempLineBatcher* const Lines = FinishDrawing(Stack, Color);
    if (!Lines)
        return;
    (Lines->*Starts).AddItem(LineStart);
    (Lines->*Ends).AddItem(LineEnd);
    (Lines->*Colors).AddItem(Color);
}

void AActor::execDrawDebugLine(FFrame& Stack, void* const Result)
{
    // The member pointers choose the lists. These are the plain ones, which
    // execClearStayingDebugLines does not touch.
    AddDebugLine(Stack, &FTempLineBatcher::LineStart, &FTempLineBatcher::LineEnd, &FTempLineBatcher::LineColor);
}

void AActor::execDrawStayingDebugLine(FFrame& Stack, void* const Result)
{
    // Lines in these lists are the ones that execClearStayingDebugLines removes.
    AddDebugLine(Stack, &FTempLineBatcher::StayingLineStart, &FTempLineBatcher::StayingLineEnd,
                 &FTempLineBatcher::StayingLineColor);
}

void AActor::execClearStayingDebugLines(FFrame& Stack, void* const Result)
{
    P_FINISH;
    FTempLineBatcher* const Lines = GTempLineBatcher;
    if (!Lines)
        return;
    // One line is spread over three lists under one index, so they have to be emptied together.
    Lines->StayingLineStart.Empty();
    Lines->StayingLineEnd.Empty();
    Lines->StayingLineColor.Empty();
}

void AActor::execDrawDebugCircle(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Base);
    P_GET_STRUCT(FVector, X);
    P_GET_STRUCT(FVector, Y);
    P_GET_FLOAT(Radius);
    P_GET_INT(NumSides);
    FColor Color;
    FTempLineBatcher* const Lines = FinishDrawing(Stack, Color);
    if (!Lines)
        return;
    // One circle takes one entry in each of these six lists, and the shared index ties them
    // together. Leaving one out would pair later circles with the wrong values.
    Lines->CircleBase.AddItem(Base);
    Lines->CircleX.AddItem(X);
    Lines->CircleY.AddItem(Y);
    Lines->CircleColor.AddItem(Color);
    Lines->CircleRadius.AddItem(Radius);
    Lines->CircleNumSides.AddItem(NumSides);
}

void AActor::execDrawDebugSphere(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Base);
    P_GET_FLOAT(Radius);
    P_GET_INT(NumDivisions);
    FColor Color;
    FTempLineBatcher* const Lines = FinishDrawing(Stack, Color);
    if (!Lines)
        return;
    // The four sphere lists run in step in the same way. NumDivisions is stored as script gave it,
    // without a range check here.
    Lines->SphereBase.AddItem(Base);
    Lines->SphereColor.AddItem(Color);
    Lines->SphereRadius.AddItem(Radius);
    Lines->SphereNumDivisions.AddItem(NumDivisions);
}

/*-----------------------------------------------------------------------------
    Post effects.
-----------------------------------------------------------------------------*/

#define INTENSITY_EFFECT(Native, State)                                 \
    void AActor::exec##Native(FFrame& Stack, void* const Result)        \
    {                                                                   \
        P_GET_FLOAT(Intensity);                                         \
        P_GET_FLOAT(FadeTime);                                          \
        P_GET_INT(ViewportInd);                                         \
        P_FINISH;                                                       \
        FLOAT Block[2] = { Intensity, FadeTime };                       \
        PostEffect(this, State, ViewportInd, Block);                    \
    }
// Each use defines a whole native. The block holds the intensity first and the fade time second,
// and the viewport index travels beside it, not inside it.
INTENSITY_EFFECT(SetRadialBlurEffect, PES_RadialBlur)
INTENSITY_EFFECT(SetSharpenEffect, PES_Sharpen)
INTENSITY_EFFECT(SetGaussianBlurEffect, PES_GaussianBlur)
INTENSITY_EFFECT(SetScreenDeformEffect, PES_ScreenDeform)
#undef INTENSITY_EFFECT

void AActor::execSetScreenDeformTexture(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, RefractTexture);
    P_GET_INT(NbLayer);
    P_GET_INT(ViewportInd);
    P_FINISH;
    // The struct is filled by position, layer count first, although script passes the texture
    // first.
    FScreenDeformTextureParams Block = { NbLayer, RefractTexture };
    PostEffect(this, PES_ScreenDeformTexture, ViewportInd, &Block);
}

// One vector per screen-deform layer.
#define LAYER_VECTORS_EFFECT(Native, State)                             \
    void AActor::exec##Native(FFrame& Stack, void* const Result)        \
    {                                                                   \
        P_GET_STRUCT(FVector, Layer0);                                  \
        P_GET_STRUCT(FVector, Layer1);                                  \
        P_GET_STRUCT(FVector, Layer2);                                  \
        P_GET_INT(ViewportInd);                                         \
        P_FINISH;                                                       \
        FVector Block[3] = { Layer0, Layer1, Layer2 };                  \
        PostEffect(this, State, ViewportInd, Block);                    \
    }
// The block is three vectors in layer order, so a vector's index in it is its layer number.
LAYER_VECTORS_EFFECT(SetScreenDeformScale, PES_ScreenDeformScale)
LAYER_VECTORS_EFFECT(SetScreenDeformScroll, PES_ScreenDeformScroll)
#undef LAYER_VECTORS_EFFECT

void AActor::execSetScreenDeformRotation(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(LayerRotation0);
    P_GET_FLOAT(LayerRotation1);
    P_GET_FLOAT(LayerRotation2);
    P_GET_FLOAT(PixelDeformRotation);
    P_GET_INT(ViewportInd);
    P_FINISH;
    // The three layer angles come first and the pixel deform angle takes index 3.
    FLOAT Block[4] = { LayerRotation0, LayerRotation1, LayerRotation2, PixelDeformRotation };
    PostEffect(this, PES_ScreenDeformRotation, ViewportInd, Block);
}

/*-----------------------------------------------------------------------------
    Force feedback: rumble belongs to the input manager on this console.
-----------------------------------------------------------------------------*/

void AActor::execPlayFeedbackEffect(FFrame& Stack, void* const Result)
{
    // The name is read although nothing uses it. Skipping the read would leave the script
    // interpreter in the middle of the argument list.
    P_GET_STR(EffectName);
    P_FINISH;
}

void AActor::execStopFeedbackEffect(FFrame& Stack, void* const Result)
{
    P_GET_STR_OPTX(EffectName, "@#$%!");
    P_FINISH;
}

void AActor::execChangeSpringFeedbackEffect(FFrame& Stack, void* const Result)
{
    P_GET_STR(EffectName);
    P_GET_FLOAT(CenterX);
    P_GET_FLOAT(CenterY);
    P_FINISH;
}

void AActor::execChangeBaseParamsFeedbackEffect(FFrame& Stack, void* const Result)
{
    P_GET_STR(EffectName);
    P_GET_FLOAT_OPTX(DirectionX, -2.f);
    P_GET_FLOAT_OPTX(DirectionY, -2.f);
    P_GET_FLOAT_OPTX(Gain, -2.f);
    P_FINISH;
}

void AActor::execForceFeedbackSupported(FFrame& Stack, void* const Result)
{
    // The answer is 0 whatever Enable asks for, which tells script that there is no force
    // feedback.
    P_GET_UBOOL_OPTX(Enable, 1);
    P_FINISH;
    *(DWORD*)Result = 0;
}

/*-----------------------------------------------------------------------------
    Clocks, focal re-projection, sub-objects.
-----------------------------------------------------------------------------*/

void AActor::execDebugClock(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

void AActor::execDebugUnclock(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

// Reads its argument and stores nothing: UnClock turns the count into milliseconds.
void AActor::execClock(FFrame& Stack, void* const Result)
{
    P_GET_REF(FLOAT, Time);
    P_FINISH;
    (void)Time;
}

// Converts the caller's variable in place from cycles to milliseconds. At 0.000000005 seconds a
// cycle, 2000000 cycles become 0.01 seconds and so 10. A second call on the same variable would
// scale it again.
void AActor::execUnClock(FFrame& Stack, void* const Result)
{
    P_GET_REF(FLOAT, Time);
    P_FINISH;
    *Time = (FLOAT)(*Time * GSecondsPerCycle * 1000.0);
}

void AActor::execComputePointForNewFocal(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Point);
    P_GET_FLOAT(SrcFocal);
    P_GET_FLOAT(DstFocal);
    P_GET_STRUCT(FVector, CamLocation);
    P_GET_STRUCT(FRotator, CamRotation);
    P_FINISH;
    *(FVector*)Result = ComputePointForNewFocal(Point, SrcFocal, DstFocal, CamLocation, CamRotation);
}

void AActor::execDestroySubObject(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, Obj);
    P_FINISH;
    // Only an object whose direct outer is this actor may be destroyed. Null, another actor's
    // object and an object nested inside a sub-object are refused with 0.
    if (!Obj || Obj->GetOuter() != this)
    {
        *(DWORD*)Result = 0;
        return;
    }
    delete Obj;
    *(DWORD*)Result = 1;
}
