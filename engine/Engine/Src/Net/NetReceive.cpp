/*=============================================================================
    NetReceive.cpp: received properties are written straight into an
    actor's fields; these hooks bracket every run of them. PreNetReceive
    keeps the values that must go through setters (placement, collision,
    drawing, animation), PostNetReceive puts the old ones back and applies
    the received ones properly.

    The kept values are shared by the whole program: one actor receives at
    a time, on the main thread, its two hooks back to back.
=============================================================================*/
#include "PickupClasses.h"
#include "Channel.h"
#include "NetScriptFields.h"
#include "NetReceiveSaved.h"
#include "MeshClasses.h"
#include "EngineNames.h"
#include "MaterialClasses.h"
#include "Client.h"
#include "Level.h"
#include "UnEngine.h"
#include "Viewport.h"

// Brings received values into an actor by swapping states. PreNetReceive copies the fields here
// and takes the actor out of the collision hash; the fields are then overwritten, and
// PostNetReceive exchanges the two sets, so the actor is briefly its old self while this record
// holds the news. Differences are then applied through the setters and level moves, whose side
// effects a plain write would miss. Level, player and weapon classes wrap the same pair of hooks
// with work of their own, and must still call the actor's versions.
FNetReceiveSaved GNetSaved;

namespace
{
    // The answer depends on the current collision flag, so removal and re-adding must see the same
    // value. That is why PostNetReceive restores the old flag before it asks for the hash again.
    FCollisionHashBase* HashOf(AActor* Actor)
    {
        return Actor->bCollideActors && Actor->XLevel ? Actor->XLevel->Hash : nullptr;
    }

    UBOOL AnimChanged(const FAnimRep& A, const FAnimRep& B)
    {
        return A.AnimSequence != B.AnimSequence || A.AnimRate != B.AnimRate || A.bAnimLoop != B.bAnimLoop;
    }
}

void AActor::eventPostNetReceive()
{
    SendEvent(ENGINE_PostNetReceive);
}

void AActor::eventClientTrigger()
{
    SendEvent(ENGINE_ClientTrigger, (void*)nullptr, 0);
}

void AActor::eventBump(AActor* Other)
{
    SendEvent(ENGINE_Bump, Other);
}

// Marks the actor only for a property that carries the net flag; null is accepted and ignored. The
// mark is never cleared here.
void AActor::NetDirty(UProperty* Property)
{
    if (Property && (Property->PropertyFlags & PropertyFlags_Net))
        bNetDirty = 1;
}

void AActor::PreNetReceive()
{
    FNetReceiveSaved& S = GNetSaved;
    S.SavedLocation = Location;
    S.SavedRotation = Rotation;
    S.SavedRelativeLocation = RelativeLocation;
    S.SavedRelativeRotation = RelativeRotation;
    S.SavedBase = Base;
    S.SavedCollision = bCollideActors;
    S.SavedRadius = CollisionRadius;
    S.SavedHeight = CollisionHeight;
    S.SavedSimAnim = SimAnim;
    S.SavedDrawScale = DrawScale;
    S.SavedDrawScale3D = DrawScale3D;
    S.SavedDrawType = DrawType;
    S.SavedRepSkin = RepSkin;
    S.SavedPhysics = Physics;
    S.SavedClientTrigger = bClientTrigger;
    // Back in with the right cylinder once the values are applied.
    if (FCollisionHashBase* const Hash = HashOf(this))
        Hash->RemoveActor(this);
}

// The steps depend on their order. With an old radius of 20 and a received 30, the swap leaves 20
// in the actor and 30 in S; the actor rejoins the hash with 20, the cylinder it left with, and
// SetCollisionSize then takes it to 30. Comparing before the swap would give the setters an actor
// that already has the new values.
void AActor::PostNetReceive()
{
    FNetReceiveSaved& S = GNetSaved;

    // A received reference of the wrong kind is kept out: the old value stays.
    if (Base && !((UObject*)Base)->IsA(AActor::StaticClass()))
        Base = S.SavedBase;
    // Null skips this test and counts as a received value. The tests must come before the swap,
    // while S still holds the old values to fall back on.
    if (RepSkin && !((UObject*)RepSkin)->IsA(UMaterial::StaticClass()))
        RepSkin = S.SavedRepSkin;
    if (DrawType >= DT_MAX)
        DrawType = S.SavedDrawType;

    // 1. The actor is back in its old state; S holds what was received.
    Exchange(Location, S.SavedLocation);
    Exchange(Rotation, S.SavedRotation);
    Exchange(RelativeLocation, S.SavedRelativeLocation);
    Exchange(RelativeRotation, S.SavedRelativeRotation);
    Exchange(Base, S.SavedBase);
    // Swapped by hand through a local, which also works for a bit-field, where a reference could
    // not be bound.
    const UBOOL bReceivedCollision = bCollideActors;
    bCollideActors = S.SavedCollision;
    S.SavedCollision = bReceivedCollision;
    Exchange(CollisionRadius, S.SavedRadius);
    Exchange(CollisionHeight, S.SavedHeight);
    Exchange(DrawScale, S.SavedDrawScale);
    Exchange(DrawScale3D, S.SavedDrawScale3D);
    Exchange(DrawType, S.SavedDrawType);
    // SimAnim, Physics and bClientTrigger are left out of the swap. For these three the actor
    // already has the received value and S still has the old one, so the later tests on them read
    // the other way round.
    Exchange(RepSkin, S.SavedRepSkin);

    // 2.
    if (FCollisionHashBase* const Hash = HashOf(this))
        Hash->AddActor(this);

    // 3.
    if (Mesh && AnimChanged(SimAnim, S.SavedSimAnim))
        PlayReplicatedAnim();

    // 4.
    if (S.SavedRadius != CollisionRadius || S.SavedHeight != CollisionHeight)
        SetCollisionSize(S.SavedRadius, S.SavedHeight);
    // bBlockActors is not among the kept values and is passed on as it stands.
    if ((UBOOL)S.SavedCollision != (UBOOL)bCollideActors)
        SetCollision(S.SavedCollision, bBlockActors);

    // 5, 6.
    if (S.SavedLocation != Location)
        PostNetReceiveLocation();
    // A move by zero distance that only turns the actor. It follows the location step, so the turn
    // takes place at the new position.
    if (S.SavedRotation != Rotation && XLevel)
    {
        FCheckResult Hit(1.f);
        XLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), S.SavedRotation, Hit, 0, 0, 0, 1);
    }

    // 7.
    if (S.SavedDrawScale != DrawScale)
        SetDrawScale(S.SavedDrawScale);
    if (S.SavedDrawScale3D != DrawScale3D)
        SetDrawScale3D(S.SavedDrawScale3D);
    if (S.SavedDrawType != DrawType)
        SetDrawType((EDrawType)S.SavedDrawType);

    // 8. Entering or leaving a rigid-body mode goes through the physics set-up.
    if (Physics != S.SavedPhysics
        && (Physics == PHYS_RigidBody || Physics == PHYS_Ragdoll || S.SavedPhysics == PHYS_RigidBody
            || S.SavedPhysics == PHYS_Ragdoll))
    {
        // Physics was not swapped, so the old mode is put back first; setPhysics can then see both
        // the mode being left and the one being entered. Changes between two other modes keep the
        // plainly written value.
        const BYTE NewPhysics = Physics;
        Physics = S.SavedPhysics;
        setPhysics(NewPhysics, nullptr, FVector(0.f, 0.f, 1.f));
    }

    // 9.
    const UBOOL bBaseChanged = S.SavedBase != Base;
    // A null new base means detaching: no bumps are sent, but SetBase still runs.
    if (bBaseChanged)
    {
        AActor* const NewBase = S.SavedBase;
        if (NewBase)
        {
            eventBump(NewBase);
            NewBase->eventBump(this);
        }
        // Both differences are taken before SetBase, which may rewrite the relative fields. If the
        // offset was unchanged and the attachment makes it (10, 0, 40), that becomes the target;
        // an offset that did differ is kept as received.
        const UBOOL bRelLocDiffers = S.SavedRelativeLocation != RelativeLocation;
        const UBOOL bRelRotDiffers = S.SavedRelativeRotation != RelativeRotation;
        SetBase(NewBase, FVector(0.f, 0.f, 1.f), 1);
        // What the attachment made of what was not received is the target.
        if (!bRelLocDiffers)
            S.SavedRelativeLocation = RelativeLocation;
        if (!bRelRotDiffers)
            S.SavedRelativeRotation = RelativeRotation;
    }

    // 10.
    if (Base && !Base->bWorldGeometry)
    {
        // On a base with a skeletal mesh this flag overrides any offset, received or computed.
        if (bAlwaysZeroBoneOffset && Base->Mesh && Base->Mesh->GetUSkeletalMesh())
            S.SavedRelativeLocation = FVector(0.f, 0.f, 0.f);
        if (AttachmentBone == NAME_None)
        {
            if (!bHardAttach)
            {
                if ((bBaseChanged || S.SavedRelativeLocation != RelativeLocation) && XLevel)
                {
                    // The offset is added in world axes, without the base's rotation: a base at
                    // (100, 0, 0) and an offset of (0, 0, 50) give (100, 0, 50). The field is
                    // written after the move, so it ends up as the target whatever the move did to
                    // it.
                    XLevel->FarMoveActor(this, Base->Location + S.SavedRelativeLocation, 0, 0, 1);
                    RelativeLocation = S.SavedRelativeLocation;
                }
                if ((bBaseChanged || S.SavedRelativeRotation != RelativeRotation) && XLevel)
                {
                    // Composes the relative rotation with the base's to get a world rotation. With
                    // yaw alone the two add up: 8192 on a base at 16384 gives 24576.
                    const FRotator NewRotation =
                        ((GMath.UnitCoords / S.SavedRelativeRotation) * (GMath.UnitCoords / Base->Rotation).Transpose())
                            .OrthoRotation();
                    FCheckResult Hit(1.f);
                    XLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), NewRotation, Hit);
                }
            }
        }
        else
        {
            // With a bone named, only the relative values are stored; no move is made here.
            RelativeLocation = S.SavedRelativeLocation;
            RelativeRotation = S.SavedRelativeRotation;
        }
    }

    // 11, 12.
    bJustTeleported = 0;
    // The replicated skin fills the first skin slot. A received null adds nothing to an empty
    // list, but clears slot 0 of one that has entries.
    if (S.SavedRepSkin != RepSkin)
    {
        if (!Skins.Num())
        {
            if (S.SavedRepSkin)
                Skins.AddItem(S.SavedRepSkin);
        }
        else
            Skins(0) = S.SavedRepSkin;
        RepSkin = S.SavedRepSkin;
    }

    // 13.
    if (bNetNotify)
        eventPostNetReceive();
    // The flag works as a toggle: a flip from 0 to 1 or from 1 to 0 fires the event once. It comes
    // last, so script sees the applied values.
    if ((UBOOL)bClientTrigger != S.SavedClientTrigger)
        eventClientTrigger();
}

// Reads its target from GNetSaved, so it gives the received location only after PostNetReceive has
// made the swap.
void AActor::PostNetReceiveLocation()
{
    if (XLevel)
        XLevel->FarMoveActor(this, GNetSaved.SavedLocation, 0, 1, 1);
}

/*-----------------------------------------------------------------------------
    The level, player records and weapon attachments.
-----------------------------------------------------------------------------*/

namespace
{
    // The level's default gravity, a field only a game's script declares.
    UFloatProperty* DefaultGravityOf(ALevelInfo* Info)
    {
        return FindField<UFloatProperty>(Info->GetClass(), "DefaultGravity");
    }
}

void ALevelInfo::PreNetReceive()
{
    // Read through the property's byte offset, since native code has no member for it. A class
    // without the field leaves SavedGravity untouched.
    if (UFloatProperty* const Gravity = DefaultGravityOf(this))
        GNetSaved.SavedGravity = *(FLOAT*)((BYTE*)this + Gravity->Offset);
    AActor::PreNetReceive();
}

void ALevelInfo::PostNetReceive()
{
    if (UFloatProperty* const Gravity = DefaultGravityOf(this))
    {
        // The field already holds the received value; what remains is to carry a change over to
        // the vertical gravity of the default physics volume, if there is one.
        const FLOAT Received = *(FLOAT*)((BYTE*)this + Gravity->Offset);
        if (Received != GNetSaved.SavedGravity)
            if (APhysicsVolume* const Volume = GetDefaultPhysicsVolume())
                Volume->Gravity.Z = Received;
    }
    AActor::PostNetReceive();
}

void APlayerReplicationInfo::PostNetReceive()
{
    AActor::PostNetReceive();
    if (!Level || Level->NetMode != NM_Client)
        return;
    UClient* const Client = GEngine ? GEngine->Client : nullptr;
    APlayerController* const Local = Client && Client->Viewports.Num() ? Client->Viewports(0)->Actor : nullptr;
    UNetConnection* const Server = XLevel && XLevel->NetDriver ? XLevel->NetDriver->ServerConnection : nullptr;
    if (Server && Local && Local->PlayerReplicationInfo == this)
    {
        // The displayed ping leaves out half the local frame; it does not go below 0.
        const INT FrameMs = appTrunc(1000.f * 0.5f * Server->AverageFrameTime);
        // With an average frame of 0.03125 s, FrameMs is 15: a ping of 80 becomes 65 and one of 10
        // becomes 0. Without the lower bound, -5 would wrap to 251 in the byte.
        Ping = (BYTE)Max(0, (INT)Ping - FrameMs);
    }
    if (appStricmp(*PlayerName, *PreviousName) != 0)
    {
        // The order keeps the former name in OldName for the event, and updating PreviousName
        // stops the same change from being announced again. The comparison ignores case, so a
        // change of case alone does nothing.
        OldName = PreviousName;
        PreviousName = PlayerName;
        SendEvent(ENGINE_ClientNameChange);
    }
    if (appStricmp(*CharacterName, *OldCharacterName) != 0)
    {
        OldCharacterName = CharacterName;
        SendEvent(ENGINE_UpdateCharacter);
    }
}

// Passes the firing state on to the pawn and starts effects when it changed. The instigator must
// be a pawn, must also be the owner and must not be marked for deletion.
void AWeaponAttachment::PostNetReceive()
{
    AActor::PostNetReceive();
    APawn* const Pawn = Cast<APawn>(Instigator);
    if (!Pawn || (AActor*)Pawn != Owner || Pawn->bDeleteMe)
        return;
    // A locally controlled pawn makes its own effects, except in a demo.
    if (Pawn->IsLocallyControlled() && !(Pawn->Controller && Pawn->Controller->bDemoOwner))
        return;
    // The pawn's own copies of the firing state, where its class declares them.
    UByteProperty* const PawnFlash = FindField<UByteProperty>(Pawn->GetClass(), "FlashCount");
    if (PawnFlash)
    {
        BYTE& Flash = *((BYTE*)Pawn + PawnFlash->Offset);
        // Tests for any difference rather than an increase, so a counter that wraps from 255 to 0
        // still triggers the effects.
        if (Flash != FlashCount)
        {
            Flash = FlashCount;
            SendEvent(ENGINE_ThirdPersonEffects);
        }
    }
    UBoolProperty* const PawnAutoFire = FindField<UBoolProperty>(Pawn->GetClass(), "bAutoFire");
    if (PawnAutoFire)
    {
        // A bool property is one bit of a shared DWORD, so the mask must protect its neighbours.
        // With a mask of 4 and Bits at 3, switching on gives 7 and switching off returns to 3. If
        // the flash count changed too, the effects event is sent twice.
        DWORD& Bits = *(DWORD*)((BYTE*)Pawn + PawnAutoFire->Offset);
        if (((Bits & PawnAutoFire->BitMask) != 0) != (UBOOL)bAutoFire)
        {
            Bits = bAutoFire ? (Bits | PawnAutoFire->BitMask) : (Bits & ~PawnAutoFire->BitMask);
            SendEvent(ENGINE_ThirdPersonEffects);
        }
    }
}
