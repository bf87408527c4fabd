/*=============================================================================
    HudGauges.cpp: the player's and the opponent's bars and the sword combo.

    A bar's value becomes the width of its masking rectangle "rect_mask":
    the mask spans the lost part, so the player's bars lose from the right
    end and the opponent's from the left. A player bar's flag is set while
    its show sequence is the last one started for it.
=============================================================================*/
#include "HudPrivate.h"

using namespace hud;

// Frames where the bars' sequences start.
static constexpr int BAR_SHOW_FRAME = 0;
// Both frames are shared by all six bars, so each bar's time line has to keep its show sequence at
// frame 0 and its hide sequence at frame 10.
static constexpr int BAR_HIDE_FRAME = 10;

// ----------------------------------------------------------------------------
// Showing and hiding the bars.
// ----------------------------------------------------------------------------
namespace
{
// A player bar's flag and operations, called through the table so that a
// derived HUD can replace any one of them.
struct FPlayerBar
{
    int HUDImplementation::*bOn;
    bool (HUDImplementation::*IsVisible)();
    void (HUDImplementation::*SetVisible)(bool);
    void (HUDImplementation::*StartDisplay)();
    void (HUDImplementation::*StartHide)();
};
} // namespace

// The rows are matched by index with bWanted in DisplayJauges, so life, armor and stamina must
// keep this order in both places. The stamina row's flag is m_bKatanaOn.
static const FPlayerBar PlayerBars[3] = {
    { &HUDImplementation::m_bLifeOn, &HUDImplementation::IsLifeBarVisible, &HUDImplementation::SetLifeBarVisible,
      &HUDImplementation::StartDisplayLifeBarAnimation, &HUDImplementation::StartHideLifeBarAnimation },
    { &HUDImplementation::m_bArmorOn, &HUDImplementation::IsArmorBarVisible, &HUDImplementation::SetArmorBarVisible,
      &HUDImplementation::StartDisplayArmorBarAnimation, &HUDImplementation::StartHideArmorBarAnimation },
    { &HUDImplementation::m_bKatanaOn, &HUDImplementation::IsStaminaBarVisible, &HUDImplementation::SetStaminaBarVisible,
      &HUDImplementation::StartDisplayStaminaBarAnimation, &HUDImplementation::StartHideStaminaBarAnimation },
};

static void HidePlayerBar(HUDImplementation& Hud, const FPlayerBar& Bar)
{
    // An invisible bar returns here with its flag untouched, so a flag of 1 outlives a bar that
    // was hidden without going through this function.
    if (!(Hud.*Bar.IsVisible)())
        return;
    // The flag, not the visibility, decides whether the hide sequence starts. A bar still visible
    // while it plays out has its flag at 0 already, so a second call doesn't send it back to the
    // hide frame.
    if (Hud.*Bar.bOn)
        (Hud.*Bar.StartHide)();
    Hud.*Bar.bOn = 0;
}

void HUDImplementation::DisplayJauges(bool bLife, bool bArmor, bool bStamina)
{
    const bool bWanted[3] = { bLife, bArmor, bStamina };
    for (INT i = 0; i < 3; i++)
    {
        const FPlayerBar& Bar = PlayerBars[i];
        if (!bWanted[i])
        {
            HidePlayerBar(*this, Bar);
            continue;
        }
        (this->*Bar.SetVisible)(true);
        // Only a flag of 0 starts the show sequence. Calling again with the same arguments keeps
        // the bar visible and doesn't restart its animation.
        if (!(this->*Bar.bOn))
            (this->*Bar.StartDisplay)();
        this->*Bar.bOn = 1;
    }
}

void HUDImplementation::HideJauges()
{
    for (const FPlayerBar& Bar : PlayerBars)
        HidePlayerBar(*this, Bar);
}

void HUDImplementation::DisplayNPCJauges(bool bLife, bool bKatana, bool bStamina)
{
    // The opponent's bars have no flag. Each call restarts the show sequence of every wanted bar,
    // and an unwanted bar disappears at once without a hide sequence.
    struct FBar { bool bWanted; void (HUDImplementation::*SetVisible)(bool); void (HUDImplementation::*Play)(); };
    const FBar Bars[] = {
        { bLife, &HUDImplementation::SetNPCLifeBarVisible, &HUDImplementation::StartDisplayNPCLifeBarAnimation },
        { bKatana, &HUDImplementation::SetNPCKatanaBarVisible, &HUDImplementation::StartDisplayNPCKatanaBarAnimation },
        { bStamina, &HUDImplementation::SetNPCStaminaBarVisible, &HUDImplementation::StartDisplayNPCStaminaBarAnimation },
    };
    for (const FBar& Bar : Bars)
    {
        (this->*Bar.SetVisible)(Bar.bWanted);
        if (Bar.bWanted)
            (this->*Bar.Play)();
    }
}

void HUDImplementation::HideNPCJauges()
{
    // Visibility is the only test here, so a repeated call on a bar that is still visible starts
    // its hide sequence over.
    if (IsNPCLifeBarVisible())
        StartHideNPCLifeBarAnimation();
    if (IsNPCKatanaBarVisible())
        StartHideNPCKatanaBarAnimation();
    if (IsNPCStaminaBarVisible())
        StartHideNPCStaminaBarAnimation();
}

// ----------------------------------------------------------------------------
// Values.
// ----------------------------------------------------------------------------
void HUDImplementation::SetMaskEdge(tuffa::Area* Bar, bool bLeft, int Edge)
{
    tuffa::RectShapeState* const Mask = RectShapeStateOf(RetrieveRectShape(Bar, "rect_mask"));
    if (!Mask)
        return;
    // Rect is a copy of the mask's current rectangle with one edge replaced, and it takes effect
    // only when SetRect writes it back. The edge is narrowed to 16 bits, so it has to lie within
    // -32768 to 32767.
    tuffa::Rect Rect = Mask->GetRect();
    (bLeft ? Rect.m_left : Rect.m_right) = int16_t(Edge);
    Mask->SetRect(Rect);
}

// The lost part of a bar of saved width, in single precision.
static float Lost(const tuffa::RectShapeState& Saved, float Value)
{
    // A width of 200 at value 0.75 loses 50; value 1 loses nothing and value 0 the whole width.
    // Value isn't clamped, so above 1 the loss turns negative and the edge moves past the bar's
    // end.
    return float(Saved.GetRect().GetWidth()) * (1.0f - Value);
}

void HUDImplementation::UpdateLife(float Value)
{
    // The edge is worked out from the saved rectangle, not the current one, so successive updates
    // don't add up. With a saved right edge of 210 and a loss of 50.3, the mask's left edge goes
    // to 210 - 51 = 159.
    SetMaskEdge(m_pLife, true, m_InitialLifeState.GetRect().m_right - appCeil(Lost(m_InitialLifeState, Value)));
}

void HUDImplementation::UpdateArmor(float Value)
{
    // Here the difference is truncated instead of the loss being rounded up. 210 - 50.3 gives 159,
    // as for life, but a negative result is cut toward zero: 10 - 50.3 gives -40 where the life
    // formula gives -41.
    SetMaskEdge(m_pArmor, true,
                appTrunc(float(m_InitialArmorState.GetRect().m_right) - Lost(m_InitialArmorState, Value)));
}

void HUDImplementation::UpdateStamina(float Value)
{
    SetMaskEdge(m_pStamina, true,
                m_InitialStaminaState.GetRect().m_right - appCeil(Lost(m_InitialStaminaState, Value)));
}

void HUDImplementation::UpdateNPCLife(float Value)
{
    // The opponent's mask grows from the left, so its right edge moves. With a saved left edge of
    // 10 and a loss of 50.3 it goes to 10 + 51 = 61.
    SetMaskEdge(m_pNPCLife, false,
                m_InitialNPCLifeState.GetRect().m_left + appCeil(Lost(m_InitialNPCLifeState, Value)));
}

void HUDImplementation::UpdateNPCKatana(float Value)
{
    // Truncating the sum makes the katana mask one unit narrower than the life formula would for a
    // fractional loss: 10 + 50.3 gives 60, not 61.
    SetMaskEdge(m_pNPCKatana, false,
                appTrunc(float(m_InitialNPCKatanaState.GetRect().m_left) + Lost(m_InitialNPCKatanaState, Value)));
}

void HUDImplementation::UpdateNPCStamina(float Value)
{
    SetMaskEdge(m_pNPCStamina, false,
                m_InitialNPCStaminaState.GetRect().m_left + appCeil(Lost(m_InitialNPCStaminaState, Value)));
}

// ----------------------------------------------------------------------------
// Each bar's own operations.
// ----------------------------------------------------------------------------
#define HUD_BAR_OPERATIONS(Name, Member)                                                  \
    bool HUDImplementation::Is##Name##BarVisible() { return IsShown(Member); }            \
    void HUDImplementation::Set##Name##BarVisible(bool bVisible) { Show(Member, bVisible); } \
    void HUDImplementation::StartDisplay##Name##BarAnimation() { PlayFrom(Member, BAR_SHOW_FRAME); } \
    void HUDImplementation::StartHide##Name##BarAnimation() { PlayFrom(Member, BAR_HIDE_FRAME); }
// Each use defines four methods with the bar's name pasted in, so the bodies of methods such as
// IsLifeBarVisible are found here and not by a search for their full names. The names must match
// those listed in PlayerBars and in the opponent's functions above.
HUD_BAR_OPERATIONS(Life, m_pLife)
HUD_BAR_OPERATIONS(Armor, m_pArmor)
HUD_BAR_OPERATIONS(Stamina, m_pStamina)
HUD_BAR_OPERATIONS(NPCLife, m_pNPCLife)
HUD_BAR_OPERATIONS(NPCKatana, m_pNPCKatana)
HUD_BAR_OPERATIONS(NPCStamina, m_pNPCStamina)
#undef HUD_BAR_OPERATIONS

// ----------------------------------------------------------------------------
// Combo.
// ----------------------------------------------------------------------------
// The step areas by combo kind; kinds without a row and steps past a row's end select nothing.
static const char* ComboStepName(int Step, int Kind)
{
    struct FCombo { int Kind; const char* Steps[4]; };
    static const FCombo Combos[] = {
        { 4, { "A_Combo1_Niv1", "A_Combo1_Niv2", "A_Combo1_Niv2_Finnish", nullptr } },
        { 3, { "A_Combo2_Niv1", "A_Combo2_Niv2", "A_Combo2_Niv2_Finnish", nullptr } },
        { 6, { "A_Combo3_Niv1", "A_Combo3_Niv2", "A_Combo3_Niv3", "A_Combo3_Niv3_Finnish" } },
        { 5, { "A_Combo4_Niv1", "A_Combo4_Niv2", "A_Combo4_Niv3", "A_Combo4_Niv3_Finnish" } },
    };
    // Steps count from 1 and are checked before they index the row. Step 3 of kind 6 gives
    // Steps[2], "A_Combo3_Niv3"; step 4 of kind 3 gives the row's closing null.
    if (Step < 1 || Step > 4)
        return nullptr;
    for (const FCombo& Combo : Combos)
        if (Combo.Kind == Kind)
            return Combo.Steps[Step - 1];
    return nullptr;
}

void HUDImplementation::StartDisplayComboAnimation(int Step, int Kind)
{
    const char* const Name = ComboStepName(Step, Kind);
    tuffa::Area* const StepArea = Name ? tuffa::Util::FindAreaInPackage(m_pPackage, Name) : nullptr;
    if (!m_pComboBarStep)
        return;
    // The link is changed before StepArea is tested, so a step or kind without an area still
    // removes the step shown before.
    Link(m_pComboBarStep, StepArea);
    if (!StepArea)
        return;
    Show(m_pComboBar, true);
    m_pComboBarStep->GetAreaLink().SetTimingStrategy(tuffa::TimingStrategyType::TICK);
    Show(StepArea, true);
    PlayFrom(StepArea, 0);
    // The step area restarts from frame 0, while the combo bar is only set playing, with no frame
    // chosen for it here.
    if (m_pComboBar)
        m_pComboBar->SetPlaying(true, false);
}

void HUDImplementation::StartHideComboAnimation()
{
    // Only the step is unlinked; the combo bar itself keeps its visibility and its playing state.
    Link(m_pComboBarStep, nullptr);
}
