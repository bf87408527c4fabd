/*=============================================================================
    HostChannel.h: the development host's file and console channel.

    A small request-and-reply protocol over the host interface (hio2): the
    console opens, writes, positions and closes files on the host, receives
    lines typed on the host's console and can ask the host to stop it.
    Packets have an 8-byte big-endian header (length, 0, protocol, source,
    destination); requests are written at offset 0x200 of the shared memory
    and announced with mailbox 3, the host's packets arrive at offset 0.

    - FIOInit opens the link and asks the host to connect; it answers 1
      when the host answered within one second. Without a host the other
      requests must not be made (they would wait for a reply forever).
    - Requests are strictly one at a time (one send buffer, one reply
      buffer); a write carries at most FIO_MaxWrite data bytes.
    - A host packet shorter than its header or longer than FIO_BufferSize
      bytes is dropped; so is a console text packet shorter than 12 bytes
      and a file reply shorter than 24.
    - TTYGets hands out one host console line at a time, in the order they
      were typed, at most 255 characters plus the terminator, with
      back-spaces applied. Up to FIO_TtyLines complete lines wait for it
      (the main loop takes one a frame); a line typed while that many wait
      is refused, and told on the debug output. A line of 256 characters
      without its carriage return ends there; the rest of it is dropped,
      told the same way. Host lines are given out only in development
      builds (ASHGROVE_DEVELOPMENT): elsewhere TTYGets answers null
      whatever the host types.
    - A failing host-interface call, a missing adapter or a lost link halts
      the console (OSPanic "rfp-hio", 48, "Halting").
=============================================================================*/
#pragma once

#include "CoreTypes.h"

enum
{
    FIO_BufferSize   = 0x1E00,      // 7,680: one packet each way
    FIO_PcToConsole  = 0x000,       // where the host writes its packets
    FIO_ConsoleToPc  = 0x200,       // where the console writes its requests
    FIO_MaxWrite     = FIO_BufferSize - 24,
    FIO_TtySize      = 256,
    FIO_TtyLines     = 32,          // complete host console lines that may wait
    FIO_ModeRead     = 1,
    FIO_ModeCreate   = 0x602,       // create or truncate, then write
};

INT   FIOInit();
INT   FIOQuery();
INT   FIOFopen(const char* Name, INT Mode);
INT   FIOFclose(INT Handle);
INT   FIOFwrite(INT Handle, const void* Data, INT Bytes);
INT   FIOFseek(INT Handle, INT Offset, INT Origin);
// Tells the host to end the connection and stop the program; never returns.
[[noreturn]] void FIOKillTarget();
// Line (256 characters) when a complete host console line was taken, else null.
char* TTYGets(char* Line);

// Steps of the channel, for the start-up and for tests.
void  RFP_HIO2Init();
INT   Connect();
// Closes the link and forgets the connection (tests; the program never closes it).
void  FIOShutdown();
