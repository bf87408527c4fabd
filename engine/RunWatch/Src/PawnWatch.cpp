/*=============================================================================
    PawnWatch.cpp: the log lines that follow how the pawns of the level
    a run plays move, frame by frame, apart from the players' own (their
    watch says more of them): each change of a pawn's physics mode, each
    actor other than the level that it comes to stand on, and each volume
    other than the level's own that it enters; each point of its path the
    level's first spline actor comes to; and how projectiles, decorations
    and trailers move; and each change of a vehicle's driving inputs.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"

namespace
{

FPawnWatch::FBody* BodyOf(FPawnWatch& Watch, APawn* Pawn, UBOOL& bNew)
{
    return RecordOf(Watch.Bodies, &FPawnWatch::FBody::Pawn, Pawn, bNew);
}

void WatchBody(FPawnWatch::FBody& Body, UBOOL bNew)
{
    APawn* const Pawn = Body.Pawn;
    const FVector& At = Pawn->Location;
    if (bNew || Pawn->Physics != Body.Physics)
    {
        Body.Physics = Pawn->Physics;
        GLog->Logf("Pawn %s: physics %i at (%.1f, %.1f, %.1f), frame %i", Pawn->GetName(), Pawn->Physics, At.X, At.Y,
                   At.Z, GWatchFrame);
    }
    AActor* const Base = Pawn->Base && Pawn->Base != Pawn->Level ? Pawn->Base : nullptr;
    if (Base != Body.Base)
    {
        Body.Base = Base;
        if (Base)
            GLog->Logf("Pawn %s: stands on %s at (%.1f, %.1f, %.1f), frame %i", Pawn->GetName(), Base->GetName(), At.X,
                       At.Y, At.Z, GWatchFrame);
    }
    APhysicsVolume* const Own = Pawn->Level ? Pawn->Level->GetDefaultPhysicsVolume() : nullptr;
    APhysicsVolume* const Volume = Pawn->PhysicsVolume != Own ? Pawn->PhysicsVolume : nullptr;
    if (Volume != Body.Volume)
    {
        Body.Volume = Volume;
        if (Volume)
            GLog->Logf("Pawn %s: in %s (water %i, ladder %i) at (%.1f, %.1f, %.1f), frame %i", Pawn->GetName(),
                       Volume->GetName(), Volume->bWaterVolume ? 1 : 0, Volume->IsA(ALadderVolume::StaticClass()) ? 1 : 0,
                       At.X, At.Y, At.Z, GWatchFrame);
    }
    if (!!Pawn->bIsCrouched != !!Body.bCrouched)
    {
        Body.bCrouched = Pawn->bIsCrouched;
        GLog->Logf("Pawn %s: %s at (%.1f, %.1f, %.1f), frame %i", Pawn->GetName(),
                   Body.bCrouched ? "crouches" : "stands up", At.X, At.Y, At.Z, GWatchFrame);
    }
    if (Pawn->m_bUseAnimDrivenPhysic && (bNew || Pawn->m_eMovementState != Body.Locomotion))
    {
        Body.Locomotion = Pawn->m_eMovementState;
        GLog->Logf("Pawn %s: locomotion %i at (%.1f, %.1f, %.1f), yaw %i, frame %i", Pawn->GetName(), Body.Locomotion,
                   At.X, At.Y, At.Z, Pawn->Rotation.Yaw & 65535, GWatchFrame);
    }
}

// A vehicle's driving inputs at each change. Its controller steered it in
// this frame's tick from where the frame before left it, toward its focal
// point; that place and facing are kept for the next frame, so a vehicle
// is first told in the frame after the one it is first seen in.
void WatchDriving(FPawnWatch::FBody& Body, AVehicle* Vehicle, UBOOL bNew)
{
    AController* const Controller = Vehicle->Controller;
    if (!bNew && Controller
        && (!Body.bDriven || Vehicle->Throttle != Body.Throttle || Vehicle->Steering != Body.Steering
            || Vehicle->Rise != Body.Rise))
    {
        const FVector Focal = Controller->FocalPoint;
        FVector Way = Focal - Body.Place;
        Way.Z = 0.f;
        Way = Way.SafeNormal();
        const FVector Facing = FRotator(0, Body.Yaw, 0).Vector();
        const FVector Left = Facing ^ FVector(0.f, 0.f, 1.f);
        GLog->Logf("Vehicle %s: throttle %.2f, steering %.2f, rise %.2f at (%.1f, %.1f), yaw %d, toward %s (%.1f, %.1f): "
                   "dot %.4f, side %.4f, frame %i",
                   Vehicle->GetName(), Vehicle->Throttle, Vehicle->Steering, Vehicle->Rise, Body.Place.X, Body.Place.Y,
                   Body.Yaw & 65535, Controller->Focus ? Controller->Focus->GetName() : "None", Focal.X, Focal.Y,
                   Facing | Way, Left | Way, GWatchFrame);
        Body.bDriven = 1;
        Body.Throttle = Vehicle->Throttle;
        Body.Steering = Vehicle->Steering;
        Body.Rise = Vehicle->Rise;
    }
    Body.Place = Vehicle->Location;
    Body.Yaw = Vehicle->Rotation.Yaw;
}

// A projectile, decoration or trailer: its mode changes, and where it moved.
void WatchThrown(FPawnWatch& Watch, AActor* Actor)
{
    UBOOL bNew = 0;
    FPawnWatch::FThrown* const Seen = RecordOf(Watch.Thrown, &FPawnWatch::FThrown::Actor, Actor, bNew);
    if (!Seen)
        return;
    const FVector& At = Actor->Location;
    if (bNew || Seen->Physics != Actor->Physics)
    {
        Seen->Physics = Actor->Physics;
        Seen->Place = At;
        GLog->Logf("Actor %s: physics %i at (%.2f, %.2f, %.2f), frame %i", Actor->GetName(), Actor->Physics, At.X, At.Y,
                   At.Z, GWatchFrame);
    }
    else if (GWatchFrame % PLAYER_PlaceFrames == 0 && At != Seen->Place)
    {
        Seen->Place = At;
        GLog->Logf("Actor %s: moves to (%.1f, %.1f, %.1f), frame %i", Actor->GetName(), At.X, At.Y, At.Z, GWatchFrame);
    }
}

} // namespace

void ReportPawnMotion(UEngine* Engine, FPawnWatch& Watch)
{
    ULevel* const Level = WatchedLevel(Engine, Watch);
    if (!Level)
        return;
    // A pawn gone since the last frame frees its record.
    for (FPawnWatch::FBody& Body : Watch.Bodies)
        if (Body.Pawn && (Level->Actors.FindItemIndex(Body.Pawn) == INDEX_NONE || Body.Pawn->bDeleteMe))
            Body = FPawnWatch::FBody();
    for (FPawnWatch::FThrown& Entry : Watch.Thrown)
        if (Entry.Actor && (Level->Actors.FindItemIndex(Entry.Actor) == INDEX_NONE || Entry.Actor->bDeleteMe))
            Entry = FPawnWatch::FThrown();
    UBOOL bSplineSeen = 0;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AKSplineActor* const Spline = bSplineSeen ? nullptr : Cast<AKSplineActor>(Level->Actors(i));
        if (Spline && !Spline->bDeleteMe)
        {
            bSplineSeen = 1;
            if (Spline->CurrentInterpPoint != Watch.SplinePoint && Spline->CurrentInterpPoint)
                GLog->Logf("Spline actor %s: at point %s, (%.1f, %.1f, %.1f), frame %i", Spline->GetName(),
                           Spline->CurrentInterpPoint->GetName(), Spline->Location.X, Spline->Location.Y,
                           Spline->Location.Z, GWatchFrame);
            Watch.SplinePoint = Spline->CurrentInterpPoint;
        }
        AActor* const Actor = Level->Actors(i);
        if (Actor && !Actor->bDeleteMe
            && (Actor->IsA(AProjectile::StaticClass()) || Actor->IsA(ADecoration::StaticClass()) || Actor->Physics == PHYS_Trailer))
            WatchThrown(Watch, Actor);
        APawn* const Pawn = Cast<APawn>(Actor);
        if (!Pawn || Pawn->bDeleteMe || (Pawn->Controller && Pawn->Controller->IsA(APlayerController::StaticClass())))
            continue;
        UBOOL bNew = 0;
        if (FPawnWatch::FBody* const Body = BodyOf(Watch, Pawn, bNew))
        {
            WatchBody(*Body, bNew);
            if (AVehicle* const Vehicle = Cast<AVehicle>(Pawn))
                WatchDriving(*Body, Vehicle, bNew);
        }
    }
}
