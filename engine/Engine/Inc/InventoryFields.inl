// InventoryFields.inl: the field lists of the inventory, weapon, fire-mode, HUD and camera
// classes and the records they embed, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

#define FIELDS_TBox(F) \
    F(Int, X1) \
    F(Int, Y1) \
    F(Int, X2) \
    F(Int, Y2)

#define FIELDS_ACamera(F)

#define FIELDS_FConsoleMessage(F) \
    F(Str, Text) \
    F(Struct, FColor, TextColor) \
    F(Float, MessageLife) \
    F(Obj, APlayerReplicationInfo, PRI)

#define FIELDS_FFireProperties(F) \
    F(Class, AmmoClass) \
    F(Class, ProjectileClass) \
    F(Float, WarnTargetPct) \
    F(Float, MaxRange) \
    F(BitsBegin) F(Bit, bTossed) F(Bit, bTrySplash) F(Bit, bLeadTarget) F(Bit, bInstantHit) \
    F(Bit, bInitialized) \
    F(BitsEnd)

#define FIELDS_AInventory(F) \
    F(Byte, InventoryGroup) \
    F(Byte, GroupOffset) \
    F(BitsBegin) F(Bit, bDisplayableInv) F(Bit, bTossedOut) \
    F(BitsEnd) \
    F(Class, PickupClass) \
    F(Int, Charge) \
    F(Struct, FVector, PlayerViewOffset) \
    F(Struct, FRotator, PlayerViewPivot) \
    F(Float, BobDamping) \
    F(Struct, FVector, RealTimePlayerViewOffset) \
    F(Obj, AActor, ThirdPersonActor) \
    F(Class, AttachmentClass) \
    F(Obj, UMaterial, IconMaterial) \
    F(Struct, TBox, IconCoords) \
    F(Str, ItemName)

#define FIELDS_AWeapon(F) \
    F(Byte, NUM_FIRE_MODES) \
    F(ClassN, FireModeClass, 2) \
    F(Class, FireModeClassNPC) \
    F(ObjN, UWeaponFire, FireMode, 2) \
    F(ObjN, AAmmunition, Ammo, 2) \
    F(Name, IdleAnim) \
    F(Name, RestAnim) \
    F(Name, AimAnim) \
    F(Name, RunAnim) \
    F(Name, SelectAnim) \
    F(Name, PutDownAnim) \
    F(Name, ReloadAnim) \
    F(Name, ArmIdleAnim) \
    F(Name, ArmRestAnim) \
    F(Name, ArmAimAnim) \
    F(Name, ArmRunAnim) \
    F(Name, ArmSelectAnim) \
    F(Name, ArmPutDownAnim) \
    F(Name, ArmReloadAnim) \
    F(Name, ArmIronSightInAnim) \
    F(Name, ArmIronSightOutAnim) \
    F(Name, ArmIronSightIdleAnim) \
    F(Name, ArmGrenadeLaunchRightIdleAnim) \
    F(Name, ArmGrenadeLaunchLeftIdleAnim) \
    F(Name, ArmGrenadeLaunchLeftThrowUpAnim) \
    F(Name, ArmGrenadeLaunchLeftThrowDownAnim) \
    F(Name, ArmTantoHitAnim) \
    F(Name, MultiReloadAnim) \
    F(Float, IdleAnimRate) \
    F(Float, RestAnimRate) \
    F(Float, AimAnimRate) \
    F(Float, RunAnimRate) \
    F(Float, SelectAnimRate) \
    F(Float, PutDownAnimRate) \
    F(Float, ReloadAnimRate) \
    F(Float, IronSightOutAnimRate) \
    F(Float, IronSightInAnimRate) \
    F(Float, IronSightIdleAnimRate) \
    F(Float, ArmGrenadeLaunchRightIdleAnimRate) \
    F(Float, ArmGrenadeLaunchLeftIdleAnimRate) \
    F(Float, ArmGrenadeLaunchLeftThrowUpAnimRate) \
    F(Float, ArmGrenadeLaunchLeftThrowDownAnimRate) \
    F(Float, ArmTantoHitAnimRate) \
    F(Float, PutDownTime) \
    F(Float, BringUpTime) \
    F(Float, ReloadTime) \
    F(Float, NPCReloadTime) \
    F(Float, IronSightInTime) \
    F(Float, IronSightOutTime) \
    F(Float, GrenadeTweenTime) \
    F(Float, TantoHitTime) \
    F(Obj, USound, SelectSound) \
    F(Obj, USoundSet, NPC_SoundSet) \
    F(Str, SelectForce) \
    F(Float, AIRating) \
    F(Float, CurrentRating) \
    F(BitsBegin) F(Bit, bCanThrow) F(Bit, bForceSwitch) F(Bit, bNoAmmoInstances) F(Bit, bFullAutoWeapon) \
    F(Bit, bDropOnPutDown) F(Bit, bCanRollArm) F(Bit, bCanRotateArm) \
    F(Bit, bCanRotateArmWeaponTransition) F(Bit, bForceStopReload) F(Bit, bGrenadeTransition) \
    F(Bit, bCanBeActiveWeapon) F(Bit, bCinematicModeActivated) \
    F(BitsEnd) \
    F(Float, CurrentRecoil) \
    F(Float, WantedRecoil) \
    F(Float, Spread2ApplyValue) \
    F(Float, CurrentSpreadValue) \
    F(Float, IronSightFov) \
    F(IntN, AmmoCharge, 2) \
    F(IntN, AmmoInClip, 2) \
    F(ClassN, AmmoClass, 2) \
    F(BitsBegin) F(Bit, FillAmmoOnReloadEnd) \
    F(BitsEnd) \
    F(IntN, AmmoChargeBackup, 2) \
    F(IntN, AmmoInClipBackup, 2) \
    F(BitsBegin) F(Bit, bIsIronSight) \
    F(BitsEnd) \
    F(Int, MaxPitchOffset) \
    F(Int, MinPitchOffset) \
    F(Int, MaxYawOffset) \
    F(Int, MinYawOffset) \
    F(Str, Description) \
    F(Class, DemoReplacement) \
    F(BitsBegin) F(Bit, bPendingSwitch) \
    F(BitsEnd) \
    F(Struct, FVector, EffectOffset) \
    F(Str, MessageNoAmmo) \
    F(Float, DisplayFOV) \
    F(BitsBegin) F(Bit, bWhistleModeActivated) \
    F(BitsEnd) \
    F(Byte, ClientState) \
    F(Byte, Priority) \
    F(Float, DownDelay) \
    F(Float, MinReloadPct) \
    F(Int, WeaponType) \
    F(Obj, UMaterial, HudWeaponTexture) \
    F(Float, PickupLifeSpan) \
    F(Float, MainPadRumbleFireTime) \
    F(Byte, MeshAlignMethod) \
    F(Float, FpsSecondaryTargetRollRadius) \
    F(Float, FpsDistToFocalPoint) \
    F(Float, FpsSecondaryTargetDelayFactorX) \
    F(Float, FpsSecondaryTargetDelayFactorY) \
    F(Float, FpsUpperArmRollFactor) \
    F(Struct, FVector, FpsWeaponOffset_ActiveLookat) \
    F(Struct, FVector, FpsWeaponOffset_ActiveLookat_RealTime) \
    F(Float, FpsWeaponOffset_ActiveLookat_ValueToReach) \
    F(Float, FpsWeaponOffset_ActiveLookat_Slope) \
    F(Float, FpsWeaponOffset_ActiveLookat_Origin) \
    F(Float, FpsWeaponOffset_ActiveLookat_ModifierTimer) \
    F(Float, FpsWeaponOffset_X_From_Speed_Left) \
    F(Float, FpsWeaponOffset_X_From_Speed_Right) \
    F(Struct, FVector, FpsWeaponOffset_X_From_Speed_Left_CursorX_CounterWeight) \
    F(Struct, FVector, FpsWeaponOffset_X_From_Speed_Right_CursorX_CounterWeight) \
    F(Float, FpsWeaponOffset_Y_From_CursorY_Up) \
    F(Float, FpsWeaponOffset_Y_From_CursorY_Down) \
    F(Float, FpsReload_TimerAfterEndReloadAnim) \
    F(Float, Fps2HReloadOut_TimerIKActivation) \
    F(Float, Fps2HReloadOut_SmoothCursorDuration) \
    F(Float, Fps2HGrenadeOut_TimerIKActivation) \
    F(Float, Fps2HGrenadeOut_SmoothCursorDuration) \
    F(Float, Fps2HTantoOut_TimerIKActivation) \
    F(Float, Fps2HTantoOut_SmoothCursorDuration) \
    F(Float, FpsIronSightIn_TimeBeforeStartIK) \
    F(Float, FpsIronSightOut_TimeBeforeStopIK_StickToHand) \
    F(Float, FpsIronSightOut_TimeBeforeStopIK_GettingOffHand) \
    F(BitsBegin) F(Bit, m_bLoopedReloadProcess) F(Bit, m_bAimingDuringFire) \
    F(BitsEnd) \
    F(Struct, FVector, FpsForceRealignFromRollLeft) \
    F(Struct, FVector, FpsForceRealignFromRollCenter) \
    F(Struct, FVector, FpsForceRealignFromRollRight) \
    F(Float, FpsIronSightDistToFocalPoint) \
    F(Float, FpsIronSightWeaponOffset_X_From_CursorX_Left) \
    F(Float, FpsIronSightWeaponOffset_X_From_CursorX_Right) \
    F(Float, FpsIronSightWeaponOffset_Y_From_CursorY_Up) \
    F(Float, FpsIronSightWeaponOffset_Y_From_CursorY_Down) \
    F(Float, FpsIronSightMeshRotationDelayFactorX) \
    F(Float, FpsIronSightMeshRotationDelayFactorY) \
    F(Float, FpsIronSightWeaponOffset_X_From_Speed_Left) \
    F(Float, FpsIronSightWeaponOffset_X_From_Speed_Right) \
    F(Name, FpsSnapIKBone) \
    F(Name, FpsSecondarySnapIKBone) \
    F(BitsBegin) F(Bit, FpsIronSightOutAnim_SubAnim) \
    F(BitsEnd) \
    F(Name, FpsConstraintIK_BoxRefBone) \
    F(Int, FpsConstraintIK_Mode) \
    F(Float, FpsConstraintIK_XMin) \
    F(Float, FpsConstraintIK_XMax) \
    F(Float, FpsConstraintIK_YMin) \
    F(Float, FpsConstraintIK_YMax) \
    F(Float, FpsConstraintIK_ZMin) \
    F(Float, FpsConstraintIK_ZMax) \
    F(Float, nextSoundFireNoMunitionPlay)

#define FIELDS_UWeaponFire(F) \
    F(Int, WP_Damage) \
    F(Float, WP_FireRate) \
    F(Int, WP_FireSalvo) \
    F(Float, WP_Spread) \
    F(Float, WP_SpreadDecrease) \
    F(Float, WP_SpreadHudCoeff) \
    F(Float, WP_Recoil) \
    F(Float, WP_RecoilDecrease) \
    F(Float, WP_ReloadTime) \
    F(Float, WP_LockRadius) \
    F(Float, WP_MaxLockDistance) \
    F(Float, WP_TargetHitComboPointRatio) \
    F(Float, WP_IronSightFov) \
    F(Int, WP_ClipSize) \
    F(Int, WP_InitialAmount) \
    F(Int, WP_MaxAmmo) \
    F(BitsBegin) F(Bit, bSplashDamage) F(Bit, bSplashJump) F(Bit, bRecommendSplashDamage) \
    F(Bit, bTossed) F(Bit, bLeadTarget) F(Bit, bInstantHit) F(Bit, bBurstFireMode) \
    F(Bit, bPawnRapidFireAnim) F(Bit, bReflective) F(Bit, bTimerLoop) F(Bit, bFireOnRelease) \
    F(Bit, bWaitForRelease) F(Bit, bModeExclusive) F(Bit, bIsFiring) F(Bit, bNowWaiting) \
    F(Bit, bServerDelayStopFire) F(Bit, bServerDelayStartFire) F(Bit, bInstantStop) \
    F(BitsEnd) \
    F(Int, FireTraceType) \
    F(BitsBegin) F(Bit, bAttachSmokeEmitter) F(Bit, bAttachFlashEmitter) \
    F(BitsEnd) \
    F(Float, TimerInterval) \
    F(Float, NextTimerPop) \
    F(Obj, AWeapon, Weapon) \
    F(Obj, APawn, Instigator) \
    F(Obj, ALevelInfo, Level) \
    F(Obj, AActor, Owner) \
    F(Float, NextFireTime) \
    F(Float, PreFireTime) \
    F(Float, MaxHoldTime) \
    F(Float, HoldTime) \
    F(Int, ThisModeNum) \
    F(Name, PreFireAnim) \
    F(Name, FireAnim) \
    F(Name, FireLoopAnim) \
    F(Name, FireEndAnim) \
    F(Name, ReloadAnim) \
    F(Name, ArmPreFireAnim) \
    F(Name, ArmFireAnimAdditive) \
    F(Name, ArmFireAnim) \
    F(Name, ArmFireLoopAnim) \
    F(Name, ArmFireEndAnim) \
    F(Name, ArmReloadAnim) \
    F(Name, ArmIronSightFireAnim) \
    F(Float, PreFireAnimRate) \
    F(Float, FireAnimRate) \
    F(Float, FireLoopAnimRate) \
    F(Float, FireEndAnimRate) \
    F(Float, ReloadAnimRate) \
    F(Float, IronSightFireAnimRate) \
    F(Float, TweenTime) \
    F(Str, FireForce) \
    F(Str, ReloadForce) \
    F(Str, NoAmmoForce) \
    F(Float, FireRate) \
    F(Int, FireSalvo) \
    F(Float, ServerStartFireTime) \
    F(Class, AmmoClass) \
    F(Int, AmmoPerFire) \
    F(Int, AmmoClipSize) \
    F(Float, load) \
    F(Byte, WeaponPierceProperty) \
    F(Struct, FVector, ShakeRotMag) \
    F(Struct, FVector, ShakeRotRate) \
    F(Float, ShakeRotTime) \
    F(Struct, FVector, ShakeOffsetMag) \
    F(Struct, FVector, ShakeOffsetRate) \
    F(Float, ShakeOffsetTime) \
    F(Class, ProjectileClass) \
    F(Float, BotRefireRate) \
    F(Float, WarnTargetPct) \
    F(Name, FlashEmitterBoneAttach) \
    F(Class, MuzzleFlashClass) \
    F(Obj, AEmitter, MuzzleFlashEmitter) \
    F(Name, BulletEmitterBoneAttach) \
    F(Class, BulletEmitterClass) \
    F(Obj, AEmitter, BulletEmitter) \
    F(Float, aimerror) \
    F(Float, LastTimeFire) \
    F(BitsBegin) F(Bit, bPendingFire) \
    F(BitsEnd) \
    F(Int, FireCount) \
    F(Float, DamageAtten) \
    F(Struct, FFireProperties, SavedFireProperties)

#define FIELDS_AHUD(F) \
    F(Obj, APlayerController, PlayerOwner) \
    F(Obj, APawn, PawnOwner) \
    F(Obj, APlayerReplicationInfo, PawnOwnerPRI) \
    F(Obj, UConsole, PlayerConsole) \
    F(Obj, AScoreBoard, ScoreBoard) \
    F(Obj, AScoreBoard, LocalStatsScreen) \
    F(Obj, AActor, VoteMenu) \
    F(Struct, FColor, WhiteColor) \
    F(Struct, FColor, RedColor) \
    F(Struct, FColor, GreenColor) \
    F(Struct, FColor, CyanColor) \
    F(Struct, FColor, BlueColor) \
    F(Struct, FColor, GoldColor) \
    F(Struct, FColor, PurpleColor) \
    F(Struct, FColor, TurqColor) \
    F(Struct, FColor, GrayColor) \
    F(Struct, FColor, BlackColor) \
    F(BitsBegin) F(Bit, bShowVoteMenu) F(Bit, bHideHUD) F(Bit, bShowScoreBoard) F(Bit, bShowDebugInfo) \
    F(Bit, bShowBadConnectionAlert) F(Bit, bShowHeadInfo) \
    F(BitsEnd) \
    F(Byte, CurrentHeadInfoChannel) \
    F(BitsBegin) F(Bit, bShowBarkInfo) \
    F(BitsEnd) \
    F(Int, iShowNPCList) \
    F(BitsBegin) F(Bit, bMessageBeep) F(Bit, bShowWeaponInfo) F(Bit, bShowPersonalInfo) \
    F(Bit, bShowPoints) F(Bit, bShowWeaponBar) F(Bit, bCrosshairShow) F(Bit, bShowPortrait) \
    F(Bit, bShowPortraitVC) F(Bit, bNoEnemyNames) F(Bit, bSmallWeaponBar) F(Bit, bBuiltMOTD) \
    F(Bit, bShowLocalStats) \
    F(BitsEnd) \
    F(Struct, FColor, ConsoleColor) \
    F(Obj, APlayerReplicationInfo, PortraitPRI) \
    F(Str, ProgressFontName) \
    F(Obj, UFont, ProgressFontFont) \
    F(Str, OverrideConsoleFontName) \
    F(Obj, UFont, OverrideConsoleFont) \
    F(Float, ProgressFadeTime) \
    F(Struct, FColor, MOTDColor) \
    F(Float, HudScale) \
    F(Float, HudOpacity) \
    F(Float, HudCanvasScale) \
    F(Int, CrosshairStyle) \
    F(Float, CrosshairScale) \
    F(Float, CrosshairOpacity) \
    F(Struct, FColor, CrossHairColor) \
    F(Float, ResScaleX) \
    F(Float, ResScaleY) \
    F(Int, ConsoleMessageCount) \
    F(Int, ConsoleFontSize) \
    F(Int, MessageFontOffset) \
    F(StructN, FConsoleMessage, TextMessages, 8) \
    F(Float, ConsoleMessagePosX) \
    F(Float, ConsoleMessagePosY) \
    F(StrN, FontArrayNames, 9) \
    F(ObjN, UFont, FontArrayFonts, 9) \
    F(IntN, FontScreenWidthMedium, 9) \
    F(IntN, FontScreenWidthSmall, 9) \
    F(StrN, MOTD, 4) \
    F(Int, MOTDState) \
    F(Float, LastPickupTime) \
    F(Float, LastAmmoPickupTime) \
    F(Float, LastWeaponPickupTime) \
    F(Float, LastHealthPickupTime) \
    F(Float, LastArmorPickupTime) \
    F(Float, LastVoiceGain) \
    F(Float, LastVoiceGainTime) \
    F(Int, LastPlayerIDTalking) \
    F(Float, LastPlayerIDTalkingTime) \
    F(Obj, ASceneSubtitles, SubTitles) \
    F(ArrInt, Overlays) \
    F(Delegate, __OnPostRender__Delegate) \
    F(Delegate, __OnBuildMOTD__Delegate)

