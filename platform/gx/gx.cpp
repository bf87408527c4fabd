/*=============================================================================
    gx.cpp: the graphics processor stand-in, first cut: texture objects.
=============================================================================*/
#include "gx/gx.h"
#include "gx/gx_raster.h"

// Fills texture objects that the caller owns: GXInitTexObj resets the whole object and records
// image, size, format and wrapping, then GXInitTexObjLOD adds filtering and level of detail. The
// order matters, as the reset wipes filters, LOD values and user data set earlier. Both ignore a
// null object.
void GXInitTexObj(GXTexObj* Obj, void* Image, uint16_t Width, uint16_t Height, uint32_t Format,
                  GXTexWrapMode WrapS, GXTexWrapMode WrapT, GXBool bMipmap)
{
    if (!Obj)
        return;
    *Obj = GXTexObj{};
    Obj->Image = Image;
    // Size and format must be stored before TextureBytes is handed the object below.
    Obj->Width = Width;
    Obj->Height = Height;
    Obj->Format = Format;
    Obj->WrapS = WrapS;
    Obj->WrapT = WrapT;
    Obj->bMipmap = bMipmap;
    // New texels under an object: what the cache kept of them is stale.
    if (Image)
        gxrast::InvalidateTextures(Image, gxrast::TextureBytes(*Obj));
    gxrast::RefuseUnfitTexture(*Obj);
}

void GXInitTexObjLOD(GXTexObj* Obj, GXTexFilter MinFilter, GXTexFilter MagFilter, float MinLOD, float MaxLOD,
                     float LODBias, GXBool bBiasClamp, GXBool bEdgeLOD, GXAnisotropy MaxAniso)
{
    if (!Obj)
        return;
    Obj->MinFilter = MinFilter;
    Obj->MagFilter = MagFilter;
    Obj->MinLOD = MinLOD;
    Obj->MaxLOD = MaxLOD;
    Obj->LODBias = LODBias;
    Obj->bBiasClamp = bBiasClamp;
    Obj->bEdgeLOD = bEdgeLOD;
    Obj->MaxAniso = MaxAniso;
    // Repeated here because the filter and LOD values have changed since GXInitTexObj passed the
    // object on.
    gxrast::RefuseUnfitTexture(*Obj);
}
