/*=============================================================================
    PawnPrivate.h: what the movement sources share: the walking constants,
    the gravity direction, wrapping rotator sums and events with answers.
=============================================================================*/
#pragma once

#include "Actor.h"
#include "ControllerClasses.h"
#include "Level.h"
#include "NavigationClasses.h"
#include "EngineNames.h"

// Movement steps never run longer than this many sub-steps in one tick.
static constexpr INT PAWN_MaxIterations = 8;
// A time left below this is dropped.
static constexpr FLOAT PAWN_MinTimeStep = 0.0003f;
// The pawn's step height plus a floor margin; the plain actor's step height.
static constexpr FLOAT PAWN_StepHeight = 37.f;
static constexpr FLOAT ACTOR_StepHeight = 35.f;
// The trace-flag sets of the movement code.
enum
{
    MOVE_FloorTrace    = 0xDF,      // every colliding thing, blocking only
    MOVE_LedgeTrace    = 0x2DF,     // the same, stopped by the first hit
    MOVE_UnstickTrace  = 0x204,     // world geometry straight below
};

// Whether a floor normal is walkable: its Z compared in double precision.
inline UBOOL IsWalkableNormal(const FVector& Normal)
{
    return (DOUBLE)Normal.Z >= 0.7;
}

// Down along the volume's gravity: (0, 0, -1), or up when gravity points up.
inline FVector GravityDirection(AActor* Actor)
{
    return (Actor->PhysicsVolume && Actor->PhysicsVolume->Gravity.Z > 0.f) ? FVector(0.f, 0.f, 1.f)
                                                                          : FVector(0.f, 0.f, -1.f);
}

// A move is nearly zero when every component is below 0.0001 in magnitude.
inline UBOOL IsNearlyZeroMove(const FVector& V)
{
    return Abs(V.X) < 0.0001f && Abs(V.Y) < 0.0001f && Abs(V.Z) < 0.0001f;
}

// An angle sum that wraps on 32 bits instead of overflowing.
inline INT WrapAdd(INT A, INT B)
{
    return (INT)((DWORD)A + (DWORD)B);
}

// Sends PostTouch to the first of the actor's pending touches and unlinks it.
void ServePendingTouch(AActor* Actor);

inline INT Reduce16(INT Angle)
{
    return Angle & 0xFFFF;
}

// What the class's default object holds, or the object itself when the
// class has no defaults.
template<class T> T* DefaultsOf(T* Object)
{
    UObject* const Default = Object->GetClass()->GetDefaultObject();
    return Default ? (T*)Default : Object;
}

// The level's sweep with the actor's own rotation and every option off.
inline UBOOL MoveBy(AActor* Actor, const FVector& Delta, FCheckResult& Hit)
{
    return Actor->XLevel->MoveActor(Actor, Delta, Actor->Rotation, Hit);
}

// The rest of a slide after a second wall (Hit) when the first had
// OldHitNormal: along the corner in a crease, else along the new wall;
// never against DesiredDir.
inline FVector SlideOnSecondWall(const FVector& Delta, const FCheckResult& Hit, const FVector& OldHitNormal,
                                 const FVector& DesiredDir)
{
    if ((Hit.Normal | OldHitNormal) <= 0.f)
    {
        const FVector NewDir = (Hit.Normal ^ OldHitNormal).SafeNormal();
        const FVector Slide = NewDir * ((Delta | NewDir) * (1.f - Hit.Time));
        return (DesiredDir | Slide) < 0.f ? -Slide : Slide;
    }
    const FVector Slide = (Delta - Hit.Normal * (Delta | Hit.Normal)) * (1.f - Hit.Time);
    return (Slide | DesiredDir) <= 0.f ? FVector(0.f, 0.f, 0.f) : Slide;
}

// Straight flight for DeltaTime: a wall hit is told to the actor, which a
// bounce gives the rest of the time twice at most. A projectile bounds its
// speed and moves each pass by the time left; a flying actor by the whole step.
void FlyWithBounces(AActor* Actor, FLOAT DeltaTime, INT Iterations, UBOOL bProjectile);
// Below the kill height (handed to script) or outside the world (destroyed,
// unless it may be there): the flight ends before it starts, and the answer is 1.
UBOOL FlightEnded(AActor* Actor);

// Turns the actor in place.
inline void TurnTo(AActor* Actor, const FRotator& NewRotation)
{
    FCheckResult Hit(1.f);
    Actor->XLevel->MoveActor(Actor, FVector(0.f, 0.f, 0.f), NewRotation, Hit);
}

// The latent native the actor's state code waits in, 0 when none.
inline INT LatentOf(AActor* Actor)
{
    return Actor->StateFrame ? Actor->StateFrame->LatentAction : 0;
}

// Gives the actor a new cylinder and settles it by a downward sweep from
// half a unit above its old bottom; it stays put when the sweep hits nothing.
void SettleResized(AActor* Actor, FLOAT NewRadius, FLOAT NewHeight);

// Below the zone's kill height (a soft kill zone reaches 2500 lower): the
// actor is told it fell out of the world, and the answer is 1.
UBOOL FellBelowKillZ(AActor* Actor);

// A probed event with a boolean answer; false when the receiver does not probe it.
UBOOL BoolEvent(UObject* Receiver, FName Event, void* Parms, INT ReturnOffset);

// The wall events: a normal and the wall, with a boolean answer for NotifyHitWall.
struct FHitWallParms
{
    FVector HitNormal;
    AActor* Wall;
    UBOOL   ReturnValue;
};
UBOOL SendNotifyHitWall(AController* Controller, const FVector& HitNormal, AActor* Wall);
void SendHitWall(AActor* Actor, const FVector& HitNormal, AActor* Wall);

// The parameters of SpecialStopping as script lays them out: two object
// references at host size, three bytes and an int.
struct FSpecialStoppingParms
{
    APawn*            Pawn;
    ANavigationPoint* NextPoint;
    BYTE              bStopCrouched;
    BYTE              bJumpOverSpecialStop;
    BYTE              bUseNavPointRotationToAlign;
    INT               bRealTimeFinalDestination;
};
static_assert(offsetof(FSpecialStoppingParms, bStopCrouched) == 2 * sizeof(void*)
                  && offsetof(FSpecialStoppingParms, bRealTimeFinalDestination) == 2 * sizeof(void*) + 4,
              "the bytes follow the two references, the int the next 4-byte boundary");

// Asks a goal navigation point how the pawn should stop there.
inline void SendSpecialStopping(APawn* Pawn, ANavigationPoint* GoalPoint, AActor* NextGoal, FSpecialStoppingParms& Parms)
{
    Parms.Pawn = Pawn->IsA(AAIPawn::StaticClass()) ? Pawn : nullptr;
    Parms.NextPoint = Cast<ANavigationPoint>(NextGoal);
    GoalPoint->SendEvent(ENGINE_SpecialStopping, &Parms);
}
