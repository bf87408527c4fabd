/*=============================================================================
    Struct.cpp: fields and structs: layout, property chains, the stored form
    of a struct and the untagged form of a property block.
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptOperands.h"

static UBOOL IsProperty(const UField* Field)
{
    return (Field->GetClass()->ClassFlags & ClassFlags_IsAProperty) != 0;
}

static UBOOL IsBoolProperty(const UField* Field)
{
    return (Field->GetClass()->ClassFlags & ClassFlags_IsABoolProperty) != 0;
}

/*-----------------------------------------------------------------------------
    Links read from a file.

    SuperField, Next and Children come from the file. A parent chain or a
    field list that closes a loop would make every later walk of it (binding,
    linking, the field iterators) endless, so a loaded link that closes one is
    refused with the archive's error and left null. Every loop is closed by
    some link read last, so checking each link as it is read keeps all chains
    finite; Link checks again for chains built in memory.
-----------------------------------------------------------------------------*/

static UField* NextField(UField* Field)  { return Field->Next; }
static UField* SuperOf(UField* Field)    { return Field->SuperField; }
static UField* InheritedOf(UField* Field) { return ((UStruct*)Field)->GetInheritanceSuper(); }

// The field whose link closes a loop in the chain from Head, or null when the
// chain ends. Brent's method: no memory, and linear in the chain's length.
static UField* LoopClosingField(UField* Head, UField* (*Step)(UField*))
{
    if (!Head)
        return nullptr;
    INT Power = 1;
    INT Length = 1;
    UField* Tortoise = Head;
    UField* Hare = Step(Head);
    while (Hare != Tortoise)
    {
        if (!Hare)
            return nullptr;
        if (Power == Length)
        {
            Tortoise = Hare;
            Power *= 2;
            Length = 0;
        }
        Hare = Step(Hare);
        Length++;
    }
    // Two walkers Length apart meet at the loop's first field; its last is Length - 1 further.
    Tortoise = Hare = Head;
    for (INT i = 0; i < Length; i++)
        Hare = Step(Hare);
    while (Tortoise != Hare)
    {
        Tortoise = Step(Tortoise);
        Hare = Step(Hare);
    }
    for (INT i = 1; i < Length; i++)
        Tortoise = Step(Tortoise);
    return Tortoise;
}

// A loaded link from Field that closes a loop is refused: left null, with the archive's error.
static UBOOL RefuseLoopingLink(FArchive& Ar, UField* Field, UField*& Link, UField* (*Step)(UField*))
{
    if (!Ar.IsLoading() || !LoopClosingField(Field, Step))
        return 0;
    Link = nullptr;
    Ar.SetError();
    return 1;
}

// The kind a struct's parent must be: the casts of GetSuperClass, GetSuperState
// and GetSuperFunction rely on it.
static UClass* ParentKind(UStruct* Struct)
{
    if (Struct->IsA(UClass::StaticClass()))
        return UClass::StaticClass();
    if (Struct->IsA(UFunction::StaticClass()))
        return UFunction::StaticClass();
    if (Struct->IsA(UState::StaticClass()))
        return UState::StaticClass();
    return UStruct::StaticClass();
}

/*-----------------------------------------------------------------------------
    UField.
-----------------------------------------------------------------------------*/

UField::UField(EStaticConstructor, const char* InName, const char* InPackageName, DWORD InFlags)
    : UObject(EC_StaticConstructor, InName, InPackageName, InFlags)
    , SuperField(nullptr)
    , Next(nullptr)
{
}

// Only structs own properties.
void UField::AddCppProperty(UProperty* Property)
{
    GError->Logf("UField::AddCppProperty");
}

UClass* UField::GetOwnerClass()
{
    UObject* Obj = this;
    while (Obj && Obj->GetClass() != UClass::StaticClass())
        Obj = Obj->GetOuter();
    return (UClass*)Obj;
}

void UField::PostLoad()
{
    UObject::PostLoad();
    Bind();
}

void UField::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    Ar << SuperField;
    if (RefuseLoopingLink(Ar, this, SuperField, SuperOf))
        return;
    if (Ar.IsLoading() || Ar.IsSaving())
        Ar << Next;
    RefuseLoopingLink(Ar, this, Next, NextField);
}

void UField::Register()
{
    UObject::Register();
    if (SuperField)
        SuperField->ConditionalRegister();
}

void UField::CountFieldMembers(FCountMem& Count)
{
    UObject::CountMem(Count);
    Count.Add(sizeof(SuperField) + sizeof(Next));
}

void UField::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "UField");
    CountFieldMembers(Count);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    UStruct: construction and small operations.
-----------------------------------------------------------------------------*/

UStruct::UStruct(UStruct* InSuperStruct)
    : UField(InSuperStruct)
    , Children(nullptr)
    , PropertiesSize(InSuperStruct ? (SWORD)InSuperStruct->GetPropertiesSize() : 0)
    , StructFlags(0)
    , RefLink(nullptr)
    , ConfigLink(nullptr)
    , ConstructorLink(nullptr)
{
}

UStruct::UStruct(EStaticConstructor, INT InSize, const char* InName, const char* InPackageName, DWORD InFlags)
    : UField(EC_StaticConstructor, InName, InPackageName, InFlags)
    , Children(nullptr)
    , PropertiesSize((SWORD)InSize)
    , StructFlags(0)
    , RefLink(nullptr)
    , ConfigLink(nullptr)
    , ConstructorLink(nullptr)
{
}

UBOOL UStruct::IsChildOf(const UStruct* SomeBase) const
{
    for (const UStruct* Struct = this; Struct; Struct = Struct->GetSuperStruct())
        if (Struct == SomeBase)
            return 1;
    return 0;
}

void UStruct::AddCppProperty(UProperty* Property)
{
    Property->Next = Children;
    Children = Property;
}

void UStruct::OrderPropertiesByOffset()
{
    TArray<UField*> Properties, Others;
    UField* Field = Children;
    for (; Field && Field->GetOuter() == this; Field = Field->Next)
        (IsProperty(Field) ? Properties : Others).AddItem(Field);
    UField* const Tail = Field;         // fields of another struct, if any, stay last
    auto Mask = [](UField* Field) -> DWORD { return IsBoolProperty(Field) ? ((UBoolProperty*)Field)->BitMask : 0; };
    Sort(Properties.GetData(), Properties.Num(), [&](UField* const& A, UField* const& B) -> INT {
        const INT OffsetA = ((UProperty*)A)->Offset, OffsetB = ((UProperty*)B)->Offset;
        if (OffsetA != OffsetB)
            return OffsetA < OffsetB ? -1 : 1;
        return Mask(A) < Mask(B) ? -1 : (Mask(A) > Mask(B) ? 1 : 0);
    });
    UField** Link = &Children;
    for (TArray<UField*>* List : { &Properties, &Others })
        for (INT i = 0; i < List->Num(); i++)
        {
            *Link = (*List)(i);
            Link = &(*List)(i)->Next;
        }
    *Link = Tail;
}

const char* UStruct::GetNameCPP() const
{
    char* const Result = appStaticString1024();
    appSnprintf(Result, 1024, "F%s", GetName());
    return Result;
}

void UStruct::Destroy()
{
    ForgetScriptOperands(this);
    Script.Empty();
    UObject::Destroy();
}

void UStruct::Register()
{
    UField::Register();
}

void UStruct::CleanupDestroyed(BYTE* Data)
{
    for (UProperty* Property = RefLink; Property; Property = Property->NextRef)
        Property->CleanupDestroyed(Data + Property->Offset);
}

void UStruct::CountMemProperties(FCountMem& Count, BYTE* Data)
{
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(this); It; ++It)
        for (INT Index = 0; Index < It->ArrayDim; Index++)
            It->CountContentMem(Count, Data + It->Offset + Index * It->ElementSize);
}

void UStruct::CountStructMembers(FCountMem& Count)
{
    Count.Add(sizeof(Children));
    Count.Add(sizeof(PropertiesSize) + sizeof(StructFlags));
    Count.Align();
    Count.Add(sizeof(Script));
    Script.CountMemExternal(Count, 1);
    Count.Add(sizeof(RefLink) + sizeof(ConfigLink) + sizeof(ConstructorLink));
}

void UStruct::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, nullptr);
    CountFieldMembers(Count);
    CountStructMembers(Count);
    Count.EndUObject(false);
}

/*-----------------------------------------------------------------------------
    UStruct::Link: layout and chains.
-----------------------------------------------------------------------------*/

// The block's alignment: its properties' largest, at least 4. An object's block
// starts with the object record, so a class's is at least that of UObject.
static INT BlockAlignment(UStruct* Struct)
{
    INT Alignment = 4;
    if (Struct->IsA(UClass::StaticClass()))
        Alignment = (INT)alignof(UObject);
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Struct); It; ++It)
        if (It->GetMinAlignment() > Alignment)
            Alignment = It->GetMinAlignment();
    return Alignment;
}

// The running size after Property; a block past the 16-bit size is a broken class.
static INT EndOfProperty(UStruct* Struct, UProperty* Property)
{
    const INT End = Property->Offset + (INT)Property->ArrayDim * Property->ElementSize;
    if (Property->Offset < 0 || End > MAXSWORD)
        GError->Logf("%s: property %s ends at %i, past the largest property block (%i bytes)",
                     Struct->GetFullName(), Property->GetName(), End, (INT)MAXSWORD);
    return End;
}

// Cuts a loop in the parent chain and in each field list that linking walks;
// true when the chains were whole. Linking preloads fields, and each load
// checks its own links, so one check before linking covers the walk.
static UBOOL CutLoopedChains(FArchive& Ar, UStruct* Struct)
{
    UBOOL bWhole = 1;
    if (UField* const Closing = LoopClosingField(Struct, InheritedOf))
    {
        Closing->SuperField = nullptr;
        bWhole = 0;
    }
    for (UStruct* Owner = Struct; Owner; Owner = Owner->GetInheritanceSuper())
    {
        if (UField* const Closing = LoopClosingField(Owner->Children, NextField))
        {
            Closing->Next = nullptr;
            bWhole = 0;
        }
    }
    if (!bWhole)
        Ar.SetError();
    return bWhole;
}

// The structs whose linking is under way.
static TArray<const UStruct*> GStructsBeingLinked;

UBOOL UStruct::IsBeingLinked() const
{
    return GStructsBeingLinked.FindItemIndex(this) != INDEX_NONE;
}

void UStruct::Link(FArchive& Ar, UBOOL Relink)
{
    if (!CutLoopedChains(Ar, this))
        return;
    struct FLinking
    {
        explicit FLinking(const UStruct* Struct) { GStructsBeingLinked.AddItem(Struct); }
        ~FLinking() { GStructsBeingLinked.Remove(GStructsBeingLinked.Num() - 1); }
    } Linking(this);
    LinkOwnProperties(Ar, Relink);
    BuildRefLink();
    BuildReplicationAndChains();
}

// A native property that names a member its parent holds (a setting of
// the class kept in an inherited field) takes no room of the class's own:
// it keeps its C++ place, which must lie wholly inside the parent's block.
static void LinkInheritedMember(FArchive& Ar, UStruct* Owner, UProperty* Property, INT ParentSize)
{
    const INT NativeOffset = Property->Offset;
    const UBOOL bBool = IsBoolProperty(Property);
    const DWORD NativeMask = bBool ? ((UBoolProperty*)Property)->BitMask : 0;
    Property->Link(Ar, nullptr);
    Property->Offset = NativeOffset;
    if (bBool)
        ((UBoolProperty*)Property)->BitMask = NativeMask;
    if (NativeOffset < 0 || NativeOffset + Property->GetSize() > ParentSize)
        GError->Logf("Native %s: member %s at offset %i size %i does not lie inside its parent's %i bytes",
                     Owner->GetFullName(), Property->GetName(), NativeOffset, Property->GetSize(), ParentSize);
}

void UStruct::LinkOwnProperties(FArchive& Ar, UBOOL Relink)
{
    const INT NativeSize = PropertiesSize;
    INT Start = 0;
    if (UStruct* const Inherit = GetInheritanceSuper())
    {
        Ar.Preload(Inherit);
        Start = Align(Inherit->GetPropertiesSize(), 4);
    }
    PropertiesSize = (SWORD)Start;

    if (!Relink)
    {
        // Native offsets stay; linking only proves that they are the ones it would compute.
        TArray<UProperty*> Own;
        for (UField* Field = Children; Field && Field->GetOuter() == this; Field = Field->Next)
            if (IsProperty(Field))
                Own.AddItem((UProperty*)Field);
        Sort(Own.GetData(), Own.Num(), [](UProperty* const& A, UProperty* const& B) -> INT
        {
            if (A->Offset != B->Offset)
                return A->Offset < B->Offset ? -1 : 1;
            const DWORD MaskA = IsBoolProperty(A) ? ((UBoolProperty*)A)->BitMask : 0;
            const DWORD MaskB = IsBoolProperty(B) ? ((UBoolProperty*)B)->BitMask : 0;
            return MaskA < MaskB ? -1 : (MaskA > MaskB ? 1 : 0);
        });
        UProperty* Prev = nullptr;
        for (UProperty* Property : Own)
        {
            if (Property->Offset < Start)
            {
                LinkInheritedMember(Ar, this, Property, Start);
                continue;
            }
            LinkNativeProperty(Ar, Property, Prev);
            Prev = Property;
        }
        PropertiesSize = (SWORD)NativeSize;
        if (IsA(UClass::StaticClass()))
            RecordNativeMembers((UClass*)this, Own);
        return;
    }

    UProperty* Prev = nullptr;
    UField** Link = &Children;
    for (UField* Field = Children; Field; Link = &Field->Next, Field = Field->Next)
    {
        Ar.Preload(Field);
        if (Field->GetOuter() != this)
        {
            // A field of another struct (a file can chain one in) is laid out
            // by its own struct: walked as one of this struct's, its offset
            // would address the wrong block. The list ends before it.
            *Link = nullptr;
            break;
        }
        if (!IsProperty(Field))
            continue;
        UProperty* const Property = (UProperty*)Field;
        Property->Link(Ar, Prev);
        // A bool merged into an earlier bool's word ends inside it: the block
        // ends where the farthest property ends, not where the last one does.
        PropertiesSize = (SWORD)Max<INT>(PropertiesSize, EndOfProperty(this, Property));
        Prev = Property;
    }
    PropertiesSize = (SWORD)Align(PropertiesSize, BlockAlignment(this));

    // A native class's script layout must be its C++ layout: objects are made
    // with this size and constructed by the native constructor.
    const UBOOL bNativeClass = (GetFlags() & ObjectFlags_Native) && IsA(UClass::StaticClass())
                            && ((UClass*)this)->ClassConstructor && NativeSize > 0;
    if (bNativeClass && PropertiesSize != NativeSize)
        GError->Logf("Native class %s: script layout gives %i bytes, the native class has %i",
                     GetFullName(), (INT)PropertiesSize, NativeSize);
    if (bNativeClass)
        CheckNativeMembers((UClass*)this);
}

static DWORD BoolMaskOf(UProperty* Property)
{
    return IsBoolProperty(Property) ? ((UBoolProperty*)Property)->BitMask : 0;
}

void UStruct::RecordNativeMembers(UClass* Class, const TArray<UProperty*>& Own)
{
    Class->NativeMembers.Empty(Own.Num());
    for (UProperty* Property : Own)
        Class->NativeMembers.AddItem({ Property->GetFName(), Property->Offset, Property->GetSize(), BoolMaskOf(Property) });
}

// A package's description of a native class must place every field where C++
// has it: equal total sizes alone let two fields swap places unnoticed.
void UStruct::CheckNativeMembers(UClass* Class)
{
    if (!Class->NativeMembers.Num())
        return;                         // a native class that declares no members: its size was all to check
    for (UField* Field = Children; Field && Field->GetOuter() == this; Field = Field->Next)
    {
        if (!IsProperty(Field))
            continue;
        UProperty* const Property = (UProperty*)Field;
        const FNativeMember* Native = nullptr;
        for (const FNativeMember& Member : Class->NativeMembers)
            if (Member.Name == Property->GetFName())
                Native = &Member;
        if (!Native)
        {
            GError->Logf("Native %s: member %s is not a member of the native class", GetFullName(), Property->GetName());
            return;
        }
        if (Native->Offset != Property->Offset || Native->Size != Property->GetSize() || Native->BitMask != BoolMaskOf(Property))
        {
            GError->Logf("Native %s: member %s lies at offset %i size %i mask 0x%08X, the package puts it at offset %i size %i mask 0x%08X",
                         GetFullName(), Property->GetName(), Native->Offset, Native->Size, Native->BitMask,
                         Property->Offset, Property->GetSize(), BoolMaskOf(Property));
            return;
        }
    }
}

// Links one native property where the reflected layout would put it and
// compares that with its C++ placement, which it keeps.
void UStruct::LinkNativeProperty(FArchive& Ar, UProperty* Property, UProperty* Prev)
{
    const INT NativeOffset = Property->Offset;
    const UBOOL bBool = IsBoolProperty(Property);
    const DWORD NativeMask = bBool ? ((UBoolProperty*)Property)->BitMask : 0;

    Property->Link(Ar, Prev);
    const INT LinkedOffset = Property->Offset;
    const DWORD LinkedMask = bBool ? ((UBoolProperty*)Property)->BitMask : 0;
    PropertiesSize = (SWORD)EndOfProperty(this, Property);

    Property->Offset = NativeOffset;
    if (bBool)
        ((UBoolProperty*)Property)->BitMask = NativeMask;
    if (LinkedOffset != NativeOffset || LinkedMask != NativeMask)
        GError->Logf("Native %s: member %s lies at offset %i mask 0x%08X, linking puts it at offset %i mask 0x%08X",
                     GetFullName(), Property->GetName(), NativeOffset, NativeMask, LinkedOffset, LinkedMask);
}

// Kinds whose values can hold object references, derived kinds included.
static UBOOL HoldsObjectReferences(const UProperty* Property)
{
    for (UClass* Class = Property->GetClass(); Class; Class = Class->GetSuperClass())
    {
        if (Class->ClassFlags & ClassFlags_IsAObjectProperty)
            return 1;
        const FName KindName = Class->GetFName();
        if (KindName == NAME_ObjectProperty || KindName == NAME_StructProperty
         || KindName == NAME_ArrayProperty || KindName == NAME_DelegateProperty)
            return 1;
    }
    return 0;
}

void UStruct::BuildRefLink()
{
    UProperty** Link = &RefLink;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(this); It; ++It)
    {
        if (!HoldsObjectReferences(*It))
            continue;
        *Link = *It;
        Link = &It->NextRef;
    }
    *Link = nullptr;
}

// A replicated property's condition: its byte range in its owner class's script.
struct FRepCondition
{
    UProperty* Property;
    UClass*    Owner;
    INT        Start;
    INT        End;

    UBOOL SameCodeAs(const FRepCondition& Other) const
    {
        const INT Length = End - Start;
        if (Length <= 0 || Length != Other.End - Other.Start)
            return 0;
        return appMemcmp(&Owner->Script(Start), &Other.Owner->Script(Other.Start), Length) == 0;
    }
};

// Skips one expression from the property's RepOffset; a condition outside the
// script is empty and shares with nothing.
static FRepCondition FindRepCondition(UProperty* Property)
{
    FRepCondition Condition = { Property, Property->GetOwnerClass(), Property->RepOffset, Property->RepOffset };
    if (!Condition.Owner || Condition.Start >= Condition.Owner->Script.Num())
        return Condition;
    FArchive Skipper;
    INT iCode = Condition.Start;
    Condition.Owner->SerializeExpr(iCode, Skipper);
    Condition.End = iCode;
    return Condition;
}

void UStruct::BuildReplicationAndChains()
{
    TArray<FRepCondition> Conditions;
    UProperty** CtorLink = &ConstructorLink;
    UProperty** CfgLink = &ConfigLink;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(this); It; ++It)
    {
        UProperty* const Property = *It;
        if (Property->PropertyFlags & PropertyFlags_Net)
        {
            // Byte-identical conditions are evaluated once, by the group's last member.
            Property->RepOwner = Property;
            const FRepCondition Condition = FindRepCondition(Property);
            for (const FRepCondition& Earlier : Conditions)
                if (Earlier.SameCodeAs(Condition))
                    Earlier.Property->RepOwner = Property->RepOwner;
            Conditions.AddItem(Condition);
        }
        if (Property->PropertyFlags & PropertyFlags_NeedCtorLink)
        {
            *CtorLink = Property;
            CtorLink = &Property->ConstructorLinkNext;
        }
        if (Property->PropertyFlags & PropertyFlags_Config)
        {
            *CfgLink = Property;
            CfgLink = &Property->ConfigLinkNext;
        }
    }
    *CtorLink = nullptr;
    *CfgLink = nullptr;
}

/*-----------------------------------------------------------------------------
    UStruct: the stored form.
-----------------------------------------------------------------------------*/

// Keeps the bytecode in the fast block while it is read; pops even when a
// fatal error unwinds.
struct FScopedMemblock
{
    explicit FScopedMemblock(INT Block) { GMalloc->PushMemblock(Block); }
    ~FScopedMemblock() { GMalloc->PopMemblock(); }
};

void UStruct::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    const UBOOL bStored = Ar.IsLoading() || Ar.IsSaving();
    Ar << SuperField;
    if (Ar.IsLoading() && SuperField && !SuperField->IsA(ParentKind(this)))
    {
        SuperField = nullptr;
        Ar.SetError();
        return;
    }
    if (RefuseLoopingLink(Ar, this, SuperField, SuperOf))
        return;
    if (bStored)
    {
        Ar << Next;
        if (RefuseLoopingLink(Ar, this, Next, NextField))
            return;
        // A legacy reference: never an object to act on, whatever the file names.
        UObject* Legacy = nullptr;
        Ar << Legacy;
        Ar << Children;
        if (RefuseLoopingLink(Ar, Children, Children, NextField))
            return;
        FName LegacyName = NAME_None;
        Ar << LegacyName;
    }
    else
    {
        // Reference collectors see every field of the list, not only its head.
        Ar << Children;
        for (UField* Field = Children; Field; Field = Field->Next)
            Ar << Field->Next;
    }

    if (Ar.LicenseeVer() >= VER_WordStructFlags)
    {
        Ar << StructFlags;
    }
    else
    {
        DWORD WideFlags = StructFlags;
        Ar << WideFlags;
        StructFlags = (WORD)WideFlags;
    }

    if (bStored)
    {
        INT LegacyA = 0, LegacyB = 0;
        Ar << LegacyA << LegacyB;
    }

    // A class read from a package lays its properties out after its parent's:
    // without a parent class that derives from Object they would lie over the
    // object's own record. Such a class is neither linked nor given defaults.
    if (Ar.IsLoading() && GetLinker() && (FArchive*)GetLinker() == &Ar && IsA(UClass::StaticClass())
        && !(SuperField && SuperField->IsA(UClass::StaticClass()) && ((UClass*)SuperField)->IsChildOf(UObject::StaticClass())))
        Ar.SetError();

    SerializeScript(Ar);
    if (Ar.IsError())
        return;
    Ar.ArContainsCode = 1;
    if (Ar.IsLoading())
        Link(Ar, 1);
}

void UStruct::SerializeScript(FArchive& Ar)
{
    if (Ar.IsSaving() && Script.Num() && Script.Last() != EX_EndOfScript)
        Script.AddItem(EX_EndOfScript);

    FScopedMemblock FastBlock(SMemBlock::FastMem);
    INT ScriptSize = Script.Num();
    Ar << ScriptSize;
    if (Ar.IsLoading())
    {
        // In memory an operand is never more than four times its stored size.
        const INT Left = Ar.BytesLeft();
        if (Ar.IsError() || ScriptSize < 0 || (Left >= 0 && (QWORD)ScriptSize > (QWORD)Left * 4))
        {
            Ar.SetError();
            return;
        }
        ForgetScriptOperands(this);
        Script.Empty();
        Script.Add(ScriptSize);
    }

    INT iCode = 0;
    while (iCode < ScriptSize && !Ar.IsError())
        SerializeExpr(iCode, Ar);
    if (Ar.IsError())
        return;
    if (iCode != ScriptSize)
        GError->Logf("Script serialization mismatch: Got %i, expected %i", iCode, ScriptSize);
}

/*-----------------------------------------------------------------------------
    UStruct::SerializeBin: the untagged form of a property block.
-----------------------------------------------------------------------------*/

void UStruct::SerializeBin(FArchive& Ar, BYTE* Data, INT MaxReadBytes)
{
    const INT StartPos = Ar.Tell();
    const UBOOL bBounded = Ar.LicenseeVer() < VER_BoundedBinRead && MaxReadBytes && Ar.IsLoading();
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(this); It; ++It)
    {
        if (!It->ShouldSerializeValue(Ar))
            continue;
        for (INT Index = 0; Index < It->ArrayDim; Index++)
        {
            if (bBounded && Ar.Tell() >= StartPos + MaxReadBytes)
                continue;               // old data ends early: the element keeps its value
            It->SerializeItem(Ar, Data + It->Offset + Index * It->ElementSize, 0);
        }
    }
}
