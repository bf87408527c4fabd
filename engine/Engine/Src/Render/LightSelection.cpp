/*=============================================================================
    LightSelection.cpp: the lights an actor is drawn with in a level view.
=============================================================================*/
#include "ActorServices.h"
#include "BspLayouts.h"
#include "Model.h"
#include "LevelRender.h"
#include "SceneNode.h"
#include "MoverClasses.h"

namespace
{
// Callers must provide room for five pointers: up to four lights and the null that Finish writes
// after them.
enum { MAX_ActorLights = 4 };

struct FSelection
{
    AActor*         Actor;
    FDynamicActor*  Record;
    FDynamicLight** Lights;
    INT             Count;
};

// Static meshes that carry their own lighting take only the lights that change.
UBOOL StaticallyLit(const AActor* A)
{
    if (A->DrawType != DT_StaticMesh)
        return 0;
    const AMover* const Mover = const_cast<AActor*>(A)->GetAMover();
    // A mover counts as statically lit unless it is flagged as a dynamic light mover, whatever its
    // bStatic says.
    if (A->bIsAMover && !(Mover && Mover->bDynamicLightMover))
        return 1;
    return A->bStatic && !A->bLightChanged;
}

UBOOL Passes(const FSelection& S, FDynamicLight* Light, const FLeaf& Leaf)
{
    AActor* const L = Light->Actor;
    // The tag marks lights already taken in this selection, so a light listed in several leaves is
    // taken once.
    if (!L || !LightGroupFlag(L, S.Actor->LightGroup) || Light->ConsideredTag == GConsideredTag)
        return 0;
    if ((L->bLightOwnZone && L->Region.ZoneNumber != Leaf.iZone) || ExcludesZone(L, Leaf.iZone))
        return 0;
    const FSphere& Sphere = S.Record->BoundingSphere;
    // The light's sphere must touch the actor's: radii 100 and 50 pass up to a distance of 150.
    // LightEffect 2 skips the distance test.
    if (L->LightEffect != 2
        && (Light->Position - FVector(Sphere.X, Sphere.Y, Sphere.Z)).SizeSquared() > Square(Light->Radius + Sphere.W))
        return 0;
    return L->LightBrightness != 0.f;
}

// Tests and takes one light; 1 once the actor has all it can take.
UBOOL Consider(FSelection& S, FDynamicLight* Light, const FLeaf& Leaf)
{
    if (!Light || !Passes(S, Light, Leaf))
        return 0;
    // Tagged only once taken. A light refused for one leaf's zone can still pass through another
    // leaf.
    Light->ConsideredTag = GConsideredTag;
    S.Lights[S.Count++] = Light;
    return S.Count >= MAX_ActorLights;
}

void Select(FSelection& S, FRenderState& State, UBOOL bFromDynamicRun)
{
    const UBOOL bStaticallyLit = StaticallyLit(S.Actor);
    UModel* const Model = State.Model;
    // A new tag value outdates the marks of the previous selection without visiting the lights.
    GConsideredTag++;
    for (INT i = 0; i < S.Actor->Leaves.Num() && S.Count < MAX_ActorLights; i++)
    {
        const INT iLeaf = S.Actor->Leaves(i);
        // Leaf indices outside the current model are skipped, as is every leaf when there is no
        // model.
        if (!Model || iLeaf < 0 || iLeaf >= Model->Leaves.Num())
            continue;
        const FLeaf& Leaf = Model->Leaves(iLeaf);
        // This null-terminated list comes before the model's own run, so its lights get the first
        // claim on the leaf's free slots.
        if (FDynamicLight** const LeafList = State.LeafLights ? State.LeafLights[iLeaf] : nullptr)
            for (INT k = 0; LeafList[k]; k++)
                if (Consider(S, LeafList[k], Leaf))
                    return;
        const INT First = bFromDynamicRun ? Leaf.iFirstDynLight : Leaf.iPermeating;
        // Statically lit actors stop here, with only the lights from the list above.
        if (bStaticallyLit || First == INDEX_NONE)
            continue;
        // A run has no stored length: it ends at a null entry or at the end of the array.
        for (INT k = First; k < Model->Lights.Num() && Model->Lights(k); k++)
            if (Consider(S, Model->Lights(k)->GetLightRenderData(), Leaf))
                return;
    }
}

void Finish(FSelection& S)
{
    S.Lights[S.Count] = nullptr;
}
}

void ComputeLightOnActor(AActor* RenderActor, FRenderState& State, FDynamicActor* DynamicActor,
                         FDynamicLight** ActorLights)
{
    FSelection S{ RenderActor, DynamicActor, ActorLights, 0 };
    Select(S, State, 0);
    Finish(S);
}

void ComputeDynLightOnMover(AActor* RenderActor, FRenderState& State, FDynamicActor* DynamicActor,
                            FDynamicLight** ActorLights)
{
    FSelection S{ RenderActor, DynamicActor, ActorLights, 0 };
    Select(S, State, 1);
    Finish(S);
}

void ComputeDynLightOnPawn(AActor* RenderActor, FRenderState& State, FDynamicActor* DynamicActor,
                           FDynamicLight** ActorLights)
{
    FSelection S{ RenderActor, DynamicActor, ActorLights, 0 };
    // Takes the first slot untested, which leaves three for the lights found in the leaves.
    if (State.Level && State.Level->PawnLight)
        S.Lights[S.Count++] = State.Level->PawnLight;
    DynamicActor->AmbientColor = State.SceneNode->ZoneTransitionInfo.PawnAmbientColor;
    Select(S, State, 1);
    Finish(S);
}
