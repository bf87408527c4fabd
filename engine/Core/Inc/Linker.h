/*=============================================================================
    Linker.h: package files, their readers and writers, and the load flags.

    A package file holds a summary, a name table, an import table (objects of
    other packages it refers to), an export table (the objects it holds) and
    each export's serialised data. Inside the data a name is a compact index
    into the name table and an object reference a compact index: 0 none,
    i > 0 export i-1, i < 0 import -i-1. Stored numbers are little-endian.

    ULinker holds what reader and writer share. ULinkerLoad reads one file:
    the summary and tables when it is made, then each export on demand
    (CreateExport) and its data when first needed (Preload). ULinkerSave is
    the writer; the saver drives it. The loading interface (UObject's
    LoadPackage, StaticLoadObject, BeginLoad/EndLoad, ...) finds and makes
    the readers.

    Rules for callers and for the code here:
    - A package file is untrusted. Counts, offsets and sizes of the summary
      and tables are checked against the file size and the tables before
      they size memory or index anything; import outer chains and export
      outers are checked for range and for loops. A bad file is a load error
      (a thrown TCHAR*), reported by the load flags; never a crash or a hang.
    - In-memory export records keep full-width fields on this host, so no
      count, index, offset or size is ever truncated; the stored format is
      unchanged.
    - Load errors are thrown as TCHAR* (appThrowf) and caught by the loading
      interface, which reports them through SafeLoadError.
    - Only the main thread loads or saves.
=============================================================================*/
#pragma once

#include "Archive.h"
#include "Object.h"

class UPackageMap;

/*-----------------------------------------------------------------------------
    Flags and constants of the file format.
-----------------------------------------------------------------------------*/

enum { PACKAGE_FILE_TAG = 0x9E2A83C1 };

// Package versions below this stored the GUID in a heritage list.
enum { PACKAGE_VERSION_GENERATIONS = 68 };
// Packages older than this ask the user before loading.
enum { PACKAGE_VERSION_MIN_SILENT = 126 };

enum EPackageFlags : DWORD
{
    PackageFlags_Downloadable      = 0x00000001,
    PackageFlags_LocalOnly         = 0x00000004,
    PackageFlags_UnresolvedImports = 0x00000008,
    PackageFlags_Official          = 0x00000020,
};

enum ELoadFlags : DWORD
{
    LoadFlags_None        = 0x0000,
    LoadFlags_Fatal       = 0x0001,   // a failure is a fatal error
    LoadFlags_NoWarning   = 0x0002,   // a failure is not shown on the warning device
    LoadFlags_Throw       = 0x0008,   // a failure is raised again to the caller
    LoadFlags_VerifyOnly  = 0x0010,   // check existence only; create nothing
    LoadFlags_AllowNative = 0x0020,   // a native package without a file is accepted
    LoadFlags_NoFiles     = 0x0040,   // search memory only
    LoadFlags_NoVerify    = 0x0080,   // a new linker does not verify its imports
    LoadFlags_Forgiving   = 0x1000,   // unresolved imports are tolerated
    LoadFlags_ClassesOnly = 0x8000,   // LoadPackage creates only the class exports
};

// Object flags an export record stores in the file.
enum : DWORD { EXPORT_StoredFlags = 0x067F09A5 };
// The ones the in-memory record keeps: all stored flags but the two editor ones.
enum : DWORD { EXPORT_KeptFlags = EXPORT_StoredFlags & ~(DWORD)(ObjectFlags_LoadForEdit | ObjectFlags_NotForEdit) };

// Buckets of a reader's export hash; a power of two, so the bucket is a mask.
enum { LINKER_ExportHashCount = 256 };

// The value of Success while a linker is being built.
enum { LINKER_UnderConstruction = 123456 };

// The reader keeps at most this many characters of a stored name.
enum { LINKER_MaxNameChars = 63 };

/*-----------------------------------------------------------------------------
    Summary.
-----------------------------------------------------------------------------*/

// One record per save of a package lineage.
struct FGenerationInfo
{
    INT ExportCount;
    INT NameCount;

    FGenerationInfo() : ExportCount(0), NameCount(0) {}
    FGenerationInfo(INT InExportCount, INT InNameCount) : ExportCount(InExportCount), NameCount(InNameCount) {}

    friend FArchive& operator<<(FArchive& Ar, FGenerationInfo& Info)
    {
        return Ar << Info.ExportCount << Info.NameCount;
    }
};

struct FPackageFileSummary
{
    DWORD  Tag;
    INT    FileVersion;             // low 16 bits: package version; high 16: licensee version
    DWORD  PackageFlags;
    INT    NameCount,   NameOffset;
    INT    ExportCount, ExportOffset;
    INT    ImportCount, ImportOffset;
    FGuid  Guid;
    TArray<FGenerationInfo> Generations;

    FPackageFileSummary();

    INT GetFileVersion() const          { return FileVersion & 0xFFFF; }
    INT GetFileVersionLicensee() const  { return (FileVersion >> 16) & 0xFFFF; }

    // Reading stops after Tag when Tag is wrong; a bad count sets the archive's error.
    friend FArchive& operator<<(FArchive& Ar, FPackageFileSummary& Sum);
};

/*-----------------------------------------------------------------------------
    Import and export records.
-----------------------------------------------------------------------------*/

class ULinkerLoad;

struct FObjectImport
{
    // Stored.
    FName        ClassPackage;
    FName        ClassName;
    INT          PackageIndex;      // 0 = top-level package, else -i-1 for the outer import i
    FName        ObjectName;

    // Resolved while loading.
    UObject*     XObject;
    ULinkerLoad* SourceLinker;
    INT          SourceIndex;       // export index in SourceLinker, INDEX_NONE = not found

    FObjectImport();
    // The saver's record for an imported object (outer filled in later).
    explicit FObjectImport(UObject* InObject);

    friend FArchive& operator<<(FArchive& Ar, FObjectImport& I);
};

struct FObjectExport
{
    INT    ClassIndex;              // object reference of the class; 0 = the class Class
    INT    SuperIndex;              // object reference of the parent struct; 0 = none
    INT    PackageIndex;            // object reference of the outer; 0 = the package
    INT    _iHashNext;              // next export in the hash chain, INDEX_NONE = end
    FName  ObjectName;
    INT    _Object;                 // GObjObjects index of the created object, INDEX_NONE = none
    INT    SerialOffset;
    INT    SerialSize;
    DWORD  _ObjectFlags;            // read: only EXPORT_KeptFlags; the saver's: all EXPORT_StoredFlags

    FObjectExport();
    // The saver's record for an exported object.
    explicit FObjectExport(UObject* InObject);

    DWORD GetObjectFlags() const        { return _ObjectFlags; }
    void SetObjectFlags(DWORD Flags)    { _ObjectFlags = Flags & EXPORT_KeptFlags; }
    UObject* Get_Object() const;
    void Set_Object(UObject* Object);

    friend FArchive& operator<<(FArchive& Ar, FObjectExport& E);
};

/*-----------------------------------------------------------------------------
    ULinker.
-----------------------------------------------------------------------------*/

class ULinker : public UObject
{
    DECLARE_CLASS(ULinker, UObject, ClassFlags_Transient, Core)

    UObject*              LinkerRoot;
    FPackageFileSummary   Summary;
    TArray<FName>         NameMap;
    TArray<FObjectImport> ImportMap;
    TArray<FObjectExport> ExportMap;
    INT                   Success;
    FString               Filename;
    DWORD                 _ContextFlags;

    ULinker() : LinkerRoot(nullptr), Success(0), _ContextFlags(0) {}
    ULinker(UObject* InRoot, const char* InFilename);

    // UObject: references and memory for the collector and the counters.
    virtual void Serialize(FArchive& Ar) override;

    // Whether the package holds script code.
    virtual UBOOL LinksToCode() { return 0; }

    // "Class Outer.Name" of import i, following its outer chain.
    FString GetImportFullName(INT i);
    // "Class Root.Outer.Name" of export i; FakeRoot replaces the root's path.
    FString GetExportFullName(INT i, const char* FakeRoot = nullptr);
    FName GetExportClassName(INT i);
    FName GetExportClassPackage(INT i);
};

/*-----------------------------------------------------------------------------
    ULinkerLoad.
-----------------------------------------------------------------------------*/

class ULinkerLoad : public ULinker, public FArchive
{
    DECLARE_CLASS(ULinkerLoad, ULinker, ClassFlags_Transient, Core)

    DWORD                LoadFlags;
    INT                  Verified;
    INT                  ExportHash[LINKER_ExportHashCount];
    TArray<FLazyLoader*> LazyLoaders;
    FArchive*            Loader;
    FArchive*            AsyncLoader;
    FArchive*            SaveLoader;

    ULinkerLoad() : LoadFlags(0), Verified(0), ExportHash{}, Loader(nullptr), AsyncLoader(nullptr), SaveLoader(nullptr) {}
    // Opens and reads the file; a failure is a thrown load error.
    ULinkerLoad(UObject* InParent, const char* InFilename, DWORD InLoadFlags);

    void Verify();
    void VerifyImport(INT i);
    UObject* Create(UClass* ObjectClass, FName ObjectName, DWORD InLoadFlags, UBOOL Checked);
    INT FindExportIndex(FName ClassName, FName ClassPackage, FName ObjectName, INT PackageIndex);
    UObject* CreateExport(INT i);
    UObject* CreateImport(INT i);
    UObject* IndexToObject(INT Index);
    void LoadAllObjects();
    void LoadAllClasses();
    void DetachExport(INT i);
    void DetachAllLazyLoaders(UBOOL Load);
    virtual UBOOL LinksToCode() override;

    // UObject.
    virtual void Serialize(FArchive& Ar) override;
    virtual void Destroy() override;
    virtual void CountMem(FCountMem& Count) override;

    // FArchive: reads go to Loader.
    virtual void Serialize(void* V, INT Length) override;
    virtual void Preload(UObject* Object) override;
    virtual FArchive& operator<<(FName& Name) override;
    virtual FArchive& operator<<(UObject*& Object) override;
    virtual void Seek(INT InPos) override;
    virtual INT Tell() override;
    virtual INT TotalSize() override;
    virtual void AttachLazyLoader(FLazyLoader* LazyLoader) override;
    virtual void DetachLazyLoader(FLazyLoader* LazyLoader) override;
    virtual void Precache(INT HintCount) override;
    virtual UBOOL IsDataAvailable(INT Pos, INT Size) override;
    virtual void PreLoadData(INT Pos, INT Size) override;
    virtual UBOOL AsyncLoadData(void* Dest, INT Size) override;
    virtual UBOOL IsAsyncLoadFinish() override;

private:
    void OpenAndRead();
    void ReadSummary();
    void ReadNames();
    void CheckTables();
    void BuildExportHash();
    INT HashBucket(FName ClassName, FName ObjectName, FName ClassPackage) const;
    UBOOL FindImportSource(INT i, UObject* TopPackage);
    void ResolveImportInMemory(INT i, UObject* TopPackage);
    void ReleaseLoaders();
    FArchive& ReadObjectReference(UObject*& Object);
};

/*-----------------------------------------------------------------------------
    ULinkerSave.
-----------------------------------------------------------------------------*/

class ULinkerSave : public ULinker, public FArchive
{
    DECLARE_CLASS(ULinkerSave, ULinker, ClassFlags_Transient, Core)

    FArchive*   Saver;
    TArray<INT> ObjectIndices;      // per GObjObjects slot: use count, then object reference
    TArray<INT> NameIndices;        // per global name: use count, then file index

    ULinkerSave() : Saver(nullptr) {}
    // Opens the file for writing; a failure is a thrown load error.
    ULinkerSave(UObject* InParent, const char* InFilename);

    // UObject.
    virtual void Destroy() override;

    // FArchive: writes go to Saver.
    virtual INT MapName(FName* Name) override;
    virtual INT MapObject(UObject* Object) override;
    virtual FArchive& operator<<(FName& Name) override;
    virtual FArchive& operator<<(UObject*& Object) override;
    virtual void Seek(INT InPos) override;
    virtual INT Tell() override;
    virtual void Serialize(void* V, INT Length) override;
    using ULinker::Serialize;
};

// The writer in use while a package is saved; read by the saver's sort orders.
extern ULinkerSave* GTempSave;
