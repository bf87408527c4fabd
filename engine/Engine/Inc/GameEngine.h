/*=============================================================================
    GameEngine.h: the engine object and the frame driver's public headers:
    travel URLs, the engine base and its replaceable parts, the viewport
    manager.
=============================================================================*/
#pragma once

#include "Core.h"

#include "Url.h"
#include "EngineSubsystems.h"
#include "Client.h"
#include "UnEngine.h"

// Asks every class of the engine object and the frame driver for its class
// object; the engine package's registration list calls it once at start-up.
void RegisterGameEngineClasses();
