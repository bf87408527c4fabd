/*
 * Checks the core math library through GoogleTest: the sine table, vectors, rotators, coordinate
 * systems, matrices, packed quaternions, bounding volumes, line tests, curves, colours and
 * serialized forms. Expected values come from hand-worked cases, from the standard library, or
 * from doing and undoing an operation and comparing with the start. The anonymous namespace holds
 * what the tests share: tolerance comparisons, a circular angle difference and a constant set of
 * rotators. Tables of cases are walked in loops, and failure messages usually carry the case name
 * or input. The tests keep no mutable state in common, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "ByteArchive.h"
#include "Core.h"

namespace
{

// A persistent byte archive over a vector: enough to see the stored forms.
class FVectorArchive : public FByteVectorArchive
{
public:
    // True makes an archive that reads from its bytes, false one that appends to them; the last
    // test uses one of each with the same operators.
    explicit FVectorArchive(bool bLoading) : FByteVectorArchive(bLoading, 1) {}
};

// The checks are EXPECT and not ASSERT, so a failure still reports the remaining components. The
// coordinate system overload below passes its four vectors through here, which keeps one meaning
// of tolerance: absolute and per component, not a distance.
void ExpectNear(const FVector& A, const FVector& B, FLOAT Tolerance, const char* What)
{
    EXPECT_NEAR(A.X, B.X, Tolerance) << What;
    EXPECT_NEAR(A.Y, B.Y, Tolerance) << What;
    EXPECT_NEAR(A.Z, B.Z, Tolerance) << What;
}

void ExpectNear(const FCoords& A, const FCoords& B, FLOAT Tolerance, const char* What)
{
    ExpectNear(A.Origin, B.Origin, Tolerance, What);
    ExpectNear(A.XAxis, B.XAxis, Tolerance, What);
    ExpectNear(A.YAxis, B.YAxis, Tolerance, What);
    ExpectNear(A.ZAxis, B.ZAxis, Tolerance, What);
}

// The row and column in the message tell a wrong translation row from a wrong rotation cell.
void ExpectNear(const FMatrix& A, const FMatrix& B, FLOAT Tolerance, const char* What)
{
    for (INT i = 0; i < 4; i++)
        for (INT j = 0; j < 4; j++)
            EXPECT_NEAR(A.M[i][j], B.M[i][j], Tolerance) << What << " at " << i << "," << j;
}

// Difference of two angles on the circle of 65536 units.
INT AngleDiff(INT A, INT B)
{
    // The WORD cast reduces the difference modulo 65536 and the SWORD cast reads it as -32768 to
    // 32767. For 40000 and -25536 the difference is 65536, which becomes 0; for 65535 and 0 it
    // becomes -1. A plain subtraction would report nearly a full turn for neighbouring angles.
    return (INT)(SWORD)(WORD)(A - B);
}

// Pitch stays within a quarter turn (16384) either way, because past it another pitch, yaw and
// roll describes the same axes and the rotator could not be recovered. Yaw and roll deliberately
// go beyond half a turn and below zero.
const FRotator SampleRotators[] = {
    FRotator(0, 0, 0),         FRotator(1000, 2000, 3000),    FRotator(-8000, 30000, -20000),
    FRotator(16000, -32000, 12345), FRotator(-12000, 65535, 40000), FRotator(500, -100, 32000),
};

} // namespace

/*-----------------------------------------------------------------------------
    Sine and cosine.
-----------------------------------------------------------------------------*/

TEST(MathSinTab, KnownAnglesAndWrap)
{
    EXPECT_NEAR(GMath.SinTab(16384), 1.f, 1e-6f);
    EXPECT_NEAR(GMath.CosTab(16384), 0.f, 1e-6f);
    // Compared exactly, not within a tolerance: an angle one full turn away must reduce to the
    // same entry and so give the identical float.
    EXPECT_EQ(GMath.SinTab(65536 + 8192), GMath.SinTab(8192));
    EXPECT_EQ(GMath.CosTab(-8192), GMath.CosTab(65536 - 8192));
    EXPECT_NEAR(GMath.SinTab(32768), 0.f, 1e-6f);
    EXPECT_NEAR(GMath.CosTab(32768), -1.f, 1e-6f);
    EXPECT_NEAR(GMath.SinTab(49152), -1.f, 1e-6f);
    EXPECT_NEAR(GMath.CosTab(0), 1.f, 1e-6f);
}

TEST(MathSinTab, EveryAngleMatchesTheLibraryInEveryQuadrant)
{
    float WorstSin = 0.f, WorstCos = 0.f;
    for (INT i = 0; i < 65536; i++)
    {
        // The reference is computed in double, so the error measured is that of the float result
        // and not of the angle conversion.
        const double X = i * 2.0 * PI / 65536.0;
        // Only the largest error is kept and checked after the loop, which gives one figure on
        // failure instead of up to 65536 messages.
        WorstSin = std::max(WorstSin, (float)std::fabs(GMath.SinTab(i) - std::sin(X)));
        WorstCos = std::max(WorstCos, (float)std::fabs(GMath.CosTab(i) - std::cos(X)));
    }
    EXPECT_LT(WorstSin, 2e-6f);
    EXPECT_LT(WorstCos, 2e-6f);
}

TEST(MathSinTab, RadianFormsReduceAnyAngle)
{
    // Covers angles inside one turn, just above it (7 against about 6.283), negative ones, and
    // 100, which is almost 16 turns. The looser tolerance of 1e-5 leaves room for the reduction of
    // radians to table units.
    const float Angles[] = { 0.f, 0.5f, 2.f, 3.5f, 5.f, 7.f, -1.f, -20.f, 100.f };
    for (float A : Angles)
    {
        EXPECT_NEAR(GMath.SinFloat(A), std::sin(A), 1e-5f) << A;
        EXPECT_NEAR(GMath.CosFloat(A), std::cos(A), 1e-5f) << A;
    }
}

/*-----------------------------------------------------------------------------
    Vectors and rotators.
-----------------------------------------------------------------------------*/

TEST(MathVector, RotationUses65535UnitsAndTruncatesTowardZero)
{
    struct FCase { FVector V; INT Pitch, Yaw; };
    // A quarter turn is 65535 / 4 = 16383.75 and is cut to 16383; half a turn is 32767.5 and
    // becomes 32767. A scale of 65536 would give 16384 and 32768, so these exact integers pin both
    // the scale and the truncation. Roll is expected to be 0, since a direction carries no roll.
    const FCase Cases[] = {
        { FVector(1, 1, 0), 0, 8191 },      // 65535 / 8 = 8191.875
        { FVector(1, 0, 0), 0, 0 },
        { FVector(0, 1, 0), 0, 16383 },
        { FVector(-1, 0, 0), 0, 32767 },
        { FVector(0, -1, 0), 0, -16383 },   // toward zero, not down
        { FVector(0, 0, 1), 16383, 0 },
        { FVector(1, 0, -1), -8191, 0 },
    };
    for (const FCase& C : Cases)
    {
        const FRotator R = C.V.Rotation();
        EXPECT_EQ(R.Pitch, C.Pitch) << C.V.X << "," << C.V.Y << "," << C.V.Z;
        EXPECT_EQ(R.Yaw, C.Yaw) << C.V.X << "," << C.V.Y << "," << C.V.Z;
        EXPECT_EQ(R.Roll, 0);
    }
}

TEST(MathVector, NormalsAndTheirThresholds)
{
    // The squared length here is 1e-10, which SafeNormal treats as too short: it returns the zero
    // vector, not (1, 0, 0).
    EXPECT_EQ(FVector(1e-5f, 0, 0).SafeNormal(), FVector(0, 0, 0));
    ExpectNear(FVector(3, 0, 4).SafeNormal(), FVector(0.6f, 0, 0.8f), 1e-6f, "SafeNormal");
    FVector Tiny(1e-9f, 0, 0);
    // Normalize reports failure through its result and leaves the vector as it was, so a caller
    // that ignores the result goes on with an unnormalised vector.
    EXPECT_FALSE(Tiny.Normalize());
    EXPECT_EQ(Tiny, FVector(1e-9f, 0, 0));
}

TEST(MathVector, FindBestAxisVectorsAreOrthonormal)
{
    // These are all of unit length, for example 0.09 + 0.16 + 0.75 = 1 for the fourth. They
    // include both directions of Z and cases where X or Y is the largest component.
    const FVector Normals[] = {
        FVector(0, 0, 1), FVector(1, 0, 0), FVector(0.6f, 0.8f, 0), FVector(0.3f, -0.4f, 0.8660254f), FVector(0, 0, -1),
    };
    for (const FVector& N : Normals)
    {
        FVector A1, A2;
        N.FindBestAxisVectors(A1, A2);
        EXPECT_NEAR(A1.Size(), 1.f, 1e-5f);
        EXPECT_NEAR(A2.Size(), 1.f, 1e-5f);
        // The | operator is the dot product, so a result of 0 means perpendicular.
        EXPECT_NEAR(A1 | N, 0.f, 1e-5f);
        EXPECT_NEAR(A2 | N, 0.f, 1e-5f);
        EXPECT_NEAR(A1 | A2, 0.f, 1e-5f);
    }
    // |Z| strictly largest starts from X; a tie starts from Z.
    FVector A1, A2;
    FVector(0, 0, 1).FindBestAxisVectors(A1, A2);
    ExpectNear(A1, FVector(1, 0, 0), 1e-6f, "from X");
    // X and Z tie here. Taking Z and removing its part along the normal leaves (-0.5, 0, 0.5),
    // which normalises to the expected vector; starting from X would give the opposite sign.
    FVector(0.7071068f, 0, 0.7071068f).FindBestAxisVectors(A1, A2);
    ExpectNear(A1, FVector(-0.7071068f, 0, 0.7071068f), 1e-5f, "from Z");
}

TEST(MathVector, RotateAngleAxisAndMirror)
{
    ExpectNear(FVector(1, 0, 0).RotateAngleAxis(16384, FVector(0, 0, 1)), FVector(0, 1, 0), 1e-6f, "quarter turn");
    ExpectNear(FVector(0, 0, 5).RotateAngleAxis(12345, FVector(0, 0, 1)), FVector(0, 0, 5), 1e-6f, "along the axis");
    // The result is a unit vector: (2, -2, 0) is normalised to (0.7071, -0.7071, 0) and its Y is
    // then flipped. The original length of about 2.83 is lost.
    ExpectNear(FVector(2, -2, 0).MirrorByVector(FVector(0, 1, 0)), FVector(0.7071068f, 0.7071068f, 0), 1e-6f, "mirror");
}

TEST(MathRotator, ScalingTruncatesTowardZeroAndVectorFaces)
{
    // -7 * 0.5 is -3.5 and becomes -3, not -4, so scaling treats both signs alike.
    EXPECT_EQ(FRotator(100, -7, 7) * 0.5f, FRotator(50, -3, 3));
    EXPECT_EQ(FRotator(65535, 1, 2) + FRotator(1, 1, 1), FRotator(65536, 2, 3));    // sums are not wrapped to one turn
    ExpectNear(FRotator(0, 16384, 0).Vector(), FVector(0, 1, 0), 1e-6f, "yaw 90");
    ExpectNear(FRotator(16384, 0, 0).Vector(), FVector(0, 0, 1), 1e-6f, "pitch 90");
    // Pitch and yaw of 45 degrees give X and Y of cos 45 * cos 45 = 0.5 and Z of sin 45 = 0.7071.
    // Roll turns about the resulting direction and so cannot move it.
    ExpectNear(FRotator(8192, 8192, 5000).Vector(), FVector(0.5f, 0.5f, 0.7071068f), 1e-6f, "roll has no effect");
}

/*-----------------------------------------------------------------------------
    Coordinate systems and matrices.
-----------------------------------------------------------------------------*/

TEST(MathCoords, RotatingThenUndoingGivesTheUnitSystem)
{
    for (const FRotator& R : SampleRotators)
        ExpectNear((GMath.UnitCoords * R) / R, GMath.UnitCoords, 1e-5f, "* then /");
}

TEST(MathCoords, OrthoRotationRecoversTheRotator)
{
    for (const FRotator& R : SampleRotators)
    {
        // Dividing the unit system by a rotator yields axes turned by it, which OrthoRotation
        // reads back as angles. Angles are compared on the circle because a yaw of 65535 may
        // return as -1; two units of slack absorb rounding.
        const FRotator Back = (GMath.UnitCoords / R).OrthoRotation();
        EXPECT_LE(std::abs(AngleDiff(Back.Pitch, R.Pitch)), 2) << R.Pitch << " " << R.Yaw << " " << R.Roll;
        EXPECT_LE(std::abs(AngleDiff(Back.Yaw, R.Yaw)), 2) << R.Pitch << " " << R.Yaw << " " << R.Roll;
        EXPECT_LE(std::abs(AngleDiff(Back.Roll, R.Roll)), 2) << R.Pitch << " " << R.Yaw << " " << R.Roll;
    }
}

TEST(MathCoords, InverseUndoesAnOrthonormalSystem)
{
    const FVector Points[] = { FVector(0, 0, 0), FVector(10, -20, 30), FVector(-1.5f, 2.5f, 100) };
    for (const FRotator& R : SampleRotators)
    {
        // The origin is moved first and the axes are turned afterwards, so the inverse has to undo
        // both an offset and a rotation.
        const FCoords C = (GMath.UnitCoords / FVector(5, -6, 7)) / R;
        const FCoords Inv = C.Inverse();
        for (const FVector& P : Points)
            ExpectNear(P.TransformPointBy(C).TransformPointBy(Inv), P, 1e-3f, "inverse");
    }
    // A degenerate system counts its zero determinant as 1: finite, never NaN.
    const FCoords Flat(FVector(1, 2, 3), FVector(1, 0, 0), FVector(1, 0, 0), FVector(0, 0, 1));
    // The X and Y axes of this system are equal, which makes its determinant 0.
    const FCoords FlatInv = Flat.Inverse();
    EXPECT_TRUE(std::isfinite(FlatInv.XAxis.X) && std::isfinite(FlatInv.ZAxis.Z));
}

TEST(MathCoords, PivotInverseKeepsTheZeroDeterminantAndApplyPivotTransposes)
{
    const FCoords C = (GMath.UnitCoords / FVector(1, 2, 3)) / FRotator(1000, 2000, 3000);
    const FCoords P = C.PivotInverse();
    const FCoords I = C.Inverse();
    ExpectNear(P.XAxis, I.XAxis, 1e-6f, "same axes as Inverse");
    ExpectNear(P.ZAxis, I.ZAxis, 1e-6f, "same axes as Inverse");
    // Unlike Inverse, a degenerate system is divided by its zero determinant.
    const FCoords Flat(FVector(1, 2, 3), FVector(1, 0, 0), FVector(1, 0, 0), FVector(0, 0, 1));
    // The check accepts infinity as well as NaN, so it holds whether the term divided by zero is
    // itself zero or not.
    EXPECT_FALSE(std::isfinite(Flat.PivotInverse().ZAxis.Z));

    // With a unit pivot nothing but the transposition of the axes remains visible, so the result
    // can be compared directly with Transpose.
    const FCoords Pivoted = C.ApplyPivot(GMath.UnitCoords);
    const FCoords T = C.Transpose();
    ExpectNear(Pivoted.Origin, C.Origin, 1e-6f, "unit pivot keeps the origin");
    ExpectNear(Pivoted.XAxis, T.XAxis, 1e-6f, "unit pivot transposes");
    ExpectNear(Pivoted.YAxis, T.YAxis, 1e-6f, "unit pivot transposes");
}

TEST(MathCoords, MatrixTransformsLikeTheSystemAndConvertsBack)
{
    const FVector Points[] = { FVector(0, 0, 0), FVector(10, -20, 30) };
    for (const FRotator& R : SampleRotators)
    {
        const FCoords C = (GMath.UnitCoords / FVector(5, -6, 7)) / R;
        const FMatrix M = C.Matrix();
        for (const FVector& P : Points)
            ExpectNear(M.TransformFVector(P), P.TransformPointBy(C), 1e-4f, "Matrix()");
        // Converting back must restore the origin as well as the axes, so a matrix built from a
        // system loses nothing beyond rounding.
        ExpectNear(M.Coords(), C, 1e-4f, "Coords()");
    }
}

TEST(MathCoords, ToAxisAngleCases)
{
    struct FCase { const char* Name; FCoords C; FVector Axis; FLOAT Angle; };
    // The cosine of the angle is (trace - 1) / 2, so a trace just above 3 leaves the domain of the
    // arc cosine unless it is limited. With no rotation no axis is determined, and (0, 0, 1) is
    // the fixed answer. At half a turn the matrix is symmetric, so the differences of its
    // off-diagonal cells vanish and cannot supply the axis; two different axes are tried for that
    // reason.
    const FCase Cases[] = {
        { "quarter turn about Z", GMath.UnitCoords / FRotator(0, 16384, 0), FVector(0, 0, 1), (FLOAT)(PI / 2) },
        { "identity", GMath.UnitCoords, FVector(0, 0, 1), 0.f },
        // Rounding pushes the trace past 3: still angle 0, not NaN.
        { "trace past 3", FCoords(FVector(0, 0, 0), FVector(1.0000005f, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)),
          FVector(0, 0, 1), 0.f },
        { "half turn about Z", GMath.UnitCoords / FRotator(0, 32768, 0), FVector(0, 0, 1), (FLOAT)PI },
        { "half turn about X", GMath.UnitCoords / FRotator(0, 0, 32768), FVector(1, 0, 0), (FLOAT)PI },
    };
    for (const FCase& Case : Cases)
    {
        FVector Axis;
        FLOAT Angle;
        Case.C.ToAxisAngle(Axis, Angle);
        EXPECT_NEAR(Angle, Case.Angle, 1e-5f) << Case.Name;
        ExpectNear(Axis, Case.Axis, 1e-5f, Case.Name);
    }
}

TEST(MathMatrix, RotationMatrixRowsAreTheRotatorAxes)
{
    for (const FRotator& R : SampleRotators)
    {
        const FCoords C = GMath.UnitCoords / R;
        const FMatrix M = FRotationMatrix(R);
        // Fixes the layout: the axes lie in rows, not columns. A transposed matrix would be the
        // inverse rotation and would still pass a test of orthonormality alone.
        ExpectNear(FVector(M.M[0][0], M.M[0][1], M.M[0][2]), C.XAxis, 1e-6f, "row 0");
        ExpectNear(FVector(M.M[1][0], M.M[1][1], M.M[1][2]), C.YAxis, 1e-6f, "row 1");
        ExpectNear(FVector(M.M[2][0], M.M[2][1], M.M[2][2]), C.ZAxis, 1e-6f, "row 2");
        ExpectNear(M * FInverseRotationMatrix(R), FMatrix::Identity, 1e-5f, "inverse rotation");
        // The mesh-to-world system and the rotation matrix agree.
        ExpectNear((GMath.UnitCoords * R).Matrix(), M, 1e-5f, "coords * R");
    }
}

TEST(MathMatrix, ProductInverseAndAdjoint)
{
    const FMatrix M = FScaleMatrix(FVector(2, 3, 4)) * FRotationMatrix(FRotator(1000, 2000, 3000))
                    * FTranslationMatrix(FVector(10, 20, 30));
    // A * B applies A first.
    const FVector P(1, 1, 1);
    // The point (1, 1, 1) is scaled to (2, 3, 4), then rotated, then moved by (10, 20, 30).
    // Reversing the product would scale and rotate the translation too.
    ExpectNear(M.TransformFVector(P),
               FRotationMatrix(FRotator(1000, 2000, 3000)).TransformFVector(FVector(2, 3, 4)) + FVector(10, 20, 30),
               1e-4f, "order");
    ExpectNear(M * M.Inverse(), FMatrix::Identity, 1e-4f, "inverse");
    // The determinant is 2 * 3 * 4 = 24, since rotation and translation each contribute a factor
    // of 1.
    EXPECT_NEAR(M.Determinant(), 24.f, 1e-3f);
    const FMatrix Singular = FScaleMatrix(FVector(1, 0, 1));
    // A scale of 0 on Y has no inverse, and the identity is returned instead. Nothing in the
    // result tells a caller that the inversion failed.
    EXPECT_EQ(Singular.Inverse(), FMatrix::Identity);
    const FMatrix Rot = FRotationMatrix(FRotator(500, 600, 700));
    // The inverse of a rotation is its transpose and its determinant is 1, so its transposed
    // adjoint is the rotation itself.
    ExpectNear(Rot.TransposeAdjoint(), Rot, 1e-5f, "adjoint of a rotation");
}

/*-----------------------------------------------------------------------------
    FQuat32.
-----------------------------------------------------------------------------*/

TEST(MathQuat32, IdentityPacksToFieldsOf511)
{
    // The top two bits hold the index of the dropped component, here 3 for W, and three 10-bit
    // fields hold the others. Zero falls between two codes and is stored as the lower one, 511.
    const DWORD Expected = (3u << 30) | (511u << 20) | (511u << 10) | 511u;
    EXPECT_EQ(FQuat32(FQuat(0, 0, 0, 1)).D, Expected);
    EXPECT_EQ(FQuat32(FQuat(0, 0, 0, -1)).D, Expected);    // the dropped component is implied positive
    const FQuat Q = FQuat32(Expected).Quat();
    // Zero does not survive packing exactly: -0.0013810 is -0.7071068 / 512, one step below zero.
    // W is rebuilt from unit length as sqrt(1 - 3 * 0.0013810^2) = 0.9999971.
    EXPECT_NEAR(Q.X, -0.0013810f, 1e-6f);
    EXPECT_NEAR(Q.Y, -0.0013810f, 1e-6f);
    EXPECT_NEAR(Q.Z, -0.0013810f, 1e-6f);
    EXPECT_NEAR(Q.W, 0.9999971f, 1e-6f);
}

TEST(MathQuat32, DroppedComponentAndRoundTrip)
{
    struct FCase { FQuat Q; DWORD Dropped; };
    // The component of largest magnitude is dropped, so -0.9 counts like 0.9. Its sign is not
    // stored, and the sign of the whole quaternion may change in the round trip.
    const FCase Cases[] = {
        { FQuat(0.9f, 0.1f, 0.2f, 0.3f), 0 },
        { FQuat(-0.1f, -0.9f, 0.2f, 0.3f), 1 },
        { FQuat(0.1f, 0.2f, -0.9f, 0.3f), 2 },
        { FQuat(1.f, 0.f, 0.f, 1.f), 3 },          // X ties with W: nothing strictly largest, W goes
        { FQuat(0.5f, 0.5f, 0.5f, 0.5f), 3 },
        { FQuat(2.f, 0.f, 0.f, 0.f), 0 },          // normalised first
        { FQuat(0.f, 0.f, 0.f, 0.f), 2 },          // too small: (0, 0, 0.1, 0)
    };
    for (const FCase& C : Cases)
    {
        const FQuat32 Packed(C.Q);
        EXPECT_EQ(Packed.D >> 30, C.Dropped) << C.Q.X << " " << C.Q.Y << " " << C.Q.Z << " " << C.Q.W;
        // The zero quaternion has no normalised form to compare with, and the scale below would
        // divide by zero; only its dropped index is checked.
        if (C.Q.SizeSquared() < 0.00001f)
            continue;
        // Unpacked equals the normalised input up to sign and the 10-bit step.
        const FLOAT Scale = 1.f / std::sqrt(C.Q.SizeSquared());
        const FQuat N = C.Q * Scale;
        const FQuat U = Packed.Quat();
        // A quaternion and its negation are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_GT(std::fabs(N | U), 0.9999f) << C.Q.X << " " << C.Q.Y << " " << C.Q.Z << " " << C.Q.W;
    }
}

TEST(MathQuat32, AComponentAtTheCodeLimitDoesNotWrapToZero)
{
    // 1/sqrt(2) kept beside an equal dropped W lands on the top code, never past it.
    const FQuat32 Packed(FQuat(0.70710677f, 0.f, 0.f, 0.70710677f));
    // The first kept component sits in bits 20 to 29. A code of 1024 would lose its top bit,
    // become 0 and unpack near -0.7071, turning the rotation the other way.
    EXPECT_EQ((Packed.D >> 20) & 1023, 1023u);
    const FQuat U = Packed.Quat();
    // The top code unpacks about 0.0014 short of the input, so the tolerance has to be wider than
    // one step.
    EXPECT_NEAR(U.X, 0.7071f, 2e-3f);
    EXPECT_NEAR(U.W, 0.7071f, 2e-3f);
}

/*-----------------------------------------------------------------------------
    Bounding volumes.
-----------------------------------------------------------------------------*/

TEST(MathBox, PointsEmptyAndUnion)
{
    const FVector One(1, 2, 3);
    const FBox Single(&One, 1);
    EXPECT_TRUE(Single.IsValid);
    EXPECT_EQ(Single.Min, One);
    EXPECT_EQ(Single.Max, One);

    // A count of zero permits a null pointer and gives zeroed bounds; IsValid alone tells this
    // from a real box at the origin.
    const FBox None(nullptr, 0);
    EXPECT_FALSE(None.IsValid);
    EXPECT_EQ(None.Min, FVector(0, 0, 0));

    const FVector Pts[] = { FVector(1, -2, 3), FVector(-1, 5, 0), FVector(0, 0, 9) };
    const FBox Three(Pts, 3);
    EXPECT_EQ(Three.Min, FVector(-1, -2, 0));
    EXPECT_EQ(Three.Max, FVector(1, 5, 9));

    FBox Union = Single;
    Union += Three;
    EXPECT_EQ(Union.Min, FVector(-1, -2, 0));
    EXPECT_EQ(Union.Max, FVector(1, 5, 9));
    // Either box invalid: the result is a copy of the right one.
    FBox Left = Three;
    // Adding an invalid box therefore discards bounds already gathered.
    Left += FBox(0);
    EXPECT_FALSE(Left.IsValid);
}

TEST(MathBox, TransformByMatrixBoundsTheCorners)
{
    const FBox Box(FVector(-1, -1, -1), FVector(1, 1, 1));
    // Turned by 45 degrees, the corners reach sqrt(2) along X and Y while Z is unchanged, and the
    // shift moves X to 10 - 1.414 and 10 + 1.414. The result is an axis-aligned box around the
    // turned one, so it is larger than the original.
    const FBox Moved = Box.TransformBy(FRotationMatrix(FRotator(0, 8192, 0)) * FTranslationMatrix(FVector(10, 0, 0)));
    ExpectNear(Moved.Min, FVector(10 - 1.4142135f, -1.4142135f, -1), 1e-4f, "min");
    ExpectNear(Moved.Max, FVector(10 + 1.4142135f, 1.4142135f, 1), 1e-4f, "max");
}

TEST(MathSphere, CentreOfTheBoxAndRadiusWithSlack)
{
    const FVector Pts[] = { FVector(0, 0, 0), FVector(2, 0, 0), FVector(1, 0.5f, 0) };
    const FSphere S(Pts, 3);
    ExpectNear(S, FVector(1, 0.25f, 0), 1e-6f, "centre");
    // The farthest points are 1 away in X and 0.25 in Y from the centre, so the radius is
    // sqrt(1.0625) = 1.0308, enlarged by a factor of 1.001.
    EXPECT_NEAR(S.W, std::sqrt(1.f + 0.0625f) * 1.001f, 1e-5f);
    const FSphere Empty(nullptr, 0);
    // The cast compares all four components as a plane, so the radius is covered along with the
    // centre.
    EXPECT_EQ(static_cast<const FPlane&>(Empty), FPlane(0, 0, 0, 0));
}

/*-----------------------------------------------------------------------------
    Swept box and ray-triangle tests.
-----------------------------------------------------------------------------*/

TEST(MathLineBox, SweptBoxCases)
{
    const FBox Box(FVector(-1, -1, -1), FVector(1, 1, 1));
    struct FCase
    {
        const char* Name;
        FVector Start, End, Extent;
        UBOOL bHit;
        FLOAT Time;
        FVector Normal;
    };
    const FVector Zero(0, 0, 0);
    // Time is a fraction of the path from Start to End: from -3 to 3 the face at -1 is met after 2
    // / 6. An extent of 1 moves that face to -2, met after 1 / 6. The latest face crossed decides:
    // in the last case X is entered at 1/3 and Y at 0.8, where x is already 1.8, outside the box.
    // A start inside gives time 0 and a fixed upward normal.
    const FCase Cases[] = {
        { "start inside", FVector(0, 0, 0), FVector(5, 0, 0), Zero, 1, 0.f, FVector(0, 0, 1) },
        { "start inside widened box", FVector(-1.5f, 0, 0), FVector(-5, 0, 0), FVector(1, 1, 1), 1, 0.f, FVector(0, 0, 1) },
        { "enter -X face", FVector(-3, 0, 0), FVector(3, 0, 0), Zero, 1, 1.f / 3, FVector(-1, 0, 0) },
        { "enter +X face", FVector(3, 0, 0), FVector(-3, 0, 0), Zero, 1, 1.f / 3, FVector(1, 0, 0) },
        { "extent widens", FVector(-3, 0, 0), FVector(3, 0, 0), FVector(1, 1, 1), 1, 1.f / 6, FVector(-1, 0, 0) },
        { "moving away", FVector(-3, 0, 0), FVector(-5, 0, 0), Zero, 0, 0.f, Zero },
        { "too short", FVector(-3, 0, 0), FVector(-2, 0, 0), Zero, 0, 0.f, Zero },
        { "beside, parallel", FVector(-3, 5, 0), FVector(3, 5, 0), Zero, 0, 0.f, Zero },
        { "Z wins a tie with Y", FVector(0, -3, -3), FVector(0, 3, 3), Zero, 1, 1.f / 3, FVector(0, 0, -1) },
        { "X needs strictly later", FVector(-3, -3, 0), FVector(3, 3, 0), Zero, 1, 1.f / 3, FVector(0, -1, 0) },
        { "entry point outside the box", FVector(-3, -3, 0), FVector(3, -0.5f, 0), Zero, 0, 0.f, Zero },
    };
    for (const FCase& C : Cases)
    {
        FVector HitLocation(9, 9, 9), HitNormal(9, 9, 9);
        FLOAT HitTime = 9.f;
        const UBOOL bHit = FLineExtentBoxIntersection(Box, C.Start, C.End, C.Extent, HitLocation, HitNormal, HitTime);
        EXPECT_EQ(bHit, C.bHit) << C.Name;
        // On a miss the output values are left unchecked, so nothing here promises what they hold.
        if (!bHit || !C.bHit)
            continue;
        EXPECT_NEAR(HitTime, C.Time, 1e-6f) << C.Name;
        EXPECT_EQ(HitNormal, C.Normal) << C.Name;
        // The location is a point on the path, that is the centre of the moving box and not its
        // contact with the surface.
        ExpectNear(HitLocation, C.Start + (C.End - C.Start) * C.Time, 1e-5f, C.Name);
    }
}

TEST(MathLineTriangle, RayTriangleCases)
{
    struct FCase
    {
        const char* Name;
        FVector O, D, A, B, C, N;
        UBOOL bHit;
        FLOAT T, Alpha, Beta;
    };
    const FVector A(0, 0, 0), B(1, 0, 0), C(0, 1, 0), Up(0, 0, 1), Down(0, 0, -1);
    // Alpha weighs B - A and Beta weighs C - A, and a hit needs both non-negative with a sum of at
    // most 1; 0.8 + 0.8 fails. With a direction of half length the plane one unit away is met at T
    // = 2, so a caller testing a segment must limit T itself. In the second-axis case the ray runs
    // along the normal and still hits, so triangles are not one-sided.
    const FCase Cases[] = {
        { "inside", FVector(0.25f, 0.25f, 1), Down, A, B, C, Up, 1, 1.f, 0.25f, 0.25f },
        { "no upper bound on t", FVector(0.25f, 0.25f, 1), FVector(0, 0, -0.5f), A, B, C, Up, 1, 2.f, 0.25f, 0.25f },
        { "outside the far edge", FVector(0.8f, 0.8f, 1), Down, A, B, C, Up, 0, 0, 0, 0 },
        { "beta negative", FVector(0.5f, -0.2f, 1), Down, A, B, C, Up, 0, 0, 0, 0 },
        { "parallel", FVector(0.25f, 0.25f, 1), FVector(1, 0, 0), A, B, C, Up, 0, 0, 0, 0 },
        { "behind the origin", FVector(0.25f, 0.25f, -1), Down, A, B, C, Up, 0, 0, 0, 0 },
        // B - A has no extent on the first axis: the other branch.
        { "first edge along the second axis", FVector(0.25f, 0.25f, 1), Down, A, FVector(0, 1, 0), FVector(1, 0, 0), Down,
          1, 1.f, 0.25f, 0.25f },
        // X-dominant normal projects on (Y, Z).
        { "projected on Y and Z", FVector(1, 0.2f, 0.3f), FVector(-1, 0, 0), A, FVector(0, 1, 0), FVector(0, 0, 1),
          FVector(1, 0, 0), 1, 1.f, 0.2f, 0.3f },
    };
    for (const FCase& Case : Cases)
    {
        FLOAT T = -9, Alpha = -9, Beta = -9;
        const UBOOL bHit = FLineTriangleIntersection(Case.O, Case.D, Case.A, Case.B, Case.C, Case.N, T, Alpha, Beta);
        EXPECT_EQ(bHit, Case.bHit) << Case.Name;
        if (!Case.bHit)
            continue;
        EXPECT_NEAR(T, Case.T, 1e-6f) << Case.Name;
        EXPECT_NEAR(Alpha, Case.Alpha, 1e-6f) << Case.Name;
        EXPECT_NEAR(Beta, Case.Beta, 1e-6f) << Case.Name;
    }
}

/*-----------------------------------------------------------------------------
    Curves.
-----------------------------------------------------------------------------*/

TEST(MathInterpCurve, LinearInsideZeroOutsideAndForOnePoint)
{
    FInterpCurveInit Curve;
    Curve.Points.AddItem(FInterpCurvePoint(0, 0));
    EXPECT_EQ(Curve.Eval(0), 0.f);                 // one point: 0 everywhere
    // A non-zero output shows that the single point is ignored and that the 0 above was not simply
    // its value.
    Curve.Points(0).OutVal = 7;
    EXPECT_EQ(Curve.Eval(0), 0.f);
    Curve.Points(0).OutVal = 0;
    Curve.Points.AddItem(FInterpCurvePoint(10, 100));
    Curve.Points.AddItem(FInterpCurvePoint(20, 0));
    struct FCase { FLOAT In, Out; };
    const FCase Cases[] = { { -1, 0 }, { 0, 0 }, { 5, 50 }, { 10, 100 }, { 15, 50 }, { 20, 0 }, { 20.5f, 0 } };
    for (const FCase& C : Cases)
        EXPECT_NEAR(Curve.Eval(C.In), C.Out, 1e-4f) << C.In;
}

TEST(MathLinearCurve, OnePointGivesItsYEverywhere)
{
    FLinearCurve Curve;
    Curve.vAddPoint(FVector2D(2, 7));
    EXPECT_EQ(Curve.fGetValue(2), 7.f);
    EXPECT_EQ(Curve.fGetValue(0), 7.f);
    EXPECT_EQ(Curve.fGetValue(5), 7.f);
    // One point defines no slope, so extrapolating gives the same constant.
    Curve.m_bExtrapole = 1;
    EXPECT_EQ(Curve.fGetValue(5), 7.f);
    Curve.vClear();
    EXPECT_EQ(Curve.fGetValue(5), 0.f);            // no points: nothing to read
}

TEST(MathLinearCurve, SortsClampsExtrapolatesAndMergesDuplicates)
{
    FLinearCurve Curve;
    // Points are added out of order on purpose; the values below come out right only if the curve
    // sorts them by x.
    Curve.vAddPoint(FVector2D(20, 40));
    Curve.vAddPoint(FVector2D(0, 0));
    Curve.vAddPoint(FVector2D(10, 10));
    struct FCase { UBOOL bExtrapole; FLOAT X, Y; };
    // The segments have slopes 1 and 3. Without extrapolation the ends are held, so x = 30 gives
    // 40; with it the last slope continues to 40 + 3 * 10 = 70, and the first gives -10 at x =
    // -10.
    const FCase Cases[] = {
        { 0, -10, 0 }, { 0, 0, 0 }, { 0, 5, 5 }, { 0, 10, 10 }, { 0, 15, 25 }, { 0, 20, 40 }, { 0, 30, 40 },
        { 1, -10, -10 }, { 1, 30, 70 }, { 1, 15, 25 },
    };
    for (const FCase& C : Cases)
    {
        Curve.m_bExtrapole = C.bExtrapole;
        EXPECT_NEAR(Curve.fGetValue(C.X), C.Y, 1e-4f) << C.X << " extrapolating " << C.bExtrapole;
    }
    // Within the tolerance of x = 10: replaces that point's y and recomputes.
    Curve.m_bExtrapole = 0;
    Curve.vAddPoint(FVector2D(10.005f, 20));
    // The count stays at 3 because the new point merged with an old one. The value at 5 moves from
    // 5 to 10, which shows that the segment before the changed point was recomputed too.
    EXPECT_EQ(Curve.m_aPoints.Num(), 3);
    EXPECT_NEAR(Curve.fGetValue(10), 20.f, 1e-4f);
    EXPECT_NEAR(Curve.fGetValue(5), 10.f, 1e-4f);
}

/*-----------------------------------------------------------------------------
    Colours and stored forms.
-----------------------------------------------------------------------------*/

TEST(MathColor, PackedWordAndPlaneConversions)
{
    // The packed word runs alpha, red, green, blue from the high byte down, while the constructor
    // takes red, green, blue, alpha.
    const FColor C(0x80FF4020u);
    EXPECT_EQ(C, FColor(0xFF, 0x40, 0x20, 0x80));
    // 0.5 * 255 = 127.5 is cut to 127, and values outside 0 to 1 are clamped to 0 and 255 instead
    // of wrapping in a byte.
    EXPECT_EQ(FColor(FPlane(1.f, 0.5f, -1.f, 2.f)), FColor(255, 127, 0, 255));
    const FPlane P = FColor(255, 0, 51, 255).Plane();
    EXPECT_EQ(P.X, 1.f);
    EXPECT_EQ(P.Y, 0.f);
    EXPECT_NEAR(P.Z, 0.2f, 1e-7f);
}

TEST(MathArchive, StoredFormsAreFixedWidthLittleEndian)
{
    FVectorArchive Saver(false);
    FVector V(1.f, -2.f, 0.f);
    // The four bytes of the roll all differ, so a wrong byte order cannot go unnoticed.
    FRotator R(1, -1, 0x12345678);
    FBox Box(FVector(1, 2, 3), FVector(4, 5, 6));
    FColor Color(1, 2, 3, 4);
    FQuat32 Q(0xA1B2C3D4u);
    FMatrix M = FTranslationMatrix(FVector(7, 8, 9));
    Saver << V << R << Box << Color << Q << M;
    // ASSERT stops the test here, since the checks below read at fixed offsets. The items start at
    // 0, 12, 24, 49, 53 and 57, and the total is 121 bytes; the box takes 25 because its flag is a
    // single byte.
    ASSERT_EQ(Saver.Bytes.size(), 12u + 12u + 25u + 4u + 4u + 64u);

    const BYTE OneLE[] = { 0x00, 0x00, 0x80, 0x3F };
    EXPECT_EQ(0, memcmp(Saver.Bytes.data(), OneLE, 4));
    const BYTE RollLE[] = { 0x78, 0x56, 0x34, 0x12 };
    EXPECT_EQ(0, memcmp(Saver.Bytes.data() + 12 + 8, RollLE, 4));
    EXPECT_EQ(Saver.Bytes[24 + 24], 1);           // IsValid byte ends the box
    const BYTE ColorBytes[] = { 1, 2, 3, 4 };
    // The colour is stored as red, green, blue, alpha. Its packed word in little-endian order
    // would read 3, 2, 1, 4 instead.
    EXPECT_EQ(0, memcmp(Saver.Bytes.data() + 49, ColorBytes, 4));
    const BYTE QuatLE[] = { 0xD4, 0xC3, 0xB2, 0xA1 };
    EXPECT_EQ(0, memcmp(Saver.Bytes.data() + 53, QuatLE, 4));

    FVectorArchive Loader(true);
    Loader.Bytes = Saver.Bytes;
    FVector V2; FRotator R2; FBox Box2; FColor Color2; FQuat32 Q2; FMatrix M2;
    // The stream carries no type or name marks that could realign it, so reading has to follow the
    // order of writing exactly.
    Loader << V2 << R2 << Box2 << Color2 << Q2 << M2;
    EXPECT_FALSE(Loader.ArIsError);
    EXPECT_EQ(V2, V);
    EXPECT_EQ(R2, R);
    EXPECT_EQ(Box2.Min, Box.Min);
    EXPECT_EQ(Box2.Max, Box.Max);
    EXPECT_EQ(Box2.IsValid, 1);
    EXPECT_EQ(Color2, Color);
    EXPECT_EQ(Q2, Q);
    EXPECT_EQ(M2, M);
}
