/*=============================================================================
    TuffaMenus.h: what the user-interface subsystem uses around its pages.

    TuffaIniLoader reads "Tuffa.ini" through the ini cache: the packages and
    pages of a menu set and whether the set is shown. TuffaMsgBoxManager
    opens message boxes, pages of the package "Common" pushed on the main
    stack, and keeps one record per open box. The profile manager, the HUD,
    tutorial and scoreboard objects and the per-viewport parameters are
    only what the subsystem creates and hands out so far; their menus fill
    them in. Every object here lives on the game thread.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

class PageOmbrix;
class EngineOmbrix;
class UTuffaUISubsystem;

typedef std::vector<tuffa::Package*> FTuffaPackageList;
typedef std::vector<std::pair<tuffa::Package*, tuffa::Page*>> FTuffaPageList;

class TuffaHandler;
class HUDImplementation;
class HUDTutorial;

class TuffaIniLoader : public tuffa::Singleton<TuffaIniLoader>
{
public:
    static const char* const packageKey;
    static const char* const pageKey;
    static const char* const TutorialKey;
    static const char* const visibleKey;
    static const char* const menuPageListKey;
    static const char* const hudPageListKey;
    static const char* const handlerKey;
    static const char* const eventKey;
    static const char* const buttonKey;
    static const char* const tuffaPath;
    static const char* const tuffaPathEng;
    static const char* const tuffaPathFre;
    static const char* const tuffaPathGer;
    static const char* const tuffaPathIta;
    static const char* const tuffaPathJpn;
    static const char* const tuffaPathSpa;

    // Loads the set's "PACKAGE" lines in file order; a failed load is skipped.
    void LoadPackages(const char* szIniFilename, const char* menuSet, FTuffaPackageList& vect);
    // The pages under szKeyName, each from the latest package that holds it.
    void GetPagesToPush(const char* szIniFilename, const char* menuSet, const char* szKeyName,
                        const FTuffaPackageList& vect, FTuffaPageList& pages);
    bool GetVisible(const char* szIniFilename, const char* menuSet);
    // Every page gets the "Cursor" area of the first package that has one.
    void GetAndPushCursor(const char* szIniFilename, const FTuffaPackageList& packages);
    // Wires handlers, events and buttons of the listed pages with the game's handler classes.
    void InitPages(const char* szIniFilename, const FTuffaPackageList& packages);
    // The same with the given registry's classes.
    void InitPages(TuffaHandler& handlerManager, const char* szIniFilename, const FTuffaPackageList& packages);
    // Every "," of string becomes a space, in place; answers string.
    static char* ReplaceCommaBySpaces(char* string);

private:
    typedef TMap<FString, PageOmbrix*> FPageMap;
    void GetPages(const char* szIniFilename, const char* listSection, const FTuffaPackageList& packages, FPageMap& map);
    void ParseMenuPageSection(TuffaHandler& handlerManager, const char* szIniFilename, const char* szSection,
                              PageOmbrix* page, const FTuffaPackageList& packages);
    void ParseHudPageSection(TuffaHandler& handlerManager, const char* szIniFilename, const char* szSection,
                             PageOmbrix* page, const FTuffaPackageList& packages);
    // "HANDLER" and "EVENT" lines; events go on elements of the accepted exact types.
    FConfigSection* ParsePageSection(TuffaHandler& handlerManager, const char* szIniFilename, const char* szSection,
                                     PageOmbrix* page, bool bRadioToo);
};

enum eMessageBoxType : INT
{
    MsgBoxOk, MsgBoxCancel, MsgBoxOkCancel, MsgBoxYesNo, MsgBoxConfirmationYesNo, MsgBoxContinueCancel,
    MsgBoxContinueManage, MsgBoxRetryCancel, MsgBoxSave, MsgBoxManage, MsgBoxProfile, MsgBoxMax
};

// The message of a box: its text is "P_MENUMSGBOX.MENU.MENUMSGBOX000%02d" of the value.
enum eMessageBoxAction : INT
{
    MsgBoxActionAccessing = 1,
    MsgBoxActionSaving = 2,
    MsgBoxActionSaveSuccessful = 3,
    MsgBoxActionContinueWithoutSaving = 4,
    MsgBoxActionDisableAutosave = 5,
    MsgBoxActionNotEnoughFreeSpace = 6,
    MsgBoxActionUnformatted = 7,
    MsgBoxActionDoYouWantToFormatCfm = 8,
    MsgBoxActionFormatting = 9,
    MsgBoxActionFormatSuccessful = 10,
    MsgBoxActionDoYouWantToOverwriteProfile = 11,
    MsgBoxActionLoading = 12,
    MsgBoxActionSaveCorrupted = 13,
    MsgBoxActionDeleting = 14,
    MsgBoxActionDeleteSuccessful = 15,
    MsgBoxActionFlashMemoryCorrupted = 16,
    MsgBoxActionRetry = 19,
    MsgBoxActionContinueWithoutSavingCfm = 20,
    MsgBoxActionLoadSuccessfull = 21,
    MsgBoxActionDoYouWantToFormat = 22,
    MsgBoxActionYES = 23,
    MsgBoxActionNO = 24,
    MsgBoxActionCONTINUE = 25,
    MsgBoxActionSAVING2 = 26,
    MsgBoxActionSaveFailed = 27,
    MsgBoxActionExitCfm = 28,
    MsgBoxActionDoYouWantToOverwriteSave = 29,
    MsgBoxActionPressAnyButton = 30,
    MsgBoxActionErrorOccuredTurnOff = 31,
    MsgBoxActionDiscCouldNotBeRead = 32,
    MsgBoxActionInsertDisc = 34,
    MsgBoxActionConnectNunchuk = 35,
    MsgBoxActionSoundSettingsChange = 36,
    MsgBoxActionNotEnoughFreeSpaceBlocks = 37,
    MsgBoxActionNoFreeFiles = 38,
    MsgBoxActionWiiSystemDamaged = 39,
    MsgBoxActionContinueWithoutLoading = 40,
    MsgBoxActionDelete = 41,
    MsgBoxActionNotEnoughFreeSpaceMBytes = 42,
    MsgBoxActionNoFreeFiles2 = 43,
    MsgBoxActionCancel = 44,
    MsgBoxActionOk = 45,
    MsgBoxActionReturnToWiiMenu = 46,
    MsgBoxActionDeleteFile = 47,
    MsgBoxActionDeleteFailed = 48,
    MsgBoxActionDoYouWantToDelete = 49,
    MsgBoxActionDoYouWantToDeleteCfm = 50,
    MsgBoxActionDoYouWantToOverwriteProfileCfm = 51,
    MsgBoxActionDoYouWantToOverwriteSaveCfm = 52,
    MsgBoxActionCheckpointFileCorrupted = 53,
    MsgBoxActionCheckpointFlashCorrupted = 54,
    MsgBoxActionCheckpointFreeSpaceRequired = 55,
    MsgBoxActionCheckpointFreeEntriesRequired = 56,
    MsgBoxActionSaveMapFileCorrupted = 58,
    MsgBoxActionSaveMapFlashCorrupted = 59,
    MsgBoxActionMax = 60,
};

// One open box: its page (of the package) and its message text, if any.
class TuffaMsgBox
{
    TUFFA_HEAP_OPERATORS
public:
    TuffaMsgBox(eMessageBoxType Type, eMessageBoxAction Action, tuffa::Page* Page);
    // Puts Value where Marker first stands in the shown text, which then keeps its own string.
    void ReplaceStringMarker(tuffa::ustring Marker, tuffa::ustring Value);

    eMessageBoxType m_eType;
    eMessageBoxAction m_eAction;
    tuffa::Page* m_pPage;
    tuffa::Text* m_pText = nullptr;
};

class TuffaMsgBoxManager : public tuffa::Singleton<TuffaMsgBoxManager>
{
    TUFFA_HEAP_OPERATORS
public:
    TuffaMsgBoxManager() {}
    ~TuffaMsgBoxManager() { Desinit(); }
    void Init(tuffa::Package* Package);
    void Desinit();
    void DoMessageBox(eMessageBoxType Type, eMessageBoxAction Action);
    void PopMessageBox(tuffa::Page& Page);
    void PopTopMessageBox();
    void PopAllMessageBox();
    TuffaMsgBox* GetTopMsgBox() const { return m_msgBoxVec.empty() ? nullptr : m_msgBoxVec.back(); }

    tuffa::Id m_MsgBoxInfo[MsgBoxMax];
    tuffa::Package* m_pPackage = nullptr;
    std::vector<TuffaMsgBox*> m_msgBoxVec;
};

// One profile as the menus show it; in the UI heap.
struct ProfileOmbrix
{
    TUFFA_HEAP_OPERATORS
public:
    // Percent; -1 when none is known (shown empty).
    float m_fCompletion = -1.0f;
    // At most 15 characters, always terminated.
    char m_wsName[16] = {};
};

// The profiles of the save-game device in its order, new ones appended, and
// the current profile's name, which is also the device's user name.
class ProfileManager : public tuffa::Singleton<ProfileManager>
{
public:
    ~ProfileManager() { RemoveAll(); }
    // Frees every record; the corrupted flag is cleared.
    void RemoveAll();
    // Rebuilds the list from the device; false (list empty) without one or
    // while the game goes on without saving.
    int Populate();
    ProfileOmbrix* GetProfile(int Index) const;
    // The last record of exactly that name, or null.
    ProfileOmbrix* GetProfile(const char* Name) const;
    // A record of the list; freed.
    void RemoveProfile(ProfileOmbrix* Profile);
    // Appends a record; null when the heap has no room.
    ProfileOmbrix* AddProfile(const char* Name, float Completion);
    // A name of 15 characters or more is ignored.
    void SetCurrentProfileName(const char* szName);
    // Development builds only: the name that, once confirmed, deletes every profile.
    static bool IsMaintenanceName(const char* Name);
    // Deletes every listed profile from the device and empties the list.
    void DeleteAllProfiles();

    char m_wscurrentProfileName[16] = {};
    bool m_bCurrentProfileIsCorrupted = false;
    static std::vector<ProfileOmbrix*> m_profiles;
};

enum viewportMode : INT
{
    SingleViewport = 0, HorizDoubleViewport = 1, VerticDoubleViewport = 2, ThreeViewport = 3, QuadViewport = 4
};

namespace tuffa
{
class Page;
}

// A split-screen match's settings as the set-up pages put them together; the
// launch turns them into one travel command. One lives in the host engine,
// so the menus offer the last match's settings again.
namespace tuffa
{
struct MultiplayerParameters
{
    enum gameMode : INT { Killer = 0, DeathMatch = 1, TeamDeathMatch = 2 };
    enum MyTeam : INT { TeamA = 0, TeamB = 1 };
    enum { MAX_PLAYERS = 4, MAX_SKINS = 12, SKIN_Count = 12 };

    // The skin table is built at once for the default mode and map: a skin
    // change before the configuration page was left then steps over real skins.
    MultiplayerParameters();

    // Fills the skin table for the current mode and map and resets skins
    // (and, in team mode, teams).
    void UpdateSkinTable();
    // Position of the player's skin among the offered skins; the size when absent.
    INT GetSkinIndex(INT Player) const;
    // False when two of the first m_iPlayerCount players wear the same skin.
    bool AreAllSkinsDifferent() const;
    INT GetFutureSkinIndex(INT Position, bool bForward) const;
    void ChangeSkin(INT Player, bool bForward);
    // Moves the player to the other team, unless the player is alone in its team.
    void ChangeTeam(INT Player);
    // Offsets of the skin's picture in the 4 x 3 atlas; true for skins 0 to 7.
    bool GetSkinUV(INT Player, FLOAT& U, FLOAT& V) const;
    // 0 to 3 for the skin pages "MultiplayerSkinChoice0" to "...3", else -1.
    static INT GetViewportIndex(tuffa::Page& Page);
    // Shows the skin of the page's player on a skin page.
    static void UpdateSkinVisual(tuffa::Page& Page);

    static const char* const SkinNames[SKIN_Count];

    INT m_bValidate = 0;
    INT m_iPlayerCount = 0;
    FLOAT m_fTimeLimit = 0.0f;
    FLOAT m_fScoreLimit = 0.0f;
    INT m_iMapIndex = 0;
    viewportMode m_eViewportMode = QuadViewport;
    gameMode m_eGameMode = Killer;
    INT m_bTimeLimitMode = 0;
    INT m_bLock = 1;
    INT ma_SkinTable[MAX_SKINS] = {};
    INT m_iSkinTableSize = 0;
    INT ma_iSkinIndex[MAX_PLAYERS] = { 0, 1, 2, 3 };
    INT ma_iBonusIndex[MAX_PLAYERS] = { 0, 0, 0, 0 };
    MyTeam ma_iTeam[MAX_PLAYERS] = { TeamA, TeamB, TeamA, TeamB };

private:
    // Fills the table for the mode and map; false (unchanged) for a map outside 0 to 3 in team mode.
    bool FillSkinTable();
    bool IsOffered(INT Skin) const;
};
}

class APC_PlayerController;

// One player's options, a working copy of what the game keeps in the
// viewport's player controller (and its class defaults, so controllers made
// later start alike), in the audio's volume line "All" and in the viewport's
// key bindings. Each setter leaves the game alone where its target is
// missing; each getter then answers its neutral value.
struct OptionParameters
{
    enum controlSensibility : INT { Low = 0, Medium = 1, High = 2 };
    enum controlSwordMove : INT { Large = 0, Short = 1 };

    // The player controller of the associated viewport, or null.
    APC_PlayerController* GetPC_PlayerController() const;

    void SetControlSensibility(controlSensibility Sensibility);
    controlSensibility GetControlSensibility() const;
    void SetControlSwordMove(controlSwordMove Move);
    controlSwordMove GetControlSwordMove() const;
    void SetControlLockSystemOn(INT bOn);
    INT IsControlLockSystemOn() const;
    // Fire on "JOY5" (else on "JOY6"); only viewport 0's bindings are saved.
    void SetControlFireButtonA(INT bOn);
    INT IsControlFireButtonA() const;
    void SetSubtitleOn(INT bOn);
    INT IsSubtitleOn() const;
    void SetVibrationOn(INT bOn);
    // A test rumble when on; off pauses the rumble.
    void VibrationFeedback(INT bOn);
    // The line "All" at -40 x (1 - Volume).
    void SetGlobalVolume(FLOAT Volume);
    FLOAT GetGlobalVolume() const;
    void SetSpeakerVolume(FLOAT Volume);
    // 1: read from the game, 0: apply to the game.
    void DoDataExchange(INT bLoad);

    controlSensibility m_eControlSensibility = Low;
    controlSwordMove m_eControlSwordMove = Large;
    INT m_bControlLockSystemOn = 0;
    INT m_bFireButtonA = 0;
    INT m_bSubtitleOn = 0;
    INT m_bVibrationOn = 0;
    FLOAT m_fGlobalVol = 0.0f;
    FLOAT m_fSpeakerVolume = 0.0f;
    INT m_iAssociatedWiewportIndex = 0;

private:
    UViewport* AssociatedViewport() const;
};

// One player's statistics, read from the player controller of its viewport;
// without one every accessor answers its neutral value.
struct StatParameters
{
    APC_PlayerController* GetPC_PlayerController() const;
    void GetPrimaryObjective(tuffa::StringResourceExternalId& Id) const;
    void GetSecondaryObjectives(tuffa::StringResourceExternalId& First, tuffa::StringResourceExternalId& Second) const;
    // Null for a slot outside 0 to 2.
    const char* GetLastMapReachedForSlot(INT Slot) const;
    INT GetZovozeroLevel() const;
    INT GetRespectPointsForSlot(INT Slot) const;
    FLOAT GetSpentTimeOnSlot(INT Slot) const;
    // -1 without a controller.
    INT GetGameCompletion() const;
    FLOAT GetElapsedTime() const;
    FLOAT GetCurrentPrecision() const;
    INT GetCurrentRespectPoints() const;
    bool GetFreezeshotUnlocked() const;
    INT GetFreezeShotUpgrade() const;
    INT GetSwordAttackUpgrade() const;
    bool GetComboUnlocked(INT i) const;
    bool GetSpecialAttackUnlocked(INT i) const;
    void ResetLevelProgression();
    void ResetTeamVictories() { m_iTeamVictories[0] = m_iTeamVictories[1] = 0; }
    void SetTeamVictory(INT Team);
    INT GetTeamVictories(INT Team) const;

    INT m_iAssociatedWiewportIndex = 0;
    INT m_iTeamVictories[2] = {};
};

// The scoreboard of one split-screen viewport. The scoreboard pages are
// found by name, so every viewport's scoreboard writes into the same pages.
class MultiScoreboard : public UHUDScoreboardSubsystem
{
public:
    enum { NB_LINES = 4 };

    MultiScoreboard(EngineOmbrix* Engine, UTuffaUISubsystem* UI, INT ViewportIndex)
        : m_pEngine(Engine), m_pTuffaIntegration(UI), m_nViewportIndex(ViewportIndex) {}

    void ShowMultiScoreboard() override;
    void HideMultiScoreboard() override;
    void HideUnusedLines() override;
    void UpdateMultiScoreboardLine(int Line, int Player, FString& PlayerName, int Score, int Kills, int Deaths,
                                   int Team) override;
    void StartMultiStatisticsBeforeQuitPage() override;

    // The scoreboard page of a kind (0 dead, 1 pause, 2 game over) for the
    // kind of game being played; null for another kind or a missing page.
    PageOmbrix* GetMultiScoreboardPage(int Kind) const;
    // Empties the four texts of a line of one page.
    void HideMultiScoreboardLine(PageOmbrix* Page, int Line);
    // Writes a line of one page; on team pages its frame takes the team's colour.
    void UpdateMultiScoreboardLine(PageOmbrix* Page, int Line, int Player, FString& PlayerName, int Score, int Kills,
                                   int Deaths, int Team);

    // The page this object pushed and has not popped yet.
    PageOmbrix* m_pMultiScoreboardPage = nullptr;
    EngineOmbrix* m_pEngine;
    UTuffaUISubsystem* m_pTuffaIntegration;
    INT m_nViewportIndex;

private:
    // Pushes a scoreboard page on this viewport.
    void PushPage(PageOmbrix* Page);
};
