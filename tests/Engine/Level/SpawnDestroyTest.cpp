// Spawning and destruction: the refusals, the start-up events in order,
// self-destruction during start-up, destroying twice, parked actors freed in
// batches, and the actor list's changes kept by an open undo transaction.
#include "FreshProcess.h"
#include "LevelTestSupport.h"
#include "RecordingTransaction.h"
#include <algorithm>
#include <iterator>

namespace
{

// Sets a default flag of a class for one scope.
class FDefaultFlag
{
public:
    // Works on the class's default object, which new actors take their values from, so Class must
    // be an actor class. A setter function also serves flags that are bitfields, which have no
    // address.
    FDefaultFlag(UClass* Class, void (*Set)(AActor*, UBOOL)) : Default((AActor*)Class->GetDefaultObject()), Setter(Set)
    {
        Setter(Default, 1);
    }
    // Writes 0 and not an earlier value, so the guard suits only flags that are off by default.
    ~FDefaultFlag() { Setter(Default, 0); }

private:
    AActor* Default;
    void (*Setter)(AActor*, UBOOL);
};

// Walks the chain that starts at FirstDeleted and runs through each actor's Deleted link. The
// actors must still be allocated, since their links are read.
INT CountParked(ULevel* Level)
{
    INT Count = 0;
    for (AActor* Actor = Level->FirstDeleted; Actor; Actor = Actor->Deleted)
        Count++;
    return Count;
}

} // namespace

TEST_F(LevelWorld, SpawningIsRefusedForClassesThatMayNotBeSpawned)
{
    // One row per refusal, with the class default to switch on, the level's detail mode and
    // whether bNoFail is passed. bNoFail turns the static and the high detail refusals into
    // spawns.
    struct FCase
    {
        const char* What;
        UClass* Class;
        void (*Set)(AActor*, UBOOL);
        BYTE DetailMode;
        UBOOL bNoFail;
        bool bSpawns;
    };
    auto Static = [](AActor* A, UBOOL V) { A->bStatic = V; };
    auto NoDelete = [](AActor* A, UBOOL V) { A->bNoDelete = V; };
    auto HighDetail = [](AActor* A, UBOOL V) { A->bHighDetail = V; };
    auto Nothing = [](AActor*, UBOOL) {};
    const FCase Cases[] = {
        { "no class",              nullptr,                                 Nothing,    DM_High, 0, false },
        { "not an actor",          ULevel::StaticClass(),                   Nothing,    DM_High, 0, false },
        { "abstract",              ALevelTestAbstractActor::StaticClass(),  Nothing,    DM_High, 0, false },
        { "static",                ALevelTestActor::StaticClass(),          Static,     DM_High, 0, false },
        { "static, no fail",       ALevelTestActor::StaticClass(),          Static,     DM_High, 1, true  },
        { "no delete",             ALevelTestActor::StaticClass(),          NoDelete,   DM_High, 0, false },
        { "high detail, low mode", ALevelTestActor::StaticClass(),          HighDetail, DM_Low,  0, false },
        { "high detail, no fail",  ALevelTestActor::StaticClass(),          HighDetail, DM_Low,  1, true  },
        { "high detail, high",     ALevelTestActor::StaticClass(),          HighDetail, DM_High, 0, true  },
    };
    for (const FCase& C : Cases)
    {
        Info->DetailMode = C.DetailMode;
        const INT Before = Level->Actors.Num();
        AActor* Spawned = nullptr;
        {
            // Null and ULevel have no actor default to set a flag on, so those rows use the test
            // actor's default with a setter that does nothing. The inner scope switches the flag
            // off again before the next row.
            FDefaultFlag Flag(C.Class && C.Class->IsChildOf(AActor::StaticClass()) ? C.Class : ALevelTestActor::StaticClass(),
                              C.Set);
            Spawned = Level->SpawnActor(C.Class, NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1, 0,
                                        nullptr, nullptr, C.bNoFail);
        }
        EXPECT_EQ(Spawned != nullptr, C.bSpawns) << C.What;
        // A refused spawn must not leave an empty slot behind in the actor list.
        EXPECT_EQ(Level->Actors.Num(), Before + (C.bSpawns ? 1 : 0)) << C.What;
    }
}

TEST_F(LevelWorld, StartUpEventsComeInTheirOrder)
{
    AActor* const Owner = Spawn();
    // The owner's own spawn has filled both records, so they are emptied before the spawn under
    // test.
    GSeenEvents().clear();
    ALevelTestActor::Calls.clear();
    AActor* const Actor = Level->SpawnActor(ALevelTestActor::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                            FRotator(0, 0, 0), nullptr, 0, 0, Owner);
    ASSERT_NE(Actor, nullptr);
    // GainedChild goes to the owner and comes before any event of the new actor.
    const std::vector<std::string> Expected = { "GainedChild", "PreBeginPlay", "BeginPlay", "PostBeginPlay",
                                                "PostBeginPlayVirtual", "SetInitialState", "PostNetBeginPlay" };
    EXPECT_EQ(EventNames(), Expected);
    EXPECT_EQ(ALevelTestActor::Calls.front(), "SetZone");
    EXPECT_EQ(Actor->Owner, Owner);
    EXPECT_EQ(Actor->Level, Info);
    EXPECT_EQ(Actor->XLevel, Level);
    EXPECT_EQ(Actor->Tag, ALevelTestActor::StaticClass()->GetFName());
    // A tick sets bTicked equal to Level->Ticked, so the opposite value marks the new actor as not
    // yet ticked.
    EXPECT_EQ(Actor->bTicked, !Level->Ticked);
    // A remotely owned actor swaps its roles and hears no PostNetBeginPlay.
    GSeenEvents().clear();
    ((AActor*)ALevelTestActor::StaticClass()->GetDefaultObject())->Role = ROLE_Authority;
    // The role comes from the class default, changed just for this call, and the last argument
    // asks for a remotely owned actor. The swap is then visible as ROLE_Authority in RemoteRole.
    AActor* const Remote = Level->SpawnActor(ALevelTestActor::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                             FRotator(0, 0, 0), nullptr, 0, 1);
    ((AActor*)ALevelTestActor::StaticClass()->GetDefaultObject())->Role = ROLE_None;
    EXPECT_EQ(Remote->RemoteRole, ROLE_Authority);
    EXPECT_EQ(EventNames().back(), "SetInitialState");
}

TEST_F(LevelWorld, AnActorThatDestroysItselfDuringStartUpIsNotReturned)
{
    // Runs inside SpawnActor, in the middle of the start-up events. The role is set first because
    // DestroyActor refuses an unforced call without authority.
    GEventReactions()["PreBeginPlay"] = [this](AActor* Self, AActor*) {
        Self->Role = ROLE_Authority;
        Level->DestroyActor(Self);
    };
    const INT Before = Level->Actors.Num();
    EXPECT_EQ(Level->SpawnActor(ALevelTestActor::StaticClass()), nullptr);
    // The list has grown by one although nothing was returned: destruction nulls the slot and
    // leaves its removal to a later compaction.
    ASSERT_EQ(Level->Actors.Num(), Before + 1);
    EXPECT_EQ(Level->Actors(Before), nullptr) << "the slot is nulled";
    EXPECT_EQ(CountParked(Level), 1);
    // With bNoFail the destroyed actor comes back anyway.
    AActor* const Kept = Level->SpawnActor(ALevelTestActor::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                           FRotator(0, 0, 0), nullptr, 0, 0, nullptr, nullptr, 1);
    // The reaction is still installed, so this actor destroyed itself as well. A caller that
    // passes bNoFail must be ready for an actor with bDeleteMe set.
    ASSERT_NE(Kept, nullptr);
    EXPECT_TRUE(Kept->bDeleteMe);
}

TEST_F(LevelWorld, ActorsSpawnedDuringTheActorTickAreListedForIt)
{
    // Spawned outside the tick, this actor must not appear in the list.
    Spawn();
    EXPECT_EQ(Level->NewlySpawned, nullptr);
    // The list entries come from GEngineMem, so the mark is set before the spawn that allocates
    // one.
    FMemMark Mark(GEngineMem);
    Level->InTick = 1;
    AActor* const During = Spawn();
    Level->InTick = 0;
    ASSERT_NE(Level->NewlySpawned, nullptr);
    EXPECT_EQ(Level->NewlySpawned->Actor, During);
    EXPECT_EQ(Level->NewlySpawned->Next, nullptr);
    EXPECT_EQ((PTRINT)Level->NewlySpawned % 16, 0);
    // The entry's memory goes with the mark, so the level's pointer to it is cleared before Pop.
    Level->NewlySpawned = nullptr;
    Mark.Pop();
}

TEST_F(LevelWorld, DestroyingTwiceAnswersOneAndStaticActorsStayButStopMoving)
{
    AActor* const Actor = Spawn();
    AActor* const Child = Spawn();
    Child->SetBase(Actor);
    Actor->Physics = PHYS_Falling;
    GSeenEvents().clear();
    EXPECT_EQ(Level->DestroyActor(Actor), 1);
    EXPECT_TRUE(Actor->bDeleteMe);
    EXPECT_EQ(Actor->Physics, PHYS_None);
    EXPECT_EQ(Child->Base, nullptr) << "children leave their base";
    // The actor's slot no longer points to it, while the actor itself stays allocated on the
    // level's chain of parked actors.
    EXPECT_EQ(Level->Actors.FindItemIndex(Actor), INDEX_NONE);
    EXPECT_EQ(Level->FirstDeleted, Actor);
    const size_t Events = GSeenEvents().size();
    // The second call answers 1 as well, but raises no event and does not put the actor on the
    // chain again.
    EXPECT_EQ(Level->DestroyActor(Actor), 1);
    EXPECT_EQ(GSeenEvents().size(), Events) << "nothing else happens";
    EXPECT_EQ(CountParked(Level), 1);

    AActor* const Static = Spawn();
    Static->bStatic = 1;
    Static->Physics = PHYS_Walking;
    // The call is refused, yet it has the side effect of stopping the actor's physics.
    EXPECT_EQ(Level->DestroyActor(Static), 0);
    EXPECT_EQ(Static->Physics, PHYS_None);
    EXPECT_FALSE(Static->bDeleteMe);
    // Only the authority destroys, unless forced or temporary.
    AActor* const Proxy = Spawn();
    Proxy->Role = ROLE_SimulatedProxy;
    EXPECT_EQ(Level->DestroyActor(Proxy), 0);
    // The second argument forces the destruction, which the role alone had just prevented.
    EXPECT_EQ(Level->DestroyActor(Proxy, 1), 1);
}

TEST_F(LevelWorld, DestroyingAnActorOutsideTheListIsFatal)
{
    ULevel* const Other = NewLevel();
    AActor* const Stranger = Other->SpawnActor(ALevelTestActor::StaticClass());
    // With authority the call is not turned away for the actor's role, so it gets as far as
    // looking for the actor in the wrong level's list.
    Stranger->Role = ROLE_Authority;
    // Must exist before the call, so that the fatal error arrives as an exception the test can
    // expect.
    FErrorTrap Trap;
    EXPECT_THROW(Level->DestroyActor(Stranger), FTestFatalError);
}

TEST_F(LevelWorld, DestroyedActorsAreFreedInBatchesOfSixtyFour)
{
    std::vector<AActor*> Doomed;
    for (INT i = 0; i < LEVEL_CleanupBatch; i++)
        Doomed.push_back(Spawn());
    // Spawned after the doomed actors, it sits behind their slots and shows whether compaction
    // moves the living ones down.
    AActor* const Survivor = Spawn();
    // Destroys one fewer than a batch, 63 of 64.
    for (INT i = 0; i < LEVEL_CleanupBatch - 1; i++)
        Level->DestroyActor(Doomed[i]);
    // An unforced clean-up below the batch size compacts the list but frees nothing.
    Level->CleanupDestroyed(0);
    EXPECT_EQ(CountParked(Level), LEVEL_CleanupBatch - 1) << "63 stay parked";
    EXPECT_EQ(Level->Actors.FindItemIndex(nullptr), INDEX_NONE) << "the list was compacted";
    EXPECT_EQ(Level->Actors.Last(), Survivor);
    // The index is read while the actor still exists; after the next clean-up the pointer may no
    // longer be dereferenced.
    const DWORD Index = Doomed[0]->GetIndex();
    Level->DestroyActor(Doomed.back());
    Level->CleanupDestroyed(0);
    EXPECT_EQ(Level->FirstDeleted, nullptr) << "the 64th frees them all";
    // Only the pointer's value is compared, and the slot need not be null, since another object
    // could take it.
    EXPECT_NE(UObject::GObjObjects(Index), (UObject*)Doomed[0]);
    // A forced clean-up frees even one.
    Level->DestroyActor(Survivor);
    Level->CleanupDestroyed(1);
    EXPECT_EQ(Level->FirstDeleted, nullptr);
}

// Parked actors are held only by the level's chain of them: a collection
// before the clean-up must keep every one, or the clean-up frees them twice.
TEST_F(LevelWorld, ACollectionKeepsEveryParkedActorForTheCleanUp)
{
    // A collection reaches every object of the process, so it is kept apart from the other tests.
    RunInFreshProcess([this] {
        std::vector<AActor*> Doomed = { Spawn(), Spawn(), Spawn() };
        // Noted before the destruction, so that the object table can be checked later without
        // touching actors that have been freed.
        std::vector<DWORD> Indices;
        for (AActor* const Actor : Doomed)
        {
            Indices.push_back(Actor->GetIndex());
            Level->DestroyActor(Actor);
        }
        ASSERT_EQ(CountParked(Level), 3);
        Level->SetFlags(ObjectFlags_Standalone);    // the collection's root, as the game's level is
        // Objects with either flag are kept, and so is what they refer to. The parked actors have
        // to be reached through the level.
        UObject::CollectGarbage(ObjectFlags_Native | ObjectFlags_Standalone);
        // These are assertions because CountParked below follows links inside the actors and must
        // not run over freed ones.
        for (size_t i = 0; i < Doomed.size(); i++)
            ASSERT_EQ(UObject::GObjObjects(Indices[i]), (UObject*)Doomed[i]) << "parked actor " << i << " was collected";
        EXPECT_EQ(CountParked(Level), 3);
        Level->CleanupDestroyed(1);
        EXPECT_EQ(Level->FirstDeleted, nullptr);
        for (size_t i = 0; i < Doomed.size(); i++)
            EXPECT_NE(UObject::GObjObjects(Indices[i]), (UObject*)Doomed[i]);
        Level->ClearFlags(ObjectFlags_Standalone);
    });
}

TEST_F(LevelWorld, EventsWaitForTheLevelToBeginPlay)
{
    AActor* const Child = Spawn();
    AActor* const Owner = Spawn();
    Info->bBegunPlay = 0;
    GSeenEvents().clear();
    // The owner is set but no event is raised, as play has not begun.
    Child->SetOwner(Owner);
    EXPECT_TRUE(GSeenEvents().empty());
    Info->bBegunPlay = 1;
    // Setting the same owner is not skipped: the child is reported lost and gained again.
    Child->SetOwner(Owner);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{ "LostChild", "GainedChild" })) << "the same owner again";
}

TEST_F(LevelWorld, PostLoadGivesEveryActorOfTheMapItsLevel)
{
    AActor* const Actor = Spawn();
    // Brings the actor into the state of one just loaded, without its level.
    Actor->XLevel = nullptr;
    AActor* const Elsewhere = ConstructObject<AActor>(ALevelTestActor::StaticClass());
    Level->PostLoad();
    EXPECT_EQ(Actor->XLevel, Level);
    EXPECT_EQ(Elsewhere->XLevel, nullptr) << "an actor of another package";
}

TEST_F(LevelWorld, AnInactiveAIPawnSkipsItsTurnEntirely)
{
    AAIPawn* const Pawn = (AAIPawn*)Level->SpawnActor(AAIPawn::StaticClass(), NAME_None, FVector(7.f, 0.f, 0.f),
                                                      FRotator(0, 0, 0), nullptr, 1);
    AAIController* const AI = (AAIController*)Level->SpawnActor(AAIController::StaticClass(), NAME_None,
                                                                FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    ASSERT_TRUE(Pawn && AI);
    Pawn->AIController = AI;
    const DWORD Before = Pawn->bTicked;
    // Chosen unequal to the pawn's value, so that an actual tick would show as a change of
    // bTicked.
    Level->Ticked = !Before;
    // The skipped turn still answers 1, so only the unchanged bTicked tells it from a real one.
    EXPECT_EQ(Pawn->Tick(0.1f, LEVELTICK_All), 1);
    EXPECT_EQ(Pawn->bTicked, Before);
    AI->bIsActive = 1;
    EXPECT_EQ(Pawn->Tick(0.1f, LEVELTICK_All), 1);
    EXPECT_EQ(Pawn->bTicked, (DWORD)Level->Ticked);
    // The controller was spawned at the origin and the pawn at x = 7, so equal locations show that
    // the tick brought the controller to its pawn.
    EXPECT_EQ(AI->Location, Pawn->Location);
}

TEST_F(LevelWorld, EncroachmentIsCheckedBetweenTheZoneAndPostBeginPlay)
{
    Level->SetActorCollision(1);
    // The new actor will appear 5 units from this one, and with sizes of 10 the two overlap.
    AActor* const Blocker = Spawn(FVector(0.f, 0.f, 0.f), 10.f, 10.f);
    Collide(Blocker);
    // Stands 500 units away, so it only lends its collision settings and does not meet the others.
    AActor* const Template = Spawn(FVector(500.f, 0.f, 0.f), 10.f, 10.f);
    Template->bCollideActors = 1;
    Template->bBlockActors = 1;
    GSeenEvents().clear();
    ALevelTestActor::Calls.clear();
    AActor* const Actor = Level->SpawnActor(ALevelTestActor::StaticClass(), NAME_None, FVector(5.f, 0.f, 0.f),
                                            FRotator(0, 0, 0), Template);
    ASSERT_NE(Actor, nullptr);
    std::vector<std::string> Own;
    // EncroachedBy is received by the blocker, so it is taken by name; everything else is limited
    // to the new actor.
    for (const FSeenEvent& E : GSeenEvents())
        if (E.Receiver == Actor || E.Name == "EncroachedBy")
            Own.push_back(E.Name);
    const std::vector<std::string> Expected = { "PreBeginPlay", "BeginPlay", "EncroachingOn", "RanInto", "EncroachedBy",
                                                "PostBeginPlay", "PostBeginPlayVirtual", "SetInitialState",
                                                "PostNetBeginPlay" };
    EXPECT_EQ(Own, Expected);
    EXPECT_EQ(Actor->OctreeNodes.Num(), 1) << "filed again after the check";
    // A refusal destroys the new actor and answers null.
    struct FRefuse
    {
        // The answer is stored per actor, and the actor does not exist before the spawn. BeginPlay
        // comes before EncroachingOn, early enough for the 1 to count as a refusal.
        static void On(AActor* Self, AActor*) { GEventAnswers()[Self] = 1; }
    };
    GEventReactions()["BeginPlay"] = FRefuse::On;
    // Shows that nothing was parked before, so the actor found afterwards is the one just refused.
    const INT Parked = Level->FirstDeleted ? 1 : 0;
    EXPECT_EQ(Level->SpawnActor(ALevelTestActor::StaticClass(), NAME_None, FVector(5.f, 0.f, 0.f), FRotator(0, 0, 0),
                                Template), nullptr);
    ASSERT_NE(Level->FirstDeleted, nullptr);
    EXPECT_EQ(Parked, 0);
    EXPECT_EQ(Level->FirstDeleted->OctreeNodes.Num(), 0) << "out of the hash";
}

// Every slot change of the actor list reaches the open transaction before it
// happens: the spawn's new slot, the destroyed actor's slot and the actor
// itself, the compaction's moves and its one removal at the end.
TEST_F(LevelWorld, AnOpenTransactionKeepsEveryChangeOfTheActorList)
{
    typedef FRecordingTransaction::FArrayRecord FRec;
    AActor* const First = Spawn();
    AActor* const Second = Spawn();
    AActor* const Third = Spawn();
    const INT iFirst = Level->Actors.FindItemIndex(First);
    // The test actors must lie in the dynamic part of the list for the compaction further down to
    // move them.
    ASSERT_GE(iFirst, Level->iFirstDynamicActor);

    // Opened after the first three spawns, so the records begin with the fourth.
    FRecordingTransaction Undo;
    const INT NumBefore = Level->Actors.Num();
    AActor* const Fourth = Spawn();
    ASSERT_EQ(Undo.Arrays.size(), 1u);
    const FRec Spawned = Undo.Arrays[0];
    EXPECT_EQ(Spawned.Object, (UObject*)Level);
    EXPECT_EQ(Spawned.Array, (FArray*)&Level->Actors);
    EXPECT_EQ(Spawned.Index, NumBefore);
    EXPECT_EQ(Spawned.Count, 1);
    EXPECT_EQ(Spawned.Oper, (INT)TRANSARRAY_Insert);
    EXPECT_EQ(Spawned.ElementSize, (INT)sizeof(AActor*));
    // The length noted with the record is still the old one. An undo needs the record made before
    // the change.
    EXPECT_EQ(Spawned.NumBefore, NumBefore) << "recorded before the slot exists";

    Undo.Arrays.clear();
    Undo.Objects.clear();
    ASSERT_EQ(Level->DestroyActor(First), 1);
    ASSERT_GE(Undo.Arrays.size(), 1u);
    EXPECT_EQ(Undo.Arrays[0].Index, iFirst);
    // Destruction only nulls the slot, so it is recorded as a modification and not as a removal.
    EXPECT_EQ(Undo.Arrays[0].Oper, (INT)TRANSARRAY_Modify);
    EXPECT_NE(std::find(Undo.Objects.begin(), Undo.Objects.end(), (UObject*)First), Undo.Objects.end())
        << "a spawned actor is transactional";

    Undo.Arrays.clear();
    // Still counts the slot that the destroyed actor left empty.
    const INT NumAll = Level->Actors.Num();
    // With iFirst = 5 and NumAll = 9, the actors in slots 6, 7 and 8 move to 5, 6 and 7, and slot
    // 8 is removed. That gives records for 5, 6, 7 and 8, all noted at the full length of 9.
    Level->CompactActors();
    // Second, Third and Fourth each move down one slot; the last slot goes.
    const FRec Expected[] = {
        { Level, &Level->Actors, iFirst,     1, TRANSARRAY_Modify, (INT)sizeof(AActor*), NumAll },
        { Level, &Level->Actors, iFirst + 1, 1, TRANSARRAY_Modify, (INT)sizeof(AActor*), NumAll },
        { Level, &Level->Actors, iFirst + 2, 1, TRANSARRAY_Modify, (INT)sizeof(AActor*), NumAll },
        { Level, &Level->Actors, NumAll - 1, 1, TRANSARRAY_Remove, (INT)sizeof(AActor*), NumAll },
    };
    // Asserted first, because the loop indexes both arrays by the same counter.
    ASSERT_EQ(Undo.Arrays.size(), std::size(Expected));
    for (size_t i = 0; i < std::size(Expected); i++)
    {
        EXPECT_EQ(Undo.Arrays[i].Index, Expected[i].Index) << i;
        EXPECT_EQ(Undo.Arrays[i].Count, Expected[i].Count) << i;
        EXPECT_EQ(Undo.Arrays[i].Oper, Expected[i].Oper) << i;
        EXPECT_EQ(Undo.Arrays[i].NumBefore, Expected[i].NumBefore) << i;
    }
    // The order of the survivors is kept: Second takes the freed slot and Fourth is still the
    // last.
    EXPECT_EQ(Level->Actors(iFirst), Second);
    EXPECT_EQ(Level->Actors.Last(), Fourth);
    (void)Third;
}
