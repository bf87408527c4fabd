/*=============================================================================
    Handler.h: handlers, the hooks for behaviour that package data does not
    describe.

    Handlers are reference-counted and held by their stacks through RefPtr;
    a new handler has no reference, the last release destroys it. Every walk
    over a handler stack goes from the newest to the oldest, skips disabled
    handlers and stops at the first that answers true.
=============================================================================*/
#pragma once

#include "TuffaObject.h"
#include "Geometry.h"

namespace tuffa
{

class Handler : public RefCounted
{
public:
    explicit Handler(bool enabled = true) : m_bEnabled(enabled) {}
    bool IsEnabled() const { return m_bEnabled; }
    void Enable(bool enabled) { m_bEnabled = enabled; }

    bool m_bEnabled;
};

// Draw handlers are known only by their two calls; each answers true when it handled the call.
class DrawHandler : public Handler
{
public:
    using Handler::Handler;
    virtual bool OnPreDraw(Element& /*element*/) { return false; }
    virtual bool OnPostDraw(Element& /*element*/) { return false; }
};

class PageHandler : public Handler
{
public:
    using Handler::Handler;
    virtual bool OnEnter(Page&) { return false; }
    virtual bool OnExit(Page&) { return false; }
    virtual bool OnOverlapped(Page& /*page*/, Page& /*over*/) { return false; }
    virtual bool OnUnOverlapped(Page& /*page*/, Page& /*over*/) { return false; }
    virtual bool OnTick(Page&, unsigned int /*deltaMs*/) { return false; }
    virtual bool OnPreDraw(Page&) { return false; }
    virtual bool OnPostDraw(Page&) { return false; }
    virtual bool OnKeyDown(Page&, const KeyInput&) { return false; }
    virtual bool OnKeyUp(Page&, const KeyInput&) { return false; }
    virtual bool OnMouseDown(Page&, const MouseInput&) { return false; }
    virtual bool OnMouseUp(Page&, const MouseInput&) { return false; }
    virtual bool OnMouseDoubleClick(Page&, const MouseInput&) { return false; }
    virtual bool OnMouseMove(Page&, const MouseInput&) { return false; }
    virtual bool OnMouseEnter(Page&) { return false; }
    virtual bool OnMouseLeave(Page&) { return false; }
};

struct EventHandlerType
{
    enum : int32_t { CLIENTDEFINED = 0, ACTIONEVENTHANDLER = 1 };
    constexpr EventHandlerType(int32_t value = CLIENTDEFINED) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

class EventHandler : public Handler, public EngineObject
{
public:
    static void* operator new(size_t size) noexcept { return ::tuffa::Malloc(size, nullptr); }
    static void operator delete(void* block) noexcept { ::tuffa::Free(block); }
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    using Handler::Handler;
    virtual const EventHandlerType& GetType() const;
    virtual bool IsKindOf(const EventHandlerType& type) const { return type == EventHandlerType::CLIENTDEFINED; }
    bool IsExactType(const EventHandlerType& type) const { return GetType() == type; }
    // A host-defined handler is not visited.
    void Accept(Visitor&) override {}
    void Accept(ConstVisitor&) const override {}

    virtual bool OnSetFocus(Focusable&) { return false; }
    virtual bool OnKillFocus(Focusable&) { return false; }
    virtual bool OnActivate(Focusable&) { return false; }
    virtual bool OnEscape(Focusable&) { return false; }
    virtual bool OnEnterPageInstance(PageInstance* /*pageInstance*/, Focusable& /*from*/, PageInstance& /*widget*/) { return false; }
    virtual bool OnKeyDown(Focusable&, const KeyInput&) { return false; }
    virtual bool OnKeyUp(Focusable&, const KeyInput&) { return false; }
    virtual bool OnMouseDown(Focusable&, const MouseInput&) { return false; }
    virtual bool OnMouseUp(Focusable&, const MouseInput&) { return false; }
    virtual bool OnMouseDoubleClick(Focusable&, const MouseInput&) { return false; }
    virtual bool OnMouseMove(Focusable&, const MouseInput&) { return false; }
    virtual bool OnMouseEnter(Focusable&) { return false; }
    virtual bool OnMouseLeave(Focusable&) { return false; }
};

// Walks a stack of RefPtr handlers newest first, skipping disabled ones,
// until the call answers true.
template <class Stack, class Call>
bool WalkHandlers(const Stack& handlers, Call call)
{
    for (size_t i = handlers.size(); i-- > 0;)
    {
        auto* handler = handlers[i].Get();
        if (handler && handler->IsEnabled() && call(*handler))
            return true;
    }
    return false;
}

} // namespace tuffa
