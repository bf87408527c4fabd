/*=============================================================================
    MaterialServices.cpp: what actors ask of materials, and the texture
    defaults until textures are built (no cube maps, no streamed data).
=============================================================================*/
#include "EnginePrivate.h"

// Answers what actors ask of materials through the GMaterialServices pointer, which starts out at
// the default object below. The flag, type, modifier and display-list calls read the material
// directly and need a non-null pointer. The cube map and streaming calls do nothing or answer 0,
// and ListMaterialEmptySlots reports them by name.
DWORD FMaterialServices::UpdateDrawFlags(UMaterial* Material)
{
    Material->UpdateDrawFlags();
    return (DWORD)Material->DrawFlags;
}

UMaterial* FMaterialServices::DefaultMaterial()
{
    return ((UMaterial*)UMaterial::StaticClass()->GetDefaultObject())->DefaultMaterial;
}

DWORD FMaterialServices::MaterialType(UMaterial* Material) { return (DWORD)Material->MaterialType; }

UMaterial* FMaterialServices::ModifierMaterial(UMaterial* Material)
{
    return Material->IsA(MTF_Modifier, UModifier::StaticClass()) ? ((UModifier*)Material)->Material : nullptr;
}

FColor* FMaterialServices::ModifierColor(UMaterial* Material)
{
    return Material->IsA(MTF_ColorModifier, UColorModifier::StaticClass()) ? &((UColorModifier*)Material)->Color
                                                                            : nullptr;
}

// The render device's handle, passed on as it gave it.
void* FMaterialServices::DisplayList(UMaterial* Material) { return (void*)(PTRINT)Material->gcnDispList; }
void FMaterialServices::RemoveCubemaps() {}
// A constant 0 tells callers that no streamer holds the texture, whatever object they pass.
INT FMaterialServices::StreamerRefs(UObject* Texture) { return 0; }
void FMaterialServices::LinkWithStreamedData(UObject* Texture, void* Data) {}
void FMaterialServices::UnlinkFromStreamedData(UObject* Texture, void* Data) {}
void FMaterialServices::RelinkWithStreamedData(UObject* Texture, void* Data) {}

static FMaterialServices GDefaultMaterialServices;
// The pointer is set by constant initialization, so it is valid even for code run by other static
// initializers.
FMaterialServices* GMaterialServices = &GDefaultMaterialServices;

void ListMaterialEmptySlots(TArray<FString>& Names)
{
    // Kept by hand: a name belongs here as long as its function above has an empty or constant
    // body.
    static const char* const Defaults[] = {
        "RemoveCubemaps", "StreamerRefs", "LinkWithStreamedData", "UnlinkFromStreamedData",
        "RelinkWithStreamedData",
    };
    AppendEmptySlots(Names, "Material", Defaults);
}
