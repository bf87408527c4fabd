// The engine world's recording classes, shared with the engine's own tests,
// and the screens' recording audio.
#include "../Engine/GameEngine/EngineTestSupport.cpp"
#include "GCNInputWorld.h"
#include "ScreenFixture.h"

IMPLEMENT_CLASS(UInputTestEngine)
IMPLEMENT_CLASS(UAxisInput)
namespace GCNInputTest
{
IMPLEMENT_CLASS(APC_PlayerController)
}
IMPLEMENT_CLASS(UScreenAudio)
