// Every engine class releases what it owns in the order its field list
// declares, read backwards level by level: strings last element first,
// dynamic arrays their elements' strings first to last and then their
// storage. The oracle walks the reflected fields; the destructors are C++.
#include <algorithm>
#include <memory>
#include "EngineClassTestSupport.h"

namespace {

// Gives every string of the value at Data a buffer of its own and every dynamic
// array one element; the buffers, in the order teardown must give them back,
// go to Expected.
void FillValue(UProperty* Property, BYTE* Data, std::vector<const void*>& Expected);

void FillStruct(UStruct* Struct, BYTE* Data, std::vector<const void*>& Expected)
{
    std::vector<UProperty*> Own;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Struct); It && It.GetStruct() == Struct; ++It)
        Own.push_back(*It);
    std::sort(Own.begin(), Own.end(), [](UProperty* A, UProperty* B) { return A->Offset > B->Offset; });
    for (UProperty* Property : Own)
        for (INT i = Property->ArrayDim - 1; i >= 0; i--)
            FillValue(Property, Data + Property->Offset + i * Property->ElementSize, Expected);
}

void FillValue(UProperty* Property, BYTE* Data, std::vector<const void*>& Expected)
{
    if (Property->IsA(UStrProperty::StaticClass()))
    {
        Expected.push_back(Fill(*(FString*)Data, "text"));
    }
    else if (Property->IsA(UStructProperty::StaticClass()))
    {
        FillStruct(((UStructProperty*)Property)->Struct, Data, Expected);
    }
    else if (Property->IsA(UArrayProperty::StaticClass()))
    {
        UProperty* const Inner = ((UArrayProperty*)Property)->Inner;
        FArray* const Array = (FArray*)Data;
        Array->AddZeroed(1, Inner->ElementSize);
        FillValue(Inner, (BYTE*)Array->GetData(), Expected);
        Expected.push_back(Array->GetData());
    }
}

// The levels from the class itself up to the actor base, each level's own
// fields from the last declared to the first.
std::vector<const void*> FillEverything(UClass* Class, BYTE* Data)
{
    std::vector<const void*> Expected;
    for (UClass* Level = Class; Level && Level != UObject::StaticClass(); Level = Level->GetSuperClass())
        FillStruct(Level, Data, Expected);
    return Expected;
}

// The per-element order inside one level is fixed by FillStruct; a struct's
// own members are walked in reverse too, so nested records come out right.
} // namespace

class EngineClassTeardownOrder : public EngineClassWorld {};

TEST_F(EngineClassTeardownOrder, EveryClassReleasesItsMembersInReverseDeclarationOrder)
{
    for (const FEngineClassRow& Row : EngineClassRows())
    {
        UClass* const Class = Row.StaticClass();
        BYTE* const Memory = (BYTE*)appMalloc((INT)Row.NativeSize, "Test");
        appMemset(Memory, 0, (INT)Row.NativeSize);
        Class->ClassConstructor(Memory);
        UObject* const Object = (UObject*)Memory;
        Object->Index = INDEX_NONE;         // no table slot: only the members' own teardown runs

        const std::vector<const void*> Expected = FillEverything(Class, Memory);
        std::unique_ptr<FRecordingMalloc> Recorder(new FRecordingMalloc);
        Object->~UObject();
        const std::vector<const void*> Released(Recorder->Released.begin(), Recorder->Released.end());
        Recorder.reset();
        EXPECT_EQ(Released, Expected) << Row.NativeName;
        appFree(Memory);
    }
}
