// The generated main menu page drawn as the console draws it: the UI's
// quads through the canvas utility, the GPU render device and the GPU
// stand-in's rasteriser, into a frame written as a PNG file beside the test
// program for a person to look at.
#include "GCNRenderFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ContentGen.h"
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
}

TEST_F(MenuPictureTest, TheTitlePageShowsItsBackdropTitleAndPressAOnTheFrame)
{
    UI->Load(FString("MenuOut"), FString(""));
    ASSERT_EQ(UI->m_pEngine->GetStack(0)->GetNbPages(), 1u);

    // The frame goes to a PNG file beside the test program.
    const fs::path Folder = fs::read_symlink("/proc/self/exe").parent_path() / "MenuPicture";
    fs::remove_all(Folder);

    // Viewport 0 is 320 x 480: the 640 x 480 page is drawn at half its width.
    UViewport* const Viewport = FRenderViewports::Get().Viewports[0];
    Viewport->RenderTarget = FViewportRenderTarget(Viewport);
    Viewport->RI = &RI;
    RI.Lock(Viewport, nullptr, nullptr);
    UI->Tick(16.f);
    UI->Draw(Viewport);
    ::setenv("ASHGROVE_FRAMES", (Folder.string() + ",1").c_str(), 1);
    RI.Lock(Viewport, nullptr, nullptr);        // the next frame's lock shows this one
    ::unsetenv("ASHGROVE_FRAMES");
    Viewport->RI = nullptr;

    const GXTestBuffer Frame = GXTestLastDisplayCopy();
    ASSERT_GE(Frame.Width, 320);
    ASSERT_GE(Frame.Height, 480);
    bool bWritten = false;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
        bWritten = bWritten || Entry.path().extension() == ".png";
    EXPECT_TRUE(bWritten) << Folder;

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
