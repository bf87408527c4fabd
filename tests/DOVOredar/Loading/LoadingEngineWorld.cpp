// The engine tests' small world (a recording engine, client and viewports),
// and the loading screen's classes of the engine and the game, for the
// loading screen's tests of its view of the engine.
#include "../../Engine/GameEngine/EngineTestSupport.cpp"
#include "LoadingEngineWorld.h"

namespace LoadingTest
{
IMPLEMENT_CLASS(USound)
IMPLEMENT_CLASS(UCanvas)
IMPLEMENT_CLASS(ULoadingAudio)
IMPLEMENT_CLASS(UStatsController)
}
IMPLEMENT_CLASS(UVGame)
