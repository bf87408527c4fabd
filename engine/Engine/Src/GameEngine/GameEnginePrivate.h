/*=============================================================================
    GameEnginePrivate.h: shared by the sources of the engine object and the
    frame driver.
=============================================================================*/
#pragma once

#include "EnginePrivate.h"

// A native config property of Owner at Offset; for a boolean, its bit in the word.
template<class T> T* DeclareNativeProperty(UField* Owner, const TCHAR* Name, size_t Offset, const TCHAR* Category,
                                           DWORD Flags)
{
    UObject* const Memory = UObject::StaticAllocateObject(T::StaticClass(), Owner, FName(Name, FNAME_Add),
                                                          ObjectFlags_Public, nullptr, GError, nullptr, nullptr);
    return Memory ? new(Memory) T(EC_CppProperty, (INT)Offset, Category, Flags) : nullptr;
}

// Where a one-bit member lives: its word's offset and its bit.
struct FNativeBit
{
    size_t Offset;
    DWORD  Mask;
};

// Sets the bit in a zeroed image of the class and looks for the word that changed.
template<class T, class F> FNativeBit FindNativeBit(F SetBit)
{
    alignas(T) static BYTE Image[sizeof(T)];
    memset(Image, 0, sizeof(T));
    SetBit(*reinterpret_cast<T*>(Image));
    for (size_t Offset = 0; Offset + sizeof(DWORD) <= sizeof(T); Offset += sizeof(DWORD))
    {
        DWORD Word;
        memcpy(&Word, Image + Offset, sizeof(Word));
        if (Word)
            return { Offset, Word };
    }
    return { 0, 0 };
}
#define NATIVE_BIT(TClass, Member) FindNativeBit<TClass>([](TClass& Object) { Object.Member = 1; })

inline void DeclareNativeBool(UField* Owner, const TCHAR* Name, FNativeBit Bit, const TCHAR* Category)
{
    if (UBoolProperty* const Property = DeclareNativeProperty<UBoolProperty>(Owner, Name, Bit.Offset, Category,
                                                                             PropertyFlags_Config))
        Property->BitMask = Bit.Mask;
}
