/*=============================================================================
    Canvas.cpp: the 2D drawing surface of a viewport. Every tile ends in
    DrawTile, which wraps bitmaps in the shared final blend for the current
    style and hands one quad to the canvas's batcher.
=============================================================================*/
#include "Canvas.h"
#include "MaterialClasses.h"
#include "Viewport.h"

// Turns requests for tiles, lines and boxes into work for one FCanvasUtil, with positions in
// pixels and texture coordinates in texels. Init has to run first, since it records the viewport
// that Update reads; Update then takes over the viewport's current size and render interface. The
// cursor calls place tiles relative to OrgX and OrgY and move CurX along, while the others take
// absolute positions. Bitmap tiles share one rooted blend object whose settings change with the
// style, so queued quads are flushed before it is set for another style or material.
IMPLEMENT_CLASS(UCanvas)

// Once per program: the content generator registers them for its code
// check, and a program that draws does when its canvas drawing starts.
void RegisterCanvasNatives()
{
    static UBOOL bRegistered = 0;
    if (bRegistered)
        return;
    bRegistered = 1;
#define CANVAS_NATIVE_REGISTER(TClass, Name, Number, Owner) \
    GRegisterNative(Number, static_cast<Native>(&UCanvas::exec##Name));
    // The list macro applies the registration to its entries; only Name and Number matter here,
    // Name being pasted onto exec to find the handler.
    ENGINE_NATIVES_UCanvas(CANVAS_NATIVE_REGISTER)
#undef CANVAS_NATIVE_REGISTER
}

// Gives 0 for no material, so callers can work out their arguments first and leave the null test
// to DrawTile.
INT CanvasMaterialUSize(UMaterial* Material)
{
    return Material ? Material->MaterialUSize() : 0;
}

INT CanvasMaterialVSize(UMaterial* Material)
{
    return Material ? Material->MaterialVSize() : 0;
}

// Creates the blend on first use and keeps it in the caller's slot. The global list is given the
// slot's address, not just the object, so the slot should be a long-lived variable and not a
// local. If creation yields null, nothing is registered and the next call tries again.
UMaterial* TempFinalBlend(UMaterial*& Slot)
{
    if (!Slot)
    {
        Slot = NewCanvasFinalBlend();
        if (Slot && GGlobalTempObjects)
            GGlobalTempObjects->AddGlobalObject((UObject**)&Slot);
    }
    return Slot;
}

namespace
{
    // The final blend that gives bitmaps the frame-buffer blending of a style.
    UMaterial* GFinalBlend = nullptr;
    // Style and material of the last bitmap tile, shared by every canvas because the blend they
    // describe is shared too.
    BYTE       LastStyle = STY_None;
    UMaterial* LastMaterial = nullptr;

    UMaterial* CanvasFinalBlend()
    {
        return CanvasSharedFinalBlend();
    }

    // Frame-buffer blending, alpha test and alpha reference of a style; -1 keeps the blend's value.
    struct FStyleBlend
    {
        INT FrameBufferBlending, AlphaTest, AlphaRef;
    };

    // Rows are indexed by distance from STY_Masked, so their order has to follow the style values:
    // STY_Masked itself reads row 0. A style outside the range gives null, which DrawTile takes to
    // mean that the bitmap is drawn without the blend.
    const FStyleBlend* StyleBlend(BYTE Style)
    {
        static const FStyleBlend Blends[] = {
            { 0, 1, 127 },      // STY_Masked
            { 4, 0, -1 },       // STY_Translucent
            { 1, 0, -1 },       // STY_Modulated
            { 2, 1, 0 },        // STY_Alpha
            { 6, 1, 0 },        // STY_Additive
            { 5, 0, -1 },       // STY_Subtractive
        };
        return Style >= STY_Masked && Style <= STY_Subtractive ? &Blends[Style - STY_Masked] : nullptr;
    }
}

// Unlike the slots of TempFinalBlend, this object is added to the root set, so a garbage
// collection keeps it and the static pointer stays valid.
UMaterial* CanvasSharedFinalBlend()
{
    if (!GFinalBlend)
    {
        GFinalBlend = NewCanvasFinalBlend();
        if (GFinalBlend)
            GFinalBlend->AddToRoot();
    }
    return GFinalBlend;
}

// The stock fonts are held by pointer, not by a script property: the
// collector must hear of them, or a map change frees them under the canvas.
void UCanvas::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    // Archives that load or save packages skip the fonts, as Init finds them again by name; other
    // archives, such as the collector's, see the references.
    if (!Ar.IsPersistent())
        Ar << *(UObject**)&TinyFont << *(UObject**)&SmallFont << *(UObject**)&MedFont;
}

void UCanvas::Destroy()
{
    delete pCanvasUtil;
    // Cleared so that a later Init or Update builds a new batcher instead of using the deleted
    // one.
    pCanvasUtil = nullptr;
    UObject::Destroy();
}

void UCanvas::Init(UViewport* InViewport)
{
    Viewport = InViewport;
    // The render interface is still null here; Update fills it in before drawing.
    if (!pCanvasUtil)
        pCanvasUtil = new FCanvasUtil(&Viewport->RenderTarget, nullptr);
    struct FStockFont { UFont** Font; FString* Name; const char* Label; };
    const FStockFont Stock[] = { { &TinyFont, &TinyFontName, "Tiny" }, { &SmallFont, &SmallFontName, "Small" },
                                 { &MedFont, &MedFontName, "Medium" } };
    for (const FStockFont& Entry : Stock)
    {
        *Entry.Font = Cast<UFont>(StaticLoadObject(UFont::StaticClass(), nullptr, **Entry.Name, nullptr, 2, nullptr));
        // A font that fails to load is replaced by DefaultFont, which must already be in memory
        // because it is only looked up, not loaded.
        if (*Entry.Font)
            continue;
        GWarn->Logf("Could not load stock %s font %s", Entry.Label, **Entry.Name);
        *Entry.Font = (UFont*)StaticFindObjectChecked(UFont::StaticClass(), OUTER_Any, "DefaultFont");
    }
}

void UCanvas::eventReset()
{
    // Without scripting, or without a Reset function, this does nothing.
    if (UFunction* const Function = GIsScriptable ? FindFunction(FName("Reset")) : nullptr)
        ProcessEvent(Function, nullptr);
}

void UCanvas::Update()
{
    // Script resets its state first, so the clip size set below overrides whatever the event left
    // there.
    eventReset();
    ClipX = (FLOAT)Viewport->SizeX;
    ClipY = (FLOAT)Viewport->SizeY;
    SizeX = Viewport->SizeX;
    SizeY = Viewport->SizeY;
    if (!pCanvasUtil)
        pCanvasUtil = new FCanvasUtil(&Viewport->RenderTarget, Viewport->RI);
    // Every depth becomes 0, so the matrix has no inverse and ScreenToCanvas keeps its value.
    pCanvasUtil->CanvasToScreen = FTranslationMatrix(FVector(-SizeX / 2.0f - 0.5f, -SizeY / 2.0f - 0.5f, 0.0f))
                                * FScaleMatrix(FVector(2.0f / SizeX, -2.0f / SizeY, 0.0f));
    if (pCanvasUtil->CanvasToScreen.Determinant() != 0.0f)
        pCanvasUtil->ScreenToCanvas = pCanvasUtil->CanvasToScreen.Inverse();
    // Refreshed on every update, since a batcher made by Init starts without an interface and a
    // kept one may hold an earlier one.
    pCanvasUtil->RI = Viewport->RI;
}

void UCanvas::DrawTile(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL,
                       FLOAT VL, FLOAT InZ, FPlane InColor, FPlane Fog)
{
    if (!pCanvasUtil || !Material)
        return;
    InColor = FPlane(InColor.X * ColorModulate.X, InColor.Y * ColorModulate.Y, InColor.Z * ColorModulate.Z,
                     InColor.W * ColorModulate.W);
    // The forced alpha replaces the modulated one instead of multiplying it, so ColorModulate.W
    // has no effect here. Style is a member and remains STY_Alpha after the call.
    if (bForceAlpha)
    {
        Style = STY_Alpha;
        InColor.W = ForcedAlpha;
    }
    UMaterial* Submitted = Material;
    if (IsBitmapMaterial(Material))
    {
        UMaterial* const FinalBlend = CanvasFinalBlend();
        if (!FinalBlend)
            return;
        // Quads already queued refer to the same blend object that is about to change. Without the
        // flush they would be drawn with the new tile's material and blending. Runs of tiles with
        // equal style and material stay in one batch.
        if (Style != LastStyle || Material != LastMaterial)
        {
            pCanvasUtil->Flush();
            LastStyle = Style;
            LastMaterial = Material;
        }
        // For a style without a row, -1 leaves the blend's settings alone and the bitmap itself is
        // submitted.
        const FStyleBlend* const Blend = StyleBlend(Style);
        SetCanvasFinalBlend(FinalBlend, Material, Blend ? Blend->FrameBufferBlending : -1, Blend ? Blend->AlphaTest : -1,
                            Blend ? Blend->AlphaRef : -1);
        if (Blend)
            Submitted = FinalBlend;
    }
    const FColor TileColor(InColor);
    // The batcher takes opposite corners, not sizes: X 10 with XL 20 passes 10 and 30.
    pCanvasUtil->DrawTileWithRotation(X, Y, X + XL, Y + YL, U, V, U + UL, V + VL, 0.0f, Submitted, TileColor, Rotation);
}

void UCanvas::DrawColoredTile(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL,
                              FLOAT VL)
{
    DrawTile(Material, X, Y, XL, YL, U, V, UL, VL, 0.0f, Color.Plane(), FPlane(0, 0, 0, 0));
}

void UCanvas::DrawIcon(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT InZ, FPlane InColor,
                       FPlane Fog)
{
    DrawTile(Material, X, Y, XL, YL, 0, 0, (FLOAT)CanvasMaterialUSize(Material), (FLOAT)CanvasMaterialVSize(Material),
             InZ, InColor, Fog);
}

// Texture coordinates are measured from the pattern's origin, so neighbouring tiles with the same
// origin and scale continue one pattern. With InOrgX 0, X 16, Scale 0.5 and a material 64 wide, U
// starts at 8 + 64 = 72.
void UCanvas::DrawPattern(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT Scale, FLOAT InOrgX,
                          FLOAT InOrgY, FLOAT InZ, FPlane InColor, FPlane Fog)
{
    DrawTile(Material, X, Y, XL, YL, (X - InOrgX) * Scale + CanvasMaterialUSize(Material),
             (Y - InOrgY) * Scale + CanvasMaterialVSize(Material), XL * Scale, YL * Scale, InZ, InColor, Fog);
}

void UCanvas::DrawLine(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FColor LineColor)
{
    if (pCanvasUtil)
        pCanvasUtil->DrawLine(X1, Y1, X2, Y2, LineColor);
}

void UCanvas::DrawBox(FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FColor LineColor)
{
    DrawLine(X1, Y1, X2, Y1, LineColor);
    DrawLine(X2, Y1, X2, Y2, LineColor);
    DrawLine(X1, Y2, X2, Y2, LineColor);
    DrawLine(X1, Y1, X1, Y2, LineColor);
}

// XL and YL are the size of the area, not its far corner, because the cursor compared with them
// counts from the new origin. The cursor returns to that origin.
void UCanvas::SetClip(INT X, INT Y, INT XL, INT YL)
{
    OrgX = (FLOAT)X;
    OrgY = (FLOAT)Y;
    ClipX = (FLOAT)XL;
    ClipY = (FLOAT)YL;
    CurX = CurY = 0.0f;
}

void UCanvas::SetDynLightForDrawTile(UBOOL State)
{
    if (pCanvasUtil)
        pCanvasUtil->SetDynLightForDrawTile(State);
}

void UCanvas::DrawTileAtCursor(UMaterial* Material, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL)
{
    // STY_None draws nothing, yet the cursor still advances below, so layout is the same as for a
    // visible tile.
    if (Style != STY_None)
        DrawTile(Material, OrgX + CurX, OrgY + CurY, XL, YL, U, V, UL, VL, Z, Color.Plane(), FPlane(0, 0, 0, 0));
    CurX += XL + SpaceX;
    // Keeps the tallest tile so far as the height of the line.
    CurYL = Max(CurYL, YL);
}

void UCanvas::DrawTileClipped(UMaterial* Material, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL)
{
    // Both sizes are divisors below, so empty tiles leave before that, without moving the cursor.
    if (XL <= 0.0f || YL <= 0.0f)
        return;
    // Cuts off the part left of the origin and the matching texels. With CurX -10, XL 40 and UL
    // 64, D is -16: U moves up by 16, UL falls to 48 and XL to 30.
    if (CurX < 0.0f)
    {
        const FLOAT D = CurX * UL / XL;
        U -= D;
        UL += D;
        XL += CurX;
        CurX = 0.0f;
    }
    if (CurY < 0.0f)
    {
        const FLOAT D = CurY * VL / YL;
        V -= D;
        VL += D;
        YL += CurY;
        CurY = 0.0f;
    }
    // Cuts the far side in proportion. With ClipX 100, CurX 80 and XL 40, only 20 pixels fit, so
    // UL is halved.
    if (XL > ClipX - CurX)
    {
        UL += UL * ((ClipX - CurX) - XL) / XL;
        XL = ClipX - CurX;
    }
    if (YL > ClipY - CurY)
    {
        VL += VL * ((ClipY - CurY) - YL) / YL;
        YL = ClipY - CurY;
    }
    // With the cursor at or past the clip edge nothing of the tile is left to draw.
    if (XL <= 0.0f || YL <= 0.0f)
        return;
    DrawTileAtCursor(Material, XL, YL, U, V, UL, VL);
}

// Nine slices: stretched spans of one texel between four corners. Stretched
// corners keep their texel size and are cut when the area is small; scaled
// corners always sample half the material and shrink instead.
void UCanvas::DrawNineSlices(UMaterial* Material, FLOAT Left, FLOAT Top, FLOAT Width, FLOAT Height,
                             UBOOL bScaleCorners)
{
    // The cursor moves to the corner even when nothing is drawn. The slices themselves use
    // absolute positions, without OrgX and OrgY.
    CurX = Left;
    CurY = Top;
    if (!Material || Style == STY_None)
        return;
    const FLOAT mW = (FLOAT)CanvasMaterialUSize(Material), mH = (FLOAT)CanvasMaterialVSize(Material);
    // Half the material is one corner. Scaled corners round down to whole texels: a width of 33
    // gives 16.
    const FLOAT cw = bScaleCorners ? (FLOAT)appFloor(mW / 2) : mW / 2;
    const FLOAT ch = bScaleCorners ? (FLOAT)appFloor(mH / 2) : mH / 2;
    FLOAT hw = cw, hh = ch;
    const FLOAT dW = Width - mW, dH = Height - mH;
    if (Width > mW)
    {
        // hh is not yet reduced for a short area, so the height of the top and bottom spans is
        // worked out here. It equals the value hh takes later, which makes spans and corners meet.
        const FLOAT ph = Height < mH ? Height / 2 : hh;
        const FLOAT SpanVL = bScaleCorners ? ch : ph;
        DrawColoredTile(Material, CurX + hw, CurY, dW, ph, cw, 0, 1, SpanVL);
        DrawColoredTile(Material, CurX + hw, CurY + Height - ph, dW, ph, cw, bScaleCorners ? ch : mH - ph, 1, SpanVL);
    }
    else
        hw = Width / 2;
    // hw is final by now: the full corner, or half the area when that is no wider than the
    // material. The side spans and corners below depend on this order.
    if (Height > mH)
    {
        const FLOAT SpanUL = bScaleCorners ? cw : hw;
        DrawColoredTile(Material, CurX, CurY + hh, hw, dH, 0, ch, SpanUL, 1);
        DrawColoredTile(Material, CurX + Width - hw, CurY + hh, hw, dH, bScaleCorners ? cw : mW - hw, ch, SpanUL, 1);
    }
    else
        hh = Height / 2;
    if (Height > mH && Width > mW)
        DrawColoredTile(Material, CurX + hw, CurY + hh, dW, dH, cw, ch, 1, 1);
    const FLOAT TexW = bScaleCorners ? cw : hw, TexH = bScaleCorners ? ch : hh;
    // For a material 64 wide in an area 40 wide, hw is 20. Stretched corners sample 0 to 20 and 44
    // to 64; scaled ones squeeze 0 to 32 and 32 to 64 into the same 20 pixels.
    const FLOAT FarU = bScaleCorners ? cw : mW - hw, FarV = bScaleCorners ? ch : mH - hh;
    DrawColoredTile(Material, CurX, CurY, hw, hh, 0, 0, TexW, TexH);
    DrawColoredTile(Material, CurX + Width - hw, CurY, hw, hh, FarU, 0, TexW, TexH);
    DrawColoredTile(Material, CurX, CurY + Height - hh, hw, hh, 0, FarV, TexW, TexH);
    DrawColoredTile(Material, CurX + Width - hw, CurY + Height - hh, hw, hh, FarU, FarV, TexW, TexH);
}

void UCanvas::DrawTileStretched(UMaterial* Material, FLOAT Left, FLOAT Top, FLOAT Width, FLOAT Height)
{
    DrawNineSlices(Material, Left, Top, Width, Height, 0);
}

void UCanvas::DrawTileStretchedOrScaled(UMaterial* Material, FLOAT Left, FLOAT Top, FLOAT Width, FLOAT Height,
                                        FLOAT Unused1, FLOAT Unused2)
{
    DrawNineSlices(Material, Left, Top, Width, Height, 1);
}

void UCanvas::DrawTileScaled(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT ScaleX, FLOAT ScaleY)
{
    if (!Material || Style == STY_None)
        return;
    const FLOAT U = (FLOAT)CanvasMaterialUSize(Material), V = (FLOAT)CanvasMaterialVSize(Material);
    DrawColoredTile(Material, X, Y, U * ScaleX, V * ScaleY, 0, 0, U, V);
}

void UCanvas::DrawTileBound(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT Width, FLOAT Height)
{
    // Texture size equals tile size, so one texel covers one pixel and a tile larger than the
    // material reads past its edge.
    if (Style != STY_None)
        DrawColoredTile(Material, X, Y, Width, Height, 0, 0, Width, Height);
}

void UCanvas::DrawTileScaleBound(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT Width, FLOAT Height)
{
    if (!Material || Style == STY_None)
        return;
    DrawColoredTile(Material, X, Y, Width, Height, 0, 0, (FLOAT)CanvasMaterialUSize(Material),
                    (FLOAT)CanvasMaterialVSize(Material));
}

// Fits the whole material into the area without distortion. Justification places the spare room: 1
// centres, 2 moves to the right or bottom, anything else stays left or top.
void UCanvas::DrawTileJustified(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT Width, FLOAT Height,
                                BYTE Justification)
{
    const INT USize = CanvasMaterialUSize(Material), VSize = CanvasMaterialVSize(Material);
    if (!Material || Style == STY_None || USize <= 0 || VSize <= 0)
        return;
    // Height over width, for material and area. A 128 by 64 material in a 100 by 100 area gives
    // 0.5 against 1, so the height becomes 50 and centring adds 25 to Y. Equal ratios fill the
    // area unchanged.
    const FLOAT rm = (FLOAT)VSize / (FLOAT)USize, ra = Height / Width;
    if (rm > ra)
    {
        const FLOAT w = Height / rm;
        X += Justification == 1 ? (Width - w) / 2 : Justification == 2 ? Width - w : 0.0f;
        Width = w;
    }
    else if (rm < ra)
    {
        const FLOAT h = Width * rm;
        Y += Justification == 1 ? (Height - h) / 2 : Justification == 2 ? Height - h : 0.0f;
        Height = h;
    }
    DrawColoredTile(Material, X, Y, Width, Height, 0, 0, (FLOAT)USize, (FLOAT)VSize);
}
