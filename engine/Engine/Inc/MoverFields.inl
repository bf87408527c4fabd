// MoverFields.inl: the field list of the mover (doors, lifts, platforms).
#pragma once

class AShadowProjector;

// The key poses a mover holds; every key index is below this.
#define MOVER_KEYS 12

#define FIELDS_AMover(F) \
    F(Byte, MoverEncroachType) \
    F(Byte, MoverGlideType) \
    F(Byte, BumpType) \
    F(Byte, KeyNum) \
    F(Byte, PrevKeyNum) \
    F(Byte, NumKeys) \
    F(Byte, WorldRaytraceKey) \
    F(Byte, BrushRaytraceKey) \
    F(Byte, StartKeyNum) \
    F(Float, MoveTime) \
    F(Float, StayOpenTime) \
    F(Float, OtherTime) \
    F(Int, EncroachDamage) \
    F(BitsBegin) F(Bit, bToggleDirection) F(Bit, bTriggerOnceOnly) F(Bit, bSlave) F(Bit, bDamageTriggered) \
    F(Bit, bDynamicLightMover) F(Bit, bUseShortestRotation) F(Bit, bBlockSoundBetweenZones) \
    F(BitsEnd) \
    F(Name, PlayerBumpEvent) \
    F(Name, BumpEvent) \
    F(Obj, AActor, SavedTrigger) \
    F(Float, DamageThreshold) \
    F(Int, numTriggerEvents) \
    F(Float, DelayTime) \
    F(Name, OpeningEvent) \
    F(Name, OpenedEvent) \
    F(Name, ClosingEvent) \
    F(Name, ClosedEvent) \
    F(Name, LoopEvent) \
    F(ArrName, KeyEvents) \
    F(StructN, FVector, KeyPos, MOVER_KEYS) \
    F(StructN, FRotator, KeyRot, MOVER_KEYS) \
    F(Struct, FVector, BasePos) \
    F(Struct, FVector, OldPos) \
    F(Struct, FVector, OldPrePivot) \
    F(Struct, FVector, SavedPos) \
    F(Struct, FRotator, BaseRot) \
    F(Struct, FRotator, OldRot) \
    F(Struct, FRotator, SavedRot) \
    F(Float, PhysAlpha) \
    F(Float, PhysRate) \
    F(Obj, ANavigationPoint, myMarker) \
    F(BitsBegin) F(Bit, bOpening) F(Bit, bDelaying) F(Bit, bClientPause) F(Bit, bClosed) F(Bit, bPlayerOnly) \
    F(Bit, bSkipStateInitialisation) F(Bit, bAutoDoor) F(Bit, bNoAIRelevance) F(Bit, bJumpLift) \
    F(Bit, bOscillatingLoop) \
    F(BitsEnd) \
    F(Byte, ClientStop) \
    F(Struct, FVector, SimOldPos) \
    F(Int, SimOldRotPitch) \
    F(Int, SimOldRotYaw) \
    F(Int, SimOldRotRoll) \
    F(Struct, FVector, SimInterpolate) \
    F(Struct, FVector, RealPosition) \
    F(Struct, FRotator, RealRotation) \
    F(Int, ClientUpdate) \
    F(Byte, StoppedPosition) \
    F(Int, StepDirection) \
    F(ArrObj, AAntiPortalActor, AntiPortals) \
    F(Name, AntiPortalTag) \
    F(BitsBegin) F(Bit, bResetting) F(Bit, BACKUP_bHidden) \
    F(BitsEnd) \
    F(Name, Backup_InitialState) \
    F(Obj, AShadowProjector, MoverShadow) \
    F(Float, ShadowLength) \
    F(Float, ShadowIntensity)
