// The program's own start-up on the built-in content, then its level ticked
// with a viewport player: the level knows the player for what it is.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "EngineHooks.h"
#include "FreshProcess.h"
#include "ServerOnGeneratedContent.h"

namespace fs = std::filesystem;

#ifdef ASHGROVE_CONTENTGEN

// In freeze mode the level ticks only its viewport players (and actors that
// always tick): a controller played through the console's viewport takes
// its turn, a controller without a player does not.
TEST(ViewportPlayer, TheFrozenStartMapTicksItsViewportPlayerOnly)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-viewport-" + std::to_string(::getpid()));
        UGameEngine* const Engine = StartServerOnGeneratedContent(Root);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_NE(Level, nullptr);

        // A local player: a controller in the start map whose player is an
        // object of the console's viewport class. A server run has no viewport
        // manager of its own, and a viewport's construction makes its input object, which
        // needs the key table of script content the built-in content lacks: the
        // object is allocated without construction, which is all the level reads.
        auto Find = [](const char* Name) { return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, Name); };
        ASSERT_TRUE(Find("GCNClient") && Find("GCNViewport"));
        UClient* const Client = ConstructObject<UClient>(Find("GCNClient"));
        UViewport* const Viewport = (UViewport*)UObject::StaticAllocateObject(Find("GCNViewport"), Client, NAME_None, 0,
                                                                              nullptr, GError, nullptr, nullptr);
        APlayerController* const Player = Cast<APlayerController>(Level->SpawnActor(APlayerController::StaticClass()));
        APlayerController* const Other = Cast<APlayerController>(Level->SpawnActor(APlayerController::StaticClass()));
        ASSERT_TRUE(Viewport && Player && Other);
        Player->SetPlayer(Viewport);
        EXPECT_TRUE(IsViewportPlayer(Player));
        EXPECT_FALSE(IsViewportPlayer(Other));

        Level->bFreezeModeActivated = 1;
        GIsRunning = 1;
        Engine->Tick(0.05f);
        EXPECT_GT(Player->TimeSinceLastFogChange, 0.0f) << "the viewport player took its turn";
        EXPECT_EQ(Other->TimeSinceLastFogChange, 0.0f);
        EXPECT_EQ(Other->bTicked, (DWORD)!Level->Ticked) << "the others only count as ticked";
        fs::remove_all(Root);
    });
}

// The start map's colliding actors are filed in its collision hash when it
// loads: a radius check at the placed trigger finds it.
TEST(ViewportPlayer, TheStartMapsTriggerIsFiledInItsCollisionHash)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-hash-" + std::to_string(::getpid()));
        UGameEngine* const Engine = StartServerOnGeneratedContent(Root);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_TRUE(Level && Level->Hash);
        AActor* Trigger = nullptr;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (Level->Actors(i) && !appStricmp(Level->Actors(i)->GetClass()->GetName(), "Trigger"))
                Trigger = Level->Actors(i);
        ASSERT_NE(Trigger, nullptr);
        EXPECT_TRUE(Trigger->bCollideActors);
        EXPECT_GT(Trigger->OctreeNodes.Num(), 0);

        FMemMark Mark(GMem);
        UBOOL bFound = 0;
        for (FCheckResult* Hit = Level->Hash->ActorRadiusCheck(GMem, Trigger->Location, 1.f, 0); Hit; Hit = Hit->GetNext())
            bFound |= Hit->Actor == Trigger;
        Mark.Pop();
        EXPECT_TRUE(bFound);
        fs::remove_all(Root);
    });
}

// The start map's fluid surface collides as its slab: a trace straight down
// at its centre stops on the slab's top face, 8 units above its plane.
TEST(StartMapFluid, ATraceDownAtTheSurfaceCentreStopsAtItsSlab)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-fluid-" + std::to_string(::getpid()));
        UGameEngine* const Engine = StartServerOnGeneratedContent(Root);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_TRUE(Level && Level->Hash);
        AFluidSurfaceInfo* Fluid = nullptr;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            // The last pool lying flat that collides (the effect panes stand
            // upright, the gallery's pool collides with nothing).
            if (AFluidSurfaceInfo* const F = Cast<AFluidSurfaceInfo>(Level->Actors(i));
                F && F->Rotation.Pitch == 0 && F->bCollideActors)
                Fluid = F;
        ASSERT_NE(Fluid, nullptr);
        EXPECT_EQ(Fluid->Verts0.Num(), 16 * 16) << "the load made the grid";

        FCheckResult Hit;
        const FVector Centre = Fluid->Location;
        EXPECT_EQ(Level->SingleLineCheck(Hit, nullptr, Centre - FVector(0.f, 0.f, 200.f), Centre + FVector(0.f, 0.f, 200.f),
                                         TRACE_AllColliding), 0);
        EXPECT_EQ(Hit.Actor, Fluid);
        EXPECT_NEAR(Hit.Location.Z, Centre.Z + 8.f, 1.f);
        EXPECT_EQ(Hit.Normal, FVector(0.f, 0.f, 1.f));
        fs::remove_all(Root);
    });
}

#endif
