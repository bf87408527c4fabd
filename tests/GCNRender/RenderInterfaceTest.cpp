/*
 * Drives a render interface directly and checks what it sends to the graphics library. Each test
 * calls the interface, then reads back the recorded GX state, draws, frames or retraces, often
 * next to the interface's own saved copy, since the two have to agree. Reading draws, frames or
 * retraces also empties their record, so a later check sees only what came after. The viewports
 * are shared between tests, so a test that changes one has to put it back.
 */
#include "GCNRenderFixture.h"

#include <cmath>
#include <cstring>

namespace
{
    class RenderInterfaceTest : public GCNRenderTest
    {
    protected:
        void SetUp() override
        {
            GCNRenderTest::SetUp();
            GiveBuffers();
            RI.Init();
            // The viewport is assigned by hand so that a test can draw without calling Lock, which
            // would show a frame and reset the vertex space. The GX reset comes last and drops
            // whatever Init sent, so a test starts from a clean record.
            RI.LockedViewport = Viewports().Viewports[0];
            GXTestReset();
        }
        static FRenderViewports& Viewports() { return FRenderViewports::Get(); }

        FGCNRenderInterface RI;
    };

    // Packs four projection parameters into the first row of a matrix. As the cases below show, a
    // zero first value means a perspective with the second as its angle in degrees, 1, 0, 0, 0
    // means the screen's own projection, and otherwise the first two are the width and height of a
    // centred one. The last two are the near and far planes.
    FMatrix ProjectionRow(FLOAT A, FLOAT B, FLOAT C, FLOAT D)
    {
        FMatrix M = FMatrix::Identity;
        M.M[0][0] = A;
        M.M[0][1] = B;
        M.M[0][2] = C;
        M.M[0][3] = D;
        return M;
    }

    // The tolerance grows with the expected value, which must be the second argument: 1e-5 around
    // zero, about 0.01 around 1000. A fixed one would be too strict for the large depth terms or
    // too loose for the small ones.
    bool SameMatrix(const Mtx44 A, const Mtx44 B)
    {
        for (int Row = 0; Row < 4; Row++)
            for (int Col = 0; Col < 4; Col++)
                if (std::fabs(A[Row][Col] - B[Row][Col]) > 1e-5f * (1.f + std::fabs(B[Row][Col])))
                    return false;
        return true;
    }
}

/*-----------------------------------------------------------------------------
    The frame start.
-----------------------------------------------------------------------------*/

TEST_F(RenderInterfaceTest, TheFirstViewportsLockShowsTheLastFrameTheSecondsDoesNot)
{
    // All three positions start away from their reset values, so the checks after the lock prove
    // that a new frame really clears them.
    currentIndex = 512;
    retPosForDL = vertexSpace;
    currentIndexDLCopy = 64;
    const uint64_t DrawDones = GXTestDrawDoneCount();
    RI.Lock(Viewports().Viewports[0], nullptr, nullptr);
    std::vector<GXTestFrame> Frames = GXTestTakeFrames();
    ASSERT_EQ(Frames.size(), 1u);
    // Locking the first viewport finishes the previous frame: the picture is copied to the current
    // buffer and the embedded one cleared, the GPU is waited for once, and the buffer is shown.
    // Only after that wait may the vertex space be reused, because the GPU reads from it while
    // drawing.
    EXPECT_EQ(Frames[0].Dest, GCurrentBuffer);
    EXPECT_TRUE(Frames[0].bClear);
    EXPECT_EQ(GXTestDrawDoneCount(), DrawDones + 1);
    const std::vector<VITestRetrace> Shown = VITestTakeRetraces();
    ASSERT_GE(Shown.size(), 1u);
    EXPECT_EQ(Shown.back().FrameBuffer, GCurrentBuffer);
    EXPECT_FALSE(Shown.back().bBlack);
    EXPECT_EQ(currentIndex, 0u);
    EXPECT_EQ(retPosForDL, nullptr);
    EXPECT_EQ(currentIndexDLCopy, 0u);

    // The second player's view belongs to the same frame. Rewinding the vertex space here would
    // hand out memory that the first view's draws still use, so the position must stay at 512.
    currentIndex = 512;
    RI.Lock(Viewports().Viewports[1], nullptr, nullptr);
    EXPECT_TRUE(GXTestTakeFrames().empty());
    EXPECT_TRUE(VITestTakeRetraces().empty());
    EXPECT_EQ(currentIndex, 512u);
    EXPECT_EQ(RI.LockedViewport, Viewports().Viewports[1]);
    const GXTestState S = GXTestGetState();
    // The second viewport is the right half of a 640-wide screen, so it starts at 320 and is 320
    // wide.
    EXPECT_EQ(S.Viewport[0], 320.f);
    EXPECT_EQ(S.Viewport[2], 320.f);
    EXPECT_EQ(S.Scissor[0], 320u);
    EXPECT_EQ(S.CullMode, (uint32_t)GX_CULL_FRONT);
    EXPECT_EQ(RI.FirstBSPRenderOfFrame, 1);

    // A frame drawn in less than 25 ms is shown for a second field, a
    // slower one for one. The virtual clock keeps a busy host's pauses out
    // of the frames' times.
    OSTestSetVirtualClock(1, 0);
    // 30 ms is over the 25 ms limit, so the next lock waits for one retrace. The lock after it
    // comes with no time passed on the virtual clock and waits for two.
    OSTestAdvanceClock(OS_TIMER_CLOCK / 1000 * 30);
    RI.Lock(Viewports().Viewports[0], nullptr, nullptr);
    EXPECT_EQ(VITestTakeRetraces().size(), 1u);
    RI.Lock(Viewports().Viewports[0], nullptr, nullptr);
    EXPECT_EQ(VITestTakeRetraces().size(), 2u);
    OSTestSetVirtualClock(0, 0);
}

/*-----------------------------------------------------------------------------
    Transforms, fog, depth bias, culling.
-----------------------------------------------------------------------------*/

TEST_F(RenderInterfaceTest, TheProjectionRowGivesAPerspectiveOrAnOrthographicProjection)
{
    // The viewport has to be set first, because the screen's orthographic projection further down
    // takes its 320 x 480 extent from it.
    RI.SetViewport(0, 0, 320, 480);
    RI.SetTransform(TT_CameraToScreen, ProjectionRow(0.f, 90.f, 10.f, 65535.f));
    Mtx44 Expected;
    // The row's 90 degrees are horizontal. The library wants the vertical angle, here three
    // quarters of it: 90 x 0.75 = 67.5.
    C_MTXPerspective(Expected, 67.5f, 1.f, 10.f, 65535.f);
    GXTestState S = GXTestGetState();
    EXPECT_TRUE(SameMatrix(S.Projection, Expected));
    EXPECT_EQ(S.ProjectionType, (uint32_t)GX_PERSPECTIVE);
    EXPECT_EQ(RI.ZClippingNear, 10.f);
    EXPECT_EQ(RI.ZClippingFar, 65535.f);
    EXPECT_EQ(g_bOrtho, 0);

    // The screen's orthographic projection; the perspective is kept.
    RI.SetTransform(TT_CameraToScreen, ProjectionRow(1.f, 0.f, 0.f, 0.f));
    C_MTXOrtho(Expected, 0.f, 480.f, 0.f, 320.f, 1.f, 65535.f);
    S = GXTestGetState();
    EXPECT_TRUE(SameMatrix(S.Projection, Expected));
    EXPECT_EQ(S.ProjectionType, (uint32_t)GX_ORTHOGRAPHIC);
    EXPECT_EQ(g_bOrtho, 1);
    Mtx44 Perspective;
    C_MTXPerspective(Perspective, 67.5f, 1.f, 10.f, 65535.f);
    // An orthographic projection goes to the GPU but does not replace the saved perspective. The
    // engine matrix below depends on this, as it takes its depth terms from the saved one.
    EXPECT_TRUE(SameMatrix(RI.SavedCameraToScreen.M, Perspective));

    // A centred one of width 200 and height 100.
    RI.SetTransform(TT_CameraToScreen, ProjectionRow(200.f, 100.f, 1.f, 500.f));
    // The library takes top, bottom, left, right, so height 100 gives 50 and -50, and width 200
    // gives -100 and 100.
    C_MTXOrtho(Expected, 50.f, -50.f, -100.f, 100.f, 1.f, 500.f);
    EXPECT_TRUE(SameMatrix(GXTestGetState().Projection, Expected));

    // The engine's own matrix gives the horizontal and vertical scale.
    FMatrix Engine = FMatrix::Identity;
    Engine.M[0][0] = 2.f;
    Engine.M[1][1] = 3.f;
    RI.SetTransform(TT_CameraToScreenGameCube, Engine);
    // Only the two scale terms come from the engine's matrix; its other elements are ignored, and
    // near 10 and far 65535 stay in force.
    Perspective[0][0] = 2.f;
    Perspective[1][1] = 3.f;
    S = GXTestGetState();
    EXPECT_TRUE(SameMatrix(S.Projection, Perspective));
    EXPECT_EQ(S.ProjectionType, (uint32_t)GX_PERSPECTIVE);

    // Fog starts no nearer than the near plane.
    RI.SetDistanceFog(1, 5.f, 1000.f, FColor(10, 20, 30, 40));
    S = GXTestGetState();
    EXPECT_EQ(S.FogType, (uint32_t)GX_FOG_PERSP_LIN);
    EXPECT_EQ(S.FogStart, 10.f);
    EXPECT_EQ(S.FogEnd, 1000.f);
    EXPECT_EQ(S.FogNear, 10.f);
    EXPECT_EQ(S.FogFar, 65535.f);
    EXPECT_EQ(S.FogColor.g, 20);
    // The optional last two values replace the start and end given before them, so 60 wins over
    // 50. The near plane sent with the fog becomes 60 too, but the interface's own near plane must
    // stay at 10, since later fog calls are limited by it.
    RI.SetDistanceFog(0, 50.f, 70.f, FColor(0, 0, 0, 0), 60.f, 80.f);
    S = GXTestGetState();
    EXPECT_EQ(S.FogType, (uint32_t)GX_FOG_NONE);
    EXPECT_EQ(S.FogStart, 60.f);
    EXPECT_EQ(S.FogNear, 60.f);
    EXPECT_EQ(RI.ZClippingNear, 10.f);
}

TEST_F(RenderInterfaceTest, TheObjectTransformIsTakenToCameraSpaceWithZFlipped)
{
    FMatrix Translate = FMatrix::Identity;
    Translate.M[3][0] = 5.f;            // a row-vector translation
    RI.SetTransform(TT_WorldToCamera, FMatrix::Identity);
    RI.SetTransform(TT_LocalToWorld, Translate);
    // The engine multiplies row vectors and keeps the translation in row 3, while GX wants it in
    // column 3, so the matrix is transposed. Z is negated on the way to camera space because the
    // GX camera looks down negative z.
    EXPECT_EQ(RI.SavedLocalToWorld.M[0][3], 5.f);
    EXPECT_EQ(RI.SavedLocalToCamera.M[0][3], 5.f);
    EXPECT_EQ(RI.SavedLocalToCamera.M[2][2], -1.f);
    EXPECT_EQ(RI.SavedWorldToCamera.M[2][2], -1.f);
}

TEST_F(RenderInterfaceTest, DepthBiasPullsTheFarPlaneInUpToFifteen)
{
    RI.SetViewport(10, 20, 300, 200);
    // Each step of bias takes 1/65536 off the far depth, which brings the surface slightly nearer.
    // Anything above 15 counts as 15, so 20 gives the same result as 15. These fractions are exact
    // in a float, so the test can compare for equality.
    const struct { INT Bias; FLOAT Far; } Cases[] = {
        { 0, 1.f }, { 5, 1.f - 5.f / 65536.f }, { 15, 1.f - 15.f / 65536.f }, { 20, 1.f - 15.f / 65536.f },
    };
    for (const auto& C : Cases)
    {
        RI.SetZBias(C.Bias);
        const GXTestState S = GXTestGetState();
        EXPECT_EQ(S.Viewport[5], C.Far) << C.Bias;
        EXPECT_EQ(S.Viewport[0], 10.f);
        EXPECT_EQ(S.Viewport[3], 200.f);
    }
}

TEST_F(RenderInterfaceTest, CullingIsSentOnlyWhenItChanges)
{
    // The engine's modes 0, 1 and 2 map to culling front, back and none.
    RI.SetCullMode((ECullMode)1);
    EXPECT_EQ(GXTestGetState().CullMode, (uint32_t)GX_CULL_BACK);
    RI.SetCullMode((ECullMode)2);
    EXPECT_EQ(GXTestGetState().CullMode, (uint32_t)GX_CULL_NONE);
    GXSetCullMode(GX_CULL_ALL);         // behind the interface's back: a second call sends nothing
    RI.SetCullMode((ECullMode)2);
    EXPECT_EQ(GXTestGetState().CullMode, (uint32_t)GX_CULL_ALL);
    EXPECT_EQ(RI.gxUserCullMode, GX_CULL_NONE);
    RI.SetCullMode((ECullMode)0);
    EXPECT_EQ(GXTestGetState().CullMode, (uint32_t)GX_CULL_FRONT);
}

// A mirrored view asks for the other side inside its pushed state; popped,
// the material set next culls as the outer view asked, not as the mirror did.
TEST_F(RenderInterfaceTest, APoppedStateGivesBackTheCullModeTheEngineAskedFor)
{
    RI.SetCullMode((ECullMode)0);
    RI.PushState();
    RI.SetCullMode((ECullMode)1);
    EXPECT_EQ(RI.gxUserCullMode, GX_CULL_BACK);
    RI.PopState();
    EXPECT_EQ(RI.gxUserCullMode, GX_CULL_FRONT);
    EXPECT_EQ(GXTestGetState().CullMode, (uint32_t)GX_CULL_FRONT);
}

/*-----------------------------------------------------------------------------
    Lights and channels.
-----------------------------------------------------------------------------*/

TEST_F(RenderInterfaceTest, LightsAreBuiltByTheirEffectInCameraSpace)
{
    RI.SetTransform(TT_WorldToCamera, FMatrix::Identity);
    FDynamicLight Sun(nullptr), Lamp(nullptr), Spot(nullptr);
    // The effect number picks the kind of light: 2 is directional, 0 a point light and 1 a spot.
    Sun.LightEffect = 2;
    Sun.Direction = FVector(0.f, 0.f, -1.f);
    Sun.Color = FPlane(1.f, 0.5f, 0.f, 1.f);
    Lamp.LightEffect = 0;
    Lamp.Position = FVector(1.f, 2.f, 3.f);
    Lamp.Radius = 100.f;
    Lamp.LightrAttenuationCurve = 0;
    Spot.LightEffect = 1;
    Spot.Radius = 100.f;
    Spot.LightrAttenuationCurve = 128;
    Spot.LightCone = 128;
    Spot.Direction = FVector(1.f, 0.f, 0.f);

    RI.SetLight(0, &Sun);
    RI.SetLight(3, &Lamp);
    RI.SetLight(5, &Spot);
    // Slots 0, 3 and 5 set bits 1, 8 and 32, which add up to 0x29. Clearing slot 3 below leaves
    // 0x21.
    EXPECT_EQ(RI.LightMask, 0x29);
    const GXTestState S = GXTestGetState();
    // Parallel rays: placed 2^20 units behind, not attenuated.
    EXPECT_EQ(S.Lights[0].Pos[2], -1048576.f);
    // The sun shines along -z, which the flip into camera space turns into +1. Its position lies
    // against that direction, hence the negative z.
    EXPECT_EQ(S.Lights[0].Dir[2], 1.f);
    EXPECT_EQ(S.Lights[0].K0, 1.f);
    EXPECT_EQ(S.Lights[0].A0, 1.f);
    EXPECT_EQ(S.Lights[0].Color.r, 255);
    // Colours are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 127.
    EXPECT_EQ(S.Lights[0].Color.g, 127);
    EXPECT_EQ(S.Lights[0].Color.b, 0);
    // A point light falls off with distance over half its radius.
    EXPECT_EQ(S.Lights[3].Pos[0], 1.f);
    EXPECT_EQ(S.Lights[3].Pos[2], -3.f);
    // Curve 0 gives s = 0.5, so k0 = 0.45 + 0.05 x 0.5 = 0.475. The reach is 0.5 x 100 = 50 units,
    // so k2 = 8 / 50^2.
    EXPECT_FLOAT_EQ(S.Lights[3].K0, 0.475f);
    EXPECT_FLOAT_EQ(S.Lights[3].K2, 8.f / 2500.f);
    // A spot of curve 128 reaches s = 0.5 + 128 x 0.013671875 = 2.25 of its radius:
    // k0 = 0.45 + 0.05 x 2.25 = 0.5625, k2 = 8 / 225^2 = 1.5802e-4.
    EXPECT_FLOAT_EQ(S.Lights[5].K0, 0.5625f);
    EXPECT_EQ(S.Lights[5].K1, 0.f);
    EXPECT_NEAR(S.Lights[5].K2, 8.0 / 50625.0, 1e-9);
    // A spot's cut-off follows its cone: 360 x 1.15 x acos(0.5^2) / 6.28 = 86.895 degrees.
    EXPECT_NEAR(S.Lights[5].SpotCutoff, 86.895, 1e-3);
    EXPECT_EQ(S.Lights[5].SpotFn, (uint32_t)GX_SP_COS2);
    EXPECT_EQ(S.Lights[5].Dir[0], 1.f);

    RI.SetLight(3, nullptr);
    EXPECT_EQ(RI.LightMask, 0x21);
    EXPECT_EQ(RI.ActiveLights[3], nullptr);
    // A slot outside 0 to 7 is ignored and leaves the mask as it was.
    RI.SetLight(8, &Lamp);              // no such slot
    RI.SetLight(-1, &Lamp);
    EXPECT_EQ(RI.LightMask, 0x21);
    RI.UnSetAllLight();
    EXPECT_EQ(RI.LightMask, 0);
}

TEST_F(RenderInterfaceTest, TheChannelsFollowTheLightingAndTheVertexColours)
{
    // With neither lighting nor vertex colours there is nothing for a channel to carry, so none is
    // enabled although one was asked for.
    RI.EnableLighting(0, 0, 0, nullptr, 0, FSphere());
    RI.SetLighting(1);
    EXPECT_EQ(GXTestGetState().NumChans, 0);

    RI.LightMask = 0x103;               // only the eight hardware lights reach the channels
    RI.EnableLighting(1, 1, 0, nullptr, 0, FSphere());
    RI.SetLighting(1);
    GXTestState S = GXTestGetState();
    EXPECT_EQ(S.NumChans, 1);
    EXPECT_TRUE(S.Chans[0].bLighting);
    // When lighting and vertex colours are both on, the vertex colour acts as ambient light and
    // the material comes from a register. Without vertex colours, as in the next case, the ambient
    // comes from a register too and the material is white.
    EXPECT_EQ(S.Chans[0].AmbSrc, (uint32_t)GX_SRC_VTX);
    EXPECT_EQ(S.Chans[0].MatSrc, (uint32_t)GX_SRC_REG);
    EXPECT_EQ(S.Chans[0].LightMask, 0x03u);
    EXPECT_EQ(S.Chans[0].AttnFn, (uint32_t)GX_AF_SPOT);
    EXPECT_FALSE(S.Chans[1].bLighting);

    RI.EnableLighting(1, 0, 0, nullptr, 0, FSphere());
    RI.SetLighting(3);
    S = GXTestGetState();
    EXPECT_EQ(S.NumChans, 2);
    EXPECT_EQ(S.Chans[0].AmbSrc, (uint32_t)GX_SRC_REG);
    EXPECT_EQ(S.MatColors[0].r, 255);

    RI.EnableLighting(0, 1, 0, nullptr, 0, FSphere());
    RI.SetLighting(3);
    S = GXTestGetState();
    EXPECT_EQ(S.NumChans, 2);
    // Unlit vertex colours pass straight through as the material. All four channels are checked,
    // because colour and alpha are controlled separately for each of the two.
    for (INT Chan = 0; Chan < 4; Chan++)
    {
        EXPECT_FALSE(S.Chans[Chan].bLighting) << Chan;
        EXPECT_EQ(S.Chans[Chan].MatSrc, (uint32_t)GX_SRC_VTX) << Chan;
    }
}

/*-----------------------------------------------------------------------------
    Clearing.
-----------------------------------------------------------------------------*/

TEST_F(RenderInterfaceTest, ClearingDrawsARectangleThatWritesWhatIsAsked)
{
    // The colour argument governs both the colour and the alpha writes, and the depth argument
    // only the depth writes, so either can be cleared without disturbing the other.
    const struct { INT UseColor, UseDepth; GXBool bColor, bAlpha, bZUpdate; } Cases[] = {
        { 0, 1, GX_FALSE, GX_FALSE, GX_TRUE },         // depth only
        { 1, 0, GX_TRUE, GX_TRUE, GX_FALSE },          // colour and alpha, no depth
    };
    for (const auto& C : Cases)
    {
        GXTestTakeDraws();
        RI.Clear(C.UseColor, FColor(1, 2, 3, 4), C.UseDepth, 1.f, 0, 0);
        const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
        ASSERT_EQ(Draws.size(), 1u);
        const GXTestDraw& D = Draws[0];
        EXPECT_EQ(D.Primitive, (uint32_t)GX_QUADS);
        ASSERT_EQ(D.Vertices.size(), 4u);
        EXPECT_EQ(D.Vertices[2].Xf, 640.f);
        EXPECT_EQ(D.Vertices[2].Yf, 480.f);
        // The rectangle for depth 1 lies at 2^24 - 2, just inside the far end of the 24-bit depth
        // range, and is negative because the camera looks down negative z.
        EXPECT_EQ(D.Vertices[0].Zf, -16777214.f);
        EXPECT_EQ(D.State.bColorUpdate, C.bColor) << C.UseColor;
        EXPECT_EQ(D.State.bAlphaUpdate, C.bAlpha) << C.UseColor;
        EXPECT_EQ(D.State.bZUpdate, C.bZUpdate) << C.UseDepth;
        // The depth test must let every pixel through, otherwise anything nearer that is already
        // drawn would survive the clear.
        EXPECT_EQ(D.State.ZFunc, (uint32_t)GX_ALWAYS);
        EXPECT_EQ(D.State.MatColors[0].b, 3);
        EXPECT_EQ(D.State.CullMode, (uint32_t)GX_CULL_NONE);
        EXPECT_EQ(D.State.ProjectionType, (uint32_t)GX_ORTHOGRAPHIC);
        const GXTestState After = GXTestGetState();
        // A clear borrows the state stack and has to leave it empty, with writes and the depth
        // test back on, or whatever is drawn next would be lost or wrongly sorted.
        EXPECT_TRUE(After.bColorUpdate);
        EXPECT_TRUE(After.bZUpdate);
        EXPECT_EQ(After.ZFunc, (uint32_t)GX_LEQUAL);
        EXPECT_EQ(RI.StackTop, 0);
    }
}

/*-----------------------------------------------------------------------------
    The state stack.
-----------------------------------------------------------------------------*/

TEST_F(RenderInterfaceTest, TenPushesAndPopsRestoreEverythingAndTheStackRefusesMore)
{
    RI.SetViewport(0, 0, 640, 480);
    RI.SetTransform(TT_WorldToCamera, FMatrix::Identity);
    RI.SetTransform(TT_CameraToScreen, ProjectionRow(0.f, 90.f, 10.f, 65535.f));
    RI.SetDistanceFog(1, 100.f, 900.f, FColor(9, 8, 7, 6));
    RI.SetCullMode((ECullMode)1);
    RI.SetAmbientLight(FColor(20, 30, 40, 0));
    RI.PostEffectManager->DoPostEffect = 1;
    const FMatrix Camera = RI.SavedWorldToCamera, Projection = RI.SavedCameraToScreen;

    for (INT Level = 1; Level <= 10; Level++)
    {
        // Each level changes everything the stack is meant to keep, so anything PushState failed
        // to save would end up with an inner level's value.
        RI.PushState();
        FMatrix Moved = FMatrix::Identity;
        Moved.M[3][1] = (FLOAT)Level;
        RI.SetTransform(TT_WorldToCamera, Moved);
        RI.SetViewport(Level, Level, 100, 100);
        RI.SetDistanceFog(0, (FLOAT)Level, 50.f, FColor(0, 0, 0, 0));
        RI.SetCullMode((ECullMode)(Level % 3));
        RI.SetAmbientLight(FColor((BYTE)Level, 0, 0, 0));
        RI.PostEffectManager->DoPostEffect = 0;
    }
    FWarnCapture Warnings;
    // The eleventh push is refused with a warning and must not touch the ten saved entries. The
    // eleventh pop, on an empty stack, is refused the same way, which makes the two warnings.
    RI.PushState();
    EXPECT_EQ(RI.StackTop, 10);
    for (INT Level = 0; Level < 10; Level++)
        RI.PopState();
    RI.PopState();
    EXPECT_EQ(RI.StackTop, 0);
    EXPECT_EQ(Warnings.Num(), 2u);
    EXPECT_TRUE(Warnings.Contains("PushState"));
    EXPECT_TRUE(Warnings.Contains("PopState"));

    // These check the interface's own copies, and the GX state after them checks that PopState
    // also sent the values again. Restoring only the copies would leave the GPU drawing with the
    // innermost state.
    EXPECT_TRUE(RI.SavedWorldToCamera == Camera);
    EXPECT_TRUE(RI.SavedCameraToScreen == Projection);
    EXPECT_EQ(RI.ViewPWidth, 640.f);
    EXPECT_EQ(RI.FogEnable, 1);
    EXPECT_EQ(RI.FogStart, 100.f);
    EXPECT_EQ(RI.gxCullMode, GX_CULL_BACK);
    EXPECT_EQ(RI.SavedAmbientColor.g, 30);
    EXPECT_EQ(RI.PostEffectManager->DoPostEffect, 1);
    const GXTestState S = GXTestGetState();
    EXPECT_EQ(S.Viewport[2], 640.f);
    EXPECT_EQ(S.FogType, (uint32_t)GX_FOG_PERSP_LIN);
    EXPECT_EQ(S.FogStart, 100.f);
    // The fog's near plane is not an argument of the fog call. It comes from the projection's near
    // plane of 10, so both have to be restored for this to hold.
    EXPECT_EQ(S.FogNear, 10.f);
    EXPECT_EQ(S.FogColor.r, 9);
    EXPECT_EQ(S.CullMode, (uint32_t)GX_CULL_BACK);
    EXPECT_EQ(S.AmbColors[0].b, 40);
    EXPECT_EQ(S.ProjectionType, (uint32_t)GX_PERSPECTIVE);
}

/*-----------------------------------------------------------------------------
    The device's own operations on the interface.
-----------------------------------------------------------------------------*/

TEST_F(RenderInterfaceTest, OnlyTheViewportsOwnTargetCanBeDrawnInto)
{
    FAuxRenderTarget Shadow(64, 64, TEXF_RGBA8);
    EXPECT_EQ(RI.SetRenderTarget(&Viewports().Viewports[0]->RenderTarget), 1);
    // A foreign target is remembered but reported as 0, so the caller knows that it cannot draw
    // there.
    EXPECT_EQ(RI.SetRenderTarget(&Shadow), 0);
    EXPECT_EQ(RI.SavedRenderTarget, &Shadow);
    EXPECT_EQ(RI.SetRenderTarget(nullptr), 0);
}

TEST_F(RenderInterfaceTest, ShadowRenderingDrawsASquareOfTheTargetAndPutsTheViewBack)
{
    FAuxRenderTarget Shadow(128, 128, TEXF_RGBA8);
    RI.SetViewport(16, 8, 640, 480);
    // Starting a shadow pushes the state, sets a viewport the size of the target and clears it;
    // ending it pops the state. The two must be called in pairs, or the stack fills up and the
    // outer view, here at 16, 8, does not come back.
    RI.BeginShadowRendering(&Shadow);
    EXPECT_EQ(RI.ViewPWidth, 128.f);
    EXPECT_EQ(GXTestGetState().Scissor[2], 128u);
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    ASSERT_EQ(Draws.size(), 1u);                // the grey clear
    EXPECT_EQ(Draws[0].State.MatColors[0].r, 128);
    RI.EndShadowRendering(&Shadow, 1.f);
    EXPECT_EQ(RI.ViewPWidth, 640.f);
    EXPECT_EQ(RI.ViewPX, 16.f);
    EXPECT_EQ(RI.StackTop, 0);
}

TEST_F(RenderInterfaceTest, ResolutionAndCommandsAreFixed)
{
    UGCNViewport* const Viewport = Viewports().Viewports[1];
    // The requested size is ignored: the call reports success and sets 640 x 480.
    EXPECT_EQ(RI.SetRes(Viewport, 800, 600, 1), 1);
    EXPECT_EQ(Viewport->SizeX, 640);
    EXPECT_EQ(Viewport->SizeY, 480);
    // The viewport outlives this test, and the split-screen lock test expects it to be 320 wide.
    Viewport->SizeX = 320;
    FStringOutputDevice Out;
    // The command is recognised by its first word, whatever follows. One that is not known returns
    // 0.
    EXPECT_EQ(RI.Exec("PS2Toggle something", Out), 1);
    EXPECT_EQ(RI.Exec("FLUSH", Out), 0);
}
