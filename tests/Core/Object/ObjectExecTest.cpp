// The object system's console commands on a small object graph: reading and
// setting properties, reference listings with the shortest route from the
// root set, the class tree, package dependencies, the memory listing and the
// property dump. Each scenario starts the object system in a fresh copy of
// this program.
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include "Core.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"

// Members in declaration order, each declared as a property.
class UExecTestThing : public UObject
{
    DECLARE_CLASS(UExecTestThing, UObject, 0, Core)
    INT      Health;
    INT      Slots[3];
    FString  Tag;
    UObject* Other;
    // Leaves Health alone. The value copied from the defaults is already in place when the
    // constructor runs, so a new object starts with 7.
    UExecTestThing() {}
    // Describes the members to the property system by their real offsets, so the console commands
    // read and write the C++ fields directly. A new member stays invisible to those commands until
    // it is added here.
    void StaticConstructor()
    {
        UClass* const Class = GetClass();
        new(Class, "Health") UIntProperty(EC_CppProperty, STRUCT_OFFSET(UExecTestThing, Health), "", 0);
        UIntProperty* const SlotsProperty = new(Class, "Slots") UIntProperty(EC_CppProperty, STRUCT_OFFSET(UExecTestThing, Slots), "", 0);
        // The property is made for a single value and widened afterwards. Without this, commands
        // would not show the three elements, such as (0,4,0).
        SlotsProperty->ArrayDim = 3;
        new(Class, "Tag") UStrProperty(EC_CppProperty, STRUCT_OFFSET(UExecTestThing, Tag), "", 0);
        new(Class, "Other") UObjectProperty(EC_CppProperty, STRUCT_OFFSET(UExecTestThing, Other), "", 0, UObject::StaticClass());
        // Sets the class default, which GET reports and which new objects are copied from.
        Health = 7;
    }
    // Not declared as a property, so no command can list or set it. It counts the notifications
    // that SET and POKE send to this object.
    INT EditChanges = 0;
    void PostEditChange() override { EditChanges++; Super::PostEditChange(); }
};

IMPLEMENT_CLASS(UExecTestThing)

// Stand-ins named like the engine's classes that count as users in the memory listing.
namespace ExecTest
{
// Makes an empty class inside the namespace, registered under a package of its own, so that the
// C++ names can stand beside the engine's. Commands look the class up by its registered name,
// without the leading U.
#define EXEC_TEST_USER_CLASS(TClass) \
    class TClass : public UObject { DECLARE_CLASS(TClass, UObject, 0, ExecTestEngine) TClass() {} };
EXEC_TEST_USER_CLASS(UStaticMesh)
EXEC_TEST_USER_CLASS(USkeletalMesh)
EXEC_TEST_USER_CLASS(UParticleEmitter)
EXEC_TEST_USER_CLASS(UPolys)
EXEC_TEST_USER_CLASS(UModel)
EXEC_TEST_USER_CLASS(UActor)
EXEC_TEST_USER_CLASS(UEngine)
IMPLEMENT_CLASS(UStaticMesh)
IMPLEMENT_CLASS(USkeletalMesh)
IMPLEMENT_CLASS(UParticleEmitter)
IMPLEMENT_CLASS(UPolys)
IMPLEMENT_CLASS(UModel)
IMPLEMENT_CLASS(UActor)
IMPLEMENT_CLASS(UEngine)
} // namespace ExecTest

namespace
{

// Start-up changes every table: each scenario runs in a new process of this program.
template<class F> void InFreshObjectSystem(F Body)
{
    // The order counts: the object system has to run before a class can be used, and the test
    // class has to exist before the body names it in a command.
    RunInFreshProcess([&] {
        StartObjectSystem();
        // Touching the class creates it. Otherwise a command that runs before the first object is
        // made would not recognise the name.
        UExecTestThing::StaticClass();
        FFakeSystemScope System;        // warnings pass the logging gate
        Body();
    });
}

UExecTestThing* NewThing(const char* Name, UObject* Outer = nullptr)
{
    // Without an outer the object goes into the transient package, hence paths such as
    // Transient.Target in the expected output. A refusal goes to GError and is fatal, so callers
    // do not check for null.
    return (UExecTestThing*)UObject::StaticConstructObject(UExecTestThing::StaticClass(),
                                                           Outer ? Outer : UObject::GetTransientPackage(),
                                                           FName(Name, FNAME_Add), 0, nullptr, GError);
}

// The classes whose objects the object commands name as the users of what
// they list, as the engine names them at start-up.
void NameTheEngineUserClasses()
{
    // Static because the hooks keep a pointer to this array and read it later, when a command
    // runs. A local array would be gone by then.
    static const char* const Users[] = {
        "StaticMesh", "SkeletalMesh", "ParticleEmitter", "Polys", "Model", "Actor", "Package", "Engine",
    };
    GCoreHooks.UserClasses = Users;
    // The count comes from the array, so a name added above needs no second change.
    GCoreHooks.NumUserClasses = ARRAY_COUNT(Users);
}

// Runs one command; the lines it wrote are in Out.
struct FConsole : FLineOutputDevice
{
    // Clears first, so Num, Text and Joined describe the last command only. The result says
    // whether the command was recognised, not whether it succeeded.
    UBOOL Run(const char* Cmd) { Clear(); return UObject::StaticExec(Cmd, *this); }
    // An index past the end gives a marker text, so a missing line shows up as a failed comparison
    // and not as a read outside the list.
    std::string Text(size_t i) const { return i < Lines.size() ? Lines[i].Text : "<none>"; }
};

} // namespace

TEST(ObjectExec, GetGetAllSetAndPokeReadAndWriteProperties)
{
    InFreshObjectSystem([] {
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "ExecPkg");
        UExecTestThing* const A = NewThing("A", Pkg);
        // Only the middle element is set, so the listing shows whether each element is read from
        // its own place.
        A->Slots[1] = 4;
        FConsole Exec;

        // GET names a class and no object: the value comes from the class defaults.
        EXPECT_TRUE(Exec.Run("GET ExecTestThing Health"));
        EXPECT_EQ(Exec.Joined(), "7\n");
        // Each entry stops at a different step of reading the arguments: class, object, then
        // property. The step that fails first decides the single warning.
        struct { const char* Cmd; const char* Warning; } Misses[] = {
            { "GET NoSuchClass Health", "Unrecognized class NoSuchClass" },
            { "GET ExecTestThing Armor", "Unrecognized property Armor" },
            { "SET NoSuchClass Health 3", "Unrecognized class NoSuchClass" },
            { "POKE", "No class specified!" },
            { "POKE ExecTestThing", "No object specified!" },
            { "POKE ExecTestThing A Health 3", "Unrecognized object A" },     // only the dotted path reaches it
            { "POKE ExecTestThing ExecPkg.A", "No property specified!" },
            { "POKE ExecTestThing ExecPkg.A Armor 3", "Unrecognized property Armor" },
        };
        for (const auto& Miss : Misses)
        {
            // A command with bad arguments still counts as handled, so it answers true and reports
            // its problem as a warning line.
            EXPECT_TRUE(Exec.Run(Miss.Cmd)) << Miss.Cmd;
            // ASSERT, because the checks that follow read the first line directly.
            ASSERT_EQ(Exec.Num(), 1u) << Miss.Cmd;
            EXPECT_EQ(Exec.Text(0), Miss.Warning);
            EXPECT_EQ(Exec.Lines[0].Event, NAME_ExecWarning);
        }

        // The class itself is listed as entry 0 with its defaults, followed by the objects.
        EXPECT_TRUE(Exec.Run("GETALL ExecTestThing Slots"));
        EXPECT_EQ(Exec.Joined(), "0) Class Core.ExecTestThing.Slots = (0,0,0)\n"
                                 "1) ExecTestThing ExecPkg.A.Slots = (0,4,0)\n");
        // Leaving the class out also shifts the numbering: the object moves from 1 to 0.
        EXPECT_TRUE(Exec.Run("GETALL ExecTestThing Health HIDECLASSES"));
        EXPECT_EQ(Exec.Joined(), "0) ExecTestThing ExecPkg.A.Health = 7\n");

        // SET writes to the defaults and to existing objects. The extra blanks before the number
        // are skipped.
        EXPECT_TRUE(Exec.Run("SET ExecTestThing Health   12"));
        EXPECT_EQ(A->Health, 12);
        EXPECT_EQ(((UExecTestThing*)UExecTestThing::StaticClass()->GetDefaultObject())->Health, 12);
        // One SET sends one notification to the object; the failed commands before it sent none.
        EXPECT_EQ(A->EditChanges, 1);

        // POKE changes one object, named by its full path, and confirms with a line, while SET
        // works on the whole class.
        EXPECT_TRUE(Exec.Run("POKE ExecTestThing ExecPkg.A Tag  Hello"));
        EXPECT_EQ(Exec.Joined(), "POKED ExecPkg.A.Tag\n");
        EXPECT_STREQ(*A->Tag, "Hello");
        EXPECT_EQ(A->EditChanges, 2);
    });
}

TEST(ObjectExec, ObjRefsListsReferencersAndTheShortestRootPath)
{
    InFreshObjectSystem([] {
        // Root -> Far1 -> Far2 -> Target, and Root -> Near -> Target: the short way wins.
        UExecTestThing* const Root = NewThing("Root");
        UExecTestThing* const Far1 = NewThing("Far1");
        UExecTestThing* const Far2 = NewThing("Far2");
        UExecTestThing* const Near = NewThing("Near");
        UExecTestThing* const Target = NewThing("Target");
        // Makes Root the start of the walk. The other objects count as reachable only through
        // references from it.
        Root->AddToRoot();
        Root->Other = Far1;
        Far1->Other = Far2;
        Far2->Other = Target;
        // Nothing refers to Near and it is not rooted yet. It is therefore listed as a referencer
        // of Target but cannot be part of a route, and the only route has four stops.
        Near->Other = Target;
        Root->Tag = "x";
        FConsole Exec;
        // The number in brackets after a referencer is how many references it holds; here each has
        // one, through Other.
        EXPECT_TRUE(Exec.Run("OBJ REFS CLASS=ExecTestThing NAME=Target"));
        // Far1 is reached first from the root; Near hangs off Root only once it is rooted too.
        EXPECT_EQ(Exec.Joined(), "\n"
                                 "Referencers of ExecTestThing Transient.Target:\n"
                                 "   ExecTestThing Transient.Far2 (1)\n"
                                 "   ExecTestThing Transient.Near (1)\n"
                                 "\n"
                                 "Shortest reachability from root to ExecTestThing Transient.Target:\n"
                                 "   ExecTestThing Transient.Root (root)\n"
                                 "   ExecTestThing Transient.Far1\n"
                                 "   ExecTestThing Transient.Far2\n"
                                 "   ExecTestThing Transient.Target\n"
                                 "\n");
        // Now there are two routes: Root, Far1, Far2, Target with four stops and Near, Target with
        // two. The shorter one has to win although the longer one still exists.
        Near->AddToRoot();
        const TArray<UObject*> Path = FArchiveTraceRoute::FindShortestRootPath(Target);
        // The path runs from the root to the target and includes both ends, so a direct reference
        // gives a length of 2. ASSERT guards the two reads below.
        ASSERT_EQ(Path.Num(), 2);
        EXPECT_EQ(Path(0), Near);
        EXPECT_EQ(Path(1), Target);
        // The walk leaves no tag behind.
        for (FObjectIterator It; It; ++It)
            EXPECT_FALSE(It->GetFlags() & ObjectFlags_TagExport) << It->GetFullName();

        // Neither rooted nor referenced, so both parts of the report are empty.
        UExecTestThing* const Lonely = NewThing("Lonely");
        EXPECT_TRUE(Exec.Run("OBJ REFS CLASS=ExecTestThing NAME=Lonely"));
        EXPECT_EQ(Exec.Text(1), "Referencers of ExecTestThing Transient.Lonely:");
        // With no referencers the lines are: blank, the referencer heading, blank, the route
        // heading, and then this one at index 4.
        EXPECT_EQ(Exec.Text(4), "   (Object is not currently rooted)");
        // Without a class the command is still recognised but writes nothing.
        EXPECT_TRUE(Exec.Run("OBJ REFS NAME=Lonely"));
        EXPECT_EQ(Exec.Num(), 0u);
        (void)Lonely;

        // A class object is native: its route starts there.
        EXPECT_TRUE(Exec.Run("OBJ REFS CLASS=Class NAME=ExecTestThing"));
        EXPECT_TRUE(Exec.Contains("(native)"));
    });
}

TEST(ObjectExec, ObjRefMapFollowsReferencesUpToTheDepth)
{
    InFreshObjectSystem([] {
        UExecTestThing* const A = NewThing("MapA");
        UExecTestThing* const B = NewThing("MapB");
        UExecTestThing* const C = NewThing("MapC");
        // A chain of three, so a depth of 1 and an unlimited depth give different results.
        A->Other = B;
        B->Other = C;
        FConsole Exec;
        // Depth 1 lists what MapA refers to but does not go into MapB, so MapC must not be
        // reached.
        EXPECT_TRUE(Exec.Run("OBJ REFMAP CLASS=ExecTestThing NAME=MapA DEPTH=1"));
        const std::string Shallow = Exec.Joined();
        EXPECT_NE(Shallow.find("  ExecTestThing Transient.MapA references:\n"), std::string::npos) << Shallow;
        EXPECT_NE(Shallow.find("    ExecTestThing Transient.MapB\n"), std::string::npos) << Shallow;
        EXPECT_NE(Shallow.find("    Class Core.ExecTestThing\n"), std::string::npos) << Shallow;
        EXPECT_EQ(Shallow.find("MapB references:"), std::string::npos) << Shallow;
        // The total is 1 although two references are printed: MapB counts, the object's own class
        // does not.
        EXPECT_NE(Shallow.find(" Total number of objects referenced directly or indirectly by ExecTestThing Transient.MapA: 1"),
                  std::string::npos) << Shallow;

        // The short form takes a bare name and has no depth, so the walk goes on to the end of the
        // chain.
        EXPECT_TRUE(Exec.Run("OBJ REFMAP MapA"));
        const std::string Deep = Exec.Joined();
        // Indentation grows by two blanks a level: MapA has two, MapB four and MapC six.
        EXPECT_NE(Deep.find("    ExecTestThing Transient.MapB references:\n"), std::string::npos) << Deep;
        EXPECT_NE(Deep.find("      ExecTestThing Transient.MapC references:\n"), std::string::npos) << Deep;
        // The target's own class is listed, never followed.
        EXPECT_EQ(Deep.find("Class Core.ExecTestThing references:"), std::string::npos) << Deep;

        EXPECT_TRUE(Exec.Run("OBJ REFMAP Nobody"));
        EXPECT_EQ(Exec.Joined(), " No Nobody objects found!\n");

        TArray<UObject*> Refs;
        // A depth of -1 sets no limit, so C is found through B. The starting object is not part of
        // its own result.
        UObject::GetReferences(A, Refs, -1);
        EXPECT_NE(Refs.FindItemIndex(B), INDEX_NONE);
        EXPECT_NE(Refs.FindItemIndex(C), INDEX_NONE);
        EXPECT_EQ(Refs.FindItemIndex(A), INDEX_NONE);
    });
}

TEST(ObjectExec, ObjListCountsEveryListedObjectAndGrowsAsNeeded)
{
    InFreshObjectSystem([] {
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "ListPkg");
        NewThing("L1", Pkg);
        NewThing("L2", Pkg);
        FConsole Exec;
        // An unknown class is no error here: the heading and a total of zero are still written.
        EXPECT_TRUE(Exec.Run("OBJ LIST CLASS=NoSuchClass"));
        EXPECT_EQ(Exec.Text(0), "Objects:");
        EXPECT_EQ(Exec.Lines.back().Text, "0 Objects (0.000M / 0.000M)");

        EXPECT_TRUE(Exec.Run("OBJ LIST CLASS=ExecTestThing"));
        const std::string Text = Exec.Joined();
        char Header[128];
        // Built with the column widths expected of the listing, so a change of width there fails
        // this check.
        std::snprintf(Header, sizeof(Header), "%60s %10s %10s", "Object", "NumBytes", "MaxBytes");
        EXPECT_NE(Text.find(Header), std::string::npos) << Text;
        EXPECT_NE(Text.find("ExecTestThing ListPkg.L1"), std::string::npos) << Text;
        EXPECT_NE(Text.find("ExecTestThing ListPkg.L2"), std::string::npos) << Text;
        // Two small objects: no class line, but both in the total.
        EXPECT_EQ(Text.find(" ExecTestThing      2"), std::string::npos) << Text;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The sizes that follow in brackets are left open because they depend on the build.
        EXPECT_EQ(Exec.Lines.back().Text.rfind("2 Objects (", 0), 0u) << Text;

        // Every object of the table, whatever the number of classes.
        INT All = 0;
        for (FObjectIterator It; It; ++It)
            All++;
        // The objects are counted just before the command and none is made in between, so the
        // total has to agree exactly.
        EXPECT_TRUE(Exec.Run("OBJ LIST"));
        EXPECT_EQ(Exec.Lines.back().Text.rfind(std::to_string(All) + " Objects (", 0), 0u) << Exec.Lines.back().Text;
        EXPECT_NE(Exec.Joined().find(" Class "), std::string::npos);     // classes take more than 10 KiB together
    });
}

TEST(ObjectExec, ObjDumpClassesAndDependencies)
{
    InFreshObjectSystem([] {
        UPackage* const Pkg = UObject::CreatePackage(nullptr, "DumpPkg");
        UPackage* const Elsewhere = UObject::CreatePackage(nullptr, "ElsewherePkg");
        UExecTestThing* const A = NewThing("DumpA", Pkg);
        A->Slots[2] = 3;
        // Long enough to go past the limit on a dumped value, so the cut can be seen.
        A->Tag = std::string(2000, 'z').c_str();
        // A reference that leaves the package, for the dependency listing further down.
        A->Other = NewThing("Far", Elsewhere);
        FConsole Exec;

        EXPECT_TRUE(Exec.Run("OBJ DUMP DumpA"));
        EXPECT_EQ(Exec.Text(1), "*** Property dump for object 'ExecTestThing DumpPkg.DumpA' ***");
        const std::string Dump = Exec.Joined();
        // The line break and blanks in front tie the match to the start of a line, so a longer
        // property name ending in Health would not pass.
        EXPECT_NE(Dump.find("\n  Health=7\n"), std::string::npos) << Dump;
        EXPECT_NE(Dump.find("\n  Slots[2]=3\n"), std::string::npos) << Dump;
        EXPECT_NE(Dump.find("\n  Tag=" + std::string(960, 'z') + "\n"), std::string::npos);   // cut to 960 characters
        // Hiding a class takes out the properties declared by it, and Health is one of them.
        EXPECT_TRUE(Exec.Run("OBJ DUMP DumpA HIDE=ExecTestThing"));
        EXPECT_EQ(Exec.Joined().find("Health="), std::string::npos);
        EXPECT_TRUE(Exec.Run("OBJ DUMP DumpA RECURSE=TRUE"));
        EXPECT_EQ(Exec.Text(1), "*** Property dump for object (Recursive) 'ExecTestThing DumpPkg.DumpA' ***");
        EXPECT_TRUE(Exec.Run("OBJ DUMP Nobody"));
        EXPECT_EQ(Exec.Text(0), "No objects found using command 'Nobody'");

        EXPECT_TRUE(Exec.Run("OBJ CLASSES"));
        // The tree starts at the root class without indentation; a direct subclass such as
        // ExecTestThing follows with two blanks.
        EXPECT_EQ(Exec.Text(0), "Object");
        EXPECT_TRUE(Exec.Contains("  ExecTestThing"));
        EXPECT_TRUE(Exec.Contains("      Class"));        // Object > Field > Struct > State > Class

        // Lists only references that lead out of the package: the outer, the class and the object
        // in the other package.
        EXPECT_TRUE(Exec.Run("OBJ DEPENDENCIES PACKAGE=DumpPkg"));
        // The package itself is an outside reference too: it lies in no package.
        EXPECT_EQ(Exec.Joined(), "Dependencies of DumpPkg:\n"
                                 "   ExecTestThing DumpPkg.DumpA references:\n"
                                 "      Package DumpPkg\n"
                                 "      Class Core.ExecTestThing\n"
                                 "      ExecTestThing ElsewherePkg.Far\n");
        // Exclusions are numbered from 0. They remove the class, which lies in Core, and Far. The
        // package line stays, because it lies in no package that could be excluded.
        EXPECT_TRUE(Exec.Run("OBJ DEPENDENCIES PACKAGE=DumpPkg EXCLUDE0=Core EXCLUDE1=ElsewherePkg"));
        EXPECT_EQ(Exec.Joined(), "Dependencies of DumpPkg:\n"
                                 "   ExecTestThing DumpPkg.DumpA references:\n"
                                 "      Package DumpPkg\n");
        // Recognised without its argument, but there is nothing to report.
        EXPECT_TRUE(Exec.Run("OBJ DEPENDENCIES"));
        EXPECT_EQ(Exec.Num(), 0u);
    });
}

TEST(ObjectExec, RecognisedCommandsAnswerOneAndOthersZero)
{
    InFreshObjectSystem([] {
        FConsole Exec;
        // The order is part of the test. MARK runs before MARKCHECK, so no unmarked object is
        // reported, and STOP comes before any START, so stopping an idle profiler has to be
        // accepted quietly.
        const char* const Recognised[] = { "DUMPNATIVES", "GTIME", "OBJ MARK", "OBJ MARKCHECK", "OBJ ISACOUNT",
                                           "OBJ ISARESET", "OBJ LINKERS", "PROFILESCRIPT STOP", "PROFILESCRIPT START",
                                           "PROFILESCRIPT RESET" };
        for (const char* Cmd : Recognised)
        {
            EXPECT_TRUE(Exec.Run(Cmd)) << Cmd;
            // The linker listing may write lines of its own, so only its answer is checked. The
            // others have to stay silent.
            if (std::string(Cmd) != "OBJ LINKERS")
            {
                EXPECT_EQ(Exec.Num(), 0u) << Cmd;
            }
        }
        // A group word alone is not a command, and GETX shows that GET has to match as a whole
        // word and not as a prefix.
        const char* const Others[] = { "OBJ", "OBJ NOSUCH", "PROFILESCRIPT", "GETX", "NOSUCH" };
        for (const char* Cmd : Others)
            EXPECT_FALSE(Exec.Run(Cmd)) << Cmd;
        // The marks set by OBJ MARK are still on every object after the commands that followed it.
        for (FObjectIterator It; It; ++It)
            EXPECT_TRUE(It->GetFlags() & ObjectFlags_Marked);

        const std::time_t Now = std::time(nullptr);
        // The C library counts years from 1900, so the offset gives the full number.
        const std::string Year = std::to_string(std::localtime(&Now)->tm_year + 1900);
        const FString Name = ScriptProfileFileName();
        // Only the start, with the year, and the extension are compared. The rest of the name
        // depends on the moment of the call.
        EXPECT_EQ(std::string(*Name).rfind("talvik-" + Year + "-", 0), 0u) << *Name;
        EXPECT_NE(std::string(*Name).find(".qprof"), std::string::npos);
    });
}

TEST(ObjectExec, ObjGarbageCollectsUnreferencedObjectsEvenUnderNoGC)
{
    InFreshObjectSystem([] {
        UExecTestThing* const Kept = NewThing("Kept");
        Kept->AddToRoot();
        // Not rooted itself: it survives only because Kept refers to it, while Orphan has neither
        // a root flag nor a referrer.
        Kept->Other = NewThing("KeptChild");
        NewThing("Orphan");
        const INT SavedNoGC = GNoGC;
        // Garbage collection is switched off globally, and the command has to collect all the
        // same.
        GNoGC = 1;
        FConsole Exec;
        EXPECT_TRUE(Exec.Run("OBJ GARBAGE"));
        // Checked before the saved value goes back: the command must leave the setting as it found
        // it.
        EXPECT_EQ(GNoGC, 1);
        GNoGC = SavedNoGC;
        EXPECT_EQ(FindObject<UExecTestThing>(UObject::GetTransientPackage(), "Orphan"), nullptr);
        // Comparing with the stored pointer shows that the same object survived and that the
        // reference still leads to it.
        EXPECT_EQ(FindObject<UExecTestThing>(UObject::GetTransientPackage(), "KeptChild"), Kept->Other);
    });
}

TEST(ObjectExec, ObjListDetailSplitsAClassByItsUsers)
{
    InFreshObjectSystem([] {
        using namespace ExecTest;
        // Has to come before the command, which takes the names of the user classes from the
        // hooks.
        NameTheEngineUserClasses();
        // Qualified: the engine has classes of these names too.
        ExecTest::UStaticMesh::StaticClass(); ExecTest::USkeletalMesh::StaticClass(); ExecTest::UParticleEmitter::StaticClass();
        // Each class named in the hooks has to exist when a detail listing runs; the next test
        // shows the fatal error otherwise.
        ExecTest::UPolys::StaticClass(); ExecTest::UModel::StaticClass(); ExecTest::UActor::StaticClass(); ExecTest::UEngine::StaticClass();
        // Each texture-like Thing is held by a Holder that lives inside an Actor-user chain:
        // the Actor names the Holder as its outer, so it refers to the Holder.
        const INT Pairs = 60;
        for (INT i = 0; i < Pairs; i++)
        {
            const std::string Suffix = std::to_string(i);
            UExecTestThing* const Thing = NewThing(("Thing" + Suffix).c_str());
            UExecTestThing* const Holder = NewThing(("Holder" + Suffix).c_str());
            // Makes the Holder the only referrer of the Thing. A Holder is not of a user class, so
            // the Thing ends up under Unknown.
            Holder->Other = Thing;
            // The Holder is passed as the outer, and that reference alone makes the Actor a user
            // of the Holder.
            UObject::StaticConstructObject(UActor::StaticClass(), Holder, FName(("Actor" + Suffix).c_str(), FNAME_Add),
                                           0, nullptr, GError);
        }
        // The size of one object in bytes, taken from the class so that the expected figures fit
        // any build.
        const DWORD Each = (DWORD)UExecTestThing::StaticClass()->GetPropertiesSize();
        FConsole Exec;
        EXPECT_TRUE(Exec.Run("OBJ LIST DETAIL=ExecTestThing"));
        char Line[160];
        // The division comes last and drops the remainder. With 100 bytes an object, 120 objects
        // give 11K and 60 give 5K, so the two halves need not add up to the total.
        std::snprintf(Line, sizeof(Line), " %60s % 6i % 10iK", "ExecTestThing", 2 * Pairs, (INT)(2 * Pairs * Each / 1024));
        EXPECT_TRUE(Exec.Contains(Line)) << Exec.Joined();
        // The 60 Holders, each referred to directly by an Actor.
        std::snprintf(Line, sizeof(Line), " %60s % 6i % 10iK", "ExecTestThing(Actor)", Pairs, (INT)(Pairs * Each / 1024));
        EXPECT_TRUE(Exec.Contains(Line)) << Exec.Joined();
        // The 60 Things. An Actor reaches them only through a Holder, and only direct referrers
        // count.
        std::snprintf(Line, sizeof(Line), " %60s % 6i % 10iK", "ExecTestThing(Unknown)", Pairs, (INT)(Pairs * Each / 1024));
        EXPECT_TRUE(Exec.Contains(Line)) << Exec.Joined();
        // Only objects of the detail class are listed.
        EXPECT_EQ(Exec.Lines.back().Text.rfind(std::to_string(2 * Pairs) + " Objects (", 0), 0u) << Exec.Lines.back().Text;

        // Per-user names: one user item per Actor, far past any fixed number of slots per class.
        EXPECT_TRUE(Exec.Run("OBJ LIST DETAIL2=ExecTestThing"));
        // The total stays at 120, so splitting by single users neither loses an object nor counts
        // one twice.
        EXPECT_EQ(Exec.Lines.back().Text.rfind(std::to_string(2 * Pairs) + " Objects (", 0), 0u) << Exec.Lines.back().Text;
    });
}

TEST(ObjectExec, ObjListDetailNeedsTheEngineUserClasses)
{
    InFreshObjectSystem([] {
        NameTheEngineUserClasses();
        FConsole Exec;
        // The missing class ends in a fatal error; the command does not fall back to a listing
        // without the split.
        EXPECT_FATAL("ObjectNotFound", Exec.Run("OBJ LIST DETAIL=ExecTestThing"));
    });
}
