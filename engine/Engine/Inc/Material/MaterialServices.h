/*=============================================================================
    MaterialServices.h: what the rest of the engine asks of materials and
    textures.

    The material subsystem answers through GMaterialServices. Until it is
    built, the default (Src/Material) answers as the base material would
    (opaque, no type bits, no modifier, no display list) and links no
    texture to streamed data; ListMaterialEmptySlots names what is still a
    default.
=============================================================================*/
#pragma once

#include "Core.h"

class UMaterial;

class FMaterialServices
{
public:
    virtual ~FMaterialServices() {}

    // Materials: refreshes and answers the draw flags (the base material: opaque).
    virtual DWORD UpdateDrawFlags(UMaterial* Material);
    // The material of an empty slot (the material class default's DefaultMaterial).
    virtual UMaterial* DefaultMaterial();
    virtual DWORD MaterialType(UMaterial* Material);
    // A modifier's next link; a colour modifier's colour; a material's display list.
    virtual UMaterial* ModifierMaterial(UMaterial* Material);
    virtual FColor* ModifierColor(UMaterial* Material);
    virtual void* DisplayList(UMaterial* Material);

    // Cube maps out of materials, for a render device that has none.
    virtual void RemoveCubemaps();

    // What textures do for the stream linker: their references, and their
    // link with streamed data.
    virtual INT StreamerRefs(UObject* Texture);
    virtual void LinkWithStreamedData(UObject* Texture, void* Data);
    virtual void UnlinkFromStreamedData(UObject* Texture, void* Data);
    virtual void RelinkWithStreamedData(UObject* Texture, void* Data);
};

extern FMaterialServices* GMaterialServices;

// Appends the material room's places that are still defaults.
void ListMaterialEmptySlots(TArray<FString>& Names);
