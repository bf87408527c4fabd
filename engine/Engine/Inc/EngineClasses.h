/*=============================================================================
    EngineClasses.h: one group of the engine package's public headers.
=============================================================================*/
#pragma once

#include "Core.h"
