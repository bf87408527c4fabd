/*=============================================================================
    VerletBodies.cpp: ropes, patches and stripes: their topology, their
    elements' place for the wind, their render buffers and their traces.

    Every kind keeps its element count within the 8-bit element index:
    section counts that would pass it leave the actor without simulation.
=============================================================================*/
#include "Primitive.h"
#include "SoftBody.h"
#include "VerletClasses.h"
#include "VerletManager.h"
#include "RenderInterface.h"
#include "RenderResources.h"

namespace
{
    // Brings the array to exactly Count entries. Entries that survive keep their old contents and
    // only new ones are zeroed, so a rebuild must overwrite whatever it relies on.
    template<class T> void SizeTo(TArray<T>& Array, INT Count)
    {
        if (Array.Num() < Count)
            Array.AddZeroed(Count - Array.Num());
        else if (Array.Num() > Count)
            Array.Remove(Count, Array.Num() - Count);
    }

    // The index is narrowed to a byte, which holds because the Create methods refuse shapes of
    // more than 255 elements. mf_Angle is not touched here; the rope sets it itself.
    void Link(FVerletConstraint& C, FLOAT Dist, INT Index, BYTE Type, FLOAT Weight)
    {
        C.mf_Dist = Dist;
        C.muc_Index = (BYTE)Index;
        C.muc_Type = Type;
        C.mf_Weight = Weight;
    }

    // An entry that takes no part: 1 for a pinned side, 0 (with weight 0) at an open edge.
    void Idle(FVerletConstraint& C, BYTE Type)
    {
        // Distance and index are left as they stood, and so is the weight for type 1.
        C.muc_Type = Type;
        if (Type == 0)
            C.mf_Weight = 0.f;
    }

    // Turns the vector about the unit Axis by Angle radians, the engine's way
    // round: a turn about A x B by the angle between them carries B onto A.
    FVector TurnAbout(const FVector& V, const FVector& Axis, FLOAT Angle)
    {
        const FLOAT C = appCos(Angle), S = appSin(Angle);
        return V * C - (Axis ^ V) * S + Axis * ((Axis | V) * (1.f - C));
    }

    // Turns the three axes by the same amount, so an orthonormal frame stays so; the origin is
    // left alone.
    void RotateAroundAxis(FCoords& Frame, const FVector& Axis, FLOAT Angle)
    {
        Frame.XAxis = TurnAbout(Frame.XAxis, Axis, Angle);
        Frame.YAxis = TurnAbout(Frame.YAxis, Axis, Angle);
        Frame.ZAxis = TurnAbout(Frame.ZAxis, Axis, Angle);
    }

    // A unit normal, or zero for one too short to trust.
    FVector UnitOrZero(const FVector& V)
    {
        // The guard also covers the division, since two parallel or coincident neighbours give a
        // cross product of length zero.
        return V.Size() < 1e-4f ? FVector(0.f, 0.f, 0.f) : V / V.Size();
    }

    // Adds the unit normal of each pair whose two neighbours exist.
    FVector SheetNormal(std::initializer_list<std::pair<const FVector*, const FVector*>> Pairs)
    {
        // Each pair counts equally whatever the size of its triangle, because its cross product is
        // made unit length before summing. A null pointer marks a neighbour beyond the sheet's
        // edge. Normals that cancel out give zero.
        FVector Sum(0.f, 0.f, 0.f);
        for (const auto& Pair : Pairs)
            if (Pair.first && Pair.second)
                Sum += UnitOrZero(*Pair.first ^ *Pair.second);
        return UnitOrZero(Sum);
    }

    // The second, back-facing copy of a double-sided sheet: normals negated,
    // triangles of the same corners in reverse order.
    void AddBackFaces(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer, UBOOL bIndices)
    {
        // Taken before the loop, as the array grows while it runs. The count is also the offset
        // from a front vertex to its back copy.
        const INT Count = VertexBuffer.Vertices.Num();
        for (INT i = 0; i < Count; i++)
        {
            // Copied by value, because AddItem may move the array's storage.
            FSBRenderVertex Back = VertexBuffer.Vertices(i);
            Back.Normal = -Back.Normal;
            VertexBuffer.Vertices.AddItem(Back);
        }
        if (!bIndices)
            return;
        // Walking the list backwards flips the winding. With 4 front vertices, a triangle 0, 1, 2
        // comes out as 6, 5, 4.
        const INT Front = IndexBuffer.Indices.Num();
        for (INT i = Front - 1; i >= 0; i--)
            IndexBuffer.Indices.AddItem((WORD)(IndexBuffer.Indices(i) + Count));
    }

    void Finish(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer, UBOOL bIndices)
    {
        // The index revision moves only when this call built the indices; vertices are rewritten
        // on each update that gets this far.
        if (bIndices)
            IndexBuffer.Revision++;
        VertexBuffer.Revision++;
    }

    // The segment from Start along D first enters the box at a time in [0, 1],
    // at a point strictly inside the box grown by 0.1.
    UBOOL CrossesBounds(const FBox& Box, const FVector& Start, const FVector& D)
    {
        // Stays 0 for a start inside the box. Otherwise it becomes the latest time at which an
        // outside axis reaches its near face: from X = -5 with D.X = 20 and a box starting at 0,
        // that is 0.25.
        FLOAT Enter = 0.f;
        for (INT Axis = 0; Axis < 3; Axis++)
        {
            if (Start[Axis] < Box.Min[Axis])
            {
                // Outside this face and not moving towards it, the segment cannot enter. The test
                // also keeps a zero component out of the division below.
                if (D[Axis] <= 0.f)
                    return 0;
                Enter = Max(Enter, (Box.Min[Axis] - Start[Axis]) / D[Axis]);
            }
            else if (Start[Axis] > Box.Max[Axis])
            {
                if (D[Axis] >= 0.f)
                    return 0;
                Enter = Max(Enter, (Box.Max[Axis] - Start[Axis]) / D[Axis]);
            }
        }
        if (Enter < 0.f || Enter > 1.f)
            return 0;
        // Reaching one face does not mean the other axes are within the box at that time, so the
        // point itself is tested. The 0.1 margin lets a flat sheet, whose box may have no
        // thickness, pass the strict comparison.
        const FVector P = Start + D * Enter;
        for (INT Axis = 0; Axis < 3; Axis++)
            if (!(Box.Min[Axis] - 0.1f < P[Axis] && P[Axis] < Box.Max[Axis] + 0.1f))
                return 0;
        return 1;
    }

    USoftBody* TracedBody(AVerlet* Actor, UPrimitive* Primitive)
    {
        // The cast is valid only after the class test; for another primitive, or none, the actor's
        // own body is used.
        if (Primitive && Primitive->IsA(USoftBody::StaticClass()))
            return (USoftBody*)Primitive;
        return Actor->GetSoftBody();
    }

    // The trace in the actor's frame; false when it cannot reach the body.
    UBOOL LocalTrace(AVerlet* Actor, USoftBody* Body, const FVector& End, const FVector& Start, FVector& LocalStart,
                     FVector& D)
    {
        if (!Body)
            return 0;
        // D is the whole trace and is not normalised, so times measured along it are fractions of
        // the trace.
        const FMatrix ToLocal = Actor->WorldToLocal();
        LocalStart = ToLocal.TransformFVector(Start);
        D = ToLocal.TransformFVector(End) - LocalStart;
        // A trace of no length has no direction and no time to report.
        return !D.IsZero() && CrossesBounds(Body->BoundingBox, LocalStart, D);
    }

    void FillHit(FCheckResult& Result, AVerlet* Actor, USoftBody* Body, const FVector& LocalStart, const FVector& D,
                 const FVector& LocalHit, const FVector& LocalNormal)
    {
        const FMatrix ToWorld = Actor->LocalToWorld();
        Result.Actor = Actor;
        Result.Location = ToWorld.TransformFVector(LocalHit);
        Result.Normal = ToWorld.TransformNormal(LocalNormal);
        Result.Primitive = Body;
        // The ratio of distances gives the time: a hit 25 units from the start of a 100 unit trace
        // gives 0.25. A rope's hit lies on its centre line rather than on the trace, so the ratio
        // can pass 1 and is clamped.
        Result.Time = Clamp((LocalHit - LocalStart).Size() / D.Size(), 0.f, 1.f);
    }
}

/*-----------------------------------------------------------------------------
    What every kind shares.
-----------------------------------------------------------------------------*/

BYTE AVerlet::TearDownTopology()
{
    // A zero element count marks an actor with no topology, so a second call purges nothing and
    // just returns the stored interface count.
    if (muc_Element != 0)
    {
        if (mauw_Interface.Num() == 0)
            muc_Interface = 0;
        else if (gVerletManager)
            for (INT i = 0; i < GetNumInterfaces(); i++)
            {
                // Only the low 16 bits name the slot, and the bound test below skips a number
                // outside the manager's table.
                const DWORD Index = (DWORD)mauw_Interface(i) & 0xFFFF;
                if (Index < UVerletManager::NumInterfaces)
                    gVerletManager->mao_Interface[Index].Purge();
            }
        muc_Element = 0;
    }
    return muc_Interface;
}

UBOOL AVerlet::BeginTopology(INT Count, BYTE ConstraintsPerElement)
{
    // Must be read before the teardown, which sets muc_Element to zero.
    const UBOOL bHadTopology = muc_Element != 0;
    const BYTE OldInterfaces = TearDownTopology();
    // The old geometry list belongs to the old shape; a number left from
    // before this run (a loaded one) names no list and is only cleared.
    if (bHadTopology)
        DestroyGeometryList();
    gcnDispList = 0;
    // Count has to fit in a byte: 256 would be stored as 0 and read as no topology. The Create
    // methods check this before calling.
    muc_Element = (BYTE)Count;
    muc_Interface = 1;
    muc_Constraint = ConstraintsPerElement;
    mb_Init = 1;
    // From here the arrays match the new shape, but reused entries still hold old data until
    // Create writes the positions, pins and links.
    SizeTo(mpv_Position, Count);
    SizeTo(mpst_Mask, Count);
    SizeTo(mpst_Constraint, Count * ConstraintsPerElement);
    SizeTo(mauw_Interface, 1);
    mf_Dt = 0.f;
    mf_Frequency = 0.03333334f;
    // Tells Create's caller whether the actor already had an interface before this build.
    return OldInterfaces != 0;
}

FLOAT AVerlet::SagCompensation(INT Row, INT Rows) const
{
    // The correction applies only to a body hung from its top.
    if (!errorCompensation || !TopFixed)
        return 0.f;
    // One 1/60 second step of gravity for each link below this one, added to the rest length. With
    // Gravity.Z = -900 a step is -0.25, so in 5 rows the top link is shortened by 1, the fourth by
    // 0.25 and the last by nothing.
    return Gravity.Z * (1.f / 60.f) * (1.f / 60.f) * (FLOAT)(Rows - Row - 1);
}

void AVerlet::Pin(INT Element, UBOOL bPinned)
{
    // Writes just the static flag and leaves the element's other mask bits alone.
    mpst_Mask(Element).Set(FVerletElementMask::muc_Static, bPinned ? 1 : 0);
}

// An invalid shape: the old topology goes, nothing is simulated, and no
// slot is named any more (the purged one may soon be another actor's).
#define VERLET_INVALID() \
    do { TearDownTopology(); muc_Interface = 0; mb_Init = 0; return 0; } while (0)

/*-----------------------------------------------------------------------------
    Ropes.
-----------------------------------------------------------------------------*/

UBOOL AVerletRope::Create()
{
    // N links need N + 1 elements, so 255 sections would make 256 and overflow the byte count,
    // while 0 would divide by zero below.
    const INT N = VerletNbSectionV;
    if (N == 0 || N == 255)
        VERLET_INVALID();
    const INT Count = N + 1;
    const UBOOL bHadSlot = BeginTopology(Count, 1);
    // A 100 unit rope in 4 sections has links of 25 and elements at Z = 50, 25, 0, -25 and -50.
    const FLOAT L = VerletSizeV / N;
    for (INT i = 0; i < Count; i++)
    {
        // Hangs along local -Z, centred on the actor.
        mpv_Position(i) = FVector(0.f, 0.f, VerletSizeV * 0.5f - i * L);
        // The bend limit falls from AngleMax at the top towards AngleMin at the end.
        const FLOAT Angle = AngleMax - i * (AngleMax - AngleMin) / Count;
        // The divisor is Count, not N, so the last element stops short of AngleMin: from 50 to 0
        // over 5 elements the limits run 50, 40, 30, 20, 10. A limit of zero or less means the
        // link gets no bend limit.
        const UBOOL bAngle = Angle > 0.f;
        FVerletConstraint& C = mpst_Constraint(i);
        if (i == 0)
        {
            // The first element is pinned whether or not TopFixed is set; that flag matters here
            // only through the sag correction. Its link carries weight 0, as a pinned end takes no
            // share of the correction.
            Pin(i, 1);
            Link(C, L + SagCompensation(0, N), 1, bAngle ? 1 : 2, 0.f);
            C.mf_Angle = bAngle ? Angle : 0.f;
        }
        else if (i == N && BottomFixed)
        {
            Pin(i, 1);
            Idle(C, 1);
            C.mf_Weight = 0.f;
        }
        else if (i < N)
        {
            // With a bend limit the second element is pinned too, so the first segment keeps its
            // direction. Its weight then drops to 0 like the first element's; a free element gets
            // 0.5.
            const UBOOL bSecondPinned = i == 1 && bAngle;
            Pin(i, bSecondPinned);
            Link(C, L + SagCompensation(i, N), i + 1, bAngle ? 6 : 2, bSecondPinned ? 0.f : 0.5f);
            C.mf_Angle = bAngle ? Angle : 0.f;
        }
        else
        {
            // In a rope of one section the free end is also the second element, so the same
            // pinning rule applies to it.
            Pin(i, N == 1 && bAngle);
            Idle(C, 0);
        }
    }
    return bHadSlot;
}

void AVerletRope::GetUV(INT Element, FLOAT& U, FLOAT& V)
{
    // V runs from 0 at the top to 1 at the end; a rope without sections gives 0 instead of
    // dividing by zero.
    U = 0.f;
    V = VerletNbSectionV ? (FLOAT)Element / (FLOAT)VerletNbSectionV : 0.f;
}

void AVerletRope::UpdateBuffers(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer)
{
    const INT Count = GetNumElements();
    if (Count < 2)
        return;
    // Indices depend only on the element count, so they are built once into an empty buffer and
    // kept while the positions move.
    const UBOOL bIndices = IndexBuffer.Indices.Num() == 0;
    if (bIndices)
        for (INT l = 0; l + 1 < Count; l++)
            for (INT k = 0; k < 6; k++)
            {
                // A ring has 7 vertices, the last repeating the first for the texture seam, so a +
                // 7 is the same place on the next ring. Segment 1, side 2 starts at 9 and uses 9,
                // 10, 16 and 16, 10, 17.
                const INT a = 7 * l + k;
                const WORD Six[6] = { (WORD)a, (WORD)(a + 1), (WORD)(a + 7), (WORD)(a + 7), (WORD)(a + 1), (WORD)(a + 8) };
                for (WORD Index : Six)
                    IndexBuffer.Indices.AddItem(Index);
            }

    // Rings of six around the rope; each ring's frame is the last one turned
    // onto the new tangent, so the tube does not twist.
    const FLOAT PiBy3 = PI / 3.f;
    FVector T = (mpv_Position(1) - mpv_Position(0)).SafeNormal();
    // A rope hanging straight down is parallel to Z, and that cross product would vanish; X then
    // serves as the reference and the first frame stays well defined.
    const FVector Reference = Abs(T.Z) < 0.99f ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
    const FVector Side = (Reference ^ T).SafeNormal();
    FCoords Frame(FVector(0.f, 0.f, 0.f), T, Side, (T ^ Side).SafeNormal());
    VertexBuffer.Vertices.Empty(7 * Count);
    for (INT i = 0; i < Count; i++)
    {
        if (i > 0)
        {
            const FVector In = (mpv_Position(i) - mpv_Position(i - 1)).SafeNormal();
            FVector NewT = In;
            if (i + 1 < Count)
            {
                // An inner ring faces the mean of the directions in and out. If the rope doubles
                // straight back the two cancel, and the incoming direction is kept.
                const FVector Mean = In + (mpv_Position(i + 1) - mpv_Position(i)).SafeNormal();
                if (!Mean.IsZero())
                    NewT = Mean.SafeNormal();
            }
            const FVector Cross = NewT ^ T;
            // For unit tangents this length is the sine of the bend, used as the angle itself,
            // which is close for small bends: 0.1 radians gives 0.0998. A zero length means no
            // turn and would also break the division below.
            const FLOAT Angle = Cross.Size();
            if (Angle > 0.f)
                RotateAroundAxis(Frame, Cross / Angle, Angle);
            T = NewT;
        }
        FVector Radial = Frame.ZAxis;
        for (INT k = 0; k <= 6; k++)
        {
            // The seam vertex takes the starting axis itself, not one turned six times, so
            // rounding cannot open a gap. It differs from the first only in its U of 1.
            const FVector Axis = k == 6 ? Frame.ZAxis : Radial;
            VertexBuffer.Vertices.AddItem(
                FSBRenderVertex{ mpv_Position(i) + Axis * (FLOAT)Radius, Axis, k == 6 ? 1.f : k / 6.f, 0.f });
            Radial = TurnAbout(Radial, T, PiBy3);
        }
    }
    Finish(IndexBuffer, VertexBuffer, bIndices);
}

UBOOL AVerletRope::LineCheck(FCheckResult& Result, UPrimitive* Primitive, const FVector& End, const FVector& Start,
                             const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    USoftBody* const Body = TracedBody(this, Primitive);
    FVector S, D;
    if (!LocalTrace(this, Body, End, Start, S, D))
        return 1;
    // The box is treated as a sphere of its X extent. Radius 2 with extent 3 reaches 5, so a trace
    // passing 4 from the centre line can hit, and one passing exactly 5 cannot.
    const FLOAT Reach = (FLOAT)Radius + Extent.X;
    const FLOAT DD = D | D;
    for (INT l = 0; l + 1 < GetNumElements(); l++)
    {
        const FVector P = mpv_Position(l), Link = mpv_Position(l + 1) - P;
        const FVector N = D ^ Link;
        FVector Hit;
        if (!N.IsZero())
        {
            // The offset between the two lines, measured along their common perpendicular, is
            // their shortest distance.
            if (Abs((S - P) | N.SafeNormal()) >= Reach)
                continue;
            const FLOAT SD = Link | D, Div = SD * SD - DD * (Link | Link);
            // Where on the link the two lines come closest, 0 at element l and 1 at the next. Div
            // is nonzero here because the lines are not parallel.
            const FLOAT t = (SD * ((S - P) | D) - DD * ((S - P) | Link)) / Div;
            if (!(t >= 0.f && t <= 1.f))
                continue;
            Hit = P + Link * t;
        }
        else
        {
            // The cross product also vanishes for a link of no length, which must be skipped
            // before the division by its size.
            if (Abs(Link.X) < 0.0001f && Abs(Link.Y) < 0.0001f && Abs(Link.Z) < 0.0001f)
                continue;
            if (((S - P) ^ Link).Size() / Link.Size() >= Reach)
                continue;
            // A parallel trace has no single closest point, so the middle of the link stands for
            // it.
            Hit = P + Link * 0.5f;
        }
        // The first link in order that qualifies ends the search, even if a later one lies nearer
        // the start. The normal faces back along the trace.
        FillHit(Result, this, Body, S, D, Hit, -D.SafeNormal());
        hitVertex1 = (BYTE)l;
        hitVertex2 = (BYTE)(l + 1);
        return 0;
    }
    return 1;
}

/*-----------------------------------------------------------------------------
    Patches.
-----------------------------------------------------------------------------*/

UBOOL AVerletPatch::Create()
{
    const INT U = VerletNbSectionU, V = VerletNbSectionV;
    // The corner count, not the section count, must fit the byte: 14 by 16 sections makes 15 * 17
    // = 255 and passes, while 15 by 15 makes 256 and is refused.
    if (U == 0 || V == 0 || (U + 1) * (V + 1) > 255)
        VERLET_INVALID();
    const UBOOL bHadSlot = BeginTopology((U + 1) * (V + 1), 2);
    const FLOAT du = VerletSizeU / U, dv = VerletSizeV / V;

    // The accordion fold, limited to 60 degrees either way.
    const INT Attack = AngleOfAttack & 0xFFFC;
    // The mask has brought the angle into 0 to 65532, so a negative one appears in the upper half,
    // and comparing with 0x8000 tells the two directions apart.
    const FLOAT Alpha = Attack * 2.f * PI / 65536.f;
    FLOAT c = appCos(Alpha), s = appSin(Alpha);
    if (c < 0.5f)
    {
        // The clamp is written back to AngleOfAttack, so the property shows the fold in use. An
        // angle of 0x4000, a quarter turn, becomes 0x2AAA.
        c = 0.5f;
        s = Attack < 0x8000 ? 0.866f : -0.866f;
        AngleOfAttack = Attack < 0x8000 ? 0x2AAA : -0x2AAA;
    }
    // The rest length along the slanted panel. At 60 degrees and du = 10, odd columns stand out by
    // 17.32 and the panel is 20 long, which matches the distance between the placed elements.
    const FLOAT Across = du / c;

    for (INT i = 0; i <= U; i++)
        for (INT j = 0; j <= V; j++)
        {
            // Columns are stored one after another, top to bottom, so k + 1 is the element below
            // and k + V + 1 the one beside. With V = 4, column 2, row 3 is element 13.
            const INT k = i * (V + 1) + j;
            mpv_Position(k) = FVector(-VerletSizeU * 0.5f + i * du, (i & 1) ? du * s / c : 0.f, VerletSizeV * 0.5f - j * dv);
            FVerletConstraint& Down = mpst_Constraint(2 * k);
            FVerletConstraint& Side = mpst_Constraint(2 * k + 1);
            // The corner branches below also use this, but they are reached with TopFixed off,
            // when the correction is zero and the length is plain dv.
            const FLOAT Top = dv + SagCompensation(0, V);
            // The branches below all describe pinned elements except the last, which clears this.
            UBOOL bPinned = 1;
            // The first match wins, so the order settles corners. With both TopFixed and LeftFixed
            // the top left corner takes this branch: it links downwards, and its side link idles
            // because the neighbour is pinned as well.
            if (j == 0 && TopFixed)
            {
                Link(Down, Top, k + 1, 2, 0.f);
                Idle(Side, 1);
            }
            else if (j == V && BottomFixed)
            {
                Idle(Down, 0);
                Idle(Side, 1);
            }
            else if (i == 0 && LeftFixed)
            {
                // The element below is on the same pinned edge, so only the link into the sheet is
                // needed.
                Idle(Down, 1);
                Link(Side, Across, k + V + 1, 2, 0.f);
            }
            else if (i == U && RightFixed)
            {
                Idle(Down, 1);
                Idle(Side, 0);
            }
            else if (i == 0 && j == 0 && TopLeftFixed)
            {
                Link(Down, Top, k + 1, 2, 0.f);
                Link(Side, Across, k + V + 1, 2, 0.f);
            }
            else if (i == U && j == 0 && TopRightFixed)
            {
                Link(Down, Top, k + 1, 2, 0.f);
                Idle(Side, 1);
            }
            else if (i == U && j == V && BottomRightFixed)
            {
                Idle(Down, 1);
                Idle(Side, 1);
            }
            else if (i == 0 && j == V && BottomLeftFixed)
            {
                Idle(Down, 1);
                Link(Side, Across, k + V + 1, 2, 0.f);
            }
            else
            {
                // A free element owns the links to its lower and next neighbours. Links from above
                // and from the previous column belong to those elements, so none is stored twice.
                bPinned = 0;
                if (j < V)
                    Link(Down, dv + SagCompensation(j, V), k + 1, 2, 0.5f);
                else
                    Idle(Down, 0);
                if (i < U)
                    Link(Side, Across, k + V + 1, 2, 0.5f);
                else
                    Idle(Side, 0);
            }
            Pin(k, bPinned);
        }
    return bHadSlot;
}

void AVerletPatch::GetUV(INT Element, FLOAT& U, FLOAT& V)
{
    // Undoes the column order used in Create: with V = 4, element 13 gives 13 / 5 = column 2 and
    // 13 % 5 = row 3.
    const INT Rows = VerletNbSectionV + 1;
    U = VerletNbSectionU ? (FLOAT)(Element / Rows) / (FLOAT)VerletNbSectionU : 0.f;
    V = VerletNbSectionV ? (FLOAT)(Element % Rows) / (FLOAT)VerletNbSectionV : 0.f;
}

void AVerletPatch::UpdateBuffers(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer)
{
    const INT U = VerletNbSectionU, V = VerletNbSectionV, Count = GetNumElements();
    // Section counts edited since the elements were made would index past them.
    if (!U || !V || Count != (U + 1) * (V + 1))
        return;
    const UBOOL bIndices = IndexBuffer.Indices.Num() == 0;
    if (bIndices)
    {
        for (INT i = 0; i < U; i++)
            for (INT j = 0; j < V; j++)
            {
                // The two triangles share the diagonal from b + 1 to b + V + 1 and wind the same
                // way.
                const INT b = i * (V + 1) + j;
                const WORD Six[6] = { (WORD)b, (WORD)(b + 1), (WORD)(b + V + 1), (WORD)(b + 1), (WORD)(b + V + 2), (WORD)(b + V + 1) };
                for (WORD Index : Six)
                    IndexBuffer.Indices.AddItem(Index);
            }
    }
    VertexBuffer.Vertices.Empty(Count * (bDoubleSided ? 2 : 1));
    for (INT i = 0; i <= U; i++)
        for (INT j = 0; j <= V; j++)
        {
            const INT k = i * (V + 1) + j;
            const FVector P = mpv_Position(k);
            const FVector Up = j > 0 ? mpv_Position(k - 1) - P : FVector(0.f, 0.f, 0.f);
            const FVector Down = j < V ? mpv_Position(k + 1) - P : FVector(0.f, 0.f, 0.f);
            const FVector Prev = i > 0 ? mpv_Position(k - V - 1) - P : FVector(0.f, 0.f, 0.f);
            const FVector Next = i < U ? mpv_Position(k + V + 1) - P : FVector(0.f, 0.f, 0.f);
            // A null pointer, unlike a zero offset, tells SheetNormal that the neighbour does not
            // exist. A corner thus uses one pair, an edge two and an inner element four.
            const FVector* const pUp = j > 0 ? &Up : nullptr;
            const FVector* const pDown = j < V ? &Down : nullptr;
            const FVector* const pPrev = i > 0 ? &Prev : nullptr;
            const FVector* const pNext = i < U ? &Next : nullptr;
            // The pairs go round the element in one direction, so their normals agree: on a flat
            // sheet each gives +Y. Swapping one pair would make it cancel another.
            const FVector Normal = SheetNormal({ { pUp, pNext }, { pNext, pDown }, { pDown, pPrev }, { pPrev, pUp } });
            VertexBuffer.Vertices.AddItem(
                FSBRenderVertex{ P, Normal, TextureTileU * i / U, TextureTileV * j / V });
        }
    if (bDoubleSided)
        AddBackFaces(IndexBuffer, VertexBuffer, bIndices);
    Finish(IndexBuffer, VertexBuffer, bIndices);
}

void AVerletPatch::Draw(FRenderInterface* RI, INT FirstIndex, FRawIndexBuffer& IndexBuffer,
                        FSBRenderVertexBuffer& VertexBuffer)
{
    // A single-sided sheet shows both faces; a double-sided one has its own back.
    if (!bDoubleSided)
        RI->SetCullMode((ECullMode)2);
    AVerlet::Draw(RI, FirstIndex, IndexBuffer, VertexBuffer);
}

UBOOL AVerletPatch::LineCheck(FCheckResult& Result, UPrimitive* Primitive, const FVector& End, const FVector& Start,
                              const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    USoftBody* const Body = TracedBody(this, Primitive);
    FVector S, D;
    if (!LocalTrace(this, Body, End, Start, S, D))
        return 1;
    // Stripes share this trace but number their elements differently, so both the count check and
    // the quad walk depend on the kind.
    const UBOOL bStripes = IsA(AVerletStripes::StaticClass());
    const INT U = VerletNbSectionU, V = VerletNbSectionV, Count = GetNumElements();
    // Section counts may have been edited since the elements were built; indices worked out from
    // them would then run past the positions.
    if (Count != (bStripes ? 2 * U * (V + 1) : (U + 1) * (V + 1)))
        return 1;
    // Each quad as A, its next row B, its next column (or partner) C and the diagonal Dd.
    auto TryQuad = [&](INT A, INT B, INT C, INT Dd, const BYTE (&Hit)[4])
    {
        const FVector& PA = mpv_Position(A);
        const FVector& PB = mpv_Position(B);
        const FVector& PC = mpv_Position(C);
        const FVector& PD = mpv_Position(Dd);
        FLOAT T, Alpha, Beta;
        // Both triangles take their normal from the same side of the quad. The hit reports its
        // negative, which on a flat sheet is the +Y of the rendered normals.
        FVector Normal = ((PB - PA) ^ (PC - PA)).SafeNormal();
        UBOOL bHit = FLineTriangleIntersection(S, D, PA, PC, PB, Normal, T, Alpha, Beta) && T < 1.f;
        if (!bHit)
        {
            Normal = ((PC - PD) ^ (PB - PD)).SafeNormal();
            bHit = FLineTriangleIntersection(S, D, PD, PB, PC, Normal, T, Alpha, Beta) && T < 1.f;
        }
        if (!bHit)
            return 0;
        // T is a fraction of D, so this point lies on the trace itself. The first quad hit in
        // walking order ends the search.
        FillHit(Result, this, Body, S, D, S + D * T, -Normal);
        hitVertex1 = Hit[0];
        hitVertex2 = Hit[1];
        hitVertex3 = Hit[2];
        hitVertex4 = Hit[3];
        return 1;
    };
    if (bStripes)
    {
        for (INT s = 0; s < U; s++)
            for (INT j = 0; j < V; j++)
            {
                // Within a stripe, left and right elements alternate, so the next row is 2 further
                // on and the partner 1.
                const INT d = s * 2 * (V + 1) + 2 * j;
                const BYTE Hit[4] = { (BYTE)d, (BYTE)(d + 1), (BYTE)(d + 2), (BYTE)(d + 3) };
                if (TryQuad(d, d + 2, d + 1, d + 3, Hit))
                    return 0;
            }
        return 1;
    }
    for (INT i = 0; i < U; i++)
        for (INT j = 0; j < V; j++)
        {
            const INT k = i * (V + 1) + j;
            const BYTE Hit[4] = { (BYTE)k, (BYTE)(k + 1), (BYTE)(k + V + 1), (BYTE)(k + V + 2) };
            if (TryQuad(k, k + 1, k + V + 1, k + V + 2, Hit))
                return 0;
        }
    return 1;
}

/*-----------------------------------------------------------------------------
    Stripes.
-----------------------------------------------------------------------------*/

UBOOL AVerletStripes::Create()
{
    const INT U = VerletNbSectionU, V = VerletNbSectionV;
    // Two elements per row per ribbon: 3 ribbons of 4 sections need 30. A total above 255 would
    // not fit the byte index.
    if (U == 0 || V == 0 || 2 * U * (V + 1) > 255)
        VERLET_INVALID();
    const UBOOL bHadSlot = BeginTopology(2 * U * (V + 1), 2);
    const FLOAT du = VerletSizeU / U, dv = VerletSizeV / V;
    // Each ribbon's width, turned about Z by the angle of attack like a louvre.
    const FVector W = (GMath.UnitCoords * FRotator(0, AngleOfAttack, 0)).XAxis * du;
    for (INT s = 0; s < U; s++)
        for (INT j = 0; j <= V; j++)
        {
            // With V = 4 a ribbon takes 10 elements, so ribbon 1, row 2 has its left element at 14
            // and its right at 15. Their four constraints are consecutive because each element
            // owns two.
            const INT e = s * 2 * (V + 1) + 2 * j;
            mpv_Position(e) = FVector(-VerletSizeU * 0.5f + s * du, 0.f, VerletSizeV * 0.5f - j * dv);
            mpv_Position(e + 1) = mpv_Position(e) + W;
            FVerletConstraint& LeftDown = mpst_Constraint(2 * e);
            FVerletConstraint& LeftSide = mpst_Constraint(2 * e + 1);
            FVerletConstraint& RightDown = mpst_Constraint(2 * e + 2);
            FVerletConstraint& RightSide = mpst_Constraint(2 * e + 3);
            // The top row is pinned whatever the edge flags say, so the ribbons hang from it.
            Pin(e, j == 0);
            Pin(e + 1, j == 0);
            if (j == 0)
            {
                Link(LeftDown, dv + SagCompensation(0, V), e + 2, 2, 0.f);
                Link(RightDown, dv + SagCompensation(0, V), e + 3, 2, 0.f);
                // Both ends of the top width link are pinned, leaving it nothing to correct.
                Idle(LeftSide, 1);
                Idle(RightSide, 1);
                continue;
            }
            if (j < V)
            {
                Link(LeftDown, dv + SagCompensation(j, V), e + 2, 2, 0.5f);
                Link(RightDown, dv + SagCompensation(j, V), e + 3, 2, 0.5f);
            }
            else
            {
                Idle(LeftDown, 0);
                Idle(RightDown, 0);
            }
            // The left element alone holds the width link, so the pair is not corrected twice. No
            // link joins one ribbon to the next.
            Link(LeftSide, du, e + 1, 2, 0.5f);
            Idle(RightSide, 0);
        }
    return bHadSlot;
}

void AVerletStripes::GetUV(INT Element, FLOAT& U, FLOAT& V)
{
    const INT P = 2 * (VerletNbSectionV + 1);
    // With V = 4, element 15 is ribbon 1, r = 5, right side, row 2. Continuity scales the step to
    // the right edge: 1 makes it meet the next ribbon's left edge, 0 gives both edges the same U.
    const INT s = Element / P, r = Element % P, Side = r % 2;
    U = VerletNbSectionU ? (s + Continuity * Side) / (FLOAT)VerletNbSectionU : 0.f;
    V = VerletNbSectionV ? (FLOAT)(r / 2) / (FLOAT)VerletNbSectionV : 0.f;
}

void AVerletStripes::UpdateBuffers(FRawIndexBuffer& IndexBuffer, FSBRenderVertexBuffer& VertexBuffer)
{
    const INT U = VerletNbSectionU, V = VerletNbSectionV, Count = GetNumElements();
    if (!U || !V || Count != 2 * U * (V + 1))
        return;
    const INT P = 2 * (V + 1);
    const UBOOL bIndices = IndexBuffer.Indices.Num() == 0;
    if (bIndices)
        for (INT s = 0; s < U; s++)
            for (INT j = 0; j < V; j++)
            {
                // Both triangles use the diagonal from d + 1 to d + 2, the same split the trace
                // tests.
                const INT d = s * P + 2 * j;
                const WORD Six[6] = { (WORD)d, (WORD)(d + 2), (WORD)(d + 1), (WORD)(d + 1), (WORD)(d + 2), (WORD)(d + 3) };
                for (WORD Index : Six)
                    IndexBuffer.Indices.AddItem(Index);
            }
    VertexBuffer.Vertices.Empty(Count * (bDoubleSided ? 2 : 1));
    for (INT e = 0; e < Count; e++)
    {
        const INT s = e / P, j = (e % P) / 2;
        const UBOOL bRight = e & 1;
        const FVector Pos = mpv_Position(e);
        const FVector Up = j > 0 ? mpv_Position(e - 2) - Pos : FVector(0.f, 0.f, 0.f);
        const FVector Down = j < V ? mpv_Position(e + 2) - Pos : FVector(0.f, 0.f, 0.f);
        const FVector Partner = mpv_Position(bRight ? e - 1 : e + 1) - Pos;
        const FVector* const pUp = j > 0 ? &Up : nullptr;
        const FVector* const pDown = j < V ? &Down : nullptr;
        // The partner lies on opposite sides for the two edges, so the pair order is swapped to
        // keep both normals on the same face. At the top or bottom row one pair drops out.
        const FVector Normal = bRight ? SheetNormal({ { pDown, &Partner }, { &Partner, pUp } })
                                      : SheetNormal({ { pUp, &Partner }, { &Partner, pDown } });
        VertexBuffer.Vertices.AddItem(
            FSBRenderVertex{ Pos, Normal, TextureTileU * (s + (bRight ? 1 : 0)) / U, TextureTileV * j / V });
    }
    if (bDoubleSided)
        AddBackFaces(IndexBuffer, VertexBuffer, bIndices);
    Finish(IndexBuffer, VertexBuffer, bIndices);
}
