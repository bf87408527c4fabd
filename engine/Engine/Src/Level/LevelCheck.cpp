/*=============================================================================
    LevelCheck.cpp: what a line hits, what overlaps a box, and whether an
    actor may stand at a place (pushing and notifying as it goes).
=============================================================================*/
#include "LevelPrivate.h"
#include "Collision/ActorShape.h"
#include "EngineNames.h"
#include "UnEngine.h"

enum
{
    CHECK_MaxLineHits = 64,
    CHECK_WorldFlags  = TRACE_Movers | TRACE_Level | TRACE_LevelGeometry,                       // 0x86
    CHECK_AllFlags    = TRACE_AllColliding | TRACE_Volumes,                                      // 0x9F
    // The model has its own check, so its bit is left out here: a trace that asks for TRACE_Level
    // alone never searches the actor hash.
    CHECK_ActorFlags  = CHECK_AllFlags & ~TRACE_Level,                                           // 0x9B
    TRACE_StopAtLevel = 0x200,
    TRACE_SingleHit   = 0x400,
};

static const FLOAT CHECK_ModelReach = 5.f;     // actors are searched this far past a model hit
static const FLOAT CHECK_PushFactor = 1.5f;    // a turning encroacher pushes by this much of its sweep
// Compared with a squared length, so the push must be longer than 2 units before the pushed actor
// is moved part of the way back.
static const FLOAT CHECK_MinFallBackSq = 4.f;

INT CompareHits(const FCheckResult* A, const FCheckResult* B)
{
    // Earlier hits sort first. Equal times compare as 0, so nothing here decides which of two
    // simultaneous hits leads the list.
    return A->Time < B->Time ? -1 : A->Time > B->Time ? 1 : 0;
}

static INT CompareHitsForSort(const void* A, const void* B)
{
    return CompareHits((const FCheckResult*)A, (const FCheckResult*)B);
}

// The hits copied into one block of Mem, linked in order.
static FCheckResult* LinkHits(FMemStack& Mem, FCheckResult* Hits, INT NumHits)
{
    // The block belongs to Mem and lives until the caller pops its mark, so hits that are needed
    // longer must be copied out.
    FCheckResult* const Block = (FCheckResult*)new(Mem, NumHits, 16) BYTE[NumHits * sizeof(FCheckResult)];
    for (INT i = 0; i < NumHits; i++)
    {
        Block[i] = Hits[i];
        // The copied Next still points into the list the hit came from, in the order before
        // sorting, so it has to be replaced for the last hit as well.
        Block[i].Next = i + 1 < NumHits ? &Block[i + 1] : nullptr;
    }
    return Block;
}

/*-----------------------------------------------------------------------------
    Lines.
-----------------------------------------------------------------------------*/

// The line checks the level's console commands asked to see: zero-extent
// lines in green, extent lines in cyan with the box at their end.
static void ShowLineCheck(const ULevel& Level, const FVector& Start, const FVector& End, const FVector& Extent)
{
    FTempLineBatcher* const Lines = GTempLineBatcher;
    const UBOOL bZeroExtent = Extent.IsZero();
    // The two flags are toggled by SHOWLINECHECK and SHOWEXTENTLINECHECK in ULevel::Exec. The line
    // is recorded before the trace runs, so it shows the full requested length and not where it
    // was stopped.
    if (!Lines || !(bZeroExtent ? Level.bShowLineChecks : Level.bShowExtentLineChecks))
        return;
    const FColor Color = bZeroExtent ? FColor(0, 255, 128, 255) : FColor(0, 255, 255, 255);
    Lines->LineStart.AddItem(Start);
    Lines->LineEnd.AddItem(End);
    Lines->LineColor.AddItem(Color);
    if (bZeroExtent)
        return;
    Lines->BoxArray.AddItem(FBox(End - Extent, End + Extent));
    Lines->BoxColor.AddItem(Color);
}

// Returns the hits sorted by time, or null when nothing is hit. The model is tested first and, if
// hit, shortens the line for the actor search. Times in the result are fractions of the line from
// Start to OriginalEnd, whichever check found them.
FCheckResult* ULevel::MultiLineCheck(FMemStack& Mem, const FVector& OriginalEnd, const FVector& Start,
                                     const FVector& Extent, ALevelInfo* LevelInfo, DWORD TraceFlags,
                                     AActor* SourceActor)
{
    if (GetFlags() & ObjectFlags_Unreachable)
        return nullptr;
    ShowLineCheck(*this, Start, OriginalEnd, Extent);
    FVector End = OriginalEnd;
    FLOAT Dilation = 1.f;
    INT NumHits = 0;
    FCheckResult Hits[CHECK_MaxLineHits];

    // The primitive's checks return 0 for a hit and nonzero for a clear line, the same sense as
    // SingleLineCheck.
    if ((TraceFlags & TRACE_Level) && LevelInfo && ModelChecks
        && ModelChecks->LineCheck(Hits[0], nullptr, End, Start, Extent, 0, TraceFlags) == 0)
    {
        Hits[0].Actor = LevelInfo;
        const FLOAT Dist = FDist(Start, Hits[0].Location);
        // Cuts the line CHECK_ModelReach past the model hit, so actors lying just behind the
        // surface are still found. For a 100 unit line hit at time 0.5, Dist is 50 and Dilation
        // about 55 * 0.5 / 50 = 0.55, giving a 55 unit line. The small term avoids a division by
        // zero when the line starts on the surface.
        Dilation = ::Min(1.f, (Dist + CHECK_ModelReach) * Hits[0].Time / (Dist + 0.0001f));
        End = Start + (OriginalEnd - Start) * Dilation;
        NumHits = 1;
    }
    if (!(NumHits && (TraceFlags & TRACE_StopAtLevel)) && (TraceFlags & CHECK_ActorFlags) && Hash)
    {
        // A model hit already fills one of the 64 places, leaving 63 for actors; hits past the
        // limit are dropped before sorting, in the order the hash lists them.
        for (FCheckResult* Hit = Hash->ActorLineCheck(Mem, End, Start, Extent, TraceFlags, 0, SourceActor);
             Hit && NumHits < CHECK_MaxLineHits; Hit = Hit->GetNext())
        {
            Hits[NumHits] = *Hit;
            // The hash measured time along the shortened line. With a Dilation of 0.55, a hit at
            // 0.8 of it becomes 0.44 of the full line and so sorts before a model hit at 0.5.
            Hits[NumHits].Time *= Dilation;
            NumHits++;
        }
    }
    if (NumHits == 0)
        return nullptr;
    appQsort(Hits, NumHits, sizeof(FCheckResult), CompareHitsForSort);
    return LinkHits(Mem, Hits, NumHits);
}

// Returns 1 when the line is clear and 0 when something was hit. The list is sorted, so its first
// entry is the nearest hit.
UBOOL ULevel::SingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                              DWORD TraceFlags, FVector Extent)
{
    FMemMark Mark(GMem);
    // A null info switches off the model check in MultiLineCheck, so the info is looked up only if
    // the flags ask for the level.
    FCheckResult* const First = MultiLineCheck(GMem, End, Start, Extent,
                                               (TraceFlags & TRACE_Level) ? GetLevelInfo() : nullptr,
                                               TraceFlags | TRACE_SingleHit, SourceActor);
    if (First)
    {
        Hit = *First;
        // The rest of the list lies in GMem and goes with the mark popped below, so the caller's
        // copy mustn't keep a link to it.
        Hit.Next = nullptr;
    }
    else
    {
        Hit.Actor = nullptr;
        Hit.Time = 1.f;
    }
    Mark.Pop();
    return First == nullptr;
}

/*-----------------------------------------------------------------------------
    Boxes.
-----------------------------------------------------------------------------*/

// Where the model and the actors both overlap, the list holds the model's
// hit first and the actors' after it: the model's overlap is never lost.
FCheckResult* ULevel::MultiPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent,
                                      DWORD ExtraNodeFlags, ALevelInfo* Level, UBOOL bActors,
                                      UBOOL bOnlyWorldGeometry, UBOOL bSingleResult)
{
    FCheckResult* ModelHit = nullptr;
    FCheckResult Test;
    if (Level && ModelChecks && ModelChecks->PointCheck(Test, nullptr, Location, Extent, 0) == 0)
    {
        // Test is a local, so the hit is copied into Mem to outlive this call along with the
        // actors' hits.
        ModelHit = new(Mem) FCheckResult(Test);
        ModelHit->Actor = Level;
        ModelHit->Next = nullptr;
        if (bSingleResult)
            return ModelHit;
    }
    FCheckResult* Actors = nullptr;
    if (bActors && Hash)
        Actors = Hash->ActorPointCheck(Mem, Location, Extent, bOnlyWorldGeometry ? CHECK_WorldFlags : CHECK_AllFlags,
                                       ExtraNodeFlags, bSingleResult);
    if (!ModelHit)
        return Actors;
    ModelHit->Next = Actors;
    return ModelHit;
}

UBOOL ULevel::SinglePointCheck(FCheckResult& Hit, const FVector& Location, const FVector& Extent,
                               DWORD ExtraNodeFlags, ALevelInfo* Level, UBOOL bActors)
{
    FMemMark Mark(GMem);
    // Asks for all overlaps, actors included if bActors is set, because the nearest one is picked
    // below. A return of 1 means the spot is free.
    FCheckResult* const First = MultiPointCheck(GMem, Location, Extent, ExtraNodeFlags, Level, bActors, 0, 0);
    if (!First)
    {
        Mark.Pop();
        return 1;
    }
    Hit = *First;
    // Squared distances are enough for ordering. On a tie the earlier hit stays, which favours the
    // model since it heads the list; an actor's hit that is strictly nearer replaces it.
    for (FCheckResult* Other = First->GetNext(); Other; Other = Other->GetNext())
        if (FDistSquared(Other->Location, Location) < FDistSquared(Hit.Location, Location))
            Hit = *Other;
    Hit.Next = nullptr;
    Mark.Pop();
    return 0;
}

UBOOL ULevel::EncroachingWorldGeometry(FCheckResult& Hit, FVector Location, FVector Extent, DWORD ExtraNodeFlags,
                                       ALevelInfo* Level)
{
    FMemMark Mark(GMem);
    FCheckResult* const First = MultiPointCheck(GMem, Location, Extent, ExtraNodeFlags, Level, 1, 1, 1);
    if (First)
    {
        Hit = *First;
        Hit.Next = nullptr;
    }
    Mark.Pop();
    // The sense is the reverse of SinglePointCheck: 1 means that something overlaps, and Hit is
    // written only then.
    return First != nullptr;
}

/*-----------------------------------------------------------------------------
    Encroachment.
-----------------------------------------------------------------------------*/

UBOOL ActorsStillOverlap(AActor* Mover, AActor* Other)
{
    FCheckResult Test;
    // A volume is tested with its own shape against the mover's box; in the other case the mover's
    // shape is tested against the other actor's box. Both read the actors' current locations, so
    // PushOut puts the mover in its test pose before asking.
    if (Other->IsVolumeBrush())
        return FActorShape(Other).PointCheck(Test, Mover->Location, Mover->GetCollisionExtent(), 0) == 0;
    return FActorShape(Mover).PointCheck(Test, Other->Location, Other->GetCollisionExtent(), 0) == 0;
}

// Pushes a non-encroacher out of a moving encroacher's way; 1 when it still overlaps.
static UBOOL PushOut(ULevel* Level, AActor* Mover, AActor* Other, FVector TestLocation, FRotator TestRotation,
                     const FMatrix& WorldToLocal, const FMatrix& TestLocalToWorld)
{
    FVector MoveDir = TestLocation - Mover->Location;
    if (TestRotation != Mover->Rotation)
    {
        // Carries the other actor along with the turn: its place in the mover's old frame is
        // mapped through the new pose. After a quarter turn about the origin, a point at (100, 0,
        // 0) lands on (0, 100, 0), and the added push is (-150, 150, 0).
        const FVector TestLocalLoc = TestLocalToWorld.TransformFVector(WorldToLocal.TransformFVector(Other->Location));
        MoveDir += (TestLocalLoc - Other->Location) * CHECK_PushFactor;
    }
    Other->moveSmooth(MoveDir);

    const FVector OldLocation = Mover->Location;
    const FRotator OldRotation = Mover->Rotation;
    Mover->Location = TestLocation;
    Mover->Rotation = TestRotation;
    const UBOOL bStillEncroaching = ActorsStillOverlap(Mover, Other);
    if (!bStillEncroaching && MoveDir.SizeSquared() > CHECK_MinFallBackSq)
    {
        FCheckResult Hit;
        // The push overshoots, so once the actor is clear it is moved back by up to half the push.
        // This happens while the mover still holds its test pose, which is restored right after.
        Level->MoveActor(Other, MoveDir * -0.5f, Other->Rotation, Hit);
    }
    Mover->Location = OldLocation;
    Mover->Rotation = OldRotation;
    return bStillEncroaching;
}

// Returns 1 when the move must not happen. Blocking actors are pushed away or put to the script
// first; touches and EncroachedBy follow only after no blocker has refused the move. Actors pushed
// before a refusal aren't put back.
UBOOL ULevel::CheckEncroachment(AActor* Actor, FVector TestLocation, FRotator TestRotation, UBOOL bTouchNotify)
{
    if (!Actor->bCollideActors && !Actor->bBlockActors)
        return 0;
    const UBOOL bEncroacher = Actor->IsEncroacher();
    FMatrix WorldToLocal = FMatrix::Identity, TestLocalToWorld = FMatrix::Identity;
    if (bEncroacher)
    {
        // One matrix must come from the old pose and the other from the test pose, so this is
        // taken before Location and Rotation are swapped for a moment.
        WorldToLocal = Actor->WorldToLocal();
        const FVector OldLocation = Actor->Location;
        const FRotator OldRotation = Actor->Rotation;
        Actor->Location = TestLocation;
        Actor->Rotation = TestRotation;
        TestLocalToWorld = Actor->LocalToWorld();
        Actor->Location = OldLocation;
        Actor->Rotation = OldRotation;
    }
    FMemMark Mark(GMem);
    FCheckResult* const FirstHit =
        Hash ? Hash->ActorEncroachmentCheck(GMem, Actor, TestLocation, TestRotation, CHECK_AllFlags, 0) : nullptr;
    AActor* const Info = GetLevelInfo();

    for (FCheckResult* Hit = FirstHit; Hit; Hit = Hit->GetNext())
    {
        AActor* const Other = Hit->Actor;
        if (Other == Actor || Other == Info || Other->IsJoinedTo(Actor) || !Actor->IsBlockedBy(Other))
            continue;
        UBOOL bStillEncroaching = 1;
        if (bEncroacher && !Other->IsEncroacher())
            bStillEncroaching = PushOut(this, Actor, Other, TestLocation, TestRotation, WorldToLocal,
                                               TestLocalToWorld);
        if (bStillEncroaching)
        {
            // ReturnValue starts at 0, so an actor whose EncroachingOn probe is off, or that has
            // no such function, doesn't refuse the move.
            struct { AActor* Other; UBOOL ReturnValue; } Parms = { Other, 0 };
            if (IsProbeEnabled(Actor, NAME_EncroachingOn))
                if (UFunction* const Function = Actor->FindFunction(NAME_EncroachingOn))
                    Actor->ProcessEvent(Function, &Parms);
            if (Parms.ReturnValue)
            {
                Mark.Pop();
                return 1;
            }
        }
        Actor->SendEvent(ENGINE_RanInto, Other, 0);
    }

    if (bTouchNotify)
        EndTouchesLeftBehind(Actor);
    for (FCheckResult* Hit = FirstHit; Hit; Hit = Hit->GetNext())
    {
        AActor* const Other = Hit->Actor;
        if (Other == Actor || Other->IsJoinedTo(Actor) || Other == Info)
            continue;
        // Blocking is asked again here, because the pushes and script events of the first loop may
        // have changed it.
        if (Actor->IsBlockedBy(Other))
            Other->SendEvent(NAME_EncroachedBy, Actor);
        else if (bTouchNotify)
            Actor->BeginTouch(Other);
    }
    // The hit list lies in GMem and is walked twice, so the mark is popped only now or on the
    // early return above.
    Mark.Pop();
    return 0;
}
