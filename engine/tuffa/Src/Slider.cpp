#include "TuffaPrivate.h"

#include <algorithm>
#include <cmath>

namespace tuffa
{

int32_t Slider::RoundValue(float value)
{
    const double v = double(value) + 0.5;
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

bool Slider::IsIncrementAllowed() const
{
    return m_properties.m_isInteger ? RoundValue(m_value) < m_max : m_value < float(m_max);
}

bool Slider::IsDecrementAllowed() const
{
    return m_properties.m_isInteger ? RoundValue(m_value) > m_min : m_value > float(m_min);
}

bool Slider::IsHeaderIncreasing() const
{
    const bool vertical = m_orientation == 1;
    const bool ascending = m_properties.m_direction == 0;
    return vertical == ascending;
}

bool Slider::IsHeaderEnabled() const
{
    return IsHeaderIncreasing() ? IsIncrementAllowed() : IsDecrementAllowed();
}

bool Slider::IsFooterEnabled() const
{
    return IsHeaderIncreasing() ? IsDecrementAllowed() : IsIncrementAllowed();
}

void Slider::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
    m_isEnabled = max > min;
    if (m_value > float(max))
        SetValue(max);
    else if (m_value < float(min))
        SetValue(min);
}

void Slider::SetValue(float value)
{
    if (value == m_value)
        return;
    const int32_t before = RoundValue(m_value);
    m_value = value;
    const int32_t after = RoundValue(m_value);
    if (after == before)
        return;
    for (IScrollable* scrollable : m_scrollables)
        scrollable->OnSliderPositionChange(after);
}

void Slider::IncrementValue()
{
    SetValue(std::min(m_value + 1.0f, float(m_max)));
}

void Slider::DecrementValue()
{
    SetValue(std::max(m_value - 1.0f, float(m_min)));
}

} // namespace tuffa

namespace tuffa
{

static bool MatchesSliderKey(int action, const KeyInput& key)
{
    KeyMapper* mapper = KeyMapper::ms_singleton;
    return mapper && mapper->IsMatchingKeySlider(action, key);
}

// A step along one axis: raise or lower when the slider lies on that axis
// and the step is allowed, else move the focus that way.
static bool StepOrMoveFocus(Slider& slider, Focusable* focusable, bool onAxis, bool raise, Focusable::TDirection direction)
{
    if (onAxis && raise && slider.IsIncrementAllowed())
    {
        slider.IncrementValue();
        return true;
    }
    if (onAxis && !raise && slider.IsDecrementAllowed())
    {
        slider.DecrementValue();
        return true;
    }
    return focusable->ChangeFocus(direction, nullptr, nullptr) != nullptr;
}

bool Slider::OnKeyDown(Focusable* focusable, const KeyInput& key)
{
    if (!focusable)
        return false;
    bool result = focusable->KeyDown(key);
    const int32_t before = RoundValue(m_value);
    const bool vertical = m_orientation == 1;
    const bool ascending = m_properties.m_direction == 0;
    if (MatchesSliderKey(0, key))
        result = StepOrMoveFocus(*this, focusable, vertical, ascending, Focusable::UP);
    else if (MatchesSliderKey(1, key))
        result = StepOrMoveFocus(*this, focusable, vertical, !ascending, Focusable::DOWN);
    else if (MatchesSliderKey(2, key))
        result = StepOrMoveFocus(*this, focusable, !vertical, !ascending, Focusable::LEFT);
    else if (MatchesSliderKey(3, key))
        result = StepOrMoveFocus(*this, focusable, !vertical, ascending, Focusable::RIGHT);
    else if (MatchesSliderKey(4, key))
    {
        SetValue(IsHeaderIncreasing() ? m_max : m_min);
        result = true;
    }
    else if (MatchesSliderKey(5, key))
    {
        SetValue(IsHeaderIncreasing() ? m_min : m_max);
        result = true;
    }
    m_mouseDownTarget = m_mouseOverTarget = 0;
    m_isDragging = false;
    if (RoundValue(m_value) != before)
    {
        const bool activated = focusable->Activate();
        result = result || activated;
    }
    return result;
}

bool Slider::OnKeyUp(Focusable* focusable, const KeyInput& key)
{
    if (!focusable)
        return false;
    const bool result = focusable->KeyUp(key);
    if (MatchesSliderKey(6, key))
    {
        focusable->Activate();
        return true;
    }
    if (MatchesSliderKey(7, key))
    {
        focusable->Escape();
        return true;
    }
    return result;
}

} // namespace tuffa
