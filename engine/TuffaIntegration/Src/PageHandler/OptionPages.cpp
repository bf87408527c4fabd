/*=============================================================================
    OptionPages.cpp: the option pages. Each edits one option of the player
    whose stack shows it: out of game the current choice is the disabled
    button, in game the checked box. A changed choice is stored and applied
    at the next tick (or when the page is left after the validate key), and
    the user configuration is written when the root page "Options" is
    entered or left afterwards.
=============================================================================*/
#include "MenuHandlerPrivate.h"

namespace
{
    // UI key codes of the validate and back keys.
    enum { KEY_Validate = 0x600, KEY_Back = 27 };

    // Both entry and exit compare the page against this exact name, and the write of the
    // configuration hangs on that match.
    const char* const OPTIONS_Root = "Options";

    // Writes the user configuration once after any number of option changes.
    void WriteChangedOptions()
    {
        // Returns at once unless an option has changed since the last write, so callers need no
        // test of their own.
        EngineOmbrix* const H = menu::Host();
        if (!H || !H->m_bOptionsChanged)
            return;
        if (USaveGameDevice* const Device = menu::SaveDevice())
            Device->WriteUserConfig(0);
        // Lowered after the write, so entering the root again without a new change costs no second
        // write.
        H->m_bOptionsChanged = false;
    }

    // Gives null for a missing element and for one that is not a check box. The kind test is what
    // makes the static_cast valid, so a caller needs only a null test before using the result.
    tuffa::Checkable* CheckBox(tuffa::Focusable* Element)
    {
        return Element && Element->IsKindOf(tuffa::ElementType::CHECKABLE) ? static_cast<tuffa::Checkable*>(Element)
                                                                          : nullptr;
    }

    // An element that has the name but is no check box counts as missing.
    tuffa::Checkable* CheckBoxNamed(tuffa::Area* Area, const char* Name)
    {
        return CheckBox(menu::FocusableNamed(Area, Name));
    }

    // Current is the element to mark as the present choice, and the others become the ones to
    // choose from. A page with two choices passes null as Other2. A page that is not a PageOmbrix
    // is left as it is.
    void SwitchSelected(tuffa::Page& Page, tuffa::Focusable* Current, tuffa::Focusable* Other1, tuffa::Focusable* Other2)
    {
        if (PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&Page))
            Adapter->SwitchSelected(Current, Other1, Other2);
    }

    // One option of two choices: what the first choice means, read and stored.
    struct FTwoChoiceOption
    {
        // Asked straight after a load, so it judges the values just read from the game.
        bool (*IsFirst)(const OptionParameters&);
        // Changes the record only; StoreChoice then applies the record to the game.
        void (*Store)(OptionParameters&, bool bFirst);
        // The vibration pages rumble once (or pause the rumble) on a change.
        bool bFeedback;
    };

    // The one option here with feedback: storing 1 starts a short test rumble, storing 0 pauses
    // the rumble.
    const FTwoChoiceOption VibrationOption = {
        [](const OptionParameters& O) { return O.m_bVibrationOn == 1; },
        [](OptionParameters& O, bool bFirst) { O.m_bVibrationOn = bFirst ? 1 : 0; }, true };
    // Which volume each speaker choice stands for is not the page's to say:
    // validating only applies the stored options again.
    const FTwoChoiceOption SpeakerOption = {
        [](const OptionParameters& O) { return O.m_fSpeakerVolume != 0.0f; },
        [](OptionParameters&, bool) {}, false };
    const FTwoChoiceOption SubtitleOption = {
        [](const OptionParameters& O) { return O.m_bSubtitleOn == 1; },
        [](OptionParameters& O, bool bFirst) { O.m_bSubtitleOn = bFirst ? 1 : 0; }, false };
    // The first button stands for Short and the second for Large. The console's own mode numbers
    // are dealt with in SetControlSwordMove, not here.
    const FTwoChoiceOption SwordMoveOption = {
        [](const OptionParameters& O) { return O.m_eControlSwordMove == OptionParameters::Short; },
        [](OptionParameters& O, bool bFirst) { O.m_eControlSwordMove = bFirst ? OptionParameters::Short : OptionParameters::Large; },
        false };
    // The first choice binds "Fire" to JOY5 and the second binds it to JOY6, through
    // SetControlFireButtonA.
    const FTwoChoiceOption FireOption = {
        [](const OptionParameters& O) { return O.m_bFireButtonA == 1; },
        [](OptionParameters& O, bool bFirst) { O.m_bFireButtonA = bFirst ? 1 : 0; }, false };
    const FTwoChoiceOption LockOption = {
        [](const OptionParameters& O) { return O.m_bControlLockSystemOn == 1; },
        [](OptionParameters& O, bool bFirst) { O.m_bControlLockSystemOn = bFirst ? 1 : 0; }, false };

    // Reads the game's present state rather than trusting the values left in the record from an
    // earlier visit. Without a record it answers false, which the page shows as the second choice.
    bool LoadFirstChoice(OnOffFocusablePageHandler& Page, const FTwoChoiceOption& Option)
    {
        OptionParameters* const Options = Page.Options();
        if (!Options)
            return false;
        // Loads the whole record, not just this option. The later store applies the whole record
        // too, so the other options must hold current values by then.
        Options->DoDataExchange(1);
        return Option.IsFirst(*Options);
    }

    // Turns what the page shows into a stored option. The record is changed first, then applied to
    // the game as a whole, and feedback comes last so that it follows the new setting.
    void StoreChoice(OnOffFocusablePageHandler& Page, const FTwoChoiceOption& Option)
    {
        OptionParameters* const Options = Page.Options();
        // With no first button, IsFirstChoiceCurrent would answer false and the second choice
        // would be stored without the player having picked it.
        if (!Page.pB1 || !Options)
            return;
        Option.Store(*Options, Page.IsFirstChoiceCurrent());
        Options->DoDataExchange(0);
        if (Option.bFeedback)
            Options->VibrationFeedback(Options->m_bVibrationOn);
    }

    // The stored sensitivity from the current one of the three choices, tested High, Medium, Low.
    template <class IsCurrent>
    void StoreSensibility(OnOffFocusablePageHandler& Page, tuffa::Focusable* High, tuffa::Focusable* Medium,
                          tuffa::Focusable* Low, IsCurrent Current)
    {
        // The test for "current" comes from the caller, because out of game it means a disabled
        // button and in game a checked box.
        OptionParameters* const Options = Page.Options();
        if (!Options)
            return;
        if (Current(High))
            Options->m_eControlSensibility = OptionParameters::High;
        else if (Current(Medium))
            Options->m_eControlSensibility = OptionParameters::Medium;
        else if (Current(Low))
            Options->m_eControlSensibility = OptionParameters::Low;
        // Runs even if none of the three was current; the sensitivity already in the record is
        // then applied again.
        Options->DoDataExchange(0);
    }
}

/*-----------------------------------------------------------------------------
    The options root.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* OptionsPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<OptionsPageHandler>();
}

// Derived option pages reach this too through their own OnEnter, but only the page with the root's
// name triggers the write.
bool OptionsPageHandler::OnEnter(tuffa::Page& page)
{
    if (menu::PageIs(page, OPTIONS_Root))
        WriteChangedOptions();
    return false;
}

bool OptionsPageHandler::OnExit(tuffa::Page& page)
{
    // The write is skipped while the top page of stack 0 is still named "Options", since the
    // player has then not moved away from the root. With no host or no top page it goes ahead as
    // far as WriteChangedOptions allows.
    EngineOmbrix* const H = menu::Host();
    tuffa::Page* const Top = H ? TopPage(H->GetStack(0)) : nullptr;
    if (menu::PageIs(page, OPTIONS_Root) && !(Top && menu::PageIs(*Top, OPTIONS_Root)))
        WriteChangedOptions();
    return false;
}

/*-----------------------------------------------------------------------------
    Two choices out of game.
-----------------------------------------------------------------------------*/

OptionParameters* OnOffFocusablePageHandler::Options() const
{
    // The record is chosen by the index of the stack that shows the page, so FindStatIndex has to
    // run before this. Any index outside 0 to MAX_VIEWPORTS - 1 gives null, and callers then leave
    // the options alone.
    EngineOmbrix* const H = menu::Host();
    return H && m_iStatIndex >= 0 && m_iStatIndex < EngineOmbrix::MAX_VIEWPORTS ? &H->m_OptionParams[m_iStatIndex]
                                                                               : nullptr;
}

// Finds the player by looking for the stack whose top page is this very page object. If no stack
// shows it, the index keeps its earlier value; if several did, the highest would win.
void OnOffFocusablePageHandler::FindStatIndex(tuffa::Page& page)
{
    EngineOmbrix* const H = menu::Host();
    for (int i = 0; H && i < EngineOmbrix::MAX_VIEWPORTS; i++)
        if (TopPage(H->GetStack(i)) == &page)
            m_iStatIndex = i;
}

// The first choice of the page; the aim sensitivity pages replace this lookup with their own
// button names.
tuffa::Focusable* OnOffFocusablePageHandler::GetButton1(tuffa::Area* area)
{
    return menu::FocusableNamed(area, "Binst_On");
}

tuffa::Focusable* OnOffFocusablePageHandler::GetButton2(tuffa::Area* area)
{
    return menu::FocusableNamed(area, "Binst_Off");
}

// The current choice is the button that can't be pressed again. A missing first button counts as
// "not current".
bool OnOffFocusablePageHandler::IsFirstChoiceCurrent() const
{
    return pB1 && !pB1->IsEnabled();
}

// The order matters: the player's index must be known before GetInitialSettings, which reads that
// player's record through Options.
bool OnOffFocusablePageHandler::OnEnter(tuffa::Page& page)
{
    // A validate key left over from an earlier visit must not apply anything on this one.
    m_bApplyValid = 0;
    FindStatIndex(page);
    pB1 = GetButton1(&page);
    pB2 = GetButton2(&page);
    // Both buttons are needed, as marking one current means freeing the other; with one missing
    // the page stays as drawn.
    if (pB1 && pB2)
    {
        if (GetInitialSettings())
            SwitchSelected(page, pB1, pB2, nullptr);
        else
            SwitchSelected(page, pB2, pB1, nullptr);
    }
    return OptionsPageHandler::OnEnter(page);
}

// The flag lives on the page, not on the handler. It is polled here, so the store happens at the
// tick after the change rather than inside the button's own event.
bool OnOffFocusablePageHandler::OnTick(tuffa::Page& page, unsigned int)
{
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page);
    if (Adapter && Adapter->m_bValidateOptionChange)
    {
        Valid();
        // The choice has just been applied, so a pending validate is dropped too; otherwise OnExit
        // would apply the same choice a second time.
        m_bApplyValid = 0;
        Adapter->m_bValidateOptionChange = false;
    }
    return false;
}

// Only remembers the player's intent for OnExit, and the last of the two keys wins: validate
// followed by back leaves without applying.
bool OnOffFocusablePageHandler::OnKeyUp(tuffa::Page& page, const tuffa::KeyInput& key)
{
    if (key.m_keyCode == KEY_Validate)
        m_bApplyValid = 1;
    else if (key.m_keyCode == KEY_Back)
        m_bApplyValid = 0;
    return OptionsPageHandler::OnKeyUp(page, key);
}

bool OnOffFocusablePageHandler::OnExit(tuffa::Page& page)
{
    // The choice is applied before the inherited OnExit, so the options are in place when that
    // decides about writing the configuration.
    if (m_bApplyValid)
    {
        Valid();
        m_bApplyValid = 0;
    }
    return OptionsPageHandler::OnExit(page);
}

/*-----------------------------------------------------------------------------
    Two choices in game.
-----------------------------------------------------------------------------*/

bool OnOffCheckablePageHandler::IsFirstChoiceCurrent() const
{
    // Here pB1 is tested as a check box, so a missing one or another kind of element counts as
    // "not first".
    const tuffa::Checkable* const First = CheckBox(pB1);
    return First && First->IsChecked();
}

bool OnOffCheckablePageHandler::OnEnter(tuffa::Page& page)
{
    m_bApplyValid = 0;
    FindStatIndex(page);
    // Only check boxes make the choices of an in-game page.
    pB1 = CheckBox(GetButton1(&page));
    // After this both fields hold a check box or null, which is what makes the static_casts below
    // valid.
    pB2 = CheckBox(GetButton2(&page));
    if (pB1 && pB2)
    {
        const bool bFirst = GetInitialSettings();
        // The two boxes get opposite states, so exactly one is checked. With the subtitles on, for
        // example, bFirst is true, the first box is checked and the second is cleared.
        static_cast<tuffa::Checkable*>(pB1)->SetChecked(bFirst);
        static_cast<tuffa::Checkable*>(pB2)->SetChecked(!bFirst);
        tuffa::Focusable* const Checked = bFirst ? pB1 : pB2;
        Checked->SetSelected(true);
        // The selection is set on the element and on the page, so that both agree on which choice
        // has the focus.
        page.SetSelected(Checked);
        if (EngineOmbrix* const H = menu::Host())
            H->EnableInput(true, 0);
    }
    return true;
}

/*-----------------------------------------------------------------------------
    The option pages.
-----------------------------------------------------------------------------*/

#define TWO_CHOICE_PAGE(Name, Option)                                                  \
    tuffa::PageHandler* Name::CreateObject() { return CreateTuffaHandlerObject<Name>(); } \
    bool Name::GetInitialSettings() { return LoadFirstChoice(*this, Option); }          \
    void Name::Valid() { StoreChoice(*this, Option); }
// Each line ties a page to one of the option records above. The out-of-game and in-game pages of
// an option share a record, so a change to it affects both.
TWO_CHOICE_PAGE(OGOptionsVibrationsPageHandler, VibrationOption)
TWO_CHOICE_PAGE(OGOptionsWiimoteSpeakerPageHandler, SpeakerOption)
TWO_CHOICE_PAGE(OGOptionsSubtitlePageHandler, SubtitleOption)
TWO_CHOICE_PAGE(OGOptionsSwordMovePageHandler, SwordMoveOption)
TWO_CHOICE_PAGE(OGOptionsFireSystemPageHandler, FireOption)
TWO_CHOICE_PAGE(OGOptionsLockSystemPageHandler, LockOption)
TWO_CHOICE_PAGE(IGOptionsVibrationsPageHandler, VibrationOption)
TWO_CHOICE_PAGE(IGOptionsSubtitlePageHandler, SubtitleOption)
TWO_CHOICE_PAGE(IGOptionsSwordMovePageHandler, SwordMoveOption)
TWO_CHOICE_PAGE(IGOptionsFireSystemPageHandler, FireOption)
TWO_CHOICE_PAGE(IGOptionsLockSystemPageHandler, LockOption)
#undef TWO_CHOICE_PAGE

/*-----------------------------------------------------------------------------
    Aim sensitivity.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* OGOptionsAimSensibilityPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<OGOptionsAimSensibilityPageHandler>();
}

// Three choices are fitted to the two-button lookup: High is the first, Medium the second, and
// OnEnter finds Low by name.
tuffa::Focusable* OGOptionsAimSensibilityPageHandler::GetButton1(tuffa::Area* area)
{
    return menu::FocusableNamed(area, "Binst_High");
}

tuffa::Focusable* OGOptionsAimSensibilityPageHandler::GetButton2(tuffa::Area* area)
{
    return menu::FocusableNamed(area, "Binst_Medium");
}

// Replaces the two-choice entry completely. It fills the three sensitivity fields instead of pB1
// and pB2, and Valid works from those fields.
bool OGOptionsAimSensibilityPageHandler::OnEnter(tuffa::Page& page)
{
    m_pSensibilityHigh = GetButton1(&page);
    m_pSensibilityMedium = GetButton2(&page);
    m_pSensibilityLow = menu::FocusableNamed(&page, "Binst_Low");
    FindStatIndex(page);
    OptionParameters* const Options = this->Options();
    if (Options)
    {
        Options->DoDataExchange(1);
        // The stored sensitivity goes first as the current choice. Without a record, or with a
        // value outside the three, no button is marked.
        switch (Options->m_eControlSensibility)
        {
        case OptionParameters::Medium: SwitchSelected(page, m_pSensibilityMedium, m_pSensibilityLow, m_pSensibilityHigh); break;
        case OptionParameters::Low: SwitchSelected(page, m_pSensibilityLow, m_pSensibilityMedium, m_pSensibilityHigh); break;
        case OptionParameters::High: SwitchSelected(page, m_pSensibilityHigh, m_pSensibilityLow, m_pSensibilityMedium); break;
        }
    }
    m_bApplyValid = 0;
    return false;
}

// A press on one of the three buttons counts as validation, so the choice is applied at the latest
// when the page is left.
bool OGOptionsAimSensibilityPageHandler::OnMouseUp(tuffa::Page& page, const tuffa::MouseInput&)
{
    tuffa::Focusable* const Selected = page.GetSelected();
    // The null test comes first because a button that was not found is null as well and would
    // otherwise match an empty selection.
    if (Selected && (Selected == m_pSensibilityHigh || Selected == m_pSensibilityMedium || Selected == m_pSensibilityLow))
        m_bApplyValid = 1;
    return false;
}

void OGOptionsAimSensibilityPageHandler::Valid()
{
    // A missing button is skipped, so it can't be taken for the current choice.
    StoreSensibility(*this, m_pSensibilityHigh, m_pSensibilityMedium, m_pSensibilityLow,
                     [](tuffa::Focusable* Button) { return Button && !Button->IsEnabled(); });
}

tuffa::PageHandler* IGOptionsAimSensibilityPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<IGOptionsAimSensibilityPageHandler>();
}

tuffa::Focusable* IGOptionsAimSensibilityPageHandler::GetButton1(tuffa::Area* area)
{
    return CheckBoxNamed(area, "Binst_High");
}

tuffa::Focusable* IGOptionsAimSensibilityPageHandler::GetButton2(tuffa::Area* area)
{
    return CheckBoxNamed(area, "Binst_Medium");
}

bool IGOptionsAimSensibilityPageHandler::OnEnter(tuffa::Page& page)
{
    // The fields end up holding check boxes or null; Valid casts them without another kind test
    // and relies on this.
    m_pSensibilityHigh = CheckBox(GetButton1(&page));
    m_pSensibilityMedium = CheckBox(GetButton2(&page));
    m_pSensibilityLow = CheckBoxNamed(&page, "Binst_Low");
    FindStatIndex(page);
    OptionParameters* const Options = this->Options();
    if (Options)
    {
        Options->DoDataExchange(1);
        // Only the first element matters as the current choice; the order of the other two differs
        // from case to case without meaning.
        switch (Options->m_eControlSensibility)
        {
        case OptionParameters::Medium: SwitchSelected(page, m_pSensibilityMedium, m_pSensibilityLow, m_pSensibilityHigh); break;
        case OptionParameters::High: SwitchSelected(page, m_pSensibilityHigh, m_pSensibilityMedium, m_pSensibilityLow); break;
        case OptionParameters::Low: SwitchSelected(page, m_pSensibilityLow, m_pSensibilityHigh, m_pSensibilityMedium); break;
        }
    }
    return false;
}

void IGOptionsAimSensibilityPageHandler::Valid()
{
    // The cast is valid because OnEnter let only check boxes into these fields.
    StoreSensibility(*this, m_pSensibilityHigh, m_pSensibilityMedium, m_pSensibilityLow,
                     [](tuffa::Focusable* Box) { return Box && static_cast<tuffa::Checkable*>(Box)->IsChecked(); });
}

/*-----------------------------------------------------------------------------
    The controls page.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* ControlsPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ControlsPageHandler>();
}

bool ControlsPageHandler::OnEnter(tuffa::Page& page)
{
    SwitchSelected(page, menu::FocusableNamed(&page, "Binst_LowSensibility"),
                   menu::FocusableNamed(&page, "Binst_MediumSensibility"),
                   menu::FocusableNamed(&page, "Binst_HighSensibility"));
    return false;
}
