/*=============================================================================
    FontLayouts.cpp: stored records of fonts.
=============================================================================*/
#include "FontLayouts.h"
#include "StoredLayout.h"

FArchive& operator<<(FArchive& Ar, FFontCharacter& C)
{
    return Ar << C.Rect[0] << C.Rect[1] << C.Rect[2] << C.Rect[3] << C.PageIndex;
}

FArchive& operator<<(FArchive& Ar, FOLDFontCharacter& C)
{
    return Ar << C.Rect[0] << C.Rect[1] << C.Rect[2] << C.Rect[3];
}

FArchive& operator<<(FArchive& Ar, FOLDFontPage& P)
{
    SerializeObjectRef(Ar, P.Texture);
    return Ar << P.Characters;
}
