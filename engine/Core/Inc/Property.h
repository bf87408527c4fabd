/*=============================================================================
    Property.h: reflected properties, the typed members of structs, classes
    and function parameter blocks.

    A property says where its value lies in the owner's block (Offset), how
    many elements it has (ArrayDim) and how large one is (ElementSize), and
    it is the one interface through which values of its kind are compared,
    copied, cleared, destroyed, archived, sent, and turned into text and back.
    Element i of property P in block Base lies at
    Base + P.Offset + i * P.ElementSize.

    Rules for callers:
    - A property is usable once its owner's UStruct::Link has called its
      Link, which fixes ElementSize, Offset and the derived flags.
    - Layout is the host's: ElementSize is the sizeof of the native type,
      and Link aligns Offset to GetMinAlignment(), so native members declared
      in reflected order sit where linking puts them. Consecutive bools share
      one 32-bit word with masks in the host compiler's bit-field order (the
      first bool in the lowest bit with g++ here), so BITFIELD members and
      reflected bools are the same bits. Masks are never stored.
    - Stored and sent forms are fixed-width and independent of the host.
    - Text export appends to a growable string (no fixed buffers);
      ExportText empties it first. ImportText returns the position after
      what it read, or null when the text is not a value of the kind.
    - Per-element operations take the address of one element; the
      complete-value ones (CopyCompleteValue, DestroyValue) element 0.
=============================================================================*/
#pragma once

#include "Class.h"

class UEnum;
class UPackageMap;

/*-----------------------------------------------------------------------------
    Flag families.
-----------------------------------------------------------------------------*/

enum EPropertyFlags : DWORD
{
    PropertyFlags_Input           = 0x00000004,   // an axis or button that the input bindings write
    PropertyFlags_ExportObject    = 0x00000008,   // target exported inline with its owner
    PropertyFlags_OptionalParm    = 0x00000010,
    PropertyFlags_Net             = 0x00000020,   // replicated: RepOffset is stored
    PropertyFlags_Parm            = 0x00000080,
    PropertyFlags_OutParm         = 0x00000100,   // passed by reference
    PropertyFlags_ReturnParm      = 0x00000400,
    PropertyFlags_Native          = 0x00001000,   // storage managed by native code
    PropertyFlags_Transient       = 0x00002000,
    PropertyFlags_Config          = 0x00004000,
    PropertyFlags_Localized       = 0x00008000,
    PropertyFlags_GlobalConfig    = 0x00040000,
    PropertyFlags_NeedCtorLink    = 0x00400000,   // value needs construction, destruction or deep copy
    PropertyFlags_NotPorted       = 0x00800000,
    PropertyFlags_InlineObject    = 0x04000000,
    PropertyFlags_Deprecated      = 0x20000000,   // loaded but never saved
    PropertyFlags_InstancedObject = 0x80000000,   // target copied per owner
};

// The last argument of the text operations.
enum EPortFlags : DWORD
{
    PortFlags_LocalizedBools = 1,   // bools export the localised true and false words
    PortFlags_Delimited      = 2,   // one item of a larger text: strings and names quoted
    PortFlags_WarnFailures   = 4,   // unresolved object references are reported
    PortFlags_LocalizedOnly  = 8,   // only localised properties take part
};

// Selects the constructor with which native classes declare their properties.
enum ECppProperty { EC_CppProperty };


/*-----------------------------------------------------------------------------
    UProperty.
-----------------------------------------------------------------------------*/

class UProperty : public UField
{
    DECLARE_ABSTRACT_CLASS(UProperty, UField, ClassFlags_IsAProperty, Core)
    DECLARE_WITHIN(UField)

    SWORD      ArrayDim;            // elements of a static array; 1 for a plain value
    SWORD      ElementSize;         // bytes of one element, set by Link
    DWORD      PropertyFlags;
    WORD       RepOffset;           // replication condition in the class's script
    WORD       RepIndex;            // index in the class's replication records
    INT        Offset;              // element 0 in the owner's block, set by Link
    UProperty* ConfigLinkNext;
    UProperty* ConstructorLinkNext;
    UProperty* NextRef;
    UProperty* RepOwner;

    UProperty();
    UProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags);

    // UObject.
    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Counter) override;

    // The per-value operations, in slot order. The base forms of the
    // operations every kind must provide are fatal errors.
    virtual void CleanupDestroyed(BYTE* Data) const {}
    virtual void Link(FArchive& Ar, UProperty* Prev) {}
    // A null B stands for the zero value of the kind.
    virtual UBOOL Identical(const void* A, const void* B) const;
    virtual void ExportCpp(FOutputDevice& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEvent, UBOOL IsStruct) const;
    virtual void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const;
    virtual void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const;
    virtual UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const;
    virtual void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const;
    virtual const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const;
    // 1 when element Index was exported: a value equal to its default (or to
    // zero without one) is skipped unless Data and Defaults are the same block.
    virtual UBOOL ExportText(INT Index, FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const;
    // Owner receives the copy (or is null); Instance asks for per-owner copies of owned objects.
    virtual void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const;
    virtual void CopyCompleteValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const;
    virtual void ClearValue(BYTE* Data) const;
    virtual void DestroyValue(void* Data) const {}
    virtual UBOOL HasValue(const BYTE* Data) const;
    virtual UBOOL Port() const;
    virtual BYTE GetID() const;
    virtual UBOOL IsLocalized() const { return (PropertyFlags & PropertyFlags_Localized) != 0; }
    virtual void CountContentMem(FCountMem& Counter, BYTE* Data) const;
    // The alignment Link gives Offset: the native type's alignof.
    virtual INT GetMinAlignment() const { return 1; }

    // Bytes of the complete value.
    INT GetSize() const { return (INT)ArrayDim * ElementSize; }

    // Whether Ar takes this property's values at all (tagged and binary forms).
    UBOOL ShouldSerializeValue(FArchive& Ar) const;
    // Element ArrayIndex of block A equals that of block B (null B: the zero value).
    UBOOL Matches(const void* A, const void* B, INT ArrayIndex) const;

    // The token reader of the text importers. Result holds MaxLen characters
    // with the terminator; null on an over-long token or a bad quoted string.
    static const TCHAR* ReadToken(const TCHAR* Buffer, TCHAR* Result, INT MaxLen, UBOOL DottedNames);
    // The importers' token buffer for one word, name or object path.
    static constexpr INT ImportTokenSize = 1024;

protected:
    // The owner's current property block size rounded up to Alignment.
    INT AlignedOuterSize(INT Alignment) const;
    // "[n]" for a static array, else empty: the declarator suffix of ExportCpp.
    FString GetCppDim() const;
    void MissingOperation(const char* Operation) const;
};

/*-----------------------------------------------------------------------------
    Numeric and boolean kinds.
-----------------------------------------------------------------------------*/

class UByteProperty : public UProperty
{
    DECLARE_CLASS(UByteProperty, UProperty, 0, Core)

    UEnum* Enum;        // may be null; with one, the value indexes Enum->Names

    UByteProperty() : Enum(nullptr) {}
    UByteProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags, UEnum* InEnum = nullptr)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags), Enum(InEnum) {}

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Counter) override;

    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void CopyCompleteValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(BYTE); }

    // Bits of the network form: enough for the enumerators, at most a byte.
    INT GetNetBits() const;
};

class UIntProperty : public UProperty
{
    DECLARE_CLASS(UIntProperty, UProperty, 0, Core)

    UIntProperty() {}
    UIntProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags) {}

    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void CopyCompleteValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(INT); }
};

class UBoolProperty : public UProperty
{
    DECLARE_CLASS(UBoolProperty, UProperty, ClassFlags_IsABoolProperty, Core)

    DWORD BitMask;      // the one bit of the shared word, once linked

    UBoolProperty() : BitMask(0) {}
    UBoolProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags), BitMask(0) {}

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Counter) override;

    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCpp(FOutputDevice& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEvent, UBOOL IsStruct) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(DWORD); }

    // Sets or clears this bool's bit of the shared word at Data; the other bits stay.
    void SetValue(void* Data, UBOOL bValue) const
    {
        DWORD& Word = *(DWORD*)Data;
        Word = bValue ? (Word | BitMask) : (Word & ~BitMask);
    }
};

class UFloatProperty : public UProperty
{
    DECLARE_CLASS(UFloatProperty, UProperty, 0, Core)

    UFloatProperty() {}
    UFloatProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags) {}

    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void CopyCompleteValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(FLOAT); }
};

// A native pointer-sized integer that script can hold but not use. In memory
// it is the host's PTRINT; its stored and network forms stay 32 bits.
class UPointerProperty : public UProperty
{
    DECLARE_CLASS(UPointerProperty, UProperty, 0, Core)

    UPointerProperty() {}
    UPointerProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags) {}

    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void CopyCompleteValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(PTRINT); }
};

/*-----------------------------------------------------------------------------
    Text kinds.
-----------------------------------------------------------------------------*/

class UNameProperty : public UProperty
{
    DECLARE_CLASS(UNameProperty, UProperty, 0, Core)

    UNameProperty() {}
    UNameProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags) {}

    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void CopyCompleteValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(FName); }
};

class UStrProperty : public UProperty
{
    DECLARE_CLASS(UStrProperty, UProperty, 0, Core)

    UStrProperty() {}
    UStrProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags) {}

    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCpp(FOutputDevice& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEvent, UBOOL IsStruct) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    void DestroyValue(void* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(FString); }
};

static_assert(sizeof(FName) == 4, "a name property element is one name index");

/*-----------------------------------------------------------------------------
    Reference kinds: object, class and delegate.

    Their values take part in garbage collection (CleanupDestroyed clears a
    reference to an object being destroyed) and in object construction (an
    owned target is copied per owner; a delegate bound to the defaults
    follows the new owner). Text import resolves references by name through
    the object lookup, and refuses an object outside the property's class.
-----------------------------------------------------------------------------*/

// A script delegate: the function named FunctionName, called on Object.
// Null and None when unbound.
struct FScriptDelegate
{
    UObject* Object;
    FName    FunctionName;
};

class UObjectProperty : public UProperty
{
    DECLARE_CLASS(UObjectProperty, UProperty, ClassFlags_IsAProperty | ClassFlags_IsAObjectProperty, Core)

    UClass* PropertyClass;      // every referenced object is one, or derives from it

    UObjectProperty() : PropertyClass(nullptr) {}
    UObjectProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags, UClass* InClass)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags), PropertyClass(InClass) {}

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Counter) override;

    void CleanupDestroyed(BYTE* Data) const override;
    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void CopyCompleteValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(UObject*); }
};

// A reference to a class that is MetaClass or derives from it. Tagged as an
// object property.
class UClassProperty : public UObjectProperty
{
    DECLARE_CLASS(UClassProperty, UObjectProperty, 0, Core)

    UClass* MetaClass;

    UClassProperty() : MetaClass(nullptr) {}
    UClassProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags, UClass* InMetaClass);

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Counter) override;

    // A class outside MetaClass's family is dropped: the value becomes null
    // and the import still succeeds.
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    BYTE GetID() const override;
};

// A delegate property lives in a class. Its name is the delegate's name with
// two characters before it and ten after it; the class also holds the
// signature function under the delegate's own name.
class UDelegateProperty : public UProperty
{
    DECLARE_CLASS(UDelegateProperty, UProperty, ClassFlags_IsAProperty, Core)

    UFunction* Function;        // the signature

    UDelegateProperty() : Function(nullptr) {}
    UDelegateProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags, UFunction* InFunction = nullptr)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags), Function(InFunction) {}

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Counter) override;

    void CleanupDestroyed(BYTE* Data) const override;
    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    // Never fails: a text that names no compatible function stores (null, None).
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void CopyCompleteValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(FScriptDelegate); }

    // The signature's name: this property's name without its first two and
    // last ten characters. False when the name is too short to hold one.
    UBOOL GetSignatureName(char* Result, INT MaxLen) const;
};

/*-----------------------------------------------------------------------------
    Container kinds: dynamic array, fixed array and map.

    Every operation on a container delegates to its inner property element by
    element. Inner properties have Offset 0 and are linked by their
    container's Link. A map only reserves storage and declares its native
    type: its values are never compared, stored, copied or turned into text.
-----------------------------------------------------------------------------*/

class UArrayProperty : public UProperty
{
    DECLARE_CLASS(UArrayProperty, UProperty, ClassFlags_IsAProperty, Core)

    UProperty* Inner;

    UArrayProperty() : Inner(nullptr) {}
    UArrayProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags), Inner(nullptr) {}

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Counter) override;

    // The native declaration path: the property declared inside is the inner one.
    void AddCppProperty(UProperty* Property) override;

    void CleanupDestroyed(BYTE* Data) const override;
    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    // A deep copy: the two arrays never share storage.
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    void DestroyValue(void* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    UBOOL IsLocalized() const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override { return alignof(FArray); }

    // Grows the array at Data with zeroed elements until element Index exists
    // and returns its address: the step that rebuilds an array stored element
    // by element. The index comes from a file, so it is refused (null) when
    // negative, beyond any static array's 16-bit dimension, or asking for more
    // new elements than the archive has bytes left.
    BYTE* GrowToStoredIndex(FArchive& Ar, void* Data, INT Index) const;

private:
    void DestroyArray(FArray* Array) const;
    void AddZeroedElements(FArray* Array, INT Count) const;
};

class UFixedArrayProperty : public UProperty
{
    DECLARE_CLASS(UFixedArrayProperty, UProperty, ClassFlags_IsAProperty, Core)

    UProperty* Inner;
    INT        Count;           // inner elements stored in place

    UFixedArrayProperty() : Inner(nullptr), Count(0) {}

    void Serialize(FArchive& Ar) override;

    void CleanupDestroyed(BYTE* Data) const override;
    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override {}
    void DestroyValue(void* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override { return 0; }
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override {}
    INT GetMinAlignment() const override;
};

// Map storage is the native map type; its size does not depend on the key
// and value types.
typedef TMap<INT, INT> FScriptMapStorage;

class UMapProperty : public UProperty
{
    DECLARE_CLASS(UMapProperty, UProperty, ClassFlags_IsAProperty, Core)

    UProperty* Key;
    UProperty* Value;

    UMapProperty() : Key(nullptr), Value(nullptr) {}

    void Serialize(FArchive& Ar) override;

    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override { return 1; }
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override {}
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override { return 1; }
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override {}
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override { return Buffer; }
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override {}
    void ClearValue(BYTE* Data) const override {}
    void DestroyValue(void* Data) const override {}
    UBOOL HasValue(const BYTE* Data) const override { return 0; }
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override {}
    INT GetMinAlignment() const override { return alignof(FScriptMapStorage); }
};

/*-----------------------------------------------------------------------------
    UStructProperty: a script struct's property block embedded in its owner.

    Operations walk the struct's members (own first, then each inheritance
    super's) and apply theirs member by member. Vectors, rotators and colours
    are always stored packed; vectors, rotators, compressed positions,
    quaternions and planes have compact network forms. The text form is the
    parenthesised member list that ini files and default properties use:
    "(A=1,C=3)", members equal to their defaults left out.
-----------------------------------------------------------------------------*/

class UStructProperty : public UProperty
{
    DECLARE_CLASS(UStructProperty, UProperty, ClassFlags_IsAProperty, Core)

    UStruct* Struct;

    UStructProperty() : Struct(nullptr) {}
    UStructProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags, UStruct* InStruct)
        : UProperty(EC_CppProperty, InOffset, InCategory, InFlags), Struct(InStruct) {}

    void Serialize(FArchive& Ar) override;
    void CountMem(FCountMem& Counter) override;

    void CleanupDestroyed(BYTE* Data) const override;
    void Link(FArchive& Ar, UProperty* Prev) override;
    UBOOL Identical(const void* A, const void* B) const override;
    void ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const override;
    void SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const override;
    UBOOL NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const override;
    void ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const override;
    // Unknown members are logged and skipped; members assigned before a
    // failure keep their new values.
    const TCHAR* ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const override;
    void CopySingleValue(void* Dest, void* Src, UObject* Owner = nullptr, INT Instance = 0) const override;
    void ClearValue(BYTE* Data) const override;
    void DestroyValue(void* Data) const override;
    UBOOL HasValue(const BYTE* Data) const override;
    UBOOL IsLocalized() const override;
    void CountContentMem(FCountMem& Counter, BYTE* Data) const override;
    INT GetMinAlignment() const override;

    // Whether an element of this property holds a whole value of Struct. A
    // struct that was still being laid out when this property was linked (a
    // file can make one contain itself) outgrows the element: such a value
    // is neither read nor touched.
    UBOOL HoldsStruct() const { return Struct && Struct->GetPropertiesSize() <= ElementSize; }
};

static_assert(sizeof(FScriptMapStorage) == sizeof(TMap<FName, FString>), "map storage is one size for every key and value");
