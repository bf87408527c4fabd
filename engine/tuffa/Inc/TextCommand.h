/*=============================================================================
    TextCommand.h: the root of text commands, the styled runs of rich texts,
    and the text layout's default style values that text states start from.
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "Geometry.h"

namespace tuffa
{

class TextInfo;
struct LineInfo;

struct TextCommandType
{
    enum : int32_t
    {
        FONT = 0, COLOR = 1, OPACITY = 2, BOLD = 3, ITALIC = 4, UNDERLINE = 5, TEXT_STRING = 6,
        FONT_HEIGHT = 7, SHADOW_COLOR = 8, SHADOW_OFFSET_X = 9, SHADOW_OFFSET_Y = 10, OFFSET_X = 11,
        OFFSET_Y = 12, TRACKING = 13, AREA_INSTANCE = 14, INTERPOLATION = 15, NB_TYPES = 16
    };
    constexpr TextCommandType(int32_t value = FONT) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

struct TextCommandInterpolationInstruction
{
    float m_ratio = 0.0f;
    int32_t m_kind = 0;     // an interpolation command may change it for the commands after it
    const TextCommand* m_from = nullptr;
    const TextCommand* m_to = nullptr;
};

class TextCommand : public EngineObject
{
    TUFFA_ACCEPTS(TextCommand)
public:
    using TInterpolationInstruction = TextCommandInterpolationInstruction;

    virtual void SetDefaultValues() {}
    virtual const TextCommandType& GetType() const = 0;
    virtual bool IsKindOf(const TextCommandType&) const { return false; }
    virtual void Interpolate(TInterpolationInstruction* /*instruction*/) {}
    // The draw step over the text; false stops the pass.
    virtual bool Execute(const ustring& /*text*/, TextInfo& /*info*/) { return true; }
    // Applies the command without drawing.
    virtual void Execute(TextInfo& /*info*/) {}
    // The metrics step; false stops the pass.
    virtual bool ComputeLineInfo(const ustring& /*text*/, TextInfo& /*info*/, LineInfo& /*lineInfo*/) { return true; }
    virtual void PropagateTime(unsigned /*time*/, unsigned /*delta*/) {}

    static bool IsObjectCommand(int32_t kind) { return kind == TextCommandType::TEXT_STRING || kind == TextCommandType::AREA_INSTANCE; }
    static bool IsPropertyCommand(int32_t kind)
    {
        return kind >= 0 && kind < TextCommandType::NB_TYPES && !IsObjectCommand(kind);
    }
};

} // namespace tuffa
