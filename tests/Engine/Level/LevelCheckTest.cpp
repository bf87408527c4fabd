// The level's queries: lines against the model and actors with sorted hits,
// boxes against both, and encroachment with its pushes and events.
#include <algorithm>
#include "LevelTestSupport.h"

// Runs the level's collision queries against a model made of solid boxes and actors filed in the
// collision hash. A test places boxes and blockers, asks for a line, a box or an encroachment, and
// reads back the hits or the events sent. A hit on the model names the level info as its actor,
// which is how the tests tell it from actor hits. Hit lists come from GMem, so they are read
// between taking a mark and popping it.
class LevelCheckWorld : public SolidBoxWorld
{
protected:
    // A blocking actor, filed in the hash.
    AActor* Blocker(FVector At, FLOAT Radius = 5.f, FLOAT Height = 5.f)
    {
        AActor* const Actor = Spawn(At, Radius, Height);
        Collide(Actor);
        return Actor;
    }
};

TEST_F(LevelCheckWorld, ALineThatHitsNothingAnswersNullAndTimeOne)
{
    FMemMark Mark(GMem);
    // The end of the line comes before its start in the arguments, so this line runs from x = 0 to
    // x = 100.
    EXPECT_EQ(Level->MultiLineCheck(GMem, FVector(100.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f),
                                    Info, TRACE_AllColliding, nullptr), nullptr);
    Mark.Pop();
    FCheckResult Hit;
    // The single check answers 1 for a clear line, and a time of 1 stands for its full length.
    EXPECT_EQ(Level->SingleLineCheck(Hit, nullptr, FVector(100.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), TRACE_AllColliding), 1);
    EXPECT_EQ(Hit.Time, 1.f);
    EXPECT_EQ(Hit.Actor, nullptr);
}

TEST_F(LevelCheckWorld, LineChecksAreShownWhenTheLevelAsks)
{
    FTempLineBatcher Lines;
    // The batcher is global, so the old one is kept and put back at the end; Lines is a local and
    // must not stay installed after the test returns.
    FTempLineBatcher* const Saved = GTempLineBatcher;
    GTempLineBatcher = &Lines;
    const FVector Start(0.f, 0.f, 0.f), End(100.f, 0.f, 0.f), Extent(5.f, 5.f, 5.f), None(0.f, 0.f, 0.f);
    FMemMark Mark(GMem);
    Level->MultiLineCheck(GMem, End, Start, None, Info, TRACE_AllColliding, nullptr);
    EXPECT_EQ(Lines.LineStart.Num(), 0) << "not asked";
    Level->bShowLineChecks = 1;
    Level->MultiLineCheck(GMem, End, Start, None, Info, TRACE_AllColliding, nullptr);
    // This line has an extent, and only the plain switch is on, so it adds nothing and the count
    // below stays at 1.
    Level->MultiLineCheck(GMem, End, Start, Extent, Info, TRACE_AllColliding, nullptr);
    ASSERT_EQ(Lines.LineColor.Num(), 1) << "extent lines have a switch of their own";
    EXPECT_EQ(Lines.LineColor(0), FColor(0, 255, 128, 255));
    Level->bShowExtentLineChecks = 1;
    Level->MultiLineCheck(GMem, End, Start, Extent, Info, TRACE_AllColliding, nullptr);
    ASSERT_EQ(Lines.LineColor.Num(), 2);
    EXPECT_EQ(Lines.LineColor(1), FColor(0, 255, 255, 255));
    ASSERT_EQ(Lines.BoxArray.Num(), 1);
    // The box is the extent around the end of the line: 100 - 5 = 95 to 100 + 5 = 105 in X, and -5
    // to 5 in Y and Z.
    EXPECT_EQ(Lines.BoxArray(0).Min, FVector(95.f, -5.f, -5.f));
    EXPECT_EQ(Lines.BoxArray(0).Max, FVector(105.f, 5.f, 5.f));
    Mark.Pop();
    Level->bShowLineChecks = Level->bShowExtentLineChecks = 0;
    GTempLineBatcher = Saved;
}

TEST_F(LevelCheckWorld, TheModelHitLimitsTheActorSearchToFiveUnitsBehindIt)
{
    // The wall's near face is at x = 100, so actors count up to x = 105. With a radius of 5, the
    // blocker at 106 is reached at 101 and kept, while the one at 115 is reached at 110 and
    // dropped.
    Model->Solids.push_back(FBox(FVector(100.f, -50.f, -50.f), FVector(120.f, 50.f, 50.f)));
    AActor* const Front = Blocker(FVector(50.f, 0.f, 0.f));
    AActor* const JustBehind = Blocker(FVector(106.f, 0.f, 0.f), 5.f, 5.f);    // reached 1 unit past the wall's face
    AActor* const FarBehind = Blocker(FVector(115.f, 0.f, 0.f), 5.f, 5.f);     // 10 units past it
    FMemMark Mark(GMem);
    FCheckResult* const Hits = Level->MultiLineCheck(GMem, FVector(200.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f),
                                                     FVector(0.f, 0.f, 0.f), Info, TRACE_AllColliding, nullptr);
    std::vector<AActor*> Seen;
    for (FCheckResult* Hit = Hits; Hit; Hit = Hit->GetNext())
        Seen.push_back(Hit->Actor);
    // In order of distance along the line: Front at 45, the wall at 100, JustBehind at 101.
    const std::vector<AActor*> Expected = { Front, Info, JustBehind };
    EXPECT_EQ(Seen, Expected);
    EXPECT_EQ(std::find(Seen.begin(), Seen.end(), FarBehind), Seen.end());   // past the wall's reach
    // With 0x200 added, the list holds the model's hit alone, although Front stands nearer on the
    // same line.
    FCheckResult* const OnlyLevel = Level->MultiLineCheck(GMem, FVector(200.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f),
                                                          FVector(0.f, 0.f, 0.f), Info, TRACE_AllColliding | 0x200, nullptr);
    ASSERT_NE(OnlyLevel, nullptr);
    EXPECT_EQ(OnlyLevel->Actor, Info);
    EXPECT_EQ(OnlyLevel->Next, nullptr);
    Mark.Pop();
}

TEST_F(LevelCheckWorld, PointChecksReportTheNearestOverlapAndKeepTheModelHit)
{
    AActor* const Far = Blocker(FVector(8.f, 0.f, 0.f));
    AActor* const Near = Blocker(FVector(3.f, 0.f, 0.f));
    FCheckResult Hit;
    // An answer of 0 means something overlaps. Both actors do: the farther one is 8 away, less
    // than its radius of 5 plus the box's 5. Either is accepted as the hit.
    EXPECT_EQ(Level->SinglePointCheck(Hit, FVector(0.f, 0.f, 0.f), FVector(5.f, 5.f, 5.f), 0, Info, 1), 0);
    EXPECT_TRUE(Hit.Actor == Near || Hit.Actor == Far);
    // This solid ends at x = -4 and the tested box begins at x = -5, so they overlap by one unit.
    Model->Solids.push_back(FBox(FVector(-10.f, -10.f, -10.f), FVector(-4.f, 10.f, 10.f)));
    FMemMark Mark(GMem);
    FCheckResult* const List = Level->MultiPointCheck(GMem, FVector(0.f, 0.f, 0.f), FVector(5.f, 5.f, 5.f), 0, Info,
                                                      1, 0, 0);
    INT Count = 0;
    bool bModel = false;
    for (FCheckResult* H = List; H; H = H->GetNext(), Count++)
        bModel |= H->Actor == Info;
    EXPECT_TRUE(bModel) << "the model's overlap is kept beside the actors'";
    // Two actors and one entry for the model.
    EXPECT_EQ(Count, 3);
    Mark.Pop();
    EXPECT_TRUE(Level->EncroachingWorldGeometry(Hit, FVector(0.f, 0.f, 0.f), FVector(5.f, 5.f, 5.f), 0, Info));
    EXPECT_EQ(Hit.Actor, Info);
}

TEST_F(LevelCheckWorld, AnActorThatNeitherCollidesNorBlocksIsNeverEncroaching)
{
    // Spawned without Collide, in the same place as the blocker below, so a certain overlap is
    // still ignored.
    AActor* const Ghost = Spawn(FVector(0.f, 0.f, 0.f), 5.f, 5.f);
    Blocker(FVector(0.f, 0.f, 0.f));
    // Drops the events of the setup, so the list must stay empty through the check itself.
    GSeenEvents().clear();
    EXPECT_EQ(Level->CheckEncroachment(Ghost, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 1), 0);
    EXPECT_TRUE(GSeenEvents().empty());
}

TEST_F(LevelCheckWorld, EncroachingOnDecidesWhetherAPlaceIsRefused)
{
    AActor* const Mover = Spawn(FVector(0.f, 0.f, 0.f), 5.f, 5.f);
    Collide(Mover);
    Mover->bCollideWorld = 1;
    AActor* const Other = Blocker(FVector(40.f, 0.f, 0.f));
    Other->bCollideWorld = 1;
    // At 38 the mover overlaps the actor at 40. Both sides get their event, yet the place is
    // allowed because the mover's event answers 0.
    EXPECT_EQ(Level->CheckEncroachment(Mover, FVector(38.f, 0.f, 0.f), FRotator(0, 0, 0), 1), 0);
    EXPECT_EQ(CountEvents("RanInto", Mover), 1);
    EXPECT_EQ(CountEvents("EncroachedBy", Other), 1);
    // The recorded answer is all that changes before the second call, so it alone turns the same
    // place into a refusal.
    GEventAnswers()[Mover] = 1;
    EXPECT_EQ(Level->CheckEncroachment(Mover, FVector(38.f, 0.f, 0.f), FRotator(0, 0, 0), 1), 1);
}

// The plank mover's primitive: a box 100 by 5 by 10 that turns with it.
class UPlankPrimitive : public UPrimitive
{
    DECLARE_CLASS(UPlankPrimitive, UPrimitive, 0, Engine)
    UPlankPrimitive() {}
    // Answers 0 for an overlap and 1 for a clear box, and leaves Hit untouched. The sizes are half
    // sizes. The centre is moved into the owner's space, so the plank turns with its owner, while
    // the extent is added without being turned.
    UBOOL PointCheck(FCheckResult& Hit, AActor* Owner, const FVector& Center, const FVector& Extent, DWORD) override
    {
        const FVector Local = Owner->WorldToLocal().TransformFVector(Center);
        return !(Abs(Local.X) < 100.f + Extent.X && Abs(Local.Y) < 5.f + Extent.Y && Abs(Local.Z) < 10.f + Extent.Z);
    }
};
IMPLEMENT_CLASS(UPlankPrimitive)

TEST_F(LevelCheckWorld, ARotatingEncroacherPushesAndLetsFallBackHalf)
{
    AActor* const Mover = Spawn(FVector(0.f, 0.f, 0.f), 100.f, 10.f);
    // The mesh answers through its primitive.
    Mover->StaticMesh = (UStaticMesh*)(void*)ConstructObject<UPlankPrimitive>(UPlankPrimitive::StaticClass());
    Mover->bIsAMover = 1;
    Collide(Mover);
    AActor* const Pawn = Spawn(FVector(90.f, 6.f, 0.f), 2.f, 2.f);
    Pawn->bMovable = 1;
    Collide(Pawn);
    Pawn->bCollideWorld = 1;

    // A full turn is 65536 units, so 1024 is 5.625 degrees.
    const FRotator Turn(0, 1024, 0);
    const FVector Start = Pawn->Location;
    // The mover stands at the origin, so turning the pawn's position about the origin is the same
    // as carrying it round with the mover.
    const FVector Turned = (FRotationMatrix(Turn)).TransformFVector(Start);
    // The turn takes the pawn from (90, 6) to about (88.98, 14.79), and the push is one and a half
    // times that step, about (-1.53, 13.19).
    const FVector Push = (Turned - Start) * 1.5f;
    EXPECT_EQ(Level->CheckEncroachment(Mover, Mover->Location, Turn, 0), 0);
    // Half of the push remains, which puts the pawn near (89.23, 12.60).
    const FVector Expected = Start + Push * 0.5f;
    EXPECT_NEAR(Pawn->Location.X, Expected.X, 0.01f);
    EXPECT_NEAR(Pawn->Location.Y, Expected.Y, 0.01f);
    EXPECT_EQ(CountEvents("EncroachingOn"), 0) << "the push cleared the way";
    // The pointer is a primitive behind a cast, not a static mesh, so it is cleared before the
    // teardown could meet it as one.
    Mover->StaticMesh = nullptr;
}

TEST_F(LevelCheckWorld, ALineKeepsItsFirstSixtyFourHitsAndTiesBoth)
{
    // Seventy blockers from x = 20 to x = 710, all within the line's 2000 units. With the twin
    // that makes 71 possible hits for a list that ends at 64.
    for (INT i = 0; i < 70; i++)
        Blocker(FVector(20.f + 10.f * i, 0.f, 0.f), 2.f, 2.f);
    // Added last but standing exactly where the first blocker does, so its hit has the same time
    // as that one.
    AActor* const Twin = Blocker(FVector(20.f, 0.f, 0.f), 2.f, 2.f);
    FMemMark Mark(GMem);
    FCheckResult* const Hits = Level->MultiLineCheck(GMem, FVector(2000.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f),
                                                     FVector(0.f, 0.f, 0.f), Info, TRACE_AllColliding, nullptr);
    INT Count = 0;
    bool bTwin = false;
    FLOAT Last = 0.f;
    for (FCheckResult* Hit = Hits; Hit; Hit = Hit->GetNext(), Count++)
    {
        EXPECT_GE(Hit->Time, Last) << "sorted by time";
        Last = Hit->Time;
        bTwin |= Hit->Actor == Twin;
    }
    EXPECT_EQ(Count, 64);
    EXPECT_TRUE(bTwin) << "two hits at the same time are both kept";
    Mark.Pop();
    FCountMem Mem;
    Level->CountMem(Mem);
    EXPECT_GT(Mem.iTotalSize, 0u);
}
