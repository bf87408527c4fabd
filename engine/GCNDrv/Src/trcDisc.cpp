/*=============================================================================
    trcDisc.cpp: drive statuses to message codes, the disc-error handler,
    the disc identity check and the synchronous disc read.
=============================================================================*/
#include "trcPrivate.h"
#include "dvd/dvd.h"
#include "os/os.h"
#include "os/os_system.h"
#include "os/os_thread.h"
#include "vi/vi.h"
#include "wpad/wpad.h"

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
    Motors and the disc identity check.
-----------------------------------------------------------------------------*/

std::atomic<bool> g_bDiskChecked{false};
std::atomic<bool> g_bVarnholtDisc{true};
static DVDCommandBlock DiscCheckBlock;

void trcStopMotors()
{
    for (INT Channel = 0; Channel < 4; Channel++)
        WPADControlMotor(Channel, WPAD_MOTOR_STOP);
}

void trcCheckDVDCallback(INT Result, DVDCommandBlock*)
{
    g_bVarnholtDisc.store(Result != 0);
    g_bDiskChecked.store(true);
}

bool trcRequestDiscCheck()
{
    g_bDiskChecked.store(false);
    return DVDCheckDiskAsync(&DiscCheckBlock, &trcCheckDVDCallback) != 0;
}

void trcWaitForDiscCheck()
{
    while (!g_bDiskChecked.load())
        OSYieldThread();
}

/*-----------------------------------------------------------------------------
    The disc-error handler.
-----------------------------------------------------------------------------*/

SQWORD timeSpentInTRCMsgs = 0;

namespace
{
    // Read priority of synchronous reads.
    enum { TRC_ReadPrio = 2, TRC_WrongDisc = 9, TRC_NoDisc = 10, TRC_TopPriority = 0 };

    std::atomic<bool> ReenterFlag{false};
    std::atomic<bool> CheckingReset{false};
    bool   g_TRCInitialized = false;
    OSTime ScreenStart = 0;
    INT    SavedPriority = 16;
}

void trcOpenMessageScreen()
{
    if (g_TRCInitialized)
        return;
    g_TRCInitialized = true;
    ScreenStart = OSGetTime();
    OSThread* const Self = OSGetCurrentThread();
    SavedPriority = OSGetThreadPriority(Self);
    OSSetThreadPriority(Self, TRC_TopPriority);
    trcErrorBeforeMessage();
}

void trcCloseMessageScreen()
{
    if (!g_TRCInitialized)
        return;
    OSSetThreadPriority(OSGetCurrentThread(), SavedPriority);
    trcErrorAfterMessage();
    g_TRCInitialized = false;
    timeSpentInTRCMsgs += OSGetTime() - ScreenStart;
}

namespace
{
    // A fatal drive error: the player must switch the console off.
    [[noreturn]] void ShowFatalForever()
    {
        trcStopMotors();
        trcStopSounds();
        if (!g_TRCInitialized)
        {
            g_TRCInitialized = true;
            trcErrorBeforeMessage();
        }
        for (;;)
        {
            trcErrorMessage(TRC_FatalCode);
            OSYieldThread();
        }
    }

    // The poll inside the handler: a nested check from within it returns at once.
    void RunResetPoll()
    {
        CheckingReset.store(true);
        try
        {
            trcResetPoll();
        }
        catch (...)
        {
            CheckingReset.store(false);
            throw;
        }
        CheckingReset.store(false);
    }

    // One pass of the handler: shows the message of the drive's state, or
    // checks the disc once the drive is settled after a wrong or missing one.
    INT CheckOnce(bool& bDiscCheckPending)
    {
        const INT Code = DVDStatusToPrio(DVDGetDriveStatus());
        if (Code == TRC_FatalCode)
            ShowFatalForever();
        if (Code > TRC_NoMessage)
        {
            trcOpenMessageScreen();
            trcErrorMessage(Code);
            if (Code == TRC_WrongDisc || Code == TRC_NoDisc)
                bDiscCheckPending = true;
        }
        else if (bDiscCheckPending)
        {
            // A refused request stays pending and is asked again next pass.
            if (trcRequestDiscCheck())
            {
                trcWaitForDiscCheck();
                if (g_bVarnholtDisc.load())
                    bDiscCheckPending = false;
            }
            OSYieldThread();
        }
        RunResetPoll();
        return Code;
    }
}

OSMutex& trcConsoleMutex()
{
    static OSMutex* const Mutex = [] { OSMutex* M = new OSMutex; OSInitMutex(M); return M; }();
    return *Mutex;
}

INT DVDCheckLoading(DVDFileInfo*)
{
    if (CheckingReset.load())
        return TRC_NoMessage;
    OSLockMutex(&trcConsoleMutex());
    while (ReenterFlag.exchange(true))
        VIWaitForRetrace();

    INT Code;
    bool bDiscCheckPending = false;
    try
    {
        do
            Code = CheckOnce(bDiscCheckPending);
        while (Code > TRC_NoMessage || bDiscCheckPending);
        trcCloseMessageScreen();
    }
    catch (...)
    {
        // An exit taken from a wait leaves the handler for good: its state
        // is given back first.
        if (g_TRCInitialized)
            OSSetThreadPriority(OSGetCurrentThread(), SavedPriority);
        g_TRCInitialized = false;
        ReenterFlag.store(false);
        OSUnlockMutex(&trcConsoleMutex());
        throw;
    }
    ReenterFlag.store(false);
    OSUnlockMutex(&trcConsoleMutex());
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
