/*=============================================================================
    Script.cpp: the script machine's frames and tables as the object system
    uses them.
=============================================================================*/
#include "CorePrivate.h"

UBOOL         GIsScriptable = 0;
Native        GNatives[EX_Max];
INT           GNativeDuplicate = 0;
INT           GCastDuplicate = 0;
FNativeLookup GNativeLookupFuncs[NATIVE_LookupSlots];

FFrame::FFrame(UObject* InObject)
    : Node(InObject ? InObject->GetClass() : nullptr)
    , Object(InObject)
    , Code(nullptr)
    , Locals(nullptr)
    , LineNum(0)
{
}

// TODO(#7): script warnings with the running function's context.
void FFrame::Serialize(const char* Text, EName Event)
{
    GLog->Logf(NAME_ScriptWarning, "%s", Text);
}

FStateFrame::FStateFrame(UObject* InObject)
    : FFrame(InObject)
    , CurrentFrame(nullptr)
    , StateNode(InObject->GetClass())
    , ProbeMask(~(QWORD)0)
    , LatentAction(0)
{
}

/*-----------------------------------------------------------------------------
    The script machine's slots of UObject. TODO(#7): the interpreter fills
    these; until then nothing runs script and they answer nothing.
-----------------------------------------------------------------------------*/

void UObject::ProcessEvent(UFunction* Function, void* Parms, void* Result)
{
}

void UObject::ProcessDelegate(FName DelegateName, void* Delegate, void* Parms, void* Result)
{
}

void UObject::ProcessState(FLOAT DeltaSeconds)
{
}

UBOOL UObject::ProcessRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack)
{
    return 0;
}

INT UObject::GotoState(FName State)
{
    return 0;
}

INT UObject::GotoLabel(FName Label)
{
    return 0;
}

void UObject::CallFunction(FFrame& Stack, void* Result, UFunction* Function)
{
}

void UObject::ExecutingBadStateCode(FFrame& Stack)
{
}

void UObject::ProcessInternal(FFrame& Stack, void* Result)
{
}
