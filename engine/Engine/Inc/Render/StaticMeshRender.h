/*=============================================================================
    StaticMeshRender.h: static meshes drawn from display lists, with the
    static lights that reach each placed mesh baked into its colours.

    A mesh records one list per section when the level's render data is
    built; its index data then lives only in the lists, unless it re-sorts
    translucent faces each frame. At map load each placed mesh bakes the
    static lights that see its vertices into a colour per vertex; a frame
    then replays each section's list with those colours, the mesh's own
    or none, and hands only dynamic or changed lights to the hardware.
=============================================================================*/
#pragma once

#include "ActorServices.h"
#include "Info.h"
#include "Level.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "StaticMesh.h"
#include "StaticMeshLayouts.h"

// Rebuilds the instance's lighting colours: ambient, the static lights that
// see each vertex, then the mesh's own colours.
void CalculateStaticMeshLighting(UStaticMesh* StaticMesh, UStaticMeshInstance* StaticMeshInstance,
                                 FDynamicActor* Owner);
// Makes sure the colours exist, then adds the owner's ambient colour to each.
void AddAmbientToStaticMeshLighting(UStaticMesh* StaticMesh, UStaticMeshInstance* StaticMeshInstance,
                                    FDynamicActor* Owner);
// Records the section lists once per mesh.
void CreateDisplayListForStaticMesh(UStaticMesh* StaticMesh);
// Draws one actor's static mesh for the current pass.
void RenderStaticMesh_GCNDL(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                            FProjectorList* Projectors, FRenderInterface* RI);
// Every static-mesh actor of the level with an instance gets its baked colours.
void BakeLevelStaticMeshLighting(ULevel* Level);
// The precaching frame's upload: each static mesh on the level info's
// precache list with vertices hands its streams and indices to the render
// interface once (nothing is drawn) and its materials join the precache
// materials; the list is emptied.
void PrecacheStaticMeshes(ALevelInfo* Info, FRenderInterface* RI);

// A mesh's positions and normals as the render interface reads them.
class FStaticMeshPositionStream : public FVertexStream
{
public:
    UStaticMesh* Mesh;
    explicit FStaticMeshPositionStream(UStaticMesh* InMesh) : Mesh(InMesh) {}
    QWORD GetCacheId() override { return Mesh->VertexStream.CacheId; }
    INT GetRevision() override { return Mesh->VertexStream.Revision; }
    INT GetStride() override { return (INT)sizeof(FStaticMeshVertex); }
    INT GetSize() override { return Mesh->VertexStream.Vertices.Num() * (INT)sizeof(FStaticMeshVertex); }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};

// One section's triangles sorted far to near from a viewpoint in mesh space.
class FSortedIndexBuffer : public FIndexBuffer
{
public:
    struct FTriangleSortInfo
    {
        INT SortKey;
        INT Indices[3];
    };

    WORD*        ptrGCNData = nullptr;      // the copy GetContentsPtr makes; freed with the buffer
    UStaticMesh* StaticMesh;
    INT          SectionIndex;
    FVector      ViewOrigin;
    FPlane       ViewPlane = FPlane(0.f, 0.f, 0.f, 0.f);
    WORD         MinVertexIndex;
    INT          ReverseVertexOrder;
    QWORD        CacheId = MakeCacheID(CID_RenderIndices);

    FSortedIndexBuffer(UStaticMesh* InMesh, INT InSection, const FVector& InViewOrigin, WORD InMinVertexIndex,
                       INT InReverse)
        : StaticMesh(InMesh), SectionIndex(InSection), ViewOrigin(InViewOrigin), MinVertexIndex(InMinVertexIndex),
          ReverseVertexOrder(InReverse)
    {
    }
    ~FSortedIndexBuffer() override { delete[] ptrGCNData; }
    FSortedIndexBuffer(const FSortedIndexBuffer&) = delete;
    FSortedIndexBuffer& operator=(const FSortedIndexBuffer&) = delete;

    QWORD GetCacheId() override { return CacheId; }
    INT GetRevision() override { return 1; }
    INT GetSize() override;
    void GetContents(void* Data) override;
    void GetContentsPtr(WORD** Ptr) override;
    INT GetIndexSize() override { return 2; }
};
