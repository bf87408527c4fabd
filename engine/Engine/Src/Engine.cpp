/*=============================================================================
    Engine.cpp: the engine package's own objects.
=============================================================================*/
#include "Core.h"

// The package's name, as its classes and natives are registered under it.
const char* GEnginePackageName = "Engine";
