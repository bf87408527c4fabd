/*=============================================================================
    RigidBodyNatives.cpp: script's hold on an actor's rigid body: reading
    its state, pushing it, waking it, switching its collisions, sticking it
    to the world, and the actor's script natives that read and write its
    rigid-body record. Kit lengths are engine lengths × 0.01, kit angular
    speeds rotation units × 9.5875264e-05; impulses and torques go unscaled.
=============================================================================*/
#include "SkeletalMeshClasses.h"
#include "PhysicsKit.h"
#include "PhysicsClasses.h"
#include "UnEngine.h"

namespace
{

// A full turn of 65536 rotation units becomes about 6.283 radians. KitToRot is the reciprocal, so
// the two must change together or speeds would not survive a round trip.
const FLOAT RotToKit = 9.5875264e-05f;
const FLOAT KitToRot = 10430.21875f;
// Just below 0.4 s, as the kit's own wake-up counter is given.
const NxReal WakeCounter = 0x1.999998p-2f;

// The caller picks the unit through Scale: 0.01 for lengths and linear speeds, RotToKit for
// angular speeds, 1 for impulses and torques. A length of 150 becomes 1.5.
NxVec3 ToKit(const FVector& V, FLOAT Scale)
{
    return NxVec3(V.X * Scale, V.Y * Scale, V.Z * Scale);
}

FVector FromKit(const NxVec3& V, FLOAT Scale)
{
    return FVector(V.x * Scale, V.y * Scale, V.z * Scale);
}

_FKRBVec RBVec(const FVector& V)
{
    return _FKRBVec{ V.X, V.Y, V.Z };
}

FVector Vec(const _FKRBVec& V)
{
    return FVector(V.X, V.Y, V.Z);
}

NxActor* KitActorOf(const AActor* Actor)
{
    return (NxActor*)Actor->getNxActor();
}

// The kit actor of an actor that is one rigid body, with the kit running.
NxActor* RigidBodyOf(const AActor* Actor)
{
    // Ragdolls and blockers that do not move by rigid-body physics get null even when they have a
    // kit actor, so the operations built on this quietly skip them.
    return KNovodexData && Actor->Physics == PHYS_RigidBody ? KitActorOf(Actor) : nullptr;
}

// The body a ragdoll's bone stands for: the bone's own, else that of its
// nearest ancestor that has one (the root included); null when none has or
// the bone is not in the skeleton.
NxActor* RagdollBoneBody(AActor* Actor, FName BoneName)
{
    USkeletalMeshInstance* const Inst = Actor->MeshInstance ? Actor->MeshInstance->GetUSkeletalMeshInstance() : nullptr;
    USkeletalMesh* const Mesh = Inst ? Inst->GetSkeletalMesh() : nullptr;
    if (!Mesh || BoneName == NAME_None)
        return nullptr;
    // An unknown bone has to come back as a negative index for the loop below to end at once with
    // null.
    INT Bone = Inst->MatchRefBone(BoneName);
    // A stored skeleton may name a parent out of range or loop: the walk
    // stops at the root, at a bad index, or after one step per bone.
    for (INT Steps = 0; Bone >= 0 && Bone < Mesh->RefSkeleton.Num() && Steps <= Mesh->RefSkeleton.Num(); Steps++)
    {
        // KSkelModels may be shorter than the skeleton, so its length is checked apart from the
        // skeleton's. If bone 5 has no body and its parent 4 has one, the second step returns the
        // body of 4.
        if (Bone < Inst->KSkelModels.Num() && Inst->KSkelModels(Bone))
            return (NxActor*)Inst->KSkelModels(Bone);
        // Tested only after the root's own body had its chance, and before its parent index would
        // be followed.
        if (Bone == 0)
            break;
        Bone = Mesh->RefSkeleton(Bone).ParentIndex;
    }
    return nullptr;
}

} // namespace

/*-----------------------------------------------------------------------------
    Operations.
-----------------------------------------------------------------------------*/

void AActor::KGetRBQuaternion(FQuat& Out)
{
    // Identity is written first, so the caller gets a valid rotation even without a kit actor.
    Out = FQuat(0.f, 0.f, 0.f, 1.f);
    if (NxActor* const Kit = KitActorOf(this))
    {
        const NxQuat Q = Kit->getGlobalOrientationQuat();
        Out = FQuat(Q.x, Q.y, Q.z, Q.w);
    }
}

void AActor::KGetRigidBodyState(_FKRigidBodyState* State)
{
    NxActor* const Kit = KitActorOf(this);
    // Without a kit actor the caller's state is left untouched, not zeroed.
    if (!Kit || !State)
        return;
    const NxQuat Q = Kit->getGlobalOrientationQuat();
    State->Position = RBVec(FromKit(Kit->getGlobalPosition(), 100.f));
    State->Quaternion = FQuat(Q.x, Q.y, Q.z, Q.w);
    State->LinVel = RBVec(FromKit(Kit->getLinearVelocity(), 100.f));
    State->AngVel = RBVec(FromKit(Kit->getAngularVelocity(), KitToRot));
}

void AActor::KDrawRigidBodyState(const _FKRigidBodyState* State, INT AltColour)
{
    FTempLineBatcher* const Lines = GTempLineBatcher;
    if (!State || !Lines)
        return;
    const FQuat& Q = State->Quaternion;
    // The unit axes turned by the quaternion, which must be of unit length. The identity gives (1,
    // 0, 0), (0, 1, 0) and (0, 0, 1).
    const FVector Axes[3] = {
        FVector(1.f - 2.f * (Q.Y * Q.Y + Q.Z * Q.Z), 2.f * (Q.X * Q.Y + Q.W * Q.Z), 2.f * (Q.X * Q.Z - Q.W * Q.Y)),
        FVector(2.f * (Q.X * Q.Y - Q.W * Q.Z), 1.f - 2.f * (Q.X * Q.X + Q.Z * Q.Z), 2.f * (Q.Y * Q.Z + Q.W * Q.X)),
        FVector(2.f * (Q.X * Q.Z + Q.W * Q.Y), 2.f * (Q.Y * Q.Z - Q.W * Q.X), 1.f - 2.f * (Q.X * Q.X + Q.Y * Q.Y)),
    };
    const FColor Plain[3] = { FColor(255, 0, 0, 255), FColor(0, 255, 0, 255), FColor(0, 0, 255, 255) };
    const FColor Alt[3] = { FColor(255, 128, 128, 255), FColor(128, 255, 128, 255), FColor(128, 128, 255, 255) };
    // Lines are 180 units long, or 144 in the alternative colours, so two states drawn at one
    // place stay distinguishable.
    const FLOAT K = AltColour ? 1.44f : 1.8f;
    const FVector Position = Vec(State->Position);
    for (INT i = 0; i < 3; i++)
    {
        Lines->LineStart.AddItem(Position);
        Lines->LineEnd.AddItem(Position + Axes[i] * 100.f * K);
        Lines->LineColor.AddItem(AltColour ? Alt[i] : Plain[i]);
    }
}

void AActor::KGetCOMPosition(FVector* Out)
{
    // Without a body the answer is the zero vector, as in the two velocity getters below. Out must
    // not be null.
    NxActor* const Kit = KitActorOf(this);
    *Out = Kit ? FromKit(Kit->getCMassGlobalPosition(), 100.f) : FVector(0.f, 0.f, 0.f);
}

void AActor::KGetLinearVel(FVector* Out)
{
    NxActor* const Kit = KitActorOf(this);
    *Out = Kit ? FromKit(Kit->getLinearVelocity(), 100.f) : FVector(0.f, 0.f, 0.f);
}

void AActor::KGetAngularVel(FVector* Out)
{
    NxActor* const Kit = KitActorOf(this);
    *Out = Kit ? FromKit(Kit->getAngularVelocity(), KitToRot) : FVector(0.f, 0.f, 0.f);
}

void AActor::KAddImpulse(FVector Impulse, FVector Position, FName BoneName)
{
    // Takes the actor's kit actor in whatever physics mode, so ragdolls qualify too; fixed kit
    // actors are turned away. A ragdoll also needs this kit actor before its bones are looked up.
    NxActor* const Kit = KNovodexData ? KitActorOf(this) : nullptr;
    if (!Kit || !Kit->isDynamic())
        return;
    NxActor* Target = Kit;
    // A bone that is not in the skeleton leaves the push on the actor's own body.
    if (Physics == PHYS_Ragdoll)
        if (NxActor* const Bone = RagdollBoneBody(this, BoneName))
            Target = Bone;
    // A position of exactly zero stands for no position: the push goes through the centre of mass
    // and adds no spin.
    if (Position.X == 0.f && Position.Y == 0.f && Position.Z == 0.f)
    {
        Target->addForce(ToKit(Impulse, 1.f), NX_IMPULSE);
        return;
    }
    if (Physics == PHYS_Ragdoll)
    {
        // A hit above the origin is moved outwards, the more the higher it is.
        FVector D = Position - Location;
        if (D.Z > 0.f)
        {
            // A hit 50 units above the origin gets a spread of 2, so an offset of (10, 0, 50)
            // becomes (20, 0, 50). The longer lever arm gives the push more turning effect about
            // the vertical axis.
            const FLOAT Spread = 1.5f + 0.01f * D.Z;
            D.X *= Spread;
            D.Y *= Spread;
        }
        Position = Location + D;
    }
    // The position is a world point and is converted to kit lengths; the impulse keeps its size.
    Target->addForceAtPos(ToKit(Impulse, 1.f), ToKit(Position, 0.01f), NX_IMPULSE);
}

void AActor::KAddAngularImpulse(FVector AngImpulse)
{
    if (NxActor* const Kit = RigidBodyOf(this))
        Kit->addTorque(ToKit(AngImpulse, 1.f), NX_IMPULSE);
}

void AActor::KAddSpeeds(FVector LinSpeed, FVector AngSpeed)
{
    if (NxActor* const Kit = RigidBodyOf(this))
    {
        // A velocity change ignores mass, so a speed of 300 adds 3 kit units per second to a light
        // and a heavy body alike.
        Kit->addForce(ToKit(LinSpeed, 0.01f), NX_VELOCITY_CHANGE);
        Kit->addTorque(ToKit(AngSpeed, RotToKit), NX_VELOCITY_CHANGE);
    }
}

void AActor::KWake()
{
    if (NxActor* const Kit = RigidBodyOf(this))
        Kit->wakeUp(WakeCounter);
}

UBOOL AActor::KIsAwake()
{
    NxActor* const Kit = RigidBodyOf(this);
    // An actor without a rigid body counts as not awake.
    return Kit && !Kit->isSleeping();
}

void AActor::KEnableCollisionWith(AActor* Other, UBOOL bEnable)
{
    NxActor* const Kit = RigidBodyOf(this);
    NxActor* const OtherKit = Other ? KitActorOf(Other) : nullptr;
    NxScene* const Scene = NovodexScene();
    // A pair needs two different kit actors in a scene, so an actor cannot be paired with itself.
    if (!Kit || !OtherKit || OtherKit == Kit || !Scene)
        return;
    // Enabling restores the touch notification that KInitActorCollisionNovodex gives dynamic
    // pairs; clearing the flags instead would let the pair collide without reports.
    Scene->setActorPairFlags(*Kit, *OtherKit, bEnable ? NX_NOTIFY_ON_TOUCH : NX_IGNORE_PAIR);
}

void AActor::KEnableCollisions(INT bEnable)
{
    NxActor* const Kit = RigidBodyOf(this);
    if (!Kit)
        return;
    // The switch is set on the actor and on each of its shapes, and both have to agree for
    // collisions to come back.
    if (bEnable)
        Kit->clearActorFlag(NX_AF_DISABLE_COLLISION);
    else
        Kit->raiseActorFlag(NX_AF_DISABLE_COLLISION);
    for (NxU32 i = 0; i < Kit->getNbShapes(); i++)
        Kit->getShapes()[i]->setFlag(NX_SF_DISABLE_COLLISION, !bEnable);
}

void AActor::KCreateStickPoint(FVector WorldPoint)
{
    NxActor* const Kit = KNovodexData ? KitActorOf(this) : nullptr;
    NxScene* const Scene = NovodexScene();
    if (!Kit || !Scene)
        return;
    NxJointDesc Desc;
    Desc.type = NX_JOINT_SPHERICAL;
    Desc.actor[0] = Kit;
    // A null second actor ties the joint to the world. The spherical joint lets the body swing and
    // turn about the point but not leave it.
    Desc.actor[1] = nullptr;
    // The anchor is worked out from the poses of the joint's actors, so both must be filled in
    // before this call.
    NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(Desc, ToKit(WorldPoint, 0.01f));
    Scene->createJoint(Desc);
}

void AActor::KDeleteStickPoints()
{
    NxActor* const Kit = KNovodexData ? KitActorOf(this) : nullptr;
    NxScene* const Scene = NovodexScene();
    if (!Kit || !Scene)
        return;
    // Every joint on the body goes, whoever made it; released after the walk,
    // which a release would disturb.
    TArray<NxJoint*> Gone;
    // The scene has a single joint iterator, so it is rewound first; otherwise the walk could
    // start partway through the joints.
    Scene->resetJointIterator();
    while (NxJoint* const Joint = Scene->getNextJoint())
    {
        NxActor *A0, *A1;
        Joint->getActors(&A0, &A1);
        // Both ends are compared, since the body may be either one; the world's end is null and
        // never matches Kit.
        if (A0 == Kit || A1 == Kit)
            Gone.AddItem(Joint);
    }
    for (INT i = 0; i < Gone.Num(); i++)
        Scene->releaseJoint(*Gone(i));
}

/*-----------------------------------------------------------------------------
    Script natives.
-----------------------------------------------------------------------------*/

void AActor::execKRBVecToVector(FFrame& Stack, void* const Result)
{
    // Parameters are read from the script's code in the order of its declaration, and P_FINISH
    // closes the list. All of them must be read before any work, in this and the other natives, or
    // script execution would continue inside the argument list.
    P_GET_STRUCT(_FKRBVec, V);
    P_FINISH;
    *(FVector*)Result = Vec(V);
}

void AActor::execKRBVecFromVector(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, V);
    P_FINISH;
    *(_FKRBVec*)Result = RBVec(V);
}

void AActor::execKGetRBQuaternion(FFrame& Stack, void* const Result)
{
    P_FINISH;
    KGetRBQuaternion(*(FQuat*)Result);
}

void AActor::execKGetRigidBodyState(FFrame& Stack, void* const Result)
{
    // A reference parameter points at the script's own variable, so the state is written straight
    // into it.
    P_GET_REF(_FKRigidBodyState, State);
    P_FINISH;
    KGetRigidBodyState(State);
}

void AActor::execKDrawRigidBodyState(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(_FKRigidBodyState, State);
    P_GET_UBOOL(AltColour);
    P_FINISH;
    KDrawRigidBodyState(&State, AltColour);
}

void AActor::execKSetMass(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Mass);
    P_FINISH;
    // A mass can only be set on an actor that has a record; without one the call does nothing. The
    // setters below follow the same rule.
    if (KParams* const P = KinemParamsPtr)
    {
        P->KMass = Mass;
        // Changing the record alone does not reach the kit; this call passes the change on.
        P->UpdateToNovodex();
    }
}

void AActor::execKGetMass(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (KParams* const P = KinemParamsPtr)
        *(FLOAT*)Result = P->KMass;
}

void AActor::execKGetTimeAsleep(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // A negative time in the record is reported as 0, as is a missing record.
    const KParams* const P = KinemParamsPtr;
    *(FLOAT*)Result = P && P->KTimeAsleep >= 0.f ? P->KTimeAsleep : 0.f;
}

void AActor::execKSetInertiaTensor(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, First);
    P_GET_STRUCT(FVector, Second);
    P_FINISH;
    if (KParams* const P = KinemParamsPtr)
    {
        // First fills entries 0 to 2 and Second 3 to 5, so the diagonal is First.X, Second.X and
        // Second.Z. If those are all non-zero, KInitActorDynamicsNovodex keeps this tensor instead
        // of deriving one.
        P->KInertiaTensor[0] = First.X;
        P->KInertiaTensor[1] = First.Y;
        P->KInertiaTensor[2] = First.Z;
        P->KInertiaTensor[3] = Second.X;
        P->KInertiaTensor[4] = Second.Y;
        P->KInertiaTensor[5] = Second.Z;
        P->UpdateToNovodex();
    }
}

void AActor::execKGetInertiaTensor(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, First);
    P_GET_REF(FVector, Second);
    P_FINISH;
    // The getter hands the two halves back the other way round from the setter.
    const FLOAT* Tensor = nullptr;
    // The actor's own record wins; the mesh's stored tensor answers only for actors without one.
    // With neither, both outputs stay as script passed them.
    if (KinemParamsPtr)
        Tensor = KinemParamsPtr->KInertiaTensor;
    else if (StaticMesh && StaticMesh->KPhysicsProps)
        Tensor = StaticMesh->KPhysicsProps->InertiaTensor;
    if (!Tensor)
        return;
    *First = FVector(Tensor[3], Tensor[4], Tensor[5]);
    *Second = FVector(Tensor[0], Tensor[1], Tensor[2]);
}

void AActor::execKSetCOMOffset(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Offset);
    P_FINISH;
    if (KParams* const P = KinemParamsPtr)
    {
        P->KCOMOffset = Offset;
        P->UpdateToNovodex();
    }
}

void AActor::execKGetCOMOffset(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, Offset);
    P_FINISH;
    // Same order of sources as for the inertia tensor: record first, then the mesh's properties.
    if (KinemParamsPtr)
        *Offset = KinemParamsPtr->KCOMOffset;
    else if (StaticMesh && StaticMesh->KPhysicsProps)
        *Offset = StaticMesh->KPhysicsProps->COMOffset;
}

void AActor::execKGetCOMPosition(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, Position);
    P_FINISH;
    KGetCOMPosition(Position);
}

void AActor::execKGetAccel(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, Accel);
    P_FINISH;
    *Accel = KinemParamsPtr ? KinemParamsPtr->KAcceleration : FVector(0.f, 0.f, 0.f);
}

void AActor::execKGetLinearVel(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, Velocity);
    P_FINISH;
    KGetLinearVel(Velocity);
}

void AActor::execKGetAngularVel(FFrame& Stack, void* const Result)
{
    P_GET_REF(FVector, Velocity);
    P_FINISH;
    KGetAngularVel(Velocity);
}

void AActor::execKGetLastVel(FFrame& Stack, void* const Result)
{
    P_FINISH;
    // The record keeps the last velocity; script reads its speed.
    *(FLOAT*)Result = KinemParamsPtr ? KinemParamsPtr->KLastVel.Size() : 0.f;
}

void AActor::execKAddLinearSpeed(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Speed);
    P_FINISH;
    // Adding a zero angular part leaves the body's spin unchanged.
    KAddSpeeds(Speed, FVector(0.f, 0.f, 0.f));
}

void AActor::execKAddAngularSpeed(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Speed);
    P_FINISH;
    KAddSpeeds(FVector(0.f, 0.f, 0.f), Speed);
}

void AActor::execKSetDampingProps(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Linear);
    P_GET_FLOAT(Angular);
    P_FINISH;
    if (KParams* const P = KinemParamsPtr)
    {
        P->KLinearDamping = Linear;
        P->KAngularDamping = Angular;
        P->UpdateToNovodex();
    }
}

void AActor::execKGetDampingProps(FFrame& Stack, void* const Result)
{
    P_GET_REF(FLOAT, Linear);
    P_GET_REF(FLOAT, Angular);
    P_FINISH;
    if (const KParams* const P = KinemParamsPtr)
    {
        *Linear = P->KLinearDamping;
        *Angular = P->KAngularDamping;
    }
}

void AActor::execKSetImpactThreshold(FFrame& Stack, void* const Result)
{
    P_GET_FLOAT(Threshold);
    P_FINISH;
    // Stored in the record only, with no update to the kit, unlike mass or damping.
    if (KParams* const P = KinemParamsPtr)
        P->KImpactThreshold = Threshold;
}

void AActor::execKGetImpactThreshold(FFrame& Stack, void* const Result)
{
    P_FINISH;
    if (const KParams* const P = KinemParamsPtr)
        *(FLOAT*)Result = P->KImpactThreshold;
}

void AActor::execKSetBlockKActors(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bBlock);
    P_FINISH;
    // Reduced to 0 or 1 so that it can be compared with the flag below; another non-zero value for
    // true would never equal 1.
    const DWORD Value = bBlock ? 1 : 0;
    if (Value == bBlockKarma)
        return;
    // This acts only on a body in rigid-body physics, but the flag below is stored in every case,
    // and the next KInitActorNovodex uses it to choose between real shapes and the motion carrier.
    KEnableCollisions(Value);
    bBlockKarma = Value;
}

void AActor::execKDisableCollisionWith(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Other);
    P_FINISH;
    if (Other)
        KEnableCollisionWith(Other, 0);
}

void AActor::execKEnableCollisionWith(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(AActor, Other);
    P_FINISH;
    if (Other)
        KEnableCollisionWith(Other, 1);
}

void AActor::execKSetStayUpright(FFrame& Stack, void* const Result)
{
    P_GET_UBOOL(bStayUpright);
    P_GET_UBOOL(bAllowRotate);
    P_FINISH;
    if (KParams* const P = KinemParamsPtr)
    {
        // Both settings go into the record before one update passes them on together.
        P->bKStayUpright = bStayUpright;
        P->bKAllowRotate = bAllowRotate;
        P->UpdateToNovodex();
    }
}

void AActor::execKWake(FFrame& Stack, void* const Result)
{
    P_FINISH;
    KWake();
}

void AActor::execKIsAwake(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(DWORD*)Result = KIsAwake() ? 1 : 0;
}

void AActor::execKCreateStickPoint(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, WorldPoint);
    P_FINISH;
    KCreateStickPoint(WorldPoint);
}

void AActor::execKDeleteStickPoints(FFrame& Stack, void* const Result)
{
    P_FINISH;
    KDeleteStickPoints();
}

void AActor::execKAddImpulse(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, Impulse);
    P_GET_STRUCT(FVector, Position);
    // Script may leave the bone out; the push then goes to the actor's own body, even on a
    // ragdoll.
    P_GET_NAME_OPTX(BoneName, NAME_None);
    P_FINISH;
    KAddImpulse(Impulse, Position, BoneName);
}

void AActor::execKAddAngularImpulse(FFrame& Stack, void* const Result)
{
    P_GET_STRUCT(FVector, AngImpulse);
    P_FINISH;
    KAddAngularImpulse(AngImpulse);
}

// Skeleton speeds, bone lifters, ragdoll freezing and availability, and joint
// scaling have no effect on this console: their parameters are read, and the
// queries answer zero.
void AActor::execKSetSkelVel(FFrame& Stack, void* const Result)
{
    // Reading the values is what steps script execution over them, so these lines must stay
    // although nothing uses the results.
    P_GET_STRUCT(FVector, Velocity);
    P_GET_STRUCT(FVector, AngVelocity);
    P_GET_UBOOL(bAddToCurrent);
    P_FINISH;
}

// The curves are copies of script's, freed when the call ends.
void AActor::execKAddBoneLifter(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    P_GET_STRUCT(FInterpCurveInit, LiftVel);
    P_GET_FLOAT(LateralFriction);
    P_GET_STRUCT(FInterpCurveInit, Softness);
    P_FINISH;
}

void AActor::execKRemoveLifterFromBone(FFrame& Stack, void* const Result)
{
    P_GET_NAME(BoneName);
    P_FINISH;
}

void AActor::execKRemoveAllBoneLifters(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

void AActor::execKGetSkelMass(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(FLOAT*)Result = 0.f;
}

void AActor::execKFreezeRagdoll(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

void AActor::execKIsRagdollAvailable(FFrame& Stack, void* const Result)
{
    P_FINISH;
    *(DWORD*)Result = 0;
}

void AActor::execKMakeRagdollAvailable(FFrame& Stack, void* const Result)
{
    P_FINISH;
}

void AActor::execKScaleJointLimits(FFrame& Stack, void* const Result)
{
    // Two floats, matching what script passes; dropping either read would leave P_FINISH at the
    // wrong place in the script's code.
    P_GET_FLOAT(Scale);
    P_GET_FLOAT(Stiffness);
    P_FINISH;
}
