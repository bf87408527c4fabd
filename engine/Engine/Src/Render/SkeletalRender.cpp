/*=============================================================================
    SkeletalRender.cpp: a skeletal instance's frame: its pose, level of
    detail, transform, lighting and fresnel rim, its materials, the CPU
    skinning behind its skin stream, the vertex query, and the one fresnel
    modifier every instance draws with. The sections themselves are drawn
    in SkeletalDisplayLists.cpp.
=============================================================================*/
#include "LevelRender.h"
#include "MeshClasses.h"
#include "MeshLayouts.h"
#include "Model.h"
#include "SkeletalMeshClasses.h"
#include "SkeletalPool.h"
#include "SkeletalRender.h"
#include "VertMeshClasses.h"
#include "Classes/ScriptFields.h"
#include "SceneNode.h"
#include "SkinningStream.h"
#include "MaterialModifierClasses.h"
#include "UnEngine.h"
#include "Viewport.h"

UFresnelModifier* USkeletalMeshInstance::FresnelModifier = nullptr;

namespace
{
    // The player controller's settings that change how meshes are lit.
    enum
    {
        SHOW_SelectedMeshes = 0x00020000,
        RENDMAP_LightingOnly = 7,
        RENDMAP_Unlit = 34,
    };

    // The fresnel rim fades out linearly between these distances from the eye.
    const FLOAT FresnelFadeStart = 700.f, FresnelFadeEnd = 1000.f;

    const FSphere NoSphere(FVector(0.f, 0.f, 0.f), 0.f);

    // Whether the player's view lights meshes with the level's lights.
    UBOOL ViewLightsMeshes(const APlayerController* Player)
    {
        if (!Player)
            return 0;
        switch (Player->RendMap)
        {
            case 5: case 7: case 8: case 30: return 1;
            case 16: return Player->Misc1 != 0;
            default: return 0;
        }
    }

    // The zone the eye is in, or the level's info when that zone has no actor.
    AZoneInfo* ViewZoneActor(FLevelSceneNode* SceneNode, AActor* Actor)
    {
        UModel* const Model = SceneNode->Model;
        const INT Zone = SceneNode->ViewZone;
        if (Model && Zone >= 0 && Zone < MODEL_MaxZones && Model->Zones[Zone].ZoneActor)
            return Model->Zones[Zone].ZoneActor;
        return Actor->XLevel ? Actor->XLevel->GetLevelInfo() : nullptr;
    }

    // The colour through a colour plane and back, as every other colour of the view is.
    FColor ThroughPlane(const FColor& Color)
    {
        return FColor(Color.Plane());
    }
}

UBOOL DrawsOneViewport(const AActor* Actor)
{
    const ULevel* const Level = Actor ? Actor->XLevel : nullptr;
    const UEngine* const Engine = Level ? Level->Engine : nullptr;
    return Engine && Engine->Client && Engine->Client->Viewports.Num() == 1;
}

/*-----------------------------------------------------------------------------
    The shared fresnel modifier.
-----------------------------------------------------------------------------*/

void USkeletalMeshInstance::InitGlobal()
{
    if (FresnelModifier)
        return;
    // Native: the collector keeps it until shut-down releases it.
    FresnelModifier = (UFresnelModifier*)StaticConstructObject(UFresnelModifier::StaticClass(), GetTransientPackage(),
                                                               NAME_None, ObjectFlags_Native, nullptr, GError);
}

void USkeletalMeshInstance::ReleaseGlobal()
{
    if (!FresnelModifier)
        return;
    delete FresnelModifier;
    FresnelModifier = nullptr;
}

FMatrix ActorMeshToWorld(AActor* Actor)
{
    // Skeletal and vertex meshes are placed by their instance.
    UMesh* const Mesh = Actor->Mesh;
    const UBOOL bPlaced = Mesh && (Mesh->GetUSkeletalMesh() || Mesh->IsA(UVertMesh::StaticClass()));
    UMeshInstance* const Instance = bPlaced ? Mesh->MeshGetInstance(Actor) : nullptr;
    if (USkeletalMeshInstance* const Skeletal = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr)
        return Skeletal->MeshToWorld();
    if (UVertMeshInstance* const Vertex = Cast<UVertMeshInstance>(Instance))
        return Vertex->MeshToWorld();
    return Actor->LocalToWorld();
}

/*-----------------------------------------------------------------------------
    Materials and skinning.
-----------------------------------------------------------------------------*/

UMaterial* USkeletalMeshInstance::GetMaterial(INT Index, AActor* Owner)
{
    if (Owner)
        if (UMaterial* const Skin = Owner->GetSkin(Index))
            return Skin;
    ULodMesh* const Mesh = OurMesh;
    return Mesh && Index >= 0 && Index < Mesh->Materials.Num() ? Mesh->Materials(Index) : nullptr;
}

INT USkeletalMeshInstance::ActiveVertStreamSize()
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh || CurrentLODLevel < 0 || CurrentLODLevel >= Mesh->LODModels.Num())
        return 0;
    return Mesh->LODModels(CurrentLODLevel).SmoothStreamWedges;
}

void USkeletalMeshInstance::MeshSkinVertsCallback(void* Dest)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    FSkeletalMeshTransientData* const Slot = ms_pDataPool ? ms_pDataPool->pFindAssociatedData(this) : nullptr;
    if (!Mesh || !Slot || !Dest)
        return;
    ComputeSkinVerts(Mesh, Slot, Dest, 0, FresnelIntensity > 0.f);
}

void USkeletalMeshInstance::ComputeSkinVerts(USkeletalMesh* Mesh, FSkeletalMeshTransientData* Slot, void* Dest,
                                             INT Stride, UBOOL bFresnel)
{
    INT Dummy = 0;
    if (bFresnel)
        ComputeSkinVertsWithFresnel_GCN(Mesh, this, Slot, Dest, Stride, Dummy);
    else
        ComputeSkinVerts_GCN(Mesh, this, Slot, Dest, Stride, Dummy);
}

void USkeletalMeshInstance::GetMeshVerts(AActor* Owner, FVector* Verts, INT Stride, INT& Count)
{
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Mesh || !Mesh->LODModels.Num())
    {
        Count = 0;
        return;
    }
    const INT Wedges = Mesh->LODModels(0).SmoothStreamWedges;
    if (Wedges <= 0)
        return;
    TArray<FAnimMeshVertex> Skinned;
    Skinned.AddZeroed(Wedges);
    GetFrame(Owner, 1);
    FSkeletalMeshTransientData* const Slot = ms_pDataPool ? ms_pDataPool->pFindAssociatedData(this) : nullptr;
    Count = Verts ? Clamp(Count, 0, Wedges) : 0;
    // The query skins the finest model; the next draw chooses again.
    CurrentLODLevel = 0;
    if (Slot)
        ComputeSkinVerts(Mesh, Slot, Skinned.GetData(), (INT)sizeof(FAnimMeshVertex), 0);
    for (INT i = 0; i < Count; i++)
        *(FVector*)((BYTE*)Verts + (PTRINT)i * Stride) = Skinned(i).Position;
}

/*-----------------------------------------------------------------------------
    Fresnel.
-----------------------------------------------------------------------------*/

void USkeletalMeshInstance::UpdateFresnelIntensity(FDynamicActor* Owner, FLevelSceneNode* SceneNode)
{
    FresnelIntensity = 0.f;
    AActor* const Actor = Owner->Actor;
    if (!Actor->bIsAPawn || !DrawsOneViewport(Actor))
        return;
    AZoneInfo* const Zone = ViewZoneActor(SceneNode, Actor);
    FresnelIntensity = ScriptValue<FLOAT>(Actor, "FresnelIntensity", 0.f) * ScriptValue<FLOAT>(Zone, "FresnelIntensity", 0.f);
    const FLOAT Distance = (SceneNode->ViewOrigin - Actor->Location).Size();
    if (Distance > FresnelFadeStart)
        FresnelIntensity = Max(0.f, (FresnelFadeEnd - Distance) * FresnelIntensity / (FresnelFadeEnd - FresnelFadeStart));
    if (FresnelIntensity <= 0.f)
        return;
    ViewPosition = Owner->WorldToLocal.TransformFVector(SceneNode->ViewOrigin);
    FresnelDirection = Owner->WorldToLocal.TransformNormal(ScriptValue<FVector>(Zone, "FresnelDirection", FVector(0.f, 0.f, 0.f)));
    if (!FresnelModifier)
        return;
    FresnelModifier->Color = SceneNode->ZoneTransitionInfo.FresnelColor;
    if (const UFresnelModifier* const Defaults = (UFresnelModifier*)UFresnelModifier::StaticClass()->GetDefaultObject())
        FresnelModifier->FresnelTexture = Defaults->FresnelTexture;
}

/*-----------------------------------------------------------------------------
    The frame.
-----------------------------------------------------------------------------*/

namespace
{
    struct FMeshLighting
    {
        FDynamicActor*       Owner;
        APlayerController*   Player;
        FDynamicLight**      Lights;
        const TArray<FCoords>* SpaceBases;
        UBOOL                bWire;
    };

    // Wireframe and selected meshes get a flat colour; the player's view
    // decides whether the rest take the level's lights.
    void LightMesh(const FMeshLighting& L, FRenderInterface* RI)
    {
        AActor* const Actor = L.Owner->Actor;
        const INT RendMap = L.Player ? L.Player->RendMap : 0;
        const UBOOL bLightingOnly = RendMap == RENDMAP_LightingOnly;
        const UBOOL bShowSelected = Actor->bSelected && L.Player && (L.Player->ShowFlags & SHOW_SelectedMeshes);
        if (L.bWire || bShowSelected)
        {
            RI->EnableLighting(1, 0, 0, nullptr, bLightingOnly, L.Owner->BoundingSphere);
            if (!L.bWire)
                RI->SetAmbientLight(FColor(128, 255, 128, 255));
            else if (bShowSelected)
                RI->SetAmbientLight(FColor(120, 255, 75, 255));
            else
                RI->SetAmbientLight(GEngine ? ThroughPlane(GEngine->C_AnimMesh) : FColor(0, 0, 0, 0));
            return;
        }
        if (RendMap == RENDMAP_Unlit)
            return;
        if (Actor->bUnlit || !ViewLightsMeshes(L.Player))
        {
            RI->EnableLighting(0, 0, 0, nullptr, 0, NoSphere);
            return;
        }
        // The lit sphere follows the root bone, which may have left the actor's place.
        const FVector Root = L.SpaceBases->Num() ? L.Owner->LocalToWorld.TransformFVector((*L.SpaceBases)(0).Origin)
                                                 : Actor->Location;
        const FSphere& Bounds = L.Owner->BoundingSphere;
        const FSphere Lit(FVector(Bounds.X, Bounds.Y, Bounds.Z) + (Root - Actor->Location), Bounds.W);
        RI->EnableLighting(1, 0, 1, nullptr, bLightingOnly, Lit);
        for (INT i = 0; L.Lights && L.Lights[i]; i++)
            RI->SetLight(i, L.Lights[i]);
        RI->SetAmbientLight(L.Owner->AmbientColor);
    }
}

void USkeletalMeshInstance::Render(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                                   TList<FProjectorRenderInfo*>* Projectors, FRenderInterface* RI)
{
    FSkeletalMeshTransientPool* const Pool = ms_pDataPool;
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    if (!Pool || !Mesh || !Owner || !Owner->Actor || !SceneNode || !RI || !Mesh->LODModels.Num())
        return;
    AActor* const Actor = Owner->Actor;
    UViewport* const Viewport = SceneNode->Viewport;
    APlayerController* const Player = SceneNode->Controller();
    Pool->pRequestAssociatedData(this);

    // An impostor may be chosen below; its mesh still needs a current pose.
    const UBOOL bPosedFirst = Mesh->bImpostorPresent;
    if (bPosedFirst)
        GetFrame(Actor, 0);
    const UBOOL bWire = (Viewport && Viewport->IsWire()) || bForceWireframe;
    Owner->Update();
    const FMatrix LocalToWorld = Owner->LocalToWorld;
    const UBOOL bShadow = SceneNode->m_eType == qnr_ESceneNodeType_Shadow;
    if (!bShadow && !bUpdateCurrentLOD(SceneNode))
    {
        DrawSkelImpostor(Owner, SceneNode, RI, Lights);
        return;
    }
    if (!bPosedFirst)
        GetFrame(Actor, 0);
    // Evaluation may have moved the pose to another slot; a level left from
    // another mesh (a shadow view does not choose one) has nothing to draw.
    FSkeletalMeshTransientData* const Slot = Pool->pRequestAssociatedData(this);
    if (CurrentLODLevel < 0 || CurrentLODLevel >= Mesh->LODModels.Num())
        return;

    RI->SetTransform(TT_LocalToWorld, LocalToWorld);
    const FStaticLODModel& Model = Mesh->LODModels(CurrentLODLevel);
    if (Model.SmoothSections.Num() || Model.RigidSections.Num())
        LightMesh(FMeshLighting{ Owner, Player, Lights, &Slot->SpaceBases, bWire }, RI);
    if (!bShadow)
        UpdateFresnelIntensity(Owner, SceneNode);
    Render_GCNDL(Slot, Owner, SceneNode, Lights, Projectors, RI, FresnelModifier);
}

/*-----------------------------------------------------------------------------
    The engine's mesh drawer.
-----------------------------------------------------------------------------*/

void RenderMeshInstance(FDynamicActor* Owner, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                        FProjectorList* Projectors, FRenderInterface* RI)
{
    AActor* const Actor = Owner ? Owner->Actor : nullptr;
    UMeshInstance* const Instance = Actor && Actor->Mesh ? Actor->Mesh->MeshGetInstance(Actor) : nullptr;
    if (!Instance)
        return;
    // The renderer's list and the instance's list are the same chain in two
    // record types: the instance gets its own copy on the frame's memory.
    FMemMark Mark(GMem);
    TList<FProjectorRenderInfo*>* Copy = nullptr;
    TList<FProjectorRenderInfo*>** Tail = &Copy;
    for (FProjectorList* L = Projectors; L; L = L->Next)
    {
        *Tail = new (GMem) TList<FProjectorRenderInfo*>{ L->Info, nullptr };
        Tail = &(*Tail)->Next;
    }
    Instance->Render(Owner, SceneNode, Lights, Copy, RI);
    Mark.Pop();
}
