/*=============================================================================
    StockFonts.cpp: the canvas's stock fonts in the engine's package: the
    console's ROM font baked into font pages, so that text drawn through
    the canvas shows the same letters the console's own screens do.

    "TinyFont" and "SmallFont" are the ROM font at half its size, on one
    page; "MediumFont" is it at its own size; "DefaultFont", which the
    canvas falls back on, is the tiny one's twin. Each covers the printable
    ASCII characters (0x20 to 0x7E); a character outside them has no glyph.
    A page is white where a glyph has ink and clear elsewhere, so that text
    takes the colour it is drawn in.
=============================================================================*/
#include "ContentGen.h"
#include "Engine.h"
#include "GCTex.h"
#include "os/os_font.h"

#include <vector>

namespace
{
    enum { FONT_FirstChar = 0x20, FONT_LastChar = 0x7E, FONT_PageColumns = 10 };
    // The page index of a character without a glyph: beyond the font's one page.
    const BYTE NoPage = 0xFF;

    // The ROM font, read through the console's font calls.
    struct FRomFont
    {
        std::vector<BYTE> Buffer;
        const OSFontHeader* Header = nullptr;

        UBOOL Load()
        {
            Buffer.assign(OS_FONT_SIZE_ANSI + 32, 0);
            // The header is read as 32-bit words: align it.
            BYTE* const Aligned = Buffer.data() + ((32 - ((PTRINT)Buffer.data() & 31)) & 31);
            Header = OSInitFont((OSFontHeader*)Aligned) ? (const OSFontHeader*)Aligned : nullptr;
            return Header != nullptr;
        }

        // Whether the glyph sheet has ink at (X, Y): its I4 texels in the GPU's 8x8 tiles.
        UBOOL Ink(const BYTE* Sheet, INT X, INT Y) const
        {
            const INT Tile = (Y / 8) * (Header->sheetWidth / 8) + X / 8, Texel = (Y % 8) * 8 + X % 8;
            const BYTE Byte = Sheet[Tile * 32 + Texel / 2];
            return ((Texel & 1) ? (Byte & 0x0F) : (Byte >> 4)) != 0;
        }
    };

    // A page of Size x Size texels holding every glyph at 1/Shrink of the ROM
    // font's size, the glyph table beside it.
    UTexture* BakePage(UObject* Outer, const char* Name, const FRomFont& Rom, INT Shrink, INT Size,
                       TArray<FFontCharacter>& Glyphs)
    {
        const INT Cell = Rom.Header->cellWidth / Shrink, CellHeight = Rom.Header->cellHeight / Shrink;
        UTexture* const Page = ConstructObject<UTexture>(UTexture::StaticClass(), Outer, FName(Name, FNAME_Add),
                                                         ObjectFlags_Public);
        if (!Page)
            return nullptr;
        Page->Format = TEXF_RGBA8;
        Page->bAlphaTexture = 1;
        Page->Init(Size, Size);
        std::vector<BYTE> Linear((size_t)Size * Size * 4, 0);
        Glyphs.Empty();
        for (INT Char = 0; Char <= FONT_LastChar; Char++)
        {
            FFontCharacter Glyph{};
            Glyph.PageIndex = NoPage;
            if (Char >= FONT_FirstChar)
            {
                const char Text[2] = { (char)Char, 0 };
                void* Sheet = nullptr;
                int32_t RomX = 0, RomY = 0, RomWidth = 0;
                OSGetFontTexture(Text, &Sheet, &RomX, &RomY, &RomWidth);
                const INT Slot = Char - FONT_FirstChar;
                Glyph.CellU = (Slot % FONT_PageColumns) * Cell;
                Glyph.CellV = (Slot / FONT_PageColumns) * CellHeight;
                Glyph.CellWidth = (RomWidth + Shrink - 1) / Shrink;
                Glyph.CellHeight = CellHeight;
                Glyph.PageIndex = 0;
                // A texel has ink when any ROM texel it stands for has.
                for (INT Y = 0; Y < CellHeight; Y++)
                    for (INT X = 0; X < Glyph.CellWidth; X++)
                    {
                        UBOOL bInk = 0;
                        for (INT S = 0; S < Shrink * Shrink && !bInk; S++)
                            bInk = Rom.Ink((const BYTE*)Sheet, RomX + X * Shrink + S % Shrink,
                                           RomY + Y * Shrink + S / Shrink);
                        if (bInk)
                            appMemset(&Linear[((size_t)(Glyph.CellV + Y) * Size + Glyph.CellU + X) * 4], 0xFF, 4);
                    }
            }
            Glyphs.AddItem(Glyph);
        }
        TArray<BYTE>& Mip = Page->Mips(0)->DataArray;
        if (Mip.Num() != GCTex::ComputeNeededSizeForDolphinFormat(32, Size, Size, 1)
            || !GCTex::ConvertImageToDolphinFormat2(Mip.GetData(), 32, Linear.data(), (INT)Linear.size(), Size, Size))
            return nullptr;
        return Page;
    }

    UBOOL MakeFont(UObject* Outer, const char* Name, UTexture* Page, const TArray<FFontCharacter>& Glyphs)
    {
        UFont* Font = FindObject<UFont>(Outer, Name);
        if (!Font)
            Font = (UFont*)UObject::StaticConstructObject(UFont::StaticClass(), Outer, FName(Name, FNAME_Add),
                                                          ObjectFlags_Public, nullptr, GError);
        if (!Font)
            return 0;
        Font->Characters = Glyphs;
        Font->Textures.Empty();
        Font->Textures.AddItem(Page);
        return 1;
    }
}

UBOOL MakeStockFonts()
{
    UPackage* const Engine = UObject::CreatePackage(nullptr, "Engine");
    FRomFont Rom;
    if (!Engine || !Rom.Load())
        return 0;
    // The pages are written with their texels already in the console's layout.
    Engine->PackageFlags |= 0x100;
    TArray<FFontCharacter> Small, Medium;
    UTexture* const SmallPage = BakePage(Engine, "SmallFontPage", Rom, 2, 128, Small);
    UTexture* const MediumPage = BakePage(Engine, "MediumFontPage", Rom, 1, 256, Medium);
    return SmallPage && MediumPage && MakeFont(Engine, "TinyFont", SmallPage, Small) &&
           MakeFont(Engine, "SmallFont", SmallPage, Small) && MakeFont(Engine, "MediumFont", MediumPage, Medium) &&
           MakeFont(Engine, "DefaultFont", SmallPage, Small);
}
