/*=============================================================================
    Object_Config.cpp: object configuration (LoadConfig, SaveConfig,
    ResetConfig, ClearConfig) and localised properties (LoadLocalized,
    LoadLocalizedStruct).

    Values travel as text through the property kinds' import and export;
    files are reached only through GConfig. A dynamic array is stored as one
    pair per element under the property's name, in element order; element i
    of a static array under "Name[i]"; anything else under its name.
=============================================================================*/
#include "CorePrivate.h"

INT GDemoPlayback = 0;

static_assert(PropertyFlags_Config == 0x00004000, "SaveConfig's default flags are PropertyFlags_Config");

enum
{
    CONFIG_NAME_SIZE        = 128,      // sections and keys keep at most 127 characters
    CONFIG_FILE_SIZE        = 1024,     // a caller's file name may be a path (the main ini)
    MAX_DEFAULT_ARRAY_INDEX = 4095,     // "(n)" indices in default-properties text stop here
    LOCALIZED_TEXT_SIZE     = 8092,
};

// The class of the outermost LoadConfig call: nested calls compare against it.
static UClass* OrigClass = nullptr;

/*-----------------------------------------------------------------------------
    Where values live.
-----------------------------------------------------------------------------*/

static UBOOL IsPerObject(const UClass* Class, DWORD Index)
{
    return (Class->ClassFlags & ClassFlags_PerObjectConfig) && Index != NoIndex;
}

static UBOOL IsGlobalConfig(const UProperty* Property)
{
    return Property && (Property->PropertyFlags & PropertyFlags_GlobalConfig);
}

// The ini file: the caller's name; for a per-object object outside the
// transient package its outer's outer (within UObject) or its outer; else the
// class's config name. A name taken from an object or a class becomes a file
// name, so it must be a plain base name: null (no file) otherwise.
static const char* GetConfigFile(UObject* Obj, UClass* Class, const char* InFilename, UBOOL bPerObject, char* Buffer)
{
    if (InFilename)
        return appStrlen(InFilename) < CONFIG_FILE_SIZE ? InFilename : nullptr;
    UObject* const Outer = Obj->GetOuter();
    const char* Name = *Class->ClassConfigName;
    if (bPerObject && Outer && Outer != UObject::GetTransientPackage())
    {
        UObject* const OuterOuter = Outer->GetOuter();
        Name = (Class->ClassWithin == UObject::StaticClass() && OuterOuter) ? OuterOuter->GetName() : Outer->GetName();
    }
    if (!appIsConfigBaseName(Name))
        return nullptr;
    appStrncpy(Buffer, Name, CONFIG_NAME_SIZE);
    return Buffer;
}

// "<object>", followed by " <class>" for a class that is not native.
static void GetPerObjectSection(UObject* Obj, char* Section)
{
    UClass* const ObjClass = Obj->GetClass();
    if (ObjClass->GetFlags() & ObjectFlags_Native)
        appSnprintf(Section, CONFIG_NAME_SIZE, "%s", Obj->GetName());
    else
        appSnprintf(Section, CONFIG_NAME_SIZE, "%s %s", Obj->GetName(), ObjClass->GetName());
}

// The class's path name; a global config property's is its declaring class's.
static void GetClassSection(UClass* Class, UProperty* Property, char* Section)
{
    UClass* const Owner = IsGlobalConfig(Property) ? Property->GetOwnerClass() : Class;
    appStrncpy(Section, Owner->GetPathName(), CONFIG_NAME_SIZE);
}

static void GetElementKey(const UProperty* Property, INT Element, char* Key)
{
    if (Property->ArrayDim == 1)
        appStrncpy(Key, Property->GetName(), CONFIG_NAME_SIZE);
    else
        appSnprintf(Key, CONFIG_NAME_SIZE, "%s[%i]", Property->GetName(), Element);
}

static UArrayProperty* AsDynamicArray(UProperty* Property)
{
    return Property->ArrayDim == 1 ? Cast<UArrayProperty>(Property) : nullptr;
}

static UBOOL IsMap(UProperty* Property)
{
    return Property->IsA(UMapProperty::StaticClass());
}

// A copy: the cache's pointers die when it grows, and an import may read config.
static UBOOL FindConfigValue(const char* Section, const char* Key, const char* File, FString& Value)
{
    FConfigSection* const Sec = GConfig->GetSectionPrivate(Section, 0, 1, File);
    const FString* const Found = Sec ? Sec->Find(FString(Key)) : nullptr;
    if (!Found)
        return 0;
    Value = *Found;
    return 1;
}

// Every value of Key, in file order.
static void GatherValues(FConfigSection& Sec, const char* Key, TArray<FString>& Values)
{
    for (FConfigSection::TIterator It(Sec); It; ++It)
        if (appStricmp(*It.Key(), Key) == 0)
            Values.AddItem(It.Value());
}

/*-----------------------------------------------------------------------------
    Default-properties text.
-----------------------------------------------------------------------------*/

struct FDefaultItem
{
    INT     Index;
    FString Value;
};

// "Name(i)=Value" lines of one class's text. An index already collected keeps
// its value, so the text read first (the most derived class's) wins. The
// index comes from package data: only 0 to MAX_DEFAULT_ARRAY_INDEX may size
// the array.
static void CollectArrayDefaults(UClass* Class, const UProperty* Property, TArray<FDefaultItem>& Items)
{
    char Match[CONFIG_NAME_SIZE + 2];
    appSnprintf(Match, ARRAY_COUNT(Match), "%s(", Property->GetName());
    const char* Stream = *Class->DefaultPropText;
    FString Line;
    while (ParseLine(&Stream, Line, 1))
    {
        FString Text;
        if (!Parse(*Line, Match, Text, ",() "))
            continue;
        const INT Index = appAtoi(*Text);
        const char* const Equals = appStrchr(*Text, '=');
        if (!Equals || Index < 0 || Index > MAX_DEFAULT_ARRAY_INDEX)
            continue;
        UBOOL bKnown = 0;
        for (INT i = 0; i < Items.Num() && !bKnown; i++)
            bKnown = Items(i).Index == Index;
        if (!bKnown)
            Items.AddItem(FDefaultItem{ Index, FString(Equals + 1) });
    }
}

// A global config property's text is its declaring class's only; otherwise
// Class's and each parent's down to the declaring class.
static void CollectArrayDefaultsFor(UClass* Class, UProperty* Property, TArray<FDefaultItem>& Items)
{
    UClass* const Declaring = Property->GetOwnerClass();
    if (IsGlobalConfig(Property))
    {
        CollectArrayDefaults(Declaring, Property, Items);
        return;
    }
    for (UClass* C = Class; C && C->IsChildOf(Declaring); C = C->GetSuperClass())
        CollectArrayDefaults(C, Property, Items);
}

static void RefillArray(UArrayProperty* Array, BYTE* Data, INT Count)
{
    Array->ClearValue(Data);
    if (Count > 0)
        ((FArray*)Data)->AddZeroed(Count, Array->Inner->ElementSize);
}

static BYTE* ArrayElement(UArrayProperty* Array, BYTE* Data, INT Index)
{
    return (BYTE*)((FArray*)Data)->GetData() + (size_t)Index * Array->Inner->ElementSize;
}

// Elements without a value in the text stay zeroed.
static void FillArrayFromDefaults(UArrayProperty* Array, BYTE* Data, const TArray<FDefaultItem>& Items)
{
    INT Count = 0;
    for (INT i = 0; i < Items.Num(); i++)
        Count = Max(Count, Items(i).Index + 1);
    RefillArray(Array, Data, Count);
    for (INT i = 0; i < Items.Num(); i++)
        Array->Inner->ImportText(*Items(i).Value, ArrayElement(Array, Data, Items(i).Index), 0);
}

// Element Element's assignment, from the declaring class's text down to
// Class's, so the most derived value is imported last.
static void ImportElementDefaults(UClass* Class, UProperty* Property, INT Element, BYTE* Data)
{
    char Match[CONFIG_NAME_SIZE + 16];
    if (Property->ArrayDim == 1)
        appSnprintf(Match, ARRAY_COUNT(Match), "%s=", Property->GetName());
    else
        appSnprintf(Match, ARRAY_COUNT(Match), "%s(%i)=", Property->GetName(), Element);

    UClass* const Declaring = Property->GetOwnerClass();
    TArray<UClass*> Chain;
    if (IsGlobalConfig(Property))
        Chain.AddItem(Declaring);
    else
        for (UClass* C = Class; C && C->IsChildOf(Declaring); C = C->GetSuperClass())
            Chain.AddItem(C);
    for (INT i = Chain.Num() - 1; i >= 0; i--)
    {
        FString Value;
        if (Parse(*Chain(i)->DefaultPropText, Match, Value, ",() "))
            Property->ImportText(*Value, Data, 0);
    }
}

/*-----------------------------------------------------------------------------
    LoadConfig.
-----------------------------------------------------------------------------*/

struct FLoadContext
{
    UObject*    Obj;
    UClass*     Class;
    const char* File;
    UBOOL       bForce;         // ForceScriptDefaults
    UBOOL       bFromConfig;    // the file is read (not forced defaults of a class other than OrigClass)
};

static void LoadDynamicArray(const FLoadContext& Ctx, UArrayProperty* Array, const char* Section)
{
    BYTE* const Data = (BYTE*)Ctx.Obj + Array->Offset;
    TArray<FDefaultItem> Defaults;
    if (Ctx.bForce)
        CollectArrayDefaultsFor(Ctx.Class, Array, Defaults);

    FConfigSection* const Sec = Ctx.bFromConfig ? GConfig->GetSectionPrivate(Section, 0, 1, Ctx.File) : nullptr;
    TArray<FString> Values;
    if (Sec)
        GatherValues(*Sec, Array->GetName(), Values);
    if (Values.Num() == 0)
    {
        // Nothing stored: only forced defaults change the array.
        if (Ctx.bForce)
            FillArrayFromDefaults(Array, Data, Defaults);
        return;
    }
    RefillArray(Array, Data, Values.Num());
    for (INT i = 0; i < Values.Num(); i++)
        Array->Inner->ImportText(*Values(i), ArrayElement(Array, Data, i), 0);
}

static void LoadElements(const FLoadContext& Ctx, UProperty* Property, const char* Section)
{
    for (INT i = 0; i < Property->ArrayDim; i++)
    {
        BYTE* const Data = (BYTE*)Ctx.Obj + Property->Offset + i * Property->ElementSize;
        char Key[CONFIG_NAME_SIZE];
        GetElementKey(Property, i, Key);
        FString Value;
        if (Ctx.bFromConfig && FindConfigValue(Section, Key, Ctx.File, Value))
        {
            Property->ImportText(*Value, Data, 0);
            continue;
        }
        if (!Ctx.bForce)
            continue;                   // a missing key leaves the value as it is
        Property->ClearValue(Data);
        ImportElementDefaults(Ctx.Class, Property, i, Data);
    }
}

// The walk over the class tree; 1 when it finished the call.
static UBOOL PropagateConfig(UObject* Obj, UClass* Class, UBOOL Propagate, UBOOL bForce, UBOOL Iterate, UBOOL Notify,
                             UProperty* Prop)
{
    UClass* const Super = Class->GetSuperClass();
    if (!Super)
        return 0;
    const UBOOL bSuperConfig = (Super->ClassFlags & ClassFlags_Config) != 0;
    if (bSuperConfig && Propagate)
    {
        Obj->LoadConfig(1, Super, nullptr, bForce, Iterate, Notify, Prop);
        return Iterate || Notify;       // the top of the tree did the work
    }
    if (Iterate)
    {
        for (TObjectIterator<UClass> It; It; ++It)
            if (It->IsChildOf(Class))
                if (UObject* const Defaults = It->GetDefaultObject())
                    Defaults->LoadConfig(0, *It, nullptr, bForce, 0, Notify, Prop);
        return 1;
    }
    if (Notify)
    {
        for (FObjectIterator It; It; ++It)
        {
            UObject* const Live = *It;
            if (bSuperConfig ? !Live->IsA(Class) : Live->GetClass() != Class)
                continue;
            Live->LoadConfig(0, Live->GetClass(), nullptr, bForce, 0, 0, Prop);
            Live->PostEditChange();
        }
    }
    return 0;
}

// Outside the class of the outermost call only the global config properties
// that class inherits are reloaded.
static UBOOL IsLoadedFor(UProperty* Property, const UClass* Class)
{
    if (Class == OrigClass)
        return 1;
    return IsGlobalConfig(Property) && OrigClass && OrigClass->IsChildOf(Property->GetOwnerClass());
}

void UObject::LoadConfig(UBOOL Propagate, UClass* Class, const char* InFilename, UBOOL ForceScriptDefaults,
                         UBOOL Iterate, UBOOL Notify, UProperty* Prop)
{
    if (!Class)
    {
        Class = GetClass();
        OrigClass = Class;
    }
    if (!(Class->ClassFlags & ClassFlags_Config) || !GConfig)
        return;
    if (PropagateConfig(this, Class, Propagate, ForceScriptDefaults, Iterate, Notify, Prop))
        return;
    if (Prop && !Class->IsChildOf(Prop->GetOwnerClass()))
        return;

    const UBOOL bPerObject = IsPerObject(Class, Index);
    char FileBuffer[CONFIG_NAME_SIZE];
    const char* const File = GetConfigFile(this, Class, InFilename, bPerObject, FileBuffer);
    if (!File)
        return;
    char ObjectSection[CONFIG_NAME_SIZE];
    if (bPerObject)
        GetPerObjectSection(this, ObjectSection);

    const FLoadContext Ctx{ this, Class, File, ForceScriptDefaults, !(ForceScriptDefaults && Class != OrigClass) };
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Class); It; ++It)
    {
        UProperty* const Property = *It;
        if (!(Property->PropertyFlags & PropertyFlags_Config) || (Prop && Property != Prop))
            continue;
        if (!IsLoadedFor(Property, Class))
            continue;
        char Section[CONFIG_NAME_SIZE];
        if (bPerObject)
            appStrncpy(Section, ObjectSection, CONFIG_NAME_SIZE);
        else
            GetClassSection(Class, Property, Section);

        if (UArrayProperty* const Array = AsDynamicArray(Property))
            LoadDynamicArray(Ctx, Array, Section);
        else if (!IsMap(Property))
            LoadElements(Ctx, Property, Section);
        if (Prop)
            return;
    }
}

/*-----------------------------------------------------------------------------
    SaveConfig.
-----------------------------------------------------------------------------*/

// One pair per element, in element order, after every old pair of the key.
static void SaveDynamicArray(UObject* Obj, UArrayProperty* Array, const char* Section, const char* File)
{
    FConfigSection* const Sec = GConfig->GetSectionPrivate(Section, 1, 0, File);
    if (!Sec)
        return;
    const FString Key(Array->GetName());
    Sec->MultiRemove(Key);
    BYTE* const Data = (BYTE*)Obj + Array->Offset;
    for (INT i = 0; i < ((FArray*)Data)->Num(); i++)
    {
        BYTE* const Element = ArrayElement(Array, Data, i);
        FString Text;
        Array->Inner->ExportTextItem(Text, Element, Element, 0);
        Sec->Add(Key, Text);
    }
}

static void SaveElements(UObject* Obj, UProperty* Property, const char* Section, const char* File)
{
    for (INT i = 0; i < Property->ArrayDim; i++)
    {
        char Key[CONFIG_NAME_SIZE];
        GetElementKey(Property, i, Key);
        FString Text;
        Property->ExportText(i, Text, (BYTE*)Obj, (BYTE*)Obj, 0);
        GConfig->SetString(Section, Key, *Text, File, 1);
    }
}

// A map keeps no values in config: its old pairs go.
static void RemoveMapPairs(UProperty* Property, const char* Section, const char* File)
{
    if (FConfigSection* const Sec = GConfig->GetSectionPrivate(Section, 0, 0, File))
        Sec->MultiRemove(FString(Property->GetName()));
}

void UObject::SaveConfig(DWORD Flags, const char* InFilename)
{
    if (GDemoPlayback || !GConfig)
        return;
    UClass* const ObjClass = GetClass();
    const UBOOL bPerObject = IsPerObject(ObjClass, Index);
    char FileBuffer[CONFIG_NAME_SIZE];
    const char* const File = GetConfigFile(this, ObjClass, InFilename, bPerObject, FileBuffer);
    if (!File)
        return;
    char ObjectSection[CONFIG_NAME_SIZE];
    if (bPerObject)
        GetPerObjectSection(this, ObjectSection);

    UBOOL bIterate = 0;
    UBOOL bPropagate = 0;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(ObjClass); It; ++It)
    {
        UProperty* const Property = *It;
        if ((Property->PropertyFlags & Flags) != Flags)
            continue;
        char Section[CONFIG_NAME_SIZE];
        if (IsGlobalConfig(Property))
        {
            GetClassSection(ObjClass, Property, Section);
            bIterate = 1;
            bPropagate |= Property->GetOwnerClass() != ObjClass;
        }
        else if (bPerObject)
            appStrncpy(Section, ObjectSection, CONFIG_NAME_SIZE);
        else
            GetClassSection(ObjClass, Property, Section);

        if (UArrayProperty* const Array = AsDynamicArray(Property))
            SaveDynamicArray(this, Array, Section, File);
        else if (IsMap(Property))
            RemoveMapPairs(Property, Section, File);
        else
            SaveElements(this, Property, Section, File);
    }

    GConfig->Flush(0, nullptr);
    if (UObject* const Defaults = ObjClass->GetDefaultObject())
        Defaults->LoadConfig(bPropagate, nullptr, File, 0, bIterate, 0, nullptr);
}

/*-----------------------------------------------------------------------------
    ResetConfig and ClearConfig.
-----------------------------------------------------------------------------*/

// The key belongs to the property: its name, or its name followed by "(", "[" or "=".
static UBOOL KeyMatches(const FString& Key, const char* PropName)
{
    const INT Len = appStrlen(PropName);
    if (appStrnicmp(*Key, PropName, Len) != 0)
        return 0;
    const char Next = (*Key)[Len];
    return Next == 0 || Next == '(' || Next == '[' || Next == '=';
}

static UBOOL HasName(const char* PropName)
{
    return PropName && PropName[0];
}

void UObject::ResetConfig(UClass* Class, const char* PropName)
{
    if (!Class || !GConfig)
        return;
    UObject* const Defaults = Class->GetDefaultObject();
    if (!Defaults)
        return;
    const char* DefaultFile = nullptr;
    const char* LiveFile = nullptr;
    if (appStricmp(*Class->ClassConfigName, "System") == 0)
    {
        DefaultFile = "Default.ini";
        LiveFile = GIni;
    }
    else if (appStricmp(*Class->ClassConfigName, "User") == 0)
    {
        DefaultFile = "DefUser.ini";
        LiveFile = GUserIni;
    }
    if ((Class->ClassFlags & ClassFlags_PerObjectConfig) || !LiveFile)
    {
        Defaults->ClearConfig(Class, PropName);
        return;
    }

    UProperty* const Property = HasName(PropName) ? FindField<UProperty>(Class, PropName) : nullptr;
    char Section[CONFIG_NAME_SIZE];
    GetClassSection(Class, Property, Section);
    FConfigSection* const DefaultSec = GConfig->GetSectionPrivate(Section, 0, 1, DefaultFile);
    if (!DefaultSec)
    {
        Defaults->ClearConfig(Class, PropName);
        return;
    }
    // Copied first: taking the live section may grow the cache.
    FConfigSection DefaultPairs(*DefaultSec);
    FConfigSection* const LiveSec = DefaultPairs.Num() ? GConfig->GetSectionPrivate(Section, 1, 0, LiveFile) : nullptr;

    TArray<FString> Keys;
    DefaultPairs.Num(Keys);
    UBOOL bMatched = 0;
    for (INT k = 0; k < Keys.Num() && LiveSec; k++)
    {
        if (HasName(PropName) && !KeyMatches(Keys(k), PropName))
            continue;
        bMatched = 1;
        LiveSec->MultiRemove(Keys(k));
        for (FConfigSection::TIterator It(DefaultPairs); It; ++It)
            if (appStricmp(*It.Key(), *Keys(k)) == 0)
                LiveSec->Add(It.Key(), It.Value());
    }
    if (HasName(PropName) && !bMatched)
    {
        Defaults->ClearConfig(Class, PropName);
        return;
    }
    GConfig->Flush(0, LiveFile);
    Defaults->LoadConfig(0, nullptr, LiveFile, 0, 1, 1, Property);
}

// The cache flushes by the name it holds a file under (extension added,
// aliases of the system and user ini files resolved), so a flush of one file
// names it that way.
static FString FlushName(const char* File)
{
    FConfigCacheIni* const Cache = dynamic_cast<FConfigCacheIni*>(GConfig);
    FString Name;
    if (Cache && Cache->ResolveFilename(File, Name))
        return Name;
    return FString(File);
}

void UObject::ClearConfig(UClass* Class, const char* PropName)
{
    if (!GConfig)
        return;
    if (!Class)
        Class = GetClass();
    UProperty* const Property = HasName(PropName) ? FindField<UProperty>(Class, PropName) : nullptr;
    // The class object's index decides, so a default object counts as per-object too.
    const UBOOL bPerObject = IsPerObject(Class, Class->GetIndex());
    char FileBuffer[CONFIG_NAME_SIZE];
    const char* const File = GetConfigFile(this, Class, nullptr, bPerObject, FileBuffer);
    if (!File)
        return;
    char Section[CONFIG_NAME_SIZE];
    if (bPerObject)
        GetPerObjectSection(this, Section);
    else
        GetClassSection(Class, Property, Section);

    if (HasName(PropName))
    {
        if (FConfigSection* const Sec = GConfig->GetSectionPrivate(Section, 0, 0, File))
        {
            TArray<FString> Keys;
            Sec->Num(Keys);
            INT Removed = 0;
            for (INT k = 0; k < Keys.Num(); k++)
                if (KeyMatches(Keys(k), PropName))
                    Removed += Sec->MultiRemove(Keys(k));
            if (Removed)
                GConfig->Flush(0, *FlushName(File));
        }
    }
    else
    {
        GConfig->EmptySection(Section, File);
    }
    LoadConfig(0, nullptr, File, 1, 1, !bPerObject, Property);
}

/*-----------------------------------------------------------------------------
    Localised properties.
-----------------------------------------------------------------------------*/

// One buffer for the whole process: these loads run on the main thread only.
static char GLocalizedText[LOCALIZED_TEXT_SIZE];

void LoadLocalizedStruct(UStruct* Struct, const char* IntName, const char* SectionName, const char* KeyPrefix,
                         BYTE* Data, UBOOL bQuiet)
{
    // Before start-up a lookup answers with the key itself, which is no value.
    if (!Struct || !GIsStarted || !GConfig)
        return;
    for (TFieldFlagIterator<UProperty, ClassFlags_IsAProperty> It(Struct); It; ++It)
    {
        UProperty* const Property = *It;
        if (!Property->IsLocalized())
            continue;
        for (INT i = 0; i < Property->ArrayDim; i++)
        {
            char Name[CONFIG_NAME_SIZE];
            GetElementKey(Property, i, Name);
            char Key[2 * CONFIG_NAME_SIZE];
            if (KeyPrefix)
                appSnprintf(Key, ARRAY_COUNT(Key), "%s.%s", KeyPrefix, Name);
            else
                appStrncpy(Key, Name, ARRAY_COUNT(Key));
            BYTE* const Element = Data + Property->Offset + i * Property->ElementSize;

            if (UStructProperty* const StructProperty = Cast<UStructProperty>(Property))
            {
                LoadLocalizedStruct(StructProperty->Struct, IntName, SectionName, Key, Element, bQuiet);
                continue;
            }
            GLocalizedText[0] = 0;
            LocalizeBig(SectionName, Key, IntName, UObject::GetLanguage(), 0, GLocalizedText, ARRAY_COUNT(GLocalizedText));
            if (GLocalizedText[0])
                Property->ImportText(GLocalizedText, Element, PortFlags_LocalizedOnly);
        }
    }
}

void UObject::LoadLocalized()
{
    if (!(Class->ClassFlags & ClassFlags_Localized) || (GUglyHackFlags & HACK_NoDefaultsConfig))
        return;
    UObject* const OuterOuter = Outer ? Outer->GetOuter() : nullptr;
    if (Index != NoIndex && (ObjectFlags & ObjectFlags_PerObjectLocalized) && OuterOuter)
    {
        LoadLocalizedStruct(Class, OuterOuter->GetName(), Outer->GetName(), GetName(), (BYTE*)this, 1);
        return;
    }
    if (Index == NoIndex)
    {
        // Class default data: the class's package and the class's name.
        UObject* const Package = Class->GetOuter();
        if (Package)
            LoadLocalizedStruct(Class, Package->GetName(), Class->GetName(), nullptr, (BYTE*)this, 0);
        return;
    }
    if (Outer)
        LoadLocalizedStruct(Class, Outer->GetName(), GetName(), nullptr, (BYTE*)this, 0);
}
