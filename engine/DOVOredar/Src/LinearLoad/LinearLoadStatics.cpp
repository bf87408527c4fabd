/*=============================================================================
    LinearLoadStatics.cpp: the program's archive, linear-load and phase
    managers. The start-up installs FileManagerLinear as the file manager
    when linear loading or recording is on.
=============================================================================*/
#include "DOVOredar.h"
#include "GCNMain.h"
#include "LinearLoad.h"

FFileManagerArc          FileManager(&FileManagerBase, "gcngame.qmd");
FFileManagerLinearRobust FileManagerLinear(&FileManager, "gcngame.qmd");
FLinearLoadManager       LinearManager;
