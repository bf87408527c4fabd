#include <gtest/gtest.h>

#include "trcDisc.h"
#include "dvd/dvd_test.h"
#include "os/os_exit.h"
#include "ScreenFixture.h"

namespace
{
    class ResetPowerTest : public ScreenTest
    {
    protected:
        // The exit the poll takes, or 0 when it returns.
        static int PollExit()
        {
            return ExitOf([] { trcResetPoll(); });
        }
    };
}

TEST_F(ResetPowerTest, ResetActsOnRelease)
{
    OSTestSetResetButton(1);
    EXPECT_EQ(PollExit(), 0);
    EXPECT_EQ(PollExit(), 0);                       // held: nothing yet
    OSTestSetResetButton(0);
    EXPECT_EQ(PollExit(), platform::EXIT_Restart);
}

TEST_F(ResetPowerTest, PowerWinsAndTheSwitchStopsThePoll)
{
    trcEnableCheckingReset(0);
    trcPowerButtonCallback();
    EXPECT_EQ(PollExit(), 0);
    trcEnableCheckingReset(1);
    EXPECT_EQ(PollExit(), platform::EXIT_Shutdown);
    EXPECT_THROW(trcRevolutionReset(2), platform::Exit);
}

TEST_F(ResetPowerTest, PowerEndsAWaitOnAMessageScreen)
{
    DVDTestSetDriveStatus(5);                       // cover open: the handler waits
    trcPowerButtonCallback();
    try
    {
        DVDCheckLoading(nullptr);
        ADD_FAILURE() << "the handler returned";
    }
    catch (const platform::Exit& E)
    {
        EXPECT_EQ(E.Kind, platform::EXIT_Shutdown);
    }
    // The handler gave its state back: a clean drive passes straight through.
    DVDTestSetDriveStatus(0);
    trcResetButtons();
    EXPECT_EQ(DVDCheckLoading(nullptr), 0);
}

// A restart stops the sound, the dimming and the motors, lets the GPU finish,
// blacks the picture, and restarts only with this game's disc in.
TEST_F(ResetPowerTest, RestartChecksTheDiscAfterBlackingOut)
{
    struct FCase { std::vector<int32_t> Statuses; std::vector<int32_t> Identity; int Refusals; UBOOL bSecond; int Exit; };
    const FCase Cases[] = {
        { { 0 }, {}, 0, 0, platform::EXIT_Restart },
        { { 6 }, {}, 0, 0, platform::EXIT_Reboot },         // the drive holds a wrong disc
        { { 11 }, {}, 0, 0, platform::EXIT_Reboot },
        { { 0 }, { 0 }, 0, 0, platform::EXIT_Reboot },      // another game's disc
        { { 6 }, {}, 1, 0, platform::EXIT_Restart },        // a refused check restarts anyway
        { { 6 }, {}, 0, 1, platform::EXIT_Restart },        // the second build does not ask the drive
        { { 0 }, { 0 }, 0, 1, platform::EXIT_Reboot },
    };
    for (const FCase& C : Cases)
    {
        DVDTestScriptDriveStatuses(C.Statuses);
        DVDTestScriptDiscIdentity(C.Identity);
        DVDTestRefuseDiskCheck(C.Refusals);
        OSTestSetTracing(1);
        const int Exit = ExitOf([&] { trcRevolutionResetAs(0, C.bSecond); });
        const std::vector<std::string> Trace = OSTestTakeTrace();
        EXPECT_EQ(Exit, C.Exit) << "status " << C.Statuses[0] << " second build " << C.bSecond;
        EXPECT_TRUE(InOrder(Trace, { "VIEnableDimming", "WPADControlMotor stop", "WPADControlMotor stop",
                                     "WPADControlMotor stop", "WPADControlMotor stop", "GXDrawDone", "GXFlush",
                                     "VISetBlack TRUE", "VIFlush", "VIFlush", "VIWaitForRetrace", "DVDCheckDiskAsync" }));
        EXPECT_EQ(InOrder(Trace, { "WPADShutdown", "GXDrawDone" }), C.bSecond != 0);
    }
    EXPECT_EQ(Sound.Stops, 7);
}

TEST_F(ResetPowerTest, PowerAndMenuLeaveBeforeTheDiscCheck)
{
    OSTestSetTracing(1);
    EXPECT_EQ(ExitOf([] { trcRevolutionResetAs(2, 1); }), platform::EXIT_ReturnToMenu);
    trcPowerButtonCallback();
    EXPECT_EQ(ExitOf([] { trcRevolutionResetAs(2, 0); }), platform::EXIT_Shutdown);
    const std::vector<std::string> Trace = OSTestTakeTrace();
    EXPECT_FALSE(InOrder(Trace, { "DVDCheckDiskAsync" }));
    EXPECT_FALSE(InOrder(Trace, { "WPADShutdown" }));        // not for the menu
}
