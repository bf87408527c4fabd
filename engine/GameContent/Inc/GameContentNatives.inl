// GameContentNatives.inl: every native function of the game content classes,
// one row each, in table order; the declarations, the name tables, the
// lookups and the registrations all expand it. None has a fixed number:
// script finds each one by the name "int<Class>exec<Name>".
//
// GAMECONTENT_NATIVE_CLASSES(C): the classes with natives, in the order the
// start-up registers their rows and enters their lookups.
// GAMECONTENT_NATIVES_<Class>(N): N(Class, Name, Body)
//   Body  Body: the package's code defines Class::exec<Name>.
//         Stub: the engine's shared stand-in body reports the call as an
//               unbound native and passes over its arguments; code that
//               implements the native turns Stub into Body on its row.

#define GAMECONTENT_NATIVE_CLASSES(C) \
    C(ASample) \
    C(APC_PlayerController) \
    C(AMPKillerCycle) \
    C(AMPHudNative) \
    C(AHUD_BaseHud)

#define GAMECONTENT_NATIVES_ASample(N) \
    N(ASample, MySampleNativeFct, Body)

#define GAMECONTENT_NATIVES_APC_PlayerController(N) \
    N(APC_PlayerController, ShowGameOverMenuPage, Body) \
    N(APC_PlayerController, ReInitAfterCheckPoint, Stub) \
    N(APC_PlayerController, GetDebugText, Body) \
    N(APC_PlayerController, InternalNotifyStartFire, Stub) \
    N(APC_PlayerController, InternalNotifyWeaponPlayIdle, Stub) \
    N(APC_PlayerController, InternalNotifySwitchWeapon, Stub) \
    N(APC_PlayerController, InternalNotifyTanto, Stub) \
    N(APC_PlayerController, InternalNotifyGrenade, Stub) \
    N(APC_PlayerController, InternalNotifyIronSight, Stub) \
    N(APC_PlayerController, InternalNotifyEndReloadAnimationJustStarted, Stub) \
    N(APC_PlayerController, InternalNotifyStartReload, Stub) \
    N(APC_PlayerController, UpdateWeaponOrientationsForBones, Stub) \
    N(APC_PlayerController, UpdateInternalTimers, Stub) \
    N(APC_PlayerController, LinkMeshToAnimSet, Body) \
    N(APC_PlayerController, ExitFreezeMode, Body) \
    N(APC_PlayerController, EnterFreezeMode, Body) \
    N(APC_PlayerController, DumpPlayerStats, Body) \
    N(APC_PlayerController, UpdateVGameFromCache, Body) \
    N(APC_PlayerController, UpdateCacheFromVGame, Body)

#define GAMECONTENT_NATIVES_AMPKillerCycle(N) \
    N(AMPKillerCycle, ReadCycle, Stub)

#define GAMECONTENT_NATIVES_AMPHudNative(N) \
    N(AMPHudNative, StartDrawScore, Stub) \
    N(AMPHudNative, StopDrawScore, Stub) \
    N(AMPHudNative, SetScore, Stub) \
    N(AMPHudNative, SetTeamForScore, Stub) \
    N(AMPHudNative, StartDrawOtherKillMessage, Stub) \
    N(AMPHudNative, StartDrawOwnKillMessage, Stub) \
    N(AMPHudNative, SetOtherKillMessageInfo, Stub) \
    N(AMPHudNative, SetOwnKillMessageInfo, Stub) \
    N(AMPHudNative, SetPowerIcon, Stub) \
    N(AMPHudNative, StartDrawPowerIcon, Stub) \
    N(AMPHudNative, StopDrawPowerIcon, Stub) \
    N(AMPHudNative, StartDrawObjectiveChrono, Stub) \
    N(AMPHudNative, StopDrawObjectiveChrono, Stub) \
    N(AMPHudNative, SetObjectiveChronoText, Stub) \
    N(AMPHudNative, StartDrawObjectiveResult, Stub) \
    N(AMPHudNative, StopDrawObjectiveResult, Stub) \
    N(AMPHudNative, SetObjectiveResult, Stub) \
    N(AMPHudNative, StartDrawObjectivePoints, Stub) \
    N(AMPHudNative, StopDrawObjectivePoints, Stub) \
    N(AMPHudNative, SetObjectivePoints, Stub) \
    N(AMPHudNative, StartDrawKillerObjective, Stub) \
    N(AMPHudNative, StopDrawKillerObjective, Stub) \
    N(AMPHudNative, SetKillerObjectiveText, Stub) \
    N(AMPHudNative, StartDrawKillerShoot, Stub) \
    N(AMPHudNative, StopDrawKillerShoot, Stub) \
    N(AMPHudNative, StartDrawKillerCounter, Stub) \
    N(AMPHudNative, StopDrawKillerCounter, Stub) \
    N(AMPHudNative, SetKillerCounter, Stub) \
    N(AMPHudNative, StartDrawKO, Stub) \
    N(AMPHudNative, StopDrawKO, Stub) \
    N(AMPHudNative, StartDrawSuddenDeath, Stub) \
    N(AMPHudNative, StopDrawSuddenDeath, Stub) \
    N(AMPHudNative, StartDrawSonar, Stub) \
    N(AMPHudNative, PlaySonar, Stub) \
    N(AMPHudNative, StopDrawSonar, Stub) \
    N(AMPHudNative, StartDrawTelephone, Stub) \
    N(AMPHudNative, StopDrawTelephone, Stub) \
    N(AMPHudNative, StartDrawScoreboard, Stub) \
    N(AMPHudNative, StopDrawScoreboard, Stub) \
    N(AMPHudNative, SetScoreboardScore, Stub) \
    N(AMPHudNative, StartDisplayEndGame, Stub) \
    N(AMPHudNative, SetTeamVictory, Stub) \
    N(AMPHudNative, UpdateOptionsFromMenu, Stub)

#define GAMECONTENT_NATIVES_AHUD_BaseHud(N) \
    N(AHUD_BaseHud, SetScopeVisible, Stub) \
    N(AHUD_BaseHud, SetScopePosition, Stub) \
    N(AHUD_BaseHud, SetScopeProperties, Stub) \
    N(AHUD_BaseHud, SetScopeColor, Stub) \
    N(AHUD_BaseHud, SetScopeInteractionIcon, Stub) \
    N(AHUD_BaseHud, StartDrawSniperHud, Stub) \
    N(AHUD_BaseHud, StopDrawSniperHud, Stub) \
    N(AHUD_BaseHud, SetSniperScopePosition, Stub) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairVisible, Stub) \
    N(AHUD_BaseHud, SetHudWeaponCrossHair, Stub) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairRecoilOffset, Stub) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairSpreadOffset, Stub) \
    N(AHUD_BaseHud, StartDrawHudWeaponCrossHair, Stub) \
    N(AHUD_BaseHud, SetDrawLockFX, Stub) \
    N(AHUD_BaseHud, SetDrawLockFXPosition, Stub) \
    N(AHUD_BaseHud, StartDrawStabIcon, Stub) \
    N(AHUD_BaseHud, StopDrawStabIcon, Stub) \
    N(AHUD_BaseHud, StartDrawHitSplashScreen, Stub) \
    N(AHUD_BaseHud, StopDrawHitSplashScreen, Stub) \
    N(AHUD_BaseHud, StartDrawHitArrow, Stub) \
    N(AHUD_BaseHud, StopDrawHitArrow, Stub) \
    N(AHUD_BaseHud, StartDrawHudGauges, Stub) \
    N(AHUD_BaseHud, StopDrawHudGauges, Stub) \
    N(AHUD_BaseHud, UpdateLifeBar, Stub) \
    N(AHUD_BaseHud, UpdateArmorBar, Stub) \
    N(AHUD_BaseHud, UpdateStaminaBar, Stub) \
    N(AHUD_BaseHud, StartDrawNPCHudGauges, Stub) \
    N(AHUD_BaseHud, StopDrawNPCHudGauges, Stub) \
    N(AHUD_BaseHud, UpdateNPCLifeBar, Stub) \
    N(AHUD_BaseHud, UpdateNPCKatanaBar, Stub) \
    N(AHUD_BaseHud, UpdateNPCStaminaBar, Stub) \
    N(AHUD_BaseHud, StartDrawCombo, Stub) \
    N(AHUD_BaseHud, StopDrawCombo, Stub) \
    N(AHUD_BaseHud, StartDrawHudInventory, Stub) \
    N(AHUD_BaseHud, StopDrawHudInventory, Stub) \
    N(AHUD_BaseHud, SetDrawHudInventoryState, Stub) \
    N(AHUD_BaseHud, SetHudWeaponChangeInfo, Stub) \
    N(AHUD_BaseHud, SetHudActiveWeaponSlot, Stub) \
    N(AHUD_BaseHud, SetHudInventoryKeyInfo, Stub) \
    N(AHUD_BaseHud, SetHudAmmoInClip, Stub) \
    N(AHUD_BaseHud, SetHudAmmoInCharge, Stub) \
    N(AHUD_BaseHud, StartFlashingHudAmmoCount, Stub) \
    N(AHUD_BaseHud, StopFlashingHudAmmoCount, Stub) \
    N(AHUD_BaseHud, SetHudGrenadeCount, Stub) \
    N(AHUD_BaseHud, UpdateHudFreezeShotBar, Stub) \
    N(AHUD_BaseHud, NotifyHudFreezeShotEvent, Stub) \
    N(AHUD_BaseHud, StartDrawHudFreezeTimeBar, Stub) \
    N(AHUD_BaseHud, StartDrawHudNoFreezeTimeBar, Stub) \
    N(AHUD_BaseHud, SetHudFreezeTimeBarProgression, Stub) \
    N(AHUD_BaseHud, StopDrawHudFreezeTimeBar, Stub) \
    N(AHUD_BaseHud, StartDrawHudWeaponPickedUp, Stub) \
    N(AHUD_BaseHud, StartDrawHudAmmoPickedUp, Stub) \
    N(AHUD_BaseHud, StartDrawHudGrenadePickedUp, Stub) \
    N(AHUD_BaseHud, StartDrawHudVuveredGained, Stub) \
    N(AHUD_BaseHud, StartDrawHudKeyPickedUp, Stub) \
    N(AHUD_BaseHud, StartDrawHudJacketPickedUp, Stub) \
    N(AHUD_BaseHud, StartDrawHudPrimaryObjective, Stub) \
    N(AHUD_BaseHud, StopDrawHudPrimaryObjective, Stub) \
    N(AHUD_BaseHud, StartDrawHudSecondaryObjective, Stub) \
    N(AHUD_BaseHud, StopDrawHudSecondaryObjective, Stub) \
    N(AHUD_BaseHud, StartDrawHudWarningMessage, Stub) \
    N(AHUD_BaseHud, StopDrawHudWarningMessage, Stub) \
    N(AHUD_BaseHud, StartDrawHudMoveBackWarningMessage, Stub) \
    N(AHUD_BaseHud, StopDrawHudMoveBackWarningMessage, Stub) \
    N(AHUD_BaseHud, SetHudChronoVisible, Stub) \
    N(AHUD_BaseHud, SetHudChronoText, Stub) \
    N(AHUD_BaseHud, SetHudTutoCounterVisible, Stub) \
    N(AHUD_BaseHud, SetHudTutoCounterText, Stub) \
    N(AHUD_BaseHud, SetHudTutoCounterValues, Stub) \
    N(AHUD_BaseHud, EnterHudCinematicMode, Stub) \
    N(AHUD_BaseHud, LeaveHudCinematicMode, Stub) \
    N(AHUD_BaseHud, StartShowSubTitle, Stub) \
    N(AHUD_BaseHud, StopShowSubTitle, Stub) \
    N(AHUD_BaseHud, StartDrawTutorial, Stub) \
    N(AHUD_BaseHud, StopDrawTutorial, Stub) \
    N(AHUD_BaseHud, NCheckTarget, Stub) \
    N(AHUD_BaseHud, DrawSpriteWidget, Stub)
