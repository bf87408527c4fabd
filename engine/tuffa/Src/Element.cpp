/*=============================================================================
    Element.cpp: elements, their keyframes and widgets, and focusables
    dispatching to their event handlers.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

TUFFA_DEFINE_POOL(Element)
TUFFA_DEFINE_POOL(Keyframe)

// ----------------------------------------------------------------------------
// Keyframes.
// ----------------------------------------------------------------------------
Keyframe::Keyframe(State* state) : m_state(state), m_actions(nullptr), m_frame(0), m_interpolationKind(0)
{
}

Keyframe::~Keyframe()
{
    if (m_actions)
        for (Action* action : *m_actions)
            delete action;
    DeleteAndClear(m_actions);
    DeleteAndClear(m_state);
}

void Keyframe::InsertAction(Action* action)
{
    ReserveNbActions(1);
    if (m_actions)
        m_actions->push_back(action);
}

void Keyframe::ReserveNbActions(int n)
{
    if (n < 1)
        return;
    if (!m_actions)
        m_actions = new PooledVector<Action*>();
    if (m_actions)
        m_actions->reserve(m_actions->size() + size_t(n));
}

// ----------------------------------------------------------------------------
// Elements.
// ----------------------------------------------------------------------------
Element::Element()
    : m_widget(nullptr), m_keyframes(nullptr), m_handlers(nullptr), m_currentKeyframe(0), m_maskMode(NOMASK),
      m_isVisible(1), m_isDuplicatable(0)
{
}

Element::~Element()
{
    DeleteAndClear(m_widget);
    if (m_handlers)
    {
        m_handlers->~Vector<RefPtr<DrawHandler>>();
        Free(m_handlers);
        m_handlers = nullptr;
    }
    if (m_keyframes)
        for (Keyframe* keyframe : *m_keyframes)
            delete keyframe;
    DeleteAndClear(m_keyframes);
}

const ElementType& Element::GetType() const
{
    static const ElementType type(ElementType::ELEMENT);
    return type;
}

const WidgetType& Element::GetWidgetType() const
{
    static const WidgetType none(-1);
    return m_widget ? m_widget->GetType() : none;
}

bool Element::IsWidgetKindOf(const WidgetType& type) const
{
    return m_widget && m_widget->IsKindOf(type);
}

void Element::CopyFrom(const EngineObject* other)
{
    NamedObject::CopyFrom(other);
    const Element* source = static_cast<const Element*>(other);
    m_currentKeyframe = source->m_currentKeyframe;
    m_isDuplicatable = source->m_isDuplicatable;
    m_isVisible = source->m_isVisible;
    m_maskMode = source->m_maskMode;
}

void Element::InsertKeyframe(Keyframe* keyframe)
{
    ReserveNbKeyframe(1);
    if (!m_keyframes)
        return;
    auto it = m_keyframes->begin();
    while (it != m_keyframes->end() && (*it)->GetFrame() <= keyframe->GetFrame())
        ++it;
    m_keyframes->insert(it, keyframe);
}

void Element::ReserveNbKeyframe(int n)
{
    if (n <= 0)
        return;
    if (!m_keyframes)
        m_keyframes = new PooledVector<Keyframe*>();
    if (m_keyframes)
        m_keyframes->reserve(m_keyframes->size() + size_t(n));
}

void Element::PushDrawHandler(const RefPtr<DrawHandler>& handler)
{
    if (!m_handlers)
    {
        void* storage = Malloc(sizeof(Vector<RefPtr<DrawHandler>>), nullptr);
        if (!storage)
            return;
        m_handlers = new (storage) Vector<RefPtr<DrawHandler>>();
    }
    m_handlers->push_back(handler);
}

void Element::SetTime(unsigned int time, unsigned short timePerFrame, bool runActions, bool force)
{
    if (!m_isVisible)
        return;
    CoreSetTime(time, 0, timePerFrame, runActions);
    if (m_widget)
        m_widget->PropagateTime(time, force);
}

void Element::SetTime(unsigned int time, unsigned int delta, unsigned short timePerFrame, bool runActions)
{
    if (!m_isVisible)
        return;
    CoreSetTime(time, delta, timePerFrame, runActions);
    if (m_widget)
        m_widget->PropagateTime(time, delta);
}

static uint32_t StartOf(const Keyframe* keyframe, unsigned short timePerFrame)
{
    return uint32_t(keyframe->GetFrame()) * timePerFrame;
}

int Element::SeekKeyframe(unsigned int time, unsigned short timePerFrame) const
{
    int found = -1;
    for (int i = 0; i < GetNbKeyframe(); ++i)
    {
        if (StartOf(GetKeyframe(i), timePerFrame) > time)
            break;
        found = i;
    }
    return found;
}

void Element::CoreSetTime(unsigned int time, unsigned int delta, unsigned short timePerFrame, bool runActions)
{
    if (!m_keyframes)
        return;
    const int i = SeekKeyframe(time, timePerFrame);
    m_currentKeyframe = i;
    if (i < 0)
        return;
    const Keyframe* current = GetKeyframe(i);
    const Keyframe* next = i + 1 < GetNbKeyframe() ? GetKeyframe(i + 1) : nullptr;
    if (next && (next->GetInterpolationKind() != 0 || (next->GetState() && next->GetState()->HasInternalInterpolation())))
    {
        const uint32_t start = StartOf(current, timePerFrame);
        StateInterpolationInstruction ins;
        ins.m_ratio = float(time - start) / float(StartOf(next, timePerFrame) - start);
        ins.m_kind = next->GetInterpolationKind();
        ins.m_from = current->GetState();
        ins.m_to = next->GetState();
        if (m_widget && ins.m_from && ins.m_to)
            m_widget->Interpolate(&ins);
    }
    else if (m_widget && m_widget->GetState() && current->GetState())
        m_widget->GetState()->CopyFrom(current->GetState());
    if (runActions)
        ExecuteActions(time, delta, timePerFrame);
}

void Element::ExecuteActions(unsigned int time, unsigned int delta, unsigned short timePerFrame)
{
    const int entered = m_currentKeyframe;
    const uint32_t prev = time - delta;
    int first = -1, last = -1;
    for (int i = 0; i < GetNbKeyframe(); ++i)
    {
        const uint32_t start = StartOf(GetKeyframe(i), timePerFrame);
        if (delta == 0)
        {
            if (start == time)
            {
                first = last = i;
                break;
            }
            continue;
        }
        if (prev < start && start <= time)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return;
    for (int i = first; i <= last && i < GetNbKeyframe(); ++i)
    {
        const Keyframe* keyframe = GetKeyframe(i);
        const uint32_t start = StartOf(keyframe, timePerFrame);
        for (int a = 0; a < keyframe->GetNbActions(); ++a)
            keyframe->GetAction(a)->Execute(this, start, i);
        if (m_currentKeyframe != entered)
            return;     // an action moved the element elsewhere
    }
}

void Element::Draw()
{
    if (!m_isVisible || m_currentKeyframe == BEFORE_FIRST_KEYFRAME)
        return;
    if (DisplayStack::ms_singleton)
        DisplayStack::ms_singleton->SetMaskMode(MaskMode(m_maskMode));
    if (m_handlers)
        WalkHandlers(*m_handlers, [this](DrawHandler& h) { return h.OnPreDraw(*this); });
    if (m_widget)
        m_widget->Draw();
    if (m_handlers)
        WalkHandlers(*m_handlers, [this](DrawHandler& h) { return h.OnPostDraw(*this); });
}

// ----------------------------------------------------------------------------
// Widgets.
// ----------------------------------------------------------------------------
Widget::~Widget()
{
    DeleteAndClear(m_state);
}

void Widget::CopyFrom(const EngineObject* other)
{
    EngineObject::CopyFrom(other);
    const Widget* source = static_cast<const Widget*>(other);
    if (m_state && source->m_state)
        m_state->CopyFrom(source->m_state);
}

void Widget::GetUntransformedBoundingBox(Rect& r) const
{
    if (!m_state)
        return;
    if (m_state->IsKindOf(StateType::RECT_STATE))
    {
        const Rect& rect = static_cast<const RectState*>(m_state)->GetRect();
        r.m_right = rect.GetWidth();
        r.m_bottom = rect.GetHeight();
    }
    else if (m_state->IsKindOf(StateType::SCALE_STATE))
        GetAreaBoundingBox(&r);
}

void Widget::GetBoundingBox(BoundingBox& box) const
{
    Rect r;
    GetUntransformedBoundingBox(r);
    box.m_corners[0] = Point(r.m_left, r.m_top);
    box.m_corners[1] = Point(r.m_right, r.m_top);
    box.m_corners[2] = Point(r.m_left, r.m_bottom);
    box.m_corners[3] = Point(r.m_right, r.m_bottom);
    if (!m_state)
        return;
    for (Point& corner : box.m_corners)
        m_state->Transform(corner);
}

static bool Between(int value, int a, int b)
{
    return a <= b ? (a <= value && value <= b) : (b <= value && value <= a);
}

bool Widget::HitTest(const Point& p) const
{
    if (!m_state || !m_state->IsInvertible())
        return false;
    Rect r;
    GetUntransformedBoundingBox(r);
    Point local = p;
    m_state->InverseTransform(local);
    return Between(local.x, r.m_left, r.m_right) && Between(local.y, r.m_top, r.m_bottom);
}

void Widget::GetAreaBoundingBox(Rect* r) const
{
    if (r && m_state && m_state->IsKindOf(StateType::RECT_STATE))
        *r = static_cast<const RectState*>(m_state)->GetRect();
}

void Widget::Interpolate(const StateInterpolationInstruction* instruction)
{
    if (m_state)
        m_state->Interpolate(instruction);
}

bool Widget::OnKeyDown(Focusable* f, const KeyInput& key) { return f && f->KeyDown(key); }
bool Widget::OnKeyUp(Focusable* f, const KeyInput& key) { return f && f->KeyUp(key); }
bool Widget::OnMouseDown(Focusable* f, const MouseInput& m) { return f && f->MouseDown(m); }
bool Widget::OnMouseUp(Focusable* f, const MouseInput& m) { return f && f->MouseUp(m); }
bool Widget::OnMouseDoubleClick(Focusable* f, const MouseInput& m) { return f && f->MouseDoubleClick(m); }
bool Widget::OnMouseMove(Focusable* f, const MouseInput& m) { return f && f->MouseMove(m); }
bool Widget::OnMouseEnter(Focusable* f) { return f && f->MouseEnter(); }
bool Widget::OnMouseLeave(Focusable* f) { return f && f->MouseLeave(); }

Point Widget::SuggestMousePosition() const
{
    BoundingBox box;
    GetBoundingBox(box);
    const Rect r = box.GetRect();
    return Point(int16_t(r.m_left + (r.m_right - r.m_left) / 2), int16_t(r.m_bottom - (r.m_bottom - r.m_top) / 4));
}

// ----------------------------------------------------------------------------
// Focusables: dispatch to the event handlers.
// ----------------------------------------------------------------------------
TUFFA_DEFINE_POOL(Focusable)

Focusable::Focusable()
    : m_axNeighbor{}, m_bDefault(false), m_bEnabled(true), m_bPressed(false), m_bSelected(false), m_bOver(false)
{
}

const ElementType& Focusable::GetType() const
{
    static const ElementType type(ElementType::FOCUSABLE);
    return type;
}

bool Focusable::IsKindOf(const ElementType& type) const
{
    return type == ElementType::FOCUSABLE || Element::IsKindOf(type);
}

bool Focusable::NotifySetFocus() { return WalkHandlers(m_handlers, [this](EventHandler& h) { return h.OnSetFocus(*this); }); }
bool Focusable::NotifyKillFocus() { return WalkHandlers(m_handlers, [this](EventHandler& h) { return h.OnKillFocus(*this); }); }
bool Focusable::NotifyActivate() { return WalkHandlers(m_handlers, [this](EventHandler& h) { return h.OnActivate(*this); }); }
bool Focusable::NotifyEscape() { return WalkHandlers(m_handlers, [this](EventHandler& h) { return h.OnEscape(*this); }); }

bool Focusable::KeyDown(const KeyInput& key)
{
    return WalkHandlers(m_handlers, [&](EventHandler& h) { return h.OnKeyDown(*this, key); });
}

bool Focusable::KeyUp(const KeyInput& key)
{
    return WalkHandlers(m_handlers, [&](EventHandler& h) { return h.OnKeyUp(*this, key); });
}

bool Focusable::MouseDown(const MouseInput& mouse)
{
    return WalkHandlers(m_handlers, [&](EventHandler& h) { return h.OnMouseDown(*this, mouse); });
}

bool Focusable::MouseUp(const MouseInput& mouse)
{
    return WalkHandlers(m_handlers, [&](EventHandler& h) { return h.OnMouseUp(*this, mouse); });
}

bool Focusable::MouseDoubleClick(const MouseInput& mouse)
{
    return WalkHandlers(m_handlers, [&](EventHandler& h) { return h.OnMouseDoubleClick(*this, mouse); });
}

bool Focusable::MouseMove(const MouseInput& mouse)
{
    return WalkHandlers(m_handlers, [&](EventHandler& h) { return h.OnMouseMove(*this, mouse); });
}

bool Focusable::MouseEnter() { return WalkHandlers(m_handlers, [this](EventHandler& h) { return h.OnMouseEnter(*this); }); }
bool Focusable::MouseLeave() { return WalkHandlers(m_handlers, [this](EventHandler& h) { return h.OnMouseLeave(*this); }); }

} // namespace tuffa
