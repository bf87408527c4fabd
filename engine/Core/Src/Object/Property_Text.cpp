/*=============================================================================
    Property_Text.cpp: the text-valued property kinds, name and string.

    Standing alone, a value's text is its characters as they are; as one item
    of a larger text (PortFlags_Delimited) a non-empty value is quoted and is
    read back as one token.
=============================================================================*/
#include "CorePrivate.h"

#include <new>

IMPLEMENT_CLASS(UNameProperty)
IMPLEMENT_CLASS(UStrProperty)

static void AppendQuoted(FString& ValueStr, const TCHAR* Text)
{
    ValueStr += "\"";
    ValueStr += Text;
    ValueStr += "\"";
}

/*-----------------------------------------------------------------------------
    UNameProperty.
-----------------------------------------------------------------------------*/

void UNameProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(FName);
    Offset = AlignedOuterSize(GetMinAlignment());
}

UBOOL UNameProperty::Identical(const void* A, const void* B) const
{
    const FName Other = B ? *(const FName*)B : FName(NAME_None);
    return *(const FName*)A == Other;
}

void UNameProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("FName");
}

void UNameProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    Ar << *(FName*)Data;
}

void UNameProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    const FName Value = *(const FName*)Data;
    if (!(PortFlags & PortFlags_Delimited))
        ValueStr += *Value;
    else if (Value != NAME_None)
        AppendQuoted(ValueStr, *Value);
}

// A quoted or bare token; a new name joins the table.
const TCHAR* UNameProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    TCHAR Token[ImportTokenSize];
    const TCHAR* const After = ReadToken(Buffer, Token, ARRAY_COUNT(Token), 0);
    if (!After)
        return nullptr;
    *(FName*)Data = FName(Token, FNAME_Add);
    return After;
}

void UNameProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    *(FName*)Dest = *(const FName*)Src;
}

void UNameProperty::CopyCompleteValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    appMemcpy(Dest, Src, GetSize());
}

void UNameProperty::ClearValue(BYTE* Data) const
{
    *(FName*)Data = NAME_None;
}

UBOOL UNameProperty::HasValue(const BYTE* Data) const
{
    return *(const FName*)Data != NAME_None;
}

void UNameProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add(sizeof(FName));
}

/*-----------------------------------------------------------------------------
    UStrProperty.
-----------------------------------------------------------------------------*/

// A string owns its characters, so owners construct, copy and free it,
// unless native code manages the storage.
void UStrProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(FString);
    Offset = AlignedOuterSize(GetMinAlignment());
    if (!(PropertyFlags & PropertyFlags_Native))
        PropertyFlags |= PropertyFlags_NeedCtorLink;
}

// Case-sensitive, unlike FString's own equality.
UBOOL UStrProperty::Identical(const void* A, const void* B) const
{
    const TCHAR* const Other = B ? **(const FString*)B : "";
    return appStrcmp(**(const FString*)A, Other) == 0;
}

void UStrProperty::ExportCpp(FOutputDevice& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEvent, UBOOL IsStruct) const
{
    if (IsParm && !(PropertyFlags & PropertyFlags_OutParm))
        Out.Log("const ");
    ExportCppItem(Out, IsEvent || IsStruct);
    if (IsParm && ArrayDim > 1)
        Out.Logf("* %s", GetName());
    else if (IsParm)
        Out.Logf("& %s", GetName());
    else if (IsLocal)
        Out.Logf(" %s", GetName());
    else if (IsStruct)
        Out.Logf(" %s%s", GetName(), *GetCppDim());
    else
        Out.Logf("NoInit %s%s", GetName(), *GetCppDim());
}

void UStrProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("FString");
}

void UStrProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    Ar << *(FString*)Data;
}

// Quoted items are not escaped: a double quote inside does not read back.
void UStrProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    const FString& Value = *(const FString*)Data;
    if (!(PortFlags & PortFlags_Delimited))
        ValueStr += *Value;
    else if (Value.Len() > 0)
        AppendQuoted(ValueStr, *Value);
}

// Standing alone, the whole text is the value and the position stays at the
// start. Delimited, one token is the value, read whole: a cut one would
// leave its rest to the enclosing text, which then fails with every member
// it holds. Never fails.
const TCHAR* UStrProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    if (!(PortFlags & PortFlags_Delimited))
    {
        *(FString*)Data = Buffer;
        return Buffer;
    }
    *(FString*)Data = ParseWholeToken(Buffer, 1);
    return Buffer;
}

void UStrProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    *(FString*)Dest = *(const FString*)Src;
}

void UStrProperty::ClearValue(BYTE* Data) const
{
    ((FString*)Data)->Empty();
}

void UStrProperty::DestroyValue(void* Data) const
{
    if (Offset == 0 && ElementSize == 0)
        return;                         // never linked: nothing was constructed
    for (INT i = 0; i < ArrayDim; i++)
    {
        FString* const Value = (FString*)((BYTE*)Data + i * ElementSize);
        Value->~FString();
        new(Value) FString();           // left empty, so a second destroy is harmless
    }
}

UBOOL UStrProperty::HasValue(const BYTE* Data) const
{
    return ((const FString*)Data)->Len() > 0;
}

void UStrProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add(sizeof(FString));
    ((const FArray*)Data)->CountMemExternal(Counter, 1);
}
