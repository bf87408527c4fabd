// The DSP stand-in's physical addresses.
#include <gtest/gtest.h>

#include <cstdint>

#include "ax/ax.h"
#include "ax/ax_test.h"

// Host memory far apart needs a window each; a program that starts and stops
// its audio again and again (a fuzz run each time) must never run out of them.
TEST(AxAddresses, QuitReleasesTheWindows)
{
    AXTestReset();
    // 128 MiB apart: no two of these share a window (only their values are used).
    auto Far = [](int I) { return (void*)((uintptr_t)(I + 1) << 27); };
    for (int Start = 0; Start < 3; Start++)
    {
        AXInit();
        for (int I = 0; I < 20; I++)
        {
            const uint32_t Physical = OSCachedToPhysical(Far(Start * 20 + I));
            ASSERT_NE(Physical, 0u) << "start " << Start << ", region " << I;
            EXPECT_EQ(OSPhysicalToCached(Physical), Far(Start * 20 + I));
        }
        AXQuit();
        EXPECT_EQ(OSPhysicalToCached(1u << 26), nullptr) << "an address of the last start means nothing now";
    }
}
