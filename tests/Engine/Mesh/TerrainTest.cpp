// The terrain shells: checks that hit nothing and leave the result as it
// was, the terrain's own primitive only once it has sectors, and the zones'
// lists of terrains rebuilt when the level builds its render data.
#include "Level/LevelTestSupport.h"
#include "TerrainClasses.h"

namespace
{

class TerrainShells : public LevelWorld
{
protected:
    ATerrainInfo* SpawnTerrain()
    {
        return (ATerrainInfo*)Level->SpawnActor(ATerrainInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                FRotator(0, 0, 0), nullptr, 1);
    }
};

} // namespace

TEST_F(TerrainShells, EveryCheckAnswersNoHitAndLeavesTheResultAsItWas)
{
    ATerrainInfo* const Terrain = SpawnTerrain();
    ASSERT_NE(Terrain, nullptr);
    UTerrainPrimitive* const Primitive =
        ConstructObject<UTerrainPrimitive>(UTerrainPrimitive::StaticClass(), Terrain);
    FCheckResult Hit;
    Hit.Time = 0.25f;
    Hit.Actor = nullptr;
    const FVector Above(0.f, 0.f, 100.f), Below(0.f, 0.f, -100.f), Box(10.f, 10.f, 10.f), None(0.f, 0.f, 0.f);
    EXPECT_EQ(Primitive->LineCheck(Hit, Terrain, Below, Above, None, 0, 0), 1);
    EXPECT_EQ(Primitive->LineCheck(Hit, Terrain, Below, Above, Box, 0, 0), 1);
    EXPECT_EQ(Primitive->PointCheck(Hit, Terrain, None, Box, 0), 1);
    EXPECT_EQ(Terrain->LineCheck(Hit, Below, Above, None, 0, 0), 1);
    EXPECT_EQ(Hit.Time, 0.25f);
    EXPECT_EQ(Hit.Actor, nullptr);
}

TEST_F(TerrainShells, OnlyATerrainWithSectorsMakesItsOwnPrimitiveAndOnlyOnce)
{
    ATerrainInfo* const Terrain = SpawnTerrain();
    ASSERT_NE(Terrain, nullptr);
    EXPECT_EQ(Terrain->GetPrimitive(), Terrain->AActor::GetPrimitive());
    EXPECT_EQ(Terrain->Primitive, nullptr) << "no terrain primitive without sectors";

    Terrain->Sectors.AddItem(ConstructObject<UTerrainSector>(UTerrainSector::StaticClass(), Terrain));
    UPrimitive* const Own = Terrain->GetPrimitive();
    ASSERT_NE(Own, nullptr);
    EXPECT_EQ(Own, Terrain->Primitive);
    EXPECT_EQ(Own->GetOuter(), Terrain);
    EXPECT_EQ(Terrain->Primitive->Info, Terrain);
    EXPECT_EQ(Terrain->GetPrimitive(), Own) << "made on first use";
    Terrain->Sectors.Empty();
}

TEST_F(TerrainShells, BuildingTheRenderDataListsTerrainsByZoneAndTheLevelInfoNone)
{
    UModel* const Model = ConstructObject<UModel>(UModel::StaticClass(), UObject::GetTransientPackage());
    AZoneInfo* const Zone = (AZoneInfo*)Level->SpawnActor(AZoneInfo::StaticClass());
    ASSERT_NE(Zone, nullptr);
    ATerrainInfo* const Stale = SpawnTerrain();
    ATerrainInfo* const Terrain = SpawnTerrain();
    // A list left from before, and a terrain destroyed since.
    Zone->Terrains.AddItem(Stale);
    Level->DestroyActor(Stale);
    Model->Zones[1].ZoneActor = Zone;
    Level->Model = Model;
    Level->UpdateTerrainArrays();
    EXPECT_EQ(Zone->Terrains.Num(), 0);
    // Without a BSP every point is in the default zone, which lists nothing.
    EXPECT_EQ(Terrain->Region.Zone, Info);
    EXPECT_EQ(Info->Terrains.Num(), 0);
    Level->Model = nullptr;
}
