/*=============================================================================
    os_test.h: observation hooks of the os stand-in, for tests and tools.
=============================================================================*/
#pragma once

// Receives every OSReport text, already formatted, in place of standard
// error. Returns the hook it replaces; null restores standard error.
typedef void (*OSReportHook)(const char* Text);
OSReportHook OSTestSetReportHook(OSReportHook Hook);
