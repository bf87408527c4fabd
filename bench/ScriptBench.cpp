// The script machine against Lua 5.4 and plain C++ on three loops of 1,000
// rounds: integer arithmetic, a call of a small script function, and reading
// and writing an object's variables. Two more loops against plain C++ only:
// an actor-like object's fields read and written (ints and floats, a test),
// and vector maths through the vector natives. The script loops are
// assembled bytecode run through ProcessEvent, the way native code calls
// script. Each run reports items = loop rounds; the script runs also report
// the instructions (tokens) dispatched per round, so ns per token = ns per
// round / tokens. The run ends with the script-to-Lua ratios.
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <lua.hpp>

#include "Core.h"
#include "BenchSupport.h"
#include "ScriptAssembler.h"
#include "../tests/Core/PackageTestSupport.h"

// Builds a small script world once, on first use, and times its functions beside the same loops in
// Lua and C++. StartScript creates the classes' properties, assembles the bytecode and keeps the
// results in one static FScriptWorld, from which RunScript takes a function and the object to run
// it on. RunLua does the same job for one static Lua state. The reporter collects the times by
// benchmark name as they arrive and prints the ratios at the end, so the registered names have to
// keep their BM_Script and BM_Lua beginnings.
IMPLEMENT_CLASS(UPkgTestObject)

class UScriptBenchTarget : public UObject
{
    DECLARE_CLASS(UScriptBenchTarget, UObject, 0, Core)
    UScriptBenchTarget() {}
    // Script reaches these two members by byte offset, through the properties StartScript makes
    // with offsetof. A change of type here needs the matching property class and size there.
    INT Counter;
    INT Limit;
};
IMPLEMENT_CLASS(UScriptBenchTarget)

// An actor's kind of state: a few ints and floats that a tick reads and writes.
class UScriptBenchActor : public UObject
{
    DECLARE_CLASS(UScriptBenchActor, UObject, 0, Core)
    UScriptBenchActor() {}
    // BuildFields describes these members to script one by one, and FCppActor repeats them for the
    // C++ loop, so a change here belongs in all three places.
    INT   Health;
    INT   Armor;
    INT   Ticks;
    FLOAT Speed;
    FLOAT Distance;
};
IMPLEMENT_CLASS(UScriptBenchActor)

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{

// Both the N handed to every loop and the factor in the item counts, so time per item means time
// per round in all the benchmarks.
const INT Rounds = 1000;
// The int and float forms are separate natives. The assembled loops contain no conversions, so
// each call has to name the form that fits its operands.
enum { N_Multiply = 144, N_Add = 146, N_Subtract = 147, N_Less = 150, N_AddFloat = 174, N_MultiplyFloat = 171,
       N_MultiplyVectorFloat = 212, N_AddVectorVector = 215, N_DotVectorVector = 219 };

// Instructions each loop dispatches per round (counted from the code below).
const INT ArithmeticTokens = 19;
// Made up of 4 for the loop test, 5 for the assignment and call, 3 for AddTwo's addition and its
// operands, 5 for the increment and 1 for the jump back. These constants are only reported and
// steer nothing, so a change to the assembled code calls for a new count by hand.
const INT CallTokens = 18;
const INT PropertyTokens = 15;
const INT FieldTokens = 38;      // 44 in the rounds that restore Health
const INT VectorTokens = 30;

// These three live at namespace scope because the engine's globals go on pointing at the feedback
// and log objects after StartScript returns.
FMemoryPackageFiles GBenchFiles;
FQuietFeedback      GBenchWarn;
FQuietLog           GBenchLog;

// Filled once by StartScript and then only read. Arithmetic, Calls and Properties run on Target;
// Fields and Vectors run on Actor. Fields must have an actor, since its bytecode reads that
// class's member offsets, while Vectors touches nothing but its own parameters and locals.
struct FScriptWorld
{
    UScriptBenchTarget* Target = nullptr;
    UFunction* Arithmetic = nullptr;
    UFunction* Calls = nullptr;
    UFunction* Properties = nullptr;
    UScriptBenchActor* Actor = nullptr;
    UFunction* Fields = nullptr;
    UFunction* Vectors = nullptr;
};

// Creates the property with Owner as its outer but does not put it in Owner's Children list. For
// functions and the vector struct the caller does the chaining; the class members are left
// unchained and used through their pointers.
template<class T> T* NewProperty(UStruct* Owner, const char* Name, DWORD Flags)
{
    T* const Property = ConstructObject<T>(T::StaticClass(), Owner, FName(Name, FNAME_Add));
    Property->ArrayDim = 1;
    Property->PropertyFlags = Flags;
    return Property;
}

UIntProperty* NewInt(UStruct* Owner, const char* Name, DWORD Flags)
{
    return NewProperty<UIntProperty>(Owner, Name, Flags);
}

// A property of a native member: its size and C++ offset.
template<class T> T* NewMember(UClass* Class, const char* Name, INT Offset, INT Size)
{
    T* const Property = NewProperty<T>(Class, Name, 0);
    // No Link call follows for the class, so size and offset are set by hand from the C++ member.
    Property->ElementSize = (SWORD)Size;
    Property->Offset = Offset;
    return Property;
}

// A function of Class with the given parameters and locals (ReturnValue first).
UFunction* NewFunctionOf(UClass* Class, const char* Name, const std::vector<UProperty*>& (*Make)(UFunction*),
                         std::vector<UProperty*>& Out)
{
    UFunction* const Function = ConstructObject<UFunction>(UFunction::StaticClass(), Class, FName(Name, FNAME_Add));
    Out = Make(Function);
    // Link points at the slot to fill next, first Children and then the Next of the property just
    // added. The list therefore keeps Make's order without a special case for the first entry.
    UField** Link = &Function->Children;
    for (UProperty* Property : Out)
    {
        *Link = Property;
        Link = &Property->Next;
    }
    FArchive Ar;
    // Linking comes after the whole chain is built and before the loop below, which reads the
    // properties' offsets and sizes.
    Function->Link(Ar, 1);
    for (UProperty* Property : Out)
        if (Property->PropertyFlags & PropertyFlags_Parm)
        {
            // Each parameter overwrites the last value, so ParmsSize ends as the end of the final
            // parameter in the list. That is the full size only if offsets rise along the list and
            // parameters stand before locals. AddTwo, with two ints and then an int result packed
            // together, gets a return offset of 8 and a size of 12.
            Function->ParmsSize = (WORD)(Property->Offset + Property->GetSize());
            if (Property->PropertyFlags & PropertyFlags_ReturnParm)
                Function->ReturnValueOffset = (WORD)Property->Offset;
        }
    Function->Bind();
    return Function;
}

// A function of Class with int parameters and locals (ReturnValue first).
UFunction* NewFunction(UClass* Class, const char* Name, std::initializer_list<std::pair<const char*, DWORD>> Ints,
                       std::vector<UIntProperty*>& Out)
{
    // Make is a plain function pointer, so the lambda passed below cannot capture anything. The
    // list of names and the result go through these statics instead, which means a call must
    // finish before the next one starts.
    static std::vector<std::pair<const char*, DWORD>> Pending;
    static std::vector<UProperty*> Made;
    Pending.assign(Ints.begin(), Ints.end());
    std::vector<UProperty*> Properties;
    UFunction* const Function = NewFunctionOf(Class, Name, [](UFunction* F) -> const std::vector<UProperty*>& {
        Made.clear();
        for (const auto& Int : Pending)
            Made.push_back(NewInt(F, Int.first, Int.second));
        return Made;
    }, Properties);
    // The cast holds because the lambda makes nothing but int properties. Entries are appended, so
    // callers pass an empty Out to have index 0 mean the first name in their list.
    for (UProperty* Property : Properties)
        Out.push_back((UIntProperty*)Property);
    return Function;
}

// A script struct of three floats named Vector, as the vector natives take it.
UStruct* NewVectorStruct()
{
    UStruct* const Struct = ConstructObject<UStruct>(UStruct::StaticClass(), UObject::GetTransientPackage(),
                                                     FName("Vector", FNAME_Add));
    UField** Link = &Struct->Children;
    for (const char* Axis : { "X", "Y", "Z" })
    {
        // The axes are chained in the order X, Y, Z before Link runs, so the struct's members
        // follow the order of a native vector's components.
        UFloatProperty* const Property = NewProperty<UFloatProperty>(Struct, Axis, 0);
        *Link = Property;
        Link = &Property->Next;
    }
    FArchive Ar;
    Struct->Link(Ar, 1);
    return Struct;
}

// Health = 100; Ticks = 0; I = 0;
// while (I < N) { Distance = Distance + Speed * 0.5; Health = Health - 3;
//                 if (Health < Armor) Health = Health + 100; Ticks = Ticks + 1; I = I + 1; }
// return Ticks
UFunction* BuildFields(UClass* Class)
{
    UIntProperty* const Health = NewMember<UIntProperty>(Class, "Health", offsetof(UScriptBenchActor, Health), sizeof(INT));
    UIntProperty* const Armor = NewMember<UIntProperty>(Class, "Armor", offsetof(UScriptBenchActor, Armor), sizeof(INT));
    UIntProperty* const Ticks = NewMember<UIntProperty>(Class, "Ticks", offsetof(UScriptBenchActor, Ticks), sizeof(INT));
    UFloatProperty* const Speed = NewMember<UFloatProperty>(Class, "Speed", offsetof(UScriptBenchActor, Speed), sizeof(FLOAT));
    UFloatProperty* const Distance = NewMember<UFloatProperty>(Class, "Distance", offsetof(UScriptBenchActor, Distance), sizeof(FLOAT));
    std::vector<UIntProperty*> P;
    UFunction* const Fields = NewFunction(Class, "Fields", { {"ReturnValue", PropertyFlags_Parm | PropertyFlags_ReturnParm},
                                                            {"N", PropertyFlags_Parm}, {"I", 0} }, P);
    // Operators come before their operands in the assembled code, and an EndParms closes each
    // native call's arguments, the innermost call first. P holds the function's properties in
    // declaration order: P[0] is ReturnValue, P[1] is N and P[2] is I.
    FScriptAssembler A;
    A.Let().Instance(Health).IntConst(100);
    A.Let().Instance(Ticks).IntZero();
    A.Label("Top").JumpIfNot("Done").Native(N_Less).Local(P[2]).Local(P[1]).EndParms();
    // With Speed at 2 the product is 1, so Distance grows by 1 a round.
    A.Let().Instance(Distance).Native(N_AddFloat).Instance(Distance).Native(N_MultiplyFloat).Instance(Speed)
     .FloatConst(0.5f).EndParms().EndParms();
    A.Let().Instance(Health).Native(N_Subtract).Instance(Health).IntConst(3).EndParms();
    // Jumps past the restore unless Health has dropped below Armor. From 100 with Armor at 20,
    // Health first reaches 19 in round 27 and goes back up to 119. Later restores come 33 or 34
    // rounds apart, which makes 30 in a call of 1,000 rounds.
    A.JumpIfNot("Healthy").Native(N_Less).Instance(Health).Instance(Armor).EndParms();
    A.Let().Instance(Health).Native(N_Add).Instance(Health).IntConst(100).EndParms();
    A.Label("Healthy").Let().Instance(Ticks).Native(N_Add).Instance(Ticks).IntOne().EndParms();
    A.Let().Local(P[2]).Native(N_Add).Local(P[2]).IntOne().EndParms();
    A.Jump("Top");
    A.Label("Done").Return().Instance(Ticks);
    // Into comes last, once the labels Top, Healthy and Done are all placed, because two of the
    // jumps name a label further down.
    A.Into(Fields);
    return Fields;
}

// P = (0,0,0); V = (1,2,3); D = 0; I = 0;
// while (I < N) { P = P + V * 0.5; D = D + Dot(P, V); I = I + 1; } return I
UFunction* BuildVectors(UClass* Class)
{
    // Static so that the captureless lambda below can reach it. It is set before NewFunctionOf
    // calls that lambda.
    static UStruct* Vector;
    Vector = NewVectorStruct();
    std::vector<UProperty*> P;
    UFunction* const Vectors = NewFunctionOf(Class, "Vectors", [](UFunction* F) -> const std::vector<UProperty*>& {
        static std::vector<UProperty*> Made;
        // The order fixes the indices used below: P[1] is N, P[2] is I, P[3] the running vector,
        // P[4] the constant one and P[5] the float sum. Both struct properties get their Struct
        // here because NewFunctionOf links the function as soon as the lambda returns.
        Made = { NewProperty<UIntProperty>(F, "ReturnValue", PropertyFlags_Parm | PropertyFlags_ReturnParm),
                 NewProperty<UIntProperty>(F, "N", PropertyFlags_Parm), NewProperty<UIntProperty>(F, "I", 0),
                 NewProperty<UStructProperty>(F, "P", 0), NewProperty<UStructProperty>(F, "V", 0),
                 NewProperty<UFloatProperty>(F, "D", 0) };
        ((UStructProperty*)Made[3])->Struct = Vector;
        ((UStructProperty*)Made[4])->Struct = Vector;
        return Made;
    }, P);
    FScriptAssembler A;
    A.Let().Local(P[4]).VectorConst(1.f, 2.f, 3.f);
    A.Label("Top").JumpIfNot("Done").Native(N_Less).Local(P[2]).Local(P[1]).EndParms();
    A.Let().Local(P[3]).Native(N_AddVectorVector).Local(P[3]).Native(N_MultiplyVectorFloat).Local(P[4])
     .FloatConst(0.5f).EndParms().EndParms();
    // The position was moved just above, so the dot product sees the new one. After the first
    // round it is (0.5, 1, 1.5), whose product with (1, 2, 3) is 7; the next rounds add 14, 21 and
    // so on.
    A.Let().Local(P[5]).Native(N_AddFloat).Local(P[5]).Native(N_DotVectorVector).Local(P[3]).Local(P[4])
     .EndParms().EndParms();
    A.Let().Local(P[2]).Native(N_Add).Local(P[2]).IntOne().EndParms();
    A.Jump("Top");
    A.Label("Done").Return().Local(P[2]);
    A.Into(Vectors);
    return Vectors;
}

// The static is initialised by the first caller and the same world is handed to everyone after
// that. A benchmark filter may leave out any of the script runs, so none of them can count on
// another having done the setup.
const FScriptWorld& StartScript()
{
    static const FScriptWorld World = [] {
        // Memory is started before anything here constructs an object, and the quiet warning and
        // log objects are in place before the package world starts.
        StartConsoleMemory();
        GWarn = &GBenchWarn;
        GLog = &GBenchLog;
        UScriptBenchTarget::StaticClass();
        StartInMemoryPackageWorld(GBenchFiles);
        GIsScriptable = 1;

        FScriptWorld W;
        UClass* const Class = UScriptBenchTarget::StaticClass();
        // Counter and Limit are plain C++ members, so their size and offset are given by hand, as
        // NewMember does for the actor's fields.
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
        // Reads as Subtract(Add(Sum, Multiply(I, 3)), 1). The rounds add -1, 2, 5 and so on, which
        // comes to 1,497,500 after 1,000 rounds and stays well inside an int.
        A.Let().Local(P[3]).Native(N_Subtract).Native(N_Add).Local(P[3]).Native(N_Multiply).Local(P[2]).IntConst(3)
         .EndParms().EndParms().IntOne().EndParms();
        A.Let().Local(P[2]).Native(N_Add).Local(P[2]).IntOne().EndParms();
        A.Jump("Top");
        A.Label("Done").Return().Local(P[3]);
        A.Into(W.Arithmetic);

        // AddTwo(A, B) = A + B; Sum = 0; I = 0; while (I < N) { Sum = AddTwo(Sum, I); I = I + 1; } return Sum
        std::vector<UIntProperty*> Q;
        // ReturnValue stands last here, unlike in the functions RunScript starts, so that Q[0] and
        // Q[1] are the two arguments. That is allowed because AddTwo is called from bytecode and
        // never with the Parms struct of RunScript.
        UFunction* const AddTwo = NewFunction(Class, "AddTwo", { {"A", Parm}, {"B", Parm}, {"ReturnValue", Ret} }, Q);
        FScriptAssembler B;
        B.Return().Native(N_Add).Local(Q[0]).Local(Q[1]).EndParms();
        // AddTwo gets its code before Calls is assembled, as the call instruction there takes the
        // function's pointer.
        B.Into(AddTwo);
        std::vector<UIntProperty*> R;
        W.Calls = NewFunction(Class, "Calls", { {"ReturnValue", Ret}, {"N", Parm}, {"I", 0}, {"Sum", 0} }, R);
        FScriptAssembler C;
        C.Label("Top").JumpIfNot("Done").Native(N_Less).Local(R[2]).Local(R[1]).EndParms();
        // Passes Sum and then I, matching AddTwo's A and B. After 1,000 rounds Sum is 0 + 1 + ...
        // + 999 = 499,500.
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
        // All three operands are members of the object the function runs on, so each round makes
        // two reads and one write through Instance.
        D.Let().Instance(Counter).Native(N_Add).Instance(Counter).Instance(Limit).EndParms();
        D.Let().Local(S[2]).Native(N_Add).Local(S[2]).IntOne().EndParms();
        D.Jump("Top");
        D.Label("Done").Return().Instance(Counter);
        D.Into(W.Properties);

        W.Target = ConstructObject<UScriptBenchTarget>(Class, UObject::GetTransientPackage(), FName("BenchTarget", FNAME_Add));
        // The Lua table and the C++ struct use the same limit of 3. RunScript clears Counter
        // before each call, so Properties returns 3,000.
        W.Target->Limit = 3;

        UClass* const ActorClass = UScriptBenchActor::StaticClass();
        W.Fields = BuildFields(ActorClass);
        W.Vectors = BuildVectors(ActorClass);
        W.Actor = ConstructObject<UScriptBenchActor>(ActorClass, UObject::GetTransientPackage(), FName("BenchActor", FNAME_Add));
        // Armor and Speed match the starting values in BM_CppFields, so both loops restore Health
        // in the same rounds. The bytecode sets Health and Ticks itself.
        W.Actor->Armor = 20;
        W.Actor->Speed = 2.f;
        return W;
    }();
    return World;
}

// Runs Function once per iteration on On, or on the shared target when On is null. Tokens is
// passed straight through to the report.
void RunScript(benchmark::State& State, UFunction* Function, INT Tokens, UObject* On = nullptr)
{
    UScriptBenchTarget* const Target = StartScript().Target;
    UObject* const Runner = On ? On : Target;
    // Has to match the parameter block of the functions run here: ReturnValue first, then N, both
    // ints. A function with other parameters, or with the same ones in another order, needs its
    // own struct.
    struct { INT ReturnValue; INT N; } Parms;
    for (auto _ : State)
    {
        // The block and the counter are set again for each call, because the call leaves its
        // result in ReturnValue and Properties leaves its sum in Counter. These few stores are
        // inside the timed loop, small beside 1,000 rounds of script.
        Parms.ReturnValue = 0;
        Parms.N = Rounds;
        Target->Counter = 0;
        Runner->ProcessEvent(Function, &Parms);
        benchmark::DoNotOptimize(Parms.ReturnValue);
    }
    State.SetItemsProcessed(State.iterations() * Rounds);
    State.counters["tokens_per_round"] = Tokens;
}

void BM_ScriptArithmetic(benchmark::State& State)
{
    // The world is built while this argument is evaluated, before RunScript enters the State loop,
    // so its cost is not timed.
    RunScript(State, StartScript().Arithmetic, ArithmeticTokens);
}
void BM_ScriptCall(benchmark::State& State)
{
    RunScript(State, StartScript().Calls, CallTokens);
}
void BM_ScriptProperty(benchmark::State& State)
{
    RunScript(State, StartScript().Properties, PropertyTokens);
}
void BM_ScriptFields(benchmark::State& State)
{
    RunScript(State, StartScript().Fields, FieldTokens, StartScript().Actor);
}
void BM_ScriptVectors(benchmark::State& State)
{
    RunScript(State, StartScript().Vectors, VectorTokens, StartScript().Actor);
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

// Creates one Lua state on first use and keeps it for the rest of the program, shared by the three
// Lua benchmarks.
lua_State* StartLua()
{
    static lua_State* const L = [] {
        lua_State* const State = luaL_newstate();
        luaL_openlibs(State);
        // Running the chunk defines the globals that RunLua looks up by name. addtwo is a local,
        // so calls reaches it as an upvalue without a global lookup, whereas properties looks up
        // the global target anew for each access.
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
        // The function and its argument are pushed, lua_call replaces both with one result, and
        // lua_pop removes that. The stack is level again after each iteration; without the pop it
        // would grow by one value a call. The round count goes in as an integer, so the loops stay
        // in Lua's integer arithmetic.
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
    // Kept out of line so that BM_CppCall pays for a real call each round. Inlined, the loop would
    // be a plain sum.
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
            // Asking for Sum in every round keeps the compiler from replacing the loop with a
            // closed formula.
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
        // Once after the loop is enough here, since the call that cannot be inlined already keeps
        // the rounds apart.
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

// The same actor fields, outside the object system.
struct FCppActor
{
    // Same order and types as the members of UScriptBenchActor, which the brace initialiser in
    // BM_CppFields relies on.
    INT   Health;
    INT   Armor;
    INT   Ticks;
    FLOAT Speed;
    FLOAT Distance;
};

void BM_CppFields(benchmark::State& State)
{
    // The same values the script actor starts from: Armor 20, Speed 2 and Distance 0. The actor
    // stays alive across iterations, so Distance carries on, while Health and Ticks are set back
    // below as the script does.
    FCppActor Actor = { 100, 20, 0, 2.f, 0.f };
    for (auto _ : State)
    {
        INT N = Rounds;
        benchmark::DoNotOptimize(N);
        Actor.Health = 100;
        Actor.Ticks = 0;
        for (INT i = 0; i < N; i++)
        {
            Actor.Distance = Actor.Distance + Actor.Speed * 0.5f;
            Actor.Health = Actor.Health - 3;
            if (Actor.Health < Actor.Armor)
                Actor.Health = Actor.Health + 100;
            Actor.Ticks = Actor.Ticks + 1;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(Actor.Ticks);
    }
    State.SetItemsProcessed(State.iterations() * Rounds);
}

void BM_CppVectors(benchmark::State& State)
{
    for (auto _ : State)
    {
        INT N = Rounds;
        benchmark::DoNotOptimize(N);
        // Position and sum start afresh in each iteration, as the script function's locals do, so
        // every pass computes the same numbers.
        FVector P(0.f, 0.f, 0.f);
        const FVector V(1.f, 2.f, 3.f);
        FLOAT D = 0.f;
        for (INT i = 0; i < N; i++)
        {
            P = P + V * 0.5f;
            // The | operator is the dot product, the counterpart of N_DotVectorVector in the
            // script loop.
            D = D + (P | V);
            benchmark::DoNotOptimize(D);
        }
    }
    State.SetItemsProcessed(State.iterations() * Rounds);
}

// Prints script time over Lua time for each pair, from this run's results
// (CPU time, the mean of the repetitions when there are several).
class FRatioReporter : public benchmark::ConsoleReporter
{
public:
    FRatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& Runs) override
    {
        // The base class prints the normal table first; the rest only gathers times for Finalize.
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs)
        {
            if (R.error_occurred)
                continue;
            // Keyed by the bare function name, without any suffix for repetitions, so all the runs
            // of a benchmark land in one entry. C++ runs are gathered as well, though Finalize
            // does not look them up.
            FTime& Time = Times[R.run_name.function_name];
            // When only aggregates are reported, the mean is all that arrives here, so it is kept
            // apart from the sum over single runs. Other aggregates, such as the median, match
            // neither branch and are left out.
            if (R.run_type == Run::RT_Aggregate && R.aggregate_name == "mean")
                Time.Mean = R.GetAdjustedCPUTime();
            else if (R.run_type == Run::RT_Iteration)
            {
                Time.Sum += R.GetAdjustedCPUTime();
                Time.Count++;
            }
        }
    }
    void Finalize() override
    {
        // By now every benchmark has reported, so both halves of a pair are known if they ran.
        ConsoleReporter::Finalize();
        for (const char* Case : { "Arithmetic", "Call", "Property" })
        {
            // A pair that a filter or an error left incomplete prints no line, and a Lua time of
            // zero is skipped before the division. For example, 30,000 ns of script against 10,000
            // ns of Lua prints 3.00x. Both times must be in the same unit, so a Unit set on one of
            // a pair belongs on the other too.
            const auto Script = Times.find(std::string("BM_Script") + Case);
            const auto Lua = Times.find(std::string("BM_Lua") + Case);
            if (Script != Times.end() && Lua != Times.end() && Lua->second.Get() > 0)
                std::printf("script/Lua %-10s %.2fx\n", Case, Script->second.Get() / Lua->second.Get());
        }
    }

private:
    struct FTime
    {
        double Mean = 0;
        double Sum = 0;
        INT    Count = 0;
        // Prefers the reported mean, falls back to the average of the single runs, and gives 0
        // when there is neither.
        double Get() const { return Mean > 0 ? Mean : (Count ? Sum / Count : 0); }
    };
    std::map<std::string, FTime> Times;
};

} // namespace

// The benchmarks run in the order of registration, so the script, Lua and C++ rows of a case stand
// together in the table. Fields and Vectors have no Lua row and so get no ratio.
BENCHMARK(BM_ScriptArithmetic);
BENCHMARK(BM_LuaArithmetic);
BENCHMARK(BM_CppArithmetic);
BENCHMARK(BM_ScriptCall);
BENCHMARK(BM_LuaCall);
BENCHMARK(BM_CppCall);
BENCHMARK(BM_ScriptProperty);
BENCHMARK(BM_LuaProperty);
BENCHMARK(BM_CppProperty);
BENCHMARK(BM_ScriptFields);
BENCHMARK(BM_CppFields);
BENCHMARK(BM_ScriptVectors);
BENCHMARK(BM_CppVectors);

int main(int argc, char** argv)
{
    // Initialize takes the options it knows out of argv. Whatever is left is reported as an error
    // before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A custom main is needed because BENCHMARK_MAIN would run with the library's own reporter,
    // and the ratios would not be printed.
    FRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
