/*=============================================================================
    trcReset.cpp: the reset and power buttons, and leaving the program
    through them.
=============================================================================*/
#include "trcPrivate.h"
#include "dvd/dvd.h"
#include "gx/gx.h"
#include "os/os_exit.h"
#include "os/os_system.h"
#include "vi/vi.h"
#include "wpad/wpad.h"

#ifndef ASHGROVE_SECOND_BUILD
#define ASHGROVE_SECOND_BUILD 0
#endif

std::atomic<bool> g_EnableCheckingReset{true};

namespace
{
    std::atomic<bool> g_bResetPressed{false};
    std::atomic<bool> g_bReseted{false};
    std::atomic<bool> g_bPowerOff{false};
    std::atomic<bool> ResetPollRunning{false};

    // Drive states in which a restart cannot trust the disc: fatal error, no
    // disc, wrong disc, motor stopped, retrying.
    bool DriveUnfitForRestart(INT Status)
    {
        return Status == -1 || Status == 4 || Status == 6 || Status == 7 || Status == 11;
    }

    void ShutDownRemotes()
    {
        WPADShutdown();
        while (WPADGetStatus() != WPAD_STATE_DISABLED)
            OSYieldThread();
    }

    // The GPU finishes and the picture goes black before the console leaves.
    void BlackOut()
    {
        GXDrawDone();
        GXFlush();
        VISetBlack(1);
        VIFlush();
        VIFlush();
        VIWaitForRetrace();
    }
}

bool trcPowerOffPending()
{
    return g_bPowerOff.load();
}

void trcPowerButtonCallback()
{
    g_bPowerOff.store(true);
}

void trcEnableCheckingReset(UBOOL bEnable)
{
    g_EnableCheckingReset.store(bEnable != 0);
}

void trcResetButtons()
{
    g_bResetPressed = g_bReseted = g_bPowerOff = false;
    g_EnableCheckingReset = true;
}

void trcResetPoll()
{
    if (ResetPollRunning.exchange(true))
        return;
    if (OSGetResetButtonState())
        g_bResetPressed.store(true);
    else if (g_bResetPressed.exchange(false))
        g_bReseted.store(true);
    const bool bAct = g_EnableCheckingReset.load() && (g_bReseted.load() || g_bPowerOff.load());
    ResetPollRunning.store(false);
    if (!bAct)
        return;
    g_bResetPressed.store(false);
    trcRevolutionReset(0);
}

void trcRevolutionResetAs(DWORD Mode, UBOOL bSecondBuild)
{
    OSTraceCall("trcRevolutionReset");
    trcStopSounds();
    VIEnableDimming(0);
    trcStopMotors();
    if (bSecondBuild && Mode != 2)
        ShutDownRemotes();
    BlackOut();
    if (g_bPowerOff.load())
        OSShutdownSystem();
    if (Mode == 2)
        OSReturnToMenu();
    // A restart only with this game's disc in; a refused check restarts anyway.
    if (trcRequestDiscCheck())
    {
        if (!bSecondBuild && DriveUnfitForRestart(DVDGetDriveStatus()))
            OSRebootSystem();
        trcWaitForDiscCheck();
        if (!g_bVarnholtDisc.load())
            OSRebootSystem();
    }
    OSRestart(Mode);
}

void trcRevolutionReset(DWORD Mode)
{
    trcRevolutionResetAs(Mode, ASHGROVE_SECOND_BUILD);
}
