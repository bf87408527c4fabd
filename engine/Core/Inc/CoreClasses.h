/*=============================================================================
    CoreClasses.h: the small object classes of the Core (constants,
    enumerations, text buffers) and the Core package's class registration.

    UConst keeps a script constant's value as the declared text; UEnum keeps
    an enumeration's value names in order (a value is its index); UTextBuffer
    is an object that is also an output device: whatever is logged to it is
    appended to its text, which packages store.

    Registration: RegisterCoreClasses() asks every native class of the Core
    for its class object, in the order the object system's start-up expects.
    Before the object system runs, each new class object waits on the pending
    registration list; the start-up registers them (parents first), after
    which each class carries its own flags, the two every native class gets,
    and its parent's inheritable ones.

    Rules for callers:
    - Call RegisterCoreClasses() once at start-up, before the object system
      starts; it never relies on the linker keeping an object file.
    - The linker, subsystem, system, language, exporter and factory classes
      are declared here with their registration only; their behaviour
      belongs with their own subsystems, which give them their members (the
      system object's: System.cpp; the package's: Package.cpp; the
      commandlet's: Commandlet.cpp).
=============================================================================*/
#pragma once

#include "MemCache.h"
#include "Class.h"

/*-----------------------------------------------------------------------------
    UConst, UEnum.
-----------------------------------------------------------------------------*/

class UConst : public UField
{
    DECLARE_CLASS(UConst, UField, 0, Core)
    DECLARE_WITHIN(UStruct)

    FString Value;      // exactly as declared, quotes included

    UConst() {}

    virtual void Serialize(FArchive& Ar) override;
};

class UEnum : public UField
{
    DECLARE_CLASS(UEnum, UField, 0, Core)
    DECLARE_WITHIN(UStruct)

    TArray<FName> Names;    // a value's number is its index

    UEnum() {}
    explicit UEnum(UEnum* InSuperEnum) : UField(InSuperEnum) {}

    virtual void Serialize(FArchive& Ar) override;
};

/*-----------------------------------------------------------------------------
    UTextBuffer.
-----------------------------------------------------------------------------*/

class UTextBuffer : public UObject, public FOutputDevice
{
    DECLARE_CLASS(UTextBuffer, UObject, 0, Core)

    INT     Pos;        // stored with the text; not interpreted by the Core
    INT     Top;
    FString Text;

    UTextBuffer() : Pos(0), Top(0) {}

    // UObject.
    virtual void Serialize(FArchive& Ar) override;
    virtual void CountMem(FCountMem& Count) override;

    // FOutputDevice: appends the text as it is; no line break between calls.
    virtual void Serialize(const TCHAR* Data, EName Event) override;
};

/*-----------------------------------------------------------------------------
    Classes registered here whose behaviour lives with their own subsystems.
-----------------------------------------------------------------------------*/

// Source-control state of a package; nothing in the system changes it.
enum ESCCState : INT
{
    SCC_DontCare        = 0,
    SCC_CheckedOut      = 1,
    SCC_ReadOnly        = 2,
    SCC_NotCurrent      = 3,
    SCC_NotInDepot      = 4,
    SCC_CheckedOutOther = 5,
    SCC_Ignore          = 6,
};

// The outermost object of everything a package file holds. A top-level
// package binds to the program's native code when it is made; its natives
// are then found by name through the lookup tables (GetDllExport). Object
// creation fills the fields before the constructor runs, so it sets only
// what binding decides.
class UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject, 0, Core)

    void*     DllHandle;        // native handle; null until bound
    UBOOL     AttemptedBind;    // a handle has been asked for
    DWORD     PackageFlags;     // from the file's summary when read, into it when saved
    UBOOL     bDirty;           // unsaved changes
    ESCCState SCCState;

    UPackage();

    // The address of the named export's holder (a native for "int...exec...",
    // a class pointer for "autoclass..."), or null. A checked miss is fatal
    // unless the command line holds "nobind".
    void* GetDllExport(const char* ExportName, UBOOL Checked);
    void SetDirty(UBOOL InDirty) { bDirty = InDirty; }

    // UObject. A package has no data of its own to serialise or release.
    virtual void CountMem(FCountMem& Count) override;

private:
    void BindPackage();
};

// ULinker, ULinkerLoad and ULinkerSave are declared in Linker.h.

// UPackageMap is declared in PackageMap.h.

// A subsystem is an object that also takes console commands.
class USubsystem : public UObject, public FExec
{
    DECLARE_ABSTRACT_CLASS(USubsystem, UObject, ClassFlags_Transient, Core)
    USubsystem() {}
    virtual void Tick(FLOAT DeltaTime) {}

    // FExec: a subsystem recognises no command unless it says otherwise.
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override { return 0; }
};

// The system object GSys: search paths, cache settings and the suppressed
// log categories, loaded from the section Core.System of the system ini.
// The config values come from the class defaults, so members that hold
// memory are of the no-init kinds: object creation has filled them before
// the constructor runs. Every member is a reflected property, so the
// linking check sees the native layout; only the "Options" ones are config.
class USystem : public USubsystem
{
    DECLARE_CLASS(USystem, USubsystem, ClassFlags_Config, Core)

    INT                        LicenseeMode;       // 1 for the life of the program
    INT                        PurgeCacheDays;
    FStringNoInit              SavePath;
    FStringNoInit              CachePath;
    FStringNoInit              CacheExt;
    TArrayNoInit<FString>      CacheRecordPath;
    TArrayNoInit<FString>      MusicPath;
    FStringNoInit              SpeechPath;
    TArrayNoInit<FString>      Paths;              // package search patterns, e.g. "../System/*.q"
    TArrayNoInit<FName>        Suppress;           // log categories that are dropped

    USystem();
    void StaticConstructor();

    // FExec: "EXIT" asks the main loop to end.
    UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
};

// A command-line task whose body is the script event Main. The help texts
// are localised class defaults: object creation fills them (no-init kinds).
class UCommandlet : public UObject
{
    DECLARE_ABSTRACT_CLASS(UCommandlet, UObject, ClassFlags_Transient | ClassFlags_Localized, Core)

    enum { HelpParmCount = 16 };

    FStringNoInit HelpCmd;
    FStringNoInit HelpOneLiner;
    FStringNoInit HelpUsage;
    FStringNoInit HelpWebLink;
    FStringNoInit HelpParm[HelpParmCount];
    FStringNoInit HelpDesc[HelpParmCount];
    // How the command-line host runs it; one word, first flag in the lowest bit.
    DWORD LogToStdout : 1;
    DWORD IsServer : 1;
    DWORD IsClient : 1;
    DWORD IsEditor : 1;
    DWORD LazyLoad : 1;
    DWORD ShowErrorCount : 1;
    DWORD ShowBanner : 1;

    UCommandlet() {}

    // Runs the script event Main with Parms; its int result, or 0 while script may not run.
    virtual INT Main(const char* Parms);

    // The script function Main: (string Parms) returns int.
    void execMain(FFrame& Stack, void* const Result);
};

class ULanguage : public UObject
{
    DECLARE_ABSTRACT_CLASS(ULanguage, UObject, ClassFlags_Transient, Core)
    ULanguage() {}
};

// UExporter, UObjectExporterT3D, UFactory and UTextBufferFactory: ExportImport.h.

/*-----------------------------------------------------------------------------
    Registration.
-----------------------------------------------------------------------------*/

void RegisterCoreClasses();
