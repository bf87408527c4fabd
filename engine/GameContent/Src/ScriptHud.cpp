/*=============================================================================
    ScriptHud.cpp: the script HUD actor's natives. Script decides what the
    player sees; these natives push each change to the HUD object of the
    player's viewport (or the tutorial overlay), found anew at every call
    because the user interface replaces those objects with each menu set.
    A native called while there is none does nothing.
=============================================================================*/
#include "GameContentPrivate.h"

/*-----------------------------------------------------------------------------
    Finding the HUD.
-----------------------------------------------------------------------------*/

UUserInterfaceSubsystem* AHUD_BaseHud::UserInterface() const
{
    // Both pointers are tested because the user interface is reached through the level's engine.
    // The finders below rely on the null answer.
    if (!XLevel || !XLevel->Engine)
        return nullptr;
    return XLevel->Engine->GetUserInterface();
}

// Player IDs count from 1 and viewports from 0, so player 1 has viewport 0 and player 2 viewport
// 1. Without a PawnOwnerPRI the first viewport is taken.
INT AHUD_BaseHud::ViewportIndex() const
{
    return PawnOwnerPRI ? PawnOwnerPRI->PlayerID - 1 : 0;
}

// The answer may differ from one call to the next and may be null, so callers use it at once and
// do not keep it.
UHUDInterfaceSubsystem* AHUD_BaseHud::GetHUD()
{
    UUserInterfaceSubsystem* const UI = UserInterface();
    if (!UI)
        return nullptr;
    return UI->GetHUD(ViewportIndex());
}

// The overlay is asked for without a viewport index, so HUD actors of different players reach it
// the same way.
UHUDTutorialSubsystem* AHUD_BaseHud::GetTutorial()
{
    UUserInterfaceSubsystem* const UI = UserInterface();
    return UI ? UI->GetTutorial() : nullptr;
}

// Ignores PawnOwnerPRI: a HUD actor that belongs to player 2 still gets viewport 0's HUD here.
UHUDInterfaceSubsystem* AHUD_BaseHud::FirstHUD() const
{
    UUserInterfaceSubsystem* const UI = UserInterface();
    return UI ? UI->GetHUD(0) : nullptr;
}

/*-----------------------------------------------------------------------------
    Forwarding natives. Each reads its parameters, ends the list and calls
    one operation of its viewport's HUD (HUD_NATIVE) or of viewport 0's
    (FIRST_HUD_NATIVE): the sword duel's opponent bars and combo, and the
    weapon crosshair, belong to the first player.
-----------------------------------------------------------------------------*/

#define HUD_NATIVE(Name, Parms, Call) \
    void AHUD_BaseHud::exec##Name(FFrame& Stack, void* const Result) \
    { \
        Parms \
        P_FINISH; \
        if (UHUDInterfaceSubsystem* const Hud = GetHUD()) \
            Hud->Call; \
    }
// Differs from HUD_NATIVE only in the lookup. Choosing the wrong macro for a native shows up only
// with more than one viewport, since both find the same HUD for player 1.
#define FIRST_HUD_NATIVE(Name, Parms, Call) \
    void AHUD_BaseHud::exec##Name(FFrame& Stack, void* const Result) \
    { \
        Parms \
        P_FINISH; \
        if (UHUDInterfaceSubsystem* const Hud = FirstHUD()) \
            Hud->Call; \
    }

// Aiming.
HUD_NATIVE(SetScopeVisible, P_GET_UBOOL(bIsVisible);, SetScopeVisible(bIsVisible != 0))
HUD_NATIVE(SetScopePosition, P_GET_FLOAT(X); P_GET_FLOAT(Y);, SetScopePosition(X, Y))
HUD_NATIVE(SetScopeProperties,
           P_GET_FLOAT(SizeFactor); P_GET_BYTE(CanLean); P_GET_BYTE(CurrentLean); P_GET_UBOOL(bIsIronSight);,
           SetScopeProperties(SizeFactor, CanLean, CurrentLean, bIsIronSight != 0))
HUD_NATIVE(SetScopeColor, P_GET_BYTE(R); P_GET_BYTE(G); P_GET_BYTE(B);, SetScopeColor(R, G, B))
HUD_NATIVE(SetScopeInteractionIcon, P_GET_UBOOL(bVisible); P_GET_UBOOL(bCanUse);,
           SetScopeInteractionIconVisible(bVisible != 0, bCanUse != 0))
HUD_NATIVE(StartDrawSniperHud, , DisplaySniperMask())
HUD_NATIVE(StopDrawSniperHud, , HideSniperMask())
HUD_NATIVE(SetSniperScopePosition, P_GET_FLOAT(X); P_GET_FLOAT(Y);, SetSniperCursorPosition(X, Y))
HUD_NATIVE(SetHudWeaponCrossHairVisible, P_GET_UBOOL(bVisible);, SetScopeCursorVisible(bVisible != 0))
HUD_NATIVE(SetHudWeaponCrossHair, P_GET_BYTE(WeaponNum);, SetScopeCursorType(WeaponNum))
HUD_NATIVE(SetHudWeaponCrossHairRecoilOffset, P_GET_FLOAT(RecoilOffset);, SetScopeCursorRecoilOffset(RecoilOffset))
HUD_NATIVE(SetHudWeaponCrossHairSpreadOffset, P_GET_FLOAT(SpreadOffset); P_GET_FLOAT(SpreadOffsetMax);,
           SetScopeCursorSpreadOffset(SpreadOffset, SpreadOffsetMax))
FIRST_HUD_NATIVE(StartDrawHudWeaponCrossHair, , DisplayScopeCursor())
HUD_NATIVE(SetDrawLockFX, P_GET_UBOOL(bVisible);, SetLockFXVisible(bVisible != 0))
HUD_NATIVE(SetDrawLockFXPosition,
           P_GET_STRUCT(FVector, Center); P_GET_STRUCT(FVector, UpperLeftBorder);
           P_GET_STRUCT(FVector, BottomRightBorder); P_GET_FLOAT(BlendValue);,
           SetLockFXPosition(Center, UpperLeftBorder, BottomRightBorder, BlendValue))
HUD_NATIVE(StartDrawStabIcon, , DisplayStab())
HUD_NATIVE(StopDrawStabIcon, , HideStab())
HUD_NATIVE(StartDrawHitSplashScreen, , DisplayHitSplashScreen())
HUD_NATIVE(StopDrawHitSplashScreen, , HideHitSplashScreen())
HUD_NATIVE(StartDrawHitArrow, P_GET_INT(Arrow);, DisplayHitArrow(Arrow))
HUD_NATIVE(StopDrawHitArrow, P_GET_INT(Arrow);, HideHitArrow(Arrow))

// Gauges and the sword combo.
HUD_NATIVE(StartDrawHudGauges, P_GET_UBOOL(bDrawLifeBar); P_GET_UBOOL(bDrawArmorBar); P_GET_UBOOL(bDrawStaminaBar);,
           DisplayJauges(bDrawLifeBar != 0, bDrawArmorBar != 0, bDrawStaminaBar != 0))
HUD_NATIVE(StopDrawHudGauges, , HideJauges())
HUD_NATIVE(UpdateLifeBar, P_GET_FLOAT(Percent);, UpdateLife(Percent))
HUD_NATIVE(UpdateArmorBar, P_GET_FLOAT(ArmorPercent);, UpdateArmor(ArmorPercent))
HUD_NATIVE(UpdateStaminaBar, P_GET_FLOAT(Percent);, UpdateStamina(Percent))
FIRST_HUD_NATIVE(StartDrawNPCHudGauges,
                 P_GET_UBOOL(bDrawLifeBar); P_GET_UBOOL(bDrawArmorBar); P_GET_UBOOL(bDrawStaminaBar);,
                 DisplayNPCJauges(bDrawLifeBar != 0, bDrawArmorBar != 0, bDrawStaminaBar != 0))
FIRST_HUD_NATIVE(StopDrawNPCHudGauges, , HideNPCJauges())
FIRST_HUD_NATIVE(UpdateNPCLifeBar, P_GET_FLOAT(Percent);, UpdateNPCLife(Percent))
FIRST_HUD_NATIVE(UpdateNPCKatanaBar, P_GET_FLOAT(ArmorPercent);, UpdateNPCKatana(ArmorPercent))
FIRST_HUD_NATIVE(UpdateNPCStaminaBar, P_GET_FLOAT(Percent);, UpdateNPCStamina(Percent))
FIRST_HUD_NATIVE(StartDrawCombo, P_GET_INT(_Step); P_GET_INT(_ID);, DisplayCombo(_Step, _ID))
FIRST_HUD_NATIVE(StopDrawCombo, , HideCombo())

// Inventory, ammunition, freeze shot and pick-ups.
HUD_NATIVE(StartDrawHudInventory, , DisplayInventory())
HUD_NATIVE(StopDrawHudInventory, , HideInventory())
HUD_NATIVE(SetDrawHudInventoryState, P_GET_BYTE(SrcState); P_GET_BYTE(DestState);,
           SetInventoryVisibleState(SrcState, DestState))
// Script names the weapon first; the HUD takes the slot first.
HUD_NATIVE(SetHudWeaponChangeInfo, P_GET_BYTE(WeaponName); P_GET_INT(WeaponSlot);,
           SetWeaponChangeInfo(WeaponSlot, WeaponName))
HUD_NATIVE(SetHudActiveWeaponSlot, P_GET_INT(WeaponSlot);, SetActiveWeaponSlot(WeaponSlot))
HUD_NATIVE(SetHudInventoryKeyInfo, P_GET_UBOOL(bVisible);, SetInventoryKeyVisible(bVisible != 0))
HUD_NATIVE(SetHudAmmoInClip, P_GET_INT(AmmoCount);, SetAmmoCount(AmmoCount))
HUD_NATIVE(SetHudAmmoInCharge, P_GET_INT(AmmoCount);, SetAmmoLeft(AmmoCount))
HUD_NATIVE(StartFlashingHudAmmoCount, , StartFlashingAmmoCount())
HUD_NATIVE(StopFlashingHudAmmoCount, , StopFlashingAmmoCount())
HUD_NATIVE(SetHudGrenadeCount, P_GET_INT(AmmoCount);, SetGrenadeCount(AmmoCount))
HUD_NATIVE(UpdateHudFreezeShotBar, P_GET_FLOAT(Percent);, UpdateFreezeShot(Percent))
HUD_NATIVE(NotifyHudFreezeShotEvent, P_GET_BYTE(HudEvent);, NotifyFreezeShotEvent(HudEvent))
HUD_NATIVE(StartDrawHudFreezeTimeBar, P_GET_FLOAT(FreezeTime);, StartDisplayFreezeTimeBar(FreezeTime))
HUD_NATIVE(StartDrawHudNoFreezeTimeBar, , StartDisplayNoTimeFreezeTimeBar())
HUD_NATIVE(SetHudFreezeTimeBarProgression, P_GET_FLOAT(Progression);, SetFreezeTimeBarProgression(Progression))
HUD_NATIVE(StopDrawHudFreezeTimeBar, , StopDisplayFreezeTimeBar())
HUD_NATIVE(StartDrawHudWeaponPickedUp, P_GET_STR(StrToDisplay);, DisplayWeaponPickedUp(StrToDisplay))
HUD_NATIVE(StartDrawHudAmmoPickedUp, P_GET_INT(AmmoCount); P_GET_STR(StrToDisplay);,
           DisplayAmmoPickedUp(AmmoCount, StrToDisplay))
HUD_NATIVE(StartDrawHudGrenadePickedUp, P_GET_INT(AmmoCount); P_GET_STR(StrToDisplay);,
           DisplayGrenadePickedUp(AmmoCount, StrToDisplay))
HUD_NATIVE(StartDrawHudVuveredGained, P_GET_INT(VuveredCount);, DisplayVuveredGained(VuveredCount))
HUD_NATIVE(StartDrawHudKeyPickedUp, , DisplayKeyPickedUp())
HUD_NATIVE(StartDrawHudJacketPickedUp, P_GET_STR(StrToDisplay);, DisplayJacketPickedUp(StrToDisplay))

// Objectives, messages, counters, cinematic mode and subtitles.
HUD_NATIVE(StopDrawHudPrimaryObjective, , HidePrimaryObjective())
HUD_NATIVE(StopDrawHudSecondaryObjective, , HideSecondaryObjective())
HUD_NATIVE(StartDrawHudWarningMessage,
           P_GET_STR(StrToDisplay); P_GET_INT(Arg1); P_GET_INT(Arg2); P_GET_INT(Arg3);,
           DisplayWarningMessage(StrToDisplay, Arg1, Arg2, Arg3))
HUD_NATIVE(StopDrawHudWarningMessage, , HideWarningMessage())
HUD_NATIVE(StartDrawHudMoveBackWarningMessage, P_GET_UBOOL(bIsTooNear);,
           DisplayMoveBackWarningMessage(bIsTooNear != 0))
HUD_NATIVE(StopDrawHudMoveBackWarningMessage, , HideMoveBackWarningMessage())
HUD_NATIVE(SetHudChronoText, P_GET_STR(StrToDisplay);, SetChronoText(StrToDisplay))
HUD_NATIVE(SetHudTutoCounterText, P_GET_STR(StrToDisplay);, SetTutoCounterText(StrToDisplay))
HUD_NATIVE(SetHudTutoCounterValues, P_GET_STR(StrCount); P_GET_STR(StrTotal);,
           SetTutoCounterValues(StrCount, StrTotal))
HUD_NATIVE(EnterHudCinematicMode, , EnterCinematicMode())
HUD_NATIVE(LeaveHudCinematicMode, , LeaveCinematicMode())
HUD_NATIVE(StartShowSubTitle, P_GET_STR(strToDisplay);, StartDisplaySubtitles(strToDisplay))
HUD_NATIVE(StopShowSubTitle, , StopDisplaySubtitles())

#undef HUD_NATIVE
#undef FIRST_HUD_NATIVE

// The objectives answer what the HUD answers, false without one.
#define OBJECTIVE_NATIVE(Name, Call) \
    void AHUD_BaseHud::exec##Name(FFrame& Stack, void* const Result) \
    { \
        P_GET_STR(StrToDisplay); \
        P_FINISH; \
        UHUDInterfaceSubsystem* const Hud = GetHUD(); \
        *(DWORD*)Result = Hud && Hud->Call(StrToDisplay); \
    }
OBJECTIVE_NATIVE(StartDrawHudPrimaryObjective, DisplayPrimaryObjective)
OBJECTIVE_NATIVE(StartDrawHudSecondaryObjective, DisplaySecondaryObjective)
#undef OBJECTIVE_NATIVE

// One flag chooses between a show and a hide operation.
#define VISIBILITY_NATIVE(Name, Show, Hide) \
    void AHUD_BaseHud::exec##Name(FFrame& Stack, void* const Result) \
    { \
        P_GET_UBOOL(bVisible); \
        P_FINISH; \
        if (UHUDInterfaceSubsystem* const Hud = GetHUD()) \
        { \
            if (bVisible) \
                Hud->Show(); \
            else \
                Hud->Hide(); \
        } \
    }
VISIBILITY_NATIVE(SetHudChronoVisible, DisplayChrono, HideChrono)
VISIBILITY_NATIVE(SetHudTutoCounterVisible, DisplayTutoCounter, HideTutoCounter)
#undef VISIBILITY_NATIVE

/*-----------------------------------------------------------------------------
    The tutorial overlay.
-----------------------------------------------------------------------------*/

void AHUD_BaseHud::execStartDrawTutorial(FFrame& Stack, void* const Result)
{
    P_GET_STR(TutorialName);
    P_FINISH;
    if (UHUDTutorialSubsystem* const Tutorial = GetTutorial())
    {
        // The area is set before it is shown, so the overlay does not come up with the area of an
        // earlier tutorial.
        Tutorial->SetTutorialArea(TutorialName);
        Tutorial->DisplayTutorialArea();
    }
}

void AHUD_BaseHud::execStopDrawTutorial(FFrame& Stack, void* const Result)
{
    // The area's name is not needed for hiding, so this native reads no parameters.
    P_FINISH;
    if (UHUDTutorialSubsystem* const Tutorial = GetTutorial())
        Tutorial->HideTutorialArea();
}

/*-----------------------------------------------------------------------------
    Sprite widgets.
-----------------------------------------------------------------------------*/

void AHUD_BaseHud::CalcPivotCoords(BYTE Pivot, FLOAT& X, FLOAT& Y, FLOAT Width, FLOAT Height)
{
    // Moves X and Y from the pivot point to the rectangle's upper left corner. The pivots run
    // clockwise from 0 at the upper left: 1 top middle, 2 upper right, 3 right middle, 4 lower
    // right, 5 bottom middle, 6 lower left, 7 left middle, with 8 the centre. A 100 by 50
    // rectangle with pivot 8 at (320, 240) starts at (270, 215).
    switch (Pivot)
    {
    case 1: X -= Width / 2; break;
    case 2: X -= Width; break;
    case 3: X -= Width; Y -= Height / 2; break;
    case 4: X -= Width; Y -= Height; break;
    case 5: X -= Width / 2; Y -= Height; break;
    case 6: Y -= Height; break;
    case 7: Y -= Height / 2; break;
    case 8: X -= Width / 2; Y -= Height / 2; break;
    default: break;                                     // 0 is already the upper left
    }
}

// Works out the scales, then the full rectangle on screen, then places it by its pivot, and only
// then cuts it down by W.Scale. W is not read-only: its Scale is left clamped.
void AHUD_BaseHud::DrawSpriteWidget(UCanvas* C, FSpriteWidgetBis& W)
{
    // Without a canvas or its viewport there is nowhere to draw nor an aspect to scale by.
    if (!W.WidgetTexture || !C || !C->Viewport)
        return;
    // The widgets are laid out for a 4:3 display.
    const FLOAT FovRatio = (FLOAT)(1.333333 * ResScaleX / C->Viewport->FOVRatioXY);
    // The horizontal scale also carries the display's shape. With a FOVRatioXY of 1.3333 FovRatio
    // is about ResScaleX; with 1.7778 it is about 0.75 of it, which narrows the widget to keep its
    // proportions.
    const FLOAT TotalScaleX = HudScale * (W.TextureScale * HudCanvasScale * FovRatio);
    const FLOAT TotalScaleY = HudScale * (ResScaleY * W.TextureScale * HudCanvasScale);

    FLOAT TextureX1 = (FLOAT)W.TextureCoords.X1;
    FLOAT TextureY1 = (FLOAT)W.TextureCoords.Y1;
    // Both corners are inside the rectangle, hence the added 1: X1 = 0 and X2 = 63 make 64 texels.
    // A reversed pair makes a negative width.
    FLOAT TextureDX = (FLOAT)(W.TextureCoords.X2 - W.TextureCoords.X1 + 1);
    FLOAT TextureDY = (FLOAT)(W.TextureCoords.Y2 - W.TextureCoords.Y1 + 1);
    // Zero arises when the second corner lies just before the first, such as X1 = 10 and X2 = 9;
    // there is nothing to draw then.
    if (TextureDX == 0.f || TextureDY == 0.f)
        return;
    // A reversed rectangle mirrors the texels but still takes its size on screen.
    FLOAT ScreenDX = TotalScaleX * Abs(TextureDX);
    // The screen size stays positive while TextureDY keeps its sign for DrawTile.
    FLOAT ScreenDY = TotalScaleY * Abs(TextureDY);

    // The HUD canvas scale shrinks the usable area towards the screen's centre.
    FLOAT ScreenX = C->SizeX * W.PosX * HudCanvasScale + 0.5f * (1.f - HudCanvasScale) * C->SizeX
                    + W.OffsetX * TotalScaleX;
    // PosY is a fraction of the canvas height. With SizeY 480 and a canvas scale of 0.9, PosY 0,
    // 0.5 and 1 land at 24, 240 and 456, so the centre does not move. OffsetY is in the widget's
    // own units and scales with its size.
    FLOAT ScreenY = C->SizeY * W.PosY * HudCanvasScale + 0.5f * (1.f - HudCanvasScale) * C->SizeY
                    + W.OffsetY * TotalScaleY;
    // The pivot is applied with the full size, before the cut below. A half-empty gauge therefore
    // stays where the full one would be.
    CalcPivotCoords(W.DrawPivot, ScreenX, ScreenY, ScreenDX, ScreenDY);

    // Written back so that S lies between 0 and 1; a value outside would push the cut edges beyond
    // the full rectangle.
    W.Scale = Clamp(W.Scale, 0.f, 1.f);
    const FLOAT S = W.Scale;
    // Each mode cuts the screen rectangle and the texture rectangle by the same share, so the
    // visible part is cropped and not squeezed.
    switch (W.ScaleMode)
    {
    case 1:                                             // the lower part stays
        // With S = 0.25, a screen height of 80 and 64 texels, the top moves down by 60 and 20
        // remain, while the texture starts 48 texels further on and 16 remain. The start has to
        // move before the height is reduced, because it is computed from the full height.
        ScreenY += (1.f - S) * ScreenDY;
        ScreenDY *= S;
        TextureY1 += (1.f - S) * TextureDY;
        TextureDY *= S;
        break;
    case 2:                                             // the upper part stays
        // The upper edge is the fixed one, so only the heights change and the start stays.
        ScreenDY *= S;
        TextureDY *= S;
        break;
    case 3:                                             // the right part stays
        ScreenX += (1.f - S) * ScreenDX;
        ScreenDX *= S;
        // TextureDX is negative for a mirrored widget, so the start then moves backwards through
        // the texture, which keeps the cut on the proper side.
        TextureX1 += (1.f - S) * TextureDX;
        TextureDX *= S;
        break;
    case 4:                                             // the left part stays
        ScreenDX *= S;
        TextureDX *= S;
        break;
    default:
        // Any other mode draws the whole widget, whatever its Scale.
        break;
    }

    // The cursor is stored relative to the canvas origin, and the origin is added only in the
    // DrawTile call. Cursor and style are not restored, so later drawing on this canvas finds them
    // as set here.
    C->CurX = ScreenX;
    C->CurY = ScreenY;
    C->Style = W.RenderStyle;
    // The tint's bytes are brought to the range 0 to 1, so 255 is full strength.
    C->DrawTile(W.WidgetTexture, C->OrgX + C->CurX, C->OrgY + C->CurY, ScreenDX, ScreenDY, TextureX1, TextureY1,
                TextureDX, TextureDY, C->Z,
                FPlane(W.Tint.R / 255.f, W.Tint.G / 255.f, W.Tint.B / 255.f, W.Tint.A / 255.f),
                FPlane(0.f, 0.f, 0.f, 0.f));
}

// The widget is the caller's variable when script passes one, so the clamped
// scale reaches it.
void AHUD_BaseHud::execDrawSpriteWidget(FFrame& Stack, void* const Result)
{
    P_GET_OBJECT(UCanvas, C);
    // W is a pointer to the widget and not a copy, so what DrawSpriteWidget writes is not lost
    // with a local.
    P_GET_REF(FSpriteWidgetBis, W);
    P_FINISH;
    DrawSpriteWidget(C, *W);
}

/*-----------------------------------------------------------------------------
    Target lock.
-----------------------------------------------------------------------------*/

// The trace of the line of fire: what a shot would stop on.
static constexpr DWORD LockTraceFlags = 0xBF;

// Script declares where the chosen line of fire is kept; a controller class
// without it keeps none.
static void StoreShootDirection(APlayerController* PC, const FVector& Direction)
{
    // The property is found by name in the controller's class. Its element size must equal that of
    // an FVector, or the write could run over the neighbouring fields.
    UStructProperty* const Property = FindField<UStructProperty>(PC->GetClass(), "vShootDirection");
    if (Property && Property->ElementSize == (INT)sizeof(FVector))
        *(FVector*)((BYTE*)PC + Property->Offset) = Direction;
}

// Tests every active pawn in turn: state, distance, direction, controller, overlap with the lock
// square on screen, and last a trace. The cheap tests come first, and a pawn that fails one is
// dropped. The last pawn to pass them all is returned, which need not be the nearest.
AActor* AHUD_BaseHud::CheckPawnTarget(UCanvas* C, APawn* Shooter)
{
    if (!C || !Shooter || !XLevel)
        return nullptr;
    // Iron sight locks with the weapon's second fire mode.
    FLOAT LockRadius = 0.f, LockDistance = 0.f;
    // Without a weapon or a fire mode both values stay 0. The distance test below then lets
    // through only pawns whose collision radius reaches past the camera.
    if (AWeapon* const Weapon = Shooter->Weapon)
        if (UWeaponFire* const Fire = Weapon->FireMode[Weapon->bIsIronSight ? 1 : 0])
        {
            LockRadius = Fire->WP_LockRadius;
            LockDistance = Fire->WP_MaxLockDistance;
        }

    // The cast gives null both for a pawn without a controller and for one whose controller is of
    // another class; neither can lock.
    APC_PlayerController* const PC =
        Cast<APC_PlayerController>(Shooter->Controller ? Shooter->Controller->GetAPlayerController() : nullptr);
    if (!PC)
        return nullptr;
    // Only a local player has a view to project through.
    UViewport* const Viewport = Cast<UViewport>(PC->Player);
    if (!Viewport)
        return nullptr;
    // Distances and the trace start at the camera, not at the shooter's pawn, so the line of fire
    // agrees with what the player sees.
    const FVector Start = PC->vCamLocation;
    // Gives the camera's axes in world space: X forward, Y to the right and Z up.
    const FCoords Axes = GMath.UnitCoords / PC->rCamRotation;
    const FVector X = Axes.XAxis, Y = Axes.YAxis, Z = Axes.ZAxis;
    // The crosshair is kept as a fraction of the canvas: 0.5 on a ClipX of 640 is 320.
    const FLOAT CrossX = C->ClipX * PC->fCrossHairX;
    const FLOAT CrossY = C->ClipY * PC->fCrossHairY;
    // LockRadius serves as the full side of the lock square, in canvas units: 40 reaches 20 to
    // each side of the crosshair.
    const FLOAT Half = LockRadius / 2;

    AActor* ViewActor = nullptr;
    FVector ViewLocation(0.f, 0.f, 0.f);
    FRotator ViewRotation(0, 0, 0);
    // Called once, ahead of the loop, to fill in the view; all projections below then share the
    // same view.
    PC->eventPlayerCalcView(ViewActor, ViewLocation, ViewRotation);
    const FLOAT Fov = PlayerFovAngle(PC);
    // Captures the view by reference, so it must not outlive this call.
    const auto Project = [&](const FVector& Point) {
        return WorldToCanvas(Viewport, ViewActor, ViewLocation, ViewRotation, Fov, Point);
    };

    // The candidates are the pawns of the first local player's level.
    UClient* const Client = XLevel->Engine ? XLevel->Engine->Client : nullptr;
    // An engine without a client, or a client without viewports, leaves no pawn list to search,
    // and the method ends without a target.
    UViewport* const First = Client && Client->Viewports.Num() ? Client->Viewports(0) : nullptr;
    ALevelInfo* const Info = First && First->Actor ? First->Actor->Level : nullptr;
    if (!Info)
        return nullptr;

    // Each accepted pawn replaces the one before. The stored direction is replaced along with it,
    // so the two stay in step.
    AActor* Target = nullptr;
    for (INT i = 0; i < Info->ActivePawns.Num(); i++)
    {
        APawn* const T = Info->ActivePawns(i);
        // Empty entries, dead or dying pawns and the shooter itself are never candidates.
        if (!T || T->bIsDead || T->bPlayedDeath || T == Shooter)
            continue;
        // Measured to the pawn's near side: with a lock distance of 1000 and a radius of 30, a
        // centre closer than 1030 passes.
        if ((T->Location - Start).Size() >= LockDistance + T->CollisionRadius)
            continue;
        // This direction is taken from the shooter's location and compared with the camera's
        // forward axis. A pawn exactly to the side gives 0 and is dropped, as is one at the very
        // same spot, whose SafeNormal is zero.
        if ((X | (T->Location - Shooter->Location).SafeNormal()) <= 0.f)
            continue;                                   // behind
        // The pawn needs a controller, which must be either a player's or an active AI's.
        AController* const TC = T->Controller;
        AAIController* const AI = Cast<AAIController>(TC);
        if (!TC || !((AI && AI->bIsActive) || TC->bIsPlayer))
            continue;

        // Two opposite corners of the pawn's collision size, laid out along the camera's axes:
        // left and up for UL, right and down for BR. Screen Y grows downwards, so UL has the
        // smaller Y.
        const FVector UL = Project(T->Location - Y * T->CollisionRadius + Z * T->CollisionHeight);
        const FVector BR = Project(T->Location + Y * T->CollisionRadius - Z * T->CollisionHeight);
        // Merely touching counts as a miss. With the crosshair at 320 and Half at 20, a box whose
        // right edge is at 300 is dropped and one at 301 goes on.
        if (BR.Y <= CrossY - Half || UL.Y >= CrossY + Half || BR.X <= CrossX - Half || UL.X >= CrossX + Half)
            continue;                                   // misses the lock square
        // A box without width or height on screen has no point to aim at.
        if (BR.X - UL.X <= 0.f || BR.Y - UL.Y <= 0.f)
            continue;
        const FVector M = Project(T->Location);
        FLOAT AimX = CrossX, AimY = CrossY;
        // With the crosshair strictly inside the box the shot goes where the player points.
        // Otherwise a corner of the lock square is used, and both coordinates change even if only
        // one lay outside.
        if (!(UL.X < CrossX && CrossX < BR.X && UL.Y < CrossY && CrossY < BR.Y))
        {
            AimY = BR.Y > CrossY + Half ? CrossY + Half : CrossY - Half;
            // For a crosshair at 320 and Half of 20, a box from 330 to 400 gives 340, and one from
            // 250 to 310 gives 300.
            AimX = BR.X > CrossX + Half ? CrossX + Half : CrossX - Half;
        }
        // Offset from the pawn's centre as a share of the half width: for a box from 280 to 320
        // with its centre at 300, an aim of 310 gives 0.5. The width test above keeps the divisor
        // from being zero.
        const FLOAT RatioX = (AimX - M.X) / ((BR.X - UL.X) * 0.5f);
        const FLOAT RatioY = (AimY - M.Y) / ((BR.Y - UL.Y) * 0.5f);
        // Carries the shares back into the world: 0.5 with a radius of 34 is 17 units to the
        // right. RatioY is negated because screen Y runs down while Z runs up.
        const FVector Aim = T->Location + Y * (RatioX * T->CollisionRadius) + Z * (-RatioY * T->CollisionHeight);

        const FVector Direction = (Aim - Start).SafeNormal();
        FCheckResult Hit(1.f);
        // The end point comes before the start in this call. The zero extent makes it a thin line,
        // and its length is LockDistance from the camera.
        XLevel->SingleLineCheck(Hit, Shooter, Start + Direction * LockDistance, Start, LockTraceFlags,
                                FVector(0.f, 0.f, 0.f));
        // Only a trace that stops on this very pawn counts; a wall or another actor in between
        // leaves it unlocked.
        if (Hit.Actor == T)
        {
            StoreShootDirection(PC, Direction);
            Target = T;
        }
    }
    // Null when no pawn passed; the controller's stored direction then still holds its earlier
    // value.
    return Target;
}

void AHUD_BaseHud::execNCheckTarget(FFrame& Stack, void* const Result)
{
    // The canvas is read before the pawn, as script passes them. Either may be null, and the
    // answer is then null too.
    P_GET_OBJECT(UCanvas, _C);
    P_GET_OBJECT(APawn, _Instigator);
    P_FINISH;
    *(AActor**)Result = CheckPawnTarget(_C, _Instigator);
}
