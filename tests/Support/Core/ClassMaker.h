// ClassMaker.h: classes built at run time the way script declares them (a
// parent, flags, a config name and properties in order), linked and with
// their default object, for tests that need reflected properties of their own.
#pragma once

#include <vector>

#include "Core.h"

template<class T> T* Construct(UObject* Outer, const char* Name, UClass* Class = T::StaticClass())
{
    return (T*)UObject::StaticConstructObject(Class, Outer, FName(Name, FNAME_Add), 0, nullptr, GError);
}

// A class as script declares one: a parent, flags, a config name and properties in order.
class FClassMaker
{
public:
    UClass* Class;

    FClassMaker(UObject* Pkg, const char* Name, DWORD Flags, const char* ConfigName, UClass* Super = UObject::StaticClass())
    {
        Class = Construct<UClass>(Pkg, Name);
        Class->SuperField = Super;
        Class->ClassFlags = Flags | (Super->ClassFlags & ClassFlags_Inherit);
        Class->ClassWithin = Super->ClassWithin;
        Class->ClassConstructor = Super->ClassConstructor;
        Class->ClassConfigName = FName(ConfigName, FNAME_Add);
        Class->PropertiesSize = Super->PropertiesSize;
    }
    template<class T> T* Add(const char* Name, DWORD Flags, INT Dim = 1, UStruct* Owner = nullptr)
    {
        T* const Property = Construct<T>(Owner ? Owner : Class, Name);
        Property->PropertyFlags = Flags;
        Property->ArrayDim = (SWORD)Dim;
        if (!Owner)
            Order.push_back(Property);
        return Property;
    }
    template<class TInner> UArrayProperty* AddArray(const char* Name, DWORD Flags)
    {
        UArrayProperty* const Array = Add<UArrayProperty>(Name, Flags);
        Array->Inner = Construct<TInner>(Array, "Inner");
        return Array;
    }
    UClass* Finish(const char* DefaultPropText = "")
    {
        Chain(Class, Order);
        FArchive Ar;
        Class->Link(Ar, 1);
        Class->DefaultPropText = DefaultPropText;
        UObject::InitClassDefaultObject(Class, 1);
        return Class;
    }
    static void Chain(UStruct* Owner, const std::vector<UProperty*>& Properties)
    {
        UField** Link = &Owner->Children;
        for (UProperty* Property : Properties)
        {
            *Link = Property;
            Link = &Property->Next;
        }
        *Link = nullptr;
    }

private:
    std::vector<UProperty*> Order;
};
