/*=============================================================================
    Class.cpp: states and their field hash, functions and classes.
=============================================================================*/
#include "CorePrivate.h"
#include "Script/ScriptOperands.h"

// Builds the run-time form of script states, functions and classes, whether they are registered
// natively or loaded from a package. Linking a state lays its own fields out in a hash; linking a
// class does that first, then gathers its replicated members and, on a relink from a loading
// archive, checks its script code. Name lookups try a state's own table before those up the super
// chain. Binding gives functions their native pointer and classes their constructor. A class's
// default values live in a byte buffer sized from its properties, so that buffer is set up before
// anything is read into it.
IMPLEMENT_CLASS(UField)
IMPLEMENT_CLASS(UStruct)
IMPLEMENT_CLASS(UState)
IMPLEMENT_CLASS(UFunction)
IMPLEMENT_CLASS(UClass)

static UBOOL IsProperty(const UField* Field)
{
    return (Field->GetClass()->ClassFlags & ClassFlags_IsAProperty) != 0;
}

/*-----------------------------------------------------------------------------
    The field hash.
-----------------------------------------------------------------------------*/

DWORD FFieldHash::SizeFor(INT NumFields)
{
    if (NumFields <= 0)
        return 0;
    // Up to 8 fields share 2 buckets. Above that the count is rounded up to a power of two and
    // divided by 8: 9 fields round to 16 and give 2 buckets, 100 round to 128 and give 16. The
    // result must stay a power of two, because HashSize - 1 is used as a bit mask.
    if (NumFields <= 8)
        return 2;
    DWORD Rounded = 1;
    while (Rounded < (DWORD)NumFields)
        Rounded <<= 1;
    return Rounded / 8;
}

// Needs a zeroed table with HashSize already set. Next holds an absolute slot index, and overflow
// slots start at HashSize, so 0 is free to mean the end of a chain. With 2 buckets the first
// collision goes to slot 2 and the second to slot 3.
void FFieldHash::AddField(UField* Field, DWORD& Overflow)
{
    DWORD Slot = (DWORD)Field->GetFName().GetIndex() & (HashSize - 1);
    while (HashTable[Slot].Next)
        Slot = HashTable[Slot].Next;
    if (HashTable[Slot].Field)
    {
        HashTable[Slot].Next = HashSize + Overflow;
        Slot = HashSize + Overflow++;
    }
    HashTable[Slot].Field = Field;
}

UField* FFieldHash::FindOwnField(FName InName) const
{
    // Without a table the mask would be 0 - 1, all bits set, and the lookup would index a null
    // pointer.
    if (HashSize == 0)
        return nullptr;
    DWORD Slot = (DWORD)InName.GetIndex() & (HashSize - 1);
    for (;;)
    {
        const FFieldHashNode& Node = HashTable[Slot];
        // An empty bucket has nothing chained behind it, since AddField fills the bucket itself
        // before linking overflow slots.
        if (!Node.Field)
            return nullptr;
        if (Node.Field->GetFName() == InName)
            return Node.Field;
        if (Node.Next == 0)
            return nullptr;
        Slot = Node.Next;
    }
}

// The hash does not know its owner, so the caller passes the state whose super chain is to be
// searched; with null only this table is tried. The nearest field hides one of the same name
// further up.
UField* FFieldHash::FindField(FName InName, UState* State) const
{
    if (UField* Found = FindOwnField(InName))
        return Found;
    for (UState* Super = State ? State->GetSuperState() : nullptr; Super; Super = Super->GetSuperState())
        if (UField* Found = Super->FieldHash.FindOwnField(InName))
            return Found;
    return nullptr;
}

void FFieldHash::Free()
{
    appFree(HashTable);
    // Back to the empty state that FindOwnField tests for, so a later lookup returns null instead
    // of reading freed memory.
    HashTable = nullptr;
    HashSize = 0;
}

/*-----------------------------------------------------------------------------
    UState.
-----------------------------------------------------------------------------*/

UState::UState(UState* InSuperState)
    : UStruct(InSuperState)
    , ProbeMask(0)
    , IgnoreMask(0)
    , StateFlags(0)
    , LabelTableOffset(0)
{
    // Must be set here: the first link calls Free on whatever these hold.
    FieldHash.HashSize = 0;
    FieldHash.HashTable = nullptr;
}

UState::UState(EStaticConstructor, INT InSize, const char* InName, const char* InPackageName, DWORD InFlags)
    : UStruct(EC_StaticConstructor, InSize, InName, InPackageName, InFlags)
    , ProbeMask(0)
    , IgnoreMask(0)
    , StateFlags(0)
    , LabelTableOffset(0)
{
    FieldHash.HashSize = 0;
    FieldHash.HashTable = nullptr;
}

void UState::Destroy()
{
    UStruct::Destroy();
    FieldHash.Free();
}

void UState::Serialize(FArchive& Ar)
{
    UStruct::Serialize(Ar);
    Ar << ProbeMask << IgnoreMask << LabelTableOffset;
    if (Ar.LicenseeVer() >= VER_WordStateFlags)
    {
        Ar << StateFlags;
    }
    else
    {
        // The older form stores the flags in 32 bits. Going through a wide local moves the archive
        // by the right number of bytes, and starting it from StateFlags lets the same branch write
        // as well as read; only the low 16 bits are kept.
        DWORD WideFlags = StateFlags;
        Ar << WideFlags;
        StateFlags = (WORD)WideFlags;
    }
}

// Opens no object record, so the CountMem of both states and classes can call it between their own
// BeginUObject and EndUObject.
void UState::CountStateMembers(FCountMem& Count)
{
    Count.Add(sizeof(ProbeMask) + sizeof(IgnoreMask));
    Count.Add(sizeof(StateFlags) + sizeof(LabelTableOffset));
    Count.Align();
    Count.Add(sizeof(FieldHash));
    if (FieldHash.HashTable)
        Count.Add(FieldHash.HashSize * sizeof(FFieldHashNode));
}

void UState::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, nullptr);
    CountFieldMembers(Count);
    CountStructMembers(Count);
    CountStateMembers(Count);
    Count.EndUObject(false);
}

void UState::Link(FArchive& Ar, UBOOL Relink)
{
    UStruct::Link(Ar, Relink);
    BuildFieldHash();
}

// One allocation: the buckets, then room for every field to overflow; trimmed
// to the slots used once the fields are in.
void UState::BuildFieldHash()
{
    FieldHash.Free();
    INT NumFields = 0;
    // Stops at the first field with another outer: inherited fields stay out of this table and are
    // reached through FindField's walk up the super chain.
    for (TFieldIterator<UStruct> It(this); It && It->GetOuter() == this; ++It)
        NumFields++;
    if (NumFields == 0)
        return;

    const DWORD HashSize = FFieldHash::SizeFor(NumFields);
    // Enough even if all fields land in one bucket. 10 fields get 2 buckets and 12 nodes, and that
    // worst case uses one bucket and 9 overflow slots.
    const size_t Bytes = (HashSize + (size_t)NumFields) * sizeof(FFieldHashNode);
    FFieldHashNode* const Table = (FFieldHashNode*)appMalloc(Bytes, "FieldHash");
    if (!Table)
    {
        GError->Logf("%s: no memory for a field hash of %i fields", GetFullName(), NumFields);
        return;
    }
    // A null Field marks an unused bucket and a zero Next ends a chain, so AddField relies on this
    // clearing.
    appMemset(Table, 0, (INT)Bytes);
    // Set before the fields go in, because AddField masks with HashSize and writes through
    // HashTable.
    FieldHash.HashSize = HashSize;
    FieldHash.HashTable = Table;

    DWORD Overflow = 0;
    for (TFieldIterator<UStruct> It(this); It && It->GetOuter() == this; ++It)
        FieldHash.AddField(*It, Overflow);
    // Overflow slots are handed out in sequence, so the unused ones all lie at the end and can be
    // cut off. The block may move: chains hold indices, not addresses, and stay valid.
    if (void* const Trimmed = appRealloc(Table, (HashSize + Overflow) * sizeof(FFieldHashNode), "FieldHash"))
        FieldHash.HashTable = (FFieldHashNode*)Trimmed;    // a failed trim keeps the larger table
}

/*-----------------------------------------------------------------------------
    UFunction.
-----------------------------------------------------------------------------*/

UFunction::UFunction(UFunction* InSuperFunction)
    : UStruct(InSuperFunction)
    , FunctionFlags(0)
    , iNative(0)
    , RepOffset(0)
    , OperPrecedence(0)
    , NumParms(0)
    , ParmsSize(0)
    , ReturnValueOffset(MAXWORD)
    , Func(nullptr)
{
}

void UFunction::Serialize(FArchive& Ar)
{
    UStruct::Serialize(Ar);
    Ar << iNative << OperPrecedence << FunctionFlags;
    // The flags have to be read before this test, which decides whether RepOffset is in the stream
    // at all.
    if (FunctionFlags & FunctionFlags_Net)
        Ar << RepOffset;
    // The parameter figures are not stored, so each load works them out again from the children.
    if (Ar.IsLoading())
        DeriveParmFigures();
}

// The parameters lead the children; the figures end at the first non-parameter.
void UFunction::DeriveParmFigures()
{
    NumParms = 0;
    ParmsSize = 0;
    // MAXWORD stands for no return value, since 0 is a valid offset.
    ReturnValueOffset = MAXWORD;
    for (UField* Field = Children; Field && IsProperty(Field); Field = Field->Next)
    {
        UProperty* const Property = (UProperty*)Field;
        if (!(Property->PropertyFlags & PropertyFlags_Parm))
            break;
        NumParms++;
        // Each parameter overwrites the size with its own end, so the last one decides. Three
        // 4-byte elements at offset 8 give 8 + 3 * 4 = 20.
        ParmsSize = (WORD)(Property->Offset + (INT)Property->ArrayDim * Property->ElementSize);
        if (Property->PropertyFlags & PropertyFlags_ReturnParm)
            ReturnValueOffset = (WORD)Property->Offset;
    }
}

void UFunction::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, nullptr);
    CountFieldMembers(Count);
    CountStructMembers(Count);
    Count.Add(sizeof(FunctionFlags) + sizeof(iNative) + sizeof(RepOffset) + sizeof(OperPrecedence) + sizeof(NumParms));
    Count.Align();
    Count.Add(sizeof(ParmsSize) + sizeof(ReturnValueOffset));
    Count.Add(sizeof(Func));
    Count.EndUObject(false);
}

// Asks the package that holds the class: registration and loading put every
// class directly inside its package, but a file can place one inside any
// object, and only a package can answer.
static void* FindClassExport(UClass* Class, const char* ExportName, UBOOL Checked)
{
    UObject* const Outer = Class->GetOuter();
    if (!Outer || !Outer->IsA(UPackage::StaticClass()))
        return nullptr;
    return ((UPackage*)Outer)->GetDllExport(ExportName, Checked);
}

// Script functions run through ProcessInternal, numbered natives come from GNatives, and other
// natives are looked up by name in the package of the owning class. When a lookup fails, Func
// keeps the value it had, which is null after construction.
void UFunction::Bind()
{
    if (!(FunctionFlags & FunctionFlags_Native))
    {
        Func = &UObject::ProcessInternal;
        return;
    }
    if (iNative)
    {
        // The number comes from package data: the table has EX_Max entries.
        if (iNative >= EX_Max)
        {
            GWarn->Logf("%s: native number %i is past the native table", GetFullName(), (INT)iNative);
            return;
        }
        Func = GNatives[iNative];
        return;
    }
    UClass* const Owner = GetOwnerClass();
    if (!Owner)
        return;
    char LookupName[NAME_SIZE * 3];
    // Must match the names in the native tables letter for letter: Main in UCommandlet becomes
    // "intUCommandletexecMain".
    appSnprintf(LookupName, ARRAY_COUNT(LookupName), "int%sexec%s", Owner->GetNameCPP(), GetName());
    // The lookup returns the address of a stored function pointer, hence the extra dereference.
    if (Native* const Found = (Native*)FindClassExport(Owner, LookupName, 1))
        Func = *Found;
}

/*-----------------------------------------------------------------------------
    UClass: construction, naming and binding.
-----------------------------------------------------------------------------*/

FArchive& operator<<(FArchive& Ar, FDependency& Dep)
{
    return Ar << *(UObject**)&Dep.Class << Dep.Deep << Dep.ScriptTextCRC;
}

UClass::UClass(EStaticConstructor, DWORD InSize, DWORD InClassFlags, const FGuid& InGuid, const char* InName,
               const char* InPackageName, const char* InConfigName, DWORD InFlags,
               void (*InClassConstructor)(void*), void (UObject::*InClassStaticConstructor)())
    : UState(EC_StaticConstructor, (INT)InSize, InName, InPackageName, InFlags)
    , ClassFlags(InClassFlags | CLASS_StaticBuiltFlags)
    , ClassUnique(0)
    , ClassWithin(nullptr)
    , ClassConfigName(NAME_None)
    , ClassConstructor(InClassConstructor)
    , ClassStaticConstructor(InClassStaticConstructor)
    , ClassConfigNameText(InConfigName)
{
    // Built in raw memory before the object system runs: the array starts empty here.
    ::new (&NativeMembers) TArray<FNativeMember>();
}

// The prefix is A for the actor class and whatever derives from it, and U for the rest, including
// the case where no actor class name is given. The result sits in a static string buffer, so copy
// it if it must last.
const char* UClass::GetNameCPP() const
{
    const char* Prefix = "U";
    const char* const ActorName = appActorClassName();
    for (const UClass* Class = this; ActorName && Class; Class = Class->GetSuperClass())
    {
        if (appStricmp(Class->GetName(), ActorName) == 0)
        {
            Prefix = "A";
            break;
        }
    }
    char* const Result = appStaticString1024();
    appSnprintf(Result, 1024, "%s%s", Prefix, GetName());
    return Result;
}

void UClass::Bind()
{
    UState::Bind();
    // Registered classes already carry a constructor. A native class loaded from a package has
    // none and copies it from its registered counterpart.
    if (!ClassConstructor && (GetFlags() & ObjectFlags_Native))
    {
        // The export holds the natively registered class object.
        char ExportName[NAME_SIZE + 16];
        appSnprintf(ExportName, ARRAY_COUNT(ExportName), "autoclass%s", GetNameCPP());
        UClass** const Found = (UClass**)FindClassExport(this, ExportName, 0);
        if (!Found || !*Found)
        {
            GError->Logf("Can't bind to native class %s", GetPathName());
            // Leaves the constructor null rather than going on to borrow the parent's, which would
            // build only the parent's C++ part.
            return;
        }
        ClassConstructor = (*Found)->ClassConstructor;
    }
    // A class with no C++ constructor of its own uses that of its nearest ancestor. The parent is
    // bound first, so the recursion fills the chain from the top down.
    if (!ClassConstructor && GetSuperClass())
    {
        GetSuperClass()->Bind();
        ClassConstructor = GetSuperClass()->ClassConstructor;
    }
}

void UClass::PostLoad()
{
    UState::PostLoad();
    if (GetSuperClass())
        GetSuperClass()->ConditionalPostLoad();
}

// Recurses through direct subclasses to the whole tree below. Only classes that exist at the time
// of the call are reached, and each level scans all class objects.
void UClass::SetClassHierarchyFlag(DWORD NewFlag)
{
    ClassFlags |= NewFlag;
    for (TObjectIterator<UClass> It; It; ++It)
        if (It->GetSuperClass() == this)
            It->SetClassHierarchyFlag(NewFlag);
}

/*-----------------------------------------------------------------------------
    UClass: registration and the default object.
-----------------------------------------------------------------------------*/

// Defaults sized afresh and made the class default object.
void UClass::InitDefaults()
{
    Defaults.Empty();
    Defaults.AddZeroed(GetPropertiesSize());
    UObject::InitClassDefaultObject(this, 1);
}

// While bit 0x40 of GUglyHackFlags is set only commandlets load them.
void UClass::LoadDefaultsConfig()
{
    if (GUglyHackFlags & HACK_NoDefaultsConfig)
    {
        // FNAME_Find does not add the name. If it is unknown the result is NAME_None, and then no
        // class counts as a commandlet.
        const FName Commandlet("Commandlet", FNAME_Find);
        UBOOL bCommandlet = 0;
        for (UClass* Class = this; Class && !bCommandlet; Class = Class->GetSuperClass())
            bCommandlet = Commandlet != NAME_None && Class->GetFName() == Commandlet;
        if (!bCommandlet)
            return;
    }
    if (UObject* const DefaultObject = GetDefaultObject())
    {
        DefaultObject->LoadConfig();
        DefaultObject->LoadLocalized();
    }
}

void UClass::Register()
{
    UState::Register();
    // The static constructor could only keep the config name as text; from here on it is a real
    // name.
    if (ClassConfigNameText)
        ClassConfigName = FName(ClassConfigNameText, FNAME_Add);
    InitDefaults();

    UClass* const Parent = GetSuperClass();
    UObject* const DefaultObject = GetDefaultObject();
    // Runs on the default object, so InitDefaults must come first. A class that inherits its
    // parent's static constructor holds the same pointer, and the comparison keeps that function
    // from running again for the subclass.
    if (ClassStaticConstructor && DefaultObject && !(Parent && Parent->ClassStaticConstructor == ClassStaticConstructor))
        (DefaultObject->*ClassStaticConstructor)();
    if (Parent)
        ClassFlags |= Parent->ClassFlags & ClassFlags_Inherit;

    // Nothing is read at registration, but Link wants an archive. With Relink 0 it skips the code
    // check.
    FArchive NoArchive;
    Link(NoArchive, 0);
    LoadDefaultsConfig();
}

void UClass::Destroy()
{
    NetFields.Empty();
    // The values must be released while the buffer still exists. A buffer shorter than the
    // properties was never fully set up, and walking it would run past its end.
    if (Defaults.Num() >= GetPropertiesSize())
        UObject::ExitProperties(Defaults.GetData(), this);
    Defaults.Empty();
    DefaultPropText.Empty();
    UState::Destroy();
}

/*-----------------------------------------------------------------------------
    UClass: linking and the stored form.
-----------------------------------------------------------------------------*/

void UClass::Link(FArchive& Ar, UBOOL Relink)
{
    UState::Link(Ar, Relink);
    BuildNetFields();
    if (Relink && Ar.IsLoading() && !Ar.IsError())
        VerifyLoadedCode(Ar);
}

static void ForgetCode(UStruct* Struct)
{
    ForgetScriptOperands(Struct);
    Struct->Script.Empty();
    // Functions and states carry code of their own, and a state can hold further functions, so the
    // walk recurses.
    for (UField* Field = Struct->Children; Field && Field->GetOuter() == Struct; Field = Field->Next)
        if (Field->GetClass()->ClassFlags & (ClassFlags_IsAFunction | ClassFlags_IsAState))
            ForgetCode((UStruct*)Field);
}

// Code from a package is checked whole before anything can run it; a class
// with unsound code keeps none of it and its load is abandoned.
void UClass::VerifyLoadedCode(FArchive& Ar)
{
    FString Error;
    if (VerifyClassScripts(this, Error, &Ar))
        return;
    // All clean-up has to happen before appThrowf, which does not return here.
    ForgetCode(this);
    Ar.SetError();
    GWarn->Logf("%s", *Error);
    appThrowf("%s", *Error);
}

void UClass::BuildNetFields()
{
    NetFields.Empty();
    UClass* const Parent = GetSuperClass();
    // Starting from the parent's records keeps inherited indices the same in each subclass, so the
    // parent has to be linked before its children.
    if (Parent)
        ClassReps = Parent->ClassReps;
    else
        ClassReps.Empty();

    for (TFieldIterator<UField> It(this); It && It->GetOwnerClass() == this; ++It)
    {
        if (IsProperty(*It))
        {
            UProperty* const Property = (UProperty*)*It;
            if (!(Property->PropertyFlags & PropertyFlags_Net))
                continue;
            NetFields.AddItem(Property);
            if (Property->GetOuter() != this)
                continue;
            // RepIndex names the record of the first element and the others follow it. After 5
            // inherited records, a property with ArrayDim 3 gets RepIndex 5 and fills records 5 to
            // 7.
            Property->RepIndex = (WORD)ClassReps.Num();
            for (INT Index = 0; Index < Property->ArrayDim; Index++)
                ClassReps.AddItem(FRepRecord{ Property, Index });
        }
        else if (It->GetClass()->ClassFlags & ClassFlags_IsAFunction)
        {
            // Only the first declaration of a replicated function: overrides replicate through it.
            UFunction* const Function = (UFunction*)*It;
            if ((Function->FunctionFlags & FunctionFlags_Net) && !Function->GetSuperFunction())
                NetFields.AddItem(Function);
        }
    }
    NetFields.Shrink();
    ClassReps.Shrink();
    // Orders the fields by their index in the package, which depends on the file and not on this
    // run. Fields without a linker compare as equal.
    Sort(NetFields.GetData(), NetFields.Num(), [](UField* const& A, UField* const& B) -> INT
    {
        if (!A->GetLinker() || !B->GetLinker())
            return 0;
        return (INT)A->GetLinkerIndex() - (INT)B->GetLinkerIndex();
    });
}

void UClass::Serialize(FArchive& Ar)
{
    UState::Serialize(Ar);
    Ar << ClassFlags;

    // Stored items that this system does not use: read and dropped, written empty.
    FGuid LegacyGuid;
    TArray<FDependency> LegacyDependencies;
    TArray<FName> LegacyPackageImports, LegacyHideCategories, LegacyDependentOn;
    Ar << LegacyGuid << LegacyDependencies << LegacyPackageImports;
    Ar << ClassWithin << ClassConfigName;
    Ar << LegacyHideCategories << LegacyDependentOn;
    // After a failed read the defaults are not touched, since sizes and tags from a broken stream
    // mean nothing.
    if (Ar.IsError())
        return;

    SerializeDefaults(Ar);
}

void UClass::SerializeDefaults(FArchive& Ar)
{
    if (Ar.IsSaving())
    {
        SerializeTaggedProperties(Ar, Defaults.GetData(), GetSuperClass());
        return;
    }
    // Archives that neither load nor save walk the live values. The size test keeps them off a
    // buffer that does not yet cover all properties.
    if (!Ar.IsLoading())
    {
        Ar.CountBytes(Defaults.Num(), Defaults.Num());
        if (Defaults.Num() >= GetPropertiesSize())
            SerializeBin(Ar, Defaults.GetData(), 0);
        return;
    }

    // The stream holds only the properties that were stored; the others keep what InitDefaults
    // gives them.
    InitDefaults();
    SerializeTaggedProperties(Ar, Defaults.GetData(), GetSuperClass());
    // Taken before config is applied below, so the text shows the package's own defaults and not
    // values from ini files.
    if (Defaults.Num() && !DefaultPropText.Len())
    {
        UClass* const Parent = GetSuperClass();
        FStringOutputDevice Text;
        UObject::ExportProperties(Text, this, Defaults.GetData(), 0, Parent,
                                  Parent && Parent->Defaults.Num() ? Parent->Defaults.GetData() : nullptr);
        DefaultPropText = Text;
    }

    // With Foo=Other on the command line, class Foo takes Other as its config name. This has to
    // precede LoadDefaultsConfig, which reads from that config.
    if (ClassFlags & ClassFlags_ConfigOverride)
    {
        char Match[NAME_SIZE + 2];
        appSnprintf(Match, ARRAY_COUNT(Match), "%s=", GetName());
        FString Value;
        // The value names an ini file: only a plain base name may.
        if (Parse(GCmdLine, Match, Value) && appIsConfigBaseName(*Value))
            ClassConfigName = FName(*Value, FNAME_Add);
    }
    // With this bit set, loading skips config even for commandlets; the exception inside
    // LoadDefaultsConfig matters only when Register calls it.
    if (!(GUglyHackFlags & HACK_NoDefaultsConfig))
        LoadDefaultsConfig();
    ClassUnique = 0;
}

void UClass::CountMem(FCountMem& Count)
{
    // Uses the separate member counters because UState::CountMem would open and close an object
    // record of its own.
    Count.BeginUObject(this, nullptr);
    CountFieldMembers(Count);
    CountStructMembers(Count);
    CountStateMembers(Count);
    Count.Add(sizeof(ClassFlags) + sizeof(ClassUnique) + sizeof(ClassWithin) + sizeof(ClassConfigName));
    Count.Add(sizeof(ClassReps));
    ClassReps.CountMemExternal(Count, sizeof(FRepRecord));
    Count.Add(sizeof(NetFields));
    NetFields.CountMemExternal(Count, sizeof(UField*));
    Count.Add(sizeof(Defaults));
    Defaults.CountMemExternal(Count, 1);
    Count.Add(sizeof(ClassConstructor) + sizeof(ClassStaticConstructor));
    Count.Add(sizeof(DefaultPropText));
    DefaultPropText.CountMemExternal(Count, 1);
    Count.EndUObject(false);
}
