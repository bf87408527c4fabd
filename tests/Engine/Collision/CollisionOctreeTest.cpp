// The level's collision hash: filing, splitting and removal, and the
// queries that walk the tree, checked against asking every actor.
#include <algorithm>
#include <set>
#include "Level/LevelTestSupport.h"

namespace
{

const DWORD Traces = TRACE_AllColliding;
const DWORD StopAtFirstHit = 0x200;
const DWORD NearestOnly = 0x400;

class OctreeWorld : public LevelWorld
{
protected:
    // Query results are allocated from GMem, so the mark is set once the world stands and covers
    // every list a test asks for.
    void SetUp() override
    {
        LevelWorld::SetUp();
        Mark = new FMemMark(GMem);
    }
    void TearDown() override
    {
        // The tree is a member of the fixture and outlives this function, so its actors are
        // unfiled here while the world that holds them still exists. Those already marked deleted
        // are skipped.
        for (AActor* const Actor : Filed)
            if (!Actor->bDeleteMe)
                Octree.RemoveActor(Actor);
        delete Mark;
        LevelWorld::TearDown();
    }

    // A colliding cylinder filed in the test's tree.
    ALevelTestActor* File(FVector At, FLOAT Radius = 10.f, FLOAT Height = 10.f)
    {
        ALevelTestActor* const Actor = Spawn(At, Radius, Height);
        Actor->bCollideActors = Actor->bBlockActors = 1;
        Actor->bBlockZeroExtentTraces = Actor->bBlockNonZeroExtentTraces = 1;
        Octree.AddActor(Actor);
        // Filed serves twice: TearDown unfiles what it lists, and the ray test asks each of its
        // actors directly to get the expected hits.
        Filed.push_back(Actor);
        return Actor;
    }

    // One actor in each quarter of the root, so that the root splits.
    void SplitRoot()
    {
        // Bit 1 of i picks the X side and bit 0 the Y side: 0 is low X and low Y, 1 is low X and
        // high Y, 2 is high X and low Y, 3 is high on both.
        for (INT i = 0; i < 4; i++)
            File(FVector((i & 2) ? 50000.f : -50000.f, (i & 1) ? 50000.f : -50000.f, 0.f));
        // A fatal check inside a helper returns only from the helper, so the calling test still
        // runs on after a failure.
        ASSERT_NE(Octree.RootNode->Children, nullptr);
    }

    // A multiset keeps duplicates, so an actor that a query lists twice makes the comparison fail
    // where a plain set would hide it.
    static std::multiset<AActor*> ActorsOf(FCheckResult* List)
    {
        std::multiset<AActor*> Actors;
        for (FCheckResult* Hit = List; Hit; Hit = Hit->GetNext())
            Actors.insert(Hit->Actor);
        return Actors;
    }

    static INT Count(FCheckResult* List)
    {
        INT Num = 0;
        for (FCheckResult* Hit = List; Hit; Hit = Hit->GetNext())
            Num++;
        return Num;
    }

    FCollisionOctree Octree;
    std::vector<AActor*> Filed;
    FMemMark* Mark = nullptr;
};

} // namespace

TEST_F(OctreeWorld, AFourthSmallActorSplitsALeafOfHalfSize256ButNot128)
{
    for (const FLOAT HalfSize : { 256.f, 128.f })
    {
        FOctreeNode Node;
        // The plane carries the node's centre in X, Y and Z and its half-size in W.
        const FPlane Bounds(128.f, 128.f, 0.f, HalfSize);
        std::vector<AActor*> Actors;
        for (INT i = 0; i < 4; i++)
        {
            // The actors stand at X 20, 40, 60 and 80, and their boxes reach 6 further. The
            // highest edge is 86, below the centre at 128, so all four fit in the same quarter.
            AActor* const Actor = Spawn(FVector(20.f + 20.f * i, 20.f, 0.f), 1.f, 1.f);
            // StoreActor is called directly here, so the test sets by hand the flag and the filing
            // box that AddActor would otherwise have filled in.
            Actor->bWasSNFiltered = 1;
            Actor->OctreeBox = FBox(Actor->Location - FVector(6, 6, 6), Actor->Location + FVector(6, 6, 6));
            Node.StoreActor(Actor, &Octree, Bounds);
            Actors.push_back(Actor);
        }
        if (HalfSize == 256.f)
        {
            ASSERT_NE(Node.Children, nullptr);
            EXPECT_EQ(Node.Actors.Num(), 0);
            // The child has half the size, 128, which is the size that does not split, so the four
            // actors stay together there instead of being pushed further down.
            EXPECT_EQ(Node.Children[0].Actors.Num(), 4);     // all on the low X, low Y side
        }
        else
        {
            EXPECT_EQ(Node.Children, nullptr);
            EXPECT_EQ(Node.Actors.Num(), 4);
        }
        // Node is local to this pass, so the actors' node lists are emptied while it still exists
        // and no actor goes on pointing at it.
        for (AActor* const Actor : Actors)
            Actor->OctreeNodes.Empty();
    }
}

TEST_F(OctreeWorld, FilingTwiceFilesOnceAndRemovingLeavesTheNodes)
{
    AActor* const Actor = File(FVector(100.f, 100.f, 0.f));
    // Filing an actor that is already filed must replace its entry, not add a second one; both the
    // actor's list and the node's list are checked.
    Octree.AddActor(Actor);
    ASSERT_EQ(Actor->OctreeNodes.Num(), 1);
    EXPECT_EQ(Octree.RootNode->Actors.Num(), 1);
    EXPECT_TRUE(Actor->bWasSNFiltered);
    EXPECT_EQ(Actor->ColLocation, Actor->Location);
    // The filing box: the cylinder's box and 4.2 more on every side.
    EXPECT_FLOAT_EQ(Actor->OctreeBox.Min.X, 100.f - 11.f - 4.2f);
    // With radius and height 10 the cylinder's box reaches 11 from the centre, so the filing box
    // starts at X 84.8 and ends at Z 15.2.
    EXPECT_FLOAT_EQ(Actor->OctreeBox.Max.Z, 11.f + 4.2f);

    // Splitting moves the actor out of the root, so the removal below has to find it in a node
    // other than the one it was first filed in.
    SplitRoot();
    Octree.RemoveActor(Actor);
    EXPECT_EQ(Actor->OctreeNodes.Num(), 0);
    EXPECT_NE(Octree.RootNode->Children, nullptr);
    Octree.RemoveActor(Actor);      // harmless when not filed
    Octree.RemoveActor(nullptr);
}

TEST_F(OctreeWorld, ABoxTouchingACentreLineFromBelowIsFiledOnTheLowSide)
{
    // The root must be split first: a leaf keeps whatever it is given, and the side of the centre
    // line would not show.
    SplitRoot();
    // Max.X exactly on the root's centre line: the low X side, not the root;
    // Min.X exactly on it straddles.
    AActor* const Actor = Spawn(FVector(-10.f, -60000.f, 0.f), 1.f, 1.f);
    Actor->bWasSNFiltered = 1;
    Actor->OctreeBox = FBox(FVector(-20.f, -60010.f, -10.f), FVector(0.f, -59990.f, 10.f));
    Octree.RootNode->SingleNodeFilter(Actor, &Octree, FCollisionOctree::RootBounds);
    ASSERT_EQ(Actor->OctreeNodes.Num(), 1);
    EXPECT_EQ(Actor->OctreeNodes(0), &Octree.RootNode->Children[0]);
    // The actor is unfiled before its box changes, so the count of one below can come only from
    // the second filing.
    Octree.RemoveActor(Actor);
    // The same box moved 20 units up in X now starts at 0, on the line itself. Touching from above
    // does not count as the high side, so the root keeps it.
    Actor->OctreeBox = FBox(FVector(0.f, -60010.f, -10.f), FVector(20.f, -59990.f, 10.f));
    Octree.RootNode->SingleNodeFilter(Actor, &Octree, FCollisionOctree::RootBounds);
    ASSERT_EQ(Actor->OctreeNodes.Num(), 1);
    EXPECT_EQ(Actor->OctreeNodes(0), Octree.RootNode);
    Octree.RemoveActor(Actor);
}

TEST_F(OctreeWorld, AnActorFarOutsideTheWorldIsDestroyedAndANaNIsRefused)
{
    AActor* const Far = Spawn(FVector(300000.f, 0.f, 0.f), 1.f, 1.f);
    Far->bCollideActors = 1;
    Octree.AddActor(Far);
    EXPECT_TRUE(Far->bDeleteMe);
    EXPECT_EQ(Far->OctreeNodes.Num(), 0);

    AActor* const Lost = Spawn(FVector(0.f, 0.f, 0.f), 1.f, 1.f);
    // The coordinate is spoiled only after spawning, so it is AddActor alone that meets the NaN.
    Lost->Location.Y = std::numeric_limits<FLOAT>::quiet_NaN();
    Octree.AddActor(Lost);
    EXPECT_EQ(Lost->OctreeNodes.Num(), 0);
    EXPECT_FALSE(Lost->bDeleteMe);
    // A finite position is put back before the world is torn down.
    Lost->Location.Y = 0.f;
}

// While a level loads, a wide actor is filed in every leaf it touches; it is
// examined once per query and listed once.
TEST_F(OctreeWorld, AnActorInFourLeavesIsListedOnce)
{
    SplitRoot();
    // With play not yet begun, AddActor files into every leaf touched. The flag is raised again
    // right after this one filing, so the queries below run as they would in play.
    Info->bBegunPlay = 0;
    AActor* const Wide = File(FVector(0.f, 0.f, 0.f), 100.f, 50.f);
    Info->bBegunPlay = 1;
    EXPECT_FALSE(Wide->bWasSNFiltered);
    // A radius of 100 about the root's centre reaches into all four quarters, hence four nodes.
    ASSERT_EQ(Wide->OctreeNodes.Num(), 4);
    for (INT i = 0; i < 4; i++)
        EXPECT_NE(Octree.RootNode->Children[i].Actors.FindItemIndex(Wide), INDEX_NONE);

    const FVector Nothing(0.f, 0.f, 0.f);
    // The end of the trace is passed before its start. This ray runs along X 0, the line between
    // the quarters, so it meets the actor through more than one leaf.
    EXPECT_EQ(ActorsOf(Octree.ActorLineCheck(GMem, FVector(0, 500, 0), FVector(0, -500, 0), Nothing, Traces, 0, nullptr)),
              std::multiset<AActor*>{ Wide });
    EXPECT_EQ(ActorsOf(Octree.ActorLineCheck(GMem, FVector(0, 500, 0), FVector(0, -500, 0), FVector(5, 5, 5), Traces, 0,
                                             nullptr)),
              std::multiset<AActor*>{ Wide });
    EXPECT_EQ(ActorsOf(Octree.ActorPointCheck(GMem, FVector(0, 0, 0), FVector(200, 200, 10), Traces, 0, 0)),
              std::multiset<AActor*>{ Wide });
    EXPECT_EQ(ActorsOf(Octree.ActorRadiusCheck(GMem, FVector(0, 0, 0), 10.f, 0)), std::multiset<AActor*>{ Wide });
    EXPECT_EQ(ActorsOf(Octree.ActorBBCheck(GMem, FVector(0, 0, 0), FVector(200, 200, 10))),
              std::multiset<AActor*>{ Wide });
    FBox Box(FVector(-200, -200, -10), FVector(200, 200, 10));
    EXPECT_EQ(ActorsOf(Octree.ActorOverlapCheck(GMem, nullptr, &Box, 0)), std::multiset<AActor*>{ Wide });

    // Moved during play, it is refiled in one node.
    Wide->Location = FVector(-40000.f, -40000.f, 0.f);
    // No removal is needed before refiling: the four old entries give way to a single one.
    Octree.AddActor(Wide);
    EXPECT_TRUE(Wide->bWasSNFiltered);
    EXPECT_EQ(Wide->OctreeNodes.Num(), 1);
}

TEST_F(OctreeWorld, NearestOnlyKeepsTheNearestHitAndStopAtFirstEndsOnlyAnExtentTrace)
{
    SplitRoot();
    // Two actors on one line, in different quarters of the root.
    AActor* const Near = File(FVector(-1000.f, 1000.f, 0.f));
    // Filing boxes reach about 15 units from their centres, so at X and Y of 1000 or -1000 neither
    // touches a centre line and the two actors lie in separate nodes.
    AActor* const Farther = File(FVector(1000.f, 1000.f, 0.f));
    const FVector Start(-3000.f, 1000.f, 0.f), End(3000.f, 1000.f, 0.f);
    const FVector Nothing(0.f, 0.f, 0.f), Box(2.f, 2.f, 2.f);

    EXPECT_EQ(ActorsOf(Octree.ActorLineCheck(GMem, End, Start, Nothing, Traces, 0, nullptr)),
              (std::multiset<AActor*>{ Near, Farther }));
    for (const FVector& Extent : { Nothing, Box })
    {
        // From X -3000 the actor at -1000 is met first; swapping start and end must bring out the
        // one at 1000. An answer that depended on the order in which nodes are visited would fail
        // one of the two directions.
        FCheckResult* const Hit = Octree.ActorLineCheck(GMem, End, Start, Extent, Traces | NearestOnly, 0, nullptr);
        ASSERT_NE(Hit, nullptr);
        EXPECT_EQ(Hit->Actor, Near);
        EXPECT_EQ(Hit->Next, nullptr);
        // And from the other end, the other one.
        FCheckResult* const Back = Octree.ActorLineCheck(GMem, Start, End, Extent, Traces | NearestOnly, 0, nullptr);
        ASSERT_NE(Back, nullptr);
        EXPECT_EQ(Back->Actor, Farther);
        EXPECT_EQ(Back->Next, nullptr);
    }
    // The first hit ends the node it is found in for a ray, the whole query for a box.
    EXPECT_EQ(Count(Octree.ActorLineCheck(GMem, End, Start, Nothing, Traces | StopAtFirstHit, 0, nullptr)), 2);
    // The box stops at one hit although the second actor lies in another node, whereas the ray
    // above still collects one from each.
    EXPECT_EQ(Count(Octree.ActorLineCheck(GMem, End, Start, Box, Traces | StopAtFirstHit, 0, nullptr)), 1);
}

TEST_F(OctreeWorld, ATraceNeverHitsItsSourceOrTheSourcesOwners)
{
    AActor* const Grand = File(FVector(0.f, 0.f, 0.f));
    AActor* const Parent = File(FVector(100.f, 0.f, 0.f));
    AActor* const Source = File(FVector(200.f, 0.f, 0.f));
    AActor* const Other = File(FVector(300.f, 0.f, 0.f));
    // The chain is two deep, so the trace has to follow the owner of the owner as well. The line
    // crosses all four actors and only the one outside the chain may be listed.
    Source->Owner = Parent;
    Parent->Owner = Grand;
    EXPECT_EQ(ActorsOf(Octree.ActorLineCheck(GMem, FVector(500, 0, 0), FVector(-500, 0, 0), FVector(0, 0, 0), Traces, 0,
                                             Source)),
              std::multiset<AActor*>{ Other });
    // The borrowed owner links are taken off again before the world is torn down.
    Source->Owner = Parent->Owner = nullptr;
}

TEST_F(OctreeWorld, PointAndRadiusQueriesHonourTheirRules)
{
    AActor* const Blocking = File(FVector(0.f, 0.f, 0.f));
    AActor* const Passing = File(FVector(5.f, 0.f, 0.f));
    // The flag is cleared after filing and the query still honours it, so it is read from the
    // actor at each query and not kept in the tree.
    Passing->bBlockNonZeroExtentTraces = 0;
    EXPECT_EQ(ActorsOf(Octree.ActorPointCheck(GMem, FVector(0, 0, 0), FVector(1, 1, 1), Traces, 0, 0)),
              std::multiset<AActor*>{ Blocking });
    // Even an actor centred on the query point is left out at radius 0, because its distance of 0
    // is not less than 0.
    EXPECT_EQ(Octree.ActorRadiusCheck(GMem, FVector(0, 0, 0), 0.f, 0), nullptr);
    // The centre of the filing box must lie strictly inside the sphere.
    EXPECT_EQ(ActorsOf(Octree.ActorRadiusCheck(GMem, FVector(0, 0, 0), 5.01f, 0)),
              (std::multiset<AActor*>{ Blocking, Passing }));
    // The second actor's centre is exactly 5 away: inside a radius of 5.01, but not inside one of
    // 5.
    EXPECT_EQ(ActorsOf(Octree.ActorRadiusCheck(GMem, FVector(0, 0, 0), 5.f, 0)), std::multiset<AActor*>{ Blocking });
}

TEST_F(OctreeWorld, EncroachmentTestsThePoseAndLeavesTheActorWhereItWas)
{
    AActor* const Mover = File(FVector(0.f, 0.f, 0.f));
    AActor* const Victim = File(FVector(500.f, 0.f, 0.f));
    // A rotation that is neither zero nor the tested one shows that the old value is truly put
    // back, not merely reset.
    Mover->Rotation = FRotator(1, 2, 3);
    const FVector Location = Mover->Location;
    // The mover is filed 500 units from the victim, so only the tested position, 5 units from it,
    // can give this hit.
    FCheckResult* const Hit = Octree.ActorEncroachmentCheck(GMem, Mover, FVector(505.f, 0.f, 0.f), FRotator(7, 8, 9),
                                                            Traces, 0);
    EXPECT_EQ(ActorsOf(Hit), std::multiset<AActor*>{ Victim });
    EXPECT_EQ(Mover->Location, Location);
    EXPECT_EQ(Mover->Rotation, FRotator(1, 2, 3));
    EXPECT_EQ(Octree.ActorEncroachmentCheck(GMem, Mover, FVector(200.f, 0.f, 0.f), FRotator(0, 0, 0), Traces, 0),
              nullptr);
}

// Rays in every direction, through a tree split several levels deep, find
// what asking every actor finds.
TEST_F(OctreeWorld, RaysInEveryQuadrantAndAlongTheAxesVisitEveryNodeTheyCross)
{
    for (INT Pass = 0; Pass < 2; Pass++)
    {
        // First filed while the level loads (many leaves), then during play (one node).
        Info->bBegunPlay = Pass == 1;
        // Each pass files 17 by 17 actors, 289 in all, about 150 units apart and slightly off the
        // grid. Adding 16 keeps the sum from going below zero, so the remainder is 0 to 4 and the
        // radius 40 to 80.
        for (INT X = -8; X <= 8; X++)
            for (INT Y = -8; Y <= 8; Y++)
                File(FVector(X * 150.f + (Y % 3) * 7.f, Y * 150.f + (X % 2) * 11.f, 0.f), 40.f + (X + Y + 16) % 5 * 10.f,
                     30.f);
        // Only the filing differs between the passes; the queries of both run with play begun.
        Info->bBegunPlay = 1;

        const FVector Starts[] = { { -1400, -1300, 0 }, { 1350, -1400, 5 }, { 0, 0, 0 }, { 75, -1500, 0 }, { -1500, 300, 0 } };
        // Directions along an axis have components of exactly zero, where a walk that divides by
        // the direction needs special care. The start at the origin also puts such rays right on
        // the root's centre lines.
        std::vector<FVector> Directions = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, -1 } };
        for (INT i = 0; i < 24; i++)
        {
            // The rays are 15 degrees apart, and the 0.3 shifts them all by 4.5 degrees so that
            // none falls on an axis.
            const FLOAT Angle = 2.f * PI * (i + 0.3f) / 24.f;
            Directions.push_back(FVector(appCos(Angle), appSin(Angle), (i % 3 - 1) * 0.01f));
        }
        INT Hits = 0;
        for (const FVector& Start : Starts)
            for (const FVector& Direction : Directions)
            {
                const FVector End = Start + Direction * 3000.f;
                std::multiset<AActor*> Expected;
                for (AActor* const Actor : Filed)
                {
                    FCheckResult Hit;
                    // Zero from CylinderLineCheck means a hit. Actors that are in no node are left
                    // out, since the tree could not report them.
                    if (!Actor->bDeleteMe && Actor->OctreeNodes.Num()
                        && UPrimitive::CylinderLineCheck(Hit, Actor, End, Start, FVector(0, 0, 0)) == 0)
                        Expected.insert(Actor);
                }
                Hits += (INT)Expected.size();
                // Each pass makes 145 queries, 5 starts by 29 directions. The mark gives every
                // result list back at once, which is possible because ActorsOf has already copied
                // the actors out.
                FMemMark Query(GMem);
                EXPECT_EQ(ActorsOf(Octree.ActorLineCheck(GMem, End, Start, FVector(0, 0, 0), Traces, 0, nullptr)), Expected)
                    << "pass " << Pass << " from " << Start.X << "," << Start.Y << " towards " << Direction.X << ","
                    << Direction.Y;
                Query.Pop();
            }
        // Two empty lists compare equal, so this floor makes sure the rays really met something.
        EXPECT_GT(Hits, 500);
        // The tree is emptied and the list cleared, so the second pass compares only the actors it
        // files itself.
        for (AActor* const Actor : Filed)
            Octree.RemoveActor(Actor);
        Filed.clear();
    }
}

TEST_F(OctreeWorld, DeletingTheTreeUnfilesItsActors)
{
    // The tree is made by the factory and not taken from the fixture, because the test has to
    // delete it. Its actors stay out of Filed, which TearDown unfiles from the other tree.
    FCollisionOctree* const Tree = (FCollisionOctree*)GNewCollisionHash();
    std::vector<AActor*> Actors;
    Info->bBegunPlay = 0;
    for (INT i = 0; i < 6; i++)
    {
        // Only the third actor is wide: it stands at X -20000 with radius 30000, so it spans the
        // centre line and lands in several leaves. The deletion must therefore clear lists of more
        // than one node.
        AActor* const Actor = Spawn(FVector(i * 40000.f - 100000.f, 0.f, 0.f), 30000.f * (i == 2), 10.f);
        Tree->AddActor(Actor);
        Actors.push_back(Actor);
    }
    Info->bBegunPlay = 1;
    EXPECT_GT(Actors[2]->OctreeNodes.Num(), 1);
    delete Tree;
    for (AActor* const Actor : Actors)
        EXPECT_EQ(Actor->OctreeNodes.Num(), 0);
}
