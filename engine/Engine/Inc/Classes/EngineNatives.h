/*=============================================================================
    EngineNatives.h: the engine package's native functions, found by name
    through one lookup per class and by number through GNatives.

    Everything comes from EngineNatives.inl:
    - a built class declares its natives with one line in its body,
      DECLARE_ENGINE_NATIVES(Class);
    - FindEngine<Class>Native answers the address of the row's entry for
      the exact, case-sensitive name "int<Class>exec<Name>", or null; the
      start-up enters these lookups into GNativeLookupFuncs in the order of
      GEngineNativeLookups, each right after its class registers;
    - the rows of the classes the engine registers reach GRegisterNative
      while the program's static objects are built, numbered ones under
      their number, the rest with NATIVE_ByName.

    Every row is bound to its class's own member: there is no stand-in
    body, so a native without code cannot be bound (the program does not
    link).
=============================================================================*/
#pragma once

#include "Core.h"

#include "EngineNatives.inl"

// The member declarations of a built class's natives.
#define DECLARE_ENGINE_NATIVE_MEMBER(TClass, Name, Number, Owner) \
    void exec##Name(FFrame& Stack, void* const Result);
#define DECLARE_ENGINE_NATIVES(TClass) \
public: \
    ENGINE_NATIVES_##TClass(DECLARE_ENGINE_NATIVE_MEMBER)

// The lookups, one per class of the list.
#define DECLARE_ENGINE_NATIVE_LOOKUP(TClass, Registrar) \
    Native* FindEngine##TClass##Native(const char* NativeName);
ENGINE_NATIVE_CLASSES(DECLARE_ENGINE_NATIVE_LOOKUP)
#undef DECLARE_ENGINE_NATIVE_LOOKUP

#define COUNT_ENGINE_NATIVE_CLASS(TClass, Registrar) +1
enum { ENGINE_NativeClassCount = 0 ENGINE_NATIVE_CLASSES(COUNT_ENGINE_NATIVE_CLASS) };
#undef COUNT_ENGINE_NATIVE_CLASS

// The entry of a null-terminated name table whose name equals NativeName
// exactly, with case, or null; what every lookup of a class runs.
Native* FindEngineNativeIn(UObjectNativeInfo* Table, const char* NativeName);

// One class's lookup, in the order the start-up enters them.
struct FEngineNativeLookup
{
    const char*   ClassName;    // the native class name, prefix letter included
    FNativeLookup Lookup;
};
extern const FEngineNativeLookup GEngineNativeLookups[ENGINE_NativeClassCount];

// What SkipEngineNativeCall passes over after the arguments.
enum { ENGINE_NATIVE_ITERATOR_Call = 0, ENGINE_NATIVE_ITERATOR_Iter = 1 };

// Passes over a call's arguments, laid out as the script declaration of
// ScriptName in the object's class lays them out, and the end of the
// arguments; for an iterator, then over its loop without running the body.
// A call whose declaration is missing cannot be passed over: the script
// machine's fatal error.
void SkipEngineNativeCall(UObject* Object, FFrame& Stack, const char* ScriptName, UBOOL bIterator);

// Registers the shapes of the engine's natives called by number
// (NativeSignatures.cpp); the registration by number runs it.
BYTE RegisterEngineNativeSignatures();
