// Route finding: the search against a plain shortest-path search on
// generated graphs, the route cache, the candidate list, the expansion
// budget, the road fallback, detours, the distance flood, the search reset,
// the pickups' registration and the controller's route natives.
#include "PawnTestSupport.h"

#include <map>
#include <queue>
#include <random>

// A path node whose detour answer the test sets.
class ARouteTestPoint : public APathNode
{
    DECLARE_CLASS(ARouteTestPoint, APathNode, 0, Engine)
    ARouteTestPoint() {}
    void StaticConstructor() {}
    static inline std::map<ANavigationPoint*, FLOAT> DetourAnswers;
    // A search started from inside a running one, when set.
    static inline std::function<FLOAT()> Inside;
    void execDetourWeight(FFrame& Stack, void* const Result)
    {
        *(FLOAT*)Result = Inside ? Inside() : DetourAnswers[this];
    }
    // A controller's desire for a pickup, bound on the controllers' class.
    static inline std::map<APickup*, FLOAT> PickupAnswers;
    void execPickupAnswer(FFrame& Stack, void* const Result)
    {
        *(FLOAT*)Result = PickupAnswers[*(APickup**)Stack.Locals];
    }
};
IMPLEMENT_CLASS(ARouteTestPoint)

// A decoration told when no route leads to it.
class ARouteTestDecoration : public ADecoration
{
    DECLARE_CLASS(ARouteTestDecoration, ADecoration, 0, Engine)
    ARouteTestDecoration() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ARouteTestDecoration)

// A path node of another class, for the class queries.
class ARouteTestOtherPoint : public ARouteTestPoint
{
    DECLARE_CLASS(ARouteTestOtherPoint, ARouteTestPoint, 0, Engine)
    ARouteTestOtherPoint() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ARouteTestOtherPoint)

class RouteFinding : public PawnMoves
{
protected:
    static void SetUpTestSuite()
    {
        PawnMovement::SetUpTestSuite();
        if (!FirstSuiteSetUp<RouteFinding>())
            return;
        // DetourWeight(Pawn, float) -> float; AllowDetourTo(point) -> bool, answered per controller.
        AddNativeEvent(ARouteTestPoint::StaticClass(), "DetourWeight",
                       static_cast<Native>(&ARouteTestPoint::execDetourWeight), 16, 12);
        HashNativeEvents(ARouteTestPoint::StaticClass());
        AddNativeEvent(APawnTestMind::StaticClass(), "AllowDetourTo",
                       static_cast<Native>(&ALevelTestActor::execRecord), 12, 8);
        // SuperDesireability(Pickup) -> float.
        AddNativeEvent(APawnTestMind::StaticClass(), "SuperDesireability",
                       static_cast<Native>(&ARouteTestPoint::execPickupAnswer), 16, 8);
        HashNativeEvents(APawnTestMind::StaticClass());
        // NotReachableBy(Pawn): the pawn is recorded.
        AddNativeEvent(ARouteTestDecoration::StaticClass(), "NotReachableBy",
                       static_cast<Native>(&ALevelTestActor::execRecord), sizeof(AActor*));
        HashNativeEvents(ARouteTestDecoration::StaticClass());
    }

    void SetUp() override
    {
        PawnMoves::SetUp();
        // A failed start anchor is remembered by the level time: start away from the pawn's 0.
        Info->TimeSeconds = 10.f;
        ARouteTestPoint::DetourAnswers.clear();
        ARouteTestPoint::PickupAnswers.clear();
        ARouteTestPoint::Inside = nullptr;
        Pawn = Walker();
        Pawn->bCanWalk = 1;
        Pawn->MaxFallSpeed = 1200.f;
        Pawn->bCanCrouch = 0;
    }

    void TearDown() override
    {
        ARouteTestPoint::Inside = nullptr;
        PawnMoves::TearDown();
    }

    // A point of the level's list (appended), big enough for the pawn.
    template<class T = ARouteTestPoint> T* Point(FVector At)
    {
        T* const Nav = Spawn<T>(At, 20.f, 40.f);
        Nav->MaxPathSize = FVector(100.f, 100.f, 100.f);
        Nav->BaseDist[0] = Nav->BaseDist[1] = 1e9f;
        if (!Last)
            Info->NavigationPointList = Nav;
        else
            Last->nextNavigationPoint = Nav;
        Last = Nav;
        Points.push_back(Nav);
        return Nav;
    }

    // A walking path of the given length.
    UReachSpec* Link(ANavigationPoint* From, ANavigationPoint* To, INT Distance, INT Flags = REACH_Walk)
    {
        UReachSpec* const Spec = Path(From, To, Flags);
        Spec->Distance = Distance;
        return Spec;
    }

    // Points at 200-unit steps along X from the pawn's place, the pawn standing on the first as its anchor.
    void Chain(INT Count, INT Step = 100)
    {
        for (INT i = 0; i < Count; i++)
            Point(FVector(200.f * i, 0.f, 40.3f));
        for (INT i = 0; i + 1 < Count; i++)
            Link(Points[i], Points[i + 1], Step);
        Pawn->Anchor = Points[0];
    }

    // The plain search: the shortest distance and route from Start to Goal over every path.
    std::pair<INT, std::vector<ANavigationPoint*>> Shortest(ANavigationPoint* Start, ANavigationPoint* Goal)
    {
        std::map<ANavigationPoint*, INT> Dist;
        std::map<ANavigationPoint*, ANavigationPoint*> Prev;
        using FEntry = std::pair<INT, ANavigationPoint*>;
        std::priority_queue<FEntry, std::vector<FEntry>, std::greater<FEntry>> Open;
        Dist[Start] = 0;
        Open.push({ 0, Start });
        while (!Open.empty())
        {
            auto [D, N] = Open.top();
            Open.pop();
            if (D != Dist[N])
                continue;
            for (INT i = 0; i < N->PathList.Num(); i++)
            {
                UReachSpec* const S = N->PathList(i);
                const INT Next = D + Max(1, S->Distance + S->End->cost);
                if (!Dist.count(S->End) || Next < Dist[S->End])
                {
                    Dist[S->End] = Next;
                    Prev[S->End] = N;
                    Open.push({ Next, S->End });
                }
            }
        }
        std::vector<ANavigationPoint*> Route;
        for (ANavigationPoint* N = Goal; N; N = Prev.count(N) ? Prev[N] : nullptr)
            Route.insert(Route.begin(), N);
        return { Dist.count(Goal) ? Dist[Goal] : -1, Route };
    }

    void ClearAll()
    {
        for (ANavigationPoint* Nav : Points)
            Nav->ClearForPathFinding();
    }

    APawnTestWalker*               Pawn = nullptr;
    ANavigationPoint*              Last = nullptr;
    std::vector<ANavigationPoint*> Points;
};

TEST_F(RouteFinding, OnGeneratedGraphsTheRouteAndItsLengthAreTheShortestOnes)
{
    for (const DWORD Seed : { 1u, 7u, 42u })
    {
        std::mt19937 Random(Seed);
        // An 8 x 8 grid of points with random links to right and lower neighbours and a few random extras.
        Points.clear();
        Last = nullptr;
        Info->NavigationPointList = nullptr;
        const INT Side = 8;
        for (INT y = 0; y < Side; y++)
            for (INT x = 0; x < Side; x++)
                Point(FVector(-1000.f + 60.f * x, -1000.f + 60.f * y, 40.3f));
        std::uniform_int_distribution<INT> Length(1, 5000);
        auto At = [&](INT x, INT y) { return Points[y * Side + x]; };
        for (INT y = 0; y < Side; y++)
            for (INT x = 0; x < Side; x++)
            {
                if (x + 1 < Side)
                {
                    Link(At(x, y), At(x + 1, y), Length(Random));
                    Link(At(x + 1, y), At(x, y), Length(Random));
                }
                if (y + 1 < Side)
                {
                    Link(At(x, y), At(x, y + 1), Length(Random));
                    Link(At(x, y + 1), At(x, y), Length(Random));
                }
            }
        std::uniform_int_distribution<INT> Any(0, Side * Side - 1);
        for (INT i = 0; i < 20; i++)
            Link(Points[Any(Random)], Points[Any(Random)], Length(Random));
        ANavigationPoint* const Start = At(0, 0);
        ANavigationPoint* const Goal = At(Side - 1, Side - 1);
        Pawn->XLevel->FarMoveActor(Pawn, Start->Location, 1, 1);
        Pawn->Anchor = Start;
        const auto [Dist, Route] = Shortest(Start, Goal);
        ASSERT_GT(Dist, 0);
        const FLOAT Weight = Pawn->findPathToward(Goal, FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0);
        EXPECT_EQ(Weight, 2.f) << Seed;
        EXPECT_EQ(Controller->RouteDist, (FLOAT)Dist) << Seed;
        EXPECT_EQ(Controller->RouteGoal, Goal);
        // The anchor the pawn stands on is dropped: the route starts with the next point.
        for (size_t i = 1; i < Route.size() && i <= 16; i++)
            EXPECT_EQ(Controller->RouteCache[i - 1], Route[i]) << Seed << " entry " << i;
    }
}

TEST_F(RouteFinding, ATwentyPointRouteFillsTheCacheWithItsFirstSixteen)
{
    Chain(21);
    Pawn->NextPathRadius = 99.f;
    EXPECT_EQ(Pawn->findPathToward(Points[20], FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 2.f);
    for (INT i = 0; i < 16; i++)
        EXPECT_EQ(Controller->RouteCache[i], Points[i + 1]) << i;
    EXPECT_EQ(Controller->RouteDist, 2000.f);
    // The radius of the path between the first two entries.
    EXPECT_EQ(Pawn->NextPathRadius, 20.f);
}

TEST_F(RouteFinding, AFullCandidateListKeepsTheNearestThirtyTwo)
{
    FSortedPathList List;
    std::vector<ANavigationPoint*> Navs;
    for (INT i = 0; i < 34; i++)
        Navs.push_back(Point(FVector(10.f * i, 3000.f, 0.f)));
    for (INT i = 0; i < 32; i++)
        List.addPath(Navs[i], 10 * (31 - i));       // added farthest first: the list sorts them
    ASSERT_EQ(List.numPoints, 32);
    for (INT i = 0; i < 32; i++)
        ASSERT_EQ(List.Dist[i], 10 * i);
    struct { INT Key; INT At; } Cases[] = {
        { 5, 1 },       // nearer than the last: goes in, the last falls off
        { 1000, -1 },   // farther than all 32: dropped
        { 100, 11 },    // equal keys: the newest first (the 5 moved them back one)
        { -3, 0 },
    };
    for (const auto& Case : Cases)
    {
        ANavigationPoint* const Newest = Navs[32];
        const INT LastKey = List.Dist[31];
        List.addPath(Newest, Case.Key);
        EXPECT_EQ(List.numPoints, 32);
        if (Case.At < 0)
            EXPECT_EQ(List.Dist[31], LastKey);
        else
        {
            EXPECT_EQ(List.Path[Case.At], Newest) << Case.Key;
            EXPECT_EQ(List.Dist[Case.At], Case.Key);
            EXPECT_NE(List.Path[Case.At + 1], Newest);
        }
        for (INT i = 1; i < 32; i++)
            EXPECT_LE(List.Dist[i - 1], List.Dist[i]);
    }
}

namespace
{
INT GEvaluated = 0;
FLOAT GWeightOfEveryPoint = 0.f;
FLOAT CountingWeight(ANavigationPoint*, APawn*, FLOAT)
{
    GEvaluated++;
    return GWeightOfEveryPoint;
}
}

TEST_F(RouteFinding, WeightsBelowOneStopTheSearchAtTheTwoHundredAndSecondPoint)
{
    Chain(400, 1);
    struct { FLOAT Weight; INT Evaluated; } Cases[] = {
        { 0.5f, 202 },      // something useful found: the budget bites at once
        { 0.f, 400 },       // nothing positive: the whole network
    };
    for (const auto& Case : Cases)
    {
        ClearAll();
        GEvaluated = 0;
        GWeightOfEveryPoint = Case.Weight;
        Points[0]->visitedWeight = 0;
        FLOAT Best = 0.f;
        Pawn->breadthPathTo(&CountingWeight, Points[0], Pawn->calcMoveFlags(), &Best, 0);
        EXPECT_EQ(GEvaluated, Case.Evaluated) << Case.Weight;
    }
}

TEST_F(RouteFinding, WithoutAnAnchorAVisibleRoadNodeAloneIsTheRoute)
{
    // A road node floating out of reach, beyond the nearer limit and too small to be a start candidate.
    ARoadPathNode* const Road = Point<ARoadPathNode>(FVector(900.f, 0.f, 600.f));
    Road->MaxPathSize = FVector(0.f, 0.f, 0.f);
    ANavigationPoint* const Goal = Point(FVector(1000.f, 0.f, 40.3f));
    Pawn->Anchor = nullptr;
    EXPECT_EQ(Pawn->findPathToward(Goal, FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 10.f);
    EXPECT_EQ(Controller->RouteCache[0], Road);
    EXPECT_EQ(Controller->RouteGoal, Goal);
    // Without any road node the start anchor fails, and the next search in the same frame fails at once.
    Road->bBlocked = 1;
    EXPECT_EQ(Pawn->findPathToward(Goal, FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 0.f);
    EXPECT_EQ(Pawn->FindAnchorFailedTime, Info->TimeSeconds);
}

TEST_F(RouteFinding, DetoursAreTakenOnlyNearAndBackOverAPlainSpecAndWhenTheControllerAllows)
{
    // Anchor 0 -> 1 -> 2 (goal); neighbour 3 of the anchor on the side.
    Chain(3, 100);
    ANavigationPoint* const Side = Point(FVector(0.f, 200.f, 40.3f));
    UReachSpec* const Out = Link(Points[0], Side, 300);
    UReachSpec* const Back = Link(Side, Points[0], 300);
    ARouteTestPoint::DetourAnswers[Side] = 1.f;
    struct { const char* Case; INT OutDistance; UBOOL bBackForced; UBOOL bAllow; UBOOL bTaken; } Cases[] = {
        { "near, plain back, allowed", 300, 0, 1, 1 },
        { "beyond 2400", 2400, 0, 1, 0 },
        { "back over a forced path", 300, 1, 1, 0 },
        { "vetoed by the controller", 300, 0, 0, 0 },
    };
    for (const auto& Case : Cases)
    {
        Out->Distance = Case.OutDistance;
        Back->bForced = Case.bBackForced;
        GEventAnswers()[Controller] = Case.bAllow;
        Pawn->findPathToward(Points[2], FVector(0.f, 0.f, 0.f), nullptr, 0.f, 1);
        // The detour goes between the anchor (dropped: the pawn stands on it) and the route's next point.
        EXPECT_EQ(Controller->RouteCache[0] == Side, (bool)Case.bTaken) << Case.Case;
        EXPECT_EQ(Controller->RouteCache[Case.bTaken ? 1 : 0], Points[1]) << Case.Case;
        EXPECT_EQ(Controller->RouteCache[Case.bTaken ? 2 : 1], Points[2]) << Case.Case;
        EXPECT_EQ(Controller->RouteGoal, Points[2]) << Case.Case;
    }
}

TEST_F(RouteFinding, ASearchStartedInsideARunningSearchFindsNothing)
{
    Chain(3, 100);
    ANavigationPoint* const Side = Point(FVector(0.f, 200.f, 40.3f));
    Link(Points[0], Side, 300);
    Link(Side, Points[0], 300);
    FLOAT Inner = -1.f;
    ARouteTestPoint::Inside = [&]() {
        Inner = Pawn->findPathToward(Points[1], FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0);
        return 0.f;
    };
    EXPECT_EQ(Pawn->findPathToward(Points[2], FVector(0.f, 0.f, 0.f), nullptr, 0.f, 1), 2.f);
    EXPECT_EQ(Inner, 0.f);
    EXPECT_EQ(Controller->RouteCache[0], Points[1]);
    EXPECT_EQ(Controller->RouteCache[1], Points[2]);
}

TEST_F(RouteFinding, TheSearchResetMovesTheTransientMarksAndCosts)
{
    ANavigationPoint* const Nav = Point(FVector(0.f, 0.f, 40.3f));
    Nav->FearCost = 5;
    Nav->ExtraCost = 7;
    Nav->TransientCost = 11;
    Nav->bTransientEndPoint = 1;
    Nav->bAlreadyVisited = 1;
    Nav->previousPath = Nav;
    Nav->ClearForPathFinding();
    EXPECT_TRUE(Nav->bEndPoint);
    EXPECT_FALSE(Nav->bTransientEndPoint);
    EXPECT_FALSE(Nav->bAlreadyVisited);
    EXPECT_EQ(Nav->visitedWeight, 10000000);
    EXPECT_EQ(Nav->previousPath, nullptr);
    EXPECT_EQ(Nav->cost, 23);
    Nav->ClearForPathFinding();
    EXPECT_FALSE(Nav->bEndPoint);
    EXPECT_EQ(Nav->cost, 12);
}

TEST_F(RouteFinding, TheDistanceFloodFollowsUsableSpecsAndKeepsTheShortest)
{
    // 0 -> 1 (10) -> 2 (10); 0 -> 2 (50); 2 -> 3 proscribed; 2 -> 4 negative; 1 -> 5 of length 0.
    for (INT i = 0; i < 6; i++)
        Point(FVector(100.f * i, 0.f, 40.3f));
    Link(Points[0], Points[2], 50);
    Link(Points[0], Points[1], 10);
    Link(Points[1], Points[2], 10);
    Link(Points[2], Points[3], 10, REACH_Proscribed);
    Link(Points[2], Points[4], -1);
    Link(Points[1], Points[5], 0);
    Points[0]->SetBaseDistance(1, 0.f);
    const FLOAT Expected[] = { 0.f, 10.f, 20.f, 1e9f, 1e9f, 10.f };
    for (INT i = 0; i < 6; i++)
    {
        EXPECT_EQ(Points[i]->BaseDist[1], Expected[i]) << i;
        EXPECT_EQ(Points[i]->BaseDist[0], 1e9f) << i;
    }
    // An equal distance floods no further; a base outside 0..1 writes nothing.
    Points[2]->BaseDist[1] = 20.f;
    Points[5]->BaseDist[1] = 500.f;
    Points[2]->SetBaseDistance(1, 20.f);
    EXPECT_EQ(Points[5]->BaseDist[1], 500.f);
    for (const INT Bad : { -1, 2, 1000000 })
    {
        Points[0]->SetBaseDistance(Bad, 0.f);
        Call(Points[0], &ANavigationPoint::execSetBaseDistance, [&](FScriptAssembler& A) { A.IntConst(Bad); });
    }
    EXPECT_EQ(Points[0]->BaseDist[0], 1e9f);
    // The native floods from 0.
    Call(Points[1], &ANavigationPoint::execSetBaseDistance, [](FScriptAssembler& A) { A.IntConst(0); });
    EXPECT_EQ(Points[1]->BaseDist[0], 0.f);
    EXPECT_EQ(Points[2]->BaseDist[0], 10.f);
}

TEST_F(RouteFinding, FindPathTowardNearestMatchesTheExactClassOnly)
{
    Chain(3, 100);
    ARouteTestOtherPoint* const Other = Point<ARouteTestOtherPoint>(FVector(0.f, 200.f, 40.3f));
    Link(Points[0], Other, 500);
    // Points 0 to 2 are of the base class, the other one of a subclass: only the subclass is the goal.
    const AActor* const Next = Call<AActor*>(Controller, &AController::execFindPathTowardNearest,
                                             [](FScriptAssembler& A) {
                                                 A.ObjectConst(ARouteTestOtherPoint::StaticClass());
                                             });
    EXPECT_EQ(Next, Other);
    EXPECT_EQ(Controller->RouteGoal, Other);
    EXPECT_EQ(Controller->LastRouteFind, Info->TimeSeconds);
    // The natives toward a point and toward an actor.
    EXPECT_EQ(Call<AActor*>(Controller, &AController::execFindPathToward,
                            [&](FScriptAssembler& A) { A.ObjectConst(Points[2]); }),
              Points[1]);
    EXPECT_EQ(Controller->RouteGoal, Points[2]);
    EXPECT_EQ(Call<AActor*>(Controller, &AController::execFindPathToward,
                            [&](FScriptAssembler& A) { A.ObjectConst(nullptr); }),
              nullptr);
}

TEST_F(RouteFinding, SpecsWithoutAStartOrWithANegativeLengthAreNoPath)
{
    // Anchor 0 -> 1 (the short way, spoiled per case) -> 2, and 0 -> 3 -> 2 the long way.
    Chain(3, 100);
    ANavigationPoint* const Long = Point(FVector(200.f, 200.f, 40.3f));
    Link(Points[0], Long, 1000);
    Link(Long, Points[2], 1000);
    UReachSpec* const Short = Points[0]->PathList(0);
    struct { const char* Case; ANavigationPoint* Start; INT Distance; ANavigationPoint* Next; } Cases[] = {
        { "sound", Points[0], 100, Points[1] },
        { "no start", nullptr, 100, Long },
        { "negative length", Points[0], -5, Long },
    };
    for (const auto& Case : Cases)
    {
        Short->Start = Case.Start;
        Short->Distance = Case.Distance;
        EXPECT_EQ(Pawn->findPathToward(Points[2], FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 2.f) << Case.Case;
        EXPECT_EQ(Controller->RouteCache[0], Case.Next) << Case.Case;
    }
}

// A network that names points it does not hold: the short way 0 -> 1 -> 2
// spoiled per case, the long way 0 -> 3 -> 2 sound. A link to a missing or a
// destroyed point leads nowhere; a point outside the level's list, whose
// search links were never reset, neither corrupts the open list nor keeps
// the search going; the route ends at the goal and the search ends.
TEST_F(RouteFinding, LinksToPointsTheNetworkDoesNotHoldLeadNowhereAndTheSearchEnds)
{
    Chain(3, 100);
    ANavigationPoint* const Long = Point(FVector(200.f, 200.f, 40.3f));
    Link(Long, Points[2], 1000);
    UReachSpec* const Short = Points[0]->PathList(0);
    Link(Points[0], Long, 1000);
    ARouteTestPoint* const Outside = Spawn<ARouteTestPoint>(FVector(200.f, -200.f, 40.3f), 20.f, 40.f);
    Outside->MaxPathSize = FVector(100.f, 100.f, 100.f);
    Link(Outside, Points[2], 100);
    struct FCase { const char* Case; std::function<void()> Spoil; ANavigationPoint* Next; };
    const FCase Cases[] = {
        { "a missing point", [&] { Short->End = nullptr; }, Long },
        { "a destroyed point", [&] { Short->End = Points[1]; Points[1]->bDeleteMe = 1; }, Long },
        // Left by an earlier search: taken off a list it is not on, it would
        // cut the start's own link; taken twice, the list would loop.
        { "a point outside the list with stale links", [&] {
              Points[1]->bDeleteMe = 0;
              Short->End = Outside;
              Outside->bAlreadyVisited = 0;
              Outside->visitedWeight = 10000000;
              Outside->prevOrdered = Long;
              Outside->nextOrdered = Points[0];
          }, Outside },
    };
    for (const FCase& Case : Cases)
    {
        Case.Spoil();
        EXPECT_EQ(Pawn->findPathToward(Points[2], FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 2.f) << Case.Case;
        EXPECT_EQ(Controller->RouteCache[0], Case.Next) << Case.Case;
        EXPECT_EQ(Controller->RouteCache[1], Points[2]) << Case.Case;
        EXPECT_EQ(Controller->RouteCache[2], nullptr) << Case.Case;
    }

    // An open list that loops back to a point already taken ends the search:
    // with no goal marked, the whole network is taken once, then nothing.
    Points[0]->bDeleteMe = 0;
    Short->End = Points[1];
    const auto LoopingEval = [](ANavigationPoint* Current, APawn*, FLOAT) -> FLOAT {
        if (Current->nextOrdered == nullptr && Current->previousPath)
            Current->nextOrdered = Current->previousPath;       // the list turns back on itself
        return 0.f;
    };
    ClearAll();
    Points[0]->visitedWeight = 0;
    FLOAT Weight = 0.f;
    EXPECT_EQ(Pawn->breadthPathTo(LoopingEval, Points[0], Pawn->calcMoveFlags(), &Weight, 0), nullptr);
    EXPECT_EQ(Weight, 0.f);
}

// A goal the network holds but no link leads to: the search takes every
// point it can reach once, finds no route and leaves none; the native
// answers none, and so again at once on the next search.
TEST_F(RouteFinding, AGoalNoLinkLeadsToHasNoRoute)
{
    Chain(40, 100);
    ANavigationPoint* const Island = Point(FVector(200.f, 4000.f, 40.3f));
    Controller->RouteCache[0] = nullptr;
    EXPECT_EQ(Pawn->findPathToward(Island, FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 0.f);
    EXPECT_EQ(Controller->RouteCache[0], nullptr);
    for (INT i = 0; i < 40; i++)
        EXPECT_TRUE(Points[i]->bAlreadyVisited) << i;
    EXPECT_FALSE(Island->bAlreadyVisited);
    for (INT Search = 0; Search < 2; Search++)
        EXPECT_EQ(Call<AActor*>(Controller, &AController::execFindPathToward,
                                [&](FScriptAssembler& A) { A.ObjectConst(Island); }),
                  nullptr) << Search;
}

TEST_F(RouteFinding, APickupRegistersAtTheNearestFreeReachablePoint)
{
    Controller->bIsPlayer = 1;
    Info->ControllerList = Controller;
    struct { const char* Case; FVector PointAt; FLOAT HeldBy; UBOOL bHeldGone; UBOOL bTaken; } Cases[] = {
        // The pickup, of the pawn's size, stands on the floor at (0, 0, 40.3).
        { "near and free", FVector(100.f, 0.f, 40.3f), -1.f, 0, 1 },
        { "exactly 1200 away", FVector(1200.f, 0.f, 40.3f), -1.f, 0, 0 },
        { "the pickup 99 above the point", FVector(100.f, 0.f, -58.7f), -1.f, 0, 0 },
        { "held by a more desirable pickup", FVector(100.f, 0.f, 40.3f), 2.f, 0, 0 },
        { "held by an equal pickup", FVector(100.f, 0.f, 40.3f), 1.f, 0, 1 },
        { "held by a pickup being destroyed", FVector(100.f, 0.f, 40.3f), 2.f, 1, 1 },
    };
    for (const auto& Case : Cases)
    {
        Points.clear();
        Last = nullptr;
        ANavigationPoint* const Nav = Point(Case.PointAt);
        APickup* const Item = Spawn<APickup>(FVector(0.f, 0.f, 40.3f), 20.f, 40.f);
        Item->MaxDesireability = 1.f;
        APickup* const Holder = Case.HeldBy >= 0.f ? Spawn<APickup>(FVector(0.f, 300.f, 40.3f)) : nullptr;
        if (Holder)
        {
            Holder->MaxDesireability = Case.HeldBy;
            Holder->bDeleteMe = Case.bHeldGone;
            Nav->InventoryCache = Holder;
        }
        // The old pairing goes first.
        ANavigationPoint* const Old = Spawn<APathNode>(FVector(-3000.f, 0.f, 40.3f));
        Old->InventoryCache = Item;
        Item->PickupCache = Old;
        Call(Item, &APickup::execAddToNavigation, [](FScriptAssembler&) {});
        EXPECT_EQ(Old->InventoryCache, nullptr) << Case.Case;
        EXPECT_EQ(Item->PickupCache == Nav, (bool)Case.bTaken) << Case.Case;
        EXPECT_EQ(Nav->InventoryCache == Item, (bool)Case.bTaken) << Case.Case;
        if (Case.bTaken)
        {
            EXPECT_EQ(Nav->InventoryDist, (Item->Location - Nav->Location).Size()) << Case.Case;
            Call(Item, &APickup::execRemoveFromNavigation, [](FScriptAssembler&) {});
            EXPECT_EQ(Nav->InventoryCache, nullptr);
            EXPECT_EQ(Item->PickupCache, Nav) << "the pickup keeps its side";
        }
        Holder ? (void)(Holder->bDeleteMe = 0) : (void)0;
    }
    // Without a player that has a pawn, nothing registers.
    Controller->bIsPlayer = 0;
    APickup* const Lone = Spawn<APickup>(FVector(0.f, 0.f, 100.3f));
    Call(Lone, &APickup::execAddToNavigation, [](FScriptAssembler&) {});
    EXPECT_EQ(Lone->PickupCache, nullptr);
}

TEST_F(RouteFinding, AHoverPathIsForFliersAndHoveringVehiclesOnly)
{
    AHoverPathNode* const Hover = Spawn<AHoverPathNode>();
    AVehicle* const Hoverer = Spawn<AVehicle>();
    Hoverer->bCanHover = 1;
    AVehicle* const Car = Spawn<AVehicle>();
    APawn* const Flier = Spawn<APawnTestWalker>();
    Flier->bCanFly = 1;
    struct { const char* Case; APawn* P; INT Expected; } Cases[] = {
        { "flier", Flier, 0 }, { "hovering vehicle", Hoverer, 0 }, { "other vehicle", Car, 1 }, { "walker", Pawn, 1 },
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Hover->NotReachableBy(Case.P), Case.Expected) << Case.Case;
}

TEST_F(RouteFinding, ADecorationWithoutAnEndAnchorIsToldAndOneNearAPointKeepsItsAnchor)
{
    Chain(3, 100);
    // Beyond 1200 units of every point, with no road node to fall back on.
    ARouteTestDecoration* const Far = Spawn<ARouteTestDecoration>(FVector(3000.f, 0.f, 40.3f), 20.f, 40.f);
    GSeenEvents().clear();
    EXPECT_EQ(Pawn->findPathToward(Far, FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 0.f);
    ASSERT_EQ(EventNames(Far), std::vector<std::string>{ "NotReachableBy" });
    EXPECT_EQ(GSeenEvents()[0].Other, Pawn);

    // One in reach of the last point takes it as its anchor and is told nothing.
    ARouteTestDecoration* const Near = Spawn<ARouteTestDecoration>(FVector(450.f, 0.f, 40.3f), 20.f, 40.f);
    GSeenEvents().clear();
    EXPECT_EQ(Pawn->findPathToward(Near, FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 2.f);
    EXPECT_TRUE(EventNames(Near).empty());
    EXPECT_EQ(Near->LastAnchor, Points[2]);
    EXPECT_EQ(Near->LastValidAnchorTime, Info->TimeSeconds);
    EXPECT_EQ(Controller->RouteDist, 200.f + 50.f);
}

TEST_F(RouteFinding, AnInterceptorHeadsForTheNearestPointOfTheGoalsFreshRoute)
{
    // 0 -> 1 -> 2 -> 3 -> 4; the goal pawn stands on 4, its controller heading back along 3 and 2.
    Chain(5, 100);
    AController* const Mine = Controller;
    APawnTestWalker* const Goal = Walker(Points[4]->Location);
    AController* const GoalC = Controller;
    Controller = Mine;
    Goal->bIsAPawn = 1;
    Goal->Anchor = Points[4];
    AActor* const NotAPoint = Spawn(FVector(0.f, 900.f, 0.f));
    struct
    {
        const char* Case; FLOAT RouteAge; AActor* Cache[3]; AActor* MoveTarget; AActor* Other; AActor* RouteGoal;
    } Cases[] = {
        { "fresh route", 0.f, { Points[3], NotAPoint, Points[2] }, nullptr, Points[4], Points[2] },
        { "its move target counts too", 0.5f, { Points[3], Points[2] }, Points[1], Points[4], Points[1] },
        { "a stale route: straight for the goal", 0.75f, { Points[3], Points[2] }, nullptr, Points[4], Points[4] },
        { "a route through the interceptor's anchor", 0.f, { Points[1], Points[0] }, nullptr, Points[4], Points[4] },
        { "no route goal of its own", 0.f, { Points[3], Points[2] }, nullptr, nullptr, Points[4] },
    };
    for (const auto& Case : Cases)
    {
        for (INT i = 0; i < 16; i++)
            GoalC->RouteCache[i] = i < 3 ? Case.Cache[i] : nullptr;
        GoalC->MoveTarget = Case.MoveTarget;
        GoalC->LastRouteFind = Info->TimeSeconds - Case.RouteAge;
        AActor* const Next = Call<AActor*>(Controller, &AController::execFindPathToIntercept, [&](FScriptAssembler& A) {
            A.ObjectConst(Goal);
            A.ObjectConst(Case.Other);
        });
        EXPECT_EQ(Controller->RouteGoal, Case.RouteGoal) << Case.Case;
        EXPECT_EQ(Next, Points[1]) << Case.Case;
    }
}

TEST_F(RouteFinding, TheBestSuperPickupIsTheNearestWantedOneWithinTheDistance)
{
    // Two super pickup spots off point 2: A nearer (300 along the paths), B farther (500).
    Chain(3, 100);
    AInventorySpot* const SpotA = Point<AInventorySpot>(FVector(600.f, 0.f, 40.3f));
    AInventorySpot* const SpotB = Point<AInventorySpot>(FVector(400.f, 300.f, 40.3f));
    Link(Points[2], SpotA, 100);
    Link(Points[2], SpotB, 300);
    APickup* const ItemA = Spawn<APickup>(SpotA->Location);
    APickup* const ItemB = Spawn<APickup>(SpotB->Location);
    SpotA->markedItem = ItemA;
    SpotB->markedItem = ItemB;
    struct
    {
        const char* Case; UBOOL bSuperA; UBOOL bGoneA; FLOAT WantA; FLOAT MaxDist; AActor* RouteGoal; UBOOL bNext;
    } Cases[] = {
        { "both wanted: the nearer", 1, 0, 1.f, 1000.f, SpotA, 1 },
        { "A not super", 0, 0, 1.f, 1000.f, SpotB, 1 },
        { "A being destroyed", 1, 1, 1.f, 1000.f, SpotB, 1 },
        { "A not wanted", 1, 0, 0.f, 1000.f, SpotB, 1 },
        { "the route longer than allowed", 1, 0, 1.f, 299.f, SpotA, 0 },
    };
    for (const auto& Case : Cases)
    {
        SpotA->bSuperPickup = Case.bSuperA;
        SpotB->bSuperPickup = 1;
        ItemA->bDeleteMe = Case.bGoneA;
        ARouteTestPoint::PickupAnswers[ItemA] = Case.WantA;
        ARouteTestPoint::PickupAnswers[ItemB] = 0.5f;
        Controller->bPreparingMove = 1;
        AActor* const Next = Call<AActor*>(Controller, &AController::execFindBestSuperPickup,
                                           [&](FScriptAssembler& A) { A.FloatConst(Case.MaxDist); });
        EXPECT_EQ(Controller->RouteGoal, Case.RouteGoal) << Case.Case;
        EXPECT_EQ(Next, Case.bNext ? Points[1] : nullptr) << Case.Case;
        EXPECT_FALSE(Controller->bPreparingMove) << Case.Case;
        EXPECT_EQ(Controller->LastRouteFind, Info->TimeSeconds) << Case.Case;
    }
    ItemA->bDeleteMe = 0;
}

TEST_F(RouteFinding, AShortcutNeedsWalkingPathsAndALinePassingTheNextPoint)
{
    // The pawn on point 0 heads for point 1 over CurrentPath; N lies beyond point 1.
    Chain(2, 100);
    ANavigationPoint* const N = Point(FVector(400.f, 30.f, 40.3f));
    UReachSpec* const Current = Points[0]->PathList(0);
    UReachSpec* const Next = Link(Points[1], N, 200);
    auto CanMakePathTo = [&](AActor* A) {
        return Call<DWORD>(Controller, &AController::execCanMakePathTo, [&](FScriptAssembler& S) { S.ObjectConst(A); });
    };
    struct { const char* Case; INT CurrentFlags; INT NextFlags; FLOAT NY; DWORD Expected; } Cases[] = {
        { "walking, the line 15 from point 1", REACH_Walk, REACH_Walk, 30.f, 1 },
        { "forced paths count as walking", REACH_Walk | REACH_Forced, REACH_Forced, 30.f, 1 },
        { "the line 30 from point 1", REACH_Walk, REACH_Walk, 60.f, 0 },
        { "a jump on the current path", REACH_Walk | REACH_Jump, REACH_Walk, 30.f, 0 },
        { "flying on the next path", REACH_Walk, REACH_Walk | REACH_Fly, 30.f, 0 },
        { "swimming", REACH_Walk, REACH_Swim, 30.f, 0 },
        { "a ladder", REACH_Ladder, REACH_Walk, 30.f, 0 },
        { "a door", REACH_Walk, REACH_Walk | REACH_Door, 30.f, 0 },
        { "a special path", REACH_Walk | REACH_Special, REACH_Walk, 30.f, 0 },
    };
    for (const auto& Case : Cases)
    {
        Current->reachFlags = Case.CurrentFlags;
        Next->reachFlags = Case.NextFlags;
        N->Location = FVector(400.f, Case.NY, 40.3f);
        Controller->CurrentPath = Current;
        EXPECT_EQ(CanMakePathTo(N), Case.Expected) << Case.Case;
    }
    Current->reachFlags = Next->reachFlags = REACH_Walk;
    N->Location = FVector(400.f, 30.f, 40.3f);
    // A next path too narrow for the pawn, no next path, no current path, or a goal that is no point.
    Next->CollisionRadius = 10;
    EXPECT_EQ(CanMakePathTo(N), 0u);
    Next->CollisionRadius = 20;
    EXPECT_EQ(CanMakePathTo(Points[0]), 0u);
    EXPECT_EQ(CanMakePathTo(Spawn(N->Location)), 0u);
    Controller->CurrentPath = nullptr;
    EXPECT_EQ(CanMakePathTo(N), 0u);
    Controller->CurrentPath = Current;
    EXPECT_EQ(CanMakePathTo(N), 1u);
    // A wall across the line of sight.
    Floor(FVector(300.f, -100.f, 0.f), FVector(320.f, 100.f, 300.f));
    EXPECT_EQ(CanMakePathTo(N), 0u);
}

TEST_F(RouteFinding, APawnGoalOnItsAnchorAddsItsDistanceAlsoWhenItIsHeadingThere)
{
    Chain(3, 100);
    AController* const Mine = Controller;
    APawnTestWalker* const Goal = Walker(Points[2]->Location + FVector(10.f, 0.f, 0.f));
    Controller = Mine;
    AAIController* const GoalAI = (AAIController*)Level->SpawnActor(AAIController::StaticClass(), NAME_None,
                                                                    Goal->Location, FRotator(0, 0, 0), nullptr, 1);
    GoalAI->Pawn = Goal;
    Goal->Controller = GoalAI;
    Goal->bIsAPawn = 1;
    Goal->Anchor = Points[2];
    for (AActor* const Target : { (AActor*)nullptr, (AActor*)Points[2] })
    {
        GoalAI->MoveTarget = Target;
        EXPECT_EQ(Pawn->findPathToward(Goal, FVector(0.f, 0.f, 0.f), nullptr, 0.f, 0), 2.f);
        EXPECT_EQ(Controller->RouteGoal, Points[2]);
        EXPECT_EQ(Controller->RouteDist, 200.f + 10.f) << (Target ? "heading for its anchor" : "standing");
    }
}

TEST_F(RouteFinding, AVehicleDropsTheFirstPointWhenItIsNearTheFirstPathsLine)
{
    // Route 0 -> 1 -> 2 along X; the first path is 20 wide and the car's range is 10.
    Chain(3, 200);
    Points[1]->previousPath = Points[0];
    Points[2]->previousPath = Points[1];
    AVehicle* const Car = Spawn<AVehicle>(FVector(0.f, 0.f, 40.3f), 20.f, 40.f);
    Car->NavigationPointRange = 10.f;
    Controller->Pawn = Car;
    Car->Controller = Controller;
    struct { const char* Case; FVector At; UBOOL bDropped; } Cases[] = {
        { "25 beside the line, past the start", FVector(150.f, 25.f, 40.3f), 1 },
        { "35 beside the line", FVector(150.f, 35.f, 40.3f), 0 },
        { "on the line behind the start", FVector(-300.f, 0.f, 40.3f), 1 },
        { "25 beside the line beyond the end", FVector(700.f, -25.f, 40.3f), 1 },
    };
    for (const auto& Case : Cases)
    {
        Car->Location = Case.At;
        Controller->SetRouteCache(Points[2], 1.f, 0.f);
        EXPECT_EQ(Controller->RouteCache[0], Case.bDropped ? Points[1] : Points[0]) << Case.Case;
        EXPECT_EQ(Controller->RouteCache[Case.bDropped ? 1 : 2], Points[2]) << Case.Case;
    }
}
