/*=============================================================================
    debug.cpp: the kit's debug visualisation of a scene, built on demand
    from the SDK's visualisation parameters. Every length is scaled by the
    visualisation scale, as axes and velocity arrows are.
=============================================================================*/
#include "physics/NxPhysics.h"

namespace
{

const NxU32 Red = 0xFFFF0000u, Green = 0xFF00FF00u, Blue = 0xFF0000FFu, Yellow = 0xFFFFFF00u, White = 0xFFFFFFFFu,
            Magenta = 0xFFFF00FFu;

bool Shows(const NxPhysicsSDK& Sdk, NxParameter P)
{
    return Sdk.getParameter(P) != 0;
}

// The columns of a rotation are the body's own x, y and z axes seen in world space, since matrices
// here multiply column vectors.
NxVec3 Column(const NxMat33& M, int c)
{
    return NxVec3(M.m[0][c], M.m[1][c], M.m[2][c]);
}

void Axes(NxDebugRenderable& Out, const NxMat34& Pose, NxReal Length)
{
    const NxU32 Colours[3] = { Red, Green, Blue };
    for (int c = 0; c < 3; c++)
        Out.Lines.push_back({ Pose.t, Pose.t + Column(Pose.M, c) * Length, Colours[c] });
}

// The twelve edges of a box of half extents Half placed by Pose.
void BoxEdges(NxDebugRenderable& Out, const NxMat34& Pose, const NxVec3& Half, NxU32 Colour)
{
    NxVec3 Corner[8];
    // Bits 0, 1 and 2 of i pick the sign along x, y and z, so corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; i++)
        Corner[i] = Pose.transform(NxVec3((i & 1) ? Half.x : -Half.x, (i & 2) ? Half.y : -Half.y,
                                          (i & 4) ? Half.z : -Half.z));
    // Joins corners that differ in one bit, starting only from the end where that bit is clear, so
    // no edge comes twice: corner 0 gives 0-1, 0-2 and 0-4, corner 5 gives only 5-7, corner 7
    // gives none.
    for (int i = 0; i < 8; i++)
        for (int Bit = 1; Bit < 8; Bit <<= 1)
            if (!(i & Bit))
                Out.Lines.push_back({ Corner[i], Corner[i | Bit], Colour });
}

void Shape(NxDebugRenderable& Out, const NxMat34& ActorPose, const NxShape& S)
{
    NxMat34 Pose;
    // The shape's local pose is applied first, the actor's after it.
    Pose.M = ActorPose.M * S.Desc.localPose.M;
    Pose.t = ActorPose.transform(S.Desc.localPose.t);
    switch (S.getType())
    {
        case NX_SHAPE_BOX:
            BoxEdges(Out, Pose, S.Desc.dimensions, White);
            break;
        case NX_SHAPE_SPHERE:
            BoxEdges(Out, Pose, NxVec3(S.Desc.radius, S.Desc.radius, S.Desc.radius), White);
            break;
        case NX_SHAPE_CAPSULE:
            // The height covers only the straight part along y, so each end adds a radius: height
            // 2 and radius 0.5 give a half extent of 1.5.
            BoxEdges(Out, Pose, NxVec3(S.Desc.radius, S.Desc.height / 2 + S.Desc.radius, S.Desc.radius), White);
            break;
        case NX_SHAPE_MESH:
            if (const NxTriangleMesh* Mesh = S.Desc.meshData)
                for (size_t i = 0; i + 2 < Mesh->Indices.size(); i += 3)
                {
                    const NxU32 A = Mesh->Indices[i], B = Mesh->Indices[i + 1], C = Mesh->Indices[i + 2];
                    // A triangle with an index past the vertices is dropped; the others are still
                    // drawn.
                    if (A < Mesh->Vertices.size() && B < Mesh->Vertices.size() && C < Mesh->Vertices.size())
                        Out.Triangles.push_back({ Pose.transform(Mesh->Vertices[A]), Pose.transform(Mesh->Vertices[B]),
                                                  Pose.transform(Mesh->Vertices[C]), White });
                }
            break;
        default:
            break;
    }
}

} // namespace

const NxDebugRenderable* NxScene::getDebugRenderable()
{
    // The result lives in the scene and is rebuilt here, so a pointer from an earlier call shows
    // the new content.
    DebugRenderable = NxDebugRenderable();
    const NxReal Scale = Sdk ? Sdk->getParameter(NX_VISUALIZATION_SCALE) : 0;
    // A scene without an SDK also leaves here with an empty result, which is why the code below
    // may dereference Sdk unchecked.
    if (Scale == 0)
        return &DebugRenderable;
    NxDebugRenderable& Out = DebugRenderable;
    for (const NxActor* A : Actors)
    {
        if (Shows(*Sdk, NX_VISUALIZE_ACTOR_AXES))
            Axes(Out, A->Pose, Scale);
        if (Shows(*Sdk, NX_VISUALIZE_COLLISION_SHAPES))
            for (const NxShape* S : A->Shapes)
                if (S->getFlag(NX_SF_VISUALIZATION))
                    Shape(Out, A->Pose, *S);
        if (!A->Dynamic || !A->readBodyFlag(NX_BF_VISUALIZATION))
            continue;
        // Body axes and velocity arrows start at the centre of mass, while the actor axes above
        // start at the pose's origin.
        const NxVec3 Centre = A->getCMassGlobalPosition();
        if (Shows(*Sdk, NX_VISUALIZE_BODY_AXES))
            Axes(Out, NxMat34{ A->Pose.M, Centre }, Scale);
        if (Shows(*Sdk, NX_VISUALIZE_BODY_LIN_VELOCITY))
            Out.Lines.push_back({ Centre, Centre + A->LinearVelocity * Scale, Yellow });
        if (Shows(*Sdk, NX_VISUALIZE_BODY_ANG_VELOCITY))
            Out.Lines.push_back({ Centre, Centre + A->AngularVelocity * Scale, Magenta });
    }
    // Uses the positions kept by the last fetchResults that collected a step.
    if (Shows(*Sdk, NX_VISUALIZE_CONTACT_POINT))
        for (const NxVec3& P : LastContactPoints)
            Out.Points.push_back({ P, Red });
    return &DebugRenderable;
}
