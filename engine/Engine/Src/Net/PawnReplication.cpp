/*=============================================================================
    PawnReplication.cpp: what a pawn sends and how it takes what it
    receives.

    A pawn the connection does not own gets a full update at most every
    0.09 s of level time; in between only its player record goes out.
    Its compressed position (location, rotation and velocity in one
    record) is used only where PawnPosition is such a record: in a class
    whose PawnPosition holds only a location, the pawn's movement goes out
    through the actor's own list.
=============================================================================*/
#include "Channel.h"
#include "NetConnection.h"
#include "RepList.h"
#include "NetReceiveSaved.h"
#include "EngineNames.h"

using namespace NetRep;

namespace
{
    // The pawn's compressed position, when its PawnPosition is a whole one.
    FCompressedPosition* CompressedPosition(APawn* Pawn)
    {
        // The lookup runs once and is kept; the size test runs on each call. A null result makes
        // callers leave the compressed record alone.
        static UProperty* const Property = RepProperty(APawn::StaticClass(), "PawnPosition");
        UStructProperty* const Struct = Cast<UStructProperty>(Property);
        if (!Struct || Struct->ElementSize != (INT)sizeof(FCompressedPosition))
            return nullptr;
        return (FCompressedPosition*)((BYTE*)Pawn + Struct->Offset);
    }

    // Each HitFx entry whose bone changed, where the class declares the list.
    void AddChangedHitFx(const FRepList& L)
    {
        REP_OPTIONAL(APawn, HitFx);
        UStructProperty* const Struct = Cast<UStructProperty>(P_HitFx);
        UProperty* const Bone = Struct && Struct->Struct ? FindField<UProperty>(Struct->Struct, "Bone") : nullptr;
        if (!Bone)
            return;
        for (INT Element = 0; Element < Struct->ArrayDim; Element++)
        {
            // The same offset serves the pawn and the Recent copy. With the list at 400, entries
            // of 12 bytes and Bone at 4, entry 2 is compared at 400 + 24 + 4 = 428. A change in an
            // entry's other fields alone does not send it.
            const INT Offset = Struct->Offset + Element * Struct->ElementSize + Bone->Offset;
            if (appMemcmp((BYTE*)L.Actor + Offset, L.Recent + Offset, Bone->ElementSize) != 0)
                L.Add(Struct, Element);
        }
    }
}

INT* APawn::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                UActorChannel* Channel)
{
    if (!Map || !Channel)
        return Ptr;
    // Adding through L advances Ptr itself, which is why the plain returns of Ptr below include
    // what L added.
    const FRepList L = { this, Recent, Map, Channel, Ptr };
    APawn* const RecentPawn = (APawn*)Recent;
    const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
    REP_PROP(APawn, PlayerReplicationInfo);

    // 1, 2.
    bCompressedPosition = 0;
    if (!bNetOwner || bDemoRecording)
    {
        FCompressedPosition* const Position = CompressedPosition(this);
        // A pawn on world geometry qualifies, or one with no base now and none in Recent. One that
        // stands on something else, or has just left its base, is left to the actor's list.
        if (Position && bUseCompressedPosition
            && ((Base && Base->bWorldGeometry) || (!Base && !RecentPawn->Base)))
        {
            static UProperty* const P_PawnPosition = RepProperty(APawn::StaticClass(), "PawnPosition");
            // This compares with the velocity last recorded in Recent, not with zero, so a pawn
            // that keeps an unchanged velocity does not count as moving.
            const UBOOL bMoving = Velocity != RecentPawn->Velocity;
            // A pawn standing still on the ground is refreshed now and then.
            const UBOOL bStanding = !bMoving && Now - LastLocTime > 1.f && Physics == PHYS_Walking
                                 && Location == RecentPawn->Location;
            if (bMoving || bStanding)
            {
                LastLocTime = Now;
                bCompressedPosition = 1;
                Position->Location = Location;
                Position->Rotation = Rotation;
                Position->Velocity = Velocity;
                // The receiver's PostNetReceive acts only on a record that differs from its old
                // one, and a standing pawn's record could be identical. A small downward velocity
                // makes it differ: Z is -1, or -2 if Recent already holds -1.
                if (bStanding)
                    Position->Velocity = FVector(0.f, 0.f, RecentPawn->Velocity.Z == -1.f ? -2.f : -1.f);
                L.Add(P_PawnPosition);
                // Recent is brought up to date by hand, so later comparisons in this call find
                // location and rotation already sent. Velocity takes the value that was sent,
                // which for a standing pawn is not its real one.
                RecentPawn->Location = Location;
                RecentPawn->Rotation = Rotation;
                RecentPawn->Velocity = Position->Velocity;
            }
        }
        // With the last full update at 10.00, a call at 10.05 stops here and one at 10.10 goes on.
        // A compressed position added above still goes out. Torn-off pawns are never held back, so
        // their last state is not delayed.
        if (!bTearOff && !bNetOwner && Now - Channel->LastFullUpdateTime < 0.09)
        {
            L.AddIfChanged(P_PlayerReplicationInfo);
            return Ptr;
        }
    }

    // 3.
    Channel->LastFullUpdateTime = Now;

    // 4. A torn-off pawn's last hits.
    const UBOOL bNative = NativeReplication(APawn::StaticClass()) && Role == ROLE_Authority;
    // A torn-off pawn's hits are listed ahead of the actor's properties; the block at the end
    // skips torn-off pawns, so nothing is listed twice.
    if (bTearOff && bNative && bNetDirty)
    {
        REP_CHANGED(L, APawn, "?TearOffMomentum");
        AddChangedHitFx(L);
        REP_CHANGED(L, APawn, "?HitFxTicker");
    }

    // 5.
    Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);

    // 6.
    if (!bNative)
        return Ptr;
    // ViewPitch is compared even when the pawn is not marked dirty; everything after the next test
    // waits for bNetDirty.
    REP_CHANGED(L, APawn, "ViewPitch");
    if (!bNetDirty)
        return Ptr;
    L.AddIfChanged(P_PlayerReplicationInfo);
    REP_CHANGED(L, APawn, "Health");
    if (bNetInitial)
        REP_CHANGED(L, APawn, "HealthMax");
    REP_PROP(APawn, Controller);
    // A connection that does not own the pawn is considered only while Recent still holds a
    // controller, so that it can learn of a change. A controller the map cannot serialize yet,
    // such as a dynamic actor without a channel, waits; a null one can always go.
    if ((bNetOwner || RecentPawn->Controller) && (!Controller || Map->CanSerializeObject(Controller)))
        L.AddIfChanged(P_Controller);
    if (!bNetOwner)
        REP_CHANGED(L, APawn, "?bSteadyFiring");
    else
        REP_CHANGED(L, APawn, "?SelectedItem", "GroundSpeed", "WaterSpeed", "AirSpeed", "AccelRate", "JumpZ",
                    "AirControl", "?bCanWallDodge", "PitchUpLimit", "PitchDownLimit");
    REP_CHANGED(L, APawn, "HitDamageType", "TakeHitLocation", "AnimAction", "bSimulateGravity", "bIsCrouched",
                "bIsWalking", "bIsTyping", "DrivenVehicle", "?bSpecialHUD", "HeadScale", "?ShieldStrength");
    if (!bTearOff)
    {
        REP_CHANGED(L, APawn, "?TearOffMomentum");
        AddChangedHitFx(L);
        REP_CHANGED(L, APawn, "?HitFxTicker");
    }
    return Ptr;
}

/*-----------------------------------------------------------------------------
    Receiving.
-----------------------------------------------------------------------------*/

void APawn::PreNetReceive()
{
    // GNetSaved is one global shared by all actors, so an actor's PreNetReceive, its received
    // properties and its PostNetReceive must finish before another actor's begin.
    FNetReceiveSaved& S = GNetSaved;
    if (FCompressedPosition* const Position = CompressedPosition(this))
        appMemcpy(S.SavedPawnPosition, Position, sizeof(FCompressedPosition));
    S.SavedAnimAction = AnimAction;
    S.SavedHeadScale = HeadScale;
    S.SavedDrivenVehicle = DrivenVehicle;
    AActor::PreNetReceive();
}

// The steps depend on their order: the compressed record is unpacked first so that its values
// count as received, the vehicle change adjusts them, and then the actor's step applies them. The
// animation and head scale events come last, when the pawn is in place.
void APawn::PostNetReceive()
{
    FNetReceiveSaved& S = GNetSaved;

    // 1.
    if (FCompressedPosition* const Position = CompressedPosition(this))
    {
        const FCompressedPosition& Old = *(const FCompressedPosition*)S.SavedPawnPosition;
        // An unchanged record is ignored; unpacking it again would overwrite a location that
        // arrived through the actor's own properties.
        if (Position->Location != Old.Location || Position->Velocity != Old.Velocity
            || Position->Rotation != Old.Rotation)
        {
            Location = Position->Location;
            Rotation = Position->Rotation;
            Velocity = Position->Velocity;
        }
    }

    // 2. Entering or leaving a vehicle (a received reference of the wrong kind is kept out).
    if (DrivenVehicle && !((UObject*)DrivenVehicle)->IsA(AVehicle::StaticClass()))
        DrivenVehicle = S.SavedDrivenVehicle;
    if (DrivenVehicle != S.SavedDrivenVehicle)
    {
        if (!DrivenVehicle)
        {
            // The event runs with the pawn at ColLocation. If it leaves the pawn there, the
            // received location returns and the actor's step moves the pawn to it; if the event
            // placed the pawn elsewhere, that place stands.
            const FVector Previous = Location;
            Location = ColLocation;
            S.SavedLocation = ColLocation;
            struct { AVehicle* Vehicle; } Parms = { S.SavedDrivenVehicle };
            SendEvent(ENGINE_StopDriving, &Parms);
            if (Location == ColLocation)
                Location = Previous;
        }
        else
        {
            // The swap puts the pawn back at its old location and leaves the received one in
            // SavedLocation, so FarMoveActor makes a real move from old to new.
            Exchange(Location, S.SavedLocation);
            if (XLevel)
                XLevel->FarMoveActor(this, S.SavedLocation);
            Exchange(Base, S.SavedBase);
            struct { AVehicle* Vehicle; } Parms = { DrivenVehicle };
            SendEvent(ENGINE_StartDriving, &Parms);
            // The actor's step finds nothing left to move.
            S.SavedLocation = Location;
            S.SavedRotation = Rotation;
            S.SavedBase = Base;
            S.SavedRelativeLocation = RelativeLocation;
            S.SavedRelativeRotation = RelativeRotation;
        }
    }

    // 3.
    AActor::PostNetReceive();

    // 4.
    if (AnimAction != S.SavedAnimAction && AnimAction != NAME_None)
    {
        struct { FName NewAction; } Parms = { AnimAction };
        SendEvent(ENGINE_SetAnimAction, &Parms);
    }
    if (HeadScale != S.SavedHeadScale)
    {
        struct { FLOAT NewScale; } Parms = { HeadScale };
        SendEvent(ENGINE_SetHeadScale, &Parms);
    }
}

void APawn::PostNetReceiveLocation()
{
    if (!XLevel)
        return;
    // This is a reference into the shared saved values, so raising Z further down changes
    // SavedLocation itself.
    FVector& Received = GNetSaved.SavedLocation;
    if (Physics == PHYS_RigidBody || Role != ROLE_SimulatedProxy)
    {
        XLevel->FarMoveActor(this, Received, 0, 1, 1);
        return;
    }
    FCheckResult Hit(1.f);
    if (XLevel->EncroachingWorldGeometry(Hit, Received, GetCollisionExtent(), 0, Level))
    {
        // Inside geometry: a slightly smaller cylinder, once, and no falling.
        if (CollisionRadius == ((APawn*)GetClass()->GetDefaultObject())->CollisionRadius)
        {
            // The collision hash files an actor by its extent, so the pawn is taken out under its
            // old size and put back under the new one.
            FCollisionHashBase* const Hash = bCollideActors ? XLevel->Hash : nullptr;
            if (Hash)
                Hash->RemoveActor(this);
            CollisionRadius -= 1.f;
            CollisionHeight -= 1.f;
            if (Hash)
                Hash->AddActor(this);
            bNetDirty = 1;
        }
        bSimGravityDisabled = 1;
    }
    else if (Velocity.IsZero())
        bSimGravityDisabled = 1;
    else
    {
        // The pawn is placed 2 units higher to clear the floor, with gravity left on to bring it
        // down.
        Received.Z += 2.f;
        bSimGravityDisabled = 0;
    }
    const FVector OldLocation = Location;
    XLevel->FarMoveActor(this, Received, 0, 1, 1);
    if (bSimGravityDisabled)
        return;
    // A falling or moving pawn is eased over: it goes to the received place, then part of the way
    // back. At distance 100 and radius 34 it moves back 34; at distance 10 it moves back 5. At 4
    // or less it stays where it was put.
    FVector Back = OldLocation - Location;
    const FLOAT Distance = Back.Size();
    if (Distance > 4.f)
    {
        if (Distance >= 1e-8f)
            Back /= Distance;
        moveSmooth(Back * Min(0.5f * Distance, CollisionRadius));
    }
}
