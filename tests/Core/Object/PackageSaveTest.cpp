// The package saver: the bytes of a saved package against the file format
// (summary, names and tables ordered by use), what gets exported and
// imported, the temporary file that protects the previous save, checkpoints
// through the flash-memory manager, and a save loaded back into equal
// objects. Saving changes global tables, so each scenario runs in a fresh
// copy of this program.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "HostFileManager.h"
#include "PackageTestSupport.h"

// Saves a reference, a name and a number natively after the object base.
class UPkgThing : public UObject
{
    DECLARE_CLASS(UPkgThing, UObject, 0, Core)
    UPkgThing() {}
    UObject* Ref = nullptr;
    FName Label = NAME_None;
    INT Value = 0;
    void Serialize(FArchive& Ar) override
    {
        Super::Serialize(Ar);
        Ar << Ref << Label << Value;
    }
};

namespace SaveTest
{
// "Engine.Actor": the saver does not follow one actor from another.
class UActor : public UPkgThing
{
    DECLARE_CLASS(UActor, UPkgThing, 0, Engine)
    UActor() {}
};
IMPLEMENT_CLASS(UActor)
}

IMPLEMENT_CLASS(UPkgThing)

namespace
{

class FSaveDisk : public FHostFileManager
{
public:
    UBOOL bMoveFails = 0;
    UBOOL bOpenFails = 0;
    FArchive* CreateFileWriter(const char* Filename, DWORD WriteFlags, FOutputDevice* Error) override
    {
        if (bOpenFails)
            return nullptr;         // no archive and no reason given
        return FHostFileManager::CreateFileWriter(Filename, WriteFlags, Error);
    }
    INT Move(const char* Dest, const char* Src, INT Replace, INT EvenIfReadOnly, INT Attributes) override
    {
        return bMoveFails ? 0 : FHostFileManager::Move(Dest, Src, Replace, EvenIfReadOnly, Attributes);
    }
};

// Reads bytes of a saved file with the package format's own operators; a
// name is kept as the file's index.
class FBytesReader : public FTestBytesReader
{
public:
    explicit FBytesReader(const std::string& InBytes) : FTestBytesReader(std::vector<BYTE>(InBytes.begin(), InBytes.end())) {}
    FArchive& operator<<(FName& Name) override
    {
        INT Index = 0;
        *this << AR_INDEX(Index);
        StoredName = Index;
        Name = NAME_None;
        return *this;
    }

    INT StoredName = 0;     // the file's index of the last name read
};

struct FStoredName { std::string Text; DWORD Flags; };
struct FStoredImport { INT ClassPackage, ClassName, PackageIndex, ObjectName; };
struct FStoredExport { FObjectExport Record; INT ObjectName; DWORD StoredFlags; };

// The tables of a saved file, read field by field as the format lays them out.
struct FSavedFile
{
    FPackageFileSummary Summary;
    std::vector<FStoredName> Names;
    std::vector<FStoredImport> Imports;
    std::vector<FStoredExport> Exports;
    std::string Bytes;
    INT NamesEnd = 0;

    explicit FSavedFile(const std::string& InBytes) : Bytes(InBytes)
    {
        FBytesReader Ar(Bytes);
        Ar << Summary;
        Ar.Seek(Summary.NameOffset);
        for (INT i = 0; i < Summary.NameCount && !Ar.IsError(); i++)
        {
            FString Text;
            DWORD Flags = 0;
            Ar << Text << Flags;
            Names.push_back({ *Text, Flags });
        }
        NamesEnd = Ar.Tell();
        Ar.Seek(Summary.ImportOffset);
        for (INT i = 0; i < Summary.ImportCount && !Ar.IsError(); i++)
        {
            FObjectImport Import;
            FStoredImport Row;
            Ar << Import.ClassPackage;  Row.ClassPackage = Ar.StoredName;
            Ar << Import.ClassName;     Row.ClassName = Ar.StoredName;
            Ar << Row.PackageIndex;
            Ar << Import.ObjectName;    Row.ObjectName = Ar.StoredName;
            Imports.push_back(Row);
        }
        Ar.Seek(Summary.ExportOffset);
        for (INT i = 0; i < Summary.ExportCount && !Ar.IsError(); i++)
        {
            FStoredExport Row;
            const INT Start = Ar.Tell();
            Ar << Row.Record;
            Row.ObjectName = Ar.StoredName;
            // The flags as the file holds them: the record read keeps fewer.
            const INT End = Ar.Tell();
            Ar.Seek(Start);
            INT Index = 0;
            FName Name;
            Ar << AR_INDEX(Index) << AR_INDEX(Index) << Index << Name << Row.StoredFlags;
            Ar.Seek(End);
            Exports.push_back(Row);
        }
        EXPECT_FALSE(Ar.IsError());
        EXPECT_EQ(Ar.Tell(), (INT)Bytes.size()) << "the export table ends the file";
    }
    std::string Name(INT i) const { return i >= 0 && i < (INT)Names.size() ? Names[i].Text : "?"; }
    std::string ImportName(INT Ref) const { return Ref < 0 && -Ref - 1 < (INT)Imports.size() ? Name(Imports[-Ref - 1].ObjectName) : "?"; }
};

// The system object as start-up makes it: LicenseeMode is 1, and warnings
// pass the logging gate.
class FSystemScope
{
public:
    FSystemScope() : Saved(GSys) { GSys = ConstructObject<USystem>(USystem::StaticClass()); }
    ~FSystemScope() { GSys = Saved; }

private:
    USystem* Saved;
};

struct FWorld
{
    FWarnCapture Progress;      // the saver shows its progress on the warning device
    FSaveDisk Disk;
    FFileManager* SavedManager = nullptr;
    UPackage* Pkg = nullptr;
    UPkgThing *A = nullptr, *B = nullptr, *C = nullptr;

    FWorld()
    {
        UPkgThing::StaticClass();
        SaveTest::UActor::StaticClass();
        SavedManager = GFileManager;
        GFileManager = &Disk;
        FName::StaticInit();
        UObject::StaticInit();
        Pkg = UObject::CreatePackage(nullptr, "TestPkg");
        // A is the top-level object; B is used by A and C, C by A.
        A = New("A", ObjectFlags_Public | ObjectFlags_Standalone);
        B = New("B", ObjectFlags_Public);
        C = New("C", ObjectFlags_Public);
        A->Ref = C;
        C->Ref = B;
        B->Ref = UObject::StaticClass();            // an import of another package
        for (UPkgThing* Thing : { A, B, C })
            Thing->Label = FName("Popular", FNAME_Add);
        A->Value = 11;
        B->Value = 22;
        C->Value = 33;
    }
    ~FWorld() { GFileManager = SavedManager; }

    template<class T = UPkgThing> T* New(const char* Name, DWORD Flags, UObject* Outer = nullptr)
    {
        return ConstructObject<T>(T::StaticClass(), Outer ? Outer : Pkg, FName(Name, FNAME_Add), Flags);
    }
    UBOOL Save(const char* Filename, FOutputDevice* Error = GNull, ULinkerLoad* Conform = nullptr)
    {
        return UObject::SavePackage(Pkg, nullptr, ObjectFlags_Standalone, Filename, Error, Conform);
    }
    // Loading needs a Core package file for the imports of Core; an empty one,
    // saved the same way and found on the search path, will do.
    static UBOOL SaveEmptyCore()
    {
        GPackageSearchPaths.Empty();
        GPackageSearchPaths.AddItem(FString("../System/*.u"));
        return UObject::SavePackage(FindObject<UPackage>(nullptr, "Core"), nullptr, 0, "Core.u", GNull, nullptr);
    }
};

TEST(PackageSave, TheFileHasTheFormatsSummaryAndTablesOrderedByUse)
{
    RunInFreshProcess([] {
        FWorld World;
        ASSERT_TRUE(World.Save("TestPkg.u"));
        EXPECT_FALSE(World.Disk.Exists("Save.tmp"));
        const FSavedFile File(World.Disk.Get("TestPkg.u"));
        const std::string& Bytes = File.Bytes;
        ASSERT_GE(Bytes.size(), 64u);
        // Tag and version as stored bytes: no system object, so no licensee half.
        EXPECT_EQ(Bytes.substr(0, 8), std::string("\xC1\x83\x2A\x9E\x96\x00\x00\x00", 8));
        EXPECT_EQ(File.Summary.PackageFlags & PackageFlags_Downloadable, (DWORD)PackageFlags_Downloadable);
        EXPECT_EQ(File.Summary.NameOffset, 36 + 16 + 4 + 8);        // right after a one-generation summary
        ASSERT_EQ(File.Summary.Generations.Num(), 1);
        EXPECT_EQ(File.Summary.Generations(0).ExportCount, File.Summary.ExportCount);
        EXPECT_EQ(File.Summary.Generations(0).NameCount, File.Summary.NameCount);
        EXPECT_NE(File.Summary.Guid, FGuid());

        // Names: every name is flagged written and wanted in all three
        // contexts; the one the data writes three times comes before every
        // name that only the tables use.
        std::vector<std::string> Texts;
        for (const FStoredName& Name : File.Names)
        {
            Texts.push_back(Name.Text);
            EXPECT_EQ(Name.Flags & (ObjectFlags_TagExport | ObjectFlags_LoadContextFlags),
                      (DWORD)(ObjectFlags_TagExport | ObjectFlags_LoadContextFlags)) << Name.Text;
        }
        const auto Popular = std::find(Texts.begin(), Texts.end(), "Popular");
        for (const char* TableOnly : { "A", "B", "C", "TestPkg", "PkgThing", "Core", "Object", "Class", "Package" })
        {
            const auto Found = std::find(Texts.begin(), Texts.end(), TableOnly);
            EXPECT_NE(Found, Texts.end()) << TableOnly;
            EXPECT_LT(Popular, Found) << TableOnly;
        }

        // Imports by reference count: Core (outer of both classes), PkgThing, Object.
        ASSERT_EQ(File.Imports.size(), 3u);
        EXPECT_EQ(File.Name(File.Imports[0].ObjectName), "Core");
        EXPECT_EQ(File.Imports[0].PackageIndex, 0);
        EXPECT_EQ(File.Name(File.Imports[0].ClassName), "Package");
        EXPECT_EQ(File.Name(File.Imports[1].ObjectName), "PkgThing");
        EXPECT_EQ(File.Name(File.Imports[1].ClassName), "Class");
        EXPECT_EQ(File.Name(File.Imports[1].ClassPackage), "Core");
        EXPECT_EQ(File.Imports[1].PackageIndex, -1);
        EXPECT_EQ(File.Name(File.Imports[2].ObjectName), "Object");

        // Exports by reference count: B (used twice), C (once), A.
        ASSERT_EQ(File.Exports.size(), 3u);
        struct FRow { const char* Name; BYTE Ref; INT Value; DWORD Flags; };
        const FRow Rows[] = {
            { "B", 0x83, 22, ObjectFlags_Public },          // Object: import 2, stored -3
            { "C", 0x01, 33, ObjectFlags_Public },          // B: export 0
            { "A", 0x02, 11, ObjectFlags_Public | ObjectFlags_Standalone },
        };
        INT DataEnd = File.NamesEnd;
        for (size_t i = 0; i < 3; i++)
        {
            const FObjectExport& Record = File.Exports[i].Record;
            EXPECT_EQ(File.Name(File.Exports[i].ObjectName), Rows[i].Name);
            EXPECT_EQ(File.ImportName(Record.ClassIndex), "PkgThing");
            EXPECT_EQ(Record.SuperIndex, 0);
            EXPECT_EQ(Record.PackageIndex, 0);
            EXPECT_EQ(Record.GetObjectFlags() & ~(DWORD)ObjectFlags_LoadContextFlags, Rows[i].Flags) << Rows[i].Name;
            EXPECT_TRUE(Record.GetObjectFlags() & ObjectFlags_LoadForClient);
            // Stored with all three load-for bits, masked with the stored set.
            const DWORD Stored = File.Exports[i].StoredFlags;
            EXPECT_EQ(Stored & ~(DWORD)ObjectFlags_LoadContextFlags, Rows[i].Flags) << Rows[i].Name;
            EXPECT_EQ(Stored & ObjectFlags_LoadContextFlags, (DWORD)ObjectFlags_LoadContextFlags) << Rows[i].Name;
            EXPECT_EQ(Stored & ~(DWORD)EXPORT_StoredFlags, 0u) << Rows[i].Name;
            // Each export's data follows the previous one and ends with the native fields.
            EXPECT_EQ(Record.SerialOffset, DataEnd) << Rows[i].Name;
            ASSERT_GE(Record.SerialSize, 6);
            DataEnd = Record.SerialOffset + Record.SerialSize;
            const std::string Tail = Bytes.substr(DataEnd - 6, 6);
            EXPECT_EQ((BYTE)Tail[0], Rows[i].Ref) << Rows[i].Name;
            EXPECT_EQ(File.Name((BYTE)Tail[1]), "Popular");
            INT Value = 0;
            memcpy(&Value, Tail.data() + 2, 4);
            EXPECT_EQ(Value, Rows[i].Value);
        }
        EXPECT_EQ(File.Summary.ImportOffset, DataEnd);
    });
}

TEST(PackageSave, TwoSavesOfAnUnchangedPackageDifferOnlyInTheirIdentity)
{
    RunInFreshProcess([] {
        FWorld World;
        ASSERT_TRUE(World.Save("First.u"));
        ASSERT_TRUE(World.Save("Second.u"));
        const FSavedFile First(World.Disk.Get("First.u")), Second(World.Disk.Get("Second.u"));
        EXPECT_NE(First.Summary.Guid, Second.Summary.Guid);
        EXPECT_EQ(Second.Summary.Generations.Num(), 1);
        std::string A = First.Bytes, B = Second.Bytes;
        ASSERT_EQ(A.size(), B.size());
        A.replace(36, 16, 16, '\0');
        B.replace(36, 16, 16, '\0');
        EXPECT_EQ(A, B);

        // Once the system object exists the licensee version is written too.
        FSystemScope System;
        ASSERT_TRUE(World.Save("Licensee.u"));
        EXPECT_EQ(World.Disk.Get("Licensee.u").substr(4, 4), std::string("\x96\x00\x65\x00", 4));
    });
}


// Tools that must write the same bytes every run give the package its GUID.
TEST(PackageSave, AGuidHookGivesEverySaveOfThePackageTheSameIdentity)
{
    RunInFreshProcess([] {
        FWorld World;
        GCoreHooks.SavedPackageGuid = [](const UObject* Package) {
            return FGuid(0x11111111, 0x22222222, 0x33333333, (DWORD)appStrlen(Package->GetName()));
        };
        ASSERT_TRUE(World.Save("First.u"));
        ASSERT_TRUE(World.Save("Second.u"));
        GCoreHooks.SavedPackageGuid = nullptr;
        const FSavedFile First(World.Disk.Get("First.u")), Second(World.Disk.Get("Second.u"));
        EXPECT_EQ(First.Summary.Guid, Second.Summary.Guid);
        EXPECT_EQ(First.Summary.Guid.A, 0x11111111u);
        EXPECT_EQ(World.Disk.Get("First.u"), World.Disk.Get("Second.u"));
    });
}

TEST(PackageSave, APrivateObjectOfAnotherPackageFailsTheSaveAndKeepsThePreviousFile)
{
    RunInFreshProcess([] {
        FWorld World;
        ASSERT_TRUE(World.Save("TestPkg.u"));
        const std::string Good = World.Disk.Get("TestPkg.u");
        UPackage* const Other = UObject::CreatePackage(nullptr, "OtherPkg");
        UPkgThing* const Private = World.New("Secret", 0, Other);
        World.B->Ref = Private;

        FSystemScope System;                // warnings pass the start-up gate
        FWarnCapture Warn;
        FLineOutputDevice Error;
        EXPECT_FALSE(World.Save("TestPkg.u", &Error));
        EXPECT_TRUE(Warn.Contains("Referencers of PkgThing OtherPkg.Secret:"));
        EXPECT_TRUE(Warn.Contains("   PkgThing TestPkg.B"));
        ASSERT_EQ(Error.Num(), 1u);
        EXPECT_EQ(Error.Lines[0].Event, NAME_Warning);
        EXPECT_EQ(World.Disk.Get("TestPkg.u"), Good);
        EXPECT_FALSE(World.Disk.Exists("Save.tmp"));
        EXPECT_EQ(GTempSave, nullptr);

        // A public one is an import like any other.
        Private->SetFlags(ObjectFlags_Public);
        ASSERT_TRUE(World.Save("TestPkg.u"));
        const FSavedFile File(World.Disk.Get("TestPkg.u"));
        UBOOL bImported = 0;
        for (const FStoredImport& Import : File.Imports)
            bImported |= File.Name(Import.ObjectName) == "Secret";
        EXPECT_TRUE(bImported);
    });
}

TEST(PackageSave, AFailedWriteOrMoveLeavesThePreviousFileAndNoTemporary)
{
    RunInFreshProcess([] {
        FWorld World;
        FSystemScope System;                // warnings pass the start-up gate
        World.Disk.Put("../Maps/Readme.txt", "");
        ASSERT_TRUE(World.Save("../Maps/TestPkg.u"));
        const std::string Good = World.Disk.Get("../Maps/TestPkg.u");
        World.A->Value = 99;

        {
            FWarnCapture Warn;
            World.Disk.bMoveFails = 1;
            EXPECT_FALSE(World.Save("../Maps/TestPkg.u"));
            World.Disk.bMoveFails = 0;
            EXPECT_TRUE(Warn.Contains("SaveWarning"));
        }
        EXPECT_FALSE(World.Disk.Exists("../Maps/Save.tmp"));
        EXPECT_EQ(World.Disk.Get("../Maps/TestPkg.u"), Good);

        World.Disk.DiskSpace = 40;              // full part-way through the name table
        EXPECT_FALSE(World.Save("../Maps/TestPkg.u"));
        World.Disk.DiskSpace = -1;
        EXPECT_FALSE(World.Disk.Exists("../Maps/Save.tmp"));
        EXPECT_EQ(World.Disk.Get("../Maps/TestPkg.u"), Good);

        World.Disk.bOpenFails = 1;
        FLineOutputDevice Error;
        const INT Objects = UObject::GObjObjects.Num() - UObject::GObjAvailable.Num();
        EXPECT_FALSE(World.Save("../Maps/TestPkg.u", &Error));
        World.Disk.bOpenFails = 0;
        EXPECT_EQ(Error.Num(), 1u);
        EXPECT_EQ(UObject::GObjObjects.Num() - UObject::GObjAvailable.Num(), Objects) << "the linker is gone again";
        EXPECT_EQ(World.Disk.Get("../Maps/TestPkg.u"), Good);

        ASSERT_TRUE(World.Save("../Maps/TestPkg.u"));
        EXPECT_NE(World.Disk.Get("../Maps/TestPkg.u"), Good);
    });
}

TEST(PackageSave, CheckpointsGoThroughFlashMemoryAndAFailureKeepsTheLastOne)
{
    RunInFreshProcess([] {
        FWorld World;
        FSaveDisk Flash;
        GPersistFileManager = &Flash;
        GIsCheckpointing = 1;
        ASSERT_TRUE(World.Save("Checkpoint.sav"));
        EXPECT_TRUE(Flash.Exists("Checkpoint.sav"));
        EXPECT_FALSE(World.Disk.Exists("Checkpoint.sav"));
        const std::string Good = Flash.Get("Checkpoint.sav");
        EXPECT_EQ(FSavedFile(Good).Exports.size(), 3u);

        Flash.DiskSpace = 100;
        EXPECT_FALSE(World.Save("Checkpoint.sav"));
        Flash.DiskSpace = -1;
        EXPECT_EQ(Flash.Get("Checkpoint.sav"), Good);
        EXPECT_FALSE(Flash.Exists("Save.tmp"));

        // No writer at all is a file error for the save-game device.
        Flash.bOpenFails = 1;
        try
        {
            World.Save("Checkpoint.sav");
            ADD_FAILURE() << "no file error";
        }
        catch (const FFileError& Error)
        {
            EXPECT_EQ(Error.Code, 666);
            EXPECT_EQ(Error.Source, 666);
        }
        EXPECT_EQ(GTempSave, nullptr);
        EXPECT_EQ(Flash.Get("Checkpoint.sav"), Good);
        GIsCheckpointing = 0;
    });
}

TEST(PackageSave, ActorsAreExportedFromTheTopLevelOnlyAndTransientsAreLeftOut)
{
    RunInFreshProcess([] {
        GCoreHooks.ActorClass = "Engine.Actor";     // as the engine names it at start-up
        FWorld World;
        SaveTest::UActor* const Listed = World.New<SaveTest::UActor>("Listed", ObjectFlags_Public | ObjectFlags_Standalone);
        SaveTest::UActor* const Other = World.New<SaveTest::UActor>("OtherActor", ObjectFlags_Public);
        UPkgThing* const Scratch = World.New("Scratch", ObjectFlags_Transient);
        Listed->Ref = Other;
        World.New("Holder", ObjectFlags_Public | ObjectFlags_Standalone)->Ref = Scratch;
        ASSERT_TRUE(World.Save("TestPkg.u"));
        const FSavedFile File(World.Disk.Get("TestPkg.u"));
        std::vector<std::string> Exports;
        for (const FStoredExport& Export : File.Exports)
            Exports.push_back(File.Name(Export.ObjectName));
        std::sort(Exports.begin(), Exports.end());
        EXPECT_EQ(Exports, (std::vector<std::string>{ "A", "B", "C", "Holder", "Listed" }));
        // Reached only through another actor, the actor is referenced as an import of its own package.
        UBOOL bOtherImported = 0;
        for (const FStoredImport& Import : File.Imports)
            bOtherImported |= File.Name(Import.ObjectName) == "OtherActor";
        EXPECT_TRUE(bOtherImported);
    });
}

// A transient object of another package is still an import when it is
// public; a transient private one is skipped, with no error.
TEST(PackageSave, ATransientPublicObjectIsSavedAsAnImportAndAPrivateOneIsSkipped)
{
    RunInFreshProcess([] {
        FWorld World;
        UPackage* const Other = UObject::CreatePackage(nullptr, "OtherPkg");
        const DWORD TopLevel = ObjectFlags_Public | ObjectFlags_Standalone;
        World.New("SeesShown", TopLevel)->Ref = World.New("Shown", ObjectFlags_Transient | ObjectFlags_Public, Other);
        World.New("SeesHidden", TopLevel)->Ref = World.New("Hidden", ObjectFlags_Transient, Other);
        ASSERT_TRUE(World.Save("TestPkg.u"));
        const FSavedFile File(World.Disk.Get("TestPkg.u"));
        std::vector<std::string> Imports;
        for (const FStoredImport& Import : File.Imports)
            Imports.push_back(File.Name(Import.ObjectName));
        EXPECT_NE(std::find(Imports.begin(), Imports.end(), "Shown"), Imports.end());
        EXPECT_EQ(std::find(Imports.begin(), Imports.end(), "Hidden"), Imports.end());
    });
}

TEST(PackageSave, ASavedPackageLoadsBackIntoEqualObjects)
{
    RunInFreshProcess([] {
        FWorld World;
        ASSERT_TRUE(World.Save("TestPkg.u"));
        UPackage* const Copy = UObject::CreatePackage(nullptr, "Copy");
        ASSERT_TRUE(FWorld::SaveEmptyCore());
        ASSERT_NE(UObject::LoadPackage(Copy, "TestPkg.u", LoadFlags_None), nullptr) << World.Progress.Joined();
        UPkgThing* const A = FindObject<UPkgThing>(Copy, "A");
        UPkgThing* const B = FindObject<UPkgThing>(Copy, "B");
        UPkgThing* const C = FindObject<UPkgThing>(Copy, "C");
        ASSERT_TRUE(A && B && C);
        EXPECT_NE(A, World.A);
        EXPECT_EQ(A->Ref, (UObject*)C);
        EXPECT_EQ(C->Ref, (UObject*)B);
        EXPECT_EQ(B->Ref, (UObject*)UObject::StaticClass());
        EXPECT_EQ(A->Value, 11);
        EXPECT_EQ(B->Value, 22);
        EXPECT_EQ(C->Value, 33);
        for (UPkgThing* Thing : { A, B, C })
            EXPECT_EQ(Thing->Label, FName("Popular", FNAME_Find));
        EXPECT_TRUE(A->GetFlags() & ObjectFlags_Standalone);
        EXPECT_TRUE(A->GetFlags() & ObjectFlags_Public);
    });
}


// Without the licensee mode the summary states licensee version 0: the data
// must be written in that version's forms, or the reader reads it wrongly
// (a property's dimension is a 4-byte int there, a 2-byte word later).
TEST(PackageSave, DataIsWrittenInTheVersionsTheSummaryStates)
{
    RunInFreshProcess([] {
        FWorld World;
        UStruct* const Holder = World.New<UStruct>("Holder", ObjectFlags_Public | ObjectFlags_Standalone);
        UIntProperty* const Counts = World.New<UIntProperty>("Counts", ObjectFlags_Public, Holder);
        ASSERT_NE(Counts, nullptr);
        Counts->ArrayDim = 3;
        Holder->Children = Counts;
        for (const UBOOL bLicensee : { 0, 1 })
        {
            SCOPED_TRACE(bLicensee);
            FSystemScope System;
            GSys->LicenseeMode = bLicensee;
            ASSERT_TRUE(World.Save("TestPkg.u"));
            EXPECT_EQ(FSavedFile(World.Disk.Get("TestPkg.u")).Summary.GetFileVersionLicensee(),
                      bLicensee ? PACKAGE_FILE_VERSION_LICENSEE : 0);
            UPackage* const Copy = UObject::CreatePackage(nullptr, bLicensee ? "CopyL" : "Copy");
            ASSERT_TRUE(FWorld::SaveEmptyCore());
            FErrorTrap Trap;
            ASSERT_NE(UObject::LoadPackage(Copy, "TestPkg.u", LoadFlags_None), nullptr);
            UIntProperty* const Loaded = FindObject<UIntProperty>(FindObject<UStruct>(Copy, "Holder"), "Counts");
            ASSERT_NE(Loaded, nullptr);
            EXPECT_EQ(Loaded->ArrayDim, 3);
        }
    });
}

TEST(PackageSave, SavingWithConformKeepsTheEarlierNamesAndExportPositions)
{
    RunInFreshProcess([] {
        FWorld World;
        ASSERT_TRUE(FWorld::SaveEmptyCore());
        ASSERT_TRUE(World.Save("TestPkg.u"));
        const FSavedFile Old(World.Disk.Get("TestPkg.u"));
        ASSERT_EQ(Old.Exports.size(), 3u);      // B, C, A

        UPackage* const OldPkg = UObject::CreatePackage(nullptr, "OldTestPkg");
        ULinkerLoad* const Conform = UObject::GetPackageLinker(OldPkg, "TestPkg.u", LoadFlags_None, nullptr, nullptr);
        ASSERT_NE(Conform, nullptr) << World.Progress.Joined();

        // C goes out of use, D comes in.
        UPkgThing* const D = World.New("D", ObjectFlags_Public);
        World.A->Ref = D;
        D->Ref = World.B;
        ASSERT_TRUE(World.Save("TestPkg.u", GNull, Conform));
        const FSavedFile New(World.Disk.Get("TestPkg.u"));

        EXPECT_EQ(New.Summary.Guid, Old.Summary.Guid);
        ASSERT_EQ(New.Summary.Generations.Num(), 2);
        EXPECT_EQ(New.Summary.Generations(0).ExportCount, 3);
        EXPECT_EQ(New.Summary.Generations(1).ExportCount, 4);
        ASSERT_GE(New.Names.size(), Old.Names.size());
        for (size_t i = 0; i < Old.Names.size(); i++)
            EXPECT_EQ(New.Names[i].Text, Old.Names[i].Text) << "name " << i;

        ASSERT_EQ(New.Exports.size(), 4u);
        EXPECT_EQ(New.Name(New.Exports[0].ObjectName), "B");
        EXPECT_EQ(New.Exports[1].Record.SerialSize, 0) << "C is gone: an empty record keeps its place";
        EXPECT_EQ(New.Name(New.Exports[2].ObjectName), "A");
        EXPECT_EQ(New.Name(New.Exports[3].ObjectName), "D");
        // References follow the new positions: A's points at D, export 3.
        const FObjectExport& A = New.Exports[2].Record;
        EXPECT_EQ((BYTE)New.Bytes[A.SerialOffset + A.SerialSize - 6], 0x04);
    });
}

}
