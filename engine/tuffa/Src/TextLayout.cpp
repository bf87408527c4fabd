/*=============================================================================
    TextLayout.cpp: text layout: the line records, font metrics, wrapping,
    ellipsis and plain-text measures.
=============================================================================*/
#include "TuffaPrivate.h"

#include <cmath>

namespace tuffa
{

// Measures text and breaks it into lines. A TextInfo holds the first NB_INLINE_LINES line records
// inside itself and puts further ones in a vector allocated on need; m_currentLine points at the
// record in use. WrapRun and PutEllipsisRun edit the string itself, inserting character 1 as a
// soft break or replacing the tail with dots. The two line-info passes then read these breaks and
// store width, height and character count per line. Runs of one text hand on their place through
// m_characterIndex, so they must come in text order. Alignment and vertical position are derived
// from the stored sizes.
const TextInfo::AlignmentX TextInfo::ms_defaultAlignmentX = TextInfo::E_LEFT;
const TextInfo::AlignmentY TextInfo::ms_defaultAlignmentY = TextInfo::E_TOP;
const bool TextInfo::ms_defaultIsBold = false;
const bool TextInfo::ms_defaultIsUnderlined = false;
const bool TextInfo::ms_defaultIsItalic = false;
const bool TextInfo::ms_defaultIsWrapping = false;
const bool TextInfo::ms_defaultIsClipping = false;
const bool TextInfo::ms_defaultIsShowingEllipsis = false;
const bool TextInfo::ms_defaultIsAutoSized = false;
const float TextInfo::ms_defaultRelativeOffsetY = 0.0f;
const int16_t TextInfo::ms_defaultAbsoluteOffsetY = 0;
const ScreenColor TextInfo::ms_defaultShadowColor;
const int8_t TextInfo::ms_defaultShadowOffsetX = 0;
const int8_t TextInfo::ms_defaultShadowOffsetY = 0;
const uint16_t TextInfo::ms_defaultHeight = 10;
const int16_t TextInfo::ms_defaultLeading = 10;
const int16_t TextInfo::ms_defaultTracking = 0;
const float TextInfo::ms_defaultOffsetX = 0.0f;
const uint16_t TextInfo::ms_defaultCharacterCount = 0;
const int32_t TextInfo::ms_defaultInterpolationType = 0;

// The extra-line vector was built by placement new in Malloc storage, so it is destroyed by hand
// and then given to Free; a plain delete would not match that allocation.
TextInfo::~TextInfo()
{
    if (m_moreLines)
    {
        m_moreLines->~Vector<TextLineInfo>();
        Free(m_moreLines);
    }
}

void TextInfo::SetDefaults()
{
    m_fontFamily = nullptr;
    m_bold = m_underlined = m_italic = false;
    m_color = State::ms_defaultColor;
    m_shadowColor = ms_defaultShadowColor;
    m_shadowOffsetX = m_shadowOffsetY = 0;
    m_tracking = 0;
    m_height = 10;
    m_offsetX = m_penX = m_offsetY = m_lineY = 0.0f;
    m_box = RectState::ms_defaultRect;
    m_lineCount = 1;
    m_lineIndex = m_characterIndex = m_lineStart = 0;
    m_relativeOffsetY = 0.0f;
    m_absoluteOffsetY = 0;
    m_leading = 0;
    m_clipping = m_autoSize = false;
    m_alignmentX = E_LEFT;
    m_alignmentY = E_TOP;
    m_maximumLineWidth = m_totalHeight = 0;
    for (TextLineInfo& line : m_lines)
        line = TextLineInfo();
    // Emptied but not freed, so a reused object keeps its vector for the next long text.
    if (m_moreLines)
        m_moreLines->clear();
    // The line setters write through this pointer without testing it, so it must point at a record
    // before they run.
    m_currentLine = &m_lines[0];
    m_textHandler = nullptr;
    m_lastLineDisplayed = m_lastLinePassedBottom = false;
    m_interpolation = 0;
    m_drawInfo = nullptr;
}

// ----------------------------------------------------------------------------
// Line records.
// ----------------------------------------------------------------------------
void TextInfo::MoveToFirstLine()
{
    m_lineY = 0.0f;
    m_lineIndex = 0;
    m_currentLine = &m_lines[0];
}

// Ensures that a record exists after the current one. One push_back is enough because lines are
// made one at a time. If the allocation fails it returns quietly, and MoveToNextLine falls back to
// the last inline record.
void TextInfo::CreateNextLine()
{
    const int32_t next = m_lineIndex + 1;
    if (next < NB_INLINE_LINES)
        return;
    if (!m_moreLines)
    {
        void* storage = Malloc(sizeof(Vector<TextLineInfo>), nullptr);
        if (!storage)
            return;
        m_moreLines = new (storage) Vector<TextLineInfo>();
    }
    if (m_moreLines->size() < size_t(next - NB_INLINE_LINES + 1))
    {
        m_moreLines->push_back(TextLineInfo());
        // Growing may move the records: the current one is found again by its index.
        if (m_lineIndex >= NB_INLINE_LINES && size_t(m_lineIndex - NB_INLINE_LINES) < m_moreLines->size())
            m_currentLine = &(*m_moreLines)[size_t(m_lineIndex - NB_INLINE_LINES)];
    }
}

// The old line's height is added before the index moves, so m_lineY is the distance from the first
// line to the new one. Callers set m_characterIndex to the new line's first character beforehand,
// because it becomes m_lineStart here.
void TextInfo::MoveToNextLine()
{
    m_lineY += float(GetCurrentLineHeight() + m_leading);
    ++m_lineIndex;
    m_penX = 0.0f;
    m_lineStart = m_characterIndex;
    if (m_lineIndex < NB_INLINE_LINES)
        m_currentLine = &m_lines[m_lineIndex];
    else if (m_moreLines && size_t(m_lineIndex - NB_INLINE_LINES) < m_moreLines->size())
        m_currentLine = &(*m_moreLines)[size_t(m_lineIndex - NB_INLINE_LINES)];
    else
        m_currentLine = &m_lines[NB_INLINE_LINES - 1];  // a line that could not be made writes over the last
}

// Corrects the running total instead of summing all lines again: the old height goes out and the
// new one comes in. On a second line with leading 2, raising the height from 0 to 10 turns a total
// of 20 into 32.
void TextInfo::SetCurrentLineHeight(int h)
{
    m_totalHeight = int16_t(m_totalHeight + h - m_currentLine->m_height);
    m_currentLine->m_height = int16_t(h);
    if (m_lineIndex > 0)
        m_totalHeight = int16_t(m_totalHeight + m_leading);
}

// The maximum only grows here: a later, smaller width for the same line does not lower it.
void TextInfo::SetCurrentLineWidth(int w)
{
    m_currentLine->m_width = int16_t(w);
    if (w > m_maximumLineWidth)
        m_maximumLineWidth = int16_t(w);
}

// There is no range check: index must be below the number of records made, and from
// NB_INLINE_LINES on the vector must exist.
const TextInfo::TextLineInfo& TextInfo::GetLine(int index) const
{
    if (index < NB_INLINE_LINES)
        return m_lines[index];
    return (*m_moreLines)[size_t(index - NB_INLINE_LINES)];
}

void TextInfo::CopyLineInfo(const TextInfo& other)
{
    m_lineCount = other.m_lineCount;
    m_maximumLineWidth = other.m_maximumLineWidth;
    m_totalHeight = other.m_totalHeight;
    for (int i = 0; i < NB_INLINE_LINES; ++i)
        m_lines[i] = other.m_lines[i];
    if (!other.m_moreLines)
        return;
    if (!m_moreLines)
    {
        void* storage = Malloc(sizeof(Vector<TextLineInfo>), nullptr);
        if (!storage)
            return;
        m_moreLines = new (storage) Vector<TextLineInfo>();
    }
    *m_moreLines = *other.m_moreLines;
    // The assignment may have moved the extra records, so a pointer into them cannot be kept; the
    // inline records never move.
    m_currentLine = &m_lines[0];
    m_lineIndex = 0;
}

// ----------------------------------------------------------------------------
// Metrics.
// ----------------------------------------------------------------------------
Font* TextInfo::GetFont() const
{
    return m_fontFamily ? m_fontFamily->GetFont() : nullptr;
}

// Height 24 with a font of size 12 gives 2.0. Fixed-size fonts, a missing font and size 0 all give
// 1, which also avoids a division by zero.
float TextInfo::GetFontScale() const
{
    const Font* font = GetFont();
    if (!font || !font->IsScalable() || font->m_size == 0)
        return 1.0f;
    return float(m_height) / float(font->m_size);
}

// Tracking is in thousandths of the text height: height 20 and tracking 50 add 1.0 pixel per gap.
// Fonts that do not scale use their own size instead of m_height.
float TextInfo::GetTrackingRatio() const
{
    const Font* font = GetFont();
    if (!font)
        return 0.0f;
    if (font->IsScalable())
        return float(m_height) * float(m_tracking) / 1000.0f;
    return float(m_tracking) * float(font->m_size) / 1000.0f;
}

// Tests the character at m_characterIndex, not one passed in, so WrapRun moves that index before
// asking. An index outside the text is no separator.
bool TextInfo::IsSeparator(const ustring& text) const
{
    if (m_characterIndex < 0 || size_t(m_characterIndex) >= text.size())
        return false;
    switch (text[size_t(m_characterIndex)])
    {
    case u' ': case u'-': case u',': case u'.': case u':': case u';': case u'/': return true;
    default: return false;
    }
}

// With a box of 100 and a line of 40, centred gives 30 and right gives 60. Auto-sized text has no
// box to fill, so its offsets run back from the anchor: -20 and -40. Justified lines start at 0,
// as left ones do.
int TextInfo::GetAlignmentXOffset(AlignmentX alignment, float lineWidth, int boxWidth, bool autoSize)
{
    switch (alignment)
    {
    case E_CENTER: return autoSize ? -int(lineWidth * 0.5f) : (boxWidth - int(lineWidth)) / 2;
    case E_RIGHT: return autoSize ? -int(lineWidth) : boxWidth - int(lineWidth);
    default: return 0;
    }
}

int TextInfo::GetAlignmentXOffset() const
{
    return GetAlignmentXOffset(m_alignmentX, float(GetCurrentLineWidth()), GetWidth(), m_autoSize);
}

int TextInfo::GetAlignmentYOffset() const
{
    // Text taller than its box gets a negative offset: 60 in a box of 40 gives -10 when centred
    // and -20 at the bottom.
    const int boxHeight = m_box.m_bottom - m_box.m_top;
    switch (m_alignmentY)
    {
    case E_CENTER_VERT: return m_autoSize ? -(m_totalHeight / 2) : (boxHeight - m_totalHeight) / 2;
    case E_BOTTOM: return m_autoSize ? -m_totalHeight : boxHeight - m_totalHeight;
    default: return 0;
    }
}

static int DisplayHeight()
{
    return DisplayStack::ms_singleton ? DisplayStack::ms_singleton->m_displayHeight : 480;
}

// Here y grows upward from the bottom of the display, so heights and offsets are subtracted. With
// a display of 480, line height 20, m_lineY 40 and no other offset, the result is 420.
int TextInfo::GetCurrentPosY() const
{
    const float y = float(DisplayHeight()) - float(GetCurrentLineHeight()) - m_lineY - m_offsetY +
                    m_relativeOffsetY * float(m_totalHeight) + float(m_absoluteOffsetY) - float(GetAlignmentYOffset());
    return int(TruncToCoordinate(y));
}

bool TextInfo::IsVisible(int y) const
{
    if (!m_clipping || m_autoSize)
        return true;
    const int display = DisplayHeight();
    // The box is flipped into the upward y of GetCurrentPosY, and the line must fit whole. Display
    // 480, a box from 0 to 100 and line height 20 accept y from 380 to 460.
    return y <= display - GetCurrentLineHeight() && y >= m_box.m_top + display - m_box.m_bottom;
}

int TextInfo::Advance(char16_t c) const
{
    const Font* font = GetFont();
    return font ? font->GetCharLength(c) : 0;
}

// ----------------------------------------------------------------------------
// Wrapping, ellipsis and plain-text metrics.
// ----------------------------------------------------------------------------
void TextInfo::WrapRun(ustring& text, WrapInfo& info, uint32_t count)
{
    // Adds up widths until the box overflows, then inserts character 1 and measures again from the
    // new line's start. With characters 10 wide, a box of 40 and no tracking, "ab cd" overflows at
    // d (50); the last separator is index 2, so the break goes in at index 3 and measuring resumes
    // at c. The info argument carries the used width, line start and last break on to the next
    // run.
    const float scale = GetFontScale();
    const float tracking = GetTrackingRatio();
    size_t end = size_t(m_characterIndex) + count;
    size_t measuredFirst = size_t(m_characterIndex);
    float sum = 0.0f;
    size_t i = size_t(m_characterIndex);
    for (; i < end && i < text.size() && text[i] != 0; ++i)
    {
        const char16_t c = text[i];
        if (c == 10)
        {
            ++m_lineCount;
            info = WrapInfo{0, int32_t(i + 1), -1};
            sum = 0.0f;
            measuredFirst = i + 1;
            continue;
        }
        if (c == 13)
            continue;
        sum += float(Advance(c));
        // Tracking counts the gaps between measured characters, one fewer than the characters;
        // m_usedWidth adds what earlier runs put on this line.
        const float w = sum * scale + float(info.m_usedWidth) + tracking * float(i - measuredFirst);
        if (w <= float(GetWidth()))
        {
            m_characterIndex = int32_t(i);
            if (IsSeparator(text))
                info.m_lastBreak = int32_t(i);
            continue;
        }
        size_t at;
        // Break places in order of choice: after an overflowing space, which stays at the end of
        // the old line; after the last separator of this line; otherwise before the character that
        // did not fit.
        if (c == u' ')
            at = i + 1;
        else if (info.m_lastBreak >= info.m_lineStart && info.m_lastBreak >= 0)
            at = size_t(info.m_lastBreak) + 1;
        else if (int32_t(i) != info.m_lineStart)
            at = i;
        else
            continue;   // one character wider than the box keeps its line
        text.insert(text.begin() + ptrdiff_t(at), char16_t(1));
        // The inserted break is not part of count; without this step the run would end one
        // character early for each break.
        ++end;
        ++m_lineCount;
        info = WrapInfo{0, int32_t(at + 1), -1};
        sum = 0.0f;
        measuredFirst = at + 1;
        i = at;     // the loop steps to the new line's first character
    }
    // This includes the gap after the last character, because the next run continues on the same
    // line.
    if (sum > 0.0f)
        info.m_usedWidth += int(sum * scale + tracking * float(i - measuredFirst));
    m_characterIndex = int32_t(i);
}

// Cuts at the first character that leaves no room for the dots, or at a line feed, and drops
// everything after it. False tells the caller that the text was cut. With a box of 100, dots 15
// wide and twelve characters of 10, index 8 reaches 90, over the limit of 85, so eight characters
// and the dots remain.
bool TextInfo::PutEllipsisRun(ustring& text, EllipsisInfo& info, uint32_t count)
{
    static const char16_t ellipsis[] = u"...";
    const Font* font = GetFont();
    const float scale = GetFontScale();
    const float tracking = GetTrackingRatio();
    const int ellipsisWidth = font ? int(float(font->GetStringLength(ellipsis)) * scale) : 0;
    size_t textEnd = 0;
    while (textEnd < text.size() && text[textEnd] != 0)
        ++textEnd;
    const size_t end = std::min(size_t(m_characterIndex) + count, textEnd);
    float sum = 0.0f;
    for (size_t i = size_t(m_characterIndex); i < end; ++i)
    {
        const char16_t c = text[i];
        sum += float(Advance(c));
        // The text's very last character needs no dots after it, so it may use the full width.
        const int limit = i + 1 == textEnd ? GetWidth() : GetWidth() - ellipsisWidth;
        const float w = sum * scale + float(info.m_usedWidth) + tracking * float(i + 3);
        if (w > float(limit) || c == 10)
        {
            text.replace(i, textEnd - i, ellipsis);
            m_characterIndex = int32_t(i);
            return false;
        }
    }
    // Tracking is left out because the width test counts it from the start of the text through i +
    // 3; adding it here would count it twice.
    info.m_usedWidth += int(sum * scale);
    m_characterIndex = int32_t(end);
    return true;
}

void TextInfo::ComputePlainLineInfo(const ustring& text)
{
    // Handles text in a single font: any character below 32 ends a line, and a zero or the end of
    // the string ends the text. It finishes on the first line again, ready for a pass that walks
    // the lines.
    const Font* font = GetFont();
    if (!font)
        return;
    const float scale = GetFontScale();
    const float tracking = GetTrackingRatio();
    const int lineHeight = font->IsScalable() ? m_height : font->m_size;
    const int spaceAdvance = font->GetCharLength(u' ');
    size_t start = 0;
    for (;;)
    {
        size_t end = start;
        while (end < text.size() && text[end] >= 32)
            ++end;
        int count = int(end - start), trailing = 0, spaces = 0;
        while (trailing < count && text[start + size_t(count - trailing - 1)] == u' ')
            ++trailing;
        for (int k = 0; k < count - trailing; ++k)
            spaces += text[start + size_t(k)] == u' ';
        int width;
        // A count of zero or more means that the first line was measured before, so its stored
        // width is reused; a negative count means not yet measured.
        if (m_lineIndex == 0 && m_drawInfo && m_drawInfo->m_firstLineCharacterCount >= 0)
        {
            count = m_drawInfo->m_firstLineCharacterCount;
            width = m_drawInfo->m_firstLinePixelLength;
        }
        else
        {
            const ustring line = text.substr(start, end - start);
            // Trailing spaces do not count towards the width, so they cannot shift aligned text.
            // With letters 10 wide, spaces 5 and tracking 2, "ab" and two spaces give 30 - 10 + 2
            // = 22.
            width = int(float(font->GetStringLength(line.c_str()) - trailing * spaceAdvance) * scale +
                        tracking * float(count - trailing - 1));
            if (m_lineIndex == 0 && m_drawInfo)
            {
                m_drawInfo->m_firstLineCharacterCount = int16_t(count);
                m_drawInfo->m_firstLinePixelLength = int16_t(width);
            }
        }
        SetCurrentLineWidth(width);
        SetCurrentLineCharCount(count);
        SetCurrentLineHeight(lineHeight);
        const bool softBreak = end < text.size() && text[end] == 1;
        // Only lines ended by a soft break are stretched, so a paragraph's last line keeps its
        // natural spacing. A width of 88 in a box of 100 with 3 inner spaces gives 4 extra pixels
        // each; any remainder is dropped.
        if (m_alignmentX == E_JUSTIFY && softBreak)
            SetCurrentSpaceWidth(spaces ? (GetWidth() - width) / spaces : 0);
        if (end >= text.size() || text[end] == 0)
            break;
        // The order matters: MoveToNextLine takes this index as the line start and needs the
        // record that CreateNextLine makes.
        m_characterIndex = int32_t(end + 1);
        CreateNextLine();
        MoveToNextLine();
        start = end + 1;
    }
    MoveToFirstLine();
}

} // namespace tuffa

namespace tuffa
{

// Measures one run of text that may mix fonts. The current line, its stored width and the space
// counts in line carry over from the run before. Returns true while text remains after the run.
bool TextInfo::ComputeRunLineInfo(const ustring& text, LineInfo& line, uint32_t count)
{
    const Font* font = GetFont();
    const float scale = GetFontScale();
    const float tracking = GetTrackingRatio();
    // Left-aligned text in a fixed box needs no line width, so the width steps are skipped for it.
    const bool measure = m_alignmentX != E_LEFT || m_autoSize;
    const int lineHeight = !font ? 0 : font->IsScalable() ? m_height : font->m_size;
    float earlier = float(GetCurrentLineWidth());
    float sum = 0.0f;
    int characters = 0;
    size_t end = size_t(m_characterIndex) + count;
    size_t i = size_t(m_characterIndex);
    for (; i < end && i < text.size() && text[i] != 0; ++i)
    {
        // Tested before the break check, so an empty line gets a height too; the line ends up as
        // tall as the tallest font on it.
        if (GetCurrentLineHeight() < lineHeight)
            SetCurrentLineHeight(lineHeight);
        const char16_t c = text[i];
        if (c == u' ' && m_alignmentX == E_JUSTIFY)
            ++line.m_nbSpaces;
        if (c == 10 || c == 1)
        {
            if (c == 1)
                ++end;  // soft breaks are not in the count
            if (measure)
            {
                const float width = earlier + scale * (sum - line.m_trailingWidth) +
                                    tracking * float(characters - line.m_nbTrailingSpaces - 1);
                SetCurrentLineWidth(int(width));
                const int spaces = line.m_nbSpaces - line.m_nbTrailingSpaces;
                if (m_alignmentX == E_JUSTIFY)
                    SetCurrentSpaceWidth(c == 1 && spaces > 0 ? int((float(GetWidth()) - width) / float(spaces)) : 0);
            }
            m_characterIndex = int32_t(i + 1);
            CreateNextLine();
            MoveToNextLine();
            line = LineInfo();
            sum = 0.0f;
            characters = 0;
            earlier = 0.0f;
            ++m_lineCount;
            continue;
        }
        if (c == 13)
            continue;
        const float advance = float(font ? font->GetCharLength(c) : 0);
        sum += advance;
        m_penX += tracking;
        if (c == u' ')
        {
            ++line.m_nbTrailingSpaces;
            line.m_trailingWidth += advance;
        }
        else
        {
            line.m_nbTrailingSpaces = 0;
            line.m_trailingWidth = 0.0f;
        }
        // A negative offset raises the text and a positive one lowers it; the line keeps the
        // largest of each, so offsets of -4 and 3 give ascent 4 and descent 3.
        if (-m_offsetY > float(GetCurrentLineAscent()))
            SetCurrentLineAscent(int(-m_offsetY));
        if (m_offsetY > float(GetCurrentLineDescent()))
            SetCurrentLineDescent(int(m_offsetY));
        IncrementCurrentLineCharCount();
        ++characters;
    }
    const bool ended = i >= text.size() || text[i] == 0;
    if (measure)
    {
        // Between runs the gap after the last character counts, because more text follows; at the
        // end of the text that gap and those of the trailing spaces are taken off.
        float width = earlier + sum * scale + tracking * float(characters);
        if (ended)
            width -= tracking * float(line.m_nbTrailingSpaces + 1);
        SetCurrentLineWidth(int(width));
    }
    m_characterIndex = int32_t(i);
    return !ended;
}

} // namespace tuffa
