/*=============================================================================
    Object_Find.cpp: objects, functions and states by name.
=============================================================================*/
#include "CorePrivate.h"

// ResolveName lives with the loading interface (Object_Load.cpp).

/*-----------------------------------------------------------------------------
    Objects.
-----------------------------------------------------------------------------*/

static UBOOL OuterFits(const UObject* Obj, UObject* Outer, UBOOL bAnyPackage)
{
    // Under OUTER_Any with no package left after name resolution, each object passes whatever its
    // outer is.
    if (bAnyPackage && !Outer)
        return 1;
    // A plain search wants the direct outer, so a null Outer matches only objects that have none.
    // An any-package search also takes what IsIn finds inside Outer.
    return Obj->GetOuter() == Outer || (bAnyPackage && Obj->IsIn(Outer));
}

static UBOOL ClassFits(const UObject* Obj, UClass* ObjectClass, INT ExactClass)
{
    if (!ObjectClass)
        return 1;
    return ExactClass ? Obj->GetClass() == ObjectClass : Obj->IsA(ObjectClass);
}

UObject* UObject::StaticFindObject(UClass* ObjectClass, UObject* InObjectPackage, const char* OrigInName, INT ExactClass)
{
    const UBOOL bAnyPackage = InObjectPackage == OUTER_Any;
    // OUTER_Any is a marker, not an object, so it must never be dereferenced or compared with a
    // real outer.
    UObject* Outer = bAnyPackage ? nullptr : InObjectPackage;
    const char* InName = OrigInName;
    if (!ResolveName(Outer, InName, 0, 0))
        return nullptr;

    const FName Key(InName, FNAME_Find);
    if (Key == NAME_None)
        return nullptr;                 // a name nobody registered names no object
    // One bucket can chain different names, and equal names under different outers, hence all
    // three tests; the first match wins. The mask equals a modulo only while OBJ_HashBuckets is a
    // power of two: with eight buckets, index 13 gives 13 & 7 = 5.
    for (UObject* Obj = GObjHash[Key.GetIndex() & (OBJ_HashBuckets - 1)]; Obj; Obj = Obj->HashNext)
        if (Obj->Name == Key && OuterFits(Obj, Outer, bAnyPackage) && ClassFits(Obj, ObjectClass, ExactClass))
            return Obj;
    return nullptr;
}

UObject* UObject::StaticFindObjectChecked(UClass* ObjectClass, UObject* ObjectParent, const char* InName, INT ExactClass)
{
    UObject* const Result = StaticFindObject(ObjectClass, ObjectParent, InName, ExactClass);
    if (!Result)
    {
        // The marker is tested first because calling GetName through it would read a bogus object.
        const char* const OuterText = ObjectParent == OUTER_Any ? "Any" : ObjectParent ? ObjectParent->GetName() : "None";
        GError->Logf("%s", *LocalizeErrorFill("ObjectNotFound", "Core",
                                              { ObjectClass ? ObjectClass->GetName() : "None", OuterText, InName }));
    }
    return Result;
}

void CastFailed(UObject* Src, UClass* ToClass)
{
    GError->Logf("Cast of %s to %s failed", Src ? Src->GetFullName() : "NULL", ToClass->GetName());
}

/*-----------------------------------------------------------------------------
    Functions and states.
-----------------------------------------------------------------------------*/

UFunction* UObject::FindFunction(FName InName, INT Global) const
{
    UField* Found = nullptr;
    // The current state's fields are searched before the class's, so a state can override a
    // function; a nonzero Global skips the state.
    if (!Global && StateFrame && StateFrame->StateNode)
        Found = StateFrame->StateNode->FieldHash.FindField(InName, StateFrame->StateNode);
    if (!Found && Class)
        Found = Class->FieldHash.FindField(InName, Class);
    // The lookup is by name alone and may return another kind of field, so the kind is checked
    // before the downcast.
    if (Found && (Found->GetClass()->ClassFlags & ClassFlags_IsAFunction))
        return (UFunction*)Found;
    return nullptr;
}

UFunction* UObject::FindFunctionChecked(FName InName, INT Global) const
{
    // With scripting off this returns null without an error, so callers still have to handle null.
    if (!GIsScriptable)
        return nullptr;
    UFunction* const Result = FindFunction(InName, Global);
    if (!Result)
        GError->Logf("Failed to find function %s in %s", *InName, GetFullName());
    return Result;
}

UState* UObject::FindState(FName InName) const
{
    UField* const Found = Class ? Class->FieldHash.FindField(InName, Class) : nullptr;
    if (Found && (Found->GetClass()->ClassFlags & ClassFlags_IsAState))
        return (UState*)Found;
    return nullptr;
}

void UObject::InitExecution()
{
    // A repeated call discards the earlier frame, and pointers to it dangle from here on.
    delete StateFrame;
    StateFrame = new FStateFrame(this);
    SetFlags(ObjectFlags_HasStack);
}

enum { CONSOLE_MaxToken = 64 };

// Returns 0 when the text names no exec function, and 1 once one is found, even if a bad parameter
// then prevents the call.
UBOOL UObject::ScriptConsoleExec(const char* Cmd, FOutputDevice& Ar, UObject* Executor)
{
    if (!GIsScriptable)
        return 0;
    char Token[CONSOLE_MaxToken];
    if (!ParseToken(Cmd, Token, ARRAY_COUNT(Token), 1))
        return 0;
    const FName Message(Token, FNAME_Find);
    if (Message == NAME_None)
        return 0;
    UFunction* const Function = FindFunction(Message);
    if (!Function || !(Function->FunctionFlags & FunctionFlags_Exec))
        return 0;

    // The parameter block lives on the stack: ParmsSize is 16-bit, rounded up to 8.
    alignas(16) BYTE Parms[(MAXWORD + 8) & ~7];
    // Zeroing gives parameters that are never imported a defined value, for the call and for
    // DestroyValue below. A ParmsSize of 13 clears (13 + 7) & ~7 = 16 bytes.
    appMemset(Parms, 0, (Function->ParmsSize + 7) & ~7);

    // The parameters lead the function's children; the return value is not read.
    UProperty* Inputs[256];
    INT NumInputs = 0;
    for (UField* Field = Function->Children; Field && Field->IsA(UProperty::StaticClass()); Field = Field->Next)
    {
        UProperty* const Property = (UProperty*)Field;
        if (!(Property->PropertyFlags & PropertyFlags_Parm))
            break;
        if (!(Property->PropertyFlags & PropertyFlags_ReturnParm) && NumInputs < (INT)ARRAY_COUNT(Inputs))
            Inputs[NumInputs++] = Property;
    }

    UBOOL bFailed = 0;
    for (INT i = 0; i < NumInputs; i++)
    {
        UProperty* const Property = Inputs[i];
        UObjectProperty* const ObjectParm = i == 0 && Executor ? Cast<UObjectProperty>(Property) : nullptr;
        // A fitting first parameter receives the executor and consumes no text, so the first typed
        // argument goes to the second parameter.
        if (ObjectParm && ObjectParm->PropertyClass && Executor->IsA(ObjectParm->PropertyClass))
        {
            *(UObject**)(Parms + Property->Offset) = Executor;
            continue;
        }
        ParseNext(&Cmd);
        // With three inputs, 0 and 1 are imported as delimited and 2 is not.
        const INT PortFlags = i == NumInputs - 1 ? PortFlags_LocalizedBools
                                                 : PortFlags_LocalizedBools | PortFlags_Delimited;
        const TCHAR* const After = Property->ImportText(Cmd, Parms + Property->Offset, PortFlags);
        if (!After)
        {
            // A missing optional parameter ends parsing but still lets the call run, with the
            // remaining inputs zero.
            if (!(Property->PropertyFlags & PropertyFlags_OptionalParm))
            {
                Ar.Logf("%s", *LocalizeErrorFill("BadProperty", "Core", { *Message, Property->GetName() }));
                bFailed = 1;
            }
            break;
        }
        Cmd = After;
    }
    if (!bFailed)
        ProcessEvent(Function, Parms);
    // Runs after a failed parse too, since inputs imported before the failure may hold resources.
    for (INT i = 0; i < NumInputs; i++)
        Inputs[i]->DestroyValue(Parms + Inputs[i]->Offset);
    return 1;
}

/*-----------------------------------------------------------------------------
    Package names from file names.
-----------------------------------------------------------------------------*/

char* ResolvePackageNameFromFilename(const char* InFilename, char* Result, INT MaxLen)
{
    appStrncpy(Result, InFilename, MaxLen);
    char* Name = Result;
    // "disc:/Sys/Core.u" becomes "/Sys/Core.u", then "Sys/Core.u", then "Core.u".
    for (char* Sep = appStrpbrk(Name, "/:"); Sep; Sep = appStrpbrk(Name, "/:"))
        Name = Sep + 1;
    // Cutting after the path is stripped keeps dots in directory names harmless. The first dot
    // counts: "a.b.u" gives "a".
    if (char* const Dot = appStrchr(Name, '.'))
        *Dot = 0;
    // Points into Result, often past its start, so it lives only as long as that buffer.
    return Name;
}
