// Script's text logs: the names they get in the log folder, the temporary
// name while open, what closing, reopening and destroying do; and the
// statistics logger's two native answers.
#include <string>

#include "HostFileManager.h"
#include "Level/LevelTestSupport.h"
#include "NativeCalls.h"

// Calls the log's natives with script arguments assembled on the spot, so each helper must push
// what its native reads, in the same order.
class FileLogWorld : public LevelWorld, protected FNativeCalls
{
protected:
    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        Log = Spawn<AFileLog>();
        ASSERT_NE(Log, nullptr);
    }

    void Open(const char* Name, const char* Ext, bool bOverwrite = false)
    {
        // An overwrite flag that is not set goes in as an omitted argument, not as false, so the
        // plain opens rely on the native's own default.
        Call(Log, &AFileLog::execOpenLog, [&](FScriptAssembler& A) {
            A.StringConst(Name).StringConst(Ext);
            if (bOverwrite)
                A.True();
            else
                A.Nothing();
        });
    }
    void Line(const char* Text)
    {
        Call(Log, &AFileLog::execLogf, [&](FScriptAssembler& A) { A.StringConst(Text); });
    }
    void Close()
    {
        Call(Log, &AFileLog::execCloseLog, [](FScriptAssembler&) {});
    }

    // As a member it is in place before SetUp spawns the log and outlives each test body; its Disk
    // is where the tests look for the written files.
    FHostFileScope Files;
    AFileLog* Log = nullptr;
};

TEST_F(FileLogWorld, ALogIsWrittenUnderItsTemporaryNameAndClosedUnderItsOwn)
{
    struct FCase { const char* Name; const char* Ext; const char* Final; };
    // A dot in the name becomes an underscore, and an extension outside the accepted ones, or
    // none, gives "log"; "TXT" keeps its case. In the last row the two dots and the slash give
    // "___up", then the slash, colon and backslash give one underscore each: "___up_C_x_y".
    const FCase Cases[] = {
        { "Match.1", "TXT", "../UserLogs/Match_1.TXT" },
        { "Match.1", "csv", "../UserLogs/Match_1.log" },
        { "Stats", "", "../UserLogs/Stats.log" },
        // Separators cannot lead out of the folder.
        { "../up/C:x\\y", "htm", "../UserLogs/___up_C_x_y.htm" },
    };
    for (const FCase& C : Cases)
    {
        Open(C.Name, C.Ext);
        EXPECT_EQ(std::string(*Log->LogFileName), C.Final);
        EXPECT_EQ(std::string(*Log->TempFileName), std::string(C.Final) + ".tmp");
        Line("first");
        Line("second");
        Close();
        EXPECT_FALSE(Files.Disk.Exists(std::string(C.Final) + ".tmp")) << C.Final;
        EXPECT_EQ(Files.Disk.Get(C.Final), "first\r\nsecond\r\n") << C.Final;
    }
    EXPECT_FALSE(Files.Disk.Exists("../up")) << "nothing is written outside the log folder";
}

TEST_F(FileLogWorld, ReopeningAppendsUnlessToldToOverwriteAndAStaleTemporaryGoes)
{
    Open("Run", "log");
    Line("one");
    // A second open closes and renames the first log before the next opens.
    Open("Other", "log");
    EXPECT_EQ(Files.Disk.Get("../UserLogs/Run.log"), "one\r\n");
    Close();

    // Without the overwrite flag the finished file is taken back under its temporary name and
    // written on from its end, so closing gives both lines.
    Open("Run", "log");
    Line("two");
    EXPECT_TRUE(Files.Disk.Exists("../UserLogs/Run.log.tmp"));
    EXPECT_FALSE(Files.Disk.Exists("../UserLogs/Run.log")) << "the old log goes on under the open name";
    Close();
    EXPECT_EQ(Files.Disk.Get("../UserLogs/Run.log"), "one\r\ntwo\r\n");

    Open("Run", "log", true);
    Line("three");
    Close();
    EXPECT_EQ(Files.Disk.Get("../UserLogs/Run.log"), "three\r\n");

    // What an unclosed earlier log left under the temporary name is dropped.
    Files.Disk.Put("../UserLogs/Lost.log.tmp", "stale");
    Open("Lost", "log");
    Close();
    // Old text under the final name is carried on, as with Run above, but text under the temporary
    // name is not: "stale" must not turn up here.
    EXPECT_EQ(Files.Disk.Get("../UserLogs/Lost.log"), "");
}

TEST_F(FileLogWorld, WithoutAnOpenLogNothingIsWrittenAndDestroyingFinishesTheLog)
{
    // With no log open, a line and a close are both harmless, and not even the folder is made.
    Line("lost");
    Close();
    EXPECT_EQ(Log->LogAr, nullptr);
    EXPECT_FALSE(Files.Disk.Exists("../UserLogs"));

    // A long line is written whole.
    const std::string Long(3000, 'x');
    Open("Kept", "txt");
    Line(Long.c_str());
    // There is no Close here: destroying the object has to end the file and rename it, or the text
    // would stay under ".tmp".
    Log->ConditionalDestroy();
    EXPECT_EQ(Files.Disk.Get("../UserLogs/Kept.txt"), Long + "\r\n");
    EXPECT_FALSE(Files.Disk.Exists("../UserLogs/Kept.txt.tmp"));
}

TEST_F(FileLogWorld, TheStatisticsLoggerAnswersTheMapAndATabbedIdentifier)
{
    AGameStats* const Stats = Spawn<AGameStats>();
    ASSERT_NE(Stats, nullptr);
    Level->URL.Map = "testleve2";
    EXPECT_EQ(std::string(*Call<FString>(Stats, &AGameStats::execGetMapFileName, [](FScriptAssembler&) {})),
              "testleve2");
    EXPECT_EQ(std::string(*Call<FString>(Stats, &AGameStats::execGetStatsIdentifier,
                                         [](FScriptAssembler& A) { A.NoObject(); })),
              "\t\t");
    // An actor given as the argument gets the same two tabs as no object at all.
    EXPECT_EQ(std::string(*Call<FString>(Stats, &AGameStats::execGetStatsIdentifier,
                                         [&](FScriptAssembler& A) { A.ObjectConst(Stats); })),
              "\t\t");
}
