// The campaign as the generated game's script plays it, on a chapter's
// level as the program loads it: a player controller begins the chapter its
// level's URL names (its slot and samurai level read from the options) and
// ends it at its objective, the map's statistics and the slot's record
// moving on; and the progress events the menus ask.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "FreshProcess.h"
#include "GameContent.h"
#include "ServerOnGeneratedContent.h"
#include "TuffaCampaign.h"

namespace fs = std::filesystem;

#if defined(ASHGROVE_CONTENTGEN)

namespace
{
    // The game's script event Name on Object, with its parameters and result in Parms.
    template <class TParms> void Raise(UObject* Object, const char* Name, TParms& Parms)
    {
        UFunction* const Event = Object->FindFunction(FName(Name, FNAME_Find));
        ASSERT_NE(Event, nullptr) << Name;
        Object->ProcessEvent(Event, &Parms);
    }
    void Raise(UObject* Object, const char* Name)
    {
        struct {} None;
        Raise(Object, Name, None);
    }

    struct FChapterStart
    {
        const char* URL;
        INT Record;         // in the controller's map table
        INT Slot;
        INT Samurai;
    };
}

TEST(CampaignScript, AChapterBeginsFromItsURLAndItsEndMovesTheSlotOn)
{
    RunInFreshProcess([] {
        const fs::path Root = fs::temp_directory_path() / ("ashgrove-campaign-" + std::to_string(::getpid()));
        const char* const Args[] = { "ashgrove", "SERVER", "K02Escape?SAVE_SLOT=1?ZOVOZERO_LEVEL=3", "-novideo" };
        UGameEngine* const Engine = StartOnGeneratedContent(Root, 4, Args);
        ASSERT_NE(Engine, nullptr);
        ULevel* const Level = Engine->GLevel;
        ASSERT_TRUE(Level && Level->GetLevelInfo()->Game);
        const FRecordView Game = FRecordView::Of(Level->GetLevelInfo()->Game);
        APC_PlayerController* const PC = Cast<APC_PlayerController>(
            Level->SpawnActor(APC_PlayerController::StaticClass(), NAME_None, FVector(0.f, 0.f, 64.f)));
        ASSERT_NE(PC, nullptr);
        GIsRunning = 1;

        // The URL's options decide the slot (0 to 2, else none) and the
        // samurai level (within 0 to 10; the chapter's own without one),
        // the map name in any case the chapter; a map outside the campaign is none.
        const FChapterStart Starts[] = {
            { "K02Escape?SAVE_SLOT=7?ZOVOZERO_LEVEL=99", 1, -1, 10 },
            { "k13harbortraffics?SAVE_SLOT=2", 6, 2, 3 },
            { "K21FinalFight?ZOVOZERO_LEVEL=-4", 13, -1, 10 },
            { "testleve2?SAVE_SLOT=0", -1, 0, 0 },
            { "K02Escape?SAVE_SLOT=1?ZOVOZERO_LEVEL=3", 1, 1, 3 },
        };
        for (const FChapterStart& Start : Starts)
        {
            Engine->LastURL = FURL(nullptr, Start.URL, TRAVEL_Absolute);
            Raise(PC, "BeginChapter");
            EXPECT_EQ(Game.Int("CampaignRecord"), Start.Record) << Start.URL;
            EXPECT_EQ(PC->iCurrentSlot, Start.Slot) << Start.URL;
            EXPECT_EQ(Game.Int("RespectLevel"), Start.Samurai) << Start.URL;
        }
        struct { BYTE ReturnValue; } Samurai = { 0 };
        Raise(PC, "GetLevelOfRespect", Samurai);
        EXPECT_EQ(Samurai.ReturnValue, 3);
        struct { FString ReturnValue; } Objective;
        Raise(PC, "GetMainObjective", Objective);
        EXPECT_STREQ(*Objective.ReturnValue, "HUD_Objective_ReachTheBox") << "the second chapter's is an exit";

        // The chapter ends once: its statistics span its play and hold its
        // bonus, and slot 1's record reaches the third chapter with them.
        for (INT Frame = 0; Frame < 30; Frame++)
            Engine->Tick(1.f / 30.f);
        Raise(PC, "EndChapter");
        Raise(PC, "EndChapter");
        const FStatsPlayer& Played = PC->LevelStats[1];
        EXPECT_GE(Played.fEndTime - Played.fStartTime, 0.9f);
        EXPECT_LE(Played.fEndTime - Played.fStartTime, 1.1f);
        EXPECT_EQ(Played.iVuveredBonusEndOfMap, 100);
        EXPECT_STREQ(*PC->Slots[1].LastMapReached, "K04Massage");
        EXPECT_FLOAT_EQ(PC->Slots[1].TotalTimeOnSlot, Played.fEndTime - Played.fStartTime);
        EXPECT_EQ(PC->Slots[1].ReachedVuveredScore, 100) << "the second end counted again";
        EXPECT_EQ(PC->Slots[1].currentStats.fEndTime, Played.fEndTime);
        for (INT Slot : { 0, 2, 3 })
            EXPECT_STREQ(*PC->Slots[Slot].LastMapReached, "") << Slot;

        // The events the menus ask: the completion (one chapter of
        // fourteen), the time on a slot (none outside the slots), in the level.
        struct { INT ReturnValue; } Completion = { -1 };
        Raise(PC, "GetGameCompletion", Completion);
        EXPECT_EQ(Completion.ReturnValue, 7);
        struct { INT Slot; FLOAT ReturnValue; } OnSlot = { 1, 0.f };
        Raise(PC, "GetSpentTimeOnSlot", OnSlot);
        EXPECT_FLOAT_EQ(OnSlot.ReturnValue, PC->Slots[1].TotalTimeOnSlot);
        for (INT Outside : { -1, 4, 9 })
        {
            OnSlot = { Outside, 5.f };
            Raise(PC, "GetSpentTimeOnSlot", OnSlot);
            EXPECT_EQ(OnSlot.ReturnValue, 0.f) << Outside;
        }
        struct { INT ReturnValue; } Slot = { -2 };
        Raise(PC, "GetSaveSlotFromURLOptions", Slot);
        EXPECT_EQ(Slot.ReturnValue, 1);

        // The campaign's last chapter ends without moving a slot's record
        // on; a level outside the campaign ends nothing.
        Engine->LastURL = FURL(nullptr, "K21FinalFight?SAVE_SLOT=1", TRAVEL_Absolute);
        Raise(PC, "BeginChapter");
        Engine->Tick(1.f / 30.f);
        Raise(PC, "EndChapter");
        EXPECT_GT(PC->LevelStats[18].fEndTime, PC->LevelStats[18].fStartTime);
        EXPECT_STREQ(*PC->Slots[1].LastMapReached, "K04Massage");
        EXPECT_EQ(PC->Slots[1].ReachedVuveredScore, 100);
        Engine->LastURL = FURL(nullptr, "testleve2?SAVE_SLOT=1", TRAVEL_Absolute);
        Raise(PC, "BeginChapter");
        const FStatsPlayer Before = PC->LevelStats[1];
        Raise(PC, "EndChapter");
        EXPECT_EQ(PC->LevelStats[1].fEndTime, Before.fEndTime);
        fs::remove_all(Root);
    });
}

#endif
