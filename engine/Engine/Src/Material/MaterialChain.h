/*=============================================================================
    MaterialChain.h: bounded walks down chains of wrapping materials.

    Wrapping materials ask the materials they name; a cycle in package data
    would recurse without end, so the depth is bounded and a walk past the
    bound answers as the base material would.
=============================================================================*/
#pragma once

#include "Engine.h"

inline thread_local INT GMaterialChainDepth = 0;

// Open while one wrapping material asks the next; Deep() once the chain is too long.
struct FMaterialChainStep
{
    FMaterialChainStep() { GMaterialChainDepth++; }
    ~FMaterialChainStep() { GMaterialChainDepth--; }
    static UBOOL Deep() { return GMaterialChainDepth > MATERIAL_CHAIN_LIMIT; }
};

inline INT USizeOf(UMaterial* Material)
{
    const FMaterialChainStep Step;
    return Material && !Step.Deep() ? Material->MaterialUSize() : 0;
}

inline INT VSizeOf(UMaterial* Material)
{
    const FMaterialChainStep Step;
    return Material && !Step.Deep() ? Material->MaterialVSize() : 0;
}

inline void PreSet(UMaterial* Material, UViewport* Viewport)
{
    const FMaterialChainStep Step;
    if (Material && !Step.Deep())
        Material->PreSetMaterial(Viewport);
}

// Updates Material's draw flags and answers them; Fallback past the bound.
inline DWORD DrawFlagsOf(UMaterial* Material, DWORD Fallback)
{
    const FMaterialChainStep Step;
    if (!Material || Step.Deep())
        return Fallback;
    Material->UpdateDrawFlags();
    return Material->DrawFlags;
}

// A wrapper that names itself wraps nothing.
template<class T> void ClearSelf(UMaterial*& Reference, T* Self)
{
    if (Reference == Self)
        Reference = nullptr;
}
