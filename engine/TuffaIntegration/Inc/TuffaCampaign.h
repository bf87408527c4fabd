/*=============================================================================
    TuffaCampaign.h: the campaign as the single-player menus know it.

    Which level packages exist, how they fall into the three acts, which
    chapter button starts which level with which samurai level, how a new
    game is started from the current profile and save slot, and how a level
    is named on the slot pages. The player controller is a script class:
    its records are read by field name through FRecordView, so a field that
    is missing reads as zero and an index outside its array as an empty
    record. The loading screen reads the same records the same way.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

// A struct value inside an object or another struct: its layout and its bytes.
struct FRecordView
{
    UStruct* Struct = nullptr;
    BYTE*    Data = nullptr;

    static FRecordView Of(UObject* Object)
    {
        return Object ? FRecordView{ Object->GetClass(), (BYTE*)Object } : FRecordView();
    }
    bool IsValid() const { return Struct && Data; }

    FLOAT Float(const char* Name) const;
    INT Int(const char* Name) const;
    INT Byte(const char* Name) const;
    // A string or name field's text; empty when there is none.
    const char* Text(const char* Name) const;
    // Element Index of a struct field (a static array); empty outside it.
    FRecordView Element(const char* Name, INT Index) const;
    // The number of elements of a struct field; 0 when there is none.
    INT Count(const char* Name) const;
    // Clears element Index of a struct field as a new value of its struct; false outside it.
    bool ClearElement(const char* Name, INT Index) const;
};

// The per-map statistics record of the game's player controller.
struct FStatsPlayer;

namespace tuffa
{
struct __mapInfo
{
    const char* m_mapName;
    Id          m_id;
    int         m_zovozeroLevel;
};

enum { CAMPAIGN_MapCount = 19, CAMPAIGN_ActCount = 3, CAMPAIGN_MapInfoCount = 42 };

// One row per map index, the index of the controller's per-map statistics.
extern const __mapInfo (&mapNames)[CAMPAIGN_MapCount];
// "Act1" to "Act3" with the identifiers of their buttons on the chapters page.
extern const __mapInfo (&actNames)[CAMPAIGN_ActCount];

// What the campaign's script takes of a level URL's save slot (0 to 2,
// else none) and samurai level (0 to 10; a negative one is the chapter's
// own), read as it reads them; each value it does not take as written is
// told on the log with what it takes instead. Options as the level's URL
// gives them ("?Key=Value..."). Called once per level's start.
void TellLevelOptions(const FString& MapName, const FString& Options);
// The game's rules for what a profile keeps of the campaign (the save-game
// device asks them through the engine's hooks): why the user settings
// text holds a progress record past its table or with a value no record
// takes (a negative time or count, a chapter outside the table), or a
// save's place a samurai level outside 0 to 10; empty when none.
FString ProgressDamage(const FString& Settings);
FString SavedPlaceDamage(const FURL& Place);

int GetZovozeroLevelAccordingToProfileName();
FString GetMapNameAccordingToProfileName(int& ZovozeroLevel);
int LoadLevel(const FString& level);
APlayerController* GetPCPlayerController(int viewportIndex);
int NewGame();

int GetActIndex(Page& page);
int GetMapIndexBounds(int act, int& low, int& high);
void GetMapIndexBounds(Page& page, int& low, int& high);
int GetMapIndex(Focusable& element, Page& page, FString& mapName, int& zovozero_level);

// The record index of the controller's MapsInfos whose NomMap equals the
// name (case-blind), the last such when bLastWins, else the first; -1 when none.
int FindMapsInfo(UObject* Controller, const char* szMapName, bool bLastWins);
const char* GetMapNameToDisplay(const char* szMapName);
// The display key of a hub level (by name, case-blind), null for any other
// level; and of a map index, empty outside the table or where it names none.
const char* HubDisplayKey(const char* szMapName);
const char* MapDisplayKey(int iMapIndex);

// The statistics of that map index of viewport 0's game controller; null
// without one or outside the maps. The readers answer false or 0 for null.
FStatsPlayer* GetCurrentProfileStat(int iMapIndex);
bool MapEnabled(FStatsPlayer* stats);
int GetRank(int iMapIndex);
int GetAccuracy(FStatsPlayer* stats);
float GetTime(FStatsPlayer* stats);
int GetRespect(FStatsPlayer* stats);
}
