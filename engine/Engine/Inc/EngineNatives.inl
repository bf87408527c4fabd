/*=============================================================================
    EngineNatives.inl: every native function of the engine package's script
    classes, one row each; the declarations, the name tables, the lookups,
    the registrations by number and the stand-in bodies all expand it.

    ENGINE_NATIVE_CLASSES(C), in the order the start-up enters the lookups:
      C(Class, Declared, Registrar)
        Declared   Native:  the class is built; its header expands
                            DECLARE_ENGINE_NATIVES(Class) and its rows are
                            members Class::exec<Name>.
                   StandIn: the class is not built yet; its rows are bound
                            to members of UEngineNativeStandIn that report
                            the call (EngineNativesStandIn.h). When the
                            class lands, its header expands
                            DECLARE_ENGINE_NATIVES and this word becomes
                            Native.
        Registrar  Engine:  the engine's start-up registration hands every
                            row to GRegisterNative (NATIVE_ByName: -1).
                   Own:     the class's own code registers its rows, with
                            the numbers given here.

    ENGINE_NATIVES_<Class>(N), the class's rows in table order:
      N(Class, Name, Number, Owner, Shape, Body)
        Name    the script name; the row is found as "int<Class>exec<Name>".
        Number  the fixed native number, or NATIVE_ByName.
        Owner   the subsystem whose code implements the native.
        Shape   Call, or Iter for an iterator (its stand-in body also
                passes over the loop).
        Body    Stub: the shared stand-in body (NativesStubs.cpp) defines
                Class::exec<Name>. Body: the owner's code defines it. Code
                that implements a native turns Stub into Body on its row,
                so exactly one definition exists.

    ASecurity declares no natives: its lookup answers nothing, and exists so
    that the start-up's list of lookups keeps its place for the class.

    The poll functions of latent natives are reached by number alone and
    have no row; their owners register them. Numbers are what compiled
    script calls: never renumber a row.
=============================================================================*/

#define ENGINE_NATIVE_CLASSES(C) \
    C(USpline,            Native,  Engine) \
    C(AActor,             Native,  Engine) \
    C(UTuningInteraction, Native,  Engine) \
    C(UInteraction,       Native,  Engine) \
    C(UTrailEmitter,      Native,  Engine) \
    C(UParticleEmitter,   Native,  Engine) \
    C(ATrail,             Native,  Engine) \
    C(UMaterial,          Native,  Own) \
    C(ATerrainInfo,       Native,  Own) \
    C(ASVehicle,          Native,  Engine) \
    C(APawn,              Native,  Engine) \
    C(ASecurity,          StandIn, Engine) \
    C(UScriptedTexture,   Native,  Engine) \
    C(ASceneManager,      Native,  Engine) \
    C(AProjector,         Native,  Engine) \
    C(UPlayInfo,          Native,  Engine) \
    C(AEmitter,           Native,  Engine) \
    C(ALevelAnimLoader,   Native,  Engine) \
    C(UInteractionMaster, StandIn, Engine) \
    C(AFluidSurfaceInfo,  Native,  Own) \
    C(UCanvas,            Native,  Own) \
    C(UCacheManager,      Native,  Own) \
    C(AVerlet,            Native,  Engine) \
    C(ANavigationPoint,   Native,  Engine) \
    C(AVolume,            Native,  Engine) \
    C(APlayerController,  Native,  Engine) \
    C(AController,        Native,  Engine) \
    C(AAIController,      Native,  Engine) \
    C(APickup,            Native,  Engine) \
    C(AHUD,               Native,  Engine) \
    C(AWarpZoneInfo,      Native,  Engine) \
    C(AZoneInfo,          Native,  Engine) \
    C(AZikManager,        Native,  Engine) \
    C(AZoneSoundInfo,     Native,  Engine) \
    C(AZoneIAInfo,        Native,  Engine) \
    C(AGameInfo,          Native,  Engine) \
    C(ALevelInfo,         Native,  Engine) \
    C(AWeapon,            Native,  Engine) \
    C(APattern,           Native,  Engine) \
    C(UKParamsCollision,  Native,  Engine) \
    C(ASceneSubtitles,    Native,  Engine) \
    C(AGameStats,         Native,  Engine) \
    C(AFileLog,           Native,  Engine)

#define ENGINE_NATIVES_USpline(N) \
    N(USpline, NextSplineRot,  NATIVE_ByName, Physics,      Call, Body) \
    N(USpline, NextSplinePos,  NATIVE_ByName, Physics,      Call, Body) \
    N(USpline, InitSplineRot,  NATIVE_ByName, Physics,      Call, Body) \
    N(USpline, InitSplinePath, NATIVE_ByName, Physics,      Call, Body)

#define ENGINE_NATIVES_AActor(N) \
    N(AActor, Multiply_ColorFloat,                 552,           Actors,       Call, Body) \
    N(AActor, Add_ColorColor,                      551,           Actors,       Call, Body) \
    N(AActor, Multiply_FloatColor,                 550,           Actors,       Call, Body) \
    N(AActor, Subtract_ColorColor,                 549,           Actors,       Call, Body) \
    N(AActor, CollidingActors,                     321,           Actors,       Iter, Body) \
    N(AActor, VisibleCollidingActors,              312,           Actors,       Iter, Body) \
    N(AActor, VisibleActors,                       311,           Actors,       Iter, Body) \
    N(AActor, RadiusDynamicActors,                 NATIVE_ByName, Actors,       Iter, Body) \
    N(AActor, RadiusActors,                        310,           Actors,       Iter, Body) \
    N(AActor, TouchingActors,                      307,           Actors,       Iter, Body) \
    N(AActor, BasedActors,                         306,           Actors,       Iter, Body) \
    N(AActor, ChildActors,                         305,           Actors,       Iter, Body) \
    N(AActor, DynamicActors,                       313,           Actors,       Iter, Body) \
    N(AActor, AllActors,                           304,           Actors,       Iter, Body) \
    N(AActor, MoveCacheEntry,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetCacheEntry,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetAllIntDesc,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetAllInt,                           NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetNextIntDesc,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetNextInt,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetURLMap,                           547,           Actors,       Call, Body) \
    N(AActor, GetNextSkin,                         545,           Actors,       Call, Body) \
    N(AActor, GetMapName,                          539,           Actors,       Call, Body) \
    N(AActor, AddToPackageMap,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ResetStaticFilterState,              NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetZoneSoundInfo,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetZoneIAInfo,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetZoneIAIndex,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetZoneIADist,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ForceFeedbackSupported,              NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ChangeBaseParamsFeedbackEffect,      569,           Actors,       Call, Body) \
    N(AActor, ChangeSpringFeedbackEffect,          568,           Actors,       Call, Body) \
    N(AActor, StopFeedbackEffect,                  567,           Actors,       Call, Body) \
    N(AActor, PlayFeedbackEffect,                  566,           Actors,       Call, Body) \
    N(AActor, SoundUnloadBankset,                  NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundLoadBankset,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundGetChannelVolume,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundSetAllChannelVolumeBut,         NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundSetChannelVolume,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundGetVolumeLine,                  NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundSetAllVolumeLineBut,            NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundSetVolumeLine,                  NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundChangeVolume,                   NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundStopAll,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundStop,                           NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundResumeAll,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundPauseAll,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundResume,                         NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundPause,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundIsPlaying,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetSoundDuration,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetSoundSwitch,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SoundStopInstance,                   NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ResumeMusicChrono,                   NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PauseMusicChrono,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, RebirthMusic,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlayMusic,                           NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlaySoundOnPosition,                 NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlaySoundIndexFromSoundSetOnWiimote, NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlaySoundIndexFromSoundSet,          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlayStreamedVoice,                   NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlaySoundIndexOnWiimote,             NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlaySoundIndex,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, StopSoundB,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlaySoundB,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, StopSoundOnWiimote,                  NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlaySoundOnWiimote,                  NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, PlaySound,                           264,           Actors,       Call, Body) \
    N(AActor, SetTimer,                            280,           Actors,       Call, Body) \
    N(AActor, Destroy,                             279,           Actors,       Call, Body) \
    N(AActor, Spawn,                               278,           Actors,       Call, Body) \
    N(AActor, TraceThisActor,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, FastTrace,                           548,           Actors,       Call, Body) \
    N(AActor, TraceActors,                         309,           Actors,       Iter, Body) \
    N(AActor, Trace,                               277,           Actors,       Call, Body) \
    N(AActor, DestroySubObject,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, AddOneVoice,                         1617,          Actors,       Call, Body) \
    N(AActor, UnClock,                             NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, Clock,                               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, OnlyAffectPawns,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, FinishInterpolation,                 301,           Actors,       Call, Body) \
    N(AActor, DebugUnclock,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, DebugClock,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, UnregisterShadow,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, RegisterShadow,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, RecomputeStaticLighting,             NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetSkinAlpha,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ClearStayingDebugLines,              NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, DrawDebugSphere,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, DrawDebugCircle,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, DrawStayingDebugLine,                NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, DrawDebugLine,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetRenderBoundingSphere,             NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetbHidden,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ComputePointForNewFocal,             NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetUrlOption,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, UpdateURL,                           NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetClosestBone,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, AnimIsInGroup,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetAnimParams,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetBoneRotation,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetBoneLocation,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetBoneDirection,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetBoneScale,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ComputeAttachment,                   NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetDummyCoords,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, DetachFromDummy,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, AttachToDummy,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, DetachFromBone,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, AttachToBone,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetRootMotionRotation,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetRootMotionLocation,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetBoneLocation,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetBoneRotation,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetBoneCoords,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, AnimBlendToAlpha,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, AnimBlendParams,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, BoneRefresh,                         NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, LinkMesh,                            NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, LinkSkelAnim,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetNotifyChannel,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, EnableChannelNotify,                 NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, IsLoopAnim,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, IsAnimMarkedAsLoopAnim,              NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, CreateDynamicMeshBone,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ToggleAutoSmoothAnim,                NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SmoothAnim,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetWhipBehavior,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, AnimStopLooping,                     NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, IsTweening,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetAnimRate,                         NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetActiveAnimFramePercentage,        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetAnimFrame,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, FreezeAnimAt,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, StopAnimating,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, HasAnim,                             263,           Actors,       Call, Body) \
    N(AActor, FinishAnim,                          261,           Actors,       Call, Body) \
    N(AActor, IsAnimating,                         282,           Actors,       Call, Body) \
    N(AActor, TweenAnim,                           294,           Actors,       Call, Body) \
    N(AActor, LoopAnim,                            260,           Actors,       Call, Body) \
    N(AActor, PlayAnim,                            259,           Actors,       Call, Body) \
    N(AActor, GetMeshName,                         NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetScreenDeformEffect,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetScreenDeformRotation,             NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetScreenDeformScroll,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetScreenDeformScale,                NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetScreenDeformTexture,              NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetGaussianBlurEffect,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetRadialBlurEffect,                 NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetSharpenEffect,                    NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, GetBoundingBox,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, IsJoinedTo,                          NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetOwner,                            272,           Actors,       Call, Body) \
    N(AActor, SetBase,                             298,           Actors,       Call, Body) \
    N(AActor, SetRelativeLocation,                 NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetRelativeRotation,                 NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ToWorldFrame,                        1130,          Actors,       Call, Body) \
    N(AActor, SetRotation,                         299,           Actors,       Call, Body) \
    N(AActor, SetLocation,                         267,           Actors,       Call, Body) \
    N(AActor, Move,                                266,           Actors,       Call, Body) \
    N(AActor, CanBePierced,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetDrawType,                         NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetStaticMesh,                       NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetDrawScale3D,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetDrawScale,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SetCollisionSize,                    283,           Actors,       Call, Body) \
    N(AActor, SetCollision,                        262,           Actors,       Call, Body) \
    N(AActor, Sleep,                               256,           Actors,       Call, Body) \
    N(AActor, ShouldBeHidden,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, Error,                               233,           Actors,       Call, Body) \
    N(AActor, SetMood,                             NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, StopLipSync,                         NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, StartLipSync,                        NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, CopyObjectToClipboard,               NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, ConsoleCommand,                      NATIVE_ByName, Actors,       Call, Body) \
    N(AActor, SuggestFallVelocity,                 NATIVE_ByName, Pawns,        Call, Body) \
    N(AActor, PlayerCanSeeMe,                      532,           Pawns,        Call, Body) \
    N(AActor, MakeNoise,                           512,           Pawns,        Call, Body) \
    N(AActor, SetPhysics,                          3970,          Pawns,        Call, Body) \
    N(AActor, AutonomousPhysics,                   3971,          Pawns,        Call, Body) \
    N(AActor, MoveSmooth,                          3969,          Pawns,        Call, Body) \
    N(AActor, KIsRagdollAvailable,                 NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KMakeRagdollAvailable,               NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KRemoveAllBoneLifters,               NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KRemoveLifterFromBone,               NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KAddBoneLifter,                      NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KScaleJointLimits,                   NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KFreezeRagdoll,                      NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetSkelMass,                        NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KSetSkelVel,                         NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KEnableCollisionWith,                NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KDisableCollisionWith,               NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KSetBlockKActors,                    NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KSetStayUpright,                     NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KAddAngularSpeed,                    NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KAddLinearSpeed,                     NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetLastVel,                         NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetAngularVel,                      NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetLinearVel,                       NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetAccel,                           NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KInitClothes,                        NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KDeleteStickPoints,                  NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KCreateStickPoint,                   NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KAddAngularImpulse,                  NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KAddImpulse,                         NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KIsAwake,                            NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KWake,                               NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetImpactThreshold,                 NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KSetImpactThreshold,                 NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetCOMPosition,                     NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetCOMOffset,                       NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KSetCOMOffset,                       NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetDampingProps,                    NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KSetDampingProps,                    NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetInertiaTensor,                   NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KSetInertiaTensor,                   NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetTimeAsleep,                      NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetMass,                            NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KSetMass,                            NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KRBVecFromVector,                    NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KRBVecToVector,                      NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KDrawRigidBodyState,                 NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetRigidBodyState,                  NATIVE_ByName, Physics,      Call, Body) \
    N(AActor, KGetRBQuaternion,                    NATIVE_ByName, Physics,      Call, Body)

#define ENGINE_NATIVES_UTuningInteraction(N) \
    N(UTuningInteraction, DeactivateTuningMode, NATIVE_ByName, GameEngine,   Call, Body) \
    N(UTuningInteraction, ActivateTuningMode,   NATIVE_ByName, GameEngine,   Call, Body) \
    N(UTuningInteraction, ProcessMove,          NATIVE_ByName, GameEngine,   Call, Body) \
    N(UTuningInteraction, ProcessActorSelect,   NATIVE_ByName, GameEngine,   Call, Body)

#define ENGINE_NATIVES_UInteraction(N) \
    N(UInteraction, ScreenToWorld,  NATIVE_ByName, GameEngine,   Call, Body) \
    N(UInteraction, WorldToScreen,  NATIVE_ByName, GameEngine,   Call, Body) \
    N(UInteraction, ConsoleCommand, NATIVE_ByName, GameEngine,   Call, Body) \
    N(UInteraction, Initialize,     NATIVE_ByName, GameEngine,   Call, Body)

#define ENGINE_NATIVES_UTrailEmitter(N) \
    N(UTrailEmitter, ResetTrail, NATIVE_ByName, Particles,    Call, Body)

#define ENGINE_NATIVES_UParticleEmitter(N) \
    N(UParticleEmitter, SetMaxParticles, NATIVE_ByName, Particles,    Call, Body) \
    N(UParticleEmitter, Reset,           NATIVE_ByName, Particles,    Call, Body) \
    N(UParticleEmitter, Trigger,         NATIVE_ByName, Particles,    Call, Body) \
    N(UParticleEmitter, SpawnParticle,   NATIVE_ByName, Particles,    Call, Body)

#define ENGINE_NATIVES_ATrail(N) \
    N(ATrail, AddCut,           NATIVE_ByName, Particles,    Call, Body) \
    N(ATrail, AddSmoothSection, NATIVE_ByName, Particles,    Call, Body) \
    N(ATrail, AddSection,       NATIVE_ByName, Particles,    Call, Body) \
    N(ATrail, Init,             NATIVE_ByName, Particles,    Call, Body)

#define ENGINE_NATIVES_UMaterial(N) \
    N(UMaterial, MaterialVSize, NATIVE_ByName, Materials,    Call, Body) \
    N(UMaterial, MaterialUSize, NATIVE_ByName, Materials,    Call, Body)

#define ENGINE_NATIVES_ATerrainInfo(N) \
    N(ATerrainInfo, PokeTerrain, NATIVE_ByName, Animation,    Call, Body)

#define ENGINE_NATIVES_ASVehicle(N) \
    N(ASVehicle, UpdateVehicle, NATIVE_ByName, ContentCache, Call, Body) \
    N(ASVehicle, GraphData,     NATIVE_ByName, ContentCache, Call, Body)

#define ENGINE_NATIVES_APawn(N) \
    N(APawn, ForceCrouch,                NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, ReachedDestination,         NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, SetTwistLook,               NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, SetViewPitch,               NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, ForceLODModel,              NATIVE_ByName, Pawns,        Call, Stub) \
    N(APawn, ToggleFakeArmsCorrection,   NATIVE_ByName, Pawns,        Call, Stub) \
    N(APawn, ResetAnimationForTeleport,  NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, ChangeWeaponAiming_Actor,   NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, RequestStopMoving,          NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, ChangeAnimSetAfterReaction, NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, ChangeAnimSet,              NATIVE_ByName, Pawns,        Call, Body) \
    N(APawn, PostBeginPlayInitCpp,       NATIVE_ByName, Pawns,        Call, Stub)

#define ENGINE_NATIVES_ASecurity(N)

#define ENGINE_NATIVES_UScriptedTexture(N) \
    N(UScriptedTexture, DrawPortal, NATIVE_ByName, Rendering,    Call, Body) \
    N(UScriptedTexture, DrawTile,   NATIVE_ByName, Rendering,    Call, Body) \
    N(UScriptedTexture, TextSize,   NATIVE_ByName, Rendering,    Call, Body) \
    N(UScriptedTexture, DrawText,   NATIVE_ByName, Rendering,    Call, Body) \
    N(UScriptedTexture, SetSize,    NATIVE_ByName, Rendering,    Call, Body)

#define ENGINE_NATIVES_ASceneManager(N) \
    N(ASceneManager, AbortScene,        NATIVE_ByName, Animation,    Call, Body) \
    N(ASceneManager, GetTotalSceneTime, NATIVE_ByName, Animation,    Call, Body)

#define ENGINE_NATIVES_AProjector(N) \
    N(AProjector, DetachActor,      NATIVE_ByName, Rendering,    Call, Body) \
    N(AProjector, AttachActor,      NATIVE_ByName, Rendering,    Call, Body) \
    N(AProjector, AbandonProjector, NATIVE_ByName, Rendering,    Call, Body) \
    N(AProjector, DetachProjector,  NATIVE_ByName, Rendering,    Call, Body) \
    N(AProjector, AttachProjector,  NATIVE_ByName, Rendering,    Call, Body)

#define ENGINE_NATIVES_UPlayInfo(N) \
    N(UPlayInfo, Sort,         709,           ContentCache, Call, Body) \
    N(UPlayInfo, FindIndex,    708,           ContentCache, Call, Body) \
    N(UPlayInfo, GetSettings,  707,           ContentCache, Call, Body) \
    N(UPlayInfo, StoreSetting, 706,           ContentCache, Call, Body) \
    N(UPlayInfo, SaveSettings, 705,           ContentCache, Call, Body) \
    N(UPlayInfo, AddSetting,   704,           ContentCache, Call, Body) \
    N(UPlayInfo, PopClass,     703,           ContentCache, Call, Body) \
    N(UPlayInfo, RemoveClass,  702,           ContentCache, Call, Body) \
    N(UPlayInfo, AddClass,     701,           ContentCache, Call, Body) \
    N(UPlayInfo, Clear,        700,           ContentCache, Call, Body)

#define ENGINE_NATIVES_AEmitter(N) \
    N(AEmitter, Kill, NATIVE_ByName, Particles,    Call, Body)

#define ENGINE_NATIVES_ALevelAnimLoader(N) \
    N(ALevelAnimLoader, LoadAnimSet, NATIVE_ByName, Actors,       Call, Body)

#define ENGINE_NATIVES_UInteractionMaster(N) \
    N(UInteractionMaster, Travel, NATIVE_ByName, GameEngine,   Call, Stub)

#define ENGINE_NATIVES_AFluidSurfaceInfo(N) \
    N(AFluidSurfaceInfo, Pling, NATIVE_ByName, Particles,    Call, Body)

#define ENGINE_NATIVES_UCanvas(N) \
    N(UCanvas, DrawActorClipped,         NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, DrawTextJustified,        NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, DrawTileScaled,           NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, DrawTileJustified,        NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, DrawTileStretched,        NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, DrawTilePartialStretched, NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, WrapText,                 NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, WrapStringToArray,        NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, Clear,                    NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, DrawScreenActor,          NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, SetScreenProjector,       NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, SetScreenLight,           NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, GetCameraLocation,        NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, ScreenToWorld,            NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, WorldToScreen,            NATIVE_ByName, Rendering,    Call, Body) \
    N(UCanvas, DrawPortal,               480,           Rendering,    Call, Body) \
    N(UCanvas, TextSize,                 470,           Rendering,    Call, Body) \
    N(UCanvas, DrawTextClipped,          469,           Rendering,    Call, Body) \
    N(UCanvas, DrawTileClipped,          468,           Rendering,    Call, Body) \
    N(UCanvas, DrawActor,                467,           Rendering,    Call, Body) \
    N(UCanvas, DrawTile,                 466,           Rendering,    Call, Body) \
    N(UCanvas, DrawText,                 465,           Rendering,    Call, Body) \
    N(UCanvas, StrLen,                   464,           Rendering,    Call, Body)

#define ENGINE_NATIVES_UCacheManager(N) \
    N(UCacheManager, GetAnnouncerRecord, 883,           ContentCache, Call, Body) \
    N(UCacheManager, GetVehicleRecord,   882,           ContentCache, Call, Body) \
    N(UCacheManager, GetWeaponRecord,    881,           ContentCache, Call, Body) \
    N(UCacheManager, GetMutatorRecord,   880,           ContentCache, Call, Body) \
    N(UCacheManager, GetMapRecord,       819,           ContentCache, Call, Body) \
    N(UCacheManager, GetGameRecord,      818,           ContentCache, Call, Body) \
    N(UCacheManager, GetTeamSymbolList,  811,           ContentCache, Call, Body) \
    N(UCacheManager, GetAnnouncerList,   810,           ContentCache, Call, Body) \
    N(UCacheManager, GetMutatorList,     809,           ContentCache, Call, Body) \
    N(UCacheManager, GetCrosshairList,   808,           ContentCache, Call, Body) \
    N(UCacheManager, GetVehicleList,     807,           ContentCache, Call, Body) \
    N(UCacheManager, GetWeaponList,      806,           ContentCache, Call, Body) \
    N(UCacheManager, GetMapList,         805,           ContentCache, Call, Body) \
    N(UCacheManager, GetGameTypeList,    804,           ContentCache, Call, Body) \
    N(UCacheManager, IsDefaultContent,   830,           ContentCache, Call, Body) \
    N(UCacheManager, IsFirstSetContent,  801,           ContentCache, Call, Body) \
    N(UCacheManager, IsSecondSetContent, 803,           ContentCache, Call, Body) \
    N(UCacheManager, IsLaterSetContent,  802,           ContentCache, Call, Body) \
    N(UCacheManager, InitCache,          800,           ContentCache, Call, Body)

#define ENGINE_NATIVES_AVerlet(N) \
    N(AVerlet, AddImpulse, NATIVE_ByName, Physics,      Call, Body)

#define ENGINE_NATIVES_ANavigationPoint(N) \
    N(ANavigationPoint, SetBaseDistance, NATIVE_ByName, Pawns,        Call, Body)

#define ENGINE_NATIVES_AVolume(N) \
    N(AVolume, Encompasses, NATIVE_ByName, Actors,       Call, Body)

#define ENGINE_NATIVES_APlayerController(N) \
    N(APlayerController, ClientHearSound,         NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, StopAmbientSounds,       NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, StartAmbientSounds,      NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, PasteFromClipboard,      NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, CopyToClipboard,         NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, GetURLProtocol,          NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, ClientTravel,            NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, GetServerNetworkAddress, NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, GetPlayerNetworkAddress, NATIVE_ByName, Actors,       Call, Body) \
    N(APlayerController, FindStairRotation,       524,           Pawns,        Call, Body) \
    N(APlayerController, CheckSpeedHack,          NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, GetDefaultURL,           NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, SetViewTarget,           NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, ResetInput,              NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, ResetKeyboard,           544,           Pawns,        Call, Body) \
    N(APlayerController, GetEntryLevel,           NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, ConsoleCommand,          NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, GetPlayerIDHash,         NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, SetNetSpeed,             NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, AccFollowG,              NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, AddAccFilter,            NATIVE_ByName, Pawns,        Call, Body) \
    N(APlayerController, StopAllAccFilters,       NATIVE_ByName, Pawns,        Call, Body)

#define ENGINE_NATIVES_AController(N) \
    N(AController, CanMakePathTo,         NATIVE_ByName, Pawns,        Call, Body) \
    N(AController, EndClimbLadder,        NATIVE_ByName, Pawns,        Call, Body) \
    N(AController, StopWaiting,           NATIVE_ByName, Pawns,        Call, Body) \
    N(AController, InLatentExecution,     NATIVE_ByName, Pawns,        Call, Body) \
    N(AController, PickAnyTarget,         534,           Pawns,        Call, Body) \
    N(AController, PickTarget,            531,           Pawns,        Call, Body) \
    N(AController, RemoveController,      530,           Pawns,        Call, Body) \
    N(AController, AddController,         529,           Pawns,        Call, Body) \
    N(AController, FindBestSuperPickup,   NATIVE_ByName, Pawns,        Call, Body) \
    N(AController, FindBestInventoryPath, 540,           Pawns,        Call, Body) \
    N(AController, WaitForLanding,        527,           Pawns,        Call, Body) \
    N(AController, PickWallAdjust,        526,           Pawns,        Call, Body) \
    N(AController, actorReachable,        520,           Pawns,        Call, Body) \
    N(AController, pointReachable,        521,           Pawns,        Call, Body) \
    N(AController, EAdjustJump,           523,           Pawns,        Call, Body) \
    N(AController, FindRandomDest,        525,           Pawns,        Call, Body) \
    N(AController, FindPathTowardNearest, NATIVE_ByName, Pawns,        Call, Body) \
    N(AController, FindPathToIntercept,   NATIVE_ByName, Pawns,        Call, Body) \
    N(AController, FindPathToward,        517,           Pawns,        Call, Body) \
    N(AController, FindPathTo,            518,           Pawns,        Call, Body) \
    N(AController, CanSee,                533,           Pawns,        Call, Body) \
    N(AController, LineOfSightTo,         514,           Pawns,        Call, Body) \
    N(AController, FinishRotation,        508,           Pawns,        Call, Body) \
    N(AController, MoveToward,            502,           Pawns,        Call, Body) \
    N(AController, MoveTo,                500,           Pawns,        Call, Body)

#define ENGINE_NATIVES_AAIController(N) \
    N(AAIController, UpdatePlayerLocation, 1549,          Pawns,        Call, Body) \
    N(AAIController, LockNavPoint,         1421,          Pawns,        Call, Body) \
    N(AAIController, WaitToSeeEnemy,       510,           Pawns,        Call, Body)

#define ENGINE_NATIVES_APickup(N) \
    N(APickup, RemoveFromNavigation, NATIVE_ByName, Pawns,        Call, Body) \
    N(APickup, AddToNavigation,      NATIVE_ByName, Pawns,        Call, Body)

#define ENGINE_NATIVES_AHUD(N) \
    N(AHUD, StaticDrawCanvasLine, NATIVE_ByName, Actors,       Call, Body) \
    N(AHUD, DrawCanvasLine,       NATIVE_ByName, Actors,       Call, Body) \
    N(AHUD, Draw3DLine,           NATIVE_ByName, Actors,       Call, Body)

#define ENGINE_NATIVES_AWarpZoneInfo(N) \
    N(AWarpZoneInfo, UnWarp, 315,           Actors,       Call, Body) \
    N(AWarpZoneInfo, Warp,   314,           Actors,       Call, Body)

#define ENGINE_NATIVES_AZoneInfo(N) \
    N(AZoneInfo, ZoneActors, 308,           Actors,       Iter, Body)

#define ENGINE_NATIVES_AZikManager(N) \
    N(AZikManager, ZIK_Cac_Off,   NATIVE_ByName, Actors,       Call, Body) \
    N(AZikManager, ZIK_Fight_On,  NATIVE_ByName, Actors,       Call, Body) \
    N(AZikManager, ZIK_Cac_On,    NATIVE_ByName, Actors,       Call, Body) \
    N(AZikManager, SND_NPC_Shoot, NATIVE_ByName, Actors,       Call, Body)

#define ENGINE_NATIVES_AZoneSoundInfo(N) \
    N(AZoneSoundInfo, ZoneSoundActors, NATIVE_ByName, Actors,       Iter, Body)

#define ENGINE_NATIVES_AZoneIAInfo(N) \
    N(AZoneIAInfo, ZoneIAActors, NATIVE_ByName, Actors,       Iter, Body)

#define ENGINE_NATIVES_AGameInfo(N) \
    N(AGameInfo, LoadSRGrammar,    NATIVE_ByName, Actors,       Call, Body) \
    N(AGameInfo, ParseKillMessage, NATIVE_ByName, Actors,       Call, Body) \
    N(AGameInfo, GetNetworkNumber, NATIVE_ByName, Actors,       Call, Body) \
    N(AGameInfo, LoadMapList,      NATIVE_ByName, Actors,       Call, Body) \
    N(AGameInfo, DeletePackage,    NATIVE_ByName, ContentCache, Call, Body) \
    N(AGameInfo, SavePackage,      NATIVE_ByName, ContentCache, Call, Body) \
    N(AGameInfo, AllDataObjects,   NATIVE_ByName, ContentCache, Iter, Body) \
    N(AGameInfo, LoadDataObject,   NATIVE_ByName, ContentCache, Call, Body) \
    N(AGameInfo, DeleteDataObject, NATIVE_ByName, ContentCache, Call, Body) \
    N(AGameInfo, CreateDataObject, NATIVE_ByName, ContentCache, Call, Body) \
    N(AGameInfo, GetSavedGames,    NATIVE_ByName, ContentCache, Call, Body)

#define ENGINE_NATIVES_ALevelInfo(N) \
    N(ALevelInfo, IsPendingConnection,  NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, GetAddressURL,        NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, IsSoftwareRendering,  NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, IsDemoBuild,          NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, GetLocalURL,          NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, GetPhysicsVolume,     NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, ForceLoadTexture,     NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, UpdateDistanceFogLOD, NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, IsEntry,              NATIVE_ByName, Actors,       Call, Body) \
    N(ALevelInfo, DetailChange,         NATIVE_ByName, Actors,       Call, Body)

#define ENGINE_NATIVES_AWeapon(N) \
    N(AWeapon, InitWeaponFires, NATIVE_ByName, Actors,       Call, Body)

#define ENGINE_NATIVES_APattern(N) \
    N(APattern, MakeFormattedString,  NATIVE_ByName, GameContent,  Call, Body) \
    N(APattern, SetPatternAlwaysTick, NATIVE_ByName, GameContent,  Call, Body) \
    N(APattern, WaitForResult,        NATIVE_ByName, GameContent,  Call, Body) \
    N(APattern, ProcessAI,            NATIVE_ByName, GameContent,  Call, Body) \
    N(APattern, CinCamera,            NATIVE_ByName, GameContent,  Call, Body) \
    N(APattern, WaitForGoal,          1410,          GameContent,  Call, Body) \
    N(APattern, Talk,                 NATIVE_ByName, GameContent,  Call, Body) \
    N(APattern, SleepSound,           NATIVE_ByName, GameContent,  Call, Body)

#define ENGINE_NATIVES_UKParamsCollision(N) \
    N(UKParamsCollision, CalcContactRegion, NATIVE_ByName, Physics,      Call, Body)

#define ENGINE_NATIVES_ASceneSubtitles(N) \
    N(ASceneSubtitles, ProcessEvent, NATIVE_ByName, ContentCache, Call, Body)

#define ENGINE_NATIVES_AGameStats(N) \
    N(AGameStats, GetMapFileName,     NATIVE_ByName, ContentCache, Call, Body) \
    N(AGameStats, GetStatsIdentifier, NATIVE_ByName, ContentCache, Call, Body)

#define ENGINE_NATIVES_AFileLog(N) \
    N(AFileLog, Logf,     NATIVE_ByName, ContentCache, Call, Body) \
    N(AFileLog, CloseLog, NATIVE_ByName, ContentCache, Call, Body) \
    N(AFileLog, OpenLog,  NATIVE_ByName, ContentCache, Call, Body)
