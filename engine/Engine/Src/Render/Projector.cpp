/*=============================================================================
    Projector.cpp: a projector's frustum and matrices, attaching it to what
    it reaches, giving its record up, its edit hooks and its script natives.
=============================================================================*/
#include "Canvas.h"
#include "Model.h"
#include "ProjectorClasses.h"
#include "ProjectorLists.h"
#include "RenderInterface.h"

#include <cmath>
#include "TextureClasses.h"
#include "Client.h"
#include "UnEngine.h"

/*-----------------------------------------------------------------------------
    Frustum and matrices.
-----------------------------------------------------------------------------*/

struct AProjector::FAxes
{
    FVector Direction, UpVector, LeftVector;
    FLOAT   Size;       // side of the projected square
    FLOAT   Radius;     // its half-diagonal
    UBOOL   bPerspective;
    // The tangent relates the square's size to the distance of the apex. The cosine turns a depth
    // into a length along a slanted ray.
    DOUBLE  TanHalfFOV, CosHalfFOV;
    FVector FrustumOrigin;
};

// Derives the working axes from Rotation, DrawScale and FOV. A DrawScale of 1 gives a square of
// 256 and a Radius of about 181. With an FOV of 90 the tangent is 1, so the apex lies 128 behind
// Location. An FOV of 0 means a parallel projection, which has no apex to calculate.
AProjector::FAxes AProjector::Axes() const
{
    const FCoords DirectionCoords = GMath.UnitCoords / Rotation;
    FAxes A;
    A.Direction = DirectionCoords.XAxis;
    A.UpVector = DirectionCoords.ZAxis;
    A.LeftVector = -DirectionCoords.YAxis;
    A.Size = 256.f * DrawScale;
    A.Radius = appSqrt(0.5f * A.Size * A.Size);
    A.bPerspective = FOV != 0;
    const DOUBLE HalfAngle = PI * (0.5 * FOV) / 180.0;
    A.TanHalfFOV = std::tan(HalfAngle);
    A.CosHalfFOV = std::cos(HalfAngle);
    // The apex from which the square at Location is seen under FOV.
    A.FrustumOrigin = A.bPerspective ? Location - A.Direction * (FLOAT)(0.5 * A.Size / A.TanHalfFOV) : Location;
    return A;
}

void AProjector::NearCorners(const FAxes& A)
{
    // The order is up-left, up-right, down-right, down-left as seen along Direction. The planes,
    // the far corners and the wireframe edges all index the corners by it, so it cannot change
    // alone.
    const FVector Sums[4] = { A.UpVector + A.LeftVector, A.UpVector - A.LeftVector, -A.UpVector - A.LeftVector,
                              -A.UpVector + A.LeftVector };
    // A rotating projector keeps the diagonal sums as they are: its square
    // is then larger by the square root of two, but never needs resizing.
    const UBOOL bRotating = Physics == PHYS_Rotating;
    for (INT k = 0; k < 4; k++)
        FrustumVertices[k] = Location + (bRotating ? Sums[k] : Sums[k].SafeNormal()) * A.Radius;
}

// Far corner k + 4 is near corner k pushed outwards, so NearCorners must run first. In perspective
// each corner moves along its ray from the apex: with an FOV of 90 and a MaxTraceDistance of 1000,
// by about 1414.
void AProjector::FarCorners(const FAxes& A)
{
    for (INT k = 0; k < 4; k++)
    {
        const FVector Along = A.bPerspective
            ? (FrustumVertices[k] - A.FrustumOrigin).SafeNormal() * (FLOAT)(MaxTraceDistance / A.CosHalfFOV)
            : A.Direction * (FLOAT)MaxTraceDistance;
        FrustumVertices[k + 4] = FrustumVertices[k] + Along;
    }
}

void AProjector::BoundCorners()
{
    Box = FBox(FrustumVertices, 8);
}

// Refreshes just the corners and the box. Unlike CalcMatrix it needs no texture and leaves the
// planes and matrices as they were.
void AProjector::UpdateBox()
{
    const FAxes A = Axes();
    NearCorners(A);
    FarCorners(A);
    BoundCorners();
}

// Gives v from about one texel at the projector to about V - 1 texels at the
// far plane of the fade texture (V texels high); u and w stay 0.
void AProjector::CalcGradientMatrix(const FVector& Direction)
{
    UTexture* const Fade = GEngine ? GEngine->GradientFadeTexture : nullptr;
    if (!bGradient || !Fade)
        return;
    const INT V = Fade->VSize;
    // A texture without rows or a frustum without depth has no gradient to give.
    if (V <= 0 || MaxTraceDistance == 0)
        return;
    // With V = 64 and a trace distance of 1024, the origin lies 16 behind Location. That gives v =
    // 16 * 62 / 65536, about 0.97 texels, at the projector, and 1040 * 62 / 65536, about 62.97
    // texels, at the far end.
    const FLOAT GradientTexels = (FLOAT)(V - 2);
    const FLOAT Texel = (FLOAT)(MaxTraceDistance / V);
    const FVector Zero(0.f, 0.f, 0.f);
    GradientMatrix = FCoords(Location - Direction * Texel, Zero,
                             Direction * GradientTexels / ((FLOAT)MaxTraceDistance * (FLOAT)V), Zero)
                         .Matrix();
}

// Rebuilds the corners, planes, matrices and box in dependency order. Without a texture it returns
// at once and all of them keep their earlier values.
void AProjector::CalcMatrix()
{
    if (!ProjTexture)
        return;
    const FAxes A = Axes();
    NearCorners(A);
    // All six planes face into the volume, because a negative distance is what the receivers'
    // tests treat as outside. This one closes the near end.
    FrustumPlanes[0] = FPlane(Location, A.Direction);
    if (!A.bPerspective)
    {
        FrustumPlanes[1] = FPlane(FrustumVertices[0], (-A.UpVector).SafeNormal());
        FrustumPlanes[2] = FPlane(FrustumVertices[1], A.LeftVector.SafeNormal());
        FrustumPlanes[3] = FPlane(FrustumVertices[2], A.UpVector.SafeNormal());
        FrustumPlanes[4] = FPlane(FrustumVertices[3], (-A.LeftVector).SafeNormal());
        // The origin is the upper left corner of the square, so u and v run from 0 to 1 across it,
        // and Location itself maps to 0.5, 0.5. The matrix uses Size even when a rotating
        // projector has wider corners.
        const FVector Origin = Location + A.LeftVector * (0.5f * A.Size) + A.UpVector * (0.5f * A.Size);
        Matrix = FCoords(Origin, -A.LeftVector / A.Size, -A.UpVector / A.Size, A.Direction).Matrix();
    }
    else
    {
        // Each side plane passes through the apex and two neighbouring corners, in the same order
        // as the parallel case: top, right, bottom, left. Swapping the two corners would turn the
        // plane outwards.
        for (INT k = 0; k < 4; k++)
            FrustumPlanes[k + 1] = FPlane(A.FrustumOrigin, FrustumVertices[(k + 1) % 4], FrustumVertices[k]);
        const FMatrix View = FCoords(A.FrustumOrigin, -A.LeftVector, -A.UpVector, A.Direction).Matrix();
        // Adding half the depth to x and y centres the image once they are divided by depth. With
        // an FOV of 90, Scale is 0.5, so x / z from -1 to 1 becomes u from 0 to 1.
        const FLOAT Scale = (FLOAT)(0.5 / A.TanHalfFOV);
        const FMatrix Projection(FPlane(Scale, 0.f, 0.f, 0.f), FPlane(0.f, Scale, 0.f, 0.f),
                                 FPlane(0.5f, 0.5f, 1.f, 0.f), FPlane(0.f, 0.f, 0.f, 1.f));
        Matrix = View * Projection;
    }
    FarCorners(A);
    // Needs far corner 7, so it cannot be set together with the other planes above.
    FrustumPlanes[5] = FPlane(FrustumVertices[7], -A.Direction);
    CalcGradientMatrix(A.Direction);
    BoundCorners();
    // The record holds its own copies, which would fall behind a turning projector if they were
    // not renewed here.
    if (RenderInfo)
    {
        RenderInfo->Matrix = Matrix;
        RenderInfo->InverseMatrix = Matrix.Inverse();
    }
}

/*-----------------------------------------------------------------------------
    Attaching.
-----------------------------------------------------------------------------*/

static FLOAT LevelTime(const AActor* Actor)
{
    return Actor->Level ? Actor->Level->TimeSeconds : 0.f;
}

UBOOL AProjector::MayAttach() const
{
    // Without a client object neither this test nor the depth bias test applies, and the final
    // line alone decides.
    if (GClient && !GClient->Projectors)
        return 0;
    // A device that cannot bias depth would let projections fight the surface they lie on.
    if (GClient && !(GEngine && GEngine->GRenDev && GEngine->GRenDev->SupportsZBIAS))
        return 0;
    return ProjTexture && Level && Level->NetMode != NM_DedicatedServer;
}

// Room for one more counted record in the projector's budget; false when none can be made.
UBOOL AProjector::MakeRoom()
{
    // The recount is made only when the budget looks full, and the counter is then read again,
    // since the recount may have changed it.
    const FLOAT Time = LevelTime(this);
    if (bProjectOnMovable)
    {
        if (CurDynamicProjector >= ProjectorDynamicBudget)
            CheckCountedDynamic(Time);
        return CurDynamicProjector < ProjectorDynamicBudget;
    }
    if (CurStaticProjector >= ProjectorStaticBudget)
        CheckCountedStatic(Time);
    return CurStaticProjector < ProjectorStaticBudget;
}

// Brings the projector's record up to date and hands it to receivers. A record for movable actors
// is refreshed in place, while one for static receivers is dropped and made anew, because its
// projection was clipped to them from the old frustum.
void AProjector::Attach(FLOAT InFadeInTime)
{
    if (!MayAttach())
        return;
    CalcMatrix();
    if (RenderInfo && bProjectOnMovable)
        RenderInfo->CopyFrustum(this);
    else if (RenderInfo)
        DropRecord(1);
    if (!RenderInfo)
    {
        if (bIsCount && !MakeRoom())
        {
            LifeSpan = 0.0001f;     // no room: the projector expires at once
            return;
        }
        const FLOAT Time = LevelTime(this);
        RenderInfo = new("FProjectorRenderInfo") FProjectorRenderInfo(this, 0.f, InFadeInTime, Time);
        if (!RenderInfo)
            return;
        // This reference belongs to the projector's own pointer. DropRecord and Abandon give it
        // back.
        RenderInfo->AddReference();
        // A projector without a life span leaves the expiry as the constructor set it.
        if (LifeSpan > 0.f)
            RenderInfo->Expires = Time + LifeSpan;
    }
    if (bProjectOnMovable)
    {
        // The renderer applies the level's moving projectors to what it draws.
        if (XLevel && XLevel->DynamicProjectors.FindItemIndex(RenderInfo) == INDEX_NONE)
        {
            // The list holds a reference of its own, released when the entry leaves it. The search
            // beforehand keeps repeated attaching from adding a second entry and reference.
            XLevel->DynamicProjectors.AddItem(RenderInfo);
            RenderInfo->AddReference();
        }
        return;
    }
    AttachToReceivers();
}

void AProjector::AttachToReceivers()
{
    // A fixed target replaces the search altogether, so BSP and other meshes are not considered.
    // Its test is also looser than TakesProjection: neither bStatic nor ExcludeTag is looked at.
    if (StaticAttachActor)
    {
        AActor* const Target = StaticAttachActor;
        if (Target->bAcceptsProjectors && !(bNoProjectOnOwner && Target == Owner) && bProjectOnStaticMesh
            && Target->StaticMesh)
            GProjectionReceivers->ClipStaticMesh(Target, RenderInfo);
        return;
    }
    // Terrain sectors take no projection: the terrain pass would hand the record to nobody.
    UModel* const Model = XLevel ? XLevel->Model : nullptr;
    if (bProjectOnBSP && Model)
    {
        // The box and planes built by CalcMatrix select the nodes. Passing null planes when
        // bClipBSP is off attaches the record to each found node without a clipping volume.
        TArray<INT> Nodes;
        Model->ConvexVolumeMultiCheck(Box, FrustumPlanes, 6, Rotation.Vector(), Nodes);
        for (INT i = 0; i < Nodes.Num(); i++)
            GProjectionReceivers->AttachToNode(Model, Nodes(i), RenderInfo, bClipBSP ? FrustumPlanes : nullptr);
    }
    if ((bProjectOnStaticMesh || bProjectOnSkeletal) && XLevel && XLevel->Hash)
        AttachToStaticMeshes();
}

UBOOL AProjector::TakesProjection(AActor* Actor) const
{
    // An ExcludeTag of None excludes nobody. Without that first test it would shut out each actor
    // whose own tag is None.
    return Actor->bStatic && Actor->bAcceptsProjectors && (ExcludeTag == NAME_None || ExcludeTag != Actor->Tag)
        && !(bNoProjectOnOwner && Actor == Owner) && bProjectOnStaticMesh && Actor->StaticMesh;
}

void AProjector::AttachToStaticMeshes()
{
    // The hit list is allocated from GMem, so the mark may be popped only after the last hit has
    // been used.
    FMemMark Mark(GMem);
    for (FCheckResult* Hit = XLevel->Hash->ActorEncroachmentCheck(GMem, this, Location, Rotation, TRACE_Projectors, 0);
         Hit; Hit = Hit->GetNext())
        if (Hit->Actor && TakesProjection(Hit->Actor))
            GProjectionReceivers->ClipStaticMesh(Hit->Actor, RenderInfo);
    Mark.Pop();
}

/*-----------------------------------------------------------------------------
    Giving the record up.
-----------------------------------------------------------------------------*/

void AProjector::DropRecord(UBOOL bForce)
{
    // Requires a record. The local pointer keeps it reachable while the projector's link is
    // cleared, and the reference is given up last because that may free it. Receivers still
    // holding the record find it without a projector and already expired.
    FProjectorRenderInfo* const Info = RenderInfo;
    const FLOAT Time = LevelTime(this);
    Info->Projector = nullptr;
    Info->Expires = Time != 0.f ? Time : -1.f;      // 0 would mean never
    if (bForce)
        Info->LastRenderTime = 0.f;
    Info->UnCounted();
    RenderInfo = nullptr;
    Info->RemoveReference();
}

void AProjector::Detach(INT bForce)
{
    if (RenderInfo)
        DropRecord(bForce);
}

// Lets go of the record without ending it. Its expiry stays as it is, unlike in DropRecord, so it
// can go on showing on its receivers after the projector has left it.
void AProjector::Abandon()
{
    FProjectorRenderInfo* const Info = RenderInfo;
    if (!Info)
        return;
    Info->Projector = nullptr;
    RenderInfo = nullptr;
    Info->RemoveReference();
}

/*-----------------------------------------------------------------------------
    Overrides.
-----------------------------------------------------------------------------*/

void AProjector::Destroy()
{
    // The record points back at this actor, so it is detached before the base class destroys the
    // actor.
    Detach(1);
    Super::Destroy();
}

void AProjector::PostEditChange()
{
    Super::PostEditChange();
    // Dropping the record first makes Attach build a new one from the edited properties, with no
    // fade-in.
    Detach(1);
    Attach(0.f);
}

void AProjector::PostEditMove()
{
    if (Location != OldLocation)
    {
        Detach(1);
        Attach(0.f);
    }
}

void AProjector::PostEditLoad()
{
    SetZone(0, 0);
    Attach(0.f);
}

UBOOL AProjector::ShouldTrace(AActor* SourceActor, DWORD TraceFlags)
{
    if (TraceFlags & TRACE_ProjectorVolumes)
        return 1;
    return Super::ShouldTrace(SourceActor, TraceFlags);
}

UPrimitive* AProjector::GetPrimitive()
{
    return GProjectionReceivers->ProjectorPrimitive(this);
}

void AProjector::TickSpecial(FLOAT DeltaSeconds)
{
    // A turning projector gets new corners, planes and matrices each tick, but is not attached
    // again.
    if (Physics == PHYS_Rotating)
        CalcMatrix();
}

void AProjector::RenderWireframe(FRenderInterface* RI)
{
    // The corners are already in world space, so no local transform may apply. The edge table
    // lists the near square, the far square and then the four edges joining them.
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    FLineBatcher Lines(RI, 1);
    static const INT Edges[12][2] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 0 }, { 4, 5 }, { 5, 6 },
                                      { 6, 7 }, { 7, 4 }, { 4, 0 }, { 5, 1 }, { 6, 2 }, { 7, 3 } };
    for (const auto& Edge : Edges)
        Lines.DrawLine(FrustumVertices[Edge[0]], FrustumVertices[Edge[1]], FColor(0, 255, 255, 255));
    Lines.DrawBox(Box, FColor(255, 255, 0, 255));
}

/*-----------------------------------------------------------------------------
    Script natives.
-----------------------------------------------------------------------------*/

void AProjector::execAttachProjector(FFrame& Stack, void* const Result)
{
    P_GET_VALUE(FLOAT, InFadeInTime, 0.f);
    P_FINISH;
    Attach(InFadeInTime);
}

void AProjector::execDetachProjector(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL_OPTX(bForce, 0);
    P_FINISH;
    Detach(bForce);
}

void AProjector::execAbandonProjector(FFrame& Stack, void* const Result)
{
    P_GET_VALUE(FLOAT, Lifetime, 0.f);
    P_FINISH;
    // The expiry must be set before Abandon, which clears RenderInfo. A Lifetime of 0 keeps the
    // present expiry.
    if (RenderInfo && Lifetime != 0.f)
        RenderInfo->Expires = LevelTime(this) + Lifetime;
    Abandon();
}

void AProjector::execAttachActor(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Actor);
    P_FINISH;
    if (!RenderInfo || !Actor)
        return;
    // Old entries are pruned first, then the record is added once with a reference for this
    // actor's list. Attaching the same actor twice changes nothing.
    PruneProjectorList(Actor->Projectors, LevelTime(this));
    if (Actor->Projectors.FindItemIndex(RenderInfo) == INDEX_NONE)
    {
        RenderInfo->AddReference();
        Actor->Projectors.AddItem(RenderInfo);
    }
}

void AProjector::execDetachActor(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Actor);
    P_FINISH;
    if (!RenderInfo || !Actor)
        return;
    // Only an entry actually found gives its reference back. Releasing one for an actor never
    // attached would take away a reference held elsewhere.
    const INT Index = Actor->Projectors.FindItemIndex(RenderInfo);
    if (Index == INDEX_NONE)
        return;
    Actor->Projectors.Remove(Index);
    RenderInfo->RemoveReference();
}
