/*=============================================================================
    GCNMain.h: the program's entry, start-up and main loop.

    AshgroveMain is the whole of main: it builds the command line from the
    arguments, clears the native lookups, brings the console and the Core
    up, registers the native classes, builds the game engine from the ini
    and runs MainLoop until the engine asks to exit. Everything from the
    console start-up to the end of the loop runs in one guarded block
    whose handler is the error device's HandleError; the entry returns 0.

    "SERVER", as a flag or as the first word of the command line, starts a
    dedicated server (no viewports; the game engine takes the next word as
    the map). The start map is read from the command line once, by the
    game engine's rule, and both the loading screen and the first browse
    get it. The console packages fill the engine's hooks (GEngineHooks)
    before the native classes are registered; once the engine is up, the
    places still without a body are logged (EmptySlots.h; shown with
    ASHGROVE_LOG). ASHGROVE_CLOCK=virtual runs the program on the os stand-in's
    virtual clock, one microsecond per reading, so a run's frame count
    follows from its tick rate and "QUITAFTER=" alone.

    The program is built twice from this source; where the second build
    differs (the command line, the disc cache) the difference sits behind
    ASHGROVE_SECOND_BUILD.

    The run's watch (RunWatch.h), when the build has it (ASHGROVE_RUN_WATCH),
    is called from GCNMain.cpp alone: its hooks filled with the engine's,
    then on the start map, after each frame and at the loop's end. The
    second build calls it only with ASHGROVE_WATCH in the environment.

    The start-up steps of the console's render device and of the game's
    content package, which are not built yet, are stand-ins in
    GCNStartupSteps.cpp: the render device's record the game's render mode
    and frame buffer for the console's screens and attach the retrace's
    remote reading; each records its call in the platform trace
    (os_system.h), so the order of the start-up can be checked. Main
    thread only.
=============================================================================*/
#pragma once

#include "DOVOredar.h"

#include "FileManagerGCN.h"
#include "GCNViewport.h"
#include "trcDisc.h"
#include "os/os_arena.h"

class UEngine;

/*-----------------------------------------------------------------------------
    Globals of the start-up.
-----------------------------------------------------------------------------*/

enum { GCN_CmdLineSize = 1024 };

// The console language (g_Language: 6 and above stored as 1), GNoVideo
// ("novideo") and the new-frame flag are the console driver's (trcDisc.h),
// as are GIsWideScreen and g_lWantedNumberOfActiveViewports (GCNViewport.h):
// its screens and viewports read them.

extern char  CmdLineBuf[GCN_CmdLineSize];
extern INT   GDisableFileCache;     // "nc"
extern INT   GLinearLoad;           // "ll"
extern INT   GLinearSave;           // "sl"
extern INT   GLinearGeneric;        // "gl"
extern INT   GLinearMapOnly;        // "ml"
extern INT   GLinearPostMapOnly;    // "pml"
extern INT   GNoAnimatic;           // "noanimatic"
extern INT   GRestart;              // "r"
extern INT   iProgramHeapSize;      // MEM1 at start, less 614,400 bytes
extern INT   iMainMemoryHeapSize;   // MEM2 at start
extern OSHeapHandle heapHandle;

/*-----------------------------------------------------------------------------
    The static objects handed to appInit.
-----------------------------------------------------------------------------*/

extern FOutputDeviceGCN       Log;
extern FOutputDeviceAnsiError Error;
extern FFeedbackContextAnsi   Warn;
extern FFileManagerGCN_FIO    FileManagerBase;
// The allocator: built on first use, installed and started by appInit.
FMallocDL& GCNMalloc();

// The log device the program hands to appInit: Log, or, with ASHGROVE_LOG
// in the environment, a device that also prints each line.
FOutputDevice* GCNLogDevice();

// zlib's allocation functions (FileManagerHost.h), routed to GMalloc with the tag "Zlib".

/*-----------------------------------------------------------------------------
    Start-up steps.
-----------------------------------------------------------------------------*/

// The command line from the program arguments (argv[0] is the program);
// fills CmdLineBuf. An argument that does not fit is left out. The start map
// is read from it once, when the engine is made (InitEngine).
void BuildCommandLine(INT argc, const char* const* argv);
// The start-up flags from CmdLineBuf.
void ParseStartupFlags();
// The object system's language text of a console language code.
const char* LanguageForCode(BYTE Code);
// The file manager the Core gets ("ll" and "sl" set linear loading up and
// choose its manager); also applies "nc".
FFileManager* ChooseFileManager();
// Every native class in the fixed order, its native lookup after it.
void RegisterNativeClasses();
// One row of that order: the class's package, its native name (prefix
// letter included) and what registers it (and answers its class object).
struct FNativeClassRow
{
    const char* Package;
    const char* Class;
    UClass* (*Register)();
};
enum { NATIVE_ClassCount = 332 };
// The NATIVE_ClassCount rows, in the order they register.
const FNativeClassRow* NativeClassTable();

void      InitializeGCN();
UEngine*  InitEngine();
// The program's start-up from the console to the engine on its start map
// (the empty places logged): the main loop's engine, or null.
UEngine*  StartProgram();
// Runs the frames until the engine asks to exit; AfterFrame, when given,
// is called after each frame's tick with the frames run so far.
void      MainLoop(UEngine* Engine, void (*AfterFrame)(UEngine* Engine, INT Frame) = nullptr);
int       AshgroveMain(int argc, const char* const* argv);

// Frames the main loop has run since the program started.
extern INT GFrameCount;
