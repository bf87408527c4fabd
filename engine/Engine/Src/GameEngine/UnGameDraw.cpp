/*=============================================================================
    UnGameDraw.cpp: drawing one viewport's frame (a precaching frame once
    after a map load, else a normal one), choosing and refreshing shadow
    projectors, the zone-visibility test, the per-frame table of skinned
    vertex streams and the texture-stream linker.
=============================================================================*/
#include "GameEnginePrivate.h"

FStreamLinker GSLinker;

enum
{
    RENDMAP_DepthComplexity = 8,
    RENDMAP_PostEffect = 5,
    SHADOW_Budget = 3,          // shadow images refreshed per frame at most
};
// Shadow actors farther than this from the view cast no shadow texture.
static const FLOAT ShadowMaxDistance = 1500.0f;
// The one level whose scene the renderer exception skips.
static const TCHAR* const SkippedLevelPath = "MenuOut.MyLevel";

/*-----------------------------------------------------------------------------
    Draw.
-----------------------------------------------------------------------------*/

static DWORD StencilClearValue(APlayerController* Controller)
{
    return Controller->RendMap == RENDMAP_DepthComplexity ? 0xFFFFFFF0u : 0xFFFFFFFFu;
}

void UGameEngine::Draw(UViewport* Viewport, INT Blit, BYTE* HitData, INT* HitSize)
{
    static INT LastbNoPresent = 0;
    APlayerController* const Controller = Viewport ? Viewport->Actor : nullptr;
    if (!GIsRunning || !Controller || !GLevel || Controller->XLevel != GLevel)
        return;

    AActor* ViewActor = Controller;
    FVector Location = Controller->Location;
    FRotator Rotation = Controller->Rotation;
    Controller->PlayerCalcView(ViewActor, Location, Rotation);
    if (!ViewActor)
        ViewActor = (AActor*)Controller;
    UpdateConnectingMessage();

    URenderDevice* const Device = Viewport->RenDev;
    UObject* const Package = GLevel->GetOuter();
    const UBOOL bSkip = Device && Device->Is3dfx && Package
                     && appStricmp(*FString::Printf("%s.MyLevel", Package->GetName()), SkippedLevelPath) == 0;

    ALevelInfo* const Info = GLevel->GetLevelInfo();
    const BYTE SavedAction = Info ? Info->LevelAction : (BYTE)LEVELACTION_None;
    const UBOOL bPrecache = Device && Device->PrecacheOnFlip;
    if (bPrecache && Info)
        Info->LevelAction = LEVELACTION_Precaching;

    const UBOOL bNoPresent = bSkip || LastbNoPresent;
    UBOOL* const RenderLevel = GRenderServices->RenderLevel(Viewport);
    LastbNoPresent = Viewport->Canvas && RenderLevel && !*RenderLevel && GRenderServices->DemoOwner(Controller);
    if (!bNoPresent && Viewport->PendingFrame && !bPrecache)
        Viewport->Present();

    if (Controller->RendMap == RENDMAP_PostEffect && Device)
        Device->SetPostEffectStates(PES_DoPostEffect, 1, 0.0f, nullptr);
    if (bPrecache)
        DrawPrecacheFrame(Viewport, ViewActor, Location, Rotation, HitData, HitSize, bSkip);
    else
        DrawNormalFrame(Viewport, ViewActor, Location, Rotation, Blit, HitData, HitSize, bSkip);
    if (Info)
        Info->LevelAction = SavedAction;
}

// Once after a map load: every precache mesh's streams go to the device, and nothing is shown.
void UGameEngine::DrawPrecacheFrame(UViewport* Viewport, AActor* ViewActor, const FVector& Location,
                                    const FRotator& Rotation, BYTE* HitData, INT* HitSize, UBOOL bSkip)
{
    APlayerController* const Controller = Viewport->Actor;
    Viewport->RenDev->PrecacheOnFlip = 0;
    GRenderServices->FillPrecacheArrays(GLevel);
    Viewport->Precaching = 1;
    UBOOL* const RenderLevel = GRenderServices->RenderLevel(Viewport);
    const UBOOL SavedRenderLevel = RenderLevel ? *RenderLevel : 0;
    if (RenderLevel)
        *RenderLevel = 1;

    if (Viewport->Lock(HitData, HitSize))
    {
        void* const Scene = GRenderServices->NewSceneNode(Viewport, ViewActor, Location, Rotation, GRenderServices->FovAngle(Controller));
        Viewport->LodSceneNode = (FSceneNode*)Scene;
        GRenderServices->SetPrecacheMode(Viewport->RI, 1);
        if (!bSkip)
            GRenderServices->RenderScene(Scene, Viewport->RI);
        GRenderServices->PrecacheStaticMeshes(GLevel, Viewport->RI);
        Viewport->LodSceneNode = nullptr;
        GRenderServices->PushState(Viewport->RI);
        GRenderServices->SetViewport(Viewport->RI, 0, 0, 640, 480);
        GRenderServices->Clear(Viewport->RI, 1, FColor(0, 0, 0, 255), 1, 1.0f, 1, StencilClearValue(Controller));
        GRenderServices->PopState(Viewport->RI);
        Viewport->Unlock();
        GRenderServices->DeleteSceneNode(Scene);
    }
    if (RenderLevel)
        *RenderLevel = SavedRenderLevel;
    Viewport->Precaching = 0;
    Viewport->PendingFrame = 0;
    if (UBOOL* const Finished = GRenderServices->FinishedPrecaching(Controller->XLevel))
        *Finished = 1;
    ResetSkeletalPool();
}

void UGameEngine::DrawNormalFrame(UViewport* Viewport, AActor* ViewActor, FVector Location, FRotator Rotation, INT Blit,
                                  BYTE* HitData, INT* HitSize, UBOOL bSkip)
{
    APlayerController* const Controller = Viewport->Actor;
    if (!Viewport->Lock(HitData, HitSize))
        return;
    if (Controller->UseFixedVisibility)
    {
        GRenderServices->SetFixedViewMatrix(Controller, Viewport, Location, Rotation, Controller->RendMap);
        Location = Controller->FixedLocation;
        Rotation = Controller->FixedRotation;
        GRenderServices->Clear(Viewport->RI, 1, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0);
    }
    void* const Scene = GRenderServices->NewSceneNode(Viewport, ViewActor, Location, Rotation, GRenderServices->FovAngle(Controller));
    Viewport->LodSceneNode = (FSceneNode*)Scene;
    UpdateShadows(Scene, GLevel, Viewport);
    GRenderServices->Clear(Viewport->RI, 0, FColor(0, 0, 0, 255), 1, 1.0f, 1, StencilClearValue(Controller));
    if (Audio)
        Audio->Update((FLOAT)GLevel->TimeSeconds);
    if (!bSkip)
        GRenderServices->RenderScene(Scene, Viewport->RI);     // the menus are the frame's last layer
    GRenderServices->FlushCanvas(Viewport);
    Viewport->LodSceneNode = nullptr;
    Viewport->Unlock();
    Viewport->PendingFrame = Blit != 0;
    GRenderServices->DeleteSceneNode(Scene);
}

/*-----------------------------------------------------------------------------
    Shadows.
-----------------------------------------------------------------------------*/

static UBOOL IsUsed(AActor* const* Used, INT Count, AActor* Projector)
{
    for (INT i = 0; i < Count; i++)
        if (Used[i] == Projector)
            return 1;
    return 0;
}

void UGameEngine::UpdateShadows(void* SceneNode, ULevel* Level, UViewport* Viewport)
{
    UObject* const* const Textures = ShadowTextures;
    if (!Textures)
        return;
    if (!DisplayShadow)
    {
        for (INT i = 0; i < SHADOW_TEXTURES; i++)
            if (AActor* const Projector = Textures[i] ? GRenderServices->TextureProjector(Textures[i]) : nullptr)
                GRenderServices->UnlinkShadowTexture(Projector);
        return;
    }
    TArray<AActor*>* const Table = GRenderServices->ShadowProjectorTable(Level);
    AActor** const Used = GRenderServices->ShadowProjectorsUsed(Level);
    INT* const NbrUsed = GRenderServices->NbrShadowUsed(Level);
    if (!Table || !Used || !NbrUsed)
        return;

    // What the view sees: its frustum, no anti-portals.
    FZoneInfo Zone;
    FZoneInfo::FVolumeNode FrustumNode = { GRenderServices->ViewFrustum(SceneNode), nullptr };
    if (FrustumNode.Volume)
        Zone.Portals = &FrustumNode;
    const FVector Origin = GRenderServices->ViewOrigin(SceneNode);

    *NbrUsed = 0;
    for (INT i = 0; i < Table->Num() && *NbrUsed < SHADOW_TEXTURES; i++)
    {
        AActor* const Projector = (*Table)(i);
        if (!Projector || !GRenderServices->ShadowActorReady(Projector))
            continue;
        if (!((GRenderServices->ShadowActorLocation(Projector) - Origin).Size() < ShadowMaxDistance))
            continue;
        if (!Zone.Visible(GRenderServices->UpdateBox(Projector)))
            continue;
        Used[(*NbrUsed)++] = Projector;
    }

    for (INT i = 0; i < SHADOW_TEXTURES; i++)
    {
        if (!Textures[i])
            continue;
        AActor* const Linked = GRenderServices->TextureProjector(Textures[i]);
        if (Linked && !IsUsed(Used, *NbrUsed, Linked))
            GRenderServices->UnlinkShadowTexture(Linked);
        if (GRenderServices->TextureProjector(Textures[i]))
            continue;
        for (INT j = 0; j < *NbrUsed; j++)
            if (!GRenderServices->ShadowTexture(Used[j]))
            {
                GRenderServices->LinkToShadowTexture(Used[j], Textures[i]);
                break;
            }
    }

    // The oldest animated shadows are redrawn first, three a frame at most.
    INT Dirty = 0;
    for (INT i = 0; i < SHADOW_TEXTURES; i++)
        Dirty += Textures[i] && GRenderServices->IsDirty(Textures[i]);
    while (Dirty < SHADOW_Budget)
    {
        INT Oldest = INDEX_NONE;
        for (INT i = 0; i < SHADOW_TEXTURES; i++)
        {
            AActor* const Projector = Textures[i] ? GRenderServices->TextureProjector(Textures[i]) : nullptr;
            if (!Projector || GRenderServices->IsDirty(Textures[i]) || !GRenderServices->AnimatesShadow(Projector))
                continue;
            if (Oldest == INDEX_NONE || GRenderServices->LastUpdateTime(Textures[i]) < GRenderServices->LastUpdateTime(Textures[Oldest]))
                Oldest = i;
        }
        if (Oldest == INDEX_NONE)
            break;
        GRenderServices->SetDirty(Textures[Oldest]);
        Dirty++;
    }

    for (INT i = 0; i < SHADOW_TEXTURES; i++)
    {
        AActor* const Projector = Textures[i] ? GRenderServices->TextureProjector(Textures[i]) : nullptr;
        if (!Projector)
            continue;
        GRenderServices->UpdateAttach(Projector, SceneNode);
        if (!GRenderServices->IsDirty(Textures[i]))
            continue;
        GRenderServices->RefreshShadowActor(Projector, SceneNode);
        GRenderServices->UpdateShadowTexture(Textures[i], Viewport);
    }
}

/*-----------------------------------------------------------------------------
    Zone visibility.
-----------------------------------------------------------------------------*/

// Seen through at least one portal, and no anti-portal holds it wholly.
template<class F> INT FZoneInfo::VisibleBy(F Check) const
{
    UBOOL bThroughPortal = 0;
    for (const FVolumeNode* Node = Portals; Node && !bThroughPortal; Node = Node->Next)
    {
        const INT Result = Check(Node->Volume);
        bThroughPortal = Result == 1 || Result == 3;
    }
    if (!bThroughPortal)
        return 0;
    for (const FVolumeNode* Node = AntiPortals; Node; Node = Node->Next)
    {
        const INT Result = Check(Node->Volume);
        if (Result != 2 && Result != 3)
            return 0;
    }
    return 1;
}

INT FZoneInfo::Visible(const FBox& Box)
{
    const FVector Centre = (Box.Min + Box.Max) * 0.5f;
    const FVector Extent = Box.Max - Centre;
    return VisibleBy([&](const FVisibilityVolume* Volume) { return Volume->BoxCheck(Centre, Extent); });
}

INT FZoneInfo::Visible(const FSphere& Sphere)
{
    return VisibleBy([&](const FVisibilityVolume* Volume) { return Volume->SphereCheck(Sphere); });
}

/*-----------------------------------------------------------------------------
    Skinned vertex streams of the frame.
-----------------------------------------------------------------------------*/

void UGameEngine::AddStreamRef(FVertexStream* Stream, void* Buffer, BYTE Lod)
{
    if (DynStreamNbr >= DYN_STREAMS)
        return;
    DynStreamClient[DynStreamNbr] = Stream;
    DynStreamBuffer[DynStreamNbr] = Buffer;
    DynStreamLod[DynStreamNbr] = Lod;
    DynStreamNbr++;
}

void* UGameEngine::GetStreamBuf(FVertexStream* Stream, BYTE Lod)
{
    for (INT i = 0; i < DynStreamNbr; i++)
        if (DynStreamClient[i] == Stream && DynStreamLod[i] == Lod)
            return DynStreamBuffer[i];
    return nullptr;
}

/*-----------------------------------------------------------------------------
    The texture-stream linker.
-----------------------------------------------------------------------------*/

INT FStreamLinker::iGetNbRefs(UObject* Object)
{
    return TextureStreamerRefs(Object);
}

INT FStreamLinker::LinkObject(UObject* Object, void* Data)
{
    LinkTextureWithStreamedData(Object, Data);
    return iGetNbRefs(Object);
}

INT FStreamLinker::UnlinkObject(UObject* Object, void* Data)
{
    UnlinkTextureFromStreamedData(Object, Data);
    return iGetNbRefs(Object);
}

INT FStreamLinker::RelinkObject(UObject* Object, void* Data)
{
    RelinkTextureWithStreamedData(Object, Data);
    return iGetNbRefs(Object);
}
