/*=============================================================================
    StaticMeshCollision.cpp: how a static mesh collides.

    Traces go to the source the mesh's block rules pick for their kind (a
    line by its detect or 2D-weapon rule, a swept box by its character or
    3D-weapon rule): the detailed tree over the visible triangles, the
    simplified one over the collision vertices (or, without one, the
    mesh's collision model), or nothing. Trace flag 0x100 always asks for
    the detailed tree; an owner that asks for its cylinder gets it in
    every other case. Point checks use the simplified collision only when
    the mesh says boxes collide with it, else the detailed tree.
=============================================================================*/
#include "kDOPCollision.h"
#include "Primitive.h"
#include "StaticMesh.h"
#include "Model.h"

namespace
{
    UBOOL OwnerUsesCylinder(const AActor* Owner)
    {
        return Owner && Owner->bUseCylinderCollision;
    }

    // The visible triangles report the owner's skins or the mesh's material entries.
    FkDOPMaterials VisibleMaterials(const UStaticMesh* Mesh)
    {
        FkDOPMaterials Materials;
        Materials.MeshSlots = &Mesh->Materials;
        return Materials;
    }

    FkDOPMaterials CollisionMaterials(const UStaticMesh* Mesh)
    {
        FkDOPMaterials Materials;
        Materials.Slots = &Mesh->ColMaterials;
        Materials.bUseCollisionMaterial = 1;
        return Materials;
    }

    enum { SOURCE_Detailed = 0, SOURCE_Simplified = 1 };
}

UBOOL UStaticMesh::UseCylinderCollision(const AActor* Owner)
{
    return OwnerUsesCylinder(Owner);
}

UBOOL UStaticMesh::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                             const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    const INT Source = StaticMeshLineSource(CollisionParameters, OwnerUsesCylinder(Owner), TraceFlags, Extent);
    if (Source < 0)
        return UPrimitive::LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
    UBOOL bMiss = 1;
    if (Source == SOURCE_Detailed)
        bMiss = kDOPMeshLineCheck(Result, Owner, kDOPTree, VertexStream.Vertices, VisibleMaterials(this), End, Start,
                                  Extent);
    else if (Source == SOURCE_Simplified && SimplifiedCollisionkDOPTree.Nodes.Num())
        bMiss = kDOPMeshLineCheck(Result, Owner, SimplifiedCollisionkDOPTree, CollisionVertices,
                                  CollisionMaterials(this), End, Start, Extent);
    else if (Source == SOURCE_Simplified && CollisionModel)
        return CollisionModel->LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
    if (!bMiss)
        Result.Primitive = this;
    return bMiss;
}

UBOOL UStaticMesh::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                              DWORD ExtraNodeFlags)
{
    if (OwnerUsesCylinder(Owner))
        return UPrimitive::PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags);
    UBOOL bMiss = 1;
    if (UseSimpleBoxCollision && SimplifiedCollisionkDOPTree.Nodes.Num())
        bMiss = kDOPMeshPointCheck(Result, Owner, SimplifiedCollisionkDOPTree, CollisionVertices,
                                   CollisionMaterials(this), Location, Extent);
    else if (UseSimpleBoxCollision && CollisionModel)
        return CollisionModel->PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags);
    else
        bMiss = kDOPMeshPointCheck(Result, Owner, kDOPTree, VertexStream.Vertices, VisibleMaterials(this), Location,
                                   Extent);
    if (!bMiss)
        Result.Primitive = this;
    return bMiss;
}

FBox UStaticMesh::GetCollisionBoundingBox(const AActor* Owner) const
{
    if (!Owner || OwnerUsesCylinder(Owner))
        return UPrimitive::GetCollisionBoundingBox(Owner);
    const FBox Box = BoundingBox.TransformBy(Owner->LocalToWorld());
    return CollisionModel ? Box + CollisionModel->GetCollisionBoundingBox(Owner) : Box;
}
