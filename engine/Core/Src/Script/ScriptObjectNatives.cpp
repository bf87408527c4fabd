/*=============================================================================
    ScriptObjectNatives.cpp: what script may ask of the object system:
    class tests, states and probes, properties as text, configuration,
    enumeration names, finding and loading objects, iterating over all
    objects, referencers, the stopwatch and the platform queries.
=============================================================================*/
#include "CorePrivate.h"

// The process-wide stopwatch time that the string natives read.
DOUBLE GScriptStopWatchTime = 0.0;

namespace
{
// True is every bit set, not 1, so a reader that tests the value against any single bit mask still
// finds it true.
inline DWORD ScriptBool(bool bValue)
{
    return bValue ? 0xFFFFFFFF : 0;
}

// Property flag 0x2: script may not set the property as text.
enum { PROPERTY_NoScriptSet = 0x2, PORT_ScriptText = 1 };

// The load flag that keeps a failed load quiet, for loads that may fail.
enum { LOADFLAGS_Quiet = 0x2000 };

// The first property of the object's class chain of that name, ignoring case.
UProperty* FindPropertyByText(UObject* Object, const FString& Name)
{
    for (TFieldIterator<UProperty> It(Object->GetClass()); It; ++It)
        if (appStricmp(It->GetName(), *Name) == 0)
            return *It;
    return nullptr;
}

// An empty string becomes null here, so the configuration calls receive a null file name when the
// operand has no characters. The pointer is borrowed from Text and is good only while Text lives
// unchanged.
const char* OptionalText(const FString& Text)
{
    return Text.Len() ? *Text : nullptr;
}

// A class operand that script produced: anything else counts as none.
UClass* AsClass(UClass* Operand)
{
    return Operand && Operand->IsA(UClass::StaticClass()) ? Operand : nullptr;
}

UBOOL IsProbeName(FName Name)
{
    // Probe names occupy consecutive indices in the name table, so a range test is enough: the
    // first probe passes at PROBE_FirstName, the last at PROBE_FirstName + PROBE_Count - 1. Enable
    // and Disable rely on this test before they shift by the difference.
    const INT Index = Name.GetIndex();
    return Index >= PROBE_FirstName && Index < PROBE_FirstName + PROBE_Count;
}
} // namespace

void UObject::execClassIsChildOf(FFrame& Stack, void* const Result)
{
    // Operands are read in the order script passes them, and P_FINISH then steps past the end of
    // the list. This has to happen even when Result is null, or the frame would resume in the
    // middle of the call.
    P_GET_OBJECT(UClass, TestClass);
    P_GET_OBJECT(UClass, ParentClass);
    P_FINISH;
    TestClass = AsClass(TestClass);
    ParentClass = AsClass(ParentClass);
    if (Result)
        *(DWORD*)Result = ScriptBool(TestClass && ParentClass && TestClass->IsChildOf(ParentClass));
}

void UObject::execGotoState(FFrame& Stack, void* const Result)
{
    // An object in no state has its class as StateNode, which is reported here as None so that it
    // compares equal to a request for no state.
    const FName Current = StateFrame && (UStruct*)StateFrame->StateNode != GetClass()
                        ? StateFrame->StateNode->GetFName() : FName(NAME_None);
    P_GET_NAME_OPTX(State, NAME_None);
    P_GET_NAME_OPTX(Label, NAME_None);
    P_FINISH;
    // Naming the object's own class also means leaving all states, so it is folded into None
    // before the comparison with Current.
    if (State == GetClass()->GetFName())
        State = NAME_None;
    // Asking for the current state skips GotoState and counts as success, so only the jump to the
    // label below takes place.
    const INT Outcome = State == Current ? (INT)GOTOSTATE_Success : GotoState(State);
    if (Outcome == GOTOSTATE_Success)
    {
        // Without a label the jump tries Begin, and a state that has no Begin is accepted
        // silently. Only a label that script named itself is reported when missing.
        if (!GotoLabel(Label == NAME_None ? FName(NAME_Begin) : Label) && Label != NAME_None)
            Stack.Logf(NAME_Error, "GotoState (%s %s): Label not found", *State, *Label);
    }
    else if (Outcome == GOTOSTATE_NotFound && State != NAME_None && State != FName(NAME_Auto))
        Stack.Logf(NAME_Error, "GotoState (%s %s): State not found", *State, *Label);
}

void UObject::execEnable(FFrame& Stack, void* const Result)
{
    P_GET_NAME(Probe);
    if (IsProbeName(Probe) && StateFrame)
    {
        // The bit is the probe's distance from the first one: the name at PROBE_FirstName + 3
        // gives 1 << 3, which is 8. The shift is done in 64 bits because the masks are QWORDs.
        const QWORD Bit = (QWORD)1 << (Probe.GetIndex() - PROBE_FirstName);
        UState* const State = StateFrame->StateNode;
        // The bit is raised only if the state or the class has it in its ProbeMask and the state's
        // IgnoreMask has it set too. Otherwise the mask stays as it was, without an error.
        StateFrame->ProbeMask |= Bit & ((State->ProbeMask | GetClass()->ProbeMask) & State->IgnoreMask);
    }
    else
        Stack.Logf(NAME_Error, "Enable: '%s' is not a probe function", *Probe);
    P_FINISH;
}

void UObject::execDisable(FFrame& Stack, void* const Result)
{
    P_GET_NAME(Probe);
    P_FINISH;
    if (IsProbeName(Probe) && StateFrame)
        StateFrame->ProbeMask &= ~((QWORD)1 << (Probe.GetIndex() - PROBE_FirstName));
    else
        Stack.Logf(NAME_Error, "Enable: '%s' is not a probe function", *Probe);
}

// Each element exported into a string of its own, so long texts are never cut.
void UObject::execGetPropertyText(FFrame& Stack, void* const Result)
{
    P_GET_STR(PropName);
    P_FINISH;
    FString Text;
    UProperty* const Property = FindPropertyByText(this, PropName);
    if (Property && (Property->GetFlags() & ObjectFlags_Public))
        for (INT i = 0; i < Property->ArrayDim; i++)
        {
            // Elements are joined by bare commas, so an array of three ints reads as 1,2,3 and a
            // single value has no comma.
            if (i > 0)
                Text += ",";
            FString Element;
            Property->ExportText(i, Element, (BYTE*)this, (BYTE*)this, PORT_ScriptText);
            Text += Element;
        }
    if (Result)
        *(FString*)Result = Text;
}

void UObject::execSetPropertyText(FFrame& Stack, void* const Result)
{
    P_GET_STR(PropName);
    P_GET_STR(PropValue);
    P_FINISH;
    UProperty* const Property = FindPropertyByText(this, PropName);
    // This is also the answer script gets: true says that the property exists, is public and is
    // open to setting, not that ImportText could read the value.
    const UBOOL bSettable = Property && (Property->GetFlags() & ObjectFlags_Public)
                         && !(Property->PropertyFlags & PROPERTY_NoScriptSet);
    if (bSettable)
        Property->ImportText(*PropValue, (BYTE*)this + Property->Offset, PORT_ScriptText);
    if (Result)
        *(DWORD*)Result = ScriptBool(bSettable);
}

void UObject::execSaveConfig(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

void UObject::execStaticSaveConfig(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // The call goes to the class's default object, so what is saved are the defaults and not this
    // instance's values.
    if (UObject* const Defaults = GetClass()->GetDefaultObject())
        Defaults->SaveConfig(PropertyFlags_Config, nullptr);
}

void UObject::execResetConfig(FFrame& Stack, void* const Result)
{
    P_GET_STR_OPTX(Filename, "");
    P_FINISH;
    ResetConfig(GetClass(), OptionalText(Filename));
}

void UObject::execClearConfig(FFrame& Stack, void* const Result)
{
    P_GET_STR_OPTX(Filename, "");
    P_FINISH;
    ClearConfig(GetClass(), OptionalText(Filename));
}

void UObject::execStaticClearConfig(FFrame& Stack, void* const Result)
{
    P_GET_STR_OPTX(Filename, "");
    P_FINISH;
    if (UObject* const Defaults = GetClass()->GetDefaultObject())
        Defaults->ClearConfig(GetClass(), OptionalText(Filename));
}

void UObject::execGetPerObjectNames(FFrame& Stack, void* const Result)
{
    P_GET_STR(IniName);
    P_GET_STR_OPTX(ObjectClass, GetClass()->GetName());
    P_GET_INT_OPTX(MaxResults, 1024);
    P_FINISH;
    TArray<FString> Names;
    GConfig->GetSectionNames(Names, OptionalText(IniName));
    // Walking from the end lets Remove(i) shift only entries that were already handled.
    for (INT i = Names.Num() - 1; i >= 0; i--)
    {
        const FString& Section = Names(i);
        const INT Dot = Section.InStr(".");
        // A section is dropped when the text before its first dot names a non-empty .q file:
        // Foo.Bar goes if Foo.q has any bytes.
        if (Dot >= 0 && GFileManager->FileSize(*(Section.Left(Dot) + ".q")) > 0)
        {
            Names.Remove(i);
            continue;
        }
        if (!ObjectClass.Len())
            continue;
        // Sections read as object name, space, class name. With class Profile, "Bob profile" has
        // its space at 3, Mid(4) matches ignoring case, and the entry becomes "Bob". The split is
        // at the first space, so a name with a space in it does not match.
        const INT Space = Section.InStr(" ");
        if (Space < 0 || appStricmp(*Section.Mid(Space + 1), *ObjectClass) != 0)
            Names.Remove(i);
        else
            Names(i) = Section.Left(Space);
    }
    // The limit applies after filtering and keeps the earliest entries: 1500 names with a limit of
    // 1024 lose the last 476. A negative limit keeps them all, and zero keeps none.
    if (MaxResults >= 0 && Names.Num() > MaxResults)
        Names.Remove(MaxResults, Names.Num() - MaxResults);
    if (Result)
        *(TArray<FString>*)Result = Names;
}

void UObject::execGetEnum(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, Enum);
    P_GET_INT(Index);
    P_FINISH;
    FName Name = NAME_None;
    // The operand is taken as a plain object and cast only after IsA confirms an enumeration. An
    // index out of range gives None, so script can count upwards until None to list the names.
    if (Enum && Enum->IsA(UEnum::StaticClass()) && Index >= 0 && Index < ((UEnum*)Enum)->Names.Num())
        Name = ((UEnum*)Enum)->Names(Index);
    if (Result)
        *(FName*)Result = Name;
}

void UObject::execDynamicLoadObject(FFrame& Stack, void* const Result)
{
    P_GET_STR(ObjectName);
    P_GET_OBJECT(UClass, ObjectClass);
    P_GET_UBOOL_OPTX(bMayFail, 0);
    P_FINISH;
    ObjectClass = AsClass(ObjectClass);
    UObject* Object = nullptr;
    if (ObjectClass)
    {
        // An object already in memory is returned as it is; loading is tried only when the search
        // finds nothing. Without a valid class neither happens and the result is None.
        Object = StaticFindObject(ObjectClass, nullptr, *ObjectName, 0);
        if (!Object)
            Object = StaticLoadObject(ObjectClass, nullptr, *ObjectName, nullptr,
                                      LoadFlags_NoWarning | (bMayFail ? LOADFLAGS_Quiet : 0), nullptr);
    }
    if (Result)
        *(UObject**)Result = Object;
}

void UObject::execFindObject(FFrame& Stack, void* const Result)
{
    P_GET_STR(ObjectName);
    P_GET_OBJECT(UClass, ObjectClass);
    P_FINISH;
    if (Result)
        *(UObject**)Result = StaticFindObject(AsClass(ObjectClass), nullptr, *ObjectName, 0);
}

void UObject::execIsInState(FFrame& Stack, void* const Result)
{
    P_GET_NAME(StateName);
    P_FINISH;
    UBOOL bIn = 0;
    // The walk covers the states the current one extends: in a state Attack that extends Combat,
    // both names answer true. In no state it starts at the class, so class names match instead.
    if (StateFrame)
        for (UStruct* Scan = StateFrame->StateNode; Scan && !bIn; Scan = Scan->GetSuperStruct())
            bIn = Scan->GetFName() == StateName;
    if (Result)
        *(DWORD*)Result = ScriptBool(bIn);
}

void UObject::execGetStateName(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Unlike the comparison in GotoState, an object in no state answers with its class name here.
    // None means that it has no state frame at all.
    if (Result)
        *(FName*)Result = StateFrame ? StateFrame->StateNode->GetFName() : FName(NAME_None);
}

void UObject::execIsA(FFrame& Stack, void* const Result)
{
    P_GET_NAME(ClassName);
    P_FINISH;
    UBOOL bIsA = 0;
    // Classes are compared by name from the object's own class upwards, so script can test for a
    // class without holding a reference to it.
    for (UClass* Scan = GetClass(); Scan && !bIsA; Scan = Scan->GetSuperClass())
        bIsA = Scan->GetFName() == ClassName;
    if (Result)
        *(DWORD*)Result = ScriptBool(bIsA);
}

// Every live object of BaseClass (any object without one), in table order.
void UObject::execAllObjects(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UClass, BaseClass);
    P_GET_REF(UObject*, Object)
    P_FINISH;
    BaseClass = AsClass(BaseClass);
    if (!BaseClass)
        BaseClass = UObject::StaticClass();
    FScriptIteratorLoop Loop(Stack);
    // Num is read again on each pass because the loop body is script and may create objects while
    // the iteration runs.
    for (INT i = 0; i < GObjObjects.Num(); i++)
    {
        // Table slots can be null, and the script variable is cleared before the tests so that it
        // does not keep the previous object while candidates are skipped.
        UObject* const Candidate = GObjObjects(i);
        *Object = nullptr;
        if (!Candidate || !Candidate->IsA(BaseClass) || Candidate->IsPendingKill())
            continue;
        *Object = Candidate;
        // When the body ends the loop early, the variable keeps the object it stopped at and
        // Finish is not called. Only a loop that runs out clears the variable and finishes.
        if (!Loop.RunBody())
            return;
    }
    *Object = nullptr;
    Loop.Finish();
}

void UObject::execGetReferencers(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UObject, Target);
    P_GET_REF(TArray<UObject*>, Referencers)
    P_FINISH;
    // Emptied before the test of Target, so asking about None gives an empty list and not the
    // array's earlier contents.
    Referencers->Empty();
    if (!Target)
        return;
    // An archive is run over every object in the table, so the cost grows with all that is loaded.
    // Objects pending kill are not filtered out, unlike in AllObjects.
    for (INT i = 0; i < GObjObjects.Num(); i++)
        if (UObject* const Candidate = GObjObjects(i))
            if (FArchiveFindCulprit(Target, Candidate).GetCount() > 0)
                Referencers->AddItem(Candidate);
}

void UObject::execStopWatch(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL_OPTX(bStop, 0);
    P_FINISH;
    if (bStop)
        GScriptStopWatchTime = 0.0;
}

void UObject::execIsOnConsole(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (Result)
        *(DWORD*)Result = ScriptBool(appIsOnConsole() != 0);
}

void UObject::execIsSoaking(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (Result)
        *(DWORD*)Result = (DWORD)GIsSoaking;
}

// Each use defines one native without parameters whose answer is a constant fixed when the engine
// is built, stored as an INT.
#define SCRIPT_PLATFORM(Name, Value)                                    \
    void UObject::exec##Name(FFrame& Stack, void* const Result)         \
    {                                                                   \
        P_FINISH;                                                       \
        if (Result)                                                     \
            *(INT*)Result = Value;                                      \
    }
SCRIPT_PLATFORM(PlatformIsMacOS, 0)
SCRIPT_PLATFORM(PlatformIsUnix, 1)
SCRIPT_PLATFORM(PlatformIsWindows, 0)
SCRIPT_PLATFORM(PlatformIs64Bit, 0)
#undef SCRIPT_PLATFORM
