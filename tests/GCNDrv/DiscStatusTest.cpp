#include <gtest/gtest.h>
#include <vector>

#include "trcDisc.h"

// Sequences of drive statuses and the codes they give, from the start state.
TEST(DiscStatus, BusyKeepsTheLastMessage)
{
    struct FCase { std::vector<INT> Statuses; std::vector<INT> Codes; };
    const FCase Cases[] = {
        { { 11, 1, 2, 0, 1 }, { 8, 8, 8, 0, 7 } },      // a read error stays up while busy
        { { 0, 1 }, { 0, 7 } },                         // busy after a clean read: no message
        { { 5, 1, 3, 1, 0 }, { 11, 11, 4, 4, 0 } },     // cover open, then closed and busy
        { { 4, 6, -1 }, { 10, 9, 12 } },
        { { 8, 9, 12, 7, 10 }, { 6, 5, 13, 7, 10 } },
        { { 15, 1, 255, -2 }, { 8, 8, 8, 8 } },         // unknown statuses give a known message
    };
    for (const FCase& C : Cases)
    {
        trcResetLastErr();
        for (size_t i = 0; i < C.Statuses.size(); i++)
            EXPECT_EQ(DVDStatusToPrio(C.Statuses[i]), C.Codes[i]) << "status " << C.Statuses[i] << " at " << i;
    }
}

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "dvd/dvd.h"
#include "dvd/dvd_test.h"
#include "os/os_test.h"
#include "ScreenFixture.h"

namespace
{
    size_t Count(const std::vector<std::string>& Trace, const char* Call)
    {
        size_t N = 0;
        for (const std::string& C : Trace)
            N += C == Call;
        return N;
    }
}

// A cover opened, then closed with the drive busy: the screen stays until
// the drive reports a clean state, and its time is counted.
TEST_F(ScreenTest, MessageScreenLastsUntilTheDriveIsClean)
{
    OSTestSetTracing(1);
    const SQWORD SpentBefore = timeSpentInTRCMsgs;
    DVDTestSetDriveStatus(5);
    std::atomic<INT> Result{-1};
    std::thread Game([&Result] { Result = DVDCheckLoading(nullptr); });
    // Steps on the screen's own progress, not on sleeps, so a loaded
    // machine cannot skip a state: each status is seen drawn once more.
    std::vector<std::string> Trace;
    const auto WaitForMessages = [&Trace](size_t Messages)
    {
        for (int Tries = 0; Count(Trace, "trcErrorMessage") < Messages && Tries < 20000; Tries++)
        {
            for (std::string& Call : OSTestTakeTrace())
                Trace.push_back(std::move(Call));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    WaitForMessages(1);
    DVDTestSetDriveStatus(1);
    WaitForMessages(Count(Trace, "trcErrorMessage") + 2);
    EXPECT_EQ(Result.load(), -1);           // still on screen: busy keeps the message
    DVDTestSetDriveStatus(0);
    Game.join();
    DVDTestClearDriveStatus();
    EXPECT_EQ(Result.load(), 0);
    for (std::string& Call : OSTestTakeTrace())
        Trace.push_back(std::move(Call));
    OSTestSetTracing(0);
    EXPECT_EQ(Count(Trace, "trcErrorBeforeMessage"), 1u);
    EXPECT_GE(Count(Trace, "trcErrorMessage"), 2u);
    EXPECT_EQ(Count(Trace, "trcErrorAfterMessage"), 1u);
    EXPECT_GT(timeSpentInTRCMsgs, SpentBefore);

    // A clean drive shows nothing.
    trcResetLastErr();
    OSTestSetTracing(1);
    EXPECT_EQ(DVDCheckLoading(nullptr), 0);
    EXPECT_TRUE(OSTestTakeTrace().empty());
    OSTestSetTracing(0);
}

// The read answers what the drive transferred.
TEST(DiscErrorHandler, ReadAnswersTheTransferredCount)
{
    namespace fs = std::filesystem;
    const fs::path Root = fs::temp_directory_path() / ("ashgrove-trc-" + std::to_string(::getpid()));
    fs::create_directories(Root);
    {
        std::ofstream Out(Root / "f.bin", std::ios::binary);
        for (int i = 0; i < 100; i++)
            Out.put((char)i);
    }
    DVDTestSetRoot(Root.c_str());
    DVDInit();
    DVDFileInfo File;
    ASSERT_TRUE(DVDOpen("/f.bin", &File));
    alignas(32) BYTE Buffer[128];
    EXPECT_EQ(trcDVDRead(&File, Buffer, 64, 32), 64);
    EXPECT_EQ(Buffer[0], 32);
    DVDTestFailReads(1);
    EXPECT_EQ(trcDVDRead(&File, Buffer, 32, 0), 0);
    DVDClose(&File);
    DVDTestSetRoot(nullptr);
    fs::remove_all(Root);
}
