// The generated start map drawn by the GPU device from its player start,
// into picture files: the level view walks the room's BSP and the device
// rasterises the floor of the zone it stands in.
#include "ContentPictureFixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class LevelPictureTest : public GCNContentPictureTest
{
protected:
    LevelPictureTest() : GCNContentPictureTest("ASHGROVE_LEVEL_PICTURE_ROOT", "ashgrove-level-picture-") {}

    // The generated start map loaded in this process, seen by the first
    // viewport's player from the player start, lit, its surfaces shown.
    struct FStartView
    {
        APlayerStart*      Start = nullptr;
        UGCNViewport*      Viewport = nullptr;
        APlayerController* Player = nullptr;
    };
    void StartView(FConsoleMemory& Memory, FStartView& V)
    {
        UPackage* Map = nullptr;
        ULevel* Level = nullptr;
        ASSERT_NO_FATAL_FAILURE(LoadStartLevel(Memory, Map, Level));
        for (INT i = 0; i < Level->Actors.Num() && !V.Start; i++)
            V.Start = Cast<APlayerStart>(Level->Actors(i));
        ASSERT_NE(V.Start, nullptr);
        ASSERT_NO_FATAL_FAILURE(SeatPlayer(Map, Level, V.Viewport, V.Player));
        V.Player->RendMap = 5;
        V.Player->ShowFlags = 0x02000000;
        V.Viewport->ClassifyView(V.Player);
    }
};

TEST_F(LevelPictureTest, TheStartMapFromItsPlayerStartDrawsTheEastFloorIntoAPictureFile)
{
    Generate();
    RunInFreshProcess([&] {
        FConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
        FStartView V;
        ASSERT_NO_FATAL_FAILURE(StartView(Memory, V));
        APlayerStart* const Start = V.Start;
        UGCNViewport* const Viewport = V.Viewport;
        APlayerController* const Player = V.Player;
        FGCNRenderInterface RI;
        RI.Init();
        GiveBuffers();

        const fs::path Folder = Root / "frames";
        fs::create_directories(Folder);
        setenv("ASHGROVE_FRAMES", Folder.c_str(), 1);
        RI.Lock(Viewport, nullptr, nullptr);
        {
            // The player start lies on the door's plane, which counts it in the east zone.
            FCameraSceneNode View(Viewport, &Viewport->RenderTarget, Player, Start->Location, Start->Rotation, 90.f);
            EXPECT_EQ(View.ViewZone, 2);
            View.Render(&RI);
        }
        const GXTestBuffer Drawn = GXTestReadEfb();
        RI.Lock(Viewport, nullptr, nullptr);        // the next frame's lock shows this one
        unsetenv("ASHGROVE_FRAMES");
        Viewport->Actor = nullptr;
        INT Files = 0;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
            Files += Entry.path().extension() == ".png";
        EXPECT_GE(Files, 1);
        const GXTestBuffer Shown = GXTestLastDisplayCopy();
        EXPECT_GE(Shown.Width, 320);
        EXPECT_GE(Shown.Height, 480);

        // Looking east along the floor from 64 units above it: every pixel
        // below the horizon holds the floor, nearer lower down; the room
        // has no far wall, so the band above the horizon stays at the
        // cleared depth. (The surface's colours wait for the device's
        // materials; its depths are the picture's test.)
        ASSERT_EQ(Drawn.Depth.size(), (size_t)Drawn.Width * Drawn.Height);
        const uint32_t Cleared = Drawn.DepthAt(160, 200);
        for (INT X = 8; X < 320; X += 24)
        {
            EXPECT_EQ(Drawn.DepthAt(X, 200), Cleared) << X;
            uint32_t Farther = Cleared;
            for (INT Y = 260; Y < 480; Y += 20)
            {
                EXPECT_LT(Drawn.DepthAt(X, Y), Farther) << X << ", " << Y;
                Farther = Drawn.DepthAt(X, Y);
            }
        }
    });
}
}

// The stand-in's fast fill draws the start map's view as its reference
// fill (every pixel through the whole pipeline) does: every pixel equal.
TEST_F(LevelPictureTest, TheStartMapsViewIsTheSameWithTheReferenceFill)
{
    Generate();
    RunInFreshProcess([&] {
        FConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
        FStartView V;
        ASSERT_NO_FATAL_FAILURE(StartView(Memory, V));
        FGCNRenderInterface RI;
        RI.Init();
        GiveBuffers();
        GXTestBuffer Drawn[2];
        for (INT Pass = 0; Pass < 2; Pass++)
        {
            GXTestSetReferenceFill(Pass == 0);
            RI.Lock(V.Viewport, nullptr, nullptr);
            FCameraSceneNode View(V.Viewport, &V.Viewport->RenderTarget, V.Player, V.Start->Location, V.Start->Rotation, 90.f);
            View.Render(&RI);
            Drawn[Pass] = GXTestReadEfb();
        }
        GXTestSetReferenceFill(false);
        V.Viewport->Actor = nullptr;
        ASSERT_EQ(Drawn[0].Color.size(), Drawn[1].Color.size());
        size_t Differ = 0, Drawable = 0;
        for (size_t i = 0; i < Drawn[0].Color.size(); i++)
        {
            const GXColor A = Drawn[0].Color[i], B = Drawn[1].Color[i];
            Differ += A.r != B.r || A.g != B.g || A.b != B.b || A.a != B.a || Drawn[0].Depth[i] != Drawn[1].Depth[i];
            Drawable += Drawn[0].Depth[i] != 0xFFFFFF;
        }
        EXPECT_GT(Drawable, 10000u);        // the view holds the floor
        EXPECT_EQ(Differ, 0u);
    });
}

namespace
{
// The frames' folder: under ASHGROVE_FRAMES when the run names one, else
// under the test's own root.
fs::path PostEffectFrames(const fs::path& Root)
{
    const char* const Named = std::getenv("ASHGROVE_FRAMES");
    return (Named && *Named ? fs::path(Named) : Root / "frames") / "post-effects";
}

INT Luma(const GXColor& C) { return (77 * C.r + 150 * C.g + 29 * C.b) >> 8; }
}

TEST_F(LevelPictureTest, TheStartMapWithTheDefaultGlowAndAStrongerContrastIntoPictureFiles)
{
    Generate();
    const fs::path Folder = PostEffectFrames(Root);
    RunInFreshProcess([&] {
        FConsoleMemory Memory{ MALLOCDL_ThisBuild, 0 };
        FStartView V;
        ASSERT_NO_FATAL_FAILURE(StartView(Memory, V));
        APlayerStart* const Start = V.Start;
        UGCNViewport* const Viewport = V.Viewport;
        APlayerController* const Player = V.Player;
        FGCNRenderInterface RI;
        RI.Init();
        GiveBuffers();
        std::vector<BYTE> PostEffectBuffers(1536000 + 64);
        GPostEffectBuffers = Align(PostEffectBuffers.data(), 32);
        GCNRenderInterface = &RI;
        RI.PostEffectManager->Init();
        FPostEffectManager& Effects = *RI.PostEffectManager;

        fs::create_directories(Folder);
        setenv("ASHGROVE_FRAMES", Folder.c_str(), 1);
        // One frame of the room, then the effect Apply draws over it.
        auto Frame = [&](const std::function<void()>& Apply) {
            RI.Lock(Viewport, nullptr, nullptr);
            FCameraSceneNode View(Viewport, &Viewport->RenderTarget, Player, Start->Location, Start->Rotation, 90.f);
            View.Render(&RI);
            const GXTestBuffer Before = GXTestReadEfb();
            Effects.SetPostEffectStates(PES_DoPostEffect, 1, 0.f, nullptr);
            Apply();
            Effects.ApplyPostEffect();
            Effects.SetPostEffectStates(PES_DoPostEffect, 0, 0.f, nullptr);
            return std::make_pair(Before, GXTestReadEfb());
        };
        const auto Glow = Frame([&] {
            Effects.BeginGlowPass();
            Effects.EndGlowPass();
        });
        const FLOAT Contrast[2] = { 1.5f, 0.f };
        const auto Contrasted = Frame([&] { Effects.SetPostEffectStates(PES_ScreenContrast, 1, 0.f, (void*)Contrast); });
        RI.Lock(Viewport, nullptr, nullptr);        // the next frame's lock shows the last one
        unsetenv("ASHGROVE_FRAMES");
        Viewport->Actor = nullptr;
        INT Files = 0;
        for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
            Files += Entry.path().extension() == ".png";
        EXPECT_GE(Files, 2);

        // Nothing glows in the room: the glow adds nothing to the scene.
        INT GlowChanged = 0, Brighter = 0, Darker = 0, Wrong = 0, ContrastChanged = 0;
        for (INT Y = 0; Y < 480; Y += 4)
            for (INT X = 0; X < 320; X += 4)
            {
                const GXColor A = Glow.first.At(X, Y), B = Glow.second.At(X, Y);
                GlowChanged += std::abs(A.r - B.r) > 3 || std::abs(A.g - B.g) > 3 || std::abs(A.b - B.b) > 3;
                // Stronger contrast: light parts lighter, dark parts darker.
                const INT L = Luma(Contrasted.first.At(X, Y)), After = Luma(Contrasted.second.At(X, Y));
                ContrastChanged += std::abs(After - L) > 8;
                if (L > 160)
                    (After >= L - 2 ? Brighter : Wrong)++;
                else if (L < 60)
                    (After <= L + 2 ? Darker : Wrong)++;
            }
        EXPECT_EQ(GlowChanged, 0);
        EXPECT_EQ(Wrong, 0);
        EXPECT_GT(Brighter + Darker, 0);
        EXPECT_GT(ContrastChanged, 0);
        GCNRenderInterface = nullptr;
    });
}
