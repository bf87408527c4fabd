/*=============================================================================
    GameEngine.h: the engine object and the frame driver's public headers:
    travel URLs, the seams to other parts, the engine base and its
    replaceable parts, players, interactions, input, the viewport manager,
    viewports and the game engine.
=============================================================================*/
#pragma once

#include "Core.h"

#include "Url.h"
#include "EngineSeams.h"
#include "EngineSubsystems.h"
#include "RenderDevice.h"
#include "UnEngine.h"
#include "Client.h"
#include "Player.h"
#include "Interaction.h"
#include "Input.h"
#include "Viewport.h"
#include "GameDraw.h"
#include "UnGame.h"
#include "Commandlets.h"

// Asks every class of the engine object and the frame driver for its class
// object; the engine package's registration list calls it once at start-up.
void RegisterGameEngineClasses();
