/*=============================================================================
    CorePrivate.h: shared by Core's own .cpp files only.
=============================================================================*/
#pragma once

#include "Core.h"

// An object's table slot or linker row when it has none (both are unsigned).
static const DWORD NoIndex = (DWORD)INDEX_NONE;
