// PickupFields.inl: the field lists of the pickups, ammunition, power-ups, damage types
// and attachments, in declaration order (see
// NativeFields.h for the row kinds); each mirrors its script class.

#define FIELDS_AAmmo(F) \
    F(Int, AmmoAmount)

#define FIELDS_APickup(F) \
    F(Float, MaxDesireability) \
    F(Obj, AInventorySpot, myMarker) \
    F(Obj, ANavigationPoint, PickupCache) \
    F(Class, InventoryType) \
    F(BitsBegin) F(Bit, bInstantRespawn) F(Bit, bOnlyReplicateHidden) F(Bit, bAmbientGlow) \
    F(Bit, bDropped) F(Bit, bPredictRespawns) \
    F(BitsEnd) \
    F(Float, RespawnTime) \
    F(Float, RespawnEffectTime) \
    F(Str, PickupMessage) \
    F(Obj, USound, PickupSound) \
    F(Str, PickupForce) \
    F(Obj, AxPickUpBase, PickUpBase) \
    F(ObjN, AController, TeamOwner, 4) \
    F(BitsBegin) F(Bit, bAlreadyDroppedByNPC) \
    F(BitsEnd)

#define FIELDS_AxPickUpBase(F) \
    F(Class, PowerUp) \
    F(Float, SpawnHeight) \
    F(Class, SpiralEmitter) \
    F(Float, ExtraPathCost) \
    F(Obj, APickup, myPickUp) \
    F(Obj, AEmitter, myEmitter) \
    F(Obj, AInventorySpot, myMarker) \
    F(BitsBegin) F(Bit, bDelayedSpawn) F(BitsEnd) \
    F(Obj, UStaticMesh, NewStaticMesh) \
    F(Struct, FVector, NewPrePivot) \
    F(Float, NewDrawScale)

#define FIELDS_APowerups(F) \
    F(Int, NumCopies) \
    F(BitsBegin) F(Bit, bCanHaveMultipleCopies) F(Bit, bAutoActivate) F(Bit, bActivatable) \
    F(Bit, bActive) \
    F(BitsEnd) \
    F(Str, ExpireMessage) \
    F(Obj, USound, ActivateSound) \
    F(Obj, USound, DeActivateSound)

#define FIELDS_AAmmunition(F) \
    F(Int, MaxAmmo) \
    F(Int, AmmoAmount) \
    F(Int, InitialAmount) \
    F(Int, PickupAmmo) \
    F(BitsBegin) F(Bit, bRecommendSplashDamage) F(Bit, bTossed) F(Bit, bTrySplash) F(Bit, bLeadTarget) \
    F(Bit, bInstantHit) F(Bit, bSplashDamage) F(Bit, bTryHeadShot) \
    F(BitsEnd) \
    F(Class, ProjectileClass) \
    F(Class, MyDamageType) \
    F(Float, WarnTargetPct) \
    F(Float, RefireRate) \
    F(Obj, USound, FireSound) \
    F(Float, MaxRange) \
    F(Obj, UMaterial, IconFlashMaterial)

#define FIELDS_ADamageType(F) \
    F(Str, DeathString) \
    F(Str, FemaleSuicide) \
    F(Str, MaleSuicide) \
    F(Float, ViewFlash) \
    F(Struct, FVector, ViewFog) \
    F(Class, DamageEffect) \
    F(Str, DamageWeaponName) \
    F(BitsBegin) F(Bit, bArmorStops) F(Bit, bInstantHit) F(Bit, bFastInstantHit) F(Bit, bAlwaysGibs) \
    F(Bit, bLocationalHit) F(Bit, bAlwaysSevers) F(Bit, bSpecial) F(Bit, bDetonatesGoop) \
    F(Bit, bSkeletize) F(Bit, bCauseConvulsions) F(Bit, bSuperWeapon) F(Bit, bCausesBlood) \
    F(Bit, bKUseOwnDeathVel) F(Bit, bKUseTearOffMomentum) F(Bit, bDelayedDamage) F(Bit, bNeverSevers) \
    F(Bit, bThrowRagdoll) F(Bit, bRagdollBullet) F(Bit, bLeaveBodyEffect) F(Bit, bExtraMomentumZ) \
    F(Bit, bFlaming) F(Bit, bRubbery) F(Bit, bCausedByWorld) F(Bit, bDirectDamage) F(Bit, bBulletHit) \
    F(Bit, bVehicleHit) \
    F(BitsEnd) \
    F(Float, GibModifier) \
    F(Class, PawnDamageEffect) \
    F(Class, PawnDamageEmitter) \
    F(ArrObj, USound, PawnDamageSounds) \
    F(Class, LowGoreDamageEffect) \
    F(Class, LowGoreDamageEmitter) \
    F(ArrObj, USound, LowGoreDamageSounds) \
    F(Class, LowDetailEffect) \
    F(Class, LowDetailEmitter) \
    F(Float, FlashScale) \
    F(Struct, FVector, FlashFog) \
    F(Int, DamageDesc) \
    F(Int, DamageThreshold) \
    F(Struct, FVector, DamageKick) \
    F(Obj, UMaterial, DamageOverlayMaterial) \
    F(Obj, UMaterial, DeathOverlayMaterial) \
    F(Float, DamageOverlayTime) \
    F(Float, DeathOverlayTime) \
    F(Float, GibPerterbation) \
    F(Float, KDamageImpulse) \
    F(Float, KDeathVel) \
    F(Float, KDeathUpKick) \
    F(Float, VehicleDamageScaling) \
    F(Float, VehicleMomentumScaling)

#define FIELDS_AInventoryAttachment(F) \
    F(BitsBegin) F(Bit, bFastAttachmentReplication) \
    F(BitsEnd) \
    F(Int, inventoryattachment_dummy)

#define FIELDS_AWeaponAttachment(F) \
    F(Byte, FlashCount) \
    F(Byte, FiringMode) \
    F(Byte, SpawnHitCount) \
    F(BitsBegin) F(Bit, bAutoFire) \
    F(BitsEnd) \
    F(Float, FiringSpeed) \
    F(Struct, FVector, mHitLocation) \
    F(Class, SplashEffect)

