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
