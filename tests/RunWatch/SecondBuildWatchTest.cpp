// The run's watch as the programs carry it: the first build always tells
// what its run does; the second tells nothing of it unless its environment
// asks (ASHGROVE_WATCH), and runs the same either way.
#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ProgramKillBound.h"

namespace fs = std::filesystem;

#if defined(ASHGROVE_PROGRAM) && defined(ASHGROVE_SECOND_PROGRAM) && defined(ASHGROVE_CONTENTGEN)

namespace
{
    struct FWatchRun
    {
        int Status = -1;
        std::string Output;
    };

    class SecondBuildWatchTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Root = fs::temp_directory_path() / ("ashgrove-watch-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            fs::create_directories(Root / "flash");
            const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
            ASSERT_EQ(std::system(Generate.c_str()), 0);
        }
        void TearDown() override { fs::remove_all(Root); }

        // The front end for two seconds of the virtual clock, ended by the
        // reset button (the stand-in's restart, status 13), with Env added.
        // A program that never ends is stopped (status 124): killing the
        // test would leave it running on its own.
        FWatchRun Run(const char* Program, const std::string& Env, const std::string& Args = "")
        {
            const std::string Command = "cd '" + Root.string() + "' && ASHGROVE_DISC='" + (Root / "disc").string() +
                                        "' ASHGROVE_FLASH='" + (Root / "flash").string() +
                                        "' ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='at 2s reset press; "
                                        "at 2.2s reset release' " + Env + " timeout -k 5 " + ProgramKillBound() + " '" + Program + "' " + Args + " 2>&1";
            FWatchRun Result;
            FILE* const Pipe = popen(Command.c_str(), "r");
            if (!Pipe)
                return Result;
            std::array<char, 4096> Line;
            while (fgets(Line.data(), (int)Line.size(), Pipe))
                Result.Output += Line.data();
            const int Status = pclose(Pipe);
            Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
            return Result;
        }

        static bool Has(const std::string& Output, const char* Text) { return Output.find(Text) != std::string::npos; }

        fs::path Root;
    };
}

// A line of each part of the watch the front end's run meets: a menu frame
// (the menus' texts), the players on the start map, and a frame watcher's.
static const char* const WatchLines[] = { ": page P_PressA on top, ", "Player 0: controller ",
                                          "Player 0: pawn Pawn0 takes physics 2 at " };

TEST_F(SecondBuildWatchTest, TellsTheRunOnlyWhenAsked)
{
    const int Restarted = 13;
    const FWatchRun Quiet = Run(ASHGROVE_SECOND_PROGRAM, "");
    EXPECT_EQ(Quiet.Status, Restarted) << Quiet.Output;
    EXPECT_TRUE(Has(Quiet.Output, "menu set MAIN")) << Quiet.Output;
    for (const char* Line : WatchLines)
        EXPECT_FALSE(Has(Quiet.Output, Line)) << Line << "\n" << Quiet.Output;

    const FWatchRun Asked = Run(ASHGROVE_SECOND_PROGRAM, "ASHGROVE_WATCH=1");
    EXPECT_EQ(Asked.Status, Restarted) << Asked.Output;
    for (const char* Line : WatchLines)
        EXPECT_TRUE(Has(Asked.Output, Line)) << Line << "\n" << Asked.Output;

    // The first build needs no asking.
    const FWatchRun First = Run(ASHGROVE_PROGRAM, "", "menuout -novideo");
    EXPECT_EQ(First.Status, Restarted) << First.Output;
    for (const char* Line : WatchLines)
        EXPECT_TRUE(Has(First.Output, Line)) << Line << "\n" << First.Output;
}

#endif
