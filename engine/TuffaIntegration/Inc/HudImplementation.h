/*=============================================================================
    HudImplementation.h: the single-player HUD of one viewport.

    The HUD draws nothing itself: its page lies on the viewport's page stack
    and the UI engine draws and ticks it. Init finds the page's groups and
    widgets by name once and puts every group into its resting state; the
    operations then change visibility, time lines, texts, positions and
    linked areas. A group that was not found leaves its members null and the
    operations that need it do nothing. The HUD owns none of the UI objects
    (the page and package belong to the UI engine), only its saved states,
    the subtitle text and its subtitle handler. The only game value it reads
    itself is the level clock, for the subtitles.

    Terms used by the operations: to show or hide a group sets the area's
    visible flag and its elements'; to play a group from frame N puts it at
    N frames of its own frame duration, running the actions reached, and
    starts its clock; to link an area-instance widget points its area link
    at an area (no package), to clear it points it at nothing.

    Every operation is virtual and they call one another through the table,
    so a derived HUD changes behaviour by replacing single operations.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

// Puts a game HUD's calls through to named parts of one UI page, for a full-screen view and, in a
// derived class, for a split-screen one. A call from the game enters through an operation of
// UHUDInterfaceSubsystem, and finer virtual operations beneath it set visibility or start time
// lines on the pointers Init looked up. Init must therefore run before the rest has anything to
// act on. HUDMulti reuses that path, turns unwanted parts off with empty overrides and adds score,
// kill-message and killer groups. Subtitles alone also run on the page's tick, through a handler
// that points back at its HUD.
class HUDImplementation;

// Ticks the subtitles of one HUD whenever the UI engine ticks that HUD's page.
class SubtitlesHandler : public tuffa::PageHandler
{
public:
    explicit SubtitlesHandler(HUDImplementation* Hud) : tuffa::PageHandler(true), m_pHud(Hud) {}
    bool OnTick(tuffa::Page& page, unsigned int ms) override;

    // Plain pointer back to the HUD, which in turn holds this handler by counted reference. It
    // adds no count, so the two do not keep each other alive, but nothing clears it either: the
    // handler has to be off the page's stack before the HUD is destroyed, or the next OnTick would
    // reach a dead object.
    HUDImplementation* m_pHud;
};

class HUDImplementation : public UHUDInterfaceSubsystem
{
public:
    enum { NB_WEAPONS = 11, NB_SLOTS = 2, NB_HIT_ARROWS = 4, NB_SUBTITLE_LINES = 4 };

    // Every UI pointer starts null through its member initialiser, so a HUD that was never set up
    // looks like one whose groups were not found. The saved states and points have no initialiser
    // here and hold only what their own types' default construction gives; they mean something
    // only after they were taken from a widget.
    HUDImplementation() = default;
    // A copy would share the counted subtitle handler, whose back pointer still names the first
    // HUD, and two HUDs would then change the same widgets. Deleting both copy operations turns
    // that into a compile error, for HUDMulti as well.
    HUDImplementation(const HUDImplementation&) = delete;
    HUDImplementation& operator=(const HUDImplementation&) = delete;


    // Set-up.
    bool Init(ULevel* Level) override;
    // Reports success without reading the string, because the page's parts are looked up in Init.
    // A true result here says nothing about whether any group was found.
    bool Load(const FString&) override { return true; }
    // Answers a question rather than drawing: the result is that of the virtual IsVisible, so a
    // derived HUD that replaces IsVisible changes this answer too. The viewport is not used.
    bool Draw(UViewport*) override { return IsVisible(); }
    // False for every command tells the caller that the HUD handled none, so the command stays
    // free for others.
    bool Exec(const char*, FOutputDevice&) override { return false; }
    // Cinematic mode.
    void EnterCinematicMode() override;
    void LeaveCinematicMode() override;
    // Aiming.
    void SetScopeVisible(bool bVisible) override;
    void SetScopePosition(float X, float Y) override;
    bool SetScopeProperties(float, unsigned char, unsigned char, bool bIronSight) override;
    void SetScopeColor(unsigned char R, unsigned char G, unsigned char B) override;
    bool SetScopeInteractionIconVisible(bool bShow, bool bUsable) override;
    void SetScopeCursorVisible(bool bVisible) override;
    bool SetScopeCursorType(int Type) override;
    bool SetScopeCursorRecoilOffset(float Recoil) override;
    bool SetScopeCursorSpreadOffset(float Spread, float) override;
    void DisplayScopeCursor() override;
    void DisplaySniperMask() override;
    void HideSniperMask() override;
    void SetSniperCursorPosition(float X, float Y) override;
    void SetLockFXVisible(bool bVisible) override;
    void SetLockFXPosition(FVector& Centre, FVector& Min, FVector& Max, float T) override;
    // Gauges and combo.
    void DisplayJauges(bool bLife, bool bArmor, bool bStamina) override;
    void HideJauges() override;
    void UpdateLife(float Value) override;
    void UpdateArmor(float Value) override;
    void UpdateStamina(float Value) override;
    void DisplayNPCJauges(bool bLife, bool bKatana, bool bStamina) override;
    void HideNPCJauges() override;
    void UpdateNPCLife(float Value) override;
    void UpdateNPCKatana(float Value) override;
    void UpdateNPCStamina(float Value) override;
    // Only passes the call on, through the virtual table, so replacing StartDisplayComboAnimation
    // is enough to change what a combo step shows. HUDMulti cuts the path here instead and leaves
    // StartDisplayComboAnimation as inherited; new code that calls the animation directly would
    // bypass that cut.
    void DisplayCombo(int Step, int Kind) override { StartDisplayComboAnimation(Step, Kind); }
    void HideCombo() override { StartHideComboAnimation(); }
    // Inventory, freeze shot and pick-ups.
    void DisplayInventory() override {}
    // Leaves the inventory as it is, just as DisplayInventory does, and HUDMulti inherits both.
    // Code that has to change the inventory must use the other inventory operations, such as
    // SetInventoryVisibleState.
    void HideInventory() override {}
    void SetInventoryVisibleState(int From, int To) override;
    bool SetWeaponChangeInfo(int Slot, int Weapon) override;
    bool SetActiveWeaponSlot(int Slot) override;
    void SetInventoryKeyVisible(bool bVisible) override;
    void UpdateFreezeShot(float Value) override;
    // The state is ignored; a freeze shot reaches the HUD through UpdateFreezeShot for its gauge
    // and NotifyFreezeShotEvent for its events.
    void SetFreezeShotState(bool) override {}
    void NotifyFreezeShotEvent(int Event) override;
    // Takes the length of the whole bar in seconds, while StartDisplayFreezeTimeBarAnimation below
    // takes milliseconds per frame. A value passed from one to the other has to be converted for
    // both the unit and the number of frames.
    void StartDisplayFreezeTimeBar(float Seconds) override;
    void SetFreezeTimeBarProgression(float Progression) override;
    void StartDisplayNoTimeFreezeTimeBar() override;
    void StopDisplayFreezeTimeBar() override;
    void SetAmmoCount(int Count) override;
    void SetAmmoLeft(int Count) override;
    void StartFlashingAmmoCount() override;
    void StopFlashingAmmoCount() override;
    void SetGrenadeCount(int Count) override;
    void DisplayWeaponPickedUp(FString& Key) override;
    void DisplayAmmoPickedUp(int Count, FString& Key) override;
    void DisplayGrenadePickedUp(int Count, FString& Key) override;
    void DisplayVuveredGained(int Points) override;
    void DisplayKeyPickedUp() override;
    void DisplayJacketPickedUp(FString& Key) override;
    // Objectives, messages and counters.
    bool DisplayPrimaryObjective(FString& Key) override;
    void HidePrimaryObjective() override;
    bool DisplaySecondaryObjective(FString& Key) override;
    void HideSecondaryObjective() override;
    void DisplayWarningMessage(FString& Key, int A, int B, int C) override;
    void HideWarningMessage() override;
    // The move-back warning is never shown.
    void DisplayMoveBackWarningMessage(bool) override {}
    void HideMoveBackWarningMessage() override {}
    void DisplayChrono() override;
    void HideChrono() override;
    void SetChronoText(FString& Text) override;
    void DisplayTutoCounter() override;
    void HideTutoCounter() override;
    void SetTutoCounterText(FString& Key) override;
    void SetTutoCounterValues(FString& Done, FString& Total) override;
    void DisplayCheckPoint() override;
    // Hit feedback.
    void DisplayHitSplashScreen() override;
    void HideHitSplashScreen() override;
    // Index picks one of NB_HIT_ARROWS areas, so 0 to 3 are the usable values. An area whose
    // lookup failed is null in the array, so a valid index alone does not promise an arrow.
    void DisplayHitArrow(int Index) override;
    void HideHitArrow(int Index) override;
    void DisplayStab() override;
    void HideStab() override;
    // Split-screen only: a single-player HUD has none of these groups.
    void DisplayScore() override {}
    void DisplayTeamScore() override {}
    void HideScore() override {}
    void HideTeamScore() override {}
    void SetScoreText(FString&) override {}
    void SetTeamScoreText(FString&) override {}
    void DisplayOtherKillMessage() override {}
    void DisplayOwnKillMessage() override {}
    void HideOtherKillMessage() override {}
    void HideOwnKillMessage() override {}
    void SetOtherKillMessageInfo(FString&, FString&, int) override {}
    void SetOwnKillMessageInfo(FString&, int) override {}
    void SetPowerIcon(int) override {}
    void DisplayPowerIcon() override {}
    void HidePowerIcon() override {}
    void DisplayKillerChrono() override {}
    void HideKillerChrono() override {}
    void SetKillerChrono(FString&) override {}
    void DisplayKillerResult() override {}
    void HideKillerResult() override {}
    void SetKillerResult(bool) override {}
    void DisplayKillerPoints() override {}
    void HideKillerPoints() override {}
    void SetKillerPoints(FString&) override {}
    void DisplayKillerObjective() override {}
    void HideKillerObjective() override {}
    void SetKillerObjectiveText(FString&) override {}
    void DisplayKillerShoot() override {}
    void HideKillerShoot() override {}
    void DisplayKillerCounter() override {}
    void SetKillerCounter(int) override {}
    void HideKillerCounter() override {}
    void DisplaySonar() override {}
    void PlaySonar() override {}
    void HideSonar() override {}
    void DisplayTelephone() override {}
    void HideTelephone() override {}
    void DisplayKO() override {}
    void HideKO() override {}
    void DisplaySuddenDeath() override {}
    void HideSuddenDeath() override {}
    // Subtitles.
    bool Tick(float) override;
    void StartDisplaySubtitles(FString& Key) override;
    void StopDisplaySubtitles() override;

    // The page belongs to the UI engine and can outlive this HUD, so the subtitle handler must
    // leave the page's stack before the members go. Virtual calls made from this destructor reach
    // this class's versions and never HUDMulti's, whose part is already destroyed by then.
    ~HUDImplementation() override;

    // HUDImplementation's own operations.
    virtual void Unload() {}
    virtual bool IsVisible();
    virtual void SetVisible(bool bVisible);
    virtual bool IsScopeVisible();
    virtual void SetScopePropertyVisible(tuffa::Area* Area, const char* Name, bool bVisible);
    virtual void SetObjectiveText(tuffa::Text* Text, FString& Key);
    virtual void ResetObjectiveText();
    virtual bool IsMainObjectiveVisible();
    virtual bool IsSecondaryObjectivesVisible();
    virtual void SetTutoCounterVisible(bool bVisible);
    virtual void StartDisplayTutoCounterAnimation();
    virtual void StartHideTutoCounterAnimation();
    // The set-up is split into one virtual step per group so that a derived HUD can replace a
    // single step: HUDMulti does so for the gauges, the objectives and the freeze shot and
    // inherits the others. This works because Init runs on a finished object; called from a
    // constructor, the steps would resolve to the base versions.
    virtual bool InitGauges();
    virtual bool InitObjectives();
    virtual bool InitInventory();
    virtual bool InitScope();
    virtual bool InitGunFight();
    virtual bool InitFreezeShot();
    virtual void InitSubtitles(ULevel* Level);
    // Each bar has the same four operations: ask, set at once, start showing, start hiding. To
    // take a bar out, a derived HUD has to replace the four together, as HUDMulti does for stamina
    // and the opponent's three bars. Life and armour keep these versions there.
    virtual bool IsLifeBarVisible();
    virtual void SetLifeBarVisible(bool bVisible);
    virtual void StartDisplayLifeBarAnimation();
    virtual void StartHideLifeBarAnimation();
    virtual bool IsArmorBarVisible();
    virtual void SetArmorBarVisible(bool bVisible);
    virtual void StartDisplayArmorBarAnimation();
    virtual void StartHideArmorBarAnimation();
    virtual bool IsStaminaBarVisible();
    virtual void SetStaminaBarVisible(bool bVisible);
    virtual void StartDisplayStaminaBarAnimation();
    virtual void StartHideStaminaBarAnimation();
    virtual bool IsNPCLifeBarVisible();
    virtual void SetNPCLifeBarVisible(bool bVisible);
    virtual void StartDisplayNPCLifeBarAnimation();
    virtual void StartHideNPCLifeBarAnimation();
    virtual bool IsNPCKatanaBarVisible();
    virtual void SetNPCKatanaBarVisible(bool bVisible);
    virtual void StartDisplayNPCKatanaBarAnimation();
    virtual void StartHideNPCKatanaBarAnimation();
    virtual bool IsNPCStaminaBarVisible();
    virtual void SetNPCStaminaBarVisible(bool bVisible);
    virtual void StartDisplayNPCStaminaBarAnimation();
    virtual void StartHideNPCStaminaBarAnimation();
    virtual void StartDisplayComboAnimation(int Step, int Kind);
    virtual void StartHideComboAnimation();
    virtual void SetInventoryVisible(bool bVisible);
    virtual bool IsInventoryVisible();
    virtual void StartDisplayInventoryAnimation();
    virtual void StartHideInventoryAnimation();
    // FrameMs is a time per frame, not a total. With 50 frames, for example, a bar lasting 5
    // seconds needs 5000 / 50 = 100 ms per frame.
    virtual void StartDisplayFreezeTimeBarAnimation(float FrameMs, bool bRun);
    // The objective operations take the area as a parameter, so the primary and the secondary
    // objective share one implementation. A change here affects both, and the empty overrides in
    // HUDMulti silence both at once. The argument may be null when the group was not found.
    virtual void SetObjectiveVisible(tuffa::Area* Objective, bool bVisible);
    virtual void StartDisplayObjectiveAnimation(tuffa::Area* Objective);
    virtual void StartHideObjectiveAnimation(tuffa::Area* Objective);
    virtual void SetChronoVisible(bool bVisible);
    virtual void StartDisplayChronoAnimation();
    virtual void StartHideChronoAnimation();
    virtual void SetWarningMessageVisible(bool bVisible);
    virtual void StartDisplayWarningMessageAnimation();
    virtual void StartHideWarningMessageAnimation();
    virtual void SetMoveBackWarningMessageVisible(bool bVisible);
    // Empty like the two public move-back operations, so neither the entry nor the animation level
    // starts anything. SetMoveBackWarningMessageVisible is not empty and can still set the group's
    // visible state directly.
    virtual void StartDisplayMoveBackWarningMessageAnimation() {}
    virtual void StartHideMoveBackWarningMessageAnimation() {}
    virtual void SetWeaponPickedUpVisible(bool bVisible);
    virtual void StartDisplayWeaponPickedUp();
    virtual void SetAmmoPickedUpVisible(bool bVisible);
    virtual void StartDisplayAmmoPickedUp();
    virtual void SetGrenadePickedUpVisible(bool bVisible);
    virtual void StartDisplayGrenadePickedUp();
    virtual void SetVuveredGainedVisible(bool bVisible);
    virtual void StartDisplayVuveredGained();
    virtual void SetKeyPickedUpVisible(bool bVisible);
    virtual void StartDisplayKeyPickedUp();
    virtual void SetJacketPickedUpVisible(bool bVisible);
    virtual void StartDisplayJacketPickedUp();
    virtual void SetCheckPointVisible(bool bVisible);
    virtual void StartDisplayCheckPoint();
    virtual void SetSniperVisible(bool bVisible);
    virtual void StartDisplaySniperAnimation();
    virtual void StartHideSniperAnimation();
    virtual void SetStabCursorVisible(bool bVisible);
    virtual void SetHitSplashScreenVisible(bool bVisible);
    virtual void StartDisplayHitSplashScreenAnimation();
    virtual void StartHideHitSplashScreenAnimation();
    // The flag comes before the index here. Bool and int convert into each other silently in C++,
    // so swapped arguments still compile: SetHitArrowVisible(2, true) would mean show arrow 1, not
    // arrow 2.
    virtual void SetHitArrowVisible(bool bVisible, int Index);
    virtual void SetAllHitArrowHidden();
    virtual void StartDisplayHitArrowAnimation(int Index);
    virtual void StartHideHitArrowAnimation(int Index);

    // Lookups by name; each answers null when the name is missing or names
    // a widget of another kind.
    static tuffa::Area* RetrieveArea(tuffa::Page* Page, const char* Name);
    // The lookups are static and touch no HUD state, so a result has to be stored by the caller. A
    // null covers both a missing name and a widget of another kind, and the two cannot be told
    // apart from the result; a caller must test it before using it.
    static tuffa::Area* RetrieveAreaInArea(tuffa::Area* Area, const char* Name);
    static tuffa::AreaInstance* RetrieveAreaInstance(tuffa::Page* Page, const char* Name);
    static tuffa::AreaInstance* RetrieveAreaInstanceInArea(tuffa::Area* Area, const char* Name);
    static tuffa::RectShape* RetrieveRectShape(tuffa::Area* Area, const char* Name);
    static tuffa::Image* RetrieveImage(tuffa::Area* Area, const char* Name);
    static tuffa::Text* RetrieveText(tuffa::Area* Area, const char* Name);

    // Points into the UI engine's data, as do the area, widget, text and image pointers below.
    // None of them may be deleted here, and none is usable once the page is gone.
    tuffa::Page* m_pPage = nullptr;
    tuffa::Package* m_pPackage = nullptr;
    tuffa::Area* m_pInventory = nullptr;
    tuffa::AreaInstance* m_pInventorySlotInfo = nullptr;
    // One flat array for both slots: 2 slots times 11 weapons gives 22 entries, indexes 0 to 21.
    // The code that fills it and the code that reads it must combine slot and weapon in the same
    // way, or a slot would show another weapon's area. A weapon number beyond 10 can still land
    // inside the array, in the other slot's entries, so each part needs its own check.
    tuffa::Area* m_pInventoryWeaponImages[NB_SLOTS * NB_WEAPONS] = {};
    tuffa::Area* m_pInventorySlotImages[NB_SLOTS] = {};
    tuffa::Area* m_pInventoryAmmoCountInfo = nullptr;
    tuffa::Text* m_pAmmoCountInfoAmmoCharge = nullptr;
    tuffa::Text* m_pAmmoCountInfoAmmoClip = nullptr;
    tuffa::Text* m_pInventoryGrenadeCount = nullptr;
    tuffa::AreaInstance* m_pInventoryKeyInfo = nullptr;
    tuffa::Area* m_pKey = nullptr;
    tuffa::Area* m_pFreezeShotArea = nullptr;
    tuffa::RectShape* m_pInventoryFreezeShotMask = nullptr;
    // A state held by value in spite of its prefix, so it never needs a null test and stays as
    // saved while the mask changes. Computing each new mask from this saved state keeps updates
    // independent; computing from the current mask would add one change onto the last.
    tuffa::RectShapeState m_pInventoryInitialFreezeShotState;
    tuffa::Area* m_pFreezeTimeBar = nullptr;
    tuffa::Area* m_pFreezeTimeBarElm = nullptr;
    tuffa::Image* m_pFreezeTimeBarElmLeftImage = nullptr;
    tuffa::Image* m_pFreezeTimeBarElmRightImage = nullptr;
    // The six states that start here are copies, three for each half of the bar element. The
    // halves are separate images, so whatever saves or restores one half has to treat the other
    // alike to keep the element in one piece.
    tuffa::ImageState m_pFreezeTimeBarElmLeftPartInit;
    tuffa::ImageState m_pFreezeTimeBarElmRightPartInit;
    tuffa::ImageState m_pFreezeTimeBarElmLeftPartEnd;
    tuffa::ImageState m_pFreezeTimeBarElmRightPartEnd;
    tuffa::ImageState m_pFreezeTimeBarElmLeftPartLastValid;
    tuffa::ImageState m_pFreezeTimeBarElmRightPartLastValid;
    tuffa::Area* m_pLife = nullptr;
    tuffa::RectShapeState m_InitialLifeState;
    // The player's gauges have such a flag, starting at 0; the opponent's bars have none, so code
    // shared between the two cannot rely on one.
    int m_bLifeOn = 0;
    tuffa::Area* m_pArmor = nullptr;
    tuffa::RectShapeState m_InitialArmorState;
    int m_bArmorOn = 0;
    tuffa::Area* m_pStamina = nullptr;
    tuffa::RectShapeState m_InitialStaminaState;
    int m_bKatanaOn = 0;
    tuffa::Area* m_pNPCLife = nullptr;
    tuffa::RectShapeState m_InitialNPCLifeState;
    tuffa::Area* m_pNPCKatana = nullptr;
    tuffa::RectShapeState m_InitialNPCKatanaState;
    tuffa::Area* m_pNPCStamina = nullptr;
    tuffa::RectShapeState m_InitialNPCStaminaState;
    tuffa::Area* m_pComboBar = nullptr;
    tuffa::AreaInstance* m_pComboBarStep = nullptr;
    tuffa::Area* m_pWeaponPickedUp = nullptr;
    tuffa::Text* m_pWeaponPickedUpText = nullptr;
    tuffa::Area* m_pAmmoPickedUp = nullptr;
    tuffa::Text* m_pAmmoPickedUpTextCount = nullptr;
    tuffa::Text* m_pAmmoPickedUpTextWeapon = nullptr;
    tuffa::Area* m_pGrenadePickedUp = nullptr;
    tuffa::Text* m_pGrenadePickedUpTextCount = nullptr;
    tuffa::Text* m_pGrenadePickedUpTextWeapon = nullptr;
    tuffa::Area* m_pVuveredGained = nullptr;
    tuffa::Text* m_pVuveredGainedText = nullptr;
    tuffa::Area* m_pKeyPickedUp = nullptr;
    tuffa::Area* m_pJacketPickedUp = nullptr;
    tuffa::Text* m_pJacketPickedUpText = nullptr;
    tuffa::Area* m_pPrimaryObjective = nullptr;
    tuffa::Area* m_pSecondaryObjective = nullptr;
    tuffa::Text* m_pPrimaryObjectiveText = nullptr;
    tuffa::Text* m_pSecondaryObjectiveText = nullptr;
    tuffa::Area* m_pWarningMessage = nullptr;
    tuffa::Text* m_pWarningMessageText = nullptr;
    tuffa::Area* m_pMoveBackWarningMessage = nullptr;
    tuffa::Text* m_pMoveBackWarningMessageText = nullptr;
    tuffa::Area* m_pChrono = nullptr;
    tuffa::Area* m_pTutoCounter = nullptr;
    tuffa::AreaInstance* m_pScope = nullptr;
    tuffa::Area* m_pActivePointerIronSight = nullptr;
    tuffa::AreaInstance* m_pScopeGunCursor = nullptr;
    // Paired by index with m_ScopeGunCursorPartInitPos: part i must be moved relative to saved
    // position i. With a part saved at 100, offsets of 5 and then 8 put it at 105 and 108; added
    // to the current position instead, the second would give 113. A part that was not found is
    // null, and its saved position then has no meaning.
    tuffa::AreaInstance* m_pScopeGunCursorPart[4] = {};
    tuffa::AreaInstance* m_pScopeInteractionInfo = nullptr;
    tuffa::Area* m_pScopeInteraction = nullptr;
    tuffa::Area* m_pScopeInteractionNoUse = nullptr;
    tuffa::Point m_ScopeGunCursorInitPos;
    tuffa::Point m_ScopeGunCursorPartInitPos[4];
    // One area per weapon and none per slot, so this is indexed by the weapon number alone, 0 to
    // 10, unlike the 22 inventory images.
    tuffa::Area* m_pWeaponCursorImages[NB_WEAPONS] = {};
    tuffa::AreaInstance* m_pLockFX = nullptr;
    tuffa::Image* m_pLockFXPart[4] = {};
    // Saved positions that match m_pLockFXPart entry by entry; the two arrays have to be filled
    // together in the same order.
    tuffa::Point m_pLockFXPartInitPos[4];
    tuffa::Area* m_pGunFight = nullptr;
    tuffa::Element* m_pHitSplashScreen = nullptr;
    tuffa::Area* m_pHitArrow[NB_HIT_ARROWS] = {};
    tuffa::Area* m_pCheckPoint = nullptr;
    tuffa::Area* m_pSniper = nullptr;
    tuffa::RectShape* m_pSniperVisibleMask = nullptr;
    tuffa::Image* m_pSniperCrosshair = nullptr;
    // Not owned. GetSeconds accepts null and then uses the platform clock, so subtitles have a
    // time source without a level. The two clocks need not agree: a start time taken from one must
    // not be compared with a reading of the other.
    ULevel* m_pCurLevel = nullptr;
    tuffa::Area* m_pSubtitles = nullptr;
    tuffa::Text* m_pSubtitlesText[NB_SUBTITLE_LINES] = {};
    // Holds the HUD's own copy of the subtitle text, since the display goes on over later ticks,
    // after the call that supplied the key has returned.
    tuffa::ustring m_WideAllTexts;
    // GetSeconds returns a float, so a reading stored in a double still has only float's
    // precision. At 20000 seconds neighbouring float values lie 1/512 s, about 2 ms, apart. The
    // double avoids further loss in sums and differences but does not restore what the reading
    // lacked.
    double m_dTimeStart = 0.0;
    double m_dTimeLine = 0.0;
    // This HUD's own subtitle handler while it is on the page's stack: HUDs
    // never share one, and stopping takes only this one off.
    tuffa::RefPtr<SubtitlesHandler> m_pSubtitlesHandler;

private:
    // These helpers are private and not virtual, so HUDMulti can neither call nor replace them;
    // behaviour meant to vary between the HUDs belongs in a virtual operation. The scope is an
    // area-instance widget, whose link can be changed or cleared, so an area reached through it
    // should be asked for again and tested for null, not kept.
    tuffa::Area* ScopeArea() const;
    tuffa::Area* ScopeCursorArea() const;
    // One helper serves either side of a bar, chosen by bLeft. Edge is a whole number, and a float
    // argument would be cut towards zero: 57.6 arrives as 57. Callers that want rounding must
    // round first.
    void SetMaskEdge(tuffa::Area* Bar, bool bLeft, int Edge);
    void HideArrows();
    void RemoveSubtitlesHandler();
    void ShowSubtitleSegment(const tuffa::ustring& Segment);
};

// The split-screen HUD; it replaces single operations of the single-player one.
class HUDMulti : public HUDImplementation
{
public:
    // Sizes both the kill icon table and the power icon table, so changing it for one changes the
    // other. Usable icon numbers are 0 to 4.
    enum { NB_ICONS = 5 };

    // No destructor is declared: the base's is virtual, so deleting through a base pointer is
    // correct, and the base part takes its subtitle state with it. The pointers added below refer
    // to UI objects and need no release.
    HUDMulti() = default;

    bool Init(ULevel* Level) override;
    bool InitGauges() override;
    bool InitObjectives() override;
    bool InitFreezeShot() override;
    // The three flags keep the base signature, but the stamina bar's operations are empty in this
    // class, so bStamina cannot bring up a bar through them.
    void DisplayJauges(bool bLife, bool bArmor, bool bStamina) override;
    void HideJauges() override;
    // The mask's bottom edge rises from where it was loaded as the gauge empties.
    void UpdateFreezeShot(float Value) override;
    // The weapon crosshair is never shown in split screen.
    void SetScopeCursorVisible(bool bVisible) override;

    // What split screen does without: stamina and opponent bars, combo,
    // objectives and the checkpoint notice.
    void UpdateStamina(float) override {}
    // A constant answer that does not look at the page. Inherited code that asks first therefore
    // takes its hidden branch, in line with the empty setter and animations beside it.
    bool IsStaminaBarVisible() override { return false; }
    void SetStaminaBarVisible(bool) override {}
    void StartDisplayStaminaBarAnimation() override {}
    void StartHideStaminaBarAnimation() override {}
    void DisplayNPCJauges(bool, bool, bool) override {}
    void HideNPCJauges() override {}
    void UpdateNPCLife(float) override {}
    void UpdateNPCKatana(float) override {}
    void UpdateNPCStamina(float) override {}
    bool IsNPCLifeBarVisible() override { return false; }
    void SetNPCLifeBarVisible(bool) override {}
    void StartDisplayNPCLifeBarAnimation() override {}
    void StartHideNPCLifeBarAnimation() override {}
    bool IsNPCKatanaBarVisible() override { return false; }
    void SetNPCKatanaBarVisible(bool) override {}
    void StartDisplayNPCKatanaBarAnimation() override {}
    void StartHideNPCKatanaBarAnimation() override {}
    bool IsNPCStaminaBarVisible() override { return false; }
    void SetNPCStaminaBarVisible(bool) override {}
    void StartDisplayNPCStaminaBarAnimation() override {}
    void StartHideNPCStaminaBarAnimation() override {}
    void DisplayCombo(int, int) override {}
    void HideCombo() override {}
    // False tells the caller that nothing was displayed, where an empty body returning true would
    // claim an objective the player cannot see. The visibility questions below answer false too,
    // so the two agree.
    bool DisplayPrimaryObjective(FString&) override { return false; }
    bool DisplaySecondaryObjective(FString&) override { return false; }
    void HidePrimaryObjective() override {}
    void HideSecondaryObjective() override {}
    bool IsMainObjectiveVisible() override { return false; }
    bool IsSecondaryObjectivesVisible() override { return false; }
    void SetObjectiveText(tuffa::Text*, FString&) override {}
    void ResetObjectiveText() override {}
    void SetObjectiveVisible(tuffa::Area*, bool) override {}
    void StartDisplayObjectiveAnimation(tuffa::Area*) override {}
    void StartHideObjectiveAnimation(tuffa::Area*) override {}
    void DisplayCheckPoint() override {}
    void SetCheckPointVisible(bool) override {}
    void StartDisplayCheckPoint() override {}

    // The split-screen groups.
    void DisplayScore() override;
    void DisplayTeamScore() override;
    void HideScore() override;
    void HideTeamScore() override;
    void SetScoreText(FString& Text) override;
    void SetTeamScoreText(FString& Text) override;
    void DisplayOtherKillMessage() override;
    void DisplayOwnKillMessage() override;
    void HideOtherKillMessage() override;
    void HideOwnKillMessage() override;
    // Takes two names where SetOwnKillMessageInfo takes one, because the viewer's own kill needs
    // no killer's name. Icon must be 0 to 4 to select an entry of the icon table.
    void SetOtherKillMessageInfo(FString& Killer, FString& Killed, int Icon) override;
    void SetOwnKillMessageInfo(FString& Killed, int Icon) override;
    void SetPowerIcon(int Icon) override;
    void DisplayPowerIcon() override;
    void HidePowerIcon() override;
    void DisplayKillerChrono() override;
    void HideKillerChrono() override;
    void SetKillerChrono(FString& Text) override;
    void DisplayKillerResult() override;
    void HideKillerResult() override;
    void SetKillerResult(bool bWon) override;
    void DisplayKillerPoints() override;
    void HideKillerPoints() override;
    void SetKillerPoints(FString& Text) override;
    void DisplayKillerObjective() override;
    void HideKillerObjective() override;
    void SetKillerObjectiveText(FString& Text) override;
    void DisplayKillerShoot() override;
    void HideKillerShoot() override;
    void DisplayKillerCounter() override;
    void SetKillerCounter(int Count) override;
    void HideKillerCounter() override;
    void DisplaySonar() override;
    void PlaySonar() override;
    void HideSonar() override;
    void DisplayTelephone() override;
    void HideTelephone() override;
    void DisplayKO() override;
    void HideKO() override;
    void DisplaySuddenDeath() override;
    void HideSuddenDeath() override;

    // HUDMulti's own operations.
    virtual bool InitScore();
    virtual void SetScoreVisible(bool bVisible);
    virtual bool IsScoreVisible();
    virtual void SetTeamScoreVisible(bool bVisible);
    virtual bool IsTeamScoreVisible();
    virtual void SetOtherTeamScoreVisible(bool bVisible);
    virtual bool IsOtherTeamScoreVisible();
    // Empty, like the other five score animations here, so the three score groups have no time
    // line of their own at this level and change only through their visibility setters. A derived
    // HUD can add motion by overriding them.
    virtual void StartDisplayScoreAnimation() {}
    virtual void StartDisplayTeamScoreAnimation() {}
    virtual void StartDisplayOtherTeamScoreAnimation() {}
    virtual void StartHideScoreAnimation() {}
    virtual void StartHideTeamScoreAnimation() {}
    virtual void StartHideOtherTeamScoreAnimation() {}
    virtual bool InitKillMessages();
    virtual void SetOtherKillMessageVisible(bool bVisible);
    virtual bool IsOtherKillMessageVisible();
    virtual void StartOtherKillMessageDisplayAnimation();
    // Only the display half of a kill message has an animation; starting the hide half does
    // nothing. Code that must be sure a message is gone should not rely on this call.
    virtual void StartOtherKillMessageHideAnimation() {}
    virtual void SetOwnKillMessageVisible(bool bVisible);
    virtual bool IsOwnKillMessageVisible();
    virtual void StartOwnKillMessageDisplayAnimation();
    virtual void StartOwnKillMessageHideAnimation() {}
    virtual bool InitPowerIcon();
    virtual void SetPowerIconVisible(bool bVisible);
    virtual bool IsPowerIconVisible();
    virtual void StartPowerIconDisplayAnimation();
    virtual void StartPowerIconHideAnimation();
    virtual bool InitKiller();
    virtual void SetKillerChronoVisible(bool bVisible);
    virtual bool IsKillerChronoVisible();
    virtual void StartKillerChronoDisplayAnimation();
    virtual void StartKillerChronoHideAnimation();
    virtual void SetKillerResultVisible(bool bVisible);
    virtual bool IsKillerResultVisible();
    virtual void StartKillerResultDisplayAnimation();
    virtual void StartKillerResultHideAnimation();
    virtual void SetKillerPointsVisible(bool bVisible);
    virtual bool IsKillerPointsVisible();
    virtual void StartKillerPointsDisplayAnimation();
    virtual void StartKillerPointsHideAnimation();
    // Returns nothing, as does InitSuddenDeath, unlike the bool steps before it, so the caller
    // cannot learn from it whether the widget was found. The pointer itself has to be tested
    // before use.
    virtual void InitKO();
    virtual void InitSuddenDeath();
    // Shows the widget's area and plays it from the frame.
    virtual void DisplayAreaInstance(tuffa::AreaInstance* Widget, int Frame);
    // Plays a shown widget's area from the frame; its own keyframes hide it.
    virtual void HideAreaInstance(tuffa::AreaInstance* Widget, int Frame);

    tuffa::Area* m_pOwnScore = nullptr;
    tuffa::Text* m_pOwnScoreText = nullptr;
    tuffa::Area* m_pTeamScore = nullptr;
    tuffa::Text* m_pTeamScoreText = nullptr;
    tuffa::Area* m_pOtherTeamScore = nullptr;
    tuffa::Text* m_pOtherTeamScoreText = nullptr;
    tuffa::Area* m_pOtherKillMessage = nullptr;
    tuffa::Text* m_pOtherKillerName = nullptr;
    tuffa::Text* m_pOtherKilledName = nullptr;
    tuffa::AreaInstance* m_pOtherKillIcon = nullptr;
    // One table of areas for two widgets, m_pOtherKillIcon and m_pOwnKillIcon. An area linked into
    // both would be the same object, so its time line and visibility would be shared between the
    // two messages.
    tuffa::Area* m_pKillMessageIcon[NB_ICONS] = {};
    tuffa::Area* m_pOwnKillMessage = nullptr;
    tuffa::Text* m_pOwnKilledName = nullptr;
    tuffa::AreaInstance* m_pOwnKillIcon = nullptr;
    tuffa::AreaInstance* m_pPowerIcon = nullptr;
    tuffa::Area* m_pPowerIconTable[NB_ICONS] = {};
    tuffa::Area* m_pKillerChrono = nullptr;
    // An area-instance widget with two candidate areas beside it, so switching the result means
    // changing a link. Either area can be null on its own if its lookup failed.
    tuffa::AreaInstance* m_pKillerResult = nullptr;
    tuffa::Area* m_pKillerWon = nullptr;
    tuffa::Area* m_pKillerFailed = nullptr;
    tuffa::Area* m_pKillerPoints = nullptr;
    // From here on the groups are area-instance widgets, which fit DisplayAreaInstance and
    // HideAreaInstance. The chrono and the points are plain areas and have their own set, ask and
    // animation operations instead, so the two kinds cannot be handled by the same calls.
    tuffa::AreaInstance* m_pKillerObjective = nullptr;
    tuffa::AreaInstance* m_pKillerShoot = nullptr;
    tuffa::AreaInstance* m_pKillerCounter = nullptr;
    tuffa::AreaInstance* m_pSonar = nullptr;
    tuffa::AreaInstance* m_pPhone = nullptr;
    tuffa::AreaInstance* m_pKO = nullptr;
    tuffa::AreaInstance* m_pSuddenDeath = nullptr;
};

// The level's time in seconds (its level information's clock), or the
// platform clock without a level: the subtitles' clock.
float GetSeconds(ULevel* Level);

// A text's string resource becomes the localised string of Key.
void SetLocalizedStringKey(tuffa::Text* Text, FString& Key);
// The localised string of Key, empty when there is none.
tuffa::ustring GetLocalizedWString(FString& Key);
// Format with at most three "%d"/"%i" conversions (and "%%") filled from
// Args in order; any other conversion leaves Format as it is.
tuffa::ustring FormatLocalizedInts(const tuffa::ustring& Format, const int (&Args)[3]);
// A number as decimal text, one byte per character.
tuffa::ustring HudNumber(int Value);
