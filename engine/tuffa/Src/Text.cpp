/*=============================================================================
    Text.cpp: drawing text: the property commands that set the style, the
    string command's draw, wrap and ellipsis steps, and the text widgets.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

// ----------------------------------------------------------------------------
// Property commands set the style.
// ----------------------------------------------------------------------------
void ApplyTextProperty(int32_t kind, const void* value, TextInfo& info)
{
    // The kind decides what value points to: a TextRgb for colours, a byte for opacity, a float
    // for the font height and offsets, and so on. A caller that pairs them wrongly reads foreign
    // memory. Kinds without a case leave info as it was.
    switch (kind)
    {
    case TextCommandType::FONT: info.m_fontFamily = *static_cast<FontFamily* const*>(value); break;
    case TextCommandType::COLOR:
    case TextCommandType::SHADOW_COLOR:
    {
        // Only red, green and blue are written. Alpha belongs to the opacity command, so a colour
        // change in the middle of a text keeps the current opacity.
        const TextRgb& rgb = *static_cast<const TextRgb*>(value);
        ScreenColor& color = kind == TextCommandType::COLOR ? info.m_color : info.m_shadowColor;
        color.m_channels.r = rgb.r;
        color.m_channels.g = rgb.g;
        color.m_channels.b = rgb.b;
        break;
    }
    case TextCommandType::OPACITY:
        // One value goes to both alphas, so the shadow fades together with its text.
        info.m_color.m_channels.a = info.m_shadowColor.m_channels.a = *static_cast<const uint8_t*>(value);
        break;
    case TextCommandType::BOLD: info.m_bold = *static_cast<const bool*>(value); break;
    case TextCommandType::ITALIC: info.m_italic = *static_cast<const bool*>(value); break;
    case TextCommandType::UNDERLINE: info.m_underlined = *static_cast<const bool*>(value); break;
    case TextCommandType::FONT_HEIGHT: info.m_height = int16_t(TruncToCoordinate(*static_cast<const float*>(value))); break;
    case TextCommandType::SHADOW_OFFSET_X: info.m_shadowOffsetX = *static_cast<const int8_t*>(value); break;
    case TextCommandType::SHADOW_OFFSET_Y: info.m_shadowOffsetY = *static_cast<const int8_t*>(value); break;
    case TextCommandType::OFFSET_X: info.m_offsetX = *static_cast<const float*>(value); break;
    case TextCommandType::OFFSET_Y: info.m_offsetY = *static_cast<const float*>(value); break;
    case TextCommandType::TRACKING: info.m_tracking = *static_cast<const int16_t*>(value); break;
    case TextCommandType::INTERPOLATION: info.m_interpolation = *static_cast<const int32_t*>(value); break;
    default: break;
    }
}

// ----------------------------------------------------------------------------
// The text-string command's draw step.
// ----------------------------------------------------------------------------
static Font::Style MakeStyle(const TextInfo& info, const ScreenColor& color)
{
    Font::Style style;
    // The colour on the display stack tints the command's own colour; with no display stack the
    // colour is used as it is. Text and shadow styles differ in this field alone.
    style.m_color = DisplayStack::ms_singleton ? DisplayStack::ms_singleton->GetColor().Modulate(color) : color;
    style.m_fontScale = info.GetFontScale();
    style.m_trackingRatio = info.GetTrackingRatio();
    style.m_bold = info.m_bold;
    style.m_italic = info.m_italic;
    style.m_underlined = info.m_underlined;
    return style;
}

// The length ends at the first zero or at the string's size, whichever comes first: four units
// 'a', 'b', 0, 'c' count as 2.
static size_t TextLength(const ustring& text)
{
    size_t n = 0;
    while (n < text.size() && text[n] != 0)
        ++n;
    return n;
}

// Draws up to count characters, one line per pass: step over breaks, find where the line ends,
// draw, move the index. Index, line and pen live in info, so the next run goes on where this one
// stopped. The answer is false when the index stands at the text's end or a visible line reaches
// it; otherwise it is true, also when the rest lies below a clipped box.
bool DrawTextRun(const ustring& text, TextInfo& info, uint32_t count)
{
    Font* font = info.GetFont();
    const size_t length = TextLength(text);
    // Clamped to the text: from index 4 with a count of 10 in a text of 9, the run ends at 9.
    size_t end = std::min(size_t(info.m_characterIndex) + count, length);
    const Font::Style style = MakeStyle(info, info.m_color);
    const bool shadow = info.m_shadowOffsetX != 0 || info.m_shadowOffsetY != 0;
    const Font::Style shadowStyle = MakeStyle(info, info.m_shadowColor);
    const int displayHeight = DisplayStack::ms_singleton ? DisplayStack::ms_singleton->m_displayHeight : 480;
    TextHandler* handler = info.m_textHandler;
    const Font::Style* handlerShadow = shadow ? &shadowStyle : nullptr;
    if (handler)
        handler->BeginRun(style, handlerShadow);
    int lastY = 0;
    for (;;)
    {
        int breaks = 0;
        // Every code below 32 counts as a line break here, and each one moves down a line, so
        // several in a row leave blank lines.
        while (size_t(info.m_characterIndex) < end && text[size_t(info.m_characterIndex)] < 32)
        {
            // With "abc", an inserted 1 and "de", a count of 5 first gives end 5. Meeting the 1 at
            // index 3 raises it to 6, and without that the "e" would be lost.
            if (text[size_t(info.m_characterIndex)] == 1)
                end = std::min(end + 1, length);     // inserted breaks are not in the count
            ++info.m_characterIndex;
            info.MoveToNextLine();
            ++breaks;
        }
        // Tested before the end of the run: when both ends coincide the answer has to be false,
        // for no later command has characters left.
        if (size_t(info.m_characterIndex) >= length)
            return false;
        if (size_t(info.m_characterIndex) >= end)
            return true;
        // The line record gives the first index after the line. With a line start of 10 and 8
        // characters the limit is 18; a run ending at 15 stops in mid-line, one ending at 30 goes
        // on to another pass. The max keeps lineEnd from falling behind the index.
        const size_t lineLimit = size_t(info.m_lineStart) + size_t(info.GetCurrentLineCharCount());
        bool lineEndsFirst = lineLimit <= end;
        size_t lineEnd = std::max(size_t(info.m_characterIndex), lineEndsFirst ? lineLimit : end);
        if (lineEnd == size_t(info.m_characterIndex))
        {
            // Line records that do not count these characters (measured for
            // another text, or not at all) must not stall the drawing for
            // ever: the line runs on to its next break.
            while (lineEnd < end && text[lineEnd] >= 32)
                ++lineEnd;
            lineEndsFirst = false;
        }
        size_t drawnEnd = lineEnd;
        // Spaces are cut only where the line itself ends. A run that stops in mid-line keeps them,
        // because the next command's characters follow on the same line.
        if (lineEndsFirst)
            while (drawnEnd > size_t(info.m_characterIndex) && text[drawnEnd - 1] == u' ')
                --drawnEnd;     // trailing spaces are not drawn
        // The pen adds the width already taken on this line by earlier commands; the offset is the
        // one set by the property commands.
        const int x = info.GetAlignmentXOffset() + int(info.m_offsetX + info.m_penX);
        const int y = info.GetCurrentPosY();
        lastY = y;
        const int drawCount = int(drawnEnd - size_t(info.m_characterIndex));
        const char16_t* first = text.c_str() + info.m_characterIndex;
        // y grows upwards. On a display 480 high, a box 100 high has its lower edge at 380, so
        // with clipping a hidden line at 370 ends the loop, while one hidden above the box is
        // stepped over and the loop goes on.
        if (info.IsVisible(y))
        {
            // More than one break means that at least one blank line was passed, which the handler
            // is told by a separate call.
            if (handler && breaks > 1)
                handler->BeginLineAfterBreaks(style, handlerShadow);
            else if (handler)
                handler->BeginLine(style, handlerShadow);
            // The shadow is drawn first so that the text covers it.
            if (font && shadow)
                font->DrawString(first, x + info.m_shadowOffsetX, y + info.m_shadowOffsetY, shadowStyle,
                                 float(info.GetCurrentSpaceWidth()), drawCount);
            if (font)
                font->DrawString(first, x, y, style, float(info.GetCurrentSpaceWidth()), drawCount);
            if (info.m_lineIndex >= info.m_lineCount - 1)
                info.m_lastLineDisplayed = true;
            if (lineEnd >= length)
            {
                // True when the line stands less than one text height above the box's lower edge,
                // or under it. With a display of 480, a box 100 high and a height of 20 the bound
                // is 400: y 390 passes, y 410 does not.
                info.m_lastLinePassedBottom = y < displayHeight - (info.m_box.m_bottom - info.m_box.m_top) + info.m_height;
                info.m_characterIndex = int32_t(lineEnd);
                return false;
            }
            // Reading text[lineEnd] is within bounds, since the case of lineEnd at the text's end
            // has returned above. A break at that place needs no pen advance, as the next command
            // starts a new line.
            if (lineEnd == end && text[lineEnd] != 10 && text[lineEnd] != 1 && font)
            {
                // The next command continues this line after these characters.
                float sum = 0.0f;
                int spaces = 0;
                for (size_t k = size_t(info.m_characterIndex); k < lineEnd; ++k)
                {
                    sum += float(font->GetCharLength(text[k]));
                    spaces += text[k] == u' ';
                }
                // Character widths are scaled, tracking is added once per character. Widths 10, 4
                // and 10 at scale 0.5 with a tracking of 1 move the pen by 12 + 3 = 15.
                info.m_penX += sum * style.m_fontScale + float(lineEnd - size_t(info.m_characterIndex)) * style.m_trackingRatio;
                if (info.m_alignmentX == TextInfo::E_JUSTIFY)
                    info.m_penX += float(spaces * info.GetCurrentSpaceWidth());
            }
        }
        else if (info.m_clipping && y < info.m_box.m_top + displayHeight - info.m_box.m_bottom)
            break;      // below the box: nothing further shows
        info.m_characterIndex = int32_t(lineEnd);
        if (lineEnd >= end)
            break;
    }
    // The same test as for the text's last line, here for the line at which the loop stopped.
    info.m_lastLinePassedBottom = lastY < displayHeight - (info.m_box.m_bottom - info.m_box.m_top) + info.m_height;
    return true;
}

bool WrapTextRun(ustring& text, TextInfo& info, WrapInfo& wrap, uint32_t count)
{
    info.WrapRun(text, wrap, count);
    return true;
}

bool PutEllipsisTextRun(ustring& text, TextInfo& info, EllipsisInfo& ellipsis, uint32_t count)
{
    return info.PutEllipsisRun(text, ellipsis, count);
}

// Not a pure query: it moves the character index past the run, then tells whether the wanted index
// lies beyond it. For index 7, a first run of 5 gives 7 >= 5, true; a following run of 4 gives 7
// >= 9, false, so that run holds the character.
bool IsBeforeTextIndex(unsigned index, TextInfo& info, uint32_t count)
{
    info.m_characterIndex += int32_t(count);
    return int64_t(index) >= int64_t(info.m_characterIndex);
}

// Steps over the run without drawing it, so that positions stay right for the commands that
// follow, and clears the changed flag.
void SkipObjectCommand(TextInfo& info, uint32_t count, bool& changed)
{
    info.m_characterIndex += int32_t(count);
    changed = false;
}

bool TextPropertyEquals(int32_t kind, const void* value, const TextInfo& info)
{
    // Mirrors ApplyTextProperty and needs the same pairing of kind and value type. A new property
    // kind has to be added to both, since a kind without a case here counts as different.
    switch (kind)
    {
    case TextCommandType::FONT: return info.m_fontFamily == *static_cast<FontFamily* const*>(value);
    case TextCommandType::COLOR:
    case TextCommandType::SHADOW_COLOR:
    {
        const TextRgb& rgb = *static_cast<const TextRgb*>(value);
        const ScreenColor& color = kind == TextCommandType::COLOR ? info.m_color : info.m_shadowColor;
        return color.m_channels.r == rgb.r && color.m_channels.g == rgb.g && color.m_channels.b == rgb.b;
    }
    // Comparing the text's alpha is enough as long as opacity commands set it, because they write
    // the shadow's alpha with the same value.
    case TextCommandType::OPACITY: return info.m_color.m_channels.a == *static_cast<const uint8_t*>(value);
    case TextCommandType::BOLD: return info.m_bold == *static_cast<const bool*>(value);
    case TextCommandType::ITALIC: return info.m_italic == *static_cast<const bool*>(value);
    case TextCommandType::UNDERLINE: return info.m_underlined == *static_cast<const bool*>(value);
    // The value gets the same conversion as when it is applied; comparing the raw float would
    // report a difference for heights with a fraction.
    case TextCommandType::FONT_HEIGHT: return info.m_height == TruncToCoordinate(*static_cast<const float*>(value));
    case TextCommandType::SHADOW_OFFSET_X: return info.m_shadowOffsetX == *static_cast<const int8_t*>(value);
    case TextCommandType::SHADOW_OFFSET_Y: return info.m_shadowOffsetY == *static_cast<const int8_t*>(value);
    case TextCommandType::OFFSET_X: return info.m_offsetX == *static_cast<const float*>(value);
    case TextCommandType::OFFSET_Y: return info.m_offsetY == *static_cast<const float*>(value);
    case TextCommandType::TRACKING: return info.m_tracking == *static_cast<const int16_t*>(value);
    case TextCommandType::INTERPOLATION: return info.m_interpolation == *static_cast<const int32_t*>(value);
    default: return false;
    }
}

// ----------------------------------------------------------------------------
// Text widgets.
// ----------------------------------------------------------------------------
int TextBase::Wrap(ustring& text)
{
    // One TextInfo and one WrapInfo go through all commands in order, so the width used by one
    // command counts against the line on which the next one starts. The text is changed in place,
    // and the line count is the result.
    TextInfo info;
    InitializeTextInfo(info);
    WrapInfo wrap;
    for (int i = 0; i < GetTextCommandCount(); ++i)
        if (TextCommand* command = GetTextCommand(i, text))
            command->Wrap(text, info, wrap);
    return info.m_lineCount;
}

int TextBase::PutEllipsis(ustring& text)
{
    TextInfo info;
    InitializeTextInfo(info);
    EllipsisInfo ellipsis;
    // The first command that answers false ends the walk; the commands after it are not asked.
    for (int i = 0; i < GetTextCommandCount(); ++i)
        if (TextCommand* command = GetTextCommand(i, text); command && !command->PutEllipsis(text, info, ellipsis))
            break;
    return info.m_lineCount;
}

// Sizes the text that would be drawn: the display's label if there is one, else the widget's own
// string. The caller must have set the left and top edges, since right and bottom are counted from
// them.
void TextBase::ComputeSize(Rect& rect)
{
    TextInfo info;
    InitializeTextInfo(info);
    const DisplayStack* display = DisplayStack::ms_singleton;
    const ustring* label = display ? display->GetLabel() : nullptr;
    TextDrawInfo* labelDrawInfo = label ? display->GetLabelDrawInfo() : nullptr;
    // The line data must belong to the text being measured, so a label brings its own draw info
    // where it has one.
    info.m_drawInfo = labelDrawInfo ? labelDrawInfo : &m_drawInfo;
    ComputeLineInfo(label ? *label : GetStringStr(), info);
    rect.m_right = int16_t(rect.m_left + info.m_maximumLineWidth);
    rect.m_bottom = int16_t(rect.m_top + info.m_totalHeight);
}

void TextBase::GetUntransformedBoundingBox(Rect& r) const
{
    // An automatic size depends on the text and is measured on each call. The cast is needed
    // because measuring works on the widget's draw info.
    if (m_autoSize)
        const_cast<TextBase*>(this)->ComputeSize(r);
    else
        Widget::GetUntransformedBoundingBox(r);
}

void TextBase::GetBoundingBox(BoundingBox& box) const
{
    Rect r;
    GetUntransformedBoundingBox(r);
    const int w = r.GetWidth();
    const int h = r.GetHeight();
    int left = 0, top = 0;
    if (m_autoSize)
    {
        // An automatically sized text is placed around its anchor: 80 wide, it spans -40 to 40
        // when centred, -80 to 0 when right-aligned and 0 to 80 otherwise. A fixed box starts at
        // 0, 0.
        left = m_alignmentX == TextInfo::E_CENTER ? -(w / 2) : m_alignmentX == TextInfo::E_RIGHT ? -w : 0;
        top = m_alignmentY == TextInfo::E_CENTER_VERT ? -(h / 2) : m_alignmentY == TextInfo::E_BOTTOM ? -h : 0;
    }
    // Centred edges both use the halved size in whole numbers, so a width of 101 gives -50 to 50.
    const int right = m_autoSize && m_alignmentX == TextInfo::E_CENTER ? w / 2 : left + w;
    const int bottom = m_autoSize && m_alignmentY == TextInfo::E_CENTER_VERT ? h / 2 : top + h;
    box.m_corners[0] = Point(int16_t(left), int16_t(top));
    box.m_corners[1] = Point(int16_t(right), int16_t(top));
    box.m_corners[2] = Point(int16_t(left), int16_t(bottom));
    box.m_corners[3] = Point(int16_t(right), int16_t(bottom));
    if (!m_state)
        return;
    // Corners are worked out in local space first, then each one goes through the state's
    // transform. Without a state they stay local.
    for (Point& corner : box.m_corners)
        m_state->Transform(corner);
}

void TextBase::SetStringResource(const StringResourceExternalId& id)
{
    StringServer* server = StringServer::ms_singleton;
    // If the lookup finds nothing, the pointer becomes null and the literal text is kept. The draw
    // info is marked dirty in both cases, as the shown string may have changed.
    m_stringResource = server ? server->FindStringResource(id) : nullptr;
    if (m_stringResource)
        m_properties.m_text.clear();
    m_drawInfo.SetDirty();
}

static bool IsLocalizationKey(const ustring& text)
{
    // The size test comes first because it guards the two reads. The marks alone also pass, with
    // an empty key after them.
    return text.size() >= 2 && text[0] == u'#' && text[1] == u'#';
}

// "##key" names a string of the localisation table; answers it, or null.
static const StringResource* Localized(const ustring& text)
{
    StringServer* server = StringServer::ms_singleton;
    if (!server || !IsLocalizationKey(text))
        return nullptr;
    // The marks are not part of the hashed key: "##Menu" is looked up as "Menu" in the
    // localisation table.
    const ustring key = text.substr(2);
    StringResourceExternalId id{Id::Hash(TextBase::LOCALIZATION_TABLE).GetValue(), Id::Hash(key.c_str()).GetValue()};
    return server->FindStringResource(id);
}

// Draws in a fixed order: set up the matrix, choose the string, apply ellipsis or wrapping,
// measure the lines, apply the slider's scroll, then run the commands. Measuring has to follow the
// text changes, since inserted characters shift the lines, and the scroll needs the measured
// height.
void TextBase::Draw()
{
    const RectState* state = m_state && m_state->IsKindOf(StateType::RECT_STATE) ? static_cast<const RectState*>(m_state) : nullptr;
    MatrixStack* matrices = MatrixStack::ms_singleton;
    if (!state || !HasFont())
        return;
    const Rect& rect = state->GetRect();
    const bool move = rect.m_left != 0 || rect.m_top != 0;
    const bool turn = state->GetAngle() > FLOAT_EPSILON || state->GetAngle() < -FLOAT_EPSILON;
    // The flag is kept for the end of the method, where it decides on the matching Pop. A return
    // placed between the two would leave the matrix stack unbalanced.
    const bool pushed = matrices && (move || turn);
    if (pushed)
    {
        matrices->Push();
        // Translation and rotation do not commute, so swapping these two steps would put a turned
        // text elsewhere.
        if (move)
            matrices->Translate(float(rect.m_left), float(rect.m_top), 0.0f);
        if (turn)
            matrices->Rotate(float(state->GetOrigin().x), float(state->GetOrigin().y), 0.0f, state->GetAngle());
    }
    TextInfo info;
    InitializeTextInfo(info);
    const DisplayStack* display = DisplayStack::ms_singleton;
    const ustring* label = display ? display->GetLabel() : nullptr;
    // A local copy, because ellipsis and wrapping edit the string in place; the label or the
    // widget's own string must not collect those edits from draw to draw.
    ustring text;
    TextDrawInfo* drawInfo = &m_drawInfo;
    if (label)
    {
        m_stringResource = nullptr;
        if (const StringResource* resource = Localized(*label))
            text = resource->GetString();
        else
        {
            text = *label;
            if (display->GetLabelDrawInfo())
                drawInfo = display->GetLabelDrawInfo();
        }
    }
    else
    {
        // A key that was found is kept as the widget's resource, so later draws skip the lookup.
        if (!m_stringResource)
            if (const StringResource* resource = Localized(m_properties.m_text))
                m_stringResource = resource;
        text = GetStringStr();
    }
    // Line data held for the unedited string does not fit one that was cut or wrapped, so those
    // two cases measure into this fresh object, which lives for one draw. Ellipsis takes
    // precedence over wrapping, and neither applies to an automatically sized text.
    TextDrawInfo fresh;
    if (m_ellipsis && !m_autoSize)
    {
        info.m_lineCount = PutEllipsis(text);
        drawInfo = &fresh;
    }
    else if (m_wrapping && !m_autoSize)
    {
        info.m_lineCount = Wrap(text);
        drawInfo = &fresh;
    }
    // A second TextInfo starts from the widget's initial values again; only the line count is
    // carried over from the step above.
    TextInfo layout;
    InitializeTextInfo(layout);
    layout.m_drawInfo = drawInfo;
    layout.m_lineCount = info.m_lineCount;
    ComputeLineInfo(text, layout);
    layout.m_offsetY = 0.0f;
    layout.m_relativeOffsetY = static_cast<const TextBaseState*>(state)->TextBaseState::m_properties.m_relativeOffsetY;
    if (Slider* slider = m_slider && m_slider->IsWidgetKindOf(WidgetType::SLIDER) ? static_cast<Slider*>(m_slider->GetWidget()) : nullptr)
    {
        const bool fits = layout.m_totalHeight <= rect.GetHeight();
        // A text that fits gets an empty range, so there is nothing to scroll; otherwise the
        // slider runs from 0 to 1000, read below as 0 to 1.
        slider->SetRange(0, fits ? 0 : 1000);
        const float scroll = float(Slider::RoundValue(slider->m_value)) / 1000.0f;
        if (scroll != 0.0f)
        {
            // A slider value of 250 adds 0.25. In a box 200 high, with no relative offset in the
            // state, the absolute offset becomes -50.
            layout.m_relativeOffsetY += scroll;
            layout.m_absoluteOffsetY = int16_t(int(-float(rect.GetHeight()) * layout.m_relativeOffsetY));
        }
    }
    // Measuring may have moved both positions, and drawing has to begin at the first character.
    layout.m_characterIndex = 0;
    layout.m_lineStart = 0;
    Render* render = Render::ms_singleton;
    if (render)
        render->BeginText(this);
    // A command that answers false ends the drawing, for instance when the text is used up.
    for (int i = 0; i < GetTextCommandCount(); ++i)
        if (TextCommand* command = GetTextCommand(i, text); command && !command->Execute(text, layout))
            break;
    if (render)
        render->EndText();
    // Copied to the widget only after the commands have run, as they set these flags while
    // drawing.
    m_lastLineDisplayed = layout.m_lastLineDisplayed;
    m_lastLinePassedBottom = layout.m_lastLinePassedBottom;
    if (pushed)
        matrices->Pop();
}

bool Text::HasFont() const
{
    return m_fontFamily && m_fontFamily->GetFont();
}

void Text::Draw()
{
    if (!HasFont())
        return;
    // With m_fontheight set, fFontHeight replaces the state's height and leading, and the state
    // keeps them after the draw. Both come from one number, so the extra leading in
    // InitializeTextInfo is 0: for 18.5 it is 18 - 18.
    if (m_fontheight && m_state && m_state->IsKindOf(StateType::TEXT_STATE))
    {
        TextState* state = static_cast<TextState*>(m_state);
        state->m_properties.m_height = fFontHeight;
        state->m_properties.m_leading = int16_t(int(fFontHeight));
    }
    TextBase::Draw();
}

TextCommand* Text::GetTextCommand(int, const ustring& text)
{
    // Plain text has a single command, a member used again on each call, so the caller must not
    // delete it. The count is refreshed every time because wrapping and ellipsis change the length
    // between calls.
    m_textStringTextCommand.m_properties.m_characterCount = uint16_t(TextLength(text));
    return &m_textStringTextCommand;
}

void Text::ComputeSize(Rect& rect)
{
    // Without a font family the rectangle is left as the caller passed it.
    if (m_fontFamily)
        TextBase::ComputeSize(rect);
}

float Text::GetFontScale() const
{
    // A temporary TextInfo is filled as for drawing, so the scale agrees with the one drawn.
    TextInfo info;
    const_cast<Text*>(this)->InitializeTextInfo(info);
    return info.GetFontScale();
}

float Text::GetTrackingRatio() const
{
    TextInfo info;
    const_cast<Text*>(this)->InitializeTextInfo(info);
    return info.GetTrackingRatio();
}

int Text::GetAlignmentOffset(const ustring& line) const
{
    Font* font = m_fontFamily ? m_fontFamily->GetFont() : nullptr;
    if (!font)
        return 0;
    const int count = StringUtil::GetNbCharInLine(line.c_str(), 0);
    // Tracking counts the gaps between characters, one fewer than the characters. Three characters
    // measuring 40 at scale 0.5 with a tracking ratio of 2 give 20 + 4 = 24.
    const float width = float(font->GetStringLength(line.c_str())) * GetFontScale() + GetTrackingRatio() * float(count - 1);
    const RectState* state = m_state && m_state->IsKindOf(StateType::RECT_STATE) ? static_cast<const RectState*>(m_state) : nullptr;
    const int boxWidth = state ? state->GetRect().GetWidth() : 0;
    return TextInfo::GetAlignmentXOffset(TextInfo::AlignmentX(m_alignmentX & 3), width, boxWidth, m_autoSize);
}

void Text::ComputeLineInfo(const ustring& text, TextInfo& info)
{
    info.ComputePlainLineInfo(text);
}

void Text::InitializeTextInfo(TextInfo& info)
{
    info.m_fontFamily = m_fontFamily;
    info.m_bold = m_bold;
    info.m_underlined = m_underlined;
    info.m_italic = m_italic;
    info.m_clipping = m_clipping;
    info.m_autoSize = m_autoSize;
    // The mask limits the stored number to 0 to 3 before it becomes an enum value.
    info.m_alignmentX = TextInfo::AlignmentX(m_alignmentX & 3);
    // A slider forces the top alignment, because its scroll offset is counted from there.
    info.m_alignmentY = m_slider ? TextInfo::E_TOP : TextInfo::AlignmentY(m_alignmentY % 3);
    info.m_textHandler = m_handler;
    // Without a text state, colour, height, box and offsets keep the values TextInfo was
    // constructed with.
    if (!m_state || !m_state->IsKindOf(StateType::TEXT_STATE))
        return;
    const TextState* state = static_cast<const TextState*>(m_state);
    info.m_color = state->GetColor();
    info.m_height = int16_t(TruncToCoordinate(state->m_properties.m_height));
    info.m_shadowColor = state->m_properties.m_shadowColor;
    info.m_shadowOffsetX = state->m_properties.m_shadowOffsetX;
    info.m_shadowOffsetY = state->m_properties.m_shadowOffsetY;
    info.m_tracking = state->m_properties.m_tracking;
    info.m_box = state->GetRect();
    info.m_relativeOffsetY = state->TextBaseState::m_properties.m_relativeOffsetY;
    info.m_absoluteOffsetY = state->TextBaseState::m_properties.m_absoluteOffsetY;
    // The state's leading covers the whole line step, while info holds only the part beyond the
    // text height: leading 22 with height 18 gives 4.
    info.m_leading = int16_t(state->m_properties.m_leading - int(state->m_properties.m_height));
}

} // namespace tuffa

namespace tuffa
{

bool MeasureTextRun(const ustring& text, TextInfo& info, LineInfo& line, uint32_t count)
{
    return info.ComputeRunLineInfo(text, line, count);
}

void SkipTextRun(TextInfo& info, uint32_t count)
{
    info.m_characterIndex += int32_t(count);
}

int RichText::GetTextCommandCount() const
{
    // Any other kind of state counts as having no commands, so the loops over the commands simply
    // do nothing.
    const RichTextState* state = m_state && m_state->IsKindOf(StateType::RICH_TEXT_STATE) ? static_cast<const RichTextState*>(m_state) : nullptr;
    return state ? int(state->GetCommandCount()) : 0;
}

TextCommand* RichText::GetTextCommand(int index, const ustring&)
{
    const RichTextState* state = m_state && m_state->IsKindOf(StateType::RICH_TEXT_STATE) ? static_cast<const RichTextState*>(m_state) : nullptr;
    // The result can be null, without a rich-text state or for an empty slot in its list, and
    // callers have to test it.
    return state ? state->GetCommand(unsigned(index)) : nullptr;
}

void RichText::InitializeTextInfo(TextInfo& info)
{
    // Only box, alignment and scroll values are set here. Font, colour and the other style values
    // come from the property commands as they run in list order.
    info.m_clipping = m_clipping;
    info.m_autoSize = m_autoSize;
    info.m_alignmentX = TextInfo::AlignmentX(m_alignmentX & 3);
    info.m_alignmentY = m_slider ? TextInfo::E_TOP : TextInfo::AlignmentY(m_alignmentY % 3);
    if (!m_state || !m_state->IsKindOf(StateType::RECT_STATE))
        return;
    const TextBaseState* state = static_cast<const TextBaseState*>(m_state);
    info.m_box = state->GetRect();
    info.m_relativeOffsetY = state->TextBaseState::m_properties.m_relativeOffsetY;
    info.m_absoluteOffsetY = state->TextBaseState::m_properties.m_absoluteOffsetY;
}

void RichText::PropagateTime(unsigned int time, unsigned int delta)
{
    // The text argument is ignored by this class's GetTextCommand, so an empty string serves.
    for (int i = 0; i < GetTextCommandCount(); ++i)
        if (TextCommand* command = GetTextCommand(i, ustring()))
            command->PropagateTime(time, delta);
}

void RichText::ComputeLineInfo(const ustring& text, TextInfo& info)
{
    // Property commands change the style while measuring, so they work on a separate TextInfo.
    // Only the line results go back, which leaves the caller's info with its initial style for
    // drawing.
    TextInfo measured;
    InitializeTextInfo(measured);
    LineInfo line;
    for (int i = 0; i < GetTextCommandCount(); ++i)
        if (TextCommand* command = GetTextCommand(i, text); command && !command->ComputeLineInfo(text, measured, line))
            break;
    info.CopyLineInfo(measured);
}

} // namespace tuffa
