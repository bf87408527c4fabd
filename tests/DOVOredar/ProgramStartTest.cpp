#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <vector>

#include "ProgramKillBound.h"
#include "RunOutput.h"
#include "hio2/hio2_peer.h"
#include "thp/thp_test.h"
#ifdef ASHGROVE_CONTENTGEN
#include "ContentGen.h"
#include "MenuScript.h"
#include "MultiplayerScript.h"
#include "Tuffa.h"
#endif

namespace fs = std::filesystem;

#ifdef ASHGROVE_PROGRAM

namespace
{
    struct FRun
    {
        int Status = -1;
        // Standard output and error together but for the trace: the other
        // threads' traced calls would fall between the lines of a block.
        std::string Output;
        std::vector<std::string> Trace; // the platform calls, in order
    };

    // Runs the program on a disc of its own, with flash memory of its own beside
    // it, traced; Env goes before the command.
    FRun RunProgram(const fs::path& Disc, const std::string& Args, const std::string& Env = "",
                    const char* Program = ASHGROVE_PROGRAM)
    {
        const std::string Command = "cd '" + Disc.parent_path().string() + "' && " + Env + " ASHGROVE_TRACE=1 ASHGROVE_DISC='" +
                                    Disc.string() + "' ASHGROVE_FLASH='" + (Disc.parent_path() / "flash").string() +
                                    "' '" + Program + "' " + Args + " 2>&1";
        FRun Run;
        FILE* const Pipe = popen(Command.c_str(), "r");
        if (!Pipe)
            return Run;
        std::array<char, 4096> Line;
        while (fgets(Line.data(), (int)Line.size(), Pipe))
        {
            std::string Text = Line.data();
            if (Text.rfind("trace: ", 0) == 0)
                Run.Trace.push_back(Text.substr(7, Text.find_last_not_of("\r\n") - 6));
            else
                Run.Output += Text;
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

    // A development host for one run of the program: listens on an owner-only
    // socket in Dir, serves the program's host files inside Root (the
    // program's names taken from WorkingFolder inside it), and ends the
    // program when it asks to be stopped, as the host tool does. A Line is
    // typed on the host's console as the program connects (the peer holds
    // it until the connect is answered); the program takes it on its first
    // frame.
    class FHostForRun
    {
    public:
        FHostForRun(const fs::path& Dir, const fs::path& Root, std::string InLine = "",
                    const std::string& WorkingFolder = "")
            : Peer(Root.string(), WorkingFolder), Line(std::move(InLine))
        {
            Socket = (Dir / "hio2").string();
            unlink(Socket.c_str());     // an earlier run's host in this folder has gone
            Listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un Address{};
            Address.sun_family = AF_UNIX;
            std::strncpy(Address.sun_path, Socket.c_str(), sizeof(Address.sun_path) - 1);
            const mode_t Old = umask(077);
            const bool Listening = Listener >= 0 && bind(Listener, (const sockaddr*)&Address, sizeof(Address)) == 0 &&
                                   listen(Listener, 1) == 0;
            umask(Old);
            if (!Listening)
                return;
            Acceptor = std::thread([this] {
                const int Fd = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (Fd < 0)
                    return;
                ucred Cred{};
                socklen_t Size = sizeof(Cred);
                if (getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Cred, &Size) == 0)
                    Program = Cred.pid;
                Peer.OnKill = [this] {
                    if (Program > 0)
                        kill(Program, SIGKILL);
                };
                Peer.Start(Fd);
                if (!Line.empty())
                    Peer.SendLine(Line + "\r");
            });
        }
        ~FHostForRun()
        {
            if (Listener >= 0)
            {
                shutdown(Listener, SHUT_RDWR);
                close(Listener);
            }
            if (Acceptor.joinable())
                Acceptor.join();
            Peer.Stop();
        }
        std::string Env() const { return "ASHGROVE_HIO2='" + Socket + "'"; }

        HIO2HostPeer Peer;
        std::string Line;
        std::string Socket;
        int Listener = -1;
        pid_t Program = -1;
        std::thread Acceptor;
    };

    // The run of the program with Line typed on the host's console, the host
    // serving HostRoot and taking the program's names from WorkingFolder
    // inside it.
    FRun RunWithHostLine(const fs::path& Root, const fs::path& HostRoot, const std::string& Line,
                         const std::string& WorkingFolder, const std::string& Args)
    {
        FHostForRun Host(Root, HostRoot, Line, WorkingFolder);
        return RunProgram(Root / "disc", Args, Host.Env() + " ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    }

    std::string ReadFile(const fs::path& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        std::ostringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }

    // Replaces the first From of the file with To; false when From is not there.
    bool ReplaceInFile(const fs::path& Path, const std::string& From, const std::string& To)
    {
        std::string Text = ReadFile(Path);
        const size_t At = Text.find(From);
        if (At == std::string::npos)
            return false;
        Text.replace(At, From.size(), To);
        std::ofstream(Path, std::ios::binary) << Text;
        return true;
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
    const FRun Run = RunProgram(Root / "disc", "QUITAFTER=1");
    // No debugger: the fatal error's break shows the crash screens until the
    // run's bound, then the host program ends with the monitor's status.
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 3) << Run.Output;
    // Before start-up the error's text is its key; the message names the files.
    EXPECT_NE(Run.Output.find("Critical: MissingIni: Default.ini (gcngame.ini is missing and is made from it)"),
              std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find("Unhandled exception"), std::string::npos) << Run.Output;
    EXPECT_TRUE(InOrder(Run.Trace, { "OSInit", "DVDInit", "VIInit", "PADInit", "SCInit", "GCNRenderPreInitRM",
                                     "GCNRenderPreInitGX", "SCCheckStatus", "OSSetPowerCallback", "DVDInit" }))
        << Run.Output;
}

// The runs below start from their arguments; the second build starts its
// built-in command line whatever they are.
#if !ASHGROVE_SECOND_BUILD

TEST_F(ProgramStartTest, WithItsIniTheProgramGoesOnToTheEngine)
{
    std::ofstream(Root / "disc" / "System" / "gcngame.ini") << "[Engine.Engine]\r\nGameEngine=Engine.GameEngine\r\n";
    std::ofstream(Root / "disc" / "System" / "gcnuser.ini") << "[Engine.Input]\r\n";
    const FRun Run = RunProgram(Root / "disc", "-r QUITAFTER=1");
    // Without content the engine stops at its first missing object.
    EXPECT_TRUE(WIFEXITED(Run.Status)) << Run.Output;
    EXPECT_EQ(Run.Output.find("MissingIni"), std::string::npos) << Run.Output;
    // "r" plays the trailer in place of the strap warning and the logo; the
    // disc has no movie, so the player gives up on it and the start goes on.
    EXPECT_TRUE(InOrder(Run.Trace, { "SCCheckStatus", "DVDInit", "THPPlayerOpen", "InitGCNRenderPackage" })) << Run.Output;
    EXPECT_NE(Run.Output.find("Movie file not found"), std::string::npos) << Run.Output;
    // The strap warning and the legal notice would hold the screen for many retraces.
    EXPECT_LT(std::count(Run.Trace.begin(), Run.Trace.end(), "VIWaitForRetrace"), 60) << Run.Output;
}

// Without "r" the strap warning holds the screen for its seconds (on the
// virtual clock), then the logo movie plays once, before the engine starts.
TEST_F(ProgramStartTest, TheStrapWarningThenTheLogoPlayBeforeTheEngine)
{
    std::ofstream(Root / "disc" / "System" / "gcngame.ini") << "[Engine.Engine]\r\nGameEngine=Engine.GameEngine\r\n";
    std::ofstream(Root / "disc" / "System" / "gcnuser.ini") << "[Engine.Input]\r\n";
    const std::vector<uint8_t> Movie = THPTestMakeMovie(32, 32, { std::vector<uint8_t>(32 * 32 * 3, 90),
                                                                   std::vector<uint8_t>(32 * 32 * 3, 180) });
    for (const char* Name : { "logo25.thp", "logo25_43.thp" })
        std::ofstream(Root / "disc" / Name, std::ios::binary).write((const char*)Movie.data(), (std::streamsize)Movie.size());
    const FRun Run = RunProgram(Root / "disc", "QUITAFTER=1", "ASHGROVE_CLOCK=virtual");
    EXPECT_EQ(Run.Output.find("Movie file not found"), std::string::npos) << Run.Output;
    EXPECT_TRUE(InOrder(Run.Trace, { "OSSetPowerCallback", "THPPlayerOpen", "THPPlayerPlay", "THPPlayerStop",
                                     "InitGCNRenderPackage" })) << Run.Output;
    EXPECT_EQ(std::count(Run.Trace.begin(), Run.Trace.end(), "THPPlayerPlay"), 1) << Run.Output;
    // Fading in, 15 s held without a remote, fading out, then 2 s of the legal notice.
    EXPECT_GT(std::count(Run.Trace.begin(), Run.Trace.end(), "VIWaitForRetrace"), 60 * 17) << Run.Output;
}

// Automation: with "AUTO" the run is recorded in the host's "exit.log" as
// launching, and a crash then stops the program through the host, so the
// record stays at launching.
TEST_F(ProgramStartTest, UnderAutomationACrashLeavesTheLaunchRecordOnTheHost)
{
    std::ofstream(Root / "disc" / "System" / "gcngame.ini") << "[Engine.Engine]\r\nGameEngine=Engine.GameEngine\r\n";
    std::ofstream(Root / "disc" / "System" / "gcnuser.ini") << "[Engine.Input]\r\n";
    fs::create_directories(Root / "host");
    FRun Run;
    bool bKilled = false;
    {
        FHostForRun Host(Root, Root / "host");
        Run = RunProgram(Root / "disc", "-r -AUTO", Host.Env());
        bKilled = Host.Peer.Killed;
    }
    EXPECT_TRUE(bKilled) << Run.Output;
    // The shell that started the program reports the kill as its status.
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 128 + SIGKILL) << Run.Output;
    EXPECT_EQ(ReadFile(Root / "host" / "exit.log"), "NOT OK  -  launching  -  command line : -r -AUTO INI=gcngame.ini USERINI=gcnuser.ini\r\n")
        << Run.Output;
}

#ifdef ASHGROVE_CONTENTGEN

namespace
{
    // The built-in content, written by the generator into Disc.
    bool GenerateContent(const fs::path& Disc, const std::string& Options = "")
    {
        const std::string Command = "'" ASHGROVE_CONTENTGEN "' " + Options + " '" + Disc.string() + "' > /dev/null 2>&1";
        return std::system(Command.c_str()) == 0;
    }

    bool Has(const std::string& Output, const std::string& Line)
    {
        return Output.find(Line) != std::string::npos;
    }

    // Where a run's pawn ended, from the program's closing report.
    struct FPawnEnd { float X = 0.f, Y = 0.f, Z = 0.f; int Physics = -1; };
    FPawnEnd FindPawnEnd(const std::string& Output, const char* Name)
    {
        FPawnEnd End;
        const std::string Line = std::string("Pawn ") + Name + " at (";
        const size_t At = Output.find(Line);
        if (At != std::string::npos)
            std::sscanf(Output.c_str() + At + Line.size(), "%f, %f, %f), physics %d", &End.X, &End.Y, &End.Z,
                        &End.Physics);
        return End;
    }
}

// The run command of the README, on a disc the generator wrote.
TEST_F(ProgramStartTest, AServerRunsTheStartMapOfTheBuiltInContentAndExitsCleanly)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    // The server listens through the ini's internet driver, which carries nothing.
    EXPECT_FALSE(Has(Run.Output, "No network driver")) << Run.Output;
    // The level info, the placed actors (53 of them the gallery's, 23 the
    // game's own and four more door markers for its doors, the steam vent
    // the last of the rest), the game with the statistics actor and the file
    // log of its match, and the default physics volume.
    EXPECT_TRUE(Has(Run.Output, "Start map testleve2 loaded: 146 actors, at most 30 frames a second")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "TEXTURE NOT PRECONVERTED")) << Run.Output;
    // The player start and the three path nodes come back as the level's list, in order. The path
    // builder linked each to the points its scout walks to (a walk to a point ends past 848 units),
    // nearest first, paths of equal length in the list's order.
    EXPECT_TRUE(Has(Run.Output, "Navigation point PlayerStart1: paths to PathNode0\n"
                                "Navigation point PathNode0: paths to PathNode1 PathNode2 PlayerStart1\n"
                                "Navigation point PathNode1: paths to PathNode0 PathNode2\n"
                                "Navigation point PathNode2: paths to PathNode1 PathNode0\n")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Start map model: 11 nodes, 3 leaves, 1 sections")) << Run.Output;
    // The player start (0, 0, 64) lies in the room's east zone, and a trace
    // straight down meets the floor at Z 0, pulled back half a unit.
    EXPECT_TRUE(Has(Run.Output, "Player start in zone 2, floor below at Z 0.5\n")) << Run.Output;
    // Where each pawn ended: the walker, walked west by its route, is still
    // on its floor (top at Z 16, the pawn 22 high); the faller, dropped 200
    // units above the floor, lands there and walks.
    const FPawnEnd Walker = FindPawnEnd(Run.Output, "Pawn0"), Faller = FindPawnEnd(Run.Output, "Pawn1");
    EXPECT_EQ(Walker.Physics, 1) << Run.Output;
    EXPECT_LT(Walker.X, -50.f);
    EXPECT_LT(Walker.Y, 1024.f);
    EXPECT_NEAR(Walker.Z, 38.f, 0.5f);
    // The walker shows the character's skeletal mesh through its own instance.
    EXPECT_TRUE(Has(Run.Output, "Pawn Pawn0: mesh NpcMale, instance SkeletalMeshInstance")) << Run.Output;
    EXPECT_EQ(Faller.Physics, 1) << Run.Output;
    EXPECT_EQ(Faller.X, 900.f);
    EXPECT_NEAR(Faller.Z, 38.f, 0.5f);
    // The lift, already moving up from key 0 at one move a second, arrives
    // at key 1, 256 units higher, within the two seconds and stays there.
    EXPECT_TRUE(Has(Run.Output, "Mover Mover0 at (1024.0, 512.0, 320.0), key 1, interpolating 0")) << Run.Output;
    // The emitter stays (no auto destruction) and its ring of 8 sprites, fed
    // 10 a second for two seconds, is full.
    EXPECT_TRUE(Has(Run.Output, "Emitter Emitter0: 1 emitters, 8 live particles")) << Run.Output;
    // The beam's ring of 4 and the sparks' ring of 8 are full too.
    EXPECT_TRUE(Has(Run.Output, "Emitter Emitter1: 1 emitters, 4 live particles")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Emitter Emitter2: 1 emitters, 8 live particles")) << Run.Output;
    // The cut-scene requested in the map starts with play and is over after its second.
    const size_t SceneStart = Run.Output.find("SceneManager0: SceneStarted\n");
    EXPECT_NE(SceneStart, std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find("SceneManager0: SceneEnded\n", SceneStart), std::string::npos) << Run.Output;
    // Two seconds at the server's 30 frames a second.
    EXPECT_TRUE(Has(Run.Output, "Exiting after 60 frames")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Exiting due to error")) << Run.Output;
    // The loading screen's thread plays while the start map loads, and its end
    // gives the game's retrace callback back.
    EXPECT_TRUE(InOrder(Run.Trace, { "InitGCNRenderPackage", "VISetPostRetraceCallback", "OSCreateThread",
                                     "OSResumeThread", "VISetPostRetraceCallback", "OSCheckHeap" })) << Run.Output;
}

// Past the floor actor the walker, walked west by its route, goes on over
// the room's own floor (the model's, at Z 0) at its height, 22 units and the
// 0.2 a walker keeps clear, across the west half; the idle pawn, whose
// animation set gives it the pawn's own cylinder, keeps its height where it
// was placed.
TEST_F(ProgramStartTest, TheStartMapsPawnsKeepTheirHeightsAcrossTheRoom)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=5",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const FPawnEnd Walker = FindPawnEnd(Run.Output, "Pawn0"), Idler = FindPawnEnd(Run.Output, "Pawn2");
    EXPECT_EQ(Walker.Physics, 1) << Run.Output;
    EXPECT_LT(Walker.X, -1000.f) << Run.Output;
    EXPECT_NEAR(Walker.Z, 22.2f, 0.5f) << Run.Output;
    EXPECT_EQ(Idler.Physics, 1) << Run.Output;
    EXPECT_EQ(Idler.X, 760.f);
    EXPECT_NEAR(Idler.Z, 22.2f, 0.5f) << Run.Output;
}

// The start map as a server through the in-process transport a test ini
// names: the level listens through that driver, at its tick rate, and its
// frames dispatch the driver until the level goes.
TEST_F(ProgramStartTest, AServerListensThroughTheDriverItsIniNames)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Ini = Root / "disc" / "System" / "gcngame.ini";
    ASSERT_TRUE(ReplaceInFile(Ini, "NetworkDevice=IpDrv.TcpNetDriver", "NetworkDevice=Engine.LoopbackNetDriver"));
    std::ofstream(Ini, std::ios::binary | std::ios::app) << "[Engine.LoopbackNetDriver]\r\nNetServerMaxTickRate=25\r\n"
                                                         << "InitialConnectTimeout=30\r\nKeepAliveTime=0.5\r\n";
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "No network driver")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Loopback driver listening on 127.0.0.1")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "at most 25 frames a second")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Exiting after 25 frames")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Exiting due to error")) << Run.Output;
}

// Damaged files on the generated disc name themselves and their fault: a
// system ini cut by a zero byte stops the start with the localised message,
// not a key, after the warning that names the ini; a menu font whose name
// or glyphs are damaged is told before its texts show blank.
TEST_F(ProgramStartTest, DamagedFilesOfTheDiscAreToldByNameAndFault)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Ini = Root / "disc" / "System" / "gcngame.ini", Font = Root / "disc" / "tuffa" / "MenuFont.tff";
    const auto Spoil = [](const fs::path& File, size_t At, char Byte) {
        std::fstream Out(File, std::ios::binary | std::ios::in | std::ios::out);
        Out.seekp((std::streamoff)At);
        Out.put(Byte);
        return (bool)Out;
    };
    ASSERT_TRUE(fs::copy_file(Ini, Root / "gcngame.ini"));
    ASSERT_TRUE(Spoil(Ini, 302, 0));
    const FRun Stopped = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=1",
                                    "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Stopped.Status) && WEXITSTATUS(Stopped.Status) == 3) << Stopped.Output;
    EXPECT_TRUE(Has(Stopped.Output, "Ini file gcngame.ini is damaged: a zero byte at offset 302 ends its text"))
        << Stopped.Output;
    EXPECT_TRUE(Has(Stopped.Output, "Critical: Failed to load '")) << Stopped.Output;
    EXPECT_FALSE(Has(Stopped.Output, "CORE.ERRORS.")) << Stopped.Output;
    fs::copy_file(Root / "gcngame.ini", Ini, fs::copy_options::overwrite_existing);

    struct FCase { size_t At; const char* Told; };
    const FCase Cases[] = {
        { 0, "The font file '../tuffa/MenuFont.tff' cannot be read: it has no font signature" },
        { 20, "The font file '../tuffa/MenuFont.tff' names its font \"MenuF?nt\", not \"MenuFont\"" },
    };
    ASSERT_TRUE(fs::copy_file(Font, Root / "MenuFont.tff"));
    for (const FCase& C : Cases)
    {
        fs::copy_file(Root / "MenuFont.tff", Font, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(Spoil(Font, C.At, 1));
        const FRun Run = RunProgram(Root / "disc", "MenuOut -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
        EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
        EXPECT_TRUE(Has(Run.Output, C.Told)) << C.At << "\n" << Run.Output;
    }
}

// A listen server on the start map: the ini's internet driver listens,
// answers success and carries nothing, and the run ends as it should.
TEST_F(ProgramStartTest, AListenServerRunsOnTheInternetDriverAndExitsCleanly)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2?Listen -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "No network driver")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "class size mismatch")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Exiting after 30 frames")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Exiting due to error")) << Run.Output;
}

namespace
{
    // Every entry under Dir with its size and time of last change (folders
    // by name alone), by relative path.
    std::map<std::string, std::string> Listing(const fs::path& Dir)
    {
        std::map<std::string, std::string> Entries;
        for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Dir))
        {
            std::string Stamp = "folder";
            if (!Entry.is_directory())
                Stamp = std::to_string(Entry.file_size()) + "@" +
                        std::to_string(Entry.last_write_time().time_since_epoch().count());
            Entries[fs::relative(Entry.path(), Dir).generic_string()] = Stamp;
        }
        return Entries;
    }
}

// The generated game's match on a server, with the development host serving
// the disc folder and taking the program's names from its System folder, as
// the disc takes them: the match ends after its second of play and its user
// log reaches <disc>/UserLogs/ over the host link, whole and closed. The host
// link can create, write and close a file but not rename one, so the log
// keeps the name it was written under. Nothing else on the disc changes.
TEST_F(ProgramStartTest, AServerMatchWritesItsUserLogIntoTheDiscsUserLogsFolder)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const std::map<std::string, std::string> Before = Listing(Root / "disc");
    const FRun Run = RunWithHostLine(Root, Root / "disc", "", "System", "SERVER testleve2 -novideo QUITAFTER=2");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Exiting after 60 frames")) << Run.Output;
    std::map<std::string, std::string> After = Listing(Root / "disc");
    std::vector<std::string> Added;
    for (const auto& [Name, Stamp] : After)
        if (!Before.count(Name))
            Added.push_back(Name);
    EXPECT_EQ(Added, (std::vector<std::string>{ "UserLogs", "UserLogs/Match_testleve2.log.tmp" })) << Run.Output;
    for (const auto& [Name, Stamp] : Before)
        EXPECT_EQ(After[Name], Stamp) << Name;
    EXPECT_EQ(ReadFile(Root / "disc" / "UserLogs" / "Match_testleve2.log.tmp"),
              "Match started on testleve2\r\nMatch ended\r\n") << Run.Output;
}

namespace
{
    // A frame file as red, green, blue bytes, row by row; empty when unreadable.
    std::vector<uint8_t> ReadFrame(const fs::path& File, uint32_t& Width, uint32_t& Height)
    {
        RunOutput::FPicture Picture;
        if (!RunOutput::ReadPng(File, Picture))
            return {};
        Width = Picture.Width;
        Height = Picture.Height;
        return std::move(Picture.Rgb);
    }

    // The lit pixels (channels adding up to more than 60) of the W x H
    // rectangle at (X, Y) of a frame Width pixels wide.
    size_t LitPixels(const std::vector<uint8_t>& Pixels, uint32_t Width, uint32_t X, uint32_t Y, uint32_t W, uint32_t H)
    {
        size_t Lit = 0;
        for (uint32_t Row = Y; Row < Y + H; Row++)
            for (uint32_t Column = X; Column < X + W; Column++)
            {
                const uint8_t* const P = &Pixels[((size_t)Row * Width + Column) * 3];
                Lit += P[0] + P[1] + P[2] > 60;
            }
        return Lit;
    }

    // The frame of a folder with the most lit pixels: a frame of play, past
    // the loading screen's and before anything covers the view.
    std::vector<uint8_t> BrightestFrame(const fs::path& Folder, uint32_t& Width, uint32_t& Height)
    {
        std::vector<uint8_t> Best;
        size_t BestLit = 0;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
        {
            uint32_t W = 0, H = 0;
            std::vector<uint8_t> Pixels = ReadFrame(Entry.path(), W, H);
            const size_t Lit = Pixels.empty() ? 0 : LitPixels(Pixels, W, 0, 0, W, H);
            if (Lit > BestLit)
            {
                BestLit = Lit;
                Best = std::move(Pixels);
                Width = W;
                Height = H;
            }
        }
        return Best;
    }

    // Whether pixel (X, Y) is within a few steps of the colour (the frame
    // buffer keeps six bits a channel).
    bool Near(const std::vector<uint8_t>& Pixels, uint32_t Width, uint32_t X, uint32_t Y, std::array<int, 3> Colour)
    {
        const uint8_t* const P = &Pixels[((size_t)Y * Width + X) * 3];
        for (int i = 0; i < 3; i++)
            if (std::abs(P[i] - Colour[i]) > 4)
                return false;
        return true;
    }
}

// Every frame a run copies to the screen becomes a picture: the first ones
// show the generated wrist-strap warning, fading in, then held.
TEST_F(ProgramStartTest, ARunsFramesBecomePngFilesShowingTheStrapWarning)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Frames = Root / "frames";
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_FRAMES='" + Frames.string() + ",60'");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    std::set<std::string> Names;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Frames))
        Names.insert(Entry.path().filename().string());
    ASSERT_EQ(Names.size(), 60u);
    EXPECT_EQ(*Names.begin(), "frame_000001.png");
    EXPECT_EQ(*Names.rbegin(), "frame_000060.png");

    // The picture fills the 640 x 480 frame: a blue ground with light bands,
    // the widest over the middle.
    uint32_t Width = 0, Height = 0;
    const std::vector<uint8_t> Held = ReadFrame(Frames / "frame_000060.png", Width, Height);
    ASSERT_EQ(Width, 640u);
    ASSERT_EQ(Height, 480u);
    EXPECT_TRUE(Near(Held, Width, 320, 240, { 240, 240, 240 }));
    EXPECT_TRUE(Near(Held, Width, 600, 240, { 240, 240, 240 }));
    EXPECT_TRUE(Near(Held, Width, 320, 40, { 32, 64, 160 }));
    EXPECT_TRUE(Near(Held, Width, 100, 440, { 32, 64, 160 }));
    // Fading in, a frame is the same picture, darker.
    const std::vector<uint8_t> Early = ReadFrame(Frames / "frame_000010.png", Width, Height);
    ASSERT_FALSE(Early.empty());
    const uint8_t* const Middle = &Early[((size_t)240 * Width + 320) * 3];
    EXPECT_GT(Middle[0], 8);
    EXPECT_LT(Middle[0], 200);
}

// Linear loading on a disc without its archive: a replay ("ll") reads the
// loose files and plays on; a recording ("sl") without a development host is
// a fatal error, archive or not.
TEST_F(ProgramStartTest, LinearLoadingReplaysWithoutTheArchiveAndRecordingNeedsTheHost)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const std::string Env = "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1";
    const FRun Replay = RunProgram(Root / "disc", "testleve2 -SERVER -ll QUITAFTER=1", Env);
    EXPECT_TRUE(WIFEXITED(Replay.Status) && WEXITSTATUS(Replay.Status) == 0) << Replay.Output;
    EXPECT_TRUE(Has(Replay.Output, "Start map testleve2 loaded")) << Replay.Output;
    EXPECT_TRUE(Has(Replay.Output, "Exiting after 30 frames")) << Replay.Output;

    const FRun Record = RunProgram(Root / "disc", "testleve2 -SERVER -sl QUITAFTER=1", Env);
    EXPECT_TRUE(WIFEXITED(Record.Status) && WEXITSTATUS(Record.Status) == 3) << Record.Output;
    EXPECT_TRUE(Has(Record.Output, "Linear recording needs the development host")) << Record.Output;
    EXPECT_FALSE(Has(Record.Output, "Start map testleve2 loaded")) << Record.Output;
}

// Automation on a clean run: "exit.log" on the host ends as exiting, and the
// program stops itself through the host after its exit line.
TEST_F(ProgramStartTest, UnderAutomationACleanRunRecordsItsExitOnTheHost)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    fs::create_directories(Root / "host");
    FRun Run;
    bool bKilled = false;
    {
        FHostForRun Host(Root, Root / "host");
        Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=1 -AUTO",
                         Host.Env() + " ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
        bKilled = Host.Peer.Killed;
    }
    EXPECT_TRUE(bKilled) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Exiting after 30 frames")) << Run.Output;
    EXPECT_EQ(ReadFile(Root / "host" / "exit.log"),
              "OK  -  exiting  -  command line : SERVER testleve2 -novideo QUITAFTER=1 -AUTO INI=gcngame.ini "
              "USERINI=gcnuser.ini\r\n")
        << Run.Output;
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

// The places still without a real body, as the start-up lists them. Each
// later piece of work removes the names it fills; a name that is not here
// is a hook nobody filled by mistake.
TEST_F(ProgramStartTest, EveryEmptySlotAtStartUpIsOnTheAllowedList)
{
    static const std::set<std::string> Allowed = {};
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    ASSERT_TRUE(Has(Run.Output, "Empty slots at start-up: ")) << Run.Output;
    std::istringstream Lines(Run.Output);
    const std::string Prefix = "Empty slot: ";
    size_t Listed = 0;
    for (std::string Line; std::getline(Lines, Line);)
    {
        if (Line.rfind(Prefix, 0) != 0)
            continue;
        const std::string Name = Line.substr(Prefix.size(), Line.find_last_not_of("\r") + 1 - Prefix.size());
        EXPECT_TRUE(Allowed.count(Name)) << Name << " is empty at start-up";
        Listed++;
    }
    EXPECT_TRUE(Has(Run.Output, "Empty slots at start-up: " + std::to_string(Listed) + "\n")) << Run.Output;
}

// The start map is read from the command line once: the loading screen
// plays for the map that the level loads, whatever the first word is.
TEST_F(ProgramStartTest, TheLoadingScreenAndTheLevelStartTheSameMap)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const std::string Env = "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1";
    // The built-in content's default local map is testleve2.
    for (const char* Args : { "SERVER testleve2 -novideo QUITAFTER=1",
                              "-ll testleve2 -SERVER -novideo QUITAFTER=1",  // an option first: the default map
                              "-SERVER -novideo QUITAFTER=1" })              // no map word: the default map
    {
        const FRun Run = RunProgram(Root / "disc", Args, Env);
        EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Args << "\n" << Run.Output;
        EXPECT_TRUE(Has(Run.Output, "Loading screen for map testleve2\n")) << Args << "\n" << Run.Output;
        EXPECT_TRUE(Has(Run.Output, "Start map testleve2 loaded")) << Args << "\n" << Run.Output;
    }

    // A map name longer than any package name: the loading screen plays for
    // (the start of) that name, and the level's browse to it fails.
    const std::string Long(300, 'm');
    const FRun Run = RunProgram(Root / "disc", Long + " -SERVER -novideo QUITAFTER=1", Env);
    EXPECT_TRUE(Has(Run.Output, "Loading screen for map " + std::string(127, 'm') + "\n")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Critical: Failed to enter " + std::string(127, 'm'))) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Start map")) << Run.Output;
}

// No words at all: the built-in start map, for the loading screen and for
// the level (a client, which nothing on the command line ends: the disc
// lacks the map's file, so the run stops at the level).
TEST_F(ProgramStartTest, WithoutWordsTheLoadingScreenPlaysForTheBuiltInStartMap)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    fs::remove(Root / "disc" / "Maps" / "testleve2.qnr");
    // No map word (the bound ends the crash monitor the failed level leaves the program in).
    const FRun Run = RunProgram(Root / "disc", "-novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(Has(Run.Output, "Loading screen for map testleve2\n")) << Run.Output;
}

// A client start stops at the first part the content lacks (here the ini
// names a viewport manager class that does not exist); the message says in
// words which object was not found, not a bare message key.
TEST_F(ProgramStartTest, AFailedLoadNamesTheObjectThatWasNotFound)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    ASSERT_TRUE(ReplaceInFile(Root / "disc" / "System" / "gcngame.ini", "ViewportManager=GCNDrv.GCNClient",
                              "ViewportManager=GCNDrv.NoSuchClient"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 QUITAFTER=1", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Critical: Failed to find object '(Class|Enum) \\w+\\.\\w+'")))
        << Run.Output;
    EXPECT_FALSE(Has(Run.Output, ".ERRORS.")) << Run.Output;
}

// A client start makes the console's render device the generated ini names,
// brings the user interface up from the ini's class and goes on past the
// input keys and the console to the end of the run; an ini naming a device
// class that does not exist stops at it with the engine's error.
TEST_F(ProgramStartTest, AClientStartPassesTheRenderDeviceTheUserInterfaceAndTheInputKeys)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_FALSE(Has(Run.Output, "TuffaUISubsystem'")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Interactions.EInputKey")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Error creating console")) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Exiting after [0-9]+ frames"))) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "RenderDevice'")) << Run.Output;
    EXPECT_TRUE(InOrder(Run.Trace, { "GCNRenderPreInitRM", "GCNRenderPreInitGX", "GXInit", "VIWaitForRetrace",
                                     "VISetPostRetraceCallback", "InitGCNRenderPackage" })) << Run.Output;

    ASSERT_TRUE(ReplaceInFile(Root / "disc" / "System" / "gcngame.ini", "GCNDrv.GCNRenderDevice",
                              "GCNDrv.NoSuchRenderDevice"));
    const FRun Wrong = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Wrong.Status) && WEXITSTATUS(Wrong.Status) == 3) << Wrong.Output;
    EXPECT_TRUE(Has(Wrong.Output, "Critical: Failed to find object 'Class GCNDrv.NoSuchRenderDevice'")) << Wrong.Output;
}

// A client start without sound runs to the end on either device the ini
// may name: on the console's it leaves the frames it showed as pictures, and
// on the device that draws nothing ("Engine.NullRenderDevice") it passes the
// render device, the user interface and the map all the same. Nothing paces
// the frames of the device that draws nothing (the console's waits for the
// retrace), so that run keeps the real clock: on the virtual one a second
// of play is some 200,000 frames.
TEST_F(ProgramStartTest, AClientRunsOnTheConsolesDeviceWithPicturesAndOnTheNullDevice)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Frames = Root / "frames";
    const FRun Console = RunProgram(Root / "disc", "testleve2 NOSOUND QUITAFTER=5",
                                    "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() + ",10'");
    EXPECT_TRUE(WIFEXITED(Console.Status) && WEXITSTATUS(Console.Status) == 0) << Console.Output;
    EXPECT_TRUE(std::regex_search(Console.Output, std::regex("Exiting after [0-9]+ frames"))) << Console.Output;
    size_t Pictures = 0;
    if (fs::exists(Frames))
        for (const fs::directory_entry& Entry : fs::directory_iterator(Frames))
            Pictures += Entry.path().extension() == ".png";
    EXPECT_EQ(Pictures, 10u);

    ASSERT_TRUE(ReplaceInFile(Root / "disc" / "System" / "gcngame.ini", "GCNDrv.GCNRenderDevice",
                              "Engine.NullRenderDevice"));
    const FRun Null = RunProgram(Root / "disc", "testleve2 NOSOUND QUITAFTER=5", "ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Null.Status) && WEXITSTATUS(Null.Status) == 0) << Null.Output;
    EXPECT_TRUE(std::regex_search(Null.Output, std::regex("Exiting after [0-9]+ frames"))) << Null.Output;
    EXPECT_TRUE(Has(Null.Output, "Start map testleve2 loaded")) << Null.Output;
    EXPECT_FALSE(Has(Null.Output, "RenderDevice'")) << Null.Output;
    EXPECT_FALSE(Has(Null.Output, "Critical:")) << Null.Output;
}

// The start map gets its rigid-body scene holding the room's cooked floor,
// ceiling and walls (ten quads, twenty triangles), the boxes of its three static-mesh
// actors and of the gallery's, its two crates, its sliding door and its lift, the game's swinging,
// trap and plain doors and its mover, and every frame's level tick steps
// it, over either backend.
TEST_F(ProgramStartTest, TheStartMapsRigidBodySceneHoldsItsCookedRoomAndEveryTickStepsIt)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    for (const std::string Backend : { "bullet", "scripted" })
    {
        const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=2",
                                    "ASHGROVE_PHYSICS=" + Backend + " ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
        EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
        int Actors = -1, Steps = -1, Triangles = -1, Frames = -1;
        const size_t At = Run.Output.find("Physics scene: ");
        ASSERT_NE(At, std::string::npos) << Backend << "\n" << Run.Output;
        std::sscanf(Run.Output.c_str() + At, "Physics scene: %d kit actors, %d steps, level geometry of %d triangles",
                    &Actors, &Steps, &Triangles);
        const size_t Exit = Run.Output.find("Exiting after ");
        if (Exit != std::string::npos)
            std::sscanf(Run.Output.c_str() + Exit, "Exiting after %d frames", &Frames);
        // The gallery's 30 boxes (Gallery.cpp) are static kit actors too, and
        // the game's doors and mover (GameActors.cpp) five more.
        EXPECT_EQ(Actors, 8 + 30 + 5) << Backend;
        EXPECT_EQ(Triangles, 20) << Backend;
        EXPECT_GT(Steps, 0) << Backend;
        EXPECT_LE(Steps, Frames) << Backend;
    }
}

// The start map's crate, a rigid body dropped 10 units above the floor,
// falls under the kit's gravity, lands on the room's cooked floor (the box
// is 100 units a side, so its centre rests 50 units up, near the spot it
// fell on) and falls asleep there, still in rigid-body physics.
TEST_F(ProgramStartTest, TheStartMapsCrateFallsAndComesToRestOnTheFloor)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=10",
                                "ASHGROVE_PHYSICS=bullet ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    float X = 0.f, Y = 0.f, Z = 0.f, Asleep = -1.f;
    int Physics = -1, HasKitActor = -1;
    const std::string Line = "Rigid body KActor0 at (";
    const size_t At = Run.Output.find(Line);
    ASSERT_NE(At, std::string::npos) << Run.Output;
    std::sscanf(Run.Output.c_str() + At + Line.size(), "%f, %f, %f), physics %d, kit actor %d, asleep %f", &X, &Y,
                &Z, &Physics, &HasKitActor, &Asleep);
    EXPECT_EQ(Physics, 13) << Run.Output;
    EXPECT_EQ(HasKitActor, 1) << Run.Output;
    EXPECT_NEAR(Z, 50.f, 3.f) << Run.Output;
    EXPECT_NEAR(X, 100.f, 30.f) << Run.Output;
    EXPECT_NEAR(Y, 85.f, 30.f) << Run.Output;
    EXPECT_GE(Asleep, 0.f) << Run.Output;
}

// The client run of the README, from a fresh generation: the game class the
// start map names logs the player in, its controller of the game's class
// spawned at the player start and its pawn spawned and possessed there, and
// the run ends cleanly.
TEST_F(ProgramStartTest, AClientEntersTheStartMapWithAPlayerAndExitsCleanly)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Start map testleve2 loaded")) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Player 0: controller PC_PlayerController\\w* of class "
                                                         "PC_PlayerController, pawn \\w+ at player start PlayerStart1\n")))
        << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Exiting after [0-9]+ frames"))) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// A client's canvases find the stock fonts on the generated disc (no
// fallback), the start map's trail and pool ahead of the player tick and
// are drawn, and the loading screen's lines show letters: the three lines
// at its top left (the version, then "FastMem:" and "MainMem:" with their
// sizes) are drawn, and the first letters of the two lower lines, F and M,
// are different shapes, where glyph boxes of one width would be alike.
TEST_F(ProgramStartTest, AClientFindsTheStockFontsDrawsTheTrailAndPoolAndItsLoadingScreenShowsLetters)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Frames = Root / "frames";
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() + ",12'");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Could not load stock")) << Run.Output;
    // The trail ahead of the player was drawn (its sections faded by the time
    // ticked), and so was the pool beyond it (its draws stepped the time its
    // ticks gave it into waves).
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Trail Trail0 at \\(384.0, 0.0, 96.0\\): 24 sections, material "
                                                         "RoomStripes, unfaded time [0-9.]+ s, newest section's fade "
                                                         "0\\.99[0-9]+\n")))
        << Run.Output;
    // A wave of any height above zero, a whole number of units too ("2.00").
    std::smatch Pool;
    const bool bPool = std::regex_search(Run.Output, Pool, std::regex("Fluid surface FluidSurfaceInfo1 at \\(640.0, 320.0, 24.0\\): "
                                                                      "16 x 16 vertices, unstepped tick [0-9.]+ s, stepped 1, "
                                                                      "highest wave ([0-9]+\\.[0-9]+)"));
    EXPECT_TRUE(bPool) << Run.Output;
    if (bPool)
    {
        EXPECT_GT(std::stod(Pool[1].str()), 0.0) << Run.Output;
    }

    // The lit rows of the text's corner, in bands of one line each.
    const uint32_t X0 = 40, X1 = 300, Y0 = 80, Y1 = 180;
    bool bLetters = false;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Frames))
    {
        uint32_t Width = 0, Height = 0;
        const std::vector<uint8_t> Pixels = ReadFrame(Entry.path(), Width, Height);
        if (Width != 640 || Height != 480)
            continue;
        const auto Lit = [&](uint32_t X, uint32_t Y) {
            const uint8_t* const P = &Pixels[((size_t)Y * Width + X) * 3];
            return P[0] > 100 || P[1] > 100 || P[2] > 100;
        };
        std::vector<std::pair<uint32_t, uint32_t>> Bands;     // first and last row
        for (uint32_t Y = Y0; Y < Y1; Y++)
        {
            bool bRow = false;
            for (uint32_t X = X0; X < X1 && !bRow; X++)
                bRow = Lit(X, Y);
            if (bRow && !Bands.empty() && Bands.back().second + 1 == Y)
                Bands.back().second = Y;
            else if (bRow)
                Bands.push_back({ Y, Y });
        }
        if (Bands.size() != 3)
            continue;
        // The first glyph of a band: its lit pixels from the band's first lit column, 12 wide.
        const auto FirstGlyph = [&](const std::pair<uint32_t, uint32_t>& Band) {
            uint32_t Left = X1;
            for (uint32_t Y = Band.first; Y <= Band.second; Y++)
                for (uint32_t X = X0; X < Left; X++)
                    if (Lit(X, Y))
                        Left = X;
            std::vector<bool> Shape;
            for (uint32_t Y = Band.first; Y <= Band.first + 16; Y++)
                for (uint32_t X = Left; X < Left + 12; X++)
                    Shape.push_back(Lit(X, Y));
            return Shape;
        };
        bLetters |= FirstGlyph(Bands[1]) != FirstGlyph(Bands[2]);
    }
    EXPECT_TRUE(bLetters) << "no loading frame shows the three lines in letters";
}

// The loading screen's default script draws its two text layers with the
// canvas's tiny font, in their colours: the game's name, twice the font's
// size, from (240, 300) of the screen (the script's 480 lines), and the
// line below it. The loading thread draws by the wall clock and its texts
// start once the game thread has set them up, so a quick picture maker may
// draw a dozen frames before them: the first 40 frames are looked at (the
// start map's loading lasts about as long).
TEST_F(ProgramStartTest, TheLoadingScreensTextLayersShowTheDefaultScriptsTextsInTheirColours)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Frames = Root / "frames";
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_FRAMES='" + Frames.string() + ",40'");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    // The font's texels tint the layer's colour: the title (255, 224, 120)
    // shows yellow, the line (204, 204, 204) grey, each lit in its band.
    const auto Yellow = [](const uint8_t* P) { return P[0] > 150 && P[1] > 120 && P[0] > P[2] + 60; };
    const auto Grey = [](const uint8_t* P) {
        return P[0] > 150 && std::abs(P[0] - P[1]) < 12 && std::abs(P[0] - P[2]) < 12;
    };
    size_t Best[2] = { 0, 0 };
    for (const fs::directory_entry& Entry : fs::directory_iterator(Frames))
    {
        uint32_t Width = 0, Height = 0;
        const std::vector<uint8_t> Pixels = ReadFrame(Entry.path(), Width, Height);
        if (Width != 640 || Height != 480)
            continue;
        size_t Count[2] = { 0, 0 };
        for (uint32_t Y = 296; Y < 356; Y++)
            for (uint32_t X = 236; X < 400; X++)
            {
                const uint8_t* const P = &Pixels[((size_t)Y * Width + X) * 3];
                Count[0] += Y < 330 && Yellow(P);
                Count[1] += Y >= 336 && Grey(P);
            }
        Best[0] = std::max(Best[0], Count[0]);
        Best[1] = std::max(Best[1], Count[1]);
    }
    EXPECT_GT(Best[0], 100u) << "no loading frame shows the game's name";
    EXPECT_GT(Best[1], 40u) << "no loading frame shows the line below it";
}

// A loading script whose time lies past any bound (1e20 seconds) would hold
// the end of its stage, and the loading screen with it, for good: the time
// is taken as two minutes, said so, and the client leaves the loading
// screen for the level. The script has no layers, so that its two minutes
// on the virtual clock go by in some quarter of a minute on a quiet host.
// What it waits for is the virtual clock's; a run still loading well after
// any host would have done it (ProgramKillBound) is ended, and fails.
TEST_F(ProgramStartTest, AClientLeavesTheLoadingScreenOfAScriptWithAStartTimePastAnyBound)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    std::ofstream(Root / "disc" / "LoadingData" / "loading_script_default.txt", std::ios::binary)
        << "unused.tpl\r\n[Timeline]\r\nstartframe=99999999999999999999.0\r\n";
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 timeout -s KILL " + ProgramKillBound() + " env");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Animatic: startframe=1e+20 in the default script is past the last 120 seconds"))
        << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Start map testleve2 loaded")) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Exiting after [0-9]+ frames"))) << Run.Output;
}

#if ASHGROVE_DEVELOPMENT

// A line typed on the host's console runs as a console command of the engine
// in the next frame: "exit" ends the run after one frame.
TEST_F(ProgramStartTest, AHostConsoleLineRunsAsACommand)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    fs::create_directories(Root / "host");
    const FRun Run = RunWithHostLine(Root, Root / "host", "exit", "", "SERVER testleve2 -novideo QUITAFTER=2 -AUTO");
    EXPECT_TRUE(Has(Run.Output, "Exiting after 1 frames")) << Run.Output;
    EXPECT_NE(ReadFile(Root / "host" / "exit.log").find("OK  -  exiting"), std::string::npos) << Run.Output;
}

#endif

// In play the in-game set's HUD page draws over the level into the frame:
// its frame picture, tinted (200, 200, 200), covers UI units (8, 8) to
// (72, 40). The 640 x 480 page fills the viewport, which on a 4:3 screen is
// the letterboxed 640 x 360 picture from row 60, so the frame lands on
// pixels (8, 66) to (72, 90). The same run with the set made invisible
// gives the level alone: the two frames differ where the frame is, and only
// there. Without the strap warning ("-r") play starts once the map is loaded.
TEST_F(ProgramStartTest, AClientRunDrawsTheHudPageIntoItsFrames)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const auto LastFrame = [&](const std::string& Folder, uint32_t& Width, uint32_t& Height) {
        const fs::path Frames = Root / Folder;
        // The trailer that "-r" plays loops until a button is released.
        const FRun Run = RunProgram(Root / "disc", "testleve2 -r QUITAFTER=1",
                                    "ASHGROVE_CLOCK=virtual ASHGROVE_FRAMES='" + Frames.string() +
                                        "' ASHGROVE_SCRIPT='at 0.1s pad 0 press A; at 0.2s pad 0 release A'");
        EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
        // The loading screen draws on its own thread in real time, so how
        // many of the first frames are its own depends on the machine; the
        // last frame written is always one of play.
        fs::path Last;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Frames))
            if (Entry.path().extension() == ".png" && Entry.path().filename() > Last.filename())
                Last = Entry.path();
        return ReadFrame(Last, Width, Height);
    };
    uint32_t Width = 0, Height = 0;
    const std::vector<uint8_t> WithHud = LastFrame("hud", Width, Height);
    ASSERT_EQ(Width, 640u);
    ASSERT_EQ(Height, 480u);

    const fs::path Ini = Root / "disc" / "System" / "Tuffa.ini";
    std::string Text = ReadFile(Ini);
    const size_t Visible = Text.find("VISIBLE=1", Text.find("[INGAME]"));
    ASSERT_NE(Visible, std::string::npos);
    Text.replace(Visible, std::strlen("VISIBLE=1"), "VISIBLE=0");
    std::ofstream(Ini, std::ios::binary) << Text;
    const std::vector<uint8_t> Level = LastFrame("level", Width, Height);
    ASSERT_EQ(Level.size(), WithHud.size());

    const auto Pixel = [&](const std::vector<uint8_t>& Pixels, uint32_t X, uint32_t Y) {
        const uint8_t* const P = &Pixels[((size_t)Y * Width + X) * 3];
        return std::array<int, 3>{ P[0], P[1], P[2] };
    };
    // The frame's corners and middle.
    for (const auto& [X, Y] : { std::pair{ 8u, 66u }, { 71u, 66u }, { 8u, 89u }, { 71u, 89u }, { 40u, 78u } })
    {
        EXPECT_TRUE(Near(WithHud, Width, X, Y, { 200, 200, 200 })) << X << ", " << Y;
        EXPECT_FALSE(Near(WithHud, Width, X, Y, Pixel(Level, X, Y))) << X << ", " << Y;
    }
    // Just past each edge, and in the bars above and below the picture, the
    // level alone (within a few steps: the two runs' clocks may part by a
    // few microseconds). Points deep in the view are left out: what moves
    // there may move by a different step in another run.
    for (const auto& [X, Y] : { std::pair{ 7u, 78u }, { 72u, 78u }, { 40u, 65u }, { 40u, 90u }, { 4u, 4u }, { 600u, 420u } })
        EXPECT_TRUE(Near(WithHud, Width, X, Y, Pixel(Level, X, Y))) << X << ", " << Y;
}

// The start map's HUD draws its texts through the menu font: the log places
// each in the last frame, where its letters stand out from the panel under
// it, and the run check holds. Painted over with its panel's colour, each
// text in turn is missed by the check, and so is every text of a disc whose
// HUD font is gone (nothing of them is drawn, the log places none).
TEST_F(ProgramStartTest, TheRunCheckFindsTheHudsTextsWhereTheLogPlacesThemAndMissesEachOneNotDrawn)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const auto Listed = [](const std::vector<std::string>& List) {
        std::string Text;
        for (const std::string& Line : List)
            Text += Line + "\n";
        return Text;
    };
    const std::vector<std::string> Required(std::begin(RunOutput::StartMapHudTexts), std::end(RunOutput::StartMapHudTexts));
    const auto RunClient = [&](const std::string& Name) {
        const fs::path Frames = Root / Name;
        const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1",
                                    "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() + "'");
        EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
        std::ofstream(Root / (Name + ".log"), std::ios::binary) << Run.Output;
        return Run;
    };
    const FRun Run = RunClient("hud");
    const RunOutput::FHudTextsSeen Seen = RunOutput::CheckHudTexts(Root / "hud", Root / "hud.log", Required);
    EXPECT_TRUE(Seen.Faults.empty()) << Listed(Seen.Faults) << Run.Output;
    const std::vector<RunOutput::FHudText> Texts = RunOutput::ReadHudTexts(Root / "hud.log");
    std::map<std::string, std::string> Shown;
    for (const RunOutput::FHudText& T : Texts)
        Shown[T.Element] = T.Text;
    EXPECT_EQ(Shown["Ainst_MainObjective/Txt_Objectif1"], "Objective: reach the box ahead");
    EXPECT_EQ(Shown["Ainst_MessageWarning/Txt_Message"], "Welcome, player 1");
    EXPECT_EQ(Shown["AmmoCountInfo/Txt_ClipContent"], "12");    // the gun's clip, not fired in this run
    EXPECT_EQ(Shown["AmmoCountInfo/Txt_AmmoLeft"], "0");
    EXPECT_FALSE(Has(Run.Output, "has no glyph for")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "has no string for the key")) << Run.Output;

    fs::path Last;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Root / "hud"))
        if (Entry.path().filename() > Last.filename())
            Last = Entry.path();
    RunOutput::FPicture Frame;
    ASSERT_TRUE(RunOutput::ReadPng(Last, Frame));
    for (const RunOutput::FHudText& T : Texts)
    {
        RunOutput::FPicture Painted = Frame;
        // The panel shows at the rectangle's corner, left of the first letter.
        const size_t Corner = ((size_t)T.Y0 * Frame.Width + T.X0) * 3;
        for (uint32_t Y = T.Y0; Y < T.Y1; Y++)
            for (uint32_t X = T.X0; X < T.X1; X++)
                std::copy_n(&Frame.Rgb[Corner], 3, &Painted.Rgb[((size_t)Y * Frame.Width + X) * 3]);
        const RunOutput::FHudTextsSeen Without = RunOutput::CheckHudTexts(Painted, Texts, Required);
        ASSERT_EQ(Without.Faults.size(), 1u) << T.Element << "\n" << Listed(Without.Faults);
        EXPECT_NE(Without.Faults[0].find(T.Element + " \"" + T.Text + "\""), std::string::npos) << Without.Faults[0];
        EXPECT_NE(Without.Faults[0].find("its letters are not drawn"), std::string::npos) << Without.Faults[0];
    }

    ASSERT_TRUE(fs::remove(Root / "disc" / "tuffa" / "MenuFont.tff"));
    const FRun NoFont = RunClient("nofont");
    EXPECT_TRUE(RunOutput::ReadHudTexts(Root / "nofont.log").empty()) << NoFont.Output;
    EXPECT_EQ(RunOutput::CheckHudTexts(Root / "nofont", Root / "nofont.log", Required).Faults.size(), Required.size());
}

// The start map's HUD shows more of its player than health and ammunition:
// the armour and sword bars, the pistol in the inventory's first slot, and
// the guide's subtitled line, its second part on two lines from 3 s on.
// The steam vent on the player's left scalds the player's pawn at 3.5 s:
// the HUD flashes the screen red (some frame is much redder than the one
// before it, once the hit is logged) and its left arrow stands until the
// end. Every text of the last frame has ink where the log places it.
TEST_F(ProgramStartTest, TheStartMapsHudShowsItsBarsSlotSubtitlesAndTheVentsHit)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Frames = Root / "hud";
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=4",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() + "'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    std::ofstream(Root / "hud.log", std::ios::binary) << Run.Output;
    std::map<std::string, std::string> Shown;
    for (const RunOutput::FHudText& T : RunOutput::ReadHudTexts(Root / "hud.log"))
        Shown[T.Element] = T.Text;
    EXPECT_EQ(Shown["Ainst_Armure/Txt_Gauge"], "ARMOR");
    EXPECT_EQ(Shown["Ainst_Katanabar/Txt_Gauge"], "SWORD");
    EXPECT_EQ(Shown["SlotInfo/Txt_Weapon"], "1 PISTOL");
    EXPECT_EQ(Shown["Ainst_SubtitlesNew/Txt_Subtitles1"], "Guide: mind the vent");
    EXPECT_EQ(Shown["Ainst_SubtitlesNew/Txt_Subtitles2"], "on your left.");
    EXPECT_EQ(Shown.count("Ainst_SubtitlesNew/Txt_Subtitles0"), 0u);
    EXPECT_EQ(Shown["AInst_Arrow01/Txt_Arrow"], "<");
    EXPECT_EQ(Shown.count("AInst_Arrow00/Txt_Arrow"), 0u);
    // The start map's menu set has no tutorial page.
    EXPECT_EQ(Shown.count("Ainst_TutoContent/Txt_TutoTitle"), 0u);
    std::smatch Hurt;
    ASSERT_TRUE(std::regex_search(Run.Output, Hurt, std::regex("Player 0: controller \\w+ of class PC_PlayerController, "
                                                               "pawn (\\w+) ")))
        << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Pawn " + Hurt[1].str() + ": hurt to health 95 at ")))
        << Run.Output;
    const RunOutput::FHudTextsSeen Seen = RunOutput::CheckHudTexts(
        Frames, Root / "hud.log",
        { "Ainst_Armure/Txt_Gauge", "Ainst_Katanabar/Txt_Gauge", "SlotInfo/Txt_Weapon",
          "Ainst_SubtitlesNew/Txt_Subtitles1", "Ainst_SubtitlesNew/Txt_Subtitles2", "AInst_Arrow01/Txt_Arrow" });
    for (const std::string& Fault : Seen.Faults)
        ADD_FAILURE() << Fault;

    // The splash: the mean of red over the other two channels jumps from one frame to the next.
    std::vector<fs::path> Files;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Frames))
        if (Entry.path().extension() == ".png")
            Files.push_back(Entry.path());
    std::sort(Files.begin(), Files.end());
    double Before = 0.0, Jump = 0.0;
    for (size_t i = 0; i < Files.size(); i++)
    {
        uint32_t Width = 0, Height = 0;
        const std::vector<uint8_t> Pixels = ReadFrame(Files[i], Width, Height);
        double Red = 0.0;
        for (size_t p = 0; p + 2 < Pixels.size(); p += 3)
            Red += Pixels[p] - 0.5 * (Pixels[p + 1] + Pixels[p + 2]);
        Red /= std::max<size_t>(1, Pixels.size() / 3);
        if (i > 0)
            Jump = std::max(Jump, Red - Before);
        Before = Red;
    }
    EXPECT_GT(Jump, 20.0) << "no frame flashes red after the vent's hit";
}

// The tutorial level's menu set has the tutorial page: on entering the
// level the HUD actor names the panel to show, and its title and hint draw
// over the level beside the HUD's own texts.
TEST_F(ProgramStartTest, TheTutorialLevelShowsTheTutorialsPanelOverItsHud)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Frames = Root / "tuto";
    const FRun Run = RunProgram(Root / "disc", "K00TutoLook -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() + "'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "User interface for map K00TutoLook: menu set INGAMETUTO")) << Run.Output;
    std::ofstream(Root / "tuto.log", std::ios::binary) << Run.Output;
    std::map<std::string, std::string> Shown;
    for (const RunOutput::FHudText& T : RunOutput::ReadHudTexts(Root / "tuto.log"))
        Shown[T.Element] = T.Text;
    EXPECT_EQ(Shown["Ainst_TutoContent/Txt_TutoTitle"], "TUTORIAL: LOOK AROUND");
    // The hint's rich text: its words around the button's glyph, whose letter is a text of its own.
    EXPECT_EQ(Shown["Ainst_TutoContent/Txt_TutoHint"], "Press  to aim, then move the pointer to look around.");
    EXPECT_EQ(Shown["Ainst_TutoContent/Txt_TutoHint/Txt_Glyph"], "A");
    EXPECT_EQ(Shown["Ainst_MainObjective/Txt_Objectif1"], "Objective: reach the box ahead");
    const RunOutput::FHudTextsSeen Seen = RunOutput::CheckHudTexts(
        Frames, Root / "tuto.log", { "Ainst_TutoContent/Txt_TutoTitle", "Ainst_TutoContent/Txt_TutoHint" });
    for (const std::string& Fault : Seen.Faults)
        ADD_FAILURE() << Fault;
    // The style line: a word in each style its commands set, of every kind,
    // and the tip that its inline area draws from the string table.
    EXPECT_EQ(Shown["Ainst_TutoContent/Txt_TutoStyles"], "bold italic underlined shadowed raised spaced faded ");
    EXPECT_EQ(Shown["Ainst_TutoContent/Txt_TutoStyles/Txt_Tip"], "and this tip from the table.");
    EXPECT_TRUE(Has(Run.Output, "HUD rich text kinds Ainst_TutoContent/Txt_TutoStyles: Interpolation Font FontHeight "
                                "Color Opacity Bold TextString Italic Underline ShadowColor ShadowOffsetX "
                                "ShadowOffsetY OffsetY Tracking OffsetX AreaInstance"))
        << Run.Output;
    const RunOutput::FHudTextsSeen StylesSeen = RunOutput::CheckHudTexts(
        Frames, Root / "tuto.log", { "Ainst_TutoContent/Txt_TutoStyles", "Ainst_TutoContent/Txt_TutoStyles/Txt_Tip" });
    for (const std::string& Fault : StylesSeen.Faults)
        ADD_FAILURE() << Fault;
}

// A client's player controller spawns the game's HUD actor for its viewport:
// the actor's natives reach the HUD of viewport 0, whose set-up found every
// group it needs. Each tick and drawn frame the HUD actor runs the
// controller's first-person timers (the last frame's time is kept) and
// aiming; the pawn holds no weapon, so the arm stays in mode 0 and the
// weapon offset at zero.
TEST_F(ProgramStartTest, AClientsControllerSpawnsTheGamesHudActorAndAimsItsArmEachFrame)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "HUD of viewport 0: Init answered true\n")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "HUD loading error")) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Player 0: HUD actor HUD_GCHud\\w* of class HUD_GCHud "
                                                         "bound to viewport 0\n")))
        << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Player 0: first-person arm in mode 0, last frame "
                                                         "0\\.0[1-9][0-9] s, weapon offset \\(0\\.0, 0\\.0, 0\\.0\\)\n")))
        << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "unbound native intAPC_PlayerControllerexec")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The start map's rope is laid out level, its top pinned; the server run
// simulates it and it swings down to hang below its top, its links near
// their rest length (240 over 12 links).
TEST_F(ProgramStartTest, TheStartMapsRopeSwingsDownAndHangsBelowItsTop)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=3",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::string Line = "Soft body VerletRope0 of ";
    const size_t At = Run.Output.find(Line);
    ASSERT_NE(At, std::string::npos) << Run.Output;
    int Elements = 0;
    float X0 = 0.f, Y0 = 0.f, Z0 = 0.f, X1 = 0.f, Y1 = 0.f, Z1 = 0.f;
    ASSERT_EQ(std::sscanf(Run.Output.c_str() + At + Line.size(),
                          "%d elements: first at (%f, %f, %f), last at (%f, %f, %f)", &Elements, &X0, &Y0, &Z0, &X1,
                          &Y1, &Z1), 7) << Run.Output;
    EXPECT_EQ(Elements, 13);
    // The pinned top stays where the level put it: 120 along the rope's own
    // up axis from the actor at (900, -250, 400), i.e. level with it.
    EXPECT_NEAR(Z0, 400.f, 1.f) << Run.Output;
    // The free end, laid out 240 along X, now hangs below it.
    EXPECT_LT(Z1, Z0 - 200.f) << Run.Output;
    EXPECT_NEAR(X1, X0, 120.f) << Run.Output;         // within 30 degrees of straight down, still swinging
    EXPECT_NEAR(Y1, Y0, 1.f) << Run.Output;
}

// The client run of the README: when the start map starts, its projector
// over the east floor cuts its projection to the one floor node it reaches
// (the floor within its square: four vertices) and clips the box under it
// (its top faces the projector: two triangles; faces edge-on to it may keep
// the sliver of fade the rounding of its direction leaves them). A dedicated
// server attaches no projector.
TEST_F(ProgramStartTest, TheStartMapsProjectorStoresItsClippedProjectionsAtLevelStart)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    // The projector's state line, among its other lines (each projection's span).
    const std::string Line = "Projector Projector";
    char State[32] = {};
    int Nodes = -1, NodeVertices = -1, Meshes = -1, Triangles = -1;
    size_t At = Run.Output.find(Line);
    for (; At != std::string::npos; At = Run.Output.find(Line, At + 1))
        if (std::sscanf(Run.Output.c_str() + At + Line.size(),
                        "%*d: %31[a-z ], %d BSP projections of %d vertices, %d static-mesh projections of %d triangles",
                        State, &Nodes, &NodeVertices, &Meshes, &Triangles) == 5)
            break;
    ASSERT_NE(At, std::string::npos) << Run.Output;
    EXPECT_STREQ(State, "attached");
    EXPECT_EQ(Nodes, 1);
    EXPECT_EQ(NodeVertices, 4);
    EXPECT_EQ(Meshes, 1);
    EXPECT_GE(Triangles, 2);
    EXPECT_LE(Triangles, 6);

    const FRun Server = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=1",
                                   "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(Has(Server.Output, "Projector Projector0: not attached, 0 BSP projections")) << Server.Output;
}

// The start map passes its map check, and its sliding door, shut when the
// map loads, opens to its key 1 once the walker touches the trigger that
// names it; path building gave it its two markers.
TEST_F(ProgramStartTest, TheStartMapsSlidingDoorOpensOnItsTriggerAndItsMapCheckPasses)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Map check of testleve2: 0 errors, \\d+ warnings")))
        << Run.Output;
    std::smatch Door;
    ASSERT_TRUE(std::regex_search(Run.Output, Door,
                                  std::regex("Door (DoorSliding\\d*): triggered by (Trigger\\d*), key 1, "
                                             "interpolating 0, at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\); "
                                             "markers (AutoDoor\\d*) and (AutoDoor\\d*) of radius ([0-9.]+)\n")))
        << Run.Output;
    // Key 1 is 128 units along Y from where the door stood.
    EXPECT_FLOAT_EQ(std::stof(Door.str(3)), -1536.f);
    EXPECT_FLOAT_EQ(std::stof(Door.str(4)), -512.f);
    EXPECT_NE(Door.str(6), Door.str(7));
    EXPECT_GT(std::stof(Door.str(8)), 35.f);
    // The markers are navigation points of the level, linked to each other
    // first (then to the path nodes on their side).
    EXPECT_TRUE(Has(Run.Output, "Navigation point " + Door.str(6) + ": paths to " + Door.str(7))) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The start map's AI: the walker's route walker searches a route over the
// navigation network to its goal beyond the sliding door, walks to the
// door's trigger first (the door is shut), which opens the door for its
// pawn, then walks the route point by point through the door's two markers
// to the goal, searching again at each point; on the way it hears the
// player's pawn land and sees it. Each place it reaches is on the floor it
// crosses: the floor actor's top (Z 38.2 for the pawn 22 high) near its
// start, the room's own floor (22.3) beyond.
TEST_F(ProgramStartTest, TheStartMapsAIWalksItsRouteThroughTheSlidingDoorAndPerceivesThePlayer)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=8", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::string AI = "AI RouteWalker0: ";
    const size_t First = Run.Output.find(AI + "route to PathNode6: PathNode3 PathNode4 PathNode5 AutoDoor0 AutoDoor1 "
                                              "PathNode6\n");
    ASSERT_NE(First, std::string::npos) << Run.Output;
    // The points reached, in order, each after the door opened for the pawn.
    const size_t Opened = Run.Output.find(AI + "door DoorSliding0 opens on Trigger1 for Pawn0\n", First);
    ASSERT_NE(Opened, std::string::npos) << Run.Output;
    struct FReached { const char* Point; float Z; };
    const FReached Points[] = { { "Trigger1", 38.2f }, { "PathNode3", 38.2f }, { "PathNode4", 22.3f },
                                { "PathNode5", 22.3f }, { "AutoDoor0", 22.3f }, { "AutoDoor1", 22.3f },
                                { "PathNode6", 22.3f } };
    size_t At = Opened;
    for (const FReached& Point : Points)
    {
        std::smatch Reached;
        const std::string Rest = Run.Output.substr(At);
        ASSERT_TRUE(std::regex_search(Rest, Reached, std::regex(AI + "reached " + Point.Point +
                                                                 " at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)\n")))
            << Point.Point << "\n" << Run.Output;
        EXPECT_NEAR(std::stof(Reached.str(3)), Point.Z, 0.5f) << Point.Point;
        At += Reached.position(0) + Reached.length(0);
    }
    // Every search on the way left the rest of the same route, and none failed.
    EXPECT_TRUE(Has(Run.Output, AI + "route to PathNode6: AutoDoor1 PathNode6\n")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, AI + "no route")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, AI + "left ")) << Run.Output;
    // The pawn stops at its goal, south of the door.
    const FPawnEnd Walker = FindPawnEnd(Run.Output, "Pawn0");
    EXPECT_NEAR(Walker.X, -1536.f, 60.f) << Run.Output;
    EXPECT_NEAR(Walker.Y, -1400.f, 60.f) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Door DoorSliding0: triggered by Trigger1, key 1")) << Run.Output;
    // What it perceives: the player's pawn landing, then the pawn itself.
    const size_t Heard = Run.Output.find(AI + "hears Pawn4\n");
    EXPECT_NE(Heard, std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find(AI + "sees Pawn4\n"), std::string::npos) << Run.Output;
    EXPECT_LT(Run.Output.find("Player 0: pawn Pawn4 takes physics 1 at "), Heard) << Run.Output;
}

// The pawn yard on a server: each of its pawns moves its own way, as the
// watch of the pawns no player controls logs it. The pawn walking east
// swims across the pool and falls out of it onto the floor; the flier
// slides along the west wall; the spider climbs the north wall; the
// hoverer drifts east above the floor; the pawn walking west climbs the
// ladder to its top, steps off and falls back; the pawn dropped onto the
// lift rides it up; the vehicle's route walker drives it to its goal; the
// scout walks to the point it picked at random; the crate of the kit makes
// itself heavier and lands back on the floor after throwing itself up; the
// spline actor travels its interpolation points; a projectile, a falling
// decoration and a trailer move by their modes; a second flier flies its
// route over the flying points.
TEST_F(ProgramStartTest, ThePawnYardsPawnsSwimFlyCrawlHoverClimbRideAndDriveAndItsBodiesTravel)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER PawnYard -novideo QUITAFTER=6",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    // Each pawn's modes in order, the highest place it was logged at, and where it ended.
    struct FMoves { std::string Modes; float TopZ = -1e9f; };
    std::map<std::string, FMoves> Pawns;
    const std::regex Mode("Pawn (\\w+): physics (\\d+) at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
    for (auto It = std::sregex_iterator(Run.Output.begin(), Run.Output.end(), Mode); It != std::sregex_iterator(); ++It)
    {
        FMoves& Moves = Pawns[It->str(1)];
        Moves.Modes += " " + It->str(2);
        Moves.TopZ = std::max(Moves.TopZ, std::stof(It->str(5)));
    }
    const auto PawnOf = [&](const std::string& Modes) {
        for (const auto& [Name, Moves] : Pawns)
            if ((Moves.Modes + " ").find(Modes + " ") == 0)
                return Name;
        return std::string();
    };
    struct FCase { const char* What; std::string Modes; std::function<bool(const FPawnEnd&, const FMoves&)> Holds; };
    const FCase Cases[] = {
        { "swimmer", " 1 3 2 1", [](const FPawnEnd& E, const FMoves&) { return E.X > -900.f && E.Z < 30.f; } },
        { "flier", " 4", [](const FPawnEnd& E, const FMoves&) { return E.X < -1950.f && E.Z > 400.f; } },
        { "spider", " 9", [](const FPawnEnd& E, const FMoves&) { return E.Y > 2000.f && E.Z > 60.f; } },
        { "hoverer", " 15", [](const FPawnEnd& E, const FMoves&) { return E.X > 0.f && E.Z > 25.f; } },
        { "climber", " 1 11 1 2 1", [](const FPawnEnd& E, const FMoves& M) { return M.TopZ > 200.f && E.Z < 30.f; } },
    };
    // Some pawn of each case's modes ended as the case says.
    for (const FCase& Case : Cases)
    {
        UBOOL bHeld = 0;
        for (const auto& [Name, Moves] : Pawns)
            if ((Moves.Modes + " ").find(Case.Modes + " ") == 0)
                bHeld |= Case.Holds(FindPawnEnd(Run.Output, Name.c_str()), Moves);
        EXPECT_TRUE(bHeld) << Case.What << "\n" << Run.Output;
    }
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Pawn \\w+: in PhysicsVolume\\d+ \\(water 1, ladder 0\\)")))
        << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Pawn \\w+: in LadderVolume\\d+ \\(water 0, ladder 1\\)")))
        << Run.Output;
    // The rider stands on the lift and ends at its top, 256 units up.
    std::smatch Rider;
    ASSERT_TRUE(std::regex_search(Run.Output, Rider, std::regex("Pawn (\\w+): stands on Mover\\d+ at "))) << Run.Output;
    EXPECT_GT(FindPawnEnd(Run.Output, Rider.str(1).c_str()).Z, 300.f) << Run.Output;
    // The vehicle's route, and its goal reached.
    std::smatch Route;
    ASSERT_TRUE(std::regex_search(Run.Output, Route, std::regex("AI (RouteWalker\\d+): route to (\\w+): \\w+")))
        << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "AI " + Route.str(1) + ": reached " + Route.str(2) + " at ")) << Run.Output;
    const FPawnEnd Vehicle = FindPawnEnd(Run.Output, "YardCar0");
    EXPECT_NEAR(Vehicle.X, 600.f, 60.f) << Run.Output;
    EXPECT_NEAR(Vehicle.Y, 700.f, 60.f) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("AI YardScout\\d+: reached [A-Za-z]+\\d+ at "))) << Run.Output;
    // The crate made itself heavier through the kit's natives, and lies on the floor after its throw.
    std::smatch Crate;
    ASSERT_TRUE(std::regex_search(Run.Output, Crate, std::regex("Rigid body YardCrate\\d+ at \\(([-0-9.]+), ([-0-9.]+), "
                                                                 "([-0-9.]+)\\), physics 13, kit actor 1, .*, mass ([0-9.]+)\n")))
        << Run.Output;
    EXPECT_FLOAT_EQ(std::stof(Crate.str(4)), 2.f) << Run.Output;
    EXPECT_LT(std::stof(Crate.str(3)), 60.f) << Run.Output;
    // The spline actor comes to its points in their order and stops at the last but one, (1700, 0, 300).
    std::vector<std::string> Points;
    const std::regex Point("Spline actor \\w+: at point (\\w+), ");
    for (auto It = std::sregex_iterator(Run.Output.begin(), Run.Output.end(), Point); It != std::sregex_iterator(); ++It)
        Points.push_back(It->str(1));
    EXPECT_EQ(Points, (std::vector<std::string>{ "InterpolationPoint3", "InterpolationPoint4", "InterpolationPoint5",
                                                 "InterpolationPoint6" }))
        << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Rigid body KSplineActor0 at (1700.00, 0.00, 300.00), ")) << Run.Output;
    // The projectile flies to the south wall, the decoration falls onto the
    // floor and rests (its 16 high above it), the trailer keeps to the hoverer.
    const auto LastPlace = [&](const std::string& Actor) {
        FPawnEnd Place;
        const std::regex Moved("Actor " + Actor + ": (?:moves to|physics \\d+ at) \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
        for (auto It = std::sregex_iterator(Run.Output.begin(), Run.Output.end(), Moved); It != std::sregex_iterator(); ++It)
            Place = { std::stof(It->str(1)), std::stof(It->str(2)), std::stof(It->str(3)) };
        return Place;
    };
    EXPECT_LT(LastPlace("Projectile0").Y, -2000.f) << Run.Output;
    // The decoration's name follows the start map's (the generator numbers its actors across maps).
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Actor Decoration\\d+: physics 0 at \\(1800\\.00, 400\\.00, 16\\.")))
        << Run.Output;
    const FPawnEnd Hoverer = FindPawnEnd(Run.Output, PawnOf(" 15").c_str());
    EXPECT_NEAR(LastPlace("Note1").X, Hoverer.X, 1.f) << Run.Output;
    // The second flier's route runs over the flying points, and it flies toward its goal, 450 units east.
    std::smatch Sky;
    ASSERT_TRUE(std::regex_search(Run.Output, Sky, std::regex("AI (RouteWalker\\d+): route to (FlyingPathNode\\d+): ")))
        << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "AI " + Sky.str(1) + ": reached " + Sky.str(2) + " at ")) << Run.Output;
    EXPECT_GT(FindPawnEnd(Run.Output, "Pawn11").X, -1000.f) << Run.Output;
}

// The pawn yard's diver is placed swimming in its pool: it is in the water
// from its first frame, swims its route over the pool's path points and
// walks out onto the shore east of it. The two seekers each take the pawn
// east of them for their enemy, and those that walk crouch; a failed last
// search names no earlier goal. Watched by a player (a client
// run), the anim-driven seeker's locomotion starts, runs its move cycle and stops.
TEST_F(ProgramStartTest, ThePawnYardsDiverSwimsFromItsFirstFrameAndItsSeekersHuntCrouchAndStride)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER PawnYard -novideo QUITAFTER=6",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    std::smatch Diver;
    ASSERT_TRUE(std::regex_search(Run.Output, Diver,
                                  std::regex("Pawn (\\w+): physics 3 at \\(-1420\\.0, -1300\\.0, 60\\.0\\), frame 1\n")))
        << Run.Output;
    const std::string Name = Diver.str(1);
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Pawn " + Name + ": in PhysicsVolume\\d+ \\(water 1, ladder 0\\) "
                                                         "at \\([-0-9., ]+\\), frame 1\n")))
        << Run.Output;
    // Still swimming after its first frame: its next mode is the fall out of the water on the far side.
    std::smatch Next;
    const std::string After = Run.Output.substr(Diver.position(0) + Diver.length(0));
    ASSERT_TRUE(std::regex_search(After, Next, std::regex("Pawn " + Name + ": physics (\\d+) at \\(([-0-9.]+), ")))
        << Run.Output;
    EXPECT_EQ(Next.str(1), "2") << Run.Output;
    EXPECT_GT(std::stof(Next.str(2)), -1100.f) << Run.Output;
    const FPawnEnd Shore = FindPawnEnd(Run.Output, Name.c_str());
    EXPECT_NEAR(Shore.X, -700.f, 60.f) << Run.Output;
    EXPECT_NEAR(Shore.Y, -1400.f, 60.f) << Run.Output;
    // The three seekers take their enemy, and a walker crouches.
    const std::regex Sees("AI YardSeeker\\d+: sees Pawn\\d+\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(Run.Output.begin(), Run.Output.end(), Sees), std::sregex_iterator()), 3)
        << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Pawn \\w+: crouches at "))) << Run.Output;
    // The walking seeker's last search, for a super pickup, finds none after
    // its route to the nearest path node: the log names no goal for it, not
    // that route's.
    std::smatch Routed;
    ASSERT_TRUE(std::regex_search(Run.Output, Routed, std::regex("AI (YardSeeker\\d+): route to PathNode\\d+: "))) << Run.Output;
    const std::string Later = Run.Output.substr(Routed.position(0));
    EXPECT_TRUE(Has(Later, "AI " + Routed.str(1) + ": no route to None\n")) << Run.Output;
    EXPECT_FALSE(std::regex_search(Run.Output, std::regex("AI YardSeeker\\d+: no route to PathNode"))) << Run.Output;

    const FRun Watched = RunProgram(Root / "disc", "PawnYard -novideo QUITAFTER=6", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Watched.Status) && WEXITSTATUS(Watched.Status) == 0) << Watched.Output;
    std::string States;
    const std::regex Stride("Pawn \\w+: locomotion (\\d+) at ");
    for (auto It = std::sregex_iterator(Watched.Output.begin(), Watched.Output.end(), Stride); It != std::sregex_iterator(); ++It)
        States += " " + It->str(1);
    EXPECT_EQ(States.rfind(" 0 2 3", 0), 0u) << Watched.Output;
    // It stops at the end of its walk and stands still again.
    ASSERT_GE(States.size(), 2u) << Watched.Output;
    EXPECT_EQ(States.substr(States.size() - 2), " 0") << Watched.Output;
}

// The pawn yard's ladder walker searches a route to the point near the top
// of its ladder, over the ladder's foot; it walks to the foot, climbs the
// ladder in its physics toward the top point and reaches it. Its drummer's
// noises are heard by zone alone: by the listener beside it in its own
// zone from the first, by neither west listener while the gate between the
// halves is shut, and once it opens only by the one that hears the zone
// next to its own.
TEST_F(ProgramStartTest, ThePawnYardsLadderWalkerClimbsItsRouteAndItsDrummerIsHeardThroughTheGate)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER PawnYard -novideo QUITAFTER=4",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    std::smatch Route;
    ASSERT_TRUE(std::regex_search(Run.Output, Route,
                                  std::regex("AI (RouteWalker\\d+): route to (AutoLadder\\d+): PathNode\\d+ (AutoLadder\\d+) "
                                             "(AutoLadder\\d+)\n")))
        << Run.Output;
    const std::string Walker = Route.str(1), Top = Route.str(2), Foot = Route.str(3);
    EXPECT_EQ(Route.str(4), Top) << Run.Output;
    EXPECT_NE(Foot, Top) << Run.Output;
    // On the ladder (in its physics) it climbs from the foot toward the top point and reaches it.
    std::smatch Climb;
    ASSERT_TRUE(std::regex_search(Run.Output, Climb,
                                  std::regex("AI " + Walker + ": climbs LadderVolume\\d+ toward " + Top +
                                             " at \\([-0-9.]+, [-0-9.]+, ([-0-9.]+)\\)")))
        << Run.Output;
    EXPECT_LT(std::stof(Climb.str(1)), 60.f) << Run.Output;
    std::smatch Reached;
    ASSERT_TRUE(std::regex_search(Run.Output, Reached,
                                  std::regex("AI " + Walker + ": reached " + Top + " at \\(([-0-9.]+), [-0-9.]+, ([-0-9.]+)\\)")))
        << Run.Output;
    EXPECT_GT(std::stof(Reached.str(2)), 238.f) << Run.Output;
    EXPECT_LT(std::stof(Reached.str(1)), -1850.f) << Run.Output;
    // The gate: shut at first, open two seconds in.
    std::smatch Opened;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Zone hearing: mover YardGate\\d+ passes noise 0 between zones 0 "
                                                         "and 1, frame 1\n")))
        << Run.Output;
    ASSERT_TRUE(std::regex_search(Run.Output, Opened, std::regex("Zone hearing: mover YardGate\\d+ passes noise 1 between "
                                                                 "zones 0 and 1, frame (\\d+)\n")))
        << Run.Output;
    const int Open = std::stoi(Opened.str(1));
    EXPECT_NEAR(Open, 60, 2) << Run.Output;
    // Who heard the drummer, from which zone, when: the first time each listener did.
    std::map<std::string, std::pair<std::string, int>> Heard;
    const std::regex Hears("AI (YardListener\\d+): hears YardDrummer\\d+ in zone (\\d) from zone 1, frame (\\d+)\n");
    for (auto It = std::sregex_iterator(Run.Output.begin(), Run.Output.end(), Hears); It != std::sregex_iterator(); ++It)
        Heard.emplace(It->str(1), std::make_pair(It->str(2), std::stoi(It->str(3))));
    // Listeners 0 (east, its own zone), 1 (west, its own zone) and 2 (west, the zone next to its own).
    ASSERT_EQ(Heard.size(), 2u) << Run.Output;
    ASSERT_TRUE(Heard.count("YardListener0")) << Run.Output;
    ASSERT_TRUE(Heard.count("YardListener2")) << Run.Output;
    EXPECT_EQ(Heard["YardListener0"].first, "1") << Run.Output;
    EXPECT_LT(Heard["YardListener0"].second, Open) << Run.Output;
    EXPECT_EQ(Heard["YardListener2"].first, "0") << Run.Output;
    EXPECT_GE(Heard["YardListener2"].second, Open) << Run.Output;
    EXPECT_LE(Heard["YardListener2"].second, Open + 16) << Run.Output;
}

// The server run of the README ticks the start map's waving flag: it loops
// its mesh's two-frame sequence from play's start, its frame has moved on
// from where the loop began, and the mesh puts the flag's free edge where
// that frame puts it: swung out by FlagSwing over the first half of the
// loop, back over the second.
TEST_F(ProgramStartTest, TheStartMapsFlagWavesOnItsLoopingVertexMesh)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::string Line = "Vertex mesh FlagMesh of ";
    const size_t At = Run.Output.find(Line);
    ASSERT_NE(At, std::string::npos) << Run.Output;
    char Actor[64] = {}, Sequence[64] = {};
    float Frame = -1.f, Rate = 0.f, X = 0.f, Y = 0.f, Z = 0.f, VX = 0.f, VY = 0.f, VZ = 0.f;
    int Looping = -1;
    ASSERT_EQ(std::sscanf(Run.Output.c_str() + At + Line.size(),
                          "%63[^:]: sequence %63[^,], frame %f, rate %f, looping %d, actor at (%f, %f, %f), "
                          "last vertex at (%f, %f, %f)",
                          Actor, Sequence, &Frame, &Rate, &Looping, &X, &Y, &Z, &VX, &VY, &VZ),
              11)
        << Run.Output;
    EXPECT_EQ(std::string(Actor).rfind("WavingFlag", 0), 0u) << Actor;
    EXPECT_STREQ(Sequence, "Wave");
    EXPECT_EQ(Looping, 1);
    EXPECT_FLOAT_EQ(Rate, 0.75f) << "1.5 frames a second of 2";
    // The loop began at 0.0001; two seconds of ticks moved it on.
    EXPECT_GT(Frame, 0.001f);
    EXPECT_LT(Frame, 1.f);
    // The last vertex is the free edge's bottom: 64 along the mesh's X,
    // swung along its Y by the blend of the two frames around the frame
    // reached. The flag is turned three quarters about Z to face the player
    // start, so the mesh's X runs along -Y and its Y along +X.
    const float P = 2.f * Frame;
    const float Swing = 32.f * (P < 1.f ? P : 2.f - P);
    EXPECT_NEAR(VX, X + Swing, 0.01f);
    EXPECT_NEAR(VY, Y - 64.f, 0.01f);
    EXPECT_NEAR(VZ, Z, 0.01f);
}

namespace
{
    // The end-of-run line of a pawn whose base channel plays the
    // character's Idle: its frame and rate, whether it loops, and where the
    // evaluated pose puts the head relative to the pawn.
    struct FIdleLine
    {
        bool Found = false;
        float Frame = -1.f, Rate = 0.f, X = 0.f, Y = 0.f, Z = 0.f;
        int Looping = -1;
    };

    FIdleLine FindIdleLine(const std::string& Output)
    {
        FIdleLine Line;
        std::smatch Match;
        const std::regex Pattern("Pawn \\w+: channel 0 plays Idle at frame ([-0-9.]+), rate ([-0-9.]+), looping ([01]); "
                                 "bone Head at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
        if (!std::regex_search(Output, Match, Pattern))
            return Line;
        Line.Found = true;
        Line.Frame = std::stof(Match[1]);
        Line.Rate = std::stof(Match[2]);
        Line.Looping = std::stoi(Match[3]);
        Line.X = std::stof(Match[4]);
        Line.Y = std::stof(Match[5]);
        Line.Z = std::stof(Match[6]);
        return Line;
    }

    int UnpackedChunks(const std::string& Output)
    {
        int Chunks = -1;
        const size_t At = Output.find("Animation cache: ");
        if (At != std::string::npos)
            std::sscanf(Output.c_str() + At, "Animation cache: %d motion chunks unpacked", &Chunks);
        return Chunks;
    }
}

// The start map's idle pawn names the character's animation set and, in its
// one locomotion set, Idle as its still pose: on a client the map load hands
// it the set, the pawn loops Idle on channel 0 (two frames at rate 1: half
// the sequence a second), and its pose is evaluated from the set's tracks,
// the head's inside the chunk's zlib block, unpacked into the animation
// cache. Without a pose a bone query answers the origin; with one the head
// lies its 64 units from the pawn's root.
TEST_F(ProgramStartTest, TheStartMapsIdlePawnLoopsTheCharactersIdleFromItsAnimationSet)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=2", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const FIdleLine Idle = FindIdleLine(Run.Output);
    ASSERT_TRUE(Idle.Found) << Run.Output;
    EXPECT_EQ(Idle.Looping, 1);
    EXPECT_NEAR(Idle.Rate, 0.5f, 1e-3f);
    EXPECT_GE(Idle.Frame, 0.f);
    EXPECT_LT(Idle.Frame, 1.f);
    EXPECT_NEAR(std::sqrt(Idle.X * Idle.X + Idle.Y * Idle.Y + Idle.Z * Idle.Z), 64.f, 1.f) << Run.Output;
    // Its begin play made its root-motion record (Pawn.PostBeginPlay calls PostBeginPlayInitCpp).
    const std::regex Recorded("Pawn \\w+: channel 0 plays Idle [^\n]*, root-motion record 1\n");
    EXPECT_TRUE(std::regex_search(Run.Output, Recorded)) << Run.Output;
    EXPECT_GE(UnpackedChunks(Run.Output), 1) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

#if ASHGROVE_DEVELOPMENT

// A single-player map takes a checkpoint a few frames after it loads, into
// the 5,120,000-byte file on the flash memory; "LOADCHECKPOINT" typed on
// the host's console (under automation, the run asks the host for files)
// then reloads the level from it (the loading screen asks
// the player controller for its statistics first). The idle pawn comes
// back with its animation set handed to it again and loops Idle on channel
// 0 as before the reload.
TEST_F(ProgramStartTest, AReloadedCheckpointOfTheStartMapKeepsTheIdlePawnLoopingIdle)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    fs::create_directories(Root / "host");
    const FRun Run = RunWithHostLine(Root, Root / "host", "LOADCHECKPOINT", "", "testleve2 -novideo QUITAFTER=2 -AUTO");
    // Under automation the host ends the program once it has exited its loop.
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Exiting after [0-9]+ frames"))) << Run.Output;
    const size_t Saved = Run.Output.find("Checkpoint saved to /tmp/Chckpt.sav\n");
    const size_t Loaded = Run.Output.find("Checkpoint loaded from /tmp/Chckpt.sav\n");
    ASSERT_NE(Saved, std::string::npos) << Run.Output;
    ASSERT_NE(Loaded, std::string::npos) << Run.Output;
    EXPECT_LT(Saved, Loaded);
    const fs::path File = Root / "flash" / "tmp" / "Chckpt.sav";
    ASSERT_TRUE(fs::exists(File));
    EXPECT_EQ(fs::file_size(File), 5120000u);

    const FIdleLine Idle = FindIdleLine(Run.Output.substr(Loaded));
    ASSERT_TRUE(Idle.Found) << Run.Output;
    EXPECT_EQ(Idle.Looping, 1);
    EXPECT_NEAR(Idle.Rate, 0.5f, 1e-3f);
    EXPECT_NEAR(std::sqrt(Idle.X * Idle.X + Idle.Y * Idle.Y + Idle.Z * Idle.Z), 64.f, 1.f) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// A client travel from the start map to another level ("travel" typed on
// the host's console) shows the please-wait notice before its browse: the
// English text, drawn at once in the ROM font; the level named then loads.
TEST_F(ProgramStartTest, ATravelBetweenLevelsShowsThePleaseWaitNoticeFirst)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    fs::create_directories(Root / "host");
    const FRun Run = RunWithHostLine(Root, Root / "host", "travel M02Multi", "", "testleve2 -novideo QUITAFTER=2 -AUTO");
    const size_t Notice = Run.Output.find("Please-wait notice before the browse: \"Please wait...\"\n");
    ASSERT_NE(Notice, std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find("Loading screen for map M02Multi", Notice), std::string::npos) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

#endif

#if ASHGROVE_DEVELOPMENT

namespace
{
    struct FTracedPlace
    {
        std::string Class;
        long X = 0, Y = 0, Z = 0;
    };

    // The places a demo run traced ("-demotrace"), by frame and channel.
    std::map<std::pair<int, int>, FTracedPlace> DemoTrace(const std::string& Output)
    {
        std::map<std::pair<int, int>, FTracedPlace> Places;
        const std::regex Line("DemoTrace: frame ([0-9]+) channel ([0-9]+) ([A-Za-z0-9_]+) at (-?[0-9]+) (-?[0-9]+) (-?[0-9]+)");
        for (std::sregex_iterator It(Output.begin(), Output.end(), Line), End; It != End; ++It)
            Places[{ std::stoi((*It)[1]), std::stoi((*It)[2]) }] =
                { (*It)[3], std::stol((*It)[4]), std::stol((*It)[5]), std::stol((*It)[6]) };
        return Places;
    }
}

// "DEMOREC t" typed on the host's console while a server runs the start map
// records it into the host's Demos folder: a demo file whose frames carry
// the map's pawns, placed and then moving ("-demotrace" logs every place a
// frame sends, by frame and channel). "DEMOPLAY t" typed into a second run,
// a client of the start map, plays it back: the demo's pending level loads
// the map as a network client would (the viewport's first controller comes
// from the entry level's game), and every frame brings every actor to the
// place the recording sent, to the demo's end.
TEST_F(ProgramStartTest, ADemoRecordedOnAServerPlaysBackInASecondRunToTheSamePlacesEveryFrame)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    fs::create_directories(Root / "host" / "Demos");
    // The host serves the console's names from its System folder, as the
    // engine names every file.
    const FRun Record = RunWithHostLine(Root, Root / "host", "DEMOREC t", "System",
                                        "SERVER testleve2 -novideo QUITAFTER=3 -AUTO -demotrace");
    ASSERT_TRUE(Has(Record.Output, "Demo recording started to ..\\Demos\\t.demo4")) << Record.Output;
    const std::string Demo = ReadFile(Root / "host" / "Demos" / "t.demo4");
    ASSERT_GT(Demo.size(), 100u) << Record.Output;
    EXPECT_EQ(Demo.compare(0, 17, std::string("VESKAR DEMO FILE\x1a")), 0);

    const auto Recorded = DemoTrace(Record.Output);
    std::map<int, std::set<std::vector<long>>> PawnPlaces;      // by channel
    std::set<int> Frames;
    for (const auto& [Key, Place] : Recorded)
    {
        Frames.insert(Key.first);
        if (Place.Class == "Pawn")
            PawnPlaces[Key.second].insert({ Place.X, Place.Y, Place.Z });
    }
    EXPECT_EQ(PawnPlaces.size(), 4u) << "the walker, the faller, the idler and the sparring dummy";
    bool bMoved = false;
    for (const auto& [Channel, Places] : PawnPlaces)
        bMoved |= Places.size() > 1;
    EXPECT_TRUE(bMoved) << Record.Output;
    EXPECT_GT(Frames.size(), 10u) << "frames of their own";
    EXPECT_TRUE(Has(Record.Output, "PC_PlayerController at 0 0 64")) << "the demo's spectator at the player start";
    EXPECT_FALSE(Has(Record.Output, "Critical:")) << Record.Output;

    fs::create_directories(Root / "disc" / "Demos");
    fs::copy_file(Root / "host" / "Demos" / "t.demo4", Root / "disc" / "Demos" / "t.demo4");
    const FRun Play = RunWithHostLine(Root, Root / "host", "DEMOPLAY t", "System",
                                      "testleve2 -novideo QUITAFTER=6 -AUTO -demotrace");
    EXPECT_FALSE(Has(Play.Output, "Critical:")) << Play.Output;
    EXPECT_TRUE(Has(Play.Output, "Demo ..\\Demos\\t.demo4 ended: ")) << Play.Output;
    const auto Played = DemoTrace(Play.Output);
    ASSERT_EQ(Played.size(), Recorded.size()) << Play.Output;
    for (const auto& [Key, Place] : Recorded)
    {
        const auto It = Played.find(Key);
        ASSERT_NE(It, Played.end()) << "frame " << Key.first << " channel " << Key.second;
        EXPECT_EQ(It->second.Class, Place.Class);
        EXPECT_EQ(std::vector<long>({ It->second.X, It->second.Y, It->second.Z }),
                  std::vector<long>({ Place.X, Place.Y, Place.Z }))
            << "frame " << Key.first << " channel " << Key.second << " " << Place.Class;
    }
}

namespace
{
    // The rate of the frames the client showed in the entry level to the run's
    // end, by the watch's closing line; -1 when it did not end there.
    double EntryFrameRate(const std::string& Output, long& Frames)
    {
        std::smatch M;
        static const std::regex Line("Played level Entry: ([0-9]+) frames from frame [0-9]+ at [0-9.]+ s of the clock "
                                     "to frame [0-9]+ at [0-9.]+ s, ([0-9.]+) a second");
        if (!std::regex_search(Output, M, Line))
            return -1.0;
        Frames = std::stol(M[1]);
        return std::stod(M[2]);
    }
}

// A demo's end, whole or damaged, and one that never starts. Played back
// from the start map, a demo that ends (at its recorded end, or where a
// cut file breaks off) takes the client back to the entry level, which it
// draws at its 40 frames a second (not the thousands of an undrawn one)
// with no message box (no save of what the demo never loaded fails). A
// demo cut before its level comes is named as damaged, and the start map
// goes on, its checkpoint saved. A demo of a map the disc does not hold
// names that package, and is not called damaged.
TEST_F(ProgramStartTest, ADemosEndLeavesTheClientInALevelItDrawsAndAFailedOneSaysWhy)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    fs::create_directories(Root / "host" / "Demos");
    const auto Record = [&](const std::string& Map) {
        fs::remove(Root / "host" / "Demos" / "t.demo4");
        const FRun Run = RunWithHostLine(Root, Root / "host", "DEMOREC t", "System", Map + " -novideo QUITAFTER=2 -AUTO");
        return ReadFile(Root / "host" / "Demos" / "t.demo4");
    };
    const std::string Whole = Record("testleve2"), Yard = Record("PawnYard");
    ASSERT_GT(Whole.size(), 2000u);
    ASSERT_GT(Yard.size(), 2000u);

    struct FCase { const char* What; std::string Demo; bool bWithoutYard, bEnds; std::vector<std::string> Said; };
    const FCase Cases[] = {
        { "whole", Whole, false, true, { "Demo ..\\Demos\\t.demo4 ended: " } },
        { "cut in its play", Whole.substr(0, Whole.size() * 3 / 5), false, true,
          { "Demo ..\\Demos\\t.demo4 is damaged at byte " } },
        { "cut before its level", Whole.substr(0, 600), false, false,
          { "Demo ..\\Demos\\t.demo4 is damaged at byte ", "Checkpoint saved to " } },
        { "of a map the disc lacks", Yard, true, false,
          { "Demo ..\\Demos\\t.demo4: Demo needs package 'PawnYard', which is missing", "Checkpoint saved to " } },
    };
    fs::create_directories(Root / "disc" / "Demos");
    for (const FCase& C : Cases)
    {
        std::ofstream(Root / "disc" / "Demos" / "t.demo4", std::ios::binary | std::ios::trunc) << C.Demo;
        if (C.bWithoutYard)
            fs::rename(Root / "disc" / "Maps" / "PawnYard.qnr", Root / "PawnYard.qnr");
        fs::remove_all(Root / "flash");
        const FRun Run = RunWithHostLine(Root, Root / "host", "DEMOPLAY t", "System", "testleve2 -novideo QUITAFTER=5 -AUTO");
        if (C.bWithoutYard)
            fs::rename(Root / "PawnYard.qnr", Root / "disc" / "Maps" / "PawnYard.qnr");
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Exiting after [0-9]+ frames"))) << C.What << "\n" << Run.Output;
        for (const std::string& Line : C.Said)
            EXPECT_TRUE(Has(Run.Output, Line)) << C.What << ": " << Line << "\n" << Run.Output;
        for (const char* Line : { "Message box ", "Checkpoint not saved", "Critical:" })
            EXPECT_FALSE(Has(Run.Output, Line)) << C.What << ": " << Line << "\n" << Run.Output;
        EXPECT_EQ(Has(Run.Output, "is damaged"), std::string(C.What).rfind("cut", 0) == 0) << C.What << "\n" << Run.Output;
        long Frames = 0;
        const double Rate = EntryFrameRate(Run.Output, Frames);
        if (!C.bEnds)
        {
            EXPECT_EQ(Rate, -1.0) << C.What << ": the start map goes on\n" << Run.Output;
            continue;
        }
        EXPECT_GT(Frames, 20) << C.What << "\n" << Run.Output;
        EXPECT_NEAR(Rate, 40.0, 4.0) << C.What << "\n" << Run.Output;
    }
}

#endif

namespace
{
    // Where Text first appears in Output at or after From; npos when it does not, or From is npos.
    size_t FindFrom(const std::string& Output, const std::string& Text, size_t From)
    {
        return From == std::string::npos ? std::string::npos : Output.find(Text, From);
    }
}

// The front end on a fresh flash memory: the title waits for A, a profile
// is named on the keyboard and saved to the flash memory, and the first
// save slot dropped on the new-game page starts the tutorial level with
// that slot, which then loads with its in-game menus.
TEST_F(ProgramStartTest, APlayerCreatesAProfileInTheFrontEndAndStartsANewGameOnTheTutorialLevel)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    FMenuScript Script(3.0);
    Script.NewGame();
    const FRun Run = RunProgram(Root / "disc", "MenuOut -novideo QUITAFTER=" + std::to_string((int)Script.At + 3),
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='" + Script.Text + "'");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const size_t Menus = Run.Output.find("User interface for map MenuOut: menu set MAIN");
    const size_t Created = FindFrom(Run.Output, "Profile ash created\n", Menus);
    const size_t Started = FindFrom(Run.Output, "START K00TutoLook?SAVE_SLOT=0\n", Created);
    const size_t Loaded = FindFrom(Run.Output, "User interface for map K00TutoLook: menu set INGAMETUTO", Started);
    EXPECT_NE(Menus, std::string::npos) << Run.Output;
    EXPECT_NE(Created, std::string::npos) << Run.Output;
    EXPECT_NE(Started, std::string::npos) << Run.Output;
    EXPECT_NE(Loaded, std::string::npos) << Run.Output;
    // The profile's file is on the flash memory.
    bool bProfileFile = false;
    for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Root / "flash"))
        bProfileFile = bProfileFile || Entry.path().filename() == "ash.prf";
    EXPECT_TRUE(bProfileFile) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The same road run twice on one flash memory: the second run's keyboard
// finds the stored profile of that name and asks before overwriting it;
// its save click lands on the question's no, so the first run's profile
// and its slot stay as they were.
TEST_F(ProgramStartTest, TheFrontEndRoadRunTwiceAsksBeforeOverwritingAndKeepsTheFirstRunsProfile)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    FMenuScript Script(3.0);
    Script.NewGame();
    const std::string Args = "MenuOut -novideo QUITAFTER=" + std::to_string((int)Script.At + 3);
    const std::string Env = "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='" + Script.Text + "'";
    const FRun First = RunProgram(Root / "disc", Args, Env);
    ASSERT_NE(First.Output.find("Profile ash created\n"), std::string::npos) << First.Output;
    fs::path Profile;
    for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Root / "flash"))
        if (Entry.path().filename() == "ash.prf")
            Profile = Entry.path();
    ASSERT_FALSE(Profile.empty());
    const std::string Kept = ReadFile(Profile);
    EXPECT_FALSE(Has(First.Output, "Message box MsgBox_Yes_No")) << First.Output;

    const FRun Second = RunProgram(Root / "disc", Args, Env);
    EXPECT_TRUE(WIFEXITED(Second.Status) && WEXITSTATUS(Second.Status) == 0) << Second.Output;
    EXPECT_TRUE(Has(Second.Output, "Message box MsgBox_Yes_No for action 11\n")) << Second.Output;
    EXPECT_FALSE(Has(Second.Output, "Profile ash created")) << Second.Output;
    EXPECT_FALSE(Has(Second.Output, "START K00TutoLook")) << Second.Output;
    EXPECT_TRUE(ReadFile(Profile) == Kept) << "the first run's profile was rewritten";
    EXPECT_FALSE(Has(Second.Output, "Critical:")) << Second.Output;
}

namespace
{
    // The front end's road with a profile named Name, on a fresh flash
    // memory, its frames in Root/"menu".
    FRun RunFrontEndRoad(const fs::path& Root, const char* Name = "ash")
    {
        FMenuScript Script(3.0);
        Script.NewGame(Name);
        return RunProgram(Root / "disc", "MenuOut -novideo QUITAFTER=" + std::to_string((int)Script.At + 3),
                          "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + (Root / "menu").string() +
                              "' ASHGROVE_SCRIPT='" + Script.Text + "'");
    }

    const std::vector<std::string> FrontEndRoadPages = { "P_PressA", "P_Profile", "P_Keyboard", "MsgBox_Save",
                                                         "Main",     "Chapters",  "Act1",       "P_NewGame" };

    // Bytes of a file of the disc, changed in place by Change.
    template <class F>
    void PatchFile(const fs::path& Path, F Change)
    {
        std::string Bytes = ReadFile(Path);
        Change(Bytes);
        std::ofstream(Path, std::ios::binary | std::ios::trunc) << Bytes;
    }

    // Where a name's identifier stands in a UI package (little-endian); npos when nowhere.
    size_t FindId(const std::string& Bytes, const char* Name)
    {
        const uint32_t Id = tuffa::Id::Hash(Name).GetValue();
        const char Word[4] = { (char)(Id & 0xFF), (char)(Id >> 8 & 0xFF), (char)(Id >> 16 & 0xFF), (char)(Id >> 24) };
        return Bytes.find(std::string(Word, 4));
    }
}

// Each page the front end's road passes is told on the log with the boxes
// of its texts for the frame where it is on top, and each box holds the
// text's ink on that frame; the name typed on the keyboard changes its box
// with each letter ("a", "as", "ash").
TEST_F(ProgramStartTest, EveryPageOfTheFrontEndRoadDrawsItsTextsWhereItsPackagePlacesThem)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunFrontEndRoad(Root);
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const RunOutput::FMenuPages Pages = RunOutput::CheckMenuPages(Run.Output, Root / "menu", FrontEndRoadPages);
    for (const std::string& Fault : Pages.Faults)
        ADD_FAILURE() << Fault;
    EXPECT_GE(Pages.Changes, 2u) << "the name typed, a letter at a time";
    for (const char* Shown : { ": a\n", ": as\n", ": ash\n", ": NEW PROFILE\n", ": Save the new profile?\n", ": SLOT 1\n" })
        EXPECT_TRUE(Has(Run.Output, Shown)) << Shown;
    // The keyboard's keys are labelled by the page's handler, in lower case first.
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Menu frame [0-9]+: text [0-9A-F]+ at [0-9 ]+: z\n")));
    // Title and profile page differ in their pictures.
    const std::vector<RunOutput::FMenuFrame> Frames = RunOutput::ReadMenuFrames(Run.Output);
    ASSERT_GE(Frames.size(), 2u);
    // The new-game page's head-piece shows the label of the slot pointed at, beside the slot's own.
    EXPECT_TRUE(std::any_of(Frames.begin(), Frames.end(), [](const RunOutput::FMenuFrame& Frame) {
        return Frame.Page == "P_NewGame" &&
               std::count_if(Frame.Texts.begin(), Frame.Texts.end(),
                             [](const RunOutput::FMenuText& Text) { return Text.Text == "SLOT 1"; }) == 2;
    }));
    // The main page names the new profile on its banner.
    EXPECT_TRUE(std::any_of(Frames.begin(), Frames.end(), [](const RunOutput::FMenuFrame& Frame) {
        return Frame.Page == "Main" && std::any_of(Frame.Texts.begin(), Frame.Texts.end(),
                                                   [](const RunOutput::FMenuText& Text) { return Text.Text == "ash"; });
    }));
    RunOutput::FPicture Title, Profile;
    char Name[32];
    std::snprintf(Name, sizeof(Name), "frame_%06llu.png", (unsigned long long)Frames[1].Frame);
    ASSERT_EQ(Frames[1].Page, "P_Profile");
    ASSERT_TRUE(RunOutput::ReadPng(Root / "menu" / Name, Profile));
    std::snprintf(Name, sizeof(Name), "frame_%06llu.png", (unsigned long long)Frames[1].Frame - 1);
    ASSERT_TRUE(RunOutput::ReadPng(Root / "menu" / Name, Title));
    EXPECT_GT(RunOutput::ChangedShare(Title, Profile), 0.01);
}

// With the menu font gone nothing of a text is drawn, while the pages
// still tell their texts: the run check finds every page's texts missing.
TEST_F(ProgramStartTest, TheRunCheckFailsWhenAPagesTextsAreNotDrawn)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    ASSERT_TRUE(fs::remove(Root / "disc" / "tuffa" / "MenuFont.tff"));
    const FRun Run = RunFrontEndRoad(Root);
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const RunOutput::FMenuPages Pages = RunOutput::CheckMenuPages(Run.Output, Root / "menu", FrontEndRoadPages);
    for (const std::string& Page : FrontEndRoadPages)
    {
        const std::string Fault = "page " + Page + " shows nothing of its text";
        EXPECT_TRUE(std::any_of(Pages.Faults.begin(), Pages.Faults.end(),
                                [&](const std::string& F) { return F.find(Fault) != std::string::npos; }))
            << Page;
    }
}

// Content that lacks what it names: the main set pushes a page no package
// holds, the profile page's localisation key and the save box's text have
// no string, the font has no glyph for 'A'. The road goes on to the
// tutorial level; the log names each once.
TEST_F(ProgramStartTest, TheFrontEndShowsWithoutWhatItsContentLacksAndSaysWhichOnce)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Tuffa = Root / "disc" / "tuffa";
    PatchFile(Root / "disc" / "System" / "Tuffa.ini", [](std::string& Ini) {
        const size_t At = Ini.find("PAGE=P_PressA\r\n");
        ASSERT_NE(At, std::string::npos);
        Ini.insert(At, "PAGE=P_Missing\r\n");
    });
    PatchFile(Tuffa / "Common.tfb", [](std::string& Bytes) {
        for (const char* Key : { MENU_ProfileHintKey, "P_MENUMSGBOX.MENU.MENUMSGBOX00004" })
        {
            const size_t At = FindId(Bytes, Key);
            ASSERT_NE(At, std::string::npos) << Key;
            Bytes[At] ^= 0x5A;
        }
    });
    // Version 147: glyph records of 25 bytes from 129, then the table's row of the high byte 0.
    PatchFile(Tuffa / "MenuFont.tff", [](std::string& Bytes) {
        ASSERT_GT(Bytes.size(), 129u);
        const size_t Glyphs = (uint8_t)Bytes[127] | (size_t)(uint8_t)Bytes[128] << 8;
        const size_t Entry = 129 + Glyphs * 25 + 1 + 'A' * 2;
        ASSERT_LT(Entry + 1, Bytes.size());
        const size_t Index = (uint8_t)Bytes[Entry] | (size_t)(uint8_t)Bytes[Entry + 1] << 8;
        ASSERT_EQ(Bytes[129 + Index * 25], 'A');
        Bytes[Entry] = Bytes[Entry + 1] = 0;
    });
    const FRun Run = RunFrontEndRoad(Root);
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "START K00TutoLook?SAVE_SLOT=0\n")) << Run.Output;
    // A warning reaches the output twice: from the warning device and from
    // the log it passes the line on to. Once said means two lines.
    const auto Count = [&](const std::string& Line) {
        size_t N = 0;
        for (size_t At = Run.Output.find(Line); At != std::string::npos; At = Run.Output.find(Line, At + 1))
            N++;
        return N / 2;
    };
    EXPECT_EQ(Count("PAGE=P_Missing: no package of the set holds the page; the set shows without it"), 1u) << Run.Output;
    EXPECT_EQ(Count("Menu text key " MENU_ProfileHintKey " has no localised string: drawn as it stands"), 1u)
        << Run.Output;
    EXPECT_EQ(Count("Message box MsgBox_Save: the localisation has no string P_MENUMSGBOX.MENU.MENUMSGBOX00004"), 1u)
        << Run.Output;
    // The renderer says a missing glyph once, on the log alone: one line.
    const std::string Glyph = "Font MenuFont has no glyph for 'A' (U+0041): its texts show without it\n";
    EXPECT_NE(Run.Output.find(Glyph), std::string::npos) << Run.Output;
    EXPECT_EQ(Run.Output.find(Glyph, Run.Output.find(Glyph) + 1), std::string::npos) << Run.Output;
    // The pages still show: the title's other letters, the key as it stands.
    EXPECT_TRUE(Has(Run.Output, ": ##" MENU_ProfileHintKey "\n")) << Run.Output;
    const RunOutput::FMenuPages Pages = RunOutput::CheckMenuPages(Run.Output, Root / "menu", FrontEndRoadPages);
    EXPECT_TRUE(Pages.Faults.empty()) << Pages.Faults.front();
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The keyboard takes eight letters: the ninth typed is left out; its
// delete key takes the last one back, and its case key relabels the keys
// in upper case, so that the profile is stored as "abcdefgH". Each step
// shows on the keyboard's frames.
TEST_F(ProgramStartTest, TheKeyboardTakesEightLettersItsDeleteKeyOneBackAndItsCaseKeyRelabelsTheKeys)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunFrontEndRoad(Root, "abcdefghi<H");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    for (const char* Shown : { ": abcdefgh\n", ": abcdefg\n", ": abcdefgH\n", ": Z\n" })
        EXPECT_TRUE(Has(Run.Output, Shown)) << Shown;
    EXPECT_FALSE(Has(Run.Output, ": abcdefghi\n")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Profile abcdefgH created\n")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "START K00TutoLook?SAVE_SLOT=0\n")) << Run.Output;
    const RunOutput::FMenuPages Pages = RunOutput::CheckMenuPages(Run.Output, Root / "menu", FrontEndRoadPages);
    for (const std::string& Fault : Pages.Faults)
        ADD_FAILURE() << Fault;
    EXPECT_GE(Pages.Changes, 26u + 9u) << "the keys relabelled, the name's letters typed and taken back";
}

#ifdef ASHGROVE_SECOND_PROGRAM
// The second build on the generated disc: whatever words it is given, it
// starts its built-in front-end URL (replaying linear loads without their
// archive), writes no memory report when the map loads, and
// the reset button shuts the remotes down before the restart. The first
// build, started on the same URL and reset the same way, does neither.
TEST_F(ProgramStartTest, TheSecondBuildStartsItsBuiltInFrontEndAndShutsTheRemotesDownOnReset)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const std::string Env = "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='at 2s reset press; at 2.2s reset release'";
    const int Restarted = 13;       // the stand-in's exit code of a restart
    const FRun Second = RunProgram(Root / "disc", "testleve2 -SERVER -novideo QUITAFTER=1", Env, ASHGROVE_SECOND_PROGRAM);
    EXPECT_TRUE(WIFEXITED(Second.Status) && WEXITSTATUS(Second.Status) == Restarted) << Second.Output;
    EXPECT_TRUE(Has(Second.Output, "menu set MAIN")) << Second.Output;
    EXPECT_FALSE(Has(Second.Output, "testleve2")) << Second.Output;
    EXPECT_FALSE(Has(Second.Output, "Exiting after")) << Second.Output;
    EXPECT_FALSE(Has(Second.Output, "##STATS")) << Second.Output;
    EXPECT_TRUE(InOrder(Second.Trace, { "trcRevolutionReset", "WPADShutdown" })) << Second.Output;

    const FRun First = RunProgram(Root / "disc", "menuout?quiet -ll -gl -nc", Env);
    EXPECT_TRUE(WIFEXITED(First.Status) && WEXITSTATUS(First.Status) == Restarted) << First.Output;
    EXPECT_TRUE(Has(First.Output, "menu set MAIN")) << First.Output;
    EXPECT_TRUE(Has(First.Output, "##STATS Pool config")) << First.Output;
    EXPECT_TRUE(InOrder(First.Trace, { "trcRevolutionReset" })) << First.Output;
    EXPECT_FALSE(InOrder(First.Trace, { "trcRevolutionReset", "WPADShutdown" })) << First.Output;
}
#endif

// In the level, the remote's pause button shows the pause page; its quit
// button and the confirmation's yes go back to the front-end map, whose
// main set loads again.
TEST_F(ProgramStartTest, QuittingFromThePausePageGoesBackToTheFrontEndMap)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    FMenuScript Script(3.0);
    Script.NewGame();
    Script.At += 2.0;       // the level loads
    Script.Press("PLUS");
    Script.Click(MENU_PauseQuitX + MENU_PauseButtonW / 2, MENU_PauseQuitY + MENU_PauseButtonH / 2);
    Script.Click(MENU_PauseYesX + MENU_PauseButtonW / 2, MENU_PauseYesY + MENU_PauseButtonH / 2);
    const FRun Run = RunProgram(Root / "disc", "MenuOut -novideo QUITAFTER=" + std::to_string((int)Script.At + 3),
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='" + Script.Text + "'");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const size_t Level = Run.Output.find("User interface for map K00TutoLook: menu set INGAMETUTO");
    const size_t Quit = FindFrom(Run.Output, "START MenuOut\n", Level);
    const size_t Back = FindFrom(Run.Output, "User interface for map MenuOut: menu set MAIN", Quit);
    EXPECT_NE(Level, std::string::npos) << Run.Output;
    EXPECT_NE(Quit, std::string::npos) << Run.Output;
    EXPECT_NE(Back, std::string::npos) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The pause menu's options are the player's: the volume dragged to half on
// the sound page and fire moved to A in the level are written into the
// profile when the game resumes, and a second run on the same flash memory
// reads them from the profile it lists and applies them on its main page,
// after asking before overwriting that profile (no; yes, then no).
TEST_F(ProgramStartTest, OptionsChangedInTheLevelsPauseMenuAreKeptInTheProfileAndReadBackByASecondRun)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    FMenuScript Script(3.0);
    Script.NewGame();
    Script.At += 2.0;       // the level loads
    Script.PauseMenu();
    const FRun First = RunProgram(Root / "disc", "MenuOut -novideo QUITAFTER=" + std::to_string((int)Script.At + 3),
                                  "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='" + Script.Text + "'");
    EXPECT_TRUE(WIFEXITED(First.Status) && WEXITSTATUS(First.Status) == 0) << First.Output;
    const size_t Level = First.Output.find("User interface for map K00TutoLook: menu set INGAMETUTO");
    const size_t Volume = FindFrom(First.Output, "Volume page: the gauge leaves the first player's volume at 0.500\n", Level);
    const size_t Fire = FindFrom(First.Output, "Options of viewport 0 applied: volume 0.500, fire on JOY5,", Volume);
    const size_t Written = FindFrom(First.Output, "User configuration of player 0 written to profile ash\n", Fire);
    const size_t Quit = FindFrom(First.Output, "START MenuOut\n", Written);
    EXPECT_NE(Level, std::string::npos) << First.Output;
    EXPECT_NE(Volume, std::string::npos) << First.Output;
    EXPECT_NE(Fire, std::string::npos) << First.Output;
    EXPECT_NE(Written, std::string::npos) << First.Output;
    EXPECT_NE(Quit, std::string::npos) << First.Output;

    FMenuScript Again(3.0);
    Again.KnownProfile();
    const FRun Second = RunProgram(Root / "disc", "MenuOut -novideo QUITAFTER=" + std::to_string((int)Again.At + 3),
                                   "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='" + Again.Text + "'");
    EXPECT_TRUE(WIFEXITED(Second.Status) && WEXITSTATUS(Second.Status) == 0) << Second.Output;
    const size_t Read = Second.Output.find("User configuration of player 0 read from profile ash\n");
    const size_t Asked = FindFrom(Second.Output, "Message box MsgBox_Yes_No for action 11\n", Read);
    const size_t AskedAgain = FindFrom(Second.Output, "Message box MsgBox_Yes_No for action 11\n", Asked + 1);
    const size_t Confirm = FindFrom(Second.Output, "Message box MsgBox_Confirmation_Yes_No for action 51\n", AskedAgain);
    const size_t Applied = FindFrom(Second.Output, "Options of viewport 0 applied: volume 0.500, fire on JOY5,", Confirm);
    EXPECT_NE(Read, std::string::npos) << Second.Output;
    EXPECT_NE(AskedAgain, std::string::npos) << Second.Output;
    EXPECT_NE(Confirm, std::string::npos) << Second.Output;
    EXPECT_NE(Applied, std::string::npos) << Second.Output;
    EXPECT_FALSE(Has(Second.Output, "Profile ash created")) << Second.Output;
    EXPECT_FALSE(Has(First.Output + Second.Output, "Critical:"));
}

// The start map's volume scatters its decoration list at the start of play:
// two crate boxes (the list's count runs from 2 to 3, and a draw of exactly
// 3 is all but impossible) inside the volume's box, in the server run.
TEST_F(ProgramStartTest, TheStartMapsVolumeScattersItsDecorationsWhenPlayBegins)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Decoration volume Volume\\w*: 2 decorations of "
                                                         "DecorationList\\w* scattered\n")))
        << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The start map's terrain shell loads in the server run with no sector,
// colliding through the actor's default primitive, and its check answers
// no hit for a trace straight through it.
TEST_F(ProgramStartTest, TheStartMapsTerrainShellLoadsAndItsCheckAnswersNoHit)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "SERVER testleve2 -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(std::regex_search(
        Run.Output, std::regex("Terrain TerrainInfo\\w*: 0 sectors, default primitive 1, line check 1\n")))
        << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

#if ASHGROVE_DEVELOPMENT

// "KTEST" typed on the host's console reaches the rigid-body kit through the
// level's command chain in a single-player run: the crate named on the line
// takes the mass it gives, which the end of the run reports.
TEST_F(ProgramStartTest, AHostKTestLineSetsTheNamedCratesMass)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    fs::create_directories(Root / "host");
    const FRun Run =
        RunWithHostLine(Root, Root / "host", "KTEST Name=KActor0 Mass=250", "", "testleve2 -novideo QUITAFTER=2 -AUTO");
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Rigid body KActor0 at \\([^)]*\\), physics 13, "
                                                         "kit actor 1, asleep -?[0-9.]+, mass 250\\.0\n")))
        << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

#endif

// The program on the generated disc, split for two players one above the
// other, runs the two-player deathmatch for two seconds of a virtual clock
// with two remotes connected, its frames going to Frames.
static FRun RunTwoPlayerMatch(const fs::path& Root, const fs::path& Frames)
{
    const fs::path Ini = Root / "disc" / "System" / "gcngame.ini";
    std::string Text = ReadFile(Ini);
    for (const auto& [From, To] : { std::pair{ "WantedNumberOfActiveViewports=1", "WantedNumberOfActiveViewports=2" },
                                    { "VP1RatioY=1.0", "VP1RatioY=0.5" }, { "VP2OffX=0.5", "VP2OffX=0.0" },
                                    { "VP2RatioX=0.5", "VP2RatioX=1.0" } })
    {
        const size_t At = Text.find(From);
        if (At == std::string::npos)
            ADD_FAILURE() << From;
        else
            Text.replace(At, std::strlen(From), To);
    }
    std::ofstream(Ini, std::ios::binary) << Text;

    const std::string Launch = "M02Multi?GAME=GameContent.MPDeathmatchGameInfo?NBPLAYER=2?LOCK=1?SKIN0=5?SKIN1=0?SKIN2=3"
                               "?SKIN3=6?BONUS0=0?BONUS1=0?BONUS2=0?BONUS3=0?TEAM0=0?TEAM1=1?TEAM2=0?TEAM3=1"
                               "?TIME=ScoreGame?LIMIT=10";
    return RunProgram(Root / "disc", "'" + Launch + "' -novideo QUITAFTER=2",
                      "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='pad 2 disconnect; pad 3 disconnect' "
                      "ASHGROVE_FRAMES='" + Frames.string() + "'");
}

// A split-screen match started with the launch command the last player's
// wait page sends, on a client split for two players one above the other
// (the ini's wanted viewports and layout, as the menus' screen split sets
// them) with two remotes connected: each viewport holds a remote and gets a
// player of the deathmatch's login, on a start of its own with the game's
// HUD actor, and the split-screen menu set's HUD page of its own. On the
// 4:3 screen the letterboxed picture is 640 x 360 from row 60, so each
// viewport is 640 x 180.
TEST_F(ProgramStartTest, ASplitScreenMatchGivesEachOfTwoViewportsAPlayerAndItsHudPage)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Frames = Root / "frames";
    const FRun Run = RunTwoPlayerMatch(Root, Frames);
    EXPECT_TRUE(Has(Run.Output, "Remotes connected: 2\n")) << Run.Output;
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "User interface for map M02Multi: menu set INGAMEMP, 1 packages, 4 pages")) << Run.Output;
    for (int Player : { 0, 1 })
    {
        const std::string P = std::to_string(Player);
        EXPECT_TRUE(Has(Run.Output, "HUD of viewport " + P + ": Init answered true\n")) << Run.Output;
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Player " + P + ": controller PC_PlayerController\\w* of class "
                                                             "PC_PlayerController, pawn \\w+ at ")))
            << Run.Output;
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Player " + P + ": HUD actor MPHudNative\\w* of class "
                                                             "MPHudNative bound to viewport ")))
            << Run.Output;
        // The match is over after a second: each player's scoreboard is on top of its HUD page.
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Viewport " + P + ": 640 x 180 at \\(0, " +
                                                             (Player ? "240" : "60") +
                                                             "\\), remote " + P + ", controller PC_PlayerController\\w*, pages: HudMulti" +
                                                             P + " Dead_ScoreBoard_Multi_DM00\n")))
            << Run.Output;
    }
    // Both viewports draw the room: in each one's rows of the brightest frame, most of its pixels are lit.
    uint32_t Width = 0, Height = 0;
    const std::vector<uint8_t> Pixels = BrightestFrame(Frames, Width, Height);
    ASSERT_EQ(Width, 640u);
    for (const uint32_t Top : { 60u, 240u })
    {
        EXPECT_GT(LitPixels(Pixels, Width, 0, Top, Width, 180), 640u * 180u / 3) << "the viewport from row " << Top;
    }
    // Two players, two starts: the second player's pawn is not on the first start.
    std::smatch Pawns[2];
    for (int Player : { 0, 1 })
        std::regex_search(Run.Output, Pawns[Player],
                          std::regex("Player " + std::to_string(Player) + ": controller \\w+ of class \\w+, pawn \\w+ at ([^\n]*)\n"));
    EXPECT_NE(Pawns[0].str(1), Pawns[1].str(1)) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Viewport 2:")) << Run.Output;
    // The match's game read its killer cycle from beside the map: two rounds of three objectives in all.
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Killer cycle MPKillerCycle\\d*: 2 rounds, 3 objectives\n")))
        << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The match's round is timed by its killer cycle: the first round of the
// cycle beside the map ends at its duration, told from the frame it ended
// in, and the scoreboard comes on top of each player's HUD page after it;
// a first round longer than the run has not ended when the run stops, and
// no scoreboard shows.
TEST_F(ProgramStartTest, TheSplitScreenMatchsRoundEndsAtItsKillerCycleDuration)
{
    for (const auto& [Duration, Ends] : { std::pair{ "1", true }, { "5", false } })
    {
        SCOPED_TRACE(Duration);
        fs::remove_all(Root / "disc");
        ASSERT_TRUE(GenerateContent(Root / "disc"));
        ASSERT_TRUE(ReplaceInFile(Root / "disc" / "Maps" / "M02MultiCycle.txt", "duration=1\r\n",
                                  std::string("duration=") + Duration + "\r\n"));

        const FRun Run = RunTwoPlayerMatch(Root, Root / "frames");
        std::smatch Ended;
        const bool bEnded = std::regex_search(
            Run.Output, Ended,
            std::regex("Killer cycle MPKillerCycle0: round 1 ended at frame \\d+, ([0-9.]+) s after the cycle began, "
                       "its duration ([0-9.]+) s\n"));
        ASSERT_EQ(bEnded, Ends) << Run.Output;
        if (bEnded)
        {
            // A frame or so of the game's clock either way.
            EXPECT_NEAR(std::stod(Ended.str(1)), std::stod(Duration), 0.1) << Ended.str(0);
            EXPECT_EQ(std::stod(Ended.str(2)), std::stod(Duration)) << Ended.str(0);
            const size_t Board = Run.Output.find("page Dead_ScoreBoard_Multi_DM00 on top");
            EXPECT_TRUE(Board != std::string::npos && Board > (size_t)Ended.position(0)) << Run.Output;
        }
        EXPECT_FALSE(Has(Run.Output, "round 2 ended")) << Run.Output;
        for (const char* Player : { "0", "1" })
            EXPECT_EQ(std::regex_search(Run.Output, std::regex(std::string("Viewport ") + Player +
                                                               ": [^\n]*pages: HudMulti\\d Dead_ScoreBoard_Multi_DM00\n")),
                      Ends)
                << Run.Output;
    }
}

// Three and four players split the screen in quarters (upper left, upper
// right, lower left, lower right), each 320 x 180 of the letterboxed
// picture with its player, its multiplayer HUD actor and its HUD page, each
// quarter drawing the room; with three, the lower right is no viewport and
// stays black.
TEST_F(ProgramStartTest, ThreeAndFourPlayersSplitTheScreenInQuarters)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Ini = Root / "disc" / "System" / "gcngame.ini";
    const std::string Original = ReadFile(Ini);
    const std::pair<uint32_t, uint32_t> Corners[4] = { { 0, 60 }, { 320, 60 }, { 0, 240 }, { 320, 240 } };
    for (const int Players : { 3, 4 })
    {
        std::string Text = Original;
        const std::string Wanted = "WantedNumberOfActiveViewports=" + std::to_string(Players);
        for (const auto& [From, To] : { std::pair<std::string, std::string>{ "WantedNumberOfActiveViewports=1", Wanted },
                                        { "VP1RatioX=1.0", "VP1RatioX=0.5" }, { "VP1RatioY=1.0", "VP1RatioY=0.5" },
                                        { "VP2OffY=0.5", "VP2OffY=0.0" }, { "VP4OffY=0.0", "VP4OffY=0.5" } })
        {
            const size_t At = Text.find(From);
            ASSERT_NE(At, std::string::npos) << From;
            Text.replace(At, From.size(), To);
        }
        std::ofstream(Ini, std::ios::binary) << Text;
        const fs::path Frames = Root / ("frames" + std::to_string(Players));
        const std::string Launch = "M02Multi?GAME=GameContent.MPDeathmatchGameInfo?NBPLAYER=" + std::to_string(Players) +
                                   "?LOCK=1?SKIN0=5?SKIN1=0?SKIN2=3?SKIN3=6?BONUS0=0?BONUS1=0?BONUS2=0?BONUS3=0"
                                   "?TEAM0=0?TEAM1=1?TEAM2=0?TEAM3=1?TIME=ScoreGame?LIMIT=10";
        const std::string Script = Players == 3 ? " ASHGROVE_SCRIPT='pad 3 disconnect'" : "";
        const FRun Run = RunProgram(Root / "disc", "'" + Launch + "' -novideo QUITAFTER=2",
                                    "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() + "'" +
                                        Script);
        EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
        uint32_t Width = 0, Height = 0;
        const std::vector<uint8_t> Pixels = BrightestFrame(Frames, Width, Height);
        ASSERT_EQ(Width, 640u) << Run.Output;
        for (int Player = 0; Player < 4; Player++)
        {
            const std::string P = std::to_string(Player);
            const auto [X, Y] = Corners[Player];
            const size_t Lit = LitPixels(Pixels, Width, X, Y, 320, 180);
            if (Player >= Players)
            {
                EXPECT_FALSE(Has(Run.Output, "Viewport " + P + ":")) << Run.Output;
                EXPECT_EQ(Lit, 0u) << Players << " players: the quarter of viewport " << P;
                continue;
            }
            EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Viewport " + P + ": 320 x 180 at \\(" + std::to_string(X) +
                                                                 ", " + std::to_string(Y) + "\\), remote " + P +
                                                                 ", controller PC_PlayerController\\w*, pages: HudMulti" + P)))
                << Run.Output;
            EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Player " + P + ": HUD actor MPHudNative\\w* of class "
                                                                 "MPHudNative bound to viewport ")))
                << Run.Output;
            EXPECT_GT(Lit, 320u * 180u / 3) << Players << " players: the quarter of viewport " << P;
        }
        EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
    }
}

// The split-screen match reached as players reach it: the road script's
// three players set it up on the multiplayer pages, whose configuration
// page offers only the game types and maps the content cache holds records
// of (the deathmatch and M02Multi), each player validates his skin (the
// second steps to his next free one) and his bonus on his own quarter with
// his own remote, and the last to wait launches the match: three quarters,
// each with its player, its HUD page and, at the match's end, the
// scoreboard naming the three players.
TEST_F(ProgramStartTest, ThreePlayersSetUpASplitScreenMatchOnTheMultiplayerPages)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    FMenuScript Script(3.0);
    SplitScreenMatch(Script, 3);
    const fs::path Frames = Root / "split";
    const FRun Run = RunProgram(Root / "disc", "MenuOut -novideo QUITAFTER=" + std::to_string((int)Script.At + 6),
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() +
                                    "' ASHGROVE_SCRIPT='" + Script.Text + "'");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Multiplayer set-up: game type CBinst_ModeDM offered as \"DEATHMATCH\", cache record 0\n"))
        << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Multiplayer set-up: map CBinst_Map2 offered as \"M02Multi\", cache record ")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Multiplayer set-up: WEAPONS: GUN, from 1 cache records\n")) << Run.Output;
    // Three players may play the team game, not the killer game (four only); no record, no offer: the
    // other maps stay closed.
    EXPECT_TRUE(Has(Run.Output, "Multiplayer set-up: game type CBinst_ModeTDM offered as \"TEAMS\", cache record 2\n"))
        << Run.Output;
    for (const char* Closed : { "CBinst_ModeKiller offered", "CBinst_Map1 offered", "CBinst_Map3 offered",
                                "CBinst_Map4 offered" })
        EXPECT_FALSE(Has(Run.Output, Closed)) << Closed;
    EXPECT_TRUE(Has(Run.Output, "START M02Multi?GAME=GameContent.MPDeathmatchGameInfo?NBPLAYER=3?LOCK=1?SKIN0=5?SKIN1=6?"
                                "SKIN2=3?"))
        << Run.Output;
    const std::pair<int, int> Corners[3] = { { 0, 60 }, { 320, 60 }, { 0, 240 } };
    for (int Player = 0; Player < 3; Player++)
    {
        const std::string P = std::to_string(Player);
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Viewport " + P + ": 320 x 180 at \\(" +
                                                             std::to_string(Corners[Player].first) + ", " +
                                                             std::to_string(Corners[Player].second) + "\\), remote " + P +
                                                             ", controller PC_PlayerController\\w*, pages: HudMulti" + P +
                                                             " Dead_ScoreBoard_Multi_DM00\n")))
            << Run.Output;
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Menu frame \\d+: text [0-9A-F]+ at [-0-9 ]+: PLAYER " +
                                                             std::to_string(Player + 1) + "\n")))
            << Run.Output;
    }
    EXPECT_FALSE(Has(Run.Output, "Viewport 3:")) << Run.Output;
    // The map loaded behind the loading screen draws its room in each
    // quarter, on the match's frames before the scoreboards cover them.
    std::smatch Board;
    ASSERT_TRUE(std::regex_search(Run.Output, Board, std::regex("Menu frame (\\d+): page Dead_ScoreBoard_Multi_DM00 on top")))
        << Run.Output;
    const uint64_t Covered = std::stoull(Board.str(1));
    const RunOutput::FViewportCheck Split = RunOutput::CheckViewports(Run.Output, Frames, Covered - 30, Covered);
    EXPECT_EQ(Split.Viewports.size(), 3u);
    for (const std::string& Fault : Split.Faults)
        ADD_FAILURE() << Fault;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The content's record file damaged before the match: a zero byte in its
// second line, a quote left open in its fourth, a game type of a class the
// page has no box for and a deathmatch named by 1 MiB. Each is named, the
// lines after them still read, the name is cut to the 4095 characters a
// record keeps and its box's label to the 20 the box shows, and two
// players set up and start the match on M02Multi as on a sound file.
TEST_F(ProgramStartTest, ADamagedRecordFileIsNamedAndTheSplitScreenSetUpStillOffersItsMap)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Records = Root / "disc" / "System" / "CacheRecords.qcl";
    ASSERT_TRUE(ReplaceInFile(Records, "Map=(MapName=\"testleve2\",", std::string("Map=(MapName=\"testleve2\0\",", 26)));
    ASSERT_TRUE(ReplaceInFile(Records, "Map=(MapName=\"K00TutoLook\",", "Map=(MapName=\"K00TutoLook,"));
    ASSERT_TRUE(ReplaceInFile(Records, "Weapon=(", "Game=(ClassName=\"GameContent.MPUnknownGameInfo\",GameAcronym=\"U\","
                                                  "MapListClassName=\"GameContent.MPMapList\",FallbackName=\"UNKNOWN\")\n"
                                                  "Weapon=("));
    ASSERT_TRUE(ReplaceInFile(Records, "FallbackName=\"DEATHMATCH\"", "FallbackName=\"" + std::string(1 << 20, 'D') + "\""));
    FMenuScript Script(3.0);
    SplitScreenMatch(Script, 2);
    const FRun Run = RunProgram(Root / "disc", "MenuOut -novideo QUITAFTER=" + std::to_string((int)Script.At + 4),
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='" + Script.Text + "'");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "CacheRecords.qcl line 2 skipped: it holds a zero byte")) << Run.Output.substr(0, 20000);
    EXPECT_TRUE(Has(Run.Output, "CacheRecords.qcl line 4 read as its quotes fall: its quotes do not pair")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Multiplayer set-up: game type record 3 (GameContent.MPUnknownGameInfo) names a game the "
                                "page has no box for"))
        << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Multiplayer set-up: map CBinst_Map2 offered as \"M02Multi\", cache record ")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "read: FallbackName= cut to 4095 characters: \"Game=(ClassName=\"GameContent.MPDeathmatch"))
        << Run.Output.substr(0, 20000);
    EXPECT_TRUE(Has(Run.Output, "Multiplayer set-up: game type CBinst_ModeDM's name of 4095 characters (cache record 0) cut "
                                "to 20\n"))
        << Run.Output.substr(0, 20000);
    EXPECT_TRUE(Has(Run.Output, "Multiplayer set-up: game type CBinst_ModeDM offered as \"" + std::string(17, 'D') +
                                    "...\", cache record 0\n"))
        << Run.Output.substr(0, 20000);
    EXPECT_TRUE(Has(Run.Output, "START M02Multi?GAME=GameContent.MPDeathmatchGameInfo?NBPLAYER=2?")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

#endif

#endif


namespace
{
    std::string Faults(const std::vector<std::string>& List)
    {
        std::string Text;
        for (const std::string& Fault : List)
            Text += Fault + "\n";
        return Text;
    }

    // The picture and sound files under Folder, wherever they lie.
    std::vector<fs::path> OutputFiles(const fs::path& Folder)
    {
        std::vector<fs::path> Files;
        for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Folder))
            if (Entry.path().extension() == ".png" || Entry.path().extension() == ".wav")
                Files.push_back(Entry.path());
        return Files;
    }
}

// The run command's client run: its frames show the level from the player's
// view (the floor ahead of it, textured), not one colour, the last unlike the
// first; its mix is a whole WAV file carrying the start map's wind and the
// 1 kHz hum its light plays as its ambient sound; the log says where the
// player's pawn ended: possessed at the player start it falls, lands on the
// room's floor, just off the floor actor's edge (the pawn 22 high and kept
// 0.3 clear), and walks there.
TEST_F(ProgramStartTest, AClientRunsFramesShowTheLevelAndItsSoundCarriesTheWind)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + (Root / "frames").string() +
                                    "' ASHGROVE_SOUND='" + (Root / "client.wav").string() + "'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const RunOutput::FFrames Frames = RunOutput::CheckFrames(Root / "frames");
    EXPECT_TRUE(Frames.Faults.empty()) << Faults(Frames.Faults);
    EXPECT_EQ(Frames.Width, 640u);
    EXPECT_EQ(Frames.Height, 480u);
    const RunOutput::FHeard Heard = RunOutput::CheckSound(Root / "client.wav", 1.0, 2.0, 1000.0);
    EXPECT_TRUE(Heard.Faults.empty()) << Faults(Heard.Faults);
    // Without the light's sound the wind alone has next to nothing at 1 kHz.
    EXPECT_GT(Heard.ToneRms, 20 * RunOutput::SilenceRms) << Heard.ToneRms;
    std::smatch Falls, Lands;
    ASSERT_TRUE(std::regex_search(Run.Output, Falls,
                                  std::regex("Player 0: pawn \\w+ takes physics 2 at \\(0\\.0, 0\\.0, 64\\.0\\), frame 1\n")))
        << Run.Output;
    ASSERT_TRUE(std::regex_search(Run.Output, Lands,
                                  std::regex("Player 0: pawn \\w+ takes physics 1 at \\(0\\.0, 0\\.0, 22\\.3\\), frame \\d+\n")))
        << Run.Output;
    EXPECT_LT(Falls.position(0), Lands.position(0));
    EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Player 0: pawn \\w+ ends at \\(0\\.0, 0\\.0, 22\\.3\\)\n")))
        << Run.Output;
}

// The start map's mesh, animated-mesh and trail particles draw from what
// the level carries: the crate mesh's section lists that the particles
// replay (the program's mesh source hands them over), the character's
// idle pose, and ribbons of more than two points each; no actor of the
// map lacks a mesh, texture or particle table; and the full-screen
// effects run as the level asks for them.
TEST_F(ProgramStartTest, TheStartMapsParticleKindsAndScreenEffectsDrawFromWhatTheLevelCarries)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + (Root / "frames").string() + "'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "draws nothing")) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output,
                                  std::regex("Emitter \\w+: mesh particles of CrateBox, 1 of 1 section lists recorded\n")))
        << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output,
                                  std::regex("Emitter \\w+: animated-mesh particles of NpcMale, playlist entry 0 \\(Idle\\)\n")))
        << Run.Output;
    std::smatch Trails;
    ASSERT_TRUE(std::regex_search(Run.Output, Trails,
                                  std::regex("Emitter \\w+: trail particles, (\\d+) trails of (\\d+) points\n")))
        << Run.Output;
    EXPECT_GE(std::stoi(Trails[1]), 1);
    EXPECT_GT(std::stoi(Trails[2]), 2 * std::stoi(Trails[1]));
    // The player's zone sets the screen's contrast and colour (not its god rays; no pane refracts).
    EXPECT_TRUE(Has(Run.Output, "Post effects: contrast 1, screen colour 1, god rays 0, glow 0.50, refraction 0\n"))
        << Run.Output;
}

namespace
{
    // One line of the main loop's trail of player 0's pawn.
    struct FPawnPlace
    {
        float X, Y, Z;
        int Yaw, Frame;
    };

    std::vector<FPawnPlace> PawnTrail(const std::string& Output)
    {
        static const std::regex Line("Player 0: pawn \\w+ moves to \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\), yaw "
                                     "(-?\\d+), frame (\\d+)\n");
        std::vector<FPawnPlace> Trail;
        for (std::sregex_iterator It(Output.begin(), Output.end(), Line), End; It != End; ++It)
            Trail.push_back({ std::stof((*It)[1]), std::stof((*It)[2]), std::stof((*It)[3]), std::stoi((*It)[4]),
                              std::stoi((*It)[5]) });
        return Trail;
    }
}

// The nunchuk's stick walks the player: held forward from 1 s on, the pawn
// leaves the player start along the view (+X) over the room's floor and
// stops at the triangles of the box ahead
// (its face at X 1150, the pawn 22 wide), where it stays.
TEST_F(ProgramStartTest, TheStickWalksThePlayerForwardUntilTheBoxAheadStopsIt)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=6",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='at 1s pad 0 stick 0 1'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::vector<FPawnPlace> Trail = PawnTrail(Run.Output);
    ASSERT_GE(Trail.size(), 3u) << Run.Output;
    for (size_t i = 1; i < Trail.size(); i++)
        EXPECT_GE(Trail[i].X, Trail[i - 1].X) << "frame " << Trail[i].Frame;
    for (const FPawnPlace& Place : Trail)
    {
        EXPECT_NEAR(Place.Y, 0.f, 0.5f) << "frame " << Place.Frame;
        EXPECT_EQ(Place.Yaw, 0) << "frame " << Place.Frame;
        EXPECT_LE(Place.X, 1150.f - 22.f + 0.5f) << "frame " << Place.Frame;
    }
    EXPECT_NEAR(Trail.back().X, 1128.f, 3.f) << Run.Output;
    EXPECT_NEAR(Trail.back().Z, 22.f, 1.f) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The client's last frame shows each kind of thing the start map holds: the
// program logs one actor of each kind with the rectangle the renderer
// projected for it, and a run of the same disc with that actor undrawn
// differs there, so the run check passes. Checked against each of those
// runs' own last frames, where the actor's rectangle lost what it showed,
// the check fails on that actor alone; a log without a kind's line fails
// on that kind. A name the start map does not hold makes no disc.
TEST_F(ProgramStartTest, EachKindSeenInTheClientsLastFrameLosesItsPictureWithoutItsActor)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    EXPECT_FALSE(GenerateContent(Root / "nodisc", "-undrawn NoSuchActor0"));
    const auto RunClient = [&](const fs::path& Disc, const fs::path& Frames) {
        // The run command's client: the player jumps, crouches and walks,
        // strafing into the crate beside its way, which slides out of the
        // view by the last frame, and walks back to end a little ahead of
        // its start, looking along +X through its pawn's eyes.
        return RunProgram(Disc, "testleve2 -novideo QUITAFTER=5",
                          "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='at 1s pad 0 stick 0 1; "
                          "at 0.3s pad 0 press C; at 0.35s pad 0 release C; at 0.3s pad 0 point 1 0; "
                          "at 0.55s pad 0 point -1 0; at 0.71s pad 0 point 0 0; at 0.95s pad 0 press Z; "
                          "at 1.1s pad 0 release Z; at 1.3s pad 0 stick 1 1; at 1.4s pad 0 stick 0 1; "
                          "at 1.5s pad 0 stick -1 1; at 1.6s pad 0 stick 0 1; at 1.65s pad 0 stick 0 -1; "
                          "at 2.01s pad 0 stick 0 0' ASHGROVE_FRAMES='" +
                              Frames.string() + "'");
    };
    const FRun Run = RunClient(Root / "disc", Root / "frames");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::vector<RunOutput::FSeen> Seen = RunOutput::ReadSeen(Run.Output);
    ASSERT_EQ(Seen.size(), std::size(RunOutput::SeenKinds)) << Run.Output;
    RunOutput::FPicture Last;
    std::string Name;
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "frames", Last, Name));

    // A run without each seen actor, on a disc (and flash memory) of its own, three at a time.
    std::map<std::string, RunOutput::FPicture> Without;
    for (size_t First = 0; First < Seen.size(); First += 3)
    {
        std::vector<std::future<FRun>> Runs;
        for (size_t i = First; i < Seen.size() && i < First + 3; i++)
            Runs.push_back(std::async(std::launch::async, [&, Actor = Seen[i].Actor] {
                const fs::path Folder = Root / ("without-" + Actor);
                FRun Other;
                Other.Output = "the content without it was not written";
                return GenerateContent(Folder / "disc", "-undrawn " + Actor) ? RunClient(Folder / "disc", Folder / "frames")
                                                                             : Other;
            }));
        for (size_t i = First; i < Seen.size() && i < First + 3; i++)
        {
            const FRun Other = Runs[i - First].get();
            EXPECT_TRUE(WIFEXITED(Other.Status) && WEXITSTATUS(Other.Status) == 0) << Seen[i].Actor << ":\n" << Other.Output;
            std::string Ignored;
            EXPECT_TRUE(RunOutput::ReadLastFrame(Root / ("without-" + Seen[i].Actor) / "frames",
                                                 Without[Seen[i].Actor], Ignored)) << Seen[i].Actor;
        }
    }
    const auto WithoutActor = [&](const std::string& Actor) -> const RunOutput::FPicture* {
        const auto It = Without.find(Actor);
        return It == Without.end() || It->second.Rgb.empty() ? nullptr : &It->second;
    };
    const RunOutput::FSeenCheck Check = RunOutput::CheckSeen(Run.Output, Last, WithoutActor);
    EXPECT_TRUE(Check.Faults.empty()) << Faults(Check.Faults);
    for (const RunOutput::FSeen& S : Check.Seen)
    {
        EXPECT_GE(S.Changed, RunOutput::SeenMinShare) << S.Kind << " " << S.Actor;
        // The frame without the actor, judged as the run's own.
        const RunOutput::FSeenCheck Lost = RunOutput::CheckSeen(Run.Output, Without[S.Actor], WithoutActor);
        ASSERT_EQ(Lost.Faults.size(), 1u) << S.Actor << ":\n" << Faults(Lost.Faults);
        EXPECT_EQ(Lost.Faults[0].rfind(S.Kind + " " + S.Actor + ": its rectangle ", 0), 0u) << Lost.Faults[0];
        // The log without the kind's line.
        const std::string Line = "Seen " + S.Kind + " " + S.Actor + ":";
        std::string Log = Run.Output;
        Log.erase(Log.find(Line), Log.find('\n', Log.find(Line)) + 1 - Log.find(Line));
        const RunOutput::FSeenCheck Missing = RunOutput::CheckSeen(Log, Last, WithoutActor);
        EXPECT_EQ(Missing.Faults, std::vector<std::string>{ "the log names no " + S.Kind + " seen in the last frame" });
    }
}

// The pointer turns the player and the stick strafes it across its view:
// pointing half way to the right turns the pawn to the right (yaw up,
// toward +Y) for as long as it points there and no more once it points at
// the middle; the stick then held to the right moves it along its new
// right: turned 45 degrees, that is toward -X and +Y alike.
TEST_F(ProgramStartTest, ThePointerTurnsThePlayerAndTheStickStrafesItToItsRight)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=4",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='at 1s pad 0 point 0.5 0; "
                                "at 2s pad 0 point 0 0; at 2s pad 0 stick 1 0'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::vector<FPawnPlace> Trail = PawnTrail(Run.Output);
    ASSERT_FALSE(Trail.empty()) << Run.Output;
    const FPawnPlace& Last = Trail.back();
    // Half way right turns 8192 units a second, for one second.
    EXPECT_NEAR(Last.Yaw, 8192, 300) << Run.Output;
    EXPECT_GT(Last.Y, 100.f) << Run.Output;
    EXPECT_NEAR(Last.X, -Last.Y, 0.1f * Last.Y) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The nunchuk's C jumps the standing player and its Z, pressed once it is
// back on the floor, crouches it while held; strafing right into the crate beside its way pushes the crate away
// across the floor (the player, blocked by it, stops at its side), and the
// crate comes to rest further right, still upright on the floor.
TEST_F(ProgramStartTest, TheNunchuksButtonsJumpAndCrouchThePlayerWhoPushesTheCrateBesideItsWay)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=7",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='at 0.3s pad 0 press C; "
                                "at 0.35s pad 0 release C; at 1s pad 0 press Z; at 1.15s pad 0 release Z; "
                                "at 1s pad 0 stick 0 1; at 1.3s pad 0 stick 1 1; at 1.4s pad 0 stick 0 1'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    // Standing (physics 1) on the floor, then falling from above it, then back on it.
    static const std::regex Mode("Player 0: pawn \\w+ takes physics (\\d) at \\([-0-9.]+, [-0-9.]+, ([-0-9.]+)\\)");
    std::vector<std::pair<int, float>> Modes;
    for (std::sregex_iterator It(Run.Output.begin(), Run.Output.end(), Mode), End; It != End; ++It)
        Modes.emplace_back(std::stoi((*It)[1]), std::stof((*It)[2]));
    ASSERT_GE(Modes.size(), 4u) << Run.Output;
    EXPECT_EQ(Modes[1].first, 1) << Run.Output;
    EXPECT_EQ(Modes[2].first, 2) << Run.Output;
    EXPECT_GT(Modes[2].second, Modes[1].second) << Run.Output;
    EXPECT_EQ(Modes[3].first, 1) << Run.Output;
    EXPECT_NEAR(Modes[3].second, Modes[1].second, 0.5f) << Run.Output;
    const size_t Crouched = Run.Output.find("Player 0: pawn Pawn4 is 11.0 high, crouched 1, ");
    ASSERT_NE(Crouched, std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find("Player 0: pawn Pawn4 is 22.0 high, crouched 0, ", Crouched), std::string::npos)
        << Run.Output;

    static const std::regex Push("Player 0: pawn Pawn4 pushes rigid body KActor0 at \\(([-0-9.]+), ([-0-9.]+), "
                                 "([-0-9.]+)\\)");
    static const std::regex Rest("Player 0: rigid body KActor0 pushed by pawn Pawn4 rests at \\(([-0-9.]+), "
                                 "([-0-9.]+), ([-0-9.]+)\\)");
    std::smatch Pushed, Rested;
    ASSERT_TRUE(std::regex_search(Run.Output, Pushed, Push)) << Run.Output;
    ASSERT_TRUE(std::regex_search(Run.Output, Rested, Rest)) << Run.Output;
    // Where the crate was seen moving away from the pawn: its first frame
    // of sliding, some units from where it stood.
    EXPECT_NEAR(std::stof(Pushed[1]), 100.f, 20.f) << Run.Output;
    EXPECT_NEAR(std::stof(Pushed[2]), 85.f, 20.f) << Run.Output;
    EXPECT_GT(std::stof(Rested[2]), std::stof(Pushed[2]) + 10.f) << Run.Output;
    EXPECT_NEAR(std::stof(Rested[3]), 50.f, 3.f) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The walking player steps every 0.35 s, each step a short 2.5 kHz tone in
// the mix where the log says the mix was, well above what the level plays
// at that pitch; before it walks (falling to the floor, standing, crouched)
// there is no step to log or hear, and the check finds none at those times.
TEST_F(ProgramStartTest, TheWalkingPlayersFootstepsAreHeardAtTheirLoggedTimes)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=3",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SOUND='" + (Root / "client.wav").string() +
                                    "' ASHGROVE_SCRIPT='at 0.95s pad 0 press Z; at 1.1s pad 0 release Z; "
                                    "at 1s pad 0 stick 0 1'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::vector<double> Times = RunOutput::StepTimes(Run.Output);
    ASSERT_GE(Times.size(), 4u) << Run.Output;
    EXPECT_GT(Times.front(), 0.8) << Run.Output;
    for (size_t i = 1; i < Times.size(); i++)
        EXPECT_NEAR(Times[i] - Times[i - 1], 0.35, 0.03) << Run.Output;
    const RunOutput::FSteps Steps = RunOutput::CheckSteps(Root / "client.wav", Times, ContentStepHz * ContentStepPitch);
    EXPECT_TRUE(Steps.Faults.empty()) << Faults(Steps.Faults);
    EXPECT_EQ(Steps.Heard, Times.size());
    EXPECT_GT(Steps.QuietestRms, 10 * Steps.BackgroundRms);

    const RunOutput::FSteps Standing = RunOutput::CheckSteps(Root / "client.wav", { 0.4, 0.75 }, ContentStepHz * ContentStepPitch);
    EXPECT_EQ(Standing.Heard, 0u);
    EXPECT_EQ(Standing.Faults.size(), 2u) << Faults(Standing.Faults);
    EXPECT_FALSE(RunOutput::CheckSteps(Root / "client.wav", {}, ContentStepHz * ContentStepPitch).Faults.empty());
}

// Output the run cannot write stops it at once, with the stand-in's message
// and a non-zero exit, before any frame or sound file is named.
TEST_F(ProgramStartTest, AFrameFolderOrSoundFileThatCannotBeWrittenStopsTheRun)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    std::ofstream(Root / "file") << "not a folder";
    struct FCase
    {
        std::string Env, Message;
    };
    const FCase Cases[] = {
        { "ASHGROVE_FRAMES='" + (Root / "file" / "frames").string() + "'",
          "GX: cannot make the frame folder " + (Root / "file" / "frames").string() + ": Not a directory" },
        { "ASHGROVE_SOUND='" + (Root / "no folder" / "client.wav").string() + "'",
          "AX: cannot write the sound file " + (Root / "no folder" / "client.wav.part").string() +
              ": No such file or directory" },
    };
    for (const FCase& C : Cases)
    {
        const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual " + C.Env);
        EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) != 0) << Run.Output;
        EXPECT_TRUE(Has(Run.Output, C.Message)) << Run.Output;
        EXPECT_FALSE(Has(Run.Output, "Exiting after ")) << Run.Output;
        EXPECT_TRUE(OutputFiles(Root).empty()) << C.Env;
    }
}

// A start map cut in half: the client stops with the engine's message naming
// the map and a non-zero exit; every frame it wrote (the loading screen's) is
// whole, and its sound is left only under the temporary name.
TEST_F(ProgramStartTest, ADamagedStartMapStopsTheClientAndNamesNoSoundFileAsWhole)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path Map = Root / "disc" / "Maps" / "testleve2.qnr";
    const std::string Bytes = ReadFile(Map);
    ASSERT_GT(Bytes.size(), 1000u);
    std::ofstream(Map, std::ios::binary | std::ios::trunc) << Bytes.substr(0, Bytes.size() / 2);
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_FRAMES='" + (Root / "frames").string() +
                                    "' ASHGROVE_SOUND='" + (Root / "client.wav").string() + "'");
    EXPECT_TRUE(!WIFEXITED(Run.Status) || WEXITSTATUS(Run.Status) != 0) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Critical: Failed to enter testleve2")) << Run.Output;
    EXPECT_FALSE(fs::exists(Root / "client.wav")) << Run.Output;
    for (const fs::path& File : OutputFiles(Root))
    {
        RunOutput::FPicture Picture;
        EXPECT_TRUE(File.extension() == ".png" && RunOutput::ReadPng(File, Picture)) << File;
    }
}

// The localisation's texts are filled, never used as formats: with every
// text of Core.int and Engine.int given markers no value fills (and a "%n"),
// the client starts and plays, and a start map that does not exist stops the
// program with the message naming it. Without Core.int the same start names
// the map too, the error's key standing for its text, where it once went on
// to the entry level without a word.
TEST_F(ProgramStartTest, LocalisedTextsAreNeverFormats)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const fs::path System = Root / "disc" / "System";
    for (const char* Name : { "Core.int", "Engine.int" })
    {
        std::istringstream Lines(ReadFile(System / Name));
        std::string Marked;
        for (std::string Line; std::getline(Lines, Line);)
        {
            if (!Line.empty() && Line.back() == '\r')
                Line.pop_back();
            Marked += Line + (Line.find('=') != std::string::npos ? " %s %s %s %s %s %s %n\r\n" : "\r\n");
        }
        std::ofstream(System / Name, std::ios::binary | std::ios::trunc) << Marked;
    }
    const FRun Client = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Client.Status) && WEXITSTATUS(Client.Status) == 0) << Client.Output;
    EXPECT_TRUE(Has(Client.Output, "Start map testleve2 loaded")) << Client.Output;
    EXPECT_TRUE(Has(Client.Output, "Exiting after ")) << Client.Output;

    const FRun Missing = RunProgram(Root / "disc", "SERVER nosuchmap -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual");
    EXPECT_FALSE(WIFEXITED(Missing.Status) && WEXITSTATUS(Missing.Status) == 0) << Missing.Output;
    EXPECT_TRUE(Has(Missing.Output, "Critical: Failed to enter nosuchmap: Can't find file 'nosuchmap' %s %s")) << Missing.Output;

    fs::remove(System / "Core.int");
    const FRun NoCore = RunProgram(Root / "disc", "SERVER nosuchmap -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual");
    EXPECT_FALSE(WIFEXITED(NoCore.Status) && WEXITSTATUS(NoCore.Status) == 0) << NoCore.Output;
    EXPECT_TRUE(Has(NoCore.Output, "Critical: Failed to enter nosuchmap: FileNotFound: nosuchmap")) << NoCore.Output;
    EXPECT_FALSE(Has(NoCore.Output, "Start map")) << NoCore.Output;
}

namespace
{
    // The player's fight as the run scripts it: the stick forward from 1 s,
    // the B trigger held from 1.05 s to Release, and, with bSwing, the
    // remote swung from 1.1 s to 1.25 s.
    std::string FightScript(const char* Release, bool bSwing)
    {
        std::string Script = std::string("at 1s pad 0 stick 0 1; at 1.05s pad 0 press B; at ") + Release +
                             "s pad 0 release B";
        if (bSwing)
            Script += "; at 1.1s pad 0 accel 0 0 3; at 1.25s pad 0 accel 0 0 0";
        return Script;
    }
}

// Held B fires the gun the player's pawn holds: each shot costs a round of
// the twelve, sounds, and the first goes along the line the crosshair locked
// onto the pawn standing ahead, which it hurts by a quarter of its health.
TEST_F(ProgramStartTest, TheBTriggerFiresThePlayersGunARoundAShotAtThePawnTheCrosshairLocks)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=2",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='" + FightScript("1.2", false) +
                                    "'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    EXPECT_TRUE(std::regex_search(Run.Output,
                                  std::regex("Player 0: pawn \\w+ holds PlayerGun0 with 12 rounds, its arm PC_Arm0\n")))
        << Run.Output;
    static const std::regex Shot("Player 0: shot of PlayerGun0, ammunition (\\d+), from [^\n]* hits (\\w+) at ");
    std::vector<std::pair<int, std::string>> Shots;
    for (std::sregex_iterator It(Run.Output.begin(), Run.Output.end(), Shot), End; It != End; ++It)
        Shots.push_back({ std::stoi((*It)[1]), (*It)[2] });
    ASSERT_GE(Shots.size(), 1u) << Run.Output;
    for (size_t i = 0; i < Shots.size(); i++)
        EXPECT_EQ(Shots[i].first, 11 - (int)i) << "shot " << i;
    const std::string Target = Shots[0].second;
    EXPECT_EQ(Target.rfind("Pawn", 0), 0u) << Target;
    EXPECT_TRUE(Has(Run.Output, "Pawn " + Target + ": hurt to health 75 at ")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Sound GunShot: played by PlayerGun0 at ")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "dies into a ragdoll")) << "too few shots to kill";
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// Shot and then cut by the sword's slice from the remote's swing, the pawn
// ahead runs out of health and falls as a ragdoll of the physics kit, which
// comes to rest on the floor.
TEST_F(ProgramStartTest, APawnShotAndCutToNoHealthFallsAsARagdollThatComesToRestOnTheFloor)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=6",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='" + FightScript("1.45", true) +
                                    "'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    std::smatch Hit;
    ASSERT_TRUE(std::regex_search(Run.Output, Hit, std::regex("Player 0: shot of PlayerGun0, [^\n]* hits (Pawn\\d+) at ")))
        << Run.Output;
    const std::string Target = Hit[1];
    // The swing's slice comes after the first shot, and takes half the health at once.
    const size_t FirstShot = Run.Output.find("Player 0: shot of ");
    std::smatch Slice;
    const std::string After = Run.Output.substr(FirstShot);
    EXPECT_TRUE(std::regex_search(After, Slice, std::regex("Slice: direction ([2-9]|1[01]), "))) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Pawn " + Target + ": hurt to health -25 at ")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Pawn " + Target + ": dies into a ragdoll at ")) << Run.Output;
    std::smatch Rest;
    ASSERT_TRUE(std::regex_search(Run.Output, Rest,
                                  std::regex("Ragdoll of " + Target +
                                             ": at rest at \\([^)]*\\), its body at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)")))
        << Run.Output;
    const float Z = std::stof(Rest[3]);
    EXPECT_GT(Z, -20.f) << Rest[0];
    EXPECT_LT(Z, 40.f) << Rest[0];
    EXPECT_NEAR(std::stof(Rest[1]), 400.f, 64.f) << "it falls where it stood";
    EXPECT_TRUE(Has(Run.Output, "Ragdoll of " + Target + ": at rest after ")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}


namespace
{
    // One line of where player 0's frame was drawn from, with its pawn's place then.
    struct FViewPlace
    {
        float X, Y, Z;
        int Yaw;
        float PawnX, PawnY, PawnZ;
        int Frame;
    };

    std::vector<FViewPlace> ViewTrail(const std::string& Output)
    {
        static const std::regex Line("Player 0: view from \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\), yaw (-?\\d+), "
                                     "pitch -?\\d+, pawn \\w+ at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\), frame (\\d+)\n");
        std::vector<FViewPlace> Trail;
        for (std::sregex_iterator It(Output.begin(), Output.end(), Line), End; It != End; ++It)
            Trail.push_back({ std::stof((*It)[1]), std::stof((*It)[2]), std::stof((*It)[3]), std::stoi((*It)[4]),
                              std::stof((*It)[5]), std::stof((*It)[6]), std::stof((*It)[7]), std::stoi((*It)[8]) });
        return Trail;
    }
}

// The player's frames are drawn from its pawn's eyes: 16 above the pawn's
// middle standing, 5 crouched (as far under the top of its halved
// cylinder), turned as the pawn turns, wherever it walks; so the view
// drops as the player crouches and leaves the player start as it walks.
TEST_F(ProgramStartTest, ThePlayersViewIsItsPawnsEyesStandingCrouchedTurningAndWalking)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=3",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='at 0.7s pad 0 press Z; "
                                "at 0.9s pad 0 release Z; at 1s pad 0 stick 0 1; at 1s pad 0 point 0.5 0; "
                                "at 1.5s pad 0 point 0 0'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::vector<FViewPlace> Views = ViewTrail(Run.Output);
    ASSERT_GE(Views.size(), 4u) << Run.Output;
    bool bCrouched = false, bStanding = false;
    for (const FViewPlace& V : Views)
    {
        EXPECT_EQ(V.X, V.PawnX) << "frame " << V.Frame;
        EXPECT_EQ(V.Y, V.PawnY) << "frame " << V.Frame;
        const float Eyes = V.Z - V.PawnZ;
        EXPECT_TRUE(std::abs(Eyes - 16.f) < 0.05f || std::abs(Eyes - 5.f) < 0.05f) << Eyes << ", frame " << V.Frame;
        bCrouched = bCrouched || std::abs(Eyes - 5.f) < 0.05f;
        bStanding = bStanding || (std::abs(Eyes - 16.f) < 0.05f && V.PawnZ < 23.f);
    }
    EXPECT_TRUE(bCrouched) << Run.Output;
    EXPECT_TRUE(bStanding) << Run.Output;
    // Each view line follows the pawn's own of the same frame, its yaw too.
    const std::vector<FPawnPlace> Trail = PawnTrail(Run.Output);
    size_t Matched = 0;
    for (const FPawnPlace& P : Trail)
        for (const FViewPlace& V : Views)
            if (V.Frame == P.Frame)
            {
                Matched++;
                EXPECT_EQ(V.Yaw, P.Yaw) << "frame " << P.Frame;
            }
    EXPECT_GE(Matched, 2u) << Run.Output;
    // Walked forward and turned: the last view is well ahead and turned right.
    EXPECT_GT(Views.back().X, Views.front().X + 100.f) << Run.Output;
    EXPECT_GT(Views.back().Yaw, 2000) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// A shot that hits throws sparks where it hit: a spark emitter the shooter's
// pawn instigated, owned by what it hit, at the place the shot's line met
// it, drawn in the frames after (the last frame's spark emitter, the
// largest on screen, is that one), gone a second later.
TEST_F(ProgramStartTest, AShotThatHitsThrowsSparksThereThatShowAndGoASecondLater)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const std::string Env = "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_SCRIPT='at 1.6s pad 0 press B; "
                            "at 1.7s pad 0 release B'";
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=2", Env);
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    static const std::regex Shot("Player 0: shot of PlayerGun0, [^\n]* hits (\\w+) at \\(([-0-9.]+), ([-0-9.]+), "
                                 "([-0-9.]+)\\), frame (\\d+)\n");
    static const std::regex Sparks("Player 0: shot hit (\\w+), sparks (\\w+) at \\(([-0-9.]+), ([-0-9.]+), "
                                   "([-0-9.]+)\\), frame (\\d+)\n");
    std::smatch S, K;
    ASSERT_TRUE(std::regex_search(Run.Output, S, Shot)) << Run.Output;
    ASSERT_TRUE(std::regex_search(Run.Output, K, Sparks)) << Run.Output;
    EXPECT_EQ(K[1], S[1]) << "the sparks belong to what the shot hit";
    EXPECT_EQ(K[6], S[5]) << "in the frame of the shot";
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(std::stof(K[3 + i]), std::stof(S[2 + i]), 1.f) << "axis " << i;
    EXPECT_TRUE(Has(Run.Output, "Seen SparkEmitter " + K[2].str() + ": (")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, " draws nothing: ")) << Run.Output;

    // A second later the sparks are gone: the run's last emitters do not hold them.
    const FRun Longer = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=3", Env);
    ASSERT_TRUE(WIFEXITED(Longer.Status) && WEXITSTATUS(Longer.Status) == 0) << Longer.Output;
    ASSERT_TRUE(std::regex_search(Longer.Output, K, Sparks)) << Longer.Output;
    EXPECT_FALSE(Has(Longer.Output, "Emitter " + K[2].str() + ": ")) << Longer.Output;
    EXPECT_TRUE(Has(Longer.Output, "Emitter Emitter2: 1 emitters, ")) << Longer.Output;
}

// The start map's gallery, seen from its own view (a disc written with
// -gallery): the client names every piece it drew, one of each material
// kind, sprite style, the statue and its shadow; with all of them undrawn
// the frame loses each piece's picture, the statue's shadow with it, and
// the check refuses the frame without them and a log that lacks a kind.
TEST_F(ProgramStartTest, TheGallerysPiecesEachShowTheirKindAndLoseTheirPictureWithoutThem)
{
    ASSERT_TRUE(GenerateContent(Root / "disc", "-gallery"));
    const auto RunClient = [&](const fs::path& Disc, const fs::path& Frames) {
        return RunProgram(Disc, "testleve2 -novideo QUITAFTER=2",
                          "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() + "'");
    };
    const FRun Run = RunClient(Root / "disc", Root / "frames");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::vector<RunOutput::FSeen> Shown = RunOutput::ReadShown(Run.Output);
    const std::vector<std::string> Kinds = { "TexScaler", "TexEnvMap", "TexPannerTriggered", "VariableTexPanner",
                                             "TexOscillatorTriggered", "TexMatrix", "Combiner", "ColorModifier",
                                             "OpacityModifier", "MaterialSwitch", "FinalBlend", "Shader", "Texture",
                                             "Cubemap", "GlowMaterial", "RefractMaterial", "ScriptedTexture", "SpriteEmitter", "Sprite1",
                                             "Sprite6", "SkeletalMesh", "ShadowProjector", "ConstantColor", "FadeColor",
                                             "TexRotator", "TexOscillator" };
    std::string Names;
    for (const RunOutput::FSeen& S : Shown)
        Names += (Names.empty() ? "" : ",") + S.Actor;
    ASSERT_FALSE(Names.empty()) << Run.Output;
    ASSERT_TRUE(GenerateContent(Root / "without" / "disc", "-gallery -undrawn " + Names));
    const FRun Without = RunClient(Root / "without" / "disc", Root / "without" / "frames");
    ASSERT_TRUE(WIFEXITED(Without.Status) && WEXITSTATUS(Without.Status) == 0) << Without.Output;
    EXPECT_TRUE(RunOutput::ReadShown(Without.Output).empty()) << Without.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;

    RunOutput::FPicture Last, Bare;
    std::string Name;
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "frames", Last, Name));
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "without" / "frames", Bare, Name));
    const RunOutput::FSeenCheck Check = RunOutput::CheckShown(Run.Output, Last, Bare, Kinds);
    EXPECT_TRUE(Check.Faults.empty()) << Faults(Check.Faults);
    const RunOutput::FSeenCheck Lost = RunOutput::CheckShown(Run.Output, Bare, Bare, {});
    EXPECT_EQ(Lost.Faults.size(), Shown.size()) << Faults(Lost.Faults);
    const RunOutput::FSeenCheck Missing = RunOutput::CheckShown(Run.Output, Last, Bare, { "NoSuchKind" });
    ASSERT_EQ(Missing.Faults.size(), 1u) << Faults(Missing.Faults);
    EXPECT_EQ(Missing.Faults[0], "the log names no NoSuchKind shown in the last frame");
}

// One piece undrawn alone: the statue's shadow projector, left without its
// caster, projects nothing, so the frame loses the shadow alone, and the
// check of that kind holds on it; against the frame with every piece
// drawn it fails, as it would for a piece that draws nothing of its own.
TEST_F(ProgramStartTest, TheGallerysShadowUndrawnAloneLosesItsPicture)
{
    const auto RunClient = [&](const fs::path& Folder, const std::string& Options) {
        EXPECT_TRUE(GenerateContent(Folder / "disc", Options));
        return RunProgram(Folder / "disc", "testleve2 -novideo QUITAFTER=2",
                          "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + (Folder / "frames").string() + "'");
    };
    const FRun Run = RunClient(Root / "with", "-gallery");
    const FRun Without = RunClient(Root / "without", "-gallery -undrawn GalleryShadow0");
    ASSERT_TRUE(WIFEXITED(Without.Status) && WEXITSTATUS(Without.Status) == 0) << Without.Output;
    EXPECT_TRUE(Has(Without.Output, "Projector GalleryShadow0: not attached, 0 BSP projections")) << Without.Output;
    RunOutput::FPicture Last, Alone;
    std::string Name;
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "with" / "frames", Last, Name));
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "without" / "frames", Alone, Name));
    const auto Check = [&](const RunOutput::FPicture& Reference) {
        return RunOutput::CheckShownAlone(
            Run.Output, Last,
            [&](const std::string& Actor) { return Actor == "GalleryShadow0" ? &Reference : nullptr; },
            { "ShadowProjector" });
    };
    const RunOutput::FSeenCheck Shadow = Check(Alone);
    EXPECT_TRUE(Shadow.Faults.empty()) << Faults(Shadow.Faults);
    EXPECT_EQ(Check(Last).Faults.size(), 1u);
}

// The gallery's dancer sways through its animation natives: its
// silhouette (where its frame differs from the same frame with it undrawn)
// in the rectangle the client names for it changes from a third of a
// second before the end to the last frame, as a still statue's would not.
TEST_F(ProgramStartTest, TheGallerysDancerSwaysFromFrameToFrame)
{
    ASSERT_TRUE(GenerateContent(Root / "disc", "-gallery"));
    ASSERT_TRUE(GenerateContent(Root / "without" / "disc", "-gallery -undrawn GalleryDancer0"));
    const auto RunClient = [&](const fs::path& Disc, const fs::path& Frames) {
        return RunProgram(Disc, "testleve2 -novideo QUITAFTER=2",
                          "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + Frames.string() + "'");
    };
    const FRun Run = RunClient(Root / "disc", Root / "frames");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const FRun Without = RunClient(Root / "without" / "disc", Root / "without" / "frames");
    ASSERT_TRUE(WIFEXITED(Without.Status) && WEXITSTATUS(Without.Status) == 0) << Without.Output;
    const std::vector<RunOutput::FSeen> Shown = RunOutput::ReadShown(Run.Output);
    const auto Dancer = std::find_if(Shown.begin(), Shown.end(),
                                     [](const RunOutput::FSeen& S) { return S.Actor == "GalleryDancer0"; });
    ASSERT_NE(Dancer, Shown.end()) << Run.Output;
    EXPECT_EQ(Dancer->Kind, "SkeletalMesh");

    // The runs' frames are paired by their count back from each run's last:
    // the main loop's frames follow the virtual clock, but how many frames
    // the start-up's loading screen showed before them follows how long the
    // load took on the host.
    RunOutput::FPicture Last;
    std::string Name, BareName;
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "frames", Last, Name));
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "without" / "frames", Last, BareName));
    const unsigned long long LastFrame = std::stoull(Name.substr(Name.find('_') + 1));
    const unsigned long long LastBare = std::stoull(BareName.substr(BareName.find('_') + 1));
    ASSERT_GT(LastFrame, 20u);
    ASSERT_GT(LastBare, 20u);
    const std::regex Loop("Exiting after ([0-9]+) frames");
    std::smatch WithLoop, BareLoop;
    ASSERT_TRUE(std::regex_search(Run.Output, WithLoop, Loop) && std::regex_search(Without.Output, BareLoop, Loop));
    EXPECT_EQ(WithLoop[1], BareLoop[1]) << "both runs' loops show as many frames";
    // The dancer's silhouette Back frames before the last, a pixel of its rectangle to each entry.
    const auto Silhouette = [&](unsigned long long Back) {
        char File[32], BareFile[32];
        std::snprintf(File, sizeof(File), "frame_%06llu.png", LastFrame - Back);
        std::snprintf(BareFile, sizeof(BareFile), "frame_%06llu.png", LastBare - Back);
        RunOutput::FPicture With, Bare;
        std::vector<bool> Mask;
        if (!RunOutput::ReadPng(Root / "frames" / File, With) || !RunOutput::ReadPng(Root / "without" / "frames" / BareFile, Bare)
            || With.Width != Bare.Width || With.Height != Bare.Height || Dancer->X1 > With.Width || Dancer->Y1 > With.Height)
            return Mask;
        for (uint32_t Y = Dancer->Y0; Y < Dancer->Y1; Y++)
            for (uint32_t X = Dancer->X0; X < Dancer->X1; X++)
            {
                const size_t At = ((size_t)Y * With.Width + X) * 3;
                int Most = 0;
                for (size_t C = 0; C < 3; C++)
                    Most = std::max(Most, std::abs((int)With.Rgb[At + C] - (int)Bare.Rgb[At + C]));
                Mask.push_back(Most > 8);
            }
        return Mask;
    };
    const std::vector<bool> End = Silhouette(0), Before = Silhouette(20);
    ASSERT_FALSE(End.empty());
    ASSERT_EQ(End.size(), Before.size());
    const size_t Covered = (size_t)std::count(End.begin(), End.end(), true);
    size_t Moved = 0;
    for (size_t i = 0; i < End.size(); i++)
        Moved += End[i] != Before[i];
    EXPECT_GT(Covered, End.size() / 10) << Name;
    EXPECT_GT(Moved, End.size() / 50) << "of " << End.size() << " pixels, " << Covered << " the dancer's";
}

// The gallery with its screen effects (a disc written with -gallery
// -effects): the effects actor's script sets the viewport's deformation by
// its wave texture, its blurs and its sharpen value; the west half's zone
// brings contrast, tint, god rays and glow, and the refracting piece the
// refraction pass. Every piece of its last frame is unlike the plain
// gallery's last frame there.
TEST_F(ProgramStartTest, TheGallerysScreenEffectsBendBlurAndTintItsLastFrame)
{
    ASSERT_TRUE(GenerateContent(Root / "plain" / "disc", "-gallery"));
    ASSERT_TRUE(GenerateContent(Root / "effects" / "disc", "-gallery -effects"));
    const auto RunClient = [&](const fs::path& Dir) {
        return RunProgram(Dir / "disc", "testleve2 -novideo QUITAFTER=2",
                          "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + (Dir / "frames").string() + "'");
    };
    const FRun Plain = RunClient(Root / "plain");
    ASSERT_TRUE(WIFEXITED(Plain.Status) && WEXITSTATUS(Plain.Status) == 0) << Plain.Output;
    const FRun Run = RunClient(Root / "effects");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    for (const char* Line : { "Post effect screen deform of viewport 0: texture GalleryWaves, 2 layers\n",
                              "Post effect screen deform of viewport 0: to 0.80 over 1.00 s\n",
                              "Post effect gaussian blur of viewport 0: to 0.40 over 0.00 s\n",
                              "Post effect radial blur of viewport 0: to 0.05 over 0.50 s\n",
                              "Post effect sharpen of viewport 0: to 0.80 over 0.50 s\n",
                              "Post effects: contrast 1, screen colour 1, god rays 1, glow 0.80, refraction 1\n" })
        EXPECT_TRUE(Has(Run.Output, Line)) << Line << Run.Output;
    EXPECT_FALSE(Has(Plain.Output, "Post effect ")) << Plain.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical")) << Run.Output;

    RunOutput::FPicture Bent, Flat;
    std::string Name;
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "effects" / "frames", Bent, Name));
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "plain" / "frames", Flat, Name));
    const RunOutput::FSeenCheck Check = RunOutput::CheckShown(Run.Output, Bent, Flat, { "GlowMaterial", "Sprite1" });
    EXPECT_GT(Check.Seen.size(), 30u);
    EXPECT_TRUE(Check.Faults.empty()) << Faults(Check.Faults);
}

// The game's own actors behind the player start: the patrol's AI goes to
// its cover point by its route, then walks its loop of patrol points in
// the order they chain, on the room's floor, and round again; its
// triggers open both leaves of the swinging double door (the first leaf
// holds the pair's one set of markers, sized by the pair) and the trap
// door, which sinks to its key. Its AI pattern runs its state code. The
// two bridge points each have a path of their own to the other.
TEST_F(ProgramStartTest, TheStartMapsPatrolGoesToCoverThenWalksItsLoopOpeningTheDoubleAndTrapDoors)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=5", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    const std::string AI = "AI PatrolWalker0: ";
    const size_t Route = Run.Output.find(AI + "route to StrategicPoint0: StrategicPoint0\n");
    ASSERT_NE(Route, std::string::npos) << Run.Output;
    // Every point it reached after its route, in order, each where it stands, on the floor.
    struct FReached { std::string Point; float X, Y; };
    const std::vector<FReached> Points = { { "StrategicPoint0", -1300.f, 1650.f }, { "PatrolPoint1", -1300.f, 1300.f },
                                           { "PatrolPoint2", -1800.f, 1300.f }, { "PatrolPoint3", -1550.f, 1800.f },
                                           { "PatrolPoint1", -1300.f, 1300.f } };
    static const std::regex Reached("AI PatrolWalker0: reached (\\w+) at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)\n");
    std::vector<std::smatch> Walked;
    for (std::sregex_iterator It(Run.Output.begin() + Route, Run.Output.end(), Reached), End; It != End; ++It)
        Walked.push_back(*It);
    ASSERT_GE(Walked.size(), Points.size()) << Run.Output;
    for (size_t i = 0; i < Points.size(); i++)
    {
        EXPECT_EQ(Walked[i].str(1), Points[i].Point) << i;
        EXPECT_NEAR(std::stof(Walked[i].str(2)), Points[i].X, 40.f) << Points[i].Point;
        EXPECT_NEAR(std::stof(Walked[i].str(3)), Points[i].Y, 40.f) << Points[i].Point;
        EXPECT_NEAR(std::stof(Walked[i].str(4)), 22.3f, 0.5f) << Points[i].Point;
    }
    EXPECT_FALSE(Has(Run.Output, AI + "left ")) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, AI + "no route")) << Run.Output;
    for (const char* Door : { "DoorSwinging0 opens on Trigger2", "DoorSwinging1 opens on Trigger2", "DoorTrap0 opens on Trigger3" })
        EXPECT_TRUE(Has(Run.Output, AI + "door " + Door + " for PatrolPawn0\n")) << Door << "\n" << Run.Output;
    // sqrt(35^2 + 100^2 + 100^2) for the pair's whole box, sqrt(35^2 + 50^2 + 50^2) for the trap door's half.
    EXPECT_TRUE(Has(Run.Output, "Door DoorSwinging0: triggered by Trigger2, key 1, ")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "markers AutoDoor2 and AutoDoor3 of radius 145.7\n")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Door DoorSwinging1: triggered by Trigger2, key 1, interpolating 1, at (-1640.0, 1150.0, "
                                "50.0); markers None and None of radius 0.0\n") ||
                Has(Run.Output, "Door DoorSwinging1: triggered by Trigger2, key 1, interpolating 0, at (-1640.0, 1150.0, "
                                "50.0); markers None and None of radius 0.0\n"))
        << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Door DoorTrap0: triggered by Trigger3, key 1, interpolating 0, at (-1900.0, 1150.0, "
                                "-40.0); markers AutoDoor4 and AutoDoor5 of radius 78.9\n"))
        << Run.Output;
    // The patrol's pattern ran its state code once: ticking always, its waits over at once, its words formatted.
    EXPECT_TRUE(Has(Run.Output, "Pattern PatrolPattern0: says \"1-2-3\", always ticks 1\n")) << Run.Output;
    EXPECT_EQ(Run.Output.find("Pattern PatrolPattern0: "), Run.Output.rfind("Pattern PatrolPattern0: ")) << Run.Output;
    for (const auto& [From, To] : { std::pair("StrategicPoint3", "StrategicPoint4"), std::pair("StrategicPoint4", "StrategicPoint3") })
    {
        std::smatch Paths;
        ASSERT_TRUE(std::regex_search(Run.Output, Paths, std::regex(std::string("Navigation point ") + From + ": paths to ([^\n]*)\n")))
            << Run.Output;
        const std::string List = Paths[1];
        size_t Count = 0;
        for (size_t Found = List.find(To); Found != std::string::npos; Found = List.find(To, Found + 1))
            Count++;
        EXPECT_EQ(Count, 2u) << From << ": " << List;
    }
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The arm drill of the start map takes the player's first-person arm
// through each notification, a step every 0.05 s from 1.6 s on, in one
// hand and in two, and the arm's mode machine through the modes each leads
// to, back to aiming after each; then the game's variables (the chapter
// reached, 3) are kept in save slot 0, the current slot of the statistics
// dump, and read back; last the level freezes for a moment.
TEST_F(ProgramStartTest, TheArmDrillTakesThePlayersArmThroughItsNotificationsAndKeepsTheGameInSlotZero)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "testleve2 -novideo QUITAFTER=5", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    static const std::regex Mode("Arm of PC_PlayerController0: mode (\\d+) \\((\\w+)\\)\n");
    std::vector<int> Modes;
    for (std::sregex_iterator It(Run.Output.begin(), Run.Output.end(), Mode), End; It != End; ++It)
        Modes.push_back(std::stoi((*It)[1]));
    // Fire freezes the aim and idle frees it; the reload's start and end
    // lead out through its one-frame step; the iron sight in and out; the
    // grenade and the tanto each held and back; the weapon put down and up;
    // then the same in two hands, where the reload, the grenade and the
    // tanto lead out through their smoothed steps; and the weapon back in one
    // hand, its iron sight held a while and left.
    const std::vector<int> Expected = { 1, 0, 3, 5, 6, 9, 11, 13, 0, 16, 0, 20, 0,
                                        20, 1, 0, 3, 5, 6, 8, 0, 13, 14, 0, 16, 18, 0, 20, 0, 9, 11 };
    EXPECT_EQ(Modes, Expected) << Run.Output;
    // Last, the level freezes for a moment and is let go.
    const size_t Freeze = Run.Output.find("Level testleve2: freeze transition in over 0.10 s\n"
                                          "Level testleve2: frozen 1\n");
    ASSERT_NE(Freeze, std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find("Level testleve2: freeze transition out over 0.10 s\nLevel testleve2: frozen 0\n", Freeze),
              std::string::npos)
        << Run.Output;
    const size_t Dump = Run.Output.find("!!PLAYER_STATS     DUMPING PLAYER STATS\n");
    ASSERT_NE(Dump, std::string::npos) << Run.Output;
    // The start map is played without a save slot: its dump flags none as current.
    EXPECT_NE(Run.Output.find("!!DUMP_SLOTS 0 ------------------------------------------------\n!!Progress:", Dump),
              std::string::npos)
        << Run.Output;
    EXPECT_EQ(Run.Output.find("Is Current Slot", Dump), std::string::npos) << Run.Output;
    const size_t Kept = Run.Output.find("Slot 0 of PC_PlayerController0 keeps \"ChapterReached=3,\"\n");
    EXPECT_GT(Kept, Dump) << Run.Output;
    EXPECT_NE(Kept, std::string::npos) << Run.Output;
    // Restoring read the text back: the slot changed once.
    EXPECT_EQ(Run.Output.find("Slot 0 of ", Kept + 1), std::string::npos) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}


// The physics yard, a game of one: its curtain and blind hang as soft bodies
// of their kinds and swing in the wind above the curtain's plane; the chain
// carries its lantern; the dropped crate presses on the curtain; the
// keeper's traces meet the curtain's quads and the chain's links; its
// console lines turn the kit's debug drawing on, change a material, the
// ragdolls' mass (120, of which the dummy's ragdoll bodies, its bones'
// share, weigh 26.4 in the kit) and the thrown crate's mass; the dummy wears its cloth
// until its body's bone box takes the shot and it falls into a ragdoll;
// the glider flies its spline to the far side.
TEST_F(ProgramStartTest, ThePhysicsYardsSoftBodiesHangAndTheKitTakesItsConsoleLines)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "PhysicsYard -novideo QUITAFTER=3", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    for (const char* Line : { "Verlet PhysicsCurtain: VerletPatch of 81 elements, ", "Verlet PhysicsBlind: VerletStripes of 56 elements, ",
                              "Verlet PhysicsChain: VerletRope of 11 elements, ", "Verlet PhysicsChain: carries PhysicsLantern at ",
                              "Physics kit: debug drawing scale 0.10, shapes 1, contacts 1, joint limits 1, collision 1, ",
                              "Physics kit: material 1 friction 0.70 static, 0.30 dynamic, bounce 0.60, ",
                              "Physics kit: ragdoll mass 26.4, ", "Clothes of PhysicsDummy: 4 points, ",
                              "Pawn PhysicsDummy: physics 14 at " })
        EXPECT_TRUE(Has(Run.Output, Line)) << Line << "\n" << Run.Output;
    for (const char* Pattern : { "Verlet PhysicsCurtain: [0-9]+ actors near it, the first PhysicsCrateDropped, ",
                                 "Verlet PhysicsCurtain: a trace met elements [0-9]+ [0-9]+ [0-9]+ [0-9]+, ",
                                 "Verlet PhysicsChain: a trace met elements [0-9]+ [0-9]+, ",
                                 "Physics kit: [1-9][0-9]* debug lines, ",
                                 "Rigid body PhysicsCrateThrown at .*, mass 4\\.0\n" })
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex(Pattern))) << Pattern << "\n" << Run.Output;
    // The curtain's lowest element swings across, never below the plane 10 above the floor.
    float Lo = 1e9f, Hi = -1e9f, LowestZ = 1e9f;
    const std::regex Lowest("Verlet PhysicsCurtain: lowest at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
    for (auto It = std::sregex_iterator(Run.Output.begin(), Run.Output.end(), Lowest); It != std::sregex_iterator(); ++It)
    {
        Lo = std::min(Lo, std::stof(It->str(2)));
        Hi = std::max(Hi, std::stof(It->str(2)));
        LowestZ = std::min(LowestZ, std::stof(It->str(3)));
    }
    EXPECT_GT(Hi - Lo, 30.f) << Run.Output;
    EXPECT_GT(LowestZ, 9.f) << Run.Output;
    // The glider's last place is on the far side of its spline.
    std::smatch Glided;
    std::string Rest = Run.Output;
    float GliderY = -1e9f;
    while (std::regex_search(Rest, Glided, std::regex("Actor PhysicsGlider: moves to \\([-0-9.]+, ([-0-9.]+), ")))
    {
        GliderY = std::stof(Glided.str(1));
        Rest = Glided.suffix();
    }
    EXPECT_GT(GliderY, 300.f) << Run.Output;
    EXPECT_FALSE(Has(Run.Output, "Critical:")) << Run.Output;
}

// The animation stage's client: the performer's channels step through
// their nine steps, the bow's notifies fire in order (a spark at the head,
// script by object, then by an old notify's name; the sparks taken away),
// the freeze holds the bow deep, the rigger's spine lift raises its head and
// its hat moves from the tag above its head to its hand, the dancers are
// drawn at the level of detail of their distance (one as its impostor),
// and each dancer's picture at the end
// differs from the one a second into the level; the routiner's long
// routines take each other's room in the animation cache, it cuts the
// scene short once its sub-actions are done and shows the statistics'
// animation page a while.
TEST_F(ProgramStartTest, TheAnimationStagesDancersPlayTheirChannelsBonesAndNotifies)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "AnimStage -novideo QUITAFTER=5",
                                "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_FRAMES='" + (Root / "frames").string() + "'");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    // Where the performer's head stood at each step it logged.
    static const std::regex Step("Stage StagePerformer0: Step (\\d+), head at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
    std::map<int, std::array<float, 3>> Heads;
    for (std::sregex_iterator It(Run.Output.begin(), Run.Output.end(), Step), End; It != End; ++It)
        Heads[std::stoi((*It)[1])] = { std::stof((*It)[2]), std::stof((*It)[3]), std::stof((*It)[4]) };
    ASSERT_EQ(Heads.size(), 9u) << Run.Output;
    EXPECT_NEAR(Heads[1][0], 0.f, 1.f);
    EXPECT_NEAR(Heads[1][2], 80.f, 1.f);
    // Frozen half way through the bow, the head leans forward and down.
    EXPECT_GT(Heads[5][0], 8.f);
    EXPECT_LT(Heads[5][2], 78.f);
    std::smatch Sparked;
    static const std::regex HeadSpark("Stage spark (StageSpark\\d+) of StagePerformer0: at J_NPC_Head,");
    ASSERT_TRUE(std::regex_search(Run.Output, Sparked, HeadSpark)) << Run.Output;
    const size_t Spark = (size_t)Sparked.position(0);
    const size_t Bowed = Run.Output.find("Stage StagePerformer0: Bowed 1,");
    const size_t Clapped = Run.Output.find("Stage StagePerformer0: Clapped 1,");
    const size_t Gone = Run.Output.find("Stage spark " + Sparked.str(1) + ": gone,");
    EXPECT_LT(Spark, Bowed);
    EXPECT_LT(Bowed, Clapped);
    EXPECT_NE(Clapped, std::string::npos);
    EXPECT_LT(Clapped, Gone);
    EXPECT_NE(Gone, std::string::npos);
    EXPECT_TRUE(Has(Run.Output, "Stage StagePerformer0: channel 2 plays Wave (animating 1")) << Run.Output;
    // The rigger's spine lift raises its head above where the performer's stood.
    static const std::regex Lifted("Stage StageRigger0: Step 2, head at \\([-0-9.]+, [-0-9.]+, ([-0-9.]+)\\)");
    std::smatch Match;
    ASSERT_TRUE(std::regex_search(Run.Output, Match, Lifted)) << Run.Output;
    EXPECT_GT(std::stof(Match[1]), 85.f);
    const size_t AtHead = Run.Output.find("Stage StageRigger0: holds Decoration");
    ASSERT_NE(AtHead, std::string::npos) << Run.Output;
    EXPECT_NE(Run.Output.find(" at HatSpot,", AtHead), std::string::npos);
    EXPECT_NE(Run.Output.find(" at RArm,", AtHead), std::string::npos) << Run.Output;
    // The near dancers at the finest level, the farthest at the coarsest.
    EXPECT_TRUE(Has(Run.Output, "Stage StagePerformer0: level of detail 0,")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Stage GalleryDancer1: level of detail 1,")) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Stage GalleryDancer2: level of detail 2,")) << Run.Output;
    // Between them, within the coarsest level's reach, one is drawn as its impostor.
    static const std::regex Impostor("Stage GalleryDancer\\d+: level of detail 2, factor [0-9.]+, impostor 1,");
    EXPECT_TRUE(std::regex_search(Run.Output, Impostor)) << Run.Output;
    EXPECT_TRUE(Has(Run.Output, "Stage StageFlag0: Step 9,")) << Run.Output;
    // The leaner's spine and head follow its two outside points, the head
    // leaning toward the viewer, and sway back once they are let go.
    static const std::regex Follows("Stage StageLeaner0: 2 bones follow outside points \\(head controlled 1\\), "
                                    "head at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
    ASSERT_TRUE(std::regex_search(Run.Output, Match, Follows)) << Run.Output;
    EXPECT_GT(std::abs(std::stof(Match[1])), 10.f) << Match[0];
    EXPECT_TRUE(Has(Run.Output, "Stage StageLeaner0: 0 bones follow outside points (head controlled 0)")) << Run.Output;
    // The routiner's long routines come into the animation cache in turn:
    // the third takes the first one's room, the marathon all of it, and the
    // first one back takes the marathon's.
    const auto At = [&](const char* Text) { return Run.Output.find(Text); };
    const size_t First = At("Stage cache: StageMoves.Routine1 unpacked 1, 100944 bytes");
    const size_t FirstOut = At("Stage cache: StageMoves.Routine1 unpacked 0,");
    const size_t Marathon = At("Stage cache: StageMoves.Marathon unpacked 1, 201744 bytes");
    const size_t MarathonOut = At("Stage cache: StageMoves.Marathon unpacked 0,");
    ASSERT_NE(MarathonOut, std::string::npos) << Run.Output;
    EXPECT_LT(First, FirstOut);
    EXPECT_LT(At("Stage cache: StageMoves.Routine3 unpacked 1,"), Marathon);
    EXPECT_LT(At("Stage cache: StageMoves.Routine2 unpacked 0,"), Marathon);
    EXPECT_LT(Marathon, MarathonOut);
    EXPECT_NE(Run.Output.find("Stage cache: StageMoves.Routine1 unpacked 1,", Marathon), std::string::npos);
    EXPECT_TRUE(Has(Run.Output, "Stage StageRoutiner0: channel 1 plays Sway (animating 1, tweening 1")) << Run.Output;
    // The flag's flutter lists its notifies and throws its sparks up above it.
    EXPECT_TRUE(Has(Run.Output, "Stage StageFlag0: sequence Flutter of group Gesture, 2 frames at 3.0 a second, "
                                "notifies: 0.20 AnimNotify_Effect 0.45 AnimNotify_DestroyEffect")) << Run.Output;
    static const std::regex FlagSpark("Stage spark (StageSpark\\d+) of StageFlag0: at None, at \\(450\\.0, -240\\.0, 110\\.0\\)");
    ASSERT_TRUE(std::regex_search(Run.Output, Sparked, FlagSpark)) << Run.Output;
    EXPECT_NE(Run.Output.find("Stage spark " + Sparked.str(1) + ": gone,", (size_t)Sparked.position(0)), std::string::npos);
    // As the marathon starts the scene's two seconds are asked and the scene
    // is cut short, every sub-action of it having run to its end first.
    const size_t Asked = At("Stage StageRoutiner0: scene lasts 2.00 s,");
    const size_t Aborted = Run.Output.find(", aborted 1,");
    ASSERT_NE(Aborted, std::string::npos) << Run.Output;
    EXPECT_LT(Asked, Aborted);
    EXPECT_EQ(Run.Output.rfind("SASTATUS_Expired", Aborted), Run.Output.rfind("SASTATUS_Expired"));
    const size_t Page = At("Stage statistics: animation page 1,");
    EXPECT_LT(Page, At("Stage statistics: animation page 0,"));
    // The bow's sound notify, crossed after its script ones, plays the
    // performer's chime on the performer and the chime ends; the rigger
    // bows without a sound set and plays nothing.
    EXPECT_NE(At("notifies: 0.20 AnimNotify_Effect 0.30 AnimNotify_Effect 0.40 AnimNotify_Script 0.50 AnimNotify_Script "
                 "0.60 AnimNotify_MatSubAction 0.65 StageCue 0.70 AnimNotify_Sound 0.75 AnimNotify_DestroyEffect"),
              std::string::npos) << Run.Output;
    const size_t Chimed = At("Sound StageChimeSound: played by StagePerformer0 at");
    const size_t Sounding = At("Stage StagePerformer0: sound set StageChimes playing 1,");
    ASSERT_NE(Sounding, std::string::npos) << Run.Output;
    EXPECT_LT(Clapped, Chimed);
    EXPECT_LT(Chimed, Sounding);
    EXPECT_NE(Run.Output.find("Stage StagePerformer0: sound set StageChimes playing 0,", Sounding), std::string::npos);
    EXPECT_FALSE(Has(Run.Output, "played by StageRigger0")) << Run.Output;

    // The frame a second into the level, counted back from the last.
    RunOutput::FPicture Last, Early;
    std::string Name;
    ASSERT_TRUE(RunOutput::ReadLastFrame(Root / "frames", Last, Name));
    const unsigned long long LastFrame = std::stoull(Name.substr(Name.find('_') + 1));
    static const std::regex Exiting("Exiting after (\\d+) frames");
    ASSERT_TRUE(std::regex_search(Run.Output, Match, Exiting)) << Run.Output;
    const unsigned long long Frames = std::stoull(Match[1]);
    ASSERT_GT(LastFrame, Frames);
    char File[32];
    std::snprintf(File, sizeof(File), "frame_%06llu.png", LastFrame - Frames + 26);
    ASSERT_TRUE(RunOutput::ReadPng(Root / "frames" / File, Early)) << File;
    const RunOutput::FSeenCheck Shown = RunOutput::CheckShown(Run.Output, Last, Early, { "SkeletalMesh" });
    EXPECT_TRUE(Shown.Faults.empty()) << (Shown.Faults.empty() ? "" : Shown.Faults[0]);
    EXPECT_GE(Shown.Seen.size(), 5u) << Run.Output;
}

// The render room's easel draws beside itself through the canvas's natives
// called by name and keeps what the canvas's conversions and wrapping found,
// which the client logs: its place on the screen, the direction ahead under
// the screen's middle, the player's camera in the west zone, its words
// wrapped into lines 40 pixels wide and the first line cut off them.
TEST_F(ProgramStartTest, TheRenderRoomsEaselDrawsThroughTheCanvasNativesCalledByName)
{
    ASSERT_TRUE(GenerateContent(Root / "disc"));
    const FRun Run = RunProgram(Root / "disc", "RenderRoom -novideo QUITAFTER=1", "ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1");
    ASSERT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
    std::smatch Match;
    static const std::regex Shown("Shown RenderRoomEasel\\d+ Sprite0: \\((\\d+), (\\d+)\\)-\\((\\d+), (\\d+)\\)");
    ASSERT_TRUE(std::regex_search(Run.Output, Match, Shown)) << Run.Output;
    static const std::regex Screen("Found RenderRoomEasel\\d+ FoundScreen: \\(X=([-0-9.]+),Y=([-0-9.]+)");
    ASSERT_TRUE(std::regex_search(Run.Output, Match, Screen)) << Run.Output;
    EXPECT_GT(std::stof(Match[1]), 0.f);
    EXPECT_GT(std::stof(Match[2]), 0.f);
    static const std::regex Direction("Found RenderRoomEasel\\d+ FoundDirection: \\(X=([-0-9.]+),");
    ASSERT_TRUE(std::regex_search(Run.Output, Match, Direction)) << Run.Output;
    EXPECT_GT(std::stof(Match[1]), 0.5f);
    static const std::regex Camera("Found RenderRoomEasel\\d+ FoundCamera: \\(X=([-0-9.]+),Y=([-0-9.]+)");
    ASSERT_TRUE(std::regex_search(Run.Output, Match, Camera)) << Run.Output;
    EXPECT_LT(std::stof(Match[1]), -800.f);
    static const std::regex Lines("Found RenderRoomEasel\\d+ FoundLines: (\\d+)");
    ASSERT_TRUE(std::regex_search(Run.Output, Match, Lines)) << Run.Output;
    EXPECT_GE(std::stoi(Match[1]), 2);
    static const std::regex Cut("Found RenderRoomEasel\\d+ FoundCut: \"?THE\"?\\r?\\n");
    EXPECT_TRUE(std::regex_search(Run.Output, Cut)) << Run.Output;
}

#endif
