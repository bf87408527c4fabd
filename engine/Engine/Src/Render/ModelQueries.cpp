/*=============================================================================
    ModelQueries.cpp: what the BSP model answers about places: the leaves a
    box touches, the region of a point, how deep a sphere reaches a node,
    and the level's model checks built on them.
=============================================================================*/
#include "BspLayouts.h"
#include "Model.h"
#include "Classes/ScriptFields.h"

// The descent stack of BoxLeaves, kept between calls.
static TArray<INT> GBoxLeavesNodeCache;

// Walks the tree from the root with an explicit stack and follows the side or sides of each plane
// that the box reaches. Where a side has no child, the leaf stored for it goes into the result.
// Nothing filters repeats out of the list, and a model without nodes gives an empty one.
TArray<INT> UModel::BoxLeaves(const FBox& Box)
{
    TArray<INT> Result;
    if (!Nodes.Num())
        return Result;
    const FVector Extent = (Box.Max - Box.Min) * 0.5f;
    const FVector Centre = Box.Min + Extent;
    // The stack is one static array for all models, grown to the largest node count met so far.
    // Each call overwrites it from the bottom, so two calls must not run at the same time.
    TArray<INT>& Stack = GBoxLeavesNodeCache;
    if (Stack.Num() < Nodes.Num())
        Stack.AddZeroed(Nodes.Num() - Stack.Num());
    // A loaded tree reaches every node at most once, so the stack never
    // holds more than the node count.
    INT Top = 0;
    Stack(Top++) = 0;
    while (Top > 0)
    {
        const FBspNode& Node = Nodes(Stack(--Top));
        const FPlane& P = Node.Plane;
        // Half the box's thickness measured along the plane normal. With a half size of 10 on each
        // axis and a plane facing straight up, PushOut is 10: a centre 4 above the plane sends the
        // walk down both sides, a centre 25 above it down the front alone.
        const FLOAT PushOut = Abs(P.X * Extent.X) + Abs(P.Y * Extent.Y) + Abs(P.Z * Extent.Z);
        const FLOAT Dist = P.PlaneDot(Centre);
        if (PushOut > Dist)
        {
            if (Node.iBack != INDEX_NONE)
                Stack(Top++) = Node.iBack;
            else if (Node.iLeaf[0] != INDEX_NONE)
                Result.AddItem(Node.iLeaf[0]);
        }
        if (PushOut > -Dist)
        {
            if (Node.iFront != INDEX_NONE)
                Stack(Top++) = Node.iFront;
            else if (Node.iLeaf[1] != INDEX_NONE)
                Result.AddItem(Node.iLeaf[1]);
        }
    }
    return Result;
}

// Gives back the memory that BoxLeaves keeps between calls; the next BoxLeaves on a model with
// nodes allocates it again.
void UModel::ReleaseBoxLeavesNodesBuffers()
{
    GBoxLeavesNodeCache.Empty();
}

// Follows one side of each plane down to the last node, then reads leaf and zone from that node's
// side. An empty model answers with the caller's zone actor, no leaf and zone 0.
FPointRegion UModel::PointRegion(AZoneInfo* Zone, const FVector& Location) const
{
    FPointRegion Region = { Zone, INDEX_NONE, 0 };
    if (!Nodes.Num())
        return Region;
    INT iNode = 0, iParent = 0, Side = 0;
    while (iNode != INDEX_NONE)
    {
        const FBspNode& Node = Nodes(iNode);
        // A point exactly on the plane counts as in front. Side also serves as index after the
        // loop: 0 is the back and 1 the front in iLeaf and iZone.
        Side = Node.Plane.PlaneDot(Location) >= 0.f;
        // Remembered before stepping on, because the loop ends with iNode at INDEX_NONE while the
        // leaf and zone sit on the node just left.
        iParent = iNode;
        iNode = Side ? Node.iFront : Node.iBack;
    }
    const FBspNode& Last = Nodes(iParent);
    Region.iLeaf = Last.iLeaf[Side];
    Region.ZoneNumber = NumZones ? Last.iZone[Side] : 0;
    // A zone without an actor of its own keeps the Zone the caller passed in.
    if (AZoneInfo* const Actor = Zones[Region.ZoneNumber].ZoneActor)
        Region.Zone = Actor;
    return Region;
}

// Vertices of a node's polygon: at most a byte's worth.
enum { NODE_MaxVertices = 255 };

// Returns the distance from the sphere's centre to the node's polygon as a fraction of Radius: 1
// when the sphere does not reach it, near 0 when the centre almost lies on it. Cheap rejections by
// bounding sphere and plane come first, then vertices and edges, and last the polygon's inside.
FLOAT UModel::CheckSphereDistToNode(UModel* Model, FBspNode& Node, const FVector& Centre, FLOAT Radius)
{
    const FSphere& Bound = Node.ExclusiveSphereBound;
    if ((Centre - Bound).SizeSquared() >= Square(Radius + Bound.W))
        return 1.f;
    const FVector Normal(Node.Plane.X, Node.Plane.Y, Node.Plane.Z);
    // Drops the centre straight onto the plane, which needs a normal of unit length. A centre at
    // height 130 over a level plane at 100 lands at 100, so PlaneDist is 30, and with Radius 50
    // the inside of the polygon would give 0.6.
    const FVector Projected = Centre - Normal * ((Normal | Centre) - Node.Plane.W);
    const FLOAT PlaneDist = (Centre - Projected).Size();
    if (PlaneDist >= Radius)
        return 1.f;
    FLOAT Result = 1.f;
    FVector EdgeCross[NODE_MaxVertices];
    const INT Count = Node.NumVertices;
    auto VertexAt = [&](INT k) -> const FVector& { return Model->Points(Model->Verts(Node.iVertPool + k).pPoint); };
    for (INT k = 0; k < Count; k++)
    {
        const FVector& A = VertexAt(k);
        const FVector& B = VertexAt((k + 1) % Count);
        const FLOAT ToA = (Centre - A).Size();
        if (ToA < Radius)
            Result = Min(Result, ToA / Radius);
        const FVector Edge = B - A;
        // An edge with nearly no length gets a zero direction instead of a division by zero. C
        // then equals A, the test for lying between the ends fails, and the vertex distance alone
        // counts.
        const FVector Dir = Edge.SizeSquared() > 1e-8f ? Edge * (1.f / Edge.Size()) : FVector(0.f, 0.f, 0.f);
        const FVector C = A + Dir * ((Dir | Centre) - (Dir | A));
        const FLOAT ToC = (Centre - C).Size();
        // The dot product is negative only when C lies strictly between A and B; beyond either end
        // the vertex distances cover the case.
        if (((C - B) | (C - A)) < 0.f && ToC < Radius)
            Result = Min(Result, ToC / Radius);
        // Points along the plane normal or against it, depending on which side of the edge the
        // projected centre lies.
        EdgeCross[k] = Edge ^ (A - Projected);
    }
    // Two neighbouring cross products that point opposite ways put the projected centre outside
    // the polygon, so the distance to the plane must not count and the edge and vertex result
    // stands.
    for (INT k = 0; k + 1 < Count; k++)
        if ((EdgeCross[k] | EdgeCross[k + 1]) < 0.f)
            return Result;
    return Min(Result, PlaneDist / Radius);
}

/*-----------------------------------------------------------------------------
    The level's model checks.
-----------------------------------------------------------------------------*/

FPointRegion FModelChecks::PointRegion(AZoneInfo* Zone, const FVector& Location)
{
    return Model->PointRegion(Zone, Location);
}

INT FModelChecks::NumZones()
{
    return Model->NumZones;
}

AZoneInfo* FModelChecks::ZoneActor(INT iZone)
{
    return iZone >= 0 && iZone < Model->NumZones ? Model->Zones[iZone].ZoneActor : nullptr;
}

INT FModelChecks::ZoneIAIndex(INT iZone)
{
    return iZone >= 0 && iZone < Model->NumZones ? Model->Zones[iZone].ZoneIAIndex : INDEX_NONE;
}

INT FModelChecks::ZoneSoundIndex(INT iZone)
{
    return iZone >= 0 && iZone < Model->NumZones ? Model->Zones[iZone].ZoneSoundIndex : INDEX_NONE;
}

// Replaces whatever Leaves held, whereas LeafLights appends to its list.
void FModelChecks::BoxLeaves(const FBox& Box, TArray<INT>& Leaves)
{
    Leaves = Model->BoxLeaves(Box);
}

INT FModelChecks::LeafZone(INT iLeaf)
{
    // An index that names no leaf, INDEX_NONE included, answers zone 0.
    return iLeaf >= 0 && iLeaf < Model->Leaves.Num() ? Model->Leaves(iLeaf).iZone : 0;
}

// A leaf's lights are the run from its first permeating light to the next null.
void FModelChecks::LeafLights(INT iLeaf, TArray<AActor*>& Lights)
{
    if (iLeaf < 0 || iLeaf >= Model->Leaves.Num())
        return;
    // The run also ends at the end of Lights if no null comes first, and a leaf whose iPermeating
    // is INDEX_NONE adds nothing.
    for (INT i = Model->Leaves(iLeaf).iPermeating; i >= 0 && i < Model->Lights.Num() && Model->Lights(i); i++)
        Lights.AddItem(Model->Lights(i));
}

// Hands out the model's own array, not a copy, so changes made through the pointer change the
// model.
TArray<FLightMapTexture>* FModelChecks::LightMapTextures()
{
    return &Model->LightMapTextures;
}

TArray<FLightMap>* FModelChecks::LightMaps()
{
    return &Model->LightMaps;
}

/*-----------------------------------------------------------------------------
    The level's model and zones, for the rest of the engine.
-----------------------------------------------------------------------------*/

UBOOL BspHasNodes(ULevel* Level)
{
    return Level && Level->Model && Level->Model->Nodes.Num() > 0;
}

// Appends one mask per zone in zone order, without clearing the array first.
void ZoneConnectivity(ULevel* Level, TArray<QWORD>& Connectivity)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    for (INT i = 0; Model && i < Model->NumZones; i++)
        Connectivity.AddItem(Model->Zones[i].Connectivity);
}

// 0, the outside, for a level without world geometry.
INT PointZone(ULevel* Level, const FVector& Location)
{
    FLevelModelChecks* const Checks = Level ? Level->ModelChecks : nullptr;
    return Checks ? Checks->PointRegion(Level->GetLevelInfo(), Location).ZoneNumber : 0;
}

void PortalTransitionDists(ULevel* Level, INT Zone, FLOAT& Graph, FLOAT& Sound)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    AActor* Holder = Model && Zone >= 0 && Zone < Model->NumZones ? (AActor*)Model->Zones[Zone].ZoneActor : nullptr;
    // A zone without an actor, or a zone number out of range, falls back to the level's first
    // actor for both distances.
    if (!Holder && Level && Level->Actors.Num())
        Holder = Level->Actors(0);
    Graph = ScriptValue<FLOAT>(Holder, "PortalTransitionDistGraph", 0.0f);
    Sound = ScriptValue<FLOAT>(Holder, "PortalTransitionDistSound", 0.0f);
}

// The level's model when Node is one of its nodes.
static UModel* ModelWithNode(ULevel* Level, INT Node)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    return Model && Node >= 0 && Node < Model->Nodes.Num() ? Model : nullptr;
}

void TransitionPortalNodes(ULevel* Level, INT Zone, TArray<INT>& Nodes)
{
    UModel* const Model = Level ? Level->Model : nullptr;
    // For a zone out of range the caller's array stays as it was; it is not emptied.
    if (Model && Zone >= 0 && Zone < Model->NumZones)
        Nodes = Model->Zones[Zone].TransitionPortalNodes;
}

void NodeZones(ULevel* Level, INT Node, INT& Zone0, INT& Zone1)
{
    UModel* const Model = ModelWithNode(Level, Node);
    Zone0 = Model ? Model->Nodes(Node).iZone[0] : 0;
    Zone1 = Model ? Model->Nodes(Node).iZone[1] : 0;
}

FLOAT SphereDistToNode(ULevel* Level, INT Node, const FVector& Center, FLOAT Radius)
{
    UModel* const Model = ModelWithNode(Level, Node);
    // A node that is not in the model answers 1, the same as a sphere that does not reach it.
    return Model ? UModel::CheckSphereDistToNode(Model, Model->Nodes(Node), Center, Radius) : 1.0f;
}

// Actor must not be null. An actor without a brush, or a brush without polygons, answers 0.
UBOOL BrushHasNullMaterial(AActor* Actor)
{
    UPolys* const Polys = Actor->Brush ? Actor->Brush->Polys : nullptr;
    if (!Polys)
        return 0;
    for (const FPoly& Poly : Polys->Element)
        if (!Poly.Material)
            return 1;
    return 0;
}
