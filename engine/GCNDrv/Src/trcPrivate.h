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
