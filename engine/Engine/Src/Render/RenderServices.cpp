/*=============================================================================
    RenderServices.cpp: the renderer's defaults until it is built: nothing
    is drawn, the BSP has no nodes or zones, no shadow projector exists, and
    an actor's render bounds are its collision extent.
=============================================================================*/
#include "EnginePrivate.h"

void FRenderServices::BSPGlobalInit() {}
void FRenderServices::BSPGlobalRelease() {}
UCanvas* FRenderServices::CreateCanvas(UViewport* Viewport) { return nullptr; }
void FRenderServices::ReleaseCanvasUtil(UCanvas* Canvas)
{
    if (Canvas && Canvas->pCanvasUtil)
        Canvas->pCanvasUtil->ReleaseInternalData();
}

void FRenderServices::SetRenderLevel(UCanvas* Canvas) {}
void FRenderServices::DisplaySavingBeforeBrowse() {}
void FRenderServices::UseAltAddressForDisplayList() {}
void FRenderServices::UseStdAddressForDisplayList() {}
void FRenderServices::DestroyDisplayLists() {}
UObject* FRenderServices::CreateShadowTexture() { return nullptr; }
void FRenderServices::ClearShadowProjector(UObject* ShadowTexture) {}
void* FRenderServices::NewSceneNode(UViewport* Viewport, AActor* ViewActor, const FVector& Location,
                                    const FRotator& Rotation, FLOAT FovAngle) { return nullptr; }
void FRenderServices::RenderScene(void* SceneNode, FRenderInterface* RI) {}
void FRenderServices::DeleteSceneNode(void* SceneNode) {}
FVector FRenderServices::ViewOrigin(void* SceneNode) { return FVector(0, 0, 0); }
const FVisibilityVolume* FRenderServices::ViewFrustum(void* SceneNode) { return nullptr; }
FVector FRenderServices::WorldToCanvas(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                                       const FRotator& CameraRotation, FLOAT FovAngle,
                                       const FVector& Point) { return FVector(0, 0, 0); }
FVector FRenderServices::CanvasToWorld(UViewport* Viewport, AActor* ViewActor, const FVector& CameraLocation,
                                       const FRotator& CameraRotation, FLOAT FovAngle,
                                       const FVector& Point) { return FVector(0, 0, 0); }
// A device whose Lock gave no interface draws nothing.
void FRenderServices::SetPrecacheMode(FRenderInterface* RI, INT Mode)
{
    if (RI)
        RI->SetPrecacheMode((EPrecacheMode)Mode);
}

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
void FRenderServices::FlushCanvas(UViewport* Viewport)
{
    UCanvas* const Canvas = Viewport ? Viewport->Canvas : nullptr;
    if (Canvas && Canvas->pCanvasUtil)
        Canvas->pCanvasUtil->Flush();
}

void FRenderServices::UpdateCanvas(UCanvas* Canvas)
{
    if (Canvas && Canvas->Viewport)
        Canvas->Update();
}

void FRenderServices::DrawVignette(AVignette* Vignette, UCanvas* Canvas, FLOAT Progress) {}
FLOAT FRenderServices::FovAngle(APlayerController* Controller) { return 90.0f; }
UBOOL FRenderServices::DemoOwner(APlayerController* Controller) { return 0; }
UBOOL* FRenderServices::RenderLevel(UViewport* Viewport) { return nullptr; }
void FRenderServices::SetFixedViewMatrix(APlayerController* Controller, UViewport* Viewport, const FVector& Location,
                                         const FRotator& Rotation, INT RendMap) {}
UBOOL* FRenderServices::FinishedPrecaching(ULevel* Level) { return nullptr; }
void FRenderServices::FillPrecacheArrays(ULevel* Level) {}
TArray<AActor*>* FRenderServices::ShadowProjectorTable(ULevel* Level) { return nullptr; }
AActor** FRenderServices::ShadowProjectorsUsed(ULevel* Level) { return nullptr; }
INT* FRenderServices::NbrShadowUsed(ULevel* Level) { return nullptr; }
UBOOL FRenderServices::ShadowActorReady(AActor* Projector) { return 0; }
FVector FRenderServices::ShadowActorLocation(AActor* Projector) { return FVector(0, 0, 0); }
FBox FRenderServices::UpdateBox(AActor* Projector) { return FBox(0); }
UObject* FRenderServices::ShadowTexture(AActor* Projector) { return nullptr; }
void FRenderServices::LinkToShadowTexture(AActor* Projector, UObject* Texture) {}
void FRenderServices::UnlinkShadowTexture(AActor* Projector) {}
UBOOL FRenderServices::AnimatesShadow(AActor* Projector) { return 0; }
void FRenderServices::UpdateAttach(AActor* Projector, void* SceneNode) {}
void FRenderServices::RefreshShadowActor(AActor* Projector, void* SceneNode) {}
AActor* FRenderServices::TextureProjector(UObject* Texture) { return nullptr; }
UBOOL FRenderServices::IsDirty(UObject* Texture) { return 0; }
void FRenderServices::SetDirty(UObject* Texture) {}
FLOAT FRenderServices::LastUpdateTime(UObject* Texture) { return 0.0f; }
void FRenderServices::UpdateShadowTexture(UObject* Texture, UViewport* Viewport) {}
UBOOL FRenderServices::BspHasNodes(ULevel* Level)
{
    return Level && Level->Model && Level->Model->Nodes.Num() > 0;
}

void FRenderServices::ZoneConnectivity(ULevel* Level, TArray<QWORD>& Connectivity)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    for (INT i = 0; Model && i < Model->NumZones; i++)
        Connectivity.AddItem(Model->Zones[i].Connectivity);
}

INT FRenderServices::PointZone(ULevel* Level, const FVector& Location) { return 0; }
void FRenderServices::PortalTransitionDists(ULevel* Level, INT Zone, FLOAT& Graph,
                                            FLOAT& Sound) { Graph = Sound = 0.0f; }

// The level's model when Node is one of its nodes.
static UModel* ModelWithNode(ULevel* Level, INT Node)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    return Model && Node >= 0 && Node < Model->Nodes.Num() ? Model : nullptr;
}

void FRenderServices::TransitionPortalNodes(ULevel* Level, INT Zone, TArray<INT>& Nodes)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    if (Model && Zone >= 0 && Zone < Model->NumZones)
        Nodes = Model->Zones[Zone].TransitionPortalNodes;
}

void FRenderServices::NodeZones(ULevel* Level, INT Node, INT& Zone0, INT& Zone1)
{
    UModel* const Model = ModelWithNode(Level, Node);
    Zone0 = Model ? Model->Nodes(Node).iZone[0] : 0;
    Zone1 = Model ? Model->Nodes(Node).iZone[1] : 0;
}

FLOAT FRenderServices::SphereDistToNode(ULevel* Level, INT Node, const FVector& Center, FLOAT Radius)
{
    UModel* const Model = ModelWithNode(Level, Node);
    return Model ? UModel::CheckSphereDistToNode(Model, Model->Nodes(Node), Center, Radius) : 1.0f;
}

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
FBox FRenderServices::RenderBoundingBox(AActor* Actor)
{
    const FVector Extent = Actor->GetCollisionExtent();
    return FBox(Actor->Location - Extent, Actor->Location + Extent);
}

FSphere FRenderServices::RenderBoundingSphere(AActor* Actor)
{
    return FSphere(FVector(0.f, 0.f, 0.f), Actor->GetCollisionExtent().Size());
}

static FRenderServices GDefaultRenderServices;
FRenderServices* GRenderServices = &GDefaultRenderServices;

void ListRenderEmptySlots(TArray<FString>& Names)
{
    // RenderBoundingBox, RenderBoundingSphere, the render-interface calls and the
    // canvas's release, flush and update have their bodies.
    static const char* const Defaults[] = {
        "BSPGlobalInit", "BSPGlobalRelease", "CreateCanvas", "SetRenderLevel",
        "DisplaySavingBeforeBrowse", "UseAltAddressForDisplayList", "UseStdAddressForDisplayList",
        "DestroyDisplayLists", "CreateShadowTexture", "ClearShadowProjector", "NewSceneNode", "RenderScene",
        "DeleteSceneNode", "ViewOrigin", "ViewFrustum", "WorldToCanvas", "CanvasToWorld",
        "PrecacheStaticMeshes",
        "DrawVignette", "FovAngle", "DemoOwner", "RenderLevel", "SetFixedViewMatrix", "FinishedPrecaching",
        "FillPrecacheArrays", "ShadowProjectorTable", "ShadowProjectorsUsed", "NbrShadowUsed", "ShadowActorReady",
        "ShadowActorLocation", "UpdateBox", "ShadowTexture", "LinkToShadowTexture", "UnlinkShadowTexture",
        "AnimatesShadow", "UpdateAttach", "RefreshShadowActor", "TextureProjector", "IsDirty", "SetDirty",
        "LastUpdateTime", "UpdateShadowTexture", "PointZone", "PortalTransitionDists",
    };
    AppendEmptySlots(Names, "Render", Defaults);
    // The canvas's questions to the materials, one name for the table.
    const FCanvasMaterials& M = GCanvasMaterials;
    if (!M.USize || !M.VSize || !M.MakeLineMaterial || !M.SetLineDepth || !M.IsBitmap || !M.MakeFinalBlend ||
        !M.SetFinalBlend)
        Names.AddItem(FString("Render.CanvasMaterials"));
}
