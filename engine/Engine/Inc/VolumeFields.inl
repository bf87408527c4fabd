// VolumeFields.inl: the field lists of the brushes, volumes and sight triggers, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

#define FIELDS_ADefaultPhysicsVolume(F)
#define FIELDS_APotentialClimbWatcher(F)
#define FIELDS_AAntiPortalActor(F)

#define FIELDS_ABrush(F) \
    F(Byte, CsgOper) \
    F(Obj, UObject, UnusedLightMesh) \
    F(Struct, FVector, PostPivot) \
    F(Struct, FScale, MainScale) \
    F(Struct, FScale, PostScale) \
    F(Struct, FScale, TempScale) \
    F(Struct, FColor, BrushColor) \
    F(Int, PolyFlags) \
    F(BitsBegin) F(Bit, bColored) \
    F(BitsEnd) \
    F(Obj, AMover, LinkedMover1) \
    F(Obj, AMover, LinkedMover2)

#define FIELDS_ALineOfSightTrigger(F) \
    F(Float, MaxViewDist) \
    F(Float, OldTickTime) \
    F(BitsBegin) F(Bit, bEnabled) F(Bit, bTriggered) \
    F(BitsEnd) \
    F(Name, SeenActorTag) \
    F(Obj, AActor, SeenActor) \
    F(Int, MaxViewAngle) \
    F(Float, RequiredViewDir)

#define FIELDS_ASeenTrigger(F) \
    F(Float, MaxViewDist) \
    F(Float, OldTickTime) \
    F(BitsBegin) F(Bit, bEnabled) F(Bit, bTriggerOnce) F(Bit, bTriggered) \
    F(BitsEnd) \
    F(Int, MaxViewAngle) \
    F(Float, RequiredViewDir) \
    F(Class, StartSPatternClass) \
    F(Name, StartSPJumpLabel) \
    F(Obj, AScriptedPattern, StartSPattern)

#define FIELDS_AVolume(F) \
    F(Obj, AActor, AssociatedActor) \
    F(Name, AssociatedActorTag) \
    F(Int, LocationPriority) \
    F(Str, LocationName) \
    F(Obj, ADecorationList, DecoList)

#define FIELDS_APhysicsVolume(F) \
    F(Struct, FVector, ZoneVelocity) \
    F(Struct, FVector, Gravity) \
    F(Struct, FVector, BACKUP_Gravity) \
    F(Float, GroundFriction) \
    F(Float, TerminalVelocity) \
    F(Float, DamagePerSec) \
    F(Class, DamageType) \
    F(Int, Priority) \
    F(Obj, USound, EntrySound) \
    F(Obj, USound, ExitSound) \
    F(Class, EntryActor) \
    F(Class, ExitActor) \
    F(Class, PawnEntryActor) \
    F(Float, FluidFriction) \
    F(Struct, FVector, ViewFlash) \
    F(Struct, FVector, ViewFog) \
    F(BitsBegin) F(Bit, bPainCausing) F(Bit, BACKUP_bPainCausing) F(Bit, bDestructive) \
    F(Bit, bNoInventory) F(Bit, bMoveProjectiles) F(Bit, bBounceVelocity) F(Bit, bNeutralZone) \
    F(Bit, bWaterVolume) F(Bit, bNoDecals) F(Bit, bDamagesVehicles) F(Bit, bDistanceFog) \
    F(BitsEnd) \
    F(Struct, FColor, DistanceFogColor) \
    F(Float, DistanceFogStart) \
    F(Float, DistanceFogEnd) \
    F(Float, KExtraLinearDamping) \
    F(Float, KExtraAngularDamping) \
    F(Obj, AInfo, PainTimer) \
    F(Obj, APhysicsVolume, NextPhysicsVolume)

#define FIELDS_ATriggerVolume(F) \
    F(Byte, ActivatorType) \
    F(Byte, ActivationMode) \
    F(Obj, AAIPawn, PawnTrigger) \
    F(BitsBegin) F(Bit, bIsRunning) \
    F(BitsEnd) \
    F(Class, StartSPatternClass) \
    F(Name, StartSPJumpLabel) \
    F(Obj, AScriptedPattern, StartSPattern) \
    F(Int, EnterSoundID) \
    F(Obj, AActor, EnterSoundTarget) \
    F(Int, LeavingSoundID) \
    F(Obj, AActor, LeavingSoundTarget) \
    F(BitsBegin) F(Bit, bTriggerOnlyOnce) \
    F(BitsEnd) \
    F(Obj, AActor, theTutorial)

#define FIELDS_ALadderVolume(F) \
    F(Name, ClimbingAnimation) \
    F(Name, TopAnimation) \
    F(Struct, FRotator, WallDir) \
    F(Struct, FVector, LookDir) \
    F(Struct, FVector, ClimbDir) \
    F(Obj, ALadder, LadderList) \
    F(BitsBegin) F(Bit, bNoPhysicalLadder) F(Bit, bAutoPath) F(Bit, bAllowLadderStrafing) \
    F(BitsEnd) \
    F(Obj, APawn, PendingClimber)

#define FIELDS_ABlockingVolume(F) \
    F(BitsBegin) F(Bit, bClampFluid) F(Bit, bClassBlocker) \
    F(BitsEnd) \
    F(ArrClass, BlockedClasses)

