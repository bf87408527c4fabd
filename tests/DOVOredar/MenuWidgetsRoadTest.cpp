// The menus' widgets on the program's own road, on the generated disc: the
// split-screen set-up's limit sliders moved by the remote's script, the
// pause menu's statistics pages and the profile list walked by the front
// end's scripts, each run's pages checked on its frames, and travels the
// disc cannot carry out, from the menus and from a chapter's end.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "RunOutput.h"

#if defined(ASHGROVE_PROGRAM) && defined(ASHGROVE_CONTENTGEN)

namespace menu_widgets_road
{
    namespace fs = std::filesystem;

    struct FRoadRun
    {
        int Status = -1;
        std::string Output;
        std::string Trace;      // the platform's calls, one "trace: " line each
    };

    // What Command prints on its standard output.
    std::string Captured(const std::string& Command)
    {
        std::string Text;
        FILE* const Pipe = popen(Command.c_str(), "r");
        if (!Pipe)
            return Text;
        char Buffer[4096];
        size_t Read;
        while ((Read = fread(Buffer, 1, sizeof(Buffer), Pipe)) > 0)
            Text.append(Buffer, Read);
        pclose(Pipe);
        return Text;
    }

    // The generator's road script of Option (and its arguments), without its line end.
    std::string RoadScript(const std::string& Option)
    {
        std::string Script = Captured("'" ASHGROVE_CONTENTGEN "' " + Option);
        while (!Script.empty() && (Script.back() == '\n' || Script.back() == '\r'))
            Script.pop_back();
        return Script;
    }

    // The last whole second a script's lines reach.
    int ScriptEnd(const std::string& Script)
    {
        int End = 0;
        const std::regex At("at ([0-9]+)\\.");
        for (std::sregex_iterator It(Script.begin(), Script.end(), At), Last; It != Last; ++It)
            End = std::max(End, std::stoi((*It)[1]));
        return End;
    }

    class MenuWidgetsRoadTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Root = fs::temp_directory_path() / ("ashgrove-widgets-" + std::to_string(::getpid()));
            fs::remove_all(Root);
            fs::create_directories(Root / "flash");
            const std::string Command = "'" ASHGROVE_CONTENTGEN "' '" + (Root / "disc").string() + "' > /dev/null 2>&1";
            ASSERT_EQ(std::system(Command.c_str()), 0);
        }
        void TearDown() override { fs::remove_all(Root); }

        // The front end played by Script on the test's flash memory until
        // After seconds past its last line, its frames in Frames.
        FRoadRun Play(const std::string& Script, const fs::path& Frames, int After = 3)
        {
            const std::string Command = "cd '" + Root.string() +
                                        "' && ASHGROVE_TRACE=1 ASHGROVE_CLOCK=virtual ASHGROVE_LOG=1 ASHGROVE_DISC='" +
                                        (Root / "disc").string() + "' ASHGROVE_FLASH='" + (Root / "flash").string() +
                                        "' ASHGROVE_FRAMES='" + Frames.string() + "' ASHGROVE_SCRIPT='" + Script + "' '" +
                                        ASHGROVE_PROGRAM "' MenuOut -novideo QUITAFTER=" +
                                        std::to_string(ScriptEnd(Script) + After) + " 2>&1";
            FRoadRun Run;
            std::string Output = Captured(Command + "; echo \"status $?\"");
            const size_t At = Output.rfind("status ");
            if (At != std::string::npos)
            {
                Run.Status = std::atoi(Output.c_str() + At + 7);
                Output.erase(At);
            }
            // The platform's traced calls apart from the log.
            size_t Start = 0;
            while (Start < Output.size())
            {
                const size_t End = std::min(Output.find('\n', Start), Output.size() - 1) + 1;
                (Output.compare(Start, 7, "trace: ") == 0 ? Run.Trace : Run.Output) += Output.substr(Start, End - Start);
                Start = End;
            }
            return Run;
        }

        void ExpectPagesShown(const FRoadRun& Run, const fs::path& Frames, const std::vector<std::string>& Pages)
        {
            const RunOutput::FMenuPages Shown = RunOutput::CheckMenuPages(Run.Output, Frames, Pages);
            for (const std::string& Fault : Shown.Faults)
                ADD_FAILURE() << Fault;
        }

        fs::path Root;
    };

    // The knob's left edge as the log places it for the value text Info at Value.
    int KnobLeft(const std::string& Output, const std::string& Info, int Value)
    {
        std::smatch Match;
        const std::regex Line("Multiplayer set-up: " + Info + " at " + std::to_string(Value) +
                              " of -?[0-9]+ to [0-9]+, shown as \"[^\"]*\", its knob at (-?[0-9]+) ");
        return std::regex_search(Output, Match, Line) ? std::stoi(Match.str(1)) : -1;
    }

    // On the configuration page the score limit's knob dragged to 10, its +
    // button and the remote's right give 12 kills, each value shown beside
    // the slider as its knob moves right; the time limit's box then shows
    // the time slider, which the remote steps from 1 to 3 minutes, and the
    // launch command carries that limit.
    TEST_F(MenuWidgetsRoadTest, TheSetUpsLimitSlidersFollowThePointerTheStepButtonAndTheRemote)
    {
        const fs::path Frames = Root / "split";
        const FRoadRun Run = Play(RoadScript("--split-screen-script 2 mp"), Frames, 6);
        EXPECT_EQ(Run.Status, 0) << Run.Output;
        for (const char* Line : { "ScoreLimitTextInfo at 10 of 0 to 20, shown as \"10\"",
                                  "ScoreLimitTextInfo at 11 of 0 to 20, shown as \"11\"",
                                  "ScoreLimitTextInfo at 12 of 0 to 20, shown as \"12\"",
                                  "TimeLimitTextInfo at 1 of 1 to 15, shown as \"01 : 00\"",
                                  "TimeLimitTextInfo at 3 of 1 to 15, shown as \"03 : 00\"" })
            EXPECT_NE(Run.Output.find(std::string("Multiplayer set-up: ") + Line + ", its knob at "), std::string::npos)
                << Line << "\n"
                << Run.Output;
        const int Score0 = KnobLeft(Run.Output, "ScoreLimitTextInfo", 0), Score10 = KnobLeft(Run.Output, "ScoreLimitTextInfo", 10),
                  Score12 = KnobLeft(Run.Output, "ScoreLimitTextInfo", 12);
        EXPECT_GE(Score0, 0);
        EXPECT_GT(Score10, Score0);
        EXPECT_GT(Score12, Score10);
        EXPECT_GT(KnobLeft(Run.Output, "TimeLimitTextInfo", 3), KnobLeft(Run.Output, "TimeLimitTextInfo", 1));
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex("START M02Multi\\?[^\n]*\\?TIME=TimerGame\\?LIMIT=180\n")))
            << Run.Output;
        ExpectPagesShown(Run, Frames, { "MultiplayerConfig1" });
        EXPECT_EQ(Run.Output.find("Critical:"), std::string::npos) << Run.Output;
    }

    // The pause menu's options lead to the vibrations (turned on: the
    // remote rumbles), subtitles, sword move, target lock and aim
    // sensitivity pages, each choice applied; its statistics lead to the
    // level's objectives and its mastering level, and the pause page to
    // the sword's skills, each page drawn with its texts. A second run on
    // the same flash memory reads the sensitivity back from the profile,
    // clicks the profile listed on the profile page, between its step
    // buttons, and walks the main page's option pages, each choice applied.
    TEST_F(MenuWidgetsRoadTest, ThePauseMenusOptionAndStatisticPagesAndTheProfileListAreOnTheFrontEndsRoad)
    {
        const fs::path Frames = Root / "menu";
        const FRoadRun First = Play(RoadScript("--front-end-script ash"), Frames);
        EXPECT_EQ(First.Status, 0) << First.Output;
        ExpectPagesShown(First, Frames,
                         { "Pause_Options_Vibrations", "Pause_Options_Subtitles", "Pause_Options_SwordMove",
                           "Pause_Options_LockSystem", "Pause_Options_AimSensibility", "Pause_Statistics_Statistics",
                           "Pause_Statistics_Objectives", "Pause_Statistics_Mastering", "Pause_Skills_SwordAttack" });
        EXPECT_NE(First.Output.find("Options of viewport 0 applied: volume 0.500, fire on JOY5, sensitivity 1, lock 1, "
                                    "subtitles 1\n"),
                  std::string::npos)
            << First.Output;
        EXPECT_NE(First.Trace.find("trace: WPADControlMotor rumble"), std::string::npos);
        // Back on the main page, the road ends on the credits, whose rich
        // text rises through its box: its first eight lines shown, then its last.
        ExpectPagesShown(First, Frames, { "Credits" });
        for (const char* Shown : { "0 to 7 shown, scrolled 0 pixels", "8 to 15 shown, scrolled [0-9]+ pixels" })
            EXPECT_TRUE(std::regex_search(First.Output, std::regex(std::string("Menu frame [0-9]+: rich text [0-9A-F]+: "
                                                                               "16 lines, ") + Shown + "\n")))
                << Shown;
        const fs::path Again = Root / "again";
        const FRoadRun Second = Play(RoadScript("--known-profile-script ash"), Again);
        EXPECT_EQ(Second.Status, 0) << Second.Output;
        EXPECT_NE(Second.Output.find("Options of viewport 0 applied: volume 0.500, fire on JOY5, sensitivity 1,"),
                  std::string::npos)
            << Second.Output;
        EXPECT_NE(Second.Output.find("Profile page: list item 0 current of 1, drawn 0 to 0\n"), std::string::npos)
            << Second.Output;
        EXPECT_TRUE(std::regex_search(Second.Output, std::regex("Menu frame [0-9]+: text [0-9A-F]+ at [0-9 ]+: 00\n")))
            << Second.Output;
        ExpectPagesShown(Second, Again,
                         { "P_Profile", "Options", "P_Options_Vibrations", "P_Options_Speaker", "P_Options_Subtitles",
                           "P_Options_SwordMove", "P_Options_FireSystem", "P_Options_LockSystem",
                           "P_Options_AimSensibility", "P_Controls" });
        EXPECT_NE(Second.Output.find("Options of viewport 0 applied: volume 0.500, fire on JOY6,"), std::string::npos)
            << "the fire page's second choice";
        EXPECT_NE(Second.Output.rfind("Options of viewport 0 applied: volume 0.500, fire on JOY5, sensitivity 1, lock 1, "
                                      "subtitles 1\n"),
                  std::string::npos)
            << Second.Output;
        EXPECT_EQ((First.Output + Second.Output).find("Critical:"), std::string::npos);
    }

    // On a disc that lacks the second chapter's level and holds the third's
    // damaged, the first act's chapters are closed for a new profile and a
    // click on one starts nothing. Opened by the unlock code, each one's
    // travel is refused before anything is saved over the profile: the
    // front end stays on the chapters, a box names the level that could
    // not be read, its OK closes it, and the menus go on to a new game,
    // which starts the tutorial.
    TEST_F(MenuWidgetsRoadTest, AChapterTheDiscLacksOrHoldsDamagedStaysOnTheMenuAndSavesNothing)
    {
        fs::remove(Root / "disc" / "Maps" / "K02Escape.qnr");
        const fs::path Damaged = Root / "disc" / "Maps" / "K04Massage.qnr";
        fs::resize_file(Damaged, fs::file_size(Damaged) / 3);
        const fs::path Frames = Root / "chapter";
        const FRoadRun Run = Play(RoadScript("--chapter-not-on-disc-script ash"), Frames);
        EXPECT_EQ(Run.Status, 0) << Run.Output;
        EXPECT_NE(Run.Output.find("Campaign page Act1: Button_Chapters1 closed, Button_Chapters2 closed, "
                                  "Button_Chapters3 closed, Button_Chapters4 closed, Button_Chapters5 closed\n"),
                  std::string::npos)
            << Run.Output;
        EXPECT_NE(Run.Output.find("Campaign page Act1: Button_Chapters1 open, Button_Chapters2 open, "
                                  "Button_Chapters3 open, Button_Chapters4 open, Button_Chapters5 open\n"),
                  std::string::npos)
            << "the unlock code";
        const size_t Start = Run.Output.find("START K02Escape?ZOVOZERO_LEVEL=0\n");
        ASSERT_NE(Start, std::string::npos) << Run.Output;
        EXPECT_EQ(Run.Output.find("START K02Escape", Start + 1), std::string::npos) << "the closed chapter started too";
        for (const char* Map : { "K02Escape", "K04Massage" })
        {
            const size_t Tried = Run.Output.find(std::string("START ") + Map + "?ZOVOZERO_LEVEL=0\n", Start);
            const size_t Refused = Run.Output.find(std::string("Travel to ") + Map + " failed: ", Start);
            ASSERT_NE(Refused, std::string::npos) << Map << Run.Output;
            ASSERT_LT(Tried, Refused) << Map;
            EXPECT_EQ(Run.Output.substr(Tried, Refused - Tried).find("User configuration of player 0 written"),
                      std::string::npos)
                << Map << ": the profile was written before the travel failed";
            EXPECT_TRUE(std::regex_search(Run.Output, std::regex(std::string("Menu frame [0-9]+: text [0-9A-F]+ at [0-9 ]+: ") +
                                                                 Map + " could not be read\\.\n")))
                << Map;
        }
        EXPECT_NE(Run.Output.find("Message box MsgBox_Ok for action 32\n", Start), std::string::npos);
        ExpectPagesShown(Run, Frames, { "Act1", "MsgBox_Ok", "P_NewGame" });
        EXPECT_NE(Run.Output.find("START K00TutoLook?SAVE_SLOT=0\n", Start), std::string::npos) << Run.Output;
        EXPECT_NE(Run.Output.find("User interface for map K00TutoLook: menu set INGAMETUTO", Start), std::string::npos);
        EXPECT_EQ(Run.Output.find("Critical:"), std::string::npos) << Run.Output;
    }

    // The tutorial's end on a slot, on a disc that lacks the next chapter's
    // level: the travel is refused and told, the record that the end moved
    // on is put back, so the profile written on the way to the main page
    // keeps the slot as the new game left it (its record naming no level,
    // its save the tutorial), and the slot loads again into the tutorial.
    TEST_F(MenuWidgetsRoadTest, AChapterEndWhoseNextLevelTheDiscLacksLeavesItsSlotAsItWas)
    {
        fs::remove(Root / "disc" / "Maps" / "K02Escape.qnr");
        const FRoadRun Run = Play(RoadScript("--chapter-end-not-on-disc-script camp"), Root / "chapter-end");
        EXPECT_EQ(Run.Status, 0) << Run.Output;
        const size_t Began = Run.Output.find("Campaign: level K00TutoLook?SAVE_SLOT=0?");
        ASSERT_NE(Began, std::string::npos) << Run.Output;
        const size_t Refused = Run.Output.find("Travel to K02Escape failed: ", Began);
        ASSERT_NE(Refused, std::string::npos) << Run.Output;
        EXPECT_NE(Run.Output.find("Message box MsgBox_Ok for action 32\n", Refused), std::string::npos);
        // The profile is written after the refusal.
        const size_t Quit = Run.Output.find("START MenuOut\n", Refused);
        ASSERT_NE(Quit, std::string::npos) << Run.Output;
        ASSERT_NE(Run.Output.find("User configuration of player 0 written to profile camp\n", Quit), std::string::npos);
        EXPECT_EQ(Run.Output.find("that its record reached: refused as damaged"), std::string::npos) << Run.Output;
        EXPECT_TRUE(std::regex_search(Run.Output.substr(Quit),
                                      std::regex("\nCampaign: level K00TutoLook\\?[^ ]*SAVE_SLOT=0[^ ]* at frame ")))
            << "the slot did not load into the tutorial\n" << Run.Output;
        std::string Profile;
        for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Root / "flash"))
            if (Entry.path().filename() == "camp.prf")
            {
                std::ifstream File(Entry.path(), std::ios::binary);
                Profile.assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
            }
        const size_t SettingsAt = 32, SlotAt = 204832, SlotBytes = 9216;
        ASSERT_EQ(Profile.size(), SlotAt + 3 * SlotBytes);
        const std::string Settings = Profile.substr(SettingsAt, SlotAt - SettingsAt);
        const size_t Record = Settings.find("\nSlots[0]=(");
        ASSERT_NE(Record, std::string::npos);
        const std::string Slot0 = Settings.substr(Record + 1, Settings.find('\n', Record + 1) - Record - 1);
        EXPECT_NE(Slot0.find(",LastMapReached=,"), std::string::npos) << Slot0;
        EXPECT_EQ(Profile.find("K02Escape"), std::string::npos) << "the profile keeps the level it never reached";
        EXPECT_NE(Profile.substr(SlotAt, SlotBytes).find("K00TutoLook"), std::string::npos);
        EXPECT_EQ(Run.Output.find("Critical:"), std::string::npos) << Run.Output;
    }
}

#endif
