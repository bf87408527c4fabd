/*=============================================================================
    NativeFields.cpp: reflected properties from native field lists, and the
    reflected value structs that those fields embed.
=============================================================================*/
#include "Engine.h"
#include "NativeFields.h"

/*-----------------------------------------------------------------------------
    FNativeFieldDeclarer.
-----------------------------------------------------------------------------*/

UObject* FNativeFieldDeclarer::AllocateProperty(UClass* Kind, UField* Where, const char* Name)
{
    return UObject::StaticAllocateObject(Kind, Where, FName(Name, FNAME_Add), ObjectFlags_Public, nullptr, GError,
                                         nullptr, nullptr);
}

namespace
{
    struct FPendingObjectClass
    {
        UObjectProperty* Property;
        const char*      TypeName;      // a literal of the field list
    };

    // Native properties live as long as their class, which is never freed before exit.
    TArray<FPendingObjectClass>& PendingObjectClasses()
    {
        static TArray<FPendingObjectClass> List;
        return List;
    }

    // The class of a C++ type's name, once registered: the name without its U or A.
    UClass* ClassOfType(const char* TypeName)
    {
        return (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, TypeName + 1, 1);
    }
}

void FNativeFieldDeclarer::SetObjectClass(UObjectProperty* Property, const char* TypeName)
{
    if (!Property)
        return;
    UClass* const Class = ClassOfType(TypeName);
    Property->PropertyClass = Class ? Class : UObject::StaticClass();
    if (!Class)
        PendingObjectClasses().AddItem({ Property, TypeName });
}

// Runs as each declarer ends: a class registering reflects its own fields, so the
// classes registered by then are found.
void FNativeFieldDeclarer::ResolveObjectClasses()
{
    TArray<FPendingObjectClass>& List = PendingObjectClasses();
    for (INT i = List.Num() - 1; i >= 0; i--)
        if (UClass* const Class = ClassOfType(List(i).TypeName))
        {
            List(i).Property->PropertyClass = Class;
            List.Remove(i);
        }
}

void FNativeFieldDeclarer::Object(const char* Name, INT Offset, INT Count, const char* TypeName)
{
    UObjectProperty* const Property = Declare<UObjectProperty>(Owner, Name, Offset, UObject::StaticClass());
    SetObjectClass(Property, TypeName);
    SetDim(Property, Count);
}

void FNativeFieldDeclarer::ClassRef(const char* Name, INT Offset, INT Count)
{
    SetDim(Declare<UClassProperty>(Owner, Name, Offset, UObject::StaticClass()), Count);
}

void FNativeFieldDeclarer::Struct(const char* Name, INT Offset, INT Count, UStruct* Type, DWORD Flags)
{
    UStructProperty* const Property = Declare<UStructProperty>(Owner, Name, Offset, Type);
    SetDim(Property, Count);
    if (Property)
        Property->PropertyFlags |= Flags;
}

void FNativeFieldDeclarer::ObjectArray(const char* Name, INT Offset, const char* TypeName)
{
    if (UArrayProperty* const Outer = Declare<UArrayProperty>(Owner, Name, Offset))
        SetObjectClass(Declare<UObjectProperty>(Outer, Name, 0, UObject::StaticClass()), TypeName);
}

void FNativeFieldDeclarer::ClassArray(const char* Name, INT Offset)
{
    if (UArrayProperty* const Outer = Declare<UArrayProperty>(Owner, Name, Offset))
        Declare<UClassProperty>(Outer, Name, 0, UObject::StaticClass());
}

void FNativeFieldDeclarer::StructArray(const char* Name, INT Offset, UStruct* Type)
{
    if (UArrayProperty* const Outer = Declare<UArrayProperty>(Owner, Name, Offset))
        Declare<UStructProperty>(Outer, Name, 0, Type);
}

void FNativeFieldDeclarer::NativeArray(const char* Name, INT Offset)
{
    if (UArrayProperty* const Outer = Declare<UArrayProperty>(Owner, Name, Offset))
    {
        Outer->PropertyFlags |= PropertyFlags_Native;
        Declare<UPointerProperty>(Outer, Name, 0);
    }
}

// A bit-field has no address: set it in a zeroed instance and find the bit.
void FNativeFieldDeclarer::Bit(const char* Name, size_t OwnerSize, void (*SetBit)(void*))
{
    const INT Words = (INT)((OwnerSize + sizeof(DWORD) - 1) / sizeof(DWORD));
    DWORD* const Scratch = (DWORD*)appMalloc(Words * (INT)sizeof(DWORD), "NativeBit");
    if (!Scratch)
    {
        GError->Logf("Out of memory placing native bit %s", Name);
        return;
    }
    appMemset(Scratch, 0, Words * (INT)sizeof(DWORD));
    SetBit(Scratch);
    INT Word = 0;
    while (Word < Words && !Scratch[Word])
        Word++;
    const DWORD Mask = Word < Words ? Scratch[Word] : 0;
    appFree(Scratch);
    check(Mask && (Mask & (Mask - 1)) == 0);

    if (UBoolProperty* const Property = Declare<UBoolProperty>(Owner, Name, Word * (INT)sizeof(DWORD)))
        Property->BitMask = Mask;
}

/*-----------------------------------------------------------------------------
    Reflected value structs.
-----------------------------------------------------------------------------*/

UStruct* MakeNativeStruct(UObject* Outer, const char* Name, INT Size, void (*Reflect)(FNativeFieldDeclarer&))
{
    UStruct* const Struct = (UStruct*)UObject::StaticConstructObject(
        UStruct::StaticClass(), Outer, FName(Name, FNAME_Add),
        ObjectFlags_Native | ObjectFlags_Transient | ObjectFlags_Public, nullptr, GError);
    if (!Struct)
        return nullptr;
    Struct->PropertiesSize = (SWORD)Size;
    FNativeFieldDeclarer D(Struct);
    Reflect(D);
    // Declaring puts each member in front of the last: a binary read or
    // write of the struct goes member by member in list order, which must be
    // the layout's, as in the script's copy and in every file.
    Struct->OrderPropertiesByOffset();
    FArchive NoArchive;
    Struct->Link(NoArchive, 0);
    return Struct;
}

// The script name of a native struct: the type's name without its "F"
// ("FBox" is "Box"); other names stay whole, so "TBox" does not take the
// place of "Box" (a second struct of one name replaces the first in place).
static const char* ScriptStructName(const char* TypeName)
{
    return TypeName[0] == 'F' ? TypeName + 1 : TypeName;
}

#define ENGINE_NATIVE_STRUCT(T, Fields) \
    template<> UStruct* TNativeStruct<T>::Get() \
    { \
        static UStruct* Struct = nullptr; \
        if (!Struct) \
            Struct = MakeNativeStruct(UObject::StaticClass(), ScriptStructName(#T), (INT)sizeof(T), \
                                      [](FNativeFieldDeclarer& D) \
            { \
                typedef T ThisClass; \
                Fields \
            }); \
        return Struct; \
    }
#define F ENGINE_FIELD_REFLECT
#include "NativeStructs.inl"
#undef F
#undef ENGINE_NATIVE_STRUCT
