// The engine world's recording classes, shared with the engine's own tests,
// the screens' recording audio, and the program-wide flag that the program's
// start-up defines.
#include "../Engine/GameEngine/EngineTestSupport.cpp"
#include "GCNInputWorld.h"
#include "ScreenFixture.h"

IMPLEMENT_CLASS(UInputTestEngine)
IMPLEMENT_CLASS(UAxisInput)
IMPLEMENT_CLASS(APC_PlayerController)
IMPLEMENT_CLASS(UScreenAudio)

INT g_lWantedNumberOfActiveViewports = 1;
