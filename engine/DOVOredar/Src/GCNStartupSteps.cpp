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

INT FFileGCN::FIOAvailable = 0;
INT g_lWantedNumberOfActiveViewports = 1;
INT g_bNewFrame = 0;

void trcInitializeHomeButtonMenu()      { OSTraceCall("trcInitializeHomeButtonMenu"); }
void GCNRenderPreInitRM()               { OSTraceCall("GCNRenderPreInitRM"); }
void GCNRenderPreInitGX()               { OSTraceCall("GCNRenderPreInitGX"); }
void InitNandDrv()                      { OSTraceCall("InitNandDrv"); }
INT  FIOInit()                          { OSTraceCall("FIOInit"); return 0; }
void FIOKillTarget()                    { OSTraceCall("FIOKillTarget"); }
void GCNInitDbgMonitor()                { OSTraceCall("GCNInitDbgMonitor"); }
void GCNSetDbgMonitorAction(FDbgMonitorAction) { OSTraceCall("GCNSetDbgMonitorAction"); }
void LinearLoadingInit(const char*)     { OSTraceCall("LinearLoadingInit"); }
void trcCopyHBMSoundFileToNAND()        { OSTraceCall("trcCopyHBMSoundFileToNAND"); }
void trcDrawStrapWarning()              { OSTraceCall("trcDrawStrapWarning"); }
void GCNPlayMovie(const char* Movie)    { OSTraceCall("GCNPlayMovie"); GLastMovie = Movie; }
void InitGCNRenderPackage()             { OSTraceCall("InitGCNRenderPackage"); }
void RegisterNamesGameContent()         { OSTraceCall("RegisterNamesGameContent"); }
void GCN_InitLogoProcess(INT, const char*, UEngine*) { OSTraceCall("GCN_InitLogoProcess"); }
void GCN_StopLogoProcess()              { OSTraceCall("GCN_StopLogoProcess"); }
void trcHomeButtonMenu()                { OSTraceCall("trcHomeButtonMenu"); }
INT  GCNDbgCheckStackOverflow()         { return 0; }
INT  TTYGets(char* Line)                { return 0; }

const char* GLastMovie = "";
