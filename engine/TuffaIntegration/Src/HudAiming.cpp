/*=============================================================================
    HudAiming.cpp: the aiming reticle and its crosshair, the sniper mask,
    the target lock, the stab icon and the hit feedback.

    Positions come as fractions of the display and become 16-bit display
    coordinates, truncated toward zero: the reticle against the HUD
    package's display size, the sniper mask and the lock against the size
    the display stack holds (that of the package whose page it draws).
=============================================================================*/
#include "HudPrivate.h"

using namespace hud;

// ----------------------------------------------------------------------------
// Reticle.
// ----------------------------------------------------------------------------
void HUDImplementation::SetScopeVisible(bool bVisible)
{
    if (m_pScope)
        Show(ScopeArea(), bVisible);
}

bool HUDImplementation::IsScopeVisible()
{
    // Reads as hidden when there is no reticle.
    return m_pScope && IsShown(ScopeArea());
}

void HUDImplementation::SetScopePosition(float X, float Y)
{
    if (!m_pScope || !m_pPackage)
        return;
    // X and Y name the reticle's centre, while MoveState takes its corner. On a 640 wide display,
    // 0.5 gives 320, and a 64 wide box then puts the corner at 288.
    int PX = Coord(X * float(m_pPackage->GetDisplayWidth()));
    int PY = Coord(Y * float(m_pPackage->GetDisplayHeight()));
    const tuffa::Rect Box = AreaBox(m_pScope);
    PX -= (Box.m_right - Box.m_left) / 2;
    PY -= (Box.m_bottom - Box.m_top) / 2;
    MoveState(m_pScope, PX, PY);
}

void HUDImplementation::SetScopeColor(unsigned char R, unsigned char G, unsigned char B)
{
    // After the fixed 255 the channels go in as blue, green, red, the reverse of this method's
    // parameters; keep that order when changing the call.
    if (tuffa::State* const State = m_pScope ? m_pScope->GetState() : nullptr)
        State->SetColor(tuffa::ScreenColor(255, B, G, R));
}

bool HUDImplementation::SetScopeProperties(float, unsigned char, unsigned char, bool bIronSight)
{
    tuffa::Area* const Reticle = ScopeArea();
    if (!m_pScope || !Reticle)
        return false;
    // The iron sight and the normal centre picture are alternatives, so the two calls always get
    // opposite flags. The unnamed parameters have no effect.
    Show(m_pActivePointerIronSight, bIronSight);
    SetScopePropertyVisible(Reticle, "img_centerNormal", !bIronSight);
    return true;
}

void HUDImplementation::SetScopePropertyVisible(tuffa::Area* Area, const char* Name, bool bVisible)
{
    // An element that the reticle's area does not have is skipped without a report.
    if (tuffa::Element* const Element = Area ? tuffa::Util::FindElementInArea(Area, Name) : nullptr)
        Element->SetVisible(bVisible);
}

bool HUDImplementation::SetScopeInteractionIconVisible(bool bShow, bool bUsable)
{
    if (!m_pScopeInteractionInfo)
        return false;
    // Hiding links no area at all, so bUsable matters only while bShow is true.
    Link(m_pScopeInteractionInfo, !bShow ? nullptr : bUsable ? m_pScopeInteraction : m_pScopeInteractionNoUse);
    return true;
}

// ----------------------------------------------------------------------------
// Crosshair.
// ----------------------------------------------------------------------------
void HUDImplementation::SetScopeCursorVisible(bool bVisible)
{
    if (m_pScopeGunCursor)
        Show(ScopeCursorArea(), bVisible);
}

void HUDImplementation::DisplayScopeCursor()
{
    if (m_pScopeGunCursor)
        PlayFrom(ScopeCursorArea(), 0);
}

bool HUDImplementation::SetScopeCursorType(int Type)
{
    // Type indexes m_pWeaponCursorImages, so NB_WEAPONS itself is already out of range. A refused
    // type leaves the current crosshair in place.
    if (Type < 0 || Type >= NB_WEAPONS)
        return false;
    // All arms link to the same weapon image; their places come from SetScopeCursorSpreadOffset.
    for (tuffa::AreaInstance* Arm : m_pScopeGunCursorPart)
        Link(Arm, m_pWeaponCursorImages[Type]);
    return true;
}

bool HUDImplementation::SetScopeCursorRecoilOffset(float Recoil)
{
    if (!m_pScopeGunCursor || !m_pScopeGunCursor->GetState())
        return false;
    // Counted from the saved starting place and not from the current one, so repeated calls don't
    // add up: from y 100, a recoil of 5 gives 95, and 0 brings it back to 100.
    MoveState(m_pScopeGunCursor, m_ScopeGunCursorInitPos.x, Coord(float(m_ScopeGunCursorInitPos.y) - Recoil));
    return true;
}

bool HUDImplementation::SetScopeCursorSpreadOffset(float Spread, float)
{
    // Arms 0 to 3 move up, left, right and down.
    static const int Directions[4][2] = { { 0, -1 }, { -1, 0 }, { 1, 0 }, { 0, 1 } };
    for (INT i = 0; i < 4; i++)
    {
        // The spread also starts from the saved places. With a spread of 8, arm 1 saved at 20, 30
        // goes to 12, 30. The second parameter is unused.
        const tuffa::Point& Saved = m_ScopeGunCursorPartInitPos[i];
        MoveState(m_pScopeGunCursorPart[i], Coord(float(Saved.x) + float(Directions[i][0]) * Spread),
                  Coord(float(Saved.y) + float(Directions[i][1]) * Spread));
    }
    return true;
}

// ----------------------------------------------------------------------------
// Sniper mask.
// ----------------------------------------------------------------------------
void HUDImplementation::DisplaySniperMask()
{
    if (!m_pSniper)
        return;
    // Made visible before the animation starts, so that its first frames are seen.
    SetSniperVisible(true);
    StartDisplaySniperAnimation();
}

void HUDImplementation::HideSniperMask()
{
    if (!m_pSniper)
        return;
    // The closing animation plays only on a mask that is showing, and the mask stays visible for
    // it. If it is already hidden, it is just kept hidden.
    if (m_pSniper->IsVisible())
        StartHideSniperAnimation();
    else
        SetSniperVisible(false);
}

void HUDImplementation::SetSniperVisible(bool bVisible) { Show(m_pSniper, bVisible); }
void HUDImplementation::StartDisplaySniperAnimation() { PlayFrom(m_pSniper, 0); }
// Closing animations start at 10 and opening ones at 0 on the same timeline, a convention that the
// stab icon, the hit splash and the arrows follow too. An area with another layout would need its
// own numbers.
void HUDImplementation::StartHideSniperAnimation() { PlayFrom(m_pSniper, 10); }

void HUDImplementation::SetSniperCursorPosition(float X, float Y)
{
    const tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!m_pSniper || !m_pSniperVisibleMask || !Display)
        return;
    // X and Y give the centre of the window. On a 640 x 480 display, 0.5 and 0.5 give 320, 240; a
    // 100 x 80 window then goes to 270, 200 and the crosshair to 268, 198.
    const int PX = Coord(X * float(Display->m_displayWidth));
    const int PY = Coord(Y * float(Display->m_displayHeight));
    const tuffa::Rect Window = AreaBox(m_pSniperVisibleMask);
    const int HalfW = (Window.m_right - Window.m_left) / 2;
    const int HalfH = (Window.m_bottom - Window.m_top) / 2;
    // The crosshair picture sits two pixels up and left of the window.
    MoveState(m_pSniperCrosshair, PX - HalfW - 2, PY - HalfH - 2);
    MoveState(m_pSniperVisibleMask, PX - HalfW, PY - HalfH);
}

// ----------------------------------------------------------------------------
// Target lock.
// ----------------------------------------------------------------------------
void HUDImplementation::SetLockFXVisible(bool bVisible)
{
    if (m_pLockFX)
        Show(LinkedArea(m_pLockFX), bVisible);
}

void HUDImplementation::SetLockFXPosition(FVector& Centre, FVector& Min, FVector& Max, float T)
{
    const tuffa::DisplayStack* const Display = tuffa::DisplayStack::ms_singleton;
    if (!m_pLockFX || !Display)
        return;
    const float W = float(Display->m_displayWidth), H = float(Display->m_displayHeight);
    // Only X and Y of the three vectors are read, as fractions of the display. They are passed by
    // reference but not changed.
    int CX = Coord(Centre.X * W), CY = Coord(Centre.Y * H);
    const int MinX = Coord(Min.X * W), MinY = Coord(Min.Y * H);
    const int MaxX = Coord(Max.X * W), MaxY = Coord(Max.Y * H);
    const tuffa::Rect Box = AreaBox(m_pLockFX);
    // From here on CX and CY are the corner of the lock's box and no longer its centre. The parts
    // are placed relative to that corner, so this must come before the loop.
    CX -= (Box.m_right - Box.m_left) / 2;
    CY -= (Box.m_bottom - Box.m_top) / 2;
    MoveState(m_pLockFX, CX, CY);
    // Parts 0 to 3 go to the box's corners clockwise from its top left.
    const int Corners[4][2] = { { MinX, MinY }, { MaxX, MinY }, { MaxX, MaxY }, { MinX, MaxY } };
    for (INT i = 0; i < 4; i++)
    {
        // T slides each part from its saved place at 0 to its corner of the target at 1. With CX
        // 300, MinX 260, a saved x of 10 and T 0.5, part 0 goes to 0.5 * -40 + 0.5 * 10 = -15. T
        // is not clamped, so values outside 0 to 1 overshoot.
        const tuffa::Point& Saved = m_pLockFXPartInitPos[i];
        MoveState(m_pLockFXPart[i], Coord(T * float(Corners[i][0] - CX) + (1.0f - T) * float(Saved.x)),
                  Coord(T * float(Corners[i][1] - CY) + (1.0f - T) * float(Saved.y)));
    }
}

// ----------------------------------------------------------------------------
// Stab icon: the area of the reticle's "ainst_stab", looked up at each call.
// ----------------------------------------------------------------------------
void HUDImplementation::DisplayStab()
{
    // Null when the reticle has no such area, and the call then does nothing.
    tuffa::Area* const Stab = RetrieveAreaInArea(ScopeArea(), "ainst_stab");
    if (!m_pScope || !Stab)
        return;
    Show(Stab, true);
    PlayFrom(Stab, 0);
}

void HUDImplementation::HideStab()
{
    tuffa::Area* const Stab = RetrieveAreaInArea(ScopeArea(), "ainst_stab");
    if (!m_pScope || !Stab)
        return;
    // Shown even though it is closing, since SetStabCursorVisible may have hidden the area and the
    // closing animation would then play unseen.
    Show(Stab, true);
    PlayFrom(Stab, 10);
}

void HUDImplementation::SetStabCursorVisible(bool bVisible)
{
    // Switches the icon at once, without either animation.
    Show(RetrieveAreaInArea(ScopeArea(), "ainst_stab"), bVisible);
}

// ----------------------------------------------------------------------------
// Hit feedback: without the splash element the whole gun-fight group is taken as missing.
// ----------------------------------------------------------------------------
void HUDImplementation::DisplayHitSplashScreen()
{
    if (!m_pHitSplashScreen)
        return;
    // The visible flag belongs to the splash element but the animation to the gun-fight area, so
    // both calls are needed.
    SetHitSplashScreenVisible(true);
    StartDisplayHitSplashScreenAnimation();
}

void HUDImplementation::HideHitSplashScreen()
{
    // Leaves the splash element's visible flag as it is; SetHitSplashScreenVisible clears it.
    if (m_pHitSplashScreen)
        StartHideHitSplashScreenAnimation();
}

void HUDImplementation::SetHitSplashScreenVisible(bool bVisible)
{
    if (m_pHitSplashScreen)
        m_pHitSplashScreen->SetVisible(bVisible);
}

void HUDImplementation::StartDisplayHitSplashScreenAnimation()
{
    if (m_pHitSplashScreen)
        PlayFrom(m_pGunFight, 0);
}

void HUDImplementation::StartHideHitSplashScreenAnimation()
{
    if (m_pHitSplashScreen)
        PlayFrom(m_pGunFight, 10);
}

static bool IsArrow(int Index)
{
    // Guards every access to m_pHitArrow by a caller's index, negative ones included.
    return Index >= 0 && Index < HUDImplementation::NB_HIT_ARROWS;
}

void HUDImplementation::DisplayHitArrow(int Index)
{
    if (!m_pHitSplashScreen || !IsArrow(Index))
        return;
    // Needed after SetAllHitArrowHidden, which clears the arrow's flag; starting the animation
    // alone would not show it.
    SetHitArrowVisible(true, Index);
    StartDisplayHitArrowAnimation(Index);
}

void HUDImplementation::HideHitArrow(int Index)
{
    // Plays the closing part only. The arrow's own flag stays set until SetHitArrowVisible or
    // HideArrows clears it.
    if (m_pHitSplashScreen && IsArrow(Index))
        StartHideHitArrowAnimation(Index);
}

void HUDImplementation::SetHitArrowVisible(bool bVisible, int Index)
{
    if (m_pHitSplashScreen && IsArrow(Index))
        Show(m_pHitArrow[Index], bVisible);
}

void HUDImplementation::StartDisplayHitArrowAnimation(int Index)
{
    if (m_pHitSplashScreen && IsArrow(Index))
        PlayFrom(m_pHitArrow[Index], 0);
}

void HUDImplementation::StartHideHitArrowAnimation(int Index)
{
    if (m_pHitSplashScreen && IsArrow(Index))
        PlayFrom(m_pHitArrow[Index], 10);
}

void HUDImplementation::SetAllHitArrowHidden()
{
    // Takes the arrows away at once, without their closing animations.
    if (m_pHitSplashScreen)
        HideArrows();
}

void HUDImplementation::HideArrows()
{
    // Arrows that were not found are null and are passed over one by one, so the others are still
    // hidden.
    for (tuffa::Area* Arrow : m_pHitArrow)
        if (Arrow)
        {
            // The arrow alone: its elements keep their own flags for the next show.
            Arrow->SetVisible(false, false);
            // Halts an animation still under way and puts the arrow back at its start.
            StopAt(Arrow, 0);
        }
}
