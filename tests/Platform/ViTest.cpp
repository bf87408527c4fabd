// Retraces of the video stand-in and the callbacks they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vi/vi.h"
#include "vi/vi_test.h"
#include "os/os.h"
#include "os/os_test.h"

namespace
{
std::vector<std::string> GCalls;
std::vector<uint32_t>    GCounts;

void Pre(uint32_t Count)  { GCalls.push_back("pre");  GCounts.push_back(Count); }
void Post(uint32_t Count) { GCalls.push_back("post"); GCounts.push_back(Count); }
} // namespace

TEST(Vi, EachRetraceRunsPreThenPostOnceWithItsCount)
{
    VITestSetRetracePeriod(0);
    GCalls.clear();
    GCounts.clear();
    VISetPreRetraceCallback(&Pre);
    EXPECT_EQ(VISetPostRetraceCallback(&Post), nullptr);
    const uint32_t First = VIGetRetraceCount() + 1;
    VIWaitForRetrace();
    VIWaitForRetrace();
    EXPECT_EQ(GCalls, (std::vector<std::string>{ "pre", "post", "pre", "post" }));
    EXPECT_EQ(GCounts, (std::vector<uint32_t>{ First, First, First + 1, First + 1 }));
    EXPECT_EQ(VIGetRetraceCount(), First + 1);

    // Removed callbacks run no more; the swap hands the old one back.
    EXPECT_EQ(VISetPreRetraceCallback(nullptr), &Pre);
    EXPECT_EQ(VISetPostRetraceCallback(nullptr), &Post);
    VIWaitForRetrace();
    EXPECT_EQ(GCalls.size(), 4u);
    VITestTakeRetraces();
    VITestSetRetracePeriod(16683);
}

// On the virtual clock a retrace is one field of the configured mode later.
TEST(Vi, RetracesOfAPalModeComeAtFiftyHertzOnTheVirtualClock)
{
    VITestSetRetracePeriod(0);
    OSTestSetVirtualClock(1, 0);
    GXRenderModeObj Pal = GXNtsc480IntDf;
    Pal.viTVmode = VI_PAL * 4;
    for (const auto& Case : { std::pair<const GXRenderModeObj*, int64_t>{ &GXNtsc480IntDf, 16683 },
                              std::pair<const GXRenderModeObj*, int64_t>{ &Pal, 20000 } })
    {
        VIConfigure(Case.first);
        VIFlush();
        VIWaitForRetrace();             // the mode shows from here
        const OSTime Before = OSGetTime();
        VIWaitForRetrace();
        EXPECT_EQ(OSGetTime() - Before, OSMicrosecondsToTicks(Case.second));
        EXPECT_EQ(VITestTakeRetraces().back().Mode, Case.first);
    }
    VIConfigure(&GXNtsc480IntDf);
    VIFlush();
    OSTestSetVirtualClock(0, 0);
    VITestSetRetracePeriod(16683);
}
