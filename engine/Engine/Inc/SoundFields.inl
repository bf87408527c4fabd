// SoundFields.inl: the field lists of the sound, music, speech-text and sorting-plane
// classes, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

#define FIELDS_FTextToSpeechAlias(F) \
    F(ArrStr, Words) \
    F(Str, Alias)

#define FIELDS_AAmbientSound(F) \
    F(ArrInt, SoundEmitters) \
    F(Float, AmbientVolume)

#define FIELDS_UI3DL2Listener(F) \
    F(Float, EnvironmentSize) \
    F(Float, EnvironmentDiffusion) \
    F(Int, Room) \
    F(Int, RoomHF) \
    F(Int, RoomLF) \
    F(Float, DecayTime) \
    F(Float, DecayHFRatio) \
    F(Float, DecayLFRatio) \
    F(Int, Reflections) \
    F(Float, ReflectionsDelay) \
    F(Struct, FVector, ReflectionsPan) \
    F(Int, Reverb) \
    F(Float, ReverbDelay) \
    F(Struct, FVector, ReverbPan) \
    F(Float, EchoTime) \
    F(Float, EchoDepth) \
    F(Float, ModulationTime) \
    F(Float, ModulationDepth) \
    F(Float, RoomRolloffFactor) \
    F(Float, AirAbsorptionHF) \
    F(Float, HFReference) \
    F(Float, LFReference) \
    F(BitsBegin) F(Bit, bDecayTimeScale) F(Bit, bReflectionsScale) F(Bit, bReflectionsDelayScale) \
    F(Bit, bReverbScale) F(Bit, bReverbDelayScale) F(Bit, bEchoTimeScale) F(Bit, bModulationTimeScale) \
    F(Bit, bDecayHFLimit) \
    F(BitsEnd) \
    F(Int, Environment) \
    F(Int, Updated)

#define FIELDS_USortingPlaneInfo(F) \
    F(Struct, FVector, PositionOffset) \
    F(Struct, FVector, PlaneNormal) \
    F(Int, Priority)

#define FIELDS_UTextToSpeechAlias(F) \
    F(ArrStruct, FTextToSpeechAlias, Aliases) \
    F(Str, RemoveCharacters)

#define FIELDS_ASoundZoneSplitter(F) \
    F(ObjN, AZoneSoundInfo, zoneinfos, 2) \
    F(BitsBegin) F(Bit, bLinked) F(Bit, bPortalOpened) F(Bit, bPreviousPortalState) \
    F(BitsEnd) \
    F(Float, PortalAttenuation)

#define FIELDS_AZikManager(F) \
    F(Int, SND_FirstFight_Theme) \
    F(Int, SND_Fight_Theme) \
    F(Int, SND_Explo_Theme) \
    F(Int, SND_Zik_Fight_Time) \
    F(Int, SND_LastZone) \
    F(BitsBegin) F(Bit, bAlreadyFightInZIS) F(Bit, bCorpsACorps) F(Bit, bIsFight) F(Bit, bHasBeenPaused) \
    F(Bit, bChronoHasBeenPaused) \
    F(BitsEnd) \
    F(Float, PausedTime) \
    F(Float, SND_Zik_AmbushFightTime) \
    F(Obj, USoundSet, StrAmbSoundset) \
    F(Obj, USoundSet, CaCSoundset) \
    F(Int, SND_StrAmb)

