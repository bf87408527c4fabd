// The game engine's start-up: its parts in the fixed order against recording
// stand-ins, the entry level, the start URL from the command line, the four
// split-screen viewports, and the first browse with its fallback.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "EngineTestSupport.h"
#include "PhysicsKit.h"

// A level whose start-up steps log instead of running.
class UInitTestLevel : public ULevel
{
    DECLARE_CLASS(UInitTestLevel, ULevel, 0, Engine)
    UInitTestLevel() {}
    // Only declared here, because the body compares against the entry and start level pointers,
    // which come further down.
    static std::string Which(ULevel* Level);
    void BuildRenderData() override { LogCall("BuildRenderData " + Which(this)); }
    void DetailChange(INT Mode) override { LogCall("DetailChange " + std::to_string(Mode)); }
    void vPostLoadAnimSets() override { LogCall("PostLoadAnimSets " + Which(this)); }
    void SetGrammar() override { LogCall("SetGrammar " + Which(this)); }
};
IMPLEMENT_CLASS(UInitTestLevel)

namespace
{

// The entry and start levels, made anew in each test's process.
ULevel* EntryLevel = nullptr;
ULevel* StartLevel = nullptr;

struct FRecordingLevels
{
    // The comparison is by address, so it tells levels apart only once the constructor has filled
    // both pointers. After that, null or a foreign level gives "none".
    static std::string Which(ULevel* Level) { return Level == EntryLevel ? "Entry" : Level == StartLevel ? "Start" : "none"; }
    FRecordingLevels()
    {
        EntryLevel = NewTestLevel("Entry", UInitTestLevel::StaticClass());
        StartLevel = NewTestLevel("Start", UInitTestLevel::StaticClass());
        // Rooting keeps the garbage collector away from the levels; the plain global pointers
        // would not count as references.
        EntryLevel->AddToRoot();
        StartLevel->AddToRoot();
    }
};

// Replaces engine-wide function hooks with loggers, so it has to run before Init. The
// ActiveViewports hook logs the URL's map without its options, which is why the expected entry
// ends in plain "Level1".
void InstallRecordingHooks()
{
    GEngineHooks.UseAltAddressForDisplayList = [] { LogCall("UseAltAddressForDisplayList"); };
    GEngineHooks.UseStdAddressForDisplayList = [] { LogCall("UseStdAddressForDisplayList"); };
    GEngineHooks.ActiveViewports = [](UClient*, ULevel* Level, const FURL& URL) {
        LogCall("ActiveViewports " + FRecordingLevels::Which(Level) + " " + *URL.Map);
    };
}

} // namespace

std::string UInitTestLevel::Which(ULevel* Level) { return FRecordingLevels::Which(Level); }

// Loads levels and browses without packages: every browse that is not
// refused lands on the start level.
class UTestGameEngine : public UGameEngine
{
    DECLARE_CLASS(UTestGameEngine, UGameEngine, 0, Engine)
    UTestGameEngine() {}
    // Matched against the URL's map name alone, so options make no difference. The list is static,
    // so a test can fill it before the engine object exists.
    static inline std::vector<std::string> RefusedMaps;      // browses that leave a network connection pending

    ULevel* LoadMap(const FURL& URL, UPendingLevel* Pending, const FTravelInfo* TravelInfo, FString& Error) override
    {
        LogCall(std::string("LoadMap ") + *URL.Map);
        // Moves GLevel as well as returning it. During a client start GLevel is therefore first
        // the entry level, and the later Browse replaces it with the start level.
        GLevel = URL.Map == "Entry" ? EntryLevel : StartLevel;
        return GLevel;
    }
    UBOOL Browse(FURL URL, const FTravelInfo* TravelInfo, FString& Error) override
    {
        LogCall(std::string("Browse ") + *URL.String());
        // Emptied before the refusal check, so a refused browse returns 0 with no error text. That
        // combination is what stands for a pending connection, and GLevel keeps its value.
        Error = "";
        for (const std::string& Map : RefusedMaps)
            if (Map == *URL.Map)
                return 0;
        GLevel = StartLevel;
        return 1;
    }
    UInteractionMaster* CreateInteractionMaster() override
    {
        // The recording master lets a test switch console creation off through bMakeConsole.
        return ConstructObject<URecordingMaster>(URecordingMaster::StaticClass());
    }
};
IMPLEMENT_CLASS(UTestGameEngine)

namespace
{

struct FGameBoot
{
    // Members are constructed in declaration order, so the world is in place before the levels are
    // made in it. Keep it first.
    FEngineWorld World;
    FRecordingLevels Levels;

    explicit FGameBoot(const char* CmdLine, const std::string& UserIni = "")
        : World("", UserIni), Levels()
    {
        UTestGameEngine::StaticClass();
        InstallRecordingHooks();
        // Init called without an argument takes its start URL from this global, so the copy must
        // be made before Start.
        appStrncpy(GCmdLine, CmdLine, ARRAY_COUNT(GCmdLine));
    }
    UTestGameEngine* Start()
    {
        UTestGameEngine* const Engine = FEngineWorld::New<UTestGameEngine>();
        // Asks for sound, so a client start logs the audio calls. The runs without a client log
        // none in spite of it.
        Engine->UseSound = 1;
        // Cleared right before Init, so the record holds what Init did and nothing from building
        // the fixture.
        GCalls().clear();
        Engine->Init();
        return Engine;
    }
};

using FCalls = std::vector<std::string>;

// The engine's six shadow images, each its own.
void ExpectSixShadowTextures(UGameEngine* Engine)
{
    // A failed ASSERT leaves this helper only, not the test that called it. It is still needed
    // here, since the loop reads through the pointer.
    ASSERT_NE(Engine->ShadowTextures, nullptr);
    for (INT i = 0; i < 6; i++)
    {
        ASSERT_NE(Engine->ShadowTextures[i], nullptr) << i;
        EXPECT_TRUE(Engine->ShadowTextures[i]->IsA(UShadowBitmapMaterial::StaticClass())) << i;
        // Compares each image with the ones before it, so each pair is checked once: for i = 3 the
        // partners are 0, 1 and 2.
        for (INT j = 0; j < i; j++)
            EXPECT_NE(Engine->ShadowTextures[i], Engine->ShadowTextures[j]);
    }
}

} // namespace

TEST(GameEngineInit, CreatesItsPartsInOrderAndOpensFourViewports)
{
    RunInFreshProcess([] {
        // The command line mixes a URL with switches, and the user settings add a stored name. The
        // browse expected below puts the stored option ahead of the typed one:
        // "Level1?Name=Stored?Team=2".
        FGameBoot Boot("Level1?Team=2 -auto -MainMenu=MyMenu", "[DefaultPlayer]\r\nName=Stored\r\n");
        UTestGameEngine* const Engine = Boot.Start();
        // The rigid-body kit starts first: it runs before any part is made.
        EXPECT_NE(KNovodexData, nullptr);
        // The whole record is compared, so an extra, missing or moved call fails the test. The
        // entry level is loaded before a viewport is made, and the start map is browsed only after
        // the window is open. Whatever needs the start level, such as the map's audio, the grammar
        // and the interface load, follows the browse.
        const FCalls Expected = {
            "Client.Init", "RenDev.Init", "SaveGameDevice.Init", "UI.Init", "UI.SetUGameEngine",
            "Audio.Init", "Audio.EnableSoundLog", "Audio.SetViewport none",
            "LoadMap Entry", "UseAltAddressForDisplayList", "BuildRenderData Entry", "UseStdAddressForDisplayList",
            "Master.DisplayCopyright", "Client.NewViewport",
            "Master.AddInteraction ini:Engine.Engine.Console global",
            "Master.AddInteraction ini:Engine.Engine.StreamPlayer player",
            "Console.ViewportInitialized",
            "VP.UpdateSizeAndOffset 320x240",
            "Client.NewViewport", "Input.Init Engine.PlayerInput2", "VP.CopyViewport", "VP.UpdateSizeAndOffset 640x480",
            "Client.NewViewport", "Input.Init Engine.PlayerInput3", "VP.CopyViewport", "VP.UpdateSizeAndOffset 640x480",
            "Client.NewViewport", "Input.Init Engine.PlayerInput4", "VP.CopyViewport", "VP.UpdateSizeAndOffset 640x480",
            "Input.Init RecordingInput", "Viewport.OpenWindow",
            "Browse Level1?Name=Stored?Team=2",
            "DetailChange 0", "ActiveViewports Start Level1", "PostLoadAnimSets Start",
            "Audio.EnableSoundLog", "Audio.SetViewport", "Audio.ResetMicros",
            "Audio.SetViewport 0", "Audio.SetViewport 1", "Audio.SetViewport 2", "Audio.SetViewport 3",
            "Audio.SetViewportNb 4", "Audio.LoadMap Level1",
            "SetGrammar Start",
            "UI.Load Level1 ?Name=Stored?Team=2",
        };
        EXPECT_EQ(GCalls(), Expected);
        ExpectSixShadowTextures(Engine);

        EXPECT_EQ(GameEngineIsInitialized, 1);
        // The entry level is remembered apart from the current one, so the browse that moved
        // GLevel on must not touch it.
        EXPECT_EQ(Engine->GEntry, EntryLevel);
        EXPECT_EQ(Engine->GLevel, StartLevel);
        // The one switch -MainMenu=MyMenu sets both the override flag and the class name.
        EXPECT_EQ(GOverrideMainMenu, 1);
        EXPECT_STREQ(*Engine->MainMenuClass, "MyMenu");
        ASSERT_NE(Engine->Client, nullptr);
        EXPECT_EQ(Engine->Client->GetClass(), URecordingClient::StaticClass());
        EXPECT_EQ(Engine->GRenDev->GetClass(), URecordingRenderDevice::StaticClass());
        ASSERT_NE(Engine->UserInterface, nullptr);

        // Player 1 top left, 2 bottom right, 3 bottom left, 4 top right; a quarter each.
        const TArray<UViewport*>& Viewports = Engine->Client->Viewports;
        // Stops here on a wrong count, because the lines below index four entries.
        ASSERT_EQ(Viewports.Num(), 4);
        const FLOAT Pos[4][2] = { { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 0.0f, 0.5f }, { 0.5f, 0.0f } };
        for (INT i = 0; i < 4; i++)
        {
            // Exact comparison is fine for these floats: 0 and 0.5 have exact binary forms.
            EXPECT_EQ(Viewports(i)->fPosX, Pos[i][0]) << i;
            EXPECT_EQ(Viewports(i)->fPosY, Pos[i][1]) << i;
            EXPECT_EQ(Viewports(i)->fRatioX, 0.5f) << i;
            EXPECT_EQ(Viewports(i)->fRatioY, 0.5f) << i;
            // The four viewports share the one console of the interaction master, and that console
            // names the first viewport as its owner.
            EXPECT_EQ(Viewports(i)->Console, Engine->Client->InteractionMaster->Console) << i;
        }
        EXPECT_EQ(Viewports(1)->ViewportIndex, 1);
        EXPECT_EQ(Viewports(3)->ViewportIndex, 3);
        EXPECT_EQ(Engine->Client->InteractionMaster->Client, Engine->Client);
        EXPECT_EQ(Engine->Client->InteractionMaster->Console->ViewportOwner, Viewports(0));

        GCalls().clear();
        // Destroy is called directly, so its effects can be read from the object afterwards. It
        // drops the current level, keeps the entry pointer and makes no recorded call to the
        // parts.
        Engine->Destroy();
        EXPECT_EQ(Engine->GLevel, nullptr);
        EXPECT_EQ(Engine->GEntry, EntryLevel);
        EXPECT_TRUE(GCalls().empty());
        EXPECT_EQ(KNovodexData, nullptr) << "the kit stops with the engine";
    });
}

TEST(GameEngineInit, StartTokenFromTheCommandLine)
{
    struct FCase { const char* CmdLine; const char* Browsed; };
    // No text, or nothing but a switch, leads to the default map. A leading "server" is skipped in
    // either letter case: alone it leaves the default, and before a URL it leaves that URL.
    static const FCase Cases[] = {
        { "", "Browse Start.qnr" },
        { "-nosound", "Browse Start.qnr" },
        { "SERVER", "Browse Start.qnr" },
        { "server Arena?Game=X", "Browse Arena?Game=X" },
        { "Tower", "Browse Tower" },
    };
    for (const FCase& C : Cases)
    {
        RunInFreshProcess([&] {
            FGameBoot Boot(C.CmdLine);
            // Has to be set before Start, because Init decides from it whether to create a client
            // at all.
            GIsClient = 0;
            UTestGameEngine* const Engine = Boot.Start();
            // Without a viewport manager no entry level, viewports or UI load happen.
            EXPECT_EQ(Engine->Client, nullptr);
            EXPECT_EQ(Engine->GEntry, nullptr);
            EXPECT_NE(KNovodexData, nullptr);
            // Comparing the full record shows that the browse was the one logged step of the
            // start.
            EXPECT_EQ(GCalls(), (FCalls{ C.Browsed })) << C.CmdLine;
            ExpectSixShadowTextures(Engine);
        });
    }
}

TEST(GameEngineInit, AStartURLGivenToInitIsTheOneBrowsedNotTheCommandLine)
{
    RunInFreshProcess([] {
        FGameBoot Boot("Tower");
        GIsClient = 0;
        // Made by hand rather than through Boot.Start, which would call Init without a URL.
        UTestGameEngine* const Engine = FEngineWorld::New<UTestGameEngine>();
        // The URL is parsed below before Init has run, so the URL defaults are set up here first.
        FURL::StaticInit();
        const UGameEngine::FStartURL Start = UGameEngine::ParseStartURL("server Arena?Game=X");
        GCalls().clear();
        Engine->Init(Start);
        EXPECT_EQ(GCalls().back(), "Browse Arena?Game=X");
        // The check on the last call would miss an earlier browse of the command line's map; this
        // count rules it out.
        EXPECT_EQ(std::count(GCalls().begin(), GCalls().end(), "Browse Tower"), 0);
    });
}

TEST(GameEngineInit, APendingConnectionFallsBackToTheNetworkBrowseMap)
{
    RunInFreshProcess([] {
        FGameBoot Boot("Remote");
        GIsClient = 0;
        UTestGameEngine::RefusedMaps = { "Remote" };
        Boot.Start();
        // Looks at the last two calls: the refused map first, then the fallback, which succeeds
        // because it is not in RefusedMaps.
        EXPECT_EQ(std::vector<std::string>(GCalls().end() - 2, GCalls().end()),
                  (FCalls{ "Browse Remote", "Browse NetStart.qnr" }));
    });
    RunInFreshProcess([] {
        FGameBoot Boot("NetStart.qnr");
        GIsClient = 0;
        // Here the fallback map is itself refused, so there is nowhere left to go and the start
        // ends fatally.
        UTestGameEngine::RefusedMaps = { "NetStart.qnr" };
        EXPECT_FATAL("", Boot.Start());
        EXPECT_EQ(GCalls().back(), "Browse NetStart.qnr");
    });
}

TEST(GameEngineInit, FatalWithoutAConsoleOrWithAnInvalidStartURL)
{
    RunInFreshProcess([] {
        FGameBoot Boot("Level1");
        // GIsClient is left alone in this case, since the run without a client makes no
        // interaction master and would never reach the console.
        URecordingMaster::bMakeConsole = 0;
        EXPECT_FATAL("Error creating console! Please check the Console line of the [Engine.Engine] section of the Talvik.ini file.",
                     Boot.Start());
    });
    RunInFreshProcess([] {
        FGameBoot Boot("file:Bad");
        GIsClient = 0;
        EXPECT_FATAL("", Boot.Start());
        // The URL is rejected before it gets to Browse. With no client there are no other logged
        // steps, so the record must be empty.
        EXPECT_TRUE(GCalls().empty()) << "no browse";
    });
}
