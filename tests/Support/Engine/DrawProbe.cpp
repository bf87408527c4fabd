// The probe mesh and its instance (DrawProbe.h).
#include "DrawProbe.h"

IMPLEMENT_CLASS(UDrawProbeInstance)
IMPLEMENT_CLASS(UDrawProbeMesh)

std::function<void(const FDrawProbeCall&)> UDrawProbeInstance::OnRender;

void UDrawProbeInstance::Render(FDynamicActor* Record, FLevelSceneNode* SceneNode, FDynamicLight** Lights,
                                TList<FProjectorRenderInfo*>* Projectors, FRenderInterface* RI)
{
    // Calling an empty std::function throws, so a probe drawn while no test has set the hook does
    // nothing here.
    if (OnRender)
        OnRender(FDrawProbeCall{ Record, SceneNode, Lights, Projectors, RI });
}

static const FLOAT WorldHalf = 1.0e6f;

FBox UDrawProbeMesh::GetRenderBoundingBox(const AActor* Owner)
{
    return bHoldsTheWorld ? FBox(FVector(-WorldHalf, -WorldHalf, -WorldHalf), FVector(WorldHalf, WorldHalf, WorldHalf))
                          : UMesh::GetRenderBoundingBox(Owner);
}

FSphere UDrawProbeMesh::GetRenderBoundingSphere(const AActor* Owner)
{
    // The sphere must enclose the box above: its corners lie sqrt(3) * WorldHalf from the origin,
    // about 1.73e6, and the radius is 2.0e6.
    return bHoldsTheWorld ? FSphere(FVector(0.f, 0.f, 0.f), 2.f * WorldHalf) : UMesh::GetRenderBoundingSphere(Owner);
}

void ShowInEveryView(AActor* Actor)
{
    // Each call makes a mesh of its own, so the flag set next leaves other probe meshes with their
    // normal bounds.
    UDrawProbeMesh* const Mesh = NewDrawProbeMesh();
    Mesh->bHoldsTheWorld = 1;
    Actor->DrawType = DT_Mesh;
    Actor->Mesh = Mesh;
    Actor->bIsOpaque = 1;
    Actor->ClearRenderData();
    // Needs an actor already in a level, as XLevel is used unchecked.
    Actor->XLevel->ActorsForceDisplay.AddItem(Actor);
}

UDrawProbeMesh* NewDrawProbeMesh()
{
    return (UDrawProbeMesh*)UObject::StaticConstructObject(UDrawProbeMesh::StaticClass(),
                                                           UObject::GetTransientPackage(), NAME_None, 0, nullptr,
                                                           GError);
}
