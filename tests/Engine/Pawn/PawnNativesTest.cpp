// The pawn's natives on its skeletal instance: a forced level of detail
// within the mesh's models, and the root-motion record made at begin play;
// a pawn without a mesh, or with a mesh of another kind, is left as it is.
#include <climits>

#include "PawnTestSupport.h"
#include "ScriptedMeshInstance.h"

namespace
{

class PawnNatives : public PawnMovement
{
protected:
    void SetUp() override
    {
        PawnMovement::SetUp();
        Pawn = Walker();
        Mesh = ConstructObject<USkeletalMesh>(USkeletalMesh::StaticClass(), UObject::GetTransientPackage());
        FMeshBone Bone = {};
        Bone.Name = FName("Hips", FNAME_Add);
        Bone.BonePos.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
        Mesh->RefSkeleton.AddItem(Bone);
        Mesh->LODModels.AddZeroed(3);
    }
    void TearDown() override
    {
        Pawn->Mesh = nullptr;
        PawnMovement::TearDown();
    }

    USkeletalMeshInstance* Skeletal()
    {
        return Cast<USkeletalMeshInstance>(Pawn->Mesh->MeshGetInstance(Pawn));
    }
    void ForceLOD(INT Level)
    {
        Call((APawn*)Pawn, &APawn::execForceLODModel, [&](FScriptAssembler& A) { A.IntConst(Level); });
    }
    void PostBeginPlay()
    {
        Call((APawn*)Pawn, &APawn::execPostBeginPlayInitCpp, [](FScriptAssembler&) {});
    }

    APawnTestWalker* Pawn = nullptr;
    USkeletalMesh*   Mesh = nullptr;
};

} // namespace

TEST_F(PawnNatives, ForceLODModelForcesTheNextLevelWithinTheMeshsModels)
{
    Pawn->Mesh = Mesh;
    // The forced model counts from 1 (0 lets the distance choose); three models.
    const struct { INT Asked; INT Forced; } Cases[] = {
        { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 3 }, { 100, 3 }, { INT_MAX, 3 }, { -1, 0 },
    };
    for (const auto& Case : Cases)
    {
        ForceLOD(Case.Asked);
        ASSERT_NE(Skeletal(), nullptr);
        EXPECT_EQ(Skeletal()->ForcedLodModel, Case.Forced) << Case.Asked;
    }
}

TEST_F(PawnNatives, ForceLODModelLeavesAPawnWithoutASkeletalMeshAlone)
{
    ForceLOD(1);
    EXPECT_EQ(Pawn->MeshInstance, nullptr) << "no mesh: no instance is made";

    FScriptedMeshInstance Script;
    Pawn->Mesh = NewScriptedMesh(&Script);
    ForceLOD(1);
    EXPECT_EQ(Pawn->Mesh->MeshGetInstance(Pawn)->GetUSkeletalMeshInstance(), nullptr);
}

TEST_F(PawnNatives, PostBeginPlayInitCppMakesTheRootMotionRecordOnce)
{
    PostBeginPlay();
    EXPECT_EQ(Pawn->MeshInstance, nullptr) << "no mesh: nothing to make";

    Pawn->Mesh = Mesh;
    ASSERT_EQ(Skeletal()->m_pstRootMotionInfos, nullptr);
    PostBeginPlay();
    skm_SRootMotionInfos* const Record = Skeletal()->m_pstRootMotionInfos;
    ASSERT_NE(Record, nullptr);
    ASSERT_EQ(Mesh->RefSkeleton.Num(), 2);
    EXPECT_EQ(Mesh->RefSkeleton(1).Name, skm_GetRootMotionBoneName());
    // A second begin play keeps the record and the bone.
    PostBeginPlay();
    EXPECT_EQ(Skeletal()->m_pstRootMotionInfos, Record);
    EXPECT_EQ(Mesh->RefSkeleton.Num(), 2);
}
