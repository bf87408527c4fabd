/*=============================================================================
    DynamicRecords.cpp: the render records of actors and lights, the HSV
    colour service.
=============================================================================*/
#include "ActorServices.h"
#include "RenderInterface.h"
#include "SceneNode.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalRender.h"
#include "SoftBody.h"
#include "Sprite.h"
#include "Classes/ScriptFields.h"
#include "StaticMeshRender.h"
#include "SeenActors.h"
#include "VerletClasses.h"
#include "Viewport.h"
#include "ParticleClasses.h"

/*-----------------------------------------------------------------------------
    FDynamicActor.
-----------------------------------------------------------------------------*/

FDynamicActor::FDynamicActor(AActor* InActor)
    : Actor(InActor), Revision(-1), LocalToWorld(FMatrix::Identity), WorldToLocal(FMatrix::Identity),
      Determinant(1.f), BoundingBox(0), BoundingSphere(FVector(0.f, 0.f, 0.f), 0.f), AmbientColor(0, 0, 0, 0),
      VisibilityTag(0), PredictedBox(0), AmbientVector(0.f, 0.f, 0.f)
{
}

// Local bounds carried into the world.
static void TransformBounds(FDynamicActor& Record, const FBox& Box, const FSphere& Sphere)
{
    Record.BoundingBox = Box.TransformBy(Record.LocalToWorld);
    const FVector Centre = Record.LocalToWorld.TransformFVector(FVector(Sphere.X, Sphere.Y, Sphere.Z));
    const FLOAT Scale = appSqrt(Max(Record.LocalToWorld.TransformNormal(FVector(1.f, 0.f, 0.f)).SizeSquared(),
                                    Max(Record.LocalToWorld.TransformNormal(FVector(0.f, 1.f, 0.f)).SizeSquared(),
                                        Record.LocalToWorld.TransformNormal(FVector(0.f, 0.f, 1.f)).SizeSquared())));
    Record.BoundingSphere = FSphere(Centre, Sphere.W * Scale);
}

// Bounds of a room that keeps its own box: the box as it is, a sphere of radius 2 at its centre.
static void OwnBoxBounds(FDynamicActor& Record, const FBox& Box)
{
    Record.BoundingBox = Box;
    Record.BoundingSphere = FSphere(Box.GetCenter(), 2.0f);
}

// The world box an emitter or a trail keeps of itself; 0 for an actor that keeps none.
static UBOOL OwnRenderBox(AActor* Actor, FBox& Box)
{
    if (AEmitter* const Emitter = Cast<AEmitter>(Actor))
    {
        Box = Emitter->BoundingBox;
        return 1;
    }
    FBox* const Field = ScriptFieldPtr<FBox>(Actor, "BoundingBox");
    if (Field)
        Box = *Field;
    return Field != nullptr;
}

FBox ActorExtentRenderBox(AActor* Actor)
{
    const FVector Extent = Actor->GetCollisionExtent();
    return FBox(Actor->Location - Extent, Actor->Location + Extent);
}

FSphere ActorExtentRenderSphere(AActor* Actor)
{
    return FSphere(FVector(0.f, 0.f, 0.f), Actor->GetCollisionExtent().Size());
}

// The collision box, as the visibility pass has found leaves for it so far.
static void CollisionBounds(FDynamicActor& Record)
{
    Record.BoundingBox = ActorExtentRenderBox(Record.Actor);
    Record.BoundingSphere = FSphere(Record.BoundingBox.GetCenter(), Record.BoundingBox.GetExtent().Size());
}

// The empty box grown to the actor's place; the sphere is left as it was.
static void PlaceBounds(FDynamicActor& Record)
{
    Record.BoundingBox = FBox(0);
    Record.BoundingBox += Record.Actor->Location;
}

// Bounds of the actor's mesh, static mesh or soft body, as the primitive
// answers them in the actor's frame; the actor's place without a primitive
// or with no valid box.
static void PrimitiveBounds(FDynamicActor& Record, UPrimitive* Primitive)
{
    const FBox Box = Primitive ? Primitive->GetRenderBoundingBox(Record.Actor) : FBox(0);
    if (Box.IsValid)
        TransformBounds(Record, Box, Primitive->GetRenderBoundingSphere(Record.Actor));
    else
        PlaceBounds(Record);
}

static USoftBody* SoftBodyOf(AActor* Actor)
{
    AVerlet* const Verlet = Cast<AVerlet>(Actor);
    return Verlet ? Verlet->GetSoftBody() : nullptr;
}

void FDynamicActor::Update()
{
    LocalToWorld = Actor->DrawType == DT_Mesh && Actor->Mesh ? ActorMeshToWorld(Actor)
                                                               : Actor->LocalToWorld();
    WorldToLocal = LocalToWorld.Inverse();
    Determinant = LocalToWorld.Determinant();
    switch (Actor->DrawType)
    {
        case DT_Mesh:
            PrimitiveBounds(*this, Actor->Mesh);
            break;
        case DT_StaticMesh:
            PrimitiveBounds(*this, Actor->StaticMesh);
            break;
        case DT_Particle:
        case DT_Trail:
        {
            FBox Box(0);
            if (OwnRenderBox(Actor, Box))
                OwnBoxBounds(*this, Box);
            else
                CollisionBounds(*this);
            break;
        }
        case DT_Verlet:
            PrimitiveBounds(*this, SoftBodyOf(Actor));
            break;
        default:
            CollisionBounds(*this);
            break;
    }
    Revision = Actor->RenderRevision;
}

/*-----------------------------------------------------------------------------
    Colours.
-----------------------------------------------------------------------------*/

// Hue walks the six sectors red, yellow, green, cyan, blue, magenta;
// saturation 255 is grey; brightness scales the whole. The small lift keeps
// every channel of a lit colour above zero.
FPlane FGetHSV(BYTE H, BYTE S, BYTE V)
{
    const FLOAT Value = V * (1.f / 255.f), Saturation = (255 - S) / 255.f;
    const FLOAT Sector = H * 6.f * (1.f / 256.f);
    const INT   Index = (INT)Sector;
    const FLOAT Frac = Sector - Index;
    const FLOAT P = Value * (1.f - Saturation);
    const FLOAT Q = Value * (1.f - Saturation * Frac);
    const FLOAT T = Value * (1.f - Saturation * (1.f - Frac));
    const FLOAT Lift = 0.0003f;
    switch (Index)
    {
        case 0:  return FPlane(Value + Lift, T + Lift, P + Lift, 1.f);
        case 1:  return FPlane(Q + Lift, Value + Lift, P + Lift, 1.f);
        case 2:  return FPlane(P + Lift, Value + Lift, T + Lift, 1.f);
        case 3:  return FPlane(P + Lift, Q + Lift, Value + Lift, 1.f);
        case 4:  return FPlane(T + Lift, P + Lift, Value + Lift, 1.f);
        default: return FPlane(Value + Lift, P + Lift, Q + Lift, 1.f);
    }
}

/*-----------------------------------------------------------------------------
    Drawing an actor by its draw type.
-----------------------------------------------------------------------------*/

// What an emitter, a trail or a fluid surface draws for: the eye and the
// camera's axes, the pass, the viewing player's flags and the viewport's mode.
static FParticleView ParticleView(FLevelSceneNode* SceneNode)
{
    FParticleView View;
    View.ViewOrigin = SceneNode->ViewOrigin;
    View.CameraXNorm = SceneNode->CameraXNorm;
    View.CameraYNorm = SceneNode->CameraYNorm;
    View.CameraZNorm = SceneNode->CameraZNorm;
    View.DrawFlags = SceneNode->DrawFlags;
    if (APlayerController* const PC = SceneNode->Controller())
    {
        View.bHasPlayer = 1;
        View.ShowFlags = (DWORD)PC->ShowFlags;
        View.RendMap = PC->RendMap;
    }
    if (UViewport* const Viewport = SceneNode->Viewport)
    {
        View.bWire = Viewport->IsWire();
        View.bLit = Viewport->IsLit();
    }
    return View;
}

// A pawn's corona: its texture as an additive sprite pushed away from the eye,
// its size growing with distance up to 2500 units.
static void DrawPawnCorona(AActor* Pawn, FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    const FVector Location = Pawn->Location, DrawScale3D = Pawn->DrawScale3D;
    const FLOAT DrawScale = Pawn->DrawScale;
    const BYTE Style = Pawn->Style, DrawType = Pawn->DrawType;
    const FVector FromEye = Pawn->Location - SceneNode->ViewOrigin;
    const FLOAT Dist = FromEye.Size();
    const FLOAT k = 0.02f * appSqrt(0.0004f * Min(Dist, 2500.f)) * Pawn->CollisionHeight;
    Pawn->DrawScale3D = FVector(0.45f * k, k, 0.f);
    Pawn->DrawScale = 1.0f;
    if (Dist > 0.f)
        Pawn->Location += FromEye * (0.8f * Pawn->CollisionRadius / Dist);
    Pawn->Style = STY_Additive;
    Pawn->DrawType = DT_Sprite;
    DrawSprite(Pawn, SceneNode, RI);
    Pawn->Location = Location;
    Pawn->DrawScale3D = DrawScale3D;
    Pawn->DrawScale = DrawScale;
    Pawn->Style = Style;
    Pawn->DrawType = DrawType;
}

// Whether an attachment passes the node's filters (its bone emptied for the
// actor filter, which would reject it) and the distance cull.
static UBOOL DrawsAttachment(AActor* Owner, AActor* B, FLevelSceneNode* SceneNode)
{
    const FName Bone = B->AttachmentBone;
    B->AttachmentBone = NAME_None;
    const INT bPasses = SceneNode->FilterActor(B);
    B->AttachmentBone = Bone;
    if (!bPasses || !SceneNode->FilterAttachment(B))
        return 0;
    UViewport* const Viewport = SceneNode->Viewport;
    if (B->CullDistance <= 0.f || (Viewport && Viewport->Precaching))
        return 1;
    const FLOAT FOVBias = ScriptValue<FLOAT>(SceneNode->Controller(), "FOVBias", 1.f);
    return (SceneNode->ViewOrigin - Owner->Location).SizeSquared() * Square(FOVBias) <= Square(B->CullDistance);
}

static void DrawBoneAttachments(AActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                                FProjectorList* Projectors, FRenderInterface* RI)
{
    for (INT i = 0; i < Owner->Attached.Num(); i++)
    {
        AActor* const B = Owner->Attached(i);
        if (!B || B->bDeleteMe || B->AttachmentBone == NAME_None || !DrawsAttachment(Owner, B, SceneNode))
            continue;
        SetSkeletalAttachmentLocation(Owner, B);
        B->ClearRenderData();
        B->GetActorRenderData()->Render(SceneNode, Lights, Projectors, RI);
    }
}

// The asset an actor's draw type needs and the actor lacks (a reference its
// package could not resolve loads as none), so that it draws nothing; null
// when nothing is missing.
static const TCHAR* MissingAsset(AActor* Actor)
{
    switch (Actor->DrawType)
    {
        case DT_Mesh:
        {
            if (!Actor->Mesh)
                return "mesh";
            const ULodMesh* const Mesh = Cast<ULodMesh>(Actor->Mesh);
            if (!Mesh || (Actor->Skins.Num() && Actor->Skins(0)))
                return nullptr;
            for (UMaterial* const Material : Mesh->Materials)
                if (Material)
                    return nullptr;
            return "material";
        }
        case DT_StaticMesh:
            return Actor->StaticMesh ? nullptr : "static mesh";
        case DT_Particle:
            if (AEmitter* const Emitter = Cast<AEmitter>(Actor))
                for (UParticleEmitter* const E : Emitter->Emitters)
                    if (const TCHAR* const What = E ? MissingParticleAsset(E) : nullptr)
                        return What;
            return nullptr;
        case DT_Verlet:
            return Actor->Mesh || Actor->Texture ? nullptr : "texture";
        default:
            return nullptr;
    }
}

// An actor that cannot be drawn is named in the log once, with what it lacks;
// the frame goes on without it.
static void ReportMissingAsset(AActor* Actor)
{
    const TCHAR* const What = MissingAsset(Actor);
    if (!What)
        return;
    static TArray<FString> Reported;
    const FString Name = Actor->GetPathName();
    if (Reported.FindItemIndex(Name) != INDEX_NONE)
        return;
    Reported.AddItem(Name);
    GLog->Logf("Actor %s draws nothing: it has no %s", *Name, What);
}

void FDynamicActor::Render(FLevelSceneNode* SceneNode, FDynamicLight** Lights, FProjectorList* Projectors,
                           FRenderInterface* RI)
{
    ReportMissingAsset(Actor);
    ALevelInfo* const Info = Actor->XLevel ? Actor->XLevel->GetLevelInfo() : nullptr;
    if (Info)
        Actor->LastRenderTime = Info->TimeSeconds;
    APlayerController* const PC = SceneNode->Controller();
    BYTE DrawType = Actor->DrawType;
    if (DrawType == DT_Sprite && (!Actor->Texture || (PC && PC->RendMap == 30)))
        DrawType = DT_FluidSurface;
    switch (DrawType)
    {
        case DT_Sprite:
            DrawSprite(Actor, SceneNode, RI);
            break;
        case DT_Mesh:
            if (!Actor->Mesh)
                break;
            if (Actor->IsA(APawn::StaticClass()) && Actor->Texture && ScriptFlag(Actor, "bDrawCorona"))
                DrawPawnCorona(Actor, SceneNode, RI);
            RenderMeshInstance(this, SceneNode, Lights, Projectors, RI);
            if (IsSkeletalMesh(Actor->Mesh))
                DrawBoneAttachments(Actor, SceneNode, Lights, Projectors, RI);
            break;
        case DT_StaticMesh:
            if (Actor->StaticMesh)
                RenderStaticMesh_GCNDL(this, SceneNode, Lights, Projectors, RI);
            break;
        case DT_Particle:
            // An actor of this type that is no emitter is looked at once only.
            if (AEmitter* const Emitter = Cast<AEmitter>(Actor))
                Emitter->Render(this, ParticleView(SceneNode), Lights, RI, Projectors);
            else
                Actor->DrawType = DT_None;
            break;
        case DT_FluidSurface:
            if (AFluidSurfaceInfo* const Fluid = Cast<AFluidSurfaceInfo>(Actor))
                Fluid->Render(this, ParticleView(SceneNode), Lights, RI);
            break;
        case DT_Verlet:
            if (AVerlet* const Verlet = Cast<AVerlet>(Actor); Verlet && Verlet->mb_Init)
                Verlet->Render(this, SceneNode, Lights, Projectors, RI);
            break;
        case DT_Trail:
            if (ATrail* const Trail = Cast<ATrail>(Actor))
                Trail->Render(this, ParticleView(SceneNode), RI);
            break;
        default:
            break;
    }
    // An emitter's or a trail's own box follows what it drew this frame; the record's is the one last updated.
    if (GSeenView)
    {
        FBox Drawn(0);
        if ((DrawType != DT_Particle && DrawType != DT_Trail) || !OwnRenderBox(Actor, Drawn))
            Drawn = BoundingBox;
        AddSeenBox(Actor, Drawn);
    }
    Actor->PostRender(SceneNode, RI);
}
