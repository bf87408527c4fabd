/*=============================================================================
    PhysicsRagdoll.h: skeletons in the rigid-body kit.

    A skeletal-mesh actor's bones become kit capsules, one for each of up
    to eleven bones named in a preset table: as a ragdoll (dynamic bodies
    tied by joints, the actor following the kit) or as a kinematic
    skeleton (bodies following the animation) that carries cloth: mesh
    vertices turned into small kit bodies hanging from the bone bodies and
    written back into the mesh after every step. Running ragdolls are
    limited in number and age. Procedural "p_" bones swing about their
    parents like damped pendulums during pose assembly.
=============================================================================*/
#pragma once

#include "PhysicsKit.h"
#include "SkeletalMeshClasses.h"

/*-----------------------------------------------------------------------------
    Running ragdolls.
-----------------------------------------------------------------------------*/

// One running ragdoll: its actor, its age in seconds and where it started.
struct cl_ActiveRagdolls
{
    AActor*            RagdollActor;
    FLOAT              fLifeTime;
    FVector            vMovement;
    cl_ActiveRagdolls* Next;
    bool               bCameToRest = false;     // its rest is on the log
};

// Newest first.
extern cl_ActiveRagdolls* g_pActiveRagdolls;
extern INT g_NbActiveRagdolls;
// The total mass of a ragdoll in kilograms (85 at start).
extern FLOAT g_fRagdollTotalMass;
// How many ragdolls run at once in a level whose information actor does
// not declare MaxRagdolls.
extern INT GDefaultMaxRagdolls;

// The level's MaxRagdolls, or GDefaultMaxRagdolls.
INT LevelMaxRagdolls(ULevel* Level);
// Enters a new ragdoll, first stopping the oldest when the level's limit is reached.
cl_ActiveRagdolls* StoreNewRagdoll(AActor* Actor);
// Ages the actor's ragdoll: true when it was stopped (too old or too far).
bool bRagdollDestroyedWhenNeeded(AActor* Actor, FLOAT DeltaSeconds);
// The actor's ragdoll ends: its pose freezes and its node goes.
void SuppressActiveRagdollFromList(AActor* Actor);
// Frees every node (level tear-down).
void FreeActiveRagdolls();
// The actor follows its root body and its bones their bodies.
void UpdateRagdollFromNovodex(ULevel* Level, AActor* Actor, NxActor* nxAct);
// The bone bodies follow the animated pose.
void UpdateNovodexSkeleton(AActor* Actor);

/*-----------------------------------------------------------------------------
    Ragdoll construction.
-----------------------------------------------------------------------------*/

// One preset row: a bone name suffix, its capsule (kit lengths), its share
// of the total mass in percent, its parent row and joint to it (0
// spherical, 1 revolute, -1 none) and the joint's two angles (radians).
struct stRagPreset
{
    const char* cBoneName;
    FLOAT       fHeight;
    FLOAT       fRadius;
    FLOAT       fMass;
    INT         iParent;
    INT         iJointType;
    FLOAT       fAngle1;
    FLOAT       fAngle2;
};

enum { RAGDOLL_PRESET_BONES = 11 };
// Two sets of eleven rows, picked by the record's iGetSkelModel().
extern const stRagPreset D_Ragdolls_Skeletal_Presets[2 * RAGDOLL_PRESET_BONES];

// The preset row whose name ends the lower-case bone name, or -1.
INT KGetRagdollBoneFromName(const char* BoneName);
// Builds the instance's bone bodies: a ragdoll, or a kinematic skeleton with cloth.
void KInitSkeletonNovodex(USkeletalMeshInstance* Inst, bool bRagdoll);

/*-----------------------------------------------------------------------------
    Clothes.
-----------------------------------------------------------------------------*/

// One cloth vertex: its kit body, its vertex in LOD 0, its rest position,
// -1 when locked to its bone or else a stiffness in 127ths, and the bone
// it hangs from with that bone's coordinates (relative to the actor) when
// the cloth was made.
struct stNovoClothesPoint
{
    NxActor*    pActorForClothes;
    INT         iVertexIndexForClothes;
    FVector     vSkinningInitForClothes;
    SBYTE       cInertiaForClothes;
    BYTE        BoneIndex;
    FCoords     BoneInitCoords;
};

enum { MAX_CLOTHES_POINTS = 250 };
extern stNovoClothesPoint g_ClothesPoints[MAX_CLOTHES_POINTS];
extern INT g_NbPointsOnClothes;
// The one instance whose mesh carries cloth, or null.
extern USkeletalMeshInstance* g_MeshInstanceForClothes;

// The cloth byte of a vertex's second texture coordinate entry.
inline BYTE ClothByte(DWORD UVW2) { return (BYTE)(UVW2 & 0xFF); }
// A free point's stiffness for a cloth byte of 200 to 255.
INT ClothStiffness(BYTE Cloth);

void vInitClothesOnActorWithItsSkeleton(AActor* A);
void InitNovodexClothes(USkeletalMeshInstance* Inst);
void vInitNovodexClothesCreationPart();
void UpdateClothesFromNovodex();
void TermNovodexClothes();
void ComputeSoftBodyCoordFromSkinning(USkeletalMeshInstance* Inst, FSkinPoint* P, FLOAT& X, FLOAT& Y, FLOAT& Z,
                                      stNovoClothesPoint* Point);
INT GetClosestBoneIndexForClothes(NxVec3 Position);
INT iGetPointOnClothes(INT Vertex);

/*-----------------------------------------------------------------------------
    Procedural bones.
-----------------------------------------------------------------------------*/

void vInitProcBonesOnActor(AActor* A);
void vUpdateAProcBone(AActor* A, skm_ProcBone* PB, FLOAT DeltaTime);
