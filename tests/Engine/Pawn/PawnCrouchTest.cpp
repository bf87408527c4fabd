// Crouching and leaning: the cylinder changes with their room tests, moves,
// drawing offsets and events, the test form that changes nothing else, and
// the cylinder an animation set prescribes for walking.
#include "PawnTestSupport.h"

#include <string>
#include <utility>
#include <vector>

// The height events of the walkers, with their HeightAdjust.
class APawnCrouchEvents : public APawn
{
    // The handler declared here runs on APawnTestWalker objects, whose events are bound to it by a
    // cast, so it must not touch instance members of its own class.
    DECLARE_CLASS(APawnCrouchEvents, APawn, 0, Engine)
    APawnCrouchEvents() {}
    void StaticConstructor() {}
    // Static, so it outlives each pawn and each test; SetUp clears it, or counts would carry over
    // from the test before.
    static inline std::vector<std::pair<std::string, FLOAT>> Heights;
    void execHeight(FFrame& Stack, void* const Result)
    {
        // One handler serves four events, so the node's name tells them apart. The event's only
        // parameter is a FLOAT at the start of Locals.
        Heights.push_back({ Stack.Node->GetName(), *(FLOAT*)Stack.Locals });
    }
};
IMPLEMENT_CLASS(APawnCrouchEvents)

class PawnCrouch : public PawnMoves
{
protected:
    using FHeights = std::vector<std::pair<std::string, FLOAT>>;

    static void SetUpTestSuite()
    {
        PawnMovement::SetUpTestSuite();
        // The events are added to a class that outlives the suite, so they are added only on the
        // first set-up.
        if (!FirstSuiteSetUp<PawnCrouch>())
            return;
        for (const char* Name : { "StartCrouch", "EndCrouch", "StartLeanUp", "EndLeanUp" })
            AddNativeEvent(APawnTestWalker::StaticClass(), Name,
                           static_cast<Native>(&APawnCrouchEvents::execHeight), sizeof(FLOAT));
        HashNativeEvents(APawnTestWalker::StaticClass());
    }

    void SetUp() override
    {
        PawnMoves::SetUp();
        // Defaults is shared beyond this test: its values are saved before they are overwritten,
        // and TearDown puts them back.
        SavedRadius = Defaults->CollisionRadius;
        SavedPrePivot = Defaults->PrePivot;
        Defaults->CollisionRadius = 20.f;
        Defaults->PrePivot = FVector(1.f, 2.f, 3.f);
        Pawn = Walker();
        Pawn->PrePivot = Defaults->PrePivot;
        Pawn->CrouchRadius = 15.f;
        Pawn->CrouchHeight = 25.f;
        Pawn->LeanUpHeight = 55.f;
        APawnCrouchEvents::Heights.clear();
    }

    void TearDown() override
    {
        if (Defaults)
        {
            Defaults->CollisionRadius = SavedRadius;
            Defaults->PrePivot = SavedPrePivot;
        }
        PawnMoves::TearDown();
    }

    // A blocking actor of the given cylinder.
    AActor* Blocker(FVector At, FLOAT Radius, FLOAT Height)
    {
        AActor* const B = Spawn(At, Radius, Height);
        Collide(B);
        return B;
    }

    void ExpectCylinder(FLOAT Radius, FLOAT Height, FLOAT Z, const char* Case)
    {
        // Sizes are assigned values and compare exactly; the height comes from moves and gets a
        // small tolerance.
        EXPECT_EQ(Pawn->CollisionRadius, Radius) << Case;
        EXPECT_EQ(Pawn->CollisionHeight, Height) << Case;
        EXPECT_NEAR(Pawn->Location.Z, Z, 0.01f) << Case;
    }

    APawnTestWalker* Pawn = nullptr;
    FLOAT            SavedRadius = 0.f;
    FVector          SavedPrePivot;
};

TEST_F(PawnCrouch, CrouchingKeepsTheFeetDownAndStandingUpNeedsRoom)
{
    const FLOAT Z = Pawn->Location.Z;
    Pawn->Crouch(0);
    // The half height drops from 40 to 25, so the centre sinks 15 and the bottom stays at Z - 40.
    ExpectCylinder(15.f, 25.f, Z - 15.f, "crouched");
    EXPECT_TRUE(Pawn->bIsCrouched);
    // The offset rises by the same 15, from 3 to 18, which cancels the sinking of the centre.
    EXPECT_EQ(Pawn->PrePivot, FVector(1.f, 2.f, 18.f));
    EXPECT_EQ(APawnCrouchEvents::Heights, (FHeights{ { "StartCrouch", 15.f } }));

    // Crouching again at the crouch size changes nothing.
    Pawn->Crouch(0);
    EXPECT_EQ(APawnCrouchEvents::Heights.size(), 1u);

    // A blocker just above the crouched head keeps the pawn down, and it may try again.
    AActor* const Above = Blocker(FVector(0.f, 0.f, Z + 55.f), 30.f, 20.f);
    // The blocker's bottom is at Z + 35: clear of the crouched top at Z + 10, but 5 below the
    // standing top at Z + 40.
    Pawn->UnCrouch(0);
    ExpectCylinder(15.f, 25.f, Z - 15.f, "no room to stand");
    EXPECT_TRUE(Pawn->bIsCrouched);
    EXPECT_EQ(APawnCrouchEvents::Heights.size(), 1u);
    Level->DestroyActor(Above);
    Pawn->UnCrouch(0);
    ExpectCylinder(20.f, 40.f, Z, "standing");
    EXPECT_FALSE(Pawn->bIsCrouched);
    EXPECT_EQ(Pawn->PrePivot, Defaults->PrePivot);
    EXPECT_EQ(APawnCrouchEvents::Heights, (FHeights{ { "StartCrouch", 15.f }, { "EndCrouch", 15.f } }));
}

TEST_F(PawnCrouch, AWiderCrouchBesideABlockerFailsAndRestoresTheCylinder)
{
    const FLOAT Z = Pawn->Location.Z;
    Pawn->CrouchRadius = 30.f;
    Pawn->PrePivot = FVector(7.f, 7.f, 7.f);
    // The blocker's near side is at X 28, 8 clear of the standing radius of 20 but 2 inside the
    // crouch radius of 30.
    AActor* const Beside = Blocker(FVector(48.f, 0.f, Z), 20.f, 40.f);
    Pawn->Crouch(0);
    ExpectCylinder(20.f, 40.f, Z, "beside a blocker");
    EXPECT_FALSE(Pawn->bIsCrouched);
    EXPECT_EQ(Pawn->PrePivot, Defaults->PrePivot) << "the default, not the value it had";
    EXPECT_TRUE(APawnCrouchEvents::Heights.empty());
    // A narrower crouch never asks.
    Pawn->CrouchRadius = 15.f;
    Pawn->Crouch(0);
    EXPECT_TRUE(Pawn->bIsCrouched);
    Level->DestroyActor(Beside);
}

TEST_F(PawnCrouch, TheTestFormOnlyResizesAndTheOppositeTestUndoesIt)
{
    const FLOAT Z = Pawn->Location.Z;
    Pawn->PrePivot = FVector(7.f, 7.f, 7.f);
    Pawn->Crouch(1);
    ExpectCylinder(15.f, 25.f, Z - 15.f, "crouched for a test");
    // The test crouch raised no crouched flag, yet the opposite call still grows the cylinder
    // back.
    Pawn->UnCrouch(1);
    ExpectCylinder(20.f, 40.f, Z, "back");
    EXPECT_FALSE(Pawn->bIsCrouched);
    EXPECT_EQ(Pawn->PrePivot, FVector(7.f, 7.f, 7.f));
    EXPECT_TRUE(APawnCrouchEvents::Heights.empty());
}

TEST_F(PawnCrouch, LeaningUpKeepsTheTopAndEndsAsACrouchEnds)
{
    // In the air: leaning up from a crouch reaches below the crouched feet.
    Level->FarMoveActor(Pawn, FVector(0.f, 0.f, 500.f), 0, 1);
    const FLOAT Z = Pawn->Location.Z;
    Pawn->Crouch(0);
    APawnCrouchEvents::Heights.clear();
    // The argument is ignored: a lean is always real.
    Pawn->LeanUp(1);
    // The crouched top is Z - 15 + 25 = Z + 10. Growing from 25 to 55 lowers the centre by 30, and
    // Z - 45 + 55 is the same top.
    ExpectCylinder(15.f, 55.f, Z - 15.f - 30.f, "leaning up from a crouch");
    EXPECT_TRUE(Pawn->bIsLeanUp);
    EXPECT_FALSE(Pawn->bIsCrouched);
    // The offset starts again from the default, 3 + 30 = 33; the 15 added by the crouch is not
    // kept.
    EXPECT_EQ(Pawn->PrePivot, Defaults->PrePivot + FVector(0.f, 0.f, 30.f));
    // A second lean changes nothing: the list below holds a single StartLeanUp.
    Pawn->LeanUp(0);
    Pawn->UnLeanUp(0);
    // Here the adjustment is 40 - 55 = -15, which lowers the centre, so the bottom stays at Z -
    // 100 and the top sinks.
    ExpectCylinder(20.f, 40.f, Z - 15.f - 30.f - 15.f, "the default cylinder, grown by its difference");
    EXPECT_FALSE(Pawn->bIsLeanUp);
    // Ending a lean reports EndCrouch with the negative adjustment, not EndLeanUp.
    EXPECT_EQ(APawnCrouchEvents::Heights, (FHeights{ { "StartLeanUp", 30.f }, { "EndCrouch", -15.f } }));
}

TEST_F(PawnCrouch, AnAnimationSetCylinderBeyondATenthResizesAndSettles)
{
    Pawn->m_iCurrentAnimSet = Pawn->m_aAnimationSets.AddZeroed();
    // This points into the array's own storage, so nothing may be added to the array while it is
    // in use.
    FAnimationSetDesc* const Set = &Pawn->m_aAnimationSets(Pawn->m_iCurrentAnimSet);
    const FLOAT Z = Pawn->Location.Z;
    Set->m_fCollisionRadius = 20.05f;
    Set->m_fCollisionHeight = 39.95f;
    Pawn->vUpdateCollisionSizeForWalkingPhysic();
    ExpectCylinder(20.f, 40.f, Z, "within a tenth");
    // The order matters, as each case is measured against the cylinder the one before left: 40.11
    // against 40, then 29.89 against 30 with the height unchanged, so the radius alone triggers
    // the last resize.
    struct { const char* Case; FLOAT Radius, Height; } Cases[] = {
        { "0.11 taller", 20.f, 40.11f },
        { "shorter and wider", 30.f, 30.f },
        { "0.11 narrower", 29.89f, 30.f },
    };
    for (const auto& Case : Cases)
    {
        Set->m_fCollisionRadius = Case.Radius;
        Set->m_fCollisionHeight = Case.Height;
        Pawn->vUpdateCollisionSizeForWalkingPhysic();
        EXPECT_EQ(Pawn->CollisionRadius, Case.Radius) << Case.Case;
        EXPECT_EQ(Pawn->CollisionHeight, Case.Height) << Case.Case;
        // Settled by the downward sweep: the cylinder's bottom on the floor.
        const FLOAT Bottom = Pawn->Location.Z - Pawn->CollisionHeight;
        EXPECT_GE(Bottom, 0.f) << Case.Case;
        EXPECT_LT(Bottom, 0.5f) << Case.Case;
    }
    // Only while walking.
    Pawn->Physics = PHYS_Falling;
    Set->m_fCollisionHeight = 50.f;
    Pawn->vUpdateCollisionSizeForWalkingPhysic();
    // 30 is the height the last case left; the 50 asked for is ignored.
    EXPECT_EQ(Pawn->CollisionHeight, 30.f);
}

TEST_F(PawnCrouch, TheForceCrouchNativeCrouches)
{
    // The cast matches the class that declares the native, and the empty lambda passes no
    // arguments.
    Call((APawn*)Pawn, &APawn::execForceCrouch, [](FScriptAssembler&) {});
    EXPECT_TRUE(Pawn->bIsCrouched);
    EXPECT_EQ(Pawn->CollisionHeight, 25.f);
}
