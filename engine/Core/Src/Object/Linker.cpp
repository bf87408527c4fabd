/*=============================================================================
    Linker.cpp: the package file summary, the import and export records and
    the part of the linkers that reader and writer share.
=============================================================================*/
#include "CorePrivate.h"

// Reads and writes the package summary and its import and export records through one set of
// operators, so the order of the statements is the file layout. Records refer to each other by
// signed index: n above zero is export n - 1, -n is import n - 1, and 0 is the root or, for an
// export's class, Class itself. The linker base holds the tables and turns those indices into
// names without creating an object. The summary comes first, since its counts and offsets locate
// the tables.
ULinkerSave* GTempSave = nullptr;

// The stored generation list never needs more than one record per save;
// anything near this is a damaged or hostile file.
enum { SUMMARY_MaxGenerations = 1 << 20 };

/*-----------------------------------------------------------------------------
    FPackageFileSummary.
-----------------------------------------------------------------------------*/

FPackageFileSummary::FPackageFileSummary()
:   Tag(0), FileVersion(0), PackageFlags(0)
,   NameCount(0), NameOffset(0), ExportCount(0), ExportOffset(0), ImportCount(0), ImportOffset(0)
{}

// Old files keep their GUID at the end of a heritage list elsewhere in the file.
static void SerializeHeritage(FArchive& Ar, FPackageFileSummary& Sum)
{
    INT HeritageCount = 0, HeritageOffset = 0;
    Ar << HeritageCount << HeritageOffset;
    if (Ar.IsError())
        return;
    // The list lies elsewhere in the file, so the place after the summary is kept and returned to
    // afterwards.
    const INT AfterSummary = Ar.Tell();
    if (HeritageCount > 0)
    {
        // A negative total size counts as unknown; only the offset's sign is tested then.
        const INT Size = Ar.TotalSize();
        if (HeritageOffset < 0 || (Size >= 0 && HeritageOffset > Size))
        {
            Ar.SetError();
            return;
        }
        Ar.Seek(HeritageOffset);
        if (!Ar.CountFits(HeritageCount, (INT)sizeof(FGuid)))
        {
            Ar.SetError();
            return;
        }
        // Each entry overwrites the same GUID, so the last one in the list is kept.
        for (INT i = 0; i < HeritageCount && !Ar.IsError(); i++)
            Ar << Sum.Guid;
        Ar.Seek(AfterSummary);
    }
    // One generation is made up from the summary's own counts, which must already have been read.
    Sum.Generations.Empty();
    Sum.Generations.AddItem(FGenerationInfo(Sum.ExportCount, Sum.NameCount));
}

static void SerializeGenerations(FArchive& Ar, FPackageFileSummary& Sum)
{
    Ar << Sum.Guid;
    INT GenerationCount = Sum.Generations.Num();
    Ar << GenerationCount;
    if (Ar.IsLoading())
    {
        // The count is checked before it sizes the array, since it comes straight from the file.
        if (GenerationCount < 0 || GenerationCount > SUMMARY_MaxGenerations
            || !Ar.CountFits(GenerationCount, (INT)(2 * sizeof(INT))))
        {
            Ar.SetError();
            return;
        }
        Sum.Generations.Empty(GenerationCount);
        // The records must exist before the loop below, which then serves loading and saving
        // alike.
        if (GenerationCount > 0)
            Sum.Generations.AddZeroed(GenerationCount);
    }
    for (INT i = 0; i < GenerationCount && !Ar.IsError(); i++)
        Ar << Sum.Generations(i);
}

FArchive& operator<<(FArchive& Ar, FPackageFileSummary& Sum)
{
    Ar << Sum.Tag;
    // A wrong tag stops here without setting an error, so the caller has to compare the tag
    // itself, as ReadSummary does.
    if (Sum.Tag != PACKAGE_FILE_TAG)
        return Ar;
    Ar << Sum.FileVersion << Sum.PackageFlags;
    Ar << Sum.NameCount << Sum.NameOffset << Sum.ExportCount << Sum.ExportOffset
       << Sum.ImportCount << Sum.ImportOffset;
    if (Ar.IsError())
        return Ar;
    if (Sum.GetFileVersion() < PACKAGE_VERSION_GENERATIONS)
        SerializeHeritage(Ar, Sum);
    else
        SerializeGenerations(Ar, Sum);
    return Ar;
}

/*-----------------------------------------------------------------------------
    FObjectImport.
-----------------------------------------------------------------------------*/

FObjectImport::FObjectImport()
:   ClassPackage(NAME_None), ClassName(NAME_None), PackageIndex(0), ObjectName(NAME_None)
,   XObject(nullptr), SourceLinker(nullptr), SourceIndex(INDEX_NONE)
{}

// The object's class must have an outer, whose name becomes ClassPackage. PackageIndex stays 0,
// which reads as a top-level package until it is set.
FObjectImport::FObjectImport(UObject* InObject)
:   ClassPackage(InObject->GetClass()->GetOuter()->GetFName())
,   ClassName(InObject->GetClass()->GetFName())
,   PackageIndex(0)
,   ObjectName(InObject->GetFName())
,   XObject(InObject), SourceLinker(nullptr), SourceIndex(INDEX_NONE)
{}

FArchive& operator<<(FArchive& Ar, FObjectImport& I)
{
    Ar << I.ClassPackage << I.ClassName;
    Ar << I.PackageIndex;
    Ar << I.ObjectName;
    // These fields are not stored. Clearing them on load makes VerifyImport treat the import as
    // unresolved.
    if (Ar.IsLoading())
    {
        I.XObject      = nullptr;
        I.SourceLinker = nullptr;
        I.SourceIndex  = INDEX_NONE;
    }
    return Ar;
}

/*-----------------------------------------------------------------------------
    FObjectExport.
-----------------------------------------------------------------------------*/

FObjectExport::FObjectExport()
:   ClassIndex(0), SuperIndex(0), PackageIndex(0), _iHashNext(INDEX_NONE), ObjectName(NAME_None)
,   _Object(INDEX_NONE), SerialOffset(0), SerialSize(0), _ObjectFlags(0)
{}

FObjectExport::FObjectExport(UObject* InObject)
:   FObjectExport()
{
    ObjectName = InObject->GetFName();
    // The file carries every stored flag, the editor's load-for bits with them;
    // only a reader's record drops those.
    _ObjectFlags = InObject->GetFlags() & EXPORT_StoredFlags;
    Set_Object(InObject);
}

// The record holds a position in the global object table, not a pointer. That slot may later hold
// another object, which is why BoundObject also compares the linker and the export index.
UObject* FObjectExport::Get_Object() const
{
    if (_Object == INDEX_NONE || !UObject::GObjObjects.IsValidIndex(_Object))
        return nullptr;
    return UObject::GObjObjects(_Object);
}

void FObjectExport::Set_Object(UObject* Object)
{
    _Object = Object ? (INT)Object->GetIndex() : INDEX_NONE;
}

FArchive& operator<<(FArchive& Ar, FObjectExport& E)
{
    Ar << AR_INDEX(E.ClassIndex);
    Ar << AR_INDEX(E.SuperIndex);
    Ar << E.PackageIndex;
    Ar << E.ObjectName;
    // The flags pass through a local so that a loaded value enters the record by its setter.
    DWORD Flags = E.GetObjectFlags();
    Ar << Flags;
    if (Ar.IsLoading())
        E.SetObjectFlags(Flags);
    Ar << AR_INDEX(E.SerialSize);
    // The offset is stored only for a nonzero size, so the size must come first. An export without
    // data therefore ends after its size, and the reader's minimum entry size leaves the offset
    // out.
    if (E.SerialSize)
        Ar << AR_INDEX(E.SerialOffset);
    else if (Ar.IsLoading())
        E.SerialOffset = 0;
    return Ar;
}

/*-----------------------------------------------------------------------------
    ULinker.
-----------------------------------------------------------------------------*/

// Every program of this system runs its own server (start-up always sets the
// server role), and a client unless it is a dedicated server.
static DWORD ProgramContextFlags()
{
    // CreateExport returns null for an export whose flags share no bit with this mask.
    DWORD Flags = ObjectFlags_LoadForServer;
    if (GIsClient)
        Flags |= ObjectFlags_LoadForClient;
    return Flags;
}

// Success stays under construction until the reader has finished its tables; meanwhile a bad name
// index rejects the file.
ULinker::ULinker(UObject* InRoot, const char* InFilename)
:   LinkerRoot(InRoot)
,   Success(LINKER_UnderConstruction)
,   Filename(InFilename)
,   _ContextFlags(ProgramContextFlags())
{
    check(LinkerRoot);
    check(InFilename);
}

void ULinker::Serialize(FArchive& Ar)
{
    Super::Serialize(Ar);
    Ar.CountBytes(ImportMap.Num() * sizeof(FObjectImport), ImportMap.ArrayMax * sizeof(FObjectImport));
    Ar.CountBytes(ExportMap.Num() * sizeof(FObjectExport), ExportMap.ArrayMax * sizeof(FObjectExport));
    Ar << NameMap;
    Ar << LinkerRoot;
    for (INT i = 0; i < ExportMap.Num(); i++)
        Ar << ExportMap(i).ObjectName;
    for (INT i = 0; i < ImportMap.Num(); i++)
    {
        FObjectImport& Import = ImportMap(i);
        // The cast hands the member itself to the archive, which may change it, and relies on
        // UObject lying at the start of the linker.
        Ar << *(UObject**)&Import.SourceLinker;
        Ar << Import.ClassPackage << Import.ClassName;
    }
}

// The object names along import i's outer chain, outermost first. A chain
// that leaves the table or loops (a bad file) ends where it goes wrong.
static void GatherImportPath(const TArray<FObjectImport>& ImportMap, INT i, TArray<INT>& Chain)
{
    // The step limit ends a loop: with 3 imports, at most 4 entries are gathered.
    for (INT Step = 0; Step <= ImportMap.Num() && ImportMap.IsValidIndex(i); Step++)
    {
        // The chain starts with import i and moves outward, so GetImportFullName walks it
        // backward.
        Chain.AddItem(i);
        const INT Outer = ImportMap(i).PackageIndex;
        if (Outer >= 0)
            break;
        // For example, an outer of -3 leads to import 2.
        i = -Outer - 1;
    }
}

// For a chain of Name, Group and Pkg with class Texture the result is "Texture Pkg.Group.Name".
FString ULinker::GetImportFullName(INT i)
{
    if (!ImportMap.IsValidIndex(i))
        return FString("None");
    TArray<INT> Chain;
    GatherImportPath(ImportMap, i, Chain);
    FString Result = FString(*ImportMap(i).ClassName) + " ";
    for (INT j = Chain.Num() - 1; j >= 0; j--)
    {
        Result += *ImportMap(Chain(j)).ObjectName;
        if (j > 0)
            Result += ".";
    }
    return Result;
}

FString ULinker::GetExportFullName(INT i, const char* FakeRoot)
{
    if (!ExportMap.IsValidIndex(i))
        return FString("None");
    TArray<INT> Chain;
    for (INT j = i, Step = 0; ExportMap.IsValidIndex(j) && Step <= ExportMap.Num(); Step++)
    {
        Chain.AddItem(j);
        j = ExportMap(j).PackageIndex - 1;     // 0 (the root) and imports end the walk
    }
    // The root is not in the chain, so it is written first and every export name follows with a
    // dot. FakeRoot replaces the root's whole path.
    FString Result = FString(*GetExportClassName(i)) + " " + (FakeRoot ? FakeRoot : LinkerRoot->GetPathName());
    for (INT j = Chain.Num() - 1; j >= 0; j--)
        Result += FString(".") + *ExportMap(Chain(j)).ObjectName;
    return Result;
}

// The index i must be valid; only the class reference found there is range checked, and a bad one
// gives NAME_None.
FName ULinker::GetExportClassName(INT i)
{
    const INT ClassIndex = ExportMap(i).ClassIndex;
    if (ClassIndex < 0 && ImportMap.IsValidIndex(-ClassIndex - 1))
        return ImportMap(-ClassIndex - 1).ObjectName;
    if (ClassIndex > 0 && ExportMap.IsValidIndex(ClassIndex - 1))
        return ExportMap(ClassIndex - 1).ObjectName;
    if (ClassIndex == 0)
        return NAME_Class;
    return NAME_None;
}

// Together with GetExportClassName this forms the export hash key, so both must match the class
// name and package an import stores, or FindImportSource looks in the wrong bucket.
FName ULinker::GetExportClassPackage(INT i)
{
    const INT ClassIndex = ExportMap(i).ClassIndex;
    if (ClassIndex < 0 && ImportMap.IsValidIndex(-ClassIndex - 1))
    {
        // With class index -3 and import 2 having outer -1, the answer is the name of import 0. A
        // class import without an outer gives NAME_None.
        const INT Outer = ImportMap(-ClassIndex - 1).PackageIndex;
        return ImportMap.IsValidIndex(-Outer - 1) ? ImportMap(-Outer - 1).ObjectName : FName(NAME_None);
    }
    // A class exported by this file belongs to the linker's own root.
    if (ClassIndex > 0)
        return LinkerRoot->GetFName();
    if (ClassIndex == 0)
        return NAME_Core;
    return NAME_None;
}
