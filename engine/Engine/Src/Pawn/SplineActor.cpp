/*=============================================================================
    SplineActor.cpp: a spline actor travels a chain of interpolation points
    on a Catmull-Rom curve through four of them at a time, facing along its
    way with each point's skid, roll and pitch blended in, at the points'
    rates, and fires each point's event and sound on arrival and each
    entry's as its offset in the segment is passed.

    The curve needs the point before and the two after the current one:
    the actor stops at the last point but one, lets its roll and pitch
    settle, and the path ends at the last point without a move to it.
=============================================================================*/
#include "PawnPrivate.h"
#include "SoundSet.h"

#include <cmath>
#include "EngineNames.h"
#include "EngineSubsystems.h"
#include "UnEngine.h"
#include "Viewport.h"

// The yaw of a direction uses 3.14 for half a turn, as the stored paths were made with.
static constexpr FLOAT SPLINE_HalfTurn = 3.14f;

namespace
{

// Sounds play only while someone listens: a viewport with a player controller.
UBOOL AudioListens(AActor* Actor)
{
    UEngine* const Engine = Actor->XLevel ? Actor->XLevel->Engine : nullptr;
    UAudioSubsystem* const Audio = Engine ? Engine->Audio : nullptr;
    UViewport* const Viewport = Audio ? Audio->GetViewport() : nullptr;
    return Viewport && Viewport->Actor;
}

void PlaySplineSound(AKSplineActor* Actor, INT SoundID)
{
    if (Actor->SoundSet && AudioListens(Actor))
        Actor->SoundSet->PlayBehavior(Actor, SoundID, 0.f, FADE_LINEAR);
}

void FireEvent(AKSplineActor* Actor, FName Event, AInterpolationPoint* Point)
{
    FTriggerEventParms Parms = { Event, Point, nullptr };
    Actor->SendEvent(ENGINE_TriggerEvent, &Parms);
}

void Arrive(AKSplineActor* Actor, AInterpolationPoint* Point)
{
    FireEvent(Actor, Point->Event, Point);
    PlaySplineSound(Actor, Point->SoundID);
}

// The Catmull-Rom point at T of the segment from P1 to P2.
FVector CurvePoint(const FVector& P0, const FVector& P1, const FVector& P2, const FVector& P3, FLOAT T)
{
    const FLOAT T2 = T * T, T3 = T2 * T;
    const FLOAT H00 = 2.f * T3 - 3.f * T2 + 1.f, H10 = T3 - 2.f * T2 + T;
    const FLOAT H01 = -2.f * T3 + 3.f * T2, H11 = T3 - T2;
    return P1 * H00 + P2 * H01 + (P2 - P0) * (0.5f * H10) + (P3 - P1) * (0.5f * H11);
}

// Far-moves the actor to V (at its own height with bPreserveDepth) and
// turns it along the move, plus Skid; the move may be refused.
void MoveAlong(AKSplineActor* Actor, FVector V, FLOAT Skid)
{
    if (Actor->bPreserveDepth)
        V.Z = Actor->Location.Z;
    FVector Step = V - Actor->Location;
    Actor->XLevel->FarMoveActor(Actor, V);
    const FLOAT Length = Step.Size();
    if (Length >= 0.00000001f)
        Step = Step / Length;
    const INT Yaw = appTrunc(32768.f * (FLOAT)atan2(Step.Y, Step.X) / SPLINE_HalfTurn);
    TurnTo(Actor, FRotator(Actor->Rotation.Pitch, appTrunc((FLOAT)Yaw + Skid), Actor->Rotation.Roll));
}

void StartPath(AKSplineActor* Actor)
{
    Actor->PreviousInterpPoint = Actor->StartingInterpolationPoint;
    Actor->CurrentInterpPoint = Actor->StartingInterpolationPoint->Next;
    if (Actor->CurrentInterpPoint)
    {
        Arrive(Actor, Actor->CurrentInterpPoint);
        Actor->NextInterpPoint = Actor->CurrentInterpPoint->Next;
    }
    if (Actor->NextInterpPoint)
        Actor->NextInterpPoint2 = Actor->NextInterpPoint->Next;
    Actor->SplineStep = 0.f;
    Actor->bMoving = 1;
}

void TravelCurve(AKSplineActor* Actor)
{
    AInterpolationPoint* const Current = Actor->CurrentInterpPoint;
    AInterpolationPoint* const Next = Actor->NextInterpPoint;
    const FLOAT T = Actor->SplineStep;
    if (T < 1.f)
    {
        const FVector V = CurvePoint(Actor->PreviousInterpPoint ? Actor->PreviousInterpPoint->Location : Current->Location,
                                     Current->Location, Next->Location, Actor->NextInterpPoint2->Location, T);
        Actor->ExtraPitch = (1.f - T) * Current->ExtraPitch + T * Next->ExtraPitch;
        Actor->ExtraRoll = (1.f - T) * Current->ExtraRoll + T * Next->ExtraRoll;
        MoveAlong(Actor, V, (1.f - T) * Current->Skid + T * Next->Skid);
        return;
    }
    Actor->PreviousInterpPoint = Current;
    Actor->CurrentInterpPoint = Next;
    Actor->NextInterpPoint = Actor->NextInterpPoint2;
    Actor->NextInterpPoint2 = Actor->NextInterpPoint2->Next;
    Arrive(Actor, Next);
    Actor->ExtraPitch = Next->ExtraPitch;
    Actor->ExtraRoll = Next->ExtraRoll;
    MoveAlong(Actor, Next->Location, Next->Skid);
    Actor->SplineStep = 0.f;
}

// At the last usable point: roll and pitch swing out, then the points shift on.
void Settle(AKSplineActor* Actor)
{
    const FLOAT T = Actor->SplineStep;
    if (T < 1.f)
    {
        const FLOAT Decay = (FLOAT)(cos(10.99f * T) * exp(-3.f * T));
        Actor->ExtraPitch = Actor->CurrentInterpPoint->ExtraPitch * Decay;
        Actor->ExtraRoll = Actor->CurrentInterpPoint->ExtraRoll * Decay;
        return;
    }
    Actor->PreviousInterpPoint = Actor->CurrentInterpPoint;
    Actor->CurrentInterpPoint = Actor->NextInterpPoint;
    Actor->NextInterpPoint = Actor->NextInterpPoint2;
}

void EndPath(AKSplineActor* Actor)
{
    Actor->bCanBeUntrigged = 1;
    if (Actor->CurrentInterpPoint)
        Arrive(Actor, Actor->CurrentInterpPoint);
    Actor->setPhysics(PHYS_None, nullptr, FVector(0.f, 0.f, 1.f));
    Actor->bMoving = 0;
    Actor->ExtraPitch = Actor->ExtraRoll = 0.f;
}

FLOAT Rate(AKSplineActor* Actor)
{
    const FLOAT T = Actor->SplineStep;
    if (!Actor->CurrentInterpPoint)
        return 1.f;
    if (!Actor->NextInterpPoint)
        return Actor->CurrentInterpPoint->RateModifier;
    return (1.f - T) * Actor->CurrentInterpPoint->RateModifier + T * Actor->NextInterpPoint->RateModifier;
}

} // namespace

void AKSplineActor::performPhysics(FLOAT DeltaSeconds)
{
    if (Physics != PHYS_Interpolating)
    {
        Super::performPhysics(DeltaSeconds);
        return;
    }
    if (!CurrentInterpPoint)
    {
        if (!StartingInterpolationPoint)
            return;
        StartPath(this);
    }
    else if (CurrentInterpPoint->bInitiallyOff)
        return;
    else if (NextInterpPoint && NextInterpPoint2 && !CurrentInterpPoint->bEndOfPath)
        TravelCurve(this);
    else if (NextInterpPoint)
        Settle(this);
    else
        EndPath(this);
    const FLOAT Delta = DeltaSeconds * Rate(this);
    playSoundsAndEvents(SplineStep, Delta);
    SplineStep += Delta;
}

void AKSplineActor::playSoundsAndEvents(FLOAT Step, FLOAT Delta)
{
    if (!CurrentInterpPoint)
        return;
    for (INT i = 0; i < CurrentInterpPoint->EventsAndSounds.Num(); i++)
    {
        const FEventAndSound& Entry = CurrentInterpPoint->EventsAndSounds(i);
        if (Step <= Entry.Position && Entry.Position < Step + Delta)
        {
            FireEvent(this, Entry.Event, CurrentInterpPoint);
            PlaySplineSound(this, Entry.SoundID);
        }
    }
}
