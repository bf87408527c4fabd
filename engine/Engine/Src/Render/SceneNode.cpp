/*=============================================================================
    SceneNode.cpp: scene nodes: root and child level views, the camera's
    matrices, projection and back-projection, and the zone effects blended
    at the eye.
=============================================================================*/
#include "ActorServices.h"
#include "ConvexVolume.h"
#include "LevelRender.h"
#include "MeshClasses.h"
#include "Model.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "Classes/ScriptFields.h"
#include "Viewport.h"

// Builds the views that a frame is rendered through. A camera node turns an eye position, a
// rotation and a field of view into matrices between world, camera and screen space, while sky,
// mirror and warp nodes derive theirs from a parent through one matrix that carries the child's
// world into the parent's. Matrices act on row vectors, so the leftmost factor of a product
// applies first. Projection, back-projection, pixel axes and frustum read the combined matrices,
// which must be set before them. The root constructor also blends the effects of zones near the
// eye, and the filters decide which actors and projectors a view takes.
FSceneMemStack GSceneMem;

/*-----------------------------------------------------------------------------
    Matrices.
-----------------------------------------------------------------------------*/

FMatrix MirrorMatrix(const FPlane& Plane)
{
    // The plane holds the points whose dot product with N equals W, and N must have unit length. A
    // point P goes to P - 2(N.P)N + 2WN: with N = (0, 0, 1) and W = 10, a height of 3 becomes -3 +
    // 20 = 17. The matrix is its own inverse, and its determinant is negative, which is how a
    // mirrored view is recognised later.
    const FVector N(Plane.X, Plane.Y, Plane.Z);
    return FMatrix(FPlane(1.f - 2.f * N.X * N.X, -2.f * N.X * N.Y, -2.f * N.X * N.Z, 0.f),
                   FPlane(-2.f * N.Y * N.X, 1.f - 2.f * N.Y * N.Y, -2.f * N.Y * N.Z, 0.f),
                   FPlane(-2.f * N.Z * N.X, -2.f * N.Z * N.Y, 1.f - 2.f * N.Z * N.Z, 0.f),
                   FPlane(2.f * Plane.W * N.X, 2.f * Plane.W * N.Y, 2.f * Plane.W * N.Z, 1.f));
}

// Width and Height are half extents: a point Width units to the side lands on screen x = 1. Depth
// becomes (z + ZOffset) * ZScale, and W stays 1, so nothing shrinks with distance.
FOrthoMatrix::FOrthoMatrix(FLOAT Width, FLOAT Height, FLOAT ZScale, FLOAT ZOffset)
    : FMatrix(FPlane(1.f / Width, 0.f, 0.f, 0.f), FPlane(0.f, 1.f / Height, 0.f, 0.f), FPlane(0.f, 0.f, ZScale, 0.f),
              FPlane(0.f, 0.f, ZOffset * ZScale, 1.f))
{
}

// FOVX and FOVY are half angles in radians. W receives the camera depth, and dividing by it maps
// MinZ to 0 and MaxZ to 1. MinZ and MaxZ must differ, and neither angle may be 0, or the terms
// divide by zero.
FPerspectiveMatrix::FPerspectiveMatrix(FLOAT FOVX, FLOAT FOVY, FLOAT MultFOVX, FLOAT MultFOVY, FLOAT MinZ, FLOAT MaxZ)
    : FMatrix(FPlane(MultFOVX / appTan(FOVX), 0.f, 0.f, 0.f), FPlane(0.f, MultFOVY / appTan(FOVY), 0.f, 0.f),
              FPlane(0.f, 0.f, MaxZ / (MaxZ - MinZ), 1.f), FPlane(0.f, 0.f, -MinZ * MaxZ / (MaxZ - MinZ), 0.f))
{
}

// A zone number out of range, such as the -1 of a node without a view zone, and a zone without an
// actor of its own both fall back to the level's first actor. The result is null if the level has
// no actors, so callers test it.
AActor* ULevel::GetZoneActor(INT Zone)
{
    AActor* const ZoneActor = Model && Zone >= 0 && Zone < MODEL_MaxZones ? Model->Zones[Zone].ZoneActor : nullptr;
    return ZoneActor ? ZoneActor : (Actors.Num() ? Actors(0) : nullptr);
}

/*-----------------------------------------------------------------------------
    FSceneNode.
-----------------------------------------------------------------------------*/

FSceneNode::FSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget)
    : Viewport(InViewport), RenderTarget(InRenderTarget), Parent(nullptr), Recursion(0),
      WorldToCamera(FMatrix::Identity), CameraToWorld(FMatrix::Identity), CameraToScreen(FMatrix::Identity),
      GCNCameraToScreen(FMatrix::Identity), ScreenToCamera(FMatrix::Identity), WorldToScreen(FMatrix::Identity),
      ScreenToWorld(FMatrix::Identity), ViewOrigin(0.f, 0.f, 0.f), CameraX(0.f, 0.f, 0.f), CameraY(0.f, 0.f, 0.f),
      CameraXNorm(0.f, 0.f, 0.f), CameraYNorm(0.f, 0.f, 0.f), CameraZNorm(0.f, 0.f, 0.f), Determinant(1.f),
      NearClippingDist(0.f), FarClippingDist(0.f), DrawFlags(3), ViewFOVY(0.f), ResX(0.f), ResY(0.f),
      ZClippingNear(0.f), ZClippingFar(0.f), TransformType(TT_LocalToWorld), m_eType(qnr_ESceneNodeType_Generic)
{
}

// A child begins as a copy of its parent's view, one recursion level deeper, and derived
// constructors then replace what differs. The determinant is computed from the copied matrix
// instead of being taken from the parent's field. Parent is a plain pointer, so the parent node
// must stay alive while it is used.
FSceneNode::FSceneNode(FSceneNode* InParent)
    : Viewport(InParent->Viewport), RenderTarget(InParent->RenderTarget), Parent(InParent),
      Recursion(InParent->Recursion + 1), WorldToCamera(InParent->WorldToCamera),
      CameraToWorld(InParent->CameraToWorld), CameraToScreen(InParent->CameraToScreen),
      GCNCameraToScreen(InParent->GCNCameraToScreen), ScreenToCamera(InParent->ScreenToCamera),
      WorldToScreen(InParent->WorldToScreen), ScreenToWorld(InParent->ScreenToWorld),
      ViewOrigin(InParent->ViewOrigin), CameraX(InParent->CameraX), CameraY(InParent->CameraY),
      CameraXNorm(InParent->CameraXNorm), CameraYNorm(InParent->CameraYNorm), CameraZNorm(InParent->CameraZNorm),
      Determinant(InParent->WorldToScreen.Determinant()), NearClippingDist(InParent->NearClippingDist),
      FarClippingDist(InParent->FarClippingDist), DrawFlags(3), ViewFOVY(InParent->ViewFOVY), ResX(InParent->ResX),
      ResY(InParent->ResY), ZClippingNear(InParent->ZClippingNear), ZClippingFar(InParent->ZClippingFar),
      TransformType(TT_LocalToWorld), m_eType(qnr_ESceneNodeType_Generic)
{
}

// The result keeps the undivided W beside the divided X, Y and Z, because Deproject needs it to
// undo the division. A point with W = 0, level with the eye in a perspective view, has no finite
// projection.
FPlane FSceneNode::Project(const FVector& Point) const
{
    const FPlane P = WorldToScreen.TransformFPlane(FPlane(Point, 1.f));
    return FPlane(P.X / P.W, P.Y / P.W, P.Z / P.W, P.W);
}

// Screen.W has to be the depth Project returned, or the wanted depth in a perspective view and 1
// in an orthographic one. With a matching Z and W the transformed W comes out as 1, which is why
// no division follows.
FVector FSceneNode::Deproject(const FPlane& Screen) const
{
    const FPlane P = ScreenToWorld.TransformFPlane(
        FPlane(Screen.X * Screen.W, Screen.Y * Screen.W, Screen.Z * Screen.W, Screen.W));
    return FVector(P.X, P.Y, P.Z);
}

// A vector shorter than 1e-8 in squared length normalises to zero.
static FVector SafeUnit(const FVector& V)
{
    const FLOAT SizeSquared = V.SizeSquared();
    return SizeSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : V * (1.f / appSqrt(SizeSquared));
}

void FSceneNode::UpdateCameraAxes()
{
    const FLOAT SizeX = Viewport ? (FLOAT)Viewport->SizeX : 1.f, SizeY = Viewport ? (FLOAT)Viewport->SizeY : 1.f;
    // The screen spans -1 to 1, so 2 / SizeX is one pixel, 0.003125 at a width of 640. CameraX and
    // CameraY are therefore the world steps of one pixel at W = 1, to be scaled by W at other
    // depths. ScreenToWorld must be up to date before this runs.
    CameraX = ScreenToWorld.TransformNormal(FVector(2.f / SizeX, 0.f, 0.f));
    CameraY = ScreenToWorld.TransformNormal(FVector(0.f, 2.f / SizeY, 0.f));
    CameraXNorm = SafeUnit(CameraX);
    CameraYNorm = -SafeUnit(CameraY);
    CameraZNorm = CameraXNorm ^ CameraYNorm;
}

/*-----------------------------------------------------------------------------
    FLevelSceneNode.
-----------------------------------------------------------------------------*/

FLevelSceneNode::FLevelSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget)
    : FSceneNode(InViewport, InRenderTarget), Level(nullptr), Model(nullptr), ViewActor(nullptr), ViewZone(-1),
      InvisibleZone(-1), StencilMask(0)
{
    // The blend only adds to these fields, so they must start at zero.
    appMemset(&ZoneTransitionInfo, 0, sizeof(ZoneTransitionInfo));
    APlayerController* const PC = Controller();
    Level = PC ? PC->XLevel : nullptr;
    Model = Level ? Level->Model : nullptr;
    // Render data is built on demand here, before anything draws through the node. Both checks
    // allow for a viewport without a controller, where Level and Model stay null.
    if (Model && Model->Sections.Num() == 0)
        Model->BuildRenderData();
    if (Level && !Level->BuiltRenderData)
        Level->BuildRenderData();
    m_eType = qnr_ESceneNodeType_Level;
    BlendZones();
}

FLevelSceneNode::FLevelSceneNode(FLevelSceneNode* InParent, INT InViewZone, const FMatrix& LocalToParent)
    : FSceneNode(InParent), Level(InParent->Level), Model(InParent->Model), ViewActor(nullptr), ViewZone(InViewZone),
      InvisibleZone(-1), StencilMask(0)
{
    // A child view does not call BlendZones, so its transition info stays zeroed.
    appMemset(&ZoneTransitionInfo, 0, sizeof(ZoneTransitionInfo));
    if (Viewport)
    {
        // Each child view of a frame takes the next stencil bit; past the eighth there is none.
        StencilMask = Viewport->NextStencilMask;
        // The cast drops the bit shifted out of the byte: 128 << 1 is 256 and is stored as 0, so
        // later children of the frame get an empty mask.
        Viewport->NextStencilMask = (BYTE)(Viewport->NextStencilMask << 1);
    }
    // Points and the eye travel in opposite directions. A point of the child's world passes
    // through LocalToParent and then the parent's camera, whereas the parent's eye must be brought
    // into the child's world by the inverse. For a mirror at height 10, an eye at height 3 looks
    // from 17. CameraToScreen is left as the parent's, so both views share one projection.
    const FMatrix ParentToLocal = LocalToParent.Inverse();
    WorldToCamera = LocalToParent * InParent->WorldToCamera;
    CameraToWorld = InParent->CameraToWorld * ParentToLocal;
    WorldToScreen = WorldToCamera * CameraToScreen;
    ScreenToWorld = ScreenToCamera * CameraToWorld;
    Determinant = WorldToScreen.Determinant();
    ViewOrigin = ParentToLocal.TransformFVector(InParent->ViewOrigin);
    UpdateCameraAxes();
    m_eType = qnr_ESceneNodeType_Level;
}

APlayerController* FLevelSceneNode::Controller() const
{
    return Viewport ? Viewport->Actor : nullptr;
}

namespace
{
    // A colour channel plus a value, stored truncated to a byte.
    BYTE AddChannel(BYTE Channel, FLOAT Value)
    {
        // The sum must stay within 0 to 255, which weights adding up to 1 ensure. Truncation
        // happens at each step: two zones of 255 at weight 0.5 give 127, then 127 + 127.5 = 254.5,
        // stored as 254.
        return (BYTE)(INT)(Channel + Value);
    }

    void AddColor(FColor& Sum, const FColor& Value, FLOAT Weight)
    {
        Sum = FColor(AddChannel(Sum.R, Value.R * Weight), AddChannel(Sum.G, Value.G * Weight),
                     AddChannel(Sum.B, Value.B * Weight), AddChannel(Sum.A, Value.A * Weight));
    }

    void AddGrey(FColor& Sum, FLOAT Value)
    {
        // Weighting a colour of ones adds the same amount to all four channels, alpha included.
        AddColor(Sum, FColor(1, 1, 1, 1), Value);
    }

    FColor ScaledColor(const FColor& C, FLOAT Scale)
    {
        return FColor((BYTE)(INT)(C.R * Scale), (BYTE)(INT)(C.G * Scale), (BYTE)(INT)(C.B * Scale),
                      (BYTE)(INT)(C.A * Scale));
    }

    // What a zone without an effect adds when an earlier zone had it: the
    // blend so far grows by W / CurWeight. Nothing has been blended at weight 0.
    FLOAT CarryOn(const FZoneTransitionInfo& Info, FLOAT W)
    {
        // With 0.25 blended so far and W = 0.75 the factor is 1 + 0.75 / 0.25 = 4, which brings a
        // colour stored at a quarter strength back to full. The zone without the effect thus
        // leaves the colour or direction itself unchanged instead of pulling it towards zero.
        return Info.CurWeight > 0.f ? 1.f + W / Info.CurWeight : 1.f;
    }

    void BlendFog(FZoneTransitionInfo& Info, const AZoneInfo* Z, FLOAT W)
    {
        if (Z->bDistanceFog)
        {
            // Earlier zones had no fog, so their share is filled in now: the default distances
            // 10000 and 20000, and this zone's own colour. With 0.75 blended before and a fog
            // start of 2000 at weight 0.25, the start becomes 7500 + 500 = 8000. Without this
            // share it would be 500, and the fog would jump close as soon as the zone gained a
            // little weight.
            if (!Info.UseFog)
            {
                Info.UseFog = 1;
                Info.FogStart = 10000.f * Info.CurWeight;
                Info.FogEnd = 20000.f * Info.CurWeight;
                Info.FogColor = ScaledColor(Z->DistanceFogColor, Info.CurWeight);
            }
            Info.FogStart += Z->DistanceFogStart * W;
            Info.FogEnd += Z->DistanceFogEnd * W;
            AddColor(Info.FogColor, Z->DistanceFogColor, W);
        }
        else if (Info.UseFog)
        {
            // A zone without fog counts with the same default distances as the fill-in above, so
            // the order of the zones does not change the blended distances.
            Info.FogStart += 10000.f * W;
            Info.FogEnd += 20000.f * W;
            Info.FogColor = ScaledColor(Info.FogColor, CarryOn(Info, W));
        }
    }

    void BlendScreen(FZoneTransitionInfo& Info, const AZoneInfo* Z, FLOAT W)
    {
        // Contrast needs no share for zones without it: they add zero, so intensity and offset
        // fade with the weight.
        if (ScriptFlag(Z, "bScreenContrast"))
        {
            Info.UseContrast = 1;
            Info.ContrastIntensity += ScriptValue<FLOAT>(Z, "ScreenContrastIntensity", 0.f) * W;
            Info.ContrastOffset += ScriptValue<FLOAT>(Z, "ScreenContrastOffset", 0.f) * W;
        }
        if (ScriptFlag(Z, "bScreenColor"))
        {
            // The value 128 stands in for zones without a screen colour, both for those already
            // passed and, in the branch below, for those still to come. A zone at weight 0.5
            // without one contributes 64 to each channel.
            if (!Info.UseScreenColor)
            {
                Info.UseScreenColor = 1;
                Info.ScreenColorUp = Info.ScreenColorDown = ScaledColor(FColor(128, 128, 128, 128), Info.CurWeight);
            }
            AddColor(Info.ScreenColorUp, ScriptValue<FColor>(Z, "ScreenColorUp", FColor(0, 0, 0, 0)), W);
            AddColor(Info.ScreenColorDown, ScriptValue<FColor>(Z, "ScreenColorDown", FColor(0, 0, 0, 0)), W);
        }
        else if (Info.UseScreenColor)
        {
            AddGrey(Info.ScreenColorUp, 128.f * W);
            AddGrey(Info.ScreenColorDown, 128.f * W);
        }
    }

    void BlendGlow(FZoneTransitionInfo& Info, const AZoneInfo* Z, FLOAT W)
    {
        const FColor BorderColor = ScriptValue<FColor>(Z, "AlphaGlowBorderColor", FColor(0, 0, 0, 0));
        if (ScriptFlag(Z, "AlphaGlow"))
        {
            // The intensities fade through the weights alone, but the border colour would darken
            // towards black, so earlier zones are given this zone's colour and later ones carry
            // the blend on.
            if (!Info.UseAlphaGlow)
            {
                Info.UseAlphaGlow = 1;
                Info.AlphaGlowBorderColor = ScaledColor(BorderColor, Info.CurWeight);
            }
            Info.AlphaGlowIntensity += ScriptValue<FLOAT>(Z, "AlphaGlowIntensity", 0.f) * W;
            Info.AlphaGlowBorderIntensity += ScriptValue<FLOAT>(Z, "AlphaGlowBorderIntensity", 0.f) * W;
            AddColor(Info.AlphaGlowBorderColor, BorderColor, W);
        }
        else if (Info.UseAlphaGlow)
            Info.AlphaGlowBorderColor = ScaledColor(Info.AlphaGlowBorderColor, CarryOn(Info, W));
        // Glow has no flag to switch it on: its intensity is summed for each zone that gets here.
        Info.GlowIntensity += ScriptValue<FLOAT>(Z, "GlowIntensity", 0.f) * W;
        const FVector RayDirection = ScriptValue<FVector>(Z, "GodsRayDirection", FVector(0.f, 0.f, 0.f));
        if (ScriptFlag(Z, "GodsRay"))
        {
            if (!Info.UseGodRay)
            {
                Info.UseGodRay = 1;
                // The direction is treated like a colour, so that zones without rays do not alter
                // it. BlendZones gives it unit length at the end.
                Info.GodsRayDirection = RayDirection * Info.CurWeight;
            }
            Info.GodsRayIntensity += ScriptValue<FLOAT>(Z, "GodsRayIntensity", 0.f) * W;
            Info.GodsRayDirection += RayDirection * W;
        }
        else if (Info.UseGodRay)
            Info.GodsRayDirection *= CarryOn(Info, W);
    }

    // These values have no on flag and no fill-in, so a zone that lacks one counts as zero and
    // dims the sum by its weight.
    void BlendPawnLight(FZoneTransitionInfo& Info, const AZoneInfo* Z, FLOAT W)
    {
        const FColor None(0, 0, 0, 0);
        AddColor(Info.FresnelColor, ScriptValue<FColor>(Z, "FresnelColor", None), W);
        AddColor(Info.PawnLightColor, ScriptValue<FColor>(Z, "PawnLightColor", None), W);
        AddColor(Info.PawnAmbientColor, ScriptValue<FColor>(Z, "PawnAmbientColor", None), W);
        Info.PawnLightHeigth += ScriptValue<FLOAT>(Z, "PawnLightHeigth", 0.f) * W;
        Info.PawnLightRight += ScriptValue<FLOAT>(Z, "PawnLightRight", 0.f) * W;
    }
}

// The sums are not divided by the total: the viewport's weights add up to 1.
void FLevelSceneNode::BlendZones()
{
    FZoneTransitionInfo& Info = ZoneTransitionInfo;
    const INT First = Viewport ? Viewport->GraphNearZoneInd : 0;
    // Without a viewport First and Last are both 0, so the loop body never runs and the viewport
    // is not touched.
    const INT Last = Viewport ? First + Viewport->GraphNearZoneNbr : 0;
    for (INT i = First; Level && i < Last; i++)
    {
        // The range comes from separate counters, so it is checked against both arrays before
        // either is read.
        if (i >= Viewport->NearZoneIndexes.Num() || i >= Viewport->NearZoneWeight.Num())
            break;
        const FLOAT W = Viewport->NearZoneWeight(i);
        const AZoneInfo* const Z = Cast<AZoneInfo>(Level->GetZoneActor(Viewport->NearZoneIndexes(i)));
        if (!Z)
            continue;
        BlendFog(Info, Z, W);
        BlendPawnLight(Info, Z, W);
        BlendScreen(Info, Z, W);
        BlendGlow(Info, Z, W);
        // This must follow the four blends, which read CurWeight as the weight of the zones before
        // this one. A zone skipped above adds nothing here either.
        Info.CurWeight += W;
    }
    const FLOAT Length = Info.GodsRayDirection.Size();
    // The sum is zero when no zone has rays, and nearly zero when opposite directions cancel. A
    // fixed unit vector replaces it then, which avoids dividing by zero.
    Info.GodsRayDirection = Length < 1e-8f ? FVector(0.f, 0.f, 1.f) : Info.GodsRayDirection * (1.f / Length);
}

/*-----------------------------------------------------------------------------
    The view frustum.
-----------------------------------------------------------------------------*/

// The far plane's distance: the view zone's fog end when fog is shown there.
static FLOAT FrustumFarDistance(const FLevelSceneNode& Node)
{
    APlayerController* const PC = Node.Controller();
    const AZoneInfo* const Zone = Node.Level ? Cast<AZoneInfo>(Node.Level->GetZoneActor(Node.ViewZone)) : nullptr;
    if (!Zone || !Zone->bDistanceFog || !PC || !(PC->ShowFlags & 0x80000))
        return Node.FarClippingDist;
    // The farther of the two fog ends wins, so the far plane does not cut in front of the larger
    // one. If the controller has no such value, the default 0 leaves the zone's own.
    return Max(Zone->DistanceFogEnd, ScriptValue<FLOAT>(PC, "CurrentDistanceFogEnd", 0.f));
}

// Returns planes that face outwards: four sides, plus a far plane in a perspective view that is
// not wireframe. There is no near plane. A mirrored view has a negative determinant, which
// reverses the winding of the corners, so two of the points that define each plane are swapped
// there.
FConvexVolume FLevelSceneNode::GetViewFrustum()
{
    static const FLOAT Sign[2] = { -1.f, 1.f };
    const UBOOL bMirrored = WorldToScreen.Determinant() < 0.f;
    FConvexVolume Frustum;
    // Parallel view lines have no common eye point, so each side plane is built from three corners
    // of the view box. The two depths only give the planes their direction along the view, and
    // depth is not bounded.
    if (Viewport && Viewport->FastIsOrtho())
    {
        FVector C[2][2][2];
        for (INT x = 0; x < 2; x++)
            for (INT y = 0; y < 2; y++)
                for (INT z = 0; z < 2; z++)
                    C[x][y][z] = Deproject(FPlane(Sign[x], Sign[y], Sign[z], 1.f));
        const FVector* const Sides[4][3] = { { &C[0][0][0], &C[0][0][1], &C[1][0][1] },
                                             { &C[1][0][0], &C[1][0][1], &C[1][1][1] },
                                             { &C[1][1][0], &C[1][1][1], &C[0][1][1] },
                                             { &C[0][1][0], &C[0][1][1], &C[0][0][1] } };
        for (INT i = 0; i < 4; i++)
            Frustum.BoundingPlanes[i] = bMirrored ? FPlane(*Sides[i][0], *Sides[i][1], *Sides[i][2])
                                                  : FPlane(*Sides[i][0], *Sides[i][2], *Sides[i][1]);
        Frustum.NumPlanes = 4;
        return Frustum;
    }
    FVector P[2][2];
    // Screen depth 0 is the near plane, and there W equals the near distance, so these are its
    // four corners in the world.
    for (INT x = 0; x < 2; x++)
        for (INT y = 0; y < 2; y++)
            P[x][y] = Deproject(FPlane(Sign[x], Sign[y], 0.f, NearClippingDist));
    // Corners in the order that keeps the planes facing out of a mirrored view too.
    const FVector* const Sides[4][2] = { { &P[0][1], &P[0][0] }, { &P[0][0], &P[1][0] },
                                         { &P[1][0], &P[1][1] }, { &P[1][1], &P[0][1] } };
    for (INT i = 0; i < 4; i++)
    {
        FPlane& Plane = Frustum.BoundingPlanes[i];
        Plane = bMirrored ? FPlane(ViewOrigin, *Sides[i][0], *Sides[i][1])
                          : FPlane(ViewOrigin, *Sides[i][1], *Sides[i][0]);
        // Moves the plane outwards by half a unit, since its normal points out of the view. The
        // sides would otherwise meet exactly at the eye.
        Plane.W += 0.5f;
    }
    Frustum.NumPlanes = 4;
    if (Viewport && Viewport->IsWire())
        return Frustum;
    const FVector Dir = SafeUnit(Deproject(FPlane(0.f, 0.f, 0.f, NearClippingDist)) - ViewOrigin);
    // The far plane stands at right angles to the view through the centre of the screen, with its
    // normal pointing away from the eye.
    Frustum.BoundingPlanes[4] = FPlane(ViewOrigin + Dir * FrustumFarDistance(*this), Dir);
    Frustum.NumPlanes = 5;
    return Frustum;
}

/*-----------------------------------------------------------------------------
    Filters.
-----------------------------------------------------------------------------*/

// The actor or an owner up its chain is Viewer.
static UBOOL OwnedBy(AActor* Actor, AActor* Viewer)
{
    for (AActor* A = Actor; A; A = A->Owner)
        if (A == Viewer)
            return 1;
    return 0;
}

static UBOOL InBehindView(APlayerController* PC)
{
    return PC && PC->bBehindView;
}

// Returns 1 if this view should draw the actor, which must not be null. ViewActor is null in child
// views, and OwnedBy then finds no match. A mirror therefore shows an actor that its owner does
// not see directly, and leaves out one that only its owner sees.
INT FLevelSceneNode::FilterActor(AActor* Actor)
{
    if (Actor->bHidden || Actor->bForceDisplay)
        return 0;
    if (Actor->bOnlyDrawIfAttached && !Actor->Base)
        return 0;
    if (Actor->bOwnerNoSee && !InBehindView(Controller()) && OwnedBy(Actor, ViewActor))
        return 0;
    // Unlike the test above, this one makes no exception for the behind view.
    if (Actor->bOnlyOwnerSee && !OwnedBy(Actor, ViewActor))
        return 0;
    // The base's skeletal mesh draws what hangs on its bones.
    if (Actor->Base && Actor->AttachmentBone != NAME_None && Actor->Base->Mesh &&
        IsSkeletalMesh(Actor->Base->Mesh))
        return 0;
    return 1;
}

// Returns 1 if the projector applies in this view. A null projector passes.
INT FLevelSceneNode::FilterProjector(AActor* Projector)
{
    if (!Projector)
        return 1;
    if (Viewport && Viewport->IsWire())
        return 0;
    APlayerController* const PC = Controller();
    if (OwnedBy(Projector, ViewActor))
    {
        if (Projector->bOwnerNoSee && !InBehindView(PC))
            return 0;
    }
    else if (Projector->bOnlyOwnerSee)
        return 0;
    const FLOAT FOVBias = ScriptValue<FLOAT>(PC, "FOVBias", 1.f);
    // FOVBias scales the distance before the comparison: with a bias of 0.5 and a cull distance of
    // 1000, a projector 1500 away counts as 750 and stays. Both sides are squared to avoid a
    // square root. A cull distance of 0 means no limit.
    if (Projector->CullDistance > 0.f &&
        (Projector->Location - ViewOrigin).SizeSquared() * FOVBias * FOVBias > Square(Projector->CullDistance))
        return 0;
    ALevelInfo* const Info = Projector->XLevel ? Projector->XLevel->GetLevelInfo() : nullptr;
    // Without level info the highest detail is assumed. Mode 0 drops both kinds of detail
    // projector, mode 1 only the super high ones, mode 2 neither.
    const BYTE DetailMode = Info ? Info->DetailMode : 2;
    if (Projector->bHighDetail && DetailMode == 0)
        return 0;
    if (Projector->bSuperHighDetail && DetailMode != 2)
        return 0;
    return 1;
}

/*-----------------------------------------------------------------------------
    Camera nodes.
-----------------------------------------------------------------------------*/

FCameraSceneNode::FCameraSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget, AActor* InViewActor,
                                   const FVector& ViewLocation, const FRotator& InViewRotation, FLOAT FOV,
                                   FLOAT InZClipFactor)
    : FLevelSceneNode(InViewport, InRenderTarget), ViewRotation(InViewRotation), ViewFOV(FOV),
      ZClipFactor(InZClipFactor)
{
    // The eye must be set first, since both the zone lookup and UpdateMatrices read it.
    ViewOrigin = ViewLocation;
    ViewActor = InViewActor;
    if (Viewport && Viewport->Precaching)
        ViewZone = 0;
    else
        ViewZone = Model ? Model->PointRegion(nullptr, ViewOrigin).ZoneNumber : 0;
    UpdateMatrices();
    m_eType = qnr_ESceneNodeType_Camera;
}

// ScaleY squeezes the picture for letterboxing.
FMatrix CameraAxes(INT RendMap, FLOAT SX, FLOAT SY, const FVector& Origin)
{
    // Maps world axes to camera axes, where Z is depth. In cases 13 to 15 the last row cancels the
    // eye's translation along the depth axis, provided no rotation came before. In case 13, with
    // the eye at height 100, a point at 30 gives 70 - 100 = -30, its depth from the world origin.
    // Moving the eye along the view then does not change depth.
    switch (RendMap)
    {
        case 13:
            return FMatrix(FPlane(SX, 0, 0, 0), FPlane(0, -SY, 0, 0), FPlane(0, 0, -1, 0), FPlane(0, 0, -Origin.Z, 1));
        case 14:
            return FMatrix(FPlane(SX, 0, 0, 0), FPlane(0, 0, -1, 0), FPlane(0, SY, 0, 0), FPlane(0, 0, -Origin.Y, 1));
        case 15:
            return FMatrix(FPlane(0, 0, 1, 0), FPlane(SX, 0, 0, 0), FPlane(0, SY, 0, 0), FPlane(0, 0, Origin.X, 1));
        default:
            return FMatrix(FPlane(0, 0, 1, 0), FPlane(SX, 0, 0, 0), FPlane(0, SY, 0, 0), FPlane(0, 0, 0, 1));
    }
}

// Computes a world to camera matrix from its arguments without touching a node. It differs from
// UpdateMatrices in an orthographic view, where the rotation is left out even if Ortho3D is set.
FMatrix FixedViewMatrix(UViewport* Viewport, const FVector& Location, const FRotator& Rotation, INT RendMap)
{
    FMatrix Matrix = FTranslationMatrix(-Location);
    if (!Viewport || !Viewport->FastIsOrtho())
        Matrix *= FInverseRotationMatrix(Rotation);
    const FLOAT SX = Viewport ? Viewport->ScaleX : 1.f, SY = Viewport ? Viewport->ScaleY : 1.f;
    return Matrix * CameraAxes(RendMap, SX, SY, Location);
}

// Rebuilds all matrices from ViewOrigin, ViewRotation, ViewFOV and ZClipFactor. It has to run
// again after one of them changes, and it needs a render target, whose size it reads.
void FCameraSceneNode::UpdateMatrices()
{
    APlayerController* const PC = Controller();
    const UBOOL bOrtho = Viewport && Viewport->FastIsOrtho();
    WorldToCamera = FTranslationMatrix(-ViewOrigin);
    // One factor scales both clipping distances, so their ratio, and with it the spread of depth
    // precision, stays the same.
    NearClippingDist = (FLOAT)NEAR_CLIPPING_PLANE * ZClipFactor;
    FarClippingDist = (FLOAT)FAR_CLIPPING_PLANE * ZClipFactor;
    if (!bOrtho || Viewport->Ortho3D)
        WorldToCamera *= FInverseRotationMatrix(ViewRotation);
    const FLOAT SX = Viewport ? Viewport->ScaleX : 1.f, SY = Viewport ? Viewport->ScaleY : 1.f;
    WorldToCamera *= CameraAxes(PC ? PC->RendMap : 0, SX, SY, ViewOrigin);
    CameraToWorld = WorldToCamera.Inverse();
    const FLOAT Width = (FLOAT)RenderTarget->GetWidth(), Height = (FLOAT)RenderTarget->GetHeight();
    // This is filled as a set of parameters in its first row, not as a transform: the orthographic
    // extents or the field of view, followed by the two clipping distances.
    GCNCameraToScreen = FMatrix(FPlane(0, 0, 0, 0), FPlane(0, 0, 0, 0), FPlane(0, 0, 0, 0), FPlane(0, 0, 0, 0));
    if (bOrtho)
    {
        // Zoom is the number of world units per pixel. An OrthoZoom of 15000 in a viewport 1000
        // wide gives 1, so a target 1000 wide shows 500 units to each side. The depth terms map
        // -262144 to 0 and 262144 to 1, with the world origin at 0.5.
        const FLOAT Zoom = ScriptValue<FLOAT>(PC, "OrthoZoom", 0.f) / (15.f * Viewport->SizeX);
        CameraToScreen = FOrthoMatrix(Zoom * Width / 2.f, Zoom * Height / 2.f, 1.f / 524288.f, 262144.f);
        GCNCameraToScreen.M[0][0] = Zoom * Width;
        GCNCameraToScreen.M[0][1] = Zoom * Height;
    }
    else
    {
        // Halves the angle and converts it to radians in one step: 90 degrees becomes PI / 4,
        // whose tangent is 1.
        const FLOAT A = ViewFOV * (FLOAT)PI / 360.f;
        CameraToScreen = FPerspectiveMatrix(A, A, RenderTarget->GetFOVMultX(), RenderTarget->GetFOVMultY(),
                                            NearClippingDist, FarClippingDist);
        GCNCameraToScreen.M[0][1] = ViewFOV;
    }
    GCNCameraToScreen.M[0][2] = NearClippingDist;
    GCNCameraToScreen.M[0][3] = FarClippingDist;
    ScreenToCamera = CameraToScreen.Inverse();
    // The combined matrices come after both of their factors, and the inverse takes its factors in
    // reverse order. UpdateCameraAxes reads ScreenToWorld, so it follows them.
    WorldToScreen = WorldToCamera * CameraToScreen;
    ScreenToWorld = ScreenToCamera * CameraToWorld;
    Determinant = WorldToScreen.Determinant();
    UpdateCameraAxes();
    ViewFOVY = ViewFOV;
    ResX = 640.f;
    ResY = 480.f;
    ZClippingNear = NearClippingDist;
    ZClippingFar = FarClippingDist;
}

FPlayerSceneNode::FPlayerSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget, AActor* InViewActor,
                                   const FVector& ViewLocation, const FRotator& InViewRotation, FLOAT FOV)
    : FCameraSceneNode(InViewport, InRenderTarget, InViewActor, ViewLocation, InViewRotation, FOV, 1.0f)
{
    m_eType = qnr_ESceneNodeType_Player;
}

FActorSceneNode::FActorSceneNode(UViewport* InViewport, FRenderTarget* InRenderTarget, AActor* InRenderActor,
                                 AActor* InViewActor, const FVector& ViewLocation, const FRotator& InViewRotation,
                                 FLOAT FOV, FLOAT NearClip)
    : FCameraSceneNode(InViewport, InRenderTarget, InViewActor, ViewLocation, InViewRotation, FOV, NearClip / 10.f),
      RenderActor(InRenderActor)
{
    // Each base constructor stores its own type, so the most derived one sets it last.
    m_eType = qnr_ESceneNodeType_Actor;
}

/*-----------------------------------------------------------------------------
    Child views.
-----------------------------------------------------------------------------*/

static FMatrix SkyToParent(FLevelSceneNode* Parent, INT SkyZone)
{
    AActor* const Z = Parent->Level ? Parent->Level->GetZoneActor(SkyZone) : nullptr;
    if (!Z)
        return FTranslationMatrix(Parent->ViewOrigin);
    return FTranslationMatrix(-Z->Location) * FInverseRotationMatrix(Z->Rotation) *
           FTranslationMatrix(Parent->ViewOrigin);
}

FSkySceneNode::FSkySceneNode(FLevelSceneNode* InParent, INT SkyZone)
    : FLevelSceneNode(InParent, SkyZone, SkyToParent(InParent, SkyZone))
{
    m_eType = qnr_ESceneNodeType_Sky;
}

FMirrorSceneNode::FMirrorSceneNode(FLevelSceneNode* InParent, const FPlane& MirrorPlane, INT InViewZone,
                                   INT InMirrorSurface)
    : FLevelSceneNode(InParent, InViewZone, MirrorMatrix(MirrorPlane)), MirrorSurface(InMirrorSurface)
{
    m_eType = qnr_ESceneNodeType_Mirror;
}

// A point beyond the warp passes through the other side's coordinates first, then through this
// zone's transposed ones. With no other side the first factor is the identity.
static FMatrix WarpToParent(AWarpZoneInfo* WarpZone)
{
    AWarpZoneInfo* const Other = WarpZone->OtherSideActor;
    const FMatrix OtherSide = Other ? Other->WarpCoords.Matrix() : FMatrix::Identity;
    return OtherSide * WarpZone->WarpCoords.Transpose().Matrix();
}

// This is a free function, like WarpToParent, because its result is needed as an argument for the
// base constructor, before the node's own body runs.
static INT WarpZoneNumber(AWarpZoneInfo* WarpZone)
{
    AWarpZoneInfo* const Other = WarpZone->OtherSideActor;
    return Other ? Other->Region.ZoneNumber : 0;
}

FWarpZoneSceneNode::FWarpZoneSceneNode(FLevelSceneNode* InParent, AWarpZoneInfo* WarpZone)
    : FLevelSceneNode(InParent, WarpZoneNumber(WarpZone), WarpToParent(WarpZone))
{
    m_eType = qnr_ESceneNodeType_WarpZone;
    // The base constructor left this at -1. It has to be set here, once ViewZone holds the other
    // side's zone number.
    InvisibleZone = ViewZone;
}
