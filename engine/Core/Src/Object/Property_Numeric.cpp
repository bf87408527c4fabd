/*=============================================================================
    Property_Numeric.cpp: the scalar property kinds: byte (optionally an
    enumeration), integer, bool, float and pointer.
=============================================================================*/
#include "CorePrivate.h"

// Gives each scalar kind the same set of operations on raw value memory: layout, comparison,
// archive and network transfer, text export and import, copying, clearing and memory counting.
// Link runs first, since it fixes the element size, the offset and, for bools, the bit mask that
// the other methods rely on when they are handed a data address. Values travel as bytes through
// SerializeItem and NetSerializeItem, and as text through ExportTextItem and ImportText. The
// importers return the position after the text they used, so a caller can go on from there, and
// the byte and bool importers return null for text they reject. Bools differ from the rest because
// several can share one DWORD, so their code has to leave the neighbouring bits alone.
IMPLEMENT_CLASS(UByteProperty)
IMPLEMENT_CLASS(UIntProperty)
IMPLEMENT_CLASS(UBoolProperty)
IMPLEMENT_CLASS(UFloatProperty)
IMPLEMENT_CLASS(UPointerProperty)

static inline UBOOL IsDigit(TCHAR C)
{
    return C >= '0' && C <= '9';
}

// Appends one formatted number; numbers never come near the buffer's size.
static void AppendNumber(FString& ValueStr, const TCHAR* Fmt, ...) FORMAT_PRINTF(2, 3);
static void AppendNumber(FString& ValueStr, const TCHAR* Fmt, ...)
{
    // The formatted text is cut at this size instead of overrunning, because the array length is
    // passed to the formatter.
    TCHAR Buffer[64];
    va_list Args;
    va_start(Args, Fmt);
    appVsnprintf(Buffer, ARRAY_COUNT(Buffer), Fmt, Args);
    va_end(Args);
    ValueStr += Buffer;
}

// The integer rule: a leading minus sign or digit starts a number, and the
// whole run of signs and digits is consumed. Anything else leaves Value and
// returns the start; the import never fails.
static const TCHAR* ImportInteger(const TCHAR* Buffer, INT& Value)
{
    if (*Buffer != '-' && !IsDigit(*Buffer))
        return Buffer;
    // Only the leading number counts, although the loop below skips more: "12-5" stores 12 and
    // moves past all four characters, and a lone "-" stores 0 and is consumed.
    Value = appAtoi(Buffer);
    while (*Buffer == '-' || IsDigit(*Buffer))
        Buffer++;
    return Buffer;
}

/*-----------------------------------------------------------------------------
    UByteProperty.
-----------------------------------------------------------------------------*/

void UByteProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // The reference may be null, which makes this a plain numeric byte.
    Ar << *(UObject**)&Enum;
    // The reference comes from the file: it must name an enumeration.
    if (Ar.IsLoading() && Enum && !((UObject*)Enum)->IsA(UEnum::StaticClass()))
    {
        // Clearing the pointer before going on keeps later code from reading Names out of an
        // object of another class; the property then behaves as a plain byte.
        Enum = nullptr;
        Ar.SetError();
    }
}

void UByteProperty::CountMem(FCountMem& Counter)
{
    Counter.BeginUObject(this, nullptr);
    Super::CountMem(Counter);
    // Added between the Begin and End calls so that the extra field is charged to this object.
    Counter.Add(sizeof(Enum));
    Counter.EndUObject(false);
}

void UByteProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(BYTE);
    Offset = AlignedOuterSize(GetMinAlignment());
}

UBOOL UByteProperty::Identical(const void* A, const void* B) const
{
    // A null B stands for the zero default, so comparing against nothing asks whether A is 0. The
    // other kinds here follow the same rule.
    return *(const BYTE*)A == (B ? *(const BYTE*)B : 0);
}

void UByteProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("BYTE");
}

void UByteProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    // An enumeration value is archived as its index, not its name, so reordering or inserting
    // enumerators changes what already saved bytes mean.
    Ar << *(BYTE*)Data;
}

// An enumeration of more than 256 names still has only a byte to send.
INT UByteProperty::GetNetBits() const
{
    if (!Enum)
        return 8;
    // The width is the number of bits needed to number the names from 0: five names need 3 bits,
    // for the values 0 to 4, and a single name needs none. Both ends must therefore agree on the
    // number of names, or the rest of the bit stream is read out of step.
    const INT Bits = (INT)(appCeilLogTwo((DWORD)Enum->Names.Num()) & 0xFF);
    return Bits < 8 ? Bits : 8;
}

UBOOL UByteProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    if (Ar.IsLoading())
        *(BYTE*)Data = 0;               // bits the sender does not send are zero
    // When fewer than 8 bits are received, the upper bits of the byte are not written here, which
    // is why the byte is cleared first on loading.
    Ar.SerializeBits(Data, GetNetBits());
    return 1;
}

void UByteProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    const BYTE Value = *Data;
    if (!Enum)
    {
        AppendNumber(ValueStr, "%i", (INT)Value);
        return;
    }
    // A stored byte can lie past the end of the list: with three names, 0 to 2 print a name and 3
    // prints the marker.
    ValueStr += Value < Enum->Names.Num() ? *Enum->Names(Value) : "(INVALID)";
}

const TCHAR* UByteProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    if (Enum)
    {
        TCHAR Token[ImportTokenSize];
        // Buffer itself is not advanced, so the numeric fallback below can start again from the
        // same text when the token is no enumerator.
        const TCHAR* const After = ReadToken(Buffer, Token, ARRAY_COUNT(Token), 0);
        if (!After)
            return nullptr;
        // FNAME_Find only looks the text up and does not add a name to the table for arbitrary
        // input; text that was never registered comes back as NAME_None.
        const FName Found(Token, FNAME_Find);
        if (Found != NAME_None)
        {
            for (INT i = 0; i < Enum->Names.Num(); i++)
            {
                // The index is the value to store, and the first match wins if a name is listed
                // twice.
                if (Enum->Names(i) == Found)
                {
                    *Data = (BYTE)i;
                    return After;
                }
            }
        }
    }
    // Not an enumerator: a plain number, stored modulo 256.
    if (!IsDigit(*Buffer))
        return nullptr;
    *Data = (BYTE)appAtoi(Buffer);
    // Digits are consumed even beyond what a byte can hold: "300" stores 44 and leaves the
    // position after the last 0.
    while (IsDigit(*Buffer))
        Buffer++;
    return Buffer;
}

void UByteProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    *(BYTE*)Dest = *(const BYTE*)Src;
}

void UByteProperty::CopyCompleteValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    // Elements are one byte each, so the element count is also the byte count.
    appMemcpy(Dest, Src, ArrayDim);
}

void UByteProperty::ClearValue(BYTE* Data) const
{
    *Data = 0;
}

UBOOL UByteProperty::HasValue(const BYTE* Data) const
{
    return *Data != 0;
}

void UByteProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add(sizeof(BYTE));
}

/*-----------------------------------------------------------------------------
    UIntProperty.
-----------------------------------------------------------------------------*/

void UIntProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(INT);
    Offset = AlignedOuterSize(GetMinAlignment());
}

UBOOL UIntProperty::Identical(const void* A, const void* B) const
{
    return *(const INT*)A == (B ? *(const INT*)B : 0);
}

void UIntProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("INT");
}

void UIntProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    Ar << *(INT*)Data;
}

UBOOL UIntProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    // The full integer is sent, with none of the bit packing that bytes and bools use.
    Ar << *(INT*)Data;
    return 1;
}

void UIntProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    AppendNumber(ValueStr, "%i", *(const INT*)Data);
}

const TCHAR* UIntProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    // Text that does not start a number leaves the old value in place and returns Buffer
    // unchanged, so a caller sees no progress, not a null.
    return ImportInteger(Buffer, *(INT*)Data);
}

void UIntProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    *(INT*)Dest = *(const INT*)Src;
}

void UIntProperty::CopyCompleteValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    appMemcpy(Dest, Src, GetSize());
}

void UIntProperty::ClearValue(BYTE* Data) const
{
    *(INT*)Data = 0;
}

UBOOL UIntProperty::HasValue(const BYTE* Data) const
{
    return *(const INT*)Data != 0;
}

void UIntProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add(sizeof(INT));
}

/*-----------------------------------------------------------------------------
    UBoolProperty.
-----------------------------------------------------------------------------*/

void UBoolProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // Masks are never stored; archives that only visit or copy carry them.
    if (Ar.IsLoading() || Ar.IsSaving())
        return;
    // The mask passes through the archive as 64 bits and is narrowed again afterwards. Loading
    // skips this because Link derives the mask from the order of the properties.
    QWORD Mask = BitMask;
    Ar << Mask;
    BitMask = (DWORD)Mask;
}

void UBoolProperty::CountMem(FCountMem& Counter)
{
    Counter.BeginUObject(this, nullptr);
    Super::CountMem(Counter);
    Counter.Add(sizeof(BitMask));
    Counter.EndUObject(false);
}

// Bits are taken in the order g++ fills a DWORD bit-field, lowest first, so
// a native class's BITFIELD members are the same bits.
void UBoolProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(DWORD);
    UBoolProperty* const PrevBool = Cast<UBoolProperty>(Prev);
    UField* const Owner = Cast<UField>(GetOuter());
    // A bool joins the previous property's DWORD only if that property is also a bool, the owner
    // allows merging and a higher bit is left. Shifting the top bit out gives 0, so after masks 1,
    // 2, 4 and so on up to 0x80000000, the 33rd bool in a row starts a new DWORD with mask 1. Prev
    // must already be linked, since its offset and mask are the starting point.
    if (PrevBool && Owner && Owner->MergeBools() && (DWORD)(PrevBool->BitMask << 1) != 0)
    {
        Offset = PrevBool->Offset;
        BitMask = PrevBool->BitMask << 1;
        return;
    }
    Offset = AlignedOuterSize(GetMinAlignment());
    BitMask = 1;
}

UBOOL UBoolProperty::Identical(const void* A, const void* B) const
{
    const DWORD Other = B ? *(const DWORD*)B : 0;
    // XOR marks the bits that differ and the mask keeps just this property's own. With mask 4, the
    // words 5 and 4 compare equal, because they differ only in bit 0.
    return ((*(const DWORD*)A ^ Other) & BitMask) == 0;
}

void UBoolProperty::ExportCpp(FOutputDevice& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEvent, UBOOL IsStruct) const
{
    ExportCppItem(Out, IsEvent || IsStruct);
    // Only a single member is declared as a one-bit field, for example "BITFIELD bName:1". C++ has
    // no bit-field parameters or local variables, nor arrays of bit-fields, so those cases get a
    // plain declaration, and an out parameter becomes a reference.
    if (ArrayDim == 1 && !IsLocal && !IsParm)
        Out.Logf(" %s%s:1", GetName(), *GetCppDim());
    else if (IsParm && (PropertyFlags & PropertyFlags_OutParm))
        Out.Logf("& %s%s", GetName(), *GetCppDim());
    else
        Out.Logf(" %s%s", GetName(), *GetCppDim());
}

void UBoolProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("BITFIELD");
}

void UBoolProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    // The bit is archived as a whole byte of 0 or 1, so saved data does not depend on which bit of
    // the DWORD the property was given.
    BYTE Value = (*(DWORD*)Data & BitMask) ? 1 : 0;
    Ar << Value;
    if (Ar.IsLoading())
        SetValue(Data, Value);
}

UBOOL UBoolProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    BYTE Value = (*(DWORD*)Data & BitMask) ? 1 : 0;
    Ar.SerializeBits(&Value, 1);
    // Only one bit was transferred, so everything else in the temporary is masked off before it is
    // stored.
    if (Ar.IsLoading())
        SetValue(Data, Value & 1);
    return 1;
}

void UBoolProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    const UBOOL bSet = (*(const DWORD*)Data & BitMask) != 0;
    // The flag selects the words in GTrue and GFalse; ImportText accepts those as well as the
    // English ones, whatever its own flags say.
    const UBOOL bLocalized = (PortFlags & PortFlags_LocalizedBools) != 0;
    if (bSet)
        ValueStr += bLocalized ? GTrue : "True";
    else
        ValueStr += bLocalized ? GFalse : "False";
}

const TCHAR* UBoolProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    TCHAR Token[ImportTokenSize];
    const TCHAR* const After = ReadToken(Buffer, Token, ARRAY_COUNT(Token), 0);
    if (!After)
        return nullptr;
    // Matching ignores case but needs the whole token, so "TRUE" is accepted while "2" is rejected
    // with null and the stored bit stays as it was.
    if (!appStricmp(Token, "1") || !appStricmp(Token, "True") || !appStricmp(Token, GTrue))
        SetValue(Data, 1);
    else if (!appStricmp(Token, "0") || !appStricmp(Token, "False") || !appStricmp(Token, GFalse))
        SetValue(Data, 0);
    else
        return nullptr;
    return After;
}

void UBoolProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    DWORD& Word = *(DWORD*)Dest;
    // The other bits of the destination survive: with mask 4, copying from 4 into 0xA gives 0xE. A
    // plain DWORD assignment would overwrite every bool that shares the word.
    Word = (Word & ~BitMask) | (*(const DWORD*)Src & BitMask);
}

void UBoolProperty::ClearValue(BYTE* Data) const
{
    SetValue(Data, 0);
}

UBOOL UBoolProperty::HasValue(const BYTE* Data) const
{
    return (*(const DWORD*)Data & BitMask) != 0;
}

void UBoolProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    // Counted as one bit because the DWORD may be shared; adding its full size would count it once
    // for each bool in it.
    Counter.AddInBits(1);
}

/*-----------------------------------------------------------------------------
    UFloatProperty.
-----------------------------------------------------------------------------*/

void UFloatProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(FLOAT);
    Offset = AlignedOuterSize(GetMinAlignment());
}

// Float equality: 0 equals -0 and a NaN equals nothing.
UBOOL UFloatProperty::Identical(const void* A, const void* B) const
{
    return *(const FLOAT*)A == (B ? *(const FLOAT*)B : 0.f);
}

void UFloatProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("FLOAT");
}

void UFloatProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    Ar << *(FLOAT*)Data;
}

UBOOL UFloatProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    Ar << *(FLOAT*)Data;
    return 1;
}

void UFloatProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    // The largest float prints 46 characters with "%f"; the buffer is bounded anyway.
    AppendNumber(ValueStr, "%f", (DOUBLE)*(const FLOAT*)Data);
}

// The value ends at the end of the line or at the next item of a list.
const TCHAR* UFloatProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    *(FLOAT*)Data = appAtof(Buffer);
    // Whatever follows the number is skipped up to a delimiter, which is left for the caller: in
    // "1.5,Y=2" the result points at the comma. Reaching the end of the string also stops the
    // loop.
    while (*Buffer && *Buffer != '\n' && *Buffer != '\r' && *Buffer != ')' && *Buffer != ',')
        Buffer++;
    return Buffer;
}

void UFloatProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    *(FLOAT*)Dest = *(const FLOAT*)Src;
}

void UFloatProperty::CopyCompleteValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    appMemcpy(Dest, Src, GetSize());
}

void UFloatProperty::ClearValue(BYTE* Data) const
{
    *(FLOAT*)Data = 0.f;
}

UBOOL UFloatProperty::HasValue(const BYTE* Data) const
{
    // Negative zero counts as no value, while a NaN counts as one, since it compares unequal to 0.
    return *(const FLOAT*)Data != 0.f;
}

void UFloatProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add(sizeof(FLOAT));
}

/*-----------------------------------------------------------------------------
    UPointerProperty.
-----------------------------------------------------------------------------*/

void UPointerProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(PTRINT);
    Offset = AlignedOuterSize(GetMinAlignment());
    // The flag is set on every link, whatever flags the declaration carried, because an address is
    // useless in another run.
    PropertyFlags |= PropertyFlags_Transient;
}

UBOOL UPointerProperty::Identical(const void* A, const void* B) const
{
    return *(const PTRINT*)A == (B ? *(const PTRINT*)B : 0);
}

void UPointerProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("PTRINT");
}

// Stored data keeps the 32-bit form (the value is transient and means
// nothing outside this process); archives that copy memory keep all of it.
// Only a loading archive writes the value: the collector's walk must leave
// a pointer another thread may be setting as it found it.
void UPointerProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    PTRINT& Value = *(PTRINT*)Data;
    if (!Ar.IsPersistent())
    {
        // A fixed 64-bit temporary gives such archives the same item size whatever the width of
        // PTRINT.
        QWORD Wide = Value;
        Ar << Wide;
        if (Ar.IsLoading())
            Value = (PTRINT)Wide;
        return;
    }
    // Only the low 32 bits are written: 0x123456789 is stored as 0x23456789, and loading fills the
    // upper half of a wider PTRINT with zeros.
    DWORD Narrow = (DWORD)Value;
    Ar << Narrow;
    if (Ar.IsLoading())
        Value = Narrow;
}

UBOOL UPointerProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    // The network form has the same 32-bit width as the stored one, and again the property is
    // written only on loading.
    DWORD Narrow = (DWORD)*(PTRINT*)Data;
    Ar << Narrow;
    if (Ar.IsLoading())
        *(PTRINT*)Data = Narrow;
    return 1;
}

void UPointerProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    // Printed as unsigned at the widest integer size, so one format fits any width of PTRINT.
    AppendNumber(ValueStr, "%llu", (unsigned long long)*(const PTRINT*)Data);
}

// The integer rule at the host's width, so an exported value reads back whole.
const TCHAR* UPointerProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    if (*Buffer != '-' && !IsDigit(*Buffer))
        return Buffer;
    const UBOOL bNegative = *Buffer == '-';
    // Just one sign is interpreted. For "--5" the digit loop stops at once and 0 is stored, yet
    // the final loop still consumes all three characters, as the integer rule does.
    const TCHAR* Digits = bNegative ? Buffer + 1 : Buffer;
    PTRINT Value = 0;
    for (; IsDigit(*Digits); Digits++)
        Value = Value * 10 + (PTRINT)(*Digits - '0');      // wraps, like the stored integer does
    *(PTRINT*)Data = bNegative ? (PTRINT)0 - Value : Value;
    // This scan restarts from Buffer and not from Digits, so that signs inside the run are skipped
    // too: "12-5" stores 12 and ends after the 5.
    while (*Buffer == '-' || IsDigit(*Buffer))
        Buffer++;
    return Buffer;
}

void UPointerProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    *(PTRINT*)Dest = *(const PTRINT*)Src;
}

void UPointerProperty::CopyCompleteValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    appMemcpy(Dest, Src, GetSize());
}

void UPointerProperty::ClearValue(BYTE* Data) const
{
    *(PTRINT*)Data = 0;
}

UBOOL UPointerProperty::HasValue(const BYTE* Data) const
{
    return *(const PTRINT*)Data != 0;
}

void UPointerProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add(sizeof(PTRINT));
}
