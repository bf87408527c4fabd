// Small BSP models made by hand for the model and draw-list tests: a
// surface, square floor polygons and their vertices.
#pragma once

#include "Level/LevelTestSupport.h"

// A mark on the scene memory for one test (the memory made ready on first
// use); DropSceneMark releases what the test took.
inline FMemMark* NewSceneMark()
{
    if (!GSceneMem.DefaultChunkSize)
        GSceneMem.Init(32768);
    return new FMemMark(GSceneMem);
}
inline void DropSceneMark(FMemMark*& Mark)
{
    Mark->Pop();
    delete Mark;
    Mark = nullptr;
}

inline UModel* NewModel()
{
    return ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
}

// Adds a point and a vertex-pool entry for it; returns the pool index.
inline INT AddVertex(UModel* M, const FVector& P)
{
    M->Points.AddItem(P);
    return M->Verts.AddItem(FVert{ M->Points.Num() - 1, 0 });
}

// A square polygon on the floor plane Z = 0 spanning [X0, X1] x [-1, 1].
inline INT AddFloorNode(UModel* M, FLOAT X0, FLOAT X1, INT iSurf, BYTE Zone)
{
    FBspNode Node;
    Node.Plane = FPlane(0.f, 0.f, 1.f, 0.f);
    Node.iVertPool = AddVertex(M, FVector(X0, -1.f, 0.f));
    AddVertex(M, FVector(X1, -1.f, 0.f));
    AddVertex(M, FVector(X1, 1.f, 0.f));
    AddVertex(M, FVector(X0, 1.f, 0.f));
    Node.NumVertices = 4;
    Node.iSurf = iSurf;
    Node.iZone[0] = Node.iZone[1] = Zone;
    return M->Nodes.AddItem(Node);
}

inline INT AddSurface(UModel* M, UMaterial* Material = nullptr)
{
    M->Vectors.AddItem(FVector(0.f, 0.f, 1.f));
    M->Vectors.AddItem(FVector(0.5f, 0.f, 0.f));
    M->Vectors.AddItem(FVector(0.f, 0.25f, 0.f));
    M->Points.AddItem(FVector(0.f, 0.f, 0.f));
    FBspSurf Surf;
    Surf.Material = Material;
    Surf.PolyFlags = 0x02400100u | 0x1u;
    Surf.pBase = M->Points.Num() - 1;
    Surf.vNormal = M->Vectors.Num() - 3;
    Surf.vTextureU = M->Vectors.Num() - 2;
    Surf.vTextureV = M->Vectors.Num() - 1;
    return M->Surfs.AddItem(Surf);
}

