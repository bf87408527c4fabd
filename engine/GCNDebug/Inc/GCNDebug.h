/*=============================================================================
    GCNDebug.h: the crash monitor.

    Started once when no debugger is attached, it hooks the processor's
    error kinds (segmentation fault → 2, bus error → 5, and, without a
    debugger, illegal instruction → 6 and trap → 12). When one is raised
    the faulting thread parks and the monitor thread silences the audio
    frame callback, runs the optional action (FIOKillTarget ends the program there), then writes two pages to
    the debug output: the x86-64 registers (uintptr_t), and the back trace
    (the faulting address first, then the return addresses glibc's
    backtrace finds) with each address named from the program's own ELF
    symbol table, less the load address. Then it waits forever (the
    console stays in the monitor until switched off).
    - The handlers in place before the monitor come back at the first
      crash, so a fault inside the monitor ends the program as usual.
    - The other threads are not suspended: a host cannot stop them safely;
      only the faulting one parks.
=============================================================================*/
#pragma once

#include "Core.h"

#include <cstdint>
#include <string>
#include <vector>

typedef void (*FDbgMonitorAction)();

void GCNInitDbgMonitor();
void GCNSetDbgMonitorAction(FDbgMonitorAction Action);
// 1 when the guard word at the marked stack end, or one of the 255 fill
// words above it, was overwritten; 0 when no stack end is marked.
INT  GCNDbgCheckStackOverflow();

enum : uint32_t
{
    DBG_StackGuard     = 0xDEADBABE,
    DBG_StackFill      = 0xABABABAB,
    DBG_StackFillWords = 255,
    DBG_BacktraceSize  = 16,
    DBG_SymbolCount    = 20,
    DBG_NamesSize      = 8192,
    DBG_LineSize       = 80,
};
inline constexpr uintptr_t DBG_EndOfTrace = ~(uintptr_t)0;

// What the program's start-up does on the console: writes the guard word at
// End and fills the 255 words above it, and makes End the stack end the
// monitor checks.
void GCNDbgMarkStackEnd(uint32_t* End);

// The registers saved at a crash.
struct FDbgContext
{
    uintptr_t Registers[16];        // rax rbx rcx rdx rsi rdi rbp rsp r8 … r15
    uintptr_t Rip;
    uintptr_t Flags;
    uintptr_t Error;                // the processor's error code
    uintptr_t FaultAddress;         // the address a data access tried
    uintptr_t Trace[64];            // the return addresses found at the crash
    INT       TraceCount;
};

// Out[0] = the faulting address, then the return addresses; the rest DBG_EndOfTrace.
void GetContextBacktrace(uintptr_t* Out, INT Count, const FDbgContext* Context);

// The symbol table of an ELF file: index -1 when it has none.
struct FSymbolicEntry
{
    uintptr_t   Start = 0;          // 0: no symbol found
    const char* Name = nullptr;
};
INT  fn_iFindSymbolTable(const char* Path);
// Names Addresses (link-time addresses of the executable) from the table
// found by fn_iFindSymbolTable; names live in an 8,192-byte buffer.
void fn_vLookupSymbolicBacktrace(const uintptr_t* Addresses, INT Count, FSymbolicEntry* Out);
// The program's load address (0 for a program not built position-independent).
uintptr_t GCNDbgLoadAddress();

// The lines of the two pages of the last crash, as written to the debug output.
const std::vector<std::string>& GCNDbgPage(INT Page);
// After the pages, Wait runs instead of waiting forever (tests end the process there).
void GCNDbgSetMonitorWait(void (*Wait)());
