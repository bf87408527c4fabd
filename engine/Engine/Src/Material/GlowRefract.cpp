/*=============================================================================
    GlowRefract.cpp: materials with a second appearance for the glow and
    refraction passes. Outside their pass they draw their base material; the
    render interface's rendering mode says which pass is drawing.
=============================================================================*/
#include "MaterialClasses.h"
#include "MaterialModifierClasses.h"
#include "RenderInterface.h"
#include "MaterialChain.h"
#include "Viewport.h"

namespace
{
    ERenderingMode RenderingModeOf(UViewport* Viewport)
    {
        return Viewport && Viewport->RI ? Viewport->RI->CurRenderingMode : ERenMode_Normal;
    }

    // What the pass draws is run-time state and is never stored; the
    // internals are rebuilt after whatever the save did to them.
    template<class T> void SerializeWithoutPassMaterial(T* Self, FArchive& Ar)
    {
        if (Ar.IsSaving())
            Self->Material = nullptr;
        Self->T::Super::Serialize(Ar);
        if (Ar.IsSaving())
            Self->UpdateInternal();
    }
}

/*-----------------------------------------------------------------------------
    UGlowMaterial.
-----------------------------------------------------------------------------*/

// A white glow costs no extra modifier; a tint draws the glow through a
// colour modifier of its own.
void UGlowMaterial::UpdateInternal()
{
    if (GlowColor.R != 255 || GlowColor.G != 255 || GlowColor.B != 255 || GlowColor.A != 255)
    {
        if (!IntColModifier)
        {
            IntColModifier = (UColorModifier*)StaticConstructObject(UColorModifier::StaticClass(), GetTransientPackage(),
                                                                    NAME_None, 0, nullptr, GError, nullptr);
            IntColModifier->AlphaBlend = 0;
        }
        IntColModifier->Color = GlowColor;
        IntColModifier->Material = GlowMaterial ? GlowMaterial : BaseMaterial;
    }
    else
        IntColModifier = nullptr;
    IntGlowMaterial = IntColModifier ? IntColModifier : GlowMaterial ? GlowMaterial : BaseMaterial;
}

void UGlowMaterial::PostLoad()
{
    UpdateInternal();
    Super::PostLoad();
}

// The tint modifier lives in the transient package and is rebuilt from the
// tint whenever the material loads: a save that stored it would reference
// an object no package can hold, so it is left out and put back after.
void UGlowMaterial::Serialize(FArchive& Ar)
{
    if (!Ar.IsSaving())
    {
        SerializeWithoutPassMaterial(this, Ar);
        return;
    }
    UColorModifier* const Tint = IntColModifier;
    UMaterial* const GlowDraws = IntGlowMaterial;
    IntColModifier = nullptr;
    if (GlowDraws == Tint)
        IntGlowMaterial = nullptr;
    Material = nullptr;
    Super::Serialize(Ar);
    IntColModifier = Tint;
    IntGlowMaterial = GlowDraws;
    UpdateInternal();
}

void UGlowMaterial::PostEditChange()
{
    UpdateInternal();
    Super::PostEditChange();
}

void UGlowMaterial::PreSetMaterial(UViewport* Viewport)
{
    Material = RenderingModeOf(Viewport) == ERenMode_Glow ? IntGlowMaterial : BaseMaterial;
    PreSet(Material, Viewport);
}

INT UGlowMaterial::MaterialUSize() { return USizeOf(BaseMaterial); }
INT UGlowMaterial::MaterialVSize() { return VSizeOf(BaseMaterial); }

// An opaque base glows in the glow pass's first stage, a translucent one in
// its second; an alpha glow is drawn through the frame buffer's glow mask
// and takes no glow-pass flags.
void UGlowMaterial::UpdateDrawFlags()
{
    if (!BaseMaterial)
    {
        DrawFlags = AlphaGlow ? MDF_Opaque : MDF_Opaque | MDF_Glow | MDF_GlowOpaqueStage;
        return;
    }
    DWORD Flags = DrawFlagsOf(BaseMaterial, MDF_Opaque);
    if (!AlphaGlow)
    {
        Flags |= MDF_Glow;
        if (Flags & MDF_Opaque)
            Flags |= MDF_GlowOpaqueStage;
        if (Flags & MDF_Transparent)
            Flags |= MDF_GlowTranslucentStage;
    }
    DrawFlags = Flags;
}

/*-----------------------------------------------------------------------------
    URefractMaterial.
-----------------------------------------------------------------------------*/

void URefractMaterial::PostLoad()
{
    UpdateInternal();
    Super::PostLoad();
}

void URefractMaterial::Serialize(FArchive& Ar) { SerializeWithoutPassMaterial(this, Ar); }

void URefractMaterial::PreSetMaterial(UViewport* Viewport)
{
    Material = RenderingModeOf(Viewport) == ERenMode_Refract ? RefractMaterial : BaseMaterial;
    PreSet(Material, Viewport);
}

INT URefractMaterial::MaterialUSize() { return USizeOf(BaseMaterial); }
INT URefractMaterial::MaterialVSize() { return VSizeOf(BaseMaterial); }

// Without a base the flags keep their value.
void URefractMaterial::UpdateDrawFlags()
{
    if (BaseMaterial)
        DrawFlags = DrawFlagsOf(BaseMaterial, MDF_Opaque) | MDF_Refract | MDF_RefractPass;
}
