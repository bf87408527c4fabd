// Cut-scenes: navigating a scene's actions, sampling its path, the
// timeline, and playing a scene: its events, speed, end, abort, loop and
// next scene, and the viewer's rotation blend.
#include "Level/LevelTestSupport.h"
#include "NativeCalls.h"

namespace
{

// The scene events as the scene raises them: the name, and the event name of TriggerEvent.
std::vector<std::string>& SceneEvents()
{
    // A function-local static outlives each test, so MatineeTest::SetUp has to empty it; otherwise
    // events of one test would show up in the next one's comparison.
    static std::vector<std::string> Events;
    return Events;
}

// Nothing here creates an object of this class: its method is cast to Native and hung on the scene
// manager's events. The method may therefore use Stack but no members of its own, because the
// object it runs on is not a USceneEventRecorder.
class USceneEventRecorder : public UObject
{
public:
    void execRecord(FFrame& Stack, void* const Result)
    {
        std::string Name = Stack.Node->GetName();
        // TriggerEvent is recorded with its argument, read as the FName at the very start of the
        // parameters. A trigger for NextScene becomes "TriggerEvent:NextScene", while the other
        // two events leave just their names.
        if (Name == "TriggerEvent")
            Name += std::string(":") + *(*(FName*)Stack.Locals);
        SceneEvents().push_back(Name);
    }
};

// Fixture that gives each test a fresh scene manager in a level. The tests either question its
// parts directly or tick the scene by hand, and compare what execRecord logged.
class MatineeTest : public LevelWorld, public FNativeCalls
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // SubActions derives from this fixture, so this function runs once for each of the two
        // suites. The flag lets the first run add the events to the shared class and makes the
        // second one return, so they are not added twice.
        static bool bAdded = false;
        if (std::exchange(bAdded, true))
            return;
        const Native Record = static_cast<Native>(&USceneEventRecorder::execRecord);
        UClass* const Class = ASceneManager::StaticClass();
        AddNativeEvent(Class, "SceneStarted", Record, 0);
        AddNativeEvent(Class, "SceneEnded", Record, 0);
        // The size must cover the parameter block, since the recorder reads the event name from
        // it; the two events above carry no parameters and pass 0.
        AddNativeEvent(Class, "TriggerEvent", Record, sizeof(FTriggerEventParms));
        HashNativeEvents(Class);
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        SceneEvents().clear();
        Scene = (ASceneManager*)Level->SpawnActor(ASceneManager::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                  FRotator(0, 0, 0), nullptr, 1);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests of
        // this fixture can use Scene without checking it.
        ASSERT_NE(Scene, nullptr);
        MakeDriver(ALevelTestActor::StaticClass());
    }

    // Appends an action with its own interpolation point to the end of the scene's list, so the
    // order of calls is the order of the path. It refreshes neither samples nor timeline: a test
    // that needs them calls RebuildPath or SetSceneStartTime afterwards.
    template<class T = UActionMoveCamera> T* AddAction(FVector At, FLOAT Duration)
    {
        T* const Action = ConstructObject<T>(T::StaticClass(), UObject::GetTransientPackage());
        Action->IntPoint = Spawn<AInterpolationPoint>(At);
        Action->Duration = Duration;
        Scene->Actions.AddItem(Action);
        return Action;
    }

    // Starts the scene with a viewer and plays its start tick.
    AActor* Start(FLOAT DeltaTime = 0.1f)
    {
        // The viewer begins 500 units above the paths used here, so being moved onto the path
        // shows up as a change in Z.
        AActor* const Viewer = Spawn(FVector(0.f, 0.f, 500.f));
        Scene->Viewer = Viewer;
        // Setting the flag only requests play. The following tick does the starting: it raises
        // SceneStarted and leaves the scene time at 0, so its DeltaTime is not played.
        Scene->bIsRunning = 1;
        Scene->Tick(DeltaTime, LEVELTICK_All);
        return Viewer;
    }

    ASceneManager* Scene = nullptr;
};

} // namespace

TEST_F(MatineeTest, NavigatesActionsRoundTheList)
{
    // With a single action both directions wrap round to that same action.
    UMatAction* const X = AddAction(FVector(0.f, 0.f, 0.f), 1.f);
    EXPECT_EQ(GMatineeTools.GetNextAction(Scene, X), X);
    EXPECT_EQ(GMatineeTools.GetPrevAction(Scene, X), X);
    UMatAction* const Y = AddAction(FVector(100.f, 0.f, 0.f), 1.f);
    EXPECT_EQ(GMatineeTools.GetNextAction(Scene, Y), X);
    EXPECT_EQ(GMatineeTools.GetPrevAction(Scene, X), Y);
    // This action is never put in the scene's list. Its index is -1, so the next action comes out
    // as the first of the list and the previous one as the last.
    UMatAction* const Foreign = ConstructObject<UActionPause>(UActionPause::StaticClass(), UObject::GetTransientPackage());
    EXPECT_EQ(GMatineeTools.GetActionIdx(Scene, Foreign), -1);
    EXPECT_EQ(GMatineeTools.GetNextAction(Scene, Foreign), X);
    EXPECT_EQ(GMatineeTools.GetPrevAction(Scene, Foreign), Y);
    EXPECT_EQ(GMatineeTools.GetActionIdx(nullptr, X), -1);
    EXPECT_EQ(GMatineeTools.GetNextAction(nullptr, X), nullptr);

    // Modes just outside the range at either end, 5 and -1, must give the same text as mode 0 and
    // not read past the known descriptions.
    const struct { INT Mode; const char* Desc; } Descs[] = {
        { 0, "None" }, { 1, "Look at Actor" }, { 2, "Face Path" }, { 3, "Interpolation" }, { 4, "Dolly" },
        { 5, "None" }, { -1, "None" },
    };
    for (const auto& D : Descs)
        EXPECT_STREQ(*GMatineeTools.GetOrientationDesc(D.Mode), D.Desc);
}

TEST_F(MatineeTest, StraightSegmentsAreSampledEvenly)
{
    UMatAction* const A = AddAction(FVector(0.f, 0.f, 0.f), 1.f);
    // The distance is chosen for round numbers: 100 samples including both ends leave 99 steps,
    // and 297 / 99 is 3 units a step.
    UActionMoveCamera* const B = AddAction(FVector(297.f, 0.f, 0.f), 1.f);
    B->EndControlPoint = FVector(0.f, 500.f, 0.f);     // ignored by a straight segment
    TArray<FVector> Samples;
    GMatineeTools.GetSamples(Scene, A, &Samples);
    // Fatal on purpose, because the loop below indexes 100 samples.
    ASSERT_EQ(Samples.Num(), 100);
    for (INT i = 0; i < 100; i++)
    {
        EXPECT_NEAR(Samples(i).X, 3.f * (FLOAT)i, 1e-3f);
        EXPECT_EQ(Samples(i).Y, 0.f);
    }
    // The length is stored on the action the segment arrives at, B, although the samples were
    // asked for with its start action A.
    EXPECT_NEAR(B->PathLength, 297.f, 1e-3f);

    // A zero-length segment: every sample the point, no length; a pause's segment is straight.
    UActionPause* const C = AddAction<UActionPause>(FVector(297.f, 0.f, 0.f), 1.f);
    // A handle far off the line would give the segment a length if it were used; the length of 0
    // below shows that it is not.
    C->EndControlPoint = FVector(0.f, 500.f, 0.f);
    Samples.Empty();
    GMatineeTools.GetSamples(Scene, B, &Samples);
    ASSERT_EQ(Samples.Num(), 100);
    EXPECT_EQ(Samples(99), FVector(297.f, 0.f, 0.f));
    EXPECT_EQ(C->PathLength, 0.f);

    // One action alone has no segment.
    Scene->Actions.Empty();
    // A's next action is now A itself, as the list wraps round. That must count as no segment at
    // all, not as one of zero length with 100 equal samples.
    Scene->Actions.AddItem(A);
    Samples.Empty();
    GMatineeTools.GetSamples(Scene, A, &Samples);
    EXPECT_EQ(Samples.Num(), 0);
}

// A segment takes its start action's leaving handle and its end action's arriving handle.
TEST_F(MatineeTest, BezierSegmentsUseTheirOwnHandles)
{
    UActionMoveCamera* const A = AddAction(FVector(0.f, 0.f, 0.f), 1.f);
    UActionMoveCamera* const B = AddAction(FVector(300.f, 0.f, 0.f), 1.f);
    // The style of the arriving action decides how the segment is drawn; A keeps its default and
    // the segment from A to B is still curved.
    B->PathStyle = 1;
    A->StartControlPoint = FVector(0.f, 300.f, 0.f);
    B->EndControlPoint = FVector(0.f, 300.f, 0.f);
    B->StartControlPoint = FVector(0.f, 0.f, -999.f);  // shapes the next segment only
    // The two handles that do not belong to this segment point along Z, while everything else lies
    // in the plane Z = 0. Any mix-up of handles would give a sample with a Z other than 0.
    A->EndControlPoint = FVector(0.f, 0.f, -999.f);
    TArray<FVector> Samples;
    GMatineeTools.GetSamples(Scene, A, &Samples);
    ASSERT_EQ(Samples.Num(), 100);
    EXPECT_EQ(Samples(0), FVector(0.f, 0.f, 0.f));
    EXPECT_NEAR(Samples(99).X, 300.f, 0.01f);
    EXPECT_NEAR(Samples(99).Y, 0.f, 0.01f);
    // With both handles at Y = 300 the curve's height is 900 * t * (1 - t), or 225 at t = 0.5.
    // With 99 even steps the nearest sample is t = 49 / 99, about 224.98, hence the tolerance of
    // 0.1.
    FLOAT Top = 0.f;
    for (INT i = 0; i < 100; i++)
    {
        EXPECT_EQ(Samples(i).Z, 0.f);
        Top = Max(Top, Samples(i).Y);
    }
    EXPECT_NEAR(Top, 225.f, 0.1f);     // the curve's peak, 3/4 of the handles' height
    EXPECT_GT(B->PathLength, 300.f);
}

TEST_F(MatineeTest, TimelineWindowsAreSceneFractions)
{
    // A braced list is evaluated from left to right, so the three actions enter the scene in this
    // order. Of 5 seconds in all, the first takes 2 / 5 = 0.4, the second has an empty window at
    // 0.4, and the third runs on to 1.
    UMatAction* const Actions[3] = { AddAction(FVector(0.f, 0.f, 0.f), 2.f), AddAction(FVector(100.f, 0.f, 0.f), 0.f),
                                     AddAction(FVector(200.f, 0.f, 0.f), 3.f) };
    UMatSubAction* const Sub = ConstructObject<UMatSubAction>(UMatSubAction::StaticClass(),
                                                              UObject::GetTransientPackage());
    // The delay counts from the start of the owning action, which begins at 2 seconds: the window
    // is (2 + 0.5) / 5 = 0.5 to (2.5 + 1) / 5 = 0.7.
    Sub->Delay = 0.5f;
    Sub->Duration = 1.f;
    // Left over as if from an earlier play; SetSceneStartTime must put it back to waiting.
    Sub->Status = SASTATUS_Expired;
    Actions[2]->SubActions.AddItem(Sub);
    Scene->SetSceneStartTime();
    EXPECT_EQ(Scene->TotalSceneTime, 5.f);
    const FLOAT Windows[3][2] = { { 0.f, 0.4f }, { 0.4f, 0.4f }, { 0.4f, 1.f } };
    for (INT i = 0; i < 3; i++)
    {
        EXPECT_FLOAT_EQ(Actions[i]->PctStarting, Windows[i][0]);
        EXPECT_FLOAT_EQ(Actions[i]->PctEnding, Windows[i][1]);
    }
    // The comparison in the loop allows a few units of rounding. The end of the last window must
    // be 1 to the bit.
    EXPECT_EQ(Actions[2]->PctEnding, 1.f);
    // The scene keeps its own list of sub-actions, gathered from the lists of its actions.
    ASSERT_EQ(Scene->SubActions.Num(), 1);
    EXPECT_EQ(Sub->Status, SASTATUS_Waiting);
    EXPECT_FLOAT_EQ(Sub->PctStarting, 0.5f);
    EXPECT_FLOAT_EQ(Sub->PctEnding, 0.7f);

    // The status steps: strictly after the start, up to the end inclusive, one last update, then expired.
    const struct { FLOAT Pct; BYTE Status; UBOOL Result; } Steps[] = {
        { 0.5f, SASTATUS_Waiting, 1 }, { 0.6f, SASTATUS_Running, 1 }, { 0.7f, SASTATUS_Running, 1 },
        { 0.8f, SASTATUS_Ending, 1 }, { 0.9f, SASTATUS_Expired, 0 },
    };
    for (const auto& S : Steps)
    {
        // The steps depend on their order, as each update goes on from the status the one before
        // left. The result turns 0 only with the update that finds the sub-action finished.
        EXPECT_EQ(Sub->Update(S.Pct, Scene), S.Result);
        EXPECT_EQ(Sub->Status, S.Status);
    }
}

TEST_F(MatineeTest, PlaysAlongThePathAndEndsPastItsTime)
{
    AddAction(FVector(0.f, 0.f, 0.f), 5.f);
    // An action's time is spent on the segment that arrives at it, and the first action's segment
    // comes round from the last point. Play therefore begins at X = 1000, goes back to 0 in the
    // first five seconds and out to 1000 again in the next five.
    AddAction(FVector(1000.f, 0.f, 0.f), 5.f);
    Scene->RebuildPath();
    // The count lives in the global GMatineeTools, so it is compared with its value before the
    // start and not with a fixed number.
    const INT Executing = GMatineeTools.ScenesExecuting;
    AActor* const Viewer = Start(0.5f);
    EXPECT_EQ(SceneEvents(), std::vector<std::string>{ "SceneStarted" });
    EXPECT_TRUE(Scene->bIsSceneStarted);
    EXPECT_EQ(Scene->CurrentTime, 0.f);
    EXPECT_EQ(GMatineeTools.ScenesExecuting, Executing + 1);
    EXPECT_TRUE(Viewer->bInterpolating);
    // Placed at the start of the path; its jump counts as velocity over the tick.
    EXPECT_NEAR(Viewer->Location.X, 1000.f, 1.f);
    // From 500 down to 0 in a tick of 0.5 seconds is -1000 units a second.
    EXPECT_NEAR(Viewer->Velocity.Z, -1000.f, 1.f);

    Scene->SceneSpeed = 2.f;
    // Ten ticks of 0.5 at speed 2 add up to the 10 seconds of the scene. These steps are exact in
    // binary, so the time lands on the end and not past it, and the scene must still be running.
    for (INT i = 0; i < 10; i++)
        Scene->Tick(0.5f, LEVELTICK_All);
    // Five seconds at double speed: the whole scene played, the fraction exactly 1.
    EXPECT_TRUE(Scene->bIsRunning);
    EXPECT_EQ(Scene->PctSceneComplete, 1.f);
    const FVector Last = Viewer->Location;
    // One more tick goes past the end. It ends the scene without moving the viewer again and
    // undoes what the start set: the interpolating flag and the count of executing scenes.
    Scene->Tick(0.5f, LEVELTICK_All);
    EXPECT_FALSE(Scene->bIsRunning);
    EXPECT_EQ(Viewer->Location, Last);
    EXPECT_FALSE(Viewer->bInterpolating);
    EXPECT_EQ(GMatineeTools.ScenesExecuting, Executing);
    EXPECT_EQ(SceneEvents(), (std::vector<std::string>{ "SceneStarted", "SceneEnded" }));
    // The samples are dropped at the end, so a scene that is to be played again along its path
    // needs RebuildPath first.
    EXPECT_EQ(Scene->SampleLocations.Num(), 0);
}

// How a scene ends: the next scene, its own tag again, or nothing after an abort.
TEST_F(MatineeTest, EndEventsForNextSceneLoopAndAbort)
{
    const FName Next("NextScene", FNAME_Add), Own("OwnScene", FNAME_Add);
    // After a normal end the next scene takes precedence over looping, and the scene's own tag is
    // triggered only if there is no next scene. An abort drops the next scene, but a looping scene
    // still triggers its own tag.
    const struct { UBOOL bAbort; UBOOL bLoop; UBOOL bNext; std::vector<std::string> Events; } Cases[] = {
        { 0, 0, 1, { "SceneStarted", "SceneEnded", "TriggerEvent:NextScene" } },
        { 0, 1, 1, { "SceneStarted", "SceneEnded", "TriggerEvent:NextScene" } },
        { 0, 1, 0, { "SceneStarted", "SceneEnded", "TriggerEvent:OwnScene" } },
        { 1, 0, 1, { "SceneStarted", "SceneEnded" } },
        { 1, 1, 1, { "SceneStarted", "SceneEnded", "TriggerEvent:OwnScene" } },
    };
    AddAction(FVector(0.f, 0.f, 0.f), 1.f);
    AddAction(FVector(100.f, 0.f, 0.f), 1.f);
    // A looping scene starts over by triggering this tag. Here the event is merely recorded, so
    // the scene stays stopped and each case ends after one play.
    Scene->Tag = Own;
    for (const auto& C : Cases)
    {
        SCOPED_TRACE(testing::Message() << C.bAbort << C.bLoop << C.bNext);
        SceneEvents().clear();
        // The same scene serves all cases, so the abort flag must not carry over from one case to
        // the next.
        Scene->bAbortCinematic = 0;
        Scene->bLooping = C.bLoop;
        Scene->NextSceneTag = C.bNext ? Next : NAME_None;
        // Needed in each case, because the end of the previous play emptied the samples.
        Scene->RebuildPath();
        Start();
        if (C.bAbort)
        {
            // AbortScene takes no script arguments, hence the empty lambda. The scene is then
            // given one tick in which to act on the abort before its state is checked.
            Call(Scene, &ASceneManager::execAbortScene, [](FScriptAssembler&) {});
            Scene->Tick(0.1f, LEVELTICK_All);
        }
        else
            for (INT i = 0; i < 21 && Scene->bIsRunning; i++)
                Scene->Tick(0.1f, LEVELTICK_All);
        // For a case without an abort this also catches a scene that never ends: the loop above
        // gives up after 21 ticks of 0.1, just over the 2 seconds of the two actions.
        EXPECT_FALSE(Scene->bIsRunning);
        EXPECT_EQ(SceneEvents(), C.Events);
    }
}

TEST_F(MatineeTest, ScenesThatCannotPlayEndAtOnce)
{
    // No viewer.
    AddAction(FVector(0.f, 0.f, 0.f), 1.f);
    // The next scene is set so that its absence from the events below means something: a scene
    // that cannot play raises its start and end but does not trigger the next one.
    Scene->NextSceneTag = FName("NextScene", FNAME_Add);
    // Start() is not used here, because it would supply a viewer.
    Scene->bIsRunning = 1;
    Scene->Tick(0.1f, LEVELTICK_All);
    EXPECT_FALSE(Scene->bIsRunning);
    EXPECT_EQ(SceneEvents(), (std::vector<std::string>{ "SceneStarted", "SceneEnded" }));

    // No time to play.
    SceneEvents().clear();
    // The only action now lasts 0 seconds, which makes the whole scene 0 long. Start() does supply
    // a viewer this time, so the missing time is the only obstacle.
    Scene->Actions(0)->Duration = 0.f;
    Start();
    EXPECT_FALSE(Scene->bIsRunning);
    EXPECT_EQ(SceneEvents(), (std::vector<std::string>{ "SceneStarted", "SceneEnded" }));
}

// A reversed axis turns the long way: 1000 to 3000 travels 2000 - 65535.
TEST_F(MatineeTest, ReversedAxesTurnTheLongWay)
{
    AddAction(FVector(0.f, 0.f, 0.f), 1.f);
    AddAction(FVector(100.f, 0.f, 0.f), 1.f);
    Scene->SetSceneStartTime();
    Scene->CamOrientation.CamOrientation = CAMORIENT_None;
    Scene->CamOrientation.StartingRotation = FRotator(1000, 0, 0);
    Scene->CamOrientation.bReversePitch = 1;
    // A blend value of 1 applies the full turn from the starting rotation. The result, 1000 -
    // 63535 = -62535, is left as it is and not wrapped into one positive turn.
    Scene->RotInterpolator._value = 1.f;
    FRotator R = Scene->GetRotation(nullptr, 0.5f, FVector(0.f, 0.f, 0.f), FRotator(3000, 0, 0), nullptr, 0);
    EXPECT_EQ(R.Pitch, 1000 - 63535);
    Scene->RotInterpolator._value = 0.5f;
    // The shake is added whole, after the blend, and is not scaled by it: 1000 - 31767.5 + 10 =
    // -30757.5, which the cast cuts to -30757.
    Scene->CameraShake = FVector(10.f, 0.f, 0.f);
    R = Scene->GetRotation(nullptr, 0.5f, FVector(0.f, 0.f, 0.f), FRotator(3000, 0, 0), nullptr, 0);
    EXPECT_EQ(R.Pitch, (INT)(1000.f - 63535.f * 0.5f + 10.f));

    // The ease-in: a time of 0 keeps the value; a real time starts at 0 and ends past its time near 1.
    FInterpolator Ease = Scene->RotInterpolator;
    // Ease is a copy that still holds the 0.5 set above, so a value kept by Start(0) can be told
    // from one reset to 0 or 1.
    Ease.Start(0.f);
    EXPECT_TRUE(Ease.bDone);
    EXPECT_EQ(Ease._value, 0.5f);
    Ease.Start(1.f);
    EXPECT_EQ(Ease._value, 0.f);
    // A hundred steps of 0.01 reach about 1 second but do not pass it, so the blend is not done
    // yet; the next step passes it. The final value is near 1 and is not snapped to it.
    for (INT i = 0; i < 100; i++)
        Ease.Tick(0.01f);
    EXPECT_FALSE(Ease.bDone);
    Ease.Tick(0.01f);
    EXPECT_TRUE(Ease.bDone);
    EXPECT_NEAR(Ease._value, 1.f, 0.05f);
}

TEST_F(MatineeTest, TotalSceneTimeCountsActionsAddedLater)
{
    AddAction(FVector(0.f, 0.f, 0.f), 1.f);
    AddAction(FVector(100.f, 0.f, 0.f), 2.f);
    Scene->RebuildPath();
    Start();
    // This action comes after the start has worked out the timeline. The script function adds up
    // the durations anew, 1 + 2 + 4 = 7, and skips the null entry, whereas the stored total stays
    // at 1 + 2 = 3.
    AddAction(FVector(200.f, 0.f, 0.f), 4.f);
    Scene->Actions.AddItem(nullptr);
    EXPECT_EQ(Call<FLOAT>(Scene, &ASceneManager::execGetTotalSceneTime, [](FScriptAssembler&) {}), 7.f);
    EXPECT_EQ(Scene->TotalSceneTime, 3.f);
}

// The viewer's state code, "FinishInterpolation(); Tag = 'Arrived';", waits
// while the scene plays and goes on in the level tick that ends it.
TEST_F(MatineeTest, FinishInterpolationWaitsForTheEndOfTheScene)
{
    // A duration of 0 makes the segment leading back to the first point take no time, so the
    // viewer goes straight from X = 0 towards 300 during the one second of the second action.
    AddAction(FVector(0.f, 0.f, 0.f), 0.f);
    AddAction(FVector(300.f, 0.f, 0.f), 1.f);
    Scene->RebuildPath();
    AActor* const Viewer = Spawn(FVector(0.f, 0.f, 0.f));
    UState* const State = (UState*)UObject::StaticConstructObject(UState::StaticClass(), ALevelTestActor::StaticClass(),
                                                                 NAME_None, 0, nullptr, GError);
    UProperty* const Tag = FindField<UProperty>(AActor::StaticClass(), "Tag");
    ASSERT_NE(Tag, nullptr);
    const INT N_FinishInterpolation = 301;
    FScriptAssembler A;
    // The state code calls the native without arguments, then assigns the tag, then stops. The
    // assignment can run only once the latent wait is over, so the tag tells when the code went
    // on.
    A.Label("Begin").Native(N_FinishInterpolation).EndParms();
    A.Let().Instance(Tag).NameConst("Arrived");
    A.Stop();
    // The label table is added while the assembler still holds the code, and its offset is kept in
    // the state; Into then hands the finished code to the state.
    State->LabelTableOffset = (WORD)A.LabelTable({ { "Begin", "Begin" } });
    A.Into(State);
    ASSERT_NE(Viewer->StateFrame, nullptr);
    // The viewer is put into the state by hand, with its code pointer at the first byte of the
    // state's script. The script must not be changed after this, or the pointer could dangle.
    Viewer->StateFrame->Node = Viewer->StateFrame->StateNode = State;
    Viewer->StateFrame->Code = State->Script.GetData();
    Scene->Viewer = Viewer;
    // Start() would spawn another viewer and use up the start tick, which is counted by the loop
    // below.
    Scene->bIsRunning = 1;

    const FName Arrived("Arrived", FNAME_Add);
    INT Ticks = 0;
    for (; Ticks < 20 && Scene->bIsRunning; Ticks++)
    {
        EXPECT_NE(Viewer->Tag, Arrived) << "tick " << Ticks;
        // The whole level is ticked, not just the scene, because the viewer's state code must run
        // as well. The tag is checked before each tick, while the scene is still running.
        Level->Tick(LEVELTICK_All, 0.1f);
    }
    // The start tick, then ten of play: in single precision ten steps of 0.1
    // add up to just past 1, so the tenth ends the scene where the ninth left the viewer.
    EXPECT_EQ(Ticks, 11);
    EXPECT_FALSE(Scene->bIsRunning);
    EXPECT_EQ(Viewer->Tag, Arrived);
    EXPECT_EQ(Viewer->StateFrame->LatentAction, 0);
    // Nine tenths of the way from 0 to 300: the tick that ends the scene does not move the viewer.
    EXPECT_NEAR(Viewer->Location.X, 270.f, 0.01f);
}

/*-----------------------------------------------------------------------------
    Sub-actions.
-----------------------------------------------------------------------------*/

namespace
{

// A player controller with the view fields its script class declares.
class ASubActionTestPlayer : public APlayerController
{
    DECLARE_CLASS(ASubActionTestPlayer, APlayerController, 0, Engine)
    FVector FlashScale = FVector(0.f, 0.f, 0.f);
    FVector FlashFog = FVector(0.f, 0.f, 0.f);
    FLOAT   FovAngle = 0.f;
    ASubActionTestPlayer() {}
    // Declares the three members as script properties at their real offsets. A write through a
    // property found by name thus lands in the C++ member that the tests read.
    void StaticConstructor()
    {
        FNativeFieldDeclarer D(GetClass());
        D.Struct("FlashScale", (INT)offsetof(ASubActionTestPlayer, FlashScale), 1, TNativeStruct<FVector>::Get());
        D.Struct("FlashFog", (INT)offsetof(ASubActionTestPlayer, FlashFog), 1, TNativeStruct<FVector>::Get());
        D.Plain<UFloatProperty>("FovAngle", (INT)offsetof(ASubActionTestPlayer, FovAngle), 1);
    }
};

// Drives sub-actions one at a time: a test makes one with Windowed, then calls Update with
// fractions of the scene of its own choosing. The scene itself is not ticked, so nothing but these
// calls changes the results.
class SubActions : public MatineeTest
{
protected:
    ASubActionTestPlayer* Player = nullptr;

    void SetUp() override
    {
        MatineeTest::SetUp();
        Player = Spawn<ASubActionTestPlayer>(FVector(0.f, 0.f, 500.f));
        Scene->Viewer = Player;
        Scene->SceneSpeed = 1.f;
    }

    // A sub-action whose window runs from Start to End of the scene.
    template<class T> T* Windowed(FLOAT Start, FLOAT End)
    {
        // The window is written directly, without a delay, a duration or an owning action.
        // PctDuration must agree with the two ends, as SetSceneStartTime does not fill it in here.
        T* const Sub = ConstructObject<T>(T::StaticClass(), UObject::GetTransientPackage());
        Sub->PctStarting = Start;
        Sub->PctEnding = End;
        Sub->PctDuration = End - Start;
        return Sub;
    }

    INT Triggers(const char* Event)
    {
        // Compares whole entries, so an event whose name merely begins the same is not counted.
        return (INT)std::count(SceneEvents().begin(), SceneEvents().end(), std::string("TriggerEvent:") + Event);
    }
};

} // namespace

IMPLEMENT_CLASS(ASubActionTestPlayer)

TEST_F(SubActions, TheStatusWaitsPastTheStartRunsToTheEndInclusiveEndsOnceAndThenExpiresWithoutEffect)
{
    USubActionTrigger* const Sub = Windowed<USubActionTrigger>(0.2f, 0.5f);
    Sub->EventName = FName("Boom", FNAME_Add);
    struct FStep { FLOAT Pct; BYTE Status; UBOOL Result; INT Fired; };
    // Fired is a running total. The trigger goes off in each update that finds it running and once
    // more in the ending one, but not at the exact start of the window nor when it expires.
    const FStep Steps[] = {
        { 0.2f, SASTATUS_Waiting, 1, 0 },    { 0.2001f, SASTATUS_Running, 1, 1 }, { 0.5f, SASTATUS_Running, 1, 2 },
        { 0.5001f, SASTATUS_Ending, 1, 3 },  { 0.6f, SASTATUS_Expired, 0, 3 },
    };
    for (const FStep& S : Steps)
    {
        EXPECT_EQ(Sub->Update(S.Pct, Scene), S.Result) << S.Pct;
        EXPECT_EQ(Sub->Status, S.Status) << S.Pct;
        EXPECT_EQ(Triggers("Boom"), S.Fired) << S.Pct;
    }
    EXPECT_FALSE(Sub->IsRunning());
    // A value outside the known statuses must still give a text.
    Sub->Status = 7;
    EXPECT_EQ(Sub->GetStatusDesc(), FString("Unknown"));
}

TEST_F(SubActions, ATriggerFiresOnceWithoutDurationAndFourTimesOverAWindowOfThreeUpdates)
{
    USubActionTrigger* const Instant = Windowed<USubActionTrigger>(0.3f, 0.3f);
    Instant->EventName = FName("Once", FNAME_Add);
    USubActionTrigger* const Spanning = Windowed<USubActionTrigger>(0.2f, 0.5f);
    Spanning->EventName = FName("Four", FNAME_Add);
    // Spanning is running at 0.25, 0.35 and 0.45 and ending at 0.55, which makes four. Instant is
    // still waiting at 0.25 and already past its end at 0.35, so it fires just then. Expired ones
    // are left out of further updates.
    for (const FLOAT Pct : { 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f })
        for (USubActionTrigger* Sub : { Instant, Spanning })
            if (Sub->Status != SASTATUS_Expired)
                Sub->Update(Pct, Scene);
    EXPECT_EQ(Triggers("Once"), 1);
    EXPECT_EQ(Triggers("Four"), 4);
}

TEST_F(SubActions, FadesRampTheFlashAndEndAtExactlyOneOrZero)
{
    for (const UBOOL bOut : { 0, 1 })
    {
        USubActionFade* const Fade = Windowed<USubActionFade>(0.2f, 0.6f);
        Fade->FadeColor = FColor(255, 51, 0, 7);
        Fade->bFadeOut = bOut;
        // Halfway through the window, (0.4 - 0.2) / 0.4 = 0.5, so fading in and out give the same
        // scale. The fog is the colour divided by 255, so 51 becomes 0.2; the alpha of 7 plays no
        // part.
        Fade->Update(0.4f, Scene);
        EXPECT_NEAR(Player->FlashScale.X, 0.5f, 1e-5f);
        EXPECT_EQ(Player->FlashFog, FVector(1.f, 0.2f, 0.f));
        // The first update past the window sets the exact end value, 0 for a fade out and 1 for a
        // fade in, and does not extend the ramp.
        Fade->Update(0.61f, Scene);
        EXPECT_EQ(Player->FlashScale.X, bOut ? 0.f : 1.f);
        // A marker value that neither fade would leave, so any write by the expiring update would
        // be noticed.
        Player->FlashScale.X = 0.25f;
        Fade->Update(0.7f, Scene);      // expires and leaves the flash alone
        EXPECT_EQ(Player->FlashScale.X, 0.25f);
    }

    // A viewer that is not a player controller is not faded.
    USubActionFade* const Fade = Windowed<USubActionFade>(0.2f, 0.6f);
    Scene->Viewer = Spawn(FVector(0.f, 0.f, 0.f));
    EXPECT_EQ(Fade->Update(0.3f, Scene), 1);
    EXPECT_EQ(Fade->Status, SASTATUS_Running);
}

TEST_F(SubActions, RangesWithoutAStartTakeTheCurrentValueAndKeepItForTheNextPlay)
{
    Player->FovAngle = 90.f;
    Info->TimeDilation = 1.f;
    Scene->SceneSpeed = 2.f;
    USubActionFOV* const Fov = Windowed<USubActionFOV>(0.f, 0.5f);
    // A range that begins at 0 has no start of its own. The first update stores the current value
    // in Min, so this one runs from 90 to 30 and stands at 60 halfway through the window.
    Fov->FOV = FRange(0.f, 30.f);
    USubActionGameSpeed* const Game = Windowed<USubActionGameSpeed>(0.f, 0.5f);
    Game->GameSpeed = FRange(0.f, 0.5f);
    USubActionSceneSpeed* const Speed = Windowed<USubActionSceneSpeed>(0.f, 0.5f);
    Speed->SceneSpeed = FRange(0.f, 4.f);
    for (UMatSubAction* Sub : std::initializer_list<UMatSubAction*>{ Fov, Game, Speed })
        Sub->Update(0.25f, Scene);
    EXPECT_EQ(Fov->FOV.Min, 90.f);
    EXPECT_FLOAT_EQ(Player->FovAngle, 60.f);
    EXPECT_EQ(Game->GameSpeed.Min, 1.f);
    EXPECT_FLOAT_EQ(Info->TimeDilation, 0.75f);
    EXPECT_EQ(Speed->SceneSpeed.Min, 2.f);
    EXPECT_FLOAT_EQ(Scene->SceneSpeed, 3.f);
    // At 0.6 the window is over, so each value must be exactly the end of its range.
    for (UMatSubAction* Sub : std::initializer_list<UMatSubAction*>{ Fov, Game, Speed })
        Sub->Update(0.6f, Scene);
    EXPECT_EQ(Player->FovAngle, 30.f);
    EXPECT_EQ(Info->TimeDilation, 0.5f);
    EXPECT_EQ(Scene->SceneSpeed, 4.f);

    // The next play starts from the captured values, not from the ends reached.
    Fov->Status = Game->Status = Speed->Status = SASTATUS_Waiting;
    // Only the status was reset, and Min still holds the captured value. Had it been captured
    // again, the field of view would run from 30 to 30 and stay there, instead of standing at 60
    // again.
    for (UMatSubAction* Sub : std::initializer_list<UMatSubAction*>{ Fov, Game, Speed })
        Sub->Update(0.25f, Scene);
    EXPECT_FLOAT_EQ(Player->FovAngle, 60.f);
    EXPECT_FLOAT_EQ(Info->TimeDilation, 0.75f);
    EXPECT_FLOAT_EQ(Scene->SceneSpeed, 3.f);
}

TEST_F(SubActions, CameraShakeAddsItsDrawToTheScenesShakeOnEveryUpdateOfItsWindow)
{
    USubActionCameraShake* const Still = Windowed<USubActionCameraShake>(0.f, 0.5f);
    Still->Shake = FRangeVector(FRange(0.f, 0.f), FRange(0.f, 0.f), FRange(0.f, 0.f));
    USubActionCameraShake* const Pitch = Windowed<USubActionCameraShake>(0.f, 0.5f);
    // A range with equal ends leaves nothing to chance: each draw is 100, and two updates add up
    // to 200.
    Pitch->Shake = FRangeVector(FRange(100.f, 100.f), FRange(0.f, 0.f), FRange(0.f, 0.f));
    Scene->CameraShake = FVector(0.f, 0.f, 0.f);
    Still->Update(0.1f, Scene);
    EXPECT_EQ(Scene->CameraShake, FVector(0.f, 0.f, 0.f));
    Pitch->Update(0.1f, Scene);
    Pitch->Update(0.2f, Scene);
    EXPECT_EQ(Scene->CameraShake, FVector(200.f, 0.f, 0.f));
    // The shake reports no text at all, not even the common part that the other kinds begin with.
    EXPECT_EQ(Pitch->GetStatString(), FString());
}

TEST_F(SubActions, AnOrientationSkippedWithinOneFrameStillAppliesOnceAndExpires)
{
    USubActionOrientation* const Turn = Windowed<USubActionOrientation>(0.2f, 0.3f);
    EXPECT_EQ(Turn->CamOrientation.CamOrientation, CAMORIENT_FacePath);
    AActor* const Dolly = Spawn(FVector(100.f, 0.f, 500.f));
    Turn->CamOrientation.CamOrientation = CAMORIENT_Dolly;
    Turn->CamOrientation.DollyWith = Dolly;
    Turn->CamOrientation.EaseInTime = 0.5f;
    Player->Rotation = FRotator(0, 16384, 0);
    // One update jumps from before the window to well past it. The orientation must still reach
    // the scene, and the sub-action expires within the same call, though the result is still 1.
    EXPECT_EQ(Turn->Update(0.5f, Scene), 1);
    EXPECT_EQ(Turn->Status, SASTATUS_Expired);
    EXPECT_EQ(Scene->CamOrientation.CamOrientation, CAMORIENT_Dolly);
    EXPECT_EQ(Scene->CamOrientation.StartingRotation, FRotator(0, 16384, 0));
    // The offset is taken from the viewer to the dolly actor: (100, 0, 500) - (0, 0, 500).
    EXPECT_EQ(Scene->DollyOffset, FVector(100.f, 0.f, 0.f));
    // An ease-in time of 0.5 starts the blend; with a time of 0 it would be done at once.
    EXPECT_FALSE(Scene->RotInterpolator.bDone);
}

TEST_F(SubActions, SubtitlesStepTheHudsSubtitleActorWhileTheWindowRuns)
{
    AHUD* const HUD = Spawn<AHUD>();
    ASceneSubtitles* const Lines = Spawn<ASceneSubtitles>();
    ASSERT_NE(HUD, nullptr);
    ASSERT_NE(Lines, nullptr);
    Player->myHUD = HUD;
    USubActionSubTitle* const Next = Windowed<USubActionSubTitle>(0.2f, 0.5f);
    USubActionSubTitle* const Other = Windowed<USubActionSubTitle>(0.2f, 0.5f);
    Other->SubTitleMode = 1;
    // The HUD has no subtitle actor at this point, and the update must cope with that. Lines
    // exists but is not attached, so its index stays 0.
    Next->Update(0.3f, Scene);      // no subtitle actor yet
    EXPECT_EQ(Lines->CurrentIndex, 0);
    HUD->SubTitles = Lines;
    // Next steps the lines at 0.4, while running, and at 0.6, while ending; at 0.7 it expires and
    // adds nothing.
    for (const FLOAT Pct : { 0.4f, 0.6f, 0.7f })
        for (USubActionSubTitle* Sub : { Next, Other })
            Sub->Update(Pct, Scene);
    EXPECT_EQ(Lines->CurrentIndex, 2);  // running and ending; the mode-1 one changes nothing

    // The subtitle step stands beside the object system's script event, which stays reachable.
    void (ASceneSubtitles::*ScriptEvent)(UFunction*, void*, void*) = &ASceneSubtitles::ProcessEvent;
    // The type of the pointer picks the overload with three parameters. This compiles only while
    // the inherited function is visible beside the subtitle one of the same name.
    EXPECT_EQ(ScriptEvent, static_cast<void (UObject::*)(UFunction*, void*, void*)>(&UObject::ProcessEvent));
    Lines->ProcessEvent((ESST_Mode)0);
    EXPECT_EQ(Lines->CurrentIndex, 3);
}

TEST_F(SubActions, StatusTextsAreExactAndScriptTextIsNeverAFormat)
{
    // The percent signs in the description would be taken for conversions if it were ever used as
    // a format. They must come out unchanged in each text below.
    const auto Base = [](UMatSubAction* Sub) {
        Sub->Desc = "Kind %s%n";
        Sub->Delay = 1.25f;
        Sub->Duration = 2.f;
        return Sub;
    };
    // Numbers are printed with one decimal, and 1.25 lies exactly halfway in binary, so it goes to
    // the even digit: 1.2. The same holds for 40.25 further down.
    const char* const Head = "TYPE : Kind %s%n, Status : SASTATUS_Waiting, Delay : 1.2, Duration : 2.0";
    UMatSubAction* const Plain = Base(Windowed<UMatSubAction>(0.f, 1.f));
    EXPECT_EQ(Plain->GetStatString(), FString(Head));

    // Base returns the common base type, so the pointer is cast back to the class the object was
    // made with.
    USubActionFade* const Fade = (USubActionFade*)Base(Windowed<USubActionFade>(0.f, 1.f));
    Fade->FadeColor = FColor(1, 2, 3, 4);
    Fade->bFadeOut = 1;
    // The fade's own part follows the common text without a separator, unlike the other kinds, and
    // the alpha of the colour is not printed.
    EXPECT_EQ(Fade->GetStatString(), FString(Head) + "Fade [Out], Color : 1,2,3\n");
    USubActionTrigger* const Trigger = (USubActionTrigger*)Base(Windowed<USubActionTrigger>(0.f, 1.f));
    Trigger->EventName = FName("DoorOpen", FNAME_Add);
    EXPECT_EQ(Trigger->GetStatString(), FString(Head) + ", Event : DoorOpen\n");
    USubActionFOV* const Fov = (USubActionFOV*)Base(Windowed<USubActionFOV>(0.f, 1.f));
    Fov->FOV = FRange(85.f, 40.25f);
    EXPECT_EQ(Fov->GetStatString(), FString(Head) + ", Start : 85.0, End : 40.2\n");
    USubActionGameSpeed* const Game = (USubActionGameSpeed*)Base(Windowed<USubActionGameSpeed>(0.f, 1.f));
    Game->GameSpeed = FRange(1.f, 0.5f);
    EXPECT_EQ(Game->GetStatString(), FString(Head) + ", Start : 1.0, End : 0.5\n");
    USubActionSceneSpeed* const Speed = (USubActionSceneSpeed*)Base(Windowed<USubActionSceneSpeed>(0.f, 1.f));
    Speed->SceneSpeed = FRange(2.f, 3.f);
    EXPECT_EQ(Speed->GetStatString(), FString(Head) + ", Start : 2.0, End : 3.0\n");
    USubActionSubTitle* const Sub = (USubActionSubTitle*)Base(Windowed<USubActionSubTitle>(0.f, 1.f));
    Sub->SubTitleMode = 3;
    EXPECT_EQ(Sub->GetStatString(), FString(Head) + ", SubTitleMode : 3\n");

    USubActionOrientation* const Turn = (USubActionOrientation*)Base(Windowed<USubActionOrientation>(0.f, 1.f));
    Turn->CamOrientation.EaseInTime = 0.5f;
    EXPECT_EQ(Turn->GetStatString(), FString(Head) + ", Orientation : Face Path, EaseInTime : 0.5\n");
    Turn->CamOrientation.CamOrientation = CAMORIENT_LookAtActor;
    // The actor is named only when the mode is to look at one, and a missing actor is written as
    // NULL.
    EXPECT_EQ(Turn->GetStatString(), FString(Head) + ", Orientation : Look at Actor, Actor : NULL, EaseInTime : 0.5\n");
    Turn->CamOrientation.LookAt = Player;
    EXPECT_EQ(Turn->GetStatString(),
              FString(Head) + ", Orientation : Look at Actor, Actor : " + Player->GetName() + ", EaseInTime : 0.5\n");
}
