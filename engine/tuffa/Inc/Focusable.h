/*=============================================================================
    Focusable.h: elements that take focus and input. A focusable carries its
    interaction bits, four neighbour links (read as identifiers, resolved
    after its page is read) and a stack of event handlers; its dispatch
    operations offer an event to those handlers, newest first.
=============================================================================*/
#pragma once

#include "Element.h"

namespace tuffa
{

class Focusable : public Element
{
    TUFFA_POOLED_CLASS(Focusable)
    TUFFA_ACCEPTS(Focusable)
public:
    enum TDirection : int32_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, NO_DIRECTION = 4 };

    Focusable();

    const ElementType& GetType() const override;
    bool IsKindOf(const ElementType& type) const override;

    void PushEventHandler(const RefPtr<EventHandler>& handler) { m_handlers.push_back(handler); }
    void PopAllEventHandlers() { m_handlers.clear(); }
    RefPtr<EventHandler> GetEventHandler(int index) const { return m_handlers[size_t(index)]; }
    int GetNbEventHandlers() const { return int(m_handlers.size()); }

    bool NotifySetFocus();
    bool NotifyKillFocus();
    bool NotifyActivate();
    bool NotifyEscape();
    bool KeyDown(const KeyInput& key);
    bool KeyUp(const KeyInput& key);
    bool MouseDown(const MouseInput& mouse);
    bool MouseUp(const MouseInput& mouse);
    bool MouseDoubleClick(const MouseInput& mouse);
    bool MouseMove(const MouseInput& mouse);
    bool MouseEnter();
    bool MouseLeave();

    Id m_neighborTags[4];
    Vector<RefPtr<EventHandler>> m_handlers;
    Focusable* m_axNeighbor[4];
    bool m_bDefault : 1;
    bool m_bEnabled : 1;
    bool m_bPressed : 1;
    bool m_bSelected : 1;
    bool m_bOver : 1;
};

} // namespace tuffa
