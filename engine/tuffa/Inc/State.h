/*=============================================================================
    State.h: keyframe states, what a widget shows at one keyframe.

    Every keyframe owns a state and every widget one current state of the
    same kind. Between two keyframes the current state becomes a copy of the
    earlier state, or a blend of both when the later keyframe interpolates:
    each property blends only when its flag is set in the later state (else
    it holds the earlier value), by a factor sampled from the interpolator's
    curve of the later keyframe's kind. Integer properties blend as
    from + trunc(s × (to − from)) and wrap to their width.

    Transforms map points from the widget's space to its area's: rotation
    about the origin, then scale (scale states, about the local origin
    first) and translation; every step truncates toward zero. A scale of
    zero has no inverse: such a widget is hit by no point.

    Rich-text states pair their text commands by index; a pair of different
    command types is not blended: the target takes a copy of the earlier one.
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "Geometry.h"
#include "TextLayout.h"

namespace tuffa
{

class TextCommand;

struct StateType
{
    enum : int32_t
    {
        ROTATION_STATE = 0, POS_STATE = 1, SCALE_STATE = 2, RECT_STATE = 3, IMAGE_STATE = 4,
        RECT_SHAPE_STATE = 5, RICH_TEXT_STATE = 6, TEXT_STATE = 7
    };
    constexpr StateType(int32_t value = ROTATION_STATE) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

struct StateInterpolationInstruction
{
    float m_ratio = 0.0f;
    int32_t m_kind = 0;
    const State* m_from = nullptr;
    const State* m_to = nullptr;
};

// Main interpolation flags, per class (bits are shared between a class and its bases).
enum : uint16_t
{
    FLAG_COLOR = 0x1,
    FLAG_ANGLE = 0x2, FLAG_ORIGIN_X = 0x4, FLAG_ORIGIN_Y = 0x8,
    FLAG_POS_X = 0x2, FLAG_POS_Y = 0x4,
    FLAG_SCALE_X = 0x8, FLAG_SCALE_Y = 0x10,
    FLAG_LEFT = 0x2, FLAG_RIGHT = 0x4, FLAG_TOP = 0x8, FLAG_BOTTOM = 0x10,
    FLAG_TILING_X = 0x20, FLAG_TILING_Y = 0x40,
    FLAG_OUTLINE_WEIGHT = 0x20, FLAG_OUTLINE_COLOR = 0x40,
    FLAG_RELATIVE_OFFSET_Y = 0x40, FLAG_ABSOLUTE_OFFSET_Y = 0x20,
    FLAG_TEXT_HEIGHT = 0x8,
};
// Extended flags of image states.
enum : uint16_t
{
    FLAGEX_OFFSET_X = 0x1, FLAGEX_OFFSET_Y = 0x2, FLAGEX_CORNER_COLOR0 = 0x4, FLAGEX_IMAGE_SHADOW_COLOR = 0x40,
    FLAGEX_IMAGE_SHADOW_OFFSET_X = 0x80, FLAGEX_IMAGE_SHADOW_OFFSET_Y = 0x100,
};
// Extended flags of text states.
enum : uint16_t
{
    FLAGEX_LEADING = 0x1, FLAGEX_TRACKING = 0x2, FLAGEX_TEXT_SHADOW_COLOR = 0x4,
    FLAGEX_TEXT_SHADOW_OFFSET_X = 0x8, FLAGEX_TEXT_SHADOW_OFFSET_Y = 0x10,
};

class StateProperties : public PropertyObject
{
public:
    ScreenColor m_color;
};

class State : public EngineObject
{
    TUFFA_ACCEPTS(State)
public:
    using TInterpolationInstruction = StateInterpolationInstruction;
    static const ScreenColor ms_defaultColor;

    void CopyFrom(const EngineObject* other) override;
    virtual const StateType& GetType() const = 0;
    virtual bool IsKindOf(const StateType&) const { return false; }
    virtual void SetDefaultValues();
    virtual bool HasInternalInterpolation() const { return false; }
    virtual void Interpolate(const TInterpolationInstruction* instruction);
    virtual void GetPosition(Point& p) const = 0;
    virtual void SetPosition(const Point& p) = 0;
    virtual void Transform(Point& p) const = 0;
    virtual void InverseTransform(Point& p) const = 0;
    // False when some point has no inverse image (a zero or undefined scale).
    virtual bool IsInvertible() const { return true; }

    // The blending primitives: the from value unless (mask & flags).
    static float InterpolateValue(uint16_t mask, uint16_t flags, float from, float to, const TInterpolationInstruction& ins);
    static int16_t InterpolateValue(uint16_t mask, uint16_t flags, int16_t from, int16_t to, const TInterpolationInstruction& ins);
    static int8_t InterpolateValue(uint16_t mask, uint16_t flags, int8_t from, int8_t to, const TInterpolationInstruction& ins);
    static ScreenColor InterpolateColor(uint16_t mask, uint16_t flags, const ScreenColor& from, const ScreenColor& to,
                                        const TInterpolationInstruction& ins);
    // The factor of the instruction's ratio under its kind.
    static float GetFactor(const TInterpolationInstruction& ins);

    const ScreenColor& GetColor() const { return m_properties.m_color; }
    void SetColor(const ScreenColor& color) { m_properties.m_color = color; }

    uint16_t m_interpolationFlags = 0;
    StateProperties m_properties;
};

class RotationStateProperties : public PropertyObject
{
public:
    float m_angle = 0.0f;   // degrees
    Point m_origin;
};

class RotationState : public State
{
    TUFFA_POOLED_CLASS(RotationState)
    TUFFA_ACCEPTS(RotationState)
public:
    static const Point ms_defaultOrigin;

    void CopyFrom(const EngineObject* other) override;
    const StateType& GetType() const override;
    bool IsKindOf(const StateType& type) const override;
    void SetDefaultValues() override;
    void Interpolate(const TInterpolationInstruction* instruction) override;
    void Transform(Point& p) const override;
    void InverseTransform(Point& p) const override;
    void Rotate(Point& p, float angle) const;
    float GetAngle() const { return m_properties.m_angle; }
    void SetAngle(float degrees) { m_properties.m_angle = degrees; }
    const Point& GetOrigin() const { return m_properties.m_origin; }
    void SetOrigin(const Point& origin) { m_properties.m_origin = origin; }

    RotationStateProperties m_properties;
};

class PosStateProperties : public PropertyObject
{
public:
    Point m_pos;
};

class PosState : public RotationState
{
    TUFFA_POOLED_CLASS(PosState)
    TUFFA_ACCEPTS(PosState)
public:
    static const Point ms_defaultPosition;

    void CopyFrom(const EngineObject* other) override;
    const StateType& GetType() const override;
    bool IsKindOf(const StateType& type) const override;
    void SetDefaultValues() override;
    void Interpolate(const TInterpolationInstruction* instruction) override;
    void GetPosition(Point& p) const override { p = m_properties.m_pos; }
    void SetPosition(const Point& p) override { m_properties.m_pos = p; }
    void Transform(Point& p) const override;
    void InverseTransform(Point& p) const override;

    PosStateProperties m_properties;
};

class ScaleStateProperties : public PropertyObject
{
public:
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};

class ScaleState : public PosState
{
    TUFFA_POOLED_CLASS(ScaleState)
    TUFFA_ACCEPTS(ScaleState)
public:
    void CopyFrom(const EngineObject* other) override;
    const StateType& GetType() const override;
    bool IsKindOf(const StateType& type) const override;
    void SetDefaultValues() override;
    void Interpolate(const TInterpolationInstruction* instruction) override;
    void Transform(Point& p) const override;
    void InverseTransform(Point& p) const override;
    bool IsInvertible() const override;

    ScaleStateProperties m_properties;
};

class RectStateProperties : public PropertyObject
{
public:
    Rect m_rect{0, 20, 0, 20};
};

class RectState : public RotationState
{
    TUFFA_POOLED_CLASS(RectState)
    TUFFA_ACCEPTS(RectState)
public:
    static const Rect ms_defaultRect;

    void CopyFrom(const EngineObject* other) override;
    const StateType& GetType() const override;
    bool IsKindOf(const StateType& type) const override;
    void SetDefaultValues() override;
    void Interpolate(const TInterpolationInstruction* instruction) override;
    void GetPosition(Point& p) const override { p = Point(m_properties.m_rect.m_left, m_properties.m_rect.m_top); }
    void SetPosition(const Point& p) override { m_properties.m_rect.SetPosition(p); }
    void Transform(Point& p) const override;
    void InverseTransform(Point& p) const override;

    const Rect& GetRect() const { return m_properties.m_rect; }
    void SetRect(const Rect& rect) { m_properties.m_rect = rect; }

    RectStateProperties m_properties;
};

class ImageStateProperties : public PropertyObject
{
public:
    float m_tilingX = 1.0f;
    float m_tilingY = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    bool m_flipHorizontal : 1 = false;
    bool m_flipVertical : 1 = false;
    bool m_actualSize : 1 = false;
    ScreenColor m_colors[4];
    ScreenColor m_shadowColor;
    int8_t m_shadowOffsetX = 0;
    int8_t m_shadowOffsetY = 0;
};

class ImageState : public RectState
{
    TUFFA_POOLED_CLASS(ImageState)
    TUFFA_ACCEPTS(ImageState)
public:
    static const ScreenColor ms_defaultColor;
    static const ScreenColor ms_defaultShadowColor;

    void CopyFrom(const EngineObject* other) override;
    const StateType& GetType() const override;
    bool IsKindOf(const StateType& type) const override;
    void SetDefaultValues() override;
    void Interpolate(const TInterpolationInstruction* instruction) override;

    uint16_t m_interpolationFlagsEx = 0;
    ImageStateProperties m_properties;
};

class RectShapeStateProperties : public PropertyObject
{
public:
    uint8_t m_outlineWeight = 1;
    ScreenColor m_outlineColor;
};

class RectShapeState : public RectState
{
    TUFFA_POOLED_CLASS(RectShapeState)
    TUFFA_ACCEPTS(RectShapeState)
public:
    static const ScreenColor ms_defaultOutlineColor;

    void CopyFrom(const EngineObject* other) override;
    const StateType& GetType() const override;
    bool IsKindOf(const StateType& type) const override;
    void SetDefaultValues() override;
    void Interpolate(const TInterpolationInstruction* instruction) override;

    RectShapeStateProperties m_properties;
};

class TextBaseStateProperties : public PropertyObject
{
public:
    float m_relativeOffsetY = 0.0f;
    int16_t m_absoluteOffsetY = 0;
};

// Answers as a rectangle state and is visited as one.
class TextBaseState : public RectState
{
    TUFFA_POOLED_CLASS(TextBaseState)
public:
    void CopyFrom(const EngineObject* other) override;
    void SetDefaultValues() override;
    void Interpolate(const TInterpolationInstruction* instruction) override;

    TextBaseStateProperties m_properties;
};

class TextStateProperties : public PropertyObject
{
public:
    int16_t m_leading = 10;
    int16_t m_tracking = 0;
    float m_height = 10.0f;
    ScreenColor m_shadowColor;
    int8_t m_shadowOffsetX = 0;
    int8_t m_shadowOffsetY = 0;
};

class TextState : public TextBaseState
{
    TUFFA_POOLED_CLASS(TextState)
    TUFFA_ACCEPTS(TextState)
public:
    TextState();
    void CopyFrom(const EngineObject* other) override;
    const StateType& GetType() const override;
    bool IsKindOf(const StateType& type) const override;
    void SetDefaultValues() override;
    void Interpolate(const TInterpolationInstruction* instruction) override;

    uint16_t m_interpolationFlagsEx = 0;
    TextStateProperties m_properties;
};

class RichTextState : public TextBaseState
{
    TUFFA_POOLED_CLASS(RichTextState)
    TUFFA_ACCEPTS(RichTextState)
public:
    RichTextState() : m_hasInternalInterpolation(false) {}
    ~RichTextState() override;
    RichTextState(const RichTextState&) = delete;
    RichTextState& operator=(const RichTextState&) = delete;

    void CopyFrom(const EngineObject* other) override;
    const StateType& GetType() const override;
    bool IsKindOf(const StateType& type) const override;
    void SetDefaultValues() override;
    bool HasInternalInterpolation() const override { return m_hasInternalInterpolation; }
    void Interpolate(const TInterpolationInstruction* instruction) override;

    void AddCommand(TextCommand* command);
    unsigned GetCommandCount() const { return unsigned(m_commands.size()); }
    TextCommand* GetCommand(unsigned index) const { return index < m_commands.size() ? m_commands[index] : nullptr; }

    Vector<TextCommand*> m_commands;    // owned; an entry may be empty while blending
    bool m_hasInternalInterpolation : 1;

private:
    void ResizeCommands(size_t count);
    void InterpolateCommands(const TInterpolationInstruction& ins);
};

} // namespace tuffa
