// EngineClassList.inl: the registration record of every native class of the
// engine package, one row each, in the order the package defines them:
//   ENGINE_CLASS(Class, Parent, class flags, config name)
// The script name is the class name without its prefix letter; the package
// is "Engine"; the fields are the class's FIELDS_<Class> list. Declarations,
// registrations and the record tests all expand these rows.

// The actor base.
ENGINE_CLASS(AActor,                 UObject,          ClassFlags_NativeReplication,                     "System")

// Information actors.
ENGINE_CLASS(ALevelInfo,             AZoneInfo,        ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(AGameInfo,              AInfo,            ClassFlags_Config,                                "System")
ENGINE_CLASS(AZoneInfo,              AInfo,            0,                                                "System")
ENGINE_CLASS(AZoneIAInfo,            AInfo,            0,                                                "System")
ENGINE_CLASS(AZoneSoundInfo,         AInfo,            0,                                                "System")
ENGINE_CLASS(ASkyZoneInfo,           AZoneInfo,        0,                                                "System")
ENGINE_CLASS(AWarpZoneInfo,          AZoneInfo,        0,                                                "System")
ENGINE_CLASS(ASavedMove,             AInfo,            0,                                                "System")
ENGINE_CLASS(AInfo,                  AActor,           0,                                                "System")
ENGINE_CLASS(AReplicationInfo,       AInfo,            0,                                                "System")
ENGINE_CLASS(APlayerReplicationInfo, AReplicationInfo, ClassFlags_NativeReplication,                     "System")
ENGINE_CLASS(ALinkedReplicationInfo, AReplicationInfo, 0,                                                "System")
ENGINE_CLASS(AInternetInfo,          AInfo,            ClassFlags_Transient,                             "System")

// Keypoints, markers, lights, decorations, projectiles and triggers. The
// rigid-body actor's record sits here because the spline actor derives from it.
ENGINE_CLASS(ALight,                 AActor,                0,                                                "System")
ENGINE_CLASS(AClipMarker,            AKeypoint,             0,                                                "System")
ENGINE_CLASS(APolyMarker,            AKeypoint,             0,                                                "System")
ENGINE_CLASS(ANote,                  AActor,                0,                                                "System")
ENGINE_CLASS(AVignette,              AActor,                ClassFlags_Transient,                             "System")
ENGINE_CLASS(AKSplineActor,          AKActor,               0,                                                "System")
ENGINE_CLASS(AInterpolationPoint,    AKeypoint,             0,                                                "System")
ENGINE_CLASS(ADecoration,            AActor,                0,                                                "System")
ENGINE_CLASS(AProjectile,            AActor,                0,                                                "System")
ENGINE_CLASS(AKeypoint,              AActor,                0,                                                "System")
ENGINE_CLASS(ATriggers,              AActor,                0,                                                "System")
ENGINE_CLASS(ATrigger,               ATriggers,             0,                                                "System")
ENGINE_CLASS(AKActor,                AActor,                0,                                                "System")
ENGINE_CLASS(AKRepulsor,             AActor,                0,                                                "System")

// Navigation points, reach specs and the scout.
ENGINE_CLASS(UReachSpec,             UObject,               0,                                                "System")
ENGINE_CLASS(APathNode,              ANavigationPoint,      0,                                                "System")
ENGINE_CLASS(ANavigationPoint,       AActor,                0,                                                "System")
ENGINE_CLASS(ASmallNavigationPoint,  ANavigationPoint,      0,                                                "System")
ENGINE_CLASS(ATeleportPoint,         ASmallNavigationPoint, 0,                                                "System")
ENGINE_CLASS(AScout,                 APawn,                 ClassFlags_Config,                                "System")
ENGINE_CLASS(ATeleporter,            ASmallNavigationPoint, 0,                                                "System")
ENGINE_CLASS(APlayerStart,           ASmallNavigationPoint, 0,                                                "System")
ENGINE_CLASS(AInventorySpot,         ASmallNavigationPoint, 0,                                                "System")
ENGINE_CLASS(AAIMarker,              ASmallNavigationPoint, 0,                                                "System")
ENGINE_CLASS(AWarpZoneMarker,        ASmallNavigationPoint, 0,                                                "System")
ENGINE_CLASS(ALiftCenter,            ANavigationPoint,      0,                                                "System")
ENGINE_CLASS(ALiftExit,              ANavigationPoint,      0,                                                "System")

// Inventory, weapon, HUD and camera.
ENGINE_CLASS(AWeapon,                AInventory,            ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(UWeaponFire,            UObject,               ClassFlags_Config,                                "System")
ENGINE_CLASS(ACamera,                APlayerController,     ClassFlags_Config,                                "System")
ENGINE_CLASS(AInventory,             AActor,                ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(AHUD,                   AActor,                ClassFlags_Config | ClassFlags_Transient,         "System")

// Controllers, pawns and vehicles. The pawn base's record sits here because
// the scout, the AI pawn and the vehicle derive from it.
ENGINE_CLASS(AController,            AActor,                ClassFlags_NativeReplication,                     "System")
ENGINE_CLASS(AAIController,          AController,           0,                                                "System")
ENGINE_CLASS(AAIPawn,                APawn,                 ClassFlags_Config,                                "System")
ENGINE_CLASS(APlayerController,      AController,           ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(AVehicle,               APawn,                 ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(ASVehicle,              AVehicle,              0,                                                "System")
ENGINE_CLASS(USVehicleWheel,         UObject,               0,                                                "System")
ENGINE_CLASS(UCheatManager,          UObject,               0,                                                "System")
ENGINE_CLASS(UPlayerInput,           UObject,               ClassFlags_Config | ClassFlags_Transient,         "System")
ENGINE_CLASS(UAdminBase,             UObject,               0,                                                "System")
ENGINE_CLASS(AVehiclePart,           AActor,                0,                                                "System")
ENGINE_CLASS(ASVehicleFactory,       AActor,                0,                                                "System")
ENGINE_CLASS(ASVehicleTrigger,       ATriggers,             0,                                                "System")
ENGINE_CLASS(AAIScript,              AKeypoint,             0,                                                "System")
ENGINE_CLASS(APawn,                  AActor,                ClassFlags_NativeReplication,                     "System")

// Sound, music, speech-text and sorting-plane support.
ENGINE_CLASS(AAmbientSound,          AKeypoint,             ClassFlags_Config,                                "System")
ENGINE_CLASS(UI3DL2Listener,         UObject,               0,                                                "System")
ENGINE_CLASS(USortingPlaneInfo,      UObject,               0,                                                "System")
ENGINE_CLASS(UTextToSpeechAlias,     UObject,               ClassFlags_Config,                                "System")
ENGINE_CLASS(ASoundZoneSplitter,     ATrigger,              0,                                                "System")
ENGINE_CLASS(AZikManager,            AActor,                0,                                                "System")

// Pickups, ammunition, attachments and damage types.
ENGINE_CLASS(AAmmo,                  APickup,               0,                                                "System")
ENGINE_CLASS(APickup,                AActor,                ClassFlags_NativeReplication,                     "System")
ENGINE_CLASS(AxPickUpBase,           AActor,                0,                                                "System")
ENGINE_CLASS(APowerups,              AInventory,            ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(AAmmunition,            AInventory,            ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(ADamageType,            AActor,                0,                                                "System")
ENGINE_CLASS(AInventoryAttachment,   AActor,                ClassFlags_NativeReplication,                     "System")
ENGINE_CLASS(AWeaponAttachment,      AInventoryAttachment,  ClassFlags_NativeReplication,                     "System")

// Ladders, doors, jump points and special path nodes.
ENGINE_CLASS(ALadder,                ASmallNavigationPoint, 0,                                                "System")
ENGINE_CLASS(ADoor,                  ANavigationPoint,      0,                                                "System")
ENGINE_CLASS(AAutoLadder,            ALadder,               0,                                                "System")
ENGINE_CLASS(AAutoDoor,              ADoor,                 0,                                                "System")
ENGINE_CLASS(AJumpPad,               ANavigationPoint,      0,                                                "System")
ENGINE_CLASS(AJumpDest,              ANavigationPoint,      0,                                                "System")
ENGINE_CLASS(AAvoidMarker,           ATriggers,             0,                                                "System")
ENGINE_CLASS(AFlyingPathNode,        APathNode,             0,                                                "System")
ENGINE_CLASS(ARoadPathNode,          APathNode,             0,                                                "System")
ENGINE_CLASS(AHoverPathNode,         ARoadPathNode,         0,                                                "System")

// Brushes, volumes and sight triggers.
ENGINE_CLASS(ABrush,                 AActor,                0,                                                "System")
ENGINE_CLASS(ALineOfSightTrigger,    ATriggers,             0,                                                "System")
ENGINE_CLASS(ASeenTrigger,           ATriggers,             0,                                                "System")
ENGINE_CLASS(AVolume,                ABrush,                0,                                                "System")
ENGINE_CLASS(APhysicsVolume,         AVolume,               ClassFlags_NativeReplication,                     "System")
ENGINE_CLASS(ADefaultPhysicsVolume,  APhysicsVolume,        0,                                                "System")
ENGINE_CLASS(ATriggerVolume,         APhysicsVolume,        0,                                                "System")
ENGINE_CLASS(ALadderVolume,          APhysicsVolume,        0,                                                "System")
ENGINE_CLASS(APotentialClimbWatcher, AInfo,                 0,                                                "System")
ENGINE_CLASS(ABlockingVolume,        AVolume,               0,                                                "System")
ENGINE_CLASS(AAntiPortalActor,       AActor,                0,                                                "System")
ENGINE_CLASS(AMover,                 AActor,                ClassFlags_NativeReplication,                     "System")

// Game state, teams, mutators, announcers and records. The voice-chat
// replication info's record sits here because its teardown does.
ENGINE_CLASS(AGameReplicationInfo,   AReplicationInfo,      ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(ULevelSummary,          UObject,               0,                                                "System")
ENGINE_CLASS(ULogEntry,              UObject,               ClassFlags_Config,                                "System")
ENGINE_CLASS(ATeamInfo,              AReplicationInfo,      ClassFlags_NativeReplication,                     "System")
ENGINE_CLASS(UManifest,              UObject,               ClassFlags_Transient,                             "System")
ENGINE_CLASS(AMutator,               AInfo,                 0,                                                "System")
ENGINE_CLASS(UGameProfile,           UObject,               0,                                                "System")
ENGINE_CLASS(AAnnouncerVoice,        AInfo,                 0,                                                "System")
ENGINE_CLASS(AVoiceChatReplicationInfo, AReplicationInfo,   ClassFlags_Config | ClassFlags_NativeReplication, "System")
ENGINE_CLASS(AVoiceChatRoom,         AInfo,                 0,                                                "System")
ENGINE_CLASS(APlayerChatManager,     AInfo,                 0,                                                "System")

// The content cache.
ENGINE_CLASS(UCacheManager,          UObject,               ClassFlags_Transient,                             "System")

// Descriptions of game classes' config settings for the menus.
ENGINE_CLASS(UPlayInfo,              UObject,               0,                                                "System")

// The actor a map names its animation sets with.
ENGINE_CLASS(ALevelAnimLoader,       AActor,                0,                                                "System")

// Soft bodies. The computed-rope actor's record sits here because the verlet
// actors derive from it.
ENGINE_CLASS(AVerlet,                AInterfaceComputedRope, 0,                                               "System")
ENGINE_CLASS(AVerletPatch,           AVerlet,               0,                                                "System")
ENGINE_CLASS(AVerletStripes,         AVerletPatch,          0,                                                "System")
ENGINE_CLASS(AVerletRope,            AVerlet,               0,                                                "System")
ENGINE_CLASS(AInterfaceComputedRope, AActor,                0,                                                "System")

// Particle emitters and the emitter actor.
ENGINE_CLASS(UParticleEmitter,       UObject,               0,                                                "System")
ENGINE_CLASS(USpriteEmitter,         UParticleEmitter,      0,                                                "System")
ENGINE_CLASS(AEmitter,               AActor,                0,                                                "System")
ENGINE_CLASS(UBeamEmitter,           UParticleEmitter,      0,                                                "System")
ENGINE_CLASS(USparkEmitter,          UParticleEmitter,      0,                                                "System")
ENGINE_CLASS(UMeshEmitter,           UParticleEmitter,      0,                                                "System")
ENGINE_CLASS(UAnimMeshEmitter,       UParticleEmitter,      0,                                                "System")
ENGINE_CLASS(AParticleEmitterPoint,  AKeypoint,             0,                                                "System")
ENGINE_CLASS(UTrailEmitter,          UParticleEmitter,      0,                                                "System")
ENGINE_CLASS(ATrail,                 AActor,                0,                                                "System")
ENGINE_CLASS(AFluidSurfaceInfo,      AInfo,                 0,                                                "System")
ENGINE_CLASS(AFluidSurfaceOscillator, AActor,               0,                                                "System")

// Materials: the base classes and the simple materials.
ENGINE_CLASS(UMaterial,              UObject,               ClassFlags_Abstract,                              "System")
ENGINE_CLASS(URenderedMaterial,      UMaterial,             ClassFlags_Abstract,                              "System")
ENGINE_CLASS(UBitmapMaterial,        URenderedMaterial,     ClassFlags_Abstract,                              "System")
ENGINE_CLASS(UProxyBitmapMaterial,   UBitmapMaterial,       0,                                                "System")
ENGINE_CLASS(UTexCoordMaterial,      URenderedMaterial,     0,                                                "System")
ENGINE_CLASS(UShader,                URenderedMaterial,     0,                                                "System")
ENGINE_CLASS(UConstantMaterial,      URenderedMaterial,     0,                                                "System")
ENGINE_CLASS(UConstantColor,         UConstantMaterial,     0,                                                "System")
ENGINE_CLASS(UFadeColor,             UConstantMaterial,     0,                                                "System")
ENGINE_CLASS(UCombiner,              UMaterial,             0,                                                "System")
ENGINE_CLASS(UModifier,              UMaterial,             0,                                                "System")
ENGINE_CLASS(UColorModifier,         UModifier,             0,                                                "System")
ENGINE_CLASS(UFinalBlend,            UModifier,             0,                                                "System")
// The console's own material kinds.
ENGINE_CLASS(URevMat,                URenderedMaterial,     0,                                                "System")
ENGINE_CLASS(URevStdMat,             URevMat,               0,                                                "System")
ENGINE_CLASS(URevPartMat,            URevMat,               0,                                                "System")
// Textures, their palettes and cube maps.
ENGINE_CLASS(UTexture,               UBitmapMaterial,       0,                                                "System")
ENGINE_CLASS(UPalette,               UObject,               0,                                                "System")
ENGINE_CLASS(UCubemap,               UTexture,              0,                                                "System")

// Projectors and the material that draws a projection.
ENGINE_CLASS(AProjector,             AActor,                0,                                                "System")
ENGINE_CLASS(AShadowProjector,       AProjector,            ClassFlags_Transient,                             "System")
ENGINE_CLASS(UProjectorMaterial,     URenderedMaterial,     0,                                                "System")
// The render-to-texture image a shadow projector throws.
ENGINE_CLASS(UShadowBitmapMaterial,  UBitmapMaterial,       0,                                                "System")

// Material modifiers: texture coordinates, blends, sequences, glow and refraction.
ENGINE_CLASS(UTexModifier,           UModifier,             0,                                                "System")
ENGINE_CLASS(UTexPanner,             UTexModifier,          0,                                                "System")
ENGINE_CLASS(UTexPannerTriggered,    UTexPanner,            0,                                                "System")
ENGINE_CLASS(UVariableTexPanner,     UTexModifier,          0,                                                "System")
ENGINE_CLASS(UTexScaler,             UTexModifier,          0,                                                "System")
ENGINE_CLASS(UTexRotator,            UTexModifier,          0,                                                "System")
ENGINE_CLASS(UTexOscillator,         UTexModifier,          0,                                                "System")
ENGINE_CLASS(UTexOscillatorTriggered, UTexOscillator,       0,                                                "System")
ENGINE_CLASS(UTexEnvMap,             UTexModifier,          0,                                                "System")
ENGINE_CLASS(UTexMatrix,             UTexModifier,          0,                                                "System")
ENGINE_CLASS(UTexCoordSource,        UTexModifier,          0,                                                "System")
ENGINE_CLASS(UVertexColor,           URenderedMaterial,     0,                                                "System")
ENGINE_CLASS(UMaterialSwitch,        UModifier,             0,                                                "System")
ENGINE_CLASS(UMaterialSequence,      UModifier,             0,                                                "System")
ENGINE_CLASS(UFresnelModifier,       UModifier,             0,                                                "System")
ENGINE_CLASS(UOpacityModifier,       UModifier,             0,                                                "System")
ENGINE_CLASS(UGlowMaterial,          UModifier,             0,                                                "System")
ENGINE_CLASS(URefractMaterial,       UModifier,             0,                                                "System")

// The actor that places a static mesh.
ENGINE_CLASS(AStaticMeshActor,       AActor,                0,                                                "System")

// Cut-scenes: the scene manager, its actions and sub-actions.
ENGINE_CLASS(ASceneManager,          AInfo,                 ClassFlags_Config,                                "System")
ENGINE_CLASS(UMatObject,             UObject,               0,                                                "System")
ENGINE_CLASS(UMatAction,             UMatObject,            0,                                                "System")
ENGINE_CLASS(UActionMoveCamera,      UMatAction,            ClassFlags_Config,                                "System")
ENGINE_CLASS(UActionPause,           UMatAction,            0,                                                "System")
ENGINE_CLASS(UMatSubAction,          UMatObject,            0,                                                "System")
ENGINE_CLASS(USubActionFade,         UMatSubAction,         0,                                                "System")
ENGINE_CLASS(USubActionTrigger,      UMatSubAction,         0,                                                "System")
ENGINE_CLASS(USubActionFOV,          UMatSubAction,         0,                                                "System")
ENGINE_CLASS(USubActionCameraShake,  UMatSubAction,         0,                                                "System")
ENGINE_CLASS(USubActionOrientation,  UMatSubAction,         0,                                                "System")
ENGINE_CLASS(USubActionGameSpeed,    UMatSubAction,         0,                                                "System")
ENGINE_CLASS(USubActionSceneSpeed,   UMatSubAction,         0,                                                "System")
ENGINE_CLASS(USubActionSubTitle,     UMatSubAction,         0,                                                "System")
ENGINE_CLASS(ASceneSubtitles,        AInfo,                 0,                                                "System")
ENGINE_CLASS(APattern,               AActor,                0,                                                "System")
ENGINE_CLASS(AMatDemoActor,          AActor,                0,                                                "System")
ENGINE_CLASS(ALookTarget,            AKeypoint,             0,                                                "System")
ENGINE_CLASS(UMeshObject,            UObject,               0,                                                "System")

// The animation channel numbers of faces, which script defines.
ENGINE_CLASS(UAnimConstants,         UObject,               0,                                                "System")

// The notifies animation sequences carry.
ENGINE_CLASS(UAnimNotify,            UObject,               0,                                                "System")
ENGINE_CLASS(UAnimNotify_Effect,     UAnimNotify,           0,                                                "System")
ENGINE_CLASS(UAnimNotify_DestroyEffect, UAnimNotify,        0,                                                "System")
ENGINE_CLASS(UAnimNotify_Sound,      UAnimNotify,           0,                                                "System")
ENGINE_CLASS(UAnimNotify_Script,     UAnimNotify,           0,                                                "System")
ENGINE_CLASS(UAnimNotify_Scripted,   UAnimNotify,           0,                                                "System")
ENGINE_CLASS(UAnimNotify_MatSubAction, UAnimNotify,         0,                                                "System")

// Decoration lists scattered by volumes, and the script's spline evaluator.
ENGINE_CLASS(ADecorationList,        AKeypoint,             0,                                                "System")
ENGINE_CLASS(ADecoVolumeObject,      AActor,                0,                                                "System")
ENGINE_CLASS(USpline,                UObject,               0,                                                "System")

// Script's own text logs, and the base of the statistics logger.
ENGINE_CLASS(AGameStats,             AInfo,                 ClassFlags_Config,                                "System")
ENGINE_CLASS(AFileLog,               AInfo,                 0,                                                "System")

// Camera effects of the player's view and the matinee sub-action that fades them.
ENGINE_CLASS(UCameraEffect,          UObject,               ClassFlags_Abstract,                              "System")
ENGINE_CLASS(UMotionBlur,            UCameraEffect,         0,                                                "System")
ENGINE_CLASS(UCameraOverlay,         UCameraEffect,         0,                                                "System")
ENGINE_CLASS(USubActionCameraEffect, UMatSubAction,         0,                                                "System")

// Textures that script draws at run time.
ENGINE_CLASS(UScriptedTexture,       UBitmapMaterial,       0,                                                "System")

// The crosshair pack, the materials a map keeps loaded, the map-list
// manager's base, and three classes that hold nothing of their own.
ENGINE_CLASS(UCrosshairPack,         UObject,               0,                                                "System")
ENGINE_CLASS(APrecacheHack,          AActor,                0,                                                "System")
ENGINE_CLASS(AMaplistManagerBase,    AInfo,                 0,                                                "System")
ENGINE_CLASS(ASecurity,              AActor,                0,                                                "System")
ENGINE_CLASS(UPackageCheckInfo,      UObject,               0,                                                "System")
ENGINE_CLASS(UMasterMD5Commandlet,   UCommandlet,           ClassFlags_Transient,                             "System")
