/*=============================================================================
    GameContentNatives.cpp: the package's names, its native tables and
    their lookups, the registration of every native without a number, and
    the sample class's native.

    The registrations live beside the lookups on purpose: the start-up
    refers to the lookups, so this object is always in the program and its
    registrations always run.
=============================================================================*/
#include "GameContentPrivate.h"

/*-----------------------------------------------------------------------------
    Names.
-----------------------------------------------------------------------------*/

#define GAMECONTENT_NAME(Name) FName GAMECONTENT_##Name;
#include "GameContentNames.inl"
#undef GAMECONTENT_NAME

void RegisterNamesGameContent()
{
#define GAMECONTENT_NAME(Name) GAMECONTENT_##Name = FName(#Name, FNAME_Intrinsic);
#include "GameContentNames.inl"
#undef GAMECONTENT_NAME
}

/*-----------------------------------------------------------------------------
    Tables and lookups.
-----------------------------------------------------------------------------*/

#define GAMECONTENT_NATIVE_ROW(TClass, Name) \
    { "int" #TClass "exec" #Name, static_cast<Native>(&TClass::exec##Name) },
#define GAMECONTENT_NATIVE_TABLE(TClass) \
    UObjectNativeInfo GGameContent##TClass##Natives[] = \
    { \
        GAMECONTENT_NATIVES_##TClass(GAMECONTENT_NATIVE_ROW) \
        { nullptr, nullptr }, \
    };
GAMECONTENT_NATIVE_CLASSES(GAMECONTENT_NATIVE_TABLE)

#define GAMECONTENT_NATIVE_LOOKUP(TClass) \
    Native* FindGameContent##TClass##Native(const char* NativeName) \
    { \
        return FindEngineNativeIn(GGameContent##TClass##Natives, NativeName); \
    }
GAMECONTENT_NATIVE_CLASSES(GAMECONTENT_NATIVE_LOOKUP)

#define GAMECONTENT_NATIVE_LOOKUP_ENTRY(TClass) { #TClass, &FindGameContent##TClass##Native },
const FEngineNativeLookup GGameContentNativeLookups[GAMECONTENT_NativeClassCount] =
{
    GAMECONTENT_NATIVE_CLASSES(GAMECONTENT_NATIVE_LOOKUP_ENTRY)
};

/*-----------------------------------------------------------------------------
    Registration without numbers, in table order; what GRegisterNative
    answers is kept per native in <Class>exec<Name>Temp.
-----------------------------------------------------------------------------*/

#define GAMECONTENT_NATIVE_REGISTER_ROW(TClass, Name) \
    static BYTE TClass##exec##Name##Temp = GRegisterNative(NATIVE_ByName, static_cast<Native>(&TClass::exec##Name));
#define GAMECONTENT_NATIVE_REGISTER(TClass) GAMECONTENT_NATIVES_##TClass(GAMECONTENT_NATIVE_REGISTER_ROW)
GAMECONTENT_NATIVE_CLASSES(GAMECONTENT_NATIVE_REGISTER)

/*-----------------------------------------------------------------------------
    ASample.
-----------------------------------------------------------------------------*/

// Its parameters are read as its script declaration types them, and ignored.
void ASample::execMySampleNativeFct(FFrame& Stack, void* const Result)
{
    SkipEngineNativeCall(this, Stack, "MySampleNativeFct", 0);
    *(FLOAT*)Result = 1.2f;
}
