/*=============================================================================
    MaterialChain.h: bounded walks down chains of wrapping materials.

    Wrapping materials ask the materials they name; a cycle in package data
    would recurse without end, so the depth is bounded and a walk past the
    bound answers as the base material would. Combiners and shaders ask two
    or more materials each, so wrappers that name one material twice at every
    level would take 2^depth steps within the depth bound: the steps of one
    outermost walk are bounded too, and once they are spent every further
    step answers as the base material.
=============================================================================*/
#pragma once

#include "MaterialClasses.h"

// Materials one outermost walk asks before it gives up.
enum { MATERIAL_WALK_LIMIT = 1024 };

inline thread_local INT GMaterialChainDepth = 0;
// Steps taken since the outermost walk began.
inline thread_local INT GMaterialChainSteps = 0;

// Open while one wrapping material asks the next; Deep() once the chain is
// too long or the walk has taken too many steps.
struct FMaterialChainStep
{
    FMaterialChainStep()
    {
        if (GMaterialChainDepth++ == 0)
            GMaterialChainSteps = 0;
        GMaterialChainSteps++;
    }
    ~FMaterialChainStep() { GMaterialChainDepth--; }
    FMaterialChainStep(const FMaterialChainStep&) = delete;
    FMaterialChainStep& operator=(const FMaterialChainStep&) = delete;
    static UBOOL Deep()
    {
        return GMaterialChainDepth > MATERIAL_CHAIN_LIMIT || GMaterialChainSteps > MATERIAL_WALK_LIMIT;
    }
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
