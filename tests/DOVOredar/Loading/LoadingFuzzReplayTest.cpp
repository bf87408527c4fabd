// Replays the loading-screen readers' fuzz seeds and the inputs that once broke them.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../../fuzz/LoadingScriptFuzzEntry.h"
#include "gx/gx_test.h"

namespace
{
    std::filesystem::path FuzzFolder(const char* Sub)
    {
        return std::filesystem::path(ASHGROVE_SOURCE_DIR) / "fuzz/LoadingScript" / Sub;
    }

    void Replay(const char* Sub)
    {
        const std::filesystem::path Folder = FuzzFolder(Sub);
        // A missing folder ends the replay here with a failure that names it, before
        // directory_iterator could throw.
        ASSERT_TRUE(std::filesystem::is_directory(Folder)) << Folder;
        INT Count = 0;
        for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        {
            if (!Entry.is_regular_file())
                continue;
            std::ifstream In(Entry.path(), std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            const std::vector<uint8_t> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
            LoadingScriptFuzzOne(Bytes.data(), Bytes.size());
            EXPECT_TRUE(GXTestTakeDraws().empty()) << Entry.path() << ": an input keeps no draws once it has run";
            // Only inputs whose first byte is even are checked: 4 is, 5 is not. The marker sits at
            // index numFrames, one past the last entry, so the table must hold numFrames + 1.
            if (!Bytes.empty() && (Bytes[0] & 1) == 0 && gArrayOfFrames)
            {
                EXPECT_EQ(gArrayOfFrames[numFrames].Command, LOADING_EndMarker) << Entry.path();
            }
            Count++;
        }
        // Without this an empty folder would pass with nothing replayed.
        EXPECT_GT(Count, 0);
    }
}

TEST(LoadingFuzzReplay, Seeds)       { Replay("seeds"); }
TEST(LoadingFuzzReplay, Regressions) { Replay("regressions"); }
