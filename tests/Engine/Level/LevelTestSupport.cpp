// The level tests' actor classes.
#include "LevelTestSupport.h"

IMPLEMENT_CLASS(ALevelTestActor)
IMPLEMENT_CLASS(ALevelTestAbstractActor)
IMPLEMENT_CLASS(ALevelTestPawn)
IMPLEMENT_CLASS(ULevelTestClient)
IMPLEMENT_CLASS(ULevelTestViewport)
IMPLEMENT_CLASS(ALevelTestPlayer)
