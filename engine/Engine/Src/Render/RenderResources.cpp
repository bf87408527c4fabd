/*=============================================================================
    RenderResources.cpp: the cache counter and the raw stream records.
=============================================================================*/
#include "EnginePrivate.h"

QWORD GMakeCacheIDIndex = 0;

FArchive& operator<<(FArchive& Ar, FUntransformedVertex& V)
{
    return Ar << V.Position << V.Normal << V.Color << V.U << V.V << V.U2 << V.V2;
}

FArchive& operator<<(FArchive& Ar, FSkinVertex& V)
{
    for (FLOAT& Value : V.Values)
        Ar << Value;
    return Ar;
}

FArchive& operator<<(FArchive& Ar, FPosNormTexData& V)
{
    Ar << V.Position << V.Normal;
    for (FLOAT& Value : V.TexCoords)
        Ar << Value;
    return Ar;
}

FIndexBuffer::~FIndexBuffer()
{
    if (dispList)
        appFree(dispList);
    dispList = nullptr;
    dispSize = 0;
}

BYTE FIndexBuffer::GetDistplayList(void** List, INT* Size)
{
    *List = dispList;
    *Size = dispSize;
    return dispList ? 1 : 0;
}

void FIndexBuffer::SetDistplayList(void* List, INT Size)
{
    // The buffer owns its list: one replaced is freed, or it would leak.
    if (dispList && dispList != List)
        appFree(dispList);
    dispList = List;
    dispSize = Size;
}
