/*=============================================================================
    ScreenSplit.cpp: how the screen is split between the players'
    viewports. The first viewport lays the others out through its console
    commands; the host engine records the split, which decides how many
    page stacks the menus run. Nothing happens before the first viewport
    has a player controller.
=============================================================================*/
#include "MenuHandlerPrivate.h"
#include "TuffaMultiplayer.h"

namespace
{
    bool Split(viewportMode Mode, std::initializer_list<const char*> Commands)
    {
        EngineOmbrix* const H = menu::Host();
        UGameEngine* const Game = menu::GameEngine();
        UViewport* const First = Game && Game->Client && Game->Client->Viewports.Num() ? Game->Client->Viewports(0)
                                                                                       : nullptr;
        if (!H || !First || !First->Actor)
            return true;
        H->m_eViewportMode = Mode;
        for (const char* Command : Commands)
            First->Exec(Command, *GLog);
        return true;
    }
}

bool SwitchToOneViewport()
{
    return Split(SingleViewport,
                 { "SetViewportNumber 1", "SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=1.0 SizeY=1.0" });
}

bool SwitchToTwoHorizViewports()
{
    return Split(HorizDoubleViewport,
                 { "SetViewportNumber 2", "SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=1.0 SizeY=0.5",
                   "SetViewportPosSize id=1 X=0.0 Y=0.5 SizeX=1.0 SizeY=0.5" });
}

bool SwitchToTwoVertViewports()
{
    return Split(VerticDoubleViewport,
                 { "SetViewportNumber 2", "SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=0.5 SizeY=1.0",
                   "SetViewportPosSize id=1 X=0.5 Y=0.0 SizeX=0.5 SizeY=1.0" });
}

// Three players use three quarters of the screen; the menu set of the map
// then treats them like four.
bool SwitchToThreeViewports()
{
    return Split(SingleViewport,
                 { "SetViewportNumber 3", "SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=0.5 SizeY=0.5",
                   "SetViewportPosSize id=1 X=0.5 Y=0.0 SizeX=0.5 SizeY=0.5",
                   "SetViewportPosSize id=2 X=0.0 Y=0.5 SizeX=0.5 SizeY=0.5" });
}

bool SwitchToFourViewports()
{
    return Split(QuadViewport,
                 { "SetViewportNumber 4", "SetViewportPosSize id=0 X=0.0 Y=0.0 SizeX=0.5 SizeY=0.5",
                   "SetViewportPosSize id=1 X=0.5 Y=0.0 SizeX=0.5 SizeY=0.5",
                   "SetViewportPosSize id=2 X=0.0 Y=0.5 SizeX=0.5 SizeY=0.5",
                   "SetViewportPosSize id=3 X=0.5 Y=0.5 SizeX=0.5 SizeY=0.5" });
}

#define SPLIT_EVENT_HANDLER(Class, Function) \
    EventHandlerOmbrix* Class::CreateObject() { return CreateTuffaHandlerObject<Class>(); } \
    bool Class::OnActivate(tuffa::Focusable&) { return Function(); }

SPLIT_EVENT_HANDLER(SwitchToOneViewportEventHandler, SwitchToOneViewport)
SPLIT_EVENT_HANDLER(SwitchToTwoHorizViewportEventHandler, SwitchToTwoHorizViewports)
SPLIT_EVENT_HANDLER(SwitchToTwoVertViewportsEventHandler, SwitchToTwoVertViewports)
SPLIT_EVENT_HANDLER(SwitchToFourViewportsEventHandler, SwitchToFourViewports)
#undef SPLIT_EVENT_HANDLER
