/*=============================================================================
    GCNLoadingCanvas.cpp: text layers on the engine's canvas.
=============================================================================*/
#include "GCNLoadingPrivate.h"
#include "Engine.h"
#include "GCNRender.h"

FTextRenderTarget::FTextRenderTarget()
:   CacheId(MakeCacheID(CID_RenderTexture))
{}

FTextRenderTarget     TextRT;
std::atomic<UObject*> TextFont{nullptr};
std::atomic<UObject*> TextCanvas{nullptr};
// The text canvas draws through a batcher of its own on the text target,
// made on first use; nothing while the render interface is down.
static UCanvas* ReadyCanvas(UObject* Published)
{
    UCanvas* const Canvas = Cast<UCanvas>(Published);
    if (!Canvas || !GCNRenderInterface)
        return nullptr;
    if (!Canvas->pCanvasUtil)
        Canvas->pCanvasUtil = new FCanvasUtil(&TextRT, GCNRenderInterface);
    Canvas->pCanvasUtil->RI = GCNRenderInterface;
    return Canvas;
}

void DrawString(INT X, INT Y, FLOAT ScaleX, FLOAT ScaleY, const FPlane* Color, const char* Text)
{
    // Acquire: what the game thread made before it published them (the
    // canvas, its sizes, the final blend) is seen with them.
    UObject* const Font = TextFont.load(std::memory_order_acquire);
    UObject* const Published = TextCanvas.load(std::memory_order_acquire);
    if (!Font || !Published || !Text)
        return;
    UCanvas* const Canvas = ReadyCanvas(Published);
    if (!Canvas)
        return;
    // The text is laid out in the loading screen's 360 lines, in front of everything.
    const FLOAT SavedHeight = GCNRenderInterface->ViewPHeight;
    GCNRenderInterface->ViewPHeight = (FLOAT)FTextRenderTarget::Height;
    GCNRenderInterface->ZClippingNear = 0.0f;
    GCNRenderInterface->ZClippingFar = 255.0f;
    char Shown[128];
    StatsReplaceMarker(Text, Shown, sizeof(Shown));
    // A rank title in Japanese is drawn with the ROM font, in place of the canvas text.
    if (StatsDrawJapaneseRank(Shown))
        Shown[0] = 0;
    Canvas->DrawStringDirect(Cast<UFont>(Font), ScaleX, ScaleY, X, Y, Shown,
                             Color ? *Color : FPlane(1.0f, 1.0f, 1.0f, 1.0f));
    Canvas->pCanvasUtil->FlushNoPush();
    if (SavedHeight > 0.0f)
        GCNRenderInterface->ViewPHeight = SavedHeight;
}
