/*=============================================================================
    Font.cpp: fonts: names and metrics, the glyph table, pixmap fonts and the
    font server.
=============================================================================*/
#include "TuffaPrivate.h"
#include "Core.h"

#include <cstring>
#include <strings.h>

namespace tuffa
{

// Loads pixmap fonts on request, shares them by name, and draws and measures text with them. A
// request to the server first searches its list of loaded fonts; otherwise it makes a font, which
// reads its file and then the textures of its pages. Drawing looks a character up in the glyph
// table, takes the metrics at that index, and sends one textured quad per glyph to the renderer.
// Fonts are counted references: the server holds one for each font in its list, and CleanupFonts
// drops those that nobody else holds.
FontServer* FontServer::ms_singleton = nullptr;

// Names longer than NAME_LENGTH are cut, and null becomes the empty name. strncpy writes no
// terminator when the source fills the length, so the next line sets one; the buffer needs
// NAME_LENGTH + 1 characters.
void Font::SetName(const char* name)
{
    std::strncpy(m_szName, name ? name : "", NAME_LENGTH);
    m_szName[NAME_LENGTH] = 0;
}

// The stored size includes the padding above and below: size 20 with a top of 2 and a bottom of 3
// gives 25. It is kept in eight bits, so the sum must not exceed 255.
void Font::SetMetrics(int size, const Padding& padding)
{
    m_size = uint8_t(size + padding.m_top + padding.m_bottom);
    m_padding = padding;
}

FontFamily* FontFactory::MakeFontFamily() const
{
    return new FontFamily();
}

// ----------------------------------------------------------------------------
// Glyph table.
// ----------------------------------------------------------------------------
GlyphTable::~GlyphTable()
{
    for (uint16_t*& block : m_table)
    {
        Free(block);
        block = nullptr;
    }
}

// Two-step lookup: the high byte picks a block, the low byte an entry in it. For 0x4E2D that is
// entry 0x2D of block 0x4E. A character whose block was never made gets index 0.
uint16_t GlyphTable::GetGlyphIndex(char16_t c) const
{
    const uint16_t* block = m_table[c >> 8];
    return block ? block[c & 0xFF] : 0;
}

// Makes the block for a high byte if there is none yet; an existing block keeps its entries. False
// means there was no memory.
bool GlyphTable::UseNewBlock(uint8_t highByte)
{
    if (m_table[highByte])
        return true;
    uint16_t* block = static_cast<uint16_t*>(Malloc(256 * sizeof(uint16_t), nullptr));
    if (!block)
        return false;
    // Malloc leaves the memory unset, so each entry first gets the index for unknown characters.
    // Only characters added later point elsewhere.
    for (int i = 0; i < 256; ++i)
        block[i] = m_unknownCharIndex;
    m_table[highByte] = block;
    return true;
}

bool GlyphTable::AddCharacter(char16_t c, uint16_t index, bool isDefault)
{
    // This comes before UseNewBlock so that a block made by this very call is filled with the new
    // default. Blocks made earlier keep the index they were filled with.
    if (isDefault)
        m_unknownCharIndex = index;
    if (!UseNewBlock(uint8_t(c >> 8)))
        return false;
    m_table[c >> 8][c & 0xFF] = index;
    return true;
}

GlyphFont::~GlyphFont()
{
    Free(m_glyphMetrics);
}

// Falls back to glyph 0 for an index outside the metrics, so the result is null only for a font
// without glyphs. DrawString relies on this when it dereferences the result.
const GlyphFont::GlyphMetrics* GlyphFont::GetGlyph(char16_t c) const
{
    if (!m_glyphMetrics || m_nbGlyph == 0)
        return nullptr;
    const uint16_t index = m_glyphTable.GetGlyphIndex(c);
    return &m_glyphMetrics[index < m_nbGlyph ? index : 0];     // indices are checked at load
}

// ----------------------------------------------------------------------------
// Pixmap fonts.
// ----------------------------------------------------------------------------
PixmapFont::~PixmapFont()
{
    // The texture infos hold bare pointers and are copied freely while loading, so the font itself
    // frees the names and materials, once, here.
    for (TextureInfo& info : m_textureInfos)
    {
        DeleteAndClear(info.m_textureFileName);
        DeleteAndClear(info.m_material);
    }
}

int PixmapFont::GetCharLength(char16_t c) const
{
    const GlyphMetrics* glyph = GetGlyph(c);
    return glyph ? glyph->m_advance : 0;
}

// Adds up unscaled advances, without tracking or style. It stops at the first character below 32,
// so a line break ends the measure: advances of 8 and 9 before a newline give 17. Null text gives
// 0.
int PixmapFont::GetStringLength(const char16_t* text) const
{
    int length = 0;
    for (const char16_t* p = text; p && *p >= 32; ++p)
    {
        const uint16_t index = m_glyphTable.GetGlyphIndex(*p);
        if (index < m_nbGlyph && m_glyphMetrics)
            length += m_glyphMetrics[index].m_advance;
    }
    return length;
}

// The font goes by the name its file gives it: one other than the name asked
// for is found by no text, which then shows blank.
// A name read from a damaged file, fit for the log: what is not printable shows as '?'.
static string Printable(const string& text)
{
    string shown(text);
    for (char& c : shown)
        if (c < 0x20 || c >= 0x7F)
            c = '?';
    return shown;
}

static void WarnOfOtherName(const FileName* file, const char* given, const char* asked)
{
    GWarn->Logf("The font file '%s' names its font \"%s\", not \"%s\": no text finds it",
                file ? Printable(file->GetIdentifier()).c_str() : "", Printable(given).c_str(), asked);
}

// Reads the font file, then the textures of its pages. The name set first is replaced by the one
// in the file, which is why the two are compared afterwards; a difference is only logged and does
// not fail the load.
bool PixmapFont::Load(const FileName* file, const char* name, Package* package)
{
    if (!file || !name)
        return false;
    SetName(name);
    FileFactory* files = FileFactory::ms_singleton;
    FileReader* reader = files ? files->MakeFileReader(FILE_CATEGORY_FONT) : nullptr;
    if (!reader)
        return false;
    ReadFileArchive archive(file, reader);
    if (!archive.Open())
    {
        delete reader;
        return false;
    }
    int16_t version = 0;
    const bool loaded = LoadFontFile(&archive, file, &version);
    // The archive reads through the reader, so it is closed before the reader is deleted. Both
    // steps come before the result is tested, so a refused file is released as well.
    archive.Close();
    delete reader;
    if (!loaded)
        return false;
    if (strcasecmp(m_szName, name) != 0)
        WarnOfOtherName(file, m_szName, name);
    // Files before version 130 carry no texture format, and their textures are not loaded here.
    return version < 130 || LoadFontTexture(file, package);
}

// Builds the page's file name from the font's name: font "Menu", page 0, format TGA32 gives "Menu
// 0.tga". The font's name must therefore be set before. An unknown format leaves the extension
// empty.
void PixmapFont::GetOldTextureFileName(int page, const FileName* fontFile, TextureFormat format, FileName& out) const
{
    const char* extension = format == DXT3 ? "dds" : (format == TGA || format == TGA32) ? "tga" : "";
    string name(StringUtil::FormatString("%s %d.", m_szName, page));
    name += extension;
    out.SetIdentifier(fontFile, name.c_str());
}

bool PixmapFont::LoadFontTexture(const FileName* fontFile, Package* package)
{
    Factory* factory = Factory::S();
    if (!factory)
        return false;
    for (TextureInfo& info : m_textureInfos)
    {
        Material* material = factory->MakeMaterial();
        if (!material)
            return false;
        Util::AssignId(material, package, string(m_szName));
        Texture* const texture = material->LoadTexture(info.m_textureFileName, "");
        // An unreadable page is reported but does not stop the load, so the glyphs of the other
        // pages can still be drawn. Only a lack of the factory or of a material makes this method
        // fail.
        if (!texture || !texture->IsValid())
            GWarn->Logf("The font file '%s' names the texture page '%s', which cannot be read: its glyphs draw blank",
                        fontFile ? Printable(fontFile->GetIdentifier()).c_str() : "",
                        info.m_textureFileName ? Printable(info.m_textureFileName->GetIdentifier()).c_str() : "");
        material->SetTexture(texture);
        // Runs after SetTexture, because the process is given the material with its texture in
        // place.
        if (LoadingPostProcess* process = factory->MakeLoadingPostProcess(LoadingPostProcess::FONT))
        {
            process->Process(material);
            delete process;
        }
        // Frees the material of an earlier load, so calling this again leaks nothing.
        delete info.m_material;
        info.m_material = material;
    }
    return true;
}

void PixmapFont::DrawGlyphQuad(const GlyphMetrics& glyph, float x0, float x1, float y0, float y1, float shear, float z,
                               const ScreenColor& color)
{
    Render& render = *Render::ms_singleton;
    Material* material = glyph.m_pageIndex < m_textureInfos.size() ? m_textureInfos[glyph.m_pageIndex].m_material : nullptr;
    render.BeginQuad(material);
    // Corners go top left, top right, bottom right, bottom left, and the texture coordinates below
    // follow the same order. The shear moves only the two top corners, which slants the glyph.
    render.SetVertex(0, x0 + shear - 0.5f, y0 - 0.5f, z);
    render.SetVertex(1, x1 + shear - 0.5f, y0 - 0.5f, z);
    render.SetVertex(2, x1 - 0.5f, y1 - 0.5f, z);
    render.SetVertex(3, x0 - 0.5f, y1 - 0.5f, z);
    render.SetUV(0, glyph.m_u1TexCoord, glyph.m_v1TexCoord);
    render.SetUV(1, glyph.m_u2TexCoord, glyph.m_v1TexCoord);
    render.SetUV(2, glyph.m_u2TexCoord, glyph.m_v2TexCoord);
    render.SetUV(3, glyph.m_u1TexCoord, glyph.m_v2TexCoord);
    for (int i = 0; i < 4; ++i)
        render.SetColor(i, color);
    render.EndQuad();
}

void PixmapFont::DrawString(const char16_t* text, int x, int y, const Style& style, float spaceExtra, int count)
{
    Render* render = Render::ms_singleton;
    const DisplayStack* display = DisplayStack::ms_singleton;
    if (!render || !display || !text || !m_glyphMetrics)
        return;
    render->SetType(WidgetType(WidgetType::TEXT));
    render->ApplyBlendingMode(GetGlyphBlendingMode());
    // Wrapping makes only the fraction of a coordinate count. Older font files keep the page
    // number in the whole part of u1, so 2.25 must sample at 0.25.
    render->ApplyAddressingMode(ADDRESSING_WRAP, ADDRESSING_WRAP);
    render->ApplyMaskMode(display->GetMaskMode());
    render->SetTransformMatrix();
    const float s = style.m_fontScale;
    float penX = float(x);
    // y is given from the bottom of the display and is turned round here: height 600 and y 100 put
    // the baseline at 500.
    const float baseY = float(display->m_displayHeight - y);
    const float z = display->GetMaskMode() == USEMASK ? display->m_useMaskZ : display->m_setMaskZ;
    const GlyphMetrics* space = GetGlyph(32);
    // The slant is a quarter of the scaled space advance: an advance of 8 at scale 2 shifts the
    // top edge by 4.
    const float shear = style.m_italic && space ? s * 0.25f * float(space->m_advance) : 0.0f;
    for (int i = 0; i < count && text[i]; ++i)
    {
        const char16_t c = text[i];
        if (c == 13 || c == 10)
            continue;
        // The renderer is only told of the missing glyph; the character is still drawn, with the
        // glyph GetGlyph falls back to.
        if (!HasGlyph(c))
            render->OnMissingGlyph(*this, c);
        const GlyphMetrics& g = *GetGlyph(c);
        DrawGlyphQuad(g, penX + g.m_left * s, penX + (g.m_left + g.m_width) * s, baseY - g.m_top * s,
                      baseY - (g.m_top - g.m_height) * s, shear, z, style.m_color);
        // Bold is a second, slightly larger quad over the first, one unit wider and higher before
        // scaling. The advance stays the same, so bold and plain text take equal room.
        if (style.m_bold)
            DrawGlyphQuad(g, penX + (g.m_left + 0.5f) * s, penX + (g.m_left + g.m_width + 1.5f) * s,
                          baseY - (g.m_top + 0.5f) * s, baseY - (g.m_top - g.m_height - 0.5f) * s, shear, z, style.m_color);
        // Tracking and the extra for spaces are not scaled: a space of advance 4 at scale 2, with
        // tracking 1 and extra 3, moves the pen by 12.
        penX += g.m_advance * s + style.m_trackingRatio + (c == 32 ? spaceExtra : 0.0f);
    }
    if (style.m_underlined && text[0])
    {
        const GlyphMetrics& first = *GetGlyph(text[0]);
        const float xa = float(x) + first.m_left * s - 0.5f;
        // The tracking added after the last glyph is taken off again, so the line ends with the
        // text.
        const float xb = penX - style.m_trackingRatio - 0.5f;
        const float ya = baseY - (m_underlinePos - m_underlineThick / 2) * s - 0.5f;
        float yb = baseY - (m_underlinePos + m_underlineThick / 2) * s - 0.5f;
        // Keeps the line at least one unit thick, so it does not vanish at small scales.
        if (ya - yb < 1.0f)
            yb = ya + 1.0f;
        render->BeginQuad(nullptr);
        render->SetVertex(0, xa, ya, z);
        render->SetVertex(1, xb, ya, z);
        render->SetVertex(2, xb, yb, z);
        render->SetVertex(3, xa, yb, z);
        for (int i = 0; i < 4; ++i)
            render->SetColor(i, style.m_color);
        render->EndQuad();
    }
    render->ResetTransformMatrix();
}

// ----------------------------------------------------------------------------
// Font server.
// ----------------------------------------------------------------------------
FontServer* FontServer::CreateSingleton(FontFactory* factory)
{
    // The old server goes first, and its factory with it, so the factory passed in must not be the
    // one the old server holds.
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
    delete m_factory;
    delete m_rootFileName;
    // Gives up the server's references only; a font still held elsewhere lives on.
    m_fonts.clear();
}

void FontServer::SetRootFileName(const string& root)
{
    if (!m_rootFileName)
        m_rootFileName = MakeFileNameOf(FILE_CATEGORY_FONT);
    if (m_rootFileName)
        m_rootFileName->SetIdentifier(root.c_str());
}

// The file name, type and package matter only when no loaded font bears the name; otherwise the
// font already in the list is returned as it is.
RefPtr<Font> FontServer::RequestFont(const char* name, const char* fileName, const FontType& type, Package* package)
{
    RefPtr<Font> font = RequestAvailableFont(name);
    if (!font)
        font = LoadAndRequestFont(name, fileName, type, package);
    return font;
}

RefPtr<Font> FontServer::RequestAvailableFont(const char* name) const
{
    for (const RefPtr<Font>& font : m_fonts)
        if (font && strcasecmp(font->GetName(), name ? name : "") == 0)
            return font;
    return RefPtr<Font>();
}

RefPtr<Font> FontServer::LoadAndRequestFont(const char* name, const char* fileName, const FontType& type, Package* package)
{
    Font* font = MakeFont(type);
    if (!font)
        return RefPtr<Font>();
    // Held from the start, so that each return below releases the font without an explicit delete.
    RefPtr<Font> held(font);
    FileName* file = MakeFileNameOf(FILE_CATEGORY_FONT);
    if (!file)
        return RefPtr<Font>();
    file->SetIdentifier(m_rootFileName, fileName ? fileName : "");
    const bool loaded = font->Load(file, name, package);
    delete file;
    if (!loaded)
        return RefPtr<Font>();      // the last holder lets go: the font dies
    m_fonts.push_back(held);
    return held;
}

void FontServer::CleanupFonts()
{
    Vector<RefPtr<Font>> kept;
    // The list itself accounts for one reference, so a count of 1 means nobody else uses the font,
    // and 2 or more that someone does. The test comes before push_back, which adds a reference of
    // its own.
    for (RefPtr<Font>& font : m_fonts)
        if (font && font->GetRefCount() >= 2)
            kept.push_back(font);
    m_fonts.swap(kept);
}

} // namespace tuffa
