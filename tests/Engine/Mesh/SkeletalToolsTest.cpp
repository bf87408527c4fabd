// The level-of-detail tools a skeletal mesh runs while it finishes
// loading: the compiled skinning stream and its drawing layout, levels made
// from the raw arrays, smooth normals, sections, face order, the oldest
// format's conversion and the bounds.
#include <bit>
#include <vector>

#include "Level/LevelTestSupport.h"
#include "Mesh/SkeletalMeshSamples.h"
#include "SkinningStream.h"

namespace
{

class SkeletalTools : public LevelWorld
{
protected:
    USkeletalMesh* Mesh = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Mesh = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
        for (INT b = 0; b < 3; b++)
        {
            FMeshBone Bone = {};
            Bone.Name = FName(b == 0 ? "Root" : b == 1 ? "Spine" : "Head", FNAME_Add);
            Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
            Mesh->RefSkeleton.AddItem(Bone);
        }
    }

    FStaticLODModel& NewModel()
    {
        return *new(&Mesh->LODModels(Mesh->LODModels.Add())) FStaticLODModel();
    }

    // A square of two triangles in the plane Z = 0 (normal +Z) over four
    // vertices, with Wedges wedges per vertex listed as (vertex, U).
    static void Square(FStaticLODModel& M, const std::vector<std::pair<WORD, FLOAT>>& Wedges,
                       const std::vector<FMeshFace>& Faces)
    {
        const FVector Corners[] = { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 10, 0 }, { 0, 10, 0 } };
        for (const FVector& C : Corners)
            M.Points.AddItem(C);
        for (const auto& [Vertex, U] : Wedges)
            M.Wedges.AddItem(FMeshWedge{ Vertex, { U, 0.f } });
        for (const FMeshFace& F : Faces)
            M.Faces.AddItem(F);
    }

    static DWORD Bits(FLOAT F) { return std::bit_cast<DWORD>(F); }
    static std::vector<DWORD> Words(const TArray<DWORD>& Stream)
    {
        return std::vector<DWORD>(Stream.GetData(), Stream.GetData() + Stream.Num());
    }

    // The raw arrays of a strip: vertex i at (i, i % 2, 0), one wedge per
    // vertex, faces (i, i+1, i+2), each vertex on bone i % 3.
    void RawStrip(INT Verts)
    {
        for (INT i = 0; i < Verts; i++)
        {
            Mesh->RawVerts.AddItem(FVector((FLOAT)i, (FLOAT)(i % 2), 0.f));
            Mesh->RawWedges.AddItem(FMeshWedge{ (WORD)i, { 0.f, 0.f } });
            Mesh->RawInfluences.AddItem(FVertInfluence{ 1.f, (WORD)i, (WORD)(i % 3) });
        }
        for (INT i = 0; i + 2 < Verts; i++)
            Mesh->RawFaces.AddItem(VTriangle{ { (WORD)i, (WORD)(i + 1), (WORD)(i + 2) }, 0, 0, 1 });
    }
};

} // namespace

/*-----------------------------------------------------------------------------
    The compiled stream.
-----------------------------------------------------------------------------*/

// Wedges 0, 2, 3, 5 share vertex 0; wedge 1 is vertex 1 (nine influences),
// wedge 4 vertex 2 (an influence on a bone past the skeleton), wedge 6
// vertex 3 (no influences at all).
TEST_F(SkeletalTools, TheStreamStoresASharedVertexOnceAndCopiesItAfter)
{
    FStaticLODModel& M = NewModel();
    Square(M, { { 0, 0.f }, { 1, 0.1f }, { 0, 0.2f }, { 0, 0.3f }, { 2, 0.4f }, { 0, 0.5f }, { 3, 0.6f } },
           { { { 0, 1, 4 }, 0 } });
    M.Influences.AddItem(FVertInfluence{ 1.f, 0, 1 });
    for (INT i = 0; i < 9; i++)
        M.Influences.AddItem(FVertInfluence{ 0.1f, 1, (WORD)(i % 3) });
    M.Influences.AddItem(FVertInfluence{ 0.5f, 2, 3 });
    CreateSkinningStream(&M, Mesh);

    const DWORD Shared = SKIN_StoreBit | SkinCompiledInfluence(1.f, 1);
    std::vector<DWORD> Expected = { Shared, Bits(0.f), Bits(0.f) };
    Expected.push_back(SkinCompiledInfluence(0.1f, 0) | (6u << 28));    // 7 of the 9 written
    for (INT i = 1; i < 7; i++)
        Expected.push_back(SkinCompiledInfluence(0.1f, i % 3));
    for (const DWORD W : std::initializer_list<DWORD>{ Bits(0.1f), Bits(0.f), SKIN_CopyTag, Bits(0.2f), Bits(0.f), SKIN_CopyTag, Bits(0.3f), Bits(0.f) })
        Expected.push_back(W);
    // Vertex 2's influence comes after all nine of vertex 1; its bone is past the skeleton.
    for (const DWORD W : std::initializer_list<DWORD>{ SkinCompiledInfluence(0.5f, 0), Bits(0.4f), Bits(0.f), SKIN_CopyTag, Bits(0.5f), Bits(0.f),
                           SkinCompiledInfluence(1.f, 0), Bits(0.6f), Bits(0.f), SKIN_End })
        Expected.push_back(W);
    EXPECT_EQ(Words(M.SkinningStream), Expected);
    EXPECT_EQ(SkinCompiledInfluence(0.1f, 2), (6553u << 12) | 12u);
    EXPECT_EQ(M.DupVertCount, 1);
    EXPECT_EQ(M.SmoothStreamWedges, 7);
    EXPECT_EQ(M.SmoothVerts.Num(), 4);
    EXPECT_TRUE(SkinningStreamFits(M, 3));
    EXPECT_FALSE(SkinningStreamFits(M, 1));     // bone 1 is named
}

TEST_F(SkeletalTools, PatchingMovesTheFieldsOnceAndSavingWritesTheCompiledLayout)
{
    FStaticLODModel& M = NewModel();
    Square(M, { { 0, 0.f }, { 1, 0.f }, { 1, 0.f }, { 2, 0.f }, { 2, 0.f } }, { { { 0, 1, 3 }, 0 } });
    M.Influences.AddItem(FVertInfluence{ 1.f, 0, 2 });
    M.Influences.AddItem(FVertInfluence{ 0.25f, 1, 1 });
    M.Influences.AddItem(FVertInfluence{ 0.75f, 1, 2 });
    CreateSkinningStream(&M, Mesh);
    TArray<DWORD> Compiled = M.SkinningStream;

    PatchSkinningStream_GCN(&M);
    EXPECT_EQ(M.SkinningStream(0), 0x000CFFFFu);        // weight 1.0 on bone 2
    EXPECT_EQ(M.SkinningStream(3), SKIN_StoreBit | (1u << 28) | (6u << 16) | 16383u);
    EXPECT_EQ(M.SkinningStream(4), (12u << 16) | 49151u);
    EXPECT_EQ(M.SkinningStream(7), SKIN_CopyTag);
    EXPECT_EQ(M.SkinningStream(10), SKIN_StoreBit | 0xFFFFu);     // no influences: bone 0, whole
    EXPECT_EQ(M.SkinningStream(13), SKIN_CopyTag | 32u);  // the second store entry
    EXPECT_EQ(M.StreamBones, 3);
    const TArray<DWORD> Patched = M.SkinningStream;
    PatchSkinningStream_GCN(&M);
    EXPECT_EQ(Words(M.SkinningStream), Words(Patched));

    TArray<DWORD> Back;
    CompiledSkinningStream(M, Back);
    EXPECT_EQ(Words(Back), Words(Compiled));
    FLayoutArchive Save(0, 1);
    Mesh->Serialize(Save);
    USkeletalMesh* const Loaded = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
    FLayoutArchive Load(1, 1, Save.Bytes);
    Loaded->Serialize(Load);
    ASSERT_FALSE(Load.IsError());
    EXPECT_EQ(Words(Loaded->LODModels(0).SkinningStream), Words(Compiled));
    EXPECT_FALSE(Loaded->LODModels(0).bStreamPatched);
}

TEST_F(SkeletalTools, AStreamThatDoesNotFitItsModelIsEmptiedWhenPatched)
{
    FStaticLODModel& M = NewModel();
    Square(M, { { 0, 0.f }, { 1, 0.f }, { 2, 0.f } }, { { { 0, 1, 2 }, 0 } });
    CreateSkinningStream(&M, Mesh);
    M.SkinningStream(3) = SKIN_CopyTag | 6u;        // slot 1: nothing stored yet
    PatchSkinningStream_GCN(&M);
    EXPECT_EQ(M.SkinningStream.Num(), 0);
    EXPECT_TRUE(M.bStreamPatched);
}

/*-----------------------------------------------------------------------------
    Normals, sections, face order.
-----------------------------------------------------------------------------*/

TEST_F(SkeletalTools, NormalsSumTheFacesAndSectionsFollowMaterials)
{
    FStaticLODModel& M = NewModel();
    Square(M, { { 0, 0.f }, { 1, 0.f }, { 2, 0.f }, { 3, 0.f }, { 0, 0.f } },
           { { { 0, 1, 2 }, 0 }, { { 4, 2, 3 }, 0 }, { { 0, 2, 3 }, 5 } });
    M.SmoothIndexBuffer.Revision = 4;
    CreateSkinningStream(&M, Mesh);
    // Both triangles face -Z with this winding: (P0 - P1) x (P2 - P0).
    const FMeshNorm N = M.SmoothVerts(0).Normal;
    EXPECT_EQ(N.X, 511u);
    EXPECT_EQ(N.Y, 511u);
    EXPECT_EQ(N.Z, 0u);
    EXPECT_EQ(M.SmoothVerts(1).Point, FVector(10.f, 0.f, 0.f));
    EXPECT_EQ(M.SmoothIndexBuffer.Indices.Num(), 9);
    EXPECT_EQ(M.SmoothIndexBuffer.Revision, 5);
    ASSERT_EQ(M.SmoothSections.Num(), 2);
    const FSkelMeshSection& First = M.SmoothSections(0);
    EXPECT_EQ(First.FirstFace, 0);
    EXPECT_EQ(First.TotalFaces, 2);
    EXPECT_EQ(First.MinIndex, 0);
    EXPECT_EQ(First.MaxIndex, 4);
    EXPECT_EQ(First.TotalVerts, 5);
    EXPECT_EQ(M.SmoothSections(1).MaterialIndex, 5);
    EXPECT_EQ(M.SmoothSections(1).FirstFace, 2);
    EXPECT_EQ(M.SmoothSections(1).MinIndex, 0);
    EXPECT_EQ(M.SmoothSections(1).MaxIndex, 3);

    // A model whose face names a wedge it lacks gets nothing.
    M.Faces(1).iWedge[0] = 9;
    CreateSkinningStream(&M, Mesh);
    EXPECT_EQ(M.SkinningStream.Num(), 0);
    EXPECT_EQ(M.SmoothSections.Num(), 0);
}

TEST_F(SkeletalTools, FaceSortingFollowsSharedWedgesWithinAMaterial)
{
    FStaticLODModel& M = NewModel();
    Square(M, { { 0, 0.f }, { 1, 0.f }, { 2, 0.f }, { 3, 0.f } },
           { { { 0, 1, 2 }, 0 }, { { 3, 3, 3 }, 0 }, { { 0, 1, 2 }, 1 }, { { 2, 1, 3 }, 0 }, { { 0, 2, 3 }, 0 } });
    CoherenceFaceSort(&M);
    // After face 0, faces 3 and 4 both share two wedges (2 x (16 + 3)): the
    // earlier wins; then face 1 (three times wedge 3 of face 3: 3 x 19)
    // beats face 4 (3 + 19 + 19); the other material's face comes last.
    const WORD Order[][3] = { { 0, 1, 2 }, { 2, 1, 3 }, { 3, 3, 3 }, { 0, 2, 3 }, { 0, 1, 2 } };
    for (INT f = 0; f < 5; f++)
        for (INT i = 0; i < 3; i++)
            EXPECT_EQ(M.Faces(f).iWedge[i], Order[f][i]) << f;
    EXPECT_EQ(M.Faces(4).MeshMaterialIndex, 1);
}

/*-----------------------------------------------------------------------------
    Levels of detail.
-----------------------------------------------------------------------------*/

TEST_F(SkeletalTools, LevelsAreMadeFromTheRawArraysAndRemovedOnlyFromTheEnd)
{
    RawStrip(6);
    Mesh->GenerateLodModel(1, 1.f, 0.5f, 0, 0);
    ASSERT_EQ(Mesh->LODModels.Num(), 2);
    const FStaticLODModel& M = Mesh->LODModels(1);
    EXPECT_EQ(M.Faces.Num(), 4);
    EXPECT_EQ(M.Points.Num(), 6);
    EXPECT_EQ(M.DisplayFactor, 0.5f);
    EXPECT_EQ(M.LODHysteresis, 0.02f);
    EXPECT_EQ(M.MaxInfluences, 1);
    EXPECT_EQ(M.SmoothStreamWedges, 6);
    EXPECT_EQ(Mesh->LODModels(0).Faces.Num(), 0);       // appended empty
    EXPECT_NE(Mesh->LODModels(0).RigidVertexStream.CacheId, M.RigidVertexStream.CacheId);
    // A level made again keeps nothing of what it held: not the rigid
    // parts a loaded model brought, which making a level never fills.
    Mesh->LODModels(0).RigidIndexBuffer.Indices.AddItem(3);
    Mesh->LODModels(0).RigidSections.AddZeroed(1);
    Mesh->GenerateLodModel(0, 1.f, 1.f, 9, 0);
    EXPECT_EQ(Mesh->LODModels(0).MaxInfluences, 7);
    EXPECT_EQ(Mesh->LODModels(0).RigidIndexBuffer.Indices.Num(), 0);
    EXPECT_EQ(Mesh->LODModels(0).RigidSections.Num(), 0);

    for (const INT Ignored : { -1, 9 })
        Mesh->GenerateLodModel(Ignored, 1.f, 1.f, 4, 0);
    Mesh->GenerateLodModel(0, 0.f, 1.f, 4, 0);
    EXPECT_EQ(Mesh->LODModels.Num(), 2);
    Mesh->GenerateLodModel(1, 0.f, 1.f, 4, 0);
    EXPECT_EQ(Mesh->LODModels.Num(), 1);

    // Without a collapse table a reduced level has no faces.
    Mesh->GenerateLodModel(1, 0.5f, 0.3f, 1, 0);
    EXPECT_EQ(Mesh->LODModels(1).Faces.Num(), 0);
    EXPECT_EQ(Mesh->LODModels(1).SmoothSections.Num(), 0);
}

TEST_F(SkeletalTools, AReducedLevelCollapsesWedgesAndDropsFacesThatFoldFlat)
{
    RawStrip(6);
    // Half of six vertices: 3, 4 and 5 go. 3 collapses onto 2, 5 onto 1;
    // 4's entry points outside the wedges and counts as wedge 0.
    const WORD Collapse[] = { 0, 0, 0, 2, 77, 1 };
    for (const WORD C : Collapse)
        Mesh->RawCollapseWedges.AddItem(C);
    const WORD Faces[][3] = { { 0, 1, 2 }, { 1, 2, 3 }, { 0, 3, 5 }, { 2, 3, 4 }, { 1, 4, 5 } };
    const WORD Levels[] = { 0, 5, 0, 0, 0 };
    Mesh->RawFaces.Empty();
    for (INT f = 0; f < 5; f++)
    {
        Mesh->RawFaces.AddItem(VTriangle{ { Faces[f][0], Faces[f][1], Faces[f][2] }, 0, 0, 1 });
        Mesh->RawFaceLevel.AddItem(Levels[f]);
    }
    Mesh->GenerateLodModel(0, 0.5f, 1.f, 1, 0);
    const FStaticLODModel& M = Mesh->LODModels(0);
    // (1 2 3) is above the target's level; (2 3 4) -> (2 2 0) and (1 4 5) -> (1 0 1) fold flat.
    ASSERT_EQ(M.Faces.Num(), 2);
    const WORD Kept[][3] = { { 0, 1, 2 }, { 0, 2, 1 } };
    for (INT f = 0; f < 2; f++)
        for (INT i = 0; i < 3; i++)
            EXPECT_EQ(M.Faces(f).iWedge[i], Kept[f][i]) << f;
    EXPECT_EQ(M.Points.Num(), 6);

    // The floor of LODMinVerts keeps every vertex.
    Mesh->LODMinVerts = 6;
    Mesh->GenerateLodModel(0, 0.5f, 1.f, 1, 0);
    EXPECT_EQ(Mesh->LODModels(0).Faces.Num(), 5);

    // Raw arrays that point past their tables leave the level empty.
    Mesh->RawWedges(1).iVertex = 40;
    Mesh->GenerateLodModel(0, 1.f, 1.f, 1, 0);
    EXPECT_EQ(Mesh->LODModels(0).Faces.Num(), 0);
    EXPECT_EQ(Mesh->LODModels(0).SkinningStream.Num(), 0);
}

TEST_F(SkeletalTools, AfterLoadAMeshWithoutLevelsGetsFourPatchedOnes)
{
    RawStrip(8);
    Mesh->InternalVersion = SKELMESH_FirstLodModelVersion;
    Mesh->PostLoad();
    ASSERT_EQ(Mesh->LODModels.Num(), 4);
    for (const FStaticLODModel& M : Mesh->LODModels)
    {
        EXPECT_TRUE(M.bStreamPatched);
        EXPECT_EQ(M.SmoothStreamWedges, 8);
    }
    EXPECT_EQ(Mesh->LODModels(0).Faces.Num(), 6);
    EXPECT_EQ(Mesh->LODModels(3).DisplayFactor, 0.17f);
    EXPECT_EQ(Mesh->LODModels(1).MaxInfluences, 1);
    EXPECT_GT(Mesh->MemFootprint(0), Mesh->MemFootprint(1));
}

/*-----------------------------------------------------------------------------
    The oldest format and the bounds.
-----------------------------------------------------------------------------*/

TEST_F(SkeletalTools, TheOldestFormatBecomesRawArrays)
{
    for (INT i = 0; i < 3; i++)
    {
        Mesh->Points.AddItem(FVector((FLOAT)i, 0.f, 0.f));
        Mesh->Wedges.AddItem(FMeshWedge{ (WORD)i, { 0.f, 0.f } });
    }
    Mesh->Faces.AddItem(FMeshFace{ { 0, 1, 2 }, 0x105 });
    Mesh->CollapseWedgeThus.AddItem(0);
    // List 0: point 0 on bone 2; list 1: points 1 and 2, two bones each.
    Mesh->MultiBlends.AddZeroed(2);
    Mesh->MultiBlends(0).IndexList.AddItem(0);
    Mesh->MultiBlends(0).BaseValue = 0;
    Mesh->MultiBlends(1).IndexList.AddItem(1);
    Mesh->MultiBlends(1).IndexList.AddItem(2);
    Mesh->MultiBlends(1).BaseValue = 1;
    const VBoneInfluence Weights[] = { { 0, 2 }, { 65535, 1 }, { 0, 0 }, { 32768, 9 }, { 32767, 1 } };
    for (const VBoneInfluence& W : Weights)
        Mesh->Weights.AddItem(W);

    Mesh->ReconstructRawMesh();
    ASSERT_EQ(Mesh->RawInfluences.Num(), 5);
    EXPECT_EQ(Mesh->RawInfluences(0).Weight, 1.f);
    EXPECT_EQ(Mesh->RawInfluences(0).BoneIndex, 2);
    EXPECT_EQ(Mesh->RawInfluences(1).Weight, 65535 * 1.5259022e-05f);
    EXPECT_EQ(Mesh->RawInfluences(1).VertIndex, 1);
    EXPECT_EQ(Mesh->RawInfluences(3).VertIndex, 2);
    EXPECT_EQ(Mesh->RawInfluences(3).BoneIndex, 0);     // bone 9 is past the skeleton
    EXPECT_EQ(Mesh->RawInfluences(3).Weight, 0.f);
    ASSERT_EQ(Mesh->RawFaces.Num(), 1);
    EXPECT_EQ(Mesh->RawFaces(0).MatIndex, 5);
    EXPECT_EQ(Mesh->RawFaces(0).SmoothingGroups, 1u);
    EXPECT_EQ(Mesh->RawVerts.Num(), 3);
    EXPECT_EQ(Mesh->RawWedges.Num(), 3);
    EXPECT_EQ(Mesh->RawCollapseWedges.Num(), 1);
    EXPECT_EQ(Mesh->Points.Num() + Mesh->Faces.Num() + Mesh->Weights.Num() + Mesh->MultiBlends.Num(), 0);
}

TEST_F(SkeletalTools, BoundsLowerTheFeetAndWidenTheSphere)
{
    Mesh->RawVerts.AddItem(FVector(-10.f, 0.f, 0.f));
    Mesh->RawVerts.AddItem(FVector(10.f, 4.f, 100.f));
    USkeletalMeshInstance* const Instance =
        ConstructObject<USkeletalMeshInstance>(USkeletalMeshInstance::StaticClass(), UObject::GetTransientPackage());
    Instance->SetMesh(Mesh);
    Instance->MeshBuildBounds();
    EXPECT_FLOAT_EQ(Mesh->BoundingBox.Min.Z, -5.f);
    EXPECT_FLOAT_EQ(Mesh->BoundingBox.Max.Z, 100.f);
    const FSphere Plain(Mesh->RawVerts.GetData(), 2);
    EXPECT_FLOAT_EQ(Mesh->BoundingSphere.W, Plain.W * 1.4f);
}
