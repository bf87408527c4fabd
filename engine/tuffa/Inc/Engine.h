/*=============================================================================
    Engine.h: the UI engine object the host derives from, and its page
    stack: pages ordered by priority, the top drawn last and asked first.
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

class PageStack
{
    TUFFA_HEAP_OPERATORS
public:
    struct Entry
    {
        Page* m_page;
        bool m_isTopLevel;
        int8_t m_priority;
    };

    // Above every page of the same or lower priority.
    void Push(Page* page, bool isTopLevel, int8_t priority);
    // The topmost page whose priority is at most the given one.
    Page* Pop(bool all, int8_t maxPriority);
    size_t GetNbPages() const { return m_entries.size(); }
    Page* GetPage(size_t index) const { return m_entries[index].m_page; }

    Vector<Entry> m_entries;    // bottom first
};

class Engine : public Singleton<Engine>
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~Engine() {}
    PageStack& GetPageStack() { return m_pageStack; }

    PageStack m_pageStack;
};

} // namespace tuffa
