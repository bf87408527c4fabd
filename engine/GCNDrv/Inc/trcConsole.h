/*=============================================================================
    trcConsole.h: the console's remote behaviours: the lost-remote message
    and box, the HOME Button Menu, the ban icon, and the wrist-strap and
    legal screens shown once at start-up.

    All of them draw straight to the GPU and the video interface with the
    ROM font (Rom2D.h) and texture palette files (GCNDrv.h), outside the
    engine's renderer, and run the reset poll of trcDisc.h in every wait.
    Main thread, except trcCheckPadsConnection, which runs on whichever
    thread asks the input manager and takes the console mutex.
=============================================================================*/
#pragma once

#include "Core.h"

struct HBMDataInfo;

// Blocks while the remote on Channel (0 to 3) is missing: after 60 retraces
// without it, message 14 stays up until 122 good probes in a row. Returns at
// once while a power-off is pending or the remotes were used recently.
void trcCheckPadsConnection(INT Channel);
// The lost-remote box of one split-screen viewport (in pixels); Pad is unused.
void trcDrawPadLost(INT Pad, FLOAT X, FLOAT Y, FLOAT W, FLOAT H);

// Start-up: loads the HOME menu's files from "HomeButton2" and creates the
// menu; copies its sound archive to flash memory once.
void trcInitializeHomeButtonMenu();
void trcCopyHBMSoundFileToNAND();
// A remote reported HOME released: the main loop opens the menu next frame.
void trcSetHBM();
// Once per frame from the main loop: runs the whole menu when one is asked for.
void trcHomeButtonMenu();
// The video and GPU set to the menu's 608 x 456 frame layout.
void SetEFBHomeButtonMenu();
// The menu's set-up record, as start-up filled it.
const HBMDataInfo& trcHomeButtonMenuInfo();

// The ban icon (HOME crossed out): a request restarts its one-second life;
// the draw shows it at (X, Y), 56 x 56 (56 x 75 on a wide screen), fading in
// and out over 16 ms.
void trcSetBanHBMIcon();
void trcDrawBanHBMIcon(SWORD X, SWORD Y, bool WideScreen);
// The icon's alpha now (0 to 255), and whether it shows (tests).
INT  trcBanIconAlpha();
bool trcBanIconVisible();

// Start-up, before the logo movie: the strap warning (fade in 500 ms, hold
// until a button is released or 15 s, fade out 500 ms), then the legal
// notice for 2 s. Nothing with "novideo".
void trcDrawStrapWarning();

// Set to 1 when the HOME menu reports that the player reassigned remotes.
extern INT g_bHBMReconnect;
