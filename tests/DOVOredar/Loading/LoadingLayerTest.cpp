#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

#include "../../Engine/GameEngine/EngineTestSupport.h"
#include "FreshProcess.h"
#include "GCNLoading.h"
#include "GCNRender.h"
#include "gx/gx_test.h"

namespace
{
    class LoadingLayer : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            GXTestReset();
            timeElapsed = 0.0f;
        }

        static void Run(GCNLoadingLayer& L, INT Frames, FLOAT Dt)
        {
            timeElapsed = Dt;
            for (INT i = 0; i < Frames; i++)
                L.Tick();
        }

        static void Pivot(GCNLoadingLayer& L)
        {
            L.PivotX = (L.X1 + L.X2) / 2;
            L.PivotY = (L.Y1 + L.Y2) / 2;
            L.PivotRelPosX = L.PivotRelPosY = 0.5f;
        }
    };
}

TEST_F(LoadingLayer, APlainColourLayerIsATranslucentQuad)
{
    GCNLoadingLayer L;
    L.red = 255;
    L.green = L.blue = 0;
    L.Alpha = 0.5f;
    L.Display();
    const std::vector<GXTestDraw> Draws = GXTestTakeDraws();
    ASSERT_EQ(Draws.size(), 1u);
    ASSERT_EQ(Draws[0].Vertices.size(), 4u);
    const GXTestVertex& V = Draws[0].Vertices[2];
    EXPECT_EQ(V.R, 255);
    EXPECT_EQ(V.G, 0);
    EXPECT_EQ(V.A, 127);
    EXPECT_FLOAT_EQ(V.Xf, 640.0f);
    EXPECT_EQ(Draws[0].State.TevOp0, (uint32_t)GX_PASSCLR);
}

TEST_F(LoadingLayer, ZoomGrowsAboutThePivot)
{
    GCNLoadingLayer L;
    L.X1 = 100; L.X2 = 300; L.Y1 = 0; L.Y2 = 100;
    Pivot(L);
    L.ZoomXY = 100.0f;
    L.Effects = EFF_ScrollX << 4;
    Run(L, 10, 0.1f);
    EXPECT_NEAR(L.X2 - L.X1, 300.0f, 1e-3f);
    EXPECT_NEAR(L.Y2 - L.Y1, 150.0f, 1e-3f);
    EXPECT_NEAR((L.X1 + L.X2) / 2, 200.0f, 1e-3f);

    GCNLoadingLayer Flat;
    Flat.X1 = Flat.X2 = 50;
    Pivot(Flat);
    Flat.ZoomXY = 100.0f;
    Flat.Effects = EFF_ScrollX << 4;
    Run(Flat, 5, 0.1f);
    EXPECT_FLOAT_EQ(Flat.X1, 50.0f);
    EXPECT_FLOAT_EQ(Flat.X2, 50.0f);
}

// A pulse from 1 at 0.5 a second reaches 0 at 2 s and rises again; a blink
// shows its script alpha while the alpha is at 0.5 or more.
TEST_F(LoadingLayer, PulseAndBlink)
{
    GCNLoadingLayer Pulse;
    Pulse.Effects = EFF_Pulse;
    Pulse.AlphaSpeed = -0.5f;
    Run(Pulse, 20, 0.1f);
    EXPECT_NEAR(Pulse.Alpha, 0.0f, 1e-4f);
    Run(Pulse, 2, 0.1f);
    EXPECT_GT(Pulse.Alpha, 0.0f);

    GCNLoadingLayer Blink;
    Blink.Effects = EFF_Blink;
    Blink.iniAlpha = 0.8f;
    Blink.AlphaSpeed = -0.5f;
    GXTestTakeDraws();
    Run(Blink, 9, 0.1f);
    EXPECT_EQ(GXTestTakeDraws().back().Vertices[0].A, (uint8_t)(255 * 0.8f));
    Run(Blink, 3, 0.1f);
    EXPECT_EQ(GXTestTakeDraws().back().Vertices[0].A, 0);
}

TEST_F(LoadingLayer, AMosaicRevealsEveryCellOnce)
{
    GCNLoadingMosaic M;
    M.nbCaseX = M.nbCaseY = 3;
    M.Speed = 0.2f;
    FLOAT Seconds = 0.0f;
    while (M.nbDisplayedCase < 9 && Seconds < 10.0f)
    {
        Run(M, 1, 1.0f / 60.0f);
        Seconds += 1.0f / 60.0f;
    }
    EXPECT_EQ(M.nbDisplayedCase, 9);
    EXPECT_NEAR(Seconds, 9 * (0.2f + 1.0f / 60.0f), 0.1f);
    GXTestTakeDraws();
    M.Display();
    EXPECT_EQ(GXTestTakeDraws().size(), 9u);
}

namespace LoadingTest
{
    // A canvas that notes its direct text: what the loading screen asks of the engine's canvas.
    class ULoadingTextCanvas : public ::UCanvas
    {
        DECLARE_CLASS(ULoadingTextCanvas, ::UCanvas, 0, Engine)
        ULoadingTextCanvas() {}
        void StaticConstructor() {}
        static inline std::vector<std::string> Texts;
        static inline FLOAT ScaleX = 0, ScaleY = 0;
        static inline INT X = 0, Y = 0;
        static inline FPlane Color;
        static inline bool bFont = false;
        void DrawStringDirect(UFont* InFont, FLOAT InScaleX, FLOAT InScaleY, INT InX, INT InY, const char* Text,
                              FPlane InColor) override
        {
            Texts.push_back(Text);
            bFont = InFont != nullptr;
            ScaleX = InScaleX, ScaleY = InScaleY, X = InX, Y = InY, Color = InColor;
        }
    };
    IMPLEMENT_CLASS(ULoadingTextCanvas)
}
using FLoadingTextCanvas = LoadingTest::ULoadingTextCanvas;

namespace
{
    // A font, a real render interface and a text canvas that notes the
    // direct text it is given, while the scope lives.
    struct FCanvasScope
    {
        FGCNRenderInterface RI;
        FGCNRenderInterface* SavedInterface = GCNRenderInterface;
        INT SavedInitialised = g_bIsRIInitialised;
        FCanvasScope()
        {
            RI.Init();
            GCNRenderInterface = &RI;
            TextFont = ConstructObject<UFont>(UFont::StaticClass());
            TextCanvas = ConstructObject<FLoadingTextCanvas>(FLoadingTextCanvas::StaticClass());
            FLoadingTextCanvas::Texts.clear();
        }
        ~FCanvasScope()
        {
            if (UCanvas* const Canvas = Cast<UCanvas>(TextCanvas.load()))
            {
                delete Canvas->pCanvasUtil;
                Canvas->pCanvasUtil = nullptr;
            }
            TextFont = nullptr;
            TextCanvas = nullptr;
            GCNRenderInterface = SavedInterface;
            g_bIsRIInitialised = SavedInitialised;
        }
    };
}

// A text layer draws at its integer corner, scaled by ZoomXY, its first
// marker filled; without a font or before the render interface is up it
// draws nothing.
TEST_F(LoadingLayer, TextLayersScaleAndFillMarkers)
{
    RunInFreshProcess([] {
        FEngineWorld World;             // the object system: the font and the canvas are real
        FCanvasScope Scope;
        appStrcpy(g_stPlayerStats.szTime, "02:05");
        StatsRankLetter(2, g_stPlayerStats.szTimeRank);
        GCNLoadingText T;
        appStrcpy(T.Text, "Time: $T ($U)");
        T.ZoomXY = 2.0f;
        T.X1 = 100.7f;
        T.Y1 = 40.2f;
        T.red = 255;
        T.green = 0;
        T.blue = 51;
        T.Alpha = 0.1f;
        T.Tick();
        ASSERT_EQ(FLoadingTextCanvas::Texts.size(), 1u);
        EXPECT_EQ(FLoadingTextCanvas::Texts[0], "Time: 02:05 ($U)");
        EXPECT_TRUE(FLoadingTextCanvas::bFont);
        EXPECT_NE(Cast<UCanvas>(TextCanvas)->pCanvasUtil, nullptr) << "the canvas's batcher, made on first use";
        EXPECT_FLOAT_EQ(FLoadingTextCanvas::ScaleX, 2.0f);
        EXPECT_FLOAT_EQ(FLoadingTextCanvas::ScaleY, 2.0f);
        EXPECT_EQ(FLoadingTextCanvas::X, 100);
        EXPECT_EQ(FLoadingTextCanvas::Y, 40);
        EXPECT_FLOAT_EQ(FLoadingTextCanvas::Color.Z, 0.2f);
        EXPECT_FLOAT_EQ(FLoadingTextCanvas::Color.W, 1.0f);     // a text layer's alpha does not apply
        GCNRenderInterface = nullptr;                    // the render interface is not up
        T.Tick();
        GCNRenderInterface = &Scope.RI;
        TextFont = nullptr;
        T.Tick();
        EXPECT_EQ(FLoadingTextCanvas::Texts.size(), 1u);
    });
}

// A script's corner far off the screen (or scrolled there) stays an integer
// pixel off the screen, on its own side.
TEST_F(LoadingLayer, TextCornersFarOffTheScreenStayOffIt)
{
    RunInFreshProcess([] {
        FEngineWorld World;
        FCanvasScope Scope;
        struct FCase { FLOAT X, Y; INT WantX, WantY; };
        const FCase Cases[] = {
            { 1e16f, -1e16f, 1 << 16, -(1 << 16) },
            { -3e9f, 3e9f, -(1 << 16), 1 << 16 },
            { NAN, 12.5f, 1 << 16, 12 },
        };
        for (const FCase& C : Cases)
        {
            GCNLoadingText T;
            appStrcpy(T.Text, "far");
            T.ZoomXY = 1.0f;
            T.X1 = C.X;
            T.Y1 = C.Y;
            T.Tick();
            EXPECT_EQ(FLoadingTextCanvas::X, C.WantX) << C.X;
            EXPECT_EQ(FLoadingTextCanvas::Y, C.WantY) << C.Y;
        }
    });
}

// In Japanese a rank title is drawn with the ROM font and the canvas text is
// empty; in French the same layer draws its title on the canvas.
TEST_F(LoadingLayer, JapaneseRankTitlesUseTheRomFont)
{
    RunInFreshProcess([] {
        FEngineWorld World;             // the object system: the font and the canvas are real
        FCanvasScope Scope;
        const std::string Language = UObject::GetLanguage();
        g_stPlayerStats.pszRank = StatsRankTitle("ENG", 2);
        GCNLoadingText T;
        appStrcpy(T.Text, "$K");
        UObject::SetLanguage("JPN");
        T.Tick();
        UObject::SetLanguage("FRE");
        g_stPlayerStats.pszRank = StatsRankTitle("FRE", 2);
        T.Tick();
        UObject::SetLanguage(Language.c_str());
        ASSERT_EQ(FLoadingTextCanvas::Texts.size(), 2u);
        EXPECT_EQ(FLoadingTextCanvas::Texts[0], "");
        EXPECT_EQ(FLoadingTextCanvas::Texts[1], "Guerrier");
    });
}

// A mosaic re-initialised while its flags still show revealed cells (its grid
// not read again) does not spin looking for a hidden cell.
TEST_F(LoadingLayer, AStaleMosaicDoesNotHang)
{
    GCNLoadingMosaic M;
    M.nbCaseX = M.nbCaseY = 2;
    for (INT& Cell : M.bDisplayedCase)
        Cell = 1;
    M.nbDisplayedCase = 0;
    Run(M, 1, 0.1f);
    EXPECT_EQ(M.nbDisplayedCase, 4);
}

TEST(LoadingText, TheTextTargetIsARenderTargetOfTheTextureFamily)
{
    FBaseTexture& Texture = TextRT;
    EXPECT_EQ(Texture.GetRenderTargetInterface(), &TextRT);
    EXPECT_EQ(Texture.GetTextureInterface(), nullptr);
    EXPECT_EQ(Texture.GetWidth(), 640);
    EXPECT_EQ(Texture.GetHeight(), 360);
    EXPECT_EQ(Texture.GetFormat(), TEXF_RGBA8);
    EXPECT_EQ(Texture.GetCacheId() & 0xFF, 0xE0u);
    EXPECT_EQ(TextRT.GetFOVMultY(), 1.0f);
}
