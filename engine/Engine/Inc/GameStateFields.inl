// GameStateFields.inl: the field lists of the game state, teams, mutators, announcers,
// level summaries, log entries, manifests, game profiles and voice chat, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

// Registered with the network and content code; its teardown lives here.
#define FIELDS_FVoiceChatCodec(F) \
    F(Str, Codec) \
    F(Str, DisplayName) \
    F(Str, Description)

#define FIELDS_AVoiceChatReplicationInfo(F) \
    F(Int, PublicMask) \
    F(Int, LocalMask) \
    F(ArrObj, AVoiceChatRoom, Channels) \
    F(ArrStr, PublicChannelNames) \
    F(StrN, VCDisplayText, 6) \
    F(StrN, VCDescText, 6) \
    F(Obj, AGameReplicationInfo, GRI) \
    F(Class, ChatRoomClass) \
    F(ArrStruct, FVoiceChatCodec, InstalledCodec) \
    F(ArrStr, VoIPInternetCodecs) \
    F(ArrStr, VoIPLANCodecs) \
    F(BitsBegin) F(Bit, bEnableVoiceChat) F(Bit, bAllowLocalBroadcast) F(BitsEnd) \
    F(Int, MaxChatters) \
    F(Int, DefaultChannel) \
    F(Float, LocalBroadcastRange) \
    F(Float, DefaultBroadcastRadius) \
    F(Float, BroadcastRadius) \
    F(BitsBegin) F(Bit, bPrivateChat) F(Bit, bRefresh) F(BitsEnd)

#define FIELDS_AVoiceChatRoom(F) \
    F(Obj, AGameReplicationInfo, GRI) \
    F(Obj, AVoiceChatReplicationInfo, VoiceChatManager) \
    F(Obj, AVoiceChatRoom, Parent) \
    F(ArrObj, AVoiceChatRoom, Children) \
    F(Str, Password) \
    F(Int, ChannelIndex) \
    F(BitsBegin) F(Bit, bLocal) F(BitsEnd) \
    F(Int, TeamIndex)

#define FIELDS_APlayerChatManager(F) \
    F(Obj, APlayerController, PlayerOwner)

#define FIELDS_AGameReplicationInfo(F) \
    F(Str, GameName) \
    F(Str, GameClass) \
    F(BitsBegin) F(Bit, bTeamGame) F(Bit, bStopCountDown) F(Bit, bMatchHasBegun) \
    F(Bit, bTeamSymbolsUpdated) F(Bit, bNoTeamSkins) F(Bit, bForceTeamSkins) \
    F(Bit, bForceNoPlayerLights) F(Bit, bAllowPlayerLights) F(Bit, bFastWeaponSwitching) \
    F(Bit, bNoTeamChanges) \
    F(BitsEnd) \
    F(Int, RemainingTime) \
    F(Int, ElapsedTime) \
    F(Int, RemainingMinute) \
    F(Float, SecondCount) \
    F(Int, GoalScore) \
    F(Int, TimeLimit) \
    F(Int, MaxLives) \
    F(Int, MinNetPlayers) \
    F(ObjN, ATeamInfo, Teams, 2) \
    F(Str, ServerName) \
    F(Str, ShortName) \
    F(Str, AdminName) \
    F(Str, AdminEmail) \
    F(Int, ServerRegion) \
    F(Str, MessageOfTheDay) \
    F(Str, MOTDLine1) \
    F(Str, MOTDLine2) \
    F(Str, MOTDLine3) \
    F(Str, MOTDLine4) \
    F(Obj, AActor, Winner) \
    F(Obj, AVoiceChatReplicationInfo, VoiceReplicationInfo) \
    F(ObjN, UTexture, TeamSymbols, 2) \
    F(ArrObj, APlayerReplicationInfo, PRIArray) \
    F(StrN, GRIPropsDisplayText, 4) \
    F(StrN, GRIPropDescText, 4) \
    F(Struct, FVector, FlagPos) \
    F(ByteN, FlagState, 2) \
    F(ObjN, APlayerReplicationInfo, FlagHolder, 2) \
    F(Obj, APlayerReplicationInfo, FlagTarget) \
    F(Int, MatchID) \
    F(Int, BotDifficulty)

#define FIELDS_ATeamInfo(F) \
    F(Str, TeamName) \
    F(Int, Size) \
    F(Float, Score) \
    F(Int, TeamIndex) \
    F(Struct, FColor, TeamColor) \
    F(Struct, FColor, AltTeamColor) \
    F(Obj, AActor, HomeBase) \
    F(Class, DefaultPlayerClass) \
    F(StrN, ColorNames, 4)

#define FIELDS_AMutator(F) \
    F(Obj, AMutator, NextMutator) \
    F(Class, DefaultWeapon) \
    F(Str, DefaultWeaponName) \
    F(BitsBegin) F(Bit, bUserAdded) F(Bit, bAddToServerPackages) \
    F(BitsEnd) \
    F(Str, IconMaterialName) \
    F(Str, ConfigMenuClassName) \
    F(Str, GroupName) \
    F(Str, FriendlyName) \
    F(Str, Description)

#define FIELDS_AAnnouncerVoice(F) \
    F(Str, SoundPackage) \
    F(Str, FallbackSoundPackage) \
    F(Str, AlternateFallbackSoundPackage) \
    F(Str, AnnouncerName) \
    F(ArrInt, CachedSounds) \
    F(BitsBegin) F(Bit, bPrecachedBaseSounds) F(Bit, bPrecachedGameSounds) F(Bit, bEnglishOnly) \
    F(BitsEnd)

#define FIELDS_ULevelSummary(F) \
    F(Str, Title) \
    F(Str, Description) \
    F(Str, LevelEnterText) \
    F(Str, Author) \
    F(Str, DecoTextName) \
    F(Int, IdealPlayerCountMin) \
    F(Int, IdealPlayerCountMax) \
    F(BitsBegin) F(Bit, HideFromMenus) \
    F(BitsEnd) \
    F(Int, SinglePlayerTeamSize) \
    F(Obj, UMaterial, Screenshot) \
    F(Str, ExtraInfo)

#define FIELDS_ULogEntry(F) \
    F(Str, DateTime) \
    F(Str, Entry) \
    F(Obj, ULogEntry, Next)

#define FIELDS_UManifest(F) \
    F(ArrStr, ManifestEntries)

#define FIELDS_UGameProfile(F) \
    F(Str, PackageName) \
    F(Int, ManifestIndex) \
    F(StrN, PositionName, 5) \
    F(ByteN, PlayerPositions, 7) \
    F(ArrStr, PlayerTeam) \
    F(IntN, PlayerLineup, 4) \
    F(Str, EnemyTeam) \
    F(Str, TeamName) \
    F(Str, TeamSymbolName) \
    F(Float, BaseDifficulty) \
    F(Float, Difficulty) \
    F(Int, SalaryCap) \
    F(Str, PlayerName) \
    F(Str, PlayerCharacter) \
    F(Int, Kills) \
    F(Int, Goals) \
    F(Int, Deaths) \
    F(Int, Wins) \
    F(Int, Matches) \
    F(IntN, ladderrung, 6) \
    F(Str, SpecialEvent) \
    F(Str, GameLadderName) \
    F(Class, GameLadder) \
    F(Int, CurrentLadder) \
    F(Int, CurrentMenuRung) \
    F(Obj, UObject, NextMatchObject) \
    F(Obj, UObject, ChampBorderObject) \
    F(BitsBegin) F(Bit, bInLadderGame) F(Bit, bWonMatch) \
    F(BitsEnd)

