/*=============================================================================
    LevelMove.cpp: moving actors by sweeps, teleporting them, and finding a
    free spot for a box near a point.
=============================================================================*/
#include "LevelPrivate.h"

#include <cmath>
#include "Level.h"

// Moves actors through the level and keeps the collision hash, touch lists, zones and attached
// children in step with them. MoveActor sweeps the actor along its delta, shortens the move at a
// blocking hit, commits the new place and calls MoveAttached, which calls MoveActor again for the
// children. FarMoveActor skips the sweep: it puts the actor straight at its destination, after
// FindSpot has looked for room there and the encroachment check has passed, unless told not to
// check. In both, a colliding actor leaves the hash before its location changes and enters it
// again afterwards. FindSpot tries the place itself, then CheckSlice for a vertical shift, then a
// sideways shift.
static const FLOAT TestAdjust = 0.2f;     // the sweep looks this far past the delta and stops this short
enum
{
    MOVE_WorldFlags      = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry,   // 0x86
    MOVE_ActorFlags      = TRACE_Volumes | TRACE_Others,                       // 0x18
    MOVE_ProjectileFlags = 0x140000,
};

// One turn of an angle on 16 bits with the two lowest bits cleared.
static INT ReduceAngle(INT Angle)
{
    // Negative angles come out as their positive equivalent: -16384 becomes 49152. Whole turns
    // drop out, so 65543 becomes 7 and then 4.
    return Angle & 0xFFFC;
}

static FRotator ReduceRotation(const FRotator& R)
{
    return FRotator(ReduceAngle(R.Pitch), ReduceAngle(R.Yaw), ReduceAngle(R.Roll));
}

static UBOOL IsBasedOn(const AActor* Actor, const AActor* Other)
{
    // The walk starts at Actor's base, so an actor does not count as based on itself. The guard
    // ends the walk if the chain of bases loops.
    INT Guard = 0;
    for (const AActor* Test = Actor->Base; Test && Guard < 1000; Test = Test->Base, Guard++)
        if (Test == Other)
            return 1;
    return 0;
}

// Whether the actor's primitive is its upright cylinder, which a turn
// alone does not change: static meshes that keep their own collision and
// brushes are not.
static UBOOL UsesCylinderCollision(const AActor* Actor)
{
    if (Actor->Brush)
        return 0;
    return !Actor->StaticMesh || Actor->bUseCylinderCollision;
}

UBOOL AActor::eventEncroachingOn(AActor* Other)
{
    // ProcessEvent reads the parameter and writes the result through this struct, so its fields
    // must keep the order of the script function's parameters. ReturnValue starts at 0, which is
    // the answer when the event is disabled or not found.
    struct { AActor* Other; UBOOL ReturnValue; } Parms = { Other, 0 };
    if (IsProbeEnabled(this, NAME_EncroachingOn))
        if (UFunction* const Function = FindFunction(NAME_EncroachingOn))
            ProcessEvent(Function, &Parms);
    return Parms.ReturnValue;
}

static void AddToHash(ULevel* Level, AActor* Actor)
{
    if (Actor->bCollideActors && Level->Hash)
        Level->Hash->AddActor(Actor);
}

static void RemoveFromHash(ULevel* Level, AActor* Actor)
{
    if (Actor->bCollideActors && Level->Hash)
        Level->Hash->RemoveActor(Actor);
}

/*-----------------------------------------------------------------------------
    MoveActor.
-----------------------------------------------------------------------------*/

// Carries the attached children along; 0 when a child's encroachment
// refused the move and everything was put back.
UBOOL ULevel::MoveAttached(AActor* Actor, const FVector& FinalDelta, const FRotator& OldRotation, UBOOL bNoFail)
{
    // The caller has already written the mover's new location and rotation and has taken it out of
    // the hash. On a refusal this function restores all three, so the caller just returns.
    const UBOOL bTurned = OldRotation != Actor->Rotation;
    const FRotator ReducedRotation = bTurned ? ReduceRotation(Actor->Rotation) - ReduceRotation(OldRotation)
                                             : FRotator(0, 0, 0);
    const FCoords Coords = GMath.UnitCoords / OldRotation;
    const FCoords NewCoords = GMath.UnitCoords / Actor->Rotation;
    const FMatrix BaseTM = FRotationMatrix(Actor->Rotation) * FTranslationMatrix(Actor->Location);
    // Where every child stood, so that a refused move can put each one back exactly.
    TArray<FVector> StartLocations;
    // A null child still gets an entry, which keeps both lists on the same index for the rollback.
    for (INT i = 0; i < Actor->Attached.Num(); i++)
        StartLocations.AddItem(Actor->Attached(i) ? Actor->Attached(i)->Location : FVector(0.f, 0.f, 0.f));

    for (INT i = 0; i < Actor->Attached.Num(); i++)
    {
        AActor* const Other = Actor->Attached(i);
        if (!Other || (Other->bDetailAttachment && !Other->bCollideActors && Actor->Physics == PHYS_RigidBody))
            continue;
        FCheckResult OtherHit;
        // A hard-attached child that does not block actors is placed from its stored relative
        // matrix and the mover's new transform. The delta is target minus current place, so
        // earlier drift is corrected rather than carried on.
        if (Other->bHardAttach && !Other->bBlockActors)
        {
            const FMatrix NewWorldTM = Other->GetHardRelMatrix() * BaseTM;
            const FVector NewWorldPos(NewWorldTM.M[3][0], NewWorldTM.M[3][1], NewWorldTM.M[3][2]);
            const FRotator NewWorldRot = (GMath.UnitCoords * NewWorldTM.Coords()).OrthoRotation();
            MoveActor(Other, NewWorldPos - Other->Location, NewWorldRot, OtherHit, 0, 0, 1, 0);
        }
        else if (Other->AttachmentBone == NAME_None)
        {
            // A pawn's controller turns with it; only crawlers roll.
            FRotator FinalRotation = Other->Rotation + ReducedRotation;
            // The cast is made only when the mover turned; without a turn, a pawn needs no special
            // treatment.
            if (APawn* const Pawn = bTurned ? Cast<APawn>(Other) : nullptr)
            {
                AController* const Controller = Pawn->Controller;
                const INT ControllerRoll = Controller ? Controller->Rotation.Roll : 0;
                if (Controller)
                    Controller->Rotation += ReducedRotation;
                // For a pawn that does not crawl, the roll part of the turn is undone on both the
                // pawn and its controller, while pitch and yaw stay.
                if (!Pawn->bCrawler)
                {
                    FinalRotation.Roll = Other->Rotation.Roll;
                    if (Controller)
                        Controller->Rotation.Roll = ControllerRoll;
                }
            }
            const FVector& Rel = Other->RelativeLocation;
            // The offset is measured along the mover's old axes and rebuilt along the new ones;
            // subtracting the old offset leaves the shift caused by the turn. With a quarter turn
            // of yaw from zero, an offset of (100,0,0) becomes (0,100,0), so the child moves by
            // (-100,100,0) on top of FinalDelta.
            const FVector RotMotion = NewCoords.XAxis * (Rel | Coords.XAxis) + NewCoords.YAxis * (Rel | Coords.YAxis)
                                    + NewCoords.ZAxis * (Rel | Coords.ZAxis) - Rel;
            MoveActor(Other, FinalDelta + RotMotion, FinalRotation, OtherHit, 0, 0, 1, 0);
        }
        else
            continue;

        // The script event comes last, so it is asked only when the move may fail, the child is
        // blocked by the mover and the two still overlap.
        if (bNoFail || !Other->IsBlockedBy(Actor) || !ActorsStillOverlap(Actor, Other)
            || !Actor->eventEncroachingOn(Other))
            continue;
        // Roll back: the mover and every child return to their places. A
        // child that was stopped short goes back by what it moved, not by
        // the mover's delta, and nothing on the way may keep it from there.
        Actor->Location -= FinalDelta;
        Actor->Rotation = OldRotation;
        AddToHash(this, Actor);
        // Moving the children can run script that changes the Attached list, hence the second
        // bound on the index.
        for (INT j = 0; j < Actor->Attached.Num() && j < StartLocations.Num(); j++)
        {
            AActor* const Child = Actor->Attached(j);
            if (Child && Child->Location != StartLocations(j))
                MoveActor(Child, StartLocations(j) - Child->Location, Child->Rotation, OtherHit, 0, 0, 1, 1);
        }
        return 0;
    }
    return 1;
}

void EndTouchesLeftBehind(AActor* Actor)
{
    // The index stays put after EndTouch, because the loop relies on that call taking the entry
    // out of Touching, which brings the next one into this slot.
    for (INT i = 0; i < Actor->Touching.Num();)
    {
        AActor* const Touched = Actor->Touching(i);
        if (Touched && !Actor->IsOverlapping(Touched))
            Actor->EndTouch(Touched, 0);
        else
            i++;
    }
}

void ULevel::NotifyMoved(AActor* Actor, FCheckResult& Hit, FCheckResult* FirstHit, UBOOL bMaybeTouched,
                         UBOOL bIgnoreBases)
{
    // World geometry is not bumped, nor is an actor that the mover stands on, directly or through
    // other bases.
    if (Hit.Actor && !Hit.Actor->bWorldGeometry && !IsBasedOn(Actor, Hit.Actor))
    {
        Hit.Actor->NotifyBump(Actor);
        Actor->NotifyBump(Hit.Actor);
    }
    // The walk ends at the first hit that is not earlier than the blocking one, so it relies on
    // the sweep's list being ordered by time. Things beyond the stopping point are not touched.
    if (bMaybeTouched || !Actor->bBlockActors)
        for (FCheckResult* Test = FirstHit; Test && Test->Time < Hit.Time; Test = Test->GetNext())
        {
            if (bIgnoreBases && Actor->IsJoinedTo(Test->Actor))
                continue;
            if (Test->Actor != Actor && !Actor->IsBlockedBy(Test->Actor))
                Actor->BeginTouch(Test->Actor);
        }
    // This runs after the new touches have begun, and judges overlap at the actor's final place.
    EndTouchesLeftBehind(Actor);
}

UBOOL ULevel::MoveActor(AActor* Actor, FVector Delta, FRotator NewRotation, FCheckResult& Hit, UBOOL bTest,
                        UBOOL bIgnorePawns, UBOOL bIgnoreBases, UBOOL bNoFail)
{
    check(Actor);
    // The result is 1 when the actor moved, even if it was stopped short; Hit.Time then tells what
    // part of Delta was covered. With bTest the location and rotation are still written, but
    // children, bumps and touches are left out.
    if (Actor->bStatic || !Actor->bMovable)
        return 0;
    // A NaN or infinite delta would put the actor nowhere, and into the collision hash there.
    if (!std::isfinite(Delta.X) || !std::isfinite(Delta.Y) || !std::isfinite(Delta.Z))
    {
        GWarn->Logf("MoveActor: %s refused a move by a non-finite delta", Actor->GetName());
        return 0;
    }
    const UBOOL bNoDelta = Delta.X == 0.f && Delta.Y == 0.f && Delta.Z == 0.f;
    // Children on a bone do not count. One other child is enough to rule out the shortcuts below,
    // since it has to be carried along.
    UBOOL bRelevantAttachments = 0;
    for (INT i = 0; i < Actor->Attached.Num(); i++)
        if (Actor->Attached(i) && Actor->Attached(i)->AttachmentBone == NAME_None)
            bRelevantAttachments = 1;

    if (bNoDelta)
    {
        if (NewRotation == Actor->Rotation)
            return 1;
        CheckEncroachment(Actor, Actor->Location, NewRotation, 0);
        // Turning an upright cylinder leaves its shape unchanged, so neither the hash nor the
        // touches need work. Other shapes go on to the full path.
        if (!bRelevantAttachments && UsesCylinderCollision(Actor))
        {
            Actor->Rotation = NewRotation;
            if (!bTest)
            {
                Actor->UpdateRelativeRotation();
                Actor->ClearRenderData();
            }
            return 1;
        }
    }
    if (!Actor->bCollideActors && !Actor->bCollideWorld && !bRelevantAttachments)
    {
        Actor->Location += Delta;
        if (!bTest)
            Actor->ClearRenderData();
        if (NewRotation == Actor->Rotation)
            return 1;
        Actor->Rotation = NewRotation;
        if (!bTest)
            Actor->UpdateRelativeRotation();
        return 1;
    }

    // The sweep's hit list lives on GMem, so each return from here on pops the mark, and FirstHit
    // may not be used after that.
    FMemMark Mark(GMem);
    // The returns above leave Hit as the caller passed it. From here a time of 1 means nothing
    // blocked the move.
    Hit = FCheckResult(1.f);
    // For a tiny delta the length counts as zero, which avoids dividing by it and skips the sweep;
    // the delta itself is still applied in full.
    const UBOOL bTiny = Abs(Delta.X) <= 0.0001f && Abs(Delta.Y) <= 0.0001f && Abs(Delta.Z) <= 0.0001f;
    const FLOAT DeltaSize = bTiny ? 0.f : Delta.Size();
    const FVector DeltaDir = bTiny ? Delta : Delta / DeltaSize;
    const FVector TestDelta = Delta + DeltaDir * TestAdjust;
    UBOOL bMaybeTouched = 0;
    FCheckResult* FirstHit = nullptr;

    // Encroachers are not swept. They are tested at their destination by CheckEncroachment further
    // down.
    if ((Actor->bCollideActors || Actor->bCollideWorld) && !Actor->IsEncroacher() && DeltaSize != 0.f)
    {
        DWORD TraceFlags = 0;
        if (Actor->bCollideActors)
            TraceFlags |= (bIgnorePawns ? 0 : TRACE_Pawns) | MOVE_ActorFlags;
        if (Actor->bCollideWorld)
            TraceFlags |= MOVE_WorldFlags;
        if (Actor->IsA(AProjectile::StaticClass()))
            TraceFlags |= MOVE_ProjectileFlags;
        FirstHit = MultiLineCheck(GMem, Actor->Location + TestDelta, Actor->Location, Actor->GetCollisionExtent(),
                                  Actor->bCollideWorld ? GetLevelInfo() : nullptr, TraceFlags, Actor);
        if (Actor->bCollideWorld || Actor->bBlockActors)
            for (FCheckResult* Test = FirstHit; Test; Test = Test->GetNext())
            {
                // Whatever rides on the actor is passed over, as it would otherwise block its own
                // carrier. The actor's own bases are passed over only on request, as when
                // MoveAttached moves a child.
                if ((bIgnoreBases && IsBasedOn(Actor, Test->Actor)) || IsBasedOn(Test->Actor, Actor))
                    continue;
                bMaybeTouched = 1;
                if (Actor->IsBlockedBy(Test->Actor))
                {
                    Hit = *Test;
                    break;
                }
            }
    }

    FVector FinalDelta = Delta;
    // With bNoFail the whole delta is applied despite a blocking hit, though Hit still records it
    // and the bump is still sent.
    if (Hit.Time < 1.f && !bNoFail)
    {
        // Hit.Time counts along the lengthened sweep. For a delta of 10 and a hit at 0.5, the
        // obstacle is 5.1 away, the actor moves 4.9, and Hit.Time is rewritten to 0.49 of the
        // delta asked for.
        const FLOAT FinalDeltaSize = Hit.Time * (DeltaSize + TestAdjust);
        if (FinalDeltaSize <= TestAdjust)
        {
            FinalDelta = FVector(0.f, 0.f, 0.f);
            Hit.Time = 0.f;
            // A blocked actor that also turns carries on with a zero delta, so the turn is applied
            // although the function returns 0.
            if (Actor->Rotation == NewRotation)
            {
                Mark.Pop();
                return 0;
            }
        }
        else
        {
            FinalDelta = TestDelta * Hit.Time - DeltaDir * TestAdjust;
            Hit.Time = (FinalDeltaSize - TestAdjust) / DeltaSize;
        }
    }
    if (!bTest && !bNoFail && Actor->IsEncroacher()
        && CheckEncroachment(Actor, Actor->Location + FinalDelta, NewRotation, 1))
    {
        Mark.Pop();
        return 0;
    }

    RemoveFromHash(this, Actor);
    Actor->Location += FinalDelta;
    const FRotator OldRotation = Actor->Rotation;
    Actor->Rotation = NewRotation;
    if (Actor->Attached.Num() && !bTest && !MoveAttached(Actor, FinalDelta, OldRotation, bNoFail))
    {
        Mark.Pop();
        return 0;
    }
    // The offset from the base has to follow, because MoveAttached reads it when the base next
    // turns.
    if (!bTest && !Actor->bOnlyDrawIfAttached && Actor->Base && Actor->AttachmentBone == NAME_None)
    {
        Actor->RelativeLocation = Actor->Location - Actor->Base->Location;
        if (OldRotation != Actor->Rotation)
            Actor->UpdateRelativeRotation();
    }
    AddToHash(this, Actor);
    if (!bTest)
        NotifyMoved(Actor, Hit, FirstHit, bMaybeTouched, bIgnoreBases);
    Actor->SetZone(bTest, 0);
    Mark.Pop();
    if (!bTest)
        Actor->ClearRenderData();
    return Hit.Time > 0.f;
}

/*-----------------------------------------------------------------------------
    FarMoveActor.
-----------------------------------------------------------------------------*/

UBOOL ULevel::FarMoveActor(AActor* Actor, FVector DestLocation, UBOOL bTest, UBOOL bNoCheck, UBOOL bAttachedMove)
{
    check(Actor);
    if (Actor->bStatic || !Actor->bMovable)
        return 0;
    if (bTest && DestLocation == Actor->Location)
        return 1;
    RemoveFromHash(this, Actor);
    const FVector PrevLocation = Actor->Location;
    FVector NewLocation = DestLocation;
    UBOOL bResult = 1;
    ALevelInfo* const Info = GetLevelInfo();
    // FindSpot may shift NewLocation, so the actor can end up near DestLocation instead of on it.
    // A client does not apply bCollideWhenPlacing.
    if (!bNoCheck
        && (Actor->bCollideWorld || (Actor->bCollideWhenPlacing && !(Info && Info->NetMode == NM_Client))))
        bResult = FindSpot(FVector(Actor->CollisionRadius, Actor->CollisionRadius, Actor->CollisionHeight),
                           NewLocation);
    if (bResult && !bTest && !bNoCheck)
        bResult = !CheckEncroachment(Actor, NewLocation, Actor->Rotation, 1);
    if (Actor->Location != PrevLocation && !bTest)
        return bResult;     // an event moved it: that move finished the work
    if (!bResult)
    {
        // A refused move has to undo the removal from the hash made above.
        AddToHash(this, Actor);
        return 0;
    }
    if (!bTest)
    {
        Actor->bJustTeleported = 1;
        // A teleported actor leaves its base. A child following its teleported parent keeps it,
        // which is what bAttachedMove stands for.
        if (!bAttachedMove)
            Actor->SetBase(nullptr, FVector(0.f, 0.f, 1.f), 1);
        for (INT i = 0; i < Actor->Attached.Num(); i++)
        {
            AActor* const Child = Actor->Attached(i);
            // Children go first, while Actor->Location still holds the old place, because their
            // offset is taken from it. With the actor going from x 0 to 500, a child at 50 goes to
            // 550.
            if (Child && Child->AttachmentBone == NAME_None)
                FarMoveActor(Child, NewLocation + Child->Location - Actor->Location, 0, bNoCheck, 1);
        }
    }
    if (NewLocation != Actor->Location)
    {
        // Events run since the first removal may have put the actor back into the hash, so it is
        // taken out again before its location changes.
        if (Actor->OctreeNodes.Num() && Hash)
            Hash->RemoveActor(Actor);
        Actor->Location = NewLocation;
        Actor->SetZone(bTest, 0);
        if (!bTest)
            Actor->ClearRenderData();
    }
    AddToHash(this, Actor);
    return 1;
}

/*-----------------------------------------------------------------------------
    Free spots.
-----------------------------------------------------------------------------*/

// Whether a box fits: it touches no world geometry.
static UBOOL BoxFits(ULevel* Level, const FVector& Location, const FVector& Extent)
{
    FCheckResult Hit;
    return !Level->EncroachingWorldGeometry(Hit, Location, Extent, 0, Level->GetLevelInfo());
}

UBOOL ULevel::FindSpot(FVector Extent, FVector& Location)
{
    if (BoxFits(this, Location, Extent))
        return 1;
    // The later attempts shift by parts of the extent, so a point that does not fit has nowhere to
    // go. When the result is 0, Location may already have been changed and should not be used.
    if (Extent.IsZero())
        return 0;
    const FVector StartLoc = Location;
    INT bKeepTrying = 1;
    if (CheckSlice(Location, Extent, bKeepTrying))
        return 1;
    // CheckSlice asks for more only when not even its thin slice fitted at the start. If the slice
    // fitted but the box did not, a sideways search is not tried.
    if (!bKeepTrying)
        return 0;

    Location = StartLoc;
    // Four thin boxes, one per quarter, probe which sides are open. With an extent of 40, each has
    // a half width of 20 and its centre 22 out, so it covers 2 to 42. The search ends once two
    // fit.
    const FVector SliceExtent(0.5f * Extent.X, 0.5f * Extent.Y, 1.f);
    INT NumFit = 0;
    for (INT i = -1; i < 2; i += 2)
        for (INT j = -1; j < 2 && NumFit < 2; j += 2)
        {
            const FVector SliceOffset(0.55f * Extent.X * i, 0.55f * Extent.Y * j, 0.f);
            if (BoxFits(this, StartLoc + SliceOffset, SliceExtent))
            {
                Location += SliceOffset;
                NumFit++;
            }
        }
    if (NumFit == 0)
        return 0;
    // Two fitting quarters on the same side add up to a shift of 44 in the example above. A single
    // one gives only 22 each way, so its offset is doubled to match.
    if (NumFit == 1)
        Location = Location * 2.f - StartLoc;

    FCheckResult Hit;
    // A clear line from the start is required, so that the box is not moved to the other side of a
    // wall.
    if (!SingleLineCheck(Hit, nullptr, Location, StartLoc, MOVE_WorldFlags))
        return 0;
    if (!BoxFits(this, Location, Extent))
        return 0;
    // The box is swept back towards the start and a fifth of the distance past it, and rests where
    // it meets geometry. This keeps the spot as near the requested point as it can be.
    if (!SingleLineCheck(Hit, nullptr, StartLoc + (StartLoc - Location) * TestAdjust, Location, MOVE_WorldFlags,
                         Extent))
        Location = Hit.Location;
    return 1;
}

UBOOL ULevel::CheckSlice(FVector& Location, FVector Extent, INT& bKeepTrying)
{
    FCheckResult Hit;
    bKeepTrying = 0;
    const FVector SliceExtent(Extent.X, Extent.Y, 1.f);
    if (!BoxFits(this, Location, SliceExtent))
    {
        bKeepTrying = 1;
        return 0;
    }
    const FVector Down(0.f, 0.f, Extent.Z);
    // The slice sweeps down two half heights, so a time of 0.5 means the floor lies exactly one
    // half height below, where the box would just stand on it.
    const UBOOL bHit = !SingleLineCheck(Hit, nullptr, Location - Down * 2.f, Location, MOVE_WorldFlags, SliceExtent);
    const FVector FloorNormal = Hit.Normal;
    if (bHit && Hit.Time <= 0.5f)
    {
        // The floor is too close, so the box goes up. With a half height of 50 and a time of 0.2,
        // the floor is 20 below; the lift is 30 plus 1 of clearance.
        Location += Down * (2.f * (0.5f - Hit.Time)) + FVector(0.f, 0.f, 1.f);
        if (BoxFits(this, Location, Extent))
            return 1;
        // On a slope the edge of the box may still cut into the floor, so it is pushed sideways
        // along the horizontal part of the floor's normal.
        Location += FVector(FloorNormal.X, FloorNormal.Y, 0.f) * Extent.X;
        return BoxFits(this, Location, Extent);
    }
    // The floor is not the obstacle here, so the box is lowered: by a full half height if no floor
    // was met, otherwise until it stands 1 above it. With a half height of 50 and a time of 0.8,
    // it goes down 30 and up 1.
    if (!bHit)
        Location -= Down;
    else
        Location = Location - Down * (2.f * Hit.Time - 1.f) + FVector(0.f, 0.f, 1.f);
    if (BoxFits(this, Location, Extent))
    {
        // Having been lowered, the box is swept up again to rest against what is overhead, which
        // keeps it closer to the height asked for.
        if (!SingleLineCheck(Hit, nullptr, Location + Down, Location, MOVE_WorldFlags, Extent))
            Location = Hit.Location;
        return 1;
    }
    Location += FVector(FloorNormal.X, FloorNormal.Y, 0.f) * Extent.X;
    return BoxFits(this, Location, Extent);
}
