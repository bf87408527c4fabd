/*=============================================================================
    GCNMaterial.h: what a chain of modifiers says about the material at its
    end, and the kind test that walks the chain to find that material.

    The walk folds, outermost first: texture matrices compose, the outermost
    modifier with a real source picks the coordinates, and the innermost
    final blend, colour modifier and glow material win. Package data can
    make a chain loop: a walk longer than MATERIAL_CHAIN_LIMIT links finds
    nothing, and the caller draws the default material.
=============================================================================*/
#pragma once

#include "Engine.h"

class FGCNRenderInterface;

struct FModifierInfo
{
    UMaterial* Material[2] = {};        // the display-list translator's; zero in immediate mode
    DWORD ModifyTextureTransforms : 1;
    DWORD ModifyFramebufferBlending : 1;
    DWORD ModifyColor : 1;
    DWORD TexCoordProjected : 1;
    DWORD ZWrite : 1;
    DWORD ZTest : 1;
    DWORD AlphaTest : 1;
    DWORD TwoSided : 1;
    DWORD ForceUnlit : 1;
    DWORD AlphaGlow : 1;
    DWORD AlphaBlend : 1;
    DWORD StaticUVTransform : 1;
    FMatrix Matrix = FMatrix::Identity;  // row-vector form
    FLOAT WorldSpaceScaleU = 0.f, WorldSpaceScaleV = 0.f;
    BYTE  TexCoordSource = 0;
    BYTE  TexCoordCount = 0;
    BYTE  FrameBufferBlending = 0;
    BYTE  AlphaRef = 0;
    FColor TFactorColor = FColor(0, 0, 0, 0);

    FModifierInfo()
        : ModifyTextureTransforms(0), ModifyFramebufferBlending(0), ModifyColor(0), TexCoordProjected(0), ZWrite(1),
          ZTest(1), AlphaTest(0), TwoSided(0), ForceUnlit(0), AlphaGlow(0), AlphaBlend(0), StaticUVTransform(0)
    {
    }

    // A fixed scale of the coordinates (detail textures), baked by the display-list translator.
    void SetDetailTextureScale(FLOAT Scale);
};

// Material when it, or the innermost material of its modifier chain, is of
// the kind (bit Bit, else class Class); folds the chain into Info when found
// and Info is given. Null otherwise.
UMaterial* CheckMaterialKind(FGCNRenderInterface* RI, UMaterial* Material, FModifierInfo* Info, DWORD Bit,
                             UClass* Class);

// The same walk at a given level time; *bTextureModified (when given) says
// whether a texture modifier of the chain changed the matrix or the source.
UMaterial* FoldMaterialChain(UMaterial* Material, FModifierInfo* Info, DWORD Bit, UClass* Class, FLOAT Time,
                             UBOOL* bTextureModified);
// Only the texture modifiers of Material's chain, folded into Info.
void FoldTextureModifiers(UMaterial* Material, FModifierInfo* Info, FLOAT Time);
// The level clock of the player a viewport draws for; 0 without one.
FLOAT LevelTimeOfViewport(UViewport* Viewport);

// Open while a combiner's recipe asks for the recipe of a material it
// combines. Combiners can name each other in a loop; nested deeper than the
// GPU has stages, a combiner could not be drawn in any case.
struct FCombinerNesting
{
    FCombinerNesting() { Depth()++; }
    ~FCombinerNesting() { Depth()--; }
    FCombinerNesting(const FCombinerNesting&) = delete;
    FCombinerNesting& operator=(const FCombinerNesting&) = delete;
    // Warns, naming the combiner, once the nesting is too deep.
    UBOOL TooDeep(const UMaterial* Combiner) const;

private:
    static INT& Depth()
    {
        static thread_local INT Value = 0;
        return Value;
    }
};

template<class T, DWORD Bit> T* CheckMaterial(FGCNRenderInterface* RI, UMaterial* Material, FModifierInfo* Info)
{
    return (T*)CheckMaterialKind(RI, Material, Info, Bit, T::StaticClass());
}
