/*=============================================================================
    SkeletalLod.cpp: which level of detail a skeletal instance draws, from
    its distance to the view, the view's field of view and the level's
    global setting, with hysteresis so that a character standing near a
    threshold does not switch models every frame.
=============================================================================*/
#include "MeshClasses.h"
#include "ViewportDrawing.h"
#include "SceneNode.h"
#include "SkeletalMeshClasses.h"
#include "Viewport.h"

namespace
{
    const FLOAT DegreesToRadians = 2.f * 3.1415926535f / 360.f;
}

FLOAT USkeletalMeshInstance::fGetCurrentLODFactor(FLevelSceneNode* SceneNode)
{
    FSceneNode* const Lod = SceneNode ? SceneNode->GetLodSceneNode() : nullptr;
    ULodMesh* const Mesh = OurMesh;
    AActor* const Actor = GetActor();
    if (!Lod || !Mesh || !Actor)
        return 1.f;
    APlayerController* const Player = Lod->Viewport ? Lod->Viewport->Actor : nullptr;
    const FLOAT Fov = Player ? PlayerFovAngle(Player) * DegreesToRadians : 1.f;

    // A straight line through (FocaleMin, ValueMin) and (FocaleMax, ValueMax);
    // equal focal ends give no slope, only the value.
    const FLOAT Span = Mesh->m_fFOVModifier_FocaleMax - Mesh->m_fFOVModifier_FocaleMin;
    const FLOAT Slope = Span != 0.f ? (Mesh->m_fFOVModifier_ValueMax - Mesh->m_fFOVModifier_ValueMin) / Span : 0.f;
    const FLOAT Focal = Slope * Fov + (Mesh->m_fFOVModifier_ValueMin - Slope * Mesh->m_fFOVModifier_FocaleMin);

    FLOAT Global = 1.f;
    if (Player && Player->XLevel)
        if (ALevelInfo* const Info = Player->XLevel->GetLevelInfo())
            Global = Info->AnimMeshGlobalLOD;
    const FLOAT Distance = (Actor->Location - Lod->ViewOrigin).Size() * 0.01f;
    return Distance * Mesh->LODStrength * (Focal * Global);
}

INT USkeletalMeshInstance::bUpdateCurrentLOD(FLevelSceneNode* SceneNode)
{
    const FLOAT Factor = fGetCurrentLODFactor(SceneNode);
    LastLodFactor = Factor;
    USkeletalMesh* const Mesh = GetSkeletalMesh();
    const INT Count = Mesh ? Mesh->LODModels.Num() : 0;
    if (!Count)
        return 1;
    if (ForcedLodModel >= 1 && ForcedLodModel <= Count)
        CurrentLODLevel = ForcedLodModel - 1;
    else if (Count > 1)
    {
        INT New = Count - 1;
        for (INT i = 0; i < Count - 1; i++)
            if (Mesh->LODModels(i).DisplayFactor >= Factor)
            {
                New = i;
                break;
            }
        // A level the instance no longer holds counts as none: any choice is taken.
        const UBOOL bHeld = CurrentLODLevel >= 0 && CurrentLODLevel < Count;
        if (bHeld && New > CurrentLODLevel)
        {
            const FStaticLODModel& Current = Mesh->LODModels(CurrentLODLevel);
            if (Factor < Current.DisplayFactor * (1.f + Current.LODHysteresis))
                New = CurrentLODLevel;
        }
        if (New != CurrentLODLevel)
            SkinStream.Revision++;
        CurrentLODLevel = New;
    }
    return !(ForcedLodModel == 0 && Mesh->bImpostorPresent && CurrentLODLevel == Count - 1
             && Mesh->LODModels(Count - 1).DisplayFactor >= Factor);
}
