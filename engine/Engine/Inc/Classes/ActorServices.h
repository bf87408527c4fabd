/*=============================================================================
    ActorServices.h: what actors keep for the renderer and the physics kit,
    and what the content natives list beside the content cache.

    FDynamicActor and FDynamicLight are the render records an actor makes
    on demand and rebuilds when its RenderRevision moves on; the renderer
    reads them and the level's lists of them. KParams is the rigid-body
    parameter record a loaded actor may be given.

    What actors ask of materials, meshes, emitters, pawns and sound sets is
    each subsystem's own classes and functions.
=============================================================================*/
#pragma once

#include "Actor.h"

class UMeshAnimation;
class USkeletalMesh;
class FLevelSceneNode;
class FDynamicActor;
class FDynamicLight;
class FRenderInterface;
struct FProjectorRenderInfo;

// The projectors that reach an actor this frame, a list on the scene memory.
struct FProjectorList
{
    FProjectorRenderInfo* Info;
    FProjectorList*       Next;
};

/*-----------------------------------------------------------------------------
    Render records.
-----------------------------------------------------------------------------*/

// Material draw flags.
enum EMaterialDrawFlags : DWORD
{
    MDF_Opaque = 0x01, MDF_Transparent = 0x02, MDF_Glow = 0x04, MDF_Refract = 0x20,
    // The glow pass's opaque and translucent stages, and the refraction pass.
    MDF_GlowOpaqueStage = 0x08, MDF_GlowTranslucentStage = 0x10, MDF_RefractPass = 0x40,
};


// The renderer's record of one actor: its transforms, its render bounds,
// the box that the leaves were found for, and its ambient light. Render
// draws it by its draw type, through the mesh instance, the static mesh,
// the emitter, the fluid surface, the soft body or the trail; bounds come
// from the actor's primitive, or its place when it has none.
class FDynamicActor
{
public:
    AActor* Actor;
    INT     Revision;
    FMatrix LocalToWorld;
    FMatrix WorldToLocal;
    FLOAT   Determinant;        // negative for a mirrored actor
    FBox    BoundingBox;
    FSphere BoundingSphere;
    FColor  AmbientColor;
    DWORD   VisibilityTag;
    FBox    PredictedBox;
    FVector AmbientVector;

    explicit FDynamicActor(AActor* InActor);
    // Transforms and world bounds where the actor stands now; the record
    // is current afterwards.
    void Update();
    // Lights: up to four, null-terminated. Projectors: a list, maybe empty.
    void Render(FLevelSceneNode* SceneNode, FDynamicLight** Lights, FProjectorList* Projectors,
                FRenderInterface* RI);
};

// The renderer's record of a light actor: its colour after its animation
// effect, its place, direction and reach. Update recomputes it from the actor.
class FDynamicLight
{
public:
    AActor* Actor;
    INT     Revision;
    FPlane  Color = FPlane(0.f, 0.f, 0.f, 0.f);         // red, green, blue in X, Y, Z
    FVector Position;
    FVector Direction = FVector(0.f, 0.f, 0.f);         // where a spot or directional light shines
    FLOAT   Radius;
    WORD    Dynamic = 0;        // the light moves or changes: drawn as a dynamic light
    WORD    Changed = 0;
    DWORD   ConsideredTag;      // the last influence scan that took this light
    BYTE    LightEffect;
    BYTE    LightCone = 0;
    BYTE    LightrAttenuationCurve;
    BYTE    bInfluenceShadowDir = 0;

    // Made from the actor at once.
    explicit FDynamicLight(AActor* InActor);
    void Update();
    // The light reaching a point with a normal; Curve is the attenuation curve (0-255).
    FLOAT SampleIntensity(const FVector& SamplePosition, const FVector& SampleNormal, BYTE Curve) const;
};

// The light's flag among LightGroup01_DefaultBSP ... LightGroup16 at a
// position (0 the first); 0 for a position outside them.
UBOOL LightGroupFlag(const AActor* Light, INT Group);

// The render bounds of an actor until its primitive gives them: the world
// box of its collision extent, and the sphere around that in its own frame.
FBox ActorExtentRenderBox(AActor* Actor);
FSphere ActorExtentRenderSphere(AActor* Actor);
// One of the light's LightingExcludeZones has the zone number.
UBOOL ExcludesZone(const AActor* Light, INT iZone);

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

    // Pushes the record into its kit actor, writing only what differs.
    void UpdateToNovodex();

    KParams() : eType(0) {}
    virtual ~KParams() {}
};

// A skeleton's record: which preset set its bodies take their sizes from
// and which preset rows get a body. A new one drives a kinematic skeleton
// (set 1, every row off); its maker switches on the rows it wants.
struct KSkeletonParams : KParams
{
    FName  SkelBone = NAME_None;
    TArray<FName> BoneLifters;
    INT    iSkelModel = 1;
    BYTE   bBoneUsed[15] = {};
    BYTE   bSkelFlags = 0;

    KSkeletonParams() { eType = eUseSkeletonKParam; }
    INT iGetSkelModel() const { return iSkelModel; }
    UBOOL bGetBoneIsUsed(INT Row) const { return Row >= 0 && Row < 15 && bBoneUsed[Row]; }
};

// A ragdoll's record: set 0, rows 0 to 10 on.
struct KRagdollParams : KSkeletonParams
{
    TArray<FName> RagdollBones;
    TArray<FVector> StickPoints;
    BYTE    bRagdollByte = 0;
    FLOAT   fRagdollFloats[2] = { 0.f, 0.f };
    FVector vRagdollVectors[2] = { FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f) };
    FLOAT   fRagdollFloat = 0.f;
    BYTE    bRagdollLastByte = 0;

    KRagdollParams()
    {
        eType = eRagdollKParam;
        iSkelModel = 0;
        for (INT Row = 0; Row <= 10; Row++)
            bBoneUsed[Row] = 1;
    }
};
// The names the physics glue knows these records by.
typedef KSkeletonParams KSkelParams;
typedef KRagdollParams KParamsRagdoll;

// A rigid body's state as script reads it: world position, orientation,
// linear velocity (units per second) and angular velocity (rotation units
// per second about each axis).
struct _FKRBVec
{
    FLOAT X, Y, Z;
};
struct _FKRigidBodyState
{
    _FKRBVec Position;
    FQuat    Quaternion;
    _FKRBVec LinVel;
    _FKRBVec AngVel;
};

// Set when the software renderer draws; nothing sets it on this console.
extern UBOOL GIsPixomatic;

// Script colour arithmetic: each channel times the factor, truncated toward
// zero, low 8 bits kept; the alpha is the colour's own.
FColor ScaleColor(const FColor& C, FLOAT Factor);

// The name Dir places after MapName in Names, wrapping once; the first name
// when MapName is not listed, empty when nothing is.
FString StepMapName(const TArray<FString>& Names, const FString& MapName, INT Dir);

// The Num-th file still in the download cache (entries of moved-out files do
// not count): its GUID and published name, or 0 and both empty.
UBOOL FindCacheEntry(INT Num, FString& Guid, FString& Filename);

// The screen-deformation texture's parameter block the actor natives hand
// the render device with PES_ScreenDeformTexture (a count and a reference).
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

// The kit's procedural bones of A's skeletal mesh moved on by DeltaTime (the
// pose assembly asks for it; the rigid-body glue answers).
void vUpdateProcBonesOnActor(AActor* A, FLOAT DeltaTime);
