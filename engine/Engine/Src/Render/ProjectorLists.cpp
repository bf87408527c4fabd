/*=============================================================================
    ProjectorLists.cpp: what a reference walk sees of the projector lists.
=============================================================================*/
#include "ProjectorLists.h"
#include "StoredLayout.h"

// Only walks and counters visit these lists; the count goes first as for any array.
static UBOOL VisitsProjectors(FArchive& Ar, INT Num)
{
    if (Ar.IsLoading() || Ar.IsSaving())
        return 0;
    FCompactIndex Count(Num);
    Ar << Count;
    return 1;
}

FArchive& operator<<(FArchive& Ar, TArray<FProjectorRenderInfo*>& List)
{
    if (!VisitsProjectors(Ar, List.Num()))
        return Ar;
    for (FProjectorRenderInfo* Info : List)
        SerializeObjectRef(Ar, Info->Material);
    return Ar;
}

FArchive& operator<<(FArchive& Ar, TArray<FStaticProjectorInfo*>& List)
{
    if (!VisitsProjectors(Ar, List.Num()))
        return Ar;
    for (FStaticProjectorInfo* Info : List)
    {
        SerializeObjectRef(Ar, Info->RenderInfo->Material);
        SerializeObjectRef(Ar, Info->BaseMaterial);
    }
    return Ar;
}
