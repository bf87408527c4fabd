/*=============================================================================
    ScriptOperands.h: the variable and called-function operands of verified
    code, and the parameters of verified functions, resolved once when the
    code links, and how the script machine reads them.

    The verifier walks a struct's code when its class links and resolves
    every object operand once. When it passes the code, the properties read
    by its local and instance variable tokens are kept in a side table
    beside the code: by the code offset of each operand, the property, its
    offset, the size of its value and how that value copies. A variable
    token of that code then costs a look-up in the table instead of the
    object table, the property's class and the block's bounds, and a plain
    value copies inline by its size instead of through the property. A
    final call's operand gets an entry too (the function it calls), and a
    function's parameters are listed in order with their offsets and kinds,
    so a call passes its arguments without walking the properties. The
    table also carries the statements of the code that compile to the
    register form (ScriptRegisterCode.h), made and dropped with it.

    Rules for callers:
    - Only the verifier builds a table (BuildScriptOperands, after it passed
      the code); refusing the code, loading new code and destroying the
      struct drop it (ForgetScriptOperands).
    - An entry serves only the operand bytes it was made from: the look-up
      compares the token and the handle in the code with the entry's, so a
      table that outlived its code (code replaced without a new
      verification) is never trusted, and that code runs through the
      checked handlers. The parameter list serves only while the table's
      code is still the function's script.
    - What the verifier proved is not checked again: a local belongs to the
      function that reads it and lies inside its locals. What depends on the
      object at run time stays checked: an instance variable must lie inside
      the object it is read from, as the checked handler requires.
    - The look-ups set GProperty, GPropAddr and GPropObject exactly as the
      handlers do: code after a variable sees the same storage either way.
=============================================================================*/
#pragma once

#include <cstdint>
#include <cstring>
#include "Script/ScriptRegisterCode.h"

// The look-ups sit on the machine's hottest path: always inlined.
#define SCRIPT_OPERAND_INLINE inline __attribute__((always_inline))

// How an operand's value copies: plain values by a size fixed at link time,
// every other kind through its property.
enum EScriptOperandCopy : BYTE
{
    OPERAND_CopyByProperty,
    OPERAND_CopyByte,       // 1 byte
    OPERAND_CopyWord,       // 4 bytes: int, float, name
    OPERAND_CopyPointer,    // an object or class reference
    OPERAND_CopyWords,      // Size bytes, a multiple of 4: plain structs and fixed arrays
    OPERAND_CopyBytes,      // Size bytes of plain data
};

struct FScriptOperand
{
    union
    {
        UProperty* Property;    // a variable token's
        UFunction* Function;    // a final call's
    };
    DWORD      Handle;      // the operand as the code holds it
    INT        Offset;      // in the locals or the object
    INT        End;         // Offset + Size: the block must be at least this large
    WORD       Size;        // bytes of the complete value
    BYTE       Copy;        // EScriptOperandCopy
    BYTE       Token;       // the token the operand follows
};
static_assert(sizeof(FScriptOperand) <= 24, "entries are read per variable token: keep them dense");

// A parameter of a verified function, as a call passes its argument.
enum EScriptParmFlags : BYTE
{
    PARM_Bool = 0x1,        // holds its own bit, whatever true word the argument wrote
    PARM_Out  = 0x2,        // copied back to the argument's variable after the call
};

struct FScriptParm
{
    UProperty* Property;
    INT        Offset;      // in the callee's locals
    BYTE       Copy;        // EScriptOperandCopy
    BYTE       Flags;       // EScriptParmFlags
};

// A statement (or a discarded case value) whose value owns storage: the
// statement loops release what it leaves in their scratch result.
struct FScriptOwnedResult
{
    INT      At;        // the code offset of its first byte
    BYTE     Token;     // that byte, as the code held it
    UStruct* Struct;    // a struct value's struct; null for a string
};

// One block: this header, then per code offset the entry of the operand
// there (a WORD, 0 for none), then the entries, the parameters and the
// statements whose values own storage. The
// index sits at a fixed place after the header, so a look-up is one load
// from the table and one from its entry.
struct FScriptOperands
{
    const BYTE*           Code;         // the script the table was made from
    INT                   Size;         // its bytes, and the words of the index
    INT                   NumParms;
    INT                   NumWordParms; // the leading parameters that take plain words (no out or bool ones)
    const FScriptOperand* Entries;      // entry 0 matches no operand: offsets without one read it
    const FScriptParm*    Parms;        // a function's parameters, in order
    INT                   NumOwned;
    const FScriptOwnedResult* Owned;    // by code offset
    struct FScriptRegisterCode* Registers;  // the statements compiled to the register form; null for none

    const WORD* At() const { return (const WORD*)(this + 1); }
};

// An object operand as the verifier resolved it: the offset of its 4 bytes in the code.
struct FResolvedOperand
{
    INT      At;
    UObject* Object;
};

// Keeps the variable operands of Node's code, which the verifier has just
// passed, and the statements whose values own storage, and compiles what it
// can of the statements (which start at Statements, in code order).
void BuildScriptOperands(UStruct* Node, const TArray<FResolvedOperand>& Resolved,
                         const TArray<FScriptOwnedResult>& Owned, const TArray<INT>& Statements);
void ForgetScriptOperands(UStruct* Node);

// Parameter Property as a call passes its argument, its value copied as Copy says.
FScriptParm DescribeScriptParm(UProperty* Property, BYTE Copy);

// The table of the code Stack runs, if it has one.
SCRIPT_OPERAND_INLINE const FScriptOperands* ScriptOperandsOf(const FFrame& Stack)
{
    return Stack.Node ? Stack.Node->ScriptOperands : nullptr;
}

// The entry for the operand at Operand (the 4 bytes after Token), when
// Table has one made from these bytes.
SCRIPT_OPERAND_INLINE const FScriptOperand* FindScriptOperand(const FScriptOperands* const Table, const BYTE* const Operand,
                                                              const BYTE Token)
{
    if (!Table) [[unlikely]]
        return nullptr;
    const uintptr_t At = (uintptr_t)Operand - (uintptr_t)Table->Code;
    if (At >= (uintptr_t)Table->Size) [[unlikely]]
        return nullptr;
    const FScriptOperand* const Entry = Table->Entries + Table->At()[At];
    DWORD Handle;
    std::memcpy(&Handle, Operand, sizeof(Handle));
    if (Handle != Entry->Handle || Entry->Token != Token) [[unlikely]]
        return nullptr;
    return Entry;
}

SCRIPT_OPERAND_INLINE void CopyScriptOperand(const FScriptOperand& Entry, void* const Dest, BYTE* const Src)
{
    // Tested in order of how often script reads each kind.
    if (Entry.Copy == OPERAND_CopyWord)
        std::memcpy(Dest, Src, 4);
    else if (Entry.Copy == OPERAND_CopyPointer)
        std::memcpy(Dest, Src, sizeof(UObject*));
    else if (Entry.Copy == OPERAND_CopyByte)
        *(BYTE*)Dest = *Src;
    else if (Entry.Copy == OPERAND_CopyWords)
        for (INT i = 0; i < Entry.Size; i += 4)
            std::memcpy((BYTE*)Dest + i, Src + i, 4);
    else if (Entry.Copy == OPERAND_CopyBytes)
        for (INT i = 0; i < Entry.Size; i++)
            ((BYTE*)Dest)[i] = Src[i];
    else
        Entry.Property->CopyCompleteValue(Dest, Src);
}

// The entry of the local variable operand at Operand when the table
// serves it; null when the code has none for it (or runs without locals).
SCRIPT_OPERAND_INLINE const FScriptOperand* FindTableLocal(const FFrame& Stack, const FScriptOperands* const Table,
                                                           const BYTE* const Operand)
{
    return Stack.Locals ? FindScriptOperand(Table, Operand, EX_LocalVariable) : nullptr;
}

// The same for an instance variable of Context, which must hold it.
SCRIPT_OPERAND_INLINE const FScriptOperand* FindTableInstance(UObject* const Context, const FScriptOperands* const Table,
                                                              const BYTE* const Operand)
{
    const FScriptOperand* const Entry = FindScriptOperand(Table, Operand, EX_InstanceVariable);
    return Entry && Entry->End <= Context->GetClass()->PropertiesSize ? Entry : nullptr;
}

// The function a final call's operand at Operand names, when the table serves it.
SCRIPT_OPERAND_INLINE UFunction* FindTableFunction(const FScriptOperands* const Table, const BYTE* const Operand)
{
    const FScriptOperand* const Entry = FindScriptOperand(Table, Operand, EX_FinalFunction);
    return Entry ? Entry->Function : nullptr;
}

// The storage of an entry, with the storage globals set as the variable handlers set them.
SCRIPT_OPERAND_INLINE BYTE* TableLocal(FFrame& Stack, const FScriptOperand& Entry)
{
    BYTE* const Addr = Stack.Locals + Entry.Offset;
    GProperty = Entry.Property;
    GPropAddr = Addr;
    GPropObject = nullptr;
    return Addr;
}

SCRIPT_OPERAND_INLINE BYTE* TableInstance(UObject* const Context, const FScriptOperand& Entry)
{
    BYTE* const Addr = (BYTE*)Context + Entry.Offset;
    GProperty = Entry.Property;
    GPropAddr = Addr;
    GPropObject = Context;
    return Addr;
}

// A variable token's operand at Stack.Code read through the table (the
// handlers' fast path): 1, or 0 (nothing done) when the code has no entry.
// Context is null for a local, the object read for an instance variable.
SCRIPT_OPERAND_INLINE UBOOL ReadTableVariable(UObject* const Context, FFrame& Stack, void* const Result)
{
    const FScriptOperands* const Table = ScriptOperandsOf(Stack);
    const FScriptOperand* const Entry = Context ? FindTableInstance(Context, Table, Stack.Code)
                                                : FindTableLocal(Stack, Table, Stack.Code);
    if (!Entry)
        return 0;
    Stack.Code += SCRIPT_SlotSize;
    BYTE* const Addr = Context ? TableInstance(Context, *Entry) : TableLocal(Stack, *Entry);
    if (Result)
        CopyScriptOperand(*Entry, Result, Addr);
    return 1;
}

// The table of Function when it was made from the function's present
// code (its parameter list serves then); null otherwise.
SCRIPT_OPERAND_INLINE const FScriptOperands* ScriptParmsOf(UFunction* const Function)
{
    const FScriptOperands* const Table = Function->ScriptOperands;
    if (!Table || Table->Code != Function->Script.GetData() || Table->Size != Function->Script.Num())
        return nullptr;
    return Table;
}

// Whether Function is a script function whose first NumArgs parameters
// take plain words (no out or bool parameters), by its present parameter
// list: the answer is kept with the list, so a call asks it in a few loads.
SCRIPT_OPERAND_INLINE UBOOL ScriptCallTakesWords(UFunction* const Function, const INT NumArgs)
{
    if (Function->iNative || (Function->FunctionFlags & FunctionFlags_Native))
        return 0;
    const FScriptOperands* const Table = ScriptParmsOf(Function);
    return Table && NumArgs <= Table->NumWordParms;
}
// The locals from offset From on; ProcessEvent leaves the parameters to the caller's record.
inline void DestroyLocals(UFunction* Function, BYTE* Locals, INT From)
{
    for (UProperty* Property = Function->ConstructorLink; Property; Property = Property->ConstructorLinkNext)
        if (Property->Offset >= From)
            Property->DestroyValue(Locals + Property->Offset);
}

// Brackets a call for the call graph profiler, when it records.
class FScopedScriptStats
{
public:
    explicit FScopedScriptStats(UFunction* InFunction)
        : Function(GScriptCallGraph ? InFunction : nullptr)
        , StartCycles(Function ? (DWORD)appCycles() : 0)
    {
        if (Function)
            GScriptCallGraph->FunctionEntry(Function, StartCycles);
    }
    ~FScopedScriptStats()
    {
        if (Function && GScriptCallGraph)
            GScriptCallGraph->FunctionExit(Function, appCycles());
    }

private:
    UFunction* Function;
    DWORD      StartCycles;
};

// Script calls running now, nested; bounded by SCRIPT_MaxCallDepth.
extern INT GScriptCallDepth;

// The body of a script function past its entry checks: its statements run
// with the call depth and the singular bit raised (ScriptBody.cpp).
void RunScriptBody(UObject* Object, FFrame& Stack, void* Result);

// A script function's body on Object, its frame Stack: what stops it
// first, in the order tested (the remote call hook took the call, the
// probe is off, the singular function runs already, there is no code, too
// many calls are nested: a script error), then a leaf's value or the body.
// Inline so a compiled call runs a leaf without a call of its own.
SCRIPT_OPERAND_INLINE void RunScriptFunction(UObject* const Object, FFrame& Stack, void* const Result)
{
    UFunction* const Function = (UFunction*)Stack.Node;
    if (Object->ProcessRemoteFunction(Function, Stack.Locals, nullptr))
        return;
    if (!IsProbeEnabled(Object, Function->GetFName()) || (Object->GetFlags() & Function->FunctionFlags & FunctionFlags_Singular))
        return;
    if (!Stack.Code)
        return;                         // a function without code has no body to run
    if (GScriptCallDepth >= SCRIPT_MaxCallDepth) [[unlikely]]
    {
        Stack.Logf(NAME_Error, "Runaway recursion: more than %i nested script calls", (INT)SCRIPT_MaxCallDepth);
        return;
    }
    const FScriptOperands* const Table = Function->ScriptOperands;
    if (Table && Table->Registers && RunScriptLeaf(Stack, *Table->Registers, Result))
        return;
    RunScriptBody(Object, Stack, Result);
}

// Runs such a function on Object with its locals block Block (zero-filled,
// the arguments already in their parameters' slots), as a final call from
// script would; its value goes to Result. The block's locals are destroyed after.
SCRIPT_OPERAND_INLINE void CallScriptWithLocals(UObject* const Object, UFunction* const Function, void* const Result,
                                                BYTE* const Block)
{
    FScopedScriptStats CallGraph(Function);
    FFrame NewStack(Object, Function, Function->Script.GetData(), Block);
    RunScriptFunction(Object, NewStack, Result);
    if (Block)
        DestroyLocals(Function, Block, 0);
}

// Runs the expression at Stack.Code into Result, as stepping it on the
// frame's object would: variables read through the table, int and float
// constants and the hot operators evaluated here, the rest by its handler.
void ScriptEval(FFrame& Stack, void* const Result);
// The same for an expression whose value is a 4-byte word (an int or a float).
void ScriptEvalWord(FFrame& Stack, void* const Result);
