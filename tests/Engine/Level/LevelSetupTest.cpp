// Level set-up after loading: the pawn light the render bookkeeping makes
// once; dropping references to another map's scripted patterns, or empty
// pattern entries, leaves the map's package to be saved again.
#include "LevelTestSupport.h"

TEST_F(LevelWorld, PatternChangesMarkTheMapsPackageModified)
{
    UPackage* const Map = (UPackage*)Level->GetOuter();
    const auto Pattern = [](const char* Name) {
        return (UClass*)(void*)UObject::StaticConstructObject(ULogEntry::StaticClass(), UObject::GetTransientPackage(),
                                                              FName(Name, FNAME_Add), 0, nullptr, GError);
    };
    Level->URL.Map = "Bridge.qnr";
    ALevelInfo* const Info = Level->GetLevelInfo();

    Info->SPatterns.AddItem(Pattern("Bridge_Door"));
    Map->SetDirty(0);
    Level->ReconcilePatterns();
    EXPECT_FALSE(Map->bDirty) << "nothing changed";

    Info->SPatterns.AddItem(nullptr);
    Level->ReconcilePatterns();
    EXPECT_TRUE(Map->bDirty) << "an empty entry was dropped";
    EXPECT_EQ(Info->SPatterns.Num(), 1);

    // A pattern named exactly after the map is not one of its own.
    Map->SetDirty(0);
    Info->SPatterns.AddItem(Pattern("Bridge"));
    Level->ReconcilePatterns();
    EXPECT_TRUE(Map->bDirty);
    EXPECT_EQ(Info->SPatterns.Num(), 0);
}

TEST_F(LevelWorld, BuildingRenderDataMakesThePawnLightOnce)
{
    ASSERT_EQ(Level->PawnLight, nullptr);
    Level->BuildRenderData();
    FDynamicLight* const Light = Level->PawnLight;
    ASSERT_NE(Light, nullptr);
    EXPECT_EQ(Light->Actor, nullptr);
    EXPECT_EQ(Light->Radius, 2525.f);
    EXPECT_EQ(Light->LightrAttenuationCurve, 255);
    EXPECT_EQ(Light->LightEffect, 0);
    Level->BuildRenderData();
    EXPECT_EQ(Level->PawnLight, Light) << "a level keeps the light it has";
}
