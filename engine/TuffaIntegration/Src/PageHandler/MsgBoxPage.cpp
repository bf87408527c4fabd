/*=============================================================================
    MsgBoxPage.cpp: the page handler of every message box page.
=============================================================================*/
#include "MenuHandlerPrivate.h"

tuffa::PageHandler* MsgBoxPageHandler::CreateObject()
{
    return CreateTuffaHandlerObject<MsgBoxPageHandler>();
}

// However the box page leaves the stack, its record goes with it.
bool MsgBoxPageHandler::OnExit(tuffa::Page& page)
{
    if (TuffaMsgBoxManager* const Boxes = TuffaMsgBoxManager::ms_singleton)
        Boxes->PopMessageBox(page);
    return false;
}
