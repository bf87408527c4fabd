// The compiled script class that tests and fuzz targets load and run.
#include <type_traits>

#include "ScriptedClass.h"
#include "ScriptAssembler.h"

namespace
{

// The Core's integer operators.
enum { N_AddInt = 146, N_LessInt = 150 };

// Goes on the class and on each property, function and state built here, as they are all made by
// NewField.
const DWORD GKept = ObjectFlags_Public | ObjectFlags_LoadForClient | ObjectFlags_LoadForServer | ObjectFlags_LoadForEdit;

template<class T> T* NewField(UObject* Outer, const char* Name)
{
    T* const Field = (T*)UObject::StaticConstructObject(T::StaticClass(), Outer, FName(Name, FNAME_Add), GKept, nullptr, GError);
    // A property made here stands for one element, not a static array. The base test lets the same
    // template make classes, functions and states, which have no ArrayDim.
    if constexpr (std::is_base_of_v<UProperty, T>)
        Field->ArrayDim = 1;
    return Field;
}

// Rewrites Owner's child list in the order given, ending it with null. A second call replaces the
// first list, and a field can be in one chain only since the link is its own Next. An empty list,
// as for Greet, leaves Children null.
void Chain(UStruct* Owner, std::initializer_list<UField*> Fields)
{
    UField** Link = &Owner->Children;
    for (UField* Field : Fields)
    {
        *Link = Field;
        Link = &Field->Next;
    }
    *Link = nullptr;
}

UFunction* FinishFunction(UFunction* Function, std::initializer_list<UField*> Parms)
{
    Chain(Function, Parms);
    LinkScriptFunction(Function);
    return Function;
}

// Flags replaces the property's flags whole; 0 makes a local instead of a parameter.
template<class T> T* Parm(UObject* Outer, const char* Name, DWORD Flags)
{
    T* const Property = NewField<T>(Outer, Name);
    Property->PropertyFlags = Flags;
    return Property;
}

} // namespace

// Fields come first, because the scripts refer to them by pointer; then the class is chained and
// linked, its default object made, and last the bytecode is put into Sum, Greet and Busy.
FScriptedClass BuildScriptedClass(UObject* Package)
{
    FScriptedClass S;
    UClass* const Super = UObject::StaticClass();
    UClass* const C = S.Class = NewField<UClass>(Package, "FuzzScripted");
    C->SetFlags(ObjectFlags_Standalone);
    C->SuperField = Super;
    C->ClassFlags = Super->ClassFlags & ClassFlags_Inherit;
    C->ClassWithin = Super->ClassWithin;
    C->ClassConstructor = Super->ClassConstructor;
    C->PropertiesSize = Super->PropertiesSize;
    C->ProbeMask = ~(QWORD)0;
    C->IgnoreMask = ~(QWORD)0;
    UIntProperty* const Count = NewField<UIntProperty>(C, "Count");
    UStrProperty* const Text = NewField<UStrProperty>(C, "Text");
    UBoolProperty* const bReady = NewField<UBoolProperty>(C, "bReady");

    const DWORD In = PropertyFlags_Parm, Ret = PropertyFlags_Parm | PropertyFlags_ReturnParm;
    S.Sum = NewField<UFunction>(C, "Sum");
    UIntProperty* const A = Parm<UIntProperty>(S.Sum, "A", In);
    UIntProperty* const B = Parm<UIntProperty>(S.Sum, "B", In);
    UIntProperty* const SumResult = Parm<UIntProperty>(S.Sum, "ReturnValue", Ret);
    UIntProperty* const I = Parm<UIntProperty>(S.Sum, "I", 0);
    FinishFunction(S.Sum, { A, B, SumResult, I });
    S.Greet = FinishFunction(NewField<UFunction>(C, "Greet"), {});
    S.Busy = NewField<UState>(C, "Busy");
    S.Busy->ProbeMask = 0;
    S.Busy->IgnoreMask = ~(QWORD)0;
    Chain(C, { Count, Text, bReady, S.Sum, S.Greet, S.Busy });
    FArchive Ar;
    C->Link(Ar, 1);
    UObject::InitClassDefaultObject(C, 1);

    // Sum(A, B): Count = A + B; I = 0; while (I < B) I = I + 1;
    //   switch (I) { case 2: Count = Count + 1; } return Count + I
    FScriptAssembler SumCode;
    SumCode.Let().Instance(Count).Native(N_AddInt).Local(A).Local(B).EndParms();
    SumCode.Let().Local(I).IntZero();
    SumCode.Label("Top").JumpIfNot("Done").Native(N_LessInt).Local(I).Local(B).EndParms().DebugInfo(100, 3, 0, 0);
    SumCode.Let().Local(I).Native(N_AddInt).Local(I).IntOne().EndParms();
    SumCode.Jump("Top");
    SumCode.Label("Done").Switch(4).Local(I).Case("Default").IntConst(2);
    SumCode.Let().Instance(Count).Native(N_AddInt).Instance(Count).IntOne().EndParms();
    SumCode.Label("Default").DefaultCase();
    SumCode.Return().Native(N_AddInt).Instance(Count).Local(I).EndParms();
    SumCode.Into(S.Sum);

    // Greet(): Text = "hello"; bReady = true; Text = string(Count); Count = Sum(Count, 2)
    FScriptAssembler GreetCode;
    GreetCode.Let().Instance(Text).StringConst("hello");
    GreetCode.LetBool().BoolVar(EX_InstanceVariable, bReady).True();
    GreetCode.Let().Instance(Text).Cast(83).Instance(Count);
    // Text already holds the old Count. Sum writes Count itself, then its result overwrites that:
    // from 0, Count ends at 5.
    GreetCode.Let().Instance(Count).Final(S.Sum).Instance(Count).IntConstByte(2).EndParms();
    GreetCode.Return().Nothing();
    GreetCode.Into(S.Greet);

    // Busy: Begin: Count = Count + 1; Stop
    FScriptAssembler BusyCode;
    BusyCode.Label("Begin").Let().Instance(Count).Native(N_AddInt).Instance(Count).IntOne().EndParms();
    BusyCode.Stop();
    // The table follows Stop, so the state's code ends before it. Its offset must fit in a WORD.
    S.Busy->LabelTableOffset = (WORD)BusyCode.LabelTable({ { "Begin", "Begin" } });
    BusyCode.Into(S.Busy);

    // Lists each struct given bytecode above; a new one belongs here too.
    S.CodeHolders = { S.Sum, S.Greet, S.Busy };
    return S;
}
