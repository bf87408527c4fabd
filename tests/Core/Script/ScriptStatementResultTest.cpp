// What a statement leaves in its scratch result: a string or a struct
// holding one, from a call whose result goes unused, a value standing alone
// or a case value passed on the way through a switch, is released after
// the statement; the loops of function bodies, iterators and state code all
// do it. A value larger than the scratch is refused by the code check.
#include <functional>
#include <string>

#include "ScriptTestWorld.h"

namespace
{

typedef FParmSpec S;

// Blocks the allocator holds out, over all its memory spaces.
DWORD AllocationsOut()
{
    DWORD Count = 0;
    for (INT i = 0; i < MALLOC_MAX_BLOCKS; i++)
        Count += GMalloc->m_aBlock[i].m_iNbAllocs;
    return Count;
}

class ScriptStatementResults : public ScriptWorld
{
protected:
    void SetUp() override
    {
        ScriptWorld::SetUp();
        Class = NewScriptClass(("Results" + std::to_string(ClassCount++)).c_str());
        Object = NewFixture(Class);
        Object->Text = FString("a text long enough to need a block of its own");
        Object->Pair.Text = FString("the pair's text, also long enough to need a block");
    }

    // Runs Function a few times and answers the blocks it left out.
    DWORD LeftOut(UFunction* Function)
    {
        Object->ProcessEvent(Function, nullptr);        // what runs once may allocate for good
        const DWORD Before = AllocationsOut();
        for (INT i = 0; i < 8; i++)
            Object->ProcessEvent(Function, nullptr);
        return AllocationsOut() - Before;
    }

    UClass* Class = nullptr;
    UScriptFixture* Object = nullptr;
    static inline INT ClassCount = 0;
    INT RunCount = 0;
};

TEST_F(ScriptStatementResults, ValuesThatOwnStorageAreReleasedAfterTheirStatement)
{
    UFunction* const Greet = NewFunction(Class, "Greet", { {S::Str, "ReturnValue", Ret} });
    FScriptAssembler GreetBody;
    GreetBody.Return().StringConst("hello from a function whose answer nobody keeps");
    GreetBody.Into(Greet);

    struct FCase { const char* What; std::function<void(FScriptAssembler&)> Statement; };
    const FCase Cases[] = {
        { "a call's unused string", [&](FScriptAssembler& A) { A.Final(Greet).EndParms(); } },
        { "a string constant alone", [&](FScriptAssembler& A) { A.StringConst("a constant nobody keeps, long enough"); } },
        { "a string variable alone", [&](FScriptAssembler& A) { A.Instance(P.Text); } },
        { "a struct holding a string", [&](FScriptAssembler& A) { A.Instance(P.Pair); } },
        { "a case value passed through", [&](FScriptAssembler& A) {
              A.Switch(0).StringConst("first");
              A.Case("Second").StringConst("first");
              A.Label("Second").Case("Done").StringConst("a second case value, passed on the way through");
              A.Label("Done").DefaultCase();
          } },
    };
    for (const FCase& Case : Cases)
    {
        UFunction* const Run = NewFunction(Class, ("Run" + std::to_string(RunCount++)).c_str(), {});
        FScriptAssembler Body;
        Case.Statement(Body);
        Body.Return().Nothing();
        Body.Into(Run);
        EXPECT_EQ(LeftOut(Run), 0u) << Case.What;
    }
    // The values read stay whole.
    EXPECT_EQ(std::string(*Object->Text), "a text long enough to need a block of its own");
    EXPECT_EQ(std::string(*Object->Pair.Text), "the pair's text, also long enough to need a block");
}

TEST_F(ScriptStatementResults, StateCodeReleasesItsStatementValues)
{
    UState* const Busy = NewState(Class, "Busy");
    Finish(Busy, {});
    FScriptAssembler Code;
    Code.Label("Begin").Instance(P.Text).Instance(P.Pair).Stop();
    Busy->LabelTableOffset = (WORD)Code.LabelTable({ {"Begin", "Begin"} });
    Code.Into(Busy);
    Finish(Class, { Busy });
    Object = NewFixture(Class, "StateFixture");
    Object->Text = FString("a text long enough to need a block of its own");
    Object->Pair.Text = FString("the pair's text, also long enough to need a block");

    Object->InitExecution();
    alignas(16) BYTE Scratch[SCRIPT_StatementScratch];
    const auto RunOnce = [&] {
        Object->GotoState(FName("Busy", FNAME_Find));
        ASSERT_TRUE(Object->GotoLabel(FName("Begin", FNAME_Find)));
        while (Object->StateFrame->Code)
            Object->StateFrame->StepStatement(Object, Scratch);
    };
    RunOnce();
    const DWORD Before = AllocationsOut();
    for (INT i = 0; i < 8; i++)
        RunOnce();
    EXPECT_EQ(AllocationsOut() - Before, 0u);
}

// A value the statement's scratch cannot hold never runs.
TEST_F(ScriptStatementResults, AStatementValueLargerThanItsResultIsRefused)
{
    UFunction* const Run = NewFunction(Class, "RunBig", {});
    UStruct* const Big = Make<UStruct>(CorePackage, "ScriptBigStruct");
    UIntProperty* const Words = Make<UIntProperty>(Big, "Words");
    Words->ArrayDim = SCRIPT_StatementScratch / 4 + 1;
    Finish(Big, { Words });
    UStructProperty* const Local = Make<UStructProperty>(Run, "Local");
    Local->Struct = Big;
    Local->ArrayDim = 1;
    Run->Children = Local;
    LinkScriptFunction(Run);

    FScriptAssembler Body;
    Body.Local(Local).Return().Nothing().Op(EX_EndOfScript);
    Body.IntoUnchecked(Run);
    FString Error;
    EXPECT_FALSE(VerifyScriptCode(Run, nullptr, Error));
    EXPECT_NE(std::string(*Error).find("larger than its 1024-byte result"), std::string::npos) << *Error;
}

} // namespace
