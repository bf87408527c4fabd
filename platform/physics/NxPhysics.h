/*=============================================================================
    NxPhysics.h: the rigid-body kit the engine's physics glue calls.

    One object model (SDK, scenes, actors, shapes, materials, triangle
    meshes, contact streams) holds every value the glue sets or reads; a
    backend only advances a scene in simulate(). Two backends exist, picked
    by NxSetBackend or, before the first SDK, by the environment setting
    ASHGROVE_PHYSICS ("scripted" or "bullet"):
    - bullet: real collision, rest and sleep over the rigid-body library;
    - scripted: nothing moves unless a caller sets it; contacts and sleep
      are injected (NxScriptedInject*), so figures stay exact.
    Lengths are kit units; the glue scales engine units by 0.01.
    The cooked triangle-mesh bytes are our own: a magic, a version and
    big-endian counts and values (NxCookTriangleMesh / createTriangleMesh);
    a stream that is short, unknown or inconsistent makes no mesh.
=============================================================================*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

typedef uint8_t  NxU8;
typedef uint16_t NxU16;
typedef uint32_t NxU32;
typedef float    NxReal;
typedef float    NxF32;
typedef double   NxF64;

enum { NX_PHYSICS_SDK_VERSION = 0x02040000 };

struct NxVec3
{
    NxReal x = 0, y = 0, z = 0;
    NxVec3() = default;
    NxVec3(NxReal X, NxReal Y, NxReal Z) : x(X), y(Y), z(Z) {}
    NxVec3 operator+(const NxVec3& B) const { return { x + B.x, y + B.y, z + B.z }; }
    NxVec3 operator-(const NxVec3& B) const { return { x - B.x, y - B.y, z - B.z }; }
    NxVec3 operator*(NxReal S) const { return { x * S, y * S, z * S }; }
    bool operator==(const NxVec3& B) const { return x == B.x && y == B.y && z == B.z; }
    bool operator!=(const NxVec3& B) const { return !(*this == B); }
    NxReal dot(const NxVec3& B) const { return x * B.x + y * B.y + z * B.z; }
    NxReal magnitude() const;
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
};

// A unit quaternion: x, y, z the vector part, w the scalar part.
struct NxQuat
{
    NxReal x = 0, y = 0, z = 0, w = 1;
};

// Row-major 3×3 rotation: m[r][c]; column 0 is the body's X axis.
struct NxMat33
{
    NxReal m[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    NxVec3 operator*(const NxVec3& V) const;
    NxMat33 operator*(const NxMat33& B) const;
    NxMat33 transposed() const;
    bool operator==(const NxMat33& B) const;
};

struct NxMat34
{
    NxMat33 M;
    NxVec3 t;
    NxVec3 transform(const NxVec3& V) const { return M * V + t; }
    bool operator==(const NxMat34& B) const { return M == B.M && t == B.t; }
};

/*-----------------------------------------------------------------------------
    Callbacks the user hands to the kit.
-----------------------------------------------------------------------------*/

class NxUserAllocator
{
public:
    virtual ~NxUserAllocator() {}
    virtual void* mallocDEBUG(size_t Size, const char* FileName, int Line) = 0;
    virtual void* malloc(size_t Size) = 0;
    virtual void* realloc(void* Memory, size_t Size) = 0;
    virtual void free(void* Memory) = 0;
};

// The kit's memory: the objects below and everything the real backend
// allocates come from the allocator of the SDK created last (the host heap
// when it has none). Each block remembers the allocator that gave it, so it
// goes back there even after the SDK has gone. Null when the allocator fails.
void* NxKitMalloc(size_t Size);
void NxKitFree(void* Memory);

struct NxKitObject
{
    static void* operator new(size_t Size);
    static void operator delete(void* Memory) { NxKitFree(Memory); }
};

// A byte stream; every store returns the stream itself.
class NxStream
{
public:
    virtual ~NxStream() {}
    virtual NxU8 readByte() const = 0;
    virtual NxU16 readWord() const = 0;
    virtual NxU32 readDword() const = 0;
    virtual NxF32 readFloat() const = 0;
    virtual NxF64 readDouble() const = 0;
    virtual void readBuffer(void* Buffer, NxU32 Size) const = 0;
    virtual NxStream& storeByte(NxU8 B) = 0;
    virtual NxStream& storeWord(NxU16 W) = 0;
    virtual NxStream& storeDword(NxU32 D) = 0;
    virtual NxStream& storeFloat(NxF32 F) = 0;
    virtual NxStream& storeDouble(NxF64 F) = 0;
    virtual NxStream& storeBuffer(const void* Buffer, NxU32 Size) = 0;
    // False once a read went past the end of the stream's bytes (the read
    // then gave zeros); a stream that cannot tell always answers true.
    virtual bool readOk() const { return true; }
};

class NxActor;
class NxShape;

// One contact patch: a normal and its points (position, normal force).
struct NxContactPoint
{
    NxVec3 position;
    NxReal normalForce = 0;
};
struct NxContactPatch
{
    NxVec3 normal;
    std::vector<NxContactPoint> points;
};
struct NxContactPair
{
    NxActor* actors[2] = { nullptr, nullptr };
    std::vector<NxContactPatch> patches;
    NxVec3 sumNormalForce;
};

// Walks a pair's patches and points in order.
class NxContactStreamIterator
{
public:
    explicit NxContactStreamIterator(const NxContactPair& Pair) : P(Pair) {}
    bool goNextPatch();
    bool goNextPoint();
    NxU32 getNumPatches() const { return (NxU32)P.patches.size(); }
    const NxVec3& getPatchNormal() const { return P.patches[Patch].normal; }
    const NxVec3& getPoint() const { return P.patches[Patch].points[Point].position; }
    NxReal getPointNormalForce() const { return P.patches[Patch].points[Point].normalForce; }

private:
    const NxContactPair& P;
    int Patch = -1, Point = -1;
};

enum NxContactPairFlag { NX_IGNORE_PAIR = 1, NX_NOTIFY_ON_START_TOUCH = 2, NX_NOTIFY_ON_END_TOUCH = 4, NX_NOTIFY_ON_TOUCH = 8 };

class NxUserContactReport
{
public:
    virtual ~NxUserContactReport() {}
    virtual void onContactNotify(NxContactPair& Pair, NxU32 Events) = 0;
};

/*-----------------------------------------------------------------------------
    Materials, meshes, shapes.
-----------------------------------------------------------------------------*/

enum NxCombineMode { NX_CM_AVERAGE = 0, NX_CM_MIN = 1, NX_CM_MULTIPLY = 2, NX_CM_MAX = 3 };

struct NxMaterialDesc
{
    NxReal staticFriction = 0.5f, dynamicFriction = 0.5f, restitution = 0;
};

class NxMaterial : public NxKitObject
{
public:
    NxU16 getMaterialIndex() const { return Index; }
    void setStaticFriction(NxReal V) { Static = V; }
    void setDynamicFriction(NxReal V) { Dynamic = V; }
    void setRestitution(NxReal V) { Restitution = V; }
    void setFrictionCombineMode(NxCombineMode M) { FrictionMode = M; }
    void setRestitutionCombineMode(NxCombineMode M) { RestitutionMode = M; }
    NxReal getStaticFriction() const { return Static; }
    NxReal getDynamicFriction() const { return Dynamic; }
    NxReal getRestitution() const { return Restitution; }
    NxCombineMode getFrictionCombineMode() const { return FrictionMode; }
    NxCombineMode getRestitutionCombineMode() const { return RestitutionMode; }

    NxU16 Index = 0;
    NxReal Static = 0.5f, Dynamic = 0.5f, Restitution = 0;
    NxCombineMode FrictionMode = NX_CM_AVERAGE, RestitutionMode = NX_CM_AVERAGE;
};

struct NxTriangleMeshDesc
{
    NxU32 numVertices = 0, numTriangles = 0;
    const NxReal* points = nullptr;          // 3 per vertex
    const NxU32* triangles = nullptr;        // 3 per triangle
    const NxU16* materialIndices = nullptr;  // 1 per triangle, or none
    NxU32 heightFieldVerticalAxis = 255;     // 255: not a height field
};

class NxTriangleMesh : public NxKitObject
{
public:
    std::vector<NxVec3> Vertices;
    std::vector<NxU32> Indices;
    std::vector<NxU16> Materials;
    NxU32 RefCount = 0;
    NxU32 HeightFieldVerticalAxis = 255;    // 255: not a height field
    bool saveToDesc(NxTriangleMeshDesc& Desc) const;
};

class NxConvexMesh : public NxKitObject
{
public:
    std::vector<NxVec3> Vertices;
};

class NxCCDSkeleton : public NxKitObject
{
public:
    std::vector<NxVec3> Points;
    std::vector<NxU32> Indices;
};

struct NxSimpleTriangleMesh
{
    NxU32 numVertices = 0, numTriangles = 0;
    const NxVec3* points = nullptr;
    const NxU32* triangles = nullptr;
};

enum NxShapeType { NX_SHAPE_PLANE = 0, NX_SHAPE_SPHERE = 1, NX_SHAPE_BOX = 2, NX_SHAPE_CAPSULE = 3, NX_SHAPE_MESH = 6 };
enum NxShapeFlag
{
    NX_SF_VISUALIZATION = 8, NX_SF_DISABLE_COLLISION = 16, NX_SF_DISABLE_RAYCASTING = 64,
    NX_SF_DYNAMIC_DYNAMIC_CCD = 0x2000,
};

// One shape description for every type; `type` says which fields count.
struct NxShapeDesc
{
    NxShapeType type = NX_SHAPE_SPHERE;
    NxMat34 localPose;
    NxReal radius = 1;               // sphere, capsule
    NxVec3 dimensions{ 1, 1, 1 };    // box half extents
    NxReal height = 1;               // capsule: between the two sphere centres, along local Y
    NxTriangleMesh* meshData = nullptr;
    NxU16 materialIndex = 0;
    NxReal density = 1;
    NxU32 shapeFlags = NX_SF_VISUALIZATION;
};

class NxShape : public NxKitObject
{
public:
    NxShapeType getType() const { return Desc.type; }
    NxActor& getActor() const { return *Owner; }
    void setFlag(NxShapeFlag Flag, bool Value);
    bool getFlag(NxShapeFlag Flag) const { return (Desc.shapeFlags & Flag) != 0; }
    NxVec3 getLocalPosition() const { return Desc.localPose.t; }
    void setLocalPosition(const NxVec3& P) { Desc.localPose.t = P; Changed(); }
    NxMat34 getLocalPose() const { return Desc.localPose; }
    NxReal getRadius() const { return Desc.radius; }
    void setRadius(NxReal R) { Desc.radius = R; Changed(); }
    NxVec3 getDimensions() const { return Desc.dimensions; }
    void setDimensions(const NxVec3& D) { Desc.dimensions = D; Changed(); }
    NxReal getHeight() const { return Desc.height; }
    void setHeight(NxReal H) { Desc.height = H; Changed(); }
    NxU16 getMaterial() const { return Desc.materialIndex; }
    NxTriangleMesh* getTriangleMesh() const { return Desc.meshData; }
    void setCCDSkeleton(NxCCDSkeleton* Skeleton) { CCD = Skeleton; }
    NxCCDSkeleton* getCCDSkeleton() const { return CCD; }
    // A mesh shape's description and mesh (the mesh is never a height field).
    bool saveToDesc(NxShapeDesc& Out) const { Out = Desc; return true; }

    NxShapeDesc Desc;
    NxActor* Owner = nullptr;
    NxCCDSkeleton* CCD = nullptr;

private:
    void Changed();
};

/*-----------------------------------------------------------------------------
    Actors.
-----------------------------------------------------------------------------*/

enum NxActorFlag { NX_AF_DISABLE_COLLISION = 1 };
enum NxBodyFlag { NX_BF_FROZEN_ROT_X = 16, NX_BF_FROZEN_ROT_Y = 32, NX_BF_KINEMATIC = 128, NX_BF_VISUALIZATION = 256 };
enum NxForceMode { NX_FORCE = 0, NX_IMPULSE = 1, NX_VELOCITY_CHANGE = 2 };

struct NxBodyDesc
{
    NxReal mass = 0;    // 0: from the shapes and the density
    NxU32 flags = NX_BF_VISUALIZATION;
    NxVec3 linearVelocity, angularVelocity;
    NxReal linearDamping = 0, angularDamping = 0.05f;
};

struct NxActorDesc
{
    std::vector<NxShapeDesc> shapes;
    const NxBodyDesc* body = nullptr;   // none: fixed geometry
    NxReal density = 0;
    NxMat34 globalPose;
    void* userData = nullptr;
    NxU16 group = 0;
};

class NxScene;

class NxActor : public NxKitObject
{
public:
    void* userData = nullptr;

    NxScene& getScene() const { return *Scene; }
    bool isDynamic() const { return Dynamic; }
    bool isSleeping() const { return Sleeping; }
    void wakeUp();
    // Awake for at least WakeCounter seconds of simulated time.
    void wakeUp(NxReal WakeCounter);
    void putToSleep();
    void raiseActorFlag(NxActorFlag F);
    void clearActorFlag(NxActorFlag F);
    bool readActorFlag(NxActorFlag F) const { return (ActorFlags & F) != 0; }
    void raiseBodyFlag(NxBodyFlag F);
    void clearBodyFlag(NxBodyFlag F);
    bool readBodyFlag(NxBodyFlag F) const { return (BodyFlags & F) != 0; }

    NxMat34 getGlobalPose() const { return Pose; }
    void setGlobalPose(const NxMat34& P);
    NxVec3 getGlobalPosition() const { return Pose.t; }
    void setGlobalPosition(const NxVec3& P);
    NxMat33 getGlobalOrientation() const { return Pose.M; }
    void setGlobalOrientation(const NxMat33& M);
    NxQuat getGlobalOrientationQuat() const;
    NxVec3 getCMassGlobalPosition() const { return Pose.transform(CMassLocal); }

    NxVec3 getLinearVelocity() const { return LinearVelocity; }
    void setLinearVelocity(const NxVec3& V);
    NxVec3 getAngularVelocity() const { return AngularVelocity; }
    void setAngularVelocity(const NxVec3& V);
    void addForce(const NxVec3& F, NxForceMode Mode = NX_FORCE);
    void addTorque(const NxVec3& T, NxForceMode Mode = NX_FORCE);
    // A force at a world position: the force at the centre of mass plus the
    // torque of its arm about it.
    void addForceAtPos(const NxVec3& F, const NxVec3& Pos, NxForceMode Mode = NX_FORCE);

    NxReal getMass() const { return Mass; }
    void setMass(NxReal M);
    // Mass and inertia from the shapes: with TotalMass > 0 the shapes share
    // it by volume, else Density × volume.
    bool updateMassFromShapes(NxReal Density, NxReal TotalMass);
    NxVec3 getMassSpaceInertiaTensor() const { return Inertia; }
    void setMassSpaceInertiaTensor(const NxVec3& I);
    NxVec3 getCMassLocalPosition() const { return CMassLocal; }
    void setCMassOffsetLocalPosition(const NxVec3& P);
    NxReal getLinearDamping() const { return LinearDamping; }
    void setLinearDamping(NxReal D);
    NxReal getAngularDamping() const { return AngularDamping; }
    void setAngularDamping(NxReal D);
    NxReal getSleepLinearVelocity() const { return SleepLinear; }
    void setSleepLinearVelocity(NxReal V);
    NxReal getSleepAngularVelocity() const { return SleepAngular; }
    void setSleepAngularVelocity(NxReal V);
    NxReal getMaxAngularVelocity() const { return MaxAngular; }
    void setMaxAngularVelocity(NxReal V);
    void setCCDMotionThreshold(NxReal T) { CCDThreshold = T; }
    NxReal getCCDMotionThreshold() const { return CCDThreshold; }

    NxU32 getNbShapes() const { return (NxU32)Shapes.size(); }
    NxShape* const* getShapes() const { return Shapes.empty() ? nullptr : &Shapes[0]; }
    NxShape* createShape(const NxShapeDesc& Desc);

    // How many set-calls changed body state since creation: the glue
    // writes only values that differ, and tests check that it does.
    NxU32 SetCalls = 0;

    // Kit state (read by the backends).
    NxScene* Scene = nullptr;
    bool Dynamic = false, Sleeping = false;
    NxU32 ActorFlags = 0, BodyFlags = 0;
    NxMat34 Pose;
    NxVec3 LinearVelocity, AngularVelocity, PendingImpulse, PendingForce, Inertia{ 1, 1, 1 }, CMassLocal;
    NxReal Mass = 0, LinearDamping = 0, AngularDamping = 0.05f, SleepLinear = -1, SleepAngular = -1;
    NxReal MaxAngular = 7, CCDThreshold = 0;
    NxReal WakeUpCounter = 0;
    NxU16 Group = 0;
    std::vector<NxShape*> Shapes;
    // Bumped when the caller changed what the backend mirrors: any body
    // state (Revision) or the shapes themselves (ShapeRevision).
    NxU32 Revision = 1, ShapeRevision = 1;
    void* BackendData = nullptr;

private:
    void Set() { SetCalls++; Revision++; }
};

/*-----------------------------------------------------------------------------
    Joints (the glue's ragdolls and clothes use them). A joint holds its
    two actors (null: the world) at the global anchor as the actors stand
    when it is made: spherical keeps the anchor points together, revolute
    too and turns only about the global axis, distance keeps them at most
    maxDistance apart, D6 leaves every motion free unless its linear
    motions are locked (then it holds the anchor points together). A
    spherical joint's limits bound the twist about the axis and the swing
    away from it; a revolute joint's limit bounds its angle, 0 where the
    actors stood when it was made. Springs are kept in the description;
    the real backend does not drive them. A limit point (on actor 1) stays
    on the front side of every limit plane (on actor 0). Anchors, axes,
    the point and the planes are kept in each actor's frame.
-----------------------------------------------------------------------------*/

enum NxJointType { NX_JOINT_SPHERICAL = 1, NX_JOINT_REVOLUTE = 2, NX_JOINT_D6 = 7, NX_JOINT_DISTANCE = 8 };

enum NxSphericalJointFlag
{
    NX_SJF_TWIST_LIMIT_ENABLED = 1, NX_SJF_SWING_LIMIT_ENABLED = 2, NX_SJF_TWIST_SPRING_ENABLED = 4,
    NX_SJF_SWING_SPRING_ENABLED = 8,
};
enum NxRevoluteJointFlag { NX_RJF_LIMIT_ENABLED = 1, NX_RJF_MOTOR_ENABLED = 2, NX_RJF_SPRING_ENABLED = 4 };
enum NxDistanceJointFlag { NX_DJF_MAX_DISTANCE_ENABLED = 1, NX_DJF_MIN_DISTANCE_ENABLED = 2 };
enum NxD6JointMotion { NX_D6JOINT_MOTION_LOCKED = 0, NX_D6JOINT_MOTION_LIMITED = 1, NX_D6JOINT_MOTION_FREE = 2 };

// Angles in radians.
struct NxJointLimitPairDesc
{
    NxReal low = 0, high = 0;
};
struct NxSpringDesc
{
    NxReal spring = 0, damper = 0, targetValue = 0;
};

struct NxJointDesc
{
    NxJointType type = NX_JOINT_SPHERICAL;
    NxActor* actor[2] = { nullptr, nullptr };
    NxVec3 globalAnchor, globalAxis{ 0, 0, 1 };
    NxU32 flags = 0;          // the type's own flags (above)
    NxReal maxDistance = 0;   // distance joints
    // Spherical joints: twist about the axis, swing away from it, the swing spring.
    NxJointLimitPairDesc twistLimit;
    NxReal swingLimit = 0;
    NxSpringDesc swingSpring;
    // Revolute joints.
    NxJointLimitPairDesc limit;
    NxSpringDesc spring;
    // D6 joints: the linear motions.
    NxD6JointMotion xMotion = NX_D6JOINT_MOTION_FREE, yMotion = NX_D6JOINT_MOTION_FREE,
                    zMotion = NX_D6JOINT_MOTION_FREE;
    // An anchor never given (neither set nor assigned) puts each end at its actor's origin.
    bool anchorSet = false;
    void setGlobalAnchor(const NxVec3& A) { globalAnchor = A; anchorSet = true; }
    void setGlobalAxis(const NxVec3& A) { globalAxis = A; }
};

class NxJoint : public NxKitObject
{
public:
    void getActors(NxActor** A0, NxActor** A1) const { *A0 = Desc.actor[0]; *A1 = Desc.actor[1]; }
    NxJointType getType() const { return Desc.type; }
    void setLimitPoint(const NxVec3& P);
    void addLimitPlane(const NxVec3& Normal, const NxVec3& PointInPlane);
    NxJointDesc Desc;
    // LocalNormal: one direction square to the axis, the same for both actors when made.
    NxVec3 LocalAnchor[2], LocalAxis[2], LocalNormal[2];
    bool HasLimitPoint = false;
    NxVec3 LimitPoint;   // in actor 1's frame
    struct Plane { NxVec3 normal, point; };
    std::vector<Plane> LimitPlanes;   // in actor 0's frame
    // Bumped by every change the backend mirrors.
    NxU32 Revision = 1;
    void* BackendData = nullptr;
};

/*-----------------------------------------------------------------------------
    Scenes and the SDK.
-----------------------------------------------------------------------------*/

struct NxSceneDesc
{
    NxVec3 gravity;
    NxReal maxTimestep = 1.f / 60.f;
    NxU32 maxIter = 8;
    bool fixedTimestep = true;
};

enum NxSimulationStatus { NX_RIGID_BODY_FINISHED = 1 };

// What the kit draws for debugging: points, lines and triangles in kit
// units, each with a colour 0xAARRGGBB.
struct NxDebugPoint
{
    NxVec3 p;
    NxU32 color = 0;
};
struct NxDebugLine
{
    NxVec3 p0, p1;
    NxU32 color = 0;
};
struct NxDebugTriangle
{
    NxVec3 p0, p1, p2;
    NxU32 color = 0;
};

class NxDebugRenderable
{
public:
    NxU32 getNbPoints() const { return (NxU32)Points.size(); }
    const NxDebugPoint* getPoints() const { return Points.empty() ? nullptr : Points.data(); }
    NxU32 getNbLines() const { return (NxU32)Lines.size(); }
    const NxDebugLine* getLines() const { return Lines.empty() ? nullptr : Lines.data(); }
    NxU32 getNbTriangles() const { return (NxU32)Triangles.size(); }
    const NxDebugTriangle* getTriangles() const { return Triangles.empty() ? nullptr : Triangles.data(); }

    std::vector<NxDebugPoint> Points;
    std::vector<NxDebugLine> Lines;
    std::vector<NxDebugTriangle> Triangles;
};

class NxBackend;
class NxPhysicsSDK;

class NxScene : public NxKitObject
{
public:
    ~NxScene();
    NxActor* createActor(const NxActorDesc& Desc);
    void releaseActor(NxActor& Actor);
    NxU32 getNbActors() const { return (NxU32)Actors.size(); }
    NxActor** getActors() { return Actors.empty() ? nullptr : &Actors[0]; }

    NxMaterial* createMaterial(const NxMaterialDesc& Desc);
    void releaseMaterial(NxMaterial& Material);
    NxU32 getNbMaterials() const { return (NxU32)Materials.size(); }
    NxMaterial* getMaterialFromIndex(NxU16 Index) const;

    NxJoint* createJoint(const NxJointDesc& Desc);
    void releaseJoint(NxJoint& Joint);
    void resetJointIterator() { JointCursor = 0; }
    NxJoint* getNextJoint() { return JointCursor < Joints.size() ? Joints[JointCursor++].get() : nullptr; }

    void setActorGroupPairFlags(NxU16 G0, NxU16 G1, NxU32 Flags);
    NxU32 getActorGroupPairFlags(NxU16 G0, NxU16 G1) const;
    void setActorPairFlags(NxActor& A0, NxActor& A1, NxU32 Flags);
    NxU32 getActorPairFlags(NxActor& A0, NxActor& A1) const;
    // Report flags for a pair: the pair's own, else their groups'.
    NxU32 PairReportFlags(NxActor& A0, NxActor& A1) const;

    void setUserContactReport(NxUserContactReport* Report) { ContactReport = Report; }
    NxUserContactReport* getUserContactReport() const { return ContactReport; }
    void setTiming(NxReal MaxTimestep, NxU32 MaxIter, bool Fixed) { Timestep = MaxTimestep; MaxIterations = MaxIter; FixedStep = Fixed; }
    void getTiming(NxReal& MaxTimestep, NxU32& MaxIter, bool& Fixed) const { MaxTimestep = Timestep; MaxIter = MaxIterations; Fixed = FixedStep; }
    NxVec3 getGravity() const { return Gravity; }
    // Steps the scene by Elapsed seconds; contacts are reported during fetchResults.
    void simulate(NxReal Elapsed);
    bool fetchResults(NxSimulationStatus Status, bool Block);
    void flushStream() {}
    // What the SDK's visualisation parameters ask to see of the scene as it
    // stands; empty while the scale is 0. Actor and body axes, the shapes
    // whose visualisation flag is up (boxes, the boxes around spheres and
    // capsules, mesh triangles), velocities and the last contacts' points.
    const NxDebugRenderable* getDebugRenderable();
    NxDebugRenderable DebugRenderable;
    // The contact points of the last fetchResults.
    std::vector<NxVec3> LastContactPoints;

    // The last simulate's elapsed time (scripted tests read it).
    NxReal LastElapsed = 0;
    NxU32 Steps = 0;

    NxPhysicsSDK* Sdk = nullptr;
    NxVec3 Gravity;
    NxReal Timestep = 1.f / 60.f;
    NxU32 MaxIterations = 8;
    bool FixedStep = true;
    std::vector<NxActor*> Actors;
    std::vector<std::unique_ptr<NxMaterial>> Materials;
    std::vector<std::unique_ptr<NxJoint>> Joints;
    size_t JointCursor = 0;
    NxUserContactReport* ContactReport = nullptr;
    NxU32 GroupFlags[32][32] = {};
    struct PairFlags { NxActor* a; NxActor* b; NxU32 flags; };
    std::vector<PairFlags> ActorPairs;
    // Contacts found by the last simulate, reported at fetchResults.
    std::vector<NxContactPair> Pending;
    bool Simulating = false;
    void* BackendData = nullptr;
};

enum NxParameter
{
    NX_SKIN_WIDTH = 1, NX_DEFAULT_SLEEP_LIN_VEL_SQUARED = 2, NX_DEFAULT_SLEEP_ANG_VEL_SQUARED = 3,
    NX_BOUNCE_THRESHOLD = 4, NX_DYN_FRICT_SCALING = 5, NX_STA_FRICT_SCALING = 6, NX_MAX_ANGULAR_VELOCITY = 7,
    NX_CONTINUOUS_CD = 8,
    // Debug visualisation: the scale (0: off) and what is drawn.
    NX_VISUALIZATION_SCALE = 9, NX_VISUALIZE_BODY_AXES = 11, NX_VISUALIZE_BODY_MASS_AXES = 12,
    NX_VISUALIZE_BODY_LIN_VELOCITY = 13, NX_VISUALIZE_BODY_ANG_VELOCITY = 14, NX_VISUALIZE_BODY_LIN_ACCEL = 17,
    NX_VISUALIZE_BODY_ANG_ACCEL = 18, NX_VISUALIZE_BODY_LIN_FORCE = 19, NX_VISUALIZE_BODY_ANG_FORCE = 20,
    NX_VISUALIZE_JOINT_LOCAL_AXES = 27, NX_VISUALIZE_JOINT_LIMITS = 29, NX_VISUALIZE_CONTACT_POINT = 33,
    NX_VISUALIZE_ACTOR_AXES = 37, NX_VISUALIZE_COLLISION_SHAPES = 39, NX_VISUALIZE_COLLISION_FNORMALS = 43,
    NX_VISUALIZE_COLLISION_SPHERES = 45, NX_VISUALIZE_COLLISION_SAP = 46, NX_VISUALIZE_COLLISION_SKELETONS = 51,
    NX_CCD_EPSILON = 69, NX_PARAMS_NUM_VALUES = 100,
};

struct NxPhysicsSDKDesc
{
};

class NxPhysicsSDK : public NxKitObject
{
public:
    ~NxPhysicsSDK();
    bool setParameter(NxParameter P, NxReal Value);
    NxReal getParameter(NxParameter P) const;

    NxScene* createScene(const NxSceneDesc& Desc);
    void releaseScene(NxScene& Scene);
    NxU32 getNbScenes() const { return Scene ? 1 : 0; }
    NxScene* getScene(NxU32 Index) const { return Index == 0 ? Scene.get() : nullptr; }

    // A mesh from cooked bytes; null when they are not a cooked mesh of ours.
    NxTriangleMesh* createTriangleMesh(const NxStream& Stream);
    void releaseTriangleMesh(NxTriangleMesh& Mesh);
    void releaseConvexMesh(NxConvexMesh& Mesh);
    NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& Mesh);
    void releaseCCDSkeleton(NxCCDSkeleton& Skeleton);
    NxU32 getNbTriangleMeshes() const { return (NxU32)Meshes.size(); }

    NxUserAllocator* Allocator = nullptr;
    NxBackend* Backend = nullptr;
    NxReal Params[NX_PARAMS_NUM_VALUES] = {};
    std::unique_ptr<NxScene> Scene;
    std::vector<std::unique_ptr<NxTriangleMesh>> Meshes;
    std::vector<std::unique_ptr<NxCCDSkeleton>> Skeletons;
};

class NxUserOutputStream;

// The SDK, or null when Version is not the one this kit serves.
NxPhysicsSDK* NxCreatePhysicsSDK(NxU32 Version, NxUserAllocator* Allocator, NxUserOutputStream* Output,
                                 const NxPhysicsSDKDesc& Desc);
void NxReleasePhysicsSDK(NxPhysicsSDK* Sdk);
bool NxInitCooking(NxUserAllocator* Allocator, NxUserOutputStream* Output);
// Writes the mesh through Stream; false (nothing written) for a bad description.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& Desc, NxStream& Stream);

enum { NX_COOKED_MESH_MAGIC = 0x41534D48 /* "ASMH" */, NX_COOKED_MESH_VERSION = 1 };

class NxUtilLib
{
public:
    // The 8 corners of a box of half extents Extents at Center turned by Rot.
    void NxComputeBoxPoints(const NxVec3& Center, const NxVec3& Extents, const NxMat33& Rot, NxVec3* Points) const;
    // The 12 triangles (36 indices) over those corners, wound outwards.
    const NxU32* NxGetBoxTriangles() const;
    void NxJointDesc_SetGlobalAnchor(NxJointDesc& Desc, const NxVec3& Anchor) const { Desc.setGlobalAnchor(Anchor); }
};
NxUtilLib* NxGetUtilLib();

/*-----------------------------------------------------------------------------
    Backends.
-----------------------------------------------------------------------------*/

enum class NxBackendKind { Scripted, Bullet };

class NxBackend
{
public:
    virtual ~NxBackend() {}
    // Advances the scene by Elapsed seconds and fills Scene.Pending.
    virtual void Step(NxScene& Scene, NxReal Elapsed) = 0;
    // The scene or an actor goes: drop what mirrors it.
    virtual void ForgetScene(NxScene& Scene) = 0;
    virtual void ForgetActor(NxScene& Scene, NxActor& Actor) = 0;
    virtual void ForgetJoint(NxScene& Scene, NxJoint& Joint) = 0;
};

// Picks the backend of SDKs created from now on.
void NxSetBackend(NxBackendKind Kind);
NxBackendKind NxGetBackend();
// True when the real backend was built in.
bool NxHasBulletBackend();

// The scripted backend's injections, delivered by the next simulate.
void NxScriptedInjectContact(NxScene& Scene, const NxContactPair& Pair);
void NxScriptedInjectSleep(NxActor& Actor, bool Sleeping);
