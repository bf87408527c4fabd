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

namespace
{
void ExpectMtx(const Mtx Got, const float (&Want)[3][4])
{
    for (int Row = 0; Row < 3; Row++)
        for (int Col = 0; Col < 4; Col++)
            EXPECT_NEAR(Got[Row][Col], Want[Row][Col], 1e-5f) << Row << "," << Col;
}
} // namespace

TEST(Mtx, ProductsInversesAndTransposesOfAffineMatrices)
{
    // A: scale 2 then move (1, 2, 3); B: a quarter turn about z.
    const Mtx A = { { 2, 0, 0, 1 }, { 0, 2, 0, 2 }, { 0, 0, 2, 3 } };
    Mtx B;
    PSMTXRotRad(B, 'z', 1.5707963f);
    ExpectMtx(B, { { 0, -1, 0, 0 }, { 1, 0, 0, 0 }, { 0, 0, 1, 0 } });
    Mtx AB;
    PSMTXConcat(A, B, AB);              // B first
    ExpectMtx(AB, { { 0, -2, 0, 1 }, { 2, 0, 0, 2 }, { 0, 0, 2, 3 } });
    PSMTXConcat(A, B, B);               // the output may be an input
    ExpectMtx(B, { { 0, -2, 0, 1 }, { 2, 0, 0, 2 }, { 0, 0, 2, 3 } });

    Mtx Inv, Back;
    ASSERT_EQ(PSMTXInverse(AB, Inv), 1u);
    PSMTXConcat(AB, Inv, Back);
    ExpectMtx(Back, { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } });
    const Mtx Flat = { { 1, 0, 0, 5 }, { 0, 0, 0, 0 }, { 0, 0, 1, 0 } };
    Mtx Untouched = { { 7, 7, 7, 7 }, { 7, 7, 7, 7 }, { 7, 7, 7, 7 } };
    EXPECT_EQ(PSMTXInverse(Flat, Untouched), 0u);
    EXPECT_EQ(Untouched[0][0], 7.f);

    Mtx T;
    PSMTXTranspose(AB, T);
    ExpectMtx(T, { { 0, 2, 0, 0 }, { -2, 0, 0, 0 }, { 0, 0, 2, 0 } });
    Mtx Other;
    PSMTXRotRad(Other, 'q', 1.f);       // no such axis: the identity
    ExpectMtx(Other, { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 } });
}

TEST(Mtx, ProjectionsMapTheirVolumeOntoTheClipSpace)
{
    // 90 degrees vertically, square: a point on the top plane at depth n maps to y = w.
    Mtx44 P;
    C_MTXPerspective(P, 90.f, 2.f, 10.f, 100.f);
    EXPECT_NEAR(P[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(P[1][1], 1.f, 1e-6f);
    EXPECT_FLOAT_EQ(P[3][2], -1.f);
    // Depth runs from -1 at the near plane to 0 at the far one (z / w, camera looking down -z).
    auto ClipZ = [&](float Z) { return (P[2][2] * Z + P[2][3]) / (P[3][2] * Z); };
    EXPECT_NEAR(ClipZ(-10.f), -1.f, 1e-5f);
    EXPECT_NEAR(ClipZ(-100.f), 0.f, 1e-5f);

    // The camera at (0, 0, 10) looking at the origin, y up: the origin lies 10 ahead (-z).
    const Vec Eye{ 0, 0, 10 }, Up{ 0, 1, 0 }, Target{ 0, 0, 0 };
    Mtx Camera;
    C_MTXLookAt(Camera, &Eye, &Up, &Target);
    Vec Origin{ 0, 0, 0 };
    PSMTXMultVec(Camera, &Origin, &Origin);
    ExpectVec(Origin, 0.f, 0.f, -10.f);
    Vec Right{ 1, 0, 0 };
    PSMTXMultVec(Camera, &Right, &Right);
    ExpectVec(Right, 1.f, 0.f, -10.f);
}
