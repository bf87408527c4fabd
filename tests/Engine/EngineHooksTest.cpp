// The engine's start-up registers the listers of its rooms: each room names
// the places that still have their quiet default, and none of those that
// already have a body.
#include <gtest/gtest.h>

#include "Engine.h"

TEST(EngineHooks, EveryRoomNamesItsDefaultsAndNoneOfItsBodies)
{
    EngineFillCoreHooks();
    TArray<FString> Names;
    appListEmptySlots(Names);
    const auto Listed = [&](const char* Name) { return Names.FindItemIndex(FString(Name)) != INDEX_NONE; };

    const char* const Defaults[] = {
        "Render.DisplaySavingBeforeBrowse", "Render.RenderScene",
    };
    for (const char* Name : Defaults)
        EXPECT_TRUE(Listed(Name)) << Name;

    // These answer from the actor or the platform already.
    const char* const Bodies[] = {
        "Mesh.IsAnimating", "Mesh.UpdateAnimation", "Mesh.MeshToWorld", "Mesh.MatchRefBone",
        "Mesh.CaptureCheckpointAnims", "Mesh.MeshGetInstance", "Mesh.StartLipSync", "Render.RenderBoundingBox",
        "Render.RenderBoundingSphere", "Net.DemoSystemTime", "Pawn.PawnWeapon", "Content.RefreshContentCache",
        "Audio.PlayBehavior", "Material.StreamerRefs", "Particle.CreateParticleMaterial", "Net.Listen",
        "Net.NewNetPendingLevel", "Net.StartDemoRecording", "Render.PointZone", "Collision.KInitGameNovodex",
        "Collision.PrimitivePointCheck", "Render.PortalTransitionDists", "Render.DrawVignette",
        "Render.FinishedPrecaching", "Render.FillPrecacheArrays", "Render.PrecacheStaticMeshes",
        "Render.SetFixedViewMatrix", "Pawn.ControllerButton", "Pawn.ShootOrientation",
    };
    for (const char* Name : Bodies)
        EXPECT_FALSE(Listed(Name)) << Name;
}
