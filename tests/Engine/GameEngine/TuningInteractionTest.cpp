// The tuning tool: selection of actors of a class ahead of the camera, moves
// that speed up while held, undo on leaving, and the host file of kept changes.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../../Core/HostLink/HostPeerFixture.h"
#include "EngineTestSupport.h"
#include "FileManagerHost.h"

namespace
{

// A development host for one test: the peer and its directory.
struct FHostPeer : HostPeerTest
{
    FHostPeer() { SetUp(); }
    ~FHostPeer() override { TearDown(); }
    void TestBody() override {}
    using HostPeerTest::HostFile;
    using HostPeerTest::HostFileExists;
    using HostPeerTest::Connected;
    using HostPeerTest::Root;
};

// A camera logic that puts the camera 2600 units ahead, looking back.
struct FBehindView
{
    FBehindView()
    {
        ARecordingController::OnEvent = [](ARecordingController*, const std::string& Event, void* Parms) {
            if (Event != "PlayerCalcView")
                return;
            ((FCalcViewParms*)Parms)->CameraLocation = FVector(2600, 0, 0);
            ((FCalcViewParms*)Parms)->CameraRotation = FRotator(0, 32768, 0);
        };
    }
    ~FBehindView() { ARecordingController::OnEvent = nullptr; }
};

// A reference walk that clears every actor reference it is shown, as a
// collection does for the actors of a discarded map.
class FDropActorReferences : public FArchive
{
public:
    FArchive& operator<<(UObject*& Object) override
    {
        if (Object && Object->IsA(AActor::StaticClass()))
            Object = nullptr;
        return *this;
    }
};

// The game engine's level with a controller at the origin looking along X,
// seen through the first viewport of the engine's client.
struct FTuningWorld
{
    FEngineWorld        World;
    FEngineLevel        Map{ "TuningMap" };
    ULevel*             Level = Map.Level;
    APlayerController*  Controller = nullptr;
    UTuningInteraction* Tuning = nullptr;

    FTuningWorld()
    {
        UGameEngine* const Engine = FEngineWorld::New<UGameEngine>();
        Engine->GLevel = Level;
        Engine->Client = FEngineWorld::New<URecordingClient>();
        GEngine = Engine;
        UViewport* const Viewport = ConstructObject<URecordingViewport>(URecordingViewport::StaticClass(), Engine->Client);
        Controller = (APlayerController*)Spawn(ARecordingController::StaticClass(), FVector(0, 0, 0));
        Viewport->Actor = Controller;
        Tuning = FEngineWorld::New<UTuningInteraction>();
        GDeltaTime = 1.0f / 60.0f;
    }
    AActor* Spawn(UClass* Class, FVector At) { return Map.Spawn(Class, At); }
    AActor* Deco(FVector At) { return Spawn(ADecoration::StaticClass(), At); }
    // Holds the move for a number of frames.
    void Hold(INT Move, INT Frames)
    {
        for (INT i = 0; i < Frames; i++)
            Tuning->ProcessMove(Move);
    }
};

} // namespace

TEST(TuningInteraction, SelectionStepsThroughActorsOfTheClassAheadOfTheCamera)
{
    RunInFreshProcess([] {
        FTuningWorld W;
        AActor* const A = W.Deco(FVector(500, 0, 0));
        AActor* const Other = W.Spawn(ANote::StaticClass(), FVector(300, 0, 0));
        AActor* const B = W.Deco(FVector(1999, 0, 0));
        // Out of range, too high, too low, behind, and ahead but outside the 45-degree cone.
        for (const FVector At : { FVector(2000, 0, 0), FVector(800, 0, 700), FVector(800, 0, -700), FVector(-500, 0, 0),
                                  FVector(100, 0, 600) })
            W.Deco(At);

        W.Tuning->ActivateTuningMode("Decoration");
        EXPECT_TRUE(W.Controller->ShowFlags & 0x20000);
        {
            FLogCapture Log;
            W.Tuning->ProcessActorSelect(1);
            EXPECT_NE(Log.Joined().find("Actor not found: None"), std::string::npos) << Log.Joined();
        }
        EXPECT_EQ(W.Tuning->CurrentActor, A);
        EXPECT_TRUE(A->bSelected);
        W.Tuning->ProcessActorSelect(1);
        EXPECT_EQ(W.Tuning->CurrentActor, B);
        EXPECT_TRUE(B->bSelected && !A->bSelected);
        W.Tuning->ProcessActorSelect(1);
        EXPECT_EQ(W.Tuning->CurrentActor, A) << "wraps around";

        // From nothing selected, backwards starts at the end of the list.
        W.Tuning->ActivateTuningMode("Decoration");
        W.Tuning->ProcessActorSelect(-1);
        EXPECT_EQ(W.Tuning->CurrentActor, B);

        // With a null entry, nothing selected stands at the first null entry.
        const INT Gap = W.Level->Actors.FindItemIndex(Other);
        W.Level->Actors(Gap) = nullptr;
        for (const auto& [Direction, Expected] : { std::pair{ 1, B }, std::pair{ -1, A } })
        {
            W.Tuning->ActivateTuningMode("Decoration");
            W.Tuning->ProcessActorSelect(Direction);
            EXPECT_EQ(W.Tuning->CurrentActor, Expected) << Direction;
        }

        // An unknown class name tunes every actor. Backwards from nothing
        // selected starts at the last entry, not at the first (the level info).
        W.Level->Actors(Gap) = Other;
        W.Level->Actors(0)->Location = FVector(400, 0, 0);
        W.Tuning->ActivateTuningMode("NoSuchClass");
        EXPECT_EQ(W.Tuning->TuningClass, AActor::StaticClass());
        W.Tuning->ProcessActorSelect(-1);
        EXPECT_EQ(W.Tuning->CurrentActor, B);

        // The camera logic moves the view.
        FBehindView Behind;
        W.Tuning->ActivateTuningMode("NoSuchClass");
        W.Tuning->ProcessActorSelect(1);
        EXPECT_EQ(W.Tuning->CurrentActor, B);
        W.Tuning->DeactivateTuningMode(0);
        EXPECT_FALSE(W.Controller->ShowFlags & 0x20000);
        EXPECT_TRUE(B->bSelected) << "actors keep their selection";
    });
}

TEST(TuningInteraction, MovesSpeedUpWhileHeldAndTurnsTruncate)
{
    RunInFreshProcess([] {
        FTuningWorld W;
        AActor* const A = W.Deco(FVector(500, 0, 0));
        W.Tuning->ProcessMove(0);
        EXPECT_EQ(W.Tuning->ActionTime, 0.0f) << "nothing selected: nothing happens";
        W.Tuning->ActivateTuningMode("Decoration");
        W.Tuning->ProcessActorSelect(1);
        ASSERT_EQ(W.Tuning->CurrentActor, A);

        // Each code moves along its axis, at the start speed.
        const struct { INT Move; FVector Direction; } Axes[] = {
            { 0, FVector(1, 0, 0) }, { 1, FVector(0, -1, 0) }, { 2, FVector(-1, 0, 0) },
            { 3, FVector(0, 1, 0) }, { 4, FVector(0, 0, -1) }, { 5, FVector(0, 0, 1) },
        };
        for (const auto& Axis : Axes)
        {
            W.Tuning->ActionTime = 0.0f;
            const FVector Before = A->Location;
            W.Tuning->ProcessMove(Axis.Move);
            const FVector Moved = A->Location - Before;
            EXPECT_NEAR(Moved | Axis.Direction, 2.0f / 60.0f, 1e-4f) << Axis.Move;
            EXPECT_NEAR(Moved.Size(), 2.0f / 60.0f, 1e-4f) << Axis.Move;
        }
        // Codes without a move still advance the move's time.
        for (const INT Move : { 6, 7, 8, 9, 12, -1 })
        {
            const FVector Before = A->Location;
            const FLOAT Time = W.Tuning->ActionTime;
            W.Tuning->ProcessMove(Move);
            EXPECT_EQ(A->Location, Before);
            EXPECT_EQ(A->Rotation, FRotator(0, 0, 0));
            EXPECT_NEAR(W.Tuning->ActionTime - Time, 1.0f / 60.0f, 1e-6f) << Move;
        }

        // One second held: the ramp's mean speed; after five the top speed.
        W.Tuning->ActionTime = 0.0f;
        FLOAT Start = A->Location.X;
        W.Hold(0, 60);
        EXPECT_NEAR(A->Location.X - Start, 51.8f, 1.0f);
        W.Hold(0, 240);
        Start = A->Location.X;
        W.Hold(0, 60);
        EXPECT_NEAR(A->Location.X - Start, 500.0f, 0.1f);

        W.Tuning->ActionTime = 0.0f;
        W.Tuning->ProcessMove(10);
        EXPECT_EQ(A->Rotation.Yaw, 3) << "182.04445 / 60, truncated";
        W.Tuning->ActionTime = 0.0f;
        W.Tuning->ProcessMove(11);
        EXPECT_EQ(A->Rotation.Yaw, 0);
        ASSERT_EQ(W.Tuning->TunedActorList.Num(), 1);
        EXPECT_EQ(W.Tuning->TunedActorList(0).OriginalLocation, FVector(500, 0, 0));
    });
}

TEST(TuningInteraction, LeavingUndoesTheMovesSinceEnteringOrWritesTheChangedActors)
{
    RunInFreshProcess([] {
        FTuningWorld W;
        FHostPeer Host;
        ASSERT_EQ(Host.Connected, 1);
        FFileGCN::FIOAvailable = 1;
        AActor* const A = W.Deco(FVector(500, 0, 0));
        AActor* const B = W.Deco(FVector(600, 0, 0));
        AActor* const Gone = W.Deco(FVector(700, 0, 0));

        // A is moved and turned; B is moved and put back exactly; Gone is moved then destroyed.
        W.Tuning->ActivateTuningMode("Decoration");
        for (AActor* const Actor : { A, B, Gone })
        {
            W.Tuning->ProcessActorSelect(1);
            ASSERT_EQ(W.Tuning->CurrentActor, Actor);
            W.Tuning->ActionTime = 0.0f;
            W.Hold(5, 2);
        }
        W.Tuning->CurrentActor = A;
        W.Tuning->ActionTime = 0.0f;
        W.Tuning->ProcessMove(10);
        B->Location = FVector(600, 0, 0);
        Gone->Role = ROLE_Authority;
        ASSERT_TRUE(W.Level->DestroyActor(Gone));
        W.Tuning->DeactivateTuningMode(1);

        const std::string Header = ";----------------------------------\n;Tuned Actors List\n"
                                   ";----------------------------------\n\n;Format\n1\n\n";
        char Placement[128];
        std::snprintf(Placement, sizeof(Placement), "%f %f %f\n", A->Location.X, A->Location.Y, A->Location.Z);
        EXPECT_EQ(Host.HostFile("TuningActors.txt"), Header + A->GetName() + "\n" + Placement + "3 0 0\n");
        EXPECT_EQ(W.Tuning->TunedActorList.Num(), 2) << "the destroyed actor's record is dropped";

        // Moves since the last entry are undone; the placement kept before stays.
        const FVector Kept = A->Location;
        W.Tuning->ActivateTuningMode("Decoration");
        W.Tuning->ProcessActorSelect(1);
        W.Hold(0, 2);
        W.Hold(3, 2);
        W.Tuning->DeactivateTuningMode(0);
        EXPECT_EQ(A->Location, Kept);
        EXPECT_EQ(A->Rotation.Yaw, 3);
        EXPECT_EQ(W.Tuning->TunedActorList(0).OriginalLocation, FVector(500, 0, 0));

        // Without the host nothing is written and the list stays.
        FFileGCN::FIOAvailable = 0;
        std::remove((Host.Root + "/TuningActors.txt").c_str());
        W.Tuning->DeactivateTuningMode(1);
        EXPECT_FALSE(Host.HostFileExists("TuningActors.txt"));
        EXPECT_EQ(W.Tuning->TunedActorList.Num(), 2);

        // Reference walks see the records; a record whose actor a walk cleared is
        // dropped, even while the level has null entries.
        FDropActorReferences Drop;
        W.Tuning->Serialize(Drop);
        EXPECT_EQ(W.Tuning->CurrentActor, nullptr);
        EXPECT_EQ(W.Tuning->TunedActorList(0).Actor, nullptr);
        ASSERT_NE(W.Level->Actors.FindItemIndex(nullptr), INDEX_NONE);
        W.Tuning->ActivateTuningMode("Decoration");
        EXPECT_EQ(W.Tuning->TunedActorList.Num(), 0);
    });
}
