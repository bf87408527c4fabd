/*=============================================================================
    ActorLife.cpp: what an actor owns natively and releases when the object
    system destroys it, its edit hooks, and the animation and lip-sync hooks
    through which the level and script reach its mesh; beside them the
    small overrides of brushes, zones, lights, triggers, infos and weapons.
=============================================================================*/
#include "LevelPrivate.h"
#include "PhysicsKitEntry.h"
#include "SkeletalMeshClasses.h"
#include "Model.h"
#include "ActorServices.h"
#include "UnEngine.h"
#include "ProjectorLists.h"

/*-----------------------------------------------------------------------------
    Destruction.
-----------------------------------------------------------------------------*/

void AActor::Destroy()
{
    // Entries come off the end, each giving back its reference first; null entries are simply
    // dropped.
    while (Projectors.Num())
    {
        if (FProjectorRenderInfo* const Info = Projectors.Last())
            Info->RemoveReference();
        Projectors.Remove(Projectors.Num() - 1);
    }
    // Every record is released before the array is emptied, since the array holds the only
    // pointers used here to reach them.
    for (INT i = 0; i < StaticMeshProjectors.Num(); i++)
        FStaticProjectorInfo::Release(StaticMeshProjectors(i));
    StaticMeshProjectors.Empty();
    if (HardRelMatrixPtr)
        appFree(HardRelMatrixPtr);
    HardRelMatrixPtr = nullptr;
    ReleaseRenderRecords(this);
    // Each link is tested because an actor can be destroyed without a level, and an engine can run
    // without audio.
    if (XLevel && XLevel->Engine && XLevel->Engine->Audio)
        XLevel->Engine->Audio->ActorDied(this);
    if (KinemParamsPtr)
    {
        // The physics side is shut down while KinemParamsPtr still points at live data; only then
        // is the data deleted and the pointer cleared.
        KTermActorNovodex(this);
        delete KinemParamsPtr;
        KinemParamsPtr = nullptr;
    }
    // An actor with octree nodes is still filed in the hash, which would otherwise keep a pointer
    // to a destroyed actor.
    if (OctreeNodes.Num() && XLevel && XLevel->Hash)
        XLevel->Hash->RemoveActor(this);
    // Runs last, once the native data above has been let go.
    Super::Destroy();
}

void AActor::PostEditChange()
{
    UObject::PostEditChange();
    // Caps the edited value from above: 300 becomes 255, while 64 stays 64.
    LightBrightness = ::Min(LightBrightness, 255.f);
    Attached.RemoveItem(nullptr);
    ClearRenderData();
}

/*-----------------------------------------------------------------------------
    Animation and lip sync.
-----------------------------------------------------------------------------*/

namespace
{

UBOOL HasSkeletalMesh(const AActor* Actor)
{
    return IsSkeletalMesh(Actor->Mesh);
}

// Accepts null, and passes over children already marked for deletion or attached without a bone.
UBOOL IsBoneAttached(const AActor* Child)
{
    return Child && !Child->bDeleteMe && Child->AttachmentBone != NAME_None;
}

} // namespace

UBOOL AActor::IsAnimating(INT Channel) const
{
    if (DrawType != DT_Mesh || !Mesh)
        return 0;
    // The lookup takes a non-const actor, so constness is cast away for the query.
    FMeshInstanceOps* const Instance = MeshInstanceOps(const_cast<AActor*>(this));
    return Instance && Instance->IsAnimating(Channel);
}

// Advances the animation first, then, when bForceSkelUpdate is set on a skeletal mesh, moves the
// bone-attached children to the new pose within the same update.
void AActor::UpdateAnimation(FLOAT DeltaSeconds)
{
    if (FMeshInstanceOps* const Instance = Mesh ? MeshInstanceOps(this) : nullptr)
        Instance->UpdateAnimation(DeltaSeconds);
    if (!bForceSkelUpdate || !HasSkeletalMesh(this))
        return;
    // Forcing a pose is worth doing only if some child hangs on a bone, so the children are
    // scanned beforehand.
    UBOOL bAny = 0;
    for (INT i = 0; i < Attached.Num(); i++)
        bAny = bAny || IsBoneAttached(Attached(i));
    USkeletalMeshInstance* const Skeletal = bAny ? SkeletalMeshInstanceOf(this) : nullptr;
    if (!Skeletal)
        return;
    // The pose has to be evaluated before the loop below, which places children by the bones.
    Skeletal->ForceGetFrame();
    for (INT i = 0; i < Attached.Num(); i++)
        if (IsBoneAttached(Attached(i)))
            SetSkeletalAttachmentLocation(this, Attached(i));
}

void AActor::NotifyAnimEnd(INT Channel)
{
    // Mirrors the script event's parameter list, a single integer, because SendEvent receives it
    // as raw memory.
    struct { INT Channel; } Parms = { Channel };
    SendEvent(NAME_AnimEnd, &Parms);
}

// Gives the actor's Location without a skeletal mesh, the origin of bone 0 with one, and the unit
// frame's origin, the zero vector, if the skeletal mesh has no instance.
FVector AActor::GetRootLocation()
{
    if (DrawType != DT_Mesh || !HasSkeletalMesh(this))
        return Location;
    USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(this);
    return Instance ? Instance->GetBoneCoords(0, 0).Origin : GMath.UnitCoords.Origin;
}

// This and the four lip-sync calls that follow do nothing when the actor has no skeletal instance.
void AActor::StartLipSync()
{
    if (USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(this))
        Instance->StartLipSync();
}

void AActor::StopLipSync()
{
    if (USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(this))
        Instance->StopLipSync();
}

void AActor::SetPlayingLipSync(bool bPlaying)
{
    if (USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(this))
        Instance->SetPlayingLipSync(bPlaying);
}

void AActor::SetLipSyncTarget(ELipSync_MouthType Mouth, INT Intensity)
{
    if (USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(this))
        Instance->SetLipSyncTarget(Mouth, Intensity);
}

void AActor::SetLipSyncMood(ELipSync_Mood Mood, FName Name)
{
    if (USkeletalMeshInstance* const Instance = SkeletalMeshInstanceOf(this))
        Instance->SetLipSyncMood(Mood, Name);
}

/*-----------------------------------------------------------------------------
    Class overrides.
-----------------------------------------------------------------------------*/

void ABrush::InitPosRotScale()
{
    // Unit scales with zero location, rotation and pivot make brush space coincide with world
    // space.
    MainScale = GMath.UnitScale;
    PostScale = GMath.UnitScale;
    Location = FVector(0.f, 0.f, 0.f);
    Rotation = FRotator(0, 0, 0);
    PrePivot = FVector(0.f, 0.f, 0.f);
}

// Copies placement only. Brush keeps its own model, whose bounds are then rebuilt; a brush without
// a model just takes the values.
void ABrush::CopyPosRotScaleFrom(ABrush* Other)
{
    Location = Other->Location;
    Rotation = Other->Rotation;
    PrePivot = Other->PrePivot;
    MainScale = Other->MainScale;
    PostScale = Other->PostScale;
    if (Brush)
        Brush->BuildBound();
}

void ABrush::PostEditChange()
{
    AActor::PostEditChange();
    if (Brush)
        Brush->BuildBound();
}

void AZoneInfo::PostEditChange()
{
    AActor::PostEditChange();
    // Each edit resets the working fog end to the edited one, discarding any value it had in
    // between.
    RealDistanceFogEnd = DistanceFogEnd;
}

void CountActorInCategory(AActor* Actor, FCountMem& Count, const char* Category)
{
    Count.BeginUObject(Actor, Category);
    // The qualified call skips virtual dispatch. The overrides below call this function, so a
    // virtual call would come straight back here and recurse without end.
    Actor->AActor::CountMem(Count);
    Count.EndUObject(false);
}

void ALight::CountMem(FCountMem& Count)
{
    CountActorInCategory(this, Count, "Actor.Lights");
}

void ATriggers::CountMem(FCountMem& Count)
{
    CountActorInCategory(this, Count, "Actor.Triggers");
}

void AInfo::CountMem(FCountMem& Count)
{
    CountActorInCategory(this, Count, "Actor.Infos");
}

void AWeapon::DoCleanup()
{
    // Fire modes are objects of their own, so each is handed to its class's cleanup as raw memory
    // before the weapon cleans itself. Empty slots are skipped.
    for (INT i = 0; i < GetNumFireModes(); i++)
        if (UWeaponFire* const Fire = FireMode[i])
            Fire->GetClass()->CleanupDestroyed((BYTE*)Fire);
    AActor::DoCleanup();
}
