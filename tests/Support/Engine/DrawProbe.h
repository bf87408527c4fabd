/*=============================================================================
    DrawProbe.h: a mesh whose instances draw nothing and hand each test what
    the renderer gives a drawn actor: its record, the view (and the view's
    draw mask), its lights and the projectors that reach it. An actor drawn
    as a mesh with a probe mesh reaches the probe through the renderer's own
    mesh path; ShowInEveryView makes an actor such a probe that every view
    of its level draws (its box holds the world, and the level shows it
    whatever it culls).
=============================================================================*/
#pragma once

#include <functional>

#include "Engine.h"

// What one draw of a probe actor was handed.
struct FDrawProbeCall
{
    FDynamicActor*                Record;
    FLevelSceneNode*              SceneNode;
    FDynamicLight**               Lights;
    TList<FProjectorRenderInfo*>* Projectors;
    FRenderInterface*             RI;
};

class UDrawProbeInstance : public UMeshInstance
{
    DECLARE_CLASS(UDrawProbeInstance, UMeshInstance, 0, Engine)

public:
    AActor* Owner = nullptr;
    UMesh*  Mesh = nullptr;

    UDrawProbeInstance() {}
    AActor* GetActor() const override { return Owner; }
    void SetActor(AActor* Actor) override { Owner = Actor; }
    UMesh* GetMesh() const override { return Mesh; }
    void SetMesh(UMesh* InMesh) override { Mesh = InMesh; }
    void Render(FDynamicActor* Record, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                TList<FProjectorRenderInfo*>* Projectors, FRenderInterface* RI) override;

    // Called on every draw of a probe instance; a test sets it and clears it.
    static std::function<void(const FDrawProbeCall&)> OnRender;
};

class UDrawProbeMesh : public UMesh
{
    DECLARE_CLASS(UDrawProbeMesh, UMesh, 0, Engine)

public:
    UBOOL bHoldsTheWorld = 0;   // its box holds every view

    UDrawProbeMesh() {}
    UClass* MeshGetInstanceClass() override { return UDrawProbeInstance::StaticClass(); }
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;
};

// A probe mesh in the transient package.
UDrawProbeMesh* NewDrawProbeMesh();

// The actor draws as a probe mesh in every view of its level (the level
// shows it among its force-displayed actors).
void ShowInEveryView(AActor* Actor);
