// The console's viewport manager: split layouts, the full-screen viewport
// and its repaint, remotes tied to players, a viewport's place on the
// screen and its layout commands.
#include "GCNInputWorld.h"

namespace
{

// The width 123 is a marker that a layout would overwrite. With three viewports UpdateSplit leaves
// it alone; once a fourth exists, all of them get 320 x 240, a quarter of the 640 x 480 screen.
TEST(GCNViewports, SplitLayoutsGiveFixedSizesAndThreeViewportsKeepTheirs)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(3);
        for (INT i = 0; i < 3; i++)
            W.Viewport(i)->SizeX = 123;
        W.Client->UpdateSplit();
        EXPECT_EQ(W.Viewport(2)->SizeX, 123);
        // Constructing a viewport with the client as its outer is enough to register it: the loop
        // below reaches index 3 without any explicit add.
        ConstructObject<UGCNViewport>(UGCNViewport::StaticClass(), W.Client);
        W.Client->UpdateSplit();
        for (INT i = 0; i < 4; i++)
        {
            EXPECT_EQ(W.Viewport(i)->SizeX, 320);
            EXPECT_EQ(W.Viewport(i)->SizeY, 240);
        }
    });
}

// The selected viewport takes 640 x 480 and the other has no width. The call log then shows which
// viewports a Tick drew and in what order, with "last" on the final one of the frame.
TEST(GCNViewports, OneFullScreenViewportIsTheOnlyOneDrawnAndUnknownNumbersAreIgnored)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(2);
        FStringOutputDevice Out;
        EXPECT_TRUE(W.Client->Exec("FULLSCREENVIEWPORT 1", Out));
        EXPECT_EQ(W.Viewport(1)->SizeX, 640);
        EXPECT_EQ(W.Viewport(1)->SizeY, 480);
        EXPECT_EQ(W.Viewport(0)->SizeX, 0);
        W.Client->Tick();
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "Draw 1 last" }));
        // Index 7 names none of the two viewports. Exec still returns true, because the command
        // was recognised, and the selection stays at 1.
        EXPECT_TRUE(W.Client->Exec("FULLSCREENVIEWPORT 7", Out));
        EXPECT_EQ(W.Client->FullscreenViewport, 1);
        // -1 ends the full-screen selection, so the next Tick draws both viewports again.
        EXPECT_TRUE(W.Client->Exec("FULLSCREENVIEWPORT -1", Out));
        // The log still holds the first Tick's draw, and the comparison below is exact, so it has
        // to be emptied first.
        GCalls().clear();
        W.Client->Tick();
        EXPECT_EQ(GCalls(), (std::vector<std::string>{ "Draw 0", "Draw 1 last" }));
        EXPECT_TRUE(W.Client->Exec("NUMVIEWPORTS", Out));
        EXPECT_STREQ(*Out, "2");
    });
}

// The second argument of Connect comes back as byte 5 of the viewport's JoyID, which is how the
// test tells the remotes apart.
TEST(GCNViewports, PlayersKeepTheirRemotesWhenOthersConnect)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(2);
        FGCNInputWorld::Connect(2, 7);
        W.Client->AttribPadToViewport();
        EXPECT_EQ(W.Viewport(0)->JoyID[5], 7);
        EXPECT_TRUE(SamePadID(W.Viewport(1)->JoyID, EmptyPadID));
        // This remote connects on 0, ahead of the first one's 2. Player 0 must still keep remote
        // 7, and the newcomer goes to the player whose ID was empty.
        FGCNInputWorld::Connect(0, 9);
        W.Client->AttribPadToViewport();
        EXPECT_EQ(W.Viewport(0)->JoyID[5], 7);
        EXPECT_EQ(W.Viewport(1)->JoyID[5], 9);
        EXPECT_EQ(W.Client->GetGetPadNumber(), 2);
    });
}

TEST(GCNViewports, AFourByThreeScreenIsLetterBoxed)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        UGCNViewport* const V = W.Viewport(0);
        V->fPosX = 0.f;
        V->fPosY = 0.5f;
        V->fRatioX = 1.f;
        V->fRatioY = 0.5f;
        // On a 4:3 screen the picture uses 360 of the 480 lines, with 60 blank above and below.
        // Half of that height is 180, and the offset is 60 + 0.5 * 360 = 240. On a wide screen all
        // 480 lines count, so the height becomes 240 while the offset happens to stay the same.
        V->UpdateSizeAndOffset(640, 480);
        EXPECT_EQ(V->OffY, 240);
        EXPECT_EQ(V->SizeY, 180);
        EXPECT_EQ(V->SizeX, 640);
        GIsWideScreen = 1;
        V->UpdateSizeAndOffset(640, 480);
        EXPECT_EQ(V->OffY, 240);
        EXPECT_EQ(V->SizeY, 240);
        // Without a size of its own a viewport keeps its place.
        V->fRatioY = 0.f;
        // The height ratio is now 0, so the 100 x 100 screen is not applied and the width of 640
        // from the call before remains.
        V->UpdateSizeAndOffset(100, 100);
        EXPECT_EQ(V->SizeX, 640);
    });
}

TEST(GCNViewports, TheCanvasClipFollowsTheViewportsArea)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        UGCNViewport* const V = W.Viewport(0);
        V->Canvas = (UCanvas*)UObject::StaticConstructObject(UCanvas::StaticClass(), UObject::GetTransientPackage(),
                                                            NAME_None, 0, nullptr, GError);
        // A leftover cursor position, which the size update has to put back to 0.
        V->Canvas->CurX = 7.f;
        V->fPosX = 0.25f;
        V->fPosY = 0.f;
        V->fRatioX = 0.5f;
        V->fRatioY = 1.f;
        V->UpdateSizeAndOffset(640, 480);
        EXPECT_EQ(V->Canvas->OrgX, 160.f);
        EXPECT_EQ(V->Canvas->OrgY, 60.f);
        EXPECT_EQ(V->Canvas->ClipX, 320.f);
        EXPECT_EQ(V->Canvas->ClipY, 360.f);
        EXPECT_EQ(V->Canvas->CurX, 0.f);
    });
}

// With the canvas installed, every viewport the client makes gets a canvas
// of its own, of the ini's class, pointing back at it; the frame's update
// resets each one to its own viewport's area.
TEST(GCNViewports, EachViewportGetsItsOwnCanvasResetToItsArea)
{
    RunInFreshProcess([] {
        // The world starts with no viewports, because the canvas has to be set up before the
        // viewports that are to receive one are constructed.
        FGCNInputWorld W(0, "Canvas=Engine.Canvas\r\n");
        StartCanvasDrawing();
        // The built-in font the stock fonts fall back on.
        UObject::StaticConstructObject(UFont::StaticClass(), UCanvas::StaticClass()->GetOuter(),
                                       FName("DefaultFont", FNAME_Add), ObjectFlags_Public, nullptr, GError);
        W.Client->WantedNumberOfActiveViewports = 2;
        for (INT i = 0; i < 2; i++)
            ConstructObject<UGCNViewport>(UGCNViewport::StaticClass(), W.Client)->ViewportIndex = i;
        ASSERT_EQ(W.Client->Viewports.Num(), 2);
        UCanvas* const First = W.Viewport(0)->Canvas;
        UCanvas* const Second = W.Viewport(1)->Canvas;
        ASSERT_TRUE(First && Second);
        EXPECT_NE(First, Second);
        W.Viewport(1)->SizeX = 320;
        W.Viewport(1)->SizeY = 240;
        for (INT i = 0; i < 2; i++)
        {
            UCanvas* const Canvas = W.Viewport(i)->Canvas;
            EXPECT_EQ(Canvas->GetClass(), UCanvas::StaticClass());
            EXPECT_EQ(Canvas->Viewport, W.Viewport(i));
            EXPECT_NE(Canvas->SmallFont, nullptr) << "the stock fonts fall back on the built-in one";
            // Two frames: what a frame's drawing left on the canvas is gone at the next.
            for (INT Frame = 0; Frame < 2; Frame++)
            {
                // A stale clip of 5 stands for what drawing left behind; Update must replace it
                // with the viewport's own size in both rounds.
                Canvas->ClipX = Canvas->ClipY = 5.f;
                Canvas->Update();
                EXPECT_EQ(Canvas->ClipX, (FLOAT)W.Viewport(i)->SizeX);
                EXPECT_EQ(Canvas->ClipY, (FLOAT)W.Viewport(i)->SizeY);
                EXPECT_EQ(Canvas->SizeX, W.Viewport(i)->SizeX);
                EXPECT_NE(Canvas->pCanvasUtil, nullptr);
            }
        }
    });
}

// Keys 255 and -1 are turned down with 0. The single event counted at the end shows that they did
// not reach the engine and that IK_Joy5 did.
TEST(GCNViewports, KeysOutsideTheTableGoNowhere)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(1);
        EXPECT_EQ(W.Viewport(0)->CauseInputEvent(255, IST_Press, 0.f), 0);
        EXPECT_EQ(W.Viewport(0)->CauseInputEvent(-1, IST_Press, 0.f), 0);
        EXPECT_EQ(W.Viewport(0)->CauseInputEvent(IK_Joy5, IST_Press, 0.f), 1);
        EXPECT_EQ(W.Engine->Events.size(), 1u);
    });
}

TEST(GCNViewports, TheMainViewportLaysOutAnotherAndOnlyExistingOnes)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(2);
        APlayerController* const Controllers[2] = { FEngineWorld::New<APlayerController>(),
                                                    FEngineWorld::New<APlayerController>() };
        for (INT i = 0; i < 2; i++)
            W.Viewport(i)->Actor = Controllers[i];
        W.Client->FOVRatioXY = 2.f;
        W.Viewport(0)->OpenWindow(0, 0, -1, -1, -1, -1);
        FStringOutputDevice Out;
        // Viewport 1 is not the main one, so its request to lay out viewport 0 is accepted as a
        // command but changes nothing: the ratio stays 0.
        EXPECT_TRUE(W.Viewport(1)->Exec("SetViewportPosSize id=0 X=0 Y=0 SizeX=0.5 SizeY=1", Out));
        EXPECT_EQ(W.Viewport(0)->fRatioX, 0.f);
        // The same command from viewport 0 takes effect. The half-width viewport gets a field of
        // view ratio of 2 * 0.45 = 0.9, and the client records the width ratio 0.5 as well.
        EXPECT_TRUE(W.Viewport(0)->Exec("SetViewportPosSize id=1 X=0 Y=0 SizeX=0.5 SizeY=1", Out));
        EXPECT_FLOAT_EQ(W.Viewport(1)->FOVRatioXY, 2.f * 0.45f);
        EXPECT_EQ(W.Client->VP2RatioX, 0.5f);
        // No viewport has id 9; the command still counts as handled.
        EXPECT_TRUE(W.Viewport(0)->Exec("SetViewportPosSize id=9 X=0 Y=0 SizeX=0.5 SizeY=1", Out));
        // The length given to viewport 0 arrives as the decay of pad state 0.
        EXPECT_TRUE(W.Viewport(0)->Exec("VIBRATE Length=2.5", Out));
        EXPECT_FLOAT_EQ(W.Client->InputManager->PadStates[0].VibrateDecay, 2.5f);
    });
}

} // namespace

namespace
{

TEST(GCNViewports, ClearSplitKeepsOnlyTheFirstViewportAndAFailedAddIsFatal)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(3);
        FStringOutputDevice Out;
        EXPECT_TRUE(W.Client->Exec("CLEARSPLIT", Out));
        ASSERT_EQ(W.Client->Viewports.Num(), 1);
        EXPECT_EQ(W.Viewport(0)->SizeX, 640);
        EXPECT_EQ(W.Viewport(0)->SizeY, 480);
        // No game is running, so no controller can be spawned for the new player.
        FErrorTrap Trap;
        // The failure surfaces as a fatal error thrown out of Exec, not as a false return value.
        EXPECT_THROW(W.Client->Exec("ADDSPLIT ?Name=Two", Out), FTestFatalError);
    });
}

TEST(GCNViewports, TheMenuTakesTheWholeScreenAndGivesItBack)
{
    RunInFreshProcess([] {
        FGCNInputWorld W(2);
        W.Client->FOVRatioXY = 1.5f;
        W.Viewport(0)->OpenWindow(0, 0, -1, -1, -1, -1);
        for (INT i = 0; i < 2; i++)
        {
            // Two full-width halves, one above the other: viewport 0 starts at 0 and viewport 1 at
            // 0.5.
            W.Viewport(i)->fPosY = 0.5f * i;
            W.Viewport(i)->fRatioX = 1.f;
            W.Viewport(i)->fRatioY = 0.5f;
        }
        // The wide screen keeps the letter box out of the numbers below, so a half is 240 lines
        // and not 180.
        GIsWideScreen = 1;
        FStringOutputDevice Out;
        // The main viewport grows to the whole screen and the other shrinks to no height, while
        // its field of view ratio equals the client's 1.5.
        EXPECT_TRUE(W.Viewport(0)->Exec("ExtendViewportBeforeMenu", Out));
        EXPECT_EQ(W.Viewport(0)->SizeX, 640);
        EXPECT_EQ(W.Viewport(0)->SizeY, 480);
        EXPECT_EQ(W.Viewport(1)->SizeY, 0);
        EXPECT_EQ(W.Viewport(1)->FOVRatioXY, 1.5f);
        // Restoring brings back the split described by the position and size ratios: 0.5 * 480
        // gives both the height of viewport 0 and the offset of viewport 1.
        EXPECT_TRUE(W.Viewport(0)->Exec("RestoreViewports", Out));
        EXPECT_EQ(W.Viewport(0)->SizeY, 240);
        EXPECT_EQ(W.Viewport(1)->OffY, 240);
        // Only the main viewport may do it.
        EXPECT_TRUE(W.Viewport(1)->Exec("ExtendViewportBeforeMenu", Out));
        // Still its half of the screen: had the command worked from viewport 1, this height would
        // have changed.
        EXPECT_EQ(W.Viewport(1)->SizeY, 240);
    });
}

} // namespace
