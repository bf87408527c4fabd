/*=============================================================================
    FontWriter.h: writes pixmap font files of any version in either byte
    order for the content generator's menus, tests and fuzz seeds.
=============================================================================*/
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tuffa_writer
{

struct WGlyph
{
    uint16_t c = 'A';
    uint8_t width = 8, height = 10;
    int8_t left = 0, top = 10;
    uint8_t advance = 9;
    float u1 = 0, v1 = 0, u2 = 0.1f, v2 = 0.1f;
    uint16_t page = 0;
};

struct WFont
{
    int16_t version = 147;
    bool zeroMarker = false;
    std::string name = "Title";
    uint8_t size = 12;
    std::vector<WGlyph> glyphs;
    std::map<uint16_t, uint16_t> table;     // character to glyph index (versions above 110)
    float underlinePos = -2.0f, underlineThick = 0.5f;
    uint8_t pages = 1;
    std::vector<std::string> pageNames;     // versions 144 and later
    std::string format = "TGA";
    uint8_t usesColors = 0;
};

std::vector<uint8_t> WriteFont(const WFont& font, bool bigEndian);
// Glyphs for a space and the capitals, mapped in the table.
WFont SampleFont(int16_t version = 147);

} // namespace tuffa_writer
