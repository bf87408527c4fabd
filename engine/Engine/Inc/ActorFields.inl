// ActorFields.inl: the field lists of the actor base and the small structs it
// embeds, in declaration order (see NativeFields.h for the row kinds). The
// script class declares the same fields in the same order.

#define FIELDS_FPointRegion(F) \
    F(Obj, AZoneInfo, Zone) \
    F(Int, iLeaf) \
    F(Byte, ZoneNumber)

#define FIELDS_FAnimRep(F) \
    F(Name, AnimSequence) \
    F(BitsBegin) F(Bit, bAnimLoop) F(BitsEnd) \
    F(Byte, AnimRate) \
    F(Byte, AnimFrame) \
    F(Byte, TweenRate)

#define FIELDS_AActor(F) \
    F(Byte, LightType) \
    F(Byte, LightEffect) \
    F(Byte, LightHue) \
    F(Byte, LightSaturation) \
    F(Float, LightBrightness) \
    F(Float, LightRadius) \
    F(Byte, LightPeriod) \
    F(Byte, LightPhase) \
    F(Byte, LightCone) \
    F(Byte, LightrAttenuationCurve) \
    F(Obj, UStaticMesh, StaticMesh) \
    F(Obj, AActor, Owner) \
    F(ArrObj, AZoneInfo, LightingExcludeZones) \
    F(ArrObj, AZoneInfo, DisplayExcludeZones) \
    F(Ptr, FDynamicActor, ActorRenderData) \
    F(Ptr, FDynamicLight, LightRenderData) \
    F(Int, RenderRevision) \
    F(Name, ForcedVisibilityZoneTag) \
    F(Float, CullDistance) \
    F(Obj, AActor, Base) \
    F(BitsBegin) \
    F(Bit, LightGroup01_DefaultBSP) F(Bit, LightGroup02_DefaultSM) F(Bit, LightGroup03_DefaultSkinMesh) \
    F(Bit, LightGroup04_DefaultMover) F(Bit, LightGroup05) F(Bit, LightGroup06) F(Bit, LightGroup07) \
    F(Bit, LightGroup08) F(Bit, LightGroup09) F(Bit, LightGroup10) F(Bit, LightGroup11) F(Bit, LightGroup12) \
    F(Bit, LightGroup13) F(Bit, LightGroup14) F(Bit, LightGroup15) F(Bit, LightGroup16) F(Bit, bActorShadows) \
    F(Bit, bInfluenceShadowDir) F(Bit, bCorona) F(Bit, bDirectionalCorona) F(Bit, bAttenByLife) \
    F(Bit, bLightingVisibility) F(Bit, bLightOwnZone) F(Bit, bUseDynamicLights) F(Bit, bNoAmbientLight) \
    F(Bit, bLightChanged) F(Bit, bDramaticLighting) F(Bit, bIsOpaque) F(Bit, bIsTransparent) F(Bit, bIsGlow) \
    F(Bit, bIsRefract) F(Bit, bIsRegisterAsVisible) \
    F(Bit, bStatic) F(Bit, bAIAlwaysActive) F(Bit, bHidden) F(Bit, bNoDelete) F(Bit, bDeleteMe) F(Bit, bTicked) \
    F(Bit, bDynamicLight) F(Bit, bTimerLoop) F(Bit, bOnlyOwnerSee) F(Bit, bHighDetail) F(Bit, bSuperHighDetail) \
    F(Bit, bOnlyDrawIfAttached) F(Bit, bStasis) F(Bit, bTrailerAllowRotation) F(Bit, bTrailerSameRotation) \
    F(Bit, bTrailerPrePivot) F(Bit, bWorldGeometry) F(Bit, bAcceptsProjectors) F(Bit, bUseOnlyPivotAmbient) \
    F(Bit, bOrientOnSlope) F(Bit, bOnlyAffectPawns) F(Bit, bIgnoreEncroachers) F(Bit, bShowOctreeNodes) \
    F(Bit, bWasSNFiltered) F(Bit, bShouldStopKarma) F(Bit, bDetailAttachment) F(Bit, bNetTemporary) \
    F(Bit, bOnlyRelevantToOwner) F(Bit, bNetDirty) F(Bit, bAlwaysRelevant) F(Bit, bReplicateInstigator) \
    F(Bit, bReplicateMovement) \
    F(Bit, bSkipActorPropertyReplication) F(Bit, bUpdateSimulatedPosition) F(Bit, bTearOff) \
    F(Bit, bOnlyDirtyReplication) F(Bit, bReplicateAnimations) F(Bit, bNetInitialRotation) \
    F(Bit, bCompressedPosition) F(Bit, bAlwaysZeroBoneOffset) F(Bit, bIgnoreVehicles) F(Bit, bDeferRendering) \
    F(Bit, bBadStateCode) F(Bit, bForceDisplay) F(Bit, bStreamable) F(Bit, bIsAPawn) F(Bit, bIsABrush) \
    F(Bit, bIsAMover) F(Bit, bIsAVolume) F(Bit, bHadRolloff) F(Bit, bBypassSurfaceTypeSound) F(Bit, bUnlit) \
    F(Bit, bShadowCast) F(Bit, bOcclusionStaticLighting) F(Bit, bHurtEntry) F(Bit, bGameRelevant) \
    F(Bit, bCollideWhenPlacing) F(Bit, bTravel) F(Bit, bMovable) F(Bit, bDestroyInPainVolume) \
    F(Bit, bCanBeDamaged) F(Bit, bShouldBaseAtStartup) F(Bit, bPendingDelete) F(Bit, bAnimByOwner) \
    F(Bit, bOwnerNoSee) F(Bit, bCanTeleport) F(Bit, bClientAnim) F(Bit, bDisturbFluidSurface) F(Bit, bAlwaysTick) \
    F(Bit, bNotifyLocalPlayerTeamReceived) F(Bit, bHardAttach) F(Bit, bForceSkelUpdate) \
    F(Bit, bClientAuthoritative) F(Bit, bCollideActors) F(Bit, bCollideWorld) F(Bit, bBlockActors) \
    F(Bit, bBlockPlayers) F(Bit, bBlockProjectiles) F(Bit, bProjTarget) F(Bit, bBlockZeroExtentTraces) \
    F(Bit, bBlockNonZeroExtentTraces) F(Bit, bAutoAlignToTerrain) F(Bit, bUseCylinderCollision) \
    F(Bit, bBlockKarma) F(Bit, bCanSeeThrough) F(Bit, bCanShootThroughWithRayCastingWeapon) \
    F(Bit, bCanShootThroughWithProjectile) F(Bit, bBlocksTeleport) F(Bit, bAlwaysFaceCamera) F(Bit, bNetNotify) \
    F(Bit, bClientTrigger) F(Bit, bUseCollisionStaticMesh) F(Bit, bSmoothKarmaStateUpdates) \
    F(Bit, bIgnoreOutOfWorld) F(Bit, bBounce) F(Bit, bFixedRotationDir) \
    F(Bit, bRotateToDesired) F(Bit, bAllowRotateToDesiredDuringRootMotionPhysic) F(Bit, bIgnoreTerminalVelocity) \
    F(Bit, bOrientToVelocity) F(Bit, bInterpolating) F(Bit, bJustTeleported) F(Bit, bIsNewKParam) \
    F(Bit, KEnabled) F(Bit, bNetInitial) F(Bit, bNetOwner) F(Bit, bNetRelevant) F(Bit, bDemoRecording) \
    F(Bit, bClientDemoRecording) F(Bit, bRepClientDemo) F(Bit, bClientDemoNetFunc) F(Bit, bDemoOwner) \
    F(Bit, bNoRepMesh) F(Bit, bNotOnDedServer) F(Bit, bAlreadyPrecachedMaterials) \
    F(Bit, bAlreadyPrecachedMeshes) F(Bit, bHiddenEd) F(Bit, bHiddenEdGroup) F(Bit, bDirectional) \
    F(Bit, bSelected) F(Bit, bEdShouldSnap) F(Bit, bEdSnap) F(Bit, bTempEditor) F(Bit, bObsolete) \
    F(Bit, bPathColliding) F(Bit, bPathTemp) F(Bit, bScriptInitialized) F(Bit, bLockLocation) \
    F(Bit, bTraceWater) \
    F(BitsEnd) \
    F(Float, FluidSurfaceShootStrengthMod) \
    F(Byte, DrawType) \
    F(Byte, Physics) \
    F(Byte, RemoteRole) \
    F(Byte, Role) \
    F(Int, NetTag) \
    F(Float, NetUpdateTime) \
    F(Float, NetUpdateFrequency) \
    F(Float, NetPriority) \
    F(Obj, APawn, Instigator) \
    F(Float, ActorSoundVol) \
    F(Obj, USound, AmbientSound) \
    F(Obj, USoundSet, SoundSet) \
    F(Int, ActorPolyphonie) \
    F(Int, AmbientSoundId) \
    F(Float, DistSaturation) \
    F(Float, DistBackground) \
    F(Float, DistTransitLinear) \
    F(Float, DistInaudible) \
    F(Int, RolloffEditionNb) \
    F(Name, AttachmentBone) \
    F(Int, AttachmentDummy) \
    F(Obj, ALevelInfo, Level) \
    F(Obj, ULevel, XLevel) \
    F(Float, LifeSpan) \
    F(Struct, FPointRegion, Region) \
    F(Float, TimerRate) \
    F(Obj, UMesh, Mesh) \
    F(Float, LastRenderTime) \
    F(Name, Tag) \
    F(ArrInt, Leaves) \
    F(Name, Event) \
    F(Obj, AInventory, Inventory) \
    F(Float, TimerCounter) \
    F(Obj, UMeshInstance, MeshInstance) \
    F(Name, InitialState) \
    F(Name, Group) \
    F(Obj, USortingPlaneInfo, SortingPlane) \
    F(ArrObj, AActor, Touching) \
    F(ArrPtr, FOctreeNode, OctreeNodes) \
    F(Struct, FBox, OctreeBox) \
    F(Obj, AActor, Deleted) \
    F(Float, LatentFloat) \
    F(Int, CollisionTag) \
    F(Int, JoinedTag) \
    F(Obj, APhysicsVolume, PhysicsVolume) \
    F(Struct, FVector, Location) \
    F(Struct, FRotator, Rotation) \
    F(Struct, FVector, Velocity) \
    F(Struct, FVector, Acceleration) \
    F(Obj, AActor, AttachParent) \
    F(ArrObj, AActor, Attached) \
    F(Struct, FVector, RelativeLocation) \
    F(Struct, FRotator, RelativeRotation) \
    F(Ptr, FMatrix, HardRelMatrixPtr) \
    F(ArrPtr, FProjectorRenderInfo, Projectors) \
    F(ArrPtr, FStaticProjectorInfo, StaticMeshProjectors) \
    F(Obj, UMaterial, Texture) \
    F(Obj, UStaticMeshInstance, StaticMeshInstance) \
    F(Obj, UModel, Brush) \
    F(Float, DrawScale) \
    F(Struct, FVector, DrawScale3D) \
    F(Struct, FVector, PrePivot) \
    F(ArrObj, UMaterial, Skins) \
    F(Obj, UMaterial, RepSkin) \
    F(Byte, AmbientGlow) \
    F(Byte, MaxLights) \
    F(Byte, UV2Mode) \
    F(Byte, LightGroup) \
    F(Obj, UConvexVolume, AntiPortal) \
    F(Float, ScaleStaticBrightness) \
    F(Byte, SurfaceType) \
    F(Byte, Style) \
    F(Byte, SoundOcclusion) \
    F(Byte, LastZoneIAIndex) \
    F(Obj, AActor, AnimNotifyScriptTarget) \
    F(Class, BypassSurfaceTypeSFX) \
    F(Float, CollisionRadius) \
    F(Float, CollisionHeight) \
    F(Float, Mass) \
    F(Float, Buoyancy) \
    F(Struct, FRotator, RotationRate) \
    F(Struct, FRotator, DesiredRotation) \
    F(Obj, AActor, PendingTouch) \
    F(Struct, FVector, ColLocation) \
    F(Ptr, KParams, KinemParamsPtr) \
    F(Struct, FAnimRep, SimAnim) \
    F(Class, MessageClass) \
    F(Byte, InteractionType) \
    F(Float, InteractionDistance)
