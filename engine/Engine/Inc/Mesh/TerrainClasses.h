/*=============================================================================
    TerrainClasses.h: the height-map terrain as class shells: the terrain
    actor, its sectors, its collision primitive and its material.

    The classes register so that script and packages can name them, and
    keep their data, but no terrain geometry is ever built: a terrain's
    stored form carries nothing (loading keeps its class defaults, the
    actor's own data included), its sectors stay empty, and its checks
    answer "no hit" (1) without touching the check result, since there is
    nothing to collide with. Callers that walk a zone's terrains therefore
    never act on a result the check did not fill.

    The records of the arrays below are never filled: only the layer
    record has fields here, the others are named so the arrays keep their
    place.
=============================================================================*/
#pragma once

#include "Primitive.h"
#include "MaterialClasses.h"
#include "RenderResources.h"

class UTerrainSector;
class UTerrainPrimitive;

struct FTerrainLayer
{
    UMaterial* Texture;
    UTexture*  AlphaMap;
    FLOAT      UScale, VScale, UPan, VPan;
    BYTE       TextureMapAxis;
    FLOAT      TextureRotation;
    FRotator   LayerRotation;
    FMatrix    TextureMatrix;
    UTexture*  LayerWeightMap;

    FTerrainLayer() {}
};

struct FDecorationLayer {};
struct FDecorationLayerData {};
struct FTerrainNormalPair {};
struct FSelectedTerrainVertex {};
struct FTerrainRenderCombination {};
struct FTerrainVertexStream {};
struct FTerrainSectorRenderPass {};
struct FTerrainSectorLightInfo {};
struct FTerrainStaticProjectorInfo {};
struct FTerrainMaterialLayer {};

class ATerrainInfo : public AInfo
{
    DECLARE_CLASS(ATerrainInfo, AInfo, 0, Engine)
    DECLARE_ENGINE_NATIVES(ATerrainInfo)

public:
    INT                                TerrainSectorSize;
    UTexture*                          TerrainMap;
    UTexture*                          VertexLightMap;
    FVector                            TerrainScale;
    FTerrainLayer                      Layers[32];
    TArray<FDecorationLayer>           DecoLayers;
    FLOAT                              DecoLayerOffset;
    DWORD                              Inverted : 1;
    DWORD                              bKCollisionHalfRes : 1;
    INT                                JustLoaded;
    TArray<FDecorationLayerData>       DecoLayerData;
    TArray<UTerrainSector*>            Sectors;
    TArray<FVector>                    Vertices;
    INT                                HeightmapX, HeightmapY, SectorsX, SectorsY;
    UTerrainPrimitive*                 Primitive;
    TArray<FTerrainNormalPair>         FaceNormals;
    FCoords                            ToWorld, ToHeightmap;
    TArray<FSelectedTerrainVertex>     SelectedVertices;
    INT                                ShowGrid;
    TArray<DWORD>                      QuadVisibilityBitmap;
    TArray<DWORD>                      EdgeTurnBitmap;
    TArray<UMaterial*>                 QuadDomMaterialBitmap;
    TArray<FTerrainRenderCombination>  RenderCombinations;
    TArray<FTerrainVertexStream>       VertexStreams;
    TArray<FColor>                     VertexColors;
    TArray<FColor>                     PaintedColor;
    UTexture*                          CollapsedLayers;
    UTexture*                          OldTerrainMap;
    TArray<WORD>                       OldHeightmap;

    ATerrainInfo() {}
    // Its fields are native only: nothing to reflect, and the parent's are its own.
    void StaticConstructor() {}
    // Stored forms carry nothing; reference walks still see the actor.
    void Serialize(FArchive& Ar) override;
    // With sectors, the terrain's own primitive (made on first use); else the actor's default one.
    UPrimitive* GetPrimitive() override;
    // No hit (1), the result untouched.
    UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                    DWORD ExtraNodeFlags, INT TraceFlags);
};

class UTerrainSector : public UObject
{
    DECLARE_CLASS(UTerrainSector, UObject, 0, Engine)

public:
    TArray<FTerrainSectorRenderPass>    RenderPasses;
    TArray<FTerrainSectorLightInfo>     LightInfos;
    ATerrainInfo*                       Info;
    FBox                                BoundingBox;
    INT                                 QuadsX, QuadsY, OffsetX, OffsetY;
    FVector                             Location;
    FLOAT                               Radius;
    TArray<FTerrainStaticProjectorInfo> Projectors;
    INT                                 VertexStreamNum;
    WORD                                VertexStreamOffset;
    FRawIndexBuffer                     CompleteIndexBuffer;
    INT                                 CompleteNumTriangles, CompleteNumIndices;
    DWORD                               CompleteMinIndex, CompleteMaxIndex;

    UTerrainSector() {}
    // Stored forms carry nothing.
    void Serialize(FArchive& Ar) override;
};

class UTerrainPrimitive : public UPrimitive
{
    DECLARE_CLASS(UTerrainPrimitive, UPrimitive, 0, Engine)

public:
    ATerrainInfo* Info = nullptr;

    UTerrainPrimitive() {}
    // Stored forms carry nothing.
    void Serialize(FArchive& Ar) override;
    // No hit (1), the result untouched.
    UBOOL PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                     DWORD ExtraNodeFlags) override;
    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    // Terrain takes no light of its own.
    void Illuminate(AActor* Owner, UBOOL bDynamic) override {}
};

class UTerrainMaterial : public URenderedMaterial
{
    DECLARE_CLASS(UTerrainMaterial, URenderedMaterial, 0, Engine)

public:
    TArray<FTerrainMaterialLayer> Layers;
    BYTE                          RenderMethod;
    DWORD                         FirstPass : 1;

    UTerrainMaterial() {}
    void StaticConstructor() {}
};
