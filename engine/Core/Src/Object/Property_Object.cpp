/*=============================================================================
    Property_Object.cpp: the reference-valued property kinds: object, class
    and delegate.

    Text import resolves a reference through the object lookup: a bare name
    is found in any package but never loaded; the quoted form "Class'Path'"
    names the class and may load the object. A reference to an object outside
    the property's class is refused.
=============================================================================*/
#include "CorePrivate.h"

IMPLEMENT_CLASS(UObjectProperty)
IMPLEMENT_CLASS(UClassProperty)
IMPLEMENT_CLASS(UDelegateProperty)

// Delegate property names wrap the delegate's name: "__" + Name + "__Delegate".
static const INT DelegatePrefixLength = 2;
static const INT DelegateSuffixLength = 10;

static UBOOL IsOwnedReference(DWORD Flags)
{
    return ((Flags & PropertyFlags_ExportObject) && (Flags & PropertyFlags_InlineObject))
        || (Flags & PropertyFlags_InstancedObject);
}

static UObject*& ObjectAt(void* Data, INT Index, INT ElementSize)
{
    return *(UObject**)((BYTE*)Data + (size_t)Index * ElementSize);
}

/*-----------------------------------------------------------------------------
    UObjectProperty.
-----------------------------------------------------------------------------*/

void UObjectProperty::Serialize(FArchive& Ar)
{
    // A class whose instances belong to their referrer makes every reference
    // to it owned: the flags written, and linked later, say so.
    if (Ar.IsSaving() && PropertyClass && (PropertyClass->ClassFlags & ClassFlags_InstancePerReference))
        PropertyFlags |= PropertyFlags_ExportObject | PropertyFlags_InlineObject;
    Super::Serialize(Ar);
    Ar << PropertyClass;
}

void UObjectProperty::CountMem(FCountMem& Counter)
{
    Counter.BeginUObject(this, nullptr);
    Super::CountMem(Counter);
    Counter.Add(sizeof(PropertyClass));
    Counter.EndUObject(false);
}

void UObjectProperty::CleanupDestroyed(BYTE* Data) const
{
    for (INT i = 0; i < ArrayDim; i++)
    {
        UObject*& Target = ObjectAt(Data, i, ElementSize);
        if (!Target || !Target->IsPendingKill())
            continue;
        Target->Modify();               // the dying target records the change, not the owner
        Target = nullptr;
    }
}

void UObjectProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(UObject*);
    Offset = AlignedOuterSize(GetMinAlignment());
    if (IsOwnedReference(PropertyFlags))
        PropertyFlags |= PropertyFlags_NeedCtorLink;
}

UBOOL UObjectProperty::Identical(const void* A, const void* B) const
{
    const UObject* const Other = B ? *(UObject* const*)B : nullptr;
    return *(UObject* const*)A == Other;
}

void UObjectProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Logf("class %s*", PropertyClass ? PropertyClass->GetNameCPP() : "UObject");
}

void UObjectProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    Ar << *(UObject**)Data;
}

UBOOL UObjectProperty::NetSerializeItem(FArchive& Ar, UPackageMap* Map, void* Data) const
{
    return Map->SerializeObject(Ar, PropertyClass, *(UObject**)Data);
}

void UObjectProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    const UObject* const Target = *(UObject* const*)Data;
    if (!Target)
    {
        ValueStr += "None";
        return;
    }
    ValueStr += *Target->GetClass()->GetFName();
    ValueStr += "'";
    ValueStr += Target->GetPathName();
    ValueStr += "'";
}

static UBOOL IsOfClass(const UObject* Object, UClass* Class)
{
    return Class ? Object->IsA(Class) : 1;
}

// The quoted form: Buffer is past the opening quote that follows the class
// name. Finds or loads the object; null when the text or the lookup fails.
static const TCHAR* ImportQuotedReference(const UObjectProperty* Property, const TCHAR* Whole, const char* ClassName,
                                          const TCHAR* Buffer, UObject*& Result, INT PortFlags)
{
    Result = nullptr;
    TCHAR Path[UProperty::ImportTokenSize];
    Buffer = UProperty::ReadToken(Buffer, Path, ARRAY_COUNT(Path), 1);
    if (!Buffer || *Buffer != '\'')
        return nullptr;
    Buffer++;

    UClass* const ObjectClass = (UClass*)UObject::StaticFindObject(UClass::StaticClass(), OUTER_Any, ClassName);
    if (!ObjectClass)
    {
        if (PortFlags & PortFlags_WarnFailures)
            GWarn->Logf(NAME_Error, "%s: unresolved cast in '%s'", Property->GetFullName(), Whole);
        return nullptr;
    }
    Result = UObject::StaticFindObject(ObjectClass, OUTER_Any, Path);
    if (!Result)
        Result = UObject::StaticLoadObject(ObjectClass, nullptr, Path, nullptr, LoadFlags_NoWarning, nullptr);
    if (Result && !IsOfClass(Result, Property->PropertyClass) && (PortFlags & PortFlags_WarnFailures))
        GWarn->Logf(NAME_Error, "%s: bad cast in '%s'", Property->GetFullName(), Whole);
    return Buffer;
}

const TCHAR* UObjectProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    const TCHAR* const Whole = Buffer;
    TCHAR Token[ImportTokenSize];
    Buffer = ReadToken(Buffer, Token, ARRAY_COUNT(Token), 1);
    if (!Buffer)
        return nullptr;
    if (appStricmp(Token, "None") == 0)
    {
        *(UObject**)Data = nullptr;
        return Buffer;
    }
    while (*Buffer == ' ')
        Buffer++;

    // A bare name is looked up within PropertyClass, so only the quoted form can name a stranger.
    UObject* Found = nullptr;
    if (*Buffer != '\'')
        Found = StaticFindObject(PropertyClass, OUTER_Any, Token);
    else if (!(Buffer = ImportQuotedReference(this, Whole, Token, Buffer + 1, Found, PortFlags)))
        return nullptr;
    if (!Found)
    {
        if (PortFlags & PortFlags_WarnFailures)
            GWarn->Logf(NAME_Error, "%s: unresolved reference to '%s'", GetFullName(), Whole);
        return nullptr;
    }
    if (!IsOfClass(Found, PropertyClass))
    {
        *(UObject**)Data = nullptr;     // an object of the wrong family is never stored
        return nullptr;
    }
    *(UObject**)Data = Found;
    return Buffer;
}

void UObjectProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    *(UObject**)Dest = *(UObject**)Src;
}

// An owned target is copied for each owner: the copy lives beside the owner
// and is built from the source as its template.
void UObjectProperty::CopyCompleteValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    if (!Instance || !(PropertyFlags & PropertyFlags_NeedCtorLink) || !Owner)
    {
        for (INT i = 0; i < ArrayDim; i++)
            ObjectAt(Dest, i, ElementSize) = ObjectAt(Src, i, ElementSize);
        return;
    }
    for (INT i = 0; i < ArrayDim; i++)
    {
        UObject* const Source = ObjectAt(Src, i, ElementSize);
        ObjectAt(Dest, i, ElementSize) = Source
            ? StaticConstructObject(Source->GetClass(), Owner->GetOuter(), NAME_None, 0, Source, GError, Owner)
            : nullptr;
    }
}

void UObjectProperty::ClearValue(BYTE* Data) const
{
    *(UObject**)Data = nullptr;
}

UBOOL UObjectProperty::HasValue(const BYTE* Data) const
{
    return *(UObject* const*)Data != nullptr;
}

void UObjectProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add(sizeof(UObject*));
}

/*-----------------------------------------------------------------------------
    UClassProperty.
-----------------------------------------------------------------------------*/

UClassProperty::UClassProperty(ECppProperty, INT InOffset, const char* InCategory, DWORD InFlags, UClass* InMetaClass)
    : UObjectProperty(EC_CppProperty, InOffset, InCategory, InFlags, UClass::StaticClass())
    , MetaClass(InMetaClass)
{
}

void UClassProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << MetaClass;
}

void UClassProperty::CountMem(FCountMem& Counter)
{
    Counter.BeginUObject(this, nullptr);
    Super::CountMem(Counter);
    Counter.Add(sizeof(MetaClass));
    Counter.EndUObject(false);
}

const TCHAR* UClassProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    const TCHAR* const Result = Super::ImportText(Buffer, Data, PortFlags);
    UObject*& Value = *(UObject**)Data;
    if (!Result || !Value)
        return Result;
    const UBOOL bInFamily = Value->GetClass() == UClass::StaticClass() && MetaClass
                         && ((UClass*)Value)->IsChildOf(MetaClass);
    if (!bInFamily)
        Value = nullptr;
    return Result;
}

// Tagged data stores a class reference as an object reference.
BYTE UClassProperty::GetID() const
{
    return NAME_ObjectProperty;
}

/*-----------------------------------------------------------------------------
    UDelegateProperty.
-----------------------------------------------------------------------------*/

static FScriptDelegate& DelegateAt(void* Data, INT Index, INT ElementSize)
{
    return *(FScriptDelegate*)((BYTE*)Data + (size_t)Index * ElementSize);
}

void UDelegateProperty::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar << Function;
}

void UDelegateProperty::CountMem(FCountMem& Counter)
{
    Counter.BeginUObject(this, nullptr);
    Super::CountMem(Counter);
    Counter.Add(sizeof(Function));
    Counter.EndUObject(false);
}

void UDelegateProperty::CleanupDestroyed(BYTE* Data) const
{
    for (INT i = 0; i < ArrayDim; i++)
    {
        FScriptDelegate& Delegate = DelegateAt(Data, i, ElementSize);
        if (!Delegate.Object || !Delegate.Object->IsPendingKill())
            continue;
        Delegate.Object->Modify();
        Delegate.Object = nullptr;
        Delegate.FunctionName = NAME_None;
    }
}

// A delegate can be rebound to each new owner, so owners always copy it.
void UDelegateProperty::Link(FArchive& Ar, UProperty* Prev)
{
    ElementSize = sizeof(FScriptDelegate);
    Offset = AlignedOuterSize(GetMinAlignment());
    PropertyFlags |= PropertyFlags_NeedCtorLink;
}

// Against the zero value only the object counts: an unbound delegate may keep a name.
UBOOL UDelegateProperty::Identical(const void* A, const void* B) const
{
    const FScriptDelegate& Left = *(const FScriptDelegate*)A;
    if (!B)
        return Left.Object == nullptr;
    const FScriptDelegate& Right = *(const FScriptDelegate*)B;
    return Left.Object == Right.Object && Left.FunctionName == Right.FunctionName;
}

void UDelegateProperty::ExportCppItem(FOutputDevice& Out, UBOOL IsInitialised) const
{
    Out.Log("FScriptDelegate");
}

void UDelegateProperty::SerializeItem(FArchive& Ar, void* Data, INT MaxReadBytes) const
{
    FScriptDelegate& Delegate = *(FScriptDelegate*)Data;
    Ar << Delegate.Object << Delegate.FunctionName;
}

void UDelegateProperty::ExportTextItem(FString& ValueStr, BYTE* Data, BYTE* Defaults, INT PortFlags) const
{
    const FScriptDelegate& Delegate = *(const FScriptDelegate*)Data;
    ValueStr += Delegate.Object ? Delegate.Object->GetName() : "None";
    ValueStr += ".";
    ValueStr += Delegate.Object ? *Delegate.FunctionName : "None";
}

UBOOL UDelegateProperty::GetSignatureName(char* Result, INT MaxLen) const
{
    const char* const Name = GetName();
    const INT Length = appStrlen(Name) - DelegatePrefixLength - DelegateSuffixLength;
    if (Length <= 0 || Length >= MaxLen)
        return 0;
    appStrncpy(Result, Name + DelegatePrefixLength, Length + 1);
    return 1;
}

// Both functions take the same number of parameters, pairwise of the same
// kind and passed the same way.
static UBOOL SignaturesMatch(UFunction* Function, UFunction* Signature)
{
    if (Function->NumParms != Signature->NumParms)
        return 0;
    TFieldIterator<UProperty> A(Function);
    TFieldIterator<UProperty> B(Signature);
    for (INT i = 0; i < Function->NumParms; i++, ++A, ++B)
    {
        if (!A || !B)
            return 0;
        if (A->GetClass() != B->GetClass())
            return 0;
        if ((A->PropertyFlags ^ B->PropertyFlags) & PropertyFlags_OutParm)
            return 0;
    }
    return 1;
}

// Splits "Object.Function" into its two names; false when either part
// cannot be a name.
static UBOOL SplitDelegateText(const TCHAR* Buffer, char* ObjectName, char* FunctionName)
{
    const TCHAR* const Dot = appStrchr(Buffer, '.');
    const INT ObjectLength = Dot ? (INT)(Dot - Buffer) : appStrlen(Buffer);
    const TCHAR* const FunctionText = Dot ? Dot + 1 : Buffer + ObjectLength;
    if (ObjectLength >= NAME_SIZE || appStrlen(FunctionText) >= NAME_SIZE)
        return 0;
    appStrncpy(ObjectName, Buffer, ObjectLength + 1);
    appStrncpy(FunctionName, FunctionText, NAME_SIZE);
    return 1;
}

// The function named by the text, when it exists and fits the signature.
static UFunction* FindDelegateFunction(const UDelegateProperty* Property, const TCHAR* Buffer, UObject*& Target)
{
    char ObjectName[NAME_SIZE];
    char FunctionName[NAME_SIZE];
    if (!SplitDelegateText(Buffer, ObjectName, FunctionName))
        return nullptr;
    Target = UObject::StaticFindObject(UObject::StaticClass(), OUTER_Any, ObjectName);
    if (!Target)
        return nullptr;
    UClass* const SearchClass = Target->IsA(UClass::StaticClass()) ? (UClass*)Target : Target->GetClass();
    UFunction* const Found = FindField<UFunction>(SearchClass, FunctionName);
    if (!Found)
        return nullptr;

    UClass* const OwnerClass = CastChecked<UClass>(Property->GetOuter());
    char SignatureName[NAME_SIZE];
    if (!Property->GetSignatureName(SignatureName, ARRAY_COUNT(SignatureName)))
        return nullptr;
    UFunction* const Signature = FindField<UFunction>(OwnerClass, SignatureName);
    if (!Signature || !SignaturesMatch(Found, Signature))
        return nullptr;
    return Found;
}

const TCHAR* UDelegateProperty::ImportText(const TCHAR* Buffer, BYTE* Data, INT PortFlags) const
{
    FScriptDelegate& Delegate = *(FScriptDelegate*)Data;
    UObject* Target = nullptr;
    UFunction* const Found = FindDelegateFunction(this, Buffer, Target);
    Delegate.Object = Found ? Target : nullptr;
    Delegate.FunctionName = Found ? Found->GetFName() : FName(NAME_None);
    return Buffer + appStrlen(Buffer);
}

void UDelegateProperty::CopySingleValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    *(FScriptDelegate*)Dest = *(const FScriptDelegate*)Src;
}

// A delegate copied into a real object follows it: one stored in defaults
// names the class whose instances it binds to, and one bound to a plain
// object with a function name rebinds to the object that holds it.
void UDelegateProperty::CopyCompleteValue(void* Dest, void* Src, UObject* Owner, INT Instance) const
{
    if (!Owner || Owner->GetFName() == NAME_None)
    {
        for (INT i = 0; i < ArrayDim; i++)
            DelegateAt(Dest, i, ElementSize) = DelegateAt(Src, i, ElementSize);
        return;
    }
    UObject* const Container = (UObject*)((BYTE*)Dest - Offset);
    for (INT i = 0; i < ArrayDim; i++)
    {
        const FScriptDelegate& From = DelegateAt(Src, i, ElementSize);
        FScriptDelegate& To = DelegateAt(Dest, i, ElementSize);
        const UBOOL bNamed = From.FunctionName != NAME_None;
        To.FunctionName = From.FunctionName;
        UClass* const BoundClass = Cast<UClass>(From.Object);
        if (!BoundClass)
            To.Object = (Container && bNamed) ? Container : From.Object;
        else if (Owner->IsA(BoundClass))
            To.Object = Owner;
        else
            To.Object = (Container && Container->IsA(BoundClass) && bNamed) ? Container : From.Object;
    }
}

void UDelegateProperty::ClearValue(BYTE* Data) const
{
    FScriptDelegate& Delegate = *(FScriptDelegate*)Data;
    Delegate.Object = nullptr;
    Delegate.FunctionName = NAME_None;
}

UBOOL UDelegateProperty::HasValue(const BYTE* Data) const
{
    const FScriptDelegate& Delegate = *(const FScriptDelegate*)Data;
    return Delegate.Object && Delegate.FunctionName != NAME_None;
}

void UDelegateProperty::CountContentMem(FCountMem& Counter, BYTE* Data) const
{
    Counter.Add(sizeof(FScriptDelegate));
}
