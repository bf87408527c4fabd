// The player controller's natives: console lines, URL options, net speed,
// the view target, the speed-hack check, the stair pitch and input resets.
#include <string>
#include <vector>

#include "PawnTestSupport.h"
#include "FreshProcess.h"
#include "NetTestConnection.h"

// A player that takes every console line and answers "ran".
class UPcTestPlayer : public UPlayer
{
    DECLARE_CLASS(UPcTestPlayer, UPlayer, 0, Engine)
    UPcTestPlayer() {}
    // Static, so a test can read the lines without holding the player. They outlive each test,
    // which is why SetUp clears them.
    static inline std::vector<std::string> Lines;
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
    {
        Lines.push_back(Cmd);
        // The text goes to whatever output device the native passes in, which lets a test tell
        // returned output from logged output.
        Ar.Log("ran");
        return 1;
    }
};

class UPcTestInput : public UInput
{
    DECLARE_CLASS(UPcTestInput, UInput, 0, Engine)
    UPcTestInput() {}
    // Shared by all instances for the same reason as the recorded lines, and zeroed in SetUp.
    static inline INT Resets = 0;
    void ResetInput() override { Resets++; }
};

IMPLEMENT_CLASS(UPcTestPlayer)
IMPLEMENT_CLASS(UPcTestInput)

class PlayerControllerNatives : public PawnMovement
{
protected:
    static void SetUpTestSuite()
    {
        PawnMovement::SetUpTestSuite();
        // The class is changed for the whole process, so the event is added on the first set-up
        // only and a repeated one leaves here.
        if (!FirstSuiteSetUp<PlayerControllerNatives>())
            return;
        // The event is bound to a recording native, so calls to it can be counted. Its parameter
        // block is a single actor pointer.
        AddNativeEvent(ALevelTestPlayer::StaticClass(), "ClientSetViewTarget",
                       static_cast<Native>(&ALevelTestActor::execRecord), sizeof(AActor*));
        // Comes after the event is added, so that the hash takes in the new entry.
        HashNativeEvents(ALevelTestPlayer::StaticClass());
    }

    void SetUp() override
    {
        PawnMovement::SetUp();
        UPcTestPlayer::Lines.clear();
        UPcTestInput::Resets = 0;
        PC = Spawn<ALevelTestPlayer>();
        // The time checks count back from this clock: a stamp of 9.95 is 0.05 seconds old, one of
        // 9 a full second.
        Info->TimeSeconds = 10.f;
    }

    // A walker of radius 20, height 40 and eye height 30, possessed by PC, facing +X.
    APawnTestWalker* Possess()
    {
        APawnTestWalker* const P = Walker();
        P->BaseEyeHeight = 30.f;
        PC->Pawn = P;
        P->Controller = PC;
        return P;
    }

    // The pitch is written before each call because the native reads it from the controller and
    // may change it there, while the blended pitch comes back as the return value.
    INT StairPitch(INT Pitch, FLOAT DeltaTime)
    {
        PC->Rotation = FRotator(Pitch, 0, 0);
        return Call<INT>(PC, &APlayerController::execFindStairRotation,
                         [&](FScriptAssembler& A) { A.FloatConst(DeltaTime); });
    }

    FString Console(const std::string& Line, UBOOL bWriteToLog)
    {
        return Call<FString>(PC, &APlayerController::execConsoleCommand, [&](FScriptAssembler& A) {
            A.StringConst(Line.c_str());
            bWriteToLog ? A.True() : A.False();
        });
    }

    APlayerController* PC = nullptr;
};

TEST_F(PlayerControllerNatives, ConsoleCommandCutsLongLinesAndReturnsWhatWasPrinted)
{
    UPcTestPlayer* const Player = NewObject<UPcTestPlayer>();
    PC->Player = Player;
    // One character over the limit of 1000, so the player must receive the line without its last
    // character.
    const std::string Long(1001, 'x');
    EXPECT_NE(std::string(*Console(Long, 0)).find("ran"), std::string::npos);
    ASSERT_EQ(UPcTestPlayer::Lines.size(), 1u);
    EXPECT_EQ(UPcTestPlayer::Lines[0], std::string(1000, 'x'));

    EXPECT_EQ(Console("say hi", 1), FString()) << "the log takes the output";
    EXPECT_EQ(UPcTestPlayer::Lines.back(), "say hi");

    // Without a player nor an engine there is nobody to run it.
    PC->Player = nullptr;
    EXPECT_EQ(Console("say hi", 0), FString());
    // Still the long line and the first "say hi": the last call reached no player.
    EXPECT_EQ(UPcTestPlayer::Lines.size(), 2u);
}

TEST_F(PlayerControllerNatives, SetNetSpeedNeedsAPlayerALinkAndMoreThan1800)
{
    // A client level: its driver's server connection, at a rate limit of 10000.
    FTestNetSide Client;
    Client.BecomeClient();
    Client.Driver->MaxClientRate = 10000;
    UNetConnection* const Server = Client.Connection;
    UPcTestPlayer* const Player = NewObject<UPcTestPlayer>();
    struct FCase { INT Asked; UBOOL bPlayer, bLinked; INT Expected; };
    // At 1800 the request is ignored and 5000 stays; 1801 is the first value taken. A request of
    // 20000 is cut to the driver's limit of 10000. Without a player or a driver, neither rate
    // changes.
    const FCase Cases[] = {
        { 1800, 1, 1, 5000 }, { 1801, 1, 1, 1801 }, { 20000, 1, 1, 10000 },
        { 3000, 0, 1, 5000 }, { 3000, 1, 0, 5000 },
    };
    for (const FCase& C : Cases)
    {
        // Both rates start from 5000 in each row, so a rate left over from the row before cannot
        // pass for a result.
        Server->CurrentNetSpeed = Player->CurrentNetSpeed = 5000;
        Level->NetDriver = C.bLinked ? Client.Driver : nullptr;
        PC->Player = C.bPlayer ? Player : nullptr;
        Call(PC, &APlayerController::execSetNetSpeed, [&](FScriptAssembler& A) { A.IntConst(C.Asked); });
        EXPECT_EQ(Server->CurrentNetSpeed, C.Expected) << C.Asked;
        EXPECT_EQ(Player->CurrentNetSpeed, C.Expected) << C.Asked;
    }
    // The driver belongs to the local Client, which is gone when the test ends, so the level must
    // not keep pointing at it.
    Level->NetDriver = nullptr;
}

// In a process of its own: the test installs the ini.
TEST_F(PlayerControllerNatives, DefaultUrlOptionsComeFromTheUserIni)
{
    RunInFreshProcess([&] {
        FConfigCache* const Config = FConfigCacheIni::Factory();
        Config->Init("PcTest.ini", "PcTestUser.ini", 0);
        GConfig = Config;
        // The native finds its file through this global name, so it has to match the user ini
        // given to Init.
        appStrncpy(GUserIni, "PcTestUser.ini", ARRAY_COUNT(GUserIni));
        GConfig->SetString("DefaultPlayer", "Name", "Kira", GUserIni);
        auto Option = [&](const char* Name) {
            return Call<FString>(PC, &APlayerController::execGetDefaultURL,
                                 [&](FScriptAssembler& A) { A.StringConst(Name); });
        };
        EXPECT_EQ(Option("Name"), FString("Kira"));
        // "Na" is searched as "Na=", which does not occur in "Name=Kira"; a plain prefix match
        // would have found it.
        EXPECT_EQ(Option("Na"), FString()) << "the key is matched with its '='";
        EXPECT_EQ(Option("Team"), FString());
    });
}

TEST_F(PlayerControllerNatives, EntryLevelAndPlayerTextAreTheSameForEveryone)
{
    auto Entry = [&] { return Call<ALevelInfo*>(PC, &APlayerController::execGetEntryLevel, [](FScriptAssembler&) {}); };
    // With no engine on the level the answer is null; once there is one, it is the info actor of
    // the engine's entry level.
    EXPECT_EQ(Entry(), nullptr);
    UGameEngine* const Engine = NewObject<UGameEngine>();
    Engine->GEntry = NewLevel();
    Level->Engine = Engine;
    EXPECT_EQ(Entry(), Engine->GEntry->GetLevelInfo());
    Level->Engine = nullptr;

    APlayerController* const Other = Spawn<ALevelTestPlayer>();
    const FString Mine = Call<FString>(PC, &APlayerController::execGetPlayerIDHash, [](FScriptAssembler&) {});
    EXPECT_EQ(Mine.Len(), 9);
    EXPECT_EQ(Call<FString>(Other, &APlayerController::execGetPlayerIDHash, [](FScriptAssembler&) {}), Mine);
}

TEST_F(PlayerControllerNatives, SetViewTargetFollowsControllersAndFallsBackToThePawn)
{
    APawnTestWalker* const Mine = Possess();
    auto Set = [&](AActor* Target) {
        Call(PC, &APlayerController::execSetViewTarget, [&](FScriptAssembler& A) {
            Target ? A.ObjectConst(Target) : A.NoObject();
        });
    };
    // A target that is no other controller's pawn holder, here the player itself, goes straight
    // into ViewTarget and leaves RealViewTarget empty.
    Set(PC);
    EXPECT_EQ(PC->ViewTarget, PC);
    EXPECT_EQ(PC->RealViewTarget, nullptr);

    APawnTestWalker* const Theirs = Spawn<APawnTestWalker>(FVector(300.f, 0.f, 40.3f), 20.f, 40.f);
    Set(Theirs);
    EXPECT_EQ(PC->ViewTarget, Theirs);
    EXPECT_EQ(PC->RealViewTarget, nullptr);

    // Spectating another controller: its pawn is seen, and a remote player is told.
    AController* const Mind = (AController*)Level->SpawnActor(APawnTestMind::StaticClass());
    Mind->Pawn = Theirs;
    // Cleared so that the single event counted below comes from this call and not from the two
    // before it.
    GSeenEvents().clear();
    Set(Mind);
    EXPECT_EQ(PC->RealViewTarget, Mind);
    EXPECT_EQ(PC->ViewTarget, Theirs);
    EXPECT_EQ(CountEvents("ClientSetViewTarget", PC), 1);
    // The flag is set by hand, so the pawn remains a valid object and can be brought back two
    // lines down. RealViewTarget still names the controller, which is what the lookup returns to.
    Theirs->bDeleteMe = 1;
    EXPECT_EQ(PC->GetViewTarget(), Mind) << "a destroyed pawn leaves its controller in view";
    Theirs->bDeleteMe = 0;

    Set(nullptr);
    EXPECT_EQ(PC->ViewTarget, Mine) << "a missing target falls back to the pawn";
    // With the player's own pawn marked for deletion and no target stored, the controller itself
    // is the last resort.
    Mine->bPendingDelete = 1;
    PC->ViewTarget = nullptr;
    EXPECT_EQ(PC->GetViewTarget(), PC);
}

TEST_F(PlayerControllerNatives, SpeedHackCheckArmsRefusesAndRecovers)
{
    APawnTestWalker* const P = Possess();
    Info->MaxTimeMargin = 1.f;
    Info->MinTimeMargin = -1.f;
    auto Check = [&](FLOAT Delta) {
        return Call<DWORD>(PC, &APlayerController::execCheckSpeedHack, [&](FScriptAssembler& A) { A.FloatConst(Delta); });
    };
    PC->ServerTimeStamp = 0.f;
    // A margin of 50 is far over any limit set here, so an answer of 1 shows that a zero time
    // stamp skips the check.
    PC->TimeMargin = 50.f;
    EXPECT_EQ(Check(1.f), 1u) << "no move yet: nothing to judge";

    // A normal move: the claimed time minus the elapsed time, less a small allowance.
    PC->ServerTimeStamp = 9.95f;
    // The move claims 0.1 seconds while 0.05 have passed: 0.1 - 0.05 is 0.05, and an allowance of
    // 0.002 leaves 0.048.
    PC->TimeMargin = 0.f;
    PC->MaxTimeMargin = 1.f;
    EXPECT_EQ(Check(0.1f), 1u);
    EXPECT_NEAR(PC->TimeMargin, 0.048f, 1e-4f);
    EXPECT_EQ(PC->MaxTimeMargin, 1.f);
    EXPECT_EQ(Info->TimeMarginSlack, 1.f);

    // Too much claimed time: the limit is armed first, then the move is refused.
    PC->TimeMargin = 0.5f;
    // Zero means that no limit is armed yet. The first excess only copies the level's limit of 1
    // into the controller and lets the move pass.
    PC->MaxTimeMargin = 0.f;
    EXPECT_EQ(Check(0.1f), 1u);
    EXPECT_EQ(PC->MaxTimeMargin, 1.f);
    // Now a limit is in force and the margin is well over it. The refusal stops the pawn and
    // leaves the margin at 0.475, under the 0.5 set above, so a client can work its way back.
    PC->MaxTimeMargin = 0.1f;
    P->Velocity = FVector(100.f, 0.f, 0.f);
    EXPECT_EQ(Check(0.1f), 0u);
    EXPECT_EQ(P->Velocity, FVector(0.f, 0.f, 0.f));
    EXPECT_NEAR(PC->TimeMargin, 0.475f, 1e-4f);
    EXPECT_EQ(PC->MaxTimeMargin, 0.1f);

    // After a pause the client starts over.
    PC->ServerTimeStamp = 9.f;
    EXPECT_EQ(Check(0.1f), 1u);
    EXPECT_EQ(PC->TimeMargin, 0.f);
    EXPECT_EQ(PC->MaxTimeMargin, 1.f);
}

TEST_F(PlayerControllerNatives, StairPitchBlendsTowardTheFloorAhead)
{
    // On a flat floor the target pitch is level: the rate comes from the difference.
    Possess();
    struct FCase { INT Pitch; FLOAT DeltaTime; INT Expected; };
    // With a level target the result is Pitch * (1 - rate * DeltaTime), the product capped at 1.
    // For 400 that is 400 * (1 - 10 * 0.05) = 200; for -2000 it is -2000 * 0.6 = -1200, so the
    // rate depends on the size of the difference and not on its sign.
    const FCase Cases[] = {
        { 999, 0.1f, 599 },     // rate 4 (4000 / 999), x 0.1
        { 400, 0.05f, 200 },    // rate 10, x 0.05
        { 1, 0.1f, 0 },         // rate 4000, capped at 1
        { 1000, 0.1f, 600 },    // rate 4.0 from 1000 up
        { -2000, 0.1f, -1200 },
    };
    for (const FCase& C : Cases)
        EXPECT_EQ(StairPitch(C.Pitch, C.DeltaTime), C.Expected) << C.Pitch;

    EXPECT_EQ(StairPitch(40000, 0.34f), 40000) << "a long frame changes nothing";
    // A full turn is 65536, so 40000 becomes -25536; at rate 4 * 0.01 the result is -25536 * 0.96,
    // cut to -24514. The long frame above returned before this step.
    EXPECT_EQ(StairPitch(40000, 0.01f), -24514);
    EXPECT_EQ(PC->Rotation.Pitch, -25536) << "pitches above the horizon are made negative first";

    // Settled within 10 of level: the pitch rests for a quarter second.
    EXPECT_EQ(StairPitch(5, 0.1f), 0) << "rate 800, capped at 1";
    // The clock reads 10, so this was 0.1 seconds ago, inside the quarter second. The pitch comes
    // back unblended and the rest period is counted from now again.
    PC->GroundPitchTime = 9.9f;
    EXPECT_EQ(StairPitch(5, 0.1f), 5);
    EXPECT_EQ(PC->GroundPitchTime, 10.f);
}

TEST_F(PlayerControllerNatives, StairPitchLooksUpRisingAndDownFallingSteps)
{
    Possess();
    // The fixture's own floor goes first, so that the heights ahead come from these boxes alone.
    Model->Solids.clear();
    // Rising: steps 30 high every 30 to 40 units ahead.
    Floor(FVector(-2000.f, -2000.f, -100.f), FVector(2000.f, 2000.f, 0.f));
    // The steps may overlap because the highest top is the one a downward look meets first.
    Floor(FVector(30.f, -2000.f, -100.f), FVector(2000.f, 2000.f, 30.f));
    Floor(FVector(70.f, -2000.f, -100.f), FVector(2000.f, 2000.f, 60.f));
    Floor(FVector(100.f, -2000.f, -100.f), FVector(2000.f, 2000.f, 90.f));
    EXPECT_EQ(StairPitch(0, 0.1f), 1440) << "3600 at rate 0.4";

    // Falling: the floor drops 30 and then 30 more ahead.
    Model->Solids.clear();
    // Here the floors meet edge to edge: a higher floor running on would cover the drop.
    Floor(FVector(-2000.f, -2000.f, -100.f), FVector(30.f, 2000.f, 0.f));
    Floor(FVector(30.f, -2000.f, -100.f), FVector(100.f, 2000.f, -30.f));
    Floor(FVector(100.f, -2000.f, -100.f), FVector(2000.f, 2000.f, -60.f));
    EXPECT_EQ(StairPitch(0, 0.1f), -1600) << "-4000 at rate 0.4";

    // The falling steps are still in place, so only the missing pawn explains the unchanged pitch.
    PC->Pawn = nullptr;
    EXPECT_EQ(StairPitch(123, 0.1f), 123) << "no pawn";
}

TEST_F(PlayerControllerNatives, InputResetsNeedAViewportWithInput)
{
    APlayerController* const Seated = SeatViewportPlayer();
    UViewport* const Viewport = (UViewport*)Seated->Player;
    // A counting input object takes the place of the viewport's own, so the reset can be observed.
    Viewport->Input = NewObject<UPcTestInput>();
    Call(Seated, &APlayerController::execResetInput, [](FScriptAssembler&) {});
    EXPECT_EQ(UPcTestInput::Resets, 1);
    // This player is not a viewport, so the native has to check the class before it reaches for an
    // input object.
    Seated->Player = NewObject<UPcTestPlayer>();
    Call(Seated, &APlayerController::execResetInput, [](FScriptAssembler&) {});
    EXPECT_EQ(UPcTestInput::Resets, 1) << "a remote player has no input object";
    // The seated player gets its viewport back, so the test ends with the pairing it was given.
    Seated->Player = Viewport;
}

TEST_F(PlayerControllerNatives, QueuedNamesLastOneFrameAndOwnedObjectsGoWithTheController)
{
    // The entries are zeroed, which is enough here: the check is that drawing a frame empties the
    // queue.
    PC->PlayerNameArray.AddZeroed(2);
    FSceneNode Node(nullptr, nullptr);
    PC->PostRender(&Node);
    EXPECT_EQ(PC->PlayerNameArray.Num(), 0);

    // One class serves for both members, since the clean-up is judged only by the pointers it
    // clears. AdminManager is left unset to cover a member that has no object.
    PC->PlayerInput = NewObject<UPcTestInput>();
    PC->CheatManager = NewObject<UPcTestInput>();
    PC->CleanupSubObjects();
    EXPECT_EQ(PC->PlayerInput, nullptr);
    EXPECT_EQ(PC->CheatManager, nullptr);
    EXPECT_EQ(PC->AdminManager, nullptr);
}
