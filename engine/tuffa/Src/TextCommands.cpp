/*=============================================================================
    TextCommands.cpp: the rich-text commands: the area laid out in a text
    like one wide character, and the command factory.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>
#include <cmath>

namespace tuffa
{

// Expands one list of command kinds twice: here into each class's pool and type, and further down
// into the factory's Make methods. The area instance is written out separately. It goes through
// the same measuring, wrapping, ellipsis and drawing passes as text, but takes up width and height
// instead of characters. Its passes share the character index in TextInfo, so a soft break
// inserted by wrapping has to be stepped over both in measuring and in drawing, or the following
// text would be off by one.
#define TUFFA_DIRECT_COMMAND(Class, Base, Kind, ...)                              \
    TUFFA_DEFINE_POOL(Class)                                                      \
    const TextCommandType& Class::GetType() const                                 \
    {                                                                             \
        static const TextCommandType type(Kind);                                  \
        return type;                                                              \
    }
// Both sorts of list entry are treated alike. The names are undefined after the include so that
// the second expansion can give them another body.
#define TUFFA_VALUE_COMMAND TUFFA_DIRECT_COMMAND
#include "TextCommandKinds.inl"
#undef TUFFA_VALUE_COMMAND
#undef TUFFA_DIRECT_COMMAND

TUFFA_DEFINE_POOL(AreaInstanceTextCommand)

AreaInstanceTextCommand::AreaInstanceTextCommand()
{
    InitializeLink(m_areaLink);
}

const TextCommandType& AreaInstanceTextCommand::GetType() const
{
    // Built on the first call and shared by all instances, so the returned reference stays valid.
    static const TextCommandType type(TextCommandType::AREA_INSTANCE);
    return type;
}

void AreaInstanceTextCommand::CopyFrom(const EngineObject* other)
{
    // The cast is unchecked and relies on the caller passing the same kind. RichTextState sees to
    // that by remaking an entry whose type differs.
    const AreaInstanceTextCommand* source = static_cast<const AreaInstanceTextCommand*>(other);
    m_areaLink.CopyFrom(&source->m_areaLink);
    m_properties = source->m_properties;
}

float TextCommandFactor(const TextCommandInterpolationInstruction& ins)
{
    const Interpolator* interpolator = Interpolator::ms_singleton;
    // Without an interpolator the plain ratio serves as the factor.
    return interpolator ? interpolator->GetFactor(ins.m_ratio, ins.m_kind) : ins.m_ratio;
}

void AreaInstanceTextCommand::Interpolate(TInterpolationInstruction* ins)
{
    // The start command is copied first, so the area link is taken from it throughout the blend;
    // only the two scales move towards the end command. Kind 0 keeps the start values.
    CopyFrom(ins->m_from);
    if (ins->m_kind == 0)
        return;
    const auto& to = static_cast<const AreaInstanceTextCommand*>(ins->m_to)->m_properties;
    const float s = TextCommandFactor(*ins);
    m_properties.m_scaleX = BlendTextValue(m_properties.m_scaleX, to.m_scaleX, s);
    m_properties.m_scaleY = BlendTextValue(m_properties.m_scaleY, to.m_scaleY, s);
}

TextCommand* TextCommandFactory::MakeTextCommand(const TextCommandType& type)
{
    // The caller owns the new command. An unknown type gives null, which RichTextState copes with
    // by dropping the slot when copying and passing over it when blending.
    switch (int32_t(type))
    {
    case TextCommandType::FONT: return MakeFontTextCommand();
    case TextCommandType::COLOR: return MakeColorTextCommand();
    case TextCommandType::OPACITY: return MakeOpacityTextCommand();
    case TextCommandType::BOLD: return MakeBoldTextCommand();
    case TextCommandType::ITALIC: return MakeItalicTextCommand();
    case TextCommandType::UNDERLINE: return MakeUnderlineTextCommand();
    case TextCommandType::TEXT_STRING: return MakeTextStringTextCommand();
    case TextCommandType::FONT_HEIGHT: return MakeFontHeightTextCommand();
    case TextCommandType::SHADOW_COLOR: return MakeShadowColorTextCommand();
    case TextCommandType::SHADOW_OFFSET_X: return MakeShadowOffsetXTextCommand();
    case TextCommandType::SHADOW_OFFSET_Y: return MakeShadowOffsetYTextCommand();
    case TextCommandType::OFFSET_X: return MakeOffsetXTextCommand();
    case TextCommandType::OFFSET_Y: return MakeOffsetYTextCommand();
    case TextCommandType::TRACKING: return MakeTrackingTextCommand();
    case TextCommandType::AREA_INSTANCE: return MakeAreaInstanceTextCommand();
    case TextCommandType::INTERPOLATION: return MakeInterpolationTextCommand();
    default: return nullptr;
    }
}

// Only the class name matters for this expansion; the list's other arguments are swallowed.
#define TUFFA_DIRECT_COMMAND(Class, ...) \
    Class* TextCommandFactory::Make##Class() { return new Class(); }
#define TUFFA_VALUE_COMMAND TUFFA_DIRECT_COMMAND
#include "TextCommandKinds.inl"
#undef TUFFA_VALUE_COMMAND
#undef TUFFA_DIRECT_COMMAND
AreaInstanceTextCommand* TextCommandFactory::MakeAreaInstanceTextCommand() { return new AreaInstanceTextCommand(); }

} // namespace tuffa

// ----------------------------------------------------------------------------
// The area-instance command: an area laid out in the text like one wide
// character; a soft break wrapping put at its place belongs to it.
// ----------------------------------------------------------------------------
namespace tuffa
{

static int DisplayHeightOf()
{
    return DisplayStack::ms_singleton ? DisplayStack::ms_singleton->m_displayHeight : 480;
}

static bool IsSoftBreakAt(const ustring& text, int32_t index)
{
    // The bounds are tested before the read, so a negative index or one past the end answers
    // false. Code 1 is the mark that Wrap and PutEllipsis insert.
    return index >= 0 && size_t(index) < text.size() && text[size_t(index)] == 1;
}

static Rect AreaBox(const AreaLink& link)
{
    Rect box;
    if (link.GetArea())
        link.GetArea()->GetBoundingBox(box, false);
    return box;
}

bool AreaInstanceTextCommand::Execute(const ustring& text, TextInfo& info)
{
    // A missing area takes no space and must not stop the text, hence true. It leaves a break at
    // this place alone, as Wrap inserts none for it.
    if (!m_areaLink.GetArea())
        return true;
    // The break is stepped over even if the area turns out to be hidden, since the index and line
    // must be right for the commands after it.
    if (IsSoftBreakAt(text, info.m_characterIndex))
    {
        ++info.m_characterIndex;
        info.MoveToNextLine();
    }
    Execute(info);
    return true;
}

void AreaInstanceTextCommand::Execute(TextInfo& info)
{
    Area* area = m_areaLink.GetArea();
    const int y = info.GetCurrentPosY();
    if (!area || !info.IsVisible(y))
        return;
    MatrixStack* matrices = MatrixStack::ms_singleton;
    if (matrices)
    {
        // The y position counts up from the bottom, while the translation needs the distance from
        // the top: on a display 480 high, y 400 with a line height of 20 gives 60.
        matrices->Push();
        // The widget's drawing stands under its box's translation already:
        // the area goes where the pen is, as the characters do.
        matrices->Translate(float(info.GetAlignmentXOffset()) + info.m_offsetX + info.m_penX,
                            float(DisplayHeightOf() - y - info.GetCurrentLineHeight()), 0.0f);
        // Scales within FLOAT_EPSILON of 1 on both axes skip the matrix step.
        const bool unscaled = std::fabs(m_properties.m_scaleX - 1.0f) <= FLOAT_EPSILON &&
                              std::fabs(m_properties.m_scaleY - 1.0f) <= FLOAT_EPSILON;
        if (!unscaled)
            matrices->Scale(m_properties.m_scaleX, m_properties.m_scaleY, 1.0f);
    }
    area->Draw();
    // The pen moves after drawing, by the scaled width, so that following text starts at the
    // area's right edge. A hidden area has returned above and leaves the pen where it was.
    info.m_penX += m_properties.m_scaleX * float(AreaBox(m_areaLink).GetWidth());
    if (matrices)
        matrices->Pop();
}

bool AreaInstanceTextCommand::ComputeLineInfo(const ustring& text, TextInfo& info, LineInfo&)
{
    if (!m_areaLink.GetArea())
        return true;
    if (IsSoftBreakAt(text, info.m_characterIndex))
    {
        // The new line record has to exist before the move onto it. The index then passes the
        // break before it becomes the line start, so the mark is not counted in the new line.
        info.CreateNextLine();
        info.MoveToNextLine();
        ++info.m_characterIndex;
        info.m_lineStart = info.m_characterIndex;
    }
    const Rect box = AreaBox(m_areaLink);
    info.SetCurrentLineWidth(info.GetCurrentLineWidth() + int(m_properties.m_scaleX * float(box.GetWidth())));
    // The line only grows: an area 40 high at scale 0.5 needs 20, which raises a line of 16 and
    // leaves one of 24 as it is.
    const int height = int(m_properties.m_scaleY * float(box.GetHeight()));
    if (info.GetCurrentLineHeight() < height)
        info.SetCurrentLineHeight(height);
    return true;
}

void AreaInstanceTextCommand::Wrap(ustring& text, TextInfo& info, WrapInfo& wrap)
{
    if (!m_areaLink.GetArea())
        return;
    const int width = int(m_properties.m_scaleX * float(AreaBox(m_areaLink).GetWidth()));
    // In a box 100 wide with 80 used, an area of 30 does not fit: a break goes in before it, and
    // the new line starts with 30 used.
    if (wrap.m_usedWidth + width <= info.GetWidth())
    {
        wrap.m_usedWidth += width;
        return;
    }
    // The index is clamped to the text, so the insertion point is valid even for an index that is
    // negative or past the end.
    const size_t at = std::min(size_t(std::max(info.m_characterIndex, 0)), text.size());
    text.insert(text.begin() + ptrdiff_t(at), char16_t(1));
    info.m_characterIndex = int32_t(at + 1);
    ++info.m_lineCount;
    wrap.m_usedWidth = width;
    // The remembered break position belongs to the line just closed and must not be used for the
    // new one.
    wrap.m_lastBreak = -1;
}

bool AreaInstanceTextCommand::PutEllipsis(ustring& text, TextInfo& info, EllipsisInfo& ellipsis)
{
    if (!m_areaLink.GetArea())
        return true;
    const int width = int(m_properties.m_scaleX * float(AreaBox(m_areaLink).GetWidth()));
    const Font* font = info.GetFont();
    if (font)
    {
        // Room for the three dots is kept free: with a width of 200 and dots 18 wide, the limit is
        // 182. An area that would pass it gets a break before it, and false ends the walk over the
        // commands. Without a font there is no limit and the width is only added up.
        const int limit = info.GetWidth() - int(float(font->GetStringLength(u"...")) * info.GetFontScale());
        if (ellipsis.m_usedWidth + width > limit)
        {
            const size_t at = std::min(size_t(std::max(info.m_characterIndex, 0)), text.size());
            text.insert(text.begin() + ptrdiff_t(at), char16_t(1));
            return false;
        }
    }
    ellipsis.m_usedWidth += width;
    return true;
}

bool AreaInstanceTextCommand::IsRedundant(TextInfo& info, bool& changed)
{
    // Not a pure query: it runs Execute, which draws a visible area and moves the pen. The answer
    // is false in every case, so an area is not reported as redundant.
    Execute(info);
    changed = false;
    return false;
}

void AreaInstanceTextCommand::PropagateTime(unsigned time, unsigned delta)
{
    TimingStrategy* strategy = m_areaLink.GetTimingStrategy();
    // Time reaches the area only through the link's timing strategy; without one the area stands
    // still as far as this command is concerned.
    if (strategy && m_areaLink.GetArea())
        strategy->PropagateTime(m_areaLink.GetArea(), time, delta);
}

} // namespace tuffa
