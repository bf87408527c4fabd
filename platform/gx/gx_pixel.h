/*=============================================================================
    gx_pixel.h: the fill of one screen-space triangle and the pixel
    pipeline behind it (combiner stages, alpha test, depth, fog, blending,
    the pixel format), shared by the rasteriser's sources (not for callers).
=============================================================================*/
#pragma once

#include "gx/gx_raster.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace gxrast
{
    // Varyings of a vertex: the two colour channels (R, G, B, A from 0 to
    // 255), then S, T, Q of each generated texture coordinate.
    enum { VARY_COLOR0 = 0, VARY_COLOR1 = 4, VARY_TEX = 8, MAX_VARY = VARY_TEX + 3 * GX_MAX_TEXCOORD };

    // A vertex on the screen: pixels, depth from 0 to 1, 1/w, and its
    // varyings divided by w (so that they interpolate in perspective).
    struct FScreenVertex
    {
        float X, Y, Z, IW;
        float V[MAX_VARY];
    };

    // A vertex in clip space with its varyings (FDrawSetup's layout).
    struct FClipVertex
    {
        float P[4];
        float V[MAX_VARY];
    };

    struct FEdge
    {
        int64_t A, B, C;        // A x + B y + C, at sixteenths of a pixel
        int64_t Bias;           // 0 on a top or left edge, -1 elsewhere
    };

    struct FGradients
    {
        float DX[MAX_VARY], DY[MAX_VARY];
    };

    // A triangle set up for the fill: its pixels' bounds, its edges, and
    // the planes of depth, 1/w and the varyings over the screen from its
    // first corner. It depends on the draw's state and rows, not on the
    // band drawing it, so bands of one draw share it.
    struct FTriangle
    {
        int        MinX, MaxX, MinY, MaxY, N;
        FEdge      E[3];
        float      X0, Y0;
        float      F0[MAX_VARY + 2], DFDX[MAX_VARY + 2], DFDY[MAX_VARY + 2];
        FGradients G;
    };

    // The sources a combiner stage reads, four numbers each (R, G, B, A).
    enum { SRC_PREV, SRC_REG0, SRC_REG1, SRC_REG2, SRC_TEX, SRC_RAS, SRC_KONST, SRC_ONE, SRC_HALF, SRC_ZERO, NUM_SRC };

    // A combiner stage with its choices resolved.
    struct FStageSetup
    {
        int      Coord, Map;                // -1: no texture
        int      Chan;                      // 0, 1, or -1 for zero
        uint8_t  ColorAt[4][3], AlphaAt[4]; // where each input's components lie among the sources
        uint32_t ColorOp, ColorBias, ColorScale, ColorOut;
        uint32_t AlphaOp, AlphaBias, AlphaScale, AlphaOut;
        bool     bColorClamp, bAlphaClamp;
        int      Konst[4];                  // the konstant inputs: colour, then alpha
        uint8_t  RasSwap[4], TexSwap[4];
        // Indirect warp: the offset texture's coordinate and map (-1: no
        // warp), its coordinate scale, and the offset matrix with its
        // exponent applied, giving texels of the stage's texture.
        int      IndCoord = -1, IndMap = -1;
        bool     bIndirect = false, bIndSigned = false, bIndReplace = false;
        float    IndScaleS = 1.f, IndScaleT = 1.f;
        float    IndMtx[2][3] = {};
    };

    // What a draw needs, resolved once from the state before its vertices.
    struct FDrawSetup
    {
        const GXTestState* State = nullptr;
        Mtx      PosMtx, NrmMtx;
        Mtx44    Proj;
        float    VpX, VpY, VpW, VpH, VpN, VpF;
        int      NumChans, NumTexGens, NumVary;
        bool     bNothingDrawn;             // every write masked off, or an empty scissor
        int      ScLeft, ScTop, ScRight, ScBottom;  // the scissor inside the EFB, right and bottom excluded
        int      NumStages;
        FStageSetup Stages[GX_MAX_TEVSTAGE];
        int      Sources[NUM_SRC * 4];      // every pixel's sources before its first stage
        int      ColorBits[4];              // bits the pixel format keeps of R, G, B, A
        FSampler Samplers[GX_MAX_TEXMAP];
        bool     bNeedLod[GX_MAX_TEXMAP];
        bool     bDepthTest, bDepthWrite, bEarlyDepth, bDepth16;
        uint32_t ZFunc;
        bool     bAlphaTest;
        bool     bColorWrite, bAlphaWrite, bDstAlpha;
        uint32_t PixelFmt;
        GXColor* Color;                     // the EFB's pixels and depths
        uint32_t* Depth;
        bool     bFog, bFogOrtho;
        bool     bSingleStage;              // one stage the fill's short path runs
        bool     bModulate;                 // and that stage a texture times a channel colour
        int      FastKind;                  // the short fill that draws it, 0 for none
        uint64_t Serial = 0;                // this set-up's own number, for what the fill makes once a draw
        float    FogStart, FogEnd, FogNear, FogFar;
    };

    // A draw's vertices in clip space, and on the screen where a vertex lies
    // inside every clipping plane (a triangle of three such vertices is
    // drawn from them unclipped); for the threads that fill bands of rows,
    // the draw's triangles set up once for every band, with the rows each
    // reaches (the first row in the high half, the row past the last in the
    // low) for a band to pass over the others'. Kept from frame to frame
    // with their room: bDone is cleared before the bands start and set,
    // under Lock, by the first thread to reach the draw, with the set-up
    // the bands fill by: Own, or that of the draw before with the same state
    // and rows.
    struct FTransformed
    {
        std::mutex                 Lock;
        std::atomic<bool>          bDone{ false };
        FDrawSetup                 Own;
        const FDrawSetup*          Setup = nullptr;
        int                        Top = 0, Bottom = 0;  // the rows Setup was made for
        std::vector<FClipVertex>   Clip;
        std::vector<FScreenVertex> Screen;
        std::vector<uint8_t>       bInside;
        std::vector<FTriangle>     Triangles;
        std::vector<uint32_t>      Rows;
    };

    // Rows Top..Bottom-1 of the EFB.
    void SetupPixels(FDrawSetup& D, const GXTestState& S, int Top, int Bottom);

    // The band of rows the thread fills, whatever draw it fills them with
    // (so that the bands of a draw share its set-up): rows First..Last-1.
    // Every row until the first SetBand.
    struct FBand
    {
        int First = 0, Last = EFB_HEIGHT;
    };
    inline constinit thread_local FBand GBand{};
    void SetBand(const FBandRows& Band);
    inline bool RowMine(const FDrawSetup&, int Y) { return Y >= GBand.First && Y < GBand.Last; }

    // False for a triangle that covers no pixel of the draw's rows.
    bool SetUpTriangle(const FDrawSetup& D, const FScreenVertex& A, const FScreenVertex& B, const FScreenVertex& C,
                       FTriangle& T);
    // Whether rows MinY..MaxY-1 reach one of the band's.
    inline bool ReachesBand(int MinY, int MaxY) { return MinY < GBand.Last && MaxY > GBand.First; }
    // Fills a triangle set up in the band's rows.
    void FillSetUp(const FDrawSetup& D, const FTriangle& T);
    // Sets up and fills.
    void FillTriangle(const FDrawSetup& D, const FScreenVertex& A, const FScreenVertex& B, const FScreenVertex& C);
}
