/*=============================================================================
    CollisionShapes.h: collision geometry for tests, benchmarks and fuzz
    seeds: BSP models made of solid boxes with their hulls, and kDOP trees
    over a triangle list.

    The program only loads these from packages; what is built here keeps
    the rules a loaded model or tree is checked against, so it also loads.
=============================================================================*/
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Engine.h"

/*-----------------------------------------------------------------------------
    BSP models.
-----------------------------------------------------------------------------*/

// Appends a node on Plane whose polygon is Corners, with a surface of its
// own; its links are the caller's. Returns its index.
inline INT AddPolygonNode(UModel* M, const FPlane& Plane, std::initializer_list<FVector> Corners)
{
    FBspSurf Surf;
    Surf.Plane = Plane;
    Surf.pBase = M->Points.AddItem(*Corners.begin());
    Surf.vNormal = Surf.vTextureU = Surf.vTextureV = M->Vectors.AddItem(Plane);
    FBspNode Node;
    Node.Plane = Plane;
    Node.iSurf = M->Surfs.AddItem(Surf);
    Node.iVertPool = M->Verts.Num();
    for (const FVector& Corner : Corners)
        M->Verts.AddItem(FVert{ M->Points.AddItem(Corner), 0 });
    Node.NumVertices = (BYTE)Corners.size();
    return M->Nodes.AddItem(Node);
}

// Gives a node the hull of the solid behind it: the planes of PlaneNodes,
// the -1 end, then the hull's box as six floats.
inline void AddHull(UModel* M, INT iNode, const std::vector<INT>& PlaneNodes, const FBox& Bounds)
{
    M->Nodes(iNode).iCollisionBound = M->LeafHulls.Num();
    for (const INT iPlane : PlaneNodes)
        M->LeafHulls.AddItem(iPlane);
    M->LeafHulls.AddItem(INDEX_NONE);
    for (const FLOAT Bound : { Bounds.Min.X, Bounds.Min.Y, Bounds.Min.Z, Bounds.Max.X, Bounds.Max.Y, Bounds.Max.Z })
    {
        INT Bits;
        appMemcpy(&Bits, &Bound, sizeof(Bits));
        M->LeafHulls.AddItem(Bits);
    }
}

// A solid axis-aligned box as a chain of its six faces: each face's front
// is outside, the back of the last is the solid, whose hull the last face
// names. Returns the first face's node.
inline INT AddSolidBox(UModel* M, const FBox& B)
{
    const FVector& L = B.Min;
    const FVector& H = B.Max;
    const INT Faces[6] = {
        AddPolygonNode(M, FPlane(1.f, 0.f, 0.f, H.X),
                       { FVector(H.X, L.Y, L.Z), FVector(H.X, H.Y, L.Z), FVector(H.X, H.Y, H.Z), FVector(H.X, L.Y, H.Z) }),
        AddPolygonNode(M, FPlane(-1.f, 0.f, 0.f, -L.X),
                       { FVector(L.X, L.Y, L.Z), FVector(L.X, L.Y, H.Z), FVector(L.X, H.Y, H.Z), FVector(L.X, H.Y, L.Z) }),
        AddPolygonNode(M, FPlane(0.f, 1.f, 0.f, H.Y),
                       { FVector(L.X, H.Y, L.Z), FVector(L.X, H.Y, H.Z), FVector(H.X, H.Y, H.Z), FVector(H.X, H.Y, L.Z) }),
        AddPolygonNode(M, FPlane(0.f, -1.f, 0.f, -L.Y),
                       { FVector(L.X, L.Y, L.Z), FVector(H.X, L.Y, L.Z), FVector(H.X, L.Y, H.Z), FVector(L.X, L.Y, H.Z) }),
        AddPolygonNode(M, FPlane(0.f, 0.f, 1.f, H.Z),
                       { FVector(L.X, L.Y, H.Z), FVector(H.X, L.Y, H.Z), FVector(H.X, H.Y, H.Z), FVector(L.X, H.Y, H.Z) }),
        AddPolygonNode(M, FPlane(0.f, 0.f, -1.f, -L.Z),
                       { FVector(L.X, L.Y, L.Z), FVector(L.X, H.Y, L.Z), FVector(H.X, H.Y, L.Z), FVector(H.X, L.Y, L.Z) }),
    };
    for (INT i = 0; i < 5; i++)
        M->Nodes(Faces[i]).iBack = Faces[i + 1];
    AddHull(M, Faces[5], std::vector<INT>(Faces, Faces + 6), B);
    return Faces[0];
}

// A floor at Z 0, solid below (its hull reaches down 100 units), bearing a
// Cols x Rows grid of square pillars, Size wide and Height tall, centred
// Spacing apart from the origin. Planes without polygons split the grid
// between the pillars, so each box is one chain of the tree.
inline UModel* NewPillarModel(INT Cols, INT Rows, FLOAT Spacing, FLOAT Size, FLOAT Height)
{
    UModel* const M = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    const FLOAT Reach = Spacing * (FLOAT)Max(Cols, Rows) + Spacing;
    const INT Floor = AddPolygonNode(M, FPlane(0.f, 0.f, 1.f, 0.f),
                                     { FVector(-Reach, -Reach, 0.f), FVector(Reach, -Reach, 0.f),
                                       FVector(Reach, Reach, 0.f), FVector(-Reach, Reach, 0.f) });
    AddHull(M, Floor, { Floor }, FBox(FVector(-Reach, -Reach, -100.f), FVector(Reach, Reach, 0.f)));
    const auto Cells = [&](auto& Self, INT X0, INT X1, INT Y0, INT Y1) -> INT {
        if (X1 - X0 == 1 && Y1 - Y0 == 1)
        {
            const FVector Centre(Spacing * (FLOAT)X0, Spacing * (FLOAT)Y0, 0.f);
            const FVector Half(Size * 0.5f, Size * 0.5f, 0.f);
            return AddSolidBox(M, FBox(Centre - Half, Centre + Half + FVector(0.f, 0.f, Height)));
        }
        const UBOOL bAlongX = X1 - X0 >= Y1 - Y0;
        const INT Mid = bAlongX ? (X0 + X1) / 2 : (Y0 + Y1) / 2;
        FBspNode Split;
        Split.Plane = bAlongX ? FPlane(1.f, 0.f, 0.f, Spacing * ((FLOAT)Mid - 0.5f))
                              : FPlane(0.f, 1.f, 0.f, Spacing * ((FLOAT)Mid - 0.5f));
        Split.iSurf = INDEX_NONE;
        const INT iSplit = M->Nodes.AddItem(Split);
        const INT Back = bAlongX ? Self(Self, X0, Mid, Y0, Y1) : Self(Self, X0, X1, Y0, Mid);
        const INT Front = bAlongX ? Self(Self, Mid, X1, Y0, Y1) : Self(Self, X0, X1, Mid, Y1);
        M->Nodes(iSplit).iBack = Back;
        M->Nodes(iSplit).iFront = Front;
        return iSplit;
    };
    if (Cols > 0 && Rows > 0)
        M->Nodes(Floor).iFront = Cells(Cells, 0, Cols, 0, Rows);
    M->RootOutside = 1;
    M->BoundingBox = FBox(FVector(-Reach, -Reach, -100.f), FVector(Reach, Reach, Height));
    return M;
}

/*-----------------------------------------------------------------------------
    kDOP trees.
-----------------------------------------------------------------------------*/

inline void AddToVolume(FkDOP& Volume, const FVector& P)
{
    for (INT a = 0; a < 3; a++)
    {
        Volume.Min[a] = Min(Volume.Min[a], P[a]);
        Volume.Max[a] = Max(Volume.Max[a], P[a]);
    }
}

// A tree over Triangles: each inner node splits its triangles at the median
// of their centres along its volume's widest axis; leaves hold at most
// MaxPerLeaf. The triangles are reordered into the leaves' runs.
inline FkDOPTree BuildkDOPTree(const TArray<FStaticMeshVertex>& Vertices,
                               const std::vector<FkDOPCollisionTriangle>& Triangles, INT MaxPerLeaf = 4)
{
    FkDOPTree Tree;
    std::vector<FkDOPCollisionTriangle> Order(Triangles);
    const auto Centre = [&](const FkDOPCollisionTriangle& T) {
        return (Vertices(T.VertexIndex1).Position + Vertices(T.VertexIndex2).Position + Vertices(T.VertexIndex3).Position) / 3.f;
    };
    const auto Build = [&](auto& Self, INT First, INT Count) -> INT {
        FkDOPNode Node;
        for (INT i = First; i < First + Count; i++)
            for (const WORD Corner : { Order[i].VertexIndex1, Order[i].VertexIndex2, Order[i].VertexIndex3 })
                AddToVolume(Node.BoundingVolume, Vertices(Corner).Position);
        const INT iNode = Tree.Nodes.AddItem(Node);
        if (Count <= MaxPerLeaf)
        {
            Tree.Nodes(iNode).bIsLeaf = 1;
            Tree.Nodes(iNode).t.NumTriangles = (WORD)Count;
            Tree.Nodes(iNode).t.StartIndex = (WORD)First;
            return iNode;
        }
        const FkDOP& V = Node.BoundingVolume;
        INT Axis = 0;
        for (INT a = 1; a < 3; a++)
            if (V.Max[a] - V.Min[a] > V.Max[Axis] - V.Min[Axis])
                Axis = a;
        const INT Half = Count / 2;
        std::nth_element(Order.begin() + First, Order.begin() + First + Half, Order.begin() + First + Count,
                         [&](const FkDOPCollisionTriangle& A, const FkDOPCollisionTriangle& B) {
                             return Centre(A)[Axis] < Centre(B)[Axis];
                         });
        const INT Left = Self(Self, First, Half);
        const INT Right = Self(Self, First + Half, Count - Half);
        Tree.Nodes(iNode).n.LeftNode = (WORD)Left;
        Tree.Nodes(iNode).n.RightNode = (WORD)Right;
        return iNode;
    };
    if (!Order.empty())
        Build(Build, 0, (INT)Order.size());
    for (const FkDOPCollisionTriangle& T : Order)
        Tree.Triangles.AddItem(T);
    return Tree;
}

// The twelve triangles of a box of half-size Half about the origin, all of
// slot 0, appended to Vertices and Triangles.
inline void MakeBoxTriangles(FLOAT Half, TArray<FStaticMeshVertex>& Vertices,
                             std::vector<FkDOPCollisionTriangle>& Triangles)
{
    const WORD First = (WORD)Vertices.Num();
    for (INT i = 0; i < 8; i++)
        Vertices.AddItem(FStaticMeshVertex{ FVector(i & 1 ? Half : -Half, i & 2 ? Half : -Half, i & 4 ? Half : -Half),
                                            FVector(0.f, 0.f, 1.f) });
    // Each face as two triangles over its four corners (bits of the corner index).
    const WORD Faces[6][4] = { { 0, 1, 3, 2 }, { 4, 6, 7, 5 }, { 0, 4, 5, 1 },
                               { 2, 3, 7, 6 }, { 0, 2, 6, 4 }, { 1, 5, 7, 3 } };
    for (const auto& F : Faces)
    {
        Triangles.push_back(FkDOPCollisionTriangle{ (WORD)(First + F[0]), (WORD)(First + F[1]), (WORD)(First + F[2]), 0 });
        Triangles.push_back(FkDOPCollisionTriangle{ (WORD)(First + F[0]), (WORD)(First + F[2]), (WORD)(First + F[3]), 0 });
    }
}

// A height field of Cols x Rows quads, Step apart, two triangles each
// (slots 0 and 1 in turn), its heights a gentle wave of Amplitude.
inline void MakeHeightField(INT Cols, INT Rows, FLOAT Step, FLOAT Amplitude, TArray<FStaticMeshVertex>& Vertices,
                            std::vector<FkDOPCollisionTriangle>& Triangles)
{
    for (INT y = 0; y <= Rows; y++)
        for (INT x = 0; x <= Cols; x++)
            Vertices.AddItem(FStaticMeshVertex{
                FVector(Step * (FLOAT)x, Step * (FLOAT)y, Amplitude * appSin(0.37f * (FLOAT)x) * appCos(0.23f * (FLOAT)y)),
                FVector(0.f, 0.f, 1.f) });
    for (INT y = 0; y < Rows; y++)
        for (INT x = 0; x < Cols; x++)
        {
            const WORD A = (WORD)(y * (Cols + 1) + x), B = (WORD)(A + 1), C = (WORD)(A + Cols + 2), D = (WORD)(A + Cols + 1);
            Triangles.push_back(FkDOPCollisionTriangle{ A, B, C, 0 });
            Triangles.push_back(FkDOPCollisionTriangle{ A, C, D, 1 });
        }
}
