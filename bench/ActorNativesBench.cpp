// The AllActors iterator over 5,000 actors, run from bytecode with a body
// that counts each actor through a native, against a plain C++ loop over the
// level's list doing the same test and count.
#include <benchmark/benchmark.h>
#include <vector>
#include "EngineBenchSupport.h"
#include "ScriptAssembler.h"

namespace
{

enum { N_CountActor = 4091, NumActors = 5000 };

// The script native adds to this global, since the bytecode loop has no other way to hand its
// count back to the benchmark.
INT GCounted = 0;

class UActorCounter : public UObject
{
public:
    // Reads its one argument from the bytecode stream through the P_ macros. It must not use
    // members of UActorCounter: it is called on the actor running the script, which is not one.
    void execCountActor(FFrame& Stack, void* const Result)
    {
        P_GET_OBJECT(AActor, Seen);
        P_FINISH;
        GCounted += Seen != nullptr;
    }
};

struct FIteratorWorld
{
    ULevel*           Level = nullptr;
    // Ends up as the last actor spawned, and serves as the object the driver script runs on.
    AActor*           Self = nullptr;
    UFunction*        Driver = nullptr;
    std::vector<BYTE> Locals;

    FIteratorWorld()
    {
        StartEngineBenchWorld();
        // Keeps the engine's native registrations linked into the program.
        benchmark::DoNotOptimize(&GEngineNativeLookups);
        // The slot must be filled before the driver runs, because its bytecode calls the function
        // by this index.
        GNatives[N_CountActor] = static_cast<Native>(&UActorCounter::execCountActor);
        Level = (ULevel*)UObject::StaticConstructObject(ULevel::StaticClass(), UObject::CreatePackage(nullptr, "IterMap"),
                                                        NAME_None, 0, nullptr, GError);
        ((ALevelInfo*)Level->SpawnActor(ALevelInfo::StaticClass()))->bBegunPlay = 1;
        for (INT i = 0; i < NumActors; i++)
            Self = Level->SpawnActor(AActor::StaticClass(), NAME_None, FVector((FLOAT)i, 0.f, 0.f), FRotator(0, 0, 0),
                                     nullptr, 1);
        MakeDriver();
    }

    // foreach AllActors(class'Actor', Out) Count(Out);
    void MakeDriver()
    {
        Driver = (UFunction*)UObject::StaticConstructObject(UFunction::StaticClass(), AActor::StaticClass(),
                                                            FName("IterDriver", FNAME_Add), 0, nullptr, GError);
        UObjectProperty* const Out = (UObjectProperty*)UObject::StaticConstructObject(
            UObjectProperty::StaticClass(), Driver, FName("Out", FNAME_Add), 0, nullptr, GError);
        Out->PropertyClass = AActor::StaticClass();
        Out->ArrayDim = 1;
        // The property has to be in the Children list before Link, which lays out the locals and
        // sets the PropertiesSize used below.
        Driver->Children = Out;
        FArchive Ar;
        Driver->Link(Ar, 1);
        // Zeroed storage for the driver's locals, with 16 bytes to spare. The frames point
        // straight into it, so it must not be resized while one is running.
        Locals.assign(Driver->PropertiesSize + 16, 0);
        FScriptAssembler A;
        // The iterator call takes the class, the variable to fill and an omitted third argument.
        // The word after the parameters is the offset of the End label, where the script goes on
        // when the actors run out.
        A.Native(304).ObjectConst(AActor::StaticClass()).Local(Out).Nothing().EndParms().WordTo("End");
        A.Native(N_CountActor).Local(Out).EndParms();
        A.Op(EX_IteratorNext);
        A.Label("End").Op(EX_IteratorPop).Stop();
        A.Into(Driver);
    }
};

// Built on first use and then shared by both benchmarks, so they walk the same actors and the
// spawning stays outside the timed loops.
FIteratorWorld& World()
{
    static FIteratorWorld W;
    return W;
}

} // namespace

static void BM_AllActorsFromBytecode(benchmark::State& State)
{
    FIteratorWorld& W = World();
    for (auto _ : State)
    {
        // The native only ever adds, so without this reset the count would carry over from one
        // iteration to the next.
        GCounted = 0;
        FFrame Stack(W.Self, W.Driver, W.Driver->Script.GetData(), W.Locals.data());
        // A single Step is enough: the first expression is the iterator call, and the loop body
        // runs from within it.
        Stack.Step(W.Self, nullptr);
        benchmark::DoNotOptimize(GCounted);
    }
    // Holds the count of the last iteration alone, as a check that the script really went through
    // the level.
    State.counters["visited"] = GCounted;
    State.SetItemsProcessed(State.iterations() * NumActors);
}
BENCHMARK(BM_AllActorsFromBytecode);

static void BM_AllActorsPlainLoop(benchmark::State& State)
{
    FIteratorWorld& W = World();
    UClass* const BaseClass = AActor::StaticClass();
    for (auto _ : State)
    {
        INT Counted = 0;
        for (INT i = 0; i < W.Level->Actors.Num(); i++)
        {
            AActor* const Actor = W.Level->Actors(i);
            // Adds 0 or 1. The null test comes first because the list can have empty slots, and
            // the later tests read through the pointer.
            Counted += Actor && !Actor->bDeleteMe && Actor->IsA(BaseClass);
        }
        benchmark::DoNotOptimize(Counted);
    }
    State.SetItemsProcessed(State.iterations() * NumActors);
}
BENCHMARK(BM_AllActorsPlainLoop);
BENCHMARK_MAIN();
