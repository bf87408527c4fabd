/*=============================================================================
    GCNStartupSteps.h: the start-up and frame steps of the program, from the
    subsystems that provide them.
=============================================================================*/
#pragma once

#include "GCNMain.h"
#include "GCNDebug.h"
#include "GCNLoading.h"
#include "GCNMovie.h"
#include "GCNDrv.h"
#include "HostChannel.h"
#include "trcConsole.h"
#include "GCNRender.h"
#include "GameContent.h"

/*-----------------------------------------------------------------------------
    Linear loading ("ll" replays, "sl" records).
-----------------------------------------------------------------------------*/

// Sets the phase manager up for the command line over the linear-load file
// manager and makes it GLinearLoadSwitcher.
void LinearLoadingInit(const char* CmdLine);
// The linear-load file manager, which the Core gets with "ll" or "sl".
FFileManager* GCNLinearFileManager();

/*-----------------------------------------------------------------------------
    The render device's side of the start-up and of the loading screen.
-----------------------------------------------------------------------------*/

// The render device's question about the loading screen (a level loading).
// The texture-region callbacks are set where the GPU comes up.
void GCNFillRenderHooks();

/*-----------------------------------------------------------------------------
    The logo process: the loading screen played while a map loads.
-----------------------------------------------------------------------------*/

// Starts the loading sequence for the map about to load (Mode 0 map change,
// 1 mission restart, 2 checkpoint reload); nothing while one runs.
void GCN_InitLogoProcess(INT Mode, const char* MapName, UEngine* Engine);
// Returns when the sequence has played to its end and is taken down;
// nothing when none runs.
void GCN_StopLogoProcess();
