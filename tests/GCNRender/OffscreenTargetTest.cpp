// The console's interface draws only into the viewport's own target: what
// asks it for another one leaves the frame as it was. A scripted texture
// set as a material goes invalid without a clear or a draw; a motion blur
// leaves the scene on the screen unblurred, its viewport where it was.
#include "GCNRenderFixture.h"

namespace
{
class OffscreenTargetTest : public GCNMaterialTest
{
protected:
    UGCNViewport* Viewport = nullptr;

    void SetUp() override
    {
        GCNMaterialTest::SetUp();
        Viewport = FRenderViewports::Get().Viewports[1];
        RI.LockedViewport = Viewport;
        Viewport->RI = &RI;
        Viewport->Actor = nullptr;
    }
    void TearDown() override
    {
        Viewport->RI = nullptr;
        GCNMaterialTest::TearDown();
    }
};
} // namespace

TEST_F(OffscreenTargetTest, AScriptedTextureIsNeverDrawnOnTheConsole)
{
    UScriptedTexture* const Texture = New<UScriptedTexture>();
    Texture->USize = Texture->UClamp = 64;
    Texture->VSize = Texture->VClamp = 64;
    Texture->Revision = 1;
    RI.SetMaterial(Texture, nullptr, nullptr, nullptr);
    EXPECT_EQ(Texture->Invalid, 1);
    EXPECT_EQ(Texture->OldRevision, 1);
    EXPECT_FALSE(Texture->RenderViewport);
    EXPECT_TRUE(GXTestTakeDraws().empty()) << "the frame is not cleared";
    EXPECT_EQ(RI.StackTop, 0);
}

TEST_F(OffscreenTargetTest, AMotionBlurLeavesTheSceneOnTheScreen)
{
    UMotionBlur* const Blur = New<UMotionBlur>();
    Blur->Alpha = 1.f;
    Blur->BlurAlpha = 128;
    RI.SetViewport(320, 0, 320, 480);
    GXTestReset();

    Blur->PreRender(Viewport, &RI);
    ASSERT_TRUE(Blur->RenderTargets[0]);
    ASSERT_TRUE(Blur->RenderTargets[1]);
    EXPECT_EQ(RI.StackTop, 1) << "the scene is still drawn inside the blur's push";
    EXPECT_EQ(RI.ViewPX, 320.f) << "the viewport stays where the view put it";
    Blur->PostRender(Viewport, &RI);
    EXPECT_EQ(RI.StackTop, 0);
    EXPECT_TRUE(GXTestTakeDraws().empty()) << "no clear, no blend and no copy over the scene";
    EXPECT_EQ(RI.ViewPX, 320.f);
    Blur->ConditionalDestroy();
}
