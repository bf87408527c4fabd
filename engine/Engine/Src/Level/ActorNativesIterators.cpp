/*=============================================================================
    ActorNativesIterators.cpp: the actor natives that trace through the
    level, spawn and destroy actors, set the timer, and walk the level's
    actors as script foreach loops. An iterator reads its arguments, then
    the loop's end offset, and runs the loop body in place for each actor
    that passes its filter.
=============================================================================*/
#include "LevelPrivate.h"
#include "Collision/ActorShape.h"

namespace
{

enum : DWORD
{
    TRACE_ActorsAndWorld  = 0xBF,     // pawns, movers, level, volumes, other actors, world geometry
    TRACE_WorldOnly       = 0x86,     // movers, level and world geometry
    TRACE_FastTrace       = 0x296,
    TRACE_MultiTrace      = 0x9F,
    TRACE_Material        = 0x1000,   // the hit record also names the surface's material
};

UBOOL IsCandidate(AActor* Candidate, UClass* BaseClass)
{
    return Candidate && !Candidate->bDeleteMe && Candidate->IsA(BaseClass);
}

UBOOL IsOwnedBy(AActor* Candidate, AActor* Owner)
{
    for (AActor* Link = Candidate; Link; Link = Link->Owner)
        if (Link == Owner)
            return 1;
    return 0;
}

UBOOL WithinReach(AActor* Candidate, const FVector& From, FLOAT Radius)
{
    const FLOAT Reach = Radius + Candidate->CollisionRadius;
    return (Candidate->Location - From).SizeSquared() < Reach * Reach;
}

// Runs one loop over the candidates Next yields: each one is written to the
// out actor before the body runs; the out actor is None when the loop ends.
template<class TNext> void RunActorLoop(FFrame& Stack, AActor** OutActor, TNext Next)
{
    FScriptIteratorLoop Loop(Stack);
    for (;;)
    {
        *OutActor = nullptr;
        AActor* const Found = Next();
        if (!Found)
            break;
        *OutActor = Found;
        if (!Loop.RunBody())
            return;
    }
    Loop.Finish();
}

// Runs one loop over List's entries from Index on: those that are candidates
// of BaseClass and that Keep accepts. Count caps the entries at the ones there
// were at the start; INDEX_NONE follows the list as it grows. No list, no loop.
template<class TKeep>
void RunListLoop(FFrame& Stack, AActor** OutActor, const TArray<AActor*>* List, INT Index, INT Count,
                 UClass* BaseClass, TKeep Keep)
{
    RunActorLoop(Stack, OutActor, [&]() -> AActor* {
        while (List && Index < (Count == INDEX_NONE ? List->Num() : Count))
        {
            AActor* const Candidate = (*List)(Index++);
            if (IsCandidate(Candidate, BaseClass) && Keep(Candidate))
                return Candidate;
        }
        return nullptr;
    });
}

const TArray<AActor*>* ActorsOf(ULevel* Level)
{
    return Level ? &Level->Actors : nullptr;
}

// The common head of the iterators: the class (None meaning any actor) and the out actor.
#define P_GET_ITERATOR_CLASS_AND_OUT                                    \
    P_GET_OBJECT(UClass, BaseClass);                                    \
    P_GET_REF(AActor*, OutActor);                                       \
    if (!BaseClass)                                                     \
        BaseClass = AActor::StaticClass();

// A controller with a pawn traces through its pawn: the pawn's own
// collision is what the line must not hit.
AActor* Tracer(AActor* Actor)
{
    if (AController* const Controller = Cast<AController>(Actor))
        if (Controller->Pawn)
            return Controller->Pawn;
    return Actor;
}

} // namespace

/*-----------------------------------------------------------------------------
    Traces.
-----------------------------------------------------------------------------*/

void AActor::execTrace(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, HitLocation);
    P_GET_REF(FVector, HitNormal);
    P_GET_STRUCT(FVector, TraceEnd);
    FVector TraceStart = Location;
    Stack.Step(Stack.Object, &TraceStart);
    P_GET_UBOOL(bTraceActors);
    P_GET_STRUCT(FVector, TraceExtent);
    P_GET_REF(UMaterial*, Material);
    P_GET_INT(TraceType);
    P_FINISH;

    if (!XLevel)
        return;
    const DWORD Flags = (bTraceActors ? TRACE_ActorsAndWorld : TRACE_WorldOnly) | TRACE_Material | (DWORD)TraceType;
    FCheckResult Hit(1.f);
    XLevel->SingleLineCheck(Hit, Tracer(this), TraceEnd, TraceStart, Flags, TraceExtent);
    *HitLocation = Hit.Location;
    *HitNormal = Hit.Normal;
    *Material = Hit.Material;
    *(AActor**)Result = Hit.Actor;
}

void AActor::execFastTrace(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, TraceEnd);
    FVector TraceStart = Location;
    Stack.Step(Stack.Object, &TraceStart);
    P_GET_INT(TraceType);
    P_FINISH;

    if (!XLevel)
        return;
    FCheckResult Hit(1.f);
    *(DWORD*)Result = XLevel->SingleLineCheck(Hit, this, TraceEnd, TraceStart, (DWORD)TraceType | TRACE_FastTrace,
                                              FVector(0.f, 0.f, 0.f)) != 0;
}

void AActor::execTraceActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_GET_REF(FVector, HitLocation);
    P_GET_REF(FVector, HitNormal);
    P_GET_STRUCT(FVector, End);
    FVector Start = Location;
    Stack.Step(Stack.Object, &Start);
    P_GET_STRUCT(FVector, TraceExtent);
    P_GET_REF(UMaterial*, Material);
    P_GET_INT(TraceType);
    P_FINISH;

    FScriptIteratorLoop Loop(Stack);
    if (!XLevel)
    {
        Loop.Finish();
        return;
    }
    FMemMark Mark(GMem);
    FCheckResult* Hit = XLevel->MultiLineCheck(GMem, End, Start, TraceExtent, Level,
                                               TRACE_MultiTrace | TRACE_Material | (DWORD)TraceType, Tracer(this));
    // Every entry runs the body; one that fails the test leaves the outputs
    // as the last accepted entry (or the script's own values) left them.
    for (; Hit; Hit = Hit->GetNext())
    {
        if (IsCandidate(Hit->Actor, BaseClass))
        {
            *OutActor = Hit->Actor;
            *HitLocation = Hit->Location;
            *HitNormal = Hit->Normal;
            *Material = Hit->Material;
        }
        if (!Loop.RunBody())
        {
            Mark.Pop();
            return;
        }
    }
    *OutActor = nullptr;
    Mark.Pop();
    Loop.Finish();
}

void AActor::execTraceThisActor(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, HitLocation);
    P_GET_REF(FVector, HitNormal);
    P_GET_STRUCT(FVector, TraceEnd);
    P_GET_STRUCT(FVector, TraceStart);
    P_GET_STRUCT(FVector, TraceExtent);
    P_FINISH;

    if (!GetPrimitive())
    {
        *(DWORD*)Result = 1;
        return;
    }
    FCheckResult Hit(1.f);
    *(DWORD*)Result = FActorShape(this).LineCheck(Hit, TraceEnd, TraceStart, TraceExtent, 0, 0);
    *HitLocation = Hit.Location;
    *HitNormal = Hit.Normal;
}

/*-----------------------------------------------------------------------------
    Spawning, destruction and the timer.
-----------------------------------------------------------------------------*/

void AActor::execSpawn(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, SpawnClass);
    P_GET_OBJECT(AActor, SpawnOwner);
    P_GET_NAME(SpawnName);
    FVector SpawnLocation = Location;
    Stack.Step(Stack.Object, &SpawnLocation);
    FRotator SpawnRotation = Rotation;
    Stack.Step(Stack.Object, &SpawnRotation);
    P_GET_OBJECT(AActor, Template);
    P_FINISH;

    AActor* Spawned = nullptr;
    if (SpawnClass && XLevel)
        Spawned = XLevel->SpawnActor(SpawnClass, NAME_None, SpawnLocation, SpawnRotation, Template, 0, 0, SpawnOwner,
                                     Instigator, 0);
    if (Spawned && SpawnName != NAME_None)
        Spawned->Tag = SpawnName;
    *(AActor**)Result = Spawned;
}

void AActor::execDestroy(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(DWORD*)Result = XLevel && XLevel->DestroyActor(this, 0);
}

void AActor::execSetTimer(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(NewTimerRate);
    P_GET_UBOOL(bLoop);
    P_FINISH;
    TimerCounter = 0.f;
    TimerRate = NewTimerRate;
    bTimerLoop = bLoop != 0;
}

/*-----------------------------------------------------------------------------
    Iterators over the level's actors.
-----------------------------------------------------------------------------*/

void AActor::execAllActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_GET_NAME(TagName);
    P_FINISH;

    const INT Count = XLevel ? XLevel->Actors.Num() : 0;
    RunListLoop(Stack, OutActor, ActorsOf(XLevel), 0, Count, BaseClass,
                [&](AActor* Candidate) { return TagName == NAME_None || Candidate->Tag == TagName; });
}

void AActor::execDynamicActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_GET_NAME(TagName);
    P_FINISH;

    const INT First = XLevel ? XLevel->iFirstDynamicActor : 0;
    RunListLoop(Stack, OutActor, ActorsOf(XLevel), First, INDEX_NONE, BaseClass,
                [&](AActor* Candidate) { return TagName == NAME_None || Candidate->Tag == TagName; });
}

void AActor::execChildActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_FINISH;

    const INT Count = XLevel ? XLevel->Actors.Num() : 0;
    RunListLoop(Stack, OutActor, ActorsOf(XLevel), 0, Count, BaseClass,
                [&](AActor* Candidate) { return IsOwnedBy(Candidate, this); });
}

void AActor::execBasedActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_FINISH;

    RunListLoop(Stack, OutActor, &Attached, 0, INDEX_NONE, BaseClass, [](AActor*) { return true; });
}

void AActor::execTouchingActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_FINISH;

    RunListLoop(Stack, OutActor, &Touching, 0, INDEX_NONE, BaseClass, [](AActor*) { return true; });
}

// RadiusActors and RadiusDynamicActors: the level's actors from First to the
// count at the start whose collision cylinder reaches within Radius.
static void RunRadiusLoop(AActor* Self, FFrame& Stack, UBOOL bDynamicOnly)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_GET_FLOAT(Radius);
    FVector TraceLocation = Self->Location;
    Stack.Step(Stack.Object, &TraceLocation);
    P_FINISH;

    ULevel* const XLevel = Self->XLevel;
    const INT Count = XLevel ? XLevel->Actors.Num() : 0;
    const INT First = XLevel && bDynamicOnly ? XLevel->iFirstDynamicActor : 0;
    RunListLoop(Stack, OutActor, ActorsOf(XLevel), First, Count, BaseClass,
                [&](AActor* Candidate) { return WithinReach(Candidate, TraceLocation, Radius); });
}

void AActor::execRadiusActors(FFrame& Stack, void* const Result)
{
    RunRadiusLoop(this, Stack, 0);
}

void AActor::execRadiusDynamicActors(FFrame& Stack, void* const Result)
{
    RunRadiusLoop(this, Stack, 1);
}

// Seen from From: a line check by the actor itself that hits nothing or the candidate.
static UBOOL IsVisibleFrom(AActor* Self, AActor* Candidate, const FVector& From)
{
    FCheckResult Hit(1.f);
    return Self->XLevel->SingleLineCheck(Hit, Self, Candidate->Location, From, TRACE_WorldOnly, FVector(0.f, 0.f, 0.f))
        || Hit.Actor == Candidate;
}

void AActor::execVisibleActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_GET_FLOAT(Radius);
    FVector TraceLocation = Location;
    Stack.Step(Stack.Object, &TraceLocation);
    P_FINISH;

    RunListLoop(Stack, OutActor, ActorsOf(XLevel), 0, INDEX_NONE, BaseClass, [&](AActor* Candidate) {
        if (Candidate->bHidden)
            return false;
        if (Radius != 0.f && (Candidate->Location - TraceLocation).SizeSquared() >= Radius * Radius)
            return false;
        return IsVisibleFrom(this, Candidate, TraceLocation) != 0;
    });
}

// CollidingActors and VisibleCollidingActors: the hash's actors within Radius, in list order.
static void RunCollidingLoop(AActor* Self, FFrame& Stack, UBOOL bVisible)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_GET_FLOAT(Radius);
    FVector TraceLocation = Self->Location;
    Stack.Step(Stack.Object, &TraceLocation);
    DWORD bIgnoreHidden = 0;
    if (bVisible)
        Stack.Step(Stack.Object, &bIgnoreHidden);
    P_FINISH;

    ULevel* const XLevel = Self->XLevel;
    FMemMark Mark(GMem);
    FCheckResult* Link = XLevel && XLevel->Hash ? XLevel->Hash->ActorRadiusCheck(GMem, TraceLocation, Radius, 0) : nullptr;
    RunActorLoop(Stack, OutActor, [&]() -> AActor* {
        for (; Link; )
        {
            AActor* const Candidate = Link->Actor;
            Link = Link->GetNext();
            if (!IsCandidate(Candidate, BaseClass) || (bIgnoreHidden && Candidate->bHidden))
                continue;
            if (!bVisible || IsVisibleFrom(Self, Candidate, TraceLocation))
                return Candidate;
        }
        return nullptr;
    });
    Mark.Pop();
}

void AActor::execCollidingActors(FFrame& Stack, void* const Result)
{
    RunCollidingLoop(this, Stack, 0);
}

void AActor::execVisibleCollidingActors(FFrame& Stack, void* const Result)
{
    RunCollidingLoop(this, Stack, 1);
}

/*-----------------------------------------------------------------------------
    Zone iterators.
-----------------------------------------------------------------------------*/

// Every actor of the zone, and every actor in the level's default zone.
void AZoneInfo::execZoneActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_FINISH;

    RunListLoop(Stack, OutActor, ActorsOf(XLevel), 0, INDEX_NONE, BaseClass, [&](AActor* Candidate) {
        return Candidate->Region.Zone == this || (AActor*)Candidate->Region.Zone == (AActor*)Candidate->Level;
    });
}

// Every actor whose zone's AI-activation entry names this actor; an index
// outside the table skips the candidate.
void AZoneIAInfo::execZoneIAActors(FFrame& Stack, void* const Result)
{
    P_GET_ITERATOR_CLASS_AND_OUT;
    P_FINISH;

    RunListLoop(Stack, OutActor, ActorsOf(XLevel), 0, INDEX_NONE, BaseClass, [&](AActor* Candidate) {
        const INT Entry = ActorZoneIAIndex(Candidate);
        return Entry >= 0 && Entry < XLevel->ZonesIATable.Num() && XLevel->ZonesIATable(Entry).ZoneIAActor == this;
    });
}
