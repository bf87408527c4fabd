#include <gtest/gtest.h>

#include "trcDisc.h"
#include "dvd/dvd_test.h"
#include "os/os_exit.h"

namespace
{
    // Exits are thrown for the test; the buttons start released.
    class ResetPowerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            OSTestThrowExits(1);
            OSTestSetResetButton(0);
            trcResetButtons();
            trcResetLastErr();
        }
        void TearDown() override
        {
            OSTestSetResetButton(0);
            trcResetButtons();
            OSTestThrowExits(0);
            DVDTestClearDriveStatus();
        }

        // The exit the poll takes, or 0 when it returns.
        static int PollExit()
        {
            try
            {
                trcResetPoll();
            }
            catch (const platform::Exit& E)
            {
                return E.Kind;
            }
            return 0;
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
