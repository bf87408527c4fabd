/*=============================================================================
    SndProject.h: the sound project: what the rest of the engine asks of it.
=============================================================================*/
#pragma once

#include <cstdint>

struct _tdstBlockResourceMem;

// The loaded resource with that editor id, or null.
_tdstBlockResourceMem* SND_fn_pstGetResFromEdIdSnd(uint32_t EditorId);
// Reloads the active project's language-dependent data.
void SND_fn_vReloadData();
// Writes the platform digit of data-file extensions ('7').
bool SND_fn_bGetPlatformChar(char* Out);
