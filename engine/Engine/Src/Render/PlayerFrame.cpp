/*=============================================================================
    PlayerFrame.cpp: rendering scene nodes: a level view with its fog and
    stencil bit, a camera view, the player's whole frame, the
    depth-complexity overlay and one actor drawn alone with its lights.
=============================================================================*/
#include "RenderMaterials.h"
#include "Classes/ScriptFields.h"
#include "CameraEffects.h"
#include "Canvas.h"
#include "LevelRender.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "VertexPool.h"
#include "Model.h"
#include "EngineNames.h"
#include "ProjectorClasses.h"
#include "Client.h"
#include "Interaction.h"
#include "Viewport.h"

DWORD GConsideredTag = 0;

// Set when the program shows fog in its views; the editor could clear it.
static UBOOL GEdShowFogInViewports = 1;

enum
{
    RENDMAP_DepthComplexity = 8,
    SHOW_HUD = 0x00000100,
    SHOW_DistanceFog = 0x00080000,
};
static const INT DepthLevels = 16;                 // the low four stencil bits count
static const FLOAT DepthLegendWidth = 32.f;        // pixels of the colour legend at the right edge

UProxyBitmapMaterial* TempProxyMaterial(UProxyBitmapMaterial*& Slot, FBaseTexture* Texture)
{
    if (Slot)
        return Slot;
    UProxyBitmapMaterial* const Proxy = TempMaterial(Slot);
    Proxy->TextureInterface = Texture;
    Proxy->Format = (BYTE)Texture->GetFormat();
    Proxy->UClampMode = (BYTE)Texture->GetUClamp();
    Proxy->VClampMode = (BYTE)Texture->GetVClamp();
    Proxy->USize = Proxy->UClamp = Texture->GetWidth();
    Proxy->VSize = Proxy->VClamp = Texture->GetHeight();
    Proxy->UBits = (BYTE)appCeilLogTwo((DWORD)Max(Proxy->USize, 0));
    Proxy->VBits = (BYTE)appCeilLogTwo((DWORD)Max(Proxy->VSize, 0));
    return Proxy;
}

namespace
{
    // Black, written into the stencil bit of a child view with the depth test off.
    UFinalBlend* LevelStencilBlend()
    {
        static FSolidColorTexture BlackTexture(FColor(0, 0, 0, 255));
        static UProxyBitmapMaterial* HackMaterial = nullptr;
        static UFinalBlend* StencilFinalBlend = nullptr;
        return TempFinalBlendOver(StencilFinalBlend, TempProxyMaterial(HackMaterial, &BlackTexture), [](UFinalBlend* B) {
            B->FrameBufferBlending = 7;
            B->ZWrite = 1;
            B->ZTest = 0;
        });
    }

    // White with the depth test off: the depth-complexity overlay.
    UFinalBlend* DepthComplexityBlend()
    {
        static FSolidColorTexture WhiteTexture(FColor(255, 255, 255, 255));
        static UProxyBitmapMaterial* HackMaterial = nullptr;
        static UFinalBlend* Blend = nullptr;
        return TempFinalBlendOver(Blend, TempProxyMaterial(HackMaterial, &WhiteTexture),
                                  [](UFinalBlend* B) { B->ZTest = 0; });
    }

    // One tile drawn by a batcher of its own.
    void DrawLoneTile(UViewport* Viewport, FRenderInterface* RI, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT Z,
                      UMaterial* Material, FColor Color)
    {
        FCanvasUtil Batcher(&Viewport->RenderTarget, RI);
        Batcher.DrawTile(X1, Y1, X2, Y2, 0.f, 0.f, 0.f, 0.f, Z, Material, Color);
        Batcher.Flush();
    }

    UBOOL InRendMap(const UViewport* Viewport, INT RendMap)
    {
        return Viewport && Viewport->Actor && Viewport->Actor->RendMap == RendMap;
    }

    UCanvas* CanvasOf(UViewport* Viewport)
    {
        return Viewport ? Viewport->Canvas : nullptr;
    }

    UBOOL RendersLevel(UViewport* Viewport)
    {
        UCanvas* const Canvas = CanvasOf(Viewport);
        return Canvas && Canvas->bRenderLevel;
    }

    void FlushCanvas(UViewport* Viewport)
    {
        UCanvas* const Canvas = CanvasOf(Viewport);
        if (Canvas && Canvas->pCanvasUtil)
            Canvas->pCanvasUtil->Flush();
    }

    UInteractionMaster* InteractionMasterOf(UViewport* Viewport)
    {
        UClient* const Client = Cast<UClient>(Viewport->GetOuter());
        return Client ? Client->InteractionMaster : nullptr;
    }

    // Every drawn pixel counts up in the low four stencil bits.
    void CountDepthInStencil(FRenderInterface* RI)
    {
        RI->SetStencilOp((ECompareFunction)8, 0, 0, (EStencilOp)1, (EStencilOp)1, (EStencilOp)7, 0xF);
    }

    void ClearWhenLevelHidden(UViewport* Viewport, FRenderInterface* RI)
    {
        if (Viewport->IsWire() || !RendersLevel(Viewport))
            RI->Clear(1, FColor(0, 0, 0, 255), 1, 1.0f, 1, 0);
    }

    // Green through yellow to red as a pixel is drawn more often.
    FColor DepthColor(INT Level)
    {
        if (Level < 4)
            return FColor((BYTE)(64 * Level), 255, 0, 255);
        return FColor(255, (BYTE)(231 - 21 * (Level - 4)), 0, 255);
    }

    // Each stencil count shown in its colour, with a legend box per count.
    void DrawDepthComplexity(UViewport* Viewport, FRenderInterface* RI)
    {
        UFinalBlend* const Blend = DepthComplexityBlend();
        const FLOAT SizeX = (FLOAT)Viewport->SizeX, SizeY = (FLOAT)Viewport->SizeY;
        for (INT i = 0; i < DepthLevels; i++)
        {
            const FColor Color = DepthColor(i);
            const DWORD Reference = (DWORD)(i + 1) | ~0xFu;
            RI->SetStencilOp((ECompareFunction)3, Reference, 0xF, (EStencilOp)1, (EStencilOp)1, (EStencilOp)1, 0);
            DrawLoneTile(Viewport, RI, 0.f, 0.f, SizeX - DepthLegendWidth, SizeY, 0.f, Blend, Color);
            RI->SetStencilOp((ECompareFunction)8, 0, 0, (EStencilOp)1, (EStencilOp)1, (EStencilOp)1, 0);
            DrawLoneTile(Viewport, RI, SizeX - DepthLegendWidth, i * SizeY / DepthLevels, SizeX,
                         (i + 1) * SizeY / DepthLevels, 0.f, Blend, Color);
        }
    }

    void EndViewVertexPools(UViewport* Viewport)
    {
        UpdateVertexPools(Viewport);
    }

    UObject* CameraEffect(APlayerController* PC, INT Index)
    {
        return reinterpret_cast<UObject*>(PC->CameraEffects(Index));
    }

    // Pre-render runs from the last effect back to the first final one;
    // answers where it stopped (0 when it ran through).
    INT PreRenderCameraEffects(APlayerController* PC, UViewport* Viewport, FRenderInterface* RI)
    {
        for (INT i = PC ? PC->CameraEffects.Num() - 1 : -1; i >= 0; i--)
        {
            UObject* const Effect = CameraEffect(PC, i);
            if (!Effect)
                continue;
            CameraEffectPreRender(Effect, Viewport, RI);
            if (ScriptFlag(Effect, "FinalEffect"))
                return i;
        }
        return 0;
    }

    // Post-render runs forward from where pre-render stopped to the next final effect.
    void PostRenderCameraEffects(APlayerController* PC, INT First, UViewport* Viewport, FRenderInterface* RI)
    {
        for (INT i = First; PC && i < PC->CameraEffects.Num(); i++)
        {
            UObject* const Effect = CameraEffect(PC, i);
            if (!Effect)
                continue;
            CameraEffectPostRender(Effect, Viewport, RI);
            if (ScriptFlag(Effect, "FinalEffect"))
                return;
        }
    }

    // The viewport squeezed to the cinematic ratio, centred (truncating).
    void BeginLetterbox(FCameraSceneNode* Node, UViewport* Viewport, FRenderInterface* RI)
    {
        RI->Clear(1, FColor(0, 0, 0, 255), 0, 0.0f, 0, 0);
        Viewport->ScaleY = Viewport->CinematicsRatio;
        Node->UpdateMatrices();
        const FLOAT SizeY = (FLOAT)Viewport->SizeY;
        RI->SetViewport(0, (INT)((SizeY - SizeY / Viewport->ScaleY) * 0.5f), Viewport->SizeX,
                        (INT)(SizeY / Viewport->ScaleY));
    }

    void EndLetterbox(FCameraSceneNode* Node, UViewport* Viewport, FRenderInterface* RI)
    {
        Viewport->ScaleY = 1.0f;
        Node->UpdateMatrices();
        RI->SetViewport(0, 0, Viewport->SizeX, Viewport->SizeY);
    }

    void SendHUDPostRender(APlayerController* PC, UCanvas* Canvas)
    {
        if (!PC->myHUD || !Canvas || !Canvas->bRenderLevel)
            return;
        struct { UCanvas* Canvas; } Parms = { Canvas };
        PC->myHUD->SendEvent(ENGINE_PostRender, &Parms, 0);
    }
}

/*-----------------------------------------------------------------------------
    The level view.
-----------------------------------------------------------------------------*/

// The physics volume at the eye decides the fog of a root view; any other
// view takes the fog blended from the zones at the eye.
static void SetViewFog(FLevelSceneNode* Node, FRenderInterface* RI)
{
    APlayerController* const PC = Node->Controller();
    if (!Node->Parent && PC)
    {
        ALevelInfo* const Info = PC->XLevel ? PC->XLevel->GetLevelInfo() : nullptr;
        const FVector Eye = ScriptValue<FVector>(PC, "CalcViewLocation", PC->Location);
        APhysicsVolume* const Volume = Info ? Info->GetPhysicsVolume(Eye, nullptr, 0) : nullptr;
        if (Volume && Volume->bDistanceFog)
        {
            RI->SetDistanceFog(GEdShowFogInViewports && !Node->Viewport->IsWire(), Volume->DistanceFogStart,
                               Volume->DistanceFogEnd, Volume->DistanceFogColor);
            return;
        }
    }
    const FZoneTransitionInfo& Zone = Node->ZoneTransitionInfo;
    const UBOOL bShowFog = PC && (PC->ShowFlags & SHOW_DistanceFog);
    RI->SetDistanceFog(Zone.UseFog && bShowFog, Zone.FogStart, Zone.FogEnd, Zone.FogColor, Node->ZClippingNear,
                       Node->ZClippingFar);
}

void FLevelSceneNode::Render(FRenderInterface* RI)
{
    UFinalBlend* const StencilBlend = LevelStencilBlend();
    RI->PushState();
    const UBOOL bStencilTile = StencilMask && Viewport->RenDev && Viewport->RenDev->UseStencil;
    const FLOAT SizeX = (FLOAT)Viewport->SizeX, SizeY = (FLOAT)Viewport->SizeY;
    if (bStencilTile)
    {
        const DWORD WriteMask = InRendMap(Viewport, RENDMAP_DepthComplexity) ? 0xF : 0;
        RI->SetStencilOp((ECompareFunction)6, StencilMask, StencilMask, (EStencilOp)1, (EStencilOp)1, (EStencilOp)7,
                         WriteMask);
        DrawLoneTile(Viewport, RI, 0.f, 0.f, SizeX, SizeY, 1.0f, StencilBlend, FColor(0, 0, 0, 255));
    }
    else
        RI->SetStencilOp((ECompareFunction)8, ~0u, ~0u, (EStencilOp)1, (EStencilOp)1, (EStencilOp)1, ~0u);
    SetViewFog(this, RI);
    RenderLevel(this, RI);
    // The same tile again, under the stencil state the level left.
    if (bStencilTile)
        DrawLoneTile(Viewport, RI, 0.f, 0.f, SizeX, SizeY, 1.0f, StencilBlend, FColor(0, 0, 0, 255));
    RI->PopState();
}

/*-----------------------------------------------------------------------------
    The camera view and the player's frame.
-----------------------------------------------------------------------------*/

void FCameraSceneNode::Render(FRenderInterface* RI)
{
    RI->PushState();
    const UBOOL bDepthComplexity = InRendMap(Viewport, RENDMAP_DepthComplexity);
    if (bDepthComplexity)
        CountDepthInStencil(RI);
    ClearWhenLevelHidden(Viewport, RI);
    FLevelSceneNode::Render(RI);
    if (bDepthComplexity)
        DrawDepthComplexity(Viewport, RI);
    EndViewVertexPools(Viewport);
    FlushCanvas(Viewport);
    RI->PopState();
}

void FPlayerSceneNode::Render(FRenderInterface* RI)
{
    APlayerController* const PC = Controller();
    UCanvas* const Canvas = CanvasOf(Viewport);
    UInteractionMaster* const Master = InteractionMasterOf(Viewport);
    const UBOOL bDepthComplexity = InRendMap(Viewport, RENDMAP_DepthComplexity);
    if (bDepthComplexity)
        CountDepthInStencil(RI);
    ClearWhenLevelHidden(Viewport, RI);
    if (Canvas)
        Canvas->Update();
    FlushCanvas(Viewport);
    if (Master)
        Master->MasterProcessPreRender(Canvas);

    if (RendersLevel(Viewport))
    {
        const UBOOL bLetterbox = Viewport->bRenderCinematics != 0;
        if (bLetterbox)
            BeginLetterbox(this, Viewport, RI);
        const INT FirstPostEffect = PreRenderCameraEffects(PC, Viewport, RI);
        FLevelSceneNode::Render(RI);
        FlushCanvas(Viewport);
        if (bLetterbox)
            EndLetterbox(this, Viewport, RI);
        RI->ApplyPostEffect();
        if (Viewport->RenDev)
            Viewport->RenDev->SetPostEffectStates(PES_DoPostEffect, 0, 0.0f, nullptr);
        PostRenderCameraEffects(PC, FirstPostEffect, Viewport, RI);
        if (PC)
        {
            PC->PostRender(this);
            FlushCanvas(Viewport);
        }
    }
    RI->PixoSetHint(2);

    // A HUD scale strictly between 0 and 1 narrows the HUD's viewport.
    UClient* const Client = Cast<UClient>(Viewport->GetOuter());
    const FLOAT ScaleHUD = Client ? Client->ScaleHUDX : 0.f;
    const UBOOL bScaledHUD = ScaleHUD > 0.f && ScaleHUD < 1.f;
    if (bScaledHUD)
        RI->SetViewport((INT)(Viewport->SizeX * ScaleHUD), 0, (INT)(Viewport->SizeX * ScaleHUD), Viewport->SizeY);
    if (PC && (PC->ShowFlags & SHOW_HUD))
    {
        GUglyHackFlags |= HACK_HUDPostRender;
        SendHUDPostRender(PC, Canvas);
        FlushCanvas(Viewport);
        GUglyHackFlags &= ~(DWORD)HACK_HUDPostRender;
    }
    if (bScaledHUD)
        RI->SetViewport(0, 0, Viewport->SizeX, Viewport->SizeY);
    if (Master)
        Master->MasterProcessPostRender(Canvas);
    if (UUserInterfaceSubsystem* const UI = GEngine ? GEngine->GetUserInterface() : nullptr)
        UI->Draw(Viewport);
    if (Canvas)
        Canvas->Color = FColor(0, 255, 0, 255);
    if (bDepthComplexity)
        DrawDepthComplexity(Viewport, RI);
    EndViewVertexPools(Viewport);
    FlushCanvas(Viewport);
}

/*-----------------------------------------------------------------------------
    One actor drawn alone.
-----------------------------------------------------------------------------*/

enum { ACTOR_MaxLights = 4, LIGHTGROUP_Pawn = 2 };

// Whether light L may light the actor: its group, the mesh's own static
// lighting, this gathering's stamp and its reach. Groups are the sixteen
// flags of the light; a group number past them names none.
static UBOOL TakesLight(AActor* Actor, const FDynamicActor& Record, AActor* L, const FDynamicLight& Light)
{
    if (Actor->DrawType == DT_StaticMesh && Actor->bStatic && !Actor->bLightChanged && !Light.Dynamic
        && !Light.Changed)
        return 0;
    if (!LightGroupFlag(L, Actor->LightGroup))
        return 0;
    if (Light.ConsideredTag == GConsideredTag)
        return 0;
    const FSphere& Bound = Record.BoundingSphere;
    return L->LightEffect == 2
        || (Light.Position - FVector(Bound.X, Bound.Y, Bound.Z)).SizeSquared() <= Square(Light.Radius + Bound.W);
}

// Up to four lights permeating the actor's leaves (the pawn light first for
// a pawn-lit actor), then a null entry.
static void GatherActorLights(AActor* Actor, const FDynamicActor& Record, FDynamicLight** Lights)
{
    INT Count = 0;
    GConsideredTag++;
    ULevel* const Level = Actor->XLevel;
    if (Actor->LightGroup == LIGHTGROUP_Pawn && Level && Level->PawnLight)
        Lights[Count++] = Level->PawnLight;
    UModel* const Model = Level ? Level->Model : nullptr;
    for (INT i = 0; Model && i < Actor->Leaves.Num() && Count < ACTOR_MaxLights; i++)
    {
        const INT iLeaf = Actor->Leaves(i);
        if (iLeaf < 0 || iLeaf >= Model->Leaves.Num() || Model->Leaves(iLeaf).iPermeating == INDEX_NONE)
            continue;
        for (INT j = Model->Leaves(iLeaf).iPermeating; j < Model->Lights.Num() && Model->Lights(j); j++)
        {
            AActor* const L = Model->Lights(j);
            FDynamicLight* const Light = L->GetLightRenderData();
            if (Count >= ACTOR_MaxLights || !Light || !TakesLight(Actor, Record, L, *Light))
                continue;
            Light->ConsideredTag = GConsideredTag;
            Lights[Count++] = Light;
        }
    }
    Lights[Count] = nullptr;
}

// Whether a projector's live record reaches the actor: the view lets the
// projector show, the projector takes the actor's kind of mesh, and the
// actor's box is not wholly outside any plane of the frustum. A record whose
// projector is gone still shows, by the flags it was made with.
static UBOOL ProjectorReaches(FActorSceneNode* Node, AActor* Actor, const FProjectorRenderInfo& Info,
                              const FBox& Bounds)
{
    AProjector* const Projector = Info.Projector;
    if (!Node->FilterProjector(Projector))
        return 0;
    const UBOOL bOnSkeletal = Projector ? Projector->bProjectOnSkeletal : (Info.ProjectorFlags & PRF_ProjectOnSkeletal);
    const UBOOL bOnStaticMesh =
        Projector ? Projector->bProjectOnStaticMesh : (Info.ProjectorFlags & PRF_ProjectOnStaticMesh);
    if ((Actor->Mesh && !bOnSkeletal) || (Actor->StaticMesh && !bOnStaticMesh))
        return 0;
    FVector Center, Extent;
    Bounds.GetCenterAndExtents(Center, Extent);
    for (const FPlane& Plane : Info.FrustumPlanes)
        if (Plane.PlaneDot(Center) < -(Abs(Plane.X * Extent.X) + Abs(Plane.Y * Extent.Y) + Abs(Plane.Z * Extent.Z)))
            return 0;
    return 1;
}

// The level's moving projectors that reach the actor, refreshed for the
// frame, as a list on the scene memory (the last one met first). A record
// that is over leaves the level's list at once, the last entry taking its
// place, so no later drawing of the frame meets it.
FProjectorList* GatherActorProjectors(FActorSceneNode* Node, AActor* Actor, const FDynamicActor& Record)
{
    ULevel* const Level = Actor->XLevel;
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    if (!Info)
        return nullptr;
    TArray<FProjectorRenderInfo*>& Projectors = Level->DynamicProjectors;
    FProjectorList* Taken = nullptr;
    for (INT i = 0; i < Projectors.Num();)
    {
        FProjectorRenderInfo* const Entry = Projectors(i);
        if (!Entry || !Entry->UpdateForTime(Info->TimeSeconds))
        {
            Projectors(i) = Projectors(Projectors.Num() - 1);
            Projectors.Remove(Projectors.Num() - 1);
            if (Entry)
                Entry->RemoveReference();
            continue;
        }
        if (ProjectorReaches(Node, Actor, *Entry, Record.BoundingBox))
            Taken = new (GSceneMem) FProjectorList{ Entry, Taken };
        i++;
    }
    return Taken;
}

void FActorSceneNode::Render(FRenderInterface* RI)
{
    APlayerController* const PC = Controller();
    FMemMark Mark(GSceneMem);
    RI->PushState();
    RI->SetTransform(TT_WorldToCamera, PC && PC->UseFixedVisibility ? PC->RenderWorldToCamera : WorldToCamera);
    RI->SetTransform(TT_CameraToScreen, GCNCameraToScreen);
    FDynamicActor* const Record = RenderActor->GetActorRenderData();
    FDynamicLight* Lights[ACTOR_MaxLights + 1] = {};
    if (Viewport && Viewport->IsLit())
        GatherActorLights(RenderActor, *Record, Lights);
    FProjectorList* const Projectors =
        RenderActor->bAcceptsProjectors ? GatherActorProjectors(this, RenderActor, *Record) : nullptr;
    RI->SetCullMode((ECullMode)(Determinant * Record->Determinant < 0.f ? 1 : 0));
    Record->Render(this, Lights, Projectors, RI);
    RI->PopState();
    Mark.Pop();
}
