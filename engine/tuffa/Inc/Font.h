/*=============================================================================
    Font.h: fonts as packages hold them, and the font server that shares
    them. A font is reference-counted: the server holds one reference, each
    package using it another; CleanupFonts drops the fonts only the server
    still holds.
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

class FontFamily;

struct FontType
{
    enum : int32_t { PIXMAP = 0, NB_TYPES = 3 };
    constexpr FontType(int32_t value = PIXMAP) : m_value(value) {}
    constexpr operator int32_t() const { return m_value; }
    int32_t m_value;
};

class Font : public RefCounted, public Acceptor
{
public:
    static void* operator new(size_t size) noexcept { return ::tuffa::Malloc(size, nullptr); }
    static void operator delete(void* block) noexcept { ::tuffa::Free(block); }

    static constexpr int NAME_LENGTH = 64;

    Font() { m_szName[0] = 0; }
    void Accept(Visitor& visitor) override { visitor.VisitFont(this); }
    void Accept(ConstVisitor& visitor) const override { visitor.VisitFont(this); }

    // Names longer than the field are cut.
    void SetName(const char* name);
    const char* GetName() const { return m_szName; }

    char m_szName[NAME_LENGTH + 1];
};

class FontFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~FontFactory() {}
    virtual Font* MakeFont(const FontType& type) = 0;
    virtual FontFamily* MakeFontFamily();
};

class FontServer
{
    TUFFA_HEAP_OPERATORS
public:
    static FontServer* S() { return ms_singleton; }
    static FontServer* CreateSingleton(FontFactory* factory);
    static void DeleteSingleton();

    explicit FontServer(FontFactory* factory) : m_factory(factory) {}
    ~FontServer();
    FontServer(const FontServer&) = delete;
    FontServer& operator=(const FontServer&) = delete;

    void AddFont(Font* font) { m_fonts.push_back(RefPtr<Font>(font)); }
    // Drops every font no one but the server holds.
    void CleanupFonts();
    size_t GetNbFonts() const { return m_fonts.size(); }
    FontFactory* GetFactory() const { return m_factory; }

    FontFactory* m_factory;     // owned
    Vector<RefPtr<Font>> m_fonts;

    static FontServer* ms_singleton;
};

} // namespace tuffa
