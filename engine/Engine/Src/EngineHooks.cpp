/*=============================================================================
    EngineHooks.cpp: the engine classes the Core treats specially.
=============================================================================*/
#include "EnginePrivate.h"
#include "EmptySlots.h"
#include "EngineHooks.h"

// Objects of these classes are what the object commands report as the users
// of the memory they list.
static const char* const UserClasses[] = {
    "StaticMesh", "SkeletalMesh", "ParticleEmitter", "Polys", "Model", "Actor", "Package", "Engine",
};

// Exports of these classes stay without an object when a package loads;
// references to them read as none.
static const EName UncreatedClasses[] = { NAME_Camera, NAME_PlayerInput };

void EngineFillCoreHooks()
{
    GCoreHooks.ActorClass = "Engine.Actor";
    GCoreHooks.UserClasses = UserClasses;
    GCoreHooks.NumUserClasses = ARRAY_COUNT(UserClasses);
    GCoreHooks.UncreatedClasses = UncreatedClasses;
    GCoreHooks.NumUncreatedClasses = ARRAY_COUNT(UncreatedClasses);
    appAddEmptySlotLister(ListBringUpEmptySlots);
}
