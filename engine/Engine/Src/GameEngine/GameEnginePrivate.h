/*=============================================================================
    GameEnginePrivate.h: shared by the sources of the engine object and the
    frame driver.
=============================================================================*/
#pragma once

#include "Url.h"

// The hand-declared config properties (DeclareNativeProperty, DeclareNativeBool)
// come from NativeFields.h, through the engine's umbrella.

// The name the map-named subsystems (the sound banks, streaming, the menu
// set) know a level's map by. A demo's URL names the demo file; its level is
// the recorded map's, loaded from that map's package.
FString MapNameOfLevel(const FURL& URL, UBOOL bDemo, const UObject* LevelPackage);
