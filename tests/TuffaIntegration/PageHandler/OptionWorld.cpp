/*
 * Registers the header's two test classes with the engine.
 */
#include "OptionWorld.h"

IMPLEMENT_CLASS(UCountingSaveDevice)
IMPLEMENT_CLASS(APC_RumbleTestController)
