/*=============================================================================
    Object_Save.cpp: SavePackage, writing one package to a package file.

    Two tagging passes decide what goes into the file: the export tagger walks
    from the top-level objects through everything inside the package they
    reference (an actor is not followed from another actor), the import
    tagger walks each export and counts every name and object it writes,
    marking objects of other packages as imports. The three tables are then
    ordered (most used first, or as in an earlier version given as Conform),
    each export's data is written through the writing linker, and the summary
    is rewritten with the real counts and offsets.

    The file is always written to a temporary "Save.tmp" beside the target
    and moved over the target only once it is complete, so a failed save,
    checkpoints included, leaves the previous file as it was. Saves are not
    reentrant: the tag flags and GTempSave are global.
=============================================================================*/
#include "CorePrivate.h"

#include <algorithm>
#include <exception>
#include <random>

// Set in the linker's constructor when its file did not open.
std::exception_ptr TakeLinkerSaveOpenFailure();

static const DWORD TagFlags = ObjectFlags_TagImport | ObjectFlags_TagExport | ObjectFlags_LoadContextFlags;

/*-----------------------------------------------------------------------------
    Helpers.
-----------------------------------------------------------------------------*/

// The load contexts an object is wanted in, from its "not for" flags.
static DWORD LoadForFlags(const UObject* Obj)
{
    const DWORD Flags = Obj->GetFlags();
    DWORD Result = 0;
    if (!(Flags & ObjectFlags_NotForEdit))
        Result |= ObjectFlags_LoadForEdit;
    if (!(Flags & ObjectFlags_NotForClient))
        Result |= ObjectFlags_LoadForClient;
    if (!(Flags & ObjectFlags_NotForServer))
        Result |= ObjectFlags_LoadForServer;
    return Result;
}

// A package's identity must differ between saves: a real random value, never zero.
static FGuid MakePackageGuid()
{
    std::random_device Source;
    FGuid Guid;
    do
        Guid = FGuid(Source(), Source(), Source(), Source());
    while (Guid == FGuid());
    return Guid;
}

// "Save.tmp" in the folder of Filename (up to the last "/" or ":").
static FString TempSaveName(const char* Filename)
{
    INT Cut = 0;
    for (INT i = 0; Filename[i]; i++)
        if (Filename[i] == '/' || Filename[i] == ':')
            Cut = i + 1;
    return FString(Filename).Left(Cut) + "Save.tmp";
}

static FFileManager* SaveFileManager()
{
    return GIsCheckpointing ? GPersistFileManager : GFileManager;
}

// Made before the save's own handler: a failure goes to SavePackage's caller.
static UClass* LoadActorClassForSave()
{
    return appLoadActorClass(LoadFlags_NoWarning | LoadFlags_Throw);
}

/*-----------------------------------------------------------------------------
    The taggers.
-----------------------------------------------------------------------------*/

// Marks the objects inside the package that the walk reaches as exports.
class FArchiveSaveTagExports : public FArchive
{
public:
    explicit FArchiveSaveTagExports(UObject* InParent)
        : Parent(InParent), ActorCpt(0), ActorClass(LoadActorClassForSave())
    {
        ArIsSaving = 1;
        ArIsPersistent = 1;
    }

    FArchive& operator<<(UObject*& Obj) override
    {
        if (!Obj || !Obj->IsIn(Parent) || (Obj->GetFlags() & (ObjectFlags_Transient | ObjectFlags_TagExport)))
            return *this;
        const UBOOL bActor = ActorClass && Obj->IsA(ActorClass);
        if (bActor && ActorCpt > 0)
            return *this;       // actors are saved from the top level, not through each other
        if (bActor)
            ActorCpt++;
        Obj->SetFlags(ObjectFlags_TagExport | LoadForFlags(Obj));
        UObject* Class = Obj->GetClass();
        UObject* Outer = Obj->GetOuter();
        *this << Class << Outer;
        Obj->Serialize(*this);
        if (bActor)
            ActorCpt--;
        return *this;
    }

private:
    UObject* Parent;
    INT      ActorCpt;
    UClass*  ActorClass;
};

// Counts the names and objects an export writes; marks foreign objects as imports.
class FArchiveSaveTagImports : public FArchive
{
public:
    FArchiveSaveTagImports(ULinkerSave* InLinker, DWORD InContextFlags)
        : ContextFlags(InContextFlags), Linker(InLinker)
    {
        ArIsSaving = 1;
        ArIsPersistent = 1;
    }

    FArchive& operator<<(UObject*& Obj) override
    {
        if (!Obj || Obj->IsPendingKill())
            return *this;
        if ((Obj->GetFlags() & ObjectFlags_Transient) && !(Obj->GetFlags() & ObjectFlags_Public))
            return *this;
        if (Linker->ObjectIndices.IsValidIndex((INT)Obj->GetIndex()))
            Linker->ObjectIndices(Obj->GetIndex())++;
        if (Obj->GetFlags() & ObjectFlags_TagExport)
            return *this;
        Obj->SetFlags(ObjectFlags_TagImport | LoadForFlags(Obj));
        UObject* Outer = Obj->GetOuter();
        return *this << Outer;
    }

    FArchive& operator<<(FName& Name) override
    {
        Name.SetFlags(ObjectFlags_TagExport | ContextFlags);
        if (Linker->NameIndices.IsValidIndex(Name.GetIndex()))
            Linker->NameIndices(Name.GetIndex())++;
        return *this;
    }

private:
    DWORD        ContextFlags;
    ULinkerSave* Linker;
};

/*-----------------------------------------------------------------------------
    Tagging passes.
-----------------------------------------------------------------------------*/

static void ClearTags()
{
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
        if (UObject* const Obj = UObject::GObjObjects(i))
            Obj->ClearFlags(TagFlags);
    for (INT i = 0; i < FName::GetMaxNames(); i++)
        if (FNameEntry* const Entry = FName::GetEntry(i))
            Entry->ClearFlags(TagFlags);
}

static void TagExports(UObject* InOuter, UObject* Base, DWORD TopLevelFlags)
{
    FArchiveSaveTagExports Tagger(InOuter);
    if (Base)
        Tagger << Base;
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* Obj = UObject::GObjObjects(i);
        if (Obj && (Obj->GetFlags() & TopLevelFlags) && Obj->IsIn(InOuter))
            Tagger << Obj;
    }
}

static void TagImports(ULinkerSave* Linker)
{
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Obj = UObject::GObjObjects(i);
        if (!Obj || !(Obj->GetFlags() & ObjectFlags_TagExport))
            continue;
        FArchiveSaveTagImports Tagger(Linker, Obj->GetFlags() & ObjectFlags_LoadContextFlags);
        Obj->Serialize(Tagger);
        UObject* Class = Obj->GetClass();
        Tagger << Class;
        if (Obj->IsIn(UObject::GetTransientPackage()))
            GError->Logf("%s", *LocalizeErrorFill("TransientImport", "Core", { Obj->GetFullName() }));
    }
}

static void TagName(const UObject* Obj)
{
    if (Obj)
        Obj->GetFName().SetFlags(ObjectFlags_TagExport | ObjectFlags_LoadContextFlags);
}

// Lists who references a private import, then refuses the save.
static void RefusePrivateImport(UObject* Import, const char* Filename)
{
    GWarn->Logf("Referencers of %s:", Import->GetFullName());
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Obj = UObject::GObjObjects(i);
        if (Obj && FArchiveFindCulprit(Import, Obj).GetCount() > 0)
            GWarn->Logf("   %s", Obj->GetFullName());
    }
    appThrowf("%s", *LocalizeErrorFill("FailedSavePrivate", "Core", { Filename, Import->GetFullName() }));
}

static void TagNamesAndCheckPublic(const char* Filename)
{
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Obj = UObject::GObjObjects(i);
        if (!Obj || !(Obj->GetFlags() & (ObjectFlags_TagImport | ObjectFlags_TagExport)))
            continue;
        TagName(Obj);
        TagName(Obj->GetOuter());
        if (!(Obj->GetFlags() & ObjectFlags_TagImport))
            continue;
        TagName(Obj->GetClass());
        TagName(Obj->GetClass()->GetOuter());
        if (!(Obj->GetFlags() & ObjectFlags_Public))
            RefusePrivateImport(Obj, Filename);
    }
}

/*-----------------------------------------------------------------------------
    Tables.
-----------------------------------------------------------------------------*/

// The first Conform-many names take Conform's order; a name the new file
// does not use keeps its place as a spare.
static void ConformNames(TArray<FName>& Names, ULinkerLoad* Conform)
{
    for (INT i = 0; i < Conform->NameMap.Num(); i++)
    {
        const FName Wanted = Conform->NameMap(i);
        if (i >= Names.Num())
        {
            Names.AddItem(Wanted);      // the old file had more names than the new one uses
            continue;
        }
        const INT Found = Names.FindItemIndex(Wanted);
        if (Wanted == NAME_None || Found == INDEX_NONE)
        {
            Names.AddItem(Names(i));
            Names(i) = Wanted;
        }
        else
        {
            Names(Found) = Names(i);
            Names(i) = Wanted;
        }
    }
}


// The table orders of a save: most used first, so the most frequent
// references get the shortest indices.
static bool LinkerNameSort(FName A, FName B)
{
    return GTempSave->MapName(&A) > GTempSave->MapName(&B);
}

static bool LinkerImportSort(const FObjectImport& A, const FObjectImport& B)
{
    return GTempSave->MapObject(A.XObject) > GTempSave->MapObject(B.XObject);
}

static bool LinkerExportSort(const FObjectExport& A, const FObjectExport& B)
{
    return GTempSave->MapObject(A.Get_Object()) > GTempSave->MapObject(B.Get_Object());
}

static void BuildNameMap(ULinkerSave* Linker, ULinkerLoad* Conform)
{
    TArray<FName>& Names = Linker->NameMap;
    for (INT i = 0; i < FName::GetMaxNames(); i++)
        if (FNameEntry* const Entry = FName::GetEntry(i))
            if (Entry->GetFlags() & ObjectFlags_TagExport)
                Names.AddItem(FName((EName)i));
    const INT Fixed = Conform ? Conform->NameMap.Num() : 0;
    if (Conform)
        ConformNames(Names, Conform);
    std::stable_sort(Names.GetData() + Fixed, Names.GetData() + Names.Num(), LinkerNameSort);
}

static void WriteNameMap(ULinkerSave* Linker)
{
    for (INT i = 0; i < Linker->NameIndices.Num(); i++)
        Linker->NameIndices(i) = 0;
    for (INT i = 0; i < Linker->NameMap.Num(); i++)
    {
        const FName Name = Linker->NameMap(i);
        *Linker << *FName::GetEntry(Name.GetIndex());
        if (Linker->NameIndices.IsValidIndex(Name.GetIndex()))
            Linker->NameIndices(Name.GetIndex()) = i;
    }
}

static void BuildImportMap(ULinkerSave* Linker)
{
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Obj = UObject::GObjObjects(i);
        if (Obj && (Obj->GetFlags() & ObjectFlags_TagImport))
        {
            Linker->ImportMap.AddItem(FObjectImport(Obj));
            UObject::GImportCount++;
        }
    }
    std::stable_sort(Linker->ImportMap.GetData(), Linker->ImportMap.GetData() + Linker->ImportMap.Num(),
                     LinkerImportSort);
}

// Conform's exports keep their positions; one that no longer exists leaves an empty record.
static void ConformExports(TArray<FObjectExport>& Exports, ULinkerSave* Linker, ULinkerLoad* Conform)
{
    TArray<FObjectExport> New = Exports;
    TArray<FString> NewNames;       // each new export's full name, made once
    TArray<UBOOL> Placed;
    NewNames.Empty(New.Num());
    for (INT j = 0; j < New.Num(); j++)
        NewNames.AddItem(FString(New(j).Get_Object()->GetFullName()));
    Placed.AddZeroed(New.Num());
    Exports.Empty();
    const FString Root(Linker->LinkerRoot->GetPathName());
    for (INT i = 0; i < Conform->ExportMap.Num(); i++)
    {
        const FString Wanted = Conform->GetExportFullName(i, *Root);
        FObjectExport Slot;
        for (INT j = 0; j < New.Num(); j++)
        {
            if (!Placed(j) && NewNames(j) == Wanted)
            {
                Slot = New(j);
                Placed(j) = 1;
                break;
            }
        }
        Exports.AddItem(Slot);
    }
    for (INT j = 0; j < New.Num(); j++)
        if (!Placed(j))
            Exports.AddItem(New(j));
}

static void BuildExportMap(ULinkerSave* Linker, ULinkerLoad* Conform)
{
    TArray<FObjectExport>& Exports = Linker->ExportMap;
    for (INT i = 0; i < UObject::GObjObjects.Num(); i++)
    {
        UObject* const Obj = UObject::GObjObjects(i);
        if (Obj && (Obj->GetFlags() & ObjectFlags_TagExport))
            Exports.AddItem(FObjectExport(Obj));
    }
    const INT Fixed = Conform ? Conform->ExportMap.Num() : 0;
    if (Conform)
        ConformExports(Exports, Linker, Conform);
    std::stable_sort(Exports.GetData() + Fixed, Exports.GetData() + Exports.Num(), LinkerExportSort);
}

// From here on an object maps to its reference in this file; all others to none.
static void SetObjectReferences(ULinkerSave* Linker)
{
    for (INT i = 0; i < Linker->ObjectIndices.Num(); i++)
        Linker->ObjectIndices(i) = 0;
    for (INT i = 0; i < Linker->ExportMap.Num(); i++)
        if (UObject* const Obj = Linker->ExportMap(i).Get_Object())
            if (Linker->ObjectIndices.IsValidIndex((INT)Obj->GetIndex()))
                Linker->ObjectIndices(Obj->GetIndex()) = i + 1;
    for (INT i = 0; i < Linker->ImportMap.Num(); i++)
        if (UObject* const Obj = Linker->ImportMap(i).XObject)
            if (Linker->ObjectIndices.IsValidIndex((INT)Obj->GetIndex()))
                Linker->ObjectIndices(Obj->GetIndex()) = -i - 1;
}

static void WriteExportData(ULinkerSave* Linker, UObject* InOuter)
{
    for (INT i = 0; i < Linker->ExportMap.Num(); i++)
    {
        FObjectExport& Export = Linker->ExportMap(i);
        UObject* const Obj = Export.Get_Object();
        if (!Obj)
            continue;
        if (Obj->GetClass() != UClass::StaticClass())
            Export.ClassIndex = Linker->MapObject(Obj->GetClass());
        if (Obj->IsA(UStruct::StaticClass()))
            Export.SuperIndex = Linker->MapObject(((UStruct*)Obj)->GetSuperStruct());
        if (Obj->GetOuter() != InOuter)
            Export.PackageIndex = Linker->MapObject(Obj->GetOuter());
        Export.SerialOffset = Linker->Tell();
        Obj->Serialize(*Linker);
        Export.SerialSize = Linker->Tell() - Export.SerialOffset;
        // Offsets and sizes are stored as 32-bit values: refuse a file they cannot describe.
        if (Export.SerialOffset < 0 || Export.SerialSize < 0)
            appThrowf("%s", *LocalizeErrorFill("SaveWarning", "Core", { *Linker->Filename }));
    }
}

static void WriteImportAndExportTables(ULinkerSave* Linker)
{
    Linker->Summary.ImportOffset = Linker->Tell();
    for (INT i = 0; i < Linker->ImportMap.Num(); i++)
    {
        FObjectImport& Import = Linker->ImportMap(i);
        if (Import.XObject && Import.XObject->GetOuter())
            Import.PackageIndex = Linker->MapObject(Import.XObject->GetOuter());
        *Linker << Import;
    }
    Linker->Summary.ExportOffset = Linker->Tell();
    for (INT i = 0; i < Linker->ExportMap.Num(); i++)
        *Linker << Linker->ExportMap(i);
}

/*-----------------------------------------------------------------------------
    SavePackage.
-----------------------------------------------------------------------------*/

static void StartGenerations(FPackageFileSummary& Summary, UObject* InOuter, ULinkerLoad* Conform)
{
    if (Conform)
    {
        Summary.Guid = Conform->Summary.Guid;
        Summary.Generations = Conform->Summary.Generations;
    }
    else
    {
        Summary.Guid = GCoreHooks.SavedPackageGuid ? GCoreHooks.SavedPackageGuid(InOuter) : MakePackageGuid();
        Summary.Generations.Empty();
    }
    Summary.Generations.AddItem(FGenerationInfo(0, 0));
}

// A linker whose file did not open is removed again before the failure goes on.
static ULinkerSave* MakeLinker(UObject* InOuter, const char* TempName)
{
    ULinkerSave* const Linker = new(UObject::GetTransientPackage(), FName(NAME_None)) ULinkerSave(InOuter, TempName);
    if (Linker->Saver)
        return Linker;
    delete Linker;
    if (std::exception_ptr Failure = TakeLinkerSaveOpenFailure())
        std::rethrow_exception(Failure);
    appThrowf("%s", LocalizeError("OpenFailed", "Core"));
}

// Steps that may raise a load error; the caller cleans up.
static void WritePackage(ULinkerSave* Linker, UObject* InOuter, const char* Filename, ULinkerLoad* Conform)
{
    TagImports(Linker);
    TagNamesAndCheckPublic(Filename);
    StartGenerations(Linker->Summary, InOuter, Conform);

    *Linker << Linker->Summary;
    Linker->Summary.NameOffset = Linker->Tell();
    BuildNameMap(Linker, Conform);
    Linker->Summary.NameCount = Linker->NameMap.Num();
    WriteNameMap(Linker);

    BuildImportMap(Linker);
    Linker->Summary.ImportCount = Linker->ImportMap.Num();
    BuildExportMap(Linker, Conform);
    Linker->Summary.ExportCount = Linker->ExportMap.Num();
    SetObjectReferences(Linker);

    WriteExportData(Linker, InOuter);
    WriteImportAndExportTables(Linker);

    GWarn->StatusUpdatef(0, 0, "%s", *LocalizeProgressFill("Closing", "Core", { Filename }));
    Linker->Summary.Generations(Linker->Summary.Generations.Num() - 1) = FGenerationInfo(Linker->Summary.ExportCount, Linker->Summary.NameCount);
    Linker->Seek(0);
    *Linker << Linker->Summary;
    // A short write (a full disk) must not pass for a saved package.
    if (Linker->IsError() || !Linker->Saver->Close())
        appThrowf("%s", *LocalizeErrorFill("SaveWarning", "Core", { Filename }));
}

static void MarkPackageSaved(UObject* InOuter)
{
    if (!InOuter->IsA(UPackage::StaticClass()))
        return;
    UPackage* const Package = (UPackage*)InOuter;
    Package->PackageFlags |= PackageFlags_Downloadable;
    UBOOL bOfficial = 0;
    if (GConfig && GConfig->GetBool("Packages", "SavePackagesAsOfficial", bOfficial, "Official.ini") && bOfficial)
        Package->PackageFlags |= PackageFlags_Official;
}

// The finished temporary replaces the target; the previous file stays if it cannot.
static UBOOL ReplaceTarget(FFileManager* Files, const char* TempName, const char* Filename)
{
    if (Files->Move(Filename, TempName, 1, 1, 0))
        return 1;
    Files->Delete(TempName, 0, 1);
    GWarn->Logf("%s", *LocalizeErrorFill("SaveWarning", "Core", { Filename }));
    return 0;
}

UBOOL UObject::SavePackage(UObject* InOuter, UObject* Base, DWORD TopLevelFlags, const char* Filename,
                           FOutputDevice* Error, ULinkerLoad* Conform)
{
    check(InOuter);
    check(Filename);
    MarkPackageSaved(InOuter);
    const FString TempName = TempSaveName(Filename);
    FFileManager* const Files = SaveFileManager();
    GWarn->StatusUpdatef(0, 0, "%s", *LocalizeProgressFill("Saving", "Core", { Filename }));
    ResetLoaders(InOuter, 0, 1);

    ClearTags();
    TagExports(InOuter, Base, TopLevelFlags);

    UBOOL bSuccess = 0;
    ULinkerSave* Linker = nullptr;
    try
    {
        Linker = MakeLinker(InOuter, *TempName);
        GTempSave = Linker;
        WritePackage(Linker, InOuter, Filename, Conform);
        bSuccess = 1;
    }
    catch (const TCHAR* Message)
    {
        Error->Logf(NAME_Warning, "%s", Message);
    }
    catch (...)
    {
        // A checkpoint's file error goes on to the save-game device, after the clean-up.
        delete Linker;
        GTempSave = nullptr;
        Files->Delete(*TempName, 0, 1);
        throw;
    }
    delete Linker;
    GTempSave = nullptr;
    if (!bSuccess)
    {
        Files->Delete(*TempName, 0, 1);
        return 0;
    }
    return ReplaceTarget(Files, *TempName, Filename);
}
