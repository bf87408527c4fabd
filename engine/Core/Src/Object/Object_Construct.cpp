/*=============================================================================
    Object_Construct.cpp: object allocation and construction, naming of
    unnamed objects, replacement in place, and the property blocks of new
    objects and class default data.
=============================================================================*/
#include "CorePrivate.h"

INT GTransientNaming = 0;
INT UObject::CurArbitraryNameIndex = 0;

// Flags that an object replaced in place hands on to its successor.
static const DWORD ReplacementKeptFlags = ObjectFlags_Native | ObjectFlags_PerObjectLocalized | ObjectFlags_Marked;

/*-----------------------------------------------------------------------------
    Checks.
-----------------------------------------------------------------------------*/

// Each refusal is one line on Error; with GError it ends the program.
static UBOOL CanAllocate(UClass* InClass, UObject* InOuter, FName InName, FOutputDevice* Error)
{
    if (!InClass)
    {
        Error->Logf("Empty class for object %s", *InName);
        return 0;
    }
    if (InClass->GetIndex() == NoIndex && UObject::GObjRegisterCount == 0)
    {
        Error->Logf("Unregistered class for %s", *InName);
        return 0;
    }
    if (InClass->ClassFlags & ClassFlags_Abstract)
    {
        Error->Logf("%s", *LocalizeErrorFill("Abstract", "Core", { *InName, InClass->GetName() }));
        return 0;
    }
    // Only packages live at top level, and only the package class itself.
    if (!InOuter && InClass != UPackage::StaticClass())
    {
        Error->Logf("%s", *LocalizeErrorFill("NotPackaged", "Core", { InClass->GetName(), *InName }));
        return 0;
    }
    if (InOuter && InClass->ClassWithin && !InOuter->IsA(InClass->ClassWithin))
    {
        Error->Logf("%s", *LocalizeErrorFill("NotWithin", "Core",
                                             { InClass->GetName(), *InName, InOuter->GetClass()->GetName(),
                                               InClass->ClassWithin->GetName() }));
        return 0;
    }
    return 1;
}

/*-----------------------------------------------------------------------------
    Naming.
-----------------------------------------------------------------------------*/

// The name given up last, else the next fresh "Arb%d" (one counter for all such classes).
static FName TakeArbitraryName()
{
    if (UObject::NbrOldArbitraryNames > 0)
        return UObject::OldArbitraryNames[--UObject::NbrOldArbitraryNames];
    char Text[NAME_SIZE];
    appSnprintf(Text, ARRAY_COUNT(Text), "Arb%d", UObject::CurArbitraryNameIndex++);
    return FName(Text, FNAME_Add);
}

// Before the transient package exists every unnamed object counts as going into it.
static UBOOL IsGoingTransient(UObject* InOuter, DWORD InFlags)
{
    UObject* const TransientPkg = UObject::GetTransientOuter();
    if (InFlags & ObjectFlags_Transient)
        return 1;
    if (!TransientPkg)
        return 1;
    return InOuter && (InOuter == TransientPkg || InOuter->IsIn(TransientPkg));
}

// The class name without trailing digits, then the class counter; the first
// candidate that names no object in Outer. Never longer than 62 characters.
FName UObject::MakeUniqueObjectName(UClass* Class, UObject* Outer)
{
    char Base[NAME_SIZE];
    appStrncpy(Base, Class->GetName(), ARRAY_COUNT(Base));
    for (INT Len = appStrlen(Base); Len > 0 && Base[Len - 1] >= '0' && Base[Len - 1] <= '9'; Len--)
        Base[Len - 1] = 0;

    for (;;)
    {
        char Number[16];
        appSnprintf(Number, ARRAY_COUNT(Number), "%i", Class->ClassUnique++);
        char Candidate[NAME_SIZE];
        appStrncpy(Candidate, Base, NAME_SIZE - 1 - appStrlen(Number));
        appStrncat(Candidate, Number, ARRAY_COUNT(Candidate));
        if (!StaticFindObject(nullptr, Outer, Candidate))
            return FName(Candidate, FNAME_Add);
    }
}

/*-----------------------------------------------------------------------------
    Replacement in place.
-----------------------------------------------------------------------------*/

// What a class object keeps when it is replaced by a newly loaded one.
struct FSavedClassFields
{
    UBOOL   bSaved = 0;
    UClass* ClassWithin = nullptr;
    DWORD   AbstractFlag = 0;
    void  (*ClassConstructor)(void*) = nullptr;
    // A native class's C++ layout, which the loaded description is held to.
    SWORD   NativeSize = 0;
    TArray<FNativeMember> NativeMembers;

    void Save(UObject* Old)
    {
        if (!Old->IsA(UClass::StaticClass()))
            return;
        UClass* const OldClass = (UClass*)Old;
        bSaved           = 1;
        ClassWithin      = OldClass->ClassWithin;
        AbstractFlag     = OldClass->ClassFlags & ClassFlags_Abstract;
        ClassConstructor = OldClass->ClassConstructor;
        if (OldClass->GetFlags() & ObjectFlags_Native)
        {
            NativeSize    = OldClass->PropertiesSize;
            NativeMembers = OldClass->NativeMembers;
        }
    }
    void Restore(UObject* New) const
    {
        if (!bSaved)
            return;
        UClass* const NewClass = (UClass*)New;
        NewClass->ClassWithin      = ClassWithin;
        NewClass->ClassConstructor = ClassConstructor;
        NewClass->ClassFlags      |= AbstractFlag;
        if (NativeSize)
        {
            NewClass->PropertiesSize = NativeSize;
            static_cast<TArray<FNativeMember>&>(NewClass->NativeMembers) = NativeMembers;
        }
    }
};

// Runs the old object's destructor over its memory without freeing it and
// takes its slot back; the slot stays free until the new object enters it.
static void DestroyInPlace(UObject* Old)
{
    const DWORD OldIndex = Old->GetIndex();
    const FName OldName = Old->GetFName();
    const INT PooledBefore = UObject::NbrOldArbitraryNames;

    Old->~UObject();

    if (OldIndex != NoIndex && UObject::GObjObjects((INT)OldIndex) == Old)
    {
        // Before start-up or after a critical error the destructor leaves the tables alone.
        Old->UnhashObject();
        UObject::GObjObjects((INT)OldIndex) = nullptr;
    }
    else if (OldIndex != NoIndex)
    {
        check(UObject::GObjAvailable.Num() > 0 && UObject::GObjAvailable.Last() == (INT)OldIndex);
        UObject::GObjAvailable.RemoveWithoutRealloc(UObject::GObjAvailable.Num() - 1);
    }
    // The name goes on with the successor: pooled, it would be handed to a second object.
    if (UObject::NbrOldArbitraryNames == PooledBefore + 1 && UObject::OldArbitraryNames[PooledBefore] == OldName)
        UObject::NbrOldArbitraryNames = PooledBefore;
}

/*-----------------------------------------------------------------------------
    Allocation.
-----------------------------------------------------------------------------*/

static void FillRecord(UObject* Obj, UClass* InClass, UObject* InOuter, FName InName, DWORD InFlags)
{
    Obj->Index            = NoIndex;
    Obj->HashNext         = nullptr;
    Obj->StateFrame       = nullptr;
    Obj->_Linker          = nullptr;
    Obj->_LinkerIndex     = NoIndex;
    Obj->LastIsA          = nullptr;
    Obj->Outer            = InOuter;
    Obj->ObjectFlags      = InFlags;
    Obj->Name             = InName;
    Obj->Class            = InClass;
    Obj->_RegisterNext    = nullptr;
    Obj->_RegisterName    = nullptr;
    Obj->_RegisterPackage = nullptr;
}

// Per-object configuration, then localised texts.
static void LoadNewObjectConfig(UObject* Obj)
{
    UClass* const Class = Obj->GetClass();
    if (Class->ClassFlags & ClassFlags_PerObjectConfig)
        Obj->LoadConfig();
    if (!(Class->ClassFlags & ClassFlags_Localized) || (GUglyHackFlags & HACK_NoDefaultsConfig))
        return;
    UObject* const Outer = Obj->GetOuter();
    UObject* const OuterOuter = Outer ? Outer->GetOuter() : nullptr;
    if ((Obj->GetFlags() & ObjectFlags_PerObjectLocalized) && OuterOuter)
        LoadLocalizedStruct(Class, OuterOuter->GetName(), Outer->GetName(), Obj->GetName(), (BYTE*)Obj, 1);
    else if (Outer)
        LoadLocalizedStruct(Class, Outer->GetName(), Obj->GetName(), nullptr, (BYTE*)Obj, 0);
}

UObject* UObject::StaticAllocateObject(UClass* InClass, UObject* InOuter, FName InName, DWORD InFlags,
                                       UObject* InTemplate, FOutputDevice* Error, UObject* Ptr, UObject* SuperObject)
{
    check(InOuter != OUTER_Any);
    if (!CanAllocate(InClass, InOuter, InName, Error))
        return nullptr;

    // Naming: arbitrary, then the shared transient placeholder, then unique.
    UBOOL bTransientPlaceholder = 0;
    if (InName == NAME_None && (InClass->ClassFlags & ClassFlags_ArbitraryNames))
        InName = TakeArbitraryName();
    if (InName == NAME_None && !GTransientNaming && IsGoingTransient(InOuter, InFlags))
        bTransientPlaceholder = 1;
    else if (InName == NAME_None)
        InName = MakeUniqueObjectName(InClass, InOuter);

    // Placeholder-named objects never replace each other.
    UObject* const Existing = bTransientPlaceholder ? nullptr : StaticFindObject(InClass, InOuter, *InName, 1);

    const INT Size = InClass->GetPropertiesSize();
    check(Size >= (INT)sizeof(UObject));
    INT Index = INDEX_NONE;
    FSavedClassFields SavedClass;
    UObject* Obj = nullptr;
    if (Existing)
    {
        InFlags |= Existing->ObjectFlags & ReplacementKeptFlags;
        Index = (INT)Existing->Index;
        SavedClass.Save(Existing);
        DestroyInPlace(Existing);
        Obj = Existing;
    }
    else if (Ptr)
    {
        Obj = Ptr;
    }
    else
    {
        Obj = (UObject*)GMalloc->Malloc((size_t)Size, *InName, nullptr);
        if (!Obj)
        {
            appMallocFailureMessage((size_t)Size, *InName, "Malloc");
            return nullptr;
        }
    }

    if (InClass->ClassFlags & ClassFlags_Transient)
        InFlags |= ObjectFlags_Transient;
    // All placeholder-named objects of a class share the class's name.
    FillRecord(Obj, InClass, InOuter, bTransientPlaceholder ? InClass->GetFName() : InName, InFlags);

    UObject* const DestObject = (InFlags & ObjectFlags_NeedLoad) ? nullptr : Obj;
    InitProperties((BYTE*)Obj, Size, InClass, (BYTE*)InTemplate, Size, DestObject, SuperObject, 1);

    Obj->AddObject(Index);
    LoadNewObjectConfig(Obj);
    SavedClass.Restore(Obj);
    return Obj;
}

UObject* UObject::StaticConstructObject(UClass* InClass, UObject* InOuter, FName InName, DWORD InFlags,
                                        UObject* InTemplate, FOutputDevice* Error, UObject* SuperObject)
{
    UObject* const Result = StaticAllocateObject(InClass, InOuter, InName, InFlags, InTemplate, Error, nullptr, SuperObject);
    if (!Result)
        return nullptr;
    // Every class has one: native classes their own, script classes their native parent's.
    check(InClass->ClassConstructor);
    (*InClass->ClassConstructor)(Result);
    return Result;
}

UObject* UObject::GetTransientOuter()
{
    return GObjTransientPkg;
}

// CreatePackage lives with the loading interface (Object_Load.cpp).

/*-----------------------------------------------------------------------------
    Property blocks.
-----------------------------------------------------------------------------*/

static UBOOL IsObjectReference(const UProperty* Property)
{
    return (Property->GetClass()->ClassFlags & ClassFlags_IsAObjectProperty) != 0;
}

static UBOOL FitsIn(const UProperty* Property, INT Count)
{
    return Property->Offset >= 0 && Property->Offset + Property->GetSize() <= Count;
}

// Transient values start again from the class defaults, not from the template.
static void ResetTransientValues(BYTE* Data, INT DataCount, UClass* DefaultsClass, INT DefaultsCount, UObject* DestObject)
{
    if (!DefaultsClass || !DestObject || !DestObject->GetClass())
        return;
    BYTE* const ClassDefaults = DefaultsClass->Defaults.GetData();
    const INT ClassDefaultsCount = Min(DefaultsClass->Defaults.Num(), DataCount);
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(DestObject->GetClass()); It; ++It)
    {
        UProperty* const Property = *It;
        if (!(Property->PropertyFlags & PropertyFlags_Transient) || !FitsIn(Property, ClassDefaultsCount))
            continue;
        BYTE* const Dest = Data + Property->Offset;
        BYTE* const Src = ClassDefaults + Property->Offset;
        if (Property->GetClass()->ClassFlags & ClassFlags_IsABoolProperty)
        {
            Property->CopySingleValue(Dest, Src);
        }
        else if (!(Property->PropertyFlags & PropertyFlags_NeedCtorLink))
        {
            appMemcpy(Dest, Src, Property->GetSize());
        }
        else if (!FitsIn(Property, DefaultsCount))
        {
            // A byte copy would share the defaults' storage: copy the value itself.
            appMemset(Dest, 0, Property->GetSize());
            Property->CopyCompleteValue(Dest, Src, DestObject, 0);
        }
        // Owning values within the defaults are copied again just below.
    }
}

void UObject::InitProperties(BYTE* Data, INT DataCount, UClass* DefaultsClass, BYTE* Defaults, INT DefaultsCount,
                             UObject* DestObject, UObject* SuperObject, INT InstanceSubobjects)
{
    const INT ObjectEnd = (INT)sizeof(UObject);
    check(DataCount >= ObjectEnd);
    if (!Defaults && DefaultsClass && DefaultsClass->Defaults.Num() > 0)
    {
        Defaults = DefaultsClass->Defaults.GetData();
        DefaultsCount = DefaultsClass->Defaults.Num();
    }
    if (!Defaults)
        DefaultsCount = 0;

    // The object record itself is never copied; what the defaults do not cover is zero.
    const INT CopyEnd = Max(ObjectEnd, Min(DefaultsCount, DataCount));
    if (CopyEnd > ObjectEnd)
        appMemcpy(Data + ObjectEnd, Defaults + ObjectEnd, CopyEnd - ObjectEnd);
    if (DataCount > CopyEnd)
        appMemset(Data + CopyEnd, 0, DataCount - CopyEnd);

    if (SuperObject)
        ResetTransientValues(Data, DataCount, DefaultsClass, DefaultsCount, DestObject);

    // The byte copy shared what strings and arrays own: each gets its own copy.
    if (!DefaultsClass || !Defaults)
        return;
    const INT ValueEnd = Min(DefaultsCount, DataCount);
    for (UProperty* Property = DefaultsClass->ConstructorLink; Property; Property = Property->ConstructorLinkNext)
    {
        if (!FitsIn(Property, ValueEnd))
            continue;
        UObject* const Owner = SuperObject && !IsObjectReference(Property) ? SuperObject : DestObject;
        appMemset(Data + Property->Offset, 0, Property->GetSize());
        Property->CopyCompleteValue(Data + Property->Offset, Defaults + Property->Offset, Owner, InstanceSubobjects);
    }
}

void UObject::ExitProperties(BYTE* Data, UClass* Class)
{
    for (UProperty* Property = Class->ConstructorLink; Property; Property = Property->ConstructorLinkNext)
        Property->DestroyValue(Data + Property->Offset);
}

// The default data becomes an object: a zeroed record with the class object's
// dispatch table, then the parent's defaults.
void UObject::InitClassDefaultObject(UClass* InClass, INT SetOuter)
{
    const INT Size = InClass->GetPropertiesSize();
    if (Size < (INT)sizeof(UObject))
        return;
    if (InClass->Defaults.Num() < Size)
        InClass->Defaults.AddZeroed(Size - InClass->Defaults.Num());

    BYTE* const Data = InClass->Defaults.GetData();
    appMemset(Data, 0, (INT)sizeof(UObject));
    appMemcpy(Data, (const void*)InClass, (INT)sizeof(void*));
    UObject* const Object = (UObject*)Data;
    Object->Class = InClass;
    Object->Index = NoIndex;
    if (SetOuter)
        Object->Outer = InClass->GetOuter();
    InitProperties(Data, Size, InClass->GetSuperClass(), nullptr, 0, SetOuter ? Object : nullptr, nullptr, 1);
}
