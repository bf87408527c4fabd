#include <gtest/gtest.h>
#include <array>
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

    // Runs the program on a disc of its own, traced.
    FRun RunProgram(const fs::path& Disc, const std::string& Args)
    {
        const std::string Command = "cd '" + Disc.parent_path().string() + "' && ASHGROVE_TRACE=1 ASHGROVE_DISC='" +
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

#endif
