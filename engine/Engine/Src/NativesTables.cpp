/*=============================================================================
    NativesTables.cpp: the engine's name tables of natives, their lookups,
    the lookups' start-up order and the registrations by number, all
    expanded from EngineNatives.inl.

    The registrations live beside the lookups on purpose: the start-up
    refers to the lookups, so this object is always in the program and its
    static registrations always run.
=============================================================================*/
#include "Engine.h"
#include "EngineNatives.h"

/*-----------------------------------------------------------------------------
    Where each row's native is.
-----------------------------------------------------------------------------*/

#define ENGINE_NATIVE_POINTER(TClass, Name) static_cast<Native>(&TClass::exec##Name)

/*-----------------------------------------------------------------------------
    Name tables: one row per native, a null row last.
-----------------------------------------------------------------------------*/

#define ENGINE_NATIVE_ROW(TClass, Name, Number, Owner) { "int" #TClass "exec" #Name, ENGINE_NATIVE_POINTER(TClass, Name) },
#define ENGINE_NATIVE_TABLE(TClass, Registrar) \
    static UObjectNativeInfo GEngine##TClass##Natives[] = \
    { \
        ENGINE_NATIVES_##TClass(ENGINE_NATIVE_ROW) \
        { nullptr, nullptr }, \
    };
ENGINE_NATIVE_CLASSES(ENGINE_NATIVE_TABLE)

/*-----------------------------------------------------------------------------
    Lookups.
-----------------------------------------------------------------------------*/

Native* FindEngineNativeIn(UObjectNativeInfo* Table, const char* NativeName)
{
    if (!NativeName)
        return nullptr;
    for (UObjectNativeInfo* Entry = Table; Entry->Name; Entry++)
        if (appStrcmp(Entry->Name, NativeName) == 0)
            return &Entry->Pointer;
    return nullptr;
}

#define ENGINE_NATIVE_LOOKUP(TClass, Registrar) \
    Native* FindEngine##TClass##Native(const char* NativeName) \
    { \
        return FindEngineNativeIn(GEngine##TClass##Natives, NativeName); \
    }
ENGINE_NATIVE_CLASSES(ENGINE_NATIVE_LOOKUP)

#define ENGINE_NATIVE_LOOKUP_ENTRY(TClass, Registrar) { #TClass, &FindEngine##TClass##Native },
const FEngineNativeLookup GEngineNativeLookups[ENGINE_NativeClassCount] =
{
    ENGINE_NATIVE_CLASSES(ENGINE_NATIVE_LOOKUP_ENTRY)
};

/*-----------------------------------------------------------------------------
    Registration by number, while the static objects are built: the classes
    in list order, each one's rows in table order. Each native's pointer is
    kept in int<Class>exec<Name>, and what GRegisterNative answers (always
    0) in <Class>exec<Name>Temp.
-----------------------------------------------------------------------------*/

#define ENGINE_NATIVE_REGISTER_ROW(TClass, Name, Number, Owner) \
    Native int##TClass##exec##Name = ENGINE_NATIVE_POINTER(TClass, Name); \
    static BYTE TClass##exec##Name##Temp = GRegisterNative(Number, int##TClass##exec##Name);
#define ENGINE_NATIVE_REGISTER_Engine(TClass) ENGINE_NATIVES_##TClass(ENGINE_NATIVE_REGISTER_ROW)
#define ENGINE_NATIVE_REGISTER_Own(TClass)
#define ENGINE_NATIVE_REGISTER(TClass, Registrar) ENGINE_NATIVE_REGISTER_##Registrar(TClass)
ENGINE_NATIVE_CLASSES(ENGINE_NATIVE_REGISTER)

// The code check needs what each of them reads (NativeSignatures.cpp).
static BYTE GEngineNativeSignaturesTemp = RegisterEngineNativeSignatures();
