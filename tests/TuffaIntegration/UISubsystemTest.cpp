// The user-interface subsystem over generated UI packages and a generated
// "Tuffa.ini": menu sets, page stacks per viewport, input, pause, dialogs.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "TuffaIntegration.h"
#include "TuffaUIWorld.h"
#include "ContentGen.h"
#include "MaterialClasses.h"
#include "TextureClasses.h"
#include "MemoryFileManager.h"
#include "PackageWriter.h"
#include "RecordingRender.h"
#include "Tuffa.h"

using namespace tuffa_writer;

// Drives the UI subsystem through whole scenarios over content generated in memory. The fixture
// writes packages and an ini into the in-memory disc, its base then brings the subsystem up, and a
// test loads a map by name and reads back the page stacks, flags and recorded sound calls. A
// viewport joins by drawing once, so tests that send viewport input or check sound calls make one
// after the load. Tests of pure name, key and map rules need no fixture. Engine globals that a
// test changes, such as the language or the search paths, are shared with later tests and are put
// back.
class UTuffaTestClient : public UClient
{
    DECLARE_CLASS(UTuffaTestClient, UClient, 0, Engine)
    UTuffaTestClient() {}
};
IMPLEMENT_CLASS(UTuffaTestClient)

class UTuffaTestViewport : public UViewport
{
    DECLARE_CLASS(UTuffaTestViewport, UViewport, 0, Engine)
    UTuffaTestViewport() {}
};
IMPLEMENT_CLASS(UTuffaTestViewport)

// Records what pausing asks of the sound.
class UTuffaRecordingAudio : public UAudioSubsystem
{
    DECLARE_CLASS(UTuffaRecordingAudio, UAudioSubsystem, 0, Engine)
    UTuffaRecordingAudio() {}
    // The kind is joined to the call's name, so "PauseSound All" is compared as one string.
    void PauseSound(FString Kind) override { Calls.push_back(std::string("PauseSound ") + *Kind); }
    void ResumeSound(FString Kind) override { Calls.push_back(std::string("ResumeSound ") + *Kind); }
    void PauseMusicChrono() override { Calls.push_back("PauseMusicChrono"); }
    void ResumeMusicChrono() override { Calls.push_back("ResumeMusicChrono"); }
    // One list for all four calls, so a test can check the order between sound and music calls as
    // well as their number.
    std::vector<std::string> Calls;
};
IMPLEMENT_CLASS(UTuffaRecordingAudio)

namespace
{
    // Records the time steps its page is ticked with.
    struct FTickRecorder : tuffa::PageHandler
    {
        FTickRecorder() : tuffa::PageHandler(true) {}
        // Keeps the step exactly as the page receives it, after the subsystem has limited the
        // frame time.
        bool OnTick(tuffa::Page&, unsigned int Ms) override { Steps.push_back(Ms); return false; }
        std::vector<unsigned> Steps;
    };

    // Type 0 is what makes the area a page. The fixture's cursor has type 4, and a page line
    // naming it is refused.
    WArea Page(const char* Name, std::vector<WElement> Elements = {})
    {
        WArea Area;
        Area.type = 0;
        Area.name = Name;
        Area.elements = std::move(Elements);
        return Area;
    }

    // Builds the string from a range, not from a C string, because package data may hold zero
    // bytes that would cut it short.
    std::string Bytes(const WPackage& Package)
    {
        const std::vector<uint8_t> Data = Write(Package, false);
        return std::string(Data.begin(), Data.end());
    }

    // The sets differ on purpose. [MAIN] mixes PACKAGE and package, and both lines must load.
    // [INGAMEMP] lists five pages for four viewports, and its VISIBLE=10 must count as visible,
    // while [INGAMETUTO] has 0 and must come up hidden.
    const char* const Ini =
        "[MAIN]\r\nPACKAGE=main.tfb\r\npackage=common.tfb\r\nPAGE=Title\r\nVISIBLE=1\r\n"
        "[INGAME]\r\nPACKAGE=hud.tfb\r\nPACKAGE=common.tfb\r\nPAGE=Hud0\r\nVISIBLE=1\r\n"
        "[INGAMEMP]\r\nPACKAGE=hud.tfb\r\nPAGE=Hud0\r\nPAGE=Hud1\r\nPAGE=Hud2\r\nPAGE=Hud3\r\nPAGE=Hud4\r\nVISIBLE=10\r\n"
        "[INGAMETUTO]\r\nPACKAGE=hud.tfb\r\nPAGE=Hud0\r\nVISIBLE=0\r\n";
}

// Adds default content and a lazily made game engine to the UI world. A test may still replace
// entries in Files after SetUp, as long as it does so before the load that reads them.
class TuffaUITest : public TuffaUIWorld
{
protected:
    // Fills the disc first and calls the base last, because the base makes the config cache and
    // initialises the subsystem over these files.
    void SetUp() override
    {
        WPackage Main;
        Main.name = "main";
        WArea Cursor;
        Cursor.type = 4;
        Cursor.name = "Cursor";
        Main.areas = { Page("Title"), Page("Main"), Page("Chapters"), Cursor };
        WPackage Hud;
        Hud.name = "hud";
        Hud.areas = { Page("Hud0"), Page("Hud1"), Page("Hud2"), Page("Hud3"), Page("Hud4"), Page("Pause_Main_00") };
        // The dialog page holds no text itself. Its holder links to the area BoxText, whose text
        // element carries the <X> that the free-space dialog replaces with a number.
        WElement Holder;
        Holder.widget = 0;
        Holder.name = "Ainst_Text";
        Holder.hasLink = true;
        Holder.link.area = "BoxText";
        Holder.single = true;
        WElement Text;
        Text.widget = 8;
        Text.name = "Text";
        Text.text = u"Free <X> blocks";
        Text.single = true;
        WArea BoxText;
        BoxText.name = "BoxText";
        BoxText.elements = { Text };
        WPackage Common;
        Common.name = "Common";
        Common.areas = { BoxText, Page("MsgBox_Ok", { Holder }) };
        Files.Files["Tuffa.ini"] = Ini;
        Files.Files["../tuffa/main.tfb"] = Bytes(Main);
        Files.Files["../tuffa/hud.tfb"] = Bytes(Hud);
        Files.Files["../tuffa/common.tfb"] = Bytes(Common);
        TuffaUIWorld::SetUp();
    }

    // A viewport of a game engine with a recording sound, registered by drawing once.
    UViewport* Viewport(INT Index = 0)
    {
        // The engine, client and audio are made on the first call and shared by later viewports.
        // The engine gets its client and audio before the subsystem is told of it.
        if (!Game)
        {
            Game = NewObject<UGameEngine>();
            Game->Client = NewObject<UTuffaTestClient>();
            Game->Audio = Audio = NewObject<UTuffaRecordingAudio>();
            UI->SetUGameEngine(Game);
        }
        UViewport* const Result = (UViewport*)UObject::StaticConstructObject(
            UTuffaTestViewport::StaticClass(), Game->Client, NAME_None, 0, nullptr, GError);
        // Index and size are set before the draw, which is when the subsystem first sees the
        // viewport.
        Result->ViewportIndex = Index;
        Result->SizeX = 320;
        Result->SizeY = 240;
        Game->Client->Viewports.AddItem(Result);
        // Without this draw the subsystem answers 0 to the viewport's input. In the main menu the
        // first draw also pauses the game.
        UI->Draw(Result);
        return Result;
    }

    // Names the page on top of a stack by comparing id hashes. An empty stack gives "", and a page
    // not in the list gives "?", so a failed check shows which of the two happened.
    std::string TopOf(INT Stack)
    {
        // The count is checked first so that Peek is not asked for the top of an empty stack.
        tuffa::Page* const Top = Host->GetStack(Stack)->GetNbPages() ? Host->GetStack(Stack)->Peek(false, 127) : nullptr;
        static const char* const Names[] = { "Title", "Main", "Chapters", "Hud0", "Hud1", "Hud2", "Hud3", "Hud4",
                                             "Pause_Main_00", "MsgBox_Ok" };
        for (const char* Name : Names)
            if (Top && Top->GetId() == tuffa::Id::Hash(Name))
                return Name;
        return Top ? "?" : "";
    }

    // Both pointers stay null until Viewport() is called, so a test must call it before it reads
    // Audio->Calls.
    UGameEngine* Game = nullptr;
    UTuffaRecordingAudio* Audio = nullptr;
};

// Case is ignored and one extension is dropped: "MENUOUT" and "MenuOut.x" both give eMain, but
// "menuout.a.b" does not. "K01RestaurantB.qnr" shows that a longer name can still pick the
// tutorial set. A name that matches nothing falls back to eInGame.
TEST(TuffaMenuSets, MapNamesPickTheirMenuSet)
{
    struct FCase { const char* Map; eMenuType Type; };
    static const FCase Cases[] = {
        { "MenuOut.x", eMain }, { "MENUOUT", eMain }, { "menuout.a.b", eInGame }, { "K01Restaurant", eInGameTuto },
        { "K01RestaurantB.qnr", eInGameTuto }, { "M04Multi", eInGameMP }, { "Credits", eCredits }, { "KDemo", eInGameDemo },
        { "Empty", eLinearize }, { "testleve2", eInGame }, { "", eInGame },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(EngineOmbrix::GetMenuToLoad(FString(C.Map)), C.Type) << C.Map;
}

TEST(TuffaHostFiles, NamesResolveCompareAndTypeAsTheUIExpects)
{
    // A relative name is resolved against the folder of its base. "main.tfb" is dropped from
    // "ui/menus/main.tfb", then ".." takes away "menus", which leaves "ui/tex/a.tga".
    FileNameOmbrix Base, Name;
    Base.SetIdentifier("ui/menus/main.tfb");
    Name.SetIdentifier(&Base, "../tex/a.tga");
    EXPECT_EQ(Name.GetIdentifier(), "ui/tex/a.tga");
    EXPECT_EQ(Name.GetFileType(), tuffa::TEXTURE_TGA);
    // This base has no folder for ".." to remove, so the ".." must stay in the result.
    Base.SetIdentifier("main.tfb");
    Name.SetIdentifier(&Base, "../tex/a.tga");
    EXPECT_EQ(Name.GetIdentifier(), "../tex/a.tga");
    // A base ending in a slash is all folder, and its own leading ".." is kept.
    Base.SetIdentifier("../tuffa/");
    Name.SetIdentifier(&Base, "hud.tfb");
    EXPECT_EQ(Name.GetIdentifier(), "../tuffa/hud.tfb");

    // Backslashes are stored as slashes, and the comparison accepts either kind and ignores case.
    // One extra letter at the end, as in ".tfbx", still makes the names differ.
    Name.SetIdentifier("a\\b\\c.tfb");
    EXPECT_EQ(Name.GetIdentifier(), "a/b/c.tfb");
    EXPECT_TRUE(Name.IsEqual("A/B/C.TFB"));
    EXPECT_TRUE(Name.IsEqual("a\\b\\c.tfb"));
    EXPECT_FALSE(Name.IsEqual("a/b/c.tfbx"));
    // The type follows from the extension whatever its case, and an extension the UI does not
    // handle gives UNKNOWN.
    Name.SetIdentifier("X.TFB");
    EXPECT_EQ(Name.GetFileType(), tuffa::PACKAGE_TFB);
    Name.SetIdentifier("x.png");
    EXPECT_EQ(Name.GetFileType(), tuffa::UNKNOWN);
}

TEST(TuffaHostKeys, KeysMeanTheirWidgetActions)
{
    KeyMapperOmbrix Keys;
    tuffa::KeyInput Key;
    // Code 46 belongs to edit box action 10 and code 8 to action 9. Checking 8 against both
    // actions shows that they are kept apart.
    Key.m_keyCode = 46;
    EXPECT_TRUE(Keys.IsMatchingKeyEditBox(10, Key));
    Key.m_keyCode = 8;
    EXPECT_FALSE(Keys.IsMatchingKeyEditBox(10, Key));
    EXPECT_TRUE(Keys.IsMatchingKeyEditBox(9, Key));
    EXPECT_TRUE(Keys.IsMatchingKeyListBox(7, Key));
    // These action numbers must match none of the sampled codes. Zero and negative codes are
    // included so that an unmapped key cannot trigger an action by accident.
    for (int Code : { 0, 8, 38, 1536, -1 })
    {
        Key.m_keyCode = Code;
        EXPECT_FALSE(Keys.IsMatchingKeyListBox(6, Key)) << Code;
        EXPECT_FALSE(Keys.IsMatchingKeyButtonInstance(0, Key)) << Code;
        EXPECT_FALSE(Keys.IsMatchingKeySlider(8, Key)) << Code;
        EXPECT_FALSE(Keys.IsMatchingKeyEditBox(-1, Key)) << Code;
    }
    // An engine key without a UI key gives -1, which is distinct from the 0 that IK_A gives.
    // IK_MouseX has no key here, yet ProcessInput still accepts it as an axis.
    struct FCase { INT EngineKey; INT UIKey; };
    static const FCase Cases[] = {
        { IK_A, 0 }, { IK_Escape, 27 }, { IK_Joy8, 0x606 }, { IK_F1, 0x602 }, { IK_Joy9, 0x605 }, { IK_Joy1, 38 },
        { IK_Z, -1 }, { IK_MouseX, -1 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(UTuffaUISubsystem::MapKey(C.EngineKey), C.UIKey) << C.EngineKey;
}

// The ini lists only Title for this set. The other two pages come from the ?GotoChapters option,
// which stacks the main page and then the chapters over the title.
TEST_F(TuffaUITest, TheMainMenuIsSingleAndPausesAtItsFirstDrawAndGotoChaptersOpensTheChapters)
{
    UI->Load(FString("MenuOut"), FString("?GotoChapters"));
    EXPECT_EQ(Host->m_eCurrentMenuType, eMain);
    EXPECT_EQ(Host->m_eViewportMode, SingleViewport);
    // Two packages prove that the lower-case "package" line was read along with the upper-case
    // one.
    EXPECT_EQ(UI->m_menuPackages.size(), 2u);
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 3u);   // the title, the main page, the chapters
    EXPECT_EQ(TopOf(0), "Chapters");
    // Loading alone does not pause. The flag is checked on both sides of the first draw to pin
    // down the moment.
    EXPECT_FALSE(Host->m_bGamePaused);
    Viewport();
    EXPECT_TRUE(Host->m_bGamePaused);
    // The menu has no pause page; its sounds play on.
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 3u);
    // The whole list is compared, so order counts. The sounds are paused and then resumed, while
    // the music has no matching resume and stays paused.
    EXPECT_EQ(Audio->Calls, (std::vector<std::string>{ "PauseMusicChrono", "PauseSound All", "ResumeSound All" }));
}

// A menu set's page line naming an area of another kind (the cursor) is
// passed over with a warning naming the line; the pages around it come up.
TEST_F(TuffaUITest, APageLineNamingAnAreaThatIsNotAPageIsPassedOver)
{
    // Replaces the fixture's ini before the first load. The cursor line comes first, so the test
    // also shows that a refused line does not stop the ones after it.
    Files.Files["Tuffa.ini"] = "[MAIN]\r\nPACKAGE=main.tfb\r\nPAGE=Cursor\r\nPAGE=Title\r\nVISIBLE=1\r\n";
    FWarnCapture Warnings;
    UI->Load(FString("MenuOut"), FString(""));
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 1u);
    EXPECT_EQ(TopOf(0), "Title");
    EXPECT_TRUE(Warnings.Contains("[MAIN] PAGE=Cursor: the area is not a page")) << Warnings.Joined();
    // The first draw pauses the main menu, which must leave the title on top.
    Viewport();
    EXPECT_EQ(TopOf(0), "Title");
}

TEST_F(TuffaUITest, AMultiplayerMapInSingleModeGoesQuadAndFillsFourStacksFromTheLastEntry)
{
    // Set to single first, so that the quad mode found after the load can only come from the load.
    Host->m_eViewportMode = SingleViewport;
    UI->Load(FString("M01Multi"), FString(""));
    EXPECT_EQ(Host->m_eViewportMode, QuadViewport);
    // Five entries: the last is viewport 0's, the first has no viewport left.
    const char* const Expected[] = { "Hud4", "Hud3", "Hud2", "Hud1" };
    // Viewport i gets entry 4 - i of the five: viewport 0 takes Hud4, viewport 3 takes Hud1, and
    // Hud0 is left over.
    for (INT i = 0; i < 4; i++)
    {
        EXPECT_EQ(TopOf(i), Expected[i]) << i;
        EXPECT_EQ(Host->GetStack(i)->GetNbPages(), 1u) << i;
        EXPECT_NE(UI->GetHUD(i), nullptr) << i;
        EXPECT_NE(UI->GetScoreboard(i), nullptr) << i;
    }
    // Indices just outside 0 to 3 must give null on both sides.
    EXPECT_EQ(UI->GetHUD(4), nullptr);
    EXPECT_EQ(UI->GetHUD(-1), nullptr);
    EXPECT_TRUE(UI->m_visible);

    // The next map's load takes every page and HUD away again.
    UI->Load(FString("K01Restaurant"), FString(""));
    EXPECT_EQ(Host->m_eCurrentMenuType, eInGameTuto);
    // Loading a set that is not multiplayer does not switch the viewport mode back.
    EXPECT_EQ(Host->m_eViewportMode, QuadViewport);
    EXPECT_EQ(TopOf(0), "Hud0");
    // The tutorial set has a single page, so stack 1 is empty only if the load cleared the
    // multiplayer page from it.
    EXPECT_EQ(Host->GetStack(1)->GetNbPages(), 0u);
    EXPECT_EQ(UI->GetScoreboard(0), nullptr);
    EXPECT_FALSE(UI->m_visible);
}

TEST_F(TuffaUITest, ReleasingEscapeInGameTogglesPauseOnlyWhileTheGameIsNotOver)
{
    UI->Load(FString("testleve2"), FString(""));
    EXPECT_EQ(Host->m_eCurrentMenuType, eInGame);
    UViewport* const View = Viewport();
    // The press is taken, hence the 1, but changes nothing. The pause toggles on the release, so
    // one keystroke toggles it once.
    EXPECT_EQ(UI->ProcessInput(View, IK_Escape, IST_Press, 0.f, FVector(0, 0, 0)), 1);
    EXPECT_FALSE(Host->m_bGamePaused);
    UI->ProcessInput(View, IK_Escape, IST_Release, 0.f, FVector(0, 0, 0));
    EXPECT_TRUE(Host->m_bGamePaused);
    EXPECT_EQ(TopOf(0), "Pause_Main_00");
    // Unlike in the main menu, no ResumeSound follows: an in-game pause keeps the sounds silent.
    EXPECT_EQ(Audio->Calls, (std::vector<std::string>{ "PauseMusicChrono", "PauseSound All" }));
    UI->ProcessInput(View, IK_Escape, IST_Release, 0.f, FVector(0, 0, 0));
    EXPECT_FALSE(Host->m_bGamePaused);
    EXPECT_EQ(TopOf(0), "Hud0");

    // With the game over, the release that paused the game a moment ago must leave it running.
    Host->m_bGameOver = true;
    UI->ProcessInput(View, IK_Escape, IST_Release, 0.f, FVector(0, 0, 0));
    EXPECT_FALSE(Host->m_bGamePaused);
    // A viewport that never drew is not the UI's.
    UViewport* const Other = (UViewport*)UObject::StaticConstructObject(UTuffaTestViewport::StaticClass(), Game->Client,
                                                                        NAME_None, 0, nullptr, GError);
    // The same key and state are sent from both viewports. Only the registration differs, so 0
    // against 1 is due to that alone.
    EXPECT_EQ(UI->ProcessInput(Other, IK_A, IST_Press, 0.f, FVector(0, 0, 0)), 0);
    EXPECT_EQ(UI->ProcessInput(View, IK_A, IST_Press, 0.f, FVector(0, 0, 0)), 1);
}

TEST_F(TuffaUITest, PausingTwicePushesOnePageAndResumingWithoutTheFlagPopsNone)
{
    UI->Load(FString("testleve2"), FString(""));
    // The first call puts the pause page over the HUD, which makes two pages. The second finds the
    // game already paused and must not add a third. No viewport is made here, so pausing has to
    // work without a game engine.
    Host->PauseGame(true, nullptr, true);
    Host->PauseGame(true, nullptr, true);
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 2u);
    // With the last argument false the paused flag is cleared but the page stays, so a caller that
    // passes false still has the pause page on the stack.
    Host->PauseGame(false, nullptr, false);
    EXPECT_FALSE(Host->m_bGamePaused);
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), 2u);
}

TEST_F(TuffaUITest, PointerAxesPassWhileAMenuPageStillPlays)
{
    UI->Load(FString("MenuOut"), FString("?GotoMain"));
    UViewport* const View = Viewport();
    // A precondition of the test: if input were already enabled, the two results below would not
    // show the difference between keys and pointer axes.
    ASSERT_FALSE(Host->AreInputEnable(0));
    EXPECT_EQ(UI->ProcessInput(View, IK_Escape, IST_Release, 0.f, FVector(0, 0, 0)), 0);
    EXPECT_EQ(UI->ProcessInput(View, IK_MouseX, IST_Axis, 160.f, FVector(0, 0, 0)), 1);
    // Half the viewport's width is half the display's.
    EXPECT_FLOAT_EQ(UI->m_mousePointX[0], 160.f * tuffa::DisplayStack::ms_singleton->m_displayWidth / 320.f);
}

TEST_F(TuffaUITest, ALongFrameTicksThePagesByOneStep)
{
    UI->Load(FString("testleve2"), FString(""));
    // The page receives the handler through a RefPtr. This raw pointer only reads it and is good
    // for as long as the page keeps the handler.
    FTickRecorder* const Recorder = new FTickRecorder();
    Host->GetStack(0)->Peek(false, 127)->PushPageHandler(tuffa::RefPtr<tuffa::PageHandler>(Recorder));
    UI->Tick(50.f);
    UI->Tick(20.f);
    // The 50 ms frame is cut to 33 and the other 17 ms are dropped, not carried over, or the
    // second step would be 37 instead of 20.
    EXPECT_EQ(Recorder->Steps, (std::vector<unsigned>{ 33, 20 }));
    // An inactive subsystem does not tick its pages, so the recorder still holds two steps
    // afterwards.
    UI->m_active = 0;
    UI->Tick(20.f);
    EXPECT_EQ(Recorder->Steps.size(), 2u);
}

TEST_F(TuffaUITest, TheFreeSpaceDialogShowsTheNumberAndPausesWithoutPauseKey)
{
    UI->Load(FString("testleve2"), FString(""));
    // Kind 3 is the free-space dialog, and 40 is the number that takes the place of <X> in its
    // text.
    UI->StartDialogBox(3, 40);
    EXPECT_EQ(TopOf(0), "MsgBox_Ok");
    EXPECT_TRUE(Host->m_bGamePaused);
    // The dialog pauses the game itself and blocks pausing by input, so that the player's pause
    // key does not interfere with it.
    EXPECT_FALSE(Host->m_bCanPauseByInput);
    TuffaMsgBox* const Box = TuffaMsgBoxManager::ms_singleton->GetTopMsgBox();
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->m_eAction, MsgBoxActionCheckpointFreeSpaceRequired);
    ASSERT_NE(Box->m_pText, nullptr);
    EXPECT_TRUE(Box->m_pText->GetStringStr() == u"Free 40 blocks");
    // Any other kind opens nothing.
    UI->StartDialogBox(6, 0);
    // The first dialog is still open, so the count stays at one instead of going to two.
    EXPECT_EQ(TuffaMsgBoxManager::ms_singleton->m_msgBoxVec.size(), 1u);
}

TEST_F(TuffaUITest, APoolSizedTooSmallHandsOutHeapObjects)
{
    // Room for a single object, so the second allocation already overflows the pool. It must still
    // succeed, from the heap.
    ImageOmbrix::ms_pool.AllocateChunk(1, nullptr);
    ImageOmbrix::ms_pool.Enable(true);
    ImageOmbrix* const First = new ImageOmbrix();
    ImageOmbrix* const Second = new ImageOmbrix();
    ASSERT_NE(First, nullptr);
    ASSERT_NE(Second, nullptr);
    EXPECT_TRUE(ImageOmbrix::ms_pool.ContainsObject(First));
    EXPECT_FALSE(ImageOmbrix::ms_pool.ContainsObject(Second));
    // Both objects are deleted after the pool is switched off, so freeing a pooled object must not
    // depend on the pool still being enabled.
    ImageOmbrix::ms_pool.Enable(false);
    delete Second;
    delete First;
}

// The built-in content's menu sets: the title page for the front-end map, the
// HUD page (with its HUD) for any level, the tutorial level's set included.
TEST_F(TuffaUITest, TheGeneratedMenuSetsLoad)
{
    Files.Files["Tuffa.ini"] = TuffaIniText();
    // In this loop Bytes is the content of the file and hides the helper function of the same
    // name.
    for (const auto& [Path, Bytes] : MenuPackageFiles())
        Files.Files[Path] = Bytes;
    // Makes a new cache so that the new ini text is read, whatever the old cache already held.
    // TearDown deletes whichever cache GConfig points to, so the old one has to be deleted here.
    delete GConfig;
    GConfig = FConfigCacheIni::Factory();
    UI->Load(FString("testleve2"), FString(""));
    EXPECT_EQ(Host->m_eCurrentMenuType, eInGame);
    // An assertion and not an expectation, because the next line uses the page on top of the
    // stack.
    ASSERT_EQ(Host->GetStack(0)->GetNbPages(), 1u);
    // Compared by id because TopOf knows only the fixture's own page names and would answer "?".
    EXPECT_EQ(Host->GetStack(0)->Peek(false, 127)->GetId(), tuffa::Id::Hash("HUD"));
    EXPECT_NE(UI->GetHUD(0), nullptr);
    EXPECT_TRUE(UI->m_visible);
    UI->Load(FString("MenuOut"), FString(""));
    EXPECT_EQ(Host->m_eCurrentMenuType, eMain);
    ASSERT_EQ(Host->GetStack(0)->GetNbPages(), 1u);
    EXPECT_EQ(Host->GetStack(0)->Peek(false, 127)->GetId(), tuffa::Id::Hash("P_PressA"));
    EXPECT_EQ(UI->GetHUD(0), nullptr);
    // The tutorial level's set adds its tutorial page over the HUD, its panel found and hidden.
    UI->Load(FString("K00TutoLook"), FString(""));
    EXPECT_EQ(Host->m_eCurrentMenuType, eInGameTuto);
    ASSERT_EQ(Host->GetStack(0)->GetNbPages(), 2u);
    EXPECT_EQ(Host->GetStack(0)->Peek(false, 127)->GetId(), tuffa::Id::Hash("P_Tutorial"));
    EXPECT_NE(UI->GetHUD(0), nullptr);
    // The host's tutorial object has a member of the same name for the panel it found in the page.
    // Both must be set before the panel's visibility means anything.
    ASSERT_NE(Host->m_pTutorial, nullptr);
    EXPECT_NE(Host->m_pTutorial->m_pTutorial, nullptr);
    EXPECT_FALSE(Host->m_pTutorial->m_pPage->IsVisible());
}

TEST_F(TuffaUITest, PageActionsWorkOnThePausedPlayersStackOnlyInTheMultiplayerSet)
{
    UI->Load(FString("M04Multi"), FString(""));
    tuffa::Page* const Pause = Host->FindPage("Pause_Main_00");
    ASSERT_NE(Pause, nullptr);
    // The actions come from the UI's factory and belong to the test, so unique_ptr frees them even
    // when an assertion ends the test early.
    std::unique_ptr<tuffa::ActionPushPage> Push(tuffa::Factory::ms_singleton->m_actionFactory->MakeActionPushPage());
    std::unique_ptr<tuffa::ActionPopPage> Pop(tuffa::Factory::ms_singleton->m_actionFactory->MakeActionPopPage());
    ASSERT_TRUE(Push && Pop);

    // Stack 2 and not 0, so that an action which ignored the paused player would show up on the
    // wrong stack.
    Host->m_iPausedViewportindex = 2;
    const size_t Below = Host->GetStack(2)->GetNbPages();
    Push->GetAreaLink().SetArea(nullptr, Pause);
    Push->Execute();
    EXPECT_EQ(Host->GetStack(2)->GetNbPages(), Below + 1);
    EXPECT_EQ(Host->GetStack(2)->Peek(false, 127), Pause);
    Pop->Execute();
    EXPECT_EQ(Host->GetStack(2)->GetNbPages(), Below);

    // Only the menu type changes while the paused index stays at 2. The same action now goes to
    // stack 0, so the index counts only in the multiplayer set.
    Host->m_eCurrentMenuType = eMain;
    const size_t Main = Host->GetStack(0)->GetNbPages();
    Push->Execute();
    EXPECT_EQ(Host->GetStack(0)->GetNbPages(), Main + 1);
    EXPECT_EQ(Host->GetStack(2)->GetNbPages(), Below);
}

namespace
{
    // Event handlers told apart by their class.
    template <int N> struct FTagEvent : EventHandlerOmbrix {};
    // Each N makes a separate class, so a dynamic_cast tells which registered name created a
    // handler.
    template <int N> struct FTagPage : tuffa::PageHandler {};

    // A missing element or an index past the end gives false, so a failed lookup fails the check
    // instead of crashing the test.
    template <int N> bool HasHandler(tuffa::Focusable* Element, int Index)
    {
        return Element && Index < Element->GetNbEventHandlers() &&
               dynamic_cast<FTagEvent<N>*>(Element->GetEventHandler(Index).Get()) != nullptr;
    }

    WElement Widget(const char* Name, int32_t Type)
    {
        WElement Element;
        Element.widget = Type;
        Element.name = Name;
        Element.single = true;
        return Element;
    }
}

// "Tuffa.ini" wires packages, pages, handlers, events and buttons.
TEST_F(TuffaUITest, TheIniLoaderWiresPagesFromTheLatestOrEarliestPackageAsEachLineAsks)
{
    // A word of 600 letters, longer than the loader accepts in a BUTTON line. That line must be
    // skipped as a whole.
    const std::string LongWord(600, 'x');
    // Good and bad lines are mixed on purpose: a missing package, an unlisted page, an unknown
    // handler, a space where others have a comma, and a button that does not exist. The loader has
    // to pass over the bad ones and still apply the rest.
    Files.Files["Tuffa.ini"] =
        "[TEST]\r\npackage=a.tfb\r\nPACKAGE=ingamelocalization.TFB\r\nPACKAGE=missing.tfb\r\nPACKAGE=b.tfb\r\n"
        "PAGE=Shared\r\nTUTO_PAGE=Only\r\n"
        "[MENU_PAGES_LIST]\r\nPAGE=Shared\r\nPAGE=Nowhere\r\n"
        "[HUD_PAGES_LIST]\r\nPAGE=Only\r\n"
        "[PAGE_Shared]\r\nHANDLER=First\r\nHANDLER=Second\r\nHANDLER=Unknown\r\n"
        "EVENT=Box,Ev1\r\nEVENT=Radio Ev1\r\nEVENT=Text,Ev1\r\n"
        "BUTTON=Play,Next,Anim,Back,Ev2,3\r\nBUTTON=Quit,Next,,,NoSuchHandler\r\n"
        "BUTTON=Play,Next,Anim,Back," + LongWord + "\r\nBUTTON=Missing,Next,Anim,Back,Ev2\r\n"
        "[PAGE_Only]\r\nEVENT=Box,Ev1\r\nEVENT=Radio,Ev1\r\nEVENT=Play,\r\n";
    // Packages A and B both have a page Shared, so the results show which of the two each lookup
    // picks.
    WPackage A;
    A.name = "A";
    A.areas = { Page("Shared", { Widget("Play", 3), Widget("Quit", 3), Widget("Box", 4), Widget("Radio", 5),
                                 Widget("Text", 8) }),
                Page("Next"), Page("Anim") };
    WPackage Loc;
    Loc.name = "Loc";
    // The package's name, not its file b.tfb, is what selects the in-game click sound.
    WPackage B;
    B.name = "Pause";
    B.areas = { Page("Shared", { Widget("Resume", 3) }), Page("Next"), Page("Anim"),
                Page("Only", { Widget("Box", 4), Widget("Radio", 5) }) };
    Files.Files["../tuffa/a.tfb"] = Bytes(A);
    Files.Files["../Tuffa/localization/XBOXWIDESCREEN/FRE/ingamelocalization.TFB"] = Bytes(Loc);
    Files.Files["../tuffa/b.tfb"] = Bytes(B);
    // The language is engine-wide. It is put back right after the packages load and before the
    // first assertion, so a failure cannot leave it changed for later tests.
    const std::string Language = UObject::GetLanguage();
    UObject::SetLanguage("fre");

    TuffaIniLoader& Loader = *TuffaIniLoader::ms_singleton;
    FTuffaPackageList Packages;
    Loader.LoadPackages("Tuffa.ini", "TEST", Packages);
    UObject::SetLanguage(Language.c_str());
    // Four package lines give three entries: the missing file leaves no null entry behind, and the
    // others keep the order of their lines.
    ASSERT_EQ(Packages.size(), 3u);
    EXPECT_EQ(Packages[0]->GetName(), "A");
    EXPECT_EQ(Packages[1]->GetName(), "Loc");
    EXPECT_EQ(Packages[2]->GetName(), "Pause");

    FTuffaPageList Pushed;
    Loader.GetPagesToPush("Tuffa.ini", "TEST", "PAGE", Packages, Pushed);
    // One page, because TUTO_PAGE is a different key. It comes from the last package that has a
    // page Shared, although A has one too.
    ASSERT_EQ(Pushed.size(), 1u);
    EXPECT_EQ(Pushed[0].first, Packages[2]);

    // Registered in lower case while the ini writes First and Ev1, so handler names have to match
    // without regard to case.
    TuffaHandler Handlers;
    Handlers.RegisterHandler("first", (TuffaHandler::FPageCreate)&CreateTuffaHandlerObject<FTagPage<1>>);
    Handlers.RegisterHandler("second", (TuffaHandler::FPageCreate)&CreateTuffaHandlerObject<FTagPage<2>>);
    Handlers.RegisterHandler("ev1", (TuffaHandler::FEventCreate)&CreateTuffaHandlerObject<FTagEvent<1>>);
    Handlers.RegisterHandler("ev2", (TuffaHandler::FEventCreate)&CreateTuffaHandlerObject<FTagEvent<2>>);
    Handlers.RegisterHandler("SoundEventHandler", (TuffaHandler::FEventCreate)&CreateTuffaHandlerObject<FTagEvent<3>>);
    Handlers.RegisterHandler("SoundInGameEventHandler",
                             (TuffaHandler::FEventCreate)&CreateTuffaHandlerObject<FTagEvent<4>>);
    Loader.InitPages(Handlers, "Tuffa.ini", Packages);

    // The page lists configure the earlier package's page.
    PageOmbrix* const Menu = static_cast<PageOmbrix*>(tuffa::Util::FindPage(Packages[0], "Shared"));
    // Three HANDLER lines but two handlers, since no one registered "Unknown". The order of the
    // lines is kept, so Second is last.
    ASSERT_EQ(Menu->m_pageHandlers.size(), 2u);
    EXPECT_NE(dynamic_cast<FTagPage<2>*>(Menu->m_pageHandlers.back().Get()), nullptr);
    tuffa::Focusable* const Box = tuffa::Util::FindFocusable(Menu, "Box");
    tuffa::Focusable* const Radio = tuffa::Util::FindFocusable(Menu, "Radio");
    tuffa::Focusable* const Play = tuffa::Util::FindFocusable(Menu, "Play");
    tuffa::Focusable* const Quit = tuffa::Util::FindFocusable(Menu, "Quit");
    // Checkbox: its event, then the click sound on top; a radio on a menu page takes no event.
    ASSERT_EQ(Box->GetNbEventHandlers(), 2);
    EXPECT_TRUE(HasHandler<1>(Box, 0));
    EXPECT_TRUE(HasHandler<3>(Box, 1));
    EXPECT_EQ(Radio->GetNbEventHandlers(), 1);
    EXPECT_TRUE(HasHandler<3>(Radio, 0));
    ASSERT_EQ(Play->GetNbEventHandlers(), 2);
    EXPECT_TRUE(HasHandler<2>(Play, 0));
    EXPECT_TRUE(HasHandler<3>(Play, 1));
    // The loader tells the handler its page, so the handler can act on that page when its event
    // comes.
    EXPECT_EQ(static_cast<EventHandlerOmbrix*>(Play->GetEventHandler(0).Get())->m_page, Menu);
    // Nothing in Quit's line names a registered event handler, so only the click sound is
    // attached.
    EXPECT_EQ(Quit->GetNbEventHandlers(), 1);

    // Two records: the line with an overlong word and the one without a button are skipped.
    ASSERT_EQ(Menu->m_buttonInfos.Num(), 2);
    const PageOmbrix::ButtonInfo& PlayInfo = Menu->m_buttonInfos(0);
    EXPECT_EQ(PlayInfo.button, Play);
    // The button sits on A's page, yet the page and the animation it leads to are looked up from
    // the latest package.
    EXPECT_EQ(PlayInfo.pageToPush, tuffa::Util::FindPage(Packages[2], "Next"));
    EXPECT_EQ(PlayInfo.screenAnim, tuffa::Util::FindAreaInPackage(Packages[2], "Anim"));
    // No package has an area named Back. The pointer is null, and the record is kept all the same.
    EXPECT_EQ(PlayInfo.backScreenAnim, nullptr);
    // The 3 at the end of Play's line is the play index. Such a line also gets stop index 15,
    // while Quit, with no number, gets -1 for both.
    EXPECT_EQ(PlayInfo.soundPlayIndex, 3);
    EXPECT_EQ(PlayInfo.soundStopIndex, 15);
    EXPECT_EQ(PlayInfo.soundID, -1);
    const PageOmbrix::ButtonInfo& QuitInfo = Menu->m_buttonInfos(1);
    EXPECT_EQ(QuitInfo.button, Quit);
    EXPECT_EQ(QuitInfo.screenAnim, nullptr);
    EXPECT_EQ(QuitInfo.soundPlayIndex, -1);
    EXPECT_EQ(QuitInfo.soundStopIndex, -1);

    // A HUD page takes events on radios too, and no click sounds; the package "Pause" gets the in-game sound.
    PageOmbrix* const Hud = static_cast<PageOmbrix*>(tuffa::Util::FindPage(Packages[2], "Only"));
    EXPECT_TRUE(HasHandler<1>(tuffa::Util::FindFocusable(Hud, "Radio"), 0));
    tuffa::Focusable* const HudBox = tuffa::Util::FindFocusable(Hud, "Box");
    ASSERT_EQ(HudBox->GetNbEventHandlers(), 2);
    EXPECT_TRUE(HasHandler<1>(HudBox, 0));
    EXPECT_TRUE(HasHandler<4>(HudBox, 1));
    tuffa::Focusable* const Resume =
        tuffa::Util::FindFocusable(tuffa::Util::FindPage(Packages[2], "Shared"), "Resume");
    // The [PAGE_Shared] section was applied to A's page, so this button on the later Shared page
    // has its click sound and nothing else.
    ASSERT_EQ(Resume->GetNbEventHandlers(), 1);
    EXPECT_TRUE(HasHandler<4>(Resume, 0));
    // The test loaded these packages straight through the loader into its own list, so it has to
    // unload them itself.
    for (tuffa::Package*& Package : Packages)
        Host->UnloadPackage(Package);
}

// The localised package comes from the folder of the game's language; any
// other language, and any other package, from the UI's own folder.
TEST_F(TuffaUITest, TheLocalisedPackageComesFromTheFolderOfTheLanguage)
{
    Files.Files["Tuffa.ini"] = "[LOC]\r\nPACKAGE=IngameLocalization.tfb\r\n";
    struct FCase { const char* Language; const char* Folder; };
    // Languages are matched in either case, as "GER" shows, and "int" stands for the ENG folder.
    // "nld" has no folder of its own and falls back to "../tuffa/".
    static const FCase Cases[] = {
        { "int", "ENG" }, { "fre", "FRE" }, { "GER", "GER" }, { "jpn", "JPN" }, { "ita", "ITA" }, { "spa", "SPA" },
        { "nld", nullptr },
    };
    for (const FCase& C : Cases)
    {
        // Each package is named after its folder, so the name of the loaded package tells which
        // file was opened.
        WPackage Package;
        Package.name = C.Folder ? C.Folder : "UI";
        const std::string Path = C.Folder ? std::string("../Tuffa/localization/XBOXWIDESCREEN/") + C.Folder + "/"
                                          : std::string("../tuffa/");
        Files.Files[Path + "IngameLocalization.tfb"] = Bytes(Package);
    }
    const std::string Language = UObject::GetLanguage();
    for (const FCase& C : Cases)
    {
        UObject::SetLanguage(C.Language);
        FTuffaPackageList Packages;
        TuffaIniLoader::ms_singleton->LoadPackages("Tuffa.ini", "LOC", Packages);
        ASSERT_EQ(Packages.size(), 1u) << C.Language;
        EXPECT_EQ(Packages[0]->GetName(), C.Folder ? C.Folder : "UI") << C.Language;
        // Unloaded on every pass, because the list that holds the package ends with the pass.
        Host->UnloadPackage(Packages[0]);
    }
    UObject::SetLanguage(Language.c_str());
}

TEST(TuffaIniWords, CommasBecomeSpacesInPlace)
{
    // A writable array and not a literal, since the commas are overwritten where they stand.
    char Text[] = "a,b,,c";
    EXPECT_EQ(TuffaIniLoader::ReplaceCommaBySpaces(Text), Text);
    // Two commas in a row leave two spaces: each character is replaced one for one, so the length
    // never changes.
    EXPECT_STREQ(Text, "a b  c");
    EXPECT_EQ(TuffaIniLoader::ReplaceCommaBySpaces(nullptr), nullptr);
}

TEST(TuffaTextures, UIFileNamesBecomeEngineObjectNames)
{
    struct FCase { const char* File; const char* Name; };
    // The folder and the last extension go, spaces are removed and letters become capitals, so "a
    // b.c.dds" gives "AB.C". The name is cut at a slash if there is one. In "x/y\z.tga" the
    // backslash therefore stays in the result.
    static const FCase Cases[] = {
        { "dir\\my pic.tga", "MYPIC" }, { "ui/menus/a b.c.dds", "AB.C" }, { "plain", "PLAIN" }, { "", "" },
        { "x/y\\z.tga", "Y\\Z" },
    };
    for (const FCase& C : Cases)
        EXPECT_STREQ(*TextureOmbrix::TextureName(C.File), C.Name) << C.File;
}

namespace
{
    // The standalone flag matters: the package is saved with that flag as its filter, and the
    // textures have to be included.
    UTexture* SizedTexture(UObject* Outer, const char* Name, INT USize, INT VSize)
    {
        UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass(), Outer, FName(Name),
                                                            ObjectFlags_Public | ObjectFlags_Standalone);
        Texture->USize = USize;
        Texture->VSize = VSize;
        return Texture;
    }
}

// A UI package's pictures come from its texture package, shader first.
TEST_F(TuffaUITest, UITexturesLoadTheShaderOrElseTheTextureOfTheirPackageAndCountLargeOnes)
{
    // The search paths are global. They are narrowed to the in-memory disc for this test and put
    // back at its end.
    TArray<FString> SavedSearch = GPackageSearchPaths;
    GPackageSearchPaths.Empty();
    GPackageSearchPaths.AddItem(FString("../Textures/*.qtx"));
    GPackageSearchPaths.AddItem(FString("../System/*.u"));
    // The picture package uses classes of Core and Engine, so both are written to the in-memory
    // disc where the search paths can find them.
    UObject::SavePackage(FindObject<UPackage>(nullptr, "Core"), nullptr, 0, "../System/Core.u", GNull, nullptr);
    UObject::SavePackage(FindObject<UPackage>(nullptr, "Engine"), nullptr, 0, "../System/Engine.u", GNull, nullptr);
    UPackage* const Package = UObject::CreatePackage(nullptr, "tfm_Common");
    Package->PackageFlags |= 0x100;     // converted for the console: no conversion complaint
    UShader* const Shader = ConstructObject<UShader>(UShader::StaticClass(), Package, FName("MYPIC_SHD"),
                                                     ObjectFlags_Public | ObjectFlags_Standalone);
    // The shader's picture is 1024 wide while the plain MYPIC below is 64, so the width alone
    // shows which of the two was loaded.
    Shader->Diffuse = SizedTexture(Package, "MYPIC_DIF", 1024, 512);
    SizedTexture(Package, "MYPIC", 64, 64);
    SizedTexture(Package, "SMALL", 256, 256);
    ASSERT_TRUE(UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, "../Textures/tfm_Common.qtx", GNull,
                                     nullptr));

    Host->m_eCurrentMenuType = eMain;
    // The texture package is found from this name: "Common" leads to "tfm_Common".
    Host->m_currentPackageName = "Common";
    numberOfTuffaTexture256InFast = 0;
    // Counted is the running total, not the count for one file. MYPIC_SHD raises it to 1, and
    // neither the 256 by 256 picture nor the missing one adds to it.
    struct FCase { const char* File; const char* Loaded; INT Width; INT Counted; };
    static const FCase Cases[] = {
        { "dir\\my pic.tga", "MYPIC_SHD", 1024, 1 }, { "small.tga", "SMALL", 256, 1 }, { "none.tga", nullptr, 0, 1 },
    };
    for (const FCase& C : Cases)
    {
        FileNameOmbrix Name;
        Name.SetIdentifier(C.File);
        TextureOmbrix Texture;
        EXPECT_EQ(Texture.Load(&Name), C.Loaded != nullptr) << C.File;
        EXPECT_EQ(Texture.GetWidth(), C.Width) << C.File;
        if (C.Loaded && Texture.m_pUMaterial)
        {
            EXPECT_STREQ(Texture.m_pUMaterial->GetName(), C.Loaded);
        }
        EXPECT_EQ(numberOfTuffaTexture256InFast, C.Counted) << C.File;
        // Both memory settings must be back at these values after each load, including the one
        // that fails, or they would affect later allocations.
        EXPECT_EQ(GTexturesUseFastMemory, 0);
        EXPECT_EQ(GMaxSizeAllocationBeforeRetry, -1);
    }
    GPackageSearchPaths = SavedSearch;
}

// The UI's quads reach the canvas utility scaled to the viewport, in engine colours, batched by material.
TEST_F(TuffaUITest, UIQuadsAreScaledToTheirViewportAndBatchedUntilASettingChanges)
{
    UI->Load(FString("MenuOut"), FString(""));
    UViewport* const View = Viewport();
    // The size is changed before the render target is made from the viewport. The height of 240
    // against a display height of 480 gives the vertical scale of one half.
    View->SizeX = 640;
    View->SizeY = 240;
    View->RenderTarget = FViewportRenderTarget(View);
    FRecordingRenderInterface RI;
    View->RI = &RI;
    tuffa::DisplayStack& Display = *tuffa::DisplayStack::ms_singleton;
    Display.SetDisplay(640, 480, 0, 0);
    RenderOmbrix& Render = *RenderOmbrix::S();
    // Applies to the horizontal direction only: 640 units shrink to 320, and a shift of 640 / 4 =
    // 160 puts them at 160 to 480.
    Render.m_fRatioX = 0.5f;

    Render.BeginRendering();
    ASSERT_NE(Render.m_canvasUtil, nullptr);
    Render.BeginPageRendering();
    auto Quad = [&](tuffa::ScreenColor Color) {
        Render.BeginQuad(nullptr);
        const float X[4] = { 0, 640, 640, 0 }, Y[4] = { 0, 0, 480, 480 };
        for (int i = 0; i < 4; i++)
        {
            // Each corner gets a different depth, so the check for 100 on all four shows that the
            // caller's depth is not used.
            Render.SetVertex(i, X[i], Y[i], 0.1f * (i + 1));
            Render.SetColor(i, Color);
            Render.SetUV(i, 0, 0);
        }
        Render.EndQuad();
    };
    Quad(tuffa::ScreenColor(128, 0, 64, 255));
    // Half size in both directions, moved right by a quarter of the viewport: centred.
    EXPECT_FLOAT_EQ(Render.m_vertex[0].Position.X, 160.0f);
    EXPECT_FLOAT_EQ(Render.m_vertex[2].Position.X, 480.0f);
    EXPECT_FLOAT_EQ(Render.m_vertex[2].Position.Y, 240.0f);
    for (const FCanvasVertex& Vertex : Render.m_vertex)
        EXPECT_FLOAT_EQ(Vertex.Position.Z, 100.0f);
    // The four numbers given to ScreenColor arrive as alpha, blue, green and red: 128, 0, 64, 255.
    const FColor Engine = Render.m_vertex[0].Diffuse;
    EXPECT_EQ((INT)Engine.R, 255);
    EXPECT_EQ((INT)Engine.G, 64);
    EXPECT_EQ((INT)Engine.B, 0);
    EXPECT_EQ((INT)Engine.A, 128);

    // A second quad with the same material must only join the batch, so nothing has been drawn
    // yet.
    Quad(tuffa::ScreenColor());
    EXPECT_TRUE(RI.CallsStartingWith("DrawPrimitive").empty());
    // Changing the blending has to draw what is waiting first, or the old quads would get the new
    // setting. Both go out in a single call.
    Render.ApplyBlendingMode(tuffa::BLENDING_DARKEN);
    EXPECT_EQ(RI.CallsStartingWith("DrawPrimitive").size(), 1u);
    EXPECT_EQ(Render.m_currentMaterial->FrameBufferBlending, 5);
    Render.EndPageRendering();
    Render.EndRendering();
    void* Top = nullptr;
    tuffa::MatrixStack::ms_singleton->GetCurrentMatrix(Top);
    // Every matrix pushed while rendering must have been popped, which leaves the stack at its
    // first entry.
    EXPECT_EQ(Top, &static_cast<MatrixStackOmbrix*>(tuffa::MatrixStack::ms_singleton)->m_matrixStack[0]);
    Render.Desinit();
    // The renderer is a singleton that outlives the test, so its ratio is put back.
    Render.m_fRatioX = 1.0f;
    // The recording interface is a local of this test, so the viewport must let go of it before it
    // is destroyed.
    View->RI = nullptr;
}
