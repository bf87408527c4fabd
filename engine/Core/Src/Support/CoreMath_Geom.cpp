/*=============================================================================
    CoreMath_Geom.cpp: the swept-box and ray-triangle tests, and the two
    kinds of 1D curves.
=============================================================================*/
#include "CorePrivate.h"

/*-----------------------------------------------------------------------------
    Swept box against a box.
-----------------------------------------------------------------------------*/

// Slack around the widened box when accepting the hit location, so a hit on a
// face is not lost to rounding.
static constexpr FLOAT BoxSideThreshold = 0.1f;

// Entry time and normal sign on one axis. False when the segment starts
// outside the slab and does not move toward it.
static bool AxisEntry(FLOAT Start, FLOAT Dir, FLOAT Min, FLOAT Max, FLOAT& Time, FLOAT& Normal, bool& bOutside)
{
    Time   = 0.f;
    Normal = 0.f;
    if (Start < Min)
    {
        if (Dir <= 0.f)
            return false;
        bOutside = true;
        Time     = (Min - Start) / Dir;
        Normal   = -1.f;
    }
    else if (Start > Max)
    {
        if (Dir >= 0.f)
            return false;
        bOutside = true;
        Time     = (Max - Start) / Dir;
        Normal   = 1.f;
    }
    return true;
}

UBOOL FLineExtentBoxIntersection(const FBox& InBox, const FVector& Start, const FVector& End,
                                 const FVector& Extent, FVector& HitLocation, FVector& HitNormal,
                                 FLOAT& HitTime)
{
    const FBox Box(InBox.Min - Extent, InBox.Max + Extent);
    const FVector Dir = End - Start;

    FVector Time, Normal;
    bool bOutside = false;
    for (INT Axis = 0; Axis < 3; Axis++)
        if (!AxisEntry(Start[Axis], Dir[Axis], Box.Min[Axis], Box.Max[Axis], Time[Axis], Normal[Axis], bOutside))
            return 0;

    if (!bOutside)
    {
        HitLocation = Start;
        HitNormal   = FVector(0.f, 0.f, 1.f);
        HitTime     = 0.f;
        return 1;
    }

    // The latest entry wins: Z over Y on a tie, X only when strictly later.
    if (Time.Y > Time.Z)
    {
        HitTime   = Time.Y;
        HitNormal = FVector(0.f, Normal.Y, 0.f);
    }
    else
    {
        HitTime   = Time.Z;
        HitNormal = FVector(0.f, 0.f, Normal.Z);
    }
    if (Time.X > HitTime)
    {
        HitTime   = Time.X;
        HitNormal = FVector(Normal.X, 0.f, 0.f);
    }

    if (!(HitTime >= 0.f && HitTime <= 1.f))
        return 0;
    HitLocation = Start + Dir * HitTime;
    for (INT Axis = 0; Axis < 3; Axis++)
        if (!(HitLocation[Axis] > Box.Min[Axis] - BoxSideThreshold && HitLocation[Axis] < Box.Max[Axis] + BoxSideThreshold))
            return 0;
    return 1;
}

/*-----------------------------------------------------------------------------
    Ray against a triangle.
-----------------------------------------------------------------------------*/

// The two axes of the plane the triangle is projected on: those other than
// the normal's dominant one.
static void ProjectionAxes(const FVector& N, INT& I1, INT& I2)
{
    const FLOAT AX = N.X < 0 ? -N.X : N.X;
    const FLOAT AY = N.Y < 0 ? -N.Y : N.Y;
    const FLOAT AZ = N.Z < 0 ? -N.Z : N.Z;
    if (AX > AY && AX > AZ)
    {
        I1 = 1; I2 = 2;
    }
    else if (AY > AZ)
    {
        I1 = 2; I2 = 0;
    }
    else
    {
        I1 = 0; I2 = 1;
    }
}

UBOOL FLineTriangleIntersection(const FVector& O, const FVector& D, const FVector& A,
                                const FVector& B, const FVector& C, const FVector& N,
                                FLOAT& T, FLOAT& Alpha, FLOAT& Beta)
{
    const FLOAT K = N | D;
    if (K > -SMALL_NUMBER && K < SMALL_NUMBER)
        return 0;                               // parallel to the plane
    T = ((N | A) - (N | O)) / K;
    if (T < 0.f)
        return 0;

    INT I1, I2;
    ProjectionAxes(N, I1, I2);
    const FVector P = O + D * T;
    const FLOAT Q1 = P[I1] - A[I1], Q2 = P[I2] - A[I2];
    const FLOAT E1 = B[I1] - A[I1], E2 = B[I2] - A[I2];
    const FLOAT F1 = C[I1] - A[I1], F2 = C[I2] - A[I2];

    if (E1 < -SMALL_NUMBER || E1 > SMALL_NUMBER)
    {
        Beta = (Q2 * E1 - Q1 * E2) / (F2 * E1 - F1 * E2);
        if (Beta < 0.f || Beta > 1.f)
            return 0;
        Alpha = (Q1 - Beta * F1) / E1;
    }
    else
    {
        Beta = Q1 / F1;
        if (Beta < 0.f || Beta > 1.f)
            return 0;
        Alpha = (Q2 - Beta * F2) / E2;
    }
    return Alpha >= 0.f && Alpha + Beta <= 1.f;
}

/*-----------------------------------------------------------------------------
    FInterpCurve.
-----------------------------------------------------------------------------*/

FLOAT FInterpCurve::Eval(FLOAT In) const
{
    const INT Num = Points.Num();
    if (Num < 2 || In < Points(0).InVal || In > Points(Num - 1).InVal)
        return 0.f;

    INT i = 1;
    while (i < Num - 1 && In > Points(i).InVal)
        i++;
    const FInterpCurvePoint& P0 = Points(i - 1);
    const FInterpCurvePoint& P1 = Points(i);
    const FLOAT Width = P1.InVal - P0.InVal;
    if (Width == 0.f)
        return P1.OutVal;                       // two points at one input: no segment to divide
    return P0.OutVal + (In - P0.InVal) / Width * (P1.OutVal - P0.OutVal);
}

/*-----------------------------------------------------------------------------
    FLinearCurve.
-----------------------------------------------------------------------------*/

void FLinearCurve::vClear()
{
    m_aPoints.Empty();
    m_afSlopes.Empty();
    m_afAddedCoeffs.Empty();
    m_bNeedToRecomputeInternalValues = 1;
}

void FLinearCurve::vAddPoint(const FVector2D& Point)
{
    m_bNeedToRecomputeInternalValues = 1;
    for (INT i = 0; i < m_aPoints.Num(); i++)
    {
        const FLOAT Gap = m_aPoints(i).X - Point.X;
        if ((Gap < 0.f ? -Gap : Gap) < m_fEpsilonDuplicates)
        {
            m_aPoints(i).Y = Point.Y;
            return;
        }
    }
    m_aPoints.AddItem(Point);
}

static INT CompareCurvePoints(const void* A, const void* B)
{
    const FLOAT XA = ((const FVector2D*)A)->X;
    const FLOAT XB = ((const FVector2D*)B)->X;
    return XA < XB ? -1 : XA > XB ? 1 : 0;
}

void FLinearCurve::RecomputeSegments()
{
    const INT Num = m_aPoints.Num();
    if (Num > 1)
        appQsort(m_aPoints.GetData(), Num, sizeof(FVector2D), CompareCurvePoints);

    m_afSlopes.Empty(Num);
    m_afAddedCoeffs.Empty(Num);
    m_afSlopes.AddZeroed(Num);
    m_afAddedCoeffs.AddZeroed(Num);
    for (INT i = 0; i + 1 < Num; i++)
    {
        const FVector2D& P0 = m_aPoints(i);
        const FVector2D& P1 = m_aPoints(i + 1);
        const FLOAT Width = P1.X - P0.X;
        // Points closer than the tolerance are merged, so a zero width only
        // comes from a tolerance of 0 or less: keep that segment flat.
        m_afSlopes(i)      = Width != 0.f ? (P1.Y - P0.Y) / Width : 0.f;
        m_afAddedCoeffs(i) = P0.Y - m_afSlopes(i) * P0.X;
    }
    m_bNeedToRecomputeInternalValues = 0;
}

FLOAT FLinearCurve::fGetValue(FLOAT X)
{
    if (m_bNeedToRecomputeInternalValues)
        RecomputeSegments();

    const INT Num = m_aPoints.Num();
    if (Num == 0)
        return 0.f;
    // One point has no segment: its y holds everywhere, at its own x too.
    if (Num == 1)
        return m_aPoints(0).Y;

    INT Segment;
    if (X < m_aPoints(0).X)
    {
        if (!m_bExtrapole)
            return m_aPoints(0).Y;
        Segment = 0;
    }
    else if (X > m_aPoints(Num - 1).X)
    {
        if (!m_bExtrapole)
            return m_aPoints(Num - 1).Y;
        Segment = Num - 2;
    }
    else
    {
        Segment = 0;
        while (Segment < Num - 2 && m_aPoints(Segment + 1).X < X)
            Segment++;
    }
    return X * m_afSlopes(Segment) + m_afAddedCoeffs(Segment);
}
