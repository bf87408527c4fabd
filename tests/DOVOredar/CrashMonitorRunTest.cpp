// The crash monitor in the built program, on the generated content: a
// remote button bound to the engine's crash command faults in the pawn
// yard; the monitor's two pages are read back out of the run's frames,
// B flips them, and the run's bound ends the program.
#include <gtest/gtest.h>

#include "CrashPages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

#if defined(ASHGROVE_PROGRAM) && defined(ASHGROVE_CONTENTGEN) && ASHGROVE_DEVELOPMENT && !ASHGROVE_SECOND_BUILD

namespace
{
    // Button 2 of remote 1 runs the crash command; B is pressed and let go twice after it.
    const char* const CrashScript = "at 0.3s pad 0 press 2; at 0.35s pad 0 release 2; at 0.8s pad 0 press B; "
                                    "at 0.9s pad 0 release B; at 1.3s pad 0 press B; at 1.4s pad 0 release B";

    class CrashMonitorRun : public ::testing::Test
    {
    protected:
        // One disc for the suite, its user ini binding button 2 to the crash.
        static void SetUpTestSuite()
        {
            Root = fs::temp_directory_path() / ("ashgrove-crash-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
            bGenerated = std::system(Generate.c_str()) == 0;
            const fs::path UserIni = Root / "disc" / "System" / "gcnuser.ini";
            std::ifstream In(UserIni, std::ios::binary);
            std::string Ini((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
            const size_t Section = Ini.find("[Engine.Input]\r\n");
            bGenerated = bGenerated && Section != std::string::npos;
            if (bGenerated)
            {
                Ini.insert(Section + 16, "Joy11=CRASH\r\n");
                std::ofstream(UserIni, std::ios::binary) << Ini;
            }
        }
        static void TearDownTestSuite() { fs::remove_all(Root); }

        // The program (or Program) on the disc with the crash's script;
        // its status, and its standard output and error in Output.
        int Run(const fs::path& Frames, std::string& Output, const fs::path& Program = ASHGROVE_PROGRAM)
        {
            const std::string Command = "cd '" + Root.string() + "' && ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_DISC='" +
                                        (Root / "disc").string() + "' ASHGROVE_FLASH='" + (Root / "flash").string() +
                                        "' ASHGROVE_FRAMES='" + Frames.string() + "' ASHGROVE_SCRIPT='" + CrashScript +
                                        "' '" + Program.string() + "' PawnYard -novideo QUITAFTER=2 2>&1";
            FILE* const Pipe = popen(Command.c_str(), "r");
            if (!Pipe)
                return -1;
            std::array<char, 4096> Line;
            while (fgets(Line.data(), (int)Line.size(), Pipe))
                Output += Line.data();
            return pclose(Pipe);
        }

        static inline fs::path Root;
        static inline bool bGenerated = false;
    };

    // The first capture of each line of Output the pattern matches, in order.
    std::vector<std::string> Captured(const std::string& Output, const std::string& Pattern)
    {
        std::vector<std::string> Found;
        const std::regex Line(Pattern);
        std::istringstream In(Output);
        std::smatch Match;
        for (std::string Text; std::getline(In, Text);)
            if (std::regex_search(Text, Match, Line))
                Found.push_back(Match[1]);
        return Found;
    }
}

TEST_F(CrashMonitorRun, TheCrashCommandsPagesReadBackFromTheFramesFlipWithBAndStayUntilTheBound)
{
    ASSERT_TRUE(bGenerated);
    std::string Output;
    const int Status = Run(Root / "frames", Output);
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 3) << Output;

    const RunOutput::FCrashPages Pages = RunOutput::CheckCrashPages(Output, Root / "frames");
    EXPECT_TRUE(Pages.Faults.empty()) << Pages.Faults.front() << "\n" << Output;
    // The reading tells a line of other text, and one told on another line.
    for (const auto& [From, To] : { std::pair<std::string, std::string>{ ": line 1: Unhandled exception 2", ": line 1: Unhandled exception 3" },
                                    { ": line 3: rax", ": line 4: rax" } })
    {
        std::string Told = Output;
        Told.replace(Told.find(From), From.size(), To);
        EXPECT_FALSE(RunOutput::CheckCrashPages(Told, Root / "frames").Faults.empty()) << To;
    }
    const std::vector<std::string> Page1 = Captured(Output, "^Crash monitor frame ([0-9]+): page 1,");
    const std::vector<std::string> Page2 = Captured(Output, "^Crash monitor frame ([0-9]+): page 2,");
    ASSERT_EQ(Page1.size(), 1u) << Output;
    ASSERT_EQ(Page2.size(), 1u) << Output;
    const std::string P1 = "^Crash monitor frame " + Page1[0] + ": line ([0-9]+): ";
    const std::string P2 = "^Crash monitor frame " + Page2[0] + ": line ([0-9]+): ";
    EXPECT_EQ(Captured(Output, P1 + "Unhandled exception 2$"), std::vector<std::string>{ "1" }) << Output;
    EXPECT_EQ(Captured(Output, P1 + "r[a-z0-9]+ *= 0x[0-9a-f]{16} \\( *-?[0-9]+\\)$").size(), 16u) << Output;
    EXPECT_GE(Captured(Output, P1 + "0x[0-9a-f]{16}:   0x[0-9a-f]{16}    0x[0-9a-f]{16}$").size(), 3u) << Output;
    EXPECT_EQ(Captured(Output, P1 + " attempted to access invalid address 0x0 \\(read from DAR\\)$").size(), 1u) << Output;
    // The back trace names the fault's function first, then the road of the
    // button's binding to it, 16 entries of it.
    const std::vector<std::string> Named =
        Captured(Output, "^Crash monitor frame " + Page2[0] + ": line [0-9]+: [0-9a-f]{16}\\+[0-9a-f]{4}:(.*)$");
    ASSERT_EQ(Named.size(), 16u) << Output;
    EXPECT_NE(Named[0].find("CrashOnPurpose"), std::string::npos) << Output;
    EXPECT_NE(std::find_if(Named.begin(), Named.end(),
                           [](const std::string& Name) { return Name.find("UInput7Process") != std::string::npos; }),
              Named.end()) << Output;

    // Page 1, page 2, then the other at each release of B, at once.
    EXPECT_EQ(Captured(Output, "^Crash monitor: frame ([0-9]+) shown at"),
              (std::vector<std::string>{ Page1[0], Page2[0], Page1[0], Page2[0] })) << Output;
    const std::vector<std::string> Flips = Captured(Output, "^Crash monitor: frame [0-9]+ shown at ([0-9.]+) s$");
    ASSERT_EQ(Flips.size(), 4u) << Output;
    EXPECT_NEAR(std::atof(Flips[2].c_str()), 0.9, 0.05) << Output;
    EXPECT_NEAR(std::atof(Flips[3].c_str()), 1.4, 0.05) << Output;
    const std::vector<std::string> Stopped = Captured(Output, "^Crash monitor: stopped by the run's bound at ([0-9.]+) s$");
    ASSERT_EQ(Stopped.size(), 1u) << Output;
    EXPECT_GE(std::atof(Stopped[0].c_str()), 2.0) << Output;
    EXPECT_LT(std::atof(Stopped[0].c_str()), 2.1) << Output;
}

// A program file without its symbol table: the debug output says so, and
// page 2's back trace shows addresses only, still read back from its frame.
TEST_F(CrashMonitorRun, WithoutItsSymbolTableThePageShowsAddressesOnly)
{
    ASSERT_TRUE(bGenerated);
    const fs::path Stripped = Root / "ashgrove-stripped";
    const std::string Strip = "objcopy --strip-all '" ASHGROVE_PROGRAM "' '" + Stripped.string() + "'";
    ASSERT_EQ(std::system(Strip.c_str()), 0);
    std::string Output;
    const int Status = Run(Root / "stripped-frames", Output, Stripped);
    ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 3) << Output;
    EXPECT_NE(Output.find("\nfound no symbol table\n"), std::string::npos) << Output;
    const RunOutput::FCrashPages Pages = RunOutput::CheckCrashPages(Output, Root / "stripped-frames");
    EXPECT_TRUE(Pages.Faults.empty()) << Pages.Faults.front() << "\n" << Output;
    const std::vector<std::string> Page2 = Captured(Output, "^Crash monitor frame ([0-9]+): page 2,");
    ASSERT_EQ(Page2.size(), 1u) << Output;
    const std::string P2 = "^Crash monitor frame " + Page2[0] + ": line ([0-9]+): ";
    EXPECT_GE(Captured(Output, P2 + "[0-9a-f]{16}$").size(), 3u) << Output;
    EXPECT_TRUE(Captured(Output, P2 + "[0-9a-f]{16}\\+").empty()) << Output;
}

#endif
