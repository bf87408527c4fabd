/*=============================================================================
    SaveGamePrivate.h: what the save-game device's sources share.
=============================================================================*/
#pragma once

#include "UnEngine.h"

// The viewport of player number Player (its ViewportIndex), or null.
UViewport* SaveGameViewportOf(UEngine* Engine, INT Player);
