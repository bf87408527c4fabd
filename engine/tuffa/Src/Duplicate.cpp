/*=============================================================================
    Duplicate.cpp: cloning areas: counting what a copy needs, duplicating an
    area and its linked areas recursively, and relinking the copies.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

// The storage comes from Malloc and the vector is constructed in place, so it has to be released
// with DeleteVector and not with a plain delete. Returns null when there is no memory.
template <class T>
static Vector<T>* NewVector()
{
    void* storage = Malloc(sizeof(Vector<T>), nullptr);
    return storage ? new (storage) Vector<T>() : nullptr;
}

// The pointer is taken by reference and set to null at the end, so a second call on the same
// variable does nothing.
template <class T>
static void DeleteVector(Vector<T>*& vector)
{
    if (!vector)
        return;
    vector->~Vector<T>();
    Free(vector);
    vector = nullptr;
}

// ----------------------------------------------------------------------------
// The creating callback.
// ----------------------------------------------------------------------------
void AreaCloningProcess::PushArea(Package* package, Area* copy, Area* source, const Vector<AreaLink*>* links)
{
    // The link list is copied into the node because it is needed again in OnFinishAreaToDuplicate.
    // A null list becomes an empty one.
    m_areaStack.push_back(AreaNode{package, copy, source, links ? *links : Vector<AreaLink*>()});
}

// The top of the stack is the area being copied right now. With an empty stack all three results
// are null, and callers test the copy before using it.
void AreaCloningProcess::GetCurrentArea(Package*& package, Area*& copy, Area*& source) const
{
    if (m_areaStack.empty())
    {
        package = nullptr;
        copy = source = nullptr;
        return;
    }
    const AreaNode& top = m_areaStack.back();
    package = top.m_package;
    copy = top.m_area;
    source = top.m_sourceArea;
}

// Begins one copy: makes an area of the same type, gives it an id, points the requesting links at
// it and puts it on the stack. Each successful call is matched by one OnFinishAreaToDuplicate. On
// null the links still point at the source.
Area* AreaCloningProcess::OnStartAreaToDuplicate(Package* package, Area* source, const Vector<AreaLink*>* links)
{
    Area* copy = Factory::S() ? Factory::S()->MakeArea(source->GetType()) : nullptr;
    if (!copy)
        return nullptr;
    copy->CopyFrom(source);
    // The id is derived from the source's id: 12 gives the name "12_copy".
    const string name(StringUtil::FormatString("%u_copy", source->GetId().GetValue()));
    Util::AssignId(copy, package, name);
    if (links)
        for (AreaLink* link : *links)
            link->SetArea(link->GetPackage(), copy);
    PushArea(package, copy, source, links);
    return copy;
}

// The element itself is put into the copy, not a clone, so source and copy share it. It must be
// taken out again before the copy is deleted, which RemoveDuplicatedAreas does.
void AreaCloningProcess::OnVisitNonDuplicatableElement(Element* element)
{
    Package* package;
    Area *copy, *source;
    GetCurrentArea(package, copy, source);
    if (copy)
        copy->AppendElement(element);
}

void AreaCloningProcess::OnVisitDuplicatableElement(Element* element)
{
    Package* package;
    Area *copy, *source;
    GetCurrentArea(package, copy, source);
    if (!copy)
        return;
    ElementCloningVisitor cloner(copy, source);
    if (Element* clone = cloner.CloneElement(element))
        copy->AppendElement(clone);
}

// Ends the copy on top of the stack. Neighbours and slider links are resolved only now, because
// they are looked up among the elements of the finished copy.
void AreaCloningProcess::OnFinishAreaToDuplicate()
{
    if (m_areaStack.empty())
        return;
    AreaNode& top = m_areaStack.back();
    ElementCloningLinkVisitor(top.m_area, top.m_sourceArea).StartLinkSolving();
    Util::ResolveSliderLinks(top.m_area);
    if (top.m_package)
        top.m_package->AppendArea(top.m_area);
    // The mark keeps the walk from copying again for a link that already has its copy.
    // PerformAreaDuplication clears it on the registered links at the end.
    for (AreaLink* link : top.m_links)
        link->m_isAlreadyDuplicated = true;
    m_record.push_back(DuplicatedArea{top.m_package, top.m_area});
    // This has to be last, since top refers to the entry that is being removed.
    PopArea();
}

// ----------------------------------------------------------------------------
// The counting callback.
// ----------------------------------------------------------------------------
Area* AreaCloningCountProcess::OnStartAreaToDuplicate(Package*, Area* area, const Vector<AreaLink*>*)
{
    // Nothing is made when counting: the area is counted and returned as its own copy. The visitor
    // then walks the same area twice, and the second walk finds the links that the copy would
    // have.
    area->Accept(*m_counter);
    return area;
}

void AreaCloningCountProcess::OnVisitDuplicatableElement(Element* element)
{
    ElementCloningCountVisitor(m_counter).CountElement(element);
}

// ----------------------------------------------------------------------------
// Duplicating one area, recursively.
// ----------------------------------------------------------------------------
DuplicateRecursiveVisitor::DuplicateRecursiveVisitor(DuplicateAreaProcessCallback* callback, DuplicationTrail* trail)
    : m_callback(callback), m_trail(trail ? trail : &m_ownTrail)
{
}

static bool InProgress(const DuplicationTrail& trail, const Area* area)
{
    return std::find(trail.m_inProgress.begin(), trail.m_inProgress.end(), area) != trail.m_inProgress.end();
}

// Copies one area in two walks. The first goes over the source and fills the copy through the
// callback, and the second goes over the copy to find links that need areas of their own. Areas
// reached that way are copied before this one is finished.
void DuplicateRecursiveVisitor::StartVisit(Package* package, Area* source, const Vector<AreaLink*>* links)
{
    m_linksByArea.clear();
    if (!source)
        return;
    if (InProgress(*m_trail, source))
    {
        m_trail->m_hasCycle = true;     // a copy inside its own copy would never end
        return;
    }
    Area* copy = m_callback->OnStartAreaToDuplicate(package, source, links);
    if (!copy)
        return;
    // The copy is listed beside the source because a link to the source area itself is turned
    // towards the copy during cloning. Following such a link would otherwise start copying the
    // copy.
    m_trail->m_inProgress.push_back(source);
    m_trail->m_inProgress.push_back(copy);

    m_isVisitingCopy = false;
    source->Accept(*this);
    m_isVisitingCopy = true;
    copy->Accept(*this);
    m_isVisitingCopy = false;

    // Links to the same area were grouped, so they share one new copy: two instances showing area
    // A cause one StartVisit with both links.
    for (auto& entry : m_linksByArea)
    {
        // A separate visitor is needed because StartVisit clears m_linksByArea, the map this loop
        // is walking. The trail is passed on so that cycles are seen across all levels.
        DuplicateRecursiveVisitor further(m_callback, m_trail);
        further.StartVisit(entry.second.front()->GetPackage(), entry.first, &entry.second);
    }
    // Nested visits have already removed their own pairs, so the last two entries are the source
    // and copy added above.
    m_trail->m_inProgress.resize(m_trail->m_inProgress.size() - 2);
    m_callback->OnFinishAreaToDuplicate();
}

void DuplicateRecursiveVisitor::VisitArea(Area* area)
{
    // Elements may be appended to the copy while the source is walked: walk by index.
    for (size_t i = 0; i < area->m_elements.size(); ++i)
        area->m_elements[i]->Accept(*this);
}

void DuplicateRecursiveVisitor::VisitElement(Element* element)
{
    if (m_isVisitingCopy)
    {
        // Elements that are not duplicatable are shared with the source. Following their links
        // here would redirect the source's links as well.
        if (element->IsDuplicatable() && element->GetWidget())
            element->GetWidget()->Accept(*this);
        return;
    }
    // The flag has to be set before the test below, so that a focusable is cloned for this copy
    // and not shared with the source.
    if (m_forceFocusableDuplication && element->IsKindOf(ElementType::FOCUSABLE))
        element->SetDuplicatable(true);
    if (!element->IsDuplicatable())
    {
        m_callback->OnVisitNonDuplicatableElement(element);
        return;
    }
    m_callback->OnVisitDuplicatableElement(element);
    if (element->GetWidget())
        element->GetWidget()->Accept(*this);
}

void DuplicateRecursiveVisitor::VisitAreaInstance(AreaInstance* instance)
{
    // Links are followed only in the copy, because the links that get redirected must be those of
    // the clone and not those of the source.
    if (m_isVisitingCopy)
        VisitAreaLink(&instance->m_areaLink);
}

void DuplicateRecursiveVisitor::VisitEditBox(EditBox* editBox)
{
    if (m_isVisitingCopy)
        VisitAreaLink(&editBox->m_caretLink);
}

void DuplicateRecursiveVisitor::VisitAreaLink(AreaLink* link)
{
    if (!link->GetArea())
        return;
    // A flagged link gets a copy for itself at once, even if another link leads to the same area.
    // All other links are collected and served together after the walk.
    if (link->m_isUsingDuplicatedArea && !link->m_isAlreadyDuplicated)
    {
        DuplicateRecursiveVisitor own(m_callback, m_trail);
        own.SetForceFocusableDuplication(link->m_forceFocusableDuplication);
        Vector<AreaLink*> links{link};
        own.StartVisit(link->GetPackage(), link->GetArea(), &links);
        return;
    }
    m_linksByArea[link->GetArea()].push_back(link);
}

// ----------------------------------------------------------------------------
// Finding the flagged links of a package (for counting).
// ----------------------------------------------------------------------------
void DuplicateAreaVisitor::VisitAreaInstance(AreaInstance* instance) { VisitAreaLink(&instance->m_areaLink); }

void DuplicateAreaVisitor::VisitEditBox(EditBox* editBox)
{
    VisitAreaLink(&editBox->m_textFieldLink);
    VisitAreaLink(&editBox->m_caretLink);
}

void DuplicateAreaVisitor::VisitListBox(ListBox* listBox)
{
    VisitAreaLink(&listBox->m_headerLink);
    VisitAreaLink(&listBox->m_footerLink);
    VisitAreaLink(&listBox->m_itemLink);
}

void DuplicateAreaVisitor::VisitAreaLink(AreaLink* link)
{
    if (!link->GetPackage() || !link->GetArea() || !link->m_isUsingDuplicatedArea || link->m_isAlreadyDuplicated)
        return;
    // The recursive visitor is shared between links, so its setting is put back after each one and
    // does not carry over to the next.
    const bool saved = m_recursiveVisitor->GetForceFocusableDuplication();
    m_recursiveVisitor->SetForceFocusableDuplication(link->m_forceFocusableDuplication);
    Vector<AreaLink*> links{link};
    m_recursiveVisitor->StartVisit(link->GetPackage(), link->GetArea(), &links);
    m_recursiveVisitor->SetForceFocusableDuplication(saved);
}

// ----------------------------------------------------------------------------
// Cloning one element.
// ----------------------------------------------------------------------------
Element* ElementCloningVisitor::CloneElement(const Element* source)
{
    // The members act as return slots: each Visit method leaves the object it made in one of them
    // and its caller picks it up. They are cleared so that nothing from an earlier element can be
    // taken for a new result.
    m_element = nullptr;
    m_widget = nullptr;
    m_keyframe = nullptr;
    m_state = nullptr;
    m_action = nullptr;
    m_areaLink = nullptr;
    m_eventHandler = nullptr;
    source->Accept(*this);
    return m_element;
}

void ElementCloningVisitor::VisitElement(const Element* source)
{
    Element* element = Factory::S()->MakeElement(source->GetWidgetType());
    m_element = element;
    if (!element)
        return;
    element->CopyFrom(source);
    // The widget was made together with the element. Widgets are therefore filled from their
    // source and never created here, unlike keyframes, actions and handlers.
    m_widget = element->GetWidget();
    if (source->GetWidget() && m_widget)
        source->GetWidget()->Accept(*this);
    for (int i = 0; i < source->GetNbKeyframe(); ++i)
    {
        // Cleared before each visit, so a keyframe that could not be made leaves null and the
        // previous one is not inserted a second time. The loops over handlers and actions do the
        // same.
        m_keyframe = nullptr;
        source->GetKeyframe(i)->Accept(*this);
        if (m_keyframe)
            element->InsertKeyframe(m_keyframe);
    }
    // Both sides are tested because both are cast below, the source to read its handlers and the
    // clone to receive them.
    if (!source->IsKindOf(ElementType::FOCUSABLE) || !element->IsKindOf(ElementType::FOCUSABLE))
        return;
    const Focusable* sourceFocusable = static_cast<const Focusable*>(source);
    for (int i = 0; i < sourceFocusable->GetNbEventHandlers(); ++i)
    {
        m_eventHandler = nullptr;
        RefPtr<EventHandler> handler = sourceFocusable->GetEventHandler(i);
        // The cast to const selects the const Accept, which leads to the cloning visitor's
        // methods. A handler kind that leaves m_eventHandler null is not carried over.
        if (handler)
            static_cast<const EventHandler*>(handler.Get())->Accept(*this);
        if (m_eventHandler)
            static_cast<Focusable*>(element)->PushEventHandler(m_eventHandler);
    }
    m_element = element;
}

void ElementCloningVisitor::CopyWidget(const Widget* source)
{
    if (m_widget)
        m_widget->CopyFrom(source);
}

// A source link without an area is passed over, and the target keeps what copying the widget gave
// it. Otherwise m_areaLink tells VisitAreaLink where to write, so it must be set before Accept.
void ElementCloningVisitor::CopyLink(AreaLink& target, const AreaLink& source)
{
    if (!source.GetArea())
        return;
    m_areaLink = &target;
    source.Accept(*this);
}

void ElementCloningVisitor::VisitAreaInstance(const AreaInstance* source)
{
    CopyWidget(source);
    if (m_widget)
        CopyLink(static_cast<AreaInstance*>(m_widget)->m_areaLink, source->m_areaLink);
}

void ElementCloningVisitor::VisitEditBox(const EditBox* source)
{
    CopyWidget(source);
    if (!m_widget)
        return;
    EditBox* target = static_cast<EditBox*>(m_widget);
    CopyLink(target->m_textFieldLink, source->m_textFieldLink);
    CopyLink(target->m_caretLink, source->m_caretLink);
}

void ElementCloningVisitor::VisitListBox(const ListBox* source)
{
    CopyWidget(source);
    if (!m_widget)
        return;
    ListBox* target = static_cast<ListBox*>(m_widget);
    CopyLink(target->m_itemLink, source->m_itemLink);
    CopyLink(target->m_headerLink, source->m_headerLink);
    CopyLink(target->m_footerLink, source->m_footerLink);
}

// The general copy comes first and the links after it, so the redirecting done for links to the
// source area is not overwritten by CopyFrom.
void ElementCloningVisitor::VisitSlider(const Slider* source)
{
    CopyWidget(source);
    if (!m_widget)
        return;
    Slider* target = static_cast<Slider*>(m_widget);
    CopyLink(target->m_headerLink, source->m_headerLink);
    CopyLink(target->m_footerLink, source->m_footerLink);
    CopyLink(target->m_knobLink, source->m_knobLink);
    CopyLink(target->m_trackLink, source->m_trackLink);
}

void ElementCloningVisitor::VisitAreaLink(const AreaLink* source)
{
    if (!m_areaLink)
        return;
    m_areaLink->CopyFrom(source);
    if (source->GetArea() == m_sourceArea)
        m_areaLink->SetArea(m_areaLink->GetPackage(), m_area);   // a link to the area itself follows the copy
}

void ElementCloningVisitor::VisitKeyframe(const Keyframe* source)
{
    // Relies on m_element being set, which VisitElement does before it visits any keyframe. The
    // widget type gives the new keyframe a state of the matching kind.
    Keyframe* keyframe = Factory::S()->MakeKeyframe(m_element->GetWidgetType());
    m_keyframe = keyframe;
    if (!keyframe)
        return;
    // The frame is set before the caller inserts the keyframe, since the element sorts its list by
    // frame.
    keyframe->SetFrame(source->GetFrame());
    keyframe->SetInterpolationKind(source->GetInterpolationKind());
    m_state = keyframe->GetState();
    if (m_state && source->GetState())
        m_state->CopyFrom(source->GetState());
    keyframe->ReserveNbActions(source->GetNbActions());
    for (int i = 0; i < source->GetNbActions(); ++i)
    {
        m_action = nullptr;
        source->GetAction(i)->Accept(*this);
        if (m_action)
            keyframe->InsertAction(m_action);
    }
}

void ElementCloningVisitor::CloneAction(const Action* source)
{
    Action* action = Factory::S()->MakeAction(source->GetType());
    m_action = action;
    if (!action)
        return;
    action->CopyFrom(source);   // the kind's fields and its link (same target)
    // All actions except POP_PAGE are treated as ActionArea and cast to it. A new action type
    // without an area link would have to be excluded here too.
    if (!action->IsKindOf(ActionType::POP_PAGE) && source->GetType() != ActionType::POP_PAGE)
    {
        const AreaLink& sourceLink = static_cast<const ActionArea*>(source)->m_areaLink;
        m_areaLink = &static_cast<ActionArea*>(action)->m_areaLink;
        // CopyFrom has already copied the link. Visiting it again lets a link to the source area
        // follow the copy.
        sourceLink.Accept(*this);
    }
}

void ElementCloningVisitor::VisitActionEventHandler(const ActionEventHandler* source)
{
    EventHandler* made = Factory::S()->MakeEventHandler(source->GetType());
    m_eventHandler = made;
    if (!made)
        return;
    ActionEventHandler* handler = static_cast<ActionEventHandler*>(made);
    for (int e = 0; e < ActionEventHandler::NB_EVENTS; ++e)
    {
        const auto event = ActionEventHandler::Event(e);
        handler->ReserveNbAttachedActions(source->GetNbAttachedActions(event), event);
        for (int i = 0; i < source->GetNbAttachedActions(event); ++i)
        {
            // Cleared for each action, so one that could not be cloned is left out and the actions
            // after it are still attached to the same event.
            m_action = nullptr;
            source->GetAttachedAction(i, event)->Accept(*this);
            if (m_action)
                handler->AttachAction(m_action, event);
        }
    }
    m_eventHandler = handler;
}

// ----------------------------------------------------------------------------
// Counting one element: the twin of cloning, object for object.
// ----------------------------------------------------------------------------
void ElementCloningCountVisitor::CountElement(Element* element)
{
    // Has to keep in step with ElementCloningVisitor::VisitElement: whatever that creates must be
    // counted here, so a change to one calls for the same change to the other.
    element->Accept(*m_counter);
    if (element->GetWidget())
        CountWidget(element->GetWidget());
    // The list of keyframes is counted once for the element, and only if it has any, apart from
    // the keyframes themselves.
    if (element->GetNbKeyframe() > 0)
        m_counter->CountKeyframeVector();
    for (int i = 0; i < element->GetNbKeyframe(); ++i)
    {
        Keyframe* keyframe = element->GetKeyframe(i);
        keyframe->Accept(*m_counter);
        if (keyframe->GetState())
            CountState(keyframe->GetState());
        for (int a = 0; a < keyframe->GetNbActions(); ++a)
            CountAction(keyframe->GetAction(a));
    }
    if (!element->IsKindOf(ElementType::FOCUSABLE))
        return;
    for (const RefPtr<EventHandler>& handler : static_cast<Focusable*>(element)->m_handlers)
    {
        if (!handler || !handler->IsExactType(EventHandlerType(EventHandlerType::ACTIONEVENTHANDLER)))
            continue;   // host handlers are not carried over
        ActionEventHandler* actions = static_cast<ActionEventHandler*>(handler.Get());
        static_cast<const ActionEventHandler*>(actions)->Accept(*m_counter);
        for (int e = 0; e < ActionEventHandler::NB_EVENTS; ++e)
            for (int i = 0; i < actions->GetNbAttachedActions(ActionEventHandler::Event(e)); ++i)
                CountAction(actions->GetAttachedAction(i, ActionEventHandler::Event(e)));
    }
}

void ElementCloningCountVisitor::CountWidget(Widget* widget)
{
    widget->Accept(*m_counter);
    if (widget->GetState())
        CountState(widget->GetState());
}

void ElementCloningCountVisitor::CountState(State* state)
{
    state->Accept(*m_counter);
    // Rich text states hold their commands as separate objects, so each one is counted in addition
    // to the state. Empty entries are passed over.
    if (!state->IsKindOf(StateType::RICH_TEXT_STATE))
        return;
    for (TextCommand* command : static_cast<RichTextState*>(state)->m_commands)
        if (command)
            command->Accept(*m_counter);
}

void ElementCloningCountVisitor::CountAction(Action* action)
{
    action->Accept(*m_counter);
}

// ----------------------------------------------------------------------------
// Focus neighbours of the copy.
// ----------------------------------------------------------------------------
void ElementCloningLinkVisitor::StartLinkSolving()
{
    // Matches elements by id. If element 5 has element 7 as a neighbour in the source, the copy's
    // 5 is given the copy's own 7. A neighbour that the copy does not contain, or that is not
    // focusable there, becomes null.
    for (Element* element : m_area->m_elements)
    {
        if (!element->IsKindOf(ElementType::FOCUSABLE))
            continue;
        Focusable* focusable = static_cast<Focusable*>(element);
        const Element* source = m_sourceArea->FindElement(focusable->GetId());
        if (!source || !source->IsKindOf(ElementType::FOCUSABLE))
            continue;
        for (int d = 0; d < 4; ++d)
        {
            const Focusable* neighbour = static_cast<const Focusable*>(source)->GetNeighbor(d);
            if (!neighbour)
                continue;
            Element* mapped = m_area->FindElement(neighbour->GetId());
            focusable->SetNeighbor(d, mapped && mapped->IsKindOf(ElementType::FOCUSABLE) ? static_cast<Focusable*>(mapped) : nullptr);
        }
    }
}

// ----------------------------------------------------------------------------
// The manager.
// ----------------------------------------------------------------------------
DuplicateAreaManager::~DuplicateAreaManager()
{
    // Frees the lists of links and of recorded copies. The areas named in the records are not
    // deleted here.
    ClearAreasToDuplicate();
    for (auto& entry : m_copiesByPackage)
        DeleteVector(entry.second);
    m_copiesByPackage.clear();
}

void DuplicateAreaManager::RegisterAreaToDuplicate(AreaLink* link)
{
    // The list is made on first use and destroyed when cleared, so a null list simply means that
    // nothing is waiting.
    if (!m_areasToDuplicate)
        m_areasToDuplicate = NewVector<AreaLink*>();
    if (m_areasToDuplicate)
        m_areasToDuplicate->push_back(link);
}

void DuplicateAreaManager::ClearAreasToDuplicate()
{
    DeleteVector(m_areasToDuplicate);
}

void DuplicateAreaManager::ForgetAreasToDuplicateFrom(size_t index)
{
    // Keeps the first index entries and drops the later ones. An index at or beyond the end
    // changes nothing.
    if (m_areasToDuplicate && index < m_areasToDuplicate->size())
        m_areasToDuplicate->resize(index);
}

// Copies the area behind each registered link, then empties the list. False means that there was
// no memory for the record, in which case the list is kept, or that a cycle was met, in which case
// the copies made are still recorded.
bool DuplicateAreaManager::PerformAreaDuplication(Package* package, bool discardRecord)
{
    if (!m_areasToDuplicate)
        return true;
    Vector<DuplicatedArea>* record = NewVector<DuplicatedArea>();
    if (!record)
        return false;
    // One trail serves all links, so a cycle found under any of them is still known at the end.
    DuplicationTrail trail;
    for (AreaLink* link : *m_areasToDuplicate)
    {
        // A link that has not been resolved to an area has nothing to copy, and the others go on.
        if (!link->GetArea())
            continue;
        AreaCloningProcess process(*record);
        DuplicateRecursiveVisitor visitor(&process, &trail);
        visitor.SetForceFocusableDuplication(link->m_forceFocusableDuplication);
        Vector<AreaLink*> links{link};
        visitor.StartVisit(link->GetPackage(), link->GetArea(), &links);
    }
    // Clears the marks before the list is dropped, since this is the last point where these links
    // are known. The same link can then be registered and copied again later.
    for (AreaLink* link : *m_areasToDuplicate)
        link->m_isAlreadyDuplicated = false;
    ClearAreasToDuplicate();
    if (discardRecord)
        DeleteVector(record);
    else
    {
        // Copies of several rounds gather under one package: 3 known and 2 new make a record of 5,
        // and the new vector is freed. In the first round the map takes over the vector itself.
        Vector<DuplicatedArea>*& slot = m_copiesByPackage[package];
        if (slot)
        {
            slot->insert(slot->end(), record->begin(), record->end());
            DeleteVector(record);
        }
        else
            slot = record;
    }
    return !trail.m_hasCycle;
}

void DuplicateAreaManager::RemoveDuplicatedAreas(Package* package, Area* area)
{
    // Takes out the elements shared with the source, so that deleting the area destroys only its
    // clones. The walk runs backwards because each removal shifts the elements behind it, and the
    // qualified call goes to Area's own version, not to an override.
    for (size_t i = area->m_elements.size(); i-- > 0;)
        if (!area->m_elements[i]->IsDuplicatable())
            area->Area::RemoveElement(area->m_elements[i]);
    // The area leaves its package before it is deleted, so the package does not keep a pointer to
    // it.
    if (package)
        package->RemoveArea(area);
    delete area;
}

void DuplicateAreaManager::RemoveDuplicatedAreas(Package* package)
{
    const auto it = m_copiesByPackage.find(package);
    if (it == m_copiesByPackage.end())
        return;
    Vector<DuplicatedArea>* record = it->second;
    // The entry leaves the map before any area is deleted, so the map no longer leads to areas
    // that are going away.
    m_copiesByPackage.erase(it);
    if (!record)
        return;
    for (const DuplicatedArea& copy : *record)
        RemoveDuplicatedAreas(copy.m_package, copy.m_area);
    DeleteVector(record);
}

bool DuplicateAreaManager::DuplicateForOwner(AreaLink* link, Vector<DuplicatedArea>& copies)
{
    // Links still waiting from elsewhere are dropped, so this round copies for the given link
    // alone.
    ClearAreasToDuplicate();
    RegisterAreaToDuplicate(link);
    Package* package = link->GetPackage();
    const auto before = m_copiesByPackage.find(package);
    // The size before the round marks where the new copies start. With 3 known and 5 afterwards,
    // the entries at 3 and 4 are handed to the owner. They stay in the manager's record too.
    const size_t known = before != m_copiesByPackage.end() && before->second ? before->second->size() : 0;
    const bool ok = PerformAreaDuplication(package, false);
    // Looked up anew, because the round may have created the entry for this package.
    const auto after = m_copiesByPackage.find(package);
    if (after != m_copiesByPackage.end() && after->second)
        copies.insert(copies.end(), after->second->begin() + ptrdiff_t(known), after->second->end());
    return ok;
}

void DuplicateAreaManager::RemoveOwnedCopies(Vector<DuplicatedArea>& copies)
{
    // A nested area is recorded before the area that contains the link to it, so going backwards
    // removes the outer copy first and then the ones it shows.
    for (size_t i = copies.size(); i-- > 0;)
    {
        const DuplicatedArea& copy = copies[i];
        for (auto& entry : m_copiesByPackage)
        {
            Vector<DuplicatedArea>* record = entry.second;
            if (!record)
                continue;
            // Only pointers are compared, so the area is not touched until it is found. A copy
            // that is in no record counts as already removed and is skipped.
            const auto at = std::find_if(record->begin(), record->end(),
                                         [&](const DuplicatedArea& known) { return known.m_area == copy.m_area; });
            if (at == record->end())
                continue;
            // The entry is erased before the area is deleted. The copy reference points into the
            // owner's list, not into this record, so it stays valid.
            record->erase(at);
            RemoveDuplicatedAreas(copy.m_package, copy.m_area);
            break;
        }
    }
    copies.clear();
}

void DuplicateAreaManager::OnPackageDestroyed(Package* package)
{
    // Removes the copies recorded under this package first. The loop below then deals with copies
    // that are recorded under other packages but were placed in this one.
    RemoveDuplicatedAreas(package);
    // Copies other loads placed in this package: take their shared elements out and forget them.
    for (auto& entry : m_copiesByPackage)
    {
        Vector<DuplicatedArea>* record = entry.second;
        if (!record)
            continue;
        for (size_t i = record->size(); i-- > 0;)
        {
            DuplicatedArea& copy = (*record)[i];
            if (copy.m_package != package)
                continue;
            // Shared elements are taken out here as well, so that they are not destroyed along
            // with the copy. The copy itself is not deleted by this method.
            for (size_t e = copy.m_area->m_elements.size(); e-- > 0;)
                if (!copy.m_area->m_elements[e]->IsDuplicatable())
                    copy.m_area->Area::RemoveElement(copy.m_area->m_elements[e]);
            // Erasing comes after the last use of copy, which refers into this vector. Walking
            // backwards keeps the remaining indexes right.
            record->erase(record->begin() + ptrdiff_t(i));
        }
    }
}

} // namespace tuffa
