/*=============================================================================
    ScriptRegisterCode.cpp: compiling verified statements into the register
    form, and the loop that runs it.
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptHotNatives.h"
#include "Script/ScriptOperands.h"
#include "Script/ScriptRegisterCode.h"

enum EScriptRegOpcode : BYTE
{
#define SCRIPT_REG_OP(Name, Type, TypeR, Expr) REGOP_##Name,
    SCRIPT_HOT_BINARIES(SCRIPT_REG_OP)          // D = A op B
#undef SCRIPT_REG_OP
#define SCRIPT_REG_OP(Name, Type, TypeR, Expr) REGOP_JumpIfNot_##Name,
    SCRIPT_HOT_BINARIES(SCRIPT_REG_OP)          // unless A op B, go to operation OffD
#undef SCRIPT_REG_OP
#define SCRIPT_REG_OP(Name, Type, TypeR, Expr) REGOP_##Name##_Const,
    SCRIPT_HOT_BINARIES(SCRIPT_REG_OP)          // D = A op the constant OffB
#undef SCRIPT_REG_OP
#define SCRIPT_REG_OP(Name, Type, TypeR, Expr) REGOP_JumpIfNot_##Name##_Const,
    SCRIPT_HOT_BINARIES(SCRIPT_REG_OP)          // unless A op the constant OffB, go to operation OffD
#undef SCRIPT_REG_OP
    REGOP_Move,                                 // D = A
    REGOP_CallLet,                              // D = the call Calls(OffA), by its handler
    REGOP_Jump,                                 // go to operation OffD
    REGOP_Exit,                                 // leave at code offset OffD
    REGOP_Return,                               // the function's value = A; its code goes on at OffD
    REGOP_Count
};
// Each operator's conditional jump, and the forms with a constant, lie at fixed distances.
enum
{
    REGOP_ToJumpIfNot = REGOP_JumpIfNot_Multiply_IntInt - REGOP_Multiply_IntInt,
    REGOP_ToConst     = REGOP_Multiply_IntInt_Const - REGOP_Multiply_IntInt,
};
static_assert(REGOP_ToConst == 2 * REGOP_ToJumpIfNot && REGOP_Move - REGOP_JumpIfNot_Multiply_IntInt_Const == REGOP_ToJumpIfNot,
              "the operators, their jumps, and both again with a constant");

static UBOOL IsConditionalJump(BYTE Op)
{
    return (Op >= REGOP_JumpIfNot_Multiply_IntInt && Op < REGOP_Multiply_IntInt_Const)
        || (Op >= REGOP_JumpIfNot_Multiply_IntInt_Const && Op < REGOP_Move);
}

/*-----------------------------------------------------------------------------
    Compiling.
-----------------------------------------------------------------------------*/

namespace
{

struct FRegOperand
{
    BYTE Base;
    INT  Offset;
};

// The hot operator a native token names, by its standard handler; -1 for none.
INT HotOperatorOf(BYTE Token)
{
    switch (Token)
    {
#define SCRIPT_REG_CASE(Name, Type, TypeR, Expr) case SCRIPTNATIVE_##Name: return REGOP_##Name;
    SCRIPT_HOT_BINARIES(SCRIPT_REG_CASE)
#undef SCRIPT_REG_CASE
    }
    return -1;
}

Native StandardHotHandler(BYTE Token)
{
    switch (Token)
    {
#define SCRIPT_REG_CASE(Name, Type, TypeR, Expr) case SCRIPTNATIVE_##Name: return &UObject::exec##Name;
    SCRIPT_HOT_BINARIES(SCRIPT_REG_CASE)
#undef SCRIPT_REG_CASE
    case EX_Let:       return &UObject::execLet;
    case EX_Jump:      return &UObject::execJump;
    case EX_JumpIfNot: return &UObject::execJumpIfNot;
    case EX_FinalFunction: return &UObject::execFinalFunction;
    }
    return nullptr;
}

// One walk over one function's statements.
class FRegCompiler
{
public:
    FRegCompiler(UStruct* InNode, const FScriptOperands& InTable, FScriptRegisterCode& InProgram)
        : Table(InTable), Program(InProgram), Code(InNode->Script.GetData()), Size(InNode->Script.Num())
    {
    }

    // Compiles the statement at At (ending where the next one starts, Next); 0 when it does not fit.
    UBOOL Statement(INT At, INT Next);
    // Points the jumps at operations, adding exits for targets that were not compiled.
    void ResolveTargets();
    // The exit to code offset At after the last operation.
    void Exit(INT At) { Emit(REGOP_Exit, {}, {}, { 0, At }); }

private:
    const FScriptOperands&       Table;
    FScriptRegisterCode&         Program;
    const BYTE* const            Code;
    const INT                    Size;
    FScriptRegVar                LastVar{};     // of the statement being compiled
    UBOOL                        bReadVar = 0;
    INT                          VarReads = 0;

    // What a statement, or a part of one that does not compile, adds to the program.
    struct FMark
    {
        INT   Ops, Consts, Handlers, Calls, Args, InstanceEnd;
        UBOOL bLocals;
    };
    FMark Mark() const;
    void RollBack(const FMark& To);
    UBOOL CallArgs(INT ArgsAt, INT Next, FScriptRegCall& Call);

    INT Emit(BYTE Op, FRegOperand A, FRegOperand B, FRegOperand D);
    UBOOL Expr(INT& At, INT Depth, FRegOperand& Out);
    UBOOL Variable(INT& At, FRegOperand& Out);
    UBOOL Constant(INT& At, FRegOperand& Out);
    UBOOL Operator(INT& At, INT Depth, FRegOperand& Out);
    UBOOL Let(INT At, INT Next);
    UBOOL CallLet(INT Cursor, INT Next, FRegOperand Target);
    UBOOL JumpIfNot(INT At, INT Next);
    UBOOL Jump(INT At, INT Next);
    UBOOL Return(INT At, INT Next);
    void NeedHandler(INT Token);
};

INT FRegCompiler::Emit(BYTE Op, FRegOperand A, FRegOperand B, FRegOperand D)
{
    FScriptRegOp R;
    R.Op = Op;
    R.BaseA = A.Base;
    R.BaseB = B.Base;
    R.BaseD = D.Base;
    R.OffA = A.Offset;
    R.OffB = B.Offset;
    R.OffD = D.Offset;
    Program.Vars.AddItem(FScriptRegVar{});
    return Program.Ops.AddItem(R);
}

void FRegCompiler::NeedHandler(INT Token)
{
    for (const FScriptRegHandler& H : Program.Handlers)
        if (H.Slot == &GNatives[Token])
            return;
    Program.Handlers.AddItem({ &GNatives[Token], StandardHotHandler((BYTE)Token) });
}

// A word variable of the operand table.
UBOOL FRegCompiler::Variable(INT& At, FRegOperand& Out)
{
    const BYTE Token = Code[At];
    const FScriptOperand* const Entry = FindScriptOperand(&Table, Code + At + 1, Token);
    if (!Entry || Entry->Copy != OPERAND_CopyWord)
        return 0;
    Out.Base = Token == EX_LocalVariable ? REGBASE_Locals : REGBASE_Object;
    Out.Offset = Entry->Offset;
    if (Token == EX_LocalVariable)
        Program.bLocals = 1;
    else
        Program.InstanceEnd = Max(Program.InstanceEnd, Entry->End);
    LastVar = { Entry->Property, Entry->Offset, Out.Base };
    bReadVar = 1;
    VarReads++;
    At += 1 + SCRIPT_SlotSize;
    return 1;
}

UBOOL FRegCompiler::Constant(INT& At, FRegOperand& Out)
{
    DWORD Value;
    switch (Code[At])
    {
    case EX_IntConst:
    case EX_FloatConst:
        std::memcpy(&Value, Code + At + 1, 4);
        At += 5;
        break;
    case EX_IntConstByte: Value = Code[At + 1]; At += 2; break;
    case EX_IntZero:      Value = 0;            At += 1; break;
    case EX_IntOne:       Value = 1;            At += 1; break;
    case EX_True:         Value = 0xFFFFFFFF;   At += 1; break;
    case EX_False:        Value = 0;            At += 1; break;
    default:
        return 0;
    }
    Out.Base = REGBASE_Consts;
    Out.Offset = (INT)sizeof(DWORD) * Program.Consts.Num();
    Program.Consts.AddItem(Value);
    return 1;
}

// A hot operator: its operands, then the end of parameters with no debug
// record joining the call; its value goes to temporary Depth.
UBOOL FRegCompiler::Operator(INT& At, INT Depth, FRegOperand& Out)
{
    const BYTE Token = Code[At];
    const INT Op = HotOperatorOf(Token);
    if (Op < 0 || Depth >= SCRIPT_RegTemps)
        return 0;
    At++;
    FRegOperand A, B;
    if (!Expr(At, Depth, A) || !Expr(At, Depth + 1, B))
        return 0;
    if (At + 1 >= Size || Code[At] != EX_EndFunctionParms || Code[At + 1] == EX_DebugInfo)
        return 0;
    At++;
    NeedHandler(Token);
    Out = { REGBASE_Temps, Depth * (INT)sizeof(DWORD) };
    if (B.Base == REGBASE_Consts)
    {
        // The constant goes into the operation: one load less when it runs.
        INT Value;
        std::memcpy(&Value, &Program.Consts(B.Offset / (INT)sizeof(DWORD)), sizeof(Value));
        Emit((BYTE)(Op + REGOP_ToConst), A, { REGBASE_Consts, Value }, Out);
    }
    else
        Emit((BYTE)Op, A, B, Out);
    return 1;
}

UBOOL FRegCompiler::Expr(INT& At, INT Depth, FRegOperand& Out)
{
    if (At >= Size)
        return 0;
    const BYTE Token = Code[At];
    if (Token == EX_LocalVariable || Token == EX_InstanceVariable)
        return Variable(At, Out);
    if (Constant(At, Out))
        return 1;
    return Operator(At, Depth, Out);
}

// Target = a word expression, where the target is a plain word variable
// that is not replicated (its change would have to be noted).
UBOOL FRegCompiler::Let(INT At, INT Next)
{
    INT Cursor = At + 1;
    FRegOperand Target;
    if (Cursor >= Size || (Code[Cursor] != EX_LocalVariable && Code[Cursor] != EX_InstanceVariable)
     || !Variable(Cursor, Target))
        return 0;
    if (Target.Base == REGBASE_Object && (LastVar.Property->PropertyFlags & PropertyFlags_Net))
        return 0;
    if (Code[Cursor] == EX_FinalFunction)
        return CallLet(Cursor, Next, Target);
    const INT FirstOp = Program.Ops.Num();
    FRegOperand Value;
    if (!Expr(Cursor, 0, Value) || Cursor != Next)
        return 0;
    if (Program.Ops.Num() > FirstOp && Value.Base == REGBASE_Temps)
    {
        // The operator's value goes straight to the target.
        Program.Ops.Last().BaseD = Target.Base;
        Program.Ops.Last().OffD = Target.Offset;
    }
    else
        Emit(REGOP_Move, Value, {}, Target);
    NeedHandler(EX_Let);
    return 1;
}

// Target = a final call of a function the operand table names.
UBOOL FRegCompiler::CallLet(INT Cursor, INT Next, FRegOperand Target)
{
    const FScriptOperand* const Entry = FindScriptOperand(&Table, Code + Cursor + 1, EX_FinalFunction);
    if (!Entry || !Entry->Function || Next > Size)
        return 0;
    FScriptRegCall Call{ Entry->Function, Cursor + 1 + SCRIPT_SlotSize, Next, INDEX_NONE, Program.Args.Num(), LastVar, {} };
    const FMark Before = Mark();
    if (!CallArgs(Call.ArgsAt, Next, Call))
    {
        RollBack(Before);
        LastVar = Call.Target;
        Call.NumArgs = INDEX_NONE;
    }
    const INT Index = Program.Calls.AddItem(Call);
    Emit(REGOP_CallLet, { 0, Index }, {}, Target);
    NeedHandler(EX_Let);
    NeedHandler(EX_FinalFunction);
    return 1;
}

// A call's arguments, each a word expression into its own temporary and
// upwards, up to the end of parameters, which ends the statement with no
// debug record joining the call.
UBOOL FRegCompiler::CallArgs(INT ArgsAt, INT Next, FScriptRegCall& Call)
{
    INT Cursor = ArgsAt;
    INT NumArgs = 0;
    while (Cursor < Size && Code[Cursor] != EX_EndFunctionParms)
    {
        // Each argument starts with no storage designated; one that reads no variable leaves it so.
        const INT Reads = VarReads;
        FRegOperand Arg;
        if (NumArgs >= SCRIPT_RegTemps || !Expr(Cursor, NumArgs, Arg))
            return 0;
        Call.AfterArgs = VarReads > Reads ? LastVar : FScriptRegVar{ LastVar.Property, 0, REGBASE_None };
        Program.Args.AddItem({ Arg.Base, Arg.Offset });
        NumArgs++;
    }
    if (Cursor + 1 != Next || (Next < Size && Code[Next] == EX_DebugInfo))
        return 0;
    if (NumArgs == 0)
        Call.AfterArgs = Call.Target;
    Call.NumArgs = NumArgs;
    return 1;
}

FRegCompiler::FMark FRegCompiler::Mark() const
{
    return { Program.Ops.Num(), Program.Consts.Num(), Program.Handlers.Num(), Program.Calls.Num(), Program.Args.Num(),
             Program.InstanceEnd, Program.bLocals };
}

void FRegCompiler::RollBack(const FMark& To)
{
    Program.Ops.Remove(To.Ops, Program.Ops.Num() - To.Ops);
    Program.Vars.Remove(To.Ops, Program.Vars.Num() - To.Ops);
    Program.Consts.Remove(To.Consts, Program.Consts.Num() - To.Consts);
    Program.Handlers.Remove(To.Handlers, Program.Handlers.Num() - To.Handlers);
    Program.Calls.Remove(To.Calls, Program.Calls.Num() - To.Calls);
    Program.Args.Remove(To.Args, Program.Args.Num() - To.Args);
    Program.InstanceEnd = To.InstanceEnd;
    Program.bLocals = To.bLocals;
}

// Unless a comparison (any hot operator) holds, jump; the target waits for ResolveTargets.
UBOOL FRegCompiler::JumpIfNot(INT At, INT Next)
{
    if (At + 3 >= Size)
        return 0;
    WORD Target;
    std::memcpy(&Target, Code + At + 1, sizeof(Target));
    INT Cursor = At + 3;
    FRegOperand Value;
    if (HotOperatorOf(Code[Cursor]) < 0 || !Operator(Cursor, 0, Value) || Cursor != Next || !bReadVar)
        return 0;
    FScriptRegOp& Op = Program.Ops.Last();
    Op.Op = (BYTE)(Op.Op + REGOP_ToJumpIfNot);
    Op.OffD = Target;
    NeedHandler(EX_JumpIfNot);
    return 1;
}

UBOOL FRegCompiler::Jump(INT At, INT Next)
{
    if (At + 3 != Next)
        return 0;
    WORD Target;
    std::memcpy(&Target, Code + At + 1, sizeof(Target));
    Emit(REGOP_Jump, {}, {}, { 0, Target });
    NeedHandler(EX_Jump);
    return 1;
}

// The return of a word expression that reads a variable (which it leaves
// in the storage globals), from a function whose value is a plain word,
// with no debug record after it; the body loop runs a return itself, so no
// handler stands behind it.
UBOOL FRegCompiler::Return(INT At, INT Next)
{
    const FScriptParm* ReturnParm = nullptr;
    for (INT i = 0; i < Table.NumParms; i++)
        if (Table.Parms[i].Property->PropertyFlags & PropertyFlags_ReturnParm)
            ReturnParm = &Table.Parms[i];
    if (!ReturnParm || ReturnParm->Copy != OPERAND_CopyWord || ReturnParm->Flags)
        return 0;
    INT Cursor = At + 1;
    FRegOperand Value;
    if (!Expr(Cursor, 0, Value) || !bReadVar || Cursor != Next || Next >= Size || Code[Next] == EX_DebugInfo)
        return 0;
    Emit(REGOP_Return, Value, { 0, At }, { 0, Next });
    return 1;
}

UBOOL FRegCompiler::Statement(INT At, INT Next)
{
    const FMark Before = Mark();
    const INT Ops = Before.Ops;
    bReadVar = 0;
    UBOOL bDone = 0;
    switch (Code[At])
    {
    case EX_Let:       bDone = Let(At, Next); break;
    case EX_JumpIfNot: bDone = JumpIfNot(At, Next); break;
    case EX_Jump:      bDone = Jump(At, Next); break;
    case EX_Return:    bDone = Return(At, Next); break;
    }
    // Entries are WORDs: a program that would outgrow them stops growing.
    if (!bDone || Program.Ops.Num() >= (INT)MAXWORD - 1)
    {
        // Nothing of a statement that does not fit stays behind.
        RollBack(Before);
        return 0;
    }
    if (bReadVar)
        for (INT i = Ops; i < Program.Ops.Num(); i++)
            Program.Vars(i) = LastVar;
    Program.EntryAt(At) = (WORD)(Ops + 1);
    if (Program.Spans.Num() && Program.Spans.Last().At + Program.Spans.Last().Size == At)
        Program.Spans.Last().Size += Next - At;
    else
        Program.Spans.AddItem({ At, Next - At });
    for (INT i = At; i < Next; i++)
        Program.Bytes.AddItem(Code[i]);
    return 1;
}

void FRegCompiler::ResolveTargets()
{
    const INT Compiled = Program.Ops.Num();
    for (INT i = 0; i < Compiled; i++)
    {
        FScriptRegOp& Op = Program.Ops(i);
        if (Op.Op != REGOP_Jump && !IsConditionalJump(Op.Op))
            continue;
        const INT Target = Op.OffD;
        if (Target < Size && Program.EntryAt(Target))
        {
            Op.OffD = Program.EntryAt(Target) - 1;
            continue;
        }
        INT ExitOp = INDEX_NONE;
        for (INT j = Compiled; j < Program.Ops.Num() && ExitOp == INDEX_NONE; j++)
            if (Program.Ops(j).OffD == Target)
                ExitOp = j;
        if (ExitOp == INDEX_NONE)
        {
            ExitOp = Program.Ops.Num();
            Exit(Target);
        }
        Program.Ops(i).OffD = ExitOp;
    }
}

} // namespace

// A leaf: the code's first statement a compiled return of a variable, or of
// one operator whose operands are variables and constants.
static void FindLeaf(FScriptRegisterCode& Program, const BYTE* const Code)
{
    if (Program.EntryAt.Num() == 0 || !Program.EntryAt(0) || Code[0] != EX_Return)
        return;
    const INT First = Program.EntryAt(0) - 1;
    const FScriptRegOp& Op = Program.Ops(First);
    if (Op.Op == REGOP_Return)
    {
        if (Op.BaseA >= REGBASE_Consts)
            return;
        Program.LeafOp = Program.LeafReturn = First;
        return;
    }
    if (First + 1 >= Program.Ops.Num() || IsConditionalJump(Op.Op) || Op.Op >= REGOP_Move)
        return;
    const FScriptRegOp& Return = Program.Ops(First + 1);
    const UBOOL bConstB = Op.Op >= REGOP_Multiply_IntInt_Const;
    if (Return.Op != REGOP_Return || Return.BaseA != Op.BaseD || Return.OffA != Op.OffD || Op.BaseD != REGBASE_Temps
     || Op.BaseA >= REGBASE_Consts || (!bConstB && Op.BaseB >= REGBASE_Consts))
        return;
    const INT Token = Code[1];
    for (const FScriptRegHandler& Handler : Program.Handlers)
        if (Handler.Slot == &GNatives[Token])
            Program.LeafHandler = Handler;
    if (!Program.LeafHandler.Slot)
        return;
    Program.LeafOp = First;
    Program.LeafReturn = First + 1;
}

FScriptRegisterCode* CompileScriptRegisters(UStruct* Node, const FScriptOperands& Table, const TArray<INT>& Statements)
{
    const INT Size = Node->Script.Num();
    if (!(Node->GetClass()->ClassFlags & ClassFlags_IsAFunction) || Size <= 0 || Size > (INT)MAXWORD)
        return nullptr;
    void* const Memory = appMalloc(sizeof(FScriptRegisterCode), "ScriptRegisters");
    if (!Memory)
        return nullptr;                 // the statements then run through the body loop
    FScriptRegisterCode* const Program = new (Memory) FScriptRegisterCode;
    Program->EntryAt.AddZeroed(Size);
    FRegCompiler Compiler(Node, Table, *Program);
    INT Open = INDEX_NONE;              // the code after the last compiled statement, when it falls through
    for (INT i = 0; i < Statements.Num(); i++)
    {
        const INT At = Statements(i);
        const INT Next = i + 1 < Statements.Num() ? Statements(i + 1) : Size - 1;
        if (Compiler.Statement(At, Next))
        {
            Open = Node->Script(At) == EX_Jump || Node->Script(At) == EX_Return ? INDEX_NONE : Next;
            continue;
        }
        if (Open != INDEX_NONE)
            Compiler.Exit(Open);
        Open = INDEX_NONE;
    }
    if (Open != INDEX_NONE)
        Compiler.Exit(Open);
    FindLeaf(*Program, Node->Script.GetData());
    // A program of returns only costs a body more than it saves, unless it is a leaf.
    UBOOL bOnlyReturns = 1;
    for (const FScriptRegSpan& Span : Program->Spans)
        for (INT At = Span.At; At < Span.At + Span.Size; At++)
            if (Program->EntryAt(At) && Node->Script(At) != EX_Return)
                bOnlyReturns = 0;
    if (Program->Spans.Num() == 0 || (bOnlyReturns && Program->LeafReturn == INDEX_NONE))
    {
        FreeScriptRegisters(Program);
        return nullptr;
    }
    Compiler.ResolveTargets();
    // In table order, so the check before each run walks the native table forwards.
    Sort(Program->Handlers.GetData(), Program->Handlers.Num(), [](const FScriptRegHandler& A, const FScriptRegHandler& B) -> INT
    {
        return A.Slot < B.Slot ? -1 : (A.Slot > B.Slot ? 1 : 0);
    });
    return Program;
}

void FreeScriptRegisters(FScriptRegisterCode* Program)
{
    if (!Program)
        return;
    Program->~FScriptRegisterCode();
    appFree(Program);
}

/*-----------------------------------------------------------------------------
    Running.
-----------------------------------------------------------------------------*/

// Whether Size bytes at A and B are the same: read eight at a time, the
// last sixteen without a loop (overlapping the ones before), as a short
// span is checked on every call of a small function.
static inline UBOOL SameBytes(const BYTE* const A, const BYTE* const B, const INT Size)
{
    if (Size < 8)
    {
        BYTE Diff = 0;
        for (INT i = 0; i < Size; i++)
            Diff |= A[i] ^ B[i];
        return Diff == 0;
    }
    QWORD Diff = 0;
    for (INT i = 0; i + 16 < Size; i += 8)
    {
        QWORD X, Y;
        std::memcpy(&X, A + i, 8);
        std::memcpy(&Y, B + i, 8);
        Diff |= X ^ Y;
    }
    // The last sixteen (or the only eight to sixteen) bytes without a loop.
    const INT Tail = Size > 16 ? Size - 16 : 0;
    QWORD X, Y, Z, W;
    std::memcpy(&X, A + Tail, 8);
    std::memcpy(&Y, B + Tail, 8);
    std::memcpy(&Z, A + Size - 8, 8);
    std::memcpy(&W, B + Size - 8, 8);
    return (Diff | (X ^ Y) | (Z ^ W)) == 0;
}

UBOOL ScriptRegistersServe(const FScriptRegisterCode& Program, const FFrame& Stack)
{
    const TArray<BYTE>& Script = Stack.Node->Script;
    if (Program.EntryAt.Num() != Script.Num())
        return 0;
    const BYTE* Kept = Program.Bytes.GetData();
    for (const FScriptRegSpan& Span : Program.Spans)
    {
        if (!SameBytes(Kept, Script.GetData() + Span.At, Span.Size))
            return 0;
        Kept += Span.Size;
    }
    if (Program.bLocals && !Stack.Locals)
        return 0;
    return !Program.InstanceEnd || (Stack.Object && Program.InstanceEnd <= Stack.Object->GetClass()->PropertiesSize);
}


template<class T> static inline __attribute__((always_inline)) T ReadReg(BYTE* const* Bases, BYTE Base, INT Offset)
{
    T Value;
    std::memcpy(&Value, Bases[Base] + Offset, sizeof(T));
    return Value;
}

// A constant held in an operation.
template<class T> static inline __attribute__((always_inline)) T ReadConst(const INT Bits)
{
    static_assert(sizeof(T) == sizeof(Bits), "constants are words");
    T Value;
    std::memcpy(&Value, &Bits, sizeof(T));
    return Value;
}

template<class T> static inline __attribute__((always_inline)) void WriteReg(BYTE* const* Bases, BYTE Base, INT Offset, T Value)
{
    static_assert(sizeof(T) == 4, "registers hold words");
    std::memcpy(Bases[Base] + Offset, &Value, sizeof(T));
}

// The storage globals as reading Var leaves them.
static inline void SetStorageGlobals(const FFrame& Stack, const FScriptRegVar& Var, BYTE* const* Bases)
{
    GProperty = Var.Property;
    GPropAddr = Var.Base == REGBASE_None ? nullptr : Bases[Var.Base] + Var.Offset;
    GPropObject = Var.Base == REGBASE_Object ? Stack.Object : nullptr;
}

// A call whose arguments compiled, when the callee takes them as plain
// words: each word straight into its parameter's slot of the callee's block.
static inline UBOOL CallWithWords(FFrame& Stack, const FScriptRegisterCode& Program, const FScriptRegCall& Call,
                                  BYTE* const* Bases, void* const Result)
{
    UFunction* const Function = Call.Function;
    if (Call.NumArgs < 0 || !ScriptCallTakesWords(Function, Call.NumArgs))
        return 0;
    FScriptLocals Locals(Function->PropertiesSize);
    BYTE* const Block = Function->PropertiesSize > 0 ? Locals.GetData() : nullptr;
    const FScriptParm* const Parms = Function->ScriptOperands->Parms;
    const FScriptRegArg* const Args = &Program.Args(Call.FirstArg);
    const INT NumArgs = Call.NumArgs;
    for (INT i = 0; i < NumArgs; i++)
    {
        DWORD Word;
        std::memcpy(&Word, Bases[Args[i].Base] + Args[i].Offset, sizeof(Word));
        std::memcpy(Block + Parms[i].Offset, &Word, sizeof(Word));
    }
    SetStorageGlobals(Stack, Call.AfterArgs, Bases);
    CallScriptWithLocals(Stack.Object, Function, Result, Block);
    return 1;
}

UBOOL RunScriptLeaf(FFrame& Stack, const FScriptRegisterCode& Program, void* const Result)
{
    if (Program.LeafReturn == INDEX_NONE || !Result)
        return 0;
    TArray<BYTE>& Script = Stack.Node->Script;
    const FScriptRegOp& Op = Program.Ops(Program.LeafOp);
    const FScriptRegOp& Return = Program.Ops(Program.LeafReturn);
    // The return's bytes lead the kept ones: its span starts the code.
    if (Program.EntryAt.Num() != Script.Num() || !SameBytes(Program.Bytes.GetData(), Script.GetData(), Return.OffD))
        return 0;
    if ((Program.bLocals && !Stack.Locals)
     || (Program.InstanceEnd && !(Stack.Object && Program.InstanceEnd <= Stack.Object->GetClass()->PropertiesSize)))
        return 0;
    if (Program.LeafHandler.Slot && std::memcmp(Program.LeafHandler.Slot, &Program.LeafHandler.Handler, sizeof(Native)) != 0)
        return 0;
    // A leaf's operands are variables or a constant held in its operation.
    BYTE* const Bases[REGBASE_Consts] = { Stack.Locals, (BYTE*)Stack.Object };
    DWORD Value;
    switch (Op.Op)
    {
#define SCRIPT_LEAF_CASE(Name, Type, TypeR, Expr)                                   \
    case REGOP_##Name:                                                              \
    {                                                                               \
        const Type A = ReadReg<Type>(Bases, Op.BaseA, Op.OffA);                     \
        const Type B = ReadReg<Type>(Bases, Op.BaseB, Op.OffB);                     \
        const TypeR R = (TypeR)(Expr);                                              \
        std::memcpy(&Value, &R, sizeof(Value));                                     \
        break;                                                                      \
    }                                                                               \
    case REGOP_##Name##_Const:                                                      \
    {                                                                               \
        const Type A = ReadReg<Type>(Bases, Op.BaseA, Op.OffA);                     \
        const Type B = ReadConst<Type>(Op.OffB);                                    \
        const TypeR R = (TypeR)(Expr);                                              \
        std::memcpy(&Value, &R, sizeof(Value));                                     \
        break;                                                                      \
    }
    SCRIPT_HOT_BINARIES(SCRIPT_LEAF_CASE)
#undef SCRIPT_LEAF_CASE
    case REGOP_Return:
        Value = ReadReg<DWORD>(Bases, Op.BaseA, Op.OffA);
        break;
    default:
        return 0;
    }
    SetStorageGlobals(Stack, Program.Vars(Program.LeafReturn), Bases);
    std::memcpy(Result, &Value, sizeof(Value));
    Stack.Code = Script.GetData() + Return.OffD;
    return 1;
}

BYTE* RunScriptRegisters(FFrame& Stack, const FScriptRegisterCode& Program, INT First, void* const Result)
{
    alignas(16) DWORD Temps[SCRIPT_RegTemps];
    BYTE* const Bases[REGBASE_Count] = { Stack.Locals, (BYTE*)Stack.Object, (BYTE*)Program.Consts.GetData(), (BYTE*)Temps };
    const FScriptRegOp* const Ops = Program.Ops.GetData();
    const FScriptRegOp* Op = Ops + First;
    const FScriptRegOp* Last = nullptr;     // an operation of the last statement that read a variable

    // Threaded dispatch: one indirect jump per operation, each predicted on its own.
    static const void* const Labels[REGOP_Count] = {
#define SCRIPT_REG_LABEL(Name, Type, TypeR, Expr) &&Op_##Name,
        SCRIPT_HOT_BINARIES(SCRIPT_REG_LABEL)
#undef SCRIPT_REG_LABEL
#define SCRIPT_REG_LABEL(Name, Type, TypeR, Expr) &&JumpIfNot_##Name,
        SCRIPT_HOT_BINARIES(SCRIPT_REG_LABEL)
#undef SCRIPT_REG_LABEL
#define SCRIPT_REG_LABEL(Name, Type, TypeR, Expr) &&Op_##Name##_Const,
        SCRIPT_HOT_BINARIES(SCRIPT_REG_LABEL)
#undef SCRIPT_REG_LABEL
#define SCRIPT_REG_LABEL(Name, Type, TypeR, Expr) &&JumpIfNot_##Name##_Const,
        SCRIPT_HOT_BINARIES(SCRIPT_REG_LABEL)
#undef SCRIPT_REG_LABEL
        &&Move, &&CallLet, &&Jump, &&Exit, &&Return,
    };
#define SCRIPT_REG_NEXT goto *Labels[Op->Op]
    SCRIPT_REG_NEXT;

// Each operator four times: into D or as a condition, its second operand
// from a base or held in the operation.
#define SCRIPT_REG_FORMS(Name, Suffix, Type, TypeR, Expr, ReadB)                        \
Op_##Name##Suffix:                                                                      \
    {                                                                                   \
        const Type A = ReadReg<Type>(Bases, Op->BaseA, Op->OffA);                       \
        const Type B = ReadB;                                                           \
        WriteReg(Bases, Op->BaseD, Op->OffD, (TypeR)(Expr));                            \
        Last = Op;                                                                      \
        Op++;                                                                           \
        SCRIPT_REG_NEXT;                                                                \
    }                                                                                   \
JumpIfNot_##Name##Suffix:                                                               \
    {                                                                                   \
        const Type A = ReadReg<Type>(Bases, Op->BaseA, Op->OffA);                       \
        const Type B = ReadB;                                                           \
        const TypeR Value = (TypeR)(Expr);                                              \
        DWORD Word;                                                                     \
        std::memcpy(&Word, &Value, sizeof(Word));                                       \
        Last = Op;                                                                      \
        Op = Word ? Op + 1 : Ops + Op->OffD;                                            \
        SCRIPT_REG_NEXT;                                                                \
    }
#define SCRIPT_REG_BODY(Name, Type, TypeR, Expr)                                        \
    SCRIPT_REG_FORMS(Name, , Type, TypeR, Expr, (ReadReg<Type>(Bases, Op->BaseB, Op->OffB)))   \
    SCRIPT_REG_FORMS(Name, _Const, Type, TypeR, Expr, (ReadConst<Type>(Op->OffB)))
    SCRIPT_HOT_BINARIES(SCRIPT_REG_BODY)
#undef SCRIPT_REG_BODY
#undef SCRIPT_REG_FORMS

Move:
    WriteReg(Bases, Op->BaseD, Op->OffD, ReadReg<DWORD>(Bases, Op->BaseA, Op->OffA));
    Last = Op;
    Op++;
    SCRIPT_REG_NEXT;
CallLet:
    {
        // As the assignment's handler: the target designated (a run has no
        // length flag to drop), then the call by its own handler into the target.
        const FScriptRegCall& Call = Program.Calls(Op->OffA);
        BYTE* const Script = Stack.Node->Script.GetData();
        BYTE* const Into = Bases[Op->BaseD] + Op->OffD;
        const DWORD NativeRuns = GScriptNativeRuns;
        // Passing words designates what the arguments read, over the target.
        if (!CallWithWords(Stack, Program, Call, Bases, Into))
        {
            SetStorageGlobals(Stack, Call.Target, Bases);
            Stack.Code = Script + Call.ArgsAt;
            Stack.Object->CallFunction(Stack, Into, Call.Function);
            if (Stack.Code != Script + Call.Next) [[unlikely]]
                return Stack.Code;
        }
        // The call left the globals as it ran; a native it ran may have
        // swapped a handler or left a length flag for the next assignment.
        Last = nullptr;
        if (GScriptNativeRuns != NativeRuns && (!ScriptRegisterHandlersStandard(Program) || !ScriptRegistersMayRun())) [[unlikely]]
            return Script + Call.Next;
        Op++;
        SCRIPT_REG_NEXT;
    }
Jump:
    Op = Ops + Op->OffD;
    SCRIPT_REG_NEXT;
Return:
    {
        BYTE* const Script = Stack.Node->Script.GetData();
        // Without a place for the value the body loop runs the return as before.
        if (!Result) [[unlikely]]
        {
            if (Last)
                SetStorageGlobals(Stack, Program.Vars(INT(Last - Ops)), Bases);
            return Script + Op->OffB;
        }
        SetStorageGlobals(Stack, Program.Vars(INT(Op - Ops)), Bases);
        const DWORD Value = ReadReg<DWORD>(Bases, Op->BaseA, Op->OffA);
        std::memcpy(Result, &Value, sizeof(Value));
        Stack.Code = Script + Op->OffD;
        return nullptr;
    }
Exit:
#undef SCRIPT_REG_NEXT
    if (Last)
        SetStorageGlobals(Stack, Program.Vars(INT(Last - Ops)), Bases);
    return Stack.Node->Script.GetData() + Op->OffD;
}
