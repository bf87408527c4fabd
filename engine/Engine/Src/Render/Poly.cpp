/*=============================================================================
    Poly.cpp: editing polygons: repair, area, plane splits and the removal
    of straight runs. The thresholds are part of what the BSP and the
    projections expect: 0.002 for repeated vertices, 0.25 (0.01 precise) for
    a vertex on a plane, 0.0001 between side-plane normals.
=============================================================================*/
#include "BspLayouts.h"
#include "Model.h"

// Appends to a half, never past its vertices.
static void AppendVertex(FPoly& Poly, const FVector& V, const char* Routine)
{
    if (Poly.NumVertices >= FPOLY_MAX_VERTICES)
    {
        GError->Logf("%s", Routine);
        return;
    }
    Poly.Vertex[Poly.NumVertices++] = V;
}

void FPoly::Init()
{
    Base = Normal = TextureU = TextureV = SaveNormal = FVector(0, 0, 0);
    UV[0] = UV[1] = UV[2] = FVector(0, 0, 0);
    PolyFlags = 0;
    Actor = nullptr;
    Material = nullptr;
    ItemName = NAME_None;
    NumVertices = 0;
    iLink = iBrushPoly = SavePolyIndex = INDEX_NONE;
    SmoothingMask = 0;
    LightMapScale = 32.0f;
}

// Flips the normal and the vertex order together, so the winding still agrees with the normal.
// With five vertices, 0 and 4 swap, 1 and 3 swap, and 2 stays.
void FPoly::Reverse()
{
    Normal = -Normal;
    for (INT i = 0; i < NumVertices / 2; i++)
        Exchange(Vertex[i], Vertex[NumVertices - 1 - i]);
}

// Compares each axis on its own and strictly, so the tolerance is a box around the point and a
// difference equal to it counts as distinct.
static UBOOL SamePoint(const FVector& A, const FVector& B, FLOAT Tolerance)
{
    return Abs(A.X - B.X) < Tolerance && Abs(A.Y - B.Y) < Tolerance && Abs(A.Z - B.Z) < Tolerance;
}

// Drops repeated vertices by compacting the array in place, and returns the new count. Fewer than
// three survivors leave an empty polygon, with count 0.
INT FPoly::Fix()
{
    INT Kept = 0;
    for (INT i = 0; i < NumVertices; i++)
    {
        // Until something is kept, the comparison is with the closing vertex, so a first vertex
        // that repeats the last one is dropped. After that it is with the last kept vertex, not
        // the last one read. Kept never passes i, so no unread vertex is overwritten.
        const FVector& Last = Kept ? Vertex[Kept - 1] : Vertex[NumVertices - 1];
        if (SamePoint(Vertex[i], Last, 0.002f))
            continue;
        Vertex[Kept++] = Vertex[i];
    }
    NumVertices = Kept < 3 ? 0 : Kept;
    return NumVertices;
}

FLOAT FPoly::Area() const
{
    if (NumVertices < 3)
        return 0.0f;
    FLOAT Total = 0.0f;
    // The polygon is walked as a fan of triangles from vertex 0, each step reusing the previous
    // side. The full cross product lengths are summed, so a unit square returns 2.
    FVector Side1 = Vertex[1] - Vertex[0];
    for (INT i = 2; i < NumVertices; i++)
    {
        const FVector Side2 = Vertex[i] - Vertex[0];
        Total += (Side1 ^ Side2).Size();
        Side1 = Side2;
    }
    return Total;
}

static INT ClassifyRange(FLOAT MaxDist, FLOAT MinDist, FLOAT Thresh)
{
    // The coplanar test must come first, since a flat range would also pass the next two. With a
    // threshold of 0.25, -0.1 to 3 is front, -1 to 0.2 is back and -1 to 3 is split.
    if (MaxDist < Thresh && MinDist > -Thresh)
        return SP_Coplanar;
    if (MaxDist < Thresh)
        return SP_Back;
    if (MinDist > -Thresh)
        return SP_Front;
    return SP_Split;
}

// Without a FrontPoly this only classifies. With one, BackPoly is needed too, and both are
// overwritten once the range straddles the plane. Each half is a copy of this polygon with its own
// vertices, marked PF_SplitHalf.
INT FPoly::SplitWithPlane(const FVector& PlaneBase, const FVector& PlaneNormal, FPoly* FrontPoly, FPoly* BackPoly,
                          INT VeryPrecise) const
{
    static const char* const Overflow = "FPoly::SplitWithPlane: Vertex overflow";
    // Checked before any vertex is read: a count past the array is never walked.
    if (NumVertices > FPOLY_MAX_VERTICES)
    {
        GError->Logf("%s", Overflow);
        return SP_Coplanar;
    }
    const FLOAT Thresh = VeryPrecise ? 0.01f : 0.25f;
    FLOAT MaxDist = 0.0f, MinDist = 0.0f, Dist = 0.0f;
    // Vertices within the threshold leave Status alone, so after the walk it holds the side of the
    // last vertex clearly off the plane.
    INT Status = V_EITHER;
    for (INT i = 0; i < NumVertices; i++)
    {
        Dist = (Vertex[i] - PlaneBase) | PlaneNormal;
        if (i == 0 || Dist > MaxDist)
            MaxDist = Dist;
        if (i == 0 || Dist < MinDist)
            MinDist = Dist;
        if (Dist > Thresh)
            Status = V_FRONT;
        else if (Dist < -Thresh)
            Status = V_BACK;
    }
    const INT Result = ClassifyRange(MaxDist, MinDist, Thresh);
    if (Result != SP_Split || !FrontPoly)
        return Result;

    *FrontPoly = *this;
    *BackPoly = *this;
    FrontPoly->PolyFlags |= PF_SplitHalf;
    BackPoly->PolyFlags |= PF_SplitHalf;
    FrontPoly->NumVertices = BackPoly->NumVertices = 0;

    // The second walk starts with the edge from the last vertex to the first, so it needs the side
    // and distance the first walk ended on. A first vertex lying on the plane then inherits the
    // right side.
    INT PrevStatus = Status;
    FLOAT PrevDist = Dist;      // the last vertex's, from the walk above
    for (INT i = 0, j = NumVertices - 1; i < NumVertices; j = i++)
    {
        Dist = (Vertex[i] - PlaneBase) | PlaneNormal;
        // A vertex within the threshold takes the side of the one before it, so small wobbles
        // around the plane do not cause a cut.
        const INT VertexStatus = Dist > Thresh ? V_FRONT : (Dist < -Thresh ? V_BACK : PrevStatus);
        FPoly& Own = VertexStatus == V_FRONT ? *FrontPoly : *BackPoly;
        if (VertexStatus == PrevStatus)
            AppendVertex(Own, Vertex[i], Overflow);
        else if (Dist >= -Thresh && Dist < Thresh)
        {
            AppendVertex(*FrontPoly, Vertex[i], Overflow);
            AppendVertex(*BackPoly, Vertex[i], Overflow);
        }
        else if (PrevDist >= -Thresh && PrevDist < Thresh)
        {
            // The previous vertex lies on the plane and has already gone to the other half. Adding
            // it here as well makes it the shared corner, and no new point is needed.
            AppendVertex(Own, Vertex[j], Overflow);
            AppendVertex(Own, Vertex[i], Overflow);
        }
        else
        {
            const FVector Edge = Vertex[i] - Vertex[j];
            // The edge is cut where its distance reaches zero. From 3 in front to 1 behind, the
            // fraction is -3 / -4, so the new point lies 0.75 of the way along and goes to both
            // halves.
            const FVector Cross = Vertex[j] + Edge * (((PlaneBase - Vertex[j]) | PlaneNormal) / (Edge | PlaneNormal));
            AppendVertex(*FrontPoly, Cross, Overflow);
            AppendVertex(*BackPoly, Cross, Overflow);
            AppendVertex(Own, Vertex[i], Overflow);
        }
        PrevStatus = VertexStatus;
        PrevDist = Dist;
    }
    // Removing repeated points can collapse a sliver. The polygon then counts as lying wholly on
    // the other side, and the caller should go on with the original, not the halves.
    if (FrontPoly->Fix() < 3)
        return SP_Back;
    if (BackPoly->Fix() < 3)
        return SP_Front;
    return SP_Split;
}

// Cuts by the sign of the distance alone and does not merge close points afterwards, so a half can
// hold vertices that nearly coincide. As in SplitWithPlane, a null FrontPoly asks only for the
// side.
INT FPoly::SplitWithPlaneFast(const FPlane& Plane, FPoly* FrontPoly, FPoly* BackPoly) const
{
    static const char* const Overflow = "FPoly::SplitWithPlaneFast: Vertex overflow";
    if (NumVertices > FPOLY_MAX_VERTICES)
    {
        GError->Logf("%s", Overflow);
        return SP_Coplanar;
    }
    const FVector PlaneNormal(Plane.X, Plane.Y, Plane.Z);
    BYTE Status[FPOLY_MAX_VERTICES];
    UBOOL Front = 0, Back = 0;
    for (INT i = 0; i < NumVertices; i++)
    {
        const FLOAT Dist = (PlaneNormal | Vertex[i]) - Plane.W;
        // Every vertex gets a definite side here. The 0.25 band only decides whether a cut is
        // needed at all: distances from -0.1 to 3 give SP_Front although one vertex is marked as
        // back.
        Status[i] = Dist >= 0.0f ? V_FRONT : V_BACK;
        Front |= Dist > 0.25f;
        Back |= Dist < -0.25f;
    }
    if (!Front)
        return Back ? SP_Back : SP_Coplanar;
    if (!Back)
        return SP_Front;
    if (!FrontPoly)
        return SP_Split;

    FrontPoly->NumVertices = BackPoly->NumVertices = 0;
    for (INT i = 0, j = NumVertices - 1; i < NumVertices; j = i++)
    {
        if (Status[i] != Status[j])
        {
            const FVector& W = Vertex[j];
            const FVector Edge = Vertex[i] - W;
            const FVector Cross = W + Edge * ((Plane.W - (W | PlaneNormal)) / (Edge | PlaneNormal));
            AppendVertex(*FrontPoly, Cross, Overflow);
            AppendVertex(*BackPoly, Cross, Overflow);
        }
        AppendVertex(Status[i] == V_FRONT ? *FrontPoly : *BackPoly, Vertex[i], Overflow);
    }
    // Only these three fields are carried over. The rest of each half stays as the caller set it
    // up, which is why Split calls Init on both first.
    for (FPoly* Half : { FrontPoly, BackPoly })
    {
        Half->Base = Base;
        Half->Normal = Normal;
        Half->PolyFlags = PolyFlags;
    }
    return SP_Split;
}

// Keeps the part in front of the plane and returns its vertex count, or 0 when everything is
// behind. A coplanar polygon is kept unchanged. With NoOverflow set, a straddling polygon of 14
// vertices stays whole and returns 14. After a real cut, fields that SplitWithPlaneFast does not
// copy hold their Init values.
INT FPoly::Split(const FVector& InNormal, const FVector& InBase, INT NoOverflow)
{
    const FPlane Plane(InNormal, InBase | InNormal);
    // A half may take two vertices more than the whole: a polygon that could
    // overflow one is only classified.
    if ((NoOverflow && NumVertices >= 14) || NumVertices + 2 > FPOLY_MAX_VERTICES)
        return SplitWithPlaneFast(Plane, nullptr, nullptr) == SP_Back ? 0 : NumVertices;

    FPoly Front, Back;
    Front.Init();
    Back.Init();
    switch (SplitWithPlaneFast(Plane, &Front, &Back))
    {
    case SP_Back:
        return 0;
    case SP_Split:
        *this = Front;
        return NumVertices;
    default:
        return NumVertices;
    }
}

// Removes vertex i (and its side-plane normal); 0 when fewer than three are left.
static UBOOL RemoveVertex(FPoly& Poly, FVector* SideNormals, INT i)
{
    // Both arrays are shifted together so that a normal keeps the index of its vertex. The caller
    // must test index i again, since the next vertex now sits there.
    for (INT k = i; k < Poly.NumVertices - 1; k++)
    {
        Poly.Vertex[k] = Poly.Vertex[k + 1];
        SideNormals[k] = SideNormals[k + 1];
    }
    if (--Poly.NumVertices < 3)
    {
        Poly.NumVertices = 0;
        return 0;
    }
    return 1;
}

// Returns 1 for a convex polygon with its straight runs removed, and 0 when it collapses or is not
// convex. Normal must be set, because the side planes are built from it.
INT FPoly::RemoveColinears()
{
    FVector SideNormals[FPOLY_MAX_VERTICES];
    for (INT i = 0; i < NumVertices;)
    {
        const INT Previous = i ? i - 1 : NumVertices - 1;
        // The side normal at i belongs to the edge arriving at vertex i, wrapping to the last
        // vertex for i = 0. An edge shorter than about 1e-8 has no usable direction, so its vertex
        // is removed.
        SideNormals[i] = (Vertex[i] - Vertex[Previous]) ^ Normal;
        if (SideNormals[i].SizeSquared() >= 1e-16f)
        {
            SideNormals[i].Normalize();
            i++;
        }
        else if (!RemoveVertex(*this, SideNormals, i))
            return 0;
    }
    for (INT i = 0; i < NumVertices;)
    {
        const INT Next = i + 1 < NumVertices ? i + 1 : 0;
        // Equal normals on the edges into and out of vertex i mean it lies on a straight run. For
        // (0,0), (1,0), (2,0), (2,2), the vertex (1,0) goes and a triangle remains.
        if (SamePoint(SideNormals[i], SideNormals[Next], 0.0001f))
        {
            if (!RemoveVertex(*this, SideNormals, i))
                return 0;
            continue;
        }
        // In a convex polygon no vertex lies in front of a side plane. The call only classifies,
        // with the 0.25 threshold, so a shallower dent passes. Failing here leaves the remaining
        // vertices in place, unlike a collapse, which sets the count to 0.
        const INT Side = SplitWithPlane(Vertex[i], SideNormals[i], nullptr, nullptr, 0);
        if (Side == SP_Front || Side == SP_Split)
            return 0;
        i++;
    }
    return 1;
}

/*-----------------------------------------------------------------------------
    UPolys.
-----------------------------------------------------------------------------*/

IMPLEMENT_CLASS(UPolys)

// The list as loaded: the stored count sizes it (the stored capacity is not
// trusted), and each polygon is checked as it is read.
static void LoadPolys(FArchive& Ar, UPolys* Polys, INT DbNum)
{
    TArray<FPoly>& Element = Polys->Element;
    Element.Empty();
    if (!Ar.CountFits(DbNum, ArchiveMinElementBytes<FPoly>()))
        Ar.SetError();
    // An archive that does not know its size reserves a bounded amount.
    if (!Ar.IsError())
        Element.Empty(Ar.BytesLeft() >= 0 ? DbNum : Min(DbNum, 4096));
    // The list grows one polygon at a time, so a stream that fails early has not caused the whole
    // stored count to be built.
    for (INT i = 0; i < DbNum && !Ar.IsError(); i++)
        Ar << *new(&Element(Element.AddZeroed())) FPoly();
    if (!Ar.IsError())
        return;
    // Emptied before the error is raised, so no partly read list stays on the object.
    Element.Empty();
    appThrowf("Polys %s: bad polygon list", Polys->GetName());
}

void UPolys::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    if (Ar.IsTrans())
    {
        Ar << Element;
        return;
    }
    Element.CountBytes(Ar);
    // Saving writes the element count twice, in the places of the count and the capacity. Loading
    // reads both to stay aligned with the stream but passes on only the first.
    INT DbNum = Element.Num(), DbMax = DbNum;
    Ar << DbNum << DbMax;
    if (Ar.IsLoading())
    {
        LoadPolys(Ar, this, DbNum);
        return;
    }
    for (INT i = 0; i < Element.Num(); i++)
        Ar << Element(i);
}

void UPolys::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "BSP.Polys");
    UObject::CountMem(Count);
    // The base call accounts for the UObject part, so only the difference in size is added.
    Count.Add(sizeof(UPolys) - sizeof(UObject));
    Element.CountMemExternal(Count, (INT)sizeof(FPoly));
    Count.EndUObject(false);
}
