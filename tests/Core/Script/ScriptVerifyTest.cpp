// The load-time check of script code: code that would run the machine into
// its operands, past its end, over memory it does not own or through values
// of the wrong kind is refused with the class, the function and the offset.
#include <functional>
#include "ScriptTestWorld.h"

namespace
{

// The alias keeps the parameter lists short: S::Int is FParmSpec::Int.
typedef FParmSpec S;

// A number the Core leaves free and no test fills.
enum { N_NoNative = 4090, N_Recorded = 4091 };

// Supplies a handler for slot 4091. The tests hand their code to VerifyScriptCode rather than to
// ProcessEvent, so what counts is that the slot is filled.
class UVerifyNatives : public UObject
{
public:
    void execTakesInt(FFrame& Stack, void* const Result)
    {
        P_GET_INT(A);
        P_FINISH;
    }
};

// Gives each test a script class of its own, a two-parameter function to call and a native in slot
// 4091. Verdict is the one way the tests reach the verifier.
class ScriptVerify : public ScriptWorld
{
protected:
    // The base must be set up first, since NewScriptClass and NewFunction build on its world. The
    // counter's suffix also keeps this class's name apart from the Holder class that a later test
    // numbers with the same counter.
    void SetUp() override
    {
        ScriptWorld::SetUp();
        Class = NewScriptClass(("Verify" + std::to_string(ClassCount++)).c_str());
        Two = NewFunction(Class, "Two", { {S::Int, "A", In}, {S::Int, "B", In} });
        FScriptAssembler Body;
        // Two does nothing but return. The tests need its parameter list, two ints without a
        // default, to check calls with one, two and three arguments.
        Body.Return().Nothing();
        Body.Into(Two);
    }

    // The verdict on Build's code, written as it stands (no end marker added).
    std::string Verdict(const std::function<void(FScriptAssembler&)>& Build, UStruct* Node = nullptr)
    {
        // The default node returns an int, so a returned string is refused as a kind mismatch,
        // while Return followed by Nothing is accepted. Its name, Checked, is what the refusal
        // test looks for in each message.
        if (!Node)
            Node = NewFunction(Class, "Checked", { {S::Int, "ReturnValue", Ret} });
        FScriptAssembler A;
        Build(A);
        // The unchecked form leaves the end marker to Build. That is what lets a case leave it
        // out, or place it where an operand's bytes are due.
        A.IntoUnchecked(Node);
        FString Error;
        // An empty string stands for accepted code. Sound code is therefore compared with an empty
        // string, and refused code is searched for its reason.
        return VerifyScriptCode(Node, Class, Error) ? std::string() : std::string(*Error);
    }

    // Made anew in SetUp. The verifier gets it as the class the code belongs to, and its path must
    // appear in each refusal.
    UClass* Class = nullptr;
    UFunction* Two = nullptr;
    // As a member it fills the slot before SetUp runs and restores it when the fixture is
    // destroyed, after TearDown. While it lives, slot 4091 has a handler but no shape row, so
    // calls of it are not held to a row's argument kinds.
    FNativeSlot TakesInt{ N_Recorded, &UVerifyNatives::execTakesInt };
};

// A std::function rather than a plain function pointer, because some cases capture the fixture to
// reach Two.
typedef std::function<void(FScriptAssembler&)> FBuild;

// Each row holds code that breaks one rule, with the rest written to pass, so the expected reason
// is the one that must come up. A new rule in the verifier needs a row here and, for its accepted
// form, a line in the test of sound code.
TEST_F(ScriptVerify, UnsoundCodeIsRefusedWithItsPlace)
{
    // What only labels a failure. Reason is a part of the message, so the wording around it may
    // change without touching the table.
    struct FCase { const char* What; FBuild Build; const char* Reason; };
    const FCase Cases[] =
    {
        { "no end marker", [](FScriptAssembler& A) { A.Return().Nothing(); }, "does not end with its end marker" },
        { "truncated constant", [](FScriptAssembler& A) { A.Let().Instance(P.Count).Op(EX_IntConst).Byte(1).Op(EX_EndOfScript); },
          "past the end of the code" },
        { "string read past the end", [](FScriptAssembler& A) {
              // No zero follows a and b, so the end marker is taken for a third character and the
              // search for the string's end leaves the code.
              A.Let().Instance(P.Text).Op(EX_StringConst).Byte('a').Byte('b').Op(EX_EndOfScript); },
          "past the end of the code" },
        { "jump into an operand", [](FScriptAssembler& A) { A.Op(EX_Jump).Word(1).Return().Nothing().Op(EX_EndOfScript); },
          "jump to 0001 lands on no instruction" },
        { "jump to the last byte", [](FScriptAssembler& A) { A.Jump("End").Return().Nothing().Label("End").Op(EX_EndOfScript); },
          "lands on the end marker" },
        { "jump past the code", [](FScriptAssembler& A) { A.Op(EX_Jump).Word(0x4000).Return().Nothing().Op(EX_EndOfScript); },
          "lands on no instruction" },
        { "context size 255", [](FScriptAssembler& A) {
              // The stored size must equal what the member yields: Count is an INT, so 4 is right
              // and 255 is refused. The label stands right after the member, which keeps the skip
              // correct and leaves the size as the only error.
              A.Let().Instance(P.Count).Context().Instance(P.Other).ContextMember("End", 255).Instance(P.Count).Label("End");
              A.Return().Nothing().Op(EX_EndOfScript); },
          "context stores size 255, its member yields 4 bytes" },
        { "context size 0", [](FScriptAssembler& A) {
              // Zero is refused as well, so the size is compared for equality and not just against
              // an upper bound.
              A.Let().Instance(P.Count).Context().Instance(P.Other).ContextMember("End", 0).Instance(P.Count).Label("End");
              A.Return().Nothing().Op(EX_EndOfScript); },
          "context stores size 0, its member yields 4 bytes" },
        { "an array of another class through a context", [](FScriptAssembler& A) {
              // The cast makes the context object a UClass, and Fixed belongs to the fixture
              // class. Membership is checked against the context's class, not against the class
              // that owns the code.
              A.Let().Instance(P.Count).Context().DynamicCast(UClass::StaticClass()).Instance(P.Other);
              A.ContextMember("End", 4).Op(EX_ArrayElement).IntOne().Instance(P.Fixed).Label("End");
              A.Return().Nothing().Op(EX_EndOfScript); },
          "Fixed is not a variable of Class" },
        { "context skip short of its member", [](FScriptAssembler& A) {
              // The label is placed before the member, which makes the skip 0. The member takes 5
              // bytes: one for the instruction and four for the object handle.
              A.Let().Instance(P.Count).Context().Instance(P.Other).ContextMember("End", 4).Label("End").Instance(P.Count);
              A.Return().Nothing().Op(EX_EndOfScript); },
          "context skips 0 bytes, its member takes 5" },
        { "string into an int", [](FScriptAssembler& A) {
              // Assignment converts nothing, so even a string of digits needs a cast before it can
              // go into an int.
              A.Let().Instance(P.Count).StringConst("7").Return().Nothing().Op(EX_EndOfScript); },
          "the assignment takes int, the expression yields string" },
        { "native with no native", [](FScriptAssembler& A) {
              A.Native(N_NoNative).EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "native 4090 has no handler" },
        { "too few parameters", [this](FScriptAssembler& A) {
              A.Final(Two).IntOne().EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "too few arguments in a call of Two: B is missing" },
        { "too many parameters", [this](FScriptAssembler& A) {
              A.Final(Two).IntOne().IntOne().IntOne().EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "too many arguments in a call of Two" },
        { "a property called", [](FScriptAssembler& A) {
              // The handle names a real object, but of the wrong class. The next row turns this
              // round and reads a function as a variable.
              A.Op(EX_FinalFunction).Object(P.Count).EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "expected a Function, found IntProperty" },
        { "a function read as a variable", [this](FScriptAssembler& A) {
              A.Let().Instance(P.Count).Op(EX_InstanceVariable).Object(Two).Return().Nothing().Op(EX_EndOfScript); },
          "expected a property, found Function" },
        { "a handle of no object", [](FScriptAssembler& A) {
              // The handle is written as a raw number, 0x7FFFFFF0, so the check has to look it up
              // before it can ask for the object's class.
              A.Let().Instance(P.Count).Op(EX_InstanceVariable).Int(0x7FFFFFF0).Return().Nothing().Op(EX_EndOfScript); },
          "names no object" },
        { "another function's local", [this](FScriptAssembler& A) {
              // A exists, but as a parameter of Two. Its offset has a meaning only in Two's frame,
              // not in that of Checked.
              A.Let().Local(Parm(Two, "A")).IntOne().Return().Nothing().Op(EX_EndOfScript); },
          "local A is not one of this function's" },
        { "a bool variable naming an int", [](FScriptAssembler& A) {
              A.LetBool().BoolVar(EX_InstanceVariable, P.Count).True().Return().Nothing().Op(EX_EndOfScript); },
          "a bool variable names Count" },
        { "a value returned where none is due", [](FScriptAssembler& A) { A.Return().StringConst("x").Op(EX_EndOfScript); },
          "the return value takes int, the expression yields string" },
        { "an end of parameters as a statement", [](FScriptAssembler& A) {
              A.EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "end of parameters outside a call" },
        { "debug information that would stall", [](FScriptAssembler& A) {
              A.DebugInfo(7).Return().Nothing().Op(EX_EndOfScript); },
          "debug information of version 7" },
        { "a condition that is a string", [](FScriptAssembler& A) {
              A.JumpIfNot("End").StringConst("no").Label("End").Return().Nothing().Op(EX_EndOfScript); },
          "a condition takes bool, the expression yields string" },
        { "a case linking into its own value", [](FScriptAssembler& A) {
              // The link is written by hand as 2 instead of through a label, and it leads to
              // neither a case nor the default.
              A.Switch(4).Instance(P.Count).Op(EX_Case).Word(2).IntOne().DefaultCase().Return().Nothing().Op(EX_EndOfScript); },
          "no case" },
        { "a skip over more than its operand", [](FScriptAssembler& A) {
              // The skip claims 9 bytes, while the operand it covers, IntOne, is a single byte.
              // Skipping would carry the machine beyond the operand.
              A.Let().Instance(P.Count).Native(N_Recorded).Op(EX_Skip).Word(9).IntOne().EndParms();
              A.Return().Nothing().Op(EX_EndOfScript); },
          "a skip of 9 bytes over an operand of 1" },
        { "a stop inside an argument", [](FScriptAssembler& A) {
              A.Native(N_Recorded).Stop().EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "instruction 08 stands inside an operand" },
        { "a jump as an assigned value", [](FScriptAssembler& A) {
              A.Let().Instance(P.Count).Jump("End").Label("End").Return().Nothing().Op(EX_EndOfScript); },
          "instruction 06 stands inside an operand" },
        { "a cast of the wrong kind", [](FScriptAssembler& A) {
              A.Let().Instance(P.Count).Cast(68).StringConst("1").Return().Nothing().Op(EX_EndOfScript); },
          "the cast takes float, the expression yields string" },
        // Natives called by number, against what their handlers read and write.
        { "a string to an int operator", [](FScriptAssembler& A) {
              A.Let().Instance(P.Count).Native(146).StringConst("1").IntOne().EndParms();
              A.Return().Nothing().Op(EX_EndOfScript); },
          "argument 1 of native 146 takes int, the expression yields string" },
        { "a string result into an int", [](FScriptAssembler& A) {
              // Both arguments fit the native, so the refusal has to come from its result: it
              // yields a string and Count is an int.
              A.Let().Instance(P.Count).Native(112).StringConst("a").StringConst("b").EndParms();
              A.Return().Nothing().Op(EX_EndOfScript); },
          "the assignment takes int, the expression yields string" },
        { "too many arguments to a native", [](FScriptAssembler& A) {
              A.Native(146).IntOne().IntOne().IntOne().EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "too many arguments in a call of native 146" },
        { "too few arguments to a native", [](FScriptAssembler& A) {
              A.Native(146).IntOne().EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "too few arguments in a call of native 146" },
        { "an out argument computed from a variable", [](FScriptAssembler& A) {
              // The inner call yields a computed value with no variable behind it, so the out
              // argument has nowhere to write its result.
              A.Native(161).Native(125).Instance(P.Text).EndParms().IntOne().EndParms();
              A.Return().Nothing().Op(EX_EndOfScript); },
          "argument 1 of native 161 is out, the expression is neither a variable nor a constant" },
        { "an out variable of another kind", [](FScriptAssembler& A) {
              // Small is one byte wide and the native writes an int. Writing four bytes there
              // would run over the members that follow.
              A.Native(161).Instance(P.Small).IntOne().EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "argument 1 of native 161 takes int, the expression yields byte" },
        { "an iterator outside its loop", [](FScriptAssembler& A) {
              A.Native(197).Op(EX_NoObject).Instance(P.Other).EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "iterator native 197 stands outside an iterator loop" },
        { "a loop over no iterator", [](FScriptAssembler& A) {
              A.Op(EX_Iterator).Native(146).IntOne().IntOne().EndParms().Word(0).Return().Nothing().Op(EX_EndOfScript); },
          "an iterator loop calls no iterator" },
        { "a short-circuit operand without its skip", [](FScriptAssembler& A) {
              // The second operand must be wrapped in a skip that covers both itself and the end
              // of parameters, so that the native can pass over it when the first operand decides
              // the result. Here it stands bare.
              A.Native(130).True().True().EndParms().Return().Nothing().Op(EX_EndOfScript); },
          "argument 2 of native 130 is no skip over itself and the end of parameters" },
        { "an int as a name", [](FScriptAssembler& A) {
              A.Op(EX_GotoLabel).IntOne().Return().Nothing().Op(EX_EndOfScript); },
          "a name operand takes name, the expression yields int" },
        { "operands nested past the limit", [](FScriptAssembler& A) {
              // Each call of native 143 is the operand of the one before it. The code emits 300
              // openings, one value and 300 ends, which is past the limit of 256 levels.
              A.Let().Instance(P.Count);
              for (INT i = 0; i < 300; i++)
                  A.Native(143);
              A.IntOne();
              for (INT i = 0; i < 300; i++)
                  A.EndParms();
              A.Return().Nothing().Op(EX_EndOfScript); },
          "expressions nest deeper than 256" },
        { "a jump into a call's operand", [](FScriptAssembler& A) {
              // The label marks a true instruction start, yet it stands between two arguments.
              // Being an instruction is not enough for a jump target: it must begin a statement.
              A.Native(146).IntOne().Label("Inside").IntOne().EndParms().Jump("Inside");
              A.Return().Nothing().Op(EX_EndOfScript); },
          "lands inside a statement" },
    };
    for (const FCase& Case : Cases)
    {
        // Had the code been accepted, Error would be empty and the searches below would fail, so a
        // hole in the check shows up under the case's name. EXPECT rather than ASSERT lets the
        // remaining cases run.
        const std::string Error = Verdict(Case.Build);
        EXPECT_NE(Error.find(Case.Reason), std::string::npos) << Case.What << ": " << Error;
        EXPECT_NE(Error.find(Class->GetPathName()), std::string::npos) << Case.What << ": " << Error;
        EXPECT_NE(Error.find("function Checked at offset"), std::string::npos) << Case.What << ": " << Error;
    }
}

// The counterpart of the table above: it catches a check that has grown too strict.
TEST_F(ScriptVerify, SoundCodeOfEveryShapePasses)
{
    // A loop, a switch, a context with its true size, a call, a skip and a label table.
    UState* const State = NewState(Class, "Waiting");
    // The state's code is assembled ahead of the call, because the label table's offset must be
    // stored in State before the verifier looks at it.
    FScriptAssembler StateCode;
    StateCode.Label("Begin").Let().Instance(P.Count).Native(N_Recorded).Instance(P.Count).EndParms();
    StateCode.Stop();
    // LabelTable returns the offset at which the table was written, so the stored value and the
    // code agree.
    State->LabelTableOffset = (WORD)StateCode.LabelTable({ { "Begin", "Begin" } });
    EXPECT_EQ(Verdict([&](FScriptAssembler& A) { A = StateCode; A.Op(EX_EndOfScript); }, State), "");

    EXPECT_EQ(Verdict([this](FScriptAssembler& A) {
        // The jump back to Top and the links to Next and Done each land on the start of a
        // statement. The context stores 4, the size of Count, and its label follows the member
        // directly.
        A.Label("Top").Let().Instance(P.Count).Native(N_Recorded).IntOne().EndParms();
        A.Switch(4).Instance(P.Count).Case("Next").IntOne().Jump("Done").Label("Next").DefaultCase();
        A.Let().Instance(P.Count).Context().Instance(P.Other).ContextMember("End", 4).Instance(P.Count).Label("End");
        A.Final(Two).IntOne().IntZero().EndParms().Jump("Top");
        A.Label("Done").Return().Instance(P.Count).Op(EX_EndOfScript);
    }), "");
}

// An element of a fixed or dynamic array read through a context is the
// context object's member, as the machine reads it (its index the frame's):
// code reading another class's array that way passes, and the same array
// named without the context is refused.
TEST_F(ScriptVerify, AnArrayElementThroughAContextIsTheContextsMember)
{
    // Holder derives from the fixture, as Class does, but neither derives from the other. A
    // variable of Holder is therefore no variable of Class.
    UClass* const Holder = NewClass(("Holder" + std::to_string(ClassCount++)).c_str(), UScriptFixture::StaticClass());
    UIntProperty* const Slots = Describe<UIntProperty>(Holder, "Slots", 0, 0, 4);
    // Slots shares the storage of Fixed, whose four INTs match the Dim of 4. Place links the
    // property first and then sets the offset, so the offset given here is the one that stays.
    Place(Slots, offsetof(UScriptFixture, Fixed));
    SetChildren(Holder, { (UField*)Slots });
    // Wraps a member in a context on Other, cast to Holder. The label goes right after whatever
    // Member emits, so the skip is right for any length. Each use needs its own label name, since
    // the three share one piece of code.
    const auto OfHolder = [&](FScriptAssembler& A, const char* End, const std::function<void()>& Member) {
        A.Context().DynamicCast(Holder).Instance(P.Other).ContextMember(End, 4);
        Member();
        A.Label(End);
    };
    EXPECT_EQ(Verdict([&](FScriptAssembler& A) {
        A.Let().Instance(P.Count);
        // The index, P.Count, is read from the running object's class, while Slots is looked up in
        // Holder. Checking both against Holder or both against Class would mix the two up.
        OfHolder(A, "Fixed", [&] { A.Op(EX_ArrayElement).Instance(P.Count).Instance(Slots); });
        A.Let().Instance(P.Count);
        OfHolder(A, "Length", [&] { A.Op(EX_DynArrayLength).Instance(P.Numbers); });
        A.Let().Instance(P.Count);
        OfHolder(A, "Element", [&] { A.Op(EX_DynArrayElement).IntZero().Instance(P.Numbers); });
        A.Return().Instance(P.Count).Op(EX_EndOfScript);
    }), "");
    // The same Slots without a context is looked up in Class, which does not have it. Only the
    // fact of the refusal is tested, not its wording.
    EXPECT_NE(Verdict([&](FScriptAssembler& A) {
        A.Let().Instance(P.Count).Op(EX_ArrayElement).IntZero().Instance(Slots);
        A.Return().Instance(P.Count).Op(EX_EndOfScript);
    }), "");
}

// A native runs on objects of the class its row names, whatever calls it.
TEST_F(ScriptVerify, ANativeOfAnotherClassIsRefused)
{
    // Class derives from the fixture, a plain UObject, so it is no Actor and the row's class rules
    // the call out.
    const FNativeSignature Row = { N_Recorded, "Actor", "=i" };
    const FNativeSignature* const Saved = SwapNativeSignature(N_Recorded, &Row);
    const std::string Error = Verdict([](FScriptAssembler& A) {
        A.Native(N_Recorded).IntOne().EndParms().Return().Nothing().Op(EX_EndOfScript); });
    // The former row returns before the check, while Row, a local whose address was handed over,
    // still exists.
    SwapNativeSignature(N_Recorded, Saved);
    EXPECT_NE(Error.find("native 4091 runs on Actor objects, not on"), std::string::npos) << Error;
}

// Every handler the Core registers by number has the shape of what it reads.
TEST_F(ScriptVerify, EveryNumberedCoreNativeHasItsShape)
{
    // Slots that hold execUndefined count as empty. Slot 4091 is left out because the fixture has
    // filled it and set its row aside.
    for (INT Number = EX_FirstNative; Number < EX_Max; Number++)
        if (GNatives[Number] != &UObject::execUndefined && Number != N_Recorded)
        {
            EXPECT_NE(FindNativeSignature(Number), nullptr) << Number;
        }
}

TEST_F(ScriptVerify, AStateLabelTableMustLieAtItsInstruction)
{
    UState* const State = NewState(Class, "Labelled");
    // The offset is set by hand and the one LabelTable returns is ignored. No label table
    // instruction begins at byte 3.
    State->LabelTableOffset = 3;
    EXPECT_NE(Verdict([](FScriptAssembler& A) {
        A.Label("Begin").Stop();
        A.LabelTable({ { "Begin", "Begin" } });
        A.Op(EX_EndOfScript);
    }, State).find("label table offset 0003 is no label table"), std::string::npos);
}

} // namespace
