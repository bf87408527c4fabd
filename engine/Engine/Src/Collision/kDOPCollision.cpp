/*=============================================================================
    kDOPCollision.cpp: the static mesh's collision tree and its queries.

    The walks visit the nearer child first and prune against the best time
    found so far (lines and swept boxes); the point walk prunes only by
    containment. Nothing is allocated: records and per-triangle state live
    on the stack, and the depth is the tree's, which the load check keeps
    a tree (no node is reached twice).
=============================================================================*/
#include "kDOPCollision.h"
#include "StaticMesh.h"
#include "MaterialClasses.h"

// Answers line, swept-box and box-overlap queries against a static mesh's triangles.
// kDOPMeshLineCheck and kDOPMeshPointCheck build a check record that moves the query into mesh
// space; FkDOPTree tests the root volume, and the recursive node walks below it keep the best hit
// in that record. The normal is then turned to world space and the caller's result filled in. The
// walks return 1 for a hit, the two mesh functions 0 for a hit and 1 for a miss. The walks index
// nodes, triangles and vertices as stored, so they rely on data that passes FkDOPTree::Fits.
const FVector PlaneNormals[3] = { FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f) };

namespace
{
    FVector UnitOrZero(const FVector& V)
    {
        // A vector shorter than 0.0001 comes back as zero instead of being blown up by the
        // division. For a triangle with no area this gives a zero normal, which
        // LineCheckTriangle's plane test then rejects because both distances are 0.
        const DOUBLE SquareSum = (DOUBLE)V.X * V.X + (DOUBLE)V.Y * V.Y + (DOUBLE)V.Z * V.Z;
        return SquareSum >= 1e-8 ? V * (FLOAT)(1.0 / appSqrt(SquareSum)) : FVector(0.f, 0.f, 0.f);
    }

    // Where a local segment enters a volume grown by Grow on every side.
    UBOOL LineCheckBounds(const FkDOP& Volume, const FVector& Grow, const FkDOPLineCollisionCheck& Check,
                          FLOAT& HitTime)
    {
        const FBox Box(FVector(Volume.Min[0], Volume.Min[1], Volume.Min[2]) - Grow,
                       FVector(Volume.Max[0], Volume.Max[1], Volume.Max[2]) + Grow);
        return LineEntersBox(Box, Check.LocalStart, Check.LocalDir, Check.LocalOneOverDir, HitTime);
    }

    UBOOL Contains(const FkDOP& Volume, const FVector& Grow, const FVector& P)
    {
        // The borders count as inside, so a box that just touches the volume is still looked at.
        for (INT a = 0; a < 3; a++)
            if (P[a] < Volume.Min[a] - Grow[a] || P[a] > Volume.Max[a] + Grow[a])
                return 0;
        return 1;
    }

    // The children of an inner node a segment enters, nearer first; -1 for none.
    void OrderChildren(const FkDOPNode& Node, const FVector& Grow, const FkDOPLineCollisionCheck& Check, INT& Near,
                       FLOAT& NearTime, INT& Far, FLOAT& FarTime)
    {
        // Both times are fractions of the segment, the same scale as Result.Time, so the callers
        // can compare them directly. A child that already holds the start gets time 0; when the
        // times are equal the left child stays the nearer one.
        FLOAT LeftTime = 0.f, RightTime = 0.f;
        const UBOOL bLeft = LineCheckBounds(Check.Nodes(Node.n.LeftNode).BoundingVolume, Grow, Check, LeftTime);
        const UBOOL bRight = LineCheckBounds(Check.Nodes(Node.n.RightNode).BoundingVolume, Grow, Check, RightTime);
        // A time is written only together with its index, so callers must test the index for
        // INDEX_NONE before they use the time.
        Near = Far = INDEX_NONE;
        if (bLeft)
        {
            Near = Node.n.LeftNode;
            NearTime = LeftTime;
            if (bRight)
            {
                Far = Node.n.RightNode;
                FarTime = RightTime;
                if (RightTime < LeftTime)
                {
                    Exchange(Near, Far);
                    Exchange(NearTime, FarTime);
                }
            }
        }
        else if (bRight)
        {
            Near = Node.n.RightNode;
            NearTime = RightTime;
        }
    }

    UBOOL LineCheckTriangle(FkDOPLineCollisionCheck& Check, const FkDOPCollisionTriangle& Tri)
    {
        const FVector& V0 = Check.Corner(Tri.VertexIndex1);
        const FVector& V1 = Check.Corner(Tri.VertexIndex2);
        const FVector& V2 = Check.Corner(Tri.VertexIndex3);
        const FVector N = UnitOrZero((V1 - V2) ^ (V0 - V2));
        const FLOAT W = N | V0;
        // Signed distances of the two ends from the triangle's plane, in mesh units because N has
        // unit length.
        const FLOAT S = (N | Check.LocalStart) - W, E = (N | Check.LocalEnd) - W;
        // The segment must cross the plane by more than 0.001, from either side.
        if ((S > -0.001f && E > -0.001f) || (S < 0.001f && E < 0.001f))
            return 0;
        // The fraction at which the distance reaches zero: from S = 3 to E = -1 it is -3 / -4 =
        // 0.75.
        const FLOAT T = -S / (E - S);
        // Only a strictly earlier hit goes on, so of two triangles hit at the same time the first
        // one tested stays.
        if (!(T < Check.Result.Time))
            return 0;
        const FVector P = Check.LocalStart + Check.LocalDir * T;
        const FVector* Edges[3][2] = { { &V0, &V1 }, { &V1, &V2 }, { &V2, &V0 } };
        for (const auto& Edge : Edges)
        {
            // Side lies in the plane and points out of the triangle across this edge. A crossing
            // point on the outer side, or exactly on the edge's line, is a miss.
            const FVector Side = N ^ (*Edge[1] - *Edge[0]);
            if ((Side | P) - (Side | *Edge[0]) >= 0.f)
                return 0;
        }
        // Normal, time and material are written together once the triangle has passed the tests,
        // so they always describe the same hit. The normal follows the order of the corners, not
        // the side the line came from.
        Check.LocalHitNormal = N;
        Check.Result.Time = T;
        Check.Result.Material = Check.GetSkin(Tri.MaterialIndex);
        return 1;
    }

    UBOOL NodeLineCheck(const FkDOPNode& Node, FkDOPLineCollisionCheck& Check)
    {
        if (Node.bIsLeaf)
        {
            UBOOL bHit = 0;
            for (INT i = 0; i < Node.t.NumTriangles; i++)
                bHit |= LineCheckTriangle(Check, Check.CollisionTriangles(Node.t.StartIndex + i));
            return bHit;
        }
        INT Near, Far;
        FLOAT NearTime = 0.f, FarTime = 0.f;
        OrderChildren(Node, FVector(0.f, 0.f, 0.f), Check, Near, NearTime, Far, FarTime);
        UBOOL bHit = 0;
        if (Near != INDEX_NONE && NearTime < Check.Result.Time)
            bHit |= NodeLineCheck(Check.Nodes(Near), Check);
        // Tested after the nearer child has been walked, since that may have lowered Result.Time:
        // after a hit at 0.3, a far volume entered at 0.4 cannot hold an earlier one and is
        // skipped.
        if (Far != INDEX_NONE && FarTime < Check.Result.Time)
            bHit |= NodeLineCheck(Check.Nodes(Far), Check);
        return bHit;
    }

    // One axis of the swept test: 1 when it does not separate.
    UBOOL TestSeparatingAxis(const FVector& V0, const FVector& V1, const FVector& V2, const FVector& Line,
                             const FVector& Start, const FVector& End, FLOAT ProjectedExtent,
                             FLOAT& MinIntersectTime, FLOAT& MaxIntersectTime, FVector& HitNormal)
    {
        // The sweep seen along one axis: S is where the box's centre starts and D how far it
        // moves. Line need not have unit length, since the entry and exit times are ratios in
        // which its length cancels out.
        const FLOAT S = Line | Start, D = (Line | End) - S;
        const FLOAT P0 = Line | V0, P1 = Line | V1, P2 = Line | V2;
        // Widening the triangle's span by the box's half width turns the box into a point. A
        // triangle from 10 to 12 and a half width of 2 give 8 to 14; a centre moving from 0 to 20
        // then enters at 0.4 and leaves at 0.7.
        const FLOAT Lo = Min(P0, Min(P1, P2)) - ProjectedExtent, Hi = Max(P0, Max(P1, P2)) + ProjectedExtent;
        if (S < Lo)
        {
            // The centre starts below the span and does not move up towards it, so the two never
            // meet on this axis. This also keeps a tiny D out of the division.
            if (D < 1e-5f)
                return 0;
            const FLOAT Entry = (Lo - S) / D;
            // The box touches only once its spans overlap on each axis, so the latest entry is the
            // contact time, and the axis that set it gives the normal, turned against the
            // movement.
            if (Entry > MinIntersectTime)
            {
                MinIntersectTime = Entry;
                HitNormal = -Line;
            }
            // The earliest exit over the axes ends the time in which contact is possible.
            MaxIntersectTime = Min(MaxIntersectTime, (Hi - S) / D);
        }
        else if (S > Hi)
        {
            if (D > -1e-5f)
                return 0;
            const FLOAT Entry = (Hi - S) / D;
            if (Entry > MinIntersectTime)
            {
                MinIntersectTime = Entry;
                HitNormal = Line;
            }
            MaxIntersectTime = Min(MaxIntersectTime, (Lo - S) / D);
        }
        else if (D > 1e-5f)
            MaxIntersectTime = Min(MaxIntersectTime, (Hi - S) / D);
        else if (D < -1e-5f)
            MaxIntersectTime = Min(MaxIntersectTime, (Lo - S) / D);
        // If one axis is left before another is entered, the spans never overlap together: an exit
        // at 0.3 and an entry at 0.5 mean a miss.
        return MaxIntersectTime >= MinIntersectTime;
    }

    FLOAT BoxProjection(const FVector& Line, const FVector& BoxX, const FVector& BoxY, const FVector& BoxZ,
                        const FVector& BoxExtent)
    {
        // Half the width of the box as seen along Line. Each box axis adds its own share, and Abs
        // picks the corner that reaches farthest.
        return Abs(Line | BoxX) * BoxExtent.X + Abs(Line | BoxY) * BoxExtent.Y + Abs(Line | BoxZ) * BoxExtent.Z;
    }

    // The axis EdgeB x EdgeA; one too short to separate passes.
    UBOOL TestSeparatingAxis(const FVector& V0, const FVector& V1, const FVector& V2, const FVector& EdgeA,
                             const FVector& EdgeB, const FVector& Start, const FVector& End, const FVector& BoxX,
                             const FVector& BoxY, const FVector& BoxZ, const FVector& BoxExtent,
                             FLOAT& MinIntersectTime, FLOAT& MaxIntersectTime, FVector& HitNormal)
    {
        // Parallel edges give a cross product near zero, whose direction would be mere rounding
        // noise. Returning 1 leaves the decision to the other axes.
        const FVector Line = EdgeB ^ EdgeA;
        if (Line.SizeSquared() < 1e-5f)
            return 1;
        return TestSeparatingAxis(V0, V1, V2, Line, Start, End, BoxProjection(Line, BoxX, BoxY, BoxZ, BoxExtent),
                                  MinIntersectTime, MaxIntersectTime, HitNormal);
    }

    UBOOL NodeBoxCheck(const FkDOPNode& Node, FkDOPBoxCollisionCheck& Check)
    {
        if (Node.bIsLeaf)
        {
            UBOOL bHit = 0;
            for (INT i = 0; i < Node.t.NumTriangles; i++)
            {
                const FkDOPCollisionTriangle& Tri = Check.CollisionTriangles(Node.t.StartIndex + i);
                // Set afresh for each triangle, because FindSeparatingAxis takes it as the latest
                // time allowed and overwrites it on a hit. With 1 a contact past the end of the
                // move is refused.
                FLOAT HitTime = 1.f;
                FVector HitNormal(0.f, 0.f, 0.f);
                const INT Found = FindSeparatingAxis(Check.Corner(Tri.VertexIndex1), Check.Corner(Tri.VertexIndex2),
                                                     Check.Corner(Tri.VertexIndex3), Check.LocalStart, Check.LocalEnd,
                                                     Check.Extent, Check.LocalBoxX, Check.LocalBoxY, Check.LocalBoxZ,
                                                     HitTime, HitNormal);
                // 1 is a contact during the move, 2 a box that already overlapped the triangle at
                // the start. The second gives no time or normal; it only raises bUseHack, which
                // kDOPMeshLineCheck reads when the whole walk found no hit.
                if (Found == 1 && HitTime < Check.Result.Time)
                {
                    Check.Result.Time = HitTime;
                    Check.Result.Material = Check.GetSkin(Tri.MaterialIndex);
                    Check.LocalHitNormal = HitNormal;
                    Check.bUseHack = 0;
                    bHit = 1;
                }
                else if (Found == 2)
                    Check.bUseHack = 1;
            }
            return bHit;
        }
        INT Near, Far;
        FLOAT NearTime = 0.f, FarTime = 0.f;
        OrderChildren(Node, Check.LocalExtent, Check, Near, NearTime, Far, FarTime);
        UBOOL bHit = 0;
        if (Near != INDEX_NONE)
            bHit |= NodeBoxCheck(Check.Nodes(Near), Check);
        // When the nearer child gave nothing, the far one is walked even if a hit elsewhere is
        // earlier than its entry time. The leaf's comparison with Result.Time still keeps that
        // earlier hit.
        if (Far != INDEX_NONE && (FarTime < Check.Result.Time || !bHit))
            bHit |= NodeBoxCheck(Check.Nodes(Far), Check);
        return bHit;
    }

    // The static test of one triangle against the box at a point.
    struct FSeparatingAxisPointCheck
    {
        FVector        HitNormal = FVector(0.f, 0.f, 0.f);
        // The smallest push found so far that would free the box. It starts at the record's best,
        // so an axis has to beat the earlier triangles before it changes anything.
        FLOAT          BestDist;
        UBOOL          Hit = 0;
        // Held by reference while V1 and V2 are copies, so the vertex behind it must outlive this
        // object.
        const FVector& V0;
        FVector        V1, V2;

        FSeparatingAxisPointCheck(FLOAT InBestDist, const FVector& InV0, const FVector& InV1, const FVector& InV2)
            : BestDist(InBestDist), V0(InV0), V1(InV1), V2(InV2)
        {
        }

        // The low side wins a tie; a zero axis changes nothing.
        UBOOL TestSeparatingAxis(const FVector& Axis, const FVector& Point, FLOAT ProjectedExtent)
        {
            const FLOAT P = Axis | Point;
            const FLOAT P0 = Axis | V0, P1 = Axis | V1, P2 = Axis | V2;
            const FLOAT Lo = Min(P0, Min(P1, P2)) - ProjectedExtent, Hi = Max(P0, Max(P1, P2)) + ProjectedExtent;
            // The point lies outside the widened span, so this axis separates the box from the
            // triangle. BestDist and HitNormal may already hold values from earlier axes, and the
            // caller must ignore them after a 0.
            if (!(Lo <= P && P <= Hi))
                return 0;
            const FLOAT M = Axis.Size();
            if (M == 0.f)
                return 1;
            // The distance along the axis is still scaled by the axis's length, so the best is
            // scaled up to match and the division is left for an improvement. With P - Lo = 3 and
            // M = 2 the depth is 1.5, which replaces a best of 2.
            if (P - Lo < BestDist * M)
            {
                BestDist = (P - Lo) / M;
                HitNormal = -Axis / M;
            }
            // Compared with the best the low side may just have set, so the normal ends up on the
            // nearer way out.
            if (Hi - P < BestDist * M)
            {
                BestDist = (Hi - P) / M;
                HitNormal = Axis / M;
            }
            return 1;
        }

        UBOOL TestSeparatingAxis(const FVector& Axis, const FVector& Point, const FVector& BoxX, const FVector& BoxY,
                                 const FVector& BoxZ, const FVector& BoxExtent)
        {
            return TestSeparatingAxis(Axis, Point, BoxProjection(Axis, BoxX, BoxY, BoxZ, BoxExtent));
        }
    };

    UBOOL NodePointCheck(const FkDOPNode& Node, FkDOPPointCollisionCheck& Check)
    {
        if (!Node.bIsLeaf)
        {
            UBOOL bHit = 0;
            // Both children may hold the point, and either may hold the triangle with the smallest
            // push, so neither is skipped once the other has hit.
            for (const WORD Child : { Node.n.LeftNode, Node.n.RightNode })
                if (Contains(Check.Nodes(Child).BoundingVolume, Check.LocalExtent, Check.LocalStart))
                    bHit |= NodePointCheck(Check.Nodes(Child), Check);
            return bHit;
        }
        UBOOL bHit = 0;
        const FVector& P = Check.LocalStart;
        const FVector& E = Check.Extent;
        const FVector* const Box[3] = { &Check.LocalBoxX, &Check.LocalBoxY, &Check.LocalBoxZ };
        for (INT i = 0; i < Node.t.NumTriangles; i++)
        {
            const FkDOPCollisionTriangle& Tri = Check.CollisionTriangles(Node.t.StartIndex + i);
            FSeparatingAxisPointCheck Test(Check.BestDistance, Check.Corner(Tri.VertexIndex1), Check.Corner(Tri.VertexIndex2),
                                           Check.Corner(Tri.VertexIndex3));
            const FVector Edges[3] = { Test.V1 - Test.V0, Test.V2 - Test.V1, Test.V0 - Test.V2 };
            // Thirteen axes are tried: three of the box, the triangle's normal, and nine cross
            // products of an edge with a box axis. The loops stop at the first one that separates.
            UBOOL bOverlaps = 1;
            for (INT a = 0; a < 3 && bOverlaps; a++)
                bOverlaps = Test.TestSeparatingAxis(*Box[a], P, E[a] * Box[a]->SizeSquared());
            if (bOverlaps)
                bOverlaps = Test.TestSeparatingAxis((Test.V2 - Test.V1) ^ (Test.V1 - Test.V0), P, *Box[0], *Box[1],
                                                    *Box[2], E);
            for (INT a = 0; a < 3 && bOverlaps; a++)
                for (INT e = 0; e < 3 && bOverlaps; e++)
                    bOverlaps = Test.TestSeparatingAxis(Edges[e] ^ *Box[a], P, *Box[0], *Box[1], *Box[2], E);
            // Test started from Check.BestDistance, so a smaller value proves that some axis of
            // this triangle improved it and set HitNormal. An overlapping triangle that improves
            // nothing is not counted as a hit.
            if (bOverlaps && Test.BestDist < Check.BestDistance)
            {
                Check.Result.Material = Check.GetSkin(Tri.MaterialIndex);
                Check.LocalHitNormal = Test.HitNormal;
                Check.BestDistance = Test.BestDist;
                bHit = 1;
            }
        }
        return bHit;
    }

    // A local normal in world space, unit length, facing out of a mirrored mesh too.
    FVector WorldNormal(const FkDOPLineCollisionCheck& Check)
    {
        // The transposed adjoint keeps a normal at right angles to its surface under uneven scale,
        // which the plain matrix would not. It carries the determinant as a factor: UnitOrZero
        // removes its size, and the negation below its sign.
        FVector N = UnitOrZero(Check.LocalToWorldTA.TransformNormal(Check.LocalHitNormal));
        return Check.Determinant < 0.f ? -N : N;
    }
}

/*-----------------------------------------------------------------------------
    Check records.
-----------------------------------------------------------------------------*/

UBOOL LineEntersBox(const FBox& Box, const FVector& Start, const FVector& Dir, const FVector& OneOverDir,
                    FLOAT& HitTime)
{
    // One entry time per axis. It stays 0 on an axis where the start already lies between the two
    // faces.
    FLOAT Times[3] = { 0.f, 0.f, 0.f };
    UBOOL bInside = 1;
    for (INT a = 0; a < 3; a++)
    {
        if (Start[a] < Box.Min[a])
        {
            // Starting below the box and not moving up means a miss. It also means that the 0
            // stored in OneOverDir for a motionless axis is never used as a divisor's inverse.
            if (Dir[a] <= 0.f)
                return 0;
            Times[a] = (Box.Min[a] - Start[a]) * OneOverDir[a];
            bInside = 0;
        }
        else if (Start[a] > Box.Max[a])
        {
            if (Dir[a] >= 0.f)
                return 0;
            Times[a] = (Box.Max[a] - Start[a]) * OneOverDir[a];
            bInside = 0;
        }
    }
    if (bInside)
    {
        HitTime = 0.f;
        return 1;
    }
    // The line is in the box only after it has passed the last of the faces it needs. For a box
    // from 0 to 10, a start of (-5, -10, 5) and a direction of (20, 20, 0) the times are 0.25, 0.5
    // and 0, so it enters at 0.5.
    HitTime = Max(Times[0], Max(Times[1], Times[2]));
    if (HitTime < 0.f || HitTime > 1.f)
        return 0;
    // By the latest entry time the line may already have left the box on another axis, so the
    // point itself is checked. The 0.1 of slack takes up rounding on the face just reached.
    const FVector P = Start + Dir * HitTime;
    for (INT a = 0; a < 3; a++)
        if (!(Box.Min[a] - 0.1f < P[a] && P[a] < Box.Max[a] + 0.1f))
            return 0;
    return 1;
}

FkDOPLineCollisionCheck::FkDOPLineCollisionCheck(FCheckResult& InResult, AActor* InOwner, const FkDOPTree& InTree,
                                                 const TArray<FStaticMeshVertex>& InVertices,
                                                 const FkDOPMaterials& InMaterials, const FVector& InStart,
                                                 const FVector& InEnd)
    : Result(InResult), Owner(InOwner), Start(InStart), End(InEnd),
      LocalToWorld(InOwner ? InOwner->LocalToWorld() : FMatrix::Identity),
      WorldToLocal(InOwner ? InOwner->WorldToLocal() : FMatrix::Identity), kDOPTree(InTree), Nodes(InTree.Nodes),
      CollisionTriangles(InTree.Triangles), Triangles(InVertices), Materials(InMaterials)
{
    LocalStart = WorldToLocal.TransformFVector(Start);
    LocalEnd = WorldToLocal.TransformFVector(End);
    // Left unnormalised, so that a time runs from 0 at the start to 1 at the end and means the
    // same in mesh and world space.
    LocalDir = LocalEnd - LocalStart;
    for (INT a = 0; a < 3; a++)
        LocalOneOverDir[a] = LocalDir[a] != 0.f ? 1.f / LocalDir[a] : 0.f;
    LocalToWorldTA = LocalToWorld.TransposeAdjoint();
    Determinant = LocalToWorld.Determinant();
    // The largest float lets the first hit win whatever its time. It overwrites the caller's value
    // as soon as a record is built.
    Result.Time = 3.4028235e38f;
}

// The owner's skin of the slot (unless the collision materials answer), else
// the slot's material or the first slot's, else the material of empty slots.
UMaterial* FkDOPLineCollisionCheck::GetSkin(INT MaterialIndex) const
{
    if (!Materials.bUseCollisionMaterial && Owner && MaterialIndex < Owner->Skins.Num()
        && Owner->Skins(MaterialIndex))
        return Owner->Skins(MaterialIndex);
    UMaterial* const Slot = Materials.Slot(MaterialIndex);
    return Slot ? Slot : GetDefaultMaterial();
}

UMaterial* FkDOPMaterials::Slot(INT Index) const
{
    // The mesh's own slots go before the plain material list. An index past the end falls back to
    // slot 0: with 3 slots, index 7 reads slot 0. An empty entry within range stays null, and
    // GetSkin turns it into the default material.
    if (MeshSlots)
    {
        const INT Count = MeshSlots->Num();
        return Index < Count ? (*MeshSlots)(Index).Material : Count ? (*MeshSlots)(0).Material : nullptr;
    }
    const INT Count = Slots ? Slots->Num() : 0;
    return Index < Count ? (*Slots)(Index) : Count ? (*Slots)(0) : nullptr;
}

FkDOPBoxCollisionCheck::FkDOPBoxCollisionCheck(FCheckResult& InResult, AActor* InOwner, const FkDOPTree& InTree,
                                               const TArray<FStaticMeshVertex>& InVertices,
                                               const FkDOPMaterials& InMaterials, const FVector& InStart,
                                               const FVector& InEnd, const FVector& InExtent)
    : FkDOPLineCollisionCheck(InResult, InOwner, InTree, InVertices, InMaterials, InStart, InEnd), Extent(InExtent)
{
    // The upright box in mesh space that encloses the turned one, used to grow tree volumes. A
    // square of half width 10 turned by 45 degrees needs about 14.1. It is too wide for the
    // triangles, which are tested with Extent and the box axes below.
    LocalExtent = FBox(-Extent, Extent).TransformBy(WorldToLocal).GetExtent();
    // These axes keep the scale of the transform: in a mesh scaled up by 2 they have length 0.5,
    // which shrinks the world-space Extent to mesh units.
    LocalBoxX = WorldToLocal.TransformNormal(PlaneNormals[0]);
    LocalBoxY = WorldToLocal.TransformNormal(PlaneNormals[1]);
    LocalBoxZ = WorldToLocal.TransformNormal(PlaneNormals[2]);
}

FkDOPPointCollisionCheck::FkDOPPointCollisionCheck(FCheckResult& InResult, AActor* InOwner, const FkDOPTree& InTree,
                                                   const TArray<FStaticMeshVertex>& InVertices,
                                                   const FkDOPMaterials& InMaterials, const FVector& InLocation,
                                                   const FVector& InExtent)
    : FkDOPBoxCollisionCheck(InResult, InOwner, InTree, InVertices, InMaterials, InLocation, InLocation, InExtent)
{
}

/*-----------------------------------------------------------------------------
    The tree.
-----------------------------------------------------------------------------*/

INT FindSeparatingAxis(const FVector& V0, const FVector& V1, const FVector& V2, const FVector& Start,
                       const FVector& End, const FVector& BoxExtent, const FVector& BoxX, const FVector& BoxY,
                       const FVector& BoxZ, FLOAT& HitTime, FVector& HitNormal)
{
    // -1 stands for no entry yet, since a real entry time is positive. The incoming HitTime caps
    // how late a contact may be.
    FLOAT MinTime = -1.f, MaxTime = HitTime;
    const FVector* const Box[3] = { &BoxX, &BoxY, &BoxZ };
    // For box axes at right angles to one another BoxProjection comes down to the extent times the
    // squared length of the axis, so that product is passed directly.
    for (INT a = 0; a < 3; a++)
        if (!TestSeparatingAxis(V0, V1, V2, *Box[a], Start, End, BoxExtent[a] * Box[a]->SizeSquared(), MinTime, MaxTime,
                                HitNormal))
            return 0;
    // The cross product of these two edges is the triangle's normal.
    if (!TestSeparatingAxis(V0, V1, V2, V2 - V1, V1 - V0, Start, End, BoxX, BoxY, BoxZ, BoxExtent, MinTime, MaxTime,
                            HitNormal))
        return 0;
    const FVector Edges[3] = { V1 - V0, V2 - V1, V0 - V2 };
    for (INT a = 0; a < 3; a++)
        for (const FVector& Edge : Edges)
            if (!TestSeparatingAxis(V0, V1, V2, Edge, *Box[a], Start, End, BoxX, BoxY, BoxZ, BoxExtent, MinTime,
                                    MaxTime, HitNormal))
                return 0;
    // No axis was entered from outside, so the box overlapped the triangle from the start. HitTime
    // is left as it came in.
    if (MinTime < 0.f)
        return 2;
    HitTime = MinTime;
    return 1;
}

UBOOL FkDOPTree::LineCheck(FkDOPLineCollisionCheck& Check) const
{
    // The walk tests the volumes of children but not of the node it is given, so the root is
    // tested here. Nodes must not be empty; the mesh functions return before this if it is.
    FLOAT Time = 0.f;
    return LineCheckBounds(Nodes(0).BoundingVolume, FVector(0.f, 0.f, 0.f), Check, Time)
           && NodeLineCheck(Nodes(0), Check);
}

UBOOL FkDOPTree::BoxCheck(FkDOPBoxCollisionCheck& Check) const
{
    FLOAT Time = 0.f;
    return LineCheckBounds(Nodes(0).BoundingVolume, Check.LocalExtent, Check, Time) && NodeBoxCheck(Nodes(0), Check);
}

UBOOL FkDOPTree::PointCheck(FkDOPPointCollisionCheck& Check) const
{
    return Contains(Nodes(0).BoundingVolume, Check.LocalExtent, Check.LocalStart) && NodePointCheck(Nodes(0), Check);
}

UBOOL FkDOPTree::Fits(INT NumVertices) const
{
    TArray<BYTE> Reached;
    Reached.AddZeroed(Nodes.Num());
    // The root counts as reached, so no child may lead back to it. As each node can also be
    // claimed by one parent at most, a walk from the root cannot loop.
    if (Nodes.Num())
        Reached(0) = 1;
    for (INT i = 0; i < Nodes.Num(); i++)
    {
        const FkDOPNode& Node = Nodes(i);
        if (Node.bIsLeaf)
        {
            // The whole range of the leaf must exist: a start of 8 with 4 triangles needs at least
            // 12 in the array.
            if ((INT)Node.t.StartIndex + Node.t.NumTriangles > Triangles.Num())
                return 0;
            continue;
        }
        for (const WORD Child : { Node.n.LeftNode, Node.n.RightNode })
        {
            if (Child >= Nodes.Num() || Reached(Child))
                return 0;
            Reached(Child) = 1;
        }
    }
    for (const FkDOPCollisionTriangle& Tri : Triangles)
        if (Tri.VertexIndex1 >= NumVertices || Tri.VertexIndex2 >= NumVertices || Tri.VertexIndex3 >= NumVertices)
            return 0;
    return 1;
}

/*-----------------------------------------------------------------------------
    The static mesh's collision.
-----------------------------------------------------------------------------*/

INT StaticMeshLineSource(CollFlagBitField CollisionParameters, UBOOL bOwnerUsesCylinder, DWORD TraceFlags,
                         const FVector& Extent)
{
    // This flag is tested first, so it also outranks an owner that uses its cylinder.
    if (TraceFlags & TRACE_DetailedStaticMesh)
        return 0;
    if (bOwnerUsesCylinder)
        return -1;
    const auto& Rules = CollisionParameters.bytes;
    // Without extent the trace is a line. TRACE_DetectBlock is looked at before
    // TRACE_2DWeaponBlock, so a trace with both reads BlockDetect, as does one with neither.
    if (Extent.IsZero())
        return (TraceFlags & TRACE_DetectBlock)     ? Rules.BlockDetect
             : (TraceFlags & TRACE_2DWeaponBlock) ? Rules.Block2DWeapon
                                                  : Rules.BlockDetect;
    return (TraceFlags & TRACE_3DWeaponBlock) ? Rules.Block3DWeapon : Rules.BlockChar;
}

UBOOL CanWeaponPierce(CollFlagBitField Rules, BYTE WeaponPierceProperty)
{
    const auto& Bits = Rules.bytes;
    // Each weapon class reads its own flag, and a value outside the list pierces nothing.
    switch (WeaponPierceProperty)
    {
        case WEAPONPP_LightGun:    return Bits.LightGunPierce;
        case WEAPONPP_HeavyGun:    return Bits.HeavyGunPierce;
        case WEAPONPP_Submachine:  return Bits.PMPierce;
        case WEAPONPP_Shotgun:     return Bits.PompePierce;
        case WEAPONPP_Assault:     return Bits.AssaultPierce;
        case WEAPONPP_Sniper:      return Bits.SniperPierce;
        case WEAPONPP_LightThrow:  return Bits.LightThrowPierce;
        case WEAPONPP_HeavyThrow:  return Bits.HeavyThrowPierce;
        case WEAPONPP_LightExotic: return Bits.LightExoticPierce;
        case WEAPONPP_HeavyExotic: return Bits.HeavyExoticPierce;
        case WEAPONPP_Rocket:      return Bits.RocketPierce;
        case WEAPONPP_Grenade:     return Bits.GrenadePierce;
        default:                   return 0;
    }
}

UBOOL kDOPMeshLineCheck(FCheckResult& Result, AActor* Owner, const FkDOPTree& Tree,
                        const TArray<FStaticMeshVertex>& Vertices, const FkDOPMaterials& Materials,
                        const FVector& End, const FVector& Start, const FVector& Extent)
{
    // A mesh without nodes is a miss, and leaving here keeps Nodes(0) from being read and Result
    // from being touched.
    if (!Tree.Nodes.Num())
        return 1;
    // The start that hit times are measured from. The retry below moves it, and the final location
    // has to use the same one.
    FVector HitStart = Start;
    FVector HitNormal;
    if (Extent.IsZero())
    {
        FkDOPLineCollisionCheck Check(Result, Owner, Tree, Vertices, Materials, Start, End);
        if (!Tree.LineCheck(Check))
            return 1;
        HitNormal = WorldNormal(Check);
    }
    else
    {
        FkDOPBoxCollisionCheck Check(Result, Owner, Tree, Vertices, Materials, Start, End, Extent);
        if (Tree.BoxCheck(Check))
            HitNormal = WorldNormal(Check);
        else if (!Check.bUseHack)
            return 1;
        else
        {
            // The box started touching a triangle: try once more from 5 units back.
            HitStart = Start - UnitOrZero(End - Start) * 5.f;
            FkDOPBoxCollisionCheck Retry(Result, Owner, Tree, Vertices, Materials, HitStart, End, Extent);
            if (!Tree.BoxCheck(Retry))
                return 1;
            HitNormal = WorldNormal(Retry);
        }
    }
    Result.Normal = HitNormal;
    Result.Actor = Owner;
    // Result.Time is a fraction of the way from HitStart, so the length must be taken from there
    // as well. The clamp keeps the pulled-back time in range and Location between HitStart and
    // End.
    const FLOAT D = (End - HitStart).Size();
    Result.Time = Clamp(Result.Time - HitPullBack(D, 4.f), 0.f, 1.f);
    Result.Location = HitStart + (End - HitStart) * Result.Time;
    return 0;
}

UBOOL kDOPMeshPointCheck(FCheckResult& Result, AActor* Owner, const FkDOPTree& Tree,
                         const TArray<FStaticMeshVertex>& Vertices, const FkDOPMaterials& Materials,
                         const FVector& Location, const FVector& Extent)
{
    if (!Tree.Nodes.Num())
        return 1;
    // The point check leaves the caller's time as it was.
    const FLOAT Time = Result.Time;
    FkDOPPointCollisionCheck Check(Result, Owner, Tree, Vertices, Materials, Location, Extent);
    // Building the record has just set Result.Time to the largest float, so it is put back before
    // either return.
    Result.Time = Time;
    if (!Tree.PointCheck(Check))
        return 1;
    Result.Normal = WorldNormal(Check);
    // The box's centre is pushed out along the normal by the smallest distance found. This is done
    // in mesh space, where both were measured, and the point is then moved to world space.
    Result.Location =
        Check.LocalToWorld.TransformFVector(Check.LocalStart + Check.LocalHitNormal * Check.BestDistance);
    // WorldNormal may return zero, which is passed on as it is.
    Result.Normal = Result.Normal.SizeSquared() >= 1e-8f ? Result.Normal.SafeNormal() : Result.Normal;
    Result.Actor = Owner;
    return 0;
}
