// The killer mode's cycle files: rounds and objectives read into actors of
// the level, key matching, the multiple-victims variant, where reading
// stops, and files that ask for more than a round holds.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "GameContent.h"
#include "../Engine/Level/LevelTestSupport.h"
#include "MapCheckList.h"
#include "MemoryFileManager.h"
#include "NativeCalls.h"

namespace
{

// Keeps every line written to the warning device.
class FWarningLog : public FMapCheckList
{
public:
    std::vector<std::string> Lines;
    void Serialize(const TCHAR* Text, EName) override { Lines.push_back(Text); }
};

// Lines joined as the files end them: a carriage return and a line feed.
std::string CycleText(const std::vector<std::string>& Lines)
{
    std::string Text;
    for (const std::string& Line : Lines)
        Text += Line + "\r\n";
    return Text;
}

class KillerCycleTest : public LevelWorld, protected FNativeCalls
{
protected:
    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // The program registers every class at start-up; the reader finds them by name.
        AMPKillerObjectiveMultiples::StaticClass();
        AMPKillerRound::StaticClass();
        AMPKillerCycle::StaticClass();
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        SavedFiles = GFileManager;
        SavedWarn = GWarn;
        GFileManager = &Files;
        GWarn = &Warnings;
        Cycle = (AMPKillerCycle*)Level->SpawnActor(AMPKillerCycle::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f),
                                                   FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(Cycle, nullptr);
    }

    void TearDown() override
    {
        GFileManager = SavedFiles;
        GWarn = SavedWarn;
        LevelWorld::TearDown();
    }

    // Reads Lines as the file "cycle.txt" through the script native.
    void Read(const std::vector<std::string>& Lines, const char* Name = "cycle.txt")
    {
        Files.Files[Name] = CycleText(Lines);
        Call(Cycle, &AMPKillerCycle::execReadCycle, [&](FScriptAssembler& A) { A.StringConst(Name); });
    }

    // The first objective of a one-round file whose objective block is Keys.
    AMPKillerObjective* ReadObjective(const std::vector<std::string>& Keys,
                                      const char* Class = "MPKillerObjective")
    {
        std::vector<std::string> Lines = { "round", std::string("objective=") + Class };
        Lines.insert(Lines.end(), Keys.begin(), Keys.end());
        Lines.insert(Lines.end(), { "endobjective", "endround", "endcycle" });
        Read(Lines);
        EXPECT_EQ(Cycle->Rounds.Num(), 1) << AllWarnings();
        return Cycle->Rounds.Num() ? Cycle->Rounds(0)->Objectives[0] : nullptr;
    }

    std::string AllWarnings() const
    {
        std::string All;
        for (const std::string& Line : Warnings.Lines)
            All += Line + "\n";
        return All;
    }

    FMemoryFileManager Files;
    FWarningLog Warnings;
    FFileManager* SavedFiles = nullptr;
    FFeedbackContext* SavedWarn = nullptr;
    AMPKillerCycle* Cycle = nullptr;
};

TEST(KillerCycleLines, CutLineTakesUpToTheReturnAndDropsTheCharacterAfterIt)
{
    const struct { const char* Text; const char* Line; const char* Rest; } Cases[] = {
        { "round\r\nduration=90\r\n", "round", "duration=90\r\n" },
        { "\r\nnext", "", "next" },
        { "last line", "", "ast line" },        // no return: the line is empty
        { "", "", "" },
        { "a\r", "a", "" },
    };
    for (const auto& C : Cases)
    {
        FString Text(C.Text), Line("stale");
        CutLine(Text, Line);
        EXPECT_STREQ(*Line, C.Line) << C.Text;
        EXPECT_STREQ(*Text, C.Rest) << C.Text;
    }
}

TEST_F(KillerCycleTest, TheNineLineFileGivesOneRoundWithOneObjective)
{
    Read({ "round", "duration=90", "objective=MPKillerObjective", "target=3", "score=10", "headshot=TRUE",
           "endobjective", "endround", "endcycle" });
    ASSERT_EQ(Cycle->Rounds.Num(), 1) << AllWarnings();
    AMPKillerRound* const Round = Cycle->Rounds(0);
    EXPECT_EQ(Round->Duration, 90.f);
    ASSERT_NE(Round->Objectives[0], nullptr);
    EXPECT_EQ(Round->Objectives[0]->GetClass(), AMPKillerObjective::StaticClass());
    EXPECT_EQ(Round->Objectives[0]->Victim, 3);
    EXPECT_EQ(Round->Objectives[0]->Score, 10);
    EXPECT_TRUE(Round->Objectives[0]->bMustHeadshot);
    EXPECT_FALSE(Round->Objectives[0]->bMysteryVictim);
    EXPECT_EQ(Round->Objectives[1], nullptr);
    EXPECT_EQ(Round->XLevel, Level);
    EXPECT_TRUE(Warnings.Lines.empty()) << AllWarnings();
}

TEST_F(KillerCycleTest, KeysMatchAnywhereInTheKeyAndTheFirstRowDecides)
{
    UClass* const Kept = AWeapon::StaticClass();
    AMPKillerObjective* const O = ReadObjective({
        "  Score = 10",             // the key contains "score"; the number skips its blank
        "Penalty=4", "advantage=1.5", "TextID=77", "mysteryvictim=true", "mysteryweapon=true",
        "weapon=Weapon", "weapon=none", "mysteryxweapon=nosuchclass", "headshot=yes", "unknown=5", "no equals sign",
    });
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(O->Score, 10);
    EXPECT_EQ(O->Penalty, 4);
    EXPECT_FLOAT_EQ(O->Advantage, 1.5f);
    EXPECT_EQ(O->DescID, 77);
    EXPECT_TRUE(O->bMysteryVictim);
    EXPECT_TRUE(O->bMysteryWeapon);
    EXPECT_FALSE(O->bMustHeadshot);         // only "true" sets a flag
    EXPECT_EQ(O->Weapon, Kept);             // "none" keeps it; a key with "mystery" is not a weapon
    EXPECT_TRUE(Warnings.Lines.empty()) << AllWarnings();
}

TEST_F(KillerCycleTest, AnUnknownWeaponClearsTheWeaponAndWarns)
{
    AMPKillerObjective* const O = ReadObjective({ "weapon=Weapon", "weapon=NoSuchGun" });
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(O->Weapon, nullptr);
    ASSERT_EQ(Warnings.Lines.size(), 1u);
    EXPECT_EQ(Warnings.Lines[0], "Warning: File cycle.txt, line 1, Could not create object of class nosuchgun.");
}

TEST_F(KillerCycleTest, TheMultiplesVariantCollectsItsVictims)
{
    AMPKillerObjective* const O = ReadObjective({ "target=4", "numberofkill=2", "target=9", "target=1" },
                                                "MPKillerObjectiveMultiples");
    ASSERT_NE(O, nullptr);
    ASSERT_TRUE(O->IsA(AMPKillerObjectiveMultiples::StaticClass()));
    AMPKillerObjectiveMultiples* const M = (AMPKillerObjectiveMultiples*)O;
    ASSERT_EQ(M->Victims.Num(), 3);
    EXPECT_EQ(M->Victims(0), 4);
    EXPECT_EQ(M->Victims(1), 9);
    EXPECT_EQ(M->Victims(2), 1);
    EXPECT_EQ(M->Victim, 0);
    EXPECT_EQ(M->KillNumber, 2);
}

TEST_F(KillerCycleTest, WhereReadingStops)
{
    // "Round" in any case starts a round; a blank line ends the whole file.
    Read({ "Round", "duration=30", "endround", "", "round", "duration=60", "endround", "endcycle" });
    ASSERT_EQ(Cycle->Rounds.Num(), 1) << AllWarnings();
    EXPECT_EQ(Cycle->Rounds(0)->Duration, 30.f);

    // A leading blank is not "round"; the lines after it are passed over.
    Read({ " round", "round", "duration=45", "endround", "endcycle", "round", "endround" });
    ASSERT_EQ(Cycle->Rounds.Num(), 2);      // reading again appends
    EXPECT_EQ(Cycle->Rounds(1)->Duration, 45.f);

    // A last line without its return reads as empty and ends the reading.
    Files.Files["open.txt"] = "round\r\nduration=15";
    Call(Cycle, &AMPKillerCycle::execReadCycle, [](FScriptAssembler& A) { A.StringConst("open.txt"); });
    ASSERT_EQ(Cycle->Rounds.Num(), 3);
    EXPECT_EQ(Cycle->Rounds(2)->Duration, 0.f);

    // A missing file reads nothing and says nothing.
    Call(Cycle, &AMPKillerCycle::execReadCycle, [](FScriptAssembler& A) { A.StringConst("missing.txt"); });
    EXPECT_EQ(Cycle->Rounds.Num(), 3);
    EXPECT_TRUE(Warnings.Lines.empty()) << AllWarnings();
}

TEST_F(KillerCycleTest, ARoundKeepsFourObjectivesAndWarnsAboutMore)
{
    std::vector<std::string> Lines = { "round" };
    for (INT i = 0; i < 6; i++)
        Lines.insert(Lines.end(), { "objective=MPKillerObjective", "score=" + std::to_string(i + 1), "endobjective" });
    Lines.insert(Lines.end(), { "endround", "endcycle" });
    Read(Lines);
    ASSERT_EQ(Cycle->Rounds.Num(), 1) << AllWarnings();
    AMPKillerRound* const Round = Cycle->Rounds(0);
    for (INT i = 0; i < KILLER_ObjectivesPerRound; i++)
    {
        ASSERT_NE(Round->Objectives[i], nullptr) << i;
        EXPECT_EQ(Round->Objectives[i]->Score, i + 1) << i;
    }
    // The round's own fields after the array are untouched by the extra ones.
    EXPECT_EQ(Round->Duration, 0.f);
    EXPECT_EQ(Round->Winners.Num(), 0);
    EXPECT_EQ(Warnings.Lines.size(), 2u) << AllWarnings();
    INT Objectives = 0;
    for (TObjectIterator<AMPKillerObjective> It; It; ++It)
        Objectives += !It->bDeleteMe && It->XLevel == Level;
    EXPECT_EQ(Objectives, KILLER_ObjectivesPerRound);
}

TEST_F(KillerCycleTest, AnUnknownObjectiveClassIsWarnedAndItsLinesPassedOver)
{
    Read({ "round", "objective=NoSuchObjective", "score=5", "endobjective", "duration=20", "endround", "endcycle" });
    ASSERT_EQ(Cycle->Rounds.Num(), 1) << AllWarnings();
    EXPECT_EQ(Cycle->Rounds(0)->Objectives[0], nullptr);
    EXPECT_EQ(Cycle->Rounds(0)->Duration, 20.f);
    ASSERT_EQ(Warnings.Lines.size(), 1u);
    EXPECT_EQ(Warnings.Lines[0], "Warning: File cycle.txt, line 0, Could not create object of class nosuchobjective.");
}

TEST_F(KillerCycleTest, ALongFileNameIsCutInTheWarnings)
{
    const std::string Name(300, 'n');
    Read({ "round", "objective=Nothing", "endround", "endcycle" }, Name.c_str());
    ASSERT_EQ(Warnings.Lines.size(), 1u);
    const std::string Expected = "Warning: File " + std::string(255, 'n') + ", line 0,";
    EXPECT_EQ(Warnings.Lines[0].substr(0, Expected.size()), Expected);
}

} // namespace
