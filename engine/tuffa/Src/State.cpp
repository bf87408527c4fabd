/*=============================================================================
    State.cpp: the states keyframes blend: rotation, position, scale,
    rectangles, images, rectangle shapes and texts.
=============================================================================*/
#include "TuffaPrivate.h"

#include <cmath>

namespace tuffa
{

// Holds the values of one keyframe and blends two of them into a third, along with the type tests,
// defaults, copying and point transforms this needs. CopyFrom, SetDefaultValues and Interpolate
// are layered: an override calls its base version first and then handles its own fields, so one
// call works from State down to the most derived class. In a blend, the flags of the m_to state
// choose which properties move, and an unflagged property keeps the value of the m_from state.
// Transform applies its steps from local coordinates outwards, and InverseTransform undoes them in
// the opposite order.
TUFFA_DEFINE_POOL(RotationState)
TUFFA_DEFINE_POOL(PosState)
TUFFA_DEFINE_POOL(ScaleState)
TUFFA_DEFINE_POOL(RectState)
TUFFA_DEFINE_POOL(ImageState)
TUFFA_DEFINE_POOL(RectShapeState)
TUFFA_DEFINE_POOL(TextBaseState)
TUFFA_DEFINE_POOL(TextState)
TUFFA_DEFINE_POOL(RichTextState)

const ScreenColor State::ms_defaultColor;
// The constants declared without arguments take whatever the default constructors of Point and
// ScreenColor produce, so a change to those constructors also changes the default states.
const Point RotationState::ms_defaultOrigin;
const Point PosState::ms_defaultPosition;
const Rect RectState::ms_defaultRect(0, 20, 0, 20);
const ScreenColor ImageState::ms_defaultColor;
const ScreenColor ImageState::ms_defaultShadowColor;
const ScreenColor RectShapeState::ms_defaultOutlineColor;

// Each class's type is one constant of its own.
#define TUFFA_STATE_TYPE(Class, Number)                                           \
    const StateType& Class::GetType() const                                       \
    {                                                                             \
        static const StateType type(Number);                                      \
        return type;                                                              \
    }
// The static inside each GetType is built on the first call and lives until the program ends, so
// the returned reference stays valid. TextBaseState gets no type of its own here.
TUFFA_STATE_TYPE(RotationState, StateType::ROTATION_STATE)
TUFFA_STATE_TYPE(PosState, StateType::POS_STATE)
TUFFA_STATE_TYPE(ScaleState, StateType::SCALE_STATE)
TUFFA_STATE_TYPE(RectState, StateType::RECT_STATE)
TUFFA_STATE_TYPE(ImageState, StateType::IMAGE_STATE)
TUFFA_STATE_TYPE(RectShapeState, StateType::RECT_SHAPE_STATE)
TUFFA_STATE_TYPE(RichTextState, StateType::RICH_TEXT_STATE)
TUFFA_STATE_TYPE(TextState, StateType::TEXT_STATE)
#undef TUFFA_STATE_TYPE

bool RotationState::IsKindOf(const StateType& t) const { return t == StateType::ROTATION_STATE; }
// Each test checks its own type and then asks the parent class, so the chain has to follow the
// inheritance. A ScaleState asked about ROTATION_STATE fails its own test, then PosState's, and
// gets true from RotationState; asked about RECT_STATE it runs off the end of the chain and gets
// false. The unchecked static_casts in CopyFrom and Interpolate rely on the object really being of
// the class cast to.
bool PosState::IsKindOf(const StateType& t) const { return t == StateType::POS_STATE || RotationState::IsKindOf(t); }
bool ScaleState::IsKindOf(const StateType& t) const { return t == StateType::SCALE_STATE || PosState::IsKindOf(t); }
bool RectState::IsKindOf(const StateType& t) const { return t == StateType::RECT_STATE || RotationState::IsKindOf(t); }
bool ImageState::IsKindOf(const StateType& t) const { return t == StateType::IMAGE_STATE || RectState::IsKindOf(t); }
bool RectShapeState::IsKindOf(const StateType& t) const { return t == StateType::RECT_SHAPE_STATE || RectState::IsKindOf(t); }
// Both text kinds continue at RectState, because TextBaseState has no type value to compare with.
bool RichTextState::IsKindOf(const StateType& t) const { return t == StateType::RICH_TEXT_STATE || RectState::IsKindOf(t); }
bool TextState::IsKindOf(const StateType& t) const { return t == StateType::TEXT_STATE || RectState::IsKindOf(t); }

// ----------------------------------------------------------------------------
// Blending primitives.
// ----------------------------------------------------------------------------
float State::GetFactor(const TInterpolationInstruction& ins)
{
    // Without an interpolator the raw ratio is the factor, which makes every blend linear. The
    // factor is not clamped here, so a value outside 0 to 1 carries the blend past its end points.
    const Interpolator* interpolator = Interpolator::ms_singleton;
    return interpolator ? interpolator->GetFactor(ins.m_ratio, ins.m_kind) : ins.m_ratio;
}

float State::InterpolateValue(uint16_t mask, uint16_t flags, float from, float to, const TInterpolationInstruction& ins)
{
    // The mask names the property and the flags say which properties move, so a cleared bit
    // returns the start value whatever the ratio is.
    if (!(mask & flags))
        return from;
    // With from 10, to 20 and a factor of 0.25 this gives 10 + 0.25 * 10 = 12.5.
    return from + GetFactor(ins) * (to - from);
}

// Shared by the signed integer overloads below. The step is truncated toward zero before it is
// added, so a result lags toward the start value in both directions: at a factor of 0.25, 0 to 10
// gives 2 and 10 to 0 gives 8.
template <class T>
static T BlendInteger(uint16_t mask, uint16_t flags, T from, T to, const StateInterpolationInstruction& ins)
{
    if (!(mask & flags))
        return from;
    // The difference needs the wider type: from -32768 to 32767 it is 65535, which does not fit in
    // 16 bits.
    const int32_t d = int32_t(to) - int32_t(from);
    return T(int32_t(from) + int32_t(State::GetFactor(ins) * float(d)));
}

int16_t State::InterpolateValue(uint16_t mask, uint16_t flags, int16_t from, int16_t to, const TInterpolationInstruction& ins)
{
    return BlendInteger(mask, flags, from, to, ins);
}

int8_t State::InterpolateValue(uint16_t mask, uint16_t flags, int8_t from, int8_t to, const TInterpolationInstruction& ins)
{
    // The same widening matters for bytes: -100 to 100 differs by 200, more than int8_t can hold,
    // and at a factor of 0.5 the result is -100 + 100 = 0.
    return BlendInteger(mask, flags, from, to, ins);
}

// Works like BlendInteger for unsigned bytes but tests no flag, so the caller must do that first.
// From 255 to 0 at a factor of 0.5 the step is -127.5, cut to -127, and the result is 128.
static uint8_t BlendByte(uint8_t from, uint8_t to, const StateInterpolationInstruction& ins)
{
    const int32_t d = int32_t(to) - int32_t(from);
    // Only the low byte of the sum is kept, so a factor that carries it beyond 0 to 255 wraps
    // around instead of saturating.
    return uint8_t((int32_t(from) + int32_t(State::GetFactor(ins) * float(d))) & 0xFF);
}

// One flag governs the whole color: either all four channels blend, alpha included, or the start
// color is returned unchanged.
ScreenColor State::InterpolateColor(uint16_t mask, uint16_t flags, const ScreenColor& from, const ScreenColor& to,
                                    const TInterpolationInstruction& ins)
{
    if (!(mask & flags))
        return from;
    const auto& f = from.m_channels;
    const auto& t = to.m_channels;
    // The constructor receives the channels in the order a, b, g, r; swapping two arguments would
    // still compile and would exchange the channels.
    return ScreenColor(BlendByte(f.a, t.a, ins), BlendByte(f.b, t.b, ins), BlendByte(f.g, t.g, ins), BlendByte(f.r, t.r, ins));
}

// ----------------------------------------------------------------------------
// State, rotation, position, scale.
// ----------------------------------------------------------------------------
void State::CopyFrom(const EngineObject* other)
{
    EngineObject::CopyFrom(other);
    // The cast is unchecked, so other must be a State. Each derived CopyFrom likewise needs an
    // object of at least its own class.
    const State* source = static_cast<const State*>(other);
    m_interpolationFlags = source->m_interpolationFlags;
    m_properties.m_color = source->m_properties.m_color;
}

void State::SetDefaultValues()
{
    // With no flag set, a state used as the target of a blend moves nothing; properties have to be
    // flagged one by one.
    m_interpolationFlags = 0;
    m_properties.m_color = ms_defaultColor;
}

// Writes the blended values into this state and leaves its own flags alone. The instruction and
// both of its states are dereferenced without a test, so none may be null.
void State::Interpolate(const TInterpolationInstruction* ins)
{
    const State* from = ins->m_from;
    const State* to = ins->m_to;
    m_properties.m_color = InterpolateColor(FLAG_COLOR, to->m_interpolationFlags, from->m_properties.m_color,
                                            to->m_properties.m_color, *ins);
}

void RotationState::CopyFrom(const EngineObject* other)
{
    State::CopyFrom(other);
    m_properties.m_angle = static_cast<const RotationState*>(other)->m_properties.m_angle;
    m_properties.m_origin = static_cast<const RotationState*>(other)->m_properties.m_origin;
}

void RotationState::SetDefaultValues()
{
    State::SetDefaultValues();
    m_properties.m_angle = 0.0f;
    m_properties.m_origin = ms_defaultOrigin;
}

void RotationState::Interpolate(const TInterpolationInstruction* ins)
{
    State::Interpolate(ins);
    const auto& f = static_cast<const RotationState*>(ins->m_from)->m_properties;
    const auto& t = static_cast<const RotationState*>(ins->m_to)->m_properties;
    const uint16_t flags = ins->m_to->m_interpolationFlags;
    m_properties.m_angle = InterpolateValue(FLAG_ANGLE, flags, f.m_angle, t.m_angle, *ins);
    m_properties.m_origin.x = InterpolateValue(FLAG_ORIGIN_X, flags, f.m_origin.x, t.m_origin.x, *ins);
    m_properties.m_origin.y = InterpolateValue(FLAG_ORIGIN_Y, flags, f.m_origin.y, t.m_origin.y, *ins);
}

// Turns p about the origin by an angle in radians. With the origin at (5, 5), the point (15, 5)
// and a quarter turn, the offset (10, 0) becomes (0, 10) and p ends at (5, 15).
void RotationState::Rotate(Point& p, float angle) const
{
    const float x = float(p.x - m_properties.m_origin.x);
    const float y = float(p.y - m_properties.m_origin.y);
    const float s = float(std::sin(double(angle)));
    const float c = float(std::cos(double(angle)));
    // The offset is converted to whole coordinates before the origin is added back, so rounding
    // happens relative to the origin and does not depend on where the origin lies.
    const int16_t rx = TruncToCoordinate(x * c - y * s);
    const int16_t ry = TruncToCoordinate(x * s + y * c);
    p = Point(int16_t(rx + m_properties.m_origin.x), int16_t(ry + m_properties.m_origin.y));
}

// π/180 as the single-precision constant the transforms use.
static constexpr float DEGREES_TO_RADIANS = 0.0174532924f;

void RotationState::Transform(Point& p) const
{
    // The stored angle is in degrees. An angle of zero skips the trigonometry and the rounding,
    // leaving the point exactly as it was.
    if (m_properties.m_angle != 0.0f)
        Rotate(p, m_properties.m_angle * DEGREES_TO_RADIANS);
}

// Turns back by the negated angle about the same origin. Both directions round to whole
// coordinates, so a point sent through Transform and back can differ slightly from where it began.
void RotationState::InverseTransform(Point& p) const
{
    if (m_properties.m_angle != 0.0f)
        Rotate(p, -m_properties.m_angle * DEGREES_TO_RADIANS);
}

// Offsets are passed as int so that callers can negate a 16-bit coordinate without overflow, even
// -32768; the sum is then narrowed to 16 bits.
static Point Offset(const Point& p, int dx, int dy)
{
    return Point(int16_t(p.x + dx), int16_t(p.y + dy));
}

void PosState::CopyFrom(const EngineObject* other)
{
    RotationState::CopyFrom(other);
    m_properties.m_pos = static_cast<const PosState*>(other)->m_properties.m_pos;
}

void PosState::SetDefaultValues()
{
    RotationState::SetDefaultValues();
    m_properties.m_pos = ms_defaultPosition;
}

void PosState::Interpolate(const TInterpolationInstruction* ins)
{
    RotationState::Interpolate(ins);
    const auto& f = static_cast<const PosState*>(ins->m_from)->m_properties;
    const auto& t = static_cast<const PosState*>(ins->m_to)->m_properties;
    const uint16_t flags = ins->m_to->m_interpolationFlags;
    m_properties.m_pos.x = InterpolateValue(FLAG_POS_X, flags, f.m_pos.x, t.m_pos.x, *ins);
    m_properties.m_pos.y = InterpolateValue(FLAG_POS_Y, flags, f.m_pos.y, t.m_pos.y, *ins);
}

// Rotation comes before the move, so the rotation origin is given in local coordinates and does
// not shift with the position.
void PosState::Transform(Point& p) const
{
    RotationState::Transform(p);
    p = Offset(p, m_properties.m_pos.x, m_properties.m_pos.y);
}

void PosState::InverseTransform(Point& p) const
{
    // The position has to come off first, since the rotation origin is only meaningful in local
    // coordinates. With position (100, 50) and no angle, (110, 60) goes back to (10, 10).
    p = Offset(p, -m_properties.m_pos.x, -m_properties.m_pos.y);
    RotationState::InverseTransform(p);
}

void ScaleState::CopyFrom(const EngineObject* other)
{
    PosState::CopyFrom(other);
    m_properties.m_scaleX = static_cast<const ScaleState*>(other)->m_properties.m_scaleX;
    m_properties.m_scaleY = static_cast<const ScaleState*>(other)->m_properties.m_scaleY;
}

void ScaleState::SetDefaultValues()
{
    PosState::SetDefaultValues();
    // The neutral scale is one, not zero: a zero scale would collapse points onto an axis and make
    // IsInvertible return false.
    m_properties.m_scaleX = 1.0f;
    m_properties.m_scaleY = 1.0f;
}

void ScaleState::Interpolate(const TInterpolationInstruction* ins)
{
    PosState::Interpolate(ins);
    const auto& f = static_cast<const ScaleState*>(ins->m_from)->m_properties;
    const auto& t = static_cast<const ScaleState*>(ins->m_to)->m_properties;
    const uint16_t flags = ins->m_to->m_interpolationFlags;
    m_properties.m_scaleX = InterpolateValue(FLAG_SCALE_X, flags, f.m_scaleX, t.m_scaleX, *ins);
    m_properties.m_scaleY = InterpolateValue(FLAG_SCALE_Y, flags, f.m_scaleY, t.m_scaleY, *ins);
}

void ScaleState::Transform(Point& p) const
{
    // Scaling is done about (0, 0) and before rotation, so the rotation origin is measured in
    // scaled units: with a scale of 2 and the origin at (10, 0), the local point (5, 0) is the one
    // that stays put.
    p = Point(TruncToCoordinate(float(p.x) * m_properties.m_scaleX), TruncToCoordinate(float(p.y) * m_properties.m_scaleY));
    PosState::Transform(p);
}

void ScaleState::InverseTransform(Point& p) const
{
    PosState::InverseTransform(p);
    // By now the position and rotation have already been undone, so with a scale that cannot be
    // inverted p is left halfway, neither the input nor a local point.
    if (!IsInvertible())
        return;     // no inverse image: callers test IsInvertible first
    p = Point(TruncToCoordinate(float(p.x) / m_properties.m_scaleX), TruncToCoordinate(float(p.y) / m_properties.m_scaleY));
}

// A NaN passes the comparison with zero and is caught only by isfinite, which also rejects
// infinities. Negative scales count as invertible, since they merely mirror.
bool ScaleState::IsInvertible() const
{
    return m_properties.m_scaleX != 0.0f && m_properties.m_scaleY != 0.0f &&
           std::isfinite(m_properties.m_scaleX) && std::isfinite(m_properties.m_scaleY);
}

// ----------------------------------------------------------------------------
// Rectangles, images, rectangle shapes.
// ----------------------------------------------------------------------------
void RectState::CopyFrom(const EngineObject* other)
{
    RotationState::CopyFrom(other);
    m_properties.m_rect = static_cast<const RectState*>(other)->m_properties.m_rect;
}

void RectState::SetDefaultValues()
{
    RotationState::SetDefaultValues();
    m_properties.m_rect = ms_defaultRect;
}

// Each edge has its own flag, so a rectangle can move, stretch or do both. Flagged edges with the
// same distance to travel get the same truncated step: left 0 to 5 and right 20 to 25 at a factor
// of 0.5 give 2 and 22, so the width stays 20.
void RectState::Interpolate(const TInterpolationInstruction* ins)
{
    RotationState::Interpolate(ins);
    const Rect& f = static_cast<const RectState*>(ins->m_from)->m_properties.m_rect;
    const Rect& t = static_cast<const RectState*>(ins->m_to)->m_properties.m_rect;
    const uint16_t flags = ins->m_to->m_interpolationFlags;
    Rect& r = m_properties.m_rect;
    r.m_left = InterpolateValue(FLAG_LEFT, flags, f.m_left, t.m_left, *ins);
    r.m_right = InterpolateValue(FLAG_RIGHT, flags, f.m_right, t.m_right, *ins);
    r.m_top = InterpolateValue(FLAG_TOP, flags, f.m_top, t.m_top, *ins);
    r.m_bottom = InterpolateValue(FLAG_BOTTOM, flags, f.m_bottom, t.m_bottom, *ins);
}

// The left and top edges act as the position, applied after the rotation, which makes the rotation
// origin relative to the rectangle's top left corner. The right and bottom edges play no part.
void RectState::Transform(Point& p) const
{
    RotationState::Transform(p);
    p = Offset(p, m_properties.m_rect.m_left, m_properties.m_rect.m_top);
}

void RectState::InverseTransform(Point& p) const
{
    p = Offset(p, -m_properties.m_rect.m_left, -m_properties.m_rect.m_top);
    RotationState::InverseTransform(p);
}

void ImageState::CopyFrom(const EngineObject* other)
{
    RectState::CopyFrom(other);
    const ImageState* source = static_cast<const ImageState*>(other);
    // This m_properties belongs to ImageState and hides the base members of the same name, so the
    // whole assignment does not cover the rectangle, rotation or color; the base call above copies
    // those.
    m_properties = source->m_properties;
    m_interpolationFlagsEx = source->m_interpolationFlagsEx;
}

void ImageState::SetDefaultValues()
{
    RectState::SetDefaultValues();
    // The second flag word is not known to State::SetDefaultValues, so it has to be cleared here.
    m_interpolationFlagsEx = 0;
    ImageStateProperties& p = m_properties;
    p.m_tilingX = p.m_tilingY = 1.0f;
    p.m_offsetX = p.m_offsetY = 0.0f;
    p.m_flipHorizontal = p.m_flipVertical = p.m_actualSize = false;
    for (ScreenColor& color : p.m_colors)
        color = ms_defaultColor;
    p.m_shadowColor = ms_defaultShadowColor;
    p.m_shadowOffsetX = p.m_shadowOffsetY = 0;
}

void ImageState::Interpolate(const TInterpolationInstruction* ins)
{
    RectState::Interpolate(ins);
    const ImageStateProperties& f = static_cast<const ImageState*>(ins->m_from)->m_properties;
    const ImageState* toState = static_cast<const ImageState*>(ins->m_to);
    const ImageStateProperties& t = toState->m_properties;
    // Two flag words are in use: FLAG_ masks are tested against flags and FLAGEX_ masks against
    // ex. Both are uint16_t, so the compiler will not notice a mask paired with the wrong word.
    const uint16_t flags = toState->m_interpolationFlags;
    const uint16_t ex = toState->m_interpolationFlagsEx;
    ImageStateProperties& p = m_properties;
    p.m_tilingX = InterpolateValue(FLAG_TILING_X, flags, f.m_tilingX, t.m_tilingX, *ins);
    p.m_tilingY = InterpolateValue(FLAG_TILING_Y, flags, f.m_tilingY, t.m_tilingY, *ins);
    p.m_offsetX = InterpolateValue(FLAGEX_OFFSET_X, ex, f.m_offsetX, t.m_offsetX, *ins);
    p.m_offsetY = InterpolateValue(FLAGEX_OFFSET_Y, ex, f.m_offsetY, t.m_offsetY, *ins);
    // The flips and the actual size setting have no halfway value, so they follow the start state
    // for the whole blend.
    p.m_flipHorizontal = f.m_flipHorizontal;
    p.m_flipVertical = f.m_flipVertical;
    p.m_actualSize = f.m_actualSize;
    // The shift needs the four corner flags to be consecutive bits in the order of m_colors:
    // corner 2 is tested with FLAGEX_CORNER_COLOR0 << 2. Reordering either the flags or the array
    // would blend the wrong corners.
    for (int corner = 0; corner < 4; ++corner)
        p.m_colors[corner] = InterpolateColor(uint16_t(FLAGEX_CORNER_COLOR0 << corner), ex, f.m_colors[corner], t.m_colors[corner], *ins);
    p.m_shadowColor = InterpolateColor(FLAGEX_IMAGE_SHADOW_COLOR, ex, f.m_shadowColor, t.m_shadowColor, *ins);
    p.m_shadowOffsetX = InterpolateValue(FLAGEX_IMAGE_SHADOW_OFFSET_X, ex, f.m_shadowOffsetX, t.m_shadowOffsetX, *ins);
    p.m_shadowOffsetY = InterpolateValue(FLAGEX_IMAGE_SHADOW_OFFSET_Y, ex, f.m_shadowOffsetY, t.m_shadowOffsetY, *ins);
}

void RectShapeState::CopyFrom(const EngineObject* other)
{
    RectState::CopyFrom(other);
    m_properties = static_cast<const RectShapeState*>(other)->m_properties;
}

void RectShapeState::SetDefaultValues()
{
    RectState::SetDefaultValues();
    m_properties.m_outlineWeight = 1;
    m_properties.m_outlineColor = ms_defaultOutlineColor;
}

void RectShapeState::Interpolate(const TInterpolationInstruction* ins)
{
    RectState::Interpolate(ins);
    const auto& f = static_cast<const RectShapeState*>(ins->m_from)->m_properties;
    const auto& t = static_cast<const RectShapeState*>(ins->m_to)->m_properties;
    const uint16_t flags = ins->m_to->m_interpolationFlags;
    // The flag is tested here because BlendByte does not look at flags. A weight going from 1 to 4
    // at a factor of 0.5 has a step of 1.5, cut to 1, and becomes 2.
    m_properties.m_outlineWeight = (flags & FLAG_OUTLINE_WEIGHT) ? BlendByte(f.m_outlineWeight, t.m_outlineWeight, *ins)
                                                                 : f.m_outlineWeight;
    m_properties.m_outlineColor = InterpolateColor(FLAG_OUTLINE_COLOR, flags, f.m_outlineColor, t.m_outlineColor, *ins);
}

// ----------------------------------------------------------------------------
// Texts.
// ----------------------------------------------------------------------------
void TextBaseState::CopyFrom(const EngineObject* other)
{
    RectState::CopyFrom(other);
    m_properties = static_cast<const TextBaseState*>(other)->m_properties;
}

void TextBaseState::SetDefaultValues()
{
    // The base call must stay even though only two offsets are set here: it resets the rectangle,
    // rotation, color and the first flag word.
    RectState::SetDefaultValues();
    m_properties.m_relativeOffsetY = TextInfo::ms_defaultRelativeOffsetY;
    m_properties.m_absoluteOffsetY = TextInfo::ms_defaultAbsoluteOffsetY;
}

void TextBaseState::Interpolate(const TInterpolationInstruction* ins)
{
    RectState::Interpolate(ins);
    const auto& f = static_cast<const TextBaseState*>(ins->m_from)->m_properties;
    const auto& t = static_cast<const TextBaseState*>(ins->m_to)->m_properties;
    const uint16_t flags = ins->m_to->m_interpolationFlags;
    m_properties.m_relativeOffsetY = InterpolateValue(FLAG_RELATIVE_OFFSET_Y, flags, f.m_relativeOffsetY, t.m_relativeOffsetY, *ins);
    m_properties.m_absoluteOffsetY = InterpolateValue(FLAG_ABSOLUTE_OFFSET_Y, flags, f.m_absoluteOffsetY, t.m_absoluteOffsetY, *ins);
}

// The body sets only the leading, tracking and height; SetDefaultValues also resets the shadow,
// the flags and the inherited fields.
TextState::TextState()
{
    m_properties.m_leading = TextInfo::ms_defaultLeading;
    m_properties.m_tracking = TextInfo::ms_defaultTracking;
    m_properties.m_height = float(TextInfo::ms_defaultHeight);
}

void TextState::CopyFrom(const EngineObject* other)
{
    TextBaseState::CopyFrom(other);
    const TextState* source = static_cast<const TextState*>(other);
    m_properties = source->m_properties;
    // The second flag word lies outside m_properties, so it needs its own copy; without it the
    // copy would blend a different set of properties than its source.
    m_interpolationFlagsEx = source->m_interpolationFlagsEx;
}

void TextState::SetDefaultValues()
{
    TextBaseState::SetDefaultValues();
    m_interpolationFlagsEx = 0;
    m_properties.m_leading = TextInfo::ms_defaultLeading;
    m_properties.m_tracking = TextInfo::ms_defaultTracking;
    m_properties.m_height = float(TextInfo::ms_defaultHeight);
    m_properties.m_shadowColor = TextInfo::ms_defaultShadowColor;
    m_properties.m_shadowOffsetX = TextInfo::ms_defaultShadowOffsetX;
    m_properties.m_shadowOffsetY = TextInfo::ms_defaultShadowOffsetY;
}

void TextState::Interpolate(const TInterpolationInstruction* ins)
{
    // This has to run before the shadow is worked out, because the shadow's alpha is taken from
    // the text color that this call blends.
    TextBaseState::Interpolate(ins);
    const TextStateProperties& f = static_cast<const TextState*>(ins->m_from)->m_properties;
    const TextState* toState = static_cast<const TextState*>(ins->m_to);
    const TextStateProperties& t = toState->m_properties;
    const uint16_t ex = toState->m_interpolationFlagsEx;
    TextStateProperties& p = m_properties;
    // The height is the only property of this class flagged in the first word; the others use ex.
    p.m_height = InterpolateValue(FLAG_TEXT_HEIGHT, toState->m_interpolationFlags, f.m_height, t.m_height, *ins);
    // Only b, g and r are blended here, since the alpha is replaced below in either branch;
    // InterpolateColor would blend an alpha that is then thrown away.
    if (ex & FLAGEX_TEXT_SHADOW_COLOR)
    {
        const auto& fc = f.m_shadowColor.m_channels;
        const auto& tc = t.m_shadowColor.m_channels;
        p.m_shadowColor.m_channels.b = BlendByte(fc.b, tc.b, *ins);
        p.m_shadowColor.m_channels.g = BlendByte(fc.g, tc.g, *ins);
        p.m_shadowColor.m_channels.r = BlendByte(fc.r, tc.r, *ins);
    }
    else
        p.m_shadowColor = f.m_shadowColor;
    // The shadow's own alpha is ignored, both the start and the target one. If the text alpha goes
    // from 255 to 0 with its color flagged, a factor of 0.5 gives 128 for the text and the shadow
    // alike.
    p.m_shadowColor.m_channels.a = GetColor().m_channels.a;     // the shadow fades with the text
    p.m_shadowOffsetX = InterpolateValue(FLAGEX_TEXT_SHADOW_OFFSET_X, ex, f.m_shadowOffsetX, t.m_shadowOffsetX, *ins);
    p.m_shadowOffsetY = InterpolateValue(FLAGEX_TEXT_SHADOW_OFFSET_Y, ex, f.m_shadowOffsetY, t.m_shadowOffsetY, *ins);
    p.m_leading = InterpolateValue(FLAGEX_LEADING, ex, f.m_leading, t.m_leading, *ins);
    p.m_tracking = InterpolateValue(FLAGEX_TRACKING, ex, f.m_tracking, t.m_tracking, *ins);
}

} // namespace tuffa
