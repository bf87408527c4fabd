/*=============================================================================
    Script.cpp: the script machine's frames and tables, events called from
    native code and the body loop of a script function.
=============================================================================*/
#include "CorePrivate.h"

UBOOL         GIsScriptable = 0;
Native        GNatives[EX_Max];
INT           GNativeDuplicate = 0;
INT           GCastDuplicate = 0;
FNativeLookup GNativeLookupFuncs[NATIVE_LookupSlots];

FFrame::FFrame(UObject* InObject)
    : FFrame(InObject, InObject ? InObject->GetClass() : nullptr, nullptr, nullptr)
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

FFrame::FFrame(UObject* InObject, UStruct* InNode, BYTE* InCode, BYTE* InLocals)
    : Node(InNode)
    , Object(InObject)
    , Code(InCode)
    , Locals(InLocals)
    , LineNum(0)
{
}

void FFrame::DebugCheck()
{
    if (*Code == EX_DebugInfo)
        Step(Object, nullptr);
}

FScriptLocals::FScriptLocals(INT Size)
    : Data(Inline)
{
    if (Size > SCRIPT_InlineLocals)
    {
        Data = (BYTE*)appMalloc((size_t)Size, "ScriptLocals");
        if (!Data)
        {
            appMallocFailureMessage((size_t)Size, "ScriptLocals", "Malloc");
            GError->Logf("Out of memory for %i bytes of script locals", Size);
        }
    }
    if (Size > 0)
        appMemset(Data, 0, Size);
}

FScriptLocals::~FScriptLocals()
{
    if (Data != Inline)
        appFree(Data);
}

/*-----------------------------------------------------------------------------
    Script called from native code, and the body of a script function.
-----------------------------------------------------------------------------*/

// Scratch result of each statement of a function body; its first words start zeroed.
enum { SCRIPT_StatementScratch = 1024, SCRIPT_ScratchZeroed = 12 };

// Everything that stops an event before a frame is made, in the order tested.
static UBOOL EventRuns(UObject* Object, UFunction* Function, void* Parms)
{
    if (!GIsScriptable || !Function)
        return 0;
    if (!IsProbeEnabled(Object, Function->GetFName()) || Object->IsPendingKill())
        return 0;
    if (Function->iNative)
        return 0;
    if ((Function->FunctionFlags & FunctionFlags_Native) && Object->ProcessRemoteFunction(Function, Parms, nullptr))
        return 0;
    // A native whose export was never found (a "nobind" run) has no entry to call.
    return Function->Func != nullptr;
}

// The locals past the parameter record; the parameters are the caller's record to release.
static void DestroyEventLocals(UFunction* Function, BYTE* Locals)
{
    for (UProperty* Property = Function->ConstructorLink; Property; Property = Property->ConstructorLinkNext)
        if (Property->Offset >= Function->ParmsSize)
            Property->DestroyValue(Locals + Property->Offset);
}

void UObject::ProcessEvent(UFunction* Function, void* Parms, void* Result)
{
    if (!EventRuns(this, Function, Parms))
        return;

    // A record that claims more than the locals still fits the block.
    const INT ParmsSize = Function->ParmsSize;
    const INT LocalsSize = Max<INT>(Function->PropertiesSize, ParmsSize);
    FScriptLocals Locals(LocalsSize);
    BYTE* const Block = Locals.GetData();
    FFrame NewStack(this, Function, Function->Script.GetData(), Block);

    if (ParmsSize > 0)
        appMemcpy(Block, Parms, ParmsSize);
    // No return value: the function gets no result address rather than one past its locals.
    void* const ReturnValue = Function->ReturnValueOffset < LocalsSize ? Block + Function->ReturnValueOffset : nullptr;
    (this->*Function->Func)(NewStack, ReturnValue);
    if (ParmsSize > 0)
        appMemcpy(Parms, Block, ParmsSize);
    DestroyEventLocals(Function, Block);
}

void UObject::ProcessInternal(FFrame& Stack, void* Result)
{
    UFunction* const Function = (UFunction*)Stack.Node;
    // The object carries the function's singular bit while a singular function runs.
    const DWORD Singular = Function->FunctionFlags & FunctionFlags_Singular;
    if (ProcessRemoteFunction(Function, Stack.Locals, nullptr))
        return;
    if (!IsProbeEnabled(this, Function->GetFName()) || (ObjectFlags & Singular))
        return;
    if (!Stack.Code)
        return;                         // a function without code has no body to run

    ObjectFlags |= Singular;
    alignas(16) BYTE Scratch[SCRIPT_StatementScratch];
    appMemset(Scratch, 0, SCRIPT_ScratchZeroed);
    while (*Stack.Code != EX_Return)
        Stack.Step(Stack.Object, Scratch);
    Stack.Code++;
    Stack.Step(Stack.Object, Result);
    if (*Stack.Code == EX_DebugInfo)
        Stack.Step(Stack.Object, Result);
    ObjectFlags &= ~Singular;
}

/*-----------------------------------------------------------------------------
    The script machine's other slots of UObject. TODO(#7): the interpreter
    fills these; until then they answer nothing.
-----------------------------------------------------------------------------*/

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

