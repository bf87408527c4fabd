// Debug drawing into the temporary line store, focal re-projection and the
// ownership test of sub-object destruction.
#include "LevelTestSupport.h"
#include "NativeCalls.h"

// Runs debug natives on one spawned actor and looks at the lines they store and the results they
// return. The fixture points the global line store at its own batcher for the length of a test and
// puts the old one back before the level goes down. Call starts the result at 7, so an expected 0
// or 1 must have been written by the native. The last test needs no level and checks a plain
// function.
class ActorDebugNatives : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        Self = Spawn();
        MakeDriver(ALevelTestActor::StaticClass());
        SavedLines = GTempLineBatcher;
        GTempLineBatcher = &Lines;
    }
    void TearDown() override
    {
        GTempLineBatcher = SavedLines;
        LevelWorld::TearDown();
    }
    DWORD Call(void (AActor::*Native)(FFrame&, void* const), const std::function<void(FScriptAssembler&)>& Args)
    {
        return FNativeCalls::Call<DWORD>(Self, Native, Args, 7u);
    }
    AActor*           Self = nullptr;
    FTempLineBatcher  Lines;
    FTempLineBatcher* SavedLines = nullptr;
};

TEST_F(ActorDebugNatives, LinesGoToTheStoreAndStayingOnesClearAlone)
{
    const auto Line = [](FScriptAssembler& A) {
        A.VectorConst(0.f, 0.f, 0.f).VectorConst(1.f, 2.f, 3.f).ByteConst(10).ByteConst(20).ByteConst(30);
    };
    Call(&AActor::execDrawDebugLine, Line);
    Call(&AActor::execDrawStayingDebugLine, Line);
    // Both lines were drawn, but only the temporary one is in LineStart; staying lines have arrays
    // of their own, so clearing those leaves this one.
    ASSERT_EQ(Lines.LineStart.Num(), 1);
    EXPECT_EQ(Lines.LineEnd(0), FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(Lines.LineColor(0), FColor(10, 20, 30, 255));
    Call(&AActor::execClearStayingDebugLines, [](FScriptAssembler&) {});
    EXPECT_EQ(Lines.StayingLineStart.Num(), 0);
    EXPECT_EQ(Lines.LineStart.Num(), 1);
    EXPECT_EQ(Call(&AActor::execForceFeedbackSupported, [](FScriptAssembler& A) { A.True(); }), 0u);
}

TEST_F(ActorDebugNatives, SubObjectsOfOtherOwnersAreNotDestroyed)
{
    AActor* const Other = Spawn();
    UObject* const Owned = UObject::StaticConstructObject(ULogEntry::StaticClass(), Other, NAME_None, 0, nullptr,
                                                          GError);
    ASSERT_TRUE(Owned);
    // Ownership is judged by the outer: this entry's outer is Other, not Self, so the native
    // returns 0 and leaves it.
    EXPECT_EQ(Call(&AActor::execDestroySubObject, [&](FScriptAssembler& A) { A.ObjectConst(Owned); }), 0u);
    EXPECT_EQ(Owned->GetOuter(), Other) << "left alone";
    EXPECT_EQ(Call(&AActor::execDestroySubObject, [&](FScriptAssembler& A) { A.NoObject(); }), 0u);
    UObject* const Mine = UObject::StaticConstructObject(ULogEntry::StaticClass(), Self, NAME_None, 0, nullptr, GError);
    ASSERT_TRUE(Mine);
    EXPECT_EQ(Call(&AActor::execDestroySubObject, [&](FScriptAssembler& A) { A.ObjectConst(Mine); }), 1u);
}

TEST(FocalReprojection, EqualFieldsOfViewGiveThePointBack)
{
    const FVector P(300.f, 40.f, -20.f);
    // With 90 degrees on both sides the projection must cancel out, even with the viewer moved and
    // turned by 4000 of 65536 units, about 22 degrees. The tolerance of 0.05 leaves room for
    // rounding.
    const FVector Q = ComputePointForNewFocal(P, 90.f, 90.f, FVector(10.f, 0.f, 0.f), FRotator(0, 4000, 0));
    EXPECT_NEAR(Q.X, P.X, 0.05f);
    EXPECT_NEAR(Q.Y, P.Y, 0.05f);
    EXPECT_NEAR(Q.Z, P.Z, 0.05f);
}
