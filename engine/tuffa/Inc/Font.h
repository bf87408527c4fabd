/*=============================================================================
    Font.h: bitmap fonts and the font server that shares them.

    A pixmap font is a set of glyph rectangles cut from texture pages, read
    from a ".tft" font file in either byte order (a zero byte-order marker
    means the console's own, big-endian). Characters map to glyphs through a
    two-level table: one block of 256 indices per used high byte.

    Fonts are reference-counted: the server holds one reference to every
    font it loaded, each package one per font it uses; CleanupFonts drops
    the fonts only the server still holds.

    Everything a font file says is checked before it is used: counts and
    lengths against the bytes left, glyph indices against the glyph count,
    page indices against the page count. A file that breaks any of these,
    or ends early, does not load.
=============================================================================*/
#pragma once

#include "Display.h"
#include "TuffaObject.h"
#include "Geometry.h"

namespace tuffa
{

class FileName;
class FontFamily;
class Material;
class ReadArchive;

struct FontType
{
    enum : int32_t { PIXMAP = 0, VECTOR = 1, EXTERNAL = 2, NB_TYPES = 3 };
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

    struct Padding
    {
        uint8_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
    };

    struct Style
    {
        float m_fontScale = 1.0f;
        ScreenColor m_color;
        float m_trackingRatio = 0.0f;
        bool m_bold : 1 = false;
        bool m_italic : 1 = false;
        bool m_underlined : 1 = false;
    };

    Font() { m_szName[0] = 0; }

    virtual bool Load(const FileName* file, const char* name, Package* package) = 0;
    virtual void DrawString(const char16_t* text, int x, int y, const Style& style, float spaceExtra, int count) = 0;
    virtual int GetCharLength(char16_t c) const = 0;
    virtual int GetStringLength(const char16_t* text) const = 0;
    virtual bool IsScalable() const = 0;
    virtual FontType GetType() const = 0;
    virtual bool IsKindOf(FontType) const { return false; }
    void Accept(Visitor& visitor) override { visitor.VisitFont(this); }
    void Accept(ConstVisitor& visitor) const override { visitor.VisitFont(this); }

    // Names longer than the field are cut.
    void SetName(const char* name);
    const char* GetName() const { return m_szName; }
    void SetMetrics(int size, const Padding& padding);

    char m_szName[NAME_LENGTH + 1];
    uint8_t m_size = 0;
    Padding m_padding;
};

class GlyphTable
{
public:
    GlyphTable() : m_table{} {}
    ~GlyphTable();
    GlyphTable(const GlyphTable&) = delete;
    GlyphTable& operator=(const GlyphTable&) = delete;

    uint16_t GetGlyphIndex(char16_t c) const;
    bool AddCharacter(char16_t c, uint16_t index, bool isDefault);
    bool UseNewBlock(uint8_t highByte);

    uint16_t* m_table[256];     // owned blocks of 256 glyph indices
    uint16_t m_unknownCharIndex = 0;
};

class GlyphFont : public Font
{
public:
    struct GlyphMetrics
    {
        uint16_t m_char = 0;
        uint8_t m_width = 0, m_height = 0;
        int8_t m_left = 0, m_top = 0;
        uint8_t m_advance = 0;
        float m_u1TexCoord = 0, m_v1TexCoord = 0, m_u2TexCoord = 0, m_v2TexCoord = 0;
        uint16_t m_pageIndex = 0;
    };

    ~GlyphFont() override;
    // The glyph of a character; null only for a font without glyphs.
    const GlyphMetrics* GetGlyph(char16_t c) const;
    // Whether a printable character has a glyph of its own: the font's table
    // gives a character without one the glyph of the unprintable character 0.
    bool HasGlyph(char16_t c) const { return c <= 32 || m_glyphTable.GetGlyphIndex(c) != m_glyphTable.GetGlyphIndex(0); }

    uint16_t m_nbGlyph = 0;
    GlyphMetrics* m_glyphMetrics = nullptr;     // owned
    GlyphTable m_glyphTable;
    float m_underlinePos = 0.0f;
    float m_underlineThick = 0.0f;
};

class PixmapFont : public GlyphFont
{
public:
    enum TextureFormat : int32_t { TGA = 0, TGA32 = 1, DXT3 = 2, NB_TEXTUREFORMATS = 3 };
    struct TextureInfo
    {
        FileName* m_textureFileName = nullptr;     // owned
        Material* m_material = nullptr;            // owned
    };
    static constexpr int16_t MIN_VERSION = 110;
    static constexpr int16_t MAX_VERSION = 147;

    ~PixmapFont() override;

    bool Load(const FileName* file, const char* name, Package* package) override;
    void DrawString(const char16_t* text, int x, int y, const Style& style, float spaceExtra, int count) override;
    int GetCharLength(char16_t c) const override;
    int GetStringLength(const char16_t* text) const override;
    bool IsScalable() const override { return true; }
    FontType GetType() const override { return FontType::PIXMAP; }
    bool IsKindOf(FontType type) const override { return type == FontType::PIXMAP || Font::IsKindOf(type); }
    void Accept(Visitor& visitor) override { visitor.VisitPixmapFont(this); }
    void Accept(ConstVisitor& visitor) const override { visitor.VisitPixmapFont(this); }
    virtual bool LoadFontTexture(const FileName* file, Package* package);

    bool LoadFontFile(ReadArchive* archive, const FileName* file, int16_t* version);
    void GetOldTextureFileName(int page, const FileName* fontFile, TextureFormat format, FileName& out) const;

    int32_t m_textureFormat = TGA32;
    Vector<TextureInfo> m_textureInfos;
    uint8_t m_nbPage = 0;
    bool m_isUsingColors = false;

protected:
    // The blending of the glyph quads; a font without colours draws its coverage only.
    virtual BlendingMode GetGlyphBlendingMode() const { return m_isUsingColors ? BLENDING_NORMAL : BLENDING_ONLY_ALPHA; }

private:
    void DrawGlyphQuad(const GlyphMetrics& glyph, float x0, float x1, float y0, float y1, float shear, float z,
                       const ScreenColor& color);
};

// A font the host would provide by name: data only.
class ExternalFont : public Font
{
public:
    bool Load(const FileName*, const char* name, Package*) override { SetName(name); return true; }
    void DrawString(const char16_t*, int, int, const Style&, float, int) override {}
    int GetCharLength(char16_t) const override { return 0; }
    int GetStringLength(const char16_t*) const override { return 0; }
    bool IsScalable() const override { return false; }
    FontType GetType() const override { return FontType::EXTERNAL; }
    bool IsKindOf(FontType type) const override { return type == FontType::EXTERNAL; }
    void Accept(Visitor& visitor) override { visitor.VisitExternalFont(this); }
    void Accept(ConstVisitor& visitor) const override { visitor.VisitExternalFont(this); }

    int32_t m_value = 0;
};

class FontFactory
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~FontFactory() {}
    virtual Font* MakeFont(const FontType& type) = 0;
    virtual FontFamily* MakeFontFamily() const;
};

class FontServer
{
    TUFFA_HEAP_OPERATORS
public:
    static FontServer* S() { return ms_singleton; }
    static FontServer* CreateSingleton(FontFactory* factory);
    static void DeleteSingleton();

    explicit FontServer(FontFactory* factory) : m_factory(factory) {}
    virtual ~FontServer();
    FontServer(const FontServer&) = delete;
    FontServer& operator=(const FontServer&) = delete;

    void SetRootFileName(const string& root);
    RefPtr<Font> RequestFont(const char* name, const char* fileName, const FontType& type, Package* package);
    RefPtr<Font> RequestAvailableFont(const char* name) const;
    RefPtr<Font> LoadAndRequestFont(const char* name, const char* fileName, const FontType& type, Package* package);
    // Drops every font no one but the server holds.
    void CleanupFonts();
    Font* MakeFont(const FontType& type) { return m_factory ? m_factory->MakeFont(type) : nullptr; }
    FontFamily* MakeFontFamily() const { return m_factory ? m_factory->MakeFontFamily() : nullptr; }
    void AddFont(Font* font) { m_fonts.push_back(RefPtr<Font>(font)); }
    size_t GetNbFonts() const { return m_fonts.size(); }
    FontFactory* GetFactory() const { return m_factory; }

    Vector<RefPtr<Font>> m_fonts;
    FontFactory* m_factory;         // owned
    FileName* m_rootFileName = nullptr;     // owned

    static FontServer* ms_singleton;
};

} // namespace tuffa
