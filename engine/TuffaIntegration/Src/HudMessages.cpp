/*=============================================================================
    HudMessages.cpp: the objectives, the warning messages, the countdown,
    the tutorial counter, the checkpoint notice and cinematic mode.
=============================================================================*/
#include "HudPrivate.h"

using namespace hud;

// Frames where the groups' show and hide sequences start.
static constexpr int OBJECTIVE_SHOW_FRAME = 1, OBJECTIVE_HIDE_FRAME = 31;
// The objectives and the countdown hide from frame 31, the warning and the tutorial counter from
// frame 10. All four show from frame 1, not from frame 0 as the bars do.
static constexpr int CHRONO_SHOW_FRAME = 1, CHRONO_HIDE_FRAME = 31;
static constexpr int WARNING_SHOW_FRAME = 1, WARNING_HIDE_FRAME = 10;
static constexpr int COUNTER_SHOW_FRAME = 1, COUNTER_HIDE_FRAME = 10;
// A tutorial counter whose time line has passed this is hidden at once.
static constexpr unsigned COUNTER_HIDE_BEFORE_MS = 500;

static bool IsEmptyKey(const FString& Key)
{
    return appStricmp(*Key, "") == 0;
}

// Byte by byte, as the script's strings are.
static void SetWidened(tuffa::Text* Text, const FString& Value)
{
    // A text that the package doesn't have is skipped, which lets callers pass the result of
    // RetrieveText directly.
    if (Text)
        Text->SetString(tuffa::StringUtil::ToUnicode(*Value));
}

// ----------------------------------------------------------------------------
// Objectives.
// ----------------------------------------------------------------------------
static bool DisplayObjective(HUDImplementation& Hud, tuffa::Area* Objective, tuffa::Text* Text, FString& Key)
{
    if (!Objective || !Text)
        return false;
    Hud.SetObjectiveText(Text, Key);
    // The text is tested, not the key, because SetObjectiveText leaves the old string in place for
    // a key it rejects. Such a call shows the previous objective again, unless ResetObjectiveText
    // has cleared it.
    if (Text->GetStringStr().empty())
    {
        // With nothing to display the objective is hidden at once, without its hide sequence, and
        // the caller gets false.
        Hud.SetObjectiveVisible(Objective, false);
        return false;
    }
    Hud.SetObjectiveVisible(Objective, true);
    Hud.StartDisplayObjectiveAnimation(Objective);
    return true;
}

static void HideObjective(HUDImplementation& Hud, tuffa::Area* Objective)
{
    if (!Objective)
        return;
    // The hide sequence plays only for a visible objective. Otherwise the area is just set hidden,
    // and no sequence is started that nobody would see.
    if (Objective->IsVisible())
        Hud.StartHideObjectiveAnimation(Objective);
    else
        Hud.SetObjectiveVisible(Objective, false);
}

bool HUDImplementation::DisplayPrimaryObjective(FString& Key)
{
    // The result is true only if the objective was made visible and its show sequence started; a
    // missing area or text gives false.
    return DisplayObjective(*this, m_pPrimaryObjective, m_pPrimaryObjectiveText, Key);
}

void HUDImplementation::HidePrimaryObjective() { HideObjective(*this, m_pPrimaryObjective); }

bool HUDImplementation::DisplaySecondaryObjective(FString& Key)
{
    return DisplayObjective(*this, m_pSecondaryObjective, m_pSecondaryObjectiveText, Key);
}

void HUDImplementation::HideSecondaryObjective() { HideObjective(*this, m_pSecondaryObjective); }

void HUDImplementation::SetObjectiveText(tuffa::Text* Text, FString& Key)
{
    // The text stays as it is for a key that IsEmptyKey accepts. DisplayObjective and
    // DisplayWarningMessage both build on this, since they read the text back afterwards.
    if (Text && !IsEmptyKey(Key))
        SetLocalizedStringKey(Text, Key);
}

void HUDImplementation::ResetObjectiveText()
{
    // Only the strings are cleared. An objective on screen stays visible with an empty text until
    // it is hidden or displayed again.
    for (tuffa::Text* Text : { m_pPrimaryObjectiveText, m_pSecondaryObjectiveText })
        if (Text)
            Text->SetString(tuffa::ustring());
}

bool HUDImplementation::IsMainObjectiveVisible() { return IsShown(m_pPrimaryObjective); }
bool HUDImplementation::IsSecondaryObjectivesVisible() { return IsShown(m_pSecondaryObjective); }
void HUDImplementation::SetObjectiveVisible(tuffa::Area* Objective, bool bVisible) { Show(Objective, bVisible); }
void HUDImplementation::StartDisplayObjectiveAnimation(tuffa::Area* Objective) { PlayFrom(Objective, OBJECTIVE_SHOW_FRAME); }
void HUDImplementation::StartHideObjectiveAnimation(tuffa::Area* Objective) { PlayFrom(Objective, OBJECTIVE_HIDE_FRAME); }

// ----------------------------------------------------------------------------
// Warning messages.
// ----------------------------------------------------------------------------
void HUDImplementation::DisplayWarningMessage(FString& Key, int A, int B, int C)
{
    if (!m_pWarningMessage || !m_pWarningMessageText)
        return;
    // The text object carries the format string between the two steps: the localized string is
    // stored in it, read back and replaced by the formatted one. If the key is rejected, the
    // string being formatted is the one the previous message left.
    SetObjectiveText(m_pWarningMessageText, Key);
    const int Args[3] = { A, B, C };
    m_pWarningMessageText->SetString(FormatLocalizedInts(m_pWarningMessageText->GetStringStr(), Args));
    SetWarningMessageVisible(true);
    StartDisplayWarningMessageAnimation();
}

void HUDImplementation::HideWarningMessage()
{
    // The same two members are required as for showing, so a warning that could not be displayed
    // isn't sent to its hide sequence either.
    if (m_pWarningMessage && m_pWarningMessageText)
        StartHideWarningMessageAnimation();
}

void HUDImplementation::SetWarningMessageVisible(bool bVisible) { Show(m_pWarningMessage, bVisible); }
void HUDImplementation::StartDisplayWarningMessageAnimation() { PlayFrom(m_pWarningMessage, WARNING_SHOW_FRAME); }
void HUDImplementation::StartHideWarningMessageAnimation() { PlayFrom(m_pWarningMessage, WARNING_HIDE_FRAME); }

// Whatever is asked, the move-back warning stays hidden.
void HUDImplementation::SetMoveBackWarningMessageVisible(bool) { Show(m_pMoveBackWarningMessage, false); }

// ----------------------------------------------------------------------------
// Countdown.
// ----------------------------------------------------------------------------
void HUDImplementation::DisplayChrono()
{
    SetChronoVisible(true);
    StartDisplayChronoAnimation();
}

void HUDImplementation::HideChrono()
{
    // A countdown that isn't shown is only set hidden. The visible one stays visible after this
    // call while its hide sequence runs from frame 31.
    if (IsShown(m_pChrono))
        StartHideChronoAnimation();
    else
        SetChronoVisible(false);
}

void HUDImplementation::SetChronoText(FString& Text)
{
    // The string is displayed as the script built it, with no localization. The text is looked up
    // by name on each call, so nothing has to be refreshed when the value changes.
    SetWidened(RetrieveText(m_pChrono, "T_Time_Chrono"), Text);
}

void HUDImplementation::SetChronoVisible(bool bVisible) { Show(m_pChrono, bVisible); }
void HUDImplementation::StartDisplayChronoAnimation() { PlayFrom(m_pChrono, CHRONO_SHOW_FRAME); }
void HUDImplementation::StartHideChronoAnimation() { PlayFrom(m_pChrono, CHRONO_HIDE_FRAME); }

// ----------------------------------------------------------------------------
// Tutorial counter.
// ----------------------------------------------------------------------------
void HUDImplementation::DisplayTutoCounter()
{
    SetTutoCounterVisible(true);
    StartDisplayTutoCounterAnimation();
}

void HUDImplementation::HideTutoCounter()
{
    // The time line's position decides how the counter leaves. At 300 ms it plays its hide
    // sequence from frame 10; at 500 ms or later it vanishes at once.
    if (IsShown(m_pTutoCounter) && m_pTutoCounter->GetTime() < COUNTER_HIDE_BEFORE_MS)
        StartHideTutoCounterAnimation();
    else
        SetTutoCounterVisible(false);
}

void HUDImplementation::SetTutoCounterText(FString& Key)
{
    // Unlike the countdown's text and the counter's two values, this one is a key and goes through
    // localization.
    if (tuffa::Text* const Text = RetrieveText(m_pTutoCounter, "Txt_Action"))
        Text->SetString(GetLocalizedWString(Key));
}

void HUDImplementation::SetTutoCounterValues(FString& Done, FString& Total)
{
    if (!m_pTutoCounter)
        return;
    // Both numbers arrive as ready strings and are written as they are; no check is made that Done
    // stays within Total.
    SetWidened(RetrieveText(m_pTutoCounter, "Nb_OKPlayer"), Done);
    SetWidened(RetrieveText(m_pTutoCounter, "Nb_Total"), Total);
}

void HUDImplementation::SetTutoCounterVisible(bool bVisible) { Show(m_pTutoCounter, bVisible); }
void HUDImplementation::StartDisplayTutoCounterAnimation() { PlayFrom(m_pTutoCounter, COUNTER_SHOW_FRAME); }
void HUDImplementation::StartHideTutoCounterAnimation() { PlayFrom(m_pTutoCounter, COUNTER_HIDE_FRAME); }

// ----------------------------------------------------------------------------
// Checkpoint notice: the package's keyframes decide how long it stays.
// ----------------------------------------------------------------------------
void HUDImplementation::DisplayCheckPoint()
{
    // The notice has no matching hide function here. Displaying it again while it plays starts it
    // over from frame 0.
    SetCheckPointVisible(true);
    StartDisplayCheckPoint();
}

void HUDImplementation::SetCheckPointVisible(bool bVisible) { Show(m_pCheckPoint, bVisible); }
void HUDImplementation::StartDisplayCheckPoint() { PlayFrom(m_pCheckPoint, 0); }

// ----------------------------------------------------------------------------
// Cinematic mode: the bars and the countdown stay hidden until the script shows them again.
// ----------------------------------------------------------------------------
void HUDImplementation::EnterCinematicMode()
{
    // The groups are hidden directly, not through setters such as SetLifeBarVisible, and the flags
    // of the player's bars keep their values. A bar whose flag is 1 is therefore made visible by
    // the next DisplayJauges without a new show sequence. The opponent's bars aren't in this list.
    for (tuffa::Area* Group : { m_pLife, m_pArmor, m_pStamina, m_pChrono, m_pGunFight })
        if (Group)
        {
            Show(Group, false);
            Group->SetPlaying(false, true);
        }
}

void HUDImplementation::LeaveCinematicMode()
{
    if (!m_pGunFight)
        return;
    // Of the five groups hidden on entry only this one comes back here. Its arrows are hidden and
    // it is stopped at frame 0, so that it returns in its resting state and not in the middle of
    // an earlier animation.
    Show(m_pGunFight, true);
    HideArrows();
    StopAt(m_pGunFight, 0);
}
