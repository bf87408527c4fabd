/*=============================================================================
    SkeletalMath.h: quaternion helpers shared by bone blending and by
    movers that turn the shortest way between two poses.
=============================================================================*/
#pragma once

#include "Core.h"

#include <cmath>

// Blends A toward B by Alpha along the shorter arc and stores a unit
// quaternion in Out (which may be A or B). Close rotations (|A.B| >= 0.55)
// blend linearly, which the final normalisation makes good enough and
// spares the trigonometry.
inline void FastSlerpNormQuat(const FQuat* A, const FQuat* B, FLOAT Alpha, FQuat* Out)
{
    const FLOAT Cos = *A | *B;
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
    const FQuat R = *A * WA + *B * WB;
    const FLOAT SizeSq = R | R;
    if (SizeSq < 0.00001f)
        *Out = FQuat(0.f, 0.f, 0.f, 1.f);
    else
        *Out = R * (1.f / std::sqrt(SizeSq));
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

// Bone poses use the opposite handedness of the pair above: the axes of a
// bone's local frame are the columns of that matrix. A conjugate turns one
// convention into the other.
inline FQuat QuatConjugate(const FQuat& Q)
{
    return FQuat(-Q.X, -Q.Y, -Q.Z, Q.W);
}

// The local frame of a bone from its rotation, placed at Origin.
inline void FQuatToFCoordsFast(const FQuat& Q, const FVector& Origin, FCoords& Out)
{
    Out = QuatToCoords(QuatConjugate(Q));
    Out.Origin = Origin;
}

inline FCoords FQuaternionCoords(const FQuat& Q)
{
    FCoords Out;
    FQuatToFCoordsFast(Q, FVector(0.f, 0.f, 0.f), Out);
    return Out;
}

// The rotation of a bone frame: the inverse of FQuatToFCoordsFast.
inline FQuat FCoordsQuaternion(const FCoords& C)
{
    FMatrix M = FMatrix::Identity;
    const FVector* const Axes[3] = { &C.XAxis, &C.YAxis, &C.ZAxis };
    for (INT Column = 0; Column < 3; Column++)
    {
        M.M[0][Column] = Axes[Column]->X;
        M.M[1][Column] = Axes[Column]->Y;
        M.M[2][Column] = Axes[Column]->Z;
    }
    return MatrixToQuat(M);
}

// Child's frame relative to Parent's, for orthonormal Parent axes:
// UndoPivot(C.ApplyPivot(P), P) == C.
inline FCoords UndoPivot(const FCoords& Child, const FCoords& Parent)
{
    const FVector Delta = Child.Origin - Parent.Origin;
    FCoords Out;
    Out.Origin = Delta.X * Parent.XAxis + Delta.Y * Parent.YAxis + Delta.Z * Parent.ZAxis;
    // Each local axis gathers one component of the child's three axes.
    const FVector CX = Child.XAxis.X * Parent.XAxis + Child.YAxis.X * Parent.YAxis + Child.ZAxis.X * Parent.ZAxis;
    const FVector CY = Child.XAxis.Y * Parent.XAxis + Child.YAxis.Y * Parent.YAxis + Child.ZAxis.Y * Parent.ZAxis;
    const FVector CZ = Child.XAxis.Z * Parent.XAxis + Child.YAxis.Z * Parent.YAxis + Child.ZAxis.Z * Parent.ZAxis;
    Out.XAxis = CX;
    Out.YAxis = CY;
    Out.ZAxis = CZ;
    return Out;
}

// Turns the three axes of C about the unit Axis by Angle radians.
inline void RotateAroundAxis(FCoords& C, const FVector& Axis, FLOAT Angle)
{
    const FLOAT S = std::sin(Angle), K = 1.f - std::cos(Angle);
    auto Turn = [&](const FVector& V) { return V + (Axis ^ V) * S + (Axis ^ (Axis ^ V)) * K; };
    C.XAxis = Turn(C.XAxis);
    C.YAxis = Turn(C.YAxis);
    C.ZAxis = Turn(C.ZAxis);
}
