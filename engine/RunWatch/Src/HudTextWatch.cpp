/*=============================================================================
    HudTextWatch.cpp: where the HUD's texts went on the screen in the frame
    last drawn, one log line each, for whoever checks the frames against
    the page: the texts the HUD writes to, by the names it found them under,
    the labels of its bars, slot and hit arrows, the split-screen HUD's
    killer-mode texts, scores and kill messages, and the tutorial panel's
    texts; of a rich text also its lines and the runs its commands draw.
=============================================================================*/
#include "RunWatchPrivate.h"
#include "TuffaIntegration.h"
#include "GCNDrv.h"

// The area an area instance links to, or null.
static tuffa::Area* LinkedArea(const tuffa::AreaInstance* Widget)
{
    return Widget ? Widget->GetAreaLink().GetArea() : nullptr;
}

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
static void ReportDrawnText(const char* Name, const tuffa::TextBase* Text, INT OffX, INT OffY)
{
    const RenderOmbrix* const Render = RenderOmbrix::S();
    const RenderOmbrix::FDrawnText* const Drawn = Text && Render ? Render->FindDrawnText(Text) : nullptr;
    if (!Drawn || Drawn->X1 <= Drawn->X0)
        return;
    GLog->Logf("HUD text %s: \"%s\" (%i, %i)-(%i, %i)", Name, *PrintableText(Text->GetStringStr()), OffX + Drawn->X0,
               OffY + Drawn->Y0, OffX + Drawn->X1, OffY + Drawn->Y1);
}

// One line for each text of a viewport's HUD that the last frame drew, Off the viewport's place.
static void ReportHudTexts(const HUDImplementation& Hud, INT OffX, INT OffY)
{
    const struct { const char* Name; const tuffa::Text* Text; } Texts[] = {
        { "AmmoCountInfo/Txt_ClipContent", Hud.m_pAmmoCountInfoAmmoClip },
        { "AmmoCountInfo/Txt_AmmoLeft", Hud.m_pAmmoCountInfoAmmoCharge },
        { "AInst_Inventaire/Txt_Grenade", Hud.m_pInventoryGrenadeCount },
        { "Ainst_MainObjective/Txt_Objectif1", Hud.m_pPrimaryObjectiveText },
        { "Ainst_SecondaryObjectives/Txt_Objectif1", Hud.m_pSecondaryObjectiveText },
        { "Ainst_MessageWarning/Txt_Message", Hud.m_pWarningMessageText },
        { "Text_PickWeapon/Txt_NameWeapon", Hud.m_pWeaponPickedUpText },
        { "Text_PickAmmo/Txt_Nb_AmmoGot", Hud.m_pAmmoPickedUpTextCount },
        { "Text_PickAmmo/Txt_NameWeapon", Hud.m_pAmmoPickedUpTextWeapon },
        { "Text_PickGrenade/Txt_Nb_AmmoGot", Hud.m_pGrenadePickedUpTextCount },
        { "Text_PickGrenade/Txt_NameWeapon", Hud.m_pGrenadePickedUpTextWeapon },
        { "Text_Vuvered/Txt_Nb_Vuvered", Hud.m_pVuveredGainedText },
        { "Text_PickJacket/Txt_JacketDesc", Hud.m_pJacketPickedUpText },
        { "Ainst_SubtitlesNew/Txt_Subtitles0", Hud.m_pSubtitlesText[0] },
        { "Ainst_SubtitlesNew/Txt_Subtitles1", Hud.m_pSubtitlesText[1] },
        { "Ainst_SubtitlesNew/Txt_Subtitles2", Hud.m_pSubtitlesText[2] },
        { "Ainst_SubtitlesNew/Txt_Subtitles3", Hud.m_pSubtitlesText[3] },
    };
    for (const auto& [Name, Text] : Texts)
        ReportDrawnText(Name, Text, OffX, OffY);
    // The labels of the groups, found where they stand now: the bars', the
    // slot's (in the area it links to) and the hit arrows' signs.
    const struct { const char* Name; tuffa::Area* Group; const char* Text; } Labels[] = {
        { "Ainst_Lifebar/Txt_Health", Hud.m_pLife, "Txt_Health" },
        { "Ainst_Armure/Txt_Gauge", Hud.m_pArmor, "Txt_Gauge" },
        { "Ainst_Katanabar/Txt_Gauge", Hud.m_pStamina, "Txt_Gauge" },
        { "SlotInfo/Txt_Weapon", LinkedArea(Hud.m_pInventorySlotInfo), "Txt_Weapon" },
        { "AInst_Arrow00/Txt_Arrow", Hud.m_pHitArrow[0], "Txt_Arrow" },
        { "AInst_Arrow01/Txt_Arrow", Hud.m_pHitArrow[1], "Txt_Arrow" },
        { "AInst_Arrow02/Txt_Arrow", Hud.m_pHitArrow[2], "Txt_Arrow" },
        { "AInst_Arrow03/Txt_Arrow", Hud.m_pHitArrow[3], "Txt_Arrow" },
    };
    for (const auto& [Name, Group, Text] : Labels)
        ReportDrawnText(Name, HUDImplementation::RetrieveText(Group, Text), OffX, OffY);
    // The split-screen HUD's killer-mode texts, its scores and its kill
    // messages, in the groups its page plays.
    const struct { const char* Group; const char* Text; } Killer[] = {
        { "Ainst_KillerChrono", "T_Time_Chrono" },
        { "Text_Killer_Points", "Txt_NbPoint" },
        { "Ainst_KillerObjective", "ObjectiveText" },
        { "Text_PlayerScore", "Score" },
        { "Text_Team1Score", "Score" },
        { "Text_Team2Score", "Score" },
        { "Text_KillList01", "Txt_PlayerName" },
        { "Text_KillList01", "Txt_NamePlayerKilled" },
        { "Text_KillList02", "Txt_NamePlayerKilled" },
    };
    for (const auto& [Group, Text] : Killer)
    {
        tuffa::Area* const Area = HUDImplementation::RetrieveArea(Hud.m_pPage, Group);
        ReportDrawnText(*(FString(Group) + "/" + Text), HUDImplementation::RetrieveText(Area, Text), OffX, OffY);
    }
}

// A text or rich text element of the area, by name.
static const tuffa::TextBase* TextElementOf(tuffa::Area* Area, const char* Name)
{
    tuffa::Element* const Element = Area ? tuffa::Util::FindElementInArea(Area, Name) : nullptr;
    const tuffa::Widget* const Widget = Element ? Element->GetWidget() : nullptr;
    if (!Widget || (!Widget->IsKindOf(tuffa::WidgetType::TEXT) && !Widget->IsKindOf(tuffa::WidgetType::RICH_TEXT)))
        return nullptr;
    return static_cast<const tuffa::TextBase*>(Widget);
}

static FString RgbText(const tuffa::TextRgb& Rgb)
{
    return FString::Printf("(%i, %i, %i)", (INT)Rgb.r, (INT)Rgb.g, (INT)Rgb.b);
}

// The colour command of the state that comes before its Run-th text run (white without one).
static tuffa::TextRgb RunColor(const tuffa::State* State, INT Run)
{
    tuffa::TextRgb Rgb;
    if (!State || !State->IsKindOf(tuffa::StateType::RICH_TEXT_STATE))
        return Rgb;
    const tuffa::RichTextState* const Rich = static_cast<const tuffa::RichTextState*>(State);
    for (unsigned i = 0; i < Rich->GetCommandCount() && Run >= 0; i++)
        if (const tuffa::TextCommand* const Command = Rich->GetCommand(i))
        {
            if (Command->GetType() == tuffa::TextCommandType::COLOR)
                Rgb = static_cast<const tuffa::ColorTextCommand*>(Command)->m_properties.m_value;
            else if (Command->GetType() == tuffa::TextCommandType::TEXT_STRING)
                Run--;
        }
    return Rgb;
}

// A rich text as its commands drew it in the last frame: its lines as
// wrapped, and each run of text (in the colour it has now and the colour of
// the element's first keyframe) or area drawn among its words.
static void ReportRichText(const char* Name, const tuffa::Element* Element)
{
    tuffa::Widget* const Widget = Element ? Element->GetWidget() : nullptr;
    if (!Widget || !Widget->IsKindOf(tuffa::WidgetType::RICH_TEXT) || !RenderOmbrix::S() ||
        !RenderOmbrix::S()->FindDrawnText(Widget))
        return;
    tuffa::RichText* const Rich = static_cast<tuffa::RichText*>(Widget);
    tuffa::ustring Text = Rich->GetStringStr();
    const INT Lines = Rich->m_wrapping ? Rich->Wrap(Text) : 1;
    const tuffa::State* const First = Element->GetNbKeyframe() > 0 ? Element->GetKeyframe(0)->GetState() : nullptr;
    FString Runs;
    INT Run = 0, At = 0;
    for (INT i = 0; i < Rich->GetTextCommandCount(); i++)
    {
        const tuffa::TextCommand* const Command = Rich->GetTextCommand(i, Text);
        if (!Command)
            continue;
        if (Command->GetType() == tuffa::TextCommandType::TEXT_STRING)
        {
            const INT Count = static_cast<const tuffa::TextStringTextCommand*>(Command)->m_properties.m_characterCount;
            Runs += FString::Printf("%s%i characters in %s from %s", Runs.Len() ? ", " : "", Count,
                                    *RgbText(RunColor(Widget->GetState(), Run)), *RgbText(RunColor(First, Run)));
            At += Count;
            Run++;
        }
        else if (Command->GetType() == tuffa::TextCommandType::AREA_INSTANCE)
        {
            const tuffa::Area* const Area = static_cast<const tuffa::AreaInstanceTextCommand*>(Command)->m_areaLink.GetArea();
            tuffa::Rect Box;
            if (Area)
                Area->GetBoundingBox(Box, false);
            Runs += FString::Printf("%sarea of %i x %i after character %i", Runs.Len() ? ", " : "",
                                    Area ? (INT)Box.GetWidth() : 0, Area ? (INT)Box.GetHeight() : 0, At);
        }
    }
    GLog->Logf("HUD rich text %s: %i lines; %s", Name, Lines, *Runs);
    // The kinds of command its drawn state holds, each once, in the order met.
    bool Seen[16] = {};
    FString Kinds;
    for (INT i = 0; i < Rich->GetTextCommandCount(); i++)
        if (const tuffa::TextCommand* const Command = Rich->GetTextCommand(i, Text))
        {
            const INT Kind = (INT)Command->GetType();
            if (Kind < 0 || Kind >= 16 || Seen[Kind])
                continue;
            Seen[Kind] = true;
            Kinds += FString::Printf("%s%s", Kinds.Len() ? " " : "",
                                     tuffa::Util::ms_tagTables[tuffa::Util::TEXT_COMMAND_TYPES][Kind]);
        }
    GLog->Logf("HUD rich text kinds %s: %s", Name, *Kinds);
}

// The same for the tutorial's panel.
static void ReportTutorialTexts(const HUDTutorial& Tutorial, INT OffX, INT OffY)
{
    // A tutorial's panel names its title and its hint so, and the label of
    // a button's glyph its hint shows.
    tuffa::Area* const Content = LinkedArea(Tutorial.m_pTutorial);
    for (const char* Name : { "Txt_TutoTitle", "Txt_TutoHint", "Txt_TutoStyles" })
    {
        const FString Path = FString("Ainst_TutoContent/") + Name;
        ReportDrawnText(*Path, TextElementOf(Content, Name), OffX, OffY);
        ReportRichText(*Path, Content ? tuffa::Util::FindElementInArea(Content, Name) : nullptr);
    }
    tuffa::Package* const Package = Tutorial.m_pPackage;
    tuffa::Area* const Glyph = Package ? tuffa::Util::FindAreaInPackage(Package, "A_Glyph_ButtonA") : nullptr;
    ReportDrawnText("Ainst_TutoContent/Txt_TutoHint/Txt_Glyph", TextElementOf(Glyph, "Txt_Glyph"), OffX, OffY);
    // The glyph's key as its keyframes have blended it at its area's time
    // (the page's), so a run can judge a blend between two later keyframes.
    const tuffa::Element* const Key = Glyph ? tuffa::Util::FindElementInArea(Glyph, "Key") : nullptr;
    if (Key && Key->GetWidget() && Key->GetWidget()->GetState())
    {
        const tuffa::ScreenColor::Channels Rgb = Key->GetWidget()->GetState()->m_properties.m_color.m_channels;
        GLog->Logf("HUD panel Ainst_TutoContent/Txt_TutoHint/Key: colour (%i, %i, %i) at %u ms, %i ms a frame", (INT)Rgb.r,
                   (INT)Rgb.g, (INT)Rgb.b, Glyph->GetTime(), (INT)Glyph->GetTimePerFrame());
    }
    // The style line's tip, drawn from the string table in an area of its own.
    tuffa::Area* const Tip = Package ? tuffa::Util::FindAreaInPackage(Package, "A_TutoTip") : nullptr;
    ReportDrawnText("Ainst_TutoContent/Txt_TutoStyles/Txt_Tip", TextElementOf(Tip, "Txt_Tip"), OffX, OffY);
}

// Where the texts of each viewport's HUD and of the tutorial's panel were
// drawn in the last frame.
void ReportHudTexts(UEngine* Engine)
{
    UTuffaUISubsystem* const Interface = Cast<UTuffaUISubsystem>(Engine->GetUserInterface());
    EngineOmbrix* const Host = Interface ? Interface->m_pEngine : nullptr;
    for (INT i = 0; Host && Engine->Client && i < EngineOmbrix::MAX_VIEWPORTS; i++)
    {
        const UViewport* const Viewport = i < Engine->Client->Viewports.Num() ? Engine->Client->Viewports(i) : nullptr;
        if (const HUDImplementation* const Hud = Host->m_pHUD[i]; Hud && Viewport)
            ReportHudTexts(*Hud, Viewport->OffX, Viewport->OffY);
    }
    // The tutorial's panel, on the first viewport's stack.
    const UViewport* const First =
        Host && Engine->Client && Engine->Client->Viewports.Num() ? Engine->Client->Viewports(0) : nullptr;
    if (First && Host->m_pTutorial)
        ReportTutorialTexts(*Host->m_pTutorial, First->OffX, First->OffY);
}

// The viewport's HUD texts as the last frame drew them, before its
// scoreboard covers them: that frame's number (the video copies a frame at
// the start of the next one), then a line for each text.
static void HudCovered(const HUDImplementation& Hud, INT Index, const UViewport& Viewport)
{
    GLog->Logf("Scoreboard of viewport %i: over frame %llu", Index, (unsigned long long)(GCNDisplayCopies() + 1));
    ReportHudTexts(Hud, Viewport.OffX, Viewport.OffY);
}

void FillHudTextHooks()
{
    GTextWatch.HudCovered = &HudCovered;
}
