/*=============================================================================
    HudTexts.cpp: where the HUD's texts went on the screen in the frame
    last drawn, one log line each, for whoever checks the frames against
    the page: the texts the HUD writes to, by the names it found them under,
    the labels of its bars, slot and hit arrows, and the tutorial panel's
    texts.
=============================================================================*/
#include "HudPrivate.h"

// The 16-bit text as printable bytes: anything else shows as '?'.
static FString PrintableText(const tuffa::ustring& Text)
{
    FString Result;
    for (const char16_t Char : Text)
    {
        const char Byte[2] = { Char >= 32 && Char < 127 && Char != '"' ? (char)Char : '?', 0 };
        Result += Byte;
    }
    return Result;
}

// One line for a text drawn in the last frame, by the name it is known under.
static void ReportDrawnText(const char* Name, const tuffa::Text* Text, INT OffX, INT OffY)
{
    const RenderOmbrix* const Render = RenderOmbrix::S();
    const RenderOmbrix::FDrawnText* const Drawn = Text && Render ? Render->FindDrawnText(Text) : nullptr;
    if (!Drawn || Drawn->X1 <= Drawn->X0)
        return;
    GLog->Logf("HUD text %s: \"%s\" (%i, %i)-(%i, %i)", Name, *PrintableText(Text->GetString()), OffX + Drawn->X0,
               OffY + Drawn->Y0, OffX + Drawn->X1, OffY + Drawn->Y1);
}

void HUDImplementation::ReportDrawnTexts(INT OffX, INT OffY) const
{
    const struct { const char* Name; const tuffa::Text* Text; } Texts[] = {
        { "AmmoCountInfo/Txt_ClipContent", m_pAmmoCountInfoAmmoClip },
        { "AmmoCountInfo/Txt_AmmoLeft", m_pAmmoCountInfoAmmoCharge },
        { "AInst_Inventaire/Txt_Grenade", m_pInventoryGrenadeCount },
        { "Ainst_MainObjective/Txt_Objectif1", m_pPrimaryObjectiveText },
        { "Ainst_SecondaryObjectives/Txt_Objectif1", m_pSecondaryObjectiveText },
        { "Ainst_MessageWarning/Txt_Message", m_pWarningMessageText },
        { "Text_PickWeapon/Txt_NameWeapon", m_pWeaponPickedUpText },
        { "Text_PickAmmo/Txt_Nb_AmmoGot", m_pAmmoPickedUpTextCount },
        { "Text_PickAmmo/Txt_NameWeapon", m_pAmmoPickedUpTextWeapon },
        { "Text_PickGrenade/Txt_Nb_AmmoGot", m_pGrenadePickedUpTextCount },
        { "Text_PickGrenade/Txt_NameWeapon", m_pGrenadePickedUpTextWeapon },
        { "Text_Vuvered/Txt_Nb_Vuvered", m_pVuveredGainedText },
        { "Text_PickJacket/Txt_JacketDesc", m_pJacketPickedUpText },
        { "Ainst_SubtitlesNew/Txt_Subtitles0", m_pSubtitlesText[0] },
        { "Ainst_SubtitlesNew/Txt_Subtitles1", m_pSubtitlesText[1] },
        { "Ainst_SubtitlesNew/Txt_Subtitles2", m_pSubtitlesText[2] },
        { "Ainst_SubtitlesNew/Txt_Subtitles3", m_pSubtitlesText[3] },
    };
    for (const auto& [Name, Text] : Texts)
        ReportDrawnText(Name, Text, OffX, OffY);
    // The labels of the groups, found where they stand now: the bars', the
    // slot's (in the area it links to) and the hit arrows' signs.
    const struct { const char* Name; tuffa::Area* Group; const char* Text; } Labels[] = {
        { "Ainst_Lifebar/Txt_Health", m_pLife, "Txt_Health" },
        { "Ainst_Armure/Txt_Gauge", m_pArmor, "Txt_Gauge" },
        { "Ainst_Katanabar/Txt_Gauge", m_pStamina, "Txt_Gauge" },
        { "SlotInfo/Txt_Weapon", hud::LinkedArea(m_pInventorySlotInfo), "Txt_Weapon" },
        { "AInst_Arrow00/Txt_Arrow", m_pHitArrow[0], "Txt_Arrow" },
        { "AInst_Arrow01/Txt_Arrow", m_pHitArrow[1], "Txt_Arrow" },
        { "AInst_Arrow02/Txt_Arrow", m_pHitArrow[2], "Txt_Arrow" },
        { "AInst_Arrow03/Txt_Arrow", m_pHitArrow[3], "Txt_Arrow" },
    };
    for (const auto& [Name, Group, Text] : Labels)
        ReportDrawnText(Name, RetrieveText(Group, Text), OffX, OffY);
}

void HUDTutorial::ReportDrawnTexts(INT OffX, INT OffY) const
{
    // A tutorial's panel names its title and its hint so.
    tuffa::Area* const Content = hud::LinkedArea(m_pTutorial);
    for (const char* Name : { "Txt_TutoTitle", "Txt_TutoHint" })
        ReportDrawnText(*(FString("Ainst_TutoContent/") + Name), HUDImplementation::RetrieveText(Content, Name), OffX,
                        OffY);
}
