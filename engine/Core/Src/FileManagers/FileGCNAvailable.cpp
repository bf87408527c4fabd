/*=============================================================================
    FileGCNAvailable.cpp: whether the host answered at start. Alone in its
    file so that a program whose start-up defines it keeps its own.
=============================================================================*/
#include "CorePrivate.h"
#include "FileManagerHost.h"

INT FFileGCN::FIOAvailable = 0;
