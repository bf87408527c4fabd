/*=============================================================================
    Duplicate.h: area duplication.

    A link flagged to use a duplicated area gets its own copy of its target:
    a new area in the target's package, uniquely named "<id>_copy", holding
    clones of the target's duplicatable elements and the very same objects
    for the others, with every area the cloned widgets link to copied too.
    The same walk first runs in counting mode so the pools can be sized for
    exactly what it will make.

    The copies a load makes are recorded per package. A copy lists shared
    elements that belong to its source area, so before a copy is destroyed
    its shared elements are taken out: each element dies once.

    A package whose links lead from an area being copied back to itself
    would be copied without end: the walk refuses such a cycle and reports
    it (HasCycle), and the reader then refuses the package.
=============================================================================*/
#pragma once

#include "TuffaMemory.h"
#include "Geometry.h"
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
#include "TextCommands.h"
#include "Serialize.h"
#include "LinkVisitors.h"

#include "TuffaObject.h"

namespace tuffa
{

class AreaLink;
class InstanceCountVisitor;

class AreaCloningProcess;

class DuplicateAreaProcessCallback
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~DuplicateAreaProcessCallback() {}
    virtual Area* OnStartAreaToDuplicate(Package* package, Area* area, const Vector<AreaLink*>* links) = 0;
    virtual void OnFinishAreaToDuplicate() = 0;
    virtual void OnVisitNonDuplicatableElement(Element* element) = 0;
    virtual void OnVisitDuplicatableElement(Element* element) = 0;
};

class AreaCloningProcess : public DuplicateAreaProcessCallback
{
public:
    using DuplicatedArea = ::tuffa::DuplicatedArea;
    struct AreaNode
    {
        Package* m_package;
        Area* m_area;
        Area* m_sourceArea;
        Vector<AreaLink*> m_links;
    };

    explicit AreaCloningProcess(Vector<DuplicatedArea>& record) : m_record(record) {}

    Area* OnStartAreaToDuplicate(Package* package, Area* area, const Vector<AreaLink*>* links) override;
    void OnFinishAreaToDuplicate() override;
    void OnVisitNonDuplicatableElement(Element* element) override;
    void OnVisitDuplicatableElement(Element* element) override;

    void PushArea(Package* package, Area* copy, Area* source, const Vector<AreaLink*>* links);
    void PopArea() { m_areaStack.pop_back(); }
    void GetCurrentArea(Package*& package, Area*& copy, Area*& source) const;

    Vector<AreaNode> m_areaStack;
    Vector<DuplicatedArea>& m_record;
};

class AreaCloningCountProcess : public DuplicateAreaProcessCallback
{
public:
    explicit AreaCloningCountProcess(InstanceCountVisitor* counter) : m_counter(counter) {}

    Area* OnStartAreaToDuplicate(Package* package, Area* area, const Vector<AreaLink*>* links) override;
    void OnFinishAreaToDuplicate() override {}
    void OnVisitNonDuplicatableElement(Element*) override {}
    void OnVisitDuplicatableElement(Element* element) override;

    InstanceCountVisitor* m_counter;
};

// What recursive duplication walks share: the areas being copied (to refuse
// cycles) and whether one was met.
struct DuplicationTrail
{
    Vector<const Area*> m_inProgress;
    bool m_hasCycle = false;
};

class DuplicateRecursiveVisitor : public ForwardingVisitor
{
public:
    DuplicateRecursiveVisitor(DuplicateAreaProcessCallback* callback, DuplicationTrail* trail = nullptr);

    virtual void StartVisit(Package* package, Area* area, const Vector<AreaLink*>* links);
    virtual void SetForceFocusableDuplication(bool force) { m_forceFocusableDuplication = force; }
    virtual bool GetForceFocusableDuplication() const { return m_forceFocusableDuplication; }
    bool HasCycle() const { return m_trail->m_hasCycle; }

    void VisitArea(Area* area) override;
    void VisitElement(Element* element) override;
    void VisitAreaInstance(AreaInstance* instance) override;
    void VisitEditBox(EditBox* editBox) override;
    void VisitAreaLink(AreaLink* link) override;

    Map<Area*, Vector<AreaLink*>> m_linksByArea;
    DuplicateAreaProcessCallback* m_callback;   // not owned
    bool m_isVisitingCopy = false;
    bool m_forceFocusableDuplication = false;

private:
    DuplicationTrail m_ownTrail;
    DuplicationTrail* m_trail;
};

// Finds, in a whole package, the links flagged for duplication.
class DuplicateAreaVisitor : public WidgetVisitor
{
public:
    explicit DuplicateAreaVisitor(DuplicateRecursiveVisitor* recursive) : m_recursiveVisitor(recursive) {}

    void VisitAreaInstance(AreaInstance* instance) override;
    void VisitEditBox(EditBox* editBox) override;
    void VisitListBox(ListBox* listBox) override;
    void VisitAreaLink(AreaLink* link) override;

    DuplicateRecursiveVisitor* m_recursiveVisitor;  // not owned
};

// Deep copy of one element of a source area, for its copy.
class ElementCloningVisitor : public ConstForwardingVisitor
{
public:
    ElementCloningVisitor(Area* copy, const Area* source) : m_area(copy), m_sourceArea(source) {}

    Element* CloneElement(const Element* source);

    void VisitElement(const Element* element) override;
    void VisitImage(const Image* w) override { CopyWidget(w); }
    void VisitPlaceholder(const Placeholder* w) override { CopyWidget(w); }
    void VisitRectShape(const RectShape* w) override { CopyWidget(w); }
    void VisitText(const Text* w) override { CopyWidget(w); }
    void VisitRichText(const RichText* w) override { CopyWidget(w); }
    void VisitAreaInstance(const AreaInstance* w) override;
    void VisitEditBox(const EditBox* w) override;
    void VisitListBox(const ListBox* w) override;
    void VisitSlider(const Slider* w) override;
    void VisitAreaLink(const AreaLink* link) override;
    void VisitKeyframe(const Keyframe* keyframe) override;
    void VisitActionGotoFrame(const ActionGotoFrame* a) override { CloneAction(a); }
    void VisitActionStop(const ActionStop* a) override { CloneAction(a); }
    void VisitActionContinue(const ActionContinue* a) override { CloneAction(a); }
    void VisitActionPushPage(const ActionPushPage* a) override { CloneAction(a); }
    void VisitActionPopPage(const ActionPopPage* a) override { CloneAction(a); }
    void VisitActionEventHandler(const ActionEventHandler* handler) override;

    Area* m_area;
    const Area* m_sourceArea;
    Element* m_element = nullptr;
    Widget* m_widget = nullptr;
    Keyframe* m_keyframe = nullptr;
    State* m_state = nullptr;
    Action* m_action = nullptr;
    AreaLink* m_areaLink = nullptr;
    EventHandler* m_eventHandler = nullptr;

private:
    void CopyWidget(const Widget* source);
    void CopyLink(AreaLink& target, const AreaLink& source);
    void CloneAction(const Action* source);
};

class ElementCloningCountVisitor : public Visitor
{
public:
    explicit ElementCloningCountVisitor(InstanceCountVisitor* counter) : m_counter(counter) {}
    void CountElement(Element* element);

    InstanceCountVisitor* m_counter;

private:
    void CountWidget(Widget* widget);
    void CountState(State* state);
    void CountAction(Action* action);
};

class ElementCloningLinkVisitor : public Visitor
{
public:
    ElementCloningLinkVisitor(Area* copy, Area* source) : m_area(copy), m_sourceArea(source) {}
    void StartLinkSolving();

    Area* m_area;
    Area* m_sourceArea;
};

class DuplicateAreaManager : public Singleton<DuplicateAreaManager>
{
    TUFFA_HEAP_OPERATORS
public:
    ~DuplicateAreaManager();

    void RegisterAreaToDuplicate(AreaLink* link);
    void ClearAreasToDuplicate();
    // Forgets the links registered from the given index on (their owners are gone).
    void ForgetAreasToDuplicateFrom(size_t index);
    // False when the registered links lead into a cycle of copies.
    bool PerformAreaDuplication(Package* package, bool discardRecord);
    void RemoveDuplicatedAreas(Package* package);
    void RemoveDuplicatedAreas(Package* package, Area* area);
    // Copies one link's area at run time for an owner that removes exactly
    // those copies itself (RemoveOwnedCopies); they are recorded under the
    // link's package too, so a package that goes first takes them with it.
    bool DuplicateForOwner(AreaLink* link, Vector<DuplicatedArea>& copies);
    // Removes the owner's copies that are still recorded, each once.
    void RemoveOwnedCopies(Vector<DuplicatedArea>& copies);
    // A package is going away: the copies it holds give back their shared elements first.
    void OnPackageDestroyed(Package* package);
    size_t GetNbAreasToDuplicate() const { return m_areasToDuplicate ? m_areasToDuplicate->size() : 0; }

    Vector<AreaLink*>* m_areasToDuplicate = nullptr;
    Map<Package*, Vector<DuplicatedArea>*> m_copiesByPackage;
};

} // namespace tuffa
