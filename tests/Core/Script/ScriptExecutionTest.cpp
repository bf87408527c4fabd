// Running assembled bytecode: calls with parameters, out parameters and
// bools, the singular guard, the recursion bound, native numbers and their
// registration and lookup, script errors in strict mode, bad code, and code
// that went through the stored form and back.
#include "ScriptTestWorld.h"

namespace
{

typedef FParmSpec S;

// The shared operators, under the names these tests' loops use.
enum { N_AddInt = N_TestAdd, N_LessInt = N_TestLess };

// Holds what execRecordInt saw on its last call. It is reset by SetUp for each test and again
// inside loops that run several calls, so Calls counts one case at a time.
struct FNativeLog
{
    INT   Calls = 0;
    INT   Argument = 0;
    void* Result = nullptr;
};
FNativeLog GNativeLog;

// Supplies a handler that is put into the native tables and then runs on whatever object the
// script runs on, here the fixture. It must therefore not touch members of its own, and it leaves
// its findings in GNativeLog instead.
class UScriptNatives : public UObject
{
public:
    // One int parameter; answers it plus 1000.
    void execRecordInt(FFrame& Stack, void* const Result)
    {
        // The argument is evaluated out of the caller's code stream, and P_FINISH then steps past
        // the token that ends the parameters. Without it the caller would resume on that token.
        P_GET_INT(Value);
        P_FINISH;
        GNativeLog.Calls++;
        GNativeLog.Argument = Value;
        GNativeLog.Result = Result;
        if (Result)
            *(INT*)Result = Value + 1000;
    }
};

// Gives each test its own script class and one object of it, with the add and less-than operators
// already in the native table. Tests assemble functions into Class, link them with Finish and run
// them on Object through RunInt.
class ScriptExecution : public ScriptWorld
{
protected:
    void SetUp() override
    {
        // The base must be set up first, because the class and the fixture object are made in the
        // world it prepares.
        ScriptWorld::SetUp();
        GNativeLog = FNativeLog();
        // The running count keeps the class names apart, so a test does not meet the class of an
        // earlier one: Exec0, Exec1 and so on.
        Class = NewScriptClass(("Exec" + std::to_string(ClassCount++)).c_str());
        Object = NewFixture(Class);
    }

    UClass* Class = nullptr;
    UScriptFixture* Object = nullptr;
    FNativeSlot Add{ N_AddInt, &UScriptTestNatives::execTestAdd };
    FNativeSlot Less{ N_LessInt, &UScriptTestNatives::execTestLess };
};

/*-----------------------------------------------------------------------------
    Calls.
-----------------------------------------------------------------------------*/

TEST_F(ScriptExecution, AFunctionCallPassesValuesAndWritesOutParametersBack)
{
    // Swap(out int A, out string T, int B, bool bFlag) -> int:
    //   A = A + B; T = "swapped"; return bFlag as int
    UFunction* const Swap = NewFunction(Class, "Swap",
        { {S::Int, "A", Out}, {S::Str, "T", Out}, {S::Int, "B", In}, {S::Bool, "bFlag", In}, {S::Int, "ReturnValue", Ret} });
    // The out parameters are assigned like locals in here. The caller's variables change through
    // the write-back that belongs to the call, not through these statements.
    FScriptAssembler Body;
    Body.Let().Local(Parm(Swap, "A")).Native(N_AddInt).Local(Parm(Swap, "A")).Local(Parm(Swap, "B")).EndParms();
    Body.Let().Local(Parm(Swap, "T")).StringConst("swapped");
    Body.Return().Cast(65).BoolVar(EX_LocalVariable, Parm(Swap, "bFlag"));
    Body.Into(Swap);

    // Caller() -> int: Count = 5; return Swap(Count, Text, 37, true) + Fixed[0]
    UFunction* const Caller = NewFunction(Class, "Caller", { {S::Int, "ReturnValue", Ret} });
    FScriptAssembler Call;
    // Count becomes 5, then goes in as A with B = 37, so 42 comes back into Count. The caller's
    // own result is just what Swap returns, the true flag cast to the int 1.
    Call.Let().Instance(P.Count).IntConst(5);
    Call.Return().Final(Swap).Instance(P.Count).Instance(P.Text).IntConst(37).True().EndParms();
    Call.Into(Caller);
    Finish(Class, { Swap, Caller });

    // A starting text other than "swapped" makes the write-back of the string visible.
    Object->Text = "before";
    EXPECT_EQ(RunInt(Object, Caller), 1);
    EXPECT_EQ(Object->Count, 42);
    EXPECT_STREQ(*Object->Text, "swapped");
    // Count is replicated: its assignment and the out parameter each announced the change.
    EXPECT_EQ(Object->Dirty, (std::vector<UProperty*>{ P.Count, P.Count }));
}

TEST_F(ScriptExecution, ABoolParameterHoldsItsOwnBitAndReadsBackAsTheTrueWord)
{
    UFunction* const Echo = NewFunction(Class, "Echo", { {S::Bool, "bIn", In}, {S::Int, "ReturnValue", Ret} });
    FScriptAssembler Body;
    // return the raw word of bIn (as an int through the locals) and the bool read back
    Body.Return().BoolVar(EX_LocalVariable, Parm(Echo, "bIn"));
    Body.Into(Echo);
    UFunction* const Raw = NewFunction(Class, "Raw", { {S::Bool, "bIn", In}, {S::Int, "ReturnValue", Ret} });
    FScriptAssembler RawBody;
    RawBody.Return().Local(Parm(Raw, "bIn"));       // the whole word, copied as the property stores it
    RawBody.Into(Raw);
    // A carries neither a parameter nor a return flag, so it is a plain local that takes the
    // result of Raw.
    UFunction* const Caller = NewFunction(Class, "CallEcho", { {S::Int, "ReturnValue", Ret}, {S::Int, "A", 0} });
    FScriptAssembler Call;
    Call.Let().Local(Parm(Caller, "A")).Final(Raw).IntConst(7).EndParms();
    Call.Return().Final(Echo).IntConst(7).EndParms();
    Call.Into(Caller);
    Finish(Class, { Echo, Raw, Caller });

    // Echo returns the bool without a cast, so the 7 passed in reads back as the word with all
    // bits set. Swap above casts its flag to an int and gets 1 instead.
    const DWORD Word = (DWORD)RunInt(Object, Caller);
    EXPECT_EQ(Word, 0xFFFFFFFFu);
    // Word 0 is bIn and word 1 the return value, following the order in which Raw declares them.
    // The other two words are spare.
    INT Record[4] = { 1, 0, 0, 0 };
    Object->ProcessEvent(Raw, Record);
    EXPECT_EQ(Record[1], 1);        // ProcessEvent copies the record as given
}

TEST_F(ScriptExecution, OmittedParametersStayZeroAndEveryFunctionKindIsReached)
{
    // B is optional, so a call may end its parameters after A. The missing value then adds
    // nothing: Sum(1) is 1 + 0 = 1.
    UFunction* const Sum = NewFunction(Class, "Sum",
        { {S::Int, "A", In}, {S::Int, "B", In | PropertyFlags_OptionalParm}, {S::Int, "ReturnValue", Ret} });
    FScriptAssembler Body;
    Body.Return().Native(N_AddInt).Local(Parm(Sum, "A")).Local(Parm(Sum, "B")).EndParms();
    Body.Into(Sum);
    UFunction* const Caller = NewFunction(Class, "ByName", { {S::Int, "ReturnValue", Ret} });
    // The End label has to sit directly behind the EndParms of the inner call. When Other is null
    // the machine resumes there, and the two remaining EndParms still close the two additions.
    FScriptAssembler Call;
    // Sum(1) by name + Sum(2, 3) global + Sum(4) through a context on Other
    Call.Return().Native(N_AddInt)
        .Virtual("Sum").IntConst(1).EndParms()
        .Native(N_AddInt)
            .Global("Sum").IntConst(2).IntConst(3).EndParms()
            .Context().Instance(P.Other).ContextMember("End", 4).Final(Sum).IntConst(4).EndParms().Label("End")
        .EndParms()
        .EndParms();
    Call.Into(Caller);
    Finish(Class, { Sum, Caller });

    // Other is of the same class, so the function bound by Final fits it. The sums nest as 1 + (5
    // + 4) = 10, and as 1 + (5 + 0) = 6 once Other is null.
    Object->Other = NewFixture(Class, "OtherFixture");
    EXPECT_EQ(RunInt(Object, Caller), 1 + 5 + 4);
    Object->Other = nullptr;
    EXPECT_EQ(RunInt(Object, Caller), 1 + 5);       // a null context skips the call and yields 0
}

TEST_F(ScriptExecution, ASingularFunctionIsDroppedInsideAnotherOfTheSameObject)
{
    UFunction* const Inner = NewFunction(Class, "Inner", { {S::Int, "ReturnValue", Ret} }, FunctionFlags_Singular);
    FScriptAssembler InnerBody;
    InnerBody.Return().IntConst(42);
    InnerBody.Into(Inner);
    UFunction* const Outer = NewFunction(Class, "Outer", { {S::Int, "ReturnValue", Ret} }, FunctionFlags_Singular);
    FScriptAssembler OuterBody;
    // The marker -1 is neither the 42 of Inner nor the 0 of a cleared result, so finding it
    // afterwards proves that nothing was written.
    OuterBody.Let().Instance(P.Count).IntConst(-1);
    OuterBody.Let().Instance(P.Count).Final(Inner).EndParms();
    OuterBody.Return().IntConst(7);
    OuterBody.Into(Outer);
    Finish(Class, { Inner, Outer });

    EXPECT_EQ(RunInt(Object, Outer), 7);
    EXPECT_EQ(Object->Count, -1);                   // the dropped call left its result area unwritten
    // The guard is a bit in the object's own flags. If it stayed set after Outer, the direct call
    // of Inner below would be dropped as well and could not give 42.
    EXPECT_EQ(Object->GetFlags() & FunctionFlags_Singular, 0u);
    EXPECT_EQ(RunInt(Object, Inner), 42);
}

TEST_F(ScriptExecution, DelegatesCallTheBoundObjectOrTheDefaultBody)
{
    UFunction* const Handler = NewFunction(Class, "Handler", { {S::Int, "ReturnValue", Ret} });
    FScriptAssembler HandlerBody;
    HandlerBody.Return().IntConst(11);
    HandlerBody.Into(Handler);
    UFunction* const OnEvent = NewFunction(Class, "OnEvent", { {S::Int, "ReturnValue", Ret} });
    FScriptAssembler DefaultBody;
    DefaultBody.Return().IntConst(22);
    DefaultBody.Into(OnEvent);
    UFunction* const Fire = NewFunction(Class, "Fire", { {S::Int, "ReturnValue", Ret} });
    FScriptAssembler FireBody;
    // The token carries two operands: the property that holds the binding, and the name of the
    // function whose body runs while nothing is bound. That is why the first Fire gives 22 and the
    // one after Bind gives 11.
    FireBody.Return().Op(EX_DelegateFunction).Object(P.OnEvent).Name("OnEvent").EndParms();
    FireBody.Into(Fire);
    UFunction* const Bind = NewFunction(Class, "Bind", {});
    FScriptAssembler BindBody;
    // Only a function name is stored in the code. The object comes from the running frame, so the
    // delegate ends up bound to the fixture itself.
    BindBody.Op(EX_LetDelegate).Instance(P.OnEvent).Op(EX_DelegateProperty).Name("Handler");
    BindBody.Return().Nothing();
    BindBody.Into(Bind);
    Finish(Class, { Handler, OnEvent, Fire, Bind });

    EXPECT_EQ(RunInt(Object, Fire), 22);
    RunInt(Object, Bind);
    EXPECT_EQ(Object->OnEvent.Object, Object);
    EXPECT_EQ(Object->OnEvent.FunctionName, FName("Handler"));
    EXPECT_EQ(RunInt(Object, Fire), 11);

    // From native code, and with the bound object pending kill: the delegate is cleared.
    INT Record = 0;
    Object->ProcessDelegate(FName("OnEvent"), &Object->OnEvent, &Record);
    EXPECT_EQ(Record, 11);
    // The fixture is both the owner of the delegate and the object bound to it, so this one flag
    // makes the binding stale. The next call is checked for the emptied delegate, not for what it
    // leaves in Record.
    Object->bPendingKill = 1;
    Object->ProcessDelegate(FName("OnEvent"), &Object->OnEvent, &Record);
    EXPECT_EQ(Object->OnEvent.Object, nullptr);
    EXPECT_EQ(Object->OnEvent.FunctionName, FName(NAME_None));
}

/*-----------------------------------------------------------------------------
    Native numbers, registration and lookup.
-----------------------------------------------------------------------------*/

TEST_F(ScriptExecution, ExtendedNumbersReachTheWholeTable)
{
    // A first byte from 0x60 to 0x6F gives the high part of the number in its low four bits, and
    // the next byte gives the rest. So 61 02 is 1 * 256 + 2 = 258, and 6F FF is 15 * 256 + 255 =
    // 4095, the highest number this form can reach.
    struct FCase { std::vector<BYTE> Prefix; INT Number; };
    const FCase Cases[] = {
        { { 0x61, 0x02 }, 258 },
        { { 0x6F, 0xFF }, 4095 },
        { { 0x60, 0xC8 }, 200 },        // a one-byte number written the long way
        { { 0xC8 }, 200 },
    };
    for (const FCase& C : Cases)
    {
        // The slot is scoped to one round, and the number itself is passed as the argument. A call
        // that reached the table at another index would not give Number + 1000.
        FNativeSlot Slot(C.Number, static_cast<Native>(&UScriptNatives::execRecordInt));
        UFunction* const Caller = NewFunction(Class, "CallNative", { {S::Int, "ReturnValue", Ret} });
        FScriptAssembler Body;
        Body.Return();
        for (BYTE B : C.Prefix)
            Body.Byte(B);
        Body.IntConst(C.Number).EndParms();
        Body.Into(Caller);
        GNativeLog = FNativeLog();
        EXPECT_EQ(RunInt(Object, Caller), C.Number + 1000) << C.Number;
        EXPECT_EQ(GNativeLog.Calls, 1);
        EXPECT_EQ(GNativeLog.Argument, C.Number);
    }
}

TEST_F(ScriptExecution, AnUnregisteredByteIsACriticalScriptError)
{
    // The place in the message is a hexadecimal offset taken after the token was read: the bad
    // byte sits at 0, so the error names 0001.
    UFunction* const Bad = NewFunction(Class, "Bad", {});
    FScriptAssembler Body;
    // The verifier refuses this byte at load; the machine's own check stands behind it.
    Body.Byte(0x48).Return().Nothing().Op(EX_EndOfScript);
    Body.IntoUnchecked(Bad);
    EXPECT_TRUE(GNatives[0x48] == &UObject::execUndefined);
    // The return token has no handler in the table although bodies use it. The loop that runs a
    // body recognizes it itself, so it must not be met as an ordinary expression.
    EXPECT_TRUE(GNatives[EX_Return] == &UObject::execUndefined);
    EXPECT_TRUE(GCasts[70] == &UObject::execUndefined && GCasts[255] == &UObject::execUndefined);
    FFakeSystemScope System;
    EXPECT_FATAL("Bad:0001) Unknown code token 48", RunInt(Object, Bad));
}

TEST_F(ScriptExecution, RegistrationKeepsTheLaterHandlerAndTheTickReportsDuplicates)
{
    // The tables and the duplicate markers are shared by the whole process, so the values changed
    // here are put back for the tests that follow.
    const Native Saved300 = GNatives[300];
    const INT SavedDuplicate = GNativeDuplicate;
    const Native Recorder = static_cast<Native>(&UScriptNatives::execRecordInt);

    // A negative number stands for no table entry and leaves the duplicate marker as it was.
    GRegisterNative(-1, Recorder);
    EXPECT_EQ(GNativeDuplicate, SavedDuplicate);
    // Clearing the entry makes the next registration a first one. The one after it then finds a
    // handler in place, records 300 as the duplicate and still replaces the handler.
    GNatives[300] = &UObject::execUndefined;
    GRegisterNative(300, &UObject::execNothing);
    EXPECT_EQ(GNativeDuplicate, 0);
    GRegisterNative(300, Recorder);
    EXPECT_EQ(GNativeDuplicate, 300);
    EXPECT_TRUE(GNatives[300] == Recorder);
    EXPECT_FATAL("Duplicate native registered: 300", UObject::StaticTick());
    GRegisterNative(5000, Recorder);                // out of range: reported, not stored
    EXPECT_EQ(GNativeDuplicate, 5000);

    GNatives[300] = Saved300;
    // The native marker still holds 5000 and has to be restored before the cast check, since the
    // tick could otherwise report the native number instead of the cast.
    GNativeDuplicate = SavedDuplicate;
    const INT SavedCast = GCastDuplicate;
    GRegisterCast(58, &UObject::execByteToInt);     // the Core already holds 58
    EXPECT_FATAL("Duplicate cast registered: 58", UObject::StaticTick());
    GCastDuplicate = SavedCast;
}

// A module that knows one key the Core knows too.
Native GEarlierLet = static_cast<Native>(&UScriptNatives::execRecordInt);
// Answers with the address of a handler pointer, not the handler, so the pointer must outlive the
// call and is a global. Null means the key is unknown here, and the search goes on to the next
// slot.
Native* FindEarlierNative(const char* Name)
{
    return appStrcmp(Name, "intUObjectexecLet") == 0 ? &GEarlierLet : nullptr;
}

TEST_F(ScriptExecution, TheCoreNameTableAnswersExactKeysFirstRowFirst)
{
    // Every Core number and cast code was registered once.
    EXPECT_EQ(GNativeDuplicate, 0);
    // These two checks also depend on the registration test having restored both markers.
    EXPECT_EQ(GCastDuplicate, 0);
    EXPECT_TRUE(GNatives[258] == &UObject::execClassIsChildOf && GNatives[0x6F] == &UObject::execHighNative15);
    EXPECT_TRUE(GCasts[57] == &UObject::execRotatorToVector && GCasts[89] == &UObject::execRotatorToString);
    ASSERT_NE(FindCoreUObjectNative("intUObjectexecFindObject"), nullptr);
    EXPECT_TRUE(*FindCoreUObjectNative("intUObjectexecFindObject") == &UObject::execFindObject);
    EXPECT_TRUE(*FindCoreUObjectNative("intUObjectexecPlatformIs64Bit") == &UObject::execPlatformIs64Bit);
    // Keys are compared with case, so the same name with a lower-case class part is not found.
    EXPECT_EQ(FindCoreUObjectNative("intuobjectexecLet"), nullptr);
    EXPECT_TRUE(*FindCoreUObjectNative("intUObjectexecLet") == &UObject::execLet);
    EXPECT_TRUE(*FindCoreUObjectNative("intUObjectexecHighNative15") == &UObject::execHighNative15);
    EXPECT_EQ(FindCoreUObjectNative("intUObjectexecDebugInfo"), nullptr);     // numbered, not listed

    // The lookup slots are shared by the process. They are saved and emptied so that the order of
    // the answers depends on the slots filled below, and copied back at the end.
    FNativeLookup Saved[NATIVE_LookupSlots];
    appMemcpy(Saved, GNativeLookupFuncs, sizeof(Saved));
    appMemset(GNativeLookupFuncs, 0, sizeof(GNativeLookupFuncs));
    GNativeLookupFuncs[0] = FindCoreUObjectNative;
    GNativeLookupFuncs[1] = FindCoreUCommandletNative;
    UPackage* const Package = Make<UPackage>(nullptr, "LookupPkg");
    EXPECT_TRUE(*(Native*)Package->GetDllExport("intUObjectexecLet", 0) == &UObject::execLet);
    // Slot 0 now answers execLet with its own handler, although slot 5 knows that key too. It does
    // not know execJump, so that search passes the commandlet table in slot 1 and the empty slots
    // 2 to 4 before slot 5 answers.
    GNativeLookupFuncs[0] = FindEarlierNative;
    GNativeLookupFuncs[5] = FindCoreUObjectNative;      // gaps are skipped
    EXPECT_TRUE(*(Native*)Package->GetDllExport("intUObjectexecLet", 0) == GEarlierLet);
    EXPECT_TRUE(*(Native*)Package->GetDllExport("intUObjectexecJump", 0) == &UObject::execJump);
    appMemcpy(GNativeLookupFuncs, Saved, sizeof(Saved));
}

/*-----------------------------------------------------------------------------
    Script errors and bad code.
-----------------------------------------------------------------------------*/

TEST_F(ScriptExecution, StrictModeEndsOnTheFirstWarningWithItsPlace)
{
    UFunction* const Reader = NewFunction(Class, "Reader", { {S::Int, "ReturnValue", Ret} });
    FScriptAssembler Body;
    // The warning comes after both operands are read. Two Nothings, the return and the array token
    // bring the offset to 4, the int constant takes 5 bytes and the instance variable another 5,
    // which gives 14 or 0x0E. Adding or removing a token here changes the expected text.
    Body.Nothing().Nothing();
    Body.Return().Op(EX_ArrayElement).IntConst(5).Instance(P.Fixed);      // the warning at 0x000E
    Body.Into(Reader);
    // Fixed has four elements, so index 5 is clamped to 3, and the 33 stored there shows which
    // element was read.
    Object->Fixed[3] = 33;

    FFakeSystemScope System;
    EXPECT_EQ(RunInt(Object, Reader), 33);          // outside strict mode: clamped, silent
    GIsStrict = 1;
    const std::string Expected = std::string(Object->GetFullName()) + " (" + Reader->GetFullName()
                               + ":000E) Accessed array 'Fixed' out of bounds (5/4)";
    EXPECT_FATAL(Expected, RunInt(Object, Reader));
}

TEST_F(ScriptExecution, BadCodeEndsInTheMachinesErrorNotInACrash)
{
    // Jump targets are two bytes with the low byte first: 40 00 is 0x0040 and FF 7F is 0x7FFF,
    // both far past these short scripts. The conditional case uses a false condition because
    // JumpIfNot leaves the straight path only then.
    struct FCase { const char* What; std::vector<BYTE> Code; const char* Expected; };
    const FCase Cases[] = {
        { "jump past the end",      { EX_Jump, 0x40, 0x00, EX_Return, EX_Nothing },  "Jump to 0040 outside the script" },
        { "conditional jump out",   { EX_JumpIfNot, 0xFF, 0x7F, EX_False, EX_Return, EX_Nothing }, "outside the script" },
        { "no return",              { EX_Nothing, EX_Nothing },                        "Execution beyond end of script!" },
        { "stop in a function",     { EX_Stop, EX_Return, EX_Nothing },                "Execution beyond end of script!" },
        { "end of script token",    { EX_EndOfScript },                                "Execution beyond end of script!" },
        { "local without locals",   { EX_LocalVariable, 0, 0, 0, 0, EX_Return, EX_Nothing }, "Expected a property" },
    };
    for (const FCase& C : Cases)
    {
        // The bytes go straight into Script without the assembler, so no step in between can
        // refuse or complete the broken code before the machine meets it.
        UFunction* const Bad = NewFunction(Class, "BadCode", {});
        for (BYTE B : C.Code)
            Bad->Script.AddItem(B);
        SCOPED_TRACE(C.What);
        EXPECT_FATAL(C.Expected, RunInt(Object, Bad));
    }
}

TEST_F(ScriptExecution, RunawayRecursionIsRefusedAtTheDepthLimit)
{
    // Deeper(N) -> int: Count = Count + 1; return Deeper(N + 1)
    UFunction* const Deeper = NewFunction(Class, "Deeper", { {S::Int, "N", In}, {S::Int, "ReturnValue", Ret} });
    FScriptAssembler Body;
    Body.Let().Instance(P.Count).Native(N_AddInt).Instance(P.Count).IntOne().EndParms();
    Body.Return().Final(Deeper).Native(N_AddInt).Local(Parm(Deeper, "N")).IntOne().EndParms().EndParms();
    Body.Into(Deeper);
    Finish(Class, { Deeper });

    // Outside strict mode the call past the limit is dropped and the levels above it return
    // normally, so Count stops exactly at the limit.
    RunInt(Object, Deeper);
    EXPECT_EQ(Object->Count, (INT)SCRIPT_MaxCallDepth);
    // Afterwards the depth is back to zero: a plain call runs.
    Object->Count = 0;
    FFakeSystemScope System;
    GIsStrict = 1;
    EXPECT_FATAL("Runaway recursion", RunInt(Object, Deeper));
    // The depth must also be back at zero after the fatal error. If levels were left counted, this
    // run would hit the limit early and Count would end below it.
    GIsStrict = 0;
    Object->Count = 0;
    RunInt(Object, Deeper);
    EXPECT_EQ(Object->Count, (INT)SCRIPT_MaxCallDepth);
}

TEST_F(ScriptExecution, AnUnboundNativeAndAClassContextOnAnObjectAreRefused)
{
    UFunction* const Unbound = NewFunction(Class, "Unbound", {}, FunctionFlags_Native);
    Unbound->Func = nullptr;                    // as a "nobind" run leaves it
    UFunction* const Caller = NewFunction(Class, "CallsUnbound", {});
    FScriptAssembler Call;
    Call.Final(Unbound).EndParms().Return().Nothing();
    Call.Into(Caller);
    EXPECT_FATAL("Native function Unbound is not bound", RunInt(Object, Caller));

    // A class context whose operand is no class reads nothing through it.
    UFunction* const Reader = NewFunction(Class, "ThroughObject", { {S::Int, "ReturnValue", Ret} });
    FScriptAssembler Body;
    Body.Return().ClassContext().Self().ContextMember("End", 4).Default(P.Count).Label("End");
    Body.Into(Reader);
    // A nonzero Count makes sure that the expected 0 cannot be the fixture's own value.
    Object->Count = 9;
    EXPECT_EQ(RunInt(Object, Reader), 0);
}

TEST_F(ScriptExecution, TooManyArgumentsAreRefused)
{
    // One declares a single parameter, so the second argument stands where the machine needs the
    // token that ends the call. The error names the function being called, not the caller.
    UFunction* const One = NewFunction(Class, "One", { {S::Int, "A", In} });
    FScriptAssembler OneBody;
    OneBody.Return().Nothing();
    OneBody.Into(One);
    UFunction* const Caller = NewFunction(Class, "TooMany", {});
    FScriptAssembler Call;
    // The verifier refuses this call at load; the machine's own check stands behind it.
    Call.Final(One).IntOne().IntOne().EndParms().Return().Nothing().Op(EX_EndOfScript);
    Call.IntoUnchecked(Caller);
    EXPECT_FATAL("Too many arguments in a call of One", RunInt(Object, Caller));
}

/*-----------------------------------------------------------------------------
    Code in its stored form.
-----------------------------------------------------------------------------*/

TEST_F(ScriptExecution, CodeRunsTheSameAfterTheStoredFormAndBack)
{
    UFunction* const Count = NewFunction(Class, "CountTo", { {S::Int, "ReturnValue", Ret}, {S::Int, "I", 0} });
    FScriptAssembler Body;
    // while (I < 10) { I = I + 1; Text = Text $ "x"; } return I + Count
    Body.Label("Top").JumpIfNot("Done").Native(N_LessInt).Local(Parm(Count, "I")).IntConst(10).EndParms();
    Body.Let().Local(Parm(Count, "I")).Native(N_AddInt).Local(Parm(Count, "I")).IntOne().EndParms();
    // This assigns the constant and does not append to the old text, so Text is a single "x" after
    // ten rounds.
    Body.Let().Instance(P.Text).StringConst("x");
    Body.Jump("Top");
    Body.Label("Done").Return().Native(N_AddInt).Local(Parm(Count, "I")).Instance(P.Count).EndParms().DebugInfo(100, 7, 0, 16);
    Body.Into(Count);
    Finish(Class, { Count });
    Object->Count = 5;
    EXPECT_EQ(RunInt(Object, Count), 15);

    // Stored form: names and references as the archive writes them; then loaded into a fresh function.
    FRefByteArchive Saver(0, 1);
    Count->Serialize(Saver);
    UFunction* const Loaded = Make<UFunction>(Class, "Loaded");
    FRefByteArchive Loader(1, 1, Saver.Bytes);
    Loaded->Serialize(Loader);
    ASSERT_FALSE(Loader.IsError());
    // Jump targets are offsets into the code in memory, so the loaded code must have the same
    // length there for Top and Done to be hit again.
    EXPECT_EQ(Loaded->Script.Num(), Count->Script.Num());
    // The loaded code still addresses the parameters and locals of CountTo by their offsets. Its
    // frame therefore needs the same block size, record size and place for the return value before
    // it can run.
    Loaded->PropertiesSize = Count->PropertiesSize;
    Loaded->ParmsSize = Count->ParmsSize;
    Loaded->ReturnValueOffset = Count->ReturnValueOffset;
    // Bind gives the function the handler that runs script bodies, so it has to come before the
    // first call.
    Loaded->Bind();
    EXPECT_EQ(RunInt(Object, Loaded), 15);
    EXPECT_STREQ(*Object->Text, "x");
}

} // namespace
