/*=============================================================================
    GCNStartupSteps.h: the start-up and frame steps of subsystems that are
    not built yet (see GCNStartupSteps.cpp). Their names are the ones the
    real routines will have, so callers do not change when they land.
=============================================================================*/
#pragma once

#include "GCNMain.h"

void trcInitializeHomeButtonMenu();
void GCNRenderPreInitRM();
void GCNRenderPreInitGX();
void InitNandDrv();
INT  FIOInit();
void FIOKillTarget();
void GCNInitDbgMonitor();
typedef void (*FDbgMonitorAction)();
void GCNSetDbgMonitorAction(FDbgMonitorAction Action);
void LinearLoadingInit(const char* CmdLine);
void trcCopyHBMSoundFileToNAND();
void trcDrawStrapWarning();
void GCNPlayMovie(const char* Movie);
void InitGCNRenderPackage();
void RegisterNamesGameContent();
void GCN_InitLogoProcess(INT Mode, const char* MapName, UEngine* Engine);
void GCN_StopLogoProcess();
void trcHomeButtonMenu();
INT  GCNDbgCheckStackOverflow();
// 1 with a line typed on the host console (at most 255 characters).
INT  TTYGets(char* Line);

// The last movie GCNPlayMovie was asked for.
extern const char* GLastMovie;
