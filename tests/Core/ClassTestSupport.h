// A reflection world for the struct, class and Core-class tests: the property
// test world plus a byte archive that stores object references as table
// handles, and registration of class trees parents first, the way the object
// system's start-up registers pending classes.
#pragma once

#include <set>
#include "PropertyTestSupport.h"

// A property kind that holds an object reference (pointer-sized), standing in
// for the object kinds in layout and chain tests.
class UTestRefProperty : public UProperty
{
    DECLARE_CLASS(UTestRefProperty, UProperty, ClassFlags_IsAObjectProperty, Core)
    UTestRefProperty() {}
    void Link(FArchive& Ar, UProperty* Prev) override
    {
        ElementSize = sizeof(UObject*);
        Offset = AlignedOuterSize(GetMinAlignment());
    }
    INT GetMinAlignment() const override { return alignof(UObject*); }
};

// Object references travel as handles: 0 for none, else the table index plus one.
class FRefByteArchive : public FPropByteArchive
{
public:
    using FPropByteArchive::FPropByteArchive;
    using FArchive::operator<<;

    FArchive& operator<<(UObject*& Object) override
    {
        INT Handle = Object ? (INT)Object->GetIndex() + 1 : 0;
        *this << Handle;
        if (ArIsLoading)
            Object = Handle > 0 && Handle <= UObject::GObjObjects.Num() ? UObject::GObjObjects(Handle - 1) : nullptr;
        return *this;
    }
};

// Collects the object references it is shown, the empty ones left out.
class FRefCollector : public FReferenceList
{
public:
    FRefCollector() { bKeepNone = 0; }
};

class ReflectionWorld : public PropertyWorld
{
protected:
    static void SetUpTestSuite()
    {
        PropertyWorld::SetUpTestSuite();
        // Registered as start-up does, so each kind carries its parent's flags.
        UClass* const Kinds[] = {
            UByteProperty::StaticClass(), UIntProperty::StaticClass(), UBoolProperty::StaticClass(),
            UFloatProperty::StaticClass(), UPointerProperty::StaticClass(), UNameProperty::StaticClass(),
            UStrProperty::StaticClass(), UTestRefProperty::StaticClass(),
        };
        for (UClass* Kind : Kinds)
            RegisterTree(Kind);
    }

    // Registers a class and its parents, parents first, each once per process.
    static void RegisterTree(UClass* Class)
    {
        static std::set<UClass*> Done;
        if (!Class || Done.count(Class))
            return;
        Done.insert(Class);
        RegisterTree(Class->GetSuperClass());
        RegisterTree(Class->ClassWithin);
        RegisterByHand(Class);
        Class->Register();
    }

    // Chains fields into an owner's Children list in the given order.
    static void SetChildren(UStruct* Owner, std::initializer_list<UField*> Fields)
    {
        SetChildren<UField>(Owner, Fields);
    }
    template<class T> static void SetChildren(UStruct* Owner, std::initializer_list<T*> Fields)
    {
        UField** Link = &Owner->Children;
        for (UField* Field : Fields)
        {
            *Link = Field;
            Link = &Field->Next;
        }
        *Link = nullptr;
    }

    UClass* NewClass(const char* Name, UClass* Super = nullptr)
    {
        UClass* const Class = Make<UClass>(CorePackage, Name);
        Class->SuperField = Super;
        if (Super)
            Class->PropertiesSize = Super->PropertiesSize;
        return Class;
    }
};
