/*=============================================================================
    NativesStubs.cpp: the stand-in body of every engine native whose code
    has not landed, and the pass over a call that it shares with natives
    that consume their call and do nothing.

    The stand-in bodies are expanded from EngineNatives.inl: a built class's
    row marked Stub gets Class::exec<Name> here; every row of a class not
    built yet gets UEngineNativeStandIn::exec<Class>_<Name>.
=============================================================================*/
#include "EnginePrivate.h"
#include "EngineNativesStandIn.h"

/*-----------------------------------------------------------------------------
    The pass over a call.
-----------------------------------------------------------------------------*/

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

void UnboundEngineNative(UObject* Object, FFrame& Stack, const char* GeneratedName, const char* ScriptName,
                         UBOOL bIterator)
{
    Stack.Logf(NAME_ScriptWarning, "unbound native %s", GeneratedName);
    SkipEngineNativeCall(Object, Stack, ScriptName, bIterator);
}

/*-----------------------------------------------------------------------------
    The stand-in bodies.
-----------------------------------------------------------------------------*/

#define ENGINE_NATIVE_STANDIN_BODY(Member, TClass, Name, Shape) \
    void Member(FFrame& Stack, void* const Result) \
    { \
        UnboundEngineNative(this, Stack, "int" #TClass "exec" #Name, #Name, ENGINE_NATIVE_ITERATOR_##Shape); \
    }
#define ENGINE_NATIVE_STUB_IF_Stub(Member, TClass, Name, Shape) ENGINE_NATIVE_STANDIN_BODY(Member, TClass, Name, Shape)
#define ENGINE_NATIVE_STUB_IF_Body(Member, TClass, Name, Shape)

#define ENGINE_NATIVE_STUB_Native(TClass, Name, Number, Owner, Shape, Body) \
    ENGINE_NATIVE_STUB_IF_##Body(TClass::exec##Name, TClass, Name, Shape)
#define ENGINE_NATIVE_STUB_StandIn(TClass, Name, Number, Owner, Shape, Body) \
    ENGINE_NATIVE_STANDIN_BODY(UEngineNativeStandIn::exec##TClass##_##Name, TClass, Name, Shape)
#define ENGINE_NATIVE_STUBS(TClass, Declared, Registrar) ENGINE_NATIVES_##TClass(ENGINE_NATIVE_STUB_##Declared)
ENGINE_NATIVE_CLASSES(ENGINE_NATIVE_STUBS)
