/*=============================================================================
    FluidSurfaceRender.cpp: drawing a fluid surface and colliding with it.

    Positions are the only data rewritten per frame (interior vertices);
    normals, colours and texture coordinates sit in a static stream aligned
    to 32 bytes. The triangle list is recorded once into a display list,
    which each frame patches with the static stream and replays. The
    collision primitive answers for the slab, not the ripples.
=============================================================================*/
#include "Canvas.h"
#include "FluidSurfacePrimitive.h"
#include "ParticleClasses.h"
#include "MaterialClasses.h"

// Builds a rectangular water grid's vertex and index tables, draws them, and answers line and
// point queries against its bounding box. The stream and index objects own the tables, and
// AFluidSurfaceInfo writes their contents, so the same grid dimensions drive both the sizes and
// the fill loops. InitFromFluid has to run before drawing; Render then sets transform, lighting,
// material and streams, refreshes the heights and replays the recorded grid. This pointer
// remembers which interface recorded the latest grid list, because ReleaseRenderData gets no
// interface from its caller and needs one to destroy the list.
FRenderInterface* GFluidDisplayListInterface = nullptr;

IMPLEMENT_CLASS(UFluidSurfacePrimitive)

namespace
{
    // Every table of a surface: Size bytes, reallocated and reported as one.
    BYTE* Resize(BYTE* Table, INT Size, const char* Tag)
    {
        // A size of zero is the release request: the index buffer's destructor passes it, and a
        // grid one vertex wide reaches it too, having no cells. The null result is what callers
        // later test before touching the table.
        if (Size <= 0)
        {
            if (Table)
                appFree(Table);
            return nullptr;
        }
        // The block may move, so callers store the returned pointer over their old one.
        return (BYTE*)ParticleAllocOrFail(Table, Size, Tag, "Realloc");
    }

    // Needs all eight corners, since a turned box is no longer bounded by its old Min and Max. A
    // square from -1 to 1 turned 45 degrees about Z reaches about 1.41 on X and Y.
    FBox BoxAround(const FBox& Box, const FMatrix& M)
    {
        FBox Out(0);
        // Each bit of i picks one axis: i = 5 is binary 101 and gives Max.X, Min.Y, Max.Z.
        for (INT i = 0; i < 8; i++)
            Out += M.TransformFVector(FVector(i & 1 ? Box.Max.X : Box.Min.X, i & 2 ? Box.Max.Y : Box.Min.Y,
                                              i & 4 ? Box.Max.Z : Box.Min.Z));
        return Out;
    }

    // Same corner walk for callers that hold an FCoords rather than a matrix.
    FBox BoxAround(const FBox& Box, const FCoords& C)
    {
        FBox Out(0);
        for (INT i = 0; i < 8; i++)
            Out += FVector(i & 1 ? Box.Max.X : Box.Min.X, i & 2 ? Box.Max.Y : Box.Min.Y,
                           i & 4 ? Box.Max.Z : Box.Min.Z).TransformPointBy(C);
        return Out;
    }
}

/*-----------------------------------------------------------------------------
    The tables.
-----------------------------------------------------------------------------*/

INT FFluidSurfaceVertexStreamDyn::GetComponents(FVertexComponent* C)
{
    // Must agree with the layout of FFluidSurfaceVertexDyn, through which the tables are written.
    C[0] = { CT_Float3, FVF_Position };
    return 1;
}

void FFluidSurfaceVertexStreamDyn::GetStreamData(void* Dest)
{
    // Heights are refreshed before the base class copies, so the copy carries the current surface.
    // An empty grid has no table and skips this.
    if (VertexTable)
        Fluid->FillVertexBufferDyn(VertexTable);
    FFluidSurfaceVertexStream::GetStreamData(Dest);
}

void FFluidSurfaceVertexStreamDyn::GetRawStreamData(void** Dest, INT FirstVertex)
{
    if (VertexTable)
        Fluid->FillVertexBufferDyn(VertexTable);
    FFluidSurfaceVertexStream::GetRawStreamData(Dest, FirstVertex);
}

void FFluidSurfaceVertexStreamDyn::InitFromFluid()
{
    // The whole table is written again after resizing, because a changed FluidXSize moves every
    // row. This pass is also the one that places the border vertices, which the per-frame fill
    // never touches.
    VertexTable = Resize(VertexTable, GetSize(), "FFluidSurfaceVertexStreamDyn");
    if (VertexTable)
        Fluid->InitVertexBufferDyn(VertexTable);
}

INT FFluidSurfaceVertexStreamSta::GetComponents(FVertexComponent* C)
{
    // Normal, colour, then texture coordinate: the same order in which InitVertexBufferSta fills
    // each vertex.
    C[0] = { CT_Float3, FVF_Normal };
    C[1] = { CT_Color, FVF_Diffuse };
    C[2] = { CT_Float2, FVF_TexCoord0 };
    return 3;
}

// The GPU reads this stream in place: 32-byte aligned.
void FFluidSurfaceVertexStreamSta::InitFromFluid()
{
    // Alignment is allocator state, so it is pushed around this one allocation and popped at once;
    // otherwise later allocations would inherit it.
    GMalloc->PushAlignment(32);
    VertexTable = Resize(VertexTable, GetSize(), "FFluidSurfaceVertexStreamSta");
    GMalloc->PopAlignment();
    if (VertexTable)
        Fluid->InitVertexBufferSta(VertexTable);
}

INT FFluidSurfaceIndexBuffer::GetSize()
{
    // Each factor is held at zero separately. Without that, a 0 by 0 grid would multiply -1 by -1
    // and claim one cell.
    const INT Cells = Max(Fluid->FluidXSize - 1, 0) * Max(Fluid->FluidYSize - 1, 0);
    // Two triangles of three 16-bit indices per cell: a 4 by 3 grid has 3 * 2 = 6 cells and takes
    // 72 bytes. FillIndexBuffer must write exactly this much.
    return Cells * 6 * (INT)sizeof(WORD);
}

void FFluidSurfaceIndexBuffer::GetContents(void* Dest)
{
    // Without a table Dest is left as the caller had it.
    if (IndexTable)
        appMemcpy(Dest, IndexTable, GetSize());
}

void FFluidSurfaceIndexBuffer::InitFromFluid()
{
    IndexTable = Resize(IndexTable, GetSize(), "FFluidSurfaceIndexBuffer");
    if (IndexTable)
        Fluid->FillIndexBuffer(IndexTable);
}

FFluidSurfaceIndexBuffer::~FFluidSurfaceIndexBuffer()
{
    Resize(IndexTable, 0, "FFluidSurfaceIndexBuffer");
}

void AFluidSurfaceInfo::InitVertexBufferDyn(void* Dest)
{
    FFluidSurfaceVertexDyn* Out = (FFluidSurfaceVertexDyn*)Dest;
    // Rows run along X, so vertex (x, y) sits at x + y * FluidXSize. The static stream and the
    // index buffer count on the same order.
    for (INT y = 0; y < FluidYSize; y++)
        for (INT x = 0; x < FluidXSize; x++)
            (Out++)->Position = FVector(x * FluidGridSpacing + FluidOrigin.X, y * FluidGridSpacing + FluidOrigin.Y,
                                        FluidOrigin.Z);
}

void AFluidSurfaceInfo::FillVertexBufferDyn(void* Dest)
{
    FFluidSurfaceVertexDyn* const Out = (FFluidSurfaceVertexDyn*)Dest;
    const TArray<FLOAT>& Heights = Shown();
    // One height per vertex is required; on a mismatch the previous positions stay in place rather
    // than reading outside the array.
    if (Heights.Num() != FluidXSize * FluidYSize)
        return;
    // Only interior vertices move, so the rim stays at FluidOrigin.Z. With FluidXSize 5, x runs
    // from 1 to 3; a grid narrower than 3 either way has no interior and is left flat.
    for (INT y = 1; y <= FluidYSize - 2; y++)
        for (INT x = 1; x <= FluidXSize - 2; x++)
        {
            const INT i = x + y * FluidXSize;
            // Only Z changes, as X and Y were set once by InitVertexBufferDyn. Height 0.5 with
            // scale 10 and origin 20 gives 25.
            Out[i].Position.Z = Heights(i) * FluidHeightScale + FluidOrigin.Z;
        }
}

void AFluidSurfaceInfo::InitVertexBufferSta(void* Dest)
{
    FFluidSurfaceVertexSta* Out = (FFluidSurfaceVertexSta*)Dest;
    // A grid one vertex wide has a single coordinate along that axis.
    const FLOAT UStep = FluidXSize > 1 ? UTiles / (FluidXSize - 1) : 0.f;
    // Dividing by the gaps, not the vertices, puts the last vertex exactly on the full tile count:
    // VTiles 4 over 5 vertices steps by 1, from VOffset to VOffset + 4.
    const FLOAT VStep = FluidYSize > 1 ? VTiles / (FluidYSize - 1) : 0.f;
    for (INT y = 0; y < FluidYSize; y++)
        for (INT x = 0; x < FluidXSize; x++)
            *Out++ = { FVector(0.f, 0.f, 1.f), FluidColor, UOffset + UStep * x, VOffset + VStep * y };
}

void AFluidSurfaceInfo::FillIndexBuffer(void* Dest)
{
    WORD* Out = (WORD*)Dest;
    for (INT y = 0; y < FluidYSize - 1; y++)
        for (INT x = 0; x < FluidXSize - 1; x++)
        {
            // a is the cell's first corner and b the vertex one row further on. With FluidXSize 4,
            // the cell at x = 1, y = 0 has a = 1 and b = 5, giving triangles 1, 6, 2 and 1, 5, 6.
            // Both share the diagonal and wind the same way. Indices are 16 bits, so the scheme
            // addresses at most 65,536 vertices.
            const WORD a = (WORD)(x + y * FluidXSize), b = (WORD)(a + FluidXSize);
            const WORD Six[6] = { a, (WORD)(b + 1), (WORD)(a + 1), a, b, (WORD)(b + 1) };
            appMemcpy(Out, Six, sizeof(Six));
            Out += 6;
        }
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

void AFluidSurfaceInfo::Render(FDynamicActor* Actor, const FParticleView& View, FDynamicLight** Lights,
                               FRenderInterface* RI)
{
    // A view below NoRenderZ skips everything, the debugging box included.
    if (bUseNoRenderZ && View.ViewOrigin.Z < NoRenderZ)
        return;
    if (FluidXSize > 0 && FluidYSize > 0 && Verts0.Num() > 0 && VertexStreamDyn && VertexStreamSta && IndexBuffer)
    {
        // Runs ahead of FillVertexBufferDyn, so the heights copied further down are those left by
        // this update.
        Update();
        RI->SetTransform(TT_LocalToWorld, LocalToWorld());
        SetLighting(View, Lights, RI);
        SetSkinMaterial(RI);
        FVertexStream* Streams[2] = { VertexStreamDyn, VertexStreamSta };
        RI->SetVertexStreams(VS_FixedFunction, Streams, 2);
        RI->SetIndexBuffer(IndexBuffer, 0);
        // The bound stream's own table is rewritten in place, which must happen before DrawGrid
        // replays the list that draws from it.
        if (VertexStreamDyn->VertexTable)
            FillVertexBufferDyn(VertexStreamDyn->VertexTable);
        DrawGrid(RI);
        // Clears the lights set in SetLighting so that they do not carry over to whatever is drawn
        // next.
        RI->UnSetAllLight();
    }
    if (bShowBoundingBox)
        DrawBoundingBox(RI);
}

void AFluidSurfaceInfo::SetLighting(const FParticleView& View, FDynamicLight** Lights, FRenderInterface* RI)
{
    const FSphere None(FVector(0.f, 0.f, 0.f), 0.f);
    // Wireframe comes first and wins over the unlit case: plain blue ambient and no actor lights.
    if (View.bWire)
    {
        RI->EnableLighting(1, 0, 0, nullptr, 0, None);
        RI->SetAmbientLight(FColor(0, 0, 255, 255));
        return;
    }
    if (bUnlit || !View.bLit)
    {
        RI->EnableLighting(0, 0, 0, nullptr, 0, None);
        return;
    }
    const FBox& B = FluidBoundingBox;
    // Half the longer horizontal side, with height left out: a 400 by 200 surface gives 200.
    const FLOAT Radius = Max(0.5f * (B.Max.X - B.Min.X), 0.5f * (B.Max.Y - B.Min.Y));
    RI->EnableLighting(1, 1, 1, nullptr, View.RendMap == 7, FSphere(FVector(0.f, 0.f, 0.f), Radius));
    // The light list ends at its first null entry, and a null list counts as empty.
    for (INT i = 0; Lights && Lights[i]; i++)
        RI->SetLight(i, Lights[i]);
}

// The first skin's own display list replays its set-up when it has one;
// otherwise the set-up is recorded into it.
void AFluidSurfaceInfo::SetSkinMaterial(FRenderInterface* RI)
{
    UMaterial* const M = Skins.Num() ? Skins(0) : nullptr;
    if (!M)
    {
        RI->SetMaterial(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    // Outside the normal rendering mode the material is set directly, neither replaying nor
    // recording its list.
    if (RI->CurRenderingMode != ERenMode_Normal)
        RI->SetMaterial(M, nullptr, nullptr, nullptr);
    else if (M->gcnDispList)
    {
        // A zero return means the list was not replayed, so the material is set the ordinary way
        // instead of leaving the previous one active.
        if (!RI->CallDisplayList((void*)(PTRINT)M->gcnDispList, 1))
            RI->SetMaterial(M, nullptr, nullptr, nullptr);
    }
    else
    {
        RI->CreateDisplayLists();
        RI->SetMaterial(M, nullptr, nullptr, nullptr);
        RI->EndCreateDisplayLists();
    }
}

void AFluidSurfaceInfo::DrawGrid(FRenderInterface* RI)
{
    // The triangle count and index range are baked into the list, so a changed grid needs
    // ReleaseRenderData before it is recorded anew. A 5 by 4 grid records 2 * 4 * 3 = 24 triangles
    // over indices 0 to 19.
    if (!gcnDispList)
    {
        RI->CreateDisplayLists();
        gcnDispList = RI->BeginDisplayList(0);
        RI->DrawPrimitive(PT_TriangleList, 0, 2 * (FluidXSize - 1) * (FluidYSize - 1), 0,
                          FluidXSize * FluidYSize - 1);
        RI->EndDisplayList(gcnDispList);
        RI->EndCreateDisplayLists();
        GFluidDisplayListInterface = RI;
    }
    // If no list could be begun the pointer is still null: nothing is replayed, and the next frame
    // tries to record again.
    if (gcnDispList)
    {
        RI->PatchDL_Stream(gcnDispList, VertexStreamSta);
        RI->CallDisplayList(gcnDispList, 0);
    }
}

void AFluidSurfaceInfo::DrawBoundingBox(FRenderInterface* RI)
{
    FLineBatcher Batcher(RI, 1);
    // The box is stored in the surface's frame and drawn aligned to the world axes, so on a turned
    // surface it looks larger than the surface.
    Batcher.DrawBox(BoxAround(FluidBoundingBox, LocalToWorld()), FColor(255, 255, 255, 255));
}

/*-----------------------------------------------------------------------------
    Life cycle, memory and collision.
-----------------------------------------------------------------------------*/

void AFluidSurfaceInfo::ReleaseRenderData()
{
    // Has to go back to the interface that recorded it, hence the global.
    if (gcnDispList && GFluidDisplayListInterface)
        GFluidDisplayListInterface->DestroyDisplayList(gcnDispList);
    // Nulling the list and the three objects makes a second call do nothing and makes Render skip
    // the grid.
    gcnDispList = nullptr;
    delete VertexStreamDyn;
    delete VertexStreamSta;
    delete IndexBuffer;
    VertexStreamDyn = nullptr;
    VertexStreamSta = nullptr;
    IndexBuffer = nullptr;
}

void AFluidSurfaceInfo::Destroy()
{
    ReleaseRenderData();
    Super::Destroy();
}

void AFluidSurfaceInfo::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "FluidSurface");
    Super::CountMem(Count);
    Count.Add(64);
    Count.Add(VertexStreamSta ? VertexStreamSta->GetSize() : 0);
    Count.Add(VertexStreamDyn ? VertexStreamDyn->GetSize() : 0);
    Count.Add(32);
    Count.Add(IndexBuffer ? IndexBuffer->GetSize() : 0);
    Count.EndUObject(false);
}

UBOOL AFluidSurfaceInfo::ShouldTrace(AActor* Other, DWORD TraceFlags)
{
    const DWORD Water = TRACE_Others | TRACE_OnlyProjActor;
    // Both flags must be present; with just one of them the base class decides.
    if ((TraceFlags & Water) == Water && Other && Other->bTraceWater)
        return 1;
    return Super::ShouldTrace(Other, TraceFlags);
}

UPrimitive* AFluidSurfaceInfo::GetPrimitive()
{
    // Built on first request and then kept. The FluidInfo link set here is what the queries below
    // depend on.
    if (!Primitive)
    {
        Primitive = ConstructObject<UFluidSurfacePrimitive>(UFluidSurfacePrimitive::StaticClass(), GetOuter());
        if (Primitive)
            Primitive->FluidInfo = this;
    }
    return Primitive;
}

UBOOL UFluidSurfacePrimitive::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End,
                                        const FVector& Start, const FVector& Extent, DWORD ExtraNodeFlags,
                                        DWORD TraceFlags)
{
    // These checks return 1 for a miss and 0 for a hit, so a primitive without a surface blocks
    // nothing.
    if (!FluidInfo || !Owner)
        return 1;
    // The slab is stored in the surface's frame, so the line is brought there rather than the slab
    // into the world.
    const FMatrix M = Owner->WorldToLocal();
    FVector LocalExtent(0.f, 0.f, 0.f);
    if (!Extent.IsZero())
    {
        // Subtracting Min from Max cancels the matrix's translation and leaves the turned size. An
        // extent of (20, 10, 5) turned 90 degrees about Z becomes (10, 20, 5).
        const FBox Around = BoxAround(FBox(-Extent, Extent), M);
        // The box around the turned corners, about the turned centre.
        LocalExtent = (Around.Max - Around.Min) * 0.5f;
    }
    FVector HitLocation, HitNormal;
    FLOAT HitTime;
    if (!FLineExtentBoxIntersection(FluidInfo->FluidBoundingBox, M.TransformFVector(Start), M.TransformFVector(End),
                                    LocalExtent, HitLocation, HitNormal, HitTime))
        return 1;
    Result.Actor = FluidInfo;
    Result.Item = 0;
    Result.Location = Owner->LocalToWorld().TransformFVector(HitLocation);
    Result.Material = FluidInfo->Skins.Num() ? FluidInfo->Skins(0) : nullptr;
    // The normal stays in the surface's frame, as the box test gives it.
    Result.Normal = HitNormal;
    Result.Time = HitTime;
    return 0;
}

UBOOL UFluidSurfacePrimitive::PointCheck(FCheckResult& Result, AActor* Owner, const FVector& Location,
                                         const FVector& Extent, DWORD ExtraNodeFlags)
{
    if (!FluidInfo || !Owner)
        return 1;
    const FBox Local = BoxAround(FBox(Location - Extent, Location + Extent), Owner->ToLocal());
    const FBox& Slab = FluidInfo->FluidBoundingBox;
    // Separation along one axis is enough for a miss. The comparisons are strict, so boxes that
    // merely touch count as a hit.
    if (Local.Min.X > Slab.Max.X || Local.Max.X < Slab.Min.X || Local.Min.Y > Slab.Max.Y || Local.Max.Y < Slab.Min.Y
        || Local.Min.Z > Slab.Max.Z || Local.Max.Z < Slab.Min.Z)
        return 1;
    Result.Actor = FluidInfo;
    Result.Normal = FVector(0.f, 0.f, 1.f);
    // Reports the middle of the query box's underside: at height 50 with a Z extent of 20 this is
    // 30.
    Result.Location = FVector(Location.X, Location.Y, Location.Z - Extent.Z);
    return 0;
}

FBox UFluidSurfacePrimitive::GetCollisionBoundingBox(const AActor* Owner) const
{
    if (!FluidInfo || !Owner)
        return BoundingBox;
    // Collision wants a world box, whereas GetRenderBoundingBox hands out the surface's own frame.
    return BoxAround(FluidInfo->FluidBoundingBox, Owner->ToWorld());
}

FBox UFluidSurfacePrimitive::GetRenderBoundingBox(const AActor* Owner)
{
    return FluidInfo ? FluidInfo->FluidBoundingBox : BoundingBox;
}

FSphere UFluidSurfacePrimitive::GetRenderBoundingSphere(const AActor* Owner)
{
    if (!FluidInfo)
        return BoundingSphere;
    // Two opposite corners suffice, since a sphere about their midpoint that reaches them reaches
    // the other six as well.
    const FVector Corners[2] = { FluidInfo->FluidBoundingBox.Min, FluidInfo->FluidBoundingBox.Max };
    return FSphere(Corners, 2);
}
