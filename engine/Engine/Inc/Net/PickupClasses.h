/*=============================================================================
    PickupClasses.h: pickups and their ammunition form, power-ups, carried
    ammunition, damage types and the attachments that show held items.

    Native structures only (PickupFields.inl); navigation, map checks and
    replication live with the pawn, level and network code.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"
#include "NavigationClasses.h"
#include "ControllerClasses.h"
#include "InventoryClasses.h"
#include "SoundClasses.h"

class AxPickUpBase;
class UStaticMesh;

class APickup : public ENGINE_SUPER(APickup)
{
    DECLARE_ENGINE_CLASS(APickup)
    DECLARE_ENGINE_NATIVES(APickup)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
    void CheckForErrors() override {}
    // A pickup is stood for by its inventory spot; it makes no point itself.
    INT AddMyMarker(AActor* S) override { return 0; }
    void ClearMarker() override { myMarker = nullptr; }
};

// The base a pickup stands on: the navigation code asks it to place its
// inventory marker, a little above the base, and to clear it again.
class AxPickUpBase : public ENGINE_SUPER(AxPickUpBase)
{
    DECLARE_ENGINE_CLASS(AxPickUpBase)
    // A scout only: moved to the base when it finds no start there, then a
    // marker spawned where it stands; true for a scout, marker or not.
    INT AddMyMarker(AActor* S) override;
    void ClearMarker() override;
};

class AAmmo : public ENGINE_SUPER(AAmmo)
{
    DECLARE_ENGINE_CLASS(AAmmo)
};

class APowerups : public ENGINE_SUPER(APowerups)
{
    DECLARE_ENGINE_CLASS(APowerups)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
};

class AAmmunition : public ENGINE_SUPER(AAmmunition)
{
    DECLARE_ENGINE_CLASS(AAmmunition)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
};

class ADamageType : public ENGINE_SUPER(ADamageType)
{
    DECLARE_ENGINE_CLASS(ADamageType)
};

class AInventoryAttachment : public ENGINE_SUPER(AInventoryAttachment)
{
    DECLARE_ENGINE_CLASS(AInventoryAttachment)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
};

class AWeaponAttachment : public ENGINE_SUPER(AWeaponAttachment)
{
    DECLARE_ENGINE_CLASS(AWeaponAttachment)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
    virtual void PostNetReceive() override;
};
