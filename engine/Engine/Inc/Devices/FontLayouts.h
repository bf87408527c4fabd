/*=============================================================================
    FontLayouts.h: stored records of fonts: glyphs, and the pages of the
    legacy font layout that older files carry.

    A glyph is 17 bytes: its rectangle as four s32, then its page byte. A
    font's character map is the Core's map of char to char, each pair two
    signed bytes.
=============================================================================*/
#pragma once

#include "StoredLayout.h"

class UTexture;

struct FFontCharacter
{
    // The glyph's rectangle on its page, in texels.
    union
    {
        INT Rect[4];
        struct { INT CellU, CellV, CellWidth, CellHeight; };
    };
    BYTE PageIndex;
};

// Glyph of the legacy layout.
struct FOLDFontCharacter
{
    INT Rect[4];
};

// Page of the legacy layout: a texture and its glyphs.
struct FOLDFontPage
{
    UTexture*                 Texture = nullptr;
    TArray<FOLDFontCharacter> Characters;
};

FArchive& operator<<(FArchive& Ar, FFontCharacter& C);
FArchive& operator<<(FArchive& Ar, FOLDFontCharacter& C);
FArchive& operator<<(FArchive& Ar, FOLDFontPage& P);

STORED_RECORD_MIN_BYTES(FFontCharacter, 17)
STORED_RECORD_MIN_BYTES(FOLDFontCharacter, 16)
STORED_RECORD_MIN_BYTES(FOLDFontPage, 1)
