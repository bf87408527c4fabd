// InfoFields.inl: the field lists of the information actors, in declaration
// order (see NativeFields.h for the row kinds). The zone and level infos hold
// the fields that the engine's native code names; their order puts every
// released member where the teardown order needs it.

#define FIELDS_AInfo(F) \
    F(Str, RulesGroup) \
    F(Str, GameGroup) \
    F(Str, ServerGroup) \
    F(Str, ChatGroup) \
    F(Str, BotsGroup) \
    F(Str, MapVoteGroup) \
    F(Str, KickVoteGroup)

#define FIELDS_AZoneInfo(F) \
    F(Obj, ASkyZoneInfo, SkyZone) \
    F(Str, LocationName) \
    F(BitsBegin) \
    F(Bit, bDistanceFog) F(Bit, bClearToFogColor) F(Bit, bFogPerZone) \
    F(Bit, bLonelyZone) F(Bit, bTerrainZone) \
    F(BitsEnd) \
    F(ArrObj, ATerrainInfo, Terrains) \
    F(Byte, AmbientBrightness) \
    F(Byte, AmbientHue) \
    F(Byte, AmbientSaturation) \
    F(Struct, FColor, DistanceFogColor) \
    F(Float, DistanceFogStart) \
    F(Float, DistanceFogEnd) \
    F(ArrObj, AZoneInfo, ManualExcludes) \
    F(Float, RealDistanceFogEnd) \
    F(Float, DistanceFogEndMin) \
    F(Float, KillZ) \
    F(Byte, KillZType) \
    F(BitsBegin) F(Bit, bSoftKillZ) F(BitsEnd)

#define FIELDS_ALevelInfo(F) \
    F(Float, TimeSeconds) \
    F(Int, Year) \
    F(Int, Month) \
    F(Int, DayOfWeek) \
    F(Int, Day) \
    F(Int, Hour) \
    F(Int, Minute) \
    F(Int, Second) \
    F(Int, Millisecond) \
    F(BitsBegin) F(Bit, bPathsRebuilt) F(Bit, bHasPathNodes) F(BitsEnd) \
    F(Str, Title) \
    F(Str, Author) \
    F(Str, Description) \
    F(Str, DecoTextName) \
    F(Str, ExtraInfo) \
    F(Str, LevelEnterText) \
    F(Str, LocalizedPkg) \
    F(Str, VisibleGroups) \
    F(Str, Song) \
    F(Str, ComputerName) \
    F(Str, EngineVersion) \
    F(Str, MinNetVersion) \
    F(Str, DefaultGameType) \
    F(Str, PreCacheGame) \
    F(Str, NextURL) \
    F(Obj, ULevelSummary, Summary) \
    F(Obj, AGameReplicationInfo, GRI) \
    F(Obj, AZikManager, ZikManager) \
    F(Obj, ATriggerVolume, TriggerVolume) \
    F(ArrObj, UTexture, ForcedTextures) \
    F(ArrObj, UMesh, ForcedMeshes) \
    F(ArrObj, UStaticMesh, ForcedStaticMeshes) \
    F(ArrClass, ForcedClasses) \
    F(ArrObj, USound, ForcedSounds) \
    F(ArrObj, USoundSet, ForcedSoundSets) \
    F(ArrStr, MPClassNames) \
    F(ArrStr, MPMeshNames) \
    F(ArrStr, MPSMeshNames) \
    F(ArrStr, MPTexNames) \
    F(ArrObj, UMaterial, PrecacheMaterials) \
    F(ArrObj, UStaticMesh, PrecacheStaticMeshes) \
    F(ArrClass, SPatterns) \
    F(ArrObj, AScriptedPattern, InstantiatedPatterns) \
    F(Str, SoundPlayingSlot) \
    F(Str, CurrentDialogText) \
    F(ArrStr, CinematicScenesAlreadyDone) \
    F(ArrObj, APawn, ActivePawns) \
    F(Float, TimeDilation) \
    F(Float, PauseDelay) \
    F(Obj, APlayerReplicationInfo, Pauser) \
    F(Byte, DetailMode) \
    F(Byte, NetMode) \
    F(Obj, APhysicsVolume, PhysicsVolume) \
    F(Obj, AGameInfo, Game) \
    F(BitsBegin) F(Bit, bBegunPlay) F(Bit, bDropDetail) F(Bit, bPlayersOnly) F(Bit, bKickLiveIdlers) F(BitsEnd) \
    F(Float, MaxTimeMargin) \
    F(Byte, LevelAction) \
    F(Int, HubStackLevel) \
    F(BitsBegin) F(Bit, bStartup) F(Bit, bIsSaveGame) F(Bit, bSupportSaveGames) F(Bit, bAggressiveLOD) \
    F(Bit, bNextItems) F(BitsEnd) \
    F(Float, AnimMeshGlobalLOD) \
    F(Float, NextSwitchCountdown) \
    F(Obj, AController, ControllerList) \
    F(Obj, ANavigationPoint, NavigationPointList) \
    F(Float, TimeMarginSlack) \
    F(Float, MinTimeMargin) \
    F(Float, StallZ) \
    F(Obj, APlayerController, ReplicationViewer) \
    F(Obj, AActor, ReplicationViewTarget)

#define FIELDS_ASkyZoneInfo(F)

#define FIELDS_AWarpZoneInfo(F) \
    F(Str, OtherSideURL) \
    F(Name, ThisTag) \
    F(BitsBegin) F(Bit, bNoTeleFrag) F(BitsEnd) \
    F(Int, iWarpZone) \
    F(Struct, FCoords, WarpCoords) \
    F(Obj, AWarpZoneInfo, OtherSideActor) \
    F(Obj, UObject, OtherSideLevel) \
    F(StrN, Destinations, 8) \
    F(Int, numDestinations)

#define FIELDS_AZoneIAInfo(F) \
    F(Int, AIActivationDistance) \
    F(BitsBegin) F(Bit, bNoAIZone) F(BitsEnd)

#define FIELDS_AZoneSoundInfo(F) \
    F(Int, ReverbId) \
    F(BitsBegin) F(Bit, bStartWhenEnter) F(Bit, bAlwaysPlay) F(BitsEnd) \
    F(Float, PlayFadeDuration) \
    F(Byte, PlayFadeType) \
    F(Float, StopFadeDuration) \
    F(Byte, StopFadeType) \
    F(Float, fMinDB) \
    F(Int, ZISindex) \
    F(BitsBegin) F(Bit, bIsAmbientPlaying) F(BitsEnd) \
    F(Int, ZIS_N_Fight_Theme) \
    F(Int, ZIS_N_FirstFight_Theme) \
    F(Int, ZIS_N_Explo_Theme) \
    F(Int, ZIS_Zik_Fight_Time) \
    F(Int, ZIS_Reinit_Zik) \
    F(Int, ZIS_Change_Zik) \
    F(BitsBegin) F(Bit, ZIS_Change_Zik_OnlyOnce) F(BitsEnd) \
    F(Int, ZIS_N_StrAmb) \
    F(BitsBegin) F(Bit, ChangedZik) F(BitsEnd)

#define FIELDS_AGameInfo(F) \
    F(BitsBegin) \
    F(Bit, bRestartLevel) F(Bit, bPauseable) F(Bit, bWeaponStay) F(Bit, bCanChangeSkin) F(Bit, bTeamGame) \
    F(Bit, bGameEnded) F(Bit, bOverTime) F(Bit, bAlternateMode) F(Bit, bCanViewOthers) F(Bit, bDelayedStart) \
    F(Bit, bWaitingToStartMatch) F(Bit, bChangeLevels) F(Bit, bAlreadyChanged) F(Bit, bLoggingGame) \
    F(Bit, bEnableStatLogging) F(Bit, bAllowWeaponThrowing) F(Bit, bAllowBehindView) F(Bit, bAdminCanPause) \
    F(Bit, bGameRestarted) F(Bit, bWeaponShouldViewShake) F(Bit, bModViewShake) F(Bit, bForceClassicView) \
    F(Bit, bLowGore) F(Bit, bWelcomePending) F(Bit, bAttractCam) F(Bit, bMustJoinBeforeStart) F(Bit, bTestMode) \
    F(Bit, bAllowVehicles) F(Bit, bAllowMPGameSpeed) F(Bit, bIsSaveGame) F(Bit, bLiberalVehiclePaths) \
    F(Bit, bLargeGameVOIP) \
    F(BitsEnd) \
    F(Int, GoreLevel) \
    F(Float, GameDifficulty) \
    F(Float, AutoAim) \
    F(Float, GameSpeed) \
    F(Float, StartTime) \
    F(Str, DefaultPlayerClassName) \
    F(Str, ScoreBoardType) \
    F(Str, BotMenuType) \
    F(Str, RulesMenuType) \
    F(Str, SettingsMenuType) \
    F(Str, GameUMenuType) \
    F(Str, MultiplayerUMenuType) \
    F(Str, GameOptionsMenuType) \
    F(Str, HUDSettingsMenu) \
    F(Str, HUDType) \
    F(Str, MapListType) \
    F(Str, MapPrefix) \
    F(Str, BeaconName) \
    F(StrN, GoreLevelText, 3) \
    F(Int, ResetCountDown) \
    F(Int, ResetTimeDelay) \
    F(Int, MaxSpectators) \
    F(Int, NumSpectators) \
    F(Int, MaxPlayers) \
    F(Int, NumPlayers) \
    F(Int, NumBots) \
    F(Int, CurrentID) \
    F(Str, DefaultPlayerName) \
    F(Float, FearCostFallOff) \
    F(Int, GoalScore) \
    F(Int, MaxLives) \
    F(Int, TimeLimit) \
    F(Class, DeathMessageClass) \
    F(Class, GameMessageClass) \
    F(Class, SpareMessageClass) \
    F(Class, RevengeMessageClass) \
    F(Name, OtherMesgGroup) \
    F(Str, MutatorClass) \
    F(Obj, AMutator, BaseMutator) \
    F(Str, AccessControlClass) \
    F(Obj, AAccessControl, AccessControl) \
    F(Obj, AGameRules, GameRulesModifiers) \
    F(Str, BroadcastHandlerClass) \
    F(Class, BroadcastClass) \
    F(Obj, ABroadcastHandler, BroadcastHandler) \
    F(Class, PlayerControllerClass) \
    F(Str, PlayerControllerClassName) \
    F(Class, GameReplicationInfoClass) \
    F(Obj, AGameReplicationInfo, GameReplicationInfo) \
    F(Class, VoiceReplicationInfoClass) \
    F(Obj, AVoiceChatReplicationInfo, VoiceReplicationInfo) \
    F(Str, MaplistHandlerType) \
    F(Class, MaplistHandlerClass) \
    F(Obj, AMaplistManagerBase, MaplistHandler) \
    F(Obj, AGameStats, GameStats) \
    F(Str, GameStatsClass) \
    F(Str, DemoCommand) \
    F(Str, GameName) \
    F(Str, Description) \
    F(Str, ScreenShotName) \
    F(Str, DecoTextName) \
    F(Str, Acronym) \
    F(Str, VotingHandlerType) \
    F(Class, VotingHandlerClass) \
    F(Obj, AVotingHandler, VotingHandler) \
    F(Obj, UGameProfile, CurrentGameProfile) \
    F(Obj, UManifest, SaveGameManifest) \
    F(StrN, GIPropsDisplayText, 15) \
    F(StrN, GIPropDescText, 15) \
    F(StrN, GIPropsExtras, 2) \
    F(Obj, AVehicle, VehicleList) \
    F(StrN, CallSigns, 15) \
    F(Str, ServerSkillLevel) \
    F(Float, MaxIdleTime) \
    F(Str, NoBindString) \
    F(Struct, FColor, BindColor) \
    F(Obj, APlayerController, PlayerController)

#define FIELDS_ASavedMove(F) \
    F(Obj, ASavedMove, NextMove) \
    F(Float, TimeStamp) \
    F(Float, Delta) \
    F(BitsBegin) F(Bit, bRun) F(Bit, bDuck) F(Bit, bPressedJump) F(Bit, bDoubleJump) F(BitsEnd) \
    F(Byte, DoubleClickMove) \
    F(Byte, SavedPhysics) \
    F(Struct, FVector, StartLocation) \
    F(Struct, FVector, StartRelativeLocation) \
    F(Struct, FVector, StartVelocity) \
    F(Struct, FVector, StartFloor) \
    F(Struct, FVector, SavedLocation) \
    F(Struct, FVector, SavedVelocity) \
    F(Struct, FVector, SavedRelativeLocation) \
    F(Obj, AActor, StartBase) \
    F(Obj, AActor, EndBase)

#define FIELDS_AInternetInfo(F)

#define FIELDS_AGameStats(F) \
    F(Obj, AFileLog, TempLog) \
    F(Obj, AGameReplicationInfo, GRI) \
    F(BitsBegin) \
    F(Bit, bShowBots) \
    F(BitsEnd) \
    F(Str, Tab) \
    F(BitsBegin) \
    F(Bit, bLocalLog) \
    F(BitsEnd) \
    F(Str, LogFileName)

#define FIELDS_AFileLog(F) \
    F(Ptr, FArchive, LogAr) \
    F(Str, LogFileName) \
    F(Str, TempFileName)
#define FIELDS_AReplicationInfo(F)

#define FIELDS_APlayerReplicationInfo(F) \
    F(Float, Score) \
    F(Float, Deaths) \
    F(Obj, ADecoration, HasFlag) \
    F(Byte, Ping) \
    F(Obj, AVolume, PlayerVolume) \
    F(Obj, AZoneInfo, PlayerZone) \
    F(Int, NumLives) \
    F(Str, PlayerName) \
    F(Str, CharacterName) \
    F(Str, OldCharacterName) \
    F(Str, OldName) \
    F(Str, PreviousName) \
    F(Int, PlayerID) \
    F(Obj, ATeamInfo, Team) \
    F(Int, TeamID) \
    F(Class, VoiceType) \
    F(Str, VoiceTypeName) \
    F(BitsBegin) \
    F(Bit, bAdmin) F(Bit, bIsFemale) F(Bit, bIsSpectator) F(Bit, bOnlySpectator) F(Bit, bWaitingPlayer) \
    F(Bit, bReadyToPlay) F(Bit, bOutOfLives) F(Bit, bBot) F(Bit, bWelcomed) F(Bit, bReceivedPing) F(Bit, bNoTeam) \
    F(Bit, bTeamNotified) \
    F(BitsEnd) \
    F(Byte, PacketLoss) \
    F(Int, StartTime) \
    F(Str, StringDead) \
    F(Str, StringSpectating) \
    F(Str, StringUnknown) \
    F(Int, GoalsScored) \
    F(Int, Kills) \
    F(Obj, AVehicle, CurrentVehicle) \
    F(Obj, ALinkedReplicationInfo, CustomReplicationInfo) \
    F(Obj, AVoiceChatReplicationInfo, VoiceInfo) \
    F(BitsBegin) F(Bit, bRegisteredChatRoom) F(BitsEnd) \
    F(Obj, AVoiceChatRoom, PrivateChatRoom) \
    F(Int, ActiveChannel) \
    F(Int, VoiceMemberMask) \
    F(Byte, VoiceID)

#define FIELDS_ALinkedReplicationInfo(F) \
    F(Obj, ALinkedReplicationInfo, NextReplicationInfo)
