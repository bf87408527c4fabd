/*=============================================================================
    GCNLoadingLayers.cpp: the loading screen's layers: plain quads, mosaics
    revealed cell by cell, and text lines; their animation and drawing.
=============================================================================*/
#include "GCNLoading.h"
#include "GCNLoadingPrivate.h"

#include <cmath>

// Animates and draws the loading screen's quads, mosaics and text lines. A layer's Tick advances
// the values whose Effects bits are set by timeElapsed and then calls Display, so ticking a layer
// also draws it. The mosaic's Tick first uncovers at most one cell and then runs the layer's Tick,
// while text only draws itself through DrawString. Quads and mosaic cells share DisplaySetup,
// which must set the graphics state before any vertex is sent.
void GCNLoadingLayer::Init()
{
    TextureId = alphaTextureId = -1;
    U1 = V1 = 0.0f;
    U2 = V2 = 1.0f;
    X1 = Y1 = 0.0f;
    X2 = 640.0f;
    Y2 = 480.0f;
    Angle = 0.0f;
    for (INT Axis = 0; Axis < 6; Axis++)
        Speed(Axis) = Acc(Axis) = 0.0f;
    AccRotation = 0.0f;
    Alpha = 1.0f;
    AlphaSpeed = 0.0f;
    AngularSpeed = 0.0f;
    Effects = 0;
    bIsActive = 0;
    red = green = blue = 255;
}

void GCNLoadingMosaic::Init()
{
    nbCaseX = nbCaseY = 1;
    // Speed is here the time to wait between two revealed cells, so a larger value reveals more
    // slowly.
    Speed = Time = 0.0f;
    nbDisplayedCase = 0;
    GCNLoadingLayer::Init();
}

/*-----------------------------------------------------------------------------
    Animation.
-----------------------------------------------------------------------------*/

namespace
{
    void ZoomRectangle(GCNLoadingLayer& L, FLOAT Dt)
    {
        // An empty or inverted rectangle is left alone, which also keeps the division by W below
        // from dividing by zero.
        if (!(L.X1 < L.X2 && L.Y1 < L.Y2))
            return;
        const FLOAT W = L.X2 - L.X1, H = L.Y2 - L.Y1;
        // Height changes in proportion to width, so the shape is kept: 200 by 100 with ZoomXY 20
        // and Dt 0.5 becomes 210 by 105.
        const FLOAT NewW = W + L.ZoomXY * Dt, NewH = H + (H / W) * L.ZoomXY * Dt;
        // The pivot stays fixed and the new size is shared out around it. With the pivot at 50,
        // PivotRelPosX 0.25 and the new width 210, the edges are -2.5 and 207.5.
        L.X1 = L.PivotX - NewW * L.PivotRelPosX;
        L.X2 = L.PivotX + NewW * (1.0f - L.PivotRelPosX);
        L.Y1 = L.PivotY - NewH * L.PivotRelPosY;
        L.Y2 = L.PivotY + NewH * (1.0f - L.PivotRelPosY);
    }

    void ZoomTexture(GCNLoadingLayer& L, FLOAT Dt)
    {
        const FLOAT Du = L.U2 - L.U1, Dv = L.V2 - L.V1;
        // The texture pivot is worked out afresh on each call, so it follows a window that has
        // scrolled.
        L.PivotU = L.U1 + L.PivotRelPosX * Du;
        L.PivotV = L.V1 + L.PivotRelPosY * Dv;
        // A positive ZoomUV narrows the window and so enlarges the image. From 0 to 1 with ZoomUV
        // 0.1, Dt 0.5 and a central pivot, Z is 0.1 and U runs from 0.05 to 0.95.
        const FLOAT Z = 2.0f * L.ZoomUV * Dt;
        const FLOAT NewDu = Du - Z, NewDv = Dv - 1.33333f * Z;
        L.U1 = L.PivotU - NewDu * L.PivotRelPosX;
        L.U2 = L.PivotU + NewDu * (1.0f - L.PivotRelPosX);
        L.V1 = L.PivotV - NewDv * L.PivotRelPosY;
        L.V2 = L.PivotV + NewDv * (1.0f - L.PivotRelPosY);
    }

    // Alpha bounces between 0 and 1 (blink and pulse).
    void Bounce(GCNLoadingLayer& L, FLOAT Dt)
    {
        L.Alpha += L.AlphaSpeed * Dt;
        // Alpha is put back on the limit before the direction turns, so the next step starts in
        // range: 0.95 at speed 0.5 for 0.2 reaches 1.05, becomes 1, and the speed becomes -0.5.
        if (L.Alpha < 0.0f)
        {
            L.Alpha = 0.0f;
            L.AlphaSpeed = -L.AlphaSpeed;
        }
        else if (L.Alpha > 1.0f)
        {
            L.Alpha = 1.0f;
            L.AlphaSpeed = -L.AlphaSpeed;
        }
    }

    void Vertex(FLOAT X, FLOAT Y, BYTE R, BYTE G, BYTE B, BYTE A, FLOAT U, FLOAT V)
    {
        // GX takes a vertex's attributes in a fixed order: position, colour, then texture
        // coordinate.
        GXPosition3f32(X, Y, 0.0f);
        GXColor4u8(R, G, B, A);
        GXTexCoord2f32(U, V);
    }

    BYTE AlphaByte(FLOAT Alpha)
    {
        // Clamped before the conversion, since a value over 255 would wrap in a BYTE. The fraction
        // is dropped: 0.5 gives 127.
        return (BYTE)(INT)(255.0f * Clamp(Alpha, 0.0f, 1.0f));
    }

    // A script's corner is any float, and scrolling moves it further: past
    // this many pixels a text is off the screen all the same, and the pixel
    // stays an INT (a NaN is taken for the far side).
    enum { TEXT_CornerLimit = 1 << 16 };

    INT TextCorner(FLOAT Coordinate)
    {
        return (INT)Clamp(Coordinate, -(FLOAT)TEXT_CornerLimit, (FLOAT)TEXT_CornerLimit);
    }
}

void GCNLoadingLayer::Tick()
{
    const FLOAT Dt = timeElapsed;
    // The six acceleration flags are consecutive bits, in the same order as the scroll and zoom
    // flags below. Speeds change before positions, so this frame already moves at the new speed.
    for (INT Axis = 0; Axis < 6; Axis++)
        if (Effects & (EFF_AccScrollX << Axis))
            Speed(Axis) += Acc(Axis) * Dt;
    if (Effects & EFF_AccRotation)
        AngularSpeed += AccRotation * Dt;
    // The pivot moves with the rectangle; otherwise a later zoom or rotation would pull the layer
    // back towards its old place.
    if (Effects & (EFF_ScrollX << 0)) { X1 += ScrollX * Dt; X2 += ScrollX * Dt; PivotX += ScrollX * Dt; }
    if (Effects & (EFF_ScrollX << 1)) { Y1 += ScrollY * Dt; Y2 += ScrollY * Dt; PivotY += ScrollY * Dt; }
    if (Effects & (EFF_ScrollX << 2)) { U1 += ScrollU * Dt; U2 += ScrollU * Dt; }
    if (Effects & (EFF_ScrollX << 3)) { V1 += ScrollV * Dt; V2 += ScrollV * Dt; }
    if (Effects & (EFF_ScrollX << 4))
        ZoomRectangle(*this, Dt);
    if (Effects & (EFF_ScrollX << 5))
        ZoomTexture(*this, Dt);
    // Here alpha stops at its limit, while blink and pulse turn back. A layer with this flag and
    // one of those advances its alpha twice per tick.
    if (Effects & EFF_AlphaChange)
        Alpha = Clamp(Alpha + AlphaSpeed * Dt, 0.0f, 1.0f);
    if (Effects & (EFF_Blink | EFF_Pulse))
        Bounce(*this, Dt);
    if (Effects & EFF_Rotation)
        Angle += AngularSpeed * Dt;
    Display();
}

/*-----------------------------------------------------------------------------
    Drawing.
-----------------------------------------------------------------------------*/

void GCNLoadingLayer::DisplaySetup()
{
    const bool bAlphaTexture = alphaTextureId >= 0;
    GCN2DVertexColour();
    GXSetNumTexGens(bAlphaTexture ? 2 : 1);
    GXSetNumTevStages(bAlphaTexture ? 2 : 1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // Without a colour texture, the stage passes the vertex colour through, giving a plain
    // coloured quad.
    GXSetTevOp(GX_TEVSTAGE0, TextureId >= 0 ? GX_MODULATE : GX_PASSCLR);
    if (const GCNTexture* Colour = LoadingTextureRecord(TextureId))
        GXLoadTexObj(&Colour->texObj, GX_TEXMAP0);
    if (const GCNTexture* AlphaTexture = LoadingTextureRecord(alphaTextureId))
        GXLoadTexObj(&AlphaTexture->texObj, (GXTexMapID)1);
    GCN2DVertices(GX_POS_XY, GX_F32, 0);
}

void GCNLoadingLayer::Display()
{
    DisplaySetup();
    const FLOAT W = X2 - X1, H = Y2 - Y1;
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    // A rotated layer takes this branch alone: tremble is not applied, and blinking shows the raw,
    // gradually changing alpha.
    if (Effects & EFF_Rotation)
    {
        const FLOAT A = 6.28f * Angle / 360.0f, C = cosf(A), S = sinf(A);
        // Corners are measured from the pivot: width 100 with PivotRelPosX 0.25 gives -25 and 75.
        // They are then turned, and the pivot is added back.
        const FLOAT L = -PivotRelPosX * W, R = (1.0f - PivotRelPosX) * W;
        const FLOAT T = -PivotRelPosY * H, B = (1.0f - PivotRelPosY) * H;
        const FLOAT Corners[4][4] = { { L, T, U1, V1 }, { R, T, U2, V1 }, { R, B, U2, V2 }, { L, B, U1, V2 } };
        const BYTE Opacity = AlphaByte(Alpha);
        for (const auto& P : Corners)
            Vertex(PivotX + P[0] * C - P[1] * S, PivotY + P[0] * S + P[1] * C, red, green, blue, Opacity, P[2], P[3]);
    }
    else
    {
        FLOAT Dx = 0.0f, Dy = 0.0f;
        if (Effects & EFF_Tremble)
        {
            // The offset is at most 5 percent of the size either way. It is added on one side and
            // taken from the other, so the quad swells and shrinks about its centre: a width of
            // 200 varies between 180 and 220.
            Dx = 10.0f * W * (0.5f - appFrand()) / 100.0f;
            Dy = 10.0f * H * (0.5f - appFrand()) / 100.0f;
        }
        // Blink turns the bouncing alpha into on and off: hidden below 0.5, otherwise shown at
        // iniAlpha. Pulse shows the bouncing alpha itself.
        const FLOAT Shown = (Effects & EFF_Blink) ? (Alpha < 0.5f ? 0.0f : iniAlpha) : Alpha;
        const BYTE Opacity = AlphaByte(Shown);
        Vertex(X1 + Dx, Y1 + Dy, red, green, blue, Opacity, U1, V1);
        Vertex(X2 - Dx, Y1 + Dy, red, green, blue, Opacity, U2, V1);
        Vertex(X2 - Dx, Y2 - Dy, red, green, blue, Opacity, U2, V2);
        Vertex(X1 + Dx, Y2 - Dy, red, green, blue, Opacity, U1, V2);
    }
    GXEnd();
}

// Random cells until a hidden one comes up. The counter and the flags can
// disagree (a mosaic re-initialised without its grid read again): after a
// bounded number of tries the first hidden cell is taken, or the counter is
// brought up to the grid when none is left.
void GCNLoadingMosaic::RevealCell()
{
    const INT Cells = nbCaseX * nbCaseY;
    for (INT Try = 0; Try < 64 * MOSAIC_MaxCells; Try++)
    {
        // Min covers a random value of exactly 1, which would otherwise give a column one past the
        // last.
        const INT Column = Min((INT)(nbCaseX * appFrand()), nbCaseX - 1);
        const INT Row = Min((INT)(nbCaseY * appFrand()), nbCaseY - 1);
        INT& Cell = bDisplayedCase[Column + Row * nbCaseX];
        if (!Cell)
        {
            Cell = 1;
            nbDisplayedCase++;
            return;
        }
    }
    for (INT i = 0; i < Cells; i++)
        if (!bDisplayedCase[i])
        {
            bDisplayedCase[i] = 1;
            nbDisplayedCase++;
            return;
        }
    nbDisplayedCase = Cells;
}

void GCNLoadingMosaic::Tick()
{
    Time += timeElapsed;
    if (Time > Speed)
    {
        const INT Cells = nbCaseX * nbCaseY;
        // RevealCell writes to the grid without a bounds check, so a grid larger than the array
        // must be stopped here.
        if (nbDisplayedCase < Cells && Cells <= MOSAIC_MaxCells)
            RevealCell();
        // The excess time is dropped, so a long frame still reveals only one cell.
        Time = 0.0f;
    }
    GCNLoadingLayer::Tick();
}

void GCNLoadingMosaic::Display()
{
    DisplaySetup();
    const FLOAT W = X2 - X1, H = Y2 - Y1, Du = U2 - U1, Dv = V2 - V1;
    const BYTE Opacity = AlphaByte(Alpha);
    for (INT Row = 0; Row < nbCaseY; Row++)
        for (INT Column = 0; Column < nbCaseX; Column++)
        {
            // The bound is tested first, so the flags are never read past the array; cells beyond
            // it are not drawn.
            if (Column + Row * nbCaseX >= MOSAIC_MaxCells || !bDisplayedCase[Column + Row * nbCaseX])
                continue;
            // Both edges come from the same formula, so a cell's right edge matches its
            // neighbour's left one. Over 640 pixels and 4 columns starting at 0, column 1 spans
            // 160 to 320.
            const FLOAT L = X1 + Column * W / nbCaseX, R = X1 + (Column + 1) * W / nbCaseX;
            const FLOAT T = Y1 + Row * H / nbCaseY, B = Y1 + (Row + 1) * H / nbCaseY;
            const FLOAT UL = U1 + Column * Du / nbCaseX, UR = U1 + (Column + 1) * Du / nbCaseX;
            const FLOAT VT = V1 + Row * Dv / nbCaseY, VB = V1 + (Row + 1) * Dv / nbCaseY;
            // Each visible cell is its own batch of four vertices, because GXBegin needs the exact
            // count up front and the number of visible cells varies.
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            Vertex(L, T, red, green, blue, Opacity, UL, VT);
            Vertex(R, T, red, green, blue, Opacity, UR, VT);
            Vertex(R, B, red, green, blue, Opacity, UR, VB);
            Vertex(L, B, red, green, blue, Opacity, UL, VB);
            GXEnd();
        }
}

void GCNLoadingText::Tick()
{
    // The layer's Tick is not called, so Effects neither move nor fade a text here.
    Display();
}

void GCNLoadingText::Display()
{
    // Opacity is fixed at 1, so the layer's Alpha does not affect text.
    const FPlane Color(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
    // For text, ZoomXY is the scale itself, equal in both directions, not a rate of change as in
    // ZoomRectangle.
    DrawString(TextCorner(X1), TextCorner(Y1), ZoomXY, ZoomXY, &Color, Text);
}
