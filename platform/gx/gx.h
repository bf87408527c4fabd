/*=============================================================================
    gx.h: the console's graphics processor, first cut: texture objects.

    The stand-in records what it is asked: a texture object keeps the values
    it was initialised with, so tests can check the choices of the caller.
    Nothing is drawn.
=============================================================================*/
#pragma once

#include <cstdint>

typedef uint8_t GXBool;

enum GXTexWrapMode { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };
enum GXTexFilter   { GX_NEAR = 0, GX_LINEAR = 1, GX_NEAR_MIP_NEAR = 2, GX_LIN_MIP_NEAR = 3,
                     GX_NEAR_MIP_LIN = 4, GX_LIN_MIP_LIN = 5 };
enum GXAnisotropy  { GX_ANISO_1 = 0, GX_ANISO_2 = 1, GX_ANISO_4 = 2 };

// The stand-in's own layout; callers only pass it to the GX calls.
struct GXTexObj
{
    void*    Image;
    uint16_t Width, Height;
    uint32_t Format;
    uint32_t WrapS, WrapT;
    GXBool   bMipmap;
    uint32_t MinFilter, MagFilter;
    float    MinLOD, MaxLOD, LODBias;
    GXBool   bBiasClamp, bEdgeLOD;
    uint32_t MaxAniso;
};

void GXInitTexObj(GXTexObj* Obj, void* Image, uint16_t Width, uint16_t Height, uint32_t Format,
                  GXTexWrapMode WrapS, GXTexWrapMode WrapT, GXBool bMipmap);
void GXInitTexObjLOD(GXTexObj* Obj, GXTexFilter MinFilter, GXTexFilter MagFilter, float MinLOD, float MaxLOD,
                     float LODBias, GXBool bBiasClamp, GXBool bEdgeLOD, GXAnisotropy MaxAniso);
