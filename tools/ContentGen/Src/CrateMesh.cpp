/*=============================================================================
    CrateMesh.cpp: the start map's static mesh: a box 100 units a side
    around its origin, drawn with one material, with a collision tree over
    its twelve triangles (the simplified collision the same triangles) and
    physics properties of one box, so that rigid bodies made from it get
    the box as their shape.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"

namespace
{
    const FLOAT CrateHalf = 50.0f;

    // One face: its outward axis (0 X, 1 Y, 2 Z) and side (+1 or -1).
    struct FFace
    {
        INT Axis;
        FLOAT Side;
    };
    const FFace Faces[] = { { 0, 1.f }, { 0, -1.f }, { 1, 1.f }, { 1, -1.f }, { 2, 1.f }, { 2, -1.f } };

    // The four corners of a face, counter-clockwise seen from outside, with their texture coordinates.
    void AddFace(UStaticMesh* Mesh, FStaticMeshUVStream& UVs, const FFace& Face)
    {
        const INT U = (Face.Axis + 1) % 3, V = (Face.Axis + 2) % 3;
        const FLOAT Us[] = { -1.f, 1.f, 1.f, -1.f }, Vs[] = { -1.f, -1.f, 1.f, 1.f };
        const WORD First = (WORD)Mesh->VertexStream.Vertices.Num();
        for (INT i = 0; i < 4; i++)
        {
            FStaticMeshVertex Vertex;
            Vertex.Position = FVector(0.f, 0.f, 0.f);
            Vertex.Normal = FVector(0.f, 0.f, 0.f);
            Vertex.Position[Face.Axis] = Face.Side * CrateHalf;
            // Swapping the two in-plane axes on the negative side keeps the winding outward.
            Vertex.Position[U] = (Face.Side > 0.f ? Us[i] : Vs[i]) * CrateHalf;
            Vertex.Position[V] = (Face.Side > 0.f ? Vs[i] : Us[i]) * CrateHalf;
            Vertex.Normal[Face.Axis] = Face.Side;
            Mesh->VertexStream.Vertices.AddItem(Vertex);
            UVs.UVs.AddItem(FStaticMeshUV{ Us[i] * 0.5f + 0.5f, Vs[i] * 0.5f + 0.5f });
        }
        for (const WORD Corner : { 0, 1, 2, 0, 2, 3 })
            Mesh->IndexBuffer.Indices.AddItem((WORD)(First + Corner));
    }

    // One leaf holding every triangle, bounded by the box.
    void BuildCollisionTree(FkDOPTree& Tree, const TArray<WORD>& Indices)
    {
        for (INT i = 0; i + 2 < Indices.Num(); i += 3)
            Tree.Triangles.AddItem(FkDOPCollisionTriangle{ Indices(i), Indices(i + 1), Indices(i + 2), 0 });
        FkDOPNode Leaf;
        Leaf.bIsLeaf = 1;
        for (INT Axis = 0; Axis < 3; Axis++)
        {
            Leaf.BoundingVolume.Min[Axis] = -CrateHalf;
            Leaf.BoundingVolume.Max[Axis] = CrateHalf;
        }
        Leaf.t.NumTriangles = (WORD)Tree.Triangles.Num();
        Leaf.t.StartIndex = 0;
        Tree.Nodes.AddItem(Leaf);
    }

    UKMeshProps* BuildPhysicsProps(UObject* Outer)
    {
        UKMeshProps* const Props = ConstructObject<UKMeshProps>(UKMeshProps::StaticClass(), Outer, NAME_None,
                                                                ObjectFlags_Transactional);
        if (!Props)
            return nullptr;
        FKBoxElem Box;
        Box.TM = FMatrix::Identity;
        Box.MaterialID = 0;
        Box.X = Box.Y = Box.Z = 2.f * CrateHalf;
        Props->AggGeom.BoxElems.AddItem(Box);
        return Props;
    }
}

UStaticMesh* MakeCrateMesh(UObject* Outer, UMaterial* Material)
{
    UStaticMesh* const Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), Outer,
                                                           FName("CrateBox", FNAME_Add), ObjectFlags_Public);
    if (!Mesh)
        return nullptr;
    FStaticMeshUVStream& UVs = Mesh->UVStreams(Mesh->UVStreams.Add());
    new (&UVs) FStaticMeshUVStream();
    for (const FFace& Face : Faces)
        AddFace(Mesh, UVs, Face);
    FStaticMeshSection Section;
    Section.FirstIndex = 0;
    Section.MinVertexIndex = 0;
    Section.MaxVertexIndex = (WORD)(Mesh->VertexStream.Vertices.Num() - 1);
    Section.NumTriangles = Section.NumPrimitives = (WORD)(Mesh->IndexBuffer.Indices.Num() / 3);
    Mesh->Sections.AddItem(Section);
    FStaticMeshMaterial Slot;
    Slot.Material = Material;
    // Projectors may throw their material on the box.
    Slot.Flags = FStaticMeshMaterial::EnableCollision | FStaticMeshMaterial::EnableProjector;
    Mesh->Materials.AddItem(Slot);
    const FVector Corners[] = { FVector(-CrateHalf, -CrateHalf, -CrateHalf), FVector(CrateHalf, CrateHalf, CrateHalf) };
    Mesh->BoundingBox = FBox(Corners, ARRAY_COUNT(Corners));
    Mesh->BoundingSphere = FSphere(Corners, ARRAY_COUNT(Corners));

    BuildCollisionTree(Mesh->kDOPTree, Mesh->IndexBuffer.Indices);
    Mesh->SimplifiedCollisionkDOPTree = Mesh->kDOPTree;
    Mesh->CollisionVertices = Mesh->VertexStream.Vertices;
    // Rigid bodies take the simple box; everything else the triangles.
    Mesh->CollisionParameters.bytes.BlockNovodex = COL_WITH_CollisionModel;
    Mesh->KPhysicsProps = BuildPhysicsProps(Outer);
    return Mesh->KPhysicsProps ? Mesh : nullptr;
}
