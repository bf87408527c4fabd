// Test program entry for the Core package.
#include <gtest/gtest.h>
#include "Core.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
