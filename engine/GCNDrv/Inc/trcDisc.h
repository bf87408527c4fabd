/*=============================================================================
    trcDisc.h: the disc-error codes of the console's message screens.

    DVDStatusToPrio turns a drive status into a message code: codes 8 to 14
    select a message, 7 and below mean none is due. While the drive is busy
    or waiting the last code stays, so an error's message stays up until the
    drive reports something else; a clean status (0) resets it. A status the
    drive does not define, which would select no message of the table,
    becomes 8 ("the disc could not be read"), whose screen waits for the
    drive. Main thread, or under the console mutex.
=============================================================================*/
#pragma once

#include "Core.h"

enum
{
    TRC_NoMessage    = 7,       // the last code at start, and after a clean status
    TRC_FirstMessage = 8,
    TRC_LastMessage  = 14,
};

INT DVDStatusToPrio(INT Status);
// Back to the state at start (tests).
void trcResetLastErr();

struct DVDFileInfo;

/*-----------------------------------------------------------------------------
    The disc-error handler.

    DVDCheckLoading reads the drive until no message is due: while one is,
    it owns the calling thread and shows the message screen one frame per
    check (trcErrorBeforeMessage, trcErrorMessage, trcErrorAfterMessage),
    adding the time the screen was up to timeSpentInTRCMsgs. It returns the
    code of the drive state at the moment it returned; 0 means the last
    disc command is complete. A fatal drive error (code 12) keeps its
    screen up for good. One console mutex serialises every message screen.

    trcDVDRead issues the read, waits in DVDCheckLoading until the drive is
    done and answers the bytes the drive transferred.
-----------------------------------------------------------------------------*/

extern SQWORD timeSpentInTRCMsgs;

struct DVDCommandBlock;
struct OSMutex;
struct GXRenderModeObj;

INT  DVDCheckLoading(DVDFileInfo* Unused);
INT  trcDVDRead(DVDFileInfo* File, void* Buffer, INT Length, INT Offset);
void trcErrorBeforeMessage();
void trcErrorMessage(INT Code);
void trcErrorAfterMessage();

// Lays a message text out in lines for the message screen: a line breaks at
// the last blank less than 38 bytes into it once a later blank lies further,
// and always at "\l"; the rest of the text is the last line. Each line,
// copied with every "_" made a blank (at most 159 bytes), goes to DrawLine
// with its baseline as a fraction of the frame's height. DoubleByte walks
// Shift-JIS text a character at a time. Answers the number of lines.
typedef void (*FTrcLineSink)(const char* Line, FLOAT Baseline, void* User);
INT trcLayOutMessage(const char* Text, UBOOL bDoubleByte, FTrcLineSink DrawLine, void* User);
// The text of a message code (8 to 14) in a language (0 to 5), or null.
const char* trcMessageText(INT Language, INT Code);

// The console mutex: whoever holds it owns the GPU and the frame buffer (a
// message screen, the lost-remote check, a loading-screen frame).
OSMutex& trcConsoleMutex();

// Completion of the disc identity check: a non-zero result is this game's disc.
void trcCheckDVDCallback(INT Result, DVDCommandBlock* Block);

// Where message screens draw: a non-null Mode becomes the render mode; a
// non-null FrameBuffer fills the first empty of two slots (when one is) and
// always becomes the buffer the screens copy into.
void trcSetRenderObject(GXRenderModeObj* Mode, char* FrameBuffer);
GXRenderModeObj* trcGetRenderMode();
// The frame buffer of a slot (0 or 1) as trcSetRenderObject recorded it.
char* trcFrameBuffer(INT Slot);
// Back to no render mode and no frame buffer (tests).
void trcForgetRenderObject();

/*-----------------------------------------------------------------------------
    What the screens reach of the engine and the program. The engine's sound
    is paused while a screen is up and stopped at a fatal error or a reset
    (the kind "All"), when the engine and its audio subsystem exist. A
    message frame sets the main loop's new-frame flag when the render device
    exists and the flag is clear. The program sets the console language and
    the start-up flags (GIsWideScreen: GCNViewport.h); the render device sets
    the texture-region callbacks. The program's loading screen gives the
    game's frame layout back after a screen that changed it
    (GEngineHooks.RestoreNormalEFB; without it nothing is done).
-----------------------------------------------------------------------------*/

extern BYTE g_Language;     // 0 Japanese, 1 English, 2 German, 3 French, 4 Spanish, 5 Italian
extern INT  GNoVideo;       // "novideo": no movies, no strap screen
extern INT  g_bNewFrame;    // cleared at the start of every frame

void trcPauseSounds();
void trcResumeSounds();
void trcStopSounds();
void trcMarkNewFrame();
void trcRestoreNormalEFB();

/*-----------------------------------------------------------------------------
    Reset and power. The reset poll runs inside every wait of the console
    screens: a reset acts when the button is released, the power button as
    soon as the poll sees it; either ends the program through
    trcRevolutionReset, which never returns (a pending power-off wins over
    any mode: the console switches off). Flags set by callbacks are atomic.
-----------------------------------------------------------------------------*/

void trcPowerButtonCallback();
void trcResetPoll();
// Mode 0 restarts the game, mode 2 returns to the console's menu. A restart
// first makes sure this game's disc is in, and reboots the console if not.
[[noreturn]] void trcRevolutionReset(DWORD Mode);
// The same as one of the program's two builds does it: the second shuts the
// remotes down first and does not look at the drive before a restart (tests).
[[noreturn]] void trcRevolutionResetAs(DWORD Mode, UBOOL bSecondBuild);
// Whether the poll may act (on at start).
void trcEnableCheckingReset(UBOOL bEnable);
// Back to the state at start (tests).
void trcResetButtons();
