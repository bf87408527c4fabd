/*=============================================================================
    LinkerLoad.cpp: the package reader. Construction reads and checks the
    summary and the three tables; exports are created on demand and read
    when first needed; imports resolve against other packages' readers.

    Everything read from the file is checked while the linker is being
    built: counts and offsets against the file size, every object reference
    in the tables against the tables, import outer chains and the export
    class/outer/parent graph for loops. A failed check is the load error
    "Aborted" after the "BinaryFormat" warning, exactly as for a file that
    is not a package. Later, resolution that crosses packages is bounded by
    a nesting limit, so a loop between packages is a load error, not a hang.
=============================================================================*/
#include "CorePrivate.h"

// Smallest stored sizes of the table entries: a compact index is at least
// one byte, a name entry is a string (at least its count) and its flags.
enum
{
    LINKER_MinNameBytes   = 1 + 4,
    LINKER_MinImportBytes = 1 + 1 + 4 + 1,
    LINKER_MinExportBytes = 1 + 1 + 4 + 1 + 4 + 1,
};

// Nested creation and preloading deeper than this can only be a reference
// loop between packages; real class hierarchies stay far below it.
enum { LINKER_MaxNesting = 512 };

static INT GLinkerNesting = 0;

// The linker's own mark, beside the caller's load flags, of a file read
// from flash memory: a save or checkpoint, the player's own data, whose
// faults refuse the file where a disc package's stay fatal.
enum : DWORD { LoadFlags_FromFlash = 0x80000000 };

static UBOOL FromFlash(const ULinkerLoad* Linker)
{
    return (Linker->LoadFlags & LoadFlags_FromFlash) != 0;
}

// A file from flash was refused since the last take: the end of the load,
// which reads the objects' data, tells it from a disc package's fault.
static UBOOL GFlashFileRefused = 0;

UBOOL TakeFlashFileRefused()
{
    const UBOOL bRefused = GFlashFileRefused;
    GFlashFileRefused = 0;
    return bRefused;
}

// A file that fails a structural check is treated as one that is not a
// package; Why, when given, goes to the log.
[[noreturn]] static void RejectFile(ULinkerLoad* Linker, const char* Why)
{
    if (FromFlash(Linker))
        GFlashFileRefused = 1;
    GWarn->Logf("%s", *LocalizeErrorFill("BinaryFormat", "Core", { *Linker->Filename }));
    if (Why)
        GLog->Logf("%s: %s", *Linker->Filename, Why);
    appThrowf("%s", LocalizeError("Aborted", "Core"));
}

// A fault found in the file's data while its objects are read.
static void DataFault(ULinkerLoad* Linker, const char* Text)
{
    if (FromFlash(Linker))
        RejectFile(Linker, Text);
    GError->Logf("%s", Text);
}

// Counts one level of nested creation for its scope.
class FLinkerNestingScope
{
public:
    FLinkerNestingScope(ULinkerLoad* Linker)
    {
        if (GLinkerNesting >= LINKER_MaxNesting)
            RejectFile(Linker, nullptr);
        GLinkerNesting++;
    }
    ~FLinkerNestingScope() { GLinkerNesting--; }
};

// The import or export table; ReadSummary checked its count and offset.
template<class TRecord> static void ReadRecords(ULinkerLoad* Linker, TArray<TRecord>& Records, INT Count, INT Offset,
                                                const char* Why)
{
    Records.Empty(Count);
    if (Count <= 0)
        return;
    Linker->Seek(Offset);
    for (INT i = 0; i < Count; i++)
    {
        Records.AddItem(TRecord());
        *Linker << Records(i);
        if (Linker->Loader->IsError())
            RejectFile(Linker, Why);
    }
}

/*-----------------------------------------------------------------------------
    Construction.
-----------------------------------------------------------------------------*/

ULinkerLoad::ULinkerLoad(UObject* InParent, const char* InFilename, DWORD InLoadFlags)
:   ULinker(InParent, InFilename)
,   LoadFlags(InLoadFlags)
,   Verified(0)
,   Loader(nullptr)
,   AsyncLoader(nullptr)
,   SaveLoader(nullptr)
{
    try
    {
        OpenAndRead();
    }
    catch (...)
    {
        // The object is unwound by the allocator; release what only this part owns.
        GObjLoaders.RemoveItem(this);
        ReleaseLoaders();
        throw;
    }
}

void ULinkerLoad::OpenAndRead()
{
    if (GIsCheckpointing)
    {
        // The save-game device catches this and reports a checkpoint error.
        Loader = GPersistFileManager->CreateFileReader(*Filename, 0, GError);
        if (!Loader)
            throw CheckpointReadOpenFailed;
        LoadFlags |= LoadFlags_FromFlash;
    }
    else
    {
        Loader = GFileManager->CreateFileReader(*Filename, 0, GError);
        if (!Loader)
            appThrowf("%s", LocalizeError("OpenFailed", "Core"));
    }
    AsyncLoader = GFileManager->CreateAsyncFileReader(Loader, GError);

    for (INT i = 0; i < GObjLoaders.Num(); i++)
        if (((ULinkerLoad*)GObjLoaders(i))->LinkerRoot == LinkerRoot)
            appThrowf("%s", *LocalizeErrorFill("LinkerExists", "Core", { LinkerRoot->GetName() }));

    GWarn->StatusUpdatef(0, 0, "%s", *LocalizeProgressFill("Loading", "Core", { *Filename }));
    ArIsLoading = ArIsPersistent = 1;
    ArForEdit = 0;
    ArForClient = ArForServer = 1;
    ArVer = PACKAGE_FILE_VERSION;
    ArLicenseeVer = PACKAGE_FILE_VERSION_LICENSEE;

    ReadSummary();
    ReadNames();
    ReadRecords(this, ImportMap, Summary.ImportCount, Summary.ImportOffset, "import table cut short or damaged");
    ReadRecords(this, ExportMap, Summary.ExportCount, Summary.ExportOffset, "export table cut short or damaged");
    CheckTables();
    BuildExportHash();

    GObjLoaders.AddItem(this);
    if (!(LoadFlags & LoadFlags_NoVerify))
        Verify();
    Success = 1;
}

void ULinkerLoad::ReadSummary()
{
    *this << Summary;
    if (Summary.Tag != PACKAGE_FILE_TAG)
        RejectFile(this, nullptr);
    if (Loader->IsError())
        RejectFile(this, "summary cut short or damaged");

    ArVer = Summary.GetFileVersion();
    ArLicenseeVer = Summary.GetFileVersionLicensee();
    if (LinkerRoot->IsA(UPackage::StaticClass()))
        ((UPackage*)LinkerRoot)->PackageFlags = Summary.PackageFlags;
    if (Summary.GetFileVersion() < PACKAGE_VERSION_MIN_SILENT
        && !GWarn->YesNof("%s", *LocalizeQueryFill("OldVersion", "Core", { *Filename })))
        appThrowf("%s", LocalizeError("Aborted", "Core"));

    // Counts and offsets come from the file: check them before they size anything.
    const INT Size = Loader->TotalSize();
    struct { INT Count, Offset, MinBytes; const char* What; } const Tables[] =
    {
        { Summary.NameCount,   Summary.NameOffset,   LINKER_MinNameBytes,   "name table" },
        { Summary.ImportCount, Summary.ImportOffset, LINKER_MinImportBytes, "import table" },
        { Summary.ExportCount, Summary.ExportOffset, LINKER_MinExportBytes, "export table" },
    };
    for (const auto& Table : Tables)
    {
        if (Table.Count < 0)
            RejectFile(this, Table.What);
        if (Table.Count == 0)
            continue;
        if (Table.Offset < 0 || Table.Offset > Size
            || (QWORD)Table.Count * (QWORD)Table.MinBytes > (QWORD)(Size - Table.Offset))
            RejectFile(this, Table.What);
    }
}

void ULinkerLoad::ReadNames()
{
    NameMap.Empty(Summary.NameCount);
    if (Summary.NameCount <= 0)
        return;
    Seek(Summary.NameOffset);
    for (INT i = 0; i < Summary.NameCount; i++)
    {
        FString Text;
        DWORD Flags = 0;
        *this << Text << Flags;
        if (Loader->IsError())
            RejectFile(this, "name table cut short or damaged");
        char Kept[LINKER_MaxNameChars + 1];
        appStrncpy(Kept, *Text, ARRAY_COUNT(Kept));
        // Names no context of this program needs stay out of the global table.
        const UBOOL bNeeded = (Flags & ObjectFlags_LoadContextFlags) && _ContextFlags;
        NameMap.AddItem(bNeeded ? FName(Kept, FNAME_Add) : FName(NAME_None));
    }
}

/*-----------------------------------------------------------------------------
    Table checks.
-----------------------------------------------------------------------------*/

static UBOOL IsReference(INT Index, INT ExportCount, INT ImportCount)
{
    return Index == 0 || (Index > 0 && Index <= ExportCount) || (Index < 0 && -(QWORD)(SQWORD)Index <= (QWORD)ImportCount);
}

// Whether the graph has no loop: node i's edges lead to Edge(i, 0) ..
// Edge(i, EdgeCount - 1), each a node or INDEX_NONE. Depth first, with its
// own stack, since a hostile file can make the paths as long as the tables.
template<class TEdge> static UBOOL GraphIsAcyclic(INT Count, INT EdgeCount, TEdge Edge)
{
    if (Count <= 0)
        return 1;
    TArray<BYTE> State;             // 0 unknown, 1 on the path, 2 done
    State.AddZeroed(Count);
    TArray<INT> Stack;              // pairs: node, next edge to try
    for (INT Start = 0; Start < Count; Start++)
    {
        if (State(Start))
            continue;
        Stack.AddItem(Start);
        Stack.AddItem(0);
        State(Start) = 1;
        while (Stack.Num())
        {
            const INT i = Stack(Stack.Num() - 2);
            INT& Next = Stack(Stack.Num() - 1);
            if (Next == EdgeCount)
            {
                State(i) = 2;
                Stack.Remove(Stack.Num() - 2, 2);
                continue;
            }
            const INT j = Edge(i, Next++);
            if (j == INDEX_NONE)
                continue;
            if (State(j) == 1)
                return 0;
            if (State(j) == 0)
            {
                State(j) = 1;
                Stack.AddItem(j);
                Stack.AddItem(0);
            }
        }
    }
    return 1;
}

void ULinkerLoad::CheckTables()
{
    const INT ExportCount = ExportMap.Num(), ImportCount = ImportMap.Num();
    for (INT i = 0; i < ImportCount; i++)
    {
        const INT Outer = ImportMap(i).PackageIndex;
        if (Outer > 0 || !IsReference(Outer, ExportCount, ImportCount))
            RejectFile(this, "import outer out of range");
    }
    const auto ImportOuter = [this](INT i, INT) { const INT Outer = ImportMap(i).PackageIndex; return Outer < 0 ? -Outer - 1 : INDEX_NONE; };
    if (!GraphIsAcyclic(ImportCount, 1, ImportOuter))
        RejectFile(this, "import outer chain loops");

    const QWORD Size = (QWORD)Loader->TotalSize();
    for (INT i = 0; i < ExportCount; i++)
    {
        const FObjectExport& Export = ExportMap(i);
        if (!IsReference(Export.ClassIndex, ExportCount, ImportCount)
            || !IsReference(Export.SuperIndex, ExportCount, ImportCount)
            || !IsReference(Export.PackageIndex, ExportCount, ImportCount))
            RejectFile(this, "export reference out of range");
        if (Export.SerialSize < 0 || Export.SerialOffset < 0
            || (QWORD)Export.SerialOffset + (QWORD)Export.SerialSize > Size)
            RejectFile(this, "export data outside the file");
    }
    // What an export needs before it can exist: its class, its outer and its
    // parent struct. A loop among them could never be built.
    const auto ExportNeeds = [this](INT i, INT Edge)
    {
        const FObjectExport& Export = ExportMap(i);
        const INT Ref = Edge == 0 ? Export.ClassIndex : Edge == 1 ? Export.PackageIndex : Export.SuperIndex;
        return Ref > 0 ? Ref - 1 : INDEX_NONE;
    };
    if (!GraphIsAcyclic(ExportCount, 3, ExportNeeds))
        RejectFile(this, "export class, outer or parent loops");
}

/*-----------------------------------------------------------------------------
    Export hash and lookup.
-----------------------------------------------------------------------------*/

INT ULinkerLoad::HashBucket(FName ClassName, FName ObjectName, FName ClassPackage) const
{
    return (ClassName.GetIndex() * 7 + ObjectName.GetIndex() + ClassPackage.GetIndex() * 31) & (LINKER_ExportHashCount - 1);
}

void ULinkerLoad::BuildExportHash()
{
    for (INT i = 0; i < LINKER_ExportHashCount; i++)
        ExportHash[i] = INDEX_NONE;
    for (INT i = 0; i < ExportMap.Num(); i++)
    {
        const INT Bucket = HashBucket(GetExportClassName(i), ExportMap(i).ObjectName, GetExportClassPackage(i));
        ExportMap(i)._iHashNext = ExportHash[Bucket];
        ExportHash[Bucket] = i;
    }
}

static UBOOL ClassOrParentNamed(UClass* Class, FName ClassName)
{
    for (UClass* C = Class; C; C = C->GetSuperClass())
        if (C->GetFName() == ClassName)
            return 1;
    return 0;
}

INT ULinkerLoad::FindExportIndex(FName ClassName, FName ClassPackage, FName ObjectName, INT PackageIndex)
{
    // A class saved under an old name gets one second look under its new
    // name; a rename table that leads back to the old name cannot loop.
    for (UBOOL bRenamed = 0;; bRenamed = 1)
    {
        const INT Bucket = HashBucket(ClassName, ObjectName, ClassPackage);
        for (INT i = ExportHash[Bucket]; i != INDEX_NONE; i = ExportMap(i)._iHashNext)
        {
            const FObjectExport& Export = ExportMap(i);
            if (Export.ObjectName == ObjectName && (PackageIndex == INDEX_NONE || Export.PackageIndex == PackageIndex)
                && GetExportClassName(i) == ClassName && GetExportClassPackage(i) == ClassPackage)
                return i;
        }
        // An export of a subclass answers a request for its parent class.
        for (INT i = 0; i < ExportMap.Num(); i++)
        {
            const FObjectExport& Export = ExportMap(i);
            if (Export.ObjectName != ObjectName || (PackageIndex != INDEX_NONE && Export.PackageIndex != PackageIndex))
                continue;
            UClass* const Class = (UClass*)IndexToObject(Export.ClassIndex);
            if (ClassOrParentNamed(Class ? Class : UClass::StaticClass(), ClassName))
                return i;
        }
        if (bRenamed || !appRenameClass(ClassName))
            return INDEX_NONE;
    }
}

UObject* ULinkerLoad::Create(UClass* ObjectClass, FName ObjectName, DWORD InLoadFlags, UBOOL Checked)
{
    const INT Index = FindExportIndex(ObjectClass->GetFName(), ObjectClass->GetOuter()->GetFName(), ObjectName, INDEX_NONE);
    if (Index != INDEX_NONE)
        return (InLoadFlags & LoadFlags_VerifyOnly) ? (UObject*)(PTRINT)-1 : CreateExport(Index);
    if (Checked)
        appThrowf("%s", *LocalizeErrorFill("FailedCreate", "Core", { ObjectClass->GetName(), *ObjectName }));
    return nullptr;
}

/*-----------------------------------------------------------------------------
    Import verification.
-----------------------------------------------------------------------------*/

void ULinkerLoad::Verify()
{
    if (Verified)
        return;
    if (LinkerRoot->IsA(UPackage::StaticClass()))
        ((UPackage*)LinkerRoot)->PackageFlags &= ~PackageFlags_UnresolvedImports;
    try
    {
        for (INT i = 0; i < ImportMap.Num(); i++)
            VerifyImport(i);
    }
    catch (...)
    {
        GObjLoaders.RemoveItem(this);
        throw;
    }
    Verified = 1;
}

static void MarkUnresolved(UObject* Root)
{
    if (Root->IsA(UPackage::StaticClass()))
        ((UPackage*)Root)->PackageFlags |= PackageFlags_UnresolvedImports;
}

void ULinkerLoad::VerifyImport(INT i)
{
    FObjectImport& Import = ImportMap(i);
    if ((Import.SourceLinker && Import.SourceIndex != INDEX_NONE)
        || Import.ClassPackage == NAME_None || Import.ClassName == NAME_None || Import.ObjectName == NAME_None)
        return;
    FLinkerNestingScope Nesting(this);

    UObject* TopPackage = nullptr;
    if (Import.PackageIndex == 0)
    {
        // Import names come from the file: no dotted, prefixed or path-like names.
        if (!appIsSafePackageName(*Import.ObjectName) || appStrchr(*Import.ObjectName, '.') || appStrchr(*Import.ObjectName, '%'))
            appThrowf("%s", *LocalizeErrorFill("PackageNotFound", "Core", { *Import.ObjectName }));
        UPackage* const Package = CreatePackage(nullptr, *Import.ObjectName);
        Import.SourceLinker = GetPackageLinker(Package, nullptr, LoadFlags_Throw, nullptr, nullptr);
    }
    else
    {
        const INT Outer = -Import.PackageIndex - 1;
        VerifyImport(Outer);
        Import.SourceLinker = ImportMap(Outer).SourceLinker;
        if (Import.SourceLinker)
        {
            INT Top = Outer;
            while (ImportMap(Top).PackageIndex != 0)
                Top = -ImportMap(Top).PackageIndex - 1;
            TopPackage = ImportMap(Top).SourceLinker ? ImportMap(Top).SourceLinker->LinkerRoot : nullptr;
        }
    }

    if (Import.SourceLinker && FindImportSource(i, TopPackage))
        return;
    if (Import.SourceLinker && appRenameClass(Import.ClassName) && FindImportSource(i, TopPackage))
        return;
    ResolveImportInMemory(i, TopPackage);
}

// Whether the source's export with outer ExportOuter (a package index of the
// source) sits inside the object this file's import OuterIndex names, when
// neither file holds that object: both import it (a native class kept as
// registered, holding a function declaration of the source's package).
static UBOOL ImportsTheSameOuter(ULinkerLoad* Self, INT OuterIndex, ULinkerLoad* Source, INT ExportOuter)
{
    if (ExportOuter >= 0 || Self->ImportMap(OuterIndex).SourceIndex != INDEX_NONE)
        return 0;
    const INT SourceImport = -ExportOuter - 1;
    return Source->ImportMap.IsValidIndex(SourceImport)
           && Source->GetImportFullName(SourceImport) == Self->GetImportFullName(OuterIndex);
}

// Searches the source linker for the export import i names; 1 when settled.
UBOOL ULinkerLoad::FindImportSource(INT i, UObject* TopPackage)
{
    FObjectImport& Import = ImportMap(i);
    ULinkerLoad* const Source = Import.SourceLinker;
    const FObjectImport* const OuterImport = Import.PackageIndex ? &ImportMap(-Import.PackageIndex - 1) : nullptr;
    const INT Bucket = Source->HashBucket(Import.ClassName, Import.ObjectName, Import.ClassPackage);
    for (INT j = Source->ExportHash[Bucket]; j != INDEX_NONE; j = Source->ExportMap(j)._iHashNext)
    {
        const FObjectExport& Export = Source->ExportMap(j);
        if (Export.ObjectName != Import.ObjectName || Source->GetExportClassName(j) != Import.ClassName
            || Source->GetExportClassPackage(j) != Import.ClassPackage)
            continue;
        const UBOOL bOuterFits = !OuterImport || !OuterImport->SourceLinker || Export.PackageIndex == 0
            || (OuterImport->SourceIndex != INDEX_NONE && Export.PackageIndex == OuterImport->SourceIndex + 1)
            || ImportsTheSameOuter(this, -Import.PackageIndex - 1, Source, Export.PackageIndex);
        if (!bOuterFits)
            continue;
        if (!(Export.GetObjectFlags() & ObjectFlags_Public))
        {
            if (!(LoadFlags & LoadFlags_Forgiving))
                appThrowf("%s", *LocalizeErrorFill("FailedImportPrivate", "Core", { *Import.ClassName, *GetImportFullName(i) }));
            MarkUnresolved(LinkerRoot);
            return 1;
        }
        Import.SourceIndex = j;
        return 1;
    }
    return 0;
}

// No file exports it: a native, public object in memory may stand in.
void ULinkerLoad::ResolveImportInMemory(INT i, UObject* TopPackage)
{
    FObjectImport& Import = ImportMap(i);
    if (Import.PackageIndex == 0 || !Import.SourceLinker)
        return;
    UPackage* const ClassPackage = FindObject<UPackage>(nullptr, *Import.ClassPackage);
    UClass* const FindClass = ClassPackage ? FindObject<UClass>(ClassPackage, *Import.ClassName) : nullptr;
    if (!FindClass)
    {
        if (!(LoadFlags & LoadFlags_Forgiving))
            appThrowf("%s", *LocalizeErrorFill("FailedImport", "Core", { *Import.ClassName, *GetImportFullName(i) }));
        MarkUnresolved(LinkerRoot);
        return;
    }
    // Inside an import that resolved in memory too, the object is looked for
    // in what that import became (a value struct inside a native class).
    UObject* Within = TopPackage;
    if (Import.PackageIndex < 0 && ImportMap(-Import.PackageIndex - 1).XObject)
        Within = ImportMap(-Import.PackageIndex - 1).XObject;
    UObject* const Found = Within ? StaticFindObject(FindClass, Within, *Import.ObjectName) : nullptr;
    // Registered (transient) or already loaded over its registration from its own file.
    const DWORD Needed = ObjectFlags_Public | ObjectFlags_Native;
    if (Found && (Found->GetFlags() & Needed) == Needed && ((Found->GetFlags() & ObjectFlags_Transient) || Found->GetLinker()))
    {
        Import.XObject = Found;
        GImportCount++;
    }
}

/*-----------------------------------------------------------------------------
    Creation.
-----------------------------------------------------------------------------*/

// The export's object, if it is still the one this linker made.
static UObject* BoundObject(ULinkerLoad* Linker, INT i)
{
    UObject* const Object = Linker->ExportMap(i).Get_Object();
    if (Object && (Object->GetLinker() != Linker || Object->GetLinkerIndex() != (DWORD)i))
    {
        Linker->ExportMap(i).Set_Object(nullptr);
        return nullptr;
    }
    return Object;
}

UObject* ULinkerLoad::CreateExport(INT i)
{
    if (UObject* const Existing = BoundObject(this, i))
        return Existing;
    FObjectExport& Export = ExportMap(i);
    if (!(Export.GetObjectFlags() & _ContextFlags))
        return nullptr;
    FLinkerNestingScope Nesting(this);

    UObject* const ClassObject = IndexToObject(Export.ClassIndex);
    UClass* const LoadClass = ClassObject ? (UClass*)ClassObject : UClass::StaticClass();
    if (ClassObject && !ClassObject->IsA(UClass::StaticClass()))
        RejectFile(this, "export class is not a class");
    if (appIsUncreatedClass(LoadClass->GetFName()))
        return nullptr;
    Preload(LoadClass);
    // An object is laid out by its class: a class still being read (the file
    // names an object of it from inside its own data) has no final size yet,
    // and one that does not derive from Object would place its properties
    // over the object's own record.
    if (LoadClass->GetFlags() & (ObjectFlags_NeedLoad | ObjectFlags_Preloading))
        RejectFile(this, "export of a class that is still being loaded");
    if (!LoadClass->IsChildOf(UObject::StaticClass()) || LoadClass->GetPropertiesSize() < (INT)sizeof(UObject))
        RejectFile(this, "export class does not derive from Object");
    if (!LoadClass->ClassConstructor)
        RejectFile(this, "export class has no constructor");

    UObject* const OuterObject = Export.PackageIndex ? IndexToObject(Export.PackageIndex) : LinkerRoot;
    if (UObject* const Made = BoundObject(this, i))
        return Made;
    if (!OuterObject)
        return nullptr;             // its outer is not loaded in this context

    // Creating the export would replace, in place, an object whose own data is
    // being read right now (a file can name it again from inside that data):
    // its memory would be freed under the reader.
    UObject* const Replaced = StaticFindObject(LoadClass, OuterObject, *Export.ObjectName, 1);
    if (Replaced && (Replaced->GetFlags() & ObjectFlags_Preloading))
        RejectFile(this, "export replaces an object that is being loaded");

    const DWORD Flags = (Export.GetObjectFlags() & EXPORT_StoredFlags) | ObjectFlags_NeedLoad | ObjectFlags_NeedPostLoad;
    FStringOutputDevice Refusal;
    UObject* const Object = StaticConstructObject(LoadClass, OuterObject, Export.ObjectName, Flags, nullptr,
                                                  FromFlash(this) ? (FOutputDevice*)&Refusal : GError);
    if (!Object)
        RejectFile(this, *Refusal);
    Export.Set_Object(Object);
    Object->SetLinker(this, i);
    GObjLoaded.AddItem(Object);

    if (Export.SuperIndex && Object->IsA(UStruct::StaticClass()))
    {
        UObject* const Parent = IndexToObject(Export.SuperIndex);
        if (Parent && !Parent->IsA(UStruct::StaticClass()))
            RejectFile(this, "parent of a struct is not a struct");
        // Binding a class reads its parent as a class.
        if (Parent && Object->IsA(UClass::StaticClass()) && !Parent->IsA(UClass::StaticClass()))
            RejectFile(this, "parent of a class is not a class");
        // An import can lead back to this very struct; a parent chain must end.
        for (UStruct* Ancestor = (UStruct*)Parent; Ancestor; Ancestor = Ancestor->GetSuperStruct())
            if (Ancestor == Object)
                RejectFile(this, "parent of a struct is itself");
        ((UStruct*)Object)->SuperField = (UStruct*)Parent;
    }
    if (Object->IsA(UClass::StaticClass()))
        ((UClass*)Object)->Bind();
    return Object;
}

UObject* ULinkerLoad::CreateImport(INT i)
{
    FObjectImport& Import = ImportMap(i);
    if (Import.XObject)
        return Import.XObject;
    if (!Import.SourceLinker)
    {
        BeginLoad();
        try
        {
            VerifyImport(i);
        }
        catch (...)
        {
            EndLoad();
            throw;
        }
        EndLoad();
    }
    if (Import.XObject)
        return Import.XObject;
    if (Import.SourceLinker && Import.SourceIndex != INDEX_NONE)
    {
        FLinkerNestingScope Nesting(this);
        Import.XObject = Import.SourceLinker->CreateExport(Import.SourceIndex);
        GImportCount++;
    }
    return Import.XObject;
}

UObject* ULinkerLoad::IndexToObject(INT Index)
{
    if (Index > 0)
    {
        if (Index - 1 >= ExportMap.Num())
            DataFault(this, *LocalizeErrorFill("ExportIndex", "Core", { appItoa(Index - 1), appItoa(ExportMap.Num()) }));
        return CreateExport(Index - 1);
    }
    if (Index < 0)
    {
        if (-(SQWORD)Index - 1 >= ImportMap.Num())
            DataFault(this, *LocalizeErrorFill("ImportIndex", "Core", { appItoa(-Index - 1), appItoa(ImportMap.Num()) }));
        return CreateImport(-Index - 1);
    }
    return nullptr;
}

void ULinkerLoad::LoadAllObjects()
{
    for (INT i = 0; i < ExportMap.Num(); i++)
        CreateExport(i);
}

void ULinkerLoad::LoadAllClasses()
{
    for (INT i = 0; i < ExportMap.Num(); i++)
    {
        const INT ClassIndex = ExportMap(i).ClassIndex;
        UObject* const ClassObject = IndexToObject(ClassIndex);
        if (!ClassObject || ClassObject == UClass::StaticClass())
            CreateExport(i);
    }
}

UBOOL ULinkerLoad::LinksToCode()
{
    for (INT i = 0; i < ExportMap.Num(); i++)
        if (GetExportClassName(i) == NAME_Function)
            return 1;
    return 0;
}

/*-----------------------------------------------------------------------------
    Reading an object's data.
-----------------------------------------------------------------------------*/

void ULinkerLoad::Preload(UObject* Object)
{
    check(Object);
    if (Object->GetLinker() != this)
    {
        if (Object->GetLinker())
            Object->GetLinker()->Preload(Object);
        return;
    }
    if (!(Object->GetFlags() & ObjectFlags_NeedLoad))
        return;
    FLinkerNestingScope Nesting(this);

    if (Object->IsA(UStruct::StaticClass()) && ((UStruct*)Object)->GetSuperStruct())
        Preload(((UStruct*)Object)->GetSuperStruct());
    if (!(Object->GetFlags() & ObjectFlags_NeedLoad))
        return;                     // the parent's data brought this one in

    const FObjectExport& Export = ExportMap(Object->GetLinkerIndex());
    const INT SavedPos = Loader->Tell();
    Loader->Seek(Export.SerialOffset);
    Loader->Precache(Export.SerialSize);

    Object->ClearFlags(ObjectFlags_NeedLoad);
    Object->SetFlags(ObjectFlags_Preloading);
    try
    {
        Object->Serialize(*this);
    }
    catch (...)
    {
        // An aborted load leaves the object to be read again by the next
        // load of its package, which refuses to replace one still being read.
        Object->ClearFlags(ObjectFlags_Preloading);
        throw;
    }
    Object->ClearFlags(ObjectFlags_Preloading);

    // An object that refused its own data (the archive left in error) is the
    // fault, not the next one, which would read nothing from the archive.
    if (IsError())
        DataFault(this, *FString::Printf("%s: its data does not read as stored", Object->GetFullName()));
    const INT Read = Tell() - Export.SerialOffset;
    if (Read != Export.SerialSize)
        DataFault(this, *LocalizeErrorFill("SerialSize", "Core", { Object->GetFullName(), appItoa(Read), appItoa(Export.SerialSize) }));
    if (Loader != AsyncLoader)
        Loader->Seek(SavedPos);
}

FArchive& ULinkerLoad::operator<<(UObject*& Object)
{
    INT Index = 0;
    *Loader << AR_INDEX(Index);
    if (Loader->IsError())
        Index = 0;                  // past the end: the size check reports it
    Object = IndexToObject(Index);
    return *this;
}

FArchive& ULinkerLoad::operator<<(FName& Name)
{
    INT Index = 0;
    *Loader << AR_INDEX(Index);
    if (Loader->IsError())
    {
        Name = NAME_None;
        return *this;
    }
    if (Index < 0 || Index >= NameMap.Num())
    {
        if (Success == LINKER_UnderConstruction || FromFlash(this))
            RejectFile(this, "name index out of range");
        GError->Logf(NAME_FriendlyError,
                     "Bad name index %i/%i.  This error is probably due to either your computer overheating, "
                     "or a corrupted installation of your game.  If this error persists, please try re-installing the game.",
                     Index, NameMap.Num());
        Name = NAME_None;
        return *this;
    }
    Name = NameMap(Index);
    return *this;
}

/*-----------------------------------------------------------------------------
    Archive forwarding.
-----------------------------------------------------------------------------*/

void ULinkerLoad::Serialize(void* V, INT Length)            { Loader->Serialize(V, Length); }
void ULinkerLoad::Seek(INT InPos)                           { Loader->Seek(InPos); }
INT ULinkerLoad::Tell()                                     { return Loader->Tell(); }
INT ULinkerLoad::TotalSize()                                { return Loader->TotalSize(); }
void ULinkerLoad::Precache(INT HintCount)                   { Loader->Precache(HintCount); }
UBOOL ULinkerLoad::IsDataAvailable(INT Pos, INT Size)       { return Loader->IsDataAvailable(Pos, Size); }
void ULinkerLoad::PreLoadData(INT Pos, INT Size)            { Loader->PreLoadData(Pos, Size); }
UBOOL ULinkerLoad::AsyncLoadData(void* Dest, INT Size)      { return Loader->AsyncLoadData(Dest, Size); }
UBOOL ULinkerLoad::IsAsyncLoadFinish()                      { return Loader->IsAsyncLoadFinish(); }

/*-----------------------------------------------------------------------------
    Lazy loaders, detaching, destruction.
-----------------------------------------------------------------------------*/

void ULinkerLoad::AttachLazyLoader(FLazyLoader* LazyLoader)
{
    LazyLoaders.AddItem(LazyLoader);
    LazyLoader->SavedAr = this;
    LazyLoader->SavedPos = Tell();
}

void ULinkerLoad::DetachLazyLoader(FLazyLoader* LazyLoader)
{
    const INT Removed = LazyLoaders.RemoveItem(LazyLoader);
    if (Removed != 1)
        GError->Logf("Detachment inconsistency: %i (%s)", Removed, *Filename);
    LazyLoader->SavedAr = nullptr;
    LazyLoader->SavedPos = 0;
}

void ULinkerLoad::DetachAllLazyLoaders(UBOOL Load)
{
    for (INT i = 0; i < LazyLoaders.Num(); i++)
    {
        FLazyLoader* const LazyLoader = LazyLoaders(i);
        if (Load)
            LazyLoader->Load();
        LazyLoader->SavedAr = nullptr;
        LazyLoader->SavedPos = 0;
    }
    LazyLoaders.Empty();
}

void ULinkerLoad::DetachExport(INT i)
{
    FObjectExport& Export = ExportMap(i);
    UObject* const Object = Export.Get_Object();
    check(Object);
    const char* const ClassName = *GetExportClassName(i);
    const char* const PackageName = LinkerRoot->GetName();
    if (!Object->IsValid())
        GError->Logf("Linker object %s %s.%s is invalid", ClassName, PackageName, *Export.ObjectName);
    if (Object->GetLinker() != this)
        GError->Logf("Linker object %s %s.%s mislinked", ClassName, PackageName, *Export.ObjectName);
    if (Object->GetLinkerIndex() != (DWORD)i)
        GError->Logf("Linker object %s %s.%s misindexed", ClassName, PackageName, *Export.ObjectName);
    Export.Set_Object(nullptr);
    Object->SetLinker(nullptr, INDEX_NONE);
}

void ULinkerLoad::ReleaseLoaders()
{
    if (AsyncLoader != Loader)
        delete AsyncLoader;
    delete Loader;
    AsyncLoader = Loader = nullptr;
}

void ULinkerLoad::Destroy()
{
    DetachAllLazyLoaders(0);
    for (INT i = 0; i < ExportMap.Num(); i++)
        if (BoundObject(this, i))
            DetachExport(i);
    GObjLoaders.RemoveItem(this);
    ReleaseLoaders();
    Super::Destroy();
}

void ULinkerLoad::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar.CountBytes(LazyLoaders.Num() * sizeof(FLazyLoader*), LazyLoaders.ArrayMax * sizeof(FLazyLoader*));
}

void ULinkerLoad::CountMem(FCountMem& Count)
{
    ULinker::CountMem(Count);
    if (Loader)
        Loader->CountMem(Count);
}
