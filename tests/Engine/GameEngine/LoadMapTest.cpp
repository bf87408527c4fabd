// Loading a map package that the test writes with the package saver, and
// bringing its level up: hub depth, begin-play events in their passes, the
// restore of a saved game, the three runs of the actor list, and the
// checkpoint save a few frames after a single-player map.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "EngineTestSupport.h"
#include "ContentGen.h"
#include "TuffaIntegration.h"
#include "DemoRecDriver.h"
#include "PendingLevel.h"

namespace
{
// The actor flags a test map gives its actors.
struct FActorFlags
{
    UBOOL bStatic = 0, bNoDelete = 0, bAlwaysRelevant = 0, bClientAuthoritative = 0;
    UBOOL bScriptInitialized = 0, bIsAVolume = 0, bIsAntiPortal = 0, bIsProjector = 0;
    INT Owner = -1;     // the number of the actor it names as its owner
};

// The number of a map's actor: its object is named "T<number>" (the level info
// is 0, the brush slot 1, then the test's own); -1 for other actors.
INT Which(AActor* A)
{
    const TCHAR* const Name = A->GetName();
    return Name[0] == 'T' ? appAtoi(Name + 1) : -1;
}

// The level info and the brush slot are not watched.
void LogActor(AActor* A, const std::string& What)
{
    if (Which(A) >= 2)
        LogCall(What + " " + std::to_string(Which(A)));
}
void LogEvent(AActor* A, FName Event) { LogActor(A, *Event); }
void LogStep(AActor* A, EActorPlayStep Step)
{
    if (Step == APS_SetZone || Step == APS_Destroy || Step == APS_SwapRoles || Step == APS_ReplayAnim)
        LogActor(A, "Step" + std::to_string((INT)Step));
}
} // namespace

// A map's actors: their begin-play events and native steps log instead of running.
class ALoadMapTestActor : public AActor
{
    DECLARE_CLASS(ALoadMapTestActor, AActor, 0, Engine)
    ALoadMapTestActor() {}
    void StaticConstructor() {}
    void PlayEvent(FName Event, UBOOL) override { LogEvent(this, Event); }
    void PlayStep(EActorPlayStep Step) override
    {
        LogStep(this, Step);
        if (Step == APS_Destroy)        // a client's load really drops the actor
            AActor::PlayStep(Step);
    }
};
IMPLEMENT_CLASS(ALoadMapTestActor)

class ALoadMapTestVolume : public AVolume
{
    DECLARE_CLASS(ALoadMapTestVolume, AVolume, 0, Engine)
    ALoadMapTestVolume() {}
    void StaticConstructor() {}
    void PlayEvent(FName Event, UBOOL) override { LogEvent(this, Event); }
    void PlayStep(EActorPlayStep Step) override { LogStep(this, Step); }
};
IMPLEMENT_CLASS(ALoadMapTestVolume)

// A projector of a map: its re-attach is logged.
class ALoadMapTestProjector : public AProjector
{
    DECLARE_CLASS(ALoadMapTestProjector, AProjector, 0, Engine)
    ALoadMapTestProjector() {}
    void StaticConstructor() {}
    void PlayEvent(FName Event, UBOOL) override { LogEvent(this, Event); }
    void PlayStep(EActorPlayStep Step) override
    {
        if (Step == APS_ProjectorChanged)
            LogActor(this, "Reattach");
        LogStep(this, Step);
    }
};
IMPLEMENT_CLASS(ALoadMapTestProjector)

class AAntiPortalTestActor : public AAntiPortalActor
{
    DECLARE_CLASS(AAntiPortalTestActor, AAntiPortalActor, 0, Engine)
    AAntiPortalTestActor() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(AAntiPortalTestActor)

// The level of the test's maps: its game's script events and its volume hand-out log.
class UTestMapLevel : public ULevel
{
    DECLARE_CLASS(UTestMapLevel, ULevel, 0, Engine)
    UTestMapLevel() {}
    static inline INT MultiPlayer = 0;
    UBOOL InitGame(const FString& Options) override { LogCall(std::string("InitGame ") + *Options); return 1; }
    void SetGrammar() override { LogCall("SetGrammar"); }
    INT IsMultiPlayer() override { return MultiPlayer; }
    void SetVolumes(const TArray<AVolume*>& Volumes) override { LogCall("SetVolumes " + std::to_string(Volumes.Num())); }
    // A viewport's player is a plain controller: these levels have no game to log in to.
    APlayerController* SpawnPlayActor(UPlayer* Player, ENetRole, const FURL&, FString&) override
    {
        APlayerController* const Controller = Cast<APlayerController>(SpawnActor(APlayerController::StaticClass()));
        if (Controller)
            Controller->SetPlayer(Player);
        return Controller;
    }
};
IMPLEMENT_CLASS(UTestMapLevel)

namespace
{

// What the next map written holds, and what the loaded level holds after a load.
struct FMapLevels
{
    TArray<AActor*> ActorList;              // after a load
    TArray<AActor*> AntiPortalList;         // after a load
    std::vector<INT> Written = { 0, 1 };    // actor numbers, -1 an empty slot
    std::map<INT, FActorFlags> Flags;
    INT HubStackLevel = 0, FirstNetRelevant = -1, FirstDynamic = -1;
    INT StoredHubStackLevel = -1;           // the map file's own depth; -1 writes HubStackLevel
    INT& MultiPlayer = UTestMapLevel::MultiPlayer;
    UBOOL bBegunPlay = 0, bIsSaveGame = 0;
    FURL StoredURL;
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

FMapLevels* GLoaded = nullptr;

struct FMapWorld
{
    FWarnCapture Warnings;                      // the saver reports its progress here
    FEngineWorld World;
    FMapLevels Levels;
    ULoadMapTestEngine* Engine = nullptr;

    FMapWorld()
    {
        UTestMapLevel::StaticClass();
        ALoadMapTestActor::StaticClass();
        ALoadMapTestVolume::StaticClass();
        AAntiPortalTestActor::StaticClass();
        ALoadMapTestProjector::StaticClass();
        ULoadMapTestEngine::StaticClass();
        GLoaded = &Levels;
        RegisterEngineNames();
        FURL::StaticInit();
        // Imports of Core and Engine need package files; empty ones on the search path will do.
        GPackageSearchPaths.Empty();
        GPackageSearchPaths.AddItem(FString("../System/*.u"));
        UObject::SavePackage(FindObject<UPackage>(nullptr, "Core"), nullptr, 0, "Core.u", GNull, nullptr);
        UObject::SavePackage(FindObject<UPackage>(nullptr, "Engine"), nullptr, 0, "Engine.u", GNull, nullptr);
        WriteMap("Entry.qnr");
        Engine = FEngineWorld::New<ULoadMapTestEngine>();
        Engine->AddToRoot();                    // map changes collect garbage
        GCalls().clear();
    }
    // A map package holding its level object "MyLevel" with the actors and flags of Levels.
    void WriteMap(const char* Filename)
    {
        static INT Count = 0;
        ULevel* const Level = NewTestLevel(*FString::Printf("GenMap%i", Count++), UTestMapLevel::StaticClass(), "T0");
        UPackage* const Package = (UPackage*)Level->GetOuter();
        ALevelInfo* const Info = Level->GetLevelInfo();
        Info->HubStackLevel = Levels.StoredHubStackLevel >= 0 ? Levels.StoredHubStackLevel : Levels.HubStackLevel;
        Info->bBegunPlay = Levels.bBegunPlay;
        Info->bIsSaveGame = Levels.bIsSaveGame;
        Level->URL = Levels.StoredURL;
        Level->Actors.Empty();
        std::map<INT, AActor*> Placed;      // by number, for the owners named below
        for (INT Number : Levels.Written)
        {
            if (Number < 0)
            {
                Level->Actors.AddItem(nullptr);
                continue;
            }
            if (Number == 0)
            {
                Level->Actors.AddItem(Info);
                Placed[0] = Info;
                continue;
            }
            const FActorFlags F = Levels.Flags[Number];
            UClass* const Class = F.bIsAVolume ? ALoadMapTestVolume::StaticClass()
                                : F.bIsAntiPortal ? AAntiPortalTestActor::StaticClass()
                                : F.bIsProjector  ? ALoadMapTestProjector::StaticClass() : ALoadMapTestActor::StaticClass();
            AActor* const A = PlaceTestActor(Level, Class, *FString::Printf("T%i", Number));
            A->Role = ROLE_Authority;       // as every map's actors are
            A->bStatic = F.bStatic;
            A->bNoDelete = F.bNoDelete;
            A->bAlwaysRelevant = F.bAlwaysRelevant;
            A->bClientAuthoritative = F.bClientAuthoritative;
            A->bScriptInitialized = F.bScriptInitialized;
            A->bIsAVolume = F.bIsAVolume;
            Placed[Number] = A;
        }
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (AActor* const A = Level->Actors(i); A && Which(A) >= 2 && Levels.Flags[Which(A)].Owner >= 0)
                if (const auto Owner = Placed.find(Levels.Flags[Which(A)].Owner); Owner != Placed.end())
                    A->Owner = Owner->second;
        ASSERT_TRUE(UObject::SavePackage(Package, nullptr, ObjectFlags_Standalone, Filename, GNull, nullptr));
    }
    void AddActor(INT Number, FActorFlags Flags)
    {
        Levels.Written.push_back(Number);
        Levels.Flags[Number] = Flags;
    }
    // Writes Start.qnr from Levels (the running level takes Levels' hub depth), loads
    // the URL (for a pending connection's client when one is given) and mirrors the
    // loaded level into Levels.
    ULevel* Load(const char* Text, UPendingLevel* Pending = nullptr)
    {
        if (ULevel* const Running = Engine->GLevel)
        {
            Running->GetLevelInfo()->HubStackLevel = Levels.HubStackLevel;
            UObject::ResetLoaders(Running->GetOuter(), 1, 0);   // the file is written again
        }
        WriteMap("Start.qnr");
        FString Error;
        ULevel* const Level = Engine->LoadMap(FURL(nullptr, Text, TRAVEL_Absolute), Pending, nullptr, Error);
        EXPECT_STREQ(*Error, "") << Text;
        if (Level)
        {
            // The map's own actors: not the game and the default physics volume the load spawns.
            Levels.ActorList.Empty();
            for (INT i = 0; i < Level->Actors.Num(); i++)
                if (Level->Actors(i) && Which(Level->Actors(i)) >= 0)
                    Levels.ActorList.AddItem(Level->Actors(i));
            Levels.AntiPortalList = Level->AntiPortals;
            Levels.HubStackLevel = Level->GetLevelInfo()->HubStackLevel;
            Levels.StoredURL = Level->URL;
            Levels.FirstNetRelevant = Level->iFirstNetRelevantActor;
            Levels.FirstDynamic = Level->iFirstDynamicActor;
        }
        return Level;
    }
};

// The actor of that number in the level loaded last.
AActor* Actor(INT Number)
{
    const FMapLevels& Levels = *GLoaded;
    for (INT i = 0; i < Levels.ActorList.Num(); i++)
        if (Levels.ActorList(i) && Which(Levels.ActorList(i)) == Number)
            return Levels.ActorList(i);
    return nullptr;
}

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

        // The depth follows the running level's, whatever the map file stores
        // (Stored), except where a saved game is loaded.
        struct FCase { const char* URL; INT Before; INT Stored; INT After; };
        static const FCase Cases[] = {
            { "Start.qnr?push", 2, 2, 3 }, { "Start.qnr?push", 2, 7, 3 }, { "Start.qnr?pop", 0, 0, 0 },
            { "Start.qnr?pop", 2, 2, 1 },  { "Start.qnr?pop", 2, 7, 1 },  { "Start.qnr?peer", 2, 2, 2 },
            { "Start.qnr?peer", 2, 7, 2 }, { "Start.qnr", 2, 7, 0 },
        };
        for (const FCase& C : Cases)
        {
            W.Levels.HubStackLevel = C.Before;
            W.Levels.StoredHubStackLevel = C.Stored;
            ASSERT_NE(W.Load(C.URL), nullptr) << C.URL;
            EXPECT_EQ(W.Levels.HubStackLevel, C.After) << C.URL << " over " << C.Before << ", " << C.Stored << " stored";
        }
        // A saved game keeps its stored URL and depth, not the running level's.
        W.Levels.HubStackLevel = 1;
        W.Levels.StoredHubStackLevel = 5;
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

TEST(LoadMap, ProjectorsReattachOnceTheirLevelIsBegunOrRestored)
{
    RunInFreshProcess([] {
        FMapWorld W;
        FActorFlags Projector;
        Projector.bIsProjector = 1;
        W.AddActor(2, FActorFlags());
        W.AddActor(3, Projector);
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        const std::vector<std::string> Begun = EventsOnly();
        ASSERT_FALSE(Begun.empty());
        EXPECT_EQ(Begun.back(), "Reattach 3") << "after every begin-play pass";
        EXPECT_EQ(std::count(Begun.begin(), Begun.end(), "Reattach 3"), 1);

        W.Levels.bBegunPlay = W.Levels.bIsSaveGame = 1;
        GCalls().clear();
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        EXPECT_EQ(EventsOnly(), (std::vector<std::string>{ "Step10 2", "PostLoadSavedGame 2", "Step10 3",
                                                           "PostLoadSavedGame 3", "Reattach 3" }));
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
        W.Levels.Written.push_back(-1);             // an empty slot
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

// A client (a level loaded for a pending connection or demo) drops the map's
// actors the server will send and keeps the placed ones with their roles
// exchanged; what the kept ones pointed at among the dropped is let go at
// once, so that no collection can leave them pointing at freed actors.
TEST(LoadMap, AClientDropsTheServersActorsAndEveryReferenceToThem)
{
    RunInFreshProcess([] {
        FMapWorld W;
        FActorFlags Kept;
        Kept.bNoDelete = 1;
        Kept.Owner = 2;
        W.AddActor(2, FActorFlags());
        W.AddActor(3, Kept);
        // A pending connection made without a driver: the level loaded for it
        // is a client's, and a client that was not asked to listen does not.
        W.Engine->Client = FEngineWorld::New<URecordingClient>();
        UPendingLevel* const Pending =
            ConstructObject<UPendingLevel>(UNetPendingLevel::StaticClass(), UObject::GetTransientPackage());
        ASSERT_NE(Pending, nullptr);
        Pending->AddToRoot();
        ULevel* const Level = W.Load("Start.qnr", Pending);
        ASSERT_NE(Level, nullptr);
        EXPECT_EQ(Level->GetLevelInfo()->NetMode, NM_Client);
        AActor* const Placed = Actor(3);
        EXPECT_EQ(Actor(2), nullptr) << "the server's actor is gone from the list";
        ASSERT_NE(Placed, nullptr);
        EXPECT_EQ(Placed->Owner, nullptr) << "the placed actor no longer names it";
        EXPECT_EQ(Level->FirstDeleted, nullptr) << "and it is freed, not left for a collection";
        const std::vector<std::string> Expected = { "Step" + std::to_string((INT)APS_Destroy) + " 2",
                                                    "Step" + std::to_string((INT)APS_SwapRoles) + " 3" };
        std::vector<std::string> Seen;
        for (const std::string& Call : GCalls())
            if (Call.rfind("Step" + std::to_string((INT)APS_Destroy), 0) == 0 ||
                Call.rfind("Step" + std::to_string((INT)APS_SwapRoles), 0) == 0)
                Seen.push_back(Call);
        EXPECT_EQ(Seen, Expected);
        UObject::CollectGarbage(ObjectFlags_Native | ObjectFlags_Standalone);
        EXPECT_EQ(Placed->Owner, nullptr);
        Pending->RemoveFromRoot();
    });
}

// The game's user interface, logging each unload and load the engine asks of it.
class UMapChangeUI : public UTuffaUISubsystem
{
    DECLARE_CLASS(UMapChangeUI, UTuffaUISubsystem, 0, Engine)
    UMapChangeUI() {}
    void Unload(bool bUnpauseGame) override
    {
        LogCall("UI.Unload " + std::to_string(bUnpauseGame) + " packages " + std::to_string(m_menuPackages.size()));
        UTuffaUISubsystem::Unload(bUnpauseGame);
    }
    void Load(const FString& MapName, const FString& Options) override
    {
        LogCall(std::string("UI.Load ") + *MapName + " packages " + std::to_string(m_menuPackages.size()));
        UTuffaUISubsystem::Load(MapName, Options);
    }
};
IMPLEMENT_CLASS(UMapChangeUI)

// A map change from the front end reaches the game's own user interface: the
// old menu set is unloaded before the new map's is loaded, and the map's HUD
// page is what its viewport's stack holds.
TEST(LoadMap, AMapChangeUnloadsTheMenusThenLoadsTheNewMapsSet)
{
    RunInFreshProcess([] {
        FMapWorld W;
        W.World.Disk.Put("Tuffa.ini", TuffaIniText());
        for (const auto& [Path, Bytes] : MenuPackageFiles())
            W.World.Disk.Put(Path.c_str(), Bytes);
        UMapChangeUI* const UI = FEngineWorld::New<UMapChangeUI>();
        UI->AddToRoot();
        ASSERT_TRUE(UI->Init());
        UI->SetUGameEngine(W.Engine);
        W.Engine->UserInterface = UI;

        ASSERT_NE(W.Load("Entry.qnr"), nullptr);
        W.Engine->GEntry = W.Engine->GLevel;
        GameEngineIsInitialized = 1;            // viewports are connected from now on
        UI->Load(FString("MenuOut"), FString(""));
        ASSERT_EQ(UI->m_pEngine->m_eCurrentMenuType, eMain);
        W.Engine->Client = FEngineWorld::New<URecordingClient>();
        W.Engine->Client->AddToRoot();
        W.Engine->Client->WantedNumberOfActiveViewports = 1;
        ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), W.Engine->Client);

        GCalls().clear();
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        std::vector<std::string> Calls;
        for (const std::string& Call : GCalls())
            if (Call.rfind("UI.", 0) == 0)
                Calls.push_back(Call);
        // Loading unloads again on its own (with the game let go), after the map's unload.
        // The front end's set is the box package, the multiplayer set-up's package and the menus' package.
        const std::vector<std::string> Expected = { "UI.Unload 0 packages 3", "UI.Load Start.qnr packages 0",
                                                    "UI.Unload 1 packages 0" };
        EXPECT_EQ(Calls, Expected);
        EXPECT_EQ(UI->m_pEngine->m_eCurrentMenuType, eInGame);
        ASSERT_EQ(UI->m_pEngine->GetStack(0)->GetNbPages(), 1u);
        EXPECT_EQ(UI->m_pEngine->GetStack(0)->Peek(false, 127)->GetId(), tuffa::Id::Hash("HUD"));
        EXPECT_NE(UI->GetHUD(0), nullptr);

        // Run as the command-line tool, the map's unload leaves the menus alone.
        GIsUCC = 1;
        GCalls().clear();
        ASSERT_NE(W.Load("Entry.qnr"), nullptr);
        for (const std::string& Call : GCalls())
            EXPECT_NE(Call.rfind("UI.Unload 0", 0), 0u) << Call;
    });
}

// The old level's instances go with it: a map change leaves no pose slot owned.
TEST(LoadMap, AMapChangeDropsEveryPoseSlot)
{
    RunInFreshProcess([] {
        FMapWorld W;
        ASSERT_NE(W.Load("Entry.qnr"), nullptr);
        CreateSkeletalPool();
        UObject* const Owner = W.Engine->GLevel;        // only compared
        ASSERT_NE(GSkeletalMeshDataPool->pRequestAssociatedData(Owner), nullptr);
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        EXPECT_EQ(GSkeletalMeshDataPool->pFindAssociatedData(Owner), nullptr);
    });
}

// A map change frees the GPU-ready copy of every texture, made again when
// next drawn.
TEST(LoadMap, AMapChangeFreesEveryTexturesGpuCopy)
{
    RunInFreshProcess([] {
        FMapWorld W;
        ASSERT_NE(W.Load("Entry.qnr"), nullptr);
        UTexture* const Texture = ConstructObject<UTexture>(UTexture::StaticClass());
        Texture->AddToRoot();
        ASSERT_NE(Texture->GetRenderInterface(), nullptr);
        Texture->GetRenderInterface()->gcnTexture = appMalloc(64, "test texels");
        ASSERT_NE(W.Load("Start.qnr"), nullptr);
        EXPECT_EQ(Texture->GetRenderInterface()->gcnTexture, nullptr);
        Texture->RemoveFromRoot();
    });
}

// A demo's URL names the demo file, and its level comes from the package of
// the map it recorded: its sound banks and its menus are that map's.
TEST(LoadMap, ADemosLevelLoadsTheRecordedMapsBanksAndMenus)
{
    RunInFreshProcess([] {
        FMapWorld W;
        GPackageSearchPaths.AddItem(FString("*.qnr"));
        ASSERT_NE(W.Load("Entry.qnr"), nullptr);
        W.Engine->GEntry = W.Engine->GLevel;
        GameEngineIsInitialized = 1;            // viewports are connected from now on
        W.Engine->Client = FEngineWorld::New<URecordingClient>();
        W.Engine->Client->AddToRoot();
        W.Engine->Client->WantedNumberOfActiveViewports = 1;
        UViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), W.Engine->Client);
        URecordingAudio* const Audio = FEngineWorld::New<URecordingAudio>();
        Audio->Viewport = Viewport;
        W.Engine->Audio = Audio;
        W.Engine->UserInterface = FEngineWorld::New<URecordingUI>();

        // The playback's link, as its welcome left it: the recorded map listed first.
        const FURL URL(nullptr, "..\\Demos\\t.demo4", TRAVEL_Absolute);
        W.WriteMap("Recorded.qnr");
        ULinkerLoad* const Linker =
            UObject::GetPackageLinker(nullptr, "Recorded.qnr", LoadFlags_NoWarning, nullptr, nullptr);
        ASSERT_NE(Linker, nullptr);
        FPackageInfo Recorded;
        Recorded.Parent = Linker->LinkerRoot;
        Recorded.Guid = Linker->Summary.Guid;
        UPendingLevel* const Pending =
            ConstructObject<UPendingLevel>(UDemoPlayPendingLevel::StaticClass(), UObject::GetTransientPackage());
        Pending->AddToRoot();
        UDemoRecDriver* const Demo =
            ConstructObject<UDemoRecDriver>(UDemoRecDriver::StaticClass(), UObject::GetTransientPackage());
        Pending->DemoRecDriver = Demo;
        Demo->ServerConnection = new (UObject::GetTransientPackage(), FName(NAME_None)) UDemoRecConnection(Demo, URL);
        Demo->ServerConnection->PackageMap->List.AddItem(Recorded);

        GCalls().clear();
        FString Error;
        ULevel* const Level = W.Engine->LoadMap(URL, Pending, nullptr, Error);
        ASSERT_NE(Level, nullptr) << *Error;
        EXPECT_STREQ(*Level->URL.Map, "..\\Demos\\t.demo4") << "the level still names its demo";
        std::vector<std::string> Calls;
        for (const std::string& Call : GCalls())
            if (Call.rfind("Audio.LoadMap", 0) == 0 || Call.rfind("UI.Load ", 0) == 0)
                Calls.push_back(Call);
        EXPECT_EQ(Calls, (std::vector<std::string>{ "Audio.LoadMap Recorded", "UI.Load Recorded " }));
        EXPECT_EQ(Audio->GetViewport(), Viewport) << "the listener's viewport outlives the old level: it listens again";
        Pending->RemoveFromRoot();
    });
}

// A demo whose level does not load (a damaged one naming the running map's
// package with another GUID) fails before anything is torn down, says so,
// and leaves the running level's package its loaders: the level keeps
// playing as if the demo had never been asked for.
TEST(LoadMap, ADemoWhoseLevelDoesNotLoadLeavesTheRunningLevelItsLoaders)
{
    RunInFreshProcess([] {
        FMapWorld W;
        GPackageSearchPaths.AddItem(FString("*.qnr"));
        ULevel* const Running = W.Load("Start.qnr");
        ASSERT_NE(Running, nullptr);
        UObject* const Package = Running->GetOuter();
        const auto Linked = [Package] {
            for (INT i = 0; i < UObject::GObjLoaders.Num(); i++)
                if (UObject::GetLoader(i)->LinkerRoot == Package)
                    return true;
            return false;
        };
        ASSERT_TRUE(Linked());

        const FURL URL(nullptr, "..\\Demos\\t.demo4", TRAVEL_Absolute);
        FPackageInfo Listed;
        Listed.Parent = Package;
        Listed.Guid = FGuid(1, 2, 3, 4);
        UPendingLevel* const Pending =
            ConstructObject<UPendingLevel>(UDemoPlayPendingLevel::StaticClass(), UObject::GetTransientPackage());
        Pending->AddToRoot();
        Pending->URL = URL;
        UDemoRecDriver* const Demo =
            ConstructObject<UDemoRecDriver>(UDemoRecDriver::StaticClass(), UObject::GetTransientPackage());
        Pending->DemoRecDriver = Demo;
        Demo->ServerConnection = new (UObject::GetTransientPackage(), FName(NAME_None)) UDemoRecConnection(Demo, URL);
        Demo->ServerConnection->PackageMap->List.AddItem(Listed);

        FString Error;
        EXPECT_EQ(W.Engine->LoadMap(URL, Pending, nullptr, Error), nullptr);
        EXPECT_EQ(W.Engine->GLevel, Running);
        EXPECT_TRUE(Linked()) << "the running level's package lost its loaders";
        EXPECT_TRUE(W.Warnings.Contains("Demo ..\\Demos\\t.demo4 does not start: its level does not load: "))
            << W.Warnings.Joined();
        Pending->RemoveFromRoot();
    });
}
