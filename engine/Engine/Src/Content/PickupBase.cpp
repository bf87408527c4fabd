/*=============================================================================
    PickupBase.cpp: the marker a pickup base places for the path builder.
=============================================================================*/
#include "Level.h"
#include "PickupClasses.h"

// A scout stands this far above the floor it walks on, whatever the base's own height.
static const FLOAT ScoutStandHeight = 36.f;

INT AxPickUpBase::AddMyMarker(AActor* S)
{
    AScout* const Scout = Cast<AScout>(S);
    if (!Scout)
        return 0;
    // Waits on AScout::findStart, which always answers 0: the scout is always moved.
    const UBOOL bStandsThere = Scout->findStart(Location) &&
                               Abs(Scout->Location.Z - Location.Z) <= Scout->CollisionHeight;
    if (!bStandsThere)
        XLevel->FarMoveActor(Scout, Location + FVector(0.f, 0.f, ScoutStandHeight - CollisionHeight), 1, 1, 0);
    UClass* const SpotClass = (UClass*)UObject::StaticFindObjectChecked(UClass::StaticClass(), OUTER_Any, "InventorySpot");
    AActor* const Spot = XLevel->SpawnActor(SpotClass, NAME_None, Scout->Location, FRotator(0, 0, 0), nullptr, 0, 0,
                                            nullptr, nullptr, 0);
    myMarker = Cast<AInventorySpot>(Spot);
    if (myMarker)
        myMarker->myPickupBase = this;
    return 1;
}

void AxPickUpBase::ClearMarker()
{
    if (myMarker)
        myMarker->myPickupBase = nullptr;
    myMarker = nullptr;
}
