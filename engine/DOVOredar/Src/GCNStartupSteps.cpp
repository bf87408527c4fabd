/*=============================================================================
    GCNStartupSteps.cpp: the render device's question about the loading
    screen as the start-up fills it, and the logo process as the start-up
    and the engine's map loads call it.
=============================================================================*/
#include "GCNStartupSteps.h"
#include "ConsoleStartup.h"
#include "os/os_system.h"

static UBOOL IsLoadingLevel()
{
    return gbLoading.load();
}

void GCNFillRenderHooks()
{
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
