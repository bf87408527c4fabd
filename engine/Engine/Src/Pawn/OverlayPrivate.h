/*=============================================================================
    OverlayPrivate.h: what the pawns' and the vehicles' overlays share: the
    viewer of a scene node and its canvas, the screen point of a world
    point, team colours, and the names queued on the viewer for its own
    post-render, which prints them for one frame.
=============================================================================*/
#pragma once

#include "ControllerClasses.h"
#include "Info.h"
#include "MaterialClasses.h"

// The player controller a scene node draws for, with its canvas.
struct FOverlayViewer
{
    APlayerController* Viewer = nullptr;
    UCanvas*           Canvas = nullptr;
};

// 0 without a scene node, its viewport or the viewport's controller.
UBOOL OverlayViewerOf(FLevelSceneNode* SceneNode, FOverlayViewer& Out);

// Canvas pixels of a world point.
FVector2D OverlayScreenPoint(FSceneNode* SceneNode, UCanvas* Canvas, const FVector& Point);

// The viewer of a pawn's beacon; 0 without one, for a pawn that shows no
// beacon, or when the pawn's script draws its own overlay (raised here).
UBOOL OverlayBegin(APawn* Pawn, FLevelSceneNode* SceneNode, FOverlayViewer& Out);

// Red, blue, green, then yellow for every other team.
FPlane OverlayTeamColor(INT TeamIndex);

// Whether the viewer sees every team's beacons.
UBOOL OverlayIsSpectating(APlayerController* Viewer);

// The team index of a replication info's team; -1 without either.
INT OverlayTeamOf(APlayerReplicationInfo* PRI);

// The name beacons show: a bot's call sign, else the player's name.
FString OverlayName(APlayerReplicationInfo* PRI);

// The viewer's FOV bias: 1 for a controller class without one.
FLOAT OverlayFOVBias(APlayerController* Viewer);

// Queues Text for the viewer's next post-render, its bottom at Y.
void OverlayQueueName(const FOverlayViewer& View, const FString& Text, const FPlane& Color, FLOAT X, FLOAT Y);

// A tile of the whole texture at depth 0 with no fog, in the alpha-with-depth style.
void OverlayTile(UCanvas* Canvas, UMaterial* Material, INT USize, INT VSize, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL,
                 const FPlane& Color);
