/*=============================================================================
    Localize.h: localised texts by package, section and key.

    A localisation file is an ini file named "<Package>.<language>", read
    through GConfig and never written back. "int" is the default language and
    the fallback of every other one; a running mod's own files come first.

    By default the UI engine resolves texts itself (key mode): Localize then
    reads no file and answers "PACKAGE.SECTION.KEY" in capitals, so format
    texts lose their arguments. The system ini turns this off with
    UseTuffaLocalize=False in [Core.System]; that key is read once, at the
    first lookup after start-up.

    Rules for callers:
    - Localize answers a slot of the rotating static string pool: at most
      1023 characters, valid until the pool wraps; copy what you keep.
    - Before start-up (or without GConfig) the key itself is the answer.
    - A package name that is not a plain base name (see appIsConfigBaseName)
      reads no file and finds nothing.
=============================================================================*/
#pragma once

#include "CoreTypes.h"

const char* Localize(const char* Section, const char* Key, const char* Package, const char* LangExt = nullptr, UBOOL Optional = 0);

// The same lookup into the caller's buffer of Size characters, for long texts; no key mode.
void LocalizeBig(const char* Section, const char* Key, const char* Package, const char* LangExt, UBOOL Optional, char* Result, INT Size);

const char* LocalizeError(const char* Key, const char* Package, const char* LangExt = nullptr);
const char* LocalizeProgress(const char* Key, const char* Package, const char* LangExt = nullptr);
const char* LocalizeQuery(const char* Key, const char* Package, const char* LangExt = nullptr);
const char* LocalizeGeneral(const char* Key, const char* Package, const char* LangExt = nullptr);

// Key mode (the UI engine localises); bTuffaLocalizeRead is set once the system ini
// has been consulted, and clearing it makes the next lookup read the ini again.
extern UBOOL bUseTuffaLocalize;
extern UBOOL bTuffaLocalizeRead;

// The current language comes from the object system, which sits above this file; it
// installs its query here at start-up. While unset, the current language is "int".
extern const char* (*GLocalizeLanguage)();

// The running mod's folder ("" when no mod runs); start-up sets it. Its
// "system" folder holds the mod's own localisation files, tried first.
extern TCHAR GModPath[1024];
