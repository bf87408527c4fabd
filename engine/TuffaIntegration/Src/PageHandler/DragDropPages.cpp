/*=============================================================================
    DragDropPages.cpp: dragging buttons with the pointer and dropping them
    on the drop zones of a page.

    The button widget starts and ends a drag itself and puts itself back
    where it was when released; these handlers move it in between, play its
    hover sound and screen animations over a zone, and on a release over a
    zone mark it as having reached its target, which is what lets its event
    handlers see the release.
=============================================================================*/
#include "MenuHandlerPrivate.h"

namespace
{
    // The drop sound of the menus' sound set.
    enum { SOUND_Drop = 10 };

    // The selected element's button while it may be dragged, else null.
    tuffa::ButtonInstance* DraggableButton(const tuffa::Page& Page)
    {
        tuffa::ButtonInstance* const Button = menu::ButtonOf(Page.GetSelected());
        return Button && Button->m_bDraggable ? Button : nullptr;
    }

    // The selected element's button while it is being dragged, else null.
    tuffa::ButtonInstance* DraggedButton(const tuffa::Page& Page)
    {
        tuffa::ButtonInstance* const Button = DraggableButton(Page);
        return Button && Button->m_bDragging ? Button : nullptr;
    }

    // The widget returns to its position state when released, so only such a state is moved.
    tuffa::State* PositionState(const tuffa::ButtonInstance& Button)
    {
        tuffa::State* const State = Button.GetState();
        return State && State->IsKindOf(tuffa::StateType::POS_STATE) ? State : nullptr;
    }

    tuffa::Point Minus(const tuffa::Point& A, const tuffa::Point& B)
    {
        return tuffa::Point(int16_t(A.x - B.x), int16_t(A.y - B.y));
    }

    void StopHolders(PageOmbrix& Page)
    {
        Page.SetScreenAnimation(true, true, false, nullptr);
    }
}

/*-----------------------------------------------------------------------------
    ButtonDragPageHandler.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* ButtonDragPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<ButtonDragPageHandler>();
}

bool ButtonDragPageHandler::OnMouseDown(tuffa::Page& page, const tuffa::MouseInput& mouse)
{
    m_initialMousePos = mouse.m_position;
    return tuffa::PageHandler::OnMouseDown(page, mouse);
}

bool ButtonDragPageHandler::OnMouseMove(tuffa::Page&, const tuffa::MouseInput& mouse)
{
    m_mousePosition = mouse.m_position;
    return false;
}

bool ButtonDragPageHandler::OnTick(tuffa::Page& page, unsigned int)
{
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page);
    tuffa::ButtonInstance* const Button = DraggableButton(page);
    if (!Adapter || !Button)
        return false;
    if (!Button->m_bDragging)
        Adapter->SetDraggingButton(nullptr);
    else
    {
        tuffa::State* const State = PositionState(*Button);
        // The grab offset is taken once, on the first tick of the drag.
        if (!Adapter->m_pDraggingButton && State)
        {
            tuffa::Point Position;
            State->GetPosition(Position);
            m_offset = Minus(m_initialMousePos, Position);
        }
        Adapter->SetDraggingButton(Button);
        if (State)
            State->SetPosition(Minus(m_mousePosition, m_offset));
    }
    if (EngineOmbrix* const Host = menu::Host())
        Host->m_isDragging = Button->m_bDragging;
    return false;
}

/*-----------------------------------------------------------------------------
    AreaDropPageHandler.
-----------------------------------------------------------------------------*/

tuffa::PageHandler* AreaDropPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<AreaDropPageHandler>();
}

tuffa::AreaInstance* AreaDropPageHandler::GetUnderDraggingElementAreaInstance(tuffa::Page& page,
                                                                             const tuffa::MouseInput& input)
{
    for (size_t i = page.m_elements.size(); i-- > 0;)
    {
        tuffa::Widget* const Widget = page.m_elements[i]->GetWidget();
        if (!Widget || !Widget->IsKindOf(tuffa::WidgetType::AREA_INSTANCE))
            continue;
        tuffa::AreaInstance* const Zone = static_cast<tuffa::AreaInstance*>(Widget);
        if (Zone->m_dropZone && Zone->HitTest(input.m_position))
            return Zone;
    }
    return nullptr;
}

void AreaDropPageHandler::SoundPlayAnimation(PageOmbrix* page, EngineOmbrix* engine)
{
    PageOmbrix::ButtonInfo* const Info = page ? page->GetDraggingButtonInfo() : nullptr;
    if (Info && Info->soundID == -1 && engine)
        Info->soundID = engine->SoundPlayBehavior(Info->soundPlayIndex);
}

void AreaDropPageHandler::SoundStopAnimation(PageOmbrix* page, EngineOmbrix* engine)
{
    PageOmbrix::ButtonInfo* const Info = page ? page->GetDraggingButtonInfo() : nullptr;
    if (!Info || Info->soundID == -1)
        return;
    if (UAudioSubsystem* const Audio = engine ? engine->GetAudio() : nullptr)
        Audio->StopSoundInstance(nullptr, Info->soundID, 0.0f, FADE_LINEAR);
    Info->soundID = -1;
}

bool AreaDropPageHandler::OnEnter(tuffa::Page& page)
{
    if (EngineOmbrix* const Host = menu::Host())
        Host->EnableInput(true, 0);
    if (PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page))
    {
        Adapter->StopScreenAnimations();
        StopHolders(*Adapter);
    }
    return false;
}

bool AreaDropPageHandler::OnMouseDown(tuffa::Page& page, const tuffa::MouseInput&)
{
    if (!DraggedButton(page))
        return false;
    if (EngineOmbrix* const Host = menu::Host())
        Host->m_isDragging = true;
    if (PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page))
        if (PageOmbrix::ButtonInfo* const Info = Adapter->GetDraggingButtonInfo())
            Info->soundID = -1;
    return false;
}

bool AreaDropPageHandler::OnMouseMove(tuffa::Page& page, const tuffa::MouseInput& mouse)
{
    EngineOmbrix* const Host = menu::Host();
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page);
    if (!Host || !Adapter || !Host->AreInputEnable(0) || !Adapter->m_pDraggingButton)
        return false;
    const bool bOverZone = GetUnderDraggingElementAreaInstance(page, mouse) != nullptr;
    if (bOverZone)
        SoundPlayAnimation(Adapter, Host);
    else
        SoundStopAnimation(Adapter, Host);
    Adapter->SetScreenAnimation(true, true, bOverZone, nullptr);
    return false;
}

bool AreaDropPageHandler::OnMouseUp(tuffa::Page& page, const tuffa::MouseInput& mouse)
{
    tuffa::ButtonInstance* const Button = DraggedButton(page);
    if (!Button)
        return false;
    EngineOmbrix* const Host = menu::Host();
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(&page);
    if (Host)
        Host->m_isDragging = false;
    tuffa::AreaInstance* const Zone = GetUnderDraggingElementAreaInstance(page, mouse);
    if (!Zone || Zone == Button)
    {
        if (Adapter)
            StopHolders(*Adapter);
        return false;
    }
    if (Host)
        Host->EnableInput(false, 0);
    if (Adapter)
    {
        StopHolders(*Adapter);
        SoundStopAnimation(Adapter, Host);
        if (Adapter->GetDraggingButtonInfo() && Host)
            Host->SoundPlayBehavior(SOUND_Drop);
    }
    Button->m_bTargetReached = true;
    return false;
}
