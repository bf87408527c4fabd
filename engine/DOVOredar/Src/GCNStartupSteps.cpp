/*=============================================================================
    GCNStartupSteps.cpp: the render device's hooks as the start-up fills
    them, and the logo process as the start-up and the engine's map loads
    call it.
=============================================================================*/
#include "GCNStartupSteps.h"
#include "ConsoleStartup.h"
#include "os/os_system.h"

// Back to the game's video after a loading screen: an opaque black 640 x 480
// view, depth 1, the render interface's own state kept.
static void ClearRenderInterface()
{
    if (!GCNRenderInterface)
        return;
    GCNRenderInterface->PushState();
    GCNRenderInterface->SetViewport(0, 0, 640, 480);
    GCNRenderInterface->Clear(1, FColor(0, 0, 0, 255), 1, 1.f, 1, 0);
    GCNRenderInterface->PopState();
}

// The loading screen's text canvas draws through a batcher of its own on the
// text target, made on first use; nothing while the render interface is down.
static UBOOL CanvasReady(UObject* Object, FTextRenderTarget* Target)
{
    UCanvas* const Canvas = Cast<UCanvas>(Object);
    if (!Canvas || !GCNRenderInterface)
        return 0;
    if (!Canvas->pCanvasUtil)
        Canvas->pCanvasUtil = new FCanvasUtil(Target, GCNRenderInterface);
    Canvas->pCanvasUtil->RI = GCNRenderInterface;
    return 1;
}

// One string drawn and sent at once, in the text target's 360-line view.
static void DrawStringDirect(UObject* Object, UObject* Font, FLOAT ScaleX, FLOAT ScaleY, INT X, INT Y,
                             const char* Text, const FPlane& Color)
{
    UCanvas* const Canvas = Cast<UCanvas>(Object);
    if (!Canvas || !Canvas->pCanvasUtil || !GCNRenderInterface)
        return;
    GCNRenderInterface->PushState();
    GCNRenderInterface->SetViewport(0, 0, FTextRenderTarget::Width, FTextRenderTarget::Height);
    Canvas->DrawStringDirect(Cast<UFont>(Font), ScaleX, ScaleY, X, Y, Text, Color);
    Canvas->pCanvasUtil->Flush();
    GCNRenderInterface->PopState();
}

static UBOOL IsLoadingLevel()
{
    return gbLoading.load();
}

void GCNFillRenderHooks()
{
    GLoadingRenderHooks.RemoveGXBuffers = &GCNRemoveGXBuffers;
    GLoadingRenderHooks.RestoreGXBuffers = &GCNRestoreGXBuffers;
    GLoadingRenderHooks.ClearRenderInterface = &ClearRenderInterface;
    GLoadingRenderHooks.CanvasReady = &CanvasReady;
    GLoadingRenderHooks.DrawStringDirect = &DrawStringDirect;
    GEngineHooks.IsLoading = &IsLoadingLevel;
}

void GCN_InitLogoProcess(INT Mode, const char* MapName, UEngine* Engine)
{
    GCNLoadingStart(Mode, MapName);
}

void GCN_StopLogoProcess()
{
    GCNLoadingStop();
}
