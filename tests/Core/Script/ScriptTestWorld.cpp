// The script world's fixture class, properties and builders.
#include "ScriptTestWorld.h"

#include <cstddef>

// Builds the world the script tests run in. Once per process the suite set-up describes the C++
// members of UScriptFixture as script properties, recorded in P, so that bytecode can name them as
// operands. Each test then derives a class, gives it functions and states, links them through
// Finish and runs code on an object from NewFixture. The global script switches are saved before a
// test and put back after it. Two small natives at the end supply addition and comparison to
// assembled code.
IMPLEMENT_CLASS(UScriptFixture)

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

void ScriptWorld::SetUpTestSuite()
{
    ReflectionWorld::SetUpTestSuite();
    // The kinds of object the builders below make. This stands before the early return, so it is
    // repeated for every suite.
    UClass* const Kinds[] = {
        UArrayProperty::StaticClass(), UStructProperty::StaticClass(), UObjectProperty::StaticClass(),
        UClassProperty::StaticClass(), UDelegateProperty::StaticClass(), UState::StaticClass(),
        UFunction::StaticClass(), UScriptFixture::StaticClass(),
    };
    for (UClass* Kind : Kinds)
        RegisterTree(Kind);
    // P.Count is the first property made, so it doubles as the mark that the rest exists. A second
    // suite based on this world stops here and shares the same properties.
    if (P.Count)
        return;

    UClass* const Class = UScriptFixture::StaticClass();
    const DWORD Net = PropertyFlags_Net;
    P.Count = Describe<UIntProperty>(Class, "Count", 0, Net);
    Place(P.Count, offsetof(UScriptFixture, Count));
    P.bReady = Describe<UBoolProperty>(Class, "bReady", 0, Net);
    Place(P.bReady, offsetof(UScriptFixture, Bits));
    // bReady and bDone share the Bits word and differ only in their mask: Bits of 2 reads as
    // bReady false and bDone true.
    P.bReady->BitMask = 1;
    P.bDone = Describe<UBoolProperty>(Class, "bDone", 0);
    Place(P.bDone, offsetof(UScriptFixture, Bits));
    P.bDone->BitMask = 2;
    P.Text = Describe<UStrProperty>(Class, "Text", 0);
    Place(P.Text, offsetof(UScriptFixture, Text));
    P.Numbers = Describe<UArrayProperty>(Class, "Numbers", 0);
    P.Numbers->Inner = MakeLasting<UIntProperty>(P.Numbers, "Inner", 0);
    Place(P.Numbers, offsetof(UScriptFixture, Numbers));

    P.PairStruct = MakeLasting<UStruct>(CorePackage, "ScriptPair", 0);
    P.PairNumber = Describe<UIntProperty>(P.PairStruct, "Number", 0);
    P.PairText = Describe<UStrProperty>(P.PairStruct, "Text", 0);
    SetChildren(P.PairStruct, { (UField*)P.PairNumber, P.PairText });
    FArchive Ar;
    // Linking lays out the struct's own fields. The fixture's members instead get their offsets
    // from offsetof, because they must match the C++ layout.
    P.PairStruct->Link(Ar, 1);

    P.Pair = Describe<UStructProperty>(Class, "Pair", 0);
    P.Pair->Struct = P.PairStruct;
    Place(P.Pair, offsetof(UScriptFixture, Pair));
    P.Fixed = Describe<UIntProperty>(Class, "Fixed", 0, 0, 4);
    Place(P.Fixed, offsetof(UScriptFixture, Fixed));
    P.Other = Describe<UObjectProperty>(Class, "Other", 0);
    // With UObject as the class, the property accepts an object of any class.
    P.Other->PropertyClass = UObject::StaticClass();
    Place(P.Other, offsetof(UScriptFixture, Other));
    P.OnEvent = Describe<UDelegateProperty>(Class, "OnEvent", 0);
    Place(P.OnEvent, offsetof(UScriptFixture, OnEvent));
    P.Small = Describe<UByteProperty>(Class, "Small", 0);
    Place(P.Small, offsetof(UScriptFixture, Small));
    P.Ratio = Describe<UFloatProperty>(Class, "Ratio", 0);
    Place(P.Ratio, offsetof(UScriptFixture, Ratio));

    P.VectorStruct = MakeLasting<UStruct>(CorePackage, "Vector", 0);
    SetChildren(P.VectorStruct, { (UField*)Describe<UFloatProperty>(P.VectorStruct, "X", 0),
                                  Describe<UFloatProperty>(P.VectorStruct, "Y", 0),
                                  Describe<UFloatProperty>(P.VectorStruct, "Z", 0) });
    P.VectorStruct->Link(Ar, 1);
    P.Where = Describe<UStructProperty>(Class, "Where", 0);
    P.Where->Struct = P.VectorStruct;
    Place(P.Where, offsetof(UScriptFixture, Where));
    P.RotatorStruct = MakeLasting<UStruct>(CorePackage, "Rotator", 0);
    SetChildren(P.RotatorStruct, { (UField*)Describe<UIntProperty>(P.RotatorStruct, "Pitch", 0),
                                   Describe<UIntProperty>(P.RotatorStruct, "Yaw", 0),
                                   Describe<UIntProperty>(P.RotatorStruct, "Roll", 0) });
    P.RotatorStruct->Link(Ar, 1);
    P.Turn = Describe<UStructProperty>(Class, "Turn", 0);
    P.Turn->Struct = P.RotatorStruct;
    Place(P.Turn, offsetof(UScriptFixture, Turn));
    P.Parts = Describe<UArrayProperty>(Class, "Parts", 0);
    P.Parts->Inner = MakeLasting<UStrProperty>(P.Parts, "Inner", 0);
    Place(P.Parts, offsetof(UScriptFixture, Parts));

    // The curve is built from the inside out: the point struct is linked first, then becomes the
    // element type of Points, and only then is the curve struct that holds Points linked.
    UStruct* const PointStruct = MakeLasting<UStruct>(CorePackage, "TestCurvePoint", 0);
    SetChildren(PointStruct, { (UField*)Describe<UFloatProperty>(PointStruct, "InVal", 0),
                               Describe<UFloatProperty>(PointStruct, "OutVal", 0) });
    PointStruct->Link(Ar, 1);
    P.CurveStruct = MakeLasting<UStruct>(CorePackage, "TestCurve", 0);
    UArrayProperty* const Points = Describe<UArrayProperty>(P.CurveStruct, "Points", 0);
    UStructProperty* const Point = MakeLasting<UStructProperty>(Points, "Inner", 0);
    Point->Struct = PointStruct;
    Point->ArrayDim = 1;
    Points->Inner = Point;
    SetChildren(P.CurveStruct, { (UField*)Points });
    P.CurveStruct->Link(Ar, 1);
    P.Curve = Describe<UStructProperty>(Class, "Curve", 0);
    P.Curve->Struct = P.CurveStruct;
    Place(P.Curve, offsetof(UScriptFixture, Curve));

    P.Found = Describe<UArrayProperty>(Class, "Found", 0);
    UObjectProperty* const FoundInner = MakeLasting<UObjectProperty>(P.Found, "Inner", 0);
    FoundInner->PropertyClass = UObject::StaticClass();
    FoundInner->ArrayDim = 1;
    P.Found->Inner = FoundInner;
    Place(P.Found, offsetof(UScriptFixture, Found));

    // The class lists its properties, so lookups by name find them.
    SetChildren(Class, { (UField*)P.Count, P.bReady, P.bDone, P.Text, P.Numbers, P.Pair, P.Fixed, P.Other,
                         P.OnEvent, P.Small, P.Ratio, P.Where, P.Turn, P.Parts, P.Curve, P.Found });
}

void ScriptWorld::SetUp()
{
    ReflectionWorld::SetUp();
    SavedScriptable = GIsScriptable;
    SavedStrict = GIsStrict;
    GIsScriptable = 1;
}

// Restores what SetUp saved, so a test that sets GIsStrict does not change how the next one
// behaves.
void ScriptWorld::TearDown()
{
    GIsScriptable = SavedScriptable;
    GIsStrict = SavedStrict;
    ReflectionWorld::TearDown();
}

UClass* ScriptWorld::NewScriptClass(const char* Name)
{
    UClass* const Class = NewClass(Name, UScriptFixture::StaticClass());
    Class->ClassWithin = UObject::StaticClass();
    // All bits set in both masks: every probe is on and none is ignored. A state that clears bit
    // 36 of its own IgnoreMask therefore ends up with that single probe off.
    Class->ProbeMask = ~(QWORD)0;
    Class->IgnoreMask = ~(QWORD)0;
    return Class;
}

// Makes a function with its parameters but no code; the caller assembles the code into it
// afterwards.
UFunction* ScriptWorld::NewFunction(UStruct* Owner, const char* Name, std::initializer_list<FParmSpec> Parms, DWORD Flags)
{
    UFunction* const Function = Make<UFunction>(Owner, Name);
    Function->FunctionFlags = Flags;
    std::vector<UField*> Fields;
    for (const FParmSpec& Spec : Parms)
    {
        // A new parameter kind needs its own case here, since the lines after the switch write
        // through Property whatever the kind.
        UProperty* Property = nullptr;
        switch (Spec.Kind)
        {
        case FParmSpec::Int:    Property = Make<UIntProperty>(Function, Spec.Name); break;
        case FParmSpec::Bool:   Property = Make<UBoolProperty>(Function, Spec.Name); break;
        case FParmSpec::Str:    Property = Make<UStrProperty>(Function, Spec.Name); break;
        case FParmSpec::Float:  Property = Make<UFloatProperty>(Function, Spec.Name); break;
        case FParmSpec::Byte:   Property = Make<UByteProperty>(Function, Spec.Name); break;
        case FParmSpec::NameValue:   Property = Make<UNameProperty>(Function, Spec.Name); break;
        case FParmSpec::Object:
            Property = Make<UObjectProperty>(Function, Spec.Name);
            ((UObjectProperty*)Property)->PropertyClass = UObject::StaticClass();
            break;
        }
        Property->PropertyFlags = Spec.Flags;
        Property->ArrayDim = Spec.Dim;
        Fields.push_back(Property);
    }
    // Link points at the slot to fill next, so the chain keeps the order of Parms: for A and B,
    // Children is A, A's Next is B and B's Next is null. An empty list leaves Children null.
    UField** Link = &Function->Children;
    for (UField* Field : Fields)
    {
        *Link = Field;
        Link = &Field->Next;
    }
    *Link = nullptr;
    LinkScriptFunction(Function);
    return Function;
}

// The state starts neutral: it adds no probes, ignores none and has no label table, which MAXWORD
// stands for. Super is the parent state, where labels missing here are looked for; null means no
// parent.
UState* ScriptWorld::NewState(UClass* Class, const char* Name, UState* Super)
{
    UState* const State = Make<UState>(Class, Name);
    State->SuperField = Super;
    State->ProbeMask = 0;
    State->IgnoreMask = ~(QWORD)0;
    State->LabelTableOffset = MAXWORD;
    return State;
}

// Fields is the complete list. To add a function to a class already finished, pass the earlier
// fields again along with it.
void ScriptWorld::Finish(UStruct* Owner, std::initializer_list<UField*> Fields)
{
    SetChildren(Owner, Fields);
    FArchive Ar;
    Owner->Link(Ar, 1);
}

// The object is made as a UScriptFixture and only then pointed at Class. Class should be that
// class or a child that adds no instance variables, as the object has no room for more.
UScriptFixture* ScriptWorld::NewFixture(UClass* Class, const char* Name)
{
    UScriptFixture* const Object = Make<UScriptFixture>(CorePackage, Name);
    Object->Class = Class;
    return Object;
}

// Runs Function with all its arguments zero. Its parameters and return value must fit the 256-byte
// record. A function without a return value answers 0, the same as one that returns 0.
INT ScriptWorld::RunInt(UObject* Object, UFunction* Function)
{
    INT Record[64] = {};
    Object->ProcessEvent(Function, Record);
    return Function->ReturnValueOffset == MAXWORD ? 0 : *(INT*)((BYTE*)Record + Function->ReturnValueOffset);
}

// Searches the whole field chain, so it finds locals and the return value too, ignoring case. Null
// means no field has that name.
UProperty* ScriptWorld::Parm(UFunction* Function, const char* Name)
{
    for (UField* Field = Function->Children; Field; Field = Field->Next)
        if (appStricmp(Field->GetName(), Name) == 0)
            return (UProperty*)Field;
    return nullptr;
}

void UScriptTestNatives::execTestAdd(FFrame& Stack, void* const Result)
{
    // Arguments are read from the bytecode in the order they were written, and P_FINISH steps past
    // the end of the list. Both must happen even when Result is null, or the caller would resume
    // in the middle of the arguments.
    P_GET_INT(A);
    P_GET_INT(B);
    P_FINISH;
    if (Result)
        *(INT*)Result = A + B;
}

void UScriptTestNatives::execTestLess(FFrame& Stack, void* const Result)
{
    P_GET_INT(A);
    P_GET_INT(B);
    P_FINISH;
    // True is stored with every bit set, so it passes a test against any bit mask: 3 and 7 give
    // 0xFFFFFFFF, while 7 and 7 give 0.
    if (Result)
        *(DWORD*)Result = A < B ? 0xFFFFFFFF : 0;
}
