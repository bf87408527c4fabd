/*=============================================================================
    CorePlatform.h: the Core's platform functions (time, sleeping, exit
    requests, paths, the clipboard, the lock, the debugger, string
    comparison under the C names) and the Core's start-up and shut-down.

    - appSeconds and appCycles read the console's timer (60.75 MHz);
      GSecondsPerCycle converts a difference of appCycles into seconds.
    - appGetCurrentThreadId is the calling thread's OS thread record: the key
      of the allocator's thread contexts, stable for the thread's life.
    - FCriticalSection is recursive (the OS mutex is): a thread that holds it
      may take it again and releases it as often.
    - Desktop services the console lacks keep fixed answers so portable code
      runs unchanged, except where a fixed answer would be wrong: the system
      time is the real (UTC) time and a new GUID is random, never zero.
    - appInit brings the Core up once per run, in a fixed order; appPreExit
      and appExit take it down. The clipboard and GSys are main-thread only.
=============================================================================*/
#pragma once

#include "CoreTypes.h"

struct OSMutex;
class FString;
class FGuid;
class FMalloc;
class FOutputDevice;
class FOutputDeviceError;
class FFeedbackContext;
class FFileManager;
class FConfigCache;

/*-----------------------------------------------------------------------------
    Lock.
-----------------------------------------------------------------------------*/

class FCriticalSection
{
public:
    FCriticalSection();
    ~FCriticalSection();
    FCriticalSection(const FCriticalSection&) = delete;
    FCriticalSection& operator=(const FCriticalSection&) = delete;

    void Lock();
    void Unlock();

private:
    OSMutex* Mutex;
};

// What a second thread draws while the game thread loads a map (the loading
// screen's text, its canvas, font and the font's pages) changes only under
// this lock: that thread holds it while it draws a frame, and the game thread
// while it collects garbage or frees what such a frame may bind. Taken before
// the console's own mutex, by both threads, so the two never wait on each other.
void appLockDrawing();
void appUnlockDrawing();

class FDrawingLock
{
public:
    FDrawingLock() { appLockDrawing(); }
    ~FDrawingLock() { Unlock(); }
    FDrawingLock(const FDrawingLock&) = delete;
    FDrawingLock& operator=(const FDrawingLock&) = delete;
    // Given back early, before a wait that needs nothing it guards.
    void Unlock()
    {
        if (bHeld)
            appUnlockDrawing();
        bHeld = false;
    }

private:
    bool bHeld = true;
};

/*-----------------------------------------------------------------------------
    Time, threads, debugger.
-----------------------------------------------------------------------------*/

// Seconds per tick of appCycles.
extern DOUBLE GSecondsPerCycle;
// The OS time at the last appResetTimer.
extern QWORD GBaseCycles;

DOUBLE appSeconds();
DWORD  appCycles();
void   appResetTimer();
// Integer picoseconds per tick, then one single-precision division.
DOUBLE CalcSecondsPerCycle();

// Busy-waits: the processor is not yielded. 0 or less returns after the second clock reading.
void appSleep(FLOAT Seconds);

// The current date and time (UTC). DayOfWeek counts from Sunday = 0.
void appSystemTime(INT& Year, INT& Month, INT& DayOfWeek, INT& Day, INT& Hour, INT& Min, INT& Sec, INT& MSec);
// No time stamps on this console: "".
const TCHAR* appTimestamp();

void* appGetCurrentThreadId();

UBOOL appIsDebuggerPresent();
// Stops in the debugger; without one attached it returns.
void  appDebugBreak();

/*-----------------------------------------------------------------------------
    Exit requests.
-----------------------------------------------------------------------------*/

// Set when the program should end; the main loop tests it every frame.
extern INT GIsRequestingExit;

// Sets GIsRequestingExit; the argument is ignored.
void appRequestExit(INT Force);

/*-----------------------------------------------------------------------------
    Names, paths and desktop services.
-----------------------------------------------------------------------------*/

// The module name buffer (32 characters); the console leaves it empty.
extern TCHAR GPackage[32];

// The program's base directory: "System".
const TCHAR* appBaseDir();
const TCHAR* appComputerName();
const TCHAR* appPackage();
// The path with every "\" turned into "/", in a slot of the scratch ring
// (at most 1023 characters).
const TCHAR* appUnixPath(const TCHAR* Path);

// Random (never the zero GUID).
FGuid appCreateGuid();

void    appClipboardCopy(const TCHAR* Str);
FString appClipboardPaste();

// Services the console does not have: they do nothing or answer fixed values.
void  appLaunchURL(const TCHAR* URL, const TCHAR* Parms = nullptr, FString* Error = nullptr);
void  appCleanFileCache();
INT   appMsgf(INT Type, const TCHAR* Fmt, ...) FORMAT_PRINTF(2, 3);
// The value -1 for every name: there are no dynamic libraries, so it is no handle.
void* appGetDllHandle(const TCHAR* Name);

/*-----------------------------------------------------------------------------
    String comparison under the C names (the C library here has none).
-----------------------------------------------------------------------------*/

// Case-insensitive as appStricmp: the sign follows the folded characters,
// so "abc" sorts before "ABD".
INT stricmp(const TCHAR* A, const TCHAR* B);
INT strnicmp(const TCHAR* A, const TCHAR* B, INT Count);

/*-----------------------------------------------------------------------------
    Platform start-up and shut-down (appInit calls them).
-----------------------------------------------------------------------------*/

void appPlatformPreInit();
// Creates GSys (rooted), flags its suppressed log categories, hands its
// package search paths to the file search, and computes GSecondsPerCycle.
void appPlatformInit();
void appPlatformPreExit();
void appPlatformExit();

/*-----------------------------------------------------------------------------
    Core start-up and shut-down.
-----------------------------------------------------------------------------*/

// Set by the command-line switches that appInit reads.
extern INT   GIsStrict;             // "STRICT"
extern INT   GIsPrompted;           // 0 with "AUTO"
extern INT   GIsSoaking;            // "SOAKING"
extern INT   GShowBuildLabel;       // 0 with "SHIP"
extern TCHAR GModName[256];         // "-MOD="
extern TCHAR GModDef[1024];         // the mod's definition file (mod start only)
extern TCHAR GIni[1024];            // the main ini file
extern TCHAR GUserIni[1024];        // the user ini file
// The CD path: text put before "System/" for a second search of the search
// paths; up to 255 characters, empty unless the platform sets it.
extern TCHAR GCdPath[256];

// The passes over the search paths: the paths as they are, then, only when
// GCdPath is set, the same paths under its "System/" folder. The prefix of
// pass 0 is empty.
INT appSearchPathPasses();
FString appSearchPathPrefix(INT Pass);
extern TCHAR GBuildLabel[256];      // "No Label" until appInit
// What the machine is; this console never fills them in.
extern TCHAR GMachineOS[1024];      // "No OS"
extern TCHAR GMachineCPU[1024];     // "No CPU"
extern TCHAR GMachineVideo[1024];   // "No Video"
// Taken around the network name look-up.
extern FCriticalSection* gethostbyname_mutex;

// InPackage names the default main ini ("<InPackage>.ini"); ConfigFactory makes
// the configuration cache; RequireConfig lets missing ini files be created
// from their defaults.
void appInit(const TCHAR* InPackage, const TCHAR* InCmdLine, FMalloc* InMalloc, FOutputDevice* InLog,
             FOutputDeviceError* InError, FFeedbackContext* InWarn, FFileManager* InFileManager,
             FConfigCache* (*ConfigFactory)(), UBOOL RequireConfig);
// The memory stack and the object system go down.
void appPreExit();
// The configuration is written and freed, the names freed, leaks reported.
void appExit();

// The command line (GCmdLine).
const TCHAR* appCmdLine();
// 1 when the current language is "qce".
UBOOL appIsOnConsole();
