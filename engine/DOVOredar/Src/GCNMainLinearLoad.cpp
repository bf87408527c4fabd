/*=============================================================================
    GCNMainLinearLoad.cpp: the linear-load file manager as the start-up
    hands it to the Core. Apart from the start-up, whose engine headers
    name the archive's entry type their own way.
=============================================================================*/
#include "GCNStartupSteps.h"
#include "LinearLoad.h"

FFileManager* GCNLinearFileManager()
{
    return &FileManagerLinear;
}
