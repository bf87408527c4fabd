/*=============================================================================
    GCNLoadingCanvas.cpp: text layers on the engine's canvas.
=============================================================================*/
#include "GCNLoadingPrivate.h"
#include "Engine.h"

FTextRenderTarget::FTextRenderTarget()
:   CacheId(MakeCacheID(CID_RenderTexture))
{}

FTextRenderTarget   TextRT;
UObject*            TextFont = nullptr;
UObject*            TextCanvas = nullptr;
FLoadingRenderHooks GLoadingRenderHooks = {};

void DrawString(INT X, INT Y, FLOAT ScaleX, FLOAT ScaleY, const FPlane* Color, const char* Text)
{
    if (!TextFont || !TextCanvas || !Text)
        return;
    if (!GLoadingRenderHooks.CanvasReady || !GLoadingRenderHooks.CanvasReady(TextCanvas, &TextRT))
        return;
    char Shown[128];
    StatsReplaceMarker(Text, Shown, sizeof(Shown));
    // A rank title in Japanese is drawn with the ROM font, in place of the canvas text.
    if (StatsDrawJapaneseRank(Shown))
        Shown[0] = 0;
    if (GLoadingRenderHooks.DrawStringDirect)
        GLoadingRenderHooks.DrawStringDirect(TextCanvas, TextFont, ScaleX, ScaleY, X, Y, Shown,
                                             Color ? *Color : FPlane(1.0f, 1.0f, 1.0f, 1.0f));
}
