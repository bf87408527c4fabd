/*=============================================================================
    Property_Array.cpp: the container property kinds: dynamic array, fixed
    array and map.

    Every operation on a container is its inner property's operation applied
    element by element. A dynamic array owns its storage: copies are deep,
    so two arrays never share one block, and destroying or clearing an array
    destroys the inner values before the block is freed.
=============================================================================*/
#include "CorePrivate.h"

IMPLEMENT_CLASS(UArrayProperty)
IMPLEMENT_CLASS(UFixedArrayProperty)
IMPLEMENT_CLASS(UMapProperty)

// Element-wise array data comes from static arrays of an older layout, whose
// dimension and block were 16-bit. Host elements are at most twice the
// stored ones (references and handles widen from 4 to 8 bytes).
static const INT MaxStoredArrayIndex = MAXSWORD;
static const INT MaxStoredArrayBytes = 2 * MAXSWORD;

// A loading archive that does not know its size reserves at most this many
// elements ahead; the rest grow as they are read.
static const INT UnknownSizeReserve = 4096;

static inline BYTE* ElementAt(const FArray* Array, INT Index, INT Size)
{
    return (BYTE*)Array->Data + (size_t)Index * Size;
}

static inline UBOOL NeedsCtorLink(const UProperty* Property)
{
    return (Property->PropertyFlags & PropertyFlags_NeedCtorLink) != 0;
}

/*-----------------------------------------------------------------------------
    Element properties read from a file.
-----------------------------------------------------------------------------*/

// Containers nest through their element properties; a file can make one
// lead back to a container around it, which linking would follow for ever.
static const INT MaxContainerNesting = 64;

static UBOOL LeadsBackTo(const UProperty* From, const UProperty* Container, INT Depth)
{
    if (!From)
        return 0;
    if (From == Container || Depth >= MaxContainerNesting)
        return 1;
    if (From->IsA(UArrayProperty::StaticClass()))
        return LeadsBackTo(((const UArrayProperty*)From)->Inner, Container, Depth + 1);
    if (From->IsA(UFixedArrayProperty::StaticClass()))
        return LeadsBackTo(((const UFixedArrayProperty*)From)->Inner, Container, Depth + 1);
    if (From->IsA(UMapProperty::StaticClass()))
        return LeadsBackTo(((const UMapProperty*)From)->Key, Container, Depth + 1)
            || LeadsBackTo(((const UMapProperty*)From)->Value, Container, Depth + 1);
    return 0;
}

// Loads and links a container's element property. An element property lives
// inside its container (linked elsewhere, it would take an offset in another
// block); elements are laid out one value apart, so one holding a static
// array of its own is refused, as is one leading back to the container: the
// container is left without it (holding nothing) and the load fails.
static UBOOL LinkElementProperty(FArchive& Ar, const UProperty* Container, UProperty*& Element)
{
    Ar.Preload(Element);
    if (Element->GetOuter() != Container || Element->ArrayDim != 1 || LeadsBackTo(Element, Container, 0))
    {
        Element = nullptr;
        Ar.SetError();
        return 0;
    }
    Element->Link(Ar, nullptr);
    return 1;
}

/*-----------------------------------------------------------------------------
    UArrayProperty: the property object and its layout.
-----------------------------------------------------------------------------*/

void UArrayProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << Inner;
}

void UArrayProperty::CountMem(FCountMem& Counter)
{
    Counter.BeginUObject(this, nullptr);
    Super::CountMem(Counter);
    Counter.Add(sizeof(Inner));
    Counter.EndUObject(false);
}

void UArrayProperty::AddCppProperty(UProperty* Property)
{
    Inner = Property;
}

void UArrayProperty::Link(FArchive& Ar, UProperty* Prev)
{
    check(Inner);
    LinkElementProperty(Ar, this, Inner);
    ElementSize = sizeof(FArray);
    Offset = AlignedOuterSize(GetMinAlignment());
    if (!(PropertyFlags & PropertyFlags_Native))
        PropertyFlags |= PropertyFlags_NeedCtorLink;
}

void UArrayProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log(IsInitialised ? "TArray<" : "TArrayNoInit<");
    Inner->ExportCppItem(Out, 0);
    Out.Log(">");
}

/*-----------------------------------------------------------------------------
    UArrayProperty: element storage.
-----------------------------------------------------------------------------*/

void UArrayProperty::AddZeroedElements(FArray* Array, INT Count) const
{
    Array->AddZeroed(Count, Inner->ElementSize);
}

// Destroys the inner values, then frees the block: the array is left empty.
void UArrayProperty::DestroyArray(FArray* Array) const
{
    if (!Inner)
        return;
    const INT Size = Inner->ElementSize;
    if (NeedsCtorLink(Inner))
        for (INT i = 0; i < Array->Num(); i++)
            Inner->DestroyValue(ElementAt(Array, i, Size));
    Array->Empty(Size);
}

BYTE* UArrayProperty::GrowToStoredIndex(FArchive& Ar, void* Data, INT Index) const
{
    if (!Inner)
    {
        Ar.SetError();
        return nullptr;
    }
    FArray* const Array = (FArray*)Data;
    const INT Size = Inner->ElementSize;
    if (Index < 0 || Index > MaxStoredArrayIndex || (QWORD)(Index + 1) * Size > (QWORD)MaxStoredArrayBytes)
    {
        Ar.SetError();
        return nullptr;
    }
    if (Index >= Array->Num())
        AddZeroedElements(Array, Index + 1 - Array->Num());
    return ElementAt(Array, Index, Size);
}

/*-----------------------------------------------------------------------------
    UArrayProperty: per-value operations.
-----------------------------------------------------------------------------*/

void UArrayProperty::CleanupDestroyed(BYTE* Data) const
{
    if (!Inner)
        return;
    for (INT d = 0; d < ArrayDim; d++)
    {
        const FArray* const Array = (const FArray*)(Data + d * ElementSize);
        for (INT i = 0; i < Array->Num(); i++)
            Inner->CleanupDestroyed(ElementAt(Array, i, Inner->ElementSize));
    }
}

// Without an element property (a file left it out) the value holds nothing:
// the operations below do nothing, and reading one is the archive's error.
UBOOL UArrayProperty::Identical(const void* A, const void* B) const
{
    if (!Inner)
        return 1;
    const FArray* const Left = (const FArray*)A;
    const FArray* const Right = (const FArray*)B;
    if (Left->Num() != (Right ? Right->Num() : 0))
        return 0;
    const INT Size = Inner->ElementSize;
    for (INT i = 0; i < Left->Num(); i++)
        if (!Inner->Identical(ElementAt(Left, i, Size), Right ? ElementAt(Right, i, Size) : nullptr))
            return 0;
    return 1;
}

// Count, then each element. A count read from a file is checked against the
// bytes left before it sizes anything; reading stops at the first error.
void UArrayProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    if (!Inner)
    {
        Ar.SetError();
        return;
    }
    FArray* const Array = (FArray*)Data;
    const INT Size = Inner->ElementSize;
    INT Count = Array->Num();
    Ar << AR_INDEX(Count);
    if (Ar.IsLoading())
    {
        DestroyArray(Array);
        if (!Ar.CountFits(Count, 1))
        {
            Ar.SetError();
            return;
        }
        const INT Known = Ar.BytesLeft() >= 0 ? Count : (Count < UnknownSizeReserve ? Count : UnknownSizeReserve);
        Array->Empty(Size, Known);
    }
    const INT ItemBytes = MaxReadBytes > 0 && Count > 0 ? MaxReadBytes / Count : 0;
    for (INT i = 0; i < Count && !Ar.IsError(); i++)
    {
        if (Ar.IsLoading())
            AddZeroedElements(Array, 1);
        Inner->SerializeItem(Ar, ElementAt(Array, i, Size), ItemBytes);
    }
}

// Arrays are not replicated.
UBOOL UArrayProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    return 1;
}

void UArrayProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    if (!Inner)
        return;
    const FArray* const Array = (const FArray*)Data;
    const FArray* const Default = (const FArray*)Defaults;
    const INT Size = Inner->ElementSize;
    for (INT i = 0; i < Array->Num(); i++)
    {
        ValueStr += i == 0 ? "(" : ",";
        BYTE* const Element = ElementAt(Array, i, Size);
        BYTE* const ElementDefault = Default && Default->Num() > i ? ElementAt(Default, i, Size) : nullptr;
        // Only changed elements when exporting localised text: the rest stay empty items.
        if ((PortFlags & PortFlags_LocalizedOnly) && Inner->Identical(Element, ElementDefault))
            continue;
        Inner->ExportTextItem(ValueStr, Element, ElementDefault, PortFlags | PortFlags_Delimited);
    }
    if (Array->Num() > 0)
        ValueStr += ")";
}

// The items between "(" and ")", separated by ",". An empty item leaves its
// element as it is (zero for a fresh element). Without LocalizedOnly the
// array is rebuilt; with it the text fills in the existing elements.
const TCHAR* UArrayProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    if (!Inner)
        return nullptr;
    if (*Buffer != '(')
        return nullptr;
    FArray* const Array = (FArray*)Data;
    if (!(PortFlags & PortFlags_LocalizedOnly))
        DestroyArray(Array);

    const INT Size = Inner->ElementSize;
    auto ElementFor = [&](INT Index) -> BYTE*
    {
        if (Index >= Array->Num())
            AddZeroedElements(Array, 1);
        return ElementAt(Array, Index, Size);
    };
    INT Index = 0;
    const TCHAR* Result = nullptr;
    do
    {
        Buffer++;                       // past "(" or ","
        while (*Buffer == ',')
        {
            ElementFor(Index++);
            Buffer++;
        }
        if (*Buffer == ')')
            break;
        Buffer = Inner->ImportText(Buffer, ElementFor(Index), PortFlags | PortFlags_Delimited);
        Index++;
    } while (Buffer && *Buffer == ',');

    if (Buffer && *Buffer == ')')
    {
        const INT Extra = Array->Num() - Index;
        if (NeedsCtorLink(Inner))
            for (INT i = Index; i < Array->Num(); i++)
                Inner->DestroyValue(ElementAt(Array, i, Size));
        Array->RemoveWithoutRealloc(Index, Extra, Size);
        Result = Buffer + 1;
    }
    Array->Shrink(Size);
    return Result;
}

// One array into another, deep: Dest's old values are released first.
void UArrayProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    if (!Inner)
        return;
    FArray* const To = (FArray*)Dest;
    const FArray* const From = (const FArray*)Src;
    if (To == From)
        return;
    const INT Size = Inner->ElementSize;
    DestroyArray(To);
    To->Empty(Size, From->Num());
    if (From->Num() == 0)
        return;
    if (!NeedsCtorLink(Inner))
    {
        To->Add(From->Num(), Size);
        appMemcpy(To->Data, From->Data, (size_t)From->Num() * Size);
        return;
    }
    AddZeroedElements(To, From->Num());
    for (INT i = 0; i < From->Num(); i++)
        Inner->CopyCompleteValue(ElementAt(To, i, Size), ElementAt(From, i, Size), Owner, Instance);
}

void UArrayProperty::ClearValue(BYTE* Data) const
{
    DestroyArray((FArray*)Data);
}

void UArrayProperty::DestroyValue(void* Data) const
{
    if (Offset == 0 && Cast<UClass>(GetOuter()))
        return;                         // never linked: nothing was constructed
    for (INT d = 0; d < ArrayDim; d++)
        DestroyArray((FArray*)((BYTE*)Data + d * ElementSize));
}

UBOOL UArrayProperty::HasValue(const BYTE* Data) const
{
    return ((const FArray*)Data)->Num() != 0;
}

UBOOL UArrayProperty::IsLocalized() const
{
    if (!Inner)
        return Super::IsLocalized();
    return Inner->IsLocalized() || Super::IsLocalized();
}

void UArrayProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    if (!Inner)
        return;
    const FArray* const Array = (const FArray*)Data;
    const size_t Size = (size_t)Inner->ElementSize;
    const size_t Slack = Size * (size_t)(Array->ArrayMax - Array->ArrayNum);
    Counter.Add(sizeof(FArray));
    if (!NeedsCtorLink(Inner))
    {
        Counter.Add(Size * (size_t)Array->ArrayMax);
        Counter.AddFArrayLostMemory(Slack);
        return;
    }
    for (INT i = 0; i < Array->Num(); i++)
        Inner->CountContentMem(Counter, ElementAt(Array, i, (INT)Size));
    Counter.Add(Slack);
    Counter.AddFArrayLostMemory(Slack);
}

/*-----------------------------------------------------------------------------
    UFixedArrayProperty.
-----------------------------------------------------------------------------*/

void UFixedArrayProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << Inner << Count;
    if (Ar.IsLoading() && Count < 0)
    {
        Count = 0;                      // a count from a file sizes the owner's block
        Ar.SetError();
    }
}

void UFixedArrayProperty::Link(FArchive& Ar, UProperty* Prev)
{
    check(Inner);
    if (!LinkElementProperty(Ar, this, Inner))
        Count = 0;
    else if (Count < 0 || (QWORD)Count * Inner->ElementSize > (QWORD)MAXSWORD)
    {
        Count = 0;                      // no property block holds it
        Ar.SetError();
    }
    ElementSize = Inner ? (SWORD)(Count * Inner->ElementSize) : 0;
    Offset = AlignedOuterSize(GetMinAlignment());
    if (Inner && !(PropertyFlags & PropertyFlags_Native))
        PropertyFlags |= Inner->PropertyFlags & PropertyFlags_NeedCtorLink;
}

INT UFixedArrayProperty::GetMinAlignment() const
{
    return Inner ? Inner->GetMinAlignment() : 1;
}

void UFixedArrayProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Inner->ExportCppItem(Out, 0);
    Out.Logf("[%i]", Count);
}

// Every inner element of every static-array element, in order.
void UFixedArrayProperty::CleanupDestroyed(BYTE* Data) const
{
    if (!Inner)
        return;
    const INT Total = ArrayDim * Count;
    for (INT i = 0; i < Total; i++)
        Inner->CleanupDestroyed(Data + i * Inner->ElementSize);
}

UBOOL UFixedArrayProperty::Identical(const void* A, const void* B) const
{
    if (!Inner)
        return 1;
    const INT Size = Inner->ElementSize;
    for (INT i = 0; i < Count; i++)
        if (!Inner->Identical((const BYTE*)A + i * Size, B ? (const BYTE*)B + i * Size : nullptr))
            return 0;
    return 1;
}

void UFixedArrayProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    if (!Inner)
    {
        Ar.SetError();
        return;
    }
    const INT ItemBytes = MaxReadBytes > 0 && Count > 0 ? MaxReadBytes / Count : 0;
    for (INT i = 0; i < Count; i++)
        Inner->SerializeItem(Ar, (BYTE*)Data + i * Inner->ElementSize, ItemBytes);
}

// Fixed arrays are not replicated.
UBOOL UFixedArrayProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    return 1;
}

void UFixedArrayProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    if (!Inner)
        return;
    const INT Size = Inner->ElementSize;
    ValueStr += "(";
    for (INT i = 0; i < Count; i++)
    {
        if (i > 0)
            ValueStr += ",";
        Inner->ExportTextItem(ValueStr, Data + i * Size, Defaults ? Defaults + i * Size : nullptr,
                              PortFlags | PortFlags_Delimited);
    }
    ValueStr += ")";
}

// Exactly Count items. The value starts from zero; inner values it held are
// released first.
const TCHAR* UFixedArrayProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    if (!Inner)
        return nullptr;
    if (*Buffer != '(')
        return nullptr;
    const INT Size = Inner->ElementSize;
    if (NeedsCtorLink(Inner))
        for (INT i = 0; i < Count; i++)
            Inner->DestroyValue(Data + i * Size);
    appMemset(Data, 0, ElementSize);

    Buffer++;
    if (Count == 0)
        return *Buffer == ')' ? Buffer + 1 : nullptr;
    for (INT i = 0; i < Count; i++)
    {
        Buffer = Inner->ImportText(Buffer, Data + i * Size, PortFlags | PortFlags_Delimited);
        if (!Buffer)
            return nullptr;
        const TCHAR Expected = i + 1 < Count ? ',' : ')';
        if (*Buffer != Expected)
            return nullptr;
        Buffer++;
    }
    return Buffer;
}

void UFixedArrayProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    if (!Inner)
        return;
    const INT Size = Inner->ElementSize;
    for (INT i = 0; i < Count; i++)
        Inner->CopyCompleteValue((BYTE*)Dest + i * Size, (BYTE*)Src + i * Size, nullptr, 1);
}

void UFixedArrayProperty::DestroyValue(void* Data) const
{
    if (!Inner)
        return;
    if (Offset == 0 && ElementSize == 0)
        return;                         // never linked: nothing was constructed
    const INT Total = ArrayDim * Count;
    for (INT i = 0; i < Total; i++)
        Inner->DestroyValue((BYTE*)Data + i * Inner->ElementSize);
}

/*-----------------------------------------------------------------------------
    UMapProperty: storage and declaration only; native code owns the values.
-----------------------------------------------------------------------------*/

void UMapProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << Key << Value;
}

void UMapProperty::Link(FArchive& Ar, UProperty* Prev)
{
    check(Key && Value);
    if (!LinkElementProperty(Ar, this, Key) || !LinkElementProperty(Ar, this, Value))
        Key = Value = nullptr;
    ElementSize = sizeof(FScriptMapStorage);
    Offset = AlignedOuterSize(GetMinAlignment());
    if (!(PropertyFlags & PropertyFlags_Native))
        PropertyFlags |= PropertyFlags_NeedCtorLink;
}

void UMapProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("TMap<");
    Key->ExportCppItem(Out, 0);
    Out.Log(",");
    Value->ExportCppItem(Out, 0);
    Out.Log(">");
}
