/*=============================================================================
    Font.cpp: bitmap fonts. Files before licensee version 29 store pages of
    glyphs, which load into the flat glyph table with their page numbers.
=============================================================================*/
#include "Canvas.h"
#include "FontLayouts.h"
#include "StoredLayout.h"

IMPLEMENT_CLASS(UFont)

// The legacy layout: pages with their glyphs, then a discarded count.
static void SerializeLegacyPages(FArchive& Ar, UFont* Font)
{
    TArray<FOLDFontPage> Pages;
    if (!Ar.IsLoading())
        for (INT p = 0; p < Font->Textures.Num(); p++)
        {
            FOLDFontPage& Page = Pages(Pages.AddZeroed());
            Page.Texture = Font->Textures(p);
            for (const FFontCharacter& Glyph : Font->Characters)
                if (Glyph.PageIndex == p)
                    Page.Characters.AddItem(FOLDFontCharacter{ { Glyph.CellU, Glyph.CellV, Glyph.CellWidth,
                                                                 Glyph.CellHeight } });
        }
    Ar << Pages;
    INT CharactersPerPage = Pages.Num() ? Pages(0).Characters.Num() : 0;
    Ar << CharactersPerPage;
    if (!Ar.IsLoading())
        return;
    Font->Characters.Empty();
    Font->Textures.Empty();
    for (INT p = 0; p < Pages.Num(); p++)
    {
        Font->Textures.AddItem(Pages(p).Texture);
        for (const FOLDFontCharacter& Old : Pages(p).Characters)
        {
            FFontCharacter Glyph{};
            for (INT i = 0; i < 4; i++)
                Glyph.Rect[i] = Old.Rect[i];
            Glyph.PageIndex = (BYTE)p;
            Font->Characters.AddItem(Glyph);
        }
    }
}

void UFont::Serialize(FArchive& Ar)
{
    UObject::Serialize(Ar);
    // The pages' texels load on first use.
    const UBOOL SavedLazyLoad = GLazyLoad;
    GLazyLoad = 1;
    if (Ar.LicenseeVer() < FONT_FlatGlyphsLicenseeVer)
        SerializeLegacyPages(Ar, this);
    else
    {
        Ar << Characters;
        SerializeObjectRefs(Ar, Textures);
    }
    Ar << Kerning;
    GLazyLoad = SavedLazyLoad;
    Ar << CharRemap;
    Ar << IsRemapped;
    // Not stored: set as the font loads, never by the collector's walk (a
    // loading screen may be drawing with it).
    if (Ar.IsLoading())
        ScaleFactor = 1.0f;
}

void UFont::CountMem(FCountMem& Count)
{
    Count.BeginUObject(this, "Material.Font");
    UObject::CountMem(Count);
    Count.Add(56);
    Characters.CountMemExternal(Count, 20);
    Textures.CountMemExternal(Count, 4);
    Count.EndUObject(false);
}

BYTE UFont::RemapChar(char Ch) const
{
    if (!IsRemapped)
        return (BYTE)Ch;
    const char* const Mapped = CharRemap.Find(Ch);
    return (BYTE)(Mapped ? *Mapped : 'X');
}

const FFontCharacter* UFont::FindGlyph(BYTE Index, UTexture** Page) const
{
    if (Index >= Characters.Num())
        return nullptr;
    const FFontCharacter& Glyph = Characters(Index);
    if (Glyph.PageIndex >= Textures.Num() || !Textures(Glyph.PageIndex))
        return nullptr;
    if (Page)
        *Page = Textures(Glyph.PageIndex);
    return &Glyph;
}
