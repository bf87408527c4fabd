// The render interface's quiet defaults, the render services' calls that reach
// it, and the recording interface every drawing test uses.
#include <gtest/gtest.h>
#include "RecordingRender.h"

namespace
{

using FLines = std::vector<std::string>;

} // namespace

TEST(RenderInterface, QuietDefaultsAnswerNothing)
{
    FRecordingRenderInterface RI;
    BYTE Dummy = 0;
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

TEST(RenderInterface, RenderServicesReachTheFramesInterfaceAndNoneIsQuiet)
{
    FRenderServices Services;
    FRecordingRenderInterface RI;
    Services.SetPrecacheMode(&RI, 1);
    Services.PushState(&RI);
    Services.SetViewport(&RI, 1, 2, 640, 480);
    Services.Clear(&RI, 1, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0xF0);
    Services.PopState(&RI);
    EXPECT_EQ(RI.Calls, (FLines{ "SetPrecacheMode 1", "PushState", "SetViewport 1 2 640 480",
                                 "Clear 1 0,0,0,255 1 1 1 000000F0", "PopState" }));
    // The viewport is back as it was before the push.
    EXPECT_EQ(RI.State.ViewWidth, 0);

    // A device whose Lock gave no interface.
    Services.PushState(nullptr);
    Services.SetViewport(nullptr, 0, 0, 1, 1);
    Services.Clear(nullptr, 1, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0);
    Services.PopState(nullptr);
    Services.SetPrecacheMode(nullptr, 1);
}

TEST(RecordingRenderInterface, StackRestoresTenLevelsOfState)
{
    FRecordingRenderInterface RI;
    FMatrix Moved = FMatrix::Identity;
    for (INT Level = 0; Level < FRecordingRenderInterface::MaxStack; Level++)
    {
        RI.PushState();
        Moved.M[3][0] = (FLOAT)Level;
        RI.SetTransform(TT_LocalToWorld, Moved);
        RI.SetViewport(0, 0, Level + 1, Level + 1);
        RI.SetCullMode((ECullMode)(Level % 3));
        RI.SetDistanceFog(1, (FLOAT)Level, 100.0f, FColor(1, 2, 3, 4));
    }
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
    RI.EchoNames = { "SetViewport", "Clear" };
    RI.PushState();
    RI.SetViewport(0, 0, 640, 480);
    RI.Clear(0, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0xFFFFFFFF);
    RI.PopState();
    EXPECT_EQ(Echoed, (FLines{ "SetViewport 640x480", "Clear 0 FFFFFFFF" }));
    EXPECT_EQ(RI.Calls.size(), 4u);
}
