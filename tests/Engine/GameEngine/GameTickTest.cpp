// One frame of the game engine: the order of its steps, the frame-rate
// feedback, server and client travel with the save at the transition,
// checkpoints, the frame-rate limit and client travel requests.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "EngineTestSupport.h"
#include "NetTestConnection.h"
#include "PendingLevel.h"
#include "SkeletalPool.h"

// The levels of the frame: their ticks and the game's events log instead of running.
class UTickTestLevel : public ULevel
{
    DECLARE_CLASS(UTickTestLevel, ULevel, 0, Engine)
    UTickTestLevel() {}
    // Defined after FTickLevels, whose level pointers it needs.
    static std::string Which(ULevel* Level);
    // Ignores the frame time and ticks no actors, so the record shows only that the level had its
    // turn.
    void Tick(ELevelTick, FLOAT) override { LogCall("Level.Tick " + Which(this)); }
    void AdvanceEntry(FLOAT, UBOOL) override { LogCall("AdvanceEntry " + Which(this)); }
    void GameEnding() override { LogCall("GameEnding"); }
    void StopInfiniteRumble() override { LogCall("StopInfiniteRumble"); }
};
IMPLEMENT_CLASS(UTickTestLevel)

// The first viewport's player: script's camera puts the view on the camera actor.
class ATickTestController : public APlayerController
{
    DECLARE_CLASS(ATickTestController, APlayerController, 0, Engine)
    ATickTestController() {}
    void StaticConstructor() {}
    // Static because the engine calls the controller itself; the fixture fills it when it places
    // the camera actor.
    static inline AActor* Camera = nullptr;
    void PlayerCalcView(AActor*& ViewActor, FVector&, FRotator&) override
    {
        LogCall("PlayerCalcView");
        // Changes the view actor alone; the location and rotation arrive and leave as the caller
        // set them.
        ViewActor = Camera;
    }
    // A fixed text that differs from the "Own" a test stores on the level, so the two sources of
    // travel data can be told apart.
    FString TravelText() override { return "Pawn,Sword"; }
};
IMPLEMENT_CLASS(ATickTestController)

class ATickTestPawn : public APawn
{
    DECLARE_CLASS(ATickTestPawn, APawn, 0, Engine)
    ATickTestPawn() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ATickTestPawn)

namespace
{

// Real levels and actors, made anew in each test's process (FTickLevels).
ULevel* PlayLevel = nullptr;
ULevel* EntryLevel = nullptr;
APlayerController* Player1 = nullptr;
AActor* Camera = nullptr;

// A bit of the play level's info, read and written as a number.
struct FInfoBit
{
    // C++ cannot bind a reference to a bit-field, so the flags are reached through a pair of
    // functions while the ordinary fields below are plain references.
    std::function<UBOOL()> Get;
    std::function<void(UBOOL)> Set;
    // Gives exactly 1 or 0, so a flag can be compared with EXPECT_EQ.
    operator INT() const { return Get() ? 1 : 0; }
    FInfoBit& operator=(INT Value)
    {
        Set(Value != 0);
        return *this;
    }
};

// The play level's info fields the frame reads and writes, and the level's own travel.
struct FTickLevels
{
    // Must remain the first member. Members are initialised in declaration order, and MakeLevels,
    // which fills this one, also creates the levels that the references below are bound to.
    ALevelInfo* Info;
    FInfoBit DropDetail, AggressiveLOD, NextItems;
    // These references point at the live fields: what a test writes is what the frame reads, and
    // what the frame writes shows at once.
    INT& HubStackLevel;
    FLOAT& AnimMeshGlobalLOD;
    FLOAT& NextSwitchCountdown;
    BYTE& LevelAction;
    FString& NextURL;
    FTravelInfo& OwnTravel;

    static std::string Which(ULevel* Level) { return Level == PlayLevel ? "Play" : Level == EntryLevel ? "Entry" : "other"; }
    FTickLevels()
        : Info(MakeLevels()), HubStackLevel(Info->HubStackLevel), AnimMeshGlobalLOD(Info->AnimMeshGlobalLOD),
          NextSwitchCountdown(Info->NextSwitchCountdown), LevelAction(Info->LevelAction), NextURL(Info->NextURL),
          OwnTravel(PlayLevel->TravelInfo)
    {
        // The functions capture this local pointer by value, so they depend on the level info and
        // not on where this struct lies.
        ALevelInfo* const I = Info;
        DropDetail.Get = [I] { return (UBOOL)I->bDropDetail; };
        DropDetail.Set = [I](UBOOL V) { I->bDropDetail = V; };
        AggressiveLOD.Get = [I] { return (UBOOL)I->bAggressiveLOD; };
        AggressiveLOD.Set = [I](UBOOL V) { I->bAggressiveLOD = V; };
        NextItems.Get = [I] { return (UBOOL)I->bNextItems; };
        NextItems.Set = [I](UBOOL V) { I->bNextItems = V; };
        // A known start value for the level-of-detail test, which expects a step halfway from it.
        AnimMeshGlobalLOD = 1.0f;
    }
    // The play level with its player (a pawn, a viewport, the name "Hero") and a camera; the entry level.
    static ALevelInfo* MakeLevels()
    {
        // The function is static because it runs inside the member initialiser list, before the
        // struct is complete. It sets the file's global pointers and returns the play level's
        // info.
        PlayLevel = NewTestLevel("Castle", UTickTestLevel::StaticClass());
        EntryLevel = NewTestLevel("Entry", UTickTestLevel::StaticClass());
        PlayLevel->AddToRoot();
        EntryLevel->AddToRoot();
        Player1 = (APlayerController*)PlaceTestActor(PlayLevel, ATickTestController::StaticClass());
        // The pawn gives the player something to take along in the travels with items.
        Player1->Pawn = (APawn*)PlaceTestActor(PlayLevel, ATickTestPawn::StaticClass());
        Player1->PlayerReplicationInfo = ConstructObject<APlayerReplicationInfo>(APlayerReplicationInfo::StaticClass(),
                                                                                PlayLevel->GetOuter());
        // Travel data is filed under the player's name, so the tests look it up as "Hero".
        Player1->PlayerReplicationInfo->PlayerName = "Hero";
        // Sets the file's pointer and the controller's static together, so PlayerCalcView returns
        // the same actor.
        Camera = ATickTestController::Camera = PlaceTestActor(PlayLevel, ATickTestPawn::StaticClass());
        return PlayLevel->GetLevelInfo();
    }
};

} // namespace

std::string UTickTestLevel::Which(ULevel* Level) { return FTickLevels::Which(Level); }

// Browses without packages, remembering what it was given.
class UTickTestEngine : public UGameEngine
{
    DECLARE_CLASS(UTickTestEngine, UGameEngine, 0, Engine)
    UTickTestEngine() {}
    // Held as a copy, so a test can read it after the frame whatever happens to the caller's
    // object.
    FTravelInfo LastTravelInfo;

    UBOOL Browse(FURL URL, const FTravelInfo* TravelInfo, FString& Error) override
    {
        LogCall(std::string("Browse ") + *URL.String());
        // A null pointer is stored as empty travel data, so data from an earlier browse cannot
        // linger.
        LastTravelInfo = TravelInfo ? *TravelInfo : FTravelInfo();
        LastURL = URL;
        return 1;
    }
    // Every map loads but "Missing".
    UBOOL TravelTargetLoads(const FURL& URL, FString& Error) override
    {
        // Lets a test refuse a travel before anything is saved, separately from a LoadMap that
        // fails.
        Error = URL.Map == "Missing" ? "no such map" : "";
        return Error.Len() == 0;
    }
    UBOOL SaveCheckpoint(const TCHAR* Filename) override { LogCall(std::string("SaveCheckpoint ") + Filename); return 1; }
    ULevel* LoadMap(const FURL& URL, UPendingLevel* Pending, const FTravelInfo*, FString& Error) override
    {
        LogCall(std::string("LoadMap ") + *URL.Map + (Pending ? " pending" : ""));
        // Only "Broken" sets an error. When GLevel is null a successful load returns null too, and
        // then the empty text alone tells it from a failed one.
        Error = URL.Map == "Broken" ? "broken" : "";
        return Error.Len() ? nullptr : GLevel;
    }
    void SetProgress(const TCHAR* Str1, const TCHAR* Str2, const TCHAR* Str3, FLOAT) override
    {
        // Logs the first and third texts and leaves the second out.
        LogCall(std::string("SetProgress ") + Str1 + "|" + Str3);
    }
    UBOOL LoadCheckpoint(const TCHAR* Filename) override { LogCall(std::string("LoadCheckpoint ") + Filename); return 1; }
};
IMPLEMENT_CLASS(UTickTestEngine)

namespace
{

struct FTickWorld
{
    FEngineWorld World;
    FTickLevels Levels;
    UTickTestEngine* Engine = nullptr;
    UViewport* Viewport = nullptr;

    FTickWorld()
    {
        UTickTestEngine::StaticClass();
        // The console's please-wait notice.
        GEngineHooks.DisplaySavingBeforeBrowse = [] { LogCall("DisplaySavingBeforeBrowse"); };
        // The engine is put together by hand and Init is never called, so the parts set here are
        // the ones a frame finds.
        Engine = FEngineWorld::New<UTickTestEngine>();
        Engine->Client = FEngineWorld::New<URecordingClient>();
        Engine->Client->Engine = Engine;
        Engine->GRenDev = FEngineWorld::New<URecordingRenderDevice>();
        Engine->SaveGameDevice = FEngineWorld::New<URecordingSaveGameDevice>();
        Engine->UserInterface = FEngineWorld::New<URecordingUI>();
        Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Engine->Client);
        // Player and viewport are linked in both directions, here and two lines down, because the
        // frame reaches one from the other.
        Viewport->Actor = Player1;
        Viewport->Canvas = ConstructObject<UCanvas>(UCanvas::StaticClass());
        Player1->Player = Viewport;
        Engine->GLevel = PlayLevel;
        Engine->GEntry = EntryLevel;
        // The map that a relative travel such as "?restart" resolves against.
        Engine->LastURL = FURL(nullptr, "Castle", TRAVEL_Absolute);
        GCalls().clear();
    }
};

using FCalls = std::vector<std::string>;

} // namespace

TEST(GameTick, OneFrameRunsItsStepsInOrder)
{
    RunInFreshProcess([] {
        FTickWorld W;
        // The frame ages the skeletal pose pool's slots.
        CreateSkeletalPool();
        // Takes one slot and notes its counter, so the frame's ageing shows as a drop of exactly
        // 1.
        FSkeletalMeshTransientData* const Slot = GSkeletalMeshDataPool->pRequestAssociatedData(W.Engine);
        const INT Countdown = Slot->m_iWasUpdated;
        // Cleared beforehand, so finding it set after the tick proves that the frame set it.
        W.Viewport->Canvas->bRenderLevel = 0;
        W.Engine->Tick(0.02f);
        EXPECT_EQ(Slot->m_iWasUpdated, Countdown - 1);
        // The interface gets its time in milliseconds: 0.02 seconds arrives as 20.
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Tick", "Level.Tick Play",
                                     "AdvanceEntry Entry", "PlayerCalcView", "SaveGameDevice.Tick", "Client.Tick",
                                     "UI.Tick 20" }));
        EXPECT_TRUE(W.Viewport->Canvas->bRenderLevel) << "the next frame draws the level";
        EXPECT_EQ(GTicks, 1u);

        // A frame time of 0 is accepted; a negative one is fatal.
        W.Engine->Tick(0.0f);
        // The limit lies between the two calls: 0 passes, and a value just below it already fails.
        EXPECT_FATAL("Negative delta time!", W.Engine->Tick(-0.001f));

        // With no viewport left the program is asked to end.
        W.Engine->Client->Viewports.Empty();
        GCalls().clear();
        W.Engine->Tick(0.02f);
        EXPECT_TRUE(GIsRequestingExit);
        // The frame stops after the render device's tick, so neither level is advanced.
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Tick" }));
    });
}

TEST(GameTick, DetailDropsWhenTheFrameIsTooSlow)
{
    RunInFreshProcess([] {
        FTickWorld W;
        // A frame of 0.05 seconds is 20 frames a second, below the 30 wanted, so both detail flags
        // must go up.
        W.Engine->Client->MinDesiredFrameRate = 30.0f;
        W.Engine->Client->AnimMeshDynamicLOD = 2.0f;
        W.Levels.AnimMeshGlobalLOD = 1.0f;
        W.Engine->Tick(0.05f);
        EXPECT_EQ(W.Levels.DropDetail, 1);
        EXPECT_EQ(W.Levels.AggressiveLOD, 1);
        // Halfway towards clamp(2 * (0.05 * 30 - 1) + 1, 1, 3) = 2.
        EXPECT_FLOAT_EQ(W.Levels.AnimMeshGlobalLOD, 1.5f);

        // With a fixed time step the frame time says nothing about speed, so the feedback is
        // switched off. The level of detail returns straight to 1; half a step from 1.5 would have
        // given 1.25.
        GUseFixedTimeStep = 1;
        W.Engine->Tick(0.05f);
        EXPECT_EQ(W.Levels.DropDetail, 0);
        EXPECT_EQ(W.Levels.AggressiveLOD, 0);
        EXPECT_FLOAT_EQ(W.Levels.AnimMeshGlobalLOD, 1.0f);
    });
}

TEST(GameTick, ServerTravelWaitsForTheCountdownAndRestartKeepsTheLevelsTravel)
{
    RunInFreshProcess([] {
        FTickWorld W;
        W.Levels.OwnTravel.Set("Hero", "Own");
        W.Levels.NextURL = "?restart";
        W.Levels.NextItems = 1;
        // Takes two frames of 0.02 to run out: the first leaves 0.01 and the second goes below
        // zero.
        W.Levels.NextSwitchCountdown = 0.03f;
        W.Engine->Tick(0.02f);
        EXPECT_STREQ(*W.Levels.NextURL, "?restart");
        GCalls().clear();
        W.Engine->Tick(0.02f);
        EXPECT_EQ(GCalls().back(), "Browse Castle?restart");
        EXPECT_STREQ(*W.Levels.NextURL, "");
        ASSERT_NE(W.Engine->LastTravelInfo.Find("Hero"), nullptr);
        // The value is the level's own "Own" and not the pawn's text, although NextItems is set: a
        // restart gives players back what they entered the level with.
        EXPECT_STREQ(**W.Engine->LastTravelInfo.Find("Hero"), "Own");

        // With items, the travelling players' pawns and inventories go along.
        W.Levels.NextURL = "Tower";
        // The viewport asks for another map in the same frame. The final check on Tower shows that
        // the server's travel wins.
        W.Viewport->TravelURL = "Elsewhere";
        // Emptied, so the text found for "Hero" can only come from the player.
        W.Levels.OwnTravel.Empty();
        W.Engine->Tick(0.02f);
        EXPECT_STREQ(**W.Engine->LastTravelInfo.Find("Hero"), "Pawn,Sword");
        EXPECT_STREQ(*W.Engine->LastURL.Map, "Tower");
    });
}

// The interaction master's travel is the first viewport's: the next frame goes there.
TEST(GameTick, TheInteractionMastersTravelIsBrowsedByTheNextFrame)
{
    RunInFreshProcess([] {
        FTickWorld W;
        // The real class and not the recording one, because its Travel is what is being tested.
        UInteractionMaster* const Master = FEngineWorld::New<UInteractionMaster>();
        Master->Client = W.Engine->Client;
        Master->Travel("Keep");
        W.Engine->Tick(0.02f);
        EXPECT_EQ(GCalls().back(), "Browse Keep");
        // Cleared by the browse, or the following frame would travel again.
        EXPECT_STREQ(*W.Viewport->TravelURL, "");
    });
}

TEST(GameTick, ClientTravelSavesAtTheTransitionByMapKind)
{
    RunInFreshProcess([] {
        FTickWorld W;
        URecordingSaveGameDevice* const Device = (URecordingSaveGameDevice*)W.Engine->SaveGameDevice;
        // The mode to be remembered on the way into multiplayer and restored on the way back.
        Device->Mode = 2;

        // Into multiplayer from the menus: the device stops saving and nothing is written.
        W.Engine->LastURL = FURL(nullptr, "MenuOut", TRAVEL_Absolute);
        W.Engine->SetClientTravel(W.Viewport, "MultiArena?SAVE_SLOT=1", 0, TRAVEL_Absolute);
        W.Engine->Tick(0.02f);
        // The URL names a save slot, yet no write appears. The browse also ends the frame: the
        // ticks of the save device, the client and the interface that follow in a normal frame are
        // absent.
        EXPECT_EQ(GCalls(), (FCalls{ "RenDev.Tick", "Level.Tick Play",
                                     "AdvanceEntry Entry", "PlayerCalcView", "GameEnding", "SaveGameDevice.SetMode 1",
                                     "Browse MultiArena?SAVE_SLOT=1" }));
        EXPECT_STREQ(*W.Viewport->TravelURL, "");

        // Back to the menus: the remembered mode; no notice to or from "MenuOut".
        GCalls().clear();
        W.Engine->SetClientTravel(W.Viewport, "MenuOut", 0, TRAVEL_Absolute);
        W.Engine->Tick(0.02f);
        EXPECT_EQ(Device->Mode, 2);
        EXPECT_EQ(std::find(GCalls().begin(), GCalls().end(), "DisplaySavingBeforeBrowse"), GCalls().end());

        // A failed slot write holds the travel behind dialog 5 until it is acknowledged.
        URecordingSaveGameDevice::WriteResult = 0;
        W.Engine->LastURL = FURL(nullptr, "Castle", TRAVEL_Absolute);
        W.Engine->SetClientTravel(W.Viewport, "Tower?SAVE_SLOT=2", 0, TRAVEL_Absolute);
        // Cleared after the request is made, so only the calls of the frame itself are searched.
        GCalls().clear();
        W.Engine->Tick(0.02f);
        // 1 means that the travel waits for the dialog. While it does, a frame must not repeat the
        // write.
        EXPECT_EQ(W.Engine->PendingBrowse, 1);
        EXPECT_NE(std::find(GCalls().begin(), GCalls().end(), "UI.StartDialogBox 5 -9"), GCalls().end());
        EXPECT_EQ(std::find(GCalls().begin(), GCalls().end(), "Browse Tower?SAVE_SLOT=2"), GCalls().end());
        GCalls().clear();
        W.Engine->Tick(0.02f);
        EXPECT_EQ(std::find(GCalls().begin(), GCalls().end(), "SaveGameDevice.WriteToSaveSlot"), GCalls().end());
        // Plays the part of the player acknowledging the dialog.
        W.Engine->PendingBrowse = 2;
        GCalls().clear();
        W.Engine->Tick(0.02f);
        EXPECT_EQ(W.Engine->PendingBrowse, 0);
        EXPECT_EQ(std::find(GCalls().begin(), GCalls().end(), "SaveGameDevice.WriteToSaveSlot"), GCalls().end());
        // The level's end already ran in the frame that opened the dialog. It must not run a
        // second time when the held travel goes ahead.
        EXPECT_EQ(std::find(GCalls().begin(), GCalls().end(), "GameEnding"), GCalls().end());
        EXPECT_NE(std::find(GCalls().begin(), GCalls().end(), "DisplaySavingBeforeBrowse"), GCalls().end());
        EXPECT_EQ(GCalls().back(), "Browse Tower?SAVE_SLOT=2");

        // Leaving a demo's playback (its end travels the viewport to the
        // entry level) writes neither the slot nor the settings: the demo
        // loaded none of them. The failing writes would otherwise hold it.
        GDemoPlayback = 1;
        W.Engine->SetClientTravel(W.Viewport, "Tower?SAVE_SLOT=2", 0, TRAVEL_Absolute);
        GCalls().clear();
        W.Engine->Tick(0.02f);
        // Put back at once, since the flag is global and the travels below are ordinary ones.
        GDemoPlayback = 0;
        for (const char* Call : { "SaveGameDevice.WriteToSaveSlot", "SaveGameDevice.WriteUserConfig",
                                  "UI.StartDialogBox 5 -9" })
            EXPECT_EQ(std::find(GCalls().begin(), GCalls().end(), Call), GCalls().end()) << Call;
        EXPECT_EQ(W.Engine->PendingBrowse, 0);
        EXPECT_EQ(GCalls().back(), "Browse Tower?SAVE_SLOT=2");
        URecordingSaveGameDevice::WriteResult = 1;

        // A map that does not load saves nothing: no slot, no user
        // settings written over the profile; the player's records, moved on
        // by the level's end, are read back from the profile; the travel is
        // dropped and the player told. A travel without a slot reads nothing.
        struct FReadingMode : USaveGameDevice::DontSaveMode
        {
            using DontSaveMode::DontSaveMode;
            INT ReadUserConfig(INT Player) override
            {
                // Logs the player's number, so the loop below can look for the read-back of player
                // 0.
                LogCall("SaveMode.ReadUserConfig " + std::to_string(Player));
                return 1;
            }
        } Reading(W.Engine->SaveGameDevice);
        // Remembered because Reading is a local object: the device must not go on pointing to it
        // once it is gone.
        USaveGameDevice::Mode* const Before = W.Engine->SaveGameDevice->CurrentMode;
        W.Engine->SaveGameDevice->CurrentMode = &Reading;
        // The same missing map with and without a slot, since only the first should read the
        // profile back.
        for (const char* Travel : { "Missing?SAVE_SLOT=2", "Missing" })
        {
            W.Engine->SetClientTravel(W.Viewport, Travel, 0, TRAVEL_Absolute);
            GCalls().clear();
            W.Engine->Tick(0.02f);
            for (const char* Saving : { "SaveGameDevice.SaveAtTransition Missing", "SaveGameDevice.WriteToSaveSlot",
                                        "SaveGameDevice.WriteUserConfig" })
                EXPECT_EQ(std::find(GCalls().begin(), GCalls().end(), Saving), GCalls().end()) << Saving;
            const auto ReadBack = std::find(GCalls().begin(), GCalls().end(), "SaveMode.ReadUserConfig 0");
            // Compares two yes-or-no answers: the read-back is logged exactly when the travel text
            // names a slot.
            EXPECT_EQ(ReadBack != GCalls().end(), std::string(Travel).find("SAVE_SLOT") != std::string::npos) << Travel;
            EXPECT_EQ(std::find(GCalls().begin(), GCalls().end(), std::string("Browse ") + Travel), GCalls().end());
            EXPECT_NE(std::find(GCalls().begin(), GCalls().end(), "UI.TravelFailed Missing"), GCalls().end());
            // The request is dropped along with the failed travel; left in place it would be tried
            // again by the next frame.
            EXPECT_STREQ(*W.Viewport->TravelURL, "");
        }
        W.Engine->SaveGameDevice->CurrentMode = Before;

        // A travel with items (the console's "TRAVEL") goes where it names,
        // its player's pawn and inventory along.
        W.Engine->SetClientTravel(W.Viewport, "Keep", 1, TRAVEL_Absolute);
        GCalls().clear();
        W.Engine->Tick(0.02f);
        // No slot is named here, so nothing holds the travel back, even though its text and items
        // come from the same call as the others.
        EXPECT_EQ(GCalls().back(), "Browse Keep");
        EXPECT_STREQ(**W.Engine->LastTravelInfo.Find("Hero"), "Pawn,Sword");
        EXPECT_STREQ(*W.Viewport->TravelURL, "");
    });
}

TEST(GameTick, CheckpointSavesOnTheLastCountedFrame)
{
    RunInFreshProcess([] {
        FTickWorld W;
        W.Engine->bAllowCheckpoint = 1;
        // Frames one to three show the notice and the fourth saves. The fifth runs to show that
        // the counter stops there and nothing is repeated.
        W.Engine->bWantSaveCheckpoint = 4;
        std::vector<std::string> Seen;
        for (INT Frame = 0; Frame < 5; Frame++)
        {
            GCalls().clear();
            W.Engine->Tick(0.02f);
            // A frame logs many other steps, so only the notice and the save are kept, in order.
            for (const std::string& Call : GCalls())
                if (Call == "UI.DisplayCheckPoint" || Call.rfind("SaveCheckpoint", 0) == 0)
                    Seen.push_back(Call);
        }
        EXPECT_EQ(Seen, (FCalls{ "UI.DisplayCheckPoint", "UI.DisplayCheckPoint", "UI.DisplayCheckPoint",
                                 "SaveCheckpoint /tmp/Chckpt.sav" }));

        W.Engine->bWantLoadCheckpoint = 1;
        GCalls().clear();
        W.Engine->Tick(0.02f);
        EXPECT_EQ(GCalls().back(), "LoadCheckpoint /tmp/Chckpt.sav");
        // The request is good for one frame; the flag must be down afterwards or the checkpoint
        // would load again and again.
        EXPECT_EQ(W.Engine->bWantLoadCheckpoint, 0u);
    });
}

TEST(GameTick, MaxTickRateAndClientTravelRequests)
{
    RunInFreshProcess([] {
        FTickWorld W;
        W.Engine->SetMaxTickRate(45.0f);
        // With no client connection the rate that was set is returned unchanged, and the next
        // lines show that this holds without a level too.
        EXPECT_EQ(W.Engine->GetMaxTickRate(), 45.0f);
        W.Engine->GLevel = nullptr;
        EXPECT_EQ(W.Engine->GetMaxTickRate(), 45.0f);
        W.Engine->GLevel = PlayLevel;

        // A client: the rate its connection's speed less the voice's share
        // allows, between 10 and 90 frames.
        FTestNetSide Client;
        Client.BecomeClient();
        PlayLevel->NetDriver = Client.Driver;
        UNetConnection* const Server = Client.Connection;
        // 10000 less 0 for voice is far above the upper bound, so the answer is 90.
        Server->CurrentNetSpeed = 10000;
        Server->CurrentVoiceBandwidth = 0;
        EXPECT_EQ(W.Engine->GetMaxTickRate(), 90.0f);
        Server->CurrentNetSpeed = 20000;
        EXPECT_EQ(W.Engine->GetMaxTickRate(), 90.0f);
        // 20000 less 19950 leaves 50, which lies within the bounds and is returned as it is. At a
        // speed of 19955 only 5 would be left, and the lower bound raises it to 10.
        Server->CurrentVoiceBandwidth = 19950;
        EXPECT_EQ(W.Engine->GetMaxTickRate(), 50.0f);
        Server->CurrentNetSpeed = 19955;
        EXPECT_EQ(W.Engine->GetMaxTickRate(), 10.0f);
        // Detached before the local network side goes out of scope, so the level keeps no pointer
        // to its driver.
        PlayLevel->NetDriver = nullptr;

        W.Engine->LastURL = FURL(nullptr, "Castle?Listen?Name=P", TRAVEL_Absolute);
        W.Engine->SetClientTravel(W.Viewport, "Tower", 1, TRAVEL_Relative);
        EXPECT_STREQ(*W.Viewport->TravelURL, "Tower");
        EXPECT_EQ(W.Viewport->TravelType, TRAVEL_Relative);
        EXPECT_EQ(W.Viewport->bTravelItems, 1);
        // Asking for client travel already strips the hosting option from the remembered URL,
        // before a frame has run.
        EXPECT_FALSE(W.Engine->LastURL.HasOption("Listen"));
        EXPECT_FATAL("Cast of NULL to Viewport failed", W.Engine->SetClientTravel(nullptr, "Tower", 0, TRAVEL_Absolute));
    });
}

// A pending level and its driver that note what the frame does with them.
class UTickTestPending : public UPendingLevel
{
    DECLARE_CLASS(UTickTestPending, UPendingLevel, ClassFlags_Transient, Engine)
    UTickTestPending() {}
    UTickTestPending(UEngine* InEngine, const FURL& InURL) : UPendingLevel(InEngine, InURL) {}
    // Does no networking, so the pending level's state changes only when the test sets Success or
    // Error.
    void Tick(FLOAT) override { LogCall("Pending.Tick"); }
    void SendJoin() override
    {
        LogCall("Pending.SendJoin");
        // The base version is not called, so the override records the join itself.
        SentJoin = 1;
    }
    void Destroy() override
    {
        // Logged before the base class cleans up, which still happens for real.
        LogCall("Pending.Delete");
        Super::Destroy();
    }
};
IMPLEMENT_CLASS(UTickTestPending)

class UTickTestDriver : public UNetDriver
{
    DECLARE_CLASS(UTickTestDriver, UNetDriver, ClassFlags_Transient, Engine)
    UTickTestDriver() {}
    void Destroy() override
    {
        // This entry tells the two outcomes apart: it appears when the driver dies with its
        // pending level and is absent when the new level has taken it.
        LogCall("PendingDriver.Destroy");
        Super::Destroy();
    }
};
IMPLEMENT_CLASS(UTickTestDriver)

namespace
{


std::vector<std::string> PendingCalls()
{
    std::vector<std::string> Calls;
    // The prefix "Pending" matches the driver's entries as well as the pending level's. The
    // frame's other steps are left out.
    for (const std::string& Call : GCalls())
        if (Call.rfind("Pending", 0) == 0 || Call.rfind("LoadMap", 0) == 0 || Call.rfind("SetProgress", 0) == 0)
            Calls.push_back(Call);
    return Calls;
}

} // namespace

TEST(GameTick, APendingLevelLoadsItsMapOnceConnectedOrShowsItsFailure)
{
    RunInFreshProcess([] {
        FTickWorld W;
        // Shows up in the progress call as "menu:Lost" when a connection fails.
        W.Engine->DisconnectMenuClass = "Lost";
        // A connected level collects garbage: real objects only, and the engine kept.
        W.Engine->GLevel = W.Engine->GEntry = nullptr;
        W.Engine->SaveGameDevice = nullptr;
        // Rooted so that the garbage collection done on connecting does not take the engine
        // itself.
        W.Engine->AddToRoot();
        // A pending level for the map, its driver the new level takes when it loads.
        auto Pending = [&](const char* Map) {
            UTickTestPending* const Level = new (UObject::GetTransientPackage(), FName(NAME_None))
                UTickTestPending(W.Engine, FURL(nullptr, Map, TRAVEL_Absolute));
            Level->NetDriver = ConstructObject<UTickTestDriver>(UTickTestDriver::StaticClass());
            W.Engine->GPendingLevel = Level;
            // Clears the record last, so each stage starts with the frame that follows.
            GCalls().clear();
            return Level;
        };
        UTickTestPending* const Waiting = Pending("Arena");
        W.Engine->Tick(0.02f);
        // With neither success nor an error the pending level is just ticked and kept for the next
        // frame.
        EXPECT_EQ(PendingCalls(), (FCalls{ "Pending.Tick" }));
        EXPECT_EQ(W.Engine->GPendingLevel, Waiting);

        Waiting->Success = 1;
        // Noted beforehand, because the frame destroys the pending level that holds it.
        UNetDriver* const Taken = Waiting->NetDriver;
        GCalls().clear();
        W.Engine->Tick(0.02f);
        EXPECT_EQ(PendingCalls(), (FCalls{ "Pending.Tick", "LoadMap Arena pending", "Pending.SendJoin",
                                           "Pending.Delete" }))
            << "the driver stays: the new level owns it";
        EXPECT_EQ(W.Engine->GPendingLevel, nullptr);
        // No real level was loaded to own the driver, so the test deletes it.
        delete Taken;

        // The connection succeeds but the map does not load: no join is sent, the error is shown,
        // and the driver goes with the pending level.
        Pending("Broken")->Success = 1;
        W.Engine->Tick(0.02f);
        EXPECT_EQ(PendingCalls(), (FCalls{ "Pending.Tick", "LoadMap Broken pending", "SetProgress menu:Lost|broken",
                                           "Pending.Delete", "PendingDriver.Destroy" }));

        // An error on the pending level ends it before LoadMap is tried, so that entry is missing
        // from the list.
        Pending("Arena")->Error = "refused";
        W.Engine->Tick(0.02f);
        EXPECT_EQ(PendingCalls(), (FCalls{ "Pending.Tick", "SetProgress menu:Lost|refused", "Pending.Delete",
                                           "PendingDriver.Destroy" }));
    });
}
