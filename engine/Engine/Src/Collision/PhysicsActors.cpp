/*=============================================================================
    PhysicsActors.cpp: kit actors of engine actors: shapes from simple
    collision geometry and cooked triangles, release, the parameter record
    pushed into the kit, and the per-tick push and pull.
=============================================================================*/
#include "GameplayClasses.h"
#include "PhysicsKitEntry.h"
#include "PhysicsShapes.h"
#include "PhysicsKit.h"
#include "PhysicsRagdoll.h"

#include <cmath>
#include <functional>
#include "EngineNames.h"
#include "Model.h"

// Rotation units per second into the kit's radians per second, and back.
static const FLOAT RotToKit = 9.5875264e-05f;
// A full turn counts as 65535 rotation units here, as in GetRotatorFromMatrix: 65535 / (2 × PI) is
// about 10430.219. RotToKit is the reciprocal, so the two change together.
static const FLOAT KitToRot = 10430.21875f;

/*-----------------------------------------------------------------------------
    Streams.
-----------------------------------------------------------------------------*/

bool MemoryReadBuffer::Take(void* Out, INT Size) const
{
    // Comparing with the bytes left, rather than adding Size to At, keeps a huge Size from
    // overflowing the sum.
    if (!Ok || Size > Length - At)
    {
        // A short read gives zeros instead of stale memory. Ok stays false from here on, so every
        // later read gives zeros too and a truncated stream cannot pick up again halfway.
        appMemset(Out, 0, Size);
        Ok = false;
        return false;
    }
    appMemcpy(Out, Data + At, Size);
    At += Size;
    return true;
}

NxU8 MemoryReadBuffer::readByte() const
{
    BYTE B = 0;
    Take(&B, 1);
    return B;
}

NxU16 MemoryReadBuffer::readWord() const
{
    BYTE B[2];
    Take(B, 2);
    // The stream holds the high byte first whatever the machine's own order: bytes 0x01, 0x02 give
    // 0x0102, or 258.
    return (NxU16)(B[0] << 8 | B[1]);
}

NxU32 MemoryReadBuffer::readDword() const
{
    BYTE B[4];
    Take(B, 4);
    return (NxU32)B[0] << 24 | (NxU32)B[1] << 16 | (NxU32)B[2] << 8 | B[3];
}

NxF32 MemoryReadBuffer::readFloat() const
{
    // The bits travel as an integer in the stream's byte order and are then copied over unchanged;
    // a cast would convert the value instead.
    const NxU32 D = readDword();
    FLOAT F;
    appMemcpy(&F, &D, 4);
    return F;
}

NxF64 MemoryReadBuffer::readDouble() const
{
    const QWORD Q = (QWORD)readDword() << 32 | readDword();
    DOUBLE D;
    appMemcpy(&D, &Q, 8);
    return D;
}

void MemoryReadBuffer::readBuffer(void* Out, NxU32 Size) const
{
    Take(Out, (INT)Size);
}

/*-----------------------------------------------------------------------------
    Fixed geometry as triangle lists: the BSP's polygons and a static mesh's
    collision triangles, cooked into streams.
-----------------------------------------------------------------------------*/

INT Novodex_bspNodeToFPoly(UModel* Model, INT iNode, FPoly* EdPoly)
{
    // Returns the vertex count of the node's polygon, or 0 when there is nothing to add. EdPoly
    // may be partly filled by then, so callers use it only after a nonzero result.
    const FBspNode& Node = Model->Nodes(iNode);
    // A pure splitter lies on no surface; indices come from the file and are checked.
    if (!Model->Surfs.IsValidIndex(Node.iSurf))
        return 0;
    const FBspSurf& Surf = Model->Surfs(Node.iSurf);
    if (!Model->Points.IsValidIndex(Surf.pBase) || !Model->Vectors.IsValidIndex(Surf.vNormal)
        || !Model->Vectors.IsValidIndex(Surf.vTextureU) || !Model->Vectors.IsValidIndex(Surf.vTextureV))
        return 0;
    EdPoly->Base = Model->Points(Surf.pBase);
    EdPoly->Normal = Model->Vectors(Surf.vNormal);
    // Surfaces carrying either of these flags yield no polygon and so never reach the cooked mesh.
    if (Surf.PolyFlags & (0x08 | 0x80))
        return 0;
    EdPoly->PolyFlags = Surf.PolyFlags & 0x3CFFFFFF;
    EdPoly->iLink = Node.iSurf;
    EdPoly->Material = Surf.Material;
    EdPoly->Actor = Surf.Actor;
    EdPoly->iBrushPoly = Surf.iBrushPoly;
    EdPoly->ItemName = NAME_None;
    EdPoly->TextureU = Model->Vectors(Surf.vTextureU);
    EdPoly->TextureV = Model->Vectors(Surf.vTextureV);
    EdPoly->LightMapScale = Surf.LightMapScale;
    // A node past the polygon's 16 vertex entries is not one the BSP builder makes.
    const INT N = Node.NumVertices;
    // The whole run of vertex entries is checked once here, so the loop below only has to check
    // the point index each entry holds.
    if (N > FPOLY_MAX_VERTICES || Node.iVertPool < 0 || Node.iVertPool + N > Model->Verts.Num())
        return 0;
    for (INT i = 0; i < N; i++)
    {
        const INT iPoint = Model->Verts(Node.iVertPool + i).pPoint;
        if (!Model->Points.IsValidIndex(iPoint))
            return 0;
        EdPoly->Vertex[i] = Model->Points(iPoint);
    }
    // Fewer than three vertices enclose no area, so the polygon counts as empty. RemoveColinears
    // works on the polygon after this, which is why the count is read again for the return value.
    EdPoly->NumVertices = N >= 3 ? N : 0;
    EdPoly->RemoveColinears();
    return EdPoly->NumVertices;
}

static void MakeEdPolys(UModel* Model, INT iNode, INT Depth)
{
    // The tree's depth is bounded by its node count; a loop in a bad file ends here.
    if (iNode < 0 || iNode >= Model->Nodes.Num() || Depth > Model->Nodes.Num())
        return;
    FPoly EdPoly;
    if (Novodex_bspNodeToFPoly(Model, iNode, &EdPoly))
        Model->Polys->Element.AddItem(EdPoly);
    // A node without a usable polygon is still descended from, since its children may have
    // surfaces of their own.
    const FBspNode& Node = Model->Nodes(iNode);
    // iPlane is followed like a child because it links further nodes; polygons reached only that
    // way would otherwise be missing from the collision mesh.
    const INT Next[] = { Node.iFront, Node.iBack, Node.iPlane };
    for (const INT iNext : Next)
        if (iNext != INDEX_NONE)
            MakeEdPolys(Model, iNext, Depth + 1);
}

void Novodex_MakeEdPolys(UModel* Model, INT iNode)
{
    // MakeEdPolys appends through Model->Polys without a check, so the container has to exist
    // before the walk starts. Polygons already in it stay and are followed by the new ones.
    if (!Model->Polys)
        Model->Polys = ConstructObject<UPolys>(UPolys::StaticClass(), Model->GetOuter(), NAME_None, ObjectFlags_Transactional);
    MakeEdPolys(Model, iNode, 0);
}

// The three arrays of a triangle list, freed together.
struct FNovodexTriangles
{
    // There is no destructor on purpose of ownership: the bCreateTrianglesList functions copy the
    // pointers out of their local list to the caller, and the caller's list is freed by
    // CookIntoStream. Freeing at scope end would leave the caller with dead pointers.
    INT NumVerts = 0, NumTriangles = 0;
    NxU32* Indices = nullptr;
    FLOAT* Points = nullptr;
    NxU16* Materials = nullptr;

    // False (and nothing kept) when one of them cannot be had.
    bool Allocate(INT Verts, INT Triangles)
    {
        // Twelve bytes are three 32-bit indices per triangle or three floats per vertex; each
        // triangle also has one 16-bit material. Each step runs only if the one before succeeded,
        // so a non-null Materials proves that all three arrays exist.
        Indices = (NxU32*)Take(12 * (size_t)Triangles);
        Points = Indices ? (FLOAT*)Take(12 * (size_t)Verts) : nullptr;
        Materials = Points ? (NxU16*)Take(2 * (size_t)Triangles) : nullptr;
        if (Materials)
            return true;
        Free();
        return false;
    }
    void Free()
    {
        appFree(Indices);
        appFree(Points);
        appFree(Materials);
        // Clearing the pointers lets the list be freed twice or filled again without touching
        // released memory.
        Indices = nullptr;
        Points = nullptr;
        Materials = nullptr;
    }

private:
    static void* Take(size_t Size)
    {
        void* Memory = appMalloc(Size, "Novodex cooking");
        if (!Memory)
            appMallocFailureMessage(Size, "Novodex cooking", "Malloc");
        return Memory;
    }
};

bool bCreateTrianglesListFromPolys(UModel* Model, INT& NumVerts, INT& NumTriangles, NxU32** Indices, FLOAT** Points,
                                   NxU16** Materials)
{
    // Fails with a vertex count of zero when there are no polygons. On success the three arrays
    // belong to the caller.
    NumVerts = 0;
    if (!Model->Polys || !Model->Polys->Element.Num())
        return false;
    const TArray<FPoly>& Polys = Model->Polys->Element;
    INT Verts = 0, Triangles = 0;
    for (const FPoly& Poly : Polys)
    {
        Verts += Poly.NumVertices;
        // A convex polygon of n vertices splits into n - 2 triangles; Max keeps an emptied polygon
        // from lowering the total. This pass must count exactly what the second one writes, since
        // the arrays are sized from it.
        Triangles += Max(Poly.NumVertices - 2, 0);
    }
    FNovodexTriangles List;
    if (!List.Allocate(Verts, Triangles))
        return false;
    INT Base = 0, Tri = 0;
    for (const FPoly& Poly : Polys)
    {
        // 100 engine units make one kit unit, hence the factor 0.01 wherever positions cross over.
        for (INT i = 0; i < Poly.NumVertices; i++)
            for (INT a = 0; a < 3; a++)
                List.Points[3 * (Base + i) + a] = Poly.Vertex[i][a] * 0.01f;
        const NxU16 Material = NovodexMaterialIndex(Poly.Material);
        for (INT t = 0; t < Poly.NumVertices - 2; t++, Tri++)
        {
            // Triangles fan out from the polygon's first vertex. A quad whose vertices start at
            // Base 4 gives (4, 5, 6) and (4, 6, 7).
            List.Indices[3 * Tri] = (NxU32)Base;
            List.Indices[3 * Tri + 1] = (NxU32)(Base + t + 1);
            List.Indices[3 * Tri + 2] = (NxU32)(Base + t + 2);
            List.Materials[Tri] = Material;
        }
        // Polygons share no vertices in the list, so the next one starts right after this one's.
        Base += Poly.NumVertices;
    }
    NumVerts = Verts;
    // Added to the count passed in, so the caller starts it at zero, as KCreateTrilist does
    // through the defaults of FNovodexTriangles.
    NumTriangles += Triangles;
    *Indices = List.Indices;
    *Points = List.Points;
    *Materials = List.Materials;
    return true;
}

// Cooks the list into a new stream at *Out (kept even when cooking refuses
// the list: creating the mesh from it then fails), and frees the list.
static void CookIntoStream(FNovodexTriangles& List, MemoryWriteBuffer** Out)
{
    // The descriptor only points at the list's arrays, so they must stay allocated until cooking
    // has finished.
    NxTriangleMeshDesc Desc;
    Desc.numVertices = (NxU32)List.NumVerts;
    Desc.numTriangles = (NxU32)List.NumTriangles;
    Desc.points = List.Points;
    Desc.triangles = List.Indices;
    Desc.materialIndices = List.Materials;
    MemoryWriteBuffer* const Cooked = new MemoryWriteBuffer;
    NxCookTriangleMesh(Desc, *Cooked);
    *Out = Cooked;
    List.Free();
}

void KCreateTrilist(UModel* Model, MemoryWriteBuffer** Out)
{
    // A stream already at *Out is kept and nothing is cooked. To cook again, the owner first
    // deletes its stream and sets the pointer to null, as the Recook functions do.
    if (!Model || !Model->Nodes.Num() || *Out)
        return;
    Novodex_MakeEdPolys(Model, 0);
    FNovodexTriangles List;
    const bool bMade = bCreateTrianglesListFromPolys(Model, List.NumVerts, List.NumTriangles, &List.Indices,
                                                     &List.Points, &List.Materials);
    // The polygons only served the cooking.
    Model->Polys->Element.Empty();
    if (bMade)
        CookIntoStream(List, Out);
}

void KCreateLevelTrilist(ULevel* Level)
{
    if (!KNovodexData || !Level)
        return;
    KCreateTrilist(Level->Model, &Level->pNovodexTriList);
}

// Whether every triangle's corners lie among the vertices: they come from the file.
static bool CornersFit(const FkDOPTree& Tree, INT NumVertices)
{
    // One bad corner refuses the whole mesh. The indices are unsigned words, so only the upper
    // bound needs a test.
    for (const FkDOPCollisionTriangle& T : Tree.Triangles)
        if (T.VertexIndex1 >= NumVertices || T.VertexIndex2 >= NumVertices || T.VertexIndex3 >= NumVertices)
            return false;
    return true;
}

// The kit material of a triangle's slot in the mesh's material list.
static NxU16 SlotMaterial(UStaticMesh* Mesh, INT Slot)
{
    // Index 0 stands in when there is no mesh or the slot lies outside its list.
    return Mesh && Mesh->Materials.IsValidIndex(Slot) ? NovodexMaterialIndex(Mesh->Materials(Slot).Material) : 0;
}

bool bCreateTrianglesListFromkDOPTree(FkDOPTree& Tree, UStaticMesh* Mesh, TArray<FStaticMeshVertex>& Vertices,
                                      INT* NumVerts, INT* NumTriangles, NxU32** Indices, FLOAT** Points,
                                      NxU16** Materials)
{
    *NumVerts = 0;
    const INT n = Tree.Triangles.Num();
    if (!n || !CornersFit(Tree, Vertices.Num()))
        return false;
    FNovodexTriangles List;
    // Each triangle gets three vertices of its own, even where neighbours share a corner, so n
    // triangles need 3n points.
    if (!List.Allocate(3 * n, n))
        return false;
    for (INT i = 0; i < n; i++)
    {
        const FkDOPCollisionTriangle& T = Tree.Triangles(i);
        // The corners go in reversed, so the kit sees the faces the other way round.
        const WORD Corners[3] = { T.VertexIndex3, T.VertexIndex2, T.VertexIndex1 };
        for (INT c = 0; c < 3; c++)
        {
            const FVector& P = Vertices(Corners[c]).Position;
            for (INT a = 0; a < 3; a++)
                List.Points[9 * i + 3 * c + a] = P[a] * 0.01f;
            // Since no vertex is shared, the indices simply count up. Triangle 2 uses indices 6, 7
            // and 8, and its coordinates fill Points 18 to 26.
            List.Indices[3 * i + c] = (NxU32)(3 * i + c);
        }
        List.Materials[i] = SlotMaterial(Mesh, T.MaterialIndex);
    }
    *NumVerts = 3 * n;
    *NumTriangles = n;
    *Indices = List.Indices;
    *Points = List.Points;
    *Materials = List.Materials;
    return true;
}

void KCreateTrilist(FkDOPTree* Tree, UStaticMesh* Mesh, TArray<FStaticMeshVertex>& Vertices, MemoryWriteBuffer** Out)
{
    if (!Tree || !Tree->Triangles.Num() || *Out)
        return;
    FNovodexTriangles List;
    if (bCreateTrianglesListFromkDOPTree(*Tree, Mesh, Vertices, &List.NumVerts, &List.NumTriangles, &List.Indices,
                                         &List.Points, &List.Materials))
        CookIntoStream(List, Out);
}

static NxTriangleMesh* ReadCookedMesh(const MemoryWriteBuffer* Cooked)
{
    // Also covers a Recook that produced no stream, so StaticActorFromStream can pass its result
    // straight in.
    if (!Cooked)
        return nullptr;
    return KNovodexData->PhysicsSDK->createTriangleMesh(MemoryReadBuffer(Cooked->data, (INT)Cooked->currentSize));
}

// The fixed kit actor of one triangle-mesh shape over the cooked stream. A
// stream that does not read back (cooked by another build of the kit, or
// damaged) is handed to Recook, which cooks its owner's geometry again and
// returns the new stream; a stream without an owner has no Recook.
static NxActor* StaticActorFromStream(MemoryWriteBuffer* Cooked, const std::function<MemoryWriteBuffer*()>& Recook)
{
    NxScene* Scene = NovodexScene();
    if (!Scene || !Cooked)
        return nullptr;
    NxTriangleMesh* Mesh = ReadCookedMesh(Cooked);
    // Recook deletes the old stream, so Cooked must not be used after this point. It is tried
    // once; if the fresh stream does not read back either, there is no actor.
    if (!Mesh && Recook)
        Mesh = ReadCookedMesh(Recook());
    if (!Mesh)
        return nullptr;
    // The mesh is entered in the shared list as soon as it exists, before the actor is made, so it
    // is on record even if createActor fails.
    KNovodexData->TriangleMeshes.AddUniqueItem(Mesh);
    // No body is set in the descriptor, which makes the actor a fixed one.
    NxActorDesc Desc;
    NxShapeDesc Shape;
    Shape.type = NX_SHAPE_MESH;
    Shape.meshData = Mesh;
    Desc.shapes.push_back(Shape);
    return Scene->createActor(Desc);
}

NxActor* KCreateShapeFromTrilist(MemoryWriteBuffer* Cooked, ULevel* Level)
{
    // Only the level's current stream can be cooked again, because only then is it known which
    // geometry it came from. A null stream gives no actor and starts no cooking, even when the
    // level has none yet.
    if (!Level || Cooked != Level->pNovodexTriList)
        return StaticActorFromStream(Cooked, nullptr);
    return StaticActorFromStream(Cooked, [Level] {
        delete Level->pNovodexTriList;
        // Without this KCreateTrilist would see a stream in place and return at once, leaving the
        // level with a deleted one.
        Level->pNovodexTriList = nullptr;
        KCreateLevelTrilist(Level);
        return Level->pNovodexTriList;
    });
}

NxActor* KCreateShapeFromStaticMeshTrilist(UStaticMesh* Mesh)
{
    // Mesh must not be null here. The same delete, clear and cook sequence applies as for the
    // level's stream.
    return StaticActorFromStream(Mesh->pNovodexTriList, [Mesh] {
        delete Mesh->pNovodexTriList;
        Mesh->pNovodexTriList = nullptr;
        KCreateStaticMeshTrilist(Mesh);
        return Mesh->pNovodexTriList;
    });
}

/*-----------------------------------------------------------------------------
    Simple collision geometry.
-----------------------------------------------------------------------------*/

static NxMat33 ElementRotation(const FMatrix& TM)
{
    NxMat33 R;
    for (INT c = 0; c < 3; c++)
        R.m[0][c] = -TM.M[c][0];
    // The engine keeps axes in rows and the kit in columns, hence the swapped indices: R.m[1][2]
    // comes from TM.M[2][1].
    for (INT c = 0; c < 3; c++)
        R.m[1][c] = TM.M[c][1];
    for (INT c = 0; c < 3; c++)
        R.m[2][c] = TM.M[c][2];
    return R;
}

static NxMat33 Rows(NxReal a, NxReal b, NxReal c, NxReal d, NxReal e, NxReal f, NxReal g, NxReal h, NxReal i)
{
    NxMat33 M;
    const NxReal V[9] = { a, b, c, d, e, f, g, h, i };
    // The arguments fill the matrix row by row: the sixth, k = 5, lands in m[1][2].
    for (INT k = 0; k < 9; k++)
        M.m[k / 3][k % 3] = V[k];
    return M;
}

NxActor* KAggregateShape(FKAggregateGeom* uGeom, const TArray<UMaterial*>* Materials, bool bDynamic, FLOAT fScale)
{
    NxScene* Scene = NovodexScene();
    if (!Scene || !uGeom || !uGeom->GetElementCount())
        return nullptr;
    // Combines the unit change with the actor's scale: a radius of 50 at fScale 2 becomes 1.0 in
    // the kit. Sizes below go through Abs so that a negative scale still gives positive extents,
    // while positions keep the sign.
    const FLOAT k = 0.01f * fScale;
    NxActorDesc Desc;
    // Fills in what every element has in common: pose, material and density. Type-specific sizes
    // are added by each loop. An element without a valid material slot uses material 0.
    const auto Base = [&](const FKElem& E, NxShapeType Type)
    {
        NxShapeDesc S;
        S.type = Type;
        S.localPose.M = ElementRotation(E.TM);
        S.localPose.t = NxVec3(E.TM.M[3][0] * k, E.TM.M[3][1] * k, E.TM.M[3][2] * k);
        S.materialIndex = Materials && E.MaterialID >= 0 && E.MaterialID < Materials->Num()
                              ? NovodexMaterialIndex((*Materials)(E.MaterialID))
                              : 0;
        S.density = 1000.f;
        return S;
    };
    for (INT i = 0; i < uGeom->SphereElems.Num(); i++)
    {
        NxShapeDesc S = Base(uGeom->SphereElems(i), NX_SHAPE_SPHERE);
        S.radius = Abs(uGeom->SphereElems(i).Radius * k);
        Desc.shapes.push_back(S);
    }
    for (INT i = 0; i < uGeom->BoxElems.Num(); i++)
    {
        const FKBoxElem& B = uGeom->BoxElems(i);
        NxShapeDesc S = Base(B, NX_SHAPE_BOX);
        // Elements store full edge lengths and the kit takes half extents, so each is halved; a
        // margin of 0.002 is added on top. An edge of 100 at scale 1 becomes 0.502.
        S.dimensions = NxVec3(0.5f * Abs(B.X * k) + 0.002f, 0.5f * Abs(B.Y * k) + 0.002f, 0.5f * Abs(B.Z * k) + 0.002f);
        Desc.shapes.push_back(S);
    }
    const FLOAT Sin45 = 0.70710678f, Sin60 = 0.86602540f;
    for (INT i = 0; i < uGeom->CylinderElems.Num(); i++)
    {
        const FKCylinderElem& C = uGeom->CylinderElems(i);
        // The kit gets no cylinder shape, so each one is built from several shapes that share the
        // pose, material and density of E.
        const NxShapeDesc E = Base(C, NX_SHAPE_BOX);
        const FLOAT R = Abs(C.Radius * k), H = Abs(C.Height * k);
        if (C.Height > 2.f * C.Radius)
        {
            // A capsule for the sides and two flat boxes for the square ends.
            NxShapeDesc Cap = E;
            Cap.type = NX_SHAPE_CAPSULE;
            Cap.radius = R;
            // The round caps add one radius at each end, so the straight part is shorter by two.
            // Radius 20 and height 100 give a capsule of radius 0.2 and height 0.6, which spans
            // 1.0 in total.
            Cap.height = Abs((C.Height - 2.f * C.Radius) * k);
            // A kit capsule stands along its local y axis and the element along z; this matrix
            // carries y onto z.
            Cap.localPose.M = E.localPose.M * Rows(0, 0, 1, 1, 0, 0, 0, 1, 0);
            Desc.shapes.push_back(Cap);
            // Taken from the element's rotation, not the capsule's, which has been turned. With
            // radius 20 and height 100 the end boxes sit 0.4 from the centre and reach from 0.3 to
            // 0.5, flush with the cylinder's ends.
            const NxVec3 Along = E.localPose.M * NxVec3(0, 0, 0.5f * (C.Height - C.Radius) * k);
            for (FLOAT Sign : { -1.f, 1.f })
            {
                NxShapeDesc End = E;
                // Sin45 × R is the half side of the largest square that fits in the circle, so the
                // box corners touch the cylinder's rim without passing it.
                End.dimensions = NxVec3(Sin45 * R, Sin45 * R, 0.5f * R);
                End.localPose.t = E.localPose.t + Along * Sign;
                Desc.shapes.push_back(End);
            }
        }
        else
        {
            // Three boxes turned 60° apart about the axis.
            const NxMat33 Turn = Rows(0.5f, -Sin60, 0, Sin60, 0.5f, 0, 0, 0, 1);
            NxMat33 Rot = E.localPose.M;
            for (INT b = 0; b < 3; b++)
            {
                NxShapeDesc Box = E;
                // The corners lie at sqrt(0.5² + 0.866²) = 1 radius from the axis, so the three
                // boxes together form a hexagon inscribed in the circle.
                Box.dimensions = NxVec3(0.5f * R, Sin60 * R, 0.5f * H);
                Box.localPose.M = Rot;
                Desc.shapes.push_back(Box);
                // Multiplying on the right turns about the element's own z axis, whatever way the
                // element itself is rotated.
                Rot = Rot * Turn;
            }
        }
    }
    for (INT i = 0; i < uGeom->CapsuleElems.Num(); i++)
    {
        const FKCapsuleElem& C = uGeom->CapsuleElems(i);
        NxShapeDesc S = Base(C, NX_SHAPE_CAPSULE);
        S.radius = Abs(C.Radius * k);
        S.height = Abs(C.Height * k);
        // Carries the capsule's y axis onto the element's negative z; a capsule is the same both
        // ways, so the sign does not matter.
        S.localPose.M = S.localPose.M * Rows(1, 0, 0, 0, 0, 1, 0, -1, 0);
        Desc.shapes.push_back(S);
    }
    if (Desc.shapes.empty())
        return nullptr;   // convex elements make no shapes
    // Body must outlive the createActor call, because the descriptor holds only its address.
    NxBodyDesc Body;
    Desc.body = bDynamic ? &Body : nullptr;
    Desc.density = 1000.f;
    NxActor* Actor = Scene->createActor(Desc);
    if (Actor)
        Actor->updateMassFromShapes(1000.f, 0.f);
    return Actor;
}

void KRescaleNovodexActor(NxActor* Act, FLOAT fScale)
{
    // fScale is relative to the present size: going from scale 2 to 3 takes 1.5. Zero or less is
    // ignored, and UpdateToNovodex relies on that when no earlier scale is known.
    if (!Act || fScale <= 0.f)
        return;
    for (NxU32 i = 0; i < Act->getNbShapes(); i++)
    {
        NxShape* S = Act->getShapes()[i];
        S->setLocalPosition(S->getLocalPosition() * fScale);
        switch (S->getType())
        {
        case NX_SHAPE_SPHERE: S->setRadius(S->getRadius() * fScale); break;
        case NX_SHAPE_BOX: S->setDimensions(S->getDimensions() * fScale); break;
        case NX_SHAPE_CAPSULE:
            S->setHeight(S->getHeight() * fScale);
            S->setRadius(S->getRadius() * fScale);
            break;
        // Other kinds, such as triangle meshes, keep their size; only their local position has
        // been scaled.
        default: break;
        }
    }
}

// Below this size (kit units) a shape can pass through thin geometry in one step.
static const NxReal CCDSmallShape = 0.2f;

static bool HasSmallShape(const NxActor& Act)
{
    for (NxU32 i = 0; i < Act.getNbShapes(); i++)
    {
        const NxShape* S = Act.getShapes()[i];
        const NxVec3 D = S->getDimensions();
        switch (S->getType())
        {
        case NX_SHAPE_SPHERE:
        case NX_SHAPE_CAPSULE:
            if (S->getRadius() < CCDSmallShape)
                return true;
            break;
        case NX_SHAPE_BOX:
            // Box dimensions are half extents, so a box counts as small when any edge is shorter
            // than 0.4 kit units, or 40 engine units.
            if (D.x < CCDSmallShape || D.y < CCDSmallShape || D.z < CCDSmallShape)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

void InitCCDOnNxActor(NxActor* act, bool bIsDynamic, bool bForceCCD)
{
    // One small shape is enough to qualify the actor, and then every shape gets a skeleton, not
    // just the small one. bForceCCD skips the size test.
    if (!act || !KNovodexData || (!bForceCCD && !HasSmallShape(*act)))
        return;
    NxUtilLib* const Util = NxGetUtilLib();
    // Used when the first shape is neither capsule, sphere nor box.
    NxVec3 Half(0.01f, 0.01f, 0.01f);
    for (NxU32 i = 0; i < act->getNbShapes(); i++)
    {
        NxShape* S = act->getShapes()[i];
        const NxReal r = S->getRadius();
        // Shapes of other kinds keep the size of the shape before them.
        if (S->getType() == NX_SHAPE_CAPSULE)
            Half = NxVec3(r, r + 0.5f * S->getHeight(), r);
        else if (S->getType() == NX_SHAPE_SPHERE)
            Half = NxVec3(r, r, r);
        else if (S->getType() == NX_SHAPE_BOX)
            Half = S->getDimensions();
        NxVec3 Skeleton = Half;
        // Half size keeps the box inside a round shape: for a sphere of radius 1 its corners lie
        // at sqrt(3 × 0.5²), about 0.87, from the centre.
        if (bIsDynamic)
            Skeleton = Skeleton * 0.5f;
        else
            S->setFlag(NX_SF_DYNAMIC_DYNAMIC_CCD, true);
        act->setCCDMotionThreshold(1.f);
        NxVec3 Points[8];
        // Centred on the origin and unrotated, because the skeleton is given in the shape's own
        // space.
        Util->NxComputeBoxPoints(NxVec3(), Skeleton, NxMat33(), Points);
        NxSimpleTriangleMesh Box;
        Box.numVertices = 8;
        Box.numTriangles = 12;
        Box.points = Points;
        Box.triangles = Util->NxGetBoxTriangles();
        S->setCCDSkeleton(KNovodexData->PhysicsSDK->createCCDSkeleton(Box));
    }
}

/*-----------------------------------------------------------------------------
    Release.
-----------------------------------------------------------------------------*/

void ReleaseNxActor(NxActor& nxAct, bool bDestroyNow)
{
    NxScene* Scene = NovodexScene();
    if (!Scene)
        return;
    // Skeletons are created through the SDK and are not released with the actor, so each is
    // detached from its shape and then released before the actor goes.
    for (NxU32 i = 0; i < nxAct.getNbShapes(); i++)
    {
        NxShape* S = nxAct.getShapes()[i];
        if (NxCCDSkeleton* Skeleton = S->getCCDSkeleton())
        {
            S->setCCDSkeleton(nullptr);
            KNovodexData->PhysicsSDK->releaseCCDSkeleton(*Skeleton);
        }
    }
    // Otherwise the actor is queued for later destruction. The queue takes each actor once, so a
    // second request before then does not destroy it twice.
    if (bDestroyNow)
        Scene->releaseActor(nxAct);
    else
        a_NxActorsToDestroy.AddUniqueItem(&nxAct);
}

void KTermActorNovodex(AActor* Actor)
{
    KParams* P = Actor ? Actor->KinemParamsPtr : nullptr;
    NxActor* Kit = P ? (NxActor*)P->NovodexData : nullptr;
    if (!Kit)
        return;
    USkeletalMeshInstance* const Skeletal = Actor->Mesh && Actor->Mesh->GetUSkeletalMesh() && Actor->MeshInstance
                                                ? Actor->MeshInstance->GetUSkeletalMeshInstance()
                                                : nullptr;
    if (Skeletal)
    {
        // The bone bodies go with the actor's own body; their joints go with them.
        if (Skeletal == g_MeshInstanceForClothes)
            TermNovodexClothes();
        // The actor's own kit body may also be listed among the bone bodies. The flag records
        // that, so it is released separately only if the loop did not reach it.
        bool bOwnAmongBones = false;
        if (KNovodexData)
            for (INT i = 0; i < Skeletal->KSkelModels.Num(); i++)
                if (NxActor* const Body = (NxActor*)Skeletal->KSkelModels(i))
                {
                    ReleaseNxActor(*Body, false);
                    bOwnAmongBones |= Body == Kit;
                }
        if (!bOwnAmongBones)
            ReleaseNxActor(*Kit, false);
        // The lists are emptied only after the loop, since their entries point to bodies that are
        // now on their way out.
        Skeletal->KSkelModels.Empty();
        Skeletal->KSkelJoints.Empty();
        SuppressActiveRagdollFromList(Actor);
        GLastRagDollActor = nullptr;
    }
    else
        ReleaseNxActor(*Kit, false);
    // Only the link to the kit is cleared; the record itself stays with the actor. Doing it before
    // setPhysics means that code reached from there finds no body, and a second call here returns
    // early.
    P->NovodexData = nullptr;
    Actor->setPhysics(PHYS_None);
}

NxJoint* CreateJointIfDoesNotExist(NxJointDesc& jdesc, NxActor* Actor1, NxActor* Actor2, bool bAnchor)
{
    NxScene* Scene = NovodexScene();
    if (!Scene)
        return nullptr;
    // The scene has a single joint iterator, so the search has to rewind it first.
    Scene->resetJointIterator();
    while (NxJoint* Joint = Scene->getNextJoint())
    {
        NxActor *A0, *A1;
        Joint->getActors(&A0, &A1);
        // The pair counts in either order. A null result therefore means that the two are already
        // joined, or that no joint could be made.
        if ((A0 == Actor1 && A1 == Actor2) || (A0 == Actor2 && A1 == Actor1))
            return nullptr;
    }
    jdesc.actor[0] = Actor1;
    jdesc.actor[1] = Actor2;
    // The anchor is converted into each actor's local space, so both actors have to be in the
    // descriptor before this call.
    if (bAnchor && Actor1)
        NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(jdesc, Actor1->getGlobalPosition());
    return Scene->createJoint(jdesc);
}

/*-----------------------------------------------------------------------------
    The parameter record into the kit.
-----------------------------------------------------------------------------*/

void AKActor::Spawned()
{
    if (KinemParamsPtr)
        return;   // a record the actor came with stays as it is
    KinemParamsPtr = new KParams;
    // Marks a record that was made here rather than brought along by the actor.
    bIsNewKParam = 1;
}

// True when the kit value, read back in record units, is off by more than
// one part in ten thousand of the record's value.
static bool FarFrom(FLOAT KitValue, DOUBLE Factor, FLOAT Wanted)
{
    // Converting between units rounds, so an exact comparison could report a difference on every
    // tick. For a wanted value of 1000 a gap of up to 0.1 is accepted.
    return Abs((DOUBLE)KitValue * Factor - (DOUBLE)Wanted) > 0.0001 * (DOUBLE)Wanted;
}

void KParams::UpdateToNovodex()
{
    NxActor* Kit = (NxActor*)NovodexData;
    // Fixed actors have no body, and so none of the values below.
    if (!Kit || !Kit->isDynamic())
        return;
    AActor* Owner = (AActor*)Kit->userData;
    if (!Owner)
        return;
    const FVector s = Owner->DrawScale3D * Owner->DrawScale;
    if (KScale != Owner->DrawScale)
    {
        // Shapes are resized by the ratio of new to old scale. A recorded scale of 0 means that
        // none is known yet; the factor 0 then leaves the shapes alone and only the record is
        // updated.
        KRescaleNovodexActor(Kit, KScale != 0.f ? Owner->DrawScale / KScale : 0.f);
        KScale = Owner->DrawScale;
    }
    if (KScale3D != Owner->DrawScale3D)
        KScale3D = Owner->DrawScale3D;
    // The offset is in unscaled engine units: 10 along X at a draw scale of 2 becomes 0.2 in the
    // kit.
    const NxVec3 COM(KCOMOffset.X * s.X * 0.01f, KCOMOffset.Y * s.Y * 0.01f, KCOMOffset.Z * s.Z * 0.01f);
    if (COM != Kit->getCMassLocalPosition())
        Kit->setCMassOffsetLocalPosition(COM);
    if (KMass != Kit->getMass())
    {
        Kit->setMass(KMass);
        // A density of 0 with a total mass spreads that mass over the shapes and works out the
        // inertia anew. The record's own tensor therefore has to be written after this.
        Kit->updateMassFromShapes(0.f, KMass);
        Owner->Mass = KMass;
    }
    // Entries 0, 3 and 5 serve as the tensor's diagonal. If one of them comes out as zero, the
    // tensor that the kit derived from the shapes stays.
    const NxVec3 T(KInertiaTensor[0] * s.Y * s.Z, KInertiaTensor[3] * s.X * s.Z, KInertiaTensor[5] * s.X * s.Y);
    if (T.x != 0.f && T.y != 0.f && T.z != 0.f && T != Kit->getMassSpaceInertiaTensor())
        Kit->setMassSpaceInertiaTensor(T);
    if (KAngularDamping != Kit->getAngularDamping())
        Kit->setAngularDamping(KAngularDamping);
    if (KLinearDamping != Kit->getLinearDamping())
        Kit->setLinearDamping(KLinearDamping);
    const bool bFrozenX = Kit->readBodyFlag(NX_BF_FROZEN_ROT_X), bFrozenY = Kit->readBodyFlag(NX_BF_FROZEN_ROT_Y);
    if (bKStayUpright && !(bFrozenX && bFrozenY))
    {
        Kit->raiseBodyFlag(NX_BF_FROZEN_ROT_X);
        Kit->raiseBodyFlag(NX_BF_FROZEN_ROT_Y);
    }
    else if (!bKStayUpright && (bFrozenX || bFrozenY))
    {
        Kit->clearBodyFlag(NX_BF_FROZEN_ROT_X);
        Kit->clearBodyFlag(NX_BF_FROZEN_ROT_Y);
    }
    NxPhysicsSDK* Sdk = KNovodexData ? KNovodexData->PhysicsSDK : nullptr;
    // Zero means unset, and the kit's default is taken over into the record. The parameter is a
    // squared speed, so a value of 0.04 gives 0.2 and is stored as 20. This comes before the
    // comparisons below, which would otherwise push the zero.
    if (KSleepLinearSpeed == 0.f && Sdk)
        KSleepLinearSpeed = 100.f * appSqrt(Sdk->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
    if (KSleepAngularSpeed == 0.f && Sdk)
        KSleepAngularSpeed = KitToRot * appSqrt(Sdk->getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
    if (FarFrom(Kit->getMaxAngularVelocity(), KitToRot, KMaxAngularSpeed))
        Kit->setMaxAngularVelocity(KMaxAngularSpeed * RotToKit);
    if (FarFrom(Kit->getSleepLinearVelocity(), 100.0, KSleepLinearSpeed))
        Kit->setSleepLinearVelocity(KSleepLinearSpeed * 0.01f);
    if (FarFrom(Kit->getSleepAngularVelocity(), KitToRot, KSleepAngularSpeed))
        Kit->setSleepAngularVelocity(KSleepAngularSpeed * RotToKit);
}

/*-----------------------------------------------------------------------------
    Push and pull.
-----------------------------------------------------------------------------*/

static bool IsBad(const FVector& V)
{
    // Tests for NaN only. Infinite coordinates pass here and are caught by the range limit in
    // UpdateActorFromNovodexActor.
    return std::isnan(V.X) || std::isnan(V.Y) || std::isnan(V.Z);
}

NxMat34 NovodexPoseOf(AActor* Actor)
{
    const FMatrix L = Actor->LocalToWorld();
    NxMat34 Pose;
    for (INT Axis = 0; Axis < 3; Axis++)
    {
        FVector Row(L.M[Axis][0], L.M[Axis][1], L.M[Axis][2]);
        // Dividing by the length strips the draw scale, since a kit pose is pure rotation and
        // translation and the scale is already in the shapes. A row of zero length is left as it
        // is to avoid dividing by zero.
        const FLOAT Size = Row.Size();
        if (Size > 0.f)
            Row = Row * (1.f / Size);
        // The engine's rows are the axes; the kit's columns are.
        Pose.M.m[0][Axis] = Row.X;
        Pose.M.m[1][Axis] = Row.Y;
        Pose.M.m[2][Axis] = Row.Z;
    }
    Pose.t = NxVec3(L.M[3][0] * 0.01f, L.M[3][1] * 0.01f, L.M[3][2] * 0.01f);
    return Pose;
}

void UpdateNovodexActorFromActor(NxActor* nxAct, AActor* Actor, FLOAT DeltaSeconds)
{
    if (!nxAct || !Actor)
        return;
    const bool bSimulated = Actor->KEnabled && (Actor->Physics == PHYS_RigidBody || Actor->Physics == PHYS_Ragdoll);
    if (IsBad(Actor->Location))
        Actor->setPhysics(PHYS_None, nullptr, FVector(0.f, 0.f, 1.f));
    // The kinematic flag follows the engine's state and is touched only when it differs. Fixed
    // actors never get it.
    const bool bKinematic = nxAct->readBodyFlag(NX_BF_KINEMATIC);
    if (bSimulated && bKinematic)
        nxAct->clearBodyFlag(NX_BF_KINEMATIC);
    else if (!bSimulated && !bKinematic && nxAct->isDynamic())
        nxAct->raiseBodyFlag(NX_BF_KINEMATIC);
    // While a body is simulated the kit decides where it is, so the engine's pose is pushed only
    // for bodies it moves itself, or when a zero DeltaSeconds asks for placement.
    if (!bSimulated || DeltaSeconds == 0.f)
    {
        const NxMat34 Target = NovodexPoseOf(Actor);
        const NxMat34 Current = nxAct->getGlobalPose();
        // d = Target⁻¹ × Current: the body's offset seen from where it should be.
        const NxMat33 Inv = Target.M.transposed();
        const NxVec3 dT = Inv * (Current.t - Target.t);
        const NxMat33 dM = Inv * Current.M;
        const FLOAT SleepSq = KNovodexData ? KNovodexData->PhysicsSDK->getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED) : 0.f;
        // Close means nearer than a body at sleeping speed would travel in this step. With
        // DeltaSeconds 0 the limit is 0 and the strict comparison fails, so the pose is then
        // always written.
        bool bClose = dT.dot(dT) < SleepSq * DeltaSeconds * DeltaSeconds;
        for (INT r = 0; bClose && r < 3; r++)
            for (INT c = 0; bClose && c < 3; c++)
                bClose = dM.m[r][c] - (r == c ? 1.f : 0.f) < 0.1f;
        if (!bClose)
            nxAct->setGlobalPose(Target);
    }
    KParams* P = Actor->KinemParamsPtr;
    // The record is applied to rigid bodies only; a ragdoll's is not pushed from here.
    if (P && Actor->Physics == PHYS_RigidBody)
        P->UpdateToNovodex();
}

FRotator GetRotatorFromMatrix(const NxMat33& M)
{
    const DOUBLE k = 65535.0 / (2.0 * PI);
    FRotator R(0, 0, 0);
    // The first column is the forward axis, so pitch is the angle between it and the horizontal
    // plane.
    R.Pitch = (INT)(atan2((DOUBLE)M.m[2][0], sqrt((DOUBLE)M.m[0][0] * M.m[0][0] + (DOUBLE)M.m[1][0] * M.m[1][0])) * k);
    // A quarter turn is 65535 / 4 = 16383.75, cut to 16383. Forward then points straight up or
    // down and has no heading, and yaw and roll turn about the same axis, so all of it goes into
    // yaw.
    if (R.Pitch == 16383 || R.Pitch == -16383)
    {
        R.Yaw = (INT)(-atan2((DOUBLE)M.m[0][1], (DOUBLE)M.m[1][1]) * k);
        R.Roll = 0;
        return R;
    }
    R.Yaw = (INT)(atan2((DOUBLE)M.m[1][0], (DOUBLE)M.m[0][0]) * k);
    const auto Normal = [](FVector V) { const FLOAT S = V.Size(); return S > 0.f ? V * (1.f / S) : V; };
    const FVector X = Normal(FVector(M.m[0][0], M.m[1][0], M.m[2][0]));
    // S is horizontal and at right angles to forward, the side axis of an unrolled body but
    // pointing the other way. Roll is measured as the angle of Y away from that line.
    const FVector S = Normal(FVector(M.m[1][0], -M.m[0][0], 0.f));
    const FVector Y = Normal(FVector(M.m[0][1], M.m[1][1], M.m[2][1]));
    const FVector SxY = S ^ Y;
    // Rounding can make the length slightly more than 1, for which asin would return NaN.
    R.Roll = (INT)(asin(Min<DOUBLE>(SxY.Size(), 1.0)) * k);
    // asin reaches a quarter turn at most, so the dot product tells when the body is rolled
    // further, and the angle is taken from a half turn. With Y equal to S, asin gives 0 and the
    // roll becomes 32767.
    if ((S | Y) > 0.f)
        R.Roll = (INT)(32767.5 - R.Roll);
    // The cross product lies along the forward axis, and its direction gives the sign of the roll.
    if ((SxY | X) < 0.f)
        R.Roll = -R.Roll;
    return R;
}

void UpdateActorFromNovodexActor(ULevel* Level, AActor* Actor, NxActor* nxAct, FLOAT DeltaTime)
{
    // None of the pointers is checked, so Level, Actor and nxAct must all be valid.
    const NxVec3 v = nxAct->getLinearVelocity();
    Actor->Velocity = FVector(v.x * 100.f, v.y * 100.f, v.z * 100.f);
    const FLOAT s = v.magnitude();
    if (KParams* P = Actor->KinemParamsPtr)
    {
        // KLastVel keeps the velocity after the last step; its length is the speed.
        const FLOAT Last = P->KLastVel.Size();
        // Sent only on the step where the speed falls through the threshold, not while it stays
        // below. With a threshold of 50, a last speed of 60 and a kit speed of 0.4, or 40, it
        // fires once. KLastVel must still hold the previous step's value here.
        if (Last > P->KVelDropBelowThreshold && 100.f * s < P->KVelDropBelowThreshold)
            Actor->SendEvent(ENGINE_KVelDropBelow, (void*)nullptr);
        if (s > 0.f && DeltaTime > 0.f)
        {
            // The change of speed per second, laid along the present direction of motion; turning
            // at constant speed gives zero. From 100 to a kit speed of 2, or 200, in 0.1 seconds
            // is 1000. A body at rest keeps its previous KAcceleration.
            const FLOAT Scale = (100.f * s - Last) / DeltaTime / s;
            P->KAcceleration = FVector(v.x * Scale, v.y * Scale, v.z * Scale);
        }
        P->KLastVel = Actor->Velocity;
    }
    const NxVec3 Pos = nxAct->getGlobalPosition();
    const FVector NewLocation(Pos.x * 100.f, Pos.y * 100.f, Pos.z * 100.f);
    const FLOAT Limit = 262144.f;
    if (IsBad(NewLocation) || Abs(NewLocation.X) > Limit || Abs(NewLocation.Y) > Limit || Abs(NewLocation.Z) > Limit
        || s > 20.f)
    {
        // A body that has left the permitted range, or moves faster than 20 kit units (2000 engine
        // units) per second, is taken out of physics where the actor stands; the new position is
        // not applied.
        Actor->setPhysics(PHYS_None, nullptr, FVector(0.f, 0.f, 1.f));
        return;
    }
    FCheckResult Hit(1.f);
    // MoveActor takes a displacement, hence the subtraction, while the rotation is passed as the
    // full new value.
    Level->MoveActor(Actor, NewLocation - Actor->Location, GetRotatorFromMatrix(nxAct->getGlobalOrientation()), Hit,
                     0, 0, 0, 1);
}
