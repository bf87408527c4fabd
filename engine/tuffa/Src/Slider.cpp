/*=============================================================================
    Slider.cpp: the slider widget: its range and value, step buttons, layout
    and the pointer, and its drawing.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>
#include <cmath>

namespace tuffa
{

int32_t Slider::RoundValue(float value)
{
    const double v = double(value) + 0.5;
    // NaN fails every comparison, so it has to be caught before the range tests. Those in turn
    // keep the cast within int32_t, as converting a value outside it is undefined.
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
    // An integer slider goes by the rounded value: 9.6 with a maximum of 10 counts as 10 and
    // cannot rise, while a fractional slider still can.
    return m_properties.m_isInteger ? RoundValue(m_value) < m_max : m_value < float(m_max);
}

bool Slider::IsDecrementAllowed() const
{
    return m_properties.m_isInteger ? RoundValue(m_value) > m_min : m_value > float(m_min);
}

// The header is the top or left end. It raises the value on a vertical ascending or a horizontal
// descending slider; in the other two cases the footer does.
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

// Refreshes a step button whose permission changed.
void Slider::RefreshStepButtons(bool couldIncrement, bool couldDecrement)
{
    const bool headerRaises = IsHeaderIncreasing();
    // Skipped just when the step was allowed before and still is. A button that stays barred is
    // refreshed as well.
    if (!(couldIncrement && IsIncrementAllowed()))
        headerRaises ? UpdateHeaderState() : UpdateFooterState();
    if (!(couldDecrement && IsDecrementAllowed()))
        headerRaises ? UpdateFooterState() : UpdateHeaderState();
}

void Slider::SetRange(int min, int max)
{
    // Taken before the limits change, since both answers depend on them.
    const bool couldIncrement = IsIncrementAllowed(), couldDecrement = IsDecrementAllowed();
    m_min = min;
    m_max = max;
    // Set before SetValue, whose button refresh already reads it.
    m_isEnabled = max > min;
    // Goes through SetValue so that the scrollables hear of a value pushed back into range: with 8
    // and a new maximum of 5, they are told 5.
    if (m_value > float(max))
        SetValue(max);
    else if (m_value < float(min))
        SetValue(min);
    // Needed when the value did not change but the limits did, as SetValue then does nothing.
    RefreshStepButtons(couldIncrement, couldDecrement);
}

// Does not clamp: callers have to pass a value within the range.
void Slider::SetValue(float value)
{
    if (value == m_value)
        return;
    const bool couldIncrement = IsIncrementAllowed(), couldDecrement = IsDecrementAllowed();
    const int32_t before = RoundValue(m_value);
    m_value = value;
    RefreshStepButtons(couldIncrement, couldDecrement);
    const int32_t after = RoundValue(m_value);
    // Scrollables hear of whole positions. Going from 3.2 to 3.4 tells them nothing, from 3.4 to
    // 3.6 tells them 4.
    if (after == before)
        return;
    for (IScrollable* scrollable : m_scrollables)
        scrollable->OnSliderPositionChange(after);
}

void Slider::IncrementValue()
{
    // The last step may be shorter than 1: 9.5 with a maximum of 10 goes to 10.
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
    // Without a key mapper no key matches, and the slider leaves the key to its focusable.
    return mapper && mapper->IsMatchingKeySlider(action, key);
}

// A step along one axis: raise or lower when the slider lies on that axis
// and the step is allowed, else move the focus that way.
static bool StepOrMoveFocus(Slider& slider, Focusable* focusable, bool onAxis, bool raise, Focusable::TDirection direction)
{
    // At the limit the step is refused and the key moves the focus instead, so a user can leave
    // the slider by pressing on in the same direction.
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
    // The focusable sees every key first; its answer is replaced when one of the slider's own keys
    // matches.
    bool result = focusable->KeyDown(key);
    const int32_t before = RoundValue(m_value);
    const bool vertical = m_orientation == 1;
    const bool ascending = m_properties.m_direction == 0;
    // Up raises a vertical ascending slider and right raises a horizontal ascending one;
    // descending swaps both pairs. Keys across the slider's axis move the focus.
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
        // Jumps to the value at the header's end, and key 5 to the one at the footer's end.
        SetValue(IsHeaderIncreasing() ? m_max : m_min);
        result = true;
    }
    else if (MatchesSliderKey(5, key))
    {
        SetValue(IsHeaderIncreasing() ? m_min : m_max);
        result = true;
    }
    // A key press ends whatever the pointer had begun, a drag included.
    SetMouseDownTarget(E_NONE);
    SetMouseOverTarget(E_NONE);
    m_isDragging = false;
    if (RoundValue(m_value) != before)
    {
        // Called on its own line, because within the || it would be skipped whenever result was
        // already true.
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

// ----------------------------------------------------------------------------
// Layout and the pointer.
// ----------------------------------------------------------------------------
namespace tuffa
{

void Slider::UpdateMetrics()
{
    // The boxes are rebuilt on every call, first for their sizes and then put in place below. Hit
    // tests and drawing use what the last call left.
    m_headerBox = LinkedAreaBox(m_headerLink);
    m_footerBox = LinkedAreaBox(m_footerLink);
    m_knobBox = LinkedAreaBox(m_knobLink);
    m_trackBox = LinkedAreaBox(m_trackLink);
    const Point p = StatePosition(m_state);
    const int range = m_max - m_min;
    const bool vertical = m_orientation == 1;
    // The distance the knob can move: a track of 200, a knob of 20 and a margin of 5 leave 170.
    const int travel = vertical ? m_trackBox.GetHeight() - m_knobBox.GetHeight() - 2 * m_properties.m_trackMargin
                                : m_trackBox.GetWidth() - m_knobBox.GetWidth() - 2 * m_properties.m_trackMargin;
    int offset = 0;
    // An empty range leaves the offset at 0 and avoids dividing by zero. The integer product is
    // made in 64 bits so that large values do not overflow: 3 in 0..10 over 170 gives 51.
    if (range > 0)
        offset = m_properties.m_isInteger ? int(int64_t(travel) * (int64_t(RoundValue(m_value)) - m_min) / range)
                                          : int(float(travel) * (m_value - float(m_min)) / float(range));
    const bool ascending = m_properties.m_direction == 0;
    // The offset counts from the header's end. Where the header is the maximum end it is turned
    // round, so 51 becomes 119.
    if (vertical == ascending)
        offset = travel - offset;
    if (!vertical)
    {
        // Reads the bottoms as heights, so it has to come before PlaceBox moves the boxes.
        // Everything is centred within this height.
        const int H = std::max({m_headerBox.m_bottom, m_footerBox.m_bottom, m_knobBox.m_bottom, m_trackBox.m_bottom});
        PlaceBox(m_headerBox, p.x, p.y + (H - m_headerBox.GetHeight()) / 2);
        // Each box is placed from the one before it: header, track, footer, and the knob from the
        // track. Changing the order would use positions that are not set yet.
        PlaceBox(m_trackBox, m_headerBox.m_left + m_headerBox.GetWidth(), p.y + (H - m_trackBox.GetHeight()) / 2);
        PlaceBox(m_footerBox, m_trackBox.m_left + m_trackBox.GetWidth(), p.y + (H - m_footerBox.GetHeight()) / 2);
        PlaceBox(m_knobBox, m_trackBox.m_left + m_properties.m_trackMargin + offset, p.y + (H - m_knobBox.GetHeight()) / 2);
        return;
    }
    const int W = std::max({m_headerBox.m_right, m_footerBox.m_right, m_knobBox.m_right, m_trackBox.m_right});
    PlaceBox(m_headerBox, p.x + (W - m_headerBox.GetWidth()) / 2, p.y);
    PlaceBox(m_trackBox, p.x + (W - m_trackBox.GetWidth()) / 2, m_headerBox.m_top + m_headerBox.GetHeight());
    PlaceBox(m_footerBox, p.x + (W - m_footerBox.GetWidth()) / 2, m_trackBox.m_top + m_trackBox.GetHeight());
    PlaceBox(m_knobBox, p.x + (W - m_knobBox.GetWidth()) / 2, m_trackBox.m_top + m_properties.m_trackMargin + offset);
}

void Slider::SetValueFromPosition(const Point& point)
{
    const Point local = InStateFrame(m_state, point);
    const float range = float(m_max - m_min);
    const bool ascending = m_properties.m_direction == 0;
    const bool vertical = m_orientation == 1;
    // Half the knob is included so that its centre follows the pointer. With the sizes from
    // UpdateMetrics this is 5 + 10 = 15.
    const int margin = m_properties.m_trackMargin + (vertical ? m_knobBox.GetHeight() : m_knobBox.GetWidth()) / 2;
    const int start = vertical ? m_trackBox.m_top : m_trackBox.m_left;
    const int end = vertical ? m_trackBox.m_bottom : m_trackBox.m_right;
    const int at = vertical ? local.y : local.x;
    // Vertical sliders count from the bottom up, horizontal ones left to right.
    const bool towardMax = vertical ? !ascending : ascending;
    // Before the first position the knob's centre can take, the value goes right to the limit at
    // that end.
    if (at < start + margin)
        return SetValue(towardMax ? m_min : m_max);
    if (at > end - margin)
        return SetValue(towardMax ? m_max : m_min);
    const int usable = end - start - 2 * margin;
    if (usable <= 0)
        return;     // a track no wider than its margins has no middle
    // The inverse of UpdateMetrics: on a track from 0 to 200, a pointer at 66 gives (66 - 15) * 10
    // / 170 = 3 in a range of 0..10.
    const float f = float(at - start - margin) * range / float(usable);
    // May store a fraction even for an integer slider; the rounding is done where the value is
    // read.
    SetValue(float(m_min) + (towardMax ? f : range - f));
}

int32_t Slider::FindTargetAtPosition(const Point& point) const
{
    // A disabled slider has no targets, so it shows no hover and takes no press.
    if (!m_isEnabled)
        return E_NONE;
    const Point local = InStateFrame(m_state, point);
    if (IsInside(m_headerBox, local))
        return E_HEADER;
    if (IsInside(m_footerBox, local))
        return E_FOOTER;
    // Tested before the track, because the knob lies within it.
    if (IsInside(m_knobBox, local))
        return E_KNOB;
    if (IsInside(m_trackBox, local))
        return E_TRACK;
    return E_NONE;
}

bool Slider::OnMouseDown(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable)
        return false;
    focusable->MouseDown(mouse);
    const int32_t target = FindTargetAtPosition(mouse.m_position);
    // Targets are set before the value changes, so a button refreshed by that change already shows
    // as pressed.
    SetMouseDownTarget(target);
    SetMouseOverTarget(target);
    const int32_t before = RoundValue(m_value);
    if (target == E_HEADER)
        IsHeaderIncreasing() ? IncrementValue() : DecrementValue();
    else if (target == E_FOOTER)
        IsHeaderIncreasing() ? DecrementValue() : IncrementValue();
    else if (target == E_KNOB || target == E_TRACK)
    {
        // A press on the track moves the knob there but starts no drag; that takes a press on the
        // knob itself.
        m_isDragging = target == E_KNOB;
        SetValueFromPosition(mouse.m_position);
    }
    // Activates on a change of the rounded value, as the other inputs do, so small moves within
    // one position stay silent.
    if (RoundValue(m_value) != before)
        focusable->Activate();
    return false;
}

bool Slider::OnMouseMove(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable)
        return false;
    focusable->MouseMove(mouse);
    // During a drag the targets are not updated, so the knob stays pressed even when the pointer
    // strays off it.
    if (m_isDragging)
    {
        const int32_t before = RoundValue(m_value);
        SetValueFromPosition(mouse.m_position);
        if (RoundValue(m_value) != before)
            focusable->Activate();
        return false;
    }
    SetMouseOverTarget(FindTargetAtPosition(mouse.m_position));
    // Moving off the pressed part cancels the press, and coming back does not restore it. The
    // hover has to be updated first for this comparison.
    if (m_mouseOverTarget != m_mouseDownTarget)
        SetMouseDownTarget(E_NONE);
    return false;
}

bool Slider::OnMouseUp(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable)
        return false;
    focusable->MouseUp(mouse);
    SetMouseDownTarget(E_NONE);
    // Looked up afresh, since a drag may have ended over another part.
    SetMouseOverTarget(FindTargetAtPosition(mouse.m_position));
    m_isDragging = false;
    return false;
}

bool Slider::OnMouseLeave(Focusable* focusable)
{
    if (focusable)
        focusable->MouseLeave();
    // Runs without a focusable too. m_isDragging is not touched, so leaving does not by itself end
    // a drag.
    SetMouseDownTarget(E_NONE);
    SetMouseOverTarget(E_NONE);
    return false;
}

} // namespace tuffa

// ----------------------------------------------------------------------------
// Area states, time and extent.
// ----------------------------------------------------------------------------
namespace tuffa
{

static void ShowState(AreaLink& link, int state, uint32_t& time, bool& playing)
{
    Area* area = link.GetArea();
    if (!area || !area->IsKindOf(AreaType(AreaType::BUTTON)))
        return;
    const TimingStrategy* strategy = link.GetTimingStrategy();
    static_cast<Button*>(area)->SetState(state, true, strategy && strategy->StartPlayingOnStateChange());
    // The area's time and playing flag are copied back to the slider, because DrawPart later sets
    // the area to the slider's own clock and would otherwise undo the jump to the new state.
    time = area->GetTime();
    playing = area->IsPlaying();
}

static int ButtonState(bool enabled, bool pressed, bool under)
{
    // The order sets the priority: disabled beats pressed, and pressed beats hovered.
    return !enabled ? 2 : pressed ? 1 : under ? 4 : 0;
}

void Slider::UpdateHeaderState()
{
    // The button also shows as disabled when the value is at its limit, even though the slider
    // itself is enabled.
    const int state = ButtonState(IsHeaderEnabled() && m_isEnabled, m_mouseDownTarget == E_HEADER, m_mouseOverTarget == E_HEADER);
    ShowState(m_headerLink, state, m_headerTime, m_headerIsPlaying);
}

void Slider::UpdateFooterState()
{
    const int state = ButtonState(IsFooterEnabled() && m_isEnabled, m_mouseDownTarget == E_FOOTER, m_mouseOverTarget == E_FOOTER);
    ShowState(m_footerLink, state, m_footerTime, m_footerIsPlaying);
}

void Slider::UpdateKnobState()
{
    // Focus has the lowest priority: state 3 replaces just the resting state 0.
    int state = ButtonState(m_isEnabled, m_mouseDownTarget == E_KNOB, m_mouseOverTarget == E_KNOB);
    if (state == 0 && m_hasFocus)
        state = 3;
    ShowState(m_knobLink, state, m_knobTime, m_knobIsPlaying);
}

void Slider::UpdateTrackState()
{
    const int state = ButtonState(m_isEnabled, m_mouseDownTarget == E_TRACK, m_mouseOverTarget == E_TRACK);
    ShowState(m_trackLink, state, m_trackTime, m_trackIsPlaying);
}

void Slider::UpdateState(int32_t target)
{
    switch (target)
    {
    case E_HEADER: UpdateHeaderState(); break;
    case E_FOOTER: UpdateFooterState(); break;
    case E_KNOB: UpdateKnobState(); break;
    case E_TRACK: UpdateTrackState(); break;
    default: break;
    }
}

void Slider::SetMouseOverTarget(int32_t target)
{
    const int32_t old = m_mouseOverTarget;
    // Stored before the updates, which read it. Both parts are refreshed, the old one to drop its
    // hover and the new one to show it.
    m_mouseOverTarget = target;
    if (old != target)
    {
        UpdateState(old);
        UpdateState(target);
    }
}

void Slider::SetMouseDownTarget(int32_t target)
{
    const int32_t old = m_mouseDownTarget;
    // The same order as for the hover: the new target has to be in place before either part is
    // redrawn.
    m_mouseDownTarget = target;
    if (old != target)
    {
        UpdateState(old);
        UpdateState(target);
    }
}

void Slider::OnChangeState(Focusable* focusable)
{
    if (!focusable)
        return;
    const bool hadFocus = m_hasFocus, wasEnabled = m_isEnabled;
    m_hasFocus = focusable->IsSelected();
    // A slider with an empty range is disabled even when its focusable is enabled.
    m_isEnabled = focusable->IsEnabled() && m_max - m_min > 0;
    if (m_hasFocus != hadFocus)
        UpdateKnobState();
    if (m_isEnabled != wasEnabled)
    {
        UpdateTrackState();
        // If the focus changed too, the knob was already updated above with the new m_isEnabled.
        if (m_hasFocus == hadFocus)
            UpdateKnobState();
    }
}

void Slider::PropagateTime(unsigned int time, unsigned int delta)
{
    // Holds references, so each timing strategy advances the slider's own clock and flag for that
    // part.
    struct Part { AreaLink& link; uint32_t& clock; bool& playing; };
    Part parts[] = {{m_headerLink, m_headerTime, m_headerIsPlaying}, {m_trackLink, m_trackTime, m_trackIsPlaying},
                    {m_knobLink, m_knobTime, m_knobIsPlaying}, {m_footerLink, m_footerTime, m_footerIsPlaying}};
    for (Part& part : parts)
    {
        TimingStrategy* strategy = part.link.GetTimingStrategy();
        // A part without a strategy or an area is skipped and its clock stands still.
        if (strategy && part.link.GetArea())
            strategy->PropagateTime(&part.clock, &part.playing, part.link.GetArea(), time, delta);
    }
}

void Slider::GetAreaBoundingBox(Rect* r) const
{
    if (!r)
        return;
    // The layout boxes are derived from the current value and areas, so this const method
    // refreshes them before reading them.
    const_cast<Slider*>(this)->UpdateMetrics();
    const Point p = StatePosition(m_state);
    // Grows from the header's box to enclose all four parts. The state's position is then taken
    // off, which makes the result relative to the slider.
    Rect out = m_headerBox;
    for (const Rect* box : {&m_trackBox, &m_footerBox, &m_knobBox})
    {
        out.m_left = std::min(out.m_left, box->m_left);
        out.m_right = std::max(out.m_right, box->m_right);
        out.m_top = std::min(out.m_top, box->m_top);
        out.m_bottom = std::max(out.m_bottom, box->m_bottom);
    }
    *r = Rect(int16_t(out.m_left - p.x), int16_t(out.m_right - p.x), int16_t(out.m_top - p.y), int16_t(out.m_bottom - p.y));
}

Point Slider::SuggestMousePosition() const
{
    const_cast<Slider*>(this)->UpdateMetrics();
    // Centred on the knob's width, a quarter of its height above the bottom: a knob from x 56 to
    // 76, 20 high with its bottom at 30, gives (66, 25).
    return Point(int16_t(m_knobBox.m_left + m_knobBox.GetWidth() / 2), int16_t(m_knobBox.m_bottom - m_knobBox.GetHeight() / 4));
}

} // namespace tuffa

// ----------------------------------------------------------------------------
// Drawing: header, footer, track, then the knob over the track.
// ----------------------------------------------------------------------------
namespace tuffa
{

static void DrawPart(const AreaLink& link, uint32_t time, const Rect& box, const Point& position)
{
    Area* area = link.GetArea();
    if (!area)
        return;
    // Sets the area to this slider's clock without running actions, so drawing has no effect
    // beyond the picture.
    area->SetTime(time, false, false);
    // The boxes include the state's position, which is taken off because Draw has already pushed
    // the state's matrix.
    DrawAreaAt(area, float(box.m_left - position.x), float(box.m_top - position.y));
}

void Slider::Draw()
{
    // Comes first, so that the parts are placed by the value as it is now.
    UpdateMetrics();
    // The step buttons get their first state here, so one that starts at its limit shows as
    // disabled without waiting for a change.
    if (m_isFirstDraw)
    {
        UpdateHeaderState();
        UpdateFooterState();
        m_isFirstDraw = false;
    }
    const Point p = StatePosition(m_state);
    const bool pushed = PushStateMatrix(m_state);
    DisplayStack* display = DisplayStack::ms_singleton;
    if (display)
    {
        // Paired with PopColor below, so the state's colour tints these four parts and nothing
        // drawn later.
        display->PushColor();
        if (m_state)
            display->ModulateColor(m_state->GetColor());
    }
    DrawPart(m_headerLink, m_headerTime, m_headerBox, p);
    DrawPart(m_footerLink, m_footerTime, m_footerBox, p);
    DrawPart(m_trackLink, m_trackTime, m_trackBox, p);
    DrawPart(m_knobLink, m_knobTime, m_knobBox, p);
    if (display)
        display->PopColor();
    // Pops just what was pushed; an extra Pop would remove the caller's matrix.
    if (pushed)
        MatrixStack::ms_singleton->Pop();
}

} // namespace tuffa
