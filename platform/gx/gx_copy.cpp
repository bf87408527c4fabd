/*=============================================================================
    gx_copy.cpp: copies out of the embedded frame buffer: into textures
    (GXCopyTex) and the display copy's vertical scale and gamma.

    A texture copy takes the source rectangle of GXSetTexCopySrc, halved by
    a 2 x 2 box filter when the destination asks for mipmapping, and writes
    the destination's width x height texels in the format's tiled layout:
    exactly GXGetTexBufferSize(width, height, format, GX_FALSE, 0) bytes.
    Intensity formats take the luma of the pixel (0.299 R + 0.587 G +
    0.114 B). A pixel format without alpha reads as opaque.
=============================================================================*/
#include "gx/gx_raster.h"
#include "gx/gx_recorder.h"

#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace gxrast
{
namespace
{
    inline uint8_t Luma(const GXColor& C) { return (uint8_t)((77 * C.r + 150 * C.g + 29 * C.b + 128) >> 8); }

    inline void Be16(uint8_t* P, uint32_t V)
    {
        P[0] = (uint8_t)(V >> 8);
        P[1] = (uint8_t)V;
    }

    // Where texel (X, Y) of a level TilesPerRow tiles wide lies: its tile
    // and its place inside the tile, counted in texels.
    template <uint32_t TW, uint32_t TH, uint32_t Bytes>
    inline uint8_t* TileAt(uint8_t* Level, uint32_t TilesPerRow, uint32_t& X, uint32_t& Y)
    {
        uint8_t* const P = Level + ((size_t)(Y / TH) * TilesPerRow + X / TW) * Bytes;
        X %= TW;
        Y %= TH;
        return P;
    }

    bool IsCopyFormat(uint32_t Format)
    {
        switch (Format)
        {
        case GX_TF_I4: case GX_TF_I8: case GX_CTF_R8: case GX_TF_IA4: case GX_TF_IA8:
        case GX_TF_RGB565: case GX_TF_RGB5A3: case GX_TF_RGBA8:
            return true;
        default:
            return false;
        }
    }

    // Writes one texel of a copy format; false for a format a copy cannot make.
    __attribute__((always_inline)) inline bool Encode(uint32_t Format, uint8_t* Level, uint32_t TilesPerRow, uint32_t X, uint32_t Y, const GXColor& C)
    {
        switch (Format)
        {
        case GX_TF_I4:
        {
            uint8_t& B = TileAt<8, 8, 32>(Level, TilesPerRow, X, Y)[Y * 4 + X / 2];
            const uint8_t I = Luma(C) >> 4;
            B = X & 1 ? (uint8_t)((B & 0xF0) | I) : (uint8_t)((B & 0x0F) | I << 4);
            return true;
        }
        case GX_TF_I8:
            TileAt<8, 4, 32>(Level, TilesPerRow, X, Y)[Y * 8 + X] = Luma(C);
            return true;
        case GX_CTF_R8:
            TileAt<8, 4, 32>(Level, TilesPerRow, X, Y)[Y * 8 + X] = C.r;
            return true;
        case GX_TF_IA4:
            TileAt<8, 4, 32>(Level, TilesPerRow, X, Y)[Y * 8 + X] = (uint8_t)((C.a >> 4) << 4 | Luma(C) >> 4);
            return true;
        case GX_TF_IA8:
        {
            uint8_t* const P = TileAt<4, 4, 32>(Level, TilesPerRow, X, Y) + 2 * (Y * 4 + X);
            P[0] = C.a;
            P[1] = Luma(C);
            return true;
        }
        case GX_TF_RGB565:
            Be16(TileAt<4, 4, 32>(Level, TilesPerRow, X, Y) + 2 * (Y * 4 + X),
                 (uint32_t)(C.r >> 3) << 11 | (uint32_t)(C.g >> 2) << 5 | (uint32_t)(C.b >> 3));
            return true;
        case GX_TF_RGB5A3:
        {
            // Opaque texels keep five bits a colour; the others three of alpha and four a colour.
            const uint32_t V = C.a >= 0xE0 ? 0x8000u | (uint32_t)(C.r >> 3) << 10 | (uint32_t)(C.g >> 3) << 5 | (uint32_t)(C.b >> 3)
                                           : (uint32_t)(C.a >> 5) << 12 | (uint32_t)(C.r >> 4) << 8 | (uint32_t)(C.g >> 4) << 4 | (uint32_t)(C.b >> 4);
            Be16(TileAt<4, 4, 32>(Level, TilesPerRow, X, Y) + 2 * (Y * 4 + X), V);
            return true;
        }
        case GX_TF_RGBA8:
        {
            uint8_t* const P = TileAt<4, 4, 64>(Level, TilesPerRow, X, Y);
            const uint32_t T = 2 * (Y * 4 + X);
            P[T] = C.a;
            P[T + 1] = C.r;
            P[32 + T] = C.g;
            P[33 + T] = C.b;
            return true;
        }
        default:
            return false;
        }
    }

    // The EFB pixel at (X, Y), opaque where the pixel format keeps no alpha.
    inline GXColor Pixel(const GXColor* Efb, bool bOpaque, uint32_t X, uint32_t Y)
    {
        GXColor C = Efb[(size_t)std::min<uint32_t>(Y, EFB_HEIGHT - 1) * EFB_WIDTH + std::min<uint32_t>(X, EFB_WIDTH - 1)];
        if (bOpaque)
            C.a = 255;
        return C;
    }

    // The 2 x 2 box of the halving copy.
    inline GXColor Box(const GXColor* Efb, bool bOpaque, uint32_t X, uint32_t Y)
    {
        const GXColor P[4] = { Pixel(Efb, bOpaque, X, Y), Pixel(Efb, bOpaque, X + 1, Y), Pixel(Efb, bOpaque, X, Y + 1),
                               Pixel(Efb, bOpaque, X + 1, Y + 1) };
        return GXColor{ (uint8_t)((P[0].r + P[1].r + P[2].r + P[3].r + 2) / 4), (uint8_t)((P[0].g + P[1].g + P[2].g + P[3].g + 2) / 4),
                        (uint8_t)((P[0].b + P[1].b + P[2].b + P[3].b + 2) / 4), (uint8_t)((P[0].a + P[1].a + P[2].a + P[3].a + 2) / 4) };
    }

    // The clear a copy leaves behind in the source rectangle.
    void ClearRect(const GXTestState& S, uint32_t Left, uint32_t Top, uint32_t Width, uint32_t Height)
    {
        GXTestState Clear = S;
        Clear.CopySrc[0] = (uint16_t)Left;
        Clear.CopySrc[1] = (uint16_t)Top;
        Clear.CopySrc[2] = (uint16_t)Width;
        Clear.CopySrc[3] = (uint16_t)Height;
        CopyOut(Clear, true, nullptr);
    }

    // A row of a copy's texels: the source row's pixels (halved by the box
    // when Step is 2), texels past the source rectangle repeating its last
    // pixel, reads past the EFB its last row and column.
    void SourceRow(const GXColor* Efb, bool bOpaque, uint32_t Left, uint32_t SrcW, uint32_t SY, uint32_t Step, uint32_t W,
                   GXColor* Line)
    {
        const uint32_t Last = SrcW ? SrcW - 1 : 0;
        uint32_t X = 0;
        if (Step == 1)
        {
            // The texels inside both the source and the EFB are the row as it is.
            const uint32_t Inside = std::min({ W, SrcW, EFB_WIDTH > Left ? EFB_WIDTH - Left : 0u });
            const GXColor* const Row = Efb + (size_t)std::min<uint32_t>(SY, EFB_HEIGHT - 1) * EFB_WIDTH + Left;
            std::memcpy(Line, Row, Inside * sizeof(GXColor));
            if (bOpaque)
                for (uint32_t i = 0; i < Inside; i++)
                    Line[i].a = 255;
            X = Inside;
        }
        for (; X < W; X++)
        {
            const uint32_t SX = Left + std::min(X * Step, Last);
            Line[X] = Step == 2 ? Box(Efb, bOpaque, SX, SY) : Pixel(Efb, bOpaque, SX, SY);
        }
    }

    // The texels of a copy in format Format, the format's choice made once for them all, a row at a time.
    // Decoded, gives each texel back as it was written (Decoded, when given, receives them in rows).
    template <uint32_t Format>
    void CopyTexels(const GXTestState& S, uint8_t* Dest, uint32_t TilesPerRow, uint32_t Left, uint32_t Top, uint32_t SrcW,
                    uint32_t SrcH, GXColor* Decoded = nullptr)
    {
        const GXColor* const Efb = gxrast::Efb().Color.data();
        const bool bOpaque = S.PixelFmt != GX_PF_RGBA6_Z24;
        const uint32_t W = S.TexCopyDst[0], H = S.TexCopyDst[1];
        const uint32_t Step = S.bTexCopyMipmap ? 2 : 1;
        static thread_local std::vector<GXColor> Room;
        Room.resize(W);
        for (uint32_t Y = 0; Y < H; Y++)
        {
            // Texels past the source rectangle repeat its last pixel.
            const uint32_t SY = Top + std::min(Y * Step, SrcH ? SrcH - 1 : 0);
            GXColor* const Line = Decoded ? Decoded + (size_t)Y * W : Room.data();
            SourceRow(Efb, bOpaque, Left, SrcW, SY, Step, W, Line);
            uint32_t X = 0;
#if defined(__SSSE3__)
            if constexpr (Format == GX_TF_RGBA8)
            {
                // A tile's row of four texels at once: its alpha-red pairs, then its green-blue pairs.
                const __m128i Planes = _mm_setr_epi8(3, 0, 7, 4, 11, 8, 15, 12, 1, 2, 5, 6, 9, 10, 13, 14);
                uint8_t* const Row = Dest + (size_t)(Y / 4) * TilesPerRow * 64 + 8 * (Y % 4);
                for (; X + 4 <= W; X += 4)
                {
                    const __m128i V = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(const void*)(Line + X)), Planes);
                    uint8_t* const P = Row + (size_t)(X / 4) * 64;
                    _mm_storel_epi64((__m128i*)(void*)P, V);
                    _mm_storel_epi64((__m128i*)(void*)(P + 32), _mm_unpackhi_epi64(V, V));
                }
            }
#endif
            for (; X < W; X++)
                Encode(Format, Dest, TilesPerRow, X, Y, Line[X]);
        }
    }

    uint8_t GammaOf(uint8_t V, float Exponent)
    {
        return (uint8_t)std::lround(255.0 * std::pow(V / 255.0, 1.0 / Exponent));
    }
}

void CopyToTexture(const GXTestState& S, void* Dest, bool bClear)
{
    const uint32_t Left = std::min<uint32_t>(S.TexCopySrc[0], EFB_WIDTH);
    const uint32_t Top = std::min<uint32_t>(S.TexCopySrc[1], EFB_HEIGHT);
    const uint32_t SrcW = std::min<uint32_t>(S.TexCopySrc[2], EFB_WIDTH - Left);
    const uint32_t SrcH = std::min<uint32_t>(S.TexCopySrc[3], EFB_HEIGHT - Top);
    const uint32_t W = S.TexCopyDst[0], H = S.TexCopyDst[1];
    uint32_t TW, TH, TileBytes;
    TileOf(S.TexCopyFormat, TW, TH, TileBytes);
    if (Dest && W && H && IsCopyFormat(S.TexCopyFormat))
    {
        const uint32_t TilesPerRow = (W + TW - 1) / TW;
        // Whole tiles are written texel by texel; only a partial tile's padding needs clearing.
        if (W % TW || H % TH)
            std::memset(Dest, 0, GXGetTexBufferSize((uint16_t)W, (uint16_t)H, S.TexCopyFormat, GX_FALSE, 0));
        uint8_t* const Level = (uint8_t*)Dest;
        switch (S.TexCopyFormat)
        {
        case GX_TF_I4:     CopyTexels<GX_TF_I4>(S, Level, TilesPerRow, Left, Top, SrcW, SrcH); break;
        case GX_TF_I8:     CopyTexels<GX_TF_I8>(S, Level, TilesPerRow, Left, Top, SrcW, SrcH); break;
        case GX_CTF_R8:    CopyTexels<GX_CTF_R8>(S, Level, TilesPerRow, Left, Top, SrcW, SrcH); break;
        case GX_TF_IA4:    CopyTexels<GX_TF_IA4>(S, Level, TilesPerRow, Left, Top, SrcW, SrcH); break;
        case GX_TF_IA8:    CopyTexels<GX_TF_IA8>(S, Level, TilesPerRow, Left, Top, SrcW, SrcH); break;
        case GX_TF_RGB565: CopyTexels<GX_TF_RGB565>(S, Level, TilesPerRow, Left, Top, SrcW, SrcH); break;
        case GX_TF_RGB5A3: CopyTexels<GX_TF_RGB5A3>(S, Level, TilesPerRow, Left, Top, SrcW, SrcH); break;
        default:
        {
            // The full-colour format keeps every bit: the copy is also what sampling it decodes,
            // kept so that a copied frame is not decoded again.
            std::shared_ptr<std::vector<GXColor>> Decoded = CopyRoom((size_t)W * H);
            CopyTexels<GX_TF_RGBA8>(S, Level, TilesPerRow, Left, Top, SrcW, SrcH, Decoded->data());
            CacheCopiedTexels(Dest, GX_TF_RGBA8, W, H, std::move(Decoded));
            break;
        }
        }
    }
    if (bClear && SrcW && SrcH)
        ClearRect(S, Left, Top, SrcW, SrcH);
}

void FinishDisplayCopy(const GXTestState& S, GXTestBuffer& Picture)
{
    // The vertical scale stretches or squeezes the rows, nearest row first.
    const float Scale = S.CopyYScale > 0.f ? S.CopyYScale : 1.f;
    const uint32_t Rows = std::clamp<uint32_t>((uint32_t)std::lround(Picture.Height * Scale), 1, 1024);
    if (Rows != Picture.Height && Picture.Height)
    {
        std::vector<GXColor> Scaled((size_t)Rows * Picture.Width);
        for (uint32_t Y = 0; Y < Rows; Y++)
        {
            const uint32_t From = std::min<uint32_t>((uint32_t)((Y + 0.5f) / Scale), Picture.Height - 1u);
            std::copy_n(&Picture.Color[(size_t)From * Picture.Width], Picture.Width, &Scaled[(size_t)Y * Picture.Width]);
        }
        Picture.Color.swap(Scaled);
        Picture.Height = (uint16_t)Rows;
    }
    if (S.Gamma != GX_GM_1_7 && S.Gamma != GX_GM_2_2)
        return;
    const float Exponent = S.Gamma == GX_GM_1_7 ? 1.7f : 2.2f;
    uint8_t Table[256];
    for (int i = 0; i < 256; i++)
        Table[i] = GammaOf((uint8_t)i, Exponent);
    for (GXColor& C : Picture.Color)
    {
        C.r = Table[C.r];
        C.g = Table[C.g];
        C.b = Table[C.b];
    }
}
}
