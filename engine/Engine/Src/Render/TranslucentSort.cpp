/*=============================================================================
    TranslucentSort.cpp: the drawing order of a view's translucent items.
    See LevelRender.h for the scheme.
=============================================================================*/
#include "BspLayouts.h"
#include "Model.h"
#include "SceneNode.h"
#include "LevelRender.h"
#include "ActorServices.h"

namespace
{
// Marks an empty child link and an empty tree. Links are indices into FSorter::Nodes, not
// pointers.
enum : WORD { SORT_None = 0xFFFF };

struct FSortingPlaneNode
{
    WORD                  iBehind = SORT_None;      // the child away from the camera
    WORD                  iFront = SORT_None;       // the child towards the camera
    FVector               Point;                    // stands for the node's own item
    // Behind uses its sign only. With the camera at 100, a point at -20 gives -2000 and is behind,
    // and a point at 20 gives 2000 and is in front. A camera lying in the plane gives 0, which
    // puts every point behind.
    FLOAT                 Distance;                 // the camera's signed distance to the plane
    FTranslucentDrawItem* Item;
    FPlane                Plane;
    INT                   Priority;

    // A point on the plane counts as behind it.
    UBOOL Behind(const FVector& P) const { return Distance * Plane.PlaneDot(P) <= 0.f; }
};

struct FSorter
{
    FSortingPlaneNode      Nodes[SORT_MaxPlanes];
    INT                    NumNodes = 0;
    WORD                   Root = SORT_None;
    // The next place to write in the caller's list; it must be set before the first Emit.
    FTranslucentDrawItem** Cursor;

    void Insert(WORD iNew);
    void Emit(FTranslucentDrawItem* Item) { *Cursor++ = Item; }
    void AddSortingPlanes(WORD iPlane);
    void EmitSide(WORD iChild, FSortObjectInfo* First, FSortObjectInfo* Last);
    void SortInfosFromPlane(WORD iPlane, FSortObjectInfo* First, FSortObjectInfo* Last);
};
}

// A higher priority takes the place of what it meets and hangs it below itself.
void FSorter::Insert(WORD iNew)
{
    // Plane, Point, Distance and Priority must be filled in by now, since Behind and the
    // comparisons below read them.
    FSortingPlaneNode& N = Nodes[iNew];
    // Points at the link to overwrite, so the root and a child link are handled alike.
    WORD* Slot = &Root;
    while (*Slot != SORT_None)
    {
        FSortingPlaneNode& J = Nodes[*Slot];
        // Strictly greater, so an equal priority goes on down and a parent's priority is at least
        // that of its children. The displaced node keeps its subtree and goes to the side its own
        // Point falls on; the nodes under it are not tested again.
        if (N.Priority > J.Priority)
        {
            (N.Behind(J.Point) ? N.iBehind : N.iFront) = *Slot;
            *Slot = iNew;
            return;
        }
        Slot = J.Behind(N.Point) ? &J.iBehind : &J.iFront;
    }
    *Slot = iNew;
}

static void Exchange(FSortObjectInfo* A, FSortObjectInfo* B)
{
    const FSortObjectInfo T = *A;
    *A = *B;
    *B = T;
}

// Farthest first; equal distances go to the left part.
static FSortObjectInfo* PartitionInfos(FSortObjectInfo* First, FSortObjectInfo* Last)
{
    // A pair is put in order here outright, and QuickSortInfos stops on the same test.
    if (Last - First == 1)
    {
        if (First->DistToCamera < Last->DistToCamera)
            Exchange(First, Last);
        return First;
    }
    // The last info is the pivot. Distances 4, 9, 1, 5 become 9, 5, 1, 4, and the returned pointer
    // is at the 5, which is then in its final place.
    const FLOAT Pivot = Last->DistToCamera;
    FSortObjectInfo* Store = First;
    for (FSortObjectInfo* I = First; I < Last; I++)
        if (I->DistToCamera >= Pivot)
            Exchange(I, Store++);
    Exchange(Last, Store);
    return Store;
}

static void QuickSortInfos(FSortObjectInfo* First, FSortObjectInfo* Last)
{
    FSortObjectInfo* const P = PartitionInfos(First, Last);
    if (Last - First == 1)
        return;
    // A part with a single info is already in place. Infos at equal distances may change their
    // order.
    if (P - First >= 2)
        QuickSortInfos(First, P - 1);
    if (Last - P >= 2)
        QuickSortInfos(P + 1, Last);
}

void FSorter::AddSortingPlanes(WORD iPlane)
{
    Emit(Nodes[iPlane].Item);
    if (Nodes[iPlane].iBehind != SORT_None)
        AddSortingPlanes(Nodes[iPlane].iBehind);
    if (Nodes[iPlane].iFront != SORT_None)
        AddSortingPlanes(Nodes[iPlane].iFront);
}

// One side of a plane: its infos under the child plane, or the child's planes alone.
void FSorter::EmitSide(WORD iChild, FSortObjectInfo* First, FSortObjectInfo* Last)
{
    // Last is inclusive, so an empty side arrives as Last == First - 1 and counts 0.
    const INT Count = (INT)(Last - First + 1);
    // A single info still has to be tested when there is a child plane, to learn which side of it
    // to draw on.
    if (Count >= 2 || (Count == 1 && iChild != SORT_None))
        SortInfosFromPlane(iChild, First, Last);
    else if (Count == 1)
        Emit(First->Item);
    else if (iChild != SORT_None)
        AddSortingPlanes(iChild);
}

void FSorter::SortInfosFromPlane(WORD iPlane, FSortObjectInfo* First, FSortObjectInfo* Last)
{
    // No plane is left to divide these infos, so distance alone decides.
    if (iPlane == SORT_None)
    {
        if (First < Last)
            QuickSortInfos(First, Last);
        for (FSortObjectInfo* I = First; I <= Last; I++)
            Emit(I->Item);
        return;
    }
    const FSortingPlaneNode& P = Nodes[iPlane];
    FSortObjectInfo* Split = First;
    // Gathers the infos behind the plane at the start of the range. The order inside each side is
    // lost here, which does no harm because the deeper calls decide it.
    for (FSortObjectInfo* I = First; I <= Last; I++)
        if (P.Behind(I->WorldPos))
            Exchange(I, Split++);
    // The far side, then the plane's own item, then the near side: back to front as seen from the
    // camera.
    EmitSide(P.iBehind, First, Split - 1);
    Emit(P.Item);
    EmitSide(P.iFront, Split, Last);
}

// The plane node of a BSP item, its first vertex standing for it.
static void PlaneOfNode(UModel* Model, FTranslucentDrawItem* Item, FSortingPlaneNode& Out)
{
    const FBspNode& Node = Model->Nodes(Item->iNode);
    Out.Point = Model->Points(Model->Verts(Node.iVertPool).pPoint);
    Out.Plane = Node.Plane;
    // Below an actor's plane of priority 0 or more, which therefore takes a BSP plane's place in
    // Insert.
    Out.Priority = -1;
}

// The plane node of an actor with a sorting plane through its location and offset.
static void PlaneOfActor(FTranslucentDrawItem* Item, FSortingPlaneNode& Out)
{
    AActor* const Actor = Item->DynamicActor->Actor;
    USortingPlaneInfo* const Info = Actor->SortingPlane;
    // A normal shorter than 0.0001 stays zero. The plane then gives 0 for any point, so everything
    // tested against it counts as behind and is drawn before it.
    FVector Normal(0.f, 0.f, 0.f);
    if (Info->PlaneNormal.SizeSquared() >= 1e-8f)
    {
        // The unit normal is written back to the actor's sorting plane object, not just used here.
        Info->PlaneNormal = Info->PlaneNormal.SafeNormal();
        Normal = Info->PlaneNormal;
    }
    Out.Plane = FPlane(Actor->Location + Info->PositionOffset, Normal);
    const FSphere& Sphere = Item->DynamicActor->BoundingSphere;
    // The centre of the bounds, which need not lie on the actor's own plane.
    Out.Point = FVector(Sphere.X, Sphere.Y, Sphere.Z);
    Out.Priority = Info->Priority;
}

static FVector WorldPosOf(UModel* Model, FTranslucentDrawItem* Item)
{
    // A BSP item gets here only once the plane table is full; until then each one becomes a plane.
    if (Item->BSP)
        return Model->Points(Model->Verts(Model->Nodes(Item->iNode).iVertPool).pPoint);
    const FSphere& Sphere = Item->DynamicActor->BoundingSphere;
    return FVector(Sphere.X, Sphere.Y, Sphere.Z);
}

void SortTransparentItems(INT NbrTransparentItem, FTranslucentDrawItem** TranslucentDrawList,
                          FLevelSceneNode* SceneNode)
{
    if (NbrTransparentItem <= 0)
        return;
    const FVector Camera = SceneNode->ViewOrigin;
    UModel* const Model = SceneNode->Model;
    // Room for every item, as none may qualify for a plane.
    FSortObjectInfo* const Infos =
        (FSortObjectInfo*)GSceneMem.PushBytes(sizeof(FSortObjectInfo) * NbrTransparentItem, 16);
    INT NumInfos = 0;
    FSorter Sorter;
    for (INT i = 0; i < NbrTransparentItem; i++)
    {
        FTranslucentDrawItem* const Item = TranslucentDrawList[i];
        // Planes go to the first SORT_MaxPlanes items that qualify, in list order; later ones are
        // sorted by distance instead.
        const UBOOL bPlane = Sorter.NumNodes < SORT_MaxPlanes
                             && (Item->BSP || (Item->DynamicActor && Item->DynamicActor->Actor->SortingPlane));
        if (bPlane)
        {
            FSortingPlaneNode& N = Sorter.Nodes[Sorter.NumNodes];
            if (Item->BSP)
                PlaneOfNode(Model, Item, N);
            else
                PlaneOfActor(Item, N);
            N.Item = Item;
            N.Distance = N.Plane.PlaneDot(Camera);
            Sorter.Insert((WORD)Sorter.NumNodes++);
            continue;
        }
        FSortObjectInfo& Info = Infos[NumInfos++];
        Info.Item = Item;
        Info.WorldPos = WorldPosOf(Model, Item);
        // Squared distances order the same way and need no root.
        Info.DistToCamera = (Info.WorldPos - Camera).SizeSquared();
    }
    // The result overwrites the list that was just read. That works because each item pointer now
    // sits in a node or an info, and each is emitted once.
    Sorter.Cursor = TranslucentDrawList;
    Sorter.SortInfosFromPlane(Sorter.Root, Infos, Infos + NumInfos - 1);
}
