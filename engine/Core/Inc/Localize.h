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

#include <initializer_list>

#include "CoreTypes.h"
#include "Containers.h"

const char* Localize(const char* Section, const char* Key, const char* Package, const char* LangExt = nullptr, UBOOL Optional = 0);

// The same lookup into the caller's buffer of Size characters, for long texts; no key mode.
void LocalizeBig(const char* Section, const char* Key, const char* Package, const char* LangExt, UBOOL Optional, char* Result, INT Size);

const char* LocalizeError(const char* Key, const char* Package, const char* LangExt = nullptr);
const char* LocalizeProgress(const char* Key, const char* Package, const char* LangExt = nullptr);
const char* LocalizeQuery(const char* Key, const char* Package, const char* LangExt = nullptr);
const char* LocalizeGeneral(const char* Key, const char* Package, const char* LangExt = nullptr);

// A text from a localisation file is never used as a format: a "%s" or "%i"
// it holds would read arguments that are not there. LocalizeFill puts Values
// in its markers instead, in order: each printf-style conversion ("%s",
// "%i", "%d", "%3.1f", ...) takes the next value as it stands (callers
// format numbers themselves), "%%" is a percent sign, and any other "%" is
// kept as written. Values left over, when the text has fewer markers than
// values (it lost them, or it is a bare key), follow it after ": ",
// separated by ", ", so the message still names what it is about.
FString LocalizeFill(const char* Text, std::initializer_list<FString> Values);
// The errors' and the progress texts, filled; a key without a text (its
// localisation file missing) stands for its text.
FString LocalizeErrorFill(const char* Key, const char* Package, std::initializer_list<FString> Values);
FString LocalizeProgressFill(const char* Key, const char* Package, std::initializer_list<FString> Values);
FString LocalizeQueryFill(const char* Key, const char* Package, std::initializer_list<FString> Values);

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
