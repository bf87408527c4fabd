#include <gtest/gtest.h>
#include <string>

#include "Core.h"
#include "IniTestFiles.h"

namespace
{

const char* GTestLanguage = "int";
const char* TestLanguage() { return GTestLanguage; }

// A started engine with a fresh cache, the default localisation mode not yet read,
// no mod, no command line, and the current language "int".
class LocalizeTest : public ::testing::Test
{
protected:
    FIniTestScope Ini;

    void SetUp() override
    {
        SavedStarted = GIsStarted;
        appStrncpy(SavedCmdLine, GCmdLine, ARRAY_COUNT(SavedCmdLine));
        GIsStarted = 1;
        GCmdLine[0] = 0;
        GModPath[0] = 0;
        bUseTuffaLocalize = 1;
        bTuffaLocalizeRead = 0;
        GTestLanguage = "int";
        GLocalizeLanguage = &TestLanguage;
    }
    void TearDown() override
    {
        GIsStarted = SavedStarted;
        appStrncpy(GCmdLine, SavedCmdLine, ARRAY_COUNT(GCmdLine));
        GModPath[0] = 0;
        bUseTuffaLocalize = 1;
        bTuffaLocalizeRead = 0;
        GLocalizeLanguage = nullptr;
    }
    // Localisation through the files: the system ini turns key mode off.
    void UseFiles()
    {
        Ini.Disk.Files["Sys.ini"] = "[Core.System]\nUseTuffaLocalize=False\n";
    }

private:
    UBOOL SavedStarted = 0;
    TCHAR SavedCmdLine[4096];
};

}  // namespace

TEST_F(LocalizeTest, BeforeStartUpTheKeyComesBack)
{
    GIsStarted = 0;
    EXPECT_STREQ(LocalizeError("OpenFailed", "Core"), "OpenFailed");
    char Big[8];
    LocalizeBig("Errors", "OpenFailedLonger", "Core", nullptr, 0, Big, ARRAY_COUNT(Big));
    EXPECT_STREQ(Big, "OpenFai");

    GIsStarted = 1;
    GConfig = nullptr;
    EXPECT_STREQ(LocalizeGeneral("True", "Core"), "True");
    GConfig = Ini.Cache;
}

// The UI engine resolves the keys itself: a lookup answers the key text
// and touches no localisation file, not even to ask its size; the system
// ini is read once, for the mode.
TEST_F(LocalizeTest, KeyModeIsTheDefaultAndTouchesNoFile)
{
    Ini.Disk.Files["Sys.ini"] = "[Core.System]\nOther=1\n";      // the key is absent
    Ini.Disk.Files["Core.int"] = "[Errors]\nOpenFailed=Could not open\n";
    EXPECT_STREQ(Localize("Errors", "OpenFailed", "Core"), "CORE.ERRORS.OPENFAILED");
    EXPECT_STREQ(Localize("Menu", "Title", "Game\\Labels"), "LABELS.MENU.TITLE");
    EXPECT_STREQ(Localize("Menu", "Title", "a\\b\\c"), "B\\C.MENU.TITLE");
    EXPECT_STREQ(LocalizeQuery("Sure", "Engine.pkg"), "ENGINE.PKG.QUERY.SURE");
    ASSERT_EQ(Ini.Disk.Reads.size(), 1u);
    EXPECT_EQ(Ini.Disk.Reads[0], "Sys.ini");
    for (const std::string& Asked : Ini.Disk.Sizes)
        EXPECT_EQ(Asked, "Sys.ini");
}

// An error reaches the log and the error device, which resolve no keys: in
// key mode too its text comes from the files, so that a format keeps the
// arguments (the file, the object) it carries. Without a file text, the key.
TEST_F(LocalizeTest, ErrorsTakeTheirFileTextInKeyMode)
{
    Ini.Disk.Files["Sys.ini"] = "[Core.System]\nOther=1\n";      // key mode
    Ini.Disk.Files["Core.int"] = "[Errors]\nFailedLoad=Failed to load '%s': %s\n";
    EXPECT_STREQ(LocalizeError("FailedLoad", "Core"), "Failed to load '%s': %s");
    EXPECT_STREQ(LocalizeError("NoSuchError", "Core"), "CORE.ERRORS.NOSUCHERROR");
    EXPECT_STREQ(Localize("Errors", "FailedLoad", "Core"), "CORE.ERRORS.FAILEDLOAD") << "other texts keep their keys";
}

TEST_F(LocalizeTest, ModeIsReadOnce)
{
    UseFiles();
    Ini.Disk.Files["Core.int"] = "[General]\nTrue=Yes indeed\n";
    EXPECT_STREQ(LocalizeGeneral("True", "Core"), "Yes indeed");

    GConfig->SetBool("Core.System", "UseTuffaLocalize", 1);
    EXPECT_STREQ(LocalizeGeneral("True", "Core"), "Yes indeed");
}

TEST_F(LocalizeTest, FileOrderWithModAndFallback)
{
    UseFiles();
    Ini.Disk.Files["Core.int"] = "[S]\nA=int A\nB=int B\nC=int C\n";
    Ini.Disk.Files["Core.fra"] = "[S]\nA=fra A\n";
    Ini.Disk.Files["../Mod/system/Core.int"] = "[S]\nM=mod int M\nC=mod int C\n";
    Ini.Disk.Files["../Mod/system/Core.fra"] = "[S]\nB=mod fra B\n";

    EXPECT_STREQ(Localize("S", "A", "Core", "fra"), "fra A");
    EXPECT_STREQ(Localize("S", "B", "Core", "fra"), "int B");       // untranslated: the int text
    EXPECT_STREQ(Localize("S", "Nope", "Core", "fra"), "");

    appStrcpy(GModPath, "../Mod");
    GTestLanguage = "int";
    EXPECT_STREQ(Localize("S", "M", "Core"), "mod int M");
    EXPECT_STREQ(Localize("S", "A", "Core"), "int A");
    GTestLanguage = "fra";
    EXPECT_STREQ(Localize("S", "B", "Core"), "mod fra B");
    EXPECT_STREQ(Localize("S", "C", "Core"), "mod int C");           // the mod's int beats the game's
    EXPECT_STREQ(Localize("S", "A", "Core"), "fra A");
}

TEST_F(LocalizeTest, MissingLanguageMarker)
{
    UseFiles();
    appStrcpy(GCmdLine, "game -SHOWLANGERROR");
    Ini.Disk.Files["Core.int"] = "[S]\nB=int B\n";
    Ini.Disk.Files["Core.fra"] = "[S]\nA=fra A\n";

    EXPECT_STREQ(Localize("S", "A", "Core", "fra"), "fra A");
    EXPECT_STREQ(Localize("S", "B", "Core", "fra"), "<?fra?Core.S.B?>");
    EXPECT_STREQ(Localize("S", "Nope", "Core", "fra"), "");
    EXPECT_STREQ(Localize("S", "Nope", "Core", "INT"), "<?INT?Core.S.Nope?>");

    char Big[64];
    LocalizeBig("S", "B", "Core", "fra", 0, Big, ARRAY_COUNT(Big));
    EXPECT_STREQ(Big, "<?fra?Core.S.B?>");
    LocalizeBig("S", "Nope", "Core", "int", 0, Big, ARRAY_COUNT(Big));
    EXPECT_STREQ(Big, "");
    LocalizeBig("S", "B", "Core", "fra", 0, Big, 6);
    EXPECT_STREQ(Big, "<?fra");
}

TEST_F(LocalizeTest, LongTextsAreCut)
{
    UseFiles();
    const std::string Long(3000, 'x');
    Ini.Disk.Files["Core.int"] = "[S]\nL=" + Long + "\n";

    EXPECT_EQ(std::string(Localize("S", "L", "Core")), Long.substr(0, 1023));
    std::string Big(4000, '#');
    LocalizeBig("S", "L", "Core", nullptr, 0, Big.data(), 2000);
    EXPECT_EQ(std::string(Big.c_str()), Long.substr(0, 1999));
    EXPECT_EQ(Big[2000], '#');

    // Key mode is cut the same way.
    bUseTuffaLocalize = 1;
    EXPECT_EQ(appStrlen(Localize("S", Long.c_str(), "Core")), 1023);
}

TEST_F(LocalizeTest, PackageAndLanguageNamesStayInTheConfigFolder)
{
    UseFiles();
    Ini.Disk.Files["../secret.int"] = "[S]\nK=leaked\n";
    Ini.Disk.Files["Core.int"] = "[S]\nK=fine\n";
    EXPECT_STREQ(Localize("S", "K", "Core", "int"), "fine");     // reads the mode first
    struct FCase { const char* Package; const char* Lang; };
    static const FCase Cases[] = {
        { "../secret", "int" }, { "..\\secret", "int" }, { "/etc/x", "int" },
        { "C:x", "int" }, { "Core", "../int" }, { "Core", "i/t" }, { "", "int" },
    };
    for (const FCase& C : Cases)
    {
        Ini.Disk.Reads.clear();
        EXPECT_STREQ(Localize("S", "K", C.Package, C.Lang), "") << C.Package << " " << C.Lang;
        EXPECT_TRUE(Ini.Disk.Reads.empty()) << C.Package << " " << C.Lang;
    }
}

// A text from the files is never a format: its markers take the values in
// order, whatever they are, and what is not a marker prints as written.
TEST_F(LocalizeTest, FilledTextsAreNeverFormats)
{
    struct FCase { const char* Text; std::initializer_list<FString> Values; const char* Filled; };
    const FCase Cases[] = {
        { "Failed to load '%s': %s", { "Map", "gone" }, "Failed to load 'Map': gone" },
        { "Bad export index %i of %i", { "7", "3" }, "Bad export index 7 of 3" },
        { "Size %iK, %3.1f%% complete", { "12", "50.0" }, "Size 12K, 50.0% complete" },
        { "%s%s%s%n%p", { "a" }, "a%s%s%n%p" },                 // markers past the values stay as written
        { "100% done %", { "x" }, "100% done %: x" },            // a lone percent is no marker
        { "Can't find '%s'", { "a%sb%n" }, "Can't find 'a%sb%n'" }, // a value is never read as a format either
        { "MissingIni", { "Default.ini" }, "MissingIni: Default.ini" },
        { "", { "a", "b" }, "a, b" },
        { "No markers", {}, "No markers" },
    };
    for (const FCase& C : Cases)
        EXPECT_STREQ(*LocalizeFill(C.Text, C.Values), C.Filled) << C.Text;

    UseFiles();
    Ini.Disk.Files["Core.int"] = "[Errors]\nObjectNotFound=Failed to find %s %s %s %s %s %s\n";
    EXPECT_STREQ(*LocalizeErrorFill("ObjectNotFound", "Core", { "Class", "Outer", "Name" }),
                 "Failed to find Class Outer Name %s %s %s");
    // Without its text the key stands for it, so the message still says what failed.
    EXPECT_STREQ(*LocalizeErrorFill("FailedBrowse", "Engine", { "nosuchmap", "not found" }),
                 "FailedBrowse: nosuchmap, not found");
}
