/*=============================================================================
    MaterialEngine.cpp: what the rest of the engine asks of materials,
    cube maps dropped for a device without them, the stream linker's
    texture links and the texture report's walk.
=============================================================================*/
#include "Canvas.h"
#include "MaterialClasses.h"
#include "TextureClasses.h"
#include "UnEngine.h"

// Gives the rest of the engine plain functions over materials, so that callers can hold base
// pointers and leave the casts to this code. Functions that need a certain class test it with IsA
// first, and answer null or 0, or do nothing, when it does not fit. A final blend is made once by
// MakeLineMaterial or NewCanvasFinalBlend, then handed back to SetLineDepth, SetCanvasFinalBlend
// or SetSpriteBlend, which change it in place. Draw flags are recomputed before they are read,
// since an edit to a wrapped material can leave the stored ones out of date.
DWORD UpdateMaterialDrawFlags(UMaterial* Material)
{
    Material->UpdateDrawFlags();
    return (DWORD)Material->DrawFlags;
}

// The value is read from the class default object of UMaterial, so one setting serves every
// caller.
UMaterial* GetDefaultMaterial()
{
    return ((UMaterial*)UMaterial::StaticClass()->GetDefaultObject())->DefaultMaterial;
}

// Material must not be null. A null answer means either that it is no modifier or that it wraps
// nothing; only one level is unwrapped.
UMaterial* ModifierMaterial(UMaterial* Material)
{
    return Material->IsA(MTF_Modifier, UModifier::StaticClass()) ? ((UModifier*)Material)->Material : nullptr;
}

// The pointer leads into the material itself: writing through it changes the colour in place, and
// it must not outlive the material.
FColor* ModifierColor(UMaterial* Material)
{
    return Material->IsA(MTF_ColorModifier, UColorModifier::StaticClass()) ? &((UColorModifier*)Material)->Color
                                                                            : nullptr;
}

// The render device's handle, passed on as it gave it.
void* MaterialDisplayList(UMaterial* Material) { return (void*)(PTRINT)Material->gcnDispList; }

// For a render device without cube maps: every reference to one is dropped;
// a combiner whose first material was one takes its second in its place.
void RemoveCubemaps()
{
    // The UObject:: prefix picks the test by class alone, which UMaterial's own two-argument IsA
    // hides.
    const auto IsCube = [](UMaterial* Material) { return Material && Material->UObject::IsA(UCubemap::StaticClass()); };
    // The iterators see the objects that exist now; a material loaded later keeps its references.
    for (TObjectIterator<UModifier> It; It; ++It)
        if (IsCube(It->Material))
            It->Material = nullptr;
    for (TObjectIterator<UCombiner> It; It; ++It)
    {
        if (IsCube(It->Material1))
        {
            It->Material1 = It->Material2;
            It->Material2 = nullptr;
        }
        if (IsCube(It->Material2))
            It->Material2 = nullptr;
    }
    for (TObjectIterator<UShader> It; It; ++It)
        for (UMaterial** Part : { &It->Diffuse, &It->Opacity, &It->Specular, &It->SpecularityMask,
                                  &It->SelfIllumination, &It->SelfIlluminationMask, &It->Detail })
            if (IsCube(*Part))
                *Part = nullptr;
}

// The stream linker hands any object; only textures take streamed data.
static UTexture* AsTexture(UObject* Object)
{
    // Null is accepted, so the functions below can pass on what they were given.
    return Object && Object->IsA(UTexture::StaticClass()) ? (UTexture*)Object : nullptr;
}

// A 0 can mean an unreferenced texture or an object that is no texture.
INT TextureStreamerRefs(UObject* Object)
{
    UTexture* const Texture = AsTexture(Object);
    return Texture ? Texture->m_iStreamerRefs : 0;
}

// An object of another class is passed over without a report. No size comes with Data, so none can
// be checked here.
void LinkTextureWithStreamedData(UObject* Object, void* Data)
{
    if (UTexture* const Texture = AsTexture(Object))
        Texture->LinkWithStreamedData((BYTE*)Data);
}

void UnlinkTextureFromStreamedData(UObject* Object, void* Data)
{
    if (UTexture* const Texture = AsTexture(Object))
        Texture->UnlinkFromStreamedData((BYTE*)Data);
}

void RelinkTextureWithStreamedData(UObject* Object, void* Data)
{
    if (UTexture* const Texture = AsTexture(Object))
        Texture->RelinkWithStreamedData((BYTE*)Data);
}

/*-----------------------------------------------------------------------------
    The texture report's walk over the textures the render device holds.
-----------------------------------------------------------------------------*/

void ListCachedTextures(TArray<FCachedTextureInfo>& Textures)
{
    for (TObjectIterator<UBitmapMaterial> It; It; ++It)
    {
        FBaseTexture* const View = It->GetRenderInterface();
        FTexture* const Texture = View ? View->GetTextureInterface() : nullptr;
        // The device is asked by cache id, so a texture it does not hold is left out; with no
        // engine or device nothing is listed.
        if (!Texture || !GEngine || !GEngine->GRenDev || !GEngine->GRenDev->ResourceCached(Texture->GetCacheId()))
            continue;
        // Entries are appended, and what the caller's array held stays. The values fill the
        // structure by position and must follow the order of its fields.
        Textures.AddItem(FCachedTextureInfo{ *It, Texture->GetWidth(), Texture->GetHeight(), Texture->GetFirstMip(),
                                             Texture->GetNumMips(), (INT)Texture->GetFormat() });
    }
}

/*-----------------------------------------------------------------------------
    What the canvas and the line batchers ask of materials.
-----------------------------------------------------------------------------*/

static UFinalBlend* NewFinalBlend()
{
    // In the transient package the blend belongs to no saved package, and NAME_None leaves the
    // choice of name to the object system.
    return (UFinalBlend*)UObject::StaticConstructObject(UFinalBlend::StaticClass(), UObject::GetTransientPackage(),
                                                        NAME_None, 0, nullptr, GError, nullptr);
}

// A proxy over the texture, taking its format, clamping and sizes.
UMaterial* MakeLineMaterial(FBaseTexture* Texture)
{
    UProxyBitmapMaterial* const LineProxyMaterial = (UProxyBitmapMaterial*)UObject::StaticConstructObject(
        UProxyBitmapMaterial::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError, nullptr);
    UFinalBlend* const Blend = NewFinalBlend();
    // Both objects are needed: a proxy alone could not carry the depth settings SetLineDepth
    // writes.
    if (!LineProxyMaterial || !Blend)
        return nullptr;
    LineProxyMaterial->TextureInterface = Texture;
    // Format, clamping and sizes are copied once, so a later change of the texture's size is not
    // followed. Without a texture the proxy keeps its class defaults.
    if (Texture)
    {
        LineProxyMaterial->Format = (BYTE)Texture->GetFormat();
        LineProxyMaterial->UClampMode = (BYTE)Texture->GetUClamp();
        LineProxyMaterial->VClampMode = (BYTE)Texture->GetVClamp();
        LineProxyMaterial->USize = Texture->GetWidth();
        LineProxyMaterial->VSize = Texture->GetHeight();
        // The logarithm rounds up: a width of 256 gives 8, one of 300 gives 9. Max keeps a
        // negative size from turning into a huge unsigned one.
        LineProxyMaterial->UBits = (BYTE)appCeilLogTwo((DWORD)Max(LineProxyMaterial->USize, 0));
        LineProxyMaterial->VBits = (BYTE)appCeilLogTwo((DWORD)Max(LineProxyMaterial->VSize, 0));
    }
    Blend->Material = LineProxyMaterial;
    return Blend;
}

static UFinalBlend* AsFinalBlend(UMaterial* Material)
{
    return Material && Material->IsA(MTF_FinalBlend, UFinalBlend::StaticClass()) ? (UFinalBlend*)Material
                                                                                 : nullptr;
}

void SetLineDepth(UMaterial* Material, UBOOL ZTest, UBOOL ZWrite)
{
    if (UFinalBlend* const Blend = AsFinalBlend(Material))
    {
        // Only the lowest bit is kept, so pass 0 or 1: a 2 would switch the test off.
        Blend->ZTest = ZTest & 1;
        Blend->ZWrite = ZWrite & 1;
    }
}

void SetCanvasFinalBlend(UMaterial* Material, UMaterial* Wrapped, INT FrameBufferBlending, INT AlphaTest, INT AlphaRef)
{
    UFinalBlend* const Blend = AsFinalBlend(Material);
    if (!Blend)
        return;
    Blend->Material = Wrapped;
    // Reset on every call, as the same blend may have been set up differently for an earlier draw.
    Blend->ZWrite = Blend->ZTest = Blend->TwoSided = 0;
    // A negative argument means "leave as it is", here and in the two tests below, so a reused
    // blend keeps the value of an earlier call.
    if (FrameBufferBlending >= 0)
        Blend->FrameBufferBlending = (BYTE)FrameBufferBlending;
    if (AlphaTest >= 0)
        Blend->AlphaTest = AlphaTest & 1;
    // The cast keeps the low eight bits: 255 is the highest usable reference, and 256 would become
    // 0.
    if (AlphaRef >= 0)
        Blend->AlphaRef = (BYTE)AlphaRef;
}

// The sprite's blend: the texture two-sided with the depth test on.
void SetSpriteBlend(UMaterial* Material, UMaterial* Texture, INT FrameBufferBlending, INT ZWrite, INT AlphaTest,
                    INT AlphaRef)
{
    UFinalBlend* const Blend = AsFinalBlend(Material);
    if (!Blend)
        return;
    Blend->Material = Texture;
    Blend->TwoSided = 1;
    Blend->ZTest = 1;
    if (FrameBufferBlending >= 0)
        Blend->FrameBufferBlending = (BYTE)FrameBufferBlending;
    // Unlike the canvas blend, which always turns depth writes off, a sprite keeps its current
    // setting when ZWrite is negative.
    if (ZWrite >= 0)
        Blend->ZWrite = ZWrite & 1;
    if (AlphaTest >= 0)
        Blend->AlphaTest = AlphaTest & 1;
    if (AlphaRef >= 0)
        Blend->AlphaRef = (BYTE)AlphaRef;
}

UBOOL IsTextureMaterial(UMaterial* Material)
{
    return Material && Material->IsA(MTF_Texture, UTexture::StaticClass());
}

DWORD SpriteTextureFlags(UMaterial* Material)
{
    // This test is what makes the cast below valid, and it also covers null.
    if (!IsTextureMaterial(Material))
        return 0;
    const UTexture* const Texture = static_cast<UTexture*>(Material);
    return (Texture->bMasked ? SPRITE_Masked : 0) | (Texture->bAlphaTexture ? SPRITE_AlphaTexture : 0);
}

// Callers get a plain UMaterial pointer and hand it back to the setters, which check the class
// again.
UMaterial* NewCanvasFinalBlend()
{
    return NewFinalBlend();
}

UBOOL IsBitmapMaterial(UMaterial* Material)
{
    return Material && Material->IsA(MTF_BitmapMaterial, UBitmapMaterial::StaticClass());
}
