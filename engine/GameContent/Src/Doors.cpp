/*=============================================================================
    Doors.cpp: the game mover's eased key pairs, the doors' automatic
    markers, and the equilibrium volume's editor arrow.

    A door that is an automatic door gets two door markers while paths are
    built, 40 units to either side of its foot across its width, facing each
    other and forced to link. The two leaves of a sliding or swinging double
    door (the same DoubleDoorLinkLabel) share one pair, placed about the
    middle of the pair by the first leaf the path builder reaches.
=============================================================================*/
#include "GameContentPrivate.h"

#include <cmath>

constexpr FLOAT DOOR_MarkerOffset = 40.f;     // from the door's foot to each marker
constexpr FLOAT DOOR_ScoutHeight  = 95.f;     // where a scout that cannot start at a marker spot is put
constexpr FLOAT DOOR_MarkerBase   = 1225.f;   // 35 squared: the markers' radius before the door's size
constexpr FLOAT DOOR_BareExtent   = 70.f;     // what a door without a primitive adds to it
constexpr INT   DOOR_QuarterTurn  = 16384;

/*-----------------------------------------------------------------------------
    The game mover.
-----------------------------------------------------------------------------*/

// Key pair easing: 1 starts slowly, 2 ends slowly; otherwise the mover's glide.
static FLOAT GameMoverEase(const AMover* Mover, FLOAT Alpha)
{
    const FLOAT HalfPi = 0.5f * PI;
    switch (((const AGameMover*)Mover)->KeyPairMoveType)
    {
    case 1:  return 1.f + std::sin(HalfPi * Alpha + 3.f * HalfPi);
    case 2:  return std::sin(HalfPi * Alpha);
    default: return Mover->MoverGlideType == 1 ? 3.f * Alpha * Alpha - 2.f * Alpha * Alpha * Alpha : Alpha;
    }
}

void AGameMover::physMovingBrush(FLOAT DeltaTime)
{
    InterpolateTowardKey(DeltaTime, &GameMoverEase);
}

/*-----------------------------------------------------------------------------
    Marker slots.
-----------------------------------------------------------------------------*/

void AMoverDoor::ClearMarker()
{
    AutoDoorArray[0] = AutoDoorArray[1] = nullptr;
    Super::ClearMarker();
}

void AMoverDoor::SetMarker(ANavigationPoint* Marker)
{
    for (ANavigationPoint*& Slot : AutoDoorArray)
        if (!Slot)
        {
            Slot = Marker;
            return;
        }
}

ANavigationPoint* AMoverDoor::GetMarker(INT Index)
{
    return Index == 0 || Index == 1 ? AutoDoorArray[Index] : nullptr;
}

AMoverDoor* AMoverDoor::RetrieveLinkedDoor()
{
    if (DoubleDoorLinkLabel == NAME_None)
        return nullptr;
    for (TObjectIterator<AMoverDoor> It; It; ++It)
        if (*It != this && !It->bDeleteMe && It->IsA(GetClass()) && It->DoubleDoorLinkLabel == DoubleDoorLinkLabel)
            return *It;
    return nullptr;
}

AMoverDoor* AMoverDoor::LinkedDoorOf(UClass* Kind)
{
    AMoverDoor* const Linked = RetrieveLinkedDoor();
    return Linked && Linked->IsA(Kind) ? Linked : nullptr;
}

/*-----------------------------------------------------------------------------
    Sizes and positions.
-----------------------------------------------------------------------------*/

// The primitive's bounding box in its own coordinates; 0 without a primitive.
static UBOOL DoorBox(AActor* Door, FBox& Box)
{
    UPrimitive* const Primitive = Door->GetPrimitive();
    if (!Primitive)
        return 0;
    Box = Primitive->GetRenderBoundingBox(nullptr);
    return 1;
}

FVector AMoverDoor::TurnedFoot(const FRotator& Turn)
{
    FBox Box;
    if (!DoorBox(this, Box))
        return FVector(0.f, 0.f, 0.f);
    const FVector Centre = Box.GetCenter();
    return FRotationMatrix(Turn).TransformNormal(FVector(Centre.X, Centre.Y, Box.Min.Z));
}

FLOAT AMoverDoor::MarkerExtent(FLOAT Scale)
{
    FBox Box;
    if (!DoorBox(this, Box))
        return DOOR_BareExtent;
    const FVector Size = (Box.Max - Box.Min) * Scale;
    return Size.X * Size.X + Size.Y * Size.Y;
}

void AMoverDoor::SetMarkerRadius(FLOAT Extent)
{
    if (!AutoDoorArray[0] || !AutoDoorArray[1])
        return;
    const FLOAT Radius = std::sqrt(DOOR_MarkerBase + Extent);
    AutoDoorArray[0]->CollisionRadius = Radius;
    AutoDoorArray[1]->CollisionRadius = Radius;
}

void AMoverDoor::SetCollisionRadius()
{
    SetMarkerRadius(MarkerExtent(0.5f));
}

FVector AMoverDoor::GetAutoDoorPosition(AActor* Scout)
{
    return Location + TurnedFoot(Rotation);
}

// The leaves of a double door measure and centre on the pair.
FVector AMoverDoor::LeafDoorPosition(AActor* Scout, UClass* Kind)
{
    AMoverDoor* const Linked = LinkedDoorOf(Kind);
    FBox Box;
    if (!Linked || !DoorBox(this, Box))
        return AMoverDoor::GetAutoDoorPosition(Scout);
    const FVector Mine = Location + TurnedFoot(Rotation);
    const FVector Theirs = Linked->Location + (DoorBox(Linked, Box) ? Linked->TurnedFoot(Linked->Rotation)
                                                                     : TurnedFoot(Linked->Rotation));
    return (Mine + Theirs) * 0.5f;
}

void AMoverDoor::SetLeafCollisionRadius(UClass* Kind)
{
    if (!LinkedDoorOf(Kind))
    {
        AMoverDoor::SetCollisionRadius();
        return;
    }
    SetMarkerRadius(MarkerExtent(1.f));
}

/*-----------------------------------------------------------------------------
    Placing the markers.
-----------------------------------------------------------------------------*/

// A marker at Spot, or where the scout stands when it cannot start there.
static ADoor* SpawnMarker(AMoverDoor* Door, AScout* Scout, UClass* MarkerClass, const FVector& Spot)
{
    ULevel* const Level = Door->XLevel;
    FVector At = Spot;
    if (!Scout->findStart(Spot) || Abs(Scout->Location.Z - Spot.Z) > Scout->CollisionHeight)
    {
        Level->FarMoveActor(Scout, Spot + FVector(0.f, 0.f, DOOR_ScoutHeight - Door->CollisionHeight), 1, 1);
        At = Scout->Location;
    }
    AActor* const Spawned = Level->SpawnActor(MarkerClass, NAME_None, At, FRotator(0, 0, 0));
    ADoor* const Marker = Cast<ADoor>(Spawned);
    if (Spawned && !Marker)
        Level->DestroyActor(Spawned);
    return Marker;
}

static void AttachMarker(AMoverDoor* Door, ADoor* Marker, INT Slot)
{
    Door->AutoDoorArray[Slot] = Marker;
    Marker->MyDoor = Door;
    Marker->DoorTag = Door->GetFName();
}

static void FaceEachOther(ULevel* Level, ADoor* A, ADoor* B)
{
    FCheckResult Hit(1.f);
    Level->MoveActor(A, FVector(0.f, 0.f, 0.f), (B->Location - A->Location).Rotation(), Hit);
    Level->MoveActor(B, FVector(0.f, 0.f, 0.f), (A->Location - B->Location).Rotation(), Hit);
}

INT AMoverDoor::PlaceMarkers(AActor* Scout)
{
    const FVector Foot = GetAutoDoorPosition(Scout);
    const FVector Across = FRotator(Rotation.Pitch, Rotation.Yaw + DOOR_QuarterTurn, Rotation.Roll).Vector();
    const FVector First = Foot + Across * DOOR_MarkerOffset;
    UClass* const MarkerClass = FindObjectChecked<UClass>(OUTER_Any, "AutoDoor");

    ADoor* const A = SpawnMarker(this, (AScout*)Scout, MarkerClass, First);
    if (!A)
        return 0;
    AttachMarker(this, A, 0);
    if (ADoor* const B = SpawnMarker(this, (AScout*)Scout, MarkerClass, First - Across * (2.f * DOOR_MarkerOffset)))
    {
        AttachMarker(this, B, 1);
        A->ForcedPaths[0] = B->GetFName();
        B->ForcedPaths[0] = A->GetFName();
        FaceEachOther(XLevel, A, B);
    }
    SetCollisionRadius();
    return 1;
}

// Markers are placed only for an automatic door, at the path builder's scout.
static UBOOL WantsMarkers(const AMoverDoor* Door, AActor* Scout)
{
    return Door->bAutoDoor && Scout && Scout->IsA(AScout::StaticClass()) && Door->XLevel;
}

INT AMoverDoor::AddMyMarker(AActor* Scout)
{
    return WantsMarkers(this, Scout) ? PlaceMarkers(Scout) : 0;
}

INT AMoverDoor::AddLeafMarker(AActor* Scout, UClass* Kind)
{
    if (!WantsMarkers(this, Scout))
        return 0;
    AMoverDoor* const Linked = LinkedDoorOf(Kind);
    if (Linked && (Linked->AutoDoorArray[0] || Linked->AutoDoorArray[1]))
        return 1;
    return PlaceMarkers(Scout);
}

INT ADoorTrap::AddMyMarker(AActor* Scout)
{
    return AMoverDoor::AddMyMarker(Scout);
}

INT ADoorSliding::AddMyMarker(AActor* Scout)
{
    return AddLeafMarker(Scout, ADoorSliding::StaticClass());
}

void ADoorSliding::SetCollisionRadius()
{
    SetLeafCollisionRadius(ADoorSliding::StaticClass());
}

FVector ADoorSliding::GetAutoDoorPosition(AActor* Scout)
{
    return LeafDoorPosition(Scout, ADoorSliding::StaticClass());
}

INT ADoorSwinging::AddMyMarker(AActor* Scout)
{
    return AddLeafMarker(Scout, ADoorSwinging::StaticClass());
}

void ADoorSwinging::SetCollisionRadius()
{
    SetLeafCollisionRadius(ADoorSwinging::StaticClass());
}

FVector ADoorSwinging::GetAutoDoorPosition(AActor* Scout)
{
    return LeafDoorPosition(Scout, ADoorSwinging::StaticClass());
}

/*-----------------------------------------------------------------------------
    The equilibrium volume.
-----------------------------------------------------------------------------*/

FVector AEquilibriumVolume::FindCenter()
{
    const UPolys* const Polys = Brush ? Brush->Polys : nullptr;
    if (!Polys || !Polys->Element.Num())
        return FVector(0.f, 0.f, 0.f);
    FVector Sum(0.f, 0.f, 0.f);
    for (INT i = 0; i < Polys->Element.Num(); i++)
    {
        const FPoly& Poly = Polys->Element(i);
        if (Poly.NumVertices <= 0)
            return FVector(0.f, 0.f, 0.f);
        FVector Centre(0.f, 0.f, 0.f);
        for (INT v = 0; v < Poly.NumVertices; v++)
            Centre += Poly.Vertex[v];
        Sum += Centre / (FLOAT)Poly.NumVertices;
    }
    return Sum / (FLOAT)Polys->Element.Num();
}

void AEquilibriumVolume::RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA)
{
    Super::RenderEditorInfo(SceneNode, RI, FDA);
    if (!RI || !XLevel || !XLevel->Engine)
        return;
    FLineBatcher Lines(RI);
    Lines.DrawDirectionalArrow(FindCenter(), WalkingDirection, XLevel->Engine->C_ActorArrow, DrawScale, 0);
    Lines.Flush();
}
