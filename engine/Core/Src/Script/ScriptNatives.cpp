/*=============================================================================
    ScriptNatives.cpp: the native and cast tables, their registration, the
    Core's name table, the extended native numbers and the debug record.
=============================================================================*/
#include "CorePrivate.h"

Native GNatives[EX_Max];
DWORD GScriptNativeRuns = 0;
Native GCasts[CAST_Max];
INT    GNativeDuplicate = 0;
INT    GCastDuplicate = 0;

/*-----------------------------------------------------------------------------
    Registration.
-----------------------------------------------------------------------------*/

// Every entry starts as the undefined handler, on the table's first registration.
static void RegisterInto(Native* Table, INT Size, UBOOL& bReady, INT& Duplicate, INT Number, const Native& Func)
{
    if (!bReady)
    {
        bReady = 1;
        for (INT i = 0; i < Size; i++)
            Table[i] = &UObject::execUndefined;
    }
    if (Number == NATIVE_ByName)
        return;
    const UBOOL bInRange = Number >= 0 && Number < Size;
    if (!bInRange || Table[Number] != &UObject::execUndefined)
        Duplicate = Number;
    if (bInRange)
        Table[Number] = Func;
}

BYTE GRegisterNative(INT iNative, const Native& Func)
{
    static UBOOL bReady = 0;
    RegisterInto(GNatives, EX_Max, bReady, GNativeDuplicate, iNative, Func);
    return 0;
}

BYTE GRegisterCast(INT CastCode, const Native& Func)
{
    static UBOOL bReady = 0;
    RegisterInto(GCasts, CAST_Max, bReady, GCastDuplicate, CastCode, Func);
    return 0;
}

// The Core's handlers, in table order; the cast table gets its entries too.
static BYTE RegisterCoreNatives()
{
    GRegisterCast(NATIVE_ByName, &UObject::execUndefined);
#define SCRIPT_NATIVE(Name, Number, Cast)                   \
    GRegisterNative(Number, &UObject::exec##Name);          \
    if (Cast)                                               \
        GRegisterCast(Cast, &UObject::exec##Name);
#define SCRIPT_NATIVE_UNLISTED(Name, Number) GRegisterNative(Number, &UObject::exec##Name);
#include "ScriptNatives.inl"
    return 0;
}

// GNatives is in this file, so every program that runs script runs this.
static const BYTE GCoreNativesRegistered = RegisterCoreNatives();

/*-----------------------------------------------------------------------------
    The Core's name table.
-----------------------------------------------------------------------------*/

static UObjectNativeInfo GCoreUObjectNatives[] =
{
#define SCRIPT_NATIVE(Name, Number, Cast) { "intUObjectexec" #Name, &UObject::exec##Name },
#define SCRIPT_NATIVE_ROW(Name)           { "intUObjectexec" #Name, &UObject::exec##Name },
#include "ScriptNatives.inl"
    { nullptr, nullptr },
};

// Keys compare with case; the first matching row wins.
Native* FindCoreUObjectNative(const char* NativeName)
{
    for (UObjectNativeInfo* Entry = GCoreUObjectNatives; Entry->Name; Entry++)
        if (appStrcmp(Entry->Name, NativeName) == 0)
            return &Entry->Pointer;
    return nullptr;
}

/*-----------------------------------------------------------------------------
    Extended numbers: prefix N and one more byte B call native N * 256 + B.
-----------------------------------------------------------------------------*/

#define IMPLEMENT_HIGH_NATIVE(N)                                        \
    void UObject::execHighNative##N(FFrame& Stack, void* const Result)  \
    {                                                                   \
        const INT Number = N * 256 + *Stack.Code++;                     \
        GScriptNativeRuns++;                                            \
        (this->*GNatives[Number])(Stack, Result);                       \
    }
IMPLEMENT_HIGH_NATIVE(0)
IMPLEMENT_HIGH_NATIVE(1)
IMPLEMENT_HIGH_NATIVE(2)
IMPLEMENT_HIGH_NATIVE(3)
IMPLEMENT_HIGH_NATIVE(4)
IMPLEMENT_HIGH_NATIVE(5)
IMPLEMENT_HIGH_NATIVE(6)
IMPLEMENT_HIGH_NATIVE(7)
IMPLEMENT_HIGH_NATIVE(8)
IMPLEMENT_HIGH_NATIVE(9)
IMPLEMENT_HIGH_NATIVE(10)
IMPLEMENT_HIGH_NATIVE(11)
IMPLEMENT_HIGH_NATIVE(12)
IMPLEMENT_HIGH_NATIVE(13)
IMPLEMENT_HIGH_NATIVE(14)
IMPLEMENT_HIGH_NATIVE(15)
#undef IMPLEMENT_HIGH_NATIVE

/*-----------------------------------------------------------------------------
    Debug information: version, line, text position and kind; no debugger
    is attached, so reading them is the whole effect.
-----------------------------------------------------------------------------*/

void UObject::execDebugInfo(FFrame& Stack, void* const Result)
{
    const INT Version = Stack.ReadInt();
    if (Version != SCRIPT_DebugInfoVersion)
    {
        Stack.Code -= 1 + sizeof(INT);      // left in place as data
        return;
    }
    Stack.ReadInt();        // line
    Stack.ReadInt();        // text position
    Stack.ReadByte();       // kind
}

const char* GetOpCodeName(BYTE Kind)
{
    switch (Kind)
    {
    case 0:   return "Let";
    case 1:   return "SimpleIf";
    case 2:   return "Switch";
    case 3:   return "While";
    case 4:   return "Assert";
    case 16:  return "Return";
    case 17:  return "ReturnNothing";
    case 32:  return "NewStack";
    case 33:  return "NewStackLatent";
    case 34:  return "NewStackLabel";
    case 48:  return "PrevStack";
    case 49:  return "PrevStackLatent";
    case 50:  return "PrevStackLabel";
    case 51:  return "PrevStackState";
    case 64:  return "EFP";
    case 65:  return "EFPOper";
    case 66:  return "EFPIter";
    case 80:  return "ForInit";
    case 81:  return "ForEval";
    case 82:  return "ForInc";
    case 96:  return "BreakLoop";
    case 97:  return "BreakFor";
    case 98:  return "BreakForEach";
    case 99:  return "BreakSwitch";
    case 112: return "ContinueLoop";
    case 113: return "ContinueForeach";
    case 114: return "ContinueFor";
    }
    return nullptr;
}
