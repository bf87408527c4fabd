/*=============================================================================
    trcDisc.cpp: drive statuses to message codes.
=============================================================================*/
#include "trcDisc.h"
#include "dvd/dvd.h"
#include "os/os.h"
#include "os/os_system.h"
#include "os/os_exit.h"

#include <atomic>

static INT LastErr = TRC_NoMessage;

// The code of a status, before the busy states keep the last one.
static INT CodeOfStatus(INT Status)
{
    switch (Status)
    {
    case -1: return 12;
    case 0:  return 0;
    case 1:
    case 2:  return LastErr;
    case 3:  return 4;
    case 4:  return 10;
    case 5:  return 11;
    case 6:  return 9;
    case 8:  return 6;
    case 9:  return 5;
    case 11: return 8;
    case 12: return 13;
    default: break;
    }
    // Any other status passes through, but only as a code the messages know.
    return Status >= 0 && Status <= TRC_LastMessage ? Status : TRC_FirstMessage;
}

INT DVDStatusToPrio(INT Status)
{
    const INT Code = CodeOfStatus(Status);
    LastErr = Code != 0 ? Code : TRC_NoMessage;
    return Code;
}

void trcResetLastErr()
{
    LastErr = TRC_NoMessage;
}

/*-----------------------------------------------------------------------------
    The disc-error handler.
-----------------------------------------------------------------------------*/

QWORD timeSpentInTRCMsgs = 0;

namespace
{
    // Read priority of synchronous reads.
    enum { TRC_ReadPrio = 2, TRC_FatalCode = 12, TRC_WrongDisc = 9, TRC_NoDisc = 10 };

    OSMutex& ConsoleMutex()
    {
        static OSMutex* const Mutex = [] { OSMutex* M = new OSMutex; OSInitMutex(M); return M; }();
        return *Mutex;
    }

    std::atomic<bool> ReenterFlag{false};
    std::atomic<bool> CheckingReset{false};
    std::atomic<bool> g_bResetPressed{false};
    std::atomic<bool> g_bReseted{false};
    std::atomic<bool> g_bPowerOff{false};
    std::atomic<bool> g_EnableCheckingReset{true};
    std::atomic<bool> ResetPollRunning{false};
    bool   g_TRCInitialized = false;
    OSTime ScreenStart = 0;

    void OpenScreen()
    {
        if (g_TRCInitialized)
            return;
        g_TRCInitialized = true;
        ScreenStart = OSGetTime();
        trcErrorBeforeMessage();
    }

    void CloseScreen()
    {
        if (!g_TRCInitialized)
            return;
        trcErrorAfterMessage();
        g_TRCInitialized = false;
        timeSpentInTRCMsgs += (QWORD)(OSGetTime() - ScreenStart);
    }

    // A fatal drive error: the player must switch the console off.
    [[noreturn]] void ShowFatalForever()
    {
        OpenScreen();
        for (;;)
        {
            trcErrorMessage(TRC_FatalCode);
            OSYieldThread();
        }
    }
}

// The screens draw nothing yet: each frame is recorded in the platform trace.
void trcErrorBeforeMessage()   { OSTraceCall("trcErrorBeforeMessage"); }
void trcErrorMessage(INT Code) { OSTraceCall(Code == TRC_FatalCode ? "trcErrorMessage fatal" : "trcErrorMessage"); }
void trcErrorAfterMessage()    { OSTraceCall("trcErrorAfterMessage"); }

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

void trcRevolutionReset(DWORD Mode)
{
    // The screen, the motors and the disc identity check have no stand-in
    // here yet: the console goes straight to the exit asked for.
    if (g_bPowerOff.load())
        OSShutdownSystem();
    if (Mode == 2)
        OSReturnToMenu();
    OSRestart(Mode);
}

// The poll inside the handler: a nested check from within it returns at once.
// An exit it takes leaves the handler for good, so the handler's state is
// given back first.
static void RunResetPoll()
{
    CheckingReset.store(true);
    try
    {
        trcResetPoll();
    }
    catch (...)
    {
        CheckingReset.store(false);
        CloseScreen();
        ReenterFlag.store(false);
        OSUnlockMutex(&ConsoleMutex());
        throw;
    }
    CheckingReset.store(false);
}

INT DVDCheckLoading(DVDFileInfo* Unused)
{
    if (CheckingReset.load())
        return TRC_NoMessage;
    OSLockMutex(&ConsoleMutex());
    while (ReenterFlag.exchange(true))
        OSYieldThread();

    INT Code;
    bool bDiscCheckPending = false;
    do
    {
        Code = DVDStatusToPrio(DVDGetDriveStatus());
        if (Code == TRC_FatalCode)
            ShowFatalForever();
        if (Code > TRC_NoMessage)
        {
            OpenScreen();
            trcErrorMessage(Code);
            if (Code == TRC_WrongDisc || Code == TRC_NoDisc)
                bDiscCheckPending = true;
            OSYieldThread();
        }
        // Without a disc identity check, the disc back in the drive is taken as this game's.
        else if (bDiscCheckPending)
            bDiscCheckPending = false;
        RunResetPoll();
    } while (Code > TRC_NoMessage || bDiscCheckPending);

    CloseScreen();
    ReenterFlag.store(false);
    OSUnlockMutex(&ConsoleMutex());
    OSYieldThread();
    return Code;
}

INT trcDVDRead(DVDFileInfo* File, void* Buffer, INT Length, INT Offset)
{
    while (!DVDReadAsyncPrio(File, Buffer, Length, Offset, nullptr, TRC_ReadPrio))
        OSYieldThread();
    while (DVDCheckLoading(nullptr) != 0)
    {
    }
    // The buffer is the caller's again only once the drive is done with it.
    while (File->cb.state == DVD_STATE_WAITING || File->cb.state == DVD_STATE_BUSY)
        OSYieldThread();
    // What the drive transferred, so a short or failed read reaches the reader.
    return File->cb.state == DVD_STATE_END ? (INT)File->cb.transferredSize : 0;
}
