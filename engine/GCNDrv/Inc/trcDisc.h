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

extern QWORD timeSpentInTRCMsgs;

INT  DVDCheckLoading(DVDFileInfo* Unused);
INT  trcDVDRead(DVDFileInfo* File, void* Buffer, INT Length, INT Offset);
void trcErrorBeforeMessage();
void trcErrorMessage(INT Code);
void trcErrorAfterMessage();

/*-----------------------------------------------------------------------------
    Reset and power. The reset poll runs inside every wait of the console
    screens: a reset acts when the button is released, the power button as
    soon as the poll sees it; either ends the program through
    trcRevolutionReset, which never returns (a pending power-off wins over
    any mode: the console switches off). Flags set by callbacks are atomic.
-----------------------------------------------------------------------------*/

void trcPowerButtonCallback();
void trcResetPoll();
// Mode 0 restarts the game, mode 2 returns to the console's menu.
[[noreturn]] void trcRevolutionReset(DWORD Mode);
// Whether the poll may act (on at start).
void trcEnableCheckingReset(UBOOL bEnable);
// Back to the state at start (tests).
void trcResetButtons();
