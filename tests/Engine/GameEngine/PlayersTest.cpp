// Local players: a controller per viewport with its team, the start menu,
// and the pointer position callback.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "EngineTestSupport.h"

// A level whose login logs its requests and fails on the option "Fail".
class UPlayerLevel : public ULevel
{
    DECLARE_CLASS(UPlayerLevel, ULevel, 0, Engine)
    UPlayerLevel() {}
    // Only declared here: the body spawns an APlayersController, so it has to follow that class.
    APlayerController* SpawnPlayActor(UPlayer*, ENetRole Role, const FURL& URL, FString& Error) override;
};
IMPLEMENT_CLASS(UPlayerLevel)

// A new player's controller: clearing its force feedback is logged.
class APlayersController : public APlayerController
{
    DECLARE_CLASS(APlayersController, APlayerController, 0, Engine)
    APlayersController() {}
    void ClearForceFeedback() override { LogCall("ClearForceFeedback"); }
};
IMPLEMENT_CLASS(APlayersController)

APlayerController* UPlayerLevel::SpawnPlayActor(UPlayer*, ENetRole Role, const FURL& URL, FString& Error)
{
    // The log entry reads "Spawn", the role as a number, then the whole URL with its options, so a
    // test can search it for "Spawn 2 " or "Team=1".
    LogCall(std::string("Spawn ") + std::to_string((INT)Role) + " " + *URL.String());
    // The error text is filled in even when the login succeeds, so failure shows only in the null
    // return.
    Error = "no start spot";
    return URL.HasOption("Fail") ? nullptr
                                 : (APlayerController*)SpawnActor(APlayersController::StaticClass(), NAME_None,
                                                                  FVector(0, 0, 0), FRotator(0, 0, 0), nullptr, 1);
}

// A menu controller whose script event OpenMenu is logged with its three strings.
class URecordingMenu : public UBaseGUIController
{
    DECLARE_CLASS(URecordingMenu, UBaseGUIController, 0, Engine)
    URecordingMenu() {}
    // Replaces event dispatch for this class, so no script runs. Whatever the event, its
    // parameters are read as three FStrings in a row; an event with another layout must not be
    // sent to this object.
    void ProcessEvent(UFunction* Function, void* Parms, void* Result) override
    {
        const FString* const Strings = (const FString*)Parms;
        LogCall(std::string(Function->GetName()) + " " + *Strings[0] + " " + *Strings[1] + " " + *Strings[2]);
    }
};
IMPLEMENT_CLASS(URecordingMenu)

namespace
{

struct FPlayerWorld
{
    FEngineWorld World;
    FEngineLevel Map{ "PlayersMap", UPlayerLevel::StaticClass() };
    // Initialized from Map, so it must stay declared after it.
    ULevel* Level = Map.Level;
    UClient* Client = nullptr;
    UViewport* Viewports[2] = {};
    UBaseGUIController* Menus[2] = {};

    FPlayerWorld()
    {
        // The event is registered once per process: a second FPlayerWorld in the same test skips
        // this block and uses the class as it was left.
        static bool bMenuEvents = false;
        if (!bMenuEvents)
        {
            // The parameter block is three strings and a UBOOL. ProcessEvent reads just the
            // strings.
            AddNativeEvent(URecordingMenu::StaticClass(), "OpenMenu", nullptr, (INT)(3 * sizeof(FString) + sizeof(UBOOL)));
            HashNativeEvents(URecordingMenu::StaticClass());
            bMenuEvents = true;
        }
        Client = FEngineWorld::New<URecordingClient>();
        for (INT i = 0; i < 2; i++)
        {
            Viewports[i] = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Client);
            // Adds the viewport unless constructing it already did, so it is listed once either
            // way.
            if (Client->Viewports.FindItemIndex(Viewports[i]) == INDEX_NONE)
                Client->Viewports.AddItem(Viewports[i]);
            Menus[i] = FEngineWorld::New<URecordingMenu>();
            Viewports[i]->GUIController = Menus[i];
        }
        // The override is a global and outlives a world, so a test that wants it must set it after
        // constructing the world.
        GOverrideMainMenu = 0;
        // Drops what the setup logged, so the tests count only the calls they cause.
        GCalls().clear();
    }
};

using FCalls = std::vector<std::string>;

} // namespace

TEST(MatchViewports, OnlyViewportsWithoutAControllerGetOneWithTheirTeam)
{
    RunInFreshProcess([] {
        FPlayerWorld W;
        // The first viewport already has a controller, so the two logged calls both belong to the
        // second one: its login, then the clearing of its force feedback.
        W.Viewports[0]->Actor = W.Map.Spawn<APlayerController>();
        MatchViewportsToActors(W.Client, W.Level, FURL(nullptr, "Castle?Name=P", TRAVEL_Absolute), "");
        ASSERT_EQ(GCalls().size(), 2u);
        EXPECT_NE(GCalls()[0].find("Spawn 2 "), std::string::npos);
        // The second viewport gets team 1 although its login is the only one made: the number
        // follows its index in the list.
        EXPECT_NE(GCalls()[0].find("Team=1"), std::string::npos);
        EXPECT_EQ(GCalls()[1], "ClearForceFeedback");
    });
}

TEST(MatchViewports, TheMenuOpensOnIdleControllersOrOnceForTheOverride)
{
    RunInFreshProcess([] {
        FPlayerWorld W;
        W.Menus[0]->bActive = 1;
        W.Menus[1]->bActive = 1;
        MatchViewportsToActors(W.Client, W.Level, FURL(nullptr, "Castle", TRAVEL_Absolute), "Menus.Main");
        // rfind with position 0 matches only at the start of the entry, so it counts the OpenMenu
        // events alone.
        EXPECT_EQ(std::count_if(GCalls().begin(), GCalls().end(), [](const std::string& C) { return C.rfind("OpenMenu", 0) == 0; }), 0);

        // A second world beside the first: its constructor empties the log and zeroes the
        // override, so the second half starts from nothing.
        FPlayerWorld Again;
        Again.Menus[0]->bActive = 1;
        Again.Menus[1]->bActive = 1;
        GOverrideMainMenu = 1;
        MatchViewportsToActors(Again.Client, Again.Level, FURL(nullptr, "Castle", TRAVEL_Absolute), "Menus.Main");
        // Both menus are active, as before, yet one of them is opened. The override gets past the
        // idle test, and being cleared by that opening it does not reach the other viewport.
        EXPECT_EQ(std::count_if(GCalls().begin(), GCalls().end(), [](const std::string& C) { return C.rfind("OpenMenu", 0) == 0; }), 1);
        EXPECT_EQ(GOverrideMainMenu, 0);
        EXPECT_NE(std::find_if(GCalls().begin(), GCalls().end(),
                               [](const std::string& C) { return C.find("MatchingViewport") != std::string::npos; }),
                  GCalls().end());
    });
}

TEST(MatchViewports, NoMenuClassLeavesTheOverridePending)
{
    RunInFreshProcess([] {
        FPlayerWorld W;
        GOverrideMainMenu = 1;
        // With a null menu class nothing can open, so the flag must survive for a later call that
        // names a menu.
        MatchViewportsToActors(W.Client, W.Level, FURL(nullptr, "Castle", TRAVEL_Absolute), nullptr);
        EXPECT_EQ(GOverrideMainMenu, 1);
    });
}

TEST(MatchViewports, AFailedSpawnIsFatalWithItsOwnText)
{
    RunInFreshProcess([] {
        FPlayerWorld W;
        FErrorTrap Trap;
        try
        {
            MatchViewportsToActors(W.Client, W.Level, FURL(nullptr, "Castle?Fail", TRAVEL_Absolute), nullptr);
            // Reached only if the call returns normally, which would mean the failed login went
            // unnoticed.
            ADD_FAILURE() << "no fatal error";
        }
        catch (const FTestFatalError& Error)
        {
            EXPECT_STREQ(Error.what(), "no start spot");
        }
    });
}

TEST(MatchViewports, MousePositionIsKeptOnTheViewport)
{
    RunInFreshProcess([] {
        FPlayerWorld W;
        UGameEngine* const Engine = FEngineWorld::New<UGameEngine>();
        Engine->MousePosition(W.Viewports[1], 0, 12.0f, 34.0f);
        // A null viewport must be accepted. The call comes before the checks, so they also show
        // that it left the second viewport's position alone.
        Engine->MousePosition(nullptr, 0, 1.0f, 1.0f);
        EXPECT_EQ(W.Viewports[1]->WindowsMouseX, 12.0f);
        EXPECT_EQ(W.Viewports[1]->WindowsMouseY, 34.0f);
    });
}
