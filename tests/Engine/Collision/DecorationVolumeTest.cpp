// A volume's decoration list scattered at the start of play over a floor of
// solid boxes: counts from the entry's range, places inside the brush's box
// dropped to the floor, random whole turns, draw scales, and decorations
// that find no floor destroyed without replacement.
#include <string>
#include <vector>

#include "Level/LevelTestSupport.h"
#include "StaticMesh.h"

namespace
{

class DecorationVolumes : public SolidBoxWorld
{
protected:
    void SetUp() override
    {
        SolidBoxWorld::SetUp();
        // A floor under [-1000, 1000] in X and Y, its top at Z 0.
        Model->Solids.push_back(FBox(FVector(-1000.f, -1000.f, -100.f), FVector(1000.f, 1000.f, 0.f)));
        Mesh = NewObject<UStaticMesh>();
        List = Spawn<ADecorationList>();
        Volume = Spawn<AVolume>(FVector(0.f, 0.f, 200.f));
        Volume->Brush = NewObject<UModel>();
        Volume->Brush->BoundingBox = FBox(FVector(-100.f, -200.f, -50.f), FVector(100.f, 200.f, 50.f));
        // As placed in a map: the volume is not what the decorations land on.
        Volume->SetCollision(0, 0);
        // As the class's script defaults have it: decorations can be moved
        // to the floor, and the level that spawns them may destroy them.
        AActor* const Defaults = (AActor*)ADecoVolumeObject::StaticClass()->GetDefaultObject();
        Defaults->bMovable = 1;
        Defaults->Role = ROLE_Authority;
        appRandInit(1);
    }

    FDecorationType& AddEntry(FLOAT Min, FLOAT Max)
    {
        FDecorationType& Entry = List->Decorations(List->Decorations.AddZeroed());
        Entry.StaticMesh = Mesh;
        Entry.Count.Min = Min;
        Entry.Count.Max = Max;
        return Entry;
    }
    std::vector<ADecoVolumeObject*> Scattered() const
    {
        std::vector<ADecoVolumeObject*> Found;
        for (INT i = 0; i < Level->Actors.Num(); i++)
            if (ADecoVolumeObject* const D = Cast<ADecoVolumeObject>(Level->Actors(i)))
                if (!D->bDeleteMe)
                    Found.push_back(D);
        return Found;
    }

    UStaticMesh* Mesh = nullptr;
    ADecorationList* List = nullptr;
    AVolume* Volume = nullptr;
};

} // namespace

TEST_F(DecorationVolumes, AVolumeWithoutAListOrWithAnEmptyRangeScattersNothing)
{
    Volume->PostBeginPlay();
    EXPECT_TRUE(Scattered().empty());
    Volume->DecoList = List;
    AddEntry(0.f, 0.f);
    Volume->PostBeginPlay();
    EXPECT_TRUE(Scattered().empty());
}

// Count (2, 3) gives two unless the draw comes out exactly 3; each lands on
// the floor inside the brush's box with the entry's mesh, turned by whole
// random units where asked, scaled between the entry's draw scales.
TEST_F(DecorationVolumes, AnEntryScattersItsCountOnTheFloorInsideTheBox)
{
    Volume->DecoList = List;
    FDecorationType& Turned = AddEntry(2.f, 3.f);
    Turned.bRandomYaw = 1;
    Turned.DrawScale.Min = Turned.DrawScale.Max = 2.5f;
    AddEntry(2.f, 3.f);
    Volume->PostBeginPlay();
    const std::vector<ADecoVolumeObject*> Found = Scattered();
    ASSERT_EQ(Found.size(), 4u);
    const FLOAT DefaultScale = ((AActor*)ADecoVolumeObject::StaticClass()->GetDefaultObject())->DrawScale;
    INT Turns = 0;
    for (size_t i = 0; i < Found.size(); i++)
    {
        ADecoVolumeObject* const D = Found[i];
        EXPECT_EQ(D->StaticMesh, Mesh);
        EXPECT_LE(Abs(D->Location.X), 100.f);
        EXPECT_LE(Abs(D->Location.Y), 200.f);
        EXPECT_FLOAT_EQ(D->Location.Z, D->CollisionHeight) << "dropped onto the floor";
        EXPECT_EQ(D->Rotation.Pitch, 0);
        EXPECT_EQ(D->Rotation.Roll, 0);
        EXPECT_GE(D->Rotation.Yaw, 0);
        EXPECT_LE(D->Rotation.Yaw, 65535);
        Turns += D->Rotation.Yaw != 0;
        EXPECT_FLOAT_EQ(D->DrawScale, i < 2 ? 2.5f : DefaultScale) << "a (0, 0) draw scale keeps the default";
    }
    EXPECT_GE(Turns, 1);
    EXPECT_EQ(Found[2]->Rotation.Yaw, 0);
}

// A decoration that finds no floor goes at once; none replaces it.
TEST_F(DecorationVolumes, ADecorationWithoutAFloorIsDestroyedAndNotReplaced)
{
    Volume->Location = FVector(5000.f, 0.f, 200.f);
    Volume->DecoList = List;
    AddEntry(2.f, 3.f);
    const INT Before = Level->Actors.Num();
    Volume->PostBeginPlay();
    EXPECT_TRUE(Scattered().empty());
    INT Live = 0;
    for (INT i = 0; i < Level->Actors.Num(); i++)
        Live += Level->Actors(i) && !Level->Actors(i)->bDeleteMe;
    EXPECT_LE(Live, Before);
}

TEST_F(DecorationVolumes, TheVolumeIsCountedInItsOwnCategoryAndAsAnActor)
{
    struct FCategoryCount : FCountMem
    {
        std::vector<std::string> Opened;
        void BeginUObject(UObject* Object, const char* Category) override
        {
            Opened.push_back(Category);
            FCountMem::BeginUObject(Object, Category);
        }
    } Count;
    Volume->CountMem(Count);
    ASSERT_GE(Count.Opened.size(), 2u);
    EXPECT_EQ(Count.Opened[0], "Actor.Volume");
    EXPECT_EQ(Count.Opened[1], "Actor");
}
