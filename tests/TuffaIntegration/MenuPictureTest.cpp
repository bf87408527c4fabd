// The generated main menu page drawn as the console draws it: the UI's
// quads through the canvas utility, the GPU render device and the GPU
// stand-in's rasteriser, into a frame written as a PNG file beside the test
// program for a person to look at.
#include "GCNRenderFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentGen.h"
#include "FreshProcess.h"
#include "MemoryFileManager.h"
#include "TuffaIntegration.h"

namespace fs = std::filesystem;

namespace
{
    bool Near(GXColor Got, FColor Want)
    {
        auto Close = [](INT A, INT B) { return A - B <= 2 && B - A <= 2; };
        return Close(Got.r, Want.R) && Close(Got.g, Want.G) && Close(Got.b, Want.B);
    }

    std::string Text(GXColor C)
    {
        return "(" + std::to_string(C.r) + ", " + std::to_string(C.g) + ", " + std::to_string(C.b) + ")";
    }

    // A fresh render interface of the first viewport, and the user interface
    // over the generated menu sets in files of the test's own.
    class MenuPictureTest : public GCNMaterialTest
    {
    protected:
        void SetUp() override
        {
            GCNMaterialTest::SetUp();
            SavedFiles = GFileManager;
            GFileManager = &Files;
            SavedConfig = GConfig;
            GConfig = FConfigCacheIni::Factory();
            SavedSearch = GPackageSearchPaths;
            GPackageSearchPaths.Empty();
            GPackageSearchPaths.AddItem(FString("../Textures/*.qtx"));
            GPackageSearchPaths.AddItem(FString("../System/*.u"));
            Files.Files["Tuffa.ini"] = TuffaIniText();
            for (const auto& [Path, Bytes] : MenuPackageFiles())
                Files.Files[Path] = Bytes;
            // The texture packages import the engine's classes from their packages.
            UObject::SavePackage(FindObject<UPackage>(nullptr, "Core"), nullptr, 0, "../System/Core.u", GNull, nullptr);
            UObject::SavePackage(FindObject<UPackage>(nullptr, "Engine"), nullptr, 0, "../System/Engine.u", GNull,
                                 nullptr);
            std::vector<FContentFile> Written;
            ASSERT_TRUE(WriteMenuTextures(Written));
            UI = (UTuffaUISubsystem*)UObject::StaticConstructObject(
                UTuffaUISubsystem::StaticClass(), UObject::GetTransientPackage(), NAME_None, 0, nullptr, GError);
            ASSERT_TRUE(UI->Init());
        }

        void TearDown() override
        {
            delete UI;
            delete GConfig;
            GConfig = SavedConfig;
            GFileManager = SavedFiles;
            GPackageSearchPaths = SavedSearch;
            GCNMaterialTest::TearDown();
        }

        FMemoryFileManager Files;
        FFileManager* SavedFiles = nullptr;
        FConfigCache* SavedConfig = nullptr;
        TArray<FString> SavedSearch;
        UTuffaUISubsystem* UI = nullptr;
    };

    // One frame of the user interface on viewport 0 (320 x 480: the 640 x 480
    // page is drawn at half its width), as the display shows it. With a
    // folder, the frame also goes there as a PNG file.
    GXTestBuffer DrawFrame(FGCNRenderInterface& RI, UTuffaUISubsystem* UI, const char* Folder = nullptr)
    {
        UViewport* const Viewport = FRenderViewports::Get().Viewports[0];
        Viewport->RenderTarget = FViewportRenderTarget(Viewport);
        Viewport->RI = &RI;
        RI.Lock(Viewport, nullptr, nullptr);
        UI->Tick(16.f);
        UI->Draw(Viewport);
        if (Folder)
            ::setenv("ASHGROVE_FRAMES", (std::string(Folder) + ",1").c_str(), 1);
        RI.Lock(Viewport, nullptr, nullptr);        // the next frame's lock shows this one
        ::unsetenv("ASHGROVE_FRAMES");
        Viewport->RI = nullptr;
        return GXTestLastDisplayCopy();
    }

    // The title page on the frame: its backdrop, its "press A" button, its
    // title's letters; nothing of it in the second viewport's half.
    void ExpectTheTitlePage(const GXTestBuffer& Frame)
    {
        ASSERT_GE(Frame.Width, 320);
        ASSERT_GE(Frame.Height, 480);
        struct FPixel { INT X, Y; FColor Want; const char* What; };
        const FPixel Pixels[] = {
            { 10, 470, MenuBackdropColor, "backdrop, bottom left" },
            { 300, 10, MenuBackdropColor, "backdrop, top right" },
            { 115, 350, MenuButtonColor, "press A, left of its label" },
        };
        for (const FPixel& P : Pixels)
            EXPECT_TRUE(Near(Frame.At(P.X, P.Y), P.Want)) << P.What << ": " << Text(Frame.At(P.X, P.Y));
        // The title's line shows letters in the title's colour (their edges
        // blend into the backdrop at half width), with the backdrop between and
        // inside them.
        INT Inked = 0, Open = 0;
        for (INT Y = 80; Y < 130; Y++)
            for (INT X = 100; X < 300; X++)
            {
                const GXColor C = Frame.At(X, Y);
                const INT Off = Max(Max(Abs(C.r - MenuTitleColor.R), Abs(C.g - MenuTitleColor.G)), Abs(C.b - MenuTitleColor.B));
                Inked += Off <= 8;
                Open += Near(C, MenuBackdropColor);
            }
        EXPECT_GT(Inked, 10) << "the title's letters";
        EXPECT_GT(Open, Inked) << "the backdrop around the title's strokes";
        // The second viewport's half holds nothing of the page.
        EXPECT_TRUE(Near(Frame.At(480, 240), FColor(0, 0, 0, 255))) << Text(Frame.At(480, 240));
    }
}

TEST_F(MenuPictureTest, TheTitlePageShowsItsBackdropTitleAndPressAOnTheFrame)
{
    UI->Load(FString("MenuOut"), FString(""));
    ASSERT_EQ(UI->m_pEngine->GetStack(0)->GetNbPages(), 1u);

    // The frame goes to a PNG file beside the test program.
    const fs::path Folder = fs::read_symlink("/proc/self/exe").parent_path() / "MenuPicture";
    fs::remove_all(Folder);
    const GXTestBuffer Frame = DrawFrame(RI, UI, Folder.c_str());
    bool bWritten = false;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
        bWritten = bWritten || Entry.path().extension() == ".png";
    EXPECT_TRUE(bWritten) << Folder;
    ExpectTheTitlePage(Frame);
}

// The console's collection between two frames of the title page, the
// objects held as the program holds them: the engine in the root set, the
// user interface its subsystem. The pictures and glyph pages the page draws
// are held by nothing else, and the next frame draws the page again; once
// the menu set is unloaded they may go.
TEST_F(MenuPictureTest, ACollectionBetweenFramesKeepsWhatThePageDraws)
{
    RunInFreshProcess([&] {
        GGlobalTempObjects = ConstructObject<UGlobalTempObjects>(UGlobalTempObjects::StaticClass());
        UGameEngine* const Engine = ConstructObject<UGameEngine>(UGameEngine::StaticClass());
        Engine->AddToRoot();
        Engine->UserInterface = UI;
        // The test's own client and viewports stand in for the program's.
        FRenderViewports::Get().Client->AddToRoot();
        for (UGCNViewport* Viewport : FRenderViewports::Get().Viewports)
            Viewport->AddToRoot();

        UI->Load(FString("MenuOut"), FString(""));
        ASSERT_EQ(UI->m_pEngine->GetStack(0)->GetNbPages(), 1u);
        ExpectTheTitlePage(DrawFrame(RI, UI));

        // Every engine material of the UI's textures, by its path.
        struct FHeld { UMaterial* Material; FString Path; };
        std::vector<FHeld> Held;
        for (const tuffa::MaterialManager::TextureSlot& Slot : tuffa::MaterialManager::ms_singleton->m_slots)
            if (UMaterial* const Material = static_cast<TextureOmbrix*>(Slot.m_texture)->m_pUMaterial)
                Held.push_back({ Material, Material->GetPathName() });
        bool bPicture = false, bGlyphs = false;
        for (const FHeld& H : Held)
        {
            bPicture = bPicture || H.Path == FString("tfm_Menus.BACKDROP");
            bGlyphs = bGlyphs || appStrstr(*H.Path, "MENUFONT") != nullptr;
        }
        ASSERT_TRUE(bPicture) << "the title page's backdrop is not among the UI's textures";
        ASSERT_TRUE(bGlyphs) << "the menu font's glyph page is not among the UI's textures";

        EXPECT_TRUE(UObject::StaticExec("OBJ GARBAGE", *GNull));
        for (const FHeld& H : Held)
            ASSERT_EQ(UObject::StaticFindObject(UMaterial::StaticClass(), nullptr, *H.Path), H.Material)
                << *H.Path << " was freed while the UI still draws it";
        ExpectTheTitlePage(DrawFrame(RI, UI));

        // Unloaded, the menu set holds them no longer.
        UI->Unload(true);
        EXPECT_TRUE(UObject::StaticExec("OBJ GARBAGE", *GNull));
        EXPECT_EQ(UObject::StaticFindObject(UMaterial::StaticClass(), nullptr, "tfm_Menus.BACKDROP"), nullptr);
    });
}
