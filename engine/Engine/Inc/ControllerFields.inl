// ControllerFields.inl: the field lists of the controllers, pawns and vehicles, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

// The pawn and controller bases keep the members that construction and
// teardown touch; their full structures join with the pawn code.
#define FIELDS_APawn(F) \
    F(Str, OwnerName) \
    F(Str, MenuName) \
    F(ArrName, TauntAnims) \
    F(StrN, TauntAnimNames, 16) \
    F(StructN, FLinearCurve, m_apLookAtParametersCurves_LeftRight, 3) \
    F(StructN, FLinearCurve, m_apLookAtParametersCurves_UpDown, 3) \
    F(ArrStr, m_aAnimSetNames) \
    F(ArrStr, m_aAddAnimSetNames) \
    F(Obj, AController, Controller) \
    F(Float, BaseEyeHeight) \
    F(Float, EyeHeight) \
    F(Float, GroundSpeed) \
    F(BitsBegin) F(Bit, bAmbientCreature) F(BitsEnd)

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
    F(Float, MonitorMaxDistSq)

// A move correction the server still owes its client; the other members join with the network code.
#define FIELDS_FClientAdjustment(F) \
    F(Float, TimeStamp)

#define FIELDS_FStoredChatPassword(F) \
    F(Str, ChatRoomName) \
    F(Str, ChatRoomPassword)

#define FIELDS_FPlayerNameInfo(F) \
    F(Str, PlayerName)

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
    F(Obj, AActor, ViewTarget) \
    F(Struct, FRotator, TargetViewRotation) \
    F(Float, TargetEyeHeight) \
    F(Float, TimeSinceLastFogChange) \
    F(Int, ShowFlags) \
    F(Int, RendMap) \
    F(BitsBegin) F(Bit, bBehindView) F(Bit, bShortConnectTimeOut) F(Bit, bMainPadRumbleIsInfinite) \
    F(Bit, bMainPadRumbleStop) F(Bit, bMainPadRumblePause) F(Bit, MainPadRumbleActivate) \
    F(BitsEnd) \
    F(Float, LastActiveTime) \
    F(Float, ServerTimeStamp) \
    F(Float, TimeMargin) \
    F(Float, MaxTimeMargin) \
    F(Struct, FClientAdjustment, PendingAdjustment) \
    F(Float, MainPadRumbleDelay) \
    F(Float, MainPadRumbleIntensity) \
    F(Int, Misc1) \
    F(Float, NextSpeedChange) \
    F(Int, UseFixedVisibility) \
    F(Struct, FVector, FixedLocation) \
    F(Struct, FRotator, FixedRotation)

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

