/*=============================================================================
    SoftBody.h: the simulation object behind a verlet actor, one vertex per
    element, advanced by a Verlet integrator in the owner's local frame.

    Forces are accelerations without mass: wind (gradient noise scrolled
    over the vertices' u, v), gravity, impulses and drag. Fixed vertices
    (flag bit 0) are never moved. Positions are held within [-1000, 1000]
    per component so that a runaway body cannot grow its bounds without
    limit.
=============================================================================*/
#pragma once

#include "PhysicsShapes.h"
#include "Primitive.h"

class AVerlet;
class FDynamicActor;
class FLevelSceneNode;
class FRenderInterface;

// Two-dimensional gradient noise on a lattice of 256; the tables repeat
// past 256 so that the corner lookups never wrap by hand.
class FPerlinNoise
{
public:
    virtual ~FPerlinNoise() {}

    // In [-1, 1]; lattice offset 4096 so that small negative inputs stay positive.
    FLOAT Noise2(FLOAT X, FLOAT Y) const;

    INT   p[514];
    FLOAT g3[514][3];
    FLOAT g2[514][2];
    FLOAT g1[514];
};

// Tables filled at construction from their own generator, so that making
// them never moves the engine's random sequence.
class FInitedPerlinNoise : public FPerlinNoise
{
public:
    FInitedPerlinNoise();
};

extern FInitedPerlinNoise NoiseMaker;

typedef DWORD VERTEXFLAG;
enum : DWORD { VERTEXFLAG_Fixed = 1 };

struct FSBAttachment
{
    AActor* actor;
    INT     vertex;
    INT     xVertex;
    INT     zVertex;
};

struct FSBLocalActor
{
    AActor* actor;
    FVector localPos;
    FVector localVel;
};

class USoftBody : public UPrimitive
{
    DECLARE_CLASS(USoftBody, UPrimitive, 0, Engine)

public:
    enum { currentVersion = 11 };
    static constexpr FLOAT dTDamping = 0.05f;
    static constexpr FLOAT MinStep = 0.005f, MaxStep = 0.05f;
    static constexpr FLOAT PositionLimit = 1000.f;

    INT                     version;
    AVerlet*                sbActor;
    FBox                    CollBoundingBox;
    FRotator                prevRot;
    FVector                 prevPos;
    TArray<FSBVertex>       vertices;
    TArray<FSBCollPlane>    collPlanes;
    TArray<FSBCollBox>      collBoxes;
    TArray<FSBCollBox>      collBoxesInverted;
    TArray<FSBCollSphere>   collSpheres;
    TArray<FSBAttachment>   attachedActors;
    FVector                 gravity;
    FVector                 windMin, windMax;
    FLOAT                   windUNoise, windVNoise;
    FLOAT                   windUPan, windVPan;
    INT                     collActor;
    INT                     attachPreferX;
    INT                     attachFlipZ;
    FLOAT                   friction;
    FLOAT                   collRepulse;
    INT                     nbIter;
    FLOAT                   dragForce;
    FLOAT                   hitDamping;
    FLOAT                   windUOri, windVOri;
    TArray<FSBLocalActor>   collActors;
    FLOAT                   lastRenderTime;
    FLOAT                   deltaTime;
    FLOAT                   prevDT;
    INT                     slReInitialized;

    USoftBody();

    // The collision shapes and the wind range as lines, when the viewer shows them.
    virtual void Render(FDynamicActor* DynActor, FLevelSceneNode* SceneNode, FRenderInterface* RI);

    // Never stored in a map: written for reference collection and copies,
    // and rebuilt from its owner on load (a loaded body reports the current version).
    void Serialize(FArchive& Ar) override;
    virtual void SerializeExtra(FArchive& Ar) {}

    void Init(AVerlet* Owner);
    // One vertex per element of the owner, pinned elements fixed.
    void Build();
    virtual void AddVertex(VERTEXFLAG Flags, const FVector& Pos, FLOAT U, FLOAT V);
    // Parameters, shapes and carried actors, copied from the owner.
    virtual void UpdateFromActor();
    virtual void AddAttachment(AActor* Actor, INT Vertex, INT XVertex, INT ZVertex);
    virtual void RemoveAttachment(AActor* Actor);
    // Soft body -> owner, and owner -> soft body, for the owner's unpinned elements.
    void GetPositions();
    void SetPositions();

    // The step length clamped to [MinStep, MaxStep], folded into the
    // smoothed deltaTime (and prevDT) at dTDamping per step.
    void SmoothStepLength(FLOAT DeltaTime);

    // Nothing without an owner.
    virtual void Tick(FLOAT DeltaTime);
    // One step: parameters, nearby actors, forces, integration, collision, carried actors, bounds.
    virtual void Update(FLOAT DeltaTime);
    virtual void FindCollidingActors();
    virtual void UpdateWind();
    virtual void UpdateDrag();
    virtual void AccumulateForces();
    virtual void Solver();
    // nbIter collision passes.
    virtual void SatisfyConstraints();
    virtual void Collision();
    // Pushes the vertex out of the nearby actor's cylinder; true when it was inside.
    virtual UBOOL MoveVertexOutCylinder(INT Vertex, INT Actor, FLOAT HalfHeight, FLOAT Radius);
    // The same for the midpoint of an edge (its top 20 units lower); both ends move and get half the
    // actor's push as an impulse. False when both ends are fixed or the midpoint is outside.
    virtual UBOOL MoveSubDivOutCylinder(INT VertexA, INT VertexB, INT Actor, FLOAT HalfHeight, FLOAT Radius);
    virtual void UpdateAttachments();
    virtual void UpdateBounds();
    // Index out of range changes nothing; Impulse is in the local frame.
    virtual void AddImpulse(INT Index, const FVector& Impulse);

    void CountMem(FCountMem& Count) override;
    // Answered by the owner, whose elements are the body's shape.
    UBOOL LineCheck(FCheckResult& Result, AActor* Owner, const FVector& End, const FVector& Start,
                    const FVector& Extent, DWORD ExtraNodeFlags, DWORD TraceFlags) override;
    FBox GetRenderBoundingBox(const AActor* Owner) override;
    FSphere GetRenderBoundingSphere(const AActor* Owner) override;
    FBox GetCollisionBoundingBox(const AActor* Owner) const override;

    static UBOOL IsFixed(const FSBVertex& V) { return (V.flags & VERTEXFLAG_Fixed) != 0; }
};
