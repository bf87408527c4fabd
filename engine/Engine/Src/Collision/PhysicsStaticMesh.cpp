/*=============================================================================
    PhysicsStaticMesh.cpp: cooking a static mesh's collision triangles for
    the physics kit.
=============================================================================*/
#include "kDOPCollision.h"
#include "PhysicsKit.h"

void KCreateStaticMeshTrilist(UStaticMesh* Mesh)
{
    if (!Mesh || Mesh->pNovodexTriList)
        return;
    switch (Mesh->CollisionParameters.bytes.BlockNovodex)
    {
        case COL_WITH_Visual:
            KCreateTrilist(&Mesh->kDOPTree, Mesh, Mesh->VertexStream.Vertices, &Mesh->pNovodexTriList);
            break;
        case COL_WITH_CollisionModel:
            // The simplified triangles when there are any, else the collision model's polygons.
            if (Mesh->SimplifiedCollisionkDOPTree.Triangles.Num())
                KCreateTrilist(&Mesh->SimplifiedCollisionkDOPTree, Mesh, Mesh->CollisionVertices,
                               &Mesh->pNovodexTriList);
            else if (Mesh->CollisionModel)
                KCreateTrilist(Mesh->CollisionModel, &Mesh->pNovodexTriList);
            break;
        default:
            break;
    }
}
