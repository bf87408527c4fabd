/*=============================================================================
    TextCommands.h: the sixteen text-command kinds of rich texts, as packages
    store them: property commands carry one value of the style, the
    text-string command a character count, the area-instance command an
    area link with its alignment and scales. Each kind has its own pool.
=============================================================================*/
#pragma once

#include "TextCommand.h"
#include "Package.h"
#include "Factory.h"

namespace tuffa
{

// Adds nothing to TextCommand but a place in the class tree. The run-time split between property
// and object commands goes by the number GetType answers (see IsPropertyCommand), so a new kind
// has to get both the fitting base and a number those tests recognise.
class TextPropertyCommand : public TextCommand {};
class TextObjectCommand : public TextCommand {};

// A colour without alpha; opacity is a command kind of its own. It starts as white.
struct TextRgb
{
    uint8_t r = 255, g = 255, b = 255;
};

// Blending of one command value between keyframes: the factor of the
// instruction's curve, integers truncated toward zero.
float TextCommandFactor(const TextCommandInterpolationInstruction& ins);
// These overloads are picked by the exact value type. A type without one, such as bool, matches
// the template below exactly and therefore switches instead of being converted and blended.
inline float BlendTextValue(float from, float to, float s) { return from + (to - from) * s; }
// The difference is taken as int, so a span wider than the type does not overflow: -100 to 100 at
// 0.5 gives -100 + 100 = 0. Truncation acts on the step, not on the result: 5 to 10 at 0.5 gives 5
// + 2 = 7, while 10 to 5 gives 10 - 2 = 8.
inline int8_t BlendTextValue(int8_t from, int8_t to, float s) { return int8_t(from + int32_t(float(to - from) * s)); }
inline int16_t BlendTextValue(int16_t from, int16_t to, float s) { return int16_t(from + int32_t(float(to - from) * s)); }
inline uint8_t BlendTextValue(uint8_t from, uint8_t to, float s) { return uint8_t((from + int32_t(float(int32_t(to) - int32_t(from)) * s)) & 0xFF); }
// Each channel truncates by itself under the same factor.
inline TextRgb BlendTextValue(const TextRgb& from, const TextRgb& to, float s)
{
    TextRgb rgb;
    rgb.r = BlendTextValue(from.r, to.r, s);
    rgb.g = BlendTextValue(from.g, to.g, s);
    rgb.b = BlendTextValue(from.b, to.b, s);
    return rgb;
}
// Values that switch at the next keyframe instead of blending.
template <class T> inline T BlendTextValue(const T& from, const T&, float) { return from; }

// Which kinds blend by the curve: colours, opacity, height, shadow offsets, offsets, tracking.
constexpr bool BlendsByCurve(int32_t kind)
{
    // The range test relies on the order of the enum: 8 to 13 covers shadow colour, both shadow
    // offsets, both offsets and tracking. A kind inserted between them would start to blend as
    // well.
    return kind == TextCommandType::COLOR || kind == TextCommandType::OPACITY || kind == TextCommandType::FONT_HEIGHT ||
           (kind >= TextCommandType::SHADOW_COLOR && kind <= TextCommandType::TRACKING);
}

// An interpolation command sets the curve of the commands after it; the others blend or switch.
template <int32_t Kind, class Value>
void BlendCommandValue(Value& value, const Value& to, TextCommandInterpolationInstruction* ins)
{
    // The new curve is written into the caller's instruction, so it reaches later commands only if
    // they are blended in order with that same instruction. The curve comes from the later
    // keyframe, while the command's own value stays the earlier one.
    if constexpr (Kind == TextCommandType::INTERPOLATION)
        ins->m_kind = int32_t(to);
    else if constexpr (BlendsByCurve(Kind))
    {
        // On entry value already holds the earlier keyframe's value, because Interpolate calls
        // CopyFrom first. Curve 0 therefore means that it is held unchanged until the next
        // keyframe.
        if (ins->m_kind != 0)
            value = BlendTextValue(value, to, TextCommandFactor(*ins));
    }
}

// The draw step of a command kind: property kinds set the style, the text
// string draws its characters (DrawTextRun).
bool DrawTextRun(const ustring& text, TextInfo& info, uint32_t count);
// The pointer carries no type, so kind alone tells what it points to. The value type declared for
// a kind must match what is read here.
void ApplyTextProperty(int32_t kind, const void* value, TextInfo& info);
template <int32_t Kind, class Value>
bool ExecuteTextCommand(const Value& value, const ustring& text, TextInfo& info)
{
    // For a text string the value is a character count, and the run's own answer decides whether
    // the pass goes on. The lines after this branch are still compiled for that kind, though never
    // reached, which works because the value is passed as an untyped pointer.
    if constexpr (Kind == TextCommandType::TEXT_STRING)
        return DrawTextRun(text, info, uint32_t(value));
    ApplyTextProperty(Kind, &value, info);
    // A property never stops the pass; it only changes the style that the following runs find in
    // info.
    return true;
}

bool MeasureTextRun(const ustring& text, TextInfo& info, LineInfo& line, uint32_t count);
// Receives no text, only the count, so it can account for the characters but not look at them.
void SkipTextRun(TextInfo& info, uint32_t count);
template <int32_t Kind, class Value>
void ApplyTextCommand(const Value& value, TextInfo& info)
{
    if constexpr (Kind == TextCommandType::TEXT_STRING)
        SkipTextRun(info, uint32_t(value));
    else
        ApplyTextProperty(Kind, &value, info);
}
template <int32_t Kind, class Value>
bool MeasureTextCommand(const Value& value, const ustring& text, TextInfo& info, LineInfo& line)
{
    // Properties are applied during measuring too, so that each run is measured with the style set
    // by the commands before it.
    if constexpr (Kind == TextCommandType::TEXT_STRING)
        return MeasureTextRun(text, info, line, uint32_t(value));
    ApplyTextProperty(Kind, &value, info);
    return true;
}

// The text is passed by reference because soft breaks go into it. The answer is dropped by
// WrapTextCommand, since Wrap returns nothing: a run cannot end the wrapping pass this way.
bool WrapTextRun(ustring& text, TextInfo& info, WrapInfo& wrap, uint32_t count);
bool PutEllipsisTextRun(ustring& text, TextInfo& info, EllipsisInfo& ellipsis, uint32_t count);
template <int32_t Kind, class Value>
void WrapTextCommand(const Value& value, ustring& text, TextInfo& info, WrapInfo& wrap)
{
    if constexpr (Kind == TextCommandType::TEXT_STRING)
        WrapTextRun(text, info, wrap, uint32_t(value));
    else
        ApplyTextProperty(Kind, &value, info);
}
template <int32_t Kind, class Value>
bool PutEllipsisTextCommand(const Value& value, ustring& text, TextInfo& info, EllipsisInfo& ellipsis)
{
    // False, once the text was cut, travels through PutEllipsis to the caller, which must then
    // give no more text to later commands.
    if constexpr (Kind == TextCommandType::TEXT_STRING)
        return PutEllipsisTextRun(text, info, ellipsis, uint32_t(value));
    ApplyTextProperty(Kind, &value, info);
    return true;
}
// A text string answers false when character index lies within its run.
bool IsBeforeTextIndex(unsigned index, TextInfo& info, uint32_t count);
template <int32_t Kind, class Value>
bool GetTextCommandInfo(const Value& value, unsigned index, TextInfo& info)
{
    // With runs of 5 and 3 characters, index 6 lies in the second: the first run answers true and
    // the search goes on, the second answers false and ends it.
    if constexpr (Kind == TextCommandType::TEXT_STRING)
        return IsBeforeTextIndex(index, info, uint32_t(value));
    // Applied on the way, so that info holds the style in force at the run where the search ends.
    ApplyTextProperty(Kind, &value, info);
    return true;
}

// Whether a property value equals what info holds already.
bool TextPropertyEquals(int32_t kind, const void* value, const TextInfo& info);
void SkipObjectCommand(TextInfo& info, uint32_t count, bool& changed);
// Works as one step of a walk in command order: info holds the style reached so far, and changed
// is carried from command to command. A redundant command leaves info alone, as it already holds
// that value; any other is applied before the next one is compared.
template <int32_t Kind, class Value>
bool IsTextCommandRedundant(const Value& value, TextInfo& info, bool& changed)
{
    if constexpr (Kind == TextCommandType::TEXT_STRING)
    {
        // A text run is never redundant here, whatever its count. It receives changed by
        // reference, so it can alter how the properties after it are judged.
        SkipObjectCommand(info, uint32_t(value), changed);
        return false;
    }
    // Must be compared before the value is applied, or every command would look redundant.
    const bool equal = TextPropertyEquals(Kind, &value, info);
    if constexpr (Kind == TextCommandType::INTERPOLATION)
    {
        if (!equal)
        {
            // From here on, repeated values of blending kinds are kept. If red is in force and a
            // new curve arrives, a second red answers false, while a repeated bold still answers
            // true.
            ApplyTextProperty(Kind, &value, info);
            changed = true;
        }
        return equal;
    }
    // A value repeated after a change of curve still starts a blend, except
    // for the kinds that switch instead of blending.
    constexpr bool switches = Kind == TextCommandType::FONT || Kind == TextCommandType::BOLD ||
                              Kind == TextCommandType::ITALIC || Kind == TextCommandType::UNDERLINE;
    if (equal && (switches || !changed))
        return true;
    // Reached by a new value, or by an equal one that follows a change of curve; applying the
    // latter again leaves the same value in force.
    ApplyTextProperty(Kind, &value, info);
    return false;
}

// One property command around one value, Stored, which Reset puts back to
// its initial value; Members declares where the value lives.
#define TUFFA_TEXT_COMMAND_CLASS(Class, Base, Kind, Stored, Reset, Members)      \
    class Class : public Base                                                     \
    {                                                                             \
        TUFFA_POOLED_CLASS(Class)                                                 \
        TUFFA_ACCEPTS(Class)                                                      \
    public:                                                                       \
        const TextCommandType& GetType() const override;                          \
        bool IsKindOf(const TextCommandType& type) const override { return type == Kind; } \
        void SetDefaultValues() override { Reset; }                               \
        bool Execute(const ustring& text, TextInfo& info) override { return ExecuteTextCommand<Kind>(Stored, text, info); } \
        void Execute(TextInfo& info) override { ApplyTextCommand<Kind>(Stored, info); } \
        bool ComputeLineInfo(const ustring& text, TextInfo& info, LineInfo& line) override \
        {                                                                         \
            return MeasureTextCommand<Kind>(Stored, text, info, line);            \
        }                                                                         \
        void Wrap(ustring& text, TextInfo& info, WrapInfo& wrap) override         \
        {                                                                         \
            WrapTextCommand<Kind>(Stored, text, info, wrap);                      \
        }                                                                         \
        bool PutEllipsis(ustring& text, TextInfo& info, EllipsisInfo& ellipsis) override \
        {                                                                         \
            return PutEllipsisTextCommand<Kind>(Stored, text, info, ellipsis);    \
        }                                                                         \
        bool GetTextInfo(unsigned index, TextInfo& info) override { return GetTextCommandInfo<Kind>(Stored, index, info); } \
        bool IsRedundant(TextInfo& info, bool& changed) override { return IsTextCommandRedundant<Kind>(Stored, info, changed); } \
        using TextCommand::IsRedundant;                                           \
        void CopyFrom(const EngineObject* other) override { Stored = static_cast<const Class*>(other)->Stored; } \
        void Interpolate(TInterpolationInstruction* ins) override                 \
        {                                                                         \
            CopyFrom(ins->m_from);                                                \
            BlendCommandValue<Kind>(Stored, static_cast<const Class*>(ins->m_to)->Stored, ins); \
        }                                                                         \
        Members                                                                   \
    };

// Initial is used twice, as member initialiser and in the reset, so a new command and a reset one
// agree. It must not contain a comma outside parentheses, since braces do not keep the
// preprocessor from splitting the argument.
#define TUFFA_DIRECT_COMMAND(Class, Base, Kind, ValueType, Initial)              \
    TUFFA_TEXT_COMMAND_CLASS(Class, Base, Kind, m_value, m_value = Initial, ValueType m_value = Initial;)

// The value sits in a property object named after the class. Reset replaces that whole object by a
// new one, whereas CopyFrom and Interpolate touch only the one field.
#define TUFFA_VALUE_COMMAND(Class, Base, Kind, ValueType, Field, Initial)        \
    class Class##Properties : public PropertyObject                               \
    {                                                                             \
    public:                                                                       \
        ValueType Field = Initial;                                                \
    };                                                                            \
    TUFFA_TEXT_COMMAND_CLASS(Class, Base, Kind, m_properties.Field, m_properties = Class##Properties(), \
                             Class##Properties m_properties;)

#include "TextCommandKinds.inl"
#undef TUFFA_VALUE_COMMAND
#undef TUFFA_DIRECT_COMMAND
#undef TUFFA_TEXT_COMMAND_CLASS

// These initialisers are the only place where the defaults stand, as SetDefaultValues assigns a
// newly built object.
class AreaInstanceTextCommandProperties : public PropertyObject
{
public:
    int32_t m_verticalAlignment = 1;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};

// Holds a link and three values, so it does not fit the macro above, which builds a command around
// a single stored value.
class AreaInstanceTextCommand : public TextObjectCommand
{
    TUFFA_POOLED_CLASS(AreaInstanceTextCommand)
    TUFFA_ACCEPTS(AreaInstanceTextCommand)
public:
    AreaInstanceTextCommand();
    const TextCommandType& GetType() const override;
    bool IsKindOf(const TextCommandType& type) const override { return type == TextCommandType::AREA_INSTANCE; }
    // Resets alignment and scales only; the area link keeps what it had.
    void SetDefaultValues() override { m_properties = AreaInstanceTextCommandProperties(); }
    void CopyFrom(const EngineObject* other) override;
    void Interpolate(TInterpolationInstruction* ins) override;
    bool Execute(const ustring& text, TextInfo& info) override;
    void Execute(TextInfo& info) override;
    bool ComputeLineInfo(const ustring& text, TextInfo& info, LineInfo& line) override;
    void Wrap(ustring& text, TextInfo& info, WrapInfo& wrap) override;
    bool PutEllipsis(ustring& text, TextInfo& info, EllipsisInfo& ellipsis) override;
    // An area never ends the search for a character. Unlike the base version, this one does not
    // call Execute, so info passes through unchanged.
    bool GetTextInfo(unsigned, TextInfo&) override { return true; }
    // Overriding one overload hides the other of the same name; the using line after it keeps the
    // flag-based test callable on this class.
    bool IsRedundant(TextInfo& info, bool& changed) override;
    using TextCommand::IsRedundant;
    // The base version ignores time, and the commands built by the macro inherit that.
    void PropagateTime(unsigned time, unsigned delta) override;

    // Kept outside the property object, and so not covered by its reset.
    AreaLink m_areaLink;
    AreaInstanceTextCommandProperties m_properties;
};

} // namespace tuffa
