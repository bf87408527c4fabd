/*=============================================================================
    Actions.h: the five action kinds and the action event handler.

    Go-to-frame, stop and continue control an area's playback; push-page and
    pop-page drive the engine's page stack (the host supplies their classes
    through its action factory). An action whose link has no area does
    nothing. The action event handler runs the actions attached to each
    event of its element and never consumes the event.
=============================================================================*/
#pragma once

#include "Action.h"
#include "Handler.h"
#include "Package.h"

namespace tuffa
{

class ActionArea : public Action
{
    TUFFA_POOLED_CLASS(ActionArea)
    TUFFA_ACCEPTS(ActionArea)
public:
    ActionArea();
    void CopyFrom(const EngineObject* other) override;
    Area* GetArea() const { return m_areaLink.GetArea(); }
    AreaLink& GetAreaLink() { return m_areaLink; }
    const AreaLink& GetAreaLink() const { return m_areaLink; }

    AreaLink m_areaLink;
};

class ActionGotoFrame : public ActionArea
{
    TUFFA_POOLED_CLASS(ActionGotoFrame)
    TUFFA_ACCEPTS(ActionGotoFrame)
public:
    void CopyFrom(const EngineObject* other) override;
    void Execute() override;
    void Execute(const Element* element, unsigned int time, int keyframeIndex) override;
    const ActionType& GetType() const override;
    bool IsKindOf(const ActionType& type) const override { return type == ActionType::GOTO_FRAME; }

    int32_t m_frame = 0;
};

class ActionStop : public ActionArea
{
    TUFFA_POOLED_CLASS(ActionStop)
    TUFFA_ACCEPTS(ActionStop)
public:
    using ActionArea::Execute;
    void Execute() override;
    const ActionType& GetType() const override;
    bool IsKindOf(const ActionType& type) const override { return type == ActionType::STOP; }
    // Stops the area and rests it at that time when the element belongs to it.
    virtual void Execute(const Element* element, unsigned int time);
};

class ActionContinue : public ActionArea
{
    TUFFA_POOLED_CLASS(ActionContinue)
    TUFFA_ACCEPTS(ActionContinue)
public:
    void Execute() override;
    const ActionType& GetType() const override;
    bool IsKindOf(const ActionType& type) const override { return type == ActionType::CONTINUE; }
};

class ActionPushPage : public ActionArea
{
    TUFFA_POOLED_CLASS(ActionPushPage)
    TUFFA_ACCEPTS(ActionPushPage)
public:
    void CopyFrom(const EngineObject* other) override;
    void Execute() override;
    const ActionType& GetType() const override;
    bool IsKindOf(const ActionType& type) const override { return type == ActionType::PUSH_PAGE; }

    bool m_isTopLevel = false;
    int8_t m_priority = 0;
};

class ActionPopPage : public Action
{
    TUFFA_POOLED_CLASS(ActionPopPage)
    TUFFA_ACCEPTS(ActionPopPage)
public:
    void CopyFrom(const EngineObject* other) override;
    void Execute() override;
    const ActionType& GetType() const override;
    bool IsKindOf(const ActionType& type) const override { return type == ActionType::POP_PAGE; }

    int8_t m_maxPriority = 0;
};

class ActionEventHandler : public EventHandler
{
    TUFFA_POOLED_CLASS(ActionEventHandler)
    TUFFA_ACCEPTS(ActionEventHandler)
public:
    enum Event : int32_t
    {
        SET_FOCUS, KILL_FOCUS, ACTIVATE, ESCAPE, KEY_DOWN, KEY_UP, MOUSE_DOWN, MOUSE_UP, MOUSE_DOUBLE_CLICK,
        MOUSE_MOVE, MOUSE_ENTER, MOUSE_LEAVE, NB_EVENTS
    };

    explicit ActionEventHandler(bool enabled);
    ~ActionEventHandler() override;
    ActionEventHandler(const ActionEventHandler&) = delete;
    ActionEventHandler& operator=(const ActionEventHandler&) = delete;

    const EventHandlerType& GetType() const override;
    bool IsKindOf(const EventHandlerType& type) const override;

    void AttachAction(Action* action, Event event);
    void ReserveNbAttachedActions(int n, Event event);
    int GetNbAttachedActions(Event event) const;
    Action* GetAttachedAction(int index, Event event) const { return (*m_actions[event])[size_t(index)]; }
    void ExecuteActions(Event event);

    bool OnSetFocus(Focusable&) override { return Run(SET_FOCUS); }
    bool OnKillFocus(Focusable&) override { return Run(KILL_FOCUS); }
    bool OnActivate(Focusable&) override { return Run(ACTIVATE); }
    bool OnEscape(Focusable&) override { return Run(ESCAPE); }
    bool OnKeyDown(Focusable&, const KeyInput&) override { return Run(KEY_DOWN); }
    bool OnKeyUp(Focusable&, const KeyInput&) override { return Run(KEY_UP); }
    bool OnMouseDown(Focusable&, const MouseInput&) override { return Run(MOUSE_DOWN); }
    bool OnMouseUp(Focusable&, const MouseInput&) override { return Run(MOUSE_UP); }
    bool OnMouseDoubleClick(Focusable&, const MouseInput&) override { return Run(MOUSE_DOUBLE_CLICK); }
    bool OnMouseMove(Focusable&, const MouseInput&) override { return Run(MOUSE_MOVE); }
    bool OnMouseEnter(Focusable&) override { return Run(MOUSE_ENTER); }
    bool OnMouseLeave(Focusable&) override { return Run(MOUSE_LEAVE); }

    PooledVector<Action*>* m_actions[NB_EVENTS] = {};   // owned, with their actions

private:
    // Runs the event's actions; the event always goes on to older handlers.
    bool Run(Event event)
    {
        ExecuteActions(event);
        return false;
    }
};

} // namespace tuffa
