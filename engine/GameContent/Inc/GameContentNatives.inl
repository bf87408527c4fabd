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
    N(APC_PlayerController, ReInitAfterCheckPoint, Body) \
    N(APC_PlayerController, GetDebugText, Body) \
    N(APC_PlayerController, InternalNotifyStartFire, Body) \
    N(APC_PlayerController, InternalNotifyWeaponPlayIdle, Body) \
    N(APC_PlayerController, InternalNotifySwitchWeapon, Body) \
    N(APC_PlayerController, InternalNotifyTanto, Body) \
    N(APC_PlayerController, InternalNotifyGrenade, Body) \
    N(APC_PlayerController, InternalNotifyIronSight, Body) \
    N(APC_PlayerController, InternalNotifyEndReloadAnimationJustStarted, Body) \
    N(APC_PlayerController, InternalNotifyStartReload, Body) \
    N(APC_PlayerController, UpdateWeaponOrientationsForBones, Body) \
    N(APC_PlayerController, UpdateInternalTimers, Body) \
    N(APC_PlayerController, LinkMeshToAnimSet, Body) \
    N(APC_PlayerController, ExitFreezeMode, Body) \
    N(APC_PlayerController, EnterFreezeMode, Body) \
    N(APC_PlayerController, DumpPlayerStats, Body) \
    N(APC_PlayerController, UpdateVGameFromCache, Body) \
    N(APC_PlayerController, UpdateCacheFromVGame, Body)

#define GAMECONTENT_NATIVES_AMPKillerCycle(N) \
    N(AMPKillerCycle, ReadCycle, Body)

#define GAMECONTENT_NATIVES_AMPHudNative(N) \
    N(AMPHudNative, SetTeamVictory, Body) \
    N(AMPHudNative, SetScoreboardScore, Body) \
    N(AMPHudNative, StopDrawScoreboard, Body) \
    N(AMPHudNative, StartDrawScoreboard, Body) \
    N(AMPHudNative, UpdateOptionsFromMenu, Body) \
    N(AMPHudNative, StopDrawTelephone, Body) \
    N(AMPHudNative, StartDrawTelephone, Body) \
    N(AMPHudNative, StopDrawSonar, Body) \
    N(AMPHudNative, PlaySonar, Body) \
    N(AMPHudNative, StartDrawSonar, Body) \
    N(AMPHudNative, StopDrawKO, Body) \
    N(AMPHudNative, StartDrawKO, Body) \
    N(AMPHudNative, StopDrawSuddenDeath, Body) \
    N(AMPHudNative, StartDrawSuddenDeath, Body) \
    N(AMPHudNative, StopDrawKillerCounter, Body) \
    N(AMPHudNative, SetKillerCounter, Body) \
    N(AMPHudNative, StartDrawKillerCounter, Body) \
    N(AMPHudNative, StopDrawKillerShoot, Body) \
    N(AMPHudNative, StartDrawKillerShoot, Body) \
    N(AMPHudNative, SetKillerObjectiveText, Body) \
    N(AMPHudNative, StopDrawKillerObjective, Body) \
    N(AMPHudNative, StartDrawKillerObjective, Body) \
    N(AMPHudNative, SetObjectivePoints, Body) \
    N(AMPHudNative, StopDrawObjectivePoints, Body) \
    N(AMPHudNative, StartDrawObjectivePoints, Body) \
    N(AMPHudNative, SetObjectiveResult, Body) \
    N(AMPHudNative, StopDrawObjectiveResult, Body) \
    N(AMPHudNative, StartDrawObjectiveResult, Body) \
    N(AMPHudNative, SetObjectiveChronoText, Body) \
    N(AMPHudNative, StopDrawObjectiveChrono, Body) \
    N(AMPHudNative, StartDrawObjectiveChrono, Body) \
    N(AMPHudNative, StartDisplayEndGame, Body) \
    N(AMPHudNative, SetPowerIcon, Body) \
    N(AMPHudNative, StopDrawPowerIcon, Body) \
    N(AMPHudNative, StartDrawPowerIcon, Body) \
    N(AMPHudNative, SetOwnKillMessageInfo, Body) \
    N(AMPHudNative, SetOtherKillMessageInfo, Body) \
    N(AMPHudNative, StartDrawOwnKillMessage, Body) \
    N(AMPHudNative, StartDrawOtherKillMessage, Body) \
    N(AMPHudNative, SetScore, Body) \
    N(AMPHudNative, SetTeamForScore, Body) \
    N(AMPHudNative, StopDrawScore, Body) \
    N(AMPHudNative, StartDrawScore, Body)

#define GAMECONTENT_NATIVES_AHUD_BaseHud(N) \
    N(AHUD_BaseHud, SetScopeVisible, Body) \
    N(AHUD_BaseHud, SetScopePosition, Body) \
    N(AHUD_BaseHud, SetScopeProperties, Body) \
    N(AHUD_BaseHud, SetScopeColor, Body) \
    N(AHUD_BaseHud, SetScopeInteractionIcon, Body) \
    N(AHUD_BaseHud, StartDrawSniperHud, Body) \
    N(AHUD_BaseHud, StopDrawSniperHud, Body) \
    N(AHUD_BaseHud, SetSniperScopePosition, Body) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairVisible, Body) \
    N(AHUD_BaseHud, SetHudWeaponCrossHair, Body) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairRecoilOffset, Body) \
    N(AHUD_BaseHud, SetHudWeaponCrossHairSpreadOffset, Body) \
    N(AHUD_BaseHud, StartDrawHudWeaponCrossHair, Body) \
    N(AHUD_BaseHud, SetDrawLockFX, Body) \
    N(AHUD_BaseHud, SetDrawLockFXPosition, Body) \
    N(AHUD_BaseHud, StartDrawStabIcon, Body) \
    N(AHUD_BaseHud, StopDrawStabIcon, Body) \
    N(AHUD_BaseHud, StartDrawHitSplashScreen, Body) \
    N(AHUD_BaseHud, StopDrawHitSplashScreen, Body) \
    N(AHUD_BaseHud, StartDrawHitArrow, Body) \
    N(AHUD_BaseHud, StopDrawHitArrow, Body) \
    N(AHUD_BaseHud, StartDrawHudGauges, Body) \
    N(AHUD_BaseHud, StopDrawHudGauges, Body) \
    N(AHUD_BaseHud, UpdateLifeBar, Body) \
    N(AHUD_BaseHud, UpdateArmorBar, Body) \
    N(AHUD_BaseHud, UpdateStaminaBar, Body) \
    N(AHUD_BaseHud, StartDrawNPCHudGauges, Body) \
    N(AHUD_BaseHud, StopDrawNPCHudGauges, Body) \
    N(AHUD_BaseHud, UpdateNPCLifeBar, Body) \
    N(AHUD_BaseHud, UpdateNPCKatanaBar, Body) \
    N(AHUD_BaseHud, UpdateNPCStaminaBar, Body) \
    N(AHUD_BaseHud, StartDrawCombo, Body) \
    N(AHUD_BaseHud, StopDrawCombo, Body) \
    N(AHUD_BaseHud, StartDrawHudInventory, Body) \
    N(AHUD_BaseHud, StopDrawHudInventory, Body) \
    N(AHUD_BaseHud, SetDrawHudInventoryState, Body) \
    N(AHUD_BaseHud, SetHudWeaponChangeInfo, Body) \
    N(AHUD_BaseHud, SetHudActiveWeaponSlot, Body) \
    N(AHUD_BaseHud, SetHudInventoryKeyInfo, Body) \
    N(AHUD_BaseHud, SetHudAmmoInClip, Body) \
    N(AHUD_BaseHud, SetHudAmmoInCharge, Body) \
    N(AHUD_BaseHud, StartFlashingHudAmmoCount, Body) \
    N(AHUD_BaseHud, StopFlashingHudAmmoCount, Body) \
    N(AHUD_BaseHud, SetHudGrenadeCount, Body) \
    N(AHUD_BaseHud, UpdateHudFreezeShotBar, Body) \
    N(AHUD_BaseHud, NotifyHudFreezeShotEvent, Body) \
    N(AHUD_BaseHud, StartDrawHudFreezeTimeBar, Body) \
    N(AHUD_BaseHud, StartDrawHudNoFreezeTimeBar, Body) \
    N(AHUD_BaseHud, SetHudFreezeTimeBarProgression, Body) \
    N(AHUD_BaseHud, StopDrawHudFreezeTimeBar, Body) \
    N(AHUD_BaseHud, StartDrawHudWeaponPickedUp, Body) \
    N(AHUD_BaseHud, StartDrawHudAmmoPickedUp, Body) \
    N(AHUD_BaseHud, StartDrawHudGrenadePickedUp, Body) \
    N(AHUD_BaseHud, StartDrawHudVuveredGained, Body) \
    N(AHUD_BaseHud, StartDrawHudKeyPickedUp, Body) \
    N(AHUD_BaseHud, StartDrawHudJacketPickedUp, Body) \
    N(AHUD_BaseHud, StartDrawHudPrimaryObjective, Body) \
    N(AHUD_BaseHud, StopDrawHudPrimaryObjective, Body) \
    N(AHUD_BaseHud, StartDrawHudSecondaryObjective, Body) \
    N(AHUD_BaseHud, StopDrawHudSecondaryObjective, Body) \
    N(AHUD_BaseHud, StartDrawHudWarningMessage, Body) \
    N(AHUD_BaseHud, StopDrawHudWarningMessage, Body) \
    N(AHUD_BaseHud, StartDrawHudMoveBackWarningMessage, Body) \
    N(AHUD_BaseHud, StopDrawHudMoveBackWarningMessage, Body) \
    N(AHUD_BaseHud, SetHudChronoVisible, Body) \
    N(AHUD_BaseHud, SetHudChronoText, Body) \
    N(AHUD_BaseHud, SetHudTutoCounterVisible, Body) \
    N(AHUD_BaseHud, SetHudTutoCounterText, Body) \
    N(AHUD_BaseHud, SetHudTutoCounterValues, Body) \
    N(AHUD_BaseHud, EnterHudCinematicMode, Body) \
    N(AHUD_BaseHud, LeaveHudCinematicMode, Body) \
    N(AHUD_BaseHud, StartShowSubTitle, Body) \
    N(AHUD_BaseHud, StopShowSubTitle, Body) \
    N(AHUD_BaseHud, StartDrawTutorial, Body) \
    N(AHUD_BaseHud, StopDrawTutorial, Body) \
    N(AHUD_BaseHud, NCheckTarget, Body) \
    N(AHUD_BaseHud, DrawSpriteWidget, Body)
