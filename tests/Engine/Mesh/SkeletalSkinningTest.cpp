// Skinning on the CPU: the output against a plain matrix-palette
// reference, shared vertices, the fresnel factors and the cases in which
// nothing is written.
#include <functional>
#include <vector>

#include "Level/LevelTestSupport.h"
#include "SkeletalPool.h"
#include "SkinningStream.h"

namespace
{

const FLOAT Untouched = 123.f;

class SkeletalSkinning : public LevelWorld
{
protected:
    static constexpr INT NumBones = 3;
    USkeletalMesh*             Mesh = nullptr;
    USkeletalMeshInstance*     Instance = nullptr;
    FSkeletalMeshTransientData Slot;
    INT                        Dummy = 0;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Mesh = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
        for (INT b = 0; b < NumBones; b++)
        {
            FMeshBone Bone = {};
            Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
            Mesh->RefSkeleton.AddItem(Bone);
            // Neither orthonormal nor the identity: any slip in the folding shows.
            Mesh->RefBasesInverse.AddItem(FCoords(FVector(1.f + b, -2.f, 0.5f), FVector(1.f, 0.1f * b, 0.f),
                                                  FVector(0.f, 0.9f, 0.2f), FVector(0.3f, 0.f, 1.1f)));
            Slot.SpaceBases.AddItem(FCoords(FVector(10.f * b, 3.f, -1.f), FVector(0.f, 1.f, 0.f), FVector(-1.f, 0.f, 0.2f * b),
                                            FVector(0.f, 0.f, 1.f)));
        }
        Instance = ConstructObject<USkeletalMeshInstance>(USkeletalMeshInstance::StaticClass(), UObject::GetTransientPackage());
        Instance->SetMesh(Mesh);
    }

    // Wedges 0 .. 4 over vertices 0, 1, 2, 1, 3: vertex 0 on one bone with
    // a stored weight of 0.5, vertex 1 (shared by wedges 1 and 3) on two,
    // vertex 2 on three, vertex 3 on bone 2 alone.
    FStaticLODModel& BuildModel()
    {
        FStaticLODModel& M = *new(&Mesh->LODModels(Mesh->LODModels.Add())) FStaticLODModel();
        const FVector Points[] = { { 1, 2, 3 }, { -4, 0, 2 }, { 0.5f, 7, -1 }, { 3, 3, 3 } };
        for (const FVector& P : Points)
            M.Points.AddItem(P);
        const WORD Vertices[] = { 0, 1, 2, 1, 3 };
        for (INT w = 0; w < 5; w++)
            M.Wedges.AddItem(FMeshWedge{ Vertices[w], { 0.1f * w, 1.f - 0.1f * w } });
        M.Faces.AddItem(FMeshFace{ { 0, 1, 2 }, 0 });
        M.Faces.AddItem(FMeshFace{ { 2, 3, 4 }, 0 });
        const FVertInfluence Influences[] = { { 0.5f, 0, 1 }, { 0.3f, 1, 0 }, { 0.7f, 1, 2 },
                                              { 0.2f, 2, 0 }, { 0.3f, 2, 1 }, { 0.5f, 2, 2 }, { 1.f, 3, 2 } };
        for (const FVertInfluence& I : Influences)
            M.Influences.AddItem(I);
        CreateSkinningStream(&M, Mesh);
        PatchSkinningStream_GCN(&M);
        return M;
    }

    static std::vector<FAnimMeshVertex> Buffer(INT Count)
    {
        return std::vector<FAnimMeshVertex>(Count, FAnimMeshVertex{ {}, {}, 0.f, 0.f, Untouched, Untouched });
    }

    // A coordinate system applied to a point: (XAxis . P + Origin.X, ...).
    static FVector Apply(const FCoords& C, const FVector& P, UBOOL bOrigin)
    {
        const FVector R((C.XAxis | P), (C.YAxis | P), (C.ZAxis | P));
        return bOrigin ? R + C.Origin : R;
    }

    // The reference: each influence's pose after its inverse reference
    // pose, weighted by the stored 16-bit weight over 65536; one influence
    // counts whole.
    void Reference(const FStaticLODModel& M, INT Vertex, FVector& Position, FVector& Normal)
    {
        const FMeshNorm Packed = M.SmoothVerts(Vertex).Normal;
        const FVector N((FLOAT)Packed.X - 511.f, (FLOAT)Packed.Y - 511.f, (FLOAT)Packed.Z - 511.f);
        std::vector<FVertInfluence> Mine;
        for (const FVertInfluence& I : M.Influences)
            if (I.VertIndex == Vertex)
                Mine.push_back(I);
        Position = Normal = FVector(0.f, 0.f, 0.f);
        for (const FVertInfluence& I : Mine)
        {
            const FLOAT W = Mine.size() == 1 ? 1.f : (FLOAT)appTrunc(I.Weight * 65535.f) / 65536.f;
            const FCoords& Pose = Slot.SpaceBases(I.BoneIndex);
            const FCoords& Ref = Mesh->RefBasesInverse(I.BoneIndex);
            Position += Apply(Pose, Apply(Ref, M.SmoothVerts(Vertex).Point, 1), 1) * W;
            Normal += Apply(Pose, Apply(Ref, N, 0), 0) * W;
        }
    }

    static void ExpectNear(const FVector& A, const FVector& B)
    {
        EXPECT_NEAR(A.X, B.X, 1e-3f * (1.f + Abs(B.X)));
        EXPECT_NEAR(A.Y, B.Y, 1e-3f * (1.f + Abs(B.Y)));
        EXPECT_NEAR(A.Z, B.Z, 1e-3f * (1.f + Abs(B.Z)));
    }
};

} // namespace

TEST_F(SkeletalSkinning, SkinnedVerticesMatchAMatrixPaletteReference)
{
    const FStaticLODModel& M = BuildModel();
    ASSERT_EQ(M.DupVertCount, 1);
    std::vector<FAnimMeshVertex> Out = Buffer(6);
    ComputeSkinVerts_GCN(Mesh, Instance, &Slot, Out.data(), 0, Dummy);
    for (INT w = 0; w < 5; w++)
    {
        SCOPED_TRACE(w);
        FVector Position, Normal;
        Reference(M, M.Wedges(w).iVertex, Position, Normal);
        ExpectNear(Out[w].Position, Position);
        ExpectNear(Out[w].Normal, Normal);
        EXPECT_EQ(Out[w].U, M.Wedges(w).TexUV.U);
        EXPECT_EQ(Out[w].V, M.Wedges(w).TexUV.V);
        EXPECT_EQ(Out[w].U2, Untouched);        // the plain variant leaves bytes 32-39 alone
        EXPECT_EQ(Out[w].V2, Untouched);
    }
    // The copy of the shared vertex is the stored result exactly, with its own U and V.
    EXPECT_EQ(Out[3].Position, Out[1].Position);
    EXPECT_EQ(Out[3].Normal, Out[1].Normal);
    EXPECT_NE(Out[3].U, Out[1].U);
    EXPECT_EQ(Out[5].Position, FVector(0.f, 0.f, 0.f));    // one vertex per wedge, no more

    // 40-byte records asked for by name are the same records.
    std::vector<FAnimMeshVertex> Again = Buffer(6);
    ComputeSkinVerts_GCN(Mesh, Instance, &Slot, Again.data(), 40, Dummy);
    EXPECT_EQ(Again[2].Position, Out[2].Position);
}

TEST_F(SkeletalSkinning, FresnelFactorsFaceTheViewerAndTheDirection)
{
    // Identity poses: the output is the model as it stands.
    for (INT b = 0; b < NumBones; b++)
        Slot.SpaceBases(b) = Mesh->RefBasesInverse(b) = GMath.UnitCoords;
    FStaticLODModel& M = BuildModel();
    // Vertex 0 faces +Z, vertex 2 faces -Z.
    M.SmoothVerts(0).Normal = PackSkinNormal(FVector(0.f, 0.f, 1.f));
    M.SmoothVerts(2).Normal = PackSkinNormal(FVector(0.f, 0.f, -1.f));
    Instance->ViewPosition = FVector(1.f, 2.f, 50.f);
    Instance->FresnelDirection = FVector(0.f, 0.f, 4.f);
    Instance->FresnelIntensity = 0.8f;

    std::vector<FAnimMeshVertex> Out = Buffer(5);
    ComputeSkinVertsWithFresnel_GCN(Mesh, Instance, &Slot, Out.data(), 0, Dummy);
    EXPECT_NEAR(Out[0].U2, 1.f, 1e-3f);         // straight at the viewer
    EXPECT_NEAR(Out[0].V2, 0.8f, 1e-3f);        // along the direction: (0.5 + 0.5) x intensity
    EXPECT_EQ(Out[2].U2, 0.f);                  // away from the viewer
    EXPECT_NEAR(Out[2].V2, 0.f, 1e-6f);
    EXPECT_EQ(Out[3].U2, Out[1].U2);            // the copy carries the stored factors
    EXPECT_EQ(Out[3].V2, Out[1].V2);
    FVector Position, Normal;
    Reference(M, 2, Position, Normal);
    ExpectNear(Out[2].Position, Position);
}

TEST_F(SkeletalSkinning, NothingIsWrittenWithoutADrawingStreamASlotOrRoom)
{
    FStaticLODModel& M = BuildModel();
    struct FCase
    {
        const char* What;
        std::function<void()> Break;
        INT Stride;
    };
    const FCase Cases[] = {
        { "stream still compiled", [&] { M.bStreamPatched = 0; }, 0 },
        { "level past the models", [&] { Instance->CurrentLODLevel = 1; }, 0 },
        { "stride smaller than a vertex", [] {}, 24 },
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        Case.Break();
        std::vector<FAnimMeshVertex> Out = Buffer(5);
        ComputeSkinVerts_GCN(Mesh, Instance, &Slot, Out.data(), Case.Stride, Dummy);
        EXPECT_EQ(Out[0].Position, FVector(0.f, 0.f, 0.f));
        M.bStreamPatched = 1;
        Instance->CurrentLODLevel = 0;
    }
    std::vector<FAnimMeshVertex> Out = Buffer(5);
    ComputeSkinVerts_GCN(Mesh, Instance, nullptr, Out.data(), 0, Dummy);
    EXPECT_EQ(Out[0].Position, FVector(0.f, 0.f, 0.f));
    // The plain variant needs 32 bytes, the fresnel one 40.
    ComputeSkinVertsWithFresnel_GCN(Mesh, Instance, &Slot, Out.data(), 32, Dummy);
    EXPECT_EQ(Out[0].Position, FVector(0.f, 0.f, 0.f));
    ComputeSkinVerts_GCN(Mesh, Instance, &Slot, Out.data(), 32, Dummy);
    EXPECT_NE(Out[0].Position, FVector(0.f, 0.f, 0.f));
}
