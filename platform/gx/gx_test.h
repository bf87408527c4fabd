/*=============================================================================
    gx_test.h: observation of the recording graphics processor, for tests
    and tools.

    The state model holds what the immediate calls set, exactly as given
    (every combiner stage, texture map and generator, matrix slot, light,
    channel, blend, depth, cull and fog setting, vertex format and array);
    each draw keeps a copy of it as it was at GXBegin. The first fields are
    the stage-0 and map-0 views the console screens' tests read; the arrays
    after them hold every slot. Frames end at GXCopyDisp; only the
    last GX_TEST_KEPT_FRAMES frames are kept (a screen waiting on a test may
    draw many), GXTestFrameCount counts them all. Of the texture copies,
    display-list calls and region invalidations, at least the last
    GX_TEST_KEPT_RECORDS of each are kept: a program no test watches calls
    them every frame, and would otherwise keep every one it ever made.

    Draws are also rasterised into the embedded frame buffer (at the
    latest when GXDrawDone returns), which tests read with GXTestReadEfb; GXTestLastDisplayCopy is the picture the last
    GXCopyDisp took out of it (GXCopyDisp clears the buffer after copying
    when asked, so a frame is read there). GXTestDecodeTexel and
    GXTestSampleTexture read a texture object as the combiner stages see it.
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gx/gx.h"

enum { GX_TEST_KEPT_FRAMES = 64, GX_TEST_KEPT_RECORDS = 4096 };

struct GXTestTevStage
{
    uint32_t TexCoord, TexMap, Channel;             // GXSetTevOrder
    uint32_t ColorIn[4], AlphaIn[4];
    uint32_t ColorOp, ColorBias, ColorScale, ColorOut;
    uint32_t AlphaOp, AlphaBias, AlphaScale, AlphaOut;
    GXBool   bColorClamp, bAlphaClamp;
    uint32_t KColorSel, KAlphaSel;
    uint32_t RasSwap, TexSwap;
    uint32_t Mode;                                  // the last GXSetTevOp preset, 0xff none
    // Indirect warp (GXSetTevIndWarp); GXSetTevDirect clears it.
    GXBool   bIndirect;
    uint32_t IndStage, IndMatrix;
    GXBool   bIndSigned, bIndReplace;
};

struct GXTestTexGen
{
    uint32_t Func, Src, Mtx;
    GXBool   bNormalize;
    uint32_t PostMtx;
};

struct GXTestChanCtrl
{
    GXBool   bLighting;
    uint32_t AmbSrc, MatSrc, LightMask, DiffuseFn, AttnFn;
};

struct GXTestVtxAttrFmt
{
    uint32_t Count, Type;
    uint8_t  Frac;
};

struct GXTestIndStage
{
    uint32_t TexCoord, TexMap, ScaleS, ScaleT;
};

struct GXTestState
{
    float       Viewport[6];            // left, top, width, height, near, far
    uint32_t    Scissor[4];
    uint32_t    CullMode;
    GXBool      bZCompare, bZUpdate;
    uint32_t    ZFunc;
    uint32_t    AlphaComp0, AlphaComp1;
    uint8_t     AlphaRef0, AlphaRef1;
    GXBool      bColorUpdate, bAlphaUpdate;
    uint8_t     NumChans, NumTexGens, NumTevStages;
    GXBool      bChan0Lighting;
    uint32_t    Chan0MatSrc;
    uint32_t    TevOp0;
    uint32_t    TexGen0Func, TexGen0Src, TexGen0Mtx;
    Mtx         TexMtx0;
    Mtx         PosMtx0;
    uint32_t    CurrentMtx;
    Mtx44       Projection;
    uint32_t    ProjectionType;
    GXTexObj    TexMap0;                // the texture loaded on map 0
    GXColor     CopyClearColor;
    uint32_t    CopyClearZ;
    uint16_t    CopySrc[4];             // the display copy's source rectangle
    uint16_t    CopyDst[2];
    GXBool      bZCompBeforeTex;
    uint32_t    BlendMode;
    uint32_t    PixelFmt;
    uint32_t    Gamma;
    GXTexRegionCallback TexRegion;

    // Every slot.
    GXTestTevStage   Tev[GX_MAX_TEVSTAGE];
    GXColor          TevColors[4];                  // GX_TEVPREV, GX_TEVREG0..2
    GXColor          KColors[4];
    uint8_t          SwapTable[4][4];               // per table: the channels read as R, G, B, A
    GXTestTexGen     TexGens[GX_MAX_TEXCOORD];
    GXTexObj         TexMaps[GX_MAX_TEXMAP];        // loaded on each map
    const GXTexRegion* TexMapRegions[GX_MAX_TEXMAP];// the region the callback gave each load
    uint8_t          NumIndStages;
    GXTestIndStage   IndStages[4];
    float            IndMtx[3][2][3];               // GX_ITM_0..2
    int8_t           IndMtxScale[3];
    Mtx              PosMtx[10];                    // by GX_PNMTXn / 3
    Mtx              NrmMtx[10];
    Mtx              TexMtx[10];                    // by (GX_TEXMTXn - GX_TEXMTX0) / 3
    uint32_t         TexMtxType[10];
    Mtx              PostTexMtx[20];                // by (GX_PTTEXMTXn - GX_PTTEXMTX0) / 3
    GXLightObj       Lights[8];                     // by light bit
    uint8_t          LoadedLights;                  // bits of the lights loaded at least once
    GXTestChanCtrl   Chans[4];                      // GX_COLOR0, GX_ALPHA0, GX_COLOR1, GX_ALPHA1
    GXColor          AmbColors[2], MatColors[2];    // channel 0 and 1
    uint32_t         BlendSrc, BlendDst, BlendLogic;
    uint32_t         AlphaOp;
    uint32_t         FogType;
    float            FogStart, FogEnd, FogNear, FogFar;
    GXColor          FogColor;
    uint8_t          LineWidth;
    uint32_t         LineTexOffset;
    uint32_t         VtxDesc[GX_VA_MAX_ATTR];       // GXAttrType by attribute
    GXTestVtxAttrFmt VtxAttrFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    const void*      ArrayBase[GX_VA_MAX_ATTR];
    uint8_t          ArrayStride[GX_VA_MAX_ATTR];
    uint32_t         ZFormat;
    float            CopyYScale;
    GXBool           bCopyAntiAlias, bCopyVertFilter;
    uint8_t          CopySamplePattern[12][2];
    uint8_t          CopyVertFilter[7];
    uint16_t         TexCopySrc[4], TexCopyDst[2];
    uint32_t         TexCopyFormat;
    GXBool           bTexCopyMipmap;
    const GXFifoObj* Fifo;                          // null before GXInit
};

struct GXTestVertex
{
    int16_t X, Y, Z;
    int16_t S, T;
    uint8_t R, G, B, A;
    float   Xf, Yf, Zf, Sf, Tf;         // as sent, for float vertices
    float   NX, NY, NZ;
    // Indexed attributes as sent; -1 when the vertex had none.
    int32_t PosIndex, NrmIndex, ClrIndex, TexIndex;
};

struct GXTestDraw
{
    uint32_t                  Primitive;
    uint32_t                  VtxFmt;
    std::vector<GXTestVertex> Vertices;
    GXTestState               State;

    GXTestDraw() = default;
    // Made with its state copied in once, in its place in a list.
    GXTestDraw(uint32_t Primitive_, uint32_t VtxFmt_, const GXTestState& State_)
        : Primitive(Primitive_), VtxFmt(VtxFmt_), State(State_) {}
};

// A GXCopyTex: the copy of the embedded frame buffer into a texture.
struct GXTestTexCopy
{
    void*    Dest;
    GXBool   bClear;
    uint16_t Src[4], Dst[2];
    uint32_t Format;
};

// A GXCallDisplayList.
struct GXTestListCall
{
    const void* List;
    uint32_t    Size;
};

struct GXTestFrame
{
    void*                   Dest;
    GXBool                  bClear;
    std::vector<GXTestDraw> Draws;
    GXTestState             State;      // at the copy
};

// The frames ended since the last take, oldest first; clears them.
std::vector<GXTestFrame> GXTestTakeFrames(void);
// The draws of the frame not ended yet; clears them.
std::vector<GXTestDraw>  GXTestTakeDraws(void);
uint64_t                 GXTestFrameCount(void);
// The state model now.
GXTestState              GXTestGetState(void);
// Forgets frames, draws, copies, list calls, region invalidations and state.
void                     GXTestReset(void);
// The texture copies, display-list calls and region invalidations since the
// last take (at least the last GX_TEST_KEPT_RECORDS), oldest first; each
// take clears its own.
std::vector<GXTestTexCopy>      GXTestTakeTexCopies(void);
std::vector<GXTestListCall>     GXTestTakeListCalls(void);
std::vector<const GXTexRegion*> GXTestTakeInvalidatedRegions(void);
// GXDrawDone calls so far.
uint64_t                 GXTestDrawDoneCount(void);

// A picture of the frame buffer: colours as R, G, B, A (alpha 255 where the
// pixel format keeps none), depth as 24-bit numbers, row by row from the top.
struct GXTestBuffer
{
    uint16_t              Width = 0, Height = 0;
    std::vector<GXColor>  Color;
    std::vector<uint32_t> Depth;        // empty for a display copy

    GXColor  At(uint32_t X, uint32_t Y) const { return Color[(size_t)Y * Width + X]; }
    uint32_t DepthAt(uint32_t X, uint32_t Y) const { return Depth[(size_t)Y * Width + X]; }
};

// Fills with the plain per-pixel pipeline the fast fill must match (true),
// or the fast fill (false, the default): pictures to compare them by.
void         GXTestSetReferenceFill(bool bReference);
// The fast fill's parts built for 256-bit vectors (true, the default; only
// where the processor has them) or its 128-bit code alone (false): the two
// pictures to compare.
void         GXTestSetWideFill(bool bWide);
// The threads that fill bands of rows at once (at least 1); 0 goes back to
// the default (the host's cores, at most 4).
void         GXTestSetRasterThreads(unsigned Threads);

// The rows the draws still waiting to be filled may fill, summed over the
// draws: a frame a later clearing copy wiped keeps only the rows outside it.
size_t       GXTestQueuedRows(void);

// The whole embedded frame buffer (640 x 528) as it stands.
GXTestBuffer GXTestReadEfb(void);
// The copy rectangle of the last GXCopyDisp; empty before the first.
GXTestBuffer GXTestLastDisplayCopy(void);
// Texel (X, Y) of mip Level of the texture, decoded from its tiled layout;
// black for a texture without data or a texel outside the level.
GXColor      GXTestDecodeTexel(const GXTexObj* Obj, uint32_t Level, uint32_t X, uint32_t Y);
// The texture sampled at (S, T), fractions of its size, with its filters and
// wrap modes at level of detail Lod (log2 of texels per pixel).
GXColor      GXTestSampleTexture(const GXTexObj* Obj, float S, float T, float Lod);
