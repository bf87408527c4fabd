/*=============================================================================
    GCNDebug.h: the crash monitor.

    Started once when no debugger is attached, it hooks the processor's
    error kinds (segmentation fault → 2, bus error → 5, and, without a
    debugger, illegal instruction → 6 and trap → 12). When one is raised
    the faulting thread parks and the monitor thread takes over: the sound
    stops (the audio interface's DMA and the audio frame callbacks go), the
    optional action runs (FIOKillTarget ends the program there), the other
    threads are suspended and the graphics processor is waited for. Then it
    draws two pages with the ROM font into the two frame buffers, each line
    also written to the debug output: the x86-64 registers (uintptr_t) and
    the chain of stack frames, then the back trace (the faulting address
    first, then the return addresses the chain holds) with each address
    named from the program's own ELF symbol table, less the load address.
    Each release of B on remote 1 then shows the other page, until the
    run's time bound ("QUITAFTER=" on the command line, counted from the
    main loop's start, or from the program's when the crash comes before
    it, read as the main loop reads it) ends the program with status 3;
    without a bound the monitor stays, as the console does until it is
    switched off.
    - The handlers in place before the monitor come back at the first
      crash, so a fault inside the monitor ends the program as usual.
    - The other threads stop at their next pump point (os_thread.h); the
      monitor gives each a moment to get there, and goes on without one
      blocked elsewhere.
    - The frames are those of the frame-pointer chain (the program keeps
      its frame pointers): each frame's first word is its caller's frame,
      its second the return address. Words are read through the kernel, so
      a broken chain ends the walk instead of faulting.
    - Without a screen (GCNSetDbgScreen not called yet) the pages go to the
      debug output only.
=============================================================================*/
#pragma once

#include "Core.h"

#include <cstdint>
#include <string>
#include <vector>

struct GXRenderModeObj;

typedef void (*FDbgMonitorAction)();

void GCNInitDbgMonitor();
void GCNSetDbgMonitorAction(FDbgMonitorAction Action);
// 1 when the guard word at the marked stack end, or one of the 255 fill
// words above it, was overwritten; 0 when no stack end is marked.
INT  GCNDbgCheckStackOverflow();
// The video mode and the frame buffer shown, once the video is up: the
// pages go to that buffer and a second one of the monitor's own.
void GCNSetDbgScreen(const GXRenderModeObj* Mode, void* FrameBuffer);

// The run's time bound, read one way by the main loop and the monitor:
// the seconds of "QUITAFTER=" on CmdLine, 0 (no bound) without it.
INT   GCNRunBoundSeconds(const TCHAR* CmdLine);
// Whether a run Elapsed seconds past its main loop's start has passed the
// bound Seconds: never for 0, else once more than Seconds have gone by (a
// bound below 0 has passed from the start).
UBOOL GCNRunBoundPassed(INT Seconds, DOUBLE Elapsed);

enum : uint32_t
{
    DBG_StackGuard     = 0xDEADBABE,
    DBG_StackFill      = 0xABABABAB,
    DBG_StackFillWords = 255,
    DBG_BacktraceSize  = 16,
    DBG_FrameLines     = 16,
    DBG_SymbolCount    = 20,
    DBG_NamesSize      = 8192,
    DBG_LineSize       = 80,
    DBG_FontBufferSize = 1183488,
};
inline constexpr uintptr_t DBG_EndOfTrace = ~(uintptr_t)0;

// What the program's start-up does on the console: writes the guard word at
// End and fills the 255 words above it, and makes End the stack end the
// monitor checks.
void GCNDbgMarkStackEnd(uint32_t* End);

// The registers saved at a crash.
struct FDbgContext
{
    enum { RBP = 6, RSP = 7 };
    uintptr_t Registers[16];        // rax rbx rcx rdx rsi rdi rbp rsp r8 … r15
    uintptr_t Rip;
    uintptr_t Flags;
    uintptr_t Error;                // the processor's error code
    uintptr_t FaultAddress;         // the address a data access tried
};

// One frame of the chain: its address, its first word (the caller's frame)
// and its second (the return address into the caller).
struct FDbgFrame
{
    uintptr_t Address, BackChain, ReturnAddress;
};
// The chain from the context's frame pointer, at most Count frames; it ends
// at a back chain of 0 or DBG_EndOfTrace, or one that does not lead up the
// stack to a readable frame. Answers the frames found.
INT GCNDbgWalkFrames(const FDbgContext* Context, FDbgFrame* Out, INT Count);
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
// After the pages, Wait runs before the remote is polled (tests end the process there).
void GCNDbgSetMonitorWait(void (*Wait)());

// What the monitor shows, told to whoever watches it (the run's watch),
// on the monitor's thread; an unset entry is not called.
struct FDbgWatch
{
    // A text drawn on page 0 or 1 from text line Line on (it may hold line ends).
    void (*Print)(INT Page, INT Line, const char* Text);
    // The page was copied into FrameBuffer.
    void (*PageCopied)(INT Page, const void* FrameBuffer);
    // FrameBuffer is shown from the next retrace on.
    void (*Shown)(const void* FrameBuffer);
    // The run's time bound has come: the program ends.
    void (*Stopped)();
};
extern FDbgWatch GDbgWatch;
