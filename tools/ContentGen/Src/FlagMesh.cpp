/*=============================================================================
    FlagMesh.cpp: the start map's vertex-animated mesh "FlagMesh": a flag of
    four vertices and two faces hanging from a pole along Z at the mesh's
    origin, flat along X in its first frame and with its free edge swung
    FlagSwing units along Y in its second, and one looping sequence "Wave"
    over both frames. Bounds are built from the frames, as the mesh's own
    instance builds them.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"

namespace
{
    const INT FlagWidth = 64, FlagHeight = 64;

    // Vertices 0 and 1 on the pole (bottom, top), 2 and 3 at the free edge (top, bottom).
    FMeshVert FlagVertex(INT Vertex, INT Frame)
    {
        FMeshVert V;
        V.X = Vertex >= 2 ? FlagWidth : 0;
        V.Y = Vertex >= 2 && Frame == 1 ? FlagSwing : 0;
        V.Z = Vertex == 1 || Vertex == 2 ? FlagHeight : 0;
        return V;
    }

    // A normal as the mesh stores it: each component 512 over its field's middle.
    FMeshNorm PackedNormal(const FVector& N)
    {
        FMeshNorm Packed;
        Packed.X = (DWORD)appRound(N.X * 511.f + 512.f);
        Packed.Y = (DWORD)appRound(N.Y * 511.f + 512.f);
        Packed.Z = (DWORD)appRound(N.Z * 511.f + 512.f);
        return Packed;
    }
}

UVertMesh* MakeFlagMesh(UObject* Outer, UMaterial* Material)
{
    UVertMesh* const Mesh = ConstructObject<UVertMesh>(UVertMesh::StaticClass(), Outer, FName("FlagMesh", FNAME_Add),
                                                       ObjectFlags_Public);
    if (!Mesh)
        return nullptr;
    Mesh->ModelVerts = Mesh->FrameVerts = 4;
    Mesh->AnimFrames = 2;
    for (INT Frame = 0; Frame < 2; Frame++)
    {
        // The face's normal, the same at its four corners: towards -Y, the
        // room's middle, where the player stands (the faces have one side).
        const FVector Edge = FVector((FLOAT)FlagWidth, Frame == 1 ? (FLOAT)FlagSwing : 0.f, 0.f);
        const FVector Normal = (Edge ^ FVector(0.f, 0.f, 1.f)).SafeNormal();
        for (INT Vertex = 0; Vertex < 4; Vertex++)
        {
            Mesh->Verts.AddItem(FlagVertex(Vertex, Frame));
            Mesh->AnimNormals.AddItem(PackedNormal(Normal));
        }
    }
    for (WORD Vertex = 0; Vertex < 4; Vertex++)
    {
        const FMeshUV UV = { Vertex >= 2 ? 1.f : 0.f, Vertex == 1 || Vertex == 2 ? 0.f : 1.f };
        Mesh->Wedges.AddItem(FMeshWedge{ Vertex, UV });
        Mesh->CollapseWedgeThus.AddItem(Vertex);
    }
    const FMeshFace Faces[] = { { { 0, 2, 1 }, 0 }, { { 0, 3, 2 }, 0 } };
    for (const FMeshFace& Face : Faces)
    {
        Mesh->Faces.AddItem(Face);
        Mesh->FaceLevel.AddItem(0);
    }
    Mesh->Materials.AddItem(Material);
    Mesh->MeshMaterials.AddItem(FMeshMaterial{ 0, 0 });
    Mesh->LODStrength = 1.f;
    Mesh->LODMinVerts = 4;

    FMeshAnimSeq Wave;
    Wave.Name = FName("Wave", FNAME_Add);
    Wave.StartFrame = 0;
    Wave.NumFrames = 2;
    Wave.Rate = FlagWaveRate;
    Mesh->AnimSeqs.AddItem(Wave);

    // Bounds and scale through an instance of the mesh's own, dropped after.
    UVertMeshInstance* const Instance =
        ConstructObject<UVertMeshInstance>(UVertMeshInstance::StaticClass(), UObject::GetTransientPackage());
    if (!Instance)
        return nullptr;
    Instance->SetMesh(Mesh);
    Instance->MeshBuildBounds();
    Instance->SetScale(FVector(1.f, 1.f, 1.f));
    delete Instance;
    return Mesh;
}
