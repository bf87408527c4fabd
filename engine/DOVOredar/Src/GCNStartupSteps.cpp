/*=============================================================================
    GCNStartupSteps.cpp: the start-up steps of the console's render device
    and of the game's content package, which are not built yet, and the
    logo process as the start-up and the engine's map loads call it.

    The render device's stand-ins do the least the console's own screens
    (disc errors, HOME menu, strap warning, movies, loading screen) rely
    on: the game's render mode on the video output, recorded with the first
    frame buffer, and the renderer's post-retrace callback. The others only
    record their call in the platform trace.
=============================================================================*/
#include "GCNStartupSteps.h"
#include "ConsoleStartup.h"
#include "GCNViewport.h"
#include "trcDisc.h"
#include "os/os_system.h"
#include "vi/vi.h"

void GCNRenderPreInitRM()
{
    OSTraceCall("GCNRenderPreInitRM");
    GXRenderModeObj* const Mode = VIGetTvFormat() == VI_EURGB60 ? &GXEurgb60Hz480IntDf : &GXNtsc480IntDf;
    VIConfigure(Mode);
    trcSetRenderObject(Mode, (char*)GCNFirstFrameBuffer());
}

void GCNRenderPreInitGX()
{
    OSTraceCall("GCNRenderPreInitGX");
    VISetPostRetraceCallback(&GCNRetracePadUpdate);
}

void InitGCNRenderPackage()             { OSTraceCall("InitGCNRenderPackage"); }
void RegisterNamesGameContent()         { OSTraceCall("RegisterNamesGameContent"); }

void GCNListEmptyStartupSteps(TArray<FString>& Names)
{
    Names.AddItem(FString("Startup.InitGCNRenderPackage"));
    Names.AddItem(FString("Startup.RegisterNamesGameContent"));
}

void GCN_InitLogoProcess(INT Mode, const char* MapName, UEngine* Engine)
{
    GCNLoadingStart(Mode, MapName);
}

void GCN_StopLogoProcess()
{
    GCNLoadingStop();
}
