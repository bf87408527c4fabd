/*=============================================================================
    gx_sample.h: reading a texture level's decoded texels (nearest and
    bilinear, with the wrap modes), shared by the sampler and the fill's
    short path (not for callers).
=============================================================================*/
#pragma once

#include "gx/gx_raster.h"

#include <algorithm>
#include <cmath>

namespace gxrast
{
    // A texel coordinate brought inside Size by the wrap mode.
    inline int32_t Wrap(int32_t I, int32_t Size, uint32_t Mode)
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
    inline float Hold(float V) { return !(V == V) ? 0.f : std::clamp(V, -1.0e6f, 1.0e6f); }

    inline GXColor Fetch(const FSampler& Sm, const FLevel& L, int32_t X, int32_t Y)
    {
        return L.Texels[(size_t)Wrap(Y, (int32_t)L.Height, Sm.WrapT) * L.Width + (uint32_t)Wrap(X, (int32_t)L.Width, Sm.WrapS)];
    }

    inline GXColor Nearest(const FSampler& Sm, uint32_t Level, float S, float T)
    {
        const FLevel& L = Sm.Levels[Level];
        return Fetch(Sm, L, (int32_t)std::floor(Hold(S * L.Width)), (int32_t)std::floor(Hold(T * L.Height)));
    }

    inline uint8_t Mix(uint8_t A, uint8_t B, uint32_t F)   // F in 1/256ths of B
    {
        return (uint8_t)((A * (256 - F) + B * F + 128) >> 8);
    }

    inline GXColor Mix(GXColor A, GXColor B, uint32_t F)
    {
        return GXColor{ Mix(A.r, B.r, F), Mix(A.g, B.g, F), Mix(A.b, B.b, F), Mix(A.a, B.a, F) };
    }

    inline GXColor Bilinear(const FSampler& Sm, uint32_t Level, float S, float T)
    {
        const FLevel& L = Sm.Levels[Level];
        const float U = Hold(S * L.Width - 0.5f), V = Hold(T * L.Height - 0.5f);
        const float FU = std::floor(U), FV = std::floor(V);
        const int32_t X = (int32_t)FU, Y = (int32_t)FV;
        const uint32_t WX = (uint32_t)((U - FU) * 256.f), WY = (uint32_t)((V - FV) * 256.f);
        const int32_t W = (int32_t)L.Width, H = (int32_t)L.Height;
        const uint32_t X0 = (uint32_t)Wrap(X, W, Sm.WrapS), X1 = (uint32_t)Wrap(X + 1, W, Sm.WrapS);
        const uint32_t Y0 = (uint32_t)Wrap(Y, H, Sm.WrapT), Y1 = (uint32_t)Wrap(Y + 1, H, Sm.WrapT);
        const GXColor* const Row0 = L.Texels + (size_t)Y0 * L.Width;
        const GXColor* const Row1 = L.Texels + (size_t)Y1 * L.Width;
        const GXColor Top = Mix(Row0[X0], Row0[X1], WX);
        const GXColor Bottom = Mix(Row1[X0], Row1[X1], WX);
        return Mix(Top, Bottom, WY);
    }

}
