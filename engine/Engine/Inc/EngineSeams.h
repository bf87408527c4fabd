/*=============================================================================
    EngineSeams.h: what the game engine asks of the console packages.

    GEngineHooks: what the console packages answer: the loading screen
    and the please-wait notice before a travel, the platform's split-screen
    set-up, the remotes' acceleration filters and the render device's part
    in display lists; the one question the console driver's screens ask
    of the program above it (the game's frame layout given back); and the
    two the save-game device asks of the game above it (whether a profile's
    progress and a save's place hold values the game can take). An unset
    hook does nothing. What the engine asks of its own subsystems goes to
    their rooms' own classes and functions.
=============================================================================*/
#pragma once

#include "Core.h"

class UEngine;
class UClient;
class ULevel;
class FURL;

struct FEngineHooks
{
    // The loading screen: mode 0 a named map, 1 the index map, 2 a checkpoint.
    void (*InitLogoProcess)(INT Mode, const TCHAR* MapName, UEngine* Engine);
    void (*StopLogoProcess)();
    // The engine's first viewport and its canvas are made: a loading screen
    // that began before the engine had them (the program's start-up) takes
    // its text layers' font from that canvas now.
    void (*FirstViewportMade)();
    // The platform's split screen: the wanted number of active viewports,
    // matched to player controllers.
    void (*ActiveViewports)(UClient*, ULevel*, const FURL&);
    // The platform's acceleration filter chains of the remotes (script natives
    // of the player controller): a filter on a chain, and every chain emptied.
    void (*AddAccFilter)(INT Kind, FLOAT A, FLOAT B, UBOOL bNunchuk);
    void (*StopAllAccFilters)();
    // The program's loading screen: the game's frame layout given back after
    // a console screen (the driver's) that changed it.
    void (*RestoreNormalEFB)();
    // Nonzero while a level loads (the loading screen's thread owns the GPU);
    // unset counts as not loading.
    UBOOL (*IsLoading)();
    // The render device's part in display lists: the alternate recording
    // buffer around the entry level's build, and freeing every material's
    // lists on a map change (a static mesh's section lists live as long as
    // its sections).
    void (*UseAltAddressForDisplayList)();
    void (*UseStdAddressForDisplayList)();
    void (*DestroyDisplayLists)();
    // A geometry list's colour channels replayed under another code, and back
    // (one saved value: calls do not nest).
    void (*ForceNumChans)(void* DisplayList, INT NumChans);
    void (*RestoreNumChans)(void* DisplayList);
    // The please-wait notice drawn at once with the GPU, before a client
    // travel's browse (the loading screen owns the GPU from then on).
    void (*DisplaySavingBeforeBrowse)();
    // The game's rules for what a profile keeps of its progress: why the
    // user settings text, or the place a save slot returns to, holds a value
    // the game's records cannot (empty when it holds none). Unset, the
    // device checks only the profile's own layout.
    FString (*ProgressDamage)(const FString& Settings);
    FString (*SavedPlaceDamage)(const FURL& Place);
};
extern FEngineHooks GEngineHooks;
