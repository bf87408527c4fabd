// GameContentFields.inl: the field lists of the game content classes and the
// records they embed, in declaration order (see NativeFields.h for the row
// kinds). A class lists the fields native code reads or writes; the script
// class adds its own after them.

#define FIELDS_FsDeadZoneRotationParam(F) \
    F(Float, MaxXBeforeRotate) \
    F(Float, MaxYBeforeRotateUp) \
    F(Float, MaxYBeforeRotateDown) \
    F(Float, YawSpeedMin) \
    F(Float, YawSpeedMax) \
    F(Float, PitchSpeedMin) \
    F(Float, PitchSpeedMax) \
    F(BitsBegin) F(Bit, RollZone) F(BitsEnd) \
    F(Float, RollMaxAngle) \
    F(Float, RollMaxSpeedCoeff) \
    F(Float, RollMaxHorizonLeft) \
    F(Float, RollMaxHorizonRight) \
    F(Float, RollSpeedCoeffY)

#define FIELDS_FsPlayerControllerPointerConfig(F) \
    F(Struct, FsDeadZoneRotationParam, PreDeadZoneRotation) \
    F(Struct, FsDeadZoneRotationParam, DeadZoneRotation) \
    F(Float, PointerSensibilityX) \
    F(Float, PointerSensibilityY) \
    F(Float, PointerBorderX) \
    F(Float, PointerBorderY) \
    F(Float, InclinaisonRotationCoeff) \
    F(Name, ConfigName)

#define FIELDS_FSMapInfo(F) \
    F(Str, NomMap) \
    F(Int, iIndexMap) \
    F(BitsBegin) F(Bit, bFinalMap) F(BitsEnd)

#define FIELDS_FSavedMapProgression(F) \
    F(Float, fTime) \
    F(Int, iBFired) \
    F(Int, iBHit) \
    F(Int, iKAttacks) \
    F(Int, iKHits) \
    F(Int, iVuveredScore)

#define FIELDS_FPlayerPracticeLevel(F) \
    F(Byte, SwordDuel) \
    F(Byte, StandShooting) \
    F(Byte, Freeze) \
    F(Byte, Dummy)

// Ranks: 0 none, 1..5 the letters A..E.
#define FIELDS_FStatsPlayer(F) \
    F(Float, fStartTime) \
    F(Float, fEndTime) \
    F(Int, iBulletsFired) \
    F(Int, iBHit) \
    F(Int, iKatanaAttacks) \
    F(Int, iKHit) \
    F(Int, iKDodges) \
    F(Int, iKParries) \
    F(Int, iKCombos) \
    F(Int, iNMICount) \
    F(Int, iBKilled) \
    F(Int, iKKilled) \
    F(Int, iBNeutralized) \
    F(Int, iKNeutralized) \
    F(Int, iPlayerBHits) \
    F(Int, iPlayerKHits) \
    F(Int, iVuveredBonus) \
    F(Int, iVuveredBonusEndOfMap) \
    F(Int, iVuveredBonusAtLevelStart) \
    F(Byte, RankTimeObtain) \
    F(Byte, RankPrecisionObtain) \
    F(Byte, RankVuverednPointObtain)

#define FIELDS_FSlotInfos(F) \
    F(Struct, FSavedMapProgression, PrevMapPart) \
    F(Struct, FPlayerPracticeLevel, LevelOfPracticePlayer) \
    F(Str, LastMapReached) \
    F(Float, TotalTimeOnSlot) \
    F(Int, ReachedVuveredScore) \
    F(Str, VGameVariableValues) \
    F(Struct, FStatsPlayer, currentStats)

#define FIELDS_ASample(F)

// Keep GAMECONTENT_MapCount and GAMECONTENT_SlotCount in step with the counts here.
// The per-map statistics and the slots' records are the profile's progress:
// config, so that the user configuration written to the profile holds them.
#define FIELDS_APC_PlayerController(F) \
    F(ArrStr, m_aAnimSetNames) \
    F(ConfigStructN, FStatsPlayer, LevelStats, 19) \
    F(ConfigStructN, FSlotInfos, Slots, 4) \
    F(Int, iCurrentSlot) \
    F(StructN, FSMapInfo, MapsInfos, 42) \
    F(StructN, FsPlayerControllerPointerConfig, PointerConfig, 3) \
    F(ConfigByte, InitialPointerConfig) \
    F(Byte, PointerConfigCurrent) \
    F(ConfigByte, SliceControlMode) \
    F(BitsBegin) F(Bit, FreezeShootIsActive) F(Bit, bAllowRumble) F(Bit, bAllowSpeaker) F(Bit, bIsLockAllowed) \
    F(Bit, bDisplayCrossHair) \
    F(BitsEnd) \
    F(ConfigFloat, GlobalSoundVolume) \
    F(ConfigFloat, SpeakerVolume) \
    F(Float, fCrossHairX) \
    F(Float, fCrossHairY) \
    F(Struct, FVector, vCamLocation) \
    F(Struct, FRotator, rCamRotation) \
    F(Float, HandRollOffset) \
    F(Obj, AActor, MyArm) \
    F(Ptr, USkeletalMeshInstance, m_pCurrentMesh_Arm) \
    F(Ptr, USkeletalMeshInstance, m_pCurrentMesh_Weapon) \
    F(Name, pcpc_UpperArmBone) \
    F(Name, pcpc_ForeArmBone) \
    F(Name, pcpc_HandBone) \
    F(Name, pcpc_RGunHelp) \
    F(Name, pcpc_LeftArmIKChainName) \
    F(Name, pcpc_LeftHandBone) \
    F(Name, pcpc_LeftUpperArmBone) \
    F(Float, m_fScreenCursorToAim_X) \
    F(Float, m_fScreenCursorToAim_Y) \
    F(Float, m_fInternalScreenCursorToAim_X) \
    F(Float, m_fInternalScreenCursorToAim_Y) \
    F(Float, m_fInternalScreenCursorToAim_X_BeforeSmooth) \
    F(Float, m_fInternalScreenCursorToAim_Y_BeforeSmooth) \
    F(Float, m_fPerspectiveFOV_World) \
    F(Float, m_fPerspectiveFOV_FPS) \
    F(Struct, FMatrix, m_InversePerspectiveMatrix_World) \
    F(Struct, FMatrix, m_PerspectiveMatrix_FPS) \
    F(Float, m_fCurrentPawnVelocity) \
    F(Float, m_fSmoothDirection_Timer) \
    F(Float, m_fSmoothDirection_Duration) \
    F(Float, m_fSmoothCursor_Timer) \
    F(Float, m_fSmoothCursor_Duration) \
    F(Float, m_fGenericTimer) \
    F(Float, m_fDeltaT) \
    F(Byte, m_eCurrentFpsMode) \
    F(Struct, FVector, m_PreviousRealTimeOffset) \
    F(Float, m_fRealTimOffsetInertia)

// Keep KILLER_ObjectivesPerRound in step with the count of Objectives.
#define FIELDS_AMPKillerObjective(F) \
    F(Str, DescriptionString) \
    F(Int, Penalty) \
    F(Int, Score) \
    F(Obj, APlayerController, Player) \
    F(Int, Victim) \
    F(Class, Weapon) \
    F(BitsBegin) F(Bit, bMustHeadshot) F(Bit, bMysteryVictim) F(Bit, bMysteryWeapon) F(BitsEnd) \
    F(ArrObj, UObject, Mysteries) \
    F(Int, CurrentMystery) \
    F(Float, Advantage) \
    F(Int, DescID) \
    F(ArrStr, KillerMeshNames) \
    F(Int, LinearizedCharacter)

#define FIELDS_AMPKillerObjectiveMultiples(F) \
    F(Int, KillNumber) \
    F(ArrInt, Victims) \
    F(ArrInt, Kills) \
    F(ArrInt, LinearizedCharacters)

#define FIELDS_AMPKillerRound(F) \
    F(ObjN, AMPKillerObjective, Objectives, 4) \
    F(Float, Duration) \
    F(Float, Desirability) \
    F(ArrObj, APlayerController, Winners) \
    F(Int, LinearizedObjective)

#define FIELDS_AMPKillerCycle(F) \
    F(ArrObj, AMPKillerRound, Rounds) \
    F(Int, CurrentRound) \
    F(Int, RealCurrentRound) \
    F(Int, LinearizedRound)
#define FIELDS_FSpriteTextureCoords(F) \
    F(Int, X1) \
    F(Int, Y1) \
    F(Int, X2) \
    F(Int, Y2)

#define FIELDS_FSpriteWidgetBis(F) \
    F(Obj, UMaterial, WidgetTexture) \
    F(Byte, RenderStyle) \
    F(Struct, FSpriteTextureCoords, TextureCoords) \
    F(Float, TextureScale) \
    F(Byte, DrawPivot) \
    F(Float, PosX) \
    F(Float, PosY) \
    F(Int, OffsetX) \
    F(Int, OffsetY) \
    F(Float, Scale) \
    F(Byte, ScaleMode) \
    F(Struct, FColor, Tint)

#define FIELDS_AHUD_BaseHud(F)
#define FIELDS_AHUD_GCHud(F)
#define FIELDS_AMPHudNative(F)
// The game mover's script arrays (VAR_MoveTimes, VAR_StaticMesh,
// VAR_MoveType) follow in its script class: native code never reads them.
#define FIELDS_AGameMover(F) \
    F(BitsBegin) F(Bit, bInitiallyOn) F(BitsEnd) \
    F(Name, MeshAnimSequence) \
    F(Byte, KeyPairMoveType)

#define FIELDS_AMoverDoor(F) \
    F(BitsBegin) F(Bit, bOpened) F(Bit, bUsable) F(Bit, bForceClose) F(BitsEnd) \
    F(Name, DoubleDoorLinkLabel) \
    F(Obj, AMoverDoor, LinkedDoor) \
    F(BitsBegin) F(Bit, DoorInitialized) F(Bit, Locked) F(BitsEnd) \
    F(Byte, RefKeyId) \
    F(BitsBegin) F(Bit, Stucked) F(BitsEnd) \
    F(ObjN, ANavigationPoint, AutoDoorArray, 2) \
    F(ObjN, AActor, DoorBackPointArray, 4)

#define FIELDS_AWP_Root(F) \
    F(BitsBegin) F(Bit, bForceIronSightInit) F(BitsEnd) \
    F(Byte, WeaponName)

#define FIELDS_ADoorTrap(F)
#define FIELDS_ADoorSwinging(F) \
    F(Int, PositiveRotation) \
    F(Int, NegativeRotation) \
    F(Struct, FVector, PositiveLocation) \
    F(Struct, FVector, NegativeLocation) \
    F(Struct, FVector, DoorDirection)
#define FIELDS_ADoorSliding(F)
#define FIELDS_ABypassVolume(F)

#define FIELDS_ABypassPoint(F) \
    F(BitsBegin) F(Bit, bBypassWayIsActive) F(BitsEnd) \
    F(Float, MinDistToTakeBypassWay) \
    F(Obj, ABypassPoint, NextBypassPoint)

#define FIELDS_APatrolPoint(F) \
    F(Byte, WaitFlag) \
    F(Float, SleepTime) \
    F(Float, DeltaSleepTime) \
    F(Obj, AActor, FocusTarget) \
    F(Name, WaitAnim) \
    F(Obj, AController, PawnControler) \
    F(Obj, APatrolPoint, NextPatrolPoint)

// LinkedBreakable and Holder are of script classes; natively plain references.
#define FIELDS_AStrategicPoint(F) \
    F(Obj, AActor, LinkedCover) \
    F(Obj, UObject, LinkedBreakable) \
    F(Float, ZGroundValue) \
    F(BitsBegin) F(Bit, bCoverPoint) F(Bit, bFlightPoint) F(Bit, bAmbushPoint) F(Bit, bBridgePoint) \
    F(Bit, bIsFree) F(Bit, bCanBeReserved) F(BitsEnd) \
    F(Obj, APawn, Holder) \
    F(BitsBegin) F(Bit, bLinkedToAKickableObject) F(Bit, bLinkedToABreakableObject) F(BitsEnd) \
    F(Byte, LeanCapacity) \
    F(StructN, FVector, LeanPosition, 5) \
    F(Byte, LEAN_NONE) \
    F(Byte, LEAN_UP) \
    F(Byte, LEAN_STAND_RIGHT) \
    F(Byte, LEAN_STAND_LEFT) \
    F(Byte, LEAN_CROUCH_RIGHT) \
    F(Byte, LEAN_CROUCH_LEFT) \
    F(Float, ANGLE_OF_COVERPOINT_DETECTION) \
    F(Float, DIST_OF_UNCOVER) \
    F(BitsBegin) F(Bit, bLean_Stand) F(Bit, bLean_Crouch) F(Bit, bLean_Up) F(Bit, bLean_Right) F(Bit, bLean_Left) \
    F(BitsEnd) \
    F(Obj, AStrategicPoint, JumpTargetPoint) \
    F(Byte, CoverSize)

#define FIELDS_AEquilibriumVolume(F) \
    F(Struct, FRotator, WalkingDirection) \
    F(Struct, FVector, vDir) \
    F(Float, fWantedRoll) \
    F(Float, RollSpeed) \
    F(Float, FallingTimer) \
    F(Float, PawnSpeed) \
    F(Float, GlobalTimer) \
    F(BitsBegin) F(Bit, RdmDirection) F(Bit, bIsFalling) F(BitsEnd)
