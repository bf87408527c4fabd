// Ladders, spiders and hovering: climbing up, down and sideways, the exit
// over the top and off the bottom, a spider's search for a surface, its
// rest above its base and its split steps, and the hover spring with its
// wall and water rules and the noise ring every hoverer shares.
#include "PawnTestSupport.h"

namespace
{

// The pawn model, also remembering where each floor check after a move started.
class FFloorCheckModel : public FPawnModel
{
public:
    std::vector<FLOAT> FloorCheckX;
    UBOOL LineCheck(FCheckResult& Hit, AActor* Owner, const FVector& End, const FVector& Start, const FVector& Extent,
                    DWORD ExtraNodeFlags, DWORD TraceFlags) override
    {
        if ((TraceFlags & 0xFF) == 0xDF && !Extent.IsZero() && End.Z < Start.Z && End.X == Start.X)
            FloorCheckX.push_back(Start.X);
        return FPawnModel::LineCheck(Hit, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
    }
};

} // namespace

class PawnClimbing : public PawnMoves
{
protected:
    void SetUp() override
    {
        PawnMoves::SetUp();
        Pawn = Walker(FVector(0.f, 0.f, 500.f));
        Pawn->LadderSpeed = 200.f;
        Pawn->AirSpeed = 600.f;
        Info->GetDefaultPhysicsVolume()->FluidFriction = 0.f;
    }

    // A ladder volume from Z 300 to 700 around the pawn, facing +X and climbing +Z.
    ALadderVolume* Ladder()
    {
        ALadderVolume* const L = Spawn<ALadderVolume>(FVector(0.f, 0.f, 500.f), 200.f, 200.f);
        L->Priority = 1;
        L->LookDir = FVector(1.f, 0.f, 0.f);
        L->ClimbDir = FVector(0.f, 0.f, 1.f);
        L->bNoPhysicalLadder = 1;
        Collide(L, 0);
        // The pawn touches it, as one that walked in.
        L->Touching.AddItem(Pawn);
        Pawn->Touching.AddItem(L);
        Pawn->setPhysics(PHYS_Ladder);
        Pawn->PhysicsVolume = L;
        Pawn->OnLadder = L;
        return L;
    }

    APawnTestWalker* Pawn = nullptr;
};

TEST_F(PawnClimbing, AClimberMovesAlongItsLadderAsItsInputAsks)
{
    struct { FVector Accel; UBOOL bStrafe; FVector Moved; } Cases[] = {
        // Pushing into the ladder climbs up, pulling away climbs down.
        { FVector(1.f, 0.f, 0.f), 0, FVector(0.f, 0.f, 20.f) },
        { FVector(-1.f, 0.f, 0.f), 0, FVector(0.f, 0.f, -20.f) },
        // Without input the climber hangs still.
        { FVector(0.f, 0.f, 0.f), 0, FVector(0.f, 0.f, 0.f) },
        // Exactly sideways input only strafes; a slanted one climbs and strafes its share.
        { FVector(0.f, 1.f, 0.f), 1, FVector(0.f, 20.f, 0.f) },
        { FVector(0.f, 1.f, 1.f), 1, FVector(0.f, 20.f * 0.70710678f, 20.f) },
        // Strafing not allowed: sideways input does not climb up and takes the climber down.
        { FVector(0.f, 1.f, 0.f), 0, FVector(0.f, 0.f, -20.f) },
    };
    for (const auto& Case : Cases)
    {
        ALadderVolume* const L = Ladder();
        L->bAllowLadderStrafing = Case.bStrafe;
        Pawn->Acceleration = Case.Accel * 1000.f;
        const FVector Start = Pawn->Location;
        Pawn->physLadder(0.1f, 0);
        const FVector Moved = Pawn->Location - Start;
        EXPECT_NEAR(Moved.X, Case.Moved.X, 0.01f) << Case.Accel.Y << " " << Case.Accel.Z;
        EXPECT_NEAR(Moved.Y, Case.Moved.Y, 0.01f) << Case.Accel.Y << " " << Case.Accel.Z;
        EXPECT_NEAR(Moved.Z, Case.Moved.Z, 0.01f) << Case.Accel.Y << " " << Case.Accel.Z;
        EXPECT_EQ(Pawn->Physics, PHYS_Ladder);
        Level->FarMoveActor(Pawn, Start, 0, 1);
    }
}

TEST_F(PawnClimbing, OnAPhysicalLadderTheClimberKeepsToItsWall)
{
    // The wall 10 units ahead; at 400 a second the pawn reaches it in a quarter of the step.
    Floor(FVector(30.f, -300.f, 0.f), FVector(100.f, 300.f, 1000.f));
    // Going up: to the wall first, the rest of the time climbing. Going down:
    // the climb, then the probe below finds room and the pawn steps to the wall.
    struct { FLOAT AccelX; FVector Moved; } Cases[] = { { 1.f, FVector(10.f, 0.f, 15.f) },
                                                        { -1.f, FVector(10.f, 0.f, -20.f) } };
    for (const auto& Case : Cases)
    {
        Ladder()->bNoPhysicalLadder = 0;
        Pawn->Acceleration = FVector(Case.AccelX * 1000.f, 0.f, 0.f);
        const FVector Start = Pawn->Location;
        Pawn->physLadder(0.1f, 0);
        const FVector Moved = Pawn->Location - Start;
        // The sweep stops a fraction of a unit short of the wall.
        EXPECT_NEAR(Moved.X, Case.Moved.X, 0.25f) << Case.AccelX;
        EXPECT_NEAR(Moved.Z, Case.Moved.Z, 0.25f) << Case.AccelX;
        EXPECT_EQ(Pawn->Physics, PHYS_Ladder);
        Level->FarMoveActor(Pawn, Start, 0, 1);
    }
}

TEST_F(PawnClimbing, LeavingALadderAtTheTopStepsOntoItsLedgeAndAtTheBottomFalls)
{
    ALadderVolume* const L = Ladder();
    // Over the top: three units along the ladder's facing, the climb move taken back.
    const FVector Top(0.f, 0.f, 695.f);
    Level->FarMoveActor(Pawn, Top, 0, 1);
    Pawn->PhysicsVolume = L;
    Pawn->Acceleration = FVector(1000.f, 0.f, 0.f);
    Pawn->physLadder(0.1f, 0);
    EXPECT_NEAR(Pawn->Location.X, 3.f, 0.01f);
    EXPECT_NEAR(Pawn->Location.Z, Top.Z, 0.01f);
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);
    EXPECT_EQ(Pawn->Velocity, FVector(0.f, 0.f, 0.f));

    // Out at the bottom, moving with gravity.
    Ladder();
    Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 305.f), 0, 1);
    Pawn->PhysicsVolume = L;
    Pawn->Acceleration = FVector(-1000.f, 0.f, 0.f);
    Pawn->physLadder(0.1f, 0);
    EXPECT_EQ(Pawn->Physics, PHYS_Falling);
}

TEST_F(PawnClimbing, AClimberWithoutAControllerFalls)
{
    Ladder();
    Pawn->Controller = nullptr;
    Pawn->physLadder(0.1f, 0);
    EXPECT_EQ(Pawn->Physics, PHYS_Falling);
}

TEST_F(PawnClimbing, ASpiderWithoutAFloorProbesDownThenSidewaysThenUp)
{
    const std::vector<FVector> Order = { FVector(0.f, 0.f, -1.f), FVector(0.f, -1.f, 0.f), FVector(0.f, 1.f, 0.f),
                                         FVector(-1.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f) };
    // In the open: all six probes, then a fall for the rest of the step.
    Pawn->setPhysics(PHYS_Spider);
    Pawn->Floor = FVector(0.f, 0.f, 0.f);
    Model->SurfaceProbes.clear();
    Pawn->physSpider(0.1f, 0);
    EXPECT_EQ(Model->SurfaceProbes, Order);
    EXPECT_EQ(Pawn->Physics, PHYS_Falling);
    ASSERT_EQ(APawnTestWalker::Falls.size(), 1u);
    EXPECT_FLOAT_EQ(APawnTestWalker::Falls[0].DeltaTime, 0.1f);

    // A wall 10 units toward -Y is found by the second probe and based on.
    Floor(FVector(-100.f, -200.f, 400.f), FVector(100.f, -30.f, 600.f));
    Pawn->setPhysics(PHYS_Spider);
    Pawn->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 0);
    Pawn->Floor = FVector(0.f, 0.f, 0.f);
    Model->SurfaceProbes.clear();
    EXPECT_EQ(Pawn->findNewFloor(Pawn->Location, 0.1f, 0.1f, 0), 1);
    EXPECT_EQ(Model->SurfaceProbes, std::vector<FVector>(Order.begin(), Order.begin() + 2));
    EXPECT_NE(Pawn->Base, nullptr);
    EXPECT_EQ(Pawn->Physics, PHYS_Spider);
}

TEST_F(PawnClimbing, AStillSpiderRestingOnItsBaseIsLeftAlone)
{
    for (const FLOAT Gap : { 2.4f, 2.5f })
    {
        Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 40.f + Gap), 0, 1);
        Pawn->setPhysics(PHYS_Spider);
        Pawn->SetBase(Info, FVector(0.f, 0.f, 1.f), 0);
        Pawn->Floor = FVector(0.f, 0.f, 1.f);
        Pawn->Velocity = Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
        Pawn->physSpider(0.1f, 0);
        if (Gap < 2.45f)
            EXPECT_FLOAT_EQ(Pawn->Location.Z, 40.f + Gap);
        else
            EXPECT_LT(Pawn->Location.Z, 40.f + Gap - 0.01f) << "the floor check snaps it down";
        EXPECT_EQ(Pawn->Physics, PHYS_Spider);
    }
}

TEST_F(PawnClimbing, ASpiderRunningIntoATallWallTurnsOntoItAndClimbs)
{
    Floor(FVector(30.f, -500.f, 0.f), FVector(200.f, 500.f, 1000.f));
    Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 40.3f), 0, 1);
    Pawn->setPhysics(PHYS_Spider);
    Pawn->SetBase(Info, FVector(0.f, 0.f, 1.f), 0);
    Pawn->Floor = FVector(0.f, 0.f, 1.f);
    Pawn->Velocity = FVector(400.f, 0.f, 0.f);
    Pawn->Acceleration = FVector(2048.f, 0.f, 0.f);
    Pawn->physSpider(0.1f, 0);
    // The move into the wall is carried over into the wall's frame: upward.
    EXPECT_NEAR(Pawn->Floor.X, -1.f, 0.001f);
    EXPECT_NEAR(Pawn->Floor.Z, 0.f, 0.001f);
    EXPECT_GT(Pawn->Location.Z, 40.3f + 35.f);
    EXPECT_LE(Pawn->Location.X, 10.01f);
    EXPECT_EQ(Pawn->Physics, PHYS_Spider);
}

TEST_F(PawnClimbing, TheHoverSpringPushesUpBelowItsRestLengthPullsDownAboveAndDamps)
{
    struct { FLOAT Len; FVector Vel; FLOAT ForceZ; FLOAT HTerm; } Cases[] = {
        { 72.f, FVector(0.f, 0.f, 0.f), 0.f, 0.f },
        { 50.f, FVector(0.f, 0.f, 0.f), 88.f, -44.f },
        // Stretched past 20 times its rest length it pulls as at 20 times.
        { 2000.f, FVector(0.f, 0.f, 0.f), -5472.f, 2736.f },
        { 72.f, FVector(0.f, 0.f, -100.f), 8.f, 0.f },
    };
    for (const auto& Case : Cases)
    {
        FVector Force(1.f, 1.f, 1.f);
        FLOAT HTerm = 123.f;
        OneWaySpring(Force, Case.Len, 20.f, Case.Vel, 72.f, HTerm);
        EXPECT_NEAR(Force.Z, Case.ForceZ, 0.001f) << Case.Len;
        EXPECT_EQ(Force.X, 0.f);
        EXPECT_NEAR(HTerm, Case.HTerm, 0.001f) << Case.Len;
    }
    // No length: no force, and the height term is left as it was.
    FVector Force(1.f, 1.f, 1.f);
    FLOAT HTerm = 123.f;
    OneWaySpring(Force, 0.f, 20.f, FVector(0.f, 0.f, 5.f), 72.f, HTerm);
    EXPECT_EQ(Force, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(HTerm, 123.f);
}

TEST_F(PawnClimbing, AHovererIsHeldUpOnlyByFloorLikeSurfaces)
{
    Info->GetDefaultPhysicsVolume()->Gravity = FVector(0.f, 0.f, 0.f);
    // Normal Z cubed 0.216 holds the pawn up; 0.146 only pushes it away.
    for (const FLOAT NormalZ : { 0.6f, 0.527f })
    {
        Model->TopNormal = FVector(appSqrt(1.f - NormalZ * NormalZ), 0.f, NormalZ);
        Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 50.f), 0, 1);
        Pawn->setPhysics(PHYS_Hovering);
        Pawn->Velocity = Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
        Pawn->physHovering(0.05f, 0);
        const FVector Push = Model->TopNormal * (0.05f * 5.f);
        EXPECT_NEAR(Pawn->Velocity.X, Push.X, 0.001f) << NormalZ;
        if (NormalZ > 0.59f)
            EXPECT_GT(Pawn->Velocity.Z, 10.f);
        else
            EXPECT_NEAR(Pawn->Velocity.Z, Push.Z, 0.001f);
    }
}

TEST_F(PawnClimbing, AHovererInWaterAsBuoyantAsItIsHeavyFeelsNoGravity)
{
    APhysicsVolume* const Water = Spawn<APhysicsVolume>(FVector(0.f, 0.f, 500.f), 1500.f, 300.f);
    Water->bWaterVolume = 1;
    Water->Priority = 1;
    Water->Gravity = FVector(0.f, 0.f, -950.f);
    Collide(Water, 0);
    Pawn->Mass = 100.f;
    for (const FLOAT Buoyancy : { 100.f, 0.f })
    {
        Pawn->setPhysics(PHYS_Hovering);
        Pawn->PhysicsVolume = Water;
        Pawn->Buoyancy = Buoyancy;
        Pawn->Velocity = Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
        Pawn->physHovering(0.1f, 0);
        if (Buoyancy > 0.f)
            EXPECT_EQ(Pawn->Velocity, FVector(0.f, 0.f, 0.f));
        else
            EXPECT_NEAR(Pawn->Velocity.Z, -950.f * 0.5f * 0.1f, 0.01f);
        Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 500.f), 0, 1);
    }
}

TEST_F(PawnClimbing, AHovererOutsideTheWorldWaitsIfAPlayerAndIsDestroyedOtherwise)
{
    for (const UBOOL bPlayer : { 1, 0 })
    {
        APawnTestWalker* const P = Walker(FVector(200.f * bPlayer, 0.f, 500.f));
        P->setPhysics(PHYS_Hovering);
        P->Controller->bIsPlayer = bPlayer;
        P->Region.ZoneNumber = 0;
        P->physHovering(0.1f, 0);
        EXPECT_EQ(P->bDeleteMe != 0, !bPlayer) << bPlayer;
    }
}

TEST_F(PawnClimbing, AFastSpiderSplitsItsStepAndChecksItsFloorAfterEachPiece)
{
    FFloorCheckModel* const Checks = new FFloorCheckModel;
    Checks->Solids = Model->Solids;
    Checks->Zones = Model->Zones;
    delete Level->ModelChecks;
    Level->ModelChecks = Model = Checks;
    // 400 a second over 0.2 s is more than its radius: halves while over
    // 0.05 s are left, never below 0.05 s. 50 a second moves in one piece.
    struct { FLOAT Speed; std::vector<FLOAT> Steps; } Cases[] = {
        { 400.f, { 40.f, 20.f, 20.f } },
        { 50.f, { 10.f } },
    };
    for (const auto& Case : Cases)
    {
        Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 40.3f), 0, 1);
        Pawn->setPhysics(PHYS_Spider);
        Pawn->SetBase(Info, FVector(0.f, 0.f, 1.f), 0);
        Pawn->Floor = FVector(0.f, 0.f, 1.f);
        Pawn->GroundSpeed = Case.Speed;
        Pawn->Velocity = FVector(Case.Speed, 0.f, 0.f);
        Pawn->Acceleration = FVector(2048.f, 0.f, 0.f);
        Checks->FloorCheckX.clear();
        Pawn->physSpider(0.2f, 0);
        ASSERT_EQ(Checks->FloorCheckX.size(), Case.Steps.size()) << Case.Speed;
        FLOAT X = 0.f;
        for (size_t i = 0; i < Case.Steps.size(); i++)
        {
            EXPECT_NEAR(Checks->FloorCheckX[i] - X, Case.Steps[i], 0.01f) << Case.Speed << " piece " << i;
            X = Checks->FloorCheckX[i];
        }
        EXPECT_EQ(Pawn->Physics, PHYS_Spider);
    }
}

TEST_F(PawnClimbing, EveryHovererSharesOneRingOfThirtyNoiseSamples)
{
    Info->GetDefaultPhysicsVolume()->Gravity = FVector(0.f, 0.f, 0.f);
    APawnTestWalker* const Other = Walker(FVector(500.f, 0.f, 500.f));
    Other->setPhysics(PHYS_Hovering);
    // The hover height is 1.8 times the half-height times (0.9 + the ring's
    // mean); below it the spring pushes up by 4 per unit short of it. The
    // other hoverer's steps fill the ring before the pawn's one step.
    const auto VelocityAfter = [&](INT OtherSteps) {
        appRandInit(1234);
        for (INT i = 0; i < OtherSteps; i++)
            Other->physHovering(0.01f, 0);
        Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 50.f), 0, 1);
        Pawn->setPhysics(PHYS_Hovering);
        Pawn->Velocity = Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
        Pawn->physHovering(0.05f, 0);
        return Pawn->Velocity.Z;
    };
    const FLOAT After30 = VelocityAfter(30), After31 = VelocityAfter(31);
    // One more step of the other hoverer swaps the ring's oldest sample, the
    // second draw, for the thirty-second.
    appRandInit(1234);
    std::vector<FLOAT> Draws;
    for (INT i = 0; i < 32; i++)
        Draws.push_back(appFrand() * 0.1f);
    const FLOAT MeanChange = (Draws[31] - Draws[1]) / 30.f;
    ASSERT_GT(Abs(MeanChange), 0.0005f) << "pick a seed whose draws differ";
    EXPECT_NEAR(After31 - After30, 4.f * 1.8f * Pawn->CollisionHeight * MeanChange, 0.002f);
}
