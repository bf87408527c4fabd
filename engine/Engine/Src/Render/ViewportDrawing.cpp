/*=============================================================================
    ViewportDrawing.cpp: the start of drawing, the viewport's canvas, the
    player's scene in the viewport's lock, the camera's projections, and
    the renderer's places still without a body.
=============================================================================*/
#include "ActorServices.h"
#include "Canvas.h"
#include "EngineHooks.h"
#include "RenderInterface.h"
#include "SceneNode.h"
#include "ViewportDrawing.h"
#include "Classes/ScriptFields.h"
#include "Viewport.h"
#include "EngineSeams.h"

// Viewports get canvases and frames are drawn once the program asks for
// them; tests' viewports go without.
static UBOOL GCanvasDrawing = 0;

void StartCanvasDrawing()
{
    if (GCanvasDrawing)
        return;
    GCanvasDrawing = 1;
    GSceneMem.Init(32768);
    RegisterCanvasNatives();
}

UBOOL CanvasDrawingStarted()
{
    return GCanvasDrawing;
}

UCanvas* NewViewportCanvas(UViewport* Viewport)
{
    if (!GCanvasDrawing)
        return nullptr;
    UClass* const CanvasClass = UObject::StaticLoadClass(UCanvas::StaticClass(), nullptr, "ini:Engine.Engine.Canvas",
                                                         nullptr, LoadFlags_Fatal, nullptr);
    if (!CanvasClass)
        return nullptr;
    // A stock font that cannot be loaded falls back on the built-in one, found in memory.
    UObject::StaticLoadObject(UFont::StaticClass(), nullptr, "Engine.DefaultFont", nullptr, LoadFlags_NoWarning,
                              nullptr);
    UCanvas* const Canvas = (UCanvas*)UObject::StaticConstructObject(CanvasClass, UObject::GetTransientPackage(),
                                                                     NAME_None, 0, nullptr, GError);
    Canvas->Init(Viewport);
    return Canvas;
}

void RenderPlayerScene(FPlayerSceneNode& SceneNode, FRenderInterface* RI)
{
    if (!GCanvasDrawing || !RI)
        return;
    FMemMark Mark(GSceneMem);
    SceneNode.Render(RI);
    Mark.Pop();
}

FLOAT PlayerFovAngle(APlayerController* Controller)
{
    return ScriptValue<FLOAT>(Controller, "FovAngle", 90.0f);
}

namespace
{
    // A viewport's camera and the mapping between its screen and canvas.
    struct FCanvasCamera
    {
        FCameraSceneNode Node;
        FCanvasUtil      Canvas;

        FCanvasCamera(UViewport* Viewport, AActor* ViewActor, const FVector& Location, const FRotator& Rotation,
                      FLOAT FovAngle)
            : Node(Viewport, &Viewport->RenderTarget, ViewActor, Location, Rotation, FovAngle),
              Canvas(&Viewport->RenderTarget, nullptr)
        {
        }
    };
}

// The canvas position of a world point, its depth in Z, through the camera.
FVector WorldToCanvas(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                      const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point)
{
    if (!Viewport)
        return FVector(0, 0, 0);
    FCanvasCamera Camera(Viewport, ViewActor, CameraLocation, CameraRotation, FovAngle);
    const FPlane Screen = Camera.Node.Project(Point);
    return Camera.Canvas.ScreenToCanvas.TransformFVector(FVector(Screen.X, Screen.Y, Screen.Z));
}

// The world point under a canvas position, at the near clipping distance.
FVector CanvasToWorld(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                      const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point)
{
    if (!Viewport)
        return FVector(0, 0, 0);
    FCanvasCamera Camera(Viewport, ViewActor, CameraLocation, CameraRotation, FovAngle);
    const FVector Screen = Camera.Canvas.CanvasToScreen.TransformFVector(Point);
    return Camera.Node.Deproject(FPlane(Screen.X, Screen.Y, 0.f, (FLOAT)NEAR_CLIPPING_PLANE));
}

void ListRenderEmptySlots(TArray<FString>& Names)
{
    // The please-wait notice is the console's own drawing.
    if (!GEngineHooks.DisplaySavingBeforeBrowse)
        Names.AddItem(FString("Render.DisplaySavingBeforeBrowse"));
    if (!GCanvasDrawing)
    {
        static const char* const Unstarted[] = { "BSPGlobalInit", "BSPGlobalRelease", "RenderScene" };
        AppendEmptySlots(Names, "Render", Unstarted);
    }
}
