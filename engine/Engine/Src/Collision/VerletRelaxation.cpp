/*=============================================================================
    VerletRelaxation.cpp: the verlet actor's distance and bend constraints,
    relaxed in place so that each correction is seen by the next one.
=============================================================================*/
#include "VerletClasses.h"

namespace
{
    enum EConstraintType : BYTE
    {
        CT_Distance = 2,    // both ways
        CT_Apart    = 3,    // only when too close
        CT_Together = 4,    // only when too far, like a rope
        CT_Elastic  = 5,    // with 5 % play either way
        CT_Bend     = 6,    // distance, then a minimum angle at the element
    };

    // Below this the two elements coincide and have no direction between them.
    constexpr FLOAT CoincidentLength = 1e-6f;

    FVector UnitIfLong(const FVector& V)
    {
        const FLOAT Size = V.Size();
        return Size >= 1e-8f ? V / Size : V;
    }

    // Opens the angle at P between its predecessor and Q up to MinAngle, turning Q about P.
    void LimitBend(const FVector& Before, const FVector& P, FVector& Q, FLOAT MinAngle)
    {
        const FVector A = UnitIfLong(Before - P);
        const FVector B = Q - P;
        const FVector BUnit = UnitIfLong(B);
        const FVector K = A ^ BUnit;        // its length is the sine of the angle
        const FLOAT Angle = (FLOAT)appAcos(Clamp(A | BUnit, -1.f, 1.f));
        if (!(Angle < MinAngle))
            return;
        // The correction in whole 1/65536 turns, as the rotation tables measure it.
        const INT Units = ((INT)((MinAngle - Angle) * 65536.f / (2.f * PI))) & 0xFFFF;
        const FLOAT Theta = Units * (2.f * PI) / 65536.f;
        const FLOAT C = (FLOAT)appCos(Theta), S = (FLOAT)appSin(Theta);
        Q = P + B * C + K * ((1.f - C) * (K | B)) + (K ^ B) * S;
    }
}

void AVerlet::ProcessConstraint()
{
    const INT NumElements = GetNumElements();
    const INT PerElement = muc_Constraint;
    if (PerElement <= 0)
        return;
    const INT Rows = Min(NumElements, mpst_Constraint.Num() / PerElement);
    for (INT Pass = 0; Pass < muc_Iteration; Pass++)
        for (INT i = 0; i < Rows; i++)
            for (INT j = 0; j < PerElement; j++)
            {
                const FVerletConstraint& C = mpst_Constraint(i * PerElement + j);
                if (C.muc_Type < CT_Distance || C.muc_Type > CT_Bend || C.muc_Index >= NumElements)
                    continue;
                FVector& P = mpv_Position(i);
                FVector& Q = mpv_Position(C.muc_Index);
                const FVector D = Q - P;
                const FLOAT L = D.Size();
                // Coincident elements would spread NaN through the body.
                if (L < CoincidentLength)
                    continue;
                FLOAT F = (L - C.mf_Dist) / L;
                if (C.muc_Type == CT_Apart && !(L < C.mf_Dist))
                    continue;
                if (C.muc_Type == CT_Together && !(L > C.mf_Dist))
                    continue;
                if (C.muc_Type == CT_Elastic)
                {
                    if (F > 0.05f)
                        F -= 0.05f;
                    else if (F < -0.05f)
                        F += 0.05f;
                    else
                        continue;
                }
                P += D * (C.mf_Weight * F);
                Q -= D * ((1.f - C.mf_Weight) * F);
                if (C.muc_Type == CT_Bend && i > 0)
                    LimitBend(mpv_Position(i - 1), P, Q, C.mf_Angle);
            }
}
