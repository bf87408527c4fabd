/*=============================================================================
    MeshClasses.h: the mesh base classes and their instances.

    A mesh is an asset shared by every actor that shows it; what belongs to
    one actor lives in the mesh instance the mesh hands out on request
    (MeshGetInstance), one per actor, replaced when the actor shows another
    mesh. ULodMesh adds the data of meshes with levels of detail. The base
    instance answers every animation question with "nothing": no
    sequences, no bones, no attachment points.
=============================================================================*/
#pragma once

#include "AnimationLayouts.h"
#include "MeshLayouts.h"
#include "MeshInstanceOps.h"
#include "Primitive.h"

class UMeshInstance;
class USkeletalMesh;
class USkeletalMeshInstance;
class UAnimNotify;
class FDynamicActor;
class FLevelSceneNode;
class FDynamicLight;
struct FProjectorRenderInfo;
class FRenderInterface;
template<class T> struct TList;

// Object flags of an instance the mesh makes: public, transient, standalone.
enum { MESH_InstanceObjectFlags = 0x84004 };

/*-----------------------------------------------------------------------------
    Meshes.
-----------------------------------------------------------------------------*/

class UMesh : public UPrimitive
{
    DECLARE_CLASS(UMesh, UPrimitive, 0, Engine)

public:
    UMeshInstance* DefMeshInstance = nullptr;   // the shared instance, made on first request

    UMesh() {}
    void Serialize(FArchive& Ar) override;

    // The class of this mesh's instances (null: UMeshInstance).
    virtual UClass* MeshGetInstanceClass() { return nullptr; }
    // The actor's instance of this mesh, made or replaced as needed; the
    // default instance without an actor or for one being destroyed.
    virtual UMeshInstance* MeshGetInstance(const AActor* InActor);
    virtual USkeletalMesh* GetUSkeletalMesh() { return nullptr; }
};

// Whether a mesh is a skeletal one (null is not).
inline UBOOL IsSkeletalMesh(UMesh* Mesh)
{
    return Mesh && Mesh->GetUSkeletalMesh();
}

struct FImpostorProps
{
    UMaterial* Material = nullptr;
    FVector    Scale3D = FVector(0.f, 0.f, 0.f);
    FRotator   RelativeRotation = FRotator(0, 0, 0);
    FVector    RelativeLocation = FVector(0.f, 0.f, 0.f);
    FColor     ImpColor = FColor(0, 0, 0, 0);
    INT        ImpSpaceMode = 0, ImpDrawMode = 0, ImpLightMode = 0;
};

// The layout version a mesh is written with.
enum { LODMESH_InternalVersion = 4 };

// The focal correction of level of detail a file older than licensee 86 gets.
extern const FLOAT LODMESH_DefaultFocaleMin, LODMESH_DefaultFocaleMax, LODMESH_DefaultValueMin,
    LODMESH_DefaultValueMax;

class ULodMesh : public UMesh
{
    DECLARE_CLASS(ULodMesh, UMesh, 0x40, Engine)

public:
    INT                   InternalVersion = 0;
    INT                   ModelVerts = 0;
    TArray<FMeshVert>     Verts;
    TArray<UMaterial*>    Materials;
    FVector               Scale = FVector(0.f, 0.f, 0.f);
    FVector               Origin = FVector(0.f, 0.f, 0.f);
    FRotator              RotOrigin = FRotator(0, 0, 0);
    TArray<WORD>         FaceLevel;
    TArray<FMeshFace>     Faces;
    TArray<WORD>         CollapseWedgeThus;
    TArray<FMeshWedge>    Wedges;
    TArray<FMeshMaterial> MeshMaterials;
    FLOAT                 MeshScaleMax = 0.f;
    FLOAT                 LODStrength = 0.f;
    INT                   LODMinVerts = 0;
    FLOAT                 LODMorph = 0.f;
    FLOAT                 LODZDisplace = 0.f;
    FLOAT                 LODHysteresis = 0.f;
    FLOAT                 m_fFOVModifier_FocaleMin = 0.f;
    FLOAT                 m_fFOVModifier_FocaleMax = 0.f;
    FLOAT                 m_fFOVModifier_ValueMin = 0.f;
    FLOAT                 m_fFOVModifier_ValueMax = 0.f;
    INT                   bImpostorPresent = 0;
    FImpostorProps        ImpostorProps;
    FLOAT                 SkinTesselationFactor = 0.f;
    DWORD                 Reserved = 0;     // kept with the skeletal mesh's data; read by nothing here

    ULodMesh() {}
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;

    UClass* MeshGetInstanceClass() override;
    virtual INT MemFootprint(INT) { return 0; }
};

// The transform from a level-of-detail mesh to the world for an actor
// showing it: the actor's and the mesh's scales, the mesh's RotOrigin, the
// actor's rotation, then its place. With bIgnoreMeshOffset only the scales,
// the actor's rotation and its place; otherwise the place moves by
// PrePivot and, with bTakeOffOrigin, the mesh's Origin is taken off in
// mesh space.
FMatrix LodMeshToWorld(const AActor* Actor, const ULodMesh* Mesh, UBOOL bIgnoreMeshOffset, UBOOL bTakeOffOrigin);

/*-----------------------------------------------------------------------------
    Mesh instances.
-----------------------------------------------------------------------------*/

// What the engine's animation code asks of an actor's mesh instance
// (MeshInstanceOps): the instance's own answers.
class FMeshInstanceOpsOf : public FMeshInstanceOps
{
public:
    UMeshInstance* Instance = nullptr;

    UBOOL IsSkeletal() override;
    UBOOL PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT Loop) override;
    UBOOL IsAnimating(INT Channel) override;
    UBOOL IsLoopAnim(FName Sequence) override;
    UBOOL IsAnimTweening(INT Channel) override;
    void StopAnimating() override;
    void AnimStopLooping(INT Channel) override;
    void FreezeAnimAt(FLOAT Time, INT Channel) override;
    void SetAnimFrame(INT Channel, FLOAT Frame, INT UnitFlag) override;
    UBOOL GetAnimNamed(FName Sequence) override;
    UBOOL AnimIsInGroup(FName Sequence, FName Group) override;
    FName GetActiveAnimSequence(INT Channel) override;
    FLOAT GetActiveAnimFrame(INT Channel) override;
    FLOAT GetActiveAnimRate(INT Channel) override;
    FLOAT GetActiveAnimDuration(INT Channel) override;
    UBOOL IsAnimPastLastFrame(INT Channel) override;
    void SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InRate, FLOAT OutRate, FName StartBone, UBOOL bGlobalPose) override;
    FName GetClosestBoneAndDistance(FVector Location, FLOAT& Distance) override;
    void SetBoneScale(INT Slot, FLOAT Scale, FName Bone) override;
    void SetBoneLocation(FName Bone, FVector Translation, FLOAT Alpha) override;
    void UpdateAnimation(FLOAT DeltaSeconds) override;
    void SetMesh(UMesh* NewMesh) override;
    void vCreateNewDynamicMeshBone(FName Bone) override;

    // Skeletal instances only (the others keep the defaults' answers).
    UBOOL IsAnimMarkedAsLoopAnim(INT Channel) override;
    FLOAT GetActiveAnimFramePercentage(INT Channel) override;
    void StopAnimating(UBOOL bClearAllButBase) override;
    void SetAnimRate(INT Channel, FLOAT Rate) override;
    void BlendToAlpha(INT Channel, FLOAT TargetAlpha, FLOAT TimeInterval) override;
    void EnableChannelNotify(INT Channel, INT Switch) override;
    INT LastNotifyStage() override;
    INT NumChannels() override;
    void vClearChannel(INT Channel) override;
    UBOOL ActiveAnimJustLooped(INT Channel) override;
    void SynchronizeChannel(INT Channel, INT Master) override;
    void vActivatePrecomputedHierarchiesBonesSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType) override;
    void vActivatePrecomputedHierarchiesBonesAutoSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType) override;
    void SetSkelAnim(UMeshAnimation* Anim, USkeletalMesh* Mesh) override;
    void ForceBoneRefresh() override;
    FCoords GetCoordsBoneOrTag(FName Bone, UBOOL bForce) override;
    FVector GetLocationBoneOrTag(FName Bone) override;
    FRotator GetRotationBoneOrTag(FName Bone) override;
    FName GetClosestBoneOrTag(FVector Location, FVector Ray, FName BiasBone, FLOAT BiasDist, BYTE SearchType) override;
    INT NumWorldSpacers() override;
    UBOOL bSetBoneDirectionForGivenArray(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space) override;
    void EmptyWorldSpacers() override;
    INT NumDirectors() override;
    UBOOL bSetDirector(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space) override;
    void SetForceRefpose(UBOOL bOn) override;
    FVector GetRootMotionLocation() override;
    FRotator GetRootMotionRotation() override;
    UBOOL LockRootMotion(INT Mode) override;
    FVector GetRootMotionLocationDelta() override;
    FRotator GetRootMotionRotationDelta() override;
    UBOOL ReadRootMotionScale(FVector& Scale, UBOOL bForce) override;
    UBOOL bGetRootMotionSpan(FName Sequence, FVector* DeltaPos, FQuat* DeltaRot) override;
    void vSetExternalBonesControllers(INT Count, const FName* Bones, FVector** Positions, UBOOL bWorld) override;
    void SetExternalControl(UBOOL bOn) override;
    void SetFemale(UBOOL bFemale) override;
};

class UMeshInstance : public UPrimitive
{
    DECLARE_CLASS(UMeshInstance, UPrimitive, 0, Engine)

public:
    FMeshInstanceOpsOf Ops;     // refers back to this instance

    UMeshInstance() { Ops.Instance = this; }
    void CountMem(FCountMem& Count) override;

    // What the animation code is answered through: this instance's Ops.
    virtual FMeshInstanceOps& InstanceOps() { return Ops; }

    // The primitive's questions go to the mesh.
    UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override;
    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;
    FBox GetCollisionBoundingBox(const AActor* Owner) const override;

    virtual USkeletalMeshInstance* GetUSkeletalMeshInstance() { return nullptr; }
    virtual AActor* GetActor() const { return nullptr; }
    virtual void SetActor(AActor*) {}
    virtual UMesh* GetMesh() const { return nullptr; }
    virtual void SetMesh(UMesh*) {}
    virtual void SetStatus(INT) {}
    virtual INT GetStatus() const { return 0; }

    // Animation: a plain instance has none.
    virtual UBOOL UpdateAnimation(FLOAT DeltaSeconds) { return 0; }
    virtual UBOOL PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT bLooping) { return 0; }
    virtual UBOOL IsLoopAnim(FName) { return 0; }
    virtual INT GetAnimCount() { return 0; }
    virtual void* GetAnimIndexed(INT) { return nullptr; }
    virtual void* GetAnimNamed(FName) { return nullptr; }
    virtual FName AnimGetName(void*) { return NAME_None; }
    virtual FName AnimGetGroup(void*) { return NAME_None; }
    virtual UBOOL AnimIsInGroup(void*, FName) { return 0; }
    virtual FLOAT AnimGetFrameCount(void*) { return 0.f; }
    virtual FLOAT AnimGetRate(void*) { return 15.f; }
    virtual INT AnimGetNotifyCount(void*) { return 0; }
    virtual FLOAT AnimGetNotifyTime(void*, INT) { return 0.f; }
    virtual const TCHAR* AnimGetNotifyText(void*, INT) { return ""; }
    virtual UAnimNotify* AnimGetNotifyObject(void*, INT) { return nullptr; }
    virtual UBOOL IsAnimating(INT Channel) { return 0; }
    virtual UBOOL StopAnimating() { return 0; }
    virtual UBOOL FreezeAnimAt(FLOAT, INT) { return 0; }
    virtual UBOOL IsAnimTweening(INT) { return 0; }
    virtual UBOOL IsAnimLooping(INT) { return 0; }
    virtual UBOOL IsAnimPastLastFrame(INT) { return 0; }
    virtual UBOOL AnimStopLooping(INT) { return 0; }
    virtual FName GetActiveAnimSequence(INT) { return NAME_None; }
    virtual FLOAT GetActiveAnimRate(INT) { return 0.f; }
    virtual FLOAT GetActiveAnimFrame(INT) { return 0.f; }
    virtual FLOAT GetActiveAnimDuration(INT) { return 0.f; }
    virtual UBOOL SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InTime, FLOAT OutTime, FName Bone, INT bGlobalPose)
    {
        return 1;
    }
    virtual INT GetAttachCount() { return 0; }
    virtual UBOOL GetAttachIdx(INT, FName&, FMatrix&) { return 0; }
    virtual UBOOL CheckAnimFinished(INT) { return 1; }
    virtual UBOOL SetBoneLocation(FName, FVector, FLOAT) { return 0; }
    virtual UBOOL SetBoneRotation(FName, FRotator, INT, FLOAT) { return 0; }
    virtual UBOOL SetBoneScale(INT, FLOAT, FName) { return 0; }
    virtual INT MatchRefBone(FName) { return INDEX_NONE; }
    virtual void DrawVolume(AActor*, FRenderInterface*, FVector) {}
    virtual UBOOL InitSkeletalPhysics() { return 0; }
    virtual UBOOL TickSkeletalPhysics(FLOAT) { return 0; }
    virtual void SetAnimFrame(INT Channel, FLOAT Frame, INT bFrameUnits) {}
    virtual UBOOL AnimForcePose(FName, FLOAT Frame, FLOAT Delta, INT Channel) { return 0; }
    virtual UMaterial* GetMaterial(INT Index, AActor*) { return nullptr; }
    virtual FMatrix MeshToWorld() { return FMatrix::Identity; }
    virtual void Render(FDynamicActor*, FLevelSceneNode*, FDynamicLight**, TList<FProjectorRenderInfo*>*,
                        FRenderInterface*)
    {
    }
    virtual void SetScale(FVector) {}
    virtual void MeshBuildBounds() {}

    // The attachment point nearest to a location; the distance is written
    // only when one is nearer than about 100,000 units.
    FName GetClosestBoneAndDistance(FVector& _rLoc, FLOAT* _pfResultDist);
};

// The answers of the actor's mesh instance, made or refreshed for the
// actor's mesh; null for an actor without a mesh.
FMeshInstanceOps* MeshInstanceOps(AActor* Actor);

// An actor that shows, for a while, a mesh besides its own (an emitter
// animating and posing its particle mesh for its owner). An actor holds one
// instance, and a request for another mesh would replace it; so the actor
// keeps its instances of such meshes aside, one per mesh, and for the life
// of this object shows Mesh through the one kept for it (made by the mesh on
// first use): whatever asks the actor's instance meanwhile gets that one.
// An actor whose own instance is of Mesh shows it through that one.
// The actor's own draw type, mesh and instance come back afterwards; what
// was kept aside goes with the actor's own instance (CleanupSubObjects).
class FMeshShownAside
{
public:
    FMeshShownAside(AActor* InActor, UMesh* Mesh);
    ~FMeshShownAside();
    FMeshShownAside(const FMeshShownAside&) = delete;
    FMeshShownAside& operator=(const FMeshShownAside&) = delete;

    // The actor's instance of Mesh; null without an actor or a mesh.
    UMeshInstance* Instance() const { return Shown; }

private:
    AActor*        Actor;
    UMesh*         Mesh;
    BYTE           OldDrawType = 0;
    UMesh*         OldMesh = nullptr;
    UMeshInstance* OldInstance = nullptr;
    UMeshInstance* Shown = nullptr;
    UBOOL          bAside = 0;      // Shown sits in the actor's slot, kept aside
};

// Deletes the instances kept aside for the actor (FMeshShownAside).
void MeshReleaseInstancesAside(AActor* Actor);

class ULodMeshInstance : public UMeshInstance
{
    DECLARE_CLASS(ULodMeshInstance, UMeshInstance, 0x8, Engine)

public:
    ULodMesh* OurMesh = nullptr;
    AActor*   OurActor = nullptr;
    INT       StatusFlags = 0;      // bit 0: in use, kept when its actor gets another instance
    QWORD     LastGTicks = 0;
    FLOAT     LastAnimFrame = 0.f;
    INT       bForceWireframe = 0, bForceBackfaceCulling = 0, bForceRawOffset = 0, bIgnoreMeshOffset = 0;

    ULodMeshInstance() {}
    void CountMem(FCountMem& Count) override;

    AActor* GetActor() const override { return OurActor; }
    void SetActor(AActor* InActor) override { OurActor = InActor; }
    UMesh* GetMesh() const override { return OurMesh; }
    void SetMesh(UMesh* InMesh) override { OurMesh = (ULodMesh*)InMesh; }
    INT GetStatus() const override { return StatusFlags; }
    void SetStatus(INT InStatus) override { StatusFlags = InStatus; }
    UMaterial* GetMaterial(INT Index, AActor*) override { return nullptr; }
    virtual void GetMeshVerts(AActor*, FVector* Verts, INT Size, INT& Count) {}
};
