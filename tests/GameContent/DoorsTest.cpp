// Game movers and doors: the key pairs' easing, the shortest turn, a step of
// no time, the doors' markers and their radius for single and double doors,
// the marker slots, and the equilibrium volume's centre.
#include <gtest/gtest.h>
#include <cmath>

#include "GameContent.h"
#include "../Engine/Level/LevelTestSupport.h"

namespace
{

// Drives movers through physMovingBrush by hand, and has doors create their pairs of navigation
// markers, comparing the results with figures worked out beforehand. Mover and Door build actors
// in a known state, Scout supplies the actor that AddMyMarker requires, and MarkersInLevel counts
// what was really created, whichever door holds it. The last test feeds small polygon lists to an
// equilibrium volume and checks the centre it finds.
class DoorsTest : public LevelWorld
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        ADoorSliding::StaticClass();
        ADoorSwinging::StaticClass();
        ADoorTrap::StaticClass();
        AEquilibriumVolume::StaticClass();
        AAutoDoor::StaticClass();
    }

    // A mover at rest on key 0 at height 500, key 1 200 units above; it starts toward key 1.
    AGameMover* Mover(BYTE PairType, BYTE Glide = 0)
    {
        AGameMover* const M = Spawn<AGameMover>(FVector(0.f, 0.f, 500.f));
        M->bIsAMover = 1;
        // The key positions are offsets from BasePos, so key 1 lies at height 500 + 200 = 700.
        // OldPos and OldRot are where the move starts from.
        M->BasePos = M->OldPos = M->Location;
        M->BaseRot = M->OldRot = FRotator(0, 0, 0);
        M->KeyPos[1] = FVector(0.f, 0.f, 200.f);
        M->Physics = PHYS_MovingBrush;
        M->KeyNum = 1;
        M->PhysAlpha = 0.f;
        // At a rate of 1 the step passed to physMovingBrush equals the share of the move it
        // covers: a step of 0.5 brings PhysAlpha from 0 to 0.5.
        M->PhysRate = 1.f;
        M->bInterpolating = 1;
        M->KeyPairMoveType = PairType;
        M->MoverGlideType = Glide;
        return M;
    }

    // An automatic door whose primitive's box is 200 x 40 units, 120 high.
    template<class T> T* Door(FVector At, const char* Label = nullptr)
    {
        T* const D = Spawn<T>(At);
        D->bAutoDoor = 1;
        D->CollisionHeight = 60.f;
        D->StaticMesh = NewObject<UStaticMesh>();
        D->StaticMesh->BoundingBox = FBox(FVector(-100.f, -20.f, 0.f), FVector(100.f, 20.f, 120.f));
        // Without a label the door keeps its default link label and stands as a single door.
        if (Label)
            D->DoubleDoorLinkLabel = FName(Label);
        return D;
    }

    AScout* Scout()
    {
        return Spawn<AScout>(FVector(0.f, 0.f, 1000.f), 17.f, 39.f);
    }

    INT MarkersInLevel() const
    {
        INT Count = 0;
        // The list can hold empty entries and actors already marked for deletion; neither counts,
        // and the null test has to come before the others.
        for (INT i = 0; i < Level->Actors.Num(); i++)
            Count += Level->Actors(i) && !Level->Actors(i)->bDeleteMe && Level->Actors(i)->IsA(AAutoDoor::StaticClass());
        return Count;
    }

    // Keeps the low 16 bits and reads them as signed, so a full turn of 65536 drops out: 64536
    // becomes -1000.
    static INT Unwound(INT Yaw) { return (INT)(SWORD)(WORD)Yaw; }
};

TEST_F(DoorsTest, KeyPairsEaseInAndOut)
{
    // Covered is the share of the 200 units travelled at half time: pair type 1 starts slowly and
    // reaches about 558.6, type 2 starts fast and reaches about 641.4. A glide is at its midpoint
    // here, where it agrees with plain motion.
    const struct { BYTE Pair; BYTE Glide; FLOAT Covered; } Cases[] = {
        { 1, 0, (FLOAT)(1.f - std::cos(0.25f * PI)) },   // about 29 % at half time
        { 2, 0, (FLOAT)std::sin(0.25f * PI) },     // about 71 %
        { 0, 1, 0.5f },                         // the mover's glide
        { 0, 0, 0.5f },
        { 3, 0, 0.5f },                         // an unknown pair type is plain
    };
    for (const auto& C : Cases)
    {
        AGameMover* const M = Mover(C.Pair, C.Glide);
        M->physMovingBrush(0.5f);
        EXPECT_NEAR(M->Location.Z - 500.f, 200.f * C.Covered, 1e-2f) << (int)C.Pair << " " << (int)C.Glide;
        // The easing bends the position, not the clock: PhysAlpha still advances evenly.
        EXPECT_FLOAT_EQ(M->PhysAlpha, 0.5f);
        // Arrival lands exactly on the key whatever the curve.
        M->physMovingBrush(1.f);
        // The two steps add up to 1.5, past the end of the move, yet the mover must stop on the
        // key and not beyond it.
        EXPECT_NEAR(M->Location.Z, 700.f, 1e-3f);
        EXPECT_FALSE(M->bInterpolating);
    }
}

TEST_F(DoorsTest, ShortestRotationTurnsTheShortWay)
{
    const struct { UBOOL bShortest; FLOAT Time; INT Yaw; INT Tolerance; } Cases[] = {
        { 1, 1.f, -1000, 2 },
        { 1, 0.5f, -500, 2 },
        { 0, 0.5f, (65536 - 1000) / 2, 1 },   // per component: almost a whole turn
    };
    for (const auto& C : Cases)
    {
        AGameMover* const M = Mover(1);
        M->KeyPos[1] = FVector(0.f, 0.f, 0.f);
        M->KeyRot[1] = FRotator(0, 65536 - 1000, 0);
        // Replaces the pair type given to Mover with plain motion, so that half the time means
        // half the angle.
        M->KeyPairMoveType = 0;
        M->bUseShortestRotation = C.bShortest;
        M->physMovingBrush(C.Time);
        // -1000 and 64536 are the same heading, so the short turn is compared unwound, whichever
        // form is stored.
        const INT Yaw = C.bShortest ? Unwound(M->Rotation.Yaw) : M->Rotation.Yaw;
        EXPECT_NEAR(Yaw, C.Yaw, C.Tolerance) << C.bShortest << " " << C.Time;
    }
}

TEST_F(DoorsTest, AStepOfNoTimeLeavesTheVelocity)
{
    // A velocity worked out as distance over time would divide by zero in this step.
    AGameMover* const M = Mover(1);
    M->Velocity = FVector(1.f, 2.f, 3.f);
    M->physMovingBrush(0.f);
    EXPECT_EQ(M->Velocity, FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(M->PhysAlpha, 0.f);
}

TEST_F(DoorsTest, ASingleDoorGetsTwoLinkedMarkersAcrossIt)
{
    // The doors of earlier rounds stay in the level at the same spot; having no link label, each
    // must still get a pair of its own.
    for (UClass* Kind : { AMoverDoor::StaticClass(), ADoorSliding::StaticClass(), ADoorTrap::StaticClass() })
    {
        AMoverDoor* const D = (AMoverDoor*)Level->SpawnActor(Kind, NAME_None, FVector(0.f, 0.f, 0.f),
                                                             FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(D, nullptr);
        D->bAutoDoor = 1;
        D->StaticMesh = NewObject<UStaticMesh>();
        D->StaticMesh->BoundingBox = FBox(FVector(-100.f, -20.f, 0.f), FVector(100.f, 20.f, 120.f));
        EXPECT_EQ(D->AddMyMarker(Scout()), 1) << Kind->GetName();
        ADoor* const A = (ADoor*)D->GetMarker(0);
        ADoor* const B = (ADoor*)D->GetMarker(1);
        ASSERT_NE(A, nullptr);
        ASSERT_NE(B, nullptr);
        EXPECT_TRUE(A->IsA(AAutoDoor::StaticClass()));
        EXPECT_EQ(A->MyDoor, D);
        EXPECT_EQ(B->DoorTag, D->GetFName());
        // Each marker names the other as a forced path, which ties the two sides of the door
        // together in both directions.
        EXPECT_EQ(A->ForcedPaths[0], B->GetFName());
        EXPECT_EQ(B->ForcedPaths[0], A->GetFName());
        // One on each side of the door, across its width (the Y axis at yaw 0).
        EXPECT_NEAR(A->Location.Y - B->Location.Y, 80.f, 1e-2f) << Kind->GetName();
        EXPECT_NEAR(A->CollisionRadius, std::sqrt(11625.f), 1e-3f) << Kind->GetName();
        EXPECT_EQ(A->CollisionRadius, B->CollisionRadius);
    }
}

TEST_F(DoorsTest, NoMarkersWithoutAScoutOrForADoorThatIsNotAutomatic)
{
    ADoorSliding* const D = Door<ADoorSliding>(FVector(0.f, 0.f, 0.f));
    // This actor is not a scout, and is refused just as a null one is.
    EXPECT_EQ(D->AddMyMarker(Spawn()), 0);
    EXPECT_EQ(D->AddMyMarker(nullptr), 0);
    D->bAutoDoor = 0;
    EXPECT_EQ(D->AddMyMarker(Scout()), 0);
    EXPECT_EQ(D->GetMarker(0), nullptr);
    EXPECT_EQ(MarkersInLevel(), 0);
}

TEST_F(DoorsTest, TheLeavesOfADoubleDoorShareOnePairAboutTheirMiddle)
{
    ADoorSliding* const Left = Door<ADoorSliding>(FVector(-100.f, 0.f, 0.f), "Gate");
    ADoorSliding* const Right = Door<ADoorSliding>(FVector(100.f, 0.f, 0.f), "Gate");
    // Sharing a label is not enough to be linked: the other leaf must be of the same class too.
    Door<ADoorSwinging>(FVector(500.f, 0.f, 0.f), "Gate");     // same label, other kind
    EXPECT_EQ(Left->RetrieveLinkedDoor(), Right);
    EXPECT_EQ(Right->RetrieveLinkedDoor(), Left);

    EXPECT_EQ(Left->AddMyMarker(Scout()), 1);
    // The order of calls decides the owner. Left was asked first and holds the pair; Right still
    // returns 1 but adds nothing, so a result of 1 does not mean that this door has markers.
    EXPECT_EQ(Right->AddMyMarker(Scout()), 1);
    EXPECT_EQ(MarkersInLevel(), 2);
    EXPECT_EQ(Right->GetMarker(0), nullptr);
    ASSERT_NE(Left->GetMarker(0), nullptr);
    // About 206.9, against 107.8 for a single door, since the pair now serves both leaves.
    EXPECT_NEAR(Left->GetMarker(0)->CollisionRadius, std::sqrt(42825.f), 1e-3f);
    EXPECT_NEAR(Left->GetMarker(1)->CollisionRadius, std::sqrt(42825.f), 1e-3f);
    EXPECT_NEAR(Left->GetAutoDoorPosition(nullptr).X, 0.f, 1e-3f);
}

TEST_F(DoorsTest, MarkerSlots)
{
    ADoorTrap* const D = Door<ADoorTrap>(FVector(0.f, 0.f, 0.f));
    ANavigationPoint* const A = Spawn<APathNode>();
    ANavigationPoint* const B = Spawn<APathNode>();
    ANavigationPoint* const C = Spawn<APathNode>();
    D->SetMarker(A);
    D->SetMarker(B);
    D->SetMarker(C);        // both slots used: nothing changes
    EXPECT_EQ(D->GetMarker(0), A);
    EXPECT_EQ(D->GetMarker(1), B);
    EXPECT_EQ(D->GetMarker(2), nullptr);
    EXPECT_EQ(D->GetMarker(-1), nullptr);
    // myMarker is kept apart from the two slots, and ClearMarker has to empty all three.
    D->myMarker = C;
    D->ClearMarker();
    EXPECT_EQ(D->GetMarker(0), nullptr);
    EXPECT_EQ(D->GetMarker(1), nullptr);
    EXPECT_EQ(D->myMarker, nullptr);
}

TEST_F(DoorsTest, EquilibriumCentreAveragesThePolygonCentres)
{
    AEquilibriumVolume* const V = Spawn<AEquilibriumVolume>();
    V->Brush = nullptr;
    EXPECT_EQ(V->FindCenter(), FVector(0.f, 0.f, 0.f));

    V->Brush = NewObject<UModel>();
    V->Brush->Polys = NewObject<UPolys>();
    EXPECT_EQ(V->FindCenter(), FVector(0.f, 0.f, 0.f));     // no polygons

    // The triangle's centre is (10, 10, 0) and the square's (10, 10, 100), so their average has Z
    // = 50. Averaging the seven vertices instead would give 400 / 7, about 57.1.
    FPoly Triangle;
    Triangle.NumVertices = 3;
    Triangle.Vertex[0] = FVector(0.f, 0.f, 0.f);
    Triangle.Vertex[1] = FVector(30.f, 0.f, 0.f);
    Triangle.Vertex[2] = FVector(0.f, 30.f, 0.f);
    FPoly Square;
    Square.NumVertices = 4;
    Square.Vertex[0] = FVector(0.f, 0.f, 100.f);
    Square.Vertex[1] = FVector(20.f, 0.f, 100.f);
    Square.Vertex[2] = FVector(20.f, 20.f, 100.f);
    Square.Vertex[3] = FVector(0.f, 20.f, 100.f);
    V->Brush->Polys->Element.AddItem(Triangle);
    V->Brush->Polys->Element.AddItem(Square);
    const FVector Centre = V->FindCenter();
    EXPECT_NEAR(Centre.X, 10.f, 1e-4f);
    EXPECT_NEAR(Centre.Y, 10.f, 1e-4f);
    EXPECT_NEAR(Centre.Z, 50.f, 1e-4f);

    // A polygon without vertices must not be divided by.
    V->Brush->Polys->Element.AddItem(FPoly());
    // One empty polygon turns the whole result to zero; it is not skipped, which would have left
    // (10, 10, 50).
    EXPECT_EQ(V->FindCenter(), FVector(0.f, 0.f, 0.f));
}

} // namespace
