/*=============================================================================
    NativeCallSkip.cpp: the pass over a call, for natives that consume their
    call and do nothing with its arguments.
=============================================================================*/
#include "EngineNatives.h"

static UBOOL IsParameter(UField* Field)
{
    return Field && (Field->GetClass()->ClassFlags & ClassFlags_IsAProperty)
        && (((UProperty*)Field)->PropertyFlags & PropertyFlags_Parm);
}

// Each argument is evaluated into a parameter slot of its declared type,
// as a call would, so every value it builds is destroyed again.
void SkipEngineNativeCall(UObject* Object, FFrame& Stack, const char* ScriptName, UBOOL bIterator)
{
    if (!Stack.Code)
        return;                 // nothing follows: the call came without code
    UFunction* const Function = FindField<UFunction>(Object->GetClass(), ScriptName);
    if (!Function)
        Stack.Fatal("Native %s has no script declaration to read its arguments by", ScriptName);

    FScriptLocals Locals(Function->PropertiesSize);
    BYTE* const Block = Locals.GetData();
    UField* Field = Function->Children;
    while (*Stack.Code != EX_EndFunctionParms)
    {
        if (!IsParameter(Field))
            Stack.Fatal("Too many arguments in a call of %s", Function->GetName());
        Stack.Step(Stack.Object, Block + ((UProperty*)Field)->Offset);
        Field = Field->Next;
    }
    P_FINISH;
    for (UProperty* Property = Function->ConstructorLink; Property; Property = Property->ConstructorLinkNext)
        Property->DestroyValue(Block + Property->Offset);

    if (bIterator)
    {
        FScriptIteratorLoop Loop(Stack);
        Loop.Finish();
    }
}
