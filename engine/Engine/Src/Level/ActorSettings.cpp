/*=============================================================================
    ActorSettings.cpp: collision and drawing settings. Every change of size,
    scale, draw type or mesh takes the actor out of the collision hash and
    files it again, so the hash always matches the actor's fields.
=============================================================================*/
#include "LevelPrivate.h"
#include "Level.h"
#include "UnEngine.h"

namespace
{

// Refiles an actor around a change of its fields.
class FRefile
{
public:
    // The actor has to leave the hash before a field changes: AddActor ignores an actor that still
    // holds a node, so without this removal it would stay filed under its old box. With an extent
    // grown from 40 to 300 at X = 100, the box goes from 60..140 (cell 0) to -200..400 (cells -1
    // to 1).
    explicit FRefile(AActor* InActor) : Actor(InActor)
    {
        if (FCollisionHashBase* const Hash = HashOf(Actor))
            if (Actor->bCollideActors)
                Hash->RemoveActor(Actor);
    }
    ~FRefile()
    {
        if (FCollisionHashBase* const Hash = HashOf(Actor))
            if (Actor->bCollideActors)
                Hash->AddActor(Actor);
    }
    static FCollisionHashBase* HashOf(AActor* Actor) { return Actor->XLevel ? Actor->XLevel->Hash : nullptr; }

private:
    AActor* Actor;
};

} // namespace

void AActor::SetCollision(UBOOL NewCollideActors, UBOOL NewBlockActors)
{
    const UBOOL OldCollideActors = bCollideActors;
    FCollisionHashBase* const Hash = FRefile::HashOf(this);
    if (OldCollideActors && Hash)
        Hash->RemoveActor(this);
    // Only switching collision off ends the touches. The index stays put after EndTouch, as the
    // loop counts on that call taking the entry out of this list; empty slots are stepped over.
    if (OldCollideActors && !NewCollideActors)
        for (INT i = 0; i < Touching.Num();)
        {
            if (Touching(i))
                Touching(i)->EndTouch(this, 0);
            else
                i++;
        }
    bCollideActors = NewCollideActors;
    bBlockActors = NewBlockActors;
    if (bCollideActors && Hash)
        Hash->AddActor(this);
    // Only a switch from off to on looks for actors already overlapped. This actor is filed by
    // now, hence the test against itself below; a blocking actor begins no touch.
    if (NewCollideActors && !OldCollideActors && Hash)
    {
        // The check results live on GMem and are released by Pop, so nothing may keep a pointer to
        // them beyond it.
        FMemMark Mark(GMem);
        for (FCheckResult* Test = Hash->ActorEncroachmentCheck(GMem, this, Location, Rotation,
                                                               TRACE_AllColliding | TRACE_Volumes, 0);
             Test; Test = Test->GetNext())
            if (Test->Actor != this && !Test->Actor->IsJoinedTo(this) && Test->Actor != (AActor*)Level
                && !IsBlockedBy(Test->Actor))
                BeginTouch(Test->Actor);
        Mark.Pop();
    }
    bNetDirty = 1;
}

void AActor::SetCollisionSize(FLOAT NewRadius, FLOAT NewHeight)
{
    {
        FRefile Refile(this);
        CollisionRadius = NewRadius;
        CollisionHeight = NewHeight;
    }
    bNetDirty = 1;
}

void AActor::SetDrawScale(FLOAT NewScale)
{
    {
        FRefile Refile(this);
        DrawScale = NewScale;
    }
    bNetDirty = 1;
    ClearRenderData();
}

void AActor::SetDrawScale3D(FVector NewScale3D)
{
    {
        FRefile Refile(this);
        DrawScale3D = NewScale3D;
    }
    bNetDirty = 1;
    ClearRenderData();
}

void AActor::SetDrawType(EDrawType NewDrawType)
{
    {
        FRefile Refile(this);
        DrawType = NewDrawType;
    }
    bNetDirty = 1;
    ClearRenderData();
}

void AActor::SetStaticMesh(UStaticMesh* NewStaticMesh)
{
    if (NewStaticMesh == StaticMesh)
        return;
    {
        FRefile Refile(this);
        StaticMesh = NewStaticMesh;
        if (XLevel)
            XLevel->ResetStaticFilterState(this);
        // Still inside the block, so the collision flags are settled before the destructor decides
        // whether to file the actor.
        UpdateActorCollisionFlags();
        UpdateNovodexStaticMeshParams();
    }
    UpdateTransparenceFlags();
    bNetDirty = 1;
    ClearRenderData();
}

// Meshes, static meshes and anti-portals are primitives of the object
// hierarchy; the pointer is the object's own.
UPrimitive* AActor::GetPrimitive()
{
    // The first one set wins, whatever DrawType says. With none, the engine's cylinder stands in,
    // or null when the actor has no level or the level no engine.
    if (Mesh)
        return (UPrimitive*)(void*)Mesh;
    if (StaticMesh)
        return (UPrimitive*)(void*)StaticMesh;
    if (AntiPortal)
        return (UPrimitive*)(void*)AntiPortal;
    return XLevel && XLevel->Engine ? XLevel->Engine->Cylinder : nullptr;
}

UPrimitive* ABrush::GetPrimitive()
{
    if (Brush)
        return (UPrimitive*)(void*)Brush;
    return XLevel && XLevel->Engine ? XLevel->Engine->Cylinder : nullptr;
}

void AActor::PreEditUndo()
{
    if (FCollisionHashBase* const Hash = FRefile::HashOf(this))
        if (bCollideActors)
            Hash->RemoveActor(this);
}

void AActor::PostEditUndo()
{
    // The undo may bring back the node list as it was recorded, and AddActor would take any node
    // as proof that the actor is filed and skip it.
    OctreeNodes.Empty();
    if (FCollisionHashBase* const Hash = FRefile::HashOf(this))
        if (bCollideActors)
            Hash->AddActor(this);
}
