/*=============================================================================
    PhysicsWatch.cpp: the log lines that follow the soft bodies and the
    rigid-body kit of the level a run plays, frame by frame: each verlet
    body once its topology is made, where its wind samples the noise,
    where the lowest element of one the wind blows or that carries an actor
    hangs, what a trace last met of it, how many actors press on it and
    what it carries; the kit's debug drawing and what it drew, its
    materials, what a ragdoll's bodies weigh, and the cloth points of the
    one mesh that wears clothes.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "Engine.h"
#include "PhysicsKit.h"
#include "PhysicsRagdoll.h"
#include "VerletManager.h"
#include "physics/NxPhysics.h"

namespace
{

// The world place of the verlet body's lowest element.
FVector LowestElement(AVerlet* Verlet)
{
    const FMatrix ToWorld = Verlet->LocalToWorld();
    FVector Lowest = Verlet->Location;
    for (INT i = 0; i < Verlet->GetNumElements(); i++)
    {
        const FVector At = ToWorld.TransformFVector(Verlet->mpv_Position(i));
        if (i == 0 || At.Z < Lowest.Z)
            Lowest = At;
    }
    return Lowest;
}

// The elements a trace last met: a patch's quad, a rope's link.
FString MetElements(AVerlet* Verlet)
{
    if (AVerletPatch* const Patch = Cast<AVerletPatch>(Verlet))
        return FString::Printf("%i %i %i %i", Patch->hitVertex1, Patch->hitVertex2, Patch->hitVertex3, Patch->hitVertex4);
    if (AVerletRope* const Rope = Cast<AVerletRope>(Verlet))
        return FString::Printf("%i %i", Rope->hitVertex1, Rope->hitVertex2);
    return FString();
}

// Whether the body's swing is followed: a wind blows it, or it carries an actor.
UBOOL Followed(AVerlet* Verlet)
{
    USoftBody* const Body = Verlet->GetSoftBody();
    return !Verlet->windMin.IsZero() || !Verlet->windMax.IsZero() || (Body && Body->attachedActors.Num());
}

// Where on the wind's noise the soft body's vertices sample it, once they are
// made: the span of their u and v over its free and fixed vertices alike.
void WatchWindSamples(FPhysicsWatch::FSoftBody& Seen, AVerlet* Verlet, USoftBody* Body)
{
    if (Seen.bWindSampled || !Body || !Body->vertices.Num())
        return;
    Seen.bWindSampled = 1;
    FLOAT MinU = Body->vertices(0).u, MaxU = MinU, MinV = Body->vertices(0).v, MaxV = MinV;
    for (INT i = 1; i < Body->vertices.Num(); i++)
    {
        MinU = Min(MinU, Body->vertices(i).u);
        MaxU = Max(MaxU, Body->vertices(i).u);
        MinV = Min(MinV, Body->vertices(i).v);
        MaxV = Max(MaxV, Body->vertices(i).v);
    }
    GLog->Logf("Verlet %s: its wind sampled over u %.4f to %.4f, v %.4f to %.4f, frame %i", Verlet->GetName(), MinU,
               MaxU, MinV, MaxV, GWatchFrame);
}

void WatchVerlet(FPhysicsWatch& Watch, AVerlet* Verlet)
{
    UBOOL bNew = 0;
    FPhysicsWatch::FSoftBody* const Seen = RecordOf(Watch.SoftBodies, &FPhysicsWatch::FSoftBody::Verlet, Verlet, bNew);
    if (!Seen || !Verlet->mb_Init)
        return;
    const FVector Lowest = LowestElement(Verlet);
    USoftBody* const Body = Verlet->GetSoftBody();
    if (!Seen->bMade)
    {
        Seen->bMade = 1;
        Seen->Lowest = Lowest;
        Seen->Met = MetElements(Verlet);
        GLog->Logf("Verlet %s: %s of %i elements, %i constraints, soft body %i, lowest at (%.1f, %.1f, %.1f), frame %i",
                   Verlet->GetName(), Verlet->GetClass()->GetName(), Verlet->GetNumElements(),
                   Verlet->GetNumConstraints(), Body != nullptr, Lowest.X, Lowest.Y, Lowest.Z, GWatchFrame);
    }
    else if (GWatchFrame % PLAYER_PlaceFrames == 0 && (Lowest - Seen->Lowest).Size() > 1.f && Followed(Verlet))
    {
        Seen->Lowest = Lowest;
        GLog->Logf("Verlet %s: lowest at (%.1f, %.1f, %.1f), frame %i", Verlet->GetName(), Lowest.X, Lowest.Y,
                   Lowest.Z, GWatchFrame);
    }
    WatchWindSamples(*Seen, Verlet, Body);
    // Its render buffers once first filled: a double-sided sheet draws each
    // corner and each triangle twice.
    UVerletInterface* const Slot = gVerletManager ? gVerletManager->InterfaceOf(Verlet) : nullptr;
    if (!Seen->bDrawn && Slot && Slot->IndexBuffer.Indices.Num())
    {
        Seen->bDrawn = 1;
        GLog->Logf("Verlet %s: drawn with %i vertices, %i indices, frame %i", Verlet->GetName(),
                   Slot->VertexBuffer.Vertices.Num(), Slot->IndexBuffer.Indices.Num(), GWatchFrame);
    }
    const FString Met = MetElements(Verlet);
    if (Met != Seen->Met)
    {
        Seen->Met = Met;
        GLog->Logf("Verlet %s: a trace met elements %s, frame %i", Verlet->GetName(), *Met, GWatchFrame);
    }
    const INT Near = Body ? Body->collActors.Num() : 0;
    if (Near != Seen->NearActors)
    {
        Seen->NearActors = Near;
        if (Near)
            GLog->Logf("Verlet %s: %i actors near it, the first %s, frame %i", Verlet->GetName(), Near,
                       Body->collActors(0).actor ? Body->collActors(0).actor->GetName() : "none", GWatchFrame);
    }
    if (Body && Body->attachedActors.Num() && !Seen->bCarrying && Body->attachedActors(0).actor)
    {
        Seen->bCarrying = 1;
        AActor* const Carried = Body->attachedActors(0).actor;
        GLog->Logf("Verlet %s: carries %s at (%.1f, %.1f, %.1f), frame %i", Verlet->GetName(), Carried->GetName(),
                   Carried->Location.X, Carried->Location.Y, Carried->Location.Z, GWatchFrame);
    }
}

// The kit bodies of a ragdoll's bones: what they weigh together and the
// fastest any of them spins (radians a second); 0 without any.
struct FRagdollBodies
{
    FLOAT Mass = 0.f;
    FLOAT FastestSpin = 0.f;
};

FRagdollBodies RagdollBodies(AActor* Ragdoll)
{
    UMeshInstance* const Instance = Ragdoll && Ragdoll->Mesh ? Ragdoll->Mesh->MeshGetInstance(Ragdoll) : nullptr;
    USkeletalMeshInstance* const Skeletal = Instance ? Instance->GetUSkeletalMeshInstance() : nullptr;
    FRagdollBodies Bodies;
    for (INT b = 0; Skeletal && b < Skeletal->KSkelModels.Num(); b++)
        if (const NxActor* const Body = (const NxActor*)Skeletal->KSkelModels(b))
        {
            Bodies.Mass += Body->getMass();
            Bodies.FastestSpin = Max(Bodies.FastestSpin, (FLOAT)Body->getAngularVelocity().magnitude());
        }
    return Bodies;
}

void WatchKit(FPhysicsWatch& Watch)
{
    NxScene* const Scene = KNovodexData ? NovodexScene() : nullptr;
    if (!Scene)
        return;
    NxPhysicsSDK* const SDK = KNovodexData->PhysicsSDK;
    const FLOAT Scale = SDK->getParameter(NX_VISUALIZATION_SCALE);
    const FString Drawing = FString::Printf(
        "scale %.2f, shapes %.0f, contacts %.0f, joint limits %.0f, collision %i", Scale,
        SDK->getParameter((NxParameter)39), SDK->getParameter((NxParameter)33), SDK->getParameter((NxParameter)29),
        KNovodexData->DebugDrawOpt & 1);
    if (!Watch.Drawing.Len())
        Watch.Drawing = Drawing;
    else if (Drawing != Watch.Drawing)
    {
        Watch.Drawing = Drawing;
        GLog->Logf("Physics kit: debug drawing %s, frame %i", *Drawing, GWatchFrame);
    }
    const NxDebugRenderable& Drawn = Scene->DebugRenderable;
    const INT Lines = Scale != 0.f ? (INT)Drawn.getNbLines() : 0;
    if ((Lines != 0) != (Watch.DrawnLines != 0))
        GLog->Logf("Physics kit: %i debug lines, %i points, %i triangles drawn, frame %i", Lines,
                   (INT)Drawn.getNbPoints(), (INT)Drawn.getNbTriangles(), GWatchFrame);
    Watch.DrawnLines = Lines;
    for (NxU16 i = 0; i < Scene->getNbMaterials() && i < ARRAY_COUNT(Watch.Materials); i++)
    {
        const NxMaterial* const Material = Scene->getMaterialFromIndex(i);
        if (!Material)
            continue;
        const FString Said = FString::Printf("friction %.2f static, %.2f dynamic, bounce %.2f",
                                             Material->getStaticFriction(), Material->getDynamicFriction(),
                                             Material->getRestitution());
        if (!Watch.Materials[i].Len())
            Watch.Materials[i] = Said;
        else if (Said != Watch.Materials[i])
        {
            Watch.Materials[i] = Said;
            GLog->Logf("Physics kit: material %i %s, frame %i", (INT)i, *Said, GWatchFrame);
        }
    }
    // What the newest ragdoll's bodies weigh in the kit, once one runs:
    // the mass its ragdolls are given comes to that.
    const FRagdollBodies Ragdoll = g_pActiveRagdolls ? RagdollBodies(g_pActiveRagdolls->RagdollActor) : FRagdollBodies();
    if (Ragdoll.Mass > 0.f && Ragdoll.Mass != Watch.RagdollMass)
    {
        Watch.RagdollMass = Ragdoll.Mass;
        GLog->Logf("Physics kit: ragdoll mass %.1f, frame %i", Ragdoll.Mass, GWatchFrame);
    }
    // The fastest its bones spun so far, each time that grows by a hundredth:
    // the kit holds every body at or under its greatest spin.
    if (Ragdoll.FastestSpin >= Watch.RagdollSpin + 0.01f)
    {
        Watch.RagdollSpin = Ragdoll.FastestSpin;
        GLog->Logf("Physics kit: ragdoll spins at %.2f radians a second, frame %i", Ragdoll.FastestSpin, GWatchFrame);
    }
    AActor* const Dressed = g_MeshInstanceForClothes ? g_MeshInstanceForClothes->GetActor() : nullptr;
    if (g_NbPointsOnClothes != Watch.ClothPoints)
    {
        Watch.ClothPoints = g_NbPointsOnClothes;
        GLog->Logf("Clothes of %s: %i points, frame %i", Dressed ? Dressed->GetName() : "none", g_NbPointsOnClothes,
                   GWatchFrame);
    }
}

// The fastest a rigid body moved along X so far, each time that grows by a
// hundredth: what the kit gives it, in world units a second.
void WatchRigidBody(FPhysicsWatch& Watch, AKActor* Body)
{
    UBOOL bNew = 0;
    FPhysicsWatch::FRigidBody* const Seen = RecordOf(Watch.RigidBodies, &FPhysicsWatch::FRigidBody::Body, Body, bNew);
    const FLOAT AlongX = Abs(Body->Velocity.X);
    if (!Seen || AlongX < Seen->FastestX + 0.01f)
        return;
    Seen->FastestX = AlongX;
    GLog->Logf("Rigid body %s: fastest along X %.2f, frame %i", Body->GetName(), AlongX, GWatchFrame);
}

} // namespace

void ReportPhysics(UEngine* Engine, FPhysicsWatch& Watch)
{
    ULevel* const Level = WatchedLevel(Engine, Watch);
    if (!Level)
        return;
    for (FPhysicsWatch::FSoftBody& Seen : Watch.SoftBodies)
        if (Seen.Verlet && (Level->Actors.FindItemIndex(Seen.Verlet) == INDEX_NONE || Seen.Verlet->bDeleteMe))
            Seen = FPhysicsWatch::FSoftBody();
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (AVerlet* const Verlet = Cast<AVerlet>(Level->Actors(i)); Verlet && !Verlet->bDeleteMe)
            WatchVerlet(Watch, Verlet);
    for (FPhysicsWatch::FRigidBody& Seen : Watch.RigidBodies)
        if (Seen.Body && (Level->Actors.FindItemIndex(Seen.Body) == INDEX_NONE || Seen.Body->bDeleteMe))
            Seen = FPhysicsWatch::FRigidBody();
    for (INT i = 0; i < Level->Actors.Num(); i++)
        if (AKActor* const Body = Cast<AKActor>(Level->Actors(i)); Body && !Body->bDeleteMe && Body->KinemParamsPtr)
            WatchRigidBody(Watch, Body);
    WatchKit(Watch);
}
