/*=============================================================================
    NativeFields.h: the field vocabulary of the engine's native classes.

    Every native class of the engine keeps one field list, an X-macro
    FIELDS_<Class>(F) with one F(Kind, ...) row per field in declaration
    order. The same list expands twice:
    - into the C++ members (ENGINE_FIELD_DECL), inside the class body;
    - into reflected properties (ENGINE_FIELD_REFLECT), declared by the
      class's static constructor when the class registers, so that linking
      proves at start-up that every C++ offset and bool mask is the one the
      host's layout rules give (a drift is a fatal error, not a corrupt load).

    Kinds: Byte, Int, Float, Name, Str, Bit, BitField(Width) (inside a bit
    group, never reflected), NativeArr(Type) (a dynamic array of pointers
    to native records: its room is reflected, what the pointers name is
    native code's alone),
    PtrInit(Type, Init) (a pointer the
    object's construction sets to Init), Obj(Type), Class, Ptr(Type),
    Struct(Type), Delegate, the fixed arrays <Kind>N(..., Count) (ConfigStructN:
    kept in the config file, as ConfigByte and ConfigFloat are) and the
    dynamic arrays Arr<Kind>(...). Value structs named by Struct rows carry a
    field list of their own (NativeStructs.inl) and are reflected once.

    Layout rules the expansion keeps (host.md):
    - Bit rows sit between BitsBegin and BitsEnd rows: each group is an
      anonymous struct of DWORD bit-fields, so it starts a fresh 32-bit word,
      takes whole words, and g++'s order (first bit lowest) matches the
      masks that bool properties take when they link.
    - A class's own fields start at the parent's full size: g++ would
      otherwise reuse the parent's tail padding, where linking never puts a
      field. The zero-length NativeFieldsStart_ marker forces it.
    - Strings and dynamic arrays are the NoInit forms: construction leaves
      what object creation copied from the defaults.

    Settings outside any field list (a native object's ini keys) are
    declared by hand with DeclareNativeProperty and DeclareNativeBool.
=============================================================================*/
#pragma once

#include "Core.h"

#include <cstddef>
#include <cstring>

/*-----------------------------------------------------------------------------
    C++ members.
-----------------------------------------------------------------------------*/

#define ENGINE_FIELD_DECL(Kind, ...) ENGINE_DECL_##Kind(__VA_ARGS__)

#define ENGINE_DECL_BitsBegin()              struct {
#define ENGINE_DECL_BitsEnd()                };
#define ENGINE_DECL_Bit(N)                   DWORD N : 1;
#define ENGINE_DECL_BitField(N, W)           DWORD N : W;
#define ENGINE_DECL_NativeArr(T, N)          TArray<T> N;
#define ENGINE_DECL_PtrInit(T, N, I)         T* N = I;
#define ENGINE_DECL_Byte(N)                  BYTE N;
#define ENGINE_DECL_Int(N)                   INT N;
#define ENGINE_DECL_Float(N)                 FLOAT N;
#define ENGINE_DECL_ConfigByte(N)            BYTE N;
#define ENGINE_DECL_ConfigFloat(N)           FLOAT N;
#define ENGINE_DECL_InputFloat(N)            FLOAT N;
#define ENGINE_DECL_InputByte(N)             BYTE N;
#define ENGINE_DECL_Name(N)                  FName N;
#define ENGINE_DECL_Str(N)                   FStringNoInit N;
#define ENGINE_DECL_Obj(T, N)                T* N;
#define ENGINE_DECL_Class(N)                 UClass* N;
#define ENGINE_DECL_Ptr(T, N)                T* N;
#define ENGINE_DECL_Struct(T, N)             T N;
#define ENGINE_DECL_Delegate(N)              FScriptDelegate N;
#define ENGINE_DECL_ByteN(N, C)              BYTE N[C];
#define ENGINE_DECL_IntN(N, C)               INT N[C];
#define ENGINE_DECL_FloatN(N, C)             FLOAT N[C];
#define ENGINE_DECL_NameN(N, C)              FName N[C];
#define ENGINE_DECL_StrN(N, C)               FStringNoInit N[C];
#define ENGINE_DECL_ObjN(T, N, C)            T* N[C];
#define ENGINE_DECL_ClassN(N, C)             UClass* N[C];
#define ENGINE_DECL_StructN(T, N, C)         T N[C];
#define ENGINE_DECL_ConfigStructN(T, N, C)   T N[C];
#define ENGINE_DECL_PtrN(T, N, C)            T* N[C];
#define ENGINE_DECL_ArrByte(N)               TArrayNoInit<BYTE> N;
#define ENGINE_DECL_ArrInt(N)                TArrayNoInit<INT> N;
#define ENGINE_DECL_ArrFloat(N)              TArrayNoInit<FLOAT> N;
#define ENGINE_DECL_ArrName(N)               TArrayNoInit<FName> N;
#define ENGINE_DECL_ArrStr(N)                TArrayNoInit<FString> N;
#define ENGINE_DECL_ArrObj(T, N)             TArrayNoInit<T*> N;
#define ENGINE_DECL_ArrClass(N)              TArrayNoInit<UClass*> N;
#define ENGINE_DECL_ArrPtr(T, N)             TArrayNoInit<T*> N;
#define ENGINE_DECL_ArrStruct(T, N)          TArrayNoInit<T> N;

/*-----------------------------------------------------------------------------
    Reflected properties. Expanded inside a member of the owner, where
    ThisClass names the owner and D is an FNativeFieldDeclarer.
-----------------------------------------------------------------------------*/

#define ENGINE_FIELD_REFLECT(Kind, ...) ENGINE_REFLECT_##Kind(__VA_ARGS__)
#define ENGINE_FIELD_AT(N) (INT)offsetof(ThisClass, N)

#define ENGINE_REFLECT_BitsBegin()
#define ENGINE_REFLECT_BitsEnd()
#define ENGINE_REFLECT_Bit(N)                D.Bit(#N, sizeof(ThisClass), [](void* Obj) { ((ThisClass*)Obj)->N = 1; });
#define ENGINE_REFLECT_BitField(N, W)
#define ENGINE_REFLECT_NativeArr(T, N)       D.NativeArray(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_PtrInit(T, N, I)      D.Plain<UPointerProperty>(#N, ENGINE_FIELD_AT(N), 1);
#define ENGINE_REFLECT_Byte(N)               D.Plain<UByteProperty>(#N, ENGINE_FIELD_AT(N), 1);
#define ENGINE_REFLECT_Int(N)                D.Plain<UIntProperty>(#N, ENGINE_FIELD_AT(N), 1);
#define ENGINE_REFLECT_Float(N)              D.Plain<UFloatProperty>(#N, ENGINE_FIELD_AT(N), 1);
// Kept in the class's config file (a player's settings: in the user ini and so in the profile).
#define ENGINE_REFLECT_ConfigByte(N)         D.Config<UByteProperty>(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_ConfigFloat(N)        D.Config<UFloatProperty>(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_InputFloat(N)         D.InputAxis(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_InputByte(N)          D.InputButton(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_Name(N)               D.Plain<UNameProperty>(#N, ENGINE_FIELD_AT(N), 1);
#define ENGINE_REFLECT_Str(N)                D.Plain<UStrProperty>(#N, ENGINE_FIELD_AT(N), 1);
#define ENGINE_REFLECT_Obj(T, N)             D.Object(#N, ENGINE_FIELD_AT(N), 1, #T);
#define ENGINE_REFLECT_Class(N)              D.ClassRef(#N, ENGINE_FIELD_AT(N), 1);
#define ENGINE_REFLECT_Ptr(T, N)             D.Plain<UPointerProperty>(#N, ENGINE_FIELD_AT(N), 1);
#define ENGINE_REFLECT_Struct(T, N)          D.Struct(#N, ENGINE_FIELD_AT(N), 1, TNativeStruct<T>::Get());
#define ENGINE_REFLECT_Delegate(N)           D.Plain<UDelegateProperty>(#N, ENGINE_FIELD_AT(N), 1);
#define ENGINE_REFLECT_ByteN(N, C)           D.Plain<UByteProperty>(#N, ENGINE_FIELD_AT(N), C);
#define ENGINE_REFLECT_IntN(N, C)            D.Plain<UIntProperty>(#N, ENGINE_FIELD_AT(N), C);
#define ENGINE_REFLECT_FloatN(N, C)          D.Plain<UFloatProperty>(#N, ENGINE_FIELD_AT(N), C);
#define ENGINE_REFLECT_NameN(N, C)           D.Plain<UNameProperty>(#N, ENGINE_FIELD_AT(N), C);
#define ENGINE_REFLECT_StrN(N, C)            D.Plain<UStrProperty>(#N, ENGINE_FIELD_AT(N), C);
#define ENGINE_REFLECT_ObjN(T, N, C)         D.Object(#N, ENGINE_FIELD_AT(N), C, #T);
#define ENGINE_REFLECT_ClassN(N, C)          D.ClassRef(#N, ENGINE_FIELD_AT(N), C);
#define ENGINE_REFLECT_StructN(T, N, C)      D.Struct(#N, ENGINE_FIELD_AT(N), C, TNativeStruct<T>::Get());
#define ENGINE_REFLECT_ConfigStructN(T, N, C) D.Struct(#N, ENGINE_FIELD_AT(N), C, TNativeStruct<T>::Get(), PropertyFlags_Config);
#define ENGINE_REFLECT_PtrN(T, N, C)         D.Plain<UPointerProperty>(#N, ENGINE_FIELD_AT(N), C);
#define ENGINE_REFLECT_ArrByte(N)            D.Array<UByteProperty>(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_ArrInt(N)             D.Array<UIntProperty>(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_ArrFloat(N)           D.Array<UFloatProperty>(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_ArrName(N)            D.Array<UNameProperty>(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_ArrStr(N)             D.Array<UStrProperty>(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_ArrObj(T, N)          D.ObjectArray(#N, ENGINE_FIELD_AT(N), #T);
#define ENGINE_REFLECT_ArrClass(N)           D.ClassArray(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_ArrPtr(T, N)          D.Array<UPointerProperty>(#N, ENGINE_FIELD_AT(N));
#define ENGINE_REFLECT_ArrStruct(T, N)       D.StructArray(#N, ENGINE_FIELD_AT(N), TNativeStruct<T>::Get());

/*-----------------------------------------------------------------------------
    FNativeFieldDeclarer: declares one owner's reflected properties.
-----------------------------------------------------------------------------*/

class FNativeFieldDeclarer
{
public:
    explicit FNativeFieldDeclarer(UStruct* InOwner) : Owner(InOwner) {}
    ~FNativeFieldDeclarer() { ResolveObjectClasses(); }
    FNativeFieldDeclarer(const FNativeFieldDeclarer&) = delete;
    FNativeFieldDeclarer& operator=(const FNativeFieldDeclarer&) = delete;

    // Int, float, byte, name, string, pointer and delegate kinds.
    template<class T> void Plain(const char* Name, INT Offset, INT Count)
    {
        SetDim(Declare<T>(Owner, Name, Offset), Count);
    }
    // A property that SaveConfig writes and LoadConfig reads.
    template<class T> void Config(const char* Name, INT Offset)
    {
        if (UProperty* const Property = Declare<T>(Owner, Name, Offset))
            Property->PropertyFlags |= PropertyFlags_Config;
    }
    // A float that the input bindings' axis commands add to (Input.cpp).
    void InputAxis(const char* Name, INT Offset)
    {
        if (UProperty* const Property = Declare<UFloatProperty>(Owner, Name, Offset))
            Property->PropertyFlags |= PropertyFlags_Input;
    }
    // A byte that a "Button" binding holds at 1 while its key is down.
    void InputButton(const char* Name, INT Offset)
    {
        if (UProperty* const Property = Declare<UByteProperty>(Owner, Name, Offset))
            Property->PropertyFlags |= PropertyFlags_Input;
    }
    // An object reference to the class of the C++ type named TypeName ("AActor": the
    // class Actor); a received or loaded object of another class is refused by it.
    void Object(const char* Name, INT Offset, INT Count, const char* TypeName);
    void ClassRef(const char* Name, INT Offset, INT Count);
    // With Flags, what the property adds to its kind's (PropertyFlags_Config: kept in its class's config file).
    void Struct(const char* Name, INT Offset, INT Count, UStruct* Type, DWORD Flags = 0);
    // SetBit sets the member to 1 in a zeroed instance: where it lands gives
    // the word and the mask the C++ compiler chose.
    void Bit(const char* Name, size_t OwnerSize, void (*SetBit)(void*));
    template<class TInner> void Array(const char* Name, INT Offset)
    {
        if (UArrayProperty* const Outer = Declare<UArrayProperty>(Owner, Name, Offset))
            Declare<TInner>(Outer, Name, 0);
    }
    void ObjectArray(const char* Name, INT Offset, const char* TypeName);
    void ClassArray(const char* Name, INT Offset);
    void StructArray(const char* Name, INT Offset, UStruct* Type);
    // An array of pointers whose records native code builds, frees and stores.
    void NativeArray(const char* Name, INT Offset);

    // A property of kind T inside Where (a struct, class or array property); null
    // when object creation refused it (reported on GError already).
    template<class T, class... TArgs> static T* Declare(UField* Where, const char* Name, INT Offset, TArgs... Args)
    {
        UObject* const Memory = AllocateProperty(T::StaticClass(), Where, Name);
        return Memory ? new(Memory) T(EC_CppProperty, Offset, "", 0, Args...) : nullptr;
    }

private:
    static UObject* AllocateProperty(UClass* Kind, UField* Where, const char* Name);
    // Asking a class that has not registered for its StaticClass() would register it in the
    // middle of this one, before this one links (and many are only declared here): a
    // reference says UObject until a class of its name exists.
    static void SetObjectClass(UObjectProperty* Property, const char* TypeName);
    static void ResolveObjectClasses();
    static void SetDim(UProperty* Property, INT Count)
    {
        if (Property)
            Property->ArrayDim = (SWORD)Count;
    }

    UStruct* Owner;
};

/*-----------------------------------------------------------------------------
    Hand-declared config properties, for native settings that have no field
    list: a static constructor names each with its ini category.
-----------------------------------------------------------------------------*/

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

/*-----------------------------------------------------------------------------
    Reflected value structs: one UStruct per native type, made on first use.
-----------------------------------------------------------------------------*/

// Defined for each row of NativeStructs.inl, in the registrations' source.
template<class T> struct TNativeStruct
{
    static UStruct* Get();
};

// A struct descriptor of Size bytes named Name, inside Outer (the engine's
// value structs live in the object class, where the script declares them:
// loading that script reuses them in place), its members declared by
// Reflect; linking proves their offsets. Made while classes register, which
// may be before the transient package exists; null when creation failed.
UStruct* MakeNativeStruct(UObject* Outer, const char* Name, INT Size, void (*Reflect)(FNativeFieldDeclarer&));

/*-----------------------------------------------------------------------------
    The declaration of an engine class: registration family, field members
    and the static constructor that reflects them.
-----------------------------------------------------------------------------*/

// The one record of a class, filled from EngineClassList.inl.
template<class T> struct TEngineClassRecord;

#define ENGINE_SUPER(TClass) TEngineClassRecord<TClass>::Super

#define DECLARE_ENGINE_CLASS(TClass) \
    DECLARE_ENGINE_CLASS_WITH_CONSTRUCTOR(TClass) \
    TClass() {}

// The same for a class that declares its own default constructor.
#define DECLARE_ENGINE_CLASS_WITH_CONSTRUCTOR(TClass) \
    DECLARE_CLASS(TClass, TEngineClassRecord<TClass>::Super, TEngineClassRecord<TClass>::Flags, Engine) \
    static const char* StaticConfigName() { return TEngineClassRecord<TClass>::ConfigName; } \
    /* Reflects this level's field list when the class registers. */ \
    void StaticConstructor(); \
    alignas(8) BYTE NativeFieldsStart_[0]; \
    FIELDS_##TClass(ENGINE_FIELD_DECL)
