// The collector: roots and keep flags, freeing unreachable cycles, nulling
// references to discarded actors, actors not kept by other actors, name
// deletion, the no-collection switch and the routing checks. A collection
// changes every table, so each scenario runs in a fresh copy of this program.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include "Core.h"
#include "ByteArchive.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"

// Holds two references and saves them natively, the way a class's own
// Serialize saves what its properties do not describe.
class UGcNode : public UObject
{
    DECLARE_CLASS(UGcNode, UObject, 0, Core)
    UGcNode() {}
    UObject* Refs[2] = { nullptr, nullptr };
    FName Label = NAME_None;
    static inline std::vector<std::string> Destroyed;
    void Serialize(FArchive& Ar) override
    {
        Super::Serialize(Ar);
        Ar << Refs[0] << Refs[1] << Label;
    }
    void Destroy() override
    {
        Destroyed.push_back(GetName());
        Super::Destroy();
    }
};

// Forgets to call its parent's Serialize.
class UGcForgetful : public UObject
{
    DECLARE_CLASS(UGcForgetful, UObject, 0, Core)
    UGcForgetful() {}
    void Serialize(FArchive& Ar) override {}
};

// Forgets to call its parent's Destroy.
class UGcForgetsDestroy : public UObject
{
    DECLARE_CLASS(UGcForgetsDestroy, UObject, 0, Core)
    UGcForgetsDestroy() {}
    void Destroy() override {}
};

namespace GcTest
{
// Registered as "Engine.Actor", which is what the collector recognises actors by.
class UActor : public UGcNode
{
    DECLARE_CLASS(UActor, UGcNode, 0, Engine)
    UActor() {}
};
IMPLEMENT_CLASS(UActor)
}

IMPLEMENT_CLASS(UGcNode)
IMPLEMENT_CLASS(UGcForgetful)
IMPLEMENT_CLASS(UGcForgetsDestroy)

namespace
{

// Start-up with the test classes registered like the Core's own.
void StartUp(UBOOL bWithActors = 0)
{
    UGcNode::StaticClass();
    if (bWithActors)
        GcTest::UActor::StaticClass();
    StartObjectSystem();
    UGcNode::Destroyed.clear();
}

template<class T = UGcNode> T* New(const char* Name, UObject* Outer = OUTER_Any, DWORD Flags = 0)
{
    return ConstructObject<T>(T::StaticClass(), Outer, FName(Name, FNAME_Add), Flags);
}

// Whether the object at this address is still in the table (its slot not reused).
UBOOL Alive(const UObject* Obj, DWORD IndexWhenMade)
{
    return IndexWhenMade < (DWORD)UObject::GObjObjects.Num() && UObject::GObjObjects(IndexWhenMade) == Obj;
}

TEST(GarbageCollect, RootsKeepWhatTheyReachAndUnreachableCyclesGo)
{
    RunInFreshProcess([] {
        StartUp();
        UGcNode* const Root = New("Root");
        UGcNode* const Kept = New("Kept");
        UGcNode* const Standalone = New("Standalone", OUTER_Any, ObjectFlags_Standalone);
        UGcNode* const CycleA = New("CycleA");
        UGcNode* const CycleB = New("CycleB");
        Root->Refs[0] = Kept;
        CycleA->Refs[0] = CycleB;
        CycleB->Refs[0] = CycleA;
        CycleB->Refs[1] = Kept;                 // a reference from garbage keeps nothing
        Root->AddToRoot();
        const DWORD RootIndex = Root->GetIndex(), KeptIndex = Kept->GetIndex();
        const DWORD StandaloneIndex = Standalone->GetIndex();
        const DWORD CycleIndex[] = { CycleA->GetIndex(), CycleB->GetIndex() };

        UObject::CollectGarbage(ObjectFlags_Native | ObjectFlags_Standalone);
        EXPECT_TRUE(Alive(Root, RootIndex));
        EXPECT_TRUE(Alive(Kept, KeptIndex));
        EXPECT_TRUE(Alive(Standalone, StandaloneIndex));
        EXPECT_EQ(UObject::GObjObjects(CycleIndex[0]), nullptr);
        EXPECT_EQ(UObject::GObjObjects(CycleIndex[1]), nullptr);
        EXPECT_EQ(UGcNode::Destroyed, (std::vector<std::string>{ "CycleA", "CycleB" }));
        EXPECT_FALSE(Kept->GetFlags() & ObjectFlags_Unreachable);
        EXPECT_TRUE(Kept->GetFlags() & ObjectFlags_GarbageTag);     // stays until the next collection
        // The Core's classes are native: kept by the flag, never freed.
        EXPECT_TRUE(UObject::StaticClass()->IsValid());
        EXPECT_TRUE(UGcNode::StaticClass()->IsValid());

        // Standalone objects survive only the collections that keep the flag.
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_FALSE(Alive(Standalone, StandaloneIndex));

        // A double root is gone after one removal.
        Root->AddToRoot();
        Root->RemoveFromRoot();
        EXPECT_EQ(UObject::GObjRoot.FindItemIndex(Root), INDEX_NONE);
        EXPECT_NE(UObject::GObjRoot.FindItemIndex(UObject::GetTransientPackage()), INDEX_NONE);
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_FALSE(Alive(Root, RootIndex));
        EXPECT_FALSE(Alive(Kept, KeptIndex));
        EXPECT_TRUE(UObject::GetTransientPackage()->IsValid());
    });
}

TEST(GarbageCollect, ReferencesToDiscardedActorsAreNulledAndActorsDoNotKeepActors)
{
    RunInFreshProcess([] {
        GCoreHooks.ActorClass = "Engine.Actor";     // as the engine names it at start-up
        StartUp(1);
        UGcNode* const Level = New("MyLevel");          // stands in for the level's actor list
        GcTest::UActor* const Listed = New<GcTest::UActor>("Listed");
        GcTest::UActor* const Unlisted = New<GcTest::UActor>("Unlisted");
        GcTest::UActor* const Discarded = New<GcTest::UActor>("Discarded");
        GcTest::UActor* const PairA = New<GcTest::UActor>("PairA");
        GcTest::UActor* const PairB = New<GcTest::UActor>("PairB");
        UGcNode* const Owned = New("Owned");
        Level->Refs[0] = Listed;
        Level->Refs[1] = Discarded;
        Listed->Refs[0] = Unlisted;             // actor to actor: not followed
        Listed->Refs[1] = Owned;                // actor to plain object: followed
        PairA->Refs[0] = PairB;
        PairB->Refs[0] = PairA;
        Discarded->SetFlags(ObjectFlags_Keyword);
        Level->AddToRoot();
        const DWORD ListedIndex = Listed->GetIndex(), OwnedIndex = Owned->GetIndex();

        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_EQ(Level->Refs[1], nullptr);
        EXPECT_TRUE(Alive(Listed, ListedIndex));
        EXPECT_TRUE(Alive(Owned, OwnedIndex));
        std::vector<std::string> Freed = UGcNode::Destroyed;
        std::sort(Freed.begin(), Freed.end());
        EXPECT_EQ(Freed, (std::vector<std::string>{ "Discarded", "PairA", "PairB", "Unlisted" }));
        // The survivor still holds its reference; the address is stale now, which
        // is why actors clean up their links to actors in their own Destroy.
        EXPECT_EQ(Listed->Refs[0], (UObject*)Unlisted);
    });
}

TEST(GarbageCollect, WithoutAnActorClassActorReferencesAreFollowed)
{
    RunInFreshProcess([] {
        StartUp();
        UGcNode* const Root = New("Root");
        UGcNode* const Middle = New("Middle");
        UGcNode* const Leaf = New("Leaf");
        Root->Refs[0] = Middle;
        Middle->Refs[0] = Leaf;
        Root->AddToRoot();
        const DWORD LeafIndex = Leaf->GetIndex();
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_TRUE(Alive(Leaf, LeafIndex));
        EXPECT_TRUE(UGcNode::Destroyed.empty());
    });
}

TEST(GarbageCollect, NamesOnlyFreedObjectsUsedAreDeleted)
{
    RunInFreshProcess([] {
        StartUp();
        UGcNode* const Root = New("Root");
        UGcNode* const Doomed = New("DoomedObjectName");
        Root->Label = FName("LabelKeptByRoot", FNAME_Add);
        Doomed->Label = FName("LabelOfTheDoomed", FNAME_Add);
        const FName Loose("NamedByNobody", FNAME_Add);
        const FName Pinned("NamedByNativeCode", FNAME_Add);
        Pinned.SetFlags(ObjectFlags_Native);
        Root->AddToRoot();
        UObject::NbrOldArbitraryNames = 3;

        UObject::CollectGarbage(ObjectFlags_Native);
        for (const char* Gone : { "DoomedObjectName", "LabelOfTheDoomed", "NamedByNobody" })
            EXPECT_EQ(FName(Gone, FNAME_Find), FName(NAME_None)) << Gone;
        for (const char* Kept : { "Root", "LabelKeptByRoot", "NamedByNativeCode", "Transient" })
            EXPECT_NE(FName(Kept, FNAME_Find), FName(NAME_None)) << Kept;
        EXPECT_EQ(FName("Engine", FNAME_Find), FName(NAME_Engine));   // hardcoded, though nothing uses it
        EXPECT_EQ(FName::GetEntry(Loose.GetIndex()), nullptr);
        // The arbitrary-name pool may name deleted entries: it is emptied.
        EXPECT_EQ(UObject::NbrOldArbitraryNames, 0);
    });
}

TEST(GarbageCollect, TheNoCollectionSwitchFreesNothingUntilCleared)
{
    RunInFreshProcess([] {
        StartUp();
        UGcNode* const Garbage = New("Garbage");
        const FName Label("LabelOfGarbage", FNAME_Add);
        Garbage->Label = Label;
        const DWORD Index = Garbage->GetIndex();
        GNoGC = 1;
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_TRUE(Alive(Garbage, Index));
        EXPECT_TRUE(Garbage->GetFlags() & ObjectFlags_Unreachable);
        EXPECT_NE(FName::GetEntry(Label.GetIndex()), nullptr);
        EXPECT_TRUE(UGcNode::Destroyed.empty());

        GNoGC = 0;                              // as the console's collection command does
        UObject::CollectGarbage(ObjectFlags_Native);
        EXPECT_FALSE(Alive(Garbage, Index));
        EXPECT_EQ(FName::GetEntry(Label.GetIndex()), nullptr);
    });
}

TEST(GarbageCollect, OverridesThatDoNotRouteToTheirParentAreFatal)
{
    RunInFreshProcess([] {
        UGcForgetful::StaticClass();
        UGcForgetsDestroy::StaticClass();
        StartUp();
        UObject* const Forgetful = New<UGcForgetful>("Forgetful");
        Forgetful->AddToRoot();
        EXPECT_FATAL("GcForgetful Transient.Forgetful failed to route Serialize",
                     UObject::CollectGarbage(ObjectFlags_Native));
        Forgetful->RemoveFromRoot();
        Forgetful->SetFlags(ObjectFlags_Destroyed);     // out of the way of the next collection

        New<UGcForgetsDestroy>("NoDestroy");
        EXPECT_FATAL("GcForgetsDestroy Transient.NoDestroy failed to route Destroy",
                     UObject::CollectGarbage(ObjectFlags_Native));
    });
}

// Collects the references it is shown, in order.
TEST(GarbageCollect, TheRootSetIsTheRootArrayThenFlaggedObjectsInTableOrder)
{
    RunInFreshProcess([] {
        StartUp();
        UGcNode* const Rooted = New("Rooted");
        UGcNode* const Both = New("Both", OUTER_Any, ObjectFlags_Standalone | ObjectFlags_Transactional);
        New("OnlyStandalone", OUTER_Any, ObjectFlags_Standalone);
        UGcNode* const Other = New("Other", OUTER_Any, ObjectFlags_Public | ObjectFlags_Transactional);
        Rooted->AddToRoot();
        Rooted->AddToRoot();

        FReferenceList List;
        UObject::SerializeRootSet(List, ObjectFlags_Standalone | ObjectFlags_Public, ObjectFlags_Transactional);
        const std::vector<UObject*> Expected = { UObject::GetTransientPackage(), Rooted, Rooted, Both, Other };
        EXPECT_EQ(List.Seen, Expected);
    });
}

// The loading screen draws objects while the game thread loads: a collection
// waits until the frame being drawn (which holds the drawing lock) is done.
TEST(GarbageCollect, ACollectionWaitsForTheFrameBeingDrawn)
{
    RunInFreshProcess([] {
        StartUp();
        UGcNode* const Garbage = New("Garbage");
        const DWORD GarbageIndex = Garbage->GetIndex();
        std::atomic<bool> bDrawing{false}, bDrawn{false}, bCollected{false};
        std::thread Loading([&] {
            appLockDrawing();
            bDrawing = true;
            while (!bDrawn)
                std::this_thread::yield();
            appUnlockDrawing();
        });
        while (!bDrawing)
            std::this_thread::yield();
        std::thread Game([&] {
            UObject::CollectGarbage(ObjectFlags_Native);
            bCollected = true;
        });
        // Long enough for a collection of a few objects many times over.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(bCollected);
        EXPECT_TRUE(Alive(Garbage, GarbageIndex));
        bDrawn = true;
        Loading.join();
        Game.join();
        EXPECT_TRUE(bCollected);
        EXPECT_FALSE(Alive(Garbage, GarbageIndex));
    });
}


}
