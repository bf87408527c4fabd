// The game's progress as the loading screen reads it from the game object's
// saved properties.
#include <gtest/gtest.h>

#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "LoadingEngineWorld.h"

TEST(LoadingProgress, TheFourMapsOrTheFinalFight)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        // This call must stay ahead of the object's creation, since it checks that a missing game
        // object counts as no progress.
        EXPECT_FALSE(GCNCheckH1MapsDoneOrGameCompleted("K15Financial"));     // no game object
        UVGame::StaticClass();
        UVGame* const Game = (UVGame*)UObject::StaticConstructObject(UVGame::StaticClass(), UObject::GetTransientPackage(),
                                                                       FName("Game", FNAME_Add), 0, nullptr, GError);
        // Three of the four maps are not enough; the answer changes only when K16_done is set as
        // well.
        Game->K13_done = Game->K14_done = Game->K15_done = 1;
        EXPECT_FALSE(GCNCheckH1MapsDoneOrGameCompleted("K15Financial"));
        Game->K16_done = 1;
        EXPECT_TRUE(GCNCheckH1MapsDoneOrGameCompleted("K15Financial"));
        // The map name selects the condition: with all four maps done, the final fight still waits
        // for K21_Succes.
        EXPECT_FALSE(GCNCheckH1MapsDoneOrGameCompleted("K21FinalFight"));
        Game->K21_Succes = 1;
        EXPECT_TRUE(GCNCheckH1MapsDoneOrGameCompleted("K21FinalFight"));
    });
}
