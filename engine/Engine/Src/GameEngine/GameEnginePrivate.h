/*=============================================================================
    GameEnginePrivate.h: shared by the sources of the engine object and the
    frame driver.
=============================================================================*/
#pragma once

#include "EnginePrivate.h"

// The hand-declared config properties (DeclareNativeProperty, DeclareNativeBool)
// come from NativeFields.h, through the engine's umbrella.
