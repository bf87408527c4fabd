/*=============================================================================
    PlaySteps.h: the native steps a level and its actors take while a map
    load brings the level up for play (ULevel::PlayStep, AActor::PlayStep).
=============================================================================*/
#pragma once

#include "Core.h"

// Native steps on one actor while a level comes up for play.
enum EActorPlayStep : INT
{
    APS_SwapRoles,              // a client's static or no-delete actor: Role and RemoteRole exchange
    APS_Destroy,                // a client's other actors go before play
    APS_ResetForPlay,           // LastRenderTime 0, Touching empty, default physics volume, physics mesh parameters
    APS_InitExecution,
    APS_InitPhysics,            // the actor's rigid body
    APS_SetZone,                // SetZone(1, 1)
    APS_NativePostBeginPlay,
    APS_SetBase,                // its attach parent, or the floor when it bases at start-up
    APS_ProjectorChanged,       // a projector's PostEditChange
    APS_AmbientLighting,        // ambient light added to its static mesh lighting
    APS_ReplayAnim,             // a mesh actor of a saved game replays its animation
    APS_ForceAIAlwaysActive,
};

// Native steps on the level while it comes up for play.
enum ELevelPlayStep : INT
{
    LPS_InitDistanceFog,        // the level info's distance-fog detail, from the viewport manager's
    LPS_ResetForPlay,           // FinishedPrecaching 0, times 0, default physics volume kept
    LPS_BeginPlayFlags,         // bBegunPlay and bStartup set, TimeDilation its class default
    LPS_InitPhysics,            // the level's rigid-body scene
    LPS_EndStartup,             // bStartup cleared
    LPS_RestoreSavedGame,       // FinishedPrecaching 0
    LPS_EndSavedGame,           // the level's time from its level info; bIsSaveGame cleared
    LPS_StampVersions,          // ComputerName, EngineVersion "3339", MinNetVersion "3180", the level's engine
    LPS_UpdateTime,
    LPS_PostLoadAnimSets,
    LPS_StartTextureStreaming,  // every texture
};
