/*=============================================================================
    nand_test.h: scripting and observation of the flash-memory stand-in, for
    tests, tools and benchmarks.
=============================================================================*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nand.h"

// Receives the text of every misuse (unaligned buffer, odd length, unknown
// file record). It must not return: a test's hook throws; without a hook,
// or when it returns, the text goes to OSReport and the program aborts.
// Returns the hook it replaces.
typedef void (*NANDPanicHook)(const char* Text);
NANDPanicHook NANDTestSetPanicHook(NANDPanicHook Hook);

// The host directory the next NANDInit uses; empty goes back to
// ASHGROVE_FLASH or the default. NANDTestGetRoot answers the one in use.
void        NANDTestSetRoot(const char* Root);
std::string NANDTestGetRoot(void);
// The host path of a console path (absolute, or relative to the current
// directory); empty when the path is not valid.
std::string NANDTestHostPath(const char* Path);

// Faults. The Nth call (from 1, counted from now) of function Call (its
// name, "NANDWrite") whose path matches Pattern (a shell pattern tried on
// the whole console path and on its last part; "*" for any) fails with Code,
// and so do the Repeat - 1 matching calls after it. The call does nothing
// else. A file record's path is the one it was opened with.
void NANDTestFail(const char* Call, const char* Pattern, int32_t Code, int32_t Nth = 1, int32_t Repeat = 1);
// A line of the platform script: "nand fail NANDWrite *.prf -9 nth 3".
// 1 when the line was understood.
int32_t NANDTestScriptLine(const char* Line);
void NANDTestClearFaults(void);

// Quotas: bytes (counted in whole 16 KiB blocks per file) and entries that
// may be used in the home area (the whole root but "/tmp") and in the whole
// flash (the system area). A quota of -1 is none (the default). NANDInit
// keeps them; NANDFreeBlocks and NANDCheck answer from them.
void NANDTestSetHomeQuota(int64_t Bytes, int64_t Entries);
void NANDTestSetSystemQuota(int64_t Bytes, int64_t Entries);
// NANDCheck answers Bits (>= 0) instead of computing them; -1 computes again.
void NANDTestSetCheckAnswer(int32_t Bits);

// One call as the stand-in answered it: Path is the call's path (or the
// file record's), Arg the length, offset or mode, Whence the seek origin.
struct NANDTestCall
{
    std::string Call;
    std::string Path;
    int32_t     Arg;
    int32_t     Whence;
    int32_t     Result;
};

// The calls since the last take, in order; clears the log. Logging is off
// until a test turns it on.
void NANDTestLogCalls(int32_t bOn);
std::vector<NANDTestCall> NANDTestTakeCalls(void);
