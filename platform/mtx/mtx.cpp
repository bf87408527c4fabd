/*=============================================================================
    mtx.cpp: plain float matrices.
=============================================================================*/
#include "mtx/mtx.h"

#include <cmath>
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

void PSMTXMultVec(const Mtx M, const Vec* Src, Vec* Dst)
{
    const Vec V = *Src;
    Dst->x = M[0][0] * V.x + M[0][1] * V.y + M[0][2] * V.z + M[0][3];
    Dst->y = M[1][0] * V.x + M[1][1] * V.y + M[1][2] * V.z + M[1][3];
    Dst->z = M[2][0] * V.x + M[2][1] * V.y + M[2][2] * V.z + M[2][3];
}

void PSVECAdd(const Vec* A, const Vec* B, Vec* AB)
{
    *AB = Vec{ A->x + B->x, A->y + B->y, A->z + B->z };
}

void PSVECSubtract(const Vec* A, const Vec* B, Vec* AminusB)
{
    *AminusB = Vec{ A->x - B->x, A->y - B->y, A->z - B->z };
}

void PSVECScale(const Vec* Src, Vec* Dst, float Scale)
{
    *Dst = Vec{ Src->x * Scale, Src->y * Scale, Src->z * Scale };
}

float PSVECSquareMag(const Vec* V)
{
    return V->x * V->x + V->y * V->y + V->z * V->z;
}

float PSVECMag(const Vec* V)
{
    return std::sqrt(PSVECSquareMag(V));
}

void PSVECNormalize(const Vec* Src, Vec* Unit)
{
    const float SquareMag = PSVECSquareMag(Src);
    if (SquareMag <= 0.0f)
    {
        *Unit = Vec{ 0.0f, 0.0f, 0.0f };
        return;
    }
    PSVECScale(Src, Unit, 1.0f / std::sqrt(SquareMag));
}

float PSVECDotProduct(const Vec* A, const Vec* B)
{
    return A->x * B->x + A->y * B->y + A->z * B->z;
}

void PSVECCrossProduct(const Vec* A, const Vec* B, Vec* AxB)
{
    const Vec Ac = *A, Bc = *B;
    *AxB = Vec{ Ac.y * Bc.z - Ac.z * Bc.y, Ac.z * Bc.x - Ac.x * Bc.z, Ac.x * Bc.y - Ac.y * Bc.x };
}
