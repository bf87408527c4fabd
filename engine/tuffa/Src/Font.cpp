#include "TuffaPrivate.h"

#include <cstring>

namespace tuffa
{

FontServer* FontServer::ms_singleton = nullptr;

void Font::SetName(const char* name)
{
    std::strncpy(m_szName, name ? name : "", NAME_LENGTH);
    m_szName[NAME_LENGTH] = 0;
}

FontFamily* FontFactory::MakeFontFamily()
{
    return new FontFamily();
}

FontServer* FontServer::CreateSingleton(FontFactory* factory)
{
    DeleteSingleton();
    ms_singleton = new FontServer(factory);
    return ms_singleton;
}

void FontServer::DeleteSingleton()
{
    DeleteAndClear(ms_singleton);
}

FontServer::~FontServer()
{
    m_fonts.clear();
    delete m_factory;
}

void FontServer::CleanupFonts()
{
    Vector<RefPtr<Font>> kept;
    for (RefPtr<Font>& font : m_fonts)
        if (font && font->GetRefCount() >= 2)
            kept.push_back(font);
    m_fonts.swap(kept);
}

} // namespace tuffa
