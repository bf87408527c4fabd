/*=============================================================================
    gx_pixel.cpp: the fill of screen-space triangles and the pixel pipeline.

    Edges are walked in fixed point (sixteenths of a pixel) with the
    top-left rule, so triangles sharing an edge cover each pixel once.
    The combiner works as the hardware does, in whole numbers: inputs of
    0..255, results of -1024..1023 unless clamped to 0..255.

    Two fills give the same pictures. The reference fill takes every pixel
    through the whole pipeline in order, for tests to compare with. The
    fill in use sets each triangle up once, walks each row's covered span,
    reads only the planes a pixel needs, divides by w once a pixel (once a
    row without perspective), tests depth before texturing when nothing
    after the combiner can drop the pixel, and draws the usual draws (any
    stages without a warp or a comparison; no fog or alpha test; any blend
    factors; an 8- or 6-bit colour buffer; or depth alone) four pixels at
    a time, two pixels' four channels to a register, with the same sums;
    several stages run over blocks of sixteen pixels a channel to a
    register, what each input of each stage reads chosen once a draw.
    Whatever it does not take goes through the pipeline pixel by pixel.
=============================================================================*/
#include "gx/gx_pixel.h"
#include "gx/gx_recorder.h"
#include "gx/gx_sample.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <cmath>
#include <cstring>
#include <memory>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif
#if defined(__SSE4_1__) && defined(__x86_64__)
#include <immintrin.h>
// Parts of the fast fill are built a second time for 256-bit vectors and
// chosen at run time: the build asks for no more than SSE4.2 of the processor.
#define GX_WIDE_FILL 1
#if defined(__clang__)
#define GX_WIDE_BEGIN _Pragma("clang attribute push (__attribute__((target(\"avx2\"))), apply_to = function)")
#define GX_WIDE_END   _Pragma("clang attribute pop")
#else
#define GX_WIDE_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define GX_WIDE_END   _Pragma("GCC pop_options")
#endif
#endif

namespace gxrast
{
namespace
{
    struct FColor4
    {
        int C[4];
    };

    inline int Clamp255(int V) { return V < 0 ? 0 : V > 255 ? 255 : V; }

    inline bool Compare(uint32_t Func, uint32_t A, uint32_t B)
    {
        switch (Func)
        {
        case GX_NEVER:   return false;
        case GX_LESS:    return A < B;
        case GX_EQUAL:   return A == B;
        case GX_LEQUAL:  return A <= B;
        case GX_GREATER: return A > B;
        case GX_NEQUAL:  return A != B;
        case GX_GEQUAL:  return A >= B;
        default:         return true;
        }
    }

    // The konstant value a selection gives: fractions of one, a whole
    // konstant colour, or one component of it everywhere.
    int KonstOf(const GXTestState& S, uint32_t Sel, int Component)
    {
        static const int Fractions[8] = { 255, 223, 191, 159, 127, 95, 63, 31 };
        if (Sel < 8)
            return Fractions[Sel];
        if (Sel >= GX_TEV_KCSEL_K0 && Sel <= GX_TEV_KCSEL_K3)
            return (&S.KColors[Sel - GX_TEV_KCSEL_K0].r)[Component];
        if (Sel >= GX_TEV_KCSEL_K0_R && Sel <= GX_TEV_KCSEL_K3_A)
        {
            const uint32_t i = Sel - GX_TEV_KCSEL_K0_R;
            return (&S.KColors[i % 4].r)[i / 4];
        }
        return 255;
    }

    int ChanOf(uint32_t Channel)
    {
        switch (Channel)
        {
        case GX_COLOR0: case GX_ALPHA0: case GX_COLOR0A0: return 0;
        case GX_COLOR1: case GX_ALPHA1: case GX_COLOR1A1: return 1;
        default:                                          return -1;
        }
    }

    // A warped stage reads an offset texture through one of the indirect
    // stages: only the three plain offset matrices are kept by the state.
    void SetupIndirect(FStageSetup& F, const GXTestState& S, const GXTestTevStage& T, int NumTexGens)
    {
        F.bIndirect = T.bIndirect && T.IndStage < S.NumIndStages && T.IndStage < 4;
        F.IndCoord = F.IndMap = -1;
        if (!F.bIndirect)
            return;
        const GXTestIndStage& I = S.IndStages[T.IndStage];
        F.IndCoord = I.TexCoord < (uint32_t)NumTexGens ? (int)I.TexCoord : -1;
        F.IndMap = I.TexMap < GX_MAX_TEXMAP ? (int)I.TexMap : -1;
        F.IndScaleS = 1.f / (float)(1u << std::min<uint32_t>(I.ScaleS, GX_ITS_256));
        F.IndScaleT = 1.f / (float)(1u << std::min<uint32_t>(I.ScaleT, GX_ITS_256));
        F.bIndSigned = T.bIndSigned;
        F.bIndReplace = T.bIndReplace;
        std::memset(F.IndMtx, 0, sizeof(F.IndMtx));
        if (T.IndMatrix >= GX_ITM_0 && T.IndMatrix <= GX_ITM_2)
        {
            const int Slot = (int)T.IndMatrix - GX_ITM_0;
            const float Scale = std::ldexp(1.f, S.IndMtxScale[Slot]);
            for (int r = 0; r < 2; r++)
                for (int c = 0; c < 3; c++)
                    F.IndMtx[r][c] = S.IndMtx[Slot][r][c] * Scale;
        }
    }

    void SetupStage(FStageSetup& F, const GXTestState& S, const GXTestTevStage& T, int NumTexGens)
    {
        const uint32_t Map = T.TexMap;
        F.Map = (Map & GX_TEX_DISABLE) || (Map & 0xFF) >= GX_MAX_TEXMAP ? -1 : (int)(Map & 0xFF);
        F.Coord = T.TexCoord < (uint32_t)NumTexGens ? (int)T.TexCoord : -1;
        F.Chan = ChanOf(T.Channel);
        // Each colour input reads a source's colour or its alpha everywhere.
        static const uint8_t ColorSource[16] = { SRC_PREV, SRC_PREV, SRC_REG0, SRC_REG0, SRC_REG1, SRC_REG1,
                                                 SRC_REG2, SRC_REG2, SRC_TEX, SRC_TEX, SRC_RAS, SRC_RAS,
                                                 SRC_ONE, SRC_HALF, SRC_KONST, SRC_ZERO };
        static const uint8_t AlphaSource[8] = { SRC_PREV, SRC_REG0, SRC_REG1, SRC_REG2, SRC_TEX, SRC_RAS,
                                                SRC_KONST, SRC_ZERO };
        for (int In = 0; In < 4; In++)
        {
            const uint32_t Arg = T.ColorIn[In] < 16 ? T.ColorIn[In] : GX_CC_ZERO;
            const bool bAlpha = Arg < GX_CC_ONE && (Arg & 1);
            for (int i = 0; i < 3; i++)
                F.ColorAt[In][i] = (uint8_t)(ColorSource[Arg] * 4 + (bAlpha ? 3 : i));
            F.AlphaAt[In] = (uint8_t)(AlphaSource[T.AlphaIn[In] < 8 ? T.AlphaIn[In] : GX_CA_ZERO] * 4 + 3);
        }
        F.ColorOp = T.ColorOp; F.ColorBias = T.ColorBias; F.ColorScale = T.ColorScale; F.ColorOut = T.ColorOut & 3;
        F.AlphaOp = T.AlphaOp; F.AlphaBias = T.AlphaBias; F.AlphaScale = T.AlphaScale; F.AlphaOut = T.AlphaOut & 3;
        F.bColorClamp = T.bColorClamp;
        F.bAlphaClamp = T.bAlphaClamp;
        for (int i = 0; i < 3; i++)
            F.Konst[i] = KonstOf(S, T.KColorSel, i);
        F.Konst[3] = KonstOf(S, T.KAlphaSel, 3);
        for (int i = 0; i < 4; i++)
        {
            F.RasSwap[i] = S.SwapTable[T.RasSwap & 3][i] & 3;
            F.TexSwap[i] = S.SwapTable[T.TexSwap & 3][i] & 3;
        }
        SetupIndirect(F, S, T, NumTexGens);
    }

    // Whether a sampler's level of detail can change what it returns.
    bool NeedsLod(const FSampler& Sm)
    {
        const bool bMinLinear = Sm.MinFilter != GX_NEAR && Sm.MinFilter != GX_NEAR_MIP_NEAR && Sm.MinFilter != GX_NEAR_MIP_LIN;
        return Sm.Decode && (Sm.NumLevels > 1 || bMinLinear != (Sm.MagFilter != GX_NEAR));
    }

    /*-------------------------------------------------------------------------
        The combiner.
    -------------------------------------------------------------------------*/

    // A pixel going through the stages: its sources (registers, texture,
    // channel colour, konstant, fixed values) and the last stage's output.
    struct FPixel
    {
        int     In[NUM_SRC * 4];
        FColor4 Ras[2];
        FColor4 Result;
    };

    // d +/- a..b mixed by c, biased and scaled; a, b and c read as 8 bits.
    inline int Combine(int A, int B, int C, int D, uint32_t Op, uint32_t Bias, uint32_t Scale, bool bClamp)
    {
        A = Clamp255(A); B = Clamp255(B); C = Clamp255(C);
        const int C1 = C + (C >> 7);
        const int Mixed = (A * (256 - C1) + B * C1) >> 8;
        int V = Op == GX_TEV_SUB ? D - Mixed : D + Mixed;
        V += Bias == GX_TB_ADDHALF ? 128 : Bias == GX_TB_SUBHALF ? -128 : 0;
        switch (Scale)
        {
        case GX_CS_SCALE_2:  V *= 2; break;
        case GX_CS_SCALE_4:  V *= 4; break;
        case GX_CS_DIVIDE_2: V >>= 1; break;
        default: break;
        }
        return bClamp ? Clamp255(V) : std::clamp(V, -1024, 1023);
    }

    // The comparison operations: d plus c where a compares to b as asked.
    inline bool CompareInputs(uint32_t Op, const int* A, const int* B, int i)
    {
        const bool bEqual = Op & 1;
        uint32_t X, Y;
        switch (Op & ~1u)
        {
        case GX_TEV_COMP_R8_GT:    X = (uint32_t)A[0]; Y = (uint32_t)B[0]; break;
        case GX_TEV_COMP_GR16_GT:  X = (uint32_t)(A[1] << 8 | A[0]); Y = (uint32_t)(B[1] << 8 | B[0]); break;
        case GX_TEV_COMP_BGR24_GT: X = (uint32_t)(A[2] << 16 | A[1] << 8 | A[0]); Y = (uint32_t)(B[2] << 16 | B[1] << 8 | B[0]); break;
        default:                   X = (uint32_t)A[i]; Y = (uint32_t)B[i]; break;
        }
        return bEqual ? X == Y : X > Y;
    }

    void RunStage(FPixel& P, const FStageSetup& F)
    {
        int A[4], B[4], C[4], D[4];
        for (int i = 0; i < 3; i++)
        {
            A[i] = Clamp255(P.In[F.ColorAt[0][i]]);
            B[i] = Clamp255(P.In[F.ColorAt[1][i]]);
            C[i] = P.In[F.ColorAt[2][i]];
            D[i] = P.In[F.ColorAt[3][i]];
        }
        A[3] = Clamp255(P.In[F.AlphaAt[0]]);
        B[3] = Clamp255(P.In[F.AlphaAt[1]]);
        C[3] = P.In[F.AlphaAt[2]];
        D[3] = P.In[F.AlphaAt[3]];
        FColor4 Out;
        for (int i = 0; i < 3; i++)
            Out.C[i] = F.ColorOp >= GX_TEV_COMP_R8_GT
                ? (F.bColorClamp ? Clamp255 : [](int V) { return std::clamp(V, -1024, 1023); })(
                      D[i] + (CompareInputs(F.ColorOp, A, B, i) ? Clamp255(C[i]) : 0))
                : Combine(A[i], B[i], C[i], D[i], F.ColorOp, F.ColorBias, F.ColorScale, F.bColorClamp);
        if (F.AlphaOp >= GX_TEV_COMP_R8_GT)
        {
            const int V = D[3] + (CompareInputs(F.AlphaOp, A, B, 3) ? Clamp255(C[3]) : 0);
            Out.C[3] = F.bAlphaClamp ? Clamp255(V) : std::clamp(V, -1024, 1023);
        }
        else
            Out.C[3] = Combine(A[3], B[3], C[3], D[3], F.AlphaOp, F.AlphaBias, F.AlphaScale, F.bAlphaClamp);
        int* const ColorReg = &P.In[F.ColorOut * 4];
        ColorReg[0] = Out.C[0];
        ColorReg[1] = Out.C[1];
        ColorReg[2] = Out.C[2];
        P.In[F.AlphaOut * 4 + 3] = Out.C[3];
        P.Result = Out;
    }

    /*-------------------------------------------------------------------------
        Fog, blending and the pixel format.
    -------------------------------------------------------------------------*/

    float FogAmount(const FDrawSetup& D, float Z01, float IW)
    {
        const float Eye = D.bFogOrtho ? D.FogNear + (D.FogFar - D.FogNear) * Z01 : 1.f / IW;
        const float Range = D.FogEnd - D.FogStart;
        const float F = Range != 0.f ? std::clamp((Eye - D.FogStart) / Range, 0.f, 1.f) : (Eye >= D.FogStart ? 1.f : 0.f);
        switch (D.State->FogType & 7)
        {
        case 4: return 1.f - std::exp2(-8.f * F);
        case 5: return 1.f - std::exp2(-8.f * F * F);
        case 6: return std::exp2(-8.f * (1.f - F));
        case 7: return std::exp2(-8.f * (1.f - F) * (1.f - F));
        default: return F;
        }
    }

    int BlendFactor(uint32_t Factor, bool bSource, const int* Src, const int* Dst, int i)
    {
        // The colour factors name the other side's colour.
        const int* const Other = bSource ? Dst : Src;
        switch (Factor)
        {
        case GX_BL_ZERO:        return 0;
        case GX_BL_ONE:         return 255;
        case GX_BL_SRCCLR:      return Other[i];
        case GX_BL_INVSRCCLR:   return 255 - Other[i];
        case GX_BL_SRCALPHA:    return Src[3];
        case GX_BL_INVSRCALPHA: return 255 - Src[3];
        case GX_BL_DSTALPHA:    return Dst[3];
        default:                return 255 - Dst[3];
        }
    }

    int Logic(uint32_t Op, int S, int D)
    {
        switch (Op)
        {
        case GX_LO_CLEAR:   return 0;
        case GX_LO_AND:     return S & D;
        case GX_LO_REVAND:  return S & ~D;
        case GX_LO_COPY:    return S;
        case GX_LO_INVAND:  return ~S & D;
        case GX_LO_NOOP:    return D;
        case GX_LO_XOR:     return S ^ D;
        case GX_LO_OR:      return S | D;
        case GX_LO_NOR:     return ~(S | D);
        case GX_LO_EQUIV:   return ~(S ^ D);
        case GX_LO_INV:     return ~D;
        case GX_LO_REVOR:   return S | ~D;
        case GX_LO_INVCOPY: return ~S;
        case GX_LO_INVOR:   return ~S | D;
        case GX_LO_NAND:    return ~(S & D);
        default:            return 0xFF;
        }
    }

    void Blend(const GXTestState& S, const int* Src, const int* Dst, int* Out)
    {
        if (S.BlendMode == GX_BM_BLEND && S.BlendSrc == GX_BL_SRCALPHA && S.BlendDst == GX_BL_INVSRCALPHA)
        {
            // The common mix by the source's alpha, as the factors below give it.
            const int A = Src[3];
            for (int i = 0; i < 4; i++)
                Out[i] = (Src[i] * A + Dst[i] * (255 - A) + 127) / 255;
            return;
        }
        for (int i = 0; i < 4; i++)
        {
            switch (S.BlendMode)
            {
            case GX_BM_BLEND:
                Out[i] = Clamp255((Src[i] * BlendFactor(S.BlendSrc, true, Src, Dst, i) +
                                   Dst[i] * BlendFactor(S.BlendDst, false, Src, Dst, i) + 127) / 255);
                break;
            case GX_BM_SUBTRACT: Out[i] = Clamp255(Dst[i] - Src[i]); break;
            case GX_BM_LOGIC:    Out[i] = Logic(S.BlendLogic, Src[i], Dst[i]) & 0xFF; break;
            default:             Out[i] = Src[i]; break;
            }
        }
    }

    // A colour cut to the bits the pixel format keeps, widened back to 8 bits.
    inline uint8_t Cut(int V, int Bits)
    {
        const int Kept = V >> (8 - Bits);
        return (uint8_t)(Kept << (8 - Bits) | Kept >> (2 * Bits - 8));
    }

    void Store(const FDrawSetup& D, GXColor& Pixel, const int* C)
    {
        if (D.bColorWrite)
        {
            Pixel.r = Cut(C[0], D.ColorBits[0]);
            Pixel.g = Cut(C[1], D.ColorBits[1]);
            Pixel.b = Cut(C[2], D.ColorBits[2]);
        }
        if (D.bDstAlpha && D.bAlphaWrite)
            Pixel.a = Cut(C[3], D.ColorBits[3]);
    }

    void SetupFormat(FDrawSetup& D, uint32_t PixelFmt)
    {
        D.PixelFmt = PixelFmt;
        D.bDstAlpha = PixelFmt == GX_PF_RGBA6_Z24;
        const int Six[4] = { 6, 6, 6, 6 }, FiveSixFive[4] = { 5, 6, 5, 8 }, Eight[4] = { 8, 8, 8, 8 };
        const int* const Bits = PixelFmt == GX_PF_RGBA6_Z24 ? Six : PixelFmt == GX_PF_RGB565_Z16 ? FiveSixFive : Eight;
        std::memcpy(D.ColorBits, Bits, sizeof(D.ColorBits));
    }

    /*-------------------------------------------------------------------------
        One pixel.
    -------------------------------------------------------------------------*/

    // The level of detail of coordinate Coord at this pixel: log2 of the texels a pixel step covers.
    float LodOf(const FSampler& Sm, const float* Vw, const FGradients& G, int Coord)
    {
        const int I = VARY_TEX + 3 * Coord;
        const float S = Vw[I], T = Vw[I + 1], Q = Vw[I + 2];
        if (Q == 0.f)
            return 0.f;
        const float Q2 = Q * Q;
        const float W = (float)Sm.Levels[0].Width, H = (float)Sm.Levels[0].Height;
        const float DSX = (G.DX[I] * Q - S * G.DX[I + 2]) / Q2 * W, DTX = (G.DX[I + 1] * Q - T * G.DX[I + 2]) / Q2 * H;
        const float DSY = (G.DY[I] * Q - S * G.DY[I + 2]) / Q2 * W, DTY = (G.DY[I + 1] * Q - T * G.DY[I + 2]) / Q2 * H;
        const float Rho2 = std::max(DSX * DSX + DTX * DTX, DSY * DSY + DTY * DTY);
        return Rho2 > 0.f ? 0.5f * std::log2(Rho2) : -16.f;
    }

    // The stage's coordinate moved (or replaced) by the offset texture: its
    // alpha, blue and green give the offsets s, t and u, less 128 when
    // signed, turned into texels by the matrix.
    void Warp(const FDrawSetup& D, const FStageSetup& F, const FSampler& Sm, const float* Vw, float& S, float& T)
    {
        float Off[2] = { 0.f, 0.f };
        if (F.IndCoord >= 0 && F.IndMap >= 0)
        {
            const float Q = Vw[VARY_TEX + 3 * F.IndCoord + 2];
            const float InvQ = Q != 0.f ? 1.f / Q : 0.f;
            const GXColor I = Sample(D.Samplers[F.IndMap], Vw[VARY_TEX + 3 * F.IndCoord] * InvQ * F.IndScaleS,
                                     Vw[VARY_TEX + 3 * F.IndCoord + 1] * InvQ * F.IndScaleT, 0.f);
            const float Bias = F.bIndSigned ? 128.f : 0.f;
            const float V[3] = { I.a - Bias, I.b - Bias, I.g - Bias };
            for (int r = 0; r < 2; r++)
                Off[r] = F.IndMtx[r][0] * V[0] + F.IndMtx[r][1] * V[1] + F.IndMtx[r][2] * V[2];
        }
        S = (F.bIndReplace ? 0.f : S) + Off[0] / (float)Sm.Levels[0].Width;
        T = (F.bIndReplace ? 0.f : T) + Off[1] / (float)Sm.Levels[0].Height;
    }

    void Texture(const FDrawSetup& D, const FStageSetup& F, const float* Vw, const FGradients& G, int* Out)
    {
        if (F.Map < 0)
        {
            Out[0] = Out[1] = Out[2] = Out[3] = 0;
            return;
        }
        float S = 0.f, T = 0.f;
        if (F.Coord >= 0)
        {
            const float Q = Vw[VARY_TEX + 3 * F.Coord + 2];
            const float InvQ = Q != 0.f ? 1.f / Q : 0.f;
            S = Vw[VARY_TEX + 3 * F.Coord] * InvQ;
            T = Vw[VARY_TEX + 3 * F.Coord + 1] * InvQ;
        }
        const FSampler& Sm = D.Samplers[F.Map];
        if (F.bIndirect && Sm.Decode)
            Warp(D, F, Sm, Vw, S, T);
        const float Lod = D.bNeedLod[F.Map] && F.Coord >= 0 ? LodOf(Sm, Vw, G, F.Coord) : 0.f;
        const GXColor C = Sample(Sm, S, T, Lod);
        const int Raw[4] = { C.r, C.g, C.b, C.a };
        for (int i = 0; i < 4; i++)
            Out[i] = Raw[F.TexSwap[i]];
    }

    inline uint32_t DepthOf(bool bDepth16, float Z01)
    {
        const uint32_t Depth = (uint32_t)(Z01 * (float)MAX_Z24 + 0.5f);
        return bDepth16 ? (Depth >> 8) << 8 | Depth >> 16 : Depth;
    }

    inline uint32_t DepthOf(const FDrawSetup& D, float Z01) { return DepthOf(D.bDepth16, Z01); }

    // The combiner stages' output of a pixel, clamped to 0..255.
    void Combiner(const FDrawSetup& D, float IW, const float* Vw, const FGradients& G, int* Out)
    {
        FPixel P;
        std::memcpy(P.In, D.Sources, sizeof(P.In));
        const float W = IW != 0.f ? 1.f / IW : 0.f;
        for (int Chan = 0; Chan < D.NumChans; Chan++)
            for (int i = 0; i < 4; i++)
                P.Ras[Chan].C[i] = Clamp255((int)(Vw[4 * Chan + i] * W + 0.5f));
        for (int s = 0; s < D.NumStages; s++)
        {
            const FStageSetup& F = D.Stages[s];
            Texture(D, F, Vw, G, &P.In[SRC_TEX * 4]);
            int* const Ras = &P.In[SRC_RAS * 4];
            for (int i = 0; i < 4; i++)
                Ras[i] = F.Chan >= 0 && F.Chan < D.NumChans ? P.Ras[F.Chan].C[F.RasSwap[i]] : 0;
            std::memcpy(&P.In[SRC_KONST * 4], F.Konst, sizeof(F.Konst));
            RunStage(P, F);
        }
        for (int i = 0; i < 4; i++)
            Out[i] = Clamp255(P.Result.C[i]);
    }

    // What follows the combiner: the alpha test, the depth test when it
    // comes late, fog, blending and the store.
    inline void FinishPixel(const FDrawSetup& D, size_t Index, uint32_t Depth, bool bDepthDone, float Z01, float IW,
                            int* Out)
    {
        const GXTestState& S = *D.State;
        if (D.bAlphaTest)
        {
            const bool A = Compare(S.AlphaComp0, (uint32_t)Out[3], S.AlphaRef0);
            const bool B = Compare(S.AlphaComp1, (uint32_t)Out[3], S.AlphaRef1);
            const bool bPass = S.AlphaOp == GX_AOP_AND ? A && B : S.AlphaOp == GX_AOP_OR ? A || B
                             : S.AlphaOp == GX_AOP_XOR ? A != B : A == B;
            if (!bPass)
                return;
        }
        if (D.bDepthTest && !bDepthDone)
        {
            uint32_t& Stored = D.Depth[Index];
            if (!Compare(D.ZFunc, Depth, Stored))
                return;
            if (D.bDepthWrite)
                Stored = Depth;
        }
        if (D.bFog)
        {
            const float F = FogAmount(D, Z01, IW);
            const int Fog[3] = { S.FogColor.r, S.FogColor.g, S.FogColor.b };
            for (int i = 0; i < 3; i++)
                Out[i] = Clamp255((int)((float)Out[i] + ((float)Fog[i] - (float)Out[i]) * F + 0.5f));
        }
        GXColor& Pixel = D.Color[Index];
        const int Dst[4] = { Pixel.r, Pixel.g, Pixel.b, D.bDstAlpha ? Pixel.a : 255 };
        int Blended[4];
        Blend(S, Out, Dst, Blended);
        Store(D, Pixel, Blended);
    }

    // The reference pixel: every step in the order the pipeline takes them.
    void ShadePixel(const FDrawSetup& D, int X, int Y, float Z01, float IW, const float* Vw, const FGradients& G)
    {
        const size_t Index = (size_t)Y * EFB_WIDTH + X;
        const uint32_t Depth = DepthOf(D, Z01);
        if (D.bDepthTest && D.bEarlyDepth)
        {
            uint32_t& Stored = D.Depth[Index];
            if (!Compare(D.ZFunc, Depth, Stored))
                return;
            if (D.bDepthWrite)
                Stored = Depth;
        }
        int Out[4];
        Combiner(D, IW, Vw, G, Out);
        FinishPixel(D, Index, Depth, D.bEarlyDepth, Z01, IW, Out);
    }

    // One combiner stage without an indirect warp or a comparison: its
    // inputs other than the texture and the channel colour are the same at
    // every pixel, so only those two are filled in per pixel.
    bool SingleStage(const FDrawSetup& D)
    {
        if (D.NumStages != 1)
            return false;
        const FStageSetup& F = D.Stages[0];
        if (F.bIndirect || F.ColorOp >= GX_TEV_COMP_R8_GT || F.AlphaOp >= GX_TEV_COMP_R8_GT)
            return false;
        return F.Map < 0 || F.Coord < 0 || !D.bNeedLod[F.Map];
    }

    // The stage's output is the texture times the channel colour (GX_MODULATE's inputs).
    // Whether the stage's inputs a, b, c, d read the sources Kinds (each
    // input its colour in the colour half, its alpha in the alpha half),
    // added without bias or scale.
    bool StageReads(const FStageSetup& F, const uint8_t (&Kinds)[4])
    {
        for (int In = 0; In < 4; In++)
        {
            for (int i = 0; i < 3; i++)
                if (F.ColorAt[In][i] != Kinds[In] * 4 + i)
                    return false;
            if (F.AlphaAt[In] != Kinds[In] * 4 + 3)
                return false;
        }
        return F.ColorOp == GX_TEV_ADD && F.AlphaOp == GX_TEV_ADD && F.ColorBias == GX_TB_ZERO &&
               F.AlphaBias == GX_TB_ZERO && F.ColorScale == GX_CS_SCALE_1 && F.AlphaScale == GX_CS_SCALE_1;
    }

    // The stage's output is the texture times the channel colour (GX_MODULATE's inputs).
    bool Modulates(const FStageSetup& F)
    {
        static const uint8_t Kinds[4] = { SRC_ZERO, SRC_TEX, SRC_RAS, SRC_ZERO };
        return StageReads(F, Kinds);
    }

    // The stage's output is the channel colour (GX_PASSCLR's inputs).
    bool PassesColour(const FStageSetup& F)
    {
        static const uint8_t Kinds[4] = { SRC_ZERO, SRC_ZERO, SRC_ZERO, SRC_RAS };
        return StageReads(F, Kinds);
    }

    const uint8_t Identity[4] = { 0, 1, 2, 3 };

    bool bReferenceFill = false;

#if defined(GX_WIDE_FILL)
    bool WideFillAvailable()
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }
    // Whether the fast fill's wide parts run (Wide below): where the
    // processor has 256-bit vectors, unless a test asks for the 128-bit code.
    std::atomic<bool> GWideFill{ WideFillAvailable() };
#endif

    // A coordinate's S and T divided by its Q (C holds the three): with Q
    // as 1/w (no projection in the generator) the one division serves both.
    inline void CoordAt(const float* C, float IW, float W, float& S, float& T)
    {
        const float InvQ = C[2] == IW ? W : C[2] != 0.f ? 1.f / C[2] : 0.f;
        S = C[0] * InvQ;
        T = C[1] * InvQ;
    }

    // The one-stage pixel, equal to ShadePixel's: Vw holds the channel
    // colours and the stage's coordinate, In the stage's inputs.
    inline void ShadeSingle(const FDrawSetup& D, size_t Index, uint32_t Depth, float Z01, float IW, const float* Vw,
                            int* In)
    {
        const FStageSetup& F = D.Stages[0];
        const float W = IW != 0.f ? 1.f / IW : 0.f;
        if (F.Map >= 0)
        {
            float S = 0.f, T = 0.f;
            if (F.Coord >= 0)
                CoordAt(Vw + VARY_TEX + 3 * F.Coord, IW, W, S, T);
            const FSampler& Sm = D.Samplers[F.Map];
            // Without a positive bias the level of detail 0 reads the first level as magnified.
            const GXColor Texel = !Sm.Decode || Sm.LodBias > 0.f ? Sample(Sm, S, T, 0.f)
                                : Sm.MagFilter != GX_NEAR      ? Bilinear(Sm, 0, S, T)
                                                               : Nearest(Sm, 0, S, T);
            const int Raw[4] = { Texel.r, Texel.g, Texel.b, Texel.a };
            if (D.bModulate)
            {
                // Zero plus the texture scaled by the channel colour, no swaps: Combine's sum, shortened.
                int Out[4];
                for (int i = 0; i < 4; i++)
                {
                    const int C = Clamp255((int)(Vw[4 * F.Chan + i] * W + 0.5f));
                    Out[i] = (Raw[i] * (C + (C >> 7))) >> 8;
                }
                FinishPixel(D, Index, Depth, D.bDepthTest && (D.bEarlyDepth || !D.bAlphaTest), Z01, IW, Out);
                return;
            }
            for (int i = 0; i < 4; i++)
                In[SRC_TEX * 4 + i] = Raw[F.TexSwap[i]];
        }
        if (F.Chan >= 0 && F.Chan < D.NumChans)
        {
            int Ras[4];
            for (int i = 0; i < 4; i++)
                Ras[i] = Clamp255((int)(Vw[4 * F.Chan + i] * W + 0.5f));
            for (int i = 0; i < 4; i++)
                In[SRC_RAS * 4 + i] = Ras[F.RasSwap[i]];
        }
        int Out[4];
        for (int i = 0; i < 3; i++)
            Out[i] = Clamp255(Combine(In[F.ColorAt[0][i]], In[F.ColorAt[1][i]], In[F.ColorAt[2][i]], In[F.ColorAt[3][i]],
                                      F.ColorOp, F.ColorBias, F.ColorScale, F.bColorClamp));
        Out[3] = Clamp255(Combine(In[F.AlphaAt[0]], In[F.AlphaAt[1]], In[F.AlphaAt[2]], In[F.AlphaAt[3]], F.AlphaOp,
                                  F.AlphaBias, F.AlphaScale, F.bAlphaClamp));
        FinishPixel(D, Index, Depth, D.bDepthTest && (D.bEarlyDepth || !D.bAlphaTest), Z01, IW, Out);
    }

    FEdge MakeEdge(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1)
    {
        FEdge E;
        E.A = -(Y1 - Y0);
        E.B = X1 - X0;
        E.C = (Y1 - Y0) * X0 - (X1 - X0) * Y0;
        const bool bTopLeft = Y1 - Y0 < 0 || (Y1 == Y0 && X1 - X0 > 0);
        E.Bias = bTopLeft ? 0 : -1;
        return E;
    }

    // Sixteenths of a pixel, halves rounded away from zero as lround rounds
    // (in line: the library's call is a good part of a small triangle's set-up).
    inline int64_t Fixed(float V)
    {
        const double X = (double)V * 16.0, T = std::trunc(X);
        return (int64_t)(std::fabs(X - T) >= 0.5 ? T + std::copysign(1.0, X) : T);
    }
}

#if defined(__SSE2__)
namespace
{
    int FastKind(const FDrawSetup& D);
}
#endif

void SetBand(const FBandRows& B)
{
    const int Bands = std::max(B.Bands, 1), Band = std::clamp(B.Band, 0, Bands - 1);
    const int Top = std::clamp(B.Top, 0, (int)EFB_HEIGHT), Bottom = std::clamp(B.Bottom, Top, (int)EFB_HEIGHT);
    const int64_t Rows = Bottom - Top;
    GBand.First = Band == 0 ? 0 : Top + (int)(Rows * Band / Bands);
    GBand.Last = Band == Bands - 1 ? (int)EFB_HEIGHT : Top + (int)(Rows * (Band + 1) / Bands);
}

void ScissorRows(const GXTestState& S, int Top, int Bottom, int& First, int& Last)
{
    First = std::max(Top, (int)std::min<uint32_t>(S.Scissor[1], EFB_HEIGHT));
    Last = std::min(Bottom, (int)std::min<uint64_t>((uint64_t)S.Scissor[1] + S.Scissor[3], EFB_HEIGHT));
}

void SetupPixels(FDrawSetup& D, const GXTestState& S, int Top, int Bottom)
{
    static std::atomic<uint64_t> Serials{ 0 };
    D.Serial = Serials.fetch_add(1, std::memory_order_relaxed) + 1;
    FEfb& E = Efb();
    D.Color = E.Color.data();
    D.Depth = E.Depth.data();
    D.ScLeft = (int)std::min<uint32_t>(S.Scissor[0], EFB_WIDTH);
    D.ScRight = (int)std::min<uint64_t>((uint64_t)S.Scissor[0] + S.Scissor[2], EFB_WIDTH);
    ScissorRows(S, Top, Bottom, D.ScTop, D.ScBottom);
    SetupFormat(D, S.PixelFmt);
    for (int r = 0; r < 4; r++)
    {
        const GXColor& C = S.TevColors[r];
        const int Reg[4] = { C.r, C.g, C.b, C.a };
        std::memcpy(&D.Sources[r * 4], Reg, sizeof(Reg));
    }
    for (int i = 0; i < 4; i++)
    {
        D.Sources[SRC_ONE * 4 + i] = 255;
        D.Sources[SRC_HALF * 4 + i] = 128;
        D.Sources[SRC_ZERO * 4 + i] = 0;
    }
    D.bDepth16 = S.PixelFmt == GX_PF_RGB565_Z16;
    D.bColorWrite = S.bColorUpdate;
    D.bAlphaWrite = S.bAlphaUpdate;
    // With the compare off, the depth buffer is neither read nor written.
    D.bDepthTest = S.bZCompare;
    D.bDepthWrite = S.bZCompare && S.bZUpdate;
    D.bEarlyDepth = S.bZCompBeforeTex;
    D.ZFunc = S.ZFunc;
    D.bAlphaTest = !(S.AlphaComp0 == GX_ALWAYS && S.AlphaComp1 == GX_ALWAYS);
    D.bNothingDrawn = D.ScLeft >= D.ScRight || D.ScTop >= D.ScBottom ||
                      (!D.bColorWrite && !(D.bAlphaWrite && D.bDstAlpha) && !D.bDepthWrite);
    D.bFog = S.FogType != GX_FOG_NONE;
    D.bFogOrtho = S.FogType >= 8;
    D.FogStart = S.FogStart; D.FogEnd = S.FogEnd; D.FogNear = S.FogNear; D.FogFar = S.FogFar;
    D.NumStages = std::clamp<int>(S.NumTevStages, 1, GX_MAX_TEVSTAGE);
    bool bMapUsed[GX_MAX_TEXMAP] = {};
    for (int s = 0; s < D.NumStages; s++)
    {
        SetupStage(D.Stages[s], S, S.Tev[s], D.NumTexGens);
        if (D.Stages[s].Map >= 0)
            bMapUsed[D.Stages[s].Map] = true;
        if (D.Stages[s].IndMap >= 0)
            bMapUsed[D.Stages[s].IndMap] = true;
    }
    for (int m = 0; m < GX_MAX_TEXMAP; m++)
    {
        if (bMapUsed[m])
            PrepareSampler(D.Samplers[m], S.TexMaps[m]);
        D.bNeedLod[m] = bMapUsed[m] && NeedsLod(D.Samplers[m]);
    }
    D.bSingleStage = SingleStage(D);
    const FStageSetup& First = D.Stages[0];
    D.bModulate = D.bSingleStage && Modulates(First) && First.Map >= 0 && First.Chan >= 0 && First.Chan < D.NumChans &&
                  std::memcmp(First.TexSwap, Identity, 4) == 0 && std::memcmp(First.RasSwap, Identity, 4) == 0;
#if defined(__SSE2__)
    D.FastKind = FastKind(D);
#else
    D.FastKind = 0;
#endif
}

bool SetUpTriangle(const FDrawSetup& D, const FScreenVertex& A, const FScreenVertex& B, const FScreenVertex& C, FTriangle& T)
{
    const FScreenVertex* P0 = &A;
    const FScreenVertex* P1 = &B;
    const FScreenVertex* P2 = &C;
    float Area = (P1->X - P0->X) * (P2->Y - P0->Y) - (P2->X - P0->X) * (P1->Y - P0->Y);
    if (Area < 0.f)
    {
        std::swap(P1, P2);
        Area = -Area;
    }
    if (!(Area > 0.f))
        return false;
    T.MinX = std::max(D.ScLeft, (int)std::floor(std::min({ P0->X, P1->X, P2->X })));
    T.MaxX = std::min(D.ScRight, (int)std::ceil(std::max({ P0->X, P1->X, P2->X })));
    T.MinY = std::max(D.ScTop, (int)std::floor(std::min({ P0->Y, P1->Y, P2->Y })));
    T.MaxY = std::min(D.ScBottom, (int)std::ceil(std::max({ P0->Y, P1->Y, P2->Y })));
    if (T.MinX >= T.MaxX || T.MinY >= T.MaxY)
        return false;
    const int64_t X0 = Fixed(P0->X), Y0 = Fixed(P0->Y), X1 = Fixed(P1->X), Y1 = Fixed(P1->Y);
    const int64_t X2 = Fixed(P2->X), Y2 = Fixed(P2->Y);
    if ((X1 - X0) * (Y2 - Y0) - (X2 - X0) * (Y1 - Y0) <= 0)
        return false;               // thinner than the grid
    const FEdge Edges[3] = { MakeEdge(X1, Y1, X2, Y2), MakeEdge(X2, Y2, X0, Y0), MakeEdge(X0, Y0, X1, Y1) };

    const int N = T.N = D.NumVary + 2;
    float* const F0 = T.F0;
    float F1[MAX_VARY + 2], F2[MAX_VARY + 2];
    F0[0] = P0->Z; F1[0] = P1->Z; F2[0] = P2->Z;
    F0[1] = P0->IW; F1[1] = P1->IW; F2[1] = P2->IW;
    std::memcpy(F0 + 2, P0->V, sizeof(float) * D.NumVary);
    std::memcpy(F1 + 2, P1->V, sizeof(float) * D.NumVary);
    std::memcpy(F2 + 2, P2->V, sizeof(float) * D.NumVary);
    const float DX1 = P1->X - P0->X, DY1 = P1->Y - P0->Y, DX2 = P2->X - P0->X, DY2 = P2->Y - P0->Y;
    float* const DFDX = T.DFDX;
    float* const DFDY = T.DFDY;
    for (int i = 0; i < N; i++)
    {
        DFDX[i] = ((F1[i] - F0[i]) * DY2 - (F2[i] - F0[i]) * DY1) / Area;
        DFDY[i] = ((F2[i] - F0[i]) * DX1 - (F1[i] - F0[i]) * DX2) / Area;
    }
    std::memcpy(T.E, Edges, sizeof(Edges));
    T.X0 = P0->X;
    T.Y0 = P0->Y;
    std::memcpy(T.G.DX, DFDX + 2, sizeof(float) * D.NumVary);
    std::memcpy(T.G.DY, DFDY + 2, sizeof(float) * D.NumVary);
    return true;
}

#if defined(__SSE2__)
namespace
{
    // The pixels of row Y inside all three edges, First..Last-1: where each
    // edge's value, W at the centre of MinX and stepping by A * 16, is not negative.
    __attribute__((always_inline)) inline void Span(const FTriangle& Tri, int Y, int& First, int& Last)
    {
        const FEdge* const E = Tri.E;
        const int64_t PY = (int64_t)Y * 16 + 8, PX = (int64_t)Tri.MinX * 16 + 8;
        const int64_t W[3] = { E[0].A * PX + E[0].B * PY + E[0].C + E[0].Bias, E[1].A * PX + E[1].B * PY + E[1].C + E[1].Bias,
                               E[2].A * PX + E[2].B * PY + E[2].C + E[2].Bias };
        int64_t Lo = 0, Hi = (int64_t)Tri.MaxX - Tri.MinX;       // offsets from MinX, Hi excluded
        for (int e = 0; e < 3; e++)
        {
            const int64_t Step = Tri.E[e].A * 16;
            if (Step > 0)
                Lo = std::max(Lo, W[e] >= 0 ? 0 : (-W[e] + Step - 1) / Step);
            else if (Step < 0)
                Hi = W[e] < 0 ? 0 : std::min(Hi, W[e] / -Step + 1);
            else if (W[e] < 0)
                Hi = 0;
        }
        First = Tri.MinX + (int)std::min(Lo, Hi);
        Last = Tri.MinX + (int)std::max(Lo, Hi);
        if (Lo >= Hi)
            Last = First;
    }

    /*-------------------------------------------------------------------------
        The short fill's kinds: one stage passing the channel colour or
        modulating a texture's first level by it (the texture by the colour
        or the other way round), or any stages in lanes; opaque, mixed by
        the source's alpha or blended by any factors; without fog or alpha
        test, into an 8- or 6-bit colour buffer.
    -------------------------------------------------------------------------*/

    enum { FAST_TEXTURED = 1, FAST_BILINEAR = 2, FAST_ALPHA = 4, FAST_SIX = 8, FAST_LANES = 16, FAST_BLEND = 32,
           FAST_RAS_BY_TEX = 64, FAST_LIGHT = 128, FAST_FITS = 256, FAST_DEPTH_ONLY = 512 };

    // A second stage that scales the first stage's colour by a texture
    // (doubled or not) and takes a konstant alpha or the first stage's, as
    // a light map draws: zero plus the texture by the previous colour.
    bool LightsPrevious(const FDrawSetup& D)
    {
        if (D.NumStages != 2)
            return false;
        const FStageSetup& First = D.Stages[0];
        const FStageSetup& F = D.Stages[1];
        if (First.ColorOut != GX_TEVPREV || First.AlphaOut != GX_TEVPREV || F.bIndirect || F.Map < 0 || F.Coord < 0)
            return false;
        for (int i = 0; i < 3; i++)
            if (F.ColorAt[0][i] != SRC_ZERO * 4 + i || F.ColorAt[1][i] != SRC_TEX * 4 + i || F.ColorAt[2][i] != SRC_PREV * 4 + i ||
                F.ColorAt[3][i] != SRC_ZERO * 4 + i)
                return false;
        if (F.AlphaAt[0] != SRC_ZERO * 4 + 3 || F.AlphaAt[1] != SRC_ZERO * 4 + 3 || F.AlphaAt[2] != SRC_ZERO * 4 + 3 ||
            (F.AlphaAt[3] != SRC_KONST * 4 + 3 && F.AlphaAt[3] != SRC_PREV * 4 + 3))
            return false;
        if (F.ColorOp != GX_TEV_ADD || F.ColorBias != GX_TB_ZERO || F.ColorScale == GX_CS_DIVIDE_2 || F.AlphaOp != GX_TEV_ADD ||
            F.AlphaBias != GX_TB_ZERO || F.AlphaScale != GX_CS_SCALE_1 || std::memcmp(F.TexSwap, Identity, 4) != 0)
            return false;
        const FSampler& Sm = D.Samplers[F.Map];
        return Sm.Decode && !(Sm.LodBias > 0.f) && !D.bNeedLod[F.Map];
    }

    bool StagesInLanes(const FDrawSetup& D);

    int FastKind(const FDrawSetup& D)
    {
        // Nothing but depth is stored and nothing drops a pixel after the depth test.
        if (!D.bColorWrite && !(D.bAlphaWrite && D.bDstAlpha) && !D.bAlphaTest)
            return FAST_FITS | FAST_DEPTH_ONLY;
        if (D.bFog || D.bAlphaTest)
            return 0;
        if (D.PixelFmt != GX_PF_RGB8_Z24 && D.PixelFmt != GX_PF_RGBA6_Z24)
            return 0;
        const GXTestState& S = *D.State;
        int Kind = FAST_FITS | (D.PixelFmt == GX_PF_RGBA6_Z24 ? FAST_SIX : 0);
        if (S.BlendMode == GX_BM_BLEND)
            Kind |= S.BlendSrc == GX_BL_SRCALPHA && S.BlendDst == GX_BL_INVSRCALPHA ? FAST_ALPHA : FAST_BLEND;
        else if (S.BlendMode != GX_BM_NONE)
            return 0;
        const FStageSetup& F = D.Stages[0];
        // The first stage as the one-stage kinds take it, followed by a light map where there are two, opaque.
        const bool bLight = Kind == (int)(FAST_FITS | (Kind & FAST_SIX)) && LightsPrevious(D);
        const bool bFirstShort = (D.bSingleStage || bLight) && !F.bIndirect && (F.Map < 0 || F.Coord < 0 || !D.bNeedLod[F.Map]);
        const bool bOneStage = bFirstShort && F.Chan >= 0 && F.Chan < D.NumChans && std::memcmp(F.RasSwap, Identity, 4) == 0;
        if (bOneStage && !bLight && PassesColour(F))
            return Kind;
        const FSampler* const Sm = F.Map >= 0 ? &D.Samplers[F.Map] : nullptr;
        static const uint8_t RasByTex[4] = { SRC_ZERO, SRC_RAS, SRC_TEX, SRC_ZERO };
        const bool bRasByTex = bOneStage && StageReads(F, RasByTex) && Sm && std::memcmp(F.TexSwap, Identity, 4) == 0;
        const bool bModulate = bOneStage && Modulates(F) && Sm && std::memcmp(F.TexSwap, Identity, 4) == 0;
        if (bModulate || bRasByTex)
            if (F.Coord >= 0 && Sm->Decode && !(Sm->LodBias > 0.f))
                return Kind | FAST_TEXTURED | (Sm->MagFilter != GX_NEAR ? FAST_BILINEAR : 0) | (bRasByTex ? FAST_RAS_BY_TEX : 0) |
                       (bLight ? FAST_LIGHT : 0);
        return StagesInLanes(D) ? Kind | FAST_LANES : 0;
    }

    inline __m128i Widen(GXColor C)
    {
        int32_t Bits;
        std::memcpy(&Bits, &C, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(Bits), _mm_setzero_si128());
    }

    /*-------------------------------------------------------------------------
        The stages four channels at a time: any number of stages without a
        warp or a comparison, each input a source's colour (or its alpha
        three times) and a source's alpha, in 16-bit lanes (every value the
        combiner holds, -1024..1023, and every product it sums fits them).
    -------------------------------------------------------------------------*/

    struct FStageLanes
    {
        uint8_t ColorSrc[4], AlphaSrc[4];
        bool    bColorAlpha[4];
        __m128i Konst, Sub, Bias, Scale, Half, Lo, Hi;
        int     ColorOut, AlphaOut;
        int     ChansRead;                  // on the first stage: the channels any stage reads
        bool    bSub, bBias, bScale, bHalf; // whether any lane subtracts, is biased, is scaled, is halved
        bool    bClampInputs;               // an earlier stage may leave a register outside 0..255
        bool    bAZero;                     // input a is zero in every lane
        // Each input's colour as byte shuffle of its source: the colour, or
        // the alpha three times; and the lanes of the outputs.
        __m128i ColorShuffle[4], InputLo[4], InputHi[4];
        // The block combiner's view, a channel to a register: the stage's
        // channel colour (-1: none) and its swaps, and per half (colour,
        // then alpha) the steps after the mix, each as every lane takes it.
        int     Chan, TexRow;               // TexRow: the stage whose texel read it takes, -1 for none
        uint8_t TexSwap[4], RasSwap[4];
        int     Tail[2];                    // 0: the sum, 1: and a scale, 2: every step
        bool    bHalfAZero[2];
        __m128i HalfSub[2], HalfBias[2], HalfScale[2], HalfShift[2], HalfLo[2], HalfHi[2];
    };

    // A colour and an alpha in a pixel's four lanes, twice: the short fill keeps two pixels to a register.
    inline __m128i Lanes(int C, int A)
    {
        return _mm_setr_epi16((short)C, (short)C, (short)C, (short)A, (short)C, (short)C, (short)C, (short)A);
    }
    inline __m128i Select(__m128i Mask, __m128i Yes, __m128i No) { return _mm_or_si128(_mm_and_si128(Mask, Yes), _mm_andnot_si128(Mask, No)); }
    inline __m128i Clamp255(__m128i V) { return _mm_max_epi16(_mm_min_epi16(V, _mm_set1_epi16(255)), _mm_setzero_si128()); }

    bool StagesInLanes(const FDrawSetup& D)
    {
        for (int s = 0; s < D.NumStages; s++)
        {
            const FStageSetup& F = D.Stages[s];
            if (F.bIndirect || F.ColorOp >= GX_TEV_COMP_R8_GT || F.AlphaOp >= GX_TEV_COMP_R8_GT)
                return false;
        }
        return true;
    }

    void SetupLanes(const FDrawSetup& D, FStageLanes* Out, __m128i* Sources)
    {
        Out[0].ChansRead = 0;
        for (int i = 0; i < NUM_SRC; i++)
        {
            const int* const V = &D.Sources[i * 4];
            Sources[i] = _mm_setr_epi16((short)V[0], (short)V[1], (short)V[2], (short)V[3], (short)V[0], (short)V[1], (short)V[2], (short)V[3]);
        }
        for (int s = 0; s < D.NumStages; s++)
        {
            const FStageSetup& F = D.Stages[s];
            FStageLanes& L = Out[s];
            for (int In = 0; In < 4; In++)
            {
                L.ColorSrc[In] = (uint8_t)(F.ColorAt[In][0] / 4);
                L.bColorAlpha[In] = F.ColorAt[In][0] % 4 == 3;
                L.AlphaSrc[In] = (uint8_t)(F.AlphaAt[In] / 4);
            }
            L.Konst = _mm_setr_epi16((short)F.Konst[0], (short)F.Konst[1], (short)F.Konst[2], (short)F.Konst[3],
                                     (short)F.Konst[0], (short)F.Konst[1], (short)F.Konst[2], (short)F.Konst[3]);
            const auto Mask = [](bool C, bool A) { return Lanes(C ? -1 : 0, A ? -1 : 0); };
            const auto BiasOf = [](uint32_t B) { return B == GX_TB_ADDHALF ? 128 : B == GX_TB_SUBHALF ? -128 : 0; };
            L.Sub = Mask(F.ColorOp == GX_TEV_SUB, F.AlphaOp == GX_TEV_SUB);
            L.Bias = Lanes(BiasOf(F.ColorBias), BiasOf(F.AlphaBias));
            // Doubling and quadrupling as a multiply (the same low 16 bits as the shifts), halving apart.
            const auto Factor = [](uint32_t Scale) { return Scale == GX_CS_SCALE_2 ? 2 : Scale == GX_CS_SCALE_4 ? 4 : 1; };
            L.Scale = Lanes(Factor(F.ColorScale), Factor(F.AlphaScale));
            L.Half = Mask(F.ColorScale == GX_CS_DIVIDE_2, F.AlphaScale == GX_CS_DIVIDE_2);
            L.Lo = Lanes(F.bColorClamp ? 0 : -1024, F.bAlphaClamp ? 0 : -1024);
            L.Hi = Lanes(F.bColorClamp ? 255 : 1023, F.bAlphaClamp ? 255 : 1023);
            L.bAZero = L.ColorSrc[0] == SRC_ZERO && L.AlphaSrc[0] == SRC_ZERO;
            L.bSub = F.ColorOp == GX_TEV_SUB || F.AlphaOp == GX_TEV_SUB;
            L.bBias = BiasOf(F.ColorBias) || BiasOf(F.AlphaBias);
            L.bScale = Factor(F.ColorScale) != 1 || Factor(F.AlphaScale) != 1;
            L.bHalf = F.ColorScale == GX_CS_DIVIDE_2 || F.AlphaScale == GX_CS_DIVIDE_2;
            // Every source starts inside 0..255 and a clamping stage keeps its output there.
            L.bClampInputs = s > 0 && (Out[s - 1].bClampInputs || !D.Stages[s - 1].bColorClamp || !D.Stages[s - 1].bAlphaClamp);
            L.ColorOut = (int)F.ColorOut;
            L.AlphaOut = (int)F.AlphaOut;
            for (int In = 0; In < 4; In++)
            {
                L.ColorShuffle[In] = L.bColorAlpha[In] ? _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15)
                                                       : _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
                // a, b and c clamped to 0..255 where an earlier stage may leave a register outside; d as it stands.
                L.InputLo[In] = _mm_set1_epi16((short)(L.bClampInputs && In < 3 ? 0 : -1024));
                L.InputHi[In] = _mm_set1_epi16((short)(L.bClampInputs && In < 3 ? 255 : 1023));
            }
            if (F.Chan >= 0 && F.Chan < D.NumChans)
                Out[0].ChansRead |= 1 << F.Chan;
            L.Chan = F.Chan >= 0 && F.Chan < D.NumChans ? F.Chan : -1;
            L.TexRow = F.Map >= 0 ? s : -1;
            std::memcpy(L.TexSwap, F.TexSwap, 4);
            std::memcpy(L.RasSwap, F.RasSwap, 4);
            const uint32_t Ops[2] = { F.ColorOp, F.AlphaOp }, Biases[2] = { F.ColorBias, F.AlphaBias };
            const uint32_t Scales[2] = { F.ColorScale, F.AlphaScale };
            const bool bClamps[2] = { F.bColorClamp, F.bAlphaClamp };
            for (int Half = 0; Half < 2; Half++)
            {
                const bool bSub = Ops[Half] == GX_TEV_SUB, bHalve = Scales[Half] == GX_CS_DIVIDE_2;
                L.HalfSub[Half] = _mm_set1_epi16(bSub ? -1 : 0);
                L.HalfBias[Half] = _mm_set1_epi16((short)BiasOf(Biases[Half]));
                L.HalfScale[Half] = _mm_set1_epi16((short)Factor(Scales[Half]));
                L.HalfShift[Half] = _mm_cvtsi32_si128(bHalve ? 1 : 0);
                L.HalfLo[Half] = _mm_set1_epi16((short)(bClamps[Half] ? 0 : -1024));
                L.HalfHi[Half] = _mm_set1_epi16((short)(bClamps[Half] ? 255 : 1023));
                L.Tail[Half] = bSub || BiasOf(Biases[Half]) || bHalve ? 2 : Factor(Scales[Half]) != 1 ? 1 : 0;
                L.bHalfAZero[Half] = (Half ? L.AlphaSrc[0] : L.ColorSrc[0]) == SRC_ZERO;
            }
        }
    }

#if defined(__SSSE3__)
    // The byte shuffle that swaps the channels of both pixels of a register.
    inline __m128i SwapMask(const uint8_t* Swap)
    {
        alignas(16) int8_t Bytes[16];
        for (int p = 0; p < 2; p++)
            for (int i = 0; i < 4; i++)
            {
                Bytes[8 * p + 2 * i] = (int8_t)(8 * p + 2 * Swap[i]);
                Bytes[8 * p + 2 * i + 1] = (int8_t)(8 * p + 2 * Swap[i] + 1);
            }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(Bytes));
    }

    inline __m128i Swapped2(__m128i V, __m128i Mask) { return _mm_shuffle_epi8(V, Mask); }
    inline __m128i Swapped2(__m128i V, const uint8_t* Swap) { return Swapped2(V, SwapMask(Swap)); }
#else
    // Swapped on both pixels of a register.
    inline __m128i Swapped2(__m128i V, const uint8_t* Swap)
    {
        alignas(16) int16_t In[8], Out[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(In), V);
        for (int i = 0; i < 4; i++)
        {
            Out[i] = In[Swap[i]];
            Out[4 + i] = In[4 + Swap[i]];
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(Out));
    }
#endif

#if defined(__SSE4_1__)
    inline __m128i AlphaOf2(__m128i V)
    {
        return _mm_shuffle_epi8(V, _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    }
    // V with the alpha lanes of A.
    inline __m128i WithAlphaOf(__m128i V, __m128i A) { return _mm_blend_epi16(V, A, 0x88); }
#else
    inline __m128i AlphaOf2(__m128i V) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(V, 0xFF), 0xFF); }
    // V with the alpha lanes of A, or the colour lanes of C (the stages
    // without SSE4.1 write a register's halves apart).
    inline __m128i WithAlphaOf(__m128i V, __m128i A) { return Select(Lanes(0, -1), A, V); }
    inline __m128i WithColourOf(__m128i V, __m128i C) { return Select(Lanes(-1, 0), C, V); }
#endif

#if defined(__SSE4_1__)
    // The stages over N registers of two pixels each (or one, in the lower
    // lanes): Tex[h] and Ras[h] hold register h's texel and channel colour
    // of each stage. Every stage takes every step, a step it has no use for
    // changing nothing (a swapped alpha, a second source for the alpha, a
    // clamp, the subtraction, bias, scale and halving, a write of half a
    // register): a choice made by a branch, different from stage to stage,
    // would be guessed wrong often.
    template <int N>
    __attribute__((always_inline)) inline void CombineRegisters(const FStageLanes* Stages, int NumStages, const __m128i* Sources,
                                                                const __m128i (*Tex)[GX_MAX_TEVSTAGE],
                                                                const __m128i (*Ras)[GX_MAX_TEVSTAGE], __m128i* Out)
    {
        __m128i Src[N][NUM_SRC];
        for (int h = 0; h < N; h++)
            for (int i = 0; i < NUM_SRC; i++)
                Src[h][i] = Sources[i];
        __m128i Last[N];
        for (int h = 0; h < N; h++)
            Last[h] = _mm_setzero_si128();
        for (int s = 0; s < NumStages; s++)
        {
            const FStageLanes& L = Stages[s];
            for (int h = 0; h < N; h++)
            {
                Src[h][SRC_TEX] = Tex[h][s];
                Src[h][SRC_RAS] = Ras[h][s];
                Src[h][SRC_KONST] = L.Konst;
            }
#pragma GCC unroll 2
            for (int h = 0; h < N; h++)
            {
                __m128i In[4];
#pragma GCC unroll 4
                for (int i = 0; i < 4; i++)
                {
                    const __m128i X = _mm_blend_epi16(_mm_shuffle_epi8(Src[h][L.ColorSrc[i]], L.ColorShuffle[i]), Src[h][L.AlphaSrc[i]], 0x88);
                    In[i] = _mm_max_epi16(_mm_min_epi16(X, L.InputHi[i]), L.InputLo[i]);
                }
                const __m128i C1 = _mm_add_epi16(In[2], _mm_srli_epi16(In[2], 7));
                const __m128i Mixed = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(In[0], _mm_sub_epi16(_mm_set1_epi16(256), C1)),
                                                                   _mm_mullo_epi16(In[1], C1)), 8);
                __m128i V = _mm_blendv_epi8(_mm_add_epi16(In[3], Mixed), _mm_sub_epi16(In[3], Mixed), L.Sub);
                V = _mm_mullo_epi16(_mm_add_epi16(V, L.Bias), L.Scale);
                V = _mm_blendv_epi8(V, _mm_srai_epi16(V, 1), L.Half);
                V = _mm_max_epi16(_mm_min_epi16(V, L.Hi), L.Lo);
                Src[h][L.ColorOut] = _mm_blend_epi16(Src[h][L.ColorOut], V, 0x77);
                Src[h][L.AlphaOut] = _mm_blend_epi16(Src[h][L.AlphaOut], V, 0x88);
                Last[h] = V;
            }
        }
        for (int h = 0; h < N; h++)
            Out[h] = Clamp255(Last[h]);
    }
#else
    // The stages over N registers of two pixels each (or one, in the lower
    // lanes): Tex[h] and Ras[h] hold register h's texel and channel colour
    // of each stage. Each stage's inputs are looked up once for all N.
    template <int N>
    __attribute__((always_inline)) inline void CombineRegisters(const FStageLanes* Stages, int NumStages, const __m128i* Sources,
                                                                const __m128i (*Tex)[GX_MAX_TEVSTAGE],
                                                                const __m128i (*Ras)[GX_MAX_TEVSTAGE], __m128i* Out)
    {
        __m128i Src[N][NUM_SRC];
        for (int h = 0; h < N; h++)
            for (int i = 0; i < NUM_SRC; i++)
                Src[h][i] = Sources[i];
        __m128i Last[N];
        for (int h = 0; h < N; h++)
            Last[h] = _mm_setzero_si128();
        for (int s = 0; s < NumStages; s++)
        {
            const FStageLanes& L = Stages[s];
            __m128i In[N][4];
            for (int h = 0; h < N; h++)
            {
                Src[h][SRC_TEX] = Tex[h][s];
                Src[h][SRC_RAS] = Ras[h][s];
                Src[h][SRC_KONST] = L.Konst;
            }
            for (int i = 0; i < 4; i++)
            {
                const int C = L.ColorSrc[i], A = L.AlphaSrc[i];
                const bool bAlpha = L.bColorAlpha[i], bSplit = C != A;
                for (int h = 0; h < N; h++)
                {
                    __m128i X = Src[h][C];
                    if (bAlpha)
                        X = AlphaOf2(X);
                    In[h][i] = bSplit ? WithAlphaOf(X, Src[h][A]) : X;
                }
            }
            for (int h = 0; h < N; h++)
            {
                const bool bClamp = L.bClampInputs;
                const __m128i A = bClamp ? Clamp255(In[h][0]) : In[h][0], B = bClamp ? Clamp255(In[h][1]) : In[h][1];
                const __m128i C = bClamp ? Clamp255(In[h][2]) : In[h][2];
                const __m128i C1 = _mm_add_epi16(C, _mm_srli_epi16(C, 7));
                const __m128i Mixed = L.bAZero ? _mm_srli_epi16(_mm_mullo_epi16(B, C1), 8)
                                               : _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(A, _mm_sub_epi16(_mm_set1_epi16(256), C1)),
                                                                              _mm_mullo_epi16(B, C1)), 8);
                __m128i V = _mm_add_epi16(In[h][3], Mixed);
                if (L.bSub)
                    V = Select(L.Sub, _mm_sub_epi16(In[h][3], Mixed), V);
                if (L.bBias)
                    V = _mm_add_epi16(V, L.Bias);
                if (L.bScale)
                    V = _mm_mullo_epi16(_mm_add_epi16(V, L.Bias), L.Scale);
                if (L.bHalf)
                    V = Select(L.Half, _mm_srai_epi16(V, 1), V);
                V = _mm_max_epi16(_mm_min_epi16(V, L.Hi), L.Lo);
                if (L.ColorOut == L.AlphaOut)
                    Src[h][L.ColorOut] = V;
                else
                {
                    Src[h][L.ColorOut] = WithColourOf(Src[h][L.ColorOut], V);
                    Src[h][L.AlphaOut] = WithAlphaOf(Src[h][L.AlphaOut], V);
                }
                Last[h] = V;
            }
        }
        for (int h = 0; h < N; h++)
            Out[h] = Clamp255(Last[h]);
    }

#endif

    // The stages' output of a pixel as Combiner gives it, in lanes 0..3.
    __m128i CombineLanes(const FDrawSetup& D, const FStageLanes* Stages, const __m128i* Sources, float IW, const float* Vw,
                         const FGradients& G)
    {
        const float W = IW != 0.f ? 1.f / IW : 0.f;
        __m128i Ras[2] = { _mm_setzero_si128(), _mm_setzero_si128() };
        for (int Chan = 0; Chan < D.NumChans; Chan++)
        {
            if (!(Stages[0].ChansRead & (1 << Chan)))
                continue;
            const __m128i Whole = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(Vw + 4 * Chan), _mm_set1_ps(W)),
                                                              _mm_set1_ps(0.5f)));
            const __m128i Narrow = _mm_packs_epi32(Whole, Whole);
            Ras[Chan] = _mm_unpacklo_epi8(_mm_packus_epi16(Narrow, Narrow), _mm_setzero_si128());
        }
        __m128i Tex[1][GX_MAX_TEVSTAGE], StageRas[1][GX_MAX_TEVSTAGE];
        for (int s = 0; s < D.NumStages; s++)
        {
            const FStageSetup& F = D.Stages[s];
            Tex[0][s] = _mm_setzero_si128();
            if (F.Map >= 0)
            {
                float S = 0.f, T = 0.f;
                if (F.Coord >= 0)
                    CoordAt(Vw + VARY_TEX + 3 * F.Coord, IW, W, S, T);
                const FSampler& Sm = D.Samplers[F.Map];
                GXColor Texel;
                if (Sm.Decode && !(Sm.LodBias > 0.f) && !(D.bNeedLod[F.Map] && F.Coord >= 0))
                    Texel = Sm.MagFilter != GX_NEAR ? Bilinear(Sm, 0, S, T) : Nearest(Sm, 0, S, T);
                else
                    Texel = Sample(Sm, S, T, D.bNeedLod[F.Map] && F.Coord >= 0 ? LodOf(Sm, Vw, G, F.Coord) : 0.f);
                Tex[0][s] = Widen(Texel);
                if (std::memcmp(F.TexSwap, Identity, 4) != 0)
                    Tex[0][s] = Swapped2(Tex[0][s], F.TexSwap);
            }
            StageRas[0][s] = _mm_setzero_si128();
            if (F.Chan >= 0 && F.Chan < D.NumChans)
                StageRas[0][s] = std::memcmp(F.RasSwap, Identity, 4) != 0 ? Swapped2(Ras[F.Chan], F.RasSwap) : Ras[F.Chan];
        }
        __m128i Out;
        CombineRegisters<1>(Stages, D.NumStages, Sources, Tex, StageRas, &Out);
        return Out;
    }

    void CombineLanes(const FDrawSetup& D, const FStageLanes* Stages, const __m128i* Sources, float IW, const float* Vw,
                      const FGradients& G, int* Result)
    {
        alignas(16) int16_t Lane[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(Lane), CombineLanes(D, Stages, Sources, IW, Vw, G));
        for (int i = 0; i < 4; i++)
            Result[i] = Lane[i];
    }

    /*-------------------------------------------------------------------------
        The short fill works on four pixels at a time: their depths, 1/w,
        coordinates, texels, stages, blend and store in lanes, a register
        holding two pixels' R, G, B, A in 16-bit lanes. Every lane makes the
        sum the pixel pipeline makes, in its order, so the pictures are the
        same.
    -------------------------------------------------------------------------*/

    // Four pixels' colours: pixels 0 and 1, then 2 and 3.
    struct FFour
    {
        __m128i Lo, Hi;
    };

    __attribute__((always_inline)) inline FFour Widen4(__m128i Bytes)
    {
        return { _mm_unpacklo_epi8(Bytes, _mm_setzero_si128()), _mm_unpackhi_epi8(Bytes, _mm_setzero_si128()) };
    }

    // Hold and Floor of gx_sample.h on four coordinates.
    __attribute__((always_inline)) inline __m128 Hold4(__m128 V)
    {
        V = _mm_and_ps(V, _mm_cmpeq_ps(V, V));
        return _mm_min_ps(_mm_max_ps(V, _mm_set1_ps(-1.0e6f)), _mm_set1_ps(1.0e6f));
    }

    // The floor of four held coordinates as floats: whole floats there, exactly.
    __attribute__((always_inline)) inline __m128 FloorPs4(__m128 V)
    {
#if defined(__SSE4_1__)
        return _mm_floor_ps(V);
#else
        const __m128i I = _mm_cvttps_epi32(V);
        return _mm_cvtepi32_ps(_mm_add_epi32(I, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(I), V))));
#endif
    }

    __attribute__((always_inline)) inline __m128i Floor4(__m128 V) { return _mm_cvttps_epi32(FloorPs4(V)); }

    // A wrap mode as the fill's reads take it: repeating a side of a power of
    // two as a mask, every other mode than repeat and mirror as the clamp.
    enum { WRAP_MASK = 0x100 };

    inline uint32_t ReadWrap(uint32_t Mode, int32_t Size)
    {
        if (Mode == GX_REPEAT)
            return (Size & (Size - 1)) == 0 ? (uint32_t)WRAP_MASK : Mode;
        return Mode == GX_MIRROR ? Mode : (uint32_t)GX_CLAMP;
    }

    // Wrap of four texel coordinates, the mode as ReadWrap gives it.
    __attribute__((always_inline)) inline __m128i Wrap4(__m128i I, int32_t Size, uint32_t Mode)
    {
        if (Mode == WRAP_MASK)
            return _mm_and_si128(I, _mm_set1_epi32(Size - 1));
        if (Mode == GX_CLAMP)
        {
#if defined(__SSE4_1__)
            return _mm_min_epi32(_mm_max_epi32(I, _mm_setzero_si128()), _mm_set1_epi32(Size - 1));
#else
            I = _mm_andnot_si128(_mm_cmplt_epi32(I, _mm_setzero_si128()), I);
            const __m128i Top = _mm_set1_epi32(Size - 1);
            return Select(_mm_cmpgt_epi32(I, Top), Top, I);
#endif
        }
        alignas(16) int32_t V[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(V), I);
        for (int i = 0; i < 4; i++)
            V[i] = Wrap(V[i], Size, Mode);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(V));
    }

    // A sampler's first level as a stage reads it, kept in locals.
    struct FLevelRead
    {
        const GXColor* Texels = nullptr;
        int32_t        Width = 1, Height = 1;
        __m128         FWidth = _mm_set1_ps(1.f), FHeight = _mm_set1_ps(1.f);     // the sides in every lane
        uint32_t       WrapS = GX_CLAMP, WrapT = GX_CLAMP;
        // A plain read: each side masked or clamped, as min(max(i & mask, 0),
        // size - 1) gives both (the mask all ones for the clamp), and both
        // sides short enough for the indices' 16-bit multiply-add. The fill
        // tells it once a triangle and reads without asking again.
        int32_t        MaskS = -1, MaskT = -1;
        bool           bPlain = false;
    };

    FLevelRead LevelRead(const FSampler& Sm)
    {
        FLevelRead R;
        if (!Sm.Decode)
            return R;
        const FLevel& L = Sm.Levels[0];
        R.Texels = L.Texels;
        R.Width = (int32_t)L.Width;
        R.Height = (int32_t)L.Height;
        R.FWidth = _mm_set1_ps((float)L.Width);
        R.FHeight = _mm_set1_ps((float)L.Height);
        R.WrapS = ReadWrap(Sm.WrapS, R.Width);
        R.WrapT = ReadWrap(Sm.WrapT, R.Height);
        R.MaskS = R.WrapS == WRAP_MASK ? R.Width - 1 : -1;
        R.MaskT = R.WrapT == WRAP_MASK ? R.Height - 1 : -1;
        const auto Cut = [](uint32_t Mode) { return Mode == WRAP_MASK || Mode == GX_CLAMP; };
        R.bPlain = Cut(R.WrapS) && Cut(R.WrapT) && R.Width < 32768 && R.Height < 32768;
        return R;
    }

    // A level's texel columns and rows brought inside it; a plain read (the
    // fill has asked) without asking for the mode.
    template <bool bPlain>
    __attribute__((always_inline)) inline __m128i WrapS4(const FLevelRead& L, __m128i X)
    {
        if constexpr (bPlain)
            return Wrap4(_mm_and_si128(X, _mm_set1_epi32(L.MaskS)), L.Width, GX_CLAMP);
        return Wrap4(X, L.Width, L.WrapS);
    }

    template <bool bPlain>
    __attribute__((always_inline)) inline __m128i WrapT4(const FLevelRead& L, __m128i Y)
    {
        if constexpr (bPlain)
            return Wrap4(_mm_and_si128(Y, _mm_set1_epi32(L.MaskT)), L.Height, GX_CLAMP);
        return Wrap4(Y, L.Height, L.WrapT);
    }

    // The indices of four texels in their level.
    template <bool bPlain = false>
    __attribute__((always_inline)) inline __m128i Indices4(const FLevelRead& L, __m128i X, __m128i Y)
    {
        // y times the width plus x in one multiply-add of 16-bit halves, where both fit them.
        if (bPlain || (L.Width < 32768 && L.Height < 32768))
            return _mm_madd_epi16(_mm_or_si128(Y, _mm_slli_epi32(X, 16)), _mm_set1_epi32(L.Width | 1 << 16));
        alignas(16) int32_t XS[4], YS[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(XS), X);
        _mm_store_si128(reinterpret_cast<__m128i*>(YS), Y);
        for (int i = 0; i < 4; i++)
            XS[i] = YS[i] * L.Width + XS[i];
        return _mm_load_si128(reinterpret_cast<const __m128i*>(XS));
    }

    // The indices of four texels out of their register: through memory each would wait for the store.
    __attribute__((always_inline)) inline std::array<int32_t, 4> Lanes4(__m128i Indices)
    {
        return { _mm_cvtsi128_si32(Indices), _mm_cvtsi128_si32(_mm_shuffle_epi32(Indices, 1)),
                 _mm_cvtsi128_si32(_mm_shuffle_epi32(Indices, 2)), _mm_cvtsi128_si32(_mm_shuffle_epi32(Indices, 3)) };
    }

    // Four texels put together in registers (four narrow stores read back
    // as one wide load would stall on every group).
    __attribute__((always_inline)) inline __m128i Gather4(const GXColor* Texels, __m128i Indices)
    {
        const std::array<int32_t, 4> I = Lanes4(Indices);
        const auto One = [Texels](int32_t At) {
            int32_t Bits;
            std::memcpy(&Bits, &Texels[At], 4);
            return _mm_cvtsi32_si128(Bits);
        };
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(One(I[0]), One(I[1])), _mm_unpacklo_epi32(One(I[2]), One(I[3])));
    }

    // The texels at four wrapped coordinates: one load where they follow
    // each other in a row (a quad drawn a texel to a pixel), else gathered.
    template <bool bPlain = false>
    __attribute__((always_inline)) inline FFour Texels4(const FLevelRead& L, __m128i X, __m128i Y)
    {
        const __m128i Indices = Indices4<bPlain>(L, X, Y);
        const __m128i Run = _mm_add_epi32(_mm_shuffle_epi32(Indices, 0), _mm_setr_epi32(0, 1, 2, 3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(Indices, Run)) == 0xFFFF)
            return Widen4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(L.Texels + _mm_cvtsi128_si32(Indices))));
        return Widen4(Gather4(L.Texels, Indices));
    }

    template <bool bPlain = false>
    __attribute__((always_inline)) inline FFour Nearest4(const FLevelRead& L, __m128 S, __m128 T)
    {
        const __m128i X = WrapS4<bPlain>(L, Floor4(Hold4(_mm_mul_ps(S, L.FWidth))));
        const __m128i Y = WrapT4<bPlain>(L, Floor4(Hold4(_mm_mul_ps(T, L.FHeight))));
        return Texels4<bPlain>(L, X, Y);
    }

    // A weight of each pixel in its four lanes.
    __attribute__((always_inline)) inline FFour Spread4(__m128i W32)
    {
        const __m128i W16 = _mm_packs_epi32(W32, W32);
        const __m128i Pairs = _mm_unpacklo_epi16(W16, W16);
        return { _mm_unpacklo_epi32(Pairs, Pairs), _mm_unpackhi_epi32(Pairs, Pairs) };
    }

    // (a (256 - f) + b f + 128) / 256, as Bilinear mixes.
    __attribute__((always_inline)) inline __m128i Mix16(__m128i A, __m128i B, __m128i F)
    {
        const __m128i Sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(A, _mm_sub_epi16(_mm_set1_epi16(256), F)),
                                                        _mm_mullo_epi16(B, F)), _mm_set1_epi16(128));
        return _mm_srli_epi16(Sum, 8);
    }

#if defined(__SSE4_1__)
    // Four pixels' texels of one row mixed with the texels right of them,
    // where each pair lies side by side in memory: one 8-byte load a pixel,
    // its two texels' channels interleaved and each pair summed by its
    // weights (Weights[p]: 256 - f and f, for pixel p) in one multiply-add,
    // then rounded as Mix16 rounds.
    __attribute__((always_inline)) inline FFour MixedPairsAt(const GXColor* Texels, const std::array<int32_t, 4>& I,
                                                             const __m128i* Weights)
    {
        // Left and right texel of each channel side by side in 16-bit lanes.
        const __m128i Interleave = _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
        const auto Sum = [&](int p) {
            const __m128i Pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&Texels[I[p]]));
            return _mm_madd_epi16(_mm_shuffle_epi8(Pair, Interleave), Weights[p]);
        };
        // Every sum is at most 255 x 256: it packs into 16 bits unchanged and takes the rounding there.
        const __m128i Round = _mm_set1_epi16(128);
        return { _mm_srli_epi16(_mm_add_epi16(_mm_packus_epi32(Sum(0), Sum(1)), Round), 8),
                 _mm_srli_epi16(_mm_add_epi16(_mm_packus_epi32(Sum(2), Sum(3)), Round), 8) };
    }

    __attribute__((always_inline)) inline FFour MixedPairs4(const GXColor* Texels, __m128i Indices, const __m128i* Weights)
    {
        return MixedPairsAt(Texels, Lanes4(Indices), Weights);
    }

#else
    // Four pixels' texels of one row and the texels right of them, where each
    // pair lies side by side in memory: one 8-byte load a pixel.
    __attribute__((always_inline)) inline void Pairs4(const GXColor* Texels, __m128i Indices, FFour& Left, FFour& Right)
    {
        const std::array<int32_t, 4> I = Lanes4(Indices);
        const auto Two = [Texels](int32_t At0, int32_t At1) {
            return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&Texels[At0])),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&Texels[At1])));
        };
        const FFour First = Widen4(Two(I[0], I[1])), Second = Widen4(Two(I[2], I[3]));
        Left = { _mm_unpacklo_epi64(First.Lo, First.Hi), _mm_unpacklo_epi64(Second.Lo, Second.Hi) };
        Right = { _mm_unpackhi_epi64(First.Lo, First.Hi), _mm_unpackhi_epi64(Second.Lo, Second.Hi) };
    }
#endif

    template <bool bPlain = false>
    __attribute__((always_inline)) inline FFour Bilinear4(const FLevelRead& L, __m128 S, __m128 T)
    {
        const __m128 U = Hold4(_mm_sub_ps(_mm_mul_ps(S, L.FWidth), _mm_set1_ps(0.5f)));
        const __m128 V = Hold4(_mm_sub_ps(_mm_mul_ps(T, L.FHeight), _mm_set1_ps(0.5f)));
        const __m128 FU = FloorPs4(U), FV = FloorPs4(V);
        const __m128i X = _mm_cvttps_epi32(FU), Y = _mm_cvttps_epi32(FV);
        const __m128i WX32 = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(U, FU), _mm_set1_ps(256.f)));
        const __m128i WY32 = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(V, FV), _mm_set1_ps(256.f)));
        const __m128i X0 = WrapS4<bPlain>(L, X), Y0 = WrapT4<bPlain>(L, Y);
        // Every pixel on a texel centre (or within a 256th of one): both weights
        // are 0, and the mixes give the first texel as it stands.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(WX32, WY32), _mm_setzero_si128())) == 0xFFFF)
            return Texels4<bPlain>(L, X0, Y0);
        const FFour WY = Spread4(WY32);
        const __m128i One = _mm_set1_epi32(1);
        const __m128i X1 = WrapS4<bPlain>(L, _mm_add_epi32(X, One)), Y1 = WrapT4<bPlain>(L, _mm_add_epi32(Y, One));
        const __m128i I00 = Indices4<bPlain>(L, X0, Y0), I10 = Indices4<bPlain>(L, X0, Y1);
        __m128i TopLo, TopHi, BottomLo, BottomHi;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(X1, _mm_add_epi32(X0, One))) == 0xFFFF)
        {
#if defined(__SSE4_1__)
            // Each pixel's weights 256 - f and f as a pair of 16-bit lanes, four times.
            const __m128i Pairs = _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(256), WX32), _mm_slli_epi32(WX32, 16));
            const __m128i Weights[4] = { _mm_shuffle_epi32(Pairs, 0x00), _mm_shuffle_epi32(Pairs, 0x55),
                                         _mm_shuffle_epi32(Pairs, 0xAA), _mm_shuffle_epi32(Pairs, 0xFF) };
            FFour Top, Bottom;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(Y1, _mm_add_epi32(Y0, One))) == 0xFFFF)
            {
                // The lower texels a row of the level below the upper ones: the same indices, a row on.
                const std::array<int32_t, 4> I = Lanes4(I00);
                Top = MixedPairsAt(L.Texels, I, Weights);
                Bottom = MixedPairsAt(L.Texels + L.Width, I, Weights);
            }
            else
            {
                Top = MixedPairs4(L.Texels, I00, Weights);
                Bottom = MixedPairs4(L.Texels, I10, Weights);
            }
            TopLo = Top.Lo; TopHi = Top.Hi; BottomLo = Bottom.Lo; BottomHi = Bottom.Hi;
#else
            const FFour WX = Spread4(WX32);
            FFour A, B, C, E;
            Pairs4(L.Texels, I00, A, B);
            Pairs4(L.Texels, I10, C, E);
            TopLo = Mix16(A.Lo, B.Lo, WX.Lo); TopHi = Mix16(A.Hi, B.Hi, WX.Hi);
            BottomLo = Mix16(C.Lo, E.Lo, WX.Lo); BottomHi = Mix16(C.Hi, E.Hi, WX.Hi);
#endif
        }
        else
        {
            // A pixel at the wrap: the right texels lie elsewhere.
            const FFour WX = Spread4(WX32);
            const FFour A = Widen4(Gather4(L.Texels, I00)), B = Widen4(Gather4(L.Texels, Indices4<bPlain>(L, X1, Y0)));
            const FFour C = Widen4(Gather4(L.Texels, I10)), E = Widen4(Gather4(L.Texels, Indices4<bPlain>(L, X1, Y1)));
            TopLo = Mix16(A.Lo, B.Lo, WX.Lo); TopHi = Mix16(A.Hi, B.Hi, WX.Hi);
            BottomLo = Mix16(C.Lo, E.Lo, WX.Lo); BottomHi = Mix16(C.Hi, E.Hi, WX.Hi);
        }
        return { Mix16(TopLo, BottomLo, WY.Lo), Mix16(TopHi, BottomHi, WY.Hi) };
    }

    // Four pixels' channel colour from its planes at the row's first pixel.
    __attribute__((always_inline)) inline FFour Ras4(__m128 Colour0, __m128 DColour, __m128 DX, __m128 W)
    {
        __m128i Whole[4];
        const __m128 Half = _mm_set1_ps(0.5f);
#define GX_RAS_LANE(i)                                                                                                   \
        Whole[i] = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_add_ps(Colour0, _mm_mul_ps(DColour, _mm_shuffle_ps(DX, DX, i * 0x55))), \
                                                          _mm_shuffle_ps(W, W, i * 0x55)), Half))
        GX_RAS_LANE(0);
        GX_RAS_LANE(1);
        GX_RAS_LANE(2);
        GX_RAS_LANE(3);
#undef GX_RAS_LANE
        // Saturating packs clamp to 0..255 as Clamp255 does.
        return Widen4(_mm_packus_epi16(_mm_packs_epi32(Whole[0], Whole[1]), _mm_packs_epi32(Whole[2], Whole[3])));
    }

    // The depth test of four pixels: all ones where it passes.
    __attribute__((always_inline)) inline __m128i Compare4(uint32_t Func, __m128i A, __m128i B)
    {
        const __m128i Flip = _mm_set1_epi32(INT32_MIN), All = _mm_set1_epi32(-1);
        A = _mm_xor_si128(A, Flip);             // the signed compares, unsigned
        B = _mm_xor_si128(B, Flip);
        switch (Func)
        {
        case GX_NEVER:   return _mm_setzero_si128();
        case GX_LESS:    return _mm_cmplt_epi32(A, B);
        case GX_EQUAL:   return _mm_cmpeq_epi32(A, B);
        case GX_LEQUAL:  return _mm_xor_si128(_mm_cmpgt_epi32(A, B), All);
        case GX_GREATER: return _mm_cmpgt_epi32(A, B);
        case GX_NEQUAL:  return _mm_xor_si128(_mm_cmpeq_epi32(A, B), All);
        case GX_GEQUAL:  return _mm_xor_si128(_mm_cmplt_epi32(A, B), All);
        default:         return All;
        }
    }

    // A plane along a row as four pixels take it: its value at the row's
    // first pixel and its step, each in every lane (put there once a row,
    // not again every four pixels).
    struct FRowPlane
    {
        __m128 At0 = _mm_setzero_ps(), Step = _mm_setzero_ps();

        FRowPlane() = default;
        FRowPlane(float A, float S) : At0(_mm_set1_ps(A)), Step(_mm_set1_ps(S)) {}
        __m128 At(__m128 DX) const { return _mm_add_ps(At0, _mm_mul_ps(Step, DX)); }
    };

    // Four pixels' depths from the depth plane.
    __attribute__((always_inline)) inline __m128i Depth4(bool bDepth16, const FRowPlane& Z, __m128 DX)
    {
        const __m128 Z01 = _mm_min_ps(_mm_max_ps(Z.At(DX), _mm_setzero_ps()), _mm_set1_ps(1.f));
        const __m128i Depth = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(Z01, _mm_set1_ps((float)MAX_Z24)), _mm_set1_ps(0.5f)));
        return bDepth16 ? _mm_or_si128(_mm_slli_epi32(_mm_srli_epi32(Depth, 8), 8), _mm_srli_epi32(Depth, 16)) : Depth;
    }

    /*-------------------------------------------------------------------------
        The stages over a block of sixteen pixels, a channel to a register:
        eight pixels' R (or G, B, A) in the 16-bit lanes of one register, a
        block two such groups. An input is then a row of registers chosen
        once a stage (its source, the channel, the alpha for a colour, a
        swap), so nothing is merged or shuffled per pixel; each half (the
        colour's three channels, the alpha) takes only the steps it needs.
        Every lane makes the sum CombineRegisters makes.
    -------------------------------------------------------------------------*/

    // The quads of a block of the short fill, and its groups of eight pixels.
    enum { BLOCK_QUADS = 4, GROUPS = 2 };

    // Rows of a block's registers the stages read, channel by channel: each
    // stage's own texel read (unswapped), the channel colours, each stage's
    // konstant, the fixed values one, a half and zero, and the registers the
    // stages write; and the row each input of each stage reads in each
    // channel, chosen once a triangle (its source, the alpha for a colour,
    // a swap).
    struct FBlockRows
    {
        __m128i Tex[GX_MAX_TEVSTAGE][4][GROUPS], Ras[2][4][GROUPS], Konst[GX_MAX_TEVSTAGE][4][GROUPS];
        __m128i One[GROUPS], Half[GROUPS], Zero[GROUPS];
        __m128i Regs[4][4][GROUPS];         // the registers before the first stage, a channel each
        __m128i Work[4][4][GROUPS];         // and as the stages leave them
        const __m128i* In[GX_MAX_TEVSTAGE][4][4];
        // A stage whose colour inputs read one row for all three channels
        // (a texel swapped to one channel, equal konstants, a register that
        // such a stage wrote) makes its colour once, in the first channel's
        // row, which then stands for all three; and the rows of the last
        // stage's output, channel by channel.
        bool           bColourOnce[GX_MAX_TEVSTAGE];
        const __m128i* Final[4];
    };

    void SetupBlockRows(const FDrawSetup& D, const FStageLanes* Stages, FBlockRows& Block)
    {
        for (int h = 0; h < GROUPS; h++)
        {
            for (int s = 0; s < D.NumStages; s++)
                for (int c = 0; c < 4; c++)
                    Block.Konst[s][c][h] = _mm_set1_epi16((short)D.Stages[s].Konst[c]);
            Block.One[h] = _mm_set1_epi16(255);
            Block.Half[h] = _mm_set1_epi16(128);
            Block.Zero[h] = _mm_setzero_si128();
        }
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++)
                for (int h = 0; h < GROUPS; h++)
                    Block.Regs[r][c][h] = _mm_set1_epi16((short)D.Sources[(SRC_PREV + r) * 4 + c]);
        // The first of four values equal to value c: rows of equal values are read as one.
        const auto FirstEqual = [](const int* Values, int c) {
            int k = 0;
            while (Values[k] != Values[c])
                k++;
            return k;
        };
        // Where each register's channel is held as the stages go: the value
        // set before the stages until a stage writes it, then the stage's row.
        const __m128i* Where[4][4];
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++)
                Where[r][c] = Block.Regs[r][FirstEqual(&D.Sources[(SRC_PREV + r) * 4], c)];
        for (int s = 0; s < D.NumStages; s++)
        {
            const FStageLanes& L = Stages[s];
            for (int i = 0; i < 4; i++)
                for (int c = 0; c < 4; c++)
                {
                    const int Source = c < 3 ? L.ColorSrc[i] : L.AlphaSrc[i];
                    const int Lane = c < 3 && L.bColorAlpha[i] ? 3 : c;
                    const __m128i* Row;
                    switch (Source)
                    {
                    case SRC_TEX:   Row = L.TexRow >= 0 ? Block.Tex[L.TexRow][L.TexSwap[Lane]] : Block.Zero; break;
                    case SRC_RAS:   Row = L.Chan >= 0 ? Block.Ras[L.Chan][L.RasSwap[Lane]] : Block.Zero; break;
                    case SRC_KONST: Row = Block.Konst[s][FirstEqual(D.Stages[s].Konst, Lane)]; break;
                    case SRC_ONE:   Row = Block.One; break;
                    case SRC_HALF:  Row = Block.Half; break;
                    case SRC_ZERO:  Row = Block.Zero; break;
                    default:        Row = Where[Source - SRC_PREV][Lane]; break;
                    }
                    Block.In[s][i][c] = Row;
                }
            bool bOnce = true;
            for (int i = 0; i < 4; i++)
                bOnce = bOnce && Block.In[s][i][0] == Block.In[s][i][1] && Block.In[s][i][0] == Block.In[s][i][2];
            Block.bColourOnce[s] = bOnce;
            for (int c = 0; c < 3; c++)
                Where[L.ColorOut][c] = Block.Work[L.ColorOut][bOnce ? 0 : c];
            Where[L.AlphaOut][3] = Block.Work[L.AlphaOut][3];
        }
        const FStageLanes* const Last = D.NumStages > 0 ? &Stages[D.NumStages - 1] : nullptr;
        for (int c = 0; c < 4; c++)
            Block.Final[c] = Last ? Where[c < 3 ? Last->ColorOut : Last->AlphaOut][c] : Block.Work[0][c];
    }

    // Two quads' colours (pixels 0..7, each pixel's R, G, B, A in 16-bit
    // lanes) as four registers of one channel each, the pixels in order.
    __attribute__((always_inline)) inline void ToChannels(const FFour& A, const FFour& B, __m128i* Channels, int Stride)
    {
        const __m128i T0 = _mm_unpacklo_epi16(A.Lo, A.Hi), T1 = _mm_unpackhi_epi16(A.Lo, A.Hi);
        const __m128i T2 = _mm_unpacklo_epi16(B.Lo, B.Hi), T3 = _mm_unpackhi_epi16(B.Lo, B.Hi);
        const __m128i U0 = _mm_unpacklo_epi16(T0, T1), U1 = _mm_unpackhi_epi16(T0, T1);
        const __m128i U2 = _mm_unpacklo_epi16(T2, T3), U3 = _mm_unpackhi_epi16(T2, T3);
        Channels[0] = _mm_unpacklo_epi64(U0, U2);
        Channels[Stride] = _mm_unpackhi_epi64(U0, U2);
        Channels[2 * Stride] = _mm_unpacklo_epi64(U1, U3);
        Channels[3 * Stride] = _mm_unpackhi_epi64(U1, U3);
    }

    // The 6-bit colour buffer's cut of values 0..255 in 16-bit lanes.
    __attribute__((always_inline)) inline __m128i Six16(__m128i V)
    {
        return _mm_or_si128(_mm_and_si128(V, _mm_set1_epi16(0xFC)), _mm_srli_epi16(V, 6));
    }

    // Four channels of eight pixels (0..255) as the two quads' pixels packed,
    // cut for the 6-bit buffer where bSix: what the store keeps where nothing
    // is blended, without widening them first.
    template <bool bSix>
    __attribute__((always_inline)) inline void PackChannels(__m128i R, __m128i G, __m128i B, __m128i A, __m128i& First, __m128i& Second)
    {
        if constexpr (bSix)
        {
            R = Six16(R);
            G = Six16(G);
            B = Six16(B);
            A = Six16(A);
        }
        const __m128i RG = _mm_or_si128(R, _mm_slli_epi16(G, 8)), BA = _mm_or_si128(B, _mm_slli_epi16(A, 8));
        First = _mm_unpacklo_epi16(RG, BA);
        Second = _mm_unpackhi_epi16(RG, BA);
    }

    // Back: four channels of eight pixels (0..255) as two quads' colours.
    __attribute__((always_inline)) inline void FromChannels(__m128i R, __m128i G, __m128i B, __m128i A, FFour& First, FFour& Second)
    {
        __m128i Packed[2];
        PackChannels<false>(R, G, B, A, Packed[0], Packed[1]);
        First = Widen4(Packed[0]);
        Second = Widen4(Packed[1]);
    }

    // The stages' sums in 128-bit vectors, and where the processor has them
    // in 256-bit ones: one source for both (gx_stage_sums.inl).
    namespace Narrow
    {
#define GX_STAGE_SUMS_WIDE 0
#include "gx/gx_stage_sums.inl"
#undef GX_STAGE_SUMS_WIDE
    }

#if defined(GX_WIDE_FILL)
    GX_WIDE_BEGIN
    namespace Wide
    {
#define GX_STAGE_SUMS_WIDE 1
#include "gx/gx_stage_sums.inl"
#undef GX_STAGE_SUMS_WIDE

        // Both groups of a block at once. Only code built for 256-bit
        // vectors lies in this namespace (scripts/check-wide-code.sh checks
        // the library), and it runs only where GWideFill says so.
        __attribute__((noinline)) void CombineBothGroups(const FStageLanes* Stages, int NumStages, FBlockRows& Block,
                                                         __m128i (*Out)[GROUPS])
        {
            CombineBlock<GROUPS>(Stages, NumStages, Block, Out);
        }
    }
    GX_WIDE_END
#endif

    // What a stage of the lanes kind reads, kept in locals.
    struct FStageRead
    {
        int        Map, Coord;                  // -1: none
        int        TI;                          // the coordinate's first plane
        bool       bShort, bLinear;             // the first level read straight, filtered or not
        bool       bLod;                        // the level of detail asked for
        int        SameRead;                    // an earlier stage reading the same texels, -1: none
        FLevelRead L;
        const FSampler* Sm;
    };

    // Whether any input of the stage reads its texel.
    bool ReadsTexture(const FStageSetup& F)
    {
        for (int In = 0; In < 4; In++)
            if (F.ColorAt[In][0] / 4 == SRC_TEX || F.AlphaAt[In] / 4 == SRC_TEX)
                return true;
        return false;
    }

    // The planes the stages read: their channels' colours and their coordinates.
    int PlanesRead(const FDrawSetup& D, int* Planes)
    {
        bool bRead[MAX_VARY] = {};
        for (int s = 0; s < D.NumStages; s++)
        {
            const FStageSetup& F = D.Stages[s];
            if (F.Chan >= 0 && F.Chan < D.NumChans)
                std::fill(bRead + VARY_COLOR0 + 4 * F.Chan, bRead + VARY_COLOR0 + 4 * F.Chan + 4, true);
            if (F.Map >= 0 && F.Coord >= 0)
                std::fill(bRead + VARY_TEX + 3 * F.Coord, bRead + VARY_TEX + 3 * F.Coord + 3, true);
        }
        int Count = 0;
        for (int i = 0; i < D.NumVary; i++)
            if (bRead[i])
                Planes[Count++] = 2 + i;
        return Count;
    }

    // What the stages in lanes need of a draw, made once for it (by the
    // draw's serial) and kept per thread; the block's rows with it, their
    // inputs pointing into them.
    struct FLanesDraw
    {
        uint64_t    Serial = 0;
        FStageLanes Lanes[GX_MAX_TEVSTAGE];
        __m128i     LaneSources[NUM_SRC];
        FStageRead  Reads[GX_MAX_TEVSTAGE];
        int         Planes[MAX_VARY], NumPlanes = 0;
        int         OwnReads[GX_MAX_TEVSTAGE], NumOwnReads = 0;     // the stages reading texels of their own
        FBlockRows  Block;
    };

    void SetupLanesDraw(const FDrawSetup& D, FLanesDraw& LD)
    {
        SetupLanes(D, LD.Lanes, LD.LaneSources);
        LD.NumPlanes = PlanesRead(D, LD.Planes);
        LD.NumOwnReads = 0;
        for (int s = 0; s < D.NumStages; s++)
        {
            const FStageSetup& G = D.Stages[s];
            FStageRead& R = LD.Reads[s];
            // A texture no input of the stage reads is not looked up.
            R.Map = ReadsTexture(G) ? G.Map : -1;
            R.Coord = R.Map >= 0 ? G.Coord : -1;
            R.TI = 2 + VARY_TEX + 3 * std::max(G.Coord, 0);
            R.Sm = R.Map >= 0 ? &D.Samplers[R.Map] : nullptr;
            R.bLod = R.Map >= 0 && D.bNeedLod[R.Map] && R.Coord >= 0;
            R.bShort = R.Sm && R.Sm->Decode && !(R.Sm->LodBias > 0.f) && !R.bLod;
            R.bLinear = R.Sm && R.Sm->MagFilter != GX_NEAR;
            if (R.Sm)
                R.L = LevelRead(*R.Sm);
            // Stages reading one map at one coordinate read the same texels (swapped each its own way).
            R.SameRead = -1;
            for (int t = 0; t < s && R.SameRead < 0; t++)
                if (R.Map >= 0 && LD.Reads[t].Map == R.Map && LD.Reads[t].Coord == R.Coord)
                    R.SameRead = t;
            LD.Lanes[s].TexRow = R.Map < 0 ? -1 : R.SameRead >= 0 ? R.SameRead : s;
            if (R.Map >= 0 && R.SameRead < 0)
                LD.OwnReads[LD.NumOwnReads++] = s;
        }
        SetupBlockRows(D, LD.Lanes, LD.Block);
    }

    FLanesDraw& LanesOf(const FDrawSetup& D)
    {
        static thread_local std::unique_ptr<FLanesDraw> Kept;
        if (!Kept)
            Kept = std::make_unique<FLanesDraw>();
        if (Kept->Serial != D.Serial || D.Serial == 0)
        {
            SetupLanesDraw(D, *Kept);
            Kept->Serial = D.Serial;
        }
        return *Kept;
    }

    // How a fill's rows read and test: bPlain, every texture read plain
    // (FLevelRead); ZFunc, the depth function, or -1 for the draw's own.
    template <bool bPlain_, int ZFunc_> struct FRowPlan
    {
        static constexpr bool bPlain = bPlain_;
        static constexpr int  ZFunc = ZFunc_;
    };

#if defined(GX_WIDE_FILL)
    // A row as the fills in 256-bit vectors start it: its first pixel, the
    // depth and 1/w planes there and their steps, and the depth test.
    struct FWideRow
    {
        int   MinX;
        float Z0, DZ, IW0, DIW, RowW;
        bool  bFlatW, bDepthTest, bDepthWrite, bDepth16;
    };

    // What the one-texture fill's rows read besides, put together once a
    // row for its eight-pixel runs (Wide::TexturedRow): the coordinates'
    // planes, the texture and the light map's (where a light map follows),
    // the channel colour, the light map's scale and alpha and what the store
    // keeps.
    struct FTexturedRow
    {
        FWideRow   Row;
        FLevelRead Level, Level1;
        float      S0, DS, T0, DT, Q0, DQ, S1, DS1, T1, DT1, Q1, DQ1;
        __m128     Colour0, DColour;
        FFour      RowRas;                  // the channel colour along a row that keeps one
        __m128i    LightScale, KonstAlpha, Kept;
        bool       bFlatRas, bKonstAlpha, bLinear1;
    };

    // What the stages in lanes read along a row besides, for its blocks
    // drawn in 256-bit vectors (Wide::LanesBlock): each stage's own read,
    // its level and its coordinate's planes.
    struct FLanesRow
    {
        struct FRead
        {
            FLevelRead L;
            int        Stage;
            bool       bLinear;
            float      S0, DS, T0, DT, Q0, DQ;
        };
        FWideRow Row;
        int      NumReads;
        FRead    Reads[GX_MAX_TEVSTAGE];
    };

    GX_WIDE_BEGIN
    namespace Wide
    {
        /*---------------------------------------------------------------------
            The one-texture fill that stores what it makes (the texture by the
            colour, and then a light map's texel by that where one follows)
            eight pixels at a time, for rows of plain reads: every step the
            four-pixel loop of FillFast takes, in the same order, so the
            pictures are the same. Eight pixels' colours are two registers of
            four pixels each (pixels 0 and 1 in a register's low half, 2 and 3
            in its high half).
        ---------------------------------------------------------------------*/

        struct FEight
        {
            __m256i Lo, Hi;
        };

        __attribute__((always_inline)) inline FEight Widen8(__m256i Bytes)
        {
            return { _mm256_cvtepu8_epi16(_mm256_castsi256_si128(Bytes)), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(Bytes, 1)) };
        }

        __attribute__((always_inline)) inline __m256i Pack8(const FEight& V)
        {
            // The pack works in halves: pixels 0, 1, 4, 5, 2, 3, 6, 7, put back in order.
            return _mm256_permute4x64_epi64(_mm256_packus_epi16(V.Lo, V.Hi), 0xD8);
        }

        __attribute__((always_inline)) inline FEight Eight(const FFour& A, const FFour& B)
        {
            return { _mm256_set_m128i(A.Hi, A.Lo), _mm256_set_m128i(B.Hi, B.Lo) };
        }

        __attribute__((always_inline)) inline __m256 At8(float At0, float Step, __m256 DX)
        {
            return _mm256_add_ps(_mm256_set1_ps(At0), _mm256_mul_ps(_mm256_set1_ps(Step), DX));
        }

        __attribute__((always_inline)) inline __m256 Hold8(__m256 V)
        {
            V = _mm256_and_ps(V, _mm256_cmp_ps(V, V, _CMP_EQ_OQ));
            return _mm256_min_ps(_mm256_max_ps(V, _mm256_set1_ps(-1.0e6f)), _mm256_set1_ps(1.0e6f));
        }

        // A plain read's columns and rows brought inside the level, as WrapS4 and WrapT4 bring them.
        __attribute__((always_inline)) inline __m256i Cut8(__m256i I, int32_t Mask, int32_t Size)
        {
            return _mm256_min_epi32(_mm256_max_epi32(_mm256_and_si256(I, _mm256_set1_epi32(Mask)), _mm256_setzero_si256()),
                                    _mm256_set1_epi32(Size - 1));
        }

        __attribute__((always_inline)) inline __m256i Indices8(const FLevelRead& L, __m256i X, __m256i Y)
        {
            return _mm256_madd_epi16(_mm256_or_si256(Y, _mm256_slli_epi32(X, 16)), _mm256_set1_epi32(L.Width | 1 << 16));
        }

        __attribute__((always_inline)) inline std::array<int32_t, 8> Lanes8(__m256i Indices)
        {
            const __m128i A = _mm256_castsi256_si128(Indices), B = _mm256_extracti128_si256(Indices, 1);
            return { _mm_cvtsi128_si32(A), _mm_extract_epi32(A, 1), _mm_extract_epi32(A, 2), _mm_extract_epi32(A, 3),
                     _mm_cvtsi128_si32(B), _mm_extract_epi32(B, 1), _mm_extract_epi32(B, 2), _mm_extract_epi32(B, 3) };
        }

        // Eight texels put together in registers.
        __attribute__((always_inline)) inline FEight Gather8(const GXColor* Texels, __m256i Indices)
        {
            const std::array<int32_t, 8> I = Lanes8(Indices);
            int32_t Bits[8];
            for (int p = 0; p < 8; p++)
                std::memcpy(&Bits[p], &Texels[I[p]], 4);
            return Widen8(_mm256_setr_epi32(Bits[0], Bits[1], Bits[2], Bits[3], Bits[4], Bits[5], Bits[6], Bits[7]));
        }

        // The texels at eight wrapped coordinates: one load where they follow each other in a row.
        __attribute__((always_inline)) inline FEight Texels8(const FLevelRead& L, __m256i X, __m256i Y)
        {
            const __m256i Indices = Indices8(L, X, Y);
            const __m256i Run = _mm256_add_epi32(_mm256_broadcastd_epi32(_mm256_castsi256_si128(Indices)),
                                                 _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(Indices, Run)) == -1)
                return Widen8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(L.Texels + _mm256_cvtsi256_si32(Indices))));
            return Gather8(L.Texels, Indices);
        }

        // A weight of each of eight pixels in its four lanes: pixels 0 to 3, then 4 to 7.
        __attribute__((always_inline)) inline FEight Spread8(__m256i W32)
        {
            const __m256i W = _mm256_or_si256(W32, _mm256_slli_epi32(W32, 16));
            return { _mm256_permutevar8x32_epi32(W, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)),
                     _mm256_permutevar8x32_epi32(W, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7)) };
        }

        __attribute__((always_inline)) inline FEight Nearest8(const FLevelRead& L, __m256 S, __m256 T)
        {
            const __m256i X = Cut8(_mm256_cvttps_epi32(_mm256_floor_ps(Hold8(_mm256_mul_ps(S, _mm256_set1_ps((float)L.Width))))), L.MaskS, L.Width);
            const __m256i Y = Cut8(_mm256_cvttps_epi32(_mm256_floor_ps(Hold8(_mm256_mul_ps(T, _mm256_set1_ps((float)L.Height))))), L.MaskT, L.Height);
            return Texels8(L, X, Y);
        }

        // (a (256 - f) + b f + 128) / 256, as Mix16.
        __attribute__((always_inline)) inline __m256i Mix8(__m256i A, __m256i B, __m256i F)
        {
            const __m256i Sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(A, _mm256_sub_epi16(_mm256_set1_epi16(256), F)),
                                                                  _mm256_mullo_epi16(B, F)), _mm256_set1_epi16(128));
            return _mm256_srli_epi16(Sum, 8);
        }

        // Pixels p's and q's two texels summed by their weights, a channel to each 32-bit lane.
        __attribute__((always_inline)) inline __m256i PairSums8(const GXColor* Texels, int32_t P, int32_t Q, __m256i Weights)
        {
            const __m256i Interleave = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,
                                                        0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
            const __m256i Pairs = _mm256_set_m128i(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&Texels[Q])),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&Texels[P])));
            return _mm256_madd_epi16(_mm256_shuffle_epi8(Pairs, Interleave), Weights);
        }

        // Eight pixels' texels of a row mixed with those right of them, as
        // MixedPairsAt mixes four: W[k] holds the weights of pixels k and
        // k + 2 (k = 0, 1) and of pixels 2 + k and 4 + k (k = 2, 3).
        __attribute__((always_inline)) inline FEight MixedPairs8(const GXColor* Texels, const std::array<int32_t, 8>& I, const __m256i* W)
        {
            const __m256i Round = _mm256_set1_epi16(128);
            const __m256i Lo = _mm256_packus_epi32(PairSums8(Texels, I[0], I[2], W[0]), PairSums8(Texels, I[1], I[3], W[1]));
            const __m256i Hi = _mm256_packus_epi32(PairSums8(Texels, I[4], I[6], W[2]), PairSums8(Texels, I[5], I[7], W[3]));
            return { _mm256_srli_epi16(_mm256_add_epi16(Lo, Round), 8), _mm256_srli_epi16(_mm256_add_epi16(Hi, Round), 8) };
        }

        // The bilinear read of Bilinear4 over eight pixels.
        __attribute__((always_inline)) inline FEight Bilinear8(const FLevelRead& L, __m256 S, __m256 T)
        {
            const __m256 U = Hold8(_mm256_sub_ps(_mm256_mul_ps(S, _mm256_set1_ps((float)L.Width)), _mm256_set1_ps(0.5f)));
            const __m256 V = Hold8(_mm256_sub_ps(_mm256_mul_ps(T, _mm256_set1_ps((float)L.Height)), _mm256_set1_ps(0.5f)));
            const __m256 FU = _mm256_floor_ps(U), FV = _mm256_floor_ps(V);
            const __m256i X = _mm256_cvttps_epi32(FU), Y = _mm256_cvttps_epi32(FV);
            const __m256i WX32 = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(U, FU), _mm256_set1_ps(256.f)));
            const __m256i WY32 = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(V, FV), _mm256_set1_ps(256.f)));
            const __m256i X0 = Cut8(X, L.MaskS, L.Width), Y0 = Cut8(Y, L.MaskT, L.Height);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_or_si256(WX32, WY32), _mm256_setzero_si256())) == -1)
                return Texels8(L, X0, Y0);
            const FEight WY = Spread8(WY32);
            const __m256i One = _mm256_set1_epi32(1);
            const __m256i X1 = Cut8(_mm256_add_epi32(X, One), L.MaskS, L.Width), Y1 = Cut8(_mm256_add_epi32(Y, One), L.MaskT, L.Height);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(X1, _mm256_add_epi32(X0, One))) != -1)
            {
                // A pixel at the wrap or the clamp: the right texels lie elsewhere.
                const FEight WX = Spread8(WX32);
                const FEight A = Gather8(L.Texels, Indices8(L, X0, Y0)), B = Gather8(L.Texels, Indices8(L, X1, Y0));
                const FEight C = Gather8(L.Texels, Indices8(L, X0, Y1)), E = Gather8(L.Texels, Indices8(L, X1, Y1));
                const FEight Top = { Mix8(A.Lo, B.Lo, WX.Lo), Mix8(A.Hi, B.Hi, WX.Hi) };
                const FEight Bottom = { Mix8(C.Lo, E.Lo, WX.Lo), Mix8(C.Hi, E.Hi, WX.Hi) };
                return { Mix8(Top.Lo, Bottom.Lo, WY.Lo), Mix8(Top.Hi, Bottom.Hi, WY.Hi) };
            }
            const __m256i Pairs = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), WX32), _mm256_slli_epi32(WX32, 16));
            const __m256i Split = _mm256_permutevar8x32_epi32(Pairs, _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
            const __m256i Weights[4] = { _mm256_shuffle_epi32(Split, 0x00), _mm256_shuffle_epi32(Split, 0x55),
                                         _mm256_shuffle_epi32(Split, 0xAA), _mm256_shuffle_epi32(Split, 0xFF) };
            const std::array<int32_t, 8> I = Lanes8(Indices8(L, X0, Y0));
            const FEight Top = MixedPairs8(L.Texels, I, Weights);
            // The lower texels a row of the level below the upper ones: the same indices, a row on.
            const FEight Bottom = _mm256_movemask_epi8(_mm256_cmpeq_epi32(Y1, _mm256_add_epi32(Y0, One))) == -1
                                      ? MixedPairs8(L.Texels + L.Width, I, Weights)
                                      : MixedPairs8(L.Texels, Lanes8(Indices8(L, X0, Y1)), Weights);
            return { Mix8(Top.Lo, Bottom.Lo, WY.Lo), Mix8(Top.Hi, Bottom.Hi, WY.Hi) };
        }

        // b times c, c read as 0..256.
        __attribute__((always_inline)) inline __m256i Times8(__m256i B, __m256i C)
        {
            return _mm256_srli_epi16(_mm256_mullo_epi16(B, _mm256_add_epi16(C, _mm256_srli_epi16(C, 7))), 8);
        }

        // w from 1/w: the row's one division where 1/w stays the same along it
        // (a branch: the division is not made and thrown away), 0 for 0.
        __attribute__((always_inline)) inline __m256 Recip8(const FWideRow& R, __m256 IW)
        {
            if (R.bFlatW)
                return _mm256_set1_ps(R.RowW);
            return _mm256_and_ps(_mm256_div_ps(_mm256_set1_ps(1.f), IW), _mm256_cmp_ps(IW, _mm256_setzero_ps(), _CMP_NEQ_UQ));
        }

        // The depth test of eight pixels at Depths (less or equal, as the rows
        // drawn in 256-bit vectors take it) and its write: all ones where it passes.
        __attribute__((always_inline)) inline __m256i DepthTest8(const FWideRow& R, __m256 DX, uint32_t* Depths)
        {
            const __m256 Z01 = _mm256_min_ps(_mm256_max_ps(At8(R.Z0, R.DZ, DX), _mm256_setzero_ps()), _mm256_set1_ps(1.f));
            __m256i Depth = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(Z01, _mm256_set1_ps((float)MAX_Z24)), _mm256_set1_ps(0.5f)));
            if (R.bDepth16)
                Depth = _mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(Depth, 8), 8), _mm256_srli_epi32(Depth, 16));
            const __m256i Stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Depths));
            // Unsigned: both flipped into the signed compare's range.
            const __m256i Flip = _mm256_set1_epi32(INT32_MIN);
            const __m256i Pass = _mm256_xor_si256(_mm256_cmpgt_epi32(_mm256_xor_si256(Depth, Flip), _mm256_xor_si256(Stored, Flip)),
                                                  _mm256_set1_epi32(-1));
            if (R.bDepthWrite)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(Depths), _mm256_blendv_epi8(Stored, Depth, Pass));
            return Pass;
        }

        // 1/q of a coordinate: W where q is 1/w, as InvQOf gives it.
        __attribute__((always_inline)) inline __m256 InvQ8(__m256 Q, __m256 IW, __m256 W)
        {
            const __m256 Same = _mm256_cmp_ps(Q, IW, _CMP_EQ_OQ);
            if (_mm256_movemask_ps(Same) == 0xFF)
                return W;
            const __m256 Recip = _mm256_and_ps(_mm256_div_ps(_mm256_set1_ps(1.f), Q), _mm256_cmp_ps(Q, _mm256_setzero_ps(), _CMP_NEQ_UQ));
            return _mm256_blendv_ps(Recip, W, Same);
        }

        // The light map's texel by the colour, scaled and held to 255, with the alpha of Alpha.
        __attribute__((always_inline)) inline __m256i Lit8(__m256i Light, __m256i Prev, __m256i Scale, __m256i Alpha)
        {
            const __m256i V = _mm256_min_epi16(_mm256_mullo_epi16(Times8(Light, Prev), Scale), _mm256_set1_epi16(255));
            return _mm256_blend_epi16(V, Alpha, 0x88);
        }

        // The 6-bit colour buffer's cut, as the four-pixel fill makes it.
        __attribute__((always_inline)) inline __m256i Six8(__m256i V)
        {
            return _mm256_or_si256(_mm256_and_si256(V, _mm256_set1_epi16(0xFC)), _mm256_srli_epi16(V, 6));
        }

        // Draws the row's pixels from X eight at a time while eight remain
        // before End; returns the first pixel not drawn, where the four-pixel
        // loop draws the row's last pixels.
        template <int Kind>
        __attribute__((noinline)) int TexturedRow(const FTexturedRow& Args, GXColor* Row, uint32_t* DepthRow, int X, int End)
        {
            // Copied: the stores into the row could otherwise be these, read again every eight pixels.
            const FTexturedRow A = Args;
            const __m256 Steps = _mm256_setr_ps(0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f);
            const __m256i Kept = _mm256_broadcastsi128_si256(A.Kept);
            const __m256i Scale = _mm256_broadcastsi128_si256(A.LightScale), Konst = _mm256_broadcastsi128_si256(A.KonstAlpha);
            for (; X + 8 <= End; X += 8)
            {
                const __m256 DX = _mm256_add_ps(_mm256_set1_ps((float)(X - A.Row.MinX)), Steps);
                __m256i Live = _mm256_set1_epi32(-1);
                if (A.Row.bDepthTest)
                {
                    Live = DepthTest8(A.Row, DX, DepthRow + X);
                    if (_mm256_movemask_epi8(Live) == 0)
                        continue;       // nothing passes: no colour changes
                }
                const __m256 IW = At8(A.Row.IW0, A.Row.DIW, DX);
                const __m256 W = Recip8(A.Row, IW);
                const __m256 InvQ = InvQ8(At8(A.Q0, A.DQ, DX), IW, W);
                const __m256 SS = _mm256_mul_ps(At8(A.S0, A.DS, DX), InvQ), TT = _mm256_mul_ps(At8(A.T0, A.DT, DX), InvQ);
                const FEight Tex = (Kind & FAST_BILINEAR) != 0 ? Bilinear8(A.Level, SS, TT) : Nearest8(A.Level, SS, TT);
                FEight Ras;
                if (A.bFlatRas)
                    Ras = Eight(A.RowRas, A.RowRas);
                else
                {
                    const __m128 DX0 = _mm256_castps256_ps128(DX), DX1 = _mm256_extractf128_ps(DX, 1);
                    const __m128 W0 = _mm256_castps256_ps128(W), W1 = _mm256_extractf128_ps(W, 1);
                    Ras = Eight(Ras4(A.Colour0, A.DColour, DX0, W0), Ras4(A.Colour0, A.DColour, DX1, W1));
                }
                FEight Out = (Kind & FAST_RAS_BY_TEX) != 0 ? FEight{ Times8(Ras.Lo, Tex.Lo), Times8(Ras.Hi, Tex.Hi) }
                                                           : FEight{ Times8(Tex.Lo, Ras.Lo), Times8(Tex.Hi, Ras.Hi) };
                if constexpr ((Kind & FAST_LIGHT) != 0)
                {
                    const __m256 InvQ1 = InvQ8(At8(A.Q1, A.DQ1, DX), IW, W);
                    const __m256 SS1 = _mm256_mul_ps(At8(A.S1, A.DS1, DX), InvQ1), TT1 = _mm256_mul_ps(At8(A.T1, A.DT1, DX), InvQ1);
                    const FEight Light = A.bLinear1 ? Bilinear8(A.Level1, SS1, TT1) : Nearest8(A.Level1, SS1, TT1);
                    // The alpha a konstant or kept.
                    Out = { Lit8(Light.Lo, Out.Lo, Scale, A.bKonstAlpha ? Konst : Out.Lo),
                            Lit8(Light.Hi, Out.Hi, Scale, A.bKonstAlpha ? Konst : Out.Hi) };
                }
                if constexpr ((Kind & FAST_SIX) != 0)
                    Out = { Six8(Out.Lo), Six8(Out.Hi) };
                GXColor* const Pixels = Row + X;
                const __m256i Before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Pixels));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(Pixels), _mm256_blendv_epi8(Before, Pack8(Out), _mm256_and_si256(Live, Kept)));
            }
            return X;
        }

        // The texels of a block of the stages in lanes (sixteen pixels from
        // X, in the row) as the block's sums read them, channel by channel,
        // and each quad's pixels that pass the depth test (Live): as the
        // four-pixel loop of FillFast gathers them, for rows where every
        // stage's own read is plain and short and no channel colour changes
        // along the row. Whether any pixel passes.
        __attribute__((noinline)) bool LanesBlock(const FLanesRow& A, int X, uint32_t* DepthRow, FBlockRows& Block, __m128i* Live)
        {
            const __m256 Steps = _mm256_setr_ps(0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f);
            bool bAny = false;
            for (int g = 0; g < GROUPS; g++, X += 8)
            {
                const __m256 DX = _mm256_add_ps(_mm256_set1_ps((float)(X - A.Row.MinX)), Steps);
                const __m256i Pass = A.Row.bDepthTest ? DepthTest8(A.Row, DX, DepthRow + X) : _mm256_set1_epi32(-1);
                Live[2 * g] = _mm256_castsi256_si128(Pass);
                Live[2 * g + 1] = _mm256_extracti128_si256(Pass, 1);
                bAny = bAny || _mm256_movemask_epi8(Pass) != 0;
                const __m256 IW = At8(A.Row.IW0, A.Row.DIW, DX);
                const __m256 W = Recip8(A.Row, IW);
                for (int o = 0; o < A.NumReads; o++)
                {
                    const FLanesRow::FRead& R = A.Reads[o];
                    const __m256 InvQ = InvQ8(At8(R.Q0, R.DQ, DX), IW, W);
                    const __m256 SS = _mm256_mul_ps(At8(R.S0, R.DS, DX), InvQ), TT = _mm256_mul_ps(At8(R.T0, R.DT, DX), InvQ);
                    const FEight Texel = R.bLinear ? Bilinear8(R.L, SS, TT) : Nearest8(R.L, SS, TT);
                    const FFour First{ _mm256_castsi256_si128(Texel.Lo), _mm256_extracti128_si256(Texel.Lo, 1) };
                    const FFour Second{ _mm256_castsi256_si128(Texel.Hi), _mm256_extracti128_si256(Texel.Hi, 1) };
                    ToChannels(First, Second, &Block.Tex[R.Stage][0][g], GROUPS);
                }
            }
            return bAny;
        }
    }
    GX_WIDE_END
#endif

    template <int Kind>
    void FillFast(const FDrawSetup& D, const FTriangle& Tri)
    {
        constexpr bool bLanes = (Kind & FAST_LANES) != 0, bTextured = (Kind & FAST_TEXTURED) != 0;
        const FStageSetup& F = D.Stages[0];
        const int CI = 2 + VARY_COLOR0 + 4 * std::max(F.Chan, 0), TI = 2 + VARY_TEX + 3 * std::max(F.Coord, 0);
        // Kept in locals: the stores into the buffers could otherwise be
        // the sampler's and the set-up's fields, read again every pixel.
        const FLevelRead Level = LevelRead(D.Samplers[std::max(F.Map, 0)]);
        const uint32_t ZFunc = D.ZFunc;
        const bool bDepth16 = D.bDepth16, bDstAlpha = D.bDstAlpha;
        const float* const F0 = Tri.F0;
        const float* const DFDX = Tri.DFDX;
        const float* const DFDY = Tri.DFDY;
        const __m128 DColour = _mm_loadu_ps(&DFDX[CI]);
        const float DZ = DFDX[0], DIW = DFDX[1], DS = DFDX[TI], DT = DFDX[TI + 1], DQ = DFDX[TI + 2];
        // The light map's stage: its coordinate's planes, its texture, scale and alpha.
        constexpr bool bLight = (Kind & FAST_LIGHT) != 0;
        const FStageSetup& Second = D.Stages[bLight ? 1 : 0];
        const int TI1 = 2 + VARY_TEX + 3 * std::max(Second.Coord, 0);
        const float DS1 = DFDX[TI1], DT1 = DFDX[TI1 + 1], DQ1 = DFDX[TI1 + 2];
        const FLevelRead Level1 = LevelRead(D.Samplers[std::max(Second.Map, 0)]);
        [[maybe_unused]] const bool bLinear1 = bLight && D.Samplers[std::max(Second.Map, 0)].MagFilter != GX_NEAR;
        const __m128i LightScale = _mm_set1_epi16((short)(Second.ColorScale == GX_CS_SCALE_2 ? 2 : Second.ColorScale == GX_CS_SCALE_4 ? 4 : 1));
        const bool bKonstAlpha = Second.AlphaAt[3] == SRC_KONST * 4 + 3;
        const __m128i KonstAlpha = Lanes(0, Second.Konst[3]);
        const bool bDepthTest = D.bDepthTest, bDepthWrite = D.bDepthWrite;
        // The bytes of a pixel the store changes.
        const __m128i Kept = _mm_set1_epi32((int32_t)((D.bColorWrite ? 0x00FFFFFFu : 0u) | (D.bDstAlpha && D.bAlphaWrite ? 0xFF000000u : 0u)));
        const __m128i OpaqueDst = _mm_set1_epi32(bDstAlpha ? 0 : (int32_t)0xFF000000u);
        const __m128i Zero = _mm_setzero_si128();
        // The stages in lanes: what the draw's stages read and how, made once a draw.
        FLanesDraw* const LD = bLanes ? &LanesOf(D) : nullptr;
#if defined(GX_WIDE_FILL)
        // The one-texture fills that store what they make (a light map's among them) go eight pixels at a time too.
        constexpr bool bWideRow = bTextured && (Kind & (FAST_ALPHA | FAST_BLEND)) == 0;
        const bool bWideFill = (bLanes || bWideRow) && GWideFill.load(std::memory_order_relaxed);
#endif
        const FStageLanes* const Lanes = bLanes ? LD->Lanes : nullptr;
        const FStageRead* const Reads = bLanes ? LD->Reads : nullptr;
        const int* const Planes = bLanes ? LD->Planes : nullptr;
        const int* const OwnReads = bLanes ? LD->OwnReads : nullptr;
        const int NumPlanes = bLanes ? LD->NumPlanes : 0, NumOwnReads = bLanes ? LD->NumOwnReads : 0;
        const int ChansRead = bLanes ? LD->Lanes[0].ChansRead : 0;
        const int NumStages = D.NumStages;
        const int NumChans = D.NumChans;
        const bool bFlatW = DFDX[1] == 0.f;
        bool bFlatChan[2] = {};
        for (int Chan = 0; Chan < 2; Chan++)
        {
            const float* const DC = &DFDX[bLanes ? 2 + VARY_COLOR0 + 4 * Chan : CI];
            bFlatChan[Chan] = bFlatW && DC[0] == 0.f && DC[1] == 0.f && DC[2] == 0.f && DC[3] == 0.f;
        }
        // The channels the stages read that change along a row.
        const int ChansVarying = ChansRead & ~((bFlatChan[0] ? 1 : 0) | (bFlatChan[1] ? 2 : 0));
#if defined(GX_WIDE_FILL)
        // The stages in lanes gather a block in 256-bit vectors where every
        // stage's own read is short and no channel colour changes along a row.
        bool bWideLanes = bLanes && bWideFill && ChansVarying == 0;
        for (int o = 0; o < NumOwnReads; o++)
            bWideLanes = bWideLanes && Reads[OwnReads[o]].bShort && Reads[OwnReads[o]].Coord >= 0;
#endif
        // The general blend's factors: which each side takes, by GX_BL_*.
        const uint32_t SrcFactor = D.State->BlendSrc, DstFactor = D.State->BlendDst;
        // Blending, the pixel format's cut and the pack of four pixels' results over what they cover.
        const auto Finish = [&](FFour Out, __m128i Before) {
            if constexpr ((Kind & (FAST_ALPHA | FAST_BLEND)) != 0)
            {
                const FFour Dst = Widen4(_mm_or_si128(Before, OpaqueDst));
                if constexpr ((Kind & FAST_ALPHA) != 0)
                {
                    const auto Over = [](__m128i Src, __m128i Dst_) {
                        const __m128i A = AlphaOf2(Src);
                        const __m128i Sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(Src, A),
                                                                        _mm_mullo_epi16(Dst_, _mm_sub_epi16(_mm_set1_epi16(255), A))),
                                                          _mm_set1_epi16(127));
                        // x / 255 for x up to 65152.
                        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(Sum, _mm_srli_epi16(Sum, 8)), _mm_set1_epi16(1)), 8);
                    };
                    Out = { Over(Out.Lo, Dst.Lo), Over(Out.Hi, Dst.Hi) };
                }
                else
                {
                    const auto Blended = [&](__m128i Src, __m128i Dst_) {
                        const auto Factor = [&](uint32_t Kind_, bool bSource) {
                            const __m128i Other = bSource ? Dst_ : Src;
                            const __m128i Full = _mm_set1_epi16(255);
                            switch (Kind_)
                            {
                            case GX_BL_ZERO:        return Zero;
                            case GX_BL_ONE:         return Full;
                            case GX_BL_SRCCLR:      return Other;
                            case GX_BL_INVSRCCLR:   return _mm_sub_epi16(Full, Other);
                            case GX_BL_SRCALPHA:    return AlphaOf2(Src);
                            case GX_BL_INVSRCALPHA: return _mm_sub_epi16(Full, AlphaOf2(Src));
                            case GX_BL_DSTALPHA:    return AlphaOf2(Dst_);
                            default:                return _mm_sub_epi16(Full, AlphaOf2(Dst_));
                            }
                        };
                        const __m128i SrcF = Factor(SrcFactor, true), DstF = Factor(DstFactor, false);
                        // Source and destination side by side: one multiply-add gives each channel's 32-bit sum.
                        const auto Quotient = [](__m128i Values, __m128i Factors) {
                            const __m128i Sum = _mm_add_epi32(_mm_madd_epi16(Values, Factors), _mm_set1_epi32(127));
                            // x / 255, exact below 65535; past 65280 both are over 255 and clamp to it.
                            return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(Sum, _mm_srli_epi32(Sum, 8)), _mm_set1_epi32(1)), 8);
                        };
                        const __m128i First_ = Quotient(_mm_unpacklo_epi16(Src, Dst_), _mm_unpacklo_epi16(SrcF, DstF));
                        const __m128i Second = Quotient(_mm_unpackhi_epi16(Src, Dst_), _mm_unpackhi_epi16(SrcF, DstF));
                        return _mm_min_epi16(_mm_packs_epi32(First_, Second), _mm_set1_epi16(255));
                    };
                    Out = { Blended(Out.Lo, Dst.Lo), Blended(Out.Hi, Dst.Hi) };
                }
            }
            if constexpr ((Kind & FAST_SIX) != 0)
            {
                Out = { Six16(Out.Lo), Six16(Out.Hi) };
            }
            return _mm_packus_epi16(Out.Lo, Out.Hi);
        };
        constexpr int Quads = bLanes ? BLOCK_QUADS : 1;
        // The block's rows that stay the same over the triangle.
        FBlockRows* const Block = bLanes ? &LD->Block : nullptr;
        // The texels each stage reads itself and the channel colours, quad by quad, until the block's sums.
        FFour QuadTex[GX_MAX_TEVSTAGE][BLOCK_QUADS], QuadRas[2][BLOCK_QUADS];
        float RowStart[MAX_VARY + 2];
        FRowPlane RowPlanes[MAX_VARY + 2];
#if defined(GX_WIDE_FILL)
        // What a row of the stages in lanes reads in 256-bit blocks: made
        // here, once, and filled in each row (it has room for every stage).
        [[maybe_unused]] FLanesRow LanesRow;
#endif
        const __m128 Steps = _mm_setr_ps(0.f, 1.f, 2.f, 3.f);
        const __m128i LaneIndex = _mm_setr_epi32(0, 1, 2, 3);
        // The rows, their texture reads and depth test as chosen once here
        // (FRowPlan), not asked again every four pixels.
        const auto Rows = [&](auto Plan) __attribute__((always_inline)) {
            constexpr bool bPlain = decltype(Plan)::bPlain;
            for (int Y = Tri.MinY; Y < Tri.MaxY; Y++)
            {
                if (!RowMine(D, Y))
                    continue;
                int First, Last;
                Span(Tri, Y, First, Last);
                if (First >= Last)
                    continue;
                const float CX = (float)Tri.MinX + 0.5f - Tri.X0, CY = (float)Y + 0.5f - Tri.Y0;
                // The planes at the row's first pixel, as the full fill takes them.
                const auto Start = [&](int i) { return F0[i] + DFDX[i] * CX + DFDY[i] * CY; };
                const float Z0 = Start(0), IW0 = Start(1);
                // 1/w the same along the row (no perspective): one division for it.
                const float RowW = IW0 != 0.f ? 1.f / IW0 : 0.f;
                const FRowPlane PZ(Z0, DZ), PIW(IW0, DIW);
                __m128 Colour0 = _mm_setzero_ps();
                FRowPlane PS, PT, PQ, PS1, PT1, PQ1;
                if constexpr (bLanes)
                {
                    for (int p = 0; p < NumPlanes; p++)
                    {
                        RowStart[Planes[p]] = Start(Planes[p]);
                        RowPlanes[Planes[p]] = FRowPlane(RowStart[Planes[p]], DFDX[Planes[p]]);
                    }
                }
                else
                {
                    Colour0 = _mm_setr_ps(Start(CI), Start(CI + 1), Start(CI + 2), Start(CI + 3));
                    if constexpr (bTextured)
                    {
                        PS = FRowPlane(Start(TI), DS);
                        PT = FRowPlane(Start(TI + 1), DT);
                        PQ = FRowPlane(Start(TI + 2), DQ);
                    }
                    if constexpr (bLight)
                    {
                        PS1 = FRowPlane(Start(TI1), DS1);
                        PT1 = FRowPlane(Start(TI1 + 1), DT1);
                        PQ1 = FRowPlane(Start(TI1 + 2), DQ1);
                    }
                }
                GXColor* const Row = D.Color + (size_t)Y * EFB_WIDTH;
                uint32_t* const DepthRow = D.Depth + (size_t)Y * EFB_WIDTH;
                // The next row's pixels and depths are asked for while this one is drawn.
                if (Y + 1 < Tri.MaxY)
                    for (int X = First & ~15; X < Last; X += 16)
                    {
                        _mm_prefetch(reinterpret_cast<const char*>(Row + EFB_WIDTH + X), _MM_HINT_T0);
                        if (bDepthTest)
                            _mm_prefetch(reinterpret_cast<const char*>(DepthRow + EFB_WIDTH + X), _MM_HINT_T0);
                    }
                // A channel colour without perspective and the same along the row: found once for it.
                FFour RowRas[2] = { { Zero, Zero }, { Zero, Zero } };
                if constexpr (bLanes)
                {
                    for (int Chan = 0; Chan < NumChans; Chan++)
                        if (bFlatChan[Chan] && (ChansRead & (1 << Chan)))
                        {
                            const int P = 2 + VARY_COLOR0 + 4 * Chan;
                            RowRas[Chan] = Ras4(_mm_loadu_ps(&RowStart[P]), _mm_setzero_ps(), Steps, _mm_set1_ps(RowW));
                            // The same colour at every pixel of the row: the block's rows once for it.
                            for (int g = 0; g < GROUPS; g++)
                                ToChannels(RowRas[Chan], RowRas[Chan], &Block->Ras[Chan][0][g], GROUPS);
                        }
                }
                else if (bFlatChan[0])
                    RowRas[0] = Ras4(Colour0, _mm_setzero_ps(), Steps, _mm_set1_ps(RowW));
                int XFirst = First;
#if defined(GX_WIDE_FILL)
                constexpr bool bLanesRow = bLanes && bPlain && decltype(Plan)::ZFunc == GX_LEQUAL;
                const FWideRow WideRow{ Tri.MinX, Z0, DZ, IW0, DIW, RowW, bFlatW, bDepthTest, bDepthWrite, bDepth16 };
                if constexpr (bLanesRow)
                    if (bWideLanes)
                    {
                        LanesRow.Row = WideRow;
                        LanesRow.NumReads = NumOwnReads;
                        for (int o = 0; o < NumOwnReads; o++)
                        {
                            const FStageRead& R = Reads[OwnReads[o]];
                            const int P = R.TI;
                            LanesRow.Reads[o] = { R.L, OwnReads[o], R.bLinear, RowStart[P], DFDX[P], RowStart[P + 1], DFDX[P + 1],
                                                  RowStart[P + 2], DFDX[P + 2] };
                        }
                    }
                // A row of plain reads of those fills goes eight pixels at a
                // time where the processor can, its last pixels four at a time.
                if constexpr (bWideRow && bPlain && decltype(Plan)::ZFunc == GX_LEQUAL)
                    if (bWideFill)
                    {
                        const FTexturedRow Textured{ WideRow, Level, Level1,
                                                     Start(TI), DS, Start(TI + 1), DT, Start(TI + 2), DQ,
                                                     Start(TI1), DS1, Start(TI1 + 1), DT1, Start(TI1 + 2), DQ1,
                                                     Colour0, DColour, RowRas[0], LightScale, KonstAlpha, Kept,
                                                     bFlatChan[0], bKonstAlpha, bLinear1 };
                        XFirst = Wide::TexturedRow<Kind>(Textured, Row, DepthRow, First, Last);
                    }
#endif
                for (int XB = XFirst; XB < Last; XB += 4 * Quads)
                {
                    // The stages in lanes run over a block of quads at once (their
                    // texels and colours gathered first, the block's results stored
                    // after): the pixel pairs' sums, independent of each other,
                    // overlap where one pair's would wait on its last stage.
                    __m128i BlockLive[Quads];
                    int NumQuads = 0;
                    bool bAnyLive = false;
                    // A whole block of the stages in lanes gathered in 256-bit vectors where it can be.
                    bool bRowsMade = false;
#if defined(GX_WIDE_FILL)
                    if constexpr (bLanesRow)
                        if (bWideLanes && XB + 4 * Quads <= Last)
                        {
                            bAnyLive = Wide::LanesBlock(LanesRow, XB, DepthRow, *Block, BlockLive);
                            NumQuads = Quads;
                            bRowsMade = true;
                        }
#endif
                    // Otherwise quad by quad (a block made above leaves no quad to take).
                    for (int X = XB; NumQuads < Quads && X < Last; X += 4, NumQuads++)
                    {
                        const int q = NumQuads;
                        // The row's last pixels are drawn four wide with the others
                        // kept as they are: in place (the row is this thread's), or
                        // through a copy at the end of the buffer's row.
                        const int Count = std::min(4, Last - X);
                        alignas(16) GXColor TailColour[4];
                        alignas(16) uint32_t TailDepth[4];
                        GXColor* Pixels = Row + X;
                        uint32_t* Depths = DepthRow + X;
                        const bool bCopied = X + 4 > EFB_WIDTH;
                        if (bCopied)
                        {
                            std::memcpy(TailColour, Pixels, sizeof(GXColor) * (size_t)Count);
                            std::memcpy(TailDepth, Depths, sizeof(uint32_t) * (size_t)Count);
                            Pixels = TailColour;
                            Depths = TailDepth;
                        }
                        const auto PutBack = [&] {
                            if (bCopied)
                            {
                                std::memcpy(Row + X, TailColour, sizeof(GXColor) * (size_t)Count);
                                std::memcpy(DepthRow + X, TailDepth, sizeof(uint32_t) * (size_t)Count);
                            }
                        };
                        const __m128 DX = _mm_add_ps(_mm_set1_ps((float)(X - Tri.MinX)), Steps);
                        __m128i Live = _mm_cmplt_epi32(LaneIndex, _mm_set1_epi32(Count));
                        if (bDepthTest)
                        {
                            const __m128i Depth = Depth4(bDepth16, PZ, DX);
                            const __m128i Stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Depths));
                            Live = _mm_and_si128(Live, Compare4(decltype(Plan)::ZFunc >= 0 ? (uint32_t)decltype(Plan)::ZFunc : ZFunc, Depth, Stored));
                            if (bDepthWrite)
                                _mm_storeu_si128(reinterpret_cast<__m128i*>(Depths), Select(Live, Depth, Stored));
                            if (_mm_movemask_epi8(Live) == 0)
                            {
                                PutBack();
                                if constexpr (bLanes)
                                {
                                    // Read by the block's sums, never stored.
                                    BlockLive[q] = Live;
                                    for (int s = 0; s < NumStages; s++)
                                        QuadTex[s][q] = { Zero, Zero };
                                    QuadRas[0][q] = QuadRas[1][q] = { Zero, Zero };
                                }
                                continue;
                            }
                        }
                        const __m128 IW = PIW.At(DX);
                        const __m128 W = bFlatW ? _mm_set1_ps(RowW)
                                                : _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.f), IW), _mm_cmpneq_ps(IW, _mm_setzero_ps()));
                        // 1/q of a coordinate: with q as 1/w (no projection in the generator) the one division serves both.
                        const auto InvQOf = [&](__m128 Q) {
                            const __m128 Same = _mm_cmpeq_ps(Q, IW);
                            if (_mm_movemask_ps(Same) == 0xF)
                                return _mm_castps_si128(W);
                            const __m128 Recip = _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.f), Q), _mm_cmpneq_ps(Q, _mm_setzero_ps()));
                            return Select(_mm_castps_si128(_mm_cmpeq_ps(Q, IW)), _mm_castps_si128(W), _mm_castps_si128(Recip));
                        };
                        FFour Out;
                        if constexpr (bLanes)
                        {
                            if (ChansVarying)
                                for (int Chan = 0; Chan < NumChans; Chan++)
                                    if (ChansVarying & (1 << Chan))
                                    {
                                        const int P = 2 + VARY_COLOR0 + 4 * Chan;
                                        QuadRas[Chan][q] = Ras4(_mm_loadu_ps(&RowStart[P]), _mm_loadu_ps(&DFDX[P]), DX, W);
                                    }
                            // Each stage reading texels of its own reads them here; the others take theirs, swapped, in the sums.
                            for (int o = 0; o < NumOwnReads; o++)
                            {
                                const int s = OwnReads[o];
                                const FStageRead& R = Reads[s];
                                FFour Texel;
                                __m128 SS = _mm_setzero_ps(), TT = _mm_setzero_ps();
                                if (R.Coord >= 0)
                                {
                                    const int P = R.TI;
                                    const __m128 InvQ = _mm_castsi128_ps(InvQOf(RowPlanes[P + 2].At(DX)));
                                    SS = _mm_mul_ps(RowPlanes[P].At(DX), InvQ);
                                    TT = _mm_mul_ps(RowPlanes[P + 1].At(DX), InvQ);
                                }
                                if (R.bShort)
                                    Texel = R.bLinear ? Bilinear4<bPlain>(R.L, SS, TT) : Nearest4<bPlain>(R.L, SS, TT);
                                else
                                {
                                    // Anything else through the sampler, a pixel at a time.
                                    alignas(16) float Ss[4], Ts[4], DXs[4];
                                    alignas(16) int32_t Lives[4];
                                    alignas(16) GXColor Texels[4] = {};
                                    _mm_store_ps(Ss, SS);
                                    _mm_store_ps(Ts, TT);
                                    _mm_store_ps(DXs, DX);
                                    _mm_store_si128(reinterpret_cast<__m128i*>(Lives), Live);
                                    for (int i = 0; i < 4; i++)
                                    {
                                        if (!Lives[i])
                                            continue;
                                        float Lod = 0.f;
                                        if (R.bLod)
                                        {
                                            float Vw[MAX_VARY];
                                            const int I = VARY_TEX + 3 * R.Coord;
                                            for (int k = 0; k < 3; k++)
                                                Vw[I + k] = RowStart[2 + I + k] + DFDX[2 + I + k] * DXs[i];
                                            Lod = LodOf(*R.Sm, Vw, Tri.G, R.Coord);
                                        }
                                        Texels[i] = Sample(*R.Sm, Ss[i], Ts[i], Lod);
                                    }
                                    Texel = Widen4(_mm_load_si128(reinterpret_cast<const __m128i*>(Texels)));
                                }
                                QuadTex[s][q] = Texel;
                            }
                            BlockLive[q] = Live;
                            bAnyLive = true;
                            PutBack();          // the depths; the colours go after the block's sums
                            continue;
                        }
                        else
                        {
                            const FFour Ras = bFlatChan[0] ? RowRas[0] : Ras4(Colour0, DColour, DX, W);
                            Out = Ras;
                            if constexpr (bTextured)
                            {
                                const __m128 InvQ = _mm_castsi128_ps(InvQOf(PQ.At(DX)));
                                const __m128 SS = _mm_mul_ps(PS.At(DX), InvQ);
                                const __m128 TT = _mm_mul_ps(PT.At(DX), InvQ);
                                const FFour Tex = (Kind & FAST_BILINEAR) != 0 ? Bilinear4<bPlain>(Level, SS, TT) : Nearest4<bPlain>(Level, SS, TT);
                                // b times c, c read as 0..256: the texture by the colour, or the other way round.
                                const auto Times = [](__m128i B, __m128i C) {
                                    return _mm_srli_epi16(_mm_mullo_epi16(B, _mm_add_epi16(C, _mm_srli_epi16(C, 7))), 8);
                                };
                                if constexpr ((Kind & FAST_RAS_BY_TEX) != 0)
                                    Out = { Times(Ras.Lo, Tex.Lo), Times(Ras.Hi, Tex.Hi) };
                                else
                                    Out = { Times(Tex.Lo, Ras.Lo), Times(Tex.Hi, Ras.Hi) };
                                if constexpr (bLight)
                                {
                                    // The light map's texel by the colour, scaled and held to 255; the alpha a konstant or kept.
                                    const __m128 InvQ1 = _mm_castsi128_ps(InvQOf(PQ1.At(DX)));
                                    const __m128 SS1 = _mm_mul_ps(PS1.At(DX), InvQ1);
                                    const __m128 TT1 = _mm_mul_ps(PT1.At(DX), InvQ1);
                                    const FFour Light = bLinear1 ? Bilinear4<bPlain>(Level1, SS1, TT1) : Nearest4<bPlain>(Level1, SS1, TT1);
                                    const auto Lit = [&](__m128i L, __m128i Prev) {
                                        const __m128i V = _mm_min_epi16(_mm_mullo_epi16(Times(L, Prev), LightScale), _mm_set1_epi16(255));
                                        return WithAlphaOf(V, bKonstAlpha ? KonstAlpha : Prev);
                                    };
                                    Out = { Lit(Light.Lo, Out.Lo), Lit(Light.Hi, Out.Hi) };
                                }
                            }
                        }
                        const __m128i Before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels), Select(_mm_and_si128(Live, Kept), Finish(Out, Before), Before));
                        PutBack();
                    }
                    if constexpr (bLanes)
                    {
                        if (!bAnyLive)
                            continue;
                        // The block's texels and colours a channel to a register, a group of two quads at a time.
                        const int Groups = (NumQuads + 1) / 2;
                        if (NumQuads & 1)
                        {
                            for (int s = 0; s < NumStages; s++)
                                QuadTex[s][NumQuads] = { Zero, Zero };
                            QuadRas[0][NumQuads] = QuadRas[1][NumQuads] = { Zero, Zero };
                        }
                        for (int g = 0; g < Groups && !bRowsMade; g++)
                        {
                            for (int o = 0; o < NumOwnReads; o++)
                                ToChannels(QuadTex[OwnReads[o]][2 * g], QuadTex[OwnReads[o]][2 * g + 1], &Block->Tex[OwnReads[o]][0][g], GROUPS);
                            for (int Chan = 0; Chan < NumChans; Chan++)
                                if (ChansVarying & (1 << Chan))
                                    ToChannels(QuadRas[Chan][2 * g], QuadRas[Chan][2 * g + 1], &Block->Ras[Chan][0][g], GROUPS);
                        }
                        __m128i Channels[4][GROUPS];
                        if (Groups == 1)
                            Narrow::CombineBlock<1>(Lanes, NumStages, *Block, Channels);
#if defined(GX_WIDE_FILL)
                        else if (bWideFill)
                            Wide::CombineBothGroups(Lanes, NumStages, *Block, Channels);
#endif
                        else
                            Narrow::CombineBlock<2>(Lanes, NumStages, *Block, Channels);
                        // The block's pixels as the store keeps them: packed straight
                        // from the channels where nothing is blended.
                        constexpr bool bBlended = (Kind & (FAST_ALPHA | FAST_BLEND)) != 0;
                        [[maybe_unused]] FFour Combined[BLOCK_QUADS];
                        [[maybe_unused]] __m128i Packed[BLOCK_QUADS];
                        for (int g = 0; g < Groups; g++)
                            if constexpr (bBlended)
                                FromChannels(Channels[0][g], Channels[1][g], Channels[2][g], Channels[3][g], Combined[2 * g], Combined[2 * g + 1]);
                            else
                                PackChannels<(Kind & FAST_SIX) != 0>(Channels[0][g], Channels[1][g], Channels[2][g], Channels[3][g],
                                                                     Packed[2 * g], Packed[2 * g + 1]);
                        for (int q = 0; q < NumQuads; q++)
                        {
                            if (_mm_movemask_epi8(BlockLive[q]) == 0)
                                continue;
                            const int X = XB + 4 * q, Count = std::min(4, Last - X);
                            alignas(16) GXColor TailColour[4];
                            GXColor* Pixels = Row + X;
                            const bool bCopied = X + 4 > EFB_WIDTH;
                            if (bCopied)
                            {
                                std::memcpy(TailColour, Pixels, sizeof(GXColor) * (size_t)Count);
                                Pixels = TailColour;
                            }
                            const __m128i Before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels));
                            __m128i Out;
                            if constexpr (bBlended)
                                Out = Finish(Combined[q], Before);
                            else
                                Out = Packed[q];
                            _mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels), Select(_mm_and_si128(BlockLive[q], Kept), Out, Before));
                            if (bCopied)
                                std::memcpy(Row + X, TailColour, sizeof(GXColor) * (size_t)Count);
                        }
                    }
                }
            }
        };
        // Plain reads of every texture the fill reads, and the depth test the
        // engine draws with (or none): the short loop; anything else asks as it goes.
        bool bPlainReads = true;
        if constexpr (bTextured)
            bPlainReads = Level.bPlain && (!bLight || Level1.bPlain);
        if constexpr (bLanes)
            for (int o = 0; o < NumOwnReads; o++)
                bPlainReads = bPlainReads && (!Reads[OwnReads[o]].bShort || Reads[OwnReads[o]].L.bPlain);
        if (bPlainReads && (!bDepthTest || ZFunc == GX_LEQUAL))
            Rows(FRowPlan<true, GX_LEQUAL>{});
        else
            Rows(FRowPlan<false, -1>{});
    }

    // Count depths from Depths set to Value, four at a time: at the level we
    // build with, a plain loop (std::fill's among them) stores one at a time.
    inline void SetDepths(uint32_t* Depths, int Count, uint32_t Value)
    {
        const __m128i Four = _mm_set1_epi32((int32_t)Value);
        int i = 0;
        for (; i + 4 <= Count; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Depths + i), Four);
        for (; i < Count; i++)
            Depths[i] = Value;
    }

    // Only the depth test and its write, where no colour is kept.
    void FillDepthOnly(const FDrawSetup& D, const FTriangle& Tri)
    {
        if (!D.bDepthTest)
            return;
        const uint32_t ZFunc = D.ZFunc;
        const bool bDepth16 = D.bDepth16, bDepthWrite = D.bDepthWrite;
        const __m128 Steps = _mm_setr_ps(0.f, 1.f, 2.f, 3.f);
        const __m128i LaneIndex = _mm_setr_epi32(0, 1, 2, 3);
        // A depth that passes everywhere and is the same at every pixel (the
        // engine's quads that reset the depth): the one value over each row.
        const bool bFill = ZFunc == GX_ALWAYS && Tri.DFDX[0] == 0.f && Tri.DFDY[0] == 0.f;
        const uint32_t Flat = (uint32_t)_mm_cvtsi128_si32(Depth4(bDepth16, FRowPlane(Tri.F0[0], 0.f), _mm_setzero_ps()));
        for (int Y = Tri.MinY; Y < Tri.MaxY; Y++)
        {
            if (!RowMine(D, Y))
                continue;
            int First, Last;
            Span(Tri, Y, First, Last);
            if (First >= Last || !bDepthWrite)
                continue;               // a test that writes nothing leaves nothing behind
            if (bFill)
            {
                SetDepths(D.Depth + (size_t)Y * EFB_WIDTH + First, Last - First, Flat);
                continue;
            }
            const float CX = (float)Tri.MinX + 0.5f - Tri.X0, CY = (float)Y + 0.5f - Tri.Y0;
            const FRowPlane PZ(Tri.F0[0] + Tri.DFDX[0] * CX + Tri.DFDY[0] * CY, Tri.DFDX[0]);
            uint32_t* const DepthRow = D.Depth + (size_t)Y * EFB_WIDTH;
            for (int X = First; X < Last; X += 4)
            {
                const int Count = std::min(4, Last - X);
                alignas(16) uint32_t Tail[4];
                uint32_t* const Depths = Count < 4 ? Tail : DepthRow + X;
                if (Count < 4)
                    std::memcpy(Tail, DepthRow + X, sizeof(uint32_t) * (size_t)Count);
                const __m128i Depth = Depth4(bDepth16, PZ, _mm_add_ps(_mm_set1_ps((float)(X - Tri.MinX)), Steps));
                const __m128i Stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Depths));
                const __m128i Pass = _mm_and_si128(_mm_cmplt_epi32(LaneIndex, _mm_set1_epi32(Count)), Compare4(ZFunc, Depth, Stored));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(Depths), Select(Pass, Depth, Stored));
                if (Count < 4)
                    std::memcpy(DepthRow + X, Tail, sizeof(uint32_t) * (size_t)Count);
            }
        }
    }

    typedef void (*FFastFill)(const FDrawSetup&, const FTriangle&);

    // The kinds FastKind can give: the coordinate's filter and the texture
    // by the colour only with a texture, neither beside the stages in
    // lanes, one blend at most.
    constexpr bool KindMade(int Kind)
    {
        const bool bTextured = Kind & FAST_TEXTURED, bTextureOnly = Kind & (FAST_BILINEAR | FAST_RAS_BY_TEX);
        return !((Kind & FAST_ALPHA) && (Kind & FAST_BLEND)) && (bTextured || !bTextureOnly) &&
               !((Kind & FAST_LANES) && (bTextured || bTextureOnly)) &&
               !((Kind & FAST_LIGHT) && (!bTextured || (Kind & (FAST_ALPHA | FAST_BLEND))));
    }

    // Only the kinds made are compiled.
    template <int Kind> constexpr FFastFill FastFillOf()
    {
        if constexpr (KindMade(Kind))
            return &FillFast<Kind | FAST_FITS>;
        else
            return nullptr;
    }

    template <int... Kinds> constexpr auto FastFills(std::integer_sequence<int, Kinds...>)
    {
        return std::array<FFastFill, sizeof...(Kinds)>{ FastFillOf<Kinds>()... };
    }

    // By kind, less FAST_FITS.
    constexpr auto GFastFills = FastFills(std::make_integer_sequence<int, FAST_FITS>{});
}
#endif

static void FillTriangleReference(const FDrawSetup& D, const FTriangle& Tri)
{
    const int MinX = Tri.MinX, MaxX = Tri.MaxX, MinY = Tri.MinY, MaxY = Tri.MaxY, N = Tri.N;
    const FEdge* const E = Tri.E;
    const float* const F0 = Tri.F0;
    const float* const DFDX = Tri.DFDX;
    const float* const DFDY = Tri.DFDY;
    const FGradients& G = Tri.G;

    float RowStart[MAX_VARY + 2], Value[MAX_VARY + 2];
    for (int Y = MinY; Y < MaxY; Y++)
    {
        if (!RowMine(D, Y))
            continue;
        const int64_t PY = (int64_t)Y * 16 + 8, PX = (int64_t)MinX * 16 + 8;
        int64_t W0 = E[0].A * PX + E[0].B * PY + E[0].C + E[0].Bias;
        int64_t W1 = E[1].A * PX + E[1].B * PY + E[1].C + E[1].Bias;
        int64_t W2 = E[2].A * PX + E[2].B * PY + E[2].C + E[2].Bias;
        const float CX = (float)MinX + 0.5f - Tri.X0, CY = (float)Y + 0.5f - Tri.Y0;
        bool bRowStarted = false;
        for (int X = MinX; X < MaxX; X++, W0 += E[0].A * 16, W1 += E[1].A * 16, W2 += E[2].A * 16)
        {
            if ((W0 | W1 | W2) < 0)
                continue;
            // The planes are read only where a pixel is covered.
            if (!bRowStarted)
            {
                for (int i = 0; i < N; i++)
                    RowStart[i] = F0[i] + DFDX[i] * CX + DFDY[i] * CY;
                bRowStarted = true;
            }
            const float DX = (float)(X - MinX);
            for (int i = 0; i < N; i++)
                Value[i] = RowStart[i] + DFDX[i] * DX;
            ShadePixel(D, X, Y, std::clamp(Value[0], 0.f, 1.f), Value[1], Value + 2, G);
        }
    }
}

void FillTriangle(const FDrawSetup& D, const FScreenVertex& A, const FScreenVertex& B, const FScreenVertex& C)
{
    FTriangle Tri;
    if (SetUpTriangle(D, A, B, C, Tri) && ReachesBand(Tri.MinY, Tri.MaxY))
        FillSetUp(D, Tri);
}

void FillSetUp(const FDrawSetup& D, const FTriangle& Tri)
{
    if (bReferenceFill)
    {
        FillTriangleReference(D, Tri);
        return;
    }
#if defined(__SSE2__)
    if (D.FastKind & FAST_DEPTH_ONLY)
    {
        FillDepthOnly(D, Tri);
        return;
    }
    if (D.FastKind & FAST_FITS)
    {
        // Only the kinds FastKind makes are compiled; any other would go pixel by pixel.
        if (const FFastFill Fill = GFastFills[D.FastKind & ~FAST_FITS])
        {
            Fill(D, Tri);
            return;
        }
    }
#endif
    const int MinX = Tri.MinX, MaxX = Tri.MaxX, MinY = Tri.MinY, MaxY = Tri.MaxY, N = Tri.N;
    const FEdge* const E = Tri.E;
    const float* const F0 = Tri.F0;
    const float* const DFDX = Tri.DFDX;
    const float* const DFDY = Tri.DFDY;
    const FGradients& G = Tri.G;

    // The one-stage path reads the stage's channel colour and coordinate only.
    const bool bSingle = D.bSingleStage;
    int Planes[MAX_VARY + 2], NumPlanes = 0;
    int In[NUM_SRC * 4];
    if (bSingle)
    {
        const FStageSetup& F = D.Stages[0];
        std::memcpy(In, D.Sources, sizeof(In));
        std::memcpy(&In[SRC_KONST * 4], F.Konst, sizeof(F.Konst));
        std::fill(&In[SRC_TEX * 4], &In[SRC_TEX * 4] + 8, 0);
        if (F.Chan >= 0 && F.Chan < D.NumChans)
            for (int i = 0; i < 4; i++)
                Planes[NumPlanes++] = 2 + 4 * F.Chan + i;
        if (F.Map >= 0 && F.Coord >= 0)
            for (int i = 0; i < 3; i++)
                Planes[NumPlanes++] = 2 + VARY_TEX + 3 * F.Coord + i;
    }
    else
        for (int i = 2; i < N; i++)
            Planes[NumPlanes++] = i;
#if defined(__SSE2__)
    FStageLanes Lanes[GX_MAX_TEVSTAGE];
    __m128i LaneSources[NUM_SRC];
    const bool bLanes = StagesInLanes(D) && !D.bModulate;
    if (bLanes)
        SetupLanes(D, Lanes, LaneSources);
#else
    const bool bLanes = false;
#endif
    // Without an alpha test nothing after the combiner drops a pixel: the
    // depth test may then come first whatever its place.
    const bool bDepthFirst = D.bDepthTest && (D.bEarlyDepth || !D.bAlphaTest);

    float RowStart[MAX_VARY + 2], Value[MAX_VARY + 2];
    for (int Y = MinY; Y < MaxY; Y++)
    {
        if (!RowMine(D, Y))
            continue;
        const int64_t PY = (int64_t)Y * 16 + 8, PX = (int64_t)MinX * 16 + 8;
        int64_t W0 = E[0].A * PX + E[0].B * PY + E[0].C + E[0].Bias;
        int64_t W1 = E[1].A * PX + E[1].B * PY + E[1].C + E[1].Bias;
        int64_t W2 = E[2].A * PX + E[2].B * PY + E[2].C + E[2].Bias;
        const float CX = (float)MinX + 0.5f - Tri.X0, CY = (float)Y + 0.5f - Tri.Y0;
        bool bRowStarted = false;
        const size_t RowIndex = (size_t)Y * EFB_WIDTH;
        for (int X = MinX; X < MaxX; X++, W0 += E[0].A * 16, W1 += E[1].A * 16, W2 += E[2].A * 16)
        {
            if ((W0 | W1 | W2) < 0)
                continue;
            if (!bRowStarted)
            {
                for (int i = 0; i < N; i++)
                    RowStart[i] = F0[i] + DFDX[i] * CX + DFDY[i] * CY;
                bRowStarted = true;
            }
            const float DX = (float)(X - MinX);
            const float Z01 = std::clamp(RowStart[0] + DFDX[0] * DX, 0.f, 1.f);
            const uint32_t Depth = DepthOf(D, Z01);
            const size_t Index = RowIndex + (size_t)X;
            if (bDepthFirst)
            {
                uint32_t& Stored = D.Depth[Index];
                if (!Compare(D.ZFunc, Depth, Stored))
                    continue;
                if (D.bDepthWrite)
                    Stored = Depth;
            }
            const float IW = RowStart[1] + DFDX[1] * DX;
            for (int p = 0; p < NumPlanes; p++)
                Value[Planes[p]] = RowStart[Planes[p]] + DFDX[Planes[p]] * DX;
            if (bSingle && !bLanes)
                ShadeSingle(D, Index, Depth, Z01, IW, Value + 2, In);
            else
            {
                int Out[4];
#if defined(__SSE2__)
                if (bLanes)
                    CombineLanes(D, Lanes, LaneSources, IW, Value + 2, G, Out);
                else
#endif
                    Combiner(D, IW, Value + 2, G, Out);
                FinishPixel(D, Index, Depth, bDepthFirst, Z01, IW, Out);
            }
        }
    }
}

/*-----------------------------------------------------------------------------
    The EFB and the copy out of it.
-----------------------------------------------------------------------------*/

FEfb& Efb()
{
    FEfb& E = gxrec::Recorder().Efb;
    if (E.Color.empty())
        ResetEfb(E);
    return E;
}

void ResetEfb(FEfb& E)
{
    E.Color.assign((size_t)EFB_WIDTH * EFB_HEIGHT, GXColor{ 0, 0, 0, 255 });
    E.Depth.assign((size_t)EFB_WIDTH * EFB_HEIGHT, MAX_Z24);
}

void CopyRect(const GXTestState& S, uint32_t& Left, uint32_t& Top, uint32_t& Width, uint32_t& Height)
{
    Left = std::min<uint32_t>(S.CopySrc[0], EFB_WIDTH);
    Top = std::min<uint32_t>(S.CopySrc[1], EFB_HEIGHT);
    Width = S.CopySrc[2] ? S.CopySrc[2] : 640;
    Height = S.CopySrc[3] ? S.CopySrc[3] : 480;
    Width = std::min<uint32_t>(Width, EFB_WIDTH - Left);
    Height = std::min<uint32_t>(Height, EFB_HEIGHT - Top);
}

void SizeCopy(const GXTestState& S, GXTestBuffer& Picture)
{
    uint32_t Left, Top, Width, Height;
    CopyRect(S, Left, Top, Width, Height);
    Picture.Width = (uint16_t)Width;
    Picture.Height = (uint16_t)Height;
    Picture.Color.resize((size_t)Width * Height);
}

void CopyOutRows(const GXTestState& S, bool bClear, GXTestBuffer* Picture, const FBandRows& Band)
{
    FEfb& E = Efb();
    uint32_t Left, Top, Width, Height;
    CopyRect(S, Left, Top, Width, Height);
    // The clear colour is stored as the pixel format keeps it.
    FDrawSetup Format;
    SetupFormat(Format, S.PixelFmt);
    Format.bColorWrite = Format.bAlphaWrite = true;
    SetBand(Band);
    const int Clear[4] = { S.CopyClearColor.r, S.CopyClearColor.g, S.CopyClearColor.b, S.CopyClearColor.a };
    GXColor ClearPixel{ 0, 0, 0, 255 };
    Store(Format, ClearPixel, Clear);
    uint32_t ClearZ = std::min<uint32_t>(S.CopyClearZ, MAX_Z24);
    if (S.PixelFmt == GX_PF_RGB565_Z16)
        ClearZ = (ClearZ >> 8) << 8 | ClearZ >> 16;
    // A cleared row is copied whole from one made once.
    GXColor ClearColors[EFB_WIDTH];
    uint32_t ClearDepths[EFB_WIDTH];
    if (bClear)
    {
        std::fill_n(ClearColors, Width, ClearPixel);
        std::fill_n(ClearDepths, Width, ClearZ);
    }
    for (uint32_t Y = 0; Y < Height; Y++)
    {
        if (!RowMine(Format, (int)(Top + Y)))
            continue;
        const size_t Row = (size_t)(Top + Y) * EFB_WIDTH + Left;
        if (Picture)
            std::memcpy(&Picture->Color[(size_t)Y * Width], &E.Color[Row], Width * sizeof(GXColor));
        if (!bClear)
            continue;
        std::memcpy(&E.Color[Row], ClearColors, Width * sizeof(GXColor));
        std::memcpy(&E.Depth[Row], ClearDepths, Width * sizeof(uint32_t));
    }
}

void CopyOut(const GXTestState& S, bool bClear, GXTestBuffer* Picture)
{
    if (Picture)
        SizeCopy(S, *Picture);
    CopyOutRows(S, bClear, Picture);
    if (Picture)
        FinishDisplayCopy(S, *Picture);
}
}

void GXTestSetReferenceFill(bool bReference)
{
    gxrast::bReferenceFill = bReference;
}

void GXTestSetWideFill(bool bWide)
{
#if defined(GX_WIDE_FILL)
    gxrast::GWideFill.store(bWide && gxrast::WideFillAvailable());
#else
    (void)bWide;
#endif
}
