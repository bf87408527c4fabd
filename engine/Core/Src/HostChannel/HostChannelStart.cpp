/*=============================================================================
    HostChannelStart.cpp: opening the channel at start-up, taking host
    console lines, and the kill request.
=============================================================================*/
#include "Core.h"
#include "HostChannelPrivate.h"

#include "os/os.h"
#include "os/os_system.h"

INT FIOInit()
{
    RFP_HIO2Init();
    return Connect();
}

char* TTYGets(char* Line)
{
    hostchannel::FTty& Tty = hostchannel::Tty();
    std::lock_guard<std::mutex> Guard(Tty.Lock);
    if (!Tty.Flush)
        return nullptr;
    INT Out = 0, In = 0;
    for (; In < Tty.RecvPos && Tty.TtyBuffer[In] != 13; In++)
    {
        if (Tty.TtyBuffer[In] == 8)
            Out = Out > 0 ? Out - 1 : 0;
        else if (Out < FIO_TtySize - 1)
            Line[Out++] = Tty.TtyBuffer[In];
    }
    Line[Out] = 0;
    if (In < Tty.RecvPos)
        In++;   // the carriage return
    const INT Rest = Tty.RecvPos - In;
    Tty.Flush = 0;
    for (INT i = 0; i < Rest; i++)
    {
        Tty.TtyBuffer[i] = Tty.TtyBuffer[In + i];
        if (Tty.TtyBuffer[i] == 13)
            Tty.Flush = 1;
    }
    Tty.RecvPos = Rest;
    return ASHGROVE_DEVELOPMENT ? Line : nullptr;
}

void FIOKillTarget()
{
    OSReport("target commiting suicide !\n");
    hostchannel::SendKill();
    for (;;)
        OSYieldThread();
}
