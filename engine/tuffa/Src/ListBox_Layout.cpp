/*=============================================================================
    ListBox_Layout.cpp: the list box's layout, drawing, keys and pointer.

    Header, item slots and footer follow one another from the state
    position, down the screen or to the right; the item slots take room for
    every slot however many items there are. Pointer positions come back
    through the state's inverse transform into that same frame.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

// ----------------------------------------------------------------------------
// Layout.
// ----------------------------------------------------------------------------
void ListBox::OffsetNextBoxPos(Point& position, const Rect& box) const
{
    if (m_headerFooterPos == E_LEFTANDRIGHT)
        position.x = int16_t(position.x + box.GetWidth());
    else
        position.y = int16_t(position.y + box.GetHeight());
}

void ListBox::CenterBox(Rect& box)
{
    Rect& items = m_metrics.m_itemsBox;
    if (m_headerFooterPos == E_TOPANDBOTTOM)
    {
        const int difference = items.GetWidth() - box.GetWidth();
        if (difference > 0)
            PlaceBox(box, box.m_left + difference / 2, box.m_top);
        else
            PlaceBox(items, items.m_left - difference / 2, items.m_top);
        return;
    }
    const int difference = items.GetHeight() - box.GetHeight();
    if (difference > 0)
        PlaceBox(box, box.m_left, box.m_top + difference / 2);
    else
        PlaceBox(items, items.m_left, items.m_top - difference / 2);
}

static Rect EmptyBoxAt(const Point& p)
{
    return Rect(p.x, p.x, p.y, p.y);
}

void ListBox::UpdateMetrics()
{
    Point p = StatePosition(m_state);
    if (m_headerLink.GetArea())
    {
        m_metrics.m_headerBox = LinkedAreaBox(m_headerLink);
        PlaceBox(m_metrics.m_headerBox, p.x, p.y);
        OffsetNextBoxPos(p, m_metrics.m_headerBox);
    }
    else
        m_metrics.m_headerBox = EmptyBoxAt(p);
    if (m_itemLink.GetArea())
    {
        const int count = int(m_items.size());
        m_metrics.m_drawCount = uint8_t(std::min(int(m_properties.m_iButtonCount), count));
        if (m_autoCenterCurrentItem || !m_slider)
            MakeCurrentItemVisible();
        if (m_metrics.m_firstItem + m_metrics.m_drawCount > count)
            SetFirstDrawnItem(int16_t(m_metrics.m_firstItem - 1));
        Rect box = LinkedAreaBox(m_itemLink);
        PlaceBox(box, p.x, p.y);
        const int slots = m_properties.m_iButtonCount;
        const int extent = m_isHorizontal ? box.GetWidth() : box.GetHeight();
        const int length = extent * slots + m_properties.m_itemSpacing * (slots - 1);
        if (m_isHorizontal)
            box.m_right = int16_t(box.m_left + length);
        else
            box.m_bottom = int16_t(box.m_top + length);
        m_metrics.m_itemsBox = box;
        OffsetNextBoxPos(p, box);
    }
    else
    {
        m_metrics.m_drawCount = 0;
        SetFirstDrawnItem(0);
        m_metrics.m_itemsBox = EmptyBoxAt(p);
    }
    if (m_footerLink.GetArea())
    {
        m_metrics.m_footerBox = LinkedAreaBox(m_footerLink);
        PlaceBox(m_metrics.m_footerBox, p.x, p.y);
        CenterBox(m_metrics.m_footerBox);
    }
    else
        m_metrics.m_footerBox = EmptyBoxAt(p);
    if (m_headerLink.GetArea())
        CenterBox(m_metrics.m_headerBox);
}

void ListBox::GetAreaBoundingBox(Rect* r) const
{
    if (!r)
        return;
    const_cast<ListBox*>(this)->UpdateMetrics();
    const Point p = StatePosition(m_state);
    Rect out = m_metrics.m_headerBox;
    for (const Rect* box : {&m_metrics.m_itemsBox, &m_metrics.m_footerBox})
    {
        out.m_left = std::min(out.m_left, box->m_left);
        out.m_right = std::max(out.m_right, box->m_right);
        out.m_top = std::min(out.m_top, box->m_top);
        out.m_bottom = std::max(out.m_bottom, box->m_bottom);
    }
    *r = Rect(int16_t(out.m_left - p.x), int16_t(out.m_right - p.x), int16_t(out.m_top - p.y), int16_t(out.m_bottom - p.y));
}

// ----------------------------------------------------------------------------
// Drawing.
// ----------------------------------------------------------------------------
// Where an area placed at box draws, relative to the state position.
static Point AreaOffset(const Area* area, const Rect& box, const Point& position)
{
    Point offset(int16_t(box.m_left - position.x), int16_t(box.m_top - position.y));
    if (!area->IsSizeDynamic())
    {
        Rect fixed;
        area->GetStaticBox(fixed);
        offset = Point(int16_t(offset.x - fixed.m_left), int16_t(offset.y - fixed.m_top));
    }
    return offset;
}

static void DrawAt(Area* area, const Point& offset)
{
    DrawAreaAt(area, float(offset.x), float(offset.y));
}

static void DrawStepArea(const AreaLink& link, uint32_t time, const Rect& box, const Point& position)
{
    Area* area = link.GetArea();
    if (!area)
        return;
    area->SetTime(time, false, false);
    DrawAt(area, AreaOffset(area, box, position));
}

void ListBox::Draw()
{
    if (m_isFirstDraw)
    {
        UpdateHeaderState();
        UpdateFooterState();
        m_isFirstDraw = false;
    }
    UpdateMetrics();
    const Point p = StatePosition(m_state);
    const bool pushed = PushStateMatrix(m_state);
    DisplayStack* display = DisplayStack::ms_singleton;
    if (display)
    {
        display->PushColor();
        if (m_state)
            display->ModulateColor(m_state->GetColor());
    }
    DrawStepArea(m_headerLink, m_headerTime, m_metrics.m_headerBox, p);
    if (Area* items = m_itemLink.GetArea())
    {
        const Rect itemBox = LinkedAreaBox(m_itemLink);
        const int step = (m_isHorizontal ? itemBox.GetWidth() : itemBox.GetHeight()) + m_properties.m_itemSpacing;
        Point offset = AreaOffset(items, m_metrics.m_itemsBox, p);
        for (int i = 0; i < m_metrics.m_drawCount; ++i)
        {
            DrawItem(int16_t(m_metrics.m_firstItem + i), offset);
            if (m_isHorizontal)
                offset.x = int16_t(offset.x + step);
            else
                offset.y = int16_t(offset.y + step);
        }
    }
    DrawStepArea(m_footerLink, m_footerTime, m_metrics.m_footerBox, p);
    if (display)
        display->PopColor();
    if (pushed)
        MatrixStack::ms_singleton->Pop();
}

void ListBox::DrawItem(int16_t index, Point& offset)
{
    if (index < 0 || size_t(index) >= m_items.size())
        return;
    Area* area = GetItemArea(index);
    if (!area)
        return;
    Item& item = m_items[size_t(index)];
    if (m_fullRowSelection)
        area->SetTime(item.m_time, false, false);
    DisplayStack* display = DisplayStack::ms_singleton;
    if (!display || m_columnIds.empty())
    {
        if (display)
        {
            display->PushLabel();
            display->SetLabel(&item.m_label, &item.m_labelDrawInfo);
        }
        DrawAt(area, offset);
        if (display)
            display->PopLabel();
        return;
    }
    MatrixStack* matrices = MatrixStack::ms_singleton;
    if (matrices)
    {
        matrices->Push();
        matrices->Translate(float(offset.x), float(offset.y), 0.0f);
    }
    display->PushLabel();
    display->SetLabel(&item.m_label, &item.m_labelDrawInfo);
    display->PushMaskMode();
    for (int e = 0; e < area->GetNbElements(); ++e)
    {
        Element* element = area->GetElement(e);
        const auto column = std::find(m_columnIds.begin(), m_columnIds.end(), element->GetId());
        const size_t k = size_t(column - m_columnIds.begin());
        display->PushLabel();
        if (column != m_columnIds.end() && k < item.m_columns.size())
        {
            ColumnData& data = item.m_columns[k];
            display->SetLabel(&data.m_label, &data.m_labelDrawInfo);
            display->PushMaterial();
            display->SetMaterial(data.m_material);
            if (!m_fullRowSelection)
                SetColumnTime(index, int8_t(k), e);
            element->Draw();
            display->PopMaterial();
        }
        else
        {
            display->SetLabel(&item.m_label, &item.m_labelDrawInfo);
            element->Draw();
        }
        display->PopLabel();
    }
    display->PopMaskMode();
    display->PopLabel();
    if (matrices)
        matrices->Pop();
}

void ListBox::SetColumnTime(int16_t index, int8_t column, int element)
{
    Button* button = LinkedButtonArea(m_itemLink);
    Area* area = GetItemArea(index);
    if (!button || !area || element < 0 || element >= area->GetNbElements())
        return;
    const bool selected = index == m_currentItem && column == m_currentColumn && m_showCurrentItem &&
                          (m_showCurrentItemAlways || m_hasFocus);
    const size_t state = selected ? 3 : 0;
    if (state >= button->m_timings.size())
        return;
    const unsigned int t = unsigned(button->m_timings[state]) * area->GetTimePerFrame();
    area->GetElement(element)->SetTime(t, 0u, area->GetTimePerFrame(), false);
}

// ----------------------------------------------------------------------------
// Keys: 0 previous, 1 next, 2 previous across, 3 next across, 4 first,
// 5 last on key down; 6 activate, 7 escape on key up.
// ----------------------------------------------------------------------------
static int MatchingListAction(const KeyInput& key, int first, int last)
{
    KeyMapper* mapper = KeyMapper::ms_singleton;
    if (!mapper)
        return -1;
    for (int action = first; action <= last; ++action)
        if (mapper->IsMatchingKeyListBox(action, key))
            return action;
    return -1;
}

bool ListBox::TakeFocus(Focusable* focusable)
{
    focusable->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
    SetMouseDownItem(NO_ITEM);
    SetMouseOverItem(NO_ITEM);
    return true;
}

bool ListBox::OnKeyDown(Focusable* focusable, const KeyInput& key)
{
    if (!focusable)
        return false;
    const bool result = focusable->KeyDown(key);
    if (!m_inputProcessing)
        return result;
    const bool columns = !m_fullRowSelection && !m_items.empty() && !m_columnIds.empty();
    switch (MatchingListAction(key, 0, 5))
    {
    case 0:
        if (!m_isHorizontal && MoveToPreviousItem())
            return TakeFocus(focusable);
        return focusable->ChangeFocus(Focusable::UP, nullptr, nullptr) != nullptr;
    case 1:
        if (!m_isHorizontal && MoveToNextItem())
            return TakeFocus(focusable);
        return focusable->ChangeFocus(Focusable::DOWN, nullptr, nullptr) != nullptr;
    case 2:
        if (columns && m_currentColumn != 0)
        {
            --m_currentColumn;
            focusable->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
            return true;
        }
        if (!m_isHorizontal)
            return focusable->ChangeFocus(Focusable::LEFT, nullptr, nullptr) != nullptr;
        if (MoveToPreviousItem())
            TakeFocus(focusable);
        return true;
    case 3:
        if (columns && m_currentColumn != int(m_columnIds.size()) - 1)
        {
            ++m_currentColumn;
            focusable->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
            return true;
        }
        if (!m_isHorizontal)
            return focusable->ChangeFocus(Focusable::RIGHT, nullptr, nullptr) != nullptr;
        if (MoveToNextItem())
            TakeFocus(focusable);
        return true;
    case 4:
        if (MoveToFirstItem())
            TakeFocus(focusable);
        return true;
    case 5:
        if (MoveToLastItem())
            TakeFocus(focusable);
        return true;
    default:
        return result;
    }
}

bool ListBox::OnKeyUp(Focusable* focusable, const KeyInput& key)
{
    if (!focusable)
        return false;
    const bool result = focusable->KeyUp(key);
    if (!m_inputProcessing)
        return result;
    const int action = MatchingListAction(key, 6, 7);
    if (action < 0)
        return result;
    if (action == 6)
        focusable->Activate();
    else
        focusable->Escape();
    SetMouseDownItem(NO_ITEM);
    SetMouseOverItem(NO_ITEM);
    return true;
}

// ----------------------------------------------------------------------------
// The pointer.
// ----------------------------------------------------------------------------
// The slot box of the item `slots` places after the first drawn one.
static Rect SlotBox(const ListBox& list, int slots)
{
    Rect box = LinkedAreaBox(list.m_itemLink);
    const int width = box.GetWidth(), height = box.GetHeight();
    const int step = (list.m_isHorizontal ? width : height) + list.m_properties.m_itemSpacing;
    const Rect& items = list.m_metrics.m_itemsBox;
    PlaceBox(box, items.m_left + (list.m_isHorizontal ? step * slots : 0), items.m_top + (list.m_isHorizontal ? 0 : step * slots));
    return box;
}

static int16_t ItemAtLocal(const ListBox& list, const Point& local)
{
    if (!list.m_itemLink.GetArea() || !IsInside(list.m_metrics.m_itemsBox, local))
        return ListBox::NO_ITEM;
    for (int slot = 0; slot < list.m_metrics.m_drawCount; ++slot)
        if (IsInside(SlotBox(list, slot), local))
            return int16_t(list.m_metrics.m_firstItem + slot);
    return ListBox::NO_ITEM;
}

int16_t ListBox::FindItemAtPosition(const Point& point) const
{
    return ItemAtLocal(*this, InStateFrame(m_state, point));
}

int16_t ListBox::FindTargetAtPosition(const Point& point) const
{
    const Point local = InStateFrame(m_state, point);
    if (m_headerLink.GetArea() && m_currentItem != 0 && IsInside(m_metrics.m_headerBox, local))
        return HEADER;
    if (m_footerLink.GetArea() && !CurrentIsLastItem() && IsInside(m_metrics.m_footerBox, local))
        return FOOTER;
    return ItemAtLocal(*this, local);
}

bool ListBox::OnMouseDown(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable)
        return false;
    focusable->MouseDown(mouse);
    if (!m_inputProcessing)
        return true;
    SetMouseDownItem(FindTargetAtPosition(mouse.m_position));
    SetMouseOverItem(m_mouseDownItem);
    return false;
}

bool ListBox::OnMouseMove(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable)
        return false;
    focusable->MouseMove(mouse);
    if (!m_inputProcessing)
        return true;
    SetMouseOverItem(FindTargetAtPosition(mouse.m_position));
    if (m_mouseDownItem != m_mouseOverItem)
        SetMouseDownItem(NO_ITEM);
    return false;
}

bool ListBox::OnMouseUp(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable)
        return false;
    focusable->MouseUp(mouse);
    if (!m_inputProcessing)
        return true;
    const Point local = InStateFrame(m_state, mouse.m_position);
    if (m_mouseDownItem == HEADER && m_headerLink.GetArea())
    {
        if (IsInside(m_metrics.m_headerBox, local) && MoveToPreviousItem())
            focusable->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
    }
    else if (m_mouseDownItem == FOOTER && m_footerLink.GetArea())
    {
        if (IsInside(m_metrics.m_footerBox, local) && MoveToNextItem())
            focusable->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
    }
    else
    {
        const int16_t item = ItemAtLocal(*this, local);
        if (item >= 0 && item == m_mouseDownItem && SetCurrentItem(item, false, false))
        {
            focusable->SetFocus(Focusable::NO_DIRECTION, nullptr, nullptr);
            focusable->Activate();
        }
    }
    SetMouseDownItem(NO_ITEM);
    return false;
}

bool ListBox::OnMouseLeave(Focusable* focusable)
{
    if (!focusable)
        return false;
    focusable->MouseLeave();
    if (!m_inputProcessing)
        return true;
    SetMouseDownItem(NO_ITEM);
    SetMouseOverItem(NO_ITEM);
    return false;
}

Point ListBox::SuggestMousePosition() const
{
    const_cast<ListBox*>(this)->UpdateMetrics();
    if (!m_itemLink.GetArea() || m_currentItem < 0)
        return Widget::SuggestMousePosition();
    const Rect box = SlotBox(*this, m_currentItem - m_metrics.m_firstItem);
    return Point(int16_t(box.m_left + box.GetWidth() / 2), int16_t(box.m_bottom - box.GetHeight() / 4));
}

} // namespace tuffa
