/*=============================================================================
    CampaignWatch.cpp: the campaign's progress, told on the log.

    For the first viewport's game controller: once per level, what the
    level's start made of it (its URL, the record of the controller's map
    table the level is, -1 outside the campaign, the slot, the samurai level)
    and what it holds from the profile (the map indices whose statistics
    span 0.05 s or more, each with its statistics, and each slot's record
    that names a level),

        Campaign: level URL at frame F, chapter record R, slot S, samurai level N, played: i j ...

    and then each change of a map's statistics or a slot's record, in the
    same two forms:

        Campaign: map I (NAME) played from S to E s, respect R
        Campaign: slot S reaches NAME, T s on the slot, R respect

    And for the campaign's menu pages on top of the first viewport's stack
    (the main page, the acts, the chapters of each act, the load page),
    whenever the page or one of its buttons changed, which are open:

        Campaign page P: Button_A open, Button_B closed, ...
=============================================================================*/
#include "RunWatchPrivate.h"
#include "TuffaIntegration.h"
#include "TuffaCampaign.h"

#include <cstring>

namespace
{
    struct FPageButtons
    {
        const char* Page;
        const char* Buttons[5];
    };
    const FPageButtons CampaignPages[] = {
        { "Main", { "ButtonChapters", "ButtonLoadGame" } },
        { "Chapters", { "Button_Act1", "Button_Act2", "Button_Act3" } },
        { "Act1", { "Button_Chapters1", "Button_Chapters2", "Button_Chapters3", "Button_Chapters4", "Button_Chapters5" } },
        { "Act2", { "Button_Chapters1", "Button_Chapters2", "Button_Chapters3", "Button_Chapters4", "Button_Chapters5" } },
        { "Act3", { "Button_Chapters1", "Button_Chapters2", "Button_Chapters3", "Button_Chapters4" } },
        { "P_LoadGame", { "Button_Slot1", "Button_Slot2", "Button_Slot3" } },
    };

    UBOOL Played(const FStatsPlayer& Stats)
    {
        return Stats.fEndTime - Stats.fStartTime >= 0.05f;
    }

    // The game controller of the first viewport, or null.
    APC_PlayerController* FirstPlayer(UEngine* Engine)
    {
        UViewport* const Viewport = Engine->Client && Engine->Client->Viewports.Num() ? Engine->Client->Viewports(0) : nullptr;
        return Viewport ? Cast<APC_PlayerController>(Viewport->Actor) : nullptr;
    }

    void TellStats(INT Map, const FStatsPlayer& Stats)
    {
        GLog->Logf("Campaign: map %i (%s) played from %.2f to %.2f s, respect %i", Map, tuffa::mapNames[Map].m_mapName,
                   Stats.fStartTime, Stats.fEndTime, Stats.iVuveredBonus + Stats.iVuveredBonusEndOfMap);
    }

    void TellSlot(INT Slot, const FSlotInfos& Record)
    {
        GLog->Logf("Campaign: slot %i reaches %s, %.2f s on the slot, %i respect", Slot, *Record.LastMapReached,
                   Record.TotalTimeOnSlot, Record.ReachedVuveredScore);
    }

    // The level's start and what the controller holds of the profile then:
    // its played maps and the slots it has records of.
    void TellLevel(APC_PlayerController* PC, ULevel* Level)
    {
        ALevelInfo* const Info = Level->GetLevelInfo();
        const FRecordView Game = FRecordView::Of(Info ? Info->Game : nullptr);
        FString List;
        for (INT i = 0; i < (INT)ARRAY_COUNT(PC->LevelStats); i++)
            if (Played(PC->LevelStats[i]))
                List += FString::Printf(" %i", i);
        GLog->Logf("Campaign: level %s at frame %i, chapter record %i, slot %i, samurai level %i, played:%s",
                   *Level->URL.String(0, 1), GWatchFrame, Game.IsValid() ? Game.Int("CampaignRecord") : -1, PC->iCurrentSlot,
                   Game.Int("RespectLevel"), *List);
        for (INT i = 0; i < (INT)ARRAY_COUNT(PC->LevelStats); i++)
            if (Played(PC->LevelStats[i]))
                TellStats(i, PC->LevelStats[i]);
        for (INT s = 0; s < (INT)ARRAY_COUNT(PC->Slots); s++)
            if (PC->Slots[s].LastMapReached.Len())
                TellSlot(s, PC->Slots[s]);
    }

    UBOOL SameStats(const FStatsPlayer& A, const FStatsPlayer& B)
    {
        return A.fStartTime == B.fStartTime && A.fEndTime == B.fEndTime && A.iVuveredBonus == B.iVuveredBonus &&
               A.iVuveredBonusEndOfMap == B.iVuveredBonusEndOfMap;
    }

    // The open and closed buttons of the campaign page on top of the first viewport's stack.
    FString PageButtons(UEngine* Engine)
    {
        UTuffaUISubsystem* const Interface = Cast<UTuffaUISubsystem>(Engine->GetUserInterface());
        EngineOmbrix* const Host = Interface ? Interface->m_pEngine : nullptr;
        tuffa::PageStack* const Stack = Host ? Host->GetStack(0) : nullptr;
        tuffa::Page* const Top = Stack && Stack->GetNbPages() ? Stack->Peek(false, 127) : nullptr;
        if (!Top)
            return FString();
        for (const FPageButtons& Page : CampaignPages)
        {
            if (Top->GetId() != tuffa::Id::Hash(Page.Page))
                continue;
            FString Text = FString::Printf("Campaign page %s:", Page.Page);
            const char* Separator = " ";
            for (const char* Name : Page.Buttons)
                if (Name)
                    if (tuffa::Focusable* const Button = tuffa::Util::FindFocusable(Top, Name))
                    {
                        Text += FString::Printf("%s%s %s", Separator, Name, Button->IsEnabled() ? "open" : "closed");
                        Separator = ", ";
                    }
            return Text;
        }
        return FString();
    }
}

void ReportCampaign(UEngine* Engine, FCampaignWatch& Watch)
{
    const FString Buttons = PageButtons(Engine);
    if (Buttons.Len() && Buttons != Watch.Buttons)
        GLog->Logf("%s", *Buttons);
    Watch.Buttons = Buttons;

    ULevel* const Level = PlayedLevel(Engine);
    APC_PlayerController* const PC = Level ? FirstPlayer(Engine) : nullptr;
    if (!PC)
        return;
    // A new level may take the old one's memory: its URL tells it apart too.
    const FString URL = Level->URL.String();
    if (Level != Watch.Level || PC != Watch.Controller || URL != Watch.URL)
    {
        Watch.Level = Level;
        Watch.Controller = PC;
        Watch.URL = URL;
        TellLevel(PC, Level);
        appMemcpy(Watch.Stats, PC->LevelStats, sizeof(Watch.Stats));
        for (INT s = 0; s < (INT)ARRAY_COUNT(Watch.Slots); s++)
            Watch.Slots[s] = { PC->Slots[s].LastMapReached, PC->Slots[s].TotalTimeOnSlot, PC->Slots[s].ReachedVuveredScore };
        return;
    }
    for (INT i = 0; i < (INT)ARRAY_COUNT(PC->LevelStats); i++)
    {
        const FStatsPlayer& Stats = PC->LevelStats[i];
        if (SameStats(Stats, Watch.Stats[i]))
            continue;
        Watch.Stats[i] = Stats;
        TellStats(i, Stats);
    }
    for (INT s = 0; s < (INT)ARRAY_COUNT(Watch.Slots); s++)
    {
        const FSlotInfos& Slot = PC->Slots[s];
        FCampaignWatch::FSlot& Seen = Watch.Slots[s];
        if (Seen.LastMap == Slot.LastMapReached && Seen.Time == Slot.TotalTimeOnSlot && Seen.Respect == Slot.ReachedVuveredScore)
            continue;
        Seen = { Slot.LastMapReached, Slot.TotalTimeOnSlot, Slot.ReachedVuveredScore };
        TellSlot(s, Slot);
    }
}
