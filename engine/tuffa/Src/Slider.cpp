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
