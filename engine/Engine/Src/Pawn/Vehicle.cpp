/*=============================================================================
    Vehicle.cpp: drivable vehicles. AI movement becomes the three driving
    inputs (Throttle, Steering, Rise) that the vehicle's physics and script
    consume; the vehicle stalls above the level's StallZ, notices when it
    is stuck, reports replicated changes to script, turns its driver's
    head, and draws its overlays for the viewer.

    Steering keeps one bit of memory: OldSteering holds the last Throttle
    chosen, so a vehicle that started reversing keeps reversing until its
    goal is clearly ahead (a Dot of 0.3 instead of 0).
=============================================================================*/
#include "OverlayPrivate.h"
#include "MeshClasses.h"
#include "PathClasses.h"
#include "EngineNames.h"
#include "Canvas.h"
#include "SceneNode.h"
#include "TextureClasses.h"
#include "GameStateClasses.h"

static const DWORD VEHICLE_TraceFlags = 0x86;       // movers, the level's BSP, world geometry
static const DWORD VEHICLE_RiseTraceFlags = 0x87;   // the same and pawns
static const DWORD VEHICLE_SightFlags = 0x286;      // the same as 0x86, stopping at the first hit
static const FLOAT VEHICLE_CheckInterval = 0.2f;    // seconds between the AI's look-ahead traces

// Carries one vehicle's wheel scale across the two halves of one network receive.
static FLOAT SavedWheelsScale = 0.f;

/*-----------------------------------------------------------------------------
    Ticks and replication.
-----------------------------------------------------------------------------*/

INT AVehicle::DriverHeadYaw(INT Angle)
{
    const INT A = Angle & 65535;
    if (A <= 12000)
        return A;
    if (A <= 16768)
        return 12000;
    if (A <= 20768)
        return (20768 - A) * 6 - 12000;
    if (A < 44768)
        return A - 32768;           // looking back: the other shoulder
    if (A < 48768)
        return (44768 - A) * 6 + 12000;
    if (A < 53535)
        return 53535;
    return A;
}

void AVehicle::TurnDriversHead()
{
    if (!IsSkeletalMesh(Driver->Mesh))
        return;
    FMeshInstanceOps* const Instance = MeshInstanceOps(Driver);
    if (!Instance)
        return;
    const INT Yaw = DriverHeadYaw(DriverViewYaw - Driver->Rotation.Yaw);
    Instance->SetWorldSpacer(Driver->HeadBone, FRotator(0, -Yaw, 0), 0, 1.f);
}

UBOOL AVehicle::Tick(FLOAT DeltaTime, ELevelTick TickType)
{
    if (!APawn::Tick(DeltaTime, TickType))
        return 0;
    if (bDeleteMe || (TickType == LEVELTICK_ViewportsOnly && !PlayerControlled()))
        return 1;
    APhysicsVolume* const Volume = PhysicsVolume;
    if (Role == ROLE_Authority && Volume && Volume->bWaterVolume && Volume->bDamagesVehicles && WaterDamage > 0.f)
    {
        struct { FLOAT DeltaTime; } Parms = { DeltaTime };
        SendEvent(ENGINE_TakeWaterDamage, &Parms);
    }
    APlayerController* const PC = Controller ? Controller->GetAPlayerController() : nullptr;
    const FLOAT T = Level ? Level->TimeSeconds : 0.f;
    if (Driver)
    {
        if (bEnemyLockedOn && PC && Role == ROLE_Authority && T > LastLockWarningTime + LockWarningInterval)
            SendEvent(ENGINE_LockOnWarning);
        if ((!Level || Level->NetMode != NM_DedicatedServer) && !bDropDetail && bDrawDriverInTP && bAdjustDriversHead
            && Driver->HeadBone != NAME_None)
            TurnDriversHead();
    }
    if (PC && PC->bEnableGUIForceFeedback && PC->bForceFeedbackSupported && PC->LocalPlayerController()
        && CenterSpringRangePitch > 0 && CenterSpringRangeRoll > 0)
        SendEvent(ENGINE_UpdateTiltForceFeedback);
    return 1;
}

void AVehicle::PreNetReceive()
{
    SavedWheelsScale = WheelsScale;
    APawn::PreNetReceive();
}

void AVehicle::PostNetReceive()
{
    APawn::PostNetReceive();
    if (Team != OldTeam)
    {
        SendEvent(ENGINE_TeamChanged);
        OldTeam = Team;
    }
    if (bDriving != bOldDriving)
    {
        SendEvent(ENGINE_DrivingStatusChanged);
        bOldDriving = bDriving;
    }
    if (SavedWheelsScale != WheelsScale)
    {
        struct { FLOAT NewScale; } Parms = { WheelsScale };
        SendEvent(ENGINE_SetWheelsScale, &Parms);
    }
}

void AVehicle::performPhysics(FLOAT DeltaSeconds)
{
    const FLOAT StallZ = Level ? Level->StallZ : 0.f;
    if (!bStalled && Location.Z > StallZ)
    {
        bStalled = 1;
        SendEvent(ENGINE_Stalled);
    }
    else if (bStalled && Location.Z < StallZ)
    {
        bStalled = 0;
        SendEvent(ENGINE_UnStalled);
    }
    if (bStalled)
        Rise = -1.f;
    APawn::performPhysics(DeltaSeconds);
}

/*-----------------------------------------------------------------------------
    Steering.
-----------------------------------------------------------------------------*/

void AVehicle::setMoveTimer(FVector MoveDir)
{
    if (!Controller)
        return;
    APawn::setMoveTimer(MoveDir);
    // Vehicles turn slowly, and slower still toward a goal behind them.
    Controller->MoveTimer += 2.f;
    if ((MoveDir | Rotation.Vector()) < 0.f)
        Controller->MoveTimer += 2.5f;
}

INT AVehicle::IsStuck()
{
    const FLOAT T = Level ? Level->TimeSeconds : 0.f;
    if (T - StuckTime < 1.f)
        return 1;
    if (Velocity.SizeSquared() > 100.f || T - ThrottleTime < 1.f)
    {
        StuckCount = 0;
        return 0;
    }
    StuckCount++;
    StuckTime = T;
    return 1;
}

void AVehicle::SteerVehicle(FVector Direction)
{
    const FLOAT T = Level ? Level->TimeSeconds : 0.f;
    const UBOOL bMovedThisTick = VehicleMovingTime == T;
    Direction.Z = 0.f;
    const FVector Side = (Direction ^ FVector(0.f, 0.f, 1.f)).SafeNormal();
    if (bFollowLookDir && bMovedThisTick)
    {
        // Take out the sideways drift, or aim against it when it outweighs the way ahead.
        const FVector Drift = Side * (Velocity | Side);
        const FLOAT DriftSq = Drift.SizeSquared();
        if (DriftSq > 160000.f && DriftSq < Direction.SizeSquared())
            Direction -= Drift.SafeNormal() * Direction.Size();
        else if (DriftSq > 10000.f)
            Direction -= Drift;
    }
    const FLOAT Distance = Direction.Size();
    if (Distance != 0.f)
        Direction /= Distance;
    FRotator Flat = Rotation;
    Flat.Pitch = 0;
    const FVector Facing = Flat.Vector();
    const FVector Right = (Facing ^ FVector(0.f, 0.f, 1.f)).SafeNormal();
    const FLOAT Dot = Facing | Direction;
    Throttle = 1.f;
    if (bTurnInPlace && !(Dot >= 0.9f))
        Throttle = Dot < -0.9f && Distance > 0.5f * CollisionRadius ? -1.f : 0.f;
    if (Dot > 0.98f)
    {
        Steering = 0.f;
        DesiredRotation.Yaw = Rotation.Yaw;
        if (VehicleMovingTime < T)
            Throttle = 0.f;
    }
    else if (bFollowLookDir)
    {
        Throttle = Dot;
        Steering = Direction | Right;
    }
    else if (!bTurnInPlace && Dot < -0.7f && Distance > 1.5f && Distance < 500.f)
    {
        // A goal close behind: back up to it.
        Throttle = -1.f;
        Steering = (Direction | Right) < 0.f ? 1.f : -1.f;
    }
    else
        SteerAround(Direction, Facing, Right, Dot);
    OldSteering = Throttle;
}

void AVehicle::SteerAround(const FVector& Direction, const FVector& Facing, const FVector& Right, FLOAT Dot)
{
    Steering = (Direction | Right) > 0.f ? 1.f : -1.f;
    if (!bTurnInPlace)
    {
        const FLOAT ReverseBelow = OldSteering == -1.f ? 0.3f : 0.f;
        if (Dot < ReverseBelow)
        {
            Throttle = -1.f;
            Steering = -Steering;
        }
    }
    if (IsStuck())
    {
        if (bScriptedRise)
            Rise = 1.f;
        else
        {
            Steering = -Steering;
            Throttle = -Throttle;
        }
    }
    if (bHasHandbrake)
        HandbrakeTurn(Direction, Facing);
}

// A fast vehicle turning toward its goal slides round on the handbrake (Rise).
void AVehicle::HandbrakeTurn(FVector Direction, const FVector& Facing)
{
    Direction.Z = 0.f;
    Direction = Direction.SafeNormal();
    const FLOAT Dot = Facing | Direction;
    if (!(Dot > 0.f && Dot < 0.9f && Velocity.SizeSquared() > 240000.f))
    {
        Rise = 0.f;
        return;
    }
    FVector Heading = Velocity;
    Heading.Z = 0.f;
    const FLOAT HeadingDot = Heading.SafeNormal() | Facing;
    if (HeadingDot >= 0.96f)
        Rise = 1.f;
    else
    {
        Rise = 0.f;
        if (HeadingDot > 0.f && HeadingDot < 0.9f)
            Steering = 0.f;
        if (HeadingDot >= 0.9f && HeadingDot < 0.96f)
            Throttle *= 0.1f;
    }
    if (Dot < 0.7f)
        Throttle = 0.f;
}

void AVehicle::rotateToward(FLOAT DeltaSeconds, AActor* Focus, FVector FocalPoint)
{
    if (!Controller)
        return;
    const FLOAT T = Level ? Level->TimeSeconds : 0.f;
    if (Throttle == 0.f || Velocity.SizeSquared() > 10000.f)
        ThrottleTime = T;
    if (bFlyingKarma || (!bFollowLookDir && Physics != PHYS_RigidBody))
    {
        APawn::rotateToward(DeltaSeconds, Focus, FocalPoint);
        return;
    }
    if (Focus)
    {
        FocalPoint = Focus->Location;
        Controller->FocalPoint = FocalPoint;
    }
    FVector Direction = FocalPoint - Location - FVector(0.f, 0.f, BaseEyeHeight);
    if (bSeparateTurretFocus)
        Direction = Controller->MoveTarget ? Controller->MoveTarget->Location - Location : Rotation.Vector();
    const UBOOL bMovedThisTick = VehicleMovingTime == T;
    if (bFollowLookDir)
    {
        Controller->Rotation = Direction.Rotation();
        DesiredRotation = Controller->Rotation;
        if (!bMovedThisTick)
            Throttle = bTurnInPlace ? 0.f : 1.f;
        return;
    }
    SteerVehicle(Direction.SafeNormal());
    if (bTurnInPlace && !bMovedThisTick)
        Throttle = 0.f;
    if (bCanFly)
        Rise = Velocity.Z < -100.f ? 1.f : Velocity.Z > 800.f ? -1.f : 0.f;
}

/*-----------------------------------------------------------------------------
    The move poll.
-----------------------------------------------------------------------------*/

INT AVehicle::AdjustFlight(FLOAT ZDiff, INT bFlyingDown, FLOAT Distance, AActor* GoalActor)
{
    const FLOAT H = CollisionHeight;
    if (ZDiff > -0.7f * H)
    {
        Rise = 1.f;
        ANavigationPoint* const Nav = Cast<ANavigationPoint>(GoalActor);
        return bFlyingDown && Distance < 800.f && Nav && Nav->bMustBeReachable;
    }
    if (ZDiff < -H)
    {
        if (ZDiff < -6.f * H || Distance < Max(400.f, Abs(ZDiff)))
            Rise = -1.f;
        if (bFlyingDown && (Velocity.Z < Min(-800.f, 0.5f * ZDiff) || Distance > Max(300.f, Abs(ZDiff))))
            Rise = 1.f;
        return 0;
    }
    if (bFlyingDown)
        Rise = Velocity.Z < Min(ZDiff, -200.f) ? 1.f : -1.f;
    else
        Rise = Velocity.Z < -100.f ? 1.f : Velocity.Z > 800.f ? -1.f : 0.f;
    return 0;
}

// Takes the next route path at once when the vehicle already lies on it.
UBOOL AVehicle::SkipAheadOnRoute(FVector& AdjustedDest, AActor*& Goal)
{
    AController* const C = Controller;
    UReachSpec* const Next = C->NextRoutePath;
    if (!Next->Start || !Next->End)
        return 0;
    const FVector Start = Next->Start->Location, End = Next->End->Location;
    const FVector Along = (End - Start).SafeNormal();
    if (!(((Location - Start) | Along) > 0.f && ((Location - End) | Along) < 0.f))
        return 0;
    const FVector Closest = Start + Along * ((Location - Start) | Along);
    const FVector Off = Location - Closest;
    const FLOAT Radius = (FLOAT)Next->CollisionRadius;
    UBOOL bOnPath = Off.SizeSquared() < Radius * Radius;
    const FLOAT T = Level ? Level->TimeSeconds : 0.f;
    if (!bOnPath && Off.Z > 0.f && Off.Z < 400.f && T - AIMoveCheckTime > VEHICLE_CheckInterval
        && Off.Size2D() < Radius)
    {
        FCheckResult Hit(1.f);
        bOnPath = XLevel->SingleLineCheck(Hit, this, Closest, Location, VEHICLE_TraceFlags,
                                          FVector(CollisionRadius, CollisionRadius, CollisionHeight));
    }
    if (!bOnPath)
        return 0;
    if (C->Focus == C->MoveTarget)
        C->Focus = Next->End;
    C->MoveTarget = Next->End;
    Goal = Next->End;
    AdjustedDest = Goal->Location;
    C->CurrentPath = Next;
    C->NextRoutePath = nullptr;
    setMoveTimer(AdjustedDest - Location);
    return 1;
}

// Whether the look-ahead trace meets something to rise over.
static UBOOL ShouldRiseOver(AVehicle* Vehicle, const FCheckResult& Hit, FLOAT Distance)
{
    AActor* const Other = Hit.Actor;
    if (!Other || Other->bWorldGeometry)
        return Distance > 300.f;
    if (Other->IsA(AVehicle::StaticClass()))
        return 1;
    APawn* const Pawn = Other->GetAPawn();
    return Pawn && Pawn->PlayerReplicationInfo && Pawn->PlayerReplicationInfo->Team
        && Pawn->PlayerReplicationInfo->Team->TeamIndex == Vehicle->Team;
}

INT AVehicle::moveToward(const FVector& Dest, AActor* GoalActor)
{
    AController* const C = Controller;
    if (!C)
        return 0;
    FVector AdjustedDest = Dest;
    INT bFlyingDown = 0;
    AActor* Goal = GoalActor;
    const FLOAT T = Level ? Level->TimeSeconds : 0.f;
    if (Goal && C->CurrentPath)
    {
        ANavigationPoint* const PathStart = C->CurrentPath->Start;
        const UBOOL bGoalFlies = Goal->IsA(AFlyingPathNode::StaticClass());
        const UBOOL bStartFlies = PathStart && PathStart->IsA(AFlyingPathNode::StaticClass());
        if (bGoalFlies && !bStartFlies)
        {
            // Climb straight up to a flying node overhead.
            const FVector Dir = Goal->Location - Location;
            if (Dir.Z > Goal->CollisionHeight && Dir.Size2D() < Goal->CollisionRadius)
                AdjustedDest = FVector(Location.X, Location.Y, Goal->Location.Z);
        }
        else if (!bGoalFlies && bStartFlies)
        {
            bFlyingDown = 1;
            const FVector Dir = PathStart->Location - Dest;
            const FLOAT FlatSq = Dir.SizeSquared2D();
            if (Dir.Z > PathStart->CollisionHeight && FlatSq > Max(40000.f, Square(CollisionRadius))
                && FlatSq < Square(PathStart->CollisionRadius))
            {
                AdjustedDest = Dest;
                if (Location.Z < PathStart->Location.Z)
                    AdjustedDest.Z = Location.Z - 0.7f * CollisionHeight;
                if (ReachedDestination(AdjustedDest - Location, Goal))
                    AdjustedDest = Dest;
            }
        }
        else if (!bGoalFlies && C->NextRoutePath)
            SkipAheadOnRoute(AdjustedDest, Goal);
    }
    if (Physics != PHYS_RigidBody)
        return moveToward_Poll(AdjustedDest, Goal, nullptr);

    if (Throttle == 0.f || Velocity.SizeSquared() > 10000.f)
        ThrottleTime = T;
    VehicleMovingTime = T;
    FVector Direction = AdjustedDest - Location;
    const FLOAT ZDiff = Direction.Z;
    Direction.Z = 0.f;
    const FLOAT Distance = Direction.Size();
    if (ReachedDestination(AdjustedDest - Location, Goal))
    {
        Throttle = 0.f;
        if (ANavigationPoint* const Nav = Cast<ANavigationPoint>(Goal))
            SetAnchor(Nav);
        else if (bScriptedRise && Goal && Goal == C->Enemy)
            Rise = -1.f;
        return 1;
    }
    if (Distance < CollisionRadius)
    {
        if (!Goal)
            return 1;
        FCheckResult Hit(1.f);
        if (ZDiff > 70.f + CollisionHeight
            && !XLevel->SingleLineCheck(Hit, this, AdjustedDest, Location, VEHICLE_TraceFlags))
            return 1;
    }
    if (bCanFly)
    {
        if (AdjustFlight(ZDiff, bFlyingDown, Distance, Goal))
            return 1;
    }
    else if (!bScriptedRise)
        Rise = 0.f;
    else if (T - AIMoveCheckTime > VEHICLE_CheckInterval && Rise == 0.f)
    {
        AIMoveCheckTime = T;
        FCheckResult Hit(1.f);
        if (!XLevel->SingleLineCheck(Hit, this, Location + 500.f * Direction.SafeNormal(), Location,
                                     VEHICLE_RiseTraceFlags)
            && ShouldRiseOver(this, Hit, Distance))
            Rise = 1.f;
    }
    SteerVehicle(Direction);
    if (APawn* const Target = C->MoveTarget ? C->MoveTarget->GetAPawn() : nullptr)
        return Distance < CollisionRadius + Target->CollisionRadius + 0.8f * MeleeRange;
    if (IsStuck())
        C->MoveTimer = -1.f;
    const FLOAT Speed = Velocity.Size();
    if (Speed != 0.f)
        Throttle *= Min(1.f, 2.f * Distance / Speed);
    return 0;
}

/*-----------------------------------------------------------------------------
    Overlays.
-----------------------------------------------------------------------------*/

// Whether the driver is too close to the camera to be shown.
UBOOL AVehicle::DriverHiddenFrom(FSceneNode* SceneNode)
{
    return !Driver || (SceneNode->ViewOrigin - Location).SizeSquared() <= Square(Driver->CullDistance);
}

void AVehicle::PostRender(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    FOverlayViewer View;
    if (!OverlayBegin(this, SceneNode, View))
        return;
    APlayerController* const Viewer = View.Viewer;
    if (Viewer->ViewTarget == this && Viewer->Pawn == this)
        return;
    const UBOOL bSpectating = OverlayIsSpectating(Viewer);
    // The viewer's team is known before the no-entry sign, which a viewer may
    // switch off, so that hiding the sign never hides the beacons too.
    const INT ViewerTeam = bSpectating ? -1 : OverlayTeamOf(Viewer->PlayerReplicationInfo);
    if (!bSpectating)
    {
        if (ViewerTeam != 0 && ViewerTeam != 1)
            return;
        if (!Viewer->bHideVehicleNoEntryIndicator && bTeamLocked && Team != ViewerTeam && !PlayerReplicationInfo)
        {
            DrawNoEntrySign(SceneNode, View);
            return;
        }
    }
    DrawVehicleBeacon(SceneNode, RI, View, bSpectating, ViewerTeam);
}

// Whether an actor in front of the vehicle hides it: the trace meets it near its middle.
static UBOOL HiddenBehind(AActor* Vehicle, const FCheckResult& Hit, const FVector& Eye)
{
    AActor* const Other = Hit.Actor;
    if (!Other || Other == Vehicle || Other->bWorldGeometry)
        return 0;
    if (Other->Physics == PHYS_RigidBody)
        return 1;
    const FVector Ray = (Other->Location - Eye).SafeNormal();
    FVector Off = Other->Location - Hit.Location;
    Off -= Ray * (Off | Ray);
    return Abs(Off.Z) < 0.8f * Other->CollisionHeight
        || Off.SizeSquared2D() < 0.25f * Square(Other->CollisionRadius);
}

void AVehicle::DrawNoEntrySign(FLevelSceneNode* SceneNode, const FOverlayViewer& View)
{
    APlayerController* const Viewer = View.Viewer;
    const FLOAT Reach = 2.f * Viewer->TeamBeaconPlayerInfoMaxDist;
    const FLOAT D = SceneNode->WorldToScreen.TransformFVector(Location).Z;
    if (D < 0.f || D > Reach || !NoEntryTexture)
        return;
    const FVector Eye = SceneNode->ViewOrigin;
    FCheckResult Body(1.f), Top(1.f), Front(1.f);
    if (!XLevel->SingleLineCheck(Body, this, Location, Eye, VEHICLE_SightFlags)
        && !XLevel->SingleLineCheck(Top, this, Location + FVector(0.f, 0.f, 0.5f * CollisionHeight), Eye,
                                    VEHICLE_SightFlags))
        return;
    if (!XLevel->SingleLineCheck(Front, Viewer->Pawn, Location, Eye, 0x1) && HiddenBehind(this, Front, Eye))
        return;
    const FLOAT Scale = Square(Clamp((Reach - D) / Reach, 0.55f, 1.f));
    const FVector2D Screen = OverlayScreenPoint(SceneNode, View.Canvas, Location);
    const FLOAT XL = NoEntryTexture->USize * Scale, YL = NoEntryTexture->VSize * Scale;
    OverlayTile(View.Canvas, NoEntryTexture, NoEntryTexture->USize, NoEntryTexture->VSize, Screen.X - 0.5f * XL,
                Screen.Y - 0.5f * YL, XL, YL, FPlane(1.f, 0.f, 0.f, 1.f));
}

// Green toward full health, through yellow at half, to red.
static FPlane HealthColor(FLOAT Ratio)
{
    if (Ratio > 0.5f)
        return FPlane(Clamp(2.f - 2.f * Ratio, 0.f, 1.f), 1.f, 0.f, 1.f);
    return FPlane(1.f, Clamp(2.f * Ratio, 0.f, 1.f), 0.f, 1.f);
}

void AVehicle::DrawVehicleBeacon(FLevelSceneNode* SceneNode, FRenderInterface* RI, const FOverlayViewer& View,
                                 UBOOL bSpectating, INT ViewerTeam)
{
    APlayerController* const Viewer = View.Viewer;
    const INT VehicleTeam = PlayerReplicationInfo && PlayerReplicationInfo->Team
                                ? PlayerReplicationInfo->Team->TeamIndex : (INT)Team;
    if (VehicleTeam == -1 || (!bSpectating && VehicleTeam != ViewerTeam))
        return;
    if (!TeamBeaconTexture)
    {
        // Without a beacon of its own the vehicle shows the pawn's, for its driver.
        if (bDrawDriverInTP && DriverHiddenFrom(SceneNode))
            return;
        APawn::PostRender(SceneNode, RI);
        return;
    }
    const FLOAT BeaconDist = Viewer->TeamBeaconMaxDist;
    const FLOAT D = OverlayFOVBias(Viewer) * SceneNode->WorldToScreen.TransformFVector(Location).Z;
    const FLOAT MaxDist = BeaconDist * Clamp(0.04f * CollisionRadius, 1.f, 3.f);
    if (D < 0.f || D > MaxDist || !Viewer->LineOfSightTo(this, 0))
        return;
    const FVector2D Screen = OverlayScreenPoint(SceneNode, View.Canvas,
                                                Location + FVector(0.f, 0.f, 1.75f * CollisionHeight));
    FLOAT Scale = 0.5f * Square(Clamp((BeaconDist - D) / BeaconDist, 0.7f, 1.f));
    const FLOAT Near = 10.f * CollisionRadius;
    if (D < Near)
        Scale *= 3.f * Max(0.333f, (Near - D) / Near);
    else if (D > 1.5f * BeaconDist)
        Scale *= Max(0.5f, (MaxDist - D) / (MaxDist - 1.5f * BeaconDist));
    const INT U = TeamBeaconTexture->USize, V = TeamBeaconTexture->VSize;
    FLOAT X = Screen.X - 0.5f * U * Scale, Y = Screen.Y - 0.5f * V * Scale;
    if (!bHUDTrackVehicle)
    {
        const FLOAT BarHeight = V * 0.25f * Scale;
        if (TeamBeaconBorderMaterial)
            OverlayTile(View.Canvas, TeamBeaconBorderMaterial, U, V, X, Y, U * Scale, BarHeight, FPlane(1.f, 1.f, 1.f, 1.f));
        const FLOAT Ratio = (FLOAT)Health / (FLOAT)HealthMax;
        OverlayTile(View.Canvas, TeamBeaconTexture, U, V, X, Y, U * Scale * Ratio, BarHeight, HealthColor(Ratio));
    }
    if (!PlayerReplicationInfo || (bDrawDriverInTP && DriverHiddenFrom(SceneNode)))
        return;
    const FPlane Color = OverlayTeamColor(VehicleTeam);
    if (UTexture* const Icon = Viewer->TeamBeaconTexture)
    {
        UTexture* Sizing = TeamBeaconTexture;
        if (Viewer->myHUD && Viewer->myHUD->PortraitPRI == PlayerReplicationInfo && Viewer->SpeakingBeaconTexture)
        {
            Sizing = Viewer->SpeakingBeaconTexture;
            Scale = 3.f * Clamp(0.28f * (MaxDist - D) / MaxDist, 0.1f, 0.25f);
        }
        X -= Sizing->USize * Scale;
        Y -= 0.5f * Sizing->VSize * Scale;
        OverlayTile(View.Canvas, Icon, Icon->USize, Icon->VSize, X, Y, Icon->USize * Scale, Icon->VSize * Scale, Color);
    }
    if (D < 2.f * Viewer->TeamBeaconPlayerInfoMaxDist && View.Canvas->ClipX > 600.f)
        OverlayQueueName(View, OverlayName(PlayerReplicationInfo), Color, X, Y);
}
