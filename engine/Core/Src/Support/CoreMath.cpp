/*=============================================================================
    CoreMath.cpp: the non-inline maths: the polynomial sine and cosine,
    vector-rotator conversions, coordinate-system algebra, matrices, bounding
    volumes and the packed quaternion. The intersection tests and the curves
    live in CoreMath_Geom.cpp.
=============================================================================*/
#include "CorePrivate.h"

// constinit gives both objects their values before any dynamic initialiser runs, so static objects
// in other files can use them at start-up.
constinit FGlobalMath GMath;
constinit const FMatrix FMatrix::Identity(FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f),
                                          FPlane(0.f, 0.f, 1.f, 0.f), FPlane(0.f, 0.f, 0.f, 1.f));

/*-----------------------------------------------------------------------------
    Sine and cosine.
-----------------------------------------------------------------------------*/

static constexpr FLOAT HalfPiF      = (FLOAT)(PI * 0.5);
// Rounded to single precision once, so that the comparisons and the subtractions in FoldQuadrant
// use the same boundaries.
static constexpr FLOAT PiF          = (FLOAT)PI;
static constexpr FLOAT ThreeHalfPiF = (FLOAT)(PI * 1.5);
static constexpr FLOAT TwoPiF       = (FLOAT)(PI * 2.0);

// Horner forms of the first-quadrant series, in single precision.
static FLOAT SinSeries(FLOAT S)
{
    // Sine is odd: the polynomial runs in S squared and is multiplied by S at the end. It is meant
    // for [0, pi/2] only, which is what FoldQuadrant delivers.
    const FLOAT Z = S * S;
    return S * (1.f + Z * (-0.16666667f + Z * (0.008333331f + Z * (-0.000198409f + Z * (0.0000027526f + Z * -0.0000000239f)))));
}

// Cosine is even, so this is a polynomial in S squared alone, for the same range as SinSeries.
static FLOAT CosSeries(FLOAT S)
{
    const FLOAT Z = S * S;
    return 1.f + Z * (-0.5f + Z * (0.04166664f + Z * (-0.00138884f + Z * (0.0000247609f + Z * -0.0000002605f))));
}

// Folds X in [0, 2 pi) into [0, pi/2]; Fold is the quadrant, 0 to 3.
static FLOAT FoldQuadrant(FLOAT X, INT& Fold)
{
    // Each quadrant maps to the angle with the same sine and cosine up to sign; the callers
    // restore the sign from Fold. For X = 2 the result is 1.1416 with Fold 1, for X = 4 it is
    // 0.8584 with Fold 2.
    if (X <= HalfPiF)      { Fold = 0; return X; }
    if (X <= PiF)          { Fold = 1; return PiF - X; }
    if (X < ThreeHalfPiF)  { Fold = 2; return X - PiF; }
    // NaN fails all the comparisons above and ends here, so Fold is set even then.
    Fold = 3;
    return TwoPiF - X;
}

static FLOAT FoldedSin(FLOAT X)
{
    INT Fold;
    const FLOAT S = SinSeries(FoldQuadrant(X, Fold));
    // Sine is negative in the lower half turn. For X = 4 this gives -sin(0.8584), about -0.757.
    return Fold >= 2 ? -S : S;
}

static FLOAT FoldedCos(FLOAT X)
{
    INT Fold;
    const FLOAT C = CosSeries(FoldQuadrant(X, Fold));
    // Cosine is negative in the two middle quadrants. For X = 2 this gives -cos(1.1416), about
    // -0.416.
    return (Fold == 1 || Fold == 2) ? -C : C;
}

static FLOAT AngleToRadians(INT Angle)
{
    // A full turn is 65536 units. The mask wraps any angle, negative ones included: -16384 becomes
    // 49152, which is three quarters of a turn. The product stays in double until the final cast.
    return (FLOAT)((Angle & 65535) * (2.0 * PI) / 65536.0);
}

// Reduces to [0, 2 pi); non-finite input stays as it is and folds to NaN.
static FLOAT ReduceRadians(FLOAT Radians)
{
    // The remainder keeps the sign of the input, so negative angles need one more turn added.
    FLOAT X = (FLOAT)appFmod(Radians, 2.0 * PI);
    if (X < 0.f)
        X += TwoPiF;
    // Adding a full turn to a tiny negative remainder can round up to exactly TwoPiF, which is
    // outside the range FoldQuadrant expects.
    return X >= TwoPiF ? 0.f : X;
}

// The two Tab functions look nothing up. They evaluate the same polynomials as the Float versions
// and differ only in taking integer angle units instead of radians.
FLOAT FGlobalMath::SinTab(INT Angle) const    { return FoldedSin(AngleToRadians(Angle)); }
FLOAT FGlobalMath::CosTab(INT Angle) const    { return FoldedCos(AngleToRadians(Angle)); }
FLOAT FGlobalMath::SinFloat(FLOAT Radians) const { return FoldedSin(ReduceRadians(Radians)); }
FLOAT FGlobalMath::CosFloat(FLOAT Radians) const { return FoldedCos(ReduceRadians(Radians)); }

/*-----------------------------------------------------------------------------
    Vectors and rotators.
-----------------------------------------------------------------------------*/

// Truncation toward zero of a double; anything outside the int range (or NaN)
// goes to the saturating conversion.
static INT TruncDouble(DOUBLE Value)
{
    // NaN fails both comparisons, so it also takes the path below.
    if (Value > -2147483648.0 && Value < 2147483648.0)
        return (INT)Value;
    return appTrunc((FLOAT)Value);
}

// Finds the pitch and yaw that point along this vector. Its length does not matter, and roll is 0
// because a direction does not determine one. A zero vector gives a zero rotator.
FRotator FVector::Rotation() const
{
    // A quarter turn of yaw comes to 16383.75 units and is truncated to 16383.
    const DOUBLE Scale = 65535.0 / (2.0 * PI);
    const INT Yaw   = TruncDouble(appAtan2(Y, X) * Scale);
    // Pitch is measured against the horizontal length, which is never negative, so it stays within
    // a quarter turn either way. Squaring in double keeps large components from overflowing.
    const INT Pitch = TruncDouble(appAtan2(Z, appSqrt((DOUBLE)X * X + (DOUBLE)Y * Y)) * Scale);
    return FRotator(Pitch, Yaw, 0);
}

// Builds two axes perpendicular to this vector and to each other. The vector is expected to have
// unit length, since the projection below does not divide by its squared size.
void FVector::FindBestAxisVectors(FVector& Axis1, FVector& Axis2) const
{
    const FLOAT NX = X < 0 ? -X : X;
    const FLOAT NY = Y < 0 ? -Y : Y;
    const FLOAT NZ = Z < 0 ? -Z : Z;
    const bool bZLargest = NZ > NX && NZ > NY;
    // The starting axis must not be parallel to this vector, or nothing would be left after the
    // projection. Z serves unless Z dominates; then X does.
    const FVector Start = bZLargest ? FVector(1.f, 0.f, 0.f) : FVector(0.f, 0.f, 1.f);

    // Takes away the part of Start that lies along this vector. For (0, 0, 1), Axis1 is (1, 0, 0)
    // and Axis2 is (0, -1, 0).
    Axis1 = (Start - *this * (Start | *this)).SafeNormal();
    Axis2 = Axis1 ^ *this;
}

// Rotation about an arbitrary axis, written out as a matrix product. Axis must have unit length,
// otherwise the result is also scaled and skewed. A quarter turn (16384) about Z takes (1, 0, 0)
// to (0, 1, 0).
FVector FVector::RotateAngleAxis(INT Angle, const FVector& Axis) const
{
    const FLOAT S   = GMath.SinTab(Angle);
    const FLOAT C   = GMath.CosTab(Angle);
    const FLOAT OMC = 1.f - C;
    const FLOAT XX = Axis.X * Axis.X, YY = Axis.Y * Axis.Y, ZZ = Axis.Z * Axis.Z;
    const FLOAT XY = Axis.X * Axis.Y, YZ = Axis.Y * Axis.Z, ZX = Axis.Z * Axis.X;
    const FLOAT XS = Axis.X * S, YS = Axis.Y * S, ZS = Axis.Z * S;

    return FVector((OMC * XX + C) * X + (OMC * XY - ZS) * Y + (OMC * ZX + YS) * Z,
                   (OMC * XY + ZS) * X + (OMC * YY + C) * Y + (OMC * YZ - XS) * Z,
                   (OMC * ZX - YS) * X + (OMC * YZ + XS) * Y + (OMC * ZZ + C) * Z);
}

// Reflects the direction in the plane with the given normal, by subtracting twice its part along
// N. Both inputs are normalised, so the result is a unit direction and the original length is
// lost. Flipping the normal makes no difference.
FVector FVector::MirrorByVector(const FVector& Normal) const
{
    const FVector N = Normal.SafeNormal();
    const FVector V = SafeNormal();
    return (V - N * (2.f * (V | N))).SafeNormal();
}

FVector FRotator::Vector() const
{
    // The X axis turned by the rotator: (cos pitch * cos yaw, cos pitch * sin yaw, sin pitch).
    // Roll turns about X and so has no influence.
    return (GMath.UnitCoords / *this).XAxis;
}

/*-----------------------------------------------------------------------------
    FSphere and FBox.
-----------------------------------------------------------------------------*/

FSphere::FSphere(const FVector* Points, INT Count)
    : FPlane(0.f, 0.f, 0.f, 0.f)
{
    if (Count <= 0)
        return;
    // The sphere is centred on the bounding box of the points. It encloses them but is not
    // necessarily the smallest sphere that does.
    const FBox Box(Points, Count);
    const FVector Centre = Box.GetCenter();
    FLOAT MaxDistSquared = 0.f;
    for (INT i = 0; i < Count; i++)
    {
        const FLOAT DistSquared = FDistSquared(Points[i], Centre);
        if (DistSquared > MaxDistSquared)
            MaxDistSquared = DistSquared;
    }
    X = Centre.X;
    Y = Centre.Y;
    Z = Centre.Z;
    // Squared distances suffice for the search, so only one root is taken. The extra 0.1 percent
    // keeps rounding from leaving the farthest point just outside.
    W = (FLOAT)appSqrt(MaxDistSquared) * 1.001f;
}

FBox::FBox(const FVector* Points, INT Count)
    : Min(0.f, 0.f, 0.f), Max(0.f, 0.f, 0.f), IsValid(0)
{
    for (INT i = 0; i < Count; i++)
        *this += Points[i];
}

FBox& FBox::operator+=(const FBox& Other)
{
    if (!IsValid || !Other.IsValid)
        return *this = Other;
    // Both boxes are valid here, so the result is their union: 1 to 3 joined with 2 to 5 on an
    // axis gives 1 to 5.
    Min = FVector(Other.Min.X < Min.X ? Other.Min.X : Min.X, Other.Min.Y < Min.Y ? Other.Min.Y : Min.Y,
                  Other.Min.Z < Min.Z ? Other.Min.Z : Min.Z);
    Max = FVector(Other.Max.X > Max.X ? Other.Max.X : Max.X, Other.Max.Y > Max.Y ? Other.Max.Y : Max.Y,
                  Other.Max.Z > Max.Z ? Other.Max.Z : Max.Z);
    return *this;
}

// Corner i of the box: bits 0, 1 and 2 pick Max over Min in X, Y and Z.
static FVector BoxCorner(const FBox& Box, INT i)
{
    return FVector((i & 1) ? Box.Max.X : Box.Min.X, (i & 2) ? Box.Max.Y : Box.Min.Y, (i & 4) ? Box.Max.Z : Box.Min.Z);
}

FBox FBox::TransformBy(const FMatrix& M) const
{
    FBox Result(0);
    // All eight corners are needed because a rotation can make any of them the extreme one. The
    // result is again aligned with the axes and can be larger: a unit cube turned 45 degrees about
    // Z becomes about 1.414 wide in X and Y.
    for (INT i = 0; i < 8; i++)
        Result += M.TransformFVector(BoxCorner(*this, i));
    return Result;
}

FBox FBox::TransformBy(const FCoords& Coords) const
{
    FBox Result(0);
    for (INT i = 0; i < 8; i++)
        Result += BoxCorner(*this, i).TransformPointBy(Coords);
    return Result;
}

/*-----------------------------------------------------------------------------
    FCoords.
-----------------------------------------------------------------------------*/

FCoords& FCoords::operator*=(const FCoords& Other)
{
    // The origin is a point and is affected by Other's origin, while the axes are directions and
    // only turn. Other must be a different object, because this one is overwritten step by step
    // while Other is still being read.
    Origin = Origin.TransformPointBy(Other);
    XAxis  = XAxis.TransformVectorBy(Other);
    YAxis  = YAxis.TransformVectorBy(Other);
    ZAxis  = ZAxis.TransformVectorBy(Other);
    return *this;
}

// The elementary frames of one angle each. Multiplying by them in the order
// roll, pitch, yaw undoes a rotator; their transposes in the order yaw,
// pitch, roll apply it.
static FCoords RollFrame(INT Roll)
{
    // Roll leaves X alone and mixes Y and Z. In all three frames the sign of S decides the
    // direction of turning, and RotationRows repeats the combined result, so the two must stay in
    // agreement.
    const FLOAT S = GMath.SinTab(Roll), C = GMath.CosTab(Roll);
    return FCoords(FVector(0.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, C, S), FVector(0.f, -S, C));
}

static FCoords PitchFrame(INT Pitch)
{
    const FLOAT S = GMath.SinTab(Pitch), C = GMath.CosTab(Pitch);
    return FCoords(FVector(0.f, 0.f, 0.f), FVector(C, 0.f, -S), FVector(0.f, 1.f, 0.f), FVector(S, 0.f, C));
}

static FCoords YawFrame(INT Yaw)
{
    // For a quarter turn S is 1 and C is 0, so the vector (1, 0, 0) expressed in this frame
    // becomes (0, 1, 0).
    const FLOAT S = GMath.SinTab(Yaw), C = GMath.CosTab(Yaw);
    return FCoords(FVector(0.f, 0.f, 0.f), FVector(C, -S, 0.f), FVector(S, C, 0.f), FVector(0.f, 0.f, 1.f));
}

// Uses the transposed frames in the opposite order to operator/=, so applying one operator and
// then the other with the same rotator restores the system up to rounding.
FCoords& FCoords::operator*=(const FRotator& R)
{
    *this *= YawFrame(R.Yaw).Transpose();
    *this *= PitchFrame(R.Pitch).Transpose();
    *this *= RollFrame(R.Roll).Transpose();
    return *this;
}

FCoords& FCoords::operator/=(const FRotator& R)
{
    *this *= RollFrame(R.Roll);
    *this *= PitchFrame(R.Pitch);
    *this *= YawFrame(R.Yaw);
    return *this;
}

FCoords& FCoords::operator*=(const FScale& S)
{
    // Scaling the axes and dividing the origin has the effect of scaling a point before it enters
    // the old frame: (P - O/S) | (A*S) equals (P*S - O) | A. Every scale component must therefore
    // be non-zero.
    XAxis  *= S.Scale;
    YAxis  *= S.Scale;
    ZAxis  *= S.Scale;
    Origin /= S.Scale;
    return *this;
}

// Swaps rows and columns of the axes. For orthonormal axes this is the inverse, and the new origin
// is the old one expressed in those axes and negated.
FCoords FCoords::Transpose() const
{
    return FCoords(-Origin.TransformVectorBy(*this),
                   FVector(XAxis.X, YAxis.X, ZAxis.X),
                   FVector(XAxis.Y, YAxis.Y, ZAxis.Y),
                   FVector(XAxis.Z, YAxis.Z, ZAxis.Z));
}

// Rows of the adjugate of the matrix whose rows are the axes, and its determinant.
static void Adjugate(const FCoords& C, FVector& AX, FVector& AY, FVector& AZ, FLOAT& Det)
{
    const FVector& X = C.XAxis;
    const FVector& Y = C.YAxis;
    const FVector& Z = C.ZAxis;
    AX  = FVector(Y.Y * Z.Z - Y.Z * Z.Y, X.Z * Z.Y - X.Y * Z.Z, X.Y * Y.Z - X.Z * Y.Y);
    AY  = FVector(Y.Z * Z.X - Y.X * Z.Z, X.X * Z.Z - X.Z * Z.X, X.Z * Y.X - X.X * Y.Z);
    AZ  = FVector(Y.X * Z.Y - Y.Y * Z.X, X.Y * Z.X - X.X * Z.Y, X.X * Y.Y - X.Y * Y.X);
    // The determinant expands along the X axis, so its three factors are the first components of
    // AX, AY and AZ with the same signs.
    Det = X.X * (Y.Y * Z.Z - Y.Z * Z.Y) + X.Y * (Y.Z * Z.X - Y.X * Z.Z) + X.Z * (Y.X * Z.Y - Y.Y * Z.X);
}

// Unlike Transpose, this also inverts scaled or skewed axes, by dividing the adjugate by the
// determinant.
FCoords FCoords::Inverse() const
{
    FVector AX, AY, AZ;
    FLOAT Det;
    Adjugate(*this, AX, AY, AZ, Det);
    // With a zero determinant the adjugate is left undivided. The result then contains no
    // infinities, but it is not an inverse.
    const FLOAT RDet = 1.f / (Det == 0.f ? 1.f : Det);
    return FCoords(-Origin.TransformVectorBy(*this), AX * RDet, AY * RDet, AZ * RDet);
}

// Inverts a system whose origin is added after the axes have been applied, rather than subtracted
// before. The determinant must not be zero, as it is divided by directly.
FCoords FCoords::PivotInverse() const
{
    FVector AX, AY, AZ;
    FLOAT Det;
    Adjugate(*this, AX, AY, AZ, Det);
    const FLOAT RDet = 1.f / Det;
    FCoords Result(FVector(0.f, 0.f, 0.f), AX * RDet, AY * RDet, AZ * RDet);
    // The new origin depends on the inverted axes, so those have to be in Result first.
    Result.Origin = (-Origin).TransformVectorBy(Result);
    return Result;
}

FCoords FCoords::ApplyPivot(const FCoords& Other) const
{
    // This origin is carried through Other's axes and Other's origin is then added, the same
    // added-afterwards meaning of an origin that PivotInverse relies on.
    return FCoords(Other.Origin + Origin.TransformVectorBy(Other),
                   Other.XAxis.TransformVectorBy(*this),
                   Other.YAxis.TransformVectorBy(*this),
                   Other.ZAxis.TransformVectorBy(*this));
}

FRotator FCoords::OrthoRotation() const
{
    // Half a turn is 32768 units, so a quarter turn comes to 16384.
    const DOUBLE Scale = 32768.0 / PI;
    // Pitch and yaw follow from the X axis alone, as in FVector::Rotation. Roll stays 0 for now
    // and is measured in a second step.
    FRotator R(TruncDouble(appAtan2(XAxis.Z, appSqrt((DOUBLE)XAxis.X * XAxis.X + (DOUBLE)XAxis.Y * XAxis.Y)) * Scale),
               TruncDouble(appAtan2(XAxis.Y, XAxis.X) * Scale),
               0);
    // S is the frame with this pitch and yaw but no roll. Against its Y axis, the real Y and Z
    // axes give the cosine and the sine of the roll, provided the axes are orthonormal.
    const FCoords S = GMath.UnitCoords / R;
    R.Roll = TruncDouble(appAtan2(ZAxis | S.YAxis, YAxis | S.YAxis) * Scale);
    return R;
}

FMatrix FCoords::Matrix() const
{
    // The axes become columns, so a row vector times the matrix yields the dot product with each
    // axis. The last row subtracts the origin: with unit axes and origin (5, 0, 0), the point (7,
    // 0, 0) maps to (2, 0, 0).
    const FVector NegOrigin = -Origin;
    return FMatrix(FPlane(XAxis.X, YAxis.X, ZAxis.X, 0.f),
                   FPlane(XAxis.Y, YAxis.Y, ZAxis.Y, 0.f),
                   FPlane(XAxis.Z, YAxis.Z, ZAxis.Z, 0.f),
                   FPlane(XAxis | NegOrigin, YAxis | NegOrigin, ZAxis | NegOrigin, 1.f));
}

// The half-turn case, where the antisymmetric part vanishes and the axis comes
// from the largest diagonal element.
static FVector HalfTurnAxis(const FCoords& C)
{
    const FLOAT DX = C.XAxis.X, DY = C.YAxis.Y, DZ = C.ZAxis.Z;
    // True when the Z element is strictly the largest. For a half turn the diagonal sums to -1, so
    // its largest element is at least -1/3 and the root that is divided by below stays well away
    // from zero.
    if ((DX < DY && DY < DZ) || (DX >= DY && DX < DZ))
    {
        // The diagonal element is 2*z*z - 1 for axis component z, so the root gives z itself. The
        // off-diagonal elements are 2*x*z and 2*y*z, and multiplying by 0.5/z leaves x and y. A
        // half turn about Z has the diagonal -1, -1, 1 and gives Z = 1.
        const FLOAT Z = 0.5f * (FLOAT)appSqrt(1.f + DZ - DX - DY);
        const FLOAT H = 0.5f / Z;
        return FVector(H * C.ZAxis.X, H * C.ZAxis.Y, Z);
    }
    if (DX < DY)
    {
        const FLOAT Y = 0.5f * (FLOAT)appSqrt(1.f + DY - DX - DZ);
        const FLOAT H = 0.5f / Y;
        return FVector(H * C.YAxis.X, Y, H * C.ZAxis.Y);
    }
    const FLOAT X = 0.5f * (FLOAT)appSqrt(1.f + DX - DY - DZ);
    const FLOAT H = 0.5f / X;
    return FVector(X, H * C.YAxis.X, H * C.ZAxis.X);
}

// Expects orthonormal axes. The trace of a rotation is 1 + 2*cos(angle), so a trace of 1 means a
// quarter turn.
void FCoords::ToAxisAngle(FVector& Axis, FLOAT& Radian) const
{
    // Rounding can push the trace a hair past the cosine's range; clamp it so
    // a near-identity system gives angle 0, not NaN.
    FLOAT Cosine = 0.5f * (XAxis.X + YAxis.Y + ZAxis.Z - 1.f);
    Cosine = Cosine > 1.f ? 1.f : Cosine < -1.f ? -1.f : Cosine;
    Radian = (FLOAT)appAcos(Cosine);

    // Without a rotation any axis would do; Z is returned so that the caller still gets a unit
    // vector.
    if (Radian <= 0.f)
    {
        Axis = FVector(0.f, 0.f, 1.f);
        return;
    }
    if (Radian >= PI)
    {
        Axis = HalfTurnAxis(*this);
        return;
    }
    // The antisymmetric part points along the axis with length 2*sin(angle). It fades out near 0
    // and near a half turn, which is why both ends are handled above.
    Axis = FVector(YAxis.Z - ZAxis.Y, ZAxis.X - XAxis.Z, XAxis.Y - YAxis.X);
    // An axis too short to normalise reliably is returned as it is, so its length is not
    // guaranteed to be 1.
    if (Axis.Size() >= SMALL_NUMBER)
        Axis.Normalize();
}

/*-----------------------------------------------------------------------------
    FMatrix.
-----------------------------------------------------------------------------*/

FMatrix FMatrix::operator*(const FMatrix& Other) const
{
    // Results are collected in a separate matrix, so multiplying a matrix by itself works. With
    // row vectors, this matrix acts first and Other second.
    FMatrix Result;
    for (INT i = 0; i < 4; i++)
        for (INT j = 0; j < 4; j++)
            Result.M[i][j] = M[i][0] * Other.M[0][j] + M[i][1] * Other.M[1][j]
                           + M[i][2] * Other.M[2][j] + M[i][3] * Other.M[3][j];
    return Result;
}

bool FMatrix::operator==(const FMatrix& Other) const
{
    // Compares exactly, without a tolerance, so matrices that differ only by rounding are unequal,
    // and a matrix containing NaN is not even equal to itself.
    for (INT i = 0; i < 4; i++)
        for (INT j = 0; j < 4; j++)
            if (M[i][j] != Other.M[i][j])
                return false;
    return true;
}

FMatrix FMatrix::Transpose() const
{
    FMatrix Result;
    for (INT i = 0; i < 4; i++)
        for (INT j = 0; j < 4; j++)
            Result.M[i][j] = M[j][i];
    return Result;
}

FLOAT FMatrix::Determinant() const
{
    // Cofactor expansion along the first column, with alternating signs by row.
    return M[0][0] * (M[1][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2])
                    - M[2][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2])
                    + M[3][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2]))
         - M[1][0] * (M[0][1] * (M[2][2] * M[3][3] - M[2][3] * M[3][2])
                    - M[2][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2])
                    + M[3][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2]))
         + M[2][0] * (M[0][1] * (M[1][2] * M[3][3] - M[1][3] * M[3][2])
                    - M[1][1] * (M[0][2] * M[3][3] - M[0][3] * M[3][2])
                    + M[3][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2]))
         - M[3][0] * (M[0][1] * (M[1][2] * M[2][3] - M[1][3] * M[2][2])
                    - M[1][1] * (M[0][2] * M[2][3] - M[0][3] * M[2][2])
                    + M[2][1] * (M[0][2] * M[1][3] - M[0][3] * M[1][2]));
}

// Determinant of the 3 x 3 minor that leaves out row Row and column Col.
static FLOAT Minor3(const FLOAT M[4][4], INT Row, INT Col)
{
    // The remaining indices are kept in ascending order; any other order could flip the sign of
    // the minor.
    INT R[3], C[3];
    for (INT i = 0, n = 0; i < 4; i++)
        if (i != Row)
            R[n++] = i;
    for (INT j = 0, n = 0; j < 4; j++)
        if (j != Col)
            C[n++] = j;
    return M[R[0]][C[0]] * (M[R[1]][C[1]] * M[R[2]][C[2]] - M[R[1]][C[2]] * M[R[2]][C[1]])
         - M[R[0]][C[1]] * (M[R[1]][C[0]] * M[R[2]][C[2]] - M[R[1]][C[2]] * M[R[2]][C[0]])
         + M[R[0]][C[2]] * (M[R[1]][C[0]] * M[R[2]][C[1]] - M[R[1]][C[1]] * M[R[2]][C[0]]);
}

FMatrix FMatrix::Inverse() const
{
    const FLOAT Det = Determinant();
    // NaN is the only value that differs from itself, so the second test catches a determinant
    // spoiled by NaN elements.
    if (Det == 0.f || !(Det == Det))
        return Identity;            // singular: a defined result rather than garbage
    // The inverse is the transposed cofactor matrix over the determinant, hence Minor3 is called
    // with j and i exchanged. The sign alternates like a chessboard with i + j.
    const FLOAT RDet = 1.f / Det;
    FMatrix Result;
    for (INT i = 0; i < 4; i++)
        for (INT j = 0; j < 4; j++)
            Result.M[i][j] = (((i + j) & 1) ? -RDet : RDet) * Minor3(M, j, i);
    return Result;
}

// Gives the determinant times the inverse transpose of the 3 x 3 part, which keeps normals
// perpendicular to transformed surfaces. Nothing is divided, so a singular matrix is no problem,
// but the results are not unit length. Scaling X by 2 gives the diagonal 1, 2, 2. Translation is
// dropped.
FMatrix FMatrix::TransposeAdjoint() const
{
    // Each row is the cross product of the other two rows of the 3 x 3 part.
    const FVector R0(M[0][0], M[0][1], M[0][2]);
    const FVector R1(M[1][0], M[1][1], M[1][2]);
    const FVector R2(M[2][0], M[2][1], M[2][2]);
    return FMatrix(FPlane(R1 ^ R2, 0.f), FPlane(R2 ^ R0, 0.f), FPlane(R0 ^ R1, 0.f), FPlane(0.f, 0.f, 0.f, 1.f));
}

// The reverse of FCoords::Matrix: the axes are read back from the columns.
FCoords FMatrix::Coords() const
{
    const FVector X(M[0][0], M[1][0], M[2][0]);
    const FVector Y(M[0][1], M[1][1], M[2][1]);
    const FVector Z(M[0][2], M[1][2], M[2][2]);
    // Matrix() stores -(Origin | axis) in the last row; undo it for orthonormal axes.
    const FVector Origin = -(X * M[3][0] + Y * M[3][1] + Z * M[3][2]);
    return FCoords(Origin, X, Y, Z);
}

// The offset sits in the last row, to suit row vectors, as in FCoords::Matrix.
FTranslationMatrix::FTranslationMatrix(const FVector& V)
    : FMatrix(FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f), FPlane(0.f, 0.f, 1.f, 0.f), FPlane(V, 1.f))
{
}

FScaleMatrix::FScaleMatrix(const FVector& V)
    : FMatrix(FPlane(V.X, 0.f, 0.f, 0.f), FPlane(0.f, V.Y, 0.f, 0.f), FPlane(0.f, 0.f, V.Z, 0.f), FPlane(0.f, 0.f, 0.f, 1.f))
{
}

// Closed form of the rows of GMath.UnitCoords / R.
static void RotationRows(const FRotator& R, FVector& X, FVector& Y, FVector& Z)
{
    // Must match what the roll, pitch and yaw frames produce, including signs. With a zero rotator
    // the rows are the unit axes.
    const FLOAT SR = GMath.SinTab(R.Roll),  CR = GMath.CosTab(R.Roll);
    const FLOAT SP = GMath.SinTab(R.Pitch), CP = GMath.CosTab(R.Pitch);
    const FLOAT SY = GMath.SinTab(R.Yaw),   CY = GMath.CosTab(R.Yaw);
    X = FVector(CP * CY, CP * SY, SP);
    Y = FVector(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP);
    Z = FVector(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP);
}

// The rotated axes become the rows, so a row vector (1, 0, 0) times this matrix gives X, the
// direction FRotator::Vector returns.
FRotationMatrix::FRotationMatrix(const FRotator& R)
{
    FVector X, Y, Z;
    RotationRows(R, X, Y, Z);
    static_cast<FMatrix&>(*this) = FMatrix(FPlane(X, 0.f), FPlane(Y, 0.f), FPlane(Z, 0.f), FPlane(0.f, 0.f, 0.f, 1.f));
}

// The same axes placed as columns. The rows are orthonormal, so this transpose undoes
// FRotationMatrix up to rounding.
FInverseRotationMatrix::FInverseRotationMatrix(const FRotator& R)
{
    FVector X, Y, Z;
    RotationRows(R, X, Y, Z);
    static_cast<FMatrix&>(*this) = FMatrix(FPlane(X.X, Y.X, Z.X, 0.f), FPlane(X.Y, Y.Y, Z.Y, 0.f),
                              FPlane(X.Z, Y.Z, Z.Z, 0.f), FPlane(0.f, 0.f, 0.f, 1.f));
}

/*-----------------------------------------------------------------------------
    FQuat32.
-----------------------------------------------------------------------------*/

static constexpr FLOAT QuatCodeOffset = 0.70710677f;     // 1/sqrt(2): no kept component exceeds it
// Maps the range from -1/sqrt(2) to 1/sqrt(2) onto the ten-bit codes 0 to 1023.
static constexpr FLOAT QuatCodeScale  = 724.0773f;       // 1023.99 / (2/sqrt(2))
// Decoding returns the lower end of a step, so a component can lose up to about 0.0014. A
// component of 0.5 becomes code 874 and comes back as about 0.49995.
static constexpr FLOAT QuatCodeStep   = 0.0013810679f;   // 1 / QuatCodeScale

static DWORD QuatCode(FLOAT Component)
{
    // Rounding can carry a component a hair past 1/sqrt(2): clamp, so the
    // code never wraps from 1023 to 0.
    const INT Code = appTrunc((Component + QuatCodeOffset) * QuatCodeScale);
    return (DWORD)(Code < 0 ? 0 : Code > 1023 ? 1023 : Code);
}

// Stores three components in ten bits each and the index of the fourth in two. The fourth follows
// from unit length, which is why the quaternion is normalised first.
FQuat32::FQuat32(const FQuat& Quat)
{
    FQuat Q = Quat;
    const FLOAT SizeSquared = Q.SizeSquared();
    // A quaternion this close to zero cannot be normalised, so a fixed one along Z takes its
    // place. Z is then the dropped component, so its 0.1 is not stored, and Quat() rebuilds a Z
    // close to 1.
    if (SizeSquared < 0.00001f)
        Q = FQuat(0.f, 0.f, 0.1f, 0.f);
    else
        Q = Q * (FLOAT)(1.0 / appSqrt(SizeSquared));

    const FLOAT C[4] = { Q.X, Q.Y, Q.Z, Q.W };
    FLOAT Mag[4];
    for (INT i = 0; i < 4; i++)
        Mag[i] = C[i] < 0.f ? -C[i] : C[i];

    // The component strictly larger than the other three, else W.
    INT Dropped = 3;
    // On a tie for the largest, W is dropped even if it is small. The kept components still fit
    // the code range, because two equal largest components of a unit quaternion cannot exceed
    // 1/sqrt(2).
    for (INT i = 0; i < 3; i++)
    {
        bool bLargest = true;
        for (INT j = 0; j < 4; j++)
            if (j != i && !(Mag[i] > Mag[j]))
                bLargest = false;
        if (bLargest)
        {
            Dropped = i;
            break;
        }
    }

    // A quaternion and its negative describe the same rotation. Flipping the sign so that the
    // dropped component is not negative lets Quat() take the positive root without storing a sign.
    const FLOAT Sign = C[Dropped] < 0.f ? -1.f : 1.f;
    // The index occupies bits 30 and 31. The kept components follow in X, Y, Z, W order at bits
    // 20, 10 and 0; with X dropped these are Y, Z and W.
    DWORD Packed = (DWORD)Dropped << 30;
    INT Shift = 20;
    for (INT i = 0; i < 4; i++)
    {
        if (i == Dropped)
            continue;
        Packed |= QuatCode(C[i] * Sign) << Shift;
        Shift -= 10;
    }
    D = Packed;
}

FQuat FQuat32::Quat() const
{
    const INT Dropped = (INT)(D >> 30);
    FLOAT Kept[3];
    FLOAT SumSquares = 0.f;
    for (INT k = 0; k < 3; k++)
    {
        // Reads the codes in the order the constructor wrote them: shifts of 20, 10 and 0.
        const DWORD Code = (D >> (20 - 10 * k)) & 1023;
        Kept[k] = (FLOAT)Code * QuatCodeStep - QuatCodeOffset;
        SumSquares += Kept[k] * Kept[k];
    }

    // Unit length gives the missing component as the root of what the other three leave. The
    // squares can reach 1 through quantisation, and the dropped component then stays 0 instead of
    // becoming the root of a negative number.
    FLOAT DroppedValue = 0.f;
    if (SumSquares < 1.f)
        DroppedValue = (FLOAT)appSqrt(1.f - SumSquares);
    else
        for (INT k = 0; k < 3; k++)
            Kept[k] *= 1.f / SumSquares;

    FLOAT C[4];
    // k advances only past kept components, so the three values return to their original places
    // around the dropped one.
    for (INT i = 0, k = 0; i < 4; i++)
        C[i] = (i == Dropped) ? DroppedValue : Kept[k++];
    return FQuat(C[0], C[1], C[2], C[3]);
}
