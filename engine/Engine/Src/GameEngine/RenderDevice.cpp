/*=============================================================================
    RenderDevice.cpp: the render device base's config settings.
=============================================================================*/
#include "GameEnginePrivate.h"

#include <cstddef>
#include "NativeFields.h"
#include "RenderDevice.h"

// Registers the render device's switches and TerrainLOD as properties under "Client", so that
// their values come from configuration and not from code.
IMPLEMENT_CLASS(URenderDevice)

// Values load from the section of the concrete device class; none are built in.
void URenderDevice::StaticConstructor()
{
    UClass* const Owner = GetClass();
    // The text is the property's name and NATIVE_BIT names the member behind it; the two must stay
    // paired, or a setting would load into another's flag.
    DeclareNativeBool(Owner, "HighDetailActors", NATIVE_BIT(URenderDevice, HighDetailActors), "Client");
    DeclareNativeBool(Owner, "SuperHighDetailActors", NATIVE_BIT(URenderDevice, SuperHighDetailActors), "Client");
    DeclareNativeBool(Owner, "DetailTextures", NATIVE_BIT(URenderDevice, DetailTextures), "Client");
    DeclareNativeBool(Owner, "UseCompressedLightmaps", NATIVE_BIT(URenderDevice, UseCompressedLightmaps), "Client");
    DeclareNativeBool(Owner, "UseStencil", NATIVE_BIT(URenderDevice, UseStencil), "Client");
    DeclareNativeBool(Owner, "Use16bit", NATIVE_BIT(URenderDevice, Use16bit), "Client");
    DeclareNativeBool(Owner, "Use16bitTextures", NATIVE_BIT(URenderDevice, Use16bitTextures), "Client");
    DeclareNativeBool(Owner, "LowQualityTerrain", NATIVE_BIT(URenderDevice, LowQualityTerrain), "Client");
    DeclareNativeBool(Owner, "SkyboxHack", NATIVE_BIT(URenderDevice, SkyboxHack), "Client");
    // An ordinary integer can be located by offsetof, and the config flag is passed explicitly.
    DeclareNativeProperty<UIntProperty>(Owner, "TerrainLOD", offsetof(URenderDevice, TerrainLOD), "Client",
                                        PropertyFlags_Config);
    // Not declared as a property above, so it gets its starting value here.
    DecompFormat = 0;
}
