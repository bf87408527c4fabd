// Test program entry shared by every package: the program starts as on the
// console, so every test allocates from the console's memory through FMallocDL.
#include <gtest/gtest.h>
#include "Core.h"
#include "ConsoleMemory.h"

int main(int argc, char** argv)
{
    StartTestMemory();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
