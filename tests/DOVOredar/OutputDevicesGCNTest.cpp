/*
 * Checks the exact text that the feedback context prints for each kind of event and what it passes
 * on to the log, then two further output devices, one that drops its input and one that ends in a
 * fatal error. Most feedback tests go through the fixture's Printed, which wraps a single
 * Serialize call in a stdout capture and compares whole strings, newline included. Several tests
 * write process-wide globals such as GLog, GCmdLine and GErrorHist, and reset them by hand at the
 * end because later tests in the same process would see them.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include "DOVOredar.h"
#include "ErrorTrap.h"

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Brings the name table up for event names, and makes the system object
// "exist" so warning events pass the start-up gate; both undone afterwards.
class FeedbackContextAnsiTest : public ::testing::Test
{
protected:
    // What one Serialize call prints.
    std::string Printed(const char* Text, EName Event)
    {
        // The test framework allows one stdout capture at a time, so Printed must not be called
        // while a test holds a capture of its own.
        CaptureStdout();
        Warn.Serialize(Text, Event);
        return GetCapturedStdout();
    }

    // Members are destroyed in reverse order, so Warn goes first, while the names, the system
    // object and the log capture still stand.
    FNameTableScope Names;
    FFakeSystemScope System;
    FLogCapture Log;
    FFeedbackContextAnsi Warn;
};

class FFixedContext : public FContextSupplier
{
public:
    // Only the pointer is kept, so the text must outlive the supplier; the tests pass literals.
    explicit FFixedContext(const char* InText) : Text(InText) {}
    FString GetContext() override { return FString(Text); }
    const char* Text;
};

TEST_F(FeedbackContextAnsiTest, HeadingsAreCentredInDashes)
{
    // Headings are filled to 70 columns: 10 letters leave 60 dashes, 30 a side; 69 leave one,
    // which goes to the right; 80 leave none and the text is not cut.
    const std::string Ten(10, 'h');
    EXPECT_EQ(Printed(Ten.c_str(), NAME_Heading), std::string(30, '-') + Ten + std::string(30, '-') + "\n");
    const std::string Long69(69, 'h');
    EXPECT_EQ(Printed(Long69.c_str(), NAME_Heading), Long69 + "-\n");
    const std::string Long80(80, 'h');
    EXPECT_EQ(Printed(Long80.c_str(), NAME_Heading), Long80 + "\n");
    EXPECT_EQ(Printed("Part", NAME_SubHeading), "Part...\n");
}

TEST_F(FeedbackContextAnsiTest, WarningsCarryTheContextAndAreCounted)
{
    EXPECT_EQ(Printed("plain", NAME_Warning), "plain\n");
    // A supplier with an empty text still brings the separator and the event's name; only having
    // no supplier prints the bare text.
    FFixedContext Empty("");
    Warn.SetContext(&Empty);
    EXPECT_EQ(Printed("bad value", NAME_Warning), " : Warning, bad value\n");
    FFixedContext Where("Level.Actor3");
    Warn.SetContext(&Where);
    EXPECT_EQ(Printed("oops", NAME_Error), "Level.Actor3 : Error, oops\n");
    EXPECT_EQ(Printed("s", NAME_ScriptWarning), "Level.Actor3 : ScriptWarning, s\n");
    EXPECT_EQ(Printed("note", NAME_Log), "note\n");

    EXPECT_EQ(Warn.WarningCount, 3);
    // The qualified names read the base class's counters; its WarningCount is separate from the
    // one read above and stays at 0.
    EXPECT_EQ(Warn.FFeedbackContext::ErrorCount, 1);
    EXPECT_EQ(Warn.FFeedbackContext::WarningCount, 0);
}

TEST_F(FeedbackContextAnsiTest, LinesGoOnToTheLogButTitleAndProgressDoNot)
{
    FLineOutputDevice Aux;
    Warn.AuxOut = &Aux;
    EXPECT_EQ(Printed("title", NAME_Title), "");
    // Progress prints without a newline, and its percent sign comes out as it stands.
    EXPECT_EQ(Printed("50%", NAME_Progress), "50%");
    EXPECT_EQ(Printed("line", NAME_Warning), "line\n");
    ASSERT_EQ(Log.Num(), 1u);
    EXPECT_EQ(Log.Lines[0].Text, "line");
    EXPECT_EQ(Log.Lines[0].Event, NAME_Warning);
    ASSERT_EQ(Aux.Num(), 1u);
    EXPECT_EQ(Aux.Lines[0].Text, "line");
}

TEST_F(FeedbackContextAnsiTest, DoesNotFeedItselfWhenItIsTheLog)
{
    // If Serialize passed its line on to GLog unchecked, it would call itself here without end.
    FOutputDevice* const Saved = GLog;
    GLog = &Warn;
    EXPECT_EQ(Printed("once", NAME_Log), "once\n");
    GLog = Saved;
}

TEST_F(FeedbackContextAnsiTest, LongTextsAreCutToTheWorkBuffer)
{
    const std::string Long(3000, 'x');
    EXPECT_EQ(Printed(Long.c_str(), NAME_Log), std::string(1023, 'x') + "\n");
    // With 1023 characters already kept, there is no room for the subheading's three dots.
    EXPECT_EQ(Printed(Long.c_str(), NAME_SubHeading), std::string(1023, 'x') + "\n");
}

TEST_F(FeedbackContextAnsiTest, SlowTasksNest)
{
    Warn.BeginSlowTask("a", 1);
    Warn.BeginSlowTask("b", 0);
    Warn.EndSlowTask();
    // A plain flag cleared by the first EndSlowTask would already read 0 here.
    EXPECT_EQ(GIsSlowTask, 1u);
    Warn.EndSlowTask();
    EXPECT_EQ(GIsSlowTask, 0u);
    EXPECT_EQ(Warn.StatusUpdatef(1, 2, "%s", "loading"), 1u);
}

TEST_F(FeedbackContextAnsiTest, YesNoWithoutAskingUnderAutoOrWithoutClient)
{
    const UBOOL SavedClient = GIsClient;
    char SavedCmdLine[sizeof(GCmdLine)];
    memcpy(SavedCmdLine, GCmdLine, sizeof(GCmdLine));

    // Each half leaves one reason not to ask: first no client with an empty command line, then a
    // client with -auto.
    GIsClient = 0;
    strcpy(GCmdLine, "");
    EXPECT_EQ(Warn.YesNof("Continue %d?", 1), 1);
    GIsClient = 1;
    strcpy(GCmdLine, "map -auto");
    CaptureStdout();
    EXPECT_EQ(Warn.YesNof("Continue?"), 1);
    EXPECT_EQ(GetCapturedStdout(), "");

    GIsClient = SavedClient;
    memcpy(GCmdLine, SavedCmdLine, sizeof(GCmdLine));
}

TEST(OutputDeviceGCN, DropsEverything)
{
    FOutputDeviceGCN Log;
    CaptureStdout();
    Log.Logf("nothing %d", 1);
    Log.Serialize("nothing", NAME_Error);
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(OutputDeviceAnsiError, FatalErrorNeverReturnsAndIsKeptInTheHistory)
{
    FOutputDeviceAnsiError Error;
    strcpy(GErrorHist, "History: ");
    try
    {
        Error.Logf("Broken %s", "thing");
        FAIL() << "a fatal error returned";
    }
    catch (const FFatalErrorException& Fatal)
    {
        EXPECT_STREQ(Fatal.Message, "Broken thing");
    }
    EXPECT_STREQ(GErrorHist, "History: Broken thing");
    GErrorHist[0] = 0;
}

TEST(OutputDeviceAnsiError, HandleErrorFlagsAndPrintsTheHistory)
{
    FOutputDeviceAnsiError Error;
    FLineOutputDevice Hook;
    GLogHook = &Hook;
    // The flags start opposite to what HandleError must leave, so the checks below prove that it
    // changed them.
    GIsGuarded = 1;
    GIsRunning = 1;
    GIsCriticalError = 0;
    memset(GErrorHist, 'e', sizeof(GErrorHist));     // unterminated: cut at 4095
    CaptureStdout();
    Error.HandleError();
    const std::string Out = GetCapturedStdout();
    EXPECT_EQ(Out, std::string(4095, 'e') + "\n\nExiting due to error\n");
    EXPECT_EQ(GIsGuarded, 0u);
    EXPECT_EQ(GIsRunning, 0u);
    EXPECT_EQ(GIsCriticalError, 1u);
    EXPECT_EQ(GLogHook, nullptr);
    GIsCriticalError = 0;
    GErrorHist[0] = 0;
}
