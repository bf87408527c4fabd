/*=============================================================================
    CanvasUtil.cpp: the canvas batcher. Tiles, quads and glyphs batch as
    triangle lists with their material, lines as a line list with the white
    line material; a batch is drawn when the type, the material or the lit
    state changes, or on a flush.
=============================================================================*/
#include "Canvas.h"
#include "FontLayouts.h"
#include "MaterialClasses.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "UnEngine.h"

// Makes a line material over White into Slot when Slot is empty; the slot is
// registered with the global temporary objects, which empty it at each
// garbage collection. The line batcher shares it.
UMaterial* MakeLineMaterialOnce(UMaterial*& Slot, FBaseTexture* White);
UMaterial* MakeLineMaterialOnce(UMaterial*& Slot, FBaseTexture* White)
{
    if (!Slot)
    {
        Slot = MakeLineMaterial(White);
        if (Slot && GGlobalTempObjects)
            GGlobalTempObjects->AddGlobalObject((UObject**)&Slot);
    }
    return Slot;
}

namespace
{
    // A material's texel size; a null material (or no material room yet) scales by 1.
    // Texel fractions of a material's width and height (1 without a material).
    FLOAT InvMaterialUSize(UMaterial* Material) { return 1.0f / (FLOAT)(Material ? Material->MaterialUSize() : 1); }
    FLOAT InvMaterialVSize(UMaterial* Material) { return 1.0f / (FLOAT)(Material ? Material->MaterialVSize() : 1); }

    // The canvas's line material and its white texture.
    UMaterial* CanvasLineMaterial()
    {
        static FSolidColorTexture WhiteTexture(FColor(255, 255, 255, 255));
        static UMaterial* LineMaterial = nullptr;
        return MakeLineMaterialOnce(LineMaterial, &WhiteTexture);
    }

    // The console's render interface reads a camera-to-screen matrix whose
    // first element is 1 as a request for its own pixel projection.
    FMatrix PixelProjectionRequest()
    {
        return FMatrix(FPlane(1, 0, 0, 0), FPlane(0, 0, 0, 0), FPlane(0, 0, 0, 0), FPlane(0, 0, 0, 0));
    }
}

FCanvasUtil::FCanvasUtil(FRenderTarget* RenderTarget, FRenderInterface* InRI)
:   PrimitiveType(PT_LineList)
,   Material(nullptr)
,   NumPrimitives(0)
,   RI(InRI)
,   CacheId(MakeCacheID(CID_RenderVertices))
,   DynLight(0)
{
    const FLOAT SizeX = (FLOAT)RenderTarget->GetWidth(), SizeY = (FLOAT)RenderTarget->GetHeight();
    CanvasToScreen = FTranslationMatrix(FVector(-SizeX / 2.0f - 0.5f, -SizeY / 2.0f - 0.5f, 0.0f))
                   * FScaleMatrix(FVector(2.0f / SizeX, -2.0f / SizeY, 1.0f));
    ScreenToCanvas = CanvasToScreen.Inverse();
}

FCanvasUtil::~FCanvasUtil()
{
    Flush();
    Vertices.Empty();
}

INT FCanvasUtil::GetComponents(FVertexComponent* Components)
{
    return PositionColorUV(Components);
}

INT FCanvasUtil::PositionColorUV(FVertexComponent* Components)
{
    Components[0] = { CT_Float3, FVF_Position };
    Components[1] = { CT_Color, FVF_Diffuse };
    Components[2] = { CT_Float2, FVF_TexCoord0 };
    return 3;
}

void FCanvasUtil::GetStreamData(void* Dest)
{
    if (Vertices.Num())
        appMemcpy(Dest, &Vertices(0), GetSize());
}

void FCanvasUtil::GetRawStreamData(void** Dest, INT FirstVertex)
{
    *Dest = (BYTE*)Vertices.GetData() + FirstVertex * (INT)sizeof(FCanvasVertex);
}

void FCanvasUtil::SendBatch(UBOOL bPushState)
{
    // A batcher made before its viewport had a render interface keeps its
    // batch; primitives whose vertices were released are not drawn.
    if (Vertices.Num() == 0)
        NumPrimitives = 0;
    if (NumPrimitives < 1 || !RI)
        return;
    static const FMatrix GCNTranslation = FTranslationMatrix(FVector(0.0f, 0.0f, 1.0f));
    static const FMatrix GCNOrtho = PixelProjectionRequest();
    if (bPushState)
        RI->PushState();
    RI->SetDistanceFog(0, 0.0f, 0.0f, FColor(0, 0, 0, 255));
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    RI->SetTransform(TT_WorldToCamera, GCNTranslation);
    RI->SetTransform(TT_CameraToScreen, GCNOrtho);
    FVertexStream* Stream = this;
    const INT BaseVertexIndex = bPushState ? RI->SetDynamicStream(VS_FixedFunction, this)
                                           : RI->SetVertexStreams(VS_FixedFunction, &Stream, 1);
    if (DynLight)
        RI->EnableLighting(1, 0, 0, nullptr, 0, FSphere(FVector(0, 0, 0), 0));
    else
        RI->EnableLighting(0, 1, 0, nullptr, 0, FSphere(FVector(0, 0, 0), 0));
    RI->SetMaterial(Material, nullptr, nullptr, nullptr);
    RI->SetIndexBuffer(nullptr, 0);
    RI->SetCullMode((ECullMode)2);
    RI->DrawPrimitive(PrimitiveType, BaseVertexIndex, NumPrimitives, 0, Vertices.Num() - 1);
    if (bPushState)
        RI->PopState();
    Vertices.RemoveWithoutRealloc(0, Vertices.Num());
    NumPrimitives = 0;
}

void FCanvasUtil::Flush() { SendBatch(1); }
void FCanvasUtil::FlushNoPush() { SendBatch(0); }

void FCanvasUtil::BeginPrimitive(EPrimitiveType InType, UMaterial* InMaterial)
{
    if (InType == PrimitiveType && InMaterial == Material)
        return;
    Flush();
    PrimitiveType = InType;
    Material = InMaterial;
}

void FCanvasUtil::SetDynLightForDrawTile(INT State)
{
    if (State == DynLight)
        return;
    Flush();
    DynLight = State;
}

void FCanvasUtil::ReleaseInternalData()
{
    Vertices.Empty();
}

// Two triangles over the corners (X1,Y1), (X2,Y1), (X2,Y2), (X1,Y2).
void FCanvasUtil::AddTileVertices(const FVector* Corners, FLOAT Z, FLOAT SU1, FLOAT SV1, FLOAT SU2, FLOAT SV2,
                                  FColor Color)
{
    const FCanvasVertex Quad[4] = {
        FCanvasVertex(FVector(Corners[0].X, Corners[0].Y, Z), Color, SU1, SV1),
        FCanvasVertex(FVector(Corners[1].X, Corners[1].Y, Z), Color, SU2, SV1),
        FCanvasVertex(FVector(Corners[2].X, Corners[2].Y, Z), Color, SU2, SV2),
        FCanvasVertex(FVector(Corners[3].X, Corners[3].Y, Z), Color, SU1, SV2),
    };
    static const INT Order[6] = { 0, 1, 2, 0, 2, 3 };
    for (INT i : Order)
        Vertices.AddItem(Quad[i]);
    NumPrimitives += 2;
}

void FCanvasUtil::DrawTile(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2, FLOAT Z,
                           UMaterial* InMaterial, FColor Color)
{
    DrawTileWithRotation(X1, Y1, X2, Y2, U1, V1, U2, V2, Z, InMaterial, Color, 0);
}

void FCanvasUtil::DrawTileWithRotation(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2,
                                       FLOAT V2, FLOAT Z, UMaterial* InMaterial, FColor Color, INT Rotation)
{
    BeginPrimitive(PT_TriangleList, InMaterial);
    const FLOAT InvX = InvMaterialUSize(InMaterial);
    const FLOAT InvY = InvMaterialVSize(InMaterial);
    FVector Corners[4] = { FVector(X1, Y1, 0), FVector(X2, Y1, 0), FVector(X2, Y2, 0), FVector(X1, Y2, 0) };
    if (Rotation)
    {
        const FVector Center((X1 + X2) * 0.5f, (Y1 + Y2) * 0.5f, 0.0f);
        for (FVector& Corner : Corners)
            Corner = (Corner - Center).RotateAngleAxis(Rotation, FVector(0, 0, 1)) + Center;
    }
    AddTileVertices(Corners, DynLight ? 100.0f : Z, U1 * InvX, V1 * InvY, U2 * InvX, V2 * InvY, Color);
}

void FCanvasUtil::DrawQuad(const FCanvasVertex& vertex1, const FCanvasVertex& vertex2, const FCanvasVertex& vertex3,
                           const FCanvasVertex& vertex4, UMaterial* InMaterial)
{
    BeginPrimitive(PT_TriangleList, InMaterial);
    const FCanvasVertex* const Quad[6] = { &vertex1, &vertex2, &vertex3, &vertex3, &vertex4, &vertex1 };
    for (const FCanvasVertex* V : Quad)
        Vertices.AddItem(*V);
    NumPrimitives += 2;
}

void FCanvasUtil::DrawLine(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FColor Color)
{
    BeginPrimitive(PT_LineList, CanvasLineMaterial());
    Vertices.AddItem(FCanvasVertex(FVector(X1, Y1, 0), Color, 0, 0));
    Vertices.AddItem(FCanvasVertex(FVector(X2, Y2, 0), Color, 0, 0));
    NumPrimitives += 1;
}

INT FCanvasUtil::DrawString(INT StartX, INT StartY, const char* Text, UFont* Font, FColor Color)
{
    INT LineX = 0, UnderlineWidth = 0;
    UBOOL bDrawUnderline = 0;
    for (INT i = 0; Text[i]; i++)
    {
        const char c = Text[i];
        BYTE Ch = Font->RemapChar(c);
        if (bDrawUnderline)
            Ch = Font->RemapChar('_');
        UBOOL bUnderlineNext = 0;
        if (c == '&')
        {
            // The hot-key mark underlines the next character, which is still drawn in its own turn.
            if (Text[i + 1] == 0)
                return LineX;
            if (Text[i + 1] != '&')
            {
                Ch = Font->RemapChar(Text[i + 1]);
                bUnderlineNext = 1;
            }
        }
        UTexture* Page = nullptr;
        const FFontCharacter* Glyph = Font->FindGlyph(Ch, &Page);
        if (!Glyph)
            continue;
        const INT CharWidth = bDrawUnderline ? Min(Glyph->CellWidth, UnderlineWidth) : Glyph->CellWidth;
        UMaterial* const PageMaterial = (UMaterial*)(UObject*)Page;
        BeginPrimitive(PT_TriangleList, PageMaterial);
        const FLOAT InvX = InvMaterialUSize(PageMaterial);
        const FLOAT InvY = InvMaterialVSize(PageMaterial);
        const FLOAT X = (FLOAT)(StartX + LineX), Y = (FLOAT)StartY;
        const FLOAT U0 = (FLOAT)Glyph->CellU, V0 = (FLOAT)Glyph->CellV, H = (FLOAT)Glyph->CellHeight;
        const FVector Corners[4] = { FVector(X, Y, 0), FVector(X + CharWidth, Y, 0), FVector(X + CharWidth, Y + H, 0),
                                     FVector(X, Y + H, 0) };
        AddTileVertices(Corners, DynLight ? 100.0f : 0.0f, U0 * InvX, V0 * InvY, (U0 + CharWidth) * InvX,
                        (V0 + H) * InvY, Color);
        if (!bUnderlineNext)
            LineX += bDrawUnderline ? UnderlineWidth : CharWidth;
        else
            UnderlineWidth = Glyph->CellWidth;
        bDrawUnderline = bUnderlineNext;
    }
    return LineX;
}
