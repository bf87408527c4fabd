// Path building: the links a build makes over a level built in code (range,
// names, sizes, order), the scout's test with a double that answers for
// it, the review's reports, and the special points' links and jumps.
#include "PawnTestSupport.h"

#include <algorithm>

// A scout whose reachability answers come from the test, by its height.
class APathTestScout : public AScout
{
    DECLARE_CLASS(APathTestScout, AScout, 0, Engine)
    APathTestScout() {}
    void StaticConstructor() {}
    // Shared by all test scouts and kept between tests, so a test that depends on them sets them
    // first, directly or through TestScout.
    static inline INT ShortFlags = REACH_Walk, TallFlags = REACH_Walk;
    // The answer depends on the scout's current height alone, not on the target or the position.
    // MaxLandingVelocity is a second result, left on the scout for the caller to pick up; 600 and
    // 900 differ so that a test can tell which of the two tries a spec took it from.
    INT actorReachable(AActor* Other, INT bKnowVisible, INT bNoAnchorCheck) override
    {
        // The limit of 80 lies between the two half-heights a build tries, 68 and 95.
        if (CollisionHeight < 80.f)
        {
            MaxLandingVelocity = 600.f;
            return ShortFlags;
        }
        MaxLandingVelocity = 900.f;
        return TallFlags;
    }
};
IMPLEMENT_CLASS(APathTestScout)

class PathBuilding : public PawnMovement
{
protected:
    void SetUp() override
    {
        PawnMovement::SetUp();
        Saved = GWarn;
        // Reports made through GWarn now land in Checks, where CountChecks can find them.
        GWarn = &Checks;
        // A pawn's arrival allows for its full height, which a scout's defaults give.
        ScoutDefaults = (AScout*)AScout::StaticClass()->GetDefaultObject();
        // The height is written to the class default object, which outlives the test, so the old
        // value is kept for TearDown. Without a default object both steps are skipped.
        if (ScoutDefaults)
        {
            SavedHeight = ScoutDefaults->CollisionHeight;
            ScoutDefaults->CollisionHeight = 95.f;
        }
    }
    void TearDown() override
    {
        if (ScoutDefaults)
            ScoutDefaults->CollisionHeight = SavedHeight;
        // Checks is a member of the fixture and dies with it, so GWarn must stop pointing at it
        // before then.
        GWarn = Saved;
        PawnMovement::TearDown();
    }

    // A point of radius 20 and half-height 80, where the short scout rests on the floor.
    template<class T = APathNode> T* Point(FLOAT X, FLOAT Y, FLOAT Z = 68.2f)
    {
        T* const Nav = Spawn<T>(FVector(X, Y, Z), 20.f, 80.f);
        Nav->SetZone(0, 1);
        return Nav;
    }

    // The level's list in actor order, as the build makes it.
    void LinkPoints()
    {
        // Tests that call single steps instead of BuildLevelPaths use this after spawning their
        // points; a point added later is not in the list.
        ANavigationPoint* Last = nullptr;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (ANavigationPoint* const Nav = Cast<ANavigationPoint>(Level->Actors(i)))
            {
                // Clears any link left from an earlier list, so the last point ends the chain with
                // null.
                Nav->nextNavigationPoint = nullptr;
                (Last ? Last->nextNavigationPoint : Info->NavigationPointList) = Nav;
                Last = Nav;
            }
    }

    // The ends come in PathList order, so comparing the result checks the sorting as well as the
    // links.
    static std::vector<ANavigationPoint*> Ends(ANavigationPoint* Nav)
    {
        std::vector<ANavigationPoint*> Result;
        for (UReachSpec* Spec : Nav->PathList)
            Result.push_back(Spec->End);
        return Result;
    }

    INT CountChecks(const std::string& Text) const
    {
        // The whole message has to match exactly, and the first half of each report is ignored.
        return (INT)std::count_if(Checks.Reports.begin(), Checks.Reports.end(),
                                  [&](const auto& R) { return R.second == Text; });
    }

    APathTestScout* TestScout()
    {
        APathTestScout* const Scout = Spawn<APathTestScout>(FVector(0.f, 0.f, 500.f));
        Scout->bCollideWorld = 1;
        Scout->SetZone(0, 1);
        // Both answers go back to a plain walk, so a test that wants others must assign them after
        // this call.
        APathTestScout::ShortFlags = APathTestScout::TallFlags = REACH_Walk;
        return Scout;
    }

    UReachSpec* NewSpec()
    {
        // The spec is in no point's PathList, which lets defineFor be tested apart from the rest
        // of a build.
        return (UReachSpec*)UObject::StaticConstructObject(UReachSpec::StaticClass(), Level, NAME_None, 0, nullptr, GError);
    }

    FMapCheckList   Checks;
    FFeedbackContext* Saved = nullptr;
    AScout*         ScoutDefaults = nullptr;
    FLOAT           SavedHeight = 0.f;
};

TEST_F(PathBuilding, ABuildLinksWhatTheScoutReachesAndSortsEachListNearestFirst)
{
    APathNode* const A = Point(0.f, 0.f);
    APathNode* const Far = Point(1200.f, 0.f);
    APathNode* const Mid = Point(800.f, 0.f);
    // The points are created farthest first, so a list left in actor order would hold Mid before
    // Near and fail below.
    APathNode* const Near = Point(300.f, 0.f);
    // Under a low ceiling only the short scout gets from one to the other.
    APathNode* const Low1 = Point(-1500.f, 1500.f);
    APathNode* const Low2 = Point(-1000.f, 1500.f);
    // The block's underside is at 150, between the two points. The short scout is 2 x 68 = 136
    // tall and passes under it; the tall one, 2 x 95 = 190, does not.
    Floor(FVector(-1400.f, 1400.f, 150.f), FVector(-1100.f, 1600.f, 400.f));
    Info->bPathsRebuilt = 0;

    BuildLevelPaths(Level);

    // A walk to a point ends past 848 units, so Far is tested from A but not reached.
    EXPECT_EQ(Ends(A), (std::vector<ANavigationPoint*>{ Near, Mid }));
    // Near is 900 units from Far and so past the 848 limit, while Mid is 400 away.
    EXPECT_EQ(Ends(Far), (std::vector<ANavigationPoint*>{ Mid }));
    ASSERT_EQ(A->PathList.Num(), 2);
    UReachSpec* const Walk = A->PathList(1);
    EXPECT_EQ(Walk->Distance, 800);
    EXPECT_EQ(Walk->reachFlags, REACH_Walk);
    EXPECT_EQ(Walk->CollisionRadius, 35);
    EXPECT_EQ(Walk->CollisionHeight, 95) << "the tall scout fits";
    EXPECT_FALSE(Walk->bForced);
    EXPECT_EQ(Walk->GetFlags() & 0x4, 0x4u) << "a built spec is public";
    EXPECT_EQ(Walk->GetOuter(), Level->GetOuter()) << "saved with the map";
    ASSERT_EQ(Ends(Low1), std::vector<ANavigationPoint*>{ Low2 });
    EXPECT_EQ(Low1->PathList(0)->CollisionHeight, 68);
    EXPECT_EQ(Low1->PathList(0)->Distance, 500);
    // The driver's own work: the list, the sizes served, the flags, and no scout left.
    EXPECT_EQ(Info->NavigationPointList, A);
    // The size served is that of the paths a point has: A has paths for the tall scout, while Low1
    // has just the low one.
    EXPECT_EQ(A->MaxPathSize, FVector(35.f, 35.f, 95.f));
    EXPECT_EQ(Low1->MaxPathSize, FVector(35.f, 35.f, 68.f));
    EXPECT_FALSE(A->bPathsChanged);
    EXPECT_TRUE(Info->bPathsRebuilt);
    // The scout may still sit in the list if it is already marked for deletion, and empty slots
    // are passed over.
    for (INT i = 0; i < Level->Actors.Num(); i++)
        EXPECT_FALSE(Level->Actors(i) && Level->Actors(i)->IsA(AScout::StaticClass()) && !Level->Actors(i)->bDeleteMe);
}

TEST_F(PathBuilding, PointsUpTo1200UnitsApartAreTestedAndNoneFarther)
{
    APathNode* const A = Point(0.f, 0.f);
    APathNode* const AtLimit = Point(1200.f, 0.f);
    // Half a unit past the limit from A, and about 1697 units from AtLimit, so no pair with this
    // point is in range.
    APathNode* const Beyond = Point(0.f, -1200.5f);
    APathTestScout::ShortFlags = APathTestScout::TallFlags = REACH_Walk;
    // The test scout says yes at any distance, so the links that are missing show the range limit
    // and not the end of a walk.
    BuildLevelPaths(Level, 0, APathTestScout::StaticClass());
    ASSERT_EQ(Ends(A), std::vector<ANavigationPoint*>{ AtLimit });
    EXPECT_EQ(A->PathList(0)->Distance, 1200);
    EXPECT_EQ(Ends(AtLimit), std::vector<ANavigationPoint*>{ A });
    EXPECT_EQ(Ends(Beyond), std::vector<ANavigationPoint*>{}) << "no test either way";
}

TEST_F(PathBuilding, NamedLinksOverrideTheRangeAndProscribedWinsOverForced)
{
    APathNode* const A = Point(0.f, 0.f);
    APathNode* const Both = Point(300.f, 0.f);
    APathNode* const FarBoth = Point(0.f, 1500.f);
    APathNode* const FarProscribed = Point(0.f, -1500.f);
    APathNode* const Hidden = Point(-300.f, 0.f);
    Hidden->bNoAutoConnect = 1;
    // One name in both lists puts the two rules in conflict for a point that is in range.
    A->ProscribedPaths[0] = Both->GetFName();
    A->ForcedPaths[0] = Both->GetFName();
    // The same conflict, 1500 units away and out of range. There the forced path is what results,
    // so proscribing wins just for points near enough to be tested. FarProscribed is as far away
    // without being forced and gets no spec at all.
    A->ProscribedPaths[1] = FarBoth->GetFName();
    A->ForcedPaths[1] = FarBoth->GetFName();
    A->ProscribedPaths[2] = FarProscribed->GetFName();
    A->ForcedPaths[2] = Hidden->GetFName();

    BuildLevelPaths(Level);

    // Sorted: the proscribed reach path has no length.
    ASSERT_EQ(Ends(A), (std::vector<ANavigationPoint*>{ Both, FarBoth }));
    const UReachSpec* const Proscribed = A->PathList(0);
    EXPECT_EQ(Proscribed->reachFlags, REACH_Proscribed);
    EXPECT_EQ(Proscribed->Distance, 0);
    EXPECT_EQ(Proscribed->CollisionRadius, 0);
    EXPECT_EQ(Proscribed->CollisionHeight, 0);
    const UReachSpec* const Forced = A->PathList(1);
    EXPECT_EQ(Forced->reachFlags, REACH_Forced);
    EXPECT_TRUE(Forced->bForced);
    EXPECT_EQ(Forced->Distance, 1500);
    EXPECT_EQ(Forced->CollisionHeight, 95);
    // A is 300 units from Hidden and Both is 600; the two far points are about 1530 away, out of
    // range and not named by Hidden.
    EXPECT_EQ(Ends(Hidden), (std::vector<ANavigationPoint*>{ A, Both })) << "it links out";
    EXPECT_EQ(A->GetReachSpecTo(Hidden), nullptr) << "nothing links in, not even by name";
    EXPECT_EQ(Both->GetReachSpecTo(Hidden), nullptr);
}

TEST_F(PathBuilding, AOneWayPointLinksOnlyAheadUnlessForced)
{
    APathNode* const OneWay = Point(0.f, 0.f);
    OneWay->bOneWayPath = 1;                // facing +X
    APathNode* const Ahead = Point(400.f, 0.f);
    APathNode* const Behind = Point(-400.f, 0.f);
    BuildLevelPaths(Level);
    EXPECT_EQ(Ends(OneWay), std::vector<ANavigationPoint*>{ Ahead });
    OneWay->ForcedPaths[0] = Behind->GetFName();
    // The second build starts the lists anew: Ahead appears once, not twice. Both neighbours are
    // 400 units away, so the expected order also fixes how such a tie is listed.
    BuildLevelPaths(Level);
    EXPECT_EQ(Ends(OneWay), (std::vector<ANavigationPoint*>{ Ahead, Behind }));
}

TEST_F(PathBuilding, TheScoutsTestKeepsTheShortScoutsFlagsAndDoublesASwim)
{
    APathNode* const A = Point(0.f, 0.f);
    // Offsets of 300 and 400 make the straight distance exactly 500.
    APathNode* const B = Point(300.f, 400.f);
    APathTestScout* const Scout = TestScout();
    struct FCase { const char* Name; INT Short, Tall; INT Flags, Height, Distance; };
    // The short scout's answer decides the flags, and the tall one's decides whether the height is
    // 95 or 68. In the first case the tall scout's extra jump flag is dropped; in the last, a tall
    // scout that could walk does not help once the short one has failed. The swim of 500 units is
    // recorded as 1000.
    const FCase Cases[] = {
        { "both fit", REACH_Walk, REACH_Walk | REACH_Jump, REACH_Walk, 95, 500 },
        { "only the short one", REACH_Walk, 0, REACH_Walk, 68, 500 },
        { "swimming", REACH_Swim, REACH_Swim, REACH_Swim, 95, 1000 },
        { "nothing", 0, REACH_Walk, 0, 0, 0 },
    };
    for (const FCase& C : Cases)
    {
        APathTestScout::ShortFlags = C.Short;
        APathTestScout::TallFlags = C.Tall;
        // A new spec for each case, so the zeros expected in the last one are not left over or
        // masked by earlier values.
        UReachSpec* const Spec = NewSpec();
        EXPECT_EQ(Spec->defineFor(A, B, Scout), C.Flags != 0) << C.Name;
        EXPECT_EQ(Spec->reachFlags, C.Flags) << C.Name;
        EXPECT_EQ(Spec->CollisionHeight, C.Height) << C.Name;
        EXPECT_EQ(Spec->Distance, C.Distance) << C.Name;
        // 600 is what the scout gives when short; 900 here would mean the tall try had overwritten
        // it.
        EXPECT_EQ(Spec->MaxLandingVelocity, C.Flags ? 600 : 0) << C.Name;
        // One scout serves all the cases, so each call has to leave it with these speeds.
        EXPECT_EQ(Scout->JumpZ, 340.f);
        EXPECT_EQ(Scout->GroundSpeed, 440.f);
    }
}

TEST_F(PathBuilding, TheReviewReportsAtMostNinePointsThatCannotReachAMustBeReachablePoint)
{
    APathNode* const Goal = Point(0.f, 0.f);
    Goal->bMustBeReachable = 1;
    // None of the eleven points has a path, so all of them fail to reach Goal, two more than are
    // reported.
    for (INT i = 0; i < 11; i++)
        Point(100.f * i, 1000.f);
    LinkPoints();
    Goal->ReviewPath(nullptr);
    EXPECT_EQ(CountChecks("Cannot reach " + std::string(Goal->GetName()) + " from this node!"), 9);
}

TEST_F(PathBuilding, TheReviewFindsLongPathsWithoutADetourAndZeroLengthPaths)
{
    APathNode* const A = Point(0.f, 0.f);
    APathNode* const B = Point(1100.f, 0.f);
    APathNode* const C = Point(500.f, 0.f);
    LinkPoints();
    Path(A, B, REACH_Walk)->Distance = 1100;
    // The qualified name calls ANavigationPoint's own version directly, past any override in the
    // path node's class.
    A->ANavigationPoint::ReviewPath(nullptr);
    EXPECT_EQ(CountChecks("Path to " + std::string(B->GetName()) + " is very long - add a pathnode in between."), 1);
    // A detour through C within 1.25 times the rest of the way will do.
    Path(A, C, REACH_Walk)->Distance = 500;
    Path(C, B, REACH_Walk)->Distance = 600;
    // Drops the report from the first review, so an empty list means that the second one made
    // none.
    Checks.Reports.clear();
    A->ANavigationPoint::ReviewPath(nullptr);
    EXPECT_TRUE(Checks.Reports.empty());
    UReachSpec* const Zero = Path(C, A, REACH_Walk);
    Zero->Distance = 0;
    // Path puts the new spec behind the one to B. Swapping the two brings the zero-length spec to
    // the front, so CanReach meets it before the path that leads to B.
    C->PathList(1) = C->PathList(0);
    C->PathList(0) = Zero;
    EXPECT_TRUE(C->CanReach(B, 1000.f, 0));
    EXPECT_EQ(CountChecks("negative or zero distance to " + std::string(A->GetName()) + "!"), 1);
}

TEST_F(PathBuilding, OnlyTheFirstMatchingTeleporterIsLinked)
{
    ATeleporter* const From = Point<ATeleporter>(0.f, 0.f);
    // The three teleporters are at least 1800 units apart, so no ordinary link can be mistaken for
    // the teleport.
    ATeleporter* const First = Point<ATeleporter>(0.f, 1800.f);
    ATeleporter* const Second = Point<ATeleporter>(1800.f, 1800.f);
    From->URL = "exit";
    // The URL says "exit" and the Tag "Exit": names match without regard to case.
    First->Tag = Second->Tag = FName("Exit", FNAME_Add);
    BuildLevelPaths(Level);
    ASSERT_EQ(Ends(From), std::vector<ANavigationPoint*>{ First });
    EXPECT_EQ(From->PathList(0)->reachFlags, REACH_Forced | REACH_Special);
    // The cost is a fixed 100, although the two ends are 1800 units apart.
    EXPECT_EQ(From->PathList(0)->Distance, 100);
}

TEST_F(PathBuilding, WarpZoneMarkersWithoutAZoneAreSkipped)
{
    AWarpZoneInfo* const Here = Spawn<AWarpZoneInfo>();
    AWarpZoneInfo* const There = Spawn<AWarpZoneInfo>();
    Here->OtherSideURL = "there";
    There->ThisTag = FName("There", FNAME_Add);
    AWarpZoneMarker* const From = Point<AWarpZoneMarker>(0.f, 0.f);
    // Created between the other two, so a search in actor order comes to the marker without a zone
    // before it finds the right one.
    AWarpZoneMarker* const Zoneless = Point<AWarpZoneMarker>(0.f, 1800.f);
    AWarpZoneMarker* const To = Point<AWarpZoneMarker>(1800.f, 1800.f);
    From->markedWarpZone = Here;
    To->markedWarpZone = There;
    From->bPathsChanged = 1;
    BuildLevelPaths(Level);
    ASSERT_EQ(Ends(From), std::vector<ANavigationPoint*>{ To });
    EXPECT_EQ(From->PathList(0)->reachFlags, REACH_Special);
    EXPECT_EQ(Ends(Zoneless), std::vector<ANavigationPoint*>{});
}

TEST_F(PathBuilding, AJumpDestinationPlansEachForcedJumpAndItsLandingSpeed)
{
    AJumpDest* const Dest = Point<AJumpDest>(0.f, 0.f);
    APathTestScout* const Scout = TestScout();
    struct FCase { const char* Name; FLOAT StartZ, GravityZ; INT Landing; };
    // The start is 168.2 - 68.2 = 100 above the destination. Falling that far under 950 gives
    // sqrt(2 x 950 x 100), about 435.9, stored as 435. A start at 20 lies below the destination,
    // so there is no fall to measure.
    const FCase Cases[] = {
        { "a fall of 100", 168.2f, -950.f, 435 },
        { "no gravity pulls down", 168.2f, 0.f, 0 },
        { "gravity pulls up", 168.2f, 950.f, 0 },
        { "from below", 20.f, -950.f, 0 },
    };
    for (const FCase& C : Cases)
    {
        Info->GetDefaultPhysicsVolume()->Gravity = FVector(0.f, 0.f, C.GravityZ);
        APathNode* const Start = Point(0.f, 400.f, C.StartZ);
        UReachSpec* const Spec = Path(Start, Dest, REACH_Forced);
        // The destination is shared by all cases, so the count is reset to make each path land in
        // slot 0.
        Dest->NumUpstreamPaths = 0;
        Dest->SetupForcedPath(Scout, Spec);
        EXPECT_EQ(Spec->MaxLandingVelocity, C.Landing) << C.Name;
        EXPECT_EQ(Dest->NumUpstreamPaths, 1) << C.Name;
        EXPECT_EQ(Dest->UpstreamPaths[0], Spec) << C.Name;
        EXPECT_EQ(Scout->JumpZ, 340.f) << C.Name;
    }
    // A ninth forced path stays a path but is not recorded.
    Dest->NumUpstreamPaths = 8;
    UReachSpec* const Ninth = Path(Point(0.f, -400.f), Dest, REACH_Forced);
    Dest->SetupForcedPath(Scout, Ninth);
    EXPECT_EQ(Dest->NumUpstreamPaths, 8);
    EXPECT_EQ(CountChecks("More than 8 paths to this JumpDest!"), 1);
}

TEST_F(PathBuilding, ALiftExitTakesTheNearestKeyAtItsHeightWithinTwelveKeys)
{
    AMover* const Lift = Spawn<AMover>(FVector(0.f, 0.f, 0.f));
    Lift->bIsAMover = 1;
    ALiftCenter* const Center = Point<ALiftCenter>(0.f, 0.f);
    ALiftExit* const Exit = Point<ALiftExit>(300.f, 0.f, 468.5f);
    Center->CollisionRadius = 10.f;
    Center->Base = Lift;
    Center->LiftTag = Exit->LiftTag = FName("Lift", FNAME_Add);
    Lift->Tag = Center->LiftTag;
    // 255 is beyond the twelve keys, so the exit's key has to be found from the positions.
    Exit->SuggestedKeyFrame = 255;
    // Key 1 is at the exit's height but farther than key 2; NumKeys from the map is far too big.
    Lift->KeyPos[0] = FVector(0.f, 0.f, 68.5f);
    Lift->KeyPos[1] = FVector(0.f, 0.f, 468.5f);
    Lift->KeyPos[2] = FVector(100.f, 0.f, 450.f);
    // A search that trusted this count would run past the twelve keys.
    Lift->NumKeys = 255;
    LinkPoints();
    // This one call on the center also fills in the exit's KeyFrame and MyLift and makes the link
    // back from the exit.
    Center->addReachSpecs(TestScout(), 0);
    EXPECT_EQ(Exit->KeyFrame, 2);
    EXPECT_EQ(Exit->MyLift, Lift);
    ASSERT_EQ(Ends(Center), std::vector<ANavigationPoint*>{ Exit });
    EXPECT_EQ(Ends(Exit), std::vector<ANavigationPoint*>{ Center });
    EXPECT_EQ(Center->PathList(0)->Distance, 500);
    EXPECT_EQ(CountChecks("No Lift found for this LiftCenter"), 0);
}

TEST_F(PathBuilding, ADoorKeepsItsForcedLinksAndItsNearestNeighbour)
{
    AMover* const Mover = Spawn<AMover>(FVector(0.f, 0.f, 68.5f));
    Mover->bIsAMover = 1;
    ADoor* const Door = Point<ADoor>(0.f, 0.f);
    // The door is tied to its mover by object name here, not by the mover's Tag.
    Door->DoorTag = Mover->GetFName();
    APathNode* const Near = Point(200.f, 0.f);
    APathNode* const Far = Point(500.f, 0.f);
    APathNode* const Named = Point(-600.f, 0.f);
    Door->ForcedPaths[0] = Named->GetFName();
    LinkPoints();
    // Has to come before the links are made, since it finds the mover and enters the door as its
    // marker.
    Door->InitForPathFinding();
    EXPECT_EQ(Door->MyDoor, Mover);
    EXPECT_EQ(Mover->GetMarker(0), Door);
    // A mover with one marker: no point lies on the door's side, so only named links.
    APathTestScout* const Scout = TestScout();
    for (ANavigationPoint* Nav = Info->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
        Nav->addReachSpecs(Scout, 0);
    EXPECT_EQ(Ends(Door), std::vector<ANavigationPoint*>{ Named });
    // Links made anyway are pruned to the nearest one each way.
    Path(Door, Far, REACH_Walk)->Distance = 500;
    Path(Door, Near, REACH_Walk)->Distance = 200;
    Path(Far, Door, REACH_Walk)->Distance = 500;
    Path(Near, Door, REACH_Walk)->Distance = 200;
    // Pruning keeps Named because it is forced, though at 600 units it is the farthest, and drops
    // Far at 500 in favour of Near at 200. The kept specs stay in their old order, so Named comes
    // first despite its length.
    Door->PostaddReachSpecs(Scout);
    EXPECT_EQ(Ends(Door), (std::vector<ANavigationPoint*>{ Named, Near }));
    for (UReachSpec* Spec : Door->PathList)
        EXPECT_TRUE(Spec->reachFlags & REACH_Door);
    EXPECT_EQ(Far->GetReachSpecTo(Door), nullptr);
    ASSERT_NE(Near->GetReachSpecTo(Door), nullptr);
    EXPECT_TRUE(Near->GetReachSpecTo(Door)->reachFlags & REACH_Door);
}

TEST_F(PathBuilding, AFlyingNodeGrowsIntoItsFreeSpaceButNotBelowTwoUnits)
{
    Floor(FVector(-2000.f, -2000.f, 600.f), FVector(2000.f, 2000.f, 800.f));       // a ceiling
    AFlyingPathNode* const Room = Point<AFlyingPathNode>(0.f, 0.f, 300.f);
    Room->InitForPathFinding();
    // A cube of 298 between floor and ceiling, as tall, then six times as wide.
    EXPECT_EQ(Room->CollisionHeight, 298.f);
    EXPECT_EQ(Room->CollisionRadius, 1788.f);
    // One unit above the floor there is no room to grow, so the lower limit of 2 decides both
    // sizes.
    AFlyingPathNode* const Squeezed = Point<AFlyingPathNode>(0.f, 0.f, 1.f);
    Squeezed->InitForPathFinding();
    EXPECT_EQ(Squeezed->CollisionRadius, 2.f);
    EXPECT_EQ(Squeezed->CollisionHeight, 2.f);
}

TEST_F(PathBuilding, FlyingNodesLinkWhereTheirCylindersOverlapAndLinkOtherPointsBothWays)
{
    AFlyingPathNode* const A = Point<AFlyingPathNode>(0.f, 0.f, 300.f);
    AFlyingPathNode* const B = Point<AFlyingPathNode>(150.f, 0.f, 300.f);
    APathNode* const Below = Point(50.f, 0.f, 250.f);
    APathNode* const Outside = Point(400.f, 0.f, 300.f);
    for (AFlyingPathNode* Node : { A, B })
    {
        // Sizes are set by hand, without InitForPathFinding, which would grow the nodes to fill
        // the open space. At 150 units apart, two radii of 100 overlap.
        Node->CollisionRadius = 100.f;
        Node->CollisionHeight = 100.f;
    }
    LinkPoints();
    // A alone is asked for its links, so whatever the other points hold afterwards was made by A.
    A->addReachSpecs(TestScout(), 0);
    ASSERT_EQ(Ends(A), (std::vector<ANavigationPoint*>{ B, Below }));
    // The half-width of the lens the two discs share: sqrt(100^2 - 75^2).
    EXPECT_EQ(A->PathList(0)->CollisionRadius, 66);
    EXPECT_EQ(A->PathList(0)->CollisionHeight, 200);
    EXPECT_EQ(A->PathList(0)->reachFlags, REACH_Fly);
    EXPECT_EQ(A->PathList(0)->Distance, 150);
    EXPECT_EQ(A->PathList(1)->CollisionRadius, 75);
    ASSERT_EQ(Ends(Below), std::vector<ANavigationPoint*>{ A }) << "the way back is made for it";
    EXPECT_EQ(Below->PathList(0)->CollisionHeight, 75);
    EXPECT_EQ(Ends(B), std::vector<ANavigationPoint*>{}) << "another flying node makes its own";
    EXPECT_EQ(Ends(Outside), std::vector<ANavigationPoint*>{});
}
