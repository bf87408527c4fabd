// Verlet actors with their simulation slots: the slot search and a full
// pool, the fixed sub-steps, a hanging chain, impulses across partial
// sub-steps and the release of the slot.
#include "Level/LevelTestSupport.h"
#include "VerletManager.h"

// A chain hanging from its pinned first element, one rope constraint per link.
class AVerletTestChain : public AVerlet
{
    DECLARE_CLASS(AVerletTestChain, AVerlet, 0, Engine)
    AVerletTestChain() {}
    void StaticConstructor() {}

    static inline INT Links = 4;
    static inline FLOAT LinkLength = 10.f;

    UBOOL Create() override
    {
        const UBOOL bHadSlot = muc_Interface != 0 && mauw_Interface.Num() != 0;
        if (bHadSlot)
            gVerletManager->mao_Interface[mauw_Interface(0) & 0xFFFF].Purge();
        const INT Count = Links + 1;
        mpv_Position.Empty();
        mpst_Mask.Empty();
        mpst_Constraint.Empty();
        for (INT i = 0; i < Count; i++)
            mpv_Position.AddItem(FVector(LinkLength * i, 0.f, 0.f));     // laid out flat, then falls
        mpst_Mask.AddZeroed(Count);
        mpst_Mask(0).Set(FVerletElementMask::muc_Static, 1);
        mpst_Constraint.AddZeroed(Count);
        for (INT i = 0; i < Links; i++)
        {
            FVerletConstraint& C = mpst_Constraint(i);
            C.muc_Index = (BYTE)(i + 1);
            C.muc_Type = 4;
            C.mf_Dist = LinkLength;
            C.mf_Weight = i == 0 ? 0.f : 0.5f;
        }
        muc_Element = (BYTE)Count;
        muc_Constraint = 1;
        muc_Iteration = 8;
        mf_Damping = 0.98f;
        mf_Frequency = 1.f / 30.f;
        Gravity = FVector(0.f, 0.f, -980.f);
        nbIter = 1;
        hitDamping = 1.f;
        m_aPositions.AddZeroed(Count - m_aPositions.Num());
        mb_Init = 1;
        return bHadSlot;
    }
};
IMPLEMENT_CLASS(AVerletTestChain)

namespace
{

class VerletSimulation : public LevelWorld
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        AVerletTestChain::StaticClass();
        delete gVerletManager;
        gVerletManager = nullptr;
        VerletInit();
        ASSERT_NE(gVerletManager, nullptr);
    }

    void TearDown() override
    {
        // Gone before the manager is replaced, so that no later collection purges a new slot.
        for (AVerletTestChain* Chain : Spawned)
            if (!Chain->bDeleteMe)
                Level->DestroyActor(Chain);
        for (UVerletInterface& Slot : gVerletManager->mao_Interface)
            Slot.Purge();
        LevelWorld::TearDown();
    }

    AVerletTestChain* SpawnChain()
    {
        AVerletTestChain* const Chain = Spawn<AVerletTestChain>(FVector(0.f, 0.f, 500.f));
        Spawned.push_back(Chain);
        return Chain;
    }

    std::vector<AVerletTestChain*> Spawned;
};

} // namespace

TEST_F(VerletSimulation, SlotsAreSearchedFromTheLastOneFound)
{
    gVerletManager->mao_Interface[0].muc_InterfaceType = UVerletInterface::TYPE_SoftBody;
    gVerletManager->mao_Interface[1].muc_InterfaceType = UVerletInterface::TYPE_SoftBody;
    AVerletTestChain* const Chain = SpawnChain();
    ASSERT_TRUE(Chain->mb_Init);
    EXPECT_EQ(Chain->mauw_Interface(0), 2);
    EXPECT_EQ(gVerletManager->muw_FirstFreeInterface, 2);
    EXPECT_EQ(Chain->muc_Interface, 1);
    ASSERT_NE(Chain->GetSoftBody(), nullptr);
    EXPECT_EQ(Chain->GetPrimitive(), Chain->GetSoftBody());
    EXPECT_EQ(Chain->GetSoftBody()->vertices.Num(), 5);
    EXPECT_TRUE(USoftBody::IsFixed(Chain->GetSoftBody()->vertices(0)));

    // Re-created after an edit: the same slot, a new body.
    Chain->PostEditChange();
    EXPECT_EQ(Chain->mauw_Interface(0), 2);
    EXPECT_EQ(gVerletManager->muw_FirstFreeInterface, 2);

    // A slot freed below the search start waits until the search wraps.
    gVerletManager->mao_Interface[0].Purge();
    AVerletTestChain* const Next = SpawnChain();
    EXPECT_EQ(Next->mauw_Interface(0), 3);
    gVerletManager->mao_Interface[0].muc_InterfaceType = UVerletInterface::TYPE_SoftBody;

    // Destroying frees the slot.
    Level->DestroyActor(Chain);
    EXPECT_EQ(gVerletManager->mao_Interface[2].muc_InterfaceType, UVerletInterface::TYPE_Free);
    EXPECT_EQ(gVerletManager->mao_Interface[2].m_SoftBody, nullptr);
}

TEST_F(VerletSimulation, WithEverySlotTakenAnActorStaysUnsimulated)
{
    for (UVerletInterface& Slot : gVerletManager->mao_Interface)
        Slot.muc_InterfaceType = UVerletInterface::TYPE_SoftBody;
    gVerletManager->muw_FirstFreeInterface = 77;
    EXPECT_EQ(gVerletManager->FindFreeInterface(), UVerletManager::NoInterface);

    AVerletTestChain* const Chain = SpawnChain();
    EXPECT_FALSE(Chain->mb_Init);
    EXPECT_EQ(Chain->muc_Interface, 0);
    EXPECT_EQ(Chain->GetSoftBody(), nullptr);
    EXPECT_EQ(gVerletManager->muw_FirstFreeInterface, 77);
    Chain->Process(0.1f);           // nothing to step, nothing written
    for (UVerletInterface& Slot : gVerletManager->mao_Interface)
        Slot.muc_InterfaceType = UVerletInterface::TYPE_Free;
}

TEST_F(VerletSimulation, FramesRunAsManyHalfPeriodSubStepsAsFitAndKeepTheRest)
{
    AVerletTestChain* const Chain = SpawnChain();
    Chain->Process(0.02f);
    EXPECT_NEAR(Chain->mf_Dt, 0.02f, 1e-6f);       // shorter than the period: no sub-step
    EXPECT_EQ(Chain->m_aPositions(4), Chain->mpv_Position(4));
    const FVector Untouched = Chain->mpv_Position(4);
    EXPECT_EQ(Untouched, FVector(40.f, 0.f, 0.f));

    Chain->Process(0.02f);                          // 40 ms: two sub-steps of 16.7 ms
    EXPECT_NEAR(Chain->mf_Dt, 0.04f - 2.f / 60.f, 1e-5f);
    EXPECT_LT(Chain->mpv_Position(4).Z, 0.f);
    EXPECT_FALSE(Chain->mb_PartialTick);
    EXPECT_EQ(Chain->m_aPositions(4), Chain->mpv_Position(4));

    Chain->mf_Dt = 0.f;
    Chain->Process(0.51f);                          // thirty sub-steps in one frame
    EXPECT_NEAR(Chain->mf_Dt, 0.01f, 1e-4f);
    EXPECT_FALSE(Chain->mb_PartialTick);

    // A period of zero from a map publishes but never steps.
    Chain->mf_Frequency = 0.f;
    const FVector Before = Chain->mpv_Position(4);
    Chain->Process(0.5f);
    EXPECT_EQ(Chain->mpv_Position(4), Before);
}

// A map's tiny period: one frame runs a bounded number of sub-steps and drops
// the time past them, and a period of 1e-30 overflows no conversion.
TEST_F(VerletSimulation, ATinyPeriodRunsABoundedNumberOfSubStepsAndDropsTheRest)
{
    for (const FLOAT Period : { 1e-7f, 1e-30f })
    {
        AVerletTestChain* const Chain = SpawnChain();
        Chain->mf_Frequency = Period;
        Chain->Process(1.f / 30.f);
        EXPECT_EQ(Chain->mf_Dt, 0.f) << Period;
        EXPECT_FALSE(Chain->mb_PartialTick) << Period;
        for (INT i = 0; i < Chain->mpv_Position.Num(); i++)
            EXPECT_TRUE(Chain->mpv_Position(i) == Chain->mpv_Position(i)) << Period << " element " << i;
    }
}

TEST_F(VerletSimulation, AHangingChainSettlesBelowItsPinWithLinksNearRestLength)
{
    AVerletTestChain* const Chain = SpawnChain();
    for (INT Frame = 0; Frame < 300; Frame++)
        Chain->Process(1.f / 30.f);
    EXPECT_EQ(Chain->mpv_Position(0), FVector(0.f, 0.f, 0.f));
    for (INT i = 0; i < 4; i++)
    {
        const FLOAT Link = (Chain->mpv_Position(i + 1) - Chain->mpv_Position(i)).Size();
        EXPECT_NEAR(Link, 10.f, 0.5f) << i;
    }
    EXPECT_LT(Chain->mpv_Position(4).Z, -35.f);
    EXPECT_NEAR(Chain->mpv_Position(4).X, 0.f, 5.f);
    const FBox Box = Chain->GetSoftBody()->GetCollisionBoundingBox(Chain);
    EXPECT_LT(Box.Min.Z, 500.f - 35.f);
}

TEST_F(VerletSimulation, AnImpulseActsOnEveryPartialSubStepUntilTheLast)
{
    AVerletTestChain* const Chain = SpawnChain();
    Chain->Gravity = FVector(0.f, 0.f, 0.f);
    USoftBody* const Body = Chain->GetSoftBody();
    Body->AddImpulse(4, FVector(0.f, 1.f, 0.f));
    const FVector Kick = Body->vertices(4).instForce;
    // Spread over the step, half the chain's period of 1/30: 1 / (1/60) = 60.
    EXPECT_NEAR(Kick.Y, 60.f, 1e-3f);

    // During a partial sub-step the impulse stays for the next one.
    Chain->mb_PartialTick = 1;
    Body->Tick(1.f / 60.f);
    EXPECT_EQ(Body->vertices(4).instForce, Kick);
    Chain->mb_PartialTick = 0;
    Body->Tick(1.f / 60.f);
    EXPECT_EQ(Body->vertices(4).instForce, FVector(0.f, 0.f, 0.f));
    EXPECT_GT(Body->vertices(4).pos.Y, 0.f);

    // Before the first step of a body built with a period of zero, the impulse
    // is spread over the shortest step, not divided by zero.
    Body->prevDT = 0.f;
    Body->AddImpulse(4, FVector(0.f, 1.f, 0.f));
    EXPECT_FLOAT_EQ(Body->vertices(4).instForce.Y, 1.f / USoftBody::MinStep);
    Body->vertices(4).instForce = FVector(0.f, 0.f, 0.f);

    // Out of range, nothing.
    Body->AddImpulse(5, FVector(0.f, 1.f, 0.f));
    Body->AddImpulse(-1, FVector(0.f, 1.f, 0.f));
    for (const FSBVertex& V : Body->vertices)
        EXPECT_EQ(V.instForce, FVector(0.f, 0.f, 0.f));
}

TEST_F(VerletSimulation, ActorsOutOfSightForFiveSecondsStopSimulating)
{
    AVerletTestChain* const Chain = SpawnChain();
    struct FCase { FLOAT SinceDrawn; UBOOL bSteps; };
    for (const FCase& C : { FCase{ 5.f, 0 }, FCase{ 4.9f, 1 } })
    {
        Chain->mf_Dt = 0.f;
        Level->GetLevelInfo()->TimeSeconds = 100.f;
        Chain->LastRenderTime = 100.f - C.SinceDrawn;
        Chain->Tick(0.02f, LEVELTICK_All);
        EXPECT_NEAR(Chain->mf_Dt, C.bSteps ? 0.02f : 0.f, 1e-6f) << C.SinceDrawn;
    }
}
