// The machine's inline forms against its handlers: the int and float
// operators it evaluates in the body loop give what their natives give, at
// the edges too; verified code gets its side table of operands and unsound
// code none; and code put in place of checked code without a new check is
// never read through the old table.
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "ScriptTestWorld.h"

namespace
{

typedef FParmSpec S;

class ScriptFastPath : public ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        Class = NewScriptClass(("Fast" + std::to_string(ClassCount++)).c_str());
        Object = NewFixture(Class);
    }

    // Native Number on A and B, run by the handler (stepped alone) and in a function body.
    template<class T> void Both(INT Number, T A, T B, DWORD& ByHandler, DWORD& InBody)
    {
        const S::EKind Kind = std::is_same_v<T, FLOAT> ? S::Float : S::Int;
        const std::string Name = "Op" + std::to_string(OpCount++);
        UFunction* const Function = NewFunction(Class, Name.c_str(), { {Kind, "A", In}, {Kind, "B", In}, {S::Int, "ReturnValue", Ret} });
        FScriptAssembler Body;
        Body.Return().Native(Number).Local(Parm(Function, "A")).Local(Parm(Function, "B")).EndParms();
        Body.Into(Function);
        struct { T A; T B; DWORD ReturnValue; } Parms = { A, B, 0 };
        Object->ProcessEvent(Function, &Parms);
        InBody = Parms.ReturnValue;

        UFunction* const Alone = NewFunction(Class, ("Alone" + Name).c_str(), {});
        FScriptAssembler Expr;
        Expr.Native(Number);
        if constexpr (std::is_same_v<T, FLOAT>)
            Expr.FloatConst(A).FloatConst(B);
        else
            Expr.IntConst(A).IntConst(B);
        Expr.EndParms().Op(EX_EndOfScript);
        Expr.IntoUnchecked(Alone);
        FFrame Frame(Object, Alone, Alone->Script.GetData(), nullptr);
        ByHandler = 0;
        Frame.Step(Object, &ByHandler);
    }

    // Native Number on A and B in the statements the machine compiles to
    // its register form: an assignment of the value, and a jump unless it
    // holds (bFellThrough: the jump was not taken).
    template<class T> void InStatements(INT Number, T A, T B, DWORD& Value, INT& bFellThrough)
    {
        const S::EKind Kind = std::is_same_v<T, FLOAT> ? S::Float : S::Int;
        const std::string Name = "Statements" + std::to_string(OpCount++);
        UFunction* const Function = NewFunction(Class, Name.c_str(),
            { {Kind, "A", In}, {Kind, "B", In}, {S::Int, "J", In}, {S::Int, "ReturnValue", Ret} });
        UProperty* const PA = Parm(Function, "A");
        UProperty* const PB = Parm(Function, "B");
        UProperty* const J = Parm(Function, "J");
        UProperty* const R = Parm(Function, "ReturnValue");
        FScriptAssembler Body;
        Body.Let().Local(R).Native(Number).Local(PA).Local(PB).EndParms();
        Body.Let().Local(J).IntZero();
        Body.JumpIfNot("Skip").Native(Number).Local(PA).Local(PB).EndParms();
        Body.Let().Local(J).IntOne();
        Body.Label("Skip").Return().Local(R);
        Body.Into(Function);
        struct { T A; T B; INT J; DWORD ReturnValue; } Parms = { A, B, -1, 0 };
        Object->ProcessEvent(Function, &Parms);
        Value = Parms.ReturnValue;
        bFellThrough = Parms.J;
    }

    UClass* Class = nullptr;
    UScriptFixture* Object = nullptr;
    static inline INT ClassCount = 0;
    INT OpCount = 0;
};

// The hot operators at their edges: wrapping, division by zero, the most
// negative int over -1, infinities and NaNs.
const INT Big = std::numeric_limits<INT>::max(), Small = std::numeric_limits<INT>::min();
struct FIntCase { INT Number; INT A; INT B; };
const FIntCase Ints[] = {
    { 144, Big, 2 }, { 144, -7, 6 }, { 145, 7, 0 }, { 145, Small, -1 }, { 145, -7, 2 }, { 146, Big, 1 },
    { 147, Small, 1 }, { 150, -1, 0 }, { 150, 0, 0 }, { 151, 1, 0 }, { 152, 0, 0 }, { 153, -1, 0 },
    { 154, 5, 5 }, { 155, 5, 5 }, { 155, 5, 6 },
};
const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN(), Inf = std::numeric_limits<FLOAT>::infinity();
struct FFloatCase { INT Number; FLOAT A; FLOAT B; };
const FFloatCase Floats[] = {
    { 171, 1.5f, -2.f }, { 172, 1.f, 0.f }, { 172, 1.f, 3.f }, { 174, Inf, -Inf }, { 175, 0.1f, 0.2f },
    { 176, NaN, 1.f }, { 177, 2.f, 1.f }, { 178, NaN, NaN }, { 179, 1.f, 1.f }, { 180, NaN, NaN },
    { 181, NaN, NaN }, { 181, 1.f, 1.f },
};

TEST_F(ScriptFastPath, HotOperatorsGiveWhatTheirNativesGive)
{
    for (const FIntCase& C : Ints)
    {
        DWORD ByHandler = 0, InBody = 0;
        Both<INT>(C.Number, C.A, C.B, ByHandler, InBody);
        EXPECT_EQ(InBody, ByHandler) << "native " << C.Number << " on " << C.A << ", " << C.B;
    }
    for (const FFloatCase& C : Floats)
    {
        DWORD ByHandler = 0, InBody = 0;
        Both<FLOAT>(C.Number, C.A, C.B, ByHandler, InBody);
        // Bit patterns: a NaN result must be the same NaN.
        EXPECT_EQ(InBody, ByHandler) << "native " << C.Number << " on " << C.A << ", " << C.B;
    }
}

TEST_F(ScriptFastPath, VerifiedCodeGetsItsTableAndRefusedCodeNone)
{
    UFunction* const Function = NewFunction(Class, "Count", { {S::Int, "ReturnValue", Ret}, {S::Int, "N", 0} });
    UProperty* const N = Parm(Function, "N");
    FScriptAssembler Sound;
    Sound.Let().Local(N).IntConst(41).Let().Instance(P.Count).Native(146).Local(N).IntOne().EndParms()
         .Return().Instance(P.Count);
    Sound.Into(Function);
    EXPECT_NE(Function->ScriptOperands, nullptr);
    EXPECT_EQ(RunInt(Object, Function), 42);
    EXPECT_EQ(Object->Count, 42);

    // A local of another function: the verifier refuses it, and the table goes with the old code.
    UFunction* const Other = NewFunction(Class, "Other", { {S::Int, "Stranger", 0} });
    FScriptAssembler Unsound;
    Unsound.Return().Local(Parm(Other, "Stranger"));
    Unsound.IntoUnchecked(Function);
    FString Error;
    EXPECT_FALSE(VerifyScriptCode(Function, Class, Error));
    EXPECT_EQ(Function->ScriptOperands, nullptr);
}

TEST_F(ScriptFastPath, CodeReplacedWithoutACheckIsNeverReadThroughTheOldTable)
{
    UFunction* const Function = NewFunction(Class, "Read", { {S::Int, "ReturnValue", Ret}, {S::Int, "N", 0} });
    FScriptAssembler Checked;
    Checked.Return().Local(Parm(Function, "N"));
    Checked.Into(Function);
    ASSERT_NE(Function->ScriptOperands, nullptr);

    // The operand changed in place to name no property: the table's entry no longer fits the bytes.
    std::memset(Function->Script.GetData() + 2, 0, sizeof(DWORD));
    EXPECT_FATAL("Expected a property", RunInt(Object, Function));
}

TEST_F(ScriptFastPath, ATableEntryServesOnlyTheTokenAndOperandItWasMadeFrom)
{
    UFunction* const Callee = NewFunction(Class, "Seven", { {S::Int, "ReturnValue", Ret} });
    FScriptAssembler Seven;
    Seven.Return().IntConst(7);
    Seven.Into(Callee);

    struct FCase
    {
        const char* Name;
        void (*Build)(FScriptAssembler& A, UFunction* Callee, UProperty* Count);
        INT Expected;
        INT PatchAt;        // the byte changed in place afterwards, and its new bytes
        DWORD Patch;
        INT PatchSize;
        const char* Fatal;
    };
    const FCase Cases[] = {
        // An instance variable's token turned into a local's: the handler checks it against the locals.
        { "ReadCount", [](FScriptAssembler& A, UFunction*, UProperty* Count) { A.Return().Instance(Count); },
          5, 1, EX_LocalVariable, 1, "lies outside the locals" },
        // A final call's function operand cleared: the handler finds no function.
        { "CallSeven", [](FScriptAssembler& A, UFunction* F, UProperty*) { A.Return().Final(F).EndParms(); },
          7, 2, 0, 4, "Expected a Function, found None" },
    };
    Object->Count = 5;
    for (const FCase& C : Cases)
    {
        UFunction* const Function = NewFunction(Class, C.Name, { {S::Int, "ReturnValue", Ret} });
        FScriptAssembler Code;
        C.Build(Code, Callee, P.Count);
        Code.Into(Function);
        ASSERT_NE(Function->ScriptOperands, nullptr) << C.Name;
        EXPECT_EQ(RunInt(Object, Function), C.Expected) << C.Name;
        std::memcpy(Function->Script.GetData() + C.PatchAt, &C.Patch, C.PatchSize);
        EXPECT_FATAL(C.Fatal, RunInt(Object, Function));
    }
}

TEST_F(ScriptFastPath, CallsPassArgumentsByTheCalleesParameterListWhileItsCodeStands)
{
    UFunction* const Sum = NewFunction(Class, "Sum", { {S::Int, "A", In}, {S::Int, "B", In}, {S::Int, "ReturnValue", Ret} });
    FScriptAssembler Body;
    Body.Return().Native(146).Local(Parm(Sum, "A")).Local(Parm(Sum, "B")).EndParms();
    Body.Into(Sum);
    ASSERT_NE(Sum->ScriptOperands, nullptr);

    UFunction* const Caller = NewFunction(Class, "CallSum", { {S::Int, "ReturnValue", Ret}, {S::Int, "N", 0} });
    FScriptAssembler Call;
    Call.Let().Local(Parm(Caller, "N")).IntConst(40).Return().Final(Sum).Local(Parm(Caller, "N")).IntConst(2).EndParms();
    Call.Into(Caller);
    EXPECT_EQ(RunInt(Object, Caller), 42);

    // The callee's code replaced without a check: its list no longer serves, the properties do.
    FScriptAssembler Replaced;
    Replaced.Return().Native(147).Local(Parm(Sum, "A")).Local(Parm(Sum, "B")).EndParms().Op(EX_Nothing);
    Replaced.IntoUnchecked(Sum);
    EXPECT_EQ(RunInt(Object, Caller), 38);
}

TEST_F(ScriptFastPath, CompiledAssignmentsAndJumpsGiveWhatTheHandlersGive)
{
    auto Check = [&](INT Number, auto A, auto B, DWORD ByHandler) {
        DWORD Value = 0;
        INT bFellThrough = -1;
        InStatements(Number, A, B, Value, bFellThrough);
        EXPECT_EQ(Value, ByHandler) << "native " << Number << " on " << A << ", " << B;
        EXPECT_EQ(bFellThrough, ByHandler != 0) << "jump on native " << Number << " on " << A << ", " << B;
    };
    for (const FIntCase& C : Ints)
    {
        DWORD ByHandler = 0, InBody = 0;
        Both<INT>(C.Number, C.A, C.B, ByHandler, InBody);
        Check(C.Number, C.A, C.B, ByHandler);
    }
    for (const FFloatCase& C : Floats)
    {
        DWORD ByHandler = 0, InBody = 0;
        Both<FLOAT>(C.Number, C.A, C.B, ByHandler, InBody);
        Check(C.Number, C.A, C.B, ByHandler);
    }
}

class UCountingAdd : public UObject
{
public:
    static inline INT Calls = 0;
    void execCountedAdd(FFrame& Stack, void* const Result)
    {
        Calls++;
        execAdd_IntInt(Stack, Result);
    }
    // A native that wraps the int addition while script runs.
    void execWrapAdd(FFrame& Stack, void* const Result)
    {
        P_FINISH;
        GNatives[146] = static_cast<Native>(&UCountingAdd::execCountedAdd);
        *(INT*)Result = 7;
    }
};

TEST_F(ScriptFastPath, AWrappedOperatorRunsThroughItsHandlerInCompiledStatements)
{
    UFunction* const Loop = NewFunction(Class, "Loop",
        { {S::Int, "ReturnValue", Ret}, {S::Int, "N", 0}, {S::Int, "I", 0}, {S::Int, "Sum", 0} });
    UProperty* const N = Parm(Loop, "N");
    UProperty* const I = Parm(Loop, "I");
    UProperty* const Sum = Parm(Loop, "Sum");
    // N = 10; Sum = 0; I = 0; while (I < N) { Sum = Sum + I * 3 - 1; I = I + 1; } return Sum
    FScriptAssembler A;
    A.Let().Local(N).IntConst(10).Let().Local(Sum).IntZero().Let().Local(I).IntZero();
    A.Label("Top").JumpIfNot("Done").Native(150).Local(I).Local(N).EndParms();
    A.Let().Local(Sum).Native(147).Native(146).Local(Sum).Native(144).Local(I).IntConst(3).EndParms().EndParms()
     .IntOne().EndParms();
    A.Let().Local(I).Native(146).Local(I).IntOne().EndParms();
    A.Jump("Top");
    A.Label("Done").Return().Local(Sum);
    A.Into(Loop);
    EXPECT_EQ(RunInt(Object, Loop), 125);

    UCountingAdd::Calls = 0;
    {
        FNativeSlot Wrapped{ 146, &UCountingAdd::execCountedAdd };
        EXPECT_EQ(RunInt(Object, Loop), 125);
    }
    EXPECT_EQ(UCountingAdd::Calls, 20);
    EXPECT_EQ(RunInt(Object, Loop), 125);
    EXPECT_EQ(UCountingAdd::Calls, 20);
}

TEST_F(ScriptFastPath, CompiledStatementsLeaveTheStorageGlobalsOfTheLastVariableRead)
{
    UFunction* const Function = NewFunction(Class, "Scale",
        { {S::Int, "ReturnValue", Ret}, {S::Int, "N", 0}, {S::Float, "F", 0} });
    UProperty* const N = Parm(Function, "N");
    FScriptAssembler Body;
    Body.Let().Instance(P.Ratio).Native(171).Instance(P.Ratio).FloatConst(2.f).EndParms();
    Body.Let().Local(N).Native(146).Local(N).IntOne().EndParms();
    Body.Let().Instance(P.Ratio).Native(174).Local(Parm(Function, "F")).Instance(P.Ratio).EndParms();
    Body.Nothing().Return().IntConst(3);
    Body.Into(Function);
    Object->Ratio = 1.5f;
    GRuntimeUCFlags |= RUNTIME_ArrayLength;
    EXPECT_EQ(RunInt(Object, Function), 3);
    EXPECT_EQ(Object->Ratio, 3.f);
    EXPECT_EQ(GProperty, P.Ratio);
    EXPECT_EQ(GPropAddr, (BYTE*)&Object->Ratio);
    EXPECT_EQ(GPropObject, Object);
    EXPECT_EQ(GRuntimeUCFlags & RUNTIME_ArrayLength, 0u);
}

TEST_F(ScriptFastPath, CompiledStatementsServeOnlyTheirBytesAndAnObjectThatHoldsTheirVariables)
{
    UFunction* const Function = NewFunction(Class, "Forty", { {S::Int, "ReturnValue", Ret}, {S::Int, "N", 0} });
    UProperty* const N = Parm(Function, "N");
    FScriptAssembler Body;
    Body.Let().Local(N).IntConst(41).Let().Local(N).Native(146).Local(N).IntOne().EndParms().Return().Local(N);
    Body.Into(Function);
    EXPECT_EQ(RunInt(Object, Function), 42);
    // The constant changed in place: the code runs as it now stands.
    const INT Seven = 7;
    std::memcpy(Function->Script.GetData() + 7, &Seven, sizeof(Seven));
    EXPECT_EQ(RunInt(Object, Function), 8);

    UFunction* const Grow = NewFunction(Class, "Grow", {});
    FScriptAssembler Growing;
    Growing.Let().Instance(P.Ratio).Native(174).Instance(P.Ratio).FloatConst(1.f).EndParms();
    Growing.Into(Grow);
    UScriptFixture* const Bare = NewFixture(UObject::StaticClass(), "Bare");
    EXPECT_FATAL("lies outside the object", RunInt(Bare, Grow));
}

// The call runs the native that wraps the addition: called itself, or run
// by a script callee that takes its argument as a plain word.
TEST_F(ScriptFastPath, AHandlerWrappedDuringACallServesTheRestOfTheCaller)
{
    UFunction* const Wrap = NewFunction(Class, "WrapAdd", { {S::Int, "ReturnValue", Ret} }, FunctionFlags_Native);
    Wrap->Func = static_cast<Native>(&UCountingAdd::execWrapAdd);
    UFunction* const Relay = NewFunction(Class, "Relay", { {S::Int, "X", In}, {S::Int, "ReturnValue", Ret} });
    struct FCase
    {
        const char* Name;
        UFunction*  Callee;
        UBOOL       bArgument;
    };
    const FCase Cases[] = { { "WrapLoop", Wrap, 0 }, { "RelayLoop", Relay, 1 } };
    UFunction* Loops[2];
    for (INT c = 0; c < 2; c++)
        Loops[c] = NewFunction(Class, Cases[c].Name,
            { {S::Int, "ReturnValue", Ret}, {S::Int, "I", 0}, {S::Int, "J", 0}, {S::Int, "Sum", 0} });
    Finish(Class, { Wrap, Relay, Loops[0], Loops[1] });
    // Relay(X) { return WrapAdd(); }
    FScriptAssembler RelayBody;
    RelayBody.Return().Final(Wrap).EndParms();
    RelayBody.Into(Relay);

    for (INT c = 0; c < 2; c++)
    {
        const FCase& C = Cases[c];
        UFunction* const Loop = Loops[c];
        UProperty* const I = Parm(Loop, "I");
        UProperty* const J = Parm(Loop, "J");
        UProperty* const Sum = Parm(Loop, "Sum");
        // while (I < 3) { Sum = Sum + J; J = WrapAdd() or Relay(I); I = I + 1; } return Sum
        FScriptAssembler A;
        A.Label("Top").JumpIfNot("Done").Native(150).Local(I).IntConst(3).EndParms();
        A.Let().Local(Sum).Native(146).Local(Sum).Local(J).EndParms();
        A.Let().Local(J).Final(C.Callee);
        if (C.bArgument)
            A.Local(I);
        A.EndParms();
        A.Let().Local(I).Native(146).Local(I).IntOne().EndParms();
        A.Jump("Top");
        A.Label("Done").Return().Local(Sum);
        A.Into(Loop);

        const Native Saved = GNatives[146];
        UCountingAdd::Calls = 0;
        const INT Result = RunInt(Object, Loop);
        GNatives[146] = Saved;
        EXPECT_EQ(Result, 14) << C.Name;
        // Every addition after the first call went through the wrapper.
        EXPECT_EQ(UCountingAdd::Calls, 5) << C.Name;
    }
}

TEST_F(ScriptFastPath, ACompiledCallPassesWordsAndLeavesTheStorageGlobalsAsTheHandlerWould)
{
    // Mix(A, B, C) = A * 100 + B + C
    UFunction* const Mix = NewFunction(Class, "Mix", { {S::Int, "A", In}, {S::Int, "B", In}, {S::Int, "C", In},
                                                       {S::Int, "ReturnValue", Ret} });
    FScriptAssembler MixBody;
    MixBody.Return().Native(146).Native(146).Native(144).Local(Parm(Mix, "A")).IntConst(100).EndParms()
           .Local(Parm(Mix, "B")).EndParms().Local(Parm(Mix, "C")).EndParms();
    MixBody.Into(Mix);
    UFunction* const Seven = NewFunction(Class, "Seven", { {S::Float, "X", In}, {S::Int, "ReturnValue", Ret} });
    FScriptAssembler SevenBody;
    SevenBody.Return().IntConst(7);
    SevenBody.Into(Seven);

    UFunction* const Caller = NewFunction(Class, "MixCaller", { {S::Int, "ReturnValue", Ret}, {S::Int, "I", 0} });
    UProperty* const I = Parm(Caller, "I");
    FScriptAssembler Call;
    Call.Let().Local(I).IntConst(3);
    Call.Let().Local(I).Final(Mix).Native(146).Local(I).IntOne().EndParms().IntConst(5).IntConst(20).EndParms();
    Call.Return().Local(I);
    Call.Into(Caller);
    EXPECT_EQ(RunInt(Object, Caller), 425);

    // A callee that reads nothing leaves what passing the arguments left.
    struct FCase
    {
        const char* Name;
        UBOOL       bInstanceArgument;
    };
    for (const FCase& C : { FCase{ "SevenOfRatio", 1 }, FCase{ "SevenOfTwo", 0 } })
    {
        UFunction* const Function = NewFunction(Class, C.Name, { {S::Int, "ReturnValue", Ret}, {S::Int, "N", 0} });
        UProperty* const N = Parm(Function, "N");
        FScriptAssembler A;
        A.Let().Local(N).Final(Seven);
        if (C.bInstanceArgument)
            A.Instance(P.Ratio);
        else
            A.FloatConst(2.f);
        A.EndParms().Nothing().Return().IntConst(1);
        A.Into(Function);
        EXPECT_EQ(RunInt(Object, Function), 1) << C.Name;
        EXPECT_EQ(GProperty, C.bInstanceArgument ? (UProperty*)P.Ratio : N) << C.Name;
        EXPECT_EQ(GPropAddr, C.bInstanceArgument ? (BYTE*)&Object->Ratio : nullptr) << C.Name;
        EXPECT_EQ(GPropObject, C.bInstanceArgument ? (UObject*)Object : nullptr) << C.Name;
    }
}

// Every call starts the callee's locals at zero and passes each argument
// whole, whatever the size of its locals block: a few words, more than the
// block zeroed by fixed stores, more than the native stack holds. The
// callee keeps a running total in a local, so a block left as the last call
// left it (the same stack bytes) shows in the sum, and the arguments use
// their high bytes.
TEST_F(ScriptFastPath, EveryCallStartsItsLocalsAtZeroAndPassesWholeArguments)
{
    for (const INT Pad : { 1, 20, 140 })
    {
        const std::string Name = "Bump" + std::to_string(Pad);
        // Bump(A) { L = L + A; return L; }, L after Pad words of locals.
        UFunction* const Bump = NewFunction(Class, Name.c_str(), { {S::Int, "A", In}, {S::Int, "ReturnValue", Ret},
                                                                   {S::Int, "Pad", 0, Pad}, {S::Int, "L", 0} });
        UProperty* const L = Parm(Bump, "L");
        FScriptAssembler BumpBody;
        BumpBody.Let().Local(L).Native(146).Local(L).Local(Parm(Bump, "A")).EndParms();
        BumpBody.Return().Local(L);
        BumpBody.Into(Bump);
        ASSERT_GT(L->Offset, Pad > 100 ? (INT)SCRIPT_InlineLocals : Pad > 1 ? (INT)SCRIPT_SmallLocals : 0) << Name;

        // I = 0; while (I < 4) { J = Bump(I * 2^24); Sum = Sum + J; I = I + 1; } return Sum
        UFunction* const Loop = NewFunction(Class, ("Loop" + Name).c_str(),
            { {S::Int, "ReturnValue", Ret}, {S::Int, "I", 0}, {S::Int, "J", 0}, {S::Int, "Sum", 0} });
        UProperty* const I = Parm(Loop, "I");
        UProperty* const J = Parm(Loop, "J");
        UProperty* const Sum = Parm(Loop, "Sum");
        FScriptAssembler A;
        A.Label("Top").JumpIfNot("Done").Native(150).Local(I).IntConst(4).EndParms();
        A.Let().Local(J).Final(Bump).Native(144).Local(I).IntConst(1 << 24).EndParms().EndParms();
        A.Let().Local(Sum).Native(146).Local(Sum).Local(J).EndParms();
        A.Let().Local(I).Native(146).Local(I).IntOne().EndParms();
        A.Jump("Top");
        A.Label("Done").Return().Local(Sum);
        A.Into(Loop);
        EXPECT_EQ(RunInt(Object, Loop), 6 << 24) << Name;

        // From native code, with the parameter record copied in and back.
        for (const INT Value : { 0x01020304, 0x05060708 })
        {
            struct { INT A; INT ReturnValue; } Parms = { Value, -1 };
            Object->ProcessEvent(Bump, &Parms);
            EXPECT_EQ(Parms.ReturnValue, Value) << Name;
        }
    }
}

// A function that only returns a variable, or one operator over variables
// and a constant, gives its value without its body loop: the value and the
// storage globals the body gives, and a constant patched in place counts.
TEST_F(ScriptFastPath, ALeafFunctionGivesWhatItsBodyGives)
{
    struct FCase
    {
        const char* Name;
        void (*Build)(FScriptAssembler& A, UProperty* X, UProperty* Count);
        INT   Expected;
        UBOOL bCountReadLast;   // else X
        INT   ConstAt;          // the constant's bytes in the code, patched to 4 afterwards; 0 for none
        INT   Patched;
    };
    const FCase Cases[] = {
        { "Local", [](FScriptAssembler& A, UProperty* X, UProperty*) { A.Return().Local(X); }, 9, 0, 0, 0 },
        { "Instance", [](FScriptAssembler& A, UProperty*, UProperty* C) { A.Return().Instance(C); }, 5, 1, 0, 0 },
        { "TimesThree", [](FScriptAssembler& A, UProperty* X, UProperty*) { A.Return().Native(144).Local(X).IntConst(3).EndParms(); },
          27, 0, 8, 36 },
        { "LessCount", [](FScriptAssembler& A, UProperty* X, UProperty* C) { A.Return().Native(147).Local(X).Instance(C).EndParms(); },
          4, 1, 0, 0 },
        { "CountLessTwo", [](FScriptAssembler& A, UProperty*, UProperty* C) { A.Return().Native(147).Instance(C).IntConst(2).EndParms(); },
          3, 1, 8, 1 },
    };
    Object->Count = 5;
    for (const FCase& C : Cases)
    {
        UFunction* const Function = NewFunction(Class, C.Name, { {S::Int, "X", In}, {S::Int, "ReturnValue", Ret} });
        UProperty* const X = Parm(Function, "X");
        FScriptAssembler Body;
        C.Build(Body, X, P.Count);
        Body.Into(Function);
        struct { INT X; INT ReturnValue; } Parms = { 9, -1 };
        GProperty = nullptr;
        Object->ProcessEvent(Function, &Parms);
        EXPECT_EQ(Parms.ReturnValue, C.Expected) << C.Name;
        EXPECT_EQ(GProperty, C.bCountReadLast ? (UProperty*)P.Count : X) << C.Name;
        EXPECT_EQ(GPropObject, C.bCountReadLast ? (UObject*)Object : nullptr) << C.Name;
        if (C.bCountReadLast)
        {
            EXPECT_EQ(GPropAddr, (BYTE*)&Object->Count) << C.Name;
        }
        if (!C.ConstAt)
            continue;
        const INT Four = 4;
        std::memcpy(Function->Script.GetData() + C.ConstAt, &Four, sizeof(Four));
        Parms.ReturnValue = -1;
        Object->ProcessEvent(Function, &Parms);
        EXPECT_EQ(Parms.ReturnValue, C.Patched) << C.Name;
    }

    // A wrapped operator runs through its handler.
    UFunction* const Next = NewFunction(Class, "NextOf", { {S::Int, "X", In}, {S::Int, "ReturnValue", Ret} });
    FScriptAssembler NextBody;
    NextBody.Return().Native(146).Local(Parm(Next, "X")).IntOne().EndParms();
    NextBody.Into(Next);
    const Native Saved = GNatives[146];
    GNatives[146] = static_cast<Native>(&UCountingAdd::execCountedAdd);
    UCountingAdd::Calls = 0;
    struct { INT X; INT ReturnValue; } Parms = { 9, -1 };
    Object->ProcessEvent(Next, &Parms);
    GNatives[146] = Saved;
    EXPECT_EQ(Parms.ReturnValue, 10);
    EXPECT_EQ(UCountingAdd::Calls, 1);
}

// A native that leaves an array length flag behind, as a length read for
// an assignment leaves it.
class ULengthLeaver : public UObject
{
public:
    void execLeaveLength(FFrame& Stack, void* const Result)
    {
        P_FINISH;
        GRuntimeUCFlags |= RUNTIME_ArrayLength;
        *(INT*)Result = 5;
    }
};

// Compiled statements run only while no length flag is left over: after a
// call that left one, the next assignment drops it as its handler does.
TEST_F(ScriptFastPath, AnAssignmentAfterACallDropsTheLengthFlagTheCallLeft)
{
    UFunction* const Leave = NewFunction(Class, "LeaveLength", { {S::Int, "ReturnValue", Ret} }, FunctionFlags_Native);
    Leave->Func = static_cast<Native>(&ULengthLeaver::execLeaveLength);
    UFunction* const Caller = NewFunction(Class, "AfterLength", { {S::Int, "ReturnValue", Ret}, {S::Int, "I", 0} });
    Finish(Class, { Leave, Caller });
    UProperty* const I = Parm(Caller, "I");
    FScriptAssembler A;
    A.Let().Local(I).Final(Leave).EndParms();
    A.Let().Local(I).Native(146).Local(I).IntOne().EndParms();
    A.Return().Local(I);
    A.Into(Caller);
    GRuntimeUCFlags &= ~RUNTIME_ArrayLength;
    EXPECT_EQ(RunInt(Object, Caller), 6);
    EXPECT_EQ(GRuntimeUCFlags & RUNTIME_ArrayLength, 0u);
}

} // namespace
