/*
 * Exercises the behaviour file managers inherit, without touching a disk: expanding paths against
 * a default directory, the base class defaults, and the stand-by manager's answers. Two small
 * subclasses make this possible, one supplying a directory the test can change, the other exposing
 * a base default the stand-by manager hides. The last test covers the global list of packages for
 * version control, which it leaves without its own entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core.h"
#include "ErrorTrap.h"

namespace
{
    // Only the default directory matters to the base operations under test;
    // everything a subclass must supply answers like the stand-by manager.
    class FDirectoryOnlyManager : public FFileManagerError
    {
    public:
        // GetDefaultDirectory builds its string from this on each call, so one manager can serve
        // all the path cases in turn.
        std::string Dir;
        FString GetDefaultDirectory() override { return FString(Dir.c_str()); }
    };

    // Overrides only what the base leaves abstract, so the base defaults show.
    class FBareManager : public FDirectoryOnlyManager
    {
    public:
        // The stand-by manager's own override answers 0. The qualified call skips it and reaches
        // the base, which answers 1; unqualified, it would call itself without end.
        INT IsReadOnly(const char* Filename) override { return FFileManager::IsReadOnly(Filename); }
    };
}

TEST(FileManager, ExpandPath)
{
    struct FCase { const char* Dir; const char* Path; const char* Expected; };
    // Each leading "../" takes one component off the directory: "data/sys/" loses "sys" and gives
    // "data/Maps/Entry.map". With "a/b/c" and four of them, "c" and "b" go, "a" stays and the
    // other two are dropped. Both separators count, but those kept from the directory are not
    // rewritten. Paths that begin with a separator or contain a colon come back unchanged.
    static const FCase Cases[] = {
        { "data/sys/",  "../Maps/Entry.map",   "data/Maps/Entry.map" },
        { "data/sys",   "../Maps/Entry.map",   "data/Maps/Entry.map" },
        { "sys",        "..\\x",               "sys/x" },              // nothing to go up to
        { "d",          "./a.ini",             "d/a.ini" },
        { "d",          ".\\a.ini",            "d/a.ini" },
        { "a\\b/c\\d",  "..\\../e",            "a\\b/e" },             // whichever separator is last
        { "a/b/c",      "../../../../f",       "a/f" },                // stops at the first component
        { "/root",      "../g",                "/root/g" },            // a separator at the start is kept
        { "data",       "Maps/x.map",          "data/Maps/x.map" },
        { "data",       "/abs/x",              "/abs/x" },
        { "data",       "\\abs\\x",            "\\abs\\x" },
        { "data",       "c:x",                 "c:x" },
        { "data",       "..:x",                "..:x" },
    };
    FDirectoryOnlyManager Manager;
    for (const FCase& C : Cases)
    {
        Manager.Dir = C.Dir;
        EXPECT_STREQ(*Manager.ExpandPath(C.Path), C.Expected) << C.Dir << " + " << C.Path;
    }
}

TEST(FileManager, BaseDefaults)
{
    FBareManager Manager;
    EXPECT_EQ(Manager.IsReadOnly("any.u"), 1) << "without an override every file is read-only";
    EXPECT_EQ(Manager.CreateAsyncFileReader(nullptr, GNull), nullptr);
    EXPECT_EQ(Manager.IsCaseSensitive(), 1);
    EXPECT_EQ(Manager.IsLinear(), 0);
    EXPECT_STREQ(Manager.CalcHomeDir(), "System");
    FString Letters;
    EXPECT_EQ(Manager.GetDriveLetters(Letters), 0);
    DWORD Year = 7, Month = 7, Day = 7, Hour = 7, Minute = 7, Second = 7;
    EXPECT_EQ(Manager.GetFileLastModTime("any.u", Year, Month, Day, Hour, Minute, Second), 0);
    // Six outputs of 7 add up to 42; a failed query must not clear or fill them.
    EXPECT_EQ(Year + Month + Day + Hour + Minute + Second, 42u) << "outputs untouched";
}

TEST(FileManager, StandByManagerFailsOpensFatallyAndTheRestQuietly)
{
    ASSERT_NE(GFileManager, nullptr);
    FFileManagerError Manager;
    FFileManager* const StandBy = &Manager;
    EXPECT_FATAL("Called FFileManagerError::CreateFileReader", StandBy->CreateFileReader("a", 0, GNull));
    EXPECT_FATAL("Called FFileManagerError::CreateFileWriter", StandBy->CreateFileWriter("a", 0, GNull));
    // -1 tells a missing file from an empty one, whose size is 0.
    EXPECT_EQ(StandBy->FileSize("a"), -1);
    EXPECT_EQ(StandBy->Delete("a", 0, 0), 0);
    EXPECT_EQ(StandBy->IsReadOnly("a"), 0);
    // Copy reports failure as a nonzero code, unlike Delete, Move and MakeDirectory, where 0 is
    // the failure.
    EXPECT_EQ(StandBy->Copy("a", "b", 1, 0, 0, 0, nullptr), 1u);
    EXPECT_EQ(StandBy->Move("a", "b", 1, 0, 0), 0);
    EXPECT_EQ(StandBy->MakeDirectory("a", 0), 0);
    EXPECT_EQ(StandBy->FindFiles("*.u", 1, 0).Num(), 0);
    EXPECT_EQ(StandBy->GetDefaultDirectory().Len(), 0);
}

TEST(FileManager, VersionControlListKeepsEachPackageOnce)
{
    // Made-up addresses stand for packages, so adding and removing must compare the pointers only
    // and never follow them.
    UPackage* const A = (UPackage*)0x1000;
    UPackage* const B = (UPackage*)0x2000;
    const INT Before = GscPackagesToControl.Num();
    FVersionControl::AddPackageToVersionControl(A);
    FVersionControl::AddPackageToVersionControl(B);
    FVersionControl::AddPackageToVersionControl(A);
    // The count is relative because the list is global and may already hold entries. Three calls
    // add two, as the second A is a duplicate.
    EXPECT_EQ(GscPackagesToControl.Num(), Before + 2);
    // Both must leave the list again, or later code walking it would follow pointers to no object.
    GscPackagesToControl.RemoveItem(A);
    GscPackagesToControl.RemoveItem(B);
}
