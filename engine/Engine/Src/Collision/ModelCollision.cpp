/*=============================================================================
    ModelCollision.cpp: lines, boxes and points against the BSP model.

    A zero-extent line walks the tree and stops where the segment first
    enters solid space; a point finds the side of the solid it lies on;
    the fast line test only says whether a segment crosses solid at all.
    Boxes cannot be answered by the tree alone: each solid leaf's parent
    node names a convex hull in LeafHulls (plane node indices, -1, then the
    hull's bounding box as six floats), and a box is clipped against those
    planes, the box's faces and the bevels at the hull's edges.

    A model that belongs to a moved actor is tested in world space: each
    plane is taken through the owner's transform as it is read, so the tree
    itself never changes. The load checks guarantee every index followed
    here fits, so the walks end and read nothing out of range.
=============================================================================*/
#include "Model.h"

#include <cmath>

namespace
{
    // Node flags of nodes that never make space solid.
    const DWORD NF_NotSolid = 0x21;
    // Extra node flag: a line starting in solid passes until it has been in empty space.
    const DWORD NF_PassStartSolid = 0x10;
    // Trace flag: report the material of the surface hit.
    const DWORD TRACE_ModelMaterial = 0x1000;
    // Poly flags of surfaces that stop nothing.
    const DWORD PF_PassThrough = 0x01 | 0x80;
    // Hull entry bit: the plane is used flipped.
    const INT HULL_Flipped = 0x40000000;
    enum { MAX_HullPlanes = 64 };

    // Whether the side of Node taken leaves the walk outside (1) or in solid (0).
    INT Outside(INT bOutside, UBOOL bFront, const FBspNode& Node, DWORD Mask)
    {
        const UBOOL bSolid = Node.NumVertices > 0 && !(Node.NodeFlags & Mask);
        return bFront ? (bOutside || bSolid) : (bOutside && !bSolid);
    }

    // A local plane in world space: the normal through the transpose of the
    // adjoint (flipped for a mirroring matrix), a point of it through M.
    FPlane TransformByUsingAdjointT(const FPlane& P, const FMatrix& M, FLOAT DetM, const FMatrix& TA)
    {
        FVector N = TA.TransformNormal(P).SafeNormal();
        if (DetM < 0.f)
            N = -N;
        const FVector Point = M.TransformFVector(FVector(P) * P.W);
        return FPlane(N, Point | N);
    }

    // The owner's placing of a model, or none.
    struct FModelSpace
    {
        UBOOL   bMoved = 0;
        FMatrix Matrix = FMatrix::Identity;
        FMatrix MatrixTA = FMatrix::Identity;
        FLOAT   DetM = 1.f;

        explicit FModelSpace(AActor* Owner)
        {
            if (!Owner)
                return;
            bMoved = 1;
            Matrix = Owner->LocalToWorld();
            MatrixTA = Matrix.TransposeAdjoint();
            DetM = Matrix.Determinant();
        }
        FPlane Plane(const FPlane& P) const { return bMoved ? TransformByUsingAdjointT(P, Matrix, DetM, MatrixTA) : P; }
    };

    /*-------------------------------------------------------------------------
        Zero-extent line.
    -------------------------------------------------------------------------*/

    struct FZeroLineWalk
    {
        UModel&            Model;
        const FModelSpace& Space;
        FCheckResult&      Hit;
        // Whether any piece of the segment has reached empty space.
        INT                OutOfCorner = 0;

        // 1 on a hit (Hit's Location, Normal, Primitive and Item set).
        UBOOL Walk(INT iNode, INT iPrev, FVector Start, const FVector& End, INT bOutside, DWORD Flags)
        {
            const DWORD OneSide = (Flags & ~NF_PassStartSolid) | NF_NotSolid, Split = Flags | NF_NotSolid;
            while (iNode != INDEX_NONE)
            {
                const FBspNode& Node = Model.Nodes(iNode);
                const FPlane Plane = Space.Plane(Node.Plane);
                const FLOAT DS = Plane.PlaneDot(Start), DE = Plane.PlaneDot(End);
                if (DS > -0.001f && DE > -0.001f)
                {
                    bOutside = Outside(bOutside, 1, Node, OneSide);
                    iPrev = iNode;
                    iNode = Node.iFront;
                }
                else if (DS < 0.001f && DE < 0.001f)
                {
                    bOutside = Outside(bOutside, 0, Node, OneSide);
                    iPrev = iNode;
                    iNode = Node.iBack;
                }
                else
                {
                    const FVector Mid = Start + (End - Start) * (DS / (DS - DE));
                    const UBOOL bNearFront = DS > 0.f;
                    if (Walk(bNearFront ? Node.iFront : Node.iBack, iPrev, Start, Mid,
                             Outside(bOutside, bNearFront, Node, Split), Flags))
                        return 1;
                    bOutside = Outside(bOutside, !bNearFront, Node, Split);
                    Start = Mid;
                    iPrev = iNode;
                    iNode = bNearFront ? Node.iBack : Node.iFront;
                }
            }
            if (bOutside)
            {
                OutOfCorner = 1;
                return 0;
            }
            if (!OutOfCorner && (Flags & NF_PassStartSolid))
                return 0;
            Hit.Location = Start;
            Hit.Normal = Model.Nodes(iPrev).Plane;
            Hit.Primitive = &Model;
            Hit.Item = iPrev;
            return 1;
        }
    };

    /*-------------------------------------------------------------------------
        Boxes against the leaf hulls.
    -------------------------------------------------------------------------*/

    FLOAT FBoxPushOut(const FVector& Normal, const FVector& Size)
    {
        return Abs(Normal.X * Size.X) + Abs(Normal.Y * Size.Y) + Abs(Normal.Z * Size.Z);
    }

    // The line where two planes meet; 0 (and zeros) for parallel planes.
    UBOOL FIntersectPlanes2(FVector& I, FVector& D, const FPlane& P1, const FPlane& P2)
    {
        D = (const FVector&)P1 ^ (const FVector&)P2;
        const FLOAT DD = D.SizeSquared();
        if (DD < 1e-6f)
        {
            D = I = FVector(0.f, 0.f, 0.f);
            return 0;
        }
        I = ((D ^ (const FVector&)P1) * P2.W + ((const FVector&)P2 ^ D) * P1.W) / DD;
        D = D.SafeNormal();
        return 1;
    }

    INT SignFlags(const FVector& N)
    {
        return (N.X < 0.f ? 1 : N.X > 0.f ? 2 : 0) | (N.Y < 0.f ? 4 : N.Y > 0.f ? 8 : 0)
               | (N.Z < 0.f ? 16 : N.Z > 0.f ? 32 : 0);
    }

    struct FBoxCheckInfo
    {
        FCheckResult&      Hit;
        UModel&            Model;
        AActor*            Owner;
        const FModelSpace& Space;
        FVector            Extent;
        DWORD              ExtraFlags;
        INT                NumHulls = 0;
        FVector            LocalHit = FVector(0.f, 0.f, 0.f);
        FBox               Box = FBox(0);
        FLOAT              T0 = 0.f, T1 = 0.f;
        FPlane             Hulls[MAX_HullPlanes];
        INT                Flags[MAX_HullPlanes];
        INT                HullNodes[MAX_HullPlanes];

        FBoxCheckInfo(FCheckResult& InHit, UModel& InModel, AActor* InOwner, const FModelSpace& InSpace,
                      const FVector& InExtent, DWORD InExtraFlags)
            : Hit(InHit), Model(InModel), Owner(InOwner), Space(InSpace), Extent(InExtent), ExtraFlags(InExtraFlags)
        {
        }

        // Loads the hull a node names: at most 64 planes, then the box that
        // follows the list's end (the load checks the list ends in range).
        void SetupHulls(const FBspNode& Node)
        {
            const TArray<INT>& Entries = Model.LeafHulls;
            INT i = Node.iCollisionBound;
            NumHulls = 0;
            for (; Entries(i) != INDEX_NONE && NumHulls < MAX_HullPlanes; i++)
            {
                const INT iHullNode = Entries(i) & ~HULL_Flipped;
                FPlane Plane = Space.Plane(Model.Nodes(iHullNode).Plane);
                if (Entries(i) & HULL_Flipped)
                    Plane = Plane.Flip();
                Hulls[NumHulls] = Plane;
                Flags[NumHulls] = SignFlags(Plane);
                HullNodes[NumHulls] = iHullNode;
                NumHulls++;
            }
            while (Entries(i) != INDEX_NONE)
                i++;
            FLOAT Floats[6];
            appMemcpy(Floats, &Entries(i + 1), sizeof(Floats));
            Box = FBox(FVector(Floats[0], Floats[1], Floats[2]), FVector(Floats[3], Floats[4], Floats[5]));
        }

        // Clips against every hull plane, the box's faces and the bevels;
        // 0 at the first plane the box lies wholly outside of.
        template <class Info>
        static UBOOL ClipHull(Info& This)
        {
            for (INT i = 0; i < This.NumHulls; i++)
                if (!This.ClipTo(This.Hulls[i], This.HullNodes[i]))
                    return 0;
            // The +X and +Y faces lie 0.1 inside the box, the others 0.1 outside.
            const FBox& B = This.Box;
            const FPlane Faces[6] = { FPlane(0.f, 0.f, -1.f, 0.1f - B.Min.Z), FPlane(0.f, 0.f, 1.f, B.Max.Z + 0.1f),
                                      FPlane(-1.f, 0.f, 0.f, 0.1f - B.Min.X), FPlane(1.f, 0.f, 0.f, B.Max.X - 0.1f),
                                      FPlane(0.f, -1.f, 0.f, 0.1f - B.Min.Y), FPlane(0.f, 1.f, 0.f, B.Max.Y - 0.1f) };
            for (const FPlane& Face : Faces)
                if (!This.ClipTo(This.Space.Plane(Face), INDEX_NONE))
                    return 0;
            static const FVector Axes[3] = { FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f) };
            static const INT AxisBits[3] = { 1 | 2, 4 | 8, 16 | 32 };
            for (INT i = 0; i < This.NumHulls; i++)
                for (INT j = 0; j < i; j++)
                    for (INT a = 0; a < 3; a++)
                    {
                        if (((This.Flags[i] | This.Flags[j]) & AxisBits[a]) != AxisBits[a])
                            continue;
                        const FVector& A = Axes[a];
                        const FVector& Ni = This.Hulls[i];
                        const FVector& Nj = This.Hulls[j];
                        if (((A ^ Ni) | (A ^ Nj)) <= 0.001f)
                            continue;
                        FVector I, D;
                        FIntersectPlanes2(I, D, This.Hulls[i], This.Hulls[j]);
                        FVector N = (A ^ D).SafeNormal();
                        if ((Ni | N) < 0.f)
                            N = -N;
                        if (!This.ClipTo(FPlane(I, N), INDEX_NONE))
                            return 0;
                    }
            return 1;
        }
    };

    struct FBoxLineCheckInfo : FBoxCheckInfo
    {
        FVector End, Start, Vector;
        FLOAT   Dist;
        UBOOL   DidHit = 0;

        FBoxLineCheckInfo(FCheckResult& InHit, UModel& InModel, AActor* InOwner, const FModelSpace& InSpace,
                          const FVector& InEnd, const FVector& InStart, const FVector& InExtent, DWORD InExtraFlags)
            : FBoxCheckInfo(InHit, InModel, InOwner, InSpace, InExtent, InExtraFlags), End(InEnd), Start(InStart),
              Vector(InEnd - InStart), Dist(Vector.Size())
        {
        }

        UBOOL ClipTo(const FPlane& H, INT)
        {
            const FLOAT P = FBoxPushOut(H, Extent);
            const FLOAT D1 = H.PlaneDot(Start), D2 = H.PlaneDot(End);
            FLOAT Num = D1 - P;
            // A start touching the pushed-out plane while moving in enters at once.
            if (D2 < D1 && D1 >= 0.f && Num < 0.f)
                Num = 0.f;
            const FLOAT Den = D1 - D2;
            if (Den < -1e-5f)
                T1 = Min(T1, Num / Den);
            else if (Den > 1e-5f)
            {
                if (Num / Den > T0)
                {
                    T0 = Num / Den;
                    LocalHit = H;
                }
            }
            else if (D1 > P && D2 > P)
                return 0;
            return T0 < T1;
        }

        void BoxLineCheck(INT iParent, INT iNode, INT bOutside)
        {
            while (iNode != INDEX_NONE)
            {
                const FBspNode& Node = Model.Nodes(iNode);
                const FPlane Plane = Space.Plane(Node.Plane);
                const FLOAT D1 = Plane.PlaneDot(Start), D2 = Plane.PlaneDot(End);
                const FLOAT P = FBoxPushOut(Plane, Extent * 1.1f);
                const UBOOL bNeedBack = D1 <= P || D2 <= P, bNeedFront = D1 >= -P || D2 >= -P;
                const UBOOL bFirstFront = D1 >= D2;
                if (bFirstFront ? bNeedFront : bNeedBack)
                    BoxLineCheck(iNode, bFirstFront ? Node.iFront : Node.iBack,
                                 Outside(bOutside, bFirstFront, Node, NF_NotSolid));
                if (!(bFirstFront ? bNeedBack : bNeedFront))
                    return;
                bOutside = Outside(bOutside, !bFirstFront, Node, NF_NotSolid);
                iParent = iNode;
                iNode = bFirstFront ? Node.iBack : Node.iFront;
            }
            if (bOutside || Model.Nodes(iParent).iCollisionBound == INDEX_NONE)
                return;
            SetupHulls(Model.Nodes(iParent));
            T0 = -1.f;
            T1 = Hit.Time;
            LocalHit = FVector(0.f, 0.f, 0.f);
            if (!ClipHull(*this))
                return;
            if (T0 > -1.f && T0 < T1 && T1 > 0.f)
            {
                Hit.Time = T0;
                Hit.Normal = LocalHit;
                Hit.Actor = Owner;
                Hit.Primitive = &Model;
                DidHit = 1;
            }
        }
    };

    struct FBoxPointCheckInfo : FBoxCheckInfo
    {
        FVector Point;
        FLOAT   BestDist = 100000.f;

        FBoxPointCheckInfo(FCheckResult& InHit, UModel& InModel, AActor* InOwner, const FModelSpace& InSpace,
                           const FVector& InPoint, const FVector& InExtent, DWORD InExtraFlags)
            : FBoxCheckInfo(InHit, InModel, InOwner, InSpace, InExtent, InExtraFlags), Point(InPoint)
        {
        }

        // The plane the centre lies nearest in front of, among those the box
        // penetrates, decides where the box is pushed out to.
        UBOOL ClipTo(const FPlane& H, INT Item)
        {
            const FLOAT P = FBoxPushOut(H, Extent);
            const FLOAT D = H.PlaneDot(Point);
            if (D > 0.f && D < BestDist && D < P)
            {
                BestDist = D;
                Hit.Location = Point + (const FVector&)H * (1.02f * (P - D));
                Hit.Normal = H;
                Hit.Actor = Owner;
                Hit.Primitive = &Model;
                Hit.Item = Item;
                Hit.Time = 0.f;
            }
            return D < P;
        }

        UBOOL BoxPointCheck(INT iParent, INT iNode, INT bOutside)
        {
            UBOOL Result = 1;
            const DWORD Mask = ExtraFlags | NF_NotSolid;
            while (iNode != INDEX_NONE)
            {
                const FBspNode& Node = Model.Nodes(iNode);
                const FPlane Plane = Space.Plane(Node.Plane);
                const FLOAT P = FBoxPushOut(Plane, Extent * 1.1f);
                const FLOAT D = Plane.PlaneDot(Point);
                if (D > -P && !BoxPointCheck(iNode, Node.iFront, Outside(bOutside, 1, Node, Mask)))
                    Result = 0;
                if (D > P)
                    return Result;
                bOutside = Outside(bOutside, 0, Node, Mask);
                iParent = iNode;
                iNode = Node.iBack;
            }
            if (bOutside || Model.Nodes(iParent).iCollisionBound == INDEX_NONE)
                return Result;
            SetupHulls(Model.Nodes(iParent));
            return ClipHull(*this) ? 0 : Result;
        }
    };

    /*-------------------------------------------------------------------------
        Fast line test.
    -------------------------------------------------------------------------*/

    // The node array the fast line test walks.
    const TArray<FBspNode>* GLineCheckNodes = nullptr;

    // 1 when the segment stays in empty space. Zero counts as in front, -0 as behind.
    BYTE FastLineWalk(INT iNode, FVector End, FVector Start, BYTE bOutside)
    {
        const TArray<FBspNode>& Nodes = *GLineCheckNodes;
        while (iNode != INDEX_NONE)
        {
            const FBspNode& Node = Nodes(iNode);
            const FLOAT DS = Node.Plane.PlaneDot(Start), DE = Node.Plane.PlaneDot(End);
            const UBOOL bStartFront = !std::signbit(DS), bEndFront = !std::signbit(DE);
            const UBOOL bKeep = Node.NodeFlags & 0x01;
            if (bStartFront == bEndFront)
            {
                if (!bKeep)
                    bOutside = bStartFront;
                iNode = bStartFront ? Node.iFront : Node.iBack;
                continue;
            }
            const FVector Mid = Start + (End - Start) * (DS / (DS - DE));
            if (!FastLineWalk(bEndFront ? Node.iFront : Node.iBack, End, Mid, bKeep ? bOutside : (BYTE)bEndFront))
                return 0;
            if (!bKeep)
                bOutside = bStartFront;
            End = Mid;
            iNode = bStartFront ? Node.iFront : Node.iBack;
        }
        return bOutside;
    }
}

/*-----------------------------------------------------------------------------
    UModel's collision.
-----------------------------------------------------------------------------*/

INT UModel::ClipNode(UModel* Model, INT iNode, const FVector& HitLocation)
{
    return ClipNode(Model, nullptr, iNode, HitLocation);
}

INT UModel::ClipNode(UModel* Model, const FMatrix* Matrix, INT iNode, const FVector& HitLocation)
{
    for (; iNode != INDEX_NONE; iNode = Model->Nodes(iNode).iPlane)
    {
        const FBspNode& Node = Model->Nodes(iNode);
        // A node without a polygon holds no point (and may name no surface).
        if (Node.NumVertices == 0)
            continue;
        FVector SurfNormal = Model->Surfs(Node.iSurf).Plane;
        if (Matrix)
            SurfNormal = Matrix->TransformNormal(SurfNormal);
        auto Corner = [&](INT k) {
            const FVector& P = Model->Points(Model->Verts(Node.iVertPool + k).pPoint);
            return Matrix ? Matrix->TransformFVector(P) : P;
        };
        FLOAT PrevDist = 0.f;
        UBOOL bInside = 1;
        FVector A = Corner(Node.NumVertices - 1);
        for (INT k = 0; k < Node.NumVertices && bInside; k++)
        {
            const FVector B = Corner(k);
            const FLOAT Dist = (SurfNormal ^ (B - A)) | (HitLocation - B);
            if ((Dist < 0.f && PrevDist > 0.f) || (Dist > 0.f && PrevDist < 0.f))
                bInside = 0;
            PrevDist = Dist;
            A = B;
        }
        if (bInside)
            return iNode;
    }
    return INDEX_NONE;
}

UBOOL UModel::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                        const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    if (!Nodes.Num())
        return RootOutside;
    const FModelSpace Space(Owner);
    if (!Extent.IsZero())
    {
        Result.Time = 2.f;
        FBoxLineCheckInfo Info(Result, *this, Owner, Space, End, Start, Extent, ExtraNodeFlags);
        Info.BoxLineCheck(0, 0, RootOutside);
        if (!Info.DidHit)
            return 1;
        if (Info.Dist > 0.f)
            Result.Time -= Clamp(0.01f * Result.Time, 0.1f / Info.Dist, 1.f / Info.Dist);
        Result.Time = Clamp(Result.Time, 0.f, 1.f);
        Result.Location = Start + (End - Start) * Result.Time;
        return Result.Time == 1.f;
    }
    FZeroLineWalk Walk{ *this, Space, Result };
    if (!Walk.Walk(0, 0, Start, End, RootOutside, ExtraNodeFlags))
        return 1;
    // The hit is pulled back half a unit; a segment of no length stays at its start.
    const FVector V = End - Start;
    const FLOAT VV = V | V;
    if (VV > 0.f)
        Result.Time = Clamp(((Result.Location - Start) | V) / VV - 0.5f / (FLOAT)appSqrt(VV), 0.f, 1.f);
    else
        Result.Time = 0.f;
    Result.Location = Start + V * Result.Time;
    Result.Actor = Owner;
    Result.Item = ClipNode(this, Space.bMoved ? &Space.Matrix : nullptr, Result.Item, Result.Location);
    if (Result.Item != INDEX_NONE && (Surfs(Nodes(Result.Item).iSurf).PolyFlags & PF_PassThrough))
        return 1;
    if (TraceFlags & TRACE_ModelMaterial)
        Result.Material = Result.Item != INDEX_NONE ? Surfs(Nodes(Result.Item).iSurf).Material : nullptr;
    if (Owner)
    {
        Result.Normal = Space.MatrixTA.TransformNormal(Result.Normal);
        if (Owner->DrawScale != 1.f || Owner->DrawScale3D != FVector(1.f, 1.f, 1.f))
            Result.Normal = Result.Normal.SafeNormal();
    }
    if (((-V) | Result.Normal) < 0.f)
        Result.Normal = -Result.Normal;
    return 0;
}

UBOOL UModel::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location, const FVector& Extent,
                         DWORD ExtraNodeFlags)
{
    Result.Normal = FVector(0.f, 0.f, 0.f);
    Result.Location = Location;
    Result.Primitive = this;
    Result.Actor = Owner;
    Result.Time = 0.f;
    if (!Nodes.Num())
        return RootOutside;
    const FModelSpace Space(Owner);
    if (!Extent.IsZero())
    {
        FBoxPointCheckInfo Info(Result, *this, Owner, Space, Location, Extent, ExtraNodeFlags);
        return Info.BoxPointCheck(0, 0, RootOutside);
    }
    INT bOutside = RootOutside, iNode = 0, iLast = 0;
    UBOOL bFront = 0;
    while (iNode != INDEX_NONE)
    {
        const FBspNode& Node = Nodes(iNode);
        bFront = Space.Plane(Node.Plane).PlaneDot(Location) > 0.f;
        bOutside = Outside(bOutside, bFront, Node, NF_NotSolid);
        iLast = iNode;
        iNode = bFront ? Node.iFront : Node.iBack;
    }
    Result.Item = 2 * iLast + (bFront ? 1 : 0);
    return bOutside;
}

BYTE UModel::FastLineCheck(const FVector& End, const FVector& Start)
{
    GLineCheckNodes = &Nodes;
    if (!Nodes.Num())
        return (BYTE)RootOutside;
    return FastLineWalk(0, End, Start, (BYTE)RootOutside);
}

FBox UModel::GetRenderBoundingBox(const AActor* Owner)
{
    return BoundingBox;
}

FBox UModel::GetCollisionBoundingBox(const AActor* Owner) const
{
    return Owner ? BoundingBox.TransformBy(Owner->LocalToWorld()) : BoundingBox;
}

UBOOL UModel::UseCylinderCollision(const AActor* Owner)
{
    return 0;
}

FVector UModel::GetEncroachExtent(AActor* Owner)
{
    return GetCollisionBoundingBox(Owner).GetExtent();
}

FVector UModel::GetEncroachCenter(AActor* Owner)
{
    return GetCollisionBoundingBox(Owner).GetCenter();
}

/*-----------------------------------------------------------------------------
    The level's model checks.
-----------------------------------------------------------------------------*/

UBOOL FModelChecks::PointCheck(FCheckResult& Hit, AActor* Owner, const FVector& Location, const FVector& Extent,
                               DWORD ExtraNodeFlags)
{
    return Model->PointCheck(Hit, Owner, Location, Extent, ExtraNodeFlags);
}

UBOOL FModelChecks::LineCheck(FCheckResult& Hit, AActor* Owner, const FVector& End, const FVector& Start,
                              const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    return Model->LineCheck(Hit, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
}

BYTE FModelChecks::FastLineCheck(const FVector& End, const FVector& Start)
{
    return Model->FastLineCheck(End, Start);
}

/*-----------------------------------------------------------------------------
    Nodes within a convex volume.
-----------------------------------------------------------------------------*/

// A deep tree (a valid one: the load checks that every node has one parent)
// would overflow the call stack: the back sides still to visit wait on a
// stack of our own, which never holds more than the tree's nodes. The front
// side is walked first, as the nodes are listed front to back.
void UModel::BoxPointMultiCheckWorker(UModel* Model, INT iNode, const FVector& Point, const FVector& Extent,
                                      const FVector& Normal, TArray<INT>& Result)
{
    FMemMark Mark(GMem);
    INT* const Pending = (INT*)GMem.PushBytes((size_t)Max(Model->Nodes.Num(), 1) * sizeof(INT), alignof(INT));
    INT NumPending = 0;
    for (;;)
    {
        if (iNode == INDEX_NONE)
        {
            if (NumPending == 0)
                break;
            iNode = Pending[--NumPending];
            continue;
        }
        const FBspNode& Node = Model->Nodes(iNode);
        const FLOAT P = FBoxPushOut(Node.Plane, Extent);
        const FLOAT D = Node.Plane.PlaneDot(Point);
        if (D > P)
            iNode = Node.iFront;
        else if (D < -P)
            iNode = Node.iBack;
        else
        {
            for (INT iPlane = iNode; iPlane != INDEX_NONE; iPlane = Model->Nodes(iPlane).iPlane)
                if ((Model->Nodes(iPlane).Plane | Normal) < -0.0001f)
                    Result.AddItem(iPlane);
            if (Node.iBack != INDEX_NONE && NumPending < Model->Nodes.Num())
                Pending[NumPending++] = Node.iBack;
            iNode = Node.iFront;
        }
    }
    Mark.Pop();
}

INT UModel::ConvexVolumeMultiCheck(const FBox& Box, const FPlane* Planes, INT NumPlanes, const FVector& Normal,
                                   TArray<INT>& Result)
{
    Result.Empty();
    if (!Nodes.Num())
        return 0;
    const FVector Extent = (Box.Max - Box.Min) * 0.5f * 1.1f;
    const FVector Center = (Box.Min + Box.Max) * 0.5f;
    BoxPointMultiCheckWorker(this, 0, Center, Extent, Normal, Result);
    for (INT i = 0; i < Result.Num();)
    {
        const FBspNode& Node = Nodes(Result(i));
        // A node without a polygon names no surface; it has no vertex in front of any plane.
        UBOOL bKeep = Node.NumVertices > 0 && (Surfs(Node.iSurf).PolyFlags & 0x01);
        if (!bKeep)
        {
            bKeep = 1;
            for (INT p = 0; p < NumPlanes && bKeep; p++)
            {
                bKeep = 0;
                for (INT k = 0; k < Node.NumVertices && !bKeep; k++)
                    bKeep = Planes[p].PlaneDot(Points(Verts(Node.iVertPool + k).pPoint)) > 0.f;
            }
        }
        if (bKeep)
            i++;
        else
            Result.Remove(i);
    }
    return Result.Num();
}
