/*=============================================================================
    TuffaHandler.h: the game's handlers made by class name.

    The UI ini names behaviour by class: TuffaHandler keeps one creation
    function per class name and attaches what it makes, page handlers to a
    page, event handlers to a focusable element. Names compare without
    regard to case. Handlers live in the UI heap and are held by the stacks
    they are pushed on; the registry itself lives for one ini pass.
=============================================================================*/
#pragma once

#include "Engine.h"
#include "Tuffa.h"

#include <utility>
#include <vector>

// Base of the game's event handlers: knows the page of its element and is
// ticked every frame while it sits on a menu button.
class EventHandlerOmbrix : public tuffa::EventHandler
{
public:
    EventHandlerOmbrix() : tuffa::EventHandler(true) {}
    virtual bool Tick(float /*DeltaMs*/, ELevelTick /*TickType*/) { return false; }

    tuffa::Page* m_page = nullptr;
};

class TuffaHandler
{
public:
    typedef EventHandlerOmbrix* (*FEventCreate)();
    typedef tuffa::PageHandler* (*FPageCreate)();

    ~TuffaHandler();

    // Registers every handler class the game has.
    void RegisterHandlers();
    // A name already registered keeps its first creation function.
    void RegisterHandler(const char* Name, FEventCreate Create);
    void RegisterHandler(const char* Name, FPageCreate Create);

    // A new handler of the named class, or null (unknown name or no memory).
    EventHandlerOmbrix* CreateEventHandler(const char* EventClassName) const;
    tuffa::PageHandler* CreatePageHandler(const char* Name) const;

    // Creates the handler and pushes it on the element or page; false when none was made.
    bool PushEventHandler(const char* Name, tuffa::Focusable* Foc, tuffa::Page* Page) const;
    bool PushPageHandler(const char* Name, tuffa::Page* Page) const;

    std::vector<std::pair<const char*, FEventCreate>> m_factoryEventMap;
    std::vector<std::pair<const char*, FPageCreate>> m_factoryPageMap;
};

// Every handler class's creation function: its object in the UI heap, or null.
template <class T>
T* CreateTuffaHandlerObject()
{
    return new T();
}
