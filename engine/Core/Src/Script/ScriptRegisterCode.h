/*=============================================================================
    ScriptRegisterCode.h: a verified function's hottest statements compiled,
    when its code links, into a register form run by one tight loop.

    The statements compiled are those whose work is plain word arithmetic:
    an assignment of an int or float expression to a local or instance
    variable, a conditional jump on a comparison, and a plain jump, where
    every operand is a word variable of the operand table, an int or float
    constant, or one of the hot operators over such operands. Each becomes
    a few three-address operations over four bases: the locals, the object,
    the program's constants and a block of temporaries; a constant that is
    an operator's second operand is held in the operation itself. A return
    of such an expression, from a function whose value is a plain word, is
    compiled too: the run then ends the function. An assignment of a
    final call's value to such a variable is compiled too, its value going
    straight into the variable: word arguments compiled like any operand
    and passed by the call itself to a script function taking plain words,
    anything else by the call's own handler. A run of compiled statements
    chains by operation index without returning to the body loop; it
    leaves at the first statement that was not compiled (a string,
    anything else), which the body loop runs as before. The body loop runs
    a return it reaches itself; a run runs a compiled return it reaches,
    and a call runs a leaf's (RunScriptLeaf).

    What a run does is what the handlers do: the same values, the same
    storage globals when it leaves (those of the last variable the last
    statement read, or what a call left). A run starts only while no
    array length flag is left over (every assignment would drop it) and
    leaves after a call that left one, so its assignments have none to
    drop. Nothing but a call calls out, fails or allocates; after a call
    the handlers are checked again before the run goes on.

    Rules for callers:
    - Built only with the operand table of verified code
      (BuildScriptOperands), dropped with it.
    - A program serves only the code it was made from, the standard
      handlers of every token it stands for, a locals block when it reads
      locals, and an object that holds every instance variable it reads:
      ScriptRegistersServe tells (once per body), ScriptRegisterHandlersStandard
      tells whether the handlers are still the standard ones (before each
      run and after each call, as a program may wrap a handler at any time),
      ScriptRegistersMayRun whether no array length flag is left over.
=============================================================================*/
#pragma once

#include <cstring>

struct FScriptOperands;

// Where an operand lives.
enum EScriptRegBase : BYTE
{
    REGBASE_Locals,
    REGBASE_Object,
    REGBASE_Consts,
    REGBASE_Temps,
    REGBASE_Count,
    REGBASE_None = REGBASE_Count,   // of a storage globals record: no address, no object
};

// Temporaries a statement may use: deeper expressions are not compiled.
enum { SCRIPT_RegTemps = 16 };

struct FScriptRegOp
{
    BYTE  Op;                   // EScriptRegOpcode
    BYTE  BaseA, BaseB, BaseD;  // EScriptRegBase
    INT   OffA;
    INT   OffB;                 // of an operator with a constant second operand, its value; of a return, its statement's code offset
    INT   OffD;                 // the result's offset; a jump's target operation; an exit's or a return's code offset
};
static_assert(sizeof(FScriptRegOp) == 16, "operations are read one after another: keep them dense");

// The variable a statement read last, as it leaves the storage globals.
struct FScriptRegVar
{
    UProperty* Property;
    INT        Offset;
    BYTE       Base;            // REGBASE_Locals, REGBASE_Object or REGBASE_None
};

// A token the program stands for, with the handler that must be registered
// for it; Slot is the token's entry of GNatives, so a check reads it directly.
struct FScriptRegHandler
{
    const Native* Slot;
    Native        Handler;
};

// An operand of a call's argument.
struct FScriptRegArg
{
    BYTE Base;
    INT  Offset;
};

// A call whose value an assignment takes. When its arguments compiled and
// the callee is a script function taking them as plain words, the call
// passes the words itself; otherwise its handler runs it, with the
// arguments as the code holds them.
struct FScriptRegCall
{
    UFunction*    Function;
    INT           ArgsAt;       // the code offset of the first argument
    INT           Next;         // the code offset of the statement after
    INT           NumArgs;      // INDEX_NONE: the arguments did not compile
    INT           FirstArg;     // in Args
    FScriptRegVar Target;       // the assignment's target, as it leaves the storage globals
    FScriptRegVar AfterArgs;    // the storage globals as passing the arguments leaves them
};

// Compiled statements' bytes, kept so the program serves only the code it
// was made from: statements that follow one another share a span.
struct FScriptRegSpan
{
    INT At;
    INT Size;
};

struct FScriptRegisterCode
{
    TArray<FScriptRegOp>      Ops;
    TArray<FScriptRegVar>     Vars;         // by operation: what its statement leaves in the storage globals
    TArray<DWORD>             Consts;
    TArray<WORD>              EntryAt;      // by code offset: 1 + the operation a statement starts at; 0 none
    TArray<FScriptRegHandler> Handlers;
    TArray<FScriptRegCall>    Calls;
    TArray<FScriptRegArg>     Args;
    TArray<FScriptRegSpan>    Spans;
    TArray<BYTE>              Bytes;        // the spans' bytes, in order
    INT                       InstanceEnd = 0;  // the object must hold this many bytes of properties
    UBOOL                     bLocals = 0;
    // When the code starts with a compiled return of a variable or of one
    // operator over variables and constants: the operation that computes
    // the value (the return itself for a variable), the return, and the
    // operator's handler. INDEX_NONE otherwise.
    INT                       LeafOp = INDEX_NONE;
    INT                       LeafReturn = INDEX_NONE;
    FScriptRegHandler         LeafHandler{};
};

// Compiles what it can of Node's verified code, whose statements start at
// Statements (in code order); null when nothing compiles.
FScriptRegisterCode* CompileScriptRegisters(UStruct* Node, const FScriptOperands& Table, const TArray<INT>& Statements);
void FreeScriptRegisters(FScriptRegisterCode* Program);

// Whether Program may run in Stack's body: made from its present code, with
// the locals and the object it reads.
UBOOL ScriptRegistersServe(const FScriptRegisterCode& Program, const FFrame& Stack);

// Whether every handler Program stands for is the standard one: read before
// each run and after each call, so compared without a branch per handler,
// a handler's two words at once.
inline UBOOL ScriptRegisterHandlersStandard(const FScriptRegisterCode& Program)
{
    static_assert(sizeof(Native) == 2 * sizeof(QWORD), "a handler is a function and an adjustment");
    typedef QWORD FHandlerWords __attribute__((vector_size(2 * sizeof(QWORD))));
    FHandlerWords Diff = { 0, 0 };
    const FScriptRegHandler* const Handlers = Program.Handlers.GetData();
    const INT Num = Program.Handlers.Num();
#pragma GCC unroll 4
    for (INT i = 0; i < Num; i++)
    {
        FHandlerWords Now, Want;
        std::memcpy(&Now, Handlers[i].Slot, sizeof(Now));
        std::memcpy(&Want, &Handlers[i].Handler, sizeof(Want));
        Diff |= Now ^ Want;
    }
    return (Diff[0] | Diff[1]) == 0;
}

// A function that starts by returning a word computed from its variables
// by at most one operator: when Program serves (its code, locals and object
// as a run needs, the operator's handler the standard one) and the call
// takes a value, the value goes to Result, the storage globals and the
// frame's code are left as the body would leave them, and it answers 1.
// Nothing in it calls out, so the call depth and the singular bit need not
// be raised around it. 0: nothing done, the body runs as usual.
UBOOL RunScriptLeaf(FFrame& Stack, const FScriptRegisterCode& Program, void* Result);

// Whether a run may start: no array length flag is left over.
inline UBOOL ScriptRegistersMayRun()
{
    return !(GRuntimeUCFlags & RUNTIME_ArrayLength);
}

// Runs Program from operation First; answers the code of the statement it
// left at, or null when it ran a return (the value in Result, the frame's
// code after the return's expression).
BYTE* RunScriptRegisters(FFrame& Stack, const FScriptRegisterCode& Program, INT First, void* Result);
