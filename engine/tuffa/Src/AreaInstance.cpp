/*=============================================================================
    AreaInstance.cpp: drawing, clocks and input of area instances.

    An instance draws its linked area under its own state, hands each nested
    element a label and a material through the display stack, and passes
    time through the link's timing strategy. Button instances play the
    button state of their focusable element and turn input into focus
    moves, presses, activation and drags.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

// Instances reach their area through m_areaLink, and several of them may show the same area, so
// anything particular to one instance is applied just before use. Drawing pushes matrix, mask mode
// and colour, wraps each element in its own label and material, then pops everything again.
// Autonomous instances keep m_time and m_isPlaying themselves and write their time into the area
// before drawing or measuring it. Button instances refresh that clock in OnChangeState, and
// PropagateTime then runs it up to the next timing stop. The input handlers need a focusable that
// is not null.
static bool Beyond(float value, float centre)
{
    return value > centre + FLOAT_EPSILON || value < centre - FLOAT_EPSILON;
}

// A link without a strategy counts as not event-triggered. A true result therefore also proves
// that the strategy pointer is not null, which AutonomousAreaInstance::PropagatePlaying relies on.
static bool IsEventTriggered(const AreaLink& link)
{
    const TimingStrategy* strategy = link.GetTimingStrategy();
    return strategy && strategy->GetType() == TimingStrategyType::EVENT_TRIGGERED;
}

// ----------------------------------------------------------------------------
// Labels and materials.
// ----------------------------------------------------------------------------
const ustring* AreaInstance::GetLabelStr(Id element, TextDrawInfo*& drawInfo) const
{
    if (m_stringResourceLabels)
        for (ElementStringResource& entry : *m_stringResourceLabels)
            if (entry.m_id == element && entry.m_resource)
            {
                drawInfo = &entry.m_drawInfo;
                return &entry.m_resource->GetString();
            }
    if (m_labels)
        for (ElementLabel& entry : *m_labels)
            if (entry.m_id == element)
            {
                drawInfo = &entry.m_drawInfo;
                return &entry.m_label;
            }
    return nullptr;
}

Material* AreaInstance::GetMaterial(Id element) const
{
    if (m_materials)
        for (const ElementMaterial& entry : *m_materials)
            if (entry.m_id == element)
                return entry.m_material;
    return nullptr;
}

const ustring& AreaInstance::GetLabel() const
{
    return m_defaultLabelStringResource ? m_defaultLabelStringResource->GetString() : m_properties.m_defaultLabel;
}

// Chooses the label in four steps: the element's resource, the element's plain label, the default
// resource, the default plain label. For an element without an entry and a default label of "OK",
// the result is "OK" with this instance's m_defaultLabelDrawInfo. Each call needs one
// ResetDisplayStack after it.
void AreaInstance::UpdateDisplayStack(const Element* element) const
{
    DisplayStack* display = DisplayStack::ms_singleton;
    if (!display)
        return;
    // The pushes come before the search and happen even when it finds nothing, so the pops in
    // ResetDisplayStack stay balanced.
    display->PushLabel();
    display->PushMaterial();
    TextDrawInfo* drawInfo = nullptr;
    const ustring* label = GetLabelStr(element->GetId(), drawInfo);
    if (!label)
    {
        // The default label's cache belongs to this instance; drawing refreshes it.
        TextDrawInfo* defaultInfo = const_cast<TextDrawInfo*>(&m_defaultLabelDrawInfo);
        // A default resource is taken even if its string is empty, whereas the plain default
        // counts only when it has text. The comma joins both assignments under the one condition.
        if (m_defaultLabelStringResource)
            label = &m_defaultLabelStringResource->GetString(), drawInfo = defaultInfo;
        else if (!m_properties.m_defaultLabel.empty())
            label = &m_properties.m_defaultLabel, drawInfo = defaultInfo;
    }
    display->SetLabel(label, drawInfo);
    Material* material = GetMaterial(element->GetId());
    // Covers an element without an entry as well as an entry whose material is null.
    display->SetMaterial(material ? material : m_defaultMaterial);
}

void AreaInstance::ResetDisplayStack() const
{
    DisplayStack* display = DisplayStack::ms_singleton;
    if (!display)
        return;
    display->PopLabel();
    display->PopMaterial();
}

// ----------------------------------------------------------------------------
// Drawing and boxes.
// ----------------------------------------------------------------------------
void AreaInstance::Draw()
{
    // The elements are drawn one by one here instead of through Area::Draw, because label and
    // material must change around each of them. The area's own m_bVisible is therefore not
    // consulted.
    Area* area = m_areaLink.GetArea();
    if (!area)
        return;
    Point position;
    float angle = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    Point origin;
    ScreenColor color = ScreenColor::FromValue(0xFFFFFFFFu);
    // Without a state the starting values stand: no rotation, scale 1 and white.
    if (m_state)
    {
        m_state->GetPosition(position);
        color = m_state->GetColor();
        if (m_state->IsKindOf(StateType::ROTATION_STATE))
        {
            angle = static_cast<const RotationState*>(m_state)->GetAngle();
            origin = static_cast<const RotationState*>(m_state)->GetOrigin();
        }
        if (m_state->IsKindOf(StateType::SCALE_STATE))
        {
            scaleX = static_cast<const ScaleState*>(m_state)->m_properties.m_scaleX;
            scaleY = static_cast<const ScaleState*>(m_state)->m_properties.m_scaleY;
        }
    }
    float x = float(position.x), y = float(position.y);
    // Moves the static box's top left corner to the state's position. The offset is scaled because
    // the content is scaled too: with position 50, box left 10 and scale 2, x becomes 50 - 20 =
    // 30, and content at 10 lands on 30 + 2 * 10 = 50.
    if (!area->IsSizeDynamic())
    {
        Rect box;
        area->GetStaticBox(box);
        x -= scaleX * float(box.m_left);
        y -= scaleY * float(box.m_top);
    }
    const bool translate = Beyond(x, 0.0f) || Beyond(y, 0.0f);
    const bool rotate = Beyond(angle, 0.0f);
    const bool scale = Beyond(scaleX, 1.0f) || Beyond(scaleY, 1.0f);
    MatrixStack* matrices = MatrixStack::ms_singleton;
    // Saved in a flag that also guards the Pop at the end, so the two stay paired. An instance
    // whose transform is the identity within FLOAT_EPSILON leaves the matrix stack alone.
    const bool pushMatrix = matrices && (translate || rotate || scale);
    if (pushMatrix)
    {
        matrices->Push();
        if (translate)
            matrices->Translate(x, y, 0.0f);
        if (rotate)
            matrices->Rotate(float(origin.x), float(origin.y), 0.0f, angle);
        if (scale)
            matrices->Scale(scaleX, scaleY, 1.0f);
    }
    DisplayStack* display = DisplayStack::ms_singleton;
    // White leaves colours unchanged when multiplied in, so the push is skipped; the same flag
    // decides the pop.
    const bool pushColor = display && color.GetValue() != 0xFFFFFFFFu;
    if (display)
        display->PushMaskMode();
    if (pushColor)
    {
        display->PushColor();
        display->ModulateColor(color);
    }
    for (int i = 0; i < area->GetNbElements(); ++i)
    {
        Element* element = area->GetElement(i);
        UpdateDisplayStack(element);
        element->Draw();
        ResetDisplayStack();
    }
    if (pushColor)
        display->PopColor();
    if (display)
        display->PopMaskMode();
    if (pushMatrix)
        matrices->Pop();
}

// Leaves r untouched when there is no area. Unlike Area::GetBoundingBox, it passes over hidden
// elements.
void AreaInstance::GetAreaBoundingBox(Rect* r) const
{
    const Area* area = m_areaLink.GetArea();
    if (!area || !r)
        return;
    if (!area->IsSizeDynamic())
    {
        area->GetStaticBox(*r);
        // Matches Draw, which subtracts the static box's left and top, so the box is reported from
        // the origin.
        r->SetPosition(0, 0);
        return;
    }
    *r = Rect();
    for (int i = 0; i < area->GetNbElements(); ++i)
    {
        const Element* element = area->GetElement(i);
        if (!element->IsVisible() || !element->GetWidget())
            continue;
        // Sets the label the element would be drawn with, so that a widget taking its text from
        // the display stack is measured with that text. The skip above comes before this push and
        // so needs no pop.
        UpdateDisplayStack(element);
        BoundingBox box;
        element->GetWidget()->GetBoundingBox(box);
        const Rect part = box.GetRect();
        r->m_left = std::min(r->m_left, part.m_left);
        r->m_top = std::min(r->m_top, part.m_top);
        r->m_right = std::max(r->m_right, part.m_right);
        r->m_bottom = std::max(r->m_bottom, part.m_bottom);
        ResetDisplayStack();
    }
}

// Although const, this changes the linked area: its elements are moved to this instance's time,
// without running actions. Another instance may have left the area at a different time, so the
// drawing and box methods call this first. Event-triggered areas keep the time they already have.
void AutonomousAreaInstance::ApplyOwnClock() const
{
    Area* area = m_areaLink.GetArea();
    if (area && !IsEventTriggered(m_areaLink))
        area->SetTime(m_time, false, false);
}

void AutonomousAreaInstance::Draw()
{
    ApplyOwnClock();
    AreaInstance::Draw();
}

void AutonomousAreaInstance::GetUntransformedBoundingBox(Rect& r) const
{
    ApplyOwnClock();
    Widget::GetUntransformedBoundingBox(r);
}

void AutonomousAreaInstance::GetBoundingBox(BoundingBox& box) const
{
    ApplyOwnClock();
    Widget::GetBoundingBox(box);
}

// ----------------------------------------------------------------------------
// Time and playing.
// ----------------------------------------------------------------------------
void AreaInstance::PropagatePlaying(bool playing, bool /*force*/)
{
    Area* area = m_areaLink.GetArea();
    if (area && m_areaLink.GetTimingStrategy())
        m_areaLink.GetTimingStrategy()->PropagatePlaying(area, playing);
}

void AreaInstance::PropagateTime(unsigned int time, bool force)
{
    Area* area = m_areaLink.GetArea();
    // The area's time starts at m_timeOffset: with an offset of 500, time 800 is passed on as 300.
    // Earlier times are dropped by the test above, since the unsigned subtraction would wrap to a
    // huge value.
    if (area && m_areaLink.GetTimingStrategy() && time >= m_timeOffset)
        m_areaLink.GetTimingStrategy()->PropagateTime(area, time - m_timeOffset, force);
}

void AreaInstance::PropagateTime(unsigned int time, unsigned int delta)
{
    Area* area = m_areaLink.GetArea();
    if (area && m_areaLink.GetTimingStrategy())
        m_areaLink.GetTimingStrategy()->PropagateTime(area, time, delta);
}

// An ordinary start or stop from the parent does not reach the area, because the instance has its
// own m_isPlaying. Only a forced call on an event-triggered link goes through.
void AutonomousAreaInstance::PropagatePlaying(bool playing, bool force)
{
    Area* area = m_areaLink.GetArea();
    if (area && force && IsEventTriggered(m_areaLink))
        m_areaLink.GetTimingStrategy()->PropagatePlaying(area, playing);
}

void AutonomousAreaInstance::PropagateTime(unsigned int time, unsigned int delta)
{
    Area* area = m_areaLink.GetArea();
    // Passes the addresses of m_time and m_isPlaying, so the strategy can work on this instance's
    // clock as well as on the area.
    if (area && m_areaLink.GetTimingStrategy())
        m_areaLink.GetTimingStrategy()->PropagateTime(&m_time, &m_isPlaying, area, time, delta);
}

// ----------------------------------------------------------------------------
// Button instances.
// ----------------------------------------------------------------------------
void ButtonInstance::OnChangeState(Focusable* focusable)
{
    Button* button = LinkedButtonArea(m_areaLink);
    if (!button || !focusable)
        return;
    const TimingStrategy* strategy = m_areaLink.GetTimingStrategy();
    const bool play = strategy && strategy->StartPlayingOnStateChange();
    button->SetState(focusable->GetStateIndex(), true, play);
    m_time = button->GetTime();
    m_timeToStop = button->GetNextTimingStop(m_time);
    m_isPlaying = button->IsPlaying();
}

void ButtonInstance::PropagateTime(unsigned int time, unsigned int delta)
{
    if (m_isPlaying)
    {
        Button* button = LinkedButtonArea(m_areaLink);
        // Zero means that the stop is not known yet, so it is looked up from the button's present
        // time.
        if (!m_timeToStop && button)
            m_timeToStop = button->GetNextTimingStop(button->GetTime());
        // Stops when this step reaches or crosses the stop: at 480 with delta 30 and a stop at
        // 500, 480 < 500 and 510 >= 500. A clock already standing at 500 fails the first test, so
        // it can play on from there. The flag is cleared before the base call, which hands it to
        // the strategy.
        if (m_time < m_timeToStop && m_time + delta >= m_timeToStop)
            m_isPlaying = false;
    }
    AutonomousAreaInstance::PropagateTime(time, delta);
}

// The first of the four focus-move key actions that matches the key, or -1.
static int MatchingDirection(const KeyInput& key)
{
    KeyMapper* mapper = KeyMapper::ms_singleton;
    if (!mapper)
        return -1;
    // Needs the enumerators from UP to RIGHT to be consecutive. If a key matches several actions,
    // the lowest one wins.
    for (int action = Focusable::UP; action <= Focusable::RIGHT; ++action)
        if (mapper->IsMatchingKeyButtonInstance(action, key))
            return action;
    return -1;
}

static bool Matches(int action, const KeyInput& key)
{
    return KeyMapper::ms_singleton && KeyMapper::ms_singleton->IsMatchingKeyButtonInstance(action, key);
}

// The focusable sees the key first in either case. Once a direction matches, its answer is
// replaced by whether the focus really moved, so a move with no target returns false.
bool ButtonInstance::OnKeyDown(Focusable* focusable, const KeyInput& key)
{
    const bool handled = focusable->KeyDown(key);
    if (!m_inputProcessing)
        return handled;
    const int direction = MatchingDirection(key);
    if (direction < 0)
        return handled;
    return focusable->ChangeFocus(Focusable::TDirection(direction), nullptr, nullptr) != nullptr;
}

bool ButtonInstance::OnKeyUp(Focusable* focusable, const KeyInput& key)
{
    const bool handled = focusable->KeyUp(key);
    if (!m_inputProcessing)
        return handled;
    if (Matches(4, key))
    {
        focusable->Activate();
        return true;
    }
    if (Matches(5, key))
    {
        focusable->Escape();
        return true;
    }
    focusable->SetPressed(false);
    return handled;
}

bool ButtonInstance::OnMouseDown(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable->IsEnabled())
        return !m_inputProcessing;
    if (m_bDraggable)
    {
        m_bDragging = true;
        m_bTargetReached = false;
        // The starting position is stored once, while m_bInitialStateOk is false, and later drags
        // reuse it. The qualified CopyFrom bypasses any override, so only the PosState part is
        // copied.
        if (!m_bInitialStateOk && m_state && m_state->IsKindOf(StateType::POS_STATE))
        {
            m_InitialState.PosState::CopyFrom(m_state);
            m_bInitialStateOk = true;
        }
    }
    focusable->MouseDown(mouse);
    if (m_inputProcessing)
        focusable->SetPressed(true);
    return !m_inputProcessing;
}

bool ButtonInstance::OnMouseUp(Focusable* focusable, const MouseInput& mouse)
{
    if (!focusable->IsEnabled())
        return !m_inputProcessing;
    if (m_bDragging)
    {
        m_bDragging = false;
        // Restores the position before any MouseUp call, again through PosState::CopyFrom, so
        // values a derived state adds are kept.
        if (m_bInitialStateOk && m_state && m_state->IsKindOf(StateType::POS_STATE))
            static_cast<PosState*>(m_state)->PosState::CopyFrom(&m_InitialState);
        // A drag reports MouseUp only if it reached a target. The flag is then cleared so that it
        // cannot count for the next drag.
        if (m_bTargetReached)
        {
            focusable->MouseUp(mouse);
            m_bTargetReached = false;
        }
    }
    else
        focusable->MouseUp(mouse);
    if (m_inputProcessing)
    {
        focusable->SetPressed(false);
        focusable->Activate();
    }
    return !m_inputProcessing;
}

bool ButtonInstance::OnMouseEnter(Focusable* focusable)
{
    focusable->MouseEnter();
    if (m_inputProcessing)
        focusable->SetOver(true);
    return !m_inputProcessing;
}

bool ButtonInstance::OnMouseLeave(Focusable* focusable)
{
    focusable->MouseLeave();
    if (m_inputProcessing)
    {
        focusable->SetOver(false);
        // Leaving also ends the pressed look, since the release may happen outside the button.
        focusable->SetPressed(false);
    }
    return !m_inputProcessing;
}

// ----------------------------------------------------------------------------
// Page instances.
// ----------------------------------------------------------------------------
bool PageInstance::OnKeyDown(Focusable* focusable, const KeyInput& key)
{
    const int direction = MatchingDirection(key);
    if (direction < 0)
        return false;
    return focusable->ChangeFocus(Focusable::TDirection(direction), focusable, this) != nullptr;
}

} // namespace tuffa
