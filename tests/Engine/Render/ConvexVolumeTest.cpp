// The convex volume: sphere and box checks against its planes, and polygon clipping.
#include <gtest/gtest.h>
#include "Engine.h"

namespace
{

// The cube -10..10 on every axis: six planes with outward normals.
FConvexVolume Cube()
{
    FConvexVolume Volume;
    const FVector Normals[] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
    // FPlane(N, 10) holds the points where N dot P is 10, so P lies outside a face when N dot P -
    // 10 is above zero. For the normal (-1, 0, 0) that is the face X = -10.
    for (const FVector& N : Normals)
        Volume.BoundingPlanes[Volume.NumPlanes++] = FPlane(N, 10.0f);
    return Volume;
}

// The normal is fixed at +Z rather than worked out from the vertices, so pass corners that lie in
// a plane of constant Z.
FPoly Triangle(FVector A, FVector B, FVector C)
{
    FPoly Poly;
    Poly.Init();
    Poly.Vertex[0] = A;
    Poly.Vertex[1] = B;
    Poly.Vertex[2] = C;
    Poly.NumVertices = 3;
    Poly.Base = A;
    Poly.Normal = FVector(0, 0, 1);
    return Poly;
}

} // namespace

TEST(ConvexVolume, SphereAndBoxChecksAreInsideOutsideOrCrossing)
{
    // The expected codes are 1 for inside, 2 for outside and 3 for crossing. With R = 2 and the
    // face X = 10, a centre at 8 is at distance -2 and still inside, 12 is at +2 and crosses, and
    // 12.5 is at 2.5 and outside. At the corner case each face is only 1.5 away, so no single
    // plane rejects the sphere, though the cube's edge is about 2.12 away.
    struct FCase { const char* Name; FVector Centre; FLOAT R; INT Sphere; INT Box; };
    // The sphere of radius R and the box of half-size R at the same centre.
    const FCase Cases[] = {
        { "well inside",                         FVector(0, 0, 0), 2, 1, 1 },
        { "touching from inside (-R): inside",   FVector(8, 0, 0), 2, 1, 1 },
        { "at +R in front: crossing",            FVector(12, 0, 0), 2, 3, 3 },
        { "beyond +R: outside",                  FVector(12.5f, 0, 0), 2, 2, 2 },
        { "across a face",                       FVector(10, 0, 0), 2, 3, 3 },
        { "near a corner, outside: still 3",     FVector(11.5f, 11.5f, 0), 2, 3, 3 },
        { "point on a plane: inside",            FVector(10, 0, 0), 0, 1, 1 },
        { "point just out",                      FVector(10.01f, 0, 0), 0, 2, 2 },
    };
    const FConvexVolume Volume = Cube();
    for (const FCase& C : Cases)
    {
        EXPECT_EQ(Volume.SphereCheck(FSphere(C.Centre, C.R)), C.Sphere) << C.Name;
        EXPECT_EQ(Volume.BoxCheck(C.Centre, FVector(C.R, C.R, C.R)), C.Box) << C.Name;
    }
    // With no planes there is nothing to reject a shape, so even a far one counts as inside.
    const FConvexVolume Empty;
    EXPECT_EQ(Empty.SphereCheck(FSphere(FVector(1e6f, 0, 0), 1)), 1);
    EXPECT_EQ(Empty.BoxCheck(FVector(1e6f, 0, 0), FVector(1, 1, 1)), 1);
}

TEST(ConvexVolume, APolygonIsClippedToTheInside)
{
    const FConvexVolume Volume = Cube();
    const FPoly Inside = Triangle({ 0, 0, 0 }, { 5, 0, 0 }, { 0, 5, 0 });
    const FPoly KeptWhole = Volume.ClipPolygon(Inside);
    EXPECT_EQ(KeptWhole.NumVertices, 3);
    EXPECT_EQ(KeptWhole.Vertex[1], Inside.Vertex[1]);

    EXPECT_EQ(Volume.ClipPolygon(Triangle({ 20, 0, 0 }, { 25, 0, 0 }, { 20, 5, 0 })).NumVertices, 0);

    // The face X = 10 cuts two edges, at (10, 0) and (10, 2.5). One corner is replaced by two,
    // which makes four vertices.
    FPoly Cut = Triangle({ 0, 0, 0 }, { 20, 0, 0 }, { 0, 5, 0 });
    Cut.PolyFlags = 0x40;
    // A value other than INDEX_NONE, so that the check below can tell a reset link from a copied
    // one. The flags, by contrast, must carry over to the piece.
    Cut.iLink = 9;
    const FPoly Piece = Volume.ClipPolygon(Cut);
    ASSERT_EQ(Piece.NumVertices, 4);
    for (INT i = 0; i < Piece.NumVertices; i++)
        EXPECT_LE(Piece.Vertex[i].X, 10.0f + 1e-4f);
    EXPECT_EQ(Piece.PolyFlags, 0x40u);
    EXPECT_EQ(Piece.iLink, INDEX_NONE);

    const FConvexVolume Empty;
    EXPECT_EQ(Empty.ClipPolygon(Cut).Vertex[1], Cut.Vertex[1]);
}
