/*=============================================================================
    GCNMain.cpp: the program's entry, the console start-up and the engine's
    construction.
=============================================================================*/
#include "GCNMain.h"
#include "GCNStartupSteps.h"
#include "ConsoleStartup.h"
#include "Engine.h"
#include "FileManagerNAND.h"
#include "GCNViewport.h"
#include "GCNDrv.h"
#include "trcDisc.h"
#include "ax/ax.h"
#include "dvd/dvd.h"
#include "os/os.h"
#include "os/os_system.h"
#include "pad/pad.h"
#include "sc/sc.h"
#include "vi/vi.h"
#if ASHGROVE_RUN_WATCH
#include "RunWatch.h"
#endif

#include <cstdint>
#include <cstdlib>
#include <pthread.h>

INT iProgramHeapSize = 0;
INT iMainMemoryHeapSize = 0;
OSHeapHandle heapHandle = -1;

// MEM1 kept back from the program heap figure the loading screen shows.
enum { GCN_Mem1Reserve = 0x96000 };

/*-----------------------------------------------------------------------------
    The console.
-----------------------------------------------------------------------------*/

static void ReportArena(void* Lo, void* Hi)
{
    OSReport("%lx, %lx, %ld\n", (unsigned long)(PTRINT)Lo, (unsigned long)(PTRINT)Hi, (long)((BYTE*)Hi - (BYTE*)Lo));
}

// The console fills the free part of the main stack so that the crash
// monitor can tell an overflow. Here the main stack grows on demand up to
// its limit: the guard and the fill go 2 MiB short of the limit's end (clear
// of the gap the kernel keeps below a stack), at most 8 MiB under the top.
static void MarkMainStackEnd()
{
    enum : size_t { Reach = 8u << 20, Margin = 2u << 20, Page = 4096 };
    pthread_attr_t Attr;
    if (pthread_getattr_np(pthread_self(), &Attr) != 0)
        return;
    void* Low = nullptr;
    size_t Size = 0;
    const int Got = pthread_attr_getstack(&Attr, &Low, &Size);
    pthread_attr_destroy(&Attr);
    if (Got != 0 || Size < 2 * Margin)
        return;
    const uintptr_t Top = (uintptr_t)Low + Size;
    const uintptr_t End = (Top - (Size < Reach ? Size : Reach) + Margin) & ~(uintptr_t)(Page - 1);
    GCNDbgMarkStackEnd((uint32_t*)End);
}

#if ASHGROVE_RUN_WATCH
// Whether the run's watch (RunWatch.h) tells what the run does: always in
// the first build; in the second only when asked, with ASHGROVE_WATCH set
// in the environment (to anything), so that it prints none of the watch's
// lines otherwise.
static UBOOL WatchesRun()
{
#if ASHGROVE_SECOND_BUILD
    return std::getenv("ASHGROVE_WATCH") != nullptr;
#else
    return 1;
#endif
}
#endif

// What the engine and the console driver ask of the packages above them,
// answered by those.
// Before the first console screen, which gives the frame layout back.
static void FillEngineHooks()
{
    // The engine's map loads play the loading screen too.
    GEngineHooks.InitLogoProcess = &GCN_InitLogoProcess;
    GEngineHooks.StopLogoProcess = &GCN_StopLogoProcess;
    GEngineHooks.FirstViewportMade = &LoadingTakeViewportFont;
    GEngineHooks.RestoreNormalEFB = &GCNRestoreNormalEFB;
    GCNDrvFillEngineHooks();
    GCNFillRenderHooks();
#if ASHGROVE_RUN_WATCH
    if (WatchesRun())
        RunWatchFillHooks();
#endif
}

void InitializeGCN()
{
    OSInit();
    ReportArena(OSGetArenaLo(), OSGetArenaHi());
    ReportArena(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
    FillEngineHooks();
    DVDInit();
    GDiscRead = &trcDVDRead;
    VIInit();
    PADInit();
    SCInit();
    // The paired-single quantisation registers have no counterpart on this host.
    InitWPADLibrary();
    MarkMainStackEnd();
    trcInitializeHomeButtonMenu();
    GCNRenderPreInitFB();
    GCNRenderPreInitRM();
    CreateOSHeapOverMEM1();
    heapHandle = __OSCurrHeap;
    InitNandDrv();
    GCNInstallSoundPlatform();
    FFileGCN::FIOAvailable = FIOInit();
    GCNRenderPreInitGX();
    GCNSetDbgScreen(GRenderMode, GFrameBuffer1);
    while (SCCheckStatus() == SC_STATUS_BUSY)
    {
    }
    OSSetPowerCallback(&trcPowerButtonCallback);
}

/*-----------------------------------------------------------------------------
    The engine.
-----------------------------------------------------------------------------*/

// Script colours get the member order of the native FColor (R, G, B, A).
static void MatchScriptColorLayout()
{
    UStruct* const Color = Cast<UStruct>(UObject::StaticLoadObject(UStruct::StaticClass(), nullptr, "Core.Color",
                                                                   nullptr, 1, nullptr));
    if (!Color)
        return;
    for (TFieldIterator<UProperty> It(Color); It; ++It)
    {
        if (appStricmp(It->GetName(), "R") == 0)
            It->Offset = 0;
        else if (appStricmp(It->GetName(), "B") == 0)
            It->Offset = 2;
    }
}


UEngine* InitEngine()
{
    StartCanvasDrawing();
    MatchScriptColorLayout();
    UClass* const EngineClass = UObject::StaticLoadClass(UGameEngine::StaticClass(), nullptr,
                                                         "ini:Engine.Engine.GameEngine", nullptr, 1, nullptr);
    if (!EngineClass)
        return nullptr;
    UGameEngine* const Engine = ConstructObject<UGameEngine>(EngineClass, UObject::GetTransientPackage());
    if (!Engine)
        return nullptr;
    // The start map is decided once: the loading screen plays for the map
    // that the engine's first browse loads.
    FURL::StaticInit();
    const UGameEngine::FStartURL Start = UGameEngine::ParseStartURL(appCmdLine());
    GCN_InitLogoProcess(0, *Start.URL.Map, Engine);
    InitWPAD();
    Engine->Init(Start);
#if ASHGROVE_RUN_WATCH
    if (WatchesRun())
        RunWatchStarted(Engine);
#endif
    return Engine;
}

/*-----------------------------------------------------------------------------
    The entry.
-----------------------------------------------------------------------------*/

FFileManager* ChooseFileManager()
{
    FFileManager* Manager = &FileManagerBase;
    if (GLinearLoad || GLinearSave)
    {
        LinearLoadingInit(CmdLineBuf);
        Manager = GCNLinearFileManager();
    }
#if !ASHGROVE_SECOND_BUILD
    if (GDisableFileCache)
        FileManagerBase.UseCache = 0;
#endif
    return Manager;
}

static void WriteExitLog(const char* State)
{
    FArchive* const Ar = GFileManager->CreateFileWriter("exit.log", 0, GNull);
    if (!Ar)
        return;
    FString Text = FString(State) + "  -  command line : " + appCmdLine() + "\r\n";
    Ar->Serialize((void*)*Text, Text.Len());
    Ar->Flush();
    delete Ar;
}

static void SetConsoleLanguage()
{
    const BYTE Code = SCGetLanguage();
    g_Language = Code >= 6 ? 1 : Code;
    GIsWideScreen = SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 || ParseParam(CmdLineBuf, "widescreen");
}

static void PlayStartMovies()
{
    if (GRestart)
    {
        GCNPlayMovie(GIsWideScreen ? "../trailer.thp" : "../trailer_43.thp");
        return;
    }
    trcDrawStrapWarning();
    GCNPlayMovie(GIsWideScreen ? "../logo25.thp" : "../logo25_43.thp");
}

// The places still without a real body once the engine is up, one line each
// (shown with ASHGROVE_LOG).
static void ReportEmptySlots()
{
    TArray<FString> Names;
    appListEmptySlots(Names);
    GLog->Logf("Empty slots at start-up: %i", Names.Num());
    for (INT i = 0; i < Names.Num(); i++)
        GLog->Logf("Empty slot: %s", *Names(i));
}

// "SERVER" as a flag, or as the first word (the game engine then takes the
// second word as the map: "SERVER testleve2").
static UBOOL IsServerCommandLine(const TCHAR* CmdLine)
{
    FString First;
    return ParseParam(CmdLine, "SERVER") || (ParseToken(CmdLine, First, 0) && appStricmp(*First, "SERVER") == 0);
}

UEngine* StartProgram()
{
    InitializeGCN();
    SetConsoleLanguage();
    if (!appIsDebuggerPresent())
        GCNInitDbgMonitor();
    GIsGuarded = 1;
    GIsClient = 1;
    ParseStartupFlags();
    FFileManager* const FileManager = ChooseFileManager();
    iProgramHeapSize = (INT)((BYTE*)OSGetArenaHi() - (BYTE*)OSGetArenaLo()) - GCN_Mem1Reserve;
    iMainMemoryHeapSize = (INT)((BYTE*)OSGetMEM2ArenaHi() - (BYTE*)OSGetMEM2ArenaLo());
    appInit(GPackage, CmdLineBuf, &GCNMalloc(), GCNLogDevice(), &Error, &Warn, FileManager,
            FConfigCacheIni::Factory, 1);
    // The start-up's reads belong to the common loading phase. A phase switch
    // names its file in engine memory and reopens the archive through
    // GFileManager, so it waits for the Core to have both.
    GLinearLoadSwitcher->SwitchToCommon();
    trcCopyHBMSoundFileToNAND();
    UObject::SetLanguage(LanguageForCode(SCGetLanguage()));
    PlayStartMovies();
    GPersistFileManager = &NANDFileManager;
    NANDFileManager.Init(1);
    EngineFillCoreHooks();
    RegisterNativeClasses();

    GIsServer = 1;
    GIsScriptable = 1;
    GIsClient = !IsServerCommandLine(appCmdLine());
    GLazyLoad = !GIsClient || ParseParam(appCmdLine(), "LAZY");
    if (!GIsPrompted)
    {
        WriteExitLog("NOT OK  -  launching");
        if (FFileGCN::FIOAvailable && !appIsDebuggerPresent())
            GCNSetDbgMonitorAction(&FIOKillTarget);
    }

    UEngine* const Engine = InitEngine();
    ReportEmptySlots();
    return Engine;
}

// From the console start-up to the end of the main loop.
static void GuardedMain()
{
    UEngine* const Engine = StartProgram();
    if (GLinearSave)
        GIsRequestingExit = 1;
    GCN_StopLogoProcess();
    OSCheckHeap(heapHandle);
    if (Engine && !GIsRequestingExit)
    {
#if ASHGROVE_RUN_WATCH
        if (WatchesRun())
        {
            MainLoop(Engine, &RunWatchFrame);
            RunWatchEnded(Engine);
        }
        else
#endif
            MainLoop(Engine);
    }

    GFileManager->Delete("Running.ini", 0, 0);
    if (!GIsPrompted)
        WriteExitLog("OK  -  exiting");
    VISetPostRetraceCallback(nullptr);
    appPreExit();
    GIsGuarded = 0;
}

int AshgroveMain(int argc, const char* const* argv)
{
    OSStandInChooseClock();
    // The console's DSP mixes a frame every 3 ms once the audio starts, whoever listens.
    AXStandInRunOnClock(1);
    GIsStarted = 1;
    g_lWantedNumberOfActiveViewports = 1;
    appStrncpy(GPackage, "DOVOredar", ARRAY_COUNT(GPackage));
    // A host program always has its own name as argument 0: without more,
    // it starts as the console does with no arguments at all.
    BuildCommandLine(argc <= 1 ? 0 : argc, argv);
    for (FNativeLookup& Slot : GNativeLookupFuncs)
        Slot = nullptr;

    try
    {
        GuardedMain();
    }
    catch (...)
    {
        Error.HandleError();
    }

    GLog->Logf("Exiting after %i frames", GFrameCount);
    appExit();
    if (FFileGCN::FIOAvailable && !GIsPrompted)
        FIOKillTarget();
    GIsStarted = 0;
    return 0;
}
