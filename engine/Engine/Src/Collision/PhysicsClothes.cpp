/*=============================================================================
    PhysicsClothes.cpp: secondary motion on a pawn's skeletal mesh.
    Clothes: LOD 0 vertices whose cloth byte asks for it become small kit
    bodies, locked to the nearest bone body or hanging free on distance
    joints outside their bone's capsule; after each kit step their places
    are written back into the mesh's vertices. Procedural "p_" bones swing
    about their parents like damped pendulums during pose assembly.
=============================================================================*/
#include "PhysicsKit.h"
#include "PhysicsRagdoll.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "UnGame.h"

// Runs two separate kinds of secondary motion on a pawn's mesh. For cloth,
// vInitClothesOnActorWithItsSkeleton sets up the skeleton, InitNovodexClothes fills the point
// table from the vertices' cloth bytes, and the creation part gives the points bodies and joints.
// UpdateClothesFromNovodex then carries body positions into the vertices, and TermNovodexClothes
// restores them and releases the point bodies. Table, count and instance pointer are global, so
// one mesh instance at a time wears cloth and must be ended before another starts. Procedural
// bones share none of this: their state lives in each instance's KProcBones.
stNovoClothesPoint g_ClothesPoints[MAX_CLOTHES_POINTS];
INT g_NbPointsOnClothes = 0;
USkeletalMeshInstance* g_MeshInstanceForClothes = nullptr;

namespace
{
    // Cloth bytes: below, no point; up to the next, a point locked to its bone; from it, a free point.
    const BYTE ClothLocked = 100;
    const BYTE ClothFree = 200;
    const INT MaxWorldSpacers = MESH_MaxWorldSpacers;
}

// Maps a free point's byte, 200 to 255, onto a falling stiffness: 200 gives 127 * 0.99, cut to
// 125, and 255 gives 127 * 0.33, cut to 41. The result stays positive over that range, which
// matters because a negative cInertiaForClothes marks a locked point. Bytes below ClothFree must
// not be passed in.
INT ClothStiffness(BYTE Cloth)
{
    return (INT)(127.f * (0.99f - 0.66f * (FLOAT)(Cloth - ClothFree) / 55.f));
}

// The actor's skeletal mesh instance, when its mesh is skeletal and it has one.
static USkeletalMeshInstance* InstanceOf(AActor* A)
{
    if (!A || !A->Mesh || !A->Mesh->GetUSkeletalMesh() || !A->MeshInstance)
        return nullptr;
    return A->MeshInstance->GetUSkeletalMeshInstance();
}

// LOD 0 of the instance's mesh, or null.
static FStaticLODModel* ClothModel(USkeletalMeshInstance* Inst)
{
    USkeletalMesh* const Mesh = Inst ? Inst->GetSkeletalMesh() : nullptr;
    return Mesh && Mesh->LODModels.Num() ? &Mesh->LODModels(0) : nullptr;
}

static FVector ToEngine(const NxVec3& V)
{
    return FVector(V.x, V.y, V.z);
}

// One column of the body's orientation matrix is one of its local axes in world space. Column 0
// serves below as the direction in which a bone's body extends.
static NxVec3 KitAxis(NxActor* Body, INT Column)
{
    const NxMat33 M = Body->getGlobalOrientation();
    return NxVec3(M.m[0][Column], M.m[1][Column], M.m[2][Column]);
}

// An actor without shapes counts as radius 0, which places the limit plane built from it on the
// bone's own axis.
static NxReal FirstShapeRadius(NxActor* Body)
{
    return Body->getNbShapes() ? Body->getShapes()[0]->getRadius() : 0.f;
}

// The kit body of a bone, or null.
static NxActor* BoneBody(USkeletalMeshInstance* Inst, INT Bone)
{
    // Covers both a bone index outside the table and an empty entry, so callers need just one null
    // test.
    return Inst && Bone >= 0 && Bone < Inst->KSkelModels.Num() ? (NxActor*)Inst->KSkelModels(Bone) : nullptr;
}

/*-----------------------------------------------------------------------------
    Clothes.
-----------------------------------------------------------------------------*/

void vInitClothesOnActorWithItsSkeleton(AActor* A)
{
    // A set instance pointer means some mesh already wears cloth, so the request is dropped until
    // TermNovodexClothes clears it.
    if (!A || !A->bIsAPawn || g_MeshInstanceForClothes)
        return;
    USkeletalMeshInstance* const Inst = InstanceOf(A);
    FStaticLODModel* const Model = ClothModel(Inst);
    if (!Model)
        return;
    bool bCloth = false;
    // Stops at the first non-zero byte. This test is wider than the one for points: a mesh whose
    // bytes all lie between 1 and 99 still gets its skeleton set up, though InitNovodexClothes
    // would make no point for it.
    for (INT v = 0; v < Model->UVW2s.Num() && !bCloth; v++)
        bCloth = ClothByte(Model->UVW2s(v)) != 0;
    if (!bCloth)
        return;
    // A kit actor of the old record that is no bone body goes with it:
    // nothing would find it again.
    if (KParams* const Old = A->KinemParamsPtr)
    {
        NxActor* const Kit = (NxActor*)Old->NovodexData;
        if (Kit && Inst->KSkelModels.FindItemIndex(Kit) == INDEX_NONE)
            ReleaseNxActor(*Kit, false);
        // The old record is deleted only after its NovodexData has been read, and the actor's
        // pointer to it is replaced further down, before the skeleton is initialised.
        delete Old;
    }
    KSkelParams* const Params = new KSkelParams;
    // Rows 1 and 2 (spine and head) carry no cloth.
    Params->bBoneUsed[0] = 1;
    for (INT Row = 3; Row <= 10; Row++)
        Params->bBoneUsed[Row] = 1;
    A->KinemParamsPtr = Params;
    KInitSkeletonNovodex(Inst, false);
}

// Script's way to put cloth on the actor's skeleton.
void AActor::execKInitClothes(FFrame& Stack, void* const Result)
{
    P_FINISH;
    vInitClothesOnActorWithItsSkeleton(this);
}

// Adds at most one point per vertex, in vertex order, starting at the current count. The count
// must therefore be zero on entry, as TermNovodexClothes leaves it. When the table is full, the
// remaining vertices stay ordinary skinned ones.
void InitNovodexClothes(USkeletalMeshInstance* Inst)
{
    FStaticLODModel* const Model = ClothModel(Inst);
    if (!Model || !Model->UVW2s.Num())
        return;
    g_MeshInstanceForClothes = Inst;
    // Only vertices the model has can carry a point, and only as many as the table holds.
    const INT Vertices = Min(Model->UVW2s.Num(), Model->SmoothVerts.Num());
    for (INT v = 0; v < Vertices && g_NbPointsOnClothes < MAX_CLOTHES_POINTS; v++)
    {
        const BYTE Cloth = ClothByte(Model->UVW2s(v));
        if (Cloth < ClothLocked)
            continue;
        stNovoClothesPoint& Point = g_ClothesPoints[g_NbPointsOnClothes++];
        // Table slots are reused, so the whole record is reset first; otherwise a body pointer or
        // saved position from an earlier mesh could survive.
        Point = stNovoClothesPoint();
        Point.BoneInitCoords = GMath.UnitCoords;
        Point.BoneInitCoords.Origin = FVector(0.f, 0.f, 0.f);
        Point.iVertexIndexForClothes = v;
        // The sign carries the kind of point: -1 is locked to its bone, zero or more hangs free.
        // The joint code tests only this sign, not the byte.
        Point.cInertiaForClothes = Cloth < ClothFree ? (SBYTE)-1 : (SBYTE)ClothStiffness(Cloth);
    }
    vInitNovodexClothesCreationPart();
}

// Works in two passes, because a joint needs both of its bodies to exist: first a body for each
// point, then the joints found by walking the faces. It relies on the table and the instance
// pointer that InitNovodexClothes has just filled.
void vInitNovodexClothesCreationPart()
{
    USkeletalMeshInstance* const Inst = g_MeshInstanceForClothes;
    FStaticLODModel* const Model = ClothModel(Inst);
    NxScene* const Scene = NovodexScene();
    AActor* const A = Inst ? Inst->GetActor() : nullptr;
    if (!Model || !Scene || !A)
        return;

    for (INT i = 0; i < g_NbPointsOnClothes; i++)
    {
        stNovoClothesPoint& Point = g_ClothesPoints[i];
        FSkinPoint& V = Model->SmoothVerts(Point.iVertexIndexForClothes);
        FLOAT X, Y, Z;
        // A null point asks for the vertex's place in the world from the actor's own location and
        // rotation, since no bone has been chosen for it yet.
        ComputeSoftBodyCoordFromSkinning(Inst, &V, X, Y, Z, nullptr);
        // Keeps the untouched reference position. UpdateClothesFromNovodex overwrites the vertex
        // itself, so this copy is what TermNovodexClothes puts back.
        Point.vSkinningInitForClothes = V.Point;
        // The packed normal stores each component shifted up by 511, so 511 means 0 and 1022 means
        // +511. Subtracting and normalising gives a direction.
        const FVector N = FVector((FLOAT)((INT)V.Normal.X - 511), (FLOAT)((INT)V.Normal.Y - 511),
                                  (FLOAT)((INT)V.Normal.Z - 511))
                              .SafeNormal();
        const FVector Side = N ^ FVector(0.f, 0.f, 1.f);

        NxShapeDesc Capsule;
        Capsule.type = NX_SHAPE_CAPSULE;
        Capsule.radius = 0.01f;
        Capsule.height = 0.06f;
        Capsule.materialIndex = 2;
        NxBodyDesc Body;
        NxActorDesc Desc;
        Desc.shapes.push_back(Capsule);
        Desc.body = &Body;
        Desc.density = 1.f;
        const FVector Columns[3] = { FVector(0.f, 0.f, 1.f), Side, N };
        for (INT c = 0; c < 3; c++)
        {
            Desc.globalPose.M.m[0][c] = Columns[c].X;
            Desc.globalPose.M.m[1][c] = Columns[c].Y;
            Desc.globalPose.M.m[2][c] = Columns[c].Z;
        }
        // Engine units become kit units by a factor of 0.01, so 250 becomes 2.5.
        // UpdateClothesFromNovodex multiplies by 100 on the way back, and the two factors must
        // stay paired.
        Desc.globalPose.t = NxVec3(X * 0.01f, Y * 0.01f, Z * 0.01f);
        NxActor* const Kit = Scene->createActor(Desc);
        if (!Kit)
            continue;
        Kit->setLinearDamping(1.f);
        Kit->setAngularDamping(100000.f);
        Kit->setSleepLinearVelocity(0.1f);
        Kit->setSleepAngularVelocity(10000.f);
        // Cloth points do not collide with anything; what holds them off the body is the limit
        // plane added further down.
        Kit->raiseActorFlag(NX_AF_DISABLE_COLLISION);
        // A failed creation leaves this null. The face pass and the write-back both test for it,
        // so such a vertex keeps its ordinary skinning.
        Point.pActorForClothes = Kit;
    }

    // Joints along the faces of LOD 0's smooth sections.
    for (const FSkelMeshSection& Section : Model->SmoothSections)
        for (INT f = Section.FirstFace; f < Section.FirstFace + Section.TotalFaces && f < Model->Faces.Num(); f++)
        {
            const FMeshFace& Face = Model->Faces(f);
            INT Vert[3];
            bool bInside = true;
            for (INT k = 0; k < 3 && bInside; k++)
            {
                const INT Wedge = Face.iWedge[k];
                // One index out of range drops the whole face. The vertex is checked against UVW2s
                // because its cloth byte is read from there below.
                bInside = Wedge < Model->Wedges.Num();
                Vert[k] = bInside ? Model->Wedges(Wedge).iVertex : 0;
                bInside = bInside && Vert[k] < Model->UVW2s.Num();
            }
            if (!bInside)
                continue;
            stNovoClothesPoint* Corner[3];
            for (INT k = 0; k < 3; k++)
            {
                const INT P = iGetPointOnClothes(Vert[k]);
                Corner[k] = P >= 0 && g_ClothesPoints[P].pActorForClothes ? &g_ClothesPoints[P] : nullptr;
                // Free points and corners without a body skip the lock. Locked points get theirs
                // even on a face that also has plain vertices, since the all-cloth test comes
                // later.
                if (!Corner[k] || Corner[k]->cInertiaForClothes >= 0)
                    continue;
                NxActor* const Kit = Corner[k]->pActorForClothes;
                NxJointDesc Lock;
                Lock.type = NX_JOINT_D6;
                Lock.xMotion = Lock.yMotion = Lock.zMotion = NX_D6JOINT_MOTION_LOCKED;
                // A vertex is shared by several faces and so comes up here repeatedly, hence the
                // call that creates a joint only if there is none yet.
                CreateJointIfDoesNotExist(Lock, Kit, BoneBody(Inst, GetClosestBoneIndexForClothes(Kit->getGlobalPosition())),
                                          true);
            }
            // Ropes, bone frames and limit planes are made only where all three corners carry
            // cloth. A point that touches no such face keeps the unit frame given to it by
            // InitNovodexClothes.
            bool bAllCloth = true;
            for (INT k = 0; k < 3; k++)
                bAllCloth = bAllCloth && ClothByte(Model->UVW2s(Vert[k])) >= ClothLocked;
            if (!bAllCloth)
                continue;
            static const INT Edges[3][2] = { { 0, 1 }, { 2, 0 }, { 1, 2 } };
            for (const auto& Edge : Edges)
            {
                stNovoClothesPoint* const P0 = Corner[Edge[0]];
                stNovoClothesPoint* const P1 = Corner[Edge[1]];
                if (!P0 || !P1)
                    continue;
                // Only a maximum is enabled, so an edge can fold and go slack but not stretch past
                // its limit. Vertices 10 engine units apart rest at 0.1 in kit units and may part
                // to 0.12.
                NxJointDesc Rope;
                Rope.type = NX_JOINT_DISTANCE;
                Rope.flags = NX_DJF_MAX_DISTANCE_ENABLED;
                // 1.2 times the rest length, in kit units.
                Rope.maxDistance =
                    0.012f * (Model->SmoothVerts(Vert[Edge[0]]).Point - Model->SmoothVerts(Vert[Edge[1]]).Point).Size();
                CreateJointIfDoesNotExist(Rope, P0->pActorForClothes, P1->pActorForClothes, false);
            }
            for (INT k = 0; k < 3; k++)
            {
                stNovoClothesPoint* const Point = Corner[k];
                if (!Point)
                    continue;
                NxActor* const Kit = Point->pActorForClothes;
                const NxVec3 Pos = Kit->getGlobalPosition();
                const INT Bone = GetClosestBoneIndexForClothes(Pos);
                Point->BoneIndex = (BYTE)Bone;
                // Location and then rotation are taken out of the bone's world frame, leaving it
                // in the actor's space. That is the space ComputeSoftBodyCoordFromSkinning has its
                // vertex in when it subtracts this origin, so both must use the same order of
                // transforms.
                Point->BoneInitCoords = Inst->GetBoneCoords(Bone, 0);
                Point->BoneInitCoords *= A->Location;
                Point->BoneInitCoords *= A->Rotation;
                NxActor* const Bony = BoneBody(Inst, Bone);
                NxJointDesc Outside;
                Outside.type = NX_JOINT_D6;
                NxJoint* const Joint = CreateJointIfDoesNotExist(Outside, Bony, Kit, false);
                if (!Joint || !Bony)
                    continue;
                // The limit point goes in before the plane, because the kit uses it to tell which
                // side of the plane is allowed.
                Joint->setLimitPoint(Pos);
                // The plane through the capsule's side nearest the point, facing it.
                const NxVec3 X = KitAxis(Bony, 0);
                NxVec3 D = Pos - Bony->getGlobalPosition();
                // Removing the part along the bone's axis leaves the direction straight out from
                // the axis to the point.
                D = D - X * D.dot(X);
                const NxReal Length = D.magnitude();
                // A point exactly on the axis has no outward direction; the test avoids a division
                // by zero there.
                D = Length > 0.f ? D * (1.f / Length) : NxVec3();
                Joint->addLimitPlane(D, Bony->getGlobalPosition() + D * FirstShapeRadius(Bony));
            }
        }
}

// Scores each bone body by how the position lies from a start point set 0.6 radii back along the
// body's X axis. Ahead of the start the score is the squared distance; behind it, the negative
// distance along the axis. Returns bone 0 when there is no mesh or no body.
INT GetClosestBoneIndexForClothes(NxVec3 Position)
{
    USkeletalMeshInstance* const Inst = g_MeshInstanceForClothes;
    USkeletalMesh* const Mesh = Inst ? Inst->GetSkeletalMesh() : nullptr;
    if (!Mesh)
        return 0;
    INT Best = -1;
    FLOAT BestDistance = 0.f;
    for (INT i = 0; i < Mesh->RefSkeleton.Num(); i++)
    {
        NxActor* const Body = BoneBody(Inst, i);
        if (!Body)
            continue;
        const NxVec3 X = KitAxis(Body, 0);
        const NxVec3 Start = Body->getGlobalPosition() - X * (0.6f * FirstShapeRadius(Body));
        const NxVec3 W = Position - Start;
        const FLOAT Along = W.dot(X);
        const FLOAT Distance = Along > 0.f ? W.dot(W) : Along;
        // The first body is taken whatever its score; after that only positive scores can win, and
        // one of them replaces a negative best at once. Scores of -0.2, 0.5 and 0.3 pick the third
        // body, while -0.2 followed by -0.1 stays with the first.
        if (Best < 0 || (Distance > 0.f && (Distance < BestDistance || BestDistance < 0.f)))
        {
            Best = i;
            BestDistance = Distance;
        }
    }
    return Best < 0 ? 0 : Best;
}

// A linear search, run for each face corner during creation. A result of -1 is normal and means a
// vertex without cloth.
INT iGetPointOnClothes(INT Vertex)
{
    for (INT i = 0; i < g_NbPointsOnClothes; i++)
        if (g_ClothesPoints[i].iVertexIndexForClothes == Vertex)
            return i;
    return -1;
}

// Places a vertex in the world in one of two ways. Without a point it follows the actor as a
// whole; with one it follows a single bone rigidly, with no blending of weights. Both start by
// taking out the mesh's own origin and rotation.
void ComputeSoftBodyCoordFromSkinning(USkeletalMeshInstance* Inst, FSkinPoint* P, FLOAT& X, FLOAT& Y, FLOAT& Z,
                                      stNovoClothesPoint* Point)
{
    USkeletalMesh* const Mesh = Inst->GetSkeletalMesh();
    FVector Q = (P->Point - Mesh->Origin).TransformVectorBy(GMath.UnitCoords / Mesh->RotOrigin);
    if (!Point)
    {
        AActor* const A = Inst->GetActor();
        Q = Q.TransformVectorBy(GMath.UnitCoords / A->Rotation) + A->Location;
    }
    else
    {
        // The vertex keeps its place in its bone's frame as the bone moves.
        FVector W = Q - Point->BoneInitCoords.Origin;
        // Turns the offset into the bone's axes as they were at creation; the next lines turn it
        // out again along the bone's present axes.
        W = W.TransformVectorBy(GMath.UnitCoords * Point->BoneInitCoords.OrthoRotation());
        const FCoords Now = Inst->GetBoneCoords(Point->BoneIndex, 0);
        Q = W.TransformVectorBy(GMath.UnitCoords / Now.OrthoRotation()) + Now.Origin;
    }
    X = Q.X;
    Y = Q.Y;
    Z = Q.Z;
}

// Has to write reference-space positions, not world ones, because the mesh is still skinned
// afterwards. Each simulated place is therefore run backwards through the bone's movement, so that
// following the bone brings the vertex to where its body is.
void UpdateClothesFromNovodex()
{
    USkeletalMeshInstance* const Inst = g_MeshInstanceForClothes;
    FStaticLODModel* const Model = ClothModel(Inst);
    if (!Model)
        return;
    USkeletalMesh* const Mesh = Inst->GetSkeletalMesh();
    for (INT i = 0; i < g_NbPointsOnClothes; i++)
    {
        stNovoClothesPoint& Point = g_ClothesPoints[i];
        if (!Point.pActorForClothes || Point.iVertexIndexForClothes >= Model->SmoothVerts.Num())
            continue;
        FSkinPoint& V = Model->SmoothVerts(Point.iVertexIndexForClothes);
        const FVector K = ToEngine(Point.pActorForClothes->getGlobalPosition()) * 100.f;
        FVector S;
        ComputeSoftBodyCoordFromSkinning(Inst, &V, S.X, S.Y, S.Z, &Point);
        // The stiffness weight is a whole-number quotient: the vertex takes the simulated place.
        const INT Weight = Point.cInertiaForClothes / 127;
        const FVector N = K + (S - K) * (FLOAT)Weight;
        // Back into the mesh's reference space.
        const FCoords Now = Inst->GetBoneCoords(Point.BoneIndex, 0);
        // TransformPointBy subtracts the frame's origin as well as turning the point. The vector
        // transforms after it only turn, so they add their origins by hand.
        FVector L = N.TransformPointBy(Now);
        L = L.TransformVectorBy(GMath.UnitCoords / Point.BoneInitCoords.OrthoRotation()) + Point.BoneInitCoords.Origin;
        V.Point = L.TransformVectorBy(GMath.UnitCoords * Mesh->RotOrigin) + Mesh->Origin;
    }
}

// The order matters: vertices are restored while the instance pointer can still lead to the model,
// and the count is zeroed last because both loops run on it.
void TermNovodexClothes()
{
    if (FStaticLODModel* const Model = ClothModel(g_MeshInstanceForClothes))
        for (INT i = 0; i < g_NbPointsOnClothes; i++)
        {
            const INT v = g_ClothesPoints[i].iVertexIndexForClothes;
            if (v >= 0 && v < Model->SmoothVerts.Num())
                Model->SmoothVerts(v).Point = g_ClothesPoints[i].vSkinningInitForClothes;
        }
    g_MeshInstanceForClothes = nullptr;
    for (INT i = 0; i < g_NbPointsOnClothes; i++)
    {
        stNovoClothesPoint& Point = g_ClothesPoints[i];
        if (Point.pActorForClothes)
            ReleaseNxActor(*Point.pActorForClothes, false);
        Point.pActorForClothes = nullptr;
        Point.iVertexIndexForClothes = 0;
        Point.cInertiaForClothes = 0;
    }
    g_NbPointsOnClothes = 0;
}

/*-----------------------------------------------------------------------------
    Procedural bones.
-----------------------------------------------------------------------------*/

// The number at Position of a bone name: its leading digits, 0 when none or past the end.
static INT NameNumber(const char* Name, INT Length, INT Position)
{
    return Position < Length ? std::atoi(Name + Position) : 0;
}

// Reads the swing from fixed places in the bone's name: two angles in degrees at characters 2 and
// 5, two periods at 8 and 11. With p_30_20_05_08 the limits are 30 and 20 degrees and the periods
// 0.5 and 0.8 seconds. Numbers must be two digits wide for the later ones to line up.
void vInitProcBonesOnActor(AActor* A)
{
    if (!A || !A->bIsAPawn)
        return;
    USkeletalMeshInstance* const Inst = InstanceOf(A);
    if (!Inst)
        return;
    // Emptying the list first lets the call be repeated without giving a bone two entries.
    Inst->KProcBones.Empty();
    const TArray<FMeshBone>& Skeleton = Inst->GetSkeletalMesh()->RefSkeleton;
    for (INT b = 0; b < Skeleton.Num(); b++)
    {
        const char* const Name = *Skeleton(b).Name;
        const INT Length = (INT)std::strlen(Name);
        if (Length < 2 || std::tolower((unsigned char)Name[0]) != 'p' || Name[1] != '_')
            continue;
        const INT Parent = Skeleton(b).ParentIndex;
        const FCoords P = Inst->GetBoneCoords(Parent, 1);
        const FCoords B = Inst->GetBoneCoords(b, 1);

        skm_ProcBone Bone;
        Bone.m_BoneId = b;
        Bone.m_MaxAngle1 = NameNumber(Name, Length, 2) * (FLOAT)PI / 180.f;
        Bone.m_MaxAngle2 = NameNumber(Name, Length, 5) * (FLOAT)PI / 180.f;
        // Two periods in tenths of a second.
        FLOAT T1 = (FLOAT)NameNumber(Name, Length, 8), T2;
        // Without a first period the second is not read either, and both fall back to 0.3 and 0.6
        // seconds. This also keeps the divisions below from dividing by zero.
        if (T1 == 0.f)
        {
            T1 = 3.f;
            T2 = 6.f;
        }
        else
        {
            T2 = (FLOAT)NameNumber(Name, Length, 11);
            if (T2 == 0.f)
                T2 = 6.f;
        }
        FVector* const Pendulum = Bone.m_PointPendulum;
        for (INT k = 0; k < 3; k++)
            Pendulum[k] = FVector(0.f, 0.f, 0.f);
        // Element 0 holds the swing's strength, element 1 the smoothed wave and element 2 the
        // frequencies. Random starts and up to 15 percent extra frequency keep similar bones from
        // moving in step.
        Pendulum[0].X = (appFrand() - 0.5f) * Bone.m_MaxAngle1;
        Pendulum[1].X = (appFrand() - 0.5f) * Bone.m_MaxAngle1;
        Pendulum[0].Y = (appFrand() - 0.5f) * Bone.m_MaxAngle2;
        Pendulum[1].Y = (appFrand() - 0.5f) * Bone.m_MaxAngle2;
        Pendulum[2].X = 10.f * (0.15f * appFrand() + 1.f) / T1;
        Pendulum[2].Y = 10.f * (0.15f * appFrand() + 1.f) / T2;
        Bone.m_Angle1 = Bone.m_Angle2 = 0.f;
        for (INT k = 0; k < 3; k++)
            Bone.m_PointAttach[k] = B.Origin;
        const FVector* const Axes[3] = { &B.XAxis, &B.YAxis, &B.ZAxis };
        for (INT k = 0; k < 3; k++)
            Bone.m_vInitMatrixLocalToParent[k] = FVector(*Axes[k] | P.XAxis, *Axes[k] | P.YAxis, *Axes[k] | P.ZAxis);
        Inst->KProcBones.AddItem(Bone);
    }
}

void vUpdateProcBonesOnActor(AActor* A, FLOAT DeltaTime)
{
    USkeletalMeshInstance* const Inst = InstanceOf(A);
    if (!Inst)
        return;
    ULevel* const Level = A->XLevel;
    // A paused or frozen level, a ragdoll, or an instance whose LastGTicks has reached GTicks
    // leaves the swing as it is.
    if ((Level && (Level->IsPaused() || Level->bFreezeModeActivated)) || A->Physics == PHYS_Ragdoll
        || Inst->LastGTicks >= GTicks)
        return;
    for (INT i = 0; i < Inst->KProcBones.Num(); i++)
        vUpdateAProcBone(A, &Inst->KProcBones(i), DeltaTime);
}

// Advances one bone's swing and queues its new world rotation. DeltaTime only gates the call: the
// blend factors apply once per call, so the number of calls sets how quickly the swing reacts.
void vUpdateAProcBone(AActor* A, skm_ProcBone* PB, FLOAT DeltaTime)
{
    USkeletalMeshInstance* const Inst = InstanceOf(A);
    if (DeltaTime == 0.f || !Inst || !PB)
        return;
    const TArray<FMeshBone>& Skeleton = Inst->GetSkeletalMesh()->RefSkeleton;
    if (PB->m_BoneId < 0 || PB->m_BoneId >= Skeleton.Num())
        return;
    const FCoords B = Inst->GetBoneCoords(PB->m_BoneId, 0);
    const FCoords P = Inst->GetBoneCoords(Skeleton(PB->m_BoneId).ParentIndex, 0);

    FVector* const Attach = PB->m_PointAttach;
    Attach[0] = Attach[1];
    Attach[1] = Attach[2];
    Attach[2] = P.Origin;
    // The second difference of the parent's last three positions is zero in steady motion.
    // Positions 0, 10, 20 give 0; positions 0, 10, 30 give 10.
    const FVector Accel = Attach[0] + Attach[2] - Attach[1] * 2.f;

    FVector* const Pendulum = PB->m_PointPendulum;
    // Strength creeps towards the limit times 0.3 plus the acceleration along one axis, so the
    // bone keeps a slight sway at rest. With a 30 degree limit, 0.524 radians, it settles near
    // 0.157, and the product taken below stays within about 0.082 radians.
    Pendulum[0].X = 0.99f * Pendulum[0].X + 0.01f * (0.3f + Abs(Accel | B.ZAxis)) * PB->m_MaxAngle1;
    Pendulum[0].Y = 0.99f * Pendulum[0].Y + 0.01f * (0.3f + Abs(Accel | B.XAxis)) * PB->m_MaxAngle2;
    const DOUBLE T = A->Level ? (DOUBLE)A->Level->TimeSeconds : 0.0;
    Pendulum[1].X = (FLOAT)(0.9f * Pendulum[1].X + 0.1f * PB->m_MaxAngle1 * std::sin(2.0 * PI * Pendulum[2].X * T));
    Pendulum[1].Y = (FLOAT)(0.9f * Pendulum[1].Y + 0.1f * PB->m_MaxAngle2 * std::sin(2.0 * PI * Pendulum[2].Y * T));
    PB->m_Angle1 = Clamp(Pendulum[0].X * Pendulum[1].X, -PB->m_MaxAngle1, PB->m_MaxAngle1);
    PB->m_Angle2 = Clamp(Pendulum[0].Y * Pendulum[1].Y, -PB->m_MaxAngle2, PB->m_MaxAngle2);

    const FLOAT c1 = appCos(PB->m_Angle1), s1 = appSin(PB->m_Angle1);
    const FLOAT c2 = appCos(PB->m_Angle2), s2 = appSin(PB->m_Angle2);
    // Combines both swings into one rotation. With both angles at zero it is the identity, which
    // returns the bone to its rest pose relative to the parent.
    const FLOAT R[3][3] = { { c2, s1 * s2, -c1 * s2 }, { 0.f, c1, s1 }, { s2, -s1 * c2, c1 * c2 } };
    FVector W[3];
    for (INT i = 0; i < 3; i++)
    {
        FVector N(0.f, 0.f, 0.f);
        for (INT k = 0; k < 3; k++)
            N += PB->m_vInitMatrixLocalToParent[k] * R[i][k];
        // N is in the parent's frame; weighting the parent's current axes by it gives the world
        // direction.
        W[i] = P.XAxis * N.X + P.YAxis * N.Y + P.ZAxis * N.Z;
        if (W[i].Size() >= 1e-8f)
            W[i].Normalize();
    }
    const FRotator Turn = FCoords(FVector(0.f, 0.f, 0.f), W[0], W[1], W[2]).OrthoRotation();
    // Once the list is full the bone gets no turn from this call, though its pendulum state has
    // already moved on.
    if (Inst->WorldSpacers.Num() < MaxWorldSpacers)
        Inst->bSetBoneDirectionForGivenArray(Inst->WorldSpacers, Skeleton(PB->m_BoneId).Name, Turn,
                                             FVector(0.f, 0.f, 0.f), 1.f, 1);
}
