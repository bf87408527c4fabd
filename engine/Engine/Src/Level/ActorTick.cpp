/*=============================================================================
    ActorTick.cpp: an actor's tick by role, its timer and life span.
=============================================================================*/
#include "Actor.h"
#include "Level.h"
#include "UnEngine.h"

// Gives an actor its turn for a frame: Tick rests or postpones the actor where it can, then picks
// a path by role. The authoritative path sends the tick event, runs state code, the timer and the
// life span, and moves the actor last, since an earlier step may destroy it. The level's Ticked
// value, copied to bTicked, tells an owned actor whether its owner has had its turn. Tick returns
// 0 only when the actor must wait for that owner.
static const FLOAT ACTOR_StasisSeconds = 5.f;   // unrendered this long, an actor in stasis rests

// The class default's life span, by which light fades with life.
static FLOAT DefaultLifeSpan(AActor* Actor)
{
    AActor* const Default = (AActor*)Actor->GetClass()->GetDefaultObject();
    return Default ? Default->LifeSpan : 0.f;
}

static void SendTickEvent(AActor* Actor, FLOAT DeltaSeconds)
{
    struct { FLOAT DeltaTime; } Parms = { DeltaSeconds };
    Actor->SendEvent(NAME_Tick, &Parms);
}

UBOOL AActor::Tick(FLOAT DeltaSeconds, ELevelTick TickType)
{
    const FLOAT SinceRendered = Level ? Level->TimeSeconds - LastRenderTime : 0.f;
    if (bStasis && (Physics == PHYS_None || Physics == PHYS_Rotating)
        && ((Level && Level->NetMode == NM_DedicatedServer) || SinceRendered > ACTOR_StasisSeconds))
    {
        // Stamped even at rest, so that actors it owns are not held back by CheckOwnerUpdated.
        bTicked = XLevel->Ticked;
        return 1;
    }
    if (!CheckOwnerUpdated())
        return 0;
    bTicked = XLevel->Ticked;
    if (TickType == LEVELTICK_ViewportsOnly && !PlayerControlled())
        return 1;
    if (!XLevel->IsPaused())
        UpdateAnimation(DeltaSeconds);

    if (RemoteRole == ROLE_AutonomousProxy)
    {
        // A remote player's actor runs its physics where that player is.
        APlayerController* const Top = GetTopPlayerController();
        if ((Top && IsViewportPlayer(Top))
            || Physics == PHYS_RigidBody)
            TickAuthoritative(DeltaSeconds);
        else
        {
            // This path leaves life span and physics alone.
            SendTickEvent(this, DeltaSeconds);
            ProcessState(DeltaSeconds);
            TickTimer(DeltaSeconds);
        }
    }
    else if (Role > ROLE_SimulatedProxy)
        TickAuthoritative(DeltaSeconds);
    else if (Role == ROLE_SimulatedProxy)
        TickSimulated(DeltaSeconds);
    else if (!bDeleteMe && (Physics == PHYS_Falling || Physics == PHYS_Rotating || Physics == PHYS_Projectile))
        performPhysics(DeltaSeconds);

    if (!bDeleteMe)
        TickSpecial(DeltaSeconds);
    return 1;
}

void AActor::TickTimer(FLOAT DeltaSeconds)
{
    if (TimerRate <= 0.f)
        return;
    TimerCounter += DeltaSeconds;
    if (TimerCounter < TimerRate)
        return;
    // A long frame gives one event however many periods passed: at a rate of 0.5, a counter of 1.3
    // yields 2 periods, one event and 0.3 carried over.
    const INT Periods = appTrunc(TimerCounter / TimerRate);
    TimerCounter -= TimerRate * Periods;
    // A one-shot timer is switched off before the event, so a handler can set a new rate without
    // having it wiped.
    if (Periods && !bTimerLoop)
        TimerRate = 0.f;
    SendEvent(NAME_Timer);
}

void AActor::TickAuthoritative(FLOAT DeltaSeconds)
{
    SendTickEvent(this, DeltaSeconds);
    ProcessState(DeltaSeconds);
    TickTimer(DeltaSeconds);
    if (LifeSpan != 0.f)
    {
        LifeSpan -= DeltaSeconds;
        // A class whose default life span is 0 has nothing to fade by.
        const FLOAT Default = DefaultLifeSpan(this);
        if (bAttenByLife && Default != 0.f)
        {
            LightBrightness = (FLOAT)(BYTE)appTrunc(LightBrightness * LifeSpan / Default);
            if (LifeSpan < 1.f)
                ScaleStaticBrightness = LifeSpan;
        }
        // Also catches an exact 0, which the next tick would read as no limit at all.
        if (LifeSpan <= 0.0001f)
        {
            XLevel->DestroyActor(this);
            return;
        }
    }
    if (!bDeleteMe && Physics != PHYS_None && Role != ROLE_AutonomousProxy)
        performPhysics(DeltaSeconds);
}

void AActor::TickSimulated(FLOAT DeltaSeconds)
{
    TickAuthoritative(DeltaSeconds);
}

UBOOL AActor::CheckOwnerUpdated()
{
    // A static or deleted owner is not waited for, as its stamp may never catch up.
    if (Owner && Owner->bTicked != XLevel->Ticked && !Owner->bStatic && !Owner->bDeleteMe)
    {
        XLevel->NewlySpawned = new(GEngineMem) FActorLink(this, XLevel->NewlySpawned);
        return 0;
    }
    return 1;
}

UBOOL AActor::PlayerControlled() { return 0; }
void AActor::NotifyBump(AActor* Other)
{
    eventBump(Other);
}

UBOOL AAIPawn::Tick(FLOAT DeltaSeconds, ELevelTick TickType)
{
    if (AIController && !AIController->bIsActive)
        return 1;
    const UBOOL bTookTurn = AActor::Tick(DeltaSeconds, TickType);
    if (bTookTurn && AIController)
    {
        // Copied after the pawn's turn, so the controller stands where the pawn ended up this
        // frame.
        AIController->Location = Location;
        AIController->Region = Region;
    }
    return bTookTurn;
}
