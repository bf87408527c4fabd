/*=============================================================================
    Perception.cpp: what AI controllers see and hear. Sight weighs the
    field of view, distance, visibility and distance fog, then clear lines
    from the view point; hearing weighs loudness against distance, then
    the level's zone connectivity with the doors between zones, lines
    through or around walls. Results reach script as the probed events
    SeePlayer, SeeMonster, EnemyNotVisible and HearNoise.

    Sight is rationed by the controller's tick: only controllers whose
    SightCounter is negative look, and distant pawns are rejected at random
    before any line check.
=============================================================================*/
#include "PawnPrivate.h"
#include "EngineNames.h"
#include "MoverClasses.h"

// Sight ignores see-through actors and stops at the first hit; targets are
// picked by the world alone; hearing goes through everything but the level.
static constexpr DWORD SIGHT_Trace = 0x10286;
static constexpr DWORD TARGET_Trace = 0x286;
static constexpr DWORD HEARING_Trace = TRACE_Level;
// The distance at which an enemy and any other actor are lost in distance fog, beyond the fog's end.
static constexpr FLOAT SIGHT_EnemyFogMargin = 1000.f;
static constexpr FLOAT SIGHT_FogMargin = 500.f;
// Beyond these distances only the centre of a non-enemy is checked (squared: 8000 and 2000 units).
static constexpr FLOAT SIGHT_PlayerFarDistSq = 64000000.f;
static constexpr FLOAT SIGHT_FarDistSq = 4000000.f;
static constexpr INT LATENT_WaitToSeeEnemy = 511;

namespace
{

// A clear line: it hits nothing, or only the actor looked at.
UBOOL ClearLine(AController* C, const FVector& From, const FVector& To, AActor* Other, DWORD TraceFlags = SIGHT_Trace)
{
    FCheckResult Hit(1.f);
    C->XLevel->SingleLineCheck(Hit, C, To, From, TraceFlags);
    return !Hit.Actor || Hit.Actor == Other;
}

// Whether distance fog hides the actor from a viewer in Zone.
UBOOL LostInFog(AZoneInfo* Zone, FLOAT DistSq, AActor* Other, FLOAT Margin)
{
    return Zone && Zone->bDistanceFog && DistSq > Square(Margin + Zone->DistanceFogEnd + Other->CollisionRadius);
}

// The side checks: three corners of the actor's box, skipping the two
// farthest from and nearest to the world origin.
UBOOL SideVisible(AController* C, const FVector& ViewPoint, AActor* Other)
{
    const FLOAT R = Other->CollisionRadius;
    const FVector L = Other->Location;
    const FVector Points[4] = { L + FVector(-R, R, 0.f), L + FVector(R, R, 0.f), L + FVector(-R, -R, 0.f),
                                L + FVector(R, -R, 0.f) };
    INT iMin = 0, iMax = 0;
    FLOAT CurrentMin = Points[0].SizeSquared(), CurrentMax = CurrentMin;
    for (INT i = 1; i < 4; i++)
    {
        const FLOAT Next = Points[i].SizeSquared();
        if (Next > CurrentMax)
        {
            CurrentMax = Next;
            iMax = i;
        }
        else if (Next < CurrentMin)
        {
            CurrentMin = Next;
            iMin = i;
        }
    }
    for (INT i = 0; i < 3; i++)
        if (i != iMin && i != iMax && ClearLine(C, ViewPoint, Points[i], Other))
            return 1;
    return 0;
}

} // namespace

/*-----------------------------------------------------------------------------
    Sight.
-----------------------------------------------------------------------------*/

UBOOL AController::LineOfSightTo(AActor* Other, INT bUseLOSFlag)
{
    if (!Other)
        return 0;
    AActor* const ViewTarget = GetViewTarget();
    FVector ViewPoint = ViewTarget->Location;
    if (ViewTarget == Pawn)
        ViewPoint.Z += Pawn->BaseEyeHeight;
    const FLOAT DistSq = (Other->Location - ViewTarget->Location).SizeSquared();
    AZoneInfo* const Zone = ViewTarget->Region.Zone;
    if (Other == Enemy)
    {
        if (LostInFog(Zone, DistSq, Other, SIGHT_EnemyFogMargin))
            return 0;
        if (ClearLine(this, ViewPoint, Other->Location, Other)
            || ClearLine(this, ViewPoint, Other->Location + FVector(0.f, 0.f, Enemy->BaseEyeHeight), Other))
        {
            LastSeenTime = Level ? Level->TimeSeconds : 0.f;
            LastSeeingPos = GetViewTarget()->Location;
            LastSeenPos = Enemy->Location;
            bEnemyInfoValid = 1;
            return 1;
        }
        if (Square(Other->CollisionRadius) / DistSq < 0.0001f)
            return 0;
        return SideVisible(this, ViewPoint, Other);
    }
    if (LostInFog(Zone, DistSq, Other, SIGHT_FogMargin))
        return 0;
    if (ClearLine(this, ViewPoint, Other->Location, Other))
        return 1;
    if (DistSq > SIGHT_PlayerFarDistSq || (DistSq > SIGHT_FarDistSq && !(bIsPlayer && Other->bIsAPawn)))
        return 0;
    if (!(bUseLOSFlag && bLOSflag)
        && ClearLine(this, ViewPoint, Other->Location + FVector(0.f, 0.f, 0.8f * Other->CollisionHeight), Other))
        return 1;
    if (bUseLOSFlag && !bLOSflag)
        return 0;
    if (Square(Other->CollisionRadius) / DistSq < 0.00015f)
        return 0;
    return SideVisible(this, ViewPoint, Other);
}

UBOOL AController::SeePawn(APawn* Other, UBOOL bMaySkipChecks)
{
    if (!Other || !Pawn)
        return 0;
    if (Other == Enemy)
        return LineOfSightTo(Other, 0);
    bLOSflag = !bLOSflag;
    const FVector Diff = Other->Location - Pawn->Location;
    const FLOAT DistSq = Diff.SizeSquared();
    if (LostInFog(Pawn->Region.Zone, DistSq, Other, SIGHT_FogMargin))
        return 0;
    const FLOAT MaxDist = Pawn->SightRadius * Min(1.f, Other->Visibility / 128.f);
    if (DistSq > MaxDist * MaxDist)
        return 0;
    const FLOAT Dist = appSqrt(DistSq);
    if (bMaySkipChecks && appFrand() * Dist > 0.1f * MaxDist)
        return 0;
    FVector SightDir = Diff.SafeNormal();
    const FVector LookDir = Rotation.Vector();
    Stimulus = SightDir | LookDir;
    if (Stimulus < Pawn->PeripheralVision)
        return 0;
    if (bMaySkipChecks && bSlowerZAcquire && appFrand() * Dist > 0.1f * MaxDist)
    {
        SightDir.Z *= 2.f;
        SightDir = SightDir.SafeNormal();
        if ((SightDir | LookDir) < Pawn->PeripheralVision)
            return 0;
        if (appFrand() * Dist < Abs(Other->Location.Z - Pawn->Location.Z))
            return 0;
    }
    Stimulus = 1.f;
    return LineOfSightTo(Other, bMaySkipChecks);
}

void AController::CheckEnemyVisible()
{
    if (Enemy && !LineOfSightTo(Enemy, 0) && IsProbeEnabled(this, ENGINE_EnemyNotVisible))
        SendEvent(ENGINE_EnemyNotVisible);
}

void AController::ShowSelf()
{
    if (!Pawn || !Level)
        return;
    const FName Event = bIsPlayer ? ENGINE_SeePlayer : ENGINE_SeeMonster;
    for (AController* C = Level->ControllerList; C; C = C->nextController)
        if (C != this && C->SightCounter < 0.f && IsProbeEnabled(C, Event) && C->SeePawn(Pawn, 1))
            C->SendEvent(Event, Pawn);
}

void AController::execCanSee(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Other);
    P_FINISH;
    *(DWORD*)Result = SeePawn(Cast<APawn>(Other), 0);
}

void AController::execLineOfSightTo(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Other);
    P_FINISH;
    *(DWORD*)Result = LineOfSightTo(Other, 0);
}

void AAIController::execWaitToSeeEnemy(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Dest);
    P_GET_OBJECT(AActor, ViewFocus);
    P_GET_VALUE(FLOAT, Speed, 1.f);
    P_FINISH;
    if (!Pawn || !Enemy)
        return;
    Focus = Enemy;
    if (StateFrame)
        StateFrame->LatentAction = LATENT_WaitToSeeEnemy;
}

void AAIController::execPollWaitToSeeEnemy(FFrame& Stack, void* const Result)
{
    const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
    if (!Pawn || !Enemy || (Now - LastSeenTime <= 0.1f && Pawn->ReachedDesiredRotation()))
        StateFrame->LatentAction = 0;
}

void AActor::execPlayerCanSeeMe(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(DWORD*)Result = 0;
    for (AController* C = Level ? Level->ControllerList : nullptr; C; C = C->nextController)
    {
        APlayerController* const Player = C->GetAPlayerController();
        if (!Player)
            continue;
        if (Player->GetViewTarget() == this)
        {
            *(DWORD*)Result = 1;
            return;
        }
        AActor* const View = Player->ViewTarget;
        if (!View)
            continue;
        const FVector Offset = Location - View->Location;
        const FLOAT DistSq = Offset.SizeSquared();
        if (DistSq < 300000.f * (3.6f + CollisionRadius)
            && (Player->bBehindView || Square(Player->Rotation.Vector() | Offset) >= 0.25f * DistSq)
            && Player->LineOfSightTo(this, 0))
        {
            *(DWORD*)Result = 1;
            return;
        }
    }
}

/*-----------------------------------------------------------------------------
    Targets.
-----------------------------------------------------------------------------*/

// Whether a target can be shot from the eye: its centre, else its top.
static UBOOL ClearShot(AController* C, const FVector& Eye, AActor* Target)
{
    FCheckResult Hit(1.f);
    C->XLevel->SingleLineCheck(Hit, C, Target->Location, Eye, TARGET_Trace);
    if (Hit.Actor)
        C->XLevel->SingleLineCheck(Hit, C, Target->Location + FVector(0.f, 0.f, Target->CollisionHeight), Eye,
                                   TARGET_Trace);
    return !Hit.Actor;
}

// The pawn (or the vehicle it rides) that next offers as a target; null to skip it.
static AActor* TargetOf(AController* C, AController* Next)
{
    if (Next == C || !Next->Pawn || Next->Pawn->Health <= 0)
        return nullptr;
    AGameInfo* const Game = C->Level->Game;
    if (Game && Game->bTeamGame && C->PlayerReplicationInfo && Next->PlayerReplicationInfo
        && C->PlayerReplicationInfo->Team == Next->PlayerReplicationInfo->Team)
        return nullptr;
    AActor* Target = Next->Pawn;
    if (!Target->bProjTarget)
    {
        APawn* const Vehicle = Cast<APawn>(Next->Pawn->GetVehicleBase());
        if (!Vehicle || Vehicle->Controller)
            return nullptr;
        Target = Vehicle;
    }
    return Target;
}

APawn* AController::PickTarget(FLOAT& bestAim, FLOAT& bestDist, FVector FireDir, FVector projStart, FLOAT MaxRange)
{
    if (!Pawn || !Level)
        return nullptr;
    APawn* Pick = nullptr;
    const FLOAT VerticalAim = 3.f * bestAim - 2.f;
    const FVector Eye = Pawn->Location + FVector(0.f, 0.f, Pawn->EyeHeight);
    const FVector FireDir2D = FVector(FireDir.X, FireDir.Y, 0.f).SafeNormal();
    for (AController* Next = Level->ControllerList; Next; Next = Next->nextController)
    {
        AActor* const Target = TargetOf(this, Next);
        if (!Target)
            continue;
        const FVector AimDir = Target->Location - projStart;
        FLOAT NewAim = FireDir | AimDir;
        const FLOAT NewAim2D = FireDir2D | AimDir;
        if (NewAim <= 0.f || AimDir.SizeSquared() >= MaxRange * MaxRange)
            continue;
        const FLOAT FireDist = AimDir.Size();
        NewAim /= FireDist;
        if (NewAim > bestAim)
        {
            if (ClearShot(this, Eye, Target))
            {
                bestAim = NewAim;
                bestDist = FireDist;
                Pick = (APawn*)Target;
            }
        }
        else if (!Pick && NewAim2D / FireDist > bestAim && NewAim > VerticalAim && ClearShot(this, Eye, Target))
        {
            Pick = (APawn*)Target;
            bestDist = FireDist;
        }
    }
    return Pick;
}

AActor* AController::PickAnyTarget(FLOAT& bestAim, FLOAT& bestDist, FVector FireDir, FVector projStart)
{
    AActor* Pick = nullptr;
    for (INT i = 0; i < XLevel->Actors.Num(); i++)
    {
        AActor* const Next = XLevel->Actors(i);
        if (!Next || !Next->bProjTarget || Next->bIsAPawn)
            continue;
        const FVector AimDir = Next->Location - projStart;
        FLOAT NewAim = FireDir | AimDir;
        if (NewAim <= 0.f || AimDir.SizeSquared() >= SIGHT_FarDistSq)
            continue;
        const FLOAT FireDist = AimDir.Size();
        NewAim /= FireDist;
        if (NewAim > bestAim && LineOfSightTo(Next, 0))
        {
            bestAim = NewAim;
            bestDist = FireDist;
            Pick = Next;
        }
    }
    return Pick;
}

void AController::execPickTarget(FFrame& Stack, void* const Result)
{
    P_GET_REF(FLOAT, bestAim);
    P_GET_REF(FLOAT, bestDist);
    P_GET_STRUCT(FVector, FireDir);
    P_GET_STRUCT(FVector, projStart);
    P_GET_VALUE(FLOAT, MaxRange, 0.f);
    P_FINISH;
    *(APawn**)Result = PickTarget(*bestAim, *bestDist, FireDir, projStart, MaxRange);
}

void AController::execPickAnyTarget(FFrame& Stack, void* const Result)
{
    P_GET_REF(FLOAT, bestAim);
    P_GET_REF(FLOAT, bestDist);
    P_GET_STRUCT(FVector, FireDir);
    P_GET_STRUCT(FVector, projStart);
    P_FINISH;
    *(AActor**)Result = PickAnyTarget(*bestAim, *bestDist, FireDir, projStart);
}

/*-----------------------------------------------------------------------------
    Hearing.
-----------------------------------------------------------------------------*/

namespace
{

// A door passes sound while it is open; a link to anything but a mover counts as closed.
UBOOL PassNoise(UObject* Mover)
{
    return Mover && Mover->IsA(AMover::StaticClass()) && ((AMover*)Mover)->PassNoise();
}

// Whether every link of a zone's table leads into the level's table.
UBOOL LinksInTable(const FZoneIAProperties& Zone, INT N)
{
    for (const FMoverSoundLink& Link : Zone.TableMoverSoundLinks)
        if (Link.ZoneIndex < 0 || Link.ZoneIndex >= N)
            return 0;
    return 1;
}

// Zone hearing between two zones one or two apart: heard when no mover
// stands between them or one of the ways through is open.
UBOOL HeardThroughZones(ULevel* XLevel, INT iMy, INT iOther, INT Distance)
{
    const INT N = XLevel->ZonesIATable.Num();
    const FZoneIAProperties& MyZone = XLevel->ZonesIATable(iMy);
    const FZoneIAProperties& OtherZone = XLevel->ZonesIATable(iOther);
    // Links come from the map: one that leads outside the table makes the zones unknown, so nothing is heard.
    if (!LinksInTable(MyZone, N) || !LinksInTable(OtherZone, N))
        return 0;
    UBOOL bBlocked = 0;
    if (Distance == 1)
    {
        for (const FMoverSoundLink& A : MyZone.TableMoverSoundLinks)
            if (A.ZoneIndex == iOther)
            {
                bBlocked = 1;
                if (PassNoise(A.Mover))
                    return 1;
            }
        return !bBlocked;
    }
    UBOOL bFound = 0;
    for (const FMoverSoundLink& A : MyZone.TableMoverSoundLinks)
        for (const FMoverSoundLink& B : OtherZone.TableMoverSoundLinks)
            if (A.ZoneIndex == B.ZoneIndex)
            {
                bFound = bBlocked = 1;
                if (PassNoise(A.Mover) && PassNoise(B.Mover))
                    return 1;
            }
    const BYTE* const Connected = XLevel->ZoneIAConnectivity;
    for (INT Side = 0; Side < 2 && !bFound; Side++)
    {
        const FZoneIAProperties& From = Side ? OtherZone : MyZone;
        const INT iFar = Side ? iMy : iOther;
        for (const FMoverSoundLink& Link : From.TableMoverSoundLinks)
            if (Connected[iFar * N + Link.ZoneIndex] == 1)
            {
                bFound = bBlocked = 1;
                if (PassNoise(Link.Mover))
                    return 1;
            }
    }
    return !bBlocked;
}

// A line through a wall thin enough for the noise to carry.
UBOOL HeardThroughWall(AController* C, const FVector& ViewLoc, const FVector& NoiseLoc, const FCheckResult& FirstHit,
                       FLOAT Perceived, FLOAT DistSq)
{
    FCheckResult Back(1.f);
    C->XLevel->SingleLineCheck(Back, C, ViewLoc, NoiseLoc, HEARING_Trace);
    const FLOAT WallDistSq = (FirstHit.Location - Back.Location).SizeSquared();
    return Perceived > 4.f * DistSq + WallDistSq * WallDistSq;
}

// Heard around corners: through the nearest sound-propagating points from which both ends are in clear view.
UBOOL HeardAroundCorners(AController* C, const FVector& ViewLoc, const FVector& NoiseLoc, AActor* Other,
                         FLOAT Perceived)
{
    FSortedPathList Candidates;
    for (ANavigationPoint* Nav = C->Level->NavigationPointList; Nav; Nav = Nav->nextNavigationPoint)
    {
        if (!Nav->bPropagatesSound)
            continue;
        const FLOAT D1 = (Nav->Location - C->Pawn->Location).SizeSquared();
        const FLOAT D2 = (Nav->Location - Other->Location).SizeSquared();
        if (D1 < Perceived && D2 < Perceived)
            Candidates.addPath(Nav, appTrunc(D1 + D2));
    }
    FLevelModelChecks* const Model = C->XLevel->ModelChecks;
    for (INT i = 0; i < Candidates.numPoints && Model; i++)
    {
        const FVector Point = Candidates.Path[i]->Location;
        if (Model->FastLineCheck(NoiseLoc, Point) && Model->FastLineCheck(ViewLoc, Point))
            return 1;
    }
    return 0;
}

} // namespace

INT AController::CanHear(FVector NoiseLoc, FLOAT Loudness, AActor* Other)
{
    if (bUsePlayerHearing || !Other || !Other->Instigator || !Other->Instigator->Controller || !Pawn)
        return 0;
    const FLOAT DistSq = (Pawn->Location - NoiseLoc).SizeSquared();
    FLOAT Perceived = Loudness * Square(Pawn->HearingThreshold) * Max(0.f, 1.f + Pawn->Alertness);
    if (Perceived < DistSq)
        return 0;
    if (Pawn->bSameZoneHearing || Pawn->bAdjacentZoneHearing)
    {
        const INT ZoneDist = ActorZoneIADistance(Pawn, Other);
        if (ZoneDist == 0)
            return 1;
        if (Pawn->bAdjacentZoneHearing && ZoneDist <= 2)
            return HeardThroughZones(XLevel, ActorZoneIAIndex(Pawn), ActorZoneIAIndex(Other), ZoneDist);
    }
    if (!Pawn->bLOSHearing)
        return 0;
    const FVector ViewLoc = Pawn->Location + FVector(0.f, 0.f, Pawn->BaseEyeHeight);
    FCheckResult Hit(1.f);
    XLevel->SingleLineCheck(Hit, this, NoiseLoc, ViewLoc, HEARING_Trace);
    if (Hit.Time == 1.f)
        return 1;
    if (Pawn->bMuffledHearing && Perceived > 4.f * DistSq
        && HeardThroughWall(this, ViewLoc, NoiseLoc, Hit, Perceived, DistSq))
        return 1;
    if (!Pawn->bAroundCornerHearing || !Level)
        return 0;
    Perceived *= 0.125f;
    return HeardAroundCorners(this, ViewLoc, NoiseLoc, Other, Perceived);
}

// Offers a noise this actor made to every controller that can hear it.
static void CheckNoiseHearing(AActor* Maker, FLOAT Loudness, BYTE NoiseType)
{
    if (!Maker->Instigator || !Maker->Instigator->Controller || !Maker->Level)
        return;
    for (AController* C = Maker->Level->ControllerList; C; C = C->nextController)
        if (C->Pawn != Maker->Instigator && IsProbeEnabled(C, ENGINE_HearNoise)
            && C->CanHear(Maker->Location, Loudness, Maker))
        {
            struct { FLOAT Loudness; AActor* NoiseMaker; BYTE NoiseType; } Parms = { Loudness, Maker, NoiseType };
            C->SendEvent(ENGINE_HearNoise, &Parms);
        }
}

void AActor::execMakeNoise(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Loudness);
    P_GET_BYTE(NoiseType);
    P_FINISH;
    if ((Level && Level->NetMode == NM_Client) || !Instigator)
        return;
    if (Owner == Instigator || this == Instigator)
        Loudness *= Instigator->SoundDampening;
    if (Instigator->Visibility < 2)
        Loudness *= 0.3f;
    CheckNoiseHearing(this, Loudness, NoiseType);
}
