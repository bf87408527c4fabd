/*=============================================================================
    HudSubsystems.h: the HUD and tutorial objects the user interface hands
    out per viewport.

    Both are plain interfaces (not reflected objects) that the script HUD's
    natives drive and the UI subsystem creates. The operations keep their
    slot order: a derived HUD changes behaviour by replacing single
    operations, and every run of operations below stays where it is.
    Strings come as localisation keys of the string table
    "IngameLocalization" unless an operation says otherwise.
=============================================================================*/
#pragma once

#include "Core.h"

// Declares two abstract interfaces through which callers drive the in-game HUD and the tutorial
// overlay without knowing the classes that draw them. Both have the same set-up calls, Init and
// Load, then Draw and Exec, which take the viewport or command line to work on. The remaining
// calls push state in: setters and updates supply values, while separate Display and Hide pairs
// mostly control what is shown. Neither interface holds data, so whatever a setter receives has to
// be kept by the implementing class.
class ULevel;
class UViewport;

// Apart from the destructor, each operation is pure, so a concrete HUD can be created only once
// all of them are implemented. Adding, removing or reordering one shifts the virtual slots after
// it, so implementations and callers must be rebuilt together.
class UHUDInterfaceSubsystem
{
public:
    // Set-up.
    virtual bool Init(ULevel* Level) = 0;
    virtual bool Load(const FString& Name) = 0;
    virtual bool Draw(UViewport* Viewport) = 0;
    // The class has no base, FExec included, so a command line arrives here only when code holding
    // this interface forwards it.
    virtual bool Exec(const char* Cmd, FOutputDevice& Ar) = 0;
    // Cinematic mode.
    virtual void EnterCinematicMode() = 0;
    virtual void LeaveCinematicMode() = 0;
    // Aiming: positions are fractions of the display.
    virtual void SetScopeVisible(bool bVisible) = 0;
    // Pixel positions have to be divided by the display size first: x = 320 on a display 640 wide
    // is passed as 0.5.
    virtual void SetScopePosition(float X, float Y) = 0;
    // The unused parameters are still part of the signature; an override that drops them becomes a
    // different function and leaves this one pure.
    virtual bool SetScopeProperties(float Unused, unsigned char UnusedA, unsigned char UnusedB, bool bIronSight) = 0;
    virtual void SetScopeColor(unsigned char R, unsigned char G, unsigned char B) = 0;
    virtual bool SetScopeInteractionIconVisible(bool bShow, bool bUsable) = 0;
    virtual void SetScopeCursorVisible(bool bVisible) = 0;
    virtual bool SetScopeCursorType(int Type) = 0;
    virtual bool SetScopeCursorRecoilOffset(float Recoil) = 0;
    virtual bool SetScopeCursorSpreadOffset(float Spread, float Unused) = 0;
    virtual void DisplayScopeCursor() = 0;
    virtual void DisplaySniperMask() = 0;
    virtual void HideSniperMask() = 0;
    virtual void SetSniperCursorPosition(float X, float Y) = 0;
    virtual void SetLockFXVisible(bool bVisible) = 0;
    // The three vectors are non-const references, so callers need named FVector variables; a
    // temporary does not bind in standard C++.
    virtual void SetLockFXPosition(FVector& Centre, FVector& Min, FVector& Max, float T) = 0;
    // Gauges (values are fractions, 1 full) and the sword combo.
    virtual void DisplayJauges(bool bLife, bool bArmor, bool bStamina) = 0;
    virtual void HideJauges() = 0;
    // The gauge is not told the maximum, so the caller scales first: 50 points out of 200 are
    // passed as 0.25.
    virtual void UpdateLife(float Value) = 0;
    virtual void UpdateArmor(float Value) = 0;
    virtual void UpdateStamina(float Value) = 0;
    // The middle flag is the katana gauge here but armour in DisplayJauges. All three are plain
    // bools, so a call copied from one to the other compiles with the wrong meaning.
    virtual void DisplayNPCJauges(bool bLife, bool bKatana, bool bStamina) = 0;
    virtual void HideNPCJauges() = 0;
    virtual void UpdateNPCLife(float Value) = 0;
    virtual void UpdateNPCKatana(float Value) = 0;
    virtual void UpdateNPCStamina(float Value) = 0;
    virtual void DisplayCombo(int Step, int Kind) = 0;
    virtual void HideCombo() = 0;
    // Inventory, ammunition, freeze shot and pick-ups.
    virtual void DisplayInventory() = 0;
    virtual void HideInventory() = 0;
    // Both states are plain ints, so swapped arguments compile unnoticed; the old state goes
    // first.
    virtual void SetInventoryVisibleState(int From, int To) = 0;
    virtual bool SetWeaponChangeInfo(int Slot, int Weapon) = 0;
    virtual bool SetActiveWeaponSlot(int Slot) = 0;
    virtual void SetInventoryKeyVisible(bool bVisible) = 0;
    virtual void UpdateFreezeShot(float Value) = 0;
    virtual void SetFreezeShotState(bool bState) = 0;
    virtual void NotifyFreezeShotEvent(int Event) = 0;
    virtual void StartDisplayFreezeTimeBar(float Seconds) = 0;
    virtual void SetFreezeTimeBarProgression(float Progression) = 0;
    // The variant without a duration. StopDisplayFreezeTimeBar is the one stop call declared for
    // both ways of starting the bar.
    virtual void StartDisplayNoTimeFreezeTimeBar() = 0;
    virtual void StopDisplayFreezeTimeBar() = 0;
    virtual void SetAmmoCount(int Count) = 0;
    virtual void SetAmmoLeft(int Count) = 0;
    virtual void StartFlashingAmmoCount() = 0;
    virtual void StopFlashingAmmoCount() = 0;
    virtual void SetGrenadeCount(int Count) = 0;
    // The key is a non-const reference, here and in the other text operations from this point on,
    // so a literal or a temporary FString cannot be passed directly.
    virtual void DisplayWeaponPickedUp(FString& Key) = 0;
    virtual void DisplayAmmoPickedUp(int Count, FString& Key) = 0;
    virtual void DisplayGrenadePickedUp(int Count, FString& Key) = 0;
    virtual void DisplayVuveredGained(int Points) = 0;
    virtual void DisplayKeyPickedUp() = 0;
    virtual void DisplayJacketPickedUp(FString& Key) = 0;
    // Objectives, messages and counters.
    virtual bool DisplayPrimaryObjective(FString& Key) = 0;
    virtual void HidePrimaryObjective() = 0;
    virtual bool DisplaySecondaryObjective(FString& Key) = 0;
    virtual void HideSecondaryObjective() = 0;
    virtual void DisplayWarningMessage(FString& Key, int A, int B, int C) = 0;
    virtual void HideWarningMessage() = 0;
    virtual void DisplayMoveBackWarningMessage(bool bFlag) = 0;
    virtual void HideMoveBackWarningMessage() = 0;
    virtual void DisplayChrono() = 0;
    virtual void HideChrono() = 0;
    virtual void SetChronoText(FString& Text) = 0;
    virtual void DisplayTutoCounter() = 0;
    virtual void HideTutoCounter() = 0;
    virtual void SetTutoCounterText(FString& Key) = 0;
    // Both values travel as strings, so a caller that counts in ints converts them into two named
    // FString variables before the call.
    virtual void SetTutoCounterValues(FString& Done, FString& Total) = 0;
    virtual void DisplayCheckPoint() = 0;
    // Hit feedback.
    virtual void DisplayHitSplashScreen() = 0;
    virtual void HideHitSplashScreen() = 0;
    virtual void DisplayHitArrow(int Index) = 0;
    // Arrows are addressed singly: hiding takes the same index that was given to DisplayHitArrow,
    // and there is no call that hides them all.
    virtual void HideHitArrow(int Index) = 0;
    virtual void DisplayStab() = 0;
    virtual void HideStab() = 0;
    // Split-screen scores, kill messages and killer-mode displays.
    virtual void DisplayScore() = 0;
    virtual void DisplayTeamScore() = 0;
    virtual void HideScore() = 0;
    virtual void HideTeamScore() = 0;
    virtual void SetScoreText(FString& Text) = 0;
    virtual void SetTeamScoreText(FString& Text) = 0;
    virtual void DisplayOtherKillMessage() = 0;
    virtual void DisplayOwnKillMessage() = 0;
    virtual void HideOtherKillMessage() = 0;
    virtual void HideOwnKillMessage() = 0;
    // The killer comes before the killed. Both have the same type, so the compiler does not catch
    // a swap.
    virtual void SetOtherKillMessageInfo(FString& Killer, FString& Killed, int Kind) = 0;
    virtual void SetOwnKillMessageInfo(FString& Name, int Kind) = 0;
    virtual void SetPowerIcon(int Icon) = 0;
    virtual void DisplayPowerIcon() = 0;
    virtual void HidePowerIcon() = 0;
    virtual void DisplayKillerChrono() = 0;
    virtual void HideKillerChrono() = 0;
    virtual void SetKillerChrono(FString& Text) = 0;
    virtual void DisplayKillerResult() = 0;
    virtual void HideKillerResult() = 0;
    virtual void SetKillerResult(bool bWon) = 0;
    virtual void DisplayKillerPoints() = 0;
    virtual void HideKillerPoints() = 0;
    virtual void SetKillerPoints(FString& Text) = 0;
    virtual void DisplayKillerObjective() = 0;
    virtual void HideKillerObjective() = 0;
    virtual void SetKillerObjectiveText(FString& Text) = 0;
    virtual void DisplayKillerShoot() = 0;
    virtual void HideKillerShoot() = 0;
    virtual void DisplayKillerCounter() = 0;
    // Takes the number itself, unlike SetKillerPoints and SetKillerChrono, which take a string
    // prepared by the caller.
    virtual void SetKillerCounter(int Count) = 0;
    virtual void HideKillerCounter() = 0;
    virtual void DisplaySonar() = 0;
    virtual void PlaySonar() = 0;
    virtual void HideSonar() = 0;
    virtual void DisplayTelephone() = 0;
    virtual void HideTelephone() = 0;
    virtual void DisplayKO() = 0;
    virtual void HideKO() = 0;
    virtual void DisplaySuddenDeath() = 0;
    virtual void HideSuddenDeath() = 0;
    // Subtitles, timed by the level clock.
    virtual bool Tick(float DeltaTime) = 0;
    virtual void StartDisplaySubtitles(FString& Key) = 0;
    // Takes no key, so it cannot pick one subtitle among several; it applies to whatever
    // StartDisplaySubtitles began.
    virtual void StopDisplaySubtitles() = 0;

    // Virtual so that deleting through an interface pointer runs the derived destructor. Declared
    // last, it leaves the slots of the operations above unaffected.
    virtual ~UHUDInterfaceSubsystem() {}
};

// The tutorial overlay of viewport 0: one panel whose content is an area of
// its UI package chosen by name.
class UHUDTutorialSubsystem
{
public:
    // Unlike the HUD's Init this takes no level, and the interface has no Tick, so the overlay is
    // handed neither a level nor elapsed time.
    virtual bool Init() = 0;
    virtual bool Load(const FString& Name) = 0;
    virtual bool Draw(UViewport* Viewport) = 0;
    virtual bool Exec(const char* Cmd, FOutputDevice& Ar) = 0;
    // Choose the area before showing the panel: DisplayTutorialArea and HideTutorialArea take no
    // name and so cannot select one themselves.
    virtual void SetTutorialArea(FString& Name) = 0;
    virtual void DisplayTutorialArea() = 0;
    virtual void HideTutorialArea() = 0;

    virtual ~UHUDTutorialSubsystem() {}
};
