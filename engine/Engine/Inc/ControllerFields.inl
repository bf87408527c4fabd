// ControllerFields.inl: the field lists of the controllers, pawns and vehicles, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

// The pawn and controller bases keep the members that construction and
// teardown touch; their full structures join with the pawn code.
#define FIELDS_APawn(F) \
    F(Obj, AController, Controller) \
    F(Obj, APlayerReplicationInfo, PlayerReplicationInfo) \
    F(Class, ControllerClass) \
    F(Str, OwnerName) \
    F(Str, MenuName) \
    F(BitsBegin) F(Bit, bDontPossess) F(Bit, bAutoActivate) F(Bit, bIsPuppet) F(Bit, bIsDead) \
    F(Bit, bCanWalk) F(Bit, bCanJump) F(Bit, bJumpCapable) F(Bit, bCanDoubleJump) F(Bit, bCanCrouch) \
    F(Bit, bCanSwim) F(Bit, bCanFly) F(Bit, bCanClimbLadders) F(Bit, bCanStrafe) F(Bit, bCanLeanUp) \
    F(Bit, bCanWalkOffLedges) F(Bit, bAvoidLedges) F(Bit, bStopAtLedges) F(Bit, bCanBeBaseForPawns) \
    F(Bit, bCanPickupInventory) F(Bit, bCanUse) F(Bit, bSuperSize) \
    F(Bit, bIsWalking) F(Bit, bIsCrouched) F(Bit, bIsLeanUp) F(Bit, bWantsToCrouch) \
    F(Bit, bWantsToLeanUp) F(Bit, bTryToUncrouch) F(Bit, bTryToLeanUp) F(Bit, bReducedSpeed) F(BitsEnd) \
    F(Float, UncrouchTime) \
    F(Float, DesiredSpeed) \
    F(Float, MaxDesiredSpeed) \
    F(Float, GroundSpeed) \
    F(Float, WaterSpeed) \
    F(Float, AirSpeed) \
    F(Float, LadderSpeed) \
    F(Float, AccelRate) \
    F(Float, JumpZ) \
    F(Float, AirControl) \
    F(Float, WalkingPct) \
    F(Float, CrouchedPct) \
    F(Float, MaxFallSpeed) \
    F(Float, MinFlySpeed) \
    F(Float, DodgeSpeedFactor) \
    F(Float, DodgeSpeedZ) \
    F(Float, CrouchHeight) \
    F(Float, CrouchRadius) \
    F(Float, LeanUpHeight) \
    F(Float, DrivingHeight) \
    F(Float, DrivingRadius) \
    F(Obj, ANavigationPoint, Anchor) \
    F(Obj, ANavigationPoint, LastAnchor) \
    F(Float, FindAnchorFailedTime) \
    F(Float, LastValidAnchorTime) \
    F(Float, DestinationOffset) \
    F(Float, NextPathRadius) \
    F(Float, NavigationPointRange) \
    F(Float, MeleeRange) \
    F(Struct, FVector, SerpentineDir) \
    F(Float, SerpentineDist) \
    F(Float, SerpentineTime) \
    F(Byte, SmoothPath) \
    F(Obj, ALadderVolume, OnLadder) \
    F(Float, HearingThreshold) \
    F(Float, Alertness) \
    F(Float, SightRadius) \
    F(Float, PeripheralVision) \
    F(Byte, Visibility) \
    F(Float, SoundDampening) \
    F(Float, SkillModifier) \
    F(BitsBegin) F(Bit, bLOSHearing) F(Bit, bSameZoneHearing) F(Bit, bAdjacentZoneHearing) F(Bit, bMuffledHearing) \
    F(Bit, bAroundCornerHearing) F(BitsEnd) \
    F(Float, BaseEyeHeight) \
    F(Float, EyeHeight) \
    F(Int, ViewPitch) \
    F(Int, PitchUpLimit) \
    F(Int, PitchDownLimit) \
    F(BitsBegin) F(Bit, bUpdateEyeheight) F(BitsEnd) \
    F(Float, OldZ) \
    F(Int, Health) \
    F(Int, HealthMax) \
    F(Int, SuperHealthMax) \
    F(Float, Armor) \
    F(Float, ArmorMax) \
    F(Class, ReducedDamageType) \
    F(Float, BreathTime) \
    F(Float, UnderWaterTime) \
    F(Float, LastPainTime) \
    F(Float, AvgPhysicsTime) \
    F(Struct, FVector, OldAcceleration) \
    F(Struct, FVector, Floor) \
    F(Byte, OldPhysics) \
    F(Struct, FVector, ConstantAcceleration) \
    F(Struct, FVector, ImpactVelocity) \
    F(BitsBegin) F(Bit, bSimulateGravity) F(Bit, bIgnoreForces) F(Bit, bNoVelocityUpdate) F(Bit, bNoJumpAdjust) \
    F(Bit, bJustLanded) F(Bit, bWarping) F(BitsEnd) \
    F(Obj, AVehicle, DrivenVehicle) \
    F(NameN, MovementAnims, 4) \
    F(NameN, SwimAnims, 4) \
    F(NameN, CrouchAnims, 4) \
    F(NameN, WalkAnims, 4) \
    F(NameN, AirAnims, 4) \
    F(NameN, TakeoffAnims, 4) \
    F(NameN, LandAnims, 4) \
    F(NameN, DodgeAnims, 4) \
    F(Name, TurnLeftAnim) \
    F(Name, TurnRightAnim) \
    F(Name, CrouchTurnLeftAnim) \
    F(Name, CrouchTurnRightAnim) \
    F(Name, IdleWeaponAnim) \
    F(Int, OldAnimDir) \
    F(Int, FootRot) \
    F(Int, TurnDir) \
    F(Name, RootBone) \
    F(Name, HeadBone) \
    F(Name, SpineBone1) \
    F(Name, SpineBone2) \
    F(BitsBegin) F(Bit, m_bUseAnimDrivenPhysic) F(Bit, m_bMoveRequested) F(Bit, m_bInstantStopRequested) \
    F(Bit, m_bNormalStopRequested) F(Bit, m_bCurrentMove_AlignWithDestinationRotation) \
    F(Bit, m_bMoveTargetJustChanged) F(Bit, m_bHasBeenTeleportedButNotIntialisedCorrectly) \
    F(Bit, m_bIgnoreRotateToward) F(Bit, m_bUseExternalFocalPoint) F(Bit, m_bStartFootTurning) \
    F(Bit, bFlyingKarma) F(BitsEnd) \
    F(Byte, m_eMovementState) \
    F(Int, m_eCurrentMove_CrouchState) \
    F(Int, m_eCurrentMove_StopMode) \
    F(Byte, m_eCurrentMove_FinalFlag) \
    F(Obj, AActor, m_pCurrentMove_CurrentGoal) \
    F(Obj, AActor, m_pCurrentMove_NextGoal) \
    F(Struct, FRotator, m_CurrentMove_DestinationRotation) \
    F(Struct, FVector, m_CurrentMove_RotateTowardGoal) \
    F(Float, m_fCurrentMove_PreviousDistanceToTargetForInstantStopping) \
    F(Float, m_fYawAddedToAlignActorDuringRootMotion_Duration) \
    F(Float, m_fYawAddedToAlignActorDuringRootMotion_CurrentTimer) \
    F(Float, m_fYawAddedToAlignActorDuringRootMotion_Slope) \
    F(Struct, FVector, m_CurrentMove_TargetPos) \
    F(Struct, FVector, m_CurrentMove_PawnToTargetPos_Normalized2D) \
    F(Float, m_fCurrentMove_DistanceToTarget2D) \
    F(Struct, FVector, m_CurrentMove_DirectionVector) \
    F(Float, m_fCurrentMove_Rotation_MoveTarget_CosAngle) \
    F(Float, m_fCurrentMove_Rotation_MoveTarget_AbsAngle) \
    F(Obj, AActor, m_pCurrentMove_WeaponAmingActorForAnim) \
    F(Float, m_fCurrentMove_Rotation_WeaponAimingActor_CosAngle) \
    F(Int, m_iFakePhysicValidityFlag) \
    F(Struct, FVector, m_FakePhysic_Velocity) \
    F(Struct, FVector, m_FakePhysic_Acceleration) \
    F(Float, m_fFakePhysic_VelocitySize) \
    F(Int, m_iCurrentAnimSet) \
    F(Int, m_iPendingAnimationSet) \
    F(ArrStr, m_aAnimSetNames) \
    F(ArrStr, m_aAddAnimSetNames) \
    F(Byte, m_eCurrentLookatState) \
    F(Float, m_CurrentMove_LookAtReleaseTimer) \
    F(Float, m_CurrentMove_LookAtReleaseDuration) \
    F(BitsBegin) F(Bit, m_bUseARmsFakeCorrectionForLookat) F(BitsEnd) \
    F(StructN, FLinearCurve, m_apLookAtParametersCurves_LeftRight, 3) \
    F(StructN, FLinearCurve, m_apLookAtParametersCurves_UpDown, 3) \
    F(ArrStruct, FAnimationSetDesc, m_aAnimationSets) \
    F(Obj, UInfoOfAnim, AnimInfo) \
    F(BitsBegin) F(Bit, m_bAutoChangeSet_MovementProcess) F(Bit, m_bBrakingProcedure_PreferLeftFoot) \
    F(Bit, bIsIdle) F(Bit, bWaitForAnim) F(Bit, bWasCrouched) F(Bit, FootTurning) F(Bit, bIsTyping) \
    F(Bit, bIsFemale) F(Bit, bDoTorsoTwist) F(Bit, m_bLookAtParametersChanged) \
    F(Bit, m_bLookAtParameter_CenterViewWhenMaxAngleReached) F(BitsEnd) \
    F(Int, m_iNbCompleteMoveCyclesBeforeStopping) \
    F(Float, m_fBrakingProcedure_SpeedModifier) \
    F(Float, m_fCurrentMoveLeftFootError) \
    F(Float, m_fCurrentMoveRightFootError) \
    F(Float, m_fContractionRatioForBrakingDistance) \
    F(Float, m_fCurrentMoveLongitudinalCoeff) \
    F(Float, m_fCurrentMoveLateralCoeff) \
    F(Float, m_fPreviousMoveLongitudinalCoeff) \
    F(Float, m_fPreviousMoveLateralCoeff) \
    F(Byte, m_eLongitudinalMoveMode) \
    F(Float, m_fWishedYawToAimAtTarget_FootTurning) \
    F(Float, m_fDEBUG_CurrentAnimRootMotionScale) \
    F(Struct, FVector, OldVelocity) \
    F(Name, AirStillAnim) \
    F(Name, TakeoffStillAnim) \
    F(Name, IdleCrouchAnim) \
    F(Name, IdleSwimAnim) \
    F(Name, IdleRestAnim) \
    F(Name, IdleChatAnim) \
    F(Name, AnimAction) \
    F(Float, IdleTime) \
    F(Int, m_eLookAtMode) \
    F(Float, m_fLookAtParameter_Eyes_LeftRight) \
    F(Float, m_fLookAtParameter_Head_LeftRight) \
    F(Float, m_fLookAtParameter_Torso_LeftRight) \
    F(Float, m_fLookAtParameter_Eyes_UpDown) \
    F(Float, m_fLookAtParameter_Head_UpDown) \
    F(Float, m_fLookAtParameter_Torso_UpDown) \
    F(Float, m_fLookAtParameter_FootTurning) \
    F(Float, m_fLookAtParameter_HeadSensitivity) \
    F(Float, m_fLookAtParameter_TorsoSensitivity) \
    F(FloatN, m_afPreviousLookAtCoeffs_LeftRight, 3) \
    F(FloatN, m_afPreviousLookAtCoeffs_UpDown, 3) \
    F(FloatN, m_afPreviousLookAtCoeffs_UseBones, 3) \
    F(Float, NetRelevancyTime) \
    F(Obj, APlayerController, LastRealViewer) \
    F(Obj, AActor, LastViewer) \
    F(Float, LastLocTime) \
    F(Struct, FCompressedPosition, PawnPosition) \
    F(BitsBegin) F(Bit, bUseCompressedPosition) F(Bit, bCachedRelevant) \
    F(Bit, bCrawler) F(Bit, bAmbientCreature) F(Bit, bNoWeaponFiring) F(Bit, bDirectHitWall) \
    F(Bit, bUseRootMotionScale) F(Bit, bPhysicsAnimUpdate) F(Bit, bPlayedDeath) \
    F(Bit, bSimGravityDisabled) F(Bit, bStationary) F(BitsEnd) \
    F(Obj, AWeapon, Weapon) \
    F(Obj, AInventory, SelectedItem) \
    F(Obj, APhysicsVolume, HeadVolume) \
    F(Obj, ATriggerVolume, TriggerVolume) \
    F(Name, AIScriptTag) \
    F(Float, HeadScale) \
    F(Struct, FVector, WalkBob) \
    F(Class, HitDamageType) \
    F(Struct, FVector, TakeHitLocation) \
    F(ArrName, TauntAnims) \
    F(StrN, TauntAnimNames, 16) \
    F(BitsBegin) F(Bit, bScriptPostRender) F(Bit, bNoTeamBeacon) \
    F(BitsEnd)

// An anim-driven pawn's animation set. The two selection lists are the
// script's alone; their entries are kept as bytes.
#define FIELDS_FAnimationSetDesc(F) \
    F(ArrByte, m_AnimSetWeaponHoldType) \
    F(ArrByte, m_AnimSetMoveFlags) \
    F(ArrName, m_aAnimNames) \
    F(Float, m_fStartDistRange) \
    F(Float, m_fSpeedMove) \
    F(Float, m_fMoveCycleDistance) \
    F(ArrFloat, m_afBrakingDistances) \
    F(BitsBegin) F(Bit, m_bUseFrontMoveOnly) F(BitsEnd) \
    F(Float, m_fTweenTime_AnimSetChange_InstantStopping) \
    F(Float, m_RotationRate_Yaw) \
    F(Float, m_fCollisionRadius) \
    F(Float, m_fCollisionHeight)

#define FIELDS_AController(F) \
    F(Str, VoiceType) \
    F(Obj, APawn, Pawn) \
    F(Obj, APlayerReplicationInfo, PlayerReplicationInfo) \
    F(Float, SightCounter) \
    F(Obj, APawn, Enemy) \
    F(Obj, AProjectile, WarningProjectile) \
    F(Float, WarningDelay) \
    F(Obj, AActor, Focus) \
    F(Struct, FVector, FocalPoint) \
    F(Obj, APawn, MonitoredPawn) \
    F(Struct, FVector, MonitorStartLoc) \
    F(Float, MonitorMaxDistSq) \
    F(Float, MoveTimer) \
    F(Struct, FVector, Destination) \
    F(Float, MinHitWall) \
    F(Struct, FVector, ViewY) \
    F(BitsBegin) F(Bit, bNotifyFallingHitWall) F(Bit, bIsPlayer) F(Bit, bNotifyApex) F(Bit, bJumpOverWall) \
    F(Bit, bInDodgeMove) F(Bit, bNotifyPostLanded) F(Bit, bAdjusting) F(Bit, bAdvancedTactics) \
    F(Bit, bPreparingMove) F(BitsEnd) \
    F(Float, DodgeLandZ) \
    F(Obj, AActor, MoveTarget) \
    F(Float, FocusLead) \
    F(Obj, UReachSpec, CurrentPath) \
    F(Struct, FVector, CurrentPathDir) \
    F(Struct, FVector, AdjustLoc) \
    F(Obj, AMover, PendingMover) \
    F(Obj, AVehicle, LastBlockingVehicle) \
    F(Obj, AController, nextController) \
    F(Int, PlayerNum) \
    F(BitsBegin) F(Bit, bCanOpenDoors) F(Bit, bCanDoSpecial) F(Bit, bLOSflag) F(Bit, bEnemyInfoValid) \
    F(Bit, bSlowerZAcquire) F(Bit, bUsePlayerHearing) F(BitsEnd) \
    F(Float, Stimulus) \
    F(Struct, FVector, LastSeenPos) \
    F(Struct, FVector, LastSeeingPos) \
    F(Float, LastSeenTime) \
    F(Obj, AActor, NextMoveTarget) \
    F(ObjN, AActor, GoalList, 4) \
    F(Float, DodgeToGoalPct) \
    F(ObjN, AActor, RouteCache, 16) \
    F(Obj, UReachSpec, NextRoutePath) \
    F(Obj, AActor, RouteGoal) \
    F(ObjN, AAvoidMarker, FearSpots, 2) \
    F(Obj, AActor, LastFailedReach) \
    F(Float, FailedReachTime) \
    F(Struct, FVector, FailedReachLocation) \
    F(Float, RouteDist) \
    F(Float, LastRouteFind) \
    F(Struct, FVector, DirectionHint) \
    F(Float, RespawnPredictionTime) \
    F(Float, GroundPitchTime) \
    F(InputByte, bFire) \
    F(InputByte, bReload)

// A move correction the server still owes its client; the other members join with the network code.
#define FIELDS_FClientAdjustment(F) \
    F(Float, TimeStamp)

#define FIELDS_FStoredChatPassword(F) \
    F(Str, ChatRoomName) \
    F(Str, ChatRoomPassword)

// One name queued for the next frame: its text, colour and screen place.
#define FIELDS_FPlayerNameInfo(F) \
    F(Str, PlayerName) \
    F(Struct, FColor, NameColor) \
    F(Float, XPos) \
    F(Float, YPos)

#define FIELDS_APlayerController(F) \
    F(Obj, AGameReplicationInfo, GameReplicationInfo) \
    F(Obj, AAnnouncerVoice, StatusAnnouncer) \
    F(Obj, AAnnouncerVoice, RewardAnnouncer) \
    F(ArrObj, UCameraEffect, CameraEffects) \
    F(Struct, FMatrix, RenderWorldToCamera) \
    F(Str, Song) \
    F(StrN, ProgressMessage, 4) \
    F(Str, QuickSaveString) \
    F(Str, NoPauseMessage) \
    F(Str, ViewingFrom) \
    F(Str, OwnCamera) \
    F(Str, StatsUsername) \
    F(Str, StatsPassword) \
    F(Str, PlayerChatType) \
    F(ArrStruct, FPlayerNameInfo, PlayerNameArray) \
    F(Str, MidGameMenuClass) \
    F(Str, DemoMenuClass) \
    F(Str, AdminMenuClass) \
    F(Str, ChatPasswordMenuClass) \
    F(ArrStruct, FStoredChatPassword, StoredChatPasswords) \
    F(Str, LastActiveChannel) \
    F(Str, VoiceChatCodec) \
    F(Str, VoiceChatLANCodec) \
    F(Str, ChatPassword) \
    F(Str, DefaultActiveChannel) \
    F(StrN, LastBroadcastString, 4) \
    F(Str, PlayerOwnerName) \
    F(Obj, UPlayer, Player) \
    F(Obj, UObject, PlayerInput) \
    F(InputFloat, aForward) \
    F(InputFloat, aStrafe) \
    F(InputFloat, aTurn) \
    F(InputByte, bDuck) \
    F(InputByte, bPressedJump) \
    F(Obj, AActor, ViewTarget) \
    F(Struct, FRotator, TargetViewRotation) \
    F(Float, TargetEyeHeight) \
    F(Float, TimeSinceLastFogChange) \
    F(Int, ShowFlags) \
    F(Int, RendMap) \
    F(BitsBegin) F(Bit, bBehindView) F(Bit, bShortConnectTimeOut) F(Bit, bMainPadRumbleIsInfinite) \
    F(Bit, bMainPadRumbleStop) F(Bit, bMainPadRumblePause) F(Bit, MainPadRumbleActivate) \
    F(Bit, bShowSubtitles) \
    F(BitsEnd) \
    F(Float, LastActiveTime) \
    F(Float, ServerTimeStamp) \
    F(Float, TimeMargin) \
    F(Float, MaxTimeMargin) \
    F(Struct, FClientAdjustment, PendingAdjustment) \
    F(Float, MainPadRumbleDelay) \
    F(Float, MainPadRumbleIntensity) \
    F(Float, MainPadNextRumbleStart) \
    F(Int, Misc1) \
    F(Float, NextSpeedChange) \
    F(Int, UseFixedVisibility) \
    F(Struct, FVector, FixedLocation) \
    F(Struct, FRotator, FixedRotation) \
    F(Int, EnemyTurnSpeed) \
    F(Struct, FVector, FailedPathStart) \
    F(Obj, AController, RealViewTarget) \
    F(Obj, UObject, CheatManager) \
    F(Obj, UObject, AdminManager) \
    F(Float, LastPlayerCalcView) \
    F(Float, ProgressTimeOut) \
    F(Struct, FVector, vShootOrientation) \
    F(Struct, FVector, vShootDirection) \
    F(Obj, AHUD, myHUD) \
    F(Obj, UTexture, TeamBeaconTexture) \
    F(Obj, UTexture, SpeakingBeaconTexture) \
    F(Float, TeamBeaconMaxDist) \
    F(Float, TeamBeaconPlayerInfoMaxDist) \
    F(BitsBegin) F(Bit, bHideSpectatorBeacons) F(Bit, bHideVehicleNoEntryIndicator) \
    F(Bit, bEnableGUIForceFeedback) F(Bit, bForceFeedbackSupported) F(Bit, bWasSaturated) \
    F(Bit, bAllActorsRelevant) F(Bit, bIsSpaceFighter) \
    F(BitsEnd)

#define FIELDS_FSVehicleIcon(F) \
    F(Obj, UMaterial, Material) \
    F(Float, X) \
    F(Float, Y) \
    F(Float, SizeX) \
    F(Float, SizeY) \
    F(BitsBegin) F(Bit, bIsGreyScale) F(BitsEnd)

#define FIELDS_AAIController(F) \
    F(Int, CurrentGoalIndex) \
    F(ArrInt, GoalArray) \
    F(Obj, AActor, LookAtTarget) \
    F(BitsBegin) F(Bit, bIsActive) F(Bit, bPendingDesactivation) F(Bit, bBehaviorTemporaryFreezed) \
    F(Bit, bAdjustFromWalls) F(Bit, bPlannedJump) \
    F(BitsEnd) \
    F(Obj, AAIScript, MyScript) \
    F(Float, Skill) \
    F(BitsBegin) F(Bit, bNotResponsive) \
    F(BitsEnd) \
    F(Struct, FVector, TargetLocation) \
    F(Obj, AActor, TargetActor) \
    F(Obj, AAIPawn, AIPawn) \
    F(Byte, CurrentLookAtMode) \
    F(Obj, AActor, AimedTarget)

#define FIELDS_AAIPawn(F) \
    F(NameN, AnimName_Surrender_Bg, 2) \
    F(NameN, AnimName_Surrender_Cy, 2) \
    F(NameN, AnimName_Surrender_Ed, 2) \
    F(NameN, AnimName_BarkLeaderSurrender_Bg, 2) \
    F(Name, AnimName_BarkLeaderSurrender_Cy) \
    F(NameN, AnimName_Submited_Bg, 2) \
    F(Name, AnimName_Submited_Cy) \
    F(Name, AnimName_Scared_Bg) \
    F(Name, AnimName_Scared_Cy) \
    F(Name, AnimName_WeaponReload) \
    F(Obj, AAIController, AIController) \
    F(BitsBegin) F(Bit, bKnockedByPlayer) \
    F(BitsEnd) \
    F(Byte, Bark_Type) \
    F(Obj, USound, Sounds_Barks) \
    F(ArrInt, InitZone) \
    F(Struct, FVector, SpawnLocation) \
    F(BitsBegin) F(Bit, bDropWeaponOnDied) \
    F(BitsEnd) \
    F(Obj, APickup, DroppedItemWhenSubmited) \
    F(Obj, APickup, DroppedItemWhenDead) \
    F(BitsBegin) F(Bit, bHostileTarget) \
    F(BitsEnd)

#define FIELDS_AVehicle(F) \
    F(BitsBegin) F(Bit, bVehicleShadows) F(Bit, bDriving) F(Bit, bOldDriving) F(Bit, bDrawVehicleShadow) \
    F(Bit, bDrawDriverInTP) F(Bit, bDriverCollideActors) F(Bit, bRelativeExitPos) F(Bit, bDefensive) \
    F(Bit, bAutoTurret) F(Bit, bRemoteControlled) F(Bit, bEjectDriver) F(Bit, bTurnInPlace) \
    F(Bit, bFollowLookDir) F(Bit, bNonHumanControl) F(Bit, bStalled) F(Bit, bVehicleDestroyed) \
    F(Bit, bShowDamageOverlay) F(Bit, bDropDetail) F(Bit, bNoFriendlyFire) F(Bit, bCanHover) \
    F(Bit, bCanDoTrickJumps) F(Bit, bDrawMeshInFP) F(Bit, bZeroPCRotOnEntry) \
    F(Bit, bPCRelativeFPRotation) F(Bit, bWeaponisFiring) F(Bit, bWeaponisAltFiring) F(Bit, bTeamLocked) \
    F(Bit, bEnterringUnlocks) F(Bit, bCanFlip) F(Bit, bAllowViewChange) F(Bit, bAllowWeaponToss) \
    F(Bit, bHUDTrackVehicle) F(Bit, bHasRadar) F(Bit, bHasHandbrake) F(Bit, bScriptedRise) \
    F(Bit, bKeyVehicle) F(Bit, bSeparateTurretFocus) F(Bit, bHighScoreKill) F(Bit, bAdjustDriversHead) \
    F(Bit, bEnemyLockedOn) F(Bit, bDesiredBehindView) F(Bit, bHideRemoteDriver) F(Bit, bShowChargingBar) \
    F(Bit, bDriverHoldsFlag) F(Bit, bCanCarryFlag) F(Bit, bSpawnProtected) F(Bit, bFPNoZFromCameraPitch) \
    F(BitsEnd) \
    F(Byte, StuckCount) \
    F(Byte, Team) \
    F(Byte, OldTeam) \
    F(Byte, PrevTeam) \
    F(Struct, FRotator, PlayerEnterredRotation) \
    F(Float, EjectMomentum) \
    F(Class, AutoTurretControllerClass) \
    F(Float, Steering) \
    F(Float, Throttle) \
    F(Float, Rise) \
    F(Int, DriverViewPitch) \
    F(Int, DriverViewYaw) \
    F(Float, ThrottleTime) \
    F(Float, StuckTime) \
    F(Float, VehicleMovingTime) \
    F(Struct, FVector, DrivePos) \
    F(Struct, FRotator, DriveRot) \
    F(Name, DriveAnim) \
    F(ArrStruct, FVector, ExitPositions) \
    F(Struct, FVector, EntryPosition) \
    F(Float, EntryRadius) \
    F(Struct, FVector, FPCamPos) \
    F(Struct, FVector, FPCamViewOffset) \
    F(Float, TPCamDistance) \
    F(Str, CenterSpringForce) \
    F(Int, CenterSpringRangePitch) \
    F(Int, CenterSpringRangeRoll) \
    F(Struct, FVector, TPCamLookat) \
    F(Struct, FVector, TPCamWorldOffset) \
    F(Float, DesiredTPCamDistance) \
    F(Float, LastCameraCalcTime) \
    F(Float, CameraSpeed) \
    F(Struct, FRange, TPCamDistRange) \
    F(Int, MaxViewYaw) \
    F(Int, MaxViewPitch) \
    F(Obj, APawn, Driver) \
    F(Obj, ASVehicleFactory, ParentFactory) \
    F(StrN, TransEffects, 2) \
    F(Float, MomentumMult) \
    F(Float, DriverDamageMult) \
    F(Str, LockOnClassString) \
    F(Float, LastLockWarningTime) \
    F(Float, LockWarningInterval) \
    F(Obj, AVehicle, NextVehicle) \
    F(Str, VehiclePositionString) \
    F(Str, VehicleNameString) \
    F(Str, VehicleDescription) \
    F(Obj, UTexture, TeamBeaconTexture) \
    F(Obj, UTexture, NoEntryTexture) \
    F(Obj, UMaterial, TeamBeaconBorderMaterial) \
    F(Obj, AAIMarker, myMarker) \
    F(Float, MinRunOverSpeed) \
    F(Class, RanOverDamageType) \
    F(Class, CrushedDamageType) \
    F(Obj, USound, RanOverSound) \
    F(Name, StolenAnnouncement) \
    F(Obj, USound, StolenSound) \
    F(Float, LinkHealMult) \
    F(Float, OldSteering) \
    F(Float, VehicleLostTime) \
    F(Float, TeamUseTime) \
    F(Float, PlayerStartTime) \
    F(Float, MaxDesireability) \
    F(Float, AIMoveCheckTime) \
    F(Float, ObjectiveGetOutDist) \
    F(Name, FlagBone) \
    F(Struct, FVector, FlagOffset) \
    F(Struct, FRotator, FlagRotation) \
    F(Float, WheelsScale) \
    F(ArrObj, USound, HornSounds) \
    F(Float, LastHornTime) \
    F(ArrObj, USound, BulletSounds) \
    F(Float, WaterDamage) \
    F(Class, VehicleDrowningDamType) \
    F(Class, HUDOverlayClass) \
    F(Obj, AActor, HudOverlay) \
    F(Struct, FVector, HUDOverlayOffset) \
    F(Float, HUDOverlayFOV) \
    F(ObjN, UMaterial, SpawnOverlay, 2) \
    F(Struct, FSVehicleIcon, VehicleIcon)

// A wheeled vehicle and one wheel of it: script and package data fill them;
// no native code simulates them here.
#define FIELDS_ASVehicle(F) \
    F(ArrObj, USVehicleWheel, Wheels) \
    F(BitsBegin) F(Bit, bVehicleOnGround) F(BitsEnd) \
    F(Float, VehicleMass) \
    F(Float, FlipTorque) \
    F(Float, FlipTime) \
    F(Float, FlipScale) \
    F(Float, FlipTimeLeft) \
    F(Struct, FVector, FlipAxis) \
    F(Class, DestroyEffectClass)

#define FIELDS_USVehicleWheel(F) \
    F(Float, Steer) \
    F(Float, DriveForce) \
    F(Float, LongFriction) \
    F(Float, LatFriction) \
    F(Float, LongSlip) \
    F(Float, LatSlip) \
    F(Float, ChassisTorque) \
    F(BitsBegin) F(Bit, bPoweredWheel) F(Bit, bHandbrakeWheel) F(Bit, bTrackWheel) F(Bit, bLeftTrack) F(BitsEnd) \
    F(Byte, SteerType) \
    F(Name, BoneName) \
    F(Byte, BoneRollAxis) \
    F(Byte, BoneSteerAxis) \
    F(Struct, FVector, BoneOffset) \
    F(Float, WheelRadius) \
    F(Float, Softness) \
    F(Float, PenScale) \
    F(Float, PenOffset) \
    F(Float, Restitution) \
    F(Float, Adhesion) \
    F(Float, WheelInertia) \
    F(Float, SuspensionTravel) \
    F(Float, SuspensionOffset) \
    F(Float, HandbrakeSlipFactor) \
    F(Float, HandbrakeFrictionFactor) \
    F(Float, SuspensionMaxRenderTravel) \
    F(Name, SupportBoneName) \
    F(Byte, SupportBoneAxis) \
    F(Struct, FInterpCurve, LongFrictionFunc) \
    F(Struct, FInterpCurve, LatSlipFunc) \
    F(Struct, FVector, WheelPosition) \
    F(Float, SupportPivotDistance) \
    F(BitsBegin) F(Bit, bWheelOnGround) F(BitsEnd) \
    F(Float, TireLoad) \
    F(Struct, FVector, WheelDir) \
    F(Struct, FVector, WheelAxle) \
    F(Float, SpinVel) \
    F(Float, TrackVel) \
    F(Float, SlipAngle) \
    F(Float, SlipVel) \
    F(Float, SuspensionPosition) \
    F(Float, CurrentRotation) \
    F(Int, KContact)

#define FIELDS_AVehiclePart(F) \
    F(BitsBegin) F(Bit, bUpdating) \
    F(BitsEnd)

#define FIELDS_ASVehicleFactory(F) \
    F(Class, VehicleClass) \
    F(Int, MaxVehicleCount) \
    F(Int, VehicleCount) \
    F(Obj, ANavigationPoint, myMarker)

#define FIELDS_ASVehicleTrigger(F) \
    F(BitsBegin) F(Bit, bEnabled) F(Bit, BACKUP_bEnabled) F(Bit, bMarkWithPath) \
    F(BitsEnd) \
    F(Obj, ANavigationPoint, myMarker)

#define FIELDS_AAIScript(F) \
    F(Class, ControllerClass) \
    F(BitsBegin) F(Bit, bNavigate) F(Bit, bLoggingEnabled) \
    F(BitsEnd) \
    F(Obj, AAIMarker, myMarker)

// The player controller's own objects: script gives them their contents.
#define FIELDS_UCheatManager(F)
#define FIELDS_UPlayerInput(F)
#define FIELDS_UAdminBase(F)
