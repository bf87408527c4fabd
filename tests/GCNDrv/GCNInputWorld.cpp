// The engine world's recording classes, shared with the engine's own tests,
// and the program-wide flags that the program's start-up defines.
#include "../Engine/GameEngine/EngineTestSupport.cpp"
#include "GCNInputWorld.h"

IMPLEMENT_CLASS(UInputTestEngine)
IMPLEMENT_CLASS(UAxisInput)
IMPLEMENT_CLASS(APC_PlayerController)

INT g_lWantedNumberOfActiveViewports = 1;
INT GIsWideScreen = 0;
