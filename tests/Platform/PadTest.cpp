// The remote stand-in: channels probed by type, busy and none; samples at
// 200 Hz, read newest first and at most ten; the motor and speaker states.
#include <gtest/gtest.h>
#include "kpad/kpad_test.h"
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
