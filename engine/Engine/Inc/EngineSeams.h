/*=============================================================================
    EngineSeams.h: what the engine object and the viewports need from other
    parts of the engine and from the platform, reached through two seams that
    those parts fill at start-up.

    GEngineHooks: what the console packages answer: the loading screen,
    the platform's split-screen set-up and the remotes' acceleration
    filters. An unset hook does nothing. What the engine asks of its own
    subsystems that are not built yet goes to their rooms (PawnServices.h,
    CollisionServices.h, MeshServices.h, RenderServices.h, ...).

    GLevelSeam: the one question left of the engine's old seam to the
    level classes (which classes are actors and games), answered once the
    level installs it; everything else calls the level directly.
=============================================================================*/
#pragma once

#include "Core.h"
#include "PlaySteps.h"

class UEngine;
class UNetDriver;
class UClient;
class ULevel;
class UCanvas;
class UViewport;
class AActor;
class ALevelInfo;
class APlayerController;
class FURL;
class UPlayer;
class UPendingLevel;
typedef TMap<FString, FString> FTravelInfoMap;
namespace Streaming { class Linker; }

struct FEngineHooks
{
    // The loading screen: mode 0 a named map, 1 the index map, 2 a checkpoint.
    void (*InitLogoProcess)(INT Mode, const TCHAR* MapName, UEngine* Engine);
    void (*StopLogoProcess)();
    // The platform's split screen: the wanted number of active viewports,
    // matched to player controllers.
    void (*ActiveViewports)(UClient*, ULevel*, const FURL&);
    // The platform's acceleration filter chains of the remotes (script natives
    // of the player controller): a filter on a chain, and every chain emptied.
    void (*AddAccFilter)(INT Kind, FLOAT A, FLOAT B, UBOOL bNunchuk);
    void (*StopAllAccFilters)();
};
extern FEngineHooks GEngineHooks;

// The one question the game engine's SET guard still asks of the level
// classes: which classes are actors and games. The level's answers are
// installed by EngineInstallLevelSeam.
class FLevelSeam
{
public:
    virtual ~FLevelSeam() {}
    virtual UClass* ActorClass() { return nullptr; }
    virtual UClass* GameInfoClass() { return nullptr; }
};
extern FLevelSeam* GLevelSeam;
