/*=============================================================================
    Rom2D.h: text in the console's ROM font.

    The console-requirement screens, the loading screen's subtitles and its
    Japanese titles draw text with the font the console keeps in its boot
    ROM, so text shows before, or without, any of the game's fonts. Sizes
    and spacing are kept in 1/16 pixel; every glyph is drawn as a quad five
    times: four times in the outline colour (255 minus the text colour),
    shifted two pixels toward each diagonal, then in the text colour.

    The font is loaded once, on the main thread before the loading thread
    starts, and stays for the whole run. Drawing happens on whichever thread
    owns the graphics processor (under the console mutex, trcDisc.h); the
    font state is global and not locked.
=============================================================================*/
#pragma once

#include "Core.h"

struct GXColor;

// Loads the ROM font once and returns its buffer; a later call does nothing.
void* Rom2DInitROMFont();
// Does nothing: the font stays for the whole run.
void  Rom2DCloseROMFont();
// Lets a caller supply the buffer before the first load: 1 when taken, 0
// when there is a buffer already. Too small a buffer stops the program.
INT   Rom2DSetROMFontBuffer(void* Buffer, DWORD Size);
// In whole pixels.
void  Rom2DSetROMFontSize(INT Size, INT Space);
void  Rom2DGetROMFontSize(SWORD* Size, SWORD* Space);
// The outline colour becomes (255 - R, 255 - G, 255 - B).
void  Rom2DSetFontColor(BYTE R, BYTE G, BYTE B);
// An orthographic screen space of Width x Height pixels, Depth deep.
void  Rom2DSetupScrnSpc(INT Width, INT Height, FLOAT Depth);
// Draws Text from (X, Y) (the first line's baseline); a line feed starts a
// new line at X. Answers the last line's width in whole pixels.
INT   Rom2DRFPuts(INT X, INT Y, INT Z, const char* Text);
// One glyph; positions in 1/16 pixel, the glyph's corner on its sheet in texels.
void  DrawFontChar(INT X, INT Y, INT Z, INT SheetX, INT SheetY);

// The size trcDrawText draws at: 0 gives 24 pixels, 1 gives 22, other values 12.
extern INT g_iDrawTextOptions;
// Draws Text at the fractions X, Y of the frame (trcSetRenderObject's render
// mode) in Color, with the size g_iDrawTextOptions picks and no extra spacing.
void  trcDrawText(const char* Text, FLOAT X, FLOAT Y, FLOAT Z, const GXColor* Color);

// The please-wait notice of a client travel, drawn and shown at once (the
// browse's loading screen owns the GPU from then on): the text of the
// object system's language in white at mid-height, copied to the first
// frame buffer. PleaseWaitText answers that text for a language code
// ("ENG", "FRE", ...; any other gets the default) and its place along the line.
void        DisplaySavingBeforeBrowse();
const char* PleaseWaitText(const char* Language, FLOAT* X);
