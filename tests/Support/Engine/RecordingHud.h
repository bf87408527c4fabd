/*=============================================================================
    RecordingHud.h: a HUD and a tutorial overlay that record every operation
    asked of them, one line each ("SetWeaponChangeInfo 1 4"): integers and
    bytes as numbers, bools as 0 or 1, floats with %g, strings as they
    stand, vectors as (X,Y,Z). Operations that answer give Answer.
=============================================================================*/
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Engine.h"

/* Turns a call into one line of text and keeps the lines in call order, so that a test can compare
   them with the text it expects. The recorders below inherit it next to the engine interface they
   implement: an override passes its name and its converted arguments to Record, then returns
   Answer if the interface wants a result. The converters B, I, F, S and V fix how a value looks in
   a line, so changing one changes the text that tests compare against. */
class FHudCallLog
{
public:
    /* Nothing here empties the list; a test that looks at one stretch of calls clears it
       beforehand. */
    std::vector<std::string> Calls;
    /* One value serves all the operations that return bool. The call is recorded before the answer
       is given, so a refused call leaves its line too. */
    bool Answer = true;

protected:
    static std::string B(bool V) { return V ? "1" : "0"; }
    /* Bytes widen to int on the way in, so 65 is written as "65" and not as the letter A. */
    static std::string I(int V) { return std::to_string(V); }
    /* %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 100 gives "100"
       and 1234567 gives "1.23457e+06". Floats that differ only beyond the sixth digit therefore
       record alike. */
    static std::string F(float V)
    {
        char Text[32];
        std::snprintf(Text, sizeof(Text), "%g", V);
        return Text;
    }
    /* The text is not quoted or escaped. An empty string leaves just the separating space at the
       end of the line, and one that holds a space reads like two arguments. */
    static std::string S(const FString& V) { return *V; }
    /* Has no spaces inside, so a vector stays one word of the line, such as (1,2.5,-3). */
    static std::string V(const FVector& V) { return "(" + F(V.X) + "," + F(V.Y) + "," + F(V.Z) + ")"; }
    /* Arguments must already be text: a bare int, float or bool does not convert to std::string
       and fails to compile, which forces a choice of converter. */
    template<class... T>
    void Record(const char* Name, const T&... Args)
    {
        /* The arguments are appended from left to right, each after one space; without arguments
           the line is the name alone. A count of 30 gives "SetAmmoCount 30". */
        std::string Line = Name;
        ((Line += " " + std::string(Args)), ...);
        Calls.push_back(Line);
    }
};

/* The overrides do not call the base class and keep no display state, so showing something twice,
   or hiding what was never shown, simply adds another line. */
class FRecordingHud : public UHUDInterfaceSubsystem, public FHudCallLog
{
public:
    /* Level is left out of the line, as a pointer would differ from run to run; Draw leaves out
       its viewport for the same result. */
    bool Init(ULevel* Level) override { Record("Init"); return Answer; }
    bool Load(const FString& Name) override { Record("Load", S(Name)); return Answer; }
    bool Draw(UViewport* Viewport) override { Record("Draw"); return Answer; }
    /* Cmd must not be null, as it is made into a std::string. Its own spaces stay, so "stat fps"
       records as "Exec stat fps", and nothing is written to Ar. */
    bool Exec(const char* Cmd, FOutputDevice& Ar) override { Record("Exec", std::string(Cmd)); return Answer; }
    void EnterCinematicMode() override { Record("EnterCinematicMode"); }
    void LeaveCinematicMode() override { Record("LeaveCinematicMode"); }
    void SetScopeVisible(bool bVisible) override { Record("SetScopeVisible", B(bVisible)); }
    void SetScopePosition(float X, float Y) override { Record("SetScopePosition", F(X), F(Y)); }
    /* The parameters named as unused are recorded as well: (0, 1, 2, true) gives
       "SetScopeProperties 0 1 2 1". */
    bool SetScopeProperties(float Unused, unsigned char UnusedA, unsigned char UnusedB, bool bIronSight) override { Record("SetScopeProperties", F(Unused), I(UnusedA), I(UnusedB), B(bIronSight)); return Answer; }
    /* Within this body the parameter B hides the converter B; the colour bytes go through I, which
       is not hidden. */
    void SetScopeColor(unsigned char R, unsigned char G, unsigned char B) override { Record("SetScopeColor", I(R), I(G), I(B)); }
    bool SetScopeInteractionIconVisible(bool bShow, bool bUsable) override { Record("SetScopeInteractionIconVisible", B(bShow), B(bUsable)); return Answer; }
    void SetScopeCursorVisible(bool bVisible) override { Record("SetScopeCursorVisible", B(bVisible)); }
    bool SetScopeCursorType(int Type) override { Record("SetScopeCursorType", I(Type)); return Answer; }
    bool SetScopeCursorRecoilOffset(float Recoil) override { Record("SetScopeCursorRecoilOffset", F(Recoil)); return Answer; }
    bool SetScopeCursorSpreadOffset(float Spread, float Unused) override { Record("SetScopeCursorSpreadOffset", F(Spread), F(Unused)); return Answer; }
    void DisplayScopeCursor() override { Record("DisplayScopeCursor"); }
    void DisplaySniperMask() override { Record("DisplaySniperMask"); }
    void HideSniperMask() override { Record("HideSniperMask"); }
    void SetSniperCursorPosition(float X, float Y) override { Record("SetSniperCursorPosition", F(X), F(Y)); }
    void SetLockFXVisible(bool bVisible) override { Record("SetLockFXVisible", B(bVisible)); }
    /* The vectors come by reference but are turned into text during the call, so changes the
       caller makes to them later do not reach the line. */
    void SetLockFXPosition(FVector& Centre, FVector& Min, FVector& Max, float T) override { Record("SetLockFXPosition", V(Centre), V(Min), V(Max), F(T)); }
    /* The flags stand in parameter order: life and stamina without armor gives "DisplayJauges 1 0
       1". In DisplayNPCJauges the middle flag is the katana's. */
    void DisplayJauges(bool bLife, bool bArmor, bool bStamina) override { Record("DisplayJauges", B(bLife), B(bArmor), B(bStamina)); }
    void HideJauges() override { Record("HideJauges"); }
    /* Values are recorded as passed, without clamping, so a 1.5 shows up as "UpdateLife 1.5". */
    void UpdateLife(float Value) override { Record("UpdateLife", F(Value)); }
    void UpdateArmor(float Value) override { Record("UpdateArmor", F(Value)); }
    void UpdateStamina(float Value) override { Record("UpdateStamina", F(Value)); }
    void DisplayNPCJauges(bool bLife, bool bKatana, bool bStamina) override { Record("DisplayNPCJauges", B(bLife), B(bKatana), B(bStamina)); }
    void HideNPCJauges() override { Record("HideNPCJauges"); }
    void UpdateNPCLife(float Value) override { Record("UpdateNPCLife", F(Value)); }
    void UpdateNPCKatana(float Value) override { Record("UpdateNPCKatana", F(Value)); }
    void UpdateNPCStamina(float Value) override { Record("UpdateNPCStamina", F(Value)); }
    void DisplayCombo(int Step, int Kind) override { Record("DisplayCombo", I(Step), I(Kind)); }
    void HideCombo() override { Record("HideCombo"); }
    void DisplayInventory() override { Record("DisplayInventory"); }
    void HideInventory() override { Record("HideInventory"); }
    /* The state left comes first and the state entered second, so 0 to 2 gives
       "SetInventoryVisibleState 0 2". */
    void SetInventoryVisibleState(int From, int To) override { Record("SetInventoryVisibleState", I(From), I(To)); }
    /* With Answer false a test can follow what the caller does when the HUD refuses the weapon. */
    bool SetWeaponChangeInfo(int Slot, int Weapon) override { Record("SetWeaponChangeInfo", I(Slot), I(Weapon)); return Answer; }
    bool SetActiveWeaponSlot(int Slot) override { Record("SetActiveWeaponSlot", I(Slot)); return Answer; }
    void SetInventoryKeyVisible(bool bVisible) override { Record("SetInventoryKeyVisible", B(bVisible)); }
    void UpdateFreezeShot(float Value) override { Record("UpdateFreezeShot", F(Value)); }
    void SetFreezeShotState(bool bState) override { Record("SetFreezeShotState", B(bState)); }
    void NotifyFreezeShotEvent(int Event) override { Record("NotifyFreezeShotEvent", I(Event)); }
    void StartDisplayFreezeTimeBar(float Seconds) override { Record("StartDisplayFreezeTimeBar", F(Seconds)); }
    void SetFreezeTimeBarProgression(float Progression) override { Record("SetFreezeTimeBarProgression", F(Progression)); }
    void StartDisplayNoTimeFreezeTimeBar() override { Record("StartDisplayNoTimeFreezeTimeBar"); }
    void StopDisplayFreezeTimeBar() override { Record("StopDisplayFreezeTimeBar"); }
    void SetAmmoCount(int Count) override { Record("SetAmmoCount", I(Count)); }
    /* Differs from SetAmmoCount by name alone, so a test must match the whole line and not just
       the number. */
    void SetAmmoLeft(int Count) override { Record("SetAmmoLeft", I(Count)); }
    void StartFlashingAmmoCount() override { Record("StartFlashingAmmoCount"); }
    void StopFlashingAmmoCount() override { Record("StopFlashingAmmoCount"); }
    void SetGrenadeCount(int Count) override { Record("SetGrenadeCount", I(Count)); }
    /* The key is recorded as it arrives, with no lookup of a translated text. The reference would
       allow a change, but the caller's string is left alone. */
    void DisplayWeaponPickedUp(FString& Key) override { Record("DisplayWeaponPickedUp", S(Key)); }
    void DisplayAmmoPickedUp(int Count, FString& Key) override { Record("DisplayAmmoPickedUp", I(Count), S(Key)); }
    void DisplayGrenadePickedUp(int Count, FString& Key) override { Record("DisplayGrenadePickedUp", I(Count), S(Key)); }
    void DisplayVuveredGained(int Points) override { Record("DisplayVuveredGained", I(Points)); }
    void DisplayKeyPickedUp() override { Record("DisplayKeyPickedUp"); }
    void DisplayJacketPickedUp(FString& Key) override { Record("DisplayJacketPickedUp", S(Key)); }
    /* Displaying an objective gives Answer, while hiding one returns nothing and so cannot be
       refused. */
    bool DisplayPrimaryObjective(FString& Key) override { Record("DisplayPrimaryObjective", S(Key)); return Answer; }
    void HidePrimaryObjective() override { Record("HidePrimaryObjective"); }
    bool DisplaySecondaryObjective(FString& Key) override { Record("DisplaySecondaryObjective", S(Key)); return Answer; }
    void HideSecondaryObjective() override { Record("HideSecondaryObjective"); }
    /* The parameter B hides the converter here too, which does no harm as the three numbers go
       through I. */
    void DisplayWarningMessage(FString& Key, int A, int B, int C) override { Record("DisplayWarningMessage", S(Key), I(A), I(B), I(C)); }
    void HideWarningMessage() override { Record("HideWarningMessage"); }
    void DisplayMoveBackWarningMessage(bool bFlag) override { Record("DisplayMoveBackWarningMessage", B(bFlag)); }
    void HideMoveBackWarningMessage() override { Record("HideMoveBackWarningMessage"); }
    void DisplayChrono() override { Record("DisplayChrono"); }
    void HideChrono() override { Record("HideChrono"); }
    void SetChronoText(FString& Text) override { Record("SetChronoText", S(Text)); }
    void DisplayTutoCounter() override { Record("DisplayTutoCounter"); }
    void HideTutoCounter() override { Record("HideTutoCounter"); }
    void SetTutoCounterText(FString& Key) override { Record("SetTutoCounterText", S(Key)); }
    /* Both values are strings already, so "3" and "10" give "SetTutoCounterValues 3 10", the same
       line that integers would give. */
    void SetTutoCounterValues(FString& Done, FString& Total) override { Record("SetTutoCounterValues", S(Done), S(Total)); }
    void DisplayCheckPoint() override { Record("DisplayCheckPoint"); }
    void DisplayHitSplashScreen() override { Record("DisplayHitSplashScreen"); }
    void HideHitSplashScreen() override { Record("HideHitSplashScreen"); }
    /* The index is not checked against a range; the matching HideHitArrow records it in the same
       form, so the two lines can be paired. */
    void DisplayHitArrow(int Index) override { Record("DisplayHitArrow", I(Index)); }
    void HideHitArrow(int Index) override { Record("HideHitArrow", I(Index)); }
    void DisplayStab() override { Record("DisplayStab"); }
    void HideStab() override { Record("HideStab"); }
    void DisplayScore() override { Record("DisplayScore"); }
    void DisplayTeamScore() override { Record("DisplayTeamScore"); }
    void HideScore() override { Record("HideScore"); }
    void HideTeamScore() override { Record("HideTeamScore"); }
    void SetScoreText(FString& Text) override { Record("SetScoreText", S(Text)); }
    void SetTeamScoreText(FString& Text) override { Record("SetTeamScoreText", S(Text)); }
    void DisplayOtherKillMessage() override { Record("DisplayOtherKillMessage"); }
    void DisplayOwnKillMessage() override { Record("DisplayOwnKillMessage"); }
    void HideOtherKillMessage() override { Record("HideOtherKillMessage"); }
    void HideOwnKillMessage() override { Record("HideOwnKillMessage"); }
    /* The killer comes before the killed. A name with a space in it blurs where one ends and the
       next begins, so names of one word make clearer expectations. */
    void SetOtherKillMessageInfo(FString& Killer, FString& Killed, int Kind) override { Record("SetOtherKillMessageInfo", S(Killer), S(Killed), I(Kind)); }
    void SetOwnKillMessageInfo(FString& Name, int Kind) override { Record("SetOwnKillMessageInfo", S(Name), I(Kind)); }
    void SetPowerIcon(int Icon) override { Record("SetPowerIcon", I(Icon)); }
    void DisplayPowerIcon() override { Record("DisplayPowerIcon"); }
    void HidePowerIcon() override { Record("HidePowerIcon"); }
    void DisplayKillerChrono() override { Record("DisplayKillerChrono"); }
    void HideKillerChrono() override { Record("HideKillerChrono"); }
    void SetKillerChrono(FString& Text) override { Record("SetKillerChrono", S(Text)); }
    void DisplayKillerResult() override { Record("DisplayKillerResult"); }
    void HideKillerResult() override { Record("HideKillerResult"); }
    void SetKillerResult(bool bWon) override { Record("SetKillerResult", B(bWon)); }
    void DisplayKillerPoints() override { Record("DisplayKillerPoints"); }
    void HideKillerPoints() override { Record("HideKillerPoints"); }
    /* Takes finished text where SetKillerCounter takes an integer, so any formatting by the
       caller, such as leading zeros, is kept in the line. */
    void SetKillerPoints(FString& Text) override { Record("SetKillerPoints", S(Text)); }
    void DisplayKillerObjective() override { Record("DisplayKillerObjective"); }
    void HideKillerObjective() override { Record("HideKillerObjective"); }
    void SetKillerObjectiveText(FString& Text) override { Record("SetKillerObjectiveText", S(Text)); }
    void DisplayKillerShoot() override { Record("DisplayKillerShoot"); }
    void HideKillerShoot() override { Record("HideKillerShoot"); }
    void DisplayKillerCounter() override { Record("DisplayKillerCounter"); }
    void SetKillerCounter(int Count) override { Record("SetKillerCounter", I(Count)); }
    void HideKillerCounter() override { Record("HideKillerCounter"); }
    void DisplaySonar() override { Record("DisplaySonar"); }
    void PlaySonar() override { Record("PlaySonar"); }
    void HideSonar() override { Record("HideSonar"); }
    void DisplayTelephone() override { Record("DisplayTelephone"); }
    void HideTelephone() override { Record("HideTelephone"); }
    void DisplayKO() override { Record("DisplayKO"); }
    void HideKO() override { Record("HideKO"); }
    void DisplaySuddenDeath() override { Record("DisplaySuddenDeath"); }
    void HideSuddenDeath() override { Record("HideSuddenDeath"); }
    /* A HUD that is ticked each frame gains a line each time, "Tick 0.1" for a step of 0.1, so a
       comparison of the whole list has to allow for these. */
    bool Tick(float DeltaTime) override { Record("Tick", F(DeltaTime)); return Answer; }
    void StartDisplaySubtitles(FString& Key) override { Record("StartDisplaySubtitles", S(Key)); }
    void StopDisplaySubtitles() override { Record("StopDisplaySubtitles"); }
};

/* Has its own Calls and Answer, separate from those of an FRecordingHud. The order of calls
   between the two objects is thus not recorded, and refusing on one leaves the other's answers as
   they were. */
class FRecordingTutorial : public UHUDTutorialSubsystem, public FHudCallLog
{
public:
    /* Records the same "Init" as the HUD's version, which takes a level; the line does not tell
       which object was called. */
    bool Init() override { Record("Init"); return Answer; }
    bool Load(const FString& Name) override { Record("Load", S(Name)); return Answer; }
    bool Draw(UViewport* Viewport) override { Record("Draw"); return Answer; }
    bool Exec(const char* Cmd, FOutputDevice& Ar) override { Record("Exec", std::string(Cmd)); return Answer; }
    /* Only the name is logged here. Display and hide record no name, so a test reads the area from
       the latest SetTutorialArea line before them. */
    void SetTutorialArea(FString& Name) override { Record("SetTutorialArea", S(Name)); }
    void DisplayTutorialArea() override { Record("DisplayTutorialArea"); }
    void HideTutorialArea() override { Record("HideTutorialArea"); }
};
