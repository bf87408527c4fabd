// The script machine against Lua 5.4 and plain C++ on three loops of 1,000
// rounds: integer arithmetic, a call of a small script function, and reading
// and writing an object's variables. The script loops are assembled bytecode
// run through ProcessEvent, the way native code calls script. Each run
// reports items = loop rounds; the script runs also report the instructions
// (tokens) dispatched per round, so ns per token = ns per round / tokens.
#include <benchmark/benchmark.h>
#include <cstddef>
#include <lua.hpp>

#include "Core.h"
#include "BenchSupport.h"
#include "ScriptAssembler.h"
#include "../tests/Core/PackageTestSupport.h"

IMPLEMENT_CLASS(UPkgTestObject)

class UScriptBenchTarget : public UObject
{
    DECLARE_CLASS(UScriptBenchTarget, UObject, 0, Core)
    UScriptBenchTarget() {}
    INT Counter;
    INT Limit;
};
IMPLEMENT_CLASS(UScriptBenchTarget)

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

const INT Rounds = 1000;
enum { N_Multiply = 144, N_Add = 146, N_Subtract = 147, N_Less = 150 };

// Instructions each loop dispatches per round (counted from the code below).
const INT ArithmeticTokens = 19;
const INT CallTokens = 18;
const INT PropertyTokens = 15;

FMemoryPackageFiles GBenchFiles;
FQuietFeedback      GBenchWarn;
FQuietLog           GBenchLog;

struct FScriptWorld
{
    UScriptBenchTarget* Target = nullptr;
    UFunction* Arithmetic = nullptr;
    UFunction* Calls = nullptr;
    UFunction* Properties = nullptr;
};

UIntProperty* NewInt(UStruct* Owner, const char* Name, DWORD Flags)
{
    UIntProperty* const Property = ConstructObject<UIntProperty>(UIntProperty::StaticClass(), Owner, FName(Name, FNAME_Add));
    Property->ArrayDim = 1;
    Property->PropertyFlags = Flags;
    return Property;
}

// A function of Class with int parameters and locals (ReturnValue first).
UFunction* NewFunction(UClass* Class, const char* Name, std::initializer_list<std::pair<const char*, DWORD>> Ints,
                       std::vector<UIntProperty*>& Out)
{
    UFunction* const Function = ConstructObject<UFunction>(UFunction::StaticClass(), Class, FName(Name, FNAME_Add));
    UField** Link = &Function->Children;
    for (const auto& Int : Ints)
    {
        UIntProperty* const Property = NewInt(Function, Int.first, Int.second);
        Out.push_back(Property);
        *Link = Property;
        Link = &Property->Next;
    }
    FArchive Ar;
    Function->Link(Ar, 1);
    for (UIntProperty* Property : Out)
        if (Property->PropertyFlags & PropertyFlags_Parm)
        {
            Function->ParmsSize = (WORD)(Property->Offset + Property->GetSize());
            if (Property->PropertyFlags & PropertyFlags_ReturnParm)
                Function->ReturnValueOffset = (WORD)Property->Offset;
        }
    Function->Bind();
    return Function;
}

const FScriptWorld& StartScript()
{
    static const FScriptWorld World = [] {
        StartConsoleMemory();
        GWarn = &GBenchWarn;
        GLog = &GBenchLog;
        UScriptBenchTarget::StaticClass();
        StartInMemoryPackageWorld(GBenchFiles);
        GIsScriptable = 1;

        FScriptWorld W;
        UClass* const Class = UScriptBenchTarget::StaticClass();
        UIntProperty* const Counter = NewInt(Class, "Counter", 0);
        Counter->ElementSize = sizeof(INT);
        Counter->Offset = offsetof(UScriptBenchTarget, Counter);
        UIntProperty* const Limit = NewInt(Class, "Limit", 0);
        Limit->ElementSize = sizeof(INT);
        Limit->Offset = offsetof(UScriptBenchTarget, Limit);
        const DWORD Parm = PropertyFlags_Parm, Ret = PropertyFlags_Parm | PropertyFlags_ReturnParm;

        // Sum = 0; I = 0; while (I < N) { Sum = Sum + I * 3 - 1; I = I + 1; } return Sum
        std::vector<UIntProperty*> P;
        W.Arithmetic = NewFunction(Class, "Arithmetic", { {"ReturnValue", Ret}, {"N", Parm}, {"I", 0}, {"Sum", 0} }, P);
        FScriptAssembler A;
        A.Label("Top").JumpIfNot("Done").Native(N_Less).Local(P[2]).Local(P[1]).EndParms();
        A.Let().Local(P[3]).Native(N_Subtract).Native(N_Add).Local(P[3]).Native(N_Multiply).Local(P[2]).IntConst(3)
         .EndParms().EndParms().IntOne().EndParms();
        A.Let().Local(P[2]).Native(N_Add).Local(P[2]).IntOne().EndParms();
        A.Jump("Top");
        A.Label("Done").Return().Local(P[3]);
        A.Into(W.Arithmetic);

        // AddTwo(A, B) = A + B; Sum = 0; I = 0; while (I < N) { Sum = AddTwo(Sum, I); I = I + 1; } return Sum
        std::vector<UIntProperty*> Q;
        UFunction* const AddTwo = NewFunction(Class, "AddTwo", { {"A", Parm}, {"B", Parm}, {"ReturnValue", Ret} }, Q);
        FScriptAssembler B;
        B.Return().Native(N_Add).Local(Q[0]).Local(Q[1]).EndParms();
        B.Into(AddTwo);
        std::vector<UIntProperty*> R;
        W.Calls = NewFunction(Class, "Calls", { {"ReturnValue", Ret}, {"N", Parm}, {"I", 0}, {"Sum", 0} }, R);
        FScriptAssembler C;
        C.Label("Top").JumpIfNot("Done").Native(N_Less).Local(R[2]).Local(R[1]).EndParms();
        C.Let().Local(R[3]).Final(AddTwo).Local(R[3]).Local(R[2]).EndParms();
        C.Let().Local(R[2]).Native(N_Add).Local(R[2]).IntOne().EndParms();
        C.Jump("Top");
        C.Label("Done").Return().Local(R[3]);
        C.Into(W.Calls);

        // I = 0; while (I < N) { Counter = Counter + Limit; I = I + 1; } return Counter
        std::vector<UIntProperty*> S;
        W.Properties = NewFunction(Class, "Properties", { {"ReturnValue", Ret}, {"N", Parm}, {"I", 0} }, S);
        FScriptAssembler D;
        D.Label("Top").JumpIfNot("Done").Native(N_Less).Local(S[2]).Local(S[1]).EndParms();
        D.Let().Instance(Counter).Native(N_Add).Instance(Counter).Instance(Limit).EndParms();
        D.Let().Local(S[2]).Native(N_Add).Local(S[2]).IntOne().EndParms();
        D.Jump("Top");
        D.Label("Done").Return().Instance(Counter);
        D.Into(W.Properties);

        W.Target = ConstructObject<UScriptBenchTarget>(Class, UObject::GetTransientPackage(), FName("BenchTarget", FNAME_Add));
        W.Target->Limit = 3;
        return W;
    }();
    return World;
}

void RunScript(benchmark::State& State, UFunction* UScriptBenchTarget::*, UFunction* Function, INT Tokens)
{
    UScriptBenchTarget* const Target = StartScript().Target;
    struct { INT ReturnValue; INT N; } Parms;
    for (auto _ : State)
    {
        Parms.ReturnValue = 0;
        Parms.N = Rounds;
        Target->Counter = 0;
        Target->ProcessEvent(Function, &Parms);
        benchmark::DoNotOptimize(Parms.ReturnValue);
    }
    State.SetItemsProcessed(State.iterations() * Rounds);
    State.counters["tokens_per_round"] = Tokens;
}

void BM_ScriptArithmetic(benchmark::State& State)
{
    RunScript(State, nullptr, StartScript().Arithmetic, ArithmeticTokens);
}
void BM_ScriptCall(benchmark::State& State)
{
    RunScript(State, nullptr, StartScript().Calls, CallTokens);
}
void BM_ScriptProperty(benchmark::State& State)
{
    RunScript(State, nullptr, StartScript().Properties, PropertyTokens);
}

/*-----------------------------------------------------------------------------
    Lua 5.4.
-----------------------------------------------------------------------------*/

const char* const LuaSource = R"(
function arithmetic(n)
  local i, sum = 0, 0
  while i < n do sum = sum + i * 3 - 1; i = i + 1 end
  return sum
end
local function addtwo(a, b) return a + b end
function calls(n)
  local i, sum = 0, 0
  while i < n do sum = addtwo(sum, i); i = i + 1 end
  return sum
end
target = { counter = 0, limit = 3 }
function properties(n)
  local i = 0
  while i < n do target.counter = target.counter + target.limit; i = i + 1 end
  return target.counter
end
)";

lua_State* StartLua()
{
    static lua_State* const L = [] {
        lua_State* const State = luaL_newstate();
        luaL_openlibs(State);
        luaL_dostring(State, LuaSource);
        return State;
    }();
    return L;
}

void RunLua(benchmark::State& State, const char* Function)
{
    lua_State* const L = StartLua();
    for (auto _ : State)
    {
        lua_getglobal(L, Function);
        lua_pushinteger(L, Rounds);
        lua_call(L, 1, 1);
        benchmark::DoNotOptimize(lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    State.SetItemsProcessed(State.iterations() * Rounds);
}

void BM_LuaArithmetic(benchmark::State& State) { RunLua(State, "arithmetic"); }
void BM_LuaCall(benchmark::State& State)       { RunLua(State, "calls"); }
void BM_LuaProperty(benchmark::State& State)   { RunLua(State, "properties"); }

/*-----------------------------------------------------------------------------
    Plain C++ (the compiler may not fold the loops: the round count is opaque).
-----------------------------------------------------------------------------*/

__attribute__((noinline)) INT AddTwo(INT A, INT B)
{
    return A + B;
}

void BM_CppArithmetic(benchmark::State& State)
{
    for (auto _ : State)
    {
        INT N = Rounds;
        benchmark::DoNotOptimize(N);
        INT Sum = 0;
        for (INT i = 0; i < N; i++)
        {
            Sum = Sum + i * 3 - 1;
            benchmark::DoNotOptimize(Sum);
        }
    }
    State.SetItemsProcessed(State.iterations() * Rounds);
}

void BM_CppCall(benchmark::State& State)
{
    for (auto _ : State)
    {
        INT N = Rounds;
        benchmark::DoNotOptimize(N);
        INT Sum = 0;
        for (INT i = 0; i < N; i++)
            Sum = AddTwo(Sum, i);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * Rounds);
}

void BM_CppProperty(benchmark::State& State)
{
    // The same two members, outside the object system.
    struct { INT Counter; INT Limit; } Target = { 0, 3 };
    for (auto _ : State)
    {
        INT N = Rounds;
        benchmark::DoNotOptimize(N);
        for (INT i = 0; i < N; i++)
        {
            Target.Counter = Target.Counter + Target.Limit;
            benchmark::ClobberMemory();
        }
    }
    State.SetItemsProcessed(State.iterations() * Rounds);
}

} // namespace

BENCHMARK(BM_ScriptArithmetic);
BENCHMARK(BM_LuaArithmetic);
BENCHMARK(BM_CppArithmetic);
BENCHMARK(BM_ScriptCall);
BENCHMARK(BM_LuaCall);
BENCHMARK(BM_CppCall);
BENCHMARK(BM_ScriptProperty);
BENCHMARK(BM_LuaProperty);
BENCHMARK(BM_CppProperty);

BENCHMARK_MAIN();
