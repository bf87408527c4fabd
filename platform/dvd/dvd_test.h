/*=============================================================================
    dvd_test.h: scripting and observation of the disc stand-in, for tests
    and tools.
=============================================================================*/
#pragma once

#include <cstdint>
#include <vector>

#include "dvd.h"

// Receives the text of every misuse (unaligned buffer, odd length, area
// outside the file, ...). It must not return: a test's hook throws; without a
// hook, or when it returns, the text goes to OSReport and the program aborts.
// Returns the hook it replaces.
typedef void (*DVDPanicHook)(const char* Text);
DVDPanicHook DVDTestSetPanicHook(DVDPanicHook Hook);

// The directory the next DVDInit indexes; null goes back to ASHGROVE_DISC or
// the default. DVDTestGetRoot answers the directory now indexed.
void        DVDTestSetRoot(const char* Root);
const char* DVDTestGetRoot(void);

// Manual completion: while on, asynchronous reads wait until the test calls
// DVDTestPump, which reads and completes up to MaxCount of them on the
// calling thread, lowest priority number first, and answers how many.
void    DVDTestSetManualCompletion(int32_t bManual);
int32_t DVDTestPump(int32_t MaxCount);
// Reads waiting (not yet started).
int32_t DVDTestWaitingCount(void);

// The next Count asynchronous requests are refused (DVDReadAsyncPrio gives 0).
void DVDTestRefuseAsync(int32_t Count);
// The next Count reads, blocking or not, fail with DVD_RESULT_FATAL_ERROR.
void DVDTestFailReads(int32_t Count);
// DVDGetDriveStatus answers Status until DVDTestClearDriveStatus.
void DVDTestSetDriveStatus(int32_t Status);
void DVDTestClearDriveStatus(void);
// DVDGetDriveStatus answers these one per call; the last stays.
void DVDTestScriptDriveStatuses(const std::vector<int32_t>& Statuses);

// The disc identity that DVDCheckDiskAsync reports: these answers one per
// check (1 this game's disc, 0 another), the last staying; 1 by default.
void DVDTestScriptDiscIdentity(const std::vector<int32_t>& Answers);
// The next Count identity requests are refused.
void DVDTestRefuseDiskCheck(int32_t Count);
// Identity checks asked for since the last call; clears the count.
int32_t DVDTestTakeDiskChecks(void);

// One read as the drive did it (or dropped it: Result DVD_RESULT_CANCELED).
struct DVDTestRead
{
    int32_t  EntryNum;
    uint32_t Offset;
    uint32_t Length;
    int32_t  Prio;
    int32_t  bAsync;
    int32_t  Result;
    uint32_t ThreadId;      // OSThread Id of the thread that asked for it
};

// The reads since the last call, in the order they completed; clears the log.
std::vector<DVDTestRead> DVDTestTakeReads(void);
