#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

// ----------------------------------------------------------------------------
// Property commands set the style.
// ----------------------------------------------------------------------------
void ApplyTextProperty(int32_t kind, const void* value, TextInfo& info)
{
    switch (kind)
    {
    case TextCommandType::FONT: info.m_fontFamily = *static_cast<FontFamily* const*>(value); break;
    case TextCommandType::COLOR:
    case TextCommandType::SHADOW_COLOR:
    {
        const TextRgb& rgb = *static_cast<const TextRgb*>(value);
        ScreenColor& color = kind == TextCommandType::COLOR ? info.m_color : info.m_shadowColor;
        color.m_channels.r = rgb.r;
        color.m_channels.g = rgb.g;
        color.m_channels.b = rgb.b;
        break;
    }
    case TextCommandType::OPACITY:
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
    style.m_color = DisplayStack::ms_singleton ? DisplayStack::ms_singleton->GetColor().Modulate(color) : color;
    style.m_fontScale = info.GetFontScale();
    style.m_trackingRatio = info.GetTrackingRatio();
    style.m_bold = info.m_bold;
    style.m_italic = info.m_italic;
    style.m_underlined = info.m_underlined;
    return style;
}

static size_t TextLength(const ustring& text)
{
    size_t n = 0;
    while (n < text.size() && text[n] != 0)
        ++n;
    return n;
}

bool DrawTextRun(const ustring& text, TextInfo& info, uint32_t count)
{
    Font* font = info.GetFont();
    const size_t length = TextLength(text);
    size_t end = std::min(size_t(info.m_characterIndex) + count, length);
    const Font::Style style = MakeStyle(info, info.m_color);
    const bool shadow = info.m_shadowOffsetX != 0 || info.m_shadowOffsetY != 0;
    const Font::Style shadowStyle = MakeStyle(info, info.m_shadowColor);
    const int displayHeight = DisplayStack::ms_singleton ? DisplayStack::ms_singleton->m_displayHeight : 480;
    int lastY = 0;
    for (;;)
    {
        while (size_t(info.m_characterIndex) < end && text[size_t(info.m_characterIndex)] < 32)
        {
            if (text[size_t(info.m_characterIndex)] == 1)
                end = std::min(end + 1, length);     // inserted breaks are not in the count
            ++info.m_characterIndex;
            info.MoveToNextLine();
        }
        if (size_t(info.m_characterIndex) >= length)
            return false;
        if (size_t(info.m_characterIndex) >= end)
            return true;
        const size_t lineLimit = size_t(info.m_lineStart) + size_t(info.GetCurrentLineCharCount());
        const bool lineEndsFirst = lineLimit <= end;
        const size_t lineEnd = std::max(size_t(info.m_characterIndex), lineEndsFirst ? lineLimit : end);
        size_t drawnEnd = lineEnd;
        if (lineEndsFirst)
            while (drawnEnd > size_t(info.m_characterIndex) && text[drawnEnd - 1] == u' ')
                --drawnEnd;     // trailing spaces are not drawn
        const int x = info.GetAlignmentXOffset() + int(info.m_offsetX + info.m_penX);
        const int y = info.GetCurrentPosY();
        lastY = y;
        const int drawCount = int(drawnEnd - size_t(info.m_characterIndex));
        const char16_t* first = text.c_str() + info.m_characterIndex;
        if (info.IsVisible(y))
        {
            if (font && shadow)
                font->DrawString(first, x + info.m_shadowOffsetX, y + info.m_shadowOffsetY, shadowStyle,
                                 float(info.GetCurrentSpaceWidth()), drawCount);
            if (font)
                font->DrawString(first, x, y, style, float(info.GetCurrentSpaceWidth()), drawCount);
            if (info.m_lineIndex >= info.m_lineCount - 1)
                info.m_lastLineDisplayed = true;
            if (lineEnd >= length)
            {
                info.m_lastLinePassedBottom = y < displayHeight - (info.m_box.m_bottom - info.m_box.m_top) + info.m_height;
                info.m_characterIndex = int32_t(lineEnd);
                return false;
            }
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
    info.m_lastLinePassedBottom = lastY < displayHeight - (info.m_box.m_bottom - info.m_box.m_top) + info.m_height;
    return true;
}

// ----------------------------------------------------------------------------
// Text widgets.
// ----------------------------------------------------------------------------
void TextBase::SetStringResource(const StringResourceExternalId& id)
{
    StringServer* server = StringServer::ms_singleton;
    m_stringResource = server ? server->FindStringResource(id) : nullptr;
    if (m_stringResource)
        m_properties.m_text.clear();
    m_drawInfo.SetDirty();
}

static bool IsLocalizationKey(const ustring& text)
{
    return text.size() >= 2 && text[0] == u'#' && text[1] == u'#';
}

// "##key" names a string of the localisation table; answers it, or null.
static const StringResource* Localized(const ustring& text)
{
    StringServer* server = StringServer::ms_singleton;
    if (!server || !IsLocalizationKey(text))
        return nullptr;
    const ustring key = text.substr(2);
    StringResourceExternalId id{Id::Hash(TextBase::LOCALIZATION_TABLE).GetValue(), Id::Hash(key.c_str()).GetValue()};
    return server->FindStringResource(id);
}

void TextBase::Draw()
{
    const RectState* state = m_state && m_state->IsKindOf(StateType::RECT_STATE) ? static_cast<const RectState*>(m_state) : nullptr;
    MatrixStack* matrices = MatrixStack::ms_singleton;
    if (!state || !HasFont())
        return;
    const Rect& rect = state->GetRect();
    const bool move = rect.m_left != 0 || rect.m_top != 0;
    const bool turn = state->GetAngle() > FLOAT_EPSILON || state->GetAngle() < -FLOAT_EPSILON;
    const bool pushed = matrices && (move || turn);
    if (pushed)
    {
        matrices->Push();
        if (move)
            matrices->Translate(float(rect.m_left), float(rect.m_top), 0.0f);
        if (turn)
            matrices->Rotate(float(state->GetOrigin().x), float(state->GetOrigin().y), 0.0f, state->GetAngle());
    }
    TextInfo info;
    InitializeTextInfo(info);
    const DisplayStack* display = DisplayStack::ms_singleton;
    const ustring* label = display ? display->GetLabel() : nullptr;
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
        if (!m_stringResource)
            if (const StringResource* resource = Localized(m_properties.m_text))
                m_stringResource = resource;
        text = GetString();
    }
    TextDrawInfo fresh;
    if (m_ellipsis && !m_autoSize)
    {
        EllipsisInfo ellipsis;
        for (int i = 0; i < GetTextCommandCount(); ++i)
        {
            TextCommand* command = GetTextCommand(i, text);
            if (!command)
                continue;
            if (command->GetType() != TextCommandType::TEXT_STRING)
                command->Execute(info);     // the style the run is measured in
            else if (!info.PutEllipsisRun(text, ellipsis, static_cast<TextStringTextCommand*>(command)->m_value))
                break;
        }
        drawInfo = &fresh;
    }
    else if (m_wrapping && !m_autoSize)
    {
        WrapInfo wrap;
        for (int i = 0; i < GetTextCommandCount(); ++i)
        {
            TextCommand* command = GetTextCommand(i, text);
            if (!command)
                continue;
            if (command->GetType() != TextCommandType::TEXT_STRING)
                command->Execute(info);
            else
                info.WrapRun(text, wrap, static_cast<TextStringTextCommand*>(command)->m_value);
        }
        drawInfo = &fresh;
    }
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
        slider->m_min = 0;
        slider->m_max = fits ? 0 : 1000;
        const float scroll = float(int(slider->m_value + 0.5f)) / 1000.0f;
        if (scroll != 0.0f)
        {
            layout.m_relativeOffsetY += scroll;
            layout.m_absoluteOffsetY = int16_t(int(-float(rect.GetHeight()) * layout.m_relativeOffsetY));
        }
    }
    layout.m_characterIndex = 0;
    layout.m_lineStart = 0;
    for (int i = 0; i < GetTextCommandCount(); ++i)
        if (TextCommand* command = GetTextCommand(i, text); command && !command->Execute(text, layout))
            break;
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
    m_textStringTextCommand.m_value = uint16_t(TextLength(text));
    return &m_textStringTextCommand;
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
    info.m_alignmentX = TextInfo::AlignmentX(m_alignmentX & 3);
    info.m_alignmentY = m_slider ? TextInfo::E_TOP : TextInfo::AlignmentY(m_alignmentY % 3);
    info.m_textHandler = m_handler;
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
    const RichTextState* state = m_state && m_state->IsKindOf(StateType::RICH_TEXT_STATE) ? static_cast<const RichTextState*>(m_state) : nullptr;
    return state ? int(state->GetCommandCount()) : 0;
}

TextCommand* RichText::GetTextCommand(int index, const ustring&)
{
    const RichTextState* state = m_state && m_state->IsKindOf(StateType::RICH_TEXT_STATE) ? static_cast<const RichTextState*>(m_state) : nullptr;
    return state ? state->GetCommand(unsigned(index)) : nullptr;
}

void RichText::InitializeTextInfo(TextInfo& info)
{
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

void RichText::ComputeLineInfo(const ustring& text, TextInfo& info)
{
    TextInfo measured;
    InitializeTextInfo(measured);
    LineInfo line;
    for (int i = 0; i < GetTextCommandCount(); ++i)
        if (TextCommand* command = GetTextCommand(i, text); command && !command->ComputeLineInfo(text, measured, line))
            break;
    info.CopyLineInfo(measured);
}

} // namespace tuffa
