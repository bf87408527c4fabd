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
    - The package, linker, subsystem, system, commandlet,
      language, exporter and factory classes are declared here with their
      registration only; their behaviour belongs with their own subsystems,
      which give them their members (the system object's: System.cpp).
=============================================================================*/
#pragma once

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

class UPackage : public UObject
{
    DECLARE_CLASS(UPackage, UObject, 0, Core)
    DWORD PackageFlags = 0;     // from the file's summary when read, into it when saved
    UPackage() {}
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

class UCommandlet : public UObject
{
    DECLARE_ABSTRACT_CLASS(UCommandlet, UObject, ClassFlags_Transient | ClassFlags_Localized, Core)
    UCommandlet() {}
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
