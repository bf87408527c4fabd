// The render interface's quiet defaults and the recording interface every
// drawing test uses.
#include <gtest/gtest.h>
#include "RecordingRender.h"

namespace
{

using FLines = std::vector<std::string>;

} // namespace

// The inputs are chosen so that a null or zero answer can be told apart from a value the call left
// alone.
TEST(RenderInterface, QuietDefaultsAnswerNothing)
{
    FRecordingRenderInterface RI;
    BYTE Dummy = 0;
    // Buffer starts out pointing at Dummy, so the null seen after LockDynBuffer was written by
    // that call.
    BYTE* Buffer = &Dummy;
    EXPECT_EQ(RI.LockDynBuffer(&Buffer, 4, 16, 0), 0);
    EXPECT_EQ(Buffer, nullptr);
    EXPECT_EQ(RI.UnlockDynBuffer(), 0);
    EXPECT_EQ(RI.BeginDisplayList(0), nullptr);
    EXPECT_EQ(RI.CallDisplayList(&Dummy, 1), 0);
    EXPECT_EQ(RI.PatchDL_Stream(&Dummy, nullptr), nullptr);
    EXPECT_EQ(RI.PixoCreateTexture(nullptr, 0), nullptr);
    EXPECT_EQ(RI.IsDLOpaqueInitialized(&Dummy), 0);
    EXPECT_EQ(RI.CurRenderingMode, ERenMode_Normal);
    EXPECT_TRUE(RI.Calls.empty()) << "the defaults are not the recorder's";
}

// Each level pushes before it changes anything, so a push keeps the previous level's state and the
// newest settings stay live in State. MaxStack pushes are exactly as many as the loops make.
TEST(RecordingRenderInterface, StackRestoresTenLevelsOfState)
{
    FRecordingRenderInterface RI;
    FMatrix Moved = FMatrix::Identity;
    for (INT Level = 0; Level < FRecordingRenderInterface::MaxStack; Level++)
    {
        RI.PushState();
        // Level goes into the X translation alone, so one matrix element tells which level's
        // transform is live.
        Moved.M[3][0] = (FLOAT)Level;
        RI.SetTransform(TT_LocalToWorld, Moved);
        RI.SetViewport(0, 0, Level + 1, Level + 1);
        RI.SetCullMode((ECullMode)(Level % 3));
        RI.SetDistanceFog(1, (FLOAT)Level, 100.0f, FColor(1, 2, 3, 4));
    }
    // Nothing has been popped on the first pass, so State still holds level MaxStack - 1. Each pop
    // uncovers the level below, and the last one uncovers the state from before the first push.
    for (INT Level = FRecordingRenderInterface::MaxStack - 1; Level >= 0; Level--)
    {
        EXPECT_EQ(RI.State.ViewWidth, Level + 1);
        EXPECT_EQ(RI.State.Transforms[TT_LocalToWorld].M[3][0], (FLOAT)Level);
        RI.PopState();
    }
    EXPECT_EQ(RI.State.ViewWidth, 0);
    EXPECT_EQ(RI.State.FogEnable, 0);
    EXPECT_EQ(RI.State.CullMode, 0);
    EXPECT_EQ(RI.State.Transforms[TT_LocalToWorld].M[3][0], 0.0f);
}

TEST(RecordingRenderInterface, EchoCarriesTheChosenCallsOnly)
{
    FRecordingRenderInterface RI;
    FLines Echoed;
    RI.Echo = [&Echoed](const std::string& Line) { Echoed.push_back(Line); };
    // Names are given without arguments, while the echoed line carries them: "SetViewport" lets
    // "SetViewport 640x480" through.
    RI.EchoNames = { "SetViewport", "Clear" };
    RI.PushState();
    RI.SetViewport(0, 0, 640, 480);
    RI.Clear(0, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0xFFFFFFFF);
    RI.PopState();
    EXPECT_EQ(Echoed, (FLines{ "SetViewport 640x480", "Clear 0 FFFFFFFF" }));
    // The filter applies to Echo alone. Calls still holds all four lines, PushState and PopState
    // included.
    EXPECT_EQ(RI.Calls.size(), 4u);
}
