/*=============================================================================
    PhysicsKit.cpp: the kit's start and end, the level's scene, its tick
    and the contact report.
=============================================================================*/
#include "PhysicsKitEntry.h"
#include "PhysicsKit.h"
#include "PhysicsRagdoll.h"

#include <new>
#include "EngineNames.h"

// Runs the physics kit for one level scene at a time, working in metres where the engine works in
// units of 0.01 m. The globals made at game start hold the SDK and the cooked meshes, and most
// entry points return quietly while they are null. Loading a level builds its scene, contact
// rules, materials and level shape in that order, and ending it releases bodies before the meshes
// they use. A tick releases queued bodies, pushes actor state into the kit, simulates, then pulls
// poses back into the actors. Contacts met while simulating come back through the report object,
// which fills the actors' contact fields and sends their events.
NovodexGlobals* KNovodexData = nullptr;
// Bodies waiting to be released. The next tick frees them before simulating, and the contact
// report drops any pair that holds one of them.
TArray<NxActor*> a_NxActorsToDestroy;

// Static friction lies below dynamic friction on rows 0 to 18, as the game was tuned.
const NovodexMaterialsParams g_st_NovodexMat[NOVODEX_NUM_MATERIALS] = {
    { 0.6f, 0.85f, 0.1f },  { 0.4f, 0.68f, 0.4f }, { 0.9f, 1.0f, 0.4f },   { 0.8f, 0.95f, 0.1f },
    { 0.7f, 0.9f, 0.2f },   { 0.7f, 0.9f, 0.3f },  { 0.5f, 0.8f, 0.3f },   { 0.35f, 0.56f, 0.4f },
    { 0.35f, 0.56f, 0.4f }, { 0.5f, 0.8f, 0.4f },  { 0.5f, 0.8f, 0.1f },   { 0.35f, 0.56f, 0.7f },
    { 0.5f, 0.8f, 0.6f },   { 0.4f, 0.68f, 0.4f }, { 0.4f, 0.95f, 0.7f },  { 0.2f, 0.32f, 0.1f },
    { 0.3f, 0.44f, 0.1f },  { 0.25f, 0.32f, 0.6f }, { 0.3f, 0.44f, 0.1f }, { 0.f, 0.f, 0.f },
};

// The SDK and the cooking library are given this object's address, so it must live as long as they
// do; static storage sees to that.
static PHY_cl_NovodexAllocator g_cl_NovodexAllocator;
static PHY_cl_NovodexContactReport g_clNovodexContactReport;

/*-----------------------------------------------------------------------------
    The kit allocator.
-----------------------------------------------------------------------------*/

void* PHY_cl_NovodexAllocator::malloc(size_t Size)
{
    // Each push needs its own pop. FastMem stays pushed through the retry, MainMem lies on top of
    // it only for the second attempt, and the last pop gives the caller back its own block.
    GMalloc->PushMemblock(SMemBlock::FastMem);
    void* Memory = nullptr;
    // A limit of -1 means that any size may try FastMem. Otherwise the size must be below the
    // limit: with a limit of 4096, a request for 4096 bytes goes straight to MainMem.
    if (GMaxSizeAllocationBeforeRetry == -1 || (size_t)GMaxSizeAllocationBeforeRetry > Size)
        Memory = appMalloc(Size, "NOVODEX");
    if (!Memory)
    {
        GMalloc->PushMemblock(SMemBlock::MainMem);
        Memory = appMalloc(Size, "NOVODEX");
        GMalloc->PopMemblock();
        if (!Memory)
            appMallocFailureMessage(Size, "NOVODEX", "MallocRetry");
    }
    GMalloc->PopMemblock();
    return Memory;
}

void* PHY_cl_NovodexAllocator::mallocDEBUG(size_t Size, const char*, int)
{
    // Unlike malloc, this takes whatever memory block is current and hands back zeroed memory.
    void* Memory = appMalloc(Size, "NOVODEX mallocDEBUG");
    if (!Memory)
        appMallocFailureMessage(Size, "NOVODEX mallocDEBUG", "Malloc");
    else
        appMemset(Memory, 0, (INT)Size);
    return Memory;
}

void* PHY_cl_NovodexAllocator::realloc(void* Memory, size_t Size)
{
    void* Moved = appRealloc(Memory, Size, "NOVODEX Realloc");
    // A null result for size 0 is an ordinary free, so only a non-zero size is reported as a
    // failure.
    if (!Moved && Size)
        appMallocFailureMessage(Size, "NOVODEX Realloc", "Realloc");
    return Moved;
}

void PHY_cl_NovodexAllocator::free(void* Memory)
{
    appFree(Memory);
}

/*-----------------------------------------------------------------------------
    Start and end.
-----------------------------------------------------------------------------*/

void KInitGameNovodex()
{
    if (KNovodexData)
        return;
    void* Block = appMalloc(sizeof(NovodexGlobals), "NovodexGlobals");
    if (!Block)
    {
        appMallocFailureMessage(sizeof(NovodexGlobals), "NovodexGlobals", "Malloc");
        return;
    }
    appMemset(Block, 0, sizeof(NovodexGlobals));
    NovodexGlobals* G = new (Block) NovodexGlobals();
    G->SimParams = { 0.002f, 0.001f, 0.01f, -2.f, 1.f, 1.f, 20.f, 1.f };
    G->PhysicsSDK = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &g_cl_NovodexAllocator, nullptr, NxPhysicsSDKDesc());
    if (!G->PhysicsSDK)
    {
        // Without an SDK there is no kit: every entry point keeps finding none.
        G->~NovodexGlobals();
        appFree(Block);
        return;
    }
    // The eight floats are read as an array starting at SkinWidth and paired with the parameter
    // ids that follow NX_SKIN_WIDTH. The order of SimParams' fields must therefore match the order
    // of the ids, or values land on the wrong parameters.
    const FLOAT* Values = &G->SimParams.SkinWidth;
    for (INT i = 0; i < 8; i++)
        G->PhysicsSDK->setParameter((NxParameter)(NX_SKIN_WIDTH + i), Values[i]);
    G->PhysicsSDK->setParameter(NX_CCD_EPSILON, 0.002f);
    NxInitCooking(&g_cl_NovodexAllocator, nullptr);
    // Published last, so a start that fails part way leaves the pointer null and the other entry
    // points idle.
    KNovodexData = G;
}

void KTermGameNovodex()
{
    if (!KNovodexData)
        return;
    // The SDK object itself stays: the kit is made once per run.
    KNovodexData->~NovodexGlobals();
    appFree(KNovodexData);
    KNovodexData = nullptr;
}

NxScene* NovodexScene()
{
    // Index 0 is enough because KInitLevelNovodex ends an existing scene before it creates the
    // next.
    if (!KNovodexData || !KNovodexData->PhysicsSDK || !KNovodexData->PhysicsSDK->getNbScenes())
        return nullptr;
    return KNovodexData->PhysicsSDK->getScene(0);
}

FLevelPhysicsSettings LevelPhysicsSettings(ULevel* Level)
{
    // With no level, level info or default volume, the settings keep the values they were
    // constructed with.
    FLevelPhysicsSettings Settings;
    ALevelInfo* Info = Level ? Level->GetLevelInfo() : nullptr;
    // The level info's layout carries no physics settings of its own: the
    // level's default physics volume gives the gravity.
    if (Info)
        if (APhysicsVolume* Volume = Info->GetDefaultPhysicsVolume())
            Settings.DefaultGravity = Volume->Gravity.Z;
    return Settings;
}

/*-----------------------------------------------------------------------------
    The level's scene.
-----------------------------------------------------------------------------*/

NxU16 NovodexMaterialIndex(UMaterial* Material)
{
    if (!Material)
        return 0;
    // A byte beyond the kit's materials names none of them.
    const BYTE Index = Material->MaterialSurfaceType.NxMaterial;
    // Index 200, for example, ends on the last row, whose zero friction and restitution make the
    // surface frictionless and without bounce of its own.
    return Index < NOVODEX_NUM_MATERIALS ? Index : NOVODEX_NUM_MATERIALS - 1;
}

void InitNovodexMaterials()
{
    NxScene* Scene = NovodexScene();
    // A new scene already holds one default material, so more than one means the table has been
    // loaded.
    if (!Scene || Scene->getNbMaterials() > 1)
        return;
    // The default material counts as index 0 and is overwritten by row 0 below, which keeps table
    // rows and scene indices equal.
    while (Scene->getNbMaterials() < NOVODEX_NUM_MATERIALS)
        Scene->createMaterial(NxMaterialDesc());
    for (NxU16 i = 0; i < NOVODEX_NUM_MATERIALS; i++)
    {
        NxMaterial* M = Scene->getMaterialFromIndex(i);
        M->setDynamicFriction(g_st_NovodexMat[i].fDynFriction);
        M->setStaticFriction(g_st_NovodexMat[i].fStatFriction);
        M->setRestitution(g_st_NovodexMat[i].fRestitution);
        // Rows 0 and 1 touching give a dynamic friction of 0.85 * 0.68 = 0.578 and a restitution
        // of (0.1 + 0.4) / 2 = 0.25.
        M->setFrictionCombineMode(NX_CM_MULTIPLY);
        M->setRestitutionCombineMode(NX_CM_AVERAGE);
    }
}

void KInitLevelNovodex(ULevel* Level)
{
    if (!KNovodexData || !KNovodexData->PhysicsSDK)
        return;
    if (!Level)
    {
        KTermLevelNovodex(nullptr);
        return;
    }
    // The Entry map gets no scene of its own, and returning here leaves a scene that already
    // exists untouched.
    if (Level->URL.Map.Len() && !appStricmp(*Level->URL.Map, "Entry"))
        return;
    NxSceneDesc Desc;
    // Engine units become metres: a gravity of -950 gives -9.5.
    Desc.gravity = NxVec3(0.f, 0.f, 0.01f * LevelPhysicsSettings(Level).DefaultGravity);
    // Null is passed on purpose: the old scene and the cooked meshes go, but this level's triangle
    // list survives for use below. It has to come before the level shape is made, since it also
    // empties the mesh lists.
    if (KNovodexData->PhysicsSDK->getNbScenes())
        KTermLevelNovodex(nullptr);
    NxScene* Scene = KNovodexData->PhysicsSDK->createScene(Desc);
    if (!Scene)
        return;
    // Pairs within group 0 reach the contact report; a pair with a member in group 1 is ignored
    // altogether.
    Scene->setActorGroupPairFlags(0, 0, NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH);
    Scene->setActorGroupPairFlags(0, 1, NX_IGNORE_PAIR);
    Scene->setActorGroupPairFlags(1, 1, NX_IGNORE_PAIR);
    InitNovodexMaterials();
    if (!Level->pNovodexTriList)
        KCreateLevelTrilist(Level);
    KCreateShapeFromTrilist(Level->pNovodexTriList, Level);
    Scene->setUserContactReport(&g_clNovodexContactReport);
}

void KTermLevelNovodex(ULevel* Level)
{
    // These two run even without a kit. FreeActiveRagdolls only frees the list nodes; it does not
    // stop the actors.
    TermNovodexClothes();
    FreeActiveRagdolls();
    if (!KNovodexData)
        return;
    NxPhysicsSDK* Sdk = KNovodexData->PhysicsSDK;
    if (NxScene* Scene = NovodexScene())
    {
        // Taking the last body each time avoids indexing a list that shrinks. The loop ends only
        // if ReleaseNxActor removes the body at once rather than queueing it.
        while (Scene->getNbActors())
            ReleaseNxActor(*Scene->getActors()[Scene->getNbActors() - 1], true);
        for (NxU16 i = 0; i < NOVODEX_NUM_MATERIALS; i++)
            if (NxMaterial* M = Scene->getMaterialFromIndex(i))
                Scene->releaseMaterial(*M);
        Sdk->releaseScene(*Scene);
    }
    // Whatever waited for release went with the scene.
    a_NxActorsToDestroy.Empty();
    if (Level && Level->pNovodexTriList)
    {
        delete Level->pNovodexTriList;
        Level->pNovodexTriList = nullptr;
    }
    // Meshes go after the scene because its shapes refer to them until they are released.
    for (INT i = 0; i < KNovodexData->TriangleMeshes.Num(); i++)
        Sdk->releaseTriangleMesh(*KNovodexData->TriangleMeshes(i));
    KNovodexData->TriangleMeshes.Empty();
    for (INT i = 0; i < KNovodexData->ConvexMeshes.Num(); i++)
        Sdk->releaseConvexMesh(*KNovodexData->ConvexMeshes(i));
    KNovodexData->ConvexMeshes.Empty();
}

void KReleaseLevelScene(ULevel* Level)
{
    KTermLevelNovodex(Level);
    if (!Level)
        return;
    for (INT i = 0; i < Level->Actors.Num(); i++)
    {
        AActor* const Actor = Level->Actors(i);
        if (!Actor)
            continue;
        // The scene's bodies are gone, so the actors' pointers to them must go too.
        // KInitSkeletonNovodex takes a non-null KSkelModels entry for a live body and would reuse
        // a stale one.
        if (Actor->KinemParamsPtr)
            Actor->KinemParamsPtr->NovodexData = nullptr;
        if (USkeletalMeshInstance* const Skeletal = Actor->MeshInstance ? Actor->MeshInstance->GetUSkeletalMeshInstance() : nullptr)
        {
            Skeletal->KSkelModels.Empty();
            Skeletal->KSkelJoints.Empty();
        }
    }
}

/*-----------------------------------------------------------------------------
    The tick.
-----------------------------------------------------------------------------*/

static KParams* ParamsOf(AActor* Actor)
{
    return Actor ? Actor->KinemParamsPtr : nullptr;
}

void KTickLevelNovodex(ULevel* Level, FLOAT DeltaTime)
{
    if (!KNovodexData)
        return;
    const FLevelPhysicsSettings Settings = LevelPhysicsSettings(Level);
    NxScene* Scene = NovodexScene();
    if (Settings.bFreezeKinem || !Scene)
        return;
    // Only the simulation runs on scaled time; ragdoll age and sleep time below use the plain
    // DeltaTime.
    const FLOAT KDelta = DeltaTime * Settings.KTimeScale;
    Scene->setTiming(0.035f, 1, true);

    for (INT i = 0; i < a_NxActorsToDestroy.Num(); i++)
        Scene->releaseActor(*a_NxActorsToDestroy(i));
    a_NxActorsToDestroy.Empty();

    for (NxU32 i = 0; i < Scene->getNbActors(); i++)
    {
        NxActor* Kit = Scene->getActors()[i];
        AActor* Actor = (AActor*)Kit->userData;
        // KInitSkeletonNovodex sets userData on a skeleton's first body only, so its other bodies
        // are passed over here and the actor is handled once.
        if (!Actor || !Kit->isDynamic())
            continue;
        UpdateNovodexActorFromActor(Kit, Actor, DeltaTime);
        if (KParams* P = ParamsOf(Actor))
        {
            // Cleared before simulating, because the contact report sets it again during the step.
            // Clearing it later would wipe this tick's contacts.
            P->bContactingLevel = 0;
            if (P->eType == eUseSkeletonKParam && Actor->Mesh && Actor->Mesh->GetUSkeletalMesh())
                UpdateNovodexSkeleton(Actor);
        }
    }

    Scene->simulate(KDelta);
    // Waits for the step to finish, so the poses read below are the new ones.
    Scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    Scene->flushStream();

    for (NxU32 i = 0; i < Scene->getNbActors(); i++)
    {
        NxActor* Kit = Scene->getActors()[i];
        AActor* Actor = (AActor*)Kit->userData;
        // Comes before the sleep test so that a resting ragdoll ages too. True means the ragdoll
        // was just stopped and its body may be gone, so Kit must not be touched afterwards.
        if (Actor && bRagdollDestroyedWhenNeeded(Actor, DeltaTime))
            continue;
        KParams* P = ParamsOf(Actor);
        if (!Actor || !P || !Kit->isDynamic())
            continue;
        if (!Kit->isSleeping())
        {
            // -1 marks a body as awake. With ticks of 0.05 s, falling asleep gives 0, then 0.05,
            // then 0.1.
            P->KTimeAsleep = -1.f;
            if (Actor->Physics == PHYS_RigidBody && Actor->KEnabled)
                UpdateActorFromNovodexActor(Level, Actor, Kit, DeltaTime);
            else if (Actor->Physics == PHYS_Ragdoll)
                UpdateRagdollFromNovodex(Level, Actor, Kit);
        }
        else
            P->KTimeAsleep = P->KTimeAsleep == -1.f ? 0.f : P->KTimeAsleep + DeltaTime;
    }

    // Cloth moves only while its actor is seen and is no ragdoll.
    if (g_MeshInstanceForClothes)
        if (AActor* const Owner = g_MeshInstanceForClothes->GetActor())
            if (Owner->Level && Owner->Level->TimeSeconds - Owner->LastRenderTime < 0.5f
                && Owner->Physics != PHYS_Ragdoll)
                UpdateClothesFromNovodex();
    // While debug drawing is on, the kit's view of the scene joins the frame's temporary lines.
    if (KNovodexData->PhysicsSDK->getParameter(NX_VISUALIZATION_SCALE) != 0.f)
        NovodexDebugRenderer.renderData(*Scene->getDebugRenderable());
}

/*-----------------------------------------------------------------------------
    Contacts.
-----------------------------------------------------------------------------*/

void PHY_cl_NovodexContactReport::onContactNotify(NxContactPair& Pair, NxU32)
{
    INT Points = 0, Patches = 0;
    NxVec3 PosSum, ForceSum, NormalSum;
    NxContactStreamIterator It(Pair);
    while (It.goNextPatch())
    {
        Patches++;
        // The normal is added once per patch, but position and force once per point, hence the two
        // divisors. Patches of 3 and 1 points divide the position by 4 and the normal by 2.
        NormalSum = NormalSum + It.getPatchNormal();
        while (It.goNextPoint())
        {
            Points++;
            PosSum = PosSum + It.getPoint();
            ForceSum = ForceSum + It.getPatchNormal() * It.getPointNormalForce();
        }
    }
    // Guards both divisions, since a point can only come from a patch.
    if (!Points)
        return;
    const NxVec3 AvgPos = PosSum * (1.f / Points), AvgForce = ForceSum * (1.f / Points);
    const NxVec3 AvgNormal = NormalSum * (1.f / Patches);

    for (INT Side = 0; Side < 2; Side++)
    {
        AActor* Engine[2];
        FLOAT Threshold[2];
        NxVec3 Velocity[2];
        // Both bodies are read again for each side, so whatever the first side's events changed,
        // including a body newly queued for release, is seen before the second side is handled.
        for (INT j = 0; j < 2; j++)
        {
            NxActor* Kit = Pair.actors[j];
            if (a_NxActorsToDestroy.FindItemIndex(Kit) != INDEX_NONE)
                return;
            Engine[j] = Kit ? (AActor*)Kit->userData : nullptr;
            KParams* P = ParamsOf(Engine[j]);
            // Only the body its actor names as its own brings in a velocity and a threshold;
            // others count as standing still.
            const bool bOwn = P && Kit && P->NovodexData == Kit && Kit->isDynamic();
            Threshold[j] = bOwn ? P->KImpactThreshold : 0.f;
            Velocity[j] = bOwn ? Kit->getLinearVelocity() : NxVec3();
        }
        NxVec3 Rel = Velocity[1] - Velocity[0];
        if (!Rel.isZero())
            Rel = Rel * 100.f;
        const FLOAT Speed = Rel.magnitude();

        AActor* Self = Engine[Side];
        AActor* Other = Engine[1 - Side];
        NxActor* SelfKit = Pair.actors[Side];
        NxActor* OtherKit = Pair.actors[1 - Side];
        KParams* P = ParamsOf(Self);
        if (!P || !SelfKit || !SelfKit->isDynamic())
            continue;
        // Rel is body 1 minus body 0, so the sign turns it into each side's own motion against the
        // other. If body 0 moves at 3 m/s along X into a still body, Rel.x is -300 and side 0 gets
        // an ImpactVel.X of 300.
        const FLOAT Sign = Side == 0 ? -1.f : 1.f;
        const FVector ImpactVel(Rel.x * Sign, Rel.y * Sign, Rel.z * Sign);
        const FVector ImpactPos(AvgPos.x * 100.f, AvgPos.y * 100.f, AvgPos.z * 100.f);
        const FVector ImpactNormal(AvgNormal.x * Sign, AvgNormal.y * Sign, AvgNormal.z * Sign);
        const FLOAT NormalForce = AvgForce.isZero() ? 0.f : 100.f * AvgForce.magnitude();
        // Anything static or without an actor counts as level, which includes the secondary bodies
        // of a ragdoll. With several such pairs in a tick, the last one reported fills the region
        // fields.
        if (!Other || !OtherKit || !OtherKit->isDynamic())
        {
            P->bContactingLevel = 1;
            P->ContactRegionCenter = ImpactPos;
            P->ContactRegionNormal = ImpactNormal;
            P->ContactRegionNormalForce = NormalForce;
        }
        if (Other && Speed > 100.f)
            Other->eventBump(Self);
        // A threshold of 0 turns the impact event off. The comparison is strict: at 200, a speed
        // of 200 sends nothing.
        if (Threshold[Side] != 0.f && Speed > Threshold[Side])
        {
            // Passed as an untyped block, so the order of these fields is the event's parameter
            // layout and must not change on its own.
            struct { AActor* Other; FVector Pos, ImpactVel, ImpactNorm; } Parms = { Other, ImpactPos, ImpactVel, ImpactNormal };
            Self->SendEvent(ENGINE_KImpact, &Parms);
        }
    }
}
