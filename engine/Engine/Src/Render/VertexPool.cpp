/*=============================================================================
    VertexPool.cpp: the device-cached stand-ins of short-lived vertex
    streams and their end-of-view expiry.
=============================================================================*/
#include "RenderResources.h"
#include "Viewport.h"
#include "VertexPool.h"

// Pools on a linked list stand in for short-lived vertex streams, forwarding each request to their
// Client, until UpdateVertexPools counts their lifetime down and removes them.
FVertexPools VertexPools;

FVertexPool::~FVertexPool()
{
    delete NextPool;
}

INT FVertexPool::GetRevision()
{
    Revision = Client->GetRevision() + BaseClientRevision;
    return Revision;
}

INT FVertexPool::GetStride()
{
    return Client->GetStride();
}

INT FVertexPool::GetComponents(FVertexComponent* Components)
{
    return Client->GetComponents(Components);
}

void FVertexPool::GetStreamData(void* Dest)
{
    Client->GetStreamData(Dest);
}

void FVertexPool::GetRawStreamData(void** Dest, INT FirstVertex)
{
    Client->GetRawStreamData(Dest, FirstVertex);
}

FVertexPools::~FVertexPools()
{
    delete FirstVertexPool;
    FirstVertexPool = nullptr;
}

void UpdateVertexPools(UViewport* Viewport)
{
    FVertexPool** Link = &VertexPools.FirstVertexPool;
    while (FVertexPool* const Pool = *Link)
    {
        // The client is dropped at every update, even for pools that live on, so a new one must be
        // set before any forwarding call.
        Pool->Client = nullptr;
        if (--Pool->LifeTimeFrames > 0)
        {
            Link = &Pool->NextPool;
            continue;
        }
        *Link = Pool->NextPool;
        // The destructor deletes NextPool, so without this the pools still in the list would be
        // destroyed too.
        Pool->NextPool = nullptr;
        if (Viewport && Viewport->RenDev)
            Viewport->RenDev->FlushResource(Pool->GetCacheId());
        delete Pool;
    }
}
