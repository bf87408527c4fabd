// Shared pieces of the engine native tests: the rows of EngineNatives.inl as
// data, and the lookups entered in the slots as the start-up enters them.
#pragma once

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "Engine.h"

// One row of EngineNatives.inl.
struct FNativeRow
{
    std::string ClassName;
    std::string ScriptName;
    std::string Generated;       // "int<Class>exec<Name>"
    INT Number;
    UBOOL bEngineRegisters;      // the engine's start-up hands it to GRegisterNative
};

inline const std::vector<FNativeRow>& NativeRows()
{
    static const std::vector<FNativeRow> Rows = [] {
        std::vector<FNativeRow> R;
#define NATIVE_TEST_ROW_Engine(TClass, Name, Number, Owner) \
        R.push_back({ #TClass, #Name, "int" #TClass "exec" #Name, Number, 1 });
#define NATIVE_TEST_ROW_Own(TClass, Name, Number, Owner) \
        R.push_back({ #TClass, #Name, "int" #TClass "exec" #Name, Number, 0 });
#define NATIVE_TEST_CLASS(TClass, Registrar) ENGINE_NATIVES_##TClass(NATIVE_TEST_ROW_##Registrar)
        ENGINE_NATIVE_CLASSES(NATIVE_TEST_CLASS)
#undef NATIVE_TEST_CLASS
#undef NATIVE_TEST_ROW_Own
#undef NATIVE_TEST_ROW_Engine
        return R;
    }();
    return Rows;
}

// The first of the engine's lookups that knows the name.
inline Native* FindInEngineLookups(const char* Name)
{
    for (const FEngineNativeLookup& Entry : GEngineNativeLookups)
        if (Native* const Found = Entry.Lookup(Name))
            return Found;
    return nullptr;
}

// What GetDllExport answers: the first lookup, in slot order, that knows the name.
inline Native* FindInSlots(const char* Name)
{
    for (FNativeLookup Lookup : GNativeLookupFuncs)
        if (Lookup)
            if (Native* const Found = Lookup(Name))
                return Found;
    return nullptr;
}

// The slots as the start-up fills them (the Core's two, then the engine's in
// list order) for the scope, and the command line cleared; both put back after.
class FStartUpLookupsScope
{
public:
    FStartUpLookupsScope()
    {
        memcpy(SavedLookups, GNativeLookupFuncs, sizeof(SavedLookups));
        appStrncpy(SavedCmdLine, GCmdLine, ARRAY_COUNT(SavedCmdLine));
        memset(GNativeLookupFuncs, 0, sizeof(SavedLookups));
        INT Slot = 0;
        GNativeLookupFuncs[Slot++] = &FindCoreUObjectNative;
        GNativeLookupFuncs[Slot++] = &FindCoreUCommandletNative;
        for (const FEngineNativeLookup& Entry : GEngineNativeLookups)
            GNativeLookupFuncs[Slot++] = Entry.Lookup;
        GCmdLine[0] = 0;
    }
    ~FStartUpLookupsScope()
    {
        memcpy(GNativeLookupFuncs, SavedLookups, sizeof(SavedLookups));
        appStrncpy(GCmdLine, SavedCmdLine, ARRAY_COUNT(GCmdLine));
    }
    FStartUpLookupsScope(const FStartUpLookupsScope&) = delete;
    FStartUpLookupsScope& operator=(const FStartUpLookupsScope&) = delete;

private:
    FNativeLookup SavedLookups[NATIVE_LookupSlots];
    TCHAR         SavedCmdLine[ARRAY_COUNT(GCmdLine)];
};
