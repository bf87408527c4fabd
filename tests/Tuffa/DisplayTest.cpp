// The display stack: colours, mask depths and nesting beyond ten.
#include "TuffaTestHost.h"

using namespace tuffa;

// Checks the display stack's starting values, the depths that mask modes hand out, and what
// happens when pushes outrun its storage, then the packing and scaling of a single colour. Each
// stack test builds its own DisplayStack, so nothing carries over from one to the next.
TEST(TuffaDisplayStack, NewStackIsWhiteOnA640By480Display)
{
    DisplayStack stack;
    EXPECT_EQ(stack.GetColor().GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(stack.m_displayWidth, 640);
    EXPECT_EQ(stack.m_displayHeight, 480);
    EXPECT_EQ(stack.GetMaskMode(), NOMASK);
    EXPECT_TRUE(stack.m_isMaskModeDirty);
}

TEST(TuffaDisplayStack, MaskDepthsStepByLevel)
{
    DisplayStack stack;
    stack.m_isMaskModeDirty = false;
    stack.SetMaskMode(USEMASK);     // nothing to use yet
    EXPECT_EQ(stack.GetMaskMode(), NOMASK);
    // A refused mode change must leave the dirty flag alone; the flag was cleared above to make
    // that visible.
    EXPECT_FALSE(stack.m_isMaskModeDirty);

    stack.SetMaskMode(SETMASK);
    EXPECT_FLOAT_EQ(stack.m_setMaskZ, 0.99f);
    EXPECT_FLOAT_EQ(stack.m_useMaskZ, 1.0f);
    stack.SetMaskMode(NOMASK);
    stack.SetMaskMode(SETMASK);
    // Each new SETMASK after a NOMASK steps 0.01 nearer: 1.0, 0.99, 0.98.
    EXPECT_FLOAT_EQ(stack.m_setMaskZ, 0.98f);

    stack.PushMaskMode();
    EXPECT_EQ(stack.GetMaskMode(), SETMASK);
    stack.SetMaskMode(NOMASK);
    const float before = stack.m_setMaskZ;
    stack.SetMaskMode(SETMASK);
    // Inside a push the step is a tenth as large, 0.001; the pop brings 0.01 back.
    EXPECT_NEAR(before - stack.m_setMaskZ, 0.001f, 1e-6f);
    stack.PopMaskMode();
    stack.SetMaskMode(NOMASK);
    const float after = stack.m_setMaskZ;
    stack.SetMaskMode(SETMASK);
    EXPECT_NEAR(after - stack.m_setMaskZ, 0.01f, 1e-6f);
}

TEST(TuffaDisplayStack, PushesBeyondTenAreCountedNotStored)
{
    DisplayStack stack;
    for (int i = 0; i < 15; ++i)
    {
        stack.PushColor();
        stack.SetColor(ScreenColor::FromValue(0xFF000000u | uint32_t(i)));
        stack.PushMaskMode();
    }
    EXPECT_EQ(stack.m_currentColor, DisplayStack::DEPTH - 1);
    // Slot 0 holds the initial colour, so nine of the 15 pushes find a slot and six are only
    // counted.
    EXPECT_EQ(stack.m_colorOverflow, 6u);
    for (int i = 0; i < 15; ++i)
    {
        stack.PopColor();
        stack.PopMaskMode();
    }
    EXPECT_EQ(stack.m_currentColor, 0);
    EXPECT_EQ(stack.m_currentMaskMode, 0);
    EXPECT_EQ(stack.GetColor().GetValue(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(stack.m_deltaZ, 0.01f);
}

TEST(TuffaScreenColor, PacksAlphaHighAndModulatesRoundingDown)
{
    const ScreenColor c = ScreenColor::FromValue(0x80FF4001u);
    EXPECT_EQ(c.m_channels.a, 0x80);
    EXPECT_EQ(c.m_channels.b, 0xFF);
    EXPECT_EQ(c.m_channels.g, 0x40);
    EXPECT_EQ(c.m_channels.r, 0x01);
    const ScreenColor m = c.Modulate(ScreenColor(255, 128, 255, 255));
    // The figures fit a product divided by 256: 0x80 * 255 / 256 is 127.5, kept as 0x7F, and 1 *
    // 255 / 256 drops to 0.
    EXPECT_EQ(m.GetValue(), 0x7F7F3F00u);
}
