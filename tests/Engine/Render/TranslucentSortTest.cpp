// The translucent pass's order: items in the regions of the sorting-plane
// tree, the tree's priorities, the plane limit, and the distance sort.
#include "ModelTestSupport.h"

namespace
{

// A camera at (0, 0, 100) over a floor model; items are made on GSceneMem.
class TranslucentSort : public LevelWorld
{
protected:
    UModel* M = nullptr;
    FMemMark* Mark = nullptr;
    FLevelSceneNode* Node = nullptr;

    void SetUp() override
    {
        LevelWorld::SetUp();
        Mark = NewSceneMark();
        M = NewModel();
        Node = new FLevelSceneNode(nullptr, nullptr);
        Node->Model = M;
        Node->ViewOrigin = FVector(0.f, 0.f, 100.f);
    }
    void TearDown() override
    {
        delete Node;
        DropSceneMark(Mark);
        LevelWorld::TearDown();
    }

    FTranslucentDrawItem* NodeItem(FLOAT X0, FLOAT X1)
    {
        FTranslucentDrawItem* const Item = new (GSceneMem) FTranslucentDrawItem{};
        Item->BSP = 1;
        Item->iNode = AddFloorNode(M, X0, X1, 0, 0);
        return Item;
    }
    FTranslucentDrawItem* ActorItem(const FVector& Centre, USortingPlaneInfo* Plane = nullptr)
    {
        AActor* const A = Spawn(Centre);
        A->SortingPlane = Plane;
        FDynamicActor* const Record = new (GSceneMem) FDynamicActor(A);
        Record->BoundingSphere = FSphere(Centre, 1.f);
        FTranslucentDrawItem* const Item = new (GSceneMem) FTranslucentDrawItem{};
        Item->DynamicActor = Record;
        return Item;
    }
    USortingPlaneInfo* SortingPlane(const FVector& Normal, INT Priority)
    {
        USortingPlaneInfo* const Info =
            ConstructObject<USortingPlaneInfo>(USortingPlaneInfo::StaticClass(), UObject::GetTransientPackage());
        Info->PositionOffset = FVector(0.f, 0.f, 0.f);
        Info->PlaneNormal = Normal;
        Info->Priority = Priority;
        return Info;
    }
    std::vector<FTranslucentDrawItem*> Sorted(std::vector<FTranslucentDrawItem*> Items)
    {
        SortTransparentItems((INT)Items.size(), Items.data(), Node);
        return Items;
    }
};

TEST_F(TranslucentSort, OneItemStaysAndActorsGoFarthestFirst)
{
    FTranslucentDrawItem* const One = ActorItem(FVector(5.f, 0.f, 0.f));
    EXPECT_EQ(Sorted({ One }), std::vector<FTranslucentDrawItem*>{ One });

    FTranslucentDrawItem* const Near = ActorItem(FVector(0.f, 0.f, 90.f));
    FTranslucentDrawItem* const Mid = ActorItem(FVector(0.f, 30.f, 50.f));
    FTranslucentDrawItem* const Far = ActorItem(FVector(300.f, 0.f, 0.f));
    FTranslucentDrawItem* const Farther = ActorItem(FVector(0.f, -500.f, 0.f));
    const std::vector<FTranslucentDrawItem*> Expected{ Farther, Far, Mid, Near };
    EXPECT_EQ(Sorted({ Near, Far, Mid, Farther }), Expected);
    EXPECT_EQ(Sorted({ Farther, Mid, Near, Far }), Expected);
}

// Items on a plane (counted as behind it) come before it, items on the
// camera's side after it.
TEST_F(TranslucentSort, ItemsOnAPlaneGoBeforeItsOwnItem)
{
    FTranslucentDrawItem* const Floor = NodeItem(0.f, 1.f);
    FTranslucentDrawItem* const OnFloor = ActorItem(FVector(5.f, 0.f, 0.f));
    FTranslucentDrawItem* const Above = ActorItem(FVector(5.f, 0.f, 50.f));
    const std::vector<FTranslucentDrawItem*> Expected{ OnFloor, Floor, Above };
    EXPECT_EQ(Sorted({ Above, Floor, OnFloor }), Expected);
}

// Fifty nodes on one plane chain behind one another; the 51st is an item
// sorted by its first vertex among the actors behind them.
TEST_F(TranslucentSort, NodesPastTheFiftiethSortByTheirFirstVertex)
{
    std::vector<FTranslucentDrawItem*> Items, Planes;
    for (INT i = 0; i < SORT_MaxPlanes; i++)
        Planes.push_back(NodeItem(2.f * i, 2.f * i + 1.f));
    FTranslucentDrawItem* const Extra = NodeItem(1000.f, 1001.f);
    FTranslucentDrawItem* const Below = ActorItem(FVector(0.f, 0.f, -10.f));
    Items = Planes;
    Items.push_back(Below);
    Items.push_back(Extra);
    std::vector<FTranslucentDrawItem*> Expected{ Extra, Below };
    Expected.insert(Expected.end(), Planes.rbegin(), Planes.rend());
    EXPECT_EQ(Sorted(Items), Expected);
}

// A sorting plane x = 50 of priority 5 met after a floor node takes the
// root; the floor, on the camera's side of it, is drawn after it.
TEST_F(TranslucentSort, AHigherPriorityPlaneBecomesTheParent)
{
    USortingPlaneInfo* const Info = SortingPlane(FVector(2.f, 0.f, 0.f), 5);
    FTranslucentDrawItem* const Floor = NodeItem(0.f, 1.f);
    FTranslucentDrawItem* const Wall = ActorItem(FVector(50.f, 0.f, 0.f), Info);
    FTranslucentDrawItem* const Beyond = ActorItem(FVector(100.f, 0.f, 50.f));
    const std::vector<FTranslucentDrawItem*> Expected{ Beyond, Wall, Floor };
    EXPECT_EQ(Sorted({ Floor, Wall, Beyond }), Expected);
    EXPECT_EQ(Info->PlaneNormal, FVector(1.f, 0.f, 0.f));       // normalised where it is kept

    // At equal priority the wall hangs below the floor instead.
    Info->Priority = -1;
    const std::vector<FTranslucentDrawItem*> Equal{ Wall, Floor, Beyond };
    EXPECT_EQ(Sorted({ Floor, Wall, Beyond }), Equal);
}

}
