/*=============================================================================
    RenderServices.cpp: what the renderer answers the rest of the engine.
    Until the program installs it, no frame is drawn and the BSP's shared
    texture is not made; the parts not built yet answer their defaults: the
    BSP has no zones, and an actor's render bounds are its collision extent.
    The shadow half answers for the shadow projectors and their images.
=============================================================================*/
#include "EnginePrivate.h"
#include "ScriptFields.h"

// Viewports get canvases and frames are drawn once the program asks for
// them; tests' viewports go without.
static UBOOL GCanvasInstalled = 0;

// Only the first call has an effect; the flag keeps the scene memory from being initialized and
// the natives from being registered a second time. Once set, the flag is not cleared here, and it
// opens BSPGlobalInit, CreateCanvas and RenderScene.
void EngineInstallCanvas()
{
    if (GCanvasInstalled)
        return;
    GCanvasInstalled = 1;
    GSceneMem.Init(32768);
    RegisterCanvasNatives();
}

// The leading :: picks the global function; without it the method would call itself.
void FRenderServices::BSPGlobalInit()
{
    if (GCanvasInstalled)
        ::BSPGlobalInit();
}

void FRenderServices::BSPGlobalRelease()
{
    ::BSPGlobalRelease();
}

// Builds a canvas in three steps: find the configured class, make sure a default font is in
// memory, then construct and initialize the object. Returns null until EngineInstallCanvas has
// run, so callers must accept a viewport without a canvas.
UCanvas* FRenderServices::CreateCanvas(UViewport* Viewport)
{
    if (!GCanvasInstalled)
        return nullptr;
    // The class name comes from the engine's Canvas setting in the ini, so a UCanvas subclass can
    // be used without a change here. The result must derive from UCanvas for the cast below to
    // hold.
    UClass* const CanvasClass = UObject::StaticLoadClass(UCanvas::StaticClass(), nullptr, "ini:Engine.Engine.Canvas",
                                                         nullptr, LoadFlags_Fatal, nullptr);
    if (!CanvasClass)
        return nullptr;
    // A stock font that cannot be loaded falls back on the built-in one, found in memory.
    UObject::StaticLoadObject(UFont::StaticClass(), nullptr, "Engine.DefaultFont", nullptr, LoadFlags_NoWarning,
                              nullptr);
    UCanvas* const Canvas = (UCanvas*)UObject::StaticConstructObject(CanvasClass, UObject::GetTransientPackage(),
                                                                     NAME_None, 0, nullptr, GError);
    // Init receives the viewport before anyone else sees the canvas.
    Canvas->Init(Viewport);
    return Canvas;
}
// Releases only the utility's internal data; the canvas and its pCanvasUtil pointer stay in place.
void FRenderServices::ReleaseCanvasUtil(UCanvas* Canvas)
{
    if (Canvas && Canvas->pCanvasUtil)
        Canvas->pCanvasUtil->ReleaseInternalData();
}

// Sets the same flag that RenderLevel hands out by address.
void FRenderServices::SetRenderLevel(UCanvas* Canvas)
{
    if (Canvas)
        Canvas->bRenderLevel = 1;
}
void FRenderServices::DisplaySavingBeforeBrowse() {}

// The display list calls go through optional hooks. Each pointer is tested, so a program that sets
// none of them gets calls that do nothing.
void FRenderServices::UseAltAddressForDisplayList()
{
    if (GEngineHooks.UseAltAddressForDisplayList)
        GEngineHooks.UseAltAddressForDisplayList();
}

void FRenderServices::UseStdAddressForDisplayList()
{
    if (GEngineHooks.UseStdAddressForDisplayList)
        GEngineHooks.UseStdAddressForDisplayList();
}

void FRenderServices::DestroyDisplayLists()
{
    if (GEngineHooks.DestroyDisplayLists)
        GEngineHooks.DestroyDisplayLists();
}
// Makes a new texture object on each call, with no projector attached yet; LinkToShadowTexture
// joins the two.
UObject* FRenderServices::CreateShadowTexture()
{
    return UObject::StaticConstructObject(UShadowBitmapMaterial::StaticClass(), UObject::GetTransientPackage(),
                                          NAME_None, 0, nullptr, GError, nullptr);
}

// The projector belonged to the level that is gone.
void FRenderServices::ClearShadowProjector(UObject* ShadowTexture)
{
    if (UShadowBitmapMaterial* const Texture = Cast<UShadowBitmapMaterial>(ShadowTexture))
        Texture->ShadowProjector = nullptr;
}
namespace
{
    // The player's view of a frame and its frustum, made once for the shadow pass.
    struct FFrameScene
    {
        FPlayerSceneNode Node;
        // Meaningful only while bFrustum is set; ViewFrustum fills it on first request.
        FConvexVolume    Frustum;
        UBOOL            bFrustum = 0;

        FFrameScene(UViewport* Viewport, AActor* ViewActor, const FVector& Location, const FRotator& Rotation,
                    FLOAT FovAngle)
            : Node(Viewport, &Viewport->RenderTarget, ViewActor, Location, Rotation, FovAngle)
        {
        }
    };
}

// The scene is handed out as an untyped pointer, and the other methods cast it straight back to
// FFrameScene without a check, so only a pointer from here may be passed to them. The caller owns
// it and gives it back through DeleteSceneNode. No viewport gives null, which those methods
// accept.
void* FRenderServices::NewSceneNode(UViewport* Viewport, AActor* ViewActor, const FVector& Location,
                                    const FRotator& Rotation, FLOAT FovAngle)
{
    return Viewport ? new FFrameScene(Viewport, ViewActor, Location, Rotation, FovAngle) : nullptr;
}

// The player's frame, drawn inside the viewport's lock; its scene memory goes with it.
void FRenderServices::RenderScene(void* SceneNode, FRenderInterface* RI)
{
    if (!GCanvasInstalled || !SceneNode || !RI)
        return;
    // The mark must be taken before Render allocates from GSceneMem, as Pop gives back what was
    // allocated after it.
    FMemMark Mark(GSceneMem);
    ((FFrameScene*)SceneNode)->Node.Render(RI);
    Mark.Pop();
}
// The cast matters: deleting through void* would not run the destructors of the node and the
// frustum. Null is harmless to delete.
void FRenderServices::DeleteSceneNode(void* SceneNode)
{
    delete (FFrameScene*)SceneNode;
}

FVector FRenderServices::ViewOrigin(void* SceneNode)
{
    return SceneNode ? ((FFrameScene*)SceneNode)->Node.ViewOrigin : FVector(0, 0, 0);
}

// Computes the frustum once per scene and returns the stored copy afterwards. The pointer leads
// into the scene itself, so it must not be used after DeleteSceneNode.
const FVisibilityVolume* FRenderServices::ViewFrustum(void* SceneNode)
{
    FFrameScene* const Scene = (FFrameScene*)SceneNode;
    if (!Scene)
        return nullptr;
    if (!Scene->bFrustum)
    {
        Scene->Frustum = Scene->Node.GetViewFrustum();
        Scene->bFrustum = 1;
    }
    return &Scene->Frustum;
}

// The canvas position of a world point, its depth in Z, through the camera.
FVector FRenderServices::WorldToCanvas(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                                       const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point)
{
    if (!Viewport)
        return FVector(0, 0, 0);
    // A camera node and a canvas utility are built for this one call. The point goes from world to
    // screen through the node, then from screen to canvas through the utility's matrix.
    FCameraSceneNode Node(Viewport, &Viewport->RenderTarget, ViewActor, CameraLocation, CameraRotation, FovAngle);
    FCanvasUtil Canvas(&Viewport->RenderTarget, nullptr);
    const FPlane Screen = Node.Project(Point);
    return Canvas.ScreenToCanvas.TransformFVector(FVector(Screen.X, Screen.Y, Screen.Z));
}

// The world point under a canvas position, at the near clipping distance.
FVector FRenderServices::CanvasToWorld(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                                       const FRotator& CameraRotation, FLOAT FovAngle, const FVector& Point)
{
    if (!Viewport)
        return FVector(0, 0, 0);
    // The reverse of WorldToCanvas: canvas to screen first, then screen to world. Only X and Y of
    // the screen point are used; the depth terms passed to Deproject are fixed, so Point.Z does
    // not choose a distance.
    FCameraSceneNode Node(Viewport, &Viewport->RenderTarget, ViewActor, CameraLocation, CameraRotation, FovAngle);
    FCanvasUtil Canvas(&Viewport->RenderTarget, nullptr);
    const FVector Screen = Canvas.CanvasToScreen.TransformFVector(Point);
    return Node.Deproject(FPlane(Screen.X, Screen.Y, 0.f, (FLOAT)NEAR_CLIPPING_PLANE));
}
// A device whose Lock gave no interface draws nothing.
void FRenderServices::SetPrecacheMode(FRenderInterface* RI, INT Mode)
{
    if (RI)
        RI->SetPrecacheMode((EPrecacheMode)Mode);
}

// Callers pair this with PopState on the same interface. With a null interface both do nothing, so
// the pair stays balanced.
void FRenderServices::PushState(FRenderInterface* RI)
{
    if (RI)
        RI->PushState();
}

void FRenderServices::PopState(FRenderInterface* RI)
{
    if (RI)
        RI->PopState();
}

void FRenderServices::SetViewport(FRenderInterface* RI, INT X, INT Y, INT Width, INT Height)
{
    if (RI)
        RI->SetViewport(X, Y, Width, Height);
}

void FRenderServices::Clear(FRenderInterface* RI, UBOOL UseColor, FColor Color, UBOOL UseDepth, FLOAT Depth,
                            UBOOL UseStencil, DWORD StencilValue)
{
    if (RI)
        RI->Clear(UseColor, Color, UseDepth, Depth, UseStencil, StencilValue);
}
void FRenderServices::PrecacheStaticMeshes(ULevel* Level, FRenderInterface* RI) {}
// A viewport made before the canvas was installed has none to flush, so each link is tested.
void FRenderServices::FlushCanvas(UViewport* Viewport)
{
    UCanvas* const Canvas = Viewport ? Viewport->Canvas : nullptr;
    if (Canvas && Canvas->pCanvasUtil)
        Canvas->pCanvasUtil->Flush();
}

// A canvas not tied to a viewport is skipped.
void FRenderServices::UpdateCanvas(UCanvas* Canvas)
{
    if (Canvas && Canvas->Viewport)
        Canvas->Update();
}

void FRenderServices::DrawVignette(AVignette* Vignette, UCanvas* Canvas, FLOAT Progress) {}
// Reads the script variable by name, with 90 as the fallback value.
FLOAT FRenderServices::FovAngle(APlayerController* Controller)
{
    return ScriptValue<FLOAT>(Controller, "FovAngle", 90.0f);
}
// The recorded player of a demo being played back.
UBOOL FRenderServices::DemoOwner(APlayerController* Controller) { return Controller && Controller->bDemoOwner; }
// Returns the address of the canvas's own flag, so the caller can clear it as well as read it. It
// is null without a canvas and stays good only as long as the canvas does.
UBOOL* FRenderServices::RenderLevel(UViewport* Viewport)
{
    return Viewport && Viewport->Canvas ? &Viewport->Canvas->bRenderLevel : nullptr;
}
void FRenderServices::SetFixedViewMatrix(APlayerController* Controller, UViewport* Viewport, const FVector& Location,
                                         const FRotator& Rotation, INT RendMap) {}
// Null tells the caller that there is no flag to read or set.
UBOOL* FRenderServices::FinishedPrecaching(ULevel* Level) { return nullptr; }
void FRenderServices::FillPrecacheArrays(ULevel* Level) {}
// This and the next two methods return addresses inside the level, not copies: writes through them
// change the level, and they die with it.
TArray<AActor*>* FRenderServices::ShadowProjectorTable(ULevel* Level)
{
    return Level ? &Level->ShadowProjectorTable : nullptr;
}

AActor** FRenderServices::ShadowProjectorsUsed(ULevel* Level)
{
    return Level ? (AActor**)Level->ShadowProjectorsUsed : nullptr;
}

INT* FRenderServices::NbrShadowUsed(ULevel* Level)
{
    return Level ? &Level->NbrShadowUsed : nullptr;
}

namespace
{
    // An actor of another class gives null, so the callers below need to test only the result.
    AShadowProjector* AsShadowProjector(AActor* Actor)
    {
        return Cast<AShadowProjector>(Actor);
    }

    // Null covers several cases at once: no caster, a caster without a mesh, and a mesh whose
    // instance is not skeletal.
    USkeletalMeshInstance* CasterSkeletalInstance(AActor* Caster)
    {
        return Caster && Caster->Mesh ? Cast<USkeletalMeshInstance>(Caster->Mesh->MeshGetInstance(Caster)) : nullptr;
    }
}

// True when the caster exists, is not marked for deletion and has a mesh that yields an instance.
// The order of the tests matters, as each one protects the dereference after it.
UBOOL FRenderServices::ShadowActorReady(AActor* Projector)
{
    AShadowProjector* const Shadow = AsShadowProjector(Projector);
    AActor* const Caster = Shadow ? Shadow->ShadowActor : nullptr;
    return Caster && !Caster->bDeleteMe && Caster->Mesh && Caster->Mesh->MeshGetInstance(Caster);
}

FVector FRenderServices::ShadowActorLocation(AActor* Projector)
{
    AShadowProjector* const Shadow = AsShadowProjector(Projector);
    return Shadow && Shadow->ShadowActor ? Shadow->ShadowActor->Location : FVector(0, 0, 0);
}

// The projector recomputes its box first; reading Box alone would return the one from the last
// update.
FBox FRenderServices::UpdateBox(AActor* Projector)
{
    AShadowProjector* const Shadow = AsShadowProjector(Projector);
    if (!Shadow)
        return FBox(0);
    Shadow->UpdateBox();
    return Shadow->Box;
}

UObject* FRenderServices::ShadowTexture(AActor* Projector)
{
    AShadowProjector* const Shadow = AsShadowProjector(Projector);
    return Shadow ? Shadow->ShadowTexture : nullptr;
}

// A texture of another class is passed on as null, not rejected here.
void FRenderServices::LinkToShadowTexture(AActor* Projector, UObject* Texture)
{
    if (AShadowProjector* const Shadow = AsShadowProjector(Projector))
        Shadow->LinkToShadowTexture(Cast<UShadowBitmapMaterial>(Texture));
}

void FRenderServices::UnlinkShadowTexture(AActor* Projector)
{
    if (AShadowProjector* const Shadow = AsShadowProjector(Projector))
        Shadow->UnlinkShadowTexture();
}

// A caster without a skeletal instance counts as not animated, the same as one whose instance has
// bNoAnim set.
UBOOL FRenderServices::AnimatesShadow(AActor* Projector)
{
    AShadowProjector* const Shadow = AsShadowProjector(Projector);
    USkeletalMeshInstance* const Instance = CasterSkeletalInstance(Shadow ? Shadow->ShadowActor : nullptr);
    return Instance && !Instance->bNoAnim;
}

// The projector is updated even without a scene; it then receives a null node.
void FRenderServices::UpdateAttach(AActor* Projector, void* SceneNode)
{
    if (AShadowProjector* const Shadow = AsShadowProjector(Projector))
        Shadow->UpdateAttach(SceneNode ? &((FFrameScene*)SceneNode)->Node : nullptr);
}

// Works in two parts. The caster's render record is updated whenever there is a caster; the detail
// level and the fresnel intensity are updated only for a skeletal caster with a scene, since both
// calculations take the view's node.
void FRenderServices::RefreshShadowActor(AActor* Projector, void* SceneNode)
{
    AShadowProjector* const Shadow = AsShadowProjector(Projector);
    AActor* const Caster = Shadow ? Shadow->ShadowActor : nullptr;
    if (!Caster)
        return;
    // Record is used without a null test, so GetActorRenderData must return one for the caster.
    FDynamicActor* const Record = Caster->GetActorRenderData();
    Record->Update();
    USkeletalMeshInstance* const Instance = CasterSkeletalInstance(Caster);
    if (!Instance || !SceneNode)
        return;
    FLevelSceneNode* const Node = &((FFrameScene*)SceneNode)->Node;
    Instance->bUpdateCurrentLOD(Node);
    Instance->UpdateFresnelIntensity(Record, Node);
}

// Null means either that the texture is not a shadow image or that its projector was removed by
// ClearShadowProjector.
AActor* FRenderServices::TextureProjector(UObject* Texture)
{
    UShadowBitmapMaterial* const Shadow = Cast<UShadowBitmapMaterial>(Texture);
    return Shadow ? Shadow->ShadowProjector : nullptr;
}

UBOOL FRenderServices::IsDirty(UObject* Texture)
{
    UShadowBitmapMaterial* const Shadow = Cast<UShadowBitmapMaterial>(Texture);
    return Shadow && Shadow->Dirty;
}

// Only raises the flag. IsDirty reads it back, and nothing among these services lowers it
// directly.
void FRenderServices::SetDirty(UObject* Texture)
{
    if (UShadowBitmapMaterial* const Shadow = Cast<UShadowBitmapMaterial>(Texture))
        Shadow->Dirty = 1;
}

// Zero is also the answer for a texture that is not a shadow image.
FLOAT FRenderServices::LastUpdateTime(UObject* Texture)
{
    UShadowBitmapMaterial* const Shadow = Cast<UShadowBitmapMaterial>(Texture);
    return Shadow ? Shadow->LastUpdateTime : 0.0f;
}

void FRenderServices::UpdateShadowTexture(UObject* Texture, UViewport* Viewport)
{
    if (UShadowBitmapMaterial* const Shadow = Cast<UShadowBitmapMaterial>(Texture))
        Shadow->Update(Viewport);
}
UBOOL FRenderServices::BspHasNodes(ULevel* Level)
{
    return Level && Level->Model && Level->Model->Nodes.Num() > 0;
}

// Appends one entry per zone, in zone order. An entry's index equals its zone number only if the
// caller passes an empty array.
void FRenderServices::ZoneConnectivity(ULevel* Level, TArray<QWORD>& Connectivity)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    // Testing Model in the loop condition makes a level without a model add nothing.
    for (INT i = 0; Model && i < Model->NumZones; i++)
        Connectivity.AddItem(Model->Zones[i].Connectivity);
}

// The zone of the level's world geometry that holds the point (0, the
// outside, for a level without one).
INT FRenderServices::PointZone(ULevel* Level, const FVector& Location)
{
    FLevelModelChecks* const Checks = Level ? Level->ModelChecks : nullptr;
    return Checks ? Checks->PointRegion(Level->GetLevelInfo(), Location).ZoneNumber : 0;
}
void FRenderServices::PortalTransitionDists(ULevel* Level, INT Zone, FLOAT& Graph,
                                            FLOAT& Sound) { Graph = Sound = 0.0f; }

// The level's model when Node is one of its nodes.
static UModel* ModelWithNode(ULevel* Level, INT Node)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    // Accepts 0 up to Num() - 1. A negative index, such as the -1 used for no node, gives null,
    // and the callers then return their defaults.
    return Model && Node >= 0 && Node < Model->Nodes.Num() ? Model : nullptr;
}

// Replaces the whole array for a valid zone and leaves it as it was otherwise. With four zones, 3
// is accepted and 4 is not.
void FRenderServices::TransitionPortalNodes(ULevel* Level, INT Zone, TArray<INT>& Nodes)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    if (Model && Zone >= 0 && Zone < Model->NumZones)
        Nodes = Model->Zones[Zone].TransitionPortalNodes;
}

// Both outputs are always written; 0 for each is the answer for a node the model does not have.
void FRenderServices::NodeZones(ULevel* Level, INT Node, INT& Zone0, INT& Zone1)
{
    UModel* const Model = ModelWithNode(Level, Node);
    Zone0 = Model ? Model->Nodes(Node).iZone[0] : 0;
    Zone1 = Model ? Model->Nodes(Node).iZone[1] : 0;
}

// Without a valid node the answer is a fixed 1, not a measured distance.
FLOAT FRenderServices::SphereDistToNode(ULevel* Level, INT Node, const FVector& Center, FLOAT Radius)
{
    UModel* const Model = ModelWithNode(Level, Node);
    return Model ? UModel::CheckSphereDistToNode(Model, Model->Nodes(Node), Center, Radius) : 1.0f;
}

// Stops at the first polygon without a material. An actor with no brush, or a brush with no
// polygons, answers 0. Actor itself must not be null.
UBOOL FRenderServices::BrushHasNullMaterial(AActor* Actor)
{
    UPolys* const Polys = Actor->Brush ? Actor->Brush->Polys : nullptr;
    if (!Polys)
        return 0;
    for (const FPoly& Poly : Polys->Element)
        if (!Poly.Material)
            return 1;
    return 0;
}
// The collision extent is a half size, applied to both sides of the location: an extent of (40,
// 40, 78) at (100, 0, 0) gives a box from (60, -40, -78) to (140, 40, 78).
FBox FRenderServices::RenderBoundingBox(AActor* Actor)
{
    const FVector Extent = Actor->GetCollisionExtent();
    return FBox(Actor->Location - Extent, Actor->Location + Extent);
}

// The radius is the length of the extent vector, so the sphere reaches the corners of the
// collision box: (3, 4, 12) gives 13. The center is the zero vector and does not include the
// actor's location, unlike the box above.
FSphere FRenderServices::RenderBoundingSphere(AActor* Actor)
{
    return FSphere(FVector(0.f, 0.f, 0.f), Actor->GetCollisionExtent().Size());
}

static FRenderServices GDefaultRenderServices;
// Initialized from a constant address, so the pointer is set before any dynamic initialization
// runs.
FRenderServices* GRenderServices = &GDefaultRenderServices;

// Reports by name the services that have only a default answer, in up to three steps: the fixed
// list, the calls that wait for EngineInstallCanvas, and the canvas's material callbacks. The
// fixed list is kept by hand, so a method that gains a body must be taken out of it.
void ListRenderEmptySlots(TArray<FString>& Names)
{
    // RenderBoundingBox, RenderBoundingSphere, the render-interface calls and the
    // canvas's release, flush and update have their bodies.
    static const char* const Defaults[] = {
        "DisplaySavingBeforeBrowse",
        "PrecacheStaticMeshes",
        "DrawVignette", "SetFixedViewMatrix", "FinishedPrecaching",
        "FillPrecacheArrays", "PortalTransitionDists",
    };
    AppendEmptySlots(Names, "Render", Defaults);
    // These names are reported only until installation, so the result depends on when the list is
    // requested.
    if (!GCanvasInstalled)
    {
        static const char* const Uninstalled[] = { "BSPGlobalInit", "BSPGlobalRelease", "RenderScene" };
        AppendEmptySlots(Names, "Render", Uninstalled);
    }
    // The canvas's questions to the materials, one name for the table.
    const FCanvasMaterials& M = GCanvasMaterials;
    // One missing callback out of the ten is enough to add the entry, and several missing ones
    // still add it only once.
    if (!M.USize || !M.VSize || !M.MakeLineMaterial || !M.SetLineDepth || !M.IsBitmap || !M.MakeFinalBlend ||
        !M.SetFinalBlend || !M.IsTexture || !M.TextureFlags || !M.SetSpriteBlend)
        Names.AddItem(FString("Render.CanvasMaterials"));
}
