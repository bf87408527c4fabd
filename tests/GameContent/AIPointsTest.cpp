// The AI's points: a strategic point's editor sprite, a bridge point's path
// to its jump destination, and patrol and bypass chains closing over a
// destroyed point.
#include <gtest/gtest.h>

#include "GameContent.h"
#include "../Engine/Level/LevelTestSupport.h"
#include "MapCheckList.h"

namespace
{

// Places strategic, patrol and bypass points in a test level, sets their flags and links by hand,
// and checks what the engine's calls make of them. During a test GWarn points at Checks, so an
// error from addReachSpecs lands in Checks.Reports, with the actor concerned in Checks.On, and can
// be counted. The order matters: the base fixture sets up before GWarn is saved, and GWarn goes
// back before the base tears down.
class AIPointsTest : public LevelWorld
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        AStrategicPoint::StaticClass();
        APatrolPoint::StaticClass();
        ABypassPoint::StaticClass();
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        SavedWarn = GWarn;
        GWarn = &Checks;
    }

    void TearDown() override
    {
        // Checks is a member, so without this GWarn would point at a destroyed object once the
        // fixture is gone.
        GWarn = SavedWarn;
        LevelWorld::TearDown();
    }

    AStrategicPoint* Point(FVector At = FVector(0.f, 0.f, 0.f)) { return Spawn<AStrategicPoint>(At); }

    FMapCheckList Checks;
    FFeedbackContext* SavedWarn = nullptr;
};

TEST_F(AIPointsTest, TheSpriteFollowsTheFlags)
{
    AStrategicPoint* const P = Point();
    AStrategicPoint* const Target = Point();
    // Jump is no flag of the point: it stands for JumpTargetPoint being set. Cover with ambush has
    // a sprite of its own, S_NavAC, but cover with a jump target falls to S_NavM, as three flags
    // together do.
    const struct { UBOOL Cover, Flight, Ambush, Jump; const char* Sprite; } Cases[] = {
        { 0, 0, 0, 0, "Engine.S_NavP" },
        { 1, 0, 0, 0, "GameContent.S_NavC" },
        { 0, 1, 0, 0, "GameContent.S_NavF" },
        { 0, 0, 1, 0, "GameContent.S_NavA" },
        { 0, 0, 0, 1, "GameContent.S_NavI" },
        { 1, 1, 0, 0, "GameContent.S_NavFC" },
        { 1, 0, 1, 0, "GameContent.S_NavAC" },
        { 0, 1, 1, 0, "GameContent.S_NavFA" },
        { 1, 0, 0, 1, "GameContent.S_NavM" },
        { 0, 0, 1, 1, "GameContent.S_NavM" },
        { 1, 1, 1, 0, "GameContent.S_NavM" },
        { 1, 1, 1, 1, "GameContent.S_NavM" },
    };
    for (const auto& C : Cases)
    {
        P->bCoverPoint = C.Cover;
        P->bFlightPoint = C.Flight;
        P->bAmbushPoint = C.Ambush;
        P->JumpTargetPoint = C.Jump ? Target : nullptr;
        EXPECT_STREQ(P->SpriteName(), C.Sprite) << C.Cover << C.Flight << C.Ambush << C.Jump;
    }
}

TEST_F(AIPointsTest, TheSpriteIsTheTextureOfThatNameOrNone)
{
    UObject* const Package = AStrategicPoint::StaticClass()->GetOuter();
    UTexture* const Cover = ConstructObject<UTexture>(UTexture::StaticClass(), Package, FName("S_NavC"));
    // A mesh takes the ambush sprite's name, so a lookup by name alone would hand back an object
    // of the wrong class.
    ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), Package, FName("S_NavA"));
    AStrategicPoint* const P = Point();
    P->bCoverPoint = 1;
    P->PostEditChange();
    EXPECT_EQ(P->Texture, Cover);

    // With no flag set the sprite's name finds nothing, and the texture from the step before must
    // go, not linger.
    P->bCoverPoint = 0;
    P->PostEditChange();            // "Engine.S_NavP" is not loaded
    EXPECT_EQ(P->Texture, nullptr);

    P->bAmbushPoint = 1;
    P->PostEditChange();            // an object of that name that is no texture
    EXPECT_EQ(P->Texture, nullptr);
}

TEST_F(AIPointsTest, ABridgeLinksToItsJumpDestinationOnlyWhenTheyAgree)
{
    AStrategicPoint* const From = Point(FVector(0.f, 0.f, 0.f));
    // 300 and 400 make a distance of 500, and the half unit of height lifts it just above, so
    // rounding up would show as 501.
    AStrategicPoint* const To = Point(FVector(300.f, 400.f, 0.5f));
    From->bBridgePoint = To->bBridgePoint = 1;
    From->JumpTargetPoint = To;
    From->ForcedPaths[0] = FName("SomewhereElse");
    From->addReachSpecs(nullptr, 0);
    EXPECT_EQ(From->PathList.Num(), 0);
    ASSERT_EQ(Checks.Reports.size(), 1u);
    EXPECT_EQ(Checks.Reports[0].first, 0);
    EXPECT_EQ(Checks.Reports[0].second, "No jump destination point linked!");
    EXPECT_EQ(Checks.On[0], From);

    // A destination that is no bridge, or none at all, is the same error.
    From->ForcedPaths[0] = To->GetFName();
    // Reports is not cleared between calls, so the counts add up: one for the wrong name above,
    // one for the target without its bridge flag and one for the null target make 3.
    To->bBridgePoint = 0;
    From->addReachSpecs(nullptr, 0);
    From->JumpTargetPoint = nullptr;
    From->addReachSpecs(nullptr, 0);
    EXPECT_EQ(Checks.Reports.size(), 3u);
    EXPECT_EQ(From->PathList.Num(), 0);

    To->bBridgePoint = 1;
    From->JumpTargetPoint = To;
    From->addReachSpecs(nullptr, 0);
    EXPECT_EQ(Checks.Reports.size(), 3u);
    ASSERT_EQ(From->PathList.Num(), 1);
    UReachSpec* const Jump = From->PathList(0);
    EXPECT_EQ(Jump->Start, From);
    EXPECT_EQ(Jump->End, To);
    EXPECT_EQ(Jump->CollisionRadius, 35);
    EXPECT_EQ(Jump->CollisionHeight, 95);
    EXPECT_EQ(Jump->reachFlags, 32);
    EXPECT_EQ(Jump->Distance, 500);         // 500.00025, truncated
    EXPECT_EQ(Jump->GetOuter(), Level->GetOuter());

    // A point that is no bridge gets no extra path and no error.
    To->addReachSpecs(nullptr, 0);
    To->bBridgePoint = 0;
    To->addReachSpecs(nullptr, 0);
    EXPECT_EQ(To->PathList.Num(), 0);
}

TEST_F(AIPointsTest, DestroyingAPointClosesItsChain)
{
    APatrolPoint* const A = Spawn<APatrolPoint>();
    APatrolPoint* const B = Spawn<APatrolPoint>();
    APatrolPoint* const C = Spawn<APatrolPoint>();
    A->NextPatrolPoint = B;
    B->NextPatrolPoint = C;
    Level->DestroyActor(B);
    EXPECT_EQ(A->NextPatrolPoint, C);
    Level->DestroyActor(C);             // the last one: its predecessor points to nothing
    EXPECT_EQ(A->NextPatrolPoint, nullptr);

    ABypassPoint* const X = Spawn<ABypassPoint>();
    ABypassPoint* const Y = Spawn<ABypassPoint>();
    ABypassPoint* const Z = Spawn<ABypassPoint>();
    X->NextBypassPoint = Y;
    Y->NextBypassPoint = Z;
    Z->NextBypassPoint = X;             // a loop closes round the gap too
    // X takes over Y's link to Z. Z's link named X, not Y, so it stays as it was.
    Level->DestroyActor(Y);
    EXPECT_EQ(X->NextBypassPoint, Z);
    EXPECT_EQ(Z->NextBypassPoint, X);
}

} // namespace
