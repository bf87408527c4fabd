/*=============================================================================
    ScriptPackages.cpp: the generator's object system, and one script
    package per package of native classes.

    A native class exists in memory once it registers: its properties (the
    reflected fields), its flags and its defaults. Written to its package
    with the engine's saver, it is what the program's start-up loads over
    the registered class. The value structs the engine reflects live inside
    the object class and go to the Core package with it. A few defaults
    that script would give (see ScriptDefaults.inl) are set first.
=============================================================================*/
#include "ContentGen.h"
#include "GCNMain.h"
#include "Engine.h"
#include "EngineHooks.h"

#include <algorithm>
#include <utility>
#include <set>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>

namespace
{
    // Lines go to standard output when asked for; warnings always do.
    class FContentLog : public FOutputDevice
    {
    public:
        UBOOL bVerbose = 0;
        void Serialize(const TCHAR* Text, EName Event) override
        {
            if (bVerbose)
                std::printf("%s\n", Text);
        }
    };

    class FContentError : public FOutputDeviceError
    {
    public:
        void Serialize(const TCHAR* Text, EName Event) override
        {
            std::fprintf(stderr, "ashgrove-content: fatal: %s\n", Text);
            std::fflush(stderr);
            std::_Exit(1);
        }
        void HandleError() override {}
    };

    class FContentWarn : public FFeedbackContext
    {
    public:
        INT Errors = 0;
        UBOOL bMapChecks = 0;
        void Serialize(const TCHAR* Text, EName Event) override
        {
            if (Event == NAME_Error)
                ++Errors;
            std::fprintf(stderr, "ashgrove-content: %s\n", Text);
        }
        INT YesNof(const TCHAR* Fmt, ...) override { return 0; }
        // What an actor's check or a map's path review reports, on standard
        // output when asked for: a map may hold one on purpose (a one-way path).
        void MapCheck_Add(INT Kind, UObject* Object, const TCHAR* Message) override
        {
            if (!bMapChecks)
                return;
            static const char* const Kinds[] = { "error", "warning", "note" };
            const AActor* const Actor = Cast<AActor>(Object);
            const FVector At = Actor ? Actor->Location : FVector(0.f, 0.f, 0.f);
            UObject* const Map = Object ? Object->GetOuter() : nullptr;
            std::printf("Map check of %s: %s %s at (%.0f, %.0f, %.0f): %s\n", Map ? Map->GetName() : "None",
                        Kinds[Kind >= 0 && Kind < 3 ? Kind : 2], Object ? Object->GetName() : "None", At.X, At.Y,
                        At.Z, Message);
        }
        void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow) override {}
        void EndSlowTask() override {}
        UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) override { return 1; }
        void SetContext(FContextSupplier* InSupplier) override {}
    };

    FContentLog   ContentLog;
    FContentError ContentError;
    FContentWarn  ContentWarn;

    struct FScriptDefault
    {
        const char* Class;
        const char* Property;
        const char* Value;      // in the property's text form
    };

    const FScriptDefault ScriptDefaults[] =
    {
#define SCRIPT_DEFAULT(Class, Property, Value) { Class, Property, Value },
#include "ScriptDefaults.inl"
#undef SCRIPT_DEFAULT
    };

    // The class and every subclass take the value.
    void SetScriptDefault(const FScriptDefault& Row)
    {
        UClass* const Class = FindObject<UClass>(OUTER_Any, Row.Class);
        UProperty* const Property = Class ? FindField<UProperty>(Class, Row.Property) : nullptr;
        // A row whose class or property is gone is one the classes no
        // longer read: an error, so that it goes.
        if (!Property)
        {
            GWarn->Logf(NAME_Error, "No default %s.%s to set", Row.Class, Row.Property);
            return;
        }
        for (TObjectIterator<UClass> It; It; ++It)
            if (It->IsChildOf(Class) && It->Defaults.Num() >= Property->Offset + Property->ElementSize)
                Property->ImportText(Row.Value, &It->Defaults(Property->Offset), 0);
    }

    UBOOL IsInside(UObject* Object, UObject* Package)
    {
        for (UObject* Outer = Object->GetOuter(); Outer; Outer = Outer->GetOuter())
            if (Outer == Package)
                return 1;
        return 0;
    }
}

INT ContentErrorCount()
{
    return ContentWarn.Errors;
}

void SetContentMapChecks(UBOOL bMapChecks)
{
    ContentWarn.bMapChecks = bMapChecks;
}

void StartContentObjectSystem(FFileManager* Files, UBOOL bVerbose, FMalloc* Malloc)
{
    static FMallocAnsi OwnMalloc;
    ContentLog.bVerbose = bVerbose;
    // No ini of its own: class defaults stay what the classes declare.
    appInit("ContentGen", "INI=ContentGen.ini USERINI=ContentGenUser.ini", Malloc ? Malloc : &OwnMalloc, &ContentLog,
            &ContentError, &ContentWarn, Files, FConfigCacheIni::Factory, 0);
    GIsScriptable = 1;
    EngineFillCoreHooks();
    RegisterNativeClasses();
    // The canvas's numbered natives, as the program's viewports have them:
    // the code check of scripts that draw on a canvas looks them up.
    RegisterCanvasNatives();
    GCoreHooks.SavedPackageGuid = &ContentPackageGuid;
    // No package search paths: what a disc already holds is never read
    // while the content is made, so every run writes the same bytes.
    GPackageSearchPaths.Empty();
}

void SetScriptDefaults()
{
    for (const FScriptDefault& Row : ScriptDefaults)
        SetScriptDefault(Row);
}

// Linking a loaded class lays its properties out afresh, in list order,
// after its parent's size: only a class whose properties so laid out land
// where the C++ members are, and fill its whole size, may be loaded over
// the registered one (objects are made with the loaded size). The class is
// linked that way once and put back as it was.
UBOOL ContentClassLayoutIsDescribed(UClass* Class)
{
    struct FPlace
    {
        UProperty* Property;
        INT Offset;
        DWORD Mask;
    };
    TArray<FPlace> Places;
    for (UField* Field = Class->Children; Field && Field->GetOuter() == Class; Field = Field->Next)
        if (UProperty* const Property = Cast<UProperty>(Field))
            Places.AddItem({ Property, Property->Offset, Cast<UBoolProperty>(Field) ? ((UBoolProperty*)Field)->BitMask : 0 });
    const INT NativeSize = Class->GetPropertiesSize();
    const DWORD Flags = Class->GetFlags();

    Class->ClearFlags(ObjectFlags_Native);      // no native size to hold it to: the result is compared here
    FArchive NoArchive;
    Class->Link(NoArchive, 1);
    UBOOL bSame = Class->GetPropertiesSize() == NativeSize;
    for (INT i = 0; i < Places.Num(); i++)
    {
        UBoolProperty* const Bool = Cast<UBoolProperty>(Places(i).Property);
        bSame = bSame && Places(i).Property->Offset == Places(i).Offset && (!Bool || Bool->BitMask == Places(i).Mask);
        Places(i).Property->Offset = Places(i).Offset;
        if (Bool)
            Bool->BitMask = Places(i).Mask;
    }
    Class->PropertiesSize = (SWORD)NativeSize;
    Class->SetFlags(Flags);
    return bSame;
}

// The object system's own classes declare their few properties by hand, in
// no particular order: they stay as registered.
static UBOOL IsObjectSystemClass(UClass* Class)
{
    return Class->GetOuter() == UObject::StaticClass()->GetOuter();
}

// Whether an object of a package goes into its file: a font or a texture
// (the fonts' pages, the default material), or the nearest struct around
// it (or itself) is a value struct, or a class whose layout the file
// describes.
static UBOOL BelongsInFile(UObject* Object, const std::set<UClass*>& Described)
{
    if (Object->IsA(UFont::StaticClass()) || Object->IsA(UTexture::StaticClass()))
        return 1;
    for (UObject* Outer = Object; Outer; Outer = Outer->GetOuter())
    {
        if (UClass* const Class = Cast<UClass>(Outer))
            return Described.count(Class) != 0;
        if (Outer->IsA(UStruct::StaticClass()))
            return 1;
    }
    return 0;
}

FGuid ContentPackageGuid(const UObject* Package)
{
    // FNV-1a over the lower-case name, spread over four words.
    DWORD Words[4] = { 0x811C9DC5u, 0x01000193u, 0x5BD1E995u, 0x9E3779B9u };
    for (const char* C = Package->GetName(); *C; C++)
        for (DWORD& Word : Words)
            Word = (Word ^ (BYTE)(*C >= 'A' && *C <= 'Z' ? *C + 32 : *C)) * 0x01000193u + 0x9E3779B9u;
    return FGuid(Words[0], Words[1], Words[2], Words[3] ? Words[3] : 1);
}

std::vector<UPackage*> ScriptPackagesToWrite()
{
    std::vector<UPackage*> Packages;
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UClass* const Class = Cast<UClass>(UObject::GObjObjects(i));
        UPackage* const Package = Class ? Cast<UPackage>(Class->GetOuter()) : nullptr;
        if (!Package || Package == UObject::GetTransientPackage() || !(Class->GetFlags() & ObjectFlags_Native))
            continue;
        if (std::find(Packages.begin(), Packages.end(), Package) == Packages.end())
            Packages.push_back(Package);
    }
    return Packages;
}

UBOOL WriteScriptPackage(UPackage* Package, std::vector<FContentFile>& Written)
{
    // Structs first get their properties in layout order; then the classes
    // whose layout that order describes are known.
    std::set<UClass*> Described;
    INT Classes = 0;
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UStruct* const Struct = Cast<UStruct>(UObject::GObjObjects(i));
        if (!Struct || !IsInside(Struct, Package))
            continue;
        Struct->OrderPropertiesByOffset();
        UClass* const Class = Cast<UClass>(Struct);
        Classes += Class != nullptr;
        if (Class && !IsObjectSystemClass(Class) && ContentClassLayoutIsDescribed(Class))
            Described.insert(Class);
        else if (Class)
            GLog->Logf("%s: class %s stays as registered", Package->GetName(), Class->GetName());
    }
    GLog->Logf("%s: %i of %i classes written", Package->GetName(), (INT)Described.size(), Classes);
    // Registered classes are transient (they are not from a file): the
    // objects of this package that its file can describe are what it holds,
    // and only those.
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Object = UObject::GObjObjects(i);
        if (!Object || !IsInside(Object, Package))
            continue;
        if (BelongsInFile(Object, Described))
            Object->ClearFlags(ObjectFlags_Transient);
        else
            Object->SetFlags(ObjectFlags_Transient);
    }
    const FString Path = FString::Printf("../System/%s.qgx", Package->GetName());
    if (!UObject::SavePackage(Package, nullptr, ObjectFlags_Public, *Path, GWarn, nullptr))
        return 0;
    Written.push_back({ Package->GetName(), *Path });
    return 1;
}

// The replication block of the actor class: what its native list sends of
// a moving actor. The actor classes replicate natively, so the properties
// need no condition code. Every actor class is linked again, parents first,
// so its replication records hold them.
static void MarkReplicatedProperties()
{
    static const char* const ActorBlock[] = {
        "Location", "Rotation", "Velocity", "Physics", "bHidden", "Role", "RemoteRole", "bNetOwner", "bTearOff",
    };
    for (const char* Name : ActorBlock)
        if (UProperty* const Property = FindField<UProperty>(AActor::StaticClass(), Name))
            Property->PropertyFlags |= PropertyFlags_Net;
    std::vector<std::pair<INT, UClass*>> Classes;
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
        if (UClass* const Class = Cast<UClass>(UObject::GObjObjects(i)))
            if (Class->IsChildOf(AActor::StaticClass()))
            {
                INT Depth = 0;
                for (UClass* Parent = Class; Parent; Parent = Parent->GetSuperClass())
                    Depth++;
                Classes.push_back({ Depth, Class });
            }
    std::stable_sort(Classes.begin(), Classes.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    FArchive NoArchive;
    for (const auto& Entry : Classes)
        Entry.second->Link(NoArchive, 0);
}

// The material drawn in place of a missing one, which the material class's
// defaults name: a grey checker in the engine's package.
static UBOOL MakeDefaultMaterial()
{
    UPackage* const Engine = UObject::CreatePackage(nullptr, "Engine");
    if (!Engine)
        return 0;
    if (FindObject<UTexture>(Engine, "DefaultTexture"))
        return 1;
    // Its texels are written in the console's layout.
    Engine->PackageFlags |= 0x100;
    return MakeCellTexture(Engine, "DefaultTexture", FColor(150, 150, 150), FColor(90, 90, 90), 4, 1) != nullptr;
}

UBOOL WriteContent(std::vector<FContentFile>& Written)
{
    if (!MakeDefaultMaterial())
        return 0;
    SetScriptDefaults();
    MarkReplicatedProperties();
    if (!MakeStockFonts() || !MakeClientScripts())
        return 0;
    MakeRenderRoomScripts();
    const std::pair<const char*, std::string> Texts[] = {
        { "gcngame.ini", GameIniText() },
        { "gcnuser.ini", UserIniText() },
        { "Core.int", CoreLocalisationText() },
        { "Engine.int", EngineLocalisationText() },
        { "CacheRecords.qcl", CacheRecordsText() },
    };
    for (const auto& [Name, Text] : Texts)
    {
        if (!appSaveStringToFile(FString(Text.c_str()), Name))
            return 0;
        Written.push_back({ "", Name });
    }
    for (UPackage* Package : ScriptPackagesToWrite())
        if (!WriteScriptPackage(Package, Written))
            return 0;
    if (!WriteClientScriptPackages(Written))
        return 0;
    if (!WriteSoundData(Written))
        return 0;
    if (!WriteMenuData(Written))
        return 0;
    if (!WriteMeshData(Written) || !WriteFirstPersonAssets(Written))
        return 0;
    if (!WriteStrapPictures(Written) || !WriteStartMovies(Written))
        return 0;
    for (const char* Map : ContentMaps)
        if (!WriteMap(Map, Written))
            return 0;
    for (const char* Map : ContentChapterMaps())
        if (!WriteMap(Map, Written))
            return 0;
    if (!WriteRenderRoom(Written))
        return 0;
    if (!WriteStartMapStreaming(Written))
        return 0;
    if (!WriteKillerCycle(Written))
        return 0;
    if (!WriteLoadingScript(Written))
        return 0;
    return 1;
}
