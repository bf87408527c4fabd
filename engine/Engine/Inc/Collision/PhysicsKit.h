/*=============================================================================
    PhysicsKit.h: the engine's connection to the rigid-body kit.

    One globals block (KNovodexData, null while no kit runs) holds the SDK
    and what belongs to the level's scene; a level other than "Entry" gets
    the one scene, stepped once per level tick: push the engine's view of
    the bodies it drives, simulate, pull the kit's result into the bodies
    it drives. Kit lengths are engine lengths × 0.01.
    What the rest of the engine calls is in PhysicsKitEntry.h.
=============================================================================*/
#pragma once

#include "BspLayouts.h"
#include "MaterialClasses.h"
#include "StaticMesh.h"
#include "StaticMeshLayouts.h"
#include "PhysicsShapes.h"
#include "PhysicsKitEntry.h"
#include "physics/NxPhysics.h"

struct _FKSimParams
{
    FLOAT SkinWidth, SleepLinVelSquared, SleepAngVelSquared, BounceTreshold, DynFrictScaling, StaFrictScaling,
        MaxAngularVelocity, ContinuousCD;
};

struct NovodexGlobals
{
    NxPhysicsSDK*            PhysicsSDK;
    _FKSimParams             SimParams;
    TArray<NxTriangleMesh*>  TriangleMeshes;
    TArray<NxConvexMesh*>    ConvexMeshes;
    TArray<NxActor*>         Actors;
    INT                      DebugDrawOpt;
};

struct NovodexMaterialsParams
{
    FLOAT fStatFriction, fDynFriction, fRestitution;
};

enum { NOVODEX_NUM_MATERIALS = 20 };

extern NovodexGlobals* KNovodexData;
extern const NovodexMaterialsParams g_st_NovodexMat[NOVODEX_NUM_MATERIALS];
// Kit actors whose release waits for the next tick.
extern TArray<NxActor*> a_NxActorsToDestroy;

// The kit allocator: every kit allocation goes through the engine allocator.
class PHY_cl_NovodexAllocator : public NxUserAllocator
{
public:
    void* mallocDEBUG(size_t Size, const char* FileName, int Line) override;
    void* malloc(size_t Size) override;
    void* realloc(void* Memory, size_t Size) override;
    void free(void* Memory) override;
};

// Turns the kit's contacts into contact regions and Bump / KImpact events.
class PHY_cl_NovodexContactReport : public NxUserContactReport
{
public:
    void onContactNotify(NxContactPair& Pair, NxU32 Events) override;
};

// The scene, or null without kit or scene.
NxScene* NovodexScene();

void InitNovodexMaterials();

// The kit material of a surface material: its physics byte, kept to the 20 kit materials.
NxU16 NovodexMaterialIndex(UMaterial* Material);

// Cooked triangle meshes. The BSP's polygons (each node's own, then those
// of its front, back and coplanar nodes) go through the model's polygon
// list, emptied again, into triangle fans; a static mesh's collision tree
// gives each triangle its own three corners, reversed. Each list is cooked
// into a new stream at *Out, unless *Out is already set. Arrays come from
// the engine allocator ("Novodex cooking"); a failed allocation is reported
// and gives no list.
INT Novodex_bspNodeToFPoly(UModel* Model, INT iNode, FPoly* EdPoly);
void Novodex_MakeEdPolys(UModel* Model, INT iNode);
bool bCreateTrianglesListFromPolys(UModel* Model, INT& NumVerts, INT& NumTriangles, NxU32** Indices, FLOAT** Points,
                                   NxU16** Materials);
void KCreateTrilist(UModel* Model, MemoryWriteBuffer** Out);
// Mesh (may be null) gives each triangle its kit material through its slot.
// A tree naming a corner outside Vertices gives no list at all: cooking what
// is left would give the kit a surface with holes in it.
bool bCreateTrianglesListFromkDOPTree(FkDOPTree& Tree, UStaticMesh* Mesh, TArray<FStaticMeshVertex>& Vertices,
                                      INT* NumVerts, INT* NumTriangles, NxU32** Indices, FLOAT** Points,
                                      NxU16** Materials);
void KCreateTrilist(FkDOPTree* Tree, UStaticMesh* Mesh, TArray<FStaticMeshVertex>& Vertices, MemoryWriteBuffer** Out);
NxActor* KCreateShapeFromTrilist(MemoryWriteBuffer* Cooked, ULevel* Level);
NxActor* KCreateShapeFromStaticMeshTrilist(UStaticMesh* Mesh);

// Kit actors of engine actors.
NxActor* KAggregateShape(FKAggregateGeom* uGeom, const TArray<UMaterial*>* Materials, bool bDynamic, FLOAT fScale);
void KRescaleNovodexActor(NxActor* Act, FLOAT fScale);
// Gives every shape of an actor with a small shape (or any actor when
// forced) a continuous-collision skeleton: a box of the shape's half size,
// halved for a moving body; a fixed body's shapes take dynamic-dynamic
// continuous collision instead.
void InitCCDOnNxActor(NxActor* act, bool bIsDynamic, bool bForceCCD);
void ReleaseNxActor(NxActor& nxAct, bool bDestroyNow);

void KInitActorCollisionNovodex(AActor* Actor, int block, int Physics);
void KInitActorDynamicsNovodex(AActor* Actor);
NxActor* KCreateActorShape(AActor* Actor);
NxActor* KCreateActorShapeFromStaticMesh(AActor* Actor, UStaticMesh* Mesh);
// The last actor whose ragdoll was started: only compared, never followed.
extern AActor* GLastRagDollActor;
// The kit pose of an actor: its axes without scale, its place in kit units.
NxMat34 NovodexPoseOf(AActor* Actor);
// A joint between the two kit actors, unless one already links them (either
// way round): then null. With bAnchor the joint sits where Actor1 stands.
NxJoint* CreateJointIfDoesNotExist(NxJointDesc& jdesc, NxActor* Actor1, NxActor* Actor2, bool bAnchor);
void UpdateNovodexActorFromActor(NxActor* nxAct, AActor* Actor, FLOAT DeltaSeconds);
void UpdateActorFromNovodexActor(ULevel* Level, AActor* Actor, NxActor* nxAct, FLOAT DeltaTime);
FRotator GetRotatorFromMatrix(const NxMat33& M);

// The level's own physics settings (gravity along Z in engine units, kit
// time scale, frozen kinematics).
struct FLevelPhysicsSettings
{
    FLOAT DefaultGravity = -950.f;
    FLOAT KTimeScale = 1.f;
    UBOOL bFreezeKinem = 0;
};
FLevelPhysicsSettings LevelPhysicsSettings(ULevel* Level);

// The kit's streams over engine memory. A cooked triangle list is a write
// stream: bytes appended to one block of the engine's allocator, which grows
// to what is needed plus 4096 bytes, so a cooking pass of small values
// reallocates about once per 4 KiB; multi-byte values are stored in the
// console's big-endian order; it reads nothing. A read buffer reads a byte
// range and fails (zeros, readOk false) past its end.
class MemoryWriteBuffer final : public NxStream
{
public:
    NxU32 currentSize = 0;      // bytes written
    NxU32 maxSize = 0;          // bytes allocated
    NxU8* data = nullptr;       // null until the first write
    // How many appends made it (blocks and single values): reading checks this.
    INT Appends = 0;

    MemoryWriteBuffer() {}
    ~MemoryWriteBuffer() override;
    MemoryWriteBuffer(const MemoryWriteBuffer&) = delete;
    MemoryWriteBuffer& operator=(const MemoryWriteBuffer&) = delete;

    NxU8 readByte() const override { return 0; }
    NxU16 readWord() const override { return 0; }
    NxU32 readDword() const override { return 0; }
    NxF32 readFloat() const override { return 0.f; }
    NxF64 readDouble() const override { return 0.0; }
    void readBuffer(void*, NxU32) const override {}
    // A block the allocator cannot grow to is dropped, and not counted.
    NxStream& storeBuffer(const void* Buffer, NxU32 Size) override;
    NxStream& storeByte(NxU8 Value) override { return storeBuffer(&Value, 1); }
    NxStream& storeWord(NxU16 Value) override;
    NxStream& storeDword(NxU32 Value) override;
    NxStream& storeFloat(NxF32 Value) override;
    NxStream& storeDouble(NxF64 Value) override;
};

// A read cursor over cooked bytes, bounded by their length: the bytes come
// from a package, so a read past their end fails rather than run on.
class MemoryReadBuffer final : public NxStream
{
public:
    MemoryReadBuffer(const BYTE* InData, INT InLength) : Data(InData), Length(InLength) {}
    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    NxF32 readFloat() const override;
    NxF64 readDouble() const override;
    void readBuffer(void* Out, NxU32 Size) const override;
    NxStream& storeByte(NxU8) override { return *this; }
    NxStream& storeWord(NxU16) override { return *this; }
    NxStream& storeDword(NxU32) override { return *this; }
    NxStream& storeFloat(NxF32) override { return *this; }
    NxStream& storeDouble(NxF64) override { return *this; }
    NxStream& storeBuffer(const void*, NxU32) override { return *this; }
    bool readOk() const override { return Ok; }

private:
    bool Take(void* Out, INT Size) const;
    const BYTE* Data;
    INT Length;
    mutable INT At = 0;
    mutable bool Ok = true;
};


// A ragdoll's total mass in kilograms, 85 at start; the console's RAG
// command changes it.
extern FLOAT g_fRagdollTotalMass;

// The kit's debug drawing: 0 off, 1 fixed geometry, 2 moving bodies, 3 both.
void NovodexSetRenderDebug(char t);

// Turns the kit's debug output (kit units) into the engine's temporary
// spheres and lines; the level's tick hands it the scene's output while
// drawing is on.
class PHY_clNovodexDebugRenderer
{
public:
    virtual ~PHY_clNovodexDebugRenderer() {}
    virtual void renderData(const NxDebugRenderable& Data) const;
};
extern PHY_clNovodexDebugRenderer NovodexDebugRenderer;
