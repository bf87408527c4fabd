/*=============================================================================
    WidgetFrame.cpp: the frame composite widgets lay their areas out in.

    List boxes, sliders and edit boxes place their linked areas relative to
    the state position, take pointer positions back through the state's
    inverse transform, and draw under one matrix that moves, turns and
    scales as their state does.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

// Turns a widget state into a coordinate frame, and works with the areas and sliders linked to a
// widget. Drawing goes out through a pushed matrix, while pointer positions come back through the
// state's inverse transform, so both must agree on the state position as the frame's origin.
// Matrix and display stacks are global singletons that may be absent, and what is pushed on them
// must be popped again.
Point StatePosition(const State* state)
{
    Point p;
    if (state)
        state->GetPosition(p);
    return p;
}

// The inverse transform yields a point relative to the state, so the position is added back: a
// local result of (5, 5) under a state at (100, 50) becomes (105, 55). Boxes placed from the state
// position can then be tested directly. Without a state the point comes back unchanged.
Point InStateFrame(const State* state, const Point& point)
{
    Point local = point;
    if (!state)
        return local;
    state->InverseTransform(local);
    const Point p = StatePosition(state);
    return Point(int16_t(local.x + p.x), int16_t(local.y + p.y));
}

// All four edges count as inside, so neighbouring boxes that share an edge both accept a point on
// it.
bool IsInside(const Rect& box, const Point& p)
{
    return p.x >= box.m_left && p.x <= box.m_right && p.y >= box.m_top && p.y <= box.m_bottom;
}

Rect LinkedAreaBox(const AreaLink& link)
{
    Rect box;
    if (link.GetArea())
        link.GetArea()->GetBoundingBox(box, false);
    return box;
}

// Moves the box and keeps its size: a 30 by 10 box placed at (5, 7) runs from 5 to 35 and from 7
// to 17. The size has to be read before the box is overwritten.
void PlaceBox(Rect& box, int left, int top)
{
    const int w = box.GetWidth(), h = box.GetHeight();
    box = Rect(int16_t(left), int16_t(left + w), int16_t(top), int16_t(top + h));
}

static bool BeyondOne(float scale)
{
    return scale > 1.0f + FLOAT_EPSILON || scale < 1.0f - FLOAT_EPSILON;
}

// Returns true only when a matrix was pushed; the caller then owes one Pop. Translation comes
// first, so the rotation origin and the scale are taken relative to the state position.
bool PushStateMatrix(const State* state)
{
    MatrixStack* matrices = MatrixStack::ms_singleton;
    if (!matrices)
        return false;
    const Point p = StatePosition(state);
    matrices->Push();
    matrices->Translate(float(p.x), float(p.y), 0.0f);
    if (state && state->IsKindOf(StateType::ROTATION_STATE))
    {
        const RotationState* rotation = static_cast<const RotationState*>(state);
        if (rotation->GetAngle() > FLOAT_EPSILON || rotation->GetAngle() < -FLOAT_EPSILON)
            matrices->Rotate(float(rotation->GetOrigin().x), float(rotation->GetOrigin().y), 0.0f, rotation->GetAngle());
    }
    if (state && state->IsKindOf(StateType::SCALE_STATE))
    {
        const ScaleState* scale = static_cast<const ScaleState*>(state);
        if (BeyondOne(scale->m_properties.m_scaleX) || BeyondOne(scale->m_properties.m_scaleY))
            matrices->Scale(scale->m_properties.m_scaleX, scale->m_properties.m_scaleY, 1.0f);
    }
    return true;
}

Slider* SliderOf(Focusable* element)
{
    if (!element || !element->IsWidgetKindOf(WidgetType::SLIDER))
        return nullptr;
    return static_cast<Slider*>(element->GetWidget());
}

// Detaches the scrollable from the old slider only if the link changes, but attaches on every
// call, which AttachScrollable tolerates. The link is stored even if the element is no slider; the
// result is then null.
Slider* RelinkSlider(IScrollable* scrollable, Focusable*& link, Focusable* slider)
{
    if (link != slider)
        if (Slider* old = SliderOf(link))
            old->DetachScrollable(scrollable);
    link = slider;
    Slider* widget = SliderOf(slider);
    if (widget)
        widget->AttachScrollable(scrollable);
    return widget;
}

// The area must not be null. Mask mode is saved around the draw so that changes made by the area
// do not reach whatever is drawn next.
void DrawAreaAt(Area* area, float x, float y)
{
    MatrixStack* matrices = MatrixStack::ms_singleton;
    DisplayStack* display = DisplayStack::ms_singleton;
    if (matrices)
    {
        matrices->Push();
        matrices->Translate(x, y, 0.0f);
    }
    if (display)
        display->PushMaskMode();
    area->Draw();
    if (display)
        display->PopMaskMode();
    if (matrices)
        matrices->Pop();
}

// Exact types are compared, so an area of any other type, even one derived from these two, gives
// null.
Button* LinkedButtonArea(const AreaLink& link)
{
    Area* area = link.GetArea();
    if (!area || !(area->IsExactType(AreaType::BUTTON) || area->IsExactType(AreaType::CHECK_BOX)))
        return nullptr;
    return static_cast<Button*>(area);
}

} // namespace tuffa
