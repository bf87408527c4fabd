/*=============================================================================
    ListBox.cpp: the scrolling list widget.

    Items share one item area (or each get their own copy of it) whose
    button state shows whether the item is current, pressed, under the
    pointer or disabled. The header and footer areas step to the previous
    and next item; a linked slider scrolls the list or shows the current
    item's index. Keys and the pointer move the current item and the list
    scrolls to keep it visible.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

ListBox::~ListBox()
{
    for (Item& item : m_items)
        ReleaseItemArea(item);
}

void ListBox::ReleaseItemArea(Item& item)
{
    if (!item.m_itemLink)
        return;
    if (DuplicateAreaManager::ms_singleton)
        DuplicateAreaManager::ms_singleton->RemoveOwnedCopies(item.m_copies);
    DeleteAndClear(item.m_itemLink);
}

Area* ListBox::GetItemArea(int16_t index) const
{
    if (m_itemLink.m_isUsingDuplicatedArea && index >= 0 && size_t(index) < m_items.size() && m_items[size_t(index)].m_itemLink)
        return m_items[size_t(index)].m_itemLink->GetArea();
    return m_itemLink.GetArea();
}

// ----------------------------------------------------------------------------
// The current item.
// ----------------------------------------------------------------------------
bool ListBox::SetCurrentItem(int16_t index, bool forceUpdate, bool makeVisible)
{
    const int16_t old = m_currentItem;
    const bool wasFirst = old == 0;
    const bool wasLast = CurrentIsLastItem();
    if (index < 0 || size_t(index) >= m_items.size() || m_items[size_t(index)].m_isDisabled)
        return false;
    m_currentItem = index;
    if (makeVisible || !m_slider)
        MakeCurrentItemVisible();
    if (index != old || forceUpdate)
    {
        UpdateItemState(old);
        UpdateItemState(index);
    }
    if (index == 0 || wasFirst)
        UpdateHeaderState();
    if (CurrentIsLastItem() || wasLast)
        UpdateFooterState();
    if (m_properties.m_isShowingSelItemPos)
        if (Slider* slider = SliderOf(m_slider))
            slider->SetValue(int(index));
    return true;
}

void ListBox::EnableShowCurrentItem(bool show, bool always)
{
    m_showCurrentItem = show;
    m_showCurrentItemAlways = always;
    if (m_currentItem >= 0)
        UpdateItemState(m_currentItem);
}

bool ListBox::MoveToPreviousItem()
{
    if (m_items.empty())
        return false;
    if (m_currentItem != 0)
        for (int i = m_currentItem - 1; i >= 0; --i)
            if (SetCurrentItem(int16_t(i), false, true))
                return true;
    if (!m_properties.m_wrapAround)
        return false;
    MoveToLastItem();
    return true;
}

bool ListBox::MoveToNextItem()
{
    if (m_items.empty())
        return false;
    if (!CurrentIsLastItem())
        for (int i = m_currentItem + 1; i < int(m_items.size()); ++i)
            if (SetCurrentItem(int16_t(i), false, true))
                return true;
    if (!m_properties.m_wrapAround)
        return false;
    MoveToFirstItem();
    return true;
}

bool ListBox::MoveToFirstItem()
{
    if (m_items.empty() || m_currentItem == 0)
        return false;
    for (int i = 0; i < int(m_items.size()); ++i)
        if (SetCurrentItem(int16_t(i), false, true))
            return true;
    return false;
}

bool ListBox::MoveToLastItem()
{
    if (m_items.empty() || CurrentIsLastItem())
        return false;
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        if (SetCurrentItem(int16_t(i), false, true))
            return true;
    return false;
}

bool ListBox::MoveToNearestItem()
{
    const int from = m_currentItem, count = int(m_items.size());
    for (int d = 1; from - d >= 0 || from + d < count; ++d)
    {
        if (from - d >= 0 && from - d < count && SetCurrentItem(int16_t(from - d), false, true))
            return true;
        if (from + d >= 0 && from + d < count && SetCurrentItem(int16_t(from + d), false, true))
            return true;
    }
    m_currentItem = NO_ITEM;
    return false;
}

// ----------------------------------------------------------------------------
// Scrolling and the slider.
// ----------------------------------------------------------------------------
void ListBox::MakeCurrentItemVisible()
{
    const int d = m_metrics.m_drawCount, c = m_currentItem, n = int(m_items.size());
    int f = m_metrics.m_firstItem;
    if (m_autoCenterCurrentItem)
    {
        f = c - d / 2;
        if (f < 0)
            f = 0;
        else if (f + d >= n)
            f = n - d;
    }
    else if (c == NO_ITEM)
        f = 0;
    else if (c < f)
        f = c;
    else if (c > f + d - 1)
        f = c - d + 1;
    SetFirstDrawnItem(int16_t(f));
}

void ListBox::SetFirstDrawnItem(int16_t first)
{
    if (!m_properties.m_isShowingSelItemPos && first != m_metrics.m_firstItem)
        if (Slider* slider = SliderOf(m_slider))
            slider->SetValue(int(first));
    m_metrics.m_firstItem = first;
}

void ListBox::SetSlider(Focusable* slider)
{
    if (RelinkSlider(this, m_slider, slider))
        UpdateSliderRange();
}

void ListBox::UpdateSliderRange()
{
    Slider* slider = SliderOf(m_slider);
    if (!slider)
        return;
    const int count = int(m_items.size());
    slider->SetRange(0, m_properties.m_isShowingSelItemPos ? std::max(count - 1, 0)
                                                           : std::max(count - int(m_metrics.m_drawCount), 0));
}

void ListBox::OnSliderPositionChange(int position)
{
    const int count = int(m_items.size());
    if (count == 0)
        return;
    if (m_properties.m_isShowingSelItemPos)
    {
        SetCurrentItem(int16_t(std::clamp(position, 0, count - 1)), true, true);
        return;
    }
    m_metrics.m_firstItem = int16_t(std::clamp(position, 0, std::max(count - int(m_metrics.m_drawCount), 0)));
}

// ----------------------------------------------------------------------------
// Adding and removing items.
// ----------------------------------------------------------------------------
int16_t ListBox::AddItem(const ustring& label, void* data)
{
    if (m_items.size() >= size_t(INT16_MAX))
        return NO_ITEM;     // indices are 16-bit
    m_items.emplace_back(label, data);
    UpdatePostAddItem();
    return int16_t(m_items.size() - 1);
}

void ListBox::UpdatePostAddItem()
{
    const int16_t index = int16_t(m_items.size() - 1);
    Item& item = m_items.back();
    const bool ownArea = m_itemLink.m_isUsingDuplicatedArea && m_itemLink.GetArea() && DuplicateAreaManager::ms_singleton;
    if (ownArea)
    {
        item.m_itemLink = new AreaLink();
        item.m_itemLink->CopyFrom(&m_itemLink);
        item.m_itemLink->DeleteLinkTags();
        item.m_itemLink->m_isAlreadyDuplicated = false;
        DuplicateAreaManager::ms_singleton->DuplicateForOwner(item.m_itemLink, item.m_copies);
    }
    if (index == 0)
    {
        const TimingStrategy* strategy = m_itemLink.GetTimingStrategy();
        if (strategy && strategy->StartPlayingOnStateChange() && !m_hasFocus)
        {
            // The first item starts in its selected look.
            m_hasFocus = true;
            SetCurrentItem(0, false, false);
            m_hasFocus = false;
        }
        else
            SetCurrentItem(0, false, false);
        if (!m_fullRowSelection)
            m_currentColumn = 0;
    }
    else if (index == 1)
        UpdateFooterState();
    UpdateMetrics();
    UpdateSliderRange();
    if (ownArea)
        UpdateItemState(index);
}

void ListBox::RemoveItem(int16_t index)
{
    if (index < 0 || size_t(index) >= m_items.size())
        return;
    ReleaseItemArea(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    const int count = int(m_items.size());
    if (m_currentItem > index)
        SetCurrentItem(int16_t(m_currentItem - 1), false, false);
    else if (count > 0)
    {
        if (!SetCurrentItem(int16_t(std::min(int(m_currentItem), count - 1)), true, false))
            MoveToNearestItem();
    }
    UpdateMetrics();
    UpdateSliderRange();
}

void ListBox::RemoveAllItems()
{
    for (Item& item : m_items)
        ReleaseItemArea(item);
    m_items.clear();
    m_currentItem = NO_ITEM;
    m_metrics.m_firstItem = 0;
    m_metrics.m_drawCount = 0;
    UpdateMetrics();
    UpdateSliderRange();
}

// ----------------------------------------------------------------------------
// Item, header and footer states: 0 normal, 1 pressed, 2 disabled,
// 3 selected, 4 under the pointer.
// ----------------------------------------------------------------------------
static bool StartsPlaying(const AreaLink& link)
{
    const TimingStrategy* strategy = link.GetTimingStrategy();
    return strategy && strategy->StartPlayingOnStateChange();
}

void ListBox::UpdateItemState(int16_t index)
{
    if (index < 0 || size_t(index) >= m_items.size() || !LinkedButtonArea(m_itemLink))
        return;
    Item& item = m_items[size_t(index)];
    int state = 0;
    if (item.m_isDisabled)
        state = 2;
    else if (index == m_mouseDownItem)
        state = 1;
    else if (index == m_mouseOverItem)
        state = 4;
    else if (index == m_currentItem && m_showCurrentItem && (m_showCurrentItemAlways || m_hasFocus))
        state = 3;
    Button* button = static_cast<Button*>(GetItemArea(index));
    if (!button)
        return;
    button->SetState(state, true, StartsPlaying(m_itemLink));
    item.m_time = button->GetTime();
    if (item.m_itemLink)
        item.m_timeToStop = button->GetNextTimingStop(item.m_time);
    item.m_isPlaying = button->IsPlaying();
}

static void ShowStepState(const AreaLink& link, int state, uint32_t& time, bool& playing)
{
    Button* button = LinkedButtonArea(link);
    if (!button)
        return;
    button->SetState(state, true, StartsPlaying(link));
    time = button->GetTime();
    playing = button->IsPlaying();
}

void ListBox::UpdateHeaderState()
{
    int state = 0;
    if (m_currentItem == 0 || m_items.empty())
        state = 2;
    else if (m_mouseDownItem == HEADER)
        state = 1;
    else if (m_mouseOverItem == HEADER)
        state = 4;
    ShowStepState(m_headerLink, state, m_headerTime, m_headerIsPlaying);
}

void ListBox::UpdateFooterState()
{
    int state = 0;
    if (CurrentIsLastItem() || m_items.empty())
        state = 2;
    else if (m_mouseDownItem == FOOTER)
        state = 1;
    else if (m_mouseOverItem == FOOTER)
        state = 4;
    ShowStepState(m_footerLink, state, m_footerTime, m_footerIsPlaying);
}

void ListBox::UpdateState(int16_t target)
{
    if (target >= 0)
        UpdateItemState(target);
    else if (target == HEADER)
        UpdateHeaderState();
    else if (target == FOOTER)
        UpdateFooterState();
}

void ListBox::SetMouseOverItem(int16_t item)
{
    const int16_t old = m_mouseOverItem;
    m_mouseOverItem = item;
    if (old == item)
        return;
    UpdateState(old);
    UpdateState(item);
}

void ListBox::SetMouseDownItem(int16_t item)
{
    const int16_t old = m_mouseDownItem;
    m_mouseDownItem = item;
    if (old == item)
        return;
    UpdateState(old);
    UpdateState(item);
}

void ListBox::OnChangeState(Focusable* focusable)
{
    if (!focusable)
        return;
    const bool had = m_hasFocus;
    m_hasFocus = focusable->IsSelected();
    if (m_hasFocus != had)
        UpdateItemState(m_currentItem);
}

void ListBox::PropagateTime(unsigned int time, unsigned int delta)
{
    if (m_headerLink.GetArea() && m_headerLink.GetTimingStrategy())
        m_headerLink.GetTimingStrategy()->PropagateTime(&m_headerTime, &m_headerIsPlaying, m_headerLink.GetArea(), time, delta);
    TimingStrategy* strategy = m_itemLink.GetTimingStrategy();
    for (Item& item : m_items)
    {
        Area* area = item.m_itemLink ? item.m_itemLink->GetArea() : m_itemLink.GetArea();
        if (!area || !strategy)
            continue;
        if (item.m_itemLink && item.m_isPlaying && item.m_time < item.m_timeToStop &&
            uint64_t(item.m_timeToStop) <= uint64_t(item.m_time) + delta)
        {
            area->SetPlaying(false, false);     // the state's animation halts at its stop
            item.m_isPlaying = false;
        }
        strategy->PropagateTime(&item.m_time, &item.m_isPlaying, area, time, delta);
    }
    if (m_footerLink.GetArea() && m_footerLink.GetTimingStrategy())
        m_footerLink.GetTimingStrategy()->PropagateTime(&m_footerTime, &m_footerIsPlaying, m_footerLink.GetArea(), time, delta);
}

} // namespace tuffa
