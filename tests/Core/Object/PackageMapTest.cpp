// The network package map: numbering the exports and names of loaded
// packages, older generations on the other side, the sandbox, names through a
// real bit stream, the class caches and their sharing between copied maps,
// and struct members that the map cannot number. Every scenario loads
// packages, so each runs in a fresh copy of this program.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

#include "Core.h"
#include "ByteArchive.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "PackageTestSupport.h"

namespace
{

// A started object system whose package files live in memory.
struct FMapWorld
{
    // Packages reach the loader through this store, so a scenario has to Put a package before
    // Linker or a map can find it by name.
    FMemoryPackageFiles Files;
    FWarnCapture        Warn;

    FMapWorld() { StartInMemoryPackageWorld(Files); }

    // The file image is built at this moment. A scenario that edits a package's names or
    // generations by hand must do so before this call, and the edits have to survive this second
    // Build.
    void Put(const char* Name, FTestPackage& Package) { Files.Put(Name, Package.Build()); }

    // The package's reader, made without creating an export or following an import.
    static ULinkerLoad* Linker(const char* Name)
    {
        // LoadPackage returns the package and not its reader, so the reader is picked out of the
        // live loaders by its LinkerRoot. A null package skips the loop and ends in the failure
        // below.
        UObject* const Package = UObject::LoadPackage(nullptr, Name, LoadFlags_VerifyOnly | LoadFlags_NoVerify);
        for (INT i = 0; Package && i < UObject::GObjLoaders.Num(); i++)
            if (UObject::GetLoader(i)->LinkerRoot == Package)
                return UObject::GetLoader(i);
        // ADD_FAILURE marks the test as failed but does not stop it, and unlike ASSERT_ macros it
        // may stand in a function that returns a value. The caller goes on with a null linker.
        ADD_FAILURE() << "no linker for " << Name;
        return nullptr;
    }

    static UPackageMap* NewMap()
    {
        // A new map lists no packages. AddLinker fills the list, and Compute must follow before
        // object and name indices mean anything.
        return ConstructObject<UPackageMap>(UPackageMap::StaticClass());
    }

    // A map of these packages in this order, numbered.
    static UPackageMap* ComputedMap(std::initializer_list<const char*> Names)
    {
        // The order of Names decides the numbering, so callers may write indices as plain numbers:
        // with packages of 2 and 3 exports, the second package's objects are 2, 3 and 4.
        UPackageMap* const Map = NewMap();
        for (const char* Name : Names)
            Map->AddLinker(Linker(Name));
        Map->Compute();
        return Map;
    }
};

// A package of test objects with these names, each holding Value = its position + 1.
FTestPackage ObjectsNamed(std::initializer_list<const char*> Names)
{
    // Exports are added in the order of the names and nothing else is exported, so an object's
    // export row is its position in the list. For { "First", "Second" }, Second is row 1 and holds
    // Value 2.
    FTestPackage Package;
    const INT Class = Package.TestClass();
    INT Value = 1;
    for (const char* Name : Names)
        Package.Export(Name, Class, 0, Package.TestData(Value++, 0));
    return Package;
}

// Finds the row of a name in the package's own table, ignoring case, or INDEX_NONE. Tests compare
// with this row and not with a fixed number because the package builder lays out the table.
INT NameRow(ULinkerLoad* Linker, const char* Text)
{
    for (INT i = 0; i < Linker->NameMap.Num(); i++)
        if (appStricmp(*Linker->NameMap(i), Text) == 0)
            return i;
    return INDEX_NONE;
}

// Keeps the order of the list, so comparing the result checks where a package stands as well as
// whether it is there.
std::vector<std::string> PackagesOf(UPackageMap* Map)
{
    std::vector<std::string> Names;
    for (INT i = 0; i < Map->List.Num(); i++)
        Names.push_back(Map->List(i).Parent->GetName());
    return Names;
}

} // namespace

/*-----------------------------------------------------------------------------
    Numbering.
-----------------------------------------------------------------------------*/

TEST(PackageMap, NumbersPackagesInOrderAndASharedNameKeepsTheFirstIndex)
{
    // PkgA has two exports and takes indices 0 and 1, so PkgB's Ash is 2 and its Fire is 3. Fire
    // stands in both name tables, which is what puts the shared-name rule to the test.
    RunInFreshProcess([] {
        FMapWorld World;
        FTestPackage A = ObjectsNamed({ "Fire", "Smoke" });
        FTestPackage B = ObjectsNamed({ "Ash", "Fire" });
        World.Put("PkgA", A);
        World.Put("PkgB", B);
        ULinkerLoad* const LA = FMapWorld::Linker("PkgA");
        ULinkerLoad* const LB = FMapWorld::Linker("PkgB");
        UPackageMap* const Map = FMapWorld::NewMap();
        // Before any package is added the map must already answer: a count of zero and no cache
        // for a class it cannot number.
        EXPECT_EQ(Map->MaxObjectIndex, 0u);
        EXPECT_EQ(Map->GetClassNetCache(UPkgTestObject::StaticClass()), nullptr);

        EXPECT_EQ(Map->AddLinker(LA), 0);
        EXPECT_EQ(Map->AddLinker(LB), 1);
        EXPECT_EQ(Map->AddLinker(LA), 0) << "a package is listed once";
        EXPECT_EQ(Map->List(1).ObjectBase, INDEX_NONE) << "bases wait for Compute";
        Map->Compute();

        ASSERT_EQ(Map->List.Num(), 2);
        EXPECT_EQ(Map->GetMaxObjectIndex(), 4u);
        EXPECT_EQ(Map->List(1).ObjectBase, 2);
        EXPECT_EQ(Map->List(1).NameBase, LA->NameMap.Num());
        // The name range counts the rows of both tables in full. Fire takes up a row in each,
        // although NameIndices points to just one of them.
        EXPECT_EQ(Map->MaxNameIndex, (DWORD)(LA->NameMap.Num() + LB->NameMap.Num()));
        // Neither package sets a generation list here, which leaves one generation, and Compute
        // has to settle the remote side on that same one.
        EXPECT_EQ(Map->List(0).LocalGeneration, 1);
        EXPECT_EQ(Map->List(0).RemoteGeneration, 1);

        const FName Fire("Fire", FNAME_Find), Ash("Ash", FNAME_Find);
        // Fire resolves to its row in PkgA with no offset, since PkgA's names start at 0. Ash is
        // looked up in PkgB, so PkgA's whole table size is added to its row.
        EXPECT_EQ(Map->NameIndices(Fire.GetIndex()), NameRow(LA, "Fire"));
        EXPECT_EQ(Map->NameIndices(Ash.GetIndex()), LA->NameMap.Num() + NameRow(LB, "Ash"));

        // Index 3 less PkgB's base of 2 gives export row 1, which is Fire. PkgA has a Fire too, at
        // index 0, so the full path is checked and not just the name.
        UObject* const BFire = Map->IndexToObject(3, 1);
        ASSERT_NE(BFire, nullptr);
        EXPECT_STREQ(BFire->GetPathName(), "PkgB.Fire");
        EXPECT_EQ(Map->ObjectToIndex(BFire), 3);
        EXPECT_EQ(Map->ObjectToIndex(nullptr), INDEX_NONE);
        EXPECT_EQ(Map->ObjectToIndex(Map), INDEX_NONE) << "an object from no package";
    });
}

// A package the peer skips leaves a connection's list before it joins: the
// next numbering sends that package's objects as none, and the packages
// after it move down into its place, never its objects into theirs.
TEST(PackageMap, APackageLeftOutOfTheListIsNumberedNoMore)
{
    RunInFreshProcess([] {
        FMapWorld World;
        FTestPackage A = ObjectsNamed({ "Fire", "Smoke" });
        FTestPackage B = ObjectsNamed({ "Ash", "Ember", "Soot" });
        World.Put("PkgA", A);
        World.Put("PkgB", B);
        // PkgA holds indices 0 and 1, PkgB 2 to 4. Both objects below are loaded while their
        // packages are listed, so later answers can differ through the numbering alone.
        UPackageMap* const Map = FMapWorld::ComputedMap({ "PkgA", "PkgB" });
        UObject* const Smoke = Map->IndexToObject(1, 1);
        UObject* const Ember = Map->IndexToObject(3, 1);
        ASSERT_TRUE(Smoke && Ember);
        ASSERT_EQ(Map->ObjectToIndex(Smoke), 1);

        // Removing the entry does not renumber anything by itself; Compute does. Ember is row 1 of
        // PkgB, so its index goes from 2 + 1 = 3 to 0 + 1 = 1.
        Map->List.Remove(0);
        Map->Compute();
        EXPECT_EQ(Map->ObjectToIndex(Smoke), INDEX_NONE) << "a package out of the list numbers nothing";
        EXPECT_EQ(Map->ObjectToIndex(Ember), 1) << "the next package starts where the one left out started";
        // The second argument is 0, so nothing may be loaded here. Ember is found because it was
        // created earlier under its old index.
        EXPECT_EQ(Map->IndexToObject(1, 0), Ember);
        EXPECT_EQ(Map->GetMaxObjectIndex(), 3u);
    });
}

// Runs one map through several pairs of remote generations. The counts of a package must come from
// the generation both sides have, cut to what its tables really hold.
TEST(PackageMap, OnlyWhatThePeersGenerationHasIsNumberedAndPeerValuesAreClamped)
{
    RunInFreshProcess([] {
        FMapWorld World;
        FTestPackage Gen = ObjectsNamed({ "Old", "Newer", "Newest" });
        // The first Build fills Names, whose size the generation list needs. Put builds once more
        // with the list set below.
        Gen.Build();
        const INT AllNames = (INT)Gen.Names.size();
        // The first generation ends after one export and two names, the second covers the whole
        // file. A peer at generation 1 therefore knows Old but neither Newer nor Newest.
        Gen.Generations = { FGenerationInfo(1, 2), FGenerationInfo(3, AllNames) };
        World.Put("Gen", Gen);
        // A file whose generation list claims more, or less, than its tables hold.
        FTestPackage Lies = ObjectsNamed({ "Only" });
        Lies.Build();
        // Generation 1 claims 1000 exports and must be cut to the single one there is, generation
        // 2 claims -4 and must become 0, and generation 3 tells the truth.
        Lies.Generations = { FGenerationInfo(1000, 100000), FGenerationInfo(-4, -4), FGenerationInfo(1, (INT)Lies.Names.size()) };
        World.Put("Lies", Lies);

        UPackageMap* const Map = FMapWorld::ComputedMap({ "Gen", "Lies" });
        // Both objects are loaded while the whole package is numbered, because the loop below asks
        // for their indices even when the peer's generation leaves Newer out.
        UObject* const Old = Map->IndexToObject(0, 1);
        UObject* const Newer = Map->IndexToObject(1, 1);
        ASSERT_NE(Old, nullptr);
        ASSERT_NE(Newer, nullptr);

        // Remote is what the peer sent for Gen, and Objects, Names and RemoteAfter are what
        // Compute must make of it. LiesRemote and LiesObjects are the same input and result for
        // the second package.
        struct FCase { INT Remote; INT Objects, Names, RemoteAfter; INT LiesRemote; INT LiesObjects; };
        const FCase Cases[] = {
            {  1, 1, 2,        1,  1, 1 },      // the peer's older file: only its first generation
            {  0, 3, AllNames, 2,  2, 0 },      // 0 means "the same as local"
            {  2, 3, AllNames, 2,  0, 1 },
            {  7, 3, AllNames, 7,  9, 1 },      // a newer file on the other side counts as ours
            { -5, 3, AllNames, 2, -1, 1 },      // no sane peer sends this: the same as local
        };
        for (const FCase& Case : Cases)
        {
            // Compute may write the generation back, as when 0 or -5 turns into 2, so both values
            // are set again before each pass. A 7 stays 7 although the counts used are those of
            // generation 2.
            Map->List(0).RemoteGeneration = Case.Remote;
            Map->List(1).RemoteGeneration = Case.LiesRemote;
            Map->Compute();
            EXPECT_EQ(Map->List(0).ObjectCount, Case.Objects) << Case.Remote;
            EXPECT_EQ(Map->List(0).NameCount, Case.Names) << Case.Remote;
            EXPECT_EQ(Map->List(0).RemoteGeneration, Case.RemoteAfter) << Case.Remote;
            EXPECT_EQ(Map->List(1).ObjectCount, Case.LiesObjects) << Case.LiesRemote;
            // The claim of 100000 names must not get past the table that was loaded, since the
            // count is used to number its rows.
            EXPECT_LE(Map->List(1).NameCount, FMapWorld::Linker("Lies")->NameMap.Num()) << Case.LiesRemote;
            EXPECT_EQ(Map->ObjectToIndex(Old), 0);
            // Newer is export row 1, so it has an index as soon as more than one object is
            // counted. In the first case the count is 1 and it has none.
            EXPECT_EQ(Map->ObjectToIndex(Newer), Case.Objects > 1 ? 1 : INDEX_NONE) << Case.Remote;
            // The total follows the reduced counts and not the file sizes: the first case gives 1
            // + 1 = 2, the second 3 + 0 = 3.
            EXPECT_EQ(Map->GetMaxObjectIndex(), (DWORD)(Case.Objects + Case.LiesObjects));
            // The index just past the map is none, whatever the counts.
            EXPECT_EQ(Map->IndexToObject((INT)Map->GetMaxObjectIndex(), 1), nullptr);
        }
        // The loads made above must have closed the load brackets they opened; a count left above
        // zero would keep later loads from finishing.
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
    });
}

// The same map is used in two roles: as a list of packages to number, and as the sandbox passed to
// StaticLoadObject as its last argument.
TEST(PackageMap, LocalOnlyPackagesStayOutAndASandboxRefusesThem)
{
    RunInFreshProcess([] {
        FMapWorld World;
        FTestPackage Local = ObjectsNamed({ "Secret" });
        Local.PackageFlags = PackageFlags_LocalOnly;
        World.Put("Local", Local);
        FTestPackage Shared = ObjectsNamed({ "Open" });
        Shared.PackageFlags = PackageFlags_Downloadable;
        Shared.Guid = FGuid(1, 2, 3, 4);
        World.Put("Shared", Shared);
        ULinkerLoad* const LL = FMapWorld::Linker("Local");
        ULinkerLoad* const LS = FMapWorld::Linker("Shared");

        UPackageMap* const Map = FMapWorld::NewMap();
        // The refusal must leave no entry behind. That is why Shared, added next, still gets index
        // 0.
        EXPECT_EQ(Map->AddLinker(LL), INDEX_NONE);
        EXPECT_EQ(Map->List.Num(), 0);
        EXPECT_EQ(Map->AddLinker(LS), 0);
        Map->Compute();
        EXPECT_FALSE(Map->SupportsPackage(LL->LinkerRoot));
        EXPECT_TRUE(Map->SupportsPackage(LS->LinkerRoot));
        EXPECT_STREQ(*Map->List(0).URL, "../System/Shared.u") << "a downloadable package offers its file";
        EXPECT_TRUE(Map->List(0).Guid == FGuid(1, 2, 3, 4));
        EXPECT_EQ(Map->List(0).PackageFlags, (DWORD)PackageFlags_Downloadable);
        EXPECT_EQ(Map->List(0).DownloadSize, Map->List(0).FileSize);

        EXPECT_NE(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Shared.Open", nullptr, 0, Map), nullptr);
        // LoadFlags_Throw turns the refusal into an error whose text can be examined, so the test
        // can tell a sandbox refusal from some other failed load.
        const std::string Error = LoadErrorOf([Map] {
            UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Local.Secret", nullptr, LoadFlags_Throw, Map);
        });
        EXPECT_NE(Error.find("Sandbox"), std::string::npos) << Error;
        // The refusal has to come before the export is created. A half-made Secret would be found
        // here.
        EXPECT_EQ(FindObject<UPkgTestObject>(LL->LinkerRoot, "Secret"), nullptr);
        // One load succeeded and one left by an error, and both must have given their load bracket
        // back.
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
        // Without a sandbox the same load is allowed.
        EXPECT_NE(UObject::StaticLoadObject(UPkgTestObject::StaticClass(), nullptr, "Local.Secret", nullptr, 0, nullptr), nullptr);
    });
}

// PkgA, PkgB, PkgD and PkgE get linkers and PkgC does not. Adding PkgA must bring in PkgB through
// its import and then PkgD through PkgB's.
TEST(PackageMap, AddingALinkerAddsTheLivePackagesItImportsAfterIt)
{
    RunInFreshProcess([] {
        FMapWorld World;
        FTestPackage A = ObjectsNamed({ "InA" });
        A.Import("Core", "Package", 0, "PkgB");
        A.Import("Core", "Package", 0, "PkgC");             // a file, but no live linker
        A.Import("Core", "PkgTestObject", 0, "PkgE");       // a live package's name, but not a package import
        FTestPackage B = ObjectsNamed({ "InB" });
        // With PkgA importing PkgB and PkgB importing PkgA, following imports ends only because a
        // package already in the list is not added again.
        B.Import("Core", "Package", 0, "PkgA");             // a loop back to the first
        B.Import("Core", "Package", 0, "PkgD");
        FTestPackage C = ObjectsNamed({ "InC" }), D = ObjectsNamed({ "InD" }), E = ObjectsNamed({ "InE" });
        World.Put("PkgA", A);
        World.Put("PkgB", B);
        World.Put("PkgC", C);
        World.Put("PkgD", D);
        World.Put("PkgE", E);
        // Linker does not follow imports, so each package that should count as live is opened by
        // name. PkgC is left out on purpose and stays a file in the store.
        ULinkerLoad* const LA = FMapWorld::Linker("PkgA");
        FMapWorld::Linker("PkgB");
        FMapWorld::Linker("PkgD");
        FMapWorld::Linker("PkgE");

        UPackageMap* const Map = FMapWorld::NewMap();
        EXPECT_EQ(Map->AddLinker(LA), 0);
        const std::vector<std::string> Expected{ "PkgA", "PkgB", "PkgD" };
        EXPECT_EQ(PackagesOf(Map), Expected);

        // Another map takes the same packages from this one.
        UPackageMap* const Other = FMapWorld::NewMap();
        // No Compute is called on Other, so the total of 3, one object from each package, shows
        // that CopyLinkers leaves the map numbered as well as filled.
        Other->CopyLinkers(Map);
        EXPECT_EQ(PackagesOf(Other), Expected);
        EXPECT_EQ(Other->GetMaxObjectIndex(), 3u);
    });
}

/*-----------------------------------------------------------------------------
    Values from the wire.
-----------------------------------------------------------------------------*/

TEST(PackageMap, IndexToObjectLoadsOnlyWhenAskedAndNothingOutsideTheMap)
{
    // Lazy takes indices 0 and 1, Later takes 2, and Broken takes 3 for Plain and 4 for Bad. The
    // map ends there, so 5 is the first index outside it.
    RunInFreshProcess([] {
        FMapWorld World;
        FTestPackage Lazy = ObjectsNamed({ "First", "Second" });
        FTestPackage Later = ObjectsNamed({ "Third" });
        // An export whose class is a plain object: the file is bad once it is created.
        FTestPackage Broken = ObjectsNamed({ "Plain" });
        Broken.Export("Bad", 1, 0, Broken.TestData(0, 0));
        World.Put("Lazy", Lazy);
        World.Put("Later", Later);
        World.Put("Broken", Broken);
        ULinkerLoad* const LL = FMapWorld::Linker("Lazy");
        UPackageMap* const Map = FMapWorld::NewMap();
        Map->AddLinker(LL);
        Map->AddLinker(FMapWorld::Linker("Later"));
        Map->AddLinker(FMapWorld::Linker("Broken"));
        Map->Compute();

        // Slots in the object table less the free ones gives the number of live objects. Comparing
        // it before and after catches any object made on the way, not just the one asked for.
        const INT ObjectsBefore = UObject::GObjObjects.Num() - UObject::GObjAvailable.Num();
        // INT(0x80000000) is the lowest INT. Taking a package base from it would overflow, so the
        // range has to be checked before any subtraction.
        for (INT Index : { -1, INT(0x80000000), 5, 1000 })
            EXPECT_EQ(Map->IndexToObject(Index, 1), nullptr) << Index;
        // Index 1 is within the map, but 0 asks for an existing object and Second has not been
        // created yet, so the answer is null.
        EXPECT_EQ(Map->IndexToObject(1, 0), nullptr);
        EXPECT_EQ(UObject::GObjObjects.Num() - UObject::GObjAvailable.Num(), ObjectsBefore) << "nothing was loaded";
        EXPECT_EQ(FindObject<UPkgTestObject>(LL->LinkerRoot, "Second"), nullptr);

        UPkgTestObject* const Second = (UPkgTestObject*)Map->IndexToObject(1, 1);
        ASSERT_NE(Second, nullptr);
        EXPECT_STREQ(Second->GetPathName(), "Lazy.Second");
        EXPECT_EQ(Second->Value, 2) << "created and loaded inside its own bracket";
        // Creating the object is not enough: both its data and its post-load step must be done by
        // the time IndexToObject returns.
        EXPECT_FALSE(Second->GetFlags() & (ObjectFlags_NeedLoad | ObjectFlags_NeedPostLoad));
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
        // The same call that gave null before the load now finds the object, still without
        // permission to load.
        EXPECT_EQ(Map->IndexToObject(1, 0), Second);
        EXPECT_EQ(Map->ObjectToIndex(Second), 1);

        UObject* const Third = Map->IndexToObject(2, 1);
        ASSERT_NE(Third, nullptr);
        EXPECT_STREQ(Third->GetPathName(), "Later.Third");
        EXPECT_EQ(Map->ObjectToIndex(Third), 2);

        // A peer's index into a bad file is a warning and no object, never a
        // load error thrown into the caller.
        const size_t WarningsBefore = World.Warn.Num();
        // Index 4 is Broken's base of 3 plus row 1, the export named Bad. The call must come back
        // with null even though loading was allowed.
        EXPECT_EQ(Map->IndexToObject(4, 1), nullptr);
        EXPECT_GT(World.Warn.Num(), WarningsBefore);
        // The failed load must also close its bracket, or one bad index would hold up the loads
        // that follow.
        EXPECT_EQ(UObject::GObjBeginLoadCount, 0);
    });
}

// Writes three names, reads the raw numbers back and then reads them as names. This pins down both
// the width of an index and the value that stands for an unknown name.
TEST(PackageMap, NamesTravelAsBoundedIndicesAndUnknownNamesArriveAsNone)
{
    RunInFreshProcess([] {
        FMapWorld World;
        FTestPackage Words = ObjectsNamed({ "Fire" });
        // Build fills the name table first, so the loop can top it up to exactly 1000 rows
        // whatever the builder put there.
        Words.Build();
        for (INT i = 0; Words.Names.size() < 1000; i++)
        {
            Words.Names.push_back("Word" + std::to_string(i));
            // Names and NameFlags run side by side, so each added name needs its flags entry too.
            Words.NameFlags.push_back(ObjectFlags_LoadContextFlags);
        }
        World.Put("Words", Words);
        ULinkerLoad* const Linker = FMapWorld::Linker("Words");
        ASSERT_EQ(Linker->NameMap.Num(), 1000);
        UPackageMap* const Map = FMapWorld::NewMap();
        Map->AddLinker(Linker);
        Map->Compute();
        ASSERT_EQ(Map->MaxNameIndex, 1000u);

        // The order matters here: MadeAfterCompute is created after the map was numbered, so its
        // name index can lie past the end of NameIndices. Vector tests the other case, a name that
        // existed but is in no listed package.
        FName Fire("Fire", FNAME_Find);
        FName Vector(NAME_Vector);                          // a name no package of the map has
        FName Later("MadeAfterCompute", FNAME_Add);         // beyond the map's name table
        FBitWriter Writer(256);
        // An unknown name returns false and still writes a value. If it wrote nothing, the reader
        // would take the next name's bits for this one.
        EXPECT_TRUE(Map->SerializeName(Writer, Fire));
        EXPECT_FALSE(Map->SerializeName(Writer, Vector));
        EXPECT_FALSE(Map->SerializeName(Writer, Later));
        ASSERT_FALSE(Writer.IsError());
        // Rows 0 to 999 and the extra value 1000 make 1001 possibilities, which fit in 10 bits
        // because 2^10 is 1024. Three names therefore take 30.
        EXPECT_EQ(Writer.GetNumBits(), 30) << "values up to 1000 take 10 bits each";

        FBitReader Values(Writer.GetData(), Writer.GetNumBits());
        // ReadInt takes the number of possible values, so 1001 allows 0 to 1000. The last of
        // these, equal to MaxNameIndex, marks a name the map does not know.
        EXPECT_EQ(Values.ReadInt(1001), (DWORD)NameRow(Linker, "Fire"));
        EXPECT_EQ(Values.ReadInt(1001), 1000u);
        EXPECT_EQ(Values.ReadInt(1001), 1000u);

        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        // The names start as Vector, so a None afterwards must come from the reading and cannot be
        // a leftover.
        FName Read[3] = { FName(NAME_Vector), FName(NAME_Vector), FName(NAME_Vector) };
        // Reading returns true for the unknown marker too; the caller learns of it from the None
        // and not from the result.
        for (FName& Name : Read)
            EXPECT_TRUE(Map->SerializeName(Reader, Name));
        EXPECT_TRUE(Read[0] == Fire);
        EXPECT_TRUE(Read[1] == NAME_None);
        EXPECT_TRUE(Read[2] == NAME_None);
        EXPECT_TRUE(Reader.AtEnd());
        EXPECT_FALSE(Reader.IsError());

        // A stream cut short reads None, never a name from the partial value.
        FBitReader Short(Writer.GetData(), 5);
        FName Cut(NAME_Vector);
        Map->SerializeName(Short, Cut);
        EXPECT_TRUE(Short.IsError());
        EXPECT_TRUE(Cut == NAME_None);
    });
}

/*-----------------------------------------------------------------------------
    Class caches. Classes and fields are made here and bound to export rows
    of a real package, which is all the map asks of them.
-----------------------------------------------------------------------------*/

namespace
{

// Rows are bound as 0 NetParent, 1 Health, 2 Armor, 3 ServerFire, 4 NetChild, 5 Ammo, 6 Speed, 7
// Loose, 8 NetNative and 9 Pose. Rows 10 and 11 stay free for the struct members test. With one
// package in the map, an object's index equals its row.
struct FNetClasses
{
    ULinkerLoad* Linker = nullptr;
    UClass* Parent = nullptr;
    UClass* Child = nullptr;
    UClass* Native = nullptr;
    UClass* Outside = nullptr;
    UIntProperty *Health = nullptr, *Armor = nullptr, *Ammo = nullptr, *Speed = nullptr, *Hidden = nullptr,
                 *Loose = nullptr, *Unbound = nullptr, *Pose = nullptr;
    UFunction* ServerFire = nullptr;

    explicit FNetClasses(FMapWorld& World)
    {
        FTestPackage Rows;
        const INT Class = Rows.TestClass();
        for (INT i = 0; i < 12; i++)
            Rows.Export(("Row" + std::to_string(i)).c_str(), Class, 0, Rows.TestData(i, 0));
        World.Put("Rows", Rows);
        // Bind uses this linker, so it must be set before the first class or property is made.
        Linker = FMapWorld::Linker("Rows");
        // NetScript has no linker and is not in the map. Its classes get an index all the same,
        // because they are bound to rows of the Rows package.
        UPackage* const Package = UObject::CreatePackage(nullptr, "NetScript");

        Parent = NewClass(Package, "NetParent", nullptr, 0);
        Health = NewProperty(Parent, "Health", 1, nullptr);
        Armor = NewProperty(Parent, "Armor", 2, Health);                // replicated under Health's condition
        ServerFire = ConstructObject<UFunction>(UFunction::StaticClass(), Parent, FName("ServerFire"));
        Bind(ServerFire, 3);
        // The order of NetFields decides the order of the records: Health becomes field 0, Armor 1
        // and ServerFire 2.
        Parent->NetFields.AddItem(Health);
        Parent->NetFields.AddItem(Armor);
        Parent->NetFields.AddItem(ServerFire);

        Child = NewClass(Package, "NetChild", Parent, 4);
        Ammo = NewProperty(Child, "Ammo", 5, Armor);                    // an owner in the parent class
        Speed = NewProperty(Child, "Speed", 6, nullptr);
        Hidden = NewProperty(Child, "Hidden", INDEX_NONE, nullptr);     // no index: not numbered
        Unbound = NewProperty(Child, "Unbound", INDEX_NONE, nullptr);
        Loose = NewProperty(Child, "Loose", 7, Unbound);                // owner without an index
        // Unbound is left out, so it never gets a record of its own. It serves only as the owner
        // of Loose, whose condition must then be numbered without it.
        for (UField* Field : { (UField*)Ammo, (UField*)Speed, (UField*)Hidden, (UField*)Loose })
            Child->NetFields.AddItem(Field);

        Native = NewClass(Package, "NetNative", Parent, 8);
        Native->ClassFlags |= ClassFlags_NativeReplication;
        Pose = NewProperty(Native, "Pose", 9, nullptr);
        Native->NetFields.AddItem(Pose);

        // A class with no row although its parent has one. The map must refuse a cache for it and
        // not fall back on the parent's.
        Outside = NewClass(Package, "NetOutside", Parent, INDEX_NONE);
    }

    // An object given INDEX_NONE stays without a linker, which is what makes the map treat it as
    // having no index.
    void Bind(UObject* Object, INT Row)
    {
        if (Row != INDEX_NONE)
            Object->SetLinker(Linker, Row);
    }
    UClass* NewClass(UPackage* Package, const char* Name, UClass* Super, INT Row)
    {
        UClass* const Class = ConstructObject<UClass>(UClass::StaticClass(), Package, FName(Name));
        // The parent is set by hand, and it is through this link that a class cache finds the
        // cache it continues from.
        Class->SuperField = Super;
        Bind(Class, Row);
        return Class;
    }
    // Owner null: the property is its own replication owner.
    UIntProperty* NewProperty(UClass* Class, const char* Name, INT Row, UIntProperty* Owner)
    {
        UIntProperty* const Property = ConstructObject<UIntProperty>(UIntProperty::StaticClass(), Class, FName(Name));
        Property->PropertyFlags |= PropertyFlags_Net;
        // Properties with the same RepOwner share a condition. Armor names Health, so the two get
        // one condition between them.
        Property->RepOwner = Owner ? Owner : Property;
        Bind(Property, Row);
        return Property;
    }

    // Each call gives a separate map over the same linker with no caches yet, so caches and their
    // reference counts start afresh unless a test copies a map.
    UPackageMap* NewMap()
    {
        UPackageMap* const Map = FMapWorld::NewMap();
        Map->AddLinker(Linker);
        Map->Compute();
        return Map;
    }
};

// NetIndex counts on through the parent classes, while Condition is INDEX_NONE for a function,
// which has no replication condition.
struct FRecordCase { UField* Field; INT NetIndex; INT Condition; };

// Cases must list the class's own records in order, without those of its parents. The ASSERT
// inside leaves just this helper, so the test goes on after a wrong count.
void ExpectRecords(FClassNetCache* Cache, std::initializer_list<FRecordCase> Cases)
{
    ASSERT_EQ(Cache->Fields.Num(), (INT)Cases.size()) << Cache->Class->GetName();
    INT i = 0;
    for (const FRecordCase& Case : Cases)
    {
        const FFieldNetCache& Record = Cache->Fields(i++);
        EXPECT_EQ(Record.Field, Case.Field) << Case.Field->GetName();
        EXPECT_EQ(Record.FieldNetIndex, Case.NetIndex) << Case.Field->GetName();
        EXPECT_EQ(Record.ConditionIndex, Case.Condition) << Case.Field->GetName();
        // Both lookups must return the very record held in Fields, so the addresses are compared
        // and not the contents.
        EXPECT_EQ(Cache->GetFromField(Case.Field), &Record);
        EXPECT_EQ(Cache->GetFromIndex(Case.NetIndex), &Record);
    }
}

// Here the parents' properties are included, in the order in which they are stored.
std::vector<UField*> RepFieldsOf(FClassNetCache* Cache)
{
    std::vector<UField*> Fields;
    for (INT i = 0; i < Cache->RepProperties.Num(); i++)
        Fields.push_back(Cache->RepProperties(i)->Field);
    return Fields;
}

} // namespace

TEST(PackageMapClassCache, FieldsNumberAfterTheParentsAndShareTheirOwnersCondition)
{
    RunInFreshProcess([] {
        FMapWorld World;
        FNetClasses C(World);
        UPackageMap* const Map = C.NewMap();

        // Child is asked for first on purpose, since the parent's cache has to be made before the
        // child knows where its numbers start.
        FClassNetCache* const ChildCache = Map->GetClassNetCache(C.Child);
        ASSERT_NE(ChildCache, nullptr);
        FClassNetCache* const ParentCache = Map->GetClassNetCache(C.Parent);
        ASSERT_NE(ParentCache, nullptr);
        EXPECT_EQ(ChildCache->Super, ParentCache) << "the parent's cache was made on the way";
        EXPECT_EQ(Map->GetClassNetCache(C.Child), ChildCache) << "made once";

        EXPECT_EQ(ParentCache->FieldsBase, 0);
        // Health opens condition 0, Armor joins it through its owner, and ServerFire takes a field
        // index without using up a condition.
        ExpectRecords(ParentCache, { { C.Health, 0, 0 }, { C.Armor, 1, 0 }, { C.ServerFire, 2, INDEX_NONE } });
        EXPECT_EQ(ParentCache->RepConditionCount, 1);

        // The parent has fields 0 to 2, so the child starts at 3, and its three numbered fields
        // end the range at 6. Hidden has no index and leaves no gap.
        EXPECT_EQ(ChildCache->FieldsBase, 3);
        EXPECT_EQ(ChildCache->GetMaxIndex(), 6);
        // Ammo's owner is Armor in the parent, so it reuses condition 0. Speed is its own owner
        // and opens 1. Loose's owner has no record, so Loose opens 2.
        ExpectRecords(ChildCache, { { C.Ammo, 3, 0 }, { C.Speed, 4, 1 }, { C.Loose, 5, 2 } });
        EXPECT_EQ(ChildCache->RepConditionCount, 3);
        EXPECT_EQ(ChildCache->GetFromField(C.Hidden), nullptr);
        // A field of the parent is found through the child's cache as the parent's own record, not
        // as a copy.
        EXPECT_EQ(ChildCache->GetFromField(C.Health), ParentCache->GetFromField(C.Health));
        const std::vector<UField*> ChildReps{ C.Health, C.Armor, C.Ammo, C.Speed, C.Loose };
        EXPECT_EQ(RepFieldsOf(ChildCache), ChildReps);
        for (INT Index : { -1, 6, 1000 })
            EXPECT_EQ(ChildCache->GetFromIndex(Index), nullptr) << Index;

        // A natively replicating class numbers its fields but keeps them out of RepProperties.
        FClassNetCache* const NativeCache = Map->GetClassNetCache(C.Native);
        ASSERT_NE(NativeCache, nullptr);
        // Pose has index 3, the same as Ammo: sibling classes both start after the parent. Its
        // condition is 1 because the parent used just condition 0.
        ExpectRecords(NativeCache, { { C.Pose, 3, 1 } });
        const std::vector<UField*> ParentReps{ C.Health, C.Armor };
        EXPECT_EQ(RepFieldsOf(NativeCache), ParentReps);

        // A class outside the map has no cache, and none is kept for it.
        const INT Cached = Map->ClassFieldIndices.Num();
        // Asking twice shows that the first refusal left nothing behind that the second could
        // find, and the count confirms it.
        EXPECT_EQ(Map->GetClassNetCache(C.Outside), nullptr);
        EXPECT_EQ(Map->GetClassNetCache(C.Outside), nullptr);
        EXPECT_EQ(Map->ClassFieldIndices.Num(), Cached);
    });
}

TEST(PackageMapClassCache, CopiesShareCachesAndEitherMapMayGoFirst)
{
    RunInFreshProcess([] {
        FMapWorld World;
        FNetClasses C(World);
        // One pass deletes the original first, the other the copy. Each pass builds new maps, so
        // the counts begin again while the classes are shared.
        for (UBOOL bOriginalFirst : { 1, 0 })
        {
            UPackageMap* const Original = C.NewMap();
            FClassNetCache* const ChildCache = Original->GetClassNetCache(C.Child);
            ASSERT_NE(ChildCache, nullptr);
            FClassNetCache* const ParentCache = ChildCache->Super;

            UPackageMap* const Copy = FMapWorld::NewMap();
            Copy->Copy(Original);
            // Copying a map onto itself must neither lose its caches nor take a second share; the
            // count of 2 below depends on that.
            Copy->Copy(Copy);
            EXPECT_EQ(Copy->GetClassNetCache(C.Child), ChildCache) << "shared, not rebuilt";
            EXPECT_EQ(Copy->List.Num(), 1);
            EXPECT_EQ(Copy->GetMaxObjectIndex(), Original->GetMaxObjectIndex());
            // The copy numbers objects without a Compute of its own: Speed is bound to row 6 and
            // the only package starts at 0.
            EXPECT_EQ(Copy->ObjectToIndex(C.Speed), 6);
            EXPECT_EQ(ChildCache->RefCount, 2);
            EXPECT_EQ(ParentCache->RefCount, 3) << "two maps and the child cache";

            // A third map that copies and then copies something else gives its share back.
            UPackageMap* const Passing = FMapWorld::NewMap();
            // Passing briefly brings the child's count to 3, and copying an empty map brings it
            // back to 2. Deleting Passing afterwards must not give the share back again.
            Passing->Copy(Original);
            Passing->Copy(FMapWorld::NewMap());
            EXPECT_EQ(ChildCache->RefCount, 2);
            delete Passing;

            UPackageMap* const First = bOriginalFirst ? Original : Copy;
            UPackageMap* const Survivor = bOriginalFirst ? Copy : Original;
            delete First;
            // ChildCache is still valid to read here because Survivor holds the last share.
            EXPECT_EQ(ChildCache->RefCount, 1);
            FClassNetCache* const Kept = Survivor->GetClassNetCache(C.Child);
            ASSERT_EQ(Kept, ChildCache);
            // Index 1 belongs to the parent's records, so this also shows that the child's hold on
            // its parent's cache outlived the deleted map.
            EXPECT_EQ(Kept->GetFromIndex(1)->Field, C.Armor) << "the parent's records are still there";
            EXPECT_EQ(Kept->GetFromField(C.Loose)->ConditionIndex, 2);
            delete Survivor;            // the last holder frees both caches, once
        }
    });
}

// Collects the references a reference walk (the collector's) is shown.
TEST(PackageMapClassCache, AReferenceWalkSeesPackagesLinkersAndEachCachedClassOnce)
{
    RunInFreshProcess([] {
        FMapWorld World;
        FNetClasses C(World);
        UPackageMap* const Map = C.NewMap();
        // Asking for Child caches Parent as well, which is why both classes are expected in the
        // walk below.
        ASSERT_NE(Map->GetClassNetCache(C.Child), nullptr);

        // The map serializes itself into an archive that notes the objects it is shown, so the
        // test can count how often each one turns up.
        FReferenceList Walk;
        Map->Serialize(Walk);
        const auto Count = [&](UObject* Object) { return std::count(Walk.Seen.begin(), Walk.Seen.end(), Object); };
        EXPECT_EQ(Count(C.Linker->LinkerRoot), 1);
        EXPECT_EQ(Count(C.Linker), 2) << "the package's linker and the linker map's key";
        EXPECT_EQ(Count(C.Child), 1);
        EXPECT_EQ(Count(C.Parent), 1);
        EXPECT_EQ(Count(C.Health), 0) << "the caches themselves are not walked";
        EXPECT_EQ(Map->GetClassNetCache(C.Child)->Class, C.Child) << "walking changes nothing";
    });
}

/*-----------------------------------------------------------------------------
    Struct members on the wire.
-----------------------------------------------------------------------------*/

TEST(PackageMap, StructMembersWithoutAnIndexAreSkippedOnBothSides)
{
    // X and Z are given export rows and Y is not. Both sides decide from the map which members to
    // send, so they skip the same one without any mark in the stream.
    RunInFreshProcess([] {
        FMapWorld World;
        FNetClasses C(World);
        UPackageMap* const Map = C.NewMap();
        UPackage* const Package = UObject::CreatePackage(nullptr, "NetStructs");

        UStruct* const Triple = ConstructObject<UStruct>(UStruct::StaticClass(), Package, FName("Triple"));
        UIntProperty* const Members[3] = {
            ConstructObject<UIntProperty>(UIntProperty::StaticClass(), Triple, FName("X")),
            ConstructObject<UIntProperty>(UIntProperty::StaticClass(), Triple, FName("Y")),
            ConstructObject<UIntProperty>(UIntProperty::StaticClass(), Triple, FName("Z")),
        };
        // The member list is chained by hand, and Link then lays the members out one after the
        // other: three INTs of 4 bytes make 12.
        Triple->Children = Members[0];
        Members[0]->Next = Members[1];
        Members[1]->Next = Members[2];
        FArchive Ar;
        Triple->Link(Ar, 1);
        ASSERT_EQ(Triple->GetPropertiesSize(), 12);
        // These are the two rows FNetClasses leaves free, so no index is shared with its classes
        // or fields.
        C.Bind(Members[0], 10);
        C.Bind(Members[2], 11);                 // Y stays without an index

        UStruct* const Holder = ConstructObject<UStruct>(UStruct::StaticClass(), Package, FName("Holder"));
        UStructProperty* const Property = ConstructObject<UStructProperty>(UStructProperty::StaticClass(), Holder, FName("Value"));
        // Struct is set before Holder is linked, and Triple has been linked already, so the inner
        // struct's size is known when the property is laid out.
        Property->Struct = Triple;
        Holder->Children = Property;
        Holder->Link(Ar, 1);

        INT In[3] = { 1, 2, 3 };
        FBitWriter Writer(256);
        EXPECT_TRUE(Property->NetSerializeItem(Writer, Map, In));
        // Two members of 32 bits each make 64, with nothing added for the missing Y.
        EXPECT_EQ(Writer.GetNumBits(), 64) << "X and Z only";
        FBitReader Reader(Writer.GetData(), Writer.GetNumBits());
        // The marker 7 is none of the values sent, so Out[1] still being 7 shows that the reader
        // left Y alone and did not set it to zero.
        INT Out[3] = { 7, 7, 7 };
        Property->NetSerializeItem(Reader, Map, Out);
        EXPECT_TRUE(Reader.AtEnd());
        EXPECT_EQ(Out[0], 1);
        EXPECT_EQ(Out[1], 7);
        EXPECT_EQ(Out[2], 3);

        // Without a map no member can be numbered, so neither side sends any.
        FBitWriter NoMap(256);
        Property->NetSerializeItem(NoMap, nullptr, In);
        EXPECT_EQ(NoMap.GetNumBits(), 0);
    });
}

/*-----------------------------------------------------------------------------
    The base map writes no object references.
-----------------------------------------------------------------------------*/

TEST(PackageMap, TheBaseMapCannotSendObjects)
{
    // Both calls must stop with a fatal error. Each expected text names its own method, so an
    // error raised by the other one would not pass.
    RunInFreshProcess([] {
        FMapWorld World;
        UPackageMap* const Map = FMapWorld::NewMap();
        FBitWriter Writer(64);
        UObject* Object = Map;
        EXPECT_FATAL("Unexpected UPackageMap::CanSerializeObject", Map->CanSerializeObject(Object));
        EXPECT_FATAL("Unexpected UPackageMap::SerializeObject", Map->SerializeObject(Writer, UObject::StaticClass(), Object));
    });
}
