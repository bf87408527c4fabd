/*=============================================================================
    SoftBodyCollision.cpp: the soft body's copy of its owner's parameters
    and shapes, the actors near it, the collision pass and the actors it
    carries.
=============================================================================*/
#include "PhysicsShapes.h"
#include "SoftBody.h"
#include "VerletClasses.h"
#include "SoftBodyLimits.h"
#include "StaticMesh.h"

namespace
{
    // Keeps the first of several equal items and the order of arrival. The search is linear, which
    // suits short lists.
    template<class T, class TEqual> void AddUnique(TArray<T>& Array, const T& Item, TEqual Equal)
    {
        for (INT i = 0; i < Array.Num(); i++)
            if (Equal(Array(i), Item))
                return;
        Array.AddItem(Item);
    }

    // Compares exactly, so planes that differ by a rounding error both stay.
    UBOOL SameFloats(const FSBCollPlane& A, const FSBCollPlane& B)
    {
        return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W;
    }

    void AddBoxes(TArray<FSBCollBox>& Into, const TArray<FVerletBox>& From)
    {
        for (INT i = 0; i < From.Num(); i++)
        {
            const FVerletBox& B = From(i);
            // Written as a negated test so that a NaN limit is rejected along with reversed
            // limits. A flat box with equal limits passes.
            if (!(B.MinX <= B.MaxX && B.MinY <= B.MaxY && B.MinZ <= B.MaxZ))
                continue;
            FSBCollBox Box;
            (FBox&)Box = FBox(FVector(B.MinX, B.MinY, B.MinZ), FVector(B.MaxX, B.MaxY, B.MaxZ));
            AddUnique(Into, Box, [](const FSBCollBox& X, const FSBCollBox& Y) { return X.Min == Y.Min && X.Max == Y.Max; });
        }
    }
}

/*-----------------------------------------------------------------------------
    The owner's parameters and shapes.
-----------------------------------------------------------------------------*/

void USoftBody::UpdateFromActor()
{
    // Needs a valid sbActor. Build and every Update call this, so a change on the actor takes
    // effect at the next step, and a value written straight into the body's copy is overwritten.
    AVerlet* const Owner = sbActor;
    gravity = Owner->Gravity;
    windMin = Owner->windMin;
    windMax = Owner->windMax;
    windUNoise = Owner->windUNoise;
    windVNoise = Owner->windVNoise;
    windUPan = Owner->windUPan;
    windVPan = Owner->windVPan;
    collActor = Owner->collActor;
    // Contact uses friction as a blend factor, so it has to stay between 0 and 1.
    friction = Clamp(Owner->friction, 0.f, 1.f);
    collRepulse = Owner->collRepulse;
    nbIter = Owner->nbIter;
    dragForce = Clamp(Owner->dragForce, 0.f, 10000.f);
    hitDamping = Clamp(Owner->hitDamping, 0.f, 1.f);

    // The lists are rebuilt from nothing each time; without this, entries removed from the actor
    // would live on in the body.
    collPlanes.Empty();
    collBoxes.Empty();
    collBoxesInverted.Empty();
    collSpheres.Empty();
    attachedActors.Empty();

    for (INT i = 0; i < Owner->collPlanes.Num(); i++)
    {
        const FEasyPlane& P = Owner->collPlanes(i);
        // The plane's normal is the X axis of its rotation, and W is the distance of the plane
        // from the origin along it. With normal (0, 0, 1) and Origin (0, 0, 50), W is 50, and a
        // point at height 40 measures 40 - 50 = -10, which is behind the plane.
        const FVector N = (GMath.UnitCoords * FRotator(P.Pitch, P.Yaw, 0)).XAxis;
        AddUnique(collPlanes, FSBCollPlane{ N.X, N.Y, N.Z, N | P.Origin }, SameFloats);
    }
    AddBoxes(collBoxes, Owner->collBoxes);
    AddBoxes(collBoxesInverted, Owner->collBoxesInverted);
    for (INT i = 0; i < Owner->collSpheres.Num(); i++)
    {
        const FVerletSphere& S = Owner->collSpheres(i);
        // W holds the radius; spheres of zero or negative radius are dropped.
        if (S.Radius > 0.f)
            AddUnique(collSpheres, FSBCollSphere{ S.Center.X, S.Center.Y, S.Center.Z, S.Radius },
                      [](const FSBCollSphere& A, const FSBCollSphere& B)
                      { return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W; });
    }

    // A carried actor hangs from the last element, X towards element 1, Z towards the one before the last.
    if (TArray<AActor*>* const Attached = Owner->GetAttachedActors())
    {
        attachPreferX = 0;
        attachFlipZ = 0;
        // With five elements the actor hangs from vertex 4, X aims at vertex 1 and Z at vertex 3.
        // Short chains give indices that are zero, negative or equal to the carrying vertex, which
        // UpdateAttachments resolves with default axes.
        const INT Elements = Owner->GetNumElements();
        for (INT i = 0; i < Attached->Num(); i++)
            if ((*Attached)(i))
                AddAttachment((*Attached)(i), Elements - 1, 1, Elements - 2);
    }
}

// An actor already listed keeps its first vertex indices; the new ones are ignored. Base is set in
// both cases. Actor must not be null.
void USoftBody::AddAttachment(AActor* Actor, INT Vertex, INT XVertex, INT ZVertex)
{
    UBOOL bListed = 0;
    for (INT i = 0; i < attachedActors.Num() && !bListed; i++)
        bListed = attachedActors(i).actor == Actor;
    if (!bListed)
        attachedActors.AddItem(FSBAttachment{ Actor, Vertex, XVertex, ZVertex });
    Actor->Base = sbActor;
}

void USoftBody::RemoveAttachment(AActor* Actor)
{
    // One match is enough, since AddAttachment lists an actor once. Base is not touched, and the
    // next UpdateFromActor adds the actor again if the owner still lists it.
    for (INT i = 0; i < attachedActors.Num(); i++)
        if (attachedActors(i).actor == Actor)
        {
            attachedActors.Remove(i);
            return;
        }
}

/*-----------------------------------------------------------------------------
    Nearby actors.
-----------------------------------------------------------------------------*/

void USoftBody::FindCollidingActors()
{
    AVerlet* const Owner = sbActor;
    // Leaving early keeps collActors as Update left it, which is empty, so Collision then skips
    // its actor loop.
    if (!collActor || !Owner->XLevel || !Owner->XLevel->Hash)
        return;
    const FBox World = GetCollisionBoundingBox(Owner);
    const FVector Centre = (World.Min + World.Max) * 0.5f;
    const FVector Extent = (World.Max - World.Min) * 0.5f;
    const FMatrix ToLocal = Owner->WorldToLocal();

    // The hits live on the GMem stack and are gone after Pop, so whatever is needed later is
    // copied into collActors inside the loop.
    FMemMark Mark(GMem);
    for (FCheckResult* Hit = Owner->XLevel->Hash->ActorBBCheck(GMem, Centre, Extent); Hit; Hit = Hit->GetNext())
    {
        AActor* const Actor = Hit->Actor;
        if (!Actor || Actor == Owner)
            continue;
        // A carried actor sits on a vertex and would otherwise push away the body that holds it.
        UBOOL bAttached = 0;
        for (INT i = 0; i < attachedActors.Num() && !bAttached; i++)
            bAttached = attachedActors(i).actor == Actor;
        if (bAttached)
            continue;
        // Where the actor will be a little later, so that the body makes way in time.
        collActors.AddItem(FSBLocalActor{ Actor, ToLocal.TransformFVector(Actor->Location + Actor->Velocity * 0.08f),
                                          ToLocal.TransformNormal(Actor->Velocity) });
    }
    Mark.Pop();
}

/*-----------------------------------------------------------------------------
    The collision pass.
-----------------------------------------------------------------------------*/

void USoftBody::SatisfyConstraints()
{
    // One pass may push a vertex out of one shape and into another, so repeating helps it settle.
    // Each pass clears the reaction forces first, so only those of the last pass reach the next
    // step.
    for (INT Pass = 0; Pass < nbIter; Pass++)
        Collision();
}

namespace
{
    // The shortest way out of a nearby actor's upright cylinder for the point P
    // (up, down or sideways); false when P is not strictly inside. TopDrop
    // lowers the top.
    UBOOL CylinderPush(const FVector& P, const FSBLocalActor& Near, FLOAT HalfHeight, FLOAT Radius, FLOAT TopDrop,
                       FVector& Push)
    {
        // Everything is in the body's own space, so the cylinder stands along the body's Z axis.
        // With HalfHeight 40, Radius 20 and the centre at height 0, a point at height 35 and 10
        // from the axis has Side 10, Up 5 and Down 75, so it is pushed up by 5.
        const FLOAT Top = Near.localPos.Z + HalfHeight - TopDrop, Bottom = Near.localPos.Z - HalfHeight;
        FVector D = P - Near.localPos;
        D.Z = 0.f;
        const FLOAT Dist = D.Size();
        if (!(Bottom < P.Z && P.Z < Top && Dist < Radius))
            return 0;
        const FLOAT Side = Radius - Dist, Up = Top - P.Z, Down = P.Z - Bottom;
        Push = FVector(0.f, 0.f, 0.f);
        if (Side > Up && Up < Down)
            Push.Z = Up;
        else if (Down < Side && Up > Down)
            Push.Z = -Down;
        else if (D.SizeSquared() >= 1e-8f)
            Push = (D / Dist) * Side;
        return 1;
    }
}

// Both indices must be valid; Collision takes them from its loops over the two arrays.
UBOOL USoftBody::MoveVertexOutCylinder(INT Vertex, INT Actor, FLOAT HalfHeight, FLOAT Radius)
{
    FSBVertex& V = vertices(Vertex);
    const FSBLocalActor& Near = collActors(Actor);
    FVector Push;
    if (!CylinderPush(V.pos, Near, HalfHeight, Radius, 0.f, Push))
        return 0;
    V.pos += Push;
    HoldWithinSoftBodyLimit(V.pos);
    // Closing the gap removes the vertex's speed, so the push does not carry on as movement. What
    // the actor passes on comes through reactionForce in the next step.
    V.prevPos = V.pos;
    V.reactionForce += Near.localVel * collRepulse;
    return 1;
}

// Tests the middle of the line between two vertices, so that a thin actor cannot slip between
// them. Bad indices, or two fixed ends, return 0.
UBOOL USoftBody::MoveSubDivOutCylinder(INT VertexA, INT VertexB, INT Actor, FLOAT HalfHeight, FLOAT Radius)
{
    if (VertexA < 0 || VertexA >= vertices.Num() || VertexB < 0 || VertexB >= vertices.Num() || Actor < 0
        || Actor >= collActors.Num())
        return 0;
    FSBVertex& A = vertices(VertexA);
    FSBVertex& B = vertices(VertexB);
    if (IsFixed(A) && IsFixed(B))
        return 0;
    const FSBLocalActor& Near = collActors(Actor);
    FVector Push;
    if (!CylinderPush((A.pos + B.pos) * 0.5f, Near, HalfHeight, Radius, 20.f, Push))
        return 0;
    // Each free end moves by the whole push, so the middle leaves the cylinder when both are free
    // and covers half the way when one is fixed. prevPos stays, so the push also adds speed.
    for (FSBVertex* V : { &A, &B })
        if (!IsFixed(*V))
        {
            V->pos += Push;
            HoldWithinSoftBodyLimit(V->pos);
        }
    const FVector Kick = Near.localVel * collRepulse * 0.5f;
    // The kick is shared equally and goes through instForce, which a later Collision pass does not
    // clear.
    AddImpulse(VertexA, Kick);
    AddImpulse(VertexB, Kick);
    return 1;
}

void USoftBody::Collision()
{
    // Must come before the shapes are tested, because they add to reactionForce and
    // AccumulateForces leaves it standing.
    for (INT i = 0; i < vertices.Num(); i++)
        vertices(i).reactionForce = FVector(0.f, 0.f, 0.f);

    for (INT a = 0; a < collActors.Num(); a++)
    {
        AActor* const Actor = collActors(a).actor;
        if (Actor->bStatic)
            continue;
        FLOAT HalfHeight = Actor->CollisionHeight, Radius = Actor->CollisionRadius;
        // An actor that collides by its mesh gets an upright cylinder around the mesh's box. The
        // radius is half the box's diagonal in X and Y, so half sizes of 30 and 40 give 50.
        if (!Actor->bUseCylinderCollision && Actor->StaticMesh)
        {
            const FBox Box = Actor->StaticMesh->GetCollisionBoundingBox(Actor);
            const FVector Half = (Box.Max - Box.Min) * 0.5f;
            HalfHeight = Half.Z;
            Radius = appSqrt(Half.X * Half.X + Half.Y * Half.Y);
        }
        for (INT i = 0; i < vertices.Num(); i++)
            if (!IsFixed(vertices(i)))
                MoveVertexOutCylinder(i, a, HalfHeight, Radius);
    }

    // Friction closes part of the gap between prevPos and pos: from 6 and 10, a friction of 0.25
    // moves prevPos to 7 and leaves a speed of 3 per step. 1 stops the vertex, 0 changes nothing.
    // Call it after pos has been corrected, since it reads the new pos.
    auto Contact = [this](FSBVertex& V)
    {
        V.prevPos += (V.pos - V.prevPos) * friction;
        HoldWithinSoftBodyLimit(V.pos);
        HoldWithinSoftBodyLimit(V.prevPos);
    };
    for (INT i = 0; i < vertices.Num(); i++)
    {
        FSBVertex& V = vertices(i);
        if (IsFixed(V))
            continue;
        // The shapes are handled in turn, each starting from the position the previous one left,
        // so their order affects the result.
        for (INT p = 0; p < collPlanes.Num(); p++)
        {
            const FSBCollPlane& P = collPlanes(p);
            const FVector N(P.X, P.Y, P.Z);
            const FLOAT D = (N | V.pos) - P.W;
            if (D < 0.f)
            {
                // D is negative behind the plane, so this moves the vertex along the normal by
                // exactly the missing distance.
                V.pos += N * -D;
                Contact(V);
            }
        }
        for (INT b = 0; b < collBoxes.Num(); b++)
        {
            const FBox& B = collBoxes(b);
            if (!(B.Min.X < V.pos.X && V.pos.X < B.Max.X && B.Min.Y < V.pos.Y && V.pos.Y < B.Max.Y
                  && B.Min.Z < V.pos.Z && V.pos.Z < B.Max.Z))
                continue;
            FLOAT Out[3];
            for (INT Axis = 0; Axis < 3; Axis++)
            {
                const FLOAT ToMin = B.Min[Axis] - V.pos[Axis], ToMax = B.Max[Axis] - V.pos[Axis];
                // The signed way to the nearer face: in a box from 0 to 10, position 3 gives -3
                // and position 8 gives 2. In the exact middle the Max face wins.
                Out[Axis] = Abs(ToMin) >= ToMax ? ToMax : ToMin;
            }
            // Leaves along the axis with the shortest way; on a tie the later axis wins.
            const INT Axis = Abs(Out[0]) < Abs(Out[1]) && Abs(Out[0]) < Abs(Out[2]) ? 0
                           : Abs(Out[1]) < Abs(Out[2])                          ? 1
                                                                                : 2;
            // The vertex lands on the face, which the strict test above counts as outside, so
            // another pass normally leaves it there.
            V.pos[Axis] += Out[Axis];
            Contact(V);
        }
        // These boxes hold vertices in: clamping changes only a position that is outside.
        for (INT b = 0; b < collBoxesInverted.Num(); b++)
        {
            const FBox& B = collBoxesInverted(b);
            const FVector Inside(Clamp(V.pos.X, B.Min.X, B.Max.X), Clamp(V.pos.Y, B.Min.Y, B.Max.Y),
                                 Clamp(V.pos.Z, B.Min.Z, B.Max.Z));
            if (Inside != V.pos)
            {
                // The force grows with the depth of the overshoot and must be taken before pos is
                // replaced. With a limit of 100, a position of 103, a step of 0.05 and collRepulse
                // 0.5 it is -3 / 0.05 * 0.5 = -30. SmoothStepLength keeps the divisor above zero.
                V.reactionForce += (Inside - V.pos) / deltaTime * collRepulse;
                V.pos = Inside;
            }
        }
        for (INT s = 0; s < collSpheres.Num(); s++)
        {
            const FSBCollSphere& S = collSpheres(s);
            const FVector Out = V.pos - FVector(S.X, S.Y, S.Z);
            const FLOAT L = Out.Size();
            // A vertex exactly at the centre has no direction to leave by and would divide by
            // zero, so it is left alone. With radius 10 and L = 4 the factor is 6 / 4, which adds
            // 6 and puts the vertex on the surface.
            if (0.f < L && L < S.W)
            {
                V.pos += Out * ((S.W - L) / L);
                Contact(V);
            }
        }
    }
}

/*-----------------------------------------------------------------------------
    Carried actors.
-----------------------------------------------------------------------------*/

void USoftBody::UpdateAttachments()
{
    AVerlet* const Owner = sbActor;
    // Called after the collision passes, so the actors follow the corrected vertices.
    const FMatrix ToWorld = Owner->LocalToWorld();
    const INT Count = vertices.Num();
    // The unit direction from P to the vertex |Index|, negated for a negative index.
    auto Towards = [&](INT Index, const FVector& P, const FVector& Fallback, const FVector& Unset)
    {
        // Index 0 cannot be aimed at and, like an index beyond the vertices, gives the Unset axis.
        // Fallback serves a different case: a target lying exactly on P, such as the carrying
        // vertex itself.
        if (Index == 0 || Abs(Index) >= Count)
            return Unset * (Index < 0 ? -1.f : 1.f);
        const FVector D = ToWorld.TransformFVector(vertices(Abs(Index)).pos) - P;
        const FVector Axis = D.IsZero() ? Fallback : D.SafeNormal();
        return Index < 0 ? -Axis : Axis;
    };
    for (INT i = 0; i < attachedActors.Num(); i++)
    {
        const FSBAttachment& A = attachedActors(i);
        AActor* const Actor = A.actor;
        if (!Actor || A.vertex < 0 || A.vertex >= Count)
            continue;
        Actor->Base = Owner;
        const FVector P = ToWorld.TransformFVector(vertices(A.vertex).pos);
        const FVector Delta = P - Actor->Location;
        FVector X = Towards(A.xVertex, P, FVector(1.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f));
        FVector Z = Towards(A.zVertex, P, FVector(0.f, 0.f, 1.f),
                            attachFlipZ ? FVector(1.f, 0.f, 0.f) : FVector(0.f, 0.f, 1.f));
        FVector Y;
        // Two nearly parallel axes have no usable cross product. With three elements X and Z both
        // aim at vertex 1, so their dot product is 1 and Y is taken from the actor's present
        // rotation.
        const UBOOL bApart = Abs(X | Z) < 0.99999f;
        if (bApart)
        {
            Y = Z ^ X;
            if (Y.Size() >= 1e-8f)
                Y = Y.SafeNormal();
        }
        else
            Y = (GMath.UnitCoords * Actor->Rotation).YAxis;
        // X and Z need not be at right angles, so one is kept and the other recomputed from it and
        // Y. attachPreferX decides which one is kept.
        FVector& Rebuilt = attachPreferX ? Z : X;
        Rebuilt = attachPreferX ? X ^ Y : Y ^ Z;
        if (bApart && Rebuilt.Size() >= 1e-8f)
            Rebuilt = Rebuilt.SafeNormal();

        FRotator R = FCoords(FVector(0.f, 0.f, 0.f), X, Y, Z).OrthoRotation();
        // A full turn is 65536 units, so the mask wraps the difference into one turn. Between a
        // quarter and three quarters the direction is reversed, so that the actor does not swing
        // round in one step: from yaw 0 towards 0x7000, the new yaw is -0x1000.
        const INT Turn = (R.Yaw - Actor->Rotation.Yaw) & 0xFFFC;
        if (Turn > 0x4000 && Turn < 0xC000)
            R = FRotator(-R.Pitch, R.Yaw - 0x8000, -R.Roll);
        // An actor outside any level is not moved.
        if (Actor->XLevel)
        {
            FCheckResult Hit(1.f);
            Actor->XLevel->MoveActor(Actor, Delta, R, Hit, 0, 0, 0, 0);
        }
        Actor->Velocity = FVector(1.f, 2.f, 3.f);
    }
}
