/*=============================================================================
    ControllerTick.cpp: the ticks of controllers and player controllers:
    perception pacing, warnings, the monitored pawn, a local player's input
    and a remote player's idling and movement catch-up.
=============================================================================*/
#include "Actor.h"
#include "Info.h"
#include "InventoryClasses.h"
#include "Level.h"
#include "LevelNet.h"
#include "EngineNames.h"
#include "Player.h"
#include "Viewport.h"
#include "EngineSeams.h"

// Advances controllers once per frame. AController::Tick runs the shared actor tick, then
// perception, facing and the monitored pawn, in that order. APlayerController::Tick does not pass
// through it: a player whose input arrives from elsewhere goes to TickRemotePlayer, which checks
// for idling and moves the pawn over gaps in time, while a local one goes to TickLocalPlayer,
// which reads input around the script's tick event. SightCounter and the level's clock pace the
// periodic work, and bDeleteMe is tested again after steps that may destroy the controller.
static const FLOAT CONTROLLER_StasisSeconds = 5.f;
static const FLOAT IDLE_WarningSeconds = 10.f;
static const FLOAT IDLE_GraceSeconds = 3.f;

/*-----------------------------------------------------------------------------
    Controllers.
-----------------------------------------------------------------------------*/

UBOOL AController::Tick(FLOAT DeltaSeconds, ELevelTick TickType)
{
    if (bStasis || TickType == LEVELTICK_ViewportsOnly)
    {
        bTicked = XLevel->Ticked;
        return 1;
    }
    // Standalone games only: a pawn in stasis that has gone unrendered for over five seconds lets
    // its controller rest too, though the stamp is still taken.
    if (Pawn && Pawn->bStasis && (Pawn->Physics == PHYS_None || Pawn->Physics == PHYS_Rotating)
        && XLevel->TimeSeconds - Pawn->LastRenderTime > CONTROLLER_StasisSeconds && Level
        && Level->NetMode == NM_Standalone)
    {
        bTicked = XLevel->Ticked;
        return 1;
    }
    bTicked = XLevel->Ticked;
    if (Role >= ROLE_SimulatedProxy)
        TickAuthoritative(DeltaSeconds);
    if (bDeleteMe)
        return 1;
    if (Role == ROLE_Authority && TickType == LEVELTICK_All)
        TickPerception(DeltaSeconds);
    TickFacing(DeltaSeconds);
    TickMonitor();
    return 1;
}

void AController::TickPerception(FLOAT DeltaSeconds)
{
    // Due when the counter falls below zero. With the probe on, the enemy is checked and the next
    // check set 0.05 to 0.15 s ahead. Otherwise the counter moves on by 0.15 to 0.25 s from where
    // it stood, so -0.01 plus 0.2 gives 0.19.
    if (SightCounter < 0.f)
    {
        if (IsProbeEnabled(this, ENGINE_EnemyNotVisible))
        {
            CheckEnemyVisible();
            SightCounter = 0.05f + 0.1f * appFrand();
        }
        else
            SightCounter += 0.15f + 0.1f * appFrand();
    }
    SightCounter -= DeltaSeconds;
    if (WarningProjectile && !WarningProjectile->bDeleteMe && Level && Level->TimeSeconds > WarningDelay)
    {
        SendEvent(ENGINE_DelayedWarning);
        // Cleared after the event, so script can still read the projectile while handling it, and
        // the warning is sent once.
        WarningProjectile = nullptr;
    }
    if (Pawn && !Pawn->bHidden && !Pawn->bAmbientCreature)
        ShowSelf();
}

void AController::TickFacing(FLOAT DeltaSeconds)
{
    if (!Pawn)
        return;
    if (Pawn->bRotateToDesired)
        Pawn->rotateToward(DeltaSeconds, Focus, FocalPoint);
    Rotation = Pawn->Rotation;
}

// Whether the monitored pawn has got away from this controller's pawn.
static UBOOL MonitoredPawnLeft(APawn* Pawn, APawn* Monitored, const FVector& StartLoc, FLOAT MaxDistSq)
{
    // Distances are compared squared. With MaxDistSq at 1,000,000 the pawn has left when over 1000
    // units away, or when over 500 from where monitoring began, as a quarter of the square is half
    // the distance.
    const FLOAT DistSq = (Pawn->Location - Monitored->Location).SizeSquared();
    if (DistSq > MaxDistSq || (Monitored->Location - StartLoc).SizeSquared() > 0.25f * MaxDistSq)
        return 1;
    return Monitored->Velocity.SizeSquared() > 0.6f * Monitored->GroundSpeed
        && (Monitored->Velocity | (StartLoc - Pawn->Location)) > 0.f && DistSq > 0.25f * MaxDistSq;
}

void AController::TickMonitor()
{
    if (!MonitoredPawn || bDeleteMe)
        return;
    if (!Pawn || MonitoredPawn->bDeleteMe || !MonitoredPawn->Controller)
        SendEvent(ENGINE_MonitoredPawnAlert);
    else if (!Pawn->SharingVehicleWith(MonitoredPawn)
             && MonitoredPawnLeft(Pawn, MonitoredPawn, MonitorStartLoc, MonitorMaxDistSq))
        SendEvent(ENGINE_MonitoredPawnAlert);
}

UBOOL AAIController::Tick(FLOAT DeltaSeconds, ELevelTick TickType)
{
    if (!bIsActive)
        return 1;
    return AController::Tick(DeltaSeconds, TickType);
}

/*-----------------------------------------------------------------------------
    Player controllers.
-----------------------------------------------------------------------------*/

APlayerController* APlayerController::LocalPlayerController()
{
    // A player that is not a viewport, or no player at all, gives null, which is how Tick tells a
    // remote player from a local one.
    return Player && Player->IsA(UViewport::StaticClass()) ? this : nullptr;
}

UBOOL APlayerController::Tick(FLOAT DeltaSeconds, ELevelTick TickType)
{
    bTicked = XLevel->Ticked;
    TimeSinceLastFogChange += DeltaSeconds;
    GetViewTarget();
    if (RemoteRole == ROLE_AutonomousProxy && !LocalPlayerController())
        TickRemotePlayer(DeltaSeconds);
    else if (Role >= ROLE_SimulatedProxy && !TickLocalPlayer(DeltaSeconds))
        return 1;
    // A demo's viewer looks the way it turns, from the eyes of the pawn it watches.
    APawn* const Watched = ViewTarget ? ViewTarget->GetAPawn() : nullptr;
    if (Watched && Role == ROLE_Authority && !bBehindView && IsDemoPlayback(XLevel))
    {
        TargetViewRotation = Rotation;
        TargetEyeHeight = Watched->EyeHeight;
    }
    if (Role == ROLE_Authority && TickType == LEVELTICK_All && !bDeleteMe)
    {
        if (SightCounter < 0.f)
            SightCounter += 0.2f;
        SightCounter -= DeltaSeconds;
        if (Pawn && !Pawn->bHidden)
            ShowSelf();
    }
    return 1;
}

// 0 when the tick ends here (an editor camera that does not draw, or the controller went).
UBOOL APlayerController::TickLocalPlayer(FLOAT DeltaSeconds)
{
    if (IsA(ACamera::StaticClass()) && !(ShowFlags & 0x800))
        return 0;
    if (Player)
    {
        if (!PlayerInput)
            SendEvent(ENGINE_InitInputSystem);
        if (PlayerInput)
        {
            Player->ReadInput(DeltaSeconds);
            if (IsProbeEnabled(this, ENGINE_PlayerTick))
            {
                struct { FLOAT DeltaTime; } Parms = { DeltaSeconds };
                SendEvent(ENGINE_PlayerTick, &Parms);
            }
            Player->ReadInput(-1.0f);
        }
    }
    ProcessState(DeltaSeconds);
    TickTimer(DeltaSeconds);
    if (bDeleteMe)
        return 0;
    if (Physics != PHYS_None && Role != ROLE_AutonomousProxy)
        performPhysics(DeltaSeconds);
    return 1;
}

void APlayerController::TickRemotePlayer(FLOAT DeltaSeconds)
{
    // TickIdleCheck reads PlayerReplicationInfo without testing it, so this test has to come
    // first.
    if (PlayerReplicationInfo)
        TickIdleCheck();
    const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
    if (Pawn && !Pawn->bDeleteMe && Pawn->Physics != PHYS_None && Pawn->Physics != PHYS_RigidBody)
    {
        // At 0.05 s a frame the limit is 0.25 s; a frame of 0.3 s raises it to 0.36, so that a
        // slow frame is not taken for a gap in the player's moves.
        const FLOAT Limit = Max(DeltaSeconds + 0.06f, 0.25f);
        if (Now - ServerTimeStamp > Limit && ServerTimeStamp != 0.f)
        {
            // Moves the pawn over the whole gap: a stamp of 9.6 at time 10 gives 0.4 s of physics.
            if (!Pawn->Velocity.IsZero())
                Pawn->performPhysics(Now - ServerTimeStamp);
            // Moved up even for a pawn at rest, or the same gap would be measured again on the
            // next tick.
            ServerTimeStamp = Now;
            TimeMargin = 0.f;
            MaxTimeMargin = Level ? Level->MaxTimeMargin : 0.f;
        }
    }
    APawn* const Watched = ViewTarget && ViewTarget != Pawn ? ViewTarget->GetAPawn() : nullptr;
    if (Watched)
    {
        APlayerController* const Other = Watched->Controller ? Watched->Controller->GetAPlayerController() : nullptr;
        TargetViewRotation = Other ? Other->Rotation : Watched->Rotation;
        TargetEyeHeight = Watched->BaseEyeHeight;
    }
    ProcessState(DeltaSeconds);
    TickTimer(DeltaSeconds);
    if (!bDeleteMe && PendingAdjustment.TimeStamp > 0.f)
        SendEvent(ENGINE_SendClientAdjustment);
}

void APlayerController::TickIdleCheck()
{
    ALevelInfo* const Info = Level;
    if (!Info)
        return;
    AGameInfo* const Game = Info->Game;
    // Only a player who could be acting is timed: one without a pawn, or walking when live idlers
    // are kicked, while nobody has paused and any game is under way with at least two players.
    // Admins and players out of lives are exempt.
    const UBOOL bTested = (!Pawn || (Info->bKickLiveIdlers && Pawn->Physics == PHYS_Walking)) && bShortConnectTimeOut
        && (!PlayerReplicationInfo->bOnlySpectator || ViewTarget == this) && !PlayerReplicationInfo->bOutOfLives
        && !Info->Pauser && (!Game || (!Game->bWaitingToStartMatch && !Game->bGameEnded && Game->NumPlayers >= 2))
        && !PlayerReplicationInfo->bAdmin;
    if (!bTested)
    {
        // Exempt time does not count as idle: the clock restarts from the present.
        LastActiveTime = Info->TimeSeconds;
        return;
    }
    // Without a game there is no idle time to kick against.
    if (!Game || Game->MaxIdleTime <= 0.f)
        return;
    // With MaxIdleTime at 60, a warning goes out on each tested tick above 50 and up to 60; beyond
    // 60 the game is asked to kick.
    const FLOAT Idle = Info->TimeSeconds - LastActiveTime;
    if (Idle <= Game->MaxIdleTime - IDLE_WarningSeconds)
        return;
    if (Idle > Game->MaxIdleTime)
    {
        Game->SendEvent(ENGINE_KickIdler, this);
        // With a limit of 60 this puts the idle time back to 57, so a player still here is warned
        // again and the kick repeats after just over three seconds.
        LastActiveTime = Info->TimeSeconds - Game->MaxIdleTime + IDLE_GraceSeconds;
    }
    else
        SendEvent(ENGINE_KickWarning);
}

/*-----------------------------------------------------------------------------
    The remotes' acceleration filters, reached from script.
-----------------------------------------------------------------------------*/

void APlayerController::execAddAccFilter(FFrame& Stack, void* const Result)
{
    P_GET_INT(Kind);
    P_GET_FLOAT(A);
    P_GET_FLOAT(B);
    P_FINISH;
    // The arguments have been read off the script stack by now, so an unset hook makes the call do
    // nothing without upsetting the code that follows it.
    if (GEngineHooks.AddAccFilter)
        GEngineHooks.AddAccFilter(Kind, A, B, 0);
}

void APlayerController::execStopAllAccFilters(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (GEngineHooks.StopAllAccFilters)
        GEngineHooks.StopAllAccFilters();
}
