/*=============================================================================
    TuffaPrivate.h: shared by the UI engine's source files only.
=============================================================================*/
#pragma once

#include "Tuffa.h"

namespace tuffa
{

// Float to a 16-bit coordinate: truncate toward zero (saturating at the
// 32-bit range, NaN as 0), then wrap to 16 bits.
int16_t TruncToCoordinate(float value);

// A link as widgets and actions start it: unresolved tags, no time change.
void InitializeLink(AreaLink& link);

// Where composite widgets (list boxes, sliders, edit boxes) lay out and draw
// their linked areas: in their own frame, whose origin is the state position.
Point StatePosition(const State* state);
// A pointer position taken into the widget's frame.
Point InStateFrame(const State* state, const Point& point);
// Edges included.
bool IsInside(const Rect& box, const Point& point);
// The linked area's bounding box, or an empty box without an area.
Rect LinkedAreaBox(const AreaLink& link);
// The box moved so that its top-left corner is at (left, top).
void PlaceBox(Rect& box, int left, int top);
// Pushes a matrix translated to the state position, rotated and scaled when
// the state does so beyond FLOAT_EPSILON. False without a matrix stack.
bool PushStateMatrix(const State* state);
// The widget of a focusable element that is a slider, or null.
Slider* SliderOf(Focusable* element);
// Points a scrollable's slider link at slider: the old slider lets the
// scrollable go, the new one takes it. Answers the new slider, or null.
Slider* RelinkSlider(IScrollable* scrollable, Focusable*& link, Focusable* slider);
// Draws an area moved by (x, y), in mask mode; each stack is left as it was.
void DrawAreaAt(Area* area, float x, float y);
// The linked area when it is a button or check box area.
Button* LinkedButtonArea(const AreaLink& link);

// Deletes an owned pointer and clears it.
template <class T>
void DeleteAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

} // namespace tuffa
