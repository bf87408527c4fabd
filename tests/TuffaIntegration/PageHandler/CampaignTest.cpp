// The campaign table: new games from the profile name and slot, chapter
// buttons within their act, level names for the slot pages, statistics.
#include "CampaignWorld.h"
#include "ErrorTrap.h"

namespace
{

// Adds nothing to CampaignWorld, which supplies the profile, game, viewport and controller used
// below; it only gives these tests their name.
class CampaignTest : public CampaignWorld
{
};

TEST_F(CampaignTest, NewGameStartsTheProfilesLevelWithSlotAndSamuraiLevel)
{
    struct FCase { const char* Profile; INT Slot; const char* Command; };
    // The text after the underscore is the samurai level, held between 0 and 10: 99 becomes 10, -4
    // becomes 0, and text that is no number counts as 0. Without an underscore the option is left
    // out, except that %harb brings a level of 3 with it.
    const FCase Cases[] = {
        { "Kenji", 1, "START K00TutoLook?SAVE_SLOT=1" },
        { "Kenji_99", 2, "START K00TutoLook?SAVE_SLOT=2?ZOVOZERO_LEVEL=10" },    // clamped
        { "Kenji_-4", 0, "START K00TutoLook?SAVE_SLOT=0?ZOVOZERO_LEVEL=0" },
        { "Kenji_x", -1, "START K00TutoLook?ZOVOZERO_LEVEL=0" },                 // no slot: no option
#if ASHGROVE_DEVELOPMENT
        { "%HARB_5", 0, "START K13HarborTraffics?SAVE_SLOT=0?ZOVOZERO_LEVEL=5" },
        { "%harb", 1, "START K13HarborTraffics?SAVE_SLOT=1?ZOVOZERO_LEVEL=3" },
        { "%trav_2", 1, "START K07TravelPrepa?SAVE_SLOT=1?ZOVOZERO_LEVEL=2" },
        { "%trav", 1, "START K07TravelPrepa?SAVE_SLOT=1" },
        { "%harbx", 1, "START K00TutoLook?SAVE_SLOT=1" },                        // a longer word is no key
#else
        { "%harb_5", 0, "START K00TutoLook?SAVE_SLOT=0?ZOVOZERO_LEVEL=5" },      // keys are for development
#endif
    };
    for (const FCase& C : Cases)
    {
        SetProfile(C.Profile, C.Slot);
        EXPECT_EQ(tuffa::NewGame(), 1) << C.Profile;
        ASSERT_EQ(Game->Commands.size(), 1u) << C.Profile;
        EXPECT_EQ(Game->Commands[0], C.Command) << C.Profile;
    }
}

TEST_F(CampaignTest, NewGameClearsTheChosenSlotOnlyInControllerAndDefaults)
{
    // The class defaults are kept as raw bytes and viewed here as a controller. NewGame has to
    // clear the slot in both places.
    APC_PlayerController* const Defaults =
        (APC_PlayerController*)APC_PlayerController::StaticClass()->Defaults.GetData();
    // All four slots are filled, so that clearing a neighbour by mistake would show.
    for (APC_PlayerController* Target : { PC, Defaults })
        for (INT i = 0; i < 4; i++)
        {
            Target->Slots[i].LastMapReached = "K02Escape";
            Target->Slots[i].currentStats.iBHit = 7;
        }
    SetProfile("Kenji", -1);
    tuffa::NewGame();
    EXPECT_EQ(PC->Slots[2].currentStats.iBHit, 7);      // no slot: nothing cleared

    SetProfile("Kenji", 2);
    tuffa::NewGame();
    for (APC_PlayerController* Target : { PC, Defaults })
    {
        EXPECT_EQ(Target->Slots[2].currentStats.iBHit, 0);
        EXPECT_STREQ(*Target->Slots[2].LastMapReached, "");
        EXPECT_EQ(Target->Slots[1].currentStats.iBHit, 7);
        EXPECT_STREQ(*Target->Slots[3].LastMapReached, "K02Escape");
    }
    // The defaults belong to the class and outlive this test, so the values written above are
    // wiped before other tests can meet them.
    for (INT i = 0; i < 4; i++)
        Defaults->Slots[i] = FSlotInfos();
}

TEST_F(CampaignTest, NoGameEngineLevelOrControllerAnswersNeutral)
{
    // The pieces are taken away one after another and not put back, so the later checks run
    // without the earlier ones too.
    Game->GLevel = nullptr;
    SetProfile("Kenji", 0);
    EXPECT_EQ(tuffa::NewGame(), 0);
    Viewport->Actor = nullptr;
    EXPECT_EQ(tuffa::GetPCPlayerController(0), nullptr);
    EXPECT_STREQ(tuffa::GetMapNameToDisplay("H2Bar"), "");
    EXPECT_EQ(tuffa::GetRank(3), 0);
    EXPECT_EQ(tuffa::GetCurrentProfileStat(0), nullptr);
    Host->m_pUGameEngine = nullptr;
    EXPECT_EQ(tuffa::GetZovozeroLevelAccordingToProfileName(), -1);
    EXPECT_EQ(tuffa::LoadLevel("K02Escape"), 0);
}

TEST_F(CampaignTest, ChapterButtonsResolveWithinTheActOfTheirPage)
{
    tuffa::Page Act1, Act2, Act3, Other;
    Act1.SetId(tuffa::Id::Hash("Act1"));
    Act2.SetId(tuffa::Id::Hash("Act2"));
    Act3.SetId(tuffa::Id::Hash("Act3"));
    Other.SetId(tuffa::Id::Hash("Chapters"));
    tuffa::Focusable Button, Unknown;
    Button.SetId(tuffa::Id::Hash("Button_Chapters2"));
    Unknown.SetId(tuffa::Id::Hash("Button_Chapters5"));

    struct FCase { tuffa::Page* Page; tuffa::Focusable* Element; int Index; const char* Map; int Level; };
    // The same button means another chapter in each act: Button_Chapters2 is 1, 10 or 16.
    // Button_Chapters5 exists in the second act as 13 but not in the third, and a page that is no
    // act resolves nothing.
    const FCase Cases[] = {
        { &Act1, &Button, 1, "K02Escape", 0 },       { &Act2, &Button, 10, "K13HarborTraffics", 3 },
        { &Act3, &Button, 16, "K19DefendDojo", 8 },  { &Other, &Button, -1, "untouched", 99 },
        { &Act3, &Unknown, -1, "untouched", 99 },    { &Act2, &Unknown, 13, "K16GeishaPleasures", 6 },
    };
    for (const FCase& C : Cases)
    {
        // Marker values: on a failed lookup both outputs must come back unchanged.
        FString Map = "untouched";
        int Level = 99;
        EXPECT_EQ(tuffa::GetMapIndex(*C.Element, *C.Page, Map, Level), C.Index);
        EXPECT_STREQ(*Map, C.Map);
        EXPECT_EQ(Level, C.Level);
    }
    int Low = 0, High = 0;
    // For an act that does not exist the bounds are overwritten with -1 and the 5 passed in is
    // returned.
    EXPECT_EQ(tuffa::GetMapIndexBounds(5, Low, High), 5);
    EXPECT_EQ(Low, -1);
    EXPECT_EQ(High, -1);
    EXPECT_EQ(tuffa::actNames[2].m_id, tuffa::Id::Hash("Button_Act3"));
}

TEST_F(CampaignTest, SlotPagesNameLevelsThroughTheControllersMapRecords)
{
    PC->MapsInfos[0].NomMap = "K02Escape";
    PC->MapsInfos[0].iIndexMap = 1;
    PC->MapsInfos[1].NomMap = "K14Extra";
    PC->MapsInfos[1].iIndexMap = 14;
    PC->MapsInfos[2].NomMap = "k13harbortraffics";
    PC->MapsInfos[2].iIndexMap = 9;
    PC->MapsInfos[3].NomMap = "K13HarborTraffics";
    PC->MapsInfos[3].iIndexMap = 10;                     // the last equal record wins
    PC->MapsInfos[4].NomMap = "H2Bar";
    PC->MapsInfos[5].NomMap = "Broken";
    PC->MapsInfos[5].iIndexMap = -3;
    struct FCase { const char* Map; const char* Key; };
    // Names match without regard to case. A map with no record still gets a key, MOUTLOAD00013,
    // while one whose record holds an index with no name, such as 14 or -3, gives an empty string.
    const FCase Cases[] = {
        { "h2bar", "P_MOUTLOAD.MENU.MOUTLOAD00031" },       { "K13HarborTraffics", "P_MOUTLOAD.MENU.MOUTLOAD00018" },
        { "K14Extra", "" },                                 { "Nowhere", "P_MOUTLOAD.MENU.MOUTLOAD00013" },
        { "Broken", "" },
    };
    for (const FCase& C : Cases)
        EXPECT_STREQ(tuffa::GetMapNameToDisplay(C.Map), C.Key) << C.Map;
    // With false as the last argument the first equal record is returned, 2, where the name lookup
    // above took the last one, 3.
    EXPECT_EQ(tuffa::FindMapsInfo(PC, "K13HARBORTRAFFICS", false), 2);
    EXPECT_EQ(tuffa::FindMapsInfo(PC, "Nowhere", true), -1);
}

TEST_F(CampaignTest, StatisticsOfAMap)
{
    FStatsPlayer& S = PC->LevelStats[4];
    S.fStartTime = 20.0f;
    S.fEndTime = 20.0f;
    S.iBulletsFired = 7;
    S.iBHit = 3;
    S.iVuveredBonus = 100;
    S.iVuveredBonusEndOfMap = 25;
    FStatsPlayer* const View = tuffa::GetCurrentProfileStat(4);
    // The very record and not a copy, so the changes made to S below are seen through View.
    EXPECT_EQ(View, &S);
    EXPECT_FALSE(tuffa::MapEnabled(View));                   // never finished
    // 3 hits of 7 shots are 42.86 percent, cut down to 42.
    EXPECT_EQ(tuffa::GetAccuracy(View), 42);
    EXPECT_EQ(tuffa::GetRespect(View), 125);
    S.fEndTime = 80.5f;
    EXPECT_TRUE(tuffa::MapEnabled(View));
    EXPECT_FLOAT_EQ(tuffa::GetTime(View), 60.5f);
    S.iBulletsFired = 0;
    // No shots fired gives 0 and not a division by zero.
    EXPECT_EQ(tuffa::GetAccuracy(View), 0);
    EXPECT_EQ(tuffa::GetCurrentProfileStat(19), nullptr);
    // An index outside the table gives a record that MapEnabled accepts and answers with false, so
    // callers may chain the two.
    EXPECT_FALSE(tuffa::MapEnabled(tuffa::GetCurrentProfileStat(-1)));
    EXPECT_EQ(tuffa::GetAccuracy(nullptr) + tuffa::GetRespect(nullptr), 0);
    EXPECT_EQ(tuffa::GetTime(nullptr), 0.f);
}

}

// A level URL's slot and samurai level are read as the campaign's script
// reads them; each value not taken as written is told once, with what was
// taken instead, and a value taken as written is not told.
TEST_F(CampaignTest, LevelOptionsNotTakenAsWrittenAreToldWithWhatWasTaken)
{
    struct FCase { const char* Map; const char* Options; const char* Told; };
    // Numbers are read up to the first character that does not fit: 1e20 gives 1 and 4abc gives 4.
    // A negative level falls back to the chapter's own, or to 0 where there is no chapter.
    // SAVE_SLOT=02 is told although it means slot 2, because the text differs from the number.
    const FCase Cases[] = {
        { "K13HarborTraffics", "?SAVE_SLOT=1?ZOVOZERO_LEVEL=4", nullptr },
        { "K13HarborTraffics", "?ZOVOZERO_LEVEL=11", "ZOVOZERO_LEVEL=11 is taken as samurai level 10" },
        { "K13HarborTraffics", "?ZOVOZERO_LEVEL=100000000000000000000", "ZOVOZERO_LEVEL=100000000000000000000 is taken as samurai level 10" },
        { "K13HarborTraffics", "?ZOVOZERO_LEVEL=1e20", "ZOVOZERO_LEVEL=1e20 is taken as samurai level 1" },
        { "K13HarborTraffics", "?ZOVOZERO_LEVEL=-2", "ZOVOZERO_LEVEL=-2 is taken as samurai level 3, the chapter's own" },
        { "k13harbortraffics", "?zovozero_level=-2147483649", "ZOVOZERO_LEVEL=-2147483649 is taken as samurai level 3, the chapter's own" },
        { "MenuOut", "?ZOVOZERO_LEVEL=-2", "ZOVOZERO_LEVEL=-2 is taken as samurai level 0" },  // no chapter: clamped
        { "K04Massage", "?ZOVOZERO_LEVEL=text", "ZOVOZERO_LEVEL=text is taken as samurai level 0" },
        { "K04Massage", "?ZOVOZERO_LEVEL=4abc", "ZOVOZERO_LEVEL=4abc is taken as samurai level 4" },
        { "K04Massage", "?SAVE_SLOT=99", "SAVE_SLOT=99 is taken as no slot" },
        { "K04Massage", "?SAVE_SLOT=-7?ZOVOZERO_LEVEL=0", "SAVE_SLOT=-7 is taken as no slot" },
        { "K04Massage", "?SAVE_SLOT=2147483648", "SAVE_SLOT=2147483648 is taken as no slot" },
        { "K04Massage", "?SAVE_SLOT=02", "SAVE_SLOT=02 is taken as slot 2" },
    };
    for (const FCase& C : Cases)
    {
        // A new capture for each case, so the whole output is compared and a message told twice
        // would fail.
        FLogCapture Log;
        tuffa::TellLevelOptions(C.Map, C.Options);
        const std::string Joined = Log.Joined();
        if (!C.Told)
        {
            EXPECT_EQ(Joined, "") << C.Options;
            continue;
        }
        // The map is printed as it was passed in, while the option's name appears in capitals even
        // when the URL has it in small letters.
        const std::string Line = std::string("Level ") + C.Map + ": " + C.Told + "\n";
        EXPECT_EQ(Joined, Line) << C.Options;
    }
}
