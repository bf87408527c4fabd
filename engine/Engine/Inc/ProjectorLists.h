/*=============================================================================
    ProjectorLists.h: the projector records that actors and BSP nodes keep,
    as far as archives see them.

    The records themselves are never stored. Their lists are handed only to
    archives that neither load nor save (reference walks, counting): such an
    archive sees the count and then the materials each record holds. A
    loading or saving archive is given nothing, since there would be no record
    to read a material into.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

class UMaterial;

// The render record of one projector on what it projects onto.
struct FProjectorRenderInfo
{
    UMaterial* Material = nullptr;
};

// A projection fixed onto a static mesh or a BSP node.
struct FStaticProjectorInfo
{
    FProjectorRenderInfo* RenderInfo = nullptr;
    UMaterial*            BaseMaterial = nullptr;
};

FArchive& operator<<(FArchive& Ar, TArray<FProjectorRenderInfo*>& List);
FArchive& operator<<(FArchive& Ar, TArray<FStaticProjectorInfo*>& List);
