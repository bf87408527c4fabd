/*=============================================================================
    MaterialClasses.h: the material class tree's base classes and simple
    materials.

    A material tells the renderer how to colour a surface. Materials come
    from packages; their fields are class defaults and package data, so the
    native side answers questions (sizes, draw passes, colours) and keeps
    DrawFlags current. Wrapping materials (modifiers, shaders, combiners)
    ask the materials they name; package data can make those references
    form a cycle, so every walk down a chain is bounded by
    MATERIAL_CHAIN_LIMIT links and answers as the base material past it.

    All material code runs on the main thread.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "ActorServices.h"

class FBaseTexture;
class UViewport;

// Bits of MaterialType: the families a material belongs to, from its class
// defaults.
enum EMaterialTypeFamily : DWORD
{
    MTF_Modifier = 0x1, MTF_Combiner = 0x2, MTF_Shader = 0x4, MTF_ColorModifier = 0x8, MTF_FinalBlend = 0x10,
    MTF_BitmapMaterial = 0x40, MTF_ProjectorMaterial = 0x80, MTF_RevPartMat = 0x200, MTF_ConstantMaterial = 0x400,
    MTF_TexModifier = 0x1000, MTF_Texture = 0x2000, MTF_GlowMaterial = 0x8000, MTF_FresnelModifier = 0x10000,
};

// Links a walk down a chain of wrapping materials follows before it gives up
// (a cycle in package data would otherwise never end).
enum { MATERIAL_CHAIN_LIMIT = 64 };

// Script structs take whole 32-bit words: the three bytes sit in one.
struct alignas(4) FSurfaceTypeProperties
{
    FIELDS_FSurfaceTypeProperties(ENGINE_FIELD_DECL)
};

class UMaterial : public ENGINE_SUPER(UMaterial)
{
public:
    DECLARE_ENGINE_CLASS(UMaterial)
    DECLARE_ENGINE_NATIVES(UMaterial)

    // UObject.
    void PostLoad() override;
    void Destroy() override;
    void CountMem(FCountMem& Count) override;
    void PostEditChange() override;

    // Drops the recorded display list.
    virtual void DestroyDL();
    virtual INT CheckCircularReferences(TArray<UMaterial*>& History) { return 1; }
    // Called by the render interface before it translates the material.
    virtual void PreSetMaterial(UViewport* Viewport) {}
    virtual INT MaterialUSize() { return 0; }
    virtual INT MaterialVSize() { return 0; }
    virtual void UpdateDrawFlags() { DrawFlags = MDF_Opaque; }

    // Whether the material belongs to the family of Bit: the bit when
    // MaterialType is set, else the class hierarchy (Class).
    UBOOL IsA(DWORD Bit, UClass* Class) const;
};

class URenderedMaterial : public ENGINE_SUPER(URenderedMaterial)
{
public:
    DECLARE_ENGINE_CLASS(URenderedMaterial)
};

class UBitmapMaterial : public ENGINE_SUPER(UBitmapMaterial)
{
public:
    DECLARE_ENGINE_CLASS(UBitmapMaterial)

    INT MaterialUSize() override { return USize; }
    INT MaterialVSize() override { return VSize; }
    // Every concrete bitmap material supplies its render view; the abstract
    // base (built only for its defaults) has none.
    virtual FBaseTexture* GetRenderInterface() { return nullptr; }
};

class UProxyBitmapMaterial : public ENGINE_SUPER(UProxyBitmapMaterial)
{
public:
    DECLARE_ENGINE_CLASS(UProxyBitmapMaterial)

    FBaseTexture* GetRenderInterface() override { return TextureInterface; }
};

class UTexCoordMaterial : public ENGINE_SUPER(UTexCoordMaterial)
{
public:
    DECLARE_ENGINE_CLASS(UTexCoordMaterial)

    INT MaterialUSize() override;
    INT MaterialVSize() override;
};

class UConstantMaterial : public ENGINE_SUPER(UConstantMaterial)
{
public:
    DECLARE_ENGINE_CLASS(UConstantMaterial)

    virtual FColor GetColor(FLOAT TimeSeconds) { return FColor(0, 0, 0, 0); }

    // Typed creation; an outer of (UObject*)-1 means the transient package.
    static UConstantMaterial* Create(UClass* Class, UObject* Outer, FName Name, DWORD Flags);
};

class UConstantColor : public ENGINE_SUPER(UConstantColor)
{
public:
    DECLARE_ENGINE_CLASS(UConstantColor)

    FColor GetColor(FLOAT TimeSeconds) override { return Color; }
    static UConstantColor* Create(UObject* Outer, FName Name, DWORD Flags);
};

class UFadeColor : public ENGINE_SUPER(UFadeColor)
{
public:
    DECLARE_ENGINE_CLASS(UFadeColor)

    FColor GetColor(FLOAT TimeSeconds) override;
};

class UModifier : public ENGINE_SUPER(UModifier)
{
public:
    DECLARE_ENGINE_CLASS(UModifier)

    void PostEditChange() override;
    void PreSetMaterial(UViewport* Viewport) override;
    INT MaterialUSize() override;
    INT MaterialVSize() override;
    void UpdateDrawFlags() override;
};

class UColorModifier : public ENGINE_SUPER(UColorModifier)
{
public:
    DECLARE_ENGINE_CLASS(UColorModifier)
};

// Frame-buffer blendings 1 to 6 and 8 draw in the translucent pass; 0, 7
// and the values the devices ignore (9 and above) in the opaque one.
class UFinalBlend : public ENGINE_SUPER(UFinalBlend)
{
public:
    DECLARE_ENGINE_CLASS(UFinalBlend)

    void UpdateDrawFlags() override;
};

class UShader : public ENGINE_SUPER(UShader)
{
public:
    DECLARE_ENGINE_CLASS(UShader)

    void PostEditChange() override;
    void PreSetMaterial(UViewport* Viewport) override;
    INT MaterialUSize() override;
    INT MaterialVSize() override;
    void UpdateDrawFlags() override;
};

class UCombiner : public ENGINE_SUPER(UCombiner)
{
public:
    DECLARE_ENGINE_CLASS(UCombiner)

    void PostEditChange() override;
    void PreSetMaterial(UViewport* Viewport) override;
    INT MaterialUSize() override;
    INT MaterialVSize() override;
    void UpdateDrawFlags() override { DrawFlags = MDF_Opaque; }

    static UCombiner* Create(UObject* Outer, FName Name, DWORD Flags);
};

/*-----------------------------------------------------------------------------
    The console's own material kinds.
-----------------------------------------------------------------------------*/

// Three float channels of the standard material's colours.
struct FFloatColor
{
    FIELDS_FFloatColor(ENGINE_FIELD_DECL)
};

// One projector falling on the particles being drawn, copied from its render
// record by the emitter; entries past NumProjectors hold stale values.
struct FParticleProjectorInfo
{
    FIELDS_FParticleProjectorInfo(ENGINE_FIELD_DECL)
};

class URevMat : public ENGINE_SUPER(URevMat)
{
public:
    DECLARE_ENGINE_CLASS(URevMat)

    // An edit also asks the render device to rebuild what it made of the material.
    void PostEditChange() override;
    // Opaque pass without a blend mode, translucent pass with any.
    void UpdateDrawFlags() override { DrawFlags = BlendMode == 0 ? MDF_Opaque : MDF_Transparent; }
};

class URevStdMat : public ENGINE_SUPER(URevStdMat)
{
public:
    DECLARE_ENGINE_CLASS(URevStdMat)

    INT MaterialUSize() override;
    INT MaterialVSize() override;
};

// The engine's one particle material: the emitter drawing fills it, the
// device reads it in the same draw call.
class URevPartMat : public ENGINE_SUPER(URevPartMat)
{
public:
    DECLARE_ENGINE_CLASS(URevPartMat)
};

/*-----------------------------------------------------------------------------
    What the rest of the engine asks of materials and textures.
-----------------------------------------------------------------------------*/

// Refreshes the material's draw flags and answers them.
DWORD UpdateMaterialDrawFlags(UMaterial* Material);
// The material of an empty slot: the material class default's DefaultMaterial.
UMaterial* GetDefaultMaterial();
// A modifier's next link, and a colour modifier's colour; none for a
// material of another family.
UMaterial* ModifierMaterial(UMaterial* Material);
FColor* ModifierColor(UMaterial* Material);
// The render device's display list of the material, as the device gave it.
void* MaterialDisplayList(UMaterial* Material);
// For a render device without cube maps: every reference to one is dropped.
void RemoveCubemaps();

// What the canvas, the line batchers and sprites ask of materials.
// A final blend made in the transient package.
UMaterial* NewCanvasFinalBlend();
// A final blend over a proxy of the texture, made in the transient package.
UMaterial* MakeLineMaterial(FBaseTexture* Texture);
// The line material's depth test and write flags.
void SetLineDepth(UMaterial* Material, UBOOL ZTest, UBOOL ZWrite);
// Whether the material is a bitmap, which the canvas wraps for its style.
UBOOL IsBitmapMaterial(UMaterial* Material);
// Points the final blend at Material with ZWrite, ZTest and TwoSided
// clear; each setting of -1 keeps the blend's value.
void SetCanvasFinalBlend(UMaterial* FinalBlend, UMaterial* Material, INT FrameBufferBlending, INT AlphaTest,
                         INT AlphaRef);
// Sprites. Whether the material is a texture, and its flags (SPRITE_Masked, SPRITE_AlphaTexture).
UBOOL IsTextureMaterial(UMaterial* Material);
DWORD SpriteTextureFlags(UMaterial* Texture);
// Points the final blend at Texture, two-sided with the depth test on;
// each other setting of -1 keeps the blend's value.
void SetSpriteBlend(UMaterial* FinalBlend, UMaterial* Texture, INT FrameBufferBlending, INT ZWrite, INT AlphaTest,
                    INT AlphaRef);
// What textures do for the stream linker, which hands any object (only
// textures take streamed data): their references, and their link with
// streamed data.
INT TextureStreamerRefs(UObject* Object);
void LinkTextureWithStreamedData(UObject* Object, void* Data);
void UnlinkTextureFromStreamedData(UObject* Object, void* Data);
void RelinkTextureWithStreamedData(UObject* Object, void* Data);

// A texture the render device holds, for the engine's texture report.
struct FCachedTextureInfo
{
    UObject* Texture;
    INT      Width, Height, FirstMip, NumMips, Format;
};
// Every bitmap material whose texture the engine's render device has cached.
void ListCachedTextures(TArray<FCachedTextureInfo>& Textures);
