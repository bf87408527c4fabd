/*=============================================================================
    Area.cpp: areas: their elements, visibility, playing and time, and the
    bounding boxes of what they show.
=============================================================================*/
#include "TuffaPrivate.h"

#include <algorithm>

namespace tuffa
{

// Areas own a list of elements and drive them: visibility, playing, time and drawing enter at the
// area and are passed down in list order. The area keeps m_time and m_bPlaying itself, so Tick can
// advance the clock first and then send one value to all elements. An AreaLink points at an area
// and its package without deleting either, while its optional AreaLinkTags hold the file name and
// area id from which Resolve finds those pointers again. Relinking goes through SetArea, which
// keeps existing tags in step with the pointers.
TUFFA_DEFINE_POOL(Area)

const Rect Area::ms_defaultStaticBox(0, 100, 0, 100);
// Read by the AreaLink constructor, so a change affects links built afterwards and leaves existing
// ones as they are.
bool AreaLink::ms_defaultIsUsingDuplicatedArea = false;

Area::Area() : m_bVisible(true), m_bPlaying(true)
{
    m_properties.m_staticBox = ms_defaultStaticBox;
}

Area::~Area()
{
    for (Element* element : m_elements)
        delete element;
    m_elements.clear();
}

const AreaType& Area::GetType() const
{
    static const AreaType type(AreaType::AREA);
    return type;
}

bool Area::IsKindOf(const AreaType& type) const
{
    return type == AreaType::AREA;
}

// Copies the settings but not the element list, so the elements already in this area receive the
// copied playing flag and time. The cast is unchecked: other has to be an Area.
void Area::CopyFrom(const EngineObject* other)
{
    NamedObject::CopyFrom(other);
    const Area* source = static_cast<const Area*>(other);
    m_bVisible = source->m_bVisible;
    SetPlaying(source->m_bPlaying, false);
    // Has to precede SetTime, which hands m_timePerFrame to the elements together with the time.
    m_properties.m_timePerFrame = source->m_properties.m_timePerFrame;
    SetTime(source->m_time, false, false);
    m_properties.m_staticBox = source->m_properties.m_staticBox;
}

// Takes the element out without deleting it, so ownership passes to the caller. An element that is
// not in the list gives null and changes nothing.
Element* Area::RemoveElement(Element* element)
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it == m_elements.end())
        return nullptr;
    m_elements.erase(it);
    return element;
}

int Area::FindElementIndex(const Element* element) const
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    return it == m_elements.end() ? -1 : int(it - m_elements.begin());
}

Element* Area::FindElement(Id id) const
{
    for (Element* element : m_elements)
        if (element->GetId() == id)
            return element;
    return nullptr;
}

void Area::ReserveNbElement(int n)
{
    if (n > 0)
        m_elements.reserve(size_t(n));
}

void Area::SetVisible(bool visible, bool elementsToo)
{
    m_bVisible = visible;
    if (!elementsToo)
        return;
    for (Element* element : m_elements)
        element->SetVisible(visible);
}

void Area::SetPlaying(bool playing, bool force)
{
    // An unchanged flag ends the call before any widget is told. Setting force does not override
    // this; it is only handed on to the widgets.
    if (m_bPlaying == playing)
        return;
    m_bPlaying = playing;
    for (Element* element : m_elements)
        if (Widget* widget = element->GetWidget())
            widget->PropagatePlaying(playing, force);
}

void Area::SetTime(unsigned int timeMs, bool runActions, bool force)
{
    m_time = timeMs;
    // An action may move the area's time while it runs: every element gets the time set here.
    for (size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i]->SetTime(timeMs, m_properties.m_timePerFrame, runActions, force);
}

void Area::Tick(unsigned int deltaMs)
{
    if (m_bPlaying)
        m_time += deltaMs;
    // One copy serves the whole loop, so a change to m_time midway does not give later elements a
    // different time. A paused area still calls its elements, with the time standing still and
    // m_bPlaying false.
    const uint32_t time = m_time;
    for (size_t i = 0; i < m_elements.size(); ++i)
        m_elements[i]->SetTime(time, deltaMs, m_properties.m_timePerFrame, m_bPlaying);
}

void Area::Draw()
{
    if (!m_bVisible)
        return;
    for (Element* element : m_elements)
        element->Draw();
}

// A static area answers with its stored box at once. A dynamic one joins the boxes of its
// elements' widgets, hidden elements included, since visibility is not tested here.
void Area::GetBoundingBox(Rect& out, bool ignoreEmpty) const
{
    if (!IsSizeDynamic())
    {
        out = m_properties.m_staticBox;
        return;
    }
    // With ignoreEmpty, left and top start at 32767 so that the first box replaces them. One box
    // from 20 to 60 across gives left min(32767, 20) = 20 and right max(0, 60) = 60.
    out = ignoreEmpty ? Rect(32767, 0, 32767, 0) : Rect();
    for (const Element* element : m_elements)
    {
        const Widget* widget = element->GetWidget();
        if (!widget)
            continue;
        BoundingBox box;
        widget->GetBoundingBox(box);
        const Rect r = box.GetRect();
        out.m_left = std::min(out.m_left, r.m_left);
        out.m_right = std::max(out.m_right, r.m_right);
        out.m_top = std::min(out.m_top, r.m_top);
        out.m_bottom = std::max(out.m_bottom, r.m_bottom);
    }
    // An edge still at 32767 was lowered by no box, as in an area without widgets, which then ends
    // as 0, 0, 0, 0.
    if (out.m_left == 32767 || out.m_top == 32767)
        out.m_left = out.m_top = 0;
}

// ----------------------------------------------------------------------------
// Area links.
// ----------------------------------------------------------------------------
AreaLinkTags::AreaLinkTags() : m_packageFileName(MakeFileNameOf(FILE_CATEGORY_PACKAGE))
{
}

AreaLinkTags::~AreaLinkTags()
{
    delete m_packageFileName;
}

// Copies the identifier text into this object's own FileName. Sharing the pointer would make both
// destructors delete the same object.
AreaLinkTags& AreaLinkTags::operator=(const AreaLinkTags& other)
{
    if (this != &other)
    {
        SetPackageFileName(other.GetPackageFileName().c_str());
        m_areaId = other.m_areaId;
    }
    return *this;
}

string AreaLinkTags::GetPackageFileName() const
{
    return m_packageFileName ? m_packageFileName->GetIdentifier() : string();
}

void AreaLinkTags::SetPackageFileName(const char* name)
{
    if (m_packageFileName)
        m_packageFileName->SetIdentifier(name);
}

// Tries the current package before the bank. A named package that is not found fails, but a
// default area id succeeds with outArea null. If only the area is missing, the result is false
// while outPackage stays set, so callers should go by the return value.
bool AreaLinkTags::Resolve(Package*& outPackage, Area*& outArea, Package* current, const List<Package*>& bank) const
{
    outPackage = nullptr;
    outArea = nullptr;
    const string fileName = GetPackageFileName();
    const FileName* currentName = current ? current->GetFileName() : nullptr;
    if (currentName && m_packageFileName && m_packageFileName->IsEqual(currentName->GetIdentifier().c_str()))
        outPackage = current;
    else
        outPackage = FindPackageByFileName(bank, m_packageFileName);
    if (!fileName.empty() && !outPackage)
        return false;
    if (m_areaId == Id())
        return true;
    if (!outPackage)
        return false;
    outArea = outPackage->FindArea(m_areaId);
    return outArea != nullptr;
}

AreaLink::AreaLink()
    : m_isUsingDuplicatedArea(ms_defaultIsUsingDuplicatedArea), m_isAlreadyDuplicated(false),
      m_forceFocusableDuplication(false)
{
}

AreaLink::~AreaLink()
{
    DeleteLinkTags();
}

void AreaLink::DeleteLinkTags()
{
    DeleteAndClear(m_pLinkTags);
}

void AreaLink::SetArea(Package* package, Area* area)
{
    m_pPackage = package;
    m_pArea = area;
    if (!m_pLinkTags)
        return;
    const FileName* name = package ? package->GetFileName() : nullptr;
    m_pLinkTags->SetPackageFileName(name ? name->GetIdentifier().c_str() : "");
    m_pLinkTags->m_areaId = area ? area->GetId() : Id();
}

// The link borrows the strategy: CopyFrom shares the pointer and the destructor leaves it alone.
// Without a manager it is null, so users of the link test it first.
void AreaLink::SetTimingStrategy(const TimingStrategyType& type)
{
    TimingStrategyManager* manager = TimingStrategyManager::ms_singleton;
    m_pTimingStrategy = manager ? manager->GetTimingStrategy(type) : nullptr;
}

void AreaLink::CopyFrom(const EngineObject* other)
{
    EngineObject::CopyFrom(other);
    const AreaLink* source = static_cast<const AreaLink*>(other);
    m_pTimingStrategy = source->m_pTimingStrategy;
    m_pArea = source->m_pArea;
    m_pPackage = source->m_pPackage;
    if (!source->m_pLinkTags)
        DeleteLinkTags();
    else
    {
        // Existing tags are reused and overwritten; new ones are made only when this link had
        // none. The area and package pointers above are simply shared with the source.
        if (!m_pLinkTags)
            m_pLinkTags = new AreaLinkTags();
        if (m_pLinkTags)
            *m_pLinkTags = *source->m_pLinkTags;
    }
    m_isUsingDuplicatedArea = source->m_isUsingDuplicatedArea;
    m_isAlreadyDuplicated = source->m_isAlreadyDuplicated;
    m_forceFocusableDuplication = source->m_forceFocusableDuplication;
}

} // namespace tuffa
