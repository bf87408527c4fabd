/*=============================================================================
    Mover.cpp: the mover's movement step and key-frame interpolation, its
    placement at keys for the editor and the lighting, its life (spawning,
    loading, receiving replicated moves), its collision settings and its
    map checks.
=============================================================================*/
#include "PawnPrivate.h"
#include "SkeletalMath.h"
#include "Channel.h"
#include "../Net/RepList.h"
#include "PhysicsKitEntry.h"
#include "StaticMesh.h"
#include "Model.h"
#include "EngineNames.h"
#include "MoverClasses.h"
#include "ActorServices.h"

UBOOL AMover::ShouldTrace(AActor* SourceActor, DWORD TraceFlags)
{
    return (TraceFlags & TRACE_Movers) != 0;
}

static void SetAntiPortals(AMover* Mover, EDrawType Type)
{
    for (INT i = 0; i < Mover->AntiPortals.Num(); i++)
        if (AAntiPortalActor* const Portal = Mover->AntiPortals(i))
            if (Portal->DrawType != Type)
                Portal->SetDrawType(Type);
}

void AMover::performPhysics(FLOAT DeltaSeconds)
{
    switch (Physics)
    {
    case PHYS_Falling:     physFalling(DeltaSeconds, 0); break;
    case PHYS_Projectile:  physProjectile(DeltaSeconds, 0); break;
    case PHYS_MovingBrush: physMovingBrush(DeltaSeconds); break;
    case PHYS_Trailer:     physTrailer(DeltaSeconds); break;
    default:               break;
    }
    if (bOnlyDirtyReplication && Physics != PHYS_None && Physics != PHYS_Rotating && Physics != PHYS_MovingBrush)
        bNetDirty = 1;
    if ((Reduce16(RotationRate.Pitch) || Reduce16(RotationRate.Yaw) || Reduce16(RotationRate.Roll)) && !bInterpolating)
    {
        // A turning mover no one has seen for two seconds stands still.
        const UBOOL bUnseen = Physics == PHYS_Rotating && bNoAIRelevance && Level
            && Level->TimeSeconds - LastRenderTime >= 2.f;
        if (!bUnseen)
            physicsRotation(DeltaSeconds);
    }
    ServePendingTouch(this);
}

// The mover's own curve: a smooth start and stop for glide type 1.
static FLOAT MoverGlide(const AMover* Mover, FLOAT Alpha)
{
    return Mover->MoverGlideType == 1 ? 3.f * Alpha * Alpha - 2.f * Alpha * Alpha * Alpha : Alpha;
}

// The shorter way round from one rotation to the other.
static FRotator MoverShortestTurn(const FRotator& From, const FRotator& To, FLOAT Fraction)
{
    const FQuat A = MatrixToQuat(FRotationMatrix(From));
    const FQuat B = MatrixToQuat(FRotationMatrix(To));
    FQuat Turn;
    FastSlerpNormQuat(&A, &B, Fraction, &Turn);
    return QuatToCoords(Turn).OrthoRotation();
}

void AMover::physMovingBrush(FLOAT DeltaTime)
{
    InterpolateTowardKey(DeltaTime, &MoverGlide);
}

void AMover::InterpolateTowardKey(FLOAT DeltaTime, FMoverEase Ease)
{
    const FVector OldLocation = Location;
    const FLOAT TotalTime = DeltaTime;
    if (bInterpolating)
        SetAntiPortals(this, DT_None);

    while (bInterpolating && DeltaTime > 0.f)
    {
        // Script and replication set KeyNum: keep it inside the key arrays.
        const INT Key = Min<INT>(KeyNum, MOVER_KEYS - 1);
        FLOAT NewAlpha = PhysAlpha + DeltaTime * PhysRate;
        if (NewAlpha > 1.f)
        {
            DeltaTime = DeltaTime * (NewAlpha - 1.f) / (NewAlpha - PhysAlpha);
            NewAlpha = 1.f;
        }
        else
            DeltaTime = 0.f;

        const FLOAT RenderAlpha = Ease(this, NewAlpha);
        const FRotator Target = BaseRot + KeyRot[Key];
        const FRotator NewRot = bUseShortestRotation ? MoverShortestTurn(OldRot, Target, RenderAlpha)
                                                     : OldRot + (Target - OldRot) * RenderAlpha;

        const FVector KeyLocation = BasePos + FRotationMatrix(BaseRot).TransformNormal(KeyPos[Key]);
        FVector MoveVect = OldPos + (KeyLocation - OldPos) * RenderAlpha - Location;
        // A mover riding another mover only turns; its base carries it.
        if (Base && Base->bIsAMover)
            MoveVect = FVector(0.f, 0.f, 0.f);

        FCheckResult Hit(1.f);
        // A refused move keeps PhysAlpha; retrying it with the rest of the
        // step would only repeat the same refusal (and its bump events).
        if (!XLevel->MoveActor(this, MoveVect, NewRot, Hit, 0, 0, 0, 0))
            break;
        PhysAlpha = NewAlpha;
        if (NewAlpha == 1.f)
        {
            bInterpolating = 0;
            Velocity.Z = Max(Velocity.Z, PhysRate * (BasePos.Z + KeyPos[Key].Z - OldPos.Z));
            SendEvent(ENGINE_KeyFrameReached);
            if (KeyNum == 0)
                SetAntiPortals(this, DT_AntiPortal);
        }
    }
    if (TotalTime > 0.f)
        Velocity = (Location - OldLocation) / TotalTime;
}

/*-----------------------------------------------------------------------------
    Placement for the lighting's raytrace.
-----------------------------------------------------------------------------*/

// Puts the mover at a pose directly, keeping the collision hash right.
static void PlaceAt(AMover* Mover, const FVector& NewLocation, const FRotator& NewRotation)
{
    FCollisionHashBase* const Hash = Mover->XLevel ? Mover->XLevel->Hash : nullptr;
    if (Mover->bCollideActors && Hash)
        Hash->RemoveActor(Mover);
    Mover->Location = NewLocation;
    Mover->Rotation = NewRotation;
    if (Mover->bCollideActors && Hash)
        Hash->AddActor(Mover);
}

// The key offset is added without the base rotation, as the lighting expects.
static void PlaceAtKey(AMover* Mover, INT Key)
{
    PlaceAt(Mover, Mover->BasePos + Mover->KeyPos[Key], Mover->BaseRot + Mover->KeyRot[Key]);
}

void AMover::SetWorldRaytraceKey()
{
    if (WorldRaytraceKey == 255)
        return;
    WorldRaytraceKey = Min<INT>(WorldRaytraceKey, MOVER_KEYS - 1);
    PlaceAtKey(this, WorldRaytraceKey);
}

void AMover::SetBrushRaytraceKey()
{
    BrushRaytraceKey = Min<INT>(BrushRaytraceKey, MOVER_KEYS - 1);
    PlaceAtKey(this, BrushRaytraceKey);
}

void AMover::PreRaytrace()
{
    SavedPos = FVector(0.f, 0.f, 0.f);
    SavedRot = FRotator(0, 0, 0);
    SetWorldRaytraceKey();
}

void AMover::PostRaytrace()
{
    PlaceAtKey(this, Min<INT>(KeyNum, MOVER_KEYS - 1));
    SavedPos = FVector(0.f, 0.f, 0.f);
    SavedRot = FRotator(0, 0, 0);
}

/*-----------------------------------------------------------------------------
    Placing keys in the editor.
-----------------------------------------------------------------------------*/

void AMover::PostEditMove()
{
    if (KeyNum == 0)
    {
        BasePos = Location;
        BaseRot = Rotation;
        return;
    }
    const INT Key = Min<INT>(KeyNum, MOVER_KEYS - 1);
    KeyPos[Key] = FRotationMatrix(BaseRot).Transpose().TransformNormal(Location - BasePos);
    KeyRot[Key] = Rotation - BaseRot;
}

void AMover::PostEditChange()
{
    AActor::PostEditChange();
    KeyNum = Min<INT>(KeyNum, MOVER_KEYS - 1);
    if (KeyNum == 0)
        PlaceAt(this, BasePos, BaseRot);
    else
        PlaceAt(this, BasePos + FRotationMatrix(BaseRot).TransformNormal(KeyPos[KeyNum]), BaseRot + KeyRot[KeyNum]);
    PostEditMove();
}

/*-----------------------------------------------------------------------------
    Spawning, loading and memory.
-----------------------------------------------------------------------------*/

void AMover::Spawned()
{
    BasePos = Location;
    BaseRot = Rotation;
    if (!KinemParamsPtr)
    {
        KinemParamsPtr = new KParams;
        bIsNewKParam = 1;
    }
}

void AMover::PostLoad()
{
    AActor::PostLoad();
    // Marker values that no real pose takes: nothing has been saved since loading.
    SavedPos = FVector(-12345.f, -12345.f, -12345.f);
    SavedRot = FRotator(123, 456, 789);
    if (Brush && Brush->Polys)
        for (INT i = 0; i < Brush->Polys->Element.Num(); i++)
            Brush->Polys->Element(i).iLink = i;
}

void AMover::CountMem(FCountMem& Count)
{
    CountActorInCategory(this, Count, "Actor.Movers");
}

/*-----------------------------------------------------------------------------
    Replication.
-----------------------------------------------------------------------------*/

// Only one actor receives at a time, so one saved value serves every mover.
static FVector SavedSimInterpolate(0.f, 0.f, 0.f);

INT* AMover::GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                                 UActorChannel* Channel)
{
    Ptr = AActor::GetOptimizedRepList(Recent, Retire, Ptr, Map, Channel);
    if (!Map || !Channel || !NetRep::NativeReplication(AMover::StaticClass()) || Role != ROLE_Authority)
        return Ptr;
    const NetRep::FRepList L = { this, Recent, Map, Channel, Ptr };
    REP_CHANGED(L, AMover, "SimOldPos", "SimOldRotPitch", "SimOldRotYaw", "SimOldRotRoll", "SimInterpolate",
                "RealPosition", "RealRotation", "StoppedPosition", "Velocity");
    return Ptr;
}

void AMover::PreNetReceive()
{
    SavedSimInterpolate = SimInterpolate;
    AActor::PreNetReceive();
}

void AMover::PostNetReceive()
{
    AActor::PostNetReceive();
    if (SimInterpolate != SavedSimInterpolate)
    {
        // X and Y carry the progress and rate in hundredths; Z the target key
        // in its low byte and the key left in the next.
        OldPos = SimOldPos;
        OldRot = FRotator(SimOldRotPitch, SimOldRotYaw, SimOldRotRoll);
        PhysAlpha = 0.01f * SimInterpolate.X;
        PhysRate = 0.01f * SimInterpolate.Y;
        const INT Keys = appTrunc(SimInterpolate.Z);
        KeyNum = (BYTE)Keys;
        PrevKeyNum = (BYTE)(Keys >> 8);
        setPhysics(PHYS_MovingBrush, nullptr, FVector(0.f, 0.f, 1.f));
        bInterpolating = 1;
    }
    if (StoppedPosition != ClientStop)
    {
        ClientStop = StoppedPosition;
        setPhysics(ClientStop == 0 ? PHYS_MovingBrush : PHYS_None, nullptr, FVector(0.f, 0.f, 1.f));
    }
}

/*-----------------------------------------------------------------------------
    Collision.
-----------------------------------------------------------------------------*/

// The mover's static mesh as a primitive, once the mesh's class is one.
static UPrimitive* MeshPrimitive(AActor* Actor)
{
    UObject* const Mesh = (UObject*)(void*)Actor->StaticMesh;
    return Mesh && Mesh->IsA(UPrimitive::StaticClass()) ? (UPrimitive*)Mesh : nullptr;
}

FVector AMover::GetCollisionExtent()
{
    if (UPrimitive* const Mesh = MeshPrimitive(this))
        return Mesh->GetCollisionBoundingBox(this).GetExtent();
    return AActor::GetCollisionExtent();
}

// The flag comes from script defaults: the class is checked before the actor is taken as a mover.
AMover* AActor::GetAMover()
{
    return bIsAMover ? Cast<AMover>(this) : nullptr;
}

void SetCollisionFlagsFromMesh(AActor* Actor, CollFlagBitField CollisionParameters)
{
    // Only the value 2 lets a kind of contact through; 3 blocks here.
    const auto& Rules = CollisionParameters.bytes;
    const UBOOL bDetectPasses = Rules.BlockDetect == COL_WITH_Nothing;
    const UBOOL b2DWeaponPasses = Rules.Block2DWeapon == COL_WITH_Nothing;
    const UBOOL b3DWeaponPasses = Rules.Block3DWeapon == COL_WITH_Nothing;
    Actor->bCanSeeThrough = bDetectPasses;
    Actor->bCanShootThroughWithRayCastingWeapon = b2DWeaponPasses;
    Actor->bCanShootThroughWithProjectile = b3DWeaponPasses;
    Actor->bBlockZeroExtentTraces = !(bDetectPasses && b2DWeaponPasses);
    Actor->bBlockNonZeroExtentTraces = !(Rules.BlockChar == COL_WITH_Nothing && b3DWeaponPasses);
    Actor->bCollideActors = Actor->bBlockZeroExtentTraces || Actor->bBlockNonZeroExtentTraces;
    Actor->bBlockActors = Actor->bBlockNonZeroExtentTraces;
    Actor->bBlockKarma = Rules.BlockNovodex != COL_WITH_Nothing;
    Actor->bBlockProjectiles = !b3DWeaponPasses;
}

void AMover::UpdateActorCollisionFlags()
{
    if (StaticMesh)
        SetCollisionFlagsFromMesh(this, StaticMeshCollisionParameters(StaticMesh));
}

void AMover::UpdateNovodexStaticMeshParams()
{
    // The mesh's rigid-body parameters go into the mover's own record.
    if (StaticMesh && KinemParamsPtr)
        KUpdateStaticMeshParams(this);
}

/*-----------------------------------------------------------------------------
    Map checks.
-----------------------------------------------------------------------------*/

// Whether the object is a static mesh (of that class or one derived from it).
static UBOOL IsStaticMesh(UObject* Object)
{
    for (UClass* Class = Object->GetClass(); Class; Class = Class->GetSuperClass())
        if (Class->GetFName() == FName("StaticMesh"))
            return 1;
    return 0;
}

void AMover::CheckForErrors()
{
    AActor::CheckForErrors();
    if (InitialState == NAME_None)
        return;
    TArray<UObject*> Refs;
    UObject::GetReferences(this, Refs, 2);
    for (INT i = 0; i < Refs.Num(); i++)
    {
        UObject* const Mesh = Refs(i);
        if (!Mesh || Mesh == this || !IsStaticMesh(Mesh))
            continue;
        if (StaticMeshCollisionParameters((UStaticMesh*)(void*)Mesh).bytes.Block3DWeapon == COL_WITH_Visual)
            GWarn->MapCheck_Add(0, this,
                                *FString::Printf("Mover %s : is referencing a staticmesh with Coll flags Weapon3D on "
                                                 "Visual: %s", GetName(), Mesh->GetName()));
    }
}
