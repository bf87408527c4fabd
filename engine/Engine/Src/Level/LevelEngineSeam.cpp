/*=============================================================================
    LevelEngineSeam.cpp: the level's answer to the console's SET guard of
    the game engine (GLevelSeam): the classes of actors and games.
=============================================================================*/
#include "EnginePrivate.h"
#include "EngineHooks.h"

namespace
{
    class FLevelEngineSeam : public FLevelSeam
    {
    public:
        UClass* ActorClass() override { return AActor::StaticClass(); }
        UClass* GameInfoClass() override { return AGameInfo::StaticClass(); }
    };

    FLevelEngineSeam LevelEngineSeam;
}

void EngineInstallLevelSeam()
{
    GLevelSeam = &LevelEngineSeam;
}
