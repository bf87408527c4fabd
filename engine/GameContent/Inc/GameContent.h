/*=============================================================================
    GameContent.h: the game content package's umbrella header.

    The game's own native classes (script package GameContent, its name in
    GGameContentPackage): the player controller, the script HUD actors, the
    multiplayer killer-mode classes, movers and doors, the AI's points and
    volumes. The program registers them after the engine's classes, in its
    class order: RegisterNamesGameContent first, then each class, with the
    lookup of a class's natives entered right after it.
=============================================================================*/
#pragma once

#include "Engine.h"

#include "GameContentClasses.h"

// The package's name.
extern const char* GGameContentPackage;

// The names of the script events native code calls (the empty name until
// RegisterNamesGameContent runs).
#define GAMECONTENT_NAME(Name) extern FName GAMECONTENT_##Name;
#include "GameContentNames.inl"
#undef GAMECONTENT_NAME

// Enters the names above as intrinsic names.
void RegisterNamesGameContent();

// The native lookups, one per class with natives: the native of the exact,
// case-sensitive name "int<Class>exec<Name>", or null.
#define DECLARE_GAMECONTENT_NATIVE_LOOKUP(TClass) Native* FindGameContent##TClass##Native(const char* NativeName);
GAMECONTENT_NATIVE_CLASSES(DECLARE_GAMECONTENT_NATIVE_LOOKUP)
#undef DECLARE_GAMECONTENT_NATIVE_LOOKUP

#define COUNT_GAMECONTENT_NATIVE_CLASS(TClass) +1
enum { GAMECONTENT_NativeClassCount = 0 GAMECONTENT_NATIVE_CLASSES(COUNT_GAMECONTENT_NATIVE_CLASS) };
#undef COUNT_GAMECONTENT_NATIVE_CLASS

// The lookups by class name, in the order the start-up enters them.
extern const FEngineNativeLookup GGameContentNativeLookups[GAMECONTENT_NativeClassCount];
