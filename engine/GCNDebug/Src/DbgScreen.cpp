/*=============================================================================
    DbgScreen.cpp: the crash monitor's pages on the screen.

    Text is drawn with the console's ROM font, loaded into the monitor's
    own buffer: white on black, each glyph one quad of its sheet cell,
    modulating the vertex colour and added to what is below (blending one
    plus one), so neighbouring cells that overlap never hide each other.
    The font is reduced: its size (its cell, 24 pixels here) less a third,
    its spacing (-1 pixel, as the console's font helpers start it) halved,
    in whole pixels, so 0. Text line L has its cells' tops at L times the
    size; the pen starts at the left edge and moves by each glyph's advance
    width scaled to the size, in 1/16 pixel (truncated), plus the spacing.

    The two frame buffers are the one the program showed (GCNSetDbgScreen)
    and one of the monitor's own, large enough for every video mode.
=============================================================================*/
#include "DbgMonitorPrivate.h"

#include "gx/gx.h"
#include "mtx/mtx.h"
#include "os/os_font.h"
#include "vi/vi.h"

namespace
{
    enum
    {
        SUBPIXELS = 16,
        ROM_SPACING = -1,               // pixels
        SPARE_BUFFER_BYTES = 720 * 576 * 2,
    };

    const GXRenderModeObj* GMode = nullptr;
    void*  GBuffers[2] = { nullptr, nullptr };
    INT    GCurrent = 0;                // the current frame buffer's index
    bool   myFirstFrame = true;
    SWORD  font_size = 0, font_space = 0;
    OSFontHeader* GFont = nullptr;

    alignas(32) BYTE FontBuffer[DBG_FontBufferSize];
    alignas(32) BYTE SpareFrameBuffer[SPARE_BUFFER_BYTES];

    DWORD FrameBufferBytes(const GXRenderModeObj& Mode)
    {
        return ((Mode.fbWidth + 15u) & ~15u) * Mode.xfbHeight * 2u;
    }

    void* Current()
    {
        return GBuffers[GCurrent];
    }

    void Other()
    {
        GCurrent ^= 1;
    }

    void SetUpText(const GXRenderModeObj& Mode)
    {
        Mtx44 Projection;
        C_MTXOrtho(Projection, 0.0f, (FLOAT)Mode.efbHeight, 0.0f, (FLOAT)Mode.fbWidth, 0.0f, -100.0f);
        GXSetProjection(Projection, GX_ORTHOGRAPHIC);
        Mtx Identity;
        PSMTXIdentity(Identity);
        GXLoadPosMtxImm(Identity, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);

        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);

        // One stage: the texel times the vertex colour.
        GXSetNumIndStages(0);
        GXSetNumTevStages(1);
        GXSetTevDirect(GX_TEVSTAGE0);
        GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
        GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetCullMode(GX_CULL_NONE);
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{ 0, 0, 0, 0 });
        GXSetColorUpdate(GX_TRUE);
        GXSetAlphaUpdate(GX_FALSE);

        GXTexObj Sheet;
        GXInitTexObj(&Sheet, (BYTE*)GFont + GFont->sheetImage, GFont->sheetWidth, GFont->sheetHeight, GFont->sheetFormat, GX_CLAMP, GX_CLAMP,
                     GX_FALSE);
        GXInitTexObjLOD(&Sheet, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&Sheet, GX_TEXMAP0);
    }

    void Corner(FLOAT X, FLOAT Y, FLOAT S, FLOAT T)
    {
        GXPosition2f32(X, Y);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f32(S, T);
    }

    void Glyph(FLOAT X, FLOAT Y, INT SheetX, INT SheetY)
    {
        const FLOAT Size = (FLOAT)font_size;
        const FLOAT S0 = (FLOAT)SheetX / GFont->sheetWidth, T0 = (FLOAT)SheetY / GFont->sheetHeight;
        const FLOAT S1 = (FLOAT)(SheetX + GFont->cellWidth) / GFont->sheetWidth;
        const FLOAT T1 = (FLOAT)(SheetY + GFont->cellHeight) / GFont->sheetHeight;
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Corner(X, Y, S0, T0);
        Corner(X + Size, Y, S1, T0);
        Corner(X + Size, Y + Size, S1, T1);
        Corner(X, Y + Size, S0, T1);
        GXEnd();
    }
}

void GCNSetDbgScreen(const GXRenderModeObj* Mode, void* FrameBuffer)
{
    if (!Mode || !FrameBuffer || FrameBufferBytes(*Mode) > sizeof(SpareFrameBuffer))
        return;
    GMode = Mode;
    GBuffers[0] = FrameBuffer;
    GBuffers[1] = SpareFrameBuffer;
    GCurrent = 0;
}

bool dbgmonitor::ScreenBegin()
{
    if (!GMode)
        return false;
    const GXRenderModeObj& Mode = *GMode;
    // A thread stopped inside a draw may hold what the stand-in draws
    // with: it is let go of, not waited for.
    GXSetCurrentGXThreadAlone();
    GXDrawDone();
    GXSetDispCopySrc(0, 0, Mode.fbWidth, Mode.efbHeight);
    GXSetDispCopyDst(Mode.fbWidth, Mode.xfbHeight);
    GXSetDispCopyYScale((FLOAT)Mode.xfbHeight / (FLOAT)Mode.efbHeight);
    GXSetCopyClear(GXColor{ 0, 0, 0, 0 }, 0x00FFFFFF);
    GXCopyDisp(Current(), GX_TRUE);
    GFont = (OSFontHeader*)FontBuffer;
    if (!OSInitFont(GFont))
    {
        GMode = nullptr;
        return false;
    }
    const INT RomSize = GFont->cellWidth;
    font_size = (SWORD)(RomSize - RomSize / 3);
    font_space = (SWORD)(ROM_SPACING / 2);
    SetUpText(Mode);
    return true;
}

void dbgmonitor::ScreenPageBegin(bool bOtherBuffer)
{
    if (!GMode)
        return;
    const GXRenderModeObj& Mode = *GMode;
    if (Mode.field_rendering)
        GXSetViewportJitter(0.0f, 0.0f, Mode.fbWidth, Mode.efbHeight, 0.0f, 1.0f, VIGetNextField());
    else
        GXSetViewport(0.0f, 0.0f, Mode.fbWidth, Mode.efbHeight, 0.0f, 1.0f);
    GXSetScissor(0, 0, Mode.fbWidth, Mode.efbHeight);
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
    if (bOtherBuffer)
        Other();
}

void dbgmonitor::ScreenPrint(INT Line, const char* Text)
{
    if (!GMode || !Text)
        return;
    // Each line of the text from the left edge; the pen in 1/16 pixel.
    for (; *Text; Line++)
    {
        INT Pen = 0;
        void* Sheet = nullptr;
        int32_t SheetX = 0, SheetY = 0, Width = 0;
        for (const char* Next; *Text != '\n' && *Text &&
                               (Next = OSGetFontTexture(Text, &Sheet, &SheetX, &SheetY, &Width)) != Text;
             Text = Next)
        {
            Glyph((FLOAT)Pen / (FLOAT)SUBPIXELS, (FLOAT)(Line * font_size), SheetX, SheetY);
            Pen += Width * font_size * SUBPIXELS / GFont->cellWidth + font_space * SUBPIXELS;
        }
        if (*Text != '\n')
            break;
        Text++;
    }
}

void* dbgmonitor::ScreenPageCopy()
{
    if (!GMode)
        return nullptr;
    GXCopyDisp(Current(), GX_TRUE);
    GXDrawDone();
    return Current();
}

void dbgmonitor::ScreenFlip()
{
    if (!GMode)
        return;
    VISetNextFrameBuffer(Current());
    if (GDbgWatch.Shown)
        GDbgWatch.Shown(Current());
    if (myFirstFrame)
    {
        VISetBlack(GX_FALSE);
        myFirstFrame = false;
    }
    VIFlush();
    VIWaitForRetrace();
    Other();
}
