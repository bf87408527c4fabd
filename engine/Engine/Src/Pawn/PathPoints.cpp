/*=============================================================================
    PathPoints.cpp: the links of the special navigation points: flying
    nodes sized to their free space and joined by overlap, lifts and their
    exits, ladders, teleporters, warp zones, player starts, jump pads and
    jump destinations, and doors, which keep only their nearest neighbour.
=============================================================================*/
#include "PathBuilderPrivate.h"

#include <cmath>
#include "MoverClasses.h"
#include "PathClasses.h"

// A full build marks each point as changed as its links are made, while a changed-only build keeps
// the marks already set. The link makers skip a pair when neither end is marked, and
// BuildLevelPaths clears the marks only after the review, so a point stays marked for the ones
// handled after it.
static void NotePathsChanged(ANavigationPoint* Nav, INT bOnlyChanged)
{
    // The mark is never cleared here, so running this again in the base step, as ladders and
    // teleporters do, changes nothing.
    Nav->bPathsChanged = Nav->bPathsChanged || !bOnlyChanged;
}

/*-----------------------------------------------------------------------------
    Flying nodes.
-----------------------------------------------------------------------------*/

// Class flag of the kinds a designer places.
static constexpr DWORD CLASS_Placeable = 0x200;
// Two points nearer than about 8.4 units are reported.
static constexpr FLOAT FLYING_TooCloseSq = 70.f;
static constexpr FLOAT FLYING_ProbeLength = 262144.f;
// The bisections stop once their step is this small.
static constexpr FLOAT FLYING_MinStep = 2.f;

// The size of a flying link between the node and Nav; SpecRadius stays -1 without one.
static void FlyingLinkSize(AFlyingPathNode* Node, ANavigationPoint* Nav, FLOAT& SpecRadius, FLOAT& SpecHeight)
{
    // Callers must test SpecRadius, not SpecHeight: the height can already be filled in when a
    // later test gives up on the link.
    SpecRadius = SpecHeight = -1.f;
    const FVector Delta = Nav->Location - Node->Location;
    const FLOAT D = Delta.Size2D();
    // The two discs must overlap seen from above; discs that only touch give no link.
    if (D >= Nav->CollisionRadius + Node->CollisionRadius)
        return;
    FCheckResult Hit;
    if (TraceBlocked(Node, Nav->Location, Node->Location, TRACE_PathFirstBlocker, FVector(0.f, 0.f, 0.f), Hit)
        && Hit.Actor != Nav)
        return;
    if (Nav->IsA(AFlyingPathNode::StaticClass()))
    {
        // The sum of both heights less the vertical gap: heights of 100 and 100 with centres 50
        // apart in Z give 150. Under 68, the height of the short test scout, there is no link.
        SpecHeight = Node->CollisionHeight + Nav->CollisionHeight - Abs(Delta.Z);
        // Nodes on one vertical line share no lens.
        if (SpecHeight < 68.f || D <= 0.f)
            return;
        // The half-width of the lens in which the two discs overlap.
        const FLOAT R1 = Nav->CollisionRadius, R2 = Node->CollisionRadius;
        // Part is the distance from the node's centre to the chord through the two points where
        // the circles cross. With both radii 100 and D 120, Part is 60, Square is 10000 - 3600 =
        // 6400 and the radius becomes 80.
        const FLOAT Part = (R2 * R2 - R1 * R1) / (2.f * D) + 0.5f * D;
        const FLOAT Square = R2 * R2 - Part * Part;
        // Square is negative when the circles do not cross, so the root is not taken and
        // SpecRadius stays -1.
        if (Square >= 0.f)
            SpecRadius = appSqrt(Square);
        return;
    }
    // A point that is not a flying node must have its centre inside the node's disc; overlapping
    // by its own radius is not enough.
    if (D >= Node->CollisionRadius)
        return;
    // The point floats inside the node's cylinder, so the link takes three quarters of the node's
    // size: radius 200 and height 120 give 150 and 90.
    if (Abs(Delta.Z) < Node->CollisionHeight)
    {
        SpecHeight = 0.75f * Node->CollisionHeight;
        SpecRadius = 0.75f * Node->CollisionRadius;
        return;
    }
    // From here on the point is outside the node's height. One above it gets no link; one below it
    // gets a link only if a pawn can rise straight up into the node.
    if (Node->Location.Z <= Nav->Location.Z)
        return;
    // The end of the rise is straight above the point and 2 units inside the node's bottom: a node
    // at Z 1000 with height 200 gives 802. The swept box is as wide as the standard scout but
    // flat, so it tests the width of the shaft.
    const FVector Top(Nav->Location.X, Nav->Location.Y, Node->Location.Z - Node->CollisionHeight + 2.f);
    if (!TraceBlocked(Node, Top, Nav->Location, TRACE_PathFirstBlocker, FVector(35.f, 35.f, 1.f), Hit) || Hit.Actor == Nav)
    {
        SpecHeight = PATH_LinkHeight;
        SpecRadius = PATH_LinkRadius;
    }
}

// Counts the wet ends, which works because InWaterVolume gives exactly 0 or 1. The order of the
// points does not matter, so one set of flags serves both directions.
static INT FlyingFlags(ANavigationPoint* A, ANavigationPoint* B)
{
    const INT Wet = InWaterVolume(A) + InWaterVolume(B);
    return Wet == 2 ? REACH_Swim : Wet == 1 ? REACH_Fly | REACH_Swim : REACH_Fly;
}

// Takes the place of the base step instead of extending it: no scout walks the pair, the free
// space measured by InitForPathFinding decides, and this node's list is not sorted by distance.
void AFlyingPathNode::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    NotePathsChanged(this, bOnlyChanged);
    UReachSpec* Spare = NewSpareSpec(this);
    // This only reports; the node is still linked as usual.
    if (Region.ZoneNumber == 0)
        PathMapCheck(0, this, FString("Navigation point imbedded in level geometry"));
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
    {
        ANavigationPoint* const Nav = Cast<ANavigationPoint>(XLevel->Actors(i));
        // bNoAutoConnect is ignored between two flying nodes but still keeps this node from
        // linking to other kinds of point.
        if (!Nav || SkippedByLinkScan(this, Nav, Nav->IsA(AFlyingPathNode::StaticClass())))
            continue;
        // The limit is compared with the squared distance: an offset of (6, 5, 0) gives 61 and is
        // reported, (6, 6, 0) gives 72 and is not.
        if ((Nav->Location - Location).SizeSquared() < FLYING_TooCloseSq && (Nav->GetClass()->ClassFlags & CLASS_Placeable))
            PathMapCheck(1, this, FString("May be too close to other navigation points"));
        // For flying nodes this has no range limit; the overlap test in FlyingLinkSize is what
        // bounds the length of a link.
        const INT Proscribed = ProscribedPathTo(Nav);
        Spare->Init();
        if (LinkByName(Spare, this, Nav, Proscribed, Scout) || bDestinationOnly || Proscribed != 0)
            continue;
        FLOAT SpecRadius, SpecHeight;
        FlyingLinkSize(this, Nav, SpecRadius, SpecHeight);
        if (SpecRadius <= 0.f)
            continue;
        // Truncation keeps the link no larger than the space measured: a radius of 80.7 becomes
        // 80. Flags and distance are the same both ways, so the way back can reuse the whole
        // record.
        const FPathLink Link = { appTrunc(SpecRadius), appTrunc(SpecHeight), FlyingFlags(this, Nav), StraightDistance(this, Nav), 0 };
        MakeLink(Spare, this, Nav, Link);
        // Other points do not look for flying links themselves: the way back is made here.
        if (!Nav->IsA(AFlyingPathNode::StaticClass()) && !Nav->bDestinationOnly)
            MakeLink(Spare, Nav, this, Link);
    }
}

// Extent is a half-size around the node's fixed location, so a box that grows does so equally on
// both sides.
static UBOOL Encroaches(AFlyingPathNode* Node, const FVector& Extent)
{
    FCheckResult Hit(1.f);
    return Node->XLevel->EncroachingWorldGeometry(Hit, Node->Location, Extent, 0, Node->Level);
}

// Shortens Length by the first hit along Dir from the node.
static FLOAT Probe(AFlyingPathNode* Node, const FVector& Dir, FLOAT Length)
{
    // The hit time is the fraction of the line travelled: a hit at 0.25 on a length of 1000 gives
    // 250. Callers pass each result in as the next length, so a row of probes ends with the
    // shortest distance.
    FCheckResult Hit;
    if (TraceBlocked(Node, Node->Location + Dir * Length, Node->Location, TRACE_PathBlockers, FVector(0.f, 0.f, 0.f), Hit))
        return Length * Hit.Time;
    return Length;
}

// Grows or shrinks Extent along the stepped axes by halving steps, up to Limit on Axis.
static FVector Bisect(AFlyingPathNode* Node, FVector Extent, FVector Step, INT Axis, FLOAT Limit)
{
    // The component is picked by index from X on, which relies on X, Y and Z lying next to each
    // other in FVector. Reaching Limit sets the step to zero, and that ends the loop.
    while ((&Step.X)[Axis] > FLYING_MinStep)
    {
        // With an extent of 400, a step of 200 and a limit of 400, a free box ends at 400 at once;
        // a blocked one goes to 200, then to 300 if that is free or 100 if not, and so on.
        if (Encroaches(Node, Extent))
            Extent = Extent - Step;
        else if ((&Extent.X)[Axis] >= Limit)
            (&Step.X)[Axis] = 0.f;
        else
            Extent = Extent + Step;
        Step = Step * 0.5f;
    }
    return Extent;
}

// Sets the node's collision size from the space around it. FlyingLinkSize reads the sizes of both
// nodes of a pair, so every node must have been through this before the first link is made;
// BuildLevelPaths runs it as a separate pass for that reason.
void AFlyingPathNode::InitForPathFinding()
{
    CollisionRadius = CollisionHeight = FLYING_ProbeLength;
    // The probe upward starts from the result of the one downward, so the height ends as the
    // smaller of the two clearances.
    CollisionHeight = Probe(this, FVector(0.f, 0.f, -1.f), CollisionHeight);
    CollisionHeight = Probe(this, FVector(0.f, 0.f, 1.f), CollisionHeight);
    const FLOAT MaxHeight = CollisionHeight;
    // The side probes start from the height, so the radius found here cannot exceed it; the
    // widening at the end may.
    CollisionRadius = CollisionHeight;
    for (const FVector& Dir : { FVector(-1.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, -1.f, 0.f), FVector(0.f, 1.f, 0.f) })
        CollisionRadius = Probe(this, Dir, CollisionRadius);

    // The largest free cube, less a margin.
    const FLOAT R = CollisionRadius;
    FVector Cube = FVector(R, R, R);
    FVector Step = Cube * 0.5f;
    // With R 100 and the full cube blocked, the size goes to 50 and, if that is free, 75; then,
    // say, 87.5, blocked, 81.25, free, 84.375, where the step has shrunk to 1.5625 and the loop
    // stops.
    while (Step.X > FLYING_MinStep)
    {
        if (Encroaches(this, Cube))
            Cube = Cube - Step;
        else if (Cube.X >= R)
            Step.X = 0.f;
        else
            Cube = Cube + Step;
        Step = Step * 0.5f;
    }
    // The size after the last step has not been tested. That step was at most 4, so half of it
    // plus the margin of 2 takes back at least all of it: 84.375 becomes 80.8125, below the 81.25
    // that was found free.
    Cube = Cube - Step - FVector(2.f, 2.f, 2.f);
    // Too cramped for a useful cube: the node gets a token size and skips the growing, which would
    // otherwise start from a tiny or negative extent.
    if (Cube.X < 2.f)
    {
        CollisionRadius = CollisionHeight = 2.f;
        return;
    }
    CollisionRadius = CollisionHeight = Cube.X;

    // Then as tall, and as wide (up to six times the cube), as the space allows.
    const FLOAT X = Cube.X;
    // Growing is tried only if 4 more units of height are free; otherwise the cube's height
    // stands. The search starts from the full probed height and comes down.
    if (!Encroaches(this, FVector(X, X, X + 4.f)))
        CollisionHeight = Bisect(this, FVector(X, X, MaxHeight), FVector(0.f, 0.f, 0.5f * MaxHeight), 2, MaxHeight).Z;
    const FLOAT Radius = CollisionRadius;
    // Must follow the height search, since the box is widened at the final height. A radius of 100
    // starts at 400 and, if that is free, tries 600, the limit; if 400 is blocked it drops to 200
    // with a step of 100.
    CollisionRadius = Bisect(this, FVector(4.f * Radius, 4.f * Radius, CollisionHeight),
                             FVector(2.f * Radius, 2.f * Radius, 0.f), 0, 6.f * Radius).X;
}

/*-----------------------------------------------------------------------------
    Lifts.
-----------------------------------------------------------------------------*/

static constexpr INT LIFT_Distance = 500;
// A SuggestedKeyFrame of this value asks ChooseExitKey to search for the nearest key; other values
// are used as the key itself.
static constexpr BYTE LIFT_ChooseKey = 255;
static constexpr FLOAT LIFT_KeyHeightSlack = 35.f;

// The key of the lift nearest the exit horizontally, at its height and in reach; -1 when none.
static INT NearestLiftKey(ALiftCenter* Center, ALiftExit* Exit, AMover* Lift)
{
    // Best stays -1 when no key passes, including when the lift has no keys at all.
    INT Best = -1;
    FLOAT BestDist = 1000000.f;
    // NumKeys comes from the level: never past the key array.
    const INT Keys = Min<INT>(Lift->NumKeys, MOVER_KEYS);
    // A flat box as wide as the lift centre, so the whole width between exit and lift has to be
    // clear, not just a line.
    const FVector Extent(Center->CollisionRadius, Center->CollisionRadius, 1.f);
    for (INT j = 0; j < Keys; j++)
    {
        // Where the centre is reckoned to stand with the lift at key j. With the lift at Z 0, a
        // key at 256 and an offset of 10 this is Z 266: an exit at 300 is 34 away and passes, one
        // at 301 is 35 away and does not.
        const FVector Pos = Lift->Location + Lift->KeyPos[j] + Center->LiftOffset;
        const FLOAT Dist = (Pos - Exit->Location).Size2D();
        // The cheap tests come before the trace. Of two keys equally far away the earlier one is
        // kept.
        if (Abs(Pos.Z - Exit->Location.Z) >= LIFT_KeyHeightSlack || Dist >= BestDist)
            continue;
        FCheckResult Hit;
        if (TraceBlocked(Exit, Pos, Exit->Location, TRACE_PathBlockers, Extent, Hit))
            continue;
        Best = j;
        BestDist = Dist;
    }
    return Best;
}

// A jump exit keeps its own KeyFrame, a suggested key wins over a search, and the search needs a
// lift. If it finds none, the KeyFrame is left as it was and a warning is added.
static void ChooseExitKey(ALiftCenter* Center, ALiftExit* Exit)
{
    if (Exit->bLiftJumpExit)
        return;
    if (Exit->SuggestedKeyFrame != LIFT_ChooseKey)
    {
        Exit->KeyFrame = Exit->SuggestedKeyFrame;
        return;
    }
    if (!Center->MyLift)
        return;
    const INT Best = NearestLiftKey(Center, Exit, Center->MyLift);
    if (Best >= 0)
        Exit->KeyFrame = (BYTE)Best;
    else
        PathMapCheck(1, Exit, FString("No suitable keyframe found for this LiftExit"));
}

// These checks only report to the map check; the exits are linked whatever they find.
static void CheckLift(ALiftCenter* Center)
{
    if (!Center->MyLift)
    {
        PathMapCheck(1, Center, FString("No Lift found for this LiftCenter"));
        return;
    }
    if (Center->MyLift->Tag != Center->LiftTag)
        PathMapCheck(1, Center, FString("LiftTag does not match the lift this LiftCenter is on"));
    // The state refused is the one every mover starts with by default, read from the class's
    // default object, so a lift must have been given another one.
    AMover* const Default = (AMover*)AMover::StaticClass()->GetDefaultObject();
    if (Default && Center->MyLift->InitialState == Default->InitialState)
        PathMapCheck(0, Center, FString("Mover associated with a LiftCenter must not be BumpOpenTimed"));
}

// Joins the centre to the exits that share its LiftTag, both ways, without a scout test. The base
// step is not called, so the centre itself looks for no other neighbours.
void ALiftCenter::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    NotePathsChanged(this, bOnlyChanged);
    // Has to come first: CheckLift and the key search both read MyLift. It is null when the
    // centre's base is not a mover.
    MyLift = Cast<AMover>(Base);
    CheckLift(this);
    UReachSpec* Spare = NewSpareSpec(this);
    // The length is a flat 500 however far the lift travels.
    const FPathLink Link = { PATH_LinkRadius, PATH_LinkHeight, REACH_Special, LIFT_Distance, 0 };
    INT Exits = 0;
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
    {
        ALiftExit* const Exit = Cast<ALiftExit>(XLevel->Actors(i));
        if (!Exit || Exit->LiftTag != LiftTag || !(bPathsChanged || Exit->bPathsChanged))
            continue;
        Exits++;
        Exit->MyLift = MyLift;
        MakeLink(Spare, this, Exit, Link);
        MakeLink(Spare, Exit, this, Link);
        ChooseExitKey(this, Exit);
    }
    if (!Exits)
        PathMapCheck(0, this, FString("No LiftExits for this LiftCenter"));
}

/*-----------------------------------------------------------------------------
    Ladders.
-----------------------------------------------------------------------------*/

INT ALadder::ProscribedPathTo(ANavigationPoint* Nav)
{
    // The points of one ladder are joined by ladder links instead.
    ALadder* const Other = Cast<ALadder>(Nav);
    // 1 only rules out the tested link, where 2 would record a proscribed one. LinkByName runs
    // before that answer is applied, so a forced link by name is still made.
    if (Other && Other->MyLadder == MyLadder)
        return 1;
    return ANavigationPoint::ProscribedPathTo(Nav);
}

// Ladder links are added before the base step so that its sort orders them together with the
// walked ones. Each point makes only its outgoing link; the way back comes from the other point's
// own call.
void ALadder::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    UReachSpec* Spare = NewSpareSpec(this);
    NotePathsChanged(this, bOnlyChanged);
    for (INT i = 0; MyLadder && i < XLevel->Actors.Num(); i++)
    {
        ALadder* const Other = Cast<ALadder>(XLevel->Actors(i));
        if (!Other || Other == this || Other->MyLadder != MyLadder || !(bPathsChanged || Other->bPathsChanged))
            continue;
        MakeLink(Spare, this, Other, { PATH_LinkRadius, PATH_LinkHeight, REACH_Ladder, StraightDistance(this, Other), 0 });
    }
    ANavigationPoint::addReachSpecs(Scout, bOnlyChanged);
    // Jumping off below the ladder's foot is left to the climb.
    for (INT i = 0; i < PathList.Num(); i++)
    {
        UReachSpec* const Spec = PathList(i);
        // The foot is the centre less the height: at Z 500 with height 80, jumps to points below
        // 420 are marked. They stay in PathList with bPruned set, so code that walks the list
        // still meets them.
        if (Spec && Spec->End && (Spec->reachFlags & REACH_Jump) && Spec->End->Location.Z < Location.Z - CollisionHeight)
            Spec->bPruned = 1;
    }
}

// Runs before the links are made because both ladder overrides compare MyLadder. The first volume
// in actor order that holds the point's centre or its foot is taken.
void ALadder::InitForPathFinding()
{
    MyLadder = nullptr;
    for (INT i = 0; i < XLevel->Actors.Num() && !MyLadder; i++)
    {
        ALadderVolume* const Volume = Cast<ALadderVolume>(XLevel->Actors(i));
        if (Volume && (Volume->Encompasses(Location) || Volume->Encompasses(Location - FVector(0.f, 0.f, CollisionHeight))))
            MyLadder = Volume;
    }
    if (!MyLadder)
    {
        PathMapCheck(1, this, FString("Ladder is not in a LadderVolume"));
        return;
    }
    // Puts this point at the head of the volume's chain: if A was the head, B now points to A and
    // the volume to B.
    LadderList = MyLadder->LadderList;
    MyLadder->LadderList = this;
}

// The volume is reached through MyLadder, so its list must be emptied before MyLadder is dropped.
// Cutting the whole chain at the first ladder is enough, because a full build clears all points
// before any is set up again.
void ALadder::ClearPaths()
{
    ANavigationPoint::ClearPaths();
    if (MyLadder)
        MyLadder->LadderList = nullptr;
    LadderList = nullptr;
    MyLadder = nullptr;
}

/*-----------------------------------------------------------------------------
    Teleporters, warp zones and player starts.
-----------------------------------------------------------------------------*/

static constexpr INT SPECIAL_Distance = 100;

// Makes the link one way; a way back exists only if the other teleporter's URL names this one. It
// is added before the base step so that the sort there places it by its flat length of 100.
void ATeleporter::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    UReachSpec* Spare = NewSpareSpec(this);
    NotePathsChanged(this, bOnlyChanged);
    // One link at most: to the first teleporter of the level whose tag is this URL.
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
    {
        ATeleporter* const Other = Cast<ATeleporter>(XLevel->Actors(i));
        // Letter case is ignored, so the URL "hall" finds the tag "Hall". A teleporter without a
        // tag is never a destination.
        if (!Other || Other == this || Other->Tag == NAME_None || appStricmp(*Other->Tag, *URL) != 0
            || !(bPathsChanged || Other->bPathsChanged))
            continue;
        MakeLink(Spare, this, Other,
                 { PATH_LinkRadius, PATH_LinkHeight, REACH_Forced | REACH_Special, SPECIAL_Distance, 1 });
        break;
    }
    ANavigationPoint::addReachSpecs(Scout, bOnlyChanged);
}

// Matches the other marker's ThisTag with this zone's OtherSideURL, ignoring case, and links one
// way to the first match; the other marker makes its own link back. Without a marked zone only the
// base step runs.
void AWarpZoneMarker::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    UReachSpec* Spare = NewSpareSpec(this);
    // The flags are as they stood on entry: the base step below updates this one's.
    for (INT i = 0; markedWarpZone && i < XLevel->Actors.Num(); i++)
    {
        AWarpZoneMarker* const Other = Cast<AWarpZoneMarker>(XLevel->Actors(i));
        // A marker that marks no warp zone has no other side.
        if (!Other || Other == this || !Other->markedWarpZone
            || appStricmp(*Other->markedWarpZone->ThisTag, *markedWarpZone->OtherSideURL) != 0
            || !(bPathsChanged || Other->bPathsChanged))
            continue;
        MakeLink(Spare, this, Other, { PATH_LinkRadius, PATH_LinkHeight, REACH_Special, SPECIAL_Distance, 0 });
        break;
    }
    ANavigationPoint::addReachSpecs(Scout, bOnlyChanged);
}

// The size is set after the base step because its tests leave the scout at whichever height was
// tried last. A start where the scout does not fit is reported but keeps its links.
void APlayerStart::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    ANavigationPoint::addReachSpecs(Scout, bOnlyChanged);
    Scout->SetCollisionSize(PATH_LinkRadius, PATH_LinkHeight);
    if (!XLevel->FarMoveActor(Scout, Location, 1))
        PathMapCheck(0, this, FString("PlayerStart is not useable"));
}

/*-----------------------------------------------------------------------------
    Jumps.
-----------------------------------------------------------------------------*/

static constexpr FLOAT SCOUT_JumpZ = 340.f, SCOUT_PlanningJumpZ = 10000.f;

// The base step must run first: it fills and sorts the list whose head becomes the target. The
// launch velocity is then worked out so that a body under the pad's gravity arrives after T
// seconds.
void AJumpPad::addReachSpecs(APawn* Scout, INT bOnlyChanged)
{
    ANavigationPoint::addReachSpecs(Scout, bOnlyChanged);
    Scout->JumpZ = SCOUT_PlanningJumpZ;
    Scout->SetCollisionSize(PATH_LinkRadius, PATH_LinkHeight);
    if (PathList.Num() && PathList(0) && PathList(0)->End && XLevel->FarMoveActor(Scout, Location))
    {
        // The nearest linked point, a proscribed one first.
        JumpTarget = PathList(0)->End;
        const FVector Flight = JumpTarget->Location - Location;
        const FLOAT G = VolumeGravityZ(this);
        FLOAT T = 2.5f * JumpZModifier * appSqrt(Abs(Flight.Z / G));
        // Without gravity the formula has no finite time either.
        if (T == 0.f || !std::isfinite(T))
        {
            T = Flight.Size() / 800.f;
            // Pad and target share one location; any time above zero avoids dividing by zero
            // below.
            if (T == 0.f)
                T = 1.f;
        }
        // Solves Flight = V * T + G * T * T / 2 for V. With a flight of (600, 0, 250), G -1000 and
        // a modifier of 1, T is 2.5 * 0.5 = 1.25 and V is (480, 0, 825).
        JumpVelocity = FVector(Flight.X / T, Flight.Y / T, Flight.Z / T - 0.5f * G * T);
    }
    else
    {
        PathMapCheck(0, this, FString("No forced destination for this jumppad!"));
        // With no linked point, or no room for the scout at the pad, it throws straight up.
        JumpVelocity = FVector(0.f, 0.f, 1020.f);
    }
    Scout->JumpZ = SCOUT_JumpZ;
}

// LinkByName calls this right after the forced link is filled in, so Path->Start is already set.
// The path, its jump and its gravity go into three parallel arrays under one index.
void AJumpDest::SetupForcedPath(APawn* Scout, UReachSpec* Path)
{
    const INT N = GetNumUpstreamPaths();
    // A full record only loses the jump data: the forced link is already in its start's PathList
    // and stays there.
    if (N >= MaxUpstreamPaths)
    {
        PathMapCheck(0, this, FString("More than 8 paths to this JumpDest!"));
        return;
    }
    // Stands in when the scout cannot be put at the start; otherwise it is replaced by the
    // suggested jump below.
    NeededJump[N] = FVector(0.f, 0.f, 374.f);
    Scout->JumpZ = SCOUT_PlanningJumpZ;
    Scout->GroundSpeed = 440.f;
    Scout->SetCollisionSize(PATH_LinkRadius, PATH_LinkHeight);
    if (XLevel->FarMoveActor(Scout, Path->Start->Location))
    {
        // Gravity is read where the scout now stands, at the start of the jump, not at this point.
        CalculatedGravityZ[N] = VolumeGravityZ(Scout);
        NeededJump[N] = Scout->SuggestJumpVelocity(Location, 440.f, 0.f);
    }
    Scout->JumpZ = SCOUT_JumpZ;
    UpstreamPaths[N] = Path;
    NumUpstreamPaths = N + 1;
    // The speed of a fall from the start's height; only gravity that pulls down gives one.
    const FLOAT H = Path->Start->Location.Z - Location.Z, G = VolumeGravityZ(this);
    // Falling 200 units at gravity -1000 takes the root of 0.4, about 0.632 seconds, and ends at a
    // speed of 632.
    if (H > 0.f && G < 0.f)
        Path->MaxLandingVelocity = appTrunc(-G * appSqrt(-2.f * H / G));
}

// Resetting the count is enough: the old entries are overwritten as new paths are recorded from
// index 0.
void AJumpDest::ClearPaths()
{
    ANavigationPoint::ClearPaths();
    NumUpstreamPaths = 0;
}

/*-----------------------------------------------------------------------------
    Doors.
-----------------------------------------------------------------------------*/

void ADoor::InitForPathFinding()
{
    // A door without a tag keeps the MyDoor it already has, since the reset comes after this test.
    if (DoorTag == NAME_None)
        return;
    MyDoor = nullptr;
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
    {
        AMover* const Mover = Cast<AMover>(XLevel->Actors(i));
        // DoorTag may hold either the mover's tag or its object name.
        if (!Mover || !Mover->bIsAMover || (Mover->Tag != DoorTag && Mover->GetFName() != DoorTag))
            continue;
        // Every matching mover gets this door as a marker, but only the first becomes MyDoor; the
        // later ones are reported together with it.
        Mover->SetMarker(this);
        if (!MyDoor)
        {
            MyDoor = Mover;
            continue;
        }
        PathMapCheck(0, MyDoor, FString("Door has same tag as another door"));
        PathMapCheck(0, Mover, FString("Door has same tag as another door"));
    }
    if (!MyDoor)
        PathMapCheck(1, this, FString("No Mover found for this Door"));
}

// Lets the scout walk through the closed door while a pair is tested.
void ADoor::PrePath()
{
    ANavigationPoint::PrePath();
    // If both ends of a test belong to one mover, the second finds its collision already off and
    // leaves it alone.
    if (!MyDoor || !MyDoor->bBlockActors || !MyDoor->bCollideActors)
        return;
    MyDoor->SetCollision(0, MyDoor->bBlockActors);
    // Tells PostPath that the mover did collide before the test, so that collision is not switched
    // on for one that had none.
    bTempNoCollide = 1;
}

void ADoor::PostPath()
{
    ANavigationPoint::PostPath();
    if (bTempNoCollide && MyDoor)
        MyDoor->SetCollision(1, MyDoor->bBlockActors);
}

// Decides whether Nav is on this marker's side of the plane midway between the mover's two
// markers. With this one at X 50 and the other at -50 the middle is 0: a point at X 300 passes,
// one at -300 does not. A door without a mover gets no tested links, only those made by name.
INT ADoor::IsReachableFromPoint(ANavigationPoint* Nav)
{
    if (!MyDoor)
        return 0;
    ANavigationPoint* Other = MyDoor->GetMarker(0);
    if (Other == this)
        Other = MyDoor->GetMarker(1);
    // A mover with a single marker puts the centre on the door itself: nothing is on its side.
    const FVector Center = Other ? 0.5f * (Location + Other->Location) : Location;
    return ((Nav->Location - Center) | (Location - Center)) > 0.f;
}

static UBOOL EndsAt(UReachSpec* Spec, ANavigationPoint* Nav)
{
    return Spec && Spec->End == Nav;
}

// Removes links from other points' lists as well, so it may run only once all points have made
// theirs. Doors handled earlier may already have taken links out of this list, and the nearest is
// chosen from what is left.
void ADoor::PostaddReachSpecs(APawn* Scout)
{
    ANavigationPoint* Best = nullptr;
    INT BestDist = 100000;
    for (INT i = 0; i < PathList.Num(); i++)
    {
        UReachSpec* const Spec = PathList(i);
        if (!Spec)
            continue;
        Spec->reachFlags |= REACH_Door;
        // Forced links are no candidates, as they stay anyway. Of equal distances the first in the
        // list wins.
        if (!Spec->bForced && Spec->Distance < BestDist)
        {
            Best = Spec->End;
            BestDist = Spec->Distance;
        }
    }
    // A point keeps no record of the links that lead to it, so the whole level is searched for
    // them.
    for (ANavigationPoint* Nav = Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
        for (INT i = 0; i < Nav->PathList.Num(); i++)
            if (EndsAt(Nav->PathList(i), this))
                Nav->PathList(i)->reachFlags |= REACH_Door;
    // With no unforced link to choose from, nothing is removed, not even links that lead here.
    if (!Best)
        return;
    // Besides the forced links, only the nearest neighbour stays linked, both ways.
    for (INT i = PathList.Num() - 1; i >= 0; i--)
        if (PathList(i) && !PathList(i)->bForced && PathList(i)->End != Best)
            PathList.Remove(i);
    // Lists are walked from the end because removing an entry moves the later ones down; going
    // forward would skip the one after each removal.
    for (ANavigationPoint* Nav = Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
        for (INT i = Nav->PathList.Num() - 1; Nav != Best && i >= 0; i--)
            if (EndsAt(Nav->PathList(i), this) && !Nav->PathList(i)->bForced)
                Nav->PathList.Remove(i);
}
