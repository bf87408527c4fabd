/*=============================================================================
    SaveGamePrivate.h: what the save-game device's sources share.
=============================================================================*/
#pragma once

#include "UnEngine.h"

// The viewport of player number Player (its ViewportIndex), or null.
UViewport* SaveGameViewportOf(UEngine* Engine, INT Player);

// At most the bytes that parsing Text as user settings takes of memory.
size_t SettingsParseBytes(const TCHAR* Text);
// Whether the memory of the parsed user settings has room for Text's parse
// now; a refusal is told with IniName.
UBOOL SettingsFitTheirBlock(const FString& Text, const FString& IniName);
// The memory the parsed user settings live in, which the profile's must fit.
inline constexpr size_t SettingsBlockBytes = GMemBlockInfo[MEMBLOCK_UserProfileMem].Size;
