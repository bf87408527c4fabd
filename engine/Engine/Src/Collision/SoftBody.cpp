/*=============================================================================
    SoftBody.cpp: the soft body's vertices, its wind, drag and force sums,
    the Verlet integrator and its bounds.
=============================================================================*/
#include "PhysicsShapes.h"
#include "Primitive.h"
#include "SoftBody.h"
#include "VerletClasses.h"
#include "SoftBodyLimits.h"
#include "ActorServices.h"

// Moves a set of points that shadow the elements of an AVerlet actor. Build fills the vertices
// from the actor; each Update then refreshes the parameters, smooths the step length, gathers
// neighbours, turns wind, drag and impulses into accelerations, integrates, and lets the collision
// passes correct the result before the bounds are rebuilt. Speed is stored only as the gap between
// pos and prevPos, so code that moves one without the other changes the speed. Vertex positions
// are in the actor's space, and the force and integration loops skip fixed vertices.
IMPLEMENT_CLASS(USoftBody)

/*-----------------------------------------------------------------------------
    Gradient noise.
-----------------------------------------------------------------------------*/

FInitedPerlinNoise NoiseMaker;

namespace
{
    // The tables' own generator (the C standard's example), seeded once.
    struct FNoiseRand
    {
        DWORD Seed = 1;
        // The product wraps modulo 2^32 and the upper bits are returned, so results run from 0 to
        // 32767. From Seed 1 the first call gives 16838.
        INT Next()
        {
            Seed = Seed * 1103515245u + 12345u;
            return (INT)((Seed / 65536u) % 32768u);
        }
        // Runs from -1 to 255/256: a draw of 16838 leaves 454 modulo 512, and (454 - 256) / 256 is
        // about 0.773.
        FLOAT Gradient() { return (FLOAT)((Next() % 512) - 256) / 256.f; }
    };

    template<INT N> void Normalise(FLOAT (&V)[N])
    {
        DOUBLE Sum = 0.0;
        for (INT i = 0; i < N; i++)
            Sum += (DOUBLE)V[i] * V[i];
        // A vector of zeros stays as it is, because there is no length to divide by.
        if (Sum <= 0.0)
            return;
        const FLOAT Scale = (FLOAT)(1.0 / appSqrt(Sum));
        for (INT i = 0; i < N; i++)
            V[i] *= Scale;
    }

    // The slope is zero at 0 and at 1, so neighbouring noise cells join without a crease. 0.25
    // becomes 0.15625.
    inline FLOAT SCurve(FLOAT T) { return T * T * (3.f - 2.f * T); }
    inline FLOAT Lerp(FLOAT T, FLOAT A, FLOAT B) { return A + T * (B - A); }
}

FInitedPerlinNoise::FInitedPerlinNoise()
{
    // A fixed seed gives the same tables on every run. They also depend on the order of the draws,
    // so moving or adding a call to Rand changes all the noise after it.
    FNoiseRand Rand;
    for (INT i = 0; i < 256; i++)
    {
        p[i] = i;
        g1[i] = Rand.Gradient();
        for (INT j = 0; j < 2; j++)
            g2[i][j] = Rand.Gradient();
        Normalise(g2[i]);
        for (INT j = 0; j < 3; j++)
            g3[i][j] = Rand.Gradient();
        Normalise(g3[i]);
    }
    // Entries are only swapped, so p stays a permutation of 0 to 255.
    for (INT i = 255; i > 0; i--)
        Exchange(p[i], p[Rand.Next() % 256]);
    // Noise2 adds a cell number of up to 255 to an entry of up to 255, so it indexes up to 510;
    // the repeated rows spare it a wrap. The loop must ascend: its last two rounds read rows 256
    // and 257, which its first two rounds wrote.
    for (INT i = 0; i < 258; i++)
    {
        p[256 + i] = p[i];
        g1[256 + i] = g1[i];
        for (INT j = 0; j < 2; j++)
            g2[256 + i][j] = g2[i][j];
        for (INT j = 0; j < 3; j++)
            g3[256 + i][j] = g3[i][j];
    }
}

FLOAT FPerlinNoise::Noise2(FLOAT X, FLOAT Y) const
{
    // The cast to INT rounds towards zero, which finds the cell's lower edge only for positive
    // numbers, hence the shift. 4096 is 16 * 256, so the cell stays the same: X = -0.25 becomes
    // 4095.75, giving cells 255 and 0 with offsets 0.75 and -0.25.
    const FLOAT TX = X + 4096.f;
    const INT Bx0 = ((INT)TX) & 255, Bx1 = (Bx0 + 1) & 255;
    const FLOAT Rx0 = TX - (INT)TX, Rx1 = Rx0 - 1.f;
    const FLOAT TY = Y + 4096.f;
    const INT By0 = ((INT)TY) & 255, By1 = (By0 + 1) & 255;
    const FLOAT Ry0 = TY - (INT)TY, Ry1 = Ry0 - 1.f;

    const INT i = p[Bx0], j = p[Bx1];
    auto Dot = [this](INT Index, FLOAT Rx, FLOAT Ry) { return Rx * g2[Index][0] + Ry * g2[Index][1]; };

    // At whole coordinates both weights and the first corner's offsets are zero, so the noise
    // there is exactly 0.
    const FLOAT Sx = SCurve(Rx0), Sy = SCurve(Ry0);
    const FLOAT A = Lerp(Sx, Dot(p[i + By0], Rx0, Ry0), Dot(p[j + By0], Rx1, Ry0));
    const FLOAT B = Lerp(Sx, Dot(p[i + By1], Rx0, Ry1), Dot(p[j + By1], Rx1, Ry1));
    return Lerp(Sy, A, B);
}

/*-----------------------------------------------------------------------------
    Vertices.
-----------------------------------------------------------------------------*/

USoftBody::USoftBody()
:   version(currentVersion), sbActor(nullptr), CollBoundingBox(0), prevRot(0, 0, 0), prevPos(0.f, 0.f, 0.f),
    gravity(0.f, 0.f, 0.f), windMin(0.f, 0.f, 0.f), windMax(0.f, 0.f, 0.f), windUNoise(0.f), windVNoise(0.f),
    windUPan(0.f), windVPan(0.f), collActor(0), attachPreferX(0), attachFlipZ(0), friction(0.f), collRepulse(0.f),
    nbIter(1), dragForce(0.f), hitDamping(1.f), windUOri(appFrand() * 256.f), windVOri(appFrand() * 256.f),
    lastRenderTime(-10.f), deltaTime(1.f / 30.f), prevDT(1.f / 30.f), slReInitialized(0)
{
    BoundingBox = FBox(0);
    BoundingSphere = FSphere(FVector(0.f, 0.f, 0.f), 0.f);
}

void USoftBody::Serialize(FArchive& Ar)
{
    // The order of the fields below is the stored layout; loading and saving share it, so a
    // reordered field would misread existing data.
    slReInitialized = 0;
    UPrimitive::Serialize(Ar);
    Ar << nbIter << *(UObject**)&sbActor << version;
    Ar << vertices << collPlanes << gravity << windMin << windMax;
    Ar << windUNoise << windVNoise << windUPan << windVPan << collActor;
    Ar << windUOri << windVOri << friction << collBoxes << collSpheres << CollBoundingBox;
    Ar << collRepulse << prevRot << prevPos << dragForce << hitDamping;
    SerializeExtra(Ar);
    // Raised only after SerializeExtra has run, which therefore still sees the version that was
    // loaded.
    if (Ar.IsLoading())
        version = currentVersion;
}

// Owner must not be null. Its present pose becomes the previous one, so that the first drag test
// sees no movement from before this call.
void USoftBody::Init(AVerlet* Owner)
{
    sbActor = Owner;
    prevRot = Owner->Rotation;
    prevPos = Owner->Location;
}

void USoftBody::Build()
{
    // The parameters come first, then one vertex for each element in the same order: GetPositions
    // and SetPositions rely on vertex i matching element i.
    UpdateFromActor();
    deltaTime = prevDT = 0.5f * sbActor->mf_Frequency;
    vertices.Empty(sbActor->muc_Element);
    const INT Count = sbActor->GetNumElements();
    for (INT i = 0; i < Count; i++)
    {
        FLOAT U = 0.f, V = 0.f;
        sbActor->GetUV(i, U, V);
        AddVertex(sbActor->mpst_Mask(i).Get(FVerletElementMask::muc_Static) ? VERTEXFLAG_Fixed : 0,
                  sbActor->mpv_Position(i), U, V);
    }
    UpdateBounds();
}

void USoftBody::AddVertex(VERTEXFLAG Flags, const FVector& Pos, FLOAT U, FLOAT V)
{
    // The zeroed slot starts without forces, and equal pos and prevPos mean that the vertex starts
    // at rest.
    FSBVertex& Vertex = vertices(vertices.AddZeroed());
    Vertex.flags = Flags;
    Vertex.pos = Vertex.prevPos = Pos;
    Vertex.u = U;
    Vertex.v = V;
}

void USoftBody::GetPositions()
{
    // Copies from the body to the actor. The smaller count guards against the two lists differing
    // in length; static elements keep the actor's own position.
    const INT Count = Min(sbActor->GetNumElements(), vertices.Num());
    for (INT i = 0; i < Count; i++)
        if (!sbActor->mpst_Mask(i).Get(FVerletElementMask::muc_Static))
            sbActor->mpv_Position(i) = vertices(i).pos;
}

void USoftBody::SetPositions()
{
    // Copies from the actor to the body. prevPos is left alone, so the next Solver call treats the
    // shift as speed.
    const INT Count = Min(sbActor->GetNumElements(), vertices.Num());
    for (INT i = 0; i < Count; i++)
        if (!sbActor->mpst_Mask(i).Get(FVerletElementMask::muc_Static))
            vertices(i).pos = sbActor->mpv_Position(i);
}

// Before the first step (a period of zero from a map) prevDT may be zero: the
// impulse is spread over the shortest step instead.
void USoftBody::AddImpulse(INT Index, const FVector& Impulse)
{
    // An index out of range is ignored. Solver later multiplies by the step squared, so dividing
    // by the step here leaves a change of speed: with a step of 0.05 and hitDamping 1, an impulse
    // of 10 becomes a force of 200 and moves the vertex 200 * 0.0025 = 0.5, which is 10 * 0.05.
    if (Index >= 0 && Index < vertices.Num())
        vertices(Index).instForce += Impulse / (prevDT > MinStep ? prevDT : MinStep);
}

/*-----------------------------------------------------------------------------
    One step.
-----------------------------------------------------------------------------*/

void USoftBody::Tick(FLOAT DeltaTime)
{
    // Update uses sbActor without testing it, so a body with no owner must stop here.
    if (sbActor)
        Update(DeltaTime);
}

void USoftBody::Update(FLOAT DeltaTime)
{
    UpdateFromActor();
    SmoothStepLength(DeltaTime);
    // FindCollidingActors only appends and may return early, so the old list has to go first. It
    // also reads attachedActors, which UpdateFromActor has just refilled.
    collActors.Empty();
    FindCollidingActors();

    // Between the sub-steps of one frame impulses and drag keep acting; the last one consumes them.
    const UBOOL bPartial = sbActor->mb_PartialTick;
    TArray<FVector> Saved;
    if (bPartial)
        for (INT i = 0; i < vertices.Num(); i++)
            Saved.AddItem(vertices(i).instForce);

    UpdateWind();
    AccumulateForces();
    // Constraints follow the integration, so the reaction forces they leave behind are first used
    // by AccumulateForces in the next step.
    Solver();
    SatisfyConstraints();
    UpdateAttachments();
    UpdateBounds();

    if (bPartial)
    {
        for (INT i = 0; i < vertices.Num() && i < Saved.Num(); i++)
            vertices(i).instForce = Saved(i);
    }
    else
    {
        // The pose is recorded only on the last sub-step, so drag measures the movement of the
        // whole frame.
        prevRot = sbActor->Rotation;
        prevPos = sbActor->Location;
    }
}

void USoftBody::SmoothStepLength(FLOAT DeltaTime)
{
    // The gap between pos and prevPos is a distance per step, so a sudden change of step length
    // would change the speed. Clamping and then blending spreads the change out: if dTDamping were
    // 0.1, a prevDT of 0.02 and a Step of 0.04 would give 0.022.
    const FLOAT Step = Clamp(DeltaTime, MinStep, MaxStep);
    deltaTime = prevDT = prevDT * (1.f - dTDamping) + dTDamping * Step;
}

void USoftBody::UpdateWind()
{
    // An axis whose two limits are both zero needs no noise and ends with a force of zero.
    const UBOOL bX = windMax.X != 0.f || windMin.X != 0.f;
    const UBOOL bY = windMax.Y != 0.f || windMin.Y != 0.f;
    const UBOOL bZ = windMax.Z != 0.f || windMin.Z != 0.f;
    for (INT i = 0; i < vertices.Num(); i++)
    {
        FSBVertex& V = vertices(i);
        if (IsFixed(V))
            continue;
        // The noise tables repeat every 256 cells, so this reduction keeps the argument small for
        // Noise2 without changing the sample.
        DOUBLE Nu = appFmod((DOUBLE)windUNoise * ((DOUBLE)V.u + windUOri), 256.0);
        DOUBLE Nv = appFmod((DOUBLE)windVNoise * ((DOUBLE)V.v + windVOri), 256.0);
        // Each axis moves the sample point on, so that the axes blow independently.
        FVector N(0.f, 0.f, 0.f);
        if (bX)
            N.X = 0.5f * NoiseMaker.Noise2((FLOAT)Nu, (FLOAT)Nv) + 0.5f;
        if (bY)
        {
            Nu = appFmod(Nu + 12.34, 256.0);
            Nv = appFmod(Nv + 56.78, 256.0);
            N.Y = 0.5f * NoiseMaker.Noise2((FLOAT)Nu, (FLOAT)Nv) + 0.5f;
        }
        // Continues from wherever the Y axis left the sample point: its U shift is 102.46 in all
        // when Y blows and 90.12 when it does not.
        if (bZ)
        {
            Nu = appFmod(Nu + 90.12, 256.0);
            Nv = appFmod(Nv + 34.56, 256.0);
            N.Z = 0.5f * NoiseMaker.Noise2((FLOAT)Nu, (FLOAT)Nv) + 0.5f;
        }
        // Assigned, not added, so wind never builds up over steps. The product is taken axis by
        // axis: limits of 10 and 30 with noise 0 give N = 0.5 and a force of 20.
        V.force = windMin + (windMax - windMin) * N;
    }
    windUOri = (FLOAT)appFmod(windUOri + windUPan * deltaTime, 256.0);
    windVOri = (FLOAT)appFmod(windVOri + windVPan * deltaTime, 256.0);

    // Must run before Update stores the new pose, because the drag is the difference between the
    // two.
    if (sbActor && !sbActor->mb_PartialTick && sbActor->Base
        && (sbActor->Location != prevPos || sbActor->Rotation != prevRot))
        UpdateDrag();
}

void USoftBody::UpdateDrag()
{
    if (dragForce < 0.00001f)
        return;
    const FRotationMatrix Now(sbActor->Rotation);
    const FRotationMatrix Before(prevRot);
    const FInverseRotationMatrix Back(sbActor->Rotation);
    for (INT i = 0; i < vertices.Num(); i++)
    {
        FSBVertex& V = vertices(i);
        if (IsFixed(V))
            continue;
        // The vertex's place in the world now and under the previous pose; the difference points
        // back along the movement. For an unrotated actor that moved 3 along X, a dragForce of 2
        // gives -6.
        const FVector WorldNow = sbActor->Location + Now.TransformNormal(V.pos);
        const FVector WorldBefore = prevPos + Before.TransformNormal(V.pos);
        V.instForce += Back.TransformNormal((WorldBefore - WorldNow) * dragForce);
    }
}

void USoftBody::AccumulateForces()
{
    for (INT i = 0; i < vertices.Num(); i++)
    {
        FSBVertex& V = vertices(i);
        if (IsFixed(V))
            continue;
        // The sum is used directly as an acceleration, with no mass. hitDamping scales only the
        // impulses, drag and reactions; wind and gravity pass in full. instForce is spent here,
        // while reactionForce stays until Collision clears it.
        V.accel = V.force + gravity + (V.instForce + V.reactionForce) * hitDamping;
        V.instForce = FVector(0.f, 0.f, 0.f);
    }
}

void USoftBody::Solver()
{
    const FMatrix ToLocal = sbActor->WorldToLocal();
    const FLOAT Dt2 = deltaTime * deltaTime;
    const FLOAT Damping = sbActor->mf_Damping;
    for (INT i = 0; i < vertices.Num(); i++)
    {
        FSBVertex& V = vertices(i);
        if (IsFixed(V))
            continue;
        // Next has to be complete before prevPos is overwritten, since it needs the old gap. With
        // pos 10, prevPos 9, damping 0.9, a local acceleration of 20 and a step of 0.1 it is 10 +
        // 0.9 + 0.2 = 11.1.
        const FVector Next = V.pos + (V.pos - V.prevPos) * Damping + ToLocal.TransformNormal(V.accel) * Dt2;
        V.prevPos = V.pos;
        V.pos = Next;
        HoldWithinSoftBodyLimit(V.pos);
        HoldWithinSoftBodyLimit(V.prevPos);
    }
}

void USoftBody::UpdateBounds()
{
    // The actor leaves the hash before its box changes and returns once the new box is complete,
    // so that its entry matches the box.
    FCollisionHashBase* const Hash =
        sbActor && sbActor->bCollideActors && sbActor->XLevel ? sbActor->XLevel->Hash : nullptr;
    if (Hash)
        Hash->RemoveActor(sbActor);

    FBox Box(0);
    for (INT i = 0; i < vertices.Num(); i++)
    {
        FSBVertex& V = vertices(i);
        // Repeated here because SetPositions writes pos without applying the limit.
        HoldWithinSoftBodyLimit(V.pos);
        HoldWithinSoftBodyLimit(V.prevPos);
        Box += V.pos;
    }
    // The box is padded by the collision radius on each side: vertices from -5 to 15 with a radius
    // of 2 give -7 to 17. The sphere encloses the padded box, its radius being half the diagonal.
    const FLOAT Radius = sbActor ? sbActor->CollisionRadius : 0.f;
    const FVector Grow(Radius, Radius, Radius);
    CollBoundingBox = FBox(Box.Min - Grow, Box.Max + Grow);
    BoundingBox = CollBoundingBox;
    const FVector Centre = (CollBoundingBox.Min + CollBoundingBox.Max) * 0.5f;
    BoundingSphere = FSphere(Centre, 0.5f * (CollBoundingBox.Max - CollBoundingBox.Min).Size());

    if (Hash)
        Hash->AddActor(sbActor);
    if (sbActor && sbActor->ActorRenderData)
        sbActor->ActorRenderData->Revision++;
}

/*-----------------------------------------------------------------------------
    Bounds.
-----------------------------------------------------------------------------*/

void USoftBody::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Actor.Verlet");
    UPrimitive::CountMem(Count);
    // The base class part is left out because UPrimitive::CountMem has been called for it. The
    // arrays count by reserved slots, not by slots in use.
    Count.Add(sizeof(USoftBody) - sizeof(UPrimitive));
    Count.Add(vertices.ArrayMax * sizeof(FSBVertex));
    Count.Add(collPlanes.ArrayMax * sizeof(FSBCollPlane));
    Count.Add(collBoxes.ArrayMax * sizeof(FSBCollBox));
    Count.Add(collBoxesInverted.ArrayMax * sizeof(FSBCollBox));
    Count.Add(collSpheres.ArrayMax * sizeof(FSBCollSphere));
    Count.Add(attachedActors.ArrayMax * sizeof(FSBAttachment));
    Count.Add(collActors.ArrayMax * sizeof(FSBLocalActor));
    Count.EndUObject(false);
}

UBOOL USoftBody::LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                           const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags)
{
    // An Owner that is an AVerlet takes precedence over sbActor; with neither, the general
    // primitive check answers.
    AVerlet* const Verlet = Owner && Owner->IsA(AVerlet::StaticClass()) ? (AVerlet*)Owner : sbActor;
    if (!Verlet)
        return UPrimitive::LineCheck(Result, Owner, End, Start, Extent, ExtraNodeFlags, TraceFlags);
    return Verlet->LineCheck(Result, this, End, Start, Extent, ExtraNodeFlags, TraceFlags);
}

FBox USoftBody::GetRenderBoundingBox(const AActor* Owner)
{
    return BoundingBox;
}

FSphere USoftBody::GetRenderBoundingSphere(const AActor* Owner)
{
    return BoundingSphere;
}

FBox USoftBody::GetCollisionBoundingBox(const AActor* Owner) const
{
    // Without an Owner the box stays in the body's own space.
    if (!Owner)
        return CollBoundingBox;
    const FMatrix ToWorld = Owner->LocalToWorld();
    FBox World(0);
    // Rotation can make any corner the outermost one, so all eight are transformed. The bits of
    // Corner choose the side: 5 is binary 101, which takes Max.X, Min.Y and Max.Z.
    for (INT Corner = 0; Corner < 8; Corner++)
    {
        const FVector Local((Corner & 1) ? CollBoundingBox.Max.X : CollBoundingBox.Min.X,
                            (Corner & 2) ? CollBoundingBox.Max.Y : CollBoundingBox.Min.Y,
                            (Corner & 4) ? CollBoundingBox.Max.Z : CollBoundingBox.Min.Z);
        World += ToWorld.TransformFVector(Local);
    }
    return World;
}
