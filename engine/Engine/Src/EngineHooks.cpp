/*=============================================================================
    EngineHooks.cpp: the engine classes the Core treats specially, the
    listers of what may still be empty (the hooks the console packages
    fill, the render room's drawing), and the table of what the engine asks
    of the console packages.
=============================================================================*/
#include "EngineSeams.h"
#include "ViewportDrawing.h"
#include "Core.h"
#include "EngineHooks.h"

FEngineHooks GEngineHooks = {};

// The slots of GEngineHooks that the console packages fill at start-up.
static void ListEmptyConsoleHooks(TArray<FString>& Names)
{
    const struct { const char* Name; bool bFilled; } Slots[] = {
        { "EngineHooks.InitLogoProcess", GEngineHooks.InitLogoProcess != nullptr },
        { "EngineHooks.StopLogoProcess", GEngineHooks.StopLogoProcess != nullptr },
        { "EngineHooks.ActiveViewports", GEngineHooks.ActiveViewports != nullptr },
        { "EngineHooks.AddAccFilter", GEngineHooks.AddAccFilter != nullptr },
        { "EngineHooks.StopAllAccFilters", GEngineHooks.StopAllAccFilters != nullptr },
        { "EngineHooks.RestoreNormalEFB", GEngineHooks.RestoreNormalEFB != nullptr },
        { "EngineHooks.IsLoading", GEngineHooks.IsLoading != nullptr },
        { "EngineHooks.UseAltAddressForDisplayList", GEngineHooks.UseAltAddressForDisplayList != nullptr },
        { "EngineHooks.UseStdAddressForDisplayList", GEngineHooks.UseStdAddressForDisplayList != nullptr },
        { "EngineHooks.DestroyDisplayLists", GEngineHooks.DestroyDisplayLists != nullptr },
        { "EngineHooks.ForceNumChans", GEngineHooks.ForceNumChans != nullptr },
        { "EngineHooks.RestoreNumChans", GEngineHooks.RestoreNumChans != nullptr },
    };
    for (const auto& Slot : Slots)
        if (!Slot.bFilled)
            Names.AddItem(FString(Slot.Name));
}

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

// An actor's level: its ticks, moves and destruction all go through it.
static const FCoreHooks::FRequiredReference RequiredReferences[] = { { "Actor.XLevel", "Engine.Level" } };

void EngineFillCoreHooks()
{
    GCoreHooks.ActorClass = "Engine.Actor";
    GCoreHooks.UserClasses = UserClasses;
    GCoreHooks.NumUserClasses = ARRAY_COUNT(UserClasses);
    GCoreHooks.UncreatedClasses = UncreatedClasses;
    GCoreHooks.NumUncreatedClasses = ARRAY_COUNT(UncreatedClasses);
    GCoreHooks.RequiredReferences = RequiredReferences;
    GCoreHooks.NumRequiredReferences = ARRAY_COUNT(RequiredReferences);
    GCoreHooks.ClassRenames = ClassRenames;
    GCoreHooks.NumClassRenames = ARRAY_COUNT(ClassRenames);

    appAddEmptySlotLister(ListRenderEmptySlots);
    appAddEmptySlotLister(&ListEmptyConsoleHooks);
}

void AppendEmptySlots(TArray<FString>& Names, const TCHAR* Room, const char* const* Slots, INT Count)
{
    for (INT i = 0; i < Count; i++)
        Names.AddItem(FString(Room) + "." + Slots[i]);
}
