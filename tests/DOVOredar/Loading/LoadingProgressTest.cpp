// The game's progress as the loading screen reads it from the game object's
// saved properties.
#include <gtest/gtest.h>

#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "GCNLoading.h"

class UVGame : public UObject
{
    DECLARE_CLASS(UVGame, UObject, 0, DOVOredarTests)
    INT K13_done, K14_done, K15_done, K16_done, K21_Succes, Unsaved;
    UVGame() {}
    void StaticConstructor()
    {
        UClass* const Class = GetClass();
        const struct { const char* Name; size_t Offset; DWORD Flags; } Fields[] = {
            { "K13_done", STRUCT_OFFSET(UVGame, K13_done), 0x10000 }, { "K14_done", STRUCT_OFFSET(UVGame, K14_done), 0x10000 },
            { "K15_done", STRUCT_OFFSET(UVGame, K15_done), 0x10000 }, { "K16_done", STRUCT_OFFSET(UVGame, K16_done), 0x10000 },
            { "K21_Succes", STRUCT_OFFSET(UVGame, K21_Succes), 0x10000 }, { "Unsaved", STRUCT_OFFSET(UVGame, Unsaved), 0 },
        };
        for (const auto& F : Fields)
            new(Class, F.Name) UIntProperty(EC_CppProperty, (INT)F.Offset, "", F.Flags);
    }
};

IMPLEMENT_CLASS(UVGame)

TEST(LoadingProgress, TheFourMapsOrTheFinalFight)
{
    RunInFreshProcess([] {
        StartObjectSystem();
        GCNInstallLoadingSeam();
        EXPECT_FALSE(LoadingSeam().H1MapsDoneOrGameCompleted("K15Financial"));     // no game object
        UVGame::StaticClass();
        UVGame* const Game = (UVGame*)UObject::StaticConstructObject(UVGame::StaticClass(), UObject::GetTransientPackage(),
                                                                       FName("Game", FNAME_Add), 0, nullptr, GError);
        Game->K13_done = Game->K14_done = Game->K15_done = 1;
        EXPECT_FALSE(LoadingSeam().H1MapsDoneOrGameCompleted("K15Financial"));
        Game->K16_done = 1;
        EXPECT_TRUE(LoadingSeam().H1MapsDoneOrGameCompleted("K15Financial"));
        EXPECT_FALSE(LoadingSeam().H1MapsDoneOrGameCompleted("K21FinalFight"));
        Game->K21_Succes = 1;
        EXPECT_TRUE(LoadingSeam().H1MapsDoneOrGameCompleted("K21FinalFight"));
        SetLoadingSeam(nullptr);
    });
}
