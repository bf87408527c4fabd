// A small reflection world for the property tests: the property classes
// registered by hand next to the object tests' classes, an owning struct, and
// byte streams that record what a property writes.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>
#include "ByteArchive.h"
#include "ObjectTestSupport.h"

// A struct whose bools each take a word of their own, as parameter blocks do.
class UTestUnmergedStruct : public UStruct
{
    DECLARE_CLASS(UTestUnmergedStruct, UStruct, 0, Core)
    UTestUnmergedStruct() {}
    UBOOL MergeBools() override { return 0; }
};

typedef std::vector<BYTE> FPropBytes;

// The property tests' byte stream: names as their 4-byte index.
class FPropByteArchive : public FNameIndexByteArchive
{
public:
    using FNameIndexByteArchive::FNameIndexByteArchive;
};

class PropertyWorld : public ObjectWorld
{
protected:
    static void SetUpTestSuite()
    {
        ObjectWorld::SetUpTestSuite();
        UClass* const Classes[] = {
            UProperty::StaticClass(), UByteProperty::StaticClass(), UIntProperty::StaticClass(),
            UBoolProperty::StaticClass(), UFloatProperty::StaticClass(), UPointerProperty::StaticClass(),
            UNameProperty::StaticClass(), UStrProperty::StaticClass(), UEnum::StaticClass(),
            UTestUnmergedStruct::StaticClass(),
        };
        for (UClass* Class : Classes)
            RegisterByHand(Class);
    }

    UStruct* NewStruct(const char* Name) { return Make<UStruct>(CorePackage, Name); }

    template<class T> T* NewProperty(UStruct* Owner, const char* Name, DWORD Flags = 0, INT Dim = 1)
    {
        T* const Property = Make<T>(Owner, Name);
        Property->PropertyFlags = Flags;
        Property->ArrayDim = (SWORD)Dim;
        return Property;
    }

    // Lays the properties out in order, as the owning struct's linking does.
    template<class TRange> static void LinkAll(UStruct* Owner, const TRange& Properties)
    {
        FArchive Ar;
        UProperty* Prev = nullptr;
        for (UProperty* Property : Properties)
        {
            Property->Link(Ar, Prev);
            Owner->PropertiesSize = (decltype(Owner->PropertiesSize))(Property->Offset + Property->GetSize());
            Prev = Property;
        }
    }
    static void LinkAll(UStruct* Owner, std::initializer_list<UProperty*> Properties)
    {
        LinkAll<std::initializer_list<UProperty*>>(Owner, Properties);
    }

    // A stand-alone property of kind T in a struct of its own, to be set up
    // and then linked by LinkAlone.
    template<class T> T* NewAlone(const char* Name, DWORD Flags = 0, INT Dim = 1)
    {
        return NewProperty<T>(NewStruct((std::string(Name) + "Owner").c_str()), Name, Flags, Dim);
    }
    template<class T> static T* LinkAlone(T* Property)
    {
        LinkAll((UStruct*)Property->GetOuter(), {Property});
        return Property;
    }

    // A linked, stand-alone property of kind T in a struct of its own.
    template<class T> T* Linked(const char* Name, DWORD Flags = 0, INT Dim = 1)
    {
        return LinkAlone(NewAlone<T>(Name, Flags, Dim));
    }

    UEnum* NewEnum(const char* Name, INT Count)
    {
        UEnum* const Enum = Make<UEnum>(CorePackage, Name);
        for (INT i = 0; i < Count; i++)
            Enum->Names.AddItem(FName((std::string(Name) + "_" + std::to_string(i)).c_str(), FNAME_Add));
        return Enum;
    }

    static std::string Export(UProperty* Property, BYTE* Data, INT PortFlags = 0)
    {
        FString Text;
        Property->ExportTextItem(Text, Data, nullptr, PortFlags);
        return *Text;
    }
};
