/*=============================================================================
    HudInventory.cpp: the inventory, the ammunition counters, the freeze
    shot gauge and time bar, and the pick-up notices.

    What the inventory's display states and the freeze shot's events mean
    lies in the UI package's time lines; the HUD only maps them to frames.
=============================================================================*/
#include "HudPrivate.h"

using namespace hud;

// ----------------------------------------------------------------------------
// Inventory and weapons.
// ----------------------------------------------------------------------------
void HUDImplementation::SetInventoryVisibleState(int From, int To)
{
    // The frame where the inventory's sequence from one display state to another starts.
    static const int Frames[3][3] = {
        { -1, 100, 50 },
        { 110, -1, 0 },
        { 60, 10, -1 },
    };
    if (!m_pInventory)
        return;
    Show(m_pInventory, true);
    // The row is the state left and the column the state entered: from 0 to 1 plays from frame
    // 100, from 2 to 1 from frame 10. Equal states hold -1, and for those or for states outside 0
    // to 2 the inventory is made visible without a new sequence.
    if (From >= 0 && From < 3 && To >= 0 && To < 3 && Frames[From][To] >= 0)
        PlayFrom(m_pInventory, Frames[From][To]);
}

void HUDImplementation::SetInventoryVisible(bool bVisible) { Show(m_pInventory, bVisible); }
bool HUDImplementation::IsInventoryVisible() { return IsShown(m_pInventory); }
// Frames 0 and 10 are also the table's entries for 1 to 2 and 2 to 1, so a change to the package's
// time line has to be made in both places.
void HUDImplementation::StartDisplayInventoryAnimation() { PlayFrom(m_pInventory, 0); }
void HUDImplementation::StartHideInventoryAnimation() { PlayFrom(m_pInventory, 10); }

bool HUDImplementation::SetWeaponChangeInfo(int Slot, int Weapon)
{
    // All conditions are checked before anything is linked, so a false result means that the slot
    // display hasn't changed.
    if (!m_pInventorySlotInfo || Slot < 0 || Slot >= NB_SLOTS || Weapon < 0 || Weapon >= NB_WEAPONS)
        return false;
    // The images lie in one flat array, NB_WEAPONS entries to a slot: weapon 2 of slot 1 is at
    // index NB_WEAPONS + 2. The range checks above keep a weapon number from running into the next
    // slot's images.
    Link(m_pInventorySlotInfo, m_pInventoryWeaponImages[Slot * NB_WEAPONS + Weapon]);
    return true;
}

bool HUDImplementation::SetActiveWeaponSlot(int Slot)
{
    if (Slot < 0 || Slot >= NB_SLOTS || !m_pInventorySlotInfo)
        return false;
    // This uses the same link as SetWeaponChangeInfo, so the later of the two calls decides what
    // the slot display shows.
    Link(m_pInventorySlotInfo, m_pInventorySlotImages[Slot]);
    return true;
}

void HUDImplementation::SetInventoryKeyVisible(bool bVisible)
{
    // Linking null takes the key picture away; m_pKey itself isn't touched and can be linked
    // again.
    Link(m_pInventoryKeyInfo, bVisible ? m_pKey : nullptr);
}

// ----------------------------------------------------------------------------
// Ammunition and grenades.
// ----------------------------------------------------------------------------
static void SetNumber(tuffa::Text* Text, int Value)
{
    if (Text)
        Text->SetString(HudNumber(Value));
}

void HUDImplementation::SetAmmoCount(int Count) { SetNumber(m_pAmmoCountInfoAmmoClip, Count); }
void HUDImplementation::SetAmmoLeft(int Count) { SetNumber(m_pAmmoCountInfoAmmoCharge, Count); }
void HUDImplementation::SetGrenadeCount(int Count) { SetNumber(m_pInventoryGrenadeCount, Count); }

void HUDImplementation::StartFlashingAmmoCount()
{
    // The playing state doubles as the flashing flag. The call can be repeated while the
    // ammunition is low without sending the flash back to frame 10.
    if (m_pInventoryAmmoCountInfo && !m_pInventoryAmmoCountInfo->IsPlaying())
        PlayFrom(m_pInventoryAmmoCountInfo, 10);
}

void HUDImplementation::StopFlashingAmmoCount()
{
    // Frame 0 is the resting look. A counter that isn't playing is left at its current frame.
    if (m_pInventoryAmmoCountInfo && m_pInventoryAmmoCountInfo->IsPlaying())
        StopAt(m_pInventoryAmmoCountInfo, 0);
}

// ----------------------------------------------------------------------------
// Freeze shot.
// ----------------------------------------------------------------------------
void HUDImplementation::UpdateFreezeShot(float Value)
{
    tuffa::RectShapeState* const Mask = RectShapeStateOf(m_pInventoryFreezeShotMask);
    if (!Mask)
        return;
    // A full gauge turns the mask half a turn from where it was loaded.
    Mask->SetOrigin(m_pInventoryInitialFreezeShotState.GetOrigin());
    // The angle is taken from the loaded state each time, so updates don't accumulate. A mask
    // loaded at 0 stands at -90 for a value of 0.5, and a value of 0 gives the loaded angle.
    Mask->SetAngle(m_pInventoryInitialFreezeShotState.GetAngle() - 180.0f * Value);
}

void HUDImplementation::NotifyFreezeShotEvent(int Event)
{
    static const int Frames[] = { 100, 40, 10, 70 };
    // The event is the index into Frames, so event 1 plays from frame 40. The upper bound follows
    // the table's size; events outside it are ignored.
    if (m_pFreezeShotArea && Event >= 0 && Event < (int)ARRAY_COUNT(Frames))
        PlayFrom(m_pFreezeShotArea, Frames[Event]);
}

// ----------------------------------------------------------------------------
// Freeze time bar: its moving part runs from its frame-0 look (full) to its
// frame-100 look (empty).
// ----------------------------------------------------------------------------
void HUDImplementation::StartDisplayFreezeTimeBar(float Seconds)
{
    // The moving part's 100 frames then span the given seconds.
    StartDisplayFreezeTimeBarAnimation(10.0f * Seconds, false);
}

void HUDImplementation::StartDisplayNoTimeFreezeTimeBar()
{
    // The moving part runs by itself here, whereas StartDisplayFreezeTimeBar leaves it stopped for
    // SetFreezeTimeBarProgression to move. The frame time of 2.8 is truncated to 2 when it is set.
    StartDisplayFreezeTimeBarAnimation(2.8f, true);
    if (m_pFreezeTimeBarElmLeftImage && m_pFreezeTimeBarElmRightImage)
    {
        // The run ends empty, so the empty look is stored as the last valid one. Without this,
        // StopDisplayFreezeTimeBar would put back the look of an earlier progression.
        m_pFreezeTimeBarElmLeftPartLastValid = m_pFreezeTimeBarElmLeftPartEnd;
        m_pFreezeTimeBarElmRightPartLastValid = m_pFreezeTimeBarElmRightPartEnd;
    }
}

void HUDImplementation::StartDisplayFreezeTimeBarAnimation(float FrameMs, bool bRun)
{
    if (!m_pFreezeTimeBar)
        return;
    Show(m_pFreezeTimeBar, true);
    m_pFreezeTimeBar->SetTime(0, true, false);
    m_pFreezeTimeBar->SetPlaying(true, false);
    // The bar is already visible and playing at this point, so a package without the moving part
    // still shows the rest.
    if (!m_pFreezeTimeBarElm)
        return;
    // Five seconds arrive as 50 ms a frame, and 100 frames then take 5000 ms. Fractions are
    // dropped, and the 16-bit frame time limits the duration to about 6553 seconds.
    m_pFreezeTimeBarElm->SetTimePerFrame(uint16_t(appTrunc(FrameMs)));
    m_pFreezeTimeBarElm->SetTime(0, true, false);
    m_pFreezeTimeBarElm->SetPlaying(bRun, false);
}

// Init × p + End × (1 − p), truncated toward zero; p outside 0 to 1 extrapolates.
static int Blend(int Init, int End, float P)
{
    // With Init 200, End 40 and P 0.25 the result is 50 + 30 = 80. P of 1 gives Init, the full
    // look, and P of 0 gives End, the empty one.
    return appTrunc(float(Init) * P + float(End) * (1.0f - P));
}

static void SetProgression(tuffa::Image* Picture, const tuffa::ImageState& Init, const tuffa::ImageState& End,
                           tuffa::ImageState& LastValid, float P)
{
    tuffa::ImageState* const Current = ImageStateOf(Picture);
    if (!Current)
        return;
    const tuffa::Rect& From = Init.GetRect();
    const tuffa::Rect& To = End.GetRect();
    tuffa::Rect Rect = Current->GetRect();
    // Size and position are blended separately from the two saved looks, each component truncated
    // on its own. The current rectangle is only the carrier, so earlier progressions don't
    // influence the result.
    Rect.SetSize(Blend(From.GetWidth(), To.GetWidth(), P), Blend(From.GetHeight(), To.GetHeight(), P));
    Rect.SetPosition(Blend(From.m_left, To.m_left, P), Blend(From.m_top, To.m_top, P));
    Current->SetRect(Rect);
    // The whole image state is kept, not only its rectangle, because StopDisplayFreezeTimeBar
    // assigns it back as a whole.
    LastValid = *Current;
}

void HUDImplementation::SetFreezeTimeBarProgression(float Progression)
{
    // Both halves have to exist, otherwise neither moves; one half alone would leave the bar
    // lopsided.
    if (!m_pFreezeTimeBarElmLeftImage || !m_pFreezeTimeBarElmRightImage)
        return;
    SetProgression(m_pFreezeTimeBarElmLeftImage, m_pFreezeTimeBarElmLeftPartInit, m_pFreezeTimeBarElmLeftPartEnd,
                   m_pFreezeTimeBarElmLeftPartLastValid, Progression);
    SetProgression(m_pFreezeTimeBarElmRightImage, m_pFreezeTimeBarElmRightPartInit, m_pFreezeTimeBarElmRightPartEnd,
                   m_pFreezeTimeBarElmRightPartLastValid, Progression);
}

void HUDImplementation::StopDisplayFreezeTimeBar()
{
    // The hide sequence is started first and the last looks are written after it. In this order
    // the bar fades from where the progression left it, whatever the jump to frame 10 does to the
    // two images.
    PlayFrom(m_pFreezeTimeBar, 10);
    if (!m_pFreezeTimeBarElmLeftImage || !m_pFreezeTimeBarElmRightImage)
        return;
    if (tuffa::ImageState* const Left = ImageStateOf(m_pFreezeTimeBarElmLeftImage))
        *Left = m_pFreezeTimeBarElmLeftPartLastValid;
    if (tuffa::ImageState* const Right = ImageStateOf(m_pFreezeTimeBarElmRightImage))
        *Right = m_pFreezeTimeBarElmRightPartLastValid;
}

// ----------------------------------------------------------------------------
// Pick-up notices: shown with their texts set and played from frame 0; the
// package's keyframes decide how long they stay.
// ----------------------------------------------------------------------------
void HUDImplementation::DisplayWeaponPickedUp(FString& Key)
{
    if (!m_pWeaponPickedUp)
        return;
    // The text is set before the notice is made visible, so the previous weapon's name doesn't
    // appear. A second pick-up during the notice replaces the text and starts again from frame 0;
    // there is no queue.
    SetLocalizedStringKey(m_pWeaponPickedUpText, Key);
    SetWeaponPickedUpVisible(true);
    StartDisplayWeaponPickedUp();
}

void HUDImplementation::DisplayAmmoPickedUp(int Count, FString& Key)
{
    if (!m_pAmmoPickedUp)
        return;
    SetLocalizedStringKey(m_pAmmoPickedUpTextWeapon, Key);
    // The count is a separate text from the weapon's name, so the package decides how the two are
    // laid out.
    SetNumber(m_pAmmoPickedUpTextCount, Count);
    SetAmmoPickedUpVisible(true);
    StartDisplayAmmoPickedUp();
}

void HUDImplementation::DisplayGrenadePickedUp(int Count, FString& Key)
{
    if (!m_pGrenadePickedUp)
        return;
    SetLocalizedStringKey(m_pGrenadePickedUpTextWeapon, Key);
    SetNumber(m_pGrenadePickedUpTextCount, Count);
    SetGrenadePickedUpVisible(true);
    StartDisplayGrenadePickedUp();
}

void HUDImplementation::DisplayVuveredGained(int Points)
{
    if (!m_pVuveredGained)
        return;
    // This notice takes only a number and no localization key, so any wording around it has to
    // come from the package.
    SetNumber(m_pVuveredGainedText, Points);
    SetVuveredGainedVisible(true);
    StartDisplayVuveredGained();
}

void HUDImplementation::DisplayKeyPickedUp()
{
    if (!m_pKeyPickedUp)
        return;
    SetKeyPickedUpVisible(true);
    StartDisplayKeyPickedUp();
}

void HUDImplementation::DisplayJacketPickedUp(FString& Key)
{
    if (!m_pJacketPickedUp)
        return;
    SetLocalizedStringKey(m_pJacketPickedUpText, Key);
    SetJacketPickedUpVisible(true);
    StartDisplayJacketPickedUp();
}

// The notices above go through these pairs instead of calling Show and PlayFrom directly. Within a
// pair the area is made visible first and then played.
void HUDImplementation::SetWeaponPickedUpVisible(bool bVisible) { Show(m_pWeaponPickedUp, bVisible); }
void HUDImplementation::StartDisplayWeaponPickedUp() { PlayFrom(m_pWeaponPickedUp, 0); }
void HUDImplementation::SetAmmoPickedUpVisible(bool bVisible) { Show(m_pAmmoPickedUp, bVisible); }
void HUDImplementation::StartDisplayAmmoPickedUp() { PlayFrom(m_pAmmoPickedUp, 0); }
void HUDImplementation::SetGrenadePickedUpVisible(bool bVisible) { Show(m_pGrenadePickedUp, bVisible); }
void HUDImplementation::StartDisplayGrenadePickedUp() { PlayFrom(m_pGrenadePickedUp, 0); }
void HUDImplementation::SetVuveredGainedVisible(bool bVisible) { Show(m_pVuveredGained, bVisible); }
void HUDImplementation::StartDisplayVuveredGained() { PlayFrom(m_pVuveredGained, 0); }
void HUDImplementation::SetKeyPickedUpVisible(bool bVisible) { Show(m_pKeyPickedUp, bVisible); }
void HUDImplementation::StartDisplayKeyPickedUp() { PlayFrom(m_pKeyPickedUp, 0); }
void HUDImplementation::SetJacketPickedUpVisible(bool bVisible) { Show(m_pJacketPickedUp, bVisible); }
void HUDImplementation::StartDisplayJacketPickedUp() { PlayFrom(m_pJacketPickedUp, 0); }
