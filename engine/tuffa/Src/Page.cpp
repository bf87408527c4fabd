/*=============================================================================
    Page.cpp: pages, buttons, check boxes, cursors, the focusable status,
    page focusables and radio groups.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

TUFFA_DEFINE_POOL(Page)
TUFFA_DEFINE_POOL(Button)
TUFFA_DEFINE_POOL(CheckBox)
TUFFA_DEFINE_POOL(Cursor)
TUFFA_DEFINE_POOL(PageFocusable)
TUFFA_DEFINE_POOL(Checkable)
TUFFA_DEFINE_POOL(Radioable)

#define TUFFA_AREA_KIND(Class, Number, Base)                                      \
    const AreaType& Class::GetType() const                                        \
    {                                                                             \
        static const AreaType type(Number);                                       \
        return type;                                                              \
    }                                                                             \
    bool Class::IsKindOf(const AreaType& type) const { return type == Number || Base::IsKindOf(type); }
TUFFA_AREA_KIND(Page, AreaType::PAGE, Area)
TUFFA_AREA_KIND(Button, AreaType::BUTTON, Area)
TUFFA_AREA_KIND(CheckBox, AreaType::CHECK_BOX, Button)
TUFFA_AREA_KIND(Cursor, AreaType::CURSOR, Area)
#undef TUFFA_AREA_KIND

#define TUFFA_ELEMENT_KIND(Class, Number, Base)                                   \
    const ElementType& Class::GetType() const                                     \
    {                                                                             \
        static const ElementType type(Number);                                    \
        return type;                                                              \
    }                                                                             \
    bool Class::IsKindOf(const ElementType& type) const { return type == Number || Base::IsKindOf(type); }
TUFFA_ELEMENT_KIND(PageFocusable, ElementType::PAGE_FOCUSABLE, Focusable)
TUFFA_ELEMENT_KIND(Checkable, ElementType::CHECKABLE, Focusable)
TUFFA_ELEMENT_KIND(Radioable, ElementType::RADIOABLE, Checkable)
#undef TUFFA_ELEMENT_KIND

// ----------------------------------------------------------------------------
// Pages.
// ----------------------------------------------------------------------------
Page::Page()
{
    m_properties.m_staticBox = Rect();   // a page is as large as its elements
}

Page::~Page()
{
    m_pageHandlers.clear();
    m_mouseCursors.clear();
}

Element* Page::RemoveElement(Element* element)
{
    Element* removed = Area::RemoveElement(element);
    if (!removed)
        return nullptr;
    if (m_pSelectedElement == element)
        Util::SelectDefaultElement(this);
    for (Focusable** field : {&m_pMouseOverElement, &m_pMouseDownElement, &m_pMouseCaptor})
        if (*field == element)
            *field = nullptr;
    return removed;
}

void Page::SetSelected(Focusable* element)
{
    m_pSelectedElement = element;
    if (!element || !element->IsWidgetKindOf(WidgetType::PAGE_INSTANCE))
        return;
    if (Page* inner = static_cast<PageInstance*>(element->GetWidget())->GetPage())
        Util::SelectDefaultElement(inner);
}

bool Page::FindSelectedElement()
{
    for (Element* element : m_elements)
        if (element->IsKindOf(ElementType::FOCUSABLE) && static_cast<Focusable*>(element)->IsSelected())
        {
            m_pSelectedElement = static_cast<Focusable*>(element);
            return true;
        }
    return false;
}

// ----------------------------------------------------------------------------
// Buttons, check boxes and cursors.
// ----------------------------------------------------------------------------
const int Button::ms_defaultTimings[5] = {0, 10, 20, 30, 40};
const int CheckBox::ms_defaultTimings[10] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};

Button::Button() : m_timings(std::begin(ms_defaultTimings), std::end(ms_defaultTimings))
{
}

void Button::CopyFrom(const EngineObject* other)
{
    Area::CopyFrom(other);
    const Button* source = static_cast<const Button*>(other);
    for (size_t i = 0; i < 5 && i < m_timings.size() && i < source->m_timings.size(); ++i)
        m_timings[i] = source->m_timings[i];
}

CheckBox::CheckBox()
{
    m_timings.insert(m_timings.end(), std::begin(ms_defaultTimings) + 5, std::end(ms_defaultTimings));
}

void Cursor::CopyFrom(const EngineObject* other)
{
    Area::CopyFrom(other);
    m_properties.m_drawOffset = static_cast<const Cursor*>(other)->m_properties.m_drawOffset;
}

// ----------------------------------------------------------------------------
// Focusable status.
// ----------------------------------------------------------------------------
void Focusable::CopyFrom(const EngineObject* other)
{
    Element::CopyFrom(other);
    const Focusable* source = static_cast<const Focusable*>(other);
    SetDefault(source->m_bDefault);
    Enable(source->m_bEnabled);
    SetPressed(source->m_bPressed);
    SetSelected(source->m_bSelected);
    SetOver(source->m_bOver);
    for (int d = 0; d < 4; ++d)
    {
        m_axNeighbor[d] = source->m_axNeighbor[d];
        m_neighborTags[d] = source->m_neighborTags[d];
    }
}

static void ChangedState(Focusable* focusable)
{
    if (Widget* widget = focusable->GetWidget())
        widget->OnChangeState(focusable);
}

void Focusable::Enable(bool enabled)
{
    if (m_bEnabled == enabled)
        return;
    m_bEnabled = enabled;
    if (!enabled)
        m_bPressed = m_bOver = false;
    ChangedState(this);
}

void Focusable::SetPressed(bool pressed)
{
    if (m_bPressed == pressed || !m_bEnabled)
        return;
    m_bPressed = pressed;
    ChangedState(this);
}

void Focusable::SetSelected(bool selected)
{
    if (m_bSelected == selected || !m_bEnabled)
        return;
    m_bSelected = selected;
    ChangedState(this);
}

void Focusable::SetOver(bool over)
{
    if (m_bOver == over || !m_bEnabled)
        return;
    m_bOver = over;
    ChangedState(this);
}

int Focusable::GetStateIndex() const
{
    if (!IsEnabled())
        return 2;
    if (IsPressed())
        return 1;
    if (IsOver())
        return 4;
    return IsSelected() ? 3 : 0;
}

bool Focusable::SetFocus(TDirection, Focusable*, PageInstance*)
{
    if (!m_bEnabled)
        return false;
    m_bSelected = true;
    ChangedState(this);
    return NotifySetFocus();
}

bool Focusable::KillFocus()
{
    if (!m_bSelected)
        return false;
    m_bSelected = false;
    ChangedState(this);
    return NotifyKillFocus();
}

bool Focusable::Activate()
{
    return IsEnabled() ? NotifyActivate() : false;
}

bool Focusable::Escape()
{
    return IsEnabled() ? NotifyEscape() : false;
}

Focusable* Focusable::ChangeFocus(TDirection direction, Focusable*, PageInstance* pageInstance)
{
    if (direction < 0 || direction >= NO_DIRECTION)
        return nullptr;
    Focusable* found = m_axNeighbor[direction];
    // Bounded by the page's size in practice; the step cap also ends loops that skip this element.
    for (int steps = 0; found && found != this && !found->IsEnabled() && steps < 4096; ++steps)
        found = found->m_axNeighbor[direction];
    if (!found || found == this || !found->IsEnabled())
        return nullptr;
    KillFocus();
    found->SetFocus(direction, this, pageInstance);
    return found;
}

// ----------------------------------------------------------------------------
// Page focusables: composite over the embedded page.
// ----------------------------------------------------------------------------
Page* PageFocusable::GetInnerPage() const
{
    if (!m_widget || !m_widget->IsKindOf(WidgetType::PAGE_INSTANCE))
        return nullptr;
    return static_cast<PageInstance*>(m_widget)->GetPage();
}

template <class Test>
bool PageFocusable::AnyInner(Test test) const
{
    const Page* page = GetInnerPage();
    if (!page)
        return false;
    for (const Element* element : page->m_elements)
        if (element->IsKindOf(ElementType::FOCUSABLE) && test(*static_cast<const Focusable*>(element)))
            return true;
    return false;
}

bool PageFocusable::IsDefault() const { return m_bDefault && AnyInner([](const Focusable& f) { return f.IsDefault(); }); }
bool PageFocusable::IsEnabled() const { return m_bEnabled && AnyInner([](const Focusable& f) { return f.IsEnabled(); }); }
bool PageFocusable::IsPressed() const { return m_bPressed && AnyInner([](const Focusable& f) { return f.IsPressed(); }); }
bool PageFocusable::IsSelected() const { return m_bSelected && AnyInner([](const Focusable& f) { return f.IsSelected(); }); }
bool PageFocusable::IsOver() const { return m_bOver && AnyInner([](const Focusable& f) { return f.IsOver(); }); }

void PageFocusable::Enable(bool enabled)
{
    if (IsEnabled() == enabled)
        return;
    Focusable::Enable(enabled);
    if (!enabled)
    {
        SetPressed(false);
        SetOver(false);
    }
    ChangedState(this);
}

void PageFocusable::SetPressed(bool pressed)
{
    if (IsPressed() == pressed || !IsEnabled())
        return;
    Focusable::SetPressed(pressed);
    ChangedState(this);
}

void PageFocusable::SetSelected(bool selected)
{
    if (IsSelected() == selected || !IsEnabled())
        return;
    Focusable::SetSelected(selected);
    ChangedState(this);
}

void PageFocusable::SetOver(bool over)
{
    if (IsOver() == over || !IsEnabled())
        return;
    Focusable::SetOver(over);
    ChangedState(this);
}

Focusable* PageFocusable::ChooseInnerElement(TDirection direction, Focusable* from, PageInstance* pageInstance)
{
    Page* page = GetInnerPage();
    if (!page)
        return nullptr;
    if (direction == NO_DIRECTION)
        return page->GetSelected();
    if (NotifyEnterPageInstance(pageInstance, from))
        return nullptr;
    const PageInstance* widget = static_cast<const PageInstance*>(m_widget);
    Focusable* start = direction >= 0 && direction < 4 ? widget->m_entryElements[direction] : nullptr;
    Focusable* entry = start;
    // Neighbour links come from packages: a loop that misses the start ends at the step cap.
    for (int steps = 0; entry && !entry->IsEnabled(); ++steps)
    {
        entry = entry->GetNeighbor(direction);
        if (entry == start || steps >= 4096)
            entry = nullptr;
    }
    if (entry)
        return entry;
    Focusable* firstEnabled = nullptr;
    for (Element* element : page->m_elements)
    {
        if (!element->IsKindOf(ElementType::FOCUSABLE))
            continue;
        Focusable* f = static_cast<Focusable*>(element);
        if (!f->IsEnabled())
            continue;
        if (f->IsDefault())
            return f;
        if (!firstEnabled)
            firstEnabled = f;
    }
    return firstEnabled;
}

bool PageFocusable::SetFocus(TDirection direction, Focusable* from, PageInstance* pageInstance)
{
    m_bSelected = true;
    ChangedState(this);
    if (Focusable* chosen = ChooseInnerElement(direction, from, pageInstance))
    {
        chosen->SetSelected(true);
        GetInnerPage()->SetSelected(chosen);
    }
    return NotifySetFocus();
}

bool PageFocusable::KillFocus()
{
    if (m_bSelected)
    {
        m_bSelected = false;
        ChangedState(this);
    }
    if (Page* page = GetInnerPage())
        for (Element* element : page->m_elements)
            if (element->IsKindOf(ElementType::FOCUSABLE))
                static_cast<Focusable*>(element)->KillFocus();
    return NotifyKillFocus();
}

bool PageFocusable::NotifyEnterPageInstance(PageInstance* pageInstance, Focusable* from)
{
    if (!m_widget || !m_widget->IsKindOf(WidgetType::PAGE_INSTANCE) || !from)
        return false;
    PageInstance& widget = *static_cast<PageInstance*>(m_widget);
    for (const RefPtr<EventHandler>& handler : m_handlers)     // oldest first
        if (handler && handler->IsEnabled() && handler->OnEnterPageInstance(pageInstance, *from, widget))
            return true;
    return false;
}

// ----------------------------------------------------------------------------
// Check boxes and radio buttons.
// ----------------------------------------------------------------------------
void Checkable::CopyFrom(const EngineObject* other)
{
    Focusable::CopyFrom(other);
}

int Checkable::GetStateIndex() const
{
    if (!m_bChecked)
        return Focusable::GetStateIndex();
    if (!IsEnabled())
        return 7;
    if (IsPressed())
        return 6;
    if (IsOver())
        return 9;
    return IsSelected() ? 8 : 5;
}

void Checkable::SetChecked(bool checked)
{
    if (m_bChecked == checked)
        return;
    m_bChecked = checked;
    ChangedState(this);
}

bool Checkable::Activate()
{
    if (!IsEnabled())
        return false;
    SetChecked(!m_bChecked);
    return NotifyActivate();
}

// Unchecks every radioable reachable through neighbour links, each once.
static void UncheckGroup(Radioable* start)
{
    Vector<Radioable*> seen{start};
    for (size_t i = 0; i < seen.size(); ++i)
        for (int d = 0; d < 4; ++d)
        {
            Focusable* n = seen[i]->GetNeighbor(d);
            if (!n || !n->IsKindOf(ElementType::RADIOABLE))
                continue;
            Radioable* r = static_cast<Radioable*>(n);
            if (std::find(seen.begin(), seen.end(), r) != seen.end())
                continue;
            seen.push_back(r);
            r->Checkable::SetChecked(false);
        }
}

void Radioable::SetChecked(bool checked)
{
    if (checked)
        UncheckGroup(this);
    Checkable::SetChecked(checked);
}

bool Radioable::Activate()
{
    if (!IsEnabled() || m_bChecked)
        return false;
    SetChecked(true);
    return NotifyActivate();
}

} // namespace tuffa
