// The start map as the program loads it, its level ticked frame by frame: a
// walking pawn stays on the room's floor all the way across the east half,
// and the idle pawn keeps its cylinder and its height.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FreshProcess.h"
#include "ServerOnGeneratedContent.h"

namespace fs = std::filesystem;

#ifdef ASHGROVE_CONTENTGEN

namespace
{
    APawn* FindPawn(ULevel* Level, const char* Name)
    {
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (APawn* const Pawn = Cast<APawn>(Level->Actors(i)); Pawn && !appStricmp(Pawn->GetName(), Name))
                return Pawn;
        return nullptr;
    }
}

// The walker, taken off its route and pushed east from where it was placed
// (on the floor actor, its top at Z 16), steps down onto the room's own
// floor (the model's, at Z 0) and walks on to the east wall at X 2048. From
// X 1100, clear of the floor actor, to the wall it stands within half a
// unit of 22.2 in every frame: its half-height 22 and the fraction of a unit
// a walker keeps clear of its floor (22.3 on this floor).
// The idle pawn beside its way, whose animation set carries the pawn's own
// 22 x 22 cylinder, keeps that cylinder and its height 22.2 all the while.
TEST(StartMapWalk, AWalkerCrossesTheEastHalfOnTheFloorAndTheIdlerKeepsItsCylinder)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-walkeast-" + std::to_string(::getpid()));
        UGameEngine* const Engine = StartServerOnGeneratedContent(Root);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_NE(Level, nullptr);
        APawn* const Walker = FindPawn(Level, "Pawn0");
        APawn* const Idler = FindPawn(Level, "Pawn2");
        ASSERT_TRUE(Walker && Idler);
        ASSERT_TRUE(Walker->Controller && Idler->m_iCurrentAnimSet == 0);

        // A mind that only holds the walker in place of the route walker,
        // whose state code would steer it west: the test gives the push.
        AController* const RouteWalker = Walker->Controller;
        RouteWalker->GotoState(NAME_None);
        RouteWalker->Pawn = nullptr;
        AAIController* const Holder = Cast<AAIController>(
            Level->SpawnActor(AAIController::StaticClass(), NAME_None, Walker->Location));
        ASSERT_NE(Holder, nullptr);
        // Active, so that it ticks and its pawn ticks after it every frame.
        Holder->bIsActive = 1;
        Holder->Pawn = Walker;
        Walker->Controller = Holder;
        ASSERT_EQ(Walker->Physics, PHYS_Walking);
        ASSERT_LT(Walker->Location.X, 100.f);

        GIsRunning = 1;
        INT FramesPast1100 = 0;
        FLOAT Furthest = Walker->Location.X;
        for (INT Frame = 0; Frame < 150; Frame++)
        {
            Walker->Acceleration = FVector(Walker->AccelRate, 0.f, 0.f);
            Engine->Tick(1.f / 30.f);
            ASSERT_EQ(Walker->Physics, PHYS_Walking) << "frame " << Frame << " at X " << Walker->Location.X;
            if (Walker->Location.X >= 1100.f)
            {
                FramesPast1100++;
                EXPECT_NEAR(Walker->Location.Z, 22.2f, 0.5f) << "frame " << Frame << " at X " << Walker->Location.X;
            }
            Furthest = Max(Furthest, Walker->Location.X);
            EXPECT_EQ(Idler->CollisionRadius, 22.f) << "frame " << Frame;
            EXPECT_EQ(Idler->CollisionHeight, 22.f) << "frame " << Frame;
            EXPECT_NEAR(Idler->Location.Z, 22.2f, 0.5f) << "frame " << Frame;
        }
        // At 600 a second it reaches the wall (its side against X 2048) in
        // about three and a half seconds, and stays there, not through it.
        EXPECT_GT(FramesPast1100, 30);
        EXPECT_GT(Furthest, 2000.f);
        EXPECT_LE(Furthest, 2048.f - Walker->CollisionRadius);
        EXPECT_NEAR(Walker->Location.Y, 1024.f, 1.f);
        EXPECT_EQ(Idler->Location.X, 760.f);
        fs::remove_all(Root);
    });
}

#endif
