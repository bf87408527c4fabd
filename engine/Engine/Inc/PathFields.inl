// PathFields.inl: the field lists of the ladder, door, jump and special path-node
// points, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

#define FIELDS_AAutoLadder(F)
#define FIELDS_AAutoDoor(F)
#define FIELDS_AFlyingPathNode(F)
#define FIELDS_AHoverPathNode(F)

#define FIELDS_ALadder(F) \
    F(Obj, ALadderVolume, MyLadder) \
    F(Obj, ALadder, LadderList)

#define FIELDS_ADoor(F) \
    F(Name, DoorTag) \
    F(Obj, AMover, MyDoor) \
    F(Name, DoorTrigger) \
    F(Obj, AActor, RecommendedTrigger) \
    F(BitsBegin) F(Bit, bInitiallyClosed) F(Bit, bBlockedWhenClosed) F(Bit, bDoorOpen) \
    F(Bit, bTempNoCollide) F(Bit, bIsReserved) \
    F(BitsEnd) \
    F(Int, iPawnWaitingCount)

#define FIELDS_AJumpPad(F) \
    F(Struct, FVector, JumpVelocity) \
    F(Struct, FVector, BACKUP_JumpVelocity) \
    F(Obj, AActor, JumpTarget) \
    F(Float, JumpZModifier) \
    F(Obj, USound, JumpSound)

#define FIELDS_AJumpDest(F) \
    F(BitsBegin) F(Bit, bOptionalJumpDest) F(Bit, bForceDoubleJump) \
    F(BitsEnd) \
    F(Int, NumUpstreamPaths) \
    F(ObjN, UReachSpec, UpstreamPaths, 8) \
    F(StructN, FVector, NeededJump, 8) \
    F(FloatN, CalculatedGravityZ, 8)

#define FIELDS_AAvoidMarker(F) \
    F(Byte, TeamNum)

#define FIELDS_ARoadPathNode(F) \
    F(Float, MaxRoadDist)

