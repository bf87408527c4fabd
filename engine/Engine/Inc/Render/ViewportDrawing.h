/*=============================================================================
    ViewportDrawing.h: what a viewport's frame takes from the renderer: the
    start of drawing at program start-up, the viewport's canvas, the
    player's scene drawn inside the viewport's lock, the camera's
    projections between the world and the canvas, and the names of the
    renderer's places that are still without a body.

    Nothing is drawn and no canvas is made until the program starts the
    drawing (StartCanvasDrawing): tests' viewports go without.
=============================================================================*/
#pragma once

#include "Core.h"

class AActor;
class APlayerController;
class FPlayerSceneNode;
class FRenderInterface;
class UCanvas;
class UViewport;

// The program's start-up, before the engine: viewports get canvases from
// now on, the canvas's natives are registered and the scene memory is set up.
void StartCanvasDrawing();
UBOOL CanvasDrawingStarted();

// The viewport's canvas of the ini's class ("Engine.Engine.Canvas"),
// initialised; none before the drawing starts.
UCanvas* NewViewportCanvas(UViewport* Viewport);

// The player's frame, drawn inside the viewport's lock; its scene memory
// goes with it. Nothing before the drawing starts, or without an interface.
void RenderPlayerScene(FPlayerSceneNode& SceneNode, FRenderInterface* RI);

// The field of view the player controller's script gives (90 without one).
FLOAT PlayerFovAngle(APlayerController* Controller);

// The camera's projections for a viewport: a world point to a canvas
// position (z the depth), and a canvas position to the world point at the
// near clipping distance. Without a viewport both answer the origin.
FVector WorldToCanvas(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                      const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point);
FVector CanvasToWorld(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                      const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point);

// Appends the renderer's places that are still without a body.
void ListRenderEmptySlots(TArray<FString>& Names);
