/*=============================================================================
    ScriptVectorNatives.cpp: script maths on vectors, rotators, quaternions
    and curves, and the casts between vectors, rotators, bools and strings.

    Rotation axes come from the Core's coordinate systems (GMath.UnitCoords
    / R: forward, right and up; GMath.UnitCoords * R: their transpose), whose
    sines and cosines are the 16-bit-angle table. Rotator arithmetic wraps
    in 32 bits; rotator products truncate toward zero and saturate.
=============================================================================*/
#include "CorePrivate.h"
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Most compares here answer through this with all bits set, but EqualEqual_VectorVector and
// ClockwiseFrom_IntInt write 1, so results must be tested for non-zero rather than against one
// value.
inline DWORD ScriptBool(bool bValue)
{
    return bValue ? 0xFFFFFFFF : 0;
}
// The sum is made in unsigned words because signed overflow is undefined in C++: MAXINT + 1 must
// come out as the lowest INT.
inline INT WrapAdd(INT A, INT B)      { return (INT)((DWORD)A + (DWORD)B); }
inline INT WrapSubtract(INT A, INT B) { return (INT)((DWORD)A - (DWORD)B); }

// Each angle goes through FLOAT, which holds 24 significant bits, so angles beyond 16777216 lose
// low bits before the product. Half of 101 is 50 and half of -101 is -50. Division comes here as a
// product with 1.f / B.
inline FRotator ScaleRotator(const FRotator& R, FLOAT Scale)
{
    return FRotator(appTrunc((FLOAT)R.Pitch * Scale), appTrunc((FLOAT)R.Yaw * Scale), appTrunc((FLOAT)R.Roll * Scale));
}
// The sum is not brought back into one turn: 40000 + 40000 stays 80000 until the script's
// Normalize makes it 14464.
inline FRotator AddRotators(const FRotator& A, const FRotator& B)
{
    return FRotator(WrapAdd(A.Pitch, B.Pitch), WrapAdd(A.Yaw, B.Yaw), WrapAdd(A.Roll, B.Roll));
}
inline FRotator SubtractRotators(const FRotator& A, const FRotator& B)
{
    return FRotator(WrapSubtract(A.Pitch, B.Pitch), WrapSubtract(A.Yaw, B.Yaw), WrapSubtract(A.Roll, B.Roll));
}
// The order of the operands sets the sign: the X axis crossed with the Y axis gives +Z, swapped it
// gives -Z.
inline FVector Cross(const FVector& A, const FVector& B)
{
    return FVector(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X);
}
inline FLOAT Dot(const FVector& A, const FVector& B)
{
    return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
}
inline FVector Scale(const FVector& A, FLOAT S)
{
    return FVector(A.X * S, A.Y * S, A.Z * S);
}
// The components of A measured along each axis. Given the axes of a rotation, this takes A into
// the rotated frame (the << operator); given their transpose, it takes A back out (>>), so the two
// operators undo each other up to rounding.
inline FVector Along(const FVector& A, const FCoords& Axes)
{
    return FVector(Dot(A, Axes.XAxis), Dot(A, Axes.YAxis), Dot(A, Axes.ZAxis));
}
// The axes are expected to be perpendicular and of unit length, as the angles are read straight
// from their components. The origin plays no part and is zero.
inline FRotator RotatorOfAxes(const FVector& X, const FVector& Y, const FVector& Z)
{
    return FCoords(FVector(0.f, 0.f, 0.f), X, Y, Z).OrthoRotation();
}
// Brings an angle into -32768..32767. The mask also folds negative angles into one turn first: -1
// becomes 65535 and then -1 again, 40000 becomes -25536, and 32768, exactly half a turn, becomes
// -32768.
INT NormalizeAngle(INT Angle)
{
    Angle &= 0xFFFF;
    return Angle > 32767 ? Angle - 65536 : Angle;
}

// The quaternion of no rotation, with W last. QuatFindBetween and QuatSlerp fall back to it when
// their input leaves nothing to divide by.
const FQuat Identity(0.f, 0.f, 0.f, 1.f);

// Turns a rotation's axes into a unit quaternion; the axes must be perpendicular and of unit
// length. Each branch takes one component from a square root and the other three from sums or
// differences of mirrored elements divided by it. RotatorOfQuat uses the same sign convention, so
// the two must be changed together.
FQuat QuatOfAxes(const FCoords& C)
{
    const FVector& X = C.XAxis;
    const FVector& Y = C.YAxis;
    const FVector& Z = C.ZAxis;
    // For true rotation axes this is four times W squared. S is then twice W and K is 1 / (4W):
    // unrotated axes give Trace 4, S 2 and K 0.25, hence (0, 0, 0, 1).
    const FLOAT Trace = 1.f + X.X + Y.Y + Z.Z;
    if (Trace > 0.f)
    {
        const FLOAT S = (FLOAT)std::sqrt((double)Trace);
        const FLOAT K = 0.5f / S;
        return FQuat(K * (Z.Y - Y.Z), K * (X.Z - Z.X), K * (Y.X - X.Y), 0.5f * S);
    }
    // Here W is zero or lost in rounding and cannot be the divisor, so the largest diagonal
    // element picks the component to start from, which keeps its root well above zero. Half a turn
    // about Z has the diagonal -1, -1, 1: the last case runs with S 2 and gives (0, 0, 1, 0).
    if (X.X > Y.Y && X.X > Z.Z)
    {
        const FLOAT S = (FLOAT)std::sqrt((double)(1.f + X.X - Y.Y - Z.Z));
        const FLOAT K = 0.5f / S;
        return FQuat(0.5f * S, K * (X.Y + Y.X), K * (X.Z + Z.X), K * (Z.Y - Y.Z));
    }
    if (Y.Y > Z.Z)
    {
        const FLOAT S = (FLOAT)std::sqrt((double)(1.f + Y.Y - X.X - Z.Z));
        const FLOAT K = 0.5f / S;
        return FQuat(K * (X.Y + Y.X), 0.5f * S, K * (Y.Z + Z.Y), K * (X.Z - Z.X));
    }
    const FLOAT S = (FLOAT)std::sqrt((double)(1.f + Z.Z - X.X - Y.Y));
    const FLOAT K = 0.5f / S;
    return FQuat(K * (X.Z + Z.X), K * (Y.Z + Z.Y), 0.5f * S, K * (Y.X - X.Y));
}

// Expands Q into the three axes QuatOfAxes would read it from, then takes their angles. Q must be
// of unit length: the diagonals are written as 1 minus two squares, which holds only then.
FRotator RotatorOfQuat(const FQuat& Q)
{
    const FLOAT X2 = 2.f * Q.X, Y2 = 2.f * Q.Y, Z2 = 2.f * Q.Z;
    // The sign of each W term matters: YAxis.X less XAxis.Y must come to 4WZ, which is what
    // QuatOfAxes divides to get Z back.
    const FVector XAxis(1.f - (Q.Y * Y2 + Q.Z * Z2), Q.X * Y2 - Q.W * Z2, Q.X * Z2 + Q.W * Y2);
    const FVector YAxis(Q.X * Y2 + Q.W * Z2, 1.f - (Q.X * X2 + Q.Z * Z2), Q.Y * Z2 - Q.W * X2);
    const FVector ZAxis(Q.X * Z2 - Q.W * Y2, Q.Y * Z2 + Q.W * X2, 1.f - (Q.X * X2 + Q.Y * Y2));
    return RotatorOfAxes(XAxis, YAxis, ZAxis);
}

// The rotation that turns A toward B about their common perpendicular. Both must be of unit
// length, because the length of the cross product is taken as the sine of the angle between them.
FQuat QuatFindBetween(const FVector& A, const FVector& B)
{
    const FVector C = Cross(A, B);
    const double M = std::sqrt((double)C.X * C.X + (double)C.Y * C.Y + (double)C.Z * C.Z);
    // A cross product this short gives no usable axis, and 1 / M below would grow without bound.
    if (M < 0.0001)
        return Identity;
    double Angle = std::asin(M);
    // asin answers at most a quarter turn, so a negative dot product marks the wider angle. At 120
    // degrees M is 0.866 and asin gives 60; the dot product is -0.5, and 180 - 60 restores 120.
    if (Dot(A, B) < 0.f)
        Angle = PI - Angle;
    // A quaternion holds half the angle: its sine scales the unit axis and its cosine becomes W.
    const FLOAT S = (FLOAT)std::sin(Angle / 2.0);
    const FLOAT InvM = (FLOAT)(1.0 / M);
    return FQuat(C.X * InvM * S, C.Y * InvM * S, C.Z * InvM * S, (FLOAT)std::cos(Angle / 2.0));
}

// Blends from A to B by T and returns a unit quaternion. T is not limited to 0..1; outside it the
// weights extrapolate.
FQuat QuatSlerp(const FQuat& A, const FQuat& B, FLOAT T)
{
    const FLOAT RawCos = A.Y * B.Y + A.X * B.X + A.Z * B.Z + A.W * B.W;
    // A quaternion and its negation stand for the same rotation. The weights are worked out for
    // the smaller angle, and a negative cosine flips the weight of B below, so the blend takes the
    // shorter way round.
    const FLOAT Cos = RawCos < 0.f ? -RawCos : RawCos;
    FLOAT Scale0, Scale1;
    // For close quaternions plain linear weights do, and they avoid dividing by a sine that goes
    // to zero with the angle. The price is a blend shorter than 1, mended by the scaling at the
    // end: with Cos 0.6 and T 0.5 its length is about 0.894.
    if (Cos >= 0.55f)
    {
        Scale0 = 1.f - T;
        Scale1 = T;
    }
    else
    {
        // Cos is below 0.55 here, so Omega lies well away from zero and the division is sound.
        // With Cos 0 and T 0.5 both weights are sin 45 / sin 90, about 0.707.
        const double Omega = std::acos((double)Cos);
        const double InvSin = 1.0 / std::sin(Omega);
        Scale0 = (FLOAT)(std::sin((1.0 - T) * Omega) * InvSin);
        Scale1 = (FLOAT)(std::sin(T * Omega) * InvSin);
    }
    if (RawCos < 0.f)
        Scale1 = -Scale1;
    const FQuat R(Scale0 * A.X + Scale1 * B.X, Scale0 * A.Y + Scale1 * B.Y, Scale0 * A.Z + Scale1 * B.Z,
                  Scale0 * A.W + Scale1 * B.W);
    const FLOAT SquareSum = R.X * R.X + R.Y * R.Y + R.Z * R.Z + R.W * R.W;
    // Inputs of nearly zero length leave nothing to scale up to unit length.
    if (SquareSum < 0.00001f)
        return Identity;
    return R * (FLOAT)(1.0 / std::sqrt((double)SquareSum));
}

// The component after the next comma, from Text on; nullptr when there is none.
const char* NextComponent(const char* Text)
{
    // A null Text is passed through as null, so calls can be chained.
    const char* const Comma = Text ? std::strchr(Text, ',') : nullptr;
    return Comma ? Comma + 1 : nullptr;
}
} // namespace

// Defines a native with two operands, which Expr sees under the names A and B. They are read in
// the order the code holds them, so TypeA and TypeB must follow the script's parameter order:
// Multiply_FloatVector reads the FLOAT first and swaps them only in Expr.
#define SCRIPT_BINARY(Name, TypeA, TypeB, TypeR, Expr)                  \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_STRUCT(TypeA, A)                                          \
        P_GET_STRUCT(TypeB, B)                                          \
        P_FINISH;                                                       \
        if (Result)                                                     \
            *(TypeR*)Result = (Expr);                                   \
    }
// The same for one operand. As it ends with P_FINISH, it fits functions and operators but not
// casts.
#define SCRIPT_UNARY(Name, TypeA, TypeR, Expr)                          \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_STRUCT(TypeA, A)                                          \
        P_FINISH;                                                       \
        if (Result)                                                     \
            *(TypeR*)Result = (Expr);                                   \
    }
// The compound assignments: A is a pointer to the script's variable, B a value. Expr is worked out
// in full before *A is written, so it may read any component of the old value, and the assignment
// happens even when no Result is wanted.
#define SCRIPT_ASSIGN(Name, TypeA, TypeB, Expr)                         \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_REF(TypeA, A)                                             \
        P_GET_STRUCT(TypeB, B)                                          \
        P_FINISH;                                                       \
        *A = (Expr);                                                    \
        if (Result)                                                     \
            *(TypeA*)Result = *A;                                       \
    }
// Casts: one operand, no end of parameters.
#define SCRIPT_CAST(Name, TypeA, TypeR, Expr)                           \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_GET_STRUCT(TypeA, A)                                          \
        if (Result)                                                     \
            *(TypeR*)Result = (Expr);                                   \
    }

/*-----------------------------------------------------------------------------
    Vectors.
-----------------------------------------------------------------------------*/

SCRIPT_UNARY(Subtract_PreVector, FVector, FVector, FVector(-A.X, -A.Y, -A.Z))
SCRIPT_BINARY(Multiply_VectorFloat, FVector, FLOAT, FVector, Scale(A, B))
SCRIPT_BINARY(Multiply_FloatVector, FLOAT, FVector, FVector, Scale(B, A))
SCRIPT_BINARY(Multiply_VectorVector, FVector, FVector, FVector, FVector(A.X * B.X, A.Y * B.Y, A.Z * B.Z))
SCRIPT_BINARY(Divide_VectorFloat, FVector, FLOAT, FVector, Scale(A, 1.f / B))
SCRIPT_BINARY(Add_VectorVector, FVector, FVector, FVector, FVector(A.X + B.X, A.Y + B.Y, A.Z + B.Z))
SCRIPT_BINARY(Subtract_VectorVector, FVector, FVector, FVector, FVector(A.X - B.X, A.Y - B.Y, A.Z - B.Z))
SCRIPT_BINARY(LessLess_VectorRotator, FVector, FRotator, FVector, Along(A, GMath.UnitCoords / B))
SCRIPT_BINARY(GreaterGreater_VectorRotator, FVector, FRotator, FVector, Along(A, GMath.UnitCoords * B))
SCRIPT_BINARY(EqualEqual_VectorVector, FVector, FVector, DWORD, (A.X == B.X && A.Y == B.Y && A.Z == B.Z) ? 1u : 0u)
SCRIPT_BINARY(NotEqual_VectorVector, FVector, FVector, DWORD, ScriptBool(A.X != B.X || A.Y != B.Y || A.Z != B.Z))
SCRIPT_BINARY(Dot_VectorVector, FVector, FVector, FLOAT, Dot(A, B))
SCRIPT_BINARY(Cross_VectorVector, FVector, FVector, FVector, Cross(A, B))
SCRIPT_ASSIGN(MultiplyEqual_VectorFloat, FVector, FLOAT, Scale(*A, B))
SCRIPT_ASSIGN(MultiplyEqual_VectorVector, FVector, FVector, FVector(A->X * B.X, A->Y * B.Y, A->Z * B.Z))
SCRIPT_ASSIGN(DivideEqual_VectorFloat, FVector, FLOAT, Scale(*A, 1.f / B))
SCRIPT_ASSIGN(AddEqual_VectorVector, FVector, FVector, FVector(A->X + B.X, A->Y + B.Y, A->Z + B.Z))
SCRIPT_ASSIGN(SubtractEqual_VectorVector, FVector, FVector, FVector(A->X - B.X, A->Y - B.Y, A->Z - B.Z))
SCRIPT_UNARY(VSize, FVector, FLOAT, (FLOAT)std::sqrt((double)Dot(A, A)))
SCRIPT_UNARY(Normal, FVector, FVector, A.SafeNormal())
SCRIPT_BINARY(MirrorVectorByNormal, FVector, FVector, FVector,
              FVector(A.X, A.Y, A.Z) - Scale(Scale(B.SafeNormal(), 2.f), Dot(B.SafeNormal(), A)))

void UObject::execInvert(FFrame& Stack, void* const Result)
{
    // The three vectors are input and output at once, and nothing goes to Result.
    P_GET_REF(FVector, X)
    P_GET_REF(FVector, Y)
    P_GET_REF(FVector, Z)
    P_FINISH;
    // The inverse is completed in a local before any vector is written; storing X earlier would
    // spoil the input for Y and Z.
    const FCoords Inverse = FCoords(FVector(0.f, 0.f, 0.f), *X, *Y, *Z).Inverse();
    *X = Inverse.XAxis;
    *Y = Inverse.YAxis;
    *Z = Inverse.ZAxis;
}

// A random direction of unit length. The numbers are drawn even when no Result is wanted, so the
// random sequence moves on either way.
void UObject::execVRand(FFrame& Stack, void* const Result)
{
    P_FINISH;
    FVector V;
    // Points are drawn from the cube -1..1 and thrown away until one falls inside the unit sphere.
    // Scaling every cube point to unit length would favour the directions of the corners. About 52
    // in 100 points are kept, so two rounds are typical.
    do
    {
        V.X = 2.f * appFrand() - 1.f;
        V.Y = 2.f * appFrand() - 1.f;
        V.Z = 2.f * appFrand() - 1.f;
    } while (Dot(V, V) > 1.f);
    if (Result)
        *(FVector*)Result = V.UnsafeNormal();
}

// The axes of a rotation into three out vectors.
static void WriteAxes(FFrame& Stack, UBOOL bUnrotate)
{
    // Reads the operands on behalf of both natives below, which must therefore not read from Stack
    // themselves.
    P_GET_STRUCT(FRotator, R)
    P_GET_REF(FVector, X)
    P_GET_REF(FVector, Y)
    P_GET_REF(FVector, Z)
    P_FINISH;
    // The second form is the transpose of the first, and for a rotation that is its inverse, so
    // the two natives give axes that undo each other.
    const FCoords Axes = bUnrotate ? GMath.UnitCoords * R : GMath.UnitCoords / R;
    *X = Axes.XAxis;
    *Y = Axes.YAxis;
    *Z = Axes.ZAxis;
}

void UObject::execGetAxes(FFrame& Stack, void* const Result)
{
    WriteAxes(Stack, 0);
}

void UObject::execGetUnAxes(FFrame& Stack, void* const Result)
{
    WriteAxes(Stack, 1);
}

void UObject::execOrthoRotation(FFrame& Stack, void* const Result)
{
    // Each axis is an operand by value, so the script's vectors stay as they are, unlike in
    // execInvert.
    P_GET_STRUCT(FVector, X)
    P_GET_STRUCT(FVector, Y)
    P_GET_STRUCT(FVector, Z)
    P_FINISH;
    if (Result)
        *(FRotator*)Result = RotatorOfAxes(X, Y, Z);
}

/*-----------------------------------------------------------------------------
    Rotators.
-----------------------------------------------------------------------------*/

SCRIPT_BINARY(EqualEqual_RotatorRotator, FRotator, FRotator, DWORD, ScriptBool(A == B))
SCRIPT_BINARY(NotEqual_RotatorRotator, FRotator, FRotator, DWORD, ScriptBool(A != B))
SCRIPT_BINARY(Multiply_RotatorFloat, FRotator, FLOAT, FRotator, ScaleRotator(A, B))
SCRIPT_BINARY(Multiply_FloatRotator, FLOAT, FRotator, FRotator, ScaleRotator(B, A))
SCRIPT_BINARY(Divide_RotatorFloat, FRotator, FLOAT, FRotator, ScaleRotator(A, 1.f / B))
SCRIPT_ASSIGN(MultiplyEqual_RotatorFloat, FRotator, FLOAT, ScaleRotator(*A, B))
SCRIPT_ASSIGN(DivideEqual_RotatorFloat, FRotator, FLOAT, ScaleRotator(*A, 1.f / B))
SCRIPT_BINARY(Add_RotatorRotator, FRotator, FRotator, FRotator, AddRotators(A, B))
SCRIPT_BINARY(Subtract_RotatorRotator, FRotator, FRotator, FRotator, SubtractRotators(A, B))
SCRIPT_ASSIGN(AddEqual_RotatorRotator, FRotator, FRotator, AddRotators(*A, B))
SCRIPT_ASSIGN(SubtractEqual_RotatorRotator, FRotator, FRotator, SubtractRotators(*A, B))
SCRIPT_UNARY(Normalize, FRotator, FRotator, FRotator(NormalizeAngle(A.Pitch), NormalizeAngle(A.Yaw), NormalizeAngle(A.Roll)))

void UObject::execRotRand(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL_OPTX(bRoll, 0);
    P_FINISH;
    FRotator R;
    R.Yaw = (2 * appRand()) % 65535;
    R.Pitch = (2 * appRand()) % 65535;
    // Without bRoll no third random number is drawn, so the flag also changes what later draws
    // return.
    R.Roll = bRoll ? (2 * appRand()) % 65535 : 0;
    if (Result)
        *(FRotator*)Result = R;
}

// Whether A lies clockwise from B by the shorter way round the circle, both angles first being
// folded into one turn.
void UObject::execClockwiseFrom_IntInt(FFrame& Stack, void* const Result)
{
    P_GET_INT(A);
    P_GET_INT(B);
    P_FINISH;
    A &= 0xFFFF;
    B &= 0xFFFF;
    const INT Difference = A - B;
    // When the plain difference exceeds half a turn, the shorter way crosses zero and the compare
    // is reversed. A 100 and B 65000 differ by 64900, so A < B answers yes: A is 636 further on
    // past zero. At exactly 32768 the plain compare decides, and equal angles answer 0.
    const UBOOL bClockwise = (Difference < 0 ? -Difference : Difference) > 32768 ? A < B : A > B;
    if (Result)
        *(DWORD*)Result = bClockwise ? 1 : 0;
}

/*-----------------------------------------------------------------------------
    Quaternions.
-----------------------------------------------------------------------------*/

SCRIPT_BINARY(QuatProduct, FQuat, FQuat, FQuat,
    FQuat(A.W * B.X + A.X * B.W + A.Y * B.Z - A.Z * B.Y,
          A.W * B.Y - A.X * B.Z + A.Y * B.W + A.Z * B.X,
          A.W * B.Z + A.X * B.Y - A.Y * B.X + A.Z * B.W,
          A.W * B.W - A.X * B.X - A.Y * B.Y - A.Z * B.Z))
SCRIPT_UNARY(QuatInvert, FQuat, FQuat, FQuat(-A.X, -A.Y, -A.Z, A.W))
SCRIPT_BINARY(QuatFindBetween, FVector, FVector, FQuat, QuatFindBetween(A, B))
SCRIPT_UNARY(QuatFromRotator, FRotator, FQuat, QuatOfAxes(GMath.UnitCoords / A))
SCRIPT_UNARY(QuatToRotator, FQuat, FRotator, RotatorOfQuat(A))

void UObject::execQuatRotateVector(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FQuat, A)
    P_GET_STRUCT(FVector, B)
    P_FINISH;
    const FVector Q(A.X, A.Y, A.Z);
    // The product of A, B and the inverse of A, written out with vectors. A quarter turn about Z
    // has Q (0, 0, 0.707) and W 0.707: for B (1, 0, 0) the cross term gives (0, 1, 0) and the
    // other two vanish. A is not brought to unit length, so one of length 2 also scales B by 4.
    const FVector R = Scale(Cross(Q, B), 2.f * A.W) + Scale(B, A.W * A.W - Dot(Q, Q)) + Scale(Q, 2.f * Dot(Q, B));
    if (Result)
        *(FVector*)Result = R;
}

void UObject::execQuatFromAxisAndAngle(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Axis)
    P_GET_FLOAT(Angle);
    P_FINISH;
    // The axis may have any length, as it is scaled to 1 here; otherwise the result would not be a
    // unit quaternion.
    const FVector N = Axis.SafeNormal();
    // Angle is in radians, unlike a rotator's units of 65536 to the turn. Half of it is used: an
    // angle of PI about Z gives a sine of 1 and W near 0, hence (0, 0, 1, 0).
    const FLOAT S = (FLOAT)std::sin(Angle / 2.0);
    if (Result)
        *(FQuat*)Result = FQuat(N.X * S, N.Y * S, N.Z * S, (FLOAT)std::cos(Angle / 2.0));
}

void UObject::execQuatSlerp(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FQuat, A)
    P_GET_STRUCT(FQuat, B)
    P_GET_FLOAT(T);
    P_FINISH;
    if (Result)
        *(FQuat*)Result = QuatSlerp(A, B, T);
}

/*-----------------------------------------------------------------------------
    Curves.
-----------------------------------------------------------------------------*/

void UObject::execInterpCurveEval(FFrame& Stack, void* const Result)
{
    FInterpCurveInit Curve;
    // The curve is evaluated into a local by stepping the code directly. It is the first operand,
    // so this has to come before Value is read.
    Stack.Step(Stack.Object, &Curve);
    P_GET_FLOAT(Value);
    P_FINISH;
    if (Result)
        *(FLOAT*)Result = Curve.Eval(Value);
}

// The smallest and largest key (bValues 0) or value (1) of the curve's points.
static void CurveBounds(FFrame& Stack, UBOOL bValues)
{
    FInterpCurveInit Curve;
    Stack.Step(Stack.Object, &Curve);
    P_GET_REF(FLOAT, Lo)
    P_GET_REF(FLOAT, Hi)
    P_FINISH;
    const INT Num = Curve.Points.Num();
    // A curve of fewer than two points reports 0 for both bounds, even when its single point has
    // another key or value. The test comes after the operands are read, as the code must be past
    // them before returning.
    if (Num < 2)
    {
        *Lo = *Hi = 0.f;
        return;
    }
    auto Of = [&](INT i) { return bValues ? Curve.Points(i).OutVal : Curve.Points(i).InVal; };
    // Starting from the first point rather than from 0 keeps the bounds right when all numbers are
    // positive or all negative.
    FLOAT Low = Of(0), High = Of(0);
    // Every remaining point is looked at, so the result does not depend on the points being
    // sorted; values need not rise along the curve even where keys do.
    for (INT i = 1; i < Num; i++)
    {
        Low = Low <= Of(i) ? Low : Of(i);
        High = High >= Of(i) ? High : Of(i);
    }
    *Lo = Low;
    *Hi = High;
}

void UObject::execInterpCurveGetInputDomain(FFrame& Stack, void* const Result)
{
    CurveBounds(Stack, 0);
}

void UObject::execInterpCurveGetOutputRange(FFrame& Stack, void* const Result)
{
    CurveBounds(Stack, 1);
}

/*-----------------------------------------------------------------------------
    Casts.
-----------------------------------------------------------------------------*/

SCRIPT_CAST(RotatorToVector, FRotator, FVector, (GMath.UnitCoords / A).XAxis)
SCRIPT_CAST(VectorToBool, FVector, DWORD, ScriptBool(A.X != 0.f || A.Y != 0.f || A.Z != 0.f))
SCRIPT_CAST(VectorToRotator, FVector, FRotator, A.Rotation())
SCRIPT_CAST(RotatorToBool, FRotator, DWORD, ScriptBool(((A.Pitch | A.Yaw | A.Roll) & 0xFFFF) != 0))

void UObject::execStringToVector(FFrame& Stack, void* const Result)
{
    // Being a cast it has one operand and no P_FINISH, like the natives made by SCRIPT_CAST.
    P_GET_STR(Text);
    FVector V(0.f, 0.f, 0.f);
    const char* At = *Text;
    // atof stops at the first character that does not belong to a number, here the comma, so the
    // text need not be split. Components that are missing stay 0: "1,2" gives (1, 2, 0), and
    // "1,,3" gives (1, 0, 3).
    V.X = (FLOAT)std::atof(At);
    if ((At = NextComponent(At)) != nullptr)
    {
        V.Y = (FLOAT)std::atof(At);
        if ((At = NextComponent(At)) != nullptr)
            V.Z = (FLOAT)std::atof(At);
    }
    if (Result)
        *(FVector*)Result = V;
}

void UObject::execStringToRotator(FFrame& Stack, void* const Result)
{
    P_GET_STR(Text);
    FRotator R(0, 0, 0);
    const char* At = *Text;
    // The order is pitch, yaw, roll, as execRotatorToString writes it. atoi drops a fraction, so
    // "16384.7" reads as 16384; the angles are kept as given and not folded into one turn.
    R.Pitch = std::atoi(At);
    if ((At = NextComponent(At)) != nullptr)
    {
        R.Yaw = std::atoi(At);
        if ((At = NextComponent(At)) != nullptr)
            R.Roll = std::atoi(At);
    }
    if (Result)
        *(FRotator*)Result = R;
}

void UObject::execVectorToString(FFrame& Stack, void* const Result)
{
    // Two decimals are written, so a vector turned to text and back is rounded: 1.238 comes back
    // as 1.24.
    P_GET_STRUCT(FVector, V)
    if (Result)
        *(FString*)Result = FString::Printf("%.2f,%.2f,%.2f", V.X, V.Y, V.Z);
}

void UObject::execRotatorToString(FFrame& Stack, void* const Result)
{
    // Whole numbers are written in full, so execStringToRotator gets back the same angles.
    P_GET_STRUCT(FRotator, R)
    if (Result)
        *(FString*)Result = FString::Printf("%i,%i,%i", R.Pitch, R.Yaw, R.Roll);
}

#undef SCRIPT_BINARY
#undef SCRIPT_UNARY
#undef SCRIPT_ASSIGN
#undef SCRIPT_CAST
