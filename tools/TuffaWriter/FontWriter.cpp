// Writes pixmap font files (see FontWriter.h).
#include "FontWriter.h"

#include "PackageWriter.h"

namespace tuffa_writer
{

std::vector<uint8_t> WriteFont(const WFont& f, bool bigEndian)
{
    ByteWriter w(bigEndian);
    for (char c : "Tuffa Font")     // the signature keeps its terminating zero
        w.U8(uint8_t(c));
    w.S16(f.version);
    // The marker's first byte in the file's order is 0xAB; a little-endian file reads it last.
    w.U16(f.zeroMarker ? 0 : 0xAB12);
    std::string name = f.name;
    // Padded with zeros or cut to exactly 64 bytes; a name of 64 characters or more keeps no
    // terminating zero.
    name.resize(64, '\0');
    w.Raw(name.data(), 64);
    if (f.version >= 143)
        w.Str8("made for tests");
    if (f.version >= 145)
        for (int i = 0; i < 5; ++i)
            w.S32(64);
    if (f.version >= 142)
        w.U8(f.usesColors);
    w.U8(f.size);
    if (f.version >= 140)
        for (int i = 0; i < 4; ++i)
            w.U8(1);
    w.U32(0);
    if (f.version > 110)
        w.U16(uint16_t(f.glyphs.size()));
    for (const WGlyph& g : f.glyphs)
    {
        w.U16(g.c);
        w.U8(g.width);
        w.U8(g.height);
        w.U8(uint8_t(g.left));
        w.U8(uint8_t(g.top));
        w.U8(g.advance);
        w.F32(g.u1);
        w.F32(g.v1);
        w.F32(g.u2);
        w.F32(g.v2);
        if (f.version > 146)
            w.U16(g.page);
    }
    // One flag goes out for each high byte, with 256 glyph indices behind it only when some
    // character has that high byte. SampleFont's characters all lie below 256, so its table takes
    // 1 + 512 + 255 = 768 bytes.
    if (f.version > 110)
        for (int high = 0; high < 256; ++high)
        {
            bool present = false;
            for (const auto& entry : f.table)
                present = present || (entry.first >> 8) == high;
            w.U8(present ? 1 : 0);
            if (!present)
                continue;
            for (int low = 0; low < 256; ++low)
            {
                const auto it = f.table.find(uint16_t(high << 8 | low));
                // A character without an entry gets 0, the same value as one mapped to the first
                // glyph.
                w.U16(it == f.table.end() ? 0 : it->second);
            }
        }
    w.F32(f.underlinePos);
    w.F32(f.underlineThick);
    if (f.version > 110)
        w.U8(f.pages);
    // Versions up to 110 have no page count in the file, so exactly one page is written whatever
    // pages holds.
    for (int page = 0; page < (f.version > 110 ? f.pages : 1); ++page)
    {
        // Pages beyond the given names are named by their number, such as page1.tga.
        if (f.version >= 144)
            w.Str8(size_t(page) < f.pageNames.size() ? f.pageNames[size_t(page)] : "page" + std::to_string(page) + ".tga");
        if (f.version < 146)
        {
            w.U16(256);
            w.U16(256);
        }
    }
    if (f.version >= 130)
    {
        std::string tag = f.format;
        tag.resize(10, '\0');
        w.Raw(tag.data(), 10);
    }
    return w.m_bytes;
}

WFont SampleFont(int16_t version)
{
    WFont f;
    f.version = version;
    WGlyph space;
    space.c = ' ';
    space.width = 0;
    space.advance = 4;
    f.glyphs.push_back(space);
    f.table[' '] = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
    {
        WGlyph g;
        g.c = uint16_t(c);
        g.advance = uint8_t(8 + (c - 'A') % 3);
        // Read before the push, so the size is the new glyph's index: the space holds 0, A gets 1
        // and Z gets 26.
        f.table[uint16_t(c)] = uint16_t(f.glyphs.size());
        f.glyphs.push_back(g);
    }
    return f;
}

} // namespace tuffa_writer
