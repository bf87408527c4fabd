/*=============================================================================
    HostChannelPrivate.h: the channel's state shared by its two sources.
=============================================================================*/
#pragma once

#include "HostChannel.h"

#include <atomic>
#include <mutex>

namespace hostchannel
{
    // The received console text and its guard (the console's "interrupts off").
    struct FTty
    {
        std::mutex Lock;
        char       TtyBuffer[FIO_TtySize] = {};
        INT        RecvPos = 0;         // end of the received characters
        INT        Flush = 0;           // a complete line (or a full buffer) is there
    };
    FTty& Tty();

    // Builds and sends a kill request without waiting for a reply.
    void SendKill();
}

#ifndef ASHGROVE_DEVELOPMENT
#define ASHGROVE_DEVELOPMENT 0
#endif
