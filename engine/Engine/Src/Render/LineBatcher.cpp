/*=============================================================================
    LineBatcher.cpp: coloured 3D lines drawn in one call. The batcher leaves
    transforms and state as it finds them: lines are in the caller's space.
=============================================================================*/
#include "Canvas.h"
#include "MaterialClasses.h"
#include "RenderInterface.h"
#include "RenderResources.h"

// Makes a line material over White into Slot when Slot is empty (CanvasUtil.cpp).
UMaterial* MakeLineMaterialOnce(UMaterial*& Slot, FBaseTexture* White);

// The batcher's own line material and white texture, apart from the canvas's.
static UMaterial* LineBatchMaterial()
{
    static FSolidColorTexture WhiteTexture(FColor(255, 255, 255, 255));
    static UMaterial* LineMaterial = nullptr;
    // The material is made on the first call and then shared by every batcher, so its depth flags
    // are whatever the last flush set.
    return MakeLineMaterialOnce(LineMaterial, &WhiteTexture);
}

// RI is kept as a plain pointer and must outlive the batcher, whose destructor still draws through
// it. Depth writes start switched off.
FLineBatcher::FLineBatcher(FRenderInterface* InRI, INT InZTest)
:   CacheId(MakeCacheID(CID_RenderVertices))
,   ZTest(InZTest)
,   ZWrite(0)
,   RI(InRI)
{
}

FLineBatcher::~FLineBatcher()
{
    // Lines still pending are drawn when the batcher goes out of scope, under the transforms and
    // state in force at that moment.
    Flush(0);
    Vertices.Empty();
}

INT FLineBatcher::GetComponents(FVertexComponent* Components)
{
    Components[0] = { CT_Float3, FVF_Position };
    Components[1] = { CT_Color, FVF_Diffuse };
    return 2;
}

void FLineBatcher::GetStreamData(void* Dest)
{
    // An empty array has no element 0 to take the address of.
    if (Vertices.Num())
        appMemcpy(Dest, &Vertices(0), GetSize());
}

// FirstVertex counts vertices, not bytes. The pointer refers to the batcher's own array, so adding
// lines or flushing can invalidate it.
void FLineBatcher::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = (BYTE*)Vertices.GetData() + FirstVertex * (INT)sizeof(FLineVertex);
}

void FLineBatcher::Flush(DWORD Unused)
{
    if (Vertices.Num() == 0)
        return;
    // The batcher is itself the vertex stream, so the array must stay filled until the interface
    // has taken the data.
    const INT BaseVertexIndex = RI->SetDynamicStream(VS_FixedFunction, this);
    UMaterial* const LineMaterial = LineBatchMaterial();
    // Set at each flush because batchers with other depth settings share this material. Only the
    // lowest bit of each setting counts.
    if (LineMaterial)
        SetLineDepth(LineMaterial, ZTest & 1, ZWrite & 1);
    RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0, 0, 0), 0));
    RI->SetMaterial(LineMaterial, nullptr, nullptr, nullptr);
    RI->SetIndexBuffer(nullptr, 0);
    // Two vertices make a line: the 12 edges of one box are 24 vertices, drawn as 12 primitives
    // with vertex range 0 to 23.
    RI->DrawPrimitive(PT_LineList, BaseVertexIndex, Vertices.Num() / 2, 0, Vertices.Num() - 1);
    // Emptied so that the next flush, or the destructor, does not draw the same lines again.
    Vertices.Empty();
}

// Only queues the two end points; nothing is drawn before Flush.
void FLineBatcher::DrawLine(const FVector& P1, const FVector& P2, FColor Color)
{
    Vertices.AddItem(FLineVertex{ P1, Color });
    Vertices.AddItem(FLineVertex{ P2, Color });
}

void FLineBatcher::DrawBox(const FBox& Box, FColor Color)
{
    const FVector B[2] = { Box.Min, Box.Max };
    for (INT i = 0; i < 2; i++)
        for (INT j = 0; j < 2; j++)
        {
            // Each of the four (i, j) pairs adds one edge parallel to Z, one to X and one to Y,
            // which makes the 12 edges without repeats.
            DrawLine(FVector(B[i].X, B[j].Y, B[0].Z), FVector(B[i].X, B[j].Y, B[1].Z), Color);
            DrawLine(FVector(B[0].X, B[i].Y, B[j].Z), FVector(B[1].X, B[i].Y, B[j].Z), Color);
            DrawLine(FVector(B[j].X, B[0].Y, B[i].Z), FVector(B[j].X, B[1].Y, B[i].Z), Color);
        }
}

// X and Y span the circle's plane. They should be perpendicular unit vectors, or the outline
// becomes an ellipse or changes size.
void FLineBatcher::DrawCircle(const FVector& Base, const FVector& X, const FVector& Y, FColor Color, FLOAT Radius,
                              INT NumSides)
{
    const FLOAT AngleDelta = (FLOAT)(2.0 * PI / NumSides);
    FVector LastVertex = Base + X * Radius;
    for (INT SideIndex = 0; SideIndex < NumSides; SideIndex++)
    {
        // The angle of the segment's far end. The last one is a full turn, which brings the
        // outline back to its starting point.
        const FLOAT A = AngleDelta * (SideIndex + 1);
        const FVector Vertex = Base + (X * (FLOAT)appCos(A) + Y * (FLOAT)appSin(A)) * Radius;
        DrawLine(LastVertex, Vertex, Color);
        LastVertex = Vertex;
    }
}

void FLineBatcher::DrawSphere(const FVector& Base, FColor Color, FLOAT Radius, INT NumDivisions)
{
    const FLOAT AngleDelta = (FLOAT)(2.0 * PI / NumDivisions);
    const FLOAT SegmentDist = (FLOAT)(2.0 * Radius / NumDivisions);
    // Stacks rings along Z. With radius 100 and 8 divisions Z runs from -100 to 75 in steps of 25;
    // the ring at 75 has a radius of about 66. The pole at +100 is left out, where a ring would
    // have no size.
    for (INT SideIndex = -(NumDivisions / 2); SideIndex < NumDivisions / 2; SideIndex++)
    {
        const FLOAT Z = SideIndex * SegmentDist;
        DrawCircle(Base - FVector(0, 0, Z), FVector(1, 0, 0), FVector(0, 1, 0), Color,
                   (FLOAT)appSqrt(Radius * Radius - Z * Z), NumDivisions);
    }
    for (INT SideIndex = 0; SideIndex < NumDivisions; SideIndex++)
    {
        const FLOAT A = SideIndex * AngleDelta;
        // Upright circles through both poles, each turned a step further around the Z axis.
        DrawCircle(Base, FVector(0, 0, 1), FVector((FLOAT)appCos(A), (FLOAT)appSin(A), 0), Color, Radius, NumDivisions);
    }
}

void FLineBatcher::DrawCylinder(FRenderInterface* Unused, const FVector& Base, const FVector& X, const FVector& Y,
                                const FVector& Z, FColor Color, FLOAT Radius, FLOAT HalfHeight, INT NumSides)
{
    const FLOAT AngleDelta = (FLOAT)(2.0 * PI / NumSides);
    FVector LastVertex = Base + X * Radius;
    // Base is the middle of the cylinder, so its full height along Z is twice HalfHeight.
    const FVector Half = Z * HalfHeight;
    for (INT SideIndex = 0; SideIndex < NumSides; SideIndex++)
    {
        const FLOAT A = AngleDelta * (SideIndex + 1);
        const FVector Vertex = Base + (X * (FLOAT)appCos(A) + Y * (FLOAT)appSin(A)) * Radius;
        // Each side adds a bottom edge, a top edge and one upright: 8 sides give 24 lines.
        DrawLine(LastVertex - Half, Vertex - Half, Color);
        DrawLine(LastVertex + Half, Vertex + Half, Color);
        DrawLine(LastVertex - Half, LastVertex + Half, Color);
        LastVertex = Vertex;
    }
}

void FLineBatcher::DrawDirectionalArrow(const FVector& InLocation, const FRotator& Rotation, FColor InColor,
                                        FLOAT InDrawScale, INT SmallArrow)
{
    // Yields the rotation's axes in the caller's space; the arrow points along X and its head
    // spreads along Y and Z.
    const FCoords Axes = GMath.UnitCoords / Rotation;
    const FLOAT Length = 48.0f * InDrawScale, SegmentLength = 16.0f * InDrawScale;
    const FVector Tip = InLocation + Axes.XAxis * Length;
    DrawLine(Tip, InLocation, InColor);
    // The head's four lines run from the tip back to this point, offset sideways. At scale 1 the
    // tip is at 48; the normal head starts at 16 and is 16 to each side, the small one starts at
    // 40 and is 4 to each side.
    const FVector Back = InLocation + Axes.XAxis * (SmallArrow ? 2.5f * SegmentLength : SegmentLength);
    const FLOAT Side = SmallArrow ? 4.0f : SegmentLength;
    DrawLine(Tip, Back + Axes.YAxis * Side, InColor);
    DrawLine(Tip, Back - Axes.YAxis * Side, InColor);
    DrawLine(Tip, Back + Axes.ZAxis * Side, InColor);
    DrawLine(Tip, Back - Axes.ZAxis * Side, InColor);
}
