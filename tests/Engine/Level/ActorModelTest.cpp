// The actor's data model and transforms: script and native flags share one
// bit, the transform cases, and the base defaults the level code relies on.
#include "LevelTestSupport.h"

namespace
{

// The tolerance is absolute and applies to each of the 16 elements. A failure prints the row and
// column.
void ExpectMatrixNear(const FMatrix& A, const FMatrix& B, FLOAT Tolerance = 1e-3f)
{
    for (INT r = 0; r < 4; r++)
        for (INT c = 0; c < 4; c++)
            EXPECT_NEAR(A.M[r][c], B.M[r][c], Tolerance) << r << "," << c;
}

void ExpectVectorNear(const FVector& A, const FVector& B, FLOAT Tolerance = 1e-3f)
{
    EXPECT_NEAR(A.X, B.X, Tolerance);
    EXPECT_NEAR(A.Y, B.Y, Tolerance);
    EXPECT_NEAR(A.Z, B.Z, Tolerance);
}

} // namespace

TEST_F(LevelWorld, AScriptBoolAndTheNativeFlagOfTheSameNameAreOneBit)
{
    AActor* const Actor = Spawn();
    UBoolProperty* const Property = FindField<UBoolProperty>(AActor::StaticClass(), "bCollideActors");
    ASSERT_NE(Property, nullptr);
    // A bool property has the byte offset of the DWORD it is packed into, and BitMask picks its
    // bit there. Reading the word this way sees the memory as script does, without the native
    // bitfield.
    DWORD* const Word = (DWORD*)((BYTE*)Actor + Property->Offset);
    // The old word is kept so that, with the tested bit masked out on both sides, a change to a
    // neighbouring flag shows up.
    const DWORD Before = *Word;
    *Word |= Property->BitMask;
    EXPECT_TRUE(Actor->bCollideActors);
    EXPECT_EQ(*Word & ~Property->BitMask, Before & ~Property->BitMask) << "no other flag moved";
    // Now the other direction: the native flag is written and the script's bit is read.
    Actor->bCollideActors = 0;
    EXPECT_EQ(*Word & Property->BitMask, 0u);
    // bTraceWater alone opens the sixth word.
    UBoolProperty* const Water = FindField<UBoolProperty>(AActor::StaticClass(), "bTraceWater");
    ASSERT_NE(Water, nullptr);
    // Five DWORDs of 4 bytes lie between the two flags: 5 * 4 = 20. A flag added or dropped on the
    // native side alone would shift this distance.
    EXPECT_EQ(Water->Offset - FindField<UBoolProperty>(AActor::StaticClass(), "LightGroup01_DefaultBSP")->Offset, 20);
}

TEST_F(LevelWorld, TransformsFollowLocationRotationScaleAndPivot)
{
    AActor* const Actor = Spawn(FVector(10.f, 20.f, 30.f));
    // Identity placement: a pure translation each way.
    ExpectMatrixNear(Actor->LocalToWorld(), FTranslationMatrix(FVector(10.f, 20.f, 30.f)));
    // With no rotation, unit scale and no pivot, the inverse is the same translation with its sign
    // changed.
    ExpectMatrixNear(Actor->WorldToLocal(), FTranslationMatrix(FVector(-10.f, -20.f, -30.f)));
    // The pivot is scaled before the actor is placed.
    Actor->PrePivot = FVector(1.f, 0.f, 0.f);
    Actor->DrawScale = 2.f;
    // The local origin becomes (0 - 1) * 2 = -2 on X, and the location adds 10, giving 8. If the
    // pivot were taken off after scaling, X would be 9.
    ExpectVectorNear(Actor->LocalToWorld().TransformFVector(FVector(0.f, 0.f, 0.f)), FVector(8.f, 20.f, 30.f));
    // The closed form equals the product, and the two matrices are inverses.
    Actor->Rotation = FRotator(4000, 12000, -7000);
    Actor->DrawScale3D = FVector(1.f, 2.f, 0.5f);
    // The two scales multiply per axis: (1, 2, 0.5) * 2 = (2, 4, 1). Unequal factors reveal a
    // scale applied on the wrong side of the rotation.
    const FVector S = Actor->DrawScale3D * Actor->DrawScale;
    // Points are row vectors, so the leftmost matrix acts first: pivot, scale, rotation, then
    // location. Changing the order changes the result.
    ExpectMatrixNear(Actor->LocalToWorld(), FTranslationMatrix(-Actor->PrePivot) * FScaleMatrix(S)
                                                * FRotationMatrix(Actor->Rotation) * FTranslationMatrix(Actor->Location));
    ExpectMatrixNear(Actor->LocalToWorld() * Actor->WorldToLocal(), FMatrix::Identity);
}

TEST_F(LevelWorld, ABrushFrameTurnsAboutItsPivotAndIgnoresItsScales)
{
    // A yaw of 16384 is a quarter of the 65536 units in a full turn.
    ABrush* const Brush = (ABrush*)Level->SpawnActor(ABrush::StaticClass(), NAME_None, FVector(5.f, 0.f, 0.f),
                                                     FRotator(0, 16384, 0), nullptr, 1);
    ASSERT_NE(Brush, nullptr);
    Brush->PrePivot = FVector(1.f, 2.f, 3.f);
    // A scale of 7 would distort the frame visibly if it were used. The expected frame below is
    // built without it.
    Brush->DrawScale = 7.f;
    const FCoords World = Brush->ToWorld();
    const FCoords Expected = GMath.UnitCoords * Brush->Location * Brush->Rotation * (-Brush->PrePivot);
    ExpectVectorNear(World.Origin, Expected.Origin);
    ExpectVectorNear(World.XAxis, Expected.XAxis);
    const FCoords Local = Brush->ToLocal();
    // The way back divides by the same three parts in the opposite order: pivot, rotation,
    // location.
    ExpectVectorNear(Local.Origin, (GMath.UnitCoords / (-Brush->PrePivot) / Brush->Rotation / Brush->Location).Origin);
}

TEST_F(LevelWorld, BaseDefaultsOfTheActorClass)
{
    AActor* const Actor = Spawn();
    EXPECT_EQ(Actor->WorldLightRadius(), 25.f);
    // One null entry makes the count 1, so index 1 is the first one past the end.
    Actor->Skins.AddItem(nullptr);
    EXPECT_EQ(Actor->GetSkin(1), nullptr) << "index equal to the count";
    EXPECT_EQ(Actor->GetSkin(-1), nullptr) << "negative index";
    ExpectVectorNear(Actor->GetCollisionExtent(), FVector(0.f, 0.f, 0.f));
    // The owner chain decides the top player controller.
    APlayerController* const Controller =
        (APlayerController*)Level->SpawnActor(APlayerController::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                              FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Controller, nullptr);
    AActor* const Pawn = Spawn<ALevelTestPawn>();
    // The chain is Actor, Pawn, Controller. While the pawn has no owner the chain ends without a
    // controller and the answer is null. Once the pawn is owned, the actor finds the controller
    // two steps up.
    Actor->SetOwner(Pawn);
    EXPECT_EQ(Actor->GetTopPlayerController(), nullptr);
    Pawn->SetOwner(Controller);
    EXPECT_EQ(Actor->GetTopPlayerController(), Controller);
    EXPECT_TRUE(Pawn->bAIAlwaysActive) << "pawns are always active";
    EXPECT_FALSE(Actor->bAIAlwaysActive);
}

TEST_F(LevelWorld, SetOwnerNotifiesTheOldAndTheNewOwner)
{
    AActor* const Child = Spawn();
    AActor* const First = Spawn();
    AActor* const Second = Spawn();
    Child->SetOwner(First);
    // The first SetOwner sends an event of its own, so the log is cleared after it. What remains
    // comes from the change of owner alone.
    GSeenEvents().clear();
    // Cleared by hand so that the final check proves the second SetOwner marked the child for
    // replication.
    Child->bNetDirty = 0;
    Child->SetOwner(Second);
    // The order is part of the rule: the old owner hears of its loss before the new owner hears of
    // its gain.
    ASSERT_EQ(GSeenEvents().size(), 2u);
    EXPECT_EQ(GSeenEvents()[0].Name, "LostChild");
    EXPECT_EQ(GSeenEvents()[0].Receiver, First);
    EXPECT_EQ(GSeenEvents()[1].Name, "GainedChild");
    EXPECT_EQ(GSeenEvents()[1].Other, Child);
    EXPECT_TRUE(Child->bNetDirty);
}
