// An object's state machine: EndState and BeginState in order, the
// preempted and not-found results, the auto state, the probe mask a state
// change computes, labels found in parent states, and state code run to
// its stop.
#include <string>
#include <vector>
#include "ScriptTestWorld.h"

namespace
{

enum { N_TestNote = 4004 };

std::vector<std::string> GNotes;

class UStateNatives : public UObject
{
public:
    // Notes a name, prefixed with the state the object is in.
    void execTestNote(FFrame& Stack, void* const Result)
    {
        P_GET_NAME(Note);
        P_FINISH;
        GNotes.push_back(*Note);
    }
    void execGoRunning(FFrame& Stack, void* const Result)
    {
        P_FINISH;
        GNotes.push_back("GoRunning");
        // Through the frame's object: no object of this helper class is ever made,
        // so a virtual call on this would be one the compiler may drop.
        Stack.Object->GotoState(FName("Running"));
    }
};

class ScriptStates : public ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        GNotes.clear();
        SavedNote = GNatives[N_TestNote];
        GNatives[N_TestNote] = static_cast<Native>(&UStateNatives::execTestNote);
        Class = NewScriptClass(("States" + std::to_string(ClassCount++)).c_str());
    }
    void TearDown() override
    {
        GNatives[N_TestNote] = SavedNote;
        ScriptWorld::TearDown();
    }

    // An event of Owner that notes Note, then runs Extra.
    UFunction* NoteEvent(UStruct* Owner, const char* Name, const char* Note,
                         void (*Extra)(FScriptAssembler&) = nullptr)
    {
        UFunction* const Function = NewFunction(Owner, Name, {});
        FScriptAssembler A;
        A.Native(N_TestNote).NameConst(Note).EndParms();
        if (Extra)
            Extra(A);
        A.Return().Nothing();
        A.Into(Function);
        return Function;
    }

    // States Idle and Walking (Walking's parent is Idle), each with its events;
    // Walking's code notes "Step" at its label Go; Idle's label Begin notes "Rest".
    void BuildStates(void (*WalkingEnd)(FScriptAssembler&) = nullptr)
    {
        Idle = NewState(Class, "Idle");
        Walking = NewState(Class, "Walking", Idle);
        Running = NewState(Class, "Running");
        Running->StateFlags = STATE_Auto;
        Finish(Idle, { NoteEvent(Idle, "BeginState", "BeginIdle"), NoteEvent(Idle, "EndState", "EndIdle") });
        Finish(Walking, { NoteEvent(Walking, "BeginState", "BeginWalking"), NoteEvent(Walking, "EndState", "EndWalking", WalkingEnd) });
        Finish(Running, { NoteEvent(Running, "BeginState", "BeginRunning") });

        FScriptAssembler IdleCode;
        IdleCode.Label("Begin").Native(N_TestNote).NameConst("Rest").EndParms().Stop();
        Idle->LabelTableOffset = (WORD)IdleCode.LabelTable({ { "Begin", "Begin" } });
        IdleCode.Into(Idle);
        FScriptAssembler WalkingCode;
        WalkingCode.Label("Go").Native(N_TestNote).NameConst("Step").EndParms().Native(N_TestNote).NameConst("Step").EndParms().Stop();
        Walking->LabelTableOffset = (WORD)WalkingCode.LabelTable({ { "Go", "Go" } });
        WalkingCode.Into(Walking);
        Walking->ProbeMask = 1ull << 8;             // Timer
        Walking->IgnoreMask = ~(1ull << 36);        // Tick ignored here

        Finish(Class, { Idle, Walking, Running });
        Object = NewFixture(Class);
        Object->InitExecution();
    }

    UState* StateNode() const { return Object->StateFrame->StateNode; }

    UClass* Class = nullptr;
    UState* Idle = nullptr;
    UState* Walking = nullptr;
    UState* Running = nullptr;
    UScriptFixture* Object = nullptr;
    Native SavedNote = nullptr;
};

typedef std::vector<std::string> FNotes;

TEST_F(ScriptStates, StateChangesRaiseEndStateThenBeginState)
{
    BuildStates();
    EXPECT_EQ(Object->GotoState(FName("Idle")), GOTOSTATE_Success);
    EXPECT_EQ(GNotes, (FNotes{ "BeginIdle" }));
    EXPECT_EQ(StateNode(), Idle);
    EXPECT_TRUE(Object->GetFlags() & OBJECT_StateChanged);

    GNotes.clear();
    Object->StateFrame->LatentAction = 5;
    EXPECT_EQ(Object->GotoState(FName("Walking")), GOTOSTATE_Success);
    EXPECT_EQ(GNotes, (FNotes{ "EndIdle", "BeginWalking" }));
    EXPECT_EQ(Object->StateFrame->LatentAction, 0);
    EXPECT_EQ(Object->StateFrame->ProbeMask, ((1ull << 8) | Class->ProbeMask) & ~(1ull << 36));

    // The same state again: no events, code stopped, mask recomputed.
    GNotes.clear();
    Object->StateFrame->ProbeMask = 0;
    ASSERT_TRUE(Object->GotoLabel(FName("Go")));
    EXPECT_EQ(Object->GotoState(FName("Walking")), GOTOSTATE_Success);
    EXPECT_TRUE(GNotes.empty());
    EXPECT_EQ(Object->StateFrame->Code, nullptr);
    EXPECT_NE(Object->StateFrame->ProbeMask, 0u);

    // A state the class does not have: EndState runs, the object is in no state.
    EXPECT_EQ(Object->GotoState(FName("Swimming")), GOTOSTATE_NotFound);
    EXPECT_EQ(GNotes, (FNotes{ "EndWalking" }));
    EXPECT_EQ((UStruct*)StateNode(), (UStruct*)Class);

    // The auto state.
    GNotes.clear();
    EXPECT_EQ(Object->GotoState(FName(NAME_Auto)), GOTOSTATE_Success);
    EXPECT_EQ(StateNode(), Running);
    EXPECT_EQ(GNotes, (FNotes{ "BeginRunning" }));
}

TEST_F(ScriptStates, AnEndStateThatChangesStatePreemptsTheOuterChange)
{
    // Walking's EndState calls GoRunning, a native bound by name that changes state itself.
    BuildStates([](FScriptAssembler& A) { A.Virtual("GoRunning").EndParms(); });
    UFunction* const GoRunning = NewFunction(Class, "GoRunning", {}, FunctionFlags_Native);
    GoRunning->Func = static_cast<Native>(&UStateNatives::execGoRunning);
    Finish(Class, { Idle, Walking, Running, GoRunning });

    Object->GotoState(FName("Walking"));
    GNotes.clear();
    EXPECT_EQ(Object->GotoState(FName("Idle")), GOTOSTATE_Preempted);
    EXPECT_EQ(GNotes, (FNotes{ "EndWalking", "GoRunning", "BeginRunning" }));
    EXPECT_EQ(StateNode(), Running);
}

TEST_F(ScriptStates, ProbeBitsDecideWhetherTheNotificationsRun)
{
    BuildStates();
    Object->GotoState(FName("Idle"));
    GNotes.clear();
    Object->StateFrame->ProbeMask &= ~(1ull << 17);      // EndState off
    EXPECT_EQ(Object->GotoState(FName("Walking")), GOTOSTATE_Success);
    EXPECT_EQ(GNotes, (FNotes{ "BeginWalking" }));
    GNotes.clear();
    Walking->IgnoreMask &= ~(1ull << 16);                 // BeginState ignored in Walking
    Object->GotoState(FName("Idle"));
    GNotes.clear();
    Object->GotoState(FName("Walking"));
    EXPECT_EQ(GNotes, (FNotes{ "EndIdle" }));
    // Without a state frame nothing changes.
    UScriptFixture* const Plain = NewFixture(Class, "Plain");
    EXPECT_EQ(Plain->GotoState(FName("Idle")), GOTOSTATE_NotFound);
    EXPECT_FALSE(Plain->GotoLabel(FName("Begin")));
}

TEST_F(ScriptStates, LabelsAreFoundUpTheStateChainAndStateCodeRunsToItsStop)
{
    BuildStates();
    Object->GotoState(FName("Walking"));
    GNotes.clear();
    // Begin exists only in the parent state Idle.
    ASSERT_TRUE(Object->GotoLabel(FName("Begin")));
    FStateFrame* const Frame = Object->StateFrame;
    EXPECT_EQ(Frame->Node, Idle);
    EXPECT_EQ(Frame->Code, Idle->Script.GetData());
    BYTE Scratch[64] = {};
    while (Frame->Code)
        Frame->Step(Object, Scratch);
    EXPECT_EQ(GNotes, (FNotes{ "Rest" }));

    GNotes.clear();
    ASSERT_TRUE(Object->GotoLabel(FName("Go")));
    EXPECT_EQ(Frame->Node, Walking);
    while (Frame->Code)
        Frame->Step(Object, Scratch);
    EXPECT_EQ(GNotes, (FNotes{ "Step", "Step" }));

    EXPECT_FALSE(Object->GotoLabel(FName("Nowhere")));
    EXPECT_EQ(Frame->Code, nullptr);
    EXPECT_FALSE(Object->GotoLabel(FName(NAME_None)));

    // The goto-label instruction warns when the label is missing.
    UFunction* const Jumper = NewFunction(Class, "Jumper", {});
    FScriptAssembler A;
    A.Op(EX_GotoLabel).NameConst("Nowhere").Return().Nothing();
    A.Into(Jumper);
    FFakeSystemScope System;
    GIsStrict = 1;
    EXPECT_FATAL("GotoLabel (Nowhere): Label not found", Object->ProcessEvent(Jumper, nullptr));
}

TEST_F(ScriptStates, ALabelTableThatRunsOffItsScriptFindsNothing)
{
    BuildStates();
    Object->GotoState(FName("Idle"));
    Idle->LabelTableOffset = (WORD)(Idle->Script.Num() - 3);
    EXPECT_FALSE(Object->GotoLabel(FName("Begin")));
    Idle->LabelTableOffset = MAXWORD;
    EXPECT_FALSE(Object->GotoLabel(FName("Begin")));
}

} // namespace
