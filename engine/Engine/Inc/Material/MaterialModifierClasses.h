/*=============================================================================
    MaterialModifierClasses.h: the modifiers that animate texture
    coordinates, pick or blend the material drawn, and give a surface a
    second appearance for the glow and refraction passes.

    Texture modifiers answer GetMatrix for the level time they are given;
    the render device composes the matrices of a chain and turns them into
    texture-coordinate generation. Switches, sequences, glow and refraction
    replace their own Material before the device walks the chain, so the
    device sees an ordinary modifier.
=============================================================================*/
#pragma once

#include "MaterialClasses.h"

// Where a texture modifier's coordinates come from.
enum ETexCoordSrc : BYTE
{
    TCS_Stream0 = 0, TCS_Stream7 = 7,
    TCS_WorldCoords = 8, TCS_CameraCoords = 9, TCS_WorldEnvMapCoords = 10, TCS_CameraEnvMapCoords = 11,
    TCS_ProjectorCoords = 12, TCS_NoChange = 13, TCS_CharacterEnvMapCoords = 14, TCS_RenormalizeZ = 15,
    TCS_MAX = 16,
};

class UTexModifier : public ENGINE_SUPER(UTexModifier)
{
public:
    DECLARE_ENGINE_CLASS(UTexModifier)

    INT MaterialUSize() override;
    INT MaterialVSize() override;
    // The texture matrix (row-vector form) for the level time, or null for
    // none. Points into the modifier until the next call on it.
    virtual FMatrix* GetMatrix(FLOAT TimeSeconds) { return nullptr; }
};

class UTexPanner : public ENGINE_SUPER(UTexPanner)
{
public:
    DECLARE_ENGINE_CLASS(UTexPanner)

    FMatrix* GetMatrix(FLOAT TimeSeconds) override;

protected:
    // The matrix after Elapsed seconds of panning.
    FMatrix* PanMatrix(FLOAT Elapsed);
};

class UTexPannerTriggered : public ENGINE_SUPER(UTexPannerTriggered)
{
public:
    DECLARE_ENGINE_CLASS(UTexPannerTriggered)

    FMatrix* GetMatrix(FLOAT TimeSeconds) override;
};

class UVariableTexPanner : public ENGINE_SUPER(UVariableTexPanner)
{
public:
    DECLARE_ENGINE_CLASS(UVariableTexPanner)

    FMatrix* GetMatrix(FLOAT TimeSeconds) override;
};

class UTexScaler : public ENGINE_SUPER(UTexScaler)
{
public:
    DECLARE_ENGINE_CLASS(UTexScaler)

    FMatrix* GetMatrix(FLOAT TimeSeconds) override;
};

class UTexRotator : public ENGINE_SUPER(UTexRotator)
{
public:
    DECLARE_ENGINE_CLASS(UTexRotator)

    void PostLoad() override;
    FMatrix* GetMatrix(FLOAT TimeSeconds) override;
};

class UTexOscillator : public ENGINE_SUPER(UTexOscillator)
{
public:
    DECLARE_ENGINE_CLASS(UTexOscillator)

    void PostEditChange() override;
    FMatrix* GetMatrix(FLOAT TimeSeconds) override;
};

class UTexOscillatorTriggered : public ENGINE_SUPER(UTexOscillatorTriggered)
{
public:
    DECLARE_ENGINE_CLASS(UTexOscillatorTriggered)

    FMatrix* GetMatrix(FLOAT TimeSeconds) override;
};

class UTexEnvMap : public ENGINE_SUPER(UTexEnvMap)
{
public:
    DECLARE_ENGINE_CLASS(UTexEnvMap)

    FMatrix* GetMatrix(FLOAT TimeSeconds) override;
};

class UTexMatrix : public ENGINE_SUPER(UTexMatrix)
{
public:
    DECLARE_ENGINE_CLASS(UTexMatrix)

    FMatrix* GetMatrix(FLOAT TimeSeconds) override { return &Matrix; }
};

class UTexCoordSource : public ENGINE_SUPER(UTexCoordSource)
{
public:
    DECLARE_ENGINE_CLASS(UTexCoordSource)

    void PostEditChange() override;
};

/*-----------------------------------------------------------------------------
    Blends, switches and sequences.
-----------------------------------------------------------------------------*/

struct FMaterialSequenceItem
{
    FIELDS_FMaterialSequenceItem(ENGINE_FIELD_DECL)
};

class UVertexColor : public ENGINE_SUPER(UVertexColor)
{
public:
    DECLARE_ENGINE_CLASS(UVertexColor)
};

class UMaterialSwitch : public ENGINE_SUPER(UMaterialSwitch)
{
public:
    DECLARE_ENGINE_CLASS(UMaterialSwitch)

    void PostEditChange() override;
};

class UMaterialSequence : public ENGINE_SUPER(UMaterialSequence)
{
public:
    DECLARE_ENGINE_CLASS(UMaterialSequence)

    void Serialize(FArchive& Ar) override;
    void PostEditChange() override;
    void PreSetMaterial(UViewport* Viewport) override;
    void UpdateDrawFlags() override;

    // The cross-fade pair every sequence shares: the combiner blends its two
    // materials by the constant colour's alpha. Made on first need, dropped
    // at every garbage collection.
    static UConstantColor* ConstantColor;
    static UCombiner* Combiner;

    // Advances the sequence to the level time Now and selects its material.
    void Advance(FLOAT Now);
};

class UOpacityModifier : public ENGINE_SUPER(UOpacityModifier)
{
public:
    DECLARE_ENGINE_CLASS(UOpacityModifier)
};

class UFresnelModifier : public ENGINE_SUPER(UFresnelModifier)
{
public:
    DECLARE_ENGINE_CLASS(UFresnelModifier)
};

/*-----------------------------------------------------------------------------
    Glow and refraction.
-----------------------------------------------------------------------------*/

class UGlowMaterial : public ENGINE_SUPER(UGlowMaterial)
{
public:
    DECLARE_ENGINE_CLASS(UGlowMaterial)

    void PostLoad() override;
    void Serialize(FArchive& Ar) override;
    void PostEditChange() override;
    void PreSetMaterial(UViewport* Viewport) override;
    INT MaterialUSize() override;
    INT MaterialVSize() override;
    void UpdateDrawFlags() override;
    // Rebuilds the tint modifier and what the glow pass draws.
    virtual void UpdateInternal();
};

class URefractMaterial : public ENGINE_SUPER(URefractMaterial)
{
public:
    DECLARE_ENGINE_CLASS(URefractMaterial)

    void PostLoad() override;
    void Serialize(FArchive& Ar) override;
    void PreSetMaterial(UViewport* Viewport) override;
    INT MaterialUSize() override;
    INT MaterialVSize() override;
    void UpdateDrawFlags() override;
    virtual void UpdateInternal() {}
};
