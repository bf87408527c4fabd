// Level of detail of skeletal drawing: the factor from distance and the
// field-of-view curve, the model chosen with its hysteresis, forced
// models and the impostor.
#include "Mesh/AnimPoseFixture.h"
#include "RecordingRender.h"
#include "SceneNode.h"

namespace
{

class SkeletalLod : public AnimPoseWorld
{
protected:
    FRecordingRenderTarget Target{ 800, 600 };
    FLevelSceneNode Node{ nullptr, &Target };

    void SetUp() override
    {
        AnimPoseWorld::SetUp();
        // The factor is the distance in hundreds of units.
        Mesh->LODStrength = 1.f;
        Mesh->m_fFOVModifier_FocaleMin = 0.f;
        Mesh->m_fFOVModifier_FocaleMax = 2.f;
        Mesh->m_fFOVModifier_ValueMin = 1.f;
        Mesh->m_fFOVModifier_ValueMax = 1.f;
    }

    void AddModels(std::initializer_list<FLOAT> DisplayFactors, FLOAT Hysteresis = 0.f)
    {
        for (const FLOAT Display : DisplayFactors)
        {
            FStaticLODModel& Model = Mesh->LODModels(Mesh->LODModels.AddZeroed(1));
            Model.DisplayFactor = Display;
            Model.LODHysteresis = Hysteresis;
        }
    }

    INT At(FLOAT Factor)
    {
        Node.ViewOrigin = Actor->Location + FVector(Factor * 100.f, 0.f, 0.f);
        return Instance->bUpdateCurrentLOD(&Node);
    }
};

} // namespace

TEST_F(SkeletalLod, TheFactorGrowsWithDistanceAlongTheFocalCurve)
{
    Node.ViewOrigin = Actor->Location + FVector(0.f, 300.f, 400.f);
    EXPECT_NEAR(Instance->fGetCurrentLODFactor(&Node), 5.f, 0.0001f);
    // Without a player the field of view counts as 1: the curve's value there.
    Mesh->m_fFOVModifier_ValueMax = 3.f;
    EXPECT_NEAR(Instance->fGetCurrentLODFactor(&Node), 5.f * 2.f, 0.0001f);
    // Equal focal ends: no slope to divide by, the value at the point.
    Mesh->m_fFOVModifier_FocaleMax = Mesh->m_fFOVModifier_FocaleMin;
    EXPECT_NEAR(Instance->fGetCurrentLODFactor(&Node), 5.f, 0.0001f);
    EXPECT_FLOAT_EQ(Instance->fGetCurrentLODFactor(nullptr), 1.f);
}

TEST_F(SkeletalLod, HysteresisHoldsACoarserModelBackButNotAFinerOne)
{
    AddModels({ 10.f, 30.f }, 0.2f);
    const INT Revision = Instance->SkinStream.Revision;
    const struct
    {
        FLOAT Factor;
        INT   Level;
    } Steps[] = { { 5.f, 0 }, { 11.f, 0 }, { 12.5f, 1 }, { 9.9f, 0 } };
    for (const auto& Step : Steps)
    {
        EXPECT_EQ(At(Step.Factor), 1);
        EXPECT_EQ(Instance->CurrentLODLevel, Step.Level) << Step.Factor;
        EXPECT_FLOAT_EQ(Instance->LastLodFactor, Step.Factor);
    }
    // Two switches, two new revisions of the skin stream.
    EXPECT_EQ(Instance->SkinStream.Revision, Revision + 2);
}

TEST_F(SkeletalLod, AForcedModelWinsAndAnyForcingStopsTheImpostor)
{
    AddModels({ 10.f, 30.f, 60.f });
    Mesh->bImpostorPresent = 1;
    EXPECT_EQ(At(50.f), 0);     // last model, within its display factor: the impostor
    EXPECT_EQ(Instance->CurrentLODLevel, 2);
    EXPECT_EQ(At(70.f), 1);     // past it: the mesh

    Instance->ForcedLodModel = 2;
    EXPECT_EQ(At(50.f), 1);
    EXPECT_EQ(Instance->CurrentLODLevel, 1);

    // Out of range: the choice stays automatic, but no impostor.
    Instance->ForcedLodModel = 5;
    EXPECT_EQ(At(50.f), 1);
    EXPECT_EQ(Instance->CurrentLODLevel, 2);
}

TEST_F(SkeletalLod, OneModelOrALevelOutOfRangeIsHandled)
{
    AddModels({ 10.f });
    Instance->CurrentLODLevel = 0;
    EXPECT_EQ(At(50.f), 1);
    EXPECT_EQ(Instance->CurrentLODLevel, 0);

    // A level left from a mesh with more models is replaced, not read.
    AddModels({ 30.f });
    Instance->CurrentLODLevel = 7;
    EXPECT_EQ(At(20.f), 1);
    EXPECT_EQ(Instance->CurrentLODLevel, 1);
}
