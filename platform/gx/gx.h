/*=============================================================================
    gx.h: the console's graphics processor: start-up, texture objects and
    the texture cache, the render modes, the transform and lighting state,
    the texture-environment (combiner) stages, blending, depth, culling and
    fog, vertex formats and arrays, immediate-mode drawing and copies to the
    frame buffer.

    The stand-in records what it is asked and rasterises it: a texture
    object keeps the values it was initialised with; every GXBegin...GXEnd
    (and every draw command of a called display list) becomes a recorded
    draw carrying its vertices and a copy of the state model at GXBegin, and
    is drawn into the embedded frame buffer; GXCopyDisp ends a frame and
    takes the picture out (gx_test.h), written as a PNG file when the
    environment's ASHGROVE_FRAMES names a folder ("folder" or
    "folder,count": at most count frames). The enumeration values are the
    stand-in's own; callers use the names. A "gx fault" line of the run's
    script (os_script.h) raises a data-access fault inside the next
    GXDrawDone once it is due, the recorder's lock held: a fault striking
    while the game draws.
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
    void*    UserData;
};

void GXInitTexObj(GXTexObj* Obj, void* Image, uint16_t Width, uint16_t Height, uint32_t Format,
                  GXTexWrapMode WrapS, GXTexWrapMode WrapT, GXBool bMipmap);
void GXInitTexObjLOD(GXTexObj* Obj, GXTexFilter MinFilter, GXTexFilter MagFilter, float MinLOD, float MaxLOD,
                     float LODBias, GXBool bBiasClamp, GXBool bEdgeLOD, GXAnisotropy MaxAniso);
void GXInitTexObjWrapMode(GXTexObj* Obj, GXTexWrapMode WrapS, GXTexWrapMode WrapT);
void GXInitTexObjFilter(GXTexObj* Obj, GXTexFilter MinFilter, GXTexFilter MagFilter);
void GXInitTexObjUserData(GXTexObj* Obj, void* UserData);
void* GXGetTexObjUserData(const GXTexObj* Obj);
uint32_t GXGetTexObjFmt(const GXTexObj* Obj);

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

// viTVmode is the TV format times 4 plus the scan mode: 0 interlaced, 1
// non-interlaced, 2 progressive.
enum { VI_TVMODE_NTSC_INT = 0, VI_TVMODE_NTSC_PROG = 2, VI_TVMODE_PAL_INT = 4, VI_TVMODE_MPAL_INT = 8,
       VI_TVMODE_EURGB60_INT = 20, VI_TVMODE_EURGB60_PROG = 22 };
enum { VI_XFBMODE_SF = 0, VI_XFBMODE_DF = 1 };

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480ProgSoft;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
extern GXRenderModeObj GXEurgb60Hz480ProgSoft;
extern GXRenderModeObj GXMpal480IntDf;

/*-----------------------------------------------------------------------------
    State.
-----------------------------------------------------------------------------*/

struct GXColor { uint8_t r, g, b, a; };

enum GXCullMode       { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };
enum GXCompare        { GX_NEVER = 0, GX_LESS = 1, GX_EQUAL = 2, GX_LEQUAL = 3, GX_GREATER = 4,
                        GX_NEQUAL = 5, GX_GEQUAL = 6, GX_ALWAYS = 7 };
enum GXAlphaOp        { GX_AOP_AND = 0, GX_AOP_OR = 1, GX_AOP_XOR = 2, GX_AOP_XNOR = 3 };
// The two colour channels, each with its colour and its alpha half.
enum GXChannelID      { GX_COLOR0 = 0, GX_ALPHA0 = 1, GX_COLOR1 = 2, GX_ALPHA1 = 3, GX_COLOR0A0 = 4,
                        GX_COLOR1A1 = 5, GX_COLOR_ZERO = 6, GX_ALPHA_BUMP = 7, GX_ALPHA_BUMPN = 8,
                        GX_COLOR_NULL = 0xff };
enum GXColorSrc       { GX_SRC_REG = 0, GX_SRC_VTX = 1 };
// Light masks: one bit a light.
enum GXLightID        { GX_LIGHT_NULL = 0, GX_LIGHT0 = 0x01, GX_LIGHT1 = 0x02, GX_LIGHT2 = 0x04, GX_LIGHT3 = 0x08,
                        GX_LIGHT4 = 0x10, GX_LIGHT5 = 0x20, GX_LIGHT6 = 0x40, GX_LIGHT7 = 0x80 };
enum GXDiffuseFn      { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };
enum GXAttnFn         { GX_AF_SPEC = 0, GX_AF_SPOT = 1, GX_AF_NONE = 2 };
enum GXSpotFn         { GX_SP_OFF = 0, GX_SP_FLAT = 1, GX_SP_COS = 2, GX_SP_COS2 = 3, GX_SP_SHARP = 4,
                        GX_SP_RING1 = 5, GX_SP_RING2 = 6 };
enum GXTevStageID     { GX_TEVSTAGE0 = 0, GX_TEVSTAGE1, GX_TEVSTAGE2, GX_TEVSTAGE3, GX_TEVSTAGE4, GX_TEVSTAGE5,
                        GX_TEVSTAGE6, GX_TEVSTAGE7, GX_TEVSTAGE8, GX_TEVSTAGE9, GX_TEVSTAGE10, GX_TEVSTAGE11,
                        GX_TEVSTAGE12, GX_TEVSTAGE13, GX_TEVSTAGE14, GX_TEVSTAGE15, GX_MAX_TEVSTAGE };
enum GXTevMode        { GX_MODULATE = 0, GX_DECAL = 1, GX_BLEND = 2, GX_REPLACE = 3, GX_PASSCLR = 4 };
enum GXTexCoordID     { GX_TEXCOORD0 = 0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3, GX_TEXCOORD4, GX_TEXCOORD5,
                        GX_TEXCOORD6, GX_TEXCOORD7, GX_MAX_TEXCOORD, GX_TEXCOORD_NULL = 0xff };
enum GXTexMapID       { GX_TEXMAP0 = 0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6,
                        GX_TEXMAP7, GX_MAX_TEXMAP, GX_TEXMAP_NULL = 0xff, GX_TEX_DISABLE = 0x100 };
enum GXTexGenType     { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1, GX_TG_BUMP0 = 2, GX_TG_BUMP7 = 9, GX_TG_SRTG = 10 };
enum GXTexGenSrc      { GX_TG_POS = 0, GX_TG_NRM = 1, GX_TG_BINRM = 2, GX_TG_TANGENT = 3, GX_TG_TEX0 = 4,
                        GX_TG_TEX1, GX_TG_TEX2, GX_TG_TEX3, GX_TG_TEX4, GX_TG_TEX5, GX_TG_TEX6, GX_TG_TEX7,
                        GX_TG_TEXCOORD0 = 12, GX_TG_COLOR0 = 19, GX_TG_COLOR1 = 20 };
// Matrix slots: three rows apart, as the matrix memory holds them.
enum GXTexMtx         { GX_TEXMTX0 = 30, GX_TEXMTX1 = 33, GX_TEXMTX2 = 36, GX_TEXMTX3 = 39, GX_TEXMTX4 = 42,
                        GX_TEXMTX5 = 45, GX_TEXMTX6 = 48, GX_TEXMTX7 = 51, GX_TEXMTX8 = 54, GX_TEXMTX9 = 57,
                        GX_IDENTITY = 60 };
enum GXPTTexMtx       { GX_PTTEXMTX0 = 64, GX_PTIDENTITY = 125 };
enum GXPosNrmMtx      { GX_PNMTX0 = 0, GX_PNMTX1 = 3, GX_PNMTX2 = 6, GX_PNMTX3 = 9, GX_PNMTX4 = 12,
                        GX_PNMTX5 = 15, GX_PNMTX6 = 18, GX_PNMTX7 = 21, GX_PNMTX8 = 24, GX_PNMTX9 = 27 };
enum GXTexMtxType     { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };
enum GXProjectionType { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };
enum GXTexFmt         { GX_TF_I4 = 0, GX_TF_I8 = 1, GX_TF_IA4 = 2, GX_TF_IA8 = 3, GX_TF_RGB565 = 4,
                        GX_TF_RGB5A3 = 5, GX_TF_RGBA8 = 6, GX_TF_CI4 = 8, GX_TF_CI8 = 9, GX_TF_CI14 = 10,
                        GX_TF_CMPR = 14,
                        GX_CTF_R8 = 0x28 };     // a copy of the red channel, read back as intensity
enum GXBlendMode      { GX_BM_NONE = 0, GX_BM_BLEND = 1, GX_BM_LOGIC = 2, GX_BM_SUBTRACT = 3 };
enum GXBlendFactor    { GX_BL_ZERO = 0, GX_BL_ONE = 1, GX_BL_SRCCLR = 2, GX_BL_INVSRCCLR = 3, GX_BL_SRCALPHA = 4,
                        GX_BL_INVSRCALPHA = 5, GX_BL_DSTALPHA = 6, GX_BL_INVDSTALPHA = 7,
                        GX_BL_DSTCLR = GX_BL_SRCCLR, GX_BL_INVDSTCLR = GX_BL_INVSRCCLR };
enum GXLogicOp        { GX_LO_CLEAR = 0, GX_LO_AND = 1, GX_LO_REVAND = 2, GX_LO_COPY = 3, GX_LO_INVAND = 4,
                        GX_LO_NOOP = 5, GX_LO_XOR = 6, GX_LO_OR = 7, GX_LO_NOR = 8, GX_LO_EQUIV = 9,
                        GX_LO_INV = 10, GX_LO_REVOR = 11, GX_LO_INVCOPY = 12, GX_LO_INVOR = 13,
                        GX_LO_NAND = 14, GX_LO_SET = 15 };
enum GXFogType        { GX_FOG_NONE = 0, GX_FOG_PERSP_LIN = 2, GX_FOG_PERSP_EXP = 4, GX_FOG_PERSP_EXP2 = 5,
                        GX_FOG_PERSP_REVEXP = 6, GX_FOG_PERSP_REVEXP2 = 7, GX_FOG_ORTHO_LIN = 10 };
enum GXTexOffset      { GX_TO_ZERO = 0, GX_TO_SIXTEENTH, GX_TO_EIGHTH, GX_TO_FOURTH, GX_TO_HALF, GX_TO_ONE };

// Texture-environment stages: inputs, operations and registers.
enum GXTevColorArg    { GX_CC_CPREV = 0, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2,
                        GX_CC_TEXC, GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST,
                        GX_CC_ZERO };
enum GXTevAlphaArg    { GX_CA_APREV = 0, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST,
                        GX_CA_ZERO };
enum GXTevOp          { GX_TEV_ADD = 0, GX_TEV_SUB = 1, GX_TEV_COMP_R8_GT = 8, GX_TEV_COMP_R8_EQ = 9,
                        GX_TEV_COMP_GR16_GT = 10, GX_TEV_COMP_GR16_EQ = 11, GX_TEV_COMP_BGR24_GT = 12,
                        GX_TEV_COMP_BGR24_EQ = 13, GX_TEV_COMP_RGB8_GT = 14, GX_TEV_COMP_RGB8_EQ = 15,
                        GX_TEV_COMP_A8_GT = GX_TEV_COMP_RGB8_GT, GX_TEV_COMP_A8_EQ = GX_TEV_COMP_RGB8_EQ };
enum GXTevBias        { GX_TB_ZERO = 0, GX_TB_ADDHALF = 1, GX_TB_SUBHALF = 2 };
enum GXTevScale       { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2 = 1, GX_CS_SCALE_4 = 2, GX_CS_DIVIDE_2 = 3 };
enum GXTevRegID       { GX_TEVPREV = 0, GX_TEVREG0 = 1, GX_TEVREG1 = 2, GX_TEVREG2 = 3 };
enum GXTevKColorID    { GX_KCOLOR0 = 0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3 };
// Konstant selections: fractions of one, then the four konstant colours
// (whole, and each component alone).
enum GXTevKColorSel   { GX_TEV_KCSEL_1 = 0, GX_TEV_KCSEL_7_8, GX_TEV_KCSEL_3_4, GX_TEV_KCSEL_5_8, GX_TEV_KCSEL_1_2,
                        GX_TEV_KCSEL_3_8, GX_TEV_KCSEL_1_4, GX_TEV_KCSEL_1_8,
                        GX_TEV_KCSEL_K0 = 12, GX_TEV_KCSEL_K1, GX_TEV_KCSEL_K2, GX_TEV_KCSEL_K3,
                        GX_TEV_KCSEL_K0_R, GX_TEV_KCSEL_K1_R, GX_TEV_KCSEL_K2_R, GX_TEV_KCSEL_K3_R,
                        GX_TEV_KCSEL_K0_G, GX_TEV_KCSEL_K1_G, GX_TEV_KCSEL_K2_G, GX_TEV_KCSEL_K3_G,
                        GX_TEV_KCSEL_K0_B, GX_TEV_KCSEL_K1_B, GX_TEV_KCSEL_K2_B, GX_TEV_KCSEL_K3_B,
                        GX_TEV_KCSEL_K0_A, GX_TEV_KCSEL_K1_A, GX_TEV_KCSEL_K2_A, GX_TEV_KCSEL_K3_A };
enum GXTevKAlphaSel   { GX_TEV_KASEL_1 = 0, GX_TEV_KASEL_7_8, GX_TEV_KASEL_3_4, GX_TEV_KASEL_5_8, GX_TEV_KASEL_1_2,
                        GX_TEV_KASEL_3_8, GX_TEV_KASEL_1_4, GX_TEV_KASEL_1_8,
                        GX_TEV_KASEL_K0_R = 16, GX_TEV_KASEL_K1_R, GX_TEV_KASEL_K2_R, GX_TEV_KASEL_K3_R,
                        GX_TEV_KASEL_K0_G, GX_TEV_KASEL_K1_G, GX_TEV_KASEL_K2_G, GX_TEV_KASEL_K3_G,
                        GX_TEV_KASEL_K0_B, GX_TEV_KASEL_K1_B, GX_TEV_KASEL_K2_B, GX_TEV_KASEL_K3_B,
                        GX_TEV_KASEL_K0_A, GX_TEV_KASEL_K1_A, GX_TEV_KASEL_K2_A, GX_TEV_KASEL_K3_A };
enum GXTevSwapSel     { GX_TEV_SWAP0 = 0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3 };
enum GXTevColorChan   { GX_CH_RED = 0, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA };
// Indirect texturing.
enum GXIndTexStageID  { GX_INDTEXSTAGE0 = 0, GX_INDTEXSTAGE1, GX_INDTEXSTAGE2, GX_INDTEXSTAGE3 };
enum GXIndTexScale    { GX_ITS_1 = 0, GX_ITS_2, GX_ITS_4, GX_ITS_8, GX_ITS_16, GX_ITS_32, GX_ITS_64, GX_ITS_128,
                        GX_ITS_256 };
enum GXIndTexMtxID    { GX_ITM_OFF = 0, GX_ITM_0, GX_ITM_1, GX_ITM_2, GX_ITM_S0 = 5, GX_ITM_S1, GX_ITM_S2,
                        GX_ITM_T0 = 9, GX_ITM_T1, GX_ITM_T2 };
enum GXIndTexWrap     { GX_ITW_OFF = 0, GX_ITW_256, GX_ITW_128, GX_ITW_64, GX_ITW_32, GX_ITW_16, GX_ITW_0 };

enum { GX_FALSE = 0, GX_TRUE = 1, GX_DISABLE = 0, GX_ENABLE = 1 };

void GXInvalidateVtxCache(void);
void GXSetLineWidth(uint8_t Width, GXTexOffset TexOffset);
void GXSetFog(GXFogType Type, float StartZ, float EndZ, float NearZ, float FarZ, GXColor Color);
void GXSetFogColor(GXColor Color);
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
void GXSetChanAmbColor(GXChannelID Chan, GXColor Color);
void GXSetChanMatColor(GXChannelID Chan, GXColor Color);
void GXSetNumTexGens(uint8_t Count);
// GXSetTexCoordGen2 with no normalising and no post-transform matrix.
void GXSetTexCoordGen(GXTexCoordID Dst, GXTexGenType Func, GXTexGenSrc Src, uint32_t Mtx);
void GXSetTexCoordGen2(GXTexCoordID Dst, GXTexGenType Func, GXTexGenSrc Src, uint32_t Mtx, GXBool bNormalize,
                       uint32_t PostMtx);

void GXSetNumTevStages(uint8_t Count);
// A preset combination of the stage's colour and alpha inputs and operations.
void GXSetTevOp(GXTevStageID Stage, GXTevMode Mode);
void GXSetTevOrder(GXTevStageID Stage, GXTexCoordID Coord, GXTexMapID Map, GXChannelID Chan);
void GXSetTevColorIn(GXTevStageID Stage, GXTevColorArg A, GXTevColorArg B, GXTevColorArg C, GXTevColorArg D);
void GXSetTevAlphaIn(GXTevStageID Stage, GXTevAlphaArg A, GXTevAlphaArg B, GXTevAlphaArg C, GXTevAlphaArg D);
void GXSetTevColorOp(GXTevStageID Stage, GXTevOp Op, GXTevBias Bias, GXTevScale Scale, GXBool bClamp,
                     GXTevRegID Out);
void GXSetTevAlphaOp(GXTevStageID Stage, GXTevOp Op, GXTevBias Bias, GXTevScale Scale, GXBool bClamp,
                     GXTevRegID Out);
void GXSetTevColor(GXTevRegID Reg, GXColor Color);
void GXSetTevKColor(GXTevKColorID Id, GXColor Color);
void GXSetTevKColorSel(GXTevStageID Stage, GXTevKColorSel Sel);
void GXSetTevKAlphaSel(GXTevStageID Stage, GXTevKAlphaSel Sel);
void GXSetTevSwapMode(GXTevStageID Stage, GXTevSwapSel RasSel, GXTevSwapSel TexSel);
void GXSetTevSwapModeTable(GXTevSwapSel Table, GXTevColorChan Red, GXTevColorChan Green, GXTevColorChan Blue,
                           GXTevColorChan Alpha);
void GXSetNumIndStages(uint8_t Count);
void GXSetIndTexOrder(GXIndTexStageID Stage, GXTexCoordID Coord, GXTexMapID Map);
void GXSetIndTexCoordScale(GXIndTexStageID Stage, GXIndTexScale ScaleS, GXIndTexScale ScaleT);
void GXSetIndTexMtx(GXIndTexMtxID Id, const float Offset[2][3], int8_t ScaleExp);
void GXSetTevIndWarp(GXTevStageID Stage, GXIndTexStageID IndStage, GXBool bSignedOffsets, GXBool bReplaceMode,
                     GXIndTexMtxID MatSel);
void GXSetTevDirect(GXTevStageID Stage);

void GXLoadTexObj(const GXTexObj* Obj, GXTexMapID Map);
void GXLoadTexMtxImm(const Mtx M, uint32_t Id, GXTexMtxType Type);
void GXLoadPosMtxImm(const Mtx M, uint32_t Id);
// The upper-left 3 x 3 of M is the normal matrix.
void GXLoadNrmMtxImm(const Mtx M, uint32_t Id);
void GXSetCurrentMtx(uint32_t Id);
void GXSetProjection(const Mtx44 M, GXProjectionType Type);

/*-----------------------------------------------------------------------------
    Lights: a light object is built on the CPU, then loaded into a slot.
-----------------------------------------------------------------------------*/

struct GXLightObj
{
    GXColor Color;
    float   A0, A1, A2;         // angle attenuation
    float   K0, K1, K2;         // distance attenuation
    float   Pos[3], Dir[3];
    float   SpotCutoff;         // as given to GXInitLightSpot
    uint32_t SpotFn;
    GXBool  bSpotAngles;        // the spot, not GXInitLightAttn, set the angle attenuation last
};

void GXInitLightColor(GXLightObj* Light, GXColor Color);
void GXInitLightAttn(GXLightObj* Light, float A0, float A1, float A2, float K0, float K1, float K2);
void GXInitLightAttnK(GXLightObj* Light, float K0, float K1, float K2);
void GXInitLightSpot(GXLightObj* Light, float CutoffDegrees, GXSpotFn Fn);
void GXInitLightPos(GXLightObj* Light, float X, float Y, float Z);
void GXInitLightDir(GXLightObj* Light, float NX, float NY, float NZ);
// Light is one GX_LIGHTn bit.
void GXLoadLightObjImm(const GXLightObj* Light, GXLightID Id);

/*-----------------------------------------------------------------------------
    Immediate-mode drawing: vertex descriptions and direct vertices.
-----------------------------------------------------------------------------*/

enum GXPrimitive { GX_QUADS = 0x80, GX_TRIANGLES = 0x90, GX_TRIANGLESTRIP = 0x98, GX_TRIANGLEFAN = 0xa0,
                   GX_LINES = 0xa8, GX_LINESTRIP = 0xb0, GX_POINTS = 0xb8 };
enum GXAttr      { GX_VA_PNMTXIDX = 0, GX_VA_TEX0MTXIDX = 1, GX_VA_TEX7MTXIDX = 8, GX_VA_POS = 9, GX_VA_NRM = 10,
                   GX_VA_CLR0 = 11, GX_VA_CLR1 = 12, GX_VA_TEX0 = 13, GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3,
                   GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7, GX_VA_MAX_ATTR = 21, GX_VA_NBT = 25,
                   GX_VA_NULL = 0xff };
enum GXAttrType  { GX_NONE = 0, GX_DIRECT = 1, GX_INDEX8 = 2, GX_INDEX16 = 3 };
enum GXCompCnt   { GX_POS_XY = 0, GX_POS_XYZ = 1, GX_NRM_XYZ = 0, GX_NRM_NBT = 1, GX_NRM_NBT3 = 2,
                   GX_CLR_RGB = 0, GX_CLR_RGBA = 1, GX_TEX_S = 0, GX_TEX_ST = 1 };
// Component types: numbers for positions, normals and coordinates, colour
// layouts for colours.
enum GXCompType  { GX_U8 = 0, GX_S8 = 1, GX_U16 = 2, GX_S16 = 3, GX_F32 = 4,
                   GX_RGB565 = 0, GX_RGB8 = 1, GX_RGBX8 = 2, GX_RGBA4 = 3, GX_RGBA6 = 4, GX_RGBA8 = 5 };
enum GXVtxFmt    { GX_VTXFMT0 = 0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6,
                   GX_VTXFMT7, GX_MAX_VTXFMT };

// Index lists reach their vertices through arrays: Base is in main memory.
void GXSetArray(GXAttr Attr, const void* Base, uint8_t Stride);

void GXClearVtxDesc(void);
void GXSetVtxDesc(GXAttr Attr, GXAttrType Type);
void GXSetVtxAttrFmt(GXVtxFmt Fmt, GXAttr Attr, GXCompCnt Count, GXCompType Type, uint8_t Frac);
void GXBegin(GXPrimitive Primitive, GXVtxFmt Fmt, uint16_t NumVertices);
// Each position starts a vertex; texture coordinates and colour fill it in.
void GXPosition3s16(int16_t X, int16_t Y, int16_t Z);
void GXTexCoord2s16(int16_t S, int16_t T);
void GXColor4u8(uint8_t R, uint8_t G, uint8_t B, uint8_t A);
void GXPosition3f32(float X, float Y, float Z);
void GXPosition2f32(float X, float Y);
void GXTexCoord2f32(float S, float T);
void GXNormal3f32(float X, float Y, float Z);
void GXColor1u32(uint32_t RGBA);
// Indexed attributes: the position index starts a vertex.
void GXPosition1x16(uint16_t Index);
void GXPosition1x8(uint8_t Index);
void GXNormal1x16(uint16_t Index);
void GXColor1x16(uint16_t Index);
void GXTexCoord1x16(uint16_t Index);
void GXEnd(void);
// A display list of Size bytes (a multiple of 32) at List, 32-aligned.
void GXCallDisplayList(const void* List, uint32_t Size);

/*-----------------------------------------------------------------------------
    Frames: the copy to the external frame buffer, and waiting for the GPU.
-----------------------------------------------------------------------------*/

typedef void (*GXDrawDoneCallback)(void);

// The command FIFO the GPU reads; its layout is the stand-in's.
struct GXFifoObj
{
    void*    Base;
    uint32_t Size;
};
// Brings the GPU up over Size bytes of FIFO memory at Base (32-aligned) with
// its reset state; returns the FIFO object.
GXFifoObj* GXInit(void* Base, uint32_t Size);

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
// The copy from the embedded frame buffer into a texture.
void  GXSetTexCopySrc(uint16_t Left, uint16_t Top, uint16_t Width, uint16_t Height);
void  GXSetTexCopyDst(uint16_t Width, uint16_t Height, uint32_t Format, GXBool bMipmap);
// Draws what is queued, then writes the copy source into Dest in the
// destination's format: Dest must hold GXGetTexBufferSize(width, height,
// format, GX_FALSE, 0) bytes of the destination set.
void  GXCopyTex(void* Dest, GXBool bClear);
void  GXPixModeSync(void);

/*-----------------------------------------------------------------------------
    Threads, texture regions, pixel format, field jitter.
-----------------------------------------------------------------------------*/

struct OSThread;
// Makes Thread the one that issues GPU commands; returns the one before.
OSThread* GXSetCurrentGXThread(void);
OSThread* GXGetCurrentGXThread(void);
// The stand-in's own, for a thread that has stopped every other for good
// (the crash monitor): GXSetCurrentGXThread, and what a stopped thread
// still holds of the stand-in (the recorder, the texture cache, the frame
// writer) past a short wait is left to it and started again from the reset
// state, the frames counted on, so that this thread's GX calls never wait
// on a thread that will not run again. Draws are then filled on this
// thread alone.
OSThread* GXSetCurrentGXThreadAlone(void);

// A region of texture memory: its even and odd banks.
enum GXTexCacheSize { GX_TEXCACHE_32K = 0, GX_TEXCACHE_128K = 1, GX_TEXCACHE_512K = 2, GX_TEXCACHE_NONE = 3 };
struct GXTexRegion
{
    GXBool   bIs32bMipmap;
    uint32_t TmemEven, SizeEven, TmemOdd, SizeOdd;
};
void GXInitTexCacheRegion(GXTexRegion* Region, GXBool bIs32bMipmap, uint32_t TmemEven, GXTexCacheSize SizeEven,
                          uint32_t TmemOdd, GXTexCacheSize SizeOdd);
void GXInvalidateTexRegion(const GXTexRegion* Region);
// Bytes of a texture in its tiled layout, with its mip levels down to MaxLod
// when bMipmap is set.
uint32_t GXGetTexBufferSize(uint16_t Width, uint16_t Height, uint32_t Format, GXBool bMipmap, uint8_t MaxLod);

// GXLoadTexObj asks it where the texture goes.
typedef GXTexRegion* (*GXTexRegionCallback)(const GXTexObj* Obj, GXTexMapID Map);
// Returns the callback it replaces; null stands for the library's own.
GXTexRegionCallback GXSetTexRegionCallback(GXTexRegionCallback Callback);

enum GXPixelFmt { GX_PF_RGB8_Z24 = 0, GX_PF_RGBA6_Z24 = 1, GX_PF_RGB565_Z16 = 2 };
enum GXZFmt16   { GX_ZC_LINEAR = 0 };
void GXSetPixelFmt(GXPixelFmt Format, GXZFmt16 ZFormat);

enum GXGamma { GX_GM_1_0 = 0, GX_GM_1_7 = 1, GX_GM_2_2 = 2 };
void GXSetDispCopyGamma(GXGamma Gamma);
void GXSetViewportJitter(float Left, float Top, float Width, float Height, float Near, float Far, uint32_t Field);
