/*=============================================================================
    Commandlet.cpp: the commandlet base class, its script event Main and
    the Core's lookup of the commandlet's natives by name.
=============================================================================*/
#include <cstddef>
#include "CorePrivate.h"

// The parameter record of the script event Main, in its parameters' layout.
struct FCommandletMainParms
{
    FString Parms;
    INT     ReturnValue;
};

// The event copies the function's parameter block in and out of the record,
// and the function comes from a loaded package: only a Main whose parameters
// are exactly the record (a string in, an int back) may be called with it.
static UBOOL IsMainSignature(const UFunction* Function)
{
    const INT ReturnOffset = (INT)offsetof(FCommandletMainParms, ReturnValue);
    if (Function->NumParms != 2 || Function->ReturnValueOffset != ReturnOffset
        || Function->ParmsSize != ReturnOffset + (INT)sizeof(INT))
        return 0;
    UField* const First = Function->Children;
    UField* const Second = First ? First->Next : nullptr;
    UStrProperty* const In = First ? Cast<UStrProperty>(First) : nullptr;
    UIntProperty* const Out = Second ? Cast<UIntProperty>(Second) : nullptr;
    if (!In || !Out || In->ArrayDim != 1 || Out->ArrayDim != 1)
        return 0;
    const DWORD InFlags = In->PropertyFlags & (PropertyFlags_Parm | PropertyFlags_OutParm | PropertyFlags_ReturnParm);
    const DWORD OutFlags = Out->PropertyFlags & (PropertyFlags_Parm | PropertyFlags_ReturnParm);
    return In->Offset == 0 && InFlags == PropertyFlags_Parm
        && Out->Offset == ReturnOffset && OutFlags == (PropertyFlags_Parm | PropertyFlags_ReturnParm);
}

INT UCommandlet::Main(const char* Parms)
{
    FCommandletMainParms EventParms;
    EventParms.Parms = Parms;
    EventParms.ReturnValue = 0;
    // While script may not run, no function is looked for and nothing is called.
    if (!GIsScriptable)
        return 0;
    UFunction* const Function = FindFunctionChecked(NAME_Main);
    if (!IsMainSignature(Function))
    {
        GError->Logf("Function Main in %s must take one string and return an int", GetFullName());
        return 0;
    }
    ProcessEvent(Function, &EventParms);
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

static UObjectNativeInfo GCoreUCommandletNatives[] =
{
    { "intUCommandletexecMain", static_cast<Native>(&UCommandlet::execMain) },
    { nullptr, nullptr },
};

// Keys compare with case; the first matching row wins.
Native* FindCoreUCommandletNative(const char* NativeName)
{
    for (UObjectNativeInfo* Entry = GCoreUCommandletNatives; Entry->Name; Entry++)
        if (appStrcmp(Entry->Name, NativeName) == 0)
            return &Entry->Pointer;
    return nullptr;
}
