/*=============================================================================
    HudPrivate.h: what the HUD's sources share: the ways a group's time line
    is played, and the small conversions between the engine's values and
    the UI engine's 16-bit display units. Each helper does nothing for a
    null group or widget.
=============================================================================*/
#pragma once

#include "TuffaIntegrationPrivate.h"

namespace hud
{

// Shows or hides a group and every element of it.
inline void Show(tuffa::Area* Area, bool bVisible)
{
    if (Area)
        Area->SetVisible(bVisible, true);
}

inline bool IsShown(const tuffa::Area* Area)
{
    return Area && Area->IsVisible();
}

// Moves the group to a frame of its own frame duration, running the actions reached.
inline void SetFrame(tuffa::Area* Area, int Frame)
{
    Area->SetTime(unsigned(Frame) * Area->GetTimePerFrame(), true, false);
}

inline void PlayFrom(tuffa::Area* Area, int Frame)
{
    if (!Area)
        return;
    SetFrame(Area, Frame);
    Area->SetPlaying(true, false);
}

inline void StopAt(tuffa::Area* Area, int Frame)
{
    if (!Area)
        return;
    SetFrame(Area, Frame);
    Area->SetPlaying(false, false);
}

// Time 0 and the clock stopped, down through the areas the group plays.
inline void RewindAndStopNested(tuffa::Area* Area)
{
    if (!Area)
        return;
    Area->SetTime(0, true, true);
    Area->SetPlaying(false, true);
}

inline void Link(tuffa::AreaInstance* Widget, tuffa::Area* Area)
{
    if (Widget)
        Widget->GetAreaLink().SetArea(nullptr, Area);
}

inline tuffa::Area* LinkedArea(const tuffa::AreaInstance* Widget)
{
    return Widget ? Widget->GetAreaLink().GetArea() : nullptr;
}

// A display coordinate from a product of floats, truncated toward zero.
inline int16_t Coord(float Value)
{
    return int16_t(appTrunc(Value));
}

inline tuffa::RectState* RectStateOf(const tuffa::Widget* Widget)
{
    tuffa::State* const State = Widget ? Widget->GetState() : nullptr;
    return State && State->IsKindOf(tuffa::StateType::RECT_STATE) ? static_cast<tuffa::RectState*>(State) : nullptr;
}

inline tuffa::ImageState* ImageStateOf(const tuffa::Widget* Widget)
{
    tuffa::State* const State = Widget ? Widget->GetState() : nullptr;
    return State && State->IsKindOf(tuffa::StateType::IMAGE_STATE) ? static_cast<tuffa::ImageState*>(State) : nullptr;
}

inline tuffa::RectShapeState* RectShapeStateOf(const tuffa::Widget* Widget)
{
    tuffa::State* const State = Widget ? Widget->GetState() : nullptr;
    return State && State->IsKindOf(tuffa::StateType::RECT_SHAPE_STATE) ? static_cast<tuffa::RectShapeState*>(State)
                                                                       : nullptr;
}

// The widget's box in the coordinates of the area that holds it.
inline tuffa::Rect AreaBox(const tuffa::Widget* Widget)
{
    tuffa::Rect Box;
    Widget->GetAreaBoundingBox(&Box);
    return Box;
}

inline void MoveState(const tuffa::Widget* Widget, int X, int Y)
{
    if (tuffa::State* const State = Widget ? Widget->GetState() : nullptr)
        State->SetPosition(tuffa::Point(int16_t(X), int16_t(Y)));
}

} // namespace hud
