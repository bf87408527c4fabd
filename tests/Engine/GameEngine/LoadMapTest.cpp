// Loading a map package that the test writes with the package saver, and
// bringing its level up: hub depth, begin-play events in their passes, the
// restore of a saved game, the three runs of the actor list, and the
// checkpoint save a few frames after a single-player map.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "EngineTestSupport.h"

// The level object of the test's map packages.
class UTestMapLevel : public UObject
{
    DECLARE_CLASS(UTestMapLevel, UObject, 0, Engine)
    UTestMapLevel() {}
};
IMPLEMENT_CLASS(UTestMapLevel)

namespace MapTest
{
// The package saver looks for the class "Engine.Actor"; until the engine's
// actor class lands, this one answers to that name.
class UActor : public UObject
{
    DECLARE_CLASS(UActor, UObject, 0, Engine)
    UActor() {}
};
IMPLEMENT_CLASS(UActor)
}

namespace
{

AActor* Actor(INT i) { return reinterpret_cast<AActor*>((PTRINT)(0x10000 + 0x10 * i)); }
INT Which(AActor* A) { return (INT)(((PTRINT)A - 0x10000) / 0x10); }

// The actors of every loaded level: 0 the level info, 1 the brush, then the
// test's own; their flags by number.
class FMapLevels : public FLevelSeam
{
public:
    TArray<AActor*> ActorList;
    TArray<AActor*> AntiPortalList;
    std::map<INT, FActorFlags> Flags;
    INT HubStackLevel = 0, FirstNetRelevant = -1, FirstDynamic = -1, MultiPlayer = 0;
    UBOOL bBegunPlay = 0, bIsSaveGame = 0;
    FURL StoredURL;

    UClass* LevelClass() override { return UTestMapLevel::StaticClass(); }
    ULevel* AsLevel(UObject* Object) override { return Object && Object->IsA(UTestMapLevel::StaticClass()) ? (ULevel*)Object : nullptr; }
    UObject* Package(ULevel* Level) override { return ((UObject*)Level)->GetOuter(); }
    FLevelInfoFields LevelInfo(ULevel*) override
    {
        FLevelInfoFields Info;
        Info.HubStackLevel = &HubStackLevel;
        return Info;
    }
    FURL* LevelURL(ULevel*) override { return &StoredURL; }
    TArray<AActor*>* Actors(ULevel*) override { return &ActorList; }
    TArray<AActor*>* AntiPortals(ULevel*) override { return &AntiPortalList; }
    FActorFlags ActorFlags(AActor* A) override { return Flags[Which(A)]; }
    void ActorEvent(AActor* A, FName Event, UBOOL bProbed) override
    {
        LogCall(std::string(*Event) + " " + std::to_string(Which(A)));
    }
    void ActorStep(AActor* A, EActorPlayStep Step) override
    {
        if (Step == APS_SetZone || Step == APS_Destroy || Step == APS_SwapRoles || Step == APS_ReplayAnim)
            LogCall("Step" + std::to_string((INT)Step) + " " + std::to_string(Which(A)));
    }
    void SetVolumes(ULevel*, const TArray<AActor*>& Volumes) override { LogCall("SetVolumes " + std::to_string(Volumes.Num())); }
    UBOOL BegunPlay(ULevel*) override { return bBegunPlay; }
    UBOOL IsSaveGame(ULevel*) override { return bIsSaveGame; }
    void SetActorIndices(ULevel*, INT NetRelevant, INT Dynamic) override
    {
        FirstNetRelevant = NetRelevant;
        FirstDynamic = Dynamic;
    }
    UBOOL InitGame(ULevel*, const FString& Options) override { LogCall(std::string("InitGame ") + *Options); return 1; }
    void SetGrammar(ULevel*) override { LogCall("SetGrammar"); }
    INT IsMultiPlayer(ULevel*) override { return MultiPlayer; }
};

// These levels have no level info to turn into a server: listening fails.
class FMapNet : public FNetServices
{
public:
    UBOOL Listen(ULevel*, FString& Error) override
    {
        Error = "no network on this console";
        return 0;
    }
};

} // namespace

class ULoadMapTestEngine : public UGameEngine
{
    DECLARE_CLASS(ULoadMapTestEngine, UGameEngine, 0, Engine)
    ULoadMapTestEngine() {}
    UBOOL SaveCheckpoint(const TCHAR* Filename) override { LogCall(std::string("SaveCheckpoint ") + Filename); return 1; }
};
IMPLEMENT_CLASS(ULoadMapTestEngine)

namespace
{

struct FMapWorld
{
    FWarnCapture Warnings;                      // the saver reports its progress here
    FEngineWorld World;
    FMapLevels Levels;
    FMapNet Net;
    ULoadMapTestEngine* Engine = nullptr;

    FMapWorld()
    {
        UTestMapLevel::StaticClass();
        MapTest::UActor::StaticClass();
        ULoadMapTestEngine::StaticClass();
        GLevelSeam = &Levels;
        GNetServices = &Net;
        RegisterEngineNames();
        FURL::StaticInit();
        // Imports of Core and Engine need package files; empty ones on the search path will do.
        GPackageSearchPaths.Empty();
        GPackageSearchPaths.AddItem(FString("../System/*.u"));
        UObject::SavePackage(FindObject<UPackage>(nullptr, "Core"), nullptr, 0, "Core.u", GNull, nullptr);
        UObject::SavePackage(FindObject<UPackage>(nullptr, "Engine"), nullptr, 0, "Engine.u", GNull, nullptr);
        WriteMap("Entry.qnr");
        WriteMap("Start.qnr");
        Engine = FEngineWorld::New<ULoadMapTestEngine>();
        Engine->AddToRoot();                    // map changes collect garbage
        for (INT i = 0; i < 2; i++)
            Levels.ActorList.AddItem(Actor(i));
        GCalls().clear();
    }
    // A map package holding its level object "MyLevel".
    static void WriteMap(const char* Filename)
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, *(FString("Gen") + Filename).Left(7));
        ConstructObject<UTestMapLevel>(UTestMapLevel::StaticClass(), Package, FName("MyLevel"), ObjectFlags_Public | ObjectFlags_Standalone);
        ASSERT_TRUE(UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, Filename, GNull, nullptr));
    }
    void AddActor(INT Number, FActorFlags Flags)
    {
        Levels.ActorList.AddItem(Actor(Number));
        Levels.Flags[Number] = Flags;
    }
    ULevel* Load(const char* Text)
    {
        FString Error;
        ULevel* const Level = Engine->LoadMap(FURL(nullptr, Text, TRAVEL_Absolute), nullptr, nullptr, Error);
        EXPECT_STREQ(*Error, "") << Text;
        return Level;
    }
};

std::vector<std::string> EventsOnly()
{
    std::vector<std::string> Events;
    for (const std::string& Call : GCalls())
        if (Call.rfind("LoadMap", 0) != 0)
            Events.push_back(Call);
    return Events;
}

} // namespace

TEST(LoadMap, AGeneratedMapLoadsAndItsHubDepthFollowsTheURL)
{
    RunInFreshProcess([] {
        FMapWorld W;
        ULevel* const Entry = W.Load("Entry.qnr");
        ASSERT_NE(Entry, nullptr);
        EXPECT_STREQ(((UObject*)Entry)->GetName(), "MyLevel");
        EXPECT_STREQ(((UObject*)Entry)->GetOuter()->GetName(), "Entry");
        EXPECT_EQ(W.Engine->GLevel, Entry);
        EXPECT_STREQ(*W.Engine->LastURL.Map, "Entry.qnr");
        EXPECT_STREQ(*W.Levels.StoredURL.Map, "Entry.qnr");

        struct FCase { const char* URL; INT Before; INT After; };
        static const FCase Cases[] = {
            { "Start.qnr?push", 2, 3 }, { "Start.qnr?pop", 0, 0 }, { "Start.qnr?pop", 2, 1 },
            { "Start.qnr?peer", 2, 2 }, { "Start.qnr", 2, 0 },
        };
        for (const FCase& C : Cases)
        {
            W.Levels.HubStackLevel = C.Before;
            ASSERT_NE(W.Load(C.URL), nullptr) << C.URL;
            EXPECT_EQ(W.Levels.HubStackLevel, C.After) << C.URL;
        }
        // A saved game keeps its stored URL and depth.
        W.Levels.HubStackLevel = 5;
        W.Levels.StoredURL = FURL(nullptr, "Stored", TRAVEL_Absolute);
        ASSERT_NE(W.Load("Start.qnr?load"), nullptr);
        EXPECT_EQ(W.Levels.HubStackLevel, 5);
        EXPECT_STREQ(*W.Levels.StoredURL.Map, "Stored");
    });
}

TEST(LoadMap, BeginPlayRaisesTheEventsPassByPass)
{
    RunInFreshProcess([] {
        FMapWorld W;
        FActorFlags Static, Scripted, Volume;
        Static.bStatic = 1;
        Scripted.bScriptInitialized = 1;
        Volume.bIsAVolume = 1;
        W.AddActor(2, Static);
        W.AddActor(3, Scripted);
        W.AddActor(4, Volume);
        W.Levels.ActorList.Remove(0, 2);           // keep the test's actors only
        ASSERT_NE(W.Load("Start.qnr?Game=Duel"), nullptr);
        const std::vector<std::string> Expected = {
            "InitGame ?Game=Duel", "SetGrammar",
            "PreBeginPlay 2", "PreBeginPlay 4", "BeginPlay 2", "BeginPlay 4",
            "Step5 2", "Step5 4", "SetVolumes 1",
            "PostBeginPlay 2", "PostBeginPlay 4", "PostNetBeginPlay 2", "PostNetBeginPlay 4",
            "SetInitialState 2", "SetInitialState 4",
        };
        EXPECT_EQ(EventsOnly(), Expected);
    });
}

TEST(LoadMap, ASavedGameIsRestoredInsteadOfBegun)
{
    RunInFreshProcess([] {
        FMapWorld W;
        W.Levels.ActorList.Empty();
        W.AddActor(2, FActorFlags());
        W.Levels.bBegunPlay = W.Levels.bIsSaveGame = 1;
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        EXPECT_EQ(EventsOnly(), (std::vector<std::string>{ "Step10 2", "PostLoadSavedGame 2" }));

        W.Levels.bIsSaveGame = 0;
        GCalls().clear();
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        EXPECT_TRUE(EventsOnly().empty());
    });
}

TEST(LoadMap, ActorsAreSortedIntoThreeRuns)
{
    RunInFreshProcess([] {
        FMapWorld W;
        FActorFlags Dynamic, Static, Relevant, AntiPortal;
        Static.bStatic = 1;
        Relevant.bStatic = Relevant.bAlwaysRelevant = 1;
        AntiPortal.bStatic = AntiPortal.bIsAntiPortal = 1;
        W.AddActor(2, Dynamic);
        W.AddActor(3, Static);
        W.AddActor(4, Relevant);
        W.Levels.ActorList.AddItem(nullptr);
        W.AddActor(5, AntiPortal);
        W.AddActor(6, Dynamic);
        W.Levels.bBegunPlay = 1;
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        std::vector<INT> Order;
        for (INT i = 0; i < W.Levels.ActorList.Num(); i++)
            Order.push_back(Which(W.Levels.ActorList(i)));
        EXPECT_EQ(Order, (std::vector<INT>{ 0, 1, 3, 5, 4, 2, 6 }));
        EXPECT_EQ(W.Levels.FirstNetRelevant, 4);
        EXPECT_EQ(W.Levels.FirstDynamic, 5);
        ASSERT_EQ(W.Levels.AntiPortalList.Num(), 1);
        EXPECT_EQ(W.Levels.AntiPortalList(0), Actor(5));
    });
}

TEST(LoadMap, ASinglePlayerMapSavesACheckpointFourFramesLater)
{
    RunInFreshProcess([] {
        FMapWorld W;
        W.Engine->bAllowCheckpoint = 1;
        W.Levels.MultiPlayer = 1;
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        EXPECT_EQ(W.Engine->bWantSaveCheckpoint, 0);

        W.Levels.MultiPlayer = 0;
        ASSERT_NE(W.Load("Start.qnr?Name=Hero"), nullptr);
        EXPECT_EQ(W.Engine->bWantSaveCheckpoint, 4);
        INT SavedOnFrame = 0;
        for (INT Frame = 1; Frame <= 5 && !SavedOnFrame; Frame++)
        {
            GCalls().clear();
            W.Engine->Tick(0.02f);
            if (!GCalls().empty() && GCalls().back() == "SaveCheckpoint /tmp/Chckpt.sav")
                SavedOnFrame = Frame;
        }
        EXPECT_EQ(SavedOnFrame, 4);
        // The player's settings of the URL were stored for the next start.
        EXPECT_STREQ(GConfig->GetStr("DefaultPlayer", "Name", "User"), "Hero");
    });
}
