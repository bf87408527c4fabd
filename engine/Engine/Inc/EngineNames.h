/*=============================================================================
    EngineNames.h: the engine's intrinsic names, ENGINE_<name>, by which
    native code finds script events; registered by UEngine::Init.
=============================================================================*/
#pragma once

#include "Core.h"

#define ENGINE_NAME(Name) extern FName ENGINE_##Name;
#include "EngineNames.inl"
#undef ENGINE_NAME
// Enters the intrinsic names into the name table (the engine's Init does it first).
void RegisterEngineNames();
