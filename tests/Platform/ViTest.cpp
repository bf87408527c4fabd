// Retraces of the video stand-in and the callbacks they run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vi/vi.h"
#include "vi/vi_test.h"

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
