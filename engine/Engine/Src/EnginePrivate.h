/*=============================================================================
    EnginePrivate.h: shared by the engine package's sources only.
=============================================================================*/
#pragma once

#include "Engine.h"
