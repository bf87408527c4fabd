/*=============================================================================
    SkeletalMath.h: quaternion helpers shared by bone blending and by
    movers that turn the shortest way between two poses.
=============================================================================*/
#pragma once

#include "Core.h"

#include <cmath>

// Blends A toward B by Alpha along the shorter arc and returns a unit
// quaternion. Close rotations (|A.B| >= 0.55) blend linearly, which the
// final normalisation makes good enough and spares the trigonometry.
inline FQuat FastSlerpNormQuat(const FQuat& A, const FQuat& B, FLOAT Alpha)
{
    const FLOAT Cos = A | B;
    const FLOAT AbsCos = Abs(Cos);
    FLOAT WA, WB;
    if (AbsCos < 0.55f)
    {
        const FLOAT Omega = std::acos(AbsCos);
        const FLOAT InvSin = 1.f / std::sin(Omega);
        WA = std::sin((1.f - Alpha) * Omega) * InvSin;
        WB = std::sin(Alpha * Omega) * InvSin;
    }
    else
    {
        WA = 1.f - Alpha;
        WB = Alpha;
    }
    if (Cos < 0.f)
        WB = -WB;
    FQuat R = A * WA + B * WB;
    const FLOAT SizeSq = R | R;
    if (SizeSq < 0.00001f)
        return FQuat(0.f, 0.f, 0.f, 1.f);
    return R * (1.f / std::sqrt(SizeSq));
}

// The unit quaternion of a rotation matrix (M[i][j]: row i, column j).
inline FQuat MatrixToQuat(const FMatrix& Mat)
{
    const FLOAT (&M)[4][4] = Mat.M;
    const FLOAT Trace = M[0][0] + M[1][1] + M[2][2];
    if (1.f + Trace > 0.f)
    {
        const FLOAT S = std::sqrt(1.f + Trace);
        const FLOAT K = 0.5f / S;
        return FQuat((M[1][2] - M[2][1]) * K, (M[2][0] - M[0][2]) * K, (M[0][1] - M[1][0]) * K, S * 0.5f);
    }
    if (M[0][0] > M[1][1] && M[0][0] > M[2][2])
    {
        const FLOAT S = std::sqrt(1.f + M[0][0] - M[1][1] - M[2][2]);
        const FLOAT K = 0.5f / S;
        return FQuat(S * 0.5f, (M[1][0] + M[0][1]) * K, (M[2][0] + M[0][2]) * K, (M[1][2] - M[2][1]) * K);
    }
    if (M[1][1] > M[2][2])
    {
        const FLOAT S = std::sqrt(1.f + M[1][1] - M[0][0] - M[2][2]);
        const FLOAT K = 0.5f / S;
        return FQuat((M[1][0] + M[0][1]) * K, S * 0.5f, (M[2][1] + M[1][2]) * K, (M[2][0] - M[0][2]) * K);
    }
    const FLOAT S = std::sqrt(1.f + M[2][2] - M[0][0] - M[1][1]);
    const FLOAT K = 0.5f / S;
    return FQuat((M[2][0] + M[0][2]) * K, (M[2][1] + M[1][2]) * K, S * 0.5f, (M[0][1] - M[1][0]) * K);
}

// The axes of a unit quaternion, about the origin: the rows of the matrix
// MatrixToQuat reads, so that the two undo each other.
inline FCoords QuatToCoords(const FQuat& Q)
{
    return FCoords(FVector(0.f, 0.f, 0.f),
                   FVector(1.f - 2.f * (Q.Y * Q.Y + Q.Z * Q.Z), 2.f * (Q.X * Q.Y + Q.W * Q.Z), 2.f * (Q.X * Q.Z - Q.W * Q.Y)),
                   FVector(2.f * (Q.X * Q.Y - Q.W * Q.Z), 1.f - 2.f * (Q.X * Q.X + Q.Z * Q.Z), 2.f * (Q.Y * Q.Z + Q.W * Q.X)),
                   FVector(2.f * (Q.X * Q.Z + Q.W * Q.Y), 2.f * (Q.Y * Q.Z - Q.W * Q.X), 1.f - 2.f * (Q.X * Q.X + Q.Y * Q.Y)));
}
