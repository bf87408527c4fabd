// The verdicts the generated maps' scripts give on their natives' answers,
// as the program's watch logs them: on each map every verdict its checks
// file names is given, and given "ok"; none is "FAILED".
#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ProgramKillBound.h"

namespace fs = std::filesystem;

#if defined(ASHGROVE_PROGRAM) && defined(ASHGROVE_CONTENTGEN) && defined(ASHGROVE_CHECKS)

namespace
{
    // Map names the checks file and prefixes the verdicts in the log; Args is the whole command
    // line, so it has to name the same map.
    struct FMapRun
    {
        const char* Map;
        const char* Args;
    };
    // GoogleTest finds this by argument-dependent lookup and prints the map's name instead of the
    // struct's raw bytes.
    void PrintTo(const FMapRun& Run, std::ostream* Out) { *Out << Run.Map; }

    class ScriptVerdicts : public ::testing::TestWithParam<FMapRun>
    {
    protected:
        static void SetUpTestSuite()
        {
            // The process id keeps test programs that run at the same time out of each other's
            // files.
            Root = fs::temp_directory_path() / ("ashgrove-verdicts-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            fs::create_directories(Root / "flash");
            const std::string Generate = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
            // The content is made once for all maps. The result is only kept here, and each test
            // asserts it before running the program.
            bGenerated = std::system(Generate.c_str()) == 0;
        }
        static void TearDownTestSuite() { fs::remove_all(Root); }

        // The program's log of a run with Args, on the virtual clock (one
        // that never ends is stopped rather than left behind the test).
        static std::string Run(const std::string& Args)
        {
            // Standard error is merged into the pipe, so the log holds both streams. With -k 5, a
            // program that outlasts the bound and ignores the first signal is killed 5 seconds
            // later.
            const std::string Command = "cd '" + Root.string() + "' && ASHGROVE_DISC='" + (Root / "disc").string() +
                                        "' ASHGROVE_FLASH='" + (Root / "flash").string() +
                                        "' ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 timeout -k 5 " + ProgramKillBound() + " '" ASHGROVE_PROGRAM "' " + Args +
                                        " 2>&1";
            std::string Output;
            FILE* const Pipe = popen(Command.c_str(), "r");
            if (!Pipe)
                return Output;
            std::array<char, 4096> Line;
            // A line longer than 4095 characters arrives in pieces, which the appending joins
            // again.
            while (fgets(Line.data(), (int)Line.size(), Pipe))
                Output += Line.data();
            pclose(Pipe);
            return Output;
        }

        // The names of the verdicts the map's checks file asks for.
        static std::vector<std::string> VerdictsOf(const char* Map)
        {
            std::vector<std::string> Names;
            // A file that cannot be opened yields no lines and so no names, which the test reports
            // as a failure.
            std::ifstream File(fs::path(ASHGROVE_CHECKS) / (std::string(Map) + ".checks"));
            for (std::string Line; std::getline(File, Line);)
            {
                std::istringstream Words(Line);
                std::string Kind, Name;
                // Takes the second word of lines such as "verdict Name"; blank lines, other kinds
                // and any further words are ignored.
                if (Words >> Kind >> Name && Kind == "verdict")
                    Names.push_back(Name);
            }
            return Names;
        }

        static inline fs::path Root;
        static inline bool bGenerated = false;
    };
}

TEST_P(ScriptVerdicts, EveryVerdictOfTheMapIsGivenOk)
{
    ASSERT_TRUE(bGenerated);
    const FMapRun& Map = GetParam();
    const std::vector<std::string> Names = VerdictsOf(Map.Map);
    // Without this, a map with no verdicts would pass the loop below with nothing checked.
    ASSERT_FALSE(Names.empty()) << "no verdicts asked of " << Map.Map;
    const std::string Log = Run(Map.Args);
    for (const std::string& Name : Names)
        EXPECT_NE(Log.find("Check " + std::string(Map.Map) + "." + Name + ": ok"), std::string::npos)
            << Map.Map << "." << Name << " not given ok";
    // Searches the whole log, so a failed check counts even if the checks file does not name it.
    const size_t Failed = Log.find(": FAILED");
    // The message starts at the beginning of the failing line; if no newline precedes it, npos + 1
    // wraps to 0, the start of the log.
    EXPECT_EQ(Failed, std::string::npos) << Log.substr(Log.rfind('\n', Failed) + 1, 200);
}

// The map's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Maps, ScriptVerdicts,
                         ::testing::Values(FMapRun{ "PawnYard", "SERVER PawnYard -novideo QUITAFTER=6" },
                                           FMapRun{ "PhysicsYard", "PhysicsYard -novideo QUITAFTER=3" },
                                           FMapRun{ "AnimStage", "AnimStage -novideo QUITAFTER=5" },
                                           FMapRun{ "testleve2", "testleve2 -novideo QUITAFTER=2" }),
                         [](const ::testing::TestParamInfo<FMapRun>& Info) { return std::string(Info.param.Map); });

#endif
