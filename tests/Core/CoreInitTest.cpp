// The Core's start-up and shut-down from a command line and ini files in a
// temporary folder. appInit runs once per program, so every boot runs in a
// fresh copy of this program.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Core.h"
#include "ConsoleMemory.h"
#include "ErrorTrap.h"
#include "FreshProcess.h"
#include "HostFileManager.h"

namespace
{

// Paths and Suppress each appear twice on purpose: repeated keys fill an array in file order, so
// Paths(0) is the .q pattern and Paths(1) the .map pattern. The first boot test compares the made
// Talvik.ini with this text as a whole, line ends included.
const char* const DefaultIni =
    "[Core.System]\r\n"
    "PurgeCacheDays=30\r\n"
    "SavePath=../Save\r\n"
    "Paths=../System/*.q\r\n"
    "Paths=../Maps/*.map\r\n"
    "Suppress=DevLoad\r\n"
    "Suppress=DevSave\r\n"
    "[Engine.Engine]\r\n"
    "Language=det\r\n";

const char* const DefUserIni = "[Engine.Input]\r\nF1=Help\r\n";

// The devices, file manager and console memory of one boot; they outlive the
// Core in the child. appInit starts the allocator, as on the console.
struct FBoot
{
    // Members are built in this order and destroyed in reverse, so the memory is there before the
    // devices below it and goes last.
    FBareConsoleMemory Memory{MALLOCDL_ThisBuild, 0};
    FHostFileManager  Disk;
    FLineOutputDevice Log;
    FThrowingErrorDevice Error;
    FLineFeedbackContext Warn;

    // Start-up receives pointers to this object's members, so the FBoot must stay alive until
    // appExit has returned. With RequireConfig at 1 a missing ini file is made from its default or
    // is fatal; with 0 it is simply left missing.
    void Start(const char* CmdLine, UBOOL RequireConfig = 1)
    {
        appInit("Talvik", CmdLine, &Memory.Malloc, &Log, &Error, &Warn, &Disk, &FConfigCacheIni::Factory, RequireConfig);
    }
};

// A fatal error in appInit, with the text it carried ("" when none came).
std::string StartFails(FBoot& Boot, const char* CmdLine)
{
    // Only FTestFatalError is turned into text; any other exception leaves this function. The text
    // is copied into the returned string before the exception object dies.
    try
    {
        Boot.Start(CmdLine);
    }
    catch (const FTestFatalError& Error)
    {
        return Error.what();
    }
    // A boot that succeeds against expectation ends here, and the callers' find on the empty text
    // then fails their check.
    return "";
}

TEST(CoreInit, BootFromDefaultIniFilesThenShutDown)
{
    RunInFreshProcess([] {
        GIsStarted = 1;
        FBoot Boot;
        Boot.Disk.Put("Default.ini", DefaultIni);
        Boot.Disk.Put("DefUser.ini", DefUserIni);
        Boot.Start("-AUTO -SOAKING");

        // The missing ini files were made from their defaults.
        EXPECT_STREQ(GIni, "Talvik.ini");
        EXPECT_STREQ(GUserIni, "User.ini");
        // Both files must equal their defaults exactly: start-up copies them and leaves no change
        // of its own in them.
        EXPECT_EQ(Boot.Disk.Get("Talvik.ini"), DefaultIni);
        EXPECT_EQ(Boot.Disk.Get("User.ini"), DefUserIni);
        EXPECT_EQ(GIsPrompted, 0);
        EXPECT_EQ(GIsSoaking, 1);
        EXPECT_EQ(GIsStrict, 0);
        EXPECT_EQ(GShowBuildLabel, 1);
        EXPECT_STREQ(UObject::GetLanguage(), "det");
        EXPECT_NE(std::string(GBuildLabel).find(" v. 1.97.2"), std::string::npos) << GBuildLabel;
        EXPECT_NE(gethostbyname_mutex, nullptr);
        EXPECT_TRUE(UObject::GetInitialized());

        // The system object: rooted, its config from the ini, its paths handed to the file search.
        ASSERT_NE(GSys, nullptr);
        EXPECT_NE(UObject::GObjRoot.FindItemIndex(GSys), INDEX_NONE);
        EXPECT_EQ(GSys->LicenseeMode, 1);
        EXPECT_EQ(GSys->PurgeCacheDays, 30);
        EXPECT_STREQ(*GSys->SavePath, "../Save");
        ASSERT_EQ(GSys->Paths.Num(), 2);
        EXPECT_STREQ(*GSys->Paths(0), "../System/*.q");
        EXPECT_STREQ(*GSys->Paths(1), "../Maps/*.map");
        ASSERT_EQ(GPackageSearchPaths.Num(), 2);
        EXPECT_STREQ(*GPackageSearchPaths(1), "../Maps/*.map");
        // FNAME_Find only looks the name up and does not add it. The flag shows that each Suppress
        // entry of the ini reached its name; NAME_Log, not listed there, is the counter-check.
        EXPECT_TRUE(FName("DevLoad", FNAME_Find).GetFlags() & ObjectFlags_Suppressed);
        EXPECT_TRUE(FName("DevSave", FNAME_Find).GetFlags() & ObjectFlags_Suppressed);
        EXPECT_FALSE(FName(NAME_Log).GetFlags() & ObjectFlags_Suppressed);

        // "EXIT" through the command interface.
        FLineOutputDevice Reply;
        FExec* const Exec = GSys;
        // An unknown command must be reported as not handled and leave the exit request alone. It
        // is tried first because EXIT sets GIsRequestingExit to 1.
        EXPECT_FALSE(Exec->Exec("QUIT", Reply));
        EXPECT_EQ(GIsRequestingExit, 0);
        EXPECT_TRUE(Exec->Exec("EXIT", Reply));
        EXPECT_EQ(Reply.Joined(), "Closing by request\n");
        EXPECT_EQ(GIsRequestingExit, 1);

        // Set in memory only, and before appExit, which clears GConfig. Finding the line in
        // Talvik.ini afterwards proves that shut-down writes changed settings back.
        GConfig->SetString("Core.System", "Written", "AtExit");
        // Shut-down has two steps in a fixed order: this one takes down GSys and the object
        // system, while the configuration and the mutex are checked as gone only after appExit.
        appPreExit();
        EXPECT_EQ(GSys, nullptr);
        EXPECT_FALSE(UObject::GetInitialized());
        appExit();
        EXPECT_EQ(GConfig, nullptr);
        EXPECT_EQ(gethostbyname_mutex, nullptr);
        EXPECT_NE(Boot.Disk.Get("Talvik.ini").find("Written=AtExit"), std::string::npos);
        // The optional ini files are read when present, never made.
        EXPECT_FALSE(Boot.Disk.Exists("gcngame.ini"));
        EXPECT_FALSE(Boot.Disk.Exists("multi.ini"));
    });
}

TEST(CoreInit, NamedIniFilesAndNoCreationWithoutRequireConfig)
{
    RunInFreshProcess([] {
        FBoot Boot;
        const std::string Main = "[Core.System]\r\nPaths=../Custom/*.q\r\n";
        Boot.Disk.Put("Custom.ini", Main);
        // Custom.ini exists but Mine.ini does not; with RequireConfig at 0 that is neither fatal
        // nor a reason to make the file.
        Boot.Start("AUTO -STRICT -SHIP -MAKENAMES INI=Custom.ini USERINI=Mine.ini", 0);

        EXPECT_STREQ(GIni, "Custom.ini");
        EXPECT_STREQ(GUserIni, "Mine.ini");
        EXPECT_EQ(GIsPrompted, 1);          // "AUTO" without "-" or "/" is no switch
        EXPECT_EQ(GIsStrict, 1);
        EXPECT_EQ(GShowBuildLabel, 0);
        EXPECT_EQ(GTransientNaming, 1);
        // No ini file here gives a Language, so this is the fallback.
        EXPECT_STREQ(UObject::GetLanguage(), "int");
        ASSERT_NE(GSys, nullptr);
        ASSERT_EQ(GSys->Paths.Num(), 1);
        EXPECT_STREQ(*GSys->Paths(0), "../Custom/*.q");

        appPreExit();
        appExit();
        // No setting was changed during this boot, so the file must come out exactly as it went
        // in.
        EXPECT_EQ(Boot.Disk.Get("Custom.ini"), Main);
        EXPECT_FALSE(Boot.Disk.Exists("Mine.ini"));
        EXPECT_FALSE(Boot.Disk.Exists("Talvik.ini"));
    });
}

TEST(CoreInit, CommandFileReplacesTheCommandLineAndOnlyTemporaryFilesAreDeleted)
{
    RunInFreshProcess([] {
        FBoot Boot;
        Boot.Disk.Put("Talvik.ini", DefaultIni);
        Boot.Disk.Put("User.ini", DefUserIni);
        Boot.Disk.Put("cmd.txt", "-STRICT USERINI=Other.ini");
        Boot.Disk.Put("Other.ini", DefUserIni);
        // The file's text replaces the whole line, not just the COMMAND part, so -SOAKING is lost
        // along with it.
        Boot.Start("COMMAND=cmd.txt -SOAKING");
        EXPECT_STREQ(appCmdLine(), "-STRICT USERINI=Other.ini");
        EXPECT_EQ(GIsStrict, 1);
        EXPECT_EQ(GIsSoaking, 0);           // read after the replacement
        EXPECT_STREQ(GUserIni, "Other.ini");
        EXPECT_TRUE(Boot.Disk.Exists("cmd.txt"));   // not one of the program's own files
        appPreExit();
        appExit();
    });
    RunInFreshProcess([] {
        FBoot Boot;
        Boot.Disk.Put("Talvik.ini", DefaultIni);
        Boot.Disk.Put("User.ini", DefUserIni);
        // The text is 6 + 6000 = 6006 characters, meant to be longer than GCmdLine can hold. The
        // switch stands first so that it survives the cut.
        Boot.Disk.Put("00A1.tmp", "-SHIP " + std::string(6000, 'x'));
        Boot.Start("COMMAND=00A1.tmp");
        EXPECT_EQ(GShowBuildLabel, 0);
        EXPECT_EQ(appStrlen(GCmdLine), (INT)sizeof(GCmdLine) - 1);     // cut to the buffer
        // Unlike cmd.txt above, the .tmp file is removed once its text has been taken.
        EXPECT_FALSE(Boot.Disk.Exists("00A1.tmp"));
        appPreExit();
        appExit();
    });
}

TEST(CoreInit, MissingDefaultsAndBadModsAreFatal)
{
    RunInFreshProcess([] {
        FBoot Boot;
        // Before start-up the error's text is its key: the message names the files still.
        const std::string Failure = StartFails(Boot, "");
        EXPECT_NE(Failure.find("MissingIni: Default.ini (Talvik.ini is missing and is made from it)"), std::string::npos)
            << Failure;
    });
    RunInFreshProcess([] {
        FBoot Boot;
        Boot.Disk.Put("Default.ini", DefaultIni);
        const std::string Failure = StartFails(Boot, "");
        EXPECT_NE(Failure.find("MissingIni: DefUser.ini (User.ini is missing and is made from it)"), std::string::npos)
            << Failure;
        // The main ini file is made before the user one is looked for, so it remains although the
        // boot failed.
        EXPECT_TRUE(Boot.Disk.Exists("Talvik.ini"));
    });
    RunInFreshProcess([] {
        FBoot Boot;
        Boot.Disk.Put("Default.ini", DefaultIni);
        // This file gives the mod a folder without a definition file. DefUser.ini is missing too,
        // yet BadMod is the error expected, so the mod is checked before the user ini is needed.
        Boot.Disk.Put("../Lost/Readme.txt", "no definition file");
        EXPECT_NE(StartFails(Boot, "-MOD=Lost").find("BadMod: Lost"), std::string::npos);
    });
}

TEST(CoreInit, ModStartCombinesTheDefaultsWithTheMods)
{
    RunInFreshProcess([] {
        FBoot Boot;
        Boot.Disk.Put("Default.ini", DefaultIni);
        Boot.Disk.Put("DefUser.ini", DefUserIni);
        Boot.Disk.Put("../Brave/BraskMOD.ini", "[Mod]\r\nTitle=Brave\r\n");
        // The leading + adds to the array instead of replacing it: two default paths plus this one
        // make three, with the mod's last at index 2.
        Boot.Disk.Put("../Brave/system/Default.ini", "[Core.System]\r\n+Paths=../Brave/*.q\r\n");
        Boot.Disk.Put("../Brave/system/DefUser.ini", "[Engine.Input]\r\nF2=Brave\r\n");
        Boot.Disk.MakeDirectory("../Brave/System", 0);
        // A mod start takes its ini names from the mod, so the INI= switch has no effect.
        Boot.Start("-MOD=Brave INI=Ignored.ini");

        EXPECT_STREQ(GModName, "Brave");
        EXPECT_STREQ(GModPath, "../Brave");
        EXPECT_STREQ(GIni, "../Brave/System/Brave.ini");
        EXPECT_STREQ(GUserIni, "../Brave/System/BraveUser.ini");
        ASSERT_NE(GSys, nullptr);
        ASSERT_EQ(GSys->Paths.Num(), 3);
        EXPECT_STREQ(*GSys->Paths(2), "../Brave/*.q");
        // F1 comes only from DefUser.ini and F2 only from the mod's file, so finding both proves
        // the two were merged.
        const std::string User = Boot.Disk.Get("../Brave/System/BraveUser.ini");
        EXPECT_NE(User.find("F1=Help"), std::string::npos) << User;
        EXPECT_NE(User.find("F2=Brave"), std::string::npos) << User;
        appPreExit();
        appExit();
    });
}

} // namespace
