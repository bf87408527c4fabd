/*=============================================================================
    PackageSearchTest.cpp: the package file search (search paths, console
    extensions, language variants, directory listings, GUID checks) and the
    names it refuses, over real files in a test directory.
=============================================================================*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core.h"
#include "HostFileManager.h"

static const char* GTestLanguage = "int";
static const char* TestLanguage() { return GTestLanguage; }

// A package summary of the given version: tag, version, flags, three
// count/offset pairs, then the GUID (or the heritage count and offset).
static std::string Le(DWORD Value)
{
    std::string Bytes(4, '\0');
    for (int i = 0; i < 4; i++)
        Bytes[i] = (char)(Value >> (i * 8));
    return Bytes;
}

static std::string GuidBytes(const FGuid& G)
{
    return Le(G.A) + Le(G.B) + Le(G.C) + Le(G.D);
}

static std::string PackageBytes(const FGuid& G)
{
    std::string Bytes = Le(0x9E2A83C1) + Le((101 << 16) | 150);
    for (int i = 0; i < 7; i++)
        Bytes += Le(0);
    return Bytes + GuidBytes(G) + Le(1) + Le(0) + Le(0);
}

// Version 67: a heritage list of Count GUIDs at Offset; the last is the package's.
static std::string OldSummary(DWORD Count, DWORD Offset)
{
    std::string Bytes = Le(0x9E2A83C1) + Le(67);
    for (int i = 0; i < 7; i++)
        Bytes += Le(0);
    return Bytes + Le(Count) + Le(Offset);
}

class PackageSearchTest : public ::testing::Test
{
protected:
    FHostFileScope  Scope;
    TArray<FString> SavedPaths;
    INT             SavedPlatform;
    const char*     (*SavedLanguage)();
    char            Out[PACKAGE_PATH_MAX];

    PackageSearchTest()
    :   SavedPaths(GPackageSearchPaths), SavedPlatform(GPlatform), SavedLanguage(GLocalizeLanguage)
    {
        GPackageSearchPaths.Empty();
        GPlatform = 1;
        GTestLanguage = "int";
        GLocalizeLanguage = TestLanguage;
        Out[0] = 0;
    }
    ~PackageSearchTest() override
    {
        GPackageSearchPaths = SavedPaths;
        GPlatform = SavedPlatform;
        GLocalizeLanguage = SavedLanguage;
    }
    void Paths(std::initializer_list<const char*> List)
    {
        for (const char* P : List)
            GPackageSearchPaths.AddItem(FString(P));
    }
    // The path found for Name, or "(none)".
    std::string Find(const char* Name, const FGuid* Guid = nullptr, UBOOL bLocal = 0)
    {
        return appFindPackageFile(Name, Guid, Out, 0, bLocal) ? std::string(Out) : std::string("(none)");
    }
};

TEST_F(PackageSearchTest, SearchPathsAndConsoleExtension)
{
    Scope.Disk.Put("Core.q", "script");
    Scope.Disk.Put("../System/Engine.qgx", "script");
    Scope.Disk.Put("../Textures/Stone.qtx", "content");
    Scope.Disk.Put("../Maps/Entry.map", "map");
    Paths({ "../System/*.q", "../Textures/*.qtx", "../Maps/*.map" });

    EXPECT_EQ(Find("Core.q"), "Core.q");                            // present where we stand
    EXPECT_EQ(Find("Engine"), "../System/Engine.qgx");
    EXPECT_EQ(Find("Stone"), "../Textures/Stone.qtx");
    EXPECT_EQ(Find("Stone.qtx"), "../Textures/Stone.qtx");          // already carries the extension
    EXPECT_EQ(Find("Entry"), "../Maps/Entry.map");
    EXPECT_EQ(Find("Absent"), "(none)");

    GPlatform = 0;                                                  // not the console: ".q" as listed
    EXPECT_EQ(Find("Engine"), "(none)");
    Scope.Disk.Put("../System/Engine.q", "script");
    EXPECT_EQ(Find("Engine"), "../System/Engine.q");
}

TEST_F(PackageSearchTest, LanguageVariantComesFirst)
{
    Paths({ "../Textures/*.qtx" });
    Scope.Disk.Put("../Textures/Sign.qtx", "plain");
    Scope.Disk.Put("../Textures/Sign.fra_qtx", "french");
    Scope.Disk.Put("../Textures/Sign.int_qtx", "never a variant");
    Scope.Disk.Put("../Textures/Road.qtx", "plain only");

    const struct { const char* Lang; const char* Name; const char* Found; } Cases[] = {
        { "int", "Sign", "../Textures/Sign.qtx" },                  // one pass, no variant
        { "INT", "Sign", "../Textures/Sign.qtx" },
        { "fra", "Sign", "../Textures/Sign.fra_qtx" },
        { "fra", "Road", "../Textures/Road.qtx" },
        { "../x", "Sign", "../Textures/Sign.qtx" },                 // a language that is no plain name gets no variant
    };
    for (const auto& C : Cases)
    {
        GTestLanguage = C.Lang;
        EXPECT_EQ(Find(C.Name), C.Found) << C.Lang << " " << C.Name;
    }
}

TEST_F(PackageSearchTest, ListingMatchesNamesInAnyCase)
{
    Paths({ "../System/*.q", "../Sounds/*.qsn" });
    Scope.Disk.Put("../System/ENGINE.qgx", "script");
    Scope.Disk.Put("../Sounds/AMBIENT.qsn", "sound");

    // The exact names miss on a case-sensitive disk; the listing finds them.
    EXPECT_EQ(Find("ambient"), "../Sounds/AMBIENT.qsn");
    EXPECT_EQ(Find("engine"), "(none)");                            // the .q file the listing needs is missing
    GPlatform = 0;
    Scope.Disk.Put("../System/ENGINE.q", "script");
    EXPECT_EQ(Find("engine"), "../System/ENGINE.q");
    GPlatform = 1;
    EXPECT_EQ(Find("engine"), "../System/ENGINE.qgx");              // listed as .q, taken as .qgx
}

TEST_F(PackageSearchTest, NamesThatWouldLeaveTheSearchFoldersAreRefused)
{
    Scope.Disk.Put("../Secret/Pkg.u", "outside");
    Scope.Disk.Put("../System/Engine.qgx", "script");
    Scope.Disk.Put("Native.so", "module");
    Paths({ "../System/*.q" });

    const char* Refused[] = {
        "../Secret/Pkg.u", "..\\Secret\\Pkg.u", "/etc/passwd", "C:Pkg.u", "Sub/Engine",
        "..", "Engine..q", "", "Native.so", "Native.SO",
    };
    for (const char* Name : Refused)
        EXPECT_EQ(Find(Name), "(none)") << Name;

    // A name from the local configuration may carry folders; ".so" stays out.
    EXPECT_EQ(Find("../Secret/Pkg.u", nullptr, 1), "../Secret/Pkg.u");
    EXPECT_EQ(Find("Native.so", nullptr, 1), "(none)");
    EXPECT_EQ(Find("Engine"), "../System/Engine.qgx");
}

TEST_F(PackageSearchTest, PathsTooLongForTheBufferAreSkipped)
{
    const std::string Deep = "../" + std::string(150, 'd') + "/" + std::string(150, 'e') + "/";
    Scope.Disk.Put(Deep + "Pkg.u", "content");
    GPackageSearchPaths.AddItem(FString((Deep + "*.u").c_str()));
    std::memset(Out, 'z', sizeof(Out));
    EXPECT_EQ(Find("Pkg"), "(none)");
    EXPECT_EQ(Out[PACKAGE_PATH_MAX - 1], 'z');
}

TEST_F(PackageSearchTest, GuidChecks)
{
    const FGuid Mine(1, 2, 3, 4), Other(1, 2, 3, 5), Zero;
    Paths({ "../Textures/*.qtx", "../System/*.q" });
    Scope.Disk.Put("../Textures/Mine.qtx", PackageBytes(Mine));
    Scope.Disk.Put("../Textures/Plain.qtx", "not a package");
    Scope.Disk.Put("../Textures/Short.qtx", PackageBytes(Mine).substr(0, 40));
    Scope.Disk.Put("../Textures/Old.qtx", OldSummary(2, 44) + GuidBytes(Other) + GuidBytes(Mine));
    Scope.Disk.Put("../Textures/NoHeritage.qtx", OldSummary(0, 0));
    Scope.Disk.Put("../Textures/Lying.qtx", OldSummary(1000, 8));
    Scope.Disk.Put("../System/Script.qgx", PackageBytes(Other));
    Scope.Disk.Put("Script.q", PackageBytes(Other));

    const struct { const char* Name; const FGuid* Guid; bool bFound; } Search[] = {
        { "Mine", nullptr, true }, { "Mine", &Mine, true }, { "Mine", &Other, false },
        { "Plain", &Other, true },                                  // not a package: no GUID to check
        { "Short", &Mine, false },                                  // the GUID cannot be read
        { "Old", &Mine, true }, { "Old", &Other, false },           // the last heritage GUID
        { "Script", &Other, true }, { "Script", &Mine, false },     // the console form is checked
        { "Script.q", &Mine, true },                                // a ".q" name is not
    };
    for (const auto& C : Search)
        EXPECT_EQ(Find(C.Name, C.Guid) != "(none)", C.bFound) << C.Name;

    const struct { const char* File; const FGuid* Guid; bool bMatch; } Strict[] = {
        { "../Textures/Mine.qtx", &Mine, true }, { "../Textures/Mine.qtx", &Other, false },
        { "../Textures/Plain.qtx", &Other, false }, { "../Textures/Absent.qtx", &Other, false },
        { "../Textures/Short.qtx", &Mine, false }, { "../Textures/Old.qtx", &Mine, true },
        { "../Textures/Lying.qtx", &Mine, false },                  // a heritage list past the end of the file
        { "../Textures/NoHeritage.qtx", &Mine, false }, { "../Textures/NoHeritage.qtx", &Zero, true },
    };
    for (const auto& C : Strict)
        EXPECT_EQ(appCheckPackageFileGUID(C.File, *C.Guid) != 0, C.bMatch) << C.File;
}
