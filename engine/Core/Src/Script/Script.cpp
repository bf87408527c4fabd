/*=============================================================================
    Script.cpp: the script machine's frames and the calls into script from
    script and from native code (the body loop is in ScriptBody.cpp).
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptOperands.h"

UBOOL                 GIsScriptable = 0;
FNativeLookup         GNativeLookupFuncs[NATIVE_LookupSlots];
UProperty*            GProperty = nullptr;
BYTE*                 GPropAddr = nullptr;
UObject*              GPropObject = nullptr;
DWORD                 GRuntimeUCFlags = 0;
FScriptCallGraphHook* GScriptCallGraph = nullptr;

// Buffers for full names in messages: as large as the object system's own.
enum { SCRIPT_NameBufferSize = 1024 };

void GInitRunaway()
{
}

/*-----------------------------------------------------------------------------
    FFrame.
-----------------------------------------------------------------------------*/

FFrame::FFrame(UObject* InObject)
    : FFrame(InObject, InObject ? InObject->GetClass() : nullptr, nullptr, nullptr)
{
}

// Script warnings end the program in strict mode; critical ones always do.
void FFrame::Serialize(const char* Text, EName Event)
{
    if (Event != NAME_Critical && !GIsStrict)
        return;
    Fatal("%s", Text);
}

INT FFrame::CodeOffset() const
{
    if (!Node || !Code || !Node->Script.GetData())
        return 0;
    return (INT)(Code - Node->Script.GetData());
}

void FFrame::JumpTo(INT Offset)
{
    if (!Node || Offset < 0 || Offset >= Node->Script.Num())
        Fatal("Jump to %04X outside the script (%i bytes)", Offset, Node ? Node->Script.Num() : 0);
    Code = Node->Script.GetData() + Offset;
}

void FFrame::RanOffTheScript()
{
    Fatal("Execution beyond end of script!");
}

void FFrame::Fatal(const char* Fmt, ...)
{
    char Text[OUTPUT_LINE_SIZE];
    va_list Args;
    va_start(Args, Fmt);
    appVsnprintf(Text, ARRAY_COUNT(Text), Fmt, Args);
    va_end(Args);
    char ObjectName[SCRIPT_NameBufferSize];
    char NodeName[SCRIPT_NameBufferSize];
    GError->Logf("%s (%s:%04X) %s", Object ? Object->GetFullName(ObjectName) : "None",
                 Node ? Node->GetFullName(NodeName) : "None", CodeOffset(), Text);
}

FStateFrame::FStateFrame(UObject* InObject)
    : FFrame(InObject)
    , CurrentFrame(nullptr)
    , StateNode(InObject->GetClass())
    , ProbeMask(~(QWORD)0)
    , LatentAction(0)
{
}

void FScriptLocals::Allocate(INT Size, INT ZeroFrom)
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
    const INT From = Clamp(ZeroFrom, 0, Size);
    appMemset(Data + From, 0, Size - From);
}

void FScriptLocals::Release()
{
    appFree(Data);
}

/*-----------------------------------------------------------------------------
    Script called from native code.
-----------------------------------------------------------------------------*/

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

void UObject::ProcessEvent(UFunction* Function, void* Parms, void* Result)
{
    if (!EventRuns(this, Function, Parms))
        return;
    FScopedScriptStats CallGraph(Function);

    // A record that claims more than the locals still fits the block.
    const INT ParmsSize = Function->ParmsSize;
    const INT LocalsSize = Max<INT>(Function->PropertiesSize, ParmsSize);
    const UBOOL bCopyParms = ParmsSize > 0 && Parms;
    // The record copied in fills the parameters: only the locals after them start at zero.
    FScriptLocals Locals(LocalsSize, bCopyParms ? ParmsSize : 0);
    BYTE* const Block = Locals.GetData();
    FFrame NewStack(this, Function, Function->Script.GetData(), Block);

    if (bCopyParms)
        appMemcpy(Block, Parms, ParmsSize);
    // No return value: the function gets no result address rather than one past its locals.
    void* const ReturnValue = Function->ReturnValueOffset < LocalsSize ? Block + Function->ReturnValueOffset : nullptr;
    GScriptNativeRuns++;
    (this->*Function->Func)(NewStack, ReturnValue);
    if (bCopyParms)
        appMemcpy(Parms, Block, ParmsSize);
    DestroyLocals(Function, Block, ParmsSize);
}

void UObject::ProcessDelegate(FName DelegateName, void* DelegateData, void* Parms, void* Result)
{
    FScriptDelegate* const Delegate = (FScriptDelegate*)DelegateData;
    if (Delegate->Object && Delegate->Object->IsPendingKill())
    {
        Delegate->Object = nullptr;
        Delegate->FunctionName = NAME_None;
    }
    if (Delegate->Object)
        Delegate->Object->ProcessEvent(Delegate->Object->FindFunctionChecked(Delegate->FunctionName, 0), Parms, Result);
    else
        ProcessEvent(FindFunctionChecked(DelegateName, 0), Parms, Result);
}

/*-----------------------------------------------------------------------------
    Calls from script.
-----------------------------------------------------------------------------*/

enum { SCRIPT_MaxOutParms = 16, SCRIPT_RemoteParms = 1024 };

struct FOutParmRec
{
    UProperty* Property;
    BYTE*      PropAddr;
};

static UBOOL IsParameter(UField* Field)
{
    return Field && (Field->GetClass()->ClassFlags & ClassFlags_IsAProperty)
        && (((UProperty*)Field)->PropertyFlags & PropertyFlags_Parm);
}

// The out parameters of one call, copied back to their variables when it returns.
struct FOutParms
{
    FOutParmRec Recs[SCRIPT_MaxOutParms];
    INT         Num = 0;
};

// Evaluates the argument at Stack.Code into Parm's slot of Block.
static SCRIPT_OPERAND_INLINE void PassArgument(FFrame& Stack, UFunction* Function, BYTE* const Block, const FScriptParm& Parm,
                                               FOutParms& Outs)
{
    GPropAddr = nullptr;
    GPropObject = nullptr;
    BYTE* const Slot = Block + Parm.Offset;
    if (Parm.Copy == OPERAND_CopyWord)
        ScriptEvalWord(Stack, Slot);
    else
        ScriptEval(Stack, Slot);
    if (Parm.Flags & PARM_Bool)
        *(DWORD*)Slot = *(DWORD*)Slot ? ((UBoolProperty*)Parm.Property)->BitMask : 0;
    if (!(Parm.Flags & PARM_Out) || !GPropAddr)
        return;
    if (Outs.Num == SCRIPT_MaxOutParms)
        Stack.Fatal("More than %i out parameters in a call of %s", (INT)SCRIPT_MaxOutParms, Function->GetName());
    Outs.Recs[Outs.Num++] = { Parm.Property, GPropAddr };
    if (GPropObject && GProperty && (GProperty->PropertyFlags & PropertyFlags_Net))
        GPropObject->NetDirty(GProperty);
}

// The arguments of a call, up to the end of its parameters. The script
// compiler never passes more arguments than parameters.
static void PassArguments(FFrame& Stack, UFunction* Function, BYTE* const Block, FOutParms& Outs)
{
    if (const FScriptOperands* const Table = ScriptParmsOf(Function))
    {
        for (INT i = 0; *Stack.Code != EX_EndFunctionParms; i++)
        {
            if (i >= Table->NumParms)
                return Stack.Fatal("Too many arguments in a call of %s", Function->GetName());
            PassArgument(Stack, Function, Block, Table->Parms[i], Outs);
        }
        return;
    }
    for (UField* Field = Function->Children; *Stack.Code != EX_EndFunctionParms; Field = Field->Next)
    {
        if (!IsParameter(Field))
            return Stack.Fatal("Too many arguments in a call of %s", Function->GetName());
        // Code without a table: each argument through its handler.
        PassArgument(Stack, Function, Block, DescribeScriptParm((UProperty*)Field, OPERAND_CopyByProperty), Outs);
    }
}

void UObject::CallFunction(FFrame& Stack, void* Result, UFunction* Function)
{
    FScopedScriptStats CallGraph(Function);

    // A native whose entry was never found (a "nobind" run) cannot be called.
    if ((Function->iNative || (Function->FunctionFlags & FunctionFlags_Native)) && !Function->Func)
        Stack.Fatal("Native function %s is not bound", Function->GetName());
    if (Function->iNative)
    {
        GScriptNativeRuns++;
        (this->*Function->Func)(Stack, Result);
        return;
    }
    UBOOL bRemote = 0;
    if (Function->FunctionFlags & FunctionFlags_Native)
    {
        alignas(16) BYTE Buffer[SCRIPT_RemoteParms];
        appMemset(Buffer, 0, sizeof(Buffer));
        bRemote = ProcessRemoteFunction(Function, Buffer, &Stack);
        if (!bRemote)
        {
            GScriptNativeRuns++;
            (this->*Function->Func)(Stack, Result);
            return;
        }
    }

    FScriptLocals Locals(Function->PropertiesSize);
    BYTE* const Block = Function->PropertiesSize > 0 ? Locals.GetData() : nullptr;
    FFrame NewStack(this, Function, Function->Script.GetData(), Block);

    FOutParms Outs;
    PassArguments(Stack, Function, Block, Outs);
    Stack.Code++;
    Stack.DebugCheck();
    if (!bRemote)
        ProcessInternal(NewStack, Result);

    while (Outs.Num > 0)
    {
        const FOutParmRec& Out = Outs.Recs[--Outs.Num];
        Out.Property->CopyCompleteValue(Out.PropAddr, Block + Out.Property->Offset);
    }
    if (Block)
        DestroyLocals(Function, Block, 0);
}

/*-----------------------------------------------------------------------------
    The object base's other script slots.
-----------------------------------------------------------------------------*/

void UObject::ProcessState(FLOAT DeltaSeconds)
{
}

UBOOL UObject::ProcessRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack)
{
    return 0;
}

void UObject::ExecutingBadStateCode(FFrame& Stack)
{
    Stack.Logf(NAME_Critical, "Unknown code token %02X", (INT)Stack.Code[-1]);
}

void UObject::execUndefined(FFrame& Stack, void* const Result)
{
    ExecutingBadStateCode(Stack);
}
