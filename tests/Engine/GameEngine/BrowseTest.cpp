// Browsing: link files, invalid URLs, returning to the entry level, hub
// pops, saved games and their hub files, local maps, addresses that need a
// network or the platform; loading a map that does not exist; zone distances.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "EngineTestSupport.h"

// The running level: its actors' collision is switched off when it is left.
class UBrowseTestLevel : public ULevel
{
    DECLARE_CLASS(UBrowseTestLevel, ULevel, 0, Engine)
    UBrowseTestLevel() {}
    void SetActorCollision(UBOOL bCollision, UBOOL) override { LogCall("SetActorCollision " + std::to_string(bCollision)); }
};
IMPLEMENT_CLASS(UBrowseTestLevel)

namespace
{

// Real levels, made anew in each test's process (FBrowseWorld).
ULevel* PlayLevel = nullptr;
ULevel* EntryLevel = nullptr;
ULevel* LoadedLevel = nullptr;

// The hub depth of the running and the loaded level, the entry level's
// action and the loaded level's URL: set on the real levels before each
// browse (Sync) and read back after it.
struct FBrowseLevels
{
    INT HubStackLevel = 0;
    BYTE LevelAction = 9;
    FURL LoadedURL{ "Saved" };
    void Sync()
    {
        PlayLevel->GetLevelInfo()->HubStackLevel = LoadedLevel->GetLevelInfo()->HubStackLevel = HubStackLevel;
        EntryLevel->GetLevelInfo()->LevelAction = LevelAction;
        LoadedLevel->URL = LoadedURL;
    }
    void ReadBack() { LevelAction = EntryLevel->GetLevelInfo()->LevelAction; }
};

} // namespace

// Loads no packages: a map named "Missing" fails, every other one loads.
class UBrowseTestEngine : public UGameEngine
{
    DECLARE_CLASS(UBrowseTestEngine, UGameEngine, 0, Engine)
    UBrowseTestEngine() {}
    static inline UBOOL bRealLoadMap = 0;

    ULevel* LoadMap(const FURL& URL, UPendingLevel* Pending, const FTravelInfo* TravelInfo, FString& Error) override
    {
        if (bRealLoadMap)
            return UGameEngine::LoadMap(URL, Pending, TravelInfo, Error);
        LogCall(std::string("LoadMap ") + *URL.String());
        if (URL.Map == "Missing")
        {
            Error = "no such map";
            return nullptr;
        }
        GLevel = LoadedLevel;
        return GLevel;
    }
    void SetProgress(const TCHAR* Str1, const TCHAR* Str2, const TCHAR* Str3, FLOAT Seconds) override
    {
        LogCall(std::string("SetProgress ") + Str1 + "|" + Str2 + "|" + Str3);
    }
};
IMPLEMENT_CLASS(UBrowseTestEngine)

namespace
{

struct FBrowseWorld
{
    FEngineWorld World;
    FBrowseLevels Levels;
    UBrowseTestEngine* Engine = nullptr;

    FBrowseWorld()
    {
        UBrowseTestEngine::StaticClass();
        FURL::StaticInit();
        GSys = ConstructObject<USystem>(USystem::StaticClass());
        // A drive-letter path: the parser takes it as a local file, slashes and all.
        GSys->SavePath = "C:Save";
        PlayLevel = NewTestLevel("Castle", UBrowseTestLevel::StaticClass());
        EntryLevel = NewTestLevel("Entry");
        LoadedLevel = NewTestLevel("Loaded");
        for (ULevel* Level : { PlayLevel, EntryLevel, LoadedLevel })
            Level->AddToRoot();
        Engine = FEngineWorld::New<UBrowseTestEngine>();
        Engine->GLevel = PlayLevel;
        Engine->GEntry = EntryLevel;
        Engine->LastURL = FURL(nullptr, "Castle?Listen?Name=P1", TRAVEL_Absolute);
        Engine->MainMenuClass = "MainMenu";
        Engine->DisconnectMenuClass = "Disconnected";
        GCalls().clear();
    }
    UBOOL Browse(const char* Text, FString& Error)
    {
        Levels.Sync();
        const UBOOL bBrowsed = Engine->Browse(FURL(&Engine->LastURL, Text, TRAVEL_Partial), nullptr, Error);
        Levels.ReadBack();
        return bBrowsed;
    }
};

using FCalls = std::vector<std::string>;

} // namespace

TEST(Browse, LinkFilesAndInvalidURLs)
{
    RunInFreshProcess([] {
        FBrowseWorld W;
        FString Error;
        // A name with a dot and no map extension reads as a host: link files are named as local files.
        // The ini cache reads a name with a long extension as "<name>.ini".
        W.World.Disk.Put("C:Dock.ombrix.ini", "[Other]\r\nServer=x\r\n");
        EXPECT_FALSE(W.Engine->Browse(FURL(nullptr, "C:Dock.ombrix", TRAVEL_Absolute), nullptr, Error));
        EXPECT_NE(std::string(*Error).find("InvalidLink"), std::string::npos) << *Error;

        W.World.Disk.Put("C:Gate.ombrix.ini", "[Link]\r\nServer=Tower?Team=1\r\n");
        EXPECT_TRUE(W.Engine->Browse(FURL(nullptr, "C:Gate.ombrix", TRAVEL_Absolute), nullptr, Error));
        ASSERT_FALSE(GCalls().empty()) << *Error;
        EXPECT_EQ(GCalls().back(), "LoadMap Tower?Team=1");

        // ".ombrix" inside the name is an ordinary map.
        EXPECT_TRUE(W.Engine->Browse(FURL(nullptr, "C:A.ombrixB", TRAVEL_Absolute), nullptr, Error));
        EXPECT_EQ(GCalls().back(), "LoadMap C:A.ombrixB");

        FURL Invalid(nullptr, "file:x", TRAVEL_Absolute);
        EXPECT_FALSE(W.Engine->Browse(Invalid, nullptr, Error));
        EXPECT_NE(std::string(*Error).find("InvalidUrl"), std::string::npos) << *Error;
    });
}

TEST(Browse, FailureReturnsToTheEntryLevel)
{
    RunInFreshProcess([] {
        FBrowseWorld W;
        FString Error;
        EXPECT_TRUE(W.Browse("?failed", Error));
        EXPECT_EQ(W.Engine->GLevel, EntryLevel);
        EXPECT_EQ(W.Levels.LevelAction, 0);
        EXPECT_FALSE(W.Engine->LastURL.HasOption("Listen"));
        EXPECT_EQ(GCalls().front(), "SetActorCollision 0");
        EXPECT_NE(GCalls().back().find("SetProgress menu:Disconnected|"), std::string::npos) << GCalls().back();

        GCalls().clear();
        EXPECT_TRUE(W.Browse("?entry", Error));
        EXPECT_TRUE(GCalls().empty());          // already at the entry level, no disconnect menu
    });
}

TEST(Browse, HubPopRestartAndLocalMaps)
{
    RunInFreshProcess([] {
        FBrowseWorld W;
        FString Error;
        W.Levels.HubStackLevel = 0;
        EXPECT_FALSE(W.Browse("?pop", Error));
        EXPECT_STREQ(*Error, "");
        EXPECT_TRUE(GCalls().empty());

        W.Levels.HubStackLevel = 2;
        EXPECT_TRUE(W.Browse("Any?pop#Door", Error));
        EXPECT_EQ(GCalls().back(), "LoadMap C:Save/Game1.qsa?Listen?Name=P1#Door");

        EXPECT_TRUE(W.Browse("?restart", Error));
        EXPECT_EQ(GCalls().back(), "LoadMap Castle?Listen?Name=P1");

        EXPECT_TRUE(W.Browse("Tower?BonusVehicles=1?GAME=Duel", Error));
        EXPECT_EQ(GCalls().back(), "LoadMap Tower?Listen?Name=P1?BonusVehicles=1?GAME=Duel");
        EXPECT_FALSE(W.Browse("Missing", Error));
        EXPECT_STREQ(*Error, "no such map");
    });
}

TEST(Browse, SavedGameBringsItsHubFilesAlong)
{
    RunInFreshProcess([] {
        FBrowseWorld W;
        FString Error;
        for (INT i = 0; i < 3; i++)
            W.World.Disk.Put("C:Save/Save2" + std::to_string(i) + ".qsa", "hub " + std::to_string(i));
        for (INT i = 0; i < 6; i++)
            W.World.Disk.Put("C:Save/Game" + std::to_string(i) + ".qsa", "old");
        W.Levels.HubStackLevel = 3;
        W.Levels.LoadedURL = FURL(nullptr, "Saved?Menu=A?Team=1", TRAVEL_Absolute);
        W.Levels.LoadedURL.Op.AddItem(FString("menu=B"));

        EXPECT_TRUE(W.Browse("?load=2", Error));
        EXPECT_EQ(GCalls().front(), "LoadMap C:Save/Save2.qsa?Listen?Name=P1?load");
        for (INT i = 0; i < 3; i++)
            EXPECT_EQ(W.World.Disk.Get("C:Save/Game" + std::to_string(i) + ".qsa"), "hub " + std::to_string(i));
        for (INT i = 3; i < 6; i++)
            EXPECT_FALSE(W.World.Disk.Exists("C:Save/Game" + std::to_string(i) + ".qsa")) << i;
        // Only the last "Menu=" option goes.
        EXPECT_STREQ(*W.Engine->LastURL.String(), "Saved?Menu=A?Team=1");
    });
}

TEST(Browse, ASavedDepthPastItsHubCopiesTakesThoseThatExist)
{
    RunInFreshProcess([] {
        FBrowseWorld W;
        FString Error;
        W.World.Disk.Put("C:Save/Save20.qsa", "hub 0");
        W.Levels.HubStackLevel = 0x7FFFFFFF;            // as a corrupt save stores it
        EXPECT_TRUE(W.Browse("?load=2", Error));
        EXPECT_EQ(W.World.Disk.Get("C:Save/Game0.qsa"), "hub 0");
        EXPECT_FALSE(W.World.Disk.Exists("C:Save/Game1.qsa"));
    });
}

TEST(Browse, AddressesThatNeedANetworkOrThePlatform)
{
    RunInFreshProcess([] {
        FBrowseWorld W;
        FString Error;
        EXPECT_FALSE(W.Engine->Browse(FURL(nullptr, "10.0.0.1/Tower", TRAVEL_Absolute), nullptr, Error));
        EXPECT_EQ(GCalls().back(), "SetProgress menu:Disconnected|Networking Failed|");
        GIsClient = 0;
        EXPECT_FALSE(W.Engine->Browse(FURL(nullptr, "10.0.0.1/Tower", TRAVEL_Absolute), nullptr, Error));
        EXPECT_NE(std::string(*Error).find("ServerOpen"), std::string::npos) << *Error;
        EXPECT_FALSE(W.Engine->Browse(FURL(nullptr, "mailto:someone?x", TRAVEL_Absolute), nullptr, Error));
    });
}

TEST(LoadMap, AMissingMapLeavesTheRunningLevelWithTheErrorSet)
{
    RunInFreshProcess([] {
        FBrowseWorld W;
        UBrowseTestEngine::bRealLoadMap = 1;
        FString Error;
        EXPECT_EQ(W.Engine->LoadMap(FURL(nullptr, "NoSuchMap", TRAVEL_Absolute), nullptr, nullptr, Error), nullptr);
        EXPECT_NE(Error.Len(), 0);
        EXPECT_EQ(W.Engine->GLevel, PlayLevel);
        ASSERT_FALSE(GCalls().empty());
        EXPECT_EQ(GCalls().back().rfind("SetProgress |", 0), 0u) << GCalls().back();

        // From the entry level the main menu is shown with it.
        W.Engine->GLevel = EntryLevel;
        GCalls().clear();
        EXPECT_EQ(W.Engine->LoadMap(FURL(nullptr, "NoSuchMap", TRAVEL_Absolute), nullptr, nullptr, Error), nullptr);
        EXPECT_EQ(GCalls().back().rfind("SetProgress menu:MainMenu|", 0), 0u) << GCalls().back();
        EXPECT_EQ(W.Engine->GLevel, EntryLevel);
    });
}

TEST(LoadMap, ZoneDistancesCountConnectivitySteps)
{
    // Zones 0 - 1 - 2 in a chain, 3 on its own; each mask holds the zone and its neighbours.
    const QWORD Connectivity[] = { 0x3, 0x7, 0x6, 0x8 };
    BYTE Dist[64][64];
    ComputeZoneDistances(Connectivity, 4, Dist);
    const BYTE Expected[4][4] = { { 0, 1, 2, 255 }, { 1, 0, 1, 255 }, { 2, 1, 0, 255 }, { 255, 255, 255, 0 } };
    for (INT i = 0; i < 4; i++)
        for (INT j = 0; j < 4; j++)
            EXPECT_EQ(Dist[i][j], Expected[i][j]) << i << "," << j;
    EXPECT_EQ(Dist[10][10], 0);
    EXPECT_EQ(Dist[10][11], 255);
    EXPECT_EQ(Dist[0][63], 255);
}
