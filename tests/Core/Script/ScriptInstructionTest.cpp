// The instruction set on a fixture object: dynamic arrays, switches,
// iterators, casts, context, structs, assignment and the constants, each
// family as a table of cases run as assembled functions.
#include <functional>
#include "ScriptTestWorld.h"

namespace
{

typedef FParmSpec S;
typedef std::function<void(FScriptAssembler&)> FBuild;

// These numbers index the native table: the fixture's Iterate and Count slots install the handlers
// under them, and assembled code reaches them with Native(N_...). A number and its slot have to
// change together.
enum { N_TestIterate = 4002, N_TestCount = 4003 };

// A global rather than a member, because the counting handler runs with the script fixture as its
// this, not with a UInstructionNatives. SetUp zeroes it, so a test sees its own calls alone.
INT GSideEffects = 0;

// Holds handlers only and is never instantiated here: the methods are installed through member
// pointers and then called on a UScriptFixture. They must therefore not touch any member of this
// class.
class UInstructionNatives : public UObject
{
public:
    // Iterates I over 0 to N - 1.
    void execTestIterate(FFrame& Stack, void* const Result)
    {
        P_GET_INT(N);
        P_GET_REF(INT, I);
        P_FINISH;
        // Built after P_FINISH, when the operands are consumed and the code stands at the exit
        // word that the assembler puts right behind EndParms.
        FScriptIteratorLoop Loop(Stack);
        for (INT k = 0; k < N; k++)
        {
            *I = k;
            // False means that the body left the loop itself. The break path has then already run
            // its own EX_IteratorPop and jumped on, so the native returns at once and must not
            // call Finish as well.
            if (!Loop.RunBody())
                return;
        }
        // Reached when the items run out, and also for N = 0, where the body never runs.
        Loop.Finish();
    }
    // Counts its calls; answers 7.
    void execTestCount(FFrame& Stack, void* const Result)
    {
        P_FINISH;
        GSideEffects++;
        // The call is counted before this test, so a caller that passes no result buffer is
        // counted too.
        if (Result)
            *(INT*)Result = 7;
    }
};

// Fixture for the instruction tests. A test describes bytecode as an FBuild, a helper assembles it
// into a function of Class, and ProcessEvent runs it on Object. What it did is then read from the
// parameter record or from Object's members.
class ScriptInstructions : public ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        GSideEffects = 0;
        // The running number in the name keeps the classes of different tests apart.
        Class = NewScriptClass(("Instr" + std::to_string(ClassCount++)).c_str());
        Object = NewFixture(Class);
    }

    // A function returning the value of the expression Build writes; Kind is its type.
    UFunction* Expression(S::EKind Kind, const FBuild& Build, std::initializer_list<FParmSpec> Extra = {})
    {
        // The return value is declared first so that it lies at offset 0 of the parameter record.
        // EvalWord and EvalString depend on this, as they read their answer from the start of the
        // record; parameters in Extra follow behind it.
        std::vector<FParmSpec> Parms = { {Kind, "ReturnValue", Ret} };
        Parms.insert(Parms.end(), Extra.begin(), Extra.end());
        UFunction* const Function = NewFunctionFrom(Parms);
        FScriptAssembler A;
        Build(A);
        A.Into(Function);
        return Function;
    }
    UFunction* NewFunctionFrom(const std::vector<FParmSpec>& Parms)
    {
        // NewFunction is called with a braced list, whose length is fixed when compiling, so a
        // vector has to be spelled out by size. Parms must hold one to three entries: the default
        // branch reads exactly three.
        switch (Parms.size())
        {
        case 1: return NewFunction(Class, "Expr", { Parms[0] });
        case 2: return NewFunction(Class, "Expr", { Parms[0], Parms[1] });
        default: return NewFunction(Class, "Expr", { Parms[0], Parms[1], Parms[2] });
        }
    }
    // Returns the first four bytes of the result. Fill is cut to a byte and written over the whole
    // record beforehand: with 0xFF, a zero in the answer must have been written by the script. The
    // default of 0 matters for byte results, whose other three bytes have to stay zero for the
    // word to compare equal.
    DWORD EvalWord(S::EKind Kind, const FBuild& Build, DWORD Fill = 0)
    {
        UFunction* const Function = Expression(Kind, Build);
        QWORD Record[8];
        appMemset(Record, (BYTE)Fill, sizeof(Record));
        Object->ProcessEvent(Function, Record);
        DWORD Word;
        // Copies just four bytes, so the upper half of a pointer result is not seen here and needs
        // a record of its own.
        appMemcpy(&Word, Record, sizeof(Word));
        return Word;
    }
    std::string EvalString(const FBuild& Build)
    {
        UFunction* const Function = Expression(S::Str, Build);
        // All-zero bytes serve as an empty FString, so the return value can be assigned over them.
        QWORD Record[8] = {};
        Object->ProcessEvent(Function, Record);
        FString* const Value = (FString*)Record;
        const std::string Text = **Value;
        // The record is raw storage, so the string in it has no destructor call of its own. It is
        // ended by hand, after Text has taken a copy of the characters.
        Value->~FString();
        return Text;
    }
    // Runs Build as the statements of a function (a return is added).
    void RunStatements(const FBuild& Build)
    {
        // The function has no parameters, which is why ProcessEvent can be given a null record.
        // Results have to be observed through Object's members.
        UFunction* const Function = NewFunction(Class, "Statements", {});
        FScriptAssembler A;
        Build(A);
        A.Return().Nothing();
        A.Into(Function);
        Object->ProcessEvent(Function, nullptr);
    }
    // Runs Build in strict mode and expects its first warning to contain Text.
    void ExpectStrictWarning(const char* Text, const FBuild& Build)
    {
        FFakeSystemScope System;
        // Strict mode turns a script warning into a fatal error, which EXPECT_FATAL can catch and
        // compare. The flag is global and is cleared again below, because the other helpers rely
        // on warnings letting the script run on.
        GIsStrict = 1;
        EXPECT_FATAL(Text, RunStatements(Build));
        GIsStrict = 0;
    }
    void SetNumbers(std::initializer_list<INT> Values)
    {
        Object->Numbers.Empty();
        for (INT V : Values)
            Object->Numbers.AddItem(V);
    }
    std::vector<INT> Numbers() const
    {
        // Returns a copy, so a test may change the array afterwards. For an empty array both
        // pointers are equal and the vector is empty.
        return std::vector<INT>(Object->Numbers.GetData(), Object->Numbers.GetData() + Object->Numbers.Num());
    }

    UClass* Class = nullptr;
    UScriptFixture* Object = nullptr;
    // GoogleTest builds a new fixture object for each test, so the four slots below are set up
    // anew each time, before SetUp runs.
    FNativeSlot Add{ N_TestAdd, &UScriptTestNatives::execTestAdd };
    FNativeSlot Less{ N_TestLess, &UScriptTestNatives::execTestLess };
    FNativeSlot Iterate{ N_TestIterate, &UInstructionNatives::execTestIterate };
    FNativeSlot Count{ N_TestCount, &UInstructionNatives::execTestCount };
};

/*-----------------------------------------------------------------------------
    Dynamic arrays.
-----------------------------------------------------------------------------*/

TEST_F(ScriptInstructions, DynamicArrayEdgeCases)
{
    // Yields a builder for Numbers[Index]. The index is written before the array, which is the
    // operand order of the instruction, and is captured by value because the builder outlives this
    // call.
    auto Element = [](INT Index) { return [Index](FScriptAssembler& A) { A.Op(EX_DynArrayElement).IntConst(Index).Instance(P.Numbers); }; };
    struct FCase
    {
        const char* What;
        std::initializer_list<INT> Before;
        FBuild Code;
        std::vector<INT> After;
        INT Max;                    // -1: not checked
        const char* Warning;        // nullptr: none
    };
    // Out-of-range requests are cut down where that makes sense: inserting 2 elements at 7 into
    // {1, 2, 3} appends them at 3, and removing 4 from index 2 of four elements takes the last
    // two. Negative indices, lengths and counts change nothing. The removal message names the last
    // index asked for, 2 + 4 - 1 = 5, not the last one present.
    const FCase Cases[] = {
        { "assign past the end grows", {}, [&](FScriptAssembler& A) { A.Let(); Element(10)(A); A.IntConst(5); },
          { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5 }, -1, nullptr },
        { "read past the end", {}, [&](FScriptAssembler& A) { A.Let().Instance(P.Count); Element(10)(A); },
          {}, -1, "Accessed array 'Numbers' out of bounds (10/0)" },
        { "assign to a negative index", { 1 }, [&](FScriptAssembler& A) { A.Let(); Element(-1)(A); A.IntConst(5); },
          { 1 }, -1, "Accessed array 'Numbers' out of bounds (-1/1)" },
        { "length to 0", { 1, 2, 3 }, [](FScriptAssembler& A) { A.Let().Op(EX_DynArrayLength).Instance(P.Numbers).IntZero(); },
          {}, 0, nullptr },
        { "length of an empty array", {}, [](FScriptAssembler& A) { A.Let().Op(EX_DynArrayLength).Instance(P.Numbers).IntConst(3); },
          { 0, 0, 0 }, 3, nullptr },
        { "length down", { 1, 2, 3, 4, 5 }, [](FScriptAssembler& A) { A.Let().Op(EX_DynArrayLength).Instance(P.Numbers).IntConst(2); },
          { 1, 2 }, 2, nullptr },
        { "negative length", { 1, 2 }, [](FScriptAssembler& A) { A.Let().Op(EX_DynArrayLength).Instance(P.Numbers).IntConst(-4); },
          { 1, 2 }, -1, "Attempt to set the length of array 'Numbers' to -4" },
        { "insert past the end", { 1, 2, 3 }, [](FScriptAssembler& A) { A.Op(EX_DynArrayInsert).Instance(P.Numbers).IntConst(7).IntConst(2); },
          { 1, 2, 3, 0, 0 }, 5, "Attempt to insert 2 elements at 7 an 3-element array 'Numbers'" },
        { "insert inside", { 1, 2 }, [](FScriptAssembler& A) { A.Op(EX_DynArrayInsert).Instance(P.Numbers).IntOne().IntOne(); },
          { 1, 0, 2 }, 3, nullptr },
        { "insert a negative count", { 1 }, [](FScriptAssembler& A) { A.Op(EX_DynArrayInsert).Instance(P.Numbers).IntZero().IntConst(-1); },
          { 1 }, -1, "Attempt to insert a negative number of elements 'Numbers'" },
        { "remove past the end", { 1, 2, 3, 4 }, [](FScriptAssembler& A) { A.Op(EX_DynArrayRemove).Instance(P.Numbers).IntConst(2).IntConst(4); },
          { 1, 2 }, -1, "Attempt to remove elements 2 through 5 in an 4-element array 'Numbers'" },
        { "remove one outside", { 1, 2 }, [](FScriptAssembler& A) { A.Op(EX_DynArrayRemove).Instance(P.Numbers).IntConst(5).IntOne(); },
          { 1, 2 }, -1, "Attempt to remove element 5 in an 2-element array 'Numbers'" },
        { "remove inside", { 1, 2, 3 }, [](FScriptAssembler& A) { A.Op(EX_DynArrayRemove).Instance(P.Numbers).IntZero().IntConst(2); },
          { 3 }, -1, nullptr },
        { "remove nothing", { 1 }, [](FScriptAssembler& A) { A.Op(EX_DynArrayRemove).Instance(P.Numbers).IntConst(9).IntZero(); },
          { 1 }, -1, nullptr },
    };
    for (const FCase& C : Cases)
    {
        SCOPED_TRACE(C.What);
        SetNumbers(C.Before);
        Object->Count = -1;
        RunStatements(C.Code);
        EXPECT_EQ(Numbers(), C.After);
        // Checks the capacity too: after these length changes and inserts, the array holds no
        // slack beyond its new length.
        if (C.Max >= 0)
        {
            EXPECT_EQ(Object->Numbers.ArrayMax, C.Max);
        }
        if (C.Warning)
        {
            // The plain run above has already changed the array, and the messages quote its size.
            // Without the reset, "remove past the end" would report a 2-element array instead of a
            // 4-element one.
            SetNumbers(C.Before);
            ExpectStrictWarning(C.Warning, C.Code);
        }
    }
    // The element read past the end yields zero.
    SetNumbers({});
    // Starts at -1 so that the 0 expected below must have been stored by the assignment.
    Object->Count = -1;
    RunStatements([&](FScriptAssembler& A) { A.Let().Instance(P.Count); Element(10)(A); });
    EXPECT_EQ(Object->Count, 0);
    SetNumbers({ 4, 5 });
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().Op(EX_DynArrayLength).Instance(P.Numbers); }), 2u);
}

/*-----------------------------------------------------------------------------
    Switches.
-----------------------------------------------------------------------------*/

TEST_F(ScriptInstructions, SwitchCasesMatchFallThroughAndDefault)
{
    // switch (V) { case 1: return 10; case 2: Count = 5; case 3: return 30 + Count; default: return 99; }
    UFunction* const Ints = NewFunction(Class, "IntSwitch", { {S::Int, "V", In}, {S::Int, "ReturnValue", Ret} });
    UProperty* const V = Parm(Ints, "V");
    FScriptAssembler A;
    // Each Case names the label to try next when its value does not match. A body without a return
    // runs into the following Case, whose value is then not compared again: 2 sets Count to 5,
    // enters case 3 although 2 is not 3, and returns 30 + 5 = 35.
    A.Switch(4).Local(V);
    A.Case("C2").IntConst(1).Return().IntConst(10);
    A.Label("C2").Case("C3").IntConst(2).Let().Instance(P.Count).IntConst(5);
    // Adding Count to the result tells a direct match of 3 (30) from a fall through out of case 2
    // (35).
    A.Label("C3").Case("Def").IntConst(3).Return().Native(N_TestAdd).IntConst(30).Instance(P.Count).EndParms();
    A.Label("Def").DefaultCase().Return().IntConst(99);
    A.Into(Ints);

    UFunction* const Texts = NewFunction(Class, "StrSwitch", { {S::Str, "T", In}, {S::Int, "ReturnValue", Ret} });
    FScriptAssembler B;
    // String cases match without regard to case: "ALPHA" finds "alpha" and "beta" finds "Beta".
    B.Switch(0).Local(Parm(Texts, "T"));
    B.Case("Beta").StringConst("alpha").Return().IntConst(1);
    B.Label("Beta").Case("Def").StringConst("Beta").Return().IntConst(2);
    B.Label("Def").DefaultCase().Return().IntConst(3);
    B.Into(Texts);

    // Values that share their first byte with a case (257 with 1, 0x20003
    // with 3) are other values: the whole int is compared.
    struct FIntCase { INT Value; INT Expected; INT CountAfter; };
    for (const FIntCase& C : { FIntCase{ 1, 10, 0 }, FIntCase{ 2, 35, 5 }, FIntCase{ 3, 30, 0 }, FIntCase{ 7, 99, 0 },
                               FIntCase{ 257, 99, 0 }, FIntCase{ 0x20003, 99, 0 } })
    {
        // Case 2 leaves 5 behind; without this reset the following value 3 would answer 35 instead
        // of 30.
        Object->Count = 0;
        // This function declares V before its return value, so the answer is in the second slot,
        // unlike in the functions made by Expression.
        INT Record[2] = { C.Value, 0 };
        Object->ProcessEvent(Ints, Record);
        EXPECT_EQ(Record[1], C.Expected) << C.Value;
        EXPECT_EQ(Object->Count, C.CountAfter) << C.Value;
    }
    struct FTextCase { const char* Value; INT Expected; };
    for (const FTextCase& C : { FTextCase{ "ALPHA", 1 }, FTextCase{ "beta", 2 }, FTextCase{ "", 3 }, FTextCase{ "gamma", 3 } })
    {
        // The struct has to mirror the parameter order of StrSwitch, string first and return value
        // second, because ProcessEvent treats it as raw parameter memory.
        struct { FString T; INT ReturnValue; } Record = { FString(C.Value), 0 };
        Object->ProcessEvent(Texts, &Record);
        EXPECT_EQ(Record.ReturnValue, C.Expected) << C.Value;
    }
}

/*-----------------------------------------------------------------------------
    Iterators.
-----------------------------------------------------------------------------*/

TEST_F(ScriptInstructions, IteratorsRunTheBodyPerItemAndLeaveByPop)
{
    // foreach TestIterate(N, I) { if (!(I < Limit)) break; Count = Count + I; }  return Count
    UFunction* const Loop = NewFunction(Class, "Loop",
        { {S::Int, "ReturnValue", Ret}, {S::Int, "N", In}, {S::Int, "Limit", In}, {S::Int, "I", 0} });
    UProperty* const I = Parm(Loop, "I");
    FScriptAssembler A;
    A.Let().Instance(P.Count).IntZero();
    A.Op(EX_Iterator).Native(N_TestIterate).Local(Parm(Loop, "N")).Local(I).EndParms().WordTo("Pop");
    A.JumpIfNot("Break").Native(N_TestLess).Local(I).Local(Parm(Loop, "Limit")).EndParms();
    A.Let().Instance(P.Count).Native(N_TestAdd).Instance(P.Count).Local(I).EndParms();
    A.Jump("Next");
    // The break path pops the iterator itself and then jumps over the Pop below. Whichever way the
    // loop ends, exactly one EX_IteratorPop runs.
    A.Label("Break").Op(EX_IteratorPop).Jump("After");
    // Hands control back to the native, which stores the next item and runs the body again, or
    // finishes.
    A.Label("Next").Op(EX_IteratorNext);
    A.Label("Pop").Op(EX_IteratorPop);
    A.Label("After").Return().Instance(P.Count);
    A.Into(Loop);

    struct FCase { INT N; INT Limit; INT Expected; };
    // With N = 4 the sum is 0 + 1 + 2 + 3 = 6. With N = 5 and a limit of 2 it is 0 + 1, and the
    // item 2 breaks. A limit of 0 breaks on the very first item.
    for (const FCase& C : { FCase{ 0, 9, 0 }, FCase{ 4, 9, 6 }, FCase{ 5, 2, 1 }, FCase{ 1, 0, 0 } })
    {
        INT Record[3] = { 0, C.N, C.Limit };
        Object->ProcessEvent(Loop, Record);
        EXPECT_EQ(Record[0], C.Expected) << C.N << " " << C.Limit;
    }
}

/*-----------------------------------------------------------------------------
    Casts.
-----------------------------------------------------------------------------*/

TEST_F(ScriptInstructions, PrimitiveCasts)
{
    // Expected is the raw result word, so floats are given by their bit pattern (0x40400000 is
    // 3.0, 0x3F000000 is 0.5). Bool results are fetched as Int to see the full word.
    struct FCase { const char* What; S::EKind Kind; FBuild Code; DWORD Expected; };
    // Floats are truncated toward zero and capped at the largest int, and bytes keep the low eight
    // bits: 300 - 256 = 44, and -1 becomes 255. A true bool is the word 0xFFFFFFFF but converts to
    // the int 1. Text is read up to the first character that does not fit, so "-12abc" gives -12.
    const FCase Words[] = {
        { "float -1.7 to int",   S::Int,  [](FScriptAssembler& A) { A.Cast(68).FloatConst(-1.7f); }, (DWORD)-1 },
        { "float -1.7 to byte",  S::Byte, [](FScriptAssembler& A) { A.Cast(67).FloatConst(-1.7f); }, 255 },
        { "float 3e10 to int",   S::Int,  [](FScriptAssembler& A) { A.Cast(68).FloatConst(3e10f); }, 0x7FFFFFFF },
        { "int 300 to byte",     S::Byte, [](FScriptAssembler& A) { A.Cast(61).IntConst(300); }, 44 },
        { "byte to int",         S::Int,  [](FScriptAssembler& A) { A.Cast(58).ByteConst(200); }, 200 },
        { "byte to bool",        S::Int,  [](FScriptAssembler& A) { A.Cast(59).ByteConst(2); }, 0xFFFFFFFF },
        { "int to bool",         S::Int,  [](FScriptAssembler& A) { A.Cast(62).IntConst(-3); }, 0xFFFFFFFF },
        { "bool to int",         S::Int,  [](FScriptAssembler& A) { A.Cast(65).True(); }, 1 },
        { "bool word 2 to byte", S::Byte, [](FScriptAssembler& A) { A.Cast(64).IntConst(2); }, 0 },
        { "float 0 to bool",     S::Int,  [](FScriptAssembler& A) { A.Cast(69).FloatConst(-0.f); }, 0 },
        { "null to bool",        S::Int,  [](FScriptAssembler& A) { A.Cast(71).NoObject(); }, 0 },
        { "None to bool",        S::Int,  [](FScriptAssembler& A) { A.Cast(72).NameConst(FName(NAME_None)); }, 0 },
        { "name to bool",        S::Int,  [](FScriptAssembler& A) { A.Cast(72).NameConst("Some"); }, 0xFFFFFFFF },
        { "2 to bool",           S::Int,  [](FScriptAssembler& A) { A.Cast(75).StringConst("2"); }, 0xFFFFFFFF },
        { "TRUE to bool",        S::Int,  [](FScriptAssembler& A) { A.Cast(75).StringConst("TRUE"); }, 0xFFFFFFFF },
        { "maybe to bool",       S::Int,  [](FScriptAssembler& A) { A.Cast(75).StringConst("maybe"); }, 0 },
        { "false to bool",       S::Int,  [](FScriptAssembler& A) { A.Cast(75).StringConst("false"); }, 0 },
        { "text to int",         S::Int,  [](FScriptAssembler& A) { A.Cast(74).StringConst("-12abc"); }, (DWORD)-12 },
        { "text to byte",        S::Byte, [](FScriptAssembler& A) { A.Cast(73).StringConst("257"); }, 1 },
        { "int to float",        S::Float,[](FScriptAssembler& A) { A.Cast(63).IntConst(3); }, 0x40400000 },
        { "text to float",       S::Float,[](FScriptAssembler& A) { A.Cast(76).StringConst("0.5"); }, 0x3F000000 },
    };
    for (const FCase& C : Words)
        EXPECT_EQ(EvalWord(C.Kind, [&](FScriptAssembler& A) { A.Return(); C.Code(A); }), C.Expected) << C.What;

    struct FTextCase { const char* What; FBuild Code; const char* Expected; };
    // Floats are printed with two decimals, so 2.345 becomes "2.35". The bool cast takes any
    // nonzero word as true, here 4.
    const FTextCase Texts[] = {
        { "int",        [](FScriptAssembler& A) { A.Cast(83).IntConst(-5); }, "-5" },
        { "byte",       [](FScriptAssembler& A) { A.Cast(82).ByteConst(255); }, "255" },
        { "float",      [](FScriptAssembler& A) { A.Cast(85).FloatConst(2.345f); }, "2.35" },
        { "bool",       [](FScriptAssembler& A) { A.Cast(84).IntConst(4); }, "True" },
        { "false",      [](FScriptAssembler& A) { A.Cast(84).False(); }, "False" },
        { "name",       [](FScriptAssembler& A) { A.Cast(87).NameConst("Walker"); }, "Walker" },
        { "null",       [](FScriptAssembler& A) { A.Cast(86).NoObject(); }, "None" },
    };
    for (const FTextCase& C : Texts)
        EXPECT_EQ(EvalString([&](FScriptAssembler& A) { A.Return(); C.Code(A); }), C.Expected) << C.What;
    EXPECT_EQ(EvalString([&](FScriptAssembler& A) { A.Return().Cast(86).Self(); }), Object->GetPathName());
}

/*-----------------------------------------------------------------------------
    Context, structs and assignment.
-----------------------------------------------------------------------------*/

TEST_F(ScriptInstructions, ANullContextSkipsItsMemberAndZeroesTheWholeResult)
{
    // Other.Count = TestCount(): nothing assigned, the right side still runs.
    const FBuild AssignThroughNone = [](FScriptAssembler& A)
    {
        // "End" stands before the right side, not behind the statement. A null Other therefore
        // skips the member alone, and the call to TestCount is still evaluated, its value going
        // nowhere.
        A.Let().Context().Instance(P.Other).ContextMember("End", 4).Instance(P.Count).Label("End").Native(N_TestCount).EndParms();
    };
    Object->Count = 3;
    RunStatements(AssignThroughNone);
    EXPECT_EQ(GSideEffects, 1);
    EXPECT_EQ(Object->Count, 3);
    ExpectStrictWarning("Attempt to assign variable through None", AssignThroughNone);

    // Reading an object member through None clears all 8 bytes of the result.
    const DWORD Low = EvalWord(S::Object, [](FScriptAssembler& A)
    {
        A.Return().Context().Instance(P.Other).ContextMember("End", 4).Instance(P.Other).Label("End");
    }, 0xFF);
    EXPECT_EQ(Low, 0u);
    UFunction* const Read = Expression(S::Object, [](FScriptAssembler& A)
    {
        A.Return().Context().Instance(P.Other).ContextMember("End", 4).Instance(P.Other).Label("End");
    });
    // EvalWord shows just the low half of a pointer, hence this second look: the slot begins with
    // all bits set and must end as a complete null.
    UObject* Record[2] = { (UObject*)~(PTRINT)0, nullptr };
    Object->ProcessEvent(Read, Record);
    EXPECT_EQ(Record[0], nullptr);

    // Through a live object the member runs on it.
    UScriptFixture* const Other = NewFixture(Class, "Other");
    // Object's own Count is 3, so 17 can only have been read from Other.
    Other->Count = 17;
    Object->Other = Other;
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A)
    {
        A.Return().Context().Instance(P.Other).ContextMember("End", 4).Instance(P.Count).Label("End");
    }), 17u);
    // A reference to an object that is pending kill behaves like None: Other is still set, yet the
    // read gives 0 over a record filled with 0xFF.
    Other->bPendingKill = 1;
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A)
    {
        A.Return().Context().Instance(P.Other).ContextMember("End", 4).Instance(P.Count).Label("End");
    }, 0xFF), 0u);

    ExpectStrictWarning("Accessed null class context", [](FScriptAssembler& A)
    {
        A.Let().Instance(P.Count).ClassContext().NoObject().ContextMember("End", 4).Default(P.Count).Label("End");
    });
}

TEST_F(ScriptInstructions, StructMembersAndComparisons)
{
    Object->Pair.Number = 4;
    Object->Pair.Text = "four";
    // The member property is written first and the expression for the struct after it.
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().StructMember(P.PairNumber).Instance(P.Pair); }), 4u);
    // An assignment reaches the member inside the variable.
    RunStatements([](FScriptAssembler& A) { A.Let().StructMember(P.PairText).Instance(P.Pair).StringConst("five"); });
    EXPECT_STREQ(*Object->Pair.Text, "five");
    EXPECT_EQ(Object->Pair.Number, 4);

    UScriptFixture* const Other = NewFixture(Class, "Other");
    // Both pairs hold the same number, so the comparisons below depend on the text alone.
    Other->Pair.Number = 4;
    Other->Pair.Text = "FIVE";
    Object->Other = Other;
    // Compares Object's Pair with Other's. bEqual selects the equal or the not-equal form, and the
    // two must give opposite answers for the same data.
    auto Compare = [&](UBOOL bEqual)
    {
        return EvalWord(S::Int, [bEqual](FScriptAssembler& A)
        {
            A.Return().StructCmp(P.PairStruct, bEqual).Instance(P.Pair)
             .Context().Instance(P.Other).ContextMember("End", 24).Instance(P.Pair).Label("End");
        });
    };
    EXPECT_EQ(Compare(1), 0u);          // texts compare with case
    EXPECT_EQ(Compare(0), 0xFFFFFFFFu);
    Other->Pair.Text = "five";
    EXPECT_EQ(Compare(1), 0xFFFFFFFFu);
    EXPECT_EQ(Compare(0), 0u);
}

TEST_F(ScriptInstructions, BoolsFixedArraysAndDefaults)
{
    // bReady is bit 1 and bDone is bit 2 of the same word. Assigning 5 to bDone counts as true and
    // sets just its own bit, 1 + 2 = 3; clearing bReady then leaves 2.
    Object->Bits = 1;
    RunStatements([](FScriptAssembler& A) { A.LetBool().BoolVar(EX_InstanceVariable, P.bDone).IntConst(5); });
    EXPECT_EQ(Object->Bits, 3u);
    RunStatements([](FScriptAssembler& A) { A.LetBool().BoolVar(EX_InstanceVariable, P.bReady).False(); });
    EXPECT_EQ(Object->Bits, 2u);
    // Reading a bit variable gives the full word of ones, not its mask 2.
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().BoolVar(EX_InstanceVariable, P.bDone); }), 0xFFFFFFFFu);
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().BoolVar(EX_InstanceVariable, P.bReady); }), 0u);
    // bReady is replicated: the object heard of its change.
    EXPECT_EQ(Object->Dirty, (std::vector<UProperty*>{ P.bReady }));

    Object->Fixed[3] = 33;
    RunStatements([](FScriptAssembler& A) { A.Let().Op(EX_ArrayElement).IntOne().Instance(P.Fixed).IntConst(11); });
    EXPECT_EQ(Object->Fixed[1], 11);
    // A fixed array answers a bad index from its own range, unlike a dynamic one, which yields
    // zero: index 5 of four elements reads the last, 33.
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().Op(EX_ArrayElement).IntConst(5).Instance(P.Fixed); }), 33u);
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().Op(EX_ArrayElement).IntConst(-2).Instance(P.Fixed); }), 0u);
    ExpectStrictWarning("Accessed array 'Fixed' out of bounds (5/4)", [](FScriptAssembler& A)
    {
        A.Let().Instance(P.Count).Op(EX_ArrayElement).IntConst(5).Instance(P.Fixed);
    });

    Class->Defaults.Empty();
    // The defaults are a plain zeroed block of the size of an instance, used through a fixture
    // pointer below. No constructor runs on it, so what the test needs is filled in by hand.
    Class->Defaults.AddZeroed(Class->PropertiesSize);
    UScriptFixture* const Defaults = (UScriptFixture*)Class->Defaults.GetData();
    Defaults->Class = Class;        // the default object's header, as class linking fills it
    Defaults->Count = 123;
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().Default(P.Count); }), 123u);
    // A class context reads the class's defaults.
    EXPECT_EQ(EvalWord(S::Int, [&](FScriptAssembler& A)
    {
        A.Return().ClassContext().ObjectConst(Class).ContextMember("End", 4).Default(P.Count).Label("End");
    }), 123u);
    // The block was never constructed as an object, so it is taken away again before the class is
    // torn down.
    Class->Defaults.Empty();
}

TEST_F(ScriptInstructions, ConstantsAndReferenceCasts)
{
    // The byte operand is unsigned: 200 must not come back as -56.
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().IntConstByte(200); }), 200u);
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().IntOne(); }), 1u);
    EXPECT_EQ(EvalWord(S::Int, [](FScriptAssembler& A) { A.Return().NameConst("Probe5"); }), (DWORD)FName("Probe5").GetIndex());
    // Characters up to 0xFF keep their code, and 0x3042, which does not fit in one byte, comes out
    // as 0x7F.
    EXPECT_EQ(EvalString([](FScriptAssembler& A) { A.Return().Op(EX_UnicodeStringConst).WideText({ 'H', 0xE9, 0x3042 }); }),
              std::string("H\xE9\x7F"));
    EXPECT_EQ(EvalString([](FScriptAssembler& A) { A.Return().StringConst("plain"); }), "plain");

    UScriptFixture* const Other = NewFixture(Class, "Other");
    struct FCase { const char* What; FBuild Code; UObject* Expected; };
    // A failed cast gives null rather than a warning, while a dynamic cast without a class lets
    // the object through. A meta cast accepts a class that equals or derives from the given one,
    // so it refuses the parent class and also an object that is no class at all.
    const FCase Cases[] = {
        { "dynamic cast to its class",   [&](FScriptAssembler& A) { A.DynamicCast(Class).ObjectConst(Other); }, Other },
        { "dynamic cast to a sibling",   [&](FScriptAssembler& A) { A.DynamicCast(UClass::StaticClass()).ObjectConst(Other); }, nullptr },
        { "dynamic cast without class",  [&](FScriptAssembler& A) { A.DynamicCast(nullptr).ObjectConst(Other); }, Other },
        { "meta cast of a child class",  [&](FScriptAssembler& A) { A.MetaCast(UScriptFixture::StaticClass()).ObjectConst(Class); }, Class },
        { "meta cast of a parent class", [&](FScriptAssembler& A) { A.MetaCast(Class).ObjectConst(UScriptFixture::StaticClass()); }, nullptr },
        { "meta cast of an object",      [&](FScriptAssembler& A) { A.MetaCast(Class).ObjectConst(Other); }, nullptr },
        { "self",                        [](FScriptAssembler& A) { A.Self(); }, Object },
    };
    for (const FCase& C : Cases)
    {
        UFunction* const Function = Expression(S::Object, [&](FScriptAssembler& A) { A.Return(); C.Code(A); });
        UObject* Record[1] = { nullptr };
        Object->ProcessEvent(Function, Record);
        EXPECT_EQ(Record[0], C.Expected) << C.What;
    }
}

TEST_F(ScriptInstructions, DebugRecordsOfAnotherVersionStayAsData)
{
    UFunction* const Node = NewFunction(Class, "Debug", {});
    FScriptAssembler A;
    // Stepped here by hand: as a statement of its own the other version would stall, which the verifier refuses.
    A.DebugInfo(99).DebugInfo(100, 12, 3, 16).Op(EX_EndOfScript);
    A.IntoUnchecked(Node);
    FFrame Frame(Object, Node, Node->Script.GetData(), nullptr);
    // The record with version 99 is not consumed: the offset stays at 0, at the instruction
    // itself.
    Frame.Step(Object, nullptr);
    EXPECT_EQ(Frame.CodeOffset(), 0);
    // Steps over the first record by hand: one byte of instruction and four of version. The second
    // record, whose version is accepted, is 1 + 4 + 4 + 4 + 1 = 14 bytes long.
    Frame.Code += 5;
    Frame.Step(Object, nullptr);
    EXPECT_EQ(Frame.CodeOffset(), 5 + 14);
    EXPECT_STREQ(GetOpCodeName(16), "Return");
    EXPECT_STREQ(GetOpCodeName(114), "ContinueFor");
    // A number without an instruction has no name, so users of GetOpCodeName have to be ready for
    // null.
    EXPECT_EQ(GetOpCodeName(5), nullptr);
}

} // namespace
