// The actor natives as compiled script calls them: arguments read from
// assembled bytecode (defaults for omitted ones, out arguments as variables
// or literals, a debug record after the parameters), moves, traces, spawning,
// the timer and the foreach iterators over the level's actors.
#include "LevelTestSupport.h"
#include "ScriptAssembler.h"

namespace
{

// A free native number for the recorder that loop bodies call.
enum { N_RecordActor = 4090 };

// File-wide because the native that fills it does not belong to the fixture. SetUp() and Loop()
// clear it.
std::vector<AActor*> GRecorded;

// The class just gives the native a member function to be cast from. The native is called on
// whichever object runs the script, here an actor, so it must not use members of this class.
class UActorNativeRecorder : public UObject
{
public:
    // The argument is evaluated from the bytecode, and P_FINISH then steps over the
    // end-of-parameters mark. Without that step the script would go on at the wrong byte. A null
    // actor is recorded like any other.
    void execRecordActor(FFrame& Stack, void* const Result)
    {
        P_GET_OBJECT(AActor, Seen);
        P_FINISH;
        GRecorded.push_back(Seen);
    }
};

} // namespace

// Fixture that runs hand-assembled bytecode against the actor natives. Tests write an expression
// with FScriptAssembler, Run() executes it on Self in a frame over Driver and Locals, and Loop()
// wraps an iterator native in a complete foreach whose body records what it is given.
class ActorNatives : public SolidBoxWorld
{
protected:
    void SetUp() override
    {
        SolidBoxWorld::SetUp();
        GRecorded.clear();
        // The native table is global, so the entry is saved before it is replaced and TearDown()
        // puts it back.
        SavedNative = GNatives[N_RecordActor];
        GNatives[N_RecordActor] = static_cast<Native>(&UActorNativeRecorder::execRecordActor);
        // Self is the first actor a test's world gets from Spawn(), which is why it leads the
        // expected lists of the iterator tests.
        Self = Spawn(FVector(0.f, 0.f, 0.f));
        MakeDriver();
    }
    void TearDown() override
    {
        // Restored before the world goes, so no later test can reach the recorder through this
        // number.
        GNatives[N_RecordActor] = SavedNative;
        SolidBoxWorld::TearDown();
    }

    // The function whose script the tests run: locals Out (an actor) and Word (an int).
    void MakeDriver()
    {
        // The counter outlives a single fixture and gives each driver a name of its own. Under a
        // repeated name and outer, construction would land on the earlier function.
        static INT Count = 0;
        const std::string Name = "NativeDriver" + std::to_string(Count++);
        Driver = (UFunction*)UObject::StaticConstructObject(UFunction::StaticClass(), ALevelTestActor::StaticClass(),
                                                            FName(Name.c_str(), FNAME_Add), 0, nullptr, GError);
        OutVar = (UObjectProperty*)UObject::StaticConstructObject(UObjectProperty::StaticClass(), Driver,
                                                                 FName("Out", FNAME_Add), 0, nullptr, GError);
        // The variable accepts any actor, so the same local serves iterators over every actor
        // class.
        OutVar->PropertyClass = AActor::StaticClass();
        OutVar->ArrayDim = 1;
        WordVar = (UProperty*)UObject::StaticConstructObject(UIntProperty::StaticClass(), Driver,
                                                             FName("Word", FNAME_Add), 0, nullptr, GError);
        WordVar->ArrayDim = 1;
        // The list runs Out, Word, null. It must be complete before Link(), which walks it to lay
        // out the locals.
        Driver->Children = OutVar;
        OutVar->Next = WordVar;
        WordVar->Next = nullptr;
        FArchive Ar;
        // Linking assigns the property offsets and PropertiesSize. Both are needed before the
        // locals can be sized or addressed.
        Driver->Link(Ar, 1);
        // Zero filling makes Out start as null and Word as 0. The 16 bytes are room beyond the
        // linked size.
        Locals.assign(Driver->PropertiesSize + 16, 0);
    }

    // A typed view of the Out variable inside the raw local bytes. The reference holds as long as
    // Locals is not resized.
    AActor*& OutLocal() { return *(AActor**)(Locals.data() + OutVar->Offset); }

    // Runs the one expression at the start of A's code on the actor; answers
    // where the code stands after it (an offset into the script).
    INT Run(FScriptAssembler& A, void* Result, AActor* On = nullptr)
    {
        // The code must be in the driver before the frame is built, since the frame takes the
        // address of the script's first byte.
        A.IntoArguments(Driver);
        FFrame Stack(On ? On : Self, Driver, Driver->Script.GetData(), Locals.data());
        // One step evaluates one whole expression. For an iterator native that includes the loop
        // body, run again and again until the loop ends.
        Stack.Step(Stack.Object, Result);
        // Tests compare this offset with one noted while assembling, which proves that the native
        // read exactly its own arguments.
        return (INT)(Stack.Code - Driver->Script.GetData());
    }

    // A foreach over the native: its call (written by Call), the loop's end
    // offset, a body that records the out actor, then the loop's end.
    std::vector<AActor*> Loop(const std::function<void(FScriptAssembler&)>& Call, INT* End = nullptr,
                              INT* After = nullptr)
    {
        FScriptAssembler A;
        Call(A);
        // The loop's end offset comes straight after the iterator call. It is a forward reference
        // that the "End" label below resolves.
        A.WordTo("End");
        A.Native(N_RecordActor).Local(OutVar).EndParms();
        // Next hands control back to the iterator for another actor. Reaching it is what keeps the
        // loop going.
        A.Op(EX_IteratorNext);
        A.Label("End").Op(EX_IteratorPop);
        // Taken just after the closing pop, this is where the code must stand when the loop has
        // run out.
        const INT Past = A.Here();
        A.Stop();
        // Two loops in one test must not mix their results.
        GRecorded.clear();
        // An iterator has no return value, so no result address is given. Its answers go through
        // the Out variable.
        const INT Stood = Run(A, nullptr);
        if (After)
            *After = Stood;
        if (End)
            *End = Past;
        // The caller gets a copy, so a later loop that clears the list leaves it alone.
        return GRecorded;
    }

    AActor*           Self = nullptr;
    UFunction*        Driver = nullptr;
    UObjectProperty*  OutVar = nullptr;
    UProperty*        WordVar = nullptr;
    // Raw storage for the driver's local variables, laid out by the offsets that Link() assigned.
    std::vector<BYTE> Locals;
    Native            SavedNative = nullptr;
};

/*-----------------------------------------------------------------------------
    The argument protocol.
-----------------------------------------------------------------------------*/

TEST_F(ActorNatives, ADebugRecordAfterTheParametersIsConsumedByTheNative)
{
    FScriptAssembler A;
    A.Native(266).VectorConst(10.f, 0.f, 0.f).EndParms().DebugInfo();
    // This offset lies behind the debug record. If the native stopped at the end of its
    // parameters, the code would stand before the record and the comparison below would fail.
    const INT Next = A.Here();
    A.Stop();
    DWORD Moved = 7;
    EXPECT_EQ(Run(A, &Moved), Next);
    EXPECT_NE(Moved, 0u);
    EXPECT_EQ(Self->Location.X, 10.f);
}

TEST_F(ActorNatives, OmittedCollisionFlagsKeepTheActorsCurrentOnes)
{
    Self->bCollideActors = 1;
    Self->bBlockActors = 1;
    FScriptAssembler A;
    // The three arguments are omitted, False, omitted. An omitted flag must fall back to the
    // actor's own value and not to zero, so bCollideActors stays set while bBlockActors is
    // cleared.
    A.Native(262).Nothing().False().Nothing().EndParms().Stop();
    Run(A, nullptr);
    EXPECT_TRUE(Self->bCollideActors);
    EXPECT_FALSE(Self->bBlockActors);
}

TEST_F(ActorNatives, TraceAcceptsLiteralOutArgumentsAndDefaultsItsStartToTheLocation)
{
    // The slab spans X 100 to 120, across the line from the origin to X = 200.
    Model->Solids.push_back(FBox(FVector(100.f, -50.f, -50.f), FVector(120.f, 50.f, 50.f)));
    Self->Location = FVector(0.f, 0.f, 0.f);
    FScriptAssembler A;
    // Trace(literal, literal, End, <Start omitted>, false, <Extent omitted>, <no Material>, 0)
    A.Native(277).VectorConst(1.f, 2.f, 3.f).VectorConst(4.f, 5.f, 6.f).VectorConst(200.f, 0.f, 0.f).Nothing()
        .False().Nothing().Nothing().IntZero().EndParms();
    // The two vector constants sit where the native writes its hit location and normal. It has to
    // step over them like variables, and the offset shows that it did.
    const INT Next = A.Here();
    A.Stop();
    AActor* HitActor = nullptr;
    EXPECT_EQ(Run(A, &HitActor), Next);
    EXPECT_EQ(HitActor, Info) << "world geometry answers the level info";
    // The mask selects the low byte and bit 0x1000, so differences in other bits are not tested.
    // The expected value is 0x1086.
    EXPECT_EQ(Model->LastTraceFlags & 0x10FFu, 0x86u | 0x1000u) << "the world only, and the material always asked for";
}

/*-----------------------------------------------------------------------------
    Movement and settings.
-----------------------------------------------------------------------------*/

TEST_F(ActorNatives, MovesPlacesAndTurnsTheActorThroughTheLevel)
{
    DWORD Word = 0;
    FScriptAssembler Place;
    // The start is the origin, so an absolute placement and the reached location have the same
    // numbers.
    Place.Native(267).VectorConst(50.f, 60.f, 70.f).EndParms().Stop();
    Run(Place, &Word);
    EXPECT_NE(Word, 0u);
    EXPECT_EQ(Self->Location, FVector(50.f, 60.f, 70.f));

    FScriptAssembler Turn;
    Turn.Native(299).RotationConst(0, 16384, 0).EndParms().Stop();
    // Cleared again so that the success of the placement cannot pass for that of the turn.
    Word = 0;
    Run(Turn, &Word);
    EXPECT_NE(Word, 0u);
    EXPECT_EQ(Self->Rotation.Yaw, 16384);
    // Turning must leave the place reached by the previous call as it was.
    EXPECT_EQ(Self->Location, FVector(50.f, 60.f, 70.f));
}

TEST_F(ActorNatives, SetCollisionSizeAlwaysAnswersTrueAndSetOwnerLinksTheOwner)
{
    AActor* const Boss = Spawn(FVector(300.f, 0.f, 0.f));
    FScriptAssembler Size;
    Size.Native(283).FloatConst(12.f).FloatConst(30.f).EndParms().Stop();
    DWORD Word = 0;
    Run(Size, &Word);
    // The answer is compared with exactly 1, while the movement tests accept any value other than
    // zero.
    EXPECT_EQ(Word, 1u);
    EXPECT_EQ(Self->CollisionRadius, 12.f);
    EXPECT_EQ(Self->CollisionHeight, 30.f);

    FScriptAssembler Own;
    Own.Native(272).ObjectConst(Boss).EndParms().Stop();
    // No result address is passed, as the test looks only at the Owner link the call leaves
    // behind.
    Run(Own, nullptr);
    EXPECT_EQ(Self->Owner, Boss);
}

/*-----------------------------------------------------------------------------
    Traces, spawning, destruction and the timer.
-----------------------------------------------------------------------------*/

TEST_F(ActorNatives, FastTraceIsFalseWhenTheLineHitsSomething)
{
    Model->Solids.push_back(FBox(FVector(100.f, -50.f, -50.f), FVector(120.f, 50.f, 50.f)));
    // A line to X = 200 crosses the slab that begins at 100 and must answer false. A line to X =
    // 50 ends short of it and must answer true.
    for (const auto& [End, Clear] : std::vector<std::pair<FLOAT, DWORD>>{ { 200.f, 0u }, { 50.f, 1u } })
    {
        FScriptAssembler A;
        A.Native(548).VectorConst(End, 0.f, 0.f).Nothing().IntZero().EndParms().Stop();
        // The word starts at 9, so a blocked trace that wrote no answer would read as true and
        // fail.
        DWORD Word = 9;
        Run(A, &Word);
        EXPECT_EQ(Word != 0, Clear != 0) << "end " << End;
    }
}

TEST_F(ActorNatives, AControllerWithAPawnTracesThroughItsPawnSoThePawnIsNeverItsHit)
{
    // At X = 60 with radius 20 the body covers 40 to 80 on the traced line, so a trace along X
    // meets it unless it is left out.
    ALevelTestPawn* const Body = Spawn<ALevelTestPawn>(FVector(60.f, 0.f, 0.f), 20.f, 20.f);
    Collide(Body);
    AController* const Mind = (AController*)Level->SpawnActor(AController::StaticClass(), NAME_None,
                                                              FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Mind, nullptr);
    // Runs the same trace on a chosen actor, which Run() makes the frame's object.
    auto TraceFrom = [&](AActor* Tracer)
    {
        // Trace(literal, literal, End, <Start omitted>, true, <Extent omitted>, <no Material>, 0)
        FScriptAssembler A;
        A.Native(277).VectorConst(0.f, 0.f, 0.f).VectorConst(0.f, 0.f, 0.f).VectorConst(200.f, 0.f, 0.f).Nothing()
            .True().Nothing().Nothing().IntZero().EndParms().Stop();
        // The result starts as the level info, so a null answer proves that the native wrote it.
        AActor* HitActor = Info;
        Run(A, &HitActor, Tracer);
        return HitActor;
    };
    EXPECT_EQ(TraceFrom(Mind), Body) << "a controller without a pawn traces as itself";
    Mind->Pawn = Body;
    // The line still passes through the body. It is missed because the trace now counts as the
    // pawn's own, and a tracer does not hit itself.
    EXPECT_EQ(TraceFrom(Mind), nullptr);
    // Self starts at the same point and has no tie to the body, so its hit shows that the body was
    // there to be found.
    EXPECT_EQ(TraceFrom(Self), Body);
    // The link was set by hand and is taken off by hand before the world is torn down.
    Mind->Pawn = nullptr;
}

TEST_F(ActorNatives, SpawnTagsTheNewActorWithTheGivenNameAndDefaultsToTheSpawnersPlace)
{
    // Moving the spawner off the origin tells its place apart from a zero default.
    Self->Location = FVector(400.f, 0.f, 0.f);
    FScriptAssembler A;
    // The arguments are the class, the owner, the tag, an omitted location, an omitted rotation
    // and no template object.
    A.Native(278).ObjectConst(ALevelTestActor::StaticClass()).Self().NameConst("Cargo").Nothing().Nothing()
        .NoObject().EndParms().Stop();
    AActor* Spawned = nullptr;
    Run(A, &Spawned);
    ASSERT_NE(Spawned, nullptr);
    // The name argument becomes the tag, which many actors may share. The object name must be
    // unique, so the level chooses it.
    EXPECT_EQ(Spawned->Tag, FName("Cargo", FNAME_Add));
    EXPECT_NE(Spawned->GetFName(), FName("Cargo", FNAME_Add)) << "the object keeps the level's name";
    EXPECT_EQ(Spawned->Owner, Self);
    EXPECT_EQ(Spawned->Location, Self->Location);

    FScriptAssembler None;
    None.Native(278).NoObject().NoObject().Nothing().Nothing().Nothing().Nothing().EndParms().Stop();
    // Starting from a non-null value shows that a missing class yields a written null and not an
    // untouched result.
    Spawned = Self;
    Run(None, &Spawned);
    EXPECT_EQ(Spawned, nullptr);
}

TEST_F(ActorNatives, DestroyAndSetTimerActOnTheCallingActor)
{
    FScriptAssembler Timer;
    Timer.Native(280).FloatConst(2.5f).True().EndParms().Stop();
    // A counter already under way must go back to 0 when the timer is set, so that the first
    // interval has its full length.
    Self->TimerCounter = 1.f;
    Run(Timer, nullptr);
    EXPECT_EQ(Self->TimerRate, 2.5f);
    EXPECT_EQ(Self->TimerCounter, 0.f);
    EXPECT_TRUE(Self->bTimerLoop);

    FScriptAssembler Kill;
    Kill.Native(279).EndParms().Stop();
    DWORD Word = 0;
    Run(Kill, &Word);
    EXPECT_NE(Word, 0u);
    // Destruction marks the actor, and its memory is still readable here, so the flag can be
    // checked through the old pointer.
    EXPECT_TRUE(Self->bDeleteMe);
}

/*-----------------------------------------------------------------------------
    Iterators.
-----------------------------------------------------------------------------*/

TEST_F(ActorNatives, AllActorsYieldsEveryLiveActorOfTheClassIncludingTheCaller)
{
    AActor* const A1 = Spawn(FVector(10.f, 0.f, 0.f));
    AActor* const Gone = Spawn(FVector(20.f, 0.f, 0.f));
    AActor* const A2 = Spawn(FVector(30.f, 0.f, 0.f));
    A2->Tag = FName("Marked", FNAME_Add);
    // Destroyed between two survivors, the actor tests that the walk passes over it and still
    // reaches A2.
    Level->DestroyActor(Gone);
    INT End = 0, After = 0;
    const std::vector<AActor*> Seen = Loop([&](FScriptAssembler& A) {
        // The tag is omitted here, so the class is the one filter.
        A.Native(304).ObjectConst(ALevelTestActor::StaticClass()).Local(OutVar).Nothing().EndParms();
    }, &End, &After);
    // The order is that of the level's actor list, which is the order of spawning. The caller is
    // not left out.
    EXPECT_EQ(Seen, (std::vector<AActor*>{ Self, A1, A2 }));
    EXPECT_EQ(After, End) << "the code goes on just past the loop";
    // When the list runs out, the variable is left null instead of holding the last actor.
    EXPECT_EQ(OutLocal(), nullptr);

    const std::vector<AActor*> Tagged = Loop([&](FScriptAssembler& A) {
        // With no class given, any actor passes the class filter and the tag alone decides.
        A.Native(304).NoObject().Local(OutVar).NameConst("Marked").EndParms();
    });
    EXPECT_EQ(Tagged, (std::vector<AActor*>{ A2 }));
}

TEST_F(ActorNatives, ALoopBodyThatLeavesStopsTheIteratorAtOnce)
{
    // A second actor makes sure that the loop would have had more to deliver.
    Spawn(FVector(10.f, 0.f, 0.f));
    FScriptAssembler A;
    A.Native(304).NoObject().Local(OutVar).Nothing().EndParms();
    A.WordTo("End");
    A.Native(N_RecordActor).Local(OutVar).EndParms();
    // A pop inside the body is how a loop is left early. No Next comes before it, so the iterator
    // gets no chance to fetch another actor.
    A.Op(EX_IteratorPop);
    // Just behind the early pop. Execution must stand here, not behind the regular end of the
    // loop.
    const INT Left = A.Here();
    A.Op(EX_IteratorNext);
    A.Label("End").Op(EX_IteratorPop).Stop();
    EXPECT_EQ(Run(A, nullptr), Left);
    // One record for at least two eligible actors: the body ran once.
    EXPECT_EQ(GRecorded.size(), 1u);
}

TEST_F(ActorNatives, ChildActorsFollowsOwnersAndYieldsTheCaller)
{
    AActor* const Child = Spawn(FVector(10.f, 0.f, 0.f));
    AActor* const Grandchild = Spawn(FVector(20.f, 0.f, 0.f));
    AActor* const Stranger = Spawn(FVector(30.f, 0.f, 0.f));
    // The owner links are written directly, without the notifications that SetOwner sends.
    Child->Owner = Self;
    // The grandchild reaches Self in two steps, through Child. A test of the direct owner alone
    // would miss it.
    Grandchild->Owner = Child;
    (void)Stranger;
    const std::vector<AActor*> Seen = Loop([&](FScriptAssembler& A) {
        A.Native(305).NoObject().Local(OutVar).EndParms();
    });
    // The caller counts as belonging to itself and comes first. The stranger has no link to Self
    // and is missing.
    EXPECT_EQ(Seen, (std::vector<AActor*>{ Self, Child, Grandchild }));
}

TEST_F(ActorNatives, RadiusActorsCountsACylinderReachingInside)
{
    // The cylinder's radius widens the search: 105 lies within 100 + 10, while the next actor at
    // 115 does not.
    AActor* const Reaching = Spawn(FVector(105.f, 0.f, 0.f), 10.f, 10.f);   // centre outside, edge inside
    AActor* const Outside = Spawn(FVector(115.f, 0.f, 0.f), 10.f, 10.f);
    AActor* const Covering = Spawn(FVector(5.f, 0.f, 0.f), 6.f, 6.f);
    (void)Outside;
    const std::vector<AActor*> Seen = Loop([&](FScriptAssembler& A) {
        // The centre is omitted and falls back to the caller's location, which is the origin.
        A.Native(310).ObjectConst(ALevelTestActor::StaticClass()).Local(OutVar).FloatConst(100.f).Nothing().EndParms();
    });
    EXPECT_EQ(Seen, (std::vector<AActor*>{ Self, Reaching, Covering }));

    // A zero radius still finds the actors whose cylinder covers the point strictly.
    const std::vector<AActor*> Zero = Loop([&](FScriptAssembler& A) {
        // With radius 0 the actor's own radius decides. Covering is 5 away with radius 6, so it is
        // found. Reaching is 105 away with radius 10 and is not, and Self at distance 0 is not in
        // the answer either.
        A.Native(310).NoObject().Local(OutVar).FloatConst(0.f).VectorConst(0.f, 0.f, 0.f).EndParms();
    });
    EXPECT_EQ(Zero, (std::vector<AActor*>{ Covering }));
}

TEST_F(ActorNatives, BasedAndTouchingActorsWalkTheActorsOwnLists)
{
    AActor* const Rider = Spawn(FVector(10.f, 0.f, 0.f));
    AActor* const Toucher = Spawn(FVector(20.f, 0.f, 0.f));
    // The lists are filled directly, without moving or basing the other actors, to show that these
    // iterators read the lists and do no search of their own.
    Self->Attached.AddItem(Rider);
    Self->Touching.AddItem(Toucher);
    EXPECT_EQ(Loop([&](FScriptAssembler& A) { A.Native(306).NoObject().Local(OutVar).EndParms(); }),
              (std::vector<AActor*>{ Rider }));
    EXPECT_EQ(Loop([&](FScriptAssembler& A) { A.Native(307).NoObject().Local(OutVar).EndParms(); }),
              (std::vector<AActor*>{ Toucher }));
    // The entries were added without matching links in the other actors, so they are taken out
    // again before the world is torn down.
    Self->Attached.Empty();
    Self->Touching.Empty();
}

TEST_F(ActorNatives, TraceActorsRunsItsBodyForAFailedFirstEntryWithTheScriptsOwnValue)
{
    // Near is an ordinary test actor, not a pawn. The trace meets it first and the class filter
    // rejects it.
    AActor* const Near = Spawn(FVector(50.f, 0.f, 0.f), 5.f, 5.f);
    Collide(Near);
    ALevelTestPawn* const Far = Spawn<ALevelTestPawn>(FVector(100.f, 0.f, 0.f), 5.f, 5.f);
    Collide(Far);
    OutLocal() = Info;      // what the script's variable held before the loop
    const std::vector<AActor*> Seen = Loop([&](FScriptAssembler& A) {
        // After the class and the out variable come the hit location, the hit normal, the end at X
        // = 200 and the start at the origin. The rest is omitted or zero.
        A.Native(309).ObjectConst(ALevelTestPawn::StaticClass()).Local(OutVar).VectorConst(0.f, 0.f, 0.f)
            .VectorConst(0.f, 0.f, 0.f).VectorConst(200.f, 0.f, 0.f).VectorConst(0.f, 0.f, 0.f).Nothing().Nothing()
            .IntZero().EndParms();
    });
    // The first round belongs to Near. It fails the class test, so the variable keeps its old
    // value, Info, yet the body still runs. The second round delivers Far. A script that relies on
    // the variable must expect this first value.
    EXPECT_EQ(Seen, (std::vector<AActor*>{ Info, Far }));
    EXPECT_EQ(OutLocal(), nullptr);
}

TEST_F(ActorNatives, VisibleActorsSkipsHiddenBlockedAndOutOfRadiusActors)
{
    // The slab from X 100 to 120 hides what lies behind it from a viewer at the origin.
    Model->Solids.push_back(FBox(FVector(100.f, -50.f, -50.f), FVector(120.f, 50.f, 50.f)));
    AActor* const Seen1 = Spawn(FVector(50.f, 0.f, 0.f));
    // The line from the origin to X = 200 passes through the slab, so this actor is blocked.
    AActor* const Behind = Spawn(FVector(200.f, 0.f, 0.f));
    // Nothing stands between it and the caller, so the bHidden flag set below is the reason it is
    // skipped.
    AActor* const Hidden = Spawn(FVector(0.f, 50.f, 0.f));
    AActor* const Reaching = Spawn(FVector(0.f, -95.f, 0.f), 10.f, 10.f);     // centre outside 90, edge inside
    Hidden->bHidden = 1;
    (void)Behind;
    const std::vector<AActor*> All = Loop([&](FScriptAssembler& A) {
        // A radius of 0 means no limit here, unlike in the radius iterator, where it shrinks the
        // search to the actor's own cylinder.
        A.Native(311).ObjectConst(ALevelTestActor::StaticClass()).Local(OutVar).FloatConst(0.f).Nothing().EndParms();
    });
    EXPECT_EQ(All, (std::vector<AActor*>{ Self, Seen1, Reaching }));
    const std::vector<AActor*> Near = Loop([&](FScriptAssembler& A) {
        // Seen1 at 50 lies within 90. Reaching has its centre at 95 and is dropped, although its
        // edge comes as close as 85.
        A.Native(311).ObjectConst(ALevelTestActor::StaticClass()).Local(OutVar).FloatConst(90.f).Nothing().EndParms();
    });
    EXPECT_EQ(Near, (std::vector<AActor*>{ Self, Seen1 })) << "the radius test adds no collision radius";
}

TEST_F(ActorNatives, CollidingActorsTakesTheHashsActorsWithinTheRadius)
{
    // One actor per case: Near is hashed and within 100, Far is hashed but 500 away, and Loose is
    // close but not hashed. Self was never made to collide and is missing as well.
    AActor* const Near = Spawn(FVector(30.f, 0.f, 0.f), 5.f, 5.f);
    AActor* const Far = Spawn(FVector(500.f, 0.f, 0.f), 5.f, 5.f);
    AActor* const Loose = Spawn(FVector(20.f, 0.f, 0.f), 5.f, 5.f);         // not colliding: not in the hash
    Collide(Near);
    Collide(Far);
    (void)Loose;
    const std::vector<AActor*> Seen = Loop([&](FScriptAssembler& A) {
        A.Native(321).NoObject().Local(OutVar).FloatConst(100.f).Nothing().EndParms();
    });
    EXPECT_EQ(Seen, (std::vector<AActor*>{ Near }));
}

TEST_F(ActorNatives, ZoneIADistanceReadsTheConnectivityTableAndAnswers255OutsideIt)
{
    // The last member of an entry is the zone's index in the connectivity table. Zone numbers
    // count from 1, so numbers 1, 2 and 3 have the indices 0, 1 and 7.
    Model->Zones.push_back({ FBox(FVector(-1000.f, -1000.f, -1000.f), FVector(0.f, 1000.f, 1000.f)), nullptr, 0 });
    Model->Zones.push_back({ FBox(FVector(0.f, -1000.f, -1000.f), FVector(1000.f, 1000.f, 1000.f)), nullptr, 1 });
    Model->Zones.push_back({ FBox(FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f)), nullptr, 7 });   // index outside
    // Two entries make the connectivity table 2 by 2, so the index 7 of the third zone lies
    // outside it.
    Level->ZonesIATable.AddZeroed(2);
    // The distance is read at target index * 2 + own index. From Self, index 0, to Other, index 1,
    // that is element 2, which holds 21. With row and column swapped it would be 12.
    BYTE Connectivity[4] = { 11, 12, 21, 22 };       // row: the target's zone
    Level->ZoneIAConnectivity = Connectivity;
    AActor* const Other = Spawn(FVector(500.f, 0.f, 0.f));
    AActor* const Stray = Spawn(FVector(600.f, 0.f, 0.f));
    // The regions are written by hand, so the zone numbers do not depend on where the actors
    // stand.
    Self->Region.ZoneNumber = 1;
    Other->Region.ZoneNumber = 2;
    Stray->Region.ZoneNumber = 3;
    // Calls the native directly, so the script holds the argument alone and no native number
    // before it.
    const auto Dist = [&](AActor* Target) {
        FScriptAssembler A;
        if (Target)
            A.ObjectConst(Target);
        else
            A.NoObject();
        A.EndParms().Stop();
        A.IntoArguments(Driver);
        FFrame Stack(Self, Driver, Driver->Script.GetData(), Locals.data());
        // Starts at -1, a value the native is not expected to give, so a missing answer cannot
        // pass for a distance.
        INT Answer = -1;
        Self->execGetZoneIADist(Stack, &Answer);
        return Answer;
    };
    EXPECT_EQ(Dist(Self), 11) << "the same zone reads the diagonal";
    EXPECT_EQ(Dist(Other), 21);
    // Both an index outside the table and a missing target give 255, without reading the table.
    EXPECT_EQ(Dist(Stray), 255);
    EXPECT_EQ(Dist(nullptr), 255);
    // The level points at an array on this function's stack, so the pointer is dropped before the
    // function returns.
    Level->ZoneIAConnectivity = nullptr;
    Level->ZonesIATable.Empty();
}

TEST_F(ActorNatives, RelativeLocationPlacesTheActorInItsBasesFrame)
{
    AActor* const Platform = Spawn(FVector(100.f, 0.f, 0.f));
    Platform->Rotation = FRotator(0, 16384, 0);     // a quarter turn: forward is +Y
    // The base is set directly, so no relative location is computed before the native runs.
    Self->Base = Platform;
    FScriptAssembler A;
    A.VectorConst(10.f, 0.f, 0.f).EndParms().Stop();
    A.IntoArguments(Driver);
    FFrame Stack(Self, Driver, Driver->Script.GetData(), Locals.data());
    DWORD Word = 0;
    // The platform's quarter turn takes (10, 0, 0) to (0, 10, 0). Added to the platform's place at
    // (100, 0, 0), that gives (100, 10, 0).
    Self->execSetRelativeLocation(Stack, &Word);
    EXPECT_NE(Word, 0u);
    EXPECT_NEAR(Self->Location.X, 100.f, 0.01f);
    EXPECT_NEAR(Self->Location.Y, 10.f, 0.01f);
    // The argument had 10 on X, but the stored offset has it on Y: the offset is kept after the
    // turn, not as the script passed it.
    EXPECT_NEAR(Self->RelativeLocation.Y, 10.f, 0.01f) << "kept as the world-space offset";
    // Taken off for the second half, which needs an actor without a base.
    Self->Base = nullptr;

    // Without a bone or a base nothing changes and nothing is written.
    FFrame Again(Self, Driver, Driver->Script.GetData(), Locals.data());
    const FVector Before = Self->Location;
    // The 7 must survive. A script that reads the result of such a call finds whatever was there
    // before.
    Word = 7;
    Self->execSetRelativeLocation(Again, &Word);
    EXPECT_EQ(Word, 7u);
    EXPECT_EQ(Self->Location, Before);
}

TEST_F(ActorNatives, OnlyAffectPawnsChangesOnlyACollidingActor)
{
    // Writes the flag as a bytecode constant and calls the native directly on Self.
    const auto Call = [&](UBOOL bValue) {
        FScriptAssembler A;
        if (bValue)
            A.True();
        else
            A.False();
        A.EndParms().Stop();
        A.IntoArguments(Driver);
        FFrame Stack(Self, Driver, Driver->Script.GetData(), Locals.data());
        Self->execOnlyAffectPawns(Stack, nullptr);
    };
    // Self has not been made to collide yet, so the request is ignored.
    Call(1);
    EXPECT_FALSE(Self->bOnlyAffectPawns) << "an actor that does not collide keeps its flag";
    Collide(Self);
    Call(1);
    EXPECT_TRUE(Self->bOnlyAffectPawns);
    // The flag changes for an actor in the collision hash, and the actor must still be colliding
    // afterwards.
    EXPECT_TRUE(Self->bCollideActors);
}

/*-----------------------------------------------------------------------------
    Bones, dummies, hiding and bounds.
-----------------------------------------------------------------------------*/

class ActorNativesAttach : public ActorNatives
{
protected:
    using Exec = void (AActor::*)(FFrame&, void* const);

    // Calls a name-bound native on the actor with the arguments A writes.
    DWORD Call(Exec Native, const std::function<void(FScriptAssembler&)>& Args, void* Out = nullptr)
    {
        FScriptAssembler A;
        Args(A);
        // The end mark is added here, so Args writes the arguments alone.
        A.EndParms().Stop();
        A.IntoArguments(Driver);
        FFrame Stack(Self, Driver, Driver->Script.GetData(), Locals.data());
        // The 7 marks a result that was not written, since the natives called through here answer
        // 0 or 1.
        DWORD Word = 7;
        (Self->*Native)(Stack, Out ? Out : &Word);
        // When the caller passes Out, the answer goes there and this value stays 7. It has a
        // meaning only when Out is null.
        return Word;
    }
};

TEST_F(ActorNativesAttach, ANoneBoneOrDummyBasesOnTheActorWithoutItsMesh)
{
    AActor* const Cargo = Spawn(FVector(50.f, 0.f, 0.f));
    // A leftover bone name shows that attaching to None resets it instead of leaving it alone.
    Cargo->AttachmentBone = FName("Stale", FNAME_Add);
    // With no bone named, the native bases the cargo on Self directly and answers 1, although Self
    // has no mesh.
    EXPECT_EQ(Call(&AActor::execAttachToBone, [&](FScriptAssembler& A) { A.ObjectConst(Cargo).NameConst(FName(NAME_None)); }), 1u);
    EXPECT_EQ(Cargo->Base, Self);
    EXPECT_EQ(Cargo->AttachmentBone, FName(NAME_None));

    // Starts at 5 so that the 0 written by the call can be seen.
    Cargo->AttachmentDummy = 5;
    EXPECT_EQ(Call(&AActor::execAttachToDummy, [&](FScriptAssembler& A) { A.ObjectConst(Cargo).NameConst(FName(NAME_None)); }), 1u);
    EXPECT_EQ(Cargo->AttachmentDummy, 0);

    // A named bone or dummy goes through the actor's own attachment, which
    // needs a mesh; a None attachment is refused there.
    EXPECT_EQ(Call(&AActor::execAttachToBone, [&](FScriptAssembler& A) { A.ObjectConst(Cargo).NameConst("Hand"); }), 0u);
    // The same None bone that worked above is refused when there is nothing to attach.
    EXPECT_EQ(Call(&AActor::execAttachToBone, [&](FScriptAssembler& A) { A.NoObject().NameConst(FName(NAME_None)); }), 0u);
    EXPECT_EQ(Call(&AActor::execDetachFromBone, [&](FScriptAssembler& A) { A.ObjectConst(Cargo); }), 0u);
    EXPECT_EQ(Cargo->Base, Self) << "detaching without a mesh changes nothing";
}

TEST_F(ActorNativesAttach, NamedBonesAndDummiesAttachAndDetachThroughTheMesh)
{
    AActor* const Cargo = Spawn(FVector(50.f, 0.f, 0.f));
    Self->Mesh = ConstructObject<UVertMesh>(UVertMesh::StaticClass(), UObject::GetTransientPackage());  // a vertex mesh: any bone name attaches
    EXPECT_EQ(Call(&AActor::execAttachToBone, [&](FScriptAssembler& A) { A.ObjectConst(Cargo).NameConst("Hand"); }), 1u);
    // The named attachment has two effects, the base and the bone name. Detaching has to undo
    // both.
    EXPECT_EQ(Cargo->Base, Self);
    EXPECT_EQ(Cargo->AttachmentBone, FName("Hand", FNAME_Add));
    EXPECT_EQ(Call(&AActor::execDetachFromBone, [&](FScriptAssembler& A) { A.ObjectConst(Cargo); }), 1u);
    EXPECT_EQ(Cargo->Base, nullptr);
    EXPECT_EQ(Cargo->AttachmentBone, FName(NAME_None));
    // The dummy cases that follow must not find a mesh that takes any name.
    Self->Mesh = nullptr;

    // Without a mesh that knows the dummy the attachment fails and is marked 0.
    Self->StaticMesh = (UStaticMesh*)Self;
    Cargo->AttachmentDummy = 3;
    EXPECT_EQ(Call(&AActor::execAttachToDummy, [&](FScriptAssembler& A) { A.ObjectConst(Cargo).NameConst("Muzzle"); }), 0u);
    // The old index 3 must not remain after a failed attachment, or the cargo would seem to hang
    // on another dummy.
    EXPECT_EQ(Cargo->AttachmentDummy, 0);
    EXPECT_EQ(Call(&AActor::execDetachFromDummy, [&](FScriptAssembler& A) { A.ObjectConst(Cargo); }), 1u);
    // Detaching answers 1 even after the failed attachment and leaves INDEX_NONE, which differs
    // from the 0 that marks a failure.
    EXPECT_EQ(Cargo->AttachmentDummy, INDEX_NONE);
    Self->StaticMesh = nullptr;
}

TEST_F(ActorNativesAttach, HidingStaticMeshAndBoundingBox)
{
    Call(&AActor::execSetbHidden, [](FScriptAssembler& A) { A.True(); });
    EXPECT_TRUE(Self->bHidden);
    Call(&AActor::execSetbHidden, [](FScriptAssembler& A) { A.False(); });
    EXPECT_FALSE(Self->bHidden);

    // Cleared first, so that a set flag could only come from the call below. Self has no static
    // mesh, and passing None asks for what it already has.
    Self->bNetDirty = 0;
    Call(&AActor::execSetStaticMesh, [](FScriptAssembler& A) { A.NoObject(); });
    EXPECT_FALSE(Self->bNetDirty) << "the current mesh again changes nothing";

    // The box starts with values other than zero, so the zeros expected below must have been
    // written by the native.
    FBox Box(FVector(1.f, 1.f, 1.f), FVector(2.f, 2.f, 2.f));
    Self->Location = FVector(10.f, 0.f, 0.f);
    Self->Mesh = nullptr;
    Self->StaticMesh = nullptr;
    // The empty box is due only when the actor has no primitive, so the check is skipped if one
    // exists without any mesh.
    if (!Self->GetPrimitive())
    {
        Call(&AActor::execGetBoundingBox, [](FScriptAssembler&) {}, &Box);
        EXPECT_EQ(Box.Min, FVector(0.f, 0.f, 0.f));
        EXPECT_EQ(Box.Max, FVector(0.f, 0.f, 0.f));
        EXPECT_EQ(Box.IsValid, 0);
    }
    Self->StaticMesh = (UStaticMesh*)Self;
    const FVector Extent = Self->GetCollisionExtent();
    Call(&AActor::execGetBoundingBox, [](FScriptAssembler&) {}, &Box);
    // The box is centred on the location and reaches one collision extent to either side. It takes
    // no shape from a mesh.
    EXPECT_EQ(Box.Min, Self->Location - Extent);
    EXPECT_EQ(Box.Max, Self->Location + Extent);
    EXPECT_EQ(Box.IsValid, 1);
    Self->StaticMesh = nullptr;
}

TEST_F(ActorNativesAttach, ScriptInitJoinsTheLevelOfItsLevelInfo)
{
    AActor* const Loose = Spawn(FVector(0.f, 0.f, 0.f));
    // Both links are cleared, so the values found afterwards come from ScriptInit.
    Loose->Level = nullptr;
    Loose->XLevel = nullptr;
    // The level info is the sole source: it becomes the actor's Level, and its own XLevel is
    // handed on.
    Loose->ScriptInit(Info);
    EXPECT_EQ(Loose->Level, Info);
    EXPECT_EQ(Loose->XLevel, Info->XLevel);
}

/*-----------------------------------------------------------------------------
    Display natives: dummies, pierce bits, skin alpha, zone lookups.
-----------------------------------------------------------------------------*/

class ActorNativesDisplay : public ActorNativesAttach
{
protected:
    void SetUp() override
    {
        // The base set-up must come first, as it creates the level and Self.
        ActorNativesAttach::SetUp();
        Mesh = ConstructObject<UStaticMesh>(UStaticMesh::StaticClass(), UObject::GetTransientPackage());
        Mesh->DummiesCoords.Set(FName("Muzzle", FNAME_Add), FVector(10.f, 0.f, 0.f));
    }
    void TearDown() override
    {
        // The mesh and the skins are taken off Self before the base fixture tears down the world.
        Self->StaticMesh = nullptr;
        Self->Skins.Empty();
        ActorNativesAttach::TearDown();
    }
    // A static mesh with a dummy "Muzzle" at (10,0,0); the tests set its pierce bits.
    UStaticMesh* Mesh = nullptr;
};

TEST_F(ActorNativesDisplay, EachWeaponClassReadsItsOwnPierceBit)
{
    // Answers the native's result for one weapon class, on whatever mesh Self has at that moment.
    const auto Pierced = [&](BYTE Kind) {
        return Call(&AActor::execCanBePierced, [&](FScriptAssembler& A) { A.ByteConst(Kind); });
    };
    // 0x3FFC00 sets bits 10 to 21, so all the pierce bits are on. The answer 0 can then only come
    // from the missing static mesh.
    Mesh->CollisionParameters.l_number = 0x3FFC00;
    EXPECT_EQ(Pierced(WEAPONPP_LightGun), 0u) << "no static mesh";
    Self->StaticMesh = Mesh;
    // Weapon class v reads bit 10 + v, counted from the least significant bit, and no other.
    for (BYTE Kind = WEAPONPP_LightGun; Kind <= WEAPONPP_Grenade; Kind++)
        for (BYTE Bit = 10; Bit <= 22; Bit++)
        {
            // One bit is set at a time. Class 0 must answer 1 for bit 10 alone and class 3 for bit
            // 13 alone, so a neighbouring bit read by mistake shows up. Bit 22 is tried as well,
            // and no class may answer to it.
            Mesh->CollisionParameters.l_number = 1u << Bit;
            EXPECT_EQ(Pierced(Kind), Bit == 10 + Kind ? 1u : 0u) << "class " << (INT)Kind << ", bit " << (INT)Bit;
        }
    Mesh->CollisionParameters.l_number = 1u << 22;
    // Class 12 would read bit 22 by the 10 + v rule, and that bit is set. The answer 0 shows that
    // the class is checked against its range first.
    EXPECT_EQ(Pierced(12), 0u) << "bit 22 is not a pierce bit";
}

TEST_F(ActorNativesDisplay, DummyCoordsAreZeroForAnUnknownDummy)
{
    FCoords Frame;
    Call(&AActor::execGetDummyCoords, [](FScriptAssembler& A) { A.NameConst("Muzzle"); }, &Frame);
    EXPECT_EQ(Frame.XAxis, FVector(0.f, 0.f, 0.f)) << "no static mesh";
    // The mesh is there now, but it has no dummy called "Sight". The frame must be zeroed, not
    // left as it was or filled with the actor's own axes.
    Self->StaticMesh = Mesh;
    Call(&AActor::execGetDummyCoords, [](FScriptAssembler& A) { A.NameConst("Sight"); }, &Frame);
    EXPECT_EQ(Frame.Origin, FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Frame.XAxis, FVector(0.f, 0.f, 0.f));

    // Yawed a quarter turn: the dummy ten units ahead lies along +Y.
    Self->Location = FVector(100.f, 0.f, 0.f);
    // The turn takes the dummy's (10, 0, 0) to (0, 10, 0), and the location brings it to (100, 10,
    // 0).
    Self->Rotation = FRotator(0, 16384, 0);
    Call(&AActor::execGetDummyCoords, [](FScriptAssembler& A) { A.NameConst("Muzzle"); }, &Frame);
    // The frame is the matrix's coordinate form: its matrix puts the origin there.
    const FVector At = Frame.Matrix().TransformFVector(FVector(0.f, 0.f, 0.f));
    EXPECT_NEAR(At.X, 100.f, 1e-3f);
    EXPECT_NEAR(At.Y, 10.f, 1e-3f);
    // A unit axis tells a real frame from the zeroed one given for an unknown dummy.
    EXPECT_NEAR(Frame.XAxis.Size(), 1.f, 1e-4f);
}

// The chain's families come from the materials' type bits, or from their
// classes when they have none (as a material made at run time).
TEST_F(ActorNativesDisplay, SkinAlphaReachesTheColourModifierOfTheChain)
{
    struct FCase { DWORD ModifierType, ColourType; };
    // In the first case both type words are 0 and the class has to identify the materials. In the
    // second the type bits do.
    for (const FCase C : { FCase{ 0, 0 }, FCase{ MTF_Modifier, MTF_Modifier | MTF_ColorModifier } })
    {
        UModifier* const Modifier = ConstructObject<UModifier>(UModifier::StaticClass(), UObject::GetTransientPackage());
        UColorModifier* const Colour =
            ConstructObject<UColorModifier>(UColorModifier::StaticClass(), UObject::GetTransientPackage());
        Modifier->MaterialType = C.ModifierType;
        Colour->MaterialType = C.ColourType;
        Colour->Color = FColor(1, 2, 3, 4);
        // The colour modifier is not the skin itself but one step below it, so the native has to
        // follow the chain.
        Modifier->Material = Colour;
        Self->Skins.Empty();
        // The empty first slot has to be passed over to reach the modifier in the second.
        Self->Skins.AddItem(nullptr);
        Self->Skins.AddItem(Modifier);
        Call(&AActor::execSetSkinAlpha, [](FScriptAssembler& A) { A.ByteConst(77); });
        // Red, green and blue stay 1, 2, 3, and alpha goes from 4 to 77.
        EXPECT_EQ(Colour->Color, FColor(1, 2, 3, 77)) << C.ModifierType;
    }
}

TEST_F(ActorNativesDisplay, ZoneSoundInfoOutsideTheTableIsTheLevelsDefault)
{
    AZoneSoundInfo* Found = (AZoneSoundInfo*)Self;
    // Self was not put into any zone of the table, so the lookup falls back to the level's own
    // sound info. Found starts as something else to show that it is written.
    Call(&AActor::execGetZoneSoundInfo, [](FScriptAssembler&) {}, &Found);
    EXPECT_EQ(Found, Level->GetZoneSoundInfo());
}

TEST_F(ActorNatives, ZoneActorsIncludeActorsOfTheDefaultZone)
{
    AZoneInfo* const Zone = (AZoneInfo*)Level->SpawnActor(AZoneInfo::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                          FRotator(0, 0, 0), nullptr, 1, 0, nullptr, nullptr, 1);
    ASSERT_TRUE(Zone);
    AActor* const Inside = Spawn(FVector(500.f, 0.f, 0.f));
    // The zone is assigned directly, so membership does not depend on the actor's position.
    Inside->Region.Zone = Zone;
    AActor* const Elsewhere = Spawn(FVector(900.f, 0.f, 0.f));
    Elsewhere->Region.Zone = (AZoneInfo*)(void*)Elsewhere;      // some other zone
    FScriptAssembler A;
    // The loop is written out here because Loop() runs on Self, while this iterator has to run on
    // the zone.
    A.Native(308).ObjectConst(ALevelTestActor::StaticClass()).Local(OutVar).EndParms();
    A.WordTo("End");
    A.Native(N_RecordActor).Local(OutVar).EndParms();
    A.Op(EX_IteratorNext);
    A.Label("End").Op(EX_IteratorPop);
    A.Stop();
    GRecorded.clear();
    Run(A, nullptr, Zone);
    const std::vector<AActor*> Seen = GRecorded;
    // The test asks who is in the list and leaves its order and other entries open.
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), Inside), Seen.end());
    // Self was never assigned to a zone. It is still delivered, so a loop over one zone can
    // contain actors that are not in it.
    EXPECT_NE(std::find(Seen.begin(), Seen.end(), Self), Seen.end()) << "in the level's default zone";
    EXPECT_EQ(std::find(Seen.begin(), Seen.end(), Elsewhere), Seen.end());
}

TEST_F(ActorNativesAttach, ProjectorsAttachToTheBaseOfAnActorThatOnlyRidesOnIt)
{
    AActor* const Ground = Spawn(FVector(0.f, 0.f, -100.f));
    AActor* const Rider = Spawn(FVector(0.f, 0.f, 0.f));
    Rider->SetBase(Ground, FVector(0.f, 0.f, 1.f), 0);
    ASSERT_EQ(Rider->Base, Ground);
    struct FCase { UBOOL Collide, Accepts; AActor* Base; AActor* Expected; };
    // The base is chosen when the rider does not collide, accepts projectors and has a base. Each
    // later row breaks one of these three conditions and gets the rider itself.
    for (const FCase& C : { FCase{ 0, 1, Ground, Ground }, FCase{ 1, 1, Ground, Rider }, FCase{ 0, 0, Ground, Rider },
                            FCase{ 0, 1, nullptr, Rider } })
    {
        Rider->bCollideActors = C.Collide;
        Rider->bAcceptsProjectors = C.Accepts;
        // Assigned directly, so that a row can take the base away without the effects of SetBase.
        Rider->Base = C.Base;
        Ground->bCollideActors = 1;
        EXPECT_EQ(Rider->GetProjectorBase(), C.Expected) << C.Collide << C.Accepts << (C.Base != nullptr);
    }
    // The rider is put back into the state in which its own answer would be Ground.
    Rider->Base = Ground;
    Rider->bCollideActors = 0;
    Rider->bAcceptsProjectors = 1;
    AWeapon* const Gun = (AWeapon*)Level->SpawnActor(AWeapon::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                     FRotator(0, 0, 0), nullptr, 1);
    ASSERT_NE(Gun, nullptr);
    Gun->Owner = Rider;
    // The owner is taken as it is. The search does not go on to the owner's base, though the
    // rider's own answer would be Ground here.
    EXPECT_EQ(Gun->GetProjectorBase(), Rider) << "a weapon's projections go to its owner";
}

TEST_F(ActorNativesAttach, ANewStaticMeshDropsOnlyTheStaticAttachProjections)
{
    FProjectorRenderInfo* const Fixed = new FProjectorRenderInfo;
    // This flag is what decides which entries a new static mesh drops.
    Fixed->IsStaticAttachActor = 1;
    Fixed->AddReference(); // also held by its projector
    FProjectorRenderInfo* const Moving = new FProjectorRenderInfo;
    // The order Fixed, Moving, Fixed puts a kept entry between two dropped ones, so removing an
    // entry must not make the loop skip the one that follows.
    for (FProjectorRenderInfo* Render : { Fixed, Moving, Fixed })
    {
        FStaticProjectorInfo* const Entry = new FStaticProjectorInfo;
        Entry->RenderInfo = Render;
        // The first entry for Fixed uses the reference it was created with, and the list is still
        // empty then. The second entry adds one, as the two entries will be released separately.
        if (Render == Fixed && Self->StaticMeshProjectors.Num())
            Render->AddReference();
        Self->StaticMeshProjectors.AddItem(Entry);
    }
    // One from creation, one for the projector and one for the second entry.
    ASSERT_EQ(Fixed->ReferenceCount, 3);

    // The current mesh again touches nothing.
    Call(&AActor::execSetStaticMesh, [](FScriptAssembler& A) { A.NoObject(); });
    EXPECT_EQ(Self->StaticMeshProjectors.Num(), 3);

    // The argument differs from the current null mesh, so this time the change goes through.
    Call(&AActor::execSetStaticMesh, [&](FScriptAssembler& A) { A.ObjectConst(Info); });
    ASSERT_EQ(Self->StaticMeshProjectors.Num(), 1) << "both static-attach entries go, consecutive or not";
    EXPECT_EQ(Self->StaticMeshProjectors(0)->RenderInfo, Moving);
    // Two entries dropped take the count from 3 to 1, which leaves the projector's reference.
    EXPECT_EQ(Fixed->ReferenceCount, 1) << "one reference released per dropped entry";
    // Gives back the reference taken above for the projector, the last one.
    Fixed->RemoveReference();
    Self->StaticMesh = nullptr;
}

TEST_F(ActorNativesAttach, LatentFunctionsSuspendTheStateCodeUntilTheirPollEndsThem)
{
    // Latent functions leave their mark in the state frame, so the test cannot go on without one.
    ASSERT_NE(Self->StateFrame, nullptr);
    Self->StateFrame->LatentAction = 0;
    Call(&AActor::execSleep, [](FScriptAssembler& A) { A.FloatConst(1.f); });
    // A value other than zero in LatentAction keeps the state code waiting. The poll that belongs
    // to the number clears it when the wait is over.
    EXPECT_EQ(Self->StateFrame->LatentAction, 384);
    // The length of the sleep is kept on the actor, where the poll can count it down.
    EXPECT_EQ(Self->LatentFloat, 1.f);

    Self->StateFrame->LatentAction = 0;
    Call(&AActor::execFinishInterpolation, [](FScriptAssembler&) {});
    EXPECT_EQ(Self->StateFrame->LatentAction, 302);

    // Without a mesh nothing animates: FinishAnim returns at once.
    Self->StateFrame->LatentAction = 0;
    Self->Mesh = nullptr;
    Call(&AActor::execFinishAnim, [](FScriptAssembler& A) { A.IntConst(2); });
    EXPECT_EQ(Self->StateFrame->LatentAction, 0);
    // The argument is stored before the mesh is looked at, so it is written even when nothing is
    // waited for.
    EXPECT_EQ(Self->LatentFloat, 2.f);
}

TEST_F(ActorNativesAttach, ToWorldFrameTurnsALocalOffsetByTheActorsRotationOnly)
{
    Self->Location = FVector(10.f, 0.f, 0.f);
    Self->Rotation = FRotator(0, 16384, 0);
    // A scale of 3 would put Y at 6 instead of 2 if it were applied.
    Self->DrawScale = 3.f;
    FVector World(0.f, 0.f, 0.f);
    // The quarter turn takes (2, 0, 1) to (0, 2, 1), and the location adds 10 on X: (10, 2, 1).
    Call(&AActor::execToWorldFrame, [](FScriptAssembler& A) { A.VectorConst(2.f, 0.f, 1.f); }, &World);
    EXPECT_NEAR(World.X, 10.f, 1e-3f);
    EXPECT_NEAR(World.Y, 2.f, 1e-3f);
    EXPECT_NEAR(World.Z, 1.f, 1e-3f);
    Self->Rotation = FRotator(0, 0, 0);
    Self->DrawScale = 1.f;
}
