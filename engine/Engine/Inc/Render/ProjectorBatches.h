/*=============================================================================
    ProjectorBatches.h: the frame's projector batches and the pieces of
    projected geometry they draw.

    Projections found while a view is drawn (a BSP node's fixed ones, the
    moving projectors clipped to a node, a static mesh's fixed ones) are
    not drawn where they are found: each is wrapped in a primitive and
    appended to the batch that shares its projected material, base
    material, blending and flags, so that a batch draws in one call.
    Batches, their chunks of primitive pointers, the list links, the
    primitives and copies of dynamic vertices all live on GSceneMem for one
    view; the level renderer starts each view with an empty list.

    A batch takes primitives while its vertices stay below
    ProjectorBatchMaxVertexBytes; primitive pointers go in chunks of 32 so
    that appending never moves what is already there.
=============================================================================*/
#pragma once

#include "ProjectorLists.h"
#include "LevelRender.h"

class UMaterial;
class UModel;
class UProjectorMaterial;
class AProjector;
class FLevelSceneNode;

enum { ProjectorBatchChunkSize = 32, ProjectorBatchMaxVertexBytes = 100000 };

// A batch vertex: 28 bytes, followed by the base material's two texture
// coordinates when the batch has a base material (36 bytes then).
struct FProjectorBatchVertex
{
    FVector WorldPosition;
    FColor  Attenuation;        // four equal bytes
    FVector ProjectedPosition;
};
static_assert(sizeof(FProjectorBatchVertex) == 28, "projector batch vertices are 28 bytes");

// The drawable unit of a batch.
class FProjectorRenderPrimitive
{
public:
    INT NumIndices = 0;
    INT NumVertices = 0;

    virtual ~FProjectorRenderPrimitive() {}
    // NumIndices indices, each shifted by BaseVertex.
    virtual void GetIndices(WORD* Dest, WORD BaseVertex) = 0;
    // NumVertices vertices in the batch layout.
    virtual void GetVertices(BYTE* Dest) = 0;
};

// A fixed projection with its own triangle list (a static mesh's).
class FStaticProjectorPrimitive : public FProjectorRenderPrimitive
{
public:
    FStaticProjectorInfo* ProjectorInfo;

    explicit FStaticProjectorPrimitive(FStaticProjectorInfo* Info);
    void GetIndices(WORD* Dest, WORD BaseVertex) override;
    void GetVertices(BYTE* Dest) override;
};

// A fixed projection on a BSP node: its polygon drawn as a fan.
class FStaticBspProjectorPrimitive : public FStaticProjectorPrimitive
{
public:
    explicit FStaticBspProjectorPrimitive(FStaticProjectorInfo* Info);
    void GetIndices(WORD* Dest, WORD BaseVertex) override;
};

// A moving projector clipped to a BSP node this frame: the polygon's
// vertices (on GSceneMem), drawn as a fan, faded and projected as written.
class FDynamicBspProjectorPrimitive : public FProjectorRenderPrimitive
{
public:
    UMaterial*            BaseMaterial;
    FProjectorRenderInfo* RenderInfo;
    FVector*              Vertices;
    FVector               Normal;       // the node's plane normal

    FDynamicBspProjectorPrimitive(UMaterial* InBaseMaterial, FProjectorRenderInfo* InRenderInfo, FVector* InVertices,
                                  INT InNumVertices, const FVector& InNormal);
    void GetIndices(WORD* Dest, WORD BaseVertex) override;
    void GetVertices(BYTE* Dest) override;
};

struct FRenderBatchChunk
{
    INT                        BaseIndex;      // batch index of the first slot: 0, 32, 64, ...
    FProjectorRenderPrimitive* Primitives[ProjectorBatchChunkSize];
    FRenderBatchChunk*         NextChunk;
};

struct FRenderBatch
{
    FRenderBatchChunk* FirstChunk = nullptr;
    FRenderBatchChunk* LastChunk = nullptr;
    INT                NumPrimitives = 0;

    // Primitive Index of the batch (0 .. NumPrimitives - 1).
    FProjectorRenderPrimitive* Primitive(INT Index) const;
};

struct FProjectorRenderBatch : public FRenderBatch
{
    UMaterial* BaseMaterial = nullptr;
    UMaterial* ProjectedMaterial = nullptr;
    INT        FramebufferBlending = 0;     // an EProjectorBlending
    INT        ProjectorFlags = 0;
    INT        VertexStride = 0;            // 28, or 36 with a base material
    INT        VertexBufferSize = 0;        // bytes
    INT        IndexBufferSize = 0;         // bytes

    // Appends a primitive made on GSceneMem, opening a chunk when the last is full.
    void AddPrimitive(FProjectorRenderPrimitive* Primitive);
    // Draws every primitive in one triangle list with the shared projector
    // material; the render state is left as it was found.
    void Render(FSceneNode* SceneNode, FRenderInterface* RI);
};

// A batch's vertices streamed straight from its primitives, for one draw.
class FCompositeVertexStream : public FVertexStream
{
public:
    FProjectorRenderBatch* Batch;
    INT Size;       // bytes
    INT Stride;     // bytes per vertex

    FCompositeVertexStream(FProjectorRenderBatch* InBatch, INT InSize, INT InStride)
        : Batch(InBatch), Size(InSize), Stride(InStride)
    {
    }
    QWORD GetCacheId() override { return 0; }
    INT GetRevision() override { return 1; }
    INT GetStride() override { return Stride; }
    INT GetSize() override { return Size; }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override { *Dest = nullptr; }
};

// A batch's indices, each primitive's shifted past the vertices before it.
// The 16-bit copy GetContentsPtr makes is the buffer's and goes with it.
class FCompositeIndexBuffer : public FIndexBuffer
{
public:
    WORD* ptrGCNData = nullptr;
    FProjectorRenderBatch* Batch;
    INT Size;       // bytes

    FCompositeIndexBuffer(FProjectorRenderBatch* InBatch, INT InSize) : Batch(InBatch), Size(InSize) {}
    ~FCompositeIndexBuffer() override { delete[] ptrGCNData; }
    FCompositeIndexBuffer(const FCompositeIndexBuffer&) = delete;
    FCompositeIndexBuffer& operator=(const FCompositeIndexBuffer&) = delete;

    QWORD GetCacheId() override { return 0; }
    INT GetRevision() override { return 1; }
    INT GetSize() override { return Size; }
    void GetContents(void* Dest) override;
    void GetContentsPtr(WORD** Out) override;
    INT GetIndexSize() override { return 2; }
};

// The view's batches, newest at the head.
extern TList<FProjectorRenderBatch*>* GProjectorBatchList;

// The oldest batch with room for these materials, blending and flags; a
// new one, put at the head of the list, when none has.
FProjectorRenderBatch* FindProjectorBatch(UMaterial* BaseMaterial, UMaterial* ProjectedMaterial,
                                          INT FramebufferBlending, INT ProjectorFlags);

// The fade of a projector at a point of a surface with normal Normal (0..1):
// how squarely the surface faces it, unless it projects on back faces too,
// times its distance gradient, when it has one.
FLOAT ProjectorFade(const FProjectorRenderInfo& Info, const AProjector* Projector, const FVector& Point,
                    const FVector& Normal);
// The projector texture coordinates of a point: the record's matrix, x and y
// divided by depth for a perspective record, z then 1.
FVector ProjectorCoords(const FProjectorRenderInfo& Info, const FVector& Point);

// A drawn BSP node's projections made primitives of the view's batches: its
// fixed ones, then the moving projectors given, clipped to it now.
void BatchNodeProjections(UModel* Model, INT iNode, FProjectorRenderInfo** Projectors, INT NumProjectors,
                          FLevelSceneNode* SceneNode);
