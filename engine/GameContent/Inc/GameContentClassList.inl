// GameContentClassList.inl: the registration record of every native class of
// the game content package, one row each, parents before children:
//   GAMECONTENT_CLASS(Class, Parent, class flags)
// The script name is the class name without its prefix letter; the package
// is GameContent and the config name "System"; the fields are the class's
// FIELDS_<Class> list. The start-up's own order is the program's class order.

GAMECONTENT_CLASS(ASample,                     AActor,             0)
GAMECONTENT_CLASS(APC_PlayerController,        APlayerController,  ClassFlags_Config)
GAMECONTENT_CLASS(AMPKillerObjective,          AActor,             0)
GAMECONTENT_CLASS(AMPKillerObjectiveMultiples, AMPKillerObjective, 0)
GAMECONTENT_CLASS(AMPKillerRound,              AActor,             0)
GAMECONTENT_CLASS(AMPKillerCycle,              AActor,             0)
GAMECONTENT_CLASS(AHUD_BaseHud,                AHUD,               ClassFlags_Config | ClassFlags_Transient)
GAMECONTENT_CLASS(AHUD_GCHud,                  AHUD_BaseHud,       ClassFlags_Config | ClassFlags_Transient)
GAMECONTENT_CLASS(AMPHudNative,                AHUD_GCHud,         ClassFlags_Config | ClassFlags_Transient)
GAMECONTENT_CLASS(AGameMover,                  AMover,             0)
GAMECONTENT_CLASS(AMoverDoor,                  AGameMover,         0)
GAMECONTENT_CLASS(AWP_Root,                    AWeapon,            ClassFlags_Config)
GAMECONTENT_CLASS(ADoorTrap,                   AMoverDoor,         0)
GAMECONTENT_CLASS(ADoorSwinging,               AMoverDoor,         0)
GAMECONTENT_CLASS(ADoorSliding,                AMoverDoor,         0)
GAMECONTENT_CLASS(ABypassVolume,               APhysicsVolume,     0)
GAMECONTENT_CLASS(ABypassPoint,                AKeypoint,          0)
GAMECONTENT_CLASS(APatrolPoint,                AKeypoint,          0)
GAMECONTENT_CLASS(AStrategicPoint,             ANavigationPoint,   0)
GAMECONTENT_CLASS(AEquilibriumVolume,          APhysicsVolume,     0)
