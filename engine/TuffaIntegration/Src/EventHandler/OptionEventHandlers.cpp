/*=============================================================================
    OptionEventHandlers.cpp: clicks on the choices of the option pages and
    the luminosity button.
=============================================================================*/
#include "../PageHandler/MenuHandlerPrivate.h"

namespace
{
    // The clicked choice and the others of its page, the clicked one first; false when the click is on none.
    bool OthersOf(tuffa::Page& Page, tuffa::Focusable& Clicked, const char* const (*Choices)[3], int Count,
                  tuffa::Focusable*& First, tuffa::Focusable*& Second)
    {
        First = Second = nullptr;
        for (int i = 0; i < Count; i++)
            if (menu::FocusableNamed(&Page, Choices[i][0]) == &Clicked)
            {
                First = menu::FocusableNamed(&Page, Choices[i][1]);
                Second = menu::FocusableNamed(&Page, Choices[i][2]);
                return true;
            }
        return false;
    }

    // The choice changed: the page stores it at its next tick and the configuration is due a write.
    void MarkChanged(tuffa::Page* Page)
    {
        if (PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(Page))
            Adapter->m_bValidateOptionChange = true;
        if (EngineOmbrix* const H = menu::Host())
            H->m_bOptionsChanged = true;
    }

    void EnableFirstPlayerInput()
    {
        if (EngineOmbrix* const H = menu::Host())
            H->EnableInput(true, 0);
    }
}

bool GetFocusableToSwitch(tuffa::Page& page, tuffa::Focusable& clicked, tuffa::Focusable*& first,
                          tuffa::Focusable*& second)
{
    static const char* const Choices[][3] = { { "Binst_On", "Binst_On", "Binst_Off" },
                                              { "Binst_Off", "Binst_Off", "Binst_On" } };
    return OthersOf(page, clicked, Choices, 2, first, second);
}

bool Get2FocusableToSwitch(tuffa::Page& page, tuffa::Focusable& clicked, tuffa::Focusable*& first,
                           tuffa::Focusable*& second)
{
    static const char* const Choices[][3] = { { "Binst_High", "Binst_Medium", "Binst_Low" },
                                              { "Binst_Medium", "Binst_High", "Binst_Low" },
                                              { "Binst_Low", "Binst_Medium", "Binst_High" } };
    return OthersOf(page, clicked, Choices, 3, first, second);
}

bool MouseUpForTwoFocusable(tuffa::Page* page, tuffa::Focusable& clicked)
{
    tuffa::Focusable* First = nullptr;
    tuffa::Focusable* Second = nullptr;
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(page);
    if (Adapter && GetFocusableToSwitch(*Adapter, clicked, First, Second) && First && Second)
    {
        Adapter->SwitchSelected(First, Second, nullptr);
        MarkChanged(Adapter);
    }
    EnableFirstPlayerInput();
    return true;
}

bool MouseUpForThreeFocusable(tuffa::Page* page, tuffa::Focusable& clicked)
{
    tuffa::Focusable* First = nullptr;
    tuffa::Focusable* Second = nullptr;
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(page);
    if (Adapter && Get2FocusableToSwitch(*Adapter, clicked, First, Second) && First && Second)
    {
        Adapter->SwitchSelected(&clicked, First, Second);
        MarkChanged(Adapter);
    }
    EnableFirstPlayerInput();
    return false;
}

EventHandlerOmbrix* OGSwitchSelectedEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<OGSwitchSelectedEventHandler>();
}

bool OGSwitchSelectedEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    return MouseUpForTwoFocusable(m_page, element);
}

EventHandlerOmbrix* IGSwitchSelectedEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<IGSwitchSelectedEventHandler>();
}

bool IGSwitchSelectedEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    return MouseUpForTwoFocusable(m_page, element);
}

// A check box's own activation, which follows the pointer's release, turns
// the box over: the choice clicked is checked again, so that it stays the
// current one (and its option is stored at the next tick).
bool IGSwitchSelectedEventHandler::OnActivate(tuffa::Focusable& element)
{
    tuffa::Focusable* First = nullptr;
    tuffa::Focusable* Second = nullptr;
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(m_page);
    if (Adapter && GetFocusableToSwitch(*Adapter, element, First, Second) && First && Second)
        Adapter->SwitchSelected(First, Second, nullptr);
    return false;
}

EventHandlerOmbrix* OGControlsAimSensibilityEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<OGControlsAimSensibilityEventHandler>();
}

bool OGControlsAimSensibilityEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    return MouseUpForThreeFocusable(m_page, element);
}

EventHandlerOmbrix* IGControlsAimSensibilityEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<IGControlsAimSensibilityEventHandler>();
}

bool IGControlsAimSensibilityEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    return MouseUpForThreeFocusable(m_page, element);
}

// As with two choices: the box's own activation after the release turns
// the clicked box over, so it is checked again and stays the sensitivity.
bool IGControlsAimSensibilityEventHandler::OnActivate(tuffa::Focusable& element)
{
    tuffa::Focusable* First = nullptr;
    tuffa::Focusable* Second = nullptr;
    PageOmbrix* const Adapter = dynamic_cast<PageOmbrix*>(m_page);
    if (Adapter && Get2FocusableToSwitch(*Adapter, element, First, Second) && First && Second)
        Adapter->SwitchSelected(&element, First, Second);
    return false;
}

EventHandlerOmbrix* VideoLuminosityEventHandler::CreateObject()
{
    return CreateTuffaHandlerObject<VideoLuminosityEventHandler>();
}

bool VideoLuminosityEventHandler::OnMouseUp(tuffa::Focusable& element, const tuffa::MouseInput&)
{
    if (m_page)
        menu::SetScreenAnimation(*m_page, true, menu::ButtonOf(&element));
    return false;
}
