/*=============================================================================
    UnGameDraw.cpp: drawing one viewport's frame (a precaching frame once
    after a map load, else a normal one), choosing and refreshing shadow
    projectors, the zone-visibility test, the per-frame table of skinned
    vertex streams and the texture-stream linker.
=============================================================================*/
#include "GameEnginePrivate.h"
#include "StaticMeshRender.h"
#include "SkeletalPool.h"
#include "ViewportDrawing.h"
#include "Canvas.h"
#include "EngineNames.h"
#include "ProjectorClasses.h"
#include "Level.h"
#include "RenderDevice.h"
#include "Viewport.h"
#include "UnGame.h"
#include "TextureClasses.h"

// Draws a viewport's frame and looks after the shadow textures that frame uses. Draw works out the
// view, presents the frame a previous call left pending, then hands over to either the precaching
// path or the normal one. Only the normal path refreshes shadows, inside the viewport lock and
// before the scene is rendered, and it picks the projectors with the zone-visibility test at the
// end of the shadow code. State carried between calls sits in the device's PrecacheOnFlip, the
// viewport's PendingFrame and the level's shadow lists. The vertex-stream table and the texture
// linker stand apart: the drawing methods here do not call them.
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

// Nothing is drawn unless the viewport's controller belongs to the current GLevel, so a controller
// still attached to another level during a map change is ignored. Blit is used only by the normal
// frame, where it decides whether the result is left pending for a later Present.
void UGameEngine::Draw(UViewport* Viewport, INT Blit, BYTE* HitData, INT* HitSize)
{
    // Carries a decision from one call to the next, and all viewports share it.
    static INT LastbNoPresent = 0;
    APlayerController* const Controller = Viewport ? Viewport->Actor : nullptr;
    if (!GIsRunning || !Controller || !GLevel || Controller->XLevel != GLevel)
        return;

    // PlayerCalcView takes these three by reference and may replace them. They start from the
    // controller's own place, and the controller also stands in if the view actor comes back null.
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
    // Read once into a local because DrawPrecacheFrame clears the device's flag, while the choice
    // between the two paths below must still see the old value.
    const UBOOL bPrecache = Device && Device->PrecacheOnFlip;
    // Scripts and rendering see the precaching action only while this frame is drawn; the saved
    // value goes back at the end of Draw.
    if (bPrecache && Info)
        Info->LevelAction = LEVELACTION_Precaching;

    // The previous call's value is tested before the next line overwrites it. If frame N has a
    // demo owner and a canvas that does not render the level, it is therefore the Present at the
    // start of frame N+1 that is left out.
    const UBOOL bNoPresent = bSkip || LastbNoPresent;
    LastbNoPresent = Viewport->Canvas && !Viewport->Canvas->bRenderLevel && Controller->bDemoOwner;
    // This shows the frame drawn by an earlier call, before the new one locks the viewport. A
    // precaching call skips it and later clears PendingFrame, so a frame still waiting at that
    // moment is dropped.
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

// The level info's script fills its precache lists: the materials, then the static meshes.
static void FillPrecacheArrays(ALevelInfo* Info)
{
    if (!Info)
        return;
    for (FName Event : { ENGINE_FillPrecacheMaterialsArray, ENGINE_FillPrecacheStaticMeshesArray })
    {
        // SendEvent gets only the address of this struct, so its layout has to match the
        // parameters of both script events.
        struct { UBOOL bFullPrecache; } Parms = { 1 };
        Info->SendEvent(Event, &Parms, 0);
    }
}

// Once after a map load: every precache mesh's streams go to the device, and nothing is shown.
void UGameEngine::DrawPrecacheFrame(UViewport* Viewport, AActor* ViewActor, const FVector& Location,
                                    const FRotator& Rotation, BYTE* HitData, INT* HitSize, UBOOL bSkip)
{
    APlayerController* const Controller = Viewport->Actor;
    // Cleared first, which is what makes this path run once per request: the next Draw finds the
    // flag down and takes the normal path.
    Viewport->RenDev->PrecacheOnFlip = 0;
    ALevelInfo* const Info = GLevel->GetLevelInfo();
    FillPrecacheArrays(Info);
    Viewport->Precaching = 1;
    UCanvas* const Canvas = Viewport->Canvas;
    // The level must be rendered for its resources to be touched, whatever the canvas currently
    // says, so the flag is forced on and the old value put back after the frame.
    const UBOOL SavedRenderLevel = Canvas ? Canvas->bRenderLevel : 0;
    if (Canvas)
        Canvas->bRenderLevel = 1;

    // A failed lock skips only the drawing. The canvas flag, the Precaching mark and the level's
    // FinishedPrecaching are still settled below, so the level does not stay in its precaching
    // state.
    if (Viewport->Lock(HitData, HitSize))
    {
        FRenderInterface* const RI = Viewport->RI;
        FPlayerSceneNode Scene(Viewport, &Viewport->RenderTarget, ViewActor, Location, Rotation,
                               PlayerFovAngle(Controller));
        // Points at a local of this block, so it must be reset to null before the block ends or
        // the viewport would keep a dangling pointer.
        Viewport->LodSceneNode = &Scene;
        if (RI)
            RI->SetPrecacheMode((EPrecacheMode)1);
        if (!bSkip)
            RenderPlayerScene(Scene, RI);
        PrecacheStaticMeshes(Info, RI);
        Viewport->LodSceneNode = nullptr;
        if (RI)
        {
            // Wipes whatever the precaching pass drew. The push and pop keep the temporary 640 by
            // 480 viewport from leaking into later rendering.
            RI->PushState();
            RI->SetViewport(0, 0, 640, 480);
            RI->Clear(1, FColor(0, 0, 0, 255), 1, 1.0f, 1, StencilClearValue(Controller));
            RI->PopState();
        }
        Viewport->Unlock();
    }
    if (Canvas)
        Canvas->bRenderLevel = SavedRenderLevel;
    Viewport->Precaching = 0;
    Viewport->PendingFrame = 0;
    if (Controller->XLevel)
        Controller->XLevel->FinishedPrecaching = 1;
    ResetSkeletalPool();
}

// Location and Rotation are taken by value because the fixed-visibility branch replaces them. The
// order inside matters: the view matrix needs the live camera, so it is built before the fixed
// place overwrites both.
void UGameEngine::DrawNormalFrame(UViewport* Viewport, AActor* ViewActor, FVector Location, FRotator Rotation, INT Blit,
                                  BYTE* HitData, INT* HitSize, UBOOL bSkip)
{
    APlayerController* const Controller = Viewport->Actor;
    if (!Viewport->Lock(HitData, HitSize))
        return;
    FRenderInterface* const RI = Viewport->RI;
    if (Controller->UseFixedVisibility)
    {
        // The controller keeps the live camera's view; the frame is seen from the fixed place.
        Controller->RenderWorldToCamera = FixedViewMatrix(Viewport, Location, Rotation, Controller->RendMap);
        Location = Controller->FixedLocation;
        Rotation = Controller->FixedRotation;
        if (RI)
            RI->Clear(1, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0);
    }
    FPlayerSceneNode Scene(Viewport, &Viewport->RenderTarget, ViewActor, Location, Rotation,
                           PlayerFovAngle(Controller));
    Viewport->LodSceneNode = &Scene;
    // Runs before the main clear and the scene, so the projectors drawn next use shadow images
    // already refreshed for this frame.
    UpdateShadows(&Scene, GLevel, Viewport);
    // Colour is left alone here and only depth and stencil are cleared; the fixed-visibility
    // branch above is the one that also clears colour.
    if (RI)
        RI->Clear(0, FColor(0, 0, 0, 255), 1, 1.0f, 1, StencilClearValue(Controller));
    if (Audio)
        Audio->Update((FLOAT)GLevel->TimeSeconds);
    if (!bSkip)
        RenderPlayerScene(Scene, RI);     // the menus are the frame's last layer
    // Canvas work still queued has to be sent while the viewport is locked, so this stays ahead of
    // Unlock.
    if (Viewport->Canvas && Viewport->Canvas->pCanvasUtil)
        Viewport->Canvas->pCanvasUtil->Flush();
    Viewport->LodSceneNode = nullptr;
    Viewport->Unlock();
    // The frame is not shown here; a nonzero Blit leaves it for the Present in a later Draw.
    Viewport->PendingFrame = Blit != 0;
}

/*-----------------------------------------------------------------------------
    Shadows.
-----------------------------------------------------------------------------*/

static UBOOL IsUsed(AShadowProjector* const* Used, INT Count, AShadowProjector* Projector)
{
    for (INT i = 0; i < Count; i++)
        if (Used[i] == Projector)
            return 1;
    return 0;
}

// The projector a shadow texture is linked to.
static AShadowProjector* LinkedProjector(UShadowBitmapMaterial* Texture)
{
    return Texture ? Cast<AShadowProjector>(Texture->ShadowProjector) : nullptr;
}

// Works in four passes: choose the visible projectors, free textures whose projector was not
// chosen and give them to chosen ones without a texture, mark some animated shadows for redrawing,
// then attach every linked projector and redraw the dirty textures. Each pass relies on the links
// the one before it left.
void UGameEngine::UpdateShadows(FPlayerSceneNode* SceneNode, ULevel* Level, UViewport* Viewport)
{
    if (!ShadowTextures || !SceneNode || !Level)
        return;
    UShadowBitmapMaterial* Textures[SHADOW_TEXTURES];
    for (INT i = 0; i < SHADOW_TEXTURES; i++)
        Textures[i] = Cast<UShadowBitmapMaterial>(ShadowTextures[i]);
    if (!DisplayShadow)
    {
        // With shadows switched off, every link is broken, so no projector keeps a stale image and
        // the linking pass starts afresh when they come back.
        for (INT i = 0; i < SHADOW_TEXTURES; i++)
            if (AShadowProjector* const Projector = LinkedProjector(Textures[i]))
                Projector->UnlinkShadowTexture();
        return;
    }
    TArray<AActor*>& Table = Level->ShadowProjectorTable;
    AShadowProjector** const Used = Level->ShadowProjectorsUsed;
    INT& NbrUsed = Level->NbrShadowUsed;

    // What the view sees: its frustum, no anti-portals.
    FConvexVolume Frustum = SceneNode->GetViewFrustum();
    FZoneInfo Zone;
    FZoneInfo::FVolumeNode FrustumNode = { &Frustum, nullptr };
    Zone.Portals = &FrustumNode;
    const FVector Origin = SceneNode->ViewOrigin;

    NbrUsed = 0;
    // The bound on NbrUsed keeps writes inside the level's array. Table order decides who gets in:
    // the first projectors to pass win, not the nearest.
    for (INT i = 0; i < Table.Num() && NbrUsed < SHADOW_TEXTURES; i++)
    {
        AShadowProjector* const Projector = Cast<AShadowProjector>(Table(i));
        if (!Projector || !Projector->ShadowActorReady())
            continue;
        // Written as a negated less-than, so a distance of exactly 1500 is refused, and so is one
        // that is not a number.
        if (!((Projector->ShadowActor->Location - Origin).Size() < ShadowMaxDistance))
            continue;
        // The visibility test reads Box, so it must be brought up to date first.
        Projector->UpdateBox();
        if (!Zone.Visible(Projector->Box))
            continue;
        Used[NbrUsed++] = Projector;
    }

    for (INT i = 0; i < SHADOW_TEXTURES; i++)
    {
        if (!Textures[i])
            continue;
        AShadowProjector* const Linked = LinkedProjector(Textures[i]);
        if (Linked && !IsUsed(Used, NbrUsed, Linked))
            Linked->UnlinkShadowTexture();
        // A texture whose projector is still in use keeps it, which avoids relinking from frame to
        // frame. Only free textures go on to look for a projector.
        if (LinkedProjector(Textures[i]))
            continue;
        for (INT j = 0; j < NbrUsed; j++)
        {
            AShadowProjector* const Projector = Used[j];
            if (!Projector->ShadowTexture)
            {
                Projector->LinkToShadowTexture(Textures[i]);
                break;
            }
        }
    }

    // The oldest animated shadows are redrawn first, three a frame at most.
    INT Dirty = 0;
    // Textures that are already dirty use up the budget first. With two dirty, the loop below adds
    // one animated shadow; with four dirty it adds none, and nothing here lowers the four.
    for (INT i = 0; i < SHADOW_TEXTURES; i++)
        Dirty += Textures[i] && Textures[i]->Dirty;
    while (Dirty < SHADOW_Budget)
    {
        INT Oldest = INDEX_NONE;
        for (INT i = 0; i < SHADOW_TEXTURES; i++)
        {
            AShadowProjector* const Projector = LinkedProjector(Textures[i]);
            if (!Projector || Textures[i]->Dirty || !Projector->AnimatesShadow())
                continue;
            // The strict comparison lets the lower index win when two textures were updated at the
            // same time.
            if (Oldest == INDEX_NONE || Textures[i]->LastUpdateTime < Textures[Oldest]->LastUpdateTime)
                Oldest = i;
        }
        if (Oldest == INDEX_NONE)
            break;
        // Marking the texture takes it out of the next search, so every turn either raises the
        // count or finds no candidate and stops.
        Textures[Oldest]->Dirty = 1;
        Dirty++;
    }

    for (INT i = 0; i < SHADOW_TEXTURES; i++)
    {
        AShadowProjector* const Projector = LinkedProjector(Textures[i]);
        if (!Projector)
            continue;
        Projector->UpdateAttach(SceneNode);
        if (!Textures[i]->Dirty)
            continue;
        Projector->RefreshShadowActor(SceneNode);
        Textures[i]->Update(Viewport);
    }
}

/*-----------------------------------------------------------------------------
    Zone visibility.
-----------------------------------------------------------------------------*/

// Seen through at least one portal, and no anti-portal holds it wholly.
template<class F> INT FZoneInfo::VisibleBy(F Check) const
{
    // Check results 1 and 3 count as seen through a portal, and one such portal is enough. Every
    // anti-portal must then answer 2 or 3. So a portal giving 3 with an anti-portal giving 3 is
    // visible, but an anti-portal giving 1 hides it. An empty portal list means not visible.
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
    // The box becomes a centre and half-sizes: an axis running from 10 to 30 gives centre 20 and
    // extent 10.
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
    // A full table drops the entry silently; GetStreamBuf then returns null for it, so callers
    // must cope with a missing buffer.
    if (DynStreamNbr >= DYN_STREAMS)
        return;
    DynStreamClient[DynStreamNbr] = Stream;
    DynStreamBuffer[DynStreamNbr] = Buffer;
    DynStreamLod[DynStreamNbr] = Lod;
    DynStreamNbr++;
}

void* UGameEngine::GetStreamBuf(FVertexStream* Stream, BYTE Lod)
{
    // Stream and Lod together form the key. If a pair was added twice, the earlier entry answers.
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

// Linking, unlinking and relinking all return the reference count read after the change, not
// before it.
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
