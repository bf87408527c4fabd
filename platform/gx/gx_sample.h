/*=============================================================================
    gx_sample.h: reading a texture level's decoded texels (nearest and
    bilinear, with the wrap modes), shared by the sampler and the fill's
    short path (not for callers).
=============================================================================*/
#pragma once

#include "gx/gx_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gxrast
{
    // A texel coordinate brought inside Size by the wrap mode.
    __attribute__((always_inline)) inline int32_t Wrap(int32_t I, int32_t Size, uint32_t Mode)
    {
        switch (Mode)
        {
        case GX_REPEAT:
            if ((Size & (Size - 1)) == 0)
                return I & (Size - 1);          // two's complement: right for negative I too
            I %= Size;
            return I < 0 ? I + Size : I;
        case GX_MIRROR:
        {
            int32_t M = I % (2 * Size);
            if (M < 0)
                M += 2 * Size;
            return M < Size ? M : 2 * Size - 1 - M;
        }
        default:
            return I < 0 ? 0 : I >= Size ? Size - 1 : I;
        }
    }

    // Float coordinates far outside the texture are held where the integer
    // maths cannot overflow; wrapping repeats long before that.
    __attribute__((always_inline)) inline float Hold(float V) { return !(V == V) ? 0.f : std::clamp(V, -1.0e6f, 1.0e6f); }

    // The floor of a held coordinate: whole floats there, exactly.
    __attribute__((always_inline)) inline int32_t Floor(float V)
    {
        const int32_t I = (int32_t)V;
        return (float)I > V ? I - 1 : I;
    }

    inline GXColor Fetch(const FSampler& Sm, const FLevel& L, int32_t X, int32_t Y)
    {
        return L.Texels[(size_t)Wrap(Y, (int32_t)L.Height, Sm.WrapT) * L.Width + (uint32_t)Wrap(X, (int32_t)L.Width, Sm.WrapS)];
    }

    inline GXColor Nearest(const FSampler& Sm, uint32_t Level, float S, float T)
    {
        const FLevel& L = Sm.Levels[Level];
        return Fetch(Sm, L, Floor(Hold(S * L.Width)), Floor(Hold(T * L.Height)));
    }

    inline uint8_t Mix(uint8_t A, uint8_t B, uint32_t F)   // F in 1/256ths of B
    {
        return (uint8_t)((A * (256 - F) + B * F + 128) >> 8);
    }

    inline GXColor Mix(GXColor A, GXColor B, uint32_t F)
    {
        return GXColor{ Mix(A.r, B.r, F), Mix(A.g, B.g, F), Mix(A.b, B.b, F), Mix(A.a, B.a, F) };
    }

    __attribute__((always_inline)) inline GXColor Bilinear(const FSampler& Sm, uint32_t Level, float S, float T)
    {
        const FLevel& L = Sm.Levels[Level];
        const float U = Hold(S * L.Width - 0.5f), V = Hold(T * L.Height - 0.5f);
        const int32_t X = Floor(U), Y = Floor(V);
        const float FU = (float)X, FV = (float)Y;
        const uint32_t WX = (uint32_t)((U - FU) * 256.f), WY = (uint32_t)((V - FV) * 256.f);
        const int32_t W = (int32_t)L.Width, H = (int32_t)L.Height;
        const uint32_t X0 = (uint32_t)Wrap(X, W, Sm.WrapS), X1 = (uint32_t)Wrap(X + 1, W, Sm.WrapS);
        const uint32_t Y0 = (uint32_t)Wrap(Y, H, Sm.WrapT), Y1 = (uint32_t)Wrap(Y + 1, H, Sm.WrapT);
        const GXColor* const Row0 = L.Texels + (size_t)Y0 * L.Width;
        const GXColor* const Row1 = L.Texels + (size_t)Y1 * L.Width;
#if defined(__SSE2__)
        // The same sums four channels at a time: every product and sum fits 16 bits.
        const auto Pair = [](GXColor A, GXColor B) {
            int32_t Bits[2];
            std::memcpy(&Bits[0], &A, 4);
            std::memcpy(&Bits[1], &B, 4);
            return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(Bits[0]), _mm_cvtsi32_si128(Bits[1])),
                                     _mm_setzero_si128());
        };
        const auto Mixed = [](__m128i AB, uint32_t F) {
            const __m128i Weights = _mm_unpacklo_epi64(_mm_set1_epi16((short)(256 - F)), _mm_set1_epi16((short)F));
            const __m128i Products = _mm_mullo_epi16(AB, Weights);
            const __m128i Sum = _mm_add_epi16(_mm_add_epi16(Products, _mm_srli_si128(Products, 8)), _mm_set1_epi16(128));
            return _mm_srli_epi16(Sum, 8);          // lanes 0..3
        };
        const __m128i Top = Mixed(Pair(Row0[X0], Row0[X1]), WX);
        const __m128i Bottom = Mixed(Pair(Row1[X0], Row1[X1]), WX);
        const __m128i Both = Mixed(_mm_unpacklo_epi64(Top, Bottom), WY);
        const uint32_t Bits = (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(Both, Both));
        GXColor Out;
        std::memcpy(&Out, &Bits, 4);
        return Out;
#else
        const GXColor Top = Mix(Row0[X0], Row0[X1], WX);
        const GXColor Bottom = Mix(Row1[X0], Row1[X1], WX);
        return Mix(Top, Bottom, WY);
#endif
    }

}
