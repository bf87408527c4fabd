/*=============================================================================
    mtx.cpp: plain float matrices.
=============================================================================*/
#include "mtx/mtx.h"

#include <cmath>
#include <cstring>

// Goes through PSMTXScale, which clears the whole matrix first, so the translation column ends up
// zero too.
void PSMTXIdentity(Mtx M)
{
    PSMTXScale(M, 1.0f, 1.0f, 1.0f);
}

void PSMTXScale(Mtx M, float X, float Y, float Z)
{
    std::memset(M, 0, sizeof(Mtx));
    M[0][0] = X;
    M[1][1] = Y;
    M[2][2] = Z;
}

void PSMTXCopy(const Mtx Src, Mtx Dst)
{
    std::memcpy(Dst, Src, sizeof(Mtx));
}

// Maps Left..Right and Bottom..Top to -1..1, and view depth to -1..0. With Near 1 and Far 101 a
// point at z = -1 gives 0.01 - 1.01 = -1, and one at z = -101 gives 1.01 - 1.01 = 0. The two
// values of each pair must differ, since their differences are divisors.
void C_MTXOrtho(Mtx44 M, float Top, float Bottom, float Left, float Right, float Near, float Far)
{
    std::memset(M, 0, sizeof(Mtx44));
    const float Width = Right - Left, Height = Top - Bottom, Depth = Far - Near;
    M[0][0] = 2.0f / Width;
    M[0][3] = -(Right + Left) / Width;
    M[1][1] = 2.0f / Height;
    M[1][3] = -(Top + Bottom) / Height;
    M[2][2] = -1.0f / Depth;
    M[2][3] = -Far / Depth;
    M[3][3] = 1.0f;
}

void PSMTXMultVec(const Mtx M, const Vec* Src, Vec* Dst)
{
    // Copied first because Dst may be Src: writing Dst->x would otherwise change the input of the
    // next two rows.
    const Vec V = *Src;
    Dst->x = M[0][0] * V.x + M[0][1] * V.y + M[0][2] * V.z + M[0][3];
    Dst->y = M[1][0] * V.x + M[1][1] * V.y + M[1][2] * V.z + M[1][3];
    Dst->z = M[2][0] * V.x + M[2][1] * V.y + M[2][2] * V.z + M[2][3];
}

// The sum is built whole in a temporary before it is assigned, so AB may be A or B. PSVECSubtract
// and PSVECScale work the same way.
void PSVECAdd(const Vec* A, const Vec* B, Vec* AB)
{
    *AB = Vec{ A->x + B->x, A->y + B->y, A->z + B->z };
}

void PSVECSubtract(const Vec* A, const Vec* B, Vec* AminusB)
{
    *AminusB = Vec{ A->x - B->x, A->y - B->y, A->z - B->z };
}

void PSVECScale(const Vec* Src, Vec* Dst, float Scale)
{
    *Dst = Vec{ Src->x * Scale, Src->y * Scale, Src->z * Scale };
}

float PSVECSquareMag(const Vec* V)
{
    return V->x * V->x + V->y * V->y + V->z * V->z;
}

float PSVECMag(const Vec* V)
{
    return std::sqrt(PSVECSquareMag(V));
}

void PSVECNormalize(const Vec* Src, Vec* Unit)
{
    const float SquareMag = PSVECSquareMag(Src);
    // Guards the division below. A vector so short that its squares underflow to zero also ends
    // here and gives zero.
    if (SquareMag <= 0.0f)
    {
        *Unit = Vec{ 0.0f, 0.0f, 0.0f };
        return;
    }
    PSVECScale(Src, Unit, 1.0f / std::sqrt(SquareMag));
}

float PSVECDotProduct(const Vec* A, const Vec* B)
{
    return A->x * B->x + A->y * B->y + A->z * B->z;
}

void PSVECCrossProduct(const Vec* A, const Vec* B, Vec* AxB)
{
    const Vec Ac = *A, Bc = *B;
    *AxB = Vec{ Ac.y * Bc.z - Ac.z * Bc.y, Ac.z * Bc.x - Ac.x * Bc.z, Ac.x * Bc.y - Ac.y * Bc.x };
}

/*-----------------------------------------------------------------------------
    Products, inverses, rotations, projections and the camera.
-----------------------------------------------------------------------------*/

void PSMTXConcat(const Mtx A, const Mtx B, Mtx AB)
{
    // Built in a local matrix because AB may be A or B, whose elements are still needed for later
    // rows.
    Mtx Out;
    for (int Row = 0; Row < 3; Row++)
    {
        for (int Col = 0; Col < 4; Col++)
            Out[Row][Col] = A[Row][0] * B[0][Col] + A[Row][1] * B[1][Col] + A[Row][2] * B[2][Col];
        // B's missing fourth row counts as 0 0 0 1, so A's translation enters only the last
        // column.
        Out[Row][3] += A[Row][3];
    }
    std::memcpy(AB, Out, sizeof(Mtx));
}

uint32_t PSMTXInverse(const Mtx Src, Mtx Dst)
{
    // Determinant of the 3 x 3 part, expanded along the first row. The inverse below is the
    // transposed cofactors divided by it. For a scale of 2, 4, 5 with x translation 6, Det is 40,
    // Out[0][0] is 20 / 40 = 0.5 and Out[0][3] is -(0.5 * 6) = -3.
    const float Det = Src[0][0] * (Src[1][1] * Src[2][2] - Src[1][2] * Src[2][1]) -
                      Src[0][1] * (Src[1][0] * Src[2][2] - Src[1][2] * Src[2][0]) +
                      Src[0][2] * (Src[1][0] * Src[2][1] - Src[1][1] * Src[2][0]);
    // Only an exact zero counts as singular; a tiny determinant still goes on and gives very large
    // elements.
    if (Det == 0.0f)
        return 0;
    const float Inv = 1.0f / Det;
    Mtx Out;
    Out[0][0] = (Src[1][1] * Src[2][2] - Src[1][2] * Src[2][1]) * Inv;
    Out[0][1] = (Src[0][2] * Src[2][1] - Src[0][1] * Src[2][2]) * Inv;
    Out[0][2] = (Src[0][1] * Src[1][2] - Src[0][2] * Src[1][1]) * Inv;
    Out[1][0] = (Src[1][2] * Src[2][0] - Src[1][0] * Src[2][2]) * Inv;
    Out[1][1] = (Src[0][0] * Src[2][2] - Src[0][2] * Src[2][0]) * Inv;
    Out[1][2] = (Src[0][2] * Src[1][0] - Src[0][0] * Src[1][2]) * Inv;
    Out[2][0] = (Src[1][0] * Src[2][1] - Src[1][1] * Src[2][0]) * Inv;
    Out[2][1] = (Src[0][1] * Src[2][0] - Src[0][0] * Src[2][1]) * Inv;
    Out[2][2] = (Src[0][0] * Src[1][1] - Src[0][1] * Src[1][0]) * Inv;
    // The inverse translation: minus the inverse rotation applied to the old one.
    for (int Row = 0; Row < 3; Row++)
        Out[Row][3] = -(Out[Row][0] * Src[0][3] + Out[Row][1] * Src[1][3] + Out[Row][2] * Src[2][3]);
    std::memcpy(Dst, Out, sizeof(Mtx));
    return 1;
}

// For a pure rotation the result is also its inverse.
void PSMTXTranspose(const Mtx Src, Mtx Dst)
{
    Mtx Out;
    for (int Row = 0; Row < 3; Row++)
    {
        for (int Col = 0; Col < 3; Col++)
            Out[Row][Col] = Src[Col][Row];
        Out[Row][3] = 0.0f;
    }
    std::memcpy(Dst, Out, sizeof(Mtx));
}

void PSMTXRotRad(Mtx M, char Axis, float Radians)
{
    PSMTXIdentity(M);
    const float S = std::sin(Radians), C = std::cos(Radians);
    // The pairs run cyclically (1,2), (2,0), (0,1), so one sign pattern serves the three axes. A
    // quarter turn about z sets M[0][1] to -1 and M[1][0] to 1, which takes the x axis to the y
    // axis.
    int A = -1, B = -1;                     // the two rows and columns the rotation mixes
    switch (Axis)
    {
    case 'x': case 'X': A = 1; B = 2; break;
    case 'y': case 'Y': A = 2; B = 0; break;
    case 'z': case 'Z': A = 0; B = 1; break;
    default: return;
    }
    M[A][A] = C;
    M[A][B] = -S;
    M[B][A] = S;
    M[B][B] = C;
}

void C_MTXPerspective(Mtx44 M, float FovYDegrees, float Aspect, float Near, float Far)
{
    std::memset(M, 0, sizeof(Mtx44));
    // Half the field of view in radians. For 90 degrees the half angle is 45 degrees and Cot is 1;
    // an Aspect of 2 then makes M[0][0] 0.5.
    const float HalfAngle = FovYDegrees * 0.5f * 3.14159265358979323846f / 180.0f;
    const float Cot = 1.0f / std::tan(HalfAngle);
    const float Depth = Far - Near;
    M[0][0] = Cot / Aspect;
    M[1][1] = Cot;
    M[2][2] = -Near / Depth;
    M[2][3] = -(Far * Near) / Depth;
    // Makes w equal to -z, the distance in front of the camera. After the division by w, a point
    // at z = -Near lands on -1 and one at z = -Far on 0.
    M[3][2] = -1.0f;
}

void C_MTXLookAt(Mtx M, const Vec* Eye, const Vec* Up, const Vec* Target)
{
    Vec Back, Right, TrueUp;
    // Points from the target to the eye, because the camera looks down its own -z axis.
    PSVECSubtract(Eye, Target, &Back);
    PSVECNormalize(&Back, &Back);
    // Up need not be perpendicular to the view, so Right is normalised afterwards. Up must not be
    // parallel to Back: the product would be zero, and Right and TrueUp with it. TrueUp needs no
    // normalising, being the product of two perpendicular unit vectors.
    PSVECCrossProduct(Up, &Back, &Right);
    PSVECNormalize(&Right, &Right);
    PSVECCrossProduct(&Back, &Right, &TrueUp);
    const Vec* const Rows[3] = { &Right, &TrueUp, &Back };
    for (int Row = 0; Row < 3; Row++)
    {
        M[Row][0] = Rows[Row]->x;
        M[Row][1] = Rows[Row]->y;
        M[Row][2] = Rows[Row]->z;
        // Moves Eye to the origin of camera space. With Eye at (0, 0, 5) looking at the origin,
        // Back is (0, 0, 1), this is -5 in the last row, and the target lands at z = -5.
        M[Row][3] = -PSVECDotProduct(Rows[Row], Eye);
    }
}
