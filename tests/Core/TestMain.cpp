// Test program entry for the Core package: the host-heap allocator serves
// every test, as the platform's allocator would after start-up.
#include <gtest/gtest.h>
#include "Core.h"

int main(int argc, char** argv)
{
    // Never destroyed: static destructors of other objects may still free.
    FMallocAnsi* Malloc = new FMallocAnsi;
    GMalloc = Malloc;
    Malloc->Init();

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
