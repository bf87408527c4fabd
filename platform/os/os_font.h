/*=============================================================================
    os_font.h: the font the console keeps in its boot ROM.

    OSInitFont copies the font into the caller's buffer (at least
    OS_FONT_SIZE_ANSI or OS_FONT_SIZE_SJIS bytes, by OSGetFontEncode) and
    makes it the font OSGetFontTexture looks glyphs up in. The stand-in's
    font is its own 24-pixel Latin-1 bitmap: 224 glyphs (0x20 to 0xFF) of
    proportional width on one I4 sheet: the printable ASCII characters as
    letters, figures and signs, the rest of Latin-1 as boxes of their width.
    In the Shift-JIS encoding a two-byte character is one full-width glyph.
=============================================================================*/
#pragma once

#include <cstdint>

enum { OS_FONT_ENCODE_ANSI = 0, OS_FONT_ENCODE_SJIS = 1 };
enum { OS_FONT_SIZE_ANSI = 0x20120, OS_FONT_SIZE_SJIS = 0x120F00 };

// The stand-in's layout; callers read the metrics.
struct OSFontHeader
{
    uint16_t fontType;          // the encoding
    uint16_t firstChar, lastChar, invalChar;
    uint16_t ascent, descent, leading;
    uint16_t cellWidth, cellHeight;
    uint16_t sheetFormat;       // GXTexFmt
    uint16_t sheetColumn, sheetRow;
    uint16_t sheetWidth, sheetHeight;
    uint32_t widthTable;        // offsets from the header
    uint32_t sheetImage;
};

uint16_t OSGetFontEncode(void);
// 1 when the font was copied into Font.
int32_t OSInitFont(OSFontHeader* Font);
// The glyph of the character at String: its sheet, its place in the sheet
// and its advance width in pixels; answers where the next character starts.
const char* OSGetFontTexture(const char* String, void** Image, int32_t* X, int32_t* Y, int32_t* Width);

// For tests: the encoding OSGetFontEncode answers, and a boot ROM without the font.
void OSTestSetFontEncode(uint16_t Encode);
void OSTestSetFontMissing(int32_t bMissing);
