/*=============================================================================
    Element.h: elements, keyframes and the widget base.

    An element owns one widget, a list of keyframes sorted by frame and
    optional draw handlers. Its area pushes a time into it; the element then
    finds the keyframe in force, copies that keyframe's state into the
    widget's state or blends it with the next keyframe's, and runs the
    actions of the keyframes crossed. The crossing window is open at the
    previous time and closed at the new one, so a keyframe runs once.
    Current keyframe −1 means before the first keyframe (not drawn); −2 marks
    an element stored with a single state (always drawn, never evaluated).
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "Geometry.h"
#include "Display.h"
#include "Handler.h"

namespace tuffa
{

class Action;
class State;
struct StateInterpolationInstruction;

struct ElementType
{
    enum : int32_t { ELEMENT = 0, FOCUSABLE = 1, PAGE_FOCUSABLE = 2, CHECKABLE = 3, RADIOABLE = 4 };
    constexpr ElementType(int32_t value = ELEMENT) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

struct WidgetType
{
    enum : int32_t
    {
        AREA_INSTANCE = 0, AUTONOMOUS_AREA_INSTANCE = 1, PAGE_INSTANCE = 2, BUTTON_INSTANCE = 3,
        CHECK_BOX_INSTANCE = 4, RADIO_BUTTON_INSTANCE = 5, IMAGE = 6, RECT_SHAPE = 7, TEXT = 8, EDIT_BOX = 9,
        LIST_BOX = 10, PLACEHOLDER = 11, SLIDER = 12, RICH_TEXT = 13, NB_TYPES = 14
    };
    constexpr WidgetType(int32_t value = AREA_INSTANCE) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

class Keyframe : public EngineObject
{
    TUFFA_POOLED_CLASS(Keyframe)
    TUFFA_ACCEPTS(Keyframe)
public:
    static constexpr int MAX_FRAME = 2047;

    explicit Keyframe(State* state = nullptr);
    ~Keyframe() override;
    Keyframe(const Keyframe&) = delete;
    Keyframe& operator=(const Keyframe&) = delete;

    State* GetState() const { return m_state; }
    void InsertAction(Action* action);
    void ReserveNbActions(int n);
    int GetNbActions() const { return m_actions ? int(m_actions->size()) : 0; }
    Action* GetAction(int index) const { return (*m_actions)[size_t(index)]; }

    // Frames are signed 12-bit numbers and kinds signed 4-bit: wider values wrap.
    int GetFrame() const { return m_frame; }
    void SetFrame(int frame) { m_frame = frame; }
    int GetInterpolationKind() const { return m_interpolationKind; }
    void SetInterpolationKind(int kind) { m_interpolationKind = kind; }

    State* m_state;                         // owned
    PooledVector<Action*>* m_actions;       // owned, with its actions
    int32_t m_frame : 12;
    int32_t m_interpolationKind : 4;
};

class Element : public NamedObject
{
    TUFFA_POOLED_CLASS(Element)
    TUFFA_ACCEPTS(Element)
public:
    static constexpr int BEFORE_FIRST_KEYFRAME = -1;
    static constexpr int SINGLE_STATE = -2;

    Element();
    ~Element() override;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    void CopyFrom(const EngineObject* other) override;
    virtual const ElementType& GetType() const;
    virtual bool IsKindOf(const ElementType& type) const { return type == ElementType::ELEMENT; }

    Widget* GetWidget() const { return m_widget; }
    void SetWidget(Widget* widget) { m_widget = widget; }
    const WidgetType& GetWidgetType() const;
    bool IsWidgetKindOf(const WidgetType& type) const;

    void SetTime(unsigned int time, unsigned short timePerFrame, bool runActions, bool force);
    void SetTime(unsigned int time, unsigned int delta, unsigned short timePerFrame, bool runActions);
    int SeekKeyframe(unsigned int time, unsigned short timePerFrame) const;
    void CoreSetTime(unsigned int time, unsigned int delta, unsigned short timePerFrame, bool runActions);
    void ExecuteActions(unsigned int time, unsigned int delta, unsigned short timePerFrame);
    void Draw();

    void InsertKeyframe(Keyframe* keyframe);
    void ReserveNbKeyframe(int n);
    int GetNbKeyframe() const { return m_keyframes ? int(m_keyframes->size()) : 0; }
    Keyframe* GetKeyframe(int index) const { return (*m_keyframes)[size_t(index)]; }
    void MarkKeyframesOptimization() { m_currentKeyframe = SINGLE_STATE; }
    int GetCurrentKeyframe() const { return m_currentKeyframe; }

    void PushDrawHandler(const RefPtr<DrawHandler>& handler);

    bool IsVisible() const { return m_isVisible; }
    void SetVisible(bool visible) { m_isVisible = visible; }
    MaskMode GetMaskMode() const { return MaskMode(m_maskMode); }
    void SetMaskMode(MaskMode mode) { m_maskMode = uint32_t(mode); }
    bool IsDuplicatable() const { return m_isDuplicatable; }
    void SetDuplicatable(bool duplicatable) { m_isDuplicatable = duplicatable; }

    Widget* m_widget;                                   // owned
    PooledVector<Keyframe*>* m_keyframes;               // owned, sorted by frame
    Vector<RefPtr<DrawHandler>>* m_handlers;            // owned
    int32_t m_currentKeyframe : 12;
    uint32_t m_maskMode : 3;
    uint32_t m_isVisible : 1;
    uint32_t m_isDuplicatable : 1;
};

class Widget : public EngineObject
{
    TUFFA_ACCEPTS(Widget)
public:
    Widget() : m_state(nullptr) {}
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    void CopyFrom(const EngineObject* other) override;
    virtual void Draw() = 0;
    virtual const WidgetType& GetType() const = 0;
    virtual bool IsKindOf(const WidgetType& /*type*/) const { return false; }
    virtual void GetUntransformedBoundingBox(Rect& r) const;
    virtual void GetBoundingBox(BoundingBox& box) const;
    virtual bool HitTest(const Point& p) const;
    virtual void GetAreaBoundingBox(Rect* r) const;
    virtual void PropagatePlaying(bool /*playing*/, bool /*force*/) {}
    virtual void PropagateTime(unsigned int /*time*/, bool /*force*/) {}
    virtual void PropagateTime(unsigned int /*time*/, unsigned int /*delta*/) {}
    virtual void Interpolate(const StateInterpolationInstruction* instruction);
    virtual bool OnKeyDown(Focusable* focusable, const KeyInput& key);
    virtual bool OnKeyUp(Focusable* focusable, const KeyInput& key);
    virtual bool OnMouseDown(Focusable* focusable, const MouseInput& mouse);
    virtual bool OnMouseUp(Focusable* focusable, const MouseInput& mouse);
    virtual bool OnMouseDoubleClick(Focusable* focusable, const MouseInput& mouse);
    virtual bool OnMouseMove(Focusable* focusable, const MouseInput& mouse);
    virtual bool OnMouseEnter(Focusable* focusable);
    virtual bool OnMouseLeave(Focusable* focusable);
    virtual void OnChangeState(Focusable* /*focusable*/) {}
    virtual bool IsCapturingMouse() const { return false; }
    virtual Point SuggestMousePosition() const;

    State* GetState() const { return m_state; }
    void SetState(State* state) { m_state = state; }

    State* m_state;     // owned
};

} // namespace tuffa
