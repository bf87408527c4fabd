/*=============================================================================
    GameContentClasses.h: the game's own native actor classes, which live in
    the script package GameContent.

    Each class is declared from one row of GameContentClassList.inl and its
    field list (GameContentFields.inl), exactly as the engine's classes are:
    the C++ members and the reflected properties expand the same list, so
    linking the class at registration proves its layout. The classes
    register through their StaticClass, parents first; the program does it
    in its fixed class order (no static registration).
=============================================================================*/
#pragma once

#include "Engine.h"

#define GAMECONTENT_CLASS(TClass, TSuper, TFlags) class TClass;
#include "GameContentClassList.inl"
#undef GAMECONTENT_CLASS

template<class T> struct TGameContentClassRecord;
#define GAMECONTENT_CLASS(TClass, TSuper, TFlags) \
    template<> struct TGameContentClassRecord<TClass> \
    { \
        typedef TSuper Super; \
        enum : DWORD { Flags = (TFlags) }; \
    };
#include "GameContentClassList.inl"
#undef GAMECONTENT_CLASS

// The ini a class's config properties are kept in: the system's, but for
// the player controller, whose options (volumes, aim and sword settings)
// are kept in the user ini that the player's profile stores.
template<class T> struct TGameContentConfigName { static const char* Get() { return "System"; } };
template<> struct TGameContentConfigName<APC_PlayerController> { static const char* Get() { return "User"; } };

#include "GameContentFields.inl"
#include "GameContentNatives.inl"

#define GAMECONTENT_SUPER(TClass) TGameContentClassRecord<TClass>::Super

// Registration family, field members and the static constructor that
// reflects them (see DECLARE_ENGINE_CLASS).
#define DECLARE_GAMECONTENT_CLASS(TClass) \
    DECLARE_CLASS(TClass, TGameContentClassRecord<TClass>::Super, TGameContentClassRecord<TClass>::Flags, GameContent) \
    static const char* StaticConfigName() { return TGameContentConfigName<TClass>::Get(); } \
    void StaticConstructor(); \
    TClass() {} \
    alignas(8) BYTE NativeFieldsStart_[0]; \
    FIELDS_##TClass(ENGINE_FIELD_DECL)

#define DECLARE_GAMECONTENT_NATIVE_MEMBER(TClass, Name) \
    void exec##Name(FFrame& Stack, void* const Result);
#define DECLARE_GAMECONTENT_NATIVES(TClass) \
public: \
    GAMECONTENT_NATIVES_##TClass(DECLARE_GAMECONTENT_NATIVE_MEMBER)

/*-----------------------------------------------------------------------------
    Records of the player controller's save progress.
-----------------------------------------------------------------------------*/

struct FsDeadZoneRotationParam         { FIELDS_FsDeadZoneRotationParam(ENGINE_FIELD_DECL) };
struct FsPlayerControllerPointerConfig { FIELDS_FsPlayerControllerPointerConfig(ENGINE_FIELD_DECL) };
struct FSMapInfo                       { FIELDS_FSMapInfo(ENGINE_FIELD_DECL) };
struct FSavedMapProgression            { FIELDS_FSavedMapProgression(ENGINE_FIELD_DECL) };
struct FPlayerPracticeLevel            { FIELDS_FPlayerPracticeLevel(ENGINE_FIELD_DECL) };
struct FStatsPlayer                    { FIELDS_FStatsPlayer(ENGINE_FIELD_DECL) };
struct FSlotInfos                      { FIELDS_FSlotInfos(ENGINE_FIELD_DECL) };

// Keep in step with the field list of APC_PlayerController.
enum { GAMECONTENT_MapCount = 19, GAMECONTENT_SlotCount = 4 };

/*-----------------------------------------------------------------------------
    The classes.
-----------------------------------------------------------------------------*/

// A template class: one native, no fields.
class ASample : public GAMECONTENT_SUPER(ASample)
{
    DECLARE_GAMECONTENT_CLASS(ASample)
    DECLARE_GAMECONTENT_NATIVES(ASample)
};

// What the first-person arm does this frame (m_eCurrentFpsMode). The _1F
// modes last one frame: the frame's update takes their entry step and moves on.
enum pcpc_EFpsMode
{
    pcpc_EFpsMode_Aiming = 0,
    pcpc_EFpsMode_Aiming_Frozen = 1,
    pcpc_EFpsMode_IN_Reload_Start_1F = 2,
    pcpc_EFpsMode_IN_Reload_Start = 3,
    pcpc_EFpsMode_IN_Reload_End_1F = 4,
    pcpc_EFpsMode_IN_Reload_End = 5,
    pcpc_EFpsMode_OUT_Reload_1F = 6,
    pcpc_EFpsMode_OUT_Reload = 7,
    pcpc_EFpsMode_IN_IronSight = 8,
    pcpc_EFpsMode_IronSight = 9,
    pcpc_EFpsMode_OUT_IronSight_IK_Still_ON = 10,
    pcpc_EFpsMode_OUT_IronSight = 11,
    pcpc_EFpsMode_IN_Grenade_1F = 12,
    pcpc_EFpsMode_IN_Grenade = 13,
    pcpc_EFpsMode_OUT_Grenade = 14,
    pcpc_EFpsMode_OUT_Grenade_1F = 15,
    pcpc_EFpsMode_IN_Tanto = 16,
    pcpc_EFpsMode_IN_Tanto_1F = 17,
    pcpc_EFpsMode_OUT_Tanto = 18,
    pcpc_EFpsMode_OUT_Tanto_1F = 19,
    pcpc_EFpsMode_IN_SelectWeaponDown = 20,
    pcpc_MAX = 21,
};

// The game's player controller. Script holds almost all of its behaviour;
// the natives here do what script cannot: freeze mode, the save slots'
// copy of the game variables, animation-set links, the game-over page,
// the statistics dump, and the first-person arm and weapon aiming.
class APC_PlayerController : public GAMECONTENT_SUPER(APC_PlayerController)
{
    DECLARE_GAMECONTENT_CLASS(APC_PlayerController)
    DECLARE_GAMECONTENT_NATIVES(APC_PlayerController)

    // The work of the natives of the same names (PlayerController*.cpp).
    void EnterFreezeMode(FLOAT Duration);
    void ExitFreezeMode(FLOAT Duration);
    UBOOL UpdateCacheFromVGame(INT Slot);
    UBOOL UpdateVGameFromCache(INT Slot);
    void LinkMeshToAnimSet(UMesh* Mesh, AActor* Actor);
    void ShowGameOverMenuPage(UBOOL bText, FString& Text);
    void DumpPlayerStats();

    // First-person aiming (FirstPersonAiming.cpp). The per-frame update
    // answers the weapon's real-time offset (zero without a first-person
    // weapon). The notifications answer -1 when their step was taken and 0
    // when it was not possible (no arm instance, no weapon, no skeletal
    // weapon mesh, a refused IK attachment), the mode then unchanged.
    FVector UpdateWeaponOrientationsForBones(UCanvas* Canvas);
    void UpdateInternalTimers(FLOAT DeltaTime);
    INT InternalNotifyStartFire();
    INT InternalNotifyStartReload();
    INT InternalNotifyEndReloadAnimationJustStarted();
    INT InternalNotifyIronSight(UBOOL bEntering);
    INT InternalNotifyGrenade(UBOOL bEntering);
    INT InternalNotifyTanto(UBOOL bEntering);
    INT InternalNotifySwitchWeapon(UBOOL bPuttingDown);
    INT InternalNotifyWeaponPlayIdle();
    void ReInitAfterCheckPoint();
};

// The multiplayer killer-mode classes: a cycle of rounds, each of up to
// four objectives, read from a text file (KillerCycle.cpp). Script does the
// rest: choosing rounds, handing out objectives, timing and scoring.
enum { KILLER_ObjectivesPerRound = 4 };

class AMPKillerObjective : public GAMECONTENT_SUPER(AMPKillerObjective)
{
    DECLARE_GAMECONTENT_CLASS(AMPKillerObjective)

    // Reads one objective block from the front of Text, removing its lines.
    virtual void CppReadObjective(FString& Text);

protected:
    // One key and value of the block; 1 when the key was this class's.
    virtual UBOOL ReadObjectiveKey(const FString& Key, const FString& Value);
};
class AMPKillerObjectiveMultiples : public GAMECONTENT_SUPER(AMPKillerObjectiveMultiples)
{
    DECLARE_GAMECONTENT_CLASS(AMPKillerObjectiveMultiples)

    void CppReadObjective(FString& Text) override;

protected:
    UBOOL ReadObjectiveKey(const FString& Key, const FString& Value) override;
};
class AMPKillerRound : public GAMECONTENT_SUPER(AMPKillerRound)
{
    DECLARE_GAMECONTENT_CLASS(AMPKillerRound)

    // Reads one round block from the front of Text, removing its lines.
    void CppReadRound(FString& Text);
};
class AMPKillerCycle : public GAMECONTENT_SUPER(AMPKillerCycle)
{
    DECLARE_GAMECONTENT_CLASS(AMPKillerCycle)
    DECLARE_GAMECONTENT_NATIVES(AMPKillerCycle)

    // Appends the rounds of the named cycle file; an unreadable file reads nothing.
    void ReadCycle(const FString& FileName);
};

// Line := Text up to its first carriage return; Text := what follows the
// carriage return and the one character after it. Without a carriage
// return Line is empty and Text loses its first character.
void CutLine(FString& Text, FString& Line);

// The script HUD actors. Their natives keep no state: each finds the HUD
// object of its viewport anew and forwards its call to it.
struct FSpriteTextureCoords            { FIELDS_FSpriteTextureCoords(ENGINE_FIELD_DECL) };
struct FSpriteWidgetBis                { FIELDS_FSpriteWidgetBis(ENGINE_FIELD_DECL) };

class UHUDInterfaceSubsystem;
class UHUDTutorialSubsystem;

class AHUD_BaseHud : public GAMECONTENT_SUPER(AHUD_BaseHud)
{
    DECLARE_GAMECONTENT_CLASS(AHUD_BaseHud)
    DECLARE_GAMECONTENT_NATIVES(AHUD_BaseHud)

    // The HUD of this actor's viewport (the owner's PlayerID - 1, 0 without
    // a replication info), or null without level, engine or user interface.
    virtual UHUDInterfaceSubsystem* GetHUD();
    // The one tutorial overlay of all viewports, or null.
    virtual UHUDTutorialSubsystem* GetTutorial();

    // Draws W on C with this HUD's scaling rules; W.Scale is left clamped to
    // 0..1 whenever the widget is drawn.
    void DrawSpriteWidget(UCanvas* C, FSpriteWidgetBis& W);
    // Moves (X, Y) from the point Pivot designates to the widget's upper left.
    static void CalcPivotCoords(BYTE Pivot, FLOAT& X, FLOAT& Y, FLOAT Width, FLOAT Height);
    // The pawn the crosshair of Shooter locks onto: of the level's active
    // pawns in the lock square with a clear line of fire, the last; null
    // when there is none or Shooter's player has no local viewport.
    AActor* CheckPawnTarget(UCanvas* C, APawn* Shooter);

protected:
    UUserInterfaceSubsystem* UserInterface() const;
    // The viewport of the actor's player: PlayerID - 1, 0 without a replication info.
    INT ViewportIndex() const;

private:
    // The HUD of viewport 0, whoever owns this actor.
    UHUDInterfaceSubsystem* FirstHUD() const;
};
class AHUD_GCHud : public GAMECONTENT_SUPER(AHUD_GCHud)
{
    DECLARE_GAMECONTENT_CLASS(AHUD_GCHud)
};
class AMPHudNative : public GAMECONTENT_SUPER(AMPHudNative)
{
    DECLARE_GAMECONTENT_CLASS(AMPHudNative)
    DECLARE_GAMECONTENT_NATIVES(AMPHudNative)

    // The scoreboard of this actor's viewport, or null without level,
    // engine or user interface.
    virtual UHUDScoreboardSubsystem* GetScoreboard();
};

// Movers and doors (Doors.cpp). The game mover eases each key pair by its
// own curve; a door places two automatic door markers, one on each side,
// while paths are built, and the two leaves of a double door share one pair.
class AGameMover : public GAMECONTENT_SUPER(AGameMover)
{
    DECLARE_GAMECONTENT_CLASS(AGameMover)

    void physMovingBrush(FLOAT DeltaTime) override;
};
class AMoverDoor : public GAMECONTENT_SUPER(AMoverDoor)
{
    DECLARE_GAMECONTENT_CLASS(AMoverDoor)

    // 1 when the door has its markers after the call, 0 when it gets none.
    INT AddMyMarker(AActor* Scout) override;
    void ClearMarker() override;
    // Fills the first empty slot; with both slots used nothing changes.
    void SetMarker(ANavigationPoint* Marker) override;
    // Slot 0 or 1; null for any other index.
    ANavigationPoint* GetMarker(INT Index) override;

    // The markers' radius from the door's size.
    virtual void SetCollisionRadius();
    // Where the markers are placed about: the door's foot.
    virtual FVector GetAutoDoorPosition(AActor* Scout);
    // The other leaf of a double door: the first other live door of this
    // class or a subclass with the same DoubleDoorLinkLabel; null without a label.
    AMoverDoor* RetrieveLinkedDoor();

protected:
    // Creates and links the markers; 0 when the first cannot be placed.
    INT PlaceMarkers(AActor* Scout);
    // The linked leaf when it is of Kind; null otherwise.
    AMoverDoor* LinkedDoorOf(UClass* Kind);
    // X^2 + Y^2 of Scale times the primitive's bounding box size; 70 without a primitive.
    FLOAT MarkerExtent(FLOAT Scale);
    void SetMarkerRadius(FLOAT Extent);
    // The bottom centre of the primitive's box turned by Turn; zero without one.
    FVector TurnedFoot(const FRotator& Turn);
    // A leaf of a double door: shares the partner's markers, or places them
    // about the middle of the pair.
    INT AddLeafMarker(AActor* Scout, UClass* Kind);
    FVector LeafDoorPosition(AActor* Scout, UClass* Kind);
    void SetLeafCollisionRadius(UClass* Kind);
};

// The root of the game's weapon classes.
class AWP_Root : public GAMECONTENT_SUPER(AWP_Root)
{
    DECLARE_GAMECONTENT_CLASS(AWP_Root)
};

class ADoorTrap : public GAMECONTENT_SUPER(ADoorTrap)
{
    DECLARE_GAMECONTENT_CLASS(ADoorTrap)

    INT AddMyMarker(AActor* Scout) override;
};
class ADoorSwinging : public GAMECONTENT_SUPER(ADoorSwinging)
{
    DECLARE_GAMECONTENT_CLASS(ADoorSwinging)

    INT AddMyMarker(AActor* Scout) override;
    void SetCollisionRadius() override;
    FVector GetAutoDoorPosition(AActor* Scout) override;
};
class ADoorSliding : public GAMECONTENT_SUPER(ADoorSliding)
{
    DECLARE_GAMECONTENT_CLASS(ADoorSliding)

    INT AddMyMarker(AActor* Scout) override;
    void SetCollisionRadius() override;
    FVector GetAutoDoorPosition(AActor* Scout) override;
};

// The AI's points and volumes (AIPoints.cpp), and the equilibrium volume.
class ABypassVolume : public GAMECONTENT_SUPER(ABypassVolume)
{
    DECLARE_GAMECONTENT_CLASS(ABypassVolume)
};
// Patrol and bypass points chain through their next-point references; a
// destroyed point's predecessors are linked to its successor.
class ABypassPoint : public GAMECONTENT_SUPER(ABypassPoint)
{
    DECLARE_GAMECONTENT_CLASS(ABypassPoint)

    void Destroy() override;
};
class APatrolPoint : public GAMECONTENT_SUPER(APatrolPoint)
{
    DECLARE_GAMECONTENT_CLASS(APatrolPoint)

    void Destroy() override;
};
// A navigation point flagging cover, flight, ambush and bridge positions.
class AStrategicPoint : public GAMECONTENT_SUPER(AStrategicPoint)
{
    DECLARE_GAMECONTENT_CLASS(AStrategicPoint)

    // Chooses the editor sprite from the flags.
    void PostEditChange() override;
    // A bridge point also gets a path to its jump destination.
    void addReachSpecs(APawn* Scout, INT bOnlyChanged) override;

    // The sprite's texture name for the current flags.
    const char* SpriteName() const;
};
class AEquilibriumVolume : public GAMECONTENT_SUPER(AEquilibriumVolume)
{
    DECLARE_GAMECONTENT_CLASS(AEquilibriumVolume)

    // Draws an arrow along WalkingDirection at the brush's centre.
    void RenderEditorInfo(FLevelSceneNode* SceneNode, FRenderInterface* RI, FDynamicActor* FDA) override;
    // The average of the brush's polygon centres, in the brush's own
    // coordinates; the origin for a brush without polygons.
    FVector FindCenter();
};
