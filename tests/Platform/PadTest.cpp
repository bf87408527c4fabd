// The remote stand-in: channels probed by type, busy and none; samples at
// 200 Hz, read newest first and at most ten; the motor and speaker states.
#include <gtest/gtest.h>
#include "kpad/kpad_test.h"
#include "os/os.h"
#include "os/os_test.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "wpad/wpad_test.h"

TEST(PadStandIn, ProbesAnswerTheTypeBusyOrNone)
{
    WPADTestReset();
    const uint8_t Address[6] = { 9, 8, 7, 6, 5, 4 };
    uint32_t Type = 0;
    EXPECT_EQ(WPADProbe(0, &Type), WPAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(Type, (uint32_t)WPAD_DEV_NONE);
    WPADTestConnect(0, WPAD_DEV_FREESTYLE, Address);
    EXPECT_EQ(WPADProbe(0, &Type), WPAD_ERR_NONE);
    EXPECT_EQ(Type, (uint32_t)WPAD_DEV_FREESTYLE);
    uint8_t Read[6] = {};
    WPADGetAddress(0, Read);
    EXPECT_EQ(Read[0], 9);
    WPADTestSetBusy(0, true);
    EXPECT_EQ(WPADProbe(0, &Type), WPAD_ERR_BUSY);
    EXPECT_EQ(WPADProbe(7, &Type), WPAD_ERR_NO_CONTROLLER);
}

TEST(PadStandIn, AHeldStateGives200SamplesASecondBothProcessedAndRaw)
{
    WPADTestReset();
    KPADTestReset();
    KPADStatus Sample = {};
    Sample.hold = 0x0800;
    WPADFSStatus Raw = {};
    Raw.accX = 3;
    EXPECT_EQ(KPADTestHold(1, Sample, Raw, 0.025f), 5);
    EXPECT_EQ(WPADGetLatestIndexInBuf(1), 5);
    EXPECT_EQ(WPADStandInRing(1)[5].accX, 3);
    KPADStatus Out[10];
    EXPECT_EQ(KPADRead(1, Out, 10), 5);
    EXPECT_EQ(Out[0].hold, 0x0800u);
    EXPECT_EQ(KPADTestHold(1, Sample, Raw, 0.1f), 20);
    EXPECT_EQ(KPADRead(1, Out, 10), 10);
    EXPECT_EQ(KPADRead(1, Out, 10), 0);
}

TEST(PadStandIn, MotorAndSpeakerFollowTheirCommands)
{
    WPADTestReset();
    WPADControlMotor(2, WPAD_MOTOR_RUMBLE);
    EXPECT_TRUE(WPADTestGetChannel(2).Motor);
    WPADControlMotor(2, WPAD_MOTOR_STOP);
    EXPECT_FALSE(WPADTestGetChannel(2).Motor);
    WPADControlSpeaker(2, WPAD_SPEAKER_ON, nullptr);
    WPADControlSpeaker(2, WPAD_SPEAKER_PLAY, nullptr);
    EXPECT_TRUE(WPADIsSpeakerEnabled(2));
    EXPECT_EQ(WPADTestGetChannel(2).SpeakerCommandCount, 2);
    WPADControlSpeaker(2, WPAD_SPEAKER_OFF, nullptr);
    EXPECT_FALSE(WPADIsSpeakerEnabled(2));
}

// The run's script presses and releases buttons at their times: one sample
// a read, each press and release seen once, queued samples first; bad lines
// are reported and skipped.
namespace
{
// A scripted run of the remote stand-in: its reports collected, the virtual
// clock started on a whole second (Base; script times count from the
// program's start), and everything put back when it ends.
struct FScriptedPadRun
{
    inline static std::vector<std::string>* Sink = nullptr;
    std::vector<std::string> Reports;
    OSReportHook             Previous;
    long                     Base;

    FScriptedPadRun()
    {
        Sink = &Reports;
        Previous = OSTestSetReportHook([](const char* Text) { Sink->push_back(Text); });
        OSTestSetVirtualClock(1, 0);
        KPADTestReset();
        Base = (long)(OSGetTime() / OS_TIMER_CLOCK) + 1;
        OSTestAdvanceClock(Base * (int64_t)OS_TIMER_CLOCK - OSGetTime());
    }
    ~FScriptedPadRun()
    {
        OSTestSetScript(nullptr);
        OSTestSetVirtualClock(0, 0);
        OSTestSetReportHook(Previous);
        KPADTestReset();
    }
    std::string AllReports() const
    {
        std::string All;
        for (const std::string& Report : Reports)
            All += Report;
        return All;
    }
};
} // namespace

TEST(PadStandIn, ScriptedPressesReachReadsAtTheirTimes)
{
    FScriptedPadRun Run;
    const long Base = Run.Base;
    const OSTime Start = OSGetTime();
    char Script[512];
    std::snprintf(Script, sizeof Script,
                  "at %lds pad 0 press A+B; at r%ld pad 0 release B;at %lds pad 0 release A\n"
                  "pad 2 point 0.5 -0.25; at 1s pad 0 press Q; at 3x pad 0 press A; at 1s hbm 3 choose 1",
                  Base + 1, (Base * 2 + 3) * 30, Base + 2);
    OSTestSetScript(Script);
    auto ReadAt = [&](double Seconds, int32_t Channel) {
        const OSTime Now = OSGetTime() - Start;
        OSTestAdvanceClock((int64_t)(Seconds * OS_TIMER_CLOCK) - Now);
        KPADStatus Sample[4] = {};
        const int32_t Count = KPADRead(Channel, Sample, 4);
        return std::make_pair(Count, Sample[0]);
    };
    struct { double At; uint32_t Hold, Trig, Release; } const Rows[] = {
        { 0.5, 0, 0, 0 },
        { 1.0, 0x0C00, 0x0C00, 0 },
        { 1.2, 0x0C00, 0, 0 },
        { 1.5, 0x0800, 0, 0x0400 },
        { 2.5, 0, 0, 0x0800 },
        { 3.0, 0, 0, 0 },
    };
    for (const auto& Row : Rows)
    {
        const auto [Count, Sample] = ReadAt(Row.At, 0);
        EXPECT_EQ(Count, 1) << Row.At;
        EXPECT_EQ(Sample.hold, Row.Hold) << Row.At;
        EXPECT_EQ(Sample.trig, Row.Trig) << Row.At;
        EXPECT_EQ(Sample.release, Row.Release) << Row.At;
    }
    const auto [Count2, Pointer] = ReadAt(3.1, 2);
    EXPECT_EQ(Count2, 1);
    EXPECT_FLOAT_EQ(Pointer.pos.x, 0.5f);
    EXPECT_FLOAT_EQ(Pointer.pos.y, -0.25f);
    EXPECT_EQ(Pointer.dpd_valid_fg, 1);
    EXPECT_EQ(ReadAt(3.2, 1).first, 0);   // no lines: nothing to read

    KPADStatus Queued = {};
    Queued.hold = 0x0010;
    KPADTestQueue(0, Queued);
    EXPECT_EQ(ReadAt(3.3, 0).second.hold, 0x0010u);

    const std::string All = Run.AllReports();
    EXPECT_EQ(Run.Reports.size(), 2u) << All;
    EXPECT_NE(All.find("line 5: names no button"), std::string::npos) << All;
    EXPECT_NE(All.find("line 6: cannot read the time \"3x\""), std::string::npos) << All;

    OSTestSetScript(nullptr);
    EXPECT_EQ(ReadAt(3.4, 0).first, 0);
}

// Stick lines move the nunchuk's stick from their times on, the pointer and
// the buttons staying as they were; a line that cannot be one is named with
// its fault and dropped, the good lines still read.
TEST(PadStandIn, ScriptedStickLinesMoveTheNunchuksStick)
{
    FScriptedPadRun Run;
    char Script[512];
    std::snprintf(Script, sizeof Script,
                  "pad 1 stick 0.5 -1; pad 1 press Z; at %lds pad 1 stick 0 0.75; pad 1 stick 1.5 0; "
                  "pad stick 0 0; pad 9 press A; pad 1 press; pad 1 press X; pad 1 stick x 0; pad 1 stick 0; "
                  "pad 1 wave",
                  Run.Base + 1);
    OSTestSetScript(Script);
    const auto ReadAt = [](double Seconds) {
        OSTestAdvanceClock((int64_t)(Seconds * OS_TIMER_CLOCK));
        KPADStatus Sample = {};
        EXPECT_EQ(KPADRead(1, &Sample, 1), 1);
        return Sample;
    };
    // The stick and the press are due together: the stick moves first, the press a read later.
    const KPADStatus First = ReadAt(0.1);
    EXPECT_FLOAT_EQ(First.ex_status.fs.stick.x, 0.5f);
    EXPECT_FLOAT_EQ(First.ex_status.fs.stick.y, -1.f);
    EXPECT_EQ(ReadAt(0.01).hold, 0x2000u);
    const KPADStatus Later = ReadAt(1.f);
    EXPECT_FLOAT_EQ(Later.ex_status.fs.stick.x, 0.f);
    EXPECT_FLOAT_EQ(Later.ex_status.fs.stick.y, 0.75f);
    EXPECT_EQ(Later.hold, 0x2000u);

    struct FCase { int Line; const char* Fault; };
    const FCase Cases[] = {
        { 4, "puts the stick beyond -1..1" }, { 5, "names no pad 0-3" }, { 6, "names no pad 0-3" },
        { 7, "names no button" }, { 8, "names no button" }, { 9, "wants the stick's x and y" },
        { 10, "wants the stick's x and y" }, { 11, "is not a pad line" },
    };
    const std::string All = Run.AllReports();
    EXPECT_EQ(Run.Reports.size(), std::size(Cases)) << All;
    for (const FCase& C : Cases)
        EXPECT_NE(All.find("line " + std::to_string(C.Line) + ": " + C.Fault), std::string::npos) << C.Line << All;
}

// Accel lines hold the remote's acceleration from their times on, as a
// swing reads; a line without three numbers, or beyond the sensor's -4..4 g,
// is named with its fault and dropped.
TEST(PadStandIn, ScriptedAccelLinesHoldTheRemotesAcceleration)
{
    FScriptedPadRun Run;
    char Script[512];
    std::snprintf(Script, sizeof Script,
                  "pad 2 accel 0 0 1; at %lds pad 2 accel 0.5 -1 3; pad 2 accel 0 0 5; pad 2 accel 1 2; "
                  "pad 2 accel a 0 0; pad accel 0 0 1",
                  Run.Base + 1);
    OSTestSetScript(Script);
    const auto ReadAt = [](double Seconds) {
        OSTestAdvanceClock((int64_t)(Seconds * OS_TIMER_CLOCK));
        KPADStatus Sample = {};
        EXPECT_EQ(KPADRead(2, &Sample, 1), 1);
        return Sample;
    };
    const KPADStatus Still = ReadAt(0.1);
    EXPECT_FLOAT_EQ(Still.acc.z, 1.f);
    const KPADStatus Swung = ReadAt(1.f);
    EXPECT_FLOAT_EQ(Swung.acc.x, 0.5f);
    EXPECT_FLOAT_EQ(Swung.acc.y, -1.f);
    EXPECT_FLOAT_EQ(Swung.acc.z, 3.f);
    EXPECT_FLOAT_EQ(ReadAt(0.5).acc.z, 3.f) << "held until the next accel line";

    struct FCase { int Line; const char* Fault; };
    const FCase Cases[] = {
        { 3, "puts the acceleration beyond -4..4 g" }, { 4, "wants the remote's acceleration x, y and z" },
        { 5, "wants the remote's acceleration x, y and z" }, { 6, "names no pad 0-3" },
    };
    const std::string All = Run.AllReports();
    EXPECT_EQ(Run.Reports.size(), std::size(Cases)) << All;
    for (const FCase& C : Cases)
        EXPECT_NE(All.find("line " + std::to_string(C.Line) + ": " + C.Fault), std::string::npos) << C.Line << All;
}

// The run's script takes remotes away and gives them back from the lines'
// times on; a channel without such lines keeps its own state, and the pad
// lines read by the samples report none of these.
TEST(PadStandIn, ScriptedConnectionsTakeRemotesAwayAndGiveThemBack)
{
    std::vector<std::string> Reports;
    static std::vector<std::string>* Sink;
    Sink = &Reports;
    const OSReportHook Previous = OSTestSetReportHook([](const char* Text) { Sink->push_back(Text); });
    OSTestSetVirtualClock(1, 0);
    WPADTestReset();
    const uint8_t Address[6] = { 2, 0, 0, 0, 0, 1 };
    WPADTestConnect(0, WPAD_DEV_FREESTYLE, Address);
    WPADTestConnect(1, WPAD_DEV_CORE, Address);
    // Script times count from the program's start: the test starts on a
    // whole second of the clock.
    const long Now = (long)(OSGetTime() / OS_TIMER_CLOCK) + 1;
    OSTestAdvanceClock(Now * (int64_t)OS_TIMER_CLOCK - OSGetTime());
    const OSTime Start = OSGetTime();
    char Script[256];
    std::snprintf(Script, sizeof Script, "pad 1 disconnect; at %lds pad 1 connect; at %lds pad 3 connect; pad 0 press A",
                  Now + 2, Now + 1);
    OSTestSetScript(Script);
    auto ProbeAt = [&](double Seconds, int32_t Channel, uint32_t& Type) {
        OSTestAdvanceClock((int64_t)(Seconds * OS_TIMER_CLOCK) - (int64_t)(OSGetTime() - Start));
        return WPADProbe(Channel, &Type);
    };
    struct { double At; int32_t Channel; int32_t Result; uint32_t Type; } const Rows[] = {
        { 0.0, 0, WPAD_ERR_NONE, WPAD_DEV_FREESTYLE },            // no line: its own remote
        { 0.0, 1, WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NONE },        // taken away at once
        { 0.0, 3, WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NONE },        // nothing there yet
        { 1.5, 3, WPAD_ERR_NONE, WPAD_DEV_FREESTYLE },            // a remote with a nunchuk joins
        { 1.5, 1, WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NONE },
        { 2.5, 1, WPAD_ERR_NONE, WPAD_DEV_CORE },                 // its own remote back
    };
    for (const auto& Row : Rows)
    {
        uint32_t Type = 99;
        EXPECT_EQ(ProbeAt(Row.At, Row.Channel, Type), Row.Result) << Row.At << " " << Row.Channel;
        EXPECT_EQ(Type, Row.Type) << Row.At << " " << Row.Channel;
    }
    KPADTestReset();
    KPADStatus Sample[2] = {};
    EXPECT_EQ(KPADRead(0, Sample, 2), 1);
    EXPECT_TRUE(Reports.empty()) << Reports.front();

    OSTestSetScript(nullptr);
    uint32_t Type = 0;
    EXPECT_EQ(ProbeAt(2.6, 1, Type), WPAD_ERR_NONE);
    EXPECT_EQ(ProbeAt(2.6, 3, Type), WPAD_ERR_NO_CONTROLLER);
    WPADTestReset();
    OSTestSetVirtualClock(0, 0);
    OSTestSetReportHook(Previous);
    KPADTestReset();
}

// Reads far apart (a busy host) lose no scripted event: a press and its
// release due at one read come in two samples, and a button edge never
// shares a sample with a pointer move, so a click lands where the script
// pointed.
TEST(PadStandIn, ScriptedEventsDueAtOneReadComeOneEdgeASample)
{
    OSTestSetVirtualClock(1, 0);
    KPADTestReset();
    OSTestSetScript("pad 0 point 0.5 0.5; pad 0 press A; pad 0 release A; pad 0 point -0.5 -0.5");
    KPADStatus Sample[1] = {};
    struct { uint32_t Hold, Trig, Release; float X; } const Rows[] = {
        { 0, 0, 0, 0.5f },              // the pointer first
        { 0x0800, 0x0800, 0, 0.5f },    // then the press, where it points
        { 0, 0, 0x0800, 0.5f },         // the release
        { 0, 0, 0, -0.5f },             // and the move after it
    };
    for (const auto& Row : Rows)
    {
        ASSERT_EQ(KPADRead(0, Sample, 1), 1);
        EXPECT_EQ(Sample[0].hold, Row.Hold) << Row.X;
        EXPECT_EQ(Sample[0].trig, Row.Trig) << Row.X;
        EXPECT_EQ(Sample[0].release, Row.Release) << Row.X;
        EXPECT_FLOAT_EQ(Sample[0].pos.x, Row.X);
    }
    OSTestSetScript(nullptr);
    OSTestSetVirtualClock(0, 0);
    KPADTestReset();
}

// A direct read gives the buttons held at that moment, the script's where
// it names the channel's buttons, else the newest raw record's, in the
// record of the channel's data format; a channel without a remote reads none.
TEST(PadStandIn, DirectReadsGiveTheButtonsHeldInTheChannelsFormat)
{
    OSTestSetVirtualClock(1, 0);
    WPADTestReset();
    const uint8_t Address[6] = { 2, 0, 0, 0, 0, 1 };
    for (int32_t Channel : { 0, 1, 2 })
        WPADTestConnect(Channel, WPAD_DEV_FREESTYLE, Address);
    const long Now = (long)(OSGetTime() / OS_TIMER_CLOCK) + 1;
    OSTestAdvanceClock(Now * (int64_t)OS_TIMER_CLOCK - OSGetTime());
    const OSTime Start = OSGetTime();
    char Script[256];
    std::snprintf(Script, sizeof Script, "at %lds pad 0 press B+A; at %lds pad 0 release A; at %lds pad 0 release B; pad 1 disconnect",
                  Now + 1, Now + 2, Now + 3);
    OSTestSetScript(Script);
    WPADFSStatus Raw = {};
    Raw.button = WPAD_BUTTON_HOME;
    WPADTestPushRaw(2, Raw);
    EXPECT_EQ(WPADSetDataFormat(0, WPAD_FMT_CORE), WPAD_ERR_NONE);
    EXPECT_EQ(WPADSetDataFormat(0, 7), WPAD_ERR_TRANSFER);
    EXPECT_EQ(WPADGetDataFormat(0), (uint32_t)WPAD_FMT_CORE);
    struct { double At; int32_t Channel; int8_t Err; uint16_t Button; } const Rows[] = {
        { 0.5, 0, WPAD_ERR_NONE, 0 },
        { 1.5, 0, WPAD_ERR_NONE, WPAD_BUTTON_A | WPAD_BUTTON_B },
        { 2.5, 0, WPAD_ERR_NONE, WPAD_BUTTON_B },
        { 3.5, 0, WPAD_ERR_NONE, 0 },
        { 3.5, 1, WPAD_ERR_NO_CONTROLLER, 0 },
        { 3.5, 2, WPAD_ERR_NONE, WPAD_BUTTON_HOME },
    };
    for (const auto& Row : Rows)
    {
        OSTestAdvanceClock((int64_t)(Row.At * OS_TIMER_CLOCK) - (int64_t)(OSGetTime() - Start));
        WPADStatus Status;
        std::memset(&Status, 0x55, sizeof(Status));
        WPADRead(Row.Channel, &Status);
        EXPECT_EQ(Status.err, Row.Err) << Row.At << " " << Row.Channel;
        EXPECT_EQ(Status.button, Row.Button) << Row.At << " " << Row.Channel;
    }
    ASSERT_EQ(WPADSetDataFormat(2, WPAD_FMT_FREESTYLE), WPAD_ERR_NONE);
    WPADFSStatus Full = {};
    WPADRead(2, &Full);
    EXPECT_EQ(Full.button, (uint16_t)WPAD_BUTTON_HOME);
    EXPECT_EQ(Full.err, WPAD_ERR_NONE);
    OSTestSetScript(nullptr);
    WPADTestReset();
    OSTestSetVirtualClock(0, 0);
}
