/*=============================================================================
    PathClasses.h: ladder, door, jump and special path-node points and the
    avoid marker.

    Native structures only (PathFields.inl). A jump destination keeps three
    parallel arrays of eight upstream paths; NumUpstreamPaths comes from map
    data, so readers go through GetNumUpstreamPaths and writers through
    AddUpstreamPath, which never pass the arrays.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"
#include "NavigationClasses.h"
#include "ControllerClasses.h"
#include "InventoryClasses.h"
#include "SoundClasses.h"

class ALadderVolume;

class ALadder : public ENGINE_SUPER(ALadder)
{
    DECLARE_ENGINE_CLASS(ALadder)
    // Arrived when the pawn is on a ladder and level with the point along that ladder's axis.
    UBOOL ReachedBy(APawn* P, FVector TestPosition) override;
    UBOOL NoReachDistance() override { return 1; }
    INT ProscribedPathTo(ANavigationPoint* Nav) override;
    void addReachSpecs(APawn* Scout, INT bOnlyChanged) override;
    // Joins the ladder volume that holds the point.
    void InitForPathFinding() override;
    void ClearPaths() override;
};

class AAutoLadder : public ENGINE_SUPER(AAutoLadder)
{
    DECLARE_ENGINE_CLASS(AAutoLadder)
    INT IsIdentifiedAs(FName Name) override;
};

class ADoor : public ENGINE_SUPER(ADoor)
{
    DECLARE_ENGINE_CLASS(ADoor)
    // A door stands for its mover.
    AActor* AssociatedLevelGeometry() override;
    UBOOL HasAssociatedLevelGeometry(AActor* Other) override;
    INT IsIdentifiedAs(FName Name) override;
    // Finds the door's mover by DoorTag and marks it.
    void InitForPathFinding() override;
    void PrePath() override;
    void PostPath() override;
    // Whether Nav lies on this door's side of its mover.
    INT IsReachableFromPoint(ANavigationPoint* Nav) override;
    // Keeps the forced links and one link each way with the nearest point.
    void PostaddReachSpecs(APawn* Scout) override;
};

class AAutoDoor : public ENGINE_SUPER(AAutoDoor)
{
    DECLARE_ENGINE_CLASS(AAutoDoor)
};

class AJumpPad : public ENGINE_SUPER(AJumpPad)
{
    DECLARE_ENGINE_CLASS(AJumpPad)
    // Links as any point, then aims the jump at the nearest linked point.
    void addReachSpecs(APawn* Scout, INT bOnlyChanged) override;
    // The jump arc toward the first reach spec's end.
    void RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override;
};

class AJumpDest : public ENGINE_SUPER(AJumpDest)
{
    DECLARE_ENGINE_CLASS(AJumpDest)

    enum { MaxUpstreamPaths = 8 };

    // The upstream paths in use: NumUpstreamPaths clamped to the arrays.
    INT GetNumUpstreamPaths() const { return Clamp<INT>(NumUpstreamPaths, 0, MaxUpstreamPaths); }
    // Records one more upstream path; 0 when all eight are in use (the caller warns).
    UBOOL AddUpstreamPath(UReachSpec* Path, const FVector& Jump, FLOAT GravityZ);
    // Works out the jump the forced path needs.
    void SetupForcedPath(APawn* Scout, UReachSpec* Path) override;
    void ClearPaths() override;
    INT ReviewPath(APawn* Scout) override;
};

class AAvoidMarker : public ENGINE_SUPER(AAvoidMarker)
{
    DECLARE_ENGINE_CLASS(AAvoidMarker)
};

class AFlyingPathNode : public ENGINE_SUPER(AFlyingPathNode)
{
    DECLARE_ENGINE_CLASS(AFlyingPathNode)
    // Arrived inside the node's own cylinder, for fliers or in water.
    UBOOL ReachedBy(APawn* P, FVector TestPosition) override;
    UBOOL NoReachDistance() override { return 1; }
    INT ShouldBeBased() override { return 0; }
    INT BigAnchor(APawn* P, FVector Location) override { return ReachedBy(P, Location); }
    INT ProscribedPathTo(ANavigationPoint* Nav) override;
    // Links by the overlap of the nodes' cylinders instead of a walk.
    void addReachSpecs(APawn* Scout, INT bOnlyChanged) override;
    // Grows the node's cylinder to the free space around it.
    void InitForPathFinding() override;
    INT ReviewPath(APawn* Scout) override { return 1; }
};

class ARoadPathNode : public ENGINE_SUPER(ARoadPathNode)
{
    DECLARE_ENGINE_CLASS(ARoadPathNode)
    INT ProscribedPathTo(ANavigationPoint* Nav) override;
    INT ReviewPath(APawn* Scout) override { return 1; }
};

class AHoverPathNode : public ENGINE_SUPER(AHoverPathNode)
{
    DECLARE_ENGINE_CLASS(AHoverPathNode)
    // Only fliers and hovering vehicles use a hover path.
    virtual INT NotReachableBy(APawn* P) override;
};
