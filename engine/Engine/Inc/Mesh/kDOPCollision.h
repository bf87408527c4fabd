/*=============================================================================
    kDOPCollision.h: lines, swept boxes and boxes at a point against a
    static mesh's collision tree, and the static mesh's choice of tree.

    Every query runs in the mesh's local space through a check record that
    holds the owner's transforms, the query in local terms, the tree and
    its vertices, and the caller's result, updated in place. The materials
    a hit reports come from the owner's skins or the mesh's material slots
    (or its collision materials), handed to the record by the mesh.
=============================================================================*/
#pragma once

#include "Level.h"
#include "StaticMeshLayouts.h"

// The axes of every bounding volume: X, Y and Z.
extern const FVector PlaneNormals[3];

struct FStaticMeshMaterial;

// The materials of one mesh that a hit triangle may report, by slot: the
// mesh's own material entries, or a plain list (its collision materials).
struct FkDOPMaterials
{
    const TArray<UMaterial*>*          Slots = nullptr;
    const TArray<FStaticMeshMaterial>* MeshSlots = nullptr;     // read before Slots when given
    UBOOL                              bUseCollisionMaterial = 0;

    // The material of slot Index, or of the first slot past the end; null without one.
    UMaterial* Slot(INT Index) const;
};

class FkDOPLineCollisionCheck
{
public:
    FCheckResult&                    Result;
    AActor*                          Owner;
    const FVector&                   Start;
    const FVector&                   End;
    FMatrix                          LocalToWorld, LocalToWorldTA, WorldToLocal;
    FLOAT                            Determinant;
    FVector                          LocalStart, LocalEnd, LocalDir, LocalOneOverDir;
    FVector                          LocalHitNormal = FVector(0.f, 0.f, 0.f);
    const FkDOPTree&                 kDOPTree;
    const TArray<FkDOPNode>&         Nodes;
    const TArray<FkDOPCollisionTriangle>& CollisionTriangles;
    const TArray<FStaticMeshVertex>& Triangles;          // the corners' vertices
    FkDOPMaterials                   Materials;

    // Without an owner the mesh stands untransformed at the origin.
    FkDOPLineCollisionCheck(FCheckResult& InResult, AActor* InOwner, const FkDOPTree& InTree,
                            const TArray<FStaticMeshVertex>& InVertices, const FkDOPMaterials& InMaterials,
                            const FVector& InStart, const FVector& InEnd);

    // The material to report for a triangle of this slot.
    UMaterial* GetSkin(INT MaterialIndex) const;
    // A corner of a triangle.
    const FVector& Corner(WORD Index) const { return Triangles(Index).Position; }
};

class FkDOPBoxCollisionCheck : public FkDOPLineCollisionCheck
{
public:
    const FVector& Extent;
    FVector        LocalExtent, LocalBoxX, LocalBoxY, LocalBoxZ;
    UBOOL          bUseHack = 0;      // a triangle already overlapped the box at the start

    FkDOPBoxCollisionCheck(FCheckResult& InResult, AActor* InOwner, const FkDOPTree& InTree,
                           const TArray<FStaticMeshVertex>& InVertices, const FkDOPMaterials& InMaterials,
                           const FVector& InStart, const FVector& InEnd, const FVector& InExtent);
};

class FkDOPPointCollisionCheck : public FkDOPBoxCollisionCheck
{
public:
    FLOAT   BestDistance = 100000.f;
    FVector LocalHitLocation = FVector(0.f, 0.f, 0.f);

    FkDOPPointCollisionCheck(FCheckResult& InResult, AActor* InOwner, const FkDOPTree& InTree,
                             const TArray<FStaticMeshVertex>& InVertices, const FkDOPMaterials& InMaterials,
                             const FVector& InLocation, const FVector& InExtent);
};

// Where a segment (Start + Dir x t, t in [0, 1]) enters a box: 0 when it
// starts inside; the entry point must lie within 0.1 of the box.
UBOOL LineEntersBox(const FBox& Box, const FVector& Start, const FVector& Dir, const FVector& OneOverDir,
                    FLOAT& HitTime);

// How far (a fraction of a segment Dist long) a hit on a mesh or volume is
// pulled back: 0.1 of the segment, at least 0.1 and at most MaxUnits units.
inline FLOAT HitPullBack(FLOAT Dist, FLOAT MaxUnits)
{
    if (Dist <= 0.f)
        return 0.f;
    return 0.1f < 0.1f / Dist ? 0.1f / Dist : 0.1f >= MaxUnits / Dist ? MaxUnits / Dist : 0.1f;
}

// The swept-box test of one triangle: 0 no hit, 1 hit (HitTime and
// HitNormal written), 2 the box overlaps the triangle at the start.
INT FindSeparatingAxis(const FVector& V0, const FVector& V1, const FVector& V2, const FVector& Start,
                       const FVector& End, const FVector& BoxExtent, const FVector& BoxX, const FVector& BoxY,
                       const FVector& BoxZ, FLOAT& HitTime, FVector& HitNormal);

/*-----------------------------------------------------------------------------
    The static mesh's collision.

    CollisionParameters is one 32-bit word: five two-bit block fields at
    its bottom (each a CollisionWith; 3 blocks nothing, as 2 does) under
    twelve pierce flags (bits 10 to 21) that say which weapon classes pass
    through the mesh.
-----------------------------------------------------------------------------*/

// How one kind of collider is blocked.
enum CollisionWith
{
    COL_WITH_Visual         = 0,    // by the visible triangles
    COL_WITH_CollisionModel = 1,    // by the simplified collision geometry
    COL_WITH_Nothing        = 2,    // not at all
};

// The weapon classes, each naming the pierce flag that lets it through.
enum EWeaponPierceProperty : BYTE
{
    WEAPONPP_LightGun    = 0,
    WEAPONPP_HeavyGun    = 1,
    WEAPONPP_Submachine  = 2,
    WEAPONPP_Shotgun     = 3,
    WEAPONPP_Assault     = 4,
    WEAPONPP_Sniper      = 5,
    WEAPONPP_LightThrow  = 6,
    WEAPONPP_HeavyThrow  = 7,
    WEAPONPP_LightExotic = 8,
    WEAPONPP_HeavyExotic = 9,
    WEAPONPP_Rocket      = 10,
    WEAPONPP_Grenade     = 11,
};

// The word is stored whole (l_number); the fields are read through bytes.
union CollFlagBitField
{
    enum : DWORD { STATICMESH_DefaultCollision = 0x115 };

    DWORD l_number = STATICMESH_DefaultCollision;
    // This compiler fills a word's bit fields from its least significant bit,
    // so the lowest field comes first (the layout test checks every field).
    struct
    {
        DWORD BlockChar : 2;
        DWORD BlockDetect : 2;
        DWORD BlockNovodex : 2;
        DWORD Block2DWeapon : 2;
        DWORD Block3DWeapon : 2;
        DWORD LightGunPierce : 1;
        DWORD HeavyGunPierce : 1;
        DWORD PMPierce : 1;
        DWORD PompePierce : 1;
        DWORD AssaultPierce : 1;
        DWORD SniperPierce : 1;
        DWORD LightThrowPierce : 1;
        DWORD HeavyThrowPierce : 1;
        DWORD LightExoticPierce : 1;
        DWORD HeavyExoticPierce : 1;
        DWORD RocketPierce : 1;
        DWORD GrenadePierce : 1;
        DWORD dummy : 10;
    } bytes;
};

static_assert(sizeof(CollFlagBitField) == 4, "the collision rules are stored as one DWORD");

// Whether the weapon class passes through; a value outside the classes never does.
UBOOL CanWeaponPierce(CollFlagBitField Rules, BYTE WeaponPierceProperty);

// Trace flags the static mesh reads.
enum
{
    TRACE_DetailedStaticMesh = 0x100,
    TRACE_DetectBlock        = 0x10000,
    TRACE_2DWeaponBlock      = 0x80000,
    TRACE_3DWeaponBlock      = 0x100000,
};

// Which source answers a static mesh's line check: a block value (0
// detailed, 1 simplified, 2 or 3 nothing), or -1 for the owner's cylinder.
INT StaticMeshLineSource(CollFlagBitField CollisionParameters, UBOOL bOwnerUsesCylinder, DWORD TraceFlags,
                         const FVector& Extent);

// A static mesh's line check against one tree, in world terms: the swept
// box retried once from 5 units back when it started touching a triangle,
// the hit pulled back by 0.1 of the segment (at least 0.1, at most 4 units).
// Result.Primitive is left to the mesh. 0 on a hit, 1 on a miss.
UBOOL kDOPMeshLineCheck(FCheckResult& Result, AActor* Owner, const FkDOPTree& Tree,
                        const TArray<FStaticMeshVertex>& Vertices, const FkDOPMaterials& Materials,
                        const FVector& End, const FVector& Start, const FVector& Extent);

// A static mesh's point check against one tree: the box pushed out along
// the normal of least penetration. 0 on a hit, 1 on a miss.
UBOOL kDOPMeshPointCheck(FCheckResult& Result, AActor* Owner, const FkDOPTree& Tree,
                         const TArray<FStaticMeshVertex>& Vertices, const FkDOPMaterials& Materials,
                         const FVector& Location, const FVector& Extent);
