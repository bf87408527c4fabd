// The level's frame and the actors' ticks: the clock and its clamps, freeze
// mode's passes, the order of owners and newly spawned actors, AI-zone
// culling, timers, life span, and state code with its latent polls.
#include <cmath>
#include "LevelTestSupport.h"

namespace
{

// Filters the event log by receiver and keeps the order of the calls, so the size tells how often
// Actor ticked since the log was last cleared, and each value is the delta after the level's own
// scaling.
std::vector<FLOAT> TickDeltas(AActor* Actor)
{
    std::vector<FLOAT> Deltas;
    for (const FSeenEvent& E : GSeenEvents())
        if (E.Name == "Tick" && E.Receiver == Actor)
            Deltas.push_back(E.Value);
    return Deltas;
}

// Outlives a single test, so LevelTickWorld::SetUp sets it back to null before each one.
AActor* GViewportPlayer = nullptr;

} // namespace

class LevelTickWorld : public LevelWorld
{
protected:
    // The base set-up must run first: it clears the recorders and makes the Level and Info that
    // the tests use. The fixed-step flag is a global, so it is switched off again for each test.
    void SetUp() override
    {
        LevelWorld::SetUp();
        GUseFixedTimeStep = 0;
        GViewportPlayer = nullptr;
    }
};

TEST_F(LevelTickWorld, TheClockIsDilatedAndClampedBeforeItAdvances)
{
    // Advance is Frame times Dilation, held between 0.0005 and 0.4. The third case fixes the
    // order: 0.25 x 2 = 0.5 is cut to 0.4, whereas clamping before dilating would let 0.5 through.
    // NaN must land on the lower bound and not spread into the clock.
    struct FCase { FLOAT Frame; FLOAT Dilation; DOUBLE Advance; };
    const FCase Cases[] = {
        { 0.f,    1.f, 0.0005 },
        { 1.f,    1.f, 0.4 },
        { 0.25f,  2.f, 0.4 },
        { 0.1f,   1.f, 0.1 },
        { NAN,    1.f, 0.0005 },
    };
    for (const FCase& C : Cases)
    {
        Info->TimeDilation = C.Dilation;
        // The same level runs through all the cases and its clock keeps growing, so each case
        // measures the difference and not the absolute time.
        const DOUBLE Before = Level->TimeSeconds;
        Level->Tick(LEVELTICK_All, C.Frame);
        EXPECT_NEAR(Level->TimeSeconds - Before, C.Advance, 1e-6) << C.Frame << " x" << C.Dilation;
        // The level's clock is a double and the info actor holds it narrowed to a float, so the
        // comparison is exact only after the same cast.
        EXPECT_EQ(Info->TimeSeconds, (FLOAT)Level->TimeSeconds);
    }
}

TEST_F(LevelTickWorld, AFreezeTransitionSlowsTheWorldButNotThePlayers)
{
    AActor* const Other = Spawn();
    GViewportPlayer = SeatViewportPlayer();
    // Both the whole duration and the time left start at 1 s. Each 0.25 s frame first lowers the
    // time left, to 0.75, 0.5, 0.25 and 0, and the delta is then scaled by left / duration: 0.25 x
    // 0.75 = 0.1875 in the first frame.
    Level->InOrOutFreezeModeDuration = Level->FreezeModeTransitionDurationLeft = 1.f;
    Level->bIsTransitionIn = 1;
    for (INT Frame = 0; Frame < 4; Frame++)
        Level->Tick(LEVELTICK_All, 0.25f);
    const std::vector<FLOAT> OtherDeltas = TickDeltas(Other);
    // An assertion that ends the test, because the lines below index the first three entries.
    ASSERT_EQ(OtherDeltas.size(), 3u) << "the fourth frame already runs the frozen pass";
    EXPECT_NEAR(OtherDeltas[0], 0.1875f, 1e-6f);
    EXPECT_NEAR(OtherDeltas[1], 0.125f, 1e-6f);
    EXPECT_NEAR(OtherDeltas[2], 0.0625f, 1e-6f);
    // Four full deltas: the viewport player is neither slowed during the transition nor stopped in
    // the frame that freezes the world.
    EXPECT_EQ(TickDeltas(GViewportPlayer), std::vector<FLOAT>(4, 0.25f));
    EXPECT_TRUE(Level->bFreezeModeActivated);
    EXPECT_EQ(Level->InOrOutFreezeModeDuration, 0.f);
    // An actor that had its turn carries the level's Ticked value of that frame. The level has
    // flipped its own value by the time Tick returns, so a handled actor holds the opposite one.
    EXPECT_EQ(Other->bTicked, (DWORD)!Level->Ticked) << "frozen actors count as ticked";
    // Frozen: an always-ticking actor still runs, unscaled.
    Other->bAlwaysTick = 1;
    Level->Tick(LEVELTICK_All, 0.25f);
    EXPECT_EQ(TickDeltas(Other).back(), 0.25f);
}

TEST_F(LevelTickWorld, OwnersTickBeforeTheirChildrenAndNewActorsTickTheSameFrame)
{
    // The child is spawned before its owner on purpose: in plain spawn order it would tick first,
    // so the expected order can come only from waiting for the owner.
    AActor* const Child = Spawn();
    AActor* const Owner = Spawn();
    Child->SetOwner(Owner);
    AActor* Spawned = nullptr;
    // The guard on Spawned limits the reaction to one spawn. The lambda holds references to this
    // test's locals; TearDown clears the reactions after the test.
    GEventReactions()["Tick"] = [&](AActor* Self, AActor*) {
        if (Self == Owner && !Spawned)
            Spawned = Spawn();
    };
    GSeenEvents().clear();
    Level->Tick(LEVELTICK_All, 0.1f);
    std::vector<AActor*> Order;
    for (const FSeenEvent& E : GSeenEvents())
        if (E.Name == "Tick")
            Order.push_back(E.Receiver);
    ASSERT_NE(Spawned, nullptr);
    // The deferred child and the new actor wait on the newly-spawned list, newest first.
    const std::vector<AActor*> Expected = { Owner, Spawned, Child };
    EXPECT_EQ(Order, Expected);
    // A static owner is not waited for.
    Owner->bStatic = 1;
    GSeenEvents().clear();
    Level->Tick(LEVELTICK_All, 0.1f);
    // Exactly one tick: the child is neither left waiting for an owner that does not tick nor run
    // twice.
    EXPECT_EQ(TickDeltas(Child).size(), 1u);
}

TEST_F(LevelTickWorld, TimeOnlyAndViewportOnlyTicksLeaveOtherActorsAlone)
{
    AActor* const Actor = Spawn();
    Level->Tick(LEVELTICK_TimeOnly, 0.1f);
    // Counts for any receiver. The log is not cleared between the two ticks, so the second check
    // covers both of them.
    EXPECT_EQ(CountEvents("Tick"), 0);
    Level->Tick(LEVELTICK_ViewportsOnly, 0.1f);
    EXPECT_EQ(CountEvents("Tick"), 0);
    EXPECT_EQ(Actor->bTicked, (DWORD)!Level->Ticked) << "it took its turn";
}

TEST_F(LevelTickWorld, APausedLevelKeepsItsClockAndTicksOnlyAlwaysTickActors)
{
    AActor* const Actor = Spawn();
    AActor* const Always = Spawn();
    Always->bAlwaysTick = 1;
    Info->Pauser = (APlayerReplicationInfo*)Spawn();
    const DOUBLE Before = Level->TimeSeconds;
    Level->Tick(LEVELTICK_All, 0.1f);
    // Exact equality, since even the clock's smallest step of 0.0005 must not be added while
    // paused.
    EXPECT_EQ(Level->TimeSeconds, Before);
    EXPECT_EQ(TickDeltas(Actor).size(), 0u);
    EXPECT_EQ(TickDeltas(Always).size(), 1u);

    // A viewport player is not ticked but still reads its input, and counts as ticked.
    AActor* const Player = SeatViewportPlayer();
    GSeenEvents().clear();
    Level->Tick(LEVELTICK_All, 0.1f);
    // The player class has no event recorders; just its Tick override and its viewport's
    // UpdateInput write to the log for it. A list with the one name therefore also proves that
    // Tick was not called.
    EXPECT_EQ(EventNames(Player), std::vector<std::string>{ "UpdateInput" });
    for (const FSeenEvent& E : GSeenEvents())
    {
        if (E.Receiver == Player)
        {
            EXPECT_FLOAT_EQ(E.Value, 0.1f);
        }
    }
    EXPECT_EQ(Player->bTicked, (DWORD)!Level->Ticked);
}

TEST_F(LevelTickWorld, DistantAIZonesAreCulledAfterTheStartUpWindow)
{
    // The level takes over the model, so the test does not delete it.
    FTestModel* const Model = new FTestModel;
    Level->ModelChecks = Model;
    // Zones 1, 2 and 3 map to AI zones 0, 1 and 7 (7: an index the table lacks).
    Model->Zones.push_back({ FBox(FVector(0.f, -10.f, -10.f), FVector(100.f, 10.f, 10.f)), nullptr, 0 });
    // The model starts with an entry for zone 0, so the boxes added here become zones 1 to 3 in
    // order. The last number of each is its row in ZonesIATable.
    Model->Zones.push_back({ FBox(FVector(100.f, -10.f, -10.f), FVector(200.f, 10.f, 10.f)), nullptr, 1 });
    Model->Zones.push_back({ FBox(FVector(200.f, -10.f, -10.f), FVector(300.f, 10.f, 10.f)), nullptr, 7 });
    AZoneIAInfo* const Near = (AZoneIAInfo*)Level->SpawnActor(AZoneIAInfo::StaticClass());
    Near->AIActivationDistance = 1;
    // Two rows, for AI zones 0 and 1. Only row 0, where the player will stand, gets an info actor
    // with its activation distance.
    Level->ZonesIATable.AddZeroed(2);
    Level->ZonesIATable(0).ZoneIAActor = Near;
    Level->ZoneIAConnectivity = (BYTE*)appMalloc(4, "ZoneIAConnectivity");
    // A 2 x 2 table of steps between AI zones: 0 from a zone to itself, 2 between the zones. With
    // activation distance 1, an actor in the other zone is too far away, as 2 > 1.
    const BYTE Distances[4] = { 0, 2, 2, 0 };
    appMemcpy(Level->ZoneIAConnectivity, Distances, 4);

    APawn* const Player = Spawn<ALevelTestPawn>();
    // Spawn places everything at the origin, so the tests write the zone numbers by hand.
    Player->Region.ZoneNumber = 1;
    // Distances are measured from the pawn of a viewport's player, so the pawn has to be tied to
    // one. This call also creates the GEngine and Client used further down.
    SeatViewportPlayer()->Pawn = Player;
    AActor* const Far = Spawn();
    Far->Region.ZoneNumber = 2;
    AActor* const AlwaysActive = Spawn();
    AlwaysActive->Region.ZoneNumber = 2;
    AlwaysActive->bAIAlwaysActive = 1;
    AActor* const BadIndex = Spawn();
    BadIndex->Region.ZoneNumber = 3;

    initLoopCounter = 0;
    Level->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(TickDeltas(Far).size(), 1u) << "inside the start-up window everything ticks";
    // Puts the counter past the window directly instead of running that many frames.
    initLoopCounter = initLoopCounterEnd + 1;
    GSeenEvents().clear();
    Level->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(TickDeltas(Far).size(), 0u) << "two steps away, activation distance 1";
    EXPECT_EQ(TickDeltas(AlwaysActive).size(), 1u);
    EXPECT_EQ(TickDeltas(BadIndex).size(), 1u) << "an index outside the table counts as distance 0";
    // No connectivity table: every distance is 0.
    appFree(Level->ZoneIAConnectivity);
    Level->ZoneIAConnectivity = nullptr;
    GSeenEvents().clear();
    Level->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(TickDeltas(Far).size(), 1u);
    // Split-screen play never culls.
    GEngine->Client->WantedNumberOfActiveViewports = 2;
    // The table comes back with the same distances, so the second wanted viewport is the only
    // reason left for Far to tick.
    Level->ZoneIAConnectivity = (BYTE*)appMalloc(4, "ZoneIAConnectivity");
    appMemcpy(Level->ZoneIAConnectivity, Distances, 4);
    GSeenEvents().clear();
    Level->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(TickDeltas(Far).size(), 1u);
}

TEST_F(LevelTickWorld, TimersFireOncePerTickAndLifeSpanEndsBeforePhysics)
{
    AActor* const Actor = Spawn();
    Actor->TimerRate = 0.5f;
    // 1.6 s holds three periods of 0.5 s with 0.1 s left over. The timer still fires once, and the
    // counter keeps the remainder.
    Actor->TickTimer(1.6f);
    EXPECT_EQ(CountEvents("Timer", Actor), 1);
    EXPECT_NEAR(Actor->TimerCounter, 0.1f, 1e-5f);
    EXPECT_EQ(Actor->TimerRate, 0.f) << "a one-shot timer stops";
    // The one-shot timer has set its rate to 0 and left 0.1 in the counter, so both are set again
    // before the looping case.
    Actor->TimerRate = 0.5f;
    Actor->TimerCounter = 0.f;
    Actor->bTimerLoop = 1;
    Actor->TickTimer(1.6f);
    EXPECT_EQ(Actor->TimerRate, 0.5f);

    AActor* const Mortal = Spawn();
    AActor* const Toucher = Spawn();
    Mortal->LifeSpan = 0.05f;
    Mortal->Physics = PHYS_Walking;
    // The pending touch is a probe: running physics would deliver it as a PostTouch event. The
    // life span of 0.05 s runs out within the 0.1 s tick, before that point.
    Mortal->PendingTouch = Toucher;
    Mortal->TickAuthoritative(0.1f);
    EXPECT_TRUE(Mortal->bDeleteMe);
    EXPECT_EQ(CountEvents("PostTouch"), 0) << "physics did not run";

    // A fading light whose class has no default life span keeps its brightness.
    AActor* const Light = Spawn();
    Light->bAttenByLife = 1;
    Light->LightBrightness = 200.f;
    Light->LifeSpan = 2.f;
    Light->TickAuthoritative(0.1f);
    EXPECT_EQ(Light->LightBrightness, 200.f);
}

TEST_F(LevelTickWorld, DumbProxiesDoNotWalkAndStasisRests)
{
    AActor* const Proxy = Spawn();
    AActor* const Toucher = Spawn();
    Proxy->Role = ROLE_DumbProxy;
    Proxy->Physics = PHYS_Walking;
    Proxy->PendingTouch = Toucher;
    Proxy->Tick(0.1f, LEVELTICK_All);
    // Physics would have used up the pending touch, so finding it still there shows that the proxy
    // did not walk. The role is set after Spawn, which gives authority.
    EXPECT_EQ(Proxy->PendingTouch, Toucher);
    AActor* const Resting = Spawn();
    Resting->bStasis = 1;
    // Set by hand, and the actor is ticked directly, because a level tick would overwrite this
    // time with its own clock. The two render times give ages of 10 - 4 = 6 s and 10 - 6 = 4 s,
    // one on each side of the limit.
    Info->TimeSeconds = 10.f;
    Resting->LastRenderTime = 4.f;
    Resting->Tick(0.1f, LEVELTICK_All);
    EXPECT_EQ(TickDeltas(Resting).size(), 0u) << "unrendered for 6 s";
    Resting->LastRenderTime = 6.f;
    Resting->Tick(0.1f, LEVELTICK_All);
    EXPECT_EQ(TickDeltas(Resting).size(), 1u) << "rendered 4 s ago";
}

/*-----------------------------------------------------------------------------
    State code.
-----------------------------------------------------------------------------*/

namespace
{

INT GStatements = 0;
enum : BYTE { OP_CountAndLoop = 0x4B };

class UStateHandlers : public UObject
{
public:
    // Jumps back to offset 0, where its own opcode stands, so a one-byte script never ends by
    // itself. It runs on the actor whose state is executing, so it may use only globals and Stack,
    // no members.
    void execCountAndLoop(FFrame& Stack, void* const Result)
    {
        GStatements++;
        Stack.JumpTo(0);
    }
};

} // namespace

class ActorStateWorld : public LevelWorld
{
protected:
    // A state of the test actor class whose code is Bytes.
    UState* NewState(std::initializer_list<BYTE> Bytes, WORD Flags = 0)
    {
        UState* const State = (UState*)UObject::StaticConstructObject(UState::StaticClass(), ALevelTestActor::StaticClass(),
                                                                     NAME_None, 0, nullptr, GError);
        for (BYTE B : Bytes)
            State->Script.AddItem(B);
        State->StateFlags = Flags;
        return State;
    }
    // Fills the state frame directly, without the events of a normal state change. Code points
    // into the script's own storage, so no bytes may be added to the state afterwards.
    void Enter(AActor* Actor, UState* State)
    {
        Actor->StateFrame->Node = State;
        Actor->StateFrame->StateNode = State;
        Actor->StateFrame->Code = State->Script.GetData();
    }
};

TEST_F(ActorStateWorld, SleepEndsAtThePollClosestToItsTime)
{
    struct FCase { FLOAT Frame; INT Polls; };
    // With 0.3 s frames, 0.1 s is left after the third poll; stopping at 0.9 s is closer to 1 s
    // than waiting for 1.2 s. With 0.25 s frames the fourth poll hits 1 s exactly.
    const FCase Cases[] = { { 0.3f, 3 }, { 0.25f, 4 } };
    for (const FCase& C : Cases)
    {
        AActor* const Actor = Spawn();
        Enter(Actor, NewState({ EX_Stop }));
        Actor->StateFrame->LatentAction = 384;
        Actor->LatentFloat = 1.f;
        INT Polls = 0;
        // The cap of 10 polls turns a sleep that never ends into a failed check instead of a hang.
        while (Actor->StateFrame->LatentAction && Polls < 10)
        {
            Actor->ProcessState(C.Frame);
            Polls++;
        }
        EXPECT_EQ(Polls, C.Polls) << C.Frame;
        // EX_Stop clears Code, so null means the script resumed in the very poll that ended the
        // sleep.
        EXPECT_EQ(Actor->StateFrame->Code, nullptr) << "the code went on after the sleep";
    }
    // Waiting for an interpolation to end: over at once when none runs.
    AActor* const Actor = Spawn();
    Enter(Actor, NewState({ EX_Stop }));
    Actor->StateFrame->LatentAction = 302;
    Actor->bInterpolating = 1;
    Actor->ProcessState(0.1f);
    EXPECT_EQ(Actor->StateFrame->LatentAction, 302);
    Actor->bInterpolating = 0;
    Actor->ProcessState(0.1f);
    EXPECT_EQ(Actor->StateFrame->LatentAction, 0);
}

TEST_F(ActorStateWorld, AnEndlessLoopStopsAfterItsMillionAndSecondStatement)
{
    // The native table is shared by the whole program, so the entry is put back right after the
    // run, before any check.
    const Native Saved = GNatives[OP_CountAndLoop];
    GNatives[OP_CountAndLoop] = static_cast<Native>(&UStateHandlers::execCountAndLoop);
    AActor* const Actor = Spawn();
    Enter(Actor, NewState({ OP_CountAndLoop }));
    GStatements = 0;
    Actor->ProcessState(0.1f);
    GNatives[OP_CountAndLoop] = Saved;
    // An exact count, so moving the limit by a single statement fails here.
    EXPECT_EQ(GStatements, 1000002);
    EXPECT_TRUE(Actor->bBadStateCode);
    EXPECT_EQ(Actor->StateFrame->Code, nullptr);
    EXPECT_EQ(CountEvents("RecoverFromBadStateCode", Actor), 1);
}

TEST_F(ActorStateWorld, OnlySimulatedStatesRunOnSimulatedProxies)
{
    AActor* const Actor = Spawn();
    Actor->Role = ROLE_SimulatedProxy;
    Enter(Actor, NewState({ EX_Stop }));
    Actor->ProcessState(0.1f);
    // Code still points at the unexecuted EX_Stop. The second state has the same script and
    // differs only in its flag 0x4, which lets it run and clear Code.
    EXPECT_NE(Actor->StateFrame->Code, nullptr);
    Enter(Actor, NewState({ EX_Stop }, 0x4));
    Actor->ProcessState(0.1f);
    EXPECT_EQ(Actor->StateFrame->Code, nullptr);
}

// The console's POKE may not leave an actor without its level (its next
// tick reads it): none and objects of other classes are refused, another
// reference may still be cleared, and the level ticks on.
TEST_F(LevelTickWorld, APokeThatWouldLeaveAnActorWithoutItsLevelIsRefused)
{
    FFakeSystemScope System;        // warnings pass the logging gate
    AActor* const Actor = Spawn();
    AActor* const Other = Spawn();
    Actor->SetOwner(Other);
    const std::string Path = *FString(Actor->GetPathName());
    // Runs one command and returns its printed answer. StaticExec returns true for a refused poke
    // too, because the command was recognised; only the text tells the outcomes apart.
    auto Poke = [&](const std::string& Rest) {
        FStringOutputDevice Ar;
        EXPECT_TRUE(UObject::StaticExec(("POKE Actor " + Path + " " + Rest).c_str(), Ar)) << Rest;
        return std::string(*Ar);
    };
    struct FCase { std::string Value; bool bRefused; };
    // The class and the other actor are existing objects of the wrong type, so they test the type
    // check and not a failed lookup. The level itself is accepted and leaves the value as it was.
    const FCase Cases[] = {
        { "None", true },
        { "none", true },
        { *FString(Actor->GetClass()->GetPathName()), true },
        { *FString(Other->GetPathName()), true },
        { *FString(Level->GetPathName()), false },
    };
    for (const FCase& C : Cases)
    {
        const std::string Said = Poke("XLevel " + C.Value);
        EXPECT_EQ(Actor->XLevel, Level) << C.Value;
        if (C.bRefused)
            EXPECT_EQ(Said, "POKE refused: " + Path + ".XLevel must hold a Level, " + *FString(Actor->GetFullName())
                                + " cannot do without it");
        else
            EXPECT_EQ(Said, "POKED " + Path + ".XLevel");
    }
    // None is a valid value for another reference, so the refusal depends on the property and not
    // on the word.
    EXPECT_EQ(Poke("Owner None"), "POKED " + Path + ".Owner");
    EXPECT_EQ(Actor->Owner, nullptr);
    GSeenEvents().clear();
    Level->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(TickDeltas(Actor).size(), 1u);
}
