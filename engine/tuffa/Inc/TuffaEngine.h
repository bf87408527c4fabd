/*=============================================================================
    TuffaEngine.h: the UI engine's root object and its page stack.

    The engine owns the bank of loaded packages and the page stack, and
    makes the engine-side services (display stack, timing strategies,
    strings, area duplication, materials). The host derives its engine from
    it and makes the host-side services right after.

    The page stack orders pages by priority (the newest on top among equal
    priorities). The topmost top-level page and everything above it are
    drawn and ticked; input goes from the top down and stops at a page that
    consumed it, is top-level, or has a visible focusable element.
=============================================================================*/
#pragma once

#include "TuffaMemory.h"
#include "Display.h"
#include "Services.h"
#include "FileName.h"
#include "Package.h"
#include "Handler.h"
#include "Action.h"
#include "TimingStrategy.h"
#include "Element.h"
#include "Focusable.h"
#include "Page.h"
#include "State.h"
#include "TextCommand.h"
#include "TextLayout.h"
#include "Widgets.h"
#include "Actions.h"
#include "Font.h"
#include "Factory.h"
#include "Util.h"

#include "TuffaObject.h"
#include "Geometry.h"
#include "BinaryLoadVisitor.h"

namespace tuffa
{

class PageStack
{
    TUFFA_HEAP_OPERATORS
public:
    struct ManagedPage
    {
        Page* m_page;
        bool m_isTopLevel;
        int8_t m_priority;
    };

    PageStack(bool notifyPage = true, bool controlPlay = true);

    void Push(Page* page, bool topLevel, signed char priority);
    Page* Pop(bool untilTopLevel, signed char priority);
    Page* Peek(bool topLevelOnly, signed char priority) const;
    void Draw();
    void Tick(unsigned int deltaMs);
    bool KeyDown(const KeyInput& key);
    bool KeyUp(const KeyInput& key);
    bool MouseDown(const MouseInput& mouse);
    bool MouseUp(const MouseInput& mouse);
    bool MouseMove(const MouseInput& mouse);
    void MouseLeave();
    void FindTopLevelPage();
    // Takes every entry of the page off the stack (its package is going away).
    void RemovePage(const Page* page);

    size_t GetNbPages() const { return m_pages.size(); }
    Page* GetPage(size_t index) const { return m_pages[index].m_page; }

    Vector<ManagedPage> m_pages;    // bottom first
    int m_topLevelPage = 0;
    bool m_notifyPage;
    bool m_controlPlay;
    Point m_mousePosition{-1, -1};
    Page* m_mouseOverPage = nullptr;

private:
    template <class Visit> bool WalkInput(Visit visit);
    void MovePointerOn(Page* page);
};

class Engine : public Singleton<Engine>
{
    TUFFA_HEAP_OPERATORS
public:
    Engine();
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    virtual Package* LoadPackage(const FileName* base, const char* name, LoadErrorId& error);
    virtual Package* LoadPackage(const FileName* rootFileName, const FileName* fileName, LoadErrorId& error);
    virtual Package* LoadPackage(const FileName* fileName, LoadErrorId& error);
    virtual void UnloadPackage(Package*& package);
    virtual void SetViewport(void*) {}
    virtual void* GetViewport() { return nullptr; }

    PageStack& GetPageStack() { return m_pageStack; }
    const List<Package*>& GetPackageBank() const { return m_packageBank; }

    List<Package*> m_packageBank;   // owned, in load order
    PageStack m_pageStack;
    int m_viewportWidth = 640;
    int m_viewportHeight = 480;
};

} // namespace tuffa
