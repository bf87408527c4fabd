/*=============================================================================
    TuffaIntegration.h: the game's user-interface package's umbrella header.

    The engine's user-interface subsystem, UTuffaUISubsystem, hosts the UI
    engine: the host engine EngineOmbrix builds every UI engine singleton
    with the game's host classes (files, keys, factories), picks the menu
    set of each map, keeps one page stack per split-screen viewport and
    pauses the game. Everything runs on the game thread.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

// Host classes of the UI engine: files, keys, factories, pages.
#include "TuffaHost.h"
// Handlers made by the class names of the UI ini.
#include "TuffaHandler.h"
#include "TuffaEventHandlers.h"
#include "TuffaMultiplayer.h"
// What the menu sets use: ini loader, message boxes, profiles, HUD objects.
#include "TuffaMenus.h"
// The HUD of each viewport and the tutorial overlay.
#include "HudImplementation.h"
// The campaign: levels, acts, chapter buttons, new games and level names.
#include "TuffaCampaign.h"
#include "HudTutorial.h"
// The host engine and the engine's user-interface subsystem.
#include "EngineOmbrix.h"
#include "TuffaUISubsystem.h"
// The watcher of the texts the menus and the HUD drew.
#include "TextWatch.h"
