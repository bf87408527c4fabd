/*=============================================================================
    HudMulti.cpp: the split-screen HUD of one viewport. It keeps the
    single-player HUD's bars, inventory, aiming, hit feedback, chrono and
    subtitles, leaves out what split screen does without, and drives the
    groups of its own: scores, kill messages, the power icon and the killer
    mode's objective chrono, result, points, objective, countdown, sonar,
    telephone, knock-out screen and sudden death. Every group's show
    sequence starts at frame 0 and its hide sequence at frame 10 unless
    said otherwise.
=============================================================================*/
#include "HudPrivate.h"

using namespace hud;

namespace
{
    // Frames are counted on each group's own time line: PlayFrom multiplies them by that group's
    // time per frame, so these values must match the sequences laid out in the page.
    // FRAME_CounterFirst and FRAME_SonarPing share the value 10 with FRAME_Hide but start other
    // sequences, which is why the counter and the sonar have hide frames of their own.
    enum { FRAME_Show = 0, FRAME_Hide = 10, FRAME_PhoneHide = 61, FRAME_CounterHide = 140, FRAME_CounterFirst = 10,
           FRAME_CounterStep = 30, FRAME_SonarPing = 10, FRAME_SonarHide = 20 };

    // The script's 8-bit text, one character per byte.
    void SetWide(tuffa::Text* Text, const FString& Value)
    {
        // A text the page lacks arrives here as null, so the score and name setters need no check
        // of their own.
        if (Text)
            Text->SetString(tuffa::StringUtil::ToUnicode(*Value));
    }

    // Overload for literals such as the scores' starting "0": it matches them exactly, so no
    // FString is built.
    void SetWide(tuffa::Text* Text, const char* Value)
    {
        if (Text)
            Text->SetString(tuffa::StringUtil::ToUnicode(Value));
    }

    bool IsIcon(int Icon)
    {
        // Icon numbers start at 1 while the tables start at 0, so callers index with Icon - 1
        // after this check. Zero, negative and too large numbers are refused, which keeps the
        // table reads in range.
        return Icon >= 1 && Icon <= HUDMulti::NB_ICONS;
    }

    void LinkInPackage(tuffa::AreaInstance* Widget, tuffa::Package* Package, tuffa::Area* Area)
    {
        // The package goes into the link together with the area, unlike hud::Link, which passes
        // null for it.
        if (Widget)
            Widget->GetAreaLink().SetArea(Package, Area);
    }

    tuffa::Area* PackageArea(tuffa::Package* Package, const char* Name)
    {
        // A null package gives a null area, so the icon and result tables can be filled without
        // testing the package at each entry.
        return Package ? tuffa::Util::FindAreaInPackage(Package, Name) : nullptr;
    }
}

/*-----------------------------------------------------------------------------
    Set-up.
-----------------------------------------------------------------------------*/

bool HUDMulti::Init(ULevel* Level)
{
    bool bResult = HUDImplementation::Init(Level);
    // The chain stops at the first failure. InitScore is the one step of these four that can
    // return false as written below; when it does, the kill messages, the power icon and the
    // killer groups are not looked up at all.
    if (bResult)
        bResult = InitScore() && InitKillMessages() && InitPowerIcon() && InitKiller();
    InitGunFight();
    // The knock-out and sudden death screens are set up whatever bResult holds, and a page without
    // them does not change the value returned.
    InitKO();
    InitSuddenDeath();
    return bResult;
}

bool HUDMulti::InitGauges()
{
    // Life and armour are the two bars split screen looks up. A missing bar or mask passes null
    // down the lookups, leaves the saved state as it was and still counts as success.
    m_pLife = RetrieveArea(m_pPage, "Ainst_Lifebar");
    SetLifeBarVisible(false);
    m_pArmor = RetrieveArea(m_pPage, "Ainst_Armure");
    SetArmorBarVisible(false);
    if (const tuffa::RectShapeState* const Mask = RectShapeStateOf(RetrieveRectShape(m_pArmor, "rect_mask")))
        m_InitialArmorState = *Mask;
    if (const tuffa::RectShapeState* const Mask = RectShapeStateOf(RetrieveRectShape(m_pLife, "rect_mask")))
        m_InitialLifeState = *Mask;
    return true;
}

bool HUDMulti::InitObjectives()
{
    // The chrono is the one objective group looked up here, and a page without it is accepted: the
    // result is true either way.
    m_pChrono = RetrieveArea(m_pPage, "Ainst_Chrono");
    if (m_pChrono)
        SetChronoVisible(false);
    return true;
}

bool HUDMulti::InitFreezeShot()
{
    // The mask is sought directly in the inventory, where the single-player set-up goes through a
    // nested FreezeShot group. m_pInventory must be filled first, or the lookup gets null and
    // finds nothing.
    m_pInventoryFreezeShotMask = RetrieveRectShape(m_pInventory, "FreezeShotMask");
    // This copy has to be taken before the bottom edge is first moved, because UpdateFreezeShot
    // measures the full height from it.
    if (const tuffa::RectShapeState* const Mask = RectShapeStateOf(m_pInventoryFreezeShotMask))
        m_pInventoryInitialFreezeShotState = *Mask;
    return true;
}

bool HUDMulti::InitScore()
{
    // Group and Text are references to the HUD's own pointers, so filling a row of the table fills
    // the members themselves.
    struct FScore
    {
        const char* Name;
        tuffa::Area*& Group;
        tuffa::Text*& Text;
        void (HUDMulti::*SetVisible)(bool);
        bool bVisible;
    };
    // The player's own score rests visible and the two team scores rest hidden until they are
    // asked for.
    const FScore Scores[] = {
        { "Text_PlayerScore", m_pOwnScore, m_pOwnScoreText, &HUDMulti::SetScoreVisible, true },
        { "Text_Team1Score", m_pTeamScore, m_pTeamScoreText, &HUDMulti::SetTeamScoreVisible, false },
        { "Text_Team2Score", m_pOtherTeamScore, m_pOtherTeamScoreText, &HUDMulti::SetOtherTeamScoreVisible, false },
    };
    bool bAll = true;
    for (const FScore& Score : Scores)
    {
        // The group must be stored before SetVisible is called below, since that setter takes no
        // area and reads the member this line fills.
        Score.Group = RetrieveArea(m_pPage, Score.Name);
        Score.Text = RetrieveText(Score.Group, "Score");
        if (Score.Group)
        {
            SetWide(Score.Text, "0");
            (this->*Score.SetVisible)(Score.bVisible);
        }
        // A miss does not end the loop: the remaining scores are still set up, and the result just
        // remembers that a group or a text was absent.
        bAll = bAll && Score.Group && Score.Text;
    }
    return bAll;
}

bool HUDMulti::InitKillMessages()
{
    m_pOtherKillMessage = RetrieveArea(m_pPage, "Text_KillList01");
    if (m_pOtherKillMessage)
    {
        m_pOtherKillerName = RetrieveText(m_pOtherKillMessage, "Txt_PlayerName");
        m_pOtherKilledName = RetrieveText(m_pOtherKillMessage, "Txt_NamePlayerKilled");
        m_pOtherKillIcon = RetrieveAreaInstanceInArea(m_pOtherKillMessage, "KillPicto");
        // The names count from 1 and the table from 0, so index 0 holds A_KillPicto01.
        // SetOwnKillMessageInfo picks from this same table.
        for (int i = 0; i < NB_ICONS; i++)
            m_pKillMessageIcon[i] = PackageArea(m_pPackage, *FString::Printf("A_KillPicto%02d", i + 1));
    }
    m_pOwnKillMessage = RetrieveArea(m_pPage, "Text_KillList02");
    if (m_pOwnKillMessage)
    {
        m_pOwnKilledName = RetrieveText(m_pOwnKillMessage, "Txt_NamePlayerKilled");
        m_pOwnKillIcon = RetrieveAreaInstanceInArea(m_pOwnKillMessage, "KillPicto");
    }
    SetOtherKillMessageVisible(false);
    SetOwnKillMessageVisible(false);
    return true;
}

bool HUDMulti::InitPowerIcon()
{
    // The widget is kept rather than its area, because SetPowerIcon later changes the area it
    // links to.
    m_pPowerIcon = RetrieveAreaInstance(m_pPage, "AInst_PowerIcon");
    for (int i = 0; i < NB_ICONS; i++)
        m_pPowerIconTable[i] = PackageArea(m_pPackage, *FString::Printf("A_PowerPicto%02d", i + 1));
    // This hides the area linked at this moment. DisplayPowerIcon shows whichever area is linked
    // by then.
    SetPowerIconVisible(false);
    return true;
}

bool HUDMulti::InitKiller()
{
    // The chrono's area is resolved once and kept. The result below is kept as a widget instead,
    // because SetKillerResult swaps the area behind it.
    m_pKillerChrono = LinkedArea(RetrieveAreaInstance(m_pPage, "Ainst_KillerChrono"));
    m_pKillerResult = RetrieveAreaInstance(m_pPage, "Text_Killer_Objective");
    m_pKillerWon = PackageArea(m_pPackage, "A_Text_KillerObjective_Complete");
    m_pKillerFailed = PackageArea(m_pPackage, "A_Text_KillerObjective_Complete1");
    m_pKillerObjective = RetrieveAreaInstance(m_pPage, "Ainst_KillerObjective");
    // LinkedArea and Show both pass over null, so a page without the killer groups comes through
    // this method, which returns true regardless.
    Show(LinkedArea(m_pKillerObjective), false);
    m_pKillerShoot = RetrieveAreaInstance(m_pPage, "Ainst_KillerShootToHangUp");
    Show(LinkedArea(m_pKillerShoot), false);
    m_pKillerPoints = RetrieveArea(m_pPage, "Text_Killer_Points");
    m_pKillerCounter = RetrieveAreaInstance(m_pPage, "Ainst_ObjectiveDecompte");
    Show(LinkedArea(m_pKillerCounter), false);
    m_pSonar = RetrieveAreaInstance(m_pPage, "Ainst_Sonar");
    Show(LinkedArea(m_pSonar), false);
    m_pPhone = RetrieveAreaInstance(m_pPage, "Ainst_Phone");
    if (tuffa::Area* const Phone = LinkedArea(m_pPhone))
    {
        Show(Phone, false);
        EngineOmbrix::SetJapaneseFontHeight(Phone, "Txt_Text2", 44.0f);
    }
    SetKillerChronoVisible(false);
    SetKillerResultVisible(false);
    SetKillerPointsVisible(false);
    return true;
}

void HUDMulti::InitKO()
{
    m_pKO = RetrieveAreaInstance(m_pPage, "Ainst_KoScreen");
    Show(LinkedArea(m_pKO), false);
}

void HUDMulti::InitSuddenDeath()
{
    m_pSuddenDeath = RetrieveAreaInstance(m_pPage, "Ainst_SuddenDeath");
    Show(LinkedArea(m_pSuddenDeath), false);
}

/*-----------------------------------------------------------------------------
    Changed single-player operations.
-----------------------------------------------------------------------------*/

void HUDMulti::DisplayJauges(bool bLife, bool bArmor, bool)
{
    // The third flag has no name and no effect here. Each requested bar is made visible first and
    // then animated.
    if (bLife)
    {
        SetLifeBarVisible(true);
        StartDisplayLifeBarAnimation();
    }
    if (bArmor)
    {
        SetArmorBarVisible(true);
        StartDisplayArmorBarAnimation();
    }
}

void HUDMulti::HideJauges()
{
    // A bar that is already hidden is skipped, so an early or repeated call does not start its
    // hide animation.
    if (IsLifeBarVisible())
        StartHideLifeBarAnimation();
    if (IsArmorBarVisible())
        StartHideArmorBarAnimation();
}

void HUDMulti::UpdateFreezeShot(float Value)
{
    tuffa::RectShapeState* const Mask = RectShapeStateOf(m_pInventoryFreezeShotMask);
    if (!Mask)
        return;
    const tuffa::Rect& Loaded = m_pInventoryInitialFreezeShotState.GetRect();
    // Starting from the current box keeps the left and right edges; the top is put back to its
    // loaded place and the bottom is computed anew, so successive updates do not add up.
    tuffa::Rect Rect = Mask->GetRect();
    Rect.m_top = Loaded.m_top;
    // Value is the part taken away: 0 gives the full height and 1 gives none. With a loaded top of
    // 10 and bottom of 50, 0.25 leaves 40 * 0.75 = 30 units and a bottom of 40. Rounding up keeps
    // one unit visible while any height remains: 0.99 leaves 0.4, which becomes 1.
    Rect.m_bottom = int16_t(Loaded.m_top + int16_t(appCeil(float(Loaded.m_bottom - Loaded.m_top) * (1.0f - Value))));
    Mask->SetRect(Rect);
}

void HUDMulti::SetScopeCursorVisible(bool)
{
    // The argument is ignored: whatever the caller asks for, the cursor's current area is hidden.
    Show(LinkedArea(m_pScopeGunCursor), false);
}

/*-----------------------------------------------------------------------------
    Visibility and animations of the groups.
-----------------------------------------------------------------------------*/

void HUDMulti::SetScoreVisible(bool bVisible) { Show(m_pOwnScore, bVisible); }
// A missing group reads as hidden, here and in the other visibility queries.
bool HUDMulti::IsScoreVisible() { return IsShown(m_pOwnScore); }
void HUDMulti::SetTeamScoreVisible(bool bVisible) { Show(m_pTeamScore, bVisible); }
bool HUDMulti::IsTeamScoreVisible() { return IsShown(m_pTeamScore); }
void HUDMulti::SetOtherTeamScoreVisible(bool bVisible) { Show(m_pOtherTeamScore, bVisible); }
bool HUDMulti::IsOtherTeamScoreVisible() { return IsShown(m_pOtherTeamScore); }
void HUDMulti::SetOtherKillMessageVisible(bool bVisible) { Show(m_pOtherKillMessage, bVisible); }
bool HUDMulti::IsOtherKillMessageVisible() { return IsShown(m_pOtherKillMessage); }
void HUDMulti::StartOtherKillMessageDisplayAnimation() { PlayFrom(m_pOtherKillMessage, FRAME_Show); }
void HUDMulti::SetOwnKillMessageVisible(bool bVisible) { Show(m_pOwnKillMessage, bVisible); }
bool HUDMulti::IsOwnKillMessageVisible() { return IsShown(m_pOwnKillMessage); }
void HUDMulti::StartOwnKillMessageDisplayAnimation() { PlayFrom(m_pOwnKillMessage, FRAME_Show); }
// The power icon and the killer result look up their linked area at each call, so they act on the
// area linked last and not on the one found at set-up.
void HUDMulti::SetPowerIconVisible(bool bVisible) { Show(LinkedArea(m_pPowerIcon), bVisible); }
bool HUDMulti::IsPowerIconVisible() { return IsShown(LinkedArea(m_pPowerIcon)); }
void HUDMulti::StartPowerIconDisplayAnimation() { PlayFrom(LinkedArea(m_pPowerIcon), FRAME_Show); }
void HUDMulti::StartPowerIconHideAnimation() { PlayFrom(LinkedArea(m_pPowerIcon), FRAME_Hide); }
void HUDMulti::SetKillerChronoVisible(bool bVisible) { Show(m_pKillerChrono, bVisible); }
bool HUDMulti::IsKillerChronoVisible() { return IsShown(m_pKillerChrono); }
void HUDMulti::StartKillerChronoDisplayAnimation() { PlayFrom(m_pKillerChrono, FRAME_Show); }
void HUDMulti::StartKillerChronoHideAnimation() { PlayFrom(m_pKillerChrono, FRAME_Hide); }
void HUDMulti::SetKillerResultVisible(bool bVisible) { Show(LinkedArea(m_pKillerResult), bVisible); }
bool HUDMulti::IsKillerResultVisible() { return IsShown(LinkedArea(m_pKillerResult)); }
void HUDMulti::StartKillerResultDisplayAnimation() { PlayFrom(LinkedArea(m_pKillerResult), FRAME_Show); }
void HUDMulti::StartKillerResultHideAnimation() { PlayFrom(LinkedArea(m_pKillerResult), FRAME_Hide); }
void HUDMulti::SetKillerPointsVisible(bool bVisible) { Show(m_pKillerPoints, bVisible); }
bool HUDMulti::IsKillerPointsVisible() { return IsShown(m_pKillerPoints); }
void HUDMulti::StartKillerPointsDisplayAnimation() { PlayFrom(m_pKillerPoints, FRAME_Show); }
void HUDMulti::StartKillerPointsHideAnimation() { PlayFrom(m_pKillerPoints, FRAME_Hide); }

void HUDMulti::DisplayAreaInstance(tuffa::AreaInstance* Widget, int Frame)
{
    // Both the show and the animation need an area, so a widget that is missing or links to
    // nothing is passed over as a whole.
    if (tuffa::Area* const Area = LinkedArea(Widget))
    {
        Show(Area, true);
        PlayFrom(Area, Frame);
    }
}

void HUDMulti::HideAreaInstance(tuffa::AreaInstance* Widget, int Frame)
{
    tuffa::Area* const Area = LinkedArea(Widget);
    // The hide sequence is played for a visible group and nothing more: Show is not called here,
    // and playing it on a hidden group is avoided.
    if (Area && Area->IsVisible())
        PlayFrom(Area, Frame);
}

/*-----------------------------------------------------------------------------
    Scores, kill messages and the power icon.
-----------------------------------------------------------------------------*/

void HUDMulti::DisplayScore()
{
    // A score already on screen is left alone, so a repeated call does not restart its display
    // animation.
    if (IsScoreVisible())
        return;
    SetScoreVisible(true);
    StartDisplayScoreAnimation();
}

void HUDMulti::DisplayTeamScore()
{
    if (IsTeamScoreVisible())
        return;
    SetTeamScoreVisible(true);
    StartDisplayTeamScoreAnimation();
}

// The hide sequences are empty: the scores stay on screen.
void HUDMulti::HideScore()
{
    if (IsScoreVisible())
        StartHideScoreAnimation();
}

void HUDMulti::HideTeamScore()
{
    if (IsTeamScoreVisible())
        StartHideTeamScoreAnimation();
}

void HUDMulti::SetScoreText(FString& Text) { SetWide(m_pOwnScoreText, Text); }
void HUDMulti::SetTeamScoreText(FString& Text) { SetWide(m_pTeamScoreText, Text); }

void HUDMulti::DisplayOtherKillMessage()
{
    // There is no visibility test here: a new kill while a message is still up restarts the
    // sequence from frame 0.
    SetOtherKillMessageVisible(true);
    StartOtherKillMessageDisplayAnimation();
}

void HUDMulti::DisplayOwnKillMessage()
{
    SetOwnKillMessageVisible(true);
    StartOwnKillMessageDisplayAnimation();
}

// Kill messages have no hide animation started from here; they disappear at once.
void HUDMulti::HideOtherKillMessage() { SetOtherKillMessageVisible(false); }
void HUDMulti::HideOwnKillMessage() { SetOwnKillMessageVisible(false); }

void HUDMulti::SetOtherKillMessageInfo(FString& Killer, FString& Killed, int Icon)
{
    SetWide(m_pOtherKillerName, Killer);
    // A number outside the table leaves the previous icon linked while both names still change.
    if (IsIcon(Icon))
        LinkInPackage(m_pOtherKillIcon, m_pPackage, m_pKillMessageIcon[Icon - 1]);
    SetWide(m_pOtherKilledName, Killed);
}

void HUDMulti::SetOwnKillMessageInfo(FString& Killed, int Icon)
{
    SetWide(m_pOwnKilledName, Killed);
    if (IsIcon(Icon))
        LinkInPackage(m_pOwnKillIcon, m_pPackage, m_pKillMessageIcon[Icon - 1]);
}

void HUDMulti::SetPowerIcon(int Icon)
{
    // Link the icon before calling DisplayPowerIcon: showing and playing act on the area linked at
    // that time, so one linked afterwards is neither shown nor started by that call.
    if (IsIcon(Icon))
        LinkInPackage(m_pPowerIcon, m_pPackage, m_pPowerIconTable[Icon - 1]);
}

void HUDMulti::DisplayPowerIcon()
{
    SetPowerIconVisible(true);
    StartPowerIconDisplayAnimation();
}

void HUDMulti::HidePowerIcon()
{
    if (IsPowerIconVisible())
        StartPowerIconHideAnimation();
}

/*-----------------------------------------------------------------------------
    Killer mode.
-----------------------------------------------------------------------------*/

void HUDMulti::DisplayKillerChrono()
{
    SetKillerChronoVisible(true);
    StartKillerChronoDisplayAnimation();
}

// Unlike HidePowerIcon, this does not test visibility: the hide sequence is started even on a
// hidden chrono, and a null group is the one case skipped.
void HUDMulti::HideKillerChrono() { StartKillerChronoHideAnimation(); }
// The text is looked up by name on every call. With no chrono group the lookup gives null and
// SetWide does nothing.
void HUDMulti::SetKillerChrono(FString& Text) { SetWide(RetrieveText(m_pKillerChrono, "T_Time_Chrono"), Text); }

void HUDMulti::DisplayKillerResult()
{
    SetKillerResultVisible(true);
    StartKillerResultDisplayAnimation();
}

void HUDMulti::HideKillerResult() { StartKillerResultHideAnimation(); }

void HUDMulti::SetKillerResult(bool bWon)
{
    // Choose the result before DisplayKillerResult, which shows and plays the area linked when it
    // is called.
    LinkInPackage(m_pKillerResult, m_pPackage, bWon ? m_pKillerWon : m_pKillerFailed);
}

void HUDMulti::DisplayKillerPoints()
{
    SetKillerPointsVisible(true);
    StartKillerPointsDisplayAnimation();
}

void HUDMulti::HideKillerPoints() { StartKillerPointsHideAnimation(); }
void HUDMulti::SetKillerPoints(FString& Text) { SetWide(RetrieveText(m_pKillerPoints, "Txt_NbPoint"), Text); }
void HUDMulti::DisplayKillerObjective() { DisplayAreaInstance(m_pKillerObjective, FRAME_Show); }
void HUDMulti::HideKillerObjective() { HideAreaInstance(m_pKillerObjective, FRAME_Hide); }

// The script's text itself is shown; it is not a key.
void HUDMulti::SetKillerObjectiveText(FString& Text)
{
    SetWide(RetrieveText(LinkedArea(m_pKillerObjective), "ObjectiveText"), Text);
}

void HUDMulti::DisplayKillerShoot() { DisplayAreaInstance(m_pKillerShoot, FRAME_Show); }
void HUDMulti::HideKillerShoot() { HideAreaInstance(m_pKillerShoot, FRAME_Hide); }
void HUDMulti::DisplayKillerCounter() { DisplayAreaInstance(m_pKillerCounter, FRAME_Show); }

// One 30-frame sequence per number.
void HUDMulti::SetKillerCounter(int Count)
{
    // Count 0 starts at frame 10, 1 at 40 and 3 at 100. The sequences of 0 to 3 end by frame 130,
    // before the hide sequence at 140; the count is not checked here, so callers keep it in that
    // range.
    PlayFrom(LinkedArea(m_pKillerCounter), FRAME_CounterFirst + FRAME_CounterStep * Count);
}

void HUDMulti::HideKillerCounter() { HideAreaInstance(m_pKillerCounter, FRAME_CounterHide); }

void HUDMulti::DisplaySonar()
{
    tuffa::Area* const Area = LinkedArea(m_pSonar);
    // Show and PlayFrom each accept null, so a page without a sonar needs no test here.
    Show(Area, true);
    PlayFrom(Area, FRAME_Show);
}

// Jumps to the ping without making the sonar visible, so DisplaySonar has to come first for it to
// be seen.
void HUDMulti::PlaySonar() { PlayFrom(LinkedArea(m_pSonar), FRAME_SonarPing); }
void HUDMulti::HideSonar() { PlayFrom(LinkedArea(m_pSonar), FRAME_SonarHide); }
void HUDMulti::DisplayTelephone() { DisplayAreaInstance(m_pPhone, FRAME_Show); }
// The telephone's hide sequence starts at frame 61, not at the usual 10, which would land inside
// its earlier frames.
void HUDMulti::HideTelephone() { HideAreaInstance(m_pPhone, FRAME_PhoneHide); }
void HUDMulti::DisplayKO() { DisplayAreaInstance(m_pKO, FRAME_Show); }
void HUDMulti::HideKO() { HideAreaInstance(m_pKO, FRAME_Hide); }
void HUDMulti::DisplaySuddenDeath() { DisplayAreaInstance(m_pSuddenDeath, FRAME_Show); }
void HUDMulti::HideSuddenDeath() { HideAreaInstance(m_pSuddenDeath, FRAME_Hide); }
