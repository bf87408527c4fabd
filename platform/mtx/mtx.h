/*=============================================================================
    mtx.h: the console's matrix library: the affine matrices the renderer
    and the console screens build (identity, scale, rotation, products,
    inverses, transposes), the projections (orthographic, perspective) and
    the camera (look-at), and the vector arithmetic of collision, soft
    bodies and skeletal code.

    Mtx is 3 rows of 4 (a 3x4 affine matrix, row-major, translation in the
    last column); Mtx44 is a full projection matrix. Plain float code.
=============================================================================*/
#pragma once

#include <cstdint>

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
// A times B (B applies first); AB may be A or B.
void PSMTXConcat(const Mtx A, const Mtx B, Mtx AB);
// 0 when Src is singular (Dst unchanged), else 1; Dst may be Src.
uint32_t PSMTXInverse(const Mtx Src, Mtx Dst);
// The 3 x 3 part transposed, the translation column cleared; Dst may be Src.
void PSMTXTranspose(const Mtx Src, Mtx Dst);
// A rotation of Radians about the axis 'x', 'y' or 'z' (either case); any
// other axis gives the identity.
void PSMTXRotRad(Mtx M, char Axis, float Radians);

// Orthographic projection onto the console's clip space (z from -1 to 0).
void C_MTXOrtho(Mtx44 M, float Top, float Bottom, float Left, float Right, float Near, float Far);
// Perspective projection onto the same clip space: vertical field of view
// in degrees, width over height.
void C_MTXPerspective(Mtx44 M, float FovYDegrees, float Aspect, float Near, float Far);
// The camera at Eye looking at Target, Up roughly up; camera space looks
// down its -z axis.
void C_MTXLookAt(Mtx M, const Vec* Eye, const Vec* Up, const Vec* Target);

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
