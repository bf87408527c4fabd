/*=============================================================================
    os_font.cpp: the stand-in's ROM font, a built-in bitmap.
=============================================================================*/
#include "os/os_font.h"
#include "os/os_system.h"

#include <atomic>
#include <cstring>

namespace
{
    enum
    {
        FONT_First = 0x20, FONT_Last = 0xFF, FONT_Count = FONT_Last - FONT_First + 1,
        FONT_Cell = 24, FONT_Ascent = 18, FONT_Descent = 6, FONT_Leading = 26,
        FONT_Columns = 16, FONT_Rows = (FONT_Count + FONT_Columns - 1) / FONT_Columns,
        FONT_SheetWidth = FONT_Columns * FONT_Cell, FONT_SheetHeight = FONT_Rows * FONT_Cell,
        FONT_SheetBytes = FONT_SheetWidth * FONT_SheetHeight / 2,       // I4: a texel in four bits
        FONT_Inval = '?',
    };
    static_assert(sizeof(OSFontHeader) + 256 + FONT_SheetBytes <= OS_FONT_SIZE_ANSI, "the font fits its buffer");

    std::atomic<uint16_t>      GEncode{OS_FONT_ENCODE_ANSI};
    std::atomic<bool>          GMissing{false};
    std::atomic<OSFontHeader*> GFont{nullptr};

    // The printable ASCII glyphs (0x20 to 0x7E), five columns of seven rows
    // each, a column's bit 0 its top row. They are drawn at twice their size.
    const uint8_t GAsciiGlyphs[95][5] = {
        { 0x00, 0x00, 0x00, 0x00, 0x00 }, { 0x00, 0x00, 0x5F, 0x00, 0x00 }, { 0x00, 0x07, 0x00, 0x07, 0x00 },
        { 0x14, 0x7F, 0x14, 0x7F, 0x14 }, { 0x24, 0x2A, 0x7F, 0x2A, 0x12 }, { 0x23, 0x13, 0x08, 0x64, 0x62 },
        { 0x36, 0x49, 0x55, 0x22, 0x50 }, { 0x00, 0x05, 0x03, 0x00, 0x00 }, { 0x00, 0x1C, 0x22, 0x41, 0x00 },
        { 0x00, 0x41, 0x22, 0x1C, 0x00 }, { 0x08, 0x2A, 0x1C, 0x2A, 0x08 }, { 0x08, 0x08, 0x3E, 0x08, 0x08 },
        { 0x00, 0x50, 0x30, 0x00, 0x00 }, { 0x08, 0x08, 0x08, 0x08, 0x08 }, { 0x00, 0x60, 0x60, 0x00, 0x00 },
        { 0x20, 0x10, 0x08, 0x04, 0x02 }, { 0x3E, 0x51, 0x49, 0x45, 0x3E }, { 0x00, 0x42, 0x7F, 0x40, 0x00 },
        { 0x42, 0x61, 0x51, 0x49, 0x46 }, { 0x21, 0x41, 0x45, 0x4B, 0x31 }, { 0x18, 0x14, 0x12, 0x7F, 0x10 },
        { 0x27, 0x45, 0x45, 0x45, 0x39 }, { 0x3C, 0x4A, 0x49, 0x49, 0x30 }, { 0x01, 0x71, 0x09, 0x05, 0x03 },
        { 0x36, 0x49, 0x49, 0x49, 0x36 }, { 0x06, 0x49, 0x49, 0x29, 0x1E }, { 0x00, 0x36, 0x36, 0x00, 0x00 },
        { 0x00, 0x56, 0x36, 0x00, 0x00 }, { 0x08, 0x14, 0x22, 0x41, 0x00 }, { 0x14, 0x14, 0x14, 0x14, 0x14 },
        { 0x00, 0x41, 0x22, 0x14, 0x08 }, { 0x02, 0x01, 0x51, 0x09, 0x06 }, { 0x32, 0x49, 0x79, 0x41, 0x3E },
        { 0x7E, 0x11, 0x11, 0x11, 0x7E }, { 0x7F, 0x49, 0x49, 0x49, 0x36 }, { 0x3E, 0x41, 0x41, 0x41, 0x22 },
        { 0x7F, 0x41, 0x41, 0x22, 0x1C }, { 0x7F, 0x49, 0x49, 0x49, 0x41 }, { 0x7F, 0x09, 0x09, 0x01, 0x01 },
        { 0x3E, 0x41, 0x41, 0x51, 0x32 }, { 0x7F, 0x08, 0x08, 0x08, 0x7F }, { 0x00, 0x41, 0x7F, 0x41, 0x00 },
        { 0x20, 0x40, 0x41, 0x3F, 0x01 }, { 0x7F, 0x08, 0x14, 0x22, 0x41 }, { 0x7F, 0x40, 0x40, 0x40, 0x40 },
        { 0x7F, 0x02, 0x04, 0x02, 0x7F }, { 0x7F, 0x04, 0x08, 0x10, 0x7F }, { 0x3E, 0x41, 0x41, 0x41, 0x3E },
        { 0x7F, 0x09, 0x09, 0x09, 0x06 }, { 0x3E, 0x41, 0x51, 0x21, 0x5E }, { 0x7F, 0x09, 0x19, 0x29, 0x46 },
        { 0x46, 0x49, 0x49, 0x49, 0x31 }, { 0x01, 0x01, 0x7F, 0x01, 0x01 }, { 0x3F, 0x40, 0x40, 0x40, 0x3F },
        { 0x1F, 0x20, 0x40, 0x20, 0x1F }, { 0x7F, 0x20, 0x18, 0x20, 0x7F }, { 0x63, 0x14, 0x08, 0x14, 0x63 },
        { 0x03, 0x04, 0x78, 0x04, 0x03 }, { 0x61, 0x51, 0x49, 0x45, 0x43 }, { 0x00, 0x7F, 0x41, 0x41, 0x00 },
        { 0x02, 0x04, 0x08, 0x10, 0x20 }, { 0x00, 0x41, 0x41, 0x7F, 0x00 }, { 0x04, 0x02, 0x01, 0x02, 0x04 },
        { 0x40, 0x40, 0x40, 0x40, 0x40 }, { 0x00, 0x01, 0x02, 0x04, 0x00 }, { 0x20, 0x54, 0x54, 0x54, 0x78 },
        { 0x7F, 0x48, 0x44, 0x44, 0x38 }, { 0x38, 0x44, 0x44, 0x44, 0x20 }, { 0x38, 0x44, 0x44, 0x48, 0x7F },
        { 0x38, 0x54, 0x54, 0x54, 0x18 }, { 0x08, 0x7E, 0x09, 0x01, 0x02 }, { 0x08, 0x14, 0x54, 0x54, 0x3C },
        { 0x7F, 0x08, 0x04, 0x04, 0x78 }, { 0x00, 0x44, 0x7D, 0x40, 0x00 }, { 0x20, 0x40, 0x44, 0x3D, 0x00 },
        { 0x00, 0x7F, 0x10, 0x28, 0x44 }, { 0x00, 0x41, 0x7F, 0x40, 0x00 }, { 0x7C, 0x04, 0x18, 0x04, 0x78 },
        { 0x7C, 0x08, 0x04, 0x04, 0x78 }, { 0x38, 0x44, 0x44, 0x44, 0x38 }, { 0x7C, 0x14, 0x14, 0x14, 0x08 },
        { 0x08, 0x14, 0x14, 0x18, 0x7C }, { 0x7C, 0x08, 0x04, 0x04, 0x08 }, { 0x48, 0x54, 0x54, 0x54, 0x20 },
        { 0x04, 0x3F, 0x44, 0x40, 0x20 }, { 0x3C, 0x40, 0x40, 0x20, 0x7C }, { 0x1C, 0x20, 0x40, 0x20, 0x1C },
        { 0x3C, 0x40, 0x30, 0x40, 0x3C }, { 0x44, 0x28, 0x10, 0x28, 0x44 }, { 0x0C, 0x50, 0x50, 0x50, 0x3C },
        { 0x44, 0x64, 0x54, 0x4C, 0x44 }, { 0x00, 0x08, 0x36, 0x41, 0x00 }, { 0x00, 0x00, 0x7F, 0x00, 0x00 },
        { 0x00, 0x41, 0x36, 0x08, 0x00 }, { 0x02, 0x01, 0x02, 0x04, 0x02 },
    };
    // A glyph's ink starts GLYPH_Left pixels into its cell and its top row
    // GLYPH_Top pixels down, so that its bottom row sits on the ascent.
    enum { GLYPH_Scale = 2, GLYPH_Left = 2, GLYPH_Top = FONT_Ascent - 7 * GLYPH_Scale, GLYPH_Gap = 1 };

    bool IsAscii(unsigned Char)
    {
        return Char >= 0x20 && Char <= 0x7E;
    }

    // The columns of an ASCII glyph that carry ink: [First, Last], empty for the space.
    void InkColumns(unsigned Char, unsigned& First, unsigned& Last)
    {
        const uint8_t* const Columns = GAsciiGlyphs[Char - 0x20];
        First = 5;
        Last = 0;
        for (unsigned C = 0; C < 5; C++)
            if (Columns[C])
            {
                First = C < First ? C : First;
                Last = C;
            }
    }

    // Proportional widths: an ASCII glyph as wide as its ink and its margins,
    // the space 8; the rest of Latin-1 a box of 12.
    uint8_t GlyphWidth(unsigned Char)
    {
        if (Char == ' ' || Char == 0xA0)
            return 8;
        if (!IsAscii(Char))
            return 12;
        unsigned First, Last;
        InkColumns(Char, First, Last);
        return (uint8_t)(GLYPH_Left + (Last - First + 1) * GLYPH_Scale + GLYPH_Gap);
    }

    // One I4 texel in the GPU's 8x8 tiles.
    void PutTexel(uint8_t* Sheet, unsigned X, unsigned Y)
    {
        const unsigned Tile = (Y / 8) * (FONT_SheetWidth / 8) + X / 8;
        const unsigned Texel = (Y % 8) * 8 + X % 8;
        uint8_t& Byte = Sheet[Tile * 32 + Texel / 2];
        Byte |= (Texel & 1) ? 0x0F : 0xF0;
    }

    // An ASCII character's letter at twice its size; any other a box of its width.
    void DrawGlyph(uint8_t* Sheet, unsigned Index, unsigned Width)
    {
        const unsigned Char = FONT_First + Index;
        const unsigned Left = (Index % FONT_Columns) * FONT_Cell, Top = (Index / FONT_Columns) * FONT_Cell;
        if (!IsAscii(Char))
        {
            for (unsigned Y = 2; Y < FONT_Ascent; Y++)
                for (unsigned X = 1; X + 1 < Width; X++)
                    if (Y == 2 || Y == FONT_Ascent - 1 || X == 1 || X + 2 == Width)
                        PutTexel(Sheet, Left + X, Top + Y);
            return;
        }
        unsigned First, Last;
        InkColumns(Char, First, Last);
        for (unsigned C = First; C <= Last; C++)
            for (unsigned R = 0; R < 7; R++)
                if (GAsciiGlyphs[Char - 0x20][C] >> R & 1)
                    for (unsigned S = 0; S < GLYPH_Scale * GLYPH_Scale; S++)
                        PutTexel(Sheet, Left + GLYPH_Left + (C - First) * GLYPH_Scale + S % GLYPH_Scale,
                                 Top + GLYPH_Top + R * GLYPH_Scale + S / GLYPH_Scale);
    }

    bool IsLeadByte(unsigned Byte)
    {
        return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
    }
}

uint16_t OSGetFontEncode(void)
{
    return GEncode.load();
}

int32_t OSInitFont(OSFontHeader* Font)
{
    OSTraceCall("OSInitFont");
    if (!Font || GMissing.load())
        return 0;
    std::memset(Font, 0, sizeof(OSFontHeader));
    Font->fontType = GEncode.load();
    Font->firstChar = FONT_First;
    Font->lastChar = FONT_Last;
    Font->invalChar = FONT_Inval;
    Font->ascent = FONT_Ascent;
    Font->descent = FONT_Descent;
    Font->leading = FONT_Leading;
    Font->cellWidth = Font->cellHeight = FONT_Cell;
    Font->sheetFormat = 0;      // I4
    Font->sheetColumn = FONT_Columns;
    Font->sheetRow = FONT_Rows;
    Font->sheetWidth = FONT_SheetWidth;
    Font->sheetHeight = FONT_SheetHeight;
    Font->widthTable = sizeof(OSFontHeader);
    Font->sheetImage = (sizeof(OSFontHeader) + 256 + 31) & ~31u;
    uint8_t* const Base = (uint8_t*)Font;
    uint8_t* const Widths = Base + Font->widthTable;
    uint8_t* const Sheet = Base + Font->sheetImage;
    std::memset(Sheet, 0, FONT_SheetBytes);
    for (unsigned i = 0; i < FONT_Count; i++)
    {
        Widths[i] = GlyphWidth(FONT_First + i);
        if (FONT_First + i != ' ' && FONT_First + i != 0xA0)
            DrawGlyph(Sheet, i, Widths[i]);
    }
    GFont.store(Font);
    return 1;
}

const char* OSGetFontTexture(const char* String, void** Image, int32_t* X, int32_t* Y, int32_t* Width)
{
    const OSFontHeader* const Font = GFont.load();
    if (!String || !*String || !Font)
        return String;
    unsigned Char = (uint8_t)String[0];
    const char* Next = String + 1;
    bool bFullWidth = false;
    if (Font->fontType == OS_FONT_ENCODE_SJIS && IsLeadByte(Char) && String[1])
    {
        Next = String + 2;
        Char = Font->invalChar;
        bFullWidth = true;
    }
    if (Char < Font->firstChar || Char > Font->lastChar)
        Char = Font->invalChar;
    const unsigned Index = Char - Font->firstChar;
    const uint8_t* const Base = (const uint8_t*)Font;
    if (Image)
        *Image = (void*)(Base + Font->sheetImage);
    if (X)
        *X = (int32_t)((Index % Font->sheetColumn) * Font->cellWidth);
    if (Y)
        *Y = (int32_t)((Index / Font->sheetColumn) * Font->cellHeight);
    if (Width)
        *Width = bFullWidth ? Font->cellWidth : Base[Font->widthTable + Index];
    return Next;
}

void OSTestSetFontEncode(uint16_t Encode) { GEncode.store(Encode); }
void OSTestSetFontMissing(int32_t bMissing) { GMissing.store(bMissing != 0); }
