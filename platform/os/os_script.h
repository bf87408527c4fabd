/*=============================================================================
    os_script.h: the run's script, which the stand-ins read their scripted
    events from (remote presses, drive states, menu choices …).

    - ASHGROVE_SCRIPT names a script file, or holds the script itself with
      its lines separated by ';'. One event a line: an optional time, then
      the family the line is for and its words:
          at 2.5s pad 0 press A
          at r120 pad 0 release A
          hbm 30 choose 2
      "2.5s" is seconds and "r120" retraces (1/60 s) of OSGetTime, counted
      from the script's start: near 0, the program's start, until the
      program sets another (OSScriptSetStart); a line without "at" is due
      at once.
      Blank lines and lines starting with '#' are skipped.
    - A family takes its own lines with OSScriptLines; a line whose time
      cannot be read is reported through OSReport and dropped.
=============================================================================*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os.h"

struct OSScriptLine
{
    OSTime                   At;       // ticks of OSGetTime
    int32_t                  Number;   // line number, from 1, for messages
    std::vector<std::string> Words;    // after the family word
};

// The lines for Family (its first word), in the script's order, which is
// not sorted by time. Empty without a script.
std::vector<OSScriptLine> OSScriptLines(const char* Family);

// Changes whenever the script is replaced (os_test.h) or its start moves, so
// a family that keeps what it read knows to read again.
uint32_t OSScriptGeneration(void);

// The time (ticks of OSGetTime) that the script's "at" times count from.
// The program sets it when its main loop begins, the moment its "QUITAFTER="
// counts from, so a script waits for however long the start-up took.
void OSScriptSetStart(OSTime Start);
// Whether the program has set that start (its main loop has begun).
bool OSScriptHasStart(void);
// That start: 0 (the program's start) until the program sets one.
OSTime OSScriptStart(void);
