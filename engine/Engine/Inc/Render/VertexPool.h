/*=============================================================================
    VertexPool.h: device-cached vertex streams that stand in for short-lived
    ones.

    A pool carries its client's vertices under its own cache identifier, so
    the render device keeps one cache slot for data that is made again every
    frame. Pools live in one list; after each drawn view every pool lets go
    of its client and counts its life down, and a pool whose life runs out
    is flushed from the device and deleted.
=============================================================================*/
#pragma once

#include "RenderResources.h"

class UViewport;

class FVertexPool : public FVertexStream
{
public:
    QWORD          CacheId = 0;
    INT            Size = 0;
    INT            BaseClientRevision = 0;
    INT            Revision = 0;
    FVertexStream* Client = nullptr;
    FVertexPool*   NextPool = nullptr;     // owned: deleting a pool deletes the chain behind it
    INT            LifeTimeFrames = 0;

    ~FVertexPool() override;

    QWORD GetCacheId() override { return CacheId; }
    // The client's revision, offset so that a new client never matches an old copy.
    INT GetRevision() override;
    INT GetStride() override;
    INT GetSize() override { return Size; }
    INT HintDynamic() override { return 1; }
    INT UseNPatches() override { return 1; }
    INT GetComponents(FVertexComponent* Components) override;
    void GetStreamData(void* Dest) override;
    void GetRawStreamData(void** Dest, INT FirstVertex) override;
};

class FVertexPools
{
public:
    FVertexPool* FirstVertexPool = nullptr;

    ~FVertexPools();
};
extern FVertexPools VertexPools;

// After a view is drawn: every pool loses its client and a frame of life;
// pools out of life leave the list, the viewport's device forgets them and
// they are deleted.
void UpdateVertexPools(UViewport* Viewport);
