// Test program entry shared by every package: the program starts as on the
// console, so every test allocates from the console's memory through FMallocDL,
// and the Core knows the engine's classes as the program's start-up tells it.
#include <gtest/gtest.h>
#include "Core.h"
#include "ConsoleMemory.h"
#include "EngineHooks.h"

int main(int argc, char** argv)
{
    StartTestMemory();
    EngineFillCoreHooks();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
