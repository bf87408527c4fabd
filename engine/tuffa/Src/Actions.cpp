/*=============================================================================
    Actions.cpp: the keyframe actions (go to a frame, stop, continue, push or
    pop a page, call an event handler, act on an area) and their pools.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

TUFFA_DEFINE_POOL(ActionArea)
TUFFA_DEFINE_POOL(ActionGotoFrame)
TUFFA_DEFINE_POOL(ActionStop)
TUFFA_DEFINE_POOL(ActionContinue)
TUFFA_DEFINE_POOL(ActionPushPage)
TUFFA_DEFINE_POOL(ActionPopPage)
TUFFA_DEFINE_POOL(ActionEventHandler)

#define TUFFA_ACTION_TYPE(Class, Number)                                          \
    const ActionType& Class::GetType() const                                      \
    {                                                                             \
        static const ActionType type(Number);                                     \
        return type;                                                              \
    }
TUFFA_ACTION_TYPE(ActionGotoFrame, ActionType::GOTO_FRAME)
TUFFA_ACTION_TYPE(ActionStop, ActionType::STOP)
TUFFA_ACTION_TYPE(ActionContinue, ActionType::CONTINUE)
TUFFA_ACTION_TYPE(ActionPushPage, ActionType::PUSH_PAGE)
TUFFA_ACTION_TYPE(ActionPopPage, ActionType::POP_PAGE)
#undef TUFFA_ACTION_TYPE

ActionArea::ActionArea()
{
    InitializeLink(m_areaLink);
}

void ActionArea::CopyFrom(const EngineObject* other)
{
    Action::CopyFrom(other);
    m_areaLink.CopyFrom(&static_cast<const ActionArea*>(other)->m_areaLink);
}

void ActionGotoFrame::CopyFrom(const EngineObject* other)
{
    ActionArea::CopyFrom(other);
    m_frame = static_cast<const ActionGotoFrame*>(other)->m_frame;
}

void ActionGotoFrame::Execute()
{
    Execute(nullptr, 0, -1);
}

void ActionGotoFrame::Execute(const Element* element, unsigned int, int keyframeIndex)
{
    Area* area = GetArea();
    if (!area)
        return;
    const bool onItsOwnFrame = keyframeIndex >= 0 && element && keyframeIndex < element->GetNbKeyframe() &&
                               element->GetKeyframe(keyframeIndex)->GetFrame() == m_frame;
    if (onItsOwnFrame)
    {
        // Jumping to the frame being run would repeat it for ever: stop there instead.
        if (area->FindElementIndex(element) >= 0)
            area->SetPlaying(false, false);
        return;
    }
    area->SetTime(uint32_t(m_frame) * area->GetTimePerFrame(), true, false);
}

void ActionStop::Execute()
{
    if (Area* area = GetArea())
        area->SetPlaying(false, false);
}

void ActionStop::Execute(const Element* element, unsigned int time)
{
    Area* area = GetArea();
    if (!area)
        return;
    area->SetPlaying(false, false);
    if (area->FindElementIndex(element) >= 0)
        area->SetTime(time, false, false);
}

void ActionContinue::Execute()
{
    if (Area* area = GetArea())
        area->SetPlaying(true, false);
}

void ActionPushPage::CopyFrom(const EngineObject* other)
{
    ActionArea::CopyFrom(other);
    m_isTopLevel = static_cast<const ActionPushPage*>(other)->m_isTopLevel;
    m_priority = static_cast<const ActionPushPage*>(other)->m_priority;
}

void ActionPushPage::Execute()
{
    Area* area = GetArea();
    Engine* engine = Engine::ms_singleton;
    // Only a page can go on the page stack; a link to any other area does nothing.
    if (!area || !engine || !area->IsKindOf(AreaType::PAGE))
        return;
    Page* page = static_cast<Page*>(area);
    engine->GetPageStack().Push(page, m_isTopLevel, m_priority);
    Util::SelectDefaultElement(page);
}

void ActionPopPage::CopyFrom(const EngineObject* other)
{
    Action::CopyFrom(other);
    m_maxPriority = static_cast<const ActionPopPage*>(other)->m_maxPriority;
}

void ActionPopPage::Execute()
{
    if (Engine* engine = Engine::ms_singleton)
        engine->GetPageStack().Pop(false, m_maxPriority);
}

// ----------------------------------------------------------------------------
// Action event handler.
// ----------------------------------------------------------------------------
ActionEventHandler::ActionEventHandler(bool enabled) : EventHandler(enabled)
{
}

ActionEventHandler::~ActionEventHandler()
{
    for (PooledVector<Action*>*& list : m_actions)
    {
        if (list)
            for (Action* action : *list)
                delete action;
        DeleteAndClear(list);
    }
}

const EventHandlerType& ActionEventHandler::GetType() const
{
    static const EventHandlerType type(EventHandlerType::ACTIONEVENTHANDLER);
    return type;
}

bool ActionEventHandler::IsKindOf(const EventHandlerType& type) const
{
    return type == EventHandlerType::ACTIONEVENTHANDLER || EventHandler::IsKindOf(type);
}

void ActionEventHandler::ReserveNbAttachedActions(int n, Event event)
{
    if (n <= 0 || event < 0 || event >= NB_EVENTS)
        return;
    PooledVector<Action*>*& list = m_actions[event];
    if (!list)
        list = new PooledVector<Action*>();
    if (list)
        list->reserve(list->size() + size_t(n));
}

void ActionEventHandler::AttachAction(Action* action, Event event)
{
    ReserveNbAttachedActions(1, event);
    if (event >= 0 && event < NB_EVENTS && m_actions[event])
        m_actions[event]->push_back(action);
}

int ActionEventHandler::GetNbAttachedActions(Event event) const
{
    return event >= 0 && event < NB_EVENTS && m_actions[event] ? int(m_actions[event]->size()) : 0;
}

void ActionEventHandler::ExecuteActions(Event event)
{
    if (event < 0 || event >= NB_EVENTS || !m_actions[event])
        return;
    PooledVector<Action*>& list = *m_actions[event];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->Execute();
}

} // namespace tuffa
