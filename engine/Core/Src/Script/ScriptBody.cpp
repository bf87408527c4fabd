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
#include "Script/ScriptRegisterCode.h"
#include <array>

INT GScriptCallDepth = 0;


static inline UBOOL IsStandard(INT Token, Native Handler)
{
    // Handler is never null, so equal bytes are equal handlers: two loads
    // and compares, where == also weighs null pointers.
    return std::memcmp(&GNatives[Token], &Handler, sizeof(Native)) == 0;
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

// Any expression into a non-null Result.
static BYTE* Eval(FFrame& Stack, const FScriptOperands* Table, BYTE* Code, void* Result);

// A word-valued evaluator of a hot operator: its value comes back in a
// register, so nested operators pass values without a trip through memory.
struct FScriptWord
{
    BYTE* Code;
    DWORD Value;
};
typedef FScriptWord (*FScriptWordEvaluator)(FFrame& Stack, const FScriptOperands* Table, BYTE* Code);
extern const std::array<FScriptWordEvaluator, 256> GScriptWordEvaluators;

template<class T> static SCRIPT_OPERAND_INLINE DWORD WordOf(const T Value)
{
    static_assert(sizeof(T) == 4, "int, float and bool values are words");
    DWORD Word;
    std::memcpy(&Word, &Value, 4);
    return Word;
}

// The inline forms of a 4-byte expression: plain variables read through
// the table, the commonest constants, and the hot operators and the other
// constants by their word evaluators. 1 with Out and Code set when the expression at Code is one.
template<class T>
static SCRIPT_OPERAND_INLINE UBOOL TryWord(FFrame& Stack, const FScriptOperands* const Table, BYTE*& Code, T& Out)
{
    static_assert(sizeof(T) == 4, "int, float and bool operands are words");
    const BYTE Token = *Code;
    const FScriptOperand* Entry = nullptr;
    BYTE* Addr = nullptr;
    if (Token == EX_LocalVariable)
    {
        Entry = FindTableLocal(Stack, Table, Code + 1);
        if (!Entry || Entry->Copy != OPERAND_CopyWord) [[unlikely]]
            return 0;
        Addr = TableLocal(Stack, *Entry);
    }
    else if (Token == EX_InstanceVariable)
    {
        Entry = FindTableInstance(Stack.Object, Table, Code + 1);
        if (!Entry || Entry->Copy != OPERAND_CopyWord) [[unlikely]]
            return 0;
        Addr = TableInstance(Stack.Object, *Entry);
    }
    else if (Token == EX_IntConst || Token == EX_FloatConst)
    {
        std::memcpy(&Out, Code + 1, 4);
        Code += 5;
        return 1;
    }
    else if (Token == EX_IntOne || Token == EX_IntZero)
    {
        const DWORD Value = Token == EX_IntOne;
        std::memcpy(&Out, &Value, 4);
        Code += 1;
        return 1;
    }
    else if (const FScriptWordEvaluator Word = GScriptWordEvaluators[Token])
    {
        const FScriptWord Value = Word(Stack, Table, Code);
        std::memcpy(&Out, &Value.Value, 4);
        Code = Value.Code;
        return 1;
    }
    else
        return 0;
    std::memcpy(&Out, Addr, 4);
    Code += 1 + SCRIPT_SlotSize;
    return 1;
}

// An operand of an operator or a condition, into a local that starts at
// zero as the handlers' own locals do.
template<class T>
static SCRIPT_OPERAND_INLINE BYTE* EvalOperand(FFrame& Stack, const FScriptOperands* const Table, BYTE* Code, T& Out)
{
    if (TryWord(Stack, Table, Code, Out))
        return Code;
    T Value = Out;
    Code = Eval(Stack, Table, Code, &Value);
    Out = Value;
    return Code;
}

// A 4-byte expression straight into the variable at Out, as the handlers write it.
static SCRIPT_OPERAND_INLINE BYTE* EvalWordInto(FFrame& Stack, const FScriptOperands* const Table, BYTE* Code, void* const Out)
{
    DWORD Value;
    if (!TryWord(Stack, Table, Code, Value))
        return Eval(Stack, Table, Code, Out);
    std::memcpy(Out, &Value, 4);
    return Code;
}

// A word expression through its handler, into a local that starts at zero.
static FScriptWord WordByHandler(FFrame& Stack, BYTE* const Code)
{
    DWORD Value = 0;
    BYTE* const Next = StepAt(Stack, Code, &Value);
    return { Next, Value };
}

// Int and float constants: their 4 bytes as the code holds them.
static FScriptWord WordConst(FFrame&, const FScriptOperands*, BYTE* const Code)
{
    DWORD Value;
    std::memcpy(&Value, Code + 1, 4);
    return { Code + 5, Value };
}

static FScriptWord WordIntConstByte(FFrame&, const FScriptOperands*, BYTE* const Code)
{
    return { Code + 2, (DWORD)Code[1] };
}

template<DWORD Value> static FScriptWord WordFixed(FFrame&, const FScriptOperands*, BYTE* const Code)
{
    return { Code + 1, Value };
}

// An operator: both operands into locals that start at zero, the end of
// parameters and the debug check, then the result. Run only while the
// operator's standard handler is the registered one.
#define SCRIPT_HOT_EVALUATOR(Name, Type, TypeR, Expr)                       \
    static SCRIPT_OPERAND_INLINE FScriptWord Run##Name(FFrame& Stack, const FScriptOperands* const Table, BYTE* Code) \
    {                                                                       \
        Type A = 0;                                                         \
        Code = EvalOperand(Stack, Table, Code + 1, A);                      \
        Type B = 0;                                                         \
        Code = EvalOperand(Stack, Table, Code, B);                          \
        Code++;                                                             \
        if (*Code == EX_DebugInfo) [[unlikely]]                             \
            Code = StepAt(Stack, Code, nullptr);                            \
        return { Code, WordOf((TypeR)(Expr)) };                             \
    }                                                                       \
    static FScriptWord Word##Name(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code) \
    {                                                                       \
        if (!IsStandard(SCRIPTNATIVE_##Name, &UObject::exec##Name)) [[unlikely]] \
            return WordByHandler(Stack, Code);                              \
        return Run##Name(Stack, Table, Code);                               \
    }                                                                       \
    static BYTE* Eval##Name(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code, void* const Result) \
    {                                                                       \
        if (!IsStandard(SCRIPTNATIVE_##Name, &UObject::exec##Name)) [[unlikely]] \
            return StepAt(Stack, Code, Result);                             \
        const FScriptWord Value = Run##Name(Stack, Table, Code);            \
        std::memcpy(Result, &Value.Value, 4);                               \
        return Value.Code;                                                  \
    }
SCRIPT_HOT_BINARIES(SCRIPT_HOT_EVALUATOR)
#undef SCRIPT_HOT_EVALUATOR

// A constant into Result, by its word evaluator.
template<FScriptWordEvaluator Word> static BYTE* EvalByWord(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code,
                                                            void* const Result)
{
    const FScriptWord Value = Word(Stack, Table, Code);
    std::memcpy(Result, &Value.Value, 4);
    return Value.Code;
}

static constexpr std::array<FScriptWordEvaluator, 256> MakeWordEvaluators()
{
    std::array<FScriptWordEvaluator, 256> Table{};
    Table[EX_IntConst] = &WordConst;
    Table[EX_FloatConst] = &WordConst;
    Table[EX_IntConstByte] = &WordIntConstByte;
    Table[EX_IntZero] = &WordFixed<0>;
    Table[EX_IntOne] = &WordFixed<1>;
#define SCRIPT_HOT_ENTRY(Name, Type, TypeR, Expr) Table[SCRIPTNATIVE_##Name] = &Word##Name;
    SCRIPT_HOT_BINARIES(SCRIPT_HOT_ENTRY)
#undef SCRIPT_HOT_ENTRY
    return Table;
}

constexpr std::array<FScriptWordEvaluator, 256> GScriptWordEvaluators = MakeWordEvaluators();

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
    Table[EX_IntConst] = &EvalByWord<WordConst>;
    Table[EX_FloatConst] = &EvalByWord<WordConst>;
    Table[EX_IntConstByte] = &EvalByWord<WordIntConstByte>;
    Table[EX_IntZero] = &EvalByWord<WordFixed<0>>;
    Table[EX_IntOne] = &EvalByWord<WordFixed<1>>;
    Table[EX_True] = &EvalByWord<WordFixed<0xFFFFFFFF>>;
    Table[EX_False] = &EvalByWord<WordFixed<0>>;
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
    Stack.Code = EvalWordInto(Stack, ScriptOperandsOf(Stack), Stack.Code, Result);
}

/*-----------------------------------------------------------------------------
    Statements.
-----------------------------------------------------------------------------*/

// The statements below keep the code position in a register, like the
// evaluators: each answers the code after it, or null when it did nothing
// (the statement then runs through its handler).

// The value of an assignment, evaluated straight into its target.
static SCRIPT_OPERAND_INLINE BYTE* RunLetValue(FFrame& Stack, const FScriptOperands* const Table, const FScriptOperand& Entry,
                                               BYTE* const Value, BYTE* const Target)
{
    // A length flag left over names no array here: the handler drops it too.
    GRuntimeUCFlags &= ~RUNTIME_ArrayLength;
    return Entry.Copy == OPERAND_CopyWord ? EvalWordInto(Stack, Table, Value, Target) : Eval(Stack, Table, Value, Target);
}

// An assignment to a plain local or instance variable of verified code.
// Values copied through their property (strings, arrays, bools) take the
// handler's way.
static BYTE* RunTableLet(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code)
{
    BYTE* const Value = Code + 2 + SCRIPT_SlotSize;
    if (Code[1] == EX_LocalVariable)
    {
        const FScriptOperand* const Entry = FindTableLocal(Stack, Table, Code + 2);
        if (!Entry || Entry->Copy == OPERAND_CopyByProperty)
            return nullptr;
        return RunLetValue(Stack, Table, *Entry, Value, TableLocal(Stack, *Entry));
    }
    if (Code[1] == EX_InstanceVariable)
    {
        const FScriptOperand* const Entry = FindTableInstance(Stack.Object, Table, Code + 2);
        if (!Entry || Entry->Copy == OPERAND_CopyByProperty)
            return nullptr;
        BYTE* const Target = TableInstance(Stack.Object, *Entry);
        if (GProperty->PropertyFlags & PropertyFlags_Net)
            Stack.Object->NetDirty(GProperty);
        return RunLetValue(Stack, Table, *Entry, Value, Target);
    }
    return nullptr;
}

// The code at a jump's target offset (the frame's fatal error outside the script).
static SCRIPT_OPERAND_INLINE BYTE* JumpTarget(FFrame& Stack, const BYTE* const Operand)
{
    WORD Target;
    std::memcpy(&Target, Operand, sizeof(Target));
    if (Target < Stack.Node->Script.Num())
        return Stack.Node->Script.GetData() + Target;
    Stack.JumpTo(Target);
    return Stack.Code;
}

static BYTE* RunHotStatement(FFrame& Stack, const FScriptOperands* const Table, BYTE* const Code)
{
    switch (*Code)
    {
    case EX_Let:
        return IsStandard(EX_Let, &UObject::execLet) ? RunTableLet(Stack, Table, Code) : nullptr;
    case EX_Jump:
        return IsStandard(EX_Jump, &UObject::execJump) ? JumpTarget(Stack, Code + 1) : nullptr;
    case EX_JumpIfNot:
    {
        if (!IsStandard(EX_JumpIfNot, &UObject::execJumpIfNot))
            return nullptr;
        DWORD Value = 0;
        BYTE* const Next = EvalOperand(Stack, Table, Code + 1 + sizeof(WORD), Value);
        return Value ? Next : JumpTarget(Stack, Code + 1);
    }
    }
    return nullptr;
}

/*-----------------------------------------------------------------------------
    The body of a script function.
-----------------------------------------------------------------------------*/

void UObject::ProcessInternal(FFrame& Stack, void* Result)
{
    RunScriptFunction(this, Stack, Result);
}

void RunScriptBody(UObject* const Object, FFrame& Stack, void* const Result)
{
    UFunction* const Function = (UFunction*)Stack.Node;
    // The object carries the function's singular bit while a singular function runs.
    const DWORD Singular = Function->FunctionFlags & FunctionFlags_Singular;
    const FScriptOperands* const Table = Function->ScriptOperands;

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
    } Scope(Object, Singular);

    // A function frame keeps its node: its table is read once.
    const FScriptRegisterCode* const Registers = Table && Table->Registers && ScriptRegistersServe(*Table->Registers, Stack)
                                               ? Table->Registers : nullptr;
    alignas(16) BYTE Scratch[SCRIPT_StatementScratch];
    BYTE* Code = Stack.Code;
    for (;;)
    {
        Stack.Code = Code;
        Stack.CheckInScript();
        // A return reached here runs below; a run that reaches a compiled one runs it itself.
        if (*Code == EX_Return)
            break;
        // Anything run since the last run may have swapped a handler the program stands for.
        if (Registers)
            if (const WORD Entry = Registers->EntryAt(INT(Code - Function->Script.GetData())))
                if (ScriptRegistersMayRun() && ScriptRegisterHandlersStandard(*Registers))
                {
                    Code = RunScriptRegisters(Stack, *Registers, Entry - 1, Result);
                    if (!Code)
                        return;         // it ran the return
                    continue;
                }
        if (BYTE* const Next = RunHotStatement(Stack, Table, Code))
        {
            Code = Next;
            continue;
        }
        Stack.StepStatement(Stack.Object, Scratch);
        Code = Stack.Code;
    }
    Stack.Code++;
    Stack.Code = Result ? Eval(Stack, Table, Stack.Code, Result) : StepAt(Stack, Stack.Code, Result);
    if (Stack.Code < Function->Script.GetData() + Function->Script.Num() && *Stack.Code == EX_DebugInfo)
        Stack.Step(Stack.Object, Result);
}
