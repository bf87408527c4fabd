// ParticleFields.inl: the field lists of the particle emitters, the emitter
// actor and their value records, in declaration order (see NativeFields.h
// for the row kinds); each mirrors its script class.

// Keys over a particle's life: a time (a fraction of one pass) and a value.
#define FIELDS_FParticleTimeScale(F) \
    F(Float, Time) \
    F(Float, Scale)

#define FIELDS_FParticleColorScale(F) \
    F(Float, Time) \
    F(Struct, FColor, Color)

#define FIELDS_FParticleVelocityScale(F) \
    F(Float, Time) \
    F(Struct, FVector, Scale)

#define FIELDS_FParticleRevolutionScale(F) \
    F(Float, Time) \
    F(Struct, FVector, Scale)

// The per-particle arrays: pointers into the emitter's one allocation,
// never stored (PostLoad rebuilds them).
#define FIELDS_FParticleTables(F) \
    F(Ptr, FVector, LocationTable) \
    F(Ptr, FVector, SizeTable) \
    F(Ptr, FLOAT, TimeTable) \
    F(Ptr, FColor, ColorTable) \
    F(Ptr, BYTE, FlagsTable) \
    F(Ptr, FVector, VelocityTable) \
    F(Ptr, FLOAT, MaxLifetimeTable) \
    F(Ptr, FVector, OldLocationTable) \
    F(Ptr, FVector, StartSizeTable) \
    F(Ptr, FSpinInfo, SpinTable) \
    F(Ptr, FRevolutionInfo, RevolutionTable) \
    F(Ptr, FVector, ColorMultiplierTable) \
    F(Ptr, FVector, VelocityMultiplierTable) \
    F(Ptr, INT, HitCountTable) \
    F(Ptr, signed char, SubdivisionTable) \
    F(Ptr, signed char, AnimOffsetTable) \
    F(Ptr, FSpawnLocationInfo, SpawnLocationTable)

#define FIELDS_FParticleHandle(F) \
    F(Obj, UParticleEmitter, ParticleEmitter) \
    F(Int, ParticleIndex)

#define FIELDS_UParticleEmitter(F) \
    F(BitsBegin) \
    F(Bit, UseCollision) F(Bit, UseCollisionPlanes) F(Bit, UseMaxCollisions) F(Bit, UseSpawnedVelocityScale) \
    F(Bit, UseColorScale) F(Bit, FadeOut) F(Bit, FadeIn) F(Bit, ResetAfterChange) F(Bit, RespawnDeadParticles) \
    F(Bit, AutoDestroy) F(Bit, AutoReset) F(Bit, Disabled) F(Bit, Backup_Disabled) F(Bit, VelocityFromMesh) \
    F(Bit, UniformMeshScale) F(Bit, UniformVelocityScale) F(Bit, UseColorFromMesh) \
    F(Bit, SpawnOnlyInDirectionOfNormal) F(Bit, AlphaTest) F(Bit, AcceptsProjectors) F(Bit, ZTest) F(Bit, ZWrite) \
    F(Bit, UseRevolution) F(Bit, UseRevolutionScale) F(Bit, SpinParticles) F(Bit, DampRotation) \
    F(Bit, UseSizeScale) F(Bit, UseAbsoluteTimeForSizeScale) F(Bit, UseRegularSizeScale) F(Bit, UniformSize) \
    F(Bit, DetermineVelocityByLocationDifference) F(Bit, ScaleSizeXByVelocity) \
    F(Bit, ScaleSizeYByVelocity) F(Bit, ScaleSizeZByVelocity) F(Bit, AutomaticInitialSpawning) \
    F(Bit, BlendBetweenAnimationFrame) F(Bit, UseAnimationScale) F(Bit, UseRandomSubdivision) \
    F(Bit, UseRandomStartFrame) F(Bit, TriggerDisabled) F(Bit, ResetOnTrigger) F(Bit, PauseSpawningOnTrigger) \
    F(Bit, PauseSpawning) F(Bit, UseVelocityScale) F(Bit, AddVelocityFromOwner) F(Bit, GlowParticle) \
    F(Bit, UsePath) F(Bit, RotateVelocityLossRange) F(Bit, Initialized) F(Bit, Inactive) \
    F(Bit, AllParticlesDead) F(Bit, WarmedUp) F(Bit, UseConstantColorMultiplier) \
    F(BitsEnd) \
    F(Struct, FColor, GlowColor) \
    F(Float, LowDetailFactor) \
    F(Struct, FVector, Acceleration) \
    F(Struct, FVector, ExtentMultiplier) \
    F(Struct, FRangeVector, DampingFactorRange) \
    F(ArrStruct, FPlane, CollisionPlanes) \
    F(Struct, FRange, MaxCollisions) \
    F(Int, SpawnFromOtherEmitter) \
    F(Int, SpawnAmount) \
    F(Struct, FRangeVector, SpawnedVelocityScaleRange) \
    F(ArrStruct, FParticleColorScale, ColorScale) \
    F(Float, ColorScaleRepeats) \
    F(Struct, FRangeVector, ColorMultiplierRange) \
    F(Float, Opacity) \
    F(Struct, FPlane, FadeOutFactor) \
    F(Float, FadeOutStartTime) \
    F(Struct, FPlane, FadeInFactor) \
    F(Float, FadeInEndTime) \
    F(Byte, CoordinateSystem) \
    F(Int, MaxParticles) \
    F(Byte, EffectAxis) \
    F(Struct, FRange, AutoResetTimeRange) \
    F(Str, ParticleName) \
    F(Byte, DetailMode) \
    F(Struct, FVector, StartLocationOffset) \
    F(Struct, FRangeVector, StartLocationRange) \
    F(Int, AddLocationFromOtherEmitter) \
    F(Byte, StartLocationShape) \
    F(Struct, FRange, SphereRadiusRange) \
    F(Struct, FRangeVector, StartLocationPolarRange) \
    F(ArrObj, AActor, SpawnLocations) \
    F(IntN, SpawnLocationMemory, 4) \
    F(Struct, FRange, StartMassRange) \
    F(Obj, UStaticMesh, MeshSpawningStaticMesh) \
    F(Byte, MeshSpawning) \
    F(Struct, FRangeVector, VelocityScaleRange) \
    F(Struct, FRangeVector, MeshScaleRange) \
    F(Struct, FVector, MeshNormal) \
    F(Struct, FRange, MeshNormalThresholdRange) \
    F(Int, AlphaRef) \
    F(Struct, FRangeVector, RevolutionCenterOffsetRange) \
    F(Struct, FRangeVector, RevolutionsPerSecondRange) \
    F(ArrStruct, FParticleRevolutionScale, RevolutionScale) \
    F(Float, RevolutionScaleRepeats) \
    F(Byte, UseRotationFrom) \
    F(Struct, FRotator, RotationOffset) \
    F(Struct, FVector, SpinCCWorCW) \
    F(Struct, FRangeVector, SpinsPerSecondRange) \
    F(Struct, FRangeVector, StartSpinRange) \
    F(Struct, FRangeVector, RotationDampingFactorRange) \
    F(Struct, FVector, RotationNormal) \
    F(ArrStruct, FParticleTimeScale, SizeScale) \
    F(Struct, FVector, SizeScaleFactor) \
    F(Float, SizeScaleRepeats) \
    F(Struct, FRangeVector, StartSizeRange) \
    F(Struct, FVector, ScaleSizeByVelocityMultiplier) \
    F(Float, ScaleSizeByVelocityMax) \
    F(Byte, UseSkeletalLocationAs) \
    F(Obj, AActor, SkeletalMeshActor) \
    F(Struct, FVector, SkeletalScale) \
    F(Struct, FRange, RelativeBoneIndexRange) \
    F(Name, BoneAttach) \
    F(ArrObj, UObject, Sounds) \
    F(Byte, SpawningSound) \
    F(Struct, FRange, SpawningSoundIndex) \
    F(Struct, FRange, SpawningSoundProbability) \
    F(Byte, CollisionSound) \
    F(Struct, FRange, CollisionSoundIndex) \
    F(Struct, FRange, CollisionSoundProbability) \
    F(Float, ParticlesPerSecond) \
    F(Float, InitialParticlesPerSecond) \
    F(Float, SpawningTime) \
    F(Byte, DrawStyle) \
    F(Obj, UMaterial, Texture) \
    F(Int, TextureUSubdivisions) \
    F(Int, TextureVSubdivisions) \
    F(Int, AnimationUSubdivisions) \
    F(Int, AnimationVSubdivisions) \
    F(ArrFloat, AnimationScale) \
    F(Int, AnimationStart) \
    F(Int, AnimationEnd) \
    F(Float, AnimationRepeat) \
    F(Float, SecondsBeforeInactive) \
    F(Float, MinSquaredVelocity) \
    F(Struct, FRange, InitialTimeRange) \
    F(Struct, FRange, LifetimeRange) \
    F(Struct, FRange, InitialDelayRange) \
    F(Struct, FRange, SpawnOnTriggerRange) \
    F(Float, SpawnOnTriggerPPS) \
    F(Struct, FRangeVector, StartVelocityRange) \
    F(Struct, FRange, StartVelocityRadialRange) \
    F(Struct, FVector, MaxAbsVelocity) \
    F(Struct, FRangeVector, VelocityLossRange) \
    F(Int, AddVelocityFromOtherEmitter) \
    F(Struct, FRangeVector, AddVelocityMultiplierRange) \
    F(Byte, GetVelocityDirectionFrom) \
    F(ArrStruct, FParticleVelocityScale, VelocityScale) \
    F(Float, VelocityScaleRepeats) \
    F(Float, WarmupTicksPerSecond) \
    F(Float, RelativeWarmupTime) \
    F(Obj, AEmitter, Owner) \
    F(Float, InactiveTime) \
    F(Struct, FParticleTables, Tables) \
    F(Int, TablesSize) \
    F(Int, TablesMallocSize) \
    F(Int, ParticleIndex) \
    F(Int, ActiveParticles) \
    F(Float, PPSFraction) \
    F(Struct, FBox, BoundingBox) \
    F(Struct, FVector, RealExtentMultiplier) \
    F(Int, OtherIndex) \
    F(Float, InitialDelay) \
    F(Struct, FVector, GlobalOffset) \
    F(Float, TimeTillReset) \
    F(Int, MaxActiveParticles) \
    F(Int, CurrentCollisionSoundIndex) \
    F(Int, CurrentSpawningSoundIndex) \
    F(Int, CurrentMeshSpawningIndex) \
    F(Int, KillPending) \
    F(Int, DeferredParticles) \
    F(Struct, FVector, RealMeshNormal) \
    F(ArrStruct, FVector, MeshVertsAndNormals) \
    F(Int, CurrentSpawnOnTrigger) \
    F(Int, RenderableParticles) \
    F(Struct, FRangeVector, RealVelocityLossRange) \
    F(Float, CurParticleEmitterTime)

#define FIELDS_USpriteEmitter(F) \
    F(Byte, UseDirectionAs) \
    F(Struct, FVector, ProjectionNormal) \
    F(Float, CenterU) \
    F(Float, CenterV) \
    F(Float, NearFadeDist) \
    F(Struct, FVector, RealProjectionNormal)

#define FIELDS_AEmitter(F) \
    F(ArrObj, UParticleEmitter, Emitters) \
    F(Struct, FRangeVector, GlobalOffsetRange) \
    F(Struct, FRange, TimeTillResetRange) \
    F(BitsBegin) F(Bit, AutoDestroy) F(Bit, AutoReset) F(BitsEnd) \
    F(Struct, FVector, OldLocation) \
    F(Struct, FVector, GlobalOffset) \
    F(Struct, FVector, AbsoluteVelocity) \
    F(Int, Initialized) \
    F(Struct, FBox, BoundingBox) \
    F(Float, EmitterRadius) \
    F(Float, EmitterHeight) \
    F(Float, TimeTillReset) \
    F(BitsBegin) F(Bit, UseParticleProjectors) F(Bit, DeleteParticleEmitters) F(Bit, ActorForcesEnabled) \
    F(BitsEnd)

// Beams: a candidate end point, a noise-scale key along the beam, and one
// high-frequency point of a beam (t runs 0 at the start to 1 at the end).
#define FIELDS_FBeamEndPointInfo(F) \
    F(Name, TargetTag) \
    F(Struct, FRangeVector, OffsetRange) \
    F(Float, ChoiceWeight)

#define FIELDS_FBeamNoiseScale(F) \
    F(Struct, FVector, NoiseScale) \
    F(Float, KeyPosition)

#define FIELDS_FParticleBeamData(F) \
    F(Struct, FVector, Location) \
    F(Float, t)

#define FIELDS_UBeamEmitter(F) \
    F(Struct, FRange, BeamDistanceRange) \
    F(ArrStruct, FBeamEndPointInfo, BeamEndPoints) \
    F(Byte, DetermineEndPointBy) \
    F(Float, BeamTextureUScale) \
    F(Float, BeamTextureVScale) \
    F(Int, RotatingSheets) \
    F(BitsBegin) F(Bit, TriggerEndpoint) F(BitsEnd) \
    F(Struct, FRangeVector, LowFrequencyNoiseRange) \
    F(Int, LowFrequencyPoints) \
    F(Struct, FRangeVector, HighFrequencyNoiseRange) \
    F(Int, HighFrequencyPoints) \
    F(ArrStruct, FBeamNoiseScale, LFScaleFactors) \
    F(ArrStruct, FBeamNoiseScale, HFScaleFactors) \
    F(Float, LFScaleRepeats) \
    F(Float, HFScaleRepeats) \
    F(BitsBegin) F(Bit, UseHighFrequencyScale) F(Bit, UseLowFrequencyScale) F(Bit, NoiseDeterminesEndPoint) \
    F(BitsEnd) \
    F(Struct, FRangeVector, DynamicHFNoiseRange) \
    F(Struct, FRange, DynamicHFNoisePointsRange) \
    F(Struct, FRange, DynamicTimeBetweenNoiseRange) \
    F(BitsBegin) F(Bit, UseBranching) F(BitsEnd) \
    F(Struct, FRange, BranchProbability) \
    F(Struct, FRange, BranchHFPointsRange) \
    F(Int, BranchEmitter) \
    F(Struct, FRange, BranchSpawnAmountRange) \
    F(BitsBegin) F(Bit, LinkupLifetime) F(BitsEnd) \
    F(Int, SheetsUsed) \
    F(Int, VerticesPerParticle) \
    F(Int, IndicesPerParticle) \
    F(Int, PrimitivesPerParticle) \
    F(Float, BeamValueSum) \
    F(ArrStruct, FParticleBeamData, HFPoints) \
    F(ArrStruct, FVector, LFPoints) \
    F(ArrObj, AActor, HitActors) \
    F(Float, TimeSinceLastDynamicNoise)

// Sparks: what each slot was launched with.
#define FIELDS_FSparkData(F) \
    F(Float, TimeBeforeVisible) \
    F(Float, TimeBetweenSegments) \
    F(Struct, FVector, LaunchLocation) \
    F(Struct, FVector, LaunchVelocity)

#define FIELDS_USparkEmitter(F) \
    F(Struct, FRange, LineSegmentsRange) \
    F(Struct, FRange, TimeBeforeVisibleRange) \
    F(Struct, FRange, TimeBetweenSegmentsRange) \
    F(ArrStruct, FSparkData, SparkData) \
    F(Ptr, FVertexStream, VertexBuffer) \
    F(Ptr, FIndexBuffer, IndexBuffer) \
    F(Int, NumSegments) \
    F(Int, VerticesPerParticle) \
    F(Int, IndicesPerParticle) \
    F(Int, PrimitivesPerParticle)

#define FIELDS_UMeshEmitter(F) \
    F(Obj, UStaticMesh, StaticMesh) \
    F(BitsBegin) F(Bit, UseMeshBlendMode) F(Bit, UseMeshLighting) F(Bit, RenderTwoSided) F(Bit, UseParticleColor) \
    F(BitsEnd) \
    F(Struct, FVector, MeshExtent)

#define FIELDS_UAnimMeshEmitter(F) \
    F(Obj, UMesh, Mesh) \
    F(ArrStr, AnimationName) \
    F(ArrByte, AnimationCount) \
    F(BitsBegin) F(Bit, UseMeshBlendMode) F(Bit, RenderTwoSided) F(Bit, UseParticleColor) F(Bit, FollowDirection) \
    F(BitsEnd) \
    F(Int, AnimIndex) \
    F(Int, AnimCount) \
    F(Struct, FVector, MeshExtent)

#define FIELDS_AParticleEmitterPoint(F) \
    F(Struct, FRangeVector, StartVelocityRange) \
    F(ArrStruct, FVector, ParticleAcceleration) \
    F(Struct, FRangeVector, RandomAcceleration) \
    F(Obj, AParticleEmitterPoint, NextKeyPoint)

// Trails behind particles: one ring of points per particle slot.
#define FIELDS_FTrailPoint(F) \
    F(Struct, FVector, Location) \
    F(Struct, FColor, Color) \
    F(Float, Size) \
    F(Float, ExpiryTime)

#define FIELDS_FTrailParticleState(F) \
    F(Int, HeadIndex) \
    F(Int, NumPoints) \
    F(Struct, FVector, LastLocation) \
    F(Struct, FVector, LastOwnerLocation)

#define FIELDS_UTrailEmitter(F) \
    F(Byte, TrailShadeType) \
    F(Byte, TrailLocation) \
    F(Int, MaxPointsPerTrail) \
    F(Float, DistanceThreshold) \
    F(BitsBegin) F(Bit, UseCrossedSheets) F(BitsEnd) \
    F(Int, MaxTrailTwistAngle) \
    F(Float, PointLifeTime) \
    F(ArrStruct, FTrailPoint, TrailData) \
    F(ArrStruct, FTrailParticleState, TrailInfo) \
    F(Ptr, FVertexStream, VertexBuffer) \
    F(Ptr, FIndexBuffer, IndexBuffer) \
    F(Int, VerticesPerParticle) \
    F(Int, IndicesPerParticle) \
    F(Int, PrimitivesPerParticle)

// Ribbon trails built by script: a ring of sections, oldest first.
#define FIELDS_FTrailSection(F) \
    F(StructN, FVector, Vertex, 2) \
    F(Struct, FColor, Color) \
    F(Float, TexCoordV) \
    F(Float, Fade)

#define FIELDS_ATrail(F) \
    F(Int, MaxNbrSection) \
    F(Float, TileLenght) \
    F(Float, SectionFadeTime) \
    F(Struct, FColor, CurrentColor) \
    F(Obj, UMaterial, TrailMaterial) \
    F(ArrStruct, FTrailSection, SectionTable) \
    F(Int, CurSectionNbr) \
    F(Int, FirstSectionInd) \
    F(BitsBegin) F(Bit, IsCut) F(Bit, BlackFade) F(Bit, GreyFade) F(BitsEnd) \
    F(Float, TileSpeed) \
    F(Float, CurrentDeltaTime) \
    F(Struct, FBox, BoundingBox) \
    F(Float, BoundingBoxRefreshTime) \
    F(StructN, FVector, CurSpeed, 2)

// Fluid surfaces: a square grid of heights stepped at a fixed rate, and the
// oscillators that push it.
#define FIELDS_AFluidSurfaceInfo(F) \
    F(Float, FluidGridSpacing) \
    F(Int, FluidXSize) \
    F(Int, FluidYSize) \
    F(Float, FluidHeightScale) \
    F(Float, FluidSpeed) \
    F(Float, FluidTimeScale) \
    F(Float, FluidDamping) \
    F(Float, FluidNoiseFrequency) \
    F(Struct, FRange, FluidNoiseStrength) \
    F(BitsBegin) F(Bit, TestRipple) F(BitsEnd) \
    F(Float, TestRippleSpeed) \
    F(Float, TestRippleStrength) \
    F(Float, TestRippleRadius) \
    F(Float, UTiles) \
    F(Float, UOffset) \
    F(Float, VTiles) \
    F(Float, VOffset) \
    F(Float, ShootStrength) \
    F(Float, ShootRadius) \
    F(Float, RippleVelocityFactor) \
    F(Float, TouchStrength) \
    F(Class, ShootEffect) \
    F(BitsBegin) F(Bit, OrientShootEffect) F(Bit, UseAnimationMask) F(BitsEnd) \
    F(Class, TouchEffect) \
    F(BitsBegin) F(Bit, OrientTouchEffect) F(BitsEnd) \
    F(ArrInt, ClampBitmap) \
    F(Obj, AActor, ClampTerrain) \
    F(BitsBegin) F(Bit, bShowBoundingBox) F(Bit, bUseNoRenderZ) F(BitsEnd) \
    F(Float, NoRenderZ) \
    F(Float, WarmUpTime) \
    F(Float, BaseBVHeight) \
    F(Float, UpdateRate) \
    F(Struct, FColor, FluidColor) \
    F(ArrFloat, Verts0) \
    F(ArrFloat, Verts1) \
    F(Int, LatestVerts) \
    F(Struct, FBox, FluidBoundingBox) \
    F(Struct, FVector, FluidOrigin) \
    F(Float, TimeRollover) \
    F(Float, TestRippleAng) \
    F(Obj, UFluidSurfacePrimitive, Primitive) \
    F(ArrObj, AFluidSurfaceOscillator, Oscillators) \
    F(Int, bHasWarmedUp) \
    F(Ptr, FFluidSurfaceVertexStreamDyn, VertexStreamDyn) \
    F(Ptr, FFluidSurfaceVertexStreamSta, VertexStreamSta) \
    F(Ptr, FFluidSurfaceIndexBuffer, IndexBuffer) \
    F(Ptr, void, gcnDispList) \
    F(Float, LastDeltaTime)

#define FIELDS_AFluidSurfaceOscillator(F) \
    F(Obj, AFluidSurfaceInfo, FluidInfo) \
    F(Float, Frequency) \
    F(Byte, Phase) \
    F(Float, Strength) \
    F(Float, Radius) \
    F(Float, OscTime)
