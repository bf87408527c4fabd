// GameContentNatives.inl: every native function of the game content classes,
// one row each, in table order; the declarations, the name tables, the
// lookups and the registrations all expand it. None has a fixed number:
// script finds each one by the name "int<Class>exec<Name>".
//
// GAMECONTENT_NATIVE_CLASSES(C): the classes with natives, in the order the
// start-up registers their rows and enters their lookups.
// GAMECONTENT_NATIVES_<Class>(N): N(Class, Name); the package's code
// defines Class::exec<Name>, and a row without it does not link.

#define GAMECONTENT_NATIVE_CLASSES(C) \
    C(ASample) \
    C(APC_PlayerController) \
    C(AMPKillerCycle) \
    C(AMPHudNative) \
    C(AHUD_BaseHud)

#define GAMECONTENT_NATIVES_ASample(N) \
    N(ASample, MySampleNativeFct)

#define GAMECONTENT_NATIVES_APC_PlayerController(N) \
    N(APC_PlayerController, ShowGameOverMenuPage) \
    N(APC_PlayerController, ReInitAfterCheckPoint) \
    N(APC_PlayerController, GetDebugText) \
    N(APC_PlayerController, InternalNotifyStartFire) \
    N(APC_PlayerController, InternalNotifyWeaponPlayIdle) \
    N(APC_PlayerController, InternalNotifySwitchWeapon) \
    N(APC_PlayerController, InternalNotifyTanto) \
    N(APC_PlayerController, InternalNotifyGrenade) \
    N(APC_PlayerController, InternalNotifyIronSight) \
    N(APC_PlayerController, InternalNotifyEndReloadAnimationJustStarted) \
    N(APC_PlayerController, InternalNotifyStartReload) \
    N(APC_PlayerController, UpdateWeaponOrientationsForBones) \
    N(APC_PlayerController, UpdateInternalTimers) \
    N(APC_PlayerController, LinkMeshToAnimSet) \
    N(APC_PlayerController, ExitFreezeMode) \
    N(APC_PlayerController, EnterFreezeMode) \
    N(APC_PlayerController, DumpPlayerStats) \
    N(APC_PlayerController, UpdateVGameFromCache) \
    N(APC_PlayerController, UpdateCacheFromVGame)

#define GAMECONTENT_NATIVES_AMPKillerCycle(N) \
    N(AMPKillerCycle, ReadCycle)

#define GAMECONTENT_NATIVES_AMPHudNative(N) \
    N(AMPHudNative, SetTeamVictory) \
    N(AMPHudNative, SetScoreboardScore) \
    N(AMPHudNative, StopDrawScoreboard) \
    N(AMPHudNative, StartDrawScoreboard) \
    N(AMPHudNative, UpdateOptionsFromMenu) \
    N(AMPHudNative, StopDrawTelephone) \
    N(AMPHudNative, StartDrawTelephone) \
    N(AMPHudNative, StopDrawSonar) \
    N(AMPHudNative, PlaySonar) \
    N(AMPHudNative, StartDrawSonar) \
    N(AMPHudNative, StopDrawKO) \
    N(AMPHudNative, StartDrawKO) \
    N(AMPHudNative, StopDrawSuddenDeath) \
    N(AMPHudNative, StartDrawSuddenDeath) \
    N(AMPHudNative, StopDrawKillerCounter) \
    N(AMPHudNative, SetKillerCounter) \
    N(AMPHudNative, StartDrawKillerCounter) \
    N(AMPHudNative, StopDrawKillerShoot) \
    N(AMPHudNative, StartDrawKillerShoot) \
    N(AMPHudNative, SetKillerObjectiveText) \
    N(AMPHudNative, StopDrawKillerObjective) \
    N(AMPHudNative, StartDrawKillerObjective) \
    N(AMPHudNative, SetObjectivePoints) \
    N(AMPHudNative, StopDrawObjectivePoints) \
    N(AMPHudNative, StartDrawObjectivePoints) \
    N(AMPHudNative, SetObjectiveResult) \
    N(AMPHudNative, StopDrawObjectiveResult) \
    N(AMPHudNative, StartDrawObjectiveResult) \
    N(AMPHudNative, SetObjectiveChronoText) \
    N(AMPHudNative, StopDrawObjectiveChrono) \
    N(AMPHudNative, StartDrawObjectiveChrono) \
    N(AMPHudNative, StartDisplayEndGame) \
    N(AMPHudNative, SetPowerIcon) \
    N(AMPHudNative, StopDrawPowerIcon) \
    N(AMPHudNative, StartDrawPowerIcon) \
    N(AMPHudNative, SetOwnKillMessageInfo) \
    N(AMPHudNative, SetOtherKillMessageInfo) \
    N(AMPHudNative, StartDrawOwnKillMessage) \
    N(AMPHudNative, StartDrawOtherKillMessage) \
    N(AMPHudNative, SetScore) \
    N(AMPHudNative, SetTeamForScore) \
    N(AMPHudNative, StopDrawScore) \
    N(AMPHudNative, StartDrawScore)

#define GAMECONTENT_NATIVES_AHUD_BaseHud(N) \
    N(AHUD_BaseHud, SetScopeVisible) \
    N(AHUD_BaseHud, SetScopePosition) \
    N(AHUD_BaseHud, SetScopeProperties) \
    N(AHUD_BaseHud, SetScopeColor) \
    N(AHUD_BaseHud, SetScopeInteractionIcon) \
    N(AHUD_BaseHud, StartDrawSniperHud) \
    N(AHUD_BaseHud, StopDrawSniperHud) \
    N(AHUD_BaseHud, SetSniperScopePosition) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairVisible) \
    N(AHUD_BaseHud, SetHudWeaponCrossHair) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairRecoilOffset) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairSpreadOffset) \
    N(AHUD_BaseHud, StartDrawHudWeaponCrossHair) \
    N(AHUD_BaseHud, SetDrawLockFX) \
    N(AHUD_BaseHud, SetDrawLockFXPosition) \
    N(AHUD_BaseHud, StartDrawStabIcon) \
    N(AHUD_BaseHud, StopDrawStabIcon) \
    N(AHUD_BaseHud, StartDrawHitSplashScreen) \
    N(AHUD_BaseHud, StopDrawHitSplashScreen) \
    N(AHUD_BaseHud, StartDrawHitArrow) \
    N(AHUD_BaseHud, StopDrawHitArrow) \
    N(AHUD_BaseHud, StartDrawHudGauges) \
    N(AHUD_BaseHud, StopDrawHudGauges) \
    N(AHUD_BaseHud, UpdateLifeBar) \
    N(AHUD_BaseHud, UpdateArmorBar) \
    N(AHUD_BaseHud, UpdateStaminaBar) \
    N(AHUD_BaseHud, StartDrawNPCHudGauges) \
    N(AHUD_BaseHud, StopDrawNPCHudGauges) \
    N(AHUD_BaseHud, UpdateNPCLifeBar) \
    N(AHUD_BaseHud, UpdateNPCKatanaBar) \
    N(AHUD_BaseHud, UpdateNPCStaminaBar) \
    N(AHUD_BaseHud, StartDrawCombo) \
    N(AHUD_BaseHud, StopDrawCombo) \
    N(AHUD_BaseHud, StartDrawHudInventory) \
    N(AHUD_BaseHud, StopDrawHudInventory) \
    N(AHUD_BaseHud, SetDrawHudInventoryState) \
    N(AHUD_BaseHud, SetHudWeaponChangeInfo) \
    N(AHUD_BaseHud, SetHudActiveWeaponSlot) \
    N(AHUD_BaseHud, SetHudInventoryKeyInfo) \
    N(AHUD_BaseHud, SetHudAmmoInClip) \
    N(AHUD_BaseHud, SetHudAmmoInCharge) \
    N(AHUD_BaseHud, StartFlashingHudAmmoCount) \
    N(AHUD_BaseHud, StopFlashingHudAmmoCount) \
    N(AHUD_BaseHud, SetHudGrenadeCount) \
    N(AHUD_BaseHud, UpdateHudFreezeShotBar) \
    N(AHUD_BaseHud, NotifyHudFreezeShotEvent) \
    N(AHUD_BaseHud, StartDrawHudFreezeTimeBar) \
    N(AHUD_BaseHud, StartDrawHudNoFreezeTimeBar) \
    N(AHUD_BaseHud, SetHudFreezeTimeBarProgression) \
    N(AHUD_BaseHud, StopDrawHudFreezeTimeBar) \
    N(AHUD_BaseHud, StartDrawHudWeaponPickedUp) \
    N(AHUD_BaseHud, StartDrawHudAmmoPickedUp) \
    N(AHUD_BaseHud, StartDrawHudGrenadePickedUp) \
    N(AHUD_BaseHud, StartDrawHudVuveredGained) \
    N(AHUD_BaseHud, StartDrawHudKeyPickedUp) \
    N(AHUD_BaseHud, StartDrawHudJacketPickedUp) \
    N(AHUD_BaseHud, StartDrawHudPrimaryObjective) \
    N(AHUD_BaseHud, StopDrawHudPrimaryObjective) \
    N(AHUD_BaseHud, StartDrawHudSecondaryObjective) \
    N(AHUD_BaseHud, StopDrawHudSecondaryObjective) \
    N(AHUD_BaseHud, StartDrawHudWarningMessage) \
    N(AHUD_BaseHud, StopDrawHudWarningMessage) \
    N(AHUD_BaseHud, StartDrawHudMoveBackWarningMessage) \
    N(AHUD_BaseHud, StopDrawHudMoveBackWarningMessage) \
    N(AHUD_BaseHud, SetHudChronoVisible) \
    N(AHUD_BaseHud, SetHudChronoText) \
    N(AHUD_BaseHud, SetHudTutoCounterVisible) \
    N(AHUD_BaseHud, SetHudTutoCounterText) \
    N(AHUD_BaseHud, SetHudTutoCounterValues) \
    N(AHUD_BaseHud, EnterHudCinematicMode) \
    N(AHUD_BaseHud, LeaveHudCinematicMode) \
    N(AHUD_BaseHud, StartShowSubTitle) \
    N(AHUD_BaseHud, StopShowSubTitle) \
    N(AHUD_BaseHud, StartDrawTutorial) \
    N(AHUD_BaseHud, StopDrawTutorial) \
    N(AHUD_BaseHud, NCheckTarget) \
    N(AHUD_BaseHud, DrawSpriteWidget)
