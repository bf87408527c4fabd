#include <gtest/gtest.h>
#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

#ifdef ASHGROVE_PROGRAM

namespace
{
    struct FRun
    {
        int Status = -1;
        std::string Output;             // standard output and error together
        std::vector<std::string> Trace; // the platform calls, in order
    };

    // Runs the program on a disc of its own, traced; Env goes before the command.
    FRun RunProgram(const fs::path& Disc, const std::string& Args, const std::string& Env = "")
    {
        const std::string Command = "cd '" + Disc.parent_path().string() + "' && " + Env + " ASHGROVE_TRACE=1 ASHGROVE_DISC='" +
                                    Disc.string() + "' '" ASHGROVE_PROGRAM "' " + Args + " 2>&1";
        FRun Run;
        FILE* const Pipe = popen(Command.c_str(), "r");
        if (!Pipe)
            return Run;
        std::array<char, 4096> Line;
        while (fgets(Line.data(), (int)Line.size(), Pipe))
        {
            std::string Text = Line.data();
            Run.Output += Text;
            if (Text.rfind("trace: ", 0) == 0)
                Run.Trace.push_back(Text.substr(7, Text.find_last_not_of("\r\n") - 6));
        }
        Run.Status = pclose(Pipe);
        return Run;
    }

    // Whether Expected appears in Trace in this order (other calls may come between).
    bool InOrder(const std::vector<std::string>& Trace, const std::vector<std::string>& Expected)
    {
        size_t Next = 0;
        for (const std::string& Call : Trace)
            if (Next < Expected.size() && Call == Expected[Next])
                Next++;
        return Next == Expected.size();
    }

    class ProgramStartTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Root = fs::temp_directory_path() / ("ashgrove-run-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            fs::create_directories(Root / "disc" / "System");
        }
        void TearDown() override { fs::remove_all(Root); }

        fs::path Root;
    };
}

TEST_F(ProgramStartTest, MissingIniIsReportedAndTheCrashMonitorStopsTheProgram)
{
    const FRun Run = RunProgram(Root / "disc", "");
    // No debugger: the fatal error's break shows the crash screens, then the
    // host program ends with the monitor's status.
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 3) << Run.Output;
    EXPECT_NE(Run.Output.find("Critical: MissingIni"), std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find("Unhandled exception"), std::string::npos) << Run.Output;
    EXPECT_TRUE(InOrder(Run.Trace, { "OSInit", "DVDInit", "VIInit", "PADInit", "SCInit", "GCNRenderPreInitRM",
                                     "GCNRenderPreInitGX", "SCCheckStatus", "OSSetPowerCallback", "DVDInit" }))
        << Run.Output;
}

TEST_F(ProgramStartTest, WithItsIniTheProgramGoesOnToTheEngine)
{
    std::ofstream(Root / "disc" / "System" / "gcngame.ini") << "[Engine.Engine]\r\nGameEngine=Engine.GameEngine\r\n";
    std::ofstream(Root / "disc" / "System" / "gcnuser.ini") << "[Engine.Input]\r\n";
    const FRun Run = RunProgram(Root / "disc", "-r");
    // Without content the engine stops at its first missing object.
    EXPECT_TRUE(WIFEXITED(Run.Status)) << Run.Output;
    EXPECT_EQ(Run.Output.find("MissingIni"), std::string::npos) << Run.Output;
    EXPECT_TRUE(InOrder(Run.Trace, { "SCCheckStatus", "DVDInit", "GCNPlayMovie", "InitGCNRenderPackage" })) << Run.Output;
    // "r" plays the trailer in place of the strap warning and the logo.
    for (const std::string& Call : Run.Trace)
        EXPECT_NE(Call, "trcDrawStrapWarning");
}

#ifdef ASHGROVE_CONTENTGEN

namespace
{
    // The built-in content, written by the generator into Disc.
    bool GenerateContent(const fs::path& Disc)
    {
        const std::string Command = "'" ASHGROVE_CONTENTGEN "' '" + Disc.string() + "' > /dev/null 2>&1";
        return std::system(Command.c_str()) == 0;
    }

    bool Has(const std::string& Output, const std::string& Line)
    {
        return Output.find(Line) != std::string::npos;
    }
}

// The run command of the README, on a disc the generator wrote.
TEST_F(ProgramStartTest, AServerRunsTheStartMapOfTheBuiltInContentAndExitsCleanly)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "No network driver: testleve2 plays without connections")) << Run.Output;
    // The level info, four placed actors, the game and the default physics volume.
    EXPECT_TRUE(Has(Run.Output, "Start map testleve2 loaded: 7 actors, at most 30 frames a second")) << Run.Output;
    // Two seconds at the server's 30 frames a second.
    EXPECT_TRUE(Has(Run.Output, "Exiting after 60 frames")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Exiting due to error")) << Run.Output;
    EXPECT_TRUE(InOrder(Run.Trace, { "GCN_InitLogoProcess", "GCN_StopLogoProcess" })) << Run.Output;
}

// "SERVER" as a flag is the same server; "QUITAFTER=" sets the length of the run.
TEST_F(ProgramStartTest, TheServerFlagAndALongerRunGiveMoreFrames)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -SERVER QUITAFTER=3", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Start map testleve2 loaded")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Exiting after 90 frames")) << Run.Output;
}

#endif

#endif
