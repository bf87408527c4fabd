/*=============================================================================
    ScriptBytecode.h: the script expression tokens and the conversion of
    bytecode between its in-memory and stored forms.

    A struct's bytecode lives in memory in the machine's own form: words,
    integers and floats in host order (unaligned), object operands as 4-byte
    handles and names as 4-byte name indices. Packages store the portable
    form: numbers in the archive's byte order, objects and names as package
    indices of 1 to 5 bytes. The conversion walks the code by its grammar
    (ExprTokens.inl) and moves each operand through the archive in place.

    Rules for callers:
    - iCode, jump targets, skip counts, label offsets and the stored script
      size all count in-memory bytes: an object or name operand is 4 bytes
      whatever its stored length.
    - Loading archives write into the script, which the caller has sized to
      the stored script size first; every other archive reads from it.
    - Stored code is untrusted: every operand is checked to lie inside the
      script, strings and label tables must end inside it and nesting is
      bounded. A violation sets the archive's ArIsError and stops; the walk
      never reads or writes outside the script.
    - A token that no instruction has is a fatal error ("Bad expr token %02x").
    - An object handle is 0 for none, else the object's GObjObjects slot plus
      one; a handle is checked against the table wherever it is resolved.
=============================================================================*/
#pragma once

#include "AppFuncs.h"
#include "Script.h"

/*-----------------------------------------------------------------------------
    Tokens.
-----------------------------------------------------------------------------*/

enum EExprToken : INT
{
#define EXPR_TOKEN(Name, Value, Operands) Name = Value,
#include "ExprTokens.inl"
#undef EXPR_TOKEN
    EX_ExtendedNative = 0x60,   // 0x60-0x6F: native (token - 0x60) * 256 + next byte
    EX_FirstNative    = 0x70,   // 0x70 and up: the native of that number
};

static_assert(EX_LocalVariable == 0x00 && EX_Return == 0x04 && EX_LabelTable == 0x0C,
              "tokens are stored in packages: never renumber");
static_assert(EX_EndFunctionParms == 0x16 && EX_BoolVariable == 0x2D && EX_DebugInfo == 0x42,
              "tokens are stored in packages: never renumber");
static_assert(EX_EndOfScript == 0x47, "tokens are stored in packages: never renumber");
static_assert(EX_Max == 0x1000, "native numbers span 12 bits: extended natives reach 0xFFF");

enum
{
    SCRIPT_SlotSize         = 4,        // in-memory width of an object or name operand
    SCRIPT_DebugInfoVersion = 100,      // the debug-info record that a call absorbs
    SCRIPT_MaxExprDepth     = 1024,     // far beyond compiled code; bounds the recursion on hostile data
};

/*-----------------------------------------------------------------------------
    Conversion.
-----------------------------------------------------------------------------*/

// Serialises the expression at Script(iCode) with its operands and advances
// iCode past it. Returns its token; after a failure (the archive's error is
// set) returns EX_EndOfScript with iCode somewhere inside the script.
EExprToken SerializeScriptExpr(TArray<BYTE>& Script, INT& iCode, FArchive& Ar);

// Serialises every expression of Script, from 0 to Script.Num(). 1 when the
// whole script converted; 0 with the archive's error set otherwise.
UBOOL SerializeScriptCode(FArchive& Ar, TArray<BYTE>& Script);

/*-----------------------------------------------------------------------------
    Operand slots. The script machine reads operands through these too.
-----------------------------------------------------------------------------*/

// Fatal errors of the slot helpers: a reference that is not in its table.
void ScriptBadObjectHandle(DWORD Handle);
void ScriptBadObject(UObject* Object);
void ScriptBadName(INT NameIndex);

inline DWORD ScriptObjectHandle(UObject* Object)
{
    if (!Object)
        return 0;
    if (!Object->IsValid())
    {
        ScriptBadObject(Object);
        return 0;
    }
    return Object->GetIndex() + 1;
}

inline UObject* ScriptHandleObject(DWORD Handle)
{
    if (Handle == 0)
        return nullptr;
    const DWORD Slot = Handle - 1;
    if (Slot >= (DWORD)UObject::GObjObjects.Num() || !UObject::GObjObjects(Slot))
    {
        ScriptBadObjectHandle(Handle);
        return nullptr;
    }
    return UObject::GObjObjects(Slot);
}

inline UObject* ScriptReadObject(const BYTE* Slot)
{
    DWORD Handle;
    std::memcpy(&Handle, Slot, sizeof(Handle));
    return ScriptHandleObject(Handle);
}

inline void ScriptWriteObject(BYTE* Slot, UObject* Object)
{
    const DWORD Handle = ScriptObjectHandle(Object);
    appMemcpy(Slot, &Handle, sizeof(Handle));
}

inline FName ScriptReadName(const BYTE* Slot)
{
    INT NameIndex;
    std::memcpy(&NameIndex, Slot, sizeof(NameIndex));
    if (!FName::GetEntry(NameIndex))
    {
        ScriptBadName(NameIndex);
        return FName(NAME_None);
    }
    return FName((EName)NameIndex);
}

inline void ScriptWriteName(BYTE* Slot, FName Name)
{
    const INT NameIndex = Name.GetIndex();
    appMemcpy(Slot, &NameIndex, sizeof(NameIndex));
}

static_assert(sizeof(DWORD) == SCRIPT_SlotSize && sizeof(INT) == SCRIPT_SlotSize, "operand slots are 4 bytes");

/*-----------------------------------------------------------------------------
    The frame's operand readers that need the slot helpers.
-----------------------------------------------------------------------------*/

inline FName FFrame::ReadName()
{
    const FName Name = ScriptReadName(Code);
    Code += SCRIPT_SlotSize;
    return Name;
}

inline UObject* FFrame::ReadObject()
{
    UObject* const Result = ScriptReadObject(Code);
    Code += SCRIPT_SlotSize;
    return Result;
}
