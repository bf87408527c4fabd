/*=============================================================================
    CanvasViews.cpp: 3D inside the canvas: one actor from the player's
    camera over the viewport or into a rectangle, one actor in screen space
    lit by the screen lights, and a view of the level into a rectangle.

    Each view renders through a scene node on the viewport's render target.
    What a view changes on the player controller (RendMap, and FovAngle for
    a portal) is changed for the render only and put back afterwards. The
    views that flush the canvas's batcher do so first, so that 2D drawn
    earlier lands under the 3D; a portal does not flush it. A rectangle is
    in the canvas's pixels, from the viewport's corner, where the canvas
    draws: the render interface's viewport is placed there on the screen.
=============================================================================*/
#include "ActorServices.h"
#include "Canvas.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "ViewportDrawing.h"
#include "Classes/ScriptFields.h"
#include "SeenActors.h"
#include "Viewport.h"

#define P_GET_FLOAT_OPTX(Var, Default) P_GET_VALUE(FLOAT, Var, Default)

namespace
{
    // The render maps a view sets on the controller while it renders.
    enum { RENDMAP_WireFrame = 1, RENDMAP_ScreenActor = 34 };

    APlayerController* ViewportPlayer(UViewport* Viewport)
    {
        return Viewport ? Viewport->Actor : nullptr;
    }

    // The controller's field of view: what the natives take when script omits one.
    FLOAT PlayerFov(UViewport* Viewport)
    {
        return PlayerFovAngle(ViewportPlayer(Viewport));
    }

    void ClearDepth(FRenderInterface* RI)
    {
        RI->Clear(0, FColor(0, 0, 0, 255), 1, 1.0f, 0, 0);
    }

    // The camera of a single-actor view: the controller's place, turned by
    // its PlayerCalcView when there is an actor to show.
    void ActorCamera(APlayerController* PC, AActor* Actor, AActor*& ViewActor, FVector& Location,
                     FRotator& Rotation)
    {
        ViewActor = PC;
        Location = PC->Location;
        Rotation = PC->Rotation;
        if (Actor)
            PC->eventPlayerCalcView(ViewActor, Location, Rotation);
    }

    // Scene memory taken by one render goes with it.
    void RenderNode(FSceneNode& Node, FRenderInterface* RI)
    {
        FMemMark Mark(GSceneMem);
        Node.Render(RI);
        Mark.Pop();
    }

    void SetHidden(AActor* Actor, UBOOL bHidden)
    {
        Actor->bHidden = bHidden;
        for (INT i = 0; i < Actor->Attached.Num(); i++)
            if (AActor* const Attached = Actor->Attached(i))
                Attached->bHidden = bHidden;
    }

    // The sphere a screen actor is lit in, around its own origin.
    FSphere LitSphere(AActor* Actor)
    {
        UPrimitive* const Shape = Actor->Mesh ? (UPrimitive*)Actor->Mesh : (UPrimitive*)Actor->StaticMesh;
        if (!Shape)
            return FSphere(FVector(0.f, 0.f, 0.f), 0.f);
        const FSphere& Bounds = Shape->BoundingSphere;
        return FSphere(FVector(Bounds.X, Bounds.Y, Bounds.Z) - Actor->Location, Bounds.W);
    }

    // The screen lights in slots 0..7, dimmed by Brightness; a light of radius 0 leaves its slot empty.
    void SetScreenLights(FRenderInterface* RI, FLOAT Brightness)
    {
        for (INT i = 0; i < CANVAS_ScreenLights; i++)
        {
            FDynamicLight& Light = CanvasScreenLight(i);
            if (Light.Radius == 0.f)
            {
                RI->SetLight(i, nullptr);
                continue;
            }
            const FPlane Saved = Light.Color;
            Light.Color = Light.Color * Brightness;
            RI->SetLight(i, &Light);
            Light.Color = Saved;
        }
    }
}

/*-----------------------------------------------------------------------------
    The single-actor views (see the banner).
-----------------------------------------------------------------------------*/

// The actor from the player's camera into Target, in wire frame if asked;
// the player's render map is put back.
static void RenderActorView(UViewport* Viewport, APlayerController* PC, FRenderInterface* RI, FRenderTarget& Target,
                            AActor* Actor, UBOOL bWireFrame, UBOOL bClearZ, FLOAT DisplayFOV, FLOAT NearClip)
{
    AActor* ViewActor;
    FVector Location;
    FRotator Rotation;
    ActorCamera(PC, Actor, ViewActor, Location, Rotation);
    const INT SavedRendMap = PC->RendMap;
    if (bWireFrame)
        PC->RendMap = RENDMAP_WireFrame;
    if (bClearZ)
        ClearDepth(RI);
    if (Actor)
    {
        FActorSceneNode Node(Viewport, &Target, Actor, ViewActor, Location, Rotation, DisplayFOV, NearClip);
        RenderNode(Node, RI);
    }
    PC->RendMap = SavedRendMap;
}

// The actor alone from the player's camera over the viewport. Without an
// actor nothing renders, but the batcher is flushed and the depth cleared as asked.
void UCanvas::DrawActor(AActor* Actor, UBOOL bWireFrame, UBOOL bClearZ, FLOAT DisplayFOV, FLOAT NearClip)
{
    UCanvas* const Canvas = this;
    if (Canvas->pCanvasUtil)
        Canvas->pCanvasUtil->Flush();
    UViewport* const Viewport = Canvas->Viewport;
    APlayerController* const PC = ViewportPlayer(Viewport);
    FRenderInterface* const RI = Viewport ? Viewport->RI : nullptr;
    if (!PC || !RI)
        return;                 // no camera to look from, or no frame being drawn
    RenderActorView(Viewport, PC, RI, Viewport->RenderTarget, Actor, bWireFrame, bClearZ, DisplayFOV, NearClip);
}

// The actor in screen space lit by the screen lights; shown for the render
// only, with its attached actors: all are hidden afterwards.
void UCanvas::DrawScreenActor(AActor* Actor, UBOOL bWireFrame, UBOOL bClearZ, FLOAT DisplayFOV)
{
    UCanvas* const Canvas = this;
    if (!Actor)
        return;
    if (Canvas->pCanvasUtil)
        Canvas->pCanvasUtil->Flush();
    UViewport* const Viewport = Canvas->Viewport;
    APlayerController* const PC = ViewportPlayer(Viewport);
    FRenderInterface* const RI = Viewport ? Viewport->RI : nullptr;
    if (!PC || !RI)
        return;
    const INT SavedRendMap = PC->RendMap;
    PC->RendMap = bWireFrame ? RENDMAP_WireFrame : RENDMAP_ScreenActor;
    if (bClearZ)
        ClearDepth(RI);
    SetHidden(Actor, 0);

    RI->EnableLighting(1, 0, 1, nullptr, 0, LitSphere(Actor));
    const FPlane& Modulate = Canvas->ColorModulate;
    const FLOAT Brightness = Min(Min(Modulate.X, Modulate.Y), Min(Modulate.Z, Modulate.W));
    const BYTE Ambient = (BYTE)appTrunc(Actor->AmbientGlow * Brightness);
    RI->SetAmbientLight(FColor(Ambient, Ambient, Ambient, Ambient));
    SetScreenLights(RI, Brightness);
    {
        FActorSceneNode Node(Viewport, &Viewport->RenderTarget, Actor, PC, FVector(0.f, 0.f, 0.f),
                             FRotator(0, 0, 0), DisplayFOV, 1.0f);
        RenderNode(Node, RI);
    }

    PC->RendMap = SavedRendMap;
    SetHidden(Actor, 1);
    RI->UnSetAllLight();
}

/*-----------------------------------------------------------------------------
    Natives.
-----------------------------------------------------------------------------*/

void UCanvas::execDrawActor(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Actor);
    P_GET_UBOOL(bWireFrame);
    P_GET_UBOOL(bClearZ);
    P_GET_FLOAT_OPTX(DisplayFOV, PlayerFov(Viewport));
    P_GET_FLOAT_OPTX(NearClip, 1.0f);
    P_FINISH;
    DrawActor(Actor, bWireFrame, bClearZ, DisplayFOV, NearClip);
}

void UCanvas::execDrawScreenActor(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Actor);
    P_GET_FLOAT_OPTX(DisplayFOV, PlayerFov(Viewport));
    P_GET_UBOOL(bWireFrame);
    P_GET_UBOOL(bClearZ);
    P_FINISH;
    DrawScreenActor(Actor, bWireFrame, bClearZ, DisplayFOV);
}

void UCanvas::execDrawActorClipped(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Actor);
    P_GET_UBOOL(bWireFrame);
    P_GET_FLOAT(X);
    P_GET_FLOAT(Y);
    P_GET_FLOAT(XL);
    P_GET_FLOAT(YL);
    P_GET_UBOOL(bClearZ);
    P_GET_FLOAT_OPTX(DisplayFOV, PlayerFov(Viewport));
    P_GET_FLOAT_OPTX(NearClip, 1.0f);
    P_FINISH;

    if (pCanvasUtil)
        pCanvasUtil->Flush();
    APlayerController* const PC = ViewportPlayer(Viewport);
    FRenderInterface* const RI = Viewport ? Viewport->RI : nullptr;
    const INT Width = appTrunc(XL), Height = appTrunc(YL);
    // An empty rectangle shows nothing, and a target of no texels cannot be made.
    if (!PC || !RI || Width <= 0 || Height <= 0)
        return;
    FAuxRenderTarget Target(Width, Height, TEXF_RGBA8);
    RI->SetViewport(Viewport->OffX + appTrunc(X), Viewport->OffY + appTrunc(Y), Width, Height);
    RenderActorView(Viewport, PC, RI, Target, Actor, bWireFrame, bClearZ, DisplayFOV, NearClip);
    RI->SetViewport(Viewport->OffX, Viewport->OffY, Viewport->SizeX, Viewport->SizeY);
}

// Whether a portal's rectangle can be drawn: some of it on the viewport,
// and no side longer than any screen could hold (the render interface's
// clipping would overflow).
static UBOOL PortalFits(const UViewport* Viewport, INT X, INT Y, INT Width, INT Height)
{
    enum { PORTAL_MaxSide = 0x10000 };
    if (Width <= 0 || Height <= 0 || Width > PORTAL_MaxSide || Height > PORTAL_MaxSide)
        return 0;
    return X < Viewport->SizeX && Y < Viewport->SizeY && (SQWORD)X + Width > 0 && (SQWORD)Y + Height > 0;
}

FPortalParms ReadPortalParms(FFrame& Stack)
{
    P_GET_INT(X);
    P_GET_INT(Y);
    P_GET_INT(Width);
    P_GET_INT(Height);
    P_GET_OBJECT(AActor, CamActor);
    P_GET_STRUCT(FVector, CamLocation);
    P_GET_STRUCT(FRotator, CamRotation);
    P_GET_INT_OPTX(FOV, 90);
    P_GET_UBOOL_OPTX(bClearZ, 1);
    P_FINISH;
    return { X, Y, Width, Height, CamActor, CamLocation, CamRotation, FOV };
}

// The portal's black quad already replaces what was under it. A portal
// without a camera, of no size or wholly off the viewport draws nothing.
void UCanvas::execDrawPortal(FFrame& Stack, void* const Result)
{
    const auto [X, Y, Width, Height, CamActor, CamLocation, CamRotation, FOV] = ReadPortalParms(Stack);

    APlayerController* const PC = ViewportPlayer(Viewport);
    FRenderInterface* const RI = Viewport ? Viewport->RI : nullptr;
    if (!RI || !CamActor || !PortalFits(Viewport, X, Y, Width, Height))
        return;
    RI->PushState();
    {
        FCanvasUtil Quad(&Viewport->RenderTarget, RI);
        Quad.DrawTile((FLOAT)X, (FLOAT)Y, (FLOAT)X + (FLOAT)Width, (FLOAT)Y + (FLOAT)Height, 0.f, 0.f, 0.f, 0.f, 1.0f,
                      nullptr, FColor(0, 0, 0, 255));
    }
    RI->SetViewport(Viewport->OffX + X, Viewport->OffY + Y, Width, Height);
    {
        FCameraSceneNode Node(Viewport, &Viewport->RenderTarget, CamActor, CamLocation, CamRotation, (FLOAT)FOV,
                              1.0f);
        AddSeenPortal(CamActor, &Node, X, Y, X + Width, Y + Height);
        const FPortalFovScope Fov(PC, (FLOAT)FOV);
        RenderNode(Node, RI);
    }
    RI->PopState();
}
