/*=============================================================================
    gx.h: the console's graphics processor: texture objects, the state the
    console's own screens set, immediate-mode drawing, copies to the frame
    buffer, and the render modes.

    The stand-in records what it is asked and rasterises nothing: a texture
    object keeps the values it was initialised with; every GXBegin...GXEnd
    becomes a recorded draw carrying its vertices and a copy of the state
    model at GXBegin; GXCopyDisp ends a frame (gx_test.h).
=============================================================================*/
#pragma once

#include <cstdint>

#include "mtx/mtx.h"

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

/*-----------------------------------------------------------------------------
    Render modes.
-----------------------------------------------------------------------------*/

struct GXRenderModeObj
{
    uint32_t viTVmode;
    uint16_t fbWidth;          // the embedded and external frame buffers' width
    uint16_t efbHeight;        // the embedded frame buffer's height
    uint16_t xfbHeight;
    uint16_t viXOrigin, viYOrigin, viWidth, viHeight;
    uint32_t xFBmode;
    uint8_t  field_rendering, aa;
    uint8_t  sample_pattern[12][2];
    uint8_t  vfilter[7];
};

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480ProgSoft;
extern GXRenderModeObj GXEurgb60Hz480IntDf;

/*-----------------------------------------------------------------------------
    State.
-----------------------------------------------------------------------------*/

struct GXColor { uint8_t r, g, b, a; };

enum GXCullMode       { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };
enum GXCompare        { GX_NEVER = 0, GX_LESS = 1, GX_EQUAL = 2, GX_LEQUAL = 3, GX_GREATER = 4,
                        GX_NEQUAL = 5, GX_GEQUAL = 6, GX_ALWAYS = 7 };
enum GXAlphaOp        { GX_AOP_AND = 0, GX_AOP_OR = 1, GX_AOP_XOR = 2, GX_AOP_XNOR = 3 };
enum GXChannelID      { GX_COLOR0 = 0, GX_ALPHA0 = 1, GX_COLOR0A0 = 4, GX_COLOR_NULL = 0xff };
enum GXColorSrc       { GX_SRC_REG = 0, GX_SRC_VTX = 1 };
enum GXLightID        { GX_LIGHT_NULL = 0 };
enum GXDiffuseFn      { GX_DF_NONE = 0 };
enum GXAttnFn         { GX_AF_NONE = 2 };
enum GXTevStageID     { GX_TEVSTAGE0 = 0 };
enum GXTevMode        { GX_MODULATE = 0, GX_DECAL = 1, GX_BLEND = 2, GX_REPLACE = 3, GX_PASSCLR = 4 };
enum GXTexCoordID     { GX_TEXCOORD0 = 0, GX_TEXCOORD_NULL = 0xff };
enum GXTexMapID       { GX_TEXMAP0 = 0, GX_TEXMAP_NULL = 0xff };
enum GXTexGenType     { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1 };
enum GXTexGenSrc      { GX_TG_POS = 0, GX_TG_TEX0 = 4 };
enum GXTexMtx         { GX_TEXMTX0 = 30, GX_IDENTITY = 60 };
enum GXPosNrmMtx      { GX_PNMTX0 = 0 };
enum GXTexMtxType     { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };
enum GXProjectionType { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };
enum GXTexFmt         { GX_TF_I4 = 0, GX_TF_I8 = 1, GX_TF_IA4 = 2, GX_TF_IA8 = 3, GX_TF_RGB565 = 4,
                        GX_TF_RGB5A3 = 5, GX_TF_RGBA8 = 6 };
enum GXBlendMode      { GX_BM_NONE = 0, GX_BM_BLEND = 1 };
enum GXBlendFactor    { GX_BL_ZERO = 0, GX_BL_ONE = 1, GX_BL_SRCALPHA = 4, GX_BL_INVSRCALPHA = 5 };
enum GXLogicOp        { GX_LO_CLEAR = 0, GX_LO_COPY = 3 };

enum { GX_FALSE = 0, GX_TRUE = 1, GX_DISABLE = 0, GX_ENABLE = 1 };

void GXInvalidateVtxCache(void);
void GXInvalidateTexAll(void);
void GXSetViewport(float Left, float Top, float Width, float Height, float Near, float Far);
void GXSetScissor(uint32_t Left, uint32_t Top, uint32_t Width, uint32_t Height);
void GXSetCullMode(GXCullMode Mode);
void GXSetZMode(GXBool bCompare, GXCompare Func, GXBool bUpdate);
void GXSetAlphaCompare(GXCompare Comp0, uint8_t Ref0, GXAlphaOp Op, GXCompare Comp1, uint8_t Ref1);
void GXSetBlendMode(GXBlendMode Mode, GXBlendFactor Src, GXBlendFactor Dst, GXLogicOp Op);
void GXSetColorUpdate(GXBool bUpdate);
void GXSetAlphaUpdate(GXBool bUpdate);
void GXSetNumChans(uint8_t Count);
void GXSetChanCtrl(GXChannelID Chan, GXBool bLighting, GXColorSrc AmbSrc, GXColorSrc MatSrc, uint32_t LightMask,
                   GXDiffuseFn Diffuse, GXAttnFn Attn);
void GXSetNumTexGens(uint8_t Count);
void GXSetTexCoordGen(GXTexCoordID Dst, GXTexGenType Func, GXTexGenSrc Src, uint32_t Mtx);
void GXSetNumTevStages(uint8_t Count);
void GXSetTevOp(GXTevStageID Stage, GXTevMode Mode);
void GXSetTevOrder(GXTevStageID Stage, GXTexCoordID Coord, GXTexMapID Map, GXChannelID Chan);
void GXLoadTexObj(const GXTexObj* Obj, GXTexMapID Map);
void GXLoadTexMtxImm(const Mtx M, uint32_t Id, GXTexMtxType Type);
void GXLoadPosMtxImm(const Mtx M, uint32_t Id);
void GXSetCurrentMtx(uint32_t Id);
void GXSetProjection(const Mtx44 M, GXProjectionType Type);

/*-----------------------------------------------------------------------------
    Immediate-mode drawing: vertex descriptions and direct vertices.
-----------------------------------------------------------------------------*/

enum GXPrimitive { GX_QUADS = 0x80, GX_TRIANGLES = 0x90, GX_TRIANGLESTRIP = 0x98, GX_LINES = 0xa8 };
enum GXAttr      { GX_VA_PNMTXIDX = 0, GX_VA_POS = 9, GX_VA_NRM = 10, GX_VA_CLR0 = 11, GX_VA_TEX0 = 13 };
enum GXAttrType  { GX_NONE = 0, GX_DIRECT = 1, GX_INDEX8 = 2, GX_INDEX16 = 3 };
enum GXCompCnt   { GX_POS_XY = 0, GX_POS_XYZ = 1, GX_CLR_RGB = 0, GX_CLR_RGBA = 1, GX_TEX_S = 0, GX_TEX_ST = 1 };
enum GXCompType  { GX_U8 = 0, GX_S8 = 1, GX_U16 = 2, GX_S16 = 3, GX_F32 = 4, GX_RGBA8 = 5 };
enum GXVtxFmt    { GX_VTXFMT0 = 0 };

void GXClearVtxDesc(void);
void GXSetVtxDesc(GXAttr Attr, GXAttrType Type);
void GXSetVtxAttrFmt(GXVtxFmt Fmt, GXAttr Attr, GXCompCnt Count, GXCompType Type, uint8_t Frac);
void GXBegin(GXPrimitive Primitive, GXVtxFmt Fmt, uint16_t NumVertices);
// Each position starts a vertex; texture coordinates and colour fill it in.
void GXPosition3s16(int16_t X, int16_t Y, int16_t Z);
void GXTexCoord2s16(int16_t S, int16_t T);
void GXColor4u8(uint8_t R, uint8_t G, uint8_t B, uint8_t A);
void GXPosition3f32(float X, float Y, float Z);
void GXTexCoord2f32(float S, float T);
void GXEnd(void);

/*-----------------------------------------------------------------------------
    Frames: the copy to the external frame buffer, and waiting for the GPU.
-----------------------------------------------------------------------------*/

typedef void (*GXDrawDoneCallback)(void);

void GXSetCopyClear(GXColor Color, uint32_t Z);
// Ends the frame the draws since the last copy make; Dest receives it.
void GXCopyDisp(void* Dest, GXBool bClear);
void GXDrawDone(void);
void GXFlush(void);
// Returns the callback it replaces.
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback Callback);

// The copy from the embedded to the external frame buffer.
void  GXSetDispCopySrc(uint16_t Left, uint16_t Top, uint16_t Width, uint16_t Height);
void  GXSetDispCopyDst(uint16_t Width, uint16_t Height);
float GXGetYScaleFactor(uint16_t EfbHeight, uint16_t XfbHeight);
uint32_t GXSetDispCopyYScale(float Scale);
void  GXSetCopyFilter(GXBool bAntiAlias, const uint8_t SamplePattern[12][2], GXBool bVertFilter, const uint8_t VertFilter[7]);
void  GXSetZCompLoc(GXBool bBeforeTex);

/*-----------------------------------------------------------------------------
    Threads, texture regions, pixel format, field jitter.
-----------------------------------------------------------------------------*/

struct OSThread;
// Makes Thread the one that issues GPU commands; returns the one before.
OSThread* GXSetCurrentGXThread(void);
OSThread* GXGetCurrentGXThread(void);

struct GXTexRegion;
typedef GXTexRegion* (*GXTexRegionCallback)(const GXTexObj* Obj, GXTexMapID Map);
// Returns the callback it replaces; null stands for the library's own.
GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback Callback);

enum GXPixelFmt { GX_PF_RGB8_Z24 = 0, GX_PF_RGBA6_Z24 = 1, GX_PF_RGB565_Z16 = 2 };
enum GXZFmt16   { GX_ZC_LINEAR = 0 };
void GXSetPixelFmt(GXPixelFmt Format, GXZFmt16 ZFormat);

enum GXGamma { GX_GM_1_0 = 0, GX_GM_1_7 = 1, GX_GM_2_2 = 2 };
void GXSetDispCopyGamma(GXGamma Gamma);
void GXSetViewportJitter(float Left, float Top, float Width, float Height, float Near, float Far, uint32_t Field);
