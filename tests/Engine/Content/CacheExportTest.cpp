// Export: map lines from level summaries (quoted texts escaped, so they read
// back whole), class lines from the defaults of weapons, game types,
// mutators, crosshair packs, vehicles and announcers (abstract classes
// passed over), new
// content written to its own record file or to the default one, and the
// "exportcache" commandlet's runs.
#include "ContentTestSupport.h"

// A weapon class that only stands for others, and one that is exported.
class ATestAbstractGun : public AWeapon
{
    // The abstract flag makes CreatePackageEntry return false for this class. The flag does not
    // pass to ATestRifle, which derives from it with the plain macro and gets its line.
    DECLARE_ABSTRACT_CLASS(ATestAbstractGun, AWeapon, 0, Engine)
    ATestAbstractGun() {}
    // An empty body that hides any StaticConstructor further up the class chain, so a lookup
    // through this class finds one that does nothing.
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ATestAbstractGun)

class ATestRifle : public ATestAbstractGun
{
    // The last argument is the package and the leading letter is not part of the class name, so
    // this class appears in the lines as Engine.TestRifle.
    DECLARE_CLASS(ATestRifle, ATestAbstractGun, 0, Engine)
    ATestRifle() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ATestRifle)

class ATestGame : public AGameInfo
{
    DECLARE_CLASS(ATestGame, AGameInfo, 0, Engine)
    ATestGame() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ATestGame)

class ATestMutator : public AMutator
{
    DECLARE_CLASS(ATestMutator, AMutator, 0, Engine)
    ATestMutator() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ATestMutator)

class ATestVoice : public AAnnouncerVoice
{
    DECLARE_CLASS(ATestVoice, AAnnouncerVoice, 0, Engine)
    ATestVoice() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(ATestVoice)

class UTestCrosshairs : public UCrosshairPack
{
    DECLARE_CLASS(UTestCrosshairs, UCrosshairPack, 0, Engine)
    UTestCrosshairs() {}
    void StaticConstructor() {}
};
IMPLEMENT_CLASS(UTestCrosshairs)

class CacheExport : public CacheWorld
{
protected:
    // CreatePackageEntry is given a class and takes its values from this object. The object
    // belongs to the class and outlives a single test, so a test sets the fields its expected line
    // depends on before it exports.
    template<class T> static T* Defaults() { return (T*)T::StaticClass()->GetDefaultObject(); }

    // The package carries the map's name and becomes MapName, while the object name LevelSummary
    // appears in references such as DM-Gate-2.LevelSummary.Title. Both names are therefore part of
    // the expected text.
    ULevelSummary* Summary(const char* PackageName)
    {
        UPackage* const Package = UObject::CreatePackage(nullptr, PackageName);
        return ConstructObject<ULevelSummary>(ULevelSummary::StaticClass(), Package, FName("LevelSummary"));
    }
};

TEST_F(CacheExport, MapLinesReadBackWithTheirTexts)
{
    // The acronym is the part before the first dash: DM-Gate-2 gives DM, and the second dash
    // simply stays in the map name.
    ULevelSummary* const Gate = Summary("DM-Gate-2");
    Gate->Title = "The \"Gate\"";
    // This author counts as no author, so the expected line has no Author field, unlike the line
    // for Ann further down.
    Gate->Author = "anonymous";
    // The text holds one backslash. The exported line holds two, which the C++ literal below has
    // to spell as four.
    Gate->Description = "back\\slash";
    Gate->IdealPlayerCountMin = 2;
    Gate->IdealPlayerCountMax = 8;
    FString Line;
    EXPECT_TRUE(Cache->CreateMapEntry(Gate, Line));
    EXPECT_STREQ(*Line, "Map=(MapName=\"DM-Gate-2\",Acronym=DM,PlayerCountMin=2,PlayerCountMax=8,"
                        "FriendlyName=DM-Gate-2.LevelSummary.Title,Description=DM-Gate-2.LevelSummary.Description,"
                        "FallbackDesc=\"back\\\\slash\",FallbackName=\"The \\\"Gate\\\"\")");
    // Four characters are the length of "Map=". ParseMap takes only the fields, so both the key
    // and the outer braces go first.
    FString Text = Line.Mid(4);
    StripBraces(Text);
    // An assertion and not an expectation, because the next line indexes the first record and
    // there is none if the parse fails.
    ASSERT_TRUE(Cache->ParseMap(*Text));
    const FMapRecord& Map = Cache->CacheMaps(0);
    EXPECT_STREQ(*Map.MapName, "DM-Gate-2");
    EXPECT_EQ(Map.PlayerCountMax, 8);

    // With no dash in the name the acronym is written empty. The title "untitled" counts as no
    // title, so the FriendlyName reference is left out and the fallback name becomes the package
    // name. The zero player counts are still written, but the absent description leaves no field
    // at all.
    ULevelSummary* const Plain = Summary("Plainmap");
    Plain->Title = "untitled";
    Plain->Author = "Ann";
    // Line still holds the first map's text, so the exact comparison also shows that the call
    // replaces its output.
    Cache->CreateMapEntry(Plain, Line);
    EXPECT_STREQ(*Line, "Map=(MapName=\"Plainmap\",Acronym=,PlayerCountMin=0,PlayerCountMax=0,Author=\"Ann\","
                        "FallbackName=\"Plainmap\")");
}

TEST_F(CacheExport, ClassLinesFromTheirDefaults)
{
    Defaults<ATestRifle>()->ItemName = "Rifle";
    // A weapon with an empty description gets no Description reference, and its FallbackDesc
    // repeats the item name, "Rifle". A game type differs: its Description reference is written
    // even when the text is empty.
    Defaults<ATestRifle>()->Description = "";
    // A null class leaves its field out of the line altogether, whereas a crosshair without a
    // texture is written as None.
    Defaults<ATestRifle>()->PickupClass = nullptr;
    // The exporter only writes the path of this class, so a game type can stand in as an
    // attachment.
    Defaults<ATestRifle>()->AttachmentClass = ATestGame::StaticClass();
    ATestGame* const Game = Defaults<ATestGame>();
    // This placeholder counts as no acronym. The Game line has no Acronym field, which is why
    // ParseGame refuses that line at the end of the test.
    Game->Acronym = "???";
    Game->MapListType = "Engine.List";
    Game->GameName = "Test Game";
    Game->Description = "";
    Game->bTeamGame = 1;
    // An empty friendly name falls back to the bare class name, "TestMutator", though the
    // reference to the empty field is still written.
    Defaults<ATestMutator>()->FriendlyName = "";
    Defaults<ATestMutator>()->Description = "Makes \"tests\"";
    Defaults<ATestVoice>()->SoundPackage = "Voices";
    // Here the fallback is the full path, Engine.TestVoice, and not the bare class name that a
    // mutator gets.
    Defaults<ATestVoice>()->AnnouncerName = "";
    Defaults<ATestVoice>()->bEnglishOnly = 1;
    FString Line;
    // Three refusals with different grounds: a class declared abstract, the weapon base class
    // itself, and a class that is none of the exported kinds.
    EXPECT_FALSE(Cache->CreatePackageEntry(ATestAbstractGun::StaticClass(), Line));
    EXPECT_FALSE(Cache->CreatePackageEntry(AWeapon::StaticClass(), Line));
    EXPECT_FALSE(Cache->CreatePackageEntry(ULevelSummary::StaticClass(), Line));
    struct FCase { UClass* Class; const char* Line; };
    const FCase Cases[] = {
        { ATestRifle::StaticClass(),
          "Weapon=(ClassName=Engine.TestRifle,AttachmentClassName=Engine.TestGame,FriendlyName=Engine.TestRifle.ItemName,"
          "FallbackName=\"Rifle\",FallbackDesc=\"Rifle\")" },
        { ATestGame::StaticClass(),
          "Game=(ClassName=Engine.TestGame,GameName=Engine.TestGame.GameName,TeamGame=1,MapListClassName=Engine.List,"
          "Description=Engine.TestGame.Description,FallbackName=\"Test Game\",FallbackDesc=\"Test Game\")" },
        { ATestMutator::StaticClass(),
          "Mutator=(ClassName=Engine.TestMutator,FriendlyName=Engine.TestMutator.FriendlyName,"
          "Description=Engine.TestMutator.Description,FallbackName=\"TestMutator\",FallbackDesc=\"Makes \\\"tests\\\"\")" },
        { ATestVoice::StaticClass(),
          "Announcer=(ClassName=Engine.TestVoice,PackageName=Voices,EnglishOnly=1,FallbackName=\"Engine.TestVoice\")" },
    };
    for (const FCase& C : Cases)
    {
        // Stops at the first class that yields no line, since Line would then say nothing about
        // this case.
        ASSERT_TRUE(Cache->CreatePackageEntry(C.Class, Line)) << C.Class->GetName();
        EXPECT_STREQ(*Line, C.Line);
    }
    // The game type without an acronym is written, and refused when read.
    FString Text = Line;
    Cache->CreatePackageEntry(ATestGame::StaticClass(), Text);
    // Five characters are the length of "Game=", one more than for a map line.
    Text = Text.Mid(5);
    StripBraces(Text);
    EXPECT_FALSE(Cache->ParseGame(*Text));
}

// A crosshair pack: one line per item, joined with line feeds, each read
// back as its record when its name is not empty and its texture loads; an
// item without a texture is written with "None", and neither it nor an
// item without a name is a record (and reading them is no fault).
TEST_F(CacheExport, CrosshairPacksWriteALinePerItemThatReadsBack)
{
    // The textures live in a named package because the line stores only a path such as
    // TestCrosshairTextures.Dot, and ParseCrosshair must find the object again from that path.
    UPackage* const Package = UObject::CreatePackage(nullptr, "TestCrosshairTextures");
    UTexture* const Dot = ConstructObject<UTexture>(UTexture::StaticClass(), Package, FName("Dot"));
    UTexture* const Cross = ConstructObject<UTexture>(UTexture::StaticClass(), Package, FName("Cross"));
    struct FItem { const char* Name; UTexture* Texture; };
    struct FCase
    {
        const char* What;
        std::vector<FItem> Items;
        const char* Lines;
        std::vector<std::string> Read;      // the names of the records read back, in order
    };
    // Each item's line ends with the class of its pack. Checking this end on every split line
    // shows that the text was cut between items and not inside one.
    const char* const Tail = ",ClassName=Engine.TestCrosshairs)";
    // In the last case three items give three lines but one record: "Gone" has the texture None,
    // the second item has an empty name, and only "Cross" has both. In the first case the export
    // still succeeds, with an empty text.
    const FCase Cases[] = {
        { "no items", {}, "", {} },
        { "one item", { { "Dot", Dot } },
          "Crosshair=(FriendlyName=\"Dot\",CrosshairTexture=TestCrosshairTextures.Dot,ClassName=Engine.TestCrosshairs)",
          { "Dot" } },
        { "several items", { { "Dot", Dot }, { "Big \"X\"", Cross } },
          "Crosshair=(FriendlyName=\"Dot\",CrosshairTexture=TestCrosshairTextures.Dot,ClassName=Engine.TestCrosshairs)\n"
          "Crosshair=(FriendlyName=\"Big \\\"X\\\"\",CrosshairTexture=TestCrosshairTextures.Cross,"
          "ClassName=Engine.TestCrosshairs)",
          { "Dot", "Big \"X\"" } },
        { "a missing texture and an empty name", { { "Gone", nullptr }, { "", Dot }, { "Cross", Cross } },
          "Crosshair=(FriendlyName=\"Gone\",CrosshairTexture=None,ClassName=Engine.TestCrosshairs)\n"
          "Crosshair=(FriendlyName=\"\",CrosshairTexture=TestCrosshairTextures.Dot,ClassName=Engine.TestCrosshairs)\n"
          "Crosshair=(FriendlyName=\"Cross\",CrosshairTexture=TestCrosshairTextures.Cross,ClassName=Engine.TestCrosshairs)",
          { "Cross" } },
    };
    for (const FCase& C : Cases)
    {
        UTestCrosshairs* const Pack = Defaults<UTestCrosshairs>();
        // The same default object serves every case, so the items of the case before must go
        // first.
        Pack->Crosshair.Empty();
        for (const FItem& Item : C.Items)
        {
            // AddZeroed returns the index of the new item. Zeroed memory is a valid empty string,
            // so the assignment to FriendlyName has nothing stale to release. The reference holds
            // only until the array grows again, so it is taken anew for each item.
            FCrosshairItem& Added = Pack->Crosshair(Pack->Crosshair.AddZeroed());
            Added.FriendlyName = Item.Name;
            Added.CrosshairTexture = Item.Texture;
        }
        // Starts with text in it, so that the case without items, which expects an empty string,
        // proves that the call clears its output.
        FString Entry("left over");
        ASSERT_TRUE(Cache->CreatePackageEntry(UTestCrosshairs::StaticClass(), Entry)) << C.What;
        EXPECT_STREQ(*Entry, C.Lines) << C.What;

        // ParseCrosshair adds to this list, so without the reset the names of earlier cases would
        // be counted again.
        Cache->CacheCrosshairs.Empty();
        TArray<FString> Lines;
        SplitCacheLines(Entry, Lines);
        // Splitting an empty text gives one empty line, not none. A pack without items therefore
        // yields one line, and the size test in the loop below keeps that line from being parsed.
        ASSERT_EQ(Lines.Num(), Max<INT>(1, (INT)C.Items.size())) << C.What;
        for (INT i = 0; i < Lines.Num() && C.Items.size(); i++)
        {
            ASSERT_TRUE(Lines(i).Right(appStrlen(Tail)) == Tail) << C.What;
            FString Text = Lines(i).Mid(appStrlen("Crosshair="));
            StripBraces(Text);
            // The result is not checked here because some lines are meant to be refused. The list
            // of names compared below tells which ones were accepted.
            Cache->ParseCrosshair(*Text);
        }
        std::vector<std::string> Read;
        for (INT i = 0; i < Cache->CacheCrosshairs.Num(); i++)
            Read.push_back(*Cache->CacheCrosshairs(i).FriendlyName);
        EXPECT_EQ(Read, C.Read) << C.What;
        for (INT i = 0; i < Cache->CacheCrosshairs.Num(); i++)
            EXPECT_NE(Cache->CacheCrosshairs(i).CrosshairTexture, nullptr) << C.What;
    }
    // Leaves the class defaults empty, so they keep no pointers to this test's textures.
    Defaults<UTestCrosshairs>()->Crosshair.Empty();
    // A pack is tried after weapons: the base class itself is no kind.
    FString Line;
    EXPECT_FALSE(Cache->CreatePackageEntry(UCrosshairPack::StaticClass(), Line));
    // The cast gives the null a type, so the call takes a pack pointer and not a class pointer. A
    // null pack is refused like a class of no kind.
    EXPECT_FALSE(Cache->CreatePackageEntry(static_cast<const UCrosshairPack*>(nullptr), Line));
}

TEST_F(CacheExport, ACommandletRunWithoutFilesStopsEarly)
{
    UExportCacheCommandlet* const Commandlet =
        ConstructObject<UExportCacheCommandlet>(UExportCacheCommandlet::StaticClass(), UObject::GetTransientPackage());
    FWarnCapture Warnings;
    // A run that finds nothing to work on returns 1. The captured warnings pile up over the runs,
    // so each check looks for a text that the earlier runs do not produce.
    EXPECT_EQ(Commandlet->Main(""), 1);
    EXPECT_TRUE(Warnings.Contains("Use \"qcc help\" for help"));
    EXPECT_EQ(Commandlet->Main("-Verify"), 1);
    EXPECT_TRUE(Warnings.Contains("No valid packages found!"));
    // A well-formed file name that matches nothing on the disc ends like a missing one, with 1 and
    // no fatal error.
    EXPECT_EQ(Commandlet->Main("-mod=x DM-Nothing.qt2 -y"), 1);
    FErrorTrap Trap;
    // An unsupported extension does not return a code: it raises a fatal error, which this check
    // expects by its text.
    EXPECT_FATAL("Only .q and .qt2 supported!", Commandlet->Main("Notes.txt"));
}

TEST_F(CacheExport, TheCommandletPassesDemosAndReportsBadMapsThenVerifies)
{
    // None of the three files is a real package. The first two bear demo names and must be passed
    // over before an export is tried, while DM-Bad is tried and reported.
    Put("../Maps/Autoplay.qt2", "not a package");
    Put("../Maps/DM-Auto1.qt2", "not a package");
    Put("../Maps/DM-Bad.qt2", "not a package");
    // Input for the verify step. DM-Alpha is also default content and so raises nothing, DM-Extra
    // is not and is listed as missing, and the Game line has a single field and no comma, which
    // gives an empty name in the same list.
    Put("../System/CacheRecords.qcl", "Map=(MapName=DM-Alpha,A=1)\nMap=(MapName=\"DM-Extra\",A=1)\nGame=(ClassName=Only)");
    FStandard Set;
    Set.Maps.AddItem(FString("DM-Alpha"));
    // A default map without any record, which the verify step lists as obsolete.
    Set.Maps.AddItem(FString("DM-Old"));
    Cache->DefaultContent.AddItem(Set);
    UExportCacheCommandlet* const Commandlet =
        ConstructObject<UExportCacheCommandlet>(UExportCacheCommandlet::StaticClass(), UObject::GetTransientPackage());
    FWarnCapture Warnings;
    // The maps lie in ../Maps, yet a pattern under another directory still reaches them, so the
    // directory in the argument does not decide where the run looks. One bad map does not change
    // the result from 0.
    EXPECT_EQ(Commandlet->Main("-a -Verify ../../Elsewhere/*.qt2 Target.qcl"), 0);
    EXPECT_FALSE(Warnings.Contains("Exporting Autoplay")) << Warnings.Joined();
    EXPECT_FALSE(Warnings.Contains("Exporting DM-Auto1")) << Warnings.Joined();
    EXPECT_TRUE(Warnings.Contains("Package DM-Bad has a bad summary !")) << Warnings.Joined();
    EXPECT_TRUE(Warnings.Contains("***********   Obsolete default items found   ***********"));
    EXPECT_TRUE(Warnings.Contains("  0) DM-Old"));
    EXPECT_TRUE(Warnings.Contains("***********   Missing Items   ***********"));
    EXPECT_TRUE(Warnings.Contains("  0) DM-Extra"));
    EXPECT_TRUE(Warnings.Contains("  1) ")) << "a line of one field gives an empty value";
    EXPECT_FALSE(Disc.Exists("../System/Target.qcl")) << "nothing was exported";
    EXPECT_TRUE(GIsRequestingExit);
    // A completed run asks the program to exit through this global, which must be cleared or it
    // would stay set for the tests that follow.
    GIsRequestingExit = 0;
}

// Map packages on the disc: one shipped with the game (its record goes to
// the shared file) and one added later (its record gets a file of its own).
class CacheMapExport : public CacheExport
{
protected:
    void SetUp() override
    {
        CacheExport::SetUp();
        // The search paths are global. They are saved before being narrowed to the two directories
        // these tests fill, and TearDown puts them back.
        SavedSearch = GPackageSearchPaths;
        GPackageSearchPaths.Empty();
        GPackageSearchPaths.AddItem(FString("../Maps/*.qt2"));
        GPackageSearchPaths.AddItem(FString("../System/*.u"));
        // Imports of Core and Engine need package files; empty ones will do.
        UObject::SavePackage(FindObject<UPackage>(nullptr, "Core"), nullptr, 0, "../System/Core.u", GNull, nullptr);
        UObject::SavePackage(FindObject<UPackage>(nullptr, "Engine"), nullptr, 0, "../System/Engine.u", GNull, nullptr);
    }
    void TearDown() override
    {
        GPackageSearchPaths = SavedSearch;
        CacheExport::TearDown();
    }
    void WriteMap(const char* Name, const char* Title)
    {
        ULevelSummary* const Map = Summary(Name);
        // SavePackage below gets no base object and picks what to save by the Standalone flag, so
        // a summary without it would not reach the file.
        Map->SetFlags(ObjectFlags_Standalone | ObjectFlags_Public);
        Map->Title = Title;
        const std::string File = std::string("../Maps/") + Name + ".qt2";
        // The assertion leaves only this helper, not the calling test. The file name repeats the
        // package name, since a package is found by its file's name.
        ASSERT_TRUE(UObject::SavePackage(Map->GetOuter(), nullptr, ObjectFlags_Standalone, File.c_str(), GNull, nullptr));
    }
    TArray<FString> SavedSearch;
};

TEST_F(CacheMapExport, ANewMapGetsItsOwnRecordFileAndShippedOnesTheSharedOne)
{
    WriteMap("DM-New", "New Map");
    WriteMap("DM-Shipped", "Shipped");
    FStandard Set;
    // Written in small letters on purpose: default content matches DM-Shipped without regard to
    // case.
    Set.Maps.AddItem(FString("dm-shipped"));
    Cache->DefaultContent.AddItem(Set);
    FWarnCapture Warnings;
    // One call does the whole round: it scans the disc, finds two maps without a record, exports
    // both and lists them, so the count below is already 2.
    Cache->InitCache("Map");
    ASSERT_EQ(Cache->CacheMaps.Num(), 2) << Warnings.Joined();
    // A loaded summary's title may become its localised text: the fallback name is not compared.
    const std::string Own = Disc.Text("../System/DM-New.qcl");
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(Own.rfind("Map=(MapName=\"DM-New\",Acronym=DM,PlayerCountMin=0,PlayerCountMax=0,"
                        "FriendlyName=DM-New.LevelSummary.Title,FallbackName=\"", 0), 0u) << Own;
    // No line feed means exactly one record, so the shipped map did not end up in this file.
    EXPECT_EQ(Own.find('\n'), std::string::npos) << Own;
    EXPECT_NE(Disc.Text("../System/CacheRecords.qcl").find("MapName=\"DM-Shipped\""), std::string::npos);
    EXPECT_TRUE(Warnings.Contains("Exporting DM-New.....Successful!"));
    // Every map found by the scan now has its record, so none is left waiting for export.
    EXPECT_EQ(Cache->Tracker->UnregisteredPackages.Num(), 0);
}

TEST_F(CacheMapExport, TheCommandletWritesItsTargetOnlyInsideTheRecordDirectory)
{
    WriteMap("DM-New", "New Map");
    UExportCacheCommandlet* const Commandlet =
        ConstructObject<UExportCacheCommandlet>(UExportCacheCommandlet::StaticClass(), UObject::GetTransientPackage());
    FWarnCapture Warnings;
    // The target loses its directory and everything from the first dot: ../../Outside/Evil.x.qcl
    // becomes Evil.qcl in the record directory.
    EXPECT_EQ(Commandlet->Main("-y DM-New.qt2 ../../Outside/Evil.x.qcl"), 0) << Warnings.Joined();
    GIsRequestingExit = 0;
    EXPECT_NE(Disc.Text("../System/Evil.qcl").find("MapName=\"DM-New\""), std::string::npos) << Warnings.Joined();
    // Looks through every path on the disc, so a file written under the outside directory would
    // show whatever its name.
    for (const auto& File : Disc.Files)
        EXPECT_EQ(File.first.find("Outside"), std::string::npos) << File.first;
}
