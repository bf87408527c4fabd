/*=============================================================================
    TextLayout.h: laying text out in lines.

    A TextInfo is built for one layout of one widget: the current style, the
    box and alignment, the pen, and the metrics of every line (five lines
    inline, the rest in a vector). Four passes use it: wrapping inserts soft
    breaks (1), ellipsis cuts a line that does not fit and ends it with
    "...", the metrics pass measures each line, and drawing places it.
    Line feeds (10) are hard breaks; the text ends at its first 0.
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "Geometry.h"

namespace tuffa
{

class Font;
class FontFamily;
class TextHandler;

// The cache of a text's first line; dirty (all -1) when text or settings change.
class TextDrawInfo
{
public:
    void SetDirty() { m_lineCount = m_firstLineCharacterCount = m_firstLinePixelLength = -1; }
    bool IsDirty() const { return m_firstLineCharacterCount < 0; }

    int16_t m_lineCount = -1;
    int16_t m_firstLineCharacterCount = -1;
    int16_t m_firstLinePixelLength = -1;
};

struct WrapInfo
{
    int32_t m_usedWidth = 0;
    int32_t m_lineStart = 0;
    int32_t m_lastBreak = -1;
};

struct EllipsisInfo
{
    int32_t m_usedWidth = 0;
};

struct LineInfo
{
    int32_t m_nbSpaces = 0;
    float m_unused[2] = {};
    int32_t m_nbTrailingSpaces = 0;
    float m_trailingWidth = 0.0f;
};

class TextInfo
{
public:
    enum AlignmentX : int32_t { E_LEFT = 0, E_CENTER = 1, E_RIGHT = 2, E_JUSTIFY = 3 };
    enum AlignmentY : int32_t { E_TOP = 0, E_CENTER_VERT = 1, E_BOTTOM = 2 };
    static constexpr int NB_INLINE_LINES = 5;

    struct TextLineInfo
    {
        int16_t m_spaceWidth = 0, m_height = 0, m_width = 0, m_ascent = 0, m_descent = 0, m_charCount = 0;
    };

    static const AlignmentX ms_defaultAlignmentX;
    static const AlignmentY ms_defaultAlignmentY;
    static const bool ms_defaultIsBold, ms_defaultIsUnderlined, ms_defaultIsItalic, ms_defaultIsWrapping,
        ms_defaultIsClipping, ms_defaultIsShowingEllipsis, ms_defaultIsAutoSized;
    static const float ms_defaultRelativeOffsetY;
    static const int16_t ms_defaultAbsoluteOffsetY;
    static const ScreenColor ms_defaultShadowColor;
    static const int8_t ms_defaultShadowOffsetX;
    static const int8_t ms_defaultShadowOffsetY;
    static const uint16_t ms_defaultHeight;
    static const int16_t ms_defaultLeading;
    static const int16_t ms_defaultTracking;
    static const float ms_defaultOffsetX;
    static const uint16_t ms_defaultCharacterCount;
    static const int32_t ms_defaultInterpolationType;

    TextInfo() { SetDefaults(); }
    virtual ~TextInfo();
    TextInfo(const TextInfo&) = delete;
    TextInfo& operator=(const TextInfo&) = delete;

    void SetDefaults();

    // Line records.
    void MoveToFirstLine();
    void MoveToNextLine();
    void CreateNextLine();
    int16_t GetCurrentSpaceWidth() const { return m_currentLine->m_spaceWidth; }
    int16_t GetCurrentLineHeight() const { return m_currentLine->m_height; }
    int16_t GetCurrentLineWidth() const { return m_currentLine->m_width; }
    int16_t GetCurrentLineAscent() const { return m_currentLine->m_ascent; }
    int16_t GetCurrentLineDescent() const { return m_currentLine->m_descent; }
    int16_t GetCurrentLineCharCount() const { return m_currentLine->m_charCount; }
    void SetCurrentSpaceWidth(int w) { m_currentLine->m_spaceWidth = int16_t(w); }
    void SetCurrentLineHeight(int h);
    void SetCurrentLineWidth(int w);
    void SetCurrentLineAscent(int a) { m_currentLine->m_ascent = int16_t(a); }
    void SetCurrentLineDescent(int d) { m_currentLine->m_descent = int16_t(d); }
    void SetCurrentLineCharCount(int n) { m_currentLine->m_charCount = int16_t(n); }
    void IncrementCurrentLineCharCount() { ++m_currentLine->m_charCount; }
    void CopyLineInfo(const TextInfo& other);
    const TextLineInfo& GetLine(int index) const;

    // Metrics.
    Font* GetFont() const;
    float GetFontScale() const;
    float GetTrackingRatio() const;
    int GetWidth() const { return m_box.m_right - m_box.m_left; }
    bool IsSeparator(const ustring& text) const;
    int GetAlignmentXOffset() const;
    static int GetAlignmentXOffset(AlignmentX alignment, float lineWidth, int boxWidth, bool autoSize);
    int GetAlignmentYOffset() const;
    int GetCurrentPosY() const;
    bool IsVisible(int y) const;

    // The passes over one run of characters, from the character index on.
    void WrapRun(ustring& text, WrapInfo& info, uint32_t count);
    // False once the text was cut: later runs see no more text.
    bool PutEllipsisRun(ustring& text, EllipsisInfo& info, uint32_t count);
    void ComputePlainLineInfo(const ustring& text);
    bool ComputeRunLineInfo(const ustring& text, LineInfo& line, uint32_t count);

    FontFamily* m_fontFamily;
    bool m_bold : 1, m_underlined : 1, m_italic : 1;
    ScreenColor m_color;
    ScreenColor m_shadowColor;
    int8_t m_shadowOffsetX, m_shadowOffsetY;
    int16_t m_tracking;
    int16_t m_height;
    float m_offsetX;
    float m_penX;
    float m_offsetY;
    float m_lineY;
    Rect m_box;
    int32_t m_lineCount;
    int32_t m_lineIndex;
    int32_t m_characterIndex;
    int32_t m_lineStart;
    float m_relativeOffsetY;
    int16_t m_absoluteOffsetY;
    int16_t m_leading;
    bool m_clipping, m_autoSize;
    AlignmentX m_alignmentX;
    AlignmentY m_alignmentY;
    int16_t m_maximumLineWidth;
    int16_t m_totalHeight;
    TextLineInfo m_lines[NB_INLINE_LINES];
    Vector<TextLineInfo>* m_moreLines = nullptr;     // owned
    TextLineInfo* m_currentLine;
    TextHandler* m_textHandler;
    bool m_lastLineDisplayed, m_lastLinePassedBottom;
    int32_t m_interpolation;
    TextDrawInfo* m_drawInfo;

private:
    int Advance(char16_t c) const;
};

} // namespace tuffa
