/*=============================================================================
    LinkVisitors.cpp: the visitors that walk a package down to its widgets
    and resolve the links between areas, focusables, keyframes and event
    handlers.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

// ----------------------------------------------------------------------------
// The walk from a package down to widgets.
// ----------------------------------------------------------------------------
void WidgetVisitor::VisitPackage(Package* package)
{
    for (size_t i = 0; i < package->m_areas.size(); ++i)
        package->m_areas[i]->Accept(*this);
}

void WidgetVisitor::VisitArea(Area* area)
{
    for (size_t i = 0; i < area->m_elements.size(); ++i)
        area->m_elements[i]->Accept(*this);
}

void WidgetVisitor::VisitElement(Element* element)
{
    if (Widget* widget = element->GetWidget())
        widget->Accept(*this);
}

// ----------------------------------------------------------------------------
// Link solving.
// ----------------------------------------------------------------------------
void LinkSolverVisitor::ResolveAreaLink(AreaLink* link)
{
    if (!link->m_pLinkTags)
        return;     // solved already
    Package* package = nullptr;
    Area* area = nullptr;
    if (!link->m_pLinkTags->Resolve(package, area, m_package, m_packageBank))
        ++m_nbUnresolvedLinks;
    link->SetArea(package, area);
    link->DeleteLinkTags();
}

void LinkSolverVisitor::VisitElement(Element* element)
{
    WidgetVisitor::VisitElement(element);
    for (int i = 0; i < element->GetNbKeyframe(); ++i)
        element->GetKeyframe(i)->Accept(*this);
}

void LinkSolverVisitor::VisitFocusable(Focusable* focusable)
{
    for (const RefPtr<EventHandler>& handler : focusable->m_handlers)
        if (handler)
            handler->Accept(*this);
    VisitElement(focusable);
}

void LinkSolverVisitor::VisitKeyframe(Keyframe* keyframe)
{
    if (State* state = keyframe->GetState())
        state->Accept(*this);
    for (int i = 0; i < keyframe->GetNbActions(); ++i)
        keyframe->GetAction(i)->Accept(*this);
}

void LinkSolverVisitor::VisitActionEventHandler(ActionEventHandler* handler)
{
    for (int e = 0; e < ActionEventHandler::NB_EVENTS; ++e)
        for (int i = 0; i < handler->GetNbAttachedActions(ActionEventHandler::Event(e)); ++i)
            handler->GetAttachedAction(i, ActionEventHandler::Event(e))->Accept(*this);
}

void LinkSolverVisitor::VisitActionArea(ActionArea* action) { ResolveAreaLink(&action->m_areaLink); }
void LinkSolverVisitor::VisitAreaInstance(AreaInstance* instance)
{
    ResolveAreaLink(&instance->m_areaLink);
    if (instance->m_defaultMaterial && !Util::FindMaterialOwner(m_packageBank, m_package, instance->m_defaultMaterial))
    {
        instance->m_defaultMaterial = nullptr;
        ++m_nbUnresolvedLinks;
    }
}

void LinkSolverVisitor::VisitListBox(ListBox* listBox)
{
    for (AreaLink* link : {&listBox->m_itemLink, &listBox->m_headerLink, &listBox->m_footerLink})
        ResolveAreaLink(link);
}

void LinkSolverVisitor::VisitEditBox(EditBox* editBox)
{
    ResolveAreaLink(&editBox->m_textFieldLink);
    ResolveAreaLink(&editBox->m_caretLink);
    if (Area* caret = editBox->m_caretLink.GetArea())
        caret->SetVisible(false, false);
}

void LinkSolverVisitor::VisitSlider(Slider* slider)
{
    for (AreaLink* link : {&slider->m_headerLink, &slider->m_footerLink, &slider->m_knobLink, &slider->m_trackLink})
        ResolveAreaLink(link);
}

void LinkSolverVisitor::VisitImage(Image* image)
{
    if (image->m_material && !Util::FindMaterialOwner(m_packageBank, m_package, image->m_material))
    {
        image->m_material = nullptr;
        ++m_nbUnresolvedLinks;
    }
}

void LinkSolverVisitor::VisitText(Text* text)
{
    if (text->m_fontFamily && !Util::FindFontFamilyOwner(m_packageBank, m_package, text->m_fontFamily))
    {
        text->m_fontFamily = nullptr;
        text->m_drawInfo.SetDirty();
        ++m_nbUnresolvedLinks;
    }
}

void LinkSolverVisitor::VisitRichText(RichText* text)
{
    if (State* state = text->GetState())
        state->Accept(*this);
}

void LinkSolverVisitor::VisitRichTextState(RichTextState* state)
{
    for (TextCommand* command : state->m_commands)
        if (command)
            command->Accept(*this);
}

void LinkSolverVisitor::VisitFontTextCommand(FontTextCommand* command)
{
    if (command->m_value && !Util::FindFontFamilyOwner(m_packageBank, m_package, command->m_value))
    {
        command->m_value = nullptr;
        ++m_nbUnresolvedLinks;
    }
}

void LinkSolverVisitor::VisitAreaInstanceTextCommand(AreaInstanceTextCommand* command)
{
    ResolveAreaLink(&command->m_areaLink);
}

// ----------------------------------------------------------------------------
// Invalid-link solving.
// ----------------------------------------------------------------------------
void InvalidLinkSolverVisitor::ExcludeAll()
{
    for (bool& allowed : m_allowedTypes)
        allowed = false;
}

void InvalidLinkSolverVisitor::Allow(std::initializer_list<int32_t> types)
{
    for (int32_t type : types)
        m_allowedTypes[type] = true;
}

void InvalidLinkSolverVisitor::ResolveInvalidLink(AreaLink* link)
{
    const Area* area = link->GetArea();
    if (!area)
        return;
    const int32_t type = area->GetType();
    if (type >= 0 && type < AreaType::NB_TYPES && m_allowedTypes[type])
        return;
    ++m_nbInvalidLinks;
    link->SetArea(nullptr, nullptr);
}

void InvalidLinkSolverVisitor::VisitPageInstance(PageInstance* instance)
{
    ExcludeAll();
    Allow({AreaType::PAGE});
    ResolveInvalidLink(&instance->m_areaLink);
}

void InvalidLinkSolverVisitor::VisitAreaInstance(AreaInstance* instance)
{
    ExcludeAll();
    Allow({AreaType::AREA});
    ResolveInvalidLink(&instance->m_areaLink);
}

void InvalidLinkSolverVisitor::VisitButtonInstance(ButtonInstance* instance)
{
    ExcludeAll();
    Allow({AreaType::BUTTON});
    ResolveInvalidLink(&instance->m_areaLink);
}

void InvalidLinkSolverVisitor::VisitCheckBoxInstance(CheckBoxInstance* instance)
{
    ExcludeAll();
    Allow({AreaType::CHECK_BOX});
    ResolveInvalidLink(&instance->m_areaLink);
}

void InvalidLinkSolverVisitor::VisitListBox(ListBox* listBox)
{
    ExcludeAll();
    Allow({AreaType::BUTTON, AreaType::CHECK_BOX, AreaType::AREA});
    ResolveInvalidLink(&listBox->m_itemLink);
    Allow({AreaType::CURSOR});
    ResolveInvalidLink(&listBox->m_headerLink);
    ResolveInvalidLink(&listBox->m_footerLink);
}

void InvalidLinkSolverVisitor::VisitEditBox(EditBox* editBox)
{
    ExcludeAll();
    Allow({AreaType::BUTTON, AreaType::CHECK_BOX});
    ResolveInvalidLink(&editBox->m_textFieldLink);
    Allow({AreaType::AREA, AreaType::CURSOR});
    ResolveInvalidLink(&editBox->m_caretLink);
}

void InvalidLinkSolverVisitor::VisitSlider(Slider* slider)
{
    ExcludeAll();
    Allow({AreaType::AREA, AreaType::BUTTON, AreaType::CHECK_BOX, AreaType::CURSOR});
    for (AreaLink* link : {&slider->m_headerLink, &slider->m_footerLink, &slider->m_knobLink, &slider->m_trackLink})
        ResolveInvalidLink(link);
}

// ----------------------------------------------------------------------------
// Post-duplication solving.
// ----------------------------------------------------------------------------
void PostDuplicationLinkSolverVisitor::VisitElement(Element* element)
{
    WidgetVisitor::VisitElement(element);
    for (int i = 0; i < element->GetNbKeyframe(); ++i)
        element->GetKeyframe(i)->Accept(*this);
}

void PostDuplicationLinkSolverVisitor::VisitPageInstance(PageInstance* instance)
{
    VisitAutonomousAreaInstance(instance);
    Area* area = instance->m_areaLink.GetArea();
    if (!area)
        return;
    for (int d = 0; d < 4; ++d)
    {
        if (instance->m_entryElementTags[d] == Id())
            continue;
        Element* element = Util::FindElement(area, instance->m_entryElementTags[d]);
        Focusable* focusable = element && element->IsKindOf(ElementType::FOCUSABLE) ? static_cast<Focusable*>(element) : nullptr;
        instance->m_entryElements[d] = focusable;
        if (!focusable)
            ++m_nbUnresolvedLinks;
    }
}

// ----------------------------------------------------------------------------
// Instance counting.
// ----------------------------------------------------------------------------
void InstanceCountVisitor::VisitKeyframe(const Keyframe* keyframe)
{
    ++m_counts[KEYFRAME];
    if (keyframe->GetNbActions() > 0)
        ++m_counts[ACTION_LIST];
}

void InstanceCountVisitor::VisitActionEventHandler(const ActionEventHandler* handler)
{
    ++m_counts[ACTION_EVENT_HANDLER];
    for (int e = 0; e < ActionEventHandler::NB_EVENTS; ++e)
        if (handler->GetNbAttachedActions(ActionEventHandler::Event(e)) > 0)
            ++m_counts[ACTION_LIST];
}

} // namespace tuffa
