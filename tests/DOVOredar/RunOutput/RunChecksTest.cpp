#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "RunChecks.h"

namespace
{
    struct FCollected
    {
        std::vector<RunOutput::FCheckVerdict> Verdicts;
        std::vector<std::vector<std::string>> Calls;

        const RunOutput::FCheckVerdict* Find(const std::string& Name) const
        {
            for (const RunOutput::FCheckVerdict& V : Verdicts)
                if (V.Name == Name)
                    return &V;
            return nullptr;
        }
    };

    FCollected Collect(const std::string& Checks, const std::map<std::string, std::string>& Logs, int CallStatus = 0)
    {
        FCollected Out;
        RunOutput::FCheckContext Context;
        Context.ReadLog = [&](const std::string& Name, std::string& Text) {
            const auto It = Logs.find(Name);
            if (It == Logs.end())
                return false;
            Text = It->second;
            return true;
        };
        Context.Call = [&](const std::vector<std::string>& Args) {
            Out.Calls.push_back(Args);
            return CallStatus;
        };
        Out.Verdicts = RunOutput::CollectChecks("Yard", Checks, Context);
        return Out;
    }

    const char* const YardLog = "Exiting after 90 frames\n"
                                "ScriptLog: Check Yard.Swims: ok across the pool\n"
                                "Pawn P1: physics 1 at (0.0, 0.0, 10.0), frame 1\n"
                                "Pawn P1: physics 3 at (10.0, 0.0, 10.0), frame 5\n"
                                "Pawn P1 at (-700.0, 5.0, 12.5), physics 1\n"
                                "AI W1: route to Goal3: A B Goal3\n"
                                "AI W1: reached Goal3 at (1.0, 2.0, 250.0)\n"
                                "AI W2: route to Goal9: C Goal9\n";
}

// What a verdict line needs: the map's ok line in one of its logs; a
// FAILED line in any log fails whatever the file asks; a missing ok line
// fails with the check's name and message.
TEST(RunChecks, VerdictsNeedTheirOkLine)
{
    const std::string Checks = "run yard.log SERVER Yard\n"
                               "# the scripts' own checks\n"
                               "verdict Swims the pawn did not swim\n"
                               "verdict Climbs the pawn did not climb its ladder\n";
    const FCollected Run = Collect(Checks, { { "yard.log", YardLog } });
    ASSERT_NE(Run.Find("Yard.Swims"), nullptr);
    EXPECT_TRUE(Run.Find("Yard.Swims")->bOk);
    ASSERT_NE(Run.Find("Yard.Climbs"), nullptr);
    EXPECT_FALSE(Run.Find("Yard.Climbs")->bOk);
    EXPECT_NE(Run.Find("Yard.Climbs")->Detail.find("the pawn did not climb its ladder"), std::string::npos);

    const FCollected Failed =
        Collect(Checks, { { "yard.log", std::string(YardLog) + "Check Yard.Lifts: FAILED it stayed down\n" } });
    ASSERT_NE(Failed.Find("Yard.Lifts"), nullptr);
    EXPECT_FALSE(Failed.Find("Yard.Lifts")->bOk);
    EXPECT_NE(Failed.Find("Yard.Lifts")->Detail.find("it stayed down"), std::string::npos);
    // An ok line of another map is not this one's.
    const FCollected Other = Collect(Checks, { { "yard.log", "Check Gallery.Climbs: ok\nCheck Yard.Swims: ok\n" } });
    EXPECT_FALSE(Other.Find("Yard.Climbs")->bOk);
}

// Missing input never passes: a missing log, a file of no checks, a check
// of too few words, an unknown directive or pattern, a let never bound.
TEST(RunChecks, BadInputFailsByName)
{
    const FCollected NoLog = Collect("run yard.log SERVER Yard\nneed Exits \"^Exiting\" it did not exit\n", {});
    ASSERT_NE(NoLog.Find("Yard.Exits"), nullptr);
    EXPECT_FALSE(NoLog.Find("Yard.Exits")->bOk);
    ASSERT_NE(NoLog.Find("Yard.Log"), nullptr);
    EXPECT_FALSE(NoLog.Find("Yard.Log")->bOk);

    const FCollected Nothing = Collect("run yard.log SERVER Yard\n# nothing\n\n", { { "yard.log", YardLog } });
    ASSERT_EQ(Nothing.Verdicts.size(), 1u);
    EXPECT_EQ(Nothing.Verdicts[0].Name, "Yard.Checks");
    EXPECT_FALSE(Nothing.Verdicts[0].bOk);

    const std::map<std::string, std::string> Logs = { { "yard.log", YardLog } };
    const struct
    {
        const char* Line;
        const char* Name;
    } Bad[] = {
        { "need Exits \"^Exiting\"", "Yard.Exits" },                       // no message
        { "vouch Exits \"^Exiting\" it did", "Yard.Exits" },               // no such check
        { "need Exits \"^\\(Exiting\" it did", "Yard.Exits" },             // an unbalanced group
        { "need Exits \"^Exiting it did", "Yard.Line2" },                  // an unclosed quote
        { "need Route \"^AI ${walker}: route\" no route", "Yard.Route" },  // never bound
        { "call Frames --movie x y", "Yard.Frames" },                      // no message
        { "value Far last \"^Pawn P1 at (\\([-0-9.]*\\)\" far", "Yard.Far" },  // no comparison
        // A bound that cannot be parsed is never dropped into the message,
        // even after one that can: each of these would pass without it.
        { "value Far last \"^Pawn P1 at (\\([-0-9.]*\\)\" > -800 < -6OO far", "Yard.Far" },
        { "value Far last \"^Pawn P1 at (\\([-0-9.]*\\)\" > -800 => -600 far", "Yard.Far" },
        { "value Far last \"^Pawn P1 at (\\([-0-9.]*\\)\" within -700 far", "Yard.Far" },      // no tolerance
        { "value Far last \"^Pawn P1 at (\\([-0-9.]*\\)\" within -700 -5 far", "Yard.Far" },   // a negative one
        { "value Far first \"^Pawn P1 at (\\([-0-9.]*\\)\" within -700 5", "Yard.Far" },       // no message
        { "value Far middle \"^Pawn P1 at (\\([-0-9.]*\\)\" > -800 far", "Yard.Far" },         // no such selection
        { "count Modes >= two \"^Pawn P1: physics \" few modes", "Yard.Modes" },
        { "expect Depth \"12 / (3 - 3)\" > 0 no depth", "Yard.Depth" },                       // no value
        { "expect Depth \"sqrt(-4)\" > 0 no depth", "Yard.Depth" },
        { "expect Depth \"2 * (3 + 4\" > 0 no depth", "Yard.Depth" },
        { "expect Depth \"2 x 3\" > 0 no depth", "Yard.Depth" },
        { "expect Depth \"${depth} + 1\" within 2 1 no depth", "Yard.Depth" },              // never bound
        { "expect Depth \"2 + 1\" within 3 no depth", "Yard.Depth" },
        { "calc depth \"4 / 0\"", "Yard.depth" },
        { "let Modes modes count \"^Pawn P9: physics \" no modes", "Yard.Modes" },        // none match
        // A view that matches nothing would leave its checks an empty log.
        { "from first \"^No such line\"", "Yard.Line2" },
        { "section \"^No such line\" \"^AI\"", "Yard.Line2" },
    };
    for (const auto& B : Bad)
    {
        const FCollected Run = Collect(std::string("run yard.log SERVER Yard\n") + B.Line + "\n", Logs);
        ASSERT_EQ(Run.Verdicts.size(), 1u) << B.Line;
        EXPECT_EQ(Run.Verdicts[0].Name, B.Name) << B.Line;
        EXPECT_FALSE(Run.Verdicts[0].bOk) << B.Line;
    }
}

// The checks on a log's lines, each holding and each made to fail by one word.
TEST(RunChecks, LogChecksJudgeTheirLines)
{
    const struct
    {
        const char* Line;
        bool bOk;
    } Cases[] = {
        { "need Exits \"^Exiting after [0-9]* frames\" no exit", true },
        { "need Exits \"^Exiting after [0-9]* seconds\" no exit", false },
        { "absent Stray \"draws nothing\" an actor draws nothing", true },
        { "absent Stray \"^AI W1: reached\" it reached", false },
        { "count Modes >= 2 \"^Pawn P1: physics \" few modes", true },
        { "count Modes >= 3 \"^Pawn P1: physics \" few modes", false },
        { "distinct Modes == 2 \"^Pawn P1: physics \\([0-9]*\\)\" modes", true },
        { "value Shore last \"^Pawn P1 at (\\([-0-9.]*\\),\" > -800 < -600 not on its shore", true },
        { "value Shore last \"^Pawn P1 at (\\([-0-9.]*\\),\" > -650 < -600 not on its shore", false },
        { "value Shore last \"^Pawn \\(P1\\) at (\\([-0-9.]*\\),\" > -800 < -600 its last capture", true },
        { "value Modes all \"^Pawn P1: physics \\([0-9]*\\)\" >= 1 some mode 0", true },
        { "value Modes span \"^Pawn P1: physics \\([0-9]*\\)\" > 2 a narrow span", false },
        { "order Then \"physics 1 at\" \"physics 3 at\" not in order", true },
        { "order Then \"physics 3 at\" \"physics 1 at\" not in order", false },
        { "sequence Modes \"^Pawn P1: physics \\([0-9]*\\)\" \" 1 3 $\" modes", true },
        { "sequence Modes \"^Pawn P1: physics \\([0-9]*\\)\" \" 3 1 $\" modes", false },
        { "differ Goal \"^AI W1: route to \\([A-Za-z0-9]*\\): \\([A-Z]\\) \" the same", true },
        { "differ Goal \"^AI W1: route to \\(Goal\\)\\(3\\)\" the same", true },
        { "same Places \"^Pawn P1: physics \\(.*\\)\" yard.log places differ", true },
        { "same Places \"^Pawn P1: physics \\(.*\\)\" other.log places differ", false },
        { "probe Swam pawn-modes \"1 3\" x>-900 y<10 -- did not swim", true },
        { "probe Swam pawn-modes \"1 3\" x>-600 -- did not swim", false },
        { "probe Swam pawn-modes \"3 1\" x>-900 -- did not swim", false },
        { "value Shore last \"^Pawn P1 at (\\([-0-9.]*\\),\" within -700 0.5 not on its shore", true },
        { "value Shore last \"^Pawn P1 at (\\([-0-9.]*\\),\" within -699 0.5 not on its shore", false },
        { "value Shore last \"^Pawn P1 at (\\([-0-9.]*\\),\" within -701 0.5 not on its shore", false },
        { "value Heights all \"^Pawn P1: physics [0-9]* at (.*, .*, \\([0-9.]*\\))\" within 10 0 level", true },
        { "expect Fall \"sqrt(2 * 37.7 / 950)\" within 0.282 0.001 the fall", true },
        { "expect Fall \"sqrt(2 * 37.7 / 950)\" within 0.25 0.01 the fall", false },
        { "expect Sum \"-(2 + 3) * 4 - max(1, -2) + abs(-1) / min(4, 2)\" == -20.5 arithmetic", true },
        { "expect Heading \"cos(3.14159265 / 3) + sin(3.14159265 / 6)\" within 1 0.000001 trigonometry", true },
        { "expect Heading \"sin(3.14159265 / 3)\" within 0.5 0.1 trigonometry", false },
    };
    for (const auto& C : Cases)
    {
        const FCollected Run = Collect(std::string("run yard.log SERVER Yard\n") + C.Line + "\n",
                                       { { "yard.log", YardLog }, { "other.log", "Pawn P1: physics 1 at\n" } });
        ASSERT_EQ(Run.Verdicts.size(), 1u) << C.Line;
        EXPECT_EQ(Run.Verdicts[0].bOk, C.bOk) << C.Line << ": " << Run.Verdicts[0].Detail;
    }
}

// A let binds what later checks name; a section narrows the lines they
// read; a call passes its expanded words to the run check's modes.
TEST(RunChecks, LetsSectionsAndCalls)
{
    const std::string Checks = "run yard.log SERVER Yard\n"
                               "let Route walker first \"^AI \\([A-Za-z0-9]*\\): route to \\([A-Za-z0-9]*\\):\" no route\n"
                               "value Top last \"^AI ${walker}: reached ${walker2} at (.*, .*, \\([-0-9.]*\\))\" > 200 low\n"
                               "from first \"^AI W1: route\"\n"
                               "absent Before \"^Pawn P1\" a pawn line after the route\n"
                               "whole\n"
                               "need After \"^Pawn P1\" no pawn line\n"
                               "call Frames --hud-texts frames ${walker2} -- no HUD\n";
    const FCollected Run = Collect(Checks, { { "yard.log", YardLog } });
    ASSERT_EQ(Run.Verdicts.size(), 5u);
    for (const RunOutput::FCheckVerdict& V : Run.Verdicts)
        EXPECT_TRUE(V.bOk) << V.Name << ": " << V.Detail;
    ASSERT_EQ(Run.Calls.size(), 1u);
    EXPECT_EQ(Run.Calls[0], (std::vector<std::string>{ "--hud-texts", "frames", "Goal3" }));

    const FCollected Failing = Collect("run yard.log SERVER Yard\ncall Frames --movie a b -- no movie\n",
                                       { { "yard.log", YardLog } }, 1);
    ASSERT_EQ(Failing.Verdicts.size(), 1u);
    EXPECT_FALSE(Failing.Verdicts[0].bOk);
    EXPECT_NE(Failing.Verdicts[0].Detail.find("no movie"), std::string::npos);
}

// A calc binds what the lets captured, computed, for the checks after it;
// a let's capture of a number and the map's own figures give the value a
// log line must come close to.
TEST(RunChecks, CalcsBindComputedValues)
{
    const std::string Checks = "run yard.log SERVER Yard\n"
                               "let Top top first \"^AI W1: reached Goal3 at (.*, .*, \\([-0-9.]*\\))\" no goal\n"
                               "calc rise \"${top} - 10\"\n"
                               "calc time \"sqrt(2 * ${rise} / 950)\"\n"
                               "expect Rise \"${rise}\" within 240 0.01 it rose otherwise\n"
                               "expect Time \"${time}\" within 0.7108 0.0001 it fell otherwise\n"
                               "let Modes modes count \"^Pawn P1: physics \" no modes\n"
                               "expect Cube \"pow(${modes}, 3)\" == 8 two modes cubed\n"
                               "value Near last \"^Pawn P1 at (\\([-0-9.]*\\),\" within \"${rise} * -3 + 20\" 1 far\n";
    const FCollected Run = Collect(Checks, { { "yard.log", YardLog } });
    ASSERT_EQ(Run.Verdicts.size(), 6u);
    for (size_t i = 0; i < 5; i++)
        EXPECT_TRUE(Run.Verdicts[i].bOk) << Run.Verdicts[i].Name << ": " << Run.Verdicts[i].Detail;
    // A bound is a number, not an expression: the calc names what it computes.
    EXPECT_EQ(Run.Verdicts[5].Name, "Yard.Near");
    EXPECT_FALSE(Run.Verdicts[5].bOk);
    EXPECT_NE(Run.Verdicts[5].Detail.find("cannot be parsed"), std::string::npos) << Run.Verdicts[5].Detail;
}

// A fade-in's probe finds the sound's start in its file from the log and
// asks for its rise over windows of the fade; without either line it
// fails by name and asks nothing.
TEST(RunChecks, ToneFadeWindowsFollowTheLog)
{
    const std::string Checks = "run stage.log Stage\n"
                               "probe HumFades tone-fade out.wav Hum 1000 2 -- the hum did not fade in\n";
    const FCollected Run = Collect(Checks, { { "stage.log", "Sound Hum: played by Speaker0 at 1.250 s of the clock\n"
                                                            "Sound file: starts at 0.250 s of the clock\n" } });
    ASSERT_EQ(Run.Verdicts.size(), 1u);
    EXPECT_TRUE(Run.Verdicts[0].bOk) << Run.Verdicts[0].Detail;
    ASSERT_EQ(Run.Calls.size(), 1u);
    EXPECT_EQ(Run.Calls[0], (std::vector<std::string>{ "--tone-rise", "out.wav", "1000", "2.000", "2.200", "2.800", "3.000",
                                                       "4.000", "4.800", "0.32", "0.48" }));
    for (const char* Log : { "Sound Hum: played by Speaker0 at 1.250 s of the clock\n",
                             "Sound file: starts at 0.250 s of the clock\n" })
    {
        const FCollected Missing = Collect(Checks, { { "stage.log", Log } });
        ASSERT_EQ(Missing.Verdicts.size(), 1u) << Log;
        EXPECT_EQ(Missing.Verdicts[0].Name, "Yard.HumFades");
        EXPECT_FALSE(Missing.Verdicts[0].bOk) << Log;
        EXPECT_TRUE(Missing.Calls.empty()) << Log;
    }
}

// The checks with logic of their own, on small logs.
TEST(RunChecks, ClientProbes)
{
    std::string Detail;
    const std::vector<std::string> Eyes = {
        "Player 0: view from (1.0, 2.0, 26.0), yaw 0, pawn P at (1.0, 2.0, 10.0), frame 1",
        "Player 0: view from (1.0, 2.0, 15.0), yaw 0, pawn P at (1.0, 2.0, 10.0), frame 2",
        "Player 0: view from (1.0, 2.0, 26.0), yaw 0, pawn P at (1.0, 2.0, 10.0), frame 3",
    };
    EXPECT_TRUE(RunOutput::ViewFollowsEyes(Eyes, Detail)) << Detail;
    std::vector<std::string> Off = Eyes;
    Off[1] = "Player 0: view from (1.0, 3.0, 15.0), yaw 0, pawn P at (1.0, 2.0, 10.0), frame 2";
    EXPECT_FALSE(RunOutput::ViewFollowsEyes(Off, Detail));
    EXPECT_FALSE(RunOutput::ViewFollowsEyes({ Eyes[0], Eyes[2], Eyes[0] }, Detail));  // never crouched

    const std::vector<std::string> Jump = {
        "Player 0: pawn P takes physics 1 at (0.0, 0.0, 10.0), frame 3",
        "Player 0: pawn P takes physics 2 at (0.0, 0.0, 12.0), frame 9",
        "Player 0: pawn P takes physics 1 at (0.0, 0.0, 10.0), frame 20",
    };
    EXPECT_TRUE(RunOutput::PawnJumped(Jump, Detail)) << Detail;
    EXPECT_FALSE(RunOutput::PawnJumped({ Jump[1], Jump[0] }, Detail));  // fell from the start, never jumped
    // Walked off a step: it fell, but from no higher than it walked.
    EXPECT_FALSE(RunOutput::PawnJumped({ Jump[0], "Player 0: pawn P takes physics 2 at (0.0, 0.0, 10.0), frame 9",
                                         "Player 0: pawn P takes physics 1 at (0.0, 0.0, 4.0), frame 20" },
                                       Detail));

    const std::vector<std::string> Shots = {
        "Player 0: pawn P holds PlayerGun1 with 10 rounds, its arm PC_Arm1",
        "Player 0: shot of PlayerGun1, ammunition 9, from (0, 0, 0) hits Pawn2 at (1, 1, 1)",
        "Player 0: shot of PlayerGun1, ammunition 8, from (0, 0, 0) hits Pawn2 at (1, 1, 1)",
    };
    EXPECT_TRUE(RunOutput::ShotsCostRounds(Shots, Detail)) << Detail;
    EXPECT_FALSE(RunOutput::ShotsCostRounds({ Shots[0], Shots[2] }, Detail));  // two rounds for one shot
}
