/*=============================================================================
    InventoryClasses.h: carried items and weapons, a weapon's fire modes,
    the HUD and the camera controller.

    Native structures only (InventoryFields.inl). A weapon holds two fire
    modes; NUM_FIRE_MODES comes from script or a package and may say more,
    so every loop over the modes runs to GetNumFireModes(), which never
    exceeds the arrays. Likewise the HUD display picked by a replicated
    player number comes from GetPlayerDisplayIndex, always a valid index.
=============================================================================*/
#pragma once

#include "EngineClassBase.h"
#include "Actor.h"
#include "Info.h"
#include "GameplayClasses.h"
#include "ControllerClasses.h"

class UFont;
class UConsole;
class AScoreBoard;
class ASceneSubtitles;
class AEmitter;
class AAmmunition;

// A box given by two corners.
struct TBox
{
    FIELDS_TBox(ENGINE_FIELD_DECL)
};

// One line of the HUD's console messages.
struct FConsoleMessage
{
    FIELDS_FConsoleMessage(ENGINE_FIELD_DECL)
};

// The fire properties that a fire mode saves.
struct FFireProperties
{
    FIELDS_FFireProperties(ENGINE_FIELD_DECL)
};

class AInventory : public ENGINE_SUPER(AInventory)
{
    DECLARE_ENGINE_CLASS(AInventory)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;
};

class AWeapon : public ENGINE_SUPER(AWeapon)
{
    DECLARE_ENGINE_CLASS(AWeapon)
    DECLARE_ENGINE_NATIVES(AWeapon)
    INT* GetOptimizedRepList(BYTE* Recent, FPropertyRetirement* Retire, INT* Ptr, UPackageMap* Map,
                             UActorChannel* Channel) override;

    // The entries of FireMode, Ammo and AmmoCharge that are in use: never more than they hold.
    enum { MaxFireModes = 2 };
    INT GetNumFireModes() const { return Min<INT>(NUM_FIRE_MODES, MaxFireModes); }
    // The fire modes drop their references to destroyed objects, then the weapon.
    void DoCleanup() override;
    // Drives the fire modes and turns the local player's buttons into fire requests.
    void TickAuthoritative(FLOAT DeltaSeconds) override;
    void TickWithButtons(FLOAT DeltaSeconds, UBOOL bFire, UBOOL bReload);
    // A held weapon's projections land on whoever holds it.
    AActor* GetProjectorBase() override { return Owner; }
};

class UWeaponFire : public ENGINE_SUPER(UWeaponFire)
{
    DECLARE_ENGINE_CLASS(UWeaponFire)
    // The mode's timer, its script tick and the fire or hold decision.
    void ModeTick(FLOAT DeltaSeconds);
};

class AHUD : public ENGINE_SUPER(AHUD)
{
    DECLARE_ENGINE_CLASS(AHUD)
    DECLARE_ENGINE_NATIVES(AHUD)

    // The HUD display of the owning pawn's player: number PlayerID - 1 of
    // NumDisplays, display 0 without a player or when the replicated
    // PlayerID names none of them.
    INT GetPlayerDisplayIndex(INT NumDisplays) const;
};

class ACamera : public ENGINE_SUPER(ACamera)
{
    DECLARE_ENGINE_CLASS(ACamera)
    // The actor's overlay, and in an orthographic view the camera's direction.
    void RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override;
    void RenderEditorSelected(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override {}
};
