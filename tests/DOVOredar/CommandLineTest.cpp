/*
 * Checks how start-up arguments become the engine's command line and what is then read from it.
 * Build fills the shared CmdLineBuf, ParseStartupFlags turns that text into global flags, and
 * ChooseFileManager acts on those flags, so the tests call them in that order. Separate cases
 * cover the second build's fixed front-end line, the language codes and zlib's allocation hooks.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "GCNMain.h"
#include "LinearLoad.h"

namespace
{
    struct FCommandLineCase
    {
        std::vector<const char*> Args;     // as the host gives them: the program first
        const char* CmdLine;
    };

    void Build(const std::vector<const char*>& Args)
    {
        // The program's entry counts a bare program name as no arguments at all.
        const int Argc = Args.size() <= 1 ? 0 : (int)Args.size();
        BuildCommandLine(Argc, Args.data());
    }
}

#if !ASHGROVE_SECOND_BUILD

TEST(CommandLine, ArgumentsBecomeTheCommandLine)
{
    // A bare program name goes in as a count of 0 and yields the default map with a leading space;
    // real arguments replace that default, and both ini names still follow.
    const FCommandLineCase Cases[] = {
        { { "ashgrove" }, " testleve2 INI=gcngame.ini USERINI=gcnuser.ini" },
        { { "ashgrove", "map01", "-ll" }, "map01 -ll INI=gcngame.ini USERINI=gcnuser.ini" },
        { { "ashgrove", "-nc" }, "-nc INI=gcngame.ini USERINI=gcnuser.ini" },
    };
    for (const FCommandLineCase& C : Cases)
    {
        Build(C.Args);
        EXPECT_STREQ(CmdLineBuf, C.CmdLine);
    }
}

TEST(CommandLine, OverLongArgumentsAreLeftOutWhole)
{
    const std::string Long(2000, 'x');
    const std::string MapSized(300, 'm');
    // The 2000-character argument is dropped whole rather than cut, and the "-ll" after it must
    // still arrive.
    Build({ "ashgrove", MapSized.c_str(), Long.c_str(), "-ll" });
    EXPECT_STREQ(CmdLineBuf, (MapSized + " -ll INI=gcngame.ini USERINI=gcnuser.ini").c_str());

    // 40 arguments of 60 characters make 2400 before separators; the ini names must survive even
    // when the arguments fill the buffer.
    std::vector<std::string> Many(40, std::string(60, 'a'));
    std::vector<const char*> Args = { "ashgrove" };
    for (const std::string& A : Many)
        Args.push_back(A.c_str());
    Build(Args);
    EXPECT_LT(std::strlen(CmdLineBuf), (size_t)GCN_CmdLineSize);
    EXPECT_NE(std::string(CmdLineBuf).find(" INI=gcngame.ini USERINI=gcnuser.ini"), std::string::npos);
}

TEST(CommandLine, StartupFlags)
{
    // Mixes both prefixes and letter cases: "/NOVIDEO" has to count just as "-ll" does.
    Build({ "ashgrove", "map", "-ll", "/NOVIDEO", "-widescreen", "-r" });
    ParseStartupFlags();
    EXPECT_EQ(GLinearLoad, 1);
    EXPECT_EQ(GNoVideo, 1);
    EXPECT_EQ(GRestart, 1);
    EXPECT_EQ(GLinearSave, 0);
    EXPECT_EQ(GDisableFileCache, 0);
}

// "ll" (or "sl") hands the Core the linear-load manager and makes the phase
// manager the switcher; otherwise the disc manager serves, "nc" without its cache.
TEST(CommandLine, LinearFlagsChooseTheLinearLoadManager)
{
    // These globals outlive the test, so they are put back at the end.
    FLinearLoadSwitcher* const SavedSwitcher = GLinearLoadSwitcher;
    const INT SavedUseCache = FileManagerBase.UseCache;

    Build({ "ashgrove", "map01", "-nc" });
    ParseStartupFlags();
    EXPECT_EQ(ChooseFileManager(), (FFileManager*)&FileManagerBase);
    EXPECT_EQ(GLinearLoadSwitcher, SavedSwitcher);
    EXPECT_EQ(FileManagerBase.UseCache, 0);

    Build({ "ashgrove", "map01", "-ll" });
    ParseStartupFlags();
    EXPECT_EQ(ChooseFileManager(), (FFileManager*)&FileManagerLinear);
    EXPECT_EQ(GLinearLoadSwitcher, (FLinearLoadSwitcher*)&LinearManager);
    EXPECT_STREQ(LinearManager.MapName, "map01");

    GLinearLoadSwitcher = SavedSwitcher;
    FileManagerBase.UseCache = SavedUseCache;
    // Parsing a bare command line again clears the flags set by "-ll".
    Build({ "ashgrove" });
    ParseStartupFlags();
}

#else

TEST(CommandLine, SecondBuildStartsTheFrontEnd)
{
    Build({ "ashgrove", "-R", "map01", "-r" });
    // "map01" is absent, while -ll, -gl and -nc appear without being passed.
    EXPECT_STREQ(CmdLineBuf, "menuout?quiet -ll -gl -nc -r -r?quiet -ll -gl -nc INI=gcngame.ini USERINI=gcnuser.ini");
    ParseStartupFlags();
    EXPECT_EQ(GLinearLoad, 1);
    EXPECT_EQ(GLinearGeneric, 1);
    EXPECT_EQ(GDisableFileCache, 1);
    EXPECT_EQ(GRestart, 1);
    EXPECT_EQ(GNoVideo, 0);
}

#endif

TEST(CommandLine, LanguageCodes)
{
    // The index is the code: 1 and 6 both give ENG, 7 and up INT.
    const char* const Expected[] = { "JPN", "ENG", "GER", "FRE", "SPA", "ITA", "ENG", "INT", "INT" };
    for (BYTE Code = 0; Code < ARRAY_COUNT(Expected); Code++)
        EXPECT_STREQ(LanguageForCode(Code), Expected[Code]) << (int)Code;
    EXPECT_STREQ(LanguageForCode(255), "INT");
}

// zlib's allocations come from the engine's allocator, cleared.
TEST(StaticObjects, ZLibAllocationsAreClearedAndFreed)
{
    BYTE* const Block = (BYTE*)ZLibCalloc(10, 100);
    ASSERT_NE(Block, nullptr);
    for (INT i = 0; i < 1000; i++)
        ASSERT_EQ(Block[i], 0) << i;
    ZLibFree(Block);
}
