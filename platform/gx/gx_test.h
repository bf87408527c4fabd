/*=============================================================================
    gx_test.h: observation of the recording graphics processor, for tests
    and tools.

    The state model holds what the immediate calls set; each draw keeps a
    copy of it as it was at GXBegin. Frames end at GXCopyDisp; only the
    last GX_TEST_KEPT_FRAMES frames are kept (a screen waiting on a test may
    draw many), GXTestFrameCount counts them all.
=============================================================================*/
#pragma once

#include <cstdint>
#include <vector>

#include "gx/gx.h"

enum { GX_TEST_KEPT_FRAMES = 64 };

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
};

struct GXTestVertex
{
    int16_t X, Y, Z;
    int16_t S, T;
    uint8_t R, G, B, A;
    float   Xf, Yf, Zf, Sf, Tf;         // as sent, for float vertices
};

struct GXTestDraw
{
    uint32_t                  Primitive;
    std::vector<GXTestVertex> Vertices;
    GXTestState               State;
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
// Forgets frames, draws and state.
void                     GXTestReset(void);
