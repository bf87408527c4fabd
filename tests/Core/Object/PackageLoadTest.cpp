// Package files and their loader: the stored summary and records, loading
// packages that import from each other, the load bracket's order, the load
// flags, and files that are cut short, damaged or hostile. Loading changes
// the whole object system, so each scenario runs in a fresh copy of this
// program with its own start-up.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "HostFileManager.h"
#include "PackageTestSupport.h"

// This is the class stored packages name as "PkgTestObject" in package "Core". The tests read its
// Value and Ref members to see what was loaded, and its Events list to see the order of loads and
// post-loads.
IMPLEMENT_CLASS(UPkgTestObject)

namespace
{

// A started object system over a temporary disk whose packages are "*.u"
// files in the System folder, with an empty "Core.u" for the native classes.
struct FLoadWorld
{
    // Members are built in declaration order, so the temporary disk and the warning capture both
    // exist before the constructor body starts the object system on top of them.
    FHostFileScope Files;
    FWarnCapture   Warn;

    // Tests that set GCoreHooks do so before declaring an FLoadWorld, because the object system
    // starts here.
    FLoadWorld()
    {
        StartPackageObjectSystem();
        // Test packages import their class from package "Core", so the loader looks for a file of
        // that name. An empty one is enough, and it counts as one entry in GObjLoaders once it has
        // been opened.
        FTestPackage Core;
        Put("Core", Core);
    }
    // Takes the package by non-const reference because building it also fills in table positions
    // such as ExportOffset, which some tests read afterwards.
    void Put(const char* Name, FTestPackage& Package)
    {
        Files.Disk.Put(std::string(Name) + ".u", Package.Build());
    }
    // Stores raw bytes with no building step, for files that were damaged or cut after being
    // built. Storing the same name again replaces the earlier file, which FailsCleanly relies on.
    void PutBytes(const char* Name, const std::string& Bytes)
    {
        Files.Disk.Put(std::string(Name) + ".u", Bytes);
    }
};

} // namespace

/*-----------------------------------------------------------------------------
    Stored forms.
-----------------------------------------------------------------------------*/

TEST(PackageFormat, SummaryStoresTheTagVersionsCountsGuidAndGenerations)
{
    FPackageFileSummary Summary;
    Summary.Tag = PACKAGE_FILE_TAG;
    // The file version sits in the low 16 bits and the licensee version in the high 16 bits, so
    // this value reads back as 150 and 101.
    Summary.FileVersion = (101 << 16) + 150;
    Summary.NameCount = 3;
    Summary.Guid = FGuid(1, 2, 3, 4);
    Summary.Generations.AddItem(FGenerationInfo(7, 3));
    std::vector<BYTE> Bytes;
    FTestPackageWriter Writer(Bytes);
    Writer << Summary;

    // Nine 4-byte fields (36 bytes), the GUID (16), the generation count (4) and one generation of
    // two 4-byte counts (8) make 64 bytes. A change in this sum means that existing package files
    // no longer parse.
    ASSERT_EQ(Bytes.size(), 36u + 16u + 4u + 8u);
    // The tag comes first in little-endian order. The version word follows as 0x96 = 150 in its
    // low half and 0x65 = 101 in its high half.
    const BYTE Head[] = { 0xC1, 0x83, 0x2A, 0x9E, 0x96, 0x00, 0x65, 0x00 };
    EXPECT_EQ(std::vector<BYTE>(Bytes.begin(), Bytes.begin() + 8), std::vector<BYTE>(Head, Head + 8));

    // Reading the same bytes back through a separate reader checks that both directions of the
    // operator agree on the field order, not just that the size is right.
    FTestBytesReader Reader(Bytes);
    FPackageFileSummary Read;
    Reader << Read;
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Read.GetFileVersion(), 150);
    EXPECT_EQ(Read.GetFileVersionLicensee(), 101);
    EXPECT_EQ(Read.NameCount, 3);
    EXPECT_TRUE(Read.Guid == FGuid(1, 2, 3, 4));
    ASSERT_EQ(Read.Generations.Num(), 1);
    EXPECT_EQ(Read.Generations(0).ExportCount, 7);
}

TEST(PackageFormat, WrongTagStopsAfterFourBytesAndOldVersionsReadTheHeritageList)
{
    // Just the fourth byte differs from the real tag. The four bytes behind it are there to be
    // left alone: a position of 4 shows that reading stopped at the mismatch instead of running on
    // into fields of unknown meaning.
    FTestBytesReader Wrong(std::vector<BYTE>{ 0xC1, 0x83, 0x2A, 0x9F, 1, 2, 3, 4 });
    FPackageFileSummary Summary;
    Wrong << Summary;
    EXPECT_EQ(Wrong.Tell(), 4);

    // Version 67, heritage count 0: 44 bytes, one generation from the counts, a zero GUID.
    std::vector<BYTE> Old(44, 0);
    const DWORD Tag = PACKAGE_FILE_TAG;
    std::memcpy(Old.data(), &Tag, 4);
    // Low byte of the version word. The other three bytes stay zero, so the file version is 67 and
    // the licensee version 0.
    Old[4] = 67;
    // The counts sit at fixed offsets: names at 12, exports at 20. The 36 bytes of common fields
    // are followed here by an 8-byte heritage count and offset, which gives the 44 bytes in total.
    Old[12] = 5;        // NameCount
    Old[20] = 2;        // ExportCount
    FTestBytesReader Reader(Old);
    FPackageFileSummary Read;
    Reader << Read;
    EXPECT_FALSE(Reader.IsError());
    EXPECT_EQ(Reader.Tell(), 44);
    EXPECT_TRUE(Read.Guid == FGuid());
    // The old form stores no generation list, so the reader makes one entry out of the summary's
    // own counts: 2 exports and 5 names. Code that uses the last generation can then treat old and
    // new files alike.
    ASSERT_EQ(Read.Generations.Num(), 1);
    EXPECT_EQ(Read.Generations(0).ExportCount, 2);
    EXPECT_EQ(Read.Generations(0).NameCount, 5);
}

TEST(PackageFormat, GenerationCountThatLiesIsAnErrorNotAnAllocation)
{
    // The buffer ends right behind the generation count at offset 52, so not even one generation
    // record follows it.
    std::vector<BYTE> Bytes(56, 0);
    const DWORD Tag = PACKAGE_FILE_TAG;
    std::memcpy(Bytes.data(), &Tag, 4);
    Bytes[4] = 150;
    // At 8 bytes a record this count would ask for roughly 16 GB. The reader has to compare it
    // with what the file can hold before sizing the array, which is why Num() must still be 0
    // afterwards.
    const INT Lie = 0x7FFFFFF0;
    std::memcpy(Bytes.data() + 52, &Lie, 4);
    FTestBytesReader Reader(Bytes);
    FPackageFileSummary Read;
    Reader << Read;
    EXPECT_TRUE(Reader.IsError());
    EXPECT_EQ(Read.Generations.Num(), 0);
}

TEST(PackageFormat, ExportRecordOmitsTheOffsetOfEmptyDataAndKeepsWideFields)
{
    // An export record holds an FName, so unlike the summary tests this one needs a started name
    // table and therefore its own process.
    RunInFreshProcess([] {
        FLoadWorld World;
        FObjectExport Export;
        Export.ClassIndex = -1;
        Export.ObjectName = NAME_None;
        // Two of the stored flags, LoadForEdit and NotForEdit, are dropped on the way in, so the
        // getter returns the stored set without them.
        Export.SetObjectFlags(EXPORT_StoredFlags);
        EXPECT_EQ(Export.GetObjectFlags(), EXPORT_StoredFlags & ~(DWORD)(ObjectFlags_LoadForEdit | ObjectFlags_NotForEdit));
        std::vector<BYTE> Bytes;
        std::vector<std::string> Names{ "None" };
        std::vector<DWORD> Flags{ 0 };
        FTestPackageWriter Writer(Bytes);
        // Names are written as an index into this table, not as text. "None" is entry 0, which
        // fits in one byte.
        Writer.Names = &Names;
        Writer.NameFlags = &Flags;
        Writer << Export;
        // Class, super, 4-byte outer, name, flags, size: no offset.
        EXPECT_EQ(Bytes.size(), 1u + 1u + 4u + 1u + 4u + 1u);

        // Past the widths of a packed record: nothing is cut on the way through.
        Export.SerialSize = 40000000;
        // Now that SerialSize is not zero, the record also carries its offset, so the reader below
        // expects one field more than the 12-byte form above.
        Export.SerialOffset = 70000000;
        Export.PackageIndex = 40000;
        Bytes.clear();
        // The writer works on Bytes by reference and keeps its own position, so clearing the
        // vector alone would leave that position behind the end. Both have to go back to the
        // start.
        Writer.Seek(0);
        Writer << Export;
        FTestBytesReader Reader(Bytes);
        INT Class = 0, Super = 0, Outer = 0, Name = 0, Size = 0, Offset = 0;
        DWORD StoredFlags = 0;
        // The fields are read one by one instead of through FObjectExport, so the stored layout
        // itself is checked. The outer index and the flags are plain 4-byte values, the others are
        // variable-length indices.
        Reader << AR_INDEX(Class) << AR_INDEX(Super) << Outer << AR_INDEX(Name) << StoredFlags << AR_INDEX(Size) << AR_INDEX(Offset);
        EXPECT_EQ(Outer, 40000);
        EXPECT_EQ(Size, 40000000);
        EXPECT_EQ(Offset, 70000000);
    });
}

/*-----------------------------------------------------------------------------
    Loading.
-----------------------------------------------------------------------------*/

TEST(PackageLoad, TwoPackagesLoadWithImportsOfEachOther)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage A, B;
        {
            const INT Class = A.TestClass();
            // Import takes the class's package, the class, the outer's index and the object's
            // name. An outer of 0 marks a top-level object, here the package itself.
            const INT PkgB = A.Import("Core", "Package", 0, "PkgB");
            // The returned index is negative for an import and positive for an export. The same
            // number can serve as an outer, as a class or as a reference inside the object data.
            const INT Other = A.Import("Core", "PkgTestObject", PkgB, "Other");
            // TestData stores the Value and then the Ref of the object, so Thing gets 11 and a
            // reference to PkgB's Other.
            A.Export("Thing", Class, 0, A.TestData(11, Other));
        }
        {
            const INT Class = B.TestClass();
            const INT PkgA = B.Import("Core", "Package", 0, "PkgA");
            const INT Thing = B.Import("Core", "PkgTestObject", PkgA, "Thing");
            // This closes the circle: loading Thing needs Other, and loading Other needs Thing. It
            // works because an object exists, and can be pointed at, before its own data has been
            // read.
            B.Export("Other", Class, 0, B.TestData(22, Thing));
        }
        World.Put("PkgA", A);
        World.Put("PkgB", B);

        // PkgB is not named here. It comes in through PkgA's import table.
        UObject* const Package = UObject::LoadPackage(nullptr, "PkgA", LoadFlags_None);
        ASSERT_NE(Package, nullptr);
        UPkgTestObject* const Thing = FindObject<UPkgTestObject>(Package, "Thing");
        ASSERT_NE(Thing, nullptr);
        EXPECT_EQ(Thing->Value, 11);
        UPkgTestObject* const Other = (UPkgTestObject*)Thing->Ref;
        ASSERT_NE(Other, nullptr);
        EXPECT_STREQ(Other->GetPathName(), "PkgB.Other");
        EXPECT_EQ(Other->Value, 22);
        // The way back must lead to the very same object. A second Thing created while PkgB was
        // loading would show up here.
        EXPECT_EQ(Other->Ref, Thing);
        // Both flags are cleared by the time the outermost load bracket closes. One left set would
        // mean an object that is handed out with its data unread or its post-load still pending.
        EXPECT_FALSE(Thing->GetFlags() & (ObjectFlags_NeedLoad | ObjectFlags_NeedPostLoad));
        // Every BeginLoad needs its EndLoad. A count left above zero would stop later loads from
        // completing, as the nested bracket in the next test shows.
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);

        // The same object by path, from the linker that is already there.
        EXPECT_EQ(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "PkgB.Other", nullptr, 0, nullptr), Other);
    });
}

TEST(PackageLoad, EndLoadPreloadsInFileOrderThenPostLoads)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        const INT Class = P.TestClass();
        P.Export("First", Class, 0, P.TestData(1, 0));
        P.Export("Second", Class, 0, P.TestData(2, 0));
        P.Export("Third", Class, 0, P.TestData(3, 0));
        // Entries are zero-based export numbers, so 2 is Third. Making the data order differ from
        // the table order lets the test tell the two apart.
        P.DataOrder = { 2, 0, 1 };          // Third's data first in the file
        World.Put("Ordered", P);

        UPkgTestObject::Events.clear();
        // The outer bracket raises the count to 1. LoadPackage takes it to 2 and back to 1, so
        // reading of the objects waits for the EndLoad below, which brings it to 0.
        UObject::BeginLoad();
        ASSERT_NE(UObject::LoadPackage(nullptr, "Ordered", LoadFlags_None), nullptr);
        EXPECT_TRUE(UPkgTestObject::Events.empty()) << "a nested bracket completes nothing";
        UObject::EndLoad();
        // The two phases do not mix: each object's data is read before the first post-load runs,
        // so a post-load may look at other objects of the same load. Both phases follow the data
        // order 2, 0, 1.
        const std::vector<std::string> Expected{ "load Third", "load First", "load Second",
                                                 "post Third", "post First", "post Second" };
        EXPECT_EQ(UPkgTestObject::Events, Expected);
    });
}

TEST(PackageLoad, LoadFlagsDecideHowAMissingPackageIsReported)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FFakeSystemScope System;

        // Throw: the caller gets the load error itself. Every top-level package is
        // bound to native code, so a missing file is no error of its own: the
        // object is what cannot be found.
        const std::string Thrown = LoadErrorOf([] {
            UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Missing.Thing", nullptr, LoadFlags_Throw, nullptr);
        });
        EXPECT_NE(Thrown.find("ObjectNotFound"), std::string::npos) << Thrown;
        UPackage* const Missing = UObject::CreatePackage(nullptr, "Missing");
        // AllowNative turns the missing file into a plain null result even though Throw is set as
        // well. The next call drops AllowNative, and the same missing file then raises the error.
        EXPECT_EQ(UObject::GetPackageLinker(Missing, nullptr, LoadFlags_Throw | LoadFlags_AllowNative, nullptr, nullptr), nullptr);
        const std::string NotFound = LoadErrorOf([Missing] {
            UObject::GetPackageLinker(Missing, nullptr, LoadFlags_Throw, nullptr, nullptr);
        });
        EXPECT_NE(NotFound.find("PackageNotFound"), std::string::npos) << NotFound;

        // Each row gives the flags, the number of warnings expected and whether the load ends in a
        // fatal error. The warning count of the fatal row is not compared, because that load does
        // not return normally.
        struct { DWORD Flags; size_t Warnings; UBOOL bFatal; } const Cases[] =
        {
            { LoadFlags_None,      1, 0 },
            { LoadFlags_NoWarning, 0, 0 },
            { LoadFlags_Fatal,     0, 1 },
        };
        for (const auto& Case : Cases)
        {
            // A new capture for each case counts the warnings of this one load, with nothing
            // carried over from the case before.
            FWarnCapture Warn;
            FErrorTrap Trap;
            UBOOL bFatal = 0;
            // A value that is neither null nor a real object, so the null check below proves that
            // the call returned null and not merely that Result was never assigned.
            UObject* Result = (UObject*)1;
            try
            {
                Result = UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Missing.Thing", nullptr, Case.Flags, nullptr);
            }
            catch (const FTestFatalError& Error)
            {
                bFatal = 1;
                EXPECT_NE(std::string(Error.what()).find("FailedLoadObject"), std::string::npos);
            }
            EXPECT_EQ(bFatal, Case.bFatal) << Case.Flags;
            if (!Case.bFatal)
            {
                EXPECT_EQ(Result, nullptr);
                EXPECT_EQ(Warn.Num(), Case.Warnings) << Case.Flags;
            }
            // Checked for the fatal case too: the load bracket has to be closed even when the
            // error leaves the loader as an exception.
            EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
        }
    });
}

TEST(PackageLoad, VerifyOnlyClassesOnlyAndNoFilesCreateWhatTheyPromise)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        const INT Class = P.TestClass();
        P.Export("Thing", Class, 0, P.TestData(5, 0));
        World.Put("Flags", P);

        // VerifyOnly: the package and its linker exist, no export was created.
        UObject* const Package = UObject::LoadPackage(nullptr, "Flags", LoadFlags_VerifyOnly);
        ASSERT_NE(Package, nullptr);
        EXPECT_EQ(FindObject<UPkgTestObject>(Package, "Thing"), nullptr);
        // With VerifyOnly a successful load returns the marker pointer -1, meaning "it is there,
        // but was not created". It is not null, so callers that pass this flag must not
        // dereference the result.
        EXPECT_EQ(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Flags.Thing", nullptr,
                                            LoadFlags_VerifyOnly, nullptr), (UObject*)(PTRINT)-1);
        EXPECT_EQ(FindObject<UPkgTestObject>(Package, "Thing"), nullptr);

        // ClassesOnly: a package of objects yields none of them.
        EXPECT_NE(UObject::LoadPackage(nullptr, "Flags", LoadFlags_ClassesOnly), nullptr);
        // Thing is an instance and not a class, so the ClassesOnly load succeeds for the package
        // and still leaves this export uncreated.
        EXPECT_EQ(FindObject<UPkgTestObject>(Package, "Thing"), nullptr);

        // NoFiles: memory only, so not found yet.
        EXPECT_EQ(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Flags.Thing", nullptr,
                                            LoadFlags_NoFiles | LoadFlags_NoWarning, nullptr), nullptr);
        // The order of these steps matters. This is the first load that really creates Thing; had
        // it come earlier, the memory-only lookup above would have found the object.
        UObject* const Thing = UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Flags.Thing", nullptr, 0, nullptr);
        ASSERT_NE(Thing, nullptr);
        EXPECT_EQ(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Flags.Thing", nullptr, LoadFlags_NoFiles, nullptr), Thing);

        // A class load of a non-class is a mismatch; a class of the wrong base too.
        EXPECT_EQ(UObject::StaticLoadClass(UObject::StaticClass(), nullptr, "Flags.Thing", nullptr, LoadFlags_NoWarning, nullptr), nullptr);
        // The native class lies in memory under "Core", although the stored Core.u is empty. It
        // derives from UObject, so the first base is accepted, while the UPackage base below is
        // not.
        EXPECT_EQ(UObject::StaticLoadClass(UObject::StaticClass(), nullptr, "Core.PkgTestObject", nullptr, 0, nullptr),
                  UPkgTestObject::StaticClass());
        EXPECT_EQ(UObject::StaticLoadClass(UPackage::StaticClass(), nullptr, "Core.PkgTestObject", nullptr, LoadFlags_NoWarning, nullptr),
                  nullptr);
    });
}

TEST(PackageLoad, ImportsThatDoNotResolveFailUnlessForgiving)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage Source;
        // The explicit flags replace Export's default ones and leave the object without public
        // access, so another package's import of it is refused.
        Source.Export("Private", Source.TestClass(), 0, Source.TestData(0, 0), ObjectFlags_LoadContextFlags);
        World.Put("Source", Source);
        FTestPackage User;
        const INT Class = User.TestClass();
        const INT Pkg = User.Import("Core", "Package", 0, "Source");
        const INT Private = User.Import("Core", "PkgTestObject", Pkg, "Private");
        User.Export("User", Class, 0, User.TestData(0, Private));
        World.Put("User", User);

        // The strict load runs first, so the forgiving one also shows that a failed attempt leaves
        // the package in a state from which it can be loaded again.
        const std::string Error = LoadErrorOf([] { UObject::LoadPackage(nullptr, "User", LoadFlags_Throw); });
        EXPECT_NE(Error.find("FailedImportPrivate"), std::string::npos) << Error;

        UPackage* const Loaded = (UPackage*)UObject::LoadPackage(nullptr, "User", LoadFlags_Forgiving);
        ASSERT_NE(Loaded, nullptr);
        // A forgiving load keeps going with a null reference in place of the refused import. This
        // flag is the lasting trace by which callers can tell that something was dropped.
        EXPECT_TRUE(Loaded->PackageFlags & PackageFlags_UnresolvedImports);
        UPkgTestObject* const Object = FindObject<UPkgTestObject>(Loaded, "User");
        ASSERT_NE(Object, nullptr);
        EXPECT_EQ(Object->Ref, nullptr);
    });
}

TEST(PackageLoad, ASecondLinkerForAPackageFailsAndNamesAreCutTo63)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        // With 70 characters the name is 7 longer than the 63 that are kept, so the object is
        // found under the shortened form.
        const std::string Long(70, 'n');
        P.Export(Long.c_str(), P.TestClass(), 0, P.TestData(0, 0));
        World.Put("Names", P);

        UObject* const Package = UObject::LoadPackage(nullptr, "Names", 0);
        ASSERT_NE(Package, nullptr);
        EXPECT_NE(FindObject<UPkgTestObject>(Package, Long.substr(0, 63).c_str()), nullptr);

        const std::string Error = LoadErrorOf([&] {
            // The linker is constructed directly, so that the check in the constructor itself is
            // what fails. The file name points at the same file the first linker already reads for
            // this package.
            new(UObject::GetTransientPackage(), FName(NAME_None)) ULinkerLoad(Package, "../System/Names.u", 0);
        });
        EXPECT_NE(Error.find("LinkerExists"), std::string::npos) << Error;
        // The constructor throws partway, so it must not leave its object in the loader list. A
        // dead entry there would be visited by later lookups and resets.
        EXPECT_EQ(UObject::GObjLoaders.Num(), 2);      // Core and Names, no half-made third

        UObject::ResetLoaders(nullptr, 0, 1);
        EXPECT_EQ(UObject::GObjLoaders.Num(), 0);
    });
}

TEST(PackageLoad, DataShorterThanItsSizeIsFatal)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        std::vector<BYTE> Data = P.TestData(0, 0);
        // The export's stored size is taken from this vector and becomes one more than the
        // object's Serialize consumes. The loader compares the two after each object, since a
        // mismatch means that class and file disagree about the layout.
        Data.push_back(0);              // one byte the object never reads
        P.Export("Short", P.TestClass(), 0, Data);
        World.Put("Short", P);
        EXPECT_FATAL("SerialSize", UObject::LoadPackage(nullptr, "Short", 0));
    });
}

TEST(PackageLoad, NamesWithPercentOrMissingIniKeysReachNoFile)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        P.Export("Thing", P.TestClass(), 0, P.TestData(0, 0));
        World.Put("Pct", P);
        // Compared again below: neither name may open a linker, even though "Pct" names a package
        // that does exist on the disk.
        const INT Loaders = UObject::GObjLoaders.Num();
        EXPECT_EQ(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Pct.Thing%s", nullptr, LoadFlags_NoWarning, nullptr), nullptr);
        EXPECT_EQ(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "ini:No.Such.Key", nullptr, LoadFlags_NoWarning, nullptr), nullptr);
        EXPECT_EQ(UObject::GObjLoaders.Num(), Loaders);
        // An empty package name gives null here and, like the two lookups above, has to leave the
        // load bracket closed.
        EXPECT_EQ(UObject::LoadPackage(nullptr, "", 0), nullptr);
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
    });
}

namespace
{

// Records each yes/no question and answers it with Answer.
class FQuestionCapture : public FWarnCapture
{
public:
    // Counts the questions, so a test can tell "not asked" apart from "asked and answered yes".
    INT Asked = 0;
    // The default of 1 means yes, which lets a load continue. Tests set it to 0 before the load to
    // refuse.
    INT Answer = 1;
    // The text and its arguments are ignored, so this counts any yes/no question, not one
    // particular question.
    INT YesNof(const TCHAR*, ...) override
    {
        Asked++;
        return Answer;
    }
};

} // namespace

TEST(PackageLoad, VersionsBelow126AskOldVersionAndANoAborts)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        // The two values lie on either side of the limit: 125 asks once, 126 does not ask.
        for (const INT Version : { 125, 126 })
        {
            FTestPackage P;
            P.FileVersion = (PACKAGE_FILE_VERSION_LICENSEE << 16) | Version;
            P.Export("Thing", P.TestClass(), 0, P.TestData(1, 0));
            // Each version gets its own package name, so the second round cannot be served by the
            // first one's linker.
            const std::string Name = "Ver" + std::to_string(Version);
            World.Put(Name.c_str(), P);
            FQuestionCapture Questions;
            EXPECT_NE(UObject::LoadPackage(nullptr, Name.c_str(), LoadFlags_NoWarning), nullptr) << Version;
            EXPECT_EQ(Questions.Asked, Version < 126 ? 1 : 0) << Version;
        }
        FTestPackage Old;
        Old.FileVersion = (PACKAGE_FILE_VERSION_LICENSEE << 16) | 125;
        World.Put("Refused", Old);
        FQuestionCapture Questions;
        Questions.Answer = 0;
        UPackage* const Package = UObject::CreatePackage(nullptr, "Refused");
        const std::string Error = LoadErrorOf([Package] {
            // Asking for the linker is enough, because the version question comes up while the
            // linker is being set up, before any export is created.
            UObject::GetPackageLinker(Package, nullptr, LoadFlags_Throw, nullptr, nullptr);
        });
        EXPECT_NE(Error.find("Aborted"), std::string::npos) << Error;
        EXPECT_EQ(Questions.Asked, 1);
    });
}

TEST(PackageLoad, ANameStoredWithoutLoadFlagsEntersTheNameMapAsNone)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        // The extra names go in before the first Export call, because building exports adds names
        // of its own. "None" is entry 0, so these two become entries 1 and 2.
        P.Names.push_back("NeverNeeded");
        // Each name has its flags at the same position in the second list, so the two lists must
        // grow together.
        P.NameFlags.push_back(0);
        P.Names.push_back("ServerOnly");
        P.NameFlags.push_back(ObjectFlags_LoadForServer);
        P.Export("Thing", P.TestClass(), 0, P.TestData(1, 0));
        World.Put("Named", P);
        UPackage* const Package = UObject::CreatePackage(nullptr, "Named");
        ULinkerLoad* const Linker = UObject::GetPackageLinker(Package, nullptr, LoadFlags_Throw, nullptr, nullptr);
        ASSERT_NE(Linker, nullptr);
        // The entry is kept as None and not removed. Names are stored as positions in this table,
        // so dropping one would shift each name behind it.
        EXPECT_EQ(Linker->NameMap(1), FName(NAME_None));
        EXPECT_STREQ(*Linker->NameMap(2), "ServerOnly");
    });
}

// An import of class Mesh is found as the source package's LodMesh export,
// and the import record names LodMesh afterwards.
TEST(PackageLoad, AMeshImportResolvesToALodMeshExport)
{
    RunInFreshProcess([] {
        // The rename the engine names at start-up.
        static const FCoreHooks::FClassRename Renames[] = { { "Mesh", "LodMesh" } };
        // The hooks hold a pointer to the table, not a copy, which is why the table is static.
        // They are set before FLoadWorld starts the object system.
        GCoreHooks.ClassRenames = Renames;
        GCoreHooks.NumClassRenames = ARRAY_COUNT(Renames);
        FLoadWorld World;
        FTestPackage Engine;
        World.Put("Engine", Engine);
        FTestPackage Models;
        const INT EnginePkg = Models.Import("Core", "Package", 0, "Engine");
        const INT LodMesh = Models.Import("Core", "Class", EnginePkg, "LodMesh");
        Models.Export("Box", LodMesh, 0, {});
        World.Put("Models", Models);
        FTestPackage User;
        const INT ModelsPkg = User.Import("Core", "Package", 0, "Models");
        // The import asks for Box as a Mesh, while Models stores it as a LodMesh. The first lookup
        // by class name therefore misses, and the rename has to supply the second.
        User.Import("Engine", "Mesh", ModelsPkg, "Box");
        World.Put("MeshUser", User);

        UPackage* const Package = UObject::CreatePackage(nullptr, "MeshUser");
        // Creating the linker already resolves the import table, so the test can look at the
        // records without loading any object.
        ULinkerLoad* const Linker = UObject::GetPackageLinker(Package, nullptr, LoadFlags_Throw, nullptr, nullptr);
        ASSERT_NE(Linker, nullptr);
        // Index 0 is the import of package Models and index 1 is Box. The table itself is
        // zero-based, unlike the signed references used when the package was built.
        const FObjectImport& Import = Linker->ImportMap(1);
        EXPECT_STREQ(*Import.ClassName, "LodMesh");
        ASSERT_NE(Import.SourceLinker, nullptr);
        EXPECT_EQ(Import.SourceLinker->LinkerRoot, UObject::StaticFindObject(UPackage::StaticClass(), nullptr, "Models"));
        // Box is the first export of Models, and SourceIndex is a zero-based row in that linker's
        // ExportMap.
        EXPECT_EQ(Import.SourceIndex, 0);
    });
}

// The loader's class renames come from the upper package's table: an
// export or import of a renamed class is found under the new name, and a
// table whose names lead back to each other takes one second look only.
TEST(PackageLoad, RenamedClassesGetOneSecondLookUnderTheirNewName)
{
    RunInFreshProcess([] {
        // The two entries point at each other. Following renames until none applies would go round
        // forever: OldWidget, NewWidget, OldWidget and so on.
        static const FCoreHooks::FClassRename Renames[] = { { "OldWidget", "NewWidget" }, { "NewWidget", "OldWidget" } };
        GCoreHooks.ClassRenames = Renames;
        GCoreHooks.NumClassRenames = ARRAY_COUNT(Renames);
        FLoadWorld World;
        FTestPackage Engine;
        World.Put("Engine", Engine);
        FTestPackage Parts;
        const INT EnginePkg = Parts.Import("Core", "Package", 0, "Engine");
        Parts.Export("Knob", Parts.Import("Core", "Class", EnginePkg, "NewWidget"), 0, {});
        World.Put("Parts", Parts);
        FTestPackage User;
        const INT PartsPkg = User.Import("Core", "Package", 0, "Parts");
        User.Import("Engine", "OldWidget", PartsPkg, "Knob");
        World.Put("PartsUser", User);

        UPackage* const Package = UObject::CreatePackage(nullptr, "PartsUser");
        ULinkerLoad* const Linker = UObject::GetPackageLinker(Package, nullptr, LoadFlags_Throw, nullptr, nullptr);
        ASSERT_NE(Linker, nullptr);
        EXPECT_STREQ(*Linker->ImportMap(1).ClassName, "NewWidget");
        EXPECT_EQ(Linker->ImportMap(1).SourceIndex, 0);

        ULinkerLoad* const Source = Linker->ImportMap(1).SourceLinker;
        ASSERT_NE(Source, nullptr);
        // FNAME_Add registers the text if it is new, so each lookup below searches for a real name
        // and not for None.
        const FName EngineName("Engine", FNAME_Add);
        // There is no Knob of class OldWidget, so the first look misses. The one rename to
        // NewWidget then finds export 0.
        EXPECT_EQ(Source->FindExportIndex(FName("OldWidget", FNAME_Add), EngineName, FName("Knob", FNAME_Add), INDEX_NONE), 0);
        // No object is called "Gone", so both looks miss. This is the case that would loop if the
        // second look were allowed to rename again.
        EXPECT_EQ(Source->FindExportIndex(FName("OldWidget", FNAME_Add), EngineName, FName("Gone", FNAME_Add), INDEX_NONE),
                  INDEX_NONE);
    });
}

// Exports of class Camera or PlayerInput are never created; a reference to
// one reads as none.
TEST(PackageLoad, CameraAndPlayerInputExportsAreNeverCreated)
{
    RunInFreshProcess([] {
        // The classes the engine names at start-up.
        static const EName Uncreated[] = { NAME_Camera, NAME_PlayerInput };
        // Kept by pointer like the rename table, so the array has to outlive the load. It is set
        // before start-up for the same reason.
        GCoreHooks.UncreatedClasses = Uncreated;
        GCoreHooks.NumUncreatedClasses = ARRAY_COUNT(Uncreated);
        FLoadWorld World;
        FTestPackage Engine;
        World.Put("Engine", Engine);
        UPackage* const EnginePackage = UObject::CreatePackage(nullptr, "Engine");
        // The Engine.u on the disk is empty, so both classes have to exist in memory for the
        // viewer's class imports to find them. The exports are then left out because of their
        // class, not because that class is missing.
        for (const char* Name : { "Camera", "PlayerInput" })
            UObject::StaticConstructObject(UClass::StaticClass(), EnginePackage, FName(Name, FNAME_Add),
                                           ObjectFlags_Public | ObjectFlags_Native | ObjectFlags_Transient, nullptr, GError);

        FTestPackage P;
        const INT EnginePkg = P.Import("Core", "Package", 0, "Engine");
        const INT Camera = P.Export("Cam", P.Import("Core", "Class", EnginePkg, "Camera"), 0, {});
        const INT Input = P.Export("Input", P.Import("Core", "Class", EnginePkg, "PlayerInput"), 0, {});
        // Camera is a positive index here, a reference to another export of the same package.
        // Since that export is not created, the reference must read as null instead of failing the
        // load.
        P.Export("SeesCam", P.TestClass(), 0, P.TestData(1, Camera));
        P.Export("SeesInput", P.TestClass(), 0, P.TestData(2, Input));
        World.Put("Viewer", P);

        UObject* const Package = UObject::LoadPackage(nullptr, "Viewer", 0);
        ASSERT_NE(Package, nullptr);
        EXPECT_EQ(UObject::StaticFindObject(nullptr, Package, "Cam"), nullptr);
        EXPECT_EQ(UObject::StaticFindObject(nullptr, Package, "Input"), nullptr);
        for (const char* Name : { "SeesCam", "SeesInput" })
        {
            // The referring objects themselves are still created; just their references are
            // emptied.
            UPkgTestObject* const Seer = FindObject<UPkgTestObject>(Package, Name);
            ASSERT_NE(Seer, nullptr) << Name;
            EXPECT_EQ(Seer->Ref, nullptr) << Name;
        }
    });
}

// A value struct inside a native class that no file exports (its package's
// file may hold other things) is found inside that class in memory.
TEST(PackageLoad, AnImportInsideANativeClassResolvesToTheObjectInsideItInMemory)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage Engine;
        World.Put("Engine", Engine);
        // The Native flag marks the objects as part of the program and not of a file, which is
        // what allows an import to be matched in memory when the file has no such export.
        const DWORD Native = ObjectFlags_Public | ObjectFlags_Native | ObjectFlags_Transient;
        UPackage* const EnginePackage = UObject::CreatePackage(nullptr, "Engine");
        UObject* const Holder = UObject::StaticConstructObject(UClass::StaticClass(), EnginePackage,
                                                               FName("Holder", FNAME_Add), Native, nullptr, GError);
        UObject* const Inner = UObject::StaticConstructObject(UStruct::StaticClass(), Holder, FName("Inner", FNAME_Add),
                                                              Native, nullptr, GError);
        ASSERT_TRUE(Holder && Inner);

        FTestPackage P;
        const INT EnginePkg = P.Import("Core", "Package", 0, "Engine");
        const INT HolderImport = P.Import("Core", "Class", EnginePkg, "Holder");
        // The outer of this import is another import, so finding Inner means finding Holder first
        // and then searching inside it.
        const INT InnerImport = P.Import("Core", "Struct", HolderImport, "Inner");
        P.Export("SeesInner", P.TestClass(), 0, P.TestData(1, InnerImport));
        World.Put("Viewer", P);

        UObject* const Package = UObject::LoadPackage(nullptr, "Viewer", 0);
        ASSERT_NE(Package, nullptr);
        UPkgTestObject* const Seer = FindObject<UPkgTestObject>(Package, "SeesInner");
        ASSERT_NE(Seer, nullptr);
        EXPECT_EQ(Seer->Ref, Inner);
    });
}

// "ini:" names read the system ini, "usr:" names the user ini; the value is
// the path that is loaded.
TEST(PackageLoad, IniAndUsrNamesLoadTheConfiguredPath)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        P.Export("SystemPick", P.TestClass(), 0, P.TestData(1, 0));
        P.Export("UserPick", P.TestClass(), 0, P.TestData(2, 0));
        World.Put("Cfg", P);
        GConfig = FConfigCacheIni::Factory();
        GConfig->Init("Test.ini", "TestUser.ini", 0);
        // Both inis get the same section and key with different values, so the object that comes
        // back tells which ini was read.
        GConfig->SetString("Engine.Engine", "ViewportManager", "Cfg.SystemPick", "System");
        GConfig->SetString("Engine.Engine", "ViewportManager", "Cfg.UserPick", "User");

        // The name splits at its last dot: "Engine.Engine" is the section and "ViewportManager"
        // the key. The value found there, "Cfg.SystemPick", is then loaded like any other path.
        UPkgTestObject* const FromSystem = (UPkgTestObject*)UObject::StaticLoadObject(
            UPkgTestObject::StaticClass(), nullptr, "ini:Engine.Engine.ViewportManager", nullptr, 0, nullptr);
        ASSERT_NE(FromSystem, nullptr);
        EXPECT_STREQ(FromSystem->GetPathName(), "Cfg.SystemPick");
        // The prefix is written in capitals on purpose: its case does not matter.
        UPkgTestObject* const FromUser = (UPkgTestObject*)UObject::StaticLoadObject(
            UPkgTestObject::StaticClass(), nullptr, "USR:Engine.Engine.ViewportManager", nullptr, 0, nullptr);
        ASSERT_NE(FromUser, nullptr);
        EXPECT_STREQ(FromUser->GetPathName(), "Cfg.UserPick");
        EXPECT_EQ(FromUser->Value, 2);
    });
}

// With neither an outer nor a file, a bare name names no package: the load
// fails with "PackageResolveFailed" instead of searching memory.
TEST(PackageLoad, ABareNameWithoutOuterOrFileFailsToResolveItsPackage)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        P.Export("Lonely", P.TestClass(), 0, P.TestData(1, 0));
        World.Put("Bare", P);
        // The package is loaded first so that Lonely is already in memory. The failure below is
        // then about naming no package, not about an object that does not exist.
        UObject* const Package = UObject::LoadPackage(nullptr, "Bare", 0);
        ASSERT_NE(Package, nullptr);
        const std::string Error = LoadErrorOf([] {
            UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Lonely", nullptr, LoadFlags_Throw, nullptr);
        });
        EXPECT_NE(Error.find("PackageResolveFailed"), std::string::npos) << Error;
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
        // Memory only, the same name is found.
        EXPECT_EQ(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), OUTER_Any, "Lonely", nullptr, LoadFlags_NoFiles, nullptr),
                  FindObject<UPkgTestObject>(Package, "Lonely"));
    });
}

/*-----------------------------------------------------------------------------
    Damaged and hostile files.
-----------------------------------------------------------------------------*/

namespace
{

// Builds the sample for the damage tests: Outer is export 1 and Inner export 2, with Outer as both
// its outer and its reference. The caller keeps the package because its table offsets are valid
// once Build has run.
std::string SmallPackage(FTestPackage& P)
{
    const INT Class = P.TestClass();
    const INT Outer = P.Export("Outer", Class, 0, P.TestData(1, 0));
    P.Export("Inner", Class, Outer, P.TestData(2, Outer));
    return P.Build();
}

// Loads bytes as package "Bad"; 1 when the load failed cleanly (none, no fatal error).
UBOOL FailsCleanly(FLoadWorld& World, const std::string& Bytes)
{
    World.PutBytes("Bad", Bytes);
    // Turns a fatal error into an FTestFatalError exception, so one bad file is reported as a test
    // failure and the loop over the remaining cases goes on.
    FErrorTrap Trap;
    try
    {
        UObject* const Result = UObject::LoadPackage(nullptr, "Bad", LoadFlags_NoWarning);
        // Drops the linkers before the next try. Each case reuses the name "Bad", and a linker
        // left over from this one would answer for the new bytes.
        UObject::ResetLoaders(nullptr, 0, 0);
        // A load that succeeds counts as a failure here, and so does one that returns null but
        // leaves the load bracket open.
        return Result == nullptr && UObject::GObjBeginLoadCount == 0;
    }
    catch (const FTestFatalError& Error)
    {
        ADD_FAILURE() << "fatal: " << Error.what();
        return 0;
    }
}

template<class T> void Poke(std::string& Bytes, INT Offset, T Value)
{
    // Copies byte by byte because the offsets need not be aligned. Nothing checks the range:
    // Offset plus the size of T has to stay inside the string. T is spelled out in the calls to
    // fix how many bytes are overwritten.
    std::memcpy(&Bytes[(size_t)Offset], &Value, sizeof(T));
}

} // namespace

TEST(PackageLoad, EveryTruncationOfASmallPackageFailsCleanly)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        const std::string Whole = SmallPackage(P);
        // Runs from an empty file up to one that lacks just its last byte. The export table lies
        // at the end of the file, so even the shortest cut damages a record.
        for (size_t Cut = 0; Cut < Whole.size(); Cut++)
            EXPECT_TRUE(FailsCleanly(World, Whole.substr(0, Cut))) << "cut at " << Cut;
        // The full file under the same name shows that the cuts caused the failures, and that the
        // many failed loads left nothing behind that blocks a good one.
        World.PutBytes("Bad", Whole);
        EXPECT_NE(UObject::LoadPackage(nullptr, "Bad", 0), nullptr) << "the uncut file loads";
    });
}

TEST(PackageLoad, CountsOffsetsIndicesAndLoopsFromTheFileAreChecked)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        const std::string Whole = SmallPackage(P);
        // Read after SmallPackage, because building the file is what sets these offsets.
        const INT Exports = P.ExportOffset;
        const INT Imports = P.ImportOffset;
        // Export records: class(1) super(1) outer(4) name(1) flags(4) size(1) offset(1 or 2).
        const INT ExportSize = (INT)(Whole.size() - Exports) / 2;
        // The damage is a std::function because some of the cases capture the table offsets and
        // others capture nothing.
        struct FCase { const char* What; std::function<void(std::string&)> Damage; };
        // Offsets 12 to 32 are the summary's count and offset pairs for names, exports and
        // imports. An outer index lies 2 bytes into its record, behind two one-byte indices. In an
        // export record the name is at 6 (1 + 1 + 4) and the size at 11 (6 + 1 + 4).
        const std::vector<FCase> Cases =
        {
            { "name count huge",      [](std::string& B) { Poke<INT>(B, 12, 0x7FFFFFFF); } },
            { "name count negative",  [](std::string& B) { Poke<INT>(B, 12, -1); } },
            { "name offset past end", [&](std::string& B) { Poke<INT>(B, 16, (INT)B.size() + 1); } },
            { "export count huge",    [](std::string& B) { Poke<INT>(B, 20, 0x10000000); } },
            { "export offset negative", [](std::string& B) { Poke<INT>(B, 24, -5); } },
            { "import count huge",    [](std::string& B) { Poke<INT>(B, 28, 0x7FFFFFF0); } },
            { "import offset past end", [&](std::string& B) { Poke<INT>(B, 32, (INT)B.size()); } },
            { "import outer loops",   [&](std::string& B) { Poke<INT>(B, Imports + 2, -1); } },           // Core's outer is itself
            { "import outer positive", [&](std::string& B) { Poke<INT>(B, Imports + 2, 1); } },
            { "import outer past table", [&](std::string& B) { Poke<INT>(B, Imports + 2, -100); } },
            { "export outer is itself", [&](std::string& B) { Poke<INT>(B, Exports + 2, 1); } },
            { "export outers loop",   [&](std::string& B) { Poke<INT>(B, Exports + 2, 2); } },            // Outer inside Inner inside Outer
            { "export outer past table", [&](std::string& B) { Poke<INT>(B, Exports + 2, 50); } },
            { "export class is itself", [&](std::string& B) { B[(size_t)Exports] = 0x01; } },
            { "export class past table", [&](std::string& B) { B[(size_t)Exports] = 0x3F; } },
            { "export name past table", [&](std::string& B) { B[(size_t)Exports + 6] = 0x3F; } },
            { "export size past end", [&](std::string& B) { B[(size_t)Exports + ExportSize + 11] = 0x3F; } },
        };
        for (const FCase& Case : Cases)
        {
            // A new copy for each case, so that a failure belongs to one kind of damage and not to
            // the sum of those before it.
            std::string Bytes = Whole;
            Case.Damage(Bytes);
            EXPECT_TRUE(FailsCleanly(World, Bytes)) << Case.What;
        }
    });
}

TEST(PackageLoad, ImportsThatLoopBetweenPackagesFailInsteadOfRecursing)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        // A.Klass's class is B.Klass, whose class is A.Klass: both imports verify,
        // but neither object can ever be made.
        FTestPackage A, B;
        {
            const INT PkgB = A.Import("Core", "Package", 0, "LoopB");
            // The import says that LoopB's Klass is of class LoopA.Klass, which matches what LoopB
            // really exports. That is why checking the import succeeds and the loop appears only
            // when an object is to be created.
            const INT Klass = A.Import("LoopA", "Klass", PkgB, "Klass");
            A.Export("Klass", Klass, 0, {});
        }
        {
            const INT PkgA = B.Import("Core", "Package", 0, "LoopA");
            const INT Klass = B.Import("LoopB", "Klass", PkgA, "Klass");
            B.Export("Klass", Klass, 0, {});
        }
        World.Put("LoopA", A);
        World.Put("LoopB", B);
        FErrorTrap Trap;
        // Making A's Klass needs B's Klass as its class, and that needs A's again. The loader has
        // to notice that it is already at work on the first one and give up with null; otherwise
        // the stack would run out.
        EXPECT_EQ(UObject::LoadPackage(nullptr, "LoopA", LoadFlags_NoWarning), nullptr);
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
    });
}

TEST(PackageLoad, CheckpointsAreReadFromFlashMemoryByTheirExactName)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        P.Export("Saved", P.TestClass(), 0, P.TestData(7, 0));
        World.Put("Check", P);
        FFileManager* const OldPersist = GPersistFileManager;
        // Checkpoints are read through the persistent file manager. Pointing it at the ordinary
        // one lets the temporary disk play the part of the flash memory.
        GPersistFileManager = GFileManager;
        GIsCheckpointing = 1;

        UObject* const Outer = UObject::CreatePackage(nullptr, "Check");
        // Here the package object and the file name are given separately, and the result has to be
        // the very package passed in, not a new one named after the file.
        ASSERT_EQ(UObject::LoadPackage(Outer, "../System/Check.u", LoadFlags_None), Outer);
        UPkgTestObject* const Saved = FindObject<UPkgTestObject>(Outer, "Saved");
        ASSERT_NE(Saved, nullptr);
        EXPECT_EQ(Saved->Value, 7);

        // A missing checkpoint is the save-game device's file error, not a load error.
        INT Code = 0;
        try
        {
            UObject::LoadPackage(UObject::CreatePackage(nullptr, "Gone"), "../System/Gone.u", LoadFlags_None);
        }
        catch (const FFileError& Error)
        {
            // Packs both numbers into one value: code 665 and source 665 give 665 * 1000 + 665 =
            // 665665. Code stays 0 if nothing is thrown, so a missing exception fails the
            // comparison as well.
            Code = Error.Code * 1000 + Error.Source;
        }
        EXPECT_EQ(Code, 665665);
        // The file error passes through the loader as an exception, and the load bracket must be
        // closed on that path too.
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
        GIsCheckpointing = 0;
        // Put back while World still exists, so the global does not go on pointing at a file
        // manager borrowed for this test.
        GPersistFileManager = OldPersist;
    });
}

TEST(PackageLoad, RebindingAnObjectClearsItsOldExportRow)
{
    RunInFreshProcess([] {
        FLoadWorld World;
        FTestPackage P;
        P.Export("Bound", P.TestClass(), 0, P.TestData(3, 0));
        World.Put("Rows", P);
        UObject* const Package = UObject::LoadPackage(nullptr, "Rows", LoadFlags_None);
        ASSERT_NE(Package, nullptr);
        UObject* const Bound = FindObject<UPkgTestObject>(Package, "Bound");
        ASSERT_NE(Bound, nullptr);
        // Linker and row are fetched before the rebinding, because afterwards the object no longer
        // knows them.
        ULinkerLoad* const Linker = (ULinkerLoad*)Bound->GetLinker();
        ASSERT_NE(Linker, nullptr);
        const INT Row = (INT)Bound->GetLinkerIndex();
        // The link runs both ways: the object knows its linker and row, and the row points back at
        // the object.
        EXPECT_EQ(Linker->ExportMap(Row).Get_Object(), Bound);
        // Unbinding has to clear the row as well. A pointer left in ExportMap would outlive the
        // binding, and a later load could hand out an object that no longer belongs to that
        // linker.
        Bound->SetLinker(nullptr, INDEX_NONE);
        EXPECT_EQ(Linker->ExportMap(Row).Get_Object(), nullptr);
    });
}
