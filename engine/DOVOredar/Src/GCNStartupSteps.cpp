/*=============================================================================
    GCNStartupSteps.cpp: the start-up and frame steps whose subsystems are
    not built yet. Each records its call in the platform trace and does the
    least its callers rely on: no crash monitor, no host channel (so no host
    console line), no HOME menu, no movies, no loading screen. The remote
    library's set-up and remote reading are the console driver's own
    (InitWPADLibrary, InitWPAD).
=============================================================================*/
#include "GCNStartupSteps.h"
#include "os/os_system.h"

INT g_lWantedNumberOfActiveViewports = 1;
INT g_bNewFrame = 0;

void GCNRenderPreInitRM()               { OSTraceCall("GCNRenderPreInitRM"); }
void GCNRenderPreInitGX()               { OSTraceCall("GCNRenderPreInitGX"); }
void GCNPlayMovie(const char* Movie)    { OSTraceCall("GCNPlayMovie"); GLastMovie = Movie; }
void InitGCNRenderPackage()             { OSTraceCall("InitGCNRenderPackage"); }
void RegisterNamesGameContent()         { OSTraceCall("RegisterNamesGameContent"); }
void GCN_InitLogoProcess(INT, const char*, UEngine*) { OSTraceCall("GCN_InitLogoProcess"); }
void GCN_StopLogoProcess()              { OSTraceCall("GCN_StopLogoProcess"); }

const char* GLastMovie = "";
