/*=============================================================================
    LinearLoadStatics.cpp: the program's archive, linear-load and phase
    managers. The start-up installs FileManagerLinear as the file manager
    when linear loading or recording is on.
=============================================================================*/
#include "DOVOredar.h"
#include "GCNMain.h"
#include "LinearLoad.h"

// The game's archive on the disc; the linear reader names the same file.
static const TCHAR* const ModFileName = "gcngame.qmd";

FFileManagerArc          FileManager(&FileManagerBase, ModFileName);
FFileManagerLinearRobust FileManagerLinear(&FileManager, ModFileName);
FLinearLoadManager       LinearManager;
