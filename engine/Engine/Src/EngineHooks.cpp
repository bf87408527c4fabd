/*=============================================================================
    EngineHooks.cpp: the engine classes the Core treats specially, and the
    listers of the rooms whose subsystems are not built yet.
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

// Meshes saved as Mesh now live as LodMesh.
static const FCoreHooks::FClassRename ClassRenames[] = { { "Mesh", "LodMesh" } };

// The player controller's places without a real body yet (ControllerEvents.cpp).
void ControllerEmptySlots(TArray<FString>& Names);

void EngineFillCoreHooks()
{
    GCoreHooks.ActorClass = "Engine.Actor";
    GCoreHooks.UserClasses = UserClasses;
    GCoreHooks.NumUserClasses = ARRAY_COUNT(UserClasses);
    GCoreHooks.UncreatedClasses = UncreatedClasses;
    GCoreHooks.NumUncreatedClasses = ARRAY_COUNT(UncreatedClasses);
    GCoreHooks.ClassRenames = ClassRenames;
    GCoreHooks.NumClassRenames = ARRAY_COUNT(ClassRenames);

    FEmptySlotLister const RoomListers[] = {
        ListPawnEmptySlots,     ListCollisionEmptySlots, ListMeshEmptySlots,     ListRenderEmptySlots,
        ListMaterialEmptySlots, ListParticleEmptySlots,  ListSoundSetEmptySlots, ListNetEmptySlots,
        ListContentEmptySlots,
    };
    for (FEmptySlotLister Lister : RoomListers)
        appAddEmptySlotLister(Lister);
    appAddEmptySlotLister(&ControllerEmptySlots);
    appAddEmptySlotLister(ListBringUpEmptySlots);
}

void AppendEmptySlots(TArray<FString>& Names, const TCHAR* Room, const char* const* Slots, INT Count)
{
    for (INT i = 0; i < Count; i++)
        Names.AddItem(FString(Room) + "." + Slots[i]);
}
