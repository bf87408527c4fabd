// The engine tests' small world (a recording engine, client and viewports),
// for the loading screen's tests of its view of the engine.
#include "../../Engine/GameEngine/EngineTestSupport.cpp"
