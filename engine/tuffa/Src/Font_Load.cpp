/*=============================================================================
    Font_Load.cpp: reading a pixmap font file, every count, length and index
    checked against what the file holds.
=============================================================================*/
#include "TuffaPrivate.h"
#include "Core.h"

#include <cstring>
#include <strings.h>

namespace tuffa
{

namespace
{
// Reads one font file through a serializer of the file's byte order, checking
// every count, length and index against what the file holds.
class FontFileReader
{
public:
    // Takes over the serializer, which the destructor deletes; the archive stays the caller's. The
    // serializer must already have been given that same archive.
    FontFileReader(ReadArchive* archive, ReadSerializer* serializer) : m_archive(archive), m_serializer(serializer) {}
    ~FontFileReader() { delete m_serializer; }
    // A copy would delete the same serializer a second time.
    FontFileReader(const FontFileReader&) = delete;
    FontFileReader& operator=(const FontFileReader&) = delete;

    // To be asked before allocating or skipping by a count from the file. The 64-bit argument lets
    // callers multiply a count by a record size without overflow.
    bool Fits(uint64_t bytes) const { return !m_archive->HasRunShort() && bytes <= m_archive->GetBytesLeft(); }
    bool Good() const { return !m_archive->HasRunShort(); }
    template <class T> T Read() { T value{}; *m_serializer >> value; return value; }
    void Skip(uint32_t n)
    {
        // Reads in pieces of at most 64 bytes, so the length needs no buffer of its own: 150 bytes
        // go as 64, 64 and 22.
        char scratch[64];
        while (n > 0)
        {
            const uint32_t step = n < sizeof(scratch) ? n : uint32_t(sizeof(scratch));
            m_serializer->ReadBuffer(scratch, step);
            n -= step;
        }
    }
    void Bytes(char* out, uint32_t n) { m_serializer->ReadBuffer(out, n); }
    // The new serializer must have its archive set already; the old one is deleted here.
    void Swap(ReadSerializer* serializer)
    {
        delete m_serializer;
        m_serializer = serializer;
    }

    ReadArchive* m_archive;
    ReadSerializer* m_serializer;
};

int16_t SwapBytes(int16_t v)
{
    // Shifts the unsigned value, so the sign bit is not dragged along: 0x8C00 becomes 0x008C,
    // which is 140.
    const uint16_t u = uint16_t(v);
    return int16_t(uint16_t(u << 8 | u >> 8));
}

// The glyph record: character, size, position, advance, coordinates, and from version 147 the page.
constexpr uint32_t GlyphRecordBytes(int16_t version) { return 2 + 5 + 16 + (version > 146 ? 2 : 0); }

// A font that does not load leaves every text drawn in it blank: the file
// and what is wrong with it go to the warnings. Always false.
bool Refuse(const FileName* file, const char* fault)
{
    GWarn->Logf("The font file '%s' cannot be read: %s", file ? file->GetIdentifier().c_str() : "", fault);
    return false;
}
} // namespace

// Reads the fields strictly in file order, with the version deciding which ones are present. On
// failure the font may be partly filled and must not be used; what it holds by then is freed by
// its destructors.
bool PixmapFont::LoadFontFile(ReadArchive* archive, const FileName* file, int16_t* version)
{
    Factory* factory = Factory::S();
    ReadSerializer* native = factory ? factory->MakeReadSerializer() : nullptr;
    if (!native)
        return false;
    native->SetArchive(archive);
    FontFileReader in(archive, native);

    // Ten letters and the closing zero, which is part of the signature in the file.
    char signature[11] = {};
    in.Bytes(signature, 11);
    if (std::memcmp(signature, "Tuffa Font", 11) != 0)
        return Refuse(file, "it has no font signature");
    // The version stands before the marker that tells the byte order, so it is read in native
    // order first and swapped afterwards if need be.
    int16_t v = in.Read<int16_t>();
    const uint16_t marker = in.Read<uint16_t>();
    if (marker == 0)
    {
        if (v >= 141)
            return Refuse(file, "its version has no byte-order marker");   // from 141 on every file carries its marker
    }
    else if ((marker >> 8) != 0xAB)
    {
        ReadSerializer* swapped = factory->MakeInvertByteReadSerializer();
        if (!swapped)
            return Refuse(file, "its byte order cannot be read");
        swapped->SetArchive(archive);
        in.Swap(swapped);
        v = SwapBytes(v);
    }
    *version = v;
    if (v < MIN_VERSION || v > MAX_VERSION)
        return Refuse(file, "its version is not one this reader knows");

    // One byte longer than the field and zeroed, so a name that fills the field is still
    // terminated.
    char name[NAME_LENGTH + 1] = {};
    in.Bytes(name, NAME_LENGTH);
    SetName(name);
    if (v >= 143)
    {
        const uint32_t comment = in.Read<uint32_t>();
        // Tested before skipping, so a wild length does not keep Skip looping over a file that has
        // ended.
        if (!in.Fits(comment))
            return Refuse(file, "its comment runs past the end of the file");
        in.Skip(comment);
    }
    // These five values are not used, but must be read to reach the next field.
    if (v >= 145)
        for (int i = 0; i < 5; ++i)
            in.Read<int32_t>();
    if (v >= 142)
        m_isUsingColors = in.Read<uint8_t>() == 1;
    m_size = in.Read<uint8_t>();
    if (v >= 140)
    {
        m_padding.m_left = in.Read<uint8_t>();
        m_padding.m_right = in.Read<uint8_t>();
        m_padding.m_top = in.Read<uint8_t>();
        m_padding.m_bottom = in.Read<uint8_t>();
    }
    in.Read<uint32_t>();
    // Versions up to 110 store no count: they hold the characters 32 to 255, which makes 224
    // glyphs.
    const uint16_t nbGlyph = v > 110 ? in.Read<uint16_t>() : 224;
    // Checked before the memory is asked for. At version 147 a record takes 25 bytes, so 100
    // glyphs need 2500 bytes left in the file.
    if (nbGlyph == 0 || !in.Fits(uint64_t(nbGlyph) * GlyphRecordBytes(v)))
        return Refuse(file, "its glyph count does not fit the file");
    Free(m_glyphMetrics);
    m_glyphMetrics = static_cast<GlyphMetrics*>(Malloc(sizeof(GlyphMetrics) * nbGlyph, nullptr));
    if (!m_glyphMetrics)
        return Refuse(file, "there is no memory for its glyphs");
    m_nbGlyph = nbGlyph;
    for (uint16_t i = 0; i < nbGlyph; ++i)
    {
        GlyphMetrics& g = m_glyphMetrics[i];
        // The memory comes raw from Malloc, so the record gets its default values before it is
        // filled.
        g = GlyphMetrics();
        g.m_char = in.Read<uint16_t>();
        g.m_width = in.Read<uint8_t>();
        g.m_height = in.Read<uint8_t>();
        g.m_left = in.Read<int8_t>();
        g.m_top = in.Read<int8_t>();
        g.m_advance = in.Read<uint8_t>();
        g.m_u1TexCoord = in.Read<float>();
        g.m_v1TexCoord = in.Read<float>();
        g.m_u2TexCoord = in.Read<float>();
        g.m_v2TexCoord = in.Read<float>();
        // Before 147 the page is the whole part of u1; anything out of range is refused below.
        const float page = g.m_u1TexCoord;
        // A u1 of 2.25 means page 2. The range is tested before the cast, since converting a float
        // that does not fit is undefined; NaN fails the test too. The 0xFFFF used instead exceeds
        // any page count, which is at most 255.
        g.m_pageIndex = v > 146 ? in.Read<uint16_t>() : (page >= 0.0f && page < 65536.0f ? uint16_t(page) : 0xFFFF);
    }
    if (v > 110)
    {
        for (int high = 0; high < 256; ++high)
        {
            // One byte per high byte says whether a block follows; zero means none, and its
            // characters then find index 0.
            if (in.Read<int8_t>() == 0)
                continue;
            // A block is 256 indices of two bytes, hence 512.
            if (!in.Fits(512) || !m_glyphTable.UseNewBlock(uint8_t(high)))
                return Refuse(file, "its glyph table runs past the end of the file");
            for (int low = 0; low < 256; ++low)
            {
                const uint16_t index = in.Read<uint16_t>();
                if (index >= nbGlyph)
                    return Refuse(file, "its glyph table names a glyph it does not have");   // the table must name glyphs that exist
                m_glyphTable.m_table[high][low] = index;
            }
        }
    }
    else
        for (int c = 32; c < 256; ++c)
            if (!m_glyphTable.AddCharacter(char16_t(c), uint16_t(c - 32), false))
                return Refuse(file, "there is no memory for its glyph table");
    m_underlinePos = in.Read<float>();
    m_underlineThick = in.Read<float>();
    m_nbPage = v > 110 ? in.Read<uint8_t>() : 1;
    if (m_nbPage == 0)
        return Refuse(file, "it has no texture page");
    // This has to wait until here, because the page count comes after the glyphs in the file.
    for (uint16_t i = 0; i < nbGlyph; ++i)
        if (m_glyphMetrics[i].m_pageIndex >= m_nbPage)
            return Refuse(file, "a glyph lies on a texture page it does not have");   // every glyph lies on a page of the font

    m_textureInfos.reserve(m_nbPage);
    for (int page = 0; page < m_nbPage; ++page)
    {
        TextureInfo info;
        info.m_textureFileName = MakeFileNameOf(FILE_CATEGORY_TEXTURE);
        // Stored before anything can fail, so the font's destructor frees the name on each return
        // below. The copy shares the pointer, so the name set through info reaches the stored
        // entry.
        m_textureInfos.push_back(info);
        if (!info.m_textureFileName)
            return Refuse(file, "there is no memory for its texture names");
        if (v >= 144)
        {
            const uint32_t length = in.Read<uint32_t>();
            // The limit keeps the name within the buffer, whose extra zeroed byte terminates it.
            if (!in.Fits(length) || length > 4096)
                return Refuse(file, "a texture name runs past the end of the file");
            char textureName[4097] = {};
            in.Bytes(textureName, length);
            info.m_textureFileName->SetIdentifier(file, textureName);
        }
        if (v < 146)
        {
            in.Read<uint16_t>();
            in.Read<uint16_t>();
        }
    }
    if (v >= 130)
    {
        char tag[11] = {};
        in.Bytes(tag, 10);
        m_textureFormat = strcasecmp(tag, "TGA") == 0 ? TGA : strcasecmp(tag, "TGA32") == 0 ? TGA32
                        : strcasecmp(tag, "DXT3") == 0 ? DXT3 : -1;
        // Files of versions 130 to 143 store no texture names, so they are built from the font's
        // name and the format just read.
        if (v <= 143)
            for (int page = 0; page < m_nbPage; ++page)
                GetOldTextureFileName(page, file, TextureFormat(m_textureFormat), *m_textureInfos[size_t(page)].m_textureFileName);
    }
    return in.Good() || Refuse(file, "it ends before its last record");   // a file that ended early does not load
}

} // namespace tuffa
