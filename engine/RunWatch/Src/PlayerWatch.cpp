/*=============================================================================
    PlayerWatch.cpp: the players of the level a run plays: who they are and
    where their pawns stand on each level, and, frame by frame, their
    pawns' moves, footsteps, pushes, shots and views, and the harm every
    pawn of the level takes.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "ax/ax.h"

#include <map>
#include <set>

// The HUD actor of a player's controller, and the viewport whose HUD its
// natives reach (-1: none).
static void ReportHudActor(UEngine* Engine, INT Player, APlayerController* Controller)
{
    AHUD* const Hud = Controller->myHUD;
    if (!Hud)
    {
        GLog->Logf("Player %i: no HUD actor", Player);
        return;
    }
    AHUD_BaseHud* const GameHud = Cast<AHUD_BaseHud>(Hud);
    UHUDInterfaceSubsystem* const Reached = GameHud ? GameHud->GetHUD() : nullptr;
    UUserInterfaceSubsystem* const Interface = Engine->GetUserInterface();
    INT Bound = -1;
    for (INT i = 0; Reached && Interface && i < Engine->Client->Viewports.Num() && Bound < 0; i++)
        if (Interface->GetHUD(i) == Reached)
            Bound = i;
    GLog->Logf("Player %i: HUD actor %s of class %s bound to viewport %i", Player, Hud->GetName(),
               Hud->GetClass()->GetName(), Bound);
}

// The level whose players were last reported, and its map.
static ULevel* GReportedPlayersLevel = nullptr;
static FString GReportedPlayersMap;

// One line per player of the start map: its controller's class, and where its
// pawn stands: at the level's first player start (Login and PostLogin put it
// there), or elsewhere; then its HUD actor. The run's end reports the players
// again when the run travelled to another level (a match the menus started).
void ReportPlayers(UEngine* Engine)
{
    ULevel* const Level = PlayedLevel(Engine);
    if (!Level || !Engine->Client || IsSameLevel(Level, GReportedPlayersLevel, GReportedPlayersMap))
        return;
    GReportedPlayersLevel = Level;
    GReportedPlayersMap = LevelName(Level);
    AActor* Start = nullptr;
    for (INT i = 0; i < Level->Actors.Num() && !Start; i++)
        if (Level->Actors(i) && Level->Actors(i)->IsA(APlayerStart::StaticClass()))
            Start = Level->Actors(i);
    for (INT i = 0; i < Engine->Client->Viewports.Num(); i++)
    {
        APlayerController* const Controller = Engine->Client->Viewports(i) ? Engine->Client->Viewports(i)->Actor : nullptr;
        APawn* const Pawn = Controller ? Controller->Pawn : nullptr;
        if (!Pawn)
        {
            GLog->Logf("Player %i: %s without a pawn", i, Controller ? Controller->GetClass()->GetName() : "no controller");
            continue;
        }
        if (Start && Pawn->Location == Start->Location)
            GLog->Logf("Player %i: controller %s of class %s, pawn %s at player start %s", i, Controller->GetName(),
                       Controller->GetClass()->GetName(), Pawn->GetName(), Start->GetName());
        else
            GLog->Logf("Player %i: controller %s of class %s, pawn %s at (%.1f, %.1f, %.1f)", i, Controller->GetName(),
                       Controller->GetClass()->GetName(), Pawn->GetName(), Pawn->Location.X, Pawn->Location.Y,
                       Pawn->Location.Z);
        ReportHudActor(Engine, i, Controller);
    }
}

// One line per player of the level the run ends in: where its pawn ended,
// the same line whether the run played, recorded or played a demo back.
void ReportPlayerEnds(UEngine* Engine)
{
    if (!PlayedLevel(Engine) || !Engine->Client)
        return;
    for (INT i = 0; i < Engine->Client->Viewports.Num(); i++)
    {
        UViewport* const Viewport = Engine->Client->Viewports(i);
        const APawn* const Pawn = Viewport && Viewport->Actor ? Viewport->Actor->Pawn : nullptr;
        if (Pawn)
            GLog->Logf("Player %i: pawn %s ends at (%.1f, %.1f, %.1f)", i, Pawn->GetName(), Pawn->Location.X,
                       Pawn->Location.Y, Pawn->Location.Z);
        else
            GLog->Logf("Player %i: no pawn at the end", i);
    }
}

// A rigid body moving along the floor away from Pawn while it touches
// Pawn's cylinder (its mesh's box against the cylinder, rotation left
// aside): Pawn pushes it.
static AActor* PushedBody(ULevel* Level, const APawn* Pawn)
{
    const FLOAT Touch = 24.f;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AKActor* const Body = Cast<AKActor>(Level->Actors(i));
        if (!Body || Body->bDeleteMe || Body->Physics != PHYS_RigidBody || !Body->StaticMesh
            || Body->Velocity.Size2D() < 10.f || ((Body->Location - Pawn->Location) | Body->Velocity) <= 0.f)
            continue;
        const FVector Half = Body->StaticMesh->BoundingBox.GetExtent() * Body->DrawScale * Body->DrawScale3D;
        const FVector Centre = Body->Location + Body->StaticMesh->BoundingBox.GetCenter() * Body->DrawScale;
        if (Abs(Pawn->Location.X - Centre.X) <= Pawn->CollisionRadius + Half.X + Touch
            && Abs(Pawn->Location.Y - Centre.Y) <= Pawn->CollisionRadius + Half.Y + Touch
            && Abs(Pawn->Location.Z - Centre.Z) <= Pawn->CollisionHeight + Half.Z + Touch)
            return Body;
    }
    return nullptr;
}

// The rigid body Seen follows: pushed by the pawn, then at rest once it has
// not moved for PLAYER_RestFrames frames.
static void ReportPushedBody(ULevel* Level, INT Player, const APawn* Pawn, FPlayerWatch& Seen)
{
    enum { PLAYER_RestFrames = 10 };
    if (!Seen.Pushed)
    {
        Seen.Pushed = PushedBody(Level, Pawn);
        if (!Seen.Pushed)
            return;
        Seen.PushedPlace = Seen.Pushed->Location;
        GLog->Logf("Player %i: pawn %s pushes rigid body %s at (%.1f, %.1f, %.1f), frame %i", Player, Pawn->GetName(),
                   Seen.Pushed->GetName(), Seen.PushedPlace.X, Seen.PushedPlace.Y, Seen.PushedPlace.Z, GWatchFrame);
        return;
    }
    if (Seen.bRested || Seen.Pushed->bDeleteMe)
        return;
    const FVector Place = Seen.Pushed->Location;
    Seen.StillFrames = (Place - Seen.PushedPlace).SizeSquared() < 0.01f ? Seen.StillFrames + 1 : 0;
    Seen.PushedPlace = Place;
    if (Seen.StillFrames < PLAYER_RestFrames)
        return;
    Seen.bRested = 1;
    GLog->Logf("Player %i: rigid body %s pushed by pawn %s rests at (%.2f, %.2f, %.2f), frame %i", Player,
               Seen.Pushed->GetName(), Pawn->GetName(), Place.X, Place.Y, Place.Z, GWatchFrame);
}

// What a shot traces: actors and the world, as the script trace of the game's fire mode does.
static constexpr DWORD ShotTraceFlags = 0xBF | 0x1000;      // pawns, movers, volumes, other actors, the world; the material
static constexpr FLOAT ShotReach = 4096.f;

// A player's weapon and its shots: the round a shot costs, and what the
// line of fire the controller keeps (its eyes along vShootDirection) meets.
static void ReportPlayerShots(INT Player, APC_PlayerController* PC, FPlayerWatch& Seen)
{
    APawn* const Pawn = PC->Pawn;
    const AWeapon* const Weapon = Pawn->Weapon;
    if (!Weapon)
    {
        Seen.Weapon = nullptr;
        return;
    }
    const INT Rounds = Weapon->AmmoInClip[0];
    if (Weapon != Seen.Weapon)
    {
        Seen.Weapon = Weapon;
        Seen.Rounds = Rounds;
        GLog->Logf("Player %i: pawn %s holds %s with %i rounds, its arm %s", Player, Pawn->GetName(),
                   Weapon->GetName(), Rounds, PC->MyArm ? PC->MyArm->GetName() : "none");
        return;
    }
    if (Rounds >= Seen.Rounds)
    {
        Seen.Rounds = Rounds;
        return;
    }
    Seen.Rounds = Rounds;
    FCheckResult Hit(1.f);
    const FVector Start = PC->vCamLocation, End = Start + PC->vShootDirection * ShotReach;
    if (Pawn->XLevel)
        Pawn->XLevel->SingleLineCheck(Hit, Pawn, End, Start, ShotTraceFlags, FVector(0.f, 0.f, 0.f));
    GLog->Logf("Player %i: shot of %s, ammunition %i, from (%.1f, %.1f, %.1f) along (%.3f, %.3f, %.3f) hits %s at "
               "(%.1f, %.1f, %.1f), frame %i",
               Player, Weapon->GetName(), Rounds, Start.X, Start.Y, Start.Z, PC->vShootDirection.X,
               PC->vShootDirection.Y, PC->vShootDirection.Z, Hit.Actor ? Hit.Actor->GetName() : "nothing",
               Hit.Location.X, Hit.Location.Y, Hit.Location.Z, GWatchFrame);
}

// Where the player's last frame was drawn from: the camera the game's
// controller keeps from its PlayerCalcView, and the pawn it looks through.
static void ReportPlayerView(INT Player, APlayerController* Controller, const APawn* Pawn)
{
    const APC_PlayerController* const PC = Cast<APC_PlayerController>(Controller);
    if (!PC)
        return;
    const FVector& At = PC->vCamLocation;
    GLog->Logf("Player %i: view from (%.1f, %.1f, %.1f), yaw %i, pitch %i, pawn %s at (%.1f, %.1f, %.1f), frame %i",
               Player, At.X, At.Y, At.Z, PC->rCamRotation.Yaw, PC->rCamRotation.Pitch, Pawn->GetName(),
               Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GWatchFrame);
}

// The sparks each shot of the player's threw where it hit: an emitter its
// pawn instigated, owned by what the shot hit; one line each.
static void ReportShotSparks(ULevel* Level, INT Player, const APawn* Pawn)
{
    static ULevel* SeenLevel = nullptr;
    static std::set<const AActor*> Seen;
    if (Level != SeenLevel)
    {
        SeenLevel = Level;
        Seen.clear();
    }
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        const AEmitter* const Sparks = Cast<AEmitter>(Level->Actors(i));
        if (!Sparks || Sparks->bDeleteMe || Sparks->Instigator != Pawn || !Seen.insert(Sparks).second)
            continue;
        GLog->Logf("Player %i: shot hit %s, sparks %s at (%.1f, %.1f, %.1f), frame %i", Player,
                   Sparks->Owner ? Sparks->Owner->GetName() : "nothing", Sparks->GetName(), Sparks->Location.X,
                   Sparks->Location.Y, Sparks->Location.Z, GWatchFrame);
    }
}

// Every pawn of the level whose health fell since the last frame, and every
// one that went limp.
static void ReportPawnHarm(ULevel* Level)
{
    struct FSeenPawn { INT Health; BYTE Physics; };
    static ULevel* SeenLevel = nullptr;
    static std::map<const APawn*, FSeenPawn> Seen;
    if (Level != SeenLevel)
    {
        SeenLevel = Level;
        Seen.clear();
    }
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        const APawn* const Pawn = Cast<APawn>(Level->Actors(i));
        if (!Pawn || Pawn->bDeleteMe)
            continue;
        const auto Found = Seen.find(Pawn);
        if (Found != Seen.end() && Pawn->Health < Found->second.Health)
            GLog->Logf("Pawn %s: hurt to health %i at (%.1f, %.1f, %.1f), frame %i", Pawn->GetName(), Pawn->Health,
                       Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GWatchFrame);
        if (Found != Seen.end() && Pawn->Physics == PHYS_Ragdoll && Found->second.Physics != PHYS_Ragdoll)
            GLog->Logf("Pawn %s: dies into a ragdoll at (%.1f, %.1f, %.1f), frame %i", Pawn->GetName(),
                       Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GWatchFrame);
        Seen[Pawn] = { Pawn->Health, Pawn->Physics };
    }
}

// A fall from its start to its landing: how long, and how high above its
// start it came; a jump's start is where the pawn stood on the floor at the
// end of the frame before it left it.
static void ReportPlayerFall(INT Player, const APawn* Pawn, FPlayerWatch& Seen, FLOAT Now)
{
    if (Pawn->Physics == PHYS_Falling && !Seen.bFalling)
    {
        const UBOOL bFromFloor = Seen.Physics == PHYS_Walking;
        Seen.bFalling = 1;
        Seen.FallFrom = bFromFloor ? Seen.LastPlace : Pawn->Location;
        Seen.FallTime = bFromFloor ? Seen.LastTime : Now;
        Seen.FallTop = Max(Seen.FallFrom.Z, Pawn->Location.Z);
    }
    else if (Pawn->Physics == PHYS_Falling)
        Seen.FallTop = Max(Seen.FallTop, Pawn->Location.Z);
    else if (Seen.bFalling)
    {
        Seen.bFalling = 0;
        if (Pawn->Physics == PHYS_Walking)
            GLog->Logf("Player %i: pawn %s fell %.3f s from Z %.1f, topping %.1f above it, and lands at Z %.2f, frame %i",
                       Player, Pawn->GetName(), Now - Seen.FallTime, Seen.FallFrom.Z, Seen.FallTop - Seen.FallFrom.Z,
                       Pawn->Location.Z, GWatchFrame);
    }
}

// A walking pawn the player let go of, braking to rest: how far it slid,
// in how many frames it moved, from the speed it had when let go.
static void ReportPlayerSlide(INT Player, const APawn* Pawn, FPlayerWatch& Seen, FLOAT Now)
{
    const UBOOL bWalking = Pawn->Physics == PHYS_Walking;
    if (!Seen.bSliding)
    {
        if (bWalking && Seen.bWalking && Pawn->Acceleration.IsZero() && Seen.LastSpeed > 0.f)
        {
            Seen.bSliding = 1;
            Seen.SlideFrom = Seen.LastPlace;
            Seen.SlideSpeed = Seen.LastSpeed;
            Seen.SlideFrames = 0;
            Seen.SlideTime = Seen.SlideMoved = Seen.LastTime;
        }
        else
            return;
    }
    if (!bWalking || !Pawn->Acceleration.IsZero())
    {
        Seen.bSliding = 0;
        return;
    }
    if (Pawn->Velocity.Size2D() > 0.f)
    {
        Seen.SlideFrames++;
        Seen.SlideMoved = Now;
        return;
    }
    Seen.bSliding = 0;
    GLog->Logf("Player %i: pawn %s slides %.1f in %i frames, %.4f s, from speed %.1f to rest at (%.1f, %.1f, %.2f), "
               "frame %i",
               Player, Pawn->GetName(), (Pawn->Location - Seen.SlideFrom).Size2D(), Seen.SlideFrames,
               Seen.SlideMoved - Seen.SlideTime, Seen.SlideSpeed, Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z,
               GWatchFrame);
}

void ReportPlayerMotion(UEngine* Engine, FPlayerWatch* Watch, INT NumPlayers)
{
    ULevel* const Played = PlayedLevel(Engine);
    if (!Played || !Engine->Client)
        return;
    ReportPawnHarm(Played);
    for (INT i = 0; i < Engine->Client->Viewports.Num() && i < NumPlayers; i++)
    {
        UViewport* const Viewport = Engine->Client->Viewports(i);
        const APawn* const Pawn = Viewport && Viewport->Actor ? Viewport->Actor->Pawn : nullptr;
        if (!Pawn)
            continue;
        FPlayerWatch& Seen = Watch[i];
        if (APC_PlayerController* const PC = Cast<APC_PlayerController>(Viewport->Actor))
            ReportPlayerShots(i, PC, Seen);
        ReportShotSparks(Played, i, Pawn);
        const FLOAT Now = Played->GetLevelInfo() ? Played->GetLevelInfo()->TimeSeconds : 0.f;
        ReportPlayerFall(i, Pawn, Seen, Now);
        ReportPlayerSlide(i, Pawn, Seen, Now);
        if (Pawn->Physics != Seen.Physics)
        {
            Seen.Physics = Pawn->Physics;
            GLog->Logf("Player %i: pawn %s takes physics %i at (%.1f, %.1f, %.1f), frame %i", i, Pawn->GetName(),
                       (INT)Pawn->Physics, Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, GWatchFrame);
        }
        if (Pawn->CollisionHeight != Seen.Height)
        {
            Seen.Height = Pawn->CollisionHeight;
            GLog->Logf("Player %i: pawn %s is %.1f high, crouched %i, at (%.1f, %.1f, %.1f), frame %i", i,
                       Pawn->GetName(), Pawn->CollisionHeight, (INT)Pawn->bIsCrouched, Pawn->Location.X,
                       Pawn->Location.Y, Pawn->Location.Z, GWatchFrame);
            ReportPlayerView(i, Viewport->Actor, Pawn);
        }
        // A step is the pawn's timer going round while it walked (its Timer,
        // run before this frame's move, plays the step), with how far the
        // written sound has come (0 without a sound file).
        if (Pawn->TimerRate > 0.f && Pawn->TimerCounter < Seen.TimerCounter && Seen.bWalking)
            GLog->Logf("Player %i: pawn %s steps at (%.1f, %.1f, %.1f), %.3f s into the sound, frame %i", i,
                       Pawn->GetName(), Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z,
                       AXStandInSoundFileSeconds(), GWatchFrame);
        Seen.TimerCounter = Pawn->TimerCounter;
        Seen.bWalking = Pawn->Physics == PHYS_Walking && !Pawn->Acceleration.IsZero();
        Seen.LastPlace = Pawn->Location;
        Seen.LastSpeed = Pawn->Velocity.Size2D();
        Seen.LastTime = Now;
        ReportPushedBody(PlayedLevel(Engine), i, Pawn, Seen);
        if (GWatchFrame % PLAYER_PlaceFrames != 0
            || ((Pawn->Location - Seen.Place).SizeSquared() < 1.f && Pawn->Rotation.Yaw == Seen.Yaw))
            continue;
        Seen.Place = Pawn->Location;
        Seen.Yaw = Pawn->Rotation.Yaw;
        GLog->Logf("Player %i: pawn %s moves to (%.1f, %.1f, %.1f), yaw %i, frame %i", i, Pawn->GetName(),
                   Pawn->Location.X, Pawn->Location.Y, Pawn->Location.Z, Pawn->Rotation.Yaw, GWatchFrame);
        ReportPlayerView(i, Viewport->Actor, Pawn);
    }
}
