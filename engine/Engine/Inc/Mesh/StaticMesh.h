/*=============================================================================
    StaticMesh.h: the static mesh asset, the lighting of a placed mesh and
    the actor that places one.

    A static mesh is rigid geometry: sections over one vertex stream, its
    colours, texture sets and indices, a material entry per section, the
    collision data (an optional collision model, the two collision trees
    and their source triangles), the start parameters of a rigid body made
    from it, named attachment points ("dummies") and one word of collision
    rules saying, per kind of collider, whether the mesh blocks it with
    its visible triangles, its simplified collision or not at all.
=============================================================================*/
#pragma once

#include "Primitive.h"
#include "StaticMeshLayouts.h"
#include "kDOPCollision.h"

class MemoryWriteBuffer;
class UKMeshProps;

// The static mesh actor adds no script fields.
#define FIELDS_AStaticMeshActor(F)
class UModel;

/*-----------------------------------------------------------------------------
    Materials, colours and rigid-body parameters.
-----------------------------------------------------------------------------*/

// The flags word holds five one-bit booleans in declaration order, first in
// the lowest bit: the bits the reflected bools of the word take when linked.
struct FStaticMeshMaterial
{
    enum : DWORD
    {
        EnableCollision    = 1u << 0,
        EnableProjector    = 1u << 1,
        SpherifyNormals    = 1u << 2,
        OldEnableCollision = 1u << 3,     // the value the mesh was last built with
        OldSpherifyNormals = 1u << 4,
    };

    UMaterial* Material = nullptr;
    DWORD      Flags = 0;

    UBOOL Has(DWORD Mask) const { return (Flags & Mask) != 0; }
    void Put(DWORD Mask, UBOOL bOn) { Flags = bOn ? (Flags | Mask) : (Flags & ~Mask); }
};

// The per-vertex colours of a static mesh: the device reads them as the specular colour.
class FStaticMeshColorStream : public FRawColorStream
{
public:
    INT GetComponents(FVertexComponent* Components) override;
};

struct FStaticMeshKActorsParams
{
    FVector KCOMOffset = FVector(0.f, 0.f, 0.f);
    FLOAT   KMass = 100.f;
    FLOAT   KLinearDamping = 0.2f;
    FLOAT   KAngularDamping = 0.2f;
    // Two booleans in a row share one word, as their reflected bools do.
    DWORD   bKStayUpright : 1 = 0;
    DWORD   bKStayUprightAllowRotate : 1 = 0;
};

/*-----------------------------------------------------------------------------
    UStaticMesh.
-----------------------------------------------------------------------------*/

class UStaticMesh : public UPrimitive
{
    DECLARE_CLASS(UStaticMesh, UPrimitive, 0x2040, Engine)
    DECLARE_CONFIG_NAME("System")

public:
    // The members that script sees come first, in the order linking places
    // them from the end of the parent; the native ones follow.
    alignas(8) BYTE                      NativeFieldsStart_[0];
    TArrayNoInit<FStaticMeshMaterial>    Materials;
    INT                                  SortTransparentFaces = 0;
    FStaticMeshKActorsParams             KParamsInStaticMesh;
    INT                                  UseVertexColor = 0;
    TArrayNoInit<UMaterial*>             ColMaterials;
    TArrayNoInit<UMaterial*>             PrimitiveMaterials;

    TArray<FStaticMeshSection>           Sections;
    FStaticMeshVertexStream              VertexStream;
    FStaticMeshColorStream               ColorStream;
    TArray<FStaticMeshUVStream>          UVStreams;
    FRawIndexBuffer                      IndexBuffer;
    UModel*                              CollisionModel = nullptr;
    TArray<FStaticMeshVertex>            CollisionVertices;
    TLazyArray<FStaticMeshTriangle>      RawCollisionTriangles;
    FkDOPTree                            SimplifiedCollisionkDOPTree;
    FkDOPTree                            kDOPTree;
    MemoryWriteBuffer*                   pNovodexTriList = nullptr;     // owned
    INT                                  UseSimpleLineCollision = 0;
    INT                                  UseSimpleBoxCollision = 1;
    INT                                  UseSimpleKarmaCollision = 1;
    TLazyArray<FStaticMeshTriangle>      RawTriangles;
    INT                                  InternalVersion = 0;
    TArray<FLOAT>                        MaxSmoothingAngles;
    DWORD                                Day : 5 = 0;
    DWORD                                Month : 4 = 0;
    DWORD                                Year : 3 = 0;
    DWORD                                DisplayListComputed : 3 = 0;
    DWORD                                Reserved = 0;                  // carried through unchanged
    UKMeshProps*                         KPhysicsProps = nullptr;
    TArray<DWORD>                        KCollisionGeom;                // counted, never saved
    TMap<FName, FVector>                 DummiesCoords;
    CollFlagBitField                     CollisionParameters;

    enum { STATICMESH_SavedVersion = 11 };

    UStaticMesh() {}
    void StaticConstructor();

    void Serialize(FArchive& Ar) override;
    void PostLoad() override;
    void Destroy() override;
    void CountMem(FCountMem& Count) override;
    void PostEditChange() override;
    void Rename(const char* NewName = nullptr, UObject* NewOuter = nullptr) override;
    FBox GetRenderBoundingBox(const AActor* Owner) override { return BoundingBox; }
    FSphere GetRenderBoundingSphere(const AActor* Owner) override { return BoundingSphere; }
    void Illuminate(AActor* Owner, UBOOL bDynamic) override {}
    // Collision by the collision trees (StaticMeshCollision.cpp).
    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override;
    FBox GetCollisionBoundingBox(const AActor* Owner) const override;
    UBOOL UseCylinderCollision(const AActor* Owner) override;
    FVector GetEncroachExtent(AActor* Owner) override;
    FVector GetEncroachCenter(AActor* Owner) override;
    virtual void DestroyDL() {}
    virtual void CheckForErrors() {}

    // Brings the collision rules in line with the collision data the mesh has.
    void CheckAndUpdateCollisionFlags();
    // Moves Attached to its dummy on Actor (its AttachmentDummy names it);
    // 0 without moving when the mesh has no such dummy.
    UBOOL SetAttachmentLocation(AActor* Actor, AActor* Attached);

private:
    void SerializeDummies(FArchive& Ar);
    void SerializeCookedList(FArchive& Ar);
};

// What the rest of the engine reads of a static mesh; null or an object of
// another class answers as a mesh without slots, dummies or collision bits.
INT StaticMeshNumMaterials(UStaticMesh* Mesh);
UMaterial* StaticMeshSlotMaterial(UStaticMesh* Mesh, INT Slot);
UBOOL StaticMeshDummyPosition(UStaticMesh* Mesh, FName Dummy, FVector& Position);
// A null mesh answers with every field clear.
CollFlagBitField StaticMeshCollisionParameters(UStaticMesh* Mesh);
// All three block settings (characters, detection, physics kit) are 2: the mesh blocks nothing.
UBOOL StaticMeshBlocksNothing(UStaticMesh* Mesh);
// The names of the lights of the actor's static-mesh instance.
void StaticMeshLightNames(AActor* Actor, TArray<FString>& Names);
// Places an attachment at its dummy on the owner's static mesh; 0 when the dummy does not exist.
UBOOL SetDummyAttachmentLocation(AActor* Owner, AActor* Attachment);

// Readies a loaded mesh for the GPU: its raw triangles, of no use once its
// display lists can be made from the streams, give their memory back.
void PreCacheGCNStaticMesh(UStaticMesh* Mesh);

/*-----------------------------------------------------------------------------
    The lighting of one placed mesh, and the actor that places a mesh.
-----------------------------------------------------------------------------*/

class FLightingStream : public FVertexStream
{
public:
    TArray<FLightingVertex> Data;
    QWORD                   CacheId = MakeCacheID(CID_RenderVertices);
    INT                     Revision = 0;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override  { return Revision; }
    INT GetStride() override    { return sizeof(FLightingVertex); }
    INT GetSize() override      { return Data.Num() * (INT)sizeof(FLightingVertex); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};

class UStaticMeshInstance : public UObject
{
    DECLARE_CLASS(UStaticMeshInstance, UObject, 0, Engine)
    DECLARE_CONFIG_NAME("System")

public:
    TArray<FStaticMeshLightInfo> Lights;
    FLightingStream              LightingStream;

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Count) override;
};

class AStaticMeshActor : public ENGINE_SUPER(AStaticMeshActor)
{
    DECLARE_ENGINE_CLASS(AStaticMeshActor)
    void CountMem(FCountMem& Count) override;
    void UpdateActorCollisionFlags() override;
};

// Cooks the mesh's collision for the physics kit into its pNovodexTriList,
// after the rule its BlockNovodex field gives; a mesh that already has a
// list, or has nothing to cook, keeps what it has.
void KCreateStaticMeshTrilist(UStaticMesh* Mesh);

// Hands each section's display list of the mesh back to the render device,
// when the mesh goes.
void DestroyStaticMeshDisplayLists(UStaticMesh* Mesh);
