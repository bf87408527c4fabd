/*=============================================================================
    Struct_Tagged.cpp: the tagged form of a property block: property tags,
    the size-counting archive, and UStruct::SerializeTaggedProperties.

    Writing leaves out every value equal to its reference (the defaults
    block, or zero) and ends the list with None. Reading matches each tag to
    a property by name and skips, by the stored size and without a message,
    whatever no longer fits the current layout. Everything a tag says comes
    from a file: sizes are checked against the data left when the tag is
    read, indices against the property's dimension or the array's bound, and
    lists nest no deeper than MaxTaggedNesting.
=============================================================================*/
#include "CorePrivate.h"

// Struct values nest lists inside lists. Real layouts stay far below this;
// a file that nests deeper is refused before it can exhaust the stack.
static const INT MaxTaggedNesting = 128;

// Largest index the longest array-index form can carry (30 bits).
static const INT MaxTaggedArrayIndex = 0x3FFFFFFF;

static UBOOL IsBoolProperty(const UProperty* Property)
{
    return (Property->GetClass()->ClassFlags & ClassFlags_IsABoolProperty) != 0;
}

/*-----------------------------------------------------------------------------
    The property operations the tagged form relies on.
-----------------------------------------------------------------------------*/

// Native storage is never archived, transient values never stored, and
// deprecated values are read from old data but never written again.
UBOOL UProperty::ShouldSerializeValue(FArchive& Ar) const
{
    if (PropertyFlags & PropertyFlags_Native)
        return 0;
    if ((PropertyFlags & PropertyFlags_Transient) && Ar.IsPersistent())
        return 0;
    if ((PropertyFlags & PropertyFlags_Deprecated) && Ar.IsSaving())
        return 0;
    return 1;
}

UBOOL UProperty::Matches(const void* A, const void* B, INT ArrayIndex) const
{
    const INT Off = Offset + ArrayIndex * ElementSize;
    return Identical((const BYTE*)A + Off, B ? (const BYTE*)B + Off : nullptr);
}

/*-----------------------------------------------------------------------------
    FPropertyTag::FArchiveCountSize.
-----------------------------------------------------------------------------*/

// Versions are copied too, so every kind picks the form the real write will use.
FPropertyTag::FArchiveCountSize::FArchiveCountSize(FArchive& InSaveAr)
    : Size(0)
    , SaveAr(InSaveAr)
{
    ArIsSaving = InSaveAr.ArIsSaving;
    ArIsPersistent = InSaveAr.ArIsPersistent;
    ArVer = InSaveAr.ArVer;
    ArLicenseeVer = InSaveAr.ArLicenseeVer;
    ArNetVer = InSaveAr.ArNetVer;
}

// The compact index counts itself through Serialize.
void FPropertyTag::FArchiveCountSize::CountIndex(INT Index)
{
    FCompactIndex Compact(Index);
    *this << Compact;
}

FArchive& FPropertyTag::FArchiveCountSize::operator<<(FName& InName)
{
    CountIndex(SaveAr.MapName(&InName));
    return *this;
}

FArchive& FPropertyTag::FArchiveCountSize::operator<<(UObject*& Object)
{
    CountIndex(SaveAr.MapObject(Object));
    return *this;
}

/*-----------------------------------------------------------------------------
    FPropertyTag.
-----------------------------------------------------------------------------*/

FPropertyTag::FPropertyTag()
    : Type(0)
    , Info(0)
    , Name(NAME_None)
    , ItemName(NAME_None)
    , Size(0)
    , ArrayIndex(INDEX_NONE)
{
}

FPropertyTag::FPropertyTag(FArchive& InSaveAr, UProperty* Property, INT InIndex, BYTE* Value)
    : Type(Property->GetID())
    , Info(Type)
    , Name(Property->GetFName())
    , ItemName(NAME_None)
    , Size(0)
    , ArrayIndex(InIndex)
{
    check(TagTypeFits(Type));
    check(InIndex >= 0 && InIndex <= MaxTaggedArrayIndex);
    if (UStructProperty* const StructProperty = Cast<UStructProperty>(Property))
        ItemName = StructProperty->Struct->GetFName();

    FArchiveCountSize Counter(InSaveAr);
    SerializeTaggedProperty(Counter, Property, Value, 0);
    Size = Counter.Size;
    Info |= SizeClassFor(Size);

    const UBOOL bFlag = IsBoolProperty(Property) ? Property->HasValue(Value) : ArrayIndex != 0;
    if (bFlag)
        Info |= TagInfo_ArrayFlag;
}

BYTE FPropertyTag::SizeClassFor(INT Bytes)
{
    switch (Bytes)
    {
        case 1:  return TagInfo_Size1;
        case 2:  return TagInfo_Size2;
        case 4:  return TagInfo_Size4;
        case 12: return TagInfo_Size12;
        case 16: return TagInfo_Size16;
        default: break;
    }
    if (Bytes >= 0 && Bytes <= MAXBYTE)
        return TagInfo_SizeByte;
    if (Bytes >= 0 && Bytes <= (INT)MAXWORD)
        return TagInfo_SizeWord;
    return TagInfo_SizeInt;
}

void FPropertyTag::SerializeSize(FArchive& Ar)
{
    switch (Info & TagInfo_SizeMask)
    {
        case TagInfo_Size1:  Size = 1;  return;
        case TagInfo_Size2:  Size = 2;  return;
        case TagInfo_Size4:  Size = 4;  return;
        case TagInfo_Size12: Size = 12; return;
        case TagInfo_Size16: Size = 16; return;
        case TagInfo_SizeByte:
        {
            BYTE Small = (BYTE)Size;
            Ar << Small;
            Size = Small;
            return;
        }
        case TagInfo_SizeWord:
        {
            WORD Medium = (WORD)Size;
            Ar << Medium;
            Size = Medium;
            return;
        }
        default:
            Ar << Size;
            return;
    }
}

// One byte up to 127, two up to 16,383, else four: the top bits of the first
// byte say which.
void FPropertyTag::SerializeArrayIndex(FArchive& Ar)
{
    if (!Ar.IsLoading())
    {
        BYTE Bytes[4];
        INT Count = 1;
        if (ArrayIndex <= 0x7F)
        {
            Bytes[0] = (BYTE)ArrayIndex;
        }
        else if (ArrayIndex <= 0x3FFF)
        {
            Bytes[0] = (BYTE)(0x80 | (ArrayIndex >> 8));
            Bytes[1] = (BYTE)ArrayIndex;
            Count = 2;
        }
        else
        {
            Bytes[0] = (BYTE)(0xC0 | (ArrayIndex >> 24));
            Bytes[1] = (BYTE)(ArrayIndex >> 16);
            Bytes[2] = (BYTE)(ArrayIndex >> 8);
            Bytes[3] = (BYTE)ArrayIndex;
            Count = 4;
        }
        for (INT i = 0; i < Count; i++)
            Ar << Bytes[i];
        return;
    }

    BYTE First = 0;
    Ar << First;
    if (!(First & 0x80))
    {
        ArrayIndex = First;
        return;
    }
    BYTE Rest[3] = {0, 0, 0};
    if ((First & 0xC0) == 0x80)
    {
        Ar << Rest[0];
        ArrayIndex = ((First & 0x7F) << 8) + Rest[0];
        return;
    }
    Ar << Rest[0] << Rest[1] << Rest[2];
    ArrayIndex = ((First & 0x3F) << 24) + (Rest[0] << 16) + (Rest[1] << 8) + Rest[2];
}

// A size read from a file is refused when it is negative or runs past the
// archive's known end; the refused tag reads as None, so the list stops.
FArchive& operator<<(FArchive& Ar, FPropertyTag& Tag)
{
    Ar << Tag.Name;
    if (Tag.Name == NAME_None)
        return Ar;

    Ar << Tag.Info;
    Tag.Type = Tag.Info & TagInfo_TypeMask;
    if (Tag.Type == NAME_StructProperty)
        Ar << Tag.ItemName;
    Tag.SerializeSize(Ar);

    const UBOOL bIndexed = (Tag.Info & TagInfo_ArrayFlag) && Tag.Type != NAME_BoolProperty;
    if (bIndexed)
        Tag.SerializeArrayIndex(Ar);
    else if (Ar.IsLoading())
        Tag.ArrayIndex = 0;

    if (!Ar.IsLoading())
        return Ar;
    const INT Left = Ar.BytesLeft();
    if (Ar.IsError() || Tag.Size < 0 || (Left >= 0 && Tag.Size > Left))
    {
        Ar.SetError();
        Tag.Name = NAME_None;
    }
    return Ar;
}

void FPropertyTag::SerializeTaggedProperty(FArchive& Ar, UProperty* Property, BYTE* Value, INT MaxReadBytes)
{
    if (!IsBoolProperty(Property))
    {
        Property->SerializeItem(Ar, Value, MaxReadBytes);
        return;
    }
    // A bool's value is the tag's bit 7: nothing follows the tag.
    if (Ar.IsLoading())
        ((UBoolProperty*)Property)->SetValue(Value, (Info & TagInfo_ArrayFlag) != 0);
}

/*-----------------------------------------------------------------------------
    Writing.
-----------------------------------------------------------------------------*/

// A value inside a value being measured was measured with its tag: adding
// that size, instead of measuring it again, keeps nested structs from
// doubling the work at every level.
static void WriteTaggedValue(FArchive& Ar, FPropertyTag& Tag, UProperty* Property, BYTE* Value)
{
    if (FPropertyTag::FArchiveCountSize* const Counter = dynamic_cast<FPropertyTag::FArchiveCountSize*>(&Ar))
        Counter->Size += Tag.Size;
    else
        Tag.SerializeTaggedProperty(Ar, Property, Value, 0);
}

// Values equal to their reference are left out: a class, or a block with a
// defaults class, is compared (beyond the defaults' end, with zero); a plain
// struct without defaults writes every value.
static void SaveTaggedProperties(UStruct* Struct, FArchive& Ar, BYTE* Data, UClass* DefaultsClass)
{
    const UBOOL bCompare = DefaultsClass || Struct->IsA(UClass::StaticClass());
    BYTE* const Defaults = DefaultsClass ? DefaultsClass->Defaults.GetData() : nullptr;
    const INT DefaultsSize = DefaultsClass ? DefaultsClass->Defaults.Num() : 0;

    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Struct); It; ++It)
    {
        UProperty* const Property = *It;
        // A kind whose identifier overflows the type bits could never be
        // matched on reading (the pointer kind: its values are process-local).
        if (!Property->ShouldSerializeValue(Ar) || !TagTypeFits(Property->GetID()))
            continue;
        for (INT Index = 0; Index < Property->ArrayDim; Index++)
        {
            const INT Off = Property->Offset + Index * Property->ElementSize;
            if (bCompare)
            {
                BYTE* const Reference = Defaults && Off + Property->ElementSize <= DefaultsSize ? Defaults : nullptr;
                if (Property->Matches(Data, Reference, Index))
                    continue;
            }
            FPropertyTag Tag(Ar, Property, Index, Data + Off);
            Ar << Tag;
            WriteTaggedValue(Ar, Tag, Property, Data + Off);
        }
    }
    FName End = NAME_None;
    Ar << End;
}

/*-----------------------------------------------------------------------------
    Reading.
-----------------------------------------------------------------------------*/

// Drops the value that follows a tag; the size was checked when the tag was read.
static void SkipValue(FArchive& Ar, const FPropertyTag& Tag)
{
    BYTE Scratch[256];
    for (INT Left = Tag.Size; Left > 0 && !Ar.IsError();)
    {
        const INT Step = Left < (INT)sizeof(Scratch) ? Left : (INT)sizeof(Scratch);
        Ar.Serialize(Scratch, Step);
        Left -= Step;
    }
}

static UProperty* FindTaggedProperty(UStruct* Struct, FName Name)
{
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Struct); It; ++It)
        if (It->GetFName() == Name)
            return *It;
    return nullptr;
}

// A dynamic array stored element by element: tags of the inner kind, each
// with its element's index. The array grows with zeroed elements to reach
// the index; GrowToStoredIndex refuses an index no stored array could have.
static UBOOL LoadArrayElement(FArchive& Ar, FPropertyTag& Tag, UProperty* Property, BYTE* Data)
{
    UArrayProperty* const Array = Cast<UArrayProperty>(Property);
    if (!Array || !Array->Inner || Tag.Type == NAME_ArrayProperty || Tag.Type != Array->Inner->GetID())
        return 0;
    if (!Array->ShouldSerializeValue(Ar))
    {
        SkipValue(Ar, Tag);
        return 1;
    }
    BYTE* const Element = Array->GrowToStoredIndex(Ar, Data + Array->Offset, Tag.ArrayIndex);
    if (Element)
        Tag.SerializeTaggedProperty(Ar, Array->Inner, Element, 0);
    return 1;
}

// Whether a value of the tag's kind, name and index can go into Property.
static UBOOL TagFits(FArchive& Ar, const FPropertyTag& Tag, UProperty* Property)
{
    if (Tag.Type != Property->GetID() || Tag.ArrayIndex >= Property->ArrayDim)
        return 0;
    UStruct* const Struct = Tag.Type == NAME_StructProperty ? ((UStructProperty*)Property)->Struct : nullptr;
    if (Tag.Type == NAME_StructProperty && (!Struct || Tag.ItemName != Struct->GetFName()))
        return 0;
    return Property->ShouldSerializeValue(Ar);
}

static void LoadTaggedValue(UStruct* Struct, FArchive& Ar, FPropertyTag& Tag, BYTE* Data)
{
    UProperty* const Property = FindTaggedProperty(Struct, Tag.Name);
    if (!Property)
    {
        SkipValue(Ar, Tag);
        return;
    }
    if (LoadArrayElement(Ar, Tag, Property, Data))
        return;

    // The element's address is formed only once the index is known to be in
    // range: a stored index times the element size can overflow.
    if (Tag.Type == NAME_ByteProperty && Property->GetID() == NAME_FloatProperty)
    {
        // A byte kept from an older layout where the property was a byte.
        if (Tag.ArrayIndex >= Property->ArrayDim)
        {
            SkipValue(Ar, Tag);
            return;
        }
        BYTE Old = 0;
        Ar << Old;
        *(FLOAT*)(Data + Property->Offset + Tag.ArrayIndex * Property->ElementSize) = (FLOAT)Old;
        return;
    }
    if (!TagFits(Ar, Tag, Property))
    {
        SkipValue(Ar, Tag);
        return;
    }

    BYTE* const Element = Data + Property->Offset + Tag.ArrayIndex * Property->ElementSize;
    const INT Start = Ar.Tell();
    Tag.SerializeTaggedProperty(Ar, Property, Element, Tag.Size);
    // Old data: the stored size wins over what the kind consumed.
    if (Ar.LicenseeVer() < VER_TaggedSizeUnchecked && Start >= 0 && !Ar.IsError() && Ar.Tell() != Start + Tag.Size)
        Ar.Seek(Start + Tag.Size);
}

static void LoadTaggedProperties(UStruct* Struct, FArchive& Ar, BYTE* Data)
{
    while (!Ar.IsError())
    {
        FPropertyTag Tag;
        Ar << Tag;
        if (Tag.Name == NAME_None)
            return;
        LoadTaggedValue(Struct, Ar, Tag, Data);
    }
}

/*-----------------------------------------------------------------------------
    UStruct::SerializeTaggedProperties.
-----------------------------------------------------------------------------*/

// How deep lists are nested right now; the Core's serialisation runs on the
// main thread only. The scope restores it even when a fatal error unwinds.
static INT TaggedNesting = 0;

struct FTaggedNestingScope
{
    FTaggedNestingScope()  { TaggedNesting++; }
    ~FTaggedNestingScope() { TaggedNesting--; }
    UBOOL TooDeep() const  { return TaggedNesting > MaxTaggedNesting; }
};

void UStruct::SerializeTaggedProperties(FArchive& Ar, BYTE* Data, UClass* DefaultsClass)
{
    const FTaggedNestingScope Nesting;
    if (Nesting.TooDeep())
    {
        Ar.SetError();
        return;
    }
    if (Ar.IsLoading())
        LoadTaggedProperties(this, Ar, Data);
    else
        SaveTaggedProperties(this, Ar, Data, DefaultsClass);
}
