/*=============================================================================
    PhysicsRagdolls.cpp: a skeletal-mesh actor's bones as kit capsules:
    building a ragdoll or a kinematic skeleton from the preset table, and
    keeping ragdolls running: their number, age and weight, the actor and
    its bones following the bodies, and kinematic bodies following the
    animation.
=============================================================================*/
#include "PhysicsKit.h"
#include "Primitive.h"
#include "PhysicsRagdoll.h"

#include <cctype>
#include <cmath>
#include <cstring>

cl_ActiveRagdolls* g_pActiveRagdolls = nullptr;
INT g_NbActiveRagdolls = 0;
FLOAT g_fRagdollTotalMass = 85.f;
INT GDefaultMaxRagdolls = 4;

namespace
{
    // A ragdoll's age at which it stops, and the age from which it grows heavier.
    const FLOAT RagdollLifeTime = 8.f;
    const FLOAT RagdollHeavyAge = 8.f / 3.f;
    // How far a ragdoll may travel from where it started.
    const FLOAT RagdollMaxTravel = 50000.f;
    // Kit positions beyond this (engine units) are lost bodies.
    const FLOAT RagdollWorldLimit = 262144.f;
    // Bone directions past this many are refused.
    const INT MaxWorldSpacers = MESH_MaxWorldSpacers;
}

// The actor's skeletal mesh instance, when its mesh is skeletal and it has one.
static USkeletalMeshInstance* SkeletalInstanceOf(AActor* Actor)
{
    if (!Actor || !Actor->Mesh || !Actor->Mesh->GetUSkeletalMesh() || !Actor->MeshInstance)
        return nullptr;
    return Actor->MeshInstance->GetUSkeletalMeshInstance();
}

static void StopRagdoll(AActor* Actor)
{
    Actor->setPhysics(PHYS_None, nullptr, FVector(0.f, 0.f, 1.f));
}

// A kit pose from engine coordinates: the axes as columns, the origin in kit units.
static NxMat34 KitPoseOf(const FCoords& C)
{
    NxMat34 Pose;
    const FVector* Axes[3] = { &C.XAxis, &C.YAxis, &C.ZAxis };
    for (INT Column = 0; Column < 3; Column++)
    {
        Pose.M.m[0][Column] = Axes[Column]->X;
        Pose.M.m[1][Column] = Axes[Column]->Y;
        Pose.M.m[2][Column] = Axes[Column]->Z;
    }
    Pose.t = NxVec3(C.Origin.X * 0.01f, C.Origin.Y * 0.01f, C.Origin.Z * 0.01f);
    return Pose;
}

static NxVec3 KitColumn(const NxMat33& M, INT Column)
{
    return NxVec3(M.m[0][Column], M.m[1][Column], M.m[2][Column]);
}

/*-----------------------------------------------------------------------------
    Running ragdolls.
-----------------------------------------------------------------------------*/

INT LevelMaxRagdolls(ULevel* Level)
{
    ALevelInfo* const Info = Level ? Level->GetLevelInfo() : nullptr;
    if (Info)
        if (const UIntProperty* Property = FindField<UIntProperty>(Info->GetClass(), "MaxRagdolls"))
            return *(const INT*)((const BYTE*)Info + Property->Offset);
    return GDefaultMaxRagdolls;
}

static cl_ActiveRagdolls* FindRagdollNode(AActor* Actor)
{
    for (cl_ActiveRagdolls* Node = g_pActiveRagdolls; Node; Node = Node->Next)
        if (Node->RagdollActor == Actor)
            return Node;
    return nullptr;
}

// Unlinks and frees the actor's node; false when it has none.
static bool RemoveRagdollNode(AActor* Actor)
{
    for (cl_ActiveRagdolls** Link = &g_pActiveRagdolls; *Link; Link = &(*Link)->Next)
        if ((*Link)->RagdollActor == Actor)
        {
            cl_ActiveRagdolls* const Gone = *Link;
            *Link = Gone->Next;
            delete Gone;
            g_NbActiveRagdolls--;
            return true;
        }
    return false;
}

cl_ActiveRagdolls* StoreNewRagdoll(AActor* Actor)
{
    if (g_pActiveRagdolls && g_NbActiveRagdolls >= LevelMaxRagdolls(Actor ? Actor->XLevel : nullptr))
    {
        cl_ActiveRagdolls* Oldest = g_pActiveRagdolls;
        while (Oldest->Next)
            Oldest = Oldest->Next;
        AActor* const OldActor = Oldest->RagdollActor;
        StopRagdoll(OldActor);
        // Stopping it removes its node through the kit termination; one
        // whose body had already gone leaves it, and must not hold a place.
        RemoveRagdollNode(OldActor);
    }
    cl_ActiveRagdolls* const Node = new cl_ActiveRagdolls{ Actor, 0.f, Actor ? Actor->Location : FVector(0.f, 0.f, 0.f),
                                                           g_pActiveRagdolls };
    g_pActiveRagdolls = Node;
    g_NbActiveRagdolls++;
    return Node;
}

bool bRagdollDestroyedWhenNeeded(AActor* Actor, FLOAT DeltaSeconds)
{
    if (!g_pActiveRagdolls)
        return false;
    cl_ActiveRagdolls* const Node = FindRagdollNode(Actor);
    if (!Node)
        return false;
    Node->fLifeTime += DeltaSeconds;
    const FLOAT Age = Node->fLifeTime;
    if (Age > RagdollLifeTime || (Actor->Location - Node->vMovement).Size() > RagdollMaxTravel)
    {
        StopRagdoll(Actor);
        return true;
    }
    if (Age > RagdollHeavyAge)
        if (NxActor* const Kit = (NxActor*)Actor->getNxActor())
        {
            // An ageing body grows heavier and lower, so it comes to rest.
            Kit->setMass(g_fRagdollTotalMass * Age / RagdollLifeTime);
            Kit->setCMassOffsetLocalPosition(NxVec3(-0.02f, -0.01f, 0.04f) * (RagdollLifeTime - Age));
        }
    return false;
}

void SuppressActiveRagdollFromList(AActor* Actor)
{
    if (!g_pActiveRagdolls || !FindRagdollNode(Actor))
        return;
    // The body keeps the last pose the kit gave it.
    if (USkeletalMeshInstance* const Inst = SkeletalInstanceOf(Actor))
        Inst->bNoAnim = 1;
    RemoveRagdollNode(Actor);
}

void FreeActiveRagdolls()
{
    while (g_pActiveRagdolls)
    {
        cl_ActiveRagdolls* const Next = g_pActiveRagdolls->Next;
        delete g_pActiveRagdolls;
        g_pActiveRagdolls = Next;
    }
    g_NbActiveRagdolls = 0;
}

// The first time every body of a ragdoll that has fallen for a while moves
// slower than a few units a second, the log says where it came to rest:
// the actor, and its first body, the one the actor follows.
static void NoteRagdollAtRest(AActor* Actor, USkeletalMeshInstance* Inst, const FVector& Root)
{
    const FLOAT SettleAge = 0.25f, RestSpeed = 0.05f;     // seconds; metres a second
    cl_ActiveRagdolls* const Node = FindRagdollNode(Actor);
    if (!Node || Node->bCameToRest || Node->fLifeTime < SettleAge)
        return;
    for (INT k = 0; k < Inst->KSkelModels.Num(); k++)
        if (const NxActor* const Body = (const NxActor*)Inst->KSkelModels(k))
            if (Body->getLinearVelocity().magnitude() >= RestSpeed)
                return;
    Node->bCameToRest = true;
    GLog->Logf("Ragdoll of %s: at rest at (%.1f, %.1f, %.1f), its body at (%.1f, %.1f, %.1f), after %.2f s",
               Actor->GetName(), Actor->Location.X, Actor->Location.Y, Actor->Location.Z, Root.X, Root.Y, Root.Z,
               Node->fLifeTime);
}

void UpdateRagdollFromNovodex(ULevel*, AActor* Actor, NxActor* nxAct)
{
    USkeletalMeshInstance* const Inst = SkeletalInstanceOf(Actor);
    if (!Actor || !Actor->KinemParamsPtr || !Inst || !nxAct)
        return;
    const NxVec3 K = nxAct->getGlobalPosition();
    const FVector Root(K.x * 100.f, K.y * 100.f, K.z * 100.f);
    for (const FLOAT C : { Root.X, Root.Y, Root.Z })
        if (std::isnan(C) || C < -RagdollWorldLimit || C > RagdollWorldLimit)
        {
            StopRagdoll(Actor);
            return;
        }
    if (Actor->KEnabled)
    {
        Actor->Location = Root + Inst->KInvRefMatrix.Origin - FVector(0.f, 0.f, 5.f);
        Actor->ClearRenderData();
        // The bones go wherever the bodies fall: bounds of the radius all round.
        if (UPrimitive* const Primitive = Actor->GetPrimitive())
        {
            const FLOAT R = Primitive->BoundingSphere.W;
            Primitive->BoundingBox = FBox(FVector(-R, -R, -R), FVector(R, R, R));
            Primitive->BoundingSphere = FSphere(FVector(0.f, 0.f, 0.f), R);
        }
    }
    NoteRagdollAtRest(Actor, Inst, Root);
    const TArray<FMeshBone>& Skeleton = Inst->GetSkeletalMesh()->RefSkeleton;
    const bool bRootKinematic = nxAct->readBodyFlag(NX_BF_KINEMATIC);
    for (INT k = 0; k < Inst->KSkelModels.Num(); k++)
    {
        NxActor* const Body = (NxActor*)Inst->KSkelModels(k);
        if (!Body)
            continue;
        const NxMat33 M = Body->getGlobalOrientation();
        const NxVec3 X = KitColumn(M, 0), Y = KitColumn(M, 1), Z = KitColumn(M, 2);
        const FRotator Turn = FCoords(FVector(0.f, 0.f, 0.f), FVector(X.x, X.y, X.z), FVector(Y.x, Y.y, Y.z),
                                      FVector(Z.x, Z.y, Z.z))
                                  .OrthoRotation();
        if (Inst->WorldSpacers.Num() < MaxWorldSpacers && k < Skeleton.Num())
            Inst->bSetBoneDirectionForGivenArray(Inst->WorldSpacers, Skeleton(k).Name, Turn, FVector(0.f, 0.f, 0.f),
                                                 1.f, 1);
        if (bRootKinematic && Body != nxAct)
        {
            if (Body->readBodyFlag(NX_BF_KINEMATIC))
                return;
            Body->raiseBodyFlag(NX_BF_KINEMATIC);
        }
    }
}

void UpdateNovodexSkeleton(AActor* Actor)
{
    USkeletalMeshInstance* const Inst = SkeletalInstanceOf(Actor);
    if (!Inst)
        return;
    for (INT k = 0; k < Inst->KSkelModels.Num(); k++)
        if (NxActor* const Body = (NxActor*)Inst->KSkelModels(k))
            Body->setGlobalPose(KitPoseOf(Inst->GetBoneCoords(k, 0)));
}

/*-----------------------------------------------------------------------------
    Construction.
-----------------------------------------------------------------------------*/

#define RAGDOLL_PRESET_SET                                                        \
    { "pelvis", 0.1f, 0.16f, 12.f, -1, -1, -1.f, -1.f },                         \
    { "spine2", 0.01f, 0.15f, 12.f, 0, 0, 0.45f, 0.35f },                        \
    { "head", 0.06f, 0.11f, 10.f, 1, 0, 0.5f, 0.2f },                            \
    { "l_upperarm", 0.13f, 0.08f, 10.f, 1, 0, 0.7f, 1.f },                       \
    { "l_forearm", 0.15f, 0.07f, 5.f, 3, 1, 0.2f, 2.25f },                       \
    { "r_upperarm", 0.13f, 0.08f, 10.f, 1, 0, 0.7f, 1.f },                       \
    { "r_forearm", 0.15f, 0.07f, 5.f, 5, 1, 0.2f, 2.25f },                       \
    { "l_thigh", 0.25f, 0.1f, 8.f, 0, 0, 0.5f, 0.5f },                           \
    { "l_calf", 0.3f, 0.08f, 10.f, 7, 1, 0.2f, 1.5f },                           \
    { "r_thigh", 0.25f, 0.1f, 8.f, 0, 0, 0.5f, 0.5f },                           \
    { "r_calf", 0.3f, 0.08f, 10.f, 9, 1, 0.2f, 1.5f }

const stRagPreset D_Ragdolls_Skeletal_Presets[2 * RAGDOLL_PRESET_BONES] = { RAGDOLL_PRESET_SET, RAGDOLL_PRESET_SET };

#undef RAGDOLL_PRESET_SET

INT KGetRagdollBoneFromName(const char* BoneName)
{
    if (!BoneName || (BoneName[0] == 'p' && BoneName[1] == '_'))
        return -1;
    const size_t Length = std::strlen(BoneName);
    for (INT Row = 0; Row < RAGDOLL_PRESET_BONES; Row++)
    {
        const char* const Suffix = D_Ragdolls_Skeletal_Presets[Row].cBoneName;
        const size_t SuffixLength = std::strlen(Suffix);
        if (Length >= SuffixLength && std::strcmp(BoneName + Length - SuffixLength, Suffix) == 0)
            return Row;
    }
    return -1;
}

void KInitSkeletonNovodex(USkeletalMeshInstance* Inst, bool bRagdoll)
{
    AActor* const Actor = Inst ? Inst->GetActor() : nullptr;
    ULevel* const Level = Actor ? Actor->XLevel : nullptr;
    USkeletalMesh* const Mesh = Inst ? Inst->GetSkeletalMesh() : nullptr;
    NxScene* const Scene = NovodexScene();
    if (!KNovodexData || !Scene || !Level || !Mesh || !Mesh->RefSkeleton.Num())
        return;
    // A kinematic skeleton takes its rows from the skeleton record its maker gave the actor.
    if (!bRagdoll && !dynamic_cast<KSkelParams*>(Actor->KinemParamsPtr))
        return;
    const TArray<FMeshBone>& Skeleton = Mesh->RefSkeleton;

    if (bRagdoll)
    {
        delete Actor->KinemParamsPtr;
        Actor->KinemParamsPtr = new KParamsRagdoll;
        Inst->GetFrame(Actor, 2);
        Actor->SetCollision(0, 0);
        Actor->bCollideWorld = 0;
    }
    KSkelParams* const Params = static_cast<KSkelParams*>(Actor->KinemParamsPtr);

    NxBodyDesc BodyDesc;
    NxActorDesc Desc;
    Desc.body = &BodyDesc;
    Desc.density = 1000.f;
    NxShapeDesc Capsule;
    Capsule.type = NX_SHAPE_CAPSULE;
    // Columns (0, 1, 0), (-1, 0, 0), (0, 0, 1): the capsule's axis along the body's X axis.
    Capsule.localPose.M.m[0][0] = 0.f, Capsule.localPose.M.m[0][1] = -1.f, Capsule.localPose.M.m[0][2] = 0.f;
    Capsule.localPose.M.m[1][0] = 1.f, Capsule.localPose.M.m[1][1] = 0.f, Capsule.localPose.M.m[1][2] = 0.f;
    Capsule.localPose.M.m[2][0] = 0.f, Capsule.localPose.M.m[2][1] = 0.f, Capsule.localPose.M.m[2][2] = 1.f;
    Capsule.materialIndex = 2;

    if (bRagdoll)
    {
        Inst->bForceRefpose = 1;
        while (Inst->KSkelJoints.Num() < RAGDOLL_PRESET_BONES - 1)
            Inst->KSkelJoints.AddItem(nullptr);
    }
    while (Inst->KSkelModels.Num() < Skeleton.Num())
        Inst->KSkelModels.AddItem(nullptr);
    const INT Set = Params->iGetSkelModel() == 0 ? 0 : 1;
    const stRagPreset* const Rows = &D_Ragdolls_Skeletal_Presets[Set * RAGDOLL_PRESET_BONES];

    // Bodies are kept by preset row: masses and joints follow the row a
    // bone matched, whatever order the skeleton lists its bones in. The
    // first body made is the actor's own.
    NxActor* RowBody[RAGDOLL_PRESET_BONES] = {};
    NxActor* First = nullptr;
    INT n = 0;
    for (INT b = 0; b < Skeleton.Num() && n < RAGDOLL_PRESET_BONES; b++)
    {
        char Name[512];
        const char* const Source = *Skeleton(b).Name;
        INT Length = 0;
        for (; Source[Length] && Length < 511; Length++)
            Name[Length] = (char)std::tolower((unsigned char)Source[Length]);
        Name[Length] = 0;
        const INT Row = KGetRagdollBoneFromName(Name);
        if (Row < 0 || !Params->bGetBoneIsUsed(Row) || RowBody[Row])
            continue;
        const FCoords C = Inst->GetBoneCoords(b, 1);
        NxActor* Body = (NxActor*)Inst->KSkelModels(b);
        if (!Body)
        {
            if (n == 0)
                Inst->KInvRefMatrix = FCoords(-Skeleton(b).BonePos.Position);
            const stRagPreset& Preset = Rows[Row];
            Capsule.height = Preset.fHeight;
            Capsule.radius = Preset.fRadius;
            Capsule.localPose.t = NxVec3(0.5f * Preset.fHeight + Preset.fRadius, 0.f, 0.f);
            Desc.shapes.clear();
            Desc.shapes.push_back(Capsule);
            Desc.globalPose = KitPoseOf(C);
            Body = Scene->createActor(Desc);
            Inst->KSkelModels(b) = Body;
        }
        // A body the scene would not make leaves its bone without one.
        if (!Body)
            continue;
        if (bRagdoll)
        {
            Body->clearBodyFlag(NX_BF_KINEMATIC);
            InitCCDOnNxActor(Body, true, false);
        }
        else
            Body->raiseBodyFlag(NX_BF_KINEMATIC);
        Body->setSleepLinearVelocity(0.075f);
        Body->setSleepAngularVelocity(0.2f);
        Body->setMass(g_fRagdollTotalMass * Rows[Row].fMass * 0.01f);
        RowBody[Row] = Body;
        if (!First)
            First = Body;
        n++;
    }
    if (!First)
        return;
    Params->NovodexData = First;
    First->userData = Actor;

    if (!bRagdoll)
    {
        InitNovodexClothes(Inst);
        return;
    }
    TermNovodexClothes();
    for (INT j = 1; j < RAGDOLL_PRESET_BONES; j++)
    {
        const stRagPreset& Preset = Rows[j];
        NxActor* const Child = RowBody[j];
        NxActor* const Parent = Preset.iParent >= 0 && Preset.iParent < RAGDOLL_PRESET_BONES ? RowBody[Preset.iParent]
                                                                                              : nullptr;
        // A joint to a missing body would tie the other one to the world.
        if (!Child || !Parent)
            continue;
        const NxMat33 ParentAxes = Parent->getGlobalOrientation(), ChildAxes = Child->getGlobalOrientation();
        NxJointDesc Joint;
        Joint.actor[0] = Parent;
        Joint.actor[1] = Child;
        Joint.setGlobalAnchor(Child->getGlobalPosition());
        if (Preset.iJointType == 0)
        {
            Joint.type = NX_JOINT_SPHERICAL;
            Joint.flags |= NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED | NX_SJF_SWING_SPRING_ENABLED;
            Joint.twistLimit.low = -Preset.fAngle1;
            Joint.twistLimit.high = Preset.fAngle1;
            Joint.swingLimit = Preset.fAngle2;
            Joint.swingSpring = { 0.5f, 1.f, 0.f };
            Joint.setGlobalAxis(KitColumn(ParentAxes, 0));
        }
        else if (Preset.iJointType == 1)
        {
            Joint.type = NX_JOINT_REVOLUTE;
            Joint.flags |= NX_RJF_LIMIT_ENABLED | NX_RJF_SPRING_ENABLED;
            const FLOAT Dot = KitColumn(ParentAxes, 0).dot(KitColumn(ChildAxes, 0));
            const FLOAT A = (FLOAT)std::acos(Clamp(Dot, -1.f, 1.f));
            Joint.limit.low = A - Preset.fAngle2;
            Joint.limit.high = A - Preset.fAngle1;
            Joint.spring = { 0.4f, 0.3f, A - Preset.fAngle2 };
            Joint.setGlobalAxis(KitColumn(ParentAxes, 2));
        }
        else
            continue;
        Inst->KSkelJoints(j - 1) = Scene->createJoint(Joint);
    }
    StoreNewRagdoll(Actor);
    UpdateRagdollFromNovodex(Level, Actor, First);
}
