/*
 * Checks how log calls are filtered, formatted and delivered by the output devices, and how fatal
 * and thrown messages reach their catcher. A logged line first passes a gate that depends on GSys
 * and then a test of its event name's suppressed flag, before the capturing device stores it. Name
 * flags and the global device pointers outlive a single test, so the fixture clears the flags and
 * scoped objects restore the devices.
 */
#include <gtest/gtest.h>
#include <string>

#include "Core.h"
#include "ErrorTrap.h"

class OutputDeviceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The flags belong to shared names, so a suppressed one would silence later tests. Names
        // is a member and still exists while TearDown runs.
        FName(NAME_Log).ClearFlags(SuppressedFlag);
        FName(NAME_Warning).ClearFlags(SuppressedFlag);
    }

    static const DWORD SuppressedFlag = 0x00001000;
    FNameTableScope Names;
    FLineOutputDevice Out;
};

TEST_F(OutputDeviceTest, StartUpGatePassesOnlyLogAndInitUntilTheSystemExists)
{
    // With no system set, the warning and even the critical line are dropped; Init, Log and the
    // plain form, which counts as Log, make the three lines.
    GSys = nullptr;
    Out.Logf(NAME_Warning, "w%d", 1);
    Out.Log(NAME_Critical, "c");
    Out.Logf(NAME_Init, "i");
    Out.Log(NAME_Log, "l");
    Out.Logf("plain");
    ASSERT_EQ(Out.Num(), 3u);
    EXPECT_EQ(Out.Lines[0].Text, "i");
    EXPECT_EQ(Out.Lines[0].Event, NAME_Init);
    EXPECT_EQ(Out.Lines[2].Event, NAME_Log);

    FFakeSystemScope System;
    Out.Clear();
    Out.Logf(NAME_Warning, "w%d", 1);
    ASSERT_EQ(Out.Num(), 1u);
    EXPECT_EQ(Out.Lines[0].Text, "w1");
    EXPECT_EQ(Out.Lines[0].Event, NAME_Warning);
}

TEST_F(OutputDeviceTest, SuppressedNamesSilenceEveryForm)
{
    // The system must exist here, or the gate alone would drop the warning and the critical line.
    FFakeSystemScope System;
    FName(NAME_Log).SetFlags(SuppressedFlag);
    Out.Logf("x");
    Out.Log("x");
    Out.Log(FString("x"));
    Out.Log(NAME_Log, "x");
    EXPECT_EQ(Out.Num(), 0u);

    FName(NAME_Warning).SetFlags(SuppressedFlag);
    Out.Logf(NAME_Warning, "w");
    EXPECT_EQ(Out.Num(), 0u);
    Out.Logf(NAME_Critical, "c");
    EXPECT_EQ(Out.Num(), 1u);
}

TEST_F(OutputDeviceTest, EventsBeyondTheNameTableSkipTheSuppressedTest)
{
    // An index past the table has no name entry, so there are no flags to read and the line must
    // pass.
    const EName Beyond = (EName)(FName::GetMaxNames() + 5);
    Out.Log(Beyond, "dropped by the gate");
    EXPECT_EQ(Out.Num(), 0u);
    FFakeSystemScope System;
    Out.Log(Beyond, "delivered");
    ASSERT_EQ(Out.Num(), 1u);
    EXPECT_EQ(Out.Lines[0].Event, Beyond);
}

TEST_F(OutputDeviceTest, EmptyStringLogsTheEmptyText)
{
    Out.Log(FString());
    ASSERT_EQ(Out.Num(), 1u);
    EXPECT_EQ(Out.Lines[0].Text, "");
}

TEST(OutputDevice, LogfCutsOverlongLines)
{
    FLineOutputDevice Out;
    const std::string Long(6000, 'x');
    Out.Logf("%s", Long.c_str());
    ASSERT_EQ(Out.Num(), 1u);
    // 4095 characters and the terminator together take 4096.
    EXPECT_EQ(Out.Lines[0].Text.size(), 4095u);
}

TEST(OutputDevice, StringDeviceAppendsWithoutSeparators)
{
    FStringOutputDevice Out;
    Out.Serialize("ab", NAME_Log);
    Out.Serialize("", NAME_Log);
    Out.Serialize("c", NAME_Log);
    EXPECT_STREQ(*Out, "abc");
    EXPECT_EQ(Out.Len(), 3);
}

TEST(OutputDevice, FailAssertFormatsTheExactLine)
{
    // The trap turns a fatal error into a C++ exception. It is caught by hand here to compare the
    // whole text, where EXPECT_FATAL is given just a part.
    FErrorTrap Trap;
    try
    {
        appFailAssert("A", "B", 7);
        FAIL() << "no fatal error";
    }
    catch (const FTestFatalError& Error)
    {
        EXPECT_STREQ(Error.what(), "Assertion failed: A [File:B] [Line: 7]");
    }
    // The expected text stops before the line number, so the test may move within the file. The
    // file name appears without its folder.
    EXPECT_FATAL("Assertion failed: 1 == 2 [File:OutputDeviceTest.cpp] [Line: ", check(1 == 2));
}

TEST(OutputDevice, ErrorTrapRestoresThePreviousDevice)
{
    FOutputDeviceError* const Before = GError;
    {
        FErrorTrap Trap;
        EXPECT_NE(GError, Before);
    }
    EXPECT_EQ(GError, Before);
}

TEST(OutputDevice, StandByDevicesDiscard)
{
    GNull->Logf("nothing %d", 1);
    FErrorOutError StandbyError;
    StandbyError.Logf("fatal before start-up is silent");
    StandbyError.HandleError();
    FWarnOutError StandbyWarn;
    StandbyWarn.Logf("warning before start-up is silent");
    EXPECT_EQ(StandbyWarn.YesNof("Proceed?"), 0);      // nothing proceeds on a question nobody saw
    // The globals start at their stand-bys: none is ever null.
    EXPECT_NE(GLog, nullptr);
    EXPECT_NE(GError, nullptr);
    EXPECT_NE(GWarn, nullptr);
}

// Copies the message into a string inside the handler, because the thrown value is a bare pointer.
// The final text shows that nothing was thrown.
static std::string CatchThrow(FOutputDevice& Device, const char* Text)
{
    try
    {
        Device.Logf("%s", Text);
    }
    catch (const TCHAR* Message)
    {
        return Message;
    }
    return "(nothing thrown)";
}

TEST(OutputDevice, ThrowDeviceMessageOutlivesTheLogfBuffer)
{
    EXPECT_EQ(CatchThrow(*GThrow, "save failed"), "save failed");
    const std::string Long(5000, 'y');
    EXPECT_EQ(CatchThrow(*GThrow, Long.c_str()).size(), 4095u);
}

TEST(OutputDevice, ThrowfFormatsIntoItsBufferBounded)
{
    std::string First;
    try
    {
        appThrowf("Bad %s %i", "package", 7);
    }
    catch (TCHAR* Message)
    {
        // Copied before the nested throw, which writes its own text over the buffer that Message
        // points to.
        First = Message;
        // Rethrowing the caught text reuses the same buffer safely.
        try
        {
            appThrowf("again: %s", Message);
        }
        catch (const TCHAR* Again)
        {
            EXPECT_STREQ(Again, "again: Bad package 7");
        }
    }
    EXPECT_EQ(First, "Bad package 7");

    const std::string Long(5000, 'z');
    try
    {
        appThrowf("%s", Long.c_str());
    }
    catch (const TCHAR* Message)
    {
        EXPECT_EQ(strlen(Message), 4095u);
    }
}

TEST(OutputDevice, CaptureDevicesRedirectAndRestore)
{
    FOutputDevice* const Before = GLog;
    {
        FLogCapture Log;
        // Logs through the global pointer rather than through Log, which proves that the
        // redirection works.
        GLog->Logf("hello %d", 5);
        EXPECT_TRUE(Log.Contains("hello 5"));
        FWarnCapture Warn;
        GWarn->Logf("careful");
        EXPECT_EQ(Warn.Joined(), "careful\n");
    }
    EXPECT_EQ(GLog, Before);
}
