/*=============================================================================
    VolumeClasses.h: brushes, the volume family and the two sight triggers.

    Native structures only (VolumeFields.inl); transforms, trace filters,
    zone and volume assignment and the sight tests live with the actor and
    level code.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"
#include "InventoryClasses.h"
#include "SoundClasses.h"

class ADecorationList;

class ABrush : public ENGINE_SUPER(ABrush)
{
    DECLARE_ENGINE_CLASS(ABrush)

    // A brush's frame turns about its pivot and ignores its scales.
    virtual FCoords ToLocal() const override;
    virtual FCoords ToWorld() const override;
    virtual UPrimitive* GetPrimitive() override;
    // Unit scales, no offset, no turn, no pivot.
    void InitPosRotScale();
    // Both rebuild the brush's bounds.
    void CopyPosRotScaleFrom(ABrush* Other);
    void PostEditChange() override;
    void CheckForErrors() override;
};

class AVolume : public ENGINE_SUPER(AVolume)
{
    DECLARE_ENGINE_CLASS(AVolume)
    DECLARE_ENGINE_NATIVES(AVolume)

    virtual UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags) override;
    virtual void SetVolumes(const TArray<AVolume*>& Volumes) override {}
    virtual void SetVolumes() override {}
    // Whether the point lies inside the volume's brush.
    UBOOL Encompasses(FVector Point);
    // After the actor's own start, scatters the decoration list's meshes
    // inside the brush's box and drops each to the floor (DecorationVolumes.cpp).
    void PostBeginPlay() override;
    // Counted under "Actor.Volume" around the actor's own count.
    void CountMem(FCountMem& Count) override;
};

class APhysicsVolume : public ENGINE_SUPER(APhysicsVolume)
{
    DECLARE_ENGINE_CLASS(APhysicsVolume)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
    void CheckForErrors() override;

    // A physics volume's own volume is itself.
    virtual void SetZone(UBOOL bTest, UBOOL bForceRefresh) override;
};

class ADefaultPhysicsVolume : public ENGINE_SUPER(ADefaultPhysicsVolume)
{
    DECLARE_ENGINE_CLASS(ADefaultPhysicsVolume)
};

class ATriggerVolume : public ENGINE_SUPER(ATriggerVolume)
{
    DECLARE_ENGINE_CLASS(ATriggerVolume)
};

class ALadderVolume : public ENGINE_SUPER(ALadderVolume)
{
    DECLARE_ENGINE_CLASS(ALadderVolume)
    // A ladder volume stands for the ladder points inside it.
    INT AddMyMarker(AActor* S) override { return 2; }
    void ClearMarker() override { LadderList = nullptr; }
    FVector FindCenter() { return FVector(0.f, 0.f, 0.f); }
    // The actor's overlay, then an arrow along the wall's direction.
    void RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override;
};

class ABlockingVolume : public ENGINE_SUPER(ABlockingVolume)
{
    DECLARE_ENGINE_CLASS(ABlockingVolume)

    virtual UBOOL ShouldTrace(AActor* SourceActor, DWORD TraceFlags) override;
};

class ALineOfSightTrigger : public ENGINE_SUPER(ALineOfSightTrigger)
{
    DECLARE_ENGINE_CLASS(ALineOfSightTrigger)
    void TickAuthoritative(FLOAT DeltaSeconds) override;
};

class ASeenTrigger : public ENGINE_SUPER(ASeenTrigger)
{
    DECLARE_ENGINE_CLASS(ASeenTrigger)
    // A local player sees the trigger from its pawn's eyes, looking along
    // its controller's shooting direction.
    void TickAuthoritative(FLOAT DeltaSeconds) override;
};

class APotentialClimbWatcher : public ENGINE_SUPER(APotentialClimbWatcher)
{
    DECLARE_ENGINE_CLASS(APotentialClimbWatcher)
};

class AAntiPortalActor : public ENGINE_SUPER(AAntiPortalActor)
{
    DECLARE_ENGINE_CLASS(AAntiPortalActor)
};
