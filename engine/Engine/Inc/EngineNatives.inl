/*=============================================================================
    EngineNatives.inl: every native function of the engine package's script
    classes, one row each; the declarations, the name tables, the lookups
    and the registrations by number all expand it.

    ENGINE_NATIVE_CLASSES(C), in the order the start-up enters the lookups:
      C(Class, Registrar)
        Registrar  Engine:  the engine's start-up registration hands every
                            row to GRegisterNative (NATIVE_ByName: -1).
                   Own:     the class's own code registers its rows, with
                            the numbers given here.
      Each class's header expands DECLARE_ENGINE_NATIVES(Class): its rows
      are members Class::exec<Name>, and the owner's code defines each one.
      A row has no other body: a native whose code is missing leaves its
      member undefined, and the program does not link.

    ENGINE_NATIVES_<Class>(N), the class's rows in table order:
      N(Class, Name, Number, Owner)
        Name    the script name; the row is found as "int<Class>exec<Name>".
        Number  the fixed native number, or NATIVE_ByName.
        Owner   the subsystem whose code implements the native.

    ASecurity declares no natives: its lookup answers nothing, and exists so
    that the start-up's list of lookups keeps its place for the class.

    The poll functions of latent natives are reached by number alone and
    have no row; their owners register them. Numbers are what compiled
    script calls: never renumber a row.
=============================================================================*/

#define ENGINE_NATIVE_CLASSES(C) \
    C(USpline,            Engine) \
    C(AActor,             Engine) \
    C(UTuningInteraction, Engine) \
    C(UInteraction,       Engine) \
    C(UTrailEmitter,      Engine) \
    C(UParticleEmitter,   Engine) \
    C(ATrail,             Engine) \
    C(UMaterial,          Own) \
    C(ATerrainInfo,       Own) \
    C(ASVehicle,          Engine) \
    C(APawn,              Engine) \
    C(ASecurity,          Engine) \
    C(UScriptedTexture,   Engine) \
    C(ASceneManager,      Engine) \
    C(AProjector,         Engine) \
    C(UPlayInfo,          Engine) \
    C(AEmitter,           Engine) \
    C(ALevelAnimLoader,   Engine) \
    C(UInteractionMaster, Engine) \
    C(AFluidSurfaceInfo,  Own) \
    C(UCanvas,            Own) \
    C(UCacheManager,      Own) \
    C(AVerlet,            Engine) \
    C(ANavigationPoint,   Engine) \
    C(AVolume,            Engine) \
    C(APlayerController,  Engine) \
    C(AController,        Engine) \
    C(AAIController,      Engine) \
    C(APickup,            Engine) \
    C(AHUD,               Engine) \
    C(AWarpZoneInfo,      Engine) \
    C(AZoneInfo,          Engine) \
    C(AZikManager,        Engine) \
    C(AZoneSoundInfo,     Engine) \
    C(AZoneIAInfo,        Engine) \
    C(AGameInfo,          Engine) \
    C(ALevelInfo,         Engine) \
    C(AWeapon,            Engine) \
    C(APattern,           Engine) \
    C(UKParamsCollision,  Engine) \
    C(ASceneSubtitles,    Engine) \
    C(AGameStats,         Engine) \
    C(AFileLog,           Engine)

#define ENGINE_NATIVES_USpline(N) \
    N(USpline, NextSplineRot,  NATIVE_ByName, Physics) \
    N(USpline, NextSplinePos,  NATIVE_ByName, Physics) \
    N(USpline, InitSplineRot,  NATIVE_ByName, Physics) \
    N(USpline, InitSplinePath, NATIVE_ByName, Physics)

#define ENGINE_NATIVES_AActor(N) \
    N(AActor, Multiply_ColorFloat,                 552,           Actors) \
    N(AActor, Add_ColorColor,                      551,           Actors) \
    N(AActor, Multiply_FloatColor,                 550,           Actors) \
    N(AActor, Subtract_ColorColor,                 549,           Actors) \
    N(AActor, CollidingActors,                     321,           Actors) \
    N(AActor, VisibleCollidingActors,              312,           Actors) \
    N(AActor, VisibleActors,                       311,           Actors) \
    N(AActor, RadiusDynamicActors,                 NATIVE_ByName, Actors) \
    N(AActor, RadiusActors,                        310,           Actors) \
    N(AActor, TouchingActors,                      307,           Actors) \
    N(AActor, BasedActors,                         306,           Actors) \
    N(AActor, ChildActors,                         305,           Actors) \
    N(AActor, DynamicActors,                       313,           Actors) \
    N(AActor, AllActors,                           304,           Actors) \
    N(AActor, MoveCacheEntry,                      NATIVE_ByName, Actors) \
    N(AActor, GetCacheEntry,                       NATIVE_ByName, Actors) \
    N(AActor, GetAllIntDesc,                       NATIVE_ByName, Actors) \
    N(AActor, GetAllInt,                           NATIVE_ByName, Actors) \
    N(AActor, GetNextIntDesc,                      NATIVE_ByName, Actors) \
    N(AActor, GetNextInt,                          NATIVE_ByName, Actors) \
    N(AActor, GetURLMap,                           547,           Actors) \
    N(AActor, GetNextSkin,                         545,           Actors) \
    N(AActor, GetMapName,                          539,           Actors) \
    N(AActor, AddToPackageMap,                     NATIVE_ByName, Actors) \
    N(AActor, ResetStaticFilterState,              NATIVE_ByName, Actors) \
    N(AActor, GetZoneSoundInfo,                    NATIVE_ByName, Actors) \
    N(AActor, GetZoneIAInfo,                       NATIVE_ByName, Actors) \
    N(AActor, GetZoneIAIndex,                      NATIVE_ByName, Actors) \
    N(AActor, GetZoneIADist,                       NATIVE_ByName, Actors) \
    N(AActor, ForceFeedbackSupported,              NATIVE_ByName, Actors) \
    N(AActor, ChangeBaseParamsFeedbackEffect,      569,           Actors) \
    N(AActor, ChangeSpringFeedbackEffect,          568,           Actors) \
    N(AActor, StopFeedbackEffect,                  567,           Actors) \
    N(AActor, PlayFeedbackEffect,                  566,           Actors) \
    N(AActor, SoundUnloadBankset,                  NATIVE_ByName, Actors) \
    N(AActor, SoundLoadBankset,                    NATIVE_ByName, Actors) \
    N(AActor, SoundGetChannelVolume,               NATIVE_ByName, Actors) \
    N(AActor, SoundSetAllChannelVolumeBut,         NATIVE_ByName, Actors) \
    N(AActor, SoundSetChannelVolume,               NATIVE_ByName, Actors) \
    N(AActor, SoundGetVolumeLine,                  NATIVE_ByName, Actors) \
    N(AActor, SoundSetAllVolumeLineBut,            NATIVE_ByName, Actors) \
    N(AActor, SoundSetVolumeLine,                  NATIVE_ByName, Actors) \
    N(AActor, SoundChangeVolume,                   NATIVE_ByName, Actors) \
    N(AActor, SoundStopAll,                        NATIVE_ByName, Actors) \
    N(AActor, SoundStop,                           NATIVE_ByName, Actors) \
    N(AActor, SoundResumeAll,                      NATIVE_ByName, Actors) \
    N(AActor, SoundPauseAll,                       NATIVE_ByName, Actors) \
    N(AActor, SoundResume,                         NATIVE_ByName, Actors) \
    N(AActor, SoundPause,                          NATIVE_ByName, Actors) \
    N(AActor, SoundIsPlaying,                      NATIVE_ByName, Actors) \
    N(AActor, GetSoundDuration,                    NATIVE_ByName, Actors) \
    N(AActor, SetSoundSwitch,                      NATIVE_ByName, Actors) \
    N(AActor, SoundStopInstance,                   NATIVE_ByName, Actors) \
    N(AActor, ResumeMusicChrono,                   NATIVE_ByName, Actors) \
    N(AActor, PauseMusicChrono,                    NATIVE_ByName, Actors) \
    N(AActor, RebirthMusic,                        NATIVE_ByName, Actors) \
    N(AActor, PlayMusic,                           NATIVE_ByName, Actors) \
    N(AActor, PlaySoundOnPosition,                 NATIVE_ByName, Actors) \
    N(AActor, PlaySoundIndexFromSoundSetOnWiimote, NATIVE_ByName, Actors) \
    N(AActor, PlaySoundIndexFromSoundSet,          NATIVE_ByName, Actors) \
    N(AActor, PlayStreamedVoice,                   NATIVE_ByName, Actors) \
    N(AActor, PlaySoundIndexOnWiimote,             NATIVE_ByName, Actors) \
    N(AActor, PlaySoundIndex,                      NATIVE_ByName, Actors) \
    N(AActor, StopSoundB,                          NATIVE_ByName, Actors) \
    N(AActor, PlaySoundB,                          NATIVE_ByName, Actors) \
    N(AActor, StopSoundOnWiimote,                  NATIVE_ByName, Actors) \
    N(AActor, PlaySoundOnWiimote,                  NATIVE_ByName, Actors) \
    N(AActor, PlaySound,                           264,           Actors) \
    N(AActor, SetTimer,                            280,           Actors) \
    N(AActor, Destroy,                             279,           Actors) \
    N(AActor, Spawn,                               278,           Actors) \
    N(AActor, TraceThisActor,                      NATIVE_ByName, Actors) \
    N(AActor, FastTrace,                           548,           Actors) \
    N(AActor, TraceActors,                         309,           Actors) \
    N(AActor, Trace,                               277,           Actors) \
    N(AActor, DestroySubObject,                    NATIVE_ByName, Actors) \
    N(AActor, AddOneVoice,                         1617,          Actors) \
    N(AActor, UnClock,                             NATIVE_ByName, Actors) \
    N(AActor, Clock,                               NATIVE_ByName, Actors) \
    N(AActor, OnlyAffectPawns,                     NATIVE_ByName, Actors) \
    N(AActor, FinishInterpolation,                 301,           Actors) \
    N(AActor, DebugUnclock,                        NATIVE_ByName, Actors) \
    N(AActor, DebugClock,                          NATIVE_ByName, Actors) \
    N(AActor, UnregisterShadow,                    NATIVE_ByName, Actors) \
    N(AActor, RegisterShadow,                      NATIVE_ByName, Actors) \
    N(AActor, RecomputeStaticLighting,             NATIVE_ByName, Actors) \
    N(AActor, SetSkinAlpha,                        NATIVE_ByName, Actors) \
    N(AActor, ClearStayingDebugLines,              NATIVE_ByName, Actors) \
    N(AActor, DrawDebugSphere,                     NATIVE_ByName, Actors) \
    N(AActor, DrawDebugCircle,                     NATIVE_ByName, Actors) \
    N(AActor, DrawStayingDebugLine,                NATIVE_ByName, Actors) \
    N(AActor, DrawDebugLine,                       NATIVE_ByName, Actors) \
    N(AActor, GetRenderBoundingSphere,             NATIVE_ByName, Actors) \
    N(AActor, SetbHidden,                          NATIVE_ByName, Actors) \
    N(AActor, ComputePointForNewFocal,             NATIVE_ByName, Actors) \
    N(AActor, GetUrlOption,                        NATIVE_ByName, Actors) \
    N(AActor, UpdateURL,                           NATIVE_ByName, Actors) \
    N(AActor, GetClosestBone,                      NATIVE_ByName, Actors) \
    N(AActor, AnimIsInGroup,                       NATIVE_ByName, Actors) \
    N(AActor, GetAnimParams,                       NATIVE_ByName, Actors) \
    N(AActor, SetBoneRotation,                     NATIVE_ByName, Actors) \
    N(AActor, SetBoneLocation,                     NATIVE_ByName, Actors) \
    N(AActor, SetBoneDirection,                    NATIVE_ByName, Actors) \
    N(AActor, SetBoneScale,                        NATIVE_ByName, Actors) \
    N(AActor, ComputeAttachment,                   NATIVE_ByName, Actors) \
    N(AActor, GetDummyCoords,                      NATIVE_ByName, Actors) \
    N(AActor, DetachFromDummy,                     NATIVE_ByName, Actors) \
    N(AActor, AttachToDummy,                       NATIVE_ByName, Actors) \
    N(AActor, DetachFromBone,                      NATIVE_ByName, Actors) \
    N(AActor, AttachToBone,                        NATIVE_ByName, Actors) \
    N(AActor, GetRootMotionRotation,               NATIVE_ByName, Actors) \
    N(AActor, GetRootMotionLocation,               NATIVE_ByName, Actors) \
    N(AActor, GetBoneLocation,                     NATIVE_ByName, Actors) \
    N(AActor, GetBoneRotation,                     NATIVE_ByName, Actors) \
    N(AActor, GetBoneCoords,                       NATIVE_ByName, Actors) \
    N(AActor, AnimBlendToAlpha,                    NATIVE_ByName, Actors) \
    N(AActor, AnimBlendParams,                     NATIVE_ByName, Actors) \
    N(AActor, BoneRefresh,                         NATIVE_ByName, Actors) \
    N(AActor, LinkMesh,                            NATIVE_ByName, Actors) \
    N(AActor, LinkSkelAnim,                        NATIVE_ByName, Actors) \
    N(AActor, GetNotifyChannel,                    NATIVE_ByName, Actors) \
    N(AActor, EnableChannelNotify,                 NATIVE_ByName, Actors) \
    N(AActor, IsLoopAnim,                          NATIVE_ByName, Actors) \
    N(AActor, IsAnimMarkedAsLoopAnim,              NATIVE_ByName, Actors) \
    N(AActor, CreateDynamicMeshBone,               NATIVE_ByName, Actors) \
    N(AActor, ToggleAutoSmoothAnim,                NATIVE_ByName, Actors) \
    N(AActor, SmoothAnim,                          NATIVE_ByName, Actors) \
    N(AActor, SetWhipBehavior,                     NATIVE_ByName, Actors) \
    N(AActor, AnimStopLooping,                     NATIVE_ByName, Actors) \
    N(AActor, IsTweening,                          NATIVE_ByName, Actors) \
    N(AActor, SetAnimRate,                         NATIVE_ByName, Actors) \
    N(AActor, GetActiveAnimFramePercentage,        NATIVE_ByName, Actors) \
    N(AActor, SetAnimFrame,                        NATIVE_ByName, Actors) \
    N(AActor, FreezeAnimAt,                        NATIVE_ByName, Actors) \
    N(AActor, StopAnimating,                       NATIVE_ByName, Actors) \
    N(AActor, HasAnim,                             263,           Actors) \
    N(AActor, FinishAnim,                          261,           Actors) \
    N(AActor, IsAnimating,                         282,           Actors) \
    N(AActor, TweenAnim,                           294,           Actors) \
    N(AActor, LoopAnim,                            260,           Actors) \
    N(AActor, PlayAnim,                            259,           Actors) \
    N(AActor, GetMeshName,                         NATIVE_ByName, Actors) \
    N(AActor, SetScreenDeformEffect,               NATIVE_ByName, Actors) \
    N(AActor, SetScreenDeformRotation,             NATIVE_ByName, Actors) \
    N(AActor, SetScreenDeformScroll,               NATIVE_ByName, Actors) \
    N(AActor, SetScreenDeformScale,                NATIVE_ByName, Actors) \
    N(AActor, SetScreenDeformTexture,              NATIVE_ByName, Actors) \
    N(AActor, SetGaussianBlurEffect,               NATIVE_ByName, Actors) \
    N(AActor, SetRadialBlurEffect,                 NATIVE_ByName, Actors) \
    N(AActor, SetSharpenEffect,                    NATIVE_ByName, Actors) \
    N(AActor, GetBoundingBox,                      NATIVE_ByName, Actors) \
    N(AActor, IsJoinedTo,                          NATIVE_ByName, Actors) \
    N(AActor, SetOwner,                            272,           Actors) \
    N(AActor, SetBase,                             298,           Actors) \
    N(AActor, SetRelativeLocation,                 NATIVE_ByName, Actors) \
    N(AActor, SetRelativeRotation,                 NATIVE_ByName, Actors) \
    N(AActor, ToWorldFrame,                        1130,          Actors) \
    N(AActor, SetRotation,                         299,           Actors) \
    N(AActor, SetLocation,                         267,           Actors) \
    N(AActor, Move,                                266,           Actors) \
    N(AActor, CanBePierced,                        NATIVE_ByName, Actors) \
    N(AActor, SetDrawType,                         NATIVE_ByName, Actors) \
    N(AActor, SetStaticMesh,                       NATIVE_ByName, Actors) \
    N(AActor, SetDrawScale3D,                      NATIVE_ByName, Actors) \
    N(AActor, SetDrawScale,                        NATIVE_ByName, Actors) \
    N(AActor, SetCollisionSize,                    283,           Actors) \
    N(AActor, SetCollision,                        262,           Actors) \
    N(AActor, Sleep,                               256,           Actors) \
    N(AActor, ShouldBeHidden,                      NATIVE_ByName, Actors) \
    N(AActor, Error,                               233,           Actors) \
    N(AActor, SetMood,                             NATIVE_ByName, Actors) \
    N(AActor, StopLipSync,                         NATIVE_ByName, Actors) \
    N(AActor, StartLipSync,                        NATIVE_ByName, Actors) \
    N(AActor, CopyObjectToClipboard,               NATIVE_ByName, Actors) \
    N(AActor, ConsoleCommand,                      NATIVE_ByName, Actors) \
    N(AActor, SuggestFallVelocity,                 NATIVE_ByName, Pawns) \
    N(AActor, PlayerCanSeeMe,                      532,           Pawns) \
    N(AActor, MakeNoise,                           512,           Pawns) \
    N(AActor, SetPhysics,                          3970,          Pawns) \
    N(AActor, AutonomousPhysics,                   3971,          Pawns) \
    N(AActor, MoveSmooth,                          3969,          Pawns) \
    N(AActor, KIsRagdollAvailable,                 NATIVE_ByName, Physics) \
    N(AActor, KMakeRagdollAvailable,               NATIVE_ByName, Physics) \
    N(AActor, KRemoveAllBoneLifters,               NATIVE_ByName, Physics) \
    N(AActor, KRemoveLifterFromBone,               NATIVE_ByName, Physics) \
    N(AActor, KAddBoneLifter,                      NATIVE_ByName, Physics) \
    N(AActor, KScaleJointLimits,                   NATIVE_ByName, Physics) \
    N(AActor, KFreezeRagdoll,                      NATIVE_ByName, Physics) \
    N(AActor, KGetSkelMass,                        NATIVE_ByName, Physics) \
    N(AActor, KSetSkelVel,                         NATIVE_ByName, Physics) \
    N(AActor, KEnableCollisionWith,                NATIVE_ByName, Physics) \
    N(AActor, KDisableCollisionWith,               NATIVE_ByName, Physics) \
    N(AActor, KSetBlockKActors,                    NATIVE_ByName, Physics) \
    N(AActor, KSetStayUpright,                     NATIVE_ByName, Physics) \
    N(AActor, KAddAngularSpeed,                    NATIVE_ByName, Physics) \
    N(AActor, KAddLinearSpeed,                     NATIVE_ByName, Physics) \
    N(AActor, KGetLastVel,                         NATIVE_ByName, Physics) \
    N(AActor, KGetAngularVel,                      NATIVE_ByName, Physics) \
    N(AActor, KGetLinearVel,                       NATIVE_ByName, Physics) \
    N(AActor, KGetAccel,                           NATIVE_ByName, Physics) \
    N(AActor, KInitClothes,                        NATIVE_ByName, Physics) \
    N(AActor, KDeleteStickPoints,                  NATIVE_ByName, Physics) \
    N(AActor, KCreateStickPoint,                   NATIVE_ByName, Physics) \
    N(AActor, KAddAngularImpulse,                  NATIVE_ByName, Physics) \
    N(AActor, KAddImpulse,                         NATIVE_ByName, Physics) \
    N(AActor, KIsAwake,                            NATIVE_ByName, Physics) \
    N(AActor, KWake,                               NATIVE_ByName, Physics) \
    N(AActor, KGetImpactThreshold,                 NATIVE_ByName, Physics) \
    N(AActor, KSetImpactThreshold,                 NATIVE_ByName, Physics) \
    N(AActor, KGetCOMPosition,                     NATIVE_ByName, Physics) \
    N(AActor, KGetCOMOffset,                       NATIVE_ByName, Physics) \
    N(AActor, KSetCOMOffset,                       NATIVE_ByName, Physics) \
    N(AActor, KGetDampingProps,                    NATIVE_ByName, Physics) \
    N(AActor, KSetDampingProps,                    NATIVE_ByName, Physics) \
    N(AActor, KGetInertiaTensor,                   NATIVE_ByName, Physics) \
    N(AActor, KSetInertiaTensor,                   NATIVE_ByName, Physics) \
    N(AActor, KGetTimeAsleep,                      NATIVE_ByName, Physics) \
    N(AActor, KGetMass,                            NATIVE_ByName, Physics) \
    N(AActor, KSetMass,                            NATIVE_ByName, Physics) \
    N(AActor, KRBVecFromVector,                    NATIVE_ByName, Physics) \
    N(AActor, KRBVecToVector,                      NATIVE_ByName, Physics) \
    N(AActor, KDrawRigidBodyState,                 NATIVE_ByName, Physics) \
    N(AActor, KGetRigidBodyState,                  NATIVE_ByName, Physics) \
    N(AActor, KGetRBQuaternion,                    NATIVE_ByName, Physics)

#define ENGINE_NATIVES_UTuningInteraction(N) \
    N(UTuningInteraction, DeactivateTuningMode, NATIVE_ByName, GameEngine) \
    N(UTuningInteraction, ActivateTuningMode,   NATIVE_ByName, GameEngine) \
    N(UTuningInteraction, ProcessMove,          NATIVE_ByName, GameEngine) \
    N(UTuningInteraction, ProcessActorSelect,   NATIVE_ByName, GameEngine)

#define ENGINE_NATIVES_UInteraction(N) \
    N(UInteraction, ScreenToWorld,  NATIVE_ByName, GameEngine) \
    N(UInteraction, WorldToScreen,  NATIVE_ByName, GameEngine) \
    N(UInteraction, ConsoleCommand, NATIVE_ByName, GameEngine) \
    N(UInteraction, Initialize,     NATIVE_ByName, GameEngine)

#define ENGINE_NATIVES_UTrailEmitter(N) \
    N(UTrailEmitter, ResetTrail, NATIVE_ByName, Particles)

#define ENGINE_NATIVES_UParticleEmitter(N) \
    N(UParticleEmitter, SetMaxParticles, NATIVE_ByName, Particles) \
    N(UParticleEmitter, Reset,           NATIVE_ByName, Particles) \
    N(UParticleEmitter, Trigger,         NATIVE_ByName, Particles) \
    N(UParticleEmitter, SpawnParticle,   NATIVE_ByName, Particles)

#define ENGINE_NATIVES_ATrail(N) \
    N(ATrail, AddCut,           NATIVE_ByName, Particles) \
    N(ATrail, AddSmoothSection, NATIVE_ByName, Particles) \
    N(ATrail, AddSection,       NATIVE_ByName, Particles) \
    N(ATrail, Init,             NATIVE_ByName, Particles)

#define ENGINE_NATIVES_UMaterial(N) \
    N(UMaterial, MaterialVSize, NATIVE_ByName, Materials) \
    N(UMaterial, MaterialUSize, NATIVE_ByName, Materials)

#define ENGINE_NATIVES_ATerrainInfo(N) \
    N(ATerrainInfo, PokeTerrain, NATIVE_ByName, Animation)

#define ENGINE_NATIVES_ASVehicle(N) \
    N(ASVehicle, UpdateVehicle, NATIVE_ByName, ContentCache) \
    N(ASVehicle, GraphData,     NATIVE_ByName, ContentCache)

#define ENGINE_NATIVES_APawn(N) \
    N(APawn, ForceCrouch,                NATIVE_ByName, Pawns) \
    N(APawn, ReachedDestination,         NATIVE_ByName, Pawns) \
    N(APawn, SetTwistLook,               NATIVE_ByName, Pawns) \
    N(APawn, SetViewPitch,               NATIVE_ByName, Pawns) \
    N(APawn, ForceLODModel,              NATIVE_ByName, Pawns) \
    N(APawn, ToggleFakeArmsCorrection,   NATIVE_ByName, Pawns) \
    N(APawn, ResetAnimationForTeleport,  NATIVE_ByName, Pawns) \
    N(APawn, ChangeWeaponAiming_Actor,   NATIVE_ByName, Pawns) \
    N(APawn, RequestStopMoving,          NATIVE_ByName, Pawns) \
    N(APawn, ChangeAnimSetAfterReaction, NATIVE_ByName, Pawns) \
    N(APawn, ChangeAnimSet,              NATIVE_ByName, Pawns) \
    N(APawn, PostBeginPlayInitCpp,       NATIVE_ByName, Pawns)

#define ENGINE_NATIVES_ASecurity(N)

#define ENGINE_NATIVES_UScriptedTexture(N) \
    N(UScriptedTexture, DrawPortal, NATIVE_ByName, Rendering) \
    N(UScriptedTexture, DrawTile,   NATIVE_ByName, Rendering) \
    N(UScriptedTexture, TextSize,   NATIVE_ByName, Rendering) \
    N(UScriptedTexture, DrawText,   NATIVE_ByName, Rendering) \
    N(UScriptedTexture, SetSize,    NATIVE_ByName, Rendering)

#define ENGINE_NATIVES_ASceneManager(N) \
    N(ASceneManager, AbortScene,        NATIVE_ByName, Animation) \
    N(ASceneManager, GetTotalSceneTime, NATIVE_ByName, Animation)

#define ENGINE_NATIVES_AProjector(N) \
    N(AProjector, DetachActor,      NATIVE_ByName, Rendering) \
    N(AProjector, AttachActor,      NATIVE_ByName, Rendering) \
    N(AProjector, AbandonProjector, NATIVE_ByName, Rendering) \
    N(AProjector, DetachProjector,  NATIVE_ByName, Rendering) \
    N(AProjector, AttachProjector,  NATIVE_ByName, Rendering)

#define ENGINE_NATIVES_UPlayInfo(N) \
    N(UPlayInfo, Sort,         709,           ContentCache) \
    N(UPlayInfo, FindIndex,    708,           ContentCache) \
    N(UPlayInfo, GetSettings,  707,           ContentCache) \
    N(UPlayInfo, StoreSetting, 706,           ContentCache) \
    N(UPlayInfo, SaveSettings, 705,           ContentCache) \
    N(UPlayInfo, AddSetting,   704,           ContentCache) \
    N(UPlayInfo, PopClass,     703,           ContentCache) \
    N(UPlayInfo, RemoveClass,  702,           ContentCache) \
    N(UPlayInfo, AddClass,     701,           ContentCache) \
    N(UPlayInfo, Clear,        700,           ContentCache)

#define ENGINE_NATIVES_AEmitter(N) \
    N(AEmitter, Kill, NATIVE_ByName, Particles)

#define ENGINE_NATIVES_ALevelAnimLoader(N) \
    N(ALevelAnimLoader, LoadAnimSet, NATIVE_ByName, Actors)

#define ENGINE_NATIVES_UInteractionMaster(N) \
    N(UInteractionMaster, Travel, NATIVE_ByName, GameEngine)

#define ENGINE_NATIVES_AFluidSurfaceInfo(N) \
    N(AFluidSurfaceInfo, Pling, NATIVE_ByName, Particles)

#define ENGINE_NATIVES_UCanvas(N) \
    N(UCanvas, DrawActorClipped,         NATIVE_ByName, Rendering) \
    N(UCanvas, DrawTextJustified,        NATIVE_ByName, Rendering) \
    N(UCanvas, DrawTileScaled,           NATIVE_ByName, Rendering) \
    N(UCanvas, DrawTileJustified,        NATIVE_ByName, Rendering) \
    N(UCanvas, DrawTileStretched,        NATIVE_ByName, Rendering) \
    N(UCanvas, DrawTilePartialStretched, NATIVE_ByName, Rendering) \
    N(UCanvas, WrapText,                 NATIVE_ByName, Rendering) \
    N(UCanvas, WrapStringToArray,        NATIVE_ByName, Rendering) \
    N(UCanvas, Clear,                    NATIVE_ByName, Rendering) \
    N(UCanvas, DrawScreenActor,          NATIVE_ByName, Rendering) \
    N(UCanvas, SetScreenProjector,       NATIVE_ByName, Rendering) \
    N(UCanvas, SetScreenLight,           NATIVE_ByName, Rendering) \
    N(UCanvas, GetCameraLocation,        NATIVE_ByName, Rendering) \
    N(UCanvas, ScreenToWorld,            NATIVE_ByName, Rendering) \
    N(UCanvas, WorldToScreen,            NATIVE_ByName, Rendering) \
    N(UCanvas, DrawPortal,               480,           Rendering) \
    N(UCanvas, TextSize,                 470,           Rendering) \
    N(UCanvas, DrawTextClipped,          469,           Rendering) \
    N(UCanvas, DrawTileClipped,          468,           Rendering) \
    N(UCanvas, DrawActor,                467,           Rendering) \
    N(UCanvas, DrawTile,                 466,           Rendering) \
    N(UCanvas, DrawText,                 465,           Rendering) \
    N(UCanvas, StrLen,                   464,           Rendering)

#define ENGINE_NATIVES_UCacheManager(N) \
    N(UCacheManager, GetAnnouncerRecord, 883,           ContentCache) \
    N(UCacheManager, GetVehicleRecord,   882,           ContentCache) \
    N(UCacheManager, GetWeaponRecord,    881,           ContentCache) \
    N(UCacheManager, GetMutatorRecord,   880,           ContentCache) \
    N(UCacheManager, GetMapRecord,       819,           ContentCache) \
    N(UCacheManager, GetGameRecord,      818,           ContentCache) \
    N(UCacheManager, GetTeamSymbolList,  811,           ContentCache) \
    N(UCacheManager, GetAnnouncerList,   810,           ContentCache) \
    N(UCacheManager, GetMutatorList,     809,           ContentCache) \
    N(UCacheManager, GetCrosshairList,   808,           ContentCache) \
    N(UCacheManager, GetVehicleList,     807,           ContentCache) \
    N(UCacheManager, GetWeaponList,      806,           ContentCache) \
    N(UCacheManager, GetMapList,         805,           ContentCache) \
    N(UCacheManager, GetGameTypeList,    804,           ContentCache) \
    N(UCacheManager, IsDefaultContent,   830,           ContentCache) \
    N(UCacheManager, IsFirstSetContent,  801,           ContentCache) \
    N(UCacheManager, IsSecondSetContent, 803,           ContentCache) \
    N(UCacheManager, IsLaterSetContent,  802,           ContentCache) \
    N(UCacheManager, InitCache,          800,           ContentCache)

#define ENGINE_NATIVES_AVerlet(N) \
    N(AVerlet, AddImpulse, NATIVE_ByName, Physics)

#define ENGINE_NATIVES_ANavigationPoint(N) \
    N(ANavigationPoint, SetBaseDistance, NATIVE_ByName, Pawns)

#define ENGINE_NATIVES_AVolume(N) \
    N(AVolume, Encompasses, NATIVE_ByName, Actors)

#define ENGINE_NATIVES_APlayerController(N) \
    N(APlayerController, ClientHearSound,         NATIVE_ByName, Actors) \
    N(APlayerController, StopAmbientSounds,       NATIVE_ByName, Actors) \
    N(APlayerController, StartAmbientSounds,      NATIVE_ByName, Actors) \
    N(APlayerController, PasteFromClipboard,      NATIVE_ByName, Actors) \
    N(APlayerController, CopyToClipboard,         NATIVE_ByName, Actors) \
    N(APlayerController, GetURLProtocol,          NATIVE_ByName, Actors) \
    N(APlayerController, ClientTravel,            NATIVE_ByName, Actors) \
    N(APlayerController, GetServerNetworkAddress, NATIVE_ByName, Actors) \
    N(APlayerController, GetPlayerNetworkAddress, NATIVE_ByName, Actors) \
    N(APlayerController, FindStairRotation,       524,           Pawns) \
    N(APlayerController, CheckSpeedHack,          NATIVE_ByName, Pawns) \
    N(APlayerController, GetDefaultURL,           NATIVE_ByName, Pawns) \
    N(APlayerController, SetViewTarget,           NATIVE_ByName, Pawns) \
    N(APlayerController, ResetInput,              NATIVE_ByName, Pawns) \
    N(APlayerController, ResetKeyboard,           544,           Pawns) \
    N(APlayerController, GetEntryLevel,           NATIVE_ByName, Pawns) \
    N(APlayerController, ConsoleCommand,          NATIVE_ByName, Pawns) \
    N(APlayerController, GetPlayerIDHash,         NATIVE_ByName, Pawns) \
    N(APlayerController, SetNetSpeed,             NATIVE_ByName, Pawns) \
    N(APlayerController, AccFollowG,              NATIVE_ByName, Pawns) \
    N(APlayerController, AddAccFilter,            NATIVE_ByName, Pawns) \
    N(APlayerController, StopAllAccFilters,       NATIVE_ByName, Pawns)

#define ENGINE_NATIVES_AController(N) \
    N(AController, CanMakePathTo,         NATIVE_ByName, Pawns) \
    N(AController, EndClimbLadder,        NATIVE_ByName, Pawns) \
    N(AController, StopWaiting,           NATIVE_ByName, Pawns) \
    N(AController, InLatentExecution,     NATIVE_ByName, Pawns) \
    N(AController, PickAnyTarget,         534,           Pawns) \
    N(AController, PickTarget,            531,           Pawns) \
    N(AController, RemoveController,      530,           Pawns) \
    N(AController, AddController,         529,           Pawns) \
    N(AController, FindBestSuperPickup,   NATIVE_ByName, Pawns) \
    N(AController, FindBestInventoryPath, 540,           Pawns) \
    N(AController, WaitForLanding,        527,           Pawns) \
    N(AController, PickWallAdjust,        526,           Pawns) \
    N(AController, actorReachable,        520,           Pawns) \
    N(AController, pointReachable,        521,           Pawns) \
    N(AController, EAdjustJump,           523,           Pawns) \
    N(AController, FindRandomDest,        525,           Pawns) \
    N(AController, FindPathTowardNearest, NATIVE_ByName, Pawns) \
    N(AController, FindPathToIntercept,   NATIVE_ByName, Pawns) \
    N(AController, FindPathToward,        517,           Pawns) \
    N(AController, FindPathTo,            518,           Pawns) \
    N(AController, CanSee,                533,           Pawns) \
    N(AController, LineOfSightTo,         514,           Pawns) \
    N(AController, FinishRotation,        508,           Pawns) \
    N(AController, MoveToward,            502,           Pawns) \
    N(AController, MoveTo,                500,           Pawns)

#define ENGINE_NATIVES_AAIController(N) \
    N(AAIController, UpdatePlayerLocation, 1549,          Pawns) \
    N(AAIController, LockNavPoint,         1421,          Pawns) \
    N(AAIController, WaitToSeeEnemy,       510,           Pawns)

#define ENGINE_NATIVES_APickup(N) \
    N(APickup, RemoveFromNavigation, NATIVE_ByName, Pawns) \
    N(APickup, AddToNavigation,      NATIVE_ByName, Pawns)

#define ENGINE_NATIVES_AHUD(N) \
    N(AHUD, StaticDrawCanvasLine, NATIVE_ByName, Actors) \
    N(AHUD, DrawCanvasLine,       NATIVE_ByName, Actors) \
    N(AHUD, Draw3DLine,           NATIVE_ByName, Actors)

#define ENGINE_NATIVES_AWarpZoneInfo(N) \
    N(AWarpZoneInfo, UnWarp, 315,           Actors) \
    N(AWarpZoneInfo, Warp,   314,           Actors)

#define ENGINE_NATIVES_AZoneInfo(N) \
    N(AZoneInfo, ZoneActors, 308,           Actors)

#define ENGINE_NATIVES_AZikManager(N) \
    N(AZikManager, ZIK_Cac_Off,   NATIVE_ByName, Actors) \
    N(AZikManager, ZIK_Fight_On,  NATIVE_ByName, Actors) \
    N(AZikManager, ZIK_Cac_On,    NATIVE_ByName, Actors) \
    N(AZikManager, SND_NPC_Shoot, NATIVE_ByName, Actors)

#define ENGINE_NATIVES_AZoneSoundInfo(N) \
    N(AZoneSoundInfo, ZoneSoundActors, NATIVE_ByName, Actors)

#define ENGINE_NATIVES_AZoneIAInfo(N) \
    N(AZoneIAInfo, ZoneIAActors, NATIVE_ByName, Actors)

#define ENGINE_NATIVES_AGameInfo(N) \
    N(AGameInfo, LoadSRGrammar,    NATIVE_ByName, Actors) \
    N(AGameInfo, ParseKillMessage, NATIVE_ByName, Actors) \
    N(AGameInfo, GetNetworkNumber, NATIVE_ByName, Actors) \
    N(AGameInfo, LoadMapList,      NATIVE_ByName, Actors) \
    N(AGameInfo, DeletePackage,    NATIVE_ByName, ContentCache) \
    N(AGameInfo, SavePackage,      NATIVE_ByName, ContentCache) \
    N(AGameInfo, AllDataObjects,   NATIVE_ByName, ContentCache) \
    N(AGameInfo, LoadDataObject,   NATIVE_ByName, ContentCache) \
    N(AGameInfo, DeleteDataObject, NATIVE_ByName, ContentCache) \
    N(AGameInfo, CreateDataObject, NATIVE_ByName, ContentCache) \
    N(AGameInfo, GetSavedGames,    NATIVE_ByName, ContentCache)

#define ENGINE_NATIVES_ALevelInfo(N) \
    N(ALevelInfo, IsPendingConnection,  NATIVE_ByName, Actors) \
    N(ALevelInfo, GetAddressURL,        NATIVE_ByName, Actors) \
    N(ALevelInfo, IsSoftwareRendering,  NATIVE_ByName, Actors) \
    N(ALevelInfo, IsDemoBuild,          NATIVE_ByName, Actors) \
    N(ALevelInfo, GetLocalURL,          NATIVE_ByName, Actors) \
    N(ALevelInfo, GetPhysicsVolume,     NATIVE_ByName, Actors) \
    N(ALevelInfo, ForceLoadTexture,     NATIVE_ByName, Actors) \
    N(ALevelInfo, UpdateDistanceFogLOD, NATIVE_ByName, Actors) \
    N(ALevelInfo, IsEntry,              NATIVE_ByName, Actors) \
    N(ALevelInfo, DetailChange,         NATIVE_ByName, Actors)

#define ENGINE_NATIVES_AWeapon(N) \
    N(AWeapon, InitWeaponFires, NATIVE_ByName, Actors)

#define ENGINE_NATIVES_APattern(N) \
    N(APattern, MakeFormattedString,  NATIVE_ByName, GameContent) \
    N(APattern, SetPatternAlwaysTick, NATIVE_ByName, GameContent) \
    N(APattern, WaitForResult,        NATIVE_ByName, GameContent) \
    N(APattern, ProcessAI,            NATIVE_ByName, GameContent) \
    N(APattern, CinCamera,            NATIVE_ByName, GameContent) \
    N(APattern, WaitForGoal,          1410,          GameContent) \
    N(APattern, Talk,                 NATIVE_ByName, GameContent) \
    N(APattern, SleepSound,           NATIVE_ByName, GameContent)

#define ENGINE_NATIVES_UKParamsCollision(N) \
    N(UKParamsCollision, CalcContactRegion, NATIVE_ByName, Physics)

#define ENGINE_NATIVES_ASceneSubtitles(N) \
    N(ASceneSubtitles, ProcessEvent, NATIVE_ByName, ContentCache)

#define ENGINE_NATIVES_AGameStats(N) \
    N(AGameStats, GetMapFileName,     NATIVE_ByName, ContentCache) \
    N(AGameStats, GetStatsIdentifier, NATIVE_ByName, ContentCache)

#define ENGINE_NATIVES_AFileLog(N) \
    N(AFileLog, Logf,     NATIVE_ByName, ContentCache) \
    N(AFileLog, CloseLog, NATIVE_ByName, ContentCache) \
    N(AFileLog, OpenLog,  NATIVE_ByName, ContentCache)
