/*=============================================================================
    ActorNativesDisplay.cpp: the actor natives that read or change what the
    renderer shows: dummy frames and attachment placement, the pierce bits
    of a static mesh, the render bounding sphere, the skin alpha walk, the
    static filtering and lighting requests and the shadow registration.
=============================================================================*/
#include "LevelPrivate.h"
#include "SkeletalMeshClasses.h"
#include "StaticMesh.h"
#include "MaterialClasses.h"
#include "RenderDevice.h"
#include "UnEngine.h"

namespace
{

// Shadow projectors are declared by their own package: known by name.
UBOOL IsShadowProjector(AActor* Actor)
{
    // Climbs from the actor's own class to the root, so classes derived from the projector count
    // as well. Names are compared without regard to case.
    for (UClass* C = Actor->GetClass(); C; C = C->GetSuperClass())
        if (!appStricmp(C->GetName(), "ShadowProjector"))
            return 1;
    return 0;
}

FCoords ZeroCoords()
{
    // Origin and axes are all zero, which no real frame has, so a caller can tell that the dummy
    // was not found.
    const FVector Zero(0.f, 0.f, 0.f);
    return FCoords(Zero, Zero, Zero, Zero);
}

} // namespace

FCoords AActor::GetDummyCoords(FName DummyName)
{
    FVector Dummy;
    if (!StaticMesh || !StaticMeshDummyPosition(StaticMesh, DummyName, Dummy))
        return ZeroCoords();
    FMatrix Turn = LocalToWorld();
    // Dropping the translation row leaves only the turn and scale. Location is added on the next
    // line and would otherwise count twice.
    Turn.M[3][0] = Turn.M[3][1] = Turn.M[3][2] = 0.f;
    const FVector Pos = Location + Turn.TransformFVector(Dummy);
    // Applied from left to right: pivot, scale, rotation, then the dummy's world position.
    const FMatrix Frame = FTranslationMatrix(-PrePivot) * FScaleMatrix(DrawScale3D * DrawScale)
                        * FRotationMatrix(Rotation) * FTranslationMatrix(Pos);
    return Frame.Coords();
}

void AActor::execGetDummyCoords(FFrame& Stack, void* const Result)
{
    P_GET_NAME(DummyName);
    P_FINISH;
    *(FCoords*)Result = GetDummyCoords(DummyName);
}

void AActor::execComputeAttachment(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, AttachedActor);
    P_FINISH;
    if (!AttachedActor)
        return;
    // A static mesh places the attachment by its dummy and a skeletal mesh by its skeleton. Other
    // draw types leave it where it is.
    if (DrawType == DT_StaticMesh && StaticMesh)
        SetDummyAttachmentLocation(this, AttachedActor);
    else if (DrawType == DT_Mesh && Mesh && IsSkeletalMesh(Mesh))
        SetSkeletalAttachmentLocation(this, AttachedActor);
    // An attached static mesh that is tied to a dummy has its render data dropped and fetched
    // again, in that order, once it has been placed.
    if (AttachedActor->DrawType == DT_StaticMesh && AttachedActor->StaticMesh && AttachedActor->AttachmentDummy != -1)
    {
        AttachedActor->ClearRenderData();
        AttachedActor->GetActorRenderData();
    }
}

void AActor::execCanBePierced(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(WeaponPiercePropertyByte);
    P_FINISH;
    *(DWORD*)Result = StaticMesh && CanWeaponPierce(StaticMeshCollisionParameters(StaticMesh), WeaponPiercePropertyByte);
}

void AActor::execSetSkinAlpha(FFrame& Stack, void* const Result)
{
    P_GET_BYTE(Alpha);
    P_FINISH;
    URenderDevice* const Device = XLevel && XLevel->Engine ? XLevel->Engine->GRenDev : nullptr;
    for (INT i = 0; i < Skins.Num(); i++)
    {
        UMaterial* const Skin = Skins(i);
        // A guard against a chain that loops back on itself.
        INT Links = 0;
        // A material's families come from its type bits, or its class when it has none.
        for (UMaterial* M = Skin; M && M->IsA(MTF_Modifier, UModifier::StaticClass()) && Links < 256; Links++)
        {
            // The walk goes inward and stops at the first modifier that has a colour. If the skin
            // has none but the modifier inside it does, the inner one changes and anything deeper
            // is left alone. The write goes to the material object itself, so other actors that
            // use it change too.
            if (FColor* const Colour = ModifierColor(M))
            {
                Colour->A = Alpha;
                // The list to invalidate is that of the skin at the head of the chain, not of the
                // link that changed.
                if (Device)
                    Device->InvalidDisplayList(MaterialDisplayList(Skin));
                break;
            }
            M = ModifierMaterial(M);
        }
    }
}

void AActor::execGetRenderBoundingSphere(FFrame& Stack, void* const Result)
{
    P_FINISH;
    const FMatrix M = DrawType == DT_Mesh && Mesh ? ActorMeshToWorld(this) : LocalToWorld();
    const FSphere S = ActorExtentRenderSphere(this);
    const FVector Centre = M.TransformFVector(FVector(S.X, S.Y, S.Z));
    FLOAT Largest = 0.f;
    // Each row is a local axis carried into the world, so its length is the scale along that axis.
    // Scales 1, 2 and 3 give squares 1, 4 and 9; the root of 9 turns a radius of 10 into 30, which
    // still encloses the stretched shape.
    for (INT Row = 0; Row < 3; Row++)
        Largest = Max(Largest, FVector(M.M[Row][0], M.M[Row][1], M.M[Row][2]).SizeSquared());
    *(FPlane*)Result = FPlane(Centre, S.W * appSqrt(Largest));
}

void AActor::execResetStaticFilterState(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (XLevel)
        XLevel->ResetStaticFilterState(this);
}

void AActor::execRecomputeStaticLighting(FFrame& Stack, void* const Result)
{
    P_FINISH;
    RecomputeStaticLighting();
}

void AActor::execRegisterShadow(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // Registering twice leaves a single entry, and actors of other classes are ignored.
    if (XLevel && IsShadowProjector(this))
        XLevel->ShadowProjectorTable.AddUniqueItem(this);
}

void AActor::execUnregisterShadow(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (XLevel && IsShadowProjector(this))
        XLevel->ShadowProjectorTable.RemoveItem(this);
}
