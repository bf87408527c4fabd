/*=============================================================================
    CoreMath.h: the engine's 3D maths value types and their operations.

    Conventions every caller keeps:
    - Points and directions are row vectors; an FMatrix product A * B applies
      A first. A point P expressed in an FCoords is ((P - Origin) | XAxis,
      (P - Origin) | YAxis, (P - Origin) | ZAxis).
    - Rotator angles are integers with 65536 units to a full turn. Their sines
      and cosines come from GMath.SinTab/CosTab, a polynomial over the folded
      quadrant, so every transform built from a rotator uses the same values.
    - Default constructors of the plain value types leave the members
      uninitialised (they live in zero-filled object memory or are written
      at once); say what you mean with an explicit constructor.
    - Float-to-int conversions go through appTrunc/appFloor, which saturate
      out-of-range values and NaN.
    - Stored forms (operator<< with an archive) are fixed widths in the
      archive's byte order: f32 for every float, i32 for rotator angles,
      u8 for bytes, u32 for FQuat32.
=============================================================================*/
#pragma once

#include "CoreTypes.h"
#include "AppFuncs.h"
#include "Containers.h"
#include "Archive.h"

class FVector;
class FPlane;
class FRotator;
class FCoords;
class FScale;
class FMatrix;
class FQuat;

constexpr DOUBLE PI                 = 3.1415926535897932;
constexpr FLOAT  SMALL_NUMBER       = 1.e-8f;
constexpr FLOAT  KINDA_SMALL_NUMBER = 1.e-4f;

/*-----------------------------------------------------------------------------
    FVector.
-----------------------------------------------------------------------------*/

class FVector
{
public:
    FLOAT X, Y, Z;

    FVector() = default;
    constexpr FVector(FLOAT InX, FLOAT InY, FLOAT InZ) : X(InX), Y(InY), Z(InZ) {}

    // Arithmetic.
    FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
    FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
    FVector operator*(FLOAT Scale) const      { return FVector(X * Scale, Y * Scale, Z * Scale); }
    FVector operator/(FLOAT Scale) const      { const FLOAT R = 1.f / Scale; return FVector(X * R, Y * R, Z * R); }
    FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
    FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
    FVector operator-() const                 { return FVector(-X, -Y, -Z); }
    friend FVector operator*(FLOAT Scale, const FVector& V) { return V * Scale; }

    // Dot product.
    FLOAT operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    // Cross product.
    FVector operator^(const FVector& V) const
    {
        return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
    }

    bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    bool operator!=(const FVector& V) const { return X != V.X || Y != V.Y || Z != V.Z; }

    FVector& operator+=(const FVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
    FVector& operator-=(const FVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
    FVector& operator*=(FLOAT Scale)      { X *= Scale; Y *= Scale; Z *= Scale; return *this; }
    FVector& operator/=(FLOAT Scale)      { const FLOAT R = 1.f / Scale; X *= R; Y *= R; Z *= R; return *this; }
    FVector& operator*=(const FVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
    FVector& operator/=(const FVector& V) { X /= V.X; Y /= V.Y; Z /= V.Z; return *this; }

    FLOAT& operator[](INT i)       { return (&X)[i]; }
    FLOAT  operator[](INT i) const { return (&X)[i]; }

    // Size.
    FLOAT SizeSquared() const   { return X * X + Y * Y + Z * Z; }
    FLOAT Size() const          { return (FLOAT)appSqrt(X * X + Y * Y + Z * Z); }
    FLOAT SizeSquared2D() const { return X * X + Y * Y; }
    FLOAT Size2D() const        { return (FLOAT)appSqrt(X * X + Y * Y); }
    FLOAT GetMax() const        { return Max3(X, Y, Z); }
    FLOAT GetMin() const        { return -Max3(-X, -Y, -Z); }
    FLOAT GetAbsMax() const     { return Max3(X < 0 ? -X : X, Y < 0 ? -Y : Y, Z < 0 ? -Z : Z); }
    bool  IsZero() const        { return X == 0.f && Y == 0.f && Z == 0.f; }
    bool  IsNearlyZero() const
    {
        return X > -KINDA_SMALL_NUMBER && X < KINDA_SMALL_NUMBER
            && Y > -KINDA_SMALL_NUMBER && Y < KINDA_SMALL_NUMBER
            && Z > -KINDA_SMALL_NUMBER && Z < KINDA_SMALL_NUMBER;
    }

    // Scales to unit length when the length exceeds SMALL_NUMBER; else leaves
    // the vector alone and answers false.
    bool Normalize()
    {
        const DOUBLE Length = appSqrt(X * X + Y * Y + Z * Z);
        if (!(Length > SMALL_NUMBER))
            return false;
        const FLOAT Scale = (FLOAT)(1.0 / Length);
        X *= Scale; Y *= Scale; Z *= Scale;
        return true;
    }
    // The unit vector, or zero when the squared length is below SMALL_NUMBER.
    FVector SafeNormal() const
    {
        const DOUBLE SquareSum = (DOUBLE)X * X + (DOUBLE)Y * Y + (DOUBLE)Z * Z;
        if (SquareSum < SMALL_NUMBER)
            return FVector(0.f, 0.f, 0.f);
        const FLOAT Scale = (FLOAT)(1.0 / appSqrt(SquareSum));
        return FVector(X * Scale, Y * Scale, Z * Scale);
    }
    // The vector divided by its length without a test.
    FVector UnsafeNormal() const
    {
        const FLOAT Scale = (FLOAT)(1.0 / appSqrt(X * X + Y * Y + Z * Z));
        return FVector(X * Scale, Y * Scale, Z * Scale);
    }

    // Transforms (bodies after FCoords).
    FVector TransformVectorBy(const FCoords& Coords) const;
    FVector TransformPointBy(const FCoords& Coords) const;
    // The vector given in Coords' axes, back in the frame Coords is expressed in.
    FVector TransformVectorByTranspose(const FCoords& Coords) const;
    // Moves the vector the fraction Alpha of the way to Other.
    void vLerp(const FVector& Other, FLOAT Alpha) { *this += (Other - *this) * Alpha; }

    // Rotator pointing along the vector; 65535 (not 65536) units per turn here.
    FRotator Rotation() const;
    // Two unit axes perpendicular to this normal and to each other.
    void FindBestAxisVectors(FVector& Axis1, FVector& Axis2) const;
    // This vector turned about the unit Axis by Angle rotator units.
    FVector RotateAngleAxis(INT Angle, const FVector& Axis) const;
    // The unit direction of this vector mirrored about Normal.
    FVector MirrorByVector(const FVector& Normal) const;

private:
    static FLOAT Max3(FLOAT A, FLOAT B, FLOAT C) { const FLOAT M = A > B ? A : B; return M > C ? M : C; }
};

inline FLOAT FDistSquared(const FVector& A, const FVector& B) { return (B - A).SizeSquared(); }
inline FLOAT FDist(const FVector& A, const FVector& B)        { return (B - A).Size(); }

/*-----------------------------------------------------------------------------
    FVector2D.
-----------------------------------------------------------------------------*/

class FVector2D
{
public:
    FLOAT X, Y;

    FVector2D() = default;
    constexpr FVector2D(FLOAT InX, FLOAT InY) : X(InX), Y(InY) {}

    FVector2D operator+(const FVector2D& V) const { return FVector2D(X + V.X, Y + V.Y); }
    FVector2D operator-(const FVector2D& V) const { return FVector2D(X - V.X, Y - V.Y); }
    FVector2D operator*(FLOAT Scale) const        { return FVector2D(X * Scale, Y * Scale); }
    bool operator==(const FVector2D& V) const     { return X == V.X && Y == V.Y; }
    bool operator!=(const FVector2D& V) const     { return X != V.X || Y != V.Y; }
};

/*-----------------------------------------------------------------------------
    FPlane: the plane X*x + Y*y + Z*z = W; also a colour or any four floats.
-----------------------------------------------------------------------------*/

class FPlane : public FVector
{
public:
    FLOAT W;

    FPlane() = default;
    constexpr FPlane(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW) : FVector(InX, InY, InZ), W(InW) {}
    constexpr FPlane(const FVector& V, FLOAT InW) : FVector(V), W(InW) {}
    constexpr explicit FPlane(const FVector& V) : FVector(V), W(0.f) {}
    // The plane through Base with the given normal.
    FPlane(const FVector& Base, const FVector& Normal) : FVector(Normal), W(Base | Normal) {}
    // The plane through three points; a degenerate triangle gives a zero normal.
    FPlane(const FVector& A, const FVector& B, const FVector& C)
        : FVector(((B - A) ^ (C - A)).SafeNormal()), W(0.f)
    {
        W = A | (const FVector&)*this;
    }

    // Signed distance of P from the plane (for a unit normal).
    FLOAT PlaneDot(const FVector& P) const { return X * P.X + Y * P.Y + Z * P.Z - W; }
    FPlane Flip() const                    { return FPlane(-X, -Y, -Z, -W); }

    FPlane operator+(const FPlane& V) const { return FPlane(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
    FPlane operator-(const FPlane& V) const { return FPlane(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
    FPlane operator*(FLOAT Scale) const     { return FPlane(X * Scale, Y * Scale, Z * Scale, W * Scale); }
    FPlane operator/(FLOAT Scale) const     { const FLOAT R = 1.f / Scale; return *this * R; }
    FPlane operator*(const FPlane& V) const { return FPlane(X * V.X, Y * V.Y, Z * V.Z, W * V.W); }
    FPlane& operator+=(const FPlane& V)     { X += V.X; Y += V.Y; Z += V.Z; W += V.W; return *this; }
    FPlane& operator-=(const FPlane& V)     { X -= V.X; Y -= V.Y; Z -= V.Z; W -= V.W; return *this; }
    FPlane& operator*=(FLOAT Scale)         { X *= Scale; Y *= Scale; Z *= Scale; W *= Scale; return *this; }
    bool operator==(const FPlane& V) const  { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
    bool operator!=(const FPlane& V) const  { return !(*this == V); }
};

// Where the line through P1 and P2 meets the plane; the caller makes sure it is not parallel.
inline FVector FLinePlaneIntersection(const FVector& P1, const FVector& P2, const FPlane& Plane)
{
    const FVector& N = Plane;
    return P1 + (P2 - P1) * ((Plane.W - (P1 | N)) / ((P2 - P1) | N));
}

/*-----------------------------------------------------------------------------
    FSphere: centre in X, Y, Z and radius in W.
-----------------------------------------------------------------------------*/

class FSphere : public FPlane
{
public:
    FSphere() = default;
    constexpr FSphere(const FVector& Centre, FLOAT Radius) : FPlane(Centre, Radius) {}
    // Centre of the points' bounding box; radius the farthest point times 1.001.
    // No points: all zero.
    FSphere(const FVector* Points, INT Count);
};

/*-----------------------------------------------------------------------------
    FRotator: Pitch, Yaw, Roll in 65536 units per turn.
-----------------------------------------------------------------------------*/

class FRotator
{
public:
    INT Pitch, Yaw, Roll;

    FRotator() = default;
    constexpr FRotator(INT InPitch, INT InYaw, INT InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}

    // Whole 32-bit sums: no wrap to one turn.
    FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
    FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
    FRotator operator-() const                  { return FRotator(-Pitch, -Yaw, -Roll); }
    // Each angle times Scale in single precision, truncated toward zero.
    FRotator operator*(FLOAT Scale) const
    {
        return FRotator(appTrunc(Pitch * Scale), appTrunc(Yaw * Scale), appTrunc(Roll * Scale));
    }
    friend FRotator operator*(FLOAT Scale, const FRotator& R) { return R * Scale; }
    FRotator& operator+=(const FRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
    FRotator& operator-=(const FRotator& R) { Pitch -= R.Pitch; Yaw -= R.Yaw; Roll -= R.Roll; return *this; }
    FRotator& operator*=(FLOAT Scale)       { return *this = *this * Scale; }
    bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    bool operator!=(const FRotator& R) const { return !(*this == R); }
    bool IsZero() const                      { return Pitch == 0 && Yaw == 0 && Roll == 0; }

    // Unit direction the rotator faces: (cos P cos Y, cos P sin Y, sin P).
    FVector Vector() const;
};

/*-----------------------------------------------------------------------------
    FScale.
-----------------------------------------------------------------------------*/

enum ESheerAxis
{
    SHEER_None = 0,
};

class FScale
{
public:
    FVector Scale;
    FLOAT   SheerRate;
    BYTE    SheerAxis;

    FScale() = default;
    constexpr FScale(const FVector& InScale, FLOAT InSheerRate, ESheerAxis InSheerAxis)
        : Scale(InScale), SheerRate(InSheerRate), SheerAxis((BYTE)InSheerAxis) {}
    constexpr FScale(const FVector& InScale, FLOAT InSheerRate, BYTE InSheerAxis)
        : Scale(InScale), SheerRate(InSheerRate), SheerAxis(InSheerAxis) {}
};

/*-----------------------------------------------------------------------------
    FCoords: a coordinate system.
-----------------------------------------------------------------------------*/

class FCoords
{
public:
    FVector Origin;
    FVector XAxis;
    FVector YAxis;
    FVector ZAxis;

    FCoords() = default;
    constexpr explicit FCoords(const FVector& InOrigin)
        : Origin(InOrigin), XAxis(1.f, 0.f, 0.f), YAxis(0.f, 1.f, 0.f), ZAxis(0.f, 0.f, 1.f) {}
    constexpr FCoords(const FVector& InOrigin, const FVector& InX, const FVector& InY, const FVector& InZ)
        : Origin(InOrigin), XAxis(InX), YAxis(InY), ZAxis(InZ) {}

    // Re-expresses this system in Other.
    FCoords& operator*=(const FCoords& Other);
    FCoords  operator*(const FCoords& Other) const { return FCoords(*this) *= Other; }

    // Translation: * moves the origin back by V, / forward.
    FCoords& operator*=(const FVector& V)      { Origin -= V; return *this; }
    FCoords  operator*(const FVector& V) const { return FCoords(*this) *= V; }
    FCoords& operator/=(const FVector& V)      { Origin += V; return *this; }
    FCoords  operator/(const FVector& V) const { return FCoords(*this) /= V; }

    // Rotation: * turns by yaw, then pitch, then roll; / undoes it (roll,
    // pitch, yaw). GMath.UnitCoords / R has R's forward, right and up axes.
    FCoords& operator*=(const FRotator& R);
    FCoords  operator*(const FRotator& R) const { return FCoords(*this) *= R; }
    FCoords& operator/=(const FRotator& R);
    FCoords  operator/(const FRotator& R) const { return FCoords(*this) /= R; }

    // Scaling: axes scaled, origin divided. A sheer of rate 0 (the only form
    // the engine builds) is the identity, so only the scale is applied.
    FCoords& operator*=(const FScale& S);
    FCoords  operator*(const FScale& S) const { return FCoords(*this) *= S; }

    // The rotation part transposed; origin the old origin projected on each
    // old axis, negated.
    FCoords Transpose() const;
    // Inverse through the adjugate; a determinant of exactly 0 counts as 1.
    FCoords Inverse() const;
    // The same axes divided by the determinant with no zero rule, and the
    // origin taken through the new axes.
    FCoords PivotInverse() const;
    FCoords ApplyPivot(const FCoords& Other) const;
    // Rotator of an orthogonal system (65536 units per turn).
    FRotator OrthoRotation() const;
    FMatrix  Matrix() const;
    // Axis and angle (radians) of the rotation part.
    void ToAxisAngle(FVector& Axis, FLOAT& Radian) const;
};

inline FVector FVector::TransformVectorBy(const FCoords& C) const
{
    return FVector(*this | C.XAxis, *this | C.YAxis, *this | C.ZAxis);
}

inline FVector FVector::TransformVectorByTranspose(const FCoords& C) const
{
    return X * C.XAxis + Y * C.YAxis + Z * C.ZAxis;
}

inline FVector FVector::TransformPointBy(const FCoords& C) const
{
    const FVector Temp = *this - C.Origin;
    return FVector(Temp | C.XAxis, Temp | C.YAxis, Temp | C.ZAxis);
}

/*-----------------------------------------------------------------------------
    FMatrix: 4 x 4 floats, M[row][column], row vectors.
-----------------------------------------------------------------------------*/

class FMatrix
{
public:
    FLOAT M[4][4];

    static const FMatrix Identity;

    FMatrix() = default;
    constexpr FMatrix(const FPlane& InX, const FPlane& InY, const FPlane& InZ, const FPlane& InW)
        : M{ { InX.X, InX.Y, InX.Z, InX.W }, { InY.X, InY.Y, InY.Z, InY.W },
             { InZ.X, InZ.Y, InZ.Z, InZ.W }, { InW.X, InW.Y, InW.Z, InW.W } } {}

    void SetIdentity() { *this = Identity; }

    // A * B applies A first.
    FMatrix  operator*(const FMatrix& Other) const;
    FMatrix& operator*=(const FMatrix& Other) { return *this = *this * Other; }
    bool operator==(const FMatrix& Other) const;
    bool operator!=(const FMatrix& Other) const { return !(*this == Other); }

    // A point, with the translation row.
    FVector TransformFVector(const FVector& V) const
    {
        return FVector(V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0] + M[3][0],
                       V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1] + M[3][1],
                       V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2] + M[3][2]);
    }
    // A direction: the 3 x 3 part only.
    FVector TransformNormal(const FVector& V) const
    {
        return FVector(V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0],
                       V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1],
                       V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2]);
    }
    // Four components as a row vector.
    FPlane TransformFPlane(const FPlane& P) const
    {
        return FPlane(P.X * M[0][0] + P.Y * M[1][0] + P.Z * M[2][0] + P.W * M[3][0],
                      P.X * M[0][1] + P.Y * M[1][1] + P.Z * M[2][1] + P.W * M[3][1],
                      P.X * M[0][2] + P.Y * M[1][2] + P.Z * M[2][2] + P.W * M[3][2],
                      P.X * M[0][3] + P.Y * M[1][3] + P.Z * M[2][3] + P.W * M[3][3]);
    }

    FMatrix Transpose() const;
    FLOAT   Determinant() const;
    // The inverse; a singular matrix gives the identity.
    FMatrix Inverse() const;
    // Cofactors of the 3 x 3 part: carries normals under non-uniform scale.
    FMatrix TransposeAdjoint() const;
    // The coordinate system whose Matrix() this is (orthonormal axes).
    FCoords Coords() const;
};

// Makers. Each is an FMatrix, so FRotationMatrix M(R) and FMatrix M = FRotationMatrix(R) both work.
class FTranslationMatrix : public FMatrix
{
public:
    explicit FTranslationMatrix(const FVector& V);
};

class FScaleMatrix : public FMatrix
{
public:
    explicit FScaleMatrix(const FVector& V);
};

// Rows are the forward, right and up axes of R (GMath.UnitCoords / R).
class FRotationMatrix : public FMatrix
{
public:
    explicit FRotationMatrix(const FRotator& R);
};

// The transpose of FRotationMatrix(R).
class FInverseRotationMatrix : public FMatrix
{
public:
    explicit FInverseRotationMatrix(const FRotator& R);
};

/*-----------------------------------------------------------------------------
    FQuat and its 32-bit packed form.
-----------------------------------------------------------------------------*/

class FQuat
{
public:
    FLOAT X, Y, Z, W;

    FQuat() = default;
    constexpr FQuat(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW) : X(InX), Y(InY), Z(InZ), W(InW) {}

    FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
    FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
    FQuat operator*(FLOAT Scale) const    { return FQuat(X * Scale, Y * Scale, Z * Scale, W * Scale); }
    FQuat operator-() const               { return FQuat(-X, -Y, -Z, -W); }
    bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
    bool operator!=(const FQuat& Q) const { return !(*this == Q); }
    FLOAT operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
    FLOAT SizeSquared() const             { return X * X + Y * Y + Z * Z + W * W; }

    // (X, Y, Z) read as an axis and W as an angle in radians: the rotation's quaternion.
    FQuat AngAxisToFQuat() const
    {
        const FLOAT S = (FLOAT)appSin(W * 0.5f);
        return FQuat(X * S, Y * S, Z * S, (FLOAT)appCos(W * 0.5f));
    }
    // Unit length, answering 1; a quaternion too short to carry a direction
    // becomes (0, 0, 0.1, 0) and the answer is 0.
    UBOOL Normalize()
    {
        const FLOAT SizeSq = SizeSquared();
        if (SizeSq >= 0.00001f)
        {
            *this = *this * (1.f / (FLOAT)appSqrt(SizeSq));
            return 1;
        }
        *this = FQuat(0.f, 0.f, 0.1f, 0.f);
        return 0;
    }
    // Added applied after Base: this becomes the Hamilton product Added x Base.
    void vSetFromBaseQuatAndAddedQuat(const FQuat& Base, const FQuat& Added)
    {
        const FQuat& A = Added;
        const FQuat& B = Base;
        *this = FQuat(A.W * B.X + A.X * B.W + A.Y * B.Z - A.Z * B.Y,
                      A.W * B.Y + A.Y * B.W + A.Z * B.X - A.X * B.Z,
                      A.W * B.Z + A.Z * B.W + A.X * B.Y - A.Y * B.X,
                      A.W * B.W - A.X * B.X - A.Y * B.Y - A.Z * B.Z);
    }
};

// A unit quaternion in one word: bits 31-30 the index of the dropped
// component (0 X .. 3 W), then three 10-bit codes of the others in X, Y, Z, W
// order from bit 29 down. The dropped component is implied non-negative.
class FQuat32
{
public:
    DWORD D;

    FQuat32() = default;
    constexpr explicit FQuat32(DWORD InD) : D(InD) {}
    explicit FQuat32(const FQuat& Quat);
    FQuat Quat() const;
    bool operator==(const FQuat32& Q) const { return D == Q.D; }
    bool operator!=(const FQuat32& Q) const { return D != Q.D; }
};

/*-----------------------------------------------------------------------------
    FBox.
-----------------------------------------------------------------------------*/

class FBox
{
public:
    FVector Min;
    FVector Max;
    BYTE    IsValid;

    FBox() = default;
    // FBox(0): the empty box (zero corners, not valid).
    constexpr explicit FBox(INT) : Min(0.f, 0.f, 0.f), Max(0.f, 0.f, 0.f), IsValid(0) {}
    constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), IsValid(1) {}
    // The first point sets both corners; no points give the empty box.
    FBox(const FVector* Points, INT Count);

    void Init() { Min = Max = FVector(0.f, 0.f, 0.f); IsValid = 0; }

    // Grows to hold the point; the first point makes the box valid.
    FBox& operator+=(const FVector& Other)
    {
        if (!IsValid)
        {
            Min = Max = Other;
            IsValid = 1;
            return *this;
        }
        Min = FVector(Other.X < Min.X ? Other.X : Min.X, Other.Y < Min.Y ? Other.Y : Min.Y, Other.Z < Min.Z ? Other.Z : Min.Z);
        Max = FVector(Other.X > Max.X ? Other.X : Max.X, Other.Y > Max.Y ? Other.Y : Max.Y, Other.Z > Max.Z ? Other.Z : Max.Z);
        return *this;
    }
    FBox operator+(const FVector& Other) const { return FBox(*this) += Other; }
    // The union of two valid boxes; when either is not valid, this becomes a
    // copy of Other.
    FBox& operator+=(const FBox& Other);
    FBox  operator+(const FBox& Other) const { return FBox(*this) += Other; }

    FVector& operator[](INT i) { return i == 0 ? Min : Max; }

    FVector GetCenter() const { return (Min + Max) * 0.5f; }
    FVector GetExtent() const { return (Max - Min) * 0.5f; }
    void GetCenterAndExtents(FVector& Center, FVector& Extents) const
    {
        Extents = GetExtent();
        Center  = Min + Extents;
    }
    FBox ExpandBy(FLOAT W) const
    {
        return FBox(Min - FVector(W, W, W), Max + FVector(W, W, W));
    }
    // Overlap on every axis, touching included.
    bool Intersect(const FBox& Other) const
    {
        return !(Min.X > Other.Max.X || Other.Min.X > Max.X
              || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y
              || Min.Z > Other.Max.Z || Other.Min.Z > Max.Z);
    }
    bool IsInside(const FVector& P) const
    {
        return P.X > Min.X && P.X < Max.X && P.Y > Min.Y && P.Y < Max.Y && P.Z > Min.Z && P.Z < Max.Z;
    }
    // The axis-aligned box around the eight transformed corners.
    FBox TransformBy(const FMatrix& M) const;
    FBox TransformBy(const FCoords& Coords) const;
};

/*-----------------------------------------------------------------------------
    FColor: bytes R, G, B, A in this memory order.
-----------------------------------------------------------------------------*/

class FColor
{
public:
    BYTE R, G, B, A;

    FColor() = default;
    constexpr FColor(BYTE InR, BYTE InG, BYTE InB, BYTE InA = 255) : R(InR), G(InG), B(InB), A(InA) {}
    // The packed word: A in bits 24-31, R 16-23, G 8-15, B 0-7.
    constexpr explicit FColor(DWORD Packed)
        : R((BYTE)(Packed >> 16)), G((BYTE)(Packed >> 8)), B((BYTE)Packed), A((BYTE)(Packed >> 24)) {}
    // Each component floor(255 x value), clamped to 0..255.
    explicit FColor(const FPlane& P)
        : R(ToByte(P.X)), G(ToByte(P.Y)), B(ToByte(P.Z)), A(ToByte(P.W)) {}

    // Each byte divided by 255.
    FPlane Plane() const { return FPlane(R / 255.f, G / 255.f, B / 255.f, A / 255.f); }
    operator FPlane() const { return Plane(); }

    bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    bool operator!=(const FColor& C) const { return !(*this == C); }

private:
    static BYTE ToByte(FLOAT Value)
    {
        const INT I = appFloor(Value * 255.f);
        return (BYTE)(I < 0 ? 0 : I > 255 ? 255 : I);
    }
};

/*-----------------------------------------------------------------------------
    Ranges and the compressed network position.
-----------------------------------------------------------------------------*/

class FRange
{
public:
    FLOAT Min, Max;

    FRange() = default;
    constexpr FRange(FLOAT InMin, FLOAT InMax) : Min(InMin), Max(InMax) {}

    // One draw of appFrand between Max and Min (both ends possible).
    FLOAT GetRand() const   { return Max + (Min - Max) * appFrand(); }
    FLOAT GetCenter() const { return (Min + Max) * 0.5f; }
    FLOAT GetMin() const    { return Min; }
    FLOAT GetMax() const    { return Max; }
};

class FRangeVector
{
public:
    FRange X, Y, Z;

    FRangeVector() = default;
    constexpr FRangeVector(const FRange& InX, const FRange& InY, const FRange& InZ) : X(InX), Y(InY), Z(InZ) {}

    // Three draws, in the order Z, Y, X.
    FVector GetRand() const
    {
        const FLOAT RZ = Z.GetRand();
        const FLOAT RY = Y.GetRand();
        const FLOAT RX = X.GetRand();
        return FVector(RX, RY, RZ);
    }
    bool IsZero() const
    {
        return X.Min == 0.f && X.Max == 0.f && Y.Min == 0.f && Y.Max == 0.f && Z.Min == 0.f && Z.Max == 0.f;
    }
};

class FCompressedPosition
{
public:
    FVector  Location;
    FRotator Rotation;
    FVector  Velocity;
};

/*-----------------------------------------------------------------------------
    Free tests.
-----------------------------------------------------------------------------*/

// The box of half-size Extent swept from Start to End against Box. On a hit
// fills the location, the face normal and the fraction of the way; a start
// inside the widened box hits at time 0 with normal (0, 0, 1).
UBOOL FLineExtentBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End,
                                 const FVector& Extent, FVector& HitLocation, FVector& HitNormal,
                                 FLOAT& HitTime);

// The ray Origin + T * Dir against the triangle A, B, C with normal N. T is
// stored once the ray is known not to run parallel; Alpha and Beta are the
// weights of B - A and C - A at the crossing.
UBOOL FLineTriangleIntersection(const FVector& Origin, const FVector& Dir, const FVector& A,
                                const FVector& B, const FVector& C, const FVector& N,
                                FLOAT& T, FLOAT& Alpha, FLOAT& Beta);

/*-----------------------------------------------------------------------------
    FGlobalMath: constant frames and the polynomial sine and cosine.
-----------------------------------------------------------------------------*/

class FGlobalMath
{
public:
    FVector WorldMin;
    FVector WorldMax;
    FCoords UnitCoords;
    FScale  UnitScale;
    FCoords ViewCoords;

    constexpr FGlobalMath()
        : WorldMin(-32700.f, -32700.f, -32700.f)
        , WorldMax(32700.f, 32700.f, 32700.f)
        , UnitCoords(FVector(0.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f))
        , UnitScale(FVector(1.f, 1.f, 1.f), 0.f, (BYTE)5)
        , ViewCoords(FVector(0.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, -1.f), FVector(1.f, 0.f, 0.f))
    {}

    // Sine and cosine of a rotator angle; only its low 16 bits count.
    FLOAT SinTab(INT Angle) const;
    FLOAT CosTab(INT Angle) const;
    // The same polynomials for an angle in radians, reduced modulo 2 pi.
    FLOAT SinFloat(FLOAT Radians) const;
    FLOAT CosFloat(FLOAT Radians) const;
};

extern FGlobalMath GMath;

/*-----------------------------------------------------------------------------
    Curves.
-----------------------------------------------------------------------------*/

class FInterpCurvePoint
{
public:
    FLOAT InVal;
    FLOAT OutVal;

    FInterpCurvePoint() = default;
    constexpr FInterpCurvePoint(FLOAT In, FLOAT Out) : InVal(In), OutVal(Out) {}
    bool operator==(const FInterpCurvePoint& P) const { return InVal == P.InVal && OutVal == P.OutVal; }
};

// Piecewise-linear over points sorted by input. Lives in zero-filled object
// memory, so its array header is not initialised here (see FInterpCurveInit).
class FInterpCurve
{
public:
    TArrayNoInit<FInterpCurvePoint> Points;

    // 0 with fewer than 2 points or outside [first input, last input].
    FLOAT Eval(FLOAT In) const;
};

// The same curve for ordinary memory: starts empty.
class FInterpCurveInit : public FInterpCurve
{
public:
    FInterpCurveInit()
    {
        Points.Data     = nullptr;
        Points.ArrayNum = 0;
        Points.ArrayMax = 0;
    }
};

// Piecewise-linear curve through (x, y) points, with the slope and offset of
// each segment cached until the next change.
class FLinearCurve
{
public:
    FLOAT             m_fEpsilonDuplicates;
    INT               m_bNeedToRecomputeInternalValues;
    INT               m_bExtrapole;
    TArray<FVector2D> m_aPoints;
    TArray<FLOAT>     m_afSlopes;
    TArray<FLOAT>     m_afAddedCoeffs;

    FLinearCurve()
        : m_fEpsilonDuplicates(0.01f), m_bNeedToRecomputeInternalValues(1), m_bExtrapole(0) {}

    void vClear();
    // A point within the tolerance of a stored x replaces that point's y.
    void vAddPoint(const FVector2D& Point);
    // Outside the points: the end value, or the end segment extended when
    // extrapolating. One point: its y everywhere. No points: 0.
    FLOAT fGetValue(FLOAT X);

private:
    void RecomputeSegments();
};

/*-----------------------------------------------------------------------------
    Stored forms.
-----------------------------------------------------------------------------*/

inline FArchive& operator<<(FArchive& Ar, FVector& V)   { return Ar << V.X << V.Y << V.Z; }
inline FArchive& operator<<(FArchive& Ar, FPlane& P)    { return Ar << (FVector&)P << P.W; }
inline FArchive& operator<<(FArchive& Ar, FSphere& S)   { return Ar << (FPlane&)S; }
inline FArchive& operator<<(FArchive& Ar, FRotator& R)  { return Ar << R.Pitch << R.Yaw << R.Roll; }
inline FArchive& operator<<(FArchive& Ar, FScale& S)    { return Ar << S.Scale << S.SheerRate << S.SheerAxis; }
inline FArchive& operator<<(FArchive& Ar, FCoords& C)   { return Ar << C.Origin << C.XAxis << C.YAxis << C.ZAxis; }
inline FArchive& operator<<(FArchive& Ar, FQuat& Q)     { return Ar << Q.X << Q.Y << Q.Z << Q.W; }
inline FArchive& operator<<(FArchive& Ar, FQuat32& Q)   { return Ar << Q.D; }
inline FArchive& operator<<(FArchive& Ar, FBox& B)      { return Ar << B.Min << B.Max << B.IsValid; }
inline FArchive& operator<<(FArchive& Ar, FColor& C)    { return Ar << C.R << C.G << C.B << C.A; }
inline FArchive& operator<<(FArchive& Ar, FRange& R)    { return Ar << R.Min << R.Max; }
inline FArchive& operator<<(FArchive& Ar, FRangeVector& R) { return Ar << R.X << R.Y << R.Z; }
inline FArchive& operator<<(FArchive& Ar, FCompressedPosition& P)
{
    return Ar << P.Location << P.Rotation << P.Velocity;
}
inline FArchive& operator<<(FArchive& Ar, FMatrix& M)
{
    for (INT i = 0; i < 4; i++)
        for (INT j = 0; j < 4; j++)
            Ar << M.M[i][j];
    return Ar;
}
inline FArchive& operator<<(FArchive& Ar, FInterpCurvePoint& P) { return Ar << P.InVal << P.OutVal; }
inline FArchive& operator<<(FArchive& Ar, FInterpCurve& C)      { return Ar << C.Points; }

static_assert(sizeof(FVector) == 12 && sizeof(FPlane) == 16 && sizeof(FRotator) == 12, "packed value types");
static_assert(sizeof(FColor) == 4 && sizeof(FQuat32) == 4 && sizeof(FMatrix) == 64, "packed value types");
