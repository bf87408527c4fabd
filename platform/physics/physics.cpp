/*=============================================================================
    physics.cpp: the kit's object model: SDK, scenes, actors, shapes,
    materials, cooked meshes and contact streams. Backends only step.
=============================================================================*/
#include "physics/NxPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "physics/NxBackends.h"

/*-----------------------------------------------------------------------------
    The kit's memory.
-----------------------------------------------------------------------------*/

static NxUserAllocator* GKitAllocator = nullptr;

// In front of each block: the allocator that gave it (null: the host heap),
// padded so the block keeps the alignment its allocator gave.
enum { KIT_BLOCK_HEADER = 16 };

// Asks for KIT_BLOCK_HEADER bytes more than Size, records the current allocator in them and
// returns the address just past them: a block at 4096 is handed out as 4112. Failure gives null,
// not an exception.
void* NxKitMalloc(size_t Size)
{
    NxUserAllocator* const From = GKitAllocator;
    // Without this test the sum would wrap for a huge Size and a tiny block would pass for a large
    // one.
    if (Size > (size_t)-1 - KIT_BLOCK_HEADER)
        return nullptr;
    void* const Block = From ? From->malloc(Size + KIT_BLOCK_HEADER) : std::malloc(Size + KIT_BLOCK_HEADER);
    if (!Block)
        return nullptr;
    std::memcpy(Block, &From, sizeof(From));
    return (char*)Block + KIT_BLOCK_HEADER;
}

// Kept out of line: inlined into a class's delete, the compiler would take
// the header step for a mismatch between new and free.
[[gnu::noinline]] void NxKitFree(void* Memory)
{
    if (!Memory)
        return;
    // Memory must be a pointer NxKitMalloc returned, since the header is read straight from the
    // bytes before it.
    void* const Block = (char*)Memory - KIT_BLOCK_HEADER;
    NxUserAllocator* From;
    std::memcpy(&From, Block, sizeof(From));
    // The block goes back to the allocator that gave it, whatever GKitAllocator is by now. That
    // allocator must therefore outlive its blocks.
    if (From)
        From->free(Block);
    else
        std::free(Block);
}

// NxKitMalloc reports failure with null, but a plain operator new may not return null, so failure
// becomes bad_alloc here.
void* NxKitObject::operator new(size_t Size)
{
    void* const Memory = NxKitMalloc(Size);
    if (!Memory)
        throw std::bad_alloc();
    return Memory;
}

NxReal NxVec3::magnitude() const
{
    return std::sqrt(x * x + y * y + z * z);
}

NxVec3 NxMat33::operator*(const NxVec3& V) const
{
    return { m[0][0] * V.x + m[0][1] * V.y + m[0][2] * V.z, m[1][0] * V.x + m[1][1] * V.y + m[1][2] * V.z,
             m[2][0] * V.x + m[2][1] * V.y + m[2][2] * V.z };
}

// In the product B acts first: (A * B) * V equals A * (B * V) up to rounding.
NxMat33 NxMat33::operator*(const NxMat33& B) const
{
    NxMat33 R;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            R.m[r][c] = m[r][0] * B.m[0][c] + m[r][1] * B.m[1][c] + m[r][2] * B.m[2][c];
    return R;
}

// For a pure rotation the transpose is also the inverse, which ToLocal and ToLocalDirection rely
// on.
NxMat33 NxMat33::transposed() const
{
    NxMat33 R;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            R.m[r][c] = m[c][r];
    return R;
}

// Compares bits, with no tolerance: matrices that differ by rounding, or by 0 against -0, count as
// different.
bool NxMat33::operator==(const NxMat33& B) const
{
    return std::memcmp(m, B.m, sizeof(m)) == 0;
}

bool NxContactStreamIterator::goNextPatch()
{
    // Point goes to just before the first point, so the next goNextPoint lands on index 0.
    Point = -1;
    return ++Patch < (int)P.patches.size();
}

bool NxContactStreamIterator::goNextPoint()
{
    // Patch is tested before it is used as an index, and Point advances only when the patch is
    // valid.
    return Patch >= 0 && Patch < (int)P.patches.size() && ++Point < (int)P.patches[Patch].points.size();
}

// The descriptor borrows the mesh's own arrays and copies nothing, so its pointers hold only while
// the mesh lives and its arrays are unchanged. An empty array is given as null.
bool NxTriangleMesh::saveToDesc(NxTriangleMeshDesc& Desc) const
{
    Desc.numVertices = (NxU32)Vertices.size();
    Desc.numTriangles = (NxU32)(Indices.size() / 3);
    // Hands the vertices out as a flat run of floats, three per vertex.
    Desc.points = Vertices.empty() ? nullptr : &Vertices[0].x;
    Desc.triangles = Indices.empty() ? nullptr : Indices.data();
    Desc.materialIndices = Materials.empty() ? nullptr : Materials.data();
    Desc.heightFieldVerticalAxis = HeightFieldVerticalAxis;
    return true;
}

/*-----------------------------------------------------------------------------
    Shapes and actors.
-----------------------------------------------------------------------------*/

void NxShape::setFlag(NxShapeFlag Flag, bool Value)
{
    if (Value)
        Desc.shapeFlags |= Flag;
    else
        Desc.shapeFlags &= ~(NxU32)Flag;
    Changed();
}

// Raises both counters of the owning actor: Revision moves for other changes too, ShapeRevision
// only for changes to shapes. A shape with no owner has nobody to tell.
void NxShape::Changed()
{
    if (Owner)
    {
        Owner->Revision++;
        Owner->ShapeRevision++;
    }
}

void NxActor::wakeUp()
{
    Sleeping = false;
    Revision++;
}

void NxActor::wakeUp(NxReal WakeCounter)
{
    WakeUpCounter = WakeCounter;
    wakeUp();
}

NxQuat NxActor::getGlobalOrientationQuat() const
{
    // The usual conversion, led by the largest of the trace and the diagonal.
    const NxReal(&m)[3][3] = Pose.M.m;
    const NxReal Trace = m[0][0] + m[1][1] + m[2][2];
    NxQuat Q;
    // With a positive trace w is large enough to divide by, and S equals 4w. The identity has
    // trace 3, so S is 4, w is 1 and the rest are 0.
    if (Trace > 0)
    {
        const NxReal S = std::sqrt(Trace + 1) * 2;
        Q.w = S / 4;
        Q.x = (m[2][1] - m[1][2]) / S;
        Q.y = (m[0][2] - m[2][0]) / S;
        Q.z = (m[1][0] - m[0][1]) / S;
    }
    else if (m[0][0] > m[1][1] && m[0][0] > m[2][2])
    {
        // Here S is 4x. A half turn about x has the diagonal 1, -1, -1 and trace -1, so it comes
        // this way: S is 4, x is 1 and w is 0. Dividing by w would fail for it.
        const NxReal S = std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]) * 2;
        Q.w = (m[2][1] - m[1][2]) / S;
        Q.x = S / 4;
        Q.y = (m[0][1] + m[1][0]) / S;
        Q.z = (m[0][2] + m[2][0]) / S;
    }
    else if (m[1][1] > m[2][2])
    {
        const NxReal S = std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]) * 2;
        Q.w = (m[0][2] - m[2][0]) / S;
        Q.x = (m[0][1] + m[1][0]) / S;
        Q.y = S / 4;
        Q.z = (m[1][2] + m[2][1]) / S;
    }
    else
    {
        const NxReal S = std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]) * 2;
        Q.w = (m[1][0] - m[0][1]) / S;
        Q.x = (m[0][2] + m[2][0]) / S;
        Q.y = (m[1][2] + m[2][1]) / S;
        Q.z = S / 4;
    }
    return Q;
}

// Clears both velocities, so a later wakeUp starts the actor from rest.
void NxActor::putToSleep()
{
    Sleeping = true;
    LinearVelocity = AngularVelocity = NxVec3();
    Revision++;
}

void NxActor::raiseActorFlag(NxActorFlag F) { ActorFlags |= F; Set(); }
void NxActor::clearActorFlag(NxActorFlag F) { ActorFlags &= ~(NxU32)F; Set(); }
void NxActor::raiseBodyFlag(NxBodyFlag F) { BodyFlags |= F; Set(); }
void NxActor::clearBodyFlag(NxBodyFlag F) { BodyFlags &= ~(NxU32)F; Set(); }
void NxActor::setGlobalPose(const NxMat34& P) { Pose = P; Set(); }
void NxActor::setGlobalPosition(const NxVec3& P) { Pose.t = P; Set(); }
void NxActor::setGlobalOrientation(const NxMat33& M) { Pose.M = M; Set(); }
// Setting either velocity wakes the actor, even when the value is zero; the pose, mass and damping
// setters leave Sleeping as it is.
void NxActor::setLinearVelocity(const NxVec3& V) { LinearVelocity = V; Sleeping = false; Set(); }
void NxActor::setAngularVelocity(const NxVec3& V) { AngularVelocity = V; Sleeping = false; Set(); }
void NxActor::setMass(NxReal M) { Mass = M; Set(); }
void NxActor::setMassSpaceInertiaTensor(const NxVec3& I) { Inertia = I; Set(); }
void NxActor::setCMassOffsetLocalPosition(const NxVec3& P) { CMassLocal = P; Set(); }
void NxActor::setLinearDamping(NxReal D) { LinearDamping = D; Set(); }
void NxActor::setAngularDamping(NxReal D) { AngularDamping = D; Set(); }
void NxActor::setSleepLinearVelocity(NxReal V) { SleepLinear = V; Set(); }
void NxActor::setSleepAngularVelocity(NxReal V) { SleepAngular = V; Set(); }
void NxActor::setMaxAngularVelocity(NxReal V) { MaxAngular = V; Set(); }

void NxActor::addForce(const NxVec3& F, NxForceMode Mode)
{
    // Static actors ignore forces and are not marked as changed.
    if (!Dynamic)
        return;
    // A velocity change is added as it stands and an impulse is divided by the mass, so an impulse
    // of 10 on mass 5 adds 2. Both act at once, while the remaining modes gather in PendingForce.
    // An impulse on an actor without positive mass adds nothing.
    if (Mode == NX_VELOCITY_CHANGE)
        LinearVelocity = LinearVelocity + F;
    else if (Mode == NX_IMPULSE)
        LinearVelocity = LinearVelocity + F * (Mass > 0 ? 1.f / Mass : 0.f);
    else
        PendingForce = PendingForce + F;
    Sleeping = false;
    Set();
}

void NxActor::addTorque(const NxVec3& T, NxForceMode Mode)
{
    if (!Dynamic)
        return;
    if (Mode == NX_VELOCITY_CHANGE)
        AngularVelocity = AngularVelocity + T;
    else if (Mode == NX_IMPULSE && !Inertia.isZero())
        AngularVelocity = AngularVelocity + NxVec3(T.x / Inertia.x, T.y / Inertia.y, T.z / Inertia.z);
    Sleeping = false;
    Set();
}

void NxActor::addForceAtPos(const NxVec3& F, const NxVec3& Pos, NxForceMode Mode)
{
    if (!Dynamic)
        return;
    // The torque is the arm from the centre of mass crossed with F, so a force aimed through the
    // centre turns nothing. An arm of (1, 0, 0) with F (0, 2, 0) gives a torque of (0, 0, 2).
    const NxVec3 Arm = Pos - getCMassGlobalPosition();
    addForce(F, Mode);
    addTorque(NxVec3(Arm.y * F.z - Arm.z * F.y, Arm.z * F.x - Arm.x * F.z, Arm.x * F.y - Arm.y * F.x), Mode);
}

// Volume and the diagonal inertia per unit mass of one shape about its centre.
static NxReal ShapeVolume(const NxShapeDesc& S, NxVec3& UnitInertia)
{
    const NxReal Pi = 3.14159265f;
    switch (S.type)
    {
    case NX_SHAPE_SPHERE:
    {
        const NxReal I = 0.4f * S.radius * S.radius;
        UnitInertia = { I, I, I };
        return 4.f / 3.f * Pi * S.radius * S.radius * S.radius;
    }
    case NX_SHAPE_BOX:
    {
        const NxVec3 D = S.dimensions;
        // The dimensions are half extents, hence the division by 3 where full sides would need 12,
        // and the factor 8 in the volume.
        UnitInertia = { (D.y * D.y + D.z * D.z) / 3.f, (D.x * D.x + D.z * D.z) / 3.f, (D.x * D.x + D.y * D.y) / 3.f };
        return 8.f * D.x * D.y * D.z;
    }
    case NX_SHAPE_CAPSULE:
    {
        // The capsule stands along y. Its volume is exact, a cylinder plus one sphere, but its
        // inertia is taken as that of a solid cylinder of the full length H, caps included.
        const NxReal R = S.radius, H = S.height + 2 * R;
        const NxReal Side = (3 * R * R + H * H) / 12.f;
        UnitInertia = { Side, 0.5f * R * R, Side };
        return Pi * R * R * S.height + 4.f / 3.f * Pi * R * R * R;
    }
    // Other types, meshes among them, count as having no volume and so add nothing to mass or
    // inertia.
    default:
        UnitInertia = {};
        return 0;
    }
}

// A positive TotalMass wins over Density. On a false return the mass and inertia are untouched:
// this happens for static actors, for shapes without volume and for a mass that is not positive.
bool NxActor::updateMassFromShapes(NxReal Density, NxReal TotalMass)
{
    if (!Dynamic)
        return false;
    NxReal Volume = 0;
    NxVec3 Weighted;
    for (NxShape* S : Shapes)
    {
        NxVec3 Unit;
        const NxReal V = ShapeVolume(S->Desc, Unit);
        Volume += V;
        // Weighting by volume lets shapes of different size share one density.
        Weighted = Weighted + Unit * V;
    }
    if (Volume <= 0)
        return false;
    const NxReal M = TotalMass > 0 ? TotalMass : Density * Volume;
    if (M <= 0)
        return false;
    Mass = M;
    // Weighted / Volume is the mean inertia per unit mass, which M then scales. One box of half
    // extents 1 at density 1 has volume 8 and unit inertia 2/3, giving mass 8 and inertia 5.33 on
    // each axis.
    Inertia = Weighted * (M / Volume);
    Set();
    return true;
}

NxShape* NxActor::createShape(const NxShapeDesc& Desc)
{
    // The actor owns the shape from here on, and DestroyActor deletes it.
    NxShape* S = new NxShape;
    S->Desc = Desc;
    S->Owner = this;
    // Counts this shape as a user of the mesh; DestroyActor takes the count back.
    if (Desc.meshData)
        Desc.meshData->RefCount++;
    Shapes.push_back(S);
    Revision++;
    ShapeRevision++;
    return S;
}

/*-----------------------------------------------------------------------------
    Scenes.
-----------------------------------------------------------------------------*/

static void DestroyActor(NxActor* A)
{
    for (NxShape* S : A->Shapes)
    {
        // The count is tested first because an unsigned zero would wrap to a huge value.
        if (S->Desc.meshData && S->Desc.meshData->RefCount)
            S->Desc.meshData->RefCount--;
        delete S;
    }
    delete A;
}

NxScene::~NxScene()
{
    // The backend is told while the actors still exist, before the loop below deletes them.
    if (Sdk && Sdk->Backend)
        Sdk->Backend->ForgetScene(*this);
    for (NxActor* A : Actors)
        DestroyActor(A);
}

NxActor* NxScene::createActor(const NxActorDesc& Desc)
{
    // An actor needs at least one shape, and none can be made between simulate and the
    // fetchResults that ends the step.
    if (Desc.shapes.empty() || Simulating)
        return nullptr;
    // All shapes are checked before anything is allocated, so a refusal leaves nothing to undo.
    for (const NxShapeDesc& S : Desc.shapes)
        if (S.type == NX_SHAPE_MESH && (!S.meshData || Desc.body))
            return nullptr;   // triangle meshes never move
    NxActor* A = new NxActor;
    A->Scene = this;
    A->userData = Desc.userData;
    A->Pose = Desc.globalPose;
    A->Group = Desc.group;
    A->Dynamic = Desc.body != nullptr;
    for (const NxShapeDesc& S : Desc.shapes)
        A->createShape(S);
    if (Desc.body)
    {
        A->BodyFlags = Desc.body->flags;
        A->LinearVelocity = Desc.body->linearVelocity;
        A->AngularVelocity = Desc.body->angularVelocity;
        A->LinearDamping = Desc.body->linearDamping;
        A->AngularDamping = Desc.body->angularDamping;
        // A scene without an SDK uses 7, the same value NxCreatePhysicsSDK sets.
        A->MaxAngular = Sdk ? Sdk->getParameter(NX_MAX_ANGULAR_VELOCITY) : 7.f;
        // An explicit mass is spread over the shapes; otherwise it follows from the density, with
        // 1 standing in when none is given.
        if (Desc.body->mass > 0)
            A->updateMassFromShapes(0, Desc.body->mass);
        else
            A->updateMassFromShapes(Desc.density > 0 ? Desc.density : 1.f, 0);
    }
    // Done last, because updateMassFromShapes above has itself called Set().
    A->SetCalls = 0;
    Actors.push_back(A);
    return A;
}

void NxScene::releaseActor(NxActor& Actor)
{
    // An actor that is not in this scene is left alone, so the scene never deletes what it does
    // not hold.
    auto It = std::find(Actors.begin(), Actors.end(), &Actor);
    if (It == Actors.end())
        return;
    Actors.erase(It);
    // These entries hold bare pointers; one left behind could match a later actor created at the
    // same address.
    ActorPairs.erase(std::remove_if(ActorPairs.begin(), ActorPairs.end(),
                                    [&](const PairFlags& P) { return P.a == &Actor || P.b == &Actor; }),
                     ActorPairs.end());
    // Joints on the actor go with it, before the body they hold.
    for (size_t i = Joints.size(); i-- > 0;)
        if (Joints[i]->Desc.actor[0] == &Actor || Joints[i]->Desc.actor[1] == &Actor)
            releaseJoint(*Joints[i]);
    // The actor is already off the scene's lists but its memory is still valid, so the backend can
    // use the reference to find what it holds.
    if (Sdk && Sdk->Backend)
        Sdk->Backend->ForgetActor(*this, Actor);
    DestroyActor(&Actor);
}

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& Desc)
{
    auto M = std::make_unique<NxMaterial>();
    // The index is the slot in Materials, which getMaterialFromIndex and releaseMaterial depend
    // on.
    M->Index = (NxU16)Materials.size();
    M->Static = Desc.staticFriction;
    M->Dynamic = Desc.dynamicFriction;
    M->Restitution = Desc.restitution;
    Materials.push_back(std::move(M));
    return Materials.back().get();
}

void NxScene::releaseMaterial(NxMaterial& Material)
{
    // Material 0 is the scene's default and stays; the others keep their
    // indices, so a released slot stays empty until the slots after it go.
    if (Material.Index == 0 || Material.Index >= Materials.size() || Materials[Material.Index].get() != &Material)
        return;
    Materials[Material.Index].reset();
    // With slots 0 to 3, releasing 2 leaves a hole; releasing 3 then drops both, and the next
    // material gets index 2. Slot 0 stops the loop.
    while (Materials.size() > 1 && !Materials.back())
        Materials.pop_back();
}

// Gives null both for an index past the end and for a slot whose material was released.
NxMaterial* NxScene::getMaterialFromIndex(NxU16 Index) const
{
    return Index < Materials.size() ? Materials[Index].get() : nullptr;
}

// A global point or direction in an actor's frame (the world's when none).
static NxVec3 ToLocal(const NxActor* A, const NxVec3& P)
{
    // Moves the origin to the actor, then undoes its rotation.
    return A ? A->Pose.M.transposed() * (P - A->Pose.t) : P;
}

// A direction has no position, so only the rotation is undone.
static NxVec3 ToLocalDirection(const NxActor* A, const NxVec3& D)
{
    return A ? A->Pose.M.transposed() * D : D;
}

void NxJoint::setLimitPoint(const NxVec3& P)
{
    // The point is kept in the second actor's frame and the planes of addLimitPlane in the
    // first's, so each follows its own body. Both are converted with the poses at the time of the
    // call.
    LimitPoint = ToLocal(Desc.actor[1], P);
    HasLimitPoint = true;
    Revision++;
}

void NxJoint::addLimitPlane(const NxVec3& Normal, const NxVec3& PointInPlane)
{
    LimitPlanes.push_back({ ToLocalDirection(Desc.actor[0], Normal), ToLocal(Desc.actor[0], PointInPlane) });
    Revision++;
}

NxJoint* NxScene::createJoint(const NxJointDesc& Desc)
{
    // One side may be null, which ties the other actor to the world.
    if (!Desc.actor[0] && !Desc.actor[1])
        return nullptr;
    auto J = std::make_unique<NxJoint>();
    J->Desc = Desc;
    // A direction square to the axis: the axis crossed with the world axis it leans on least.
    const NxVec3 A = Desc.globalAxis;
    // Taking the smallest component keeps the cross product well away from zero. For the axis (0,
    // 1, 0) x is picked and the normal becomes (0, 0, -1).
    const NxVec3 Pick = std::fabs(A.x) <= std::fabs(A.y) && std::fabs(A.x) <= std::fabs(A.z) ? NxVec3(1, 0, 0)
                        : std::fabs(A.y) <= std::fabs(A.z)                                    ? NxVec3(0, 1, 0)
                                                                                               : NxVec3(0, 0, 1);
    NxVec3 Normal(A.y * Pick.z - A.z * Pick.y, A.z * Pick.x - A.x * Pick.z, A.x * Pick.y - A.y * Pick.x);
    const NxReal Length = Normal.magnitude();
    // A zero axis has no perpendicular, so a fixed direction avoids the division by zero.
    Normal = Length > 0 ? Normal * (1.f / Length) : NxVec3(1, 0, 0);
    for (int i = 0; i < 2; i++)
    {
        // Without an anchor each side uses its own origin. anchorSet is what tells an anchor meant
        // to be at the world's origin from one never given.
        J->LocalAnchor[i] = Desc.anchorSet || !Desc.globalAnchor.isZero() ? ToLocal(Desc.actor[i], Desc.globalAnchor)
                                                                           : NxVec3();
        J->LocalAxis[i] = ToLocalDirection(Desc.actor[i], Desc.globalAxis);
        J->LocalNormal[i] = ToLocalDirection(Desc.actor[i], Normal);
    }
    Joints.push_back(std::move(J));
    return Joints.back().get();
}

void NxScene::releaseJoint(NxJoint& Joint)
{
    // The backend must hear of it before the erase, which destroys the joint.
    if (Sdk && Sdk->Backend)
        Sdk->Backend->ForgetJoint(*this, Joint);
    Joints.erase(std::remove_if(Joints.begin(), Joints.end(),
                                [&](const std::unique_ptr<NxJoint>& J) { return J.get() == &Joint; }),
                 Joints.end());
    // The erase shifts the joints behind the removed one, so an old position in the list no longer
    // means the same joint.
    JointCursor = 0;
}

void NxScene::setActorGroupPairFlags(NxU16 G0, NxU16 G1, NxU32 Flags)
{
    if (G0 >= 32 || G1 >= 32)
        return;
    // Written both ways round, so the order of the groups does not matter when reading. Groups of
    // 32 and above have no entry: setting them does nothing and reading gives 0.
    GroupFlags[G0][G1] = GroupFlags[G1][G0] = Flags;
}

NxU32 NxScene::getActorGroupPairFlags(NxU16 G0, NxU16 G1) const
{
    return G0 < 32 && G1 < 32 ? GroupFlags[G0][G1] : 0;
}

void NxScene::setActorPairFlags(NxActor& A0, NxActor& A1, NxU32 Flags)
{
    // The pair matches in either order and an existing entry is overwritten, so a pair has at most
    // one entry.
    for (PairFlags& P : ActorPairs)
        if ((P.a == &A0 && P.b == &A1) || (P.a == &A1 && P.b == &A0))
        {
            P.flags = Flags;
            return;
        }
    ActorPairs.push_back({ &A0, &A1, Flags });
}

NxU32 NxScene::getActorPairFlags(NxActor& A0, NxActor& A1) const
{
    for (const PairFlags& P : ActorPairs)
        if ((P.a == &A0 && P.b == &A1) || (P.a == &A1 && P.b == &A0))
            return P.flags;
    return 0;
}

NxU32 NxScene::PairReportFlags(NxActor& A0, NxActor& A1) const
{
    const NxU32 Own = getActorPairFlags(A0, A1);
    // Flags set on the pair replace the group flags rather than adding to them. Zero counts as not
    // set, so setting a pair to 0 hands it back to its groups.
    return Own ? Own : getActorGroupPairFlags(A0.Group, A1.Group);
}

void NxScene::simulate(NxReal Elapsed)
{
    LastElapsed = Elapsed;
    Steps++;
    // Contacts of an earlier step that were never fetched are dropped here.
    Pending.clear();
    // Raised even when there is no backend to step, so each simulate can be matched by one
    // successful fetchResults.
    Simulating = true;
    if (Sdk && Sdk->Backend)
        Sdk->Backend->Step(*this, Elapsed);
}

bool NxScene::fetchResults(NxSimulationStatus, bool)
{
    // Nothing is outstanding, so there are no reports and the contact points of the last step
    // stay.
    if (!Simulating)
        return false;
    // Lowered before the callbacks run, so a contact report may create actors, which createActor
    // refuses during a step.
    Simulating = false;
    std::vector<NxContactPair> Reports;
    // The reports move to a local list, so a callback that starts a new step and clears Pending
    // does not disturb this loop.
    Reports.swap(Pending);
    LastContactPoints.clear();
    // Points are kept for every pair, whatever its flags, for getDebugRenderable to draw.
    for (const NxContactPair& P : Reports)
        for (const NxContactPatch& Patch : P.patches)
            for (const NxContactPoint& Point : Patch.points)
                LastContactPoints.push_back(Point.position);
    if (ContactReport)
        for (NxContactPair& P : Reports)
            if (P.actors[0] && P.actors[1])
            {
                const NxU32 Flags = PairReportFlags(*P.actors[0], *P.actors[1]);
                // An ignored pair stays silent even if it also asks for touch reports.
                if (!(Flags & NX_IGNORE_PAIR) && (Flags & (NX_NOTIFY_ON_START_TOUCH | NX_NOTIFY_ON_TOUCH)))
                    ContactReport->onContactNotify(P, Flags);
            }
    return true;
}

/*-----------------------------------------------------------------------------
    The SDK.
-----------------------------------------------------------------------------*/

NxPhysicsSDK::~NxPhysicsSDK()
{
    // The scene goes first by hand: its destructor still uses Backend and lowers the reference
    // counts of meshes this SDK owns.
    Scene.reset();
}

bool NxPhysicsSDK::setParameter(NxParameter P, NxReal Value)
{
    // Index 0 is refused as well as anything past the end; getParameter answers 0 for the same
    // values.
    if ((int)P <= 0 || P >= NX_PARAMS_NUM_VALUES)
        return false;
    Params[P] = Value;
    return true;
}

NxReal NxPhysicsSDK::getParameter(NxParameter P) const
{
    return (int)P > 0 && P < NX_PARAMS_NUM_VALUES ? Params[P] : 0.f;
}

NxScene* NxPhysicsSDK::createScene(const NxSceneDesc& Desc)
{
    if (Scene)
        return nullptr;   // one scene at a time
    Scene = std::make_unique<NxScene>();
    Scene->Sdk = this;
    Scene->Gravity = Desc.gravity;
    Scene->setTiming(Desc.maxTimestep, Desc.maxIter, Desc.fixedTimestep);
    // Must be the first material made, as the first gets index 0, the one releaseMaterial will not
    // remove.
    Scene->createMaterial(NxMaterialDesc());   // the default material, index 0
    return Scene.get();
}

void NxPhysicsSDK::releaseScene(NxScene& S)
{
    // A scene other than the current one is ignored.
    if (Scene.get() == &S)
        Scene.reset();
}

void NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& Mesh)
{
    Meshes.erase(std::remove_if(Meshes.begin(), Meshes.end(),
                                [&](const std::unique_ptr<NxTriangleMesh>& M) { return M.get() == &Mesh; }),
                 Meshes.end());
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& Mesh)
{
    delete &Mesh;
}

NxCCDSkeleton* NxPhysicsSDK::createCCDSkeleton(const NxSimpleTriangleMesh& Mesh)
{
    if (!Mesh.points || !Mesh.triangles || !Mesh.numVertices || !Mesh.numTriangles)
        return nullptr;
    auto S = std::make_unique<NxCCDSkeleton>();
    // Points and indices are copied, so the caller's arrays may go afterwards.
    S->Points.assign(Mesh.points, Mesh.points + Mesh.numVertices);
    S->Indices.assign(Mesh.triangles, Mesh.triangles + 3 * Mesh.numTriangles);
    // An index past the points rejects the whole skeleton before it joins the list.
    for (NxU32 I : S->Indices)
        if (I >= Mesh.numVertices)
            return nullptr;
    Skeletons.push_back(std::move(S));
    return Skeletons.back().get();
}

void NxPhysicsSDK::releaseCCDSkeleton(NxCCDSkeleton& Skeleton)
{
    Skeletons.erase(std::remove_if(Skeletons.begin(), Skeletons.end(),
                                   [&](const std::unique_ptr<NxCCDSkeleton>& S) { return S.get() == &Skeleton; }),
                    Skeletons.end());
}

/*-----------------------------------------------------------------------------
    Cooked triangle meshes: magic, version, vertex and triangle counts, then
    the vertices (3 floats), the triangles (3 dwords), a material flag and
    the materials (1 word per triangle). Values go through the stream's
    stores, which keep the console's big-endian order.
-----------------------------------------------------------------------------*/

// Counts beyond this are not a mesh anybody cooked.
enum { COOKED_MAX_COUNT = 1 << 24 };

bool NxCookTriangleMesh(const NxTriangleMeshDesc& Desc, NxStream& Stream)
{
    // The caps keep 3 * count inside 32 bits: three times 2 to the 24th is about 50 million.
    if (!Desc.numVertices || !Desc.numTriangles || !Desc.points || !Desc.triangles
        || Desc.numVertices > COOKED_MAX_COUNT || Desc.numTriangles > COOKED_MAX_COUNT)
        return false;
    // All indices are checked before the first store, so a refused mesh writes nothing to the
    // stream.
    for (NxU32 I = 0; I < 3 * Desc.numTriangles; I++)
        if (Desc.triangles[I] >= Desc.numVertices)
            return false;
    // The order of the stores from here on must match the reads in createTriangleMesh.
    Stream.storeDword(NX_COOKED_MESH_MAGIC).storeDword(NX_COOKED_MESH_VERSION);
    Stream.storeDword(Desc.numVertices).storeDword(Desc.numTriangles);
    for (NxU32 I = 0; I < 3 * Desc.numVertices; I++)
        Stream.storeFloat(Desc.points[I]);
    for (NxU32 I = 0; I < 3 * Desc.numTriangles; I++)
        Stream.storeDword(Desc.triangles[I]);
    Stream.storeByte(Desc.materialIndices ? 1 : 0);
    if (Desc.materialIndices)
        for (NxU32 I = 0; I < Desc.numTriangles; I++)
            Stream.storeWord(Desc.materialIndices[I]);
    return true;
}

NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(const NxStream& Stream)
{
    if (Stream.readDword() != NX_COOKED_MESH_MAGIC || Stream.readDword() != NX_COOKED_MESH_VERSION)
        return nullptr;
    // The two reads run left to right, as separate declarators do, so the vertex count comes
    // first, as it was stored.
    const NxU32 NumVerts = Stream.readDword(), NumTris = Stream.readDword();
    if (!Stream.readOk() || !NumVerts || !NumTris || NumVerts > COOKED_MAX_COUNT || NumTris > COOKED_MAX_COUNT)
        return nullptr;
    auto M = std::make_unique<NxTriangleMesh>();
    // Grown as values arrive, so a count the bytes do not back allocates little.
    for (NxU32 I = 0; I < NumVerts && Stream.readOk(); I++)
    {
        const NxReal X = Stream.readFloat(), Y = Stream.readFloat(), Z = Stream.readFloat();
        // One infinite or NaN coordinate rejects the mesh.
        if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z))
            return nullptr;
        M->Vertices.push_back({ X, Y, Z });
    }
    for (NxU32 I = 0; I < 3 * NumTris && Stream.readOk(); I++)
    {
        const NxU32 V = Stream.readDword();
        // Indices are checked on loading, so those in a finished mesh all name an existing vertex.
        if (V >= NumVerts)
            return nullptr;
        M->Indices.push_back(V);
    }
    const NxU8 HasMaterials = Stream.readByte();
    // The cooker writes only 0 or 1, so another value means the data is out of step.
    if (HasMaterials > 1)
        return nullptr;
    if (HasMaterials)
        for (NxU32 I = 0; I < NumTris && Stream.readOk(); I++)
            M->Materials.push_back(Stream.readWord());
    // The loops above also stop when the stream runs dry; this turns such a half-read mesh into
    // null, and M frees what was gathered.
    if (!Stream.readOk())
        return nullptr;
    Meshes.push_back(std::move(M));
    return Meshes.back().get();
}

/*-----------------------------------------------------------------------------
    Creation, cooking start, utilities.
-----------------------------------------------------------------------------*/

static NxBackendKind GBackendKind = NxBackendKind::Scripted;
// Tells a choice already made from the initial value of GBackendKind, which is itself a valid
// kind.
static bool GBackendChosen = false;

// Call it before NxCreatePhysicsSDK: an SDK takes its backend once, at creation, and a later
// choice does not reach it.
void NxSetBackend(NxBackendKind Kind)
{
    GBackendKind = Kind;
    GBackendChosen = true;
}

NxBackendKind NxGetBackend()
{
    // The environment is read only on the first call without a choice, and the answer is then
    // kept. Exactly "scripted" asks for the scripted backend; any other value, or none, gives
    // Bullet where it is built in.
    if (!GBackendChosen)
    {
        const char* Setting = std::getenv("ASHGROVE_PHYSICS");
        const bool WantScripted = Setting && std::strcmp(Setting, "scripted") == 0;
        GBackendKind = !WantScripted && NxHasBulletBackend() ? NxBackendKind::Bullet : NxBackendKind::Scripted;
        GBackendChosen = true;
    }
    return GBackendKind;
}

NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 Version, NxUserAllocator* Allocator, NxUserOutputStream*,
                                 const NxPhysicsSDKDesc&)
{
    // A wrong version returns before the kit's allocator is touched.
    if (Version != NX_PHYSICS_SDK_VERSION)
        return nullptr;
    // Set before the SDK object is made. Null sends the kit's blocks to the host heap.
    GKitAllocator = Allocator;
    NxPhysicsSDK* Sdk = new NxPhysicsSDK;
    Sdk->Allocator = Allocator;
    Sdk->Backend = NxBackendFor(NxGetBackend());
    Sdk->Params[NX_SKIN_WIDTH] = 0.025f;
    // Kept as squares, so these are 0.0225 and 0.0196.
    Sdk->Params[NX_DEFAULT_SLEEP_LIN_VEL_SQUARED] = 0.15f * 0.15f;
    Sdk->Params[NX_DEFAULT_SLEEP_ANG_VEL_SQUARED] = 0.14f * 0.14f;
    Sdk->Params[NX_BOUNCE_THRESHOLD] = -2;
    Sdk->Params[NX_DYN_FRICT_SCALING] = 1;
    Sdk->Params[NX_STA_FRICT_SCALING] = 1;
    Sdk->Params[NX_MAX_ANGULAR_VELOCITY] = 7;
    return Sdk;
}

void NxReleasePhysicsSDK(NxPhysicsSDK* Sdk)
{
    // Cleared only if it is still this SDK's, so one created since with another allocator keeps
    // its own. Blocks already handed out are unaffected, as their headers name their allocator.
    if (Sdk && GKitAllocator == Sdk->Allocator)
        GKitAllocator = nullptr;
    delete Sdk;
}

bool NxInitCooking(NxUserAllocator*, NxUserOutputStream*)
{
    return true;
}

// Points must have room for eight entries. Their order follows the bits of I, the numbering
// NxGetBoxTriangles uses, so the two can be used together.
void NxUtilLib::NxComputeBoxPoints(const NxVec3& Center, const NxVec3& Extents, const NxMat33& Rot,
                                   NxVec3* Points) const
{
    for (int I = 0; I < 8; I++)
    {
        const NxVec3 Local((I & 1) ? Extents.x : -Extents.x, (I & 2) ? Extents.y : -Extents.y,
                           (I & 4) ? Extents.z : -Extents.z);
        Points[I] = Center + Rot * Local;
    }
}

// Returns 36 indices, six faces of two triangles each, in a static table that the caller must not
// free.
const NxU32* NxUtilLib::NxGetBoxTriangles() const
{
    // Corner i has bit 0 = +X, bit 1 = +Y, bit 2 = +Z; faces wound outwards.
    static const NxU32 Tris[36] = {
        0, 2, 3, 0, 3, 1,   // -Z
        4, 5, 7, 4, 7, 6,   // +Z
        0, 1, 5, 0, 5, 4,   // -Y
        2, 6, 7, 2, 7, 3,   // +Y
        0, 4, 6, 0, 6, 2,   // -X
        1, 3, 7, 1, 7, 5,   // +X
    };
    return Tris;
}

NxUtilLib* NxGetUtilLib()
{
    // One shared object, built on the first call; callers must not delete it.
    static NxUtilLib Lib;
    return &Lib;
}
