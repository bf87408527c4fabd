/*=============================================================================
    MeshClasses.cpp: the mesh base classes, their layouts and the making of
    instances.
=============================================================================*/
#include "MeshClasses.h"
#include "MeshInstanceOps.h"
#include "MeshLayouts.h"
#include "SkeletalMeshClasses.h"

// Supplies an actor with its own instance of the mesh it shows, made on demand, and keeps one
// default instance per mesh for callers without a live actor. FMeshShownAside puts a second mesh
// on an actor for the length of a scope; a list keeps that mesh's instance between scopes until
// MeshReleaseInstancesAside drops it. ULodMesh adds the versioned file layout, and LodMeshToWorld
// the placing in the world. Instances pass primitive queries back to their mesh, while
// FMeshInstanceOpsOf, reached through MeshInstanceOps, forwards animation calls to the instance.
IMPLEMENT_CLASS(UMesh)
IMPLEMENT_CLASS(ULodMesh)
IMPLEMENT_CLASS(UMeshInstance)
IMPLEMENT_CLASS(ULodMeshInstance)

const FLOAT LODMESH_DefaultFocaleMin = 0.1745329f;     // 10 degrees
const FLOAT LODMESH_DefaultFocaleMax = 1.32645f;       // 76 degrees
// These four stand in for the stored values when ULodMesh::Serialize loads a package older than
// VER_FocalKept.
const FLOAT LODMESH_DefaultValueMin = 0.05f;
const FLOAT LODMESH_DefaultValueMax = 1.0f;

namespace
{
    // Licensee versions of the focal correction: stored from 73, kept from 86.
    enum { VER_FocalStored = 73, VER_FocalKept = 86 };

    template<class T> void CountArray(FCountMem& Count, const TArray<T>& Array)
    {
        Array.CountMemExternal(Count, (INT)sizeof(T));
    }
}

/*-----------------------------------------------------------------------------
    UMesh.
-----------------------------------------------------------------------------*/

void UMesh::Serialize(FArchive& Ar)
{
    UPrimitive::Serialize(Ar);
    // The default instance lives with the mesh in memory, never in a file.
    if (!Ar.ArIsPersistent)
        Ar << *(UObject**)&DefMeshInstance;
}

// An instance no one shows any more.
static void DropInstance(UMeshInstance* Instance)
{
    // Deleting at this point would free the object while its own update is still on the call
    // stack. Either way the caller must forget the pointer.
    if (Instance->GetStatus() & 1)
        Instance->SetStatus(2);      // in its own update: it deletes itself when that ends
    else
        delete Instance;
}

// Returns the instance in the actor's slot if it fits, otherwise drops it and makes a new one
// there. A null actor, or one being deleted, shares the mesh's default instance, so its own slot
// is left untouched.
UMeshInstance* UMesh::MeshGetInstance(const AActor* InActor)
{
    UMeshInstance** Slot = &DefMeshInstance;
    if (InActor && !InActor->bDeleteMe)
    {
        AActor* const Actor = const_cast<AActor*>(InActor);
        UMeshInstance* const Current = Actor->MeshInstance;
        // Both must match: after the actor's mesh has changed, its slot still holds an instance of
        // the old one.
        if (Current && Current->GetActor() == InActor && Current->GetMesh() == this)
            return Current;
        if (Current)
        {
            DropInstance(Current);
            // Cleared at once, so that the slot does not point at a dropped instance while the new
            // one is being built.
            Actor->MeshInstance = nullptr;
        }
        Slot = &Actor->MeshInstance;
    }
    else if (DefMeshInstance)
        return DefMeshInstance;
    // A mesh that names no instance class gets the plain base instance.
    UClass* const Class = MeshGetInstanceClass() ? MeshGetInstanceClass() : UMeshInstance::StaticClass();
    UMeshInstance* const Instance = (UMeshInstance*)StaticConstructObject(Class, GetOuter(), NAME_None,
                                                                          MESH_InstanceObjectFlags, nullptr, GError);
    *Slot = Instance;
    // Mesh and actor are what the test above compares on the next call, so both have to be set
    // before the instance is returned.
    Instance->SetMesh(this);
    Instance->SetActor(const_cast<AActor*>(InActor));
    return Instance;
}

// Asking can have an effect: it goes through MeshGetInstance, which may make an instance or
// replace one that no longer fits. Null comes back for no actor or an actor without a mesh.
FMeshInstanceOps* MeshInstanceOps(AActor* Actor)
{
    if (!Actor || !Actor->Mesh)
        return nullptr;
    UMeshInstance* const Instance = Actor->Mesh->MeshGetInstance(Actor);
    return Instance ? &Instance->InstanceOps() : nullptr;
}

/*-----------------------------------------------------------------------------
    Instances of meshes an actor shows besides its own.
-----------------------------------------------------------------------------*/

namespace
{
    // An instance kept aside for an actor and a mesh, with its slot in the
    // object table: instances outlive the list at the object system's exit,
    // and a freed one's memory may hold another, so an entry counts only
    // while its slot still holds an instance of that actor and mesh.
    struct FInstanceAside
    {
        // Actor and Mesh serve as keys. They are only compared, not followed, so an entry may
        // outlast the objects they point to.
        const AActor*  Actor;
        const UMesh*   Mesh;
        UMeshInstance* Instance;
        // The instance's place in the object table when it was put aside; IsLive looks there
        // before it touches the instance.
        DWORD          Index;
    };

    // Few actors pose a second mesh (animated-mesh emitters' owners): a
    // list searched in order is enough.
    TArray<FInstanceAside> GMeshInstancesAside;

    UBOOL IsOf(const UMeshInstance* Instance, const AActor* Actor, const UMesh* Mesh)
    {
        return Instance && Instance->GetActor() == Actor && Instance->GetMesh() == Mesh;
    }

    // The order of the tests carries the safety of the call: the index must be in range and the
    // slot must hold this very pointer before the instance is read. The class and owner tests then
    // rule out another object that was given the same memory and slot.
    UBOOL IsLive(const FInstanceAside& Entry)
    {
        const TArray<UObject*>& Objects = UObject::GObjObjects;
        return Entry.Index < (DWORD)Objects.Num() && Objects(Entry.Index) == Entry.Instance &&
               Entry.Instance->IsA(UMeshInstance::StaticClass()) && IsOf(Entry.Instance, Entry.Actor, Entry.Mesh);
    }

    // The entry of the actor and the mesh, or INDEX_NONE; stale entries are forgotten.
    INT FindAside(const AActor* Actor, const UMesh* Mesh)
    {
        // Runs from the end so that removing an entry does not shift those still to be visited.
        // The walk stops at a match, so stale entries in front of it wait for a later search.
        for (INT i = GMeshInstancesAside.Num() - 1; i >= 0; i--)
        {
            const FInstanceAside& Entry = GMeshInstancesAside(i);
            if (!IsLive(Entry))
                GMeshInstancesAside.Remove(i);
            else if (Entry.Actor == Actor && Entry.Mesh == Mesh)
                return i;
        }
        return INDEX_NONE;
    }

    // Keeps at most one entry for a pair of actor and mesh: a second call overwrites the first.
    // The instance that was in the entry is not freed here.
    void KeepAside(const AActor* Actor, const UMesh* Mesh, UMeshInstance* Instance)
    {
        const INT Kept = FindAside(Actor, Mesh);
        // The index is taken now, while the instance is known to be alive.
        const FInstanceAside Entry{ Actor, Mesh, Instance, Instance->GetIndex() };
        if (Kept == INDEX_NONE)
            GMeshInstancesAside.AddItem(Entry);
        else
            GMeshInstancesAside(Kept) = Entry;
    }
}

// Shows InMesh on the actor until this object goes out of scope. With no mesh given, Actor is
// stored as null, which turns both this constructor and the destructor into no-ops.
FMeshShownAside::FMeshShownAside(AActor* InActor, UMesh* InMesh)
    : Actor(InMesh ? InActor : nullptr), Mesh(InMesh)
{
    if (!Actor)
        return;
    // All three are saved before the first change, since the destructor writes them back.
    OldDrawType = Actor->DrawType;
    OldMesh = Actor->Mesh;
    OldInstance = Actor->MeshInstance;
    Actor->DrawType = DT_Mesh;
    Actor->Mesh = Mesh;
    // One being destroyed gets the mesh's default instance, one that shows
    // the mesh itself its own: nothing to keep.
    if (Actor->bDeleteMe || IsOf(OldInstance, Actor, Mesh))
    {
        Shown = Mesh->MeshGetInstance(Actor);
        return;
    }
    // The mesh finds the kept instance in the actor's slot, or makes one there.
    const INT Kept = FindAside(Actor, Mesh);
    // The actor's own instance must leave the slot before the mesh is asked. MeshGetInstance would
    // see it as belonging to another mesh and drop it, and the destructor would then restore a
    // dead pointer.
    Actor->MeshInstance = Kept != INDEX_NONE ? GMeshInstancesAside(Kept).Instance : nullptr;
    Shown = Mesh->MeshGetInstance(Actor);
    // Tells the destructor that the slot holds an instance put there for this scope, to be kept or
    // dropped.
    bAside = 1;
}

FMeshShownAside::~FMeshShownAside()
{
    if (!Actor)
        return;
    // What was asked of the actor meanwhile may have replaced the kept
    // instance: one of this mesh is kept in its place, one of another
    // dropped.
    UMeshInstance* const Now = Actor->MeshInstance;
    // The slot is read again instead of trusting Shown, and only an instance of this actor and
    // mesh goes back on the list.
    if (bAside && IsOf(Now, Actor, Mesh))
        KeepAside(Actor, Mesh, Now);
    else if (bAside)
    {
        // The entry has to go as well: the instance it names is no longer the one in the slot.
        const INT Kept = FindAside(Actor, Mesh);
        if (Kept != INDEX_NONE)
            GMeshInstancesAside.Remove(Kept);
        if (Now)
            DropInstance(Now);
    }
    // Restored last, once the slot's temporary content has been dealt with. Scopes nested on one
    // actor must therefore end in reverse order, as local objects do.
    Actor->DrawType = OldDrawType;
    Actor->Mesh = OldMesh;
    Actor->MeshInstance = OldInstance;
}

// Drops the instances put aside for this actor and, on the way, forgets stale entries of others.
// Live entries of other actors stay.
void MeshReleaseInstancesAside(AActor* Actor)
{
    for (INT i = GMeshInstancesAside.Num() - 1; i >= 0; i--)
    {
        // A copy, not a reference, because the entry is still needed after its removal from the
        // array.
        const FInstanceAside Entry = GMeshInstancesAside(i);
        const UBOOL bLive = IsLive(Entry);
        if (bLive && Entry.Actor != Actor)
            continue;
        GMeshInstancesAside.Remove(i);
        // A stale entry is only forgotten. Its pointer may lead to freed memory or to an unrelated
        // object, so it must not be deleted.
        if (bLive)
            DropInstance(Entry.Instance);
    }
}

/*-----------------------------------------------------------------------------
    ULodMesh.
-----------------------------------------------------------------------------*/

UClass* ULodMesh::MeshGetInstanceClass()
{
    return ULodMeshInstance::StaticClass();
}

// The order of the fields is the file format. Fields that came or went with a version are guarded
// by it, and dropped ones are still read so that the archive stands at the right place for the
// next.
void ULodMesh::Serialize(FArchive& Ar)
{
    UMesh::Serialize(Ar);
    // Set before it is written, so that the version tests below choose the layout that the saved
    // number announces.
    if (Ar.IsSaving())
        InternalVersion = LODMESH_InternalVersion;
    Ar << InternalVersion << ModelVerts << Verts;
    if (InternalVersion < 2)
    {
        TArray<FMeshTri> Tris;      // read and dropped
        Ar << Tris;
    }
    // Read as plain object references; the cast changes the type for the archive, not the data.
    Ar << *(TArray<UObject*>*)&Materials << Scale << Origin << RotOrigin;
    if (InternalVersion < 2)
    {
        TArray<WORD> Dropped;
        Ar << Dropped;
    }
    Ar << FaceLevel << Faces << CollapseWedgeThus << Wedges << MeshMaterials;
    Ar << MeshScaleMax << LODHysteresis << LODStrength << LODMinVerts << LODMorph << LODZDisplace;
    // Older files carry no impostor data, and the members then keep the values they had.
    if (InternalVersion >= 3)
    {
        FImpostorProps& I = ImpostorProps;
        Ar << bImpostorPresent << *(UObject**)&I.Material << I.RelativeLocation << I.RelativeRotation << I.Scale3D;
        Ar << I.ImpColor << I.ImpSpaceMode << I.ImpDrawMode << I.ImpLightMode;
    }
    if (InternalVersion >= 4)
        Ar << SkinTesselationFactor;
    if (Ar.LicenseeVer() >= VER_FocalStored)
        Ar << m_fFOVModifier_FocaleMin << m_fFOVModifier_FocaleMax << m_fFOVModifier_ValueMin << m_fFOVModifier_ValueMax;
    // Versions 73 to 85 hold the four values but they are not used: version 80 reads them above
    // and replaces them here. Version 72 has none to read and gets the same defaults, while
    // version 90 keeps what the file says.
    if (Ar.IsLoading() && Ar.LicenseeVer() < VER_FocalKept)
    {
        m_fFOVModifier_FocaleMin = LODMESH_DefaultFocaleMin;
        m_fFOVModifier_FocaleMax = LODMESH_DefaultFocaleMax;
        m_fFOVModifier_ValueMin = LODMESH_DefaultValueMin;
        m_fFOVModifier_ValueMax = LODMESH_DefaultValueMax;
    }
}

void ULodMesh::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "LODMesh");
    UMesh::CountMem(Count);
    // Adds only what this class has beyond UMesh, whose own share is counted by the call above.
    Count.Add(sizeof(ULodMesh) - sizeof(UMesh));
    CountArray(Count, Verts);
    CountArray(Count, Materials);
    CountArray(Count, FaceLevel);
    CountArray(Count, Faces);
    CountArray(Count, CollapseWedgeThus);
    CountArray(Count, Wedges);
    CountArray(Count, MeshMaterials);
    Count.EndUObject(false);
}

// Builds the matrix from mesh space to the world. Factors apply from left to right: scale, the
// mesh's own rotation, the actor's rotation, then the move to its place.
FMatrix LodMeshToWorld(const AActor* Actor, const ULodMesh* Mesh, UBOOL bIgnoreMeshOffset, UBOOL bTakeOffOrigin)
{
    const FScaleMatrix Scale(Actor->DrawScale * Actor->DrawScale3D * Mesh->Scale);
    // This short form leaves out the mesh's rotation and the actor's PrePivot, and it returns
    // before bTakeOffOrigin is looked at, so that flag has no effect here.
    if (bIgnoreMeshOffset)
        return Scale * FRotationMatrix(Actor->Rotation) * FTranslationMatrix(Actor->Location);
    FMatrix M = Scale * FRotationMatrix(Mesh->RotOrigin) * FRotationMatrix(Actor->Rotation)
                * FTranslationMatrix(Actor->Location + Actor->PrePivot);
    // Equal to subtracting Origin from each vertex before the transform. With scale 2, no
    // rotation, the actor at X 100 and Origin at X 10, the translation becomes 80; a vertex at X
    // 10 then lands on 20 + 80 = 100, the actor's location.
    if (bTakeOffOrigin)
        for (INT i = 0; i < 3; i++)
            M.M[3][i] -= Mesh->Origin.X * M.M[0][i] + Mesh->Origin.Y * M.M[1][i] + Mesh->Origin.Z * M.M[2][i];
    return M;
}

/*-----------------------------------------------------------------------------
    Instances.
-----------------------------------------------------------------------------*/

// The primitive's questions go to the mesh; a plain instance keeps no mesh
// and answers as a bare primitive.
UBOOL UMeshInstance::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                                DWORD ExtraNodeFlags)
{
    UMesh* const Mesh = GetMesh();
    return Mesh ? Mesh->PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags)
                : UPrimitive::PointCheck(Result, Owner, Location, Extent, ExtraNodeFlags);
}

UBOOL UMeshInstance::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                               const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    UMesh* const Mesh = GetMesh();
    return Mesh ? Mesh->LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags)
                : UPrimitive::LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
}

FBox UMeshInstance::GetRenderBoundingBox(const AActor* Owner)
{
    UMesh* const Mesh = GetMesh();
    return Mesh ? Mesh->GetRenderBoundingBox(Owner) : UPrimitive::GetRenderBoundingBox(Owner);
}

FSphere UMeshInstance::GetRenderBoundingSphere(const AActor* Owner)
{
    UMesh* const Mesh = GetMesh();
    return Mesh ? Mesh->GetRenderBoundingSphere(Owner) : UPrimitive::GetRenderBoundingSphere(Owner);
}

FBox UMeshInstance::GetCollisionBoundingBox(const AActor* Owner) const
{
    const UMesh* const Mesh = GetMesh();
    return Mesh ? Mesh->GetCollisionBoundingBox(Owner) : UPrimitive::GetCollisionBoundingBox(Owner);
}

void UMeshInstance::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "LODMeshInstance");
    UPrimitive::CountMem(Count);
    Count.EndUObject(false);
}

// Walks the attachment points and keeps the nearest. If none qualifies, the result is NAME_None
// and the distance is not written, so a caller should set it beforehand or test the name.
FName UMeshInstance::GetClosestBoneAndDistance(FVector& _rLoc, FLOAT* _pfResultDist)
{
    // Also the limit of the search: a point at this distance or farther is not found.
    FLOAT Best = 99999.8984375f;
    FName Result = NAME_None;
    for (INT i = 0; i < GetAttachCount(); i++)
    {
        FName Name = NAME_None;
        FMatrix Matrix = FMatrix::Identity;
        // An index that yields no matrix is passed over, so Name and Matrix are used only when
        // filled in.
        if (!GetAttachIdx(i, Name, Matrix))
            continue;
        // The fourth row of the matrix is the position. _rLoc has to be in the same space as these
        // matrices for the distance to mean anything.
        const FLOAT Dist = (_rLoc - FVector(Matrix.M[3][0], Matrix.M[3][1], Matrix.M[3][2])).Size();
        // Strictly nearer, so of two points at equal distance the earlier index wins.
        if (Dist < Best)
        {
            Best = Dist;
            Result = Name;
            if (_pfResultDist)
                *_pfResultDist = Dist;
        }
    }
    return Result;
}

void ULodMeshInstance::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "LODMeshInstance");
    UMeshInstance::CountMem(Count);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    What the engine's animation code asks of an instance.
-----------------------------------------------------------------------------*/

UBOOL FMeshInstanceOpsOf::IsSkeletal() { return Instance->GetUSkeletalMeshInstance() != nullptr; }
// The forwards in this group make no checks of their own: Instance must be set, and channels,
// rates and names reach it as given.
UBOOL FMeshInstanceOpsOf::PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT Loop)
{
    return Instance->PlayAnim(Channel, Sequence, Rate, TweenTime, Loop);
}
UBOOL FMeshInstanceOpsOf::IsAnimating(INT Channel) { return Instance->IsAnimating(Channel); }
UBOOL FMeshInstanceOpsOf::IsLoopAnim(FName Sequence) { return Instance->IsLoopAnim(Sequence); }
UBOOL FMeshInstanceOpsOf::IsAnimTweening(INT Channel) { return Instance->IsAnimTweening(Channel); }
void FMeshInstanceOpsOf::StopAnimating() { Instance->StopAnimating(); }
void FMeshInstanceOpsOf::AnimStopLooping(INT Channel) { Instance->AnimStopLooping(Channel); }
void FMeshInstanceOpsOf::FreezeAnimAt(FLOAT Time, INT Channel) { Instance->FreezeAnimAt(Time, Channel); }
void FMeshInstanceOpsOf::SetAnimFrame(INT Channel, FLOAT Frame, INT UnitFlag)
{
    Instance->SetAnimFrame(Channel, Frame, UnitFlag);
}
// The instance returns a pointer to the sequence; callers here only learn whether there is one.
UBOOL FMeshInstanceOpsOf::GetAnimNamed(FName Sequence) { return Instance->GetAnimNamed(Sequence) != nullptr; }
UBOOL FMeshInstanceOpsOf::AnimIsInGroup(FName Sequence, FName Group)
{
    // The group test takes the sequence itself, not its name, so it is looked up first. An unknown
    // name answers 0 and the group test is not reached.
    void* const Seq = Instance->GetAnimNamed(Sequence);
    return Seq && Instance->AnimIsInGroup(Seq, Group);
}
FName FMeshInstanceOpsOf::GetActiveAnimSequence(INT Channel) { return Instance->GetActiveAnimSequence(Channel); }
FLOAT FMeshInstanceOpsOf::GetActiveAnimFrame(INT Channel) { return Instance->GetActiveAnimFrame(Channel); }
FLOAT FMeshInstanceOpsOf::GetActiveAnimRate(INT Channel) { return Instance->GetActiveAnimRate(Channel); }
FLOAT FMeshInstanceOpsOf::GetActiveAnimDuration(INT Channel) { return Instance->GetActiveAnimDuration(Channel); }
UBOOL FMeshInstanceOpsOf::IsAnimPastLastFrame(INT Channel) { return Instance->IsAnimPastLastFrame(Channel); }
void FMeshInstanceOpsOf::SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InRate, FLOAT OutRate, FName StartBone,
                                        UBOOL bGlobalPose)
{
    Instance->SetBlendParams(Channel, Alpha, InRate, OutRate, StartBone, bGlobalPose);
}
FName FMeshInstanceOpsOf::GetClosestBoneAndDistance(FVector Location, FLOAT& Distance)
{
    // Location came by value, so the instance's non-const reference binds to this local copy.
    // Distance keeps its old value when no bone is found.
    return Instance->GetClosestBoneAndDistance(Location, &Distance);
}
void FMeshInstanceOpsOf::SetBoneScale(INT Slot, FLOAT Scale, FName Bone) { Instance->SetBoneScale(Slot, Scale, Bone); }
void FMeshInstanceOpsOf::SetBoneLocation(FName Bone, FVector Translation, FLOAT Alpha)
{
    Instance->SetBoneLocation(Bone, Translation, Alpha);
}
void FMeshInstanceOpsOf::UpdateAnimation(FLOAT DeltaSeconds) { Instance->UpdateAnimation(DeltaSeconds); }
void FMeshInstanceOpsOf::SetMesh(UMesh* NewMesh) { Instance->SetMesh(NewMesh); }
void FMeshInstanceOpsOf::vCreateNewDynamicMeshBone(FName Bone)
{
    // Other kinds of instance have no such bones, and the request is ignored for them.
    if (USkeletalMeshInstance* const Skeletal = Instance->GetUSkeletalMeshInstance())
        Skeletal->vCreateNewDynamicMeshBone(Bone);
}
