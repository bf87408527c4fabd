/*=============================================================================
    Commandlet.cpp: the commandlet base class, its script event Main and
    the Core's lookup of the commandlet's natives by name.
=============================================================================*/
#include "CorePrivate.h"

// The parameter record of the script event Main, in its parameters' layout.
struct FCommandletMainParms
{
    FString Parms;
    INT     ReturnValue;
};

INT UCommandlet::Main(const char* Parms)
{
    FCommandletMainParms EventParms;
    EventParms.Parms = Parms;
    EventParms.ReturnValue = 0;
    // While script may not run, no function is looked for and nothing is called.
    if (GIsScriptable)
        ProcessEvent(FindFunctionChecked(NAME_Main), &EventParms);
    return EventParms.ReturnValue;
}

void UCommandlet::execMain(FFrame& Stack, void* const Result)
{
    FString Parms;
    Stack.Step(Stack.Object, &Parms);
    Stack.Code++;                       // the end-of-parameters token
    Stack.DebugCheck();
    const INT ReturnValue = Main(*Parms);
    if (Result)
        *(INT*)Result = ReturnValue;
}

/*-----------------------------------------------------------------------------
    Natives by name.
-----------------------------------------------------------------------------*/

static FNativeEntry GCoreUCommandletNatives[] =
{
    { "intUCommandletexecMain", static_cast<Native>(&UCommandlet::execMain) },
    { nullptr, nullptr },
};

// Keys compare with case; the first matching row wins.
Native* FindCoreUCommandletNative(const char* NativeName)
{
    for (FNativeEntry* Entry = GCoreUCommandletNatives; Entry->Name; Entry++)
        if (appStrcmp(Entry->Name, NativeName) == 0)
            return &Entry->Pointer;
    return nullptr;
}
