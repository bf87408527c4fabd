/*=============================================================================
    trcPrivate.h: what the disc-error, reset and message-screen files share.
=============================================================================*/
#pragma once

#include "trcDisc.h"

#include <atomic>

// The disc identity check: set by its completion callback.
extern std::atomic<bool> g_bDiskChecked;
extern std::atomic<bool> g_bVarnholtDisc;
// From a fatal error on, the reset poll no longer acts.
extern std::atomic<bool> g_EnableCheckingReset;

// Asks whether this game's disc is in: false when the drive refused the request.
bool trcRequestDiscCheck();
// Spins until the identity check's callback has arrived.
void trcWaitForDiscCheck();
// Stops the rumble motors of remotes 0 to 3.
void trcStopMotors();

enum { TRC_FatalCode = 12 };

// A power-off is pending.
bool trcPowerOffPending();
// A message screen as the disc-error handler opens and closes one: the top
// thread priority, the screen, and its time booked on closing.
void trcOpenMessageScreen();
void trcCloseMessageScreen();
// Lays out a message with its first baseline at FirstBaseline (a fraction of the height).
INT  trcLayOutMessageAt(const char* Text, UBOOL bDoubleByte, FLOAT FirstBaseline, FTrcLineSink DrawLine, void* User);
// One stage: texture map 0 at its own coordinates, times the vertex colour.
void trcSetModulatedTexture();
// The 2D screens' direct vertices in GX_VTXFMT0: a float position, an RGBA
// colour and a float texture coordinate.
void trcSetQuadVertexFormat();
// A quad over the whole of texture map 0, every corner in one colour.
struct GXColor;
void trcDrawTexturedQuad(FLOAT Left, FLOAT Top, FLOAT Right, FLOAT Bottom, GXColor Colour);
// The ban icon's texture file, once start-up has bound it (null before).
struct TPLPalette;
TPLPalette* trcBanIconPalette();
void        trcSetBanIconPalette(TPLPalette* Palette);
