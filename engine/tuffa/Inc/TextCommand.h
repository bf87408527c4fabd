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
struct WrapInfo;
struct EllipsisInfo;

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
    struct RedundancyInfo
    {
        bool m_flags[TextCommandType::NB_TYPES] = {};
    };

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
    // The wrapping step: inserts soft breaks into the text where lines overflow.
    virtual void Wrap(ustring& /*text*/, TextInfo& info, WrapInfo& /*wrapInfo*/) { Execute(info); }
    // The ellipsis step; false once the text was cut (later commands see no more text).
    virtual bool PutEllipsis(ustring& /*text*/, TextInfo& info, EllipsisInfo& /*ellipsisInfo*/)
    {
        Execute(info);
        return true;
    }
    // Applies the command on the way to character index; false once the
    // command covering that character was reached (info then holds its style).
    virtual bool GetTextInfo(unsigned /*index*/, TextInfo& info)
    {
        Execute(info);
        return true;
    }
    // Whether the command changes nothing of the style in info; applies it when it does.
    virtual bool IsRedundant(TextInfo& /*info*/, bool& /*changed*/) { return false; }
    virtual void PropagateTime(unsigned /*time*/, unsigned /*delta*/) {}

    // Whether the command has no effect after the ones that set the flags.
    virtual bool IsRedundant(RedundancyInfo& info) const
    {
        const int32_t kind = GetType();
        bool redundant = false;
        if (IsPropertyCommand(kind))
            redundant = info.m_flags[kind];
        else
        {
            for (int32_t property = 0; property < TextCommandType::NB_TYPES; ++property)
                if (IsAppliedToCommand(property, kind))
                    info.m_flags[property] = false;
            redundant = kind == TextCommandType::TEXT_STRING && info.m_flags[kind];
        }
        info.m_flags[TextCommandType::TEXT_STRING] = info.m_flags[TextCommandType::AREA_INSTANCE] = false;
        if (kind >= 0 && kind < TextCommandType::NB_TYPES)
            info.m_flags[kind] = true;
        return redundant;
    }
    static bool IsAppliedToCommand(int32_t property, int32_t object)
    {
        if ((property >= 0 && property <= 5) || (property >= 7 && property <= 10) || property == 13)
            return object == TextCommandType::TEXT_STRING;
        if (property == 11 || property == 12 || property == 15)
            return object == TextCommandType::TEXT_STRING || object == TextCommandType::AREA_INSTANCE;
        return false;
    }
    static bool IsObjectCommand(int32_t kind) { return kind == TextCommandType::TEXT_STRING || kind == TextCommandType::AREA_INSTANCE; }
    static bool IsPropertyCommand(int32_t kind)
    {
        return kind >= 0 && kind < TextCommandType::NB_TYPES && !IsObjectCommand(kind);
    }
};

} // namespace tuffa
