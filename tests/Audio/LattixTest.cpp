// The containers: tree order and balance, erase, vector growth, failures.
#include "AudioTestHost.h"

#include <random>
#include <set>

typedef HuralMap<uint32_t, int32_t> FIdMap;
typedef Lattix::SacRBTreeBase<HuralLattixContainerInterface>::TreeNodeBase FNode;

// Black height of a subtree, or -1 when a red-black rule is broken.
static int BlackHeight(const FNode* Node, const FNode* Parent)
{
    // An empty subtree counts as one black level, so a null root answers 1 and the caller's check
    // for more than 0 accepts an empty tree.
    if (!Node)
        return 1;
    if (Node->Parent != Parent)
        return -1;
    // Colour 0 is red and 1 is black: a red node may not have a red child.
    if (Node->Colour == 0 && ((Node->Left && Node->Left->Colour == 0) || (Node->Right && Node->Right->Colour == 0)))
        return -1;
    const int L = BlackHeight(Node->Left, Node), R = BlackHeight(Node->Right, Node);
    // A failure on the left shows as L < 0; one on the right is -1 against a positive L, so the
    // inequality catches it too.
    if (L < 0 || L != R)
        return -1;
    return L + (Node->Colour == 1 ? 1 : 0);
}

static std::vector<uint32_t> Keys(const FIdMap& Map)
{
    std::vector<uint32_t> Out;
    for (FIdMap::Iterator It = Map.Begin(); It != Map.End(); ++It)
        Out.push_back(It->first);
    return Out;
}

TEST(Lattix, MapIteratesInKeyOrder)
{
    FSndTestMemory Memory;
    {
        // The inner block destroys the map and its copy before the live block count is read.
        FIdMap Map;
        for (uint32_t Key : { 5u, 3u, 8u, 1u })
            EXPECT_TRUE(Map.InsertUnique(Lattix::SacPair<uint32_t, int32_t>(Key, (int32_t)Key * 10)).second);
        EXPECT_EQ(Keys(Map), (std::vector<uint32_t>{ 1, 3, 5, 8 }));
        EXPECT_EQ(Map.Begin()->first, 1u);
        EXPECT_EQ(static_cast<FIdMap::TreeNode*>(Map.Rightmost())->Value.first, 8u);
        FIdMap::Iterator Last = Map.End();
        --Last;
        EXPECT_EQ(Last->first, 8u);

        // Inserting a key that exists changes nothing: the iterator leads to the entry already
        // there, still 30 and not 99.
        const auto Again = Map.InsertUnique(Lattix::SacPair<uint32_t, int32_t>(3, 99));
        EXPECT_FALSE(Again.second);
        EXPECT_EQ(Again.first->second, 30);
        EXPECT_EQ(Map.Size(), 4u);

        EXPECT_EQ(Map[7], 0);                        // a missing key gets a default value
        EXPECT_EQ(Map.Size(), 5u);
        Map[7] = 70;
        EXPECT_EQ(Map.Find(7)->second, 70);
        EXPECT_TRUE(Map.Find(4) == Map.End());
        EXPECT_TRUE(Map.Find(9) == Map.End());

        FIdMap Copy(Map);
        EXPECT_EQ(Keys(Copy), Keys(Map));
    }
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(Lattix, ErasingMovesTheEnds)
{
    FSndTestMemory Memory;
    FIdMap Map;
    Map[2] = 1;
    Map[4] = 2;
    Map.Erase(Map.Begin());
    EXPECT_EQ(Map.Begin()->first, 4u);
    Map.Erase(Map.Begin());
    EXPECT_TRUE(Map.Begin() == Map.End());
    // With the last node gone the header is its own rightmost node, so neither end points at a
    // freed node.
    EXPECT_EQ(Map.Rightmost(), &Map.Header);
    EXPECT_EQ(Map.Size(), 0u);
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(Lattix, RandomInsertsAndErasesKeepTheTreeBalanced)
{
    FSndTestMemory Memory;
    HuralSet<uint32_t> Set;
    std::set<uint32_t> Model;
    // The fixed seed replays the same 3000 steps in each run. About two draws in three insert,
    // often a key already held, which both sets must ignore.
    std::mt19937 Random(7);
    for (int Step = 0; Step < 3000; Step++)
    {
        const uint32_t Key = Random() % 300;
        if (Random() % 3)
        {
            Set.InsertUnique(Key);
            Model.insert(Key);
        }
        else if (Set.Find(Key) != Set.End())
        {
            Set.Erase(Set.Find(Key));
            Model.erase(Key);
        }
        if (Step % 100 == 0)
        {
            ASSERT_GT(BlackHeight(Set.Root(), &Set.Header), 0) << "step " << Step;
        }
    }
    std::vector<uint32_t> Seen;
    for (auto It = Set.Begin(); It != Set.End(); ++It)
        Seen.push_back(*It);
    EXPECT_EQ(Seen, std::vector<uint32_t>(Model.begin(), Model.end()));
    EXPECT_EQ(Set.Size(), Model.size());
}

TEST(Lattix, VectorGrowsByHalves)
{
    FSndTestMemory Memory;
    HuralVector<uint64_t> Vector;
    std::vector<uint32_t> Capacities;
    for (uint64_t I = 0; I < 13; I++)
    {
        ASSERT_TRUE(Vector.PushBack(I * 3));
        if (Capacities.empty() || Capacities.back() != Vector.Capacity())
            Capacities.push_back(Vector.Capacity());
    }
    // Growth adds half the capacity and at least one: 1, 1 + 1 = 2, 2 + 1 = 3, 3 + 1 = 4, 4 + 2 =
    // 6, 6 + 3 = 9, 9 + 4 = 13.
    EXPECT_EQ(Capacities, (std::vector<uint32_t>{ 1, 2, 3, 4, 6, 9, 13 }));
    EXPECT_EQ((uintptr_t)Vector.Begin() % 8, 0u);          // 8-byte elements stay aligned
    EXPECT_EQ(*Lattix::Find(Vector.Begin(), Vector.End(), 36ull), 36ull);
    EXPECT_EQ(Lattix::Find(Vector.Begin(), Vector.End(), 37ull), Vector.End());
    // Clear has to give back the storage too, since the vector is still in scope when the live
    // blocks are counted.
    Vector.Clear();
    EXPECT_EQ(FSndTestMemory::Live(), 0u);
}

TEST(Lattix, FailedAllocationFailsTheCall)
{
    FSndTestMemory Memory;
    FSndErrors Errors;
    FIdMap Map;
    Map[1] = 10;
    // 0 fails the very next allocation and leaves the counter at -1, so a single call fails and
    // each further failure has to be armed again.
    FSndTestMemory::FailIn() = 0;
    EXPECT_FALSE(Map.InsertUnique(Lattix::SacPair<uint32_t, int32_t>(2, 20)).second);
    EXPECT_EQ(Map.Size(), 1u);
    EXPECT_TRUE(Errors.Has("cond"));
    FSndTestMemory::FailIn() = 0;
    Map[3] = 5;                                          // lands in scratch, not in the map
    EXPECT_TRUE(Map.Find(3) == Map.End());

    HuralVector<int32_t> Vector;
    FSndTestMemory::FailIn() = 0;
    EXPECT_FALSE(Vector.PushBack(1));
    EXPECT_EQ(Vector.Size(), 0u);
    EXPECT_TRUE(Vector.PushBack(2));
}
