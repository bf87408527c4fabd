/*=============================================================================
    ScriptBody.cpp: the body loop of a script function, and the inline
    evaluation of the hottest statements and expressions.

    The loop runs assignments to variables, the jumps, and the int and float
    constants and operators in their operands here, reading variables
    through the side table of the verified code; every other token, and
    code without a table, goes through its handler in GNatives. What the
    inline forms do (the values, the storage globals, the debug check after
    an operator's operands) is exactly what the handlers do.

    Jumps, assignment and the operators may be wrapped by a program (a
    step budget, a probe): they run inline only while their standard
    handler is the one registered.
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptHotNatives.h"
#include "Script/ScriptOperands.h"
#include <array>

// Script calls running now, nested; bounded by SCRIPT_MaxCallDepth.
static INT GScriptCallDepth = 0;


static inline UBOOL IsStandard(INT Token, Native Handler)
{
    return GNatives[Token] == Handler;
}

/*-----------------------------------------------------------------------------
    Expressions. One evaluator per token, reached through a table of plain
    function pointers; the code position stays in a register through them:
    it goes back to the frame before any handler runs and is read back
    after. Each evaluator writes what the token's handler writes and
    answers the code position after the expression.
-----------------------------------------------------------------------------*/

typedef BYTE* (*FScriptEvaluator)(FFrame& Stack, const FScriptOperands* Table, BYTE* Code, void* Result);

// The handler of the token at Code, as the frame would step it.
static BYTE* StepAt(FFrame& Stack, BYTE* const Code, void* const Result)
{
    Stack.Code = Code;
    Stack.Step(Stack.Object, Result);
    return Stack.Code;
}

// Every token without an evaluator of its own.
static BYTE* EvalByHandler(FFrame& Stack, const FScriptOperands*, BYTE* const Code, void* const Result)
{
    return StepAt(Stack, Code, Result);
}

static BYTE* EvalLocal(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code, void* const Result)
{
    const FScriptOperand* const Entry = FindTableLocal(Stack, Table, Code + 1);
    if (!Entry)
        return StepAt(Stack, Code, Result);
    CopyScriptOperand(*Entry, Result, TableLocal(Stack, *Entry));
    return Code + 1 + SCRIPT_SlotSize;
}

static BYTE* EvalInstance(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code, void* const Result)
{
    const FScriptOperand* const Entry = FindTableInstance(Stack.Object, Table, Code + 1);
    if (!Entry)
        return StepAt(Stack, Code, Result);
    CopyScriptOperand(*Entry, Result, TableInstance(Stack.Object, *Entry));
    return Code + 1 + SCRIPT_SlotSize;
}

// Int and float constants: their 4 bytes as the code holds them.
static BYTE* EvalWordConst(FFrame&, const FScriptOperands*, BYTE* const Code, void* const Result)
{
    std::memcpy(Result, Code + 1, 4);
    return Code + 5;
}

static BYTE* EvalIntConstByte(FFrame&, const FScriptOperands*, BYTE* const Code, void* const Result)
{
    *(INT*)Result = Code[1];
    return Code + 2;
}

template<DWORD Value> static BYTE* EvalFixedWord(FFrame&, const FScriptOperands*, BYTE* const Code, void* const Result)
{
    *(DWORD*)Result = Value;
    return Code + 1;
}

// Any expression into a non-null Result.
static BYTE* Eval(FFrame& Stack, const FScriptOperands* Table, BYTE* Code, void* Result);

// A 4-byte operand of an operator or a condition: a plain variable read
// here, everything else through the table, from each operator's own call site.
template<class T>
static SCRIPT_OPERAND_INLINE BYTE* EvalWord(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code, T* const Out)
{
    static_assert(sizeof(T) == 4, "int, float and bool operands are words");
    switch (*Code)
    {
    case EX_LocalVariable:
    {
        const FScriptOperand* const Entry = FindTableLocal(Stack, Table, Code + 1);
        if (!Entry || Entry->Copy != OPERAND_CopyWord)
            break;
        std::memcpy(Out, TableLocal(Stack, *Entry), 4);
        return Code + 1 + SCRIPT_SlotSize;
    }
    case EX_InstanceVariable:
    {
        const FScriptOperand* const Entry = FindTableInstance(Stack.Object, Table, Code + 1);
        if (!Entry || Entry->Copy != OPERAND_CopyWord)
            break;
        std::memcpy(Out, TableInstance(Stack.Object, *Entry), 4);
        return Code + 1 + SCRIPT_SlotSize;
    }
    // The constants as their evaluators write them, without the call.
    case EX_IntConst:
    case EX_FloatConst:
        return EvalWordConst(Stack, Table, Code, Out);
    case EX_IntConstByte:
        return EvalIntConstByte(Stack, Table, Code, Out);
    case EX_IntOne:
        return EvalFixedWord<1>(Stack, Table, Code, Out);
    case EX_IntZero:
        return EvalFixedWord<0>(Stack, Table, Code, Out);
    }
    return Eval(Stack, Table, Code, Out);
}

// An operator: both operands into locals that start at zero, the end of
// parameters and the debug check, then the result.
#define SCRIPT_HOT_EVALUATOR(Name, Type, TypeR, Expr)                       \
    static BYTE* Eval##Name(FFrame& Stack, const FScriptOperands* const Table, BYTE* Code, void* const Result) \
    {                                                                       \
        if (!IsStandard(SCRIPTNATIVE_##Name, &UObject::exec##Name))         \
            return StepAt(Stack, Code, Result);                             \
        Type A = 0;                                                         \
        Code = EvalWord(Stack, Table, Code + 1, &A);                        \
        Type B = 0;                                                         \
        Code = EvalWord(Stack, Table, Code, &B);                            \
        Code++;                                                             \
        if (*Code == EX_DebugInfo)                                          \
            Code = StepAt(Stack, Code, nullptr);                            \
        *(TypeR*)Result = (TypeR)(Expr);                                    \
        return Code;                                                        \
    }
SCRIPT_HOT_BINARIES(SCRIPT_HOT_EVALUATOR)
#undef SCRIPT_HOT_EVALUATOR

// A final call of verified code: the function from the table, not the object table.
static BYTE* EvalFinalFunction(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code, void* const Result)
{
    UFunction* const Function = FindTableFunction(Table, Code + 1);
    if (!Function || !IsStandard(EX_FinalFunction, &UObject::execFinalFunction))
        return StepAt(Stack, Code, Result);
    Stack.Code = Code + 1 + SCRIPT_SlotSize;
    Stack.Object->CallFunction(Stack, Result, Function);
    return Stack.Code;
}

static constexpr std::array<FScriptEvaluator, 256> MakeEvaluators()
{
    std::array<FScriptEvaluator, 256> Table{};
    for (FScriptEvaluator& Evaluator : Table)
        Evaluator = &EvalByHandler;
    Table[EX_LocalVariable] = &EvalLocal;
    Table[EX_InstanceVariable] = &EvalInstance;
    Table[EX_IntConst] = &EvalWordConst;
    Table[EX_FloatConst] = &EvalWordConst;
    Table[EX_IntConstByte] = &EvalIntConstByte;
    Table[EX_IntZero] = &EvalFixedWord<0>;
    Table[EX_IntOne] = &EvalFixedWord<1>;
    Table[EX_True] = &EvalFixedWord<0xFFFFFFFF>;
    Table[EX_False] = &EvalFixedWord<0>;
    Table[EX_FinalFunction] = &EvalFinalFunction;
#define SCRIPT_HOT_ENTRY(Name, Type, TypeR, Expr) Table[SCRIPTNATIVE_##Name] = &Eval##Name;
    SCRIPT_HOT_BINARIES(SCRIPT_HOT_ENTRY)
#undef SCRIPT_HOT_ENTRY
    return Table;
}

static constexpr std::array<FScriptEvaluator, 256> GScriptEvaluators = MakeEvaluators();

static inline BYTE* Eval(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code, void* const Result)
{
    return GScriptEvaluators[*Code](Stack, Table, Code, Result);
}
void ScriptEval(FFrame& Stack, void* const Result)
{
    Stack.Code = Result ? Eval(Stack, ScriptOperandsOf(Stack), Stack.Code, Result) : StepAt(Stack, Stack.Code, Result);
}
void ScriptEvalWord(FFrame& Stack, void* const Result)
{
    Stack.Code = EvalWord(Stack, ScriptOperandsOf(Stack), Stack.Code, (DWORD*)Result);
}

/*-----------------------------------------------------------------------------
    Statements.
-----------------------------------------------------------------------------*/

// An assignment to a plain local or instance variable of verified code:
// the value evaluated straight into it. 0 (nothing done) for any other.
static UBOOL RunTableLet(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code)
{
    const FScriptOperand* Entry = nullptr;
    BYTE* Target = nullptr;
    if (Code[1] == EX_LocalVariable)
    {
        Entry = FindTableLocal(Stack, Table, Code + 2);
        if (Entry && Entry->Copy != OPERAND_CopyByProperty)
            Target = TableLocal(Stack, *Entry);
    }
    else if (Code[1] == EX_InstanceVariable)
    {
        Entry = FindTableInstance(Stack.Object, Table, Code + 2);
        if (Entry && Entry->Copy != OPERAND_CopyByProperty)
        {
            Target = TableInstance(Stack.Object, *Entry);
            if (GProperty->PropertyFlags & PropertyFlags_Net)
                Stack.Object->NetDirty(GProperty);
        }
    }
    // Values copied through their property (strings, arrays, bools) take the handler's way.
    if (!Target)
        return 0;
    // A length flag left over names no array here: the handler drops it too.
    GRuntimeUCFlags &= ~RUNTIME_ArrayLength;
    Stack.Code = Eval(Stack, Table, Code + 2 + SCRIPT_SlotSize, Target);
    return 1;
}

// Runs the statement at Stack.Code when it is a hot one; 0 (nothing done) otherwise.
static UBOOL RunHotStatement(FFrame& Stack, const FScriptOperands* const Table)
{
    BYTE* const Code = Stack.Code;
    switch (*Code)
    {
    case EX_Let:
        return IsStandard(EX_Let, &UObject::execLet) && RunTableLet(Stack, Table, Code);
    case EX_Jump:
    {
        if (!IsStandard(EX_Jump, &UObject::execJump))
            return 0;
        WORD Target;
        std::memcpy(&Target, Code + 1, sizeof(Target));
        Stack.JumpTo(Target);
        return 1;
    }
    case EX_JumpIfNot:
    {
        if (!IsStandard(EX_JumpIfNot, &UObject::execJumpIfNot))
            return 0;
        WORD Target;
        std::memcpy(&Target, Code + 1, sizeof(Target));
        DWORD Value = 0;
        Stack.Code = EvalWord(Stack, Table, Code + 1 + sizeof(Target), &Value);
        if (!Value)
            Stack.JumpTo(Target);
        return 1;
    }
    }
    return 0;
}

/*-----------------------------------------------------------------------------
    The body of a script function.
-----------------------------------------------------------------------------*/

void UObject::ProcessInternal(FFrame& Stack, void* Result)
{
    UFunction* const Function = (UFunction*)Stack.Node;
    // The object carries the function's singular bit while a singular function runs.
    const DWORD Singular = Function->FunctionFlags & FunctionFlags_Singular;
    if (ProcessRemoteFunction(Function, Stack.Locals, nullptr))
        return;
    if (!IsProbeEnabled(this, Function->GetFName()) || (ObjectFlags & Singular))
        return;
    if (!Stack.Code)
        return;                         // a function without code has no body to run
    if (GScriptCallDepth >= SCRIPT_MaxCallDepth)
    {
        Stack.Logf(NAME_Error, "Runaway recursion: more than %i nested script calls", (INT)SCRIPT_MaxCallDepth);
        return;
    }

    // Undone however the body ends, a fatal error's unwinding included.
    struct FBodyScope
    {
        UObject* Object;
        DWORD    Singular;
        FBodyScope(UObject* InObject, DWORD InSingular) : Object(InObject), Singular(InSingular)
        {
            GScriptCallDepth++;
            Object->SetFlags(Singular);
        }
        ~FBodyScope()
        {
            Object->ClearFlags(Singular);
            GScriptCallDepth--;
        }
    } Scope(this, Singular);

    // A function frame keeps its node: its table is read once.
    const FScriptOperands* const Table = Function->ScriptOperands;
    alignas(16) BYTE Scratch[SCRIPT_StatementScratch];
    for (;;)
    {
        Stack.CheckInScript();
        if (*Stack.Code == EX_Return)
            break;
        if (RunHotStatement(Stack, Table))
            continue;
        Stack.StepStatement(Stack.Object, Scratch);
    }
    Stack.Code++;
    Stack.Code = Result ? Eval(Stack, Table, Stack.Code, Result) : StepAt(Stack, Stack.Code, Result);
    if (Stack.Code < Function->Script.GetData() + Function->Script.Num() && *Stack.Code == EX_DebugInfo)
        Stack.Step(Stack.Object, Result);
}
