/*=============================================================================
    LevelRender.cpp: drawing one level view in its passes (see LevelRender.h).
=============================================================================*/
#include "ActorServices.h"
#include "BspDrawLists.h"
#include "BspLayouts.h"
#include "Canvas.h"
#include "ConvexVolume.h"
#include "ProjectorBatches.h"
#include "ProjectorLists.h"
#include "RenderInterface.h"
#include "RenderResources.h"
#include "SceneNode.h"
#include "TempMaterials.h"
#include "LevelRender.h"
#include "RenderMaterials.h"
#include "Classes/ScriptFields.h"
#include "SeenActors.h"
#include "Model.h"
#include "Viewport.h"

FRenderState* RootRenderState = nullptr;
DWORD CurrentVisibilityTag = 0;
FLOAT CullDistanceFOVBias = 1.f;

namespace
{
enum : DWORD
{
    SHOW_Fog = 0x00080000u, SHOW_Coronas = 0x00400000u, SHOW_Projectors = 0x20000000u, SHOW_Collision = 0x80000000u,
    SHOW_PostEffectHidden = SHOW_Projectors | SHOW_Collision,
};

enum : DWORD
{
    DRAW_Opaque = 1, DRAW_Translucent = 2, DRAW_Both = 3, DRAW_GlowOpaque = 8, DRAW_GlowTranslucent = 0x10,
    DRAW_Refract = 0x40,
};

enum : INT
{
    LIGHTGROUP_SkinnedMesh = 2, LIGHTGROUP_Mover = 3, RENDMAP_Lit = 5, RENDMAP_Refract = 6,
};

APlayerController* ControllerOf(const FRenderState& S)
{
    return S.SceneNode->Controller();
}

DWORD ShowFlagsOf(const FRenderState& S)
{
    APlayerController* const PC = ControllerOf(S);
    return PC ? (DWORD)PC->ShowFlags : 0;
}

URenderDevice* DeviceOf(const FRenderState& S)
{
    UViewport* const Viewport = S.SceneNode->Viewport;
    return Viewport ? Viewport->RenDev : nullptr;
}

void SetPostEffect(const FRenderState& S, EPostEffectStates State, INT Param, FLOAT Value, void* Data)
{
    if (URenderDevice* const Device = DeviceOf(S))
        Device->SetPostEffectStates(State, Param, Value, Data);
}

UBOOL Precaching(const FRenderState& S)
{
    return S.SceneNode->Viewport && S.SceneNode->Viewport->Precaching;
}

// Zone numbers outside the model's 64 mean no zone.
INT ViewZoneOf(const FLevelSceneNode* Node)
{
    return Node->ViewZone >= 0 && Node->ViewZone < VIEW_MaxZones ? Node->ViewZone : 0;
}

AZoneInfo* ZoneInfoOf(const FRenderState& S, INT iZone)
{
    return Cast<AZoneInfo>(S.Level->GetZoneActor(iZone));
}

template<class T> T* SceneArray(INT Count)
{
    const size_t Bytes = sizeof(T) * (size_t)Max(Count, 1);
    T* const Array = (T*)GSceneMem.PushBytes(Bytes, 16);
    appMemset(Array, 0, Bytes);
    return Array;
}

// Fog changes only when the zone actor changes between draws.
struct FFogSwitch
{
    AZoneInfo* Last = nullptr;

    void To(const FRenderState& S, AZoneInfo* Zone)
    {
        if (!Zone || Zone == Last)
            return;
        Last = Zone;
        S.RI->SetDistanceFog(Zone->bDistanceFog && (ShowFlagsOf(S) & SHOW_Fog), Zone->DistanceFogStart,
                             Zone->DistanceFogEnd, Zone->DistanceFogColor);
    }
};

void SetCullBySign(FRenderInterface* RI, FLOAT Determinant)
{
    RI->SetCullMode((ECullMode)(Determinant < 0.f ? 1 : 0));
}

// The view's show flags and render map set aside for a pass that must not see them.
struct FHiddenShowFlags
{
    APlayerController* PC;
    DWORD              Saved = 0;

    explicit FHiddenShowFlags(APlayerController* InPC) : PC(InPC)
    {
        if (!PC)
            return;
        Saved = (DWORD)PC->ShowFlags & SHOW_PostEffectHidden;
        PC->ShowFlags = (INT)((DWORD)PC->ShowFlags & ~SHOW_PostEffectHidden);
    }
    ~FHiddenShowFlags()
    {
        if (PC)
            PC->ShowFlags = (INT)((DWORD)PC->ShowFlags | Saved);
    }
};

/*-----------------------------------------------------------------------------
    Child views and the sky stencil.
-----------------------------------------------------------------------------*/

void RenderChildViews(FRenderState& S)
{
    for (TList<FLevelSceneNode*>* Child = S.ChildSceneNodes; Child; Child = Child->Next)
    {
        Child->Element->Render(S.RI);
        delete Child->Element;
        Child->Element = nullptr;
    }
}

void DeleteChildViews(FRenderState& S)
{
    for (TList<FLevelSceneNode*>* Child = S.ChildSceneNodes; Child; Child = Child->Next)
    {
        delete Child->Element;
        Child->Element = nullptr;
    }
}

UBOOL DeviceUsesStencil(const FRenderState& S)
{
    URenderDevice* const Device = DeviceOf(S);
    return Device && Device->UseStencil;
}

// Black over everything outside the sky's stencil bit, without depth writes.
UFinalBlend* SkyStencilFinalBlend()
{
    static FSolidColorTexture BlackTexture(FColor(0, 0, 0, 255));
    static UProxyBitmapMaterial* HackMaterial = nullptr;
    static UFinalBlend* FinalBlend = nullptr;
    return TempFinalBlendOver(FinalBlend, TempProxyMaterial(HackMaterial, &BlackTexture), [](UFinalBlend* B) {
        B->FrameBufferBlending = 7;
        B->ZWrite = 0;
        B->TwoSided = 1;
    });
}

void RenderStencilSkybox(FLevelSceneNode* SceneNode, FRenderInterface* RI, FRenderState& S)
{
    for (TList<FBspStencilDrawList*>* L = S.StencilDrawLists; L; L = L->Next)
        L->Element->Render(SceneNode, RI);
    if (S.SkyStencilMask && SceneNode->Viewport)
    {
        UViewport* const Viewport = SceneNode->Viewport;
        RI->PushState();
        UFinalBlend* const Blend = SkyStencilFinalBlend();
        RI->SetStencilOp((ECompareFunction)8, ~S.SkyStencilMask, 0xFFFFFFFFu, (EStencilOp)1, (EStencilOp)1,
                         (EStencilOp)3, S.SkyStencilMask);
        {
            FCanvasUtil Canvas(&Viewport->RenderTarget, RI);
            Canvas.DrawTile(0.f, 0.f, (FLOAT)Viewport->SizeX, (FLOAT)Viewport->SizeY, 0.f, 0.f, 0.f, 0.f, 1.0f, Blend,
                            FColor(0, 0, 0, 255));
        }
        RI->PopState();
    }
    RenderChildViews(S);
}

/*-----------------------------------------------------------------------------
    Set-up.
-----------------------------------------------------------------------------*/

void NextVisibilityTag(ULevel* Level)
{
    if (++CurrentVisibilityTag != 0)
        return;
    CurrentVisibilityTag = 1;
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (AActor* const A = Level->Actors(i); A && A->ActorRenderData)
            A->ActorRenderData->VisibilityTag = 0;
}

// A narrow view sees farther: cull distances scale with the field of view's tangent.
void SetFOVBias(APlayerController* PC)
{
    const FLOAT Angle = Clamp(ScriptValue<FLOAT>(PC, "FovAngle", 90.f), 10.f, 85.f);
    CullDistanceFOVBias = (FLOAT)appTan(Angle * PI / 360.0);
    if (FLOAT* const Bias = ScriptFieldPtr<FLOAT>(PC, "FOVBias"))
        *Bias = CullDistanceFOVBias;
}

void PushVolume(FZoneInfo::FVolumeNode*& Head, const FVisibilityVolume* Volume)
{
    Head = new (GSceneMem) FZoneInfo::FVolumeNode{ Volume, Head };
}

void PushZone(FRenderState& S, INT iZone)
{
    S.ActiveZones = new (GSceneMem) TList<INT>{ iZone, S.ActiveZones };
    S.ActiveZoneMask |= 1ull << iZone;
}

void InitZones(FRenderState& S, INT ViewZone)
{
    if (Precaching(S))
    {
        const INT NumZones = Clamp(S.Model->NumZones, 0, (INT)VIEW_MaxZones);
        for (INT z = 1; z < NumZones; z++)
            PushZone(S, z);
        // Every zone may be seen: 64 zones make the full mask.
        S.ActiveZoneMask = NumZones >= 64 ? ~0ull : (1ull << NumZones) - 1;
        for (INT z = 0; z < NumZones; z++)
            PushVolume(S.Zones[z].Portals, new (GSceneMem) FConvexVolume());
        return;
    }
    PushVolume(S.Zones[ViewZone].Portals, new (GSceneMem) FConvexVolume(S.SceneNode->GetViewFrustum()));
    PushZone(S, ViewZone);
}

void ClearOutermost(FLevelSceneNode* SceneNode, FRenderInterface* RI, AZoneInfo* ViewZoneInfo)
{
    FZoneTransitionInfo& ZTI = SceneNode->ZoneTransitionInfo;
    if (ViewZoneInfo && ViewZoneInfo->bClearToFogColor && ZTI.UseFog)
    {
        ZTI.FogColor.A = 255;
        RI->Clear(1, ZTI.FogColor, 0, 0.f, 0, 0);
    }
    else if (ViewZoneOf(SceneNode) == 0)
        RI->Clear(1, FColor(0, 0, 0, 255), 0, 0.f, 0, 0);
}

void RenderInit(FLevelSceneNode* SceneNode, FRenderInterface* RI, FRenderState& S, AZoneInfo* ViewZoneInfo)
{
    S.SceneNode = SceneNode;
    S.RI = RI;
    S.Level = SceneNode->Level;
    S.Model = SceneNode->Model;
    S.Client = SceneNode->Viewport ? Cast<UClient>(SceneNode->Viewport->GetOuter()) : nullptr;
    S.StorePostEffectActor = 1;
    S.AlreadySkyZone = 0;
    NextVisibilityTag(S.Level);
    APlayerController* const PC = ControllerOf(S);
    SetFOVBias(PC);
    // The outermost view lists its corona lights afresh; the coronas themselves stay.
    if (!SceneNode->Parent)
    {
        GCoronaRender.iVisible = 0;
        for (AActor*& Light : GCoronaRender.VisibleLights)
            Light = nullptr;
    }
    RI->SetTransform(TT_WorldToCamera,
                     PC && PC->UseFixedVisibility ? PC->RenderWorldToCamera : SceneNode->WorldToCamera);
    RI->SetTransform(TT_CameraToScreen, SceneNode->GCNCameraToScreen);
    RI->SetTransform(TT_CameraToScreenGameCube, SceneNode->CameraToScreen);
    SetCullBySign(RI, SceneNode->Determinant);
    RI->CurRenderingMode = ERenMode_Normal;
    S.LeafLights = SceneArray<FDynamicLight**>(S.Model->Leaves.Num());
    S.LeafProjectors = SceneArray<FProjectorRenderInfo**>(S.Model->Leaves.Num());
    S.RenderedPortals = SceneArray<BYTE>((S.Model->Surfs.Num() + 7) / 8);
    S.BspDrawLists = SceneArray<FBspDrawList*>(S.Model->Sections.Num());
    const INT ViewZone = ViewZoneOf(SceneNode);
    InitZones(S, ViewZone);
    BuildAntiPortals(S, ViewZone);
    if (!SceneNode->Parent)
        ClearOutermost(SceneNode, RI, ViewZoneInfo);
}

void RegisterActor(FRenderState& S, FDynamicActor* DynamicActor)
{
    if (DynamicActor->Actor->bIsOpaque)
        AddOpaqueActor(S, DynamicActor);
    if (DynamicActor->Actor->bIsTransparent)
        AddTransparentActor(S, DynamicActor);
}

void AddActorToDisplayList(FLevelSceneNode* SceneNode, FRenderState& S)
{
    if (!S.Level->ActorsForceDisplay.Num())
        return;
    FConvexVolume Frustum = SceneNode->GetViewFrustum();
    Frustum.NumPlanes = Min(Frustum.NumPlanes, 4);
    for (INT i = 0; i < S.Level->ActorsForceDisplay.Num(); i++)
    {
        AActor* const Actor = S.Level->ActorsForceDisplay(i);
        if (!Actor)
            continue;
        FDynamicActor* const Record = Actor->GetActorRenderData();
        const FVector Centre = (Record->BoundingBox.Min + Record->BoundingBox.Max) * 0.5f;
        if (!Precaching(S) && !(Frustum.BoxCheck(Centre, Record->BoundingBox.Max - Centre) & 1))
            continue;
        RegisterActor(S, Record);
    }
}

/*-----------------------------------------------------------------------------
    Drawing one actor.
-----------------------------------------------------------------------------*/

UBOOL ExcludedFromView(const AActor* A, INT ViewZone)
{
    for (INT i = 0; i < A->DisplayExcludeZones.Num(); i++)
        if (const AZoneInfo* const Zone = A->DisplayExcludeZones(i); Zone && Zone->Region.ZoneNumber == ViewZone)
            return 1;
    return 0;
}

UBOOL ProjectorSkips(const FProjectorRenderInfo* Info, const AActor* A, const FProjectorList* Taken)
{
    const DWORD Flags = Info->ProjectorFlags;
    if ((!(Flags & 0x40) && A->Mesh) || (!(Flags & 0x80) && A->StaticMesh))
        return 1;
    if (Info->ExcludeTag != NAME_None && Info->ExcludeTag == A->Tag)
        return 1;
    if ((Flags & 0x100) && (const AActor*)Info->Projector == A)
        return 1;
    for (const FProjectorList* L = Taken; L; L = L->Next)
        if (L->Info == Info)
            return 1;
    return 0;
}

UBOOL BoxOutsideFrustum(const FBox& Box, const FPlane (&Planes)[6])
{
    const FVector Centre = (Box.Min + Box.Max) * 0.5f, Extent = (Box.Max - Box.Min) * 0.5f;
    for (const FPlane& P : Planes)
        if (P.PlaneDot(Centre) < -(Abs(P.X * Extent.X) + Abs(P.Y * Extent.Y) + Abs(P.Z * Extent.Z)))
            return 1;
    return 0;
}

FProjectorList* ActorProjectors(FRenderState& S, AActor* A, FDynamicActor* Record)
{
    FProjectorList* Taken = nullptr;
    for (INT i = 0; i < A->Leaves.Num(); i++)
    {
        const INT iLeaf = A->Leaves(i);
        FProjectorRenderInfo** const List =
            iLeaf >= 0 && iLeaf < S.Model->Leaves.Num() ? S.LeafProjectors[iLeaf] : nullptr;
        for (INT k = 0; List && List[k]; k++)
            if (!ProjectorSkips(List[k], A, Taken) && !BoxOutsideFrustum(Record->BoundingBox, List[k]->FrustumPlanes))
                Taken = new (GSceneMem) FProjectorList{ List[k], Taken };
    }
    return Taken;
}

/*-----------------------------------------------------------------------------
    The passes.
-----------------------------------------------------------------------------*/

// The projections batched so far drawn, one call each, and the list emptied.
void RenderProjectorBatches(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    if (!SceneNode->Viewport || !SceneNode->Viewport->HitTesting)
        for (TList<FProjectorRenderBatch*>* Link = GProjectorBatchList; Link; Link = Link->Next)
            Link->Element->Render(SceneNode, RI);
    GProjectorBatchList = nullptr;
}

void RenderOpaqueBSPAndActors(FLevelSceneNode* SceneNode, FRenderInterface* RI, FRenderState& S, INT bFogPerZone)
{
    RI->PushState();
    RI->SetTransform(TT_LocalToWorld, FMatrix::Identity);
    FFogSwitch Fog;
    for (TList<INT>* L = S.SectionDrawList; L; L = L->Next)
    {
        if (bFogPerZone)
            Fog.To(S, ZoneInfoOf(S, S.Model->Sections(L->Element).ZoneId));
        S.BspDrawLists[L->Element]->Render(SceneNode, RI);
    }
    for (INT i = 0; i < S.NbrOpaqueActor; i++)
    {
        if (bFogPerZone)
            Fog.To(S, ZoneInfoOf(S, S.ActorDrawList[i]->Actor->Region.ZoneNumber));
        RenderActor(S, S.ActorDrawList[i]);
    }
    RenderProjectorBatches(SceneNode, RI);
    RI->PopState();
    S.NbrOpaqueGlowActor = S.NbrGlowActor;
}

void RenderPostEffectBeforeTransp(FLevelSceneNode* SceneNode, FRenderInterface* RI, FRenderState& S)
{
    if (SceneNode->Parent || !S.NbrRefractActor)
        return;
    RI->PushState();
    S.StorePostEffectActor = 0;
    APlayerController* const PC = ControllerOf(S);
    const INT SavedRendMap = PC ? PC->RendMap : 0;
    {
        FHiddenShowFlags Hidden(PC);
        if (PC)
        {
            PC->RendMap = RENDMAP_Refract;
            if (SceneNode->Viewport)
                SceneNode->Viewport->ClassifyView(PC);
        }
        const ERenderingMode SavedMode = RI->CurRenderingMode;
        RI->CurRenderingMode = ERenMode_Refract;
        RI->BeginRefractPass();
        RI->SetDistanceFog(0, 0.f, 1.f, FColor(0, 0, 0, 255));
        SceneNode->DrawFlags = DRAW_Refract;
        SetPostEffect(S, PES_DoPostEffect, 0, 0.f, nullptr);
        for (INT i = 0; i < S.NbrRefractActor; i++)
            RenderActor(S, S.RefractActorList[i]);
        SetPostEffect(S, PES_DoPostEffect, 1, 0.f, nullptr);
        RI->EndRefractPass();
        RI->CurRenderingMode = SavedMode;
    }
    if (PC)
    {
        PC->RendMap = SavedRendMap;
        if (SceneNode->Viewport)
            SceneNode->Viewport->ClassifyView(PC);
    }
    SceneNode->DrawFlags = DRAW_Both;
    S.StorePostEffectActor = 1;
    RI->ApplyPostEffectBeforeTransp();
    RI->PopState();
}

// One BSP node drawn alone, with the lights and projectors it was found with.
void RenderLoneNode(FRenderState& S, const FTranslucentDrawItem& Item, UBOOL bProjectors)
{
    const FBspNode& Node = S.Model->Nodes(Item.iNode);
    if (Node.iSection == INDEX_NONE)
        return;
    FBspDrawList List(S.Model, Node.iSection);
    List.AddNode(Item.iNode, Item.DynamicLights, Item.NumDynamicLights, bProjectors ? Item.DynamicProjectors : nullptr,
                 bProjectors ? Item.NumDynamicProjectors : 0, S.SceneNode);
    List.Render(S.SceneNode, S.RI);
}

void RenderTranslucentBSPAndActors(FLevelSceneNode* SceneNode, FRenderInterface* RI, FRenderState& S,
                                   INT bFogPerZone, AZoneInfo* ViewZoneInfo)
{
    S.StorePostEffectActor = 1;
    FDynamicActor** const Deferred = SceneArray<FDynamicActor*>(S.NbrTransparentItem);
    INT NumDeferred = 0;
    FFogSwitch Fog;
    for (INT i = 0; i < S.NbrTransparentItem; i++)
    {
        const FTranslucentDrawItem& Item = *S.TranslucentDrawList[i];
        if (Item.BSP)
        {
            const INT iSection = S.Model->Nodes(Item.iNode).iSection;
            if (bFogPerZone && iSection != INDEX_NONE)
                Fog.To(S, ZoneInfoOf(S, S.Model->Sections(iSection).ZoneId));
            RenderLoneNode(S, Item, 1);
        }
        else if (Item.DynamicActor->Actor->bDeferRendering)
            Deferred[NumDeferred++] = Item.DynamicActor;
        else
        {
            if (bFogPerZone)
                Fog.To(S, ZoneInfoOf(S, Item.DynamicActor->Actor->Region.ZoneNumber));
            RenderActor(S, Item.DynamicActor);
        }
        RenderProjectorBatches(SceneNode, RI);
    }
    if (bFogPerZone)
        Fog.To(S, ViewZoneInfo);
    FFogSwitch DeferredFog;
    for (INT i = 0; i < NumDeferred; i++)
    {
        if (bFogPerZone)
            DeferredFog.To(S, ZoneInfoOf(S, Deferred[i]->Actor->Region.ZoneNumber));
        RenderActor(S, Deferred[i]);
        RenderProjectorBatches(SceneNode, RI);
    }
    if (!SceneNode->Parent && (ShowFlagsOf(S) & SHOW_Coronas))
    {
        RI->PushState();
        GCoronaRender.RenderCoronas(SceneNode, RI);
        RI->PopState();
    }
}

void RenderGlowPass(FLevelSceneNode* SceneNode, FRenderInterface* RI, FRenderState& S, AZoneInfo* ViewZoneInfo)
{
    const FZoneTransitionInfo& ZTI = SceneNode->ZoneTransitionInfo;
    if (SceneNode->Parent || !(S.NbrGlowActor || S.NbrGlowBsp || ZTI.UseAlphaGlow) || !(ZTI.GlowIntensity > 0.f))
        return;
    const FColor& Border = ZTI.AlphaGlowBorderColor;
    SetPostEffect(S, PES_GlowIntensity, 0, ZTI.GlowIntensity, nullptr);
    SetPostEffect(S, PES_GlowAddPass, ScriptFlag(ViewZoneInfo, "GlowAddPass"), 0.f, nullptr);
    SetPostEffect(S, PES_AlphaGlowActivate, ZTI.UseAlphaGlow, 0.f, nullptr);
    SetPostEffect(S, PES_AlphaGlowIntensity, 0, ZTI.AlphaGlowIntensity, nullptr);
    SetPostEffect(S, PES_AlphaGlowBorderIntensity, 0, ZTI.AlphaGlowBorderIntensity, nullptr);
    SetPostEffect(S, PES_AlphaGlowBorderColor, (INT)(((DWORD)Border.A << 24) | ((DWORD)Border.R << 16)
                                                      | ((DWORD)Border.G << 8) | Border.B),
                  0.f, nullptr);
    S.StorePostEffectActor = 0;
    FHiddenShowFlags Hidden(ControllerOf(S));
    const ERenderingMode SavedMode = RI->CurRenderingMode;
    RI->CurRenderingMode = ERenMode_Glow;
    RI->BeginGlowPass();
    SceneNode->DrawFlags = DRAW_GlowOpaque;
    SetCullBySign(RI, SceneNode->Determinant);
    for (INT i = 0; i < S.NbrGlowBsp; i++)
        RenderLoneNode(S, *S.GlowBspDrawList[i], 0);
    for (INT i = 0; i < S.NbrOpaqueGlowActor; i++)
        RenderActor(S, S.GlowActorList[i]);
    SceneNode->DrawFlags = DRAW_GlowTranslucent;
    for (INT i = S.NbrOpaqueGlowActor; i < S.NbrGlowActor; i++)
        RenderActor(S, S.GlowActorList[i]);
    RI->EndGlowPass();
    RI->CurRenderingMode = SavedMode;
    SceneNode->DrawFlags = DRAW_Both;
}

BYTE Blend(BYTE A, BYTE B, FLOAT W)
{
    return (BYTE)(INT)(A * W + B * (1.f - W));
}

// The screen tint from above and below, by how far the camera looks up or down.
void SetScreenColor(FLevelSceneNode* SceneNode, const FRenderState& S)
{
    const FZoneTransitionInfo& ZTI = SceneNode->ZoneTransitionInfo;
    if (!ZTI.UseScreenColor)
    {
        SetPostEffect(S, PES_ScreenColor, 0, 0.f, nullptr);
        return;
    }
    const FColor Up = ZTI.ScreenColorUp, Down = ZTI.ScreenColorDown;
    const FLOAT W = SceneNode->CameraToWorld.M[2][2];
    FColor Colors[2];
    if (W >= 0.f)
    {
        Colors[0] = Up;
        Colors[1] = FColor(Blend(Up.R, Down.R, W), Blend(Up.G, Down.G, W), Blend(Up.B, Down.B, W), 0);
    }
    else
    {
        Colors[0] = FColor(Blend(Down.R, Up.R, -W), Blend(Down.G, Up.G, -W), Blend(Down.B, Up.B, -W), 0);
        Colors[1] = Down;
    }
    SetPostEffect(S, PES_ScreenColor, 1, 0.f, Colors);
}

void RenderPostEffect(FLevelSceneNode* SceneNode, FRenderInterface* RI, FRenderState& S, AZoneInfo* ViewZoneInfo)
{
    APlayerController* const PC = ControllerOf(S);
    if (!PC || PC->RendMap != RENDMAP_Lit)
    {
        SetPostEffect(S, PES_GodsRay, 0, 0.f, nullptr);
        return;
    }
    FZoneTransitionInfo& ZTI = SceneNode->ZoneTransitionInfo;
    FLOAT Contrast[2] = { ZTI.ContrastIntensity, ZTI.ContrastOffset };
    SetPostEffect(S, PES_ScreenContrast, ZTI.UseContrast, 0.f, Contrast);
    SetScreenColor(SceneNode, S);
    if (ZTI.UseGodRay)
    {
        FVector Direction = SceneNode->WorldToCamera.TransformNormal(ZTI.GodsRayDirection);
        SetPostEffect(S, PES_GodsRay, 1, ZTI.GodsRayIntensity, &Direction);
        SetPostEffect(S, PES_CameraToScreen, 0, 0.f, &SceneNode->CameraToScreen);
    }
    else
        SetPostEffect(S, PES_GodsRay, 0, 0.f, nullptr);
    RenderGlowPass(SceneNode, RI, S, ViewZoneInfo);
}

// Without a stencil buffer the child views are drawn first, under the level.
UBOOL DrawsChildrenFirst(const FRenderState& S)
{
    URenderDevice* const Device = DeviceOf(S);
    if (!Device)
        return 1;
    return !Device->UseStencil && !(GIsPixomatic && Device->SkyboxHack);
}
} // namespace

void AddOpaqueActor(FRenderState& S, FDynamicActor* DynamicActor)
{
    if (S.NbrOpaqueActor < VIEW_MaxOpaqueActors)
        S.ActorDrawList[S.NbrOpaqueActor++] = DynamicActor;
}

void AddTransparentActor(FRenderState& S, FDynamicActor* DynamicActor)
{
    if (S.NbrTransparentItem >= VIEW_MaxTranslucentItems)
        return;
    FTranslucentDrawItem* const Item = new (GSceneMem, 1, 16) FTranslucentDrawItem{};
    Item->BSP = 0;
    Item->DynamicActor = DynamicActor;
    S.TranslucentDrawList[S.NbrTransparentItem++] = Item;
    if (S.StorePostEffectActor && DynamicActor->Actor->bIsRefract && S.NbrRefractActor < VIEW_MaxRefractActors)
        S.RefractActorList[S.NbrRefractActor++] = DynamicActor;
}

void RenderActor(FRenderState& S, FDynamicActor* DynamicActor)
{
    FDynamicLight* Lights[ACTOR_LightSlots] = {};
    AActor* const A = DynamicActor->Actor;
    FLevelSceneNode* const Node = S.SceneNode;
    if (!Node->FilterActor(A) || ExcludedFromView(A, Node->ViewZone))
        return;
    if (S.StorePostEffectActor && A->bIsGlow && S.NbrGlowActor < VIEW_MaxGlowActors)
        S.GlowActorList[S.NbrGlowActor++] = DynamicActor;
    if (A->bUseDynamicLights && !A->bUnlit)
    {
        if (A->LightGroup == LIGHTGROUP_SkinnedMesh)
            ComputeDynLightOnPawn(A, S, DynamicActor, Lights);
        else if (A->LightGroup == LIGHTGROUP_Mover)
            ComputeDynLightOnMover(A, S, DynamicActor, Lights);
        else
            ComputeLightOnActor(A, S, DynamicActor, Lights);
    }
    FProjectorList* const Projectors = A->bAcceptsProjectors ? ActorProjectors(S, A, DynamicActor) : nullptr;
    SetCullBySign(S.RI, DynamicActor->Determinant * Node->Determinant);
    DynamicActor->Render(Node, Lights, Projectors, S.RI);
}

void RenderLevel(FLevelSceneNode* SceneNode, FRenderInterface* RI)
{
    if (!SceneNode || !RI || !SceneNode->Level || !SceneNode->Model)
        return;
    AZoneInfo* const ViewZoneInfo = Cast<AZoneInfo>(SceneNode->Level->GetZoneActor(ViewZoneOf(SceneNode)));
    const INT bFogPerZone = ViewZoneInfo && ViewZoneInfo->bFogPerZone;
    FRenderState S{};
    FZoneInfo Zones[VIEW_MaxZones];
    S.Zones = Zones;
    FDynamicLight* Lights[VIEW_MaxLights];
    FProjectorRenderInfo* Projectors[VIEW_MaxProjectors];
    INT NumLights = 0, NumProjectors = 0;
    FMemMark Mark(GSceneMem);
    // The view's projector batches live on GSceneMem with it; an enclosing view keeps its own.
    TList<FProjectorRenderBatch*>* const OuterBatches = GProjectorBatchList;
    GProjectorBatchList = nullptr;

    BeginSeenView(SceneNode);
    RenderInit(SceneNode, RI, S, ViewZoneInfo);
    RenderSetup(SceneNode, S, Lights, Projectors, NumLights, NumProjectors);
    TraverseBSP(SceneNode, S, Lights, Projectors, NumLights, NumProjectors);
    AddActorToDisplayList(SceneNode, S);
    if (DrawsChildrenFirst(S))
    {
        const UBOOL bAnyChild = S.ChildSceneNodes != nullptr;
        RenderChildViews(S);
        if (bAnyChild)
            RI->Clear(0, FColor(0, 0, 0, 255), 1, 1.0f, 0, 0);
    }
    SceneNode->DrawFlags = DRAW_Opaque;
    RenderOpaqueBSPAndActors(SceneNode, RI, S, bFogPerZone);
    SceneNode->DrawFlags = DRAW_Both;
    if (DeviceUsesStencil(S))
        RenderStencilSkybox(SceneNode, RI, S);
    RenderPostEffectBeforeTransp(SceneNode, RI, S);
    SceneNode->DrawFlags = DRAW_Translucent;
    SortTransparentItems(S.NbrTransparentItem, S.TranslucentDrawList, SceneNode);
    RenderTranslucentBSPAndActors(SceneNode, RI, S, bFogPerZone, ViewZoneInfo);
    SceneNode->DrawFlags = DRAW_Both;
    RenderPostEffect(SceneNode, RI, S, ViewZoneInfo);

    // Child views that no pass drew (a software device's sky hack) are still deleted.
    DeleteChildViews(S);
    EndSeenView(SceneNode);
    GProjectorBatchList = OuterBatches;
    if (RootRenderState == &S)
        RootRenderState = nullptr;
    Mark.Pop();
}
