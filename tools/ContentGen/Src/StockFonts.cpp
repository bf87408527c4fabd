/*=============================================================================
    StockFonts.cpp: the canvas's stock fonts in the engine's package: the
    console's ROM font baked into font pages, so that text drawn through
    the canvas shows the same letters the console's own screens do.

    "TinyFont" and "SmallFont" are the ROM font at half its size, on one
    page; "MediumFont" is it at its own size; "DefaultFont", which the
    canvas falls back on, is the tiny one's twin. Each covers the printable
    ASCII characters (0x20 to 0x7E); a character outside them has no glyph.
    A page is white, opaque where a glyph has ink and clear elsewhere, so
    that text takes the colour it is drawn in.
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

    // Where each character's glyph lies at 1/Shrink of the ROM font's size,
    // FONT_PageColumns cells a row, and where it is on the ROM font's sheet.
    struct FRomGlyph
    {
        FFontCharacter Glyph;
        const BYTE* Sheet;
        INT RomX, RomY;
    };
    std::vector<FRomGlyph> LayOutGlyphs(const FRomFont& Rom, INT Shrink)
    {
        const INT Cell = Rom.Header->cellWidth / Shrink, CellHeight = Rom.Header->cellHeight / Shrink;
        std::vector<FRomGlyph> Glyphs;
        for (INT Char = 0; Char <= FONT_LastChar; Char++)
        {
            FRomGlyph Entry{};
            Entry.Glyph.PageIndex = NoPage;
            if (Char >= FONT_FirstChar)
            {
                const char Text[2] = { (char)Char, 0 };
                void* Sheet = nullptr;
                int32_t RomWidth = 0;
                OSGetFontTexture(Text, &Sheet, &Entry.RomX, &Entry.RomY, &RomWidth);
                Entry.Sheet = (const BYTE*)Sheet;
                const INT Slot = Char - FONT_FirstChar;
                Entry.Glyph.CellU = (Slot % FONT_PageColumns) * Cell;
                Entry.Glyph.CellV = (Slot / FONT_PageColumns) * CellHeight;
                Entry.Glyph.CellWidth = (RomWidth + Shrink - 1) / Shrink;
                Entry.Glyph.CellHeight = CellHeight;
                Entry.Glyph.PageIndex = 0;
            }
            Glyphs.push_back(Entry);
        }
        return Glyphs;
    }
}

UBOOL RomFontGlyphs(INT Shrink, TArray<FFontCharacter>& Glyphs)
{
    FRomFont Rom;
    if (!Rom.Load())
        return 0;
    Glyphs.Empty();
    for (const FRomGlyph& Entry : LayOutGlyphs(Rom, Shrink))
        Glyphs.AddItem(Entry.Glyph);
    return 1;
}

UTexture* BakeRomFontPage(UObject* Outer, const char* Name, INT Shrink, INT Size, TArray<FFontCharacter>& Glyphs)
{
    FRomFont Rom;
    UTexture* const Page = Rom.Load() ? ConstructObject<UTexture>(UTexture::StaticClass(), Outer,
                                                                  FName(Name, FNAME_Add), ObjectFlags_Public)
                                      : nullptr;
    if (!Page)
        return nullptr;
    Page->Format = TEXF_RGBA8;
    Page->bAlphaTexture = 1;
    Page->Init(Size, Size);
    // White throughout, opaque only where there is ink: drawn without
    // blending, a glyph is a block of the text's colour.
    std::vector<BYTE> Linear((size_t)Size * Size * 4, 0xFF);
    for (size_t i = 3; i < Linear.size(); i += 4)
        Linear[i] = 0;
    Glyphs.Empty();
    for (const FRomGlyph& Entry : LayOutGlyphs(Rom, Shrink))
    {
        const FFontCharacter& Glyph = Entry.Glyph;
        // A texel has ink when any ROM texel it stands for has.
        for (INT Y = 0; Entry.Sheet && Y < Glyph.CellHeight; Y++)
            for (INT X = 0; X < Glyph.CellWidth; X++)
            {
                UBOOL bInk = 0;
                for (INT S = 0; S < Shrink * Shrink && !bInk; S++)
                    bInk = Rom.Ink(Entry.Sheet, Entry.RomX + X * Shrink + S % Shrink, Entry.RomY + Y * Shrink + S / Shrink);
                if (bInk)
                    Linear[((size_t)(Glyph.CellV + Y) * Size + Glyph.CellU + X) * 4 + 3] = 0xFF;
            }
        Glyphs.AddItem(Glyph);
    }
    TArray<BYTE>& Mip = Page->Mips(0)->DataArray;
    if (Mip.Num() != GCTex::ComputeNeededSizeForDolphinFormat(32, Size, Size, 1)
        || !GCTex::ConvertImageToDolphinFormat2(Mip.GetData(), 32, Linear.data(), (INT)Linear.size(), Size, Size))
        return nullptr;
    return Page;
}

namespace
{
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
    if (!Engine)
        return 0;
    // The pages are written with their texels already in the console's layout.
    Engine->PackageFlags |= 0x100;
    TArray<FFontCharacter> Small, Medium;
    UTexture* const SmallPage = BakeRomFontPage(Engine, "SmallFontPage", 2, FONT_SmallPage, Small);
    UTexture* const MediumPage = BakeRomFontPage(Engine, "MediumFontPage", 1, 256, Medium);
    return SmallPage && MediumPage && MakeFont(Engine, "TinyFont", SmallPage, Small) &&
           MakeFont(Engine, "SmallFont", SmallPage, Small) && MakeFont(Engine, "MediumFont", MediumPage, Medium) &&
           MakeFont(Engine, "DefaultFont", SmallPage, Small);
}
