/*=============================================================================
    PhysicsStaticMesh.cpp: cooking a static mesh's collision triangles for
    the physics kit.
=============================================================================*/
#include "EnginePrivate.h"
#include "PhysicsKit.h"

namespace
{
    // The tree's triangles as the kit takes them: three unshared corners
    // each, in reverse order, in kit lengths, with the kit material of the
    // triangle's slot. A triangle naming a corner outside Vertices is left out.
    UBOOL CookTree(const FkDOPTree& Tree, UStaticMesh* Mesh, const TArray<FStaticMeshVertex>& Vertices,
                   MemoryWriteBuffer*& Out)
    {
        if (Out || !Tree.Triangles.Num())
            return 0;
        TArray<FLOAT> Points;
        TArray<NxU32> Indices;
        TArray<NxU16> Materials;
        for (const FkDOPCollisionTriangle& Tri : Tree.Triangles)
        {
            const WORD Corners[3] = { Tri.Word2, Tri.Word1, Tri.Word0 };
            if (Corners[0] >= Vertices.Num() || Corners[1] >= Vertices.Num() || Corners[2] >= Vertices.Num())
                continue;
            for (const WORD Corner : Corners)
            {
                const FVector& P = Vertices(Corner).Position;
                Indices.AddItem((NxU32)(Points.Num() / 3));
                Points.AddItem(P.X * 0.01f);
                Points.AddItem(P.Y * 0.01f);
                Points.AddItem(P.Z * 0.01f);
            }
            UMaterial* const Material = Mesh && Mesh->Materials.IsValidIndex(Tri.Word3)
                                      ? Mesh->Materials(Tri.Word3).Material : nullptr;
            Materials.AddItem(NovodexMaterialIndex(Material));
        }
        if (!Materials.Num())
            return 0;
        NxTriangleMeshDesc Desc;
        Desc.numVertices = (NxU32)(Points.Num() / 3);
        Desc.numTriangles = (NxU32)Materials.Num();
        Desc.points = &Points(0);
        Desc.triangles = &Indices(0);
        Desc.materialIndices = &Materials(0);
        Out = new MemoryWriteBuffer;
        FNovodexWriteStream Stream(*Out);
        NxCookTriangleMesh(Desc, Stream);   // a failed cook leaves a list the kit will refuse
        return 1;
    }
}

void KCreateStaticMeshTrilist(UStaticMesh* Mesh)
{
    if (!Mesh || Mesh->pNovodexTriList)
        return;
    switch (Mesh->CollisionParameters.Get(BLOCK_Novodex))
    {
        case COL_WITH_Visual:
            CookTree(Mesh->kDOPTree, Mesh, Mesh->VertexStream.Vertices, Mesh->pNovodexTriList);
            break;
        case COL_WITH_CollisionModel:
            CookTree(Mesh->SimplifiedCollisionkDOPTree, Mesh, Mesh->CollisionVertices, Mesh->pNovodexTriList);
            break;
        default:
            break;
    }
}
