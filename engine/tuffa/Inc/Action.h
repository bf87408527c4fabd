/*=============================================================================
    Action.h: actions, the small commands that keyframes and event handlers
    run. The element runs the actions of every keyframe its time crosses,
    with the keyframe's start time and index.
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

struct ActionType
{
    enum : int32_t { GOTO_FRAME = 0, STOP = 1, CONTINUE = 2, PUSH_PAGE = 3, POP_PAGE = 4, NB_TYPES = 5 };
    constexpr ActionType(int32_t value = GOTO_FRAME) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

class Action : public EngineObject
{
public:
    virtual void Execute() = 0;
    // Runs the action for the keyframe at that index of the element, starting at that time.
    virtual void Execute(const Element* /*element*/, unsigned int /*time*/, int /*keyframeIndex*/) { Execute(); }
    virtual const ActionType& GetType() const = 0;
    virtual bool IsKindOf(const ActionType&) const { return false; }
};

} // namespace tuffa
