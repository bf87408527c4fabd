/*=============================================================================
    SaveGamePrivate.h: what the save-game device's sources share.
=============================================================================*/
#pragma once

#include "Engine.h"

// The failure recorded (with nature 3) for a profile of the wrong size or
// version, and for a save point that does not fit its slot when read.
inline constexpr FFileError BadProfileError = {0, 8};

// The viewport of player number Player (its ViewportIndex), or null.
UViewport* SaveGameViewportOf(UEngine* Engine, INT Player);
