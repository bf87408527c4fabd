/*
 * Fills a mesh with a small, fully predictable data set: a chain of three bones, two tags, one
 * detail model of a single triangle, matching raw data and two collision shapes. Only the
 * reference skeleton is emptied first; all other arrays are appended to, so the counts and indices
 * hold only for a mesh that starts out empty.
 */
#include "Mesh/SkeletalMeshSamples.h"

#include <bit>

#include "SkinningStream.h"

namespace
{
    FMeshBone Bone(const char* Name, INT Parent)
    {
        FMeshBone B = {};
        B.Name = FName(Name);
        B.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
        B.BonePos.Position = FVector(0.f, 0.f, 10.f);
        B.ParentIndex = Parent;
        return B;
    }

    // One triangle over vertices 0 to 2, hence a highest index of 2 with three vertices.
    FSkelMeshSection Section()
    {
        FSkelMeshSection S;
        S.MaxIndex = 2;
        S.TotalVerts = 3;
        S.TotalWedges = 3;
        S.TotalFaces = 1;
        S.MaxInfluences = 1;
        return S;
    }
}

void FillSampleSkeletalMesh(USkeletalMesh* Mesh)
{
    Mesh->RefSkeleton.Empty();
    // The root names itself as parent; each later bone refers to one already added, giving a chain
    // three deep.
    Mesh->RefSkeleton.AddItem(Bone("Root", 0));
    Mesh->RefSkeleton.AddItem(Bone("Spine", 0));
    Mesh->RefSkeleton.AddItem(Bone("Head", 1));
    Mesh->SkeletalDepth = 3;
    for (INT i = 0; i < 3; i++)
        Mesh->Points.AddItem(FVector((FLOAT)i, 0.f, 0.f));
    // Alias first, then bone name. The loop below gives them uniform scales of 2 and 3.
    const char* const Tags[][2] = { { "HeadTag", "Head" }, { "HandTag", "Spine" } };
    for (INT i = 0; i < 2; i++)
    {
        Mesh->TagAliases.AddItem(FName(Tags[i][0]));
        Mesh->TagNames.AddItem(FName(Tags[i][1]));
        Mesh->TagCoords.AddItem(GMath.UnitCoords);
        Mesh->TagScales.AddItem(FVector(2.f + i, 2.f + i, 2.f + i));
    }

    // The constructor runs in place on the slot that Add returns. M refers into the array, so
    // LODModels must not grow while M is in use.
    FStaticLODModel& M = *new(&Mesh->LODModels(Mesh->LODModels.Add())) FStaticLODModel();
    M.SmoothStreamWedges = 3;
    for (INT i = 0; i < 3; i++)
    {
        M.SmoothVerts.AddItem(FSkinPoint{ FVector((FLOAT)i, 1.f, 0.f), FMeshNorm{ 1, 2, 3 } });
        // Words 4i .. 4i + 3: two influences, then U and V.
        const FLOAT U = 0.5f * (FLOAT)i, V = 0.f;
        // The weights 0.75 and 0.25 sum to 1. Vertex 2 fills words 8 to 11, with U = 1.
        M.SkinningStream.AddItem(SkinCompiledInfluence(0.75f, i) | (1u << 28));
        M.SkinningStream.AddItem(SkinCompiledInfluence(0.25f, 0));
        // The float's bits are stored unchanged; a numeric conversion would turn 0.5 into 0.
        M.SkinningStream.AddItem(std::bit_cast<DWORD>(U));
        M.SkinningStream.AddItem(std::bit_cast<DWORD>(V));
        M.RigidVertexStream.Vertices.AddItem(FAnimMeshVertex{ FVector((FLOAT)i, 0.f, 0.f), FVector(0.f, 0.f, 1.f), 0.f, 1.f, 0.f, 0.f });
        M.Influences.AddItem(FVertInfluence{ 1.f, (WORD)i, (WORD)i });
        M.Wedges.AddItem(FMeshWedge{ (WORD)i, { 0.f, 0.f } });
        M.Points.AddItem(FVector((FLOAT)i, 0.f, 0.f));
        M.SmoothIndexBuffer.Indices.AddItem((WORD)i);
        M.RigidIndexBuffer.Indices.AddItem((WORD)i);
        M.ActiveBoneIndices.AddItem((WORD)i);
        // Values differ from the 7 and 9 used below, so a mix-up between the three arrays shows.
        M.UVW2s.AddItem(0x100u + i);
    }
    // The end marker follows the 12 vertex words, at index 12.
    M.SkinningStream.AddItem(SKIN_End);
    M.SmoothSections.AddItem(Section());
    M.RigidSections.AddItem(Section());
    M.Faces.AddItem(FMeshFace{ { 0, 1, 2 }, 0 });
    M.DisplayFactor = 1.f;
    // Two, as in the skinning stream, although each section states one.
    M.MaxInfluences = 2;

    for (INT i = 0; i < 3; i++)
    {
        Mesh->RawVerts.AddItem(FVector((FLOAT)i, 0.f, 0.f));
        Mesh->RawWedges.AddItem(FMeshWedge{ (WORD)i, { 0.f, 0.f } });
        Mesh->RawInfluences.AddItem(FVertInfluence{ 1.f, (WORD)i, (WORD)i });
        Mesh->RawCollapseWedges.AddItem((WORD)i);
        Mesh->RawUVW2s.AddItem(7u);
    }
    Mesh->RawFaces.AddItem(VTriangle{ { 0, 1, 2 }, 0, 0, 1 });
    Mesh->RawFaceLevel.AddItem(0);
    Mesh->BoneCollisionSpheres.AddItem(FSkelBoneSphere{ FName("Head"), FVector(0.f, 0.f, 0.f), 8.f, 0, 1, 0 });
    Mesh->BoneCollisionBoxes.AddItem(FSkelBoneBox{ FName("Spine"), FVector(0.f, 0.f, 0.f), FVector(4.f, 4.f, 4.f), 0, 0, 1 });
    Mesh->SetDate(17, 6, 5);
    Mesh->UVW2s.AddItem(9u);
}
