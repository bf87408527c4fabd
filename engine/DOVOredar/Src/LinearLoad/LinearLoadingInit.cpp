/*=============================================================================
    LinearLoadingInit.cpp: the start-up's entry into linear loading. Alone
    in its file so that the start-up's stand-in keeps its place until it
    goes.
=============================================================================*/
#include "DOVOredar.h"
#include "LinearLoad.h"

void LinearLoadingInit(const char* CmdLine)
{
    LinearManager.Setup(&FileManagerLinear, CmdLine);
}
