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
    // Lines come faster than the main loop takes them (one a frame): complete
    // lines wait here, in order, as typed (back-spaces are applied when taken).
    struct FTty
    {
        std::mutex Lock;
        char       TtyBuffer[FIO_TtySize] = {};     // the line being received
        INT        RecvPos = 0;                     // end of its characters
        INT        bSkipping = 0;                   // the rest of a cut line goes, up to its carriage return
        char       Lines[FIO_TtyLines][FIO_TtySize] = {};
        INT        LineLengths[FIO_TtyLines] = {};
        INT        FirstLine = 0;                   // the oldest waiting line
        INT        WaitingLines = 0;
    };
    FTty& Tty();

    // Builds and sends a kill request without waiting for a reply.
    void SendKill();
}

#ifndef ASHGROVE_DEVELOPMENT
#define ASHGROVE_DEVELOPMENT 0
#endif
