/*=============================================================================
    PageOmbrix.cpp: the host's pages: their handlers by element type, the
    buttons' screen animations, dragging, and page actions on the right
    player's stack.
=============================================================================*/
#include "TuffaIntegrationPrivate.h"
#include "TuffaHandler.h"

// The linked area of an element whose widget is exactly an area instance, or null.
static tuffa::Area* LinkedAreaOf(tuffa::Element* Element)
{
    // Null is accepted so that a failed FindElementInArea can be passed straight in. The exact
    // type test is what makes the downcast below valid.
    if (!Element || !Element->GetWidget() || Element->GetWidgetType() != tuffa::WidgetType::AREA_INSTANCE)
        return nullptr;
    return static_cast<tuffa::AreaInstance*>(Element->GetWidget())->GetAreaLink().GetArea();
}

// Walks down three levels: the page's "Background", the "Area_Headpiece" inside its linked area,
// then the "Text" element inside that one. A break at any level ends in null, so m_headPiece has
// to be tested before use.
static tuffa::Text* FindHeadPiece(tuffa::Page* Page)
{
    tuffa::Area* const Background = LinkedAreaOf(tuffa::Util::FindElementInArea(Page, "Background"));
    tuffa::Area* const HeadPiece =
        Background ? LinkedAreaOf(tuffa::Util::FindElementInArea(Background, "Area_Headpiece")) : nullptr;
    tuffa::Element* const Text = HeadPiece ? tuffa::Util::FindElementInArea(HeadPiece, "Text") : nullptr;
    if (!Text || !Text->GetWidget() || Text->GetWidgetType() != tuffa::WidgetType::TEXT)
        return nullptr;
    return static_cast<tuffa::Text*>(Text->GetWidget());
}

// The two screen holders are told apart only by their order in m_elements: the first area instance
// with a drop zone becomes the back one, the second the front one. With elements drop A, plain,
// drop B, drop C, the back is A, the front is B and C is not reached. Reordering a page's elements
// can therefore swap the two layers.
void PageOmbrix::Init()
{
    for (tuffa::Element* Element : m_elements)
    {
        if (!Element->GetWidget() || !Element->IsWidgetKindOf(tuffa::WidgetType::AREA_INSTANCE))
            continue;
        tuffa::AreaInstance* const Holder = static_cast<tuffa::AreaInstance*>(Element->GetWidget());
        if (!Holder->m_dropZone)
            continue;
        if (!m_backScreenAnim)
            m_backScreenAnim = Holder;
        else
        {
            m_screenAnim = Holder;
            break;
        }
    }
    m_headPiece = FindHeadPiece(this);
    // The element is kept rather than its widget, because Tick shows and hides the frame through
    // the element.
    tuffa::Element* const Frame = tuffa::Util::FindElementInArea(this, "Ainst_Cadre_Clignote");
    m_DraggingAnim = Frame && Frame->GetWidget() && Frame->GetWidgetType() == tuffa::WidgetType::AREA_INSTANCE
                         ? Frame : nullptr;
    m_bValidateOptionChange = false;
}

// Goes by name through the handler table, so every matching element gets a handler object of its
// own. The cast to Focusable holds only if elementToParse is FOCUSABLE or a kind derived from it;
// callers must keep to that.
void PageOmbrix::PushHandlerOnElementType(TuffaHandler* HandlerManager, const char* szHandlerName,
                                          tuffa::WidgetType widgetTypeToPushOn, tuffa::ElementType elementToParse)
{
    if (!HandlerManager)
        return;
    for (tuffa::Element* Element : m_elements)
        if (Element->IsKindOf(elementToParse) && Element->GetWidget() && Element->IsWidgetKindOf(widgetTypeToPushOn))
            HandlerManager->PushEventHandler(szHandlerName, static_cast<tuffa::Focusable*>(Element), this);
}

// Matches by the widget a button element holds, not by the element itself, and the first match
// wins. The result points into m_buttonInfos, so it must not be kept while entries are added.
const PageOmbrix::ButtonInfo* PageOmbrix::FindButtonInfo(const tuffa::Widget* Button) const
{
    if (!Button)
        return nullptr;
    for (INT i = 0; i < m_buttonInfos.Num(); i++)
        if (m_buttonInfos(i).button && m_buttonInfos(i).button->GetWidget() == Button)
            return &m_buttonInfos(i);
    return nullptr;
}

// Null when nothing is dragged, as FindButtonInfo refuses a null widget. Removing the const is
// legitimate because this method is not const and the entry belongs to this page.
PageOmbrix::ButtonInfo* PageOmbrix::GetDraggingButtonInfo()
{
    return const_cast<ButtonInfo*>(FindButtonInfo(m_pDraggingButton));
}

tuffa::Area* PageOmbrix::GetButtonScreenAnim(tuffa::Focusable* Button) const
{
    for (INT i = 0; i < m_buttonInfos.Num(); i++)
        if (Button && m_buttonInfos(i).button == Button)
            return m_buttonInfos(i).screenAnim;
    return nullptr;
}

// This is whatever the front holder is linked to at the moment; ShowIn changes it each time
// another button's animation is shown.
tuffa::Area* PageOmbrix::GetScreenAnim() const
{
    return m_screenAnim ? m_screenAnim->GetAreaLink().GetArea() : nullptr;
}

// Starting a drag also looks up the page the button leads to, or null if it has no entry. Ending
// one with null leaves m_nextPageToPush as it was, so the target can still be read after the
// release.
void PageOmbrix::SetDraggingButton(tuffa::ButtonInstance* Button)
{
    m_pDraggingButton = Button;
    if (Button)
    {
        const ButtonInfo* const Info = FindButtonInfo(Button);
        m_nextPageToPush = Info ? Info->pageToPush : nullptr;
    }
}

// Shows an animation in a holder; one already playing is only relinked.
static void ShowIn(tuffa::AreaInstance* Holder, tuffa::Area* Anim)
{
    Holder->GetAreaLink().SetArea(nullptr, Anim);
    if (Anim->IsPlaying())
        return;
    // Playback starts one frame in, not at 0, which is where Rewind parks a stopped animation.
    Anim->SetTime(Anim->GetTimePerFrame(), true, false);
    Anim->SetPlaying(true, true);
}

// Null is allowed because a holder may have no linked area and a button entry may lack either
// animation.
static void Rewind(tuffa::Area* Anim, bool bForce)
{
    if (!Anim)
        return;
    Anim->SetTime(0, true, false);
    Anim->SetPlaying(false, bForce);
}

// Stopping acts on what the holders show now and ignores the button. Playing needs a button's
// entry: the one given, or the dragged one when it is null. With neither, the lookup gives null
// and nothing starts.
void PageOmbrix::SetScreenAnimation(bool applyToBack, bool applyToFront, bool play, tuffa::ButtonInstance* button)
{
    // Both holders are required even when only one layer is asked for.
    if (!m_backScreenAnim || !m_screenAnim)
        return;
    if (!play)
    {
        if (applyToFront)
            Rewind(m_screenAnim->GetAreaLink().GetArea(), true);
        if (applyToBack)
            Rewind(m_backScreenAnim->GetAreaLink().GetArea(), true);
        return;
    }
    PlayScreenAnimation(applyToBack, applyToFront, FindButtonInfo(button ? button : m_pDraggingButton));
}

// A layer whose animation is missing from the entry is left alone, so its holder keeps showing the
// previous button's animation.
void PageOmbrix::PlayScreenAnimation(bool applyToBack, bool applyToFront, const ButtonInfo* Info)
{
    if (!Info || !m_backScreenAnim || !m_screenAnim)
        return;
    if (applyToBack && Info->backScreenAnim)
        ShowIn(m_backScreenAnim, Info->backScreenAnim);
    if (applyToFront && Info->screenAnim)
        ShowIn(m_screenAnim, Info->screenAnim);
}

// Unlike the stop branch of SetScreenAnimation, this rewinds the animations of every button entry,
// whether or not a holder is showing them.
void PageOmbrix::StopScreenAnimations()
{
    for (INT i = 0; i < m_buttonInfos.Num(); i++)
    {
        Rewind(m_buttonInfos(i).backScreenAnim, false);
        Rewind(m_buttonInfos(i).screenAnim, false);
    }
}

// The effect depends on the exact type of ToDisable. A plain focusable is deselected and disabled,
// the first other takes the selection and the second is only enabled. A check or radio box is
// checked instead, and nothing is enabled or disabled.
void PageOmbrix::SwitchSelected(tuffa::Focusable* ToDisable, tuffa::Focusable* ToEnable1, tuffa::Focusable* ToEnable2)
{
    if (!ToDisable)
        return;
    const tuffa::ElementType Type = ToDisable->GetType();
    if (Type == tuffa::ElementType::FOCUSABLE)
    {
        ToDisable->SetSelected(false);
        ToDisable->Enable(false);
        if (ToEnable1)
        {
            ToEnable1->Enable(true);
            ToEnable1->SetSelected(true);
            // The qualified call goes to the base page's SetSelected without virtual dispatch.
            tuffa::Page::SetSelected(ToEnable1);
        }
        if (ToEnable2)
            ToEnable2->Enable(true);
        // The front layer shows the animation of the button just disabled, which is the option now
        // in force; the back layer stays as it is.
        PlayScreenAnimation(false, true, FindButtonInfo(ToDisable->GetWidget()));
    }
    else if (Type == tuffa::ElementType::CHECKABLE || Type == tuffa::ElementType::RADIOABLE)
    {
        static_cast<tuffa::Checkable*>(ToDisable)->SetChecked(true);
        // The others are unchecked only when they are option boxes too.
        for (tuffa::Focusable* Other : { ToEnable1, ToEnable2 })
            if (Other && Other->IsKindOf(tuffa::ElementType::CHECKABLE))
                static_cast<tuffa::Checkable*>(Other)->SetChecked(false);
    }
}

// Calls Visit on every plain event handler of the page's focusables whose widget passes Keep.
template <class Keep, class Visit>
static void ForEachPlainEventHandler(tuffa::Page& Page, Keep KeepWidget, Visit VisitHandler)
{
    for (tuffa::Element* Element : Page.m_elements)
    {
        if (!Element->IsKindOf(tuffa::ElementType::FOCUSABLE) || !KeepWidget(*Element))
            continue;
        tuffa::Focusable* const Focusable = static_cast<tuffa::Focusable*>(Element);
        // The count is read again on each pass, since a visited handler may change the list.
        for (INT i = 0; i < Focusable->GetNbEventHandlers(); i++)
        {
            tuffa::EventHandler* const Handler = Focusable->GetEventHandler(i).Get();
            if (Handler && Handler->IsExactType(tuffa::EventHandlerType::CLIENTDEFINED))
                VisitHandler(*Handler);
        }
    }
}

// Switches the page's own handlers and the client-defined ones on its focusables. The elements'
// own enabled state is not touched.
void PageOmbrix::SetEnabled(bool bEnabled)
{
    for (const tuffa::RefPtr<tuffa::PageHandler>& Handler : m_pageHandlers)
        if (Handler.Get())
            Handler->Enable(bEnabled);
    ForEachPlainEventHandler(*this, [](tuffa::Element&) { return true; },
                             [bEnabled](tuffa::EventHandler& Handler) { Handler.Enable(bEnabled); });
}

void PageOmbrix::Tick(unsigned int ms)
{
    tuffa::Area::Tick(ms);
    if (!m_mouseCursors.empty() && !IsPlaying())
        m_mouseCursors.back()->Tick(ms);
    // The frame follows the drag state but is set only on a change: the first tick of a drag sees
    // hidden against dragging and shows it, and later ticks find the two equal.
    if (m_DraggingAnim && m_DraggingAnim->IsVisible() != (m_pDraggingButton != nullptr))
        m_DraggingAnim->SetVisible(m_pDraggingButton != nullptr);
    tuffa::WalkHandlers(m_pageHandlers, [&](tuffa::PageHandler& H) { return H.OnTick(*this, ms); });
    // Only handlers on button instances are ticked here, whereas SetEnabled reaches those on every
    // focusable.
    ForEachPlainEventHandler(
        *this,
        [](tuffa::Element& E) { return E.GetWidget() && E.IsWidgetKindOf(tuffa::WidgetType::BUTTON_INSTANCE); },
        [ms](tuffa::EventHandler& Handler) {
            // Every plain handler the game pushes is one of its own.
            if (EventHandlerOmbrix* const Own = dynamic_cast<EventHandlerOmbrix*>(&Handler))
                Own->Tick((FLOAT)ms, LEVELTICK_TimeOnly);
        });
}

// The dragged button is held back and drawn last, so it lies over all the other elements. The
// pre-draw and post-draw handlers run even when the page is hidden.
void PageOmbrix::Draw()
{
    tuffa::WalkHandlers(m_pageHandlers, [this](tuffa::PageHandler& H) { return H.OnPreDraw(*this); });
    if (IsVisible())
    {
        tuffa::Element* Dragged = nullptr;
        for (tuffa::Element* Element : m_elements)
        {
            // The drag pointer is tested first because an element without a widget would otherwise
            // equal a null pointer and be taken for the dragged one.
            if (m_pDraggingButton && Element->GetWidget() == m_pDraggingButton)
                Dragged = Element;
            else
                Element->Draw();
        }
        if (Dragged)
            Dragged->Draw();
    }
    tuffa::WalkHandlers(m_pageHandlers, [this](tuffa::PageHandler& H) { return H.OnPostDraw(*this); });
}

// ----------------------------------------------------------------------------
// Page actions: the multiplayer pause menu works on the paused player's stack.
// ----------------------------------------------------------------------------
static INT ActionViewport(const EngineOmbrix& Host)
{
    // Outside the multiplayer in-game menu, viewport 0 is used.
    return Host.m_eCurrentMenuType == eInGameMP ? Host.m_iPausedViewportindex : 0;
}

// An action linked to a page pushes that page and selects its default element. With no area, or
// one that is not a page, the choice of page is left to the host's PushButtonPage.
void ActionPushPageOmbrix::Execute()
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    if (!Host)
        return;
    tuffa::Area* const Area = GetArea();
    if (Area && Area->IsKindOf(tuffa::AreaType::PAGE))
    {
        tuffa::Page* const Page = static_cast<tuffa::Page*>(Area);
        Host->PushPage(Page, ActionViewport(*Host), m_isTopLevel, m_priority);
        tuffa::Util::SelectDefaultElement(Page);
    }
    else
        Host->PushButtonPage(m_isTopLevel, 0);
}

// Uses the same viewport rule as the push action, so both work on one stack while the menu type
// and the paused viewport stay the same.
void ActionPopPageOmbrix::Execute()
{
    EngineOmbrix* const Host = static_cast<EngineOmbrix*>(tuffa::Engine::ms_singleton);
    if (Host)
        Host->PopPage(ActionViewport(*Host), false, 0);
}
