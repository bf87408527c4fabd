// The vector and matrix arithmetic of the matrix library, case by case.
#include <gtest/gtest.h>

#include <cmath>

#include "mtx/mtx.h"

namespace
{
void ExpectVec(const Vec& Got, float X, float Y, float Z)
{
    EXPECT_FLOAT_EQ(Got.x, X);
    EXPECT_FLOAT_EQ(Got.y, Y);
    EXPECT_FLOAT_EQ(Got.z, Z);
}
} // namespace

TEST(Mtx, VectorArithmeticGivesTheScalarResults)
{
    const Vec A{ 1.f, 2.f, 3.f }, B{ -4.f, 5.f, 0.5f };
    Vec R;
    PSVECAdd(&A, &B, &R);
    ExpectVec(R, -3.f, 7.f, 3.5f);
    PSVECSubtract(&A, &B, &R);
    ExpectVec(R, 5.f, -3.f, 2.5f);
    PSVECScale(&A, &R, -2.f);
    ExpectVec(R, -2.f, -4.f, -6.f);
    EXPECT_FLOAT_EQ(PSVECSquareMag(&A), 14.f);
    EXPECT_FLOAT_EQ(PSVECMag(&A), std::sqrt(14.f));
    EXPECT_FLOAT_EQ(PSVECDotProduct(&A, &B), -4.f + 10.f + 1.5f);
    PSVECCrossProduct(&A, &B, &R);
    ExpectVec(R, 2.f * 0.5f - 3.f * 5.f, 3.f * -4.f - 1.f * 0.5f, 1.f * 5.f - 2.f * -4.f);
}

TEST(Mtx, OutputsMayBeTheirOwnInputs)
{
    Vec A{ 1.f, 0.f, 0.f };
    const Vec B{ 0.f, 1.f, 0.f };
    PSVECCrossProduct(&A, &B, &A);
    ExpectVec(A, 0.f, 0.f, 1.f);
    Mtx M;
    PSMTXIdentity(M);
    M[0][1] = 1.f;      // X picks up Y
    Vec P{ 2.f, 3.f, 4.f };
    PSMTXMultVec(M, &P, &P);
    ExpectVec(P, 5.f, 3.f, 4.f);
}

TEST(Mtx, NormalizeGivesAUnitVectorAndZeroForZero)
{
    const struct
    {
        Vec   In;
        Vec   Out;
    } Cases[] = {
        { { 3.f, 0.f, 4.f }, { 0.6f, 0.f, 0.8f } },
        { { 0.f, -2.f, 0.f }, { 0.f, -1.f, 0.f } },
        { { 0.f, 0.f, 0.f }, { 0.f, 0.f, 0.f } },
    };
    for (const auto& Case : Cases)
    {
        Vec R{ 9.f, 9.f, 9.f };
        PSVECNormalize(&Case.In, &R);
        ExpectVec(R, Case.Out.x, Case.Out.y, Case.Out.z);
    }
}

TEST(Mtx, MultVecAppliesTheRowsAndTheTranslationColumn)
{
    Mtx M;
    PSMTXScale(M, 2.f, 3.f, 4.f);
    M[0][3] = 10.f;
    M[1][3] = 20.f;
    M[2][3] = 30.f;
    M[2][0] = 1.f;
    const Vec P{ 1.f, 1.f, 1.f };
    Vec R;
    PSMTXMultVec(M, &P, &R);
    ExpectVec(R, 12.f, 23.f, 35.f);
}
