// GameplayFields.inl: the field lists of the keypoints, markers, lights, decorations,
// projectiles and triggers, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

#define FIELDS_FEventAndSound(F) \
    F(Name, Event) \
    F(Str, Text) \
    F(Int, SoundID) \
    F(Float, Position)

#define FIELDS_AKActor(F) \
    F(BitsBegin) F(Bit, bKTakeShot) F(BitsEnd) \
    F(Class, ImpactEffect) \
    F(BitsBegin) F(Bit, bOrientImpactEffect) F(BitsEnd) \
    F(Float, ImpactInterval) \
    F(Float, LastImpactTime) \
    F(Float, InitalImpactThreshold) \
    F(Float, NextImpactThreshold) \
    F(Obj, AShadowProjector, KActorShadow) \
    F(Float, ShadowLength) \
    F(Float, ShadowIntensity)

// The repulsor's settings serve its script; no native code reads them.
#define FIELDS_AKRepulsor(F) \
    F(BitsBegin) F(Bit, bEnableRepulsion) F(Bit, bRepulseWater) F(Bit, bRepulsorInContact) \
    F(Bit, bRepulsorOnWater) F(BitsEnd) \
    F(Struct, FVector, CheckDir) \
    F(Float, CheckDist) \
    F(Float, Softness) \
    F(Float, PenScale) \
    F(Float, PenOffset) \
    F(Int, KContact)

#define FIELDS_AKeypoint(F)
#define FIELDS_AClipMarker(F)
#define FIELDS_APolyMarker(F)
#define FIELDS_ATriggers(F)

#define FIELDS_ALight(F) \
    F(Float, MinCoronaSize) \
    F(Float, MaxCoronaSize) \
    F(Float, CoronaRotation) \
    F(Float, CoronaRotationOffset) \
    F(BitsBegin) F(Bit, UseOwnFinalBlend) \
    F(BitsEnd)

#define FIELDS_ANote(F) \
    F(Str, Text)

#define FIELDS_AVignette(F) \
    F(Str, MapName) \
    F(Class, GameClass)

#define FIELDS_AKSplineActor(F) \
    F(Float, SplineStep) \
    F(Obj, AInterpolationPoint, StartingInterpolationPoint) \
    F(Obj, AInterpolationPoint, PreviousInterpPoint) \
    F(Obj, AInterpolationPoint, CurrentInterpPoint) \
    F(Obj, AInterpolationPoint, NextInterpPoint) \
    F(Obj, AInterpolationPoint, NextInterpPoint2) \
    F(Float, ExtraRoll) \
    F(Float, ExtraPitch) \
    F(BitsBegin) F(Bit, bCanBeUntrigged) F(Bit, bPreserveDepth) F(Bit, bMoving) \
    F(BitsEnd)

#define FIELDS_AInterpolationPoint(F) \
    F(BitsBegin) F(Bit, bStartOfPath) F(Bit, bEndOfPath) \
    F(BitsEnd) \
    F(Float, RateModifier) \
    F(Float, Skid) \
    F(Float, ExtraRoll) \
    F(Float, ExtraPitch) \
    F(Obj, AInterpolationPoint, Next) \
    F(Str, SoundName) \
    F(Int, SoundID) \
    F(BitsBegin) F(Bit, bInitiallyOff) \
    F(BitsEnd) \
    F(Float, RateModifierBackup) \
    F(Byte, eInterpMode) \
    F(ArrStruct, FEventAndSound, EventsAndSounds)

#define FIELDS_ADecoration(F) \
    F(Class, EffectWhenDestroyed) \
    F(BitsBegin) F(Bit, bPushable) F(Bit, bDamageable) F(Bit, bPushSoundPlaying) F(Bit, bSplash) \
    F(BitsEnd) \
    F(Obj, USound, PushSound) \
    F(Obj, USound, EndPushSound) \
    F(Int, numLandings) \
    F(Class, contents) \
    F(Int, NumFrags) \
    F(Obj, UTexture, FragSkin) \
    F(Class, FragType) \
    F(Struct, FVector, FragMomentum) \
    F(Int, Health) \
    F(Float, SplashTime) \
    F(Obj, ANavigationPoint, LastAnchor) \
    F(Float, LastValidAnchorTime)

#define FIELDS_AProjectile(F) \
    F(Float, Speed) \
    F(Float, MaxSpeed) \
    F(Float, TossZ) \
    F(Obj, AActor, ZeroCollider) \
    F(BitsBegin) F(Bit, bSwitchToZeroCollision) F(Bit, bNoFX) F(Bit, bReadyToSplash) \
    F(Bit, bSpecialCalcView) \
    F(BitsEnd) \
    F(Float, Damage) \
    F(Float, DamageRadius) \
    F(Float, MomentumTransfer) \
    F(Class, MyDamageType) \
    F(Obj, USound, SpawnSound) \
    F(Obj, USound, ImpactSound) \
    F(Class, ExplosionDecal) \
    F(Float, ExploWallOut) \
    F(Obj, AController, InstigatorController) \
    F(Obj, AActor, LastTouched) \
    F(Obj, AActor, HurtWall) \
    F(Float, MaxEffectDistance) \
    F(BitsBegin) F(Bit, bScriptPostRender) \
    F(BitsEnd)

#define FIELDS_ATrigger(F) \
    F(Byte, TriggerType) \
    F(Str, Message) \
    F(BitsBegin) F(Bit, bTriggerOnceOnly) F(Bit, bInitiallyActive) \
    F(BitsEnd) \
    F(Class, ClassProximityType) \
    F(Float, RepeatTriggerTime) \
    F(Float, ReTriggerDelay) \
    F(Float, TriggerTime) \
    F(Float, DamageThreshold) \
    F(Obj, AActor, TriggerActor) \
    F(Obj, AActor, TriggerActor2) \
    F(BitsBegin) F(Bit, bSavedInitialCollision) F(Bit, bSavedInitialActive) \
    F(BitsEnd)


// A decoration list's entry: the static mesh scattered, how many, at what
// draw scale and with which orientation options (32-bit flags).
#define FIELDS_FDecorationType(F) \
    F(Obj, UStaticMesh, StaticMesh) \
    F(Struct, FRange, Count) \
    F(Struct, FRange, DrawScale) \
    F(Int, bAlign) \
    F(Int, bRandomPitch) \
    F(Int, bRandomYaw) \
    F(Int, bRandomRoll)

#define FIELDS_ADecorationList(F) \
    F(ArrStruct, FDecorationType, Decorations)

#define FIELDS_ADecoVolumeObject(F)

#define FIELDS_USpline(F) \
    F(Struct, FVector, SplineA) \
    F(Struct, FVector, SplineB) \
    F(Struct, FVector, SplineC) \
    F(Struct, FVector, SplineD) \
    F(Struct, FRotator, SplineE) \
    F(Struct, FRotator, SplineF) \
    F(Struct, FRotator, SplineG) \
    F(Struct, FRotator, SplineH) \
    F(Float, mStartT) \
    F(Float, mEndT) \
    F(BitsBegin) F(Bit, mbInit) \
    F(BitsEnd) \
    F(Float, mTime) \
    F(FloatN, maDeltaTimes, 5) \
    F(Int, mIndex) \
    F(Float, mTotalTime) \
    F(BitsBegin) F(Bit, mbRotatorSpline) \
    F(BitsEnd) \
    F(Int, mCnt)
