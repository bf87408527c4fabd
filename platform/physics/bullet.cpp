/*=============================================================================
    bullet.cpp: the real backend over the rigid-body library. Each scene
    gets a dynamics world and each kit actor a rigid body mirroring it; a
    step pushes what callers changed, steps the world, reads poses,
    velocities and sleep back, and turns contact manifolds into contact
    pairs. The kit's mass-centre offset stays in the object model: bodies
    here turn about the actor's origin.
=============================================================================*/
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "physics/NxBackends.h"

namespace
{
// Keeps a rigid-body simulation in step with the kit's scenes, actors and joints, hanging its own
// objects on their BackendData pointers. Step drives it all: it makes the world on first use,
// rebuilds bodies whose shapes changed, pushes edited actors, syncs joints, simulates, reads
// moving bodies back and appends contact pairs to Scene.Pending. Revision counters on both sides
// decide what is rebuilt or pushed. Bodies must exist before joints are synced, and teardown runs
// the other way: constraints, bodies, world. The custom constraints add solver rows only while
// their limit is exceeded.
btVector3 ToBt(const NxVec3& V) { return btVector3(V.x, V.y, V.z); }
NxVec3 ToNx(const btVector3& V) { return NxVec3((NxReal)V.x(), (NxReal)V.y(), (NxReal)V.z()); }

btTransform ToBt(const NxMat34& P)
{
    // Both sides are addressed row by row, so no transpose is needed here or in the reverse
    // conversion.
    btMatrix3x3 B(P.M.m[0][0], P.M.m[0][1], P.M.m[0][2], P.M.m[1][0], P.M.m[1][1], P.M.m[1][2], P.M.m[2][0],
                  P.M.m[2][1], P.M.m[2][2]);
    return btTransform(B, ToBt(P.t));
}

NxMat34 ToNx(const btTransform& T)
{
    NxMat34 P;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            P.M.m[r][c] = (NxReal)T.getBasis()[r][c];
    P.t = ToNx(T.getOrigin());
    return P;
}

// Owns everything behind one actor's body. The library links these parts by raw pointer (body to
// compound, compound to child shapes, mesh shape to index array), so all of them have to last as
// long as the body is in use.
struct FBody
{
    BT_DECLARE_ALIGNED_ALLOCATOR();
    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCompoundShape> Compound;
    std::vector<std::unique_ptr<btCollisionShape>> Shapes;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> MeshArrays;
    // The actor revisions last taken over: Revision for pose, velocities and settings,
    // ShapeRevision for the shape set. A mismatch in the first costs a Push, in the second a full
    // BuildBody.
    NxU32 Revision = 0, ShapeRevision = 0;
};

// The library's default pools take some 4 MiB a world up front; a level's
// few hundred bodies need far fewer, and a pool that runs dry falls back to
// single allocations.
static btDefaultCollisionConstructionInfo PoolSizes()
{
    btDefaultCollisionConstructionInfo Info;
    Info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    Info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return Info;
}

// Member order matters: each part is built from those above it, and destruction runs in reverse,
// so World goes first while the dispatcher, broadphase, solver and configuration it points to are
// still alive.
struct FWorld
{
    BT_DECLARE_ALIGNED_ALLOCATOR();
    btDefaultCollisionConfiguration Config{ PoolSizes() };
    btCollisionDispatcher Dispatcher{ &Config };
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{ &Dispatcher, &Broadphase, &Solver, &Config };
};

// Makes one collision shape, or returns null for an unknown type or a mesh without indices;
// BuildBody skips nulls. Mesh shapes also leave an index array in B, which must outlive them.
std::unique_ptr<btCollisionShape> MakeShape(const NxShapeDesc& D, FBody& B)
{
    switch (D.type)
    {
    case NX_SHAPE_SPHERE:
        return std::make_unique<btSphereShape>(D.radius);
    case NX_SHAPE_BOX:
        // The library takes half extents, so dimensions of (1, 2, 3) make a box 2 by 4 by 6.
        return std::make_unique<btBoxShape>(ToBt(D.dimensions));
    case NX_SHAPE_CAPSULE:
        // Height is the distance between the two cap centres, along Y: radius 0.5 with height 1
        // stands 2 tall in all.
        return std::make_unique<btCapsuleShape>(D.radius, D.height);
    case NX_SHAPE_MESH:
    {
        NxTriangleMesh* M = D.meshData;
        if (!M || M->Indices.empty())
            return nullptr;
        // The array stores pointers into the mesh's own indices and vertices, not copies, so the
        // mesh must neither go away nor reallocate them while the shape lives. Three indices make
        // a triangle: 36 give 12.
        auto Array = std::make_unique<btTriangleIndexVertexArray>(
            (int)(M->Indices.size() / 3), (int*)M->Indices.data(), 3 * (int)sizeof(NxU32), (int)M->Vertices.size(),
            &M->Vertices[0].x, (int)sizeof(NxVec3));
        auto Shape = std::make_unique<btBvhTriangleMeshShape>(Array.get(), true);
        // The shape keeps only a raw pointer to the array, so ownership goes to the body record.
        B.MeshArrays.push_back(std::move(Array));
        return Shape;
    }
    default:
        return nullptr;
    }
}

// Keeps a point of body B at most Max from a point of body A: a rope that only pulls.
class FMaxDistanceConstraint final : public btTypedConstraint
{
public:
    // InA and InB are in each body's own frame; Span carries them to world space whenever it is
    // asked.
    FMaxDistanceConstraint(btRigidBody& A, btRigidBody& B, const btVector3& InA, const btVector3& InB, btScalar InMax)
        : btTypedConstraint(POINT2POINT_CONSTRAINT_TYPE, A, B), PivotA(InA), PivotB(InB), Max(InMax)
    {
    }
    // The solver calls this first to reserve rows, then getInfo2 to fill them, so both must apply
    // the same test. A slack rope asks for no row and costs the solver nothing.
    void getInfo1(btConstraintInfo1* Info) override
    {
        Info->m_numConstraintRows = Span().length() > Max ? 1 : 0;
        Info->nub = 6 - Info->m_numConstraintRows;
    }
    void getInfo2(btConstraintInfo2* Info) override
    {
        const btVector3 D = Span();
        const btScalar Length = D.length();
        // The epsilon test matters when Max is 0 and the two points all but coincide: dividing by
        // Length would then give no usable direction.
        if (Length <= Max || Length <= SIMD_EPSILON)
            return;
        const btVector3 Dir = D / Length;
        // Lever arms are only rotated, not translated: the pivots are offsets from each body's
        // centre, and torque needs them in world axes.
        const btVector3 RA = m_rbA.getCenterOfMassTransform().getBasis() * PivotA;
        const btVector3 RB = m_rbB.getCenterOfMassTransform().getBasis() * PivotB;
        // Positive impulses draw A along Dir towards B and B back towards A.
        Row(Info, 0, Dir, RA.cross(Dir), -Dir, -RB.cross(Dir), Info->fps * Info->erp * (Length - Max));
    }
    // The base class declares both of these pure virtual. There are no tunable parameters here, so
    // writes are ignored and reads give 0.
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

    // Fills row I with the two bodies' directions and the error to remove; the impulse only pushes.
    static void Row(btConstraintInfo2* Info, int I, const btVector3& LinA, const btVector3& AngA, const btVector3& LinB,
                    const btVector3& AngB, btScalar Error)
    {
        // Rows lie rowskip scalars apart in the solver's arrays, so with a rowskip of 30, row 2
        // starts at element 60.
        const int At = I * Info->rowskip;
        for (int k = 0; k < 3; k++)
        {
            Info->m_J1linearAxis[At + k] = LinA[k];
            Info->m_J1angularAxis[At + k] = AngA[k];
            Info->m_J2linearAxis[At + k] = LinB[k];
            Info->m_J2angularAxis[At + k] = AngB[k];
        }
        // The error is the speed the solver should bring about along the row. For a rope 0.5 too
        // long at 60 steps a second and an erp of 0.2, that is 60 * 0.2 * 0.5 = 6 units a second
        // of closing speed.
        Info->m_constraintError[At] = Error;
        // A lower limit of 0 makes the row one-sided. With a negative one the rope would also hold
        // its ends apart, and a limit plane would pull its point back.
        Info->m_lowerLimit[At] = 0;
        Info->m_upperLimit[At] = SIMD_INFINITY;
    }

private:
    btVector3 Span() const
    {
        return m_rbB.getCenterOfMassTransform() * PivotB - m_rbA.getCenterOfMassTransform() * PivotA;
    }
    btVector3 PivotA, PivotB;
    btScalar Max;
};

// Keeps a point of body B on the front side of planes that move with body A.
class FLimitPlanesConstraint final : public btTypedConstraint
{
public:
    struct FPlane { btVector3 Normal, Point; };
    // InPoint is in B's frame, the planes' normals and points in A's. Each plane is a separate
    // one-sided limit, and the point may be behind several at once.
    FLimitPlanesConstraint(btRigidBody& A, btRigidBody& B, const btVector3& InPoint, std::vector<FPlane> InPlanes)
        : btTypedConstraint(D6_CONSTRAINT_TYPE, A, B), Point(InPoint), Planes(std::move(InPlanes))
    {
    }
    // Counts the planes the point is behind. getInfo2 walks the same list with the same test, so
    // it fills exactly the rows reserved here.
    void getInfo1(btConstraintInfo1* Info) override
    {
        int Rows = 0;
        const btVector3 P = m_rbB.getCenterOfMassTransform() * Point;
        for (const FPlane& Plane : Planes)
            Rows += Depth(Plane, P) > 0 ? 1 : 0;
        Info->m_numConstraintRows = Rows;
        Info->nub = 6 - Rows;
    }
    void getInfo2(btConstraintInfo2* Info) override
    {
        const btVector3 P = m_rbB.getCenterOfMassTransform() * Point;
        // Both arms run to the same world point, so the equal and opposite impulses act along one
        // line and add no net spin to the pair.
        const btVector3 RA = P - m_rbA.getCenterOfMassPosition();
        const btVector3 RB = P - m_rbB.getCenterOfMassPosition();
        int Row = 0;
        for (const FPlane& Plane : Planes)
        {
            const btScalar Behind = Depth(Plane, P);
            if (Behind <= 0)
                continue;
            const btVector3 N = m_rbA.getCenterOfMassTransform().getBasis() * Plane.Normal;
            FMaxDistanceConstraint::Row(Info, Row++, -N, -RA.cross(N), N, RB.cross(N), Info->fps * Info->erp * Behind);
        }
    }
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    // How far P lies behind the plane (negative in front).
    btScalar Depth(const FPlane& Plane, const btVector3& P) const
    {
        // With A at the origin and unrotated, a plane through the origin facing (0, 1, 0) gives a
        // point at y = -0.2 a depth of 0.2, and one at y = 0.3 a depth of -0.3.
        const btTransform& A = m_rbA.getCenterOfMassTransform();
        return -(A.getBasis() * Plane.Normal).dot(P - A * Plane.Point);
    }
    btVector3 Point;
    std::vector<FPlane> Planes;
};

// The constraints that mirror one kit joint, and the bodies they were made for.
struct FJoint
{
    BT_DECLARE_ALIGNED_ALLOCATOR();
    std::vector<std::unique_ptr<btTypedConstraint>> Constraints;
    btRigidBody* Bodies[2] = { nullptr, nullptr };
    NxU32 Revision = 0;
};

// Holds no data of its own: the state sits in the BackendData of each scene, actor and joint, so
// one instance serves many scenes. Those pointers are owned here and released through the Forget
// calls.
struct FBullet final : NxBackend
{
    static FWorld* WorldOf(NxScene& Scene) { return static_cast<FWorld*>(Scene.BackendData); }
    static FBody* BodyOf(NxActor& A) { return static_cast<FBody*>(A.BackendData); }

    // The kinematic flag counts only on dynamic actors; on a static one it is ignored.
    static bool Kinematic(const NxActor& A) { return A.Dynamic && (A.BodyFlags & NX_BF_KINEMATIC); }

    static FJoint* JointOf(NxJoint& J) { return static_cast<FJoint*>(J.BackendData); }

    void RemoveJoint(FWorld* W, NxJoint& J)
    {
        FJoint* F = JointOf(J);
        if (!F)
            return;
        // The world keeps raw pointers to its constraints, so they have to leave it before they
        // are deleted.
        if (W)
            for (auto& C : F->Constraints)
                W->World.removeConstraint(C.get());
        delete F;
        J.BackendData = nullptr;
    }

    // A joint side's frame: the anchor, X along the axis, Y along the normal.
    static btTransform Frame(const NxJoint& J, int Side)
    {
        // Vectors shorter than about 1e-6 cannot be normalized reliably, so a default axis stands
        // in. With both missing, the frame is the plain X, Y, Z basis.
        const auto Unit = [](const btVector3& V, const btVector3& Else) { return V.length2() > 1e-12f ? V.normalized() : Else; };
        const btVector3 X = Unit(ToBt(J.LocalAxis[Side]), btVector3(1, 0, 0));
        const btVector3 Y = Unit(ToBt(J.LocalNormal[Side]), btVector3(0, 1, 0));
        const btVector3 Z = X.cross(Y);
        // The axes become the columns of the matrix. Z has unit length only if axis and normal are
        // perpendicular, which callers have to ensure.
        return btTransform(btMatrix3x3(X.x(), Y.x(), Z.x(), X.y(), Y.y(), Z.y(), X.z(), Y.z(), Z.z()),
                           ToBt(J.LocalAnchor[Side]));
    }

    // The body of a joint's side: null for the world.
    static btRigidBody* SideBody(NxJoint& J, int Side)
    {
        NxActor* A = J.Desc.actor[Side];
        FBody* B = A ? BodyOf(*A) : nullptr;
        return B ? B->Body.get() : nullptr;
    }

    void BuildJoint(FWorld& W, NxJoint& J)
    {
        RemoveJoint(&W, J);
        btRigidBody* Body[2] = { SideBody(J, 0), SideBody(J, 1) };
        // BackendData stays null in this case, so SyncJoints tries again on the next step.
        if (!Body[0] && !Body[1])
            return;
        FJoint* F = new FJoint;
        J.BackendData = F;
        F->Bodies[0] = Body[0];
        F->Bodies[1] = Body[1];
        F->Revision = J.Revision;
        // A missing side is replaced by the library's shared immovable body, which sits at the
        // identity pose, so that side's anchor and axis read as world coordinates.
        btRigidBody& A = Body[0] ? *Body[0] : btTypedConstraint::getFixedBody();
        btRigidBody& B = Body[1] ? *Body[1] : btTypedConstraint::getFixedBody();
        const btVector3 PA = ToBt(J.LocalAnchor[0]), PB = ToBt(J.LocalAnchor[1]);
        const NxJointDesc& D = J.Desc;
        switch (D.type)
        {
        case NX_JOINT_SPHERICAL:
            if (D.flags & (NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED))
            {
                // The library twists about each frame's X axis: the joint's axis.
                auto Cone = std::make_unique<btConeTwistConstraint>(A, B, Frame(J, 0), Frame(J, 1));
                const btScalar Swing = (D.flags & NX_SJF_SWING_LIMIT_ENABLED) ? std::fabs(D.swingLimit) : SIMD_HALF_PI;
                // The library's twist limit is symmetric, so the wider end of the range wins: low
                // -0.2 and high 0.5 allow 0.5 both ways. Without its flag, twist gets 180 degrees
                // and swing 90.
                const btScalar Twist = (D.flags & NX_SJF_TWIST_LIMIT_ENABLED)
                                           ? std::max(std::fabs(D.twistLimit.low), std::fabs(D.twistLimit.high))
                                           : SIMD_PI;
                Cone->setLimit(Swing, Swing, Twist);
                F->Constraints.push_back(std::move(Cone));
            }
            else
                F->Constraints.push_back(std::make_unique<btPoint2PointConstraint>(A, B, PA, PB));
            break;
        case NX_JOINT_REVOLUTE:
        {
            auto Hinge = std::make_unique<btHingeConstraint>(A, B, PA, PB, ToBt(J.LocalAxis[0]), ToBt(J.LocalAxis[1]));
            // An inverted range, such as low 1 with high -1, sets no limit and leaves the hinge
            // turning freely.
            if ((D.flags & NX_RJF_LIMIT_ENABLED) && D.limit.low <= D.limit.high)
                Hinge->setLimit(D.limit.low, D.limit.high);
            F->Constraints.push_back(std::move(Hinge));
            break;
        }
        case NX_JOINT_DISTANCE:
            F->Constraints.push_back(std::make_unique<FMaxDistanceConstraint>(A, B, PA, PB, D.maxDistance));
            break;
        case NX_JOINT_D6:
            // Only a fully locked position is mirrored, as a ball joint. Other D6 settings add
            // nothing here, yet the FJoint stays in place, so the joint is not rebuilt each step.
            if (D.xMotion == NX_D6JOINT_MOTION_LOCKED && D.yMotion == NX_D6JOINT_MOTION_LOCKED
                && D.zMotion == NX_D6JOINT_MOTION_LOCKED)
                F->Constraints.push_back(std::make_unique<btPoint2PointConstraint>(A, B, PA, PB));
            break;
        default:
            break;
        }
        // Limit planes come on top of whatever the joint type added.
        if (J.HasLimitPoint && !J.LimitPlanes.empty())
        {
            std::vector<FLimitPlanesConstraint::FPlane> Planes;
            for (const NxJoint::Plane& P : J.LimitPlanes)
                Planes.push_back({ ToBt(P.normal), ToBt(P.point) });
            F->Constraints.push_back(std::make_unique<FLimitPlanesConstraint>(A, B, ToBt(J.LimitPoint), std::move(Planes)));
        }
        for (auto& C : F->Constraints)
            W.World.addConstraint(C.get(), true);   // joined bodies do not collide
    }

    // Joints follow their bodies: made once both sides have theirs, made again when one was rebuilt.
    void SyncJoints(NxScene& Scene, FWorld& W)
    {
        for (auto& J : Scene.Joints)
        {
            FJoint* F = JointOf(*J);
            // RemoveBody drops the joints of the actor it removes, so a rebuilt body usually shows
            // up here as a null F.
            if (!F || F->Revision != J->Revision || F->Bodies[0] != SideBody(*J, 0) || F->Bodies[1] != SideBody(*J, 1))
                BuildJoint(W, *J);
        }
    }

    void ForgetJoint(NxScene& Scene, NxJoint& Joint) override
    {
        RemoveJoint(WorldOf(Scene), Joint);
    }

    // Also accepts an actor without a body, or a scene without a world.
    void RemoveBody(NxScene& Scene, FWorld* W, NxActor& A)
    {
        FBody* B = BodyOf(A);
        if (!B)
            return;
        // A constraint never outlives a body it holds.
        for (auto& J : Scene.Joints)
            if (J->Desc.actor[0] == &A || J->Desc.actor[1] == &A)
                RemoveJoint(W, *J);
        // The world has to let go of the body before the delete below frees it.
        if (W && B->Body)
            W->World.removeRigidBody(B->Body.get());
        delete B;
        A.BackendData = nullptr;
    }

    void BuildBody(NxScene& Scene, FWorld& W, NxActor& A)
    {
        RemoveBody(Scene, &W, A);
        FBody* B = new FBody;
        A.BackendData = B;
        // A compound lets each shape keep its local pose while the body itself turns about the
        // actor's origin.
        B->Compound = std::make_unique<btCompoundShape>();
        for (NxShape* S : A.Shapes)
        {
            if (S->Desc.shapeFlags & NX_SF_DISABLE_COLLISION)
                continue;
            auto Shape = MakeShape(S->Desc, *B);
            if (!Shape)
                continue;
            B->Compound->addChildShape(ToBt(S->Desc.localPose), Shape.get());
            B->Shapes.push_back(std::move(Shape));
        }
        const bool Moving = A.Dynamic && !Kinematic(A);
        // The library treats mass 0 as immovable, so a moving body with shapes gets at least
        // 0.001.
        const btScalar Mass = Moving && !B->Shapes.empty() ? std::max<btScalar>(A.Mass, 1e-3f) : 0;
        // No motion state is given, so Step reads poses straight from the body's world transform.
        btRigidBody::btRigidBodyConstructionInfo Info(Mass, nullptr, B->Compound.get(), Moving ? ToBt(A.Inertia) : btVector3(0, 0, 0));
        Info.m_startWorldTransform = ToBt(A.Pose);
        B->Body = std::make_unique<btRigidBody>(Info);
        // CollectContacts uses this pointer to get from a manifold back to the actors.
        B->Body->setUserPointer(&A);
        // A body without collision shapes only carries its actor's motion.
        if (B->Shapes.empty() || (A.ActorFlags & NX_AF_DISABLE_COLLISION))
            B->Body->setCollisionFlags(B->Body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        W.World.addRigidBody(B->Body.get());
        B->ShapeRevision = A.ShapeRevision;
        // Clearing the revision makes the Push that follows in Step send the actor's state to the
        // new body.
        B->Revision = 0;
    }

    void Push(NxScene& Scene, NxActor& A)
    {
        FBody* B = BodyOf(A);
        // An unchanged actor is left alone; pushing it anyway would reset its sleep timer on every
        // step.
        if (B->Revision == A.Revision)
            return;
        B->Revision = A.Revision;
        btRigidBody& R = *B->Body;
        R.setWorldTransform(ToBt(A.Pose));
        // The library derives a kinematic body's velocity from the difference between these two
        // transforms. Setting both means a pose moved by 1 unit is a jump, not a speed.
        R.setInterpolationWorldTransform(R.getWorldTransform());
        if (!A.Dynamic)
            return;
        // Starts from the present flags so that the no-response flag set in BuildBody survives.
        int Flags = R.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (Kinematic(A))
        {
            R.setCollisionFlags(Flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            R.setMassProps(0, btVector3(0, 0, 0));
            // Kinematic bodies are kept from falling asleep.
            R.setActivationState(DISABLE_DEACTIVATION);
            R.setLinearVelocity(btVector3(0, 0, 0));
            R.setAngularVelocity(btVector3(0, 0, 0));
            return;
        }
        R.setCollisionFlags(Flags);
        R.setMassProps(std::max<btScalar>(A.Mass, 1e-3f), ToBt(A.Inertia));
        // Needs the new pose and mass properties in place, since it turns the local inertia into
        // world axes by the current rotation.
        R.updateInertiaTensor();
        R.setLinearVelocity(ToBt(A.LinearVelocity));
        R.setAngularVelocity(ToBt(A.AngularVelocity));
        // The force is handed over once and cleared, or the next push would apply it again.
        if (!A.PendingForce.isZero())
        {
            R.applyCentralForce(ToBt(A.PendingForce));
            A.PendingForce = NxVec3();
        }
        // The kit's damping is a rate per second; the library's the share of velocity lost in a second.
        const auto Share = [](NxReal Rate) { return (btScalar)(1.0 - std::exp(-std::max<double>(Rate, 0.0))); };
        // The library scales velocity by (1 - damping) to the power of the time step, so this
        // matches exponential decay exactly. A rate of 0.5 gives 1 - exp(-0.5), about 0.39,
        // leaving 61% after a second; negative rates count as 0.
        R.setDamping(Share(A.LinearDamping), Share(A.AngularDamping));
        // The factors act on world axes, not the body's own.
        R.setAngularFactor(btVector3((A.BodyFlags & NX_BF_FROZEN_ROT_X) ? 0 : 1,
                                     (A.BodyFlags & NX_BF_FROZEN_ROT_Y) ? 0 : 1, 1));
        const NxPhysicsSDK* Sdk = Scene.Sdk;
        // A negative threshold means the SDK default, which is stored squared: 0.0225 becomes
        // 0.15.
        const btScalar Lin = A.SleepLinear >= 0 ? A.SleepLinear
                                                : std::sqrt(Sdk->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
        const btScalar Ang = A.SleepAngular >= 0 ? A.SleepAngular
                                                 : std::sqrt(Sdk->getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
        R.setSleepingThresholds(Lin, Ang);
        // The waking branch uses the forced call because the plain one is ignored on a body whose
        // deactivation is disabled, as it is after being kinematic.
        if (A.Sleeping)
            R.setActivationState(ISLAND_SLEEPING);
        else
            R.forceActivationState(ACTIVE_TAG), R.setDeactivationTime(0);
    }

    void Step(NxScene& Scene, NxReal Elapsed) override
    {
        if (!Scene.BackendData)
            Scene.BackendData = new FWorld;
        FWorld& W = *WorldOf(Scene);
        W.World.setGravity(ToBt(Scene.Gravity));
        for (NxActor* A : Scene.Actors)
        {
            // Must come before Push, which dereferences the body.
            if (!A->BackendData || BodyOf(*A)->ShapeRevision != A->ShapeRevision)
                BuildBody(Scene, W, *A);
            Push(Scene, *A);
        }
        SyncJoints(Scene, W);
        // With FixedStep the library runs whole timesteps and carries the rest over: 0.05 elapsed
        // at 0.02 runs two and keeps 0.01. Steps beyond MaxIterations are dropped. Otherwise the
        // elapsed time is a single step. Zero elapsed still pushes changes and collects contacts.
        if (Elapsed > 0)
            W.World.stepSimulation(Elapsed, (int)std::max<NxU32>(Scene.MaxIterations, 1),
                                   Scene.FixedStep ? Scene.Timestep : Elapsed);
        for (NxActor* A : Scene.Actors)
        {
            // Static and kinematic poses belong to the caller, so nothing is read back for them.
            if (!A->Dynamic || Kinematic(*A))
                continue;
            FBody* B = BodyOf(*A);
            btRigidBody& R = *B->Body;
            btVector3 Spin = R.getAngularVelocity();
            // Scaling the whole vector keeps the spin axis: a cap of 10 on a spin of 25 multiplies
            // it by 0.4. A cap of 0 or less means none.
            if (A->MaxAngular > 0 && Spin.length() > A->MaxAngular)
                R.setAngularVelocity(Spin * (A->MaxAngular / Spin.length()));
            A->Pose = ToNx(R.getWorldTransform());
            A->LinearVelocity = ToNx(R.getLinearVelocity());
            A->AngularVelocity = ToNx(R.getAngularVelocity());
            A->Sleeping = !R.isActive();
            // What was read back is now what both sides hold.
            B->Revision = A->Revision;
        }
        CollectContacts(Scene, W, Elapsed);
    }

    void CollectContacts(NxScene& Scene, FWorld& W, NxReal Elapsed)
    {
        // The solver reports impulses for one internal step, so force is impulse over that step's
        // length: 3 over 0.02 is 150. The floor on Elapsed avoids dividing by zero.
        const btScalar Step = Scene.FixedStep ? Scene.Timestep : std::max<NxReal>(Elapsed, 1e-4f);
        const int N = W.Dispatcher.getNumManifolds();
        for (int I = 0; I < N; I++)
        {
            btPersistentManifold* M = W.Dispatcher.getManifoldByIndexInternal(I);
            // A manifold lives as long as the two bounding boxes overlap, so it may hold no points
            // at all.
            if (M->getNumContacts() == 0)
                continue;
            NxActor* A0 = static_cast<NxActor*>(M->getBody0()->getUserPointer());
            NxActor* A1 = static_cast<NxActor*>(M->getBody1()->getUserPointer());
            if (!A0 || !A1)
                continue;
            NxContactPair Pair;
            Pair.actors[0] = A0;
            Pair.actors[1] = A1;
            NxContactPatch Patch;
            // The library's normal points from body 1 to body 0; the kit's from 0 to 1.
            Patch.normal = ToNx(-M->getContactPoint(0).m_normalWorldOnB);
            for (int P = 0; P < M->getNumContacts(); P++)
            {
                const btManifoldPoint& Point = M->getContactPoint(P);
                const NxReal Force = (NxReal)(Point.getAppliedImpulse() / Step);
                Patch.points.push_back({ ToNx(Point.getPositionWorldOnB()), Force });
                // The first point's normal stands for the whole patch, so points with forces of
                // 100 and 50 add up to 150 along it.
                Pair.sumNormalForce = Pair.sumNormalForce + Patch.normal * Force;
            }
            Pair.patches.push_back(std::move(Patch));
            Scene.Pending.push_back(std::move(Pair));
        }
    }

    // Joints go first, then bodies, then the world they were registered with. A scene that was
    // never stepped has a null world, which each of these calls accepts.
    void ForgetScene(NxScene& Scene) override
    {
        FWorld* W = WorldOf(Scene);
        for (auto& J : Scene.Joints)
            RemoveJoint(W, *J);
        for (NxActor* A : Scene.Actors)
            RemoveBody(Scene, W, *A);
        delete W;
        Scene.BackendData = nullptr;
    }

    void ForgetActor(NxScene& Scene, NxActor& Actor) override
    {
        RemoveBody(Scene, WorldOf(Scene), Actor);
    }
};
} // namespace

NxBackend* NxBulletBackend()
{
    // The library's memory is the kit's from its first allocation on.
    static const bool bRouted = (btAlignedAllocSetCustom(NxKitMalloc, NxKitFree), true);
    // Initialized after bRouted, and the initializers run once, on the first call. Swapping the
    // allocator later would hand blocks from one allocator to the other's free function.
    static FBullet Backend;
    (void)bRouted;
    return &Backend;
}
