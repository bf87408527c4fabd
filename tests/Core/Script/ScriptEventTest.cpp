// Script called from native code: the gates of ProcessEvent, the parameter
// record copied into the locals and back, the locals past the record zeroed
// and destroyed, and the body loop of a script function (its statements,
// return value, debug record and the singular guard), in assembled code.
#include <cstring>
#include <vector>
#include "ClassTestSupport.h"
#include "ScriptAssembler.h"

// What the test natives saw on their last call.
struct FSeenCall
{
    INT               Calls = 0;
    UStruct*          Node = nullptr;
    UObject*          Object = nullptr;
    BYTE*             Code = nullptr;
    BYTE*             Locals = nullptr;
    void*             Result = nullptr;
    std::vector<BYTE> LocalsAtEntry;
};

class UScriptEventTarget : public UObject
{
    DECLARE_CLASS(UScriptEventTarget, UObject, 0, Core)
    UScriptEventTarget() {}

    static inline FSeenCall Seen;
    static inline INT LocalsSize = 0;   // bytes of the locals block the natives look at

    UBOOL bPendingKill = 0;
    UBOOL bRemote = 0;
    INT   RemoteCalls = 0;

    UBOOL IsPendingKill() override { return bPendingKill; }
    UBOOL ProcessRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack) override
    {
        RemoteCalls++;
        return bRemote;
    }

    // A name-bound native over the record {A, B, ReturnValue}: B += A, returns
    // A * B, and scribbles over every local past the record.
    void execAddAndMultiply(FFrame& Stack, void* const Result)
    {
        Seen.Calls++;
        Seen.Node = Stack.Node;
        Seen.Object = Stack.Object;
        Seen.Code = Stack.Code;
        Seen.Locals = Stack.Locals;
        Seen.Result = Result;
        Seen.LocalsAtEntry.assign(Stack.Locals, Stack.Locals + LocalsSize);
        INT* const Parms = (INT*)Stack.Locals;
        const INT Product = Parms[0] * Parms[1];
        Parms[1] += Parms[0];
        if (Result)
            *(INT*)Result = Product;
        const INT ParmsSize = ((UFunction*)Stack.Node)->ParmsSize;
        if (LocalsSize > ParmsSize)
            memset(Stack.Locals + ParmsSize, 0xAB, LocalsSize - ParmsSize);
    }
};

// An int property that records where its values were destroyed.
class UScriptDestroyRecorder : public UIntProperty
{
    DECLARE_CLASS(UScriptDestroyRecorder, UIntProperty, 0, Core)
    UScriptDestroyRecorder() {}
    static inline std::vector<void*> Destroyed;
    void DestroyValue(void* Data) const override { Destroyed.push_back(Data); }
};

IMPLEMENT_CLASS(UScriptEventTarget)
IMPLEMENT_CLASS(UScriptDestroyRecorder)

namespace
{

// The record of the events below: three ints, then a guard word the call must not touch.
struct FRecord
{
    INT A, B, ReturnValue, Guard;
};

class ScriptEventWorld : public ReflectionWorld
{
protected:
    static void SetUpTestSuite()
    {
        ReflectionWorld::SetUpTestSuite();
        RegisterByHand(UScriptEventTarget::StaticClass());
        RegisterByHand(UScriptDestroyRecorder::StaticClass());
    }

    void SetUp() override
    {
        ReflectionWorld::SetUp();
        SavedScriptable = GIsScriptable;
        GIsScriptable = 1;
        Target = Make<UScriptEventTarget>(CorePackage, "EventTarget");
        UScriptEventTarget::Seen = FSeenCall();
        UScriptDestroyRecorder::Destroyed.clear();
    }

    void TearDown() override
    {
        GIsScriptable = SavedScriptable;
        ReflectionWorld::TearDown();
    }

    // A name-bound native event over FRecord's first three ints.
    UFunction* NativeEvent(const char* Name, INT PropertiesSize)
    {
        UFunction* const Function = Make<UFunction>(CorePackage, Name);
        Function->FunctionFlags = FunctionFlags_Native;
        Function->ParmsSize = 12;
        Function->ReturnValueOffset = 8;
        Function->PropertiesSize = (SWORD)PropertiesSize;
        Function->Func = static_cast<Native>(&UScriptEventTarget::execAddAndMultiply);
        UScriptEventTarget::LocalsSize = Max<INT>(PropertiesSize, Function->ParmsSize);
        return Function;
    }

    // A script event with the given code; its record is one int, the return value.
    UFunction* ScriptEvent(const char* Name, FScriptAssembler& Code, DWORD Flags = 0)
    {
        UFunction* const Function = Make<UFunction>(CorePackage, Name);
        Function->FunctionFlags = Flags;
        Function->ParmsSize = 4;
        Function->ReturnValueOffset = 0;
        Function->PropertiesSize = 8;
        Code.Into(Function);
        Function->Bind();
        return Function;
    }

    UScriptEventTarget* Target = nullptr;
    UBOOL SavedScriptable = 0;
};

/*-----------------------------------------------------------------------------
    Gates.
-----------------------------------------------------------------------------*/

TEST_F(ScriptEventWorld, NothingRunsWhenAGateIsClosedAndTheRecordStaysAsItWas)
{
    struct FCase { const char* What; void (*Close)(UScriptEventTarget*, UFunction*); };
    const FCase Cases[] = {
        { "script may not run", [](UScriptEventTarget*, UFunction*) { GIsScriptable = 0; } },
        { "pending kill",       [](UScriptEventTarget* T, UFunction*) { T->bPendingKill = 1; } },
        { "numbered native",    [](UScriptEventTarget*, UFunction* F) { F->iNative = 200; } },
        { "sent to a peer",     [](UScriptEventTarget* T, UFunction*) { T->bRemote = 1; } },
    };
    for (const FCase& C : Cases)
    {
        UFunction* const Event = NativeEvent(C.What, 24);
        Target->bPendingKill = Target->bRemote = 0;
        C.Close(Target, Event);
        FRecord Record = { 3, 4, 0, 0x55555555 };
        Target->ProcessEvent(Event, &Record);
        GIsScriptable = 1;
        EXPECT_EQ(UScriptEventTarget::Seen.Calls, 0) << C.What;
        EXPECT_EQ(Record.B, 4) << C.What;
        EXPECT_EQ(Record.ReturnValue, 0) << C.What;
    }
    // A name-bound native that stays here is asked once, then runs.
    Target->bRemote = 0;
    Target->RemoteCalls = 0;
    FRecord Record = { 3, 4, 0, 0x55555555 };
    Target->ProcessEvent(NativeEvent("StaysHere", 24), &Record);
    EXPECT_EQ(Target->RemoteCalls, 1);
    EXPECT_EQ(UScriptEventTarget::Seen.Calls, 1);
}

TEST_F(ScriptEventWorld, OnlyTheSixtyFourProbeNamesCanBeSwitchedOffByTheStateFrame)
{
    struct FCase { EName Name; UBOOL bWithFrame; QWORD Mask; UBOOL bRuns; };
    const FCase Cases[] = {
        { NAME_BeginState,   0, 0,                       1 },   // no state frame: every event runs
        { NAME_BeginState,   1, ~(1ull << 16),           0 },
        { NAME_BeginState,   1, 1ull << 16,              1 },
        { NAME_All,          1, ~(1ull << 63),           0 },   // 363, the last probe name
        { NAME_SceneStarted, 1, 0,                       1 },   // 364 is past the probe range
        { NAME_Core,         1, 0,                       1 },   // below 300
    };
    for (const FCase& C : Cases)
    {
        UScriptEventTarget* const Obj = Make<UScriptEventTarget>(CorePackage, "Prober");
        if (C.bWithFrame)
        {
            Obj->InitExecution();
            Obj->StateFrame->ProbeMask = C.Mask;
        }
        UFunction* const Event = NativeEvent(*FName(C.Name), 12);
        UScriptEventTarget::Seen.Calls = 0;
        FRecord Record = { 1, 1, 0, 0 };
        Obj->ProcessEvent(Event, &Record);
        EXPECT_EQ(UScriptEventTarget::Seen.Calls, C.bRuns ? 1 : 0) << *FName(C.Name) << " mask " << C.Mask;
        EXPECT_EQ(IsProbeEnabled(Obj, FName(C.Name)), C.bRuns);
        Delete(Event);
        Delete(Obj);
    }
}

/*-----------------------------------------------------------------------------
    The locals block.
-----------------------------------------------------------------------------*/

TEST_F(ScriptEventWorld, TheRecordGoesInAndBackAndTheRestOfTheLocalsStartsZeroed)
{
    // Small blocks live on the stack, large ones on the heap; a record larger
    // than the declared locals still fits its block.
    for (const INT PropertiesSize : { 24, 2000, 8 })
    {
        UFunction* const Event = NativeEvent("AddAndMultiply", PropertiesSize);
        // The second call must not see what the first one scribbled.
        for (INT Call = 0; Call < 2; Call++)
        {
            FRecord Record = { 3, 4, 0, 0x55555555 };
            Target->ProcessEvent(Event, &Record);
            const FSeenCall& Seen = UScriptEventTarget::Seen;
            EXPECT_EQ(Seen.Node, Event);
            EXPECT_EQ(Seen.Object, Target);
            EXPECT_EQ(Seen.Code, nullptr);                          // a native has no code
            EXPECT_EQ(Seen.Result, Seen.Locals + 8);
            EXPECT_EQ((PTRINT)Seen.Locals % 8, 0) << PropertiesSize;
            ASSERT_EQ((INT)Seen.LocalsAtEntry.size(), Max(PropertiesSize, 12));
            INT In[3];
            memcpy(In, Seen.LocalsAtEntry.data(), sizeof(In));
            EXPECT_EQ(In[0], 3);
            EXPECT_EQ(In[1], 4);
            for (size_t i = 12; i < Seen.LocalsAtEntry.size(); i++)
                ASSERT_EQ(Seen.LocalsAtEntry[i], 0) << "byte " << i << " of " << PropertiesSize << ", call " << Call;
            EXPECT_EQ(Record.A, 3);
            EXPECT_EQ(Record.B, 7);                  // changed by the function, copied back
            EXPECT_EQ(Record.ReturnValue, 12);
            EXPECT_EQ(Record.Guard, 0x55555555);     // past ParmsSize: never touched
        }
        Delete(Event);
    }
}

TEST_F(ScriptEventWorld, WithoutAReturnValueTheFunctionGetsNoResultAddress)
{
    UFunction* const Event = NativeEvent("NoReturn", 24);
    Event->ReturnValueOffset = MAXWORD;
    FRecord Record = { 3, 4, 0, 0 };
    Target->ProcessEvent(Event, &Record);
    EXPECT_EQ(UScriptEventTarget::Seen.Calls, 1);
    EXPECT_EQ(UScriptEventTarget::Seen.Result, nullptr);
    EXPECT_EQ(Record.B, 7);
}

TEST_F(ScriptEventWorld, OnlyTheLocalsPastTheRecordAreDestroyed)
{
    UFunction* const Event = NativeEvent("WithLocals", 24);
    UScriptDestroyRecorder* const Parm = NewProperty<UScriptDestroyRecorder>(Event, "Parm");
    UScriptDestroyRecorder* const Local = NewProperty<UScriptDestroyRecorder>(Event, "Local");
    UScriptDestroyRecorder* const Last = NewProperty<UScriptDestroyRecorder>(Event, "Last");
    Parm->Offset = 4;
    Local->Offset = 12;       // the first byte past the record
    Last->Offset = 20;
    Event->ConstructorLink = Parm;
    Parm->ConstructorLinkNext = Local;
    Local->ConstructorLinkNext = Last;
    Last->ConstructorLinkNext = nullptr;

    FRecord Record = { 3, 4, 0, 0 };
    Target->ProcessEvent(Event, &Record);
    BYTE* const Locals = UScriptEventTarget::Seen.Locals;
    EXPECT_EQ(UScriptDestroyRecorder::Destroyed, (std::vector<void*>{ Locals + 12, Locals + 20 }));
}

/*-----------------------------------------------------------------------------
    The body of a script function.
-----------------------------------------------------------------------------*/

TEST_F(ScriptEventWorld, ABodyRunsItsStatementsThenItsReturnValueAndItsDebugRecord)
{
    FScriptAssembler Code;
    Code.Nothing().Nothing().Return().IntConst(42).DebugInfo(100, 9, 0, 16);
    UFunction* const Event = ScriptEvent("Scripted", Code);
    ASSERT_TRUE(Event->Func == &UObject::ProcessInternal);
    FRecord Record = { 0, 0, 0, 0 };
    Target->ProcessEvent(Event, &Record);
    EXPECT_EQ(Record.A, 42);                        // the return value, through the record
    EXPECT_EQ(Target->RemoteCalls, 1);              // asked once, by the body loop

    // A body that a peer takes runs nothing here.
    Target->bRemote = 1;
    Record.A = 7;
    Target->ProcessEvent(Event, &Record);
    EXPECT_EQ(Record.A, 7);
}

TEST_F(ScriptEventWorld, ASingularFunctionDoesNotRunInsideAnotherOfTheSameObject)
{
    const DWORD Singular = 0x20;
    FScriptAssembler InnerCode;
    InnerCode.Return().IntConst(42);
    UFunction* const Inner = ScriptEvent("SingularInner", InnerCode, Singular);
    FScriptAssembler PlainCode;
    PlainCode.Return().IntConst(42);
    UFunction* const Plain = ScriptEvent("PlainInner", PlainCode);
    FScriptAssembler OuterCode;
    OuterCode.Return().Final(Inner).EndParms();
    UFunction* const Outer = ScriptEvent("SingularOuter", OuterCode, Singular);
    FScriptAssembler OuterPlainCode;
    OuterPlainCode.Return().Final(Plain).EndParms();
    UFunction* const OuterOfPlain = ScriptEvent("SingularOuterOfPlain", OuterPlainCode, Singular);

    FRecord Record = { 5, 0, 0, 0 };
    Target->ProcessEvent(Outer, &Record);
    EXPECT_EQ(Record.A, 5);                         // the inner call was dropped: its result area unwritten
    EXPECT_EQ(Target->GetFlags() & Singular, 0u);   // the guard is off again afterwards

    Target->ProcessEvent(OuterOfPlain, &Record);
    EXPECT_EQ(Record.A, 42);

    INT Alone = 0;
    Target->ProcessEvent(Inner, &Alone);
    EXPECT_EQ(Alone, 42);
}

} // namespace
