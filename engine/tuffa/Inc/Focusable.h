/*=============================================================================
    Focusable.h: elements that take focus and input. A focusable carries its
    interaction bits, four neighbour links (read as identifiers, resolved
    after its page is read) and a stack of event handlers; its dispatch
    operations offer an event to those handlers, newest first.
=============================================================================*/
#pragma once

#include "Element.h"

namespace tuffa
{

// Adds focus and input to Element. The status accessors are virtual because PageFocusable answers
// them from an embedded page too, so outside code should call them and not read the bits.
class Focusable : public Element
{
    TUFFA_POOLED_CLASS(Focusable)
    TUFFA_ACCEPTS(Focusable)
public:
    // The first four values index the neighbour arrays. NO_DIRECTION is 4, one past their last
    // slot, so it must never reach GetNeighbor or the other neighbour accessors, which do not
    // check their index.
    enum TDirection : int32_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, NO_DIRECTION = 4 };

    Focusable();
    // Element owns its widget and keyframes through raw pointers, so a memberwise copy would
    // delete them twice. CopyFrom is the way to duplicate.
    Focusable(const Focusable&) = delete;
    Focusable& operator=(const Focusable&) = delete;

    const ElementType& GetType() const override;
    // Element's version accepts ELEMENT alone, so each class in this file overrides it. Test with
    // this before a downcast, since GetType gives just one number.
    bool IsKindOf(const ElementType& type) const override;
    void CopyFrom(const EngineObject* other) override;

    virtual bool IsDefault() const { return m_bDefault; }
    virtual void SetDefault(bool isDefault) { m_bDefault = isDefault; }
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void Enable(bool enabled);
    virtual bool IsPressed() const { return m_bPressed; }
    virtual void SetPressed(bool pressed);
    virtual bool IsSelected() const { return m_bSelected; }
    virtual void SetSelected(bool selected);
    virtual bool IsOver() const { return m_bOver; }
    virtual void SetOver(bool over);
    virtual int GetStateIndex() const;
    virtual bool SetFocus(TDirection direction, Focusable* from, PageInstance* pageInstance);
    virtual bool KillFocus();
    virtual bool Activate();
    virtual bool Escape();

    // The next enabled neighbour in a direction takes the focus; null when none.
    Focusable* ChangeFocus(TDirection direction, Focusable* from, PageInstance* pageInstance);
    Focusable* GetNeighbor(int direction) const { return m_axNeighbor[direction]; }
    void SetNeighbor(int direction, Focusable* neighbor) { m_axNeighbor[direction] = neighbor; }
    Id GetNeighborTag(int direction) const { return m_neighborTags[direction]; }
    void SetNeighborTag(int direction, Id tag) { m_neighborTags[direction] = tag; }

    // Appends, so index 0 is the oldest handler. After three pushes the handler at index 2 is the
    // first to be offered an event.
    void PushEventHandler(const RefPtr<EventHandler>& handler) { m_handlers.push_back(handler); }
    void PopAllEventHandlers() { m_handlers.clear(); }
    // Returns a counted reference by value, so the handler stays alive for the caller even if
    // PopAllEventHandlers runs meanwhile. The index is not checked.
    RefPtr<EventHandler> GetEventHandler(int index) const { return m_handlers[size_t(index)]; }
    int GetNbEventHandlers() const { return int(m_handlers.size()); }

    bool NotifySetFocus();
    bool NotifyKillFocus();
    bool NotifyActivate();
    bool NotifyEscape();
    bool KeyDown(const KeyInput& key);
    bool KeyUp(const KeyInput& key);
    bool MouseDown(const MouseInput& mouse);
    bool MouseUp(const MouseInput& mouse);
    bool MouseDoubleClick(const MouseInput& mouse);
    bool MouseMove(const MouseInput& mouse);
    bool MouseEnter();
    bool MouseLeave();

    // Shares its indices with m_axNeighbor: the identifier in slot 2 (LEFT) is the one resolved
    // into m_axNeighbor[2].
    Id m_neighborTags[4];
    // Hides Element::m_handlers, which is a pointer to a list of draw handlers. Inside this class
    // the bare name means event handlers; draw handlers go through PushDrawHandler.
    Vector<RefPtr<EventHandler>> m_handlers;
    Focusable* m_axNeighbor[4];
    // The five bits have no initializers, so their starting values are up to the constructor. No
    // pointer or non-const reference can be bound to a bit-field.
    bool m_bDefault : 1;
    bool m_bEnabled : 1;
    bool m_bPressed : 1;
    bool m_bSelected : 1;
    bool m_bOver : 1;
};

} // namespace tuffa

namespace tuffa
{

// An element whose widget is a page instance: its status bits combine its
// own with those of the embedded page's focusables.
class PageFocusable : public Focusable
{
    TUFFA_POOLED_CLASS(PageFocusable)
    TUFFA_ACCEPTS(PageFocusable)
public:
    const ElementType& GetType() const override;
    bool IsKindOf(const ElementType& type) const override;

    bool IsDefault() const override;
    bool IsEnabled() const override;
    bool IsPressed() const override;
    bool IsSelected() const override;
    bool IsOver() const override;
    void Enable(bool enabled) override;
    void SetPressed(bool pressed) override;
    void SetSelected(bool selected) override;
    void SetOver(bool over) override;
    bool SetFocus(TDirection direction, Focusable* from, PageInstance* pageInstance) override;
    bool KillFocus() override;
    virtual bool NotifyEnterPageInstance(PageInstance* pageInstance, Focusable* from);

    Page* GetInnerPage() const;

private:
    template <class Test> bool AnyInner(Test test) const;
    // Takes the same arguments as SetFocus, so the choice can depend on the direction of entry and
    // on the element being left.
    Focusable* ChooseInnerElement(TDirection direction, Focusable* from, PageInstance* pageInstance);
};

class Checkable : public Focusable
{
    TUFFA_POOLED_CLASS(Checkable)
    TUFFA_ACCEPTS(Checkable)
public:
    const ElementType& GetType() const override;
    bool IsKindOf(const ElementType& type) const override;
    void CopyFrom(const EngineObject* other) override;
    int GetStateIndex() const override;
    bool Activate() override;
    // Virtual so that Radioable can bring its group into the change. Writing m_bChecked directly
    // would bypass that.
    virtual void SetChecked(bool checked);
    bool IsChecked() const { return m_bChecked; }

    bool m_bChecked = false;
};

// Its group is every radioable reachable through neighbour links.
class Radioable : public Checkable
{
    TUFFA_POOLED_CLASS(Radioable)
    TUFFA_ACCEPTS(Radioable)
public:
    const ElementType& GetType() const override;
    bool IsKindOf(const ElementType& type) const override;
    bool Activate() override;
    // Links need not be mutual, so groups can differ by starting point. If A links to B but B has
    // no links, A's group holds both, while B's group holds B alone.
    void SetChecked(bool checked) override;
};

} // namespace tuffa
