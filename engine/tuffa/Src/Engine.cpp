/*=============================================================================
    Engine.cpp: the UI engine singleton (loading and unloading packages) and
    the page stack.
=============================================================================*/
#include "TuffaPrivate.h"

namespace tuffa
{

using namespace loadpackageerrors;

// ----------------------------------------------------------------------------
// Engine.
// ----------------------------------------------------------------------------
Engine::Engine()
{
    DisplayStack::ms_singleton = new DisplayStack();
    TimingStrategyManager::ms_singleton = new TimingStrategyManager();
    StringServer::ms_singleton = new StringServer();
    DuplicateAreaManager::ms_singleton = new DuplicateAreaManager();
    MaterialManager::ms_singleton = new MaterialManager();
}

template <class T>
static void DeleteSingleton()
{
    delete T::ms_singleton;
    T::ms_singleton = nullptr;
}

Engine::~Engine()
{
    while (!m_packageBank.empty())
    {
        Package* package = m_packageBank.back();
        m_packageBank.pop_back();
        m_pageStack.RemovePage(nullptr);
        if (DuplicateAreaManager::ms_singleton)
            DuplicateAreaManager::ms_singleton->RemoveDuplicatedAreas(package);
        delete package;
    }
    DeleteSingleton<DuplicateAreaManager>();
    DeleteSingleton<DisplayStack>();
    DeleteSingleton<TimingStrategyManager>();
    DeleteSingleton<StringServer>();
    DeleteSingleton<MaterialManager>();
}

Package* Engine::LoadPackage(const FileName* base, const char* name, LoadErrorId& error)
{
    FileName* file = MakeFileNameOf(FILE_CATEGORY_PACKAGE);
    if (!file)
    {
        error = OUT_OF_MEMORY;
        return nullptr;
    }
    file->SetIdentifier(base, name);
    Package* package = LoadPackage(base, file, error);
    delete file;
    return package;
}

Package* Engine::LoadPackage(const FileName* fileName, LoadErrorId& error)
{
    return LoadPackage(fileName, fileName, error);
}

Package* Engine::LoadPackage(const FileName* rootFileName, const FileName* fileName, LoadErrorId& error)
{
    Factory* factory = Factory::S();
    Package* package = factory ? factory->MakePackage() : nullptr;
    if (!package)
    {
        error = OUT_OF_MEMORY;
        return nullptr;
    }
    package->SetFileName(fileName->GetIdentifier());
    if (fileName->GetFileType() == PACKAGE_TFM)
    {
        delete package;
        error = XML_SUPPORT_DISABLED;
        return nullptr;
    }
    BinaryLoadVisitor* reader = factory->MakeBinaryLoadVisitor(package, rootFileName, m_packageBank);
    if (!reader)
    {
        delete package;
        error = OUT_OF_MEMORY;
        return nullptr;
    }
    error = reader->Open(fileName);
    if (error == SUCCESS)
    {
        package->Accept(*reader);
        reader->Close();
        error = reader->GetLoadError();     // a body that failed keeps nothing, like a bad header
    }
    delete reader;
    if (error != SUCCESS)
    {
        delete package;
        return nullptr;
    }
    m_packageBank.push_back(package);
    if (DisplayStack* display = DisplayStack::ms_singleton)
    {
        display->m_displayWidth = package->m_properties.m_displayWidth;
        display->m_displayHeight = package->m_properties.m_displayHeight;
    }
    if (package->GetStringTable() && StringServer::ms_singleton)
        StringServer::ms_singleton->RegisterStringTable(package->GetStringTable());
    return package;
}

void Engine::UnloadPackage(Package*& package)
{
    if (!package)
        return;
    if (package->GetStringTable() && StringServer::ms_singleton)
        StringServer::ms_singleton->UnRegisterStringTable(package->GetStringTable());
    m_packageBank.remove(package);
    // Its pages leave the stack first: the stack must never point into a dead package.
    for (Area* area : package->m_areas)
        if (area->IsKindOf(AreaType::PAGE))
            m_pageStack.RemovePage(static_cast<Page*>(area));
    if (DuplicateAreaManager::ms_singleton)
        DuplicateAreaManager::ms_singleton->RemoveDuplicatedAreas(package);
    delete package;
    package = nullptr;
}

// ----------------------------------------------------------------------------
// Page stack.
// ----------------------------------------------------------------------------
PageStack::PageStack(bool notifyPage, bool controlPlay) : m_notifyPage(notifyPage), m_controlPlay(controlPlay)
{
    m_pages.reserve(10);
}

void PageStack::FindTopLevelPage()
{
    m_topLevelPage = 0;
    for (size_t i = m_pages.size(); i-- > 0;)
        if (m_pages[i].m_isTopLevel)
        {
            m_topLevelPage = int(i);
            return;
        }
}

void PageStack::MovePointerOn(Page* page)
{
    MouseInput move;
    move.m_position = m_mousePosition;
    page->MouseMove(move, false);
}

void PageStack::Push(Page* page, bool topLevel, signed char priority)
{
    if (!page)
        return;
    size_t position = m_pages.size();
    while (position > 0 && m_pages[position - 1].m_priority > priority)
        --position;
    const bool isTopLevel = topLevel || m_pages.empty();
    if (m_notifyPage)
        for (size_t i = position; i-- > size_t(m_topLevelPage);)
        {
            if (isTopLevel)
                m_pages[i].m_page->Exit();
            else
                m_pages[i].m_page->Overlapped(*page);
        }
    m_pages.insert(m_pages.begin() + ptrdiff_t(position), ManagedPage{page, isTopLevel, priority});
    if (isTopLevel && int(position) > m_topLevelPage)
        m_topLevelPage = int(position);
    else if (int(position) <= m_topLevelPage && m_pages.size() > 1)
        FindTopLevelPage();     // an entry inserted below moved the top-level one up
    if (m_notifyPage)
        page->Enter();
    if (m_controlPlay)
    {
        page->SetTime(0, true, false);
        page->SetPlaying(true, false);
    }
    MovePointerOn(page);
}

Page* PageStack::Pop(bool untilTopLevel, signed char priority)
{
    Page* lastRemoved = nullptr;
    size_t removedTopLevelAt = SIZE_MAX;
    for (;;)
    {
        size_t index = m_pages.size();
        while (index > 0 && m_pages[index - 1].m_priority > priority)
            --index;
        if (index == 0)
            break;
        --index;
        const ManagedPage removed = m_pages[index];
        m_pages.erase(m_pages.begin() + ptrdiff_t(index));
        lastRemoved = removed.m_page;
        if (removed.m_page == m_mouseOverPage)
            MouseLeave();
        if (m_notifyPage)
            removed.m_page->Exit();
        if (removed.m_isTopLevel)
        {
            removedTopLevelAt = index;
            break;
        }
        if (m_notifyPage)
            for (size_t i = index; i-- > 0;)
            {
                m_pages[i].m_page->UnOverlapped(*removed.m_page);
                if (m_pages[i].m_isTopLevel)
                    break;
            }
        if (!untilTopLevel)
            break;
    }
    FindTopLevelPage();
    if (removedTopLevelAt != SIZE_MAX)
        for (size_t i = size_t(m_topLevelPage); i < removedTopLevelAt && i < m_pages.size(); ++i)
        {
            if (m_controlPlay)
                m_pages[i].m_page->SetTime(0, true, false);
            if (m_notifyPage)
                m_pages[i].m_page->Enter();
        }
    if (!m_pages.empty())
        MovePointerOn(m_pages.back().m_page);
    return lastRemoved;
}

Page* PageStack::Peek(bool topLevelOnly, signed char priority) const
{
    if (m_pages.empty())
        return nullptr;
    if (!topLevelOnly)
    {
        for (size_t i = m_pages.size(); i-- > 0;)
            if (m_pages[i].m_priority <= priority)
                return m_pages[i].m_page;
        return nullptr;
    }
    for (size_t i = std::min(size_t(m_topLevelPage) + 1, m_pages.size()); i-- > 0;)
        if (m_pages[i].m_isTopLevel && m_pages[i].m_priority <= priority)
            return m_pages[i].m_page;
    return nullptr;
}

void PageStack::RemovePage(const Page* page)
{
    for (size_t i = m_pages.size(); i-- > 0;)
        if (!page || m_pages[i].m_page == page)
        {
            if (m_pages[i].m_page == m_mouseOverPage)
                m_mouseOverPage = nullptr;
            m_pages.erase(m_pages.begin() + ptrdiff_t(i));
        }
    FindTopLevelPage();
}

static void ResetDisplayForFrame(DisplayStack& display)
{
    display.m_setMaskZ = display.m_useMaskZ = 1.0f;
    display.m_deltaZ = 0.01f;
    display.m_maskModes[display.m_currentMaskMode] = NOMASK;
    display.m_lastMaskModes[display.m_currentMaskMode] = NOMASK;
    display.m_isMaskModeDirty = true;
    display.m_lastBlendingMode = display.m_lastAddressingModeU = display.m_lastAddressingModeV = -1;
}

void PageStack::Draw()
{
    DisplayStack* display = DisplayStack::ms_singleton;
    Render* render = Render::ms_singleton;
    if (!display || !render)
        return;
    ResetDisplayForFrame(*display);
    render->BeginRendering();
    for (size_t i = size_t(m_topLevelPage); i < m_pages.size(); ++i)
    {
        Page* page = m_pages[i].m_page;
        if (const DisplayConfiguration* config = page->GetDisplayConfiguration())
            display->SetDisplay(int16_t(config->GetDisplayWidth()), int16_t(config->GetDisplayHeight()),
                                int16_t(config->GetDisplayOffsetX()), int16_t(config->GetDisplayOffsetY()));
        render->BeginPageRendering();
        page->Draw();
        render->EndPageRendering();
    }
    if (!m_pages.empty())
    {
        Page* top = m_pages.back().m_page;
        if (const DisplayConfiguration* config = top->GetDisplayConfiguration())
            display->SetDisplay(int16_t(config->GetDisplayWidth()), int16_t(config->GetDisplayHeight()), 0, 0);
        render->BeginPageRendering();
        top->DrawMouseCursor(m_mousePosition);
        render->EndPageRendering();
    }
    render->EndRendering();
}

void PageStack::Tick(unsigned int deltaMs)
{
    for (size_t i = size_t(m_topLevelPage); i < m_pages.size(); ++i)
        m_pages[i].m_page->Tick(deltaMs);
}

template <class Visit>
bool PageStack::WalkInput(Visit visit)
{
    for (size_t i = m_pages.size(); i-- > 0;)
    {
        if (i >= m_pages.size())
            continue;   // a handler popped pages while the event ran
        const ManagedPage entry = m_pages[i];
        if (visit(*entry.m_page))
            return true;
        if (entry.m_isTopLevel || entry.m_page->HasFocusableElement())
            return false;
    }
    return false;
}

bool PageStack::KeyDown(const KeyInput& key)
{
    return WalkInput([&](Page& page) { return page.KeyDown(key, true); });
}

bool PageStack::KeyUp(const KeyInput& key)
{
    return WalkInput([&](Page& page) { return page.KeyUp(key, true); });
}

bool PageStack::MouseDown(const MouseInput& mouse)
{
    m_mousePosition = mouse.m_position;
    return WalkInput([&](Page& page) {
        MouseInput copy = mouse;
        page.ApplyDisplayOffsetToMouse(copy);
        return page.MouseDown(copy, true, false);
    });
}

bool PageStack::MouseUp(const MouseInput& mouse)
{
    m_mousePosition = mouse.m_position;
    return WalkInput([&](Page& page) {
        MouseInput copy = mouse;
        page.ApplyDisplayOffsetToMouse(copy);
        return page.MouseUp(copy, true, false);
    });
}

static bool Inside(const Rect& r, const Point& p)
{
    return r.m_left <= p.x && p.x <= r.m_right && r.m_top <= p.y && p.y <= r.m_bottom;
}

bool PageStack::MouseMove(const MouseInput& mouse)
{
    m_mousePosition = mouse.m_position;
    return WalkInput([&](Page& page) {
        MouseInput copy = mouse;
        page.ApplyDisplayOffsetToMouse(copy);
        Rect box;
        page.GetBoundingBox(box, false);
        if (Inside(box, copy.m_position))
        {
            if (m_mouseOverPage != &page)
            {
                if (m_mouseOverPage)
                    m_mouseOverPage->MouseLeave();
                m_mouseOverPage = &page;
                page.MouseEnter();
            }
        }
        else if (m_mouseOverPage == &page)
        {
            page.MouseLeave();
            m_mouseOverPage = nullptr;
        }
        return page.MouseMove(copy, false);
    });
}

void PageStack::MouseLeave()
{
    m_mousePosition = Point(32767, 32767);
    if (!m_mouseOverPage)
        return;
    Page* page = m_mouseOverPage;
    m_mouseOverPage = nullptr;
    page->MouseLeave();
}

} // namespace tuffa
