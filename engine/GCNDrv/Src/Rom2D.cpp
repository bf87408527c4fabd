/*=============================================================================
    Rom2D.cpp: the ROM font's state, strings drawn as outlined glyph quads,
    and the screen space they are drawn in.
=============================================================================*/
#include "Rom2D.h"
#include "GCN2D.h"
#include "trcDisc.h"
#include "gx/gx.h"
#include "os/os_exit.h"
#include "os/os_font.h"
#include "mtx/mtx.h"

namespace
{
    // Draws strings from the console's ROM font as textured quads with an outline. The font must
    // first be loaded by Rom2DInitROMFont, into a block of its own or one given earlier through
    // Rom2DSetROMFontBuffer. Size, spacing and colours are shared state that stays in force until
    // set again. Rom2DRFPuts walks a string, loads a font sheet when it changes and hands each
    // glyph to DrawFontChar. trcDrawText wraps this for text placed by fractions of the frame, and
    // replaces the shared size and colour.
    OSFontHeader* __FontData = nullptr;
    BYTE          __FontDataBufferIsClientMem = 0;
    BYTE          __ROMFontRef = 0;
    SWORD         __FontSize = 0;       // 1/16 pixel
    SWORD         __FontSpace = 0;      // 1/16 pixel
    BYTE          __r = 255, __g = 255, __b = 255;
    BYTE          __sr = 0, __sg = 0, __sb = 0;
    const void*   __LastSheet = nullptr;

    // The outline is shifted by 32 units, which is two pixels.
    enum { ROM_Subpixels = 16, ROM_OutlineShift = 2 * ROM_Subpixels };

    DWORD FontBufferSize()
    {
        return OSGetFontEncode() == OS_FONT_ENCODE_SJIS ? OS_FONT_SIZE_SJIS : OS_FONT_SIZE_ANSI;
    }

    // Glyph metrics scaled from the font's cell to the current size.
    INT Scaled(INT Metric)
    {
        // The result is in 1/16 pixel. At size 24 __FontSize is 384, so with a 48-texel cell a
        // metric of 10 gives 80, or five pixels. The font must be loaded, as its cell width is the
        // divisor.
        return Metric * __FontSize / __FontData->cellWidth;
    }

    void Corner(INT X, INT Y, INT Z, INT S, INT T, BYTE R, BYTE G, BYTE B)
    {
        // The hardware takes a vertex's parts in a fixed order: position, colour, then texture
        // coordinate. Changing these calls around would garble the vertex stream.
        GXPosition3s16((SWORD)X, (SWORD)Y, (SWORD)Z);
        GXColor4u8(R, G, B, 255);
        GXTexCoord2s16((SWORD)S, (SWORD)T);
    }

    void Quad(INT Left, INT Top, INT Right, INT Bottom, INT Z, INT S0, INT T0, INT S1, INT T1, BYTE R, BYTE G, BYTE B)
    {
        // The count of 4 must match the number of Corner calls before GXEnd.
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Corner(Left, Top, Z, S0, T0, R, G, B);
        Corner(Right, Top, Z, S1, T0, R, G, B);
        Corner(Right, Bottom, Z, S1, T1, R, G, B);
        Corner(Left, Bottom, Z, S0, T1, R, G, B);
        GXEnd();
    }

    void SetUpDrawing()
    {
        // Other drawing may have replaced texture map 0 since the last string, so the first glyph
        // must load its sheet again.
        __LastSheet = nullptr;
        // Positions in 1/16 pixel, texture coordinates in texels.
        GCN2DVertices(GX_POS_XYZ, GX_S16, 4);
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GCN2DVertexColour();
    }

    // The sheet as texture map 0, texel coordinates scaled to the sheet.
    void LoadSheet(void* Sheet)
    {
        const OSFontHeader& Font = *__FontData;
        GXTexObj Texture;
        GXInitTexObj(&Texture, Sheet, Font.sheetWidth, Font.sheetHeight, Font.sheetFormat, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&Texture, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&Texture, GX_TEXMAP0);
        Mtx Scale;
        // Turns texel coordinates into the 0..1 range the texture unit expects: texel 128 on a
        // 512-wide sheet becomes 0.25.
        PSMTXScale(Scale, 1.0f / Font.sheetWidth, 1.0f / Font.sheetHeight, 1.0f);
        GXLoadTexMtxImm(Scale, GX_TEXMTX0, GX_MTX2x4);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
        __LastSheet = Sheet;
    }
}

void* Rom2DInitROMFont()
{
    // The first call finds 0 and goes on to load. A later one finds 1, puts the count back to 1
    // and returns the loaded font, leaving size and spacing alone.
    if (__ROMFontRef++ == 1)
    {
        __ROMFontRef--;
        return __FontData;
    }
    // A buffer set by Rom2DSetROMFontBuffer is used as it is, and nothing is allocated.
    if (!__FontData)
    {
        __FontData = (OSFontHeader*)GMalloc->MallocAlign(FontBufferSize(), 32, "ROMFont", nullptr);
        if (!__FontData)
            OSPanic("Rom2D", 130, "Ins. memory to load ROM font.");
    }
    if (!OSInitFont(__FontData))
        OSPanic("Rom2D", 136, "ROM font is available in boot ROM ver 0.8 or later.");
    // The starting size is the font's own cell width in pixels, with glyphs set one pixel closer
    // together.
    __FontSize = (SWORD)(__FontData->cellWidth * ROM_Subpixels);
    __FontSpace = -ROM_Subpixels;
    return __FontData;
}

void Rom2DCloseROMFont()
{
}

// Must come before the font has a buffer; after that it returns 0 and changes nothing. The pointer
// is kept, not copied, so the memory must last as long as the font is in use. A buffer that is too
// small stops the program.
INT Rom2DSetROMFontBuffer(void* Buffer, DWORD Size)
{
    if (__FontData)
        return 0;
    if (Size < FontBufferSize())
        OSPanic("Rom2D", 72, "Ins. memory to load ROM font.");
    __FontData = (OSFontHeader*)Buffer;
    __FontDataBufferIsClientMem = 1;
    return 1;
}

void Rom2DSetROMFontSize(INT Size, INT Space)
{
    __FontSize = (SWORD)(Size * ROM_Subpixels);
    __FontSpace = (SWORD)(Space * ROM_Subpixels);
}

void Rom2DGetROMFontSize(SWORD* Size, SWORD* Space)
{
    if (Size)
        *Size = __FontSize / ROM_Subpixels;
    if (Space)
        *Space = __FontSpace / ROM_Subpixels;
}

// The outline takes the opposite colour, so white text gets a black edge.
void Rom2DSetFontColor(BYTE R, BYTE G, BYTE B)
{
    __r = R;
    __g = G;
    __b = B;
    __sr = 255 - R;
    __sg = 255 - G;
    __sb = 255 - B;
}

void Rom2DSetupScrnSpc(INT Width, INT Height, FLOAT Depth)
{
    Mtx44 Projection;
    // Top is 0 and bottom is Height, so Y grows downwards from the upper left corner. The far
    // plane is given as -Depth, which puts Z from 0 to Depth in view.
    C_MTXOrtho(Projection, 0.0f, (FLOAT)Height, 0.0f, (FLOAT)Width, 0.0f, -Depth);
    GXSetProjection(Projection, GX_ORTHOGRAPHIC);
    Mtx Identity;
    PSMTXIdentity(Identity);
    GXLoadPosMtxImm(Identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
}

void DrawFontChar(INT X, INT Y, INT Z, INT SheetX, INT SheetY)
{
    const OSFontHeader& Font = *__FontData;
    // Y is the baseline: the glyph rises above it by the ascent and hangs below it by the descent.
    const INT Top = Y - Scaled(Font.ascent), Bottom = Y + Scaled(Font.descent);
    const INT S1 = SheetX + Font.cellWidth, T1 = SheetY + Font.cellHeight;
    static const INT Shifts[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };
    for (const auto& Shift : Shifts)
    {
        const INT DX = Shift[0] * ROM_OutlineShift, DY = Shift[1] * ROM_OutlineShift;
        Quad(X + DX, Top + DY, X + __FontSize + DX, Bottom + DY, Z, SheetX, SheetY, S1, T1, __sr, __sg, __sb);
    }
    // The glyph itself comes after its four diagonal copies, which share its Z, so that it covers
    // them and leaves just their edges showing.
    Quad(X, Top, X + __FontSize, Bottom, Z, SheetX, SheetY, S1, T1, __r, __g, __b);
}

// Takes X, Y and Z in whole pixels and returns the width of the last line; a line break starts the
// width again from 0. Without a font or a string it draws nothing and returns 0.
INT Rom2DRFPuts(INT X, INT Y, INT Z, const char* Text)
{
    if (!__FontData || !Text)
        return 0;
    SetUpDrawing();
    const OSFontHeader& Font = *__FontData;
    INT Pen = 0, Line = Y * ROM_Subpixels;
    while (*Text)
    {
        if (*Text == '\n')
        {
            Pen = 0;
            Line += Scaled(Font.leading);
            Text++;
            continue;
        }
        void* Sheet = nullptr;
        int32_t SheetX = 0, SheetY = 0, Width = 0;
        const char* const Next = OSGetFontTexture(Text, &Sheet, &SheetX, &SheetY, &Width);
        // No progress in the string means no glyph was taken, and going on would loop forever.
        if (Next == Text)
            break;
        Text = Next;
        if (Sheet != __LastSheet)
            LoadSheet(Sheet);
        DrawFontChar(X * ROM_Subpixels + Pen, Line, Z * ROM_Subpixels, SheetX, SheetY);
        // The quad is a full cell wide, but the pen moves on by the glyph's own width, so narrow
        // letters sit close together.
        Pen += Scaled(Width) + __FontSpace;
    }
    // Rounds up to whole pixels: a pen at 200 is 12.5 pixels and returns 13.
    return (Pen + 15) / ROM_Subpixels;
}

/*-----------------------------------------------------------------------------
    Text at a place of the frame.
-----------------------------------------------------------------------------*/

INT g_iDrawTextOptions = 0;

// X and Y are fractions of the frame: with a 640-wide frame buffer, an X of 0.25 starts at pixel
// 160. Without a render mode or a colour nothing is drawn.
void trcDrawText(const char* Text, FLOAT X, FLOAT Y, FLOAT Z, const GXColor* Color)
{
    const GXRenderModeObj* const Mode = trcGetRenderMode();
    if (!Mode || !Color)
        return;
    const INT Size = g_iDrawTextOptions == 0 ? 24 : g_iDrawTextOptions == 1 ? 22 : 12;
    Rom2DSetROMFontSize(Size, 0);
    Rom2DSetFontColor(Color->r, Color->g, Color->b);
    Rom2DRFPuts((INT)(X * Mode->fbWidth), (INT)(Y * Mode->efbHeight), (INT)Z, Text);
}
