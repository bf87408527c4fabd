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
class AProjector;
class FSceneNode;

// The render record of one projector, shared by everything that shows its
// projection; the last reference frees it. A record built from a projector
// starts unheld (its projector takes the first reference); a bare record,
// made by a receiver's own code, starts held once by its maker.
struct FProjectorRenderInfo
{
    AProjector* Projector = nullptr;        // null once detached or abandoned
    INT         ReferenceCount = 1;
    FLOAT       LastRenderTime = 0.f;       // level time of the last UpdateForTime
    FLOAT       Expires = 0.f;              // 0: never
    FLOAT       CreationTime = 0.f;
    FLOAT       FadeInTime = 0.f;
    UMaterial*  Material = nullptr;
    BYTE        FrameBufferBlendingOp = 0;
    BYTE        IsStaticAttachActor = 0;    // projected onto an actor that does not move
    BYTE        Attenuation = 255;          // the current fade
    FMatrix     Matrix = FMatrix::Identity;
    FMatrix     InverseMatrix = FMatrix::Identity;
    FVector     BoundingBoxCenter = FVector(0.f, 0.f, 0.f);
    FVector     BoundingBoxExtent = FVector(0.f, 0.f, 0.f);
    FPlane      FrustumPlanes[6] = {};
    FMatrix     GradientMatrix = FMatrix::Identity;
    DWORD       ProjectorFlags = 0;
    FName       ExcludeTag = NAME_None;

    FProjectorRenderInfo() = default;
    explicit FProjectorRenderInfo(UMaterial* InMaterial) : Material(InMaterial) {}
    // From the projector's current state; counted in its budget table when it has bIsCount.
    FProjectorRenderInfo(AProjector* InProjector, FLOAT InExpires, FLOAT InFadeInTime, FLOAT InCreationTime);
    FProjectorRenderInfo(const FProjectorRenderInfo&) = delete;
    FProjectorRenderInfo& operator=(const FProjectorRenderInfo&) = delete;

    GMALLOC_CLASS_OPERATORS

    void AddReference() { ReferenceCount++; }
    // The last holder's release takes the record out of its budget and frees it.
    void RemoveReference();
    // Takes the record out of whichever budget table holds it.
    void UnCounted();
    // Once per frame before a receiver draws the record: false when the record
    // is over and the receiver must drop it; otherwise Attenuation is the fade now.
    UBOOL UpdateForTime(FLOAT Time);
    // The one shared projector material, filled for this record over BaseMaterial.
    UMaterial* GetMaterial(FSceneNode* SceneNode, UMaterial* BaseMaterial);
    // Copies what a re-attach of a moving projector refreshes: material, matrices, bounds, planes.
    void CopyFrustum(AProjector* From);
};

// Drops, from a receiver's list, every record that UpdateForTime at Time
// says is over, releasing the list's reference to each; order is kept.
void PruneProjectorList(TArray<FProjectorRenderInfo*>& List, FLOAT Time);

// One vertex of a fixed projection: where it is, how strongly the
// projection shows there (0..1) and its projector texture coordinates.
struct FStaticProjectorVertex
{
    FVector WorldPosition;
    FLOAT   Attenuation;
    FVector ProjectedPosition;
};

// A projection fixed onto a static mesh or a BSP node: the clipped polygon
// (a BSP node's, drawn as a fan) or triangle list (a static mesh's, three
// Indices a triangle), with the base material's texture coordinates per
// vertex when there is a base material.
struct FStaticProjectorInfo
{
    FProjectorRenderInfo*          RenderInfo = nullptr;
    UMaterial*                     BaseMaterial = nullptr;
    TArray<FStaticProjectorVertex> Vertices;
    TArray<FVector2D>              BaseUVs;
    TArray<WORD>                   Indices;

    GMALLOC_CLASS_OPERATORS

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
