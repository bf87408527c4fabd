// Fuzz target for the code check and the script machine: the input is new
// code for one function or state of a compiled class (its first byte picks
// which). Code the check refuses is never run; code it passes runs on an
// object of the class within a step budget, and must end in a result, a
// script error or a fatal error through the error device, never in a crash,
// an overrun or a hang.
#include <utility>

#include "ScriptedClass.h"
#include "FuzzSupport.h"

namespace
{

FMemoryPackageFiles      GFuzzFiles;
FScriptedClass           GScript;
UObject*                 GTarget = nullptr;
std::vector<std::string> GSeeds;
std::vector<std::string> GOriginalCode;     // per code holder

// Every instruction spends a step (iterators run their bodies and natives
// step their operands without a jump), and a spent budget ends the input.
enum { FUZZ_StepBudget = 200000, FUZZ_StateSteps = 4096, FUZZ_Tokens = 256 };
struct FFuzzBudgetSpent {};
INT    GStepsLeft = 0;
Native GUnbudgeted[FUZZ_Tokens];

class UFuzzBudget : public UObject
{
public:
    template<INT Token> void execBudgeted(FFrame& Stack, void* const Result)
    {
        if (--GStepsLeft < 0)
            throw FFuzzBudgetSpent();
        (this->*GUnbudgeted[Token])(Stack, Result);
    }
};

// Numbers past one byte are reached through the extended-number tokens.
template<INT... Tokens> void BudgetEveryToken(std::integer_sequence<INT, Tokens...>)
{
    const Native Budgeted[] = { static_cast<Native>(&UFuzzBudget::execBudgeted<Tokens>)... };
    for (INT Token = 0; Token < FUZZ_Tokens; Token++)
    {
        // An undefined slot stays one, so the code check still refuses it.
        if (GNatives[Token] == &UObject::execUndefined)
            continue;
        GUnbudgeted[Token] = GNatives[Token];
        GNatives[Token] = Budgeted[Token];
    }
}

void SetCode(UStruct* Holder, const std::string& Bytes)
{
    Holder->Script.Empty();
    Holder->Script.Add((INT)Bytes.size());
    if (!Bytes.empty())
        appMemcpy(Holder->Script.GetData(), Bytes.data(), (INT)Bytes.size());
}

std::string CodeOf(UStruct* Holder)
{
    return std::string((const char*)Holder->Script.GetData(), (size_t)Holder->Script.Num());
}

// State code runs statement by statement from its label, as an actor's tick runs it.
void RunState(UState* State)
{
    if (!GTarget->StateFrame)
        GTarget->InitExecution();
    GTarget->GotoState(State->GetFName());
    if (!GTarget->GotoLabel(FName("Begin", FNAME_Find)))
        return;
    FStateFrame* const Frame = GTarget->StateFrame;
    alignas(16) BYTE Scratch[SCRIPT_StatementScratch];
    for (INT Step = 0; Frame->Code && Step < FUZZ_StateSteps; Step++)
    {
        Frame->CheckInScript();
        Frame->StepStatement(GTarget, Scratch);
    }
    GTarget->GotoState(NAME_None);
}

void Run(UStruct* Holder)
{
    GStepsLeft = FUZZ_StepBudget;
    if (Holder->IsA(UFunction::StaticClass()))
    {
        alignas(16) BYTE Parms[256] = {};
        GTarget->ProcessEvent((UFunction*)Holder, Parms);
        return;
    }
    RunState((UState*)Holder);
}

} // namespace

std::vector<std::string> FuzzSeeds()
{
    return GSeeds;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStartQuiet();
    StartInMemoryPackageWorld(GFuzzFiles);
    GIsScriptable = 1;
    GScript = BuildScriptedClass(UObject::CreatePackage(nullptr, "ScriptFuzz"));
    GTarget = UObject::StaticConstructObject(GScript.Class, UObject::GetTransientPackage(), FName("Target", FNAME_Add),
                                             0, nullptr, GError);
    for (size_t i = 0; i < GScript.CodeHolders.size(); i++)
    {
        GOriginalCode.push_back(CodeOf(GScript.CodeHolders[i]));
        GSeeds.push_back(std::string(1, (char)i) + GOriginalCode.back());
    }
    BudgetEveryToken(std::make_integer_sequence<INT, FUZZ_Tokens>());
    FuzzWriteSeedsIfAsked();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const size_t Which = Data[0] % GScript.CodeHolders.size();
    UStruct* const Holder = GScript.CodeHolders[Which];
    SetCode(Holder, std::string((const char*)Data + 1, Size - 1));
    FString Error;
    if (VerifyScriptCode(Holder, GScript.Class, Error))
    {
        FuzzGuarded([&] {
            try
            {
                Run(Holder);
            }
            catch (const FFuzzBudgetSpent&)
            {
            }
        });
    }
    // An input that ended mid-state leaves the state's code position in the
    // code it brought, which goes now: the program never swaps code under a
    // running object, so nothing may point into it afterwards.
    if (GTarget->StateFrame)
        GTarget->StateFrame->Code = nullptr;
    SetCode(Holder, GOriginalCode[Which]);
    return 0;
}
