// A world for running assembled bytecode: a native fixture class whose
// members are described by reflected properties (int, bools, string, int
// array, struct, fixed array, object, delegate), script classes derived from
// it that hold the functions and states a test writes, and helpers that
// build functions from parameter lists and assembled code.
#pragma once

#include <string>
#include <vector>
#include "ClassTestSupport.h"
#include "ErrorTrap.h"
#include "ScriptAssembler.h"
#include "ScriptedClass.h"

// The flags of a function's parameters: in, out and the return value.
inline constexpr DWORD In = PropertyFlags_Parm;
inline constexpr DWORD Out = PropertyFlags_Parm | PropertyFlags_OutParm;
inline constexpr DWORD Ret = PropertyFlags_Parm | PropertyFlags_ReturnParm;

// The struct the fixture's Pair property describes.
struct FScriptPair
{
    INT     Number;
    FString Text;
};

class UScriptFixture : public UObject
{
    DECLARE_CLASS(UScriptFixture, UObject, 0, Core)
    UScriptFixture() {}

    INT              Count;
    DWORD            Bits;          // bReady (bit 0), bDone (bit 1)
    FString          Text;
    TArray<INT>      Numbers;
    FScriptPair      Pair;
    INT              Fixed[4];
    UObject*         Other;
    FScriptDelegate  OnEvent;
    BYTE             Small;
    FLOAT            Ratio;
    FVector          Where;
    FRotator         Turn;
    TArray<FString>  Parts;
    FInterpCurve     Curve;
    TArray<UObject*> Found;

    // What the object was told about changes of its replicated variables.
    std::vector<UProperty*> Dirty;
    UBOOL bPendingKill = 0;

    void NetDirty(UProperty* Property) override { Dirty.push_back(Property); }
    UBOOL IsPendingKill() override { return bPendingKill; }
};

// The reflected properties of UScriptFixture, made once per run.
struct FFixtureProperties
{
    UIntProperty*    Count;
    UBoolProperty*   bReady;
    UBoolProperty*   bDone;
    UStrProperty*    Text;
    UArrayProperty*  Numbers;
    UStruct*         PairStruct;
    UIntProperty*    PairNumber;
    UStrProperty*    PairText;
    UStructProperty* Pair;
    UIntProperty*    Fixed;
    UObjectProperty* Other;
    UDelegateProperty* OnEvent;
    UByteProperty*   Small;
    UFloatProperty*  Ratio;
    UStruct*         VectorStruct;
    UStructProperty* Where;
    UStruct*         RotatorStruct;
    UStructProperty* Turn;
    UArrayProperty*  Parts;
    UStruct*         CurveStruct;
    UStructProperty* Curve;
    UArrayProperty*  Found;
};

// Integer operators the script tests call by number, in slots the Core leaves free.
enum { N_TestAdd = 4000, N_TestLess = 4001 };

class UScriptTestNatives : public UObject
{
public:
    void execTestAdd(FFrame& Stack, void* const Result);      // int + int
    void execTestLess(FFrame& Stack, void* const Result);     // int < int, as a bool
};

// A handler put into a slot of the native table for one test; the old one comes
// back after. The slot's shape row describes the old handler: it is set aside too.
struct FNativeSlot
{
    INT    Number;
    Native Saved;
    const FNativeSignature* SavedSignature;
    template<class T> FNativeSlot(INT InNumber, void (T::*Handler)(FFrame&, void* const))
        : Number(InNumber), Saved(GNatives[InNumber]), SavedSignature(SwapNativeSignature(InNumber, nullptr))
    {
        GNatives[Number] = static_cast<Native>(Handler);
    }
    ~FNativeSlot()
    {
        GNatives[Number] = Saved;
        SwapNativeSignature(Number, SavedSignature);
    }
};

// One parameter or local of a function under construction.
struct FParmSpec
{
    enum EKind { Int, Bool, Str, Float, Byte, Object, NameValue } Kind;
    const char* Name;
    DWORD       Flags;      // PropertyFlags_Parm, _OutParm, _ReturnParm; 0 for a local
    INT         Dim = 1;    // elements of a fixed array
};

class ScriptWorld : public ReflectionWorld
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A script class derived from the fixture, for one test's functions and states.
    UClass* NewScriptClass(const char* Name);
    // A function of Owner (a class or a state) with the given parameters and locals.
    UFunction* NewFunction(UStruct* Owner, const char* Name, std::initializer_list<FParmSpec> Parms, DWORD Flags = 0);
    // A state of Class, its parent state Super (or none).
    UState* NewState(UClass* Class, const char* Name, UState* Super = nullptr);
    // Chains Fields as Owner's children and links it (its field hash included).
    void Finish(UStruct* Owner, std::initializer_list<UField*> Fields);
    // A fixture object of Class.
    UScriptFixture* NewFixture(UClass* Class, const char* Name = "Fixture");

    // Runs Function on Object through ProcessEvent with no parameters; the int result.
    static INT RunInt(UObject* Object, UFunction* Function);
    static UProperty* Parm(UFunction* Function, const char* Name);

    // Makes a property of kind T, lays it out, then places it on its C++ member.
    template<class T> static T* Describe(UStruct* Owner, const char* Name, size_t Offset, DWORD Flags = 0, INT Dim = 1)
    {
        T* const Property = MakeLasting<T>(Owner, Name, 0);
        Property->PropertyFlags = Flags;
        Property->ArrayDim = (SWORD)Dim;
        return Property;
    }
    static void Place(UProperty* Property, size_t Offset)
    {
        FArchive Ar;
        Property->Link(Ar, nullptr);
        Property->Offset = (INT)Offset;
    }

    static inline FFixtureProperties P{};
    UBOOL SavedScriptable = 0;
    INT   SavedStrict = 0;
    INT   ClassCount = 0;
};
