/*=============================================================================
    ActorCollision.cpp: the pair rules between two actors: joined, blocked,
    overlapping, touching, and which actors a trace may hit.
=============================================================================*/
#include "Actor.h"
#include "Level.h"
#include "VolumeClasses.h"
#include "Collision/ActorShape.h"

// Answers pair questions about actors: whether one is tied to another, whether one stops another,
// whether their shapes intersect, and whether a trace should consider an actor at all.
// IsOverlapping drops joined pairs through IsJoinedTo before it compares shapes, and the
// ShouldTrace versions hand over to IsBlockedBy when a trace asks for blockers. Touch state is
// held in the Touching arrays of both actors, which BeginTouch and EndTouch update in pairs while
// sending script events that may change those same arrays.
static UBOOL IsClassNamed(const AActor* Actor, const char* Name)
{
    for (UClass* C = Actor->GetClass(); C; C = C->GetSuperClass())
        if (!appStricmp(C->GetName(), Name))
            return 1;
    return 0;
}

static UBOOL IsProjector(const AActor* Actor) { return IsClassNamed(Actor, "Projector"); }
static UBOOL IsFluidSurface(const AActor* Actor) { return IsClassNamed(Actor, "FluidSurfaceInfo"); }

// Climbs this actor's own Base chain, so the answer has a direction: a rider is joined to its
// carrier, while the carrier is joined to the rider only through a shared JoinedTag.
UBOOL AActor::IsJoinedTo(const AActor* Other) const
{
    if (!Other)
        return 0;
    // Caps the climb at 1000 steps, so a Base chain that loops ends with 0 instead of hanging.
    INT Guard = 0;
    // A JoinedTag of 0 means no tag; without that test two untagged actors would count as joined.
    for (const AActor* Test = this; Test && Guard < 1000; Test = Test->Base, Guard++)
        if (Test == Other || (Other->JoinedTag && Test->JoinedTag == Other->JoinedTag))
            return 1;
    return 0;
}

// Whether Brush (a brush actor or an encroacher) blocks Other.
static UBOOL BrushBlocks(const AActor* Brush, const AActor* Other)
{
    const UBOOL bMeshMover = Brush->StaticMesh && Brush->bIsAMover;
    if (bMeshMover && ((AActor*)Other)->GetAPlayerController())
        return 0;
    // The vehicle exemption applies only when Brush is not a static-mesh mover.
    if (!bMeshMover && Other->bIgnoreVehicles && Brush->IsA(AVehicle::StaticClass()))
        return 0;
    // Looks at the other actor's bCollideWorld, not its bBlockActors: a brush stops actors the way
    // world geometry does.
    return Other->bCollideWorld && Brush->bBlockActors;
}

// The first matching case decides, so the order matters. An actor with bCollideWorld set and
// bBlockActors clear is stopped by a blocking brush, yet passes an ordinary blocking actor, which
// reaches the last line.
UBOOL AActor::IsBlockedBy(const AActor* Other) const
{
    const AActor* const A = this;
    const AActor* const B = Other;
    if (B->bWorldGeometry)
        return A->bCollideWorld;
    if (A->IsEncroacher() && B->bIgnoreEncroachers)
        return 0;
    if (B->IsEncroacher() && A->bIgnoreEncroachers)
        return 0;
    // When both sides are brushes or encroachers, Other is the one judged as the obstacle.
    if (B->IsBrush() || B->IsEncroacher())
        return BrushBlocks(B, A);
    if (A->IsBrush() || A->IsEncroacher())
        return BrushBlocks(A, B);
    // Stops a projectile even when one of the two has bBlockActors clear.
    if (B->bBlockProjectiles && A->IsA(AProjectile::StaticClass()))
        return 1;
    if (A->bBlockProjectiles && B->IsA(AProjectile::StaticClass()))
        return 1;
    return A->bBlockActors && B->bBlockActors;
}

UBOOL AActor::IsOverlapping(AActor* Other, FCheckResult* Hit)
{
    AActor* const A = this;
    AActor* const B = Other;
    // IsJoinedTo is directional, hence the call from both sides.
    if ((A->IsBrush() && B->IsBrush()) || B == (AActor*)Level || A == B || (A->IsEncroacher() && B->IsEncroacher())
        || A->IsJoinedTo(B) || B->IsJoinedTo(A) || (A->bOnlyAffectPawns && !B->bIsAPawn)
        || (B->bOnlyAffectPawns && !A->bIsAPawn))
        return 0;
    const UBOOL bProjA = IsProjector(A), bProjB = IsProjector(B);
    if (!A->bBlockNonZeroExtentTraces && !B->bBlockNonZeroExtentTraces && !bProjA && !bProjB)
        return 0;

    // P lends its exact shape and E is reduced to its collision extent. Projectors win over
    // everything else, and encroachers are considered last.
    AActor* P = nullptr;
    AActor* E = nullptr;
    if (bProjA)                      { P = A; E = B; }
    else if (bProjB)                 { P = B; E = A; }
    else if (A->IsVolumeBrush())     { P = A; E = B; }
    else if (IsFluidSurface(A))      { P = A; E = B; }
    else if (B->IsVolumeBrush())     { P = B; E = A; }
    else if (IsFluidSurface(B))      { P = B; E = A; }
    else if (A->IsEncroacher())      { P = A; E = B; }
    else if (B->IsEncroacher())      { P = B; E = A; }

    if (!P)
    {
        // Two upright cylinders, compared in squares to avoid a root. With radii 20 and 30,
        // heights 40 and 50 and an offset of (30, 30, 80), 1800 < 2500 and 6400 < 8100, so they
        // overlap. Exact contact does not count.
        const FLOAT DX = A->Location.X - B->Location.X, DY = A->Location.Y - B->Location.Y;
        const FLOAT DZ = A->Location.Z - B->Location.Z;
        return DX * DX + DY * DY < Square(A->CollisionRadius + B->CollisionRadius)
            && DZ * DZ < Square(A->CollisionHeight + B->CollisionHeight);
    }
    FCheckResult Local;
    FCheckResult& Result = Hit ? *Hit : Local;
    // PointCheck returns 0 for a hit, hence the comparison.
    return FActorShape(P).PointCheck(Result, E->Location, E->GetCollisionExtent(), 0) == 0;
}

void AActor::BeginTouch(AActor* Other)
{
    if (Touching.FindItemIndex(Other) == INDEX_NONE)
    {
        Touching.AddItem(Other);
        SendEvent(NAME_Touch, Other);
    }
    // The Touch handler just run may have ended the touch again, so Other is told only if the link
    // still stands.
    if (Touching.FindItemIndex(Other) != INDEX_NONE && Other->Touching.FindItemIndex(this) == INDEX_NONE)
    {
        Other->Touching.AddItem(this);
        Other->SendEvent(NAME_Touch, this);
    }
}

void AActor::EndTouch(AActor* Other, UBOOL bSkipSelfNotify)
{
    // The event goes out before the removal, so the handler still finds Other in Touching.
    if (!bSkipSelfNotify && Touching.FindItemIndex(Other) != INDEX_NONE)
        SendEvent(NAME_UnTouch, Other);
    Touching.RemoveItem(Other);
    // Looked up afresh, because this actor's UnTouch handler may already have undone the other
    // side.
    if (Other->Touching.FindItemIndex(this) != INDEX_NONE)
    {
        Other->SendEvent(NAME_UnTouch, this);
        Other->Touching.RemoveItem(this);
    }
}

UBOOL AActor::ShouldTrace(AActor* Source, DWORD Flags)
{
    if (Level && !IsLevelInfo() && !bShadowCast && (Flags & TRACE_ShadowCast))
        return 0;
    if (Source && Source->bOnlyAffectPawns)
        return 0;
    if (bOnlyAffectPawns && Source && !Source->bIsAPawn)
        return 0;
    // From here bAcceptsProjectors alone answers a projector trace, whatever other flags are set.
    if (Flags & TRACE_Projectors)
        return bAcceptsProjectors;
    if ((Flags & TRACE_Mesh)
        && ((StaticMesh && DrawType == DT_StaticMesh) || (Mesh && DrawType == DT_Mesh)))
        return 1;
    if (Flags & TRACE_ShadowCast)
        return bShadowCast;
    // World geometry answers to TRACE_LevelGeometry only; TRACE_Others does not bring it in.
    if (bWorldGeometry)
        return (Flags & TRACE_LevelGeometry) != 0;
    if (!(Flags & TRACE_Others))
        return 0;
    // Tested before TRACE_Blocking, so this rule wins when both flags are set.
    if (Flags & TRACE_OnlyProjActor)
        return bProjTarget || bBlockActors;
    if (Flags & TRACE_Blocking)
        return Source && Source->IsBlockedBy(this);
    return 1;
}

UBOOL AVolume::ShouldTrace(AActor* Source, DWORD Flags)
{
    if (!bShadowCast && (Flags & TRACE_ShadowCast))
        return 0;
    if (Source && Source->bOnlyAffectPawns)
        return 0;
    if (bOnlyAffectPawns && Source && !Source->GetAPawn())
        return 0;
    // Unlike the actor version, a world-geometry volume missed by this test can still be hit
    // through TRACE_Volumes.
    if (bWorldGeometry && (Flags & TRACE_LevelGeometry))
        return 1;
    if (!(Flags & TRACE_Volumes))
        return 0;
    if (Flags & TRACE_OnlyProjActor)
    {
        if (bProjTarget || bBlockActors)
            return 1;
        // A water volume that is no projectile target still stops a source that asks for water.
        APhysicsVolume* const Water = Cast<APhysicsVolume>(this);
        return Source && Source->bTraceWater && Water && Water->bWaterVolume;
    }
    if (Flags & TRACE_Blocking)
        return Source && Source->IsBlockedBy(this);
    return 1;
}

// Can only narrow the volume's answer: a class blocker keeps the hit just for sources of a listed
// class or its subclasses. An empty list therefore blocks nobody.
UBOOL ABlockingVolume::ShouldTrace(AActor* Source, DWORD Flags)
{
    const UBOOL bVolume = AVolume::ShouldTrace(Source, Flags);
    if (!bClassBlocker)
        return bVolume;
    if (!bVolume || !Source)
        return 0;
    for (INT i = 0; i < BlockedClasses.Num(); i++)
        if (BlockedClasses(i) && Source->IsA(BlockedClasses(i)))
            return 1;
    return 0;
}

UBOOL AVolume::Encompasses(FVector Point)
{
    FCheckResult Hit;
    // A zero extent makes this a pure point test.
    return FActorShape(this).PointCheck(Hit, Point, FVector(0.f, 0.f, 0.f), 0) == 0;
}

UBOOL AActor::IsTraceDiscarded(DWORD Flags) const
{
    return ((Flags & TRACE_Sight) && bCanSeeThrough)
        || ((Flags & TRACE_RayCastWeapon) && bCanShootThroughWithRayCastingWeapon)
        || ((Flags & TRACE_ProjectileShot) && bCanShootThroughWithProjectile);
}
