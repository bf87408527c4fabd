/*=============================================================================
    Property.cpp: the property base: construction, the serialised form of a
    property object, the frame around the per-element operations, the native
    declaration emitter and the importers' token reader.
=============================================================================*/
#include "CorePrivate.h"

// Holds the behaviour that property kinds share and the fallbacks for what each kind must supply.
// ExportText and CopyCompleteValue find the individual value and hand it to per-value operations
// that a kind overrides, as the containers do; a kind without its own form gets a log line and a
// neutral result. Serialize restores the stored description but not the layout, so Offset means
// nothing until Link has run. ReadToken stands apart: it is static and splits text for the
// importers.
IMPLEMENT_CLASS(UProperty)

/*-----------------------------------------------------------------------------
    Construction.
-----------------------------------------------------------------------------*/

UProperty::UProperty()
    : UField(nullptr)
    , ArrayDim(1)
    , NextRef(nullptr)
{
}

UProperty::UProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags)
    : UField(nullptr)
    , ArrayDim(1)
    , PropertyFlags(InFlags)
    , Offset(InOffset)
    , NextRef(nullptr)
{
    // The category only serves the editor, which this system does not have.
    UField* const Owner = Cast<UField>(GetOuter());
    check(Owner);
    // The owner decides what to do with the property; an array property, for instance, takes it as
    // its Inner.
    Owner->AddCppProperty(this);
}

/*-----------------------------------------------------------------------------
    The property object.
-----------------------------------------------------------------------------*/

void UProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    // The older form stores a full INT, so it passes through a local: reading it straight into the
    // 16-bit ArrayDim would overwrite the member beside it.
    if (Ar.LicenseeVer() < VER_WordArrayDim)
    {
        INT Dim = ArrayDim;
        Ar << Dim;
        ArrayDim = (SWORD)Dim;
    }
    else
    {
        Ar << ArrayDim;
    }
    Ar << PropertyFlags;

    FName Category = NAME_None;         // stored for the editor; dropped here
    // Must be read even though it is dropped, or the fields after it would be taken from the wrong
    // position.
    Ar << Category;
    // RepOffset is in the stream only for net properties, so PropertyFlags has to be serialised
    // before this test.
    if (PropertyFlags & PropertyFlags_Net)
        Ar << RepOffset;

    if (!Ar.IsLoading())
        return;
    Offset = 0;                         // both are rebuilt by Link
    ConstructorLinkNext = nullptr;
    if (ArrayDim < 1)
    {
        // A dimension from the file sizes the owner's block: never below one.
        ArrayDim = 1;
        Ar.SetError();
    }
}

void UProperty::CountMem(FCountMem& Counter)
{
    Counter.BeginUObject(this, nullptr);
    Super::CountMem(Counter);
    Counter.Add(sizeof(ArrayDim));
    Counter.Add(sizeof(ElementSize));
    Counter.Align();
    Counter.Add(sizeof(PropertyFlags));
    Counter.Add(sizeof(RepOffset));
    Counter.Add(sizeof(RepIndex));
    Counter.Align();
    Counter.Align();
    Counter.Add(sizeof(Offset));
    Counter.Add(sizeof(ConfigLinkNext));
    Counter.Add(sizeof(ConstructorLinkNext));
    Counter.Add(sizeof(NextRef));
    Counter.Add(sizeof(RepOwner));
    Counter.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    Operations every kind must provide: the base forms only report the gap.
-----------------------------------------------------------------------------*/

void UProperty::MissingOperation(const char* Operation) const
{
    // Logs and returns, so the caller carries on with whatever neutral value the base form gives.
    GError->Logf("%s: property kind does not implement %s", GetName(), Operation);
}

UBOOL UProperty::Identical(const void* A, const void* B) const
{
    MissingOperation("Identical");
    // Reporting a difference makes ExportText go on to write the value rather than skip it.
    return 0;
}

void UProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    MissingOperation("ExportCppItem");
}

void UProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    MissingOperation("SerializeItem");
}

void UProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    MissingOperation("ExportTextItem");
}

const TCHAR* UProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    MissingOperation("ImportText");
    return nullptr;
}

void UProperty::ClearValue(BYTE* Data) const
{
    MissingOperation("ClearValue");
}

UBOOL UProperty::HasValue(const BYTE* Data) const
{
    MissingOperation("HasValue");
    return 0;
}

/*-----------------------------------------------------------------------------
    Shared per-value operations.
-----------------------------------------------------------------------------*/

UBOOL UProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    SerializeItem(Ar, Data, 0);
    return 1;
}

// Data and Defaults are the starts of the owner's blocks, not of the value. Returns 1 when the
// value was exported, and 0 with ValueStr empty when it was skipped.
UBOOL UProperty::ExportText(INT Index, FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    check(Index >= 0 && Index < ArrayDim);
    ValueStr.Empty();
    if ((PortFlags & PortFlags_LocalizedOnly) && !IsLocalized())
        return 0;
    // With Offset 8 and ElementSize 4, Index 2 lies at byte 16.
    const INT Off = Offset + Index * ElementSize;
    // Missing defaults must stay null; adding Off would turn them into a bad pointer that looks
    // valid.
    BYTE* const Default = Defaults ? Defaults + Off : nullptr;
    // The same block as value and default asks for every value.
    if (Data != Defaults && Identical(Data + Off, Default))
        return 0;
    ExportTextItem(ValueStr, Data + Off, Default, PortFlags);
    return 1;
}

void UProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    // A byte copy suits only values that own no storage. A kind that does must override this, as
    // UArrayProperty does, or both copies would share one block.
    appMemcpy(Dest, Src, ElementSize);
}

void UProperty::CopyCompleteValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    // Unlike ExportText, this takes the address of the first element, so Offset is not added.
    for (INT i = 0; i < ArrayDim; i++)
        CopySingleValue((BYTE*)Dest + i * ElementSize, (BYTE*)Src + i * ElementSize, Owner, Instance);
}

UBOOL UProperty::Port() const
{
    return GetSize() != 0
        && !(PropertyFlags & (PropertyFlags_Native | PropertyFlags_Transient | PropertyFlags_NotPorted))
        && GetFName() != NAME_Class;
}

// The hardcoded property class names sit at the indices that tags store.
BYTE UProperty::GetID() const
{
    // Only the low eight bits are kept, so IDs stay distinct only while these name indices are
    // below 256.
    return (BYTE)GetClass()->GetFName().GetIndex();
}

void UProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add((size_t)ElementSize);
}

// Gives the next free aligned offset in the owner: a size of 13 with alignment 4 gives 16. The
// containers' Link stores it as Offset.
INT UProperty::AlignedOuterSize(INT Alignment) const
{
    const UField* const Owner = Cast<UField>(GetOuter());
    const INT Size = Owner ? Owner->GetPropertiesSize() : 0;
    return Align(Size, Alignment);
}

/*-----------------------------------------------------------------------------
    Native declarations.
-----------------------------------------------------------------------------*/

FString UProperty::GetCppDim() const
{
    return ArrayDim != 1 ? FString::Printf("[%i]", (INT)ArrayDim) : FString();
}

void UProperty::ExportCpp(FOutputDevice& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEvent, UBOOL IsStruct) const
{
    ExportCppItem(Out, IsEvent || IsStruct);
    // Tested before the out flag, so an array parameter becomes a pointer without its dimension
    // even when it is an out parameter.
    if (IsParm && ArrayDim > 1)
        Out.Logf("* %s", GetName());
    else if (IsParm && (PropertyFlags & PropertyFlags_OutParm))
        Out.Logf("& %s%s", GetName(), *GetCppDim());
    else
        Out.Logf(" %s%s", GetName(), *GetCppDim());
}

/*-----------------------------------------------------------------------------
    Token reader.
-----------------------------------------------------------------------------*/

static inline UBOOL IsTokenStart(TCHAR C)
{
    // Underscore and minus may continue a token but not start one, so "-5" first yields "-" alone.
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}

static inline INT HexDigitValue(TCHAR C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    // A character that is not a hex digit counts as zero and raises no error.
    return 0;
}

// Quoted: "\\" is a backslash, "\XY" the character 0xXY. Buffer is past the quote.
static const TCHAR* ReadQuotedToken(const TCHAR* Buffer, TCHAR* Result, INT MaxLen)
{
    INT Count = 0;
    while (*Buffer && *Buffer != '"' && *Buffer != '\r' && *Buffer != '\n' && Count < MaxLen - 1)
    {
        if (*Buffer != '\\')
        {
            Result[Count++] = *Buffer++;
            continue;
        }
        // Must come before the hex form, which would take three characters instead of two.
        if (Buffer[1] == '\\')
        {
            Result[Count++] = '\\';
            Buffer += 2;
            continue;
        }
        // Buffer[1] is tested first so that nothing past the terminator is read. Stopping on the
        // backslash makes the closing quote test below fail.
        if (!Buffer[1] || !Buffer[2])
            break;                      // an escape cut short by the end of the text
        // For "\41" this gives 4 * 16 + 1 = 65, the letter A.
        Result[Count++] = (TCHAR)(HexDigitValue(Buffer[1]) * 16 + HexDigitValue(Buffer[2]));
        Buffer += 3;
    }
    Result[Count] = 0;
    // A filled buffer counts as too long even if the quote comes next: with MaxLen 8, six
    // characters pass and seven fail.
    if (Count >= MaxLen - 1)
        return nullptr;
    if (*Buffer != '"')
    {
        GWarn->Logf(NAME_Warning, "ReadToken: Bad quoted string");
        return nullptr;
    }
    return Buffer + 1;
}

// Returns where reading stopped, or null on failure. Once MaxLen is at least 2, Result is
// terminated even when the token fails.
const TCHAR* UProperty::ReadToken(const TCHAR* Buffer, TCHAR* Result, INT MaxLen, UBOOL DottedNames)
{
    if (MaxLen < 2)
        return nullptr;                 // no room for even a one-character token
    if (*Buffer == '"')
        return ReadQuotedToken(Buffer + 1, Result, MaxLen);

    INT Count = 0;
    if (!IsTokenStart(*Buffer))
    {
        // A lone punctuation character is the token, left for the caller to consume.
        Result[Count++] = *Buffer;
        Result[Count] = 0;
        // Buffer has not moved, so calling again without stepping past the character returns the
        // same token. At the end of the text the token is empty.
        return Buffer;
    }
    // "Core.Object" is one token with DottedNames; without it reading stops at the dot with
    // "Core".
    while (IsTokenStart(*Buffer) || *Buffer == '_' || *Buffer == '-' || (DottedNames && *Buffer == '.'))
    {
        Result[Count++] = *Buffer++;
        // The same limit as for quoted text: with MaxLen 8 the seventh character fails the token.
        if (Count >= MaxLen - 1)
        {
            Result[Count] = 0;
            return nullptr;
        }
    }
    Result[Count] = 0;
    return Buffer;
}
