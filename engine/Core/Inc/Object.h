/*=============================================================================
    Object.h: the object base, the object table and the object hash.

    Every engine object derives from UObject and lives in one global table,
    UObject::GObjObjects (its Index is its slot), and in one hash by name,
    UObject::GObjHash (4096 buckets chained through HashNext; the bucket is
    the name index masked, so outer and class are compared by the lookup).
    Freed slots are reused last freed first, so the table stays dense.

    Rules for callers:
    - Objects are made by the object allocator, never by a plain new.
    - Overrides of Destroy, PostLoad and Serialize call their parent's: the
      base sets a "routed" flag that the conditional callers check, and a
      missing call is a fatal error.
    - Natively built objects (class objects) keep their name and package as
      text until registration turns them into a name and a package object.
      On this host the texts and the pending-registration link are fields of
      their own, never squeezed into Name or the 32-bit _LinkerIndex.
    - No locks: objects belong to the thread that runs the object system.
=============================================================================*/
#pragma once

#include "OutputDevice.h"

class UField;
class UStruct;
class UState;
class UFunction;
class UProperty;
class UPackage;
class ULinkerLoad;
class UPackageMap;
class FFrame;
class FStateFrame;
class FGuid;

/*-----------------------------------------------------------------------------
    Object flags. Also the flag form of names and the package load context.
-----------------------------------------------------------------------------*/

enum EObjectFlags : DWORD
{
    ObjectFlags_Transactional      = 0x00000001,   // changes are recorded by the open transaction
    ObjectFlags_Unreachable        = 0x00000002,   // collector mark: not (yet) reached
    ObjectFlags_Public             = 0x00000004,   // visible outside its package
    ObjectFlags_TagImport          = 0x00000008,   // import of the package being saved
    ObjectFlags_TagExport          = 0x00000010,   // export of the package being saved
    ObjectFlags_SourceModified     = 0x00000020,
    ObjectFlags_GarbageTag         = 0x00000040,
    ObjectFlags_Final              = 0x00000080,
    ObjectFlags_PerObjectLocalized = 0x00000100,   // PostLoad loads the localised texts
    ObjectFlags_NeedLoad           = 0x00000200,   // export data not read yet
    ObjectFlags_Keyword            = 0x00000400,   // names: keyword; objects: nulled at map change
    ObjectFlags_Protected          = 0x00000800,
    ObjectFlags_Suppressed         = 0x00001000,   // names only: suppressed log category
    ObjectFlags_Transient          = 0x00004000,   // never saved
    ObjectFlags_Preloading         = 0x00008000,
    ObjectFlags_LoadForClient      = 0x00010000,
    ObjectFlags_LoadForServer      = 0x00020000,
    ObjectFlags_LoadForEdit        = 0x00040000,
    ObjectFlags_Standalone         = 0x00080000,   // kept by the collector when unreferenced
    ObjectFlags_NotForClient       = 0x00100000,
    ObjectFlags_NotForServer       = 0x00200000,
    ObjectFlags_NotForEdit         = 0x00400000,
    ObjectFlags_Destroyed          = 0x00800000,   // ConditionalDestroy has run
    ObjectFlags_NeedPostLoad       = 0x01000000,
    ObjectFlags_HasStack           = 0x02000000,   // has a script state frame
    ObjectFlags_Native             = 0x04000000,
    ObjectFlags_Marked             = 0x08000000,
    ObjectFlags_ErrorShutdownDone  = 0x10000000,
    ObjectFlags_PostLoadRouted     = 0x20000000,
    ObjectFlags_SerializeRouted    = 0x40000000,
    ObjectFlags_DestroyRouted      = 0x80000000,

    ObjectFlags_LoadContextFlags   = 0x00070000,   // the three LoadFor flags
};

// The outer that means "in any package" to every search.
#define OUTER_Any ((UObject*)(PTRINT)-1)

enum { OBJ_HashBuckets = 4096, OBJ_MaxOldArbitraryNames = 1024 };

// Selects the constructor of natively built objects.
enum EStaticConstructor { EC_StaticConstructor };
// Selects the constructor that leaves every field as object creation prepared it.
enum EInternal { EC_Internal };

// Class flags that the object base and the registration family use; the
// rest of the table belongs with UClass.
enum EClassFlags : DWORD
{
    ClassFlags_Abstract              = 0x00000001,
    ClassFlags_Config                = 0x00000004,
    ClassFlags_Transient             = 0x00000008,
    ClassFlags_Localized             = 0x00000020,
    ClassFlags_PerObjectConfig       = 0x00000400,
    ClassFlags_NativeReplication     = 0x00000800,
    ClassFlags_IsAProperty           = 0x00008000,
    ClassFlags_IsAObjectProperty     = 0x00010000,
    ClassFlags_IsABoolProperty       = 0x00020000,
    ClassFlags_IsAState              = 0x00040000,
    ClassFlags_IsAFunction           = 0x00080000,
    ClassFlags_InstancePerReference  = 0x00200000,
    ClassFlags_ConfigOverride        = 0x01000000,
    ClassFlags_ArbitraryNames        = 0x04000000,
    ClassFlags_Inherit               = 0x020F86EC,   // passed on to subclasses at registration
};

// 1 while the collector's purge destroys objects.
extern INT GIsGarbageCollecting;
// While 0, unnamed objects in the transient package share their class's name.
extern INT GTransientNaming;
// While set, the purge frees nothing ("NOGC" on the command line).
extern INT GNoGC;
// Set by shut-down only: the purge may destroy native objects too.
extern INT GExitPurge;
// Set while a checkpoint is saved or loaded: package files then go through
// GPersistFileManager (flash memory).
extern INT GIsCheckpointing;
// The localised words for none, yes and no (64 characters each); see also GTrue, GFalse.
extern TCHAR GNone[64];
extern TCHAR GYes[64];
extern TCHAR GNo[64];

/*-----------------------------------------------------------------------------
    The native registration family. One DECLARE_* line inside the class body,
    one IMPLEMENT_CLASS line in a .cpp of its package.
-----------------------------------------------------------------------------*/

#define DECLARE_BASE_CLASS(TClass, TSuperClass, TStaticFlags, TPackage) \
public: \
    typedef TSuperClass Super; \
    typedef TClass ThisClass; \
    enum { StaticClassFlags = (TStaticFlags) }; \
    static UClass* PrivateStaticClass; \
    static UClass* GetPrivateStaticClass##TClass(const char* Package); \
    static void InitializePrivateStaticClass##TClass(); \
    static const char* StaticPackage() { return #TPackage; } \
    static UClass* StaticClass() \
    { \
        if (!PrivateStaticClass) \
        { \
            PrivateStaticClass = GetPrivateStaticClass##TClass(#TPackage); \
            InitializePrivateStaticClass##TClass(); \
        } \
        return PrivateStaticClass; \
    } \
    void* operator new(size_t Size, UObject* Outer, const char* Name, DWORD SetFlags = 0) \
    { \
        return StaticAllocateObject(StaticClass(), Outer, FName(Name, FNAME_Add), SetFlags, nullptr, GError, nullptr, nullptr); \
    } \
    void* operator new(size_t Size, UObject* Outer, FName Name, DWORD SetFlags = 0) \
    { \
        return StaticAllocateObject(StaticClass(), Outer, Name, SetFlags, nullptr, GError, nullptr, nullptr); \
    } \
    void* operator new(size_t Size, void* Memory) { return Memory; } \
    void operator delete(void* Memory, size_t) { UObject::FreeObjectMemory(Memory); } \
    void operator delete(void* Memory, UObject*, const char*, DWORD) { UObject::FreeObjectMemory(Memory); } \
    void operator delete(void* Memory, UObject*, FName, DWORD) { UObject::FreeObjectMemory(Memory); } \
    void operator delete(void*, void*) {}

#define DECLARE_CLASS(TClass, TSuperClass, TStaticFlags, TPackage) \
    DECLARE_BASE_CLASS(TClass, TSuperClass, TStaticFlags, TPackage) \
    /* Default-initialised, not TClass(): for a class without a constructor of its */ \
    /* own, value-initialising zeroes the whole object, the record the allocation  */ \
    /* filled in and the default properties with it. */ \
    static void InternalConstructor(void* Memory) { if (Memory) new(Memory) TClass; } \
    /* Destroy runs once, most derived first, before any member is released. */ \
    virtual ~TClass() { ConditionalDestroy(); } \
    /* A loaded reference of another class is refused: left null, with the archive's error. */ \
    [[maybe_unused]] friend FArchive& operator<<(FArchive& Ar, TClass*& Obj) { return SerializeTypedReference(Ar, *(UObject**)&Obj, TClass::StaticClass()); }

// Abstract classes still need an in-place constructor for their default data.
#define DECLARE_ABSTRACT_CLASS(TClass, TSuperClass, TStaticFlags, TPackage) \
    DECLARE_CLASS(TClass, TSuperClass, (TStaticFlags) | ClassFlags_Abstract, TPackage)

// The class that every object of TClass must live inside.
#define DECLARE_WITHIN(TWithinClass) \
    typedef TWithinClass WithinClass;

// "User" for classes kept in the user ini.
#define DECLARE_CONFIG_NAME(Text) \
    static const char* StaticConfigName() { return Text; }

#define IMPLEMENT_CLASS(TClass) \
    UClass* TClass::PrivateStaticClass = nullptr; \
    UClass* TClass::GetPrivateStaticClass##TClass(const char* Package) \
    { \
        return UObject::BuildStaticClass(sizeof(TClass), TClass::StaticClassFlags, &#TClass[1], Package, \
                                         TClass::StaticConfigName(), &TClass::InternalConstructor, \
                                         (void (UObject::*)())&TClass::StaticConstructor); \
    } \
    void TClass::InitializePrivateStaticClass##TClass() \
    { \
        UObject::LinkStaticClass(PrivateStaticClass, TClass::Super::StaticClass(), TClass::WithinClass::StaticClass()); \
    }

/*-----------------------------------------------------------------------------
    The registry of objects and preference pages that the localisation files
    declare, cached per language.
-----------------------------------------------------------------------------*/

struct FRegistryObjectInfo
{
    FString Object;         // the object's path name
    FString Class;          // its class's name, without package
    FString MetaClass;      // path name of the class its value derives from, or empty
    FString Description;
    FString Autodetect;
};

struct FPreferencesInfo
{
    FString Caption;
    FString ParentCaption;
    FString Class;          // path name of the class whose defaults the page edits
    FName   Category;
    INT     Immediate;

    FPreferencesInfo() : Category(NAME_None), Immediate(0) {}
};

/*-----------------------------------------------------------------------------
    FUnknown: the interface base.
-----------------------------------------------------------------------------*/

class FUnknown
{
public:
    virtual DWORD QueryInterface(const FGuid& RefIID, void** InterfacePtr) { return 0; }
    virtual DWORD AddRef() { return 0; }
    virtual DWORD Release() { return 0; }
};

/*-----------------------------------------------------------------------------
    UObject.
-----------------------------------------------------------------------------*/

class UObject;
class UClass;

// Moves a reference held in a field of class Class. One loaded from a file
// that names an object of another class is refused: it is left null and the
// archive is in error, so no field ever holds an object of the wrong kind.
FArchive& SerializeTypedReference(FArchive& Ar, UObject*& Obj, UClass* Class);

class UObject : public FUnknown
{
    DECLARE_BASE_CLASS(UObject, UObject, ClassFlags_Abstract, Core)
    DECLARE_WITHIN(UObject)
    DECLARE_CONFIG_NAME("System")
    static void InternalConstructor(void* Memory) { if (Memory) new(Memory) UObject(); }

public:
    // The object record. Object creation, registration and the collector
    // write it; everything else goes through the accessors below.
    DWORD        Index;          // slot in GObjObjects; all bits set while not in the table
    UObject*     HashNext;       // next object in this GObjHash bucket
    FStateFrame* StateFrame;     // exists while ObjectFlags_HasStack
    ULinkerLoad* _Linker;
    DWORD        _LinkerIndex;   // export row; after Destroy, the outer's Index
    UClass*      LastIsA;
    UObject*     Outer;
    DWORD        ObjectFlags;
    FName        Name;
    UClass*      Class;

    // Until registration: the pending-registration link and the texts that
    // registration turns into Name and Outer.
    UObject*     _RegisterNext;
    const char*  _RegisterName;
    const char*  _RegisterPackage;

public:
    // Object creation fills every field; this one only installs the dispatch table.
    UObject() {}
    UObject(EStaticConstructor, const char* InName, const char* InPackageName, DWORD InFlags);

    // FUnknown.
    virtual DWORD QueryInterface(const FGuid& RefIID, void** InterfacePtr) override;
    virtual DWORD AddRef() override { return 0; }
    virtual DWORD Release() override { return 0; }

    // Virtual slots, in the order the script machine and subclasses rely on.
    virtual ~UObject();
    virtual void ProcessEvent(UFunction* Function, void* Parms, void* Result = nullptr);
    virtual void ProcessDelegate(FName DelegateName, void* Delegate, void* Parms, void* Result = nullptr);
    virtual void ProcessState(FLOAT DeltaSeconds);
    virtual UBOOL ProcessRemoteFunction(UFunction* Function, void* Parms, FFrame* Stack);
    virtual void Modify();
    virtual void PostLoad();
    virtual void Destroy();
    virtual void Serialize(FArchive& Ar);
    virtual void CountMem(FCountMem& Ar);
    virtual UBOOL IsPendingKill() { return 0; }
    virtual INT GotoState(FName State);
    virtual INT GotoLabel(FName Label);
    virtual void ScriptInit() {}
    virtual void InitExecution();
    virtual void ShutdownAfterError();
    virtual void PostEditChange();
    virtual void PreEditUndo() {}
    virtual void PostEditUndo() {}
    virtual void CallFunction(FFrame& Stack, void* Result, UFunction* Function);
    virtual UBOOL ScriptConsoleExec(const char* Cmd, FOutputDevice& Ar, UObject* Executor);
    virtual void Register();
    virtual void LanguageChange();
    virtual void Rename(const char* NewName = nullptr, UObject* NewOuter = nullptr);
    virtual void NetDirty(UProperty* Property) {}
    virtual void ExecutingBadStateCode(FFrame& Stack);

    // The per-class static constructor hook; runs on a class's default object.
    void StaticConstructor() {}

    // Accessors.
    DWORD GetIndex() const           { return Index; }
    DWORD GetFlags() const           { return ObjectFlags; }
    void SetFlags(DWORD NewFlags)    { ObjectFlags |= NewFlags; }
    void ClearFlags(DWORD NewFlags)  { ObjectFlags &= ~NewFlags; }
    FName GetFName() const           { return Name; }
    const char* GetName() const      { return *Name; }
    UObject* GetOuter() const        { return Outer; }
    UClass* GetClass() const         { return Class; }
    ULinkerLoad* GetLinker() const   { return _Linker; }
    DWORD GetLinkerIndex() const     { return _LinkerIndex; }
    UObject* GetHashNext() const     { return HashNext; }

    // Validity and names.
    UBOOL IsValid() const;
    UBOOL IsA(UClass* SomeBaseClass) const;
    UBOOL IsIn(UObject* SomeOuter) const;
    const char* GetPathName(UObject* StopOuter = nullptr, char* Str = nullptr) const;
    const char* GetFullName(char* Str = nullptr) const;
    void SetLinker(ULinkerLoad* L, INT I);

    // Sets the dirty state of the outermost package; a natively bound package stays as it is.
    void MarkPackageDirty(UBOOL InDirty = 1);

    // Protocols.
    UBOOL ConditionalDestroy();
    void ConditionalPostLoad();
    void ConditionalRegister();

    // Script lookup.
    UFunction* FindFunction(FName InName, INT Global = 0) const;
    UFunction* FindFunctionChecked(FName InName, INT Global = 0) const;
    UState* FindState(FName InName) const;

    // Native parameter-stepping entry of the script interpreter.
    void ProcessInternal(FFrame& Stack, void* Result);

    // Script instruction handlers and natives (ScriptNatives.inl, Script.h).
    void execUndefined(FFrame& Stack, void* const Result);
#define SCRIPT_NATIVE(Name, Number, Cast) void exec##Name(FFrame& Stack, void* const Result);
#define SCRIPT_NATIVE_UNLISTED(Name, Number) void exec##Name(FFrame& Stack, void* const Result);
#include "ScriptNatives.inl"

    // Lookup by name.
    static UObject* StaticFindObject(UClass* ObjectClass, UObject* InObjectPackage, const char* OrigInName, INT ExactClass = 0);
    static UObject* StaticFindObjectChecked(UClass* ObjectClass, UObject* ObjectParent, const char* InName, INT ExactClass = 0);
    static UBOOL ResolveName(UObject*& InPackage, const char*& InName, UBOOL Create, UBOOL Throw);

    // Object table and hash: object creation and registration enter objects through these.
    void AddObject(INT InIndex);
    void HashObject();
    void UnhashObject();

    // Native registration (see the DECLARE_*/IMPLEMENT_CLASS family above).
    static UClass* BuildStaticClass(DWORD InSize, DWORD InClassFlags, const char* InName, const char* InPackageName,
                                    const char* InConfigName, void (*InClassConstructor)(void*),
                                    void (UObject::*InClassStaticConstructor)());
    static void LinkStaticClass(UClass* NewClass, UClass* SuperClass, UClass* WithinClass);
    static UBOOL GetInitialized() { return GObjInitialized; }
    const char* GetRegisterName() const    { return _RegisterName; }
    const char* GetRegisterPackage() const { return _RegisterPackage; }
    UObject* GetRegisterNext() const       { return _RegisterNext; }

    // Object creation. StaticAllocateObject fills the record and the property
    // block and enters the object into the table and the hash; the native
    // constructor has not run yet. An object with the name, outer and exact
    // class of an existing one replaces it in place: same address, same index.
    static UObject* StaticAllocateObject(UClass* InClass, UObject* InOuter, FName InName, DWORD InFlags,
                                         UObject* InTemplate, FOutputDevice* Error, UObject* Ptr, UObject* SuperObject);
    static UObject* StaticConstructObject(UClass* InClass, UObject* InOuter, FName InName, DWORD InFlags,
                                          UObject* InTemplate, FOutputDevice* Error, UObject* SuperObject = nullptr);
    static void FreeObjectMemory(void* Memory);
    // The top-level (or nested, with a dotted name) package of that name, made when missing.
    static UPackage* CreatePackage(UObject* InOuter, const char* InName);
    static UPackage* GetTransientPackage() { return GObjTransientPkg; }
    static UObject* GetTransientOuter();

    // Property blocks: defaults copied in (values that own memory deep-copied), and released.
    static void InitProperties(BYTE* Data, INT DataCount, UClass* DefaultsClass, BYTE* Defaults, INT DefaultsCount,
                               UObject* DestObject, UObject* SuperObject, INT InstanceSubobjects);
    static void ExitProperties(BYTE* Data, UClass* Class);
    static void InitClassDefaultObject(UClass* InClass, INT SetOuter);

    // The object system's life cycle.
    static void StaticInit();
    static void StaticExit();
    static void StaticTick();
    static void ProcessRegistrants();
    static void StaticShutdownAfterError();
    void ConditionalShutdownAfterError();

    // The root set and the collector. Roots are GObjRoot (an object may be
    // listed more than once) and every object carrying one of KeepFlags.
    void AddToRoot();
    void RemoveFromRoot();
    static void CollectGarbage(DWORD KeepFlags);
    static void PurgeGarbage();
    // GObjRoot, then every object with one of KeepFlags and all of RequiredFlags.
    static void SerializeRootSet(FArchive& Ar, DWORD KeepFlags, DWORD RequiredFlags);

    // Package loading (Linker.h). Load errors are thrown as TCHAR* and
    // reported by the load flags through SafeLoadError.
    static void SafeLoadError(DWORD LoadFlags, const char* Error, const char* Fmt, ...) FORMAT_PRINTF(3, 4);
    static ULinkerLoad* GetPackageLinker(UObject* InOuter, const char* InFilename, DWORD LoadFlags,
                                         UPackageMap* Sandbox, FGuid* CompatibleGuid, INT GenerationLevel = 0);
    static UObject* StaticLoadObject(UClass* ObjectClass, UObject* InOuter, const char* InName, const char* Filename,
                                     DWORD LoadFlags, UPackageMap* Sandbox);
    static UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const char* InName, const char* Filename,
                                   DWORD LoadFlags, UPackageMap* Sandbox);
    static UObject* LoadPackage(UObject* InOuter, const char* Filename, DWORD LoadFlags);
    // Writes the package InOuter (Base first, then its objects carrying one of
    // TopLevelFlags, with all they reference) to Filename; 1 on success. The
    // file is written to a temporary beside Filename and replaces it only on
    // success. Conform: an earlier version whose table order is kept.
    static UBOOL SavePackage(UObject* InOuter, UObject* Base, DWORD TopLevelFlags, const char* Filename,
                             FOutputDevice* Error, ULinkerLoad* Conform);
    static void VerifyLinker(ULinkerLoad* Linker);
    static void BeginLoad();
    static void EndLoad();
    static void ResetLoaders(UObject* Pkg, UBOOL DynamicOnly, UBOOL ForceLazyLoad);
    static UBOOL DeletePackage(const char* Filename);
    static ULinkerLoad* GetLoader(INT i);
    static INT GObjBeginLoadCount;      // nesting depth of load brackets
    static INT GImportCount;            // imports resolved inside the current bracket

    // The current language, a file extension such as "int".
    static const char* GetLanguage();
    static void SetLanguage(const char* LangExt);

    // Configuration and localised properties. Config values live in the ini
    // file of the class's config name, section the class's path name; a
    // per-object config object (a valid index, class flagged per-object) uses
    // the ini file named after its outer (or the outer's outer) and the
    // section "<object>[ <class>]". Names taken from objects or classes must
    // be plain base names (appIsConfigBaseName), or no file is used. A missing
    // file, section or key leaves the value as it is, unless ForceScriptDefaults
    // asks for the class's default-properties text. Main thread only.
    void LoadConfig(UBOOL Propagate = 0, UClass* Class = nullptr, const char* InFilename = nullptr,
                    UBOOL ForceScriptDefaults = 0, UBOOL Iterate = 0, UBOOL Notify = 0, UProperty* Prop = nullptr);
    // Writes every property that carries all bits of Flags (callers pass
    // PropertyFlags_Config), flushes, and reloads the class defaults.
    void SaveConfig(DWORD Flags = 0x00004000, const char* InFilename = nullptr);
    // Restores a class's section (or one property's keys) from the shipped default ini.
    static void ResetConfig(UClass* Class, const char* PropName = nullptr);
    // Removes the config keys, then reloads with the default-properties values.
    void ClearConfig(UClass* Class = nullptr, const char* PropName = nullptr);
    void LoadLocalized();

    // Global tables.
    static TArray<UObject*> GObjLoaded;
    static TArray<UObject*> GObjObjects;        // by Index; null for a free slot
    static TArray<INT>      GObjAvailable;      // free slots, a stack
    static TArray<UObject*> GObjLoaders;
    static TArray<UObject*> GObjRoot;
    static TArray<UObject*> GObjRegistrants;
    static UObject*         GObjHash[OBJ_HashBuckets];
    static UObject*         GAutoRegister;      // pending registrations, newest first
    static INT              GObjInitialized;
    static INT              GObjRegisterCount;
    static FName            OldArbitraryNames[OBJ_MaxOldArbitraryNames];
    static INT              NbrOldArbitraryNames;
    static INT              CurArbitraryNameIndex;  // next fresh "Arb%d"
    static INT              GObjNoRegister;
    static UPackage*        GObjTransientPkg;       // "Transient", rooted while the system runs
    static TMultiMap<FName, FName>* GObjPackageRemap;
    static INT              GSortBeforeLoading;
    static char             GLanguage[64];
    static TArray<FRegistryObjectInfo> GObjDrivers;
    static TArray<FPreferencesInfo>    GObjPreferences;
    static char             GObjCachedLanguage[32];

    // The registry of the localisation files (Object_Registry.cpp): rebuilt
    // from the search paths' ".int" files and the Core localisation files
    // when the language changed since the last build, or when forced.
    static void CacheDrivers(UBOOL ForceRefresh);
    // Appends to Results (not emptied) every record, in registry order, of
    // Class's name and of MetaClass's path name (an empty one when null),
    // both without regard to case; the registry is cached first.
    static void GetRegistryObjects(TArray<FRegistryObjectInfo>& Results, UClass* Class, UClass* MetaClass,
                                   UBOOL ForceRefresh);

    // Text export of properties, console commands and reference tracing
    // (ExportImport.h, Object_Exec.cpp, Object_Refs.cpp).
    // Lines "Name=Value" for each portable property of Object that differs
    // from Diff (all of them without Diff); inline subobjects are written first.
    static void ExportProperties(FOutputDevice& Out, UClass* ObjectClass, BYTE* Object, INT Indent,
                                 UClass* DiffClass, BYTE* Diff);
    // Sets properties (except UObject's own) from "Name=Value" pairs.
    void ParseParms(const TCHAR* Parms);
    // The object system's console commands; 1 when Cmd was one of them.
    static UBOOL StaticExec(const TCHAR* Cmd, FOutputDevice& Ar);
    // Value imported into Class's defaults (and, with Immediate, into every object of Class).
    static void GlobalSetProperty(const TCHAR* Value, UClass* Class, UProperty* Property, INT Offset, INT Immediate);
    // Objects reachable from Obj (Obj itself left out), up to MaxDepth levels (-1: no limit).
    static void GetReferences(UObject* Obj, TArray<UObject*>& Refs, INT MaxDepth);
    // For each referenced object, the set of objects that refer to it; the caller deletes the inner maps.
    static void GetAllReferencersMap(TMap<UObject*, TMap<UObject*, INT>*>& Map);
    // Debug walks before an object is deleted; they change nothing and print
    // nothing, and answer what they found: the live objects whose reference
    // properties still hold Dead, and the objects whose outer chain holds Dead.
    static INT CheckDanglingRefs(UObject* Dead);
    static INT CheckDanglingOuter(UObject* Dead);
    // End of text export, console commands and reference tracing.

    // The script state part of Serialize: nodes, probe mask, latent action, code offset.
    void SerializeStateFrame(FArchive& Ar);

private:
    static FName MakeUniqueObjectName(UClass* Class, UObject* Outer);
    // Every object and every name flagged unreachable: what a purge then frees.
    static void MarkEverythingUnreachable();
    void KeepArbitraryName();
    FStateFrame* MakeStateFrame();
};

// The typed form of construction: "any package" means the transient package.
template<class T> T* ConstructObject(UClass* Class, UObject* Outer = OUTER_Any, FName Name = NAME_None, DWORD SetFlags = 0)
{
    if (Outer == OUTER_Any)
        Outer = UObject::GetTransientOuter();
    return (T*)UObject::StaticConstructObject(Class, Outer, Name, SetFlags, nullptr, GError, nullptr);
}

// A reference is its object's table slot for hashing: stable while it lives.
inline DWORD GetTypeHash(const UObject* Object)
{
    return Object ? Object->GetIndex() : 0;
}

// Loads the localised properties of Struct at Data from the localisation file of
// package IntName, section SectionName, keys prefixed by "KeyPrefix." when given.
void LoadLocalizedStruct(UStruct* Struct, const char* IntName, const char* SectionName, const char* KeyPrefix,
                         BYTE* Data, UBOOL bQuiet);

// Non-zero while a recorded demo drives the level; the game engine sets it.
// Nothing is saved to config meanwhile.
extern INT GDemoPlayback;

// Package name from a file path: the bare file name without folders and extension.
char* ResolvePackageNameFromFilename(const char* InFilename, char* Result, INT MaxLen);

// The live objects whose reference properties hold Obj.
INT FindObjRefs(UObject* Obj);
