/*=============================================================================
    FuzzKinds.h: a script-like class holding a property of every kind, for
    the fuzz targets that read property values (stored packages, bit
    streams, text import).

    FuzzKinds (parent Object) has, in order: a byte, a static array of three
    ints, two bools, a float, an object reference, a name, a class
    reference, a string, a dynamic array of ints, a dynamic array of
    FuzzOuter structs, a FuzzOuter struct, a Vector and a Rotator struct, a
    fixed array of four ints, a map of ints to strings and a delegate.
    FuzzOuter nests a FuzzInner struct (an int, a name, an object reference
    and a bool) beside a float, a string and an array of ints.
=============================================================================*/
#pragma once

#include <string>
#include <vector>

#include "Core.h"

struct FFuzzKinds
{
    UClass*  Class = nullptr;
    UStruct* Inner = nullptr;
    UStruct* Outer = nullptr;
    std::vector<UProperty*> Properties;     // the class's own, in order
};

namespace FuzzKindsDetail
{
template<class T> T* New(UObject* Outer, const char* Name)
{
    return (T*)UObject::StaticConstructObject(T::StaticClass(), Outer, FName(Name, FNAME_Add), ObjectFlags_Public, nullptr, GError);
}

template<class T> T* Add(UStruct* Owner, std::vector<UProperty*>& Order, const char* Name, INT Dim = 1)
{
    T* const Property = New<T>(Owner, Name);
    Property->ArrayDim = (SWORD)Dim;
    Order.push_back(Property);
    return Property;
}

inline void Chain(UStruct* Owner, const std::vector<UProperty*>& Properties)
{
    UField** Link = &Owner->Children;
    for (UProperty* Property : Properties)
    {
        *Link = Property;
        Link = &Property->Next;
    }
    *Link = nullptr;
    FArchive Ar;
    Owner->Link(Ar, 1);
}

inline UStruct* FloatTriple(UObject* Package, const char* Name, UClass* Kind)
{
    UStruct* const Struct = New<UStruct>(Package, Name);
    std::vector<UProperty*> Members;
    for (const char* Member : { "X", "Y", "Z" })
        Members.push_back((UProperty*)UObject::StaticConstructObject(Kind, Struct, FName(Member, FNAME_Add), ObjectFlags_Public, nullptr, GError));
    for (UProperty* Member : Members)
        Member->ArrayDim = 1;
    Chain(Struct, Members);
    return Struct;
}
} // namespace FuzzKindsDetail

// Builds the structs and the class inside Package; the class's defaults are zero.
inline FFuzzKinds BuildFuzzKinds(UObject* Package)
{
    using namespace FuzzKindsDetail;
    FFuzzKinds K;

    K.Inner = New<UStruct>(Package, "FuzzInner");
    std::vector<UProperty*> InnerOrder;
    Add<UIntProperty>(K.Inner, InnerOrder, "A");
    Add<UNameProperty>(K.Inner, InnerOrder, "N");
    Add<UObjectProperty>(K.Inner, InnerOrder, "O")->PropertyClass = UObject::StaticClass();
    Add<UBoolProperty>(K.Inner, InnerOrder, "B");
    Chain(K.Inner, InnerOrder);

    K.Outer = New<UStruct>(Package, "FuzzOuter");
    std::vector<UProperty*> OuterOrder;
    Add<UStructProperty>(K.Outer, OuterOrder, "In")->Struct = K.Inner;
    Add<UFloatProperty>(K.Outer, OuterOrder, "F");
    Add<UStrProperty>(K.Outer, OuterOrder, "S");
    UArrayProperty* const OuterInts = Add<UArrayProperty>(K.Outer, OuterOrder, "Ints");
    OuterInts->Inner = New<UIntProperty>(OuterInts, "Inner");
    Chain(K.Outer, OuterOrder);

    UStruct* const Vector = FloatTriple(Package, "Vector", UFloatProperty::StaticClass());
    UStruct* const Rotator = FloatTriple(Package, "Rotator", UIntProperty::StaticClass());

    UClass* const Super = UObject::StaticClass();
    UClass* const C = K.Class = New<UClass>(Package, "FuzzKinds");
    C->SuperField = Super;
    C->ClassFlags = Super->ClassFlags & ClassFlags_Inherit;
    C->ClassWithin = Super->ClassWithin;
    C->ClassConstructor = Super->ClassConstructor;
    C->PropertiesSize = Super->PropertiesSize;
    std::vector<UProperty*>& Order = K.Properties;
    Add<UByteProperty>(C, Order, "Level");
    Add<UIntProperty>(C, Order, "Counts", 3);
    Add<UBoolProperty>(C, Order, "bOn");
    Add<UBoolProperty>(C, Order, "bOff");
    Add<UFloatProperty>(C, Order, "Speed");
    Add<UObjectProperty>(C, Order, "Target")->PropertyClass = UObject::StaticClass();
    Add<UNameProperty>(C, Order, "Label");
    UClassProperty* const Kind = Add<UClassProperty>(C, Order, "Kind");
    Kind->PropertyClass = UClass::StaticClass();
    Kind->MetaClass = UObject::StaticClass();
    Add<UStrProperty>(C, Order, "Text");
    UArrayProperty* const Ints = Add<UArrayProperty>(C, Order, "Ints");
    Ints->Inner = New<UIntProperty>(Ints, "Inner");
    UArrayProperty* const Structs = Add<UArrayProperty>(C, Order, "Structs");
    UStructProperty* const StructInner = New<UStructProperty>(Structs, "Inner");
    StructInner->Struct = K.Outer;
    Structs->Inner = StructInner;
    Add<UStructProperty>(C, Order, "Spot")->Struct = K.Outer;
    Add<UStructProperty>(C, Order, "Where")->Struct = Vector;
    Add<UStructProperty>(C, Order, "Turn")->Struct = Rotator;
    UFixedArrayProperty* const Quad = Add<UFixedArrayProperty>(C, Order, "Quad");
    Quad->Inner = New<UIntProperty>(Quad, "Inner");
    Quad->Count = 4;
    UMapProperty* const Lookup = Add<UMapProperty>(C, Order, "Lookup");
    Lookup->Key = New<UIntProperty>(Lookup, "Key");
    Lookup->Value = New<UStrProperty>(Lookup, "Value");
    Add<UDelegateProperty>(C, Order, "__OnFuzz__Delegate");
    Chain(C, Order);
    UObject::InitClassDefaultObject(C, 1);
    return K;
}

// The property of Owner with this name (own properties only).
inline UProperty* FuzzMember(UStruct* Owner, const char* Name)
{
    for (UField* Field = Owner->Children; Field; Field = Field->Next)
        if (appStricmp(Field->GetName(), Name) == 0)
            return (UProperty*)Field;
    return nullptr;
}

// Element Index of Owner's property Name in the block at Data.
template<class T> T& FuzzValue(void* Data, UStruct* Owner, const char* Name, INT Index = 0)
{
    UProperty* const Property = FuzzMember(Owner, Name);
    return *(T*)((BYTE*)Data + Property->Offset + Index * Property->ElementSize);
}

class FMemoryPackageFiles;

// Starts the quiet in-memory package world (StartInMemoryPackageWorld) with
// "Engine.Actor" registered, which saving looks for.
void StartFuzzKindsWorld(FMemoryPackageFiles& Files);

// Every kind of K's class set away from its default in Object; Ref is
// another object (of any class) that references point at.
void FillFuzzKinds(UObject* Object, const FFuzzKinds& K, UObject* Ref);

// Builds FuzzKinds in a new package "Seeded" with two objects of it that
// reference each other, saves it through the saver into Files and answers
// the file's bytes ("" when the save failed). Call once per process.
std::string SaveFuzzKindsPackage(FMemoryPackageFiles& Files);
