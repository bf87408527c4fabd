/*=============================================================================
    MaterialServices.cpp: the material subsystem's defaults until it is
    built: the base material's answers, and textures without streamed data.
=============================================================================*/
#include "EnginePrivate.h"

DWORD FMaterialServices::UpdateDrawFlags(UMaterial* Material) { return MDF_Opaque; }
UMaterial* FMaterialServices::DefaultMaterial() { return nullptr; }
DWORD FMaterialServices::MaterialType(UMaterial* Material) { return 0; }
UMaterial* FMaterialServices::ModifierMaterial(UMaterial* Material) { return nullptr; }
FColor* FMaterialServices::ModifierColor(UMaterial* Material) { return nullptr; }
void* FMaterialServices::DisplayList(UMaterial* Material) { return nullptr; }
void FMaterialServices::RemoveCubemaps() {}
INT FMaterialServices::StreamerRefs(UObject* Texture) { return 0; }
void FMaterialServices::LinkWithStreamedData(UObject* Texture, void* Data) {}
void FMaterialServices::UnlinkFromStreamedData(UObject* Texture, void* Data) {}
void FMaterialServices::RelinkWithStreamedData(UObject* Texture, void* Data) {}

static FMaterialServices GDefaultMaterialServices;
FMaterialServices* GMaterialServices = &GDefaultMaterialServices;

void ListMaterialEmptySlots(TArray<FString>& Names)
{
    static const char* const Defaults[] = {
        "UpdateDrawFlags", "DefaultMaterial", "MaterialType", "ModifierMaterial", "ModifierColor", "DisplayList",
        "RemoveCubemaps", "StreamerRefs", "LinkWithStreamedData", "UnlinkFromStreamedData",
        "RelinkWithStreamedData",
    };
    AppendEmptySlots(Names, "Material", Defaults);
}
