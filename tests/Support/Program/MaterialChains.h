/*=============================================================================
    MaterialChains.h: material graphs made from a few bytes, for the
    benchmark of material translation and the material-chain fuzz target,
    and the translation itself as the render interface's recipes run it
    (a shader's recipe for a chain ending in a shader, the simple recipe
    for anything else).

    Each node is three bytes: its kind, then two links. A link names a node
    of the graph by its number modulo the node count, so graphs share
    sub-materials, loop and point at themselves; a link of 0xFF is a missing
    material. The kind's low three bits pick the class, the rest a setting
    (the combiner's operation, the shader's output blending, the final
    blend's mode). Node 0 is the one drawn. Every bitmap shows Texels.
=============================================================================*/
#pragma once

#include <vector>

#include "GCNRender.h"

enum EChainKind
{
    CHAIN_Bitmap, CHAIN_Constant, CHAIN_Combiner, CHAIN_Shader, CHAIN_Panner, CHAIN_Scaler, CHAIN_FinalBlend,
    CHAIN_ColorModifier, CHAIN_NumKinds
};

struct FChainNode
{
    BYTE Kind, A, B;
};

// The 4 x 4 RGBA8 texture every bitmap of a graph shows.
class FChainTexels : public FTexture
{
public:
    BYTE Texels[64];
    FChainTexels() { appMemset(Texels, 0x80, sizeof(Texels)); }
    QWORD GetCacheId() override { return 0x4200; }
    INT GetRevision() override { return 1; }
    INT GetWidth() override { return 4; }
    INT GetHeight() override { return 4; }
    INT GetFirstMip() override { return 0; }
    INT GetNumMips() override { return 1; }
    ETextureFormat GetFormat() override { return TEXF_RGBA8; }
    void* GetRawTextureData(INT) override { return Texels; }
    ETexClampMode GetUClamp() override { return TC_Wrap; }
    ETexClampMode GetVClamp() override { return TC_Clamp; }
    void GetTextureData(INT, void*, INT, ETextureFormat, INT) override {}
    void UnloadRawTextureData(INT) override {}
    UTexture* GetUTexture() override { return nullptr; }
};

namespace MaterialChainsDetail
{
    template<class T> T* New()
    {
        return (T*)UObject::StaticConstructObject(T::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0,
                                                  nullptr, GError);
    }

    inline UMaterial* Make(BYTE Kind, FTexture* Texels)
    {
        switch (Kind % CHAIN_NumKinds)
        {
        case CHAIN_Bitmap:
        {
            UProxyBitmapMaterial* const B = New<UProxyBitmapMaterial>();
            B->TextureInterface = Texels;
            B->USize = B->VSize = 4;
            return B;
        }
        case CHAIN_Constant:      return New<UConstantColor>();
        case CHAIN_Combiner:      return New<UCombiner>();
        case CHAIN_Shader:        return New<UShader>();
        case CHAIN_Panner:        return New<UTexPanner>();
        case CHAIN_Scaler:        return New<UTexScaler>();
        case CHAIN_FinalBlend:    return New<UFinalBlend>();
        default:                  return New<UColorModifier>();
        }
    }
}

// The nodes made and linked; the first is the material to draw.
inline std::vector<UMaterial*> BuildMaterialChain(const std::vector<FChainNode>& Nodes, FTexture* Texels)
{
    std::vector<UMaterial*> Made;
    for (const FChainNode& N : Nodes)
        Made.push_back(MaterialChainsDetail::Make(N.Kind, Texels));
    const auto Link = [&](BYTE L) { return L == 0xFF || Made.empty() ? nullptr : Made[L % Made.size()]; };
    for (size_t i = 0; i < Nodes.size(); i++)
    {
        const FChainNode& N = Nodes[i];
        const BYTE Setting = N.Kind / CHAIN_NumKinds;
        UMaterial* const M = Made[i];
        switch (N.Kind % CHAIN_NumKinds)
        {
        case CHAIN_Combiner:
        {
            UCombiner* const C = (UCombiner*)M;
            C->Material1 = Link(N.A);
            C->Material2 = Link(N.B);
            C->CombineOperation = Setting % 9;
            C->Mask = (Setting & 16) ? C->Material2 : nullptr;
            C->InvertMask = (Setting & 8) != 0;
            break;
        }
        case CHAIN_Shader:
        {
            UShader* const S = (UShader*)M;
            S->Diffuse = Link(N.A);
            (Setting & 1 ? S->Specular : S->Detail) = Link(N.B);
            S->OutputBlending = (Setting >> 1) % 8;
            break;
        }
        case CHAIN_FinalBlend:
            ((UFinalBlend*)M)->FrameBufferBlending = Setting % 9;
            ((UModifier*)M)->Material = Link(N.A);
            break;
        case CHAIN_Panner:
            ((UTexPanner*)M)->PanRate = 0.5f;
            ((UModifier*)M)->Material = Link(N.A);
            break;
        case CHAIN_Scaler:
        case CHAIN_ColorModifier:
            ((UModifier*)M)->Material = Link(N.A);
            break;
        default:
            break;
        }
    }
    return Made;
}

// Stages for Material from the first stage on; 0 when the recipe refuses it.
inline INT TranslateMaterial(FGCNRenderInterface& RI, UMaterial* Material)
{
    RI.currentTEVStage = RI.currentTexStage = RI.currentKonstant = 0;
    FModifierInfo Info;
    if (UShader* const Shader = CheckMaterial<UShader, MTF_Shader>(&RI, Material, &Info))
        return RI.SetShaderMaterial(Shader, Info);
    FModifierInfo Plain;
    return RI.SetSimpleMaterial(Material, Plain);
}
