/*=============================================================================
    PhysicsRigidActors.cpp: giving an engine actor its kit actor: the
    record, the shapes from its meshes or brush, mass and damping, the
    switch to a new static mesh, and the rigid-body actor's own checks.
=============================================================================*/
#include "GameplayClasses.h"
#include "kDOPCollision.h"
#include "PhysicsClasses.h"
#include "PhysicsKitEntry.h"
#include "PhysicsShapes.h"
#include "PhysicsKit.h"
#include "PhysicsRagdoll.h"

// Gives engine actors their counterparts in the physics kit and keeps the two linked: the actor's
// KParams record points to the kit actor, whose userData points back. KInitActorNovodex is the way
// in. It sends ragdolls to the skeleton code; for other actors it makes a record where one is
// needed, then the kit actor with its shapes, and then mass, damping and inertia if the actor
// moves. That order matters, because each step gives up when the one before left nothing to work
// on. A mesh switch tears the kit actor down and runs the same path again.
AActor* GLastRagDollActor = nullptr;

// Null means either no record or a record whose kit actor was never made. A non-null result
// therefore proves that KinemParamsPtr is set.
void* AActor::getNxActor() const
{
    return KinemParamsPtr ? KinemParamsPtr->NovodexData : nullptr;
}

// Every entry point gives up silently without kit, scene or level, and for
// an actor on its way out.
static bool KitTakes(AActor* Actor)
{
    // Actor is tested before its fields are read, so callers may pass null.
    return KNovodexData && Actor && !Actor->bDeleteMe && NovodexScene() && Actor->XLevel;
}

// The simple collision geometry of a mesh's physics properties, when it has any element.
static FKAggregateGeom* SimpleGeometry(UKMeshProps* Props)
{
    // The result points into Props and is not a copy. Geometry with zero elements counts as none,
    // which lets callers fall through to other sources.
    return Props && Props->AggGeom.GetElementCount() ? &Props->AggGeom : nullptr;
}

static UKMeshProps* SkeletalProps(AActor* Actor)
{
    // The cast below is unchecked, so this type test has to come first.
    if (!IsSkeletalMesh(Actor->Mesh))
        return nullptr;
    return ((USkeletalMesh*)Actor->Mesh)->KPhysicsProps;
}

static bool InMovingPhysics(const AActor* Actor)
{
    return Actor->Physics == PHYS_RigidBody || Actor->Physics == PHYS_Interpolating;
}

/*-----------------------------------------------------------------------------
    Shapes.
-----------------------------------------------------------------------------*/

NxActor* KCreateActorShapeFromStaticMesh(AActor* Actor, UStaticMesh* Mesh)
{
    // Cooking comes first because both triangle branches below build from the mesh's cooked list.
    // It returns at once when the list exists, so actors sharing a mesh cook it once. Mesh itself
    // must not be null here.
    KCreateStaticMeshTrilist(Mesh);
    // Triangle meshes never move: only actors that stay put may use them.
    const bool bFixed = Actor->IsA(AStaticMeshActor::StaticClass())
                        || (Actor->bIsAMover && Actor->InitialState == NAME_None);
    switch (Mesh->CollisionParameters.bytes.BlockNovodex)
    {
        case COL_WITH_CollisionModel:
        {
            FKAggregateGeom* const Geom = SimpleGeometry(Mesh->KPhysicsProps);
            // Simple elements serve fixed and moving actors alike. A mesh with entries in
            // KCollisionGeom skips them and goes on to the triangle test.
            if (Geom && Mesh->UseSimpleKarmaCollision && !Mesh->KCollisionGeom.Num())
                return KAggregateShape(Geom, &Mesh->PrimitiveMaterials, !bFixed, Actor->DrawScale);
            // These are the two sources the cooking step tries for this setting. With triangles
            // but no simple elements, a moving actor has bTriangles true and bFixed false, so it
            // gets null and no kit actor.
            const bool bTriangles = Mesh->SimplifiedCollisionkDOPTree.Triangles.Num() || Mesh->CollisionModel;
            return bTriangles && bFixed ? KCreateShapeFromStaticMeshTrilist(Mesh) : nullptr;
        }
        case COL_WITH_Visual:
            // Simple elements are not looked at under this setting, so a moving actor gets no
            // shape from it.
            return Mesh->kDOPTree.Triangles.Num() && bFixed ? KCreateShapeFromStaticMeshTrilist(Mesh) : nullptr;
        default:
            return nullptr;
    }
}

// A blocking volume's brush, cooked for the moment it takes to make its fixed kit actor.
static NxActor* ShapeFromBrush(UModel* Brush)
{
    // The buffer belongs to this function, unlike a static mesh's list, which stays with the mesh
    // for later actors.
    MemoryWriteBuffer* Cooked = nullptr;
    KCreateTrilist(Brush, &Cooked);
    NxActor* const Kit = KCreateShapeFromTrilist(Cooked, nullptr);
    delete Cooked;
    return Kit;
}

NxActor* KCreateActorShape(AActor* Actor)
{
    // A static mesh settles the matter: if it yields no shape, the sources below are not tried.
    if (Actor->StaticMesh)
        return KCreateActorShapeFromStaticMesh(Actor, Actor->StaticMesh);
    // This runs before the pawn test, so a pawn whose skeletal mesh has simple elements does get a
    // shape from them.
    if (FKAggregateGeom* const Geom = SimpleGeometry(SkeletalProps(Actor)))
        return KAggregateShape(Geom, nullptr, true, Actor->DrawScale);
    // Pawns (and terrain, which is no blocking volume) collide through their own code.
    if (Actor->bIsAPawn)
        return nullptr;
    if (Actor->IsA(ABlockingVolume::StaticClass()) && Actor->Brush)
        return ShapeFromBrush(Actor->Brush);
    return nullptr;
}

// A body that only follows the actor's motion: one small sphere that
// neither collides nor stops traces.
static NxActor* MotionCarrier()
{
    NxActorDesc Desc;
    NxShapeDesc Sphere;
    Sphere.type = NX_SHAPE_SPHERE;
    Sphere.radius = 1.f;
    Sphere.density = 1.f;
    Sphere.shapeFlags |= NX_SF_DISABLE_COLLISION | NX_SF_DISABLE_RAYCASTING;
    Desc.shapes.push_back(Sphere);
    return NovodexScene()->createActor(Desc);
}

/*-----------------------------------------------------------------------------
    The kit actor of an engine actor.
-----------------------------------------------------------------------------*/

void KInitActorCollisionNovodex(AActor* Actor, int block, int Physics)
{
    // The link lives in the record: without one no kit actor could be found again.
    if (!KitTakes(Actor) || !Actor->KinemParamsPtr || Actor->getNxActor() || (!block && !Physics))
        return;
    // A blocking actor without a usable shape does not fall back to the motion carrier; it stays
    // without a kit actor.
    NxActor* const Kit = block ? KCreateActorShape(Actor) : MotionCarrier();
    if (!Kit)
        return;
    Kit->userData = Actor;
    InitCCDOnNxActor(Kit, Physics != 0, false);
    // An actor that blocks but does not move by physics is kinematic: contacts and gravity do not
    // push it, and the engine decides where it is.
    if (!Physics)
        Kit->raiseBodyFlag(NX_BF_KINEMATIC);
    KParams* const P = Actor->KinemParamsPtr;
    P->NovodexData = Kit;
    P->KScale = Actor->DrawScale;
    P->KScale3D = Actor->DrawScale3D;
    // Touch reports are set pair by pair, so the new body is paired with each dynamic actor
    // already in the scene, and bodies made later through here add their own pairs with it. Four
    // bodies made in turn set 0 + 1 + 2 + 3 = 6 pairs.
    if (Kit->isDynamic())
    {
        NxScene* const Scene = NovodexScene();
        for (NxU32 i = 0; i < Scene->getNbActors(); i++)
        {
            NxActor* const Other = Scene->getActors()[i];
            if (Other != Kit && Other->isDynamic())
                Scene->setActorPairFlags(*Kit, *Other, NX_NOTIFY_ON_TOUCH);
        }
    }
    UpdateNovodexActorFromActor(Kit, Actor, 0.f);
}

void KInitActorDynamicsNovodex(AActor* Actor)
{
    NxActor* const Kit = KitTakes(Actor) ? (NxActor*)Actor->getNxActor() : nullptr;
    if (!Kit)
        return;
    // The static mesh's properties win over the skeletal mesh's. They only decide whether to go
    // on; the values applied below come from the actor's record.
    UKMeshProps* const Props = Actor->StaticMesh && Actor->StaticMesh->KPhysicsProps ? Actor->StaticMesh->KPhysicsProps
                                                                                      : SkeletalProps(Actor);
    if (!Props)
        return;
    KParams* const P = Actor->KinemParamsPtr;
    P->KScale = Actor->DrawScale;
    P->KScale3D = Actor->DrawScale3D;
    Kit->setAngularDamping(P->KAngularDamping);
    Kit->setLinearDamping(P->KLinearDamping);
    // Freezing X and Y leaves only turning about the vertical axis. Both branches write the flags,
    // so a repeated call can also release a body frozen earlier.
    if (P->bKStayUpright)
    {
        Kit->raiseBodyFlag(NX_BF_FROZEN_ROT_X);
        Kit->raiseBodyFlag(NX_BF_FROZEN_ROT_Y);
    }
    else
    {
        Kit->clearBodyFlag(NX_BF_FROZEN_ROT_X);
        Kit->clearBodyFlag(NX_BF_FROZEN_ROT_Y);
    }
    Kit->setMass(P->KMass);
    // With density 0 the kit spreads the given total mass over the shapes and recomputes the
    // inertia tensor. This must happen before the tensor is read below.
    Kit->updateMassFromShapes(0.f, P->KMass);
    // Six values of a symmetric matrix, with the diagonal at 0, 3 and 5. If all three are already
    // non-zero the tensor is kept as it is.
    FLOAT* const T = P->KInertiaTensor;
    const FVector s = P->KScale3D * P->KScale;
    // The kit's own tensor, kept per unit of scale; a flat scale has none to keep.
    if ((T[0] == 0.f || T[3] == 0.f || T[5] == 0.f) && s.X != 0.f && s.Y != 0.f && s.Z != 0.f)
    {
        const NxVec3 I = Kit->getMassSpaceInertiaTensor();
        for (INT i = 0; i < 6; i++)
            T[i] = 0.f;
        // With KScale 2 and KScale3D (1, 1, 3), s is (2, 2, 6), so the divisors are 12, 12 and 4.
        // A kit tensor of (24, 24, 8) is stored as 2, 2, 2.
        T[0] = I.x / (s.Y * s.Z);
        T[3] = I.y / (s.X * s.Z);
        T[5] = I.z / (s.X * s.Y);
    }
    Kit->setGlobalPose(NovodexPoseOf(Actor));
    // Comes last, once the record's tensor is filled in.
    P->UpdateToNovodex();
}

void KInitActorNovodex(AActor* Actor)
{
    if (!KitTakes(Actor))
        return;
    vInitProcBonesOnActor(Actor);
    if (Actor->Physics == PHYS_Ragdoll)
    {
        // Only the latest ragdoll is remembered, so a repeated call for it does not build its
        // skeleton twice, while calls for A, B and A again reach A twice.
        if (Actor == GLastRagDollActor)
            return;
        GLastRagDollActor = Actor;
        if (Actor->Mesh && Actor->Mesh->GetUSkeletalMesh() && Actor->MeshInstance)
            if (USkeletalMeshInstance* const Skeletal = Actor->MeshInstance->GetUSkeletalMeshInstance())
                KInitSkeletonNovodex(Skeletal, true);
        return;
    }
    // An interpolating actor that neither blocks nor already has a record gets none here, and so
    // no kit actor either.
    if (!Actor->KinemParamsPtr && (Actor->bBlockKarma || Actor->Physics == PHYS_RigidBody))
    {
        Actor->KinemParamsPtr = new KParams;
        Actor->bIsNewKParam = 1;
    }
    const bool bMoving = InMovingPhysics(Actor);
    KInitActorCollisionNovodex(Actor, Actor->bBlockKarma, bMoving);
    if (bMoving)
        KInitActorDynamicsNovodex(Actor);
}

// The rebuild reads Actor->StaticMesh, so the actor must already hold its new mesh when this is
// called.
void KSwitchStaticMeshForNovodex(AActor* Actor, UStaticMesh* NewStaticMesh)
{
    if (!Actor || !Actor->KinemParamsPtr)
        return;
    KTermActorNovodex(Actor);
    KInitActorNovodex(Actor);
    // A reference to the actor's own field, taken after the rebuild. Clearing P below therefore
    // clears the actor's pointer and leaves nothing pointing at the deleted record.
    KParams*& P = Actor->KinemParamsPtr;
    NxActor* const Kit = P ? (NxActor*)P->NovodexData : nullptr;
    if (!Kit)
    {
        delete P;
        P = nullptr;
        return;
    }
    Kit->userData = Actor;
    UpdateNovodexActorFromActor(Kit, Actor, 0.f);
}

void KUpdateStaticMeshParams(AActor* Actor)
{
    UStaticMesh* const Mesh = Actor ? Actor->StaticMesh : nullptr;
    KParams* const P = Actor ? Actor->KinemParamsPtr : nullptr;
    if (!Mesh || !P)
        return;
    const FStaticMeshKActorsParams& S = Mesh->KParamsInStaticMesh;
    P->KCOMOffset = S.KCOMOffset;
    P->KMass = S.KMass;
    P->KLinearDamping = S.KLinearDamping;
    P->KAngularDamping = S.KAngularDamping;
    // Only the lowest bit is kept: 3 gives 1, and 2 gives 0.
    P->bKStayUpright = S.bKStayUpright & 1;
    P->bKAllowRotate = S.bKStayUprightAllowRotate & 1;
    P->UpdateToNovodex();
}

/*-----------------------------------------------------------------------------
    The rigid-body actor.
-----------------------------------------------------------------------------*/

void AKActor::UpdateNovodexStaticMeshParams()
{
    KUpdateStaticMeshParams(this);
}

// Whether the mesh gives a moving body its shapes: simple geometry only.
static bool HasSimpleCollision(UStaticMesh* Mesh)
{
    // Must stay in step with the simple-geometry test in KCreateActorShapeFromStaticMesh, or the
    // map check would disagree with what is built.
    return Mesh && SimpleGeometry(Mesh->KPhysicsProps) && Mesh->UseSimpleKarmaCollision && !Mesh->KCollisionGeom.Num();
}

void AKActor::CheckForErrors()
{
    AActor::CheckForErrors();
    TArray<UObject*> Refs;
    UObject::GetReferences(this, Refs, 2);
    const bool bOwnHasPrimitives = HasSimpleCollision(StaticMesh);
    for (INT i = 0; i < Refs.Num(); i++)
    {
        UStaticMesh* const Mesh = Cast<UStaticMesh>(Refs(i));
        if (!Mesh || (UObject*)Mesh == (UObject*)this)
            continue;
        if (!bOwnHasPrimitives)
            GWarn->MapCheck_Add(0, this,
                                *FString::Printf("Mover %s : is referencing a staticmesh without primitives: %s",
                                                 GetName(), Mesh->GetName()));
        // Independent of the test above, so one mesh can raise both warnings.
        if (Mesh->CollisionParameters.bytes.Block3DWeapon == COL_WITH_Visual)
            GWarn->MapCheck_Add(0, this,
                                *FString::Printf("Mover %s : is referencing a staticmesh with Coll flags Weapon3D on "
                                                 "Visual: %s", GetName(), Mesh->GetName()));
    }
}
