/*=============================================================================
    ActorServices.h: what actors keep for the renderer and the physics kit,
    and what they ask of materials, meshes and emitters.

    FDynamicActor and FDynamicLight are the render records an actor makes
    on demand and rebuilds when its RenderRevision moves on; the renderer
    reads them and the level's lists of them. KParams is the rigid-body
    parameter record a loaded actor may be given.

    Materials, static and skeletal meshes, mesh instances and emitters are
    reached through GActorServices until their classes land: the defaults
    answer as an empty world would (no slots, no dummies, no bones, base
    material flags), and the subsystems or tests install their own.
=============================================================================*/
#pragma once

#include "Actor.h"

class UMeshAnimation;
class USkeletalMesh;

/*-----------------------------------------------------------------------------
    Render records.
-----------------------------------------------------------------------------*/

// Material draw flags.
enum EMaterialDrawFlags : DWORD
{
    MDF_Opaque = 0x01, MDF_Transparent = 0x02, MDF_Glow = 0x04, MDF_Refract = 0x20,
};

// Material type bits.
enum EMaterialTypeBits : DWORD
{
    MT_Modifier = 0x01, MT_ColorModifier = 0x08,
};

// The renderer's record of one actor: its bounds, the box that the
// leaves were found for, and its ambient light.
class FDynamicActor
{
public:
    AActor* Actor;
    INT     Revision;
    FBox    BoundingBox;
    FSphere BoundingSphere;
    FColor  AmbientColor;
    FBox    PredictedBox;
    FVector AmbientVector;

    explicit FDynamicActor(AActor* InActor);
    // The bounds of the actor's primitive where it stands now; the record
    // is current afterwards.
    void Update();
};

// The renderer's record of a light actor.
class FDynamicLight
{
public:
    AActor* Actor;
    INT     Revision;
    FVector Position;
    FLOAT   Radius;
    DWORD   ConsideredTag;      // the last influence scan that took this light
    BYTE    LightrAttenuationCurve;
    BYTE    LightEffect;

    explicit FDynamicLight(AActor* InActor);
    void Update();
};

// The colour of a hue, saturation and brightness (0-255 each) as red,
// green and blue from 0 to 1; W is 0.
FPlane FGetHSV(BYTE H, BYTE S, BYTE V);

/*-----------------------------------------------------------------------------
    Rigid-body parameters.
-----------------------------------------------------------------------------*/

// The basic rigid-body record; the skeleton and ragdoll kinds extend it.
struct KParams
{
    INT     eType;              // eKParamsType
    void*   NovodexData = nullptr;
    FLOAT   KScale = 1.f;
    FVector KScale3D = FVector(1.f, 1.f, 1.f);
    UBOOL   bContactingLevel = 0;
    FVector ContactRegionCenter = FVector(0.f, 0.f, 0.f);
    FVector ContactRegionNormal = FVector(0.f, 0.f, 0.f);
    FLOAT   ContactRegionRadius = 0.f;
    FLOAT   ContactRegionNormalForce = 0.f;
    INT     KTriList = 0;
    FVector KLastVel = FVector(0.f, 0.f, 0.f);
    FVector KAcceleration = FVector(0.f, 0.f, 0.f);
    FLOAT   KImpactThreshold = 800.f;
    UBOOL   bKStayUpright = 0;
    UBOOL   bKAllowRotate = 1;
    FLOAT   KLinearDamping = 0.2f;
    FLOAT   KAngularDamping = 0.2f;
    FLOAT   KMass = 100.f;
    FVector KCOMOffset = FVector(0.f, 0.f, 0.f);
    FLOAT   KInertiaTensor[6] = { 0.f, 0.f, 0.f, 0.f, 0.f, 0.f };
    FLOAT   KVelDropBelowThreshold = 1000000.f;
    FLOAT   KMaxAngularSpeed = 100000.f;
    FLOAT   KSleepLinearSpeed = 15.f;
    FLOAT   KSleepAngularSpeed = 100.f;
    FLOAT   KTimeAsleep = -1.f;

    KParams() : eType(0) {}
    virtual ~KParams() {}
};

struct KSkeletonParams : KParams
{
    FName  SkelBone = NAME_None;
    TArray<FName> BoneLifters;
};

struct KRagdollParams : KSkeletonParams
{
    TArray<FName> RagdollBones;
    TArray<FVector> StickPoints;
};

/*-----------------------------------------------------------------------------
    Mesh instances: what the animation natives call. The instance of an
    actor's mesh answers for every mesh kind; the skeletal-only operations
    are called only when IsSkeletal says so.
-----------------------------------------------------------------------------*/

enum { MESH_MaxWorldSpacers = 256 };

class FMeshInstanceOps
{
public:
    virtual ~FMeshInstanceOps() {}
    virtual UBOOL IsSkeletal() { return 0; }

    // Every mesh kind.
    virtual UBOOL PlayAnim(INT Channel, FName Sequence, FLOAT Rate, FLOAT TweenTime, INT Loop) { return 0; }
    virtual UBOOL IsAnimating(INT Channel) { return 0; }
    virtual UBOOL IsLoopAnim(FName Sequence) { return 0; }
    virtual UBOOL IsAnimTweening(INT Channel) { return 0; }
    virtual void StopAnimating() {}
    virtual void AnimStopLooping(INT Channel) {}
    virtual void FreezeAnimAt(FLOAT Time, INT Channel) {}
    virtual void SetAnimFrame(INT Channel, FLOAT Frame, INT UnitFlag) {}
    virtual UBOOL GetAnimNamed(FName Sequence) { return 0; }
    virtual UBOOL AnimIsInGroup(FName Sequence, FName Group) { return 0; }
    virtual FName GetActiveAnimSequence(INT Channel) { return NAME_None; }
    virtual FLOAT GetActiveAnimFrame(INT Channel) { return 0.f; }
    virtual FLOAT GetActiveAnimRate(INT Channel) { return 0.f; }
    virtual void SetBlendParams(INT Channel, FLOAT Alpha, FLOAT InRate, FLOAT OutRate, FName StartBone, UBOOL bGlobalPose) {}
    virtual void ForceBoneRefresh() {}
    virtual FName GetClosestBoneAndDistance(FVector Location, FLOAT& Distance) { return NAME_None; }
    virtual void SetBoneScale(INT Slot, FLOAT Scale, FName Bone) {}
    virtual void SetBoneLocation(FName Bone, FVector Translation, FLOAT Alpha) {}
    virtual void SetBoneRotation(FName Bone, FRotator Turn, INT Space, FLOAT Alpha) {}
    virtual void UpdateAnimation(FLOAT DeltaSeconds) {}

    // Skeletal instances only.
    virtual UBOOL IsAnimMarkedAsLoopAnim(INT Channel) { return 0; }
    virtual FLOAT GetActiveAnimFramePercentage(INT Channel) { return 0.f; }
    virtual void StopAnimating(UBOOL bClearAllButBase) {}
    virtual void SetAnimRate(INT Channel, FLOAT Rate) {}
    virtual void BlendToAlpha(INT Channel, FLOAT TargetAlpha, FLOAT TimeInterval) {}
    virtual void EnableChannelNotify(INT Channel, INT Switch) {}
    virtual INT LastNotifyStage() { return 0; }
    virtual void SetMesh(UMesh* NewMesh) {}
    virtual FCoords GetCoordsBoneOrTag(FName Bone, UBOOL bWorld) { return GMath.UnitCoords; }
    virtual FVector GetLocationBoneOrTag(FName Bone) { return FVector(0.f, 0.f, 0.f); }
    virtual FRotator GetRotationBoneOrTag(FName Bone) { return FRotator(0, 0, 0); }
    virtual FName GetClosestBoneOrTag(FVector Location, FVector Ray, FName BiasBone, FLOAT BiasDist, BYTE SearchType)
    {
        return NAME_None;
    }
    virtual FVector GetRootMotionLocation() { return FVector(0.f, 0.f, 0.f); }
    virtual FRotator GetRootMotionRotation() { return FRotator(0, 0, 0); }
    virtual INT NumWorldSpacers() { return 0; }
    virtual UBOOL bSetBoneDirectionForGivenArray(FName Bone, FRotator Turn, FVector Translation, FLOAT Alpha, INT Space)
    {
        return 0;
    }
    virtual void vCreateNewDynamicMeshBone(FName Bone) {}
    virtual void vActivatePrecomputedHierarchiesBonesSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType) {}
    virtual void vActivatePrecomputedHierarchiesBonesAutoSmoothing(UBOOL bOn, FLOAT Duration, INT TimerType) {}
    // The instance keeps the position pointers while external control is on.
    virtual void vSetExternalBonesControllers(INT Count, const FName* Bones, FVector** Positions, UBOOL bWorld) {}
    virtual void SetExternalControl(UBOOL bOn) {}
    // Links an animation set to the instance for the mesh.
    virtual void SetSkelAnim(UMeshAnimation* Anim, USkeletalMesh* Mesh) {}
};

/*-----------------------------------------------------------------------------
    What actors ask of materials, meshes and emitters.
-----------------------------------------------------------------------------*/

class FActorServices
{
public:
    virtual ~FActorServices() {}

    // Materials: refreshes and answers the draw flags (the base material: opaque).
    virtual DWORD UpdateDrawFlags(UMaterial* Material) { return MDF_Opaque; }
    // The material of an empty slot (the material class default's DefaultMaterial).
    virtual UMaterial* DefaultMaterial() { return nullptr; }
    virtual DWORD MaterialType(UMaterial* Material) { return 0; }
    // A modifier's next link; a colour modifier's colour; a material's display list.
    virtual UMaterial* ModifierMaterial(UMaterial* Material) { return nullptr; }
    virtual FColor* ModifierColor(UMaterial* Material) { return nullptr; }
    virtual void* DisplayList(UMaterial* Material) { return nullptr; }

    // Static meshes: material slots, dummies, collision bits, the instance's lights.
    virtual INT NumMaterials(UStaticMesh* Mesh) { return 0; }
    virtual UMaterial* SlotMaterial(UStaticMesh* Mesh, INT Slot) { return nullptr; }
    virtual UBOOL DummyPosition(UStaticMesh* Mesh, FName Dummy, FVector& Position) { return 0; }
    virtual DWORD CollisionParameters(UStaticMesh* Mesh) { return 0; }
    // All three block settings (characters, detection, physics kit) are 2: the mesh blocks nothing.
    virtual UBOOL BlocksNothing(UStaticMesh* Mesh) { return 0; }
    // Some polygon of the actor's brush has no material.
    virtual UBOOL BrushHasNullMaterial(AActor* Actor) { return 0; }
    virtual void StaticMeshLightNames(AActor* Actor, TArray<FString>& Names) {}
    virtual void SetStaticMeshAttachmentLocation(AActor* Owner, AActor* Attached) {}

    // Sound sets find a behaviour by its number, then up their father chain; sounds know their length.
    virtual INT PlayBehavior(USoundSet* Set, AActor* Target, INT Ident, FLOAT Fade, BYTE FadeType) { return 0; }
    virtual INT PlayBehaviorOnPosition(USoundSet* Set, FVector Position, INT Ident, FLOAT Fade, BYTE FadeType)
    {
        return 0;
    }
    virtual INT PlayBehaviorOnWiimote(USoundSet* Set, INT Ident, INT Remote) { return 0; }
    virtual INT StopBehavior(USoundSet* Set, INT Ident, FLOAT Fade, BYTE FadeType) { return 0; }
    virtual FLOAT SoundDuration(USound* Sound) { return 0.f; }

    // Pawns and controllers until the pawn subsystem lands: a pawn's current
    // weapon, controller, firing switch and local control; a controller's
    // fire (0) and reload (1) buttons; a level's local player controllers
    // with their view target, pawn and shooting direction; a pawn's eyes.
    virtual AActor* PawnWeapon(APawn* Pawn) { return nullptr; }
    virtual AController* PawnController(APawn* Pawn) { return nullptr; }
    virtual UBOOL NoWeaponFiring(APawn* Pawn) { return 0; }
    virtual UBOOL IsLocallyControlled(APawn* Pawn) { return 0; }
    virtual BYTE ControllerButton(AController* Controller, INT Button) { return 0; }
    virtual void LocalPlayerControllers(ULevel* Level, TArray<APlayerController*>& Controllers) {}
    virtual AActor* ViewTarget(APlayerController* Controller) { return nullptr; }
    virtual APawn* ControllerPawn(APlayerController* Controller) { return nullptr; }
    virtual FVector ShootOrientation(APlayerController* Controller) { return FVector(0.f, 0.f, 0.f); }
    virtual FLOAT EyeHeight(APawn* Pawn) { return 0.f; }
    virtual FVector WalkBob(APawn* Pawn) { return FVector(0.f, 0.f, 0.f); }

    // Emitters and trails: 0 when the actor is not one; else 1 and F gets
    // the flags its emitters contribute (bit 2 and 4 only).
    virtual UBOOL EmitterDrawFlags(AActor* Actor, DWORD& F) { return 0; }
    virtual UBOOL IsEmitter(AActor* Actor) { return 0; }
    virtual UMaterial* TrailMaterial(AActor* Actor) { return nullptr; }

    // The render bounds of the actor's primitive until the primitives land:
    // the world box of its collision extent, and the sphere around it in
    // the actor's own frame.
    virtual FBox RenderBoundingBox(AActor* Actor);
    virtual FSphere RenderBoundingSphere(AActor* Actor);

    // Meshes and their instances (MeshGetInstance creates or refreshes the
    // actor's instance; null while no mesh subsystem makes one).
    virtual FMeshInstanceOps* MeshGetInstance(AActor* Actor) { return nullptr; }
    virtual UBOOL IsSkeletalMesh(UMesh* Mesh) { return 0; }
    // The instance's answers by default.
    virtual UBOOL IsAnimating(AActor* Actor, INT Channel);
    virtual void UpdateAnimation(AActor* Actor, FLOAT DeltaSeconds);
    // Evaluates a skeletal instance's pose now; 0 when the instance is not skeletal.
    virtual UBOOL ForceGetFrame(AActor* Actor) { return 0; }
    virtual void SetSkeletalAttachmentLocation(AActor* Owner, AActor* Attached) {}
    virtual FCoords GetBoneCoords(AActor* Actor, INT Bone) { return GMath.UnitCoords; }
    virtual FMatrix MeshToWorld(AActor* Actor);
    virtual void StartLipSync(AActor* Actor) {}
    virtual void StopLipSync(AActor* Actor) {}
    virtual void SetPlayingLipSync(AActor* Actor, bool bPlaying) {}
    virtual void SetLipSyncTarget(AActor* Actor, ELipSync_MouthType Mouth, INT Intensity) {}
    virtual void SetLipSyncMood(AActor* Actor, ELipSync_Mood Mood, FName Name) {}
};

extern FActorServices* GActorServices;

// Set when the software renderer draws; nothing sets it on this console.
extern UBOOL GIsPixomatic;

// Script colour arithmetic: each channel times the factor, truncated toward
// zero, low 8 bits kept; the alpha is the colour's own.
FColor ScaleColor(const FColor& C, FLOAT Factor);

/*-----------------------------------------------------------------------------
    Content cache records: what the content natives read before the object
    registry and the file system. Unset: the cache answers nothing.
-----------------------------------------------------------------------------*/

struct FMapRecord
{
    FString Acronym, MapName, TextName, FriendlyName, Author, Description;
    INT     PlayerCountMin = 0, PlayerCountMax = 0;
    FString ScreenshotRef, ExtraInfo;
    INT     RecordIndex = 0;
};

class FContentCache
{
public:
    virtual ~FContentCache() {}
    // The map records in record order.
    virtual void GetMapRecords(TArray<FMapRecord>& Records) {}
    // The Index-th class of MetaClass (with its description when asked); 0 when the cache has no answer.
    virtual UBOOL CacheInt(FString* Result, FString* Description, const FString& MetaClass, INT Index) { return 0; }
    // Every class of MetaClass; 0 when the cache has no answer.
    virtual UBOOL CacheInt(TArray<FString>* Results, TArray<FString>* Descriptions, const FString& MetaClass)
    {
        return 0;
    }
};
extern FContentCache* GContentCache;

// The name Dir places after MapName in Names, wrapping once; the first name
// when MapName is not listed, empty when nothing is.
FString StepMapName(const TArray<FString>& Names, const FString& MapName, INT Dir);

// The Num-th file still in the download cache (entries of moved-out files do
// not count): its GUID and published name, or 0 and both empty.
UBOOL FindCacheEntry(INT Num, FString& Guid, FString& Filename);

// Post-effect states the actor natives set on the render device, and the
// screen-deformation texture's parameter block (a count and a reference).
enum EActorPostEffects
{
    PES_Sharpen = 13, PES_RadialBlur = 14, PES_GaussianBlur = 16, PES_ScreenDeformTexture = 17,
    PES_ScreenDeformScale = 18, PES_ScreenDeformScroll = 19, PES_ScreenDeformRotation = 20, PES_ScreenDeform = 21,
};
struct FScreenDeformTextureParams
{
    INT      NbLayer;
    UObject* RefractTexture;
};

// The renderer's projection distances.
enum : INT { NEAR_CLIPPING_PLANE = 10, FAR_CLIPPING_PLANE = 65536 };

// Where a point must lie to land, under field of view DstFocal, where it
// lands under SrcFocal, seen from the same camera (fields of view in degrees).
FVector ComputePointForNewFocal(const FVector& Point, FLOAT SrcFocal, FLOAT DstFocal, const FVector& CamLocation,
                                const FRotator& CamRotation);
