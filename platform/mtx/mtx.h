/*=============================================================================
    mtx.h: the console's matrix library, first cut: the matrices the
    console screens set up (identity, scale, orthographic projection).

    Mtx is 3 rows of 4 (a 3x4 affine matrix, row-major, translation in the
    last column); Mtx44 is a full projection matrix. Plain float code.
=============================================================================*/
#pragma once

typedef float Mtx[3][4];
typedef float Mtx44[4][4];
typedef float (*MtxPtr)[4];

void PSMTXIdentity(Mtx M);
void PSMTXScale(Mtx M, float X, float Y, float Z);
void PSMTXCopy(const Mtx Src, Mtx Dst);
// Orthographic projection onto the console's clip space (z from -1 to 0).
void C_MTXOrtho(Mtx44 M, float Top, float Bottom, float Left, float Right, float Near, float Far);
