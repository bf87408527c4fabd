/*=============================================================================
    NetReceive.cpp: received properties are written straight into an
    actor's fields; these hooks bracket every run of them. PreNetReceive
    keeps the values that must go through setters (placement, collision,
    drawing, animation), PostNetReceive puts the old ones back and applies
    the received ones properly.

    The kept values are shared by the whole program: one actor receives at
    a time, on the main thread, its two hooks back to back.
=============================================================================*/
#include "EnginePrivate.h"
#include "NetConnection.h"
#include "NetScriptFields.h"
#include "NetReceiveSaved.h"

FNetReceiveSaved GNetSaved;

namespace
{
    FCollisionHashBase* HashOf(AActor* Actor)
    {
        return Actor->bCollideActors && Actor->XLevel ? Actor->XLevel->Hash : nullptr;
    }

    UBOOL AnimChanged(const FAnimRep& A, const FAnimRep& B)
    {
        return A.AnimSequence != B.AnimSequence || A.AnimRate != B.AnimRate || A.bAnimLoop != B.bAnimLoop;
    }
}

void AActor::NetDirty(UProperty* Property)
{
    if (Property && (Property->PropertyFlags & PropertyFlags_Net))
        bNetDirty = 1;
}

void AActor::PreNetReceive()
{
    FNetReceiveSaved& S = GNetSaved;
    S.Location = Location;
    S.Rotation = Rotation;
    S.RelativeLocation = RelativeLocation;
    S.RelativeRotation = RelativeRotation;
    S.Base = Base;
    S.bCollision = bCollideActors;
    S.Radius = CollisionRadius;
    S.Height = CollisionHeight;
    S.SimAnim = SimAnim;
    S.DrawScale = DrawScale;
    S.DrawScale3D = DrawScale3D;
    S.DrawType = DrawType;
    S.RepSkin = RepSkin;
    S.Physics = Physics;
    S.bClientTrigger = bClientTrigger;
    // Back in with the right cylinder once the values are applied.
    if (FCollisionHashBase* const Hash = HashOf(this))
        Hash->RemoveActor(this);
}

void AActor::PostNetReceive()
{
    FNetReceiveSaved& S = GNetSaved;

    // A received reference of the wrong kind is kept out: the old value stays.
    if (Base && !((UObject*)Base)->IsA(AActor::StaticClass()))
        Base = S.Base;
    if (RepSkin && !((UObject*)RepSkin)->IsA(UMaterial::StaticClass()))
        RepSkin = S.RepSkin;
    if (DrawType >= DT_MAX)
        DrawType = S.DrawType;

    // 1. The actor is back in its old state; S holds what was received.
    Exchange(Location, S.Location);
    Exchange(Rotation, S.Rotation);
    Exchange(RelativeLocation, S.RelativeLocation);
    Exchange(RelativeRotation, S.RelativeRotation);
    Exchange(Base, S.Base);
    const UBOOL bReceivedCollision = bCollideActors;
    bCollideActors = S.bCollision;
    S.bCollision = bReceivedCollision;
    Exchange(CollisionRadius, S.Radius);
    Exchange(CollisionHeight, S.Height);
    Exchange(DrawScale, S.DrawScale);
    Exchange(DrawScale3D, S.DrawScale3D);
    Exchange(DrawType, S.DrawType);
    Exchange(RepSkin, S.RepSkin);

    // 2.
    if (FCollisionHashBase* const Hash = HashOf(this))
        Hash->AddActor(this);

    // 3.
    if (Mesh && AnimChanged(SimAnim, S.SimAnim))
        PlayReplicatedAnim();

    // 4.
    if (S.Radius != CollisionRadius || S.Height != CollisionHeight)
        SetCollisionSize(S.Radius, S.Height);
    if ((UBOOL)S.bCollision != (UBOOL)bCollideActors)
        SetCollision(S.bCollision, bBlockActors);

    // 5, 6.
    if (S.Location != Location)
        PostNetReceiveLocation();
    if (S.Rotation != Rotation && XLevel)
    {
        FCheckResult Hit(1.f);
        XLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), S.Rotation, Hit, 0, 0, 0, 1);
    }

    // 7.
    if (S.DrawScale != DrawScale)
        SetDrawScale(S.DrawScale);
    if (S.DrawScale3D != DrawScale3D)
        SetDrawScale3D(S.DrawScale3D);
    if (S.DrawType != DrawType)
        SetDrawType((EDrawType)S.DrawType);

    // 8. Entering or leaving a rigid-body mode goes through the physics set-up.
    if (Physics != S.Physics
        && (Physics == PHYS_RigidBody || Physics == PHYS_Ragdoll || S.Physics == PHYS_RigidBody
            || S.Physics == PHYS_Ragdoll))
    {
        const BYTE NewPhysics = Physics;
        Physics = S.Physics;
        setPhysics(NewPhysics, nullptr, FVector(0.f, 0.f, 1.f));
    }

    // 9.
    const UBOOL bBaseChanged = S.Base != Base;
    if (bBaseChanged)
    {
        AActor* const NewBase = S.Base;
        if (NewBase)
        {
            SendEvent(ENGINE_Bump, NewBase);
            NewBase->SendEvent(ENGINE_Bump, this);
        }
        const UBOOL bRelLocDiffers = S.RelativeLocation != RelativeLocation;
        const UBOOL bRelRotDiffers = S.RelativeRotation != RelativeRotation;
        SetBase(NewBase, FVector(0.f, 0.f, 1.f), 1);
        // What the attachment made of what was not received is the target.
        if (!bRelLocDiffers)
            S.RelativeLocation = RelativeLocation;
        if (!bRelRotDiffers)
            S.RelativeRotation = RelativeRotation;
    }

    // 10.
    if (Base && !Base->bWorldGeometry)
    {
        if (bAlwaysZeroBoneOffset && Base->Mesh && Base->Mesh->GetUSkeletalMesh())
            S.RelativeLocation = FVector(0.f, 0.f, 0.f);
        if (AttachmentBone == NAME_None)
        {
            if (!bHardAttach)
            {
                if ((bBaseChanged || S.RelativeLocation != RelativeLocation) && XLevel)
                {
                    XLevel->FarMoveActor(this, Base->Location + S.RelativeLocation, 0, 0, 1);
                    RelativeLocation = S.RelativeLocation;
                }
                if ((bBaseChanged || S.RelativeRotation != RelativeRotation) && XLevel)
                {
                    const FRotator NewRotation =
                        ((GMath.UnitCoords / S.RelativeRotation) * (GMath.UnitCoords / Base->Rotation).Transpose())
                            .OrthoRotation();
                    FCheckResult Hit(1.f);
                    XLevel->MoveActor(this, FVector(0.f, 0.f, 0.f), NewRotation, Hit);
                }
            }
        }
        else
        {
            RelativeLocation = S.RelativeLocation;
            RelativeRotation = S.RelativeRotation;
        }
    }

    // 11, 12.
    bJustTeleported = 0;
    if (S.RepSkin != RepSkin)
    {
        if (!Skins.Num())
        {
            if (S.RepSkin)
                Skins.AddItem(S.RepSkin);
        }
        else
            Skins(0) = S.RepSkin;
        RepSkin = S.RepSkin;
    }

    // 13.
    if (bNetNotify)
        SendEvent(ENGINE_PostNetReceive);
    if ((UBOOL)bClientTrigger != S.bClientTrigger)
        SendEvent(ENGINE_ClientTrigger, (void*)nullptr, 0);
}

void AActor::PostNetReceiveLocation()
{
    if (XLevel)
        XLevel->FarMoveActor(this, GNetSaved.Location, 0, 1, 1);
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
    if (UFloatProperty* const Gravity = DefaultGravityOf(this))
        GNetSaved.Gravity = *(FLOAT*)((BYTE*)this + Gravity->Offset);
    AActor::PreNetReceive();
}

void ALevelInfo::PostNetReceive()
{
    if (UFloatProperty* const Gravity = DefaultGravityOf(this))
    {
        const FLOAT Received = *(FLOAT*)((BYTE*)this + Gravity->Offset);
        if (Received != GNetSaved.Gravity)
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
        Ping = (BYTE)Max(0, (INT)Ping - FrameMs);
    }
    if (appStricmp(*PlayerName, *PreviousName) != 0)
    {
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
        if (Flash != FlashCount)
        {
            Flash = FlashCount;
            SendEvent(ENGINE_ThirdPersonEffects);
        }
    }
    UBoolProperty* const PawnAutoFire = FindField<UBoolProperty>(Pawn->GetClass(), "bAutoFire");
    if (PawnAutoFire)
    {
        DWORD& Bits = *(DWORD*)((BYTE*)Pawn + PawnAutoFire->Offset);
        if (((Bits & PawnAutoFire->BitMask) != 0) != (UBOOL)bAutoFire)
        {
            Bits = bAutoFire ? (Bits | PawnAutoFire->BitMask) : (Bits & ~PawnAutoFire->BitMask);
            SendEvent(ENGINE_ThirdPersonEffects);
        }
    }
}
