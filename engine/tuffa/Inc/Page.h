/*=============================================================================
    Page.h: the areas that take input or follow a state: pages, buttons,
    check boxes and pointer cursors.

    A page keeps which focusable is selected, which one the pointer is over,
    was pressed or captures the pointer, a stack of page handlers and a
    stack of cursor areas. A button plays the stretch of its timeline that
    matches the state of the focusable driving it.
=============================================================================*/
#pragma once

#include "Focusable.h"
#include "Package.h"

namespace tuffa
{

class Page : public Area
{
    TUFFA_POOLED_CLASS(Page)
    TUFFA_ACCEPTS(Page)
public:
    Page();
    ~Page() override;
    const AreaType& GetType() const override;
    bool IsKindOf(const AreaType& type) const override;
    Element* RemoveElement(Element* element) override;

    void Tick(unsigned int deltaMs) override;
    void Draw() override;

    void SetSelected(Focusable* element);
    Focusable* GetSelected() const { return m_pSelectedElement; }
    bool FindSelectedElement();
    bool UpdateSelectedElement();
    bool HasFocusableElement() const;
    void UpdateMouseCaptor(Focusable* focusable);
    void PushPageHandler(const RefPtr<PageHandler>& handler) { m_pageHandlers.push_back(handler); }
    void PopAllPageHandlers() { m_pageHandlers.clear(); }
    void PushMouseCursor(Area* cursor, bool playing);
    Area* PopMouseCursor();
    void DrawMouseCursor(const Point& p);
    void ApplyDisplayOffsetToMouse(MouseInput& mouse) const;

    void Enter();
    void Exit();
    void Overlapped(Page& over);
    void UnOverlapped(Page& over);
    bool KeyDown(const KeyInput& key, bool updateSelection);
    bool KeyUp(const KeyInput& key, bool updateSelection);
    bool MouseDown(const MouseInput& mouse, bool updateSelection, bool alreadyHit);
    bool MouseUp(const MouseInput& mouse, bool updateSelection, bool alreadyHit);
    bool MouseMove(const MouseInput& mouse, bool alreadyHit);
    bool MouseEnter();
    bool MouseLeave();

    Vector<RefPtr<PageHandler>> m_pageHandlers;
    Focusable* m_pSelectedElement = nullptr;
    Focusable* m_pMouseOverElement = nullptr;
    Focusable* m_pMouseDownElement = nullptr;
    Focusable* m_pMouseCaptor = nullptr;
    bool m_isOverlapped = false;
    Vector<Area*> m_mouseCursors;   // not owned

private:
    template <class Call> bool NotifyHandlers(Call call);
    Focusable* FindElementUnder(const MouseInput& mouse, bool alreadyHit, bool pressing);
    void LeaveMouseOver();
};

class Button : public Area
{
    TUFFA_POOLED_CLASS(Button)
    TUFFA_ACCEPTS(Button)
public:
    static const int ms_defaultTimings[5];

    Button();
    const AreaType& GetType() const override;
    bool IsKindOf(const AreaType& type) const override;
    void CopyFrom(const EngineObject* other) override;
    void SetPlaying(bool playing, bool force) override;
    void SetState(int stateIndex, bool runActions, bool play);
    unsigned int GetNextTimingStop(unsigned int time) const;

    Vector<int> m_timings;  // the frame where each visual state's stretch starts
};

class CheckBox : public Button
{
    TUFFA_POOLED_CLASS(CheckBox)
    TUFFA_ACCEPTS(CheckBox)
public:
    static const int ms_defaultTimings[10];

    CheckBox();
    const AreaType& GetType() const override;
    bool IsKindOf(const AreaType& type) const override;
};

class CursorProperties : public PropertyObject
{
public:
    Point m_drawOffset;
};

class Cursor : public Area
{
    TUFFA_POOLED_CLASS(Cursor)
    TUFFA_ACCEPTS(Cursor)
public:
    const AreaType& GetType() const override;
    bool IsKindOf(const AreaType& type) const override;
    void CopyFrom(const EngineObject* other) override;
    void Draw() override;

    CursorProperties m_properties;
};

} // namespace tuffa
