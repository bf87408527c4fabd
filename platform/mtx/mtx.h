/*=============================================================================
    mtx.h: the console's matrix library, first cut: the matrices the
    console screens set up (identity, scale, orthographic projection) and
    the vector arithmetic of collision, soft bodies and skeletal code.

    Mtx is 3 rows of 4 (a 3x4 affine matrix, row-major, translation in the
    last column); Mtx44 is a full projection matrix. Plain float code.
=============================================================================*/
#pragma once

typedef float Mtx[3][4];
typedef float Mtx44[4][4];
typedef float (*MtxPtr)[4];

struct Vec
{
    float x, y, z;
};
typedef Vec* VecPtr;

void PSMTXIdentity(Mtx M);
void PSMTXScale(Mtx M, float X, float Y, float Z);
void PSMTXCopy(const Mtx Src, Mtx Dst);
// Orthographic projection onto the console's clip space (z from -1 to 0).
void C_MTXOrtho(Mtx44 M, float Top, float Bottom, float Left, float Right, float Near, float Far);

// M times the point Src (the translation column applies); Src and Dst may be the same.
void PSMTXMultVec(const Mtx M, const Vec* Src, Vec* Dst);

// Vector arithmetic; every output may be one of the inputs.
void PSVECAdd(const Vec* A, const Vec* B, Vec* AB);
void PSVECSubtract(const Vec* A, const Vec* B, Vec* AminusB);
void PSVECScale(const Vec* Src, Vec* Dst, float Scale);
float PSVECMag(const Vec* V);
float PSVECSquareMag(const Vec* V);
// A zero vector normalises to zero.
void PSVECNormalize(const Vec* Src, Vec* Unit);
float PSVECDotProduct(const Vec* A, const Vec* B);
void PSVECCrossProduct(const Vec* A, const Vec* B, Vec* AxB);
