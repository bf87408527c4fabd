/*=============================================================================
    os_font.cpp: the stand-in's ROM font, a built-in box bitmap.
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

    // Proportional widths: narrow punctuation and letters, wide M and W.
    uint8_t GlyphWidth(unsigned Char)
    {
        if (Char == ' ' || Char == 0xA0)
            return 8;
        if (std::strchr("il!.,:;'|I", (int)Char) && Char < 0x80)
            return 6;
        if (Char == 'M' || Char == 'W' || Char == 'm' || Char == 'w')
            return 20;
        if (Char >= 'A' && Char <= 'Z')
            return 15;
        if (Char >= '0' && Char <= '9')
            return 13;
        return 12;
    }

    // One I4 texel in the GPU's 8x8 tiles.
    void PutTexel(uint8_t* Sheet, unsigned X, unsigned Y)
    {
        const unsigned Tile = (Y / 8) * (FONT_SheetWidth / 8) + X / 8;
        const unsigned Texel = (Y % 8) * 8 + X % 8;
        uint8_t& Byte = Sheet[Tile * 32 + Texel / 2];
        Byte |= (Texel & 1) ? 0x0F : 0xF0;
    }

    void DrawGlyph(uint8_t* Sheet, unsigned Index, unsigned Width)
    {
        const unsigned Left = (Index % FONT_Columns) * FONT_Cell, Top = (Index / FONT_Columns) * FONT_Cell;
        for (unsigned Y = 2; Y < FONT_Ascent; Y++)
            for (unsigned X = 1; X + 1 < Width; X++)
                if (Y == 2 || Y == FONT_Ascent - 1 || X == 1 || X + 2 == Width)
                    PutTexel(Sheet, Left + X, Top + Y);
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
