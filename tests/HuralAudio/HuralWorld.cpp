/*
 * Defines the registration that the two classes' DECLARE_CLASS lines rely on.
 */
#include "HuralWorld.h"

IMPLEMENT_CLASS(UHuralTestClient)
IMPLEMENT_CLASS(UHuralTestViewport)
