/*=============================================================================
    HostChannelStart.cpp: opening the channel at start-up, taking host
    console lines, and the kill request.
=============================================================================*/
#include "Core.h"
#include "HostChannelPrivate.h"

#include "os/os.h"
#include "os/os_system.h"

// Brings the host channel up, hands console lines typed on the host to the game one at a time, and
// asks the host to end the program. Typed lines wait in a ring that is read under its lock, oldest
// first.
INT FIOInit()
{
    RFP_HIO2Init();
    return Connect();
}

char* TTYGets(char* Line)
{
    hostchannel::FTty& Tty = hostchannel::Tty();
    std::lock_guard<std::mutex> Guard(Tty.Lock);
    if (!Tty.WaitingLines)
        return nullptr;
    const char* const Typed = Tty.Lines[Tty.FirstLine];
    const INT Length = Tty.LineLengths[Tty.FirstLine];
    INT Out = 0;
    for (INT In = 0; In < Length; In++)
    {
        // Code 8 is a backspace and removes the last character kept: a, b, 8, c comes out as "ac".
        if (Typed[In] == 8)
            Out = Out > 0 ? Out - 1 : 0;
        else if (Out < FIO_TtySize - 1)
            Line[Out++] = Typed[In];
    }
    Line[Out] = 0;
    Tty.FirstLine = (Tty.FirstLine + 1) % FIO_TtyLines;
    Tty.WaitingLines--;
    return ASHGROVE_DEVELOPMENT ? Line : nullptr;
}

void FIOKillTarget()
{
    OSReport("target commiting suicide !\n");
    hostchannel::SendKill();
    for (;;)
        OSYieldThread();
}
