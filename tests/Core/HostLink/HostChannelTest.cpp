// The console side of the host channel against an in-process host.
#include "HostPeerFixture.h"

#include "os/os.h"
#include "os/os_test.h"

#include <chrono>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

TEST_F(HostPeerTest, HostLinesComeOneAtATimeWithBackspacesApplied)
{
    ASSERT_EQ(Connected, 1);
    EXPECT_EQ(FIOQuery(), 1);
    EXPECT_TRUE(Peer->Connected) << "the host knows its lines now reach the console";
    Peer->SendLine("opne\b\ben map\rsecond line\r");
    EXPECT_EQ(NextLine(), "open map");
    EXPECT_EQ(NextLine(), "second line");
    char Line[FIO_TtySize];
    EXPECT_EQ(TTYGets(Line), nullptr);

    // A backspace at the start of a line removes nothing before it.
    Peer->SendLine("\b\bx\r");
    EXPECT_EQ(NextLine(), "x");
}

// Once the console's link has handled every mail the host rang, every line
// sent before is there: no clock needs to decide when to look.
TEST_F(HostPeerTest, OnceTheLinkHasHandledTheHostsMailsItsLinesAreThere)
{
    ASSERT_EQ(Connected, 1);
    char Line[FIO_TtySize];
    for (int Round = 0; Round < 200; Round++)
    {
        const std::string Text = "line" + std::to_string(Round);
        Peer->SendLine(Text + "\r");
        ASSERT_TRUE(HIO2TestWaitForMails(Peer->MailsSent()));
        ASSERT_NE(TTYGets(Line), nullptr) << Round;
        EXPECT_EQ(std::string(Line), Text);
    }
}

namespace
{
std::vector<std::string> GTtyReports;
}

// What the console tells on its debug output while Body runs.
static std::vector<std::string> TtyReportsOf(const std::function<void()>& Body)
{
    GTtyReports.clear();
    const OSReportHook Previous = OSTestSetReportHook([](const char* Text) { GTtyReports.push_back(Text); });
    Body();
    OSTestSetReportHook(Previous);
    return GTtyReports;
}

// The rest of a line too long never runs as a line of its own.
TEST_F(HostPeerTest, AFullConsoleBufferGivesOneLineOf255Characters)
{
    ASSERT_EQ(Connected, 1);
    const auto Reports = TtyReportsOf([&] {
        Peer->SendLine(std::string(300, 'k'));
        Peer->SendLine(std::string(10, 'k') + "\rnext\r");
        ASSERT_TRUE(HIO2TestWaitForMails(Peer->MailsSent()));
    });
    EXPECT_EQ(NextLine(), std::string(255, 'k'));
    EXPECT_EQ(NextLine(), "next");
    char Rest[FIO_TtySize];
    EXPECT_EQ(TTYGets(Rest), nullptr);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0], "Host console: 1 line(s) longer than 255 characters cut there\n");
}

// Lines typed faster than the main loop takes them, one a frame, wait and
// come in order: one packet a line, as the host sends them, or one for all.
TEST_F(HostPeerTest, LinesTypedAtOnceAllComeInTheirOrder)
{
    ASSERT_EQ(Connected, 1);
    const auto Typed = [](int i) { return "CRACKURL Level" + std::to_string(i) + "?Name=Player" + std::to_string(i) + "?Team=1"; };
    std::string All;
    for (int i = 0; i < 12; i++)
    {
        Peer->SendLine(Typed(i) + "\r");
        All += Typed(100 + i) + "\r";
    }
    Peer->SendLine(All);
    ASSERT_GT(All.size(), (size_t)FIO_TtySize);     // past what the console once held
    ASSERT_TRUE(HIO2TestWaitForMails(Peer->MailsSent()));
    for (const int First : { 0, 100 })
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(NextLine(), Typed(First + i));
    char Rest[FIO_TtySize];
    EXPECT_EQ(TTYGets(Rest), nullptr);
}

// The waiting lines are bounded: past them a line is refused, and told;
// once one is taken there is room again.
TEST_F(HostPeerTest, PastTheWaitingLinesALineIsRefusedAndTold)
{
    ASSERT_EQ(Connected, 1);
    std::string Flood;
    for (int i = 0; i < FIO_TtyLines + 3; i++)
        Flood += "line" + std::to_string(i) + "\r";
    const auto Reports = TtyReportsOf([&] {
        Peer->SendLine(Flood);
        ASSERT_TRUE(HIO2TestWaitForMails(Peer->MailsSent()));
    });
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0], "Host console: 3 line(s) refused: " + std::to_string(FIO_TtyLines) +
                              " lines already wait to run, one a frame\n");
    EXPECT_EQ(NextLine(), "line0");
    Peer->SendLine("after\r");
    for (int i = 1; i < FIO_TtyLines; i++)
        EXPECT_EQ(NextLine(), "line" + std::to_string(i));
    EXPECT_EQ(NextLine(), "after");
    char Rest[FIO_TtySize];
    EXPECT_EQ(TTYGets(Rest), nullptr);
}

TEST_F(HostPeerTest, PacketsOfImpossibleLengthsAreDropped)
{
    ASSERT_EQ(Connected, 1);
    auto Packet = [](unsigned Length, unsigned Protocol, size_t Bytes)
    {
        std::vector<uint8_t> P(Bytes, 'z');
        P[0] = (uint8_t)(Length >> 8); P[1] = (uint8_t)Length;
        P[2] = P[3] = 0;
        P[4] = (uint8_t)(Protocol >> 8); P[5] = (uint8_t)Protocol;
        P[6] = 2; P[7] = 1;
        return P;
    };
    Peer->SendPacket(Packet(4, 0x210, 8));          // shorter than its header
    Peer->SendPacket(Packet(65535, 0x210, 64));     // claims more than a packet can hold
    Peer->SendPacket(Packet(7681, 0x210, 64));
    Peer->SendPacket(Packet(10, 0x210, 10));        // console text shorter than its 12 bytes
    Peer->SendPacket(Packet(12, 0x120, 12));        // a reply without its result
    Peer->SendLine("still here\r");
    EXPECT_EQ(NextLine(), "still here");
}

namespace
{
std::vector<std::string> GHostReports;
}

// One reply the console never asked for must not answer the requests after
// it: numbered for another request, or -1, the number of no request at all.
TEST_F(HostPeerTest, AReplyToAnotherRequestIsDroppedAndReported)
{
    ASSERT_EQ(Connected, 1);
    for (const uint32_t Number : { 999u, 0xFFFFFFFFu })
    {
        GHostReports.clear();
        const OSReportHook Previous = OSTestSetReportHook([](const char* Text) { GHostReports.push_back(Text); });
        std::vector<uint8_t> Stray(24, 0);
        Stray[1] = 24;                                  // length
        Stray[4] = 0x01; Stray[5] = 0x20;               // file reply
        Stray[6] = 2; Stray[7] = 1;
        for (int i = 0; i < 4; i++)
            Stray[12 + i] = (uint8_t)(Number >> (24 - 8 * i));
        Stray[16] = Stray[17] = Stray[18] = Stray[19] = 0xFF;   // result -1
        Stray[23] = 0xE7; Stray[22] = 0x03;             // value 999
        Peer->SendPacket(Stray);
        Peer->SendLine("sync\r");
        EXPECT_EQ(NextLine(), "sync");                  // the stray packet has been taken

        const INT File = FIOFopen("log.txt", FIO_ModeCreate);
        EXPECT_NE(File, -1) << (int)Number;
        EXPECT_EQ(FIOFwrite(File, "entry", 5), 5) << (int)Number;
        EXPECT_EQ(FIOFclose(File), 1) << (int)Number;
        OSTestSetReportHook(Previous);
        EXPECT_EQ(HostFile("log.txt"), "entry");
        ASSERT_EQ(GHostReports.size(), 1u) << (int)Number;
        EXPECT_NE(GHostReports[0].find("stray reply to request " + std::to_string((int)Number)), std::string::npos)
            << GHostReports[0];
    }
}

TEST_F(HostPeerTest, FilesAreWrittenPositionedAndClosedInsideTheHostRoot)
{
    ASSERT_EQ(Connected, 1);
    const INT File = FIOFopen("notes.txt", FIO_ModeCreate);
    ASSERT_NE(File, -1);
    EXPECT_EQ(FIOFwrite(File, "hello world", 11), 11);
    EXPECT_EQ(FIOFseek(File, 6, 0), 6);
    EXPECT_EQ(FIOFwrite(File, "there", 5), 5);
    EXPECT_EQ(FIOFclose(File), 1);
    EXPECT_EQ(HostFile("notes.txt"), "hello there");

    // The largest write a request carries, and one byte more.
    std::vector<BYTE> Big(FIO_MaxWrite + 1, 7);
    const INT Second = FIOFopen("big.bin", FIO_ModeCreate);
    EXPECT_EQ(FIOFwrite(Second, Big.data(), FIO_MaxWrite), FIO_MaxWrite);
    EXPECT_EQ(FIOFwrite(Second, Big.data(), FIO_MaxWrite + 1), -1);
    EXPECT_EQ(FIOFclose(Second), 1);
    EXPECT_EQ(HostFile("big.bin").size(), (size_t)FIO_MaxWrite);

    EXPECT_EQ(FIOFclose(File), 0);                  // already closed
    EXPECT_EQ(FIOFwrite(12345, "x", 1), -1);        // no such handle
    EXPECT_EQ(FIOFopen("missing.txt", FIO_ModeRead), -1);
}

TEST_F(HostPeerTest, NamesThatLeaveTheHostRootAreRefused)
{
    ASSERT_EQ(Connected, 1);
    for (const char* Name : { "../outside.txt", "..\\outside.txt", "a/../../outside.txt", "/tmp/outside.txt", "" })
        EXPECT_EQ(FIOFopen(Name, FIO_ModeCreate), -1) << Name;
    ASSERT_EQ(mkdir((Root + "/Logs").c_str(), 0700), 0);
    const INT File = FIOFopen("Logs\\run.log", FIO_ModeCreate);
    EXPECT_NE(File, -1);
    FIOFclose(File);
    EXPECT_TRUE(HostFileExists("Logs/run.log"));
}

// The console names its files from the disc's System folder, as every
// engine path is: the host takes them from that folder inside its root.
class HostPeerInSystemTest : public HostPeerTest
{
protected:
    void SetUp() override
    {
        WorkingFolder = "System";
        HostPeerTest::SetUp();
    }
};

TEST_F(HostPeerInSystemTest, NamesResolveFromTheWorkingFolderAndNeverLeaveTheRoot)
{
    ASSERT_EQ(Connected, 1);
    struct FCase { const char* Name; const char* OnHost; };
    for (const FCase& C : { FCase{ "../UserLogs/Match.log.tmp", "UserLogs/Match.log.tmp" },
                            FCase{ "exit.log", "System/exit.log" },
                            FCase{ "..\\Saves\\P.qvx", "Saves/P.qvx" },
                            FCase{ "./a/../b.txt", "System/b.txt" },
                            FCase{ "../System/../UserLogs//c.log", "UserLogs/c.log" } })
    {
        const INT File = FIOFopen(C.Name, FIO_ModeCreate);
        ASSERT_NE(File, -1) << C.Name;
        EXPECT_EQ(FIOFwrite(File, C.Name, 3), 3);
        EXPECT_EQ(FIOFclose(File), 1);
        EXPECT_EQ(HostFile(C.OnHost), std::string(C.Name, 3)) << C.Name;
    }
    ASSERT_EQ(symlink("/tmp", (Root + "/System/out").c_str()), 0);
    for (const char* Name : { "../../outside.txt", "../..\\outside.txt", "..", "../", "/tmp/outside.txt", "",
                              "out/x.txt", "../System/out/x.txt" })
        EXPECT_EQ(FIOFopen(Name, FIO_ModeCreate), -1) << Name;
    EXPECT_FALSE(HostFileExists("../outside.txt"));
    // Reading makes no folder.
    EXPECT_EQ(FIOFopen("../Nowhere/x.txt", FIO_ModeRead), -1);
    EXPECT_FALSE(HostFileExists("Nowhere"));
}

class SilentHostTest : public HostPeerTest
{
protected:
    void SetUp() override
    {
        AnswerConnect = false;
        OSTestSetVirtualClock(1, OSMillisecondsToTicks(5));
        HostPeerTest::SetUp();
    }
    void TearDown() override
    {
        HostPeerTest::TearDown();
        OSTestSetVirtualClock(0, 0);
    }
};

TEST_F(SilentHostTest, AHostThatNeverAnswersLeavesTheChannelOffAfterOneSecond)
{
    EXPECT_EQ(Connected, 0);
    EXPECT_EQ(FIOQuery(), 0);
    EXPECT_FALSE(Peer->Connected);
}

TEST(HostChannelDeathTest, TheKillRequestReachesTheHostAndTheProgramWaits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HIO2HostPeer* const Peer = new HIO2HostPeer("/nonexistent");
            Peer->OnKill = [] { std::_Exit(7); };
            HIO2TestAttachPeer(*Peer);
            if (FIOInit())
                FIOKillTarget();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(7), "target commiting suicide !");
}

// With no host on the link (no peer named, none attached) nothing can
// answer: the start-up does not wait, on either clock.
TEST(HostChannelNoHost, WithoutAHostTheChannelStaysOffAtOnce)
{
    for (const int bVirtual : { 0, 1 })
    {
        OSTestSetVirtualClock(bVirtual, bVirtual ? 1 : 0);
        const auto Start = std::chrono::steady_clock::now();
        const OSTime ClockStart = OSGetTime();
        EXPECT_EQ(FIOInit(), 0);
        EXPECT_EQ(FIOQuery(), 0);
        EXPECT_LT(OSGetTime() - ClockStart, OSMillisecondsToTicks(100)) << bVirtual;
        EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(500)) << bVirtual;
        FIOShutdown();
        OSTestSetVirtualClock(0, 0);
    }
}
