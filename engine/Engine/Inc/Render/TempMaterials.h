/*=============================================================================
    TempMaterials.h: materials made at run time by the renderers (the
    engine's frame and the UI's quads), each in a static slot.

    A slot's material is made on first use in the transient package and
    registered with the global temporary objects, which empty the slot at
    every garbage collection so that the next use makes it again. Errors in
    making one are fatal.
=============================================================================*/
#pragma once

#include "UnEngine.h"
#include "MaterialClasses.h"
#include "MaterialModifierClasses.h"

class FBaseTexture;

// The material in Slot, made first when the slot is empty.
template<class T> T* TempMaterial(T*& Slot)
{
    if (Slot)
        return Slot;
    Slot = (T*)UObject::StaticConstructObject(T::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr,
                                              GError, nullptr);
    if (Slot && GGlobalTempObjects)
        GGlobalTempObjects->AddGlobalObject((UObject**)&Slot);
    return Slot;
}

// A proxy over Texture in Slot, made first when the slot is empty: it takes
// the texture's format, clamping, sizes and size exponents.
UProxyBitmapMaterial* TempProxyMaterial(UProxyBitmapMaterial*& Slot, FBaseTexture* Texture);
