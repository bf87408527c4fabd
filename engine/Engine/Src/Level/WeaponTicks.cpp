/*=============================================================================
    WeaponTicks.cpp: the native work weapons and sight triggers add to their
    authoritative tick: fire modes run their timers and fire or hold; the
    local player's buttons become fire requests, the mode chosen by whether
    the player aims down the sights; triggers fire when a local player sees
    them through a clear line.
=============================================================================*/
#include "LevelPrivate.h"
#include "InventoryClasses.h"
#include "VolumeClasses.h"
#include "Level.h"
#include "EngineNames.h"

namespace
{

// Values of ClientState that TickWithButtons tells apart; a state not listed takes its default
// branch.
enum { CLIENT_Start = 0, CLIENT_Ready = 4, CLIENT_Reloading = 5, CLIENT_Idle1 = 10, CLIENT_Idle2 = 11 };
enum { SIGHT_Trace = 0x286, SIGHT_SeenTrace = 0x10286 };

void ModeEvent(AWeapon* Weapon, FName Event, INT Mode)
{
    struct { BYTE Mode; } Parms = { (BYTE)Mode };
    Weapon->SendEvent(Event, &Parms, 0);
}

UBOOL ReadyToStop(UWeaponFire* Fire)
{
    struct { DWORD bReady; } Parms = { 0 };
    ObjectEvent(Fire, ENGINE_IsReadyToStop, &Parms);
    return Parms.bReady != 0;
}

UBOOL Alive(AActor* Actor)
{
    return Actor && !Actor->bDeleteMe;
}

// (3, 4, 0) has squared size 25 and becomes (0.6, 0.8, 0). Vectors shorter than 0.0001 become zero
// instead of being divided by almost nothing; their dot product with a direction is then 0.
FVector SafeNormal(const FVector& V)
{
    const FLOAT Size = V.SizeSquared();
    return Size < 1e-8f ? FVector(0.f, 0.f, 0.f) : V * (1.f / appSqrt(Size));
}

} // namespace

/*-----------------------------------------------------------------------------
    Fire modes.
-----------------------------------------------------------------------------*/

void UWeaponFire::ModeTick(FLOAT DeltaSeconds)
{
    if (!Alive(Weapon) || !Alive(Instigator))
        return;
    const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
    // At most one Timer event is sent per tick. A loop adds the interval to the due time, not to
    // Now: due at 10.0 with an interval of 0.5 and ticked at 10.03, the next is due at 10.5, so
    // lateness does not add up.
    if (TimerInterval != 0.f && NextTimerPop < Now)
    {
        if (IsProbeEnabled(this, ENGINE_Timer))
            ObjectEvent(this, ENGINE_Timer);
        if (bTimerLoop)
            NextTimerPop += TimerInterval;
        else
            TimerInterval = 0.f;
    }
    struct { FLOAT Delta; } Parms = { DeltaSeconds };
    ObjectEvent(this, ENGINE_ModeTick, &Parms);
    const FLOAT CurrentTime = Weapon->Level ? Weapon->Level->TimeSeconds : 0.f;
    const UBOOL A = bIsFiring, B = bFireOnRelease, C = bInstantStop;
    // A plain mode takes the fire step while bIsFiring is set. A fire-on-release mode takes it
    // once bIsFiring is clear, or at once when bInstantStop is set.
    UBOOL bFireStep = (A && !B) || (B && (!A || C));
    // A hold past MaxHoldTime takes the fire step by itself: with a limit of 2, a HoldTime of 2.1
    // is enough. A limit of 0 means no limit.
    if (!bFireStep && HoldTime > MaxHoldTime && MaxHoldTime > 0.f)
        bFireStep = 1;
    if (bFireStep)
    {
        // bNowWaiting holds a wait-for-release mode to one shot, until the holding branch below
        // clears it for the next. bInstantStop fires in spite of it.
        if (CurrentTime > NextFireTime && (C || !bNowWaiting))
        {
            ObjectEvent(this, ENGINE_ModeDoFire);
            if (bWaitForRelease)
                bNowWaiting = 1;
        }
    }
    else if (bWaitForRelease && CurrentTime >= NextFireTime)
    {
        bNowWaiting = 0;
        // HoldTime is still 0 on the first held tick, so ModeHoldFire goes out before time is
        // added and not again while the hold lasts.
        if (HoldTime == 0.f)
            ObjectEvent(this, ENGINE_ModeHoldFire);
        HoldTime += DeltaSeconds;
    }
    bInstantStop = 0;
}

/*-----------------------------------------------------------------------------
    Weapons.
-----------------------------------------------------------------------------*/

// The fire and reload buttons are the input bytes of the holder's controller.
void AWeapon::TickAuthoritative(FLOAT DeltaSeconds)
{
    AController* const Controller = Instigator ? Instigator->Controller : nullptr;
    TickWithButtons(DeltaSeconds, Controller && Controller->bFire, Controller && Controller->bReload);
}

// Runs the base tick, the script's WeaponTick, the fire modes and the delayed server requests,
// then turns the local player's buttons into fire requests.
void AWeapon::TickWithButtons(FLOAT DeltaSeconds, UBOOL bFire, UBOOL bReload)
{
    AActor::TickAuthoritative(DeltaSeconds);
    APawn* const Holder = Instigator;
    const auto Holding = [&] {
        AController* const Controller = Holder ? Holder->Controller : nullptr;
        return !bDeleteMe && Alive(Holder) && Holder->Weapon == this && Alive(Controller) && !Holder->bNoWeaponFiring;
    };
    if (!Holding())
        return;
    struct { FLOAT Delta; } Parms = { DeltaSeconds };
    SendEvent(ENGINE_WeaponTick, &Parms, 0);
    // The table holds two modes whatever the script's count says.
    for (INT i = 0; i < GetNumFireModes(); i++)
    {
        UWeaponFire* const Fire = FireMode[i];
        if (!Fire)
            continue;
        Fire->ModeTick(DeltaSeconds);
        // A mode's script can destroy the holder or its controller. Instigator is used again
        // below, so the tick must stop here.
        if (!Alive(Instigator) || !Alive(Instigator->Controller))
            return;
        if (Role != ROLE_Authority)
            continue;
        const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
        // The start goes out early by the mode's PreFireTime: with NextFireTime 10.0 and
        // PreFireTime 0.25 it is sent from 9.75 on. A start that is due puts off a waiting stop to
        // a later tick.
        if (Fire->bServerDelayStartFire && Fire->NextFireTime <= Now + Fire->PreFireTime)
            ModeEvent(this, ENGINE_ServerStartFire, i);
        else if (Fire->bServerDelayStopFire)
        {
            Fire->bServerDelayStopFire = 0;
            ModeEvent(this, ENGINE_StopFire, i);
        }
    }
    if (!Instigator->IsLocallyControlled())
        return;
    if (ClientState == CLIENT_Start)
        ClientState = CLIENT_Ready;
    switch (ClientState)
    {
        case CLIENT_Ready:
        {
            if (bReload)
                SendEvent(ENGINE_ClientStartReload, (void*)nullptr, 0);
            const UBOOL bIronSightFire = bIsIronSight;
            for (INT i = 0; i < GetNumFireModes(); i++)
            {
                UWeaponFire* const Fire = FireMode[i];
                if (!Fire)
                    continue;
                // Mode 0 fires from the hip, mode 1 down the sights.
                const UBOOL bWanted = i == 0 ? !bIronSightFire : bIronSightFire;
                // Turning to the sights with fire held stops mode 0 and then starts mode 1 in the
                // same pass. A firing mode that is not ready to stop matches neither branch and is
                // asked again next tick.
                if (Fire->bIsFiring && (!bFire || !bWanted) && ReadyToStop(Fire))
                    ModeEvent(this, ENGINE_ClientStopFire, i);
                else if (!Fire->bIsFiring && bFire && bWanted)
                    ModeEvent(this, ENGINE_ClientStartFire, i);
            }
            break;
        }
        case CLIENT_Reloading:
            if (bFire)
                SendEvent(ENGINE_ClientRequestStopReload, (void*)nullptr, 0);
            break;
        case CLIENT_Idle1:
        case CLIENT_Idle2:
            break;
        default:
            if (TimerRate <= 0.f)
                TimerRate = 0.3f;
            break;
    }
}

/*-----------------------------------------------------------------------------
    Sight triggers.
-----------------------------------------------------------------------------*/

void ALineOfSightTrigger::TickAuthoritative(FLOAT DeltaSeconds)
{
    AActor::TickAuthoritative(DeltaSeconds);
    // SeenActor must have been drawn since this trigger's last tick, which spares the view tests
    // and the line check below when it was not.
    if (bEnabled && !bTriggered && SeenActor && SeenActor->LastRenderTime >= OldTickTime && XLevel)
    {
        for (AController* C = Level ? Level->ControllerList : nullptr; C; C = C->nextController)
        {
            APlayerController* const PC = C->LocalPlayerController();
            AActor* const View = PC ? PC->GetViewTarget() : nullptr;
            // Squares are compared to avoid the square root. The distance runs from the view to
            // the trigger, while the direction and the line below go to SeenActor.
            if (!View || (View->Location - Location).SizeSquared() >= MaxViewDist * MaxViewDist)
                continue;
            const FVector Dir = SafeNormal(SeenActor->Location - View->Location);
            // The dot product is the cosine of the angle off the view's centre: a RequiredViewDir
            // of 0.9 allows about 25 degrees.
            if (((GMath.UnitCoords / PC->Rotation).XAxis | Dir) <= RequiredViewDir)
                continue;
            FCheckResult Hit(1.f);
            if (XLevel->SingleLineCheck(Hit, this, SeenActor->Location, View->Location, SIGHT_Trace))
            {
                SendEvent(ENGINE_PlayerSeesMe, PC, 0);
                break;
            }
        }
    }
    // Updated while the trigger is disabled too, so that one enabled later does not count an
    // earlier drawing.
    OldTickTime = Level ? Level->TimeSeconds : 0.f;
}

// Each player looks along the shooting direction its controller keeps.
void ASeenTrigger::TickAuthoritative(FLOAT DeltaSeconds)
{
    AActor::TickAuthoritative(DeltaSeconds);
    if (bEnabled && !bTriggered && XLevel)
    {
        for (AController* C = Level ? Level->ControllerList : nullptr; C; C = C->nextController)
        {
            APlayerController* const PC = C->LocalPlayerController();
            if (!PC)
                continue;
            APawn* const Pawn = PC->Pawn;
            AActor* const View = PC->GetViewTarget();
            // A controller without a pawn has no eyes to see with.
            if (!Pawn || !View || (View->Location - Location).SizeSquared() >= MaxViewDist * MaxViewDist)
                continue;
            // The direction and the line start at the pawn's eyes, while the distance above is
            // measured from the view target.
            const FVector PlayerLocation = Pawn->Location + FVector(0.f, 0.f, Pawn->EyeHeight) + Pawn->WalkBob;
            const FVector Dir = SafeNormal(Location - PlayerLocation);
            if ((SafeNormal(PC->vShootOrientation) | Dir) <= RequiredViewDir)
                continue;
            FCheckResult Hit(1.f);
            if (XLevel->SingleLineCheck(Hit, this, Location, PlayerLocation, SIGHT_SeenTrace))
            {
                SendEvent(ENGINE_PlayerSeesMe, PC, 0);
                // One sighting is enough: later controllers are not checked in this tick.
                break;
            }
        }
    }
    OldTickTime = Level ? Level->TimeSeconds : 0.f;
}
