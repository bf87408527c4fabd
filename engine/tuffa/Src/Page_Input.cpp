/*=============================================================================
    Page_Input.cpp: a page's input: its handlers, the selected element, the
    pointer, its captor and cursor, keys and navigation between focusables.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

// Null goes in and comes out as null, so callers can pass an element straight from a list and test
// just the result.
static Focusable* AsFocusable(Element* element)
{
    return element && element->IsKindOf(ElementType::FOCUSABLE) ? static_cast<Focusable*>(element) : nullptr;
}

// The page linked by a page-instance element, or null.
static Page* LinkedPage(Element* element)
{
    if (!element || !element->IsWidgetKindOf(WidgetType::PAGE_INSTANCE))
        return nullptr;
    return static_cast<PageInstance*>(element->GetWidget())->GetPage();
}

// A template, so that each event passes its own lambda to WalkHandlers. Most callers here drop the
// answer: a handler hears of the event but cannot keep it from the elements.
template <class Call>
bool Page::NotifyHandlers(Call call)
{
    return WalkHandlers(m_pageHandlers, call);
}

// ----------------------------------------------------------------------------
// Selection and the pointer.
// ----------------------------------------------------------------------------
bool Page::UpdateSelectedElement()
{
    // An overlapped page keeps m_pSelectedElement as it is, since UnOverlapped gives the focus
    // back through it. It answers true, so an enclosing page counts its page instance as selected.
    if (m_isOverlapped)
        return true;
    Focusable* found = nullptr;
    // The loop does not stop at the first match: every inner page has to refresh its own
    // selection, and the last selected element in the list wins.
    for (Element* element : m_elements)
    {
        Focusable* focusable = AsFocusable(element);
        if (!focusable)
            continue;
        // A page instance counts as selected by what its inner page answers, not by its own
        // IsSelected.
        if (Page* inner = LinkedPage(element))
        {
            if (inner->UpdateSelectedElement())
                found = focusable;
        }
        else if (focusable->IsSelected())
            found = focusable;
    }
    m_pSelectedElement = found;
    return found != nullptr;
}

// Visible is enough here, enabled is not asked for. Overlapped uses the answer to decide whether
// the page on top takes the focus away.
bool Page::HasFocusableElement() const
{
    for (const Element* element : m_elements)
        if (element->IsKindOf(ElementType::FOCUSABLE) && element->IsVisible())
            return true;
    return false;
}

// Called after a widget has handled a press or release, because that is when its wish to capture
// may have changed. A null element, or a widget that no longer captures, clears the captor.
void Page::UpdateMouseCaptor(Focusable* focusable)
{
    m_pMouseCaptor = focusable && focusable->GetWidget() && focusable->GetWidget()->IsCapturingMouse() ? focusable : nullptr;
}

void Page::PushMouseCursor(Area* cursor, bool playing)
{
    if (!cursor)
        return;
    // Rewinds the cursor, so one that was pushed before starts again from time 0.
    cursor->SetTime(0, true, false);
    cursor->SetPlaying(playing, false);
    m_mouseCursors.push_back(cursor);
}

// The caller gets the pointer back and nothing is deleted here. The cursor below becomes the
// current one and goes on from where it stood, since Tick advances just the top of the stack.
Area* Page::PopMouseCursor()
{
    if (m_mouseCursors.empty())
        return nullptr;
    Area* cursor = m_mouseCursors.back();
    m_mouseCursors.pop_back();
    return cursor;
}

void Page::DrawMouseCursor(const Point& p)
{
    MatrixStack* matrices = MatrixStack::ms_singleton;
    if (m_mouseCursors.empty() || !matrices)
        return;
    // The Push and Pop pair keeps the pointer's translation away from whatever is drawn next.
    matrices->Push();
    matrices->Translate(float(p.x), float(p.y), 0.0f);
    m_mouseCursors.back()->Draw();
    matrices->Pop();
}

// Changes the position in place, from display to page coordinates. With an offset of (100, 50), a
// pointer at (130, 70) becomes (30, 20).
void Page::ApplyDisplayOffsetToMouse(MouseInput& mouse) const
{
    if (!m_displayConfiguration)
        return;
    mouse.m_position = Point(int16_t(mouse.m_position.x - m_displayConfiguration->GetDisplayOffsetX()),
                             int16_t(mouse.m_position.y - m_displayConfiguration->GetDisplayOffsetY()));
}

void Page::LeaveMouseOver()
{
    Focusable* over = m_pMouseOverElement;
    // Cleared before the widget is called, so a callback that leads back here finds nothing to
    // leave and the widget is not told twice.
    m_pMouseOverElement = nullptr;
    if (over && over->GetWidget())
        over->GetWidget()->OnMouseLeave(over);
}

// ----------------------------------------------------------------------------
// Page life.
// ----------------------------------------------------------------------------
void Page::Enter()
{
    NotifyHandlers([this](PageHandler& h) { return h.OnEnter(*this); });
}

void Page::Exit()
{
    // Hover and capture are dropped before the handlers run, so OnExit sees a page that no longer
    // holds the pointer.
    LeaveMouseOver();
    m_pMouseCaptor = nullptr;
    NotifyHandlers([this](PageHandler& h) { return h.OnExit(*this); });
}

void Page::Overlapped(Page& over)
{
    // Set before the handlers run: if one of them refreshes the selection, UpdateSelectedElement
    // must already leave it alone.
    m_isOverlapped = true;
    NotifyHandlers([&](PageHandler& h) { return h.OnOverlapped(*this, over); });
    // A page on top with no visible focusable, such as a plain overlay, leaves focus and hover
    // where they are.
    if (!over.HasFocusableElement())
        return;
    LeaveMouseOver();
    // The element loses its focus but m_pSelectedElement is not reset here, which lets
    // UnOverlapped find it again.
    if (m_pSelectedElement)
        m_pSelectedElement->KillFocus();
}

void Page::UnOverlapped(Page& over)
{
    m_isOverlapped = false;
    NotifyHandlers([&](PageHandler& h) { return h.OnUnOverlapped(*this, over); });
    if (m_pSelectedElement)
        m_pSelectedElement->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
}

void Page::Tick(unsigned int deltaMs)
{
    // Elements advance first, so OnTick handlers see the page at its new time.
    Area::Tick(deltaMs);
    if (!m_mouseCursors.empty())
        m_mouseCursors.back()->Tick(deltaMs);
    NotifyHandlers([&](PageHandler& h) { return h.OnTick(*this, deltaMs); });
}

// The selected element when it is a draggable button instance being dragged.
static Element* DraggedElement(Focusable* selected)
{
    if (!selected || !selected->IsWidgetKindOf(WidgetType::BUTTON_INSTANCE))
        return nullptr;
    const ButtonInstance* button = static_cast<const ButtonInstance*>(selected->GetWidget());
    // Both flags are needed: a draggable button at rest is drawn in its normal place among the
    // others.
    return button->m_bDraggable && button->m_bDragging ? selected : nullptr;
}

void Page::Draw()
{
    // OnPreDraw and OnPostDraw run for an invisible page too; m_bVisible governs just the drawing
    // between them.
    NotifyHandlers([this](PageHandler& h) { return h.OnPreDraw(*this); });
    if (m_bVisible)
    {
        // A dragged button draws alone, on top of everything else.
        Element* dragged = DraggedElement(m_pSelectedElement);
        // The earlier visibility is saved and put back, rather than set to true, so a button that
        // was already hidden stays hidden.
        const bool wasVisible = dragged && dragged->IsVisible();
        if (dragged)
            dragged->SetVisible(false);
        Area::Draw();
        if (dragged)
        {
            dragged->SetVisible(wasVisible);
            dragged->Draw();
        }
    }
    NotifyHandlers([this](PageHandler& h) { return h.OnPostDraw(*this); });
}

// ----------------------------------------------------------------------------
// Keys.
// ----------------------------------------------------------------------------
bool Page::KeyDown(const KeyInput& key, bool updateSelection)
{
    NotifyHandlers([&](PageHandler& h) { return h.OnKeyDown(*this, key); });
    bool consumed = false;
    // Every inner page with a selection gets the key, even after one has consumed it. They are
    // passed false for updateSelection because the outermost page refreshes the whole tree once,
    // at the end.
    for (size_t i = 0; i < m_elements.size(); ++i)
    {
        Page* inner = LinkedPage(m_elements[i]);
        if (inner && inner->GetSelected() && inner->KeyDown(key, false))
            consumed = true;
    }
    // A local copy, since the widget's key handling may change m_pSelectedElement during the call.
    if (Focusable* selected = m_pSelectedElement)
    {
        // An inner page that consumed the key keeps it from this page's own selected widget, and a
        // disabled element gets no key press.
        if (!consumed && selected->IsEnabled() && selected->GetWidget())
            consumed = selected->GetWidget()->OnKeyDown(selected, key);
        // The key may have moved the focus, so the selection is looked up again whether or not the
        // widget consumed it.
        FindSelectedElement();
    }
    if (updateSelection)
        UpdateSelectedElement();
    return consumed;
}

bool Page::KeyUp(const KeyInput& key, bool updateSelection)
{
    NotifyHandlers([&](PageHandler& h) { return h.OnKeyUp(*this, key); });
    bool consumed = false;
    for (size_t i = 0; i < m_elements.size(); ++i)
    {
        Page* inner = LinkedPage(m_elements[i]);
        if (inner && inner->GetSelected() && inner->KeyUp(key, false))
            consumed = true;
    }
    if (Focusable* selected = m_pSelectedElement)
    {
        // Unlike a press, a release also reaches a disabled element, and it does so whatever the
        // inner pages answered.
        if (selected->GetWidget())
            consumed = selected->GetWidget()->OnKeyUp(selected, key);
        FindSelectedElement();
    }
    if (updateSelection)
        UpdateSelectedElement();
    return consumed;
}

// ----------------------------------------------------------------------------
// The pointer.
// ----------------------------------------------------------------------------
// Walks from the topmost element down; page instances pass the event on in
// their own coordinates. Answers the element taken, if any.
Focusable* Page::FindElementUnder(const MouseInput& mouse, bool alreadyHit, bool pressing)
{
    // Once hit is true no further element can be taken, but the walk goes on: inner pages lower
    // down still have to hear that they are covered.
    bool hit = alreadyHit;
    Focusable* taken = nullptr;
    // The test comes before the decrement, so an empty list ends at once and the unsigned index
    // does not wrap inside the loop.
    for (size_t i = m_elements.size(); i-- > 0;)
    {
        Element* element = m_elements[i];
        if (Page* inner = LinkedPage(element))
        {
            // Each inner page gets its own copy, so one page's transform does not reach the next
            // one. Without an invertible state the point is passed on unchanged.
            MouseInput copy = mouse;
            Point local = mouse.m_position;
            if (State* state = element->GetWidget()->GetState(); state && state->IsInvertible())
                state->InverseTransform(local);
            copy.m_position = local;
            // The call is made before hit is tested, and hit is handed down. A covered page
            // without a captor then finds nothing under the pointer and leaves its hovered
            // element.
            const bool answered = pressing ? inner->MouseDown(copy, false, hit) : inner->MouseMove(copy, hit);
            if (answered && !hit)
            {
                taken = AsFocusable(element);
                hit = true;
            }
            continue;
        }
        Focusable* focusable = AsFocusable(element);
        if (hit || !focusable || !focusable->IsVisible() || !focusable->GetWidget())
            continue;
        if (focusable->GetWidget()->HitTest(mouse.m_position))
        {
            taken = focusable;
            hit = true;
        }
    }
    return taken;
}

bool Page::MouseDown(const MouseInput& mouse, bool updateSelection, bool alreadyHit)
{
    NotifyHandlers([&](PageHandler& h) { return h.OnMouseDown(*this, mouse); });
    // With a captor the search starts as already hit, so it takes nothing and the press goes to
    // the captor wherever the pointer is.
    m_pMouseDownElement = m_pMouseCaptor;
    Focusable* taken = FindElementUnder(mouse, m_pMouseCaptor != nullptr || alreadyHit, true);
    if (taken)
    {
        m_pMouseDownElement = taken;
        // The others lose the focus before the press is handled, so a widget that takes the focus
        // itself does not share it with an earlier holder.
        for (Element* element : m_elements)
            if (Focusable* other = AsFocusable(element); other && other != taken)
                other->KillFocus();
    }
    bool answer = false;
    if (Focusable* pressed = m_pMouseDownElement)
    {
        // True from the widget means that it settled the focus, and the page just looks up the
        // result. On false the page selects the pressed element itself.
        if (pressed->GetWidget() && pressed->GetWidget()->OnMouseDown(pressed, mouse))
            FindSelectedElement();
        else
        {
            // Needed for a press sent to the captor, where the loop above did not run and another
            // element may still be selected.
            if (m_pSelectedElement && m_pSelectedElement != pressed)
                m_pSelectedElement->KillFocus();
            m_pSelectedElement = pressed;
            // A page instance gets no focus of its own here: its inner page has already dealt with
            // the press during the search.
            if (!pressed->IsWidgetKindOf(WidgetType::PAGE_INSTANCE))
                pressed->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
        }
        UpdateMouseCaptor(pressed);
        answer = true;
    }
    if (updateSelection)
        UpdateSelectedElement();
    return answer;
}

bool Page::MouseUp(const MouseInput& mouse, bool updateSelection, bool alreadyHit)
{
    NotifyHandlers([&](PageHandler& h) { return h.OnMouseUp(*this, mouse); });
    bool answer = false;
    // The captor gets the release wherever the pointer is, and keeps the capture if its widget
    // still asks for it.
    if (Focusable* captor = m_pMouseCaptor)
    {
        if (captor->GetWidget())
            captor->GetWidget()->OnMouseUp(captor, mouse);
        FindSelectedElement();
        UpdateMouseCaptor(captor);
        answer = true;
    }
    else
    {
        // Inner pages see this search as a move. The release itself reaches them through the page
        // instance's widget.
        Focusable* under = FindElementUnder(mouse, alreadyHit, false);
        // Without a captor, a release counts just on the element that took the press; pressing one
        // and letting go over another does nothing.
        if (under && under == m_pMouseDownElement && under->GetWidget())
        {
            under->GetWidget()->OnMouseUp(under, mouse);
            FindSelectedElement();
            UpdateMouseCaptor(under);
            answer = true;
        }
    }
    if (updateSelection)
        UpdateSelectedElement();
    // Cleared last, as the comparison above needs it. A second release without a press then
    // matches nothing.
    m_pMouseDownElement = nullptr;
    return answer;
}

bool Page::MouseMove(const MouseInput& mouse, bool alreadyHit)
{
    NotifyHandlers([&](PageHandler& h) { return h.OnMouseMove(*this, mouse); });
    // While captured, moves go to the captor alone and the hovered element stays unchanged.
    if (Focusable* captor = m_pMouseCaptor)
    {
        if (captor->GetWidget())
            captor->GetWidget()->OnMouseMove(captor, mouse);
        return true;
    }
    Focusable* under = FindElementUnder(mouse, alreadyHit, false);
    if (under != m_pMouseOverElement)
    {
        // Leave comes before enter, and the new element is stored before its widget is called, so
        // the callback sees the page's current hover.
        LeaveMouseOver();
        m_pMouseOverElement = under;
        if (under && under->GetWidget())
            under->GetWidget()->OnMouseEnter(under);
    }
    if (!under || !under->GetWidget())
        return false;
    under->GetWidget()->OnMouseMove(under, mouse);
    return true;
}

bool Page::MouseEnter()
{
    return NotifyHandlers([this](PageHandler& h) { return h.OnMouseEnter(*this); });
}

bool Page::MouseLeave()
{
    return NotifyHandlers([this](PageHandler& h) { return h.OnMouseLeave(*this); });
}

// ----------------------------------------------------------------------------
// Buttons and cursors.
// ----------------------------------------------------------------------------
unsigned int Button::GetNextTimingStop(unsigned int time) const
{
    // Starts as the answer for "no later stop": SetPlaying reads an unchanged time as a stretch
    // without an end. With stops at 0, 400 and 800, time 400 gives 800 and time 800 gives 800.
    unsigned int best = time;
    bool found = false;
    for (int timing : m_timings)
    {
        const unsigned int stop = unsigned(timing) * GetTimePerFrame();
        if (stop > time && (!found || stop < best))
        {
            best = stop;
            found = true;
        }
    }
    return best;
}

void Button::SetState(int stateIndex, bool runActions, bool play)
{
    if (stateIndex < 0 || size_t(stateIndex) >= m_timings.size())
        return;     // no stretch for that state
    const unsigned int t = unsigned(m_timings[size_t(stateIndex)]) * GetTimePerFrame();
    if (t != m_time && play)
    {
        // The time moves first, because SetPlaying picks the elements to start from the stretch
        // that begins at m_time.
        m_time = t;
        SetPlaying(true, true);
    }
    // Runs even when the time has not changed, so the requested actions are still handled.
    SetTime(t, runActions, true);
}

void Button::SetPlaying(bool playing, bool force)
{
    if (!playing)
    {
        if (!force)
            return Area::SetPlaying(false, false);
        // A forced stop reaches every element that has a widget, whatever stretch it belongs to.
        m_bPlaying = false;
        for (Element* element : m_elements)
            if (element->GetWidget())
                element->GetWidget()->PropagatePlaying(false, true);
        return;
    }
    if (m_bPlaying)
        return;
    m_bPlaying = true;
    const unsigned int from = m_time;
    // The current stretch runs from "from" up to but not including "to"; equal values mean that it
    // has no end.
    const unsigned int to = GetNextTimingStop(from);
    for (Element* element : m_elements)
    {
        Widget* widget = element->GetWidget();
        if (!widget)
            continue;
        if (element->GetNbKeyframe() > 0)
        {
            for (int k = 0; k < element->GetNbKeyframe(); ++k)
            {
                const unsigned int start = unsigned(element->GetKeyframe(k)->GetFrame()) * GetTimePerFrame();
                // One keyframe within the stretch is enough to start the widget. With a stretch
                // from 400 to 800, a keyframe at 400 or 600 counts and one at 800 belongs to the
                // next state.
                if (start >= from && (start < to || to == from))
                {
                    widget->PropagatePlaying(true, true);
                    break;
                }
            }
            continue;
        }
        // Without keyframes, a plain area instance is judged by its time offset; nested pages and
        // buttons are left out.
        if (widget->IsKindOf(WidgetType::AREA_INSTANCE) && !widget->IsKindOf(WidgetType::PAGE_INSTANCE) &&
            !widget->IsKindOf(WidgetType::BUTTON_INSTANCE))
        {
            const unsigned int offset = static_cast<AreaInstance*>(widget)->m_timeOffset;
            if (offset >= from && (offset < to || to == from))
            {
                widget->PropagatePlaying(true, true);
                return;
            }
        }
    }
}

void Cursor::Draw()
{
    MatrixStack* matrices = MatrixStack::ms_singleton;
    if (!matrices)
        return Area::Draw();
    matrices->Push();
    // Adds to the translation made by DrawMouseCursor: a pointer at (100, 80) with an offset of
    // (-4, -2) draws at (96, 78).
    matrices->Translate(float(m_properties.m_drawOffset.x), float(m_properties.m_drawOffset.y), 0.0f);
    Area::Draw();
    matrices->Pop();
}

} // namespace tuffa
