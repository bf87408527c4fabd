/*=============================================================================
    NativeFields.cpp: reflected properties from native field lists, and the
    reflected value structs that those fields embed.
=============================================================================*/
#include "EnginePrivate.h"

/*-----------------------------------------------------------------------------
    FNativeFieldDeclarer.
-----------------------------------------------------------------------------*/

UObject* FNativeFieldDeclarer::AllocateProperty(UClass* Kind, UField* Where, const char* Name)
{
    return UObject::StaticAllocateObject(Kind, Where, FName(Name, FNAME_Add), ObjectFlags_Public, nullptr, GError,
                                         nullptr, nullptr);
}

void FNativeFieldDeclarer::Object(const char* Name, INT Offset, INT Count)
{
    // The referenced class is the script's to give; layout and references only need the kind.
    SetDim(Declare<UObjectProperty>(Owner, Name, Offset, UObject::StaticClass()), Count);
}

void FNativeFieldDeclarer::ClassRef(const char* Name, INT Offset, INT Count)
{
    SetDim(Declare<UClassProperty>(Owner, Name, Offset, UObject::StaticClass()), Count);
}

void FNativeFieldDeclarer::Struct(const char* Name, INT Offset, INT Count, UStruct* Type)
{
    SetDim(Declare<UStructProperty>(Owner, Name, Offset, Type), Count);
}

void FNativeFieldDeclarer::ObjectArray(const char* Name, INT Offset)
{
    if (UArrayProperty* const Outer = Declare<UArrayProperty>(Owner, Name, Offset))
        Declare<UObjectProperty>(Outer, Name, 0, UObject::StaticClass());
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
