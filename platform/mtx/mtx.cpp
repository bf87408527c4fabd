/*=============================================================================
    mtx.cpp: plain float matrices.
=============================================================================*/
#include "mtx/mtx.h"

#include <cstring>

void PSMTXIdentity(Mtx M)
{
    PSMTXScale(M, 1.0f, 1.0f, 1.0f);
}

void PSMTXScale(Mtx M, float X, float Y, float Z)
{
    std::memset(M, 0, sizeof(Mtx));
    M[0][0] = X;
    M[1][1] = Y;
    M[2][2] = Z;
}

void PSMTXCopy(const Mtx Src, Mtx Dst)
{
    std::memcpy(Dst, Src, sizeof(Mtx));
}

void C_MTXOrtho(Mtx44 M, float Top, float Bottom, float Left, float Right, float Near, float Far)
{
    std::memset(M, 0, sizeof(Mtx44));
    const float Width = Right - Left, Height = Top - Bottom, Depth = Far - Near;
    M[0][0] = 2.0f / Width;
    M[0][3] = -(Right + Left) / Width;
    M[1][1] = 2.0f / Height;
    M[1][3] = -(Top + Bottom) / Height;
    M[2][2] = -1.0f / Depth;
    M[2][3] = -Far / Depth;
    M[3][3] = 1.0f;
}
