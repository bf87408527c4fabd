/*=============================================================================
    HudSubtitles.cpp: timed subtitles from one localised string.

    The string is a run of segments, each ended by a timing tag "{n}": the
    next segment begins n seconds after the start of the sequence (not after
    the previous segment); the text after the last tag shows for 4 seconds.
    Two backslashes in a row start a new line; a segment shows at most four
    lines of at most 34 characters. The level clock drives the times, so
    subtitles wait while the level's time stands still.

    Each HUD pushes its own handler on its page while subtitles run and takes
    only that one off again: two HUDs never share one, and the page's other
    handlers stay.
=============================================================================*/
#include "HudPrivate.h"

#include <climits>

using namespace hud;

// A segment, up to its closing brace, lies within this many characters of the text still to show.
static constexpr size_t SEGMENT_WINDOW = 2000;
static constexpr size_t LINE_LENGTH = 34;
// The last segment shows for this long after the one before it ends.
static constexpr double LAST_SEGMENT_SECONDS = 4.0;
// The subtitle group's show sequence starts here.
static constexpr int SUBTITLES_SHOW_FRAME = 1;

bool SubtitlesHandler::OnTick(tuffa::Page& page, unsigned int ms)
{
    if (!m_pHud || &page != m_pHud->m_pPage)
        return tuffa::PageHandler::OnTick(page, ms);
    // The tick may end the subtitles and take this handler off the page.
    const tuffa::RefPtr<SubtitlesHandler> KeepAlive(this);
    return m_pHud->Tick(float(ms));
}

void HUDImplementation::StartDisplaySubtitles(FString& Key)
{
    StopDisplaySubtitles();
    if (!m_pSubtitlesText[0] || !m_pSubtitles || appStricmp(*Key, "") == 0)
        return;
    if (!m_pSubtitlesHandler && m_pPage)
    {
        SubtitlesHandler* const Handler = new SubtitlesHandler(this);
        if (!Handler)
            return;
        m_pSubtitlesHandler = Handler;
        m_pPage->PushPageHandler(m_pSubtitlesHandler);
    }
    m_WideAllTexts = GetLocalizedWString(Key);
    m_dTimeStart = m_dTimeLine = GetSeconds(m_pCurLevel);
}

void HUDImplementation::RemoveSubtitlesHandler()
{
    if (!m_pSubtitlesHandler)
        return;
    if (m_pPage)
    {
        auto& Handlers = m_pPage->m_pageHandlers;
        for (size_t i = Handlers.size(); i-- > 0;)
            if (Handlers[i].Get() == m_pSubtitlesHandler.Get())
                Handlers.erase(Handlers.begin() + i);
    }
    m_pSubtitlesHandler->m_pHud = nullptr;
    m_pSubtitlesHandler = tuffa::RefPtr<SubtitlesHandler>();
}

void HUDImplementation::StopDisplaySubtitles()
{
    if (m_pSubtitles)
    {
        Show(m_pSubtitles, false);
        m_pSubtitles->SetPlaying(false, false);
    }
    RemoveSubtitlesHandler();
    m_WideAllTexts.clear();
}

// The decimal number at the start of Text, 0 when there is none; large values saturate.
static int ReadTag(const tuffa::ustring& Text)
{
    size_t i = 0;
    const bool bNegative = i < Text.size() && Text[i] == u'-';
    if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+'))
        i++;
    long long Value = 0;
    for (; i < Text.size() && Text[i] >= u'0' && Text[i] <= u'9'; i++)
    {
        Value = Value * 10 + (Text[i] - u'0');
        if (Value > INT_MAX)
            Value = INT_MAX;
    }
    return int(bNegative ? -Value : Value);
}

bool HUDImplementation::Tick(float)
{
    if (!m_pSubtitlesText[0] || !m_pSubtitles)
        return true;
    const double Now = GetSeconds(m_pCurLevel);
    if (m_dTimeLine >= Now)
        return true;
    if (m_WideAllTexts.empty())
    {
        StopDisplaySubtitles();
        return true;
    }
    for (tuffa::Text* Text : m_pSubtitlesText)
        if (Text)
            Text->SetString(tuffa::ustring());

    // Braces count only inside the window, and a tag needs its closing brace after the opening one.
    const tuffa::ustring Window = m_WideAllTexts.substr(0, SEGMENT_WINDOW);
    const size_t Open = Window.find(u'{');
    const size_t Close = Open == tuffa::ustring::npos ? Open : Window.find(u'}', Open);
    tuffa::ustring Segment;
    if (Close != tuffa::ustring::npos)
    {
        Segment = Window.substr(0, Open);
        m_dTimeLine = m_dTimeStart + ReadTag(Window.substr(Open + 1, Close - Open - 1));
        m_WideAllTexts.erase(0, Close + 1);
    }
    else
    {
        Segment = Window;
        m_WideAllTexts.clear();
        m_dTimeLine += LAST_SEGMENT_SECONDS;
    }
    if (!Segment.empty())
        ShowSubtitleSegment(Segment);
    return true;
}

void HUDImplementation::ShowSubtitleSegment(const tuffa::ustring& Segment)
{
    tuffa::ustring Lines[NB_SUBTITLE_LINES];
    INT Count = 0;
    for (size_t Start = 0; Count < NB_SUBTITLE_LINES;)
    {
        const size_t Break = Segment.find(u"\\\\", Start);
        Lines[Count++] = Segment.substr(Start, Break == tuffa::ustring::npos ? Break : Break - Start);
        if (Break == tuffa::ustring::npos)
            break;
        Start = Break + 2;
    }
    // One line sits on slot 1, two on slots 1 and 2, more from slot 0 down.
    const INT FirstSlot = Count <= 2 ? 1 : 0;
    for (INT i = 0; i < Count; i++)
        if (tuffa::Text* const Text = m_pSubtitlesText[FirstSlot + i])
            Text->SetString(Lines[i].substr(0, LINE_LENGTH));
    Show(m_pSubtitles, true);
    PlayFrom(m_pSubtitles, SUBTITLES_SHOW_FRAME);
}
