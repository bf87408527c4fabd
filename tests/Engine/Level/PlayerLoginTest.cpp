// Player login: the game's Login and PostLogin, the controller bound to its
// player, and the travelling inventory re-created from the travel text with
// its events; then the controllers' ticks.
#include <cstddef>
#include <string>
#include <vector>
#include "LevelTestSupport.h"
#include "TravelInventory.h"
#include "NativeEvents.h"

namespace
{
// Game, controllers, pawns and items share this one log, so a test can compare the order of events
// across different receivers. SetUp empties it before each test.
std::vector<std::string> GLoginLog;

// The entry names the receiver's class, not the object, as in "PostLogin LoginGame". Two objects
// of one class therefore cannot be told apart in the log.
void Log(const std::string& Event, UObject* Who)
{
    GLoginLog.push_back(Event + " " + Who->GetClass()->GetName());
}

// Makes a C++ member known to the property system by building a UIntProperty inside the class, so
// that travel text such as "Ammo=3" can be written into it. Name must match the key in the text,
// and Offset must be the member's real offset in the object, because values are read and written
// through it.
void DeclareTravelInt(UClass* Class, const char* Name, size_t Offset, INT Dim = 1)
{
    UObject* const Memory = UObject::StaticAllocateObject(UIntProperty::StaticClass(), Class, FName(Name, FNAME_Add),
                                                          ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
    // PropertyFlags_TravelValue marks the value as one that travels with the player.
    UIntProperty* const Property = new(Memory) UIntProperty(EC_CppProperty, (INT)Offset, "Travel", PropertyFlags_TravelValue);
    // The dimension and element size are filled in by hand after construction. Dim is the number
    // of array elements and stays 1 for a plain member.
    Property->ArrayDim = (SWORD)Dim;
    Property->ElementSize = sizeof(INT);
}

} // namespace

class ALoginPawn : public APawn
{
    // The class is registered under package Engine and its script name drops the leading A, which
    // is why the travel text says Engine.LoginPawn.
    DECLARE_CLASS(ALoginPawn, APawn, 0, Engine)
    INT Health;
    ALoginPawn() {}
    // Health is the value the tests watch: 77 means the travel text reached this pawn, 0 means it
    // kept its default.
    void StaticConstructor() { DeclareTravelInt(GetClass(), "Health", offsetof(ALoginPawn, Health)); }
};
IMPLEMENT_CLASS(ALoginPawn)

class ALoginItem : public AActor
{
    DECLARE_CLASS(ALoginItem, AActor, 0, Engine)
    INT     Ammo;
    // A reference that travels by name: the text holds "Holder=Hero0", and after the login the
    // pointer must lead to the actor that Hero0 stands for.
    AActor* Holder;
    ALoginItem() {}
    void StaticConstructor()
    {
        DeclareTravelInt(GetClass(), "Ammo", offsetof(ALoginItem, Ammo));
        // DeclareTravelInt builds integer properties only, so the object reference is declared
        // here in the same way: allocate inside the class, construct in place, then set the
        // element size.
        UObject* const Memory = StaticAllocateObject(UObjectProperty::StaticClass(), GetClass(), FName("Holder", FNAME_Add),
                                                     ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
        UObjectProperty* const Ref = new(Memory) UObjectProperty(EC_CppProperty, (INT)offsetof(ALoginItem, Holder),
                                                                 "Travel", PropertyFlags_TravelValue, AActor::StaticClass());
        Ref->ElementSize = sizeof(AActor*);
    }
    // SetUpTestSuite registers this handler for ALoginPawn too. The body must keep to what any
    // UObject offers and not touch Ammo or Holder, which a pawn does not have.
    void execTravelEvent(FFrame& Stack, void* const Result) { Log(Stack.Node->GetName(), this); }
};
IMPLEMENT_CLASS(ALoginItem)

class ALoginController : public APlayerController
{
    DECLARE_CLASS(ALoginController, APlayerController, 0, Engine)
    ALoginController() {}
    void StaticConstructor() {}
    // The switches are static because a login spawns its controller inside execLogin, where the
    // test has no instance to set up beforehand.
    static inline UBOOL bMakeInput = 1;
    static inline UObject* Input = nullptr;
    // One handler serves all the controller's events. The function node being executed tells which
    // event it is, so a new event needs only a registration in SetUpTestSuite.
    void execEvent(FFrame& Stack, void* const Result)
    {
        const std::string Name = Stack.Node->GetName();
        Log(Name, this);
        // Plays the part of the script that creates the input object. A controller's tick can then
        // find PlayerInput set as soon as the event returns.
        if (Name == "InitInputSystem" && bMakeInput)
            PlayerInput = Input;
    }
};
IMPLEMENT_CLASS(ALoginController)

class ALoginGame : public AGameInfo
{
    DECLARE_CLASS(ALoginGame, AGameInfo, 0, Engine)
    ALoginGame() {}
    void StaticConstructor() {}
    // Refuses with the reason "Server full". If bSilent is set as well, the reason is still given.
    static inline UBOOL bRefuse = 0;
    static inline UBOOL bSilent = 0;                       // refuses and gives no reason
    static inline ALoginController* Existing = nullptr;   // answered without spawning
    // The option string as the game received it, stored before any refusal so that refused logins
    // can be checked too.
    static inline std::string SeenOptions;
    // The count passed to the last AcceptInventory. -1 means the event has not come, which differs
    // from 0, an event that reports no carried actors.
    static inline INT AcceptedCount = -1;

    // Stands in for the script's Login: it records the options, then refuses, answers the Existing
    // controller, or spawns a controller with its pawn.
    void execLogin(FFrame& Stack, void* const Result)
    {
        // Mirrors the parameter block of the event: three strings, then the return pointer. The
        // order and sizes must agree with LoginParms and the return offset given in
        // SetUpTestSuite, or the fields are read from the wrong places.
        struct FParms { FString Portal, Options, Error; APlayerController* ReturnValue; };
        FParms& Parms = *(FParms*)Stack.Locals;
        SeenOptions = *Parms.Options;
        Log("Login", this);
        if (bRefuse || bSilent)
        {
            // A silent refusal leaves Error as it came, so the code that called Login has to
            // supply its own message.
            if (bRefuse)
                Parms.Error = "Server full";
            // Result is left unwritten here, and the refusal tests expect the login to answer
            // null.
            return;
        }
        ALoginController* Controller = Existing;
        if (!Controller)
        {
            Controller = (ALoginController*)XLevel->SpawnActor(ALoginController::StaticClass(), NAME_None,
                                                              FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
            // The controller and this pawn are both new actors added during the login.
            // ALoginThatAddsNoActorsAcceptsNothing covers the opposite case, where Existing is
            // answered and nothing is added.
            Controller->Pawn = (APawn*)XLevel->SpawnActor(ALoginPawn::StaticClass(), NAME_None, FVector(5.f, 0.f, 0.f),
                                                          FRotator(0, 0, 0), nullptr, 1);
        }
        *(APlayerController**)Result = Controller;
    }
    void execEvent(FFrame& Stack, void* const Result)
    {
        const std::string Name = Stack.Node->GetName();
        Log(Name, this);
        // The parameters are an actor pointer followed by the count. With 8-byte pointers the
        // count starts at byte 8, and 8 / sizeof(INT) gives index 2.
        if (Name == "AcceptInventory")
            AcceptedCount = ((INT*)Stack.Locals)[2];
    }
};
IMPLEMENT_CLASS(ALoginGame)

class ULoginPlayer : public UPlayer
{
    DECLARE_CLASS(ULoginPlayer, UPlayer, 0, Engine)
    ULoginPlayer() {}
    void StaticConstructor() {}
    static inline INT Reads = 0;
    static inline std::vector<FLOAT> ReadDeltas;
    // Keeps the delta of each call instead of reading a device, so a test sees both how often
    // input was read and with what time.
    void ReadInput(FLOAT DeltaSeconds) override { ReadDeltas.push_back(DeltaSeconds); }
};
IMPLEMENT_CLASS(ULoginPlayer)

class AAlertController : public AAIController
{
    DECLARE_CLASS(AAlertController, AAIController, 0, Engine)
    AAlertController() {}
    void StaticConstructor() {}
    // Logs the event and does nothing else, so any state change seen after a tick comes from the
    // native controller code.
    void execEvent(FFrame& Stack, void* const Result) { Log(Stack.Node->GetName(), this); }
};
IMPLEMENT_CLASS(AAlertController)

class PlayerLoginWorld : public LevelWorld
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // The events are added to classes that all tests of the suite share, so the registration
        // below is skipped unless this is the first set-up.
        if (!FirstSuiteSetUp<PlayerLoginWorld>())
            return;
        UClass* const Game = ALoginGame::StaticClass();
        // The size of execLogin's FParms: three strings and one pointer.
        const INT LoginParms = 3 * sizeof(FString) + sizeof(APlayerController*);
        // The last argument is the offset of the return value. It lies directly behind the three
        // strings, where FParms has ReturnValue.
        AddNativeEvent(Game, "Login", static_cast<Native>(&ALoginGame::execLogin), LoginParms, 3 * sizeof(FString));
        AddNativeEvent(Game, "PostLogin", static_cast<Native>(&ALoginGame::execEvent), sizeof(AActor*));
        // The pointer and the count must stay in this order, since execEvent picks the count out
        // by its position.
        AddNativeEvent(Game, "AcceptInventory", static_cast<Native>(&ALoginGame::execEvent), sizeof(AActor*) + sizeof(INT));
        AddNativeEvent(Game, "KickIdler", static_cast<Native>(&ALoginGame::execEvent), sizeof(AActor*));
        HashNativeEvents(Game);
        UClass* const Controller = ALoginController::StaticClass();
        for (const char* Name : { "InitInputSystem", "TravelPreAccept", "TravelPostAccept", "KickWarning",
                                  "SendClientAdjustment", "DelayedWarning", "MonitoredPawnAlert" })
            AddNativeEvent(Controller, Name, static_cast<Native>(&ALoginController::execEvent), 0);
        // Registered apart from the loop above because PlayerTick carries a FLOAT, while those
        // events are registered with a parameter size of 0.
        AddNativeEvent(Controller, "PlayerTick", static_cast<Native>(&ALoginController::execEvent), sizeof(FLOAT));
        HashNativeEvents(Controller);
        for (UClass* Class : { ALoginItem::StaticClass(), ALoginPawn::StaticClass() })
        {
            // Items and pawns get the same handler; the class name in the log keeps them apart.
            for (const char* Name : { "TravelPreAccept", "TravelPostAccept" })
                AddNativeEvent(Class, Name, static_cast<Native>(&ALoginItem::execTravelEvent), 0);
            HashNativeEvents(Class);
        }
        ULoginPlayer::StaticClass();
        for (const char* Name : { "DelayedWarning", "MonitoredPawnAlert" })
            AddNativeEvent(AAlertController::StaticClass(), Name, static_cast<Native>(&AAlertController::execEvent), 0);
        HashNativeEvents(AAlertController::StaticClass());
    }

    // The switches and records are static members and outlive a test, so each one a test may have
    // changed is put back here. The base set-up runs first because it provides Level and Info.
    void SetUp() override
    {
        LevelWorld::SetUp();
        GLoginLog.clear();
        ALoginGame::bRefuse = ALoginGame::bSilent = 0;
        ALoginGame::Existing = nullptr;
        ALoginGame::AcceptedCount = -1;
        ALoginController::bMakeInput = 1;
        // Any non-null object will do as the input object, and the class object is at hand.
        ALoginController::Input = ULoginPlayer::StaticClass();
        ULoginPlayer::ReadDeltas.clear();
        FURL::DefaultName = "Player";
        Info->Game = (AGameInfo*)Level->SpawnActor(ALoginGame::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                   FRotator(0, 0, 0), nullptr, 1);
        Player = ConstructObject<ULoginPlayer>(ULoginPlayer::StaticClass());
        // Drops whatever spawning the game logged, so a test's log begins with its own actions.
        GLoginLog.clear();
    }

    // Takes the path of a real login through SpawnPlayActor. The role passed here is the one the
    // binding test later finds in the controller's RemoteRole, and Error receives the reason of a
    // refusal or becomes empty on success.
    APlayerController* Login(const char* URL, FString& Error)
    {
        return Level->SpawnPlayActor(Player, ROLE_SimulatedProxy, FURL(nullptr, URL, TRAVEL_Absolute), Error);
    }

    ULoginPlayer* Player = nullptr;
};

// Entries refer to each other by name in any order; a pawn class names the player's own pawn.
static const char* const Inventory =
    "Begin Object CLASS=Engine.LoginItem NAME=Sword0\r\n{\r\nAmmo=3\r\nHolder=Hero0\r\n}\r\n"
    "Begin Object CLASS=Engine.LoginPawn NAME=Hero0\r\n{\r\nHealth=77\r\n}\r\n";

TEST_F(PlayerLoginWorld, ARefusedLoginAnswersNullWithTheGamesReason)
{
    ALoginGame::bRefuse = 1;
    FString Error;
    EXPECT_EQ(Login("Castle?Name=Bob?Team=1", Error), nullptr);
    EXPECT_STREQ(*Error, "Server full");
    // The map name is not part of the options, and each option keeps its leading question mark.
    EXPECT_EQ(ALoginGame::SeenOptions, "?Name=Bob?Team=1");

    // A client's options, together longer than any fixed line, reach the game whole.
    FURL URL(nullptr, "Castle?Name=Bob", TRAVEL_Absolute);
    // Each added option has 7 + 500 characters and a question mark, 508 in all. Three of them and
    // the 9 of "?Name=Bob" make 1533 characters.
    std::string Expected = "?Name=Bob";
    for (INT i = 0; i < 3; i++)
    {
        const std::string Option = "Extra" + std::to_string(i) + "=" + std::string(500, 'x');
        // The options go straight into the parsed URL's list, so this case tests how the list is
        // joined for the game, not how a URL text is parsed.
        URL.Op.AddItem(FString(Option.c_str()));
        Expected += "?" + Option;
    }
    // bRefuse is still set, so the answer is null, but execLogin has stored the options before
    // refusing.
    EXPECT_EQ(Level->SpawnPlayActor(Player, ROLE_SimulatedProxy, URL, Error), nullptr);
    EXPECT_EQ(ALoginGame::SeenOptions, Expected);
}

// A refusal that reaches a fatal error or a FAILCODE always says what failed.
TEST_F(PlayerLoginWorld, ALoginRefusedWithoutAReasonSaysWhatFailed)
{
    FString Error;
    // The game's Login runs but gives neither a controller nor a reason, so the message must come
    // from the level and name the game's class.
    ALoginGame::bSilent = 1;
    EXPECT_EQ(Login("Castle", Error), nullptr);
    EXPECT_STREQ(*Error, "Engine.LoginGame logged no player in and gave no reason");

    // Before the level begins play the game's events do not run at all.
    ALoginGame::bSilent = 0;
    Info->bBegunPlay = 0;
    EXPECT_EQ(Login("Castle", Error), nullptr);
    EXPECT_STREQ(*Error, "Engine.LoginGame cannot log in before its level begins play");
    // Play has begun again for the cases below, whose messages concern the game itself.
    Info->bBegunPlay = 1;

    AGameInfo* const Game = Info->Game;
    // The native events were added to ALoginGame only, so a plain AGameInfo is a game without a
    // Login function.
    Info->Game = (AGameInfo*)Level->SpawnActor(AGameInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                               FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Info->Game, nullptr);
    // Guards the premise of this case: if the base class had a Login, the expected message would
    // not apply.
    ASSERT_EQ(Info->Game->FindFunction(ENGINE_Login), nullptr) << "the native game has no script here";
    EXPECT_EQ(Login("Castle", Error), nullptr);
    EXPECT_STREQ(*Error, "Engine.GameInfo has no Login");

    Info->Game = nullptr;
    EXPECT_EQ(Login("Castle", Error), nullptr);
    // rfind limited to position 0 matches only at the start of the string, so the rest of the
    // message is left open.
    EXPECT_EQ(std::string(*Error).rfind("No game in ", 0), 0u) << *Error;
    Info->Game = Game;
    EXPECT_NE(Login("Castle", Error), nullptr);
    // The same Error variable held the previous refusal, so an empty string shows that a
    // successful login clears it.
    EXPECT_STREQ(*Error, "");
}

TEST_F(PlayerLoginWorld, TheControllerIsBoundAndItsCarriedActorsComeBackWithTheirValues)
{
    // The text is stored under the player's name, which must equal the Name option of the URL
    // below.
    Level->TravelInfo.Set("Bob", Inventory);
    FString Error;
    APlayerController* const Controller = Login("Castle?Name=Bob", Error);
    ASSERT_NE(Controller, nullptr);
    EXPECT_EQ(Player->Actor, Controller);
    EXPECT_EQ(Controller->Player, Player);
    EXPECT_EQ(Controller->Role, ROLE_Authority);
    EXPECT_EQ(Controller->RemoteRole, ROLE_SimulatedProxy);
    EXPECT_EQ((DWORD)Controller->ShowFlags, 0x334CC80Cu);
    EXPECT_EQ(Controller->RendMap, 5);
    ALoginPawn* const Pawn = (ALoginPawn*)Controller->Pawn;
    // Login spawned this pawn with Health 0. The value 77 shows that the Hero0 entry was applied
    // to it.
    EXPECT_EQ(Pawn->Health, 77);
    ALoginItem* Item = nullptr;
    // The login answers the controller only, so the re-created item is looked up in the actor
    // list. Slots of that list can be null and are tested before use.
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (Level->Actors(i) && Level->Actors(i)->IsA(ALoginItem::StaticClass()))
            Item = (ALoginItem*)Level->Actors(i);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->Ammo, 3);
    // The Sword0 entry names Hero0 before Hero0's own entry appears, so this holds only if
    // references are resolved after all entries are known.
    EXPECT_EQ(Item->Holder, Pawn);
    EXPECT_EQ(Item->Owner, Pawn);
    // Both entries of the text count, the item and the pawn.
    EXPECT_EQ(ALoginGame::AcceptedCount, 2);
    // The order is the contract: PostLogin comes before any travel event, AcceptInventory
    // separates the two phases, and the controller is first to hear TravelPreAccept but last to
    // hear TravelPostAccept.
    const std::vector<std::string> Expected = {
        "Login LoginGame", "PostLogin LoginGame", "TravelPreAccept LoginController", "TravelPreAccept LoginPawn",
        "TravelPreAccept LoginPawn", "TravelPreAccept LoginItem", "AcceptInventory LoginGame",
        "TravelPostAccept LoginPawn", "TravelPostAccept LoginItem", "TravelPostAccept LoginController",
    };
    EXPECT_EQ(GLoginLog, Expected);
}

TEST_F(PlayerLoginWorld, AStandaloneGameTakesTheFirstTextWhenTheNameHasNone)
{
    // The text is stored under another name than the one logging in, so Bob has none of his own.
    Level->TravelInfo.Set("Somebody", Inventory);
    FString Error;
    APlayerController* const Controller = Login("Castle?Name=Bob", Error);
    ASSERT_NE(Controller, nullptr);
    EXPECT_EQ(((ALoginPawn*)Controller->Pawn)->Health, 77);
    Info->NetMode = NM_ListenServer;
    // Back to -1, so the 0 expected below proves that the second login raised AcceptInventory
    // itself.
    ALoginGame::AcceptedCount = -1;
    APlayerController* const Second = Login("Castle?Name=Bob", Error);
    // Outside standalone play another player's text is not handed out, so the new pawn keeps its
    // default of 0.
    EXPECT_EQ(((ALoginPawn*)Second->Pawn)->Health, 0);
    EXPECT_EQ(ALoginGame::AcceptedCount, 0);
}

TEST_F(PlayerLoginWorld, ALoginThatAddsNoActorsAcceptsNothing)
{
    Level->TravelInfo.Set("Bob", Inventory);
    // Controller and pawn are spawned before the login, so the login itself adds no actor to the
    // level.
    ALoginController* const Existing = (ALoginController*)Level->SpawnActor(ALoginController::StaticClass());
    Existing->Pawn = (APawn*)Level->SpawnActor(ALoginPawn::StaticClass());
    ALoginGame::Existing = Existing;
    GLoginLog.clear();
    FString Error;
    EXPECT_EQ(Login("Castle?Name=Bob", Error), Existing);
    EXPECT_EQ(((ALoginPawn*)Existing->Pawn)->Health, 0);
    // The event still comes, with a count of 0; without it the value would be -1. Bob's text
    // exists but is not applied to the old pawn.
    EXPECT_EQ(ALoginGame::AcceptedCount, 0);
}

TEST_F(PlayerLoginWorld, ASaveGameRaisesNoTravelEvents)
{
    Level->TravelInfo.Set("Bob", Inventory);
    // The flag is set on the game that SetUp spawned for this test, so it needs no resetting.
    Info->Game->bIsSaveGame = 1;
    FString Error;
    ASSERT_NE(Login("Castle?Name=Bob", Error), nullptr);
    // The list ends with PostLogin: a saved game skips AcceptInventory as well as the travel
    // events.
    const std::vector<std::string> Expected = { "Login LoginGame", "PostLogin LoginGame" };
    EXPECT_EQ(GLoginLog, Expected);
}

/*-----------------------------------------------------------------------------
    Controller ticks.
-----------------------------------------------------------------------------*/

TEST_F(PlayerLoginWorld, ALocalPlayerReadsInputTwicePerTickAroundPlayerTick)
{
    ALoginController* const Controller = (ALoginController*)Level->SpawnActor(ALoginController::StaticClass());
    Controller->Role = ROLE_Authority;
    // Having a UPlayer makes this a local player; the remote cases below leave Player unset.
    Controller->Player = Player;
    ALoginController::Input = Player; // any object stands for the input object
    Controller->Tick(0.02f, LEVELTICK_All);
    // The event created the input object, so input is read in the same tick.
    const std::vector<FLOAT> Reads = { 0.02f, -1.0f };
    // The first read gets the frame's time. The second, after PlayerTick, gets -1, which sets it
    // apart from a read that covers elapsed time.
    EXPECT_EQ(ULoginPlayer::ReadDeltas, Reads);
    EXPECT_EQ(GLoginLog.front(), "InitInputSystem LoginController");
    GLoginLog.clear();
    Controller->Tick(0.03f, LEVELTICK_ViewportsOnly);
    // Two more reads on top of the first two, so input is read even in a viewports-only frame.
    EXPECT_EQ(ULoginPlayer::ReadDeltas.size(), 4u);
    EXPECT_EQ(Controller->bTicked, Level->Ticked);
}

TEST_F(PlayerLoginWorld, ARemotePlayerThatStoppedSendingMovesIsCaughtUp)
{
    ALoginController* const Controller = (ALoginController*)Level->SpawnActor(ALoginController::StaticClass());
    Controller->Role = ROLE_Authority;
    // An autonomous proxy on the other side marks a player whose moves arrive over the network.
    Controller->RemoteRole = ROLE_AutonomousProxy;
    Controller->Pawn = (APawn*)Level->SpawnActor(ALoginPawn::StaticClass());
    Controller->Pawn->Physics = PHYS_Walking;
    Info->TimeSeconds = 10.3f;
    Info->MaxTimeMargin = 0.75f;
    Controller->ServerTimeStamp = 10.f;
    // The gap since the last stamp is 10.3 - 10.0 = 0.3, and 0.3 + 0.5 = 0.8 exceeds the limit of
    // 0.75. Neither number would exceed it alone.
    Controller->TimeMargin = 0.5f;
    Controller->Tick(0.016f, LEVELTICK_All);
    EXPECT_FLOAT_EQ(Controller->ServerTimeStamp, 10.3f);
    EXPECT_EQ(Controller->TimeMargin, 0.f);
    // The controller takes its limit from the level info.
    EXPECT_FLOAT_EQ(Controller->MaxTimeMargin, 0.75f);
    EXPECT_TRUE(ULoginPlayer::ReadDeltas.empty());
    // Within the limit nothing is caught up.
    Info->TimeSeconds = 10.5f;
    Controller->Tick(0.016f, LEVELTICK_All);
    EXPECT_FLOAT_EQ(Controller->ServerTimeStamp, 10.3f);
}

TEST_F(PlayerLoginWorld, AnIdleRemotePlayerIsWarnedThenKickedButNotWithoutAGame)
{
    ALoginController* const Controller = (ALoginController*)Level->SpawnActor(ALoginController::StaticClass());
    Controller->Role = ROLE_Authority;
    Controller->RemoteRole = ROLE_AutonomousProxy;
    Controller->bShortConnectTimeOut = 1;
    Controller->PlayerReplicationInfo = (APlayerReplicationInfo*)Level->SpawnActor(APlayerReplicationInfo::StaticClass());
    Info->Game->MaxIdleTime = 30.f;
    Info->Game->NumPlayers = 2;
    // 25 idle seconds are still inside the 30 allowed; the 31 set further down are past them.
    Info->TimeSeconds = 25.f;
    Controller->LastActiveTime = 0.f;
    Controller->Tick(0.016f, LEVELTICK_All);
    Info->TimeSeconds = 31.f;
    Controller->Tick(0.016f, LEVELTICK_All);
    EXPECT_EQ(GLoginLog, (std::vector<std::string>{ "KickWarning LoginController", "KickIdler LoginGame" }));
    // The kick also moves the activity time to 4, so the player is not past the limit again until
    // 34 seconds.
    EXPECT_FLOAT_EQ(Controller->LastActiveTime, 31.f - 30.f + 3.f);
    GLoginLog.clear();
    Info->Game = nullptr;
    // The idle time is now 100 - 4 = 96 seconds, far beyond the limit, so the missing game is what
    // keeps the log empty.
    Info->TimeSeconds = 100.f;
    Controller->Tick(0.016f, LEVELTICK_All);
    EXPECT_TRUE(GLoginLog.empty());
}

TEST_F(PlayerLoginWorld, AnAIControllerInStasisUnrenderedInStandalonePlayDoesNotTick)
{
    AAIController* const Controller = (AAIController*)Level->SpawnActor(AAIController::StaticClass());
    Controller->bIsActive = 1;
    Controller->Role = ROLE_Authority;
    Controller->SightCounter = 1.f;
    Controller->Pawn = (APawn*)Level->SpawnActor(ALoginPawn::StaticClass());
    Controller->Pawn->bStasis = 1;
    // Render times are measured against the level's own clock here, not the one in Info. The pawn
    // was last rendered 6 seconds ago, and the unchanged counter shows that the tick was skipped.
    Level->TimeSeconds = 6.0;
    Controller->Pawn->LastRenderTime = 0.f;
    Controller->Tick(0.1f, LEVELTICK_All);
    EXPECT_EQ(Controller->SightCounter, 1.f);
    // Rendered 1 second ago, the pawn no longer holds back the tick, and the counter drops by the
    // frame time: 1.0 - 0.1 = 0.9.
    Controller->Pawn->LastRenderTime = 5.f;
    Controller->Tick(0.1f, LEVELTICK_All);
    EXPECT_FLOAT_EQ(Controller->SightCounter, 0.9f);
    Controller->bIsActive = 0;
    // Set to the opposite of the level's value first, so finding it still unequal proves that an
    // inactive controller's tick leaves even bTicked alone.
    Controller->bTicked = !Level->Ticked;
    Controller->Tick(0.1f, LEVELTICK_All);
    EXPECT_NE(Controller->bTicked, Level->Ticked);
}

TEST_F(PlayerLoginWorld, AControllerIsWarnedOnceAndAlertedWhenItsMonitoredPawnRunsOff)
{
    AAlertController* const Controller = (AAlertController*)Level->SpawnActor(AAlertController::StaticClass());
    Controller->bIsActive = 1;
    Controller->Role = ROLE_Authority;
    Controller->Pawn = (APawn*)Level->SpawnActor(ALoginPawn::StaticClass());
    Controller->WarningProjectile = (AProjectile*)Level->SpawnActor(AProjectile::StaticClass());
    Controller->WarningDelay = 1.f;
    // The time of 2 is past the delay of 1, so the warning is due in the first tick.
    Info->TimeSeconds = 2.f;
    APawn* const Monitored = (APawn*)Level->SpawnActor(ALoginPawn::StaticClass(), NAME_None, FVector(10.f, 0.f, 0.f));
    Monitored->Controller = Controller;
    Controller->MonitoredPawn = Monitored;
    Controller->MonitorStartLoc = FVector(10.f, 0.f, 0.f);
    // The limit is squared: 400 stands for a distance of 20.
    Controller->MonitorMaxDistSq = 400.f;
    Controller->Tick(0.1f, LEVELTICK_All);
    EXPECT_EQ(GLoginLog, (std::vector<std::string>{ "DelayedWarning AlertController" }));
    // Clearing the projectile keeps the warning from being raised again; the second tick's log has
    // no DelayedWarning.
    EXPECT_EQ(Controller->WarningProjectile, nullptr);
    // It has moved more than half the watched distance from where it was.
    Monitored->Location = FVector(10.f, 11.f, 0.f);
    GLoginLog.clear();
    Controller->Tick(0.1f, LEVELTICK_All);
    EXPECT_EQ(GLoginLog, (std::vector<std::string>{ "MonitoredPawnAlert AlertController" }));
    // Only bTicked changes in a viewports-only frame.
    GLoginLog.clear();
    Controller->Tick(0.1f, LEVELTICK_ViewportsOnly);
    EXPECT_TRUE(GLoginLog.empty());
}
