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
// Shared by every surface it projects onto: the last reference frees it.
struct FProjectorRenderInfo
{
    UMaterial* Material = nullptr;
    INT        ReferenceCount = 1;
    BYTE       IsStaticAttachActor = 0;     // projected onto an actor that does not move

    void AddReference() { ReferenceCount++; }
    void RemoveReference()
    {
        if (--ReferenceCount <= 0)
            delete this;
    }
};

// A projection fixed onto a static mesh or a BSP node.
struct FStaticProjectorInfo
{
    FProjectorRenderInfo* RenderInfo = nullptr;
    UMaterial*            BaseMaterial = nullptr;
    TArray<FVector>       Vertices;
    TArray<FLOAT>         BaseUVs;
    TArray<WORD>          Indices;

    // Drops its reference to the render info and frees the record.
    static void Release(FStaticProjectorInfo* Info)
    {
        if (!Info)
            return;
        if (Info->RenderInfo)
            Info->RenderInfo->RemoveReference();
        delete Info;
    }
};

FArchive& operator<<(FArchive& Ar, TArray<FProjectorRenderInfo*>& List);
FArchive& operator<<(FArchive& Ar, TArray<FStaticProjectorInfo*>& List);
