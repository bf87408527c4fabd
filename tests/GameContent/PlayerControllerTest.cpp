// The player controller's natives in a small level: freeze mode, a save
// slot's copy of the game variables, animation-set links, the game-over
// page and the statistics dump.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameContent.h"
#include "../Engine/Level/LevelTestSupport.h"
#include "NativeCalls.h"
#include "ScriptedMeshInstance.h"
#include "os/os_test.h"

namespace
{

// The game-variables class as script declares it: four saved properties
// (flag 0x10000), one that the save does not keep.
#define FIELDS_AVGame(F) \
    F(Int, Score) \
    F(IntN, Keys, 4) \
    F(Float, Speed) \
    F(Str, Note) \
    F(Int, Unsaved)

// The game-variables actor that the save and restore natives work on. They depend on the class
// being named "VGame": once a test renames it, both refuse.
class AVGame : public AActor
{
    DECLARE_CLASS(AVGame, AActor, 0, Engine)
    AVGame() {}
    // Takes no room of its own; it marks where the fields begin, aligned to 8 bytes.
    alignas(8) BYTE NativeFieldsStart_[0];
    // The same list is expanded here into members and in StaticConstructor into properties, so a
    // new field is added to the list alone and the two stay in step.
    FIELDS_AVGame(ENGINE_FIELD_DECL)
    void StaticConstructor()
    {
        FNativeFieldDeclarer D(GetClass());
        FIELDS_AVGame(ENGINE_FIELD_REFLECT)
        GetClass()->OrderPropertiesByOffset();      // the script's declaration order
    }
};

// Records the game-over page it is asked for.
class UGameOverRecorder : public UUserInterfaceSubsystem
{
    DECLARE_CLASS(UGameOverRecorder, UUserInterfaceSubsystem, 0, Engine)
    UGameOverRecorder() {}
    void StaticConstructor() {}
    // Joins flag and text into one entry, such as "text:OBJ_LOST". A null text is written as
    // "(null)" instead of being dereferenced.
    void StartQuitPage(bool bText, FString* Text) override
    {
        Pages.push_back((bText ? "text:" : "none:") + std::string(Text ? **Text : "(null)"));
    }
    static inline std::vector<std::string> Pages;
};

// One instance for every actor: records each set linked.
class FLinkRecorder : public FMeshInstanceOps
{
public:
    // Kept in the order of the calls, since the linking test checks the order as well as the sets.
    std::vector<UMeshAnimation*> Linked;
    void SetSkelAnim(UMeshAnimation* Anim, USkeletalMesh* Mesh) override { Linked.push_back(Anim); }
};

// A global, because the report hook is a plain function that cannot carry a test object with it.
std::string GReport;
void CaptureReport(const char* Text)
{
    // Appends, so a dump that arrives in several pieces can be searched as one text.
    GReport += Text;
}

// Spawns a player controller for each test and runs its natives on it. The game object is left to
// the test, because some tests need there to be none.
class PlayerControllerTest : public LevelWorld, protected FNativeCalls
{
protected:
    static constexpr DWORD SavedProgress = 0x10000;

    static void SetUpTestSuite()
    {
        LevelWorld::SetUpTestSuite();
        // The flags and the default set below are written to the class itself and stay there for
        // every test.
        if (!FirstSuiteSetUp<PlayerControllerTest>())
            return;
        APC_PlayerController::StaticClass();
        UGameOverRecorder::StaticClass();
        UClass* const Game = AVGame::StaticClass();
        // The iterator goes on into the parent classes after the class's own properties; the check
        // on the struct stops it there, so the flag is not put on properties of AActor.
        for (TFieldIterator<UProperty> It(Game); It && It.GetStruct() == Game; ++It)
            if (appStrcmp(It->GetName(), "Unsaved") != 0)
                It->PropertyFlags |= SavedProgress;
        // A default that differs from zero: equal values are not saved.
        *(INT*)&Game->Defaults(offsetof(AVGame, Score)) = 5;
    }

    void SetUp() override
    {
        LevelWorld::SetUp();
        MakeDriver(ALevelTestActor::StaticClass());
        PC = (APC_PlayerController*)Level->SpawnActor(APC_PlayerController::StaticClass(), NAME_None,
                                                      FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), nullptr, 1);
        ASSERT_NE(PC, nullptr);
        // Both logs are shared by all tests and would otherwise still hold the previous test's
        // text.
        GReport.clear();
        UGameOverRecorder::Pages.clear();
    }

    // The natives look for a game object by themselves, so one left over could be picked up by the
    // next test. They are destroyed through their own level, before the base class takes it down.
    void TearDown() override
    {
        // Each test starts without a game object.
        for (TObjectIterator<AVGame> It; It; ++It)
            if (!It->bDeleteMe && It->XLevel)
                It->XLevel->DestroyActor(*It, 1);
        LevelWorld::TearDown();
    }

    AVGame* SpawnGame()
    {
        return (AVGame*)Level->SpawnActor(AVGame::StaticClass(), NAME_None, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0),
                                          nullptr, 1);
    }

    // Looks through all loaded objects, not just this level, and passes over those marked as
    // deleted. Null when there is none.
    static AVGame* LiveGame()
    {
        for (TObjectIterator<AVGame> It; It; ++It)
            if (!It->bDeleteMe)
                return *It;
        return nullptr;
    }

    // Writes the game object's values into the slot's text and returns what the native returned:
    // false for a bad slot, a missing class or no game object.
    UBOOL SaveSlot(BYTE Slot)
    {
        return Call(PC, &APC_PlayerController::execUpdateCacheFromVGame, [&](FScriptAssembler& A) { A.ByteConst(Slot); });
    }
    // The other direction, from the slot's text into the game object. Unlike saving it does not
    // need one to exist.
    UBOOL RestoreSlot(BYTE Slot)
    {
        return Call(PC, &APC_PlayerController::execUpdateVGameFromCache, [&](FScriptAssembler& A) { A.ByteConst(Slot); });
    }

    APC_PlayerController* PC = nullptr;
};

// Both transitions take at least 0.1 s; entering starts the slow-down,
// exiting ends freeze mode at once.
TEST_F(PlayerControllerTest, FreezeModeTransitionsTakeAtLeastATenthOfASecond)
{
    struct FCase { bool bEnter; FLOAT Duration; FLOAT Expected; };
    // The NaN row matters because every ordered comparison with NaN is false: a plain "less than
    // 0.1" check would let it through, yet 0.1 is expected.
    const FCase Cases[] = {
        { true, 0.f, 0.1f }, { true, -3.f, 0.1f }, { true, 0.05f, 0.1f }, { true, 2.5f, 2.5f },
        { true, std::numeric_limits<FLOAT>::quiet_NaN(), 0.1f }, { false, 0.f, 0.1f }, { false, 1.5f, 1.5f },
    };
    for (const FCase& C : Cases)
    {
        // Starts as the opposite of the expected value, so the check below passes only if the
        // native wrote the flag. Freeze mode starts on in both cases: entering must leave it on
        // and exiting must clear it.
        Level->bIsTransitionIn = !C.bEnter;
        Level->bFreezeModeActivated = 1;
        Call(PC, C.bEnter ? &APC_PlayerController::execEnterFreezeMode : &APC_PlayerController::execExitFreezeMode,
             [&](FScriptAssembler& A) { A.FloatConst(C.Duration); });
        EXPECT_FLOAT_EQ(Level->InOrOutFreezeModeDuration, C.Expected) << C.Duration;
        EXPECT_FLOAT_EQ(Level->FreezeModeTransitionDurationLeft, C.Expected) << C.Duration;
        EXPECT_EQ(Level->bIsTransitionIn, C.bEnter ? 1u : 0u);
        EXPECT_EQ(Level->bFreezeModeActivated, C.bEnter ? 1u : 0u) << "only exiting ends freeze mode at once";
    }
}

// Only values that differ from the defaults are saved, name[i] for array
// elements, each followed by a comma; restoring reads them back.
TEST_F(PlayerControllerTest, GameVariablesRoundTripThroughTheSlotText)
{
    AVGame* const Game = SpawnGame();
    ASSERT_NE(Game, nullptr);
    ASSERT_EQ(Game->Score, 5);
    // Saving has to replace this text; with every value at its default the result is empty.
    PC->Slots[1].VGameVariableValues = "stale";
    EXPECT_TRUE(SaveSlot(1));
    EXPECT_STREQ(*PC->Slots[1].VGameVariableValues, "") << "every value is its default";

    // Note stays at its default and Unsaved lacks the saved flag, so neither appears in the text
    // below.
    Game->Score = 7;
    Game->Keys[2] = 9;
    Game->Speed = 0.5f;
    Game->Unsaved = 3;
    EXPECT_TRUE(SaveSlot(1));
    const std::string Text = *PC->Slots[1].VGameVariableValues;
    // Entries follow the declaration order of the fields, and a float is written with six
    // decimals.
    EXPECT_EQ(Text, "Score=7,Keys[2]=9,Speed=0.500000,");

    // Back to the defaults, so only the restore can bring 7, 9 and 0.5 back. Unsaved keeps its 3,
    // which shows that restoring leaves it alone.
    Game->Score = 5;
    Game->Keys[2] = 0;
    Game->Speed = 0.f;
    EXPECT_TRUE(RestoreSlot(1));
    EXPECT_EQ(Game->Score, 7);
    EXPECT_EQ(Game->Keys[2], 9);
    EXPECT_FLOAT_EQ(Game->Speed, 0.5f);
    EXPECT_EQ(Game->Unsaved, 3);
}

// What a slot's text sets: case-blind names, indices within the array,
// values cut at the next comma; malformed or overlong entries are skipped.
TEST_F(PlayerControllerTest, RestoringSkipsWhatNamesNothing)
{
    AVGame* const Game = SpawnGame();
    ASSERT_NE(Game, nullptr);
    // Longer than the reader accepts for a name or a value. The entry after each must still be
    // read: Score=14 and Keys[3]=2 in the last two rows.
    const std::string LongName(300, 'S');
    const std::string LongValue(400, '7');
    struct FCase { std::string Text; INT Score; INT Key3; INT Unsaved; };
    // Keys has four elements, so indices 4 and 7 are dropped. In "Score=1,2,Keys[3]=6" the value
    // ends at the comma, the lone "2" has no equals sign and is passed over, and Keys[3] becomes
    // 6. "Keys[000003]" is refused although it spells 3, and Unsaved is not set even when the text
    // names it.
    const FCase Cases[] = {
        { "", 5, 0, 0 },
        { "sCoRe=11,", 11, 0, 0 },
        { "  Score=12", 12, 0, 0 },
        { "Keys[3]=4,", 5, 4, 0 },
        { "Keys[7]=4,Keys[4]=4,", 5, 0, 0 },
        { "Score=1,2,Keys[3]=6", 1, 6, 0 },
        { "Keys[3=6,Keys3]=6,Score 13,Score=,Keys[]=6", 5, 0, 0 },
        { "Keys[99999999999]=6,Keys[000003]=8", 5, 0, 0 },
        { "Unsaved=3,Speed=x", 5, 0, 0 },
        { LongName + "=1,Score=14", 14, 0, 0 },
        { "Score=" + LongValue + ",Keys[3]=2", 5, 2, 0 },
    };
    for (const FCase& C : Cases)
    {
        // One object serves all rows, and a skipped entry leaves the old value, so each row starts
        // from the same state.
        Game->Score = 5;
        Game->Keys[3] = 0;
        Game->Unsaved = 0;
        PC->Slots[3].VGameVariableValues = C.Text.c_str();
        // True even when no entry matched: the result does not tell whether anything was set.
        EXPECT_TRUE(RestoreSlot(3)) << C.Text;
        EXPECT_EQ(Game->Score, C.Score) << C.Text;
        EXPECT_EQ(Game->Keys[3], C.Key3) << C.Text;
        EXPECT_EQ(Game->Unsaved, C.Unsaved) << C.Text;
    }
}

// Restoring without a game object spawns one first; saving needs one.
TEST_F(PlayerControllerTest, RestoringWithoutAGameObjectSpawnsOne)
{
    // The test means something only if no game object is left over.
    ASSERT_EQ(LiveGame(), nullptr);
    EXPECT_FALSE(SaveSlot(0));
    PC->Slots[0].VGameVariableValues = "Score=21,";
    EXPECT_TRUE(RestoreSlot(0));
    AVGame* const Game = LiveGame();
    ASSERT_NE(Game, nullptr);
    EXPECT_EQ(Game->XLevel, Level);
    // 21 and not the default 5: the text is applied after the spawn.
    EXPECT_EQ(Game->Score, 21);
}

// Slots past the fourth and a missing game class are refused, changing nothing.
TEST_F(PlayerControllerTest, CacheNativesRefuseBadSlotsAndAMissingClass)
{
    AVGame* const Game = SpawnGame();
    ASSERT_NE(Game, nullptr);
    Game->Score = 8;
    // Slots 0 to 3 exist; 4 is the first one past the end and 255 the largest a byte can hold.
    for (BYTE Slot : { 4, 255 })
    {
        EXPECT_FALSE(SaveSlot(Slot)) << Slot;
        EXPECT_FALSE(RestoreSlot(Slot)) << Slot;
    }
    EXPECT_EQ(Game->Score, 8);

    PC->Slots[2].VGameVariableValues = "Score=30,";
    UClass* const Class = AVGame::StaticClass();
    // Hides the class from a search by name while its object is still alive, so it is the missing
    // class that makes both natives refuse.
    Class->Rename("VGameElsewhere");
    EXPECT_FALSE(SaveSlot(2));
    EXPECT_FALSE(RestoreSlot(2));
    // The class is shared with the other tests. The checks before this line are EXPECT, which
    // carry on after a failure, so the name is always put back.
    Class->Rename("VGame");
    // Neither native touched anything: a save would have replaced the text and a restore would
    // have made Score 30.
    EXPECT_STREQ(*PC->Slots[2].VGameVariableValues, "Score=30,");
    EXPECT_EQ(Game->Score, 8);
}

// Each wanted name links the first set of that name (any case) in the
// level's loaders; names without a set and non-skeletal meshes link nothing.
TEST_F(PlayerControllerTest, LinkingAnimationSetsByName)
{
    FLinkRecorder Recorder;
    UPackage* const Sets = UObject::CreatePackage(nullptr, "ControllerSets");
    auto MakeSet = [&](const char* Name) {
        return (UMeshAnimation*)UObject::StaticConstructObject(UMeshAnimation::StaticClass(), Sets,
                                                               FName(Name, FNAME_Add), 0, nullptr, GError);
    };
    UMeshAnimation* const A = MakeSet("ArmSetA");
    UMeshAnimation* const B = MakeSet("ArmSetB");
    ALevelAnimLoader* const Loader = (ALevelAnimLoader*)Level->SpawnActor(ALevelAnimLoader::StaticClass());
    ASSERT_NE(Loader, nullptr);
    Loader->m_aPkgAndSetMeshAnimations.AddItem(A);
    // An empty entry between the two sets: the search has to step over it to reach ArmSetB.
    Loader->m_aPkgAndSetMeshAnimations.AddItem(nullptr);
    Loader->m_aPkgAndSetMeshAnimations.AddItem(B);
    // Asked for in another order than the loader holds them, and in another case. The result is B,
    // then A: links follow the wanted names, and "Missing" adds nothing.
    PC->m_aAnimSetNames.AddItem(FString("armsetb"));
    PC->m_aAnimSetNames.AddItem(FString("Missing"));
    PC->m_aAnimSetNames.AddItem(FString("ArmSetA"));

    AActor* const Arm = Spawn();
    UMesh* const Plain = NewScriptedMesh(&Recorder);
    Arm->Mesh = Plain;
    Call(PC, &APC_PlayerController::execLinkMeshToAnimSet, [&](FScriptAssembler& A) { A.ObjectConst(Plain).ObjectConst(Arm); });
    EXPECT_TRUE(Recorder.Linked.empty()) << "not a skeletal mesh";

    UMesh* const Mesh = NewScriptedSkeletalMesh(&Recorder);
    Arm->Mesh = Mesh;
    Call(PC, &APC_PlayerController::execLinkMeshToAnimSet, [&](FScriptAssembler& A) { A.ObjectConst(Mesh).ObjectConst(Arm); });
    EXPECT_EQ(Recorder.Linked, (std::vector<UMeshAnimation*>{ B, A }));
    // The mesh was made with a pointer to Recorder, which ends with this test, so the actor lets
    // go of the mesh first.
    Arm->Mesh = nullptr;
}

// The game-over page goes to the engine's user interface, when there is one.
TEST_F(PlayerControllerTest, TheGameOverPageGoesToTheUserInterface)
{
    auto ShowPage = [&] {
        Call(PC, &APC_PlayerController::execShowGameOverMenuPage,
             [](FScriptAssembler& A) { A.True().StringConst("OBJ_LOST"); });
    };
    ShowPage();                                         // the level has no engine
    UGameEngine* const Engine = NewObject<UGameEngine>();
    Level->Engine = Engine;
    ShowPage();                                         // the engine has no user interface
    EXPECT_TRUE(UGameOverRecorder::Pages.empty());
    Engine->UserInterface = NewObject<UGameOverRecorder>();
    ShowPage();
    EXPECT_EQ(UGameOverRecorder::Pages, (std::vector<std::string>{ "text:OBJ_LOST" }));
    // This fixture's TearDown does not reset the engine, so the test does it.
    Level->Engine = nullptr;
}

// The dump: 19 map rows, then four slot blocks with exactly the current
// one flagged; precision is 0 without shots and unknown ranks print "?".
TEST_F(PlayerControllerTest, TheStatisticsDumpListsEveryMapAndSlot)
{
    // Row 3 of the dump. Two hits in 8 shots print as 25.00, the three bonus counts as 1, 2, 3,
    // and ranks 1, 5 and 9 as A, E and "?".
    FStatsPlayer& Map = PC->LevelStats[3];
    Map.fEndTime = 12.5f;
    Map.iBulletsFired = 8;
    Map.iBHit = 2;
    Map.iVuveredBonusAtLevelStart = 1;
    Map.iVuveredBonus = 2;
    Map.iVuveredBonusEndOfMap = 3;
    Map.RankTimeObtain = 1;
    Map.RankPrecisionObtain = 5;
    Map.RankVuverednPointObtain = 9;
    PC->Slots[2].LastMapReached = "testleve2";
    PC->Slots[2].PrevMapPart.fTime = 61.f;
    PC->Slots[2].currentStats.RankTimeObtain = 2;

    const OSReportHook Previous = OSTestSetReportHook(&CaptureReport);
    // Counts the places where the text occurs, resuming one character after each find.
    auto Count = [](const std::string& What) {
        INT N = 0;
        for (size_t At = GReport.find(What); At != std::string::npos; At = GReport.find(What, At + 1))
            N++;
        return N;
    };
    struct FCase { INT Current; INT Flagged; };
    // Slots 2 and 0 exist and are flagged once; 4 and -1 match no slot, so no block is flagged.
    for (const FCase& C : { FCase{ 2, 1 }, FCase{ 0, 1 }, FCase{ 4, 0 }, FCase{ -1, 0 } })
    {
        // Keeps one dump at a time for the counts. The last one, for slot -1, stays and is what
        // the checks after the loop read.
        GReport.clear();
        PC->iCurrentSlot = C.Current;
        Call(PC, &APC_PlayerController::execDumpPlayerStats, [](FScriptAssembler&) {});
        EXPECT_EQ(Count("!!DUMP_SLOTS "), 4);
        EXPECT_EQ(Count("Is Current Slot"), C.Flagged) << C.Current;
    }
    // Put back as soon as the dumps are done; the checks below need only the captured text.
    OSTestSetReportHook(Previous);

    EXPECT_EQ(GReport.rfind("!!PLAYER_STATS ------------------------------------------------\n"
                            "!!PLAYER_STATS     DUMPING PLAYER STATS\n", 0), 0u);
    // The leading line feed ties the match to the start of a row, so the end of row 10 cannot pass
    // for row 0.
    EXPECT_NE(GReport.find("\n0\t0.00\t0.00\t0\t0\t0\t?\t?\t?\n"), std::string::npos);
    EXPECT_NE(GReport.find("\n3\t12.50\t25.00\t1\t2\t3\tA\tE\t?\n"), std::string::npos);
    EXPECT_NE(GReport.find("\n18\t0.00\t0.00\t0\t0\t0\t?\t?\t?\n!!PLAYER_STATS"), std::string::npos);
    // 19 map rows less row 3, and four slot rows less slot 2, which has a time rank: 18 + 3 = 21.
    EXPECT_EQ(Count("\t?\t?\t?\n"), 18 + 3);
    EXPECT_NE(GReport.find("!!DUMP_SLOTS 2 ------------------------------------------------\n"
                           "!!Progress:\nTime:61\tPrecision:0.00\tVuveredPts:0\n"), std::string::npos);
    EXPECT_NE(GReport.find("LastMapReached:testleve2\tTotalTimeOnSlot:0\t"), std::string::npos);
    EXPECT_NE(GReport.find("RankVuvered\n2\t0.00\t0.00\t0\t0\t0\tB\t?\t?\n"), std::string::npos)
        << "a slot's row starts with the slot number";
}

}

IMPLEMENT_CLASS(AVGame)
IMPLEMENT_CLASS(UGameOverRecorder)
